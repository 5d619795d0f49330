/*
 * Fits a picture of the given size into the bounds and derives the text's scale, width and
 * position from the fitted height.
 */
#include "core/game/flow/splash_layout.hpp"

#include "core/framework/visual/layout_math.hpp"

#include <algorithm>

namespace Vinesnap::GameMain {

SplashLayout SplashLayout::For(const Framework::Core::Rectangle& bounds, float width, float height) {
    SplashLayout layout;
    const float fit = std::min(bounds.width / width, bounds.height / height);
    layout.Box = Framework::Visual::LayoutMath::PlaceBox(width, height, bounds, fit);
    // A box 720 high gives k = 0.5 and a text scale of 0.325.
    const float k = layout.Box.height / 1440;
    layout.DisclaimerScale = 0.65f * k;
    layout.DisclaimerWidth = bounds.width * 0.9f / k;
    layout.DisclaimerY = layout.Box.y + layout.Box.height - 35 * k;
    return layout;
}

} // namespace Vinesnap::GameMain
