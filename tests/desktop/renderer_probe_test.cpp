/*
 * Checks how a backend is tried out in a child process and how the child's end becomes a verdict.
 * Shell scripts take the place of the real child, so exit codes, error text, signals and hanging
 * can be produced at will. The probe reports failure by throwing, and a helper turns that into a
 * message that a table can compare. The last test looks at the layer below, which starts the
 * process and collects its output.
 */
#include "desktop/renderer_probe.hpp"

#include "core/framework/core/argument_error.hpp"
#include "core/framework/core/invalid_operation_error.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

#include <fcntl.h>
#include <unistd.h>

namespace Vinesnap::Desktop {
namespace {

using namespace std::chrono_literals;
using Kind = Platform::GraphicsBackendKind;

ChildCommand Shell(const std::string& script) {
    // The arguments leave out the program's own name, which is given by the path.
    return ChildCommand{"/bin/sh", {"-c", script}};
}

// What the probe makes of a child, as the message it fails with ("" when it succeeds).
std::string Outcome(const ChildCommand& command, const ChildLimits& limits = ChildLimits{}) {
    try {
        RendererProbe::Run(command, limits);
        return "";
    } catch (const Framework::Core::InvalidOperationError& error) {
        // Other kinds of exception are not caught here and fail the calling test.
        return error.what();
    }
}

TEST(RendererProbeTest, RequiredOnlyForOpenGlInTheLinuxOrder) {
    // Each of the false cases below changes just one of these three inputs.
    EXPECT_TRUE(RendererProbe::Required("linux", false, Kind::OpenGL));
    EXPECT_FALSE(RendererProbe::Required("linux", true, Kind::OpenGL));
    EXPECT_FALSE(RendererProbe::Required("linux", false, Kind::Software));
    EXPECT_FALSE(RendererProbe::Required("windows", false, Kind::OpenGL));
}

TEST(RendererProbeTest, CommandIsTheProgramItselfWithTheProbeOptionAlone) {
    const ChildCommand command = RendererProbe::Command(RendererProbe::ProgramPath());
    // The link in /proc leads to the running test binary, which is the program in this case.
    EXPECT_EQ(command.Path, std::filesystem::canonical("/proc/self/exe").string());
    EXPECT_EQ(command.Arguments, std::vector<std::string>{"--sdl-probe-gl"});
    try {
        RendererProbe::Command("");
        FAIL();
    } catch (const Framework::Core::ArgumentError& error) {
        EXPECT_EQ(error.ParamName(), "processPath");
    }
}

TEST(RendererProbeTest, ChildOutcomesBecomeTheProbesVerdict) {
    const std::string prefix = "OpenGL validation process exited with code ";
    struct Case {
        const char* name;
        ChildCommand command;
        std::string expected;
    };
    // printf repeats its format for each argument and %.0s prints none of it, so seq 3000 yields
    // 3000 letters, of which 2048 are kept. A child killed by signal 9 is reported as 128 + 9 =
    // 137. With an empty input, read fails and the script exits with 0; a line to read would make
    // it 5.
    for (const Case& c : {
             Case{"exit 0 passes", Shell("echo fine; exit 0"), ""},
             Case{"exit 1 carries the trimmed standard error", Shell("echo '  no GL 3.2 context  ' >&2; exit 1"),
                  prefix + "1; skipping OpenGL. no GL 3.2 context"},
             Case{"an empty standard error leaves the message ending in OpenGL.", Shell("exit 3"),
                  prefix + "3; skipping OpenGL."},
             Case{"more than 2048 characters keep the first 2048", Shell("printf 'e%.0s' $(seq 3000) >&2; exit 1"),
                  prefix + "1; skipping OpenGL. " + std::string(2048, 'e')},
             Case{"a child killed by a signal", Shell("kill -9 $$"), prefix + "137; skipping OpenGL."},
             Case{"standard input is empty", Shell("read line && exit 5; exit 0"), ""},
             Case{"a program that does not exist", ChildCommand{"/nonexistent/vinesnap", {}},
                  "Could not start the OpenGL validation process."},
         }) {
        EXPECT_EQ(Outcome(c.command), c.expected) << c.name;
    }
}

TEST(RendererProbeTest, HangingChildIsKilledAfterTheLimit) {
    ChildLimits limits;
    limits.Finish = 300ms;
    const auto start = std::chrono::steady_clock::now();
    // exec replaces the shell with sleep, so the kill reaches the sleeping process itself and
    // leaves no child of the shell running.
    EXPECT_EQ(Outcome(Shell("exec sleep 30"), limits), "OpenGL validation process timed out; skipping OpenGL.");
    EXPECT_LT(std::chrono::steady_clock::now() - start, 5s) << "killed, not waited for";
}

TEST(ChildProcessTest, ChildSeesNoDescriptorOfTheParentButItsThreeStreams) {
    // A descriptor without close-on-exec, numbered apart from the one the shell's listing opens.
    const int opened = open("/dev/null", O_RDONLY);
    // A descriptor made by dup2 does not carry close-on-exec, so an ordinary exec would pass 57
    // on.
    const int leaked = dup2(opened, 57);
    close(opened);
    ASSERT_EQ(leaked, 57);
    const ChildResult result =
        ChildProcess::Run(Shell("for f in /proc/self/fd/*; do echo ${f##*/}; done"), ChildLimits{});
    // Closed only after the run, since it has to be open in the parent while the child starts.
    close(leaked);
    EXPECT_EQ(result.ExitCode, 0);
    EXPECT_TRUE(result.OutputComplete);
    // The line ends on both sides keep 57 from matching inside a longer number. The listing may
    // hold a descriptor of the shell's own, so beyond this only the first three lines are fixed.
    EXPECT_EQ(result.Output.find("\n" + std::to_string(leaked) + "\n"), std::string::npos) << result.Output;
    EXPECT_EQ(result.Output.rfind("0\n1\n2\n", 0), 0u) << result.Output;
}

} // namespace
} // namespace Vinesnap::Desktop
