/*
 * Turns a window snapshot into a button size in design units, then derives from it the scale and
 * the room of an element shown beside it.
 */
#include "core/game/menus/hud_metrics.hpp"

#include "core/framework/visual/content_fit.hpp"

#include <algorithm>

namespace Vinesnap::GameMain {

float HudMetrics::ChromeSize(const Framework::Visual::ViewportLayoutSnapshot& layout) {
    const float longSide = static_cast<float>(std::max(layout.surfaceWidth, layout.surfaceHeight));
    const float factor = layout.pixelScale <= 1.0f ? 0.05f : layout.pixelScale <= 1.25f ? 0.06f : 0.07f;
    float size = longSide * factor;
    if (layout.Aspect() > 1.0f) {
        size *= 0.9f;
    }
    // The minimum is applied in pixels, before the division by the layout scale: 1920 x 1080 at
    // pixel scale 1 gives 1920 * 0.05 * 0.9 = 86.4.
    size = std::max(70.0f, size);
    return size / layout.scale;
}

Framework::Core::Vector HudMetrics::RoomFor(const Framework::Visual::ViewportLayoutSnapshot& layout, float width,
                                            float height) {
    const float fit = Framework::Visual::ContentFit::ScaleForAspect(layout.Aspect());
    const float big = std::max(width, height);
    // An empty element would divide by zero, so it gets the plain fit.
    const float s = big <= 0.0f ? fit : std::max(fit, ChromeSize(layout) / big);
    return Framework::Core::Vector(s * width + s * 20.0f, s * height + s * 20.0f);
}

} // namespace Vinesnap::GameMain
