/*
 * Derives a content scale from the screen's aspect ratio, and can cap such a scale so that content
 * still fits a view.
 */
#include "core/framework/visual/content_fit.hpp"

#include "core/framework/visual/screen_presentation.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Vinesnap::Framework::Visual {

float ContentFit::Scale() {
    return ScaleForAspect(ScreenPresentation::Current().Aspect());
}

float ContentFit::ScaleForAspect(float aspect) {
    constexpr float SixteenByNine = 1.7777778f;
    if (aspect >= SixteenByNine) {
        const float t = std::min(aspect, 2.5f);
        // Grows linearly from 1 at 16:9 to 1.15 at 2.5 and wider.
        return (t - SixteenByNine) / 0.7222222f * 0.14999998f + 1.0f;
    }
    const float t = (SixteenByNine - std::max(aspect, 0.4f)) / 1.3777778f;
    // The cube keeps the scale near 1 close to 16:9: t = 0.5 gives about 1.07, and aspects of 0.4
    // or less give 1.55.
    return t * t * t * 0.54999995f + 1.0f;
}

float FittedContentFit::ScaleFor(const Core::Rectangle& view, const Core::Rectangle& designBox,
                                 const Core::Rectangle& extent, float scale, float margin) {
    if (extent.width <= 0.0f || extent.height <= 0.0f) {
        return scale;
    }
    const float cx = designBox.x + designBox.width / 2.0f;
    const float cy = designBox.y + designBox.height / 2.0f;
    // The farther edge from the design centre counts, as scaling about that centre pushes it out
    // first.
    const float halfX = std::max(std::fabs(extent.x - cx), std::fabs(extent.x + extent.width - cx));
    const float halfY = std::max(std::fabs(extent.y - cy), std::fabs(extent.y + extent.height - cy));
    const float largest = std::numeric_limits<float>::max();
    const float sx = halfX > 0.0f ? (view.width / 2.0f - margin) / halfX : largest;
    const float sy = halfY > 0.0f ? (view.height / 2.0f - margin) / halfY : largest;
    // Never drops below 1, so oversized content is not shrunk. A half-width of 150 with 180
    // available allows 1.2.
    const float fit = std::max(std::min(sx, sy), 1.0f);
    return std::min(scale, fit);
}

} // namespace Vinesnap::Framework::Visual
