/*
 * Runs a program as a child process and turns a bad outcome into an exception that rejects OpenGL.
 * Required decides whether the probe applies, and Check chains ProgramPath, Command and Run. A
 * failed start, a time-out and a non-zero exit code all become InvalidOperationError, told apart
 * by their text.
 */
#include "desktop/renderer_probe.hpp"

#include "core/framework/core/argument_error.hpp"
#include "core/framework/core/invalid_operation_error.hpp"
#include "core/framework/helpers/ascii_text.hpp"

#include <filesystem>
#include <system_error>

namespace Vinesnap::Desktop {

namespace {

using Framework::Core::InvalidOperationError;

std::string TrimEnd(std::string text) {
    while (!text.empty() && Framework::Helpers::IsBlankChar(text.back())) {
        text.pop_back();
    }
    return text;
}

} // namespace

bool RendererProbe::Required(std::string_view platform, bool explicitKind, Platform::GraphicsBackendKind kind) {
    return platform == "linux" && !explicitKind && kind == Platform::GraphicsBackendKind::OpenGL;
}

std::string RendererProbe::ProgramPath() {
    std::error_code error;
    const std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", error);
    // A link that cannot be read gives an empty path, which Command then refuses with
    // ArgumentError.
    return error ? std::string() : path.string();
}

ChildCommand RendererProbe::Command(const std::string& processPath) {
    if (processPath.empty()) {
        throw Framework::Core::ArgumentError("Value cannot be null or empty. (Parameter 'processPath')", "processPath");
    }
    return ChildCommand{processPath, {ProbeOption}};
}

void RendererProbe::Check() {
    Run(Command(ProgramPath()));
}

void RendererProbe::Run(const ChildCommand& command, const ChildLimits& limits) {
    ChildResult result;
    try {
        result = ChildProcess::Run(command, limits);
    } catch (const std::system_error&) {
        throw InvalidOperationError("Could not start the OpenGL validation process.");
    }
    // Tested before the exit code, so a child that ran out of time is reported as such whatever
    // code was recorded.
    if (result.TimedOut) {
        throw InvalidOperationError("OpenGL validation process timed out; skipping OpenGL.");
    }
    if (result.ExitCode != 0) {
        const std::string error =
            result.ErrorComplete ? std::string(Framework::Helpers::TrimBlanks(result.Error)) : std::string();
        // Without error text the message would end in a blank; TrimEnd leaves "OpenGL validation
        // process exited with code 1; skipping OpenGL."
        throw InvalidOperationError(TrimEnd("OpenGL validation process exited with code " +
                                            std::to_string(result.ExitCode) + "; skipping OpenGL. " + error));
    }
}

} // namespace Vinesnap::Desktop
