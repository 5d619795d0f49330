#include "canvas_test_support.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <thread>

#include "canvas/gl/egl_offscreen_context.hpp"
#include "canvas/gl/open_gl_device.hpp"

namespace Vinesnap::Rendering::Canvas::Testing {

std::vector<std::uint8_t> ReadFileBytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

std::vector<std::uint8_t> WithDamagedPixelData(std::vector<std::uint8_t> png) {
    const std::string tag = "IDAT";
    const auto chunk = std::search(png.begin(), png.end(), tag.begin(), tag.end());
    EXPECT_NE(chunk, png.end()) << "no IDAT chunk";
    if (chunk != png.end()) {
        const std::size_t length = (std::size_t{chunk[-4]} << 24) | (std::size_t{chunk[-3]} << 16) |
                                   (std::size_t{chunk[-2]} << 8) | std::size_t{chunk[-1]};
        const auto data = chunk + 4;
        std::for_each(data, data + static_cast<std::ptrdiff_t>(std::min<std::size_t>(length, png.end() - data)),
                      [](std::uint8_t& b) { b ^= 0x5A; });
    }
    return png;
}

std::vector<std::uint8_t> ReadAll(Surface& surface) {
    surface.GetPainter().Flush();
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(surface.Width()) * surface.Height() * 4);
    EXPECT_TRUE(surface.ReadPixels(pixels.data(), static_cast<std::size_t>(surface.Width()) * 4));
    return pixels;
}

Device* GlDevice() {
    std::string error;
    OpenGlDevice* device = SharedOffscreenOpenGlDevice(error);
    if (device == nullptr) {
        ADD_FAILURE() << "no OpenGL device: " << error;
    }
    return device;
}

ImageDifference Compare(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b, int width,
                        int tolerance) {
    ImageDifference d;
    if (a.size() != b.size()) {
        d.maxChannel = 255;
        d.pixelsOver = -1;
        return d;
    }
    for (std::size_t i = 0; i < a.size(); i += 4) {
        int worst = 0;
        for (int c = 0; c < 4; ++c) {
            worst = std::max(worst, std::abs(int(a[i + c]) - int(b[i + c])));
        }
        d.maxChannel = std::max(d.maxChannel, worst);
        if (worst > tolerance) {
            if (d.pixelsOver++ == 0) {
                d.firstX = static_cast<int>((i / 4) % width);
                d.firstY = static_cast<int>((i / 4) / width);
            }
        }
    }
    return d;
}

} // namespace Vinesnap::Rendering::Canvas::Testing

// The OpenGL tests load the Mesa driver, and LeakSanitizer as shipped with this compiler misreads
// the dynamic thread-local storage of such loaded libraries: depending on where things land in
// memory its end-of-run scan crashes ("Tracer caught signal 11"). Thread-local storage is left out
// of the scan; the one block that then looks lost is the dynamic loader's own list of loaded
// libraries, which only thread-local data points at.
extern "C" const char* __lsan_default_options() {
    return "use_tls=0";
}
extern "C" const char* __lsan_default_suppressions() {
    return "leak:add_to_global_resize\n";
}
