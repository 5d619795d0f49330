/*
 * Supplies the context settings for desktop OpenGL and for ANGLE, and looks for the library files
 * that the ANGLE profile needs.
 */
#include "desktop_platform/graphics/gl_context_profile.hpp"

#include <filesystem>

namespace Vinesnap::Desktop::Platform {

const GlContextProfile& GlContextProfile::Desktop() {
    static const GlContextProfile profile{std::nullopt, std::nullopt, CoreMask, 3, 2};
    return profile;
}

GlContextProfile GlContextProfile::Angle(std::string eglLibrary, std::string glesLibrary) {
    return GlContextProfile{std::move(eglLibrary), std::move(glesLibrary), EsMask, 3, 0};
}

std::optional<GlContextProfile> GlContextProfile::Retry() const {
    // Ends the chain after one retry: Angle gives 3.0, its Retry gives 2.0, and Retry on that
    // gives none. The desktop profile has no EGL library and so has no retry.
    if (!EglLibrary || Major != 3) {
        return std::nullopt;
    }
    return GlContextProfile{EglLibrary, GlesLibrary, EsMask, 2, 0};
}

std::optional<AngleRuntime::Libraries> AngleRuntime::TryLocate(const std::string& baseFolder) {
    if (baseFolder.empty()) {
        return std::nullopt;
    }
    // The shared-library names of this platform.
    const std::filesystem::path folder = std::filesystem::path(baseFolder) / "angle";
    const std::filesystem::path egl = folder / "libEGL.so";
    const std::filesystem::path gles = folder / "libGLESv2.so";
    std::error_code error;
    // The error_code overloads make a missing or unreadable path count as not found instead of
    // throwing.
    if (!std::filesystem::is_regular_file(egl, error) || !std::filesystem::is_regular_file(gles, error)) {
        return std::nullopt;
    }
    return Libraries{egl.string(), gles.string()};
}

} // namespace Vinesnap::Desktop::Platform
