#pragma once

#include <memory>
#include <vector>

#include "canvas/gl/open_gl_image.hpp"
#include "canvas/painter.hpp"
#include "canvas/surface.hpp"

namespace Vinesnap::Rendering::Canvas {

class OpenGlDevice;

// Where a GL painter's triangles land: a framebuffer of a size, and whether its rows run bottom up
// on screen (a window's framebuffer) or top down (our offscreen textures).
struct FramebufferTarget {
    unsigned framebuffer = 0;
    int width = 0;
    int height = 0;
    bool bottomUp = false;
    friend bool operator==(const FramebufferTarget&, const FramebufferTarget&) = default;
};

class OpenGlPainter final : public Painter {
public:
    OpenGlPainter(OpenGlDevice& device, const FramebufferTarget& target);
    ~OpenGlPainter() override;

    int Width() const override { return base_.width; }
    int Height() const override { return base_.height; }
    void Flush() override;

    void Retarget(const FramebufferTarget& target);

protected:
    void OnDrawTriangles(const DeviceVertex* vertices, int count, const DrawState& state) override;
    void OnClear(PremulColor color, const IRect& area) override;
    void OnBeginLayer(const IRect& bounds) override;
    void OnEndLayer(float opacity, const IRect& bounds) override;

private:
    struct Layer {
        unsigned framebuffer = 0;
        std::unique_ptr<OpenGlImage> image;
    };
    const FramebufferTarget& Current() const { return layers_.empty() ? base_ : layerTargets_.back(); }
    void ReleaseLayers();

    OpenGlDevice& device_;
    FramebufferTarget base_;
    std::vector<Layer> layers_;
    std::vector<FramebufferTarget> layerTargets_;
    std::vector<Layer> spareLayers_;
};

// An offscreen target (a framebuffer object over a texture it owns), or a framebuffer someone else
// owns, such as a window's.
class OpenGlSurface final : public Surface {
public:
    // Takes over framebuffer and its colour texture.
    OpenGlSurface(OpenGlDevice& device, unsigned framebuffer, std::unique_ptr<OpenGlImage> texture);
    // Draws into a framebuffer it does not own (a window's, bottom up).
    OpenGlSurface(OpenGlDevice& device, unsigned framebuffer, int width, int height);
    ~OpenGlSurface() override;

    int Width() const override { return target_.width; }
    int Height() const override { return target_.height; }
    Painter& GetPainter() override { return painter_; }
    const Image* Content() override;
    std::unique_ptr<Image> Snapshot() override;
    bool ReadPixels(std::uint8_t* dst, std::size_t rowBytes) override;

private:
    OpenGlDevice& device_;
    bool ownsFramebuffer_;
    FramebufferTarget target_;
    std::unique_ptr<OpenGlImage> texture_;
    OpenGlPainter painter_;
};

} // namespace Vinesnap::Rendering::Canvas
