/*
 * Solves the row width for the number of buttons after the first and clamps it.
 */
#include "core/game/menus/language_grid_layout.hpp"

#include "core/framework/core/numeric_conversions.hpp"

#include <algorithm>

namespace Vinesnap::GameMain {

std::int32_t LanguageGridLayout::ColumnsFor(const Framework::Core::Rectangle& visibleBounds, float contentScale,
                                            float buttonWidth) {
    if (contentScale <= 0 || buttonWidth - 10 <= 0) {
        return 3;
    }
    // With scale 1, width 850 and buttons of 410: (810 - 410) / 400 = 1 further button, so 2
    // columns.
    const std::int64_t further = Framework::Core::SaturatingToInt64(
        ((visibleBounds.width - 40) / contentScale - buttonWidth) / (buttonWidth - 10));
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(further, 0, 2) + 1);
}

} // namespace Vinesnap::GameMain
