#pragma once

#include "core/framework/core/rectangle.hpp"

#include <cstdint>

namespace Vinesnap::GameMain {

// How many columns of language buttons fit the window. Keeps no state.
class LanguageGridLayout {
public:
    LanguageGridLayout() = delete;

    // 1 to 3: the first button takes its whole width, every further one 10 units less (neighbours
    // overlap by 10), with 20 units kept free on each side. 3 when the scale or the width leave
    // nothing to divide by.
    static std::int32_t ColumnsFor(const Framework::Core::Rectangle& visibleBounds, float contentScale,
                                   float buttonWidth);
};

} // namespace Vinesnap::GameMain
