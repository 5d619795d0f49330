#include "desktop/renderer_probe.hpp"

#include "core/framework/core/argument_error.hpp"
#include "core/framework/core/invalid_operation_error.hpp"

#include <filesystem>
#include <system_error>

namespace Vinesnap::Desktop {

namespace {

using Framework::Core::InvalidOperationError;

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

std::string TrimEnd(std::string text) {
    while (!text.empty() && IsBlank(text.back())) {
        text.pop_back();
    }
    return text;
}

std::string Trim(const std::string& text) {
    std::size_t start = 0;
    while (start < text.size() && IsBlank(text[start])) {
        ++start;
    }
    return TrimEnd(text.substr(start));
}

} // namespace

bool RendererProbe::Required(std::string_view platform, bool explicitKind, Platform::GraphicsBackendKind kind) {
    return platform == "linux" && !explicitKind && kind == Platform::GraphicsBackendKind::OpenGL;
}

std::string RendererProbe::ProgramPath() {
    std::error_code error;
    const std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", error);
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
    if (result.TimedOut) {
        throw InvalidOperationError("OpenGL validation process timed out; skipping OpenGL.");
    }
    if (result.ExitCode != 0) {
        const std::string error = result.ErrorComplete ? Trim(result.Error) : std::string();
        throw InvalidOperationError(TrimEnd("OpenGL validation process exited with code " +
                                            std::to_string(result.ExitCode) + "; skipping OpenGL. " + error));
    }
}

} // namespace Vinesnap::Desktop
