#pragma once

#include <optional>
#include <string>

namespace Vinesnap::Desktop::Platform {

// What OpenGL context a device asks for: desktop OpenGL 3.2 core, or OpenGL ES through the EGL
// and GLES libraries of ANGLE (3.0, retried as 2.0).
struct GlContextProfile {
    static constexpr int CoreMask = 1; // SDL_GL_CONTEXT_PROFILE_CORE
    static constexpr int EsMask = 4;   // SDL_GL_CONTEXT_PROFILE_ES

    std::optional<std::string> EglLibrary;
    std::optional<std::string> GlesLibrary;
    int ProfileMask = CoreMask;
    int Major = 3;
    int Minor = 2;

    static const GlContextProfile& Desktop();
    static GlContextProfile Angle(std::string eglLibrary, std::string glesLibrary);
    // The ES 2.0 profile of the same libraries, only for an EGL profile of major version 3.
    std::optional<GlContextProfile> Retry() const;
};

// Finds ANGLE's two libraries in the folder "angle" beside the game.
class AngleRuntime {
public:
    struct Libraries {
        std::string Egl;
        std::string Gles;
    };

    AngleRuntime() = delete;

    // Both library files, when both exist; none without a base folder.
    static std::optional<Libraries> TryLocate(const std::string& baseFolder);
};

} // namespace Vinesnap::Desktop::Platform
