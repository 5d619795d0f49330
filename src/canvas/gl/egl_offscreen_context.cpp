/*
 * Brings up an OpenGL 3.2 core context through EGL with no surface bound, and keeps one such
 * context and its device for the whole process. Creation goes in a fixed order: display, API,
 * config, context, then making it current. The first step that fails puts its reason in error and
 * ends the attempt with null. All contexts share one display, so destroying a context leaves that
 * display initialised.
 */
#include "canvas/gl/egl_offscreen_context.hpp"

#include <epoxy/egl.h>

#include "canvas/gl/open_gl_device.hpp"

namespace Vinesnap::Rendering::Canvas {

namespace {

// The display is initialised once and never terminated: terminating unloads the driver, and a
// context made later in the process would pay for loading it again.
EGLDisplay SharedDisplay(std::string& error) {
    static EGLDisplay display = EGL_NO_DISPLAY;
    // Set only on success, so a failed attempt is tried again on the next call.
    static bool initialised = false;
    if (initialised) {
        return display;
    }
    // Client extensions are queried with EGL_NO_DISPLAY, as no display exists yet.
    if (epoxy_has_egl_extension(EGL_NO_DISPLAY, "EGL_MESA_platform_surfaceless")) {
        display = eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    }
    if (display == EGL_NO_DISPLAY) {
        display = eglGetDisplay(EGL_DEFAULT_DISPLAY);
    }
    EGLint major = 0, minor = 0;
    if (display == EGL_NO_DISPLAY || !eglInitialize(display, &major, &minor)) {
        error = "no EGL display could be initialised";
        // Callers test for this value, and a retry must not mistake the failed handle for a usable
        // display.
        display = EGL_NO_DISPLAY;
        return display;
    }
    initialised = true;
    return display;
}

} // namespace

std::unique_ptr<EglOffscreenContext> EglOffscreenContext::Create(std::string& error) {
    EGLDisplay display = SharedDisplay(error);
    if (display == EGL_NO_DISPLAY) {
        return nullptr;
    }
    // The bound API is per-thread state and starts as OpenGL ES, so this must come before
    // eglCreateContext.
    if (!eglBindAPI(EGL_OPENGL_API)) {
        error = "EGL has no desktop OpenGL";
        return nullptr;
    }
    const EGLint configAttributes[] = {EGL_SURFACE_TYPE,
                                       EGL_PBUFFER_BIT,
                                       EGL_RENDERABLE_TYPE,
                                       EGL_OPENGL_BIT,
                                       EGL_RED_SIZE,
                                       8,
                                       EGL_GREEN_SIZE,
                                       8,
                                       EGL_BLUE_SIZE,
                                       8,
                                       EGL_ALPHA_SIZE,
                                       8,
                                       EGL_NONE};
    EGLConfig config = nullptr;
    EGLint found = 0;
    // eglChooseConfig also succeeds when nothing matches, hence the check of found.
    if (!eglChooseConfig(display, configAttributes, &config, 1, &found) || found < 1) {
        // The context only ever draws into framebuffer objects, so it can do without a config.
        if (!epoxy_has_egl_extension(display, "EGL_KHR_no_config_context")) {
            error = "EGL offers no RGBA8 OpenGL configuration";
            return nullptr;
        }
        config = EGL_NO_CONFIG_KHR;
    }
    const EGLint contextAttributes[] = {
        EGL_CONTEXT_MAJOR_VERSION,           3,       EGL_CONTEXT_MINOR_VERSION, 2, EGL_CONTEXT_OPENGL_PROFILE_MASK,
        EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT, EGL_NONE};
    EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttributes);
    if (context == EGL_NO_CONTEXT) {
        error = "EGL could not create an OpenGL 3.2 core context";
        return nullptr;
    }
    // The result owns the context from here, so a failed MakeCurrent below still destroys it.
    std::unique_ptr<EglOffscreenContext> result(new EglOffscreenContext(display, context));
    if (!result->MakeCurrent()) {
        error = "EGL could not make the context current without a surface";
        return nullptr;
    }
    return result;
}

EglOffscreenContext::~EglOffscreenContext() {
    // EGL puts off destroying a context while it is current, so it is released first.
    if (eglGetCurrentContext() == context_) {
        eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    }
    eglDestroyContext(display_, context_);
}

bool EglOffscreenContext::MakeCurrent() {
    return eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, context_) == EGL_TRUE;
}

OpenGlDevice* SharedOffscreenOpenGlDevice(std::string& error) {
    struct Shared {
        std::unique_ptr<EglOffscreenContext> context;
        std::unique_ptr<OpenGlDevice> device;
        std::string error;
    };
    // Never destroyed: at exit the driver may already be gone.
    static Shared* shared = [] {
        // Runs once, so a failure is kept too: later calls return null with the same reason and do
        // not try again.
        auto* made = new Shared();
        made->context = EglOffscreenContext::Create(made->error);
        if (made->context) {
            // Create left the context current on this thread, so the device is made with it in
            // place.
            made->device = OpenGlDevice::Create(made->error);
        }
        return made;
    }();
    error = shared->error;
    return shared->device.get();
}

} // namespace Vinesnap::Rendering::Canvas
