/*
 * Brings up an OpenGL context on an SDL window and gives the canvas a surface over its
 * framebuffer. Initialize restarts SDL video, with the ANGLE hints set if the profile names an EGL
 * library, and then creates window, context and canvas device. Each frame starts with
 * AcquireFrame, which makes the context current and calls Resize when the surface no longer fits;
 * Present swaps the buffers. Cleanup is registered with the lifetime step by step, so its reverse
 * order takes the canvas device down before the context.
 */
#include "desktop_platform/graphics/sdl_gl_device.hpp"

#include "canvas/gl/open_gl_device.hpp"
#include "core/framework/core/invalid_operation_error.hpp"
#include "core/framework/diagnostics/log.hpp"
#include "desktop_platform/graphics/gl_hint_scope.hpp"
#include "desktop_platform/graphics/graphics_device_log.hpp"
#include "desktop_platform/graphics/graphics_device_lost_exception.hpp"
#include "desktop_platform/sdl_support.hpp"

#include <epoxy/gl.h>

namespace Vinesnap::Desktop::Platform {

namespace {

using Framework::Core::InvalidOperationError;

void SetAttribute(SDL_GLattr attribute, int value) {
    if (SDL_GL_SetAttribute(attribute, value) != 0) {
        throw SdlFailure();
    }
}

} // namespace

SdlGlDevice::SdlGlDevice(StageCallback stage, GlContextProfile profile)
    : stage_(std::move(stage)), profile_(std::move(profile)) {
    if (!stage_) {
        stage_ = [](std::string_view) {};
    }
}

SdlGlDevice::~SdlGlDevice() {
    ReleaseOnDestruction();
}

void SdlGlDevice::Initialize() {
    GlHintScope hints;
    std::function<void()> between;
    if (profile_.EglLibrary) {
        between = [this, &hints] { ApplyAngleHints(hints); };
    }
    RecycleVideo(between);
    try {
        CreateContext();
    } catch (...) {
        // The hints go back before video restarts, because SDL would otherwise start again with
        // ANGLE's settings and pass them to the next candidate.
        hints.Dispose();
        try {
            RecycleVideo(nullptr);
        } catch (const InvalidOperationError&) {
            // The first failure is the one worth reporting.
        }
        throw;
    }
    hints.Dispose();
}

void SdlGlDevice::RecycleVideo(const std::function<void()>& between) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    if (between) {
        // Video is already stopped here, so it is started again even when the callback throws. The
        // result is ignored because the callback's exception is the one passed on.
        try {
            between();
        } catch (...) {
            (void)StartVideo();
            throw;
        }
    }
    if (!StartVideo()) {
        throw InvalidOperationError("SDL could not restart its video subsystem: " + SdlErrorText());
    }
}

