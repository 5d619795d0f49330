/*
 * Works out which equal-sized sections along one axis a view touches.
 */
#include "core/game/scene/background_tiling.hpp"

#include "core/framework/core/numeric_conversions.hpp"

#include <cmath>
#include <limits>

namespace Vinesnap::GameMain {

using Framework::Core::SaturatingToInt;

SectionRange BackgroundTiling::GetSectionRange(float origin, float sectionSize, float viewStart, float viewLength) {
    // Written as a negated test so that NaN, which compares false, is refused too.
    if (!(sectionSize > 0.0f) || !std::isfinite(sectionSize)) {
        return {};
    }
    SectionRange range;
    range.First = SaturatingToInt(std::floor((viewStart - origin) / sectionSize));
    // With origin 0, size 100 and a view from 0 to 200, ceil(1.99999) is 2, so Last becomes 1 and
    // section 2 stays out.
    const std::int32_t end = SaturatingToInt(std::ceil((viewStart + viewLength - 0.001f - origin) / sectionSize));
    // One below the saturated end, never below the int range.
    range.Last = end == std::numeric_limits<std::int32_t>::min() ? end : end - 1;
    // A view of no length would end before it begins; it still gets its first section.
    if (range.Last < range.First) {
        range.Last = range.First;
    }
    return range;
}

} // namespace Vinesnap::GameMain
