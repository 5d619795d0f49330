/*
 * Lowers a start scale step by step until the centred grid passes every corner rectangle.
 */
#include "core/game/menus/level_grid_fit.hpp"

#include <algorithm>

namespace Vinesnap::GameMain {

using Framework::Core::Rectangle;

// Either direction is enough, hence the larger value. Area 1000 x 600, grid 1000 x 400 and a 100 x
// 100 rectangle at the origin give 2 * 400 / 1000 = 0.8 and 2 * 200 / 400 = 1, so 1.
float LevelGridFit::Clearing(const Rectangle& area, float gridWidth, float gridHeight, const Rectangle& r) {
    const float cx = area.width / 2;
    const float dx = cx > r.x + r.width / 2 ? cx - (r.x + r.width) : r.x - cx;
    const float cy = area.height / 2;
    const float dy = cy > r.y + r.height / 2 ? cy - (r.y + r.height) : r.y - cy;
    return std::max(2 * dx / gridWidth, 2 * dy / gridHeight);
}

float LevelGridFit::ScaleFor(const Rectangle& area, float scale, float gridWidth, float gridHeight,
                             const std::vector<Rectangle>* rectangles) {
    if (gridWidth <= 0 || gridHeight <= 0 || rectangles == nullptr) {
        return scale;
    }
    float s = scale;
    for (const Rectangle& r : *rectangles) {
        if (r.width > 0 && r.height > 0) {
            s = std::min(s, Clearing(area, gridWidth, gridHeight, r));
        }
    }
    return std::max(0.0f, s);
}

} // namespace Vinesnap::GameMain
