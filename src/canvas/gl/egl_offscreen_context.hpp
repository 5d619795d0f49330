#pragma once

#include <memory>
#include <string>

namespace Vinesnap::Rendering::Canvas {

class OpenGlDevice;

// An OpenGL 3.2 core context without any window or surface (EGL, surfaceless where the driver
// offers it): for tests, benchmarks and headless checks of the OpenGL back-end. Draw into offscreen
// targets only; the context has no default framebuffer.
class EglOffscreenContext {
public:
    // None, with the reason in error, when EGL or a 3.2 core context is not available.
    static std::unique_ptr<EglOffscreenContext> Create(std::string& error);
    ~EglOffscreenContext();
    EglOffscreenContext(const EglOffscreenContext&) = delete;
    EglOffscreenContext& operator=(const EglOffscreenContext&) = delete;

    bool MakeCurrent();

private:
    EglOffscreenContext(void* display, void* context) : display_(display), context_(context) {}

    void* display_;
    void* context_;
};

// One offscreen context and its OpenGL device for the whole process, made on first use and kept to
// its end (tests and benchmarks share it, and images may outlive any one of them); none, with the
// reason in error, on a machine without an OpenGL 3.2 context.
OpenGlDevice* SharedOffscreenOpenGlDevice(std::string& error);

} // namespace Vinesnap::Rendering::Canvas
