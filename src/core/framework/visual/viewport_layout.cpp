/*
 * Derives a window's layout from its pixel size and compares layouts field by field. Compute sets
 * the scale from the shorter side first, because the visible bounds are the pixel size divided by
 * it. The result is a plain value with no shared state.
 */
#include "core/framework/visual/viewport_layout.hpp"

#include <algorithm>
#include <cmath>

namespace Vinesnap::Framework::Visual {

namespace {

// A 0 x 0 surface has scale 0 and bounds of 0 / 0, which is NaN. With plain equality such a layout
// would differ even from itself.
bool SameFloat(float a, float b) {
    return a == b || (std::isnan(a) && std::isnan(b));
}

bool SameRectangle(const Core::Rectangle& p, const Core::Rectangle& q) {
    return SameFloat(p.x, q.x) && SameFloat(p.y, q.y) && SameFloat(p.width, q.width) && SameFloat(p.height, q.height);
}

} // namespace

bool ViewportLayoutSnapshot::Equals(const ViewportLayoutSnapshot& other) const {
    return surfaceWidth == other.surfaceWidth && surfaceHeight == other.surfaceHeight &&
           SameRectangle(viewport, other.viewport) && SameRectangle(visibleBounds, other.visibleBounds) &&
           SameFloat(scale, other.scale) && SameFloat(pixelScale, other.pixelScale) && orientation == other.orientation;
}

ViewportLayoutSnapshot ViewportLayout::Compute(int width, int height, float pixelScale) {
    ViewportLayoutSnapshot layout;
    layout.surfaceWidth = width;
    layout.surfaceHeight = height;
    layout.scale = static_cast<float>(std::min(width, height)) / static_cast<float>(DesignShortSide);
    layout.viewport = Core::Rectangle(0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height));
    layout.visibleBounds = Core::Rectangle(0.0f, 0.0f, static_cast<float>(width) / layout.scale,
                                           static_cast<float>(height) / layout.scale);
    layout.pixelScale = pixelScale;
    // A square surface counts as landscape.
    layout.orientation = width < height ? LayoutOrientation::Portrait : LayoutOrientation::Landscape;
    return layout;
}

} // namespace Vinesnap::Framework::Visual
