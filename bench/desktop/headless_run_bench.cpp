// The whole headless run: bootstrap, 600 ticks of 16 ms at 2560 x 1440, the summary and the
// teardown; once through the entry in this process, once as its own process.
#include "core/framework/core/preferences.hpp"
#include "desktop/program.hpp"
#include "support/temporary_folder.hpp"

#include <benchmark/benchmark.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Vinesnap::Desktop::Program;
using Vinesnap::Framework::Core::Preferences;

void BM_HeadlessRunInProcess(benchmark::State& state) {
    const Vinesnap::Benchmarking::TemporaryFolder saves;
    const std::vector<std::string> args{"--headless"};
    for (auto _ : state) {
        // The preference state is static and shared by the whole process, so each pass resets it
        // before pointing it at the temporary folder. The folder itself is shared by the passes.
        Preferences::ResetState();
        Preferences::SetSaveDirectory(saves.Path());
        std::ostringstream out;
        std::ostringstream err;
        if (Program::Main(args, out, err) != 0) {
            state.SkipWithError("the headless run failed");
            break;
        }
    }
    // Done while the folder still exists, so that this run's preferences are not carried into the
    // next benchmark in the process.
    Preferences::ResetState();
    state.counters["ticks"] = Program::HeadlessTicks;
}
BENCHMARK(BM_HeadlessRunInProcess)->Unit(benchmark::kMillisecond);

void BM_HeadlessRunAsProcess(benchmark::State& state) {
    const std::filesystem::path program = std::filesystem::path(VINESNAP_CONTENT_DIR).parent_path() / "vinesnap";
    if (!std::filesystem::exists(program)) {
        state.SkipWithError("the program is not built");
        return;
    }
    // The single quotes keep a path with spaces as one word for the shell. Standard output is
    // dropped, while error output still reaches the terminal.
    std::string command = "'";
    command += program.string();
    command += "' --headless > /dev/null";
    for (auto _ : state) {
        const int status = std::system(command.c_str());
        // std::system returns a wait status, not an exit code: an exit with 3 arrives as 768 on
        // Linux. A result of -1 fails WIFEXITED and so counts as a failure too.
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("the headless run failed");
            break;
        }
    }
}
BENCHMARK(BM_HeadlessRunAsProcess)->Unit(benchmark::kMillisecond);

} // namespace
