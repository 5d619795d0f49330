#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "canvas/canvas_surface.hpp"
#include "canvas/device.hpp"
#include "canvas/painter.hpp"
#include "canvas/surface.hpp"
#include "support/eventually.hpp"

namespace Vinesnap::Rendering::Canvas::Testing {

// A 16 x 16 window surface on any device: a software window without a context, or a GPU one.
class TestWindow final : public ICanvasSurface {
public:
    TestWindow(Device& device, bool gpu, int size = 16)
        : device_(device), gpu_(gpu), surface_(device.MakeSurface(size, size)) {}
    Painter& Canvas() override { return surface_->GetPainter(); }
    Device* Context() override { return gpu_ ? &device_ : nullptr; }
    void Flush() override {
        ++flushes;
        surface_->GetPainter().Flush();
    }
    Surface& GetSurface() { return *surface_; }
    int flushes = 0;

private:
    Device& device_;
    bool gpu_;
    std::unique_ptr<Surface> surface_;
};

using Vinesnap::Testing::Eventually;

// A free font from the packages the build installs.
constexpr const char* kTestFontPath = "/usr/share/fonts/truetype/andika/Andika-Regular.ttf";

// Every byte of a file; none for a file that cannot be read.
std::vector<std::uint8_t> ReadFileBytes(const std::string& path);

// The PNG with its compressed pixel data (the first IDAT chunk's) garbled; the chunks before it
// stay intact, so the header still reads.
std::vector<std::uint8_t> WithDamagedPixelData(std::vector<std::uint8_t> png);

// The whole surface, premultiplied RGBA, top row first.
std::vector<std::uint8_t> ReadAll(Surface& surface);

// The OpenGL device of this test process, on an offscreen EGL context made on first use; fails the
// calling test (and returns none) when the machine offers no OpenGL 3.2 context.
Device* GlDevice();

struct ImageDifference {
    int maxChannel = 0; // largest difference of one channel
    int pixelsOver = 0; // pixels with a channel differing by more than the tolerance
    int firstX = -1, firstY = -1;
};
// Pixels whose centre lies within 1/256 pixel of a slanted edge may be covered on one back-end and
// not on the other (GL snaps vertices after its own clip-space round trip), so parity allows one
// such pixel in 256.
constexpr int EdgeTieAllowance(int pixels) {
    return pixels / 256;
}

ImageDifference Compare(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b, int width,
                        int tolerance);

} // namespace Vinesnap::Rendering::Canvas::Testing
