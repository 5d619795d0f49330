#pragma once

#include "desktop_platform/graphics/gl_context_profile.hpp"
#include "desktop_platform/graphics/sdl_graphics_device.hpp"

#include <string>

namespace Vinesnap::Rendering::Canvas {
class OpenGlDevice;
}

namespace Vinesnap::Desktop::Platform {

class GlHintScope;

// OpenGL through SDL: desktop OpenGL 3.2 core, or OpenGL ES through ANGLE's EGL. The canvas's
// OpenGL device draws straight into the window's framebuffer, bottom up as the window shows it;
// the surface is kept from frame to frame and made again only when the pixel size changes.
class SdlGlDevice final : public SdlGraphicsDevice {
public:
    SdlGlDevice(StageCallback stage, GlContextProfile profile);
    ~SdlGlDevice() override;

    // Once, after the device is registered in its candidate's lifetime. The hints ANGLE needs
    // apply only to the video restart and the context creation; a failure leaves SDL video
    // running without them, ready for the next candidate.
    void Initialize();

    bool AcquireFrame() override;
    void Present() override;
    void Resize() override;

    // A GL string ("glGetString" through SDL), "unknown" when it cannot be had.
    static std::string ReadGlString(unsigned name);

    const GlContextProfile& Profile() const { return profile_; }

protected:
    void SubmitAndWait() override;

private:
    // Stops and restarts SDL's video, running the callback in between (hints that SDL reads when
    // video starts); the restart waits out an X server that resets meanwhile (StartVideo).
    static void RecycleVideo(const std::function<void()>& between);
    void ApplyAngleHints(GlHintScope& hints);
    void CreateContext();
    void MakeCurrent();

    StageCallback stage_;
    GlContextProfile profile_;
    SDL_GLContext context_ = nullptr;
    Rendering::Canvas::OpenGlDevice* gl_ = nullptr;
    unsigned framebuffer_ = 0;
};

} // namespace Vinesnap::Desktop::Platform
