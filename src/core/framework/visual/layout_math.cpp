/*
 * Computes scales and positions for fitting boxes and camera views, with no state between calls.
 * CoverInside takes its scale from Cover and its placement from PlaceBox.
 */
#include "core/framework/visual/layout_math.hpp"

#include <algorithm>
#include <cmath>

namespace Vinesnap::Framework::Visual {

Core::Rectangle LayoutMath::PlaceBox(float w, float h, const Core::Rectangle& rect, float scale) {
    // A scaled box wider than the rectangle sticks out equally on both sides: width 400 in 200
    // starts 100 left of it.
    return Core::Rectangle(rect.x + (rect.width - w * scale) / 2.0f, rect.y + (rect.height - h * scale) / 2.0f,
                           w * scale, h * scale);
}

CoverFit LayoutMath::Cover(float w, float h, const Core::Rectangle& rect) {
    const float byWidth = rect.width / w;
    const float byHeight = rect.height / h;
    // The larger ratio wins: 100 x 50 over 200 x 200 gives 2 and 4, so scale 4 and axis 1. A tie
    // reports the width.
    if (byWidth >= byHeight) {
        return CoverFit{byWidth, 0};
    }
    return CoverFit{byHeight, 1};
}

Core::Rectangle LayoutMath::CoverInside(float w, float h, const Core::Rectangle& rect) {
    return PlaceBox(w, h, rect, Cover(w, h, rect).scale);
}

CameraFit LayoutMath::FitCamera(const Core::Rectangle& level, const Core::Rectangle& view, float anchorX,
                                float anchorY) {
    float zoom = std::min(view.width / level.width, view.height / level.height);
    if (!std::isfinite(zoom) || zoom <= 0.0f) {
        zoom = 1.0f; // a level without a size would otherwise zoom to infinity or NaN
    }
    CameraFit fit;
    fit.zoom = zoom;
    fit.viewWidth = view.width / zoom;
    fit.viewHeight = view.height / zoom;
    // The anchor is the share of spare view placed before the level: view 200, level 100 and
    // anchor 0.5 start 50 before it.
    fit.offsetX = level.x - anchorX * (fit.viewWidth - level.width);
    fit.offsetY = level.y - anchorY * (fit.viewHeight - level.height);
    return fit;
}

} // namespace Vinesnap::Framework::Visual
