#pragma once

#include "desktop/child_process.hpp"
#include "desktop_platform/graphics/graphics_backend_kind.hpp"

#include <string>
#include <string_view>

namespace Vinesnap::Desktop {

// On Linux a broken OpenGL driver can take the whole process down, so the OpenGL candidate is
// first made and validated in a child process of the program itself ("--sdl-probe-gl" alone),
// which reports by its exit code. A child that fails, hangs or dies rejects OpenGL and leaves the
// game unharmed.
class RendererProbe {
public:
    static constexpr const char* ProbeOption = "--sdl-probe-gl";

    RendererProbe() = delete;

    // Only on "linux", only for OpenGL, and only in the platform order (a forced kind is tried in
    // this process).
    static bool Required(std::string_view platform, bool explicitKind, Platform::GraphicsBackendKind kind);

    // Runs the running program's own file as the probe child; throws
    // Framework::Core::InvalidOperationError with the reason when the child did not succeed.
    static void Check();
    // The running program's file, from /proc/self/exe (never argv[0], which the caller chose).
    static std::string ProgramPath();
    // Throws Framework::Core::ArgumentError naming "processPath" for an empty path.
    static ChildCommand Command(const std::string& processPath);
    // Throws Framework::Core::InvalidOperationError: "Could not start the OpenGL validation
    // process.", "OpenGL validation process timed out; skipping OpenGL." or "OpenGL validation
    // process exited with code <n>; skipping OpenGL. <its standard error, trimmed>".
    static void Run(const ChildCommand& command, const ChildLimits& limits = ChildLimits{});
};

} // namespace Vinesnap::Desktop