// SDL2's names for what ANGLE needs: EGL instead of GLX, OpenGL ES, and the two libraries.
void SdlGlDevice::ApplyAngleHints(GlHintScope& hints) {
    hints.Set(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
    hints.Set(SDL_HINT_OPENGL_ES_DRIVER, "1");
    hints.Set("SDL_VIDEO_EGL_DRIVER", *profile_.EglLibrary);
    hints.Set("SDL_VIDEO_GL_DRIVER", profile_.GlesLibrary.value_or(""));
}

void SdlGlDevice::CreateContext() {
    // SDL keeps these attributes globally, so values from an earlier candidate are cleared first.
    // They must all be set before the window is made, since SDL uses them to choose its pixel
    // format.
    SDL_GL_ResetAttributes();
    SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, profile_.Major);
    SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, profile_.Minor);
    SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, profile_.ProfileMask);
    SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SetAttribute(SDL_GL_RED_SIZE, 8);
    SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    // So that a driver reset is reported (SubmitAndWait asks) instead of every later call quietly
    // drawing nothing.
    SetAttribute(SDL_GL_CONTEXT_RESET_NOTIFICATION, SDL_GL_CONTEXT_RESET_LOSE_CONTEXT);

    CreateWindow(SDL_WINDOW_OPENGL);
    SDL_GLContext context = SDL_GL_CreateContext(Window());
    if (context == nullptr) {
        // A driver that cannot notify still draws: the game runs on it without hearing of resets.
        SetAttribute(SDL_GL_CONTEXT_RESET_NOTIFICATION, SDL_GL_CONTEXT_RESET_NO_NOTIFICATION);
        context = SDL_GL_CreateContext(Window());
    }
    if (context == nullptr) {
        throw SdlFailure();
    }
    context_ = context;
    // Registered before the first step that can throw with a live context, so a failure further
    // down still leads to its deletion.
    OwnLifetime().OwnRelease([this, context] {
        SDL_GL_DeleteContext(context);
        context_ = nullptr;
    });
    MakeCurrent();

    auto getIntegerv = reinterpret_cast<void (*)(GLenum, GLint*)>(SDL_GL_GetProcAddress("glGetIntegerv"));
    if (getIntegerv == nullptr) {
        throw InvalidOperationError("glGetIntegerv is unavailable.");
    }
    // The window's framebuffer is not number 0 on every platform, so the number bound right after
    // the context becomes current is kept for Resize to wrap.
    GLint framebuffer = 0;
    getIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer);
    framebuffer_ = static_cast<unsigned>(framebuffer);
    (void)SDL_GL_SetSwapInterval(1);
    stage_("after-device");

    if (SDL_GL_GetProcAddress("glGetString") == nullptr) {
        throw InvalidOperationError("The canvas GL procedure resolution failed.");
    }
    std::string reason;
    std::unique_ptr<Rendering::Canvas::OpenGlDevice> device = Rendering::Canvas::OpenGlDevice::Create(reason);
    if (!device) {
        throw InvalidOperationError("The canvas GL context creation failed.");
    }
    // Released before the GL context it lives in.
    gl_ = &OwnLifetime().OwnObject(std::move(device));
    // Registered after the canvas device and therefore run before it is destroyed: the base class
    // and gl_ let go of the pointer while it is still valid.
    OwnLifetime().OwnRelease([this] {
        SetContext(nullptr);
        gl_ = nullptr;
    });
    SetContext(gl_);
    Framework::Diagnostics::Log::For("Sdl.Graphics")
        .Write(GraphicsDeviceLog::Adapter, "unknown", ReadGlString(GL_RENDERER), ReadGlString(GL_VERSION));
}

// Needs a current context. Both a missing function and a null result give "unknown", so the
// adapter log entry can still be written.
std::string SdlGlDevice::ReadGlString(unsigned name) {
    auto getString = reinterpret_cast<const GLubyte* (*)(GLenum)>(SDL_GL_GetProcAddress("glGetString"));
    if (getString == nullptr) {
        return "unknown";
    }
    const GLubyte* text = getString(name);
    return text != nullptr ? std::string(reinterpret_cast<const char*>(text)) : std::string("unknown");
}

void SdlGlDevice::MakeCurrent() {
    if (SDL_GL_MakeCurrent(Window(), context_) != 0) {
        throw SdlFailure();
    }
}

bool SdlGlDevice::AcquireFrame() {
    int width = 0;
    int height = 0;
    if (!GetDrawableSize(width, height)) {
        return false;
    }
    MakeCurrent();
    // A window that goes from 800x600 to 1024x768 pixels gets a new surface here, and so does the
    // first frame, which has none yet.
    if (width != width_ || height != height_ || !HasSurface()) {
        Resize();
    }
    return HasSurface();
}

// Hands the canvas's pending work to GL and blocks until it is finished. The reset check comes
// last, so it also covers a reset during that work. Without a canvas device it does nothing.
void SdlGlDevice::SubmitAndWait() {
    if (gl_ != nullptr) {
        gl_->FlushPending();
        glFinish();
        if (gl_->CheckForReset()) {
            throw GraphicsDeviceLostException("The canvas abandoned the graphics context.");
        }
    }
}

void SdlGlDevice::Resize() {
    int width = 0;
    int height = 0;
    if (!GetDrawableSize(width, height)) {
        return;
    }
    // Pending drawing still targets the old surface, so it is finished before that surface is
    // dropped. Only then is the same framebuffer wrapped at the new size.
    SubmitAndWait();
    ClearSurface();
    stage_("before-surface");
    SetSurface(gl_ != nullptr ? gl_->WrapFramebuffer(framebuffer_, width, height) : nullptr);
    // Recorded after the surface is set, so if wrapping throws, the old size stays and the next
    // AcquireFrame still sees the difference.
    width_ = width;
    height_ = height;
    stage_("after-surface");
}

void SdlGlDevice::Present() {
    CheckThread();
    SDL_GL_SwapWindow(Window());
}

} // namespace Vinesnap::Desktop::Platform
