#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "canvas/cpu/raster_image.hpp"
#include "canvas/cpu/triangle_rasterizer.hpp"
#include "canvas/device.hpp"
#include "canvas/painter.hpp"

namespace Vinesnap::Rendering::Canvas {

class RasterDevice;

// Draws into premultiplied RGBA rows on the CPU; the reference every other back-end is held to.
//
// A deferring painter (an offscreen target's) queues its draws and draws them all at once on
// Flush, cut into bands of rows drawn by the device's tile workers: one frame of many small draws
// then spreads over the threads as well as one large draw does. It also flushes before its pixels
// are read (ReadPixels, Snapshot, a draw or a read of its content image) and before an image its
// queue samples changes or goes. A painter that does not defer (over a window's bitmap, which its
// owner reads directly) draws every call before it returns.
class RasterPainter final : public Painter, private PendingPixelWork {
public:
    RasterPainter(RasterDevice& device, const RasterTarget& target, bool defers);
    ~RasterPainter() override;

    int Width() const override { return base_.width; }
    int Height() const override { return base_.height; }
    void Flush() override;

    // Points the painter at other rows (a resized or emptied surface); the state starts over and
    // what was queued for the old rows is dropped.
    void Retarget(const RasterTarget& target);
    // The image over the painter's own pixels (its surface's content), or none.
    void SetContentImage(const RasterImage* image) { content_ = image; }
    // The painter itself as the image's writer.
    PendingPixelWork* AsWriter() { return this; }

protected:
    void OnDrawTriangles(const DeviceVertex* vertices, int count, const DrawState& state) override;
    void OnClear(PremulColor color, const IRect& area) override;
    void OnBeginLayer(const IRect& bounds) override;
    void OnEndLayer(float opacity, const IRect& bounds) override;

private:
    void FinishPendingWork() override { Flush(); }
    // Forgets the images the queue sampled.
    void ForgetSampled();

    const RasterTarget& Current() const { return layers_.empty() ? base_ : layers_.back().target; }
    // The rasteriser with the device's current settings.
    TriangleRasterizer& Rasterizer();
    // Widens the open layer's drawn area, if a layer is open.
    void MarkDrawn(const IRect& area);

    // A layer is as large as the target, but only what was drawn into it is composited and then
    // cleared again: a faded line of text costs its own size, not a whole frame.
    struct Layer {
        std::vector<std::uint8_t> pixels; // transparent outside `drawn`
        RasterTarget target;
        IRect drawn;
    };

    RasterDevice& rasterDevice_;
    const bool defers_;
    bool flushing_ = false;
    TriangleRasterizer rasterizer_;
    // Images the queued draws sample (each has this painter as its pending reader).
    std::vector<const RasterImage*> sampled_;
    const RasterImage* content_ = nullptr;
    RasterTarget base_;
    std::vector<Layer> layers_;
    // Wholly transparent, kept so that fading text allocates once.
    std::vector<std::vector<std::uint8_t>> spareLayers_;
};

// An offscreen target in memory, or rows that someone else owns (a software window's bitmap).
class RasterSurface final : public Surface {
public:
    RasterSurface(RasterDevice& device, int width, int height);
    RasterSurface(RasterDevice& device, std::uint8_t* pixels, int width, int height, std::size_t rowBytes);
    ~RasterSurface() override;

    int Width() const override { return target_.width; }
    int Height() const override { return target_.height; }
    Painter& GetPainter() override { return painter_; }
    const Image* Content() override;
    std::unique_ptr<Image> Snapshot() override;
    bool ReadPixels(std::uint8_t* dst, std::size_t rowBytes) override;

private:
    // Drops the content image (what samples it draws first).
    void ReleaseContent();

    std::vector<std::uint8_t> owned_;
    RasterTarget target_;
    RasterPainter painter_;
    std::unique_ptr<RasterImage> view_;
};

class RasterDevice final : public Device {
public:
    static constexpr int kMaxImageSize = 16384;

    RasterDevice();

    const char* Name() const override { return "cpu"; }
    bool IsGpu() const override { return false; }
    int MaxImageSize() const override { return kMaxImageSize; }

    // Threads one draw call of this device's painters may use, the drawing thread included; a
    // large call is cut into bands of rows that they draw at the same time. Brought into 1 to the
    // machine's processors; at first the processors, at most 8. What is drawn never depends on it.
    void SetTileWorkers(int threads);
    int TileWorkers() const { return settings_.threads; }
    // The instruction set of the span kernels, at most the best this processor runs (the first
    // choice). What is drawn never depends on it.
    void SetInstructionSet(RasterInstructionSet set);
    RasterInstructionSet InstructionSet() const { return settings_.instructionSet; }
    const RasterSettings& Settings() const { return settings_; }

    std::unique_ptr<Image> MakeImage(int width, int height, PixelFormat format, const std::uint8_t* pixels,
                                     std::size_t rowBytes) override;
    std::unique_ptr<Surface> MakeSurface(int width, int height) override;

    // A surface over rows the caller owns and keeps alive longer than the surface.
    std::unique_ptr<RasterSurface> WrapPixels(std::uint8_t* pixels, int width, int height, std::size_t rowBytes);

private:
    RasterSettings settings_;
};

} // namespace Vinesnap::Rendering::Canvas
