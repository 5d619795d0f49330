#pragma once

#include <memory>
#include <string>

namespace Vinesnap::Rendering::Canvas {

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

} // namespace Vinesnap::Rendering::Canvas
