/*
 * Paints a gradient over the whole frame and judges whether a pixel read back shows that drawing
 * took place. Draw computes the gradient's colour at each corner and leaves the blending between
 * them to the canvas; Drew then tests a single colour against what a cleared or untouched frame
 * would hold.
 */
#include "desktop/draw_check.hpp"

#include "canvas/painter.hpp"

#include <algorithm>
#include <cmath>

namespace Vinesnap::Desktop {

namespace {

using Rendering::Canvas::CanvasColor;

// The gradient's colour at a point: its share t of the way along the diagonal, clamped.
CanvasColor GradientAt(float x, float y, float width, float height) {
    const float length = width * width + height * height;
    // Projects the point onto the diagonal. At 200 by 100 the top-right corner gives 40000 / 50000
    // = 0.8, so red is 51 and blue 204. A frame of no size has length 0 and takes the start colour
    // instead of dividing by zero.
    const float t = length > 0 ? std::clamp((x * width + y * height) / length, 0.0f, 1.0f) : 0.0f;
    const auto mix = [t](unsigned from, unsigned to) {
        return static_cast<unsigned>(std::lround(static_cast<float>(from) + (static_cast<float>(to) - from) * t));
    };
    using namespace Rendering::Canvas;
    return ColorArgb(255, mix(ColorRed(DrawCheck::GradientStart), ColorRed(DrawCheck::GradientEnd)),
                     mix(ColorGreen(DrawCheck::GradientStart), ColorGreen(DrawCheck::GradientEnd)),
                     mix(ColorBlue(DrawCheck::GradientStart), ColorBlue(DrawCheck::GradientEnd)));
}

} // namespace

void DrawCheck::Draw(Rendering::Canvas::Painter& canvas, int width, int height) {
    canvas.Clear(ClearColor);
    const auto w = static_cast<float>(width);
    const auto h = static_cast<float>(height);
    const Rendering::Canvas::Point positions[6] = {{0, 0}, {w, 0}, {0, h}, {w, 0}, {w, h}, {0, h}};
    CanvasColor colors[6];
    for (int i = 0; i < 6; ++i) {
        colors[i] = GradientAt(positions[i].x, positions[i].y, w, h);
    }
    canvas.DrawVertices(positions, nullptr, colors, 6, Rendering::Canvas::Paint{});
}

bool DrawCheck::Drew(std::uint32_t argb) {
    // Anything above 0x00FFFFFF has an alpha of at least 1.
    return argb > 0x00FFFFFFu && argb != ClearColor;
}

} // namespace Vinesnap::Desktop
