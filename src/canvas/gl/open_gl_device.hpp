#pragma once

#include <functional>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "canvas/device.hpp"
#include "canvas/gl/open_gl_image.hpp"
#include "canvas/gl/open_gl_surface.hpp"
#include "canvas/painter.hpp"

namespace Vinesnap::Rendering::Canvas {

// The OpenGL 3.2 core back-end, on the context current at creation (all calls on that thread with
// that context current). One shader pair draws everything; the triangles of consecutive draws that
// share target and state go to the GPU as one draw from a streaming vertex buffer.
class OpenGlDevice final : public Device {
public:
    // None, with the reason in error, when no suitable context is current or the shaders fail.
    static std::unique_ptr<OpenGlDevice> Create(std::string& error);
    ~OpenGlDevice() override;

    const char* Name() const override { return "gl"; }
    bool IsGpu() const override { return true; }
    int MaxImageSize() const override { return maxTextureSize_; }

    std::unique_ptr<Image> MakeImage(int width, int height, PixelFormat format, const std::uint8_t* pixels,
                                     std::size_t rowBytes) override;
    std::unique_ptr<Surface> MakeSurface(int width, int height) override;

    // A surface over a framebuffer the caller owns (0 for a window's default framebuffer), drawn
    // bottom up as a window shows it; read-back flips the rows.
    std::unique_ptr<OpenGlSurface> WrapFramebuffer(unsigned framebuffer, int width, int height);

    // Sends the queued triangles to the GPU.
    void FlushPending();

    // Asks the driver whether it reset the context (a GPU hang or a driver restart; only a context
    // made with reset notification hears of one): true from the first reset on. The context then
    // draws nothing any more, and its owner replaces the device.
    bool CheckForReset();

    // Tests: what the reset query of every device answers instead of the driver (GL_NO_ERROR for
    // none, or one of the GL_*_CONTEXT_RESET statuses); none brings the driver back.
    using ResetStatusQuery = std::function<unsigned()>;
    static void set_ResetStatusQuery(ResetStatusQuery query);

    // For the painters and images of this device.
    void Submit(const FramebufferTarget& target, const DeviceVertex* vertices, int count, const DrawState& state);
    void ClearArea(const FramebufferTarget& target, PremulColor color, const IRect& area);
    bool ReadFramebuffer(const FramebufferTarget& target, const IRect& area, std::uint8_t* dst, std::size_t rowBytes,
                         bool mask);
    std::unique_ptr<OpenGlImage> MakeTexture(int width, int height, PixelFormat format, const std::uint8_t* pixels,
                                             std::size_t rowBytes);
    unsigned MakeFramebuffer(const OpenGlImage& colour);
    void DeleteFramebuffer(unsigned framebuffer);
    bool UploadPixels(OpenGlImage& image, const IRect& area, const std::uint8_t* src, std::size_t rowBytes);
    bool ReadImage(const OpenGlImage& image, const IRect& area, std::uint8_t* dst, std::size_t rowBytes);
    void Retire(OpenGlImage& image);

private:
    OpenGlDevice() = default;
    bool Initialise(std::string& error);
    void Bind(const FramebufferTarget& target, const IRect& clip);

    unsigned program_ = 0;
    int viewLocation_ = -1;
    int texelLocation_ = -1;
    int modeLocation_ = -1;
    unsigned vertexArray_ = 0;
    unsigned vertexBuffer_ = 0;
    std::size_t vertexBufferBytes_ = 0;
    unsigned readFramebuffer_ = 0;
    int maxTextureSize_ = 0;
    bool clipControl_ = false;
    // How the driver is asked for a reset: 0 never (no robustness), 1 the core call, 2 the ARB one.
    int resetQuery_ = 0;
    bool reset_ = false;

    std::vector<DeviceVertex> pending_;
    DrawState pendingState_;
    FramebufferTarget pendingTarget_;

    std::unordered_set<OpenGlImage*> images_;
};

} // namespace Vinesnap::Rendering::Canvas
