#pragma once

#include "core/framework/core/rectangle.hpp"

#include <cstdint>

namespace Vinesnap::GameMain {

// Where the skin window's tabs and cards go for a window: every length already multiplied by the
// content scale. A value type, computed afresh whenever needed.
struct SkinSelectionLayout {
    static constexpr float UnscaledCardWidth = 271;
    static constexpr float UnscaledCardHeight = 336;
    static constexpr float UnscaledColumnGap = 20;
    static constexpr float UnscaledRowHeight = 403.2f;
    static constexpr float UnscaledRowGap = 10;
    static constexpr int MaxColumns = 4;

    float Scale = 1;
    float TabSpacing = 0;
    std::int32_t TabsPerRow = 4;
    std::int32_t TabRows = 1;
    float TabHeight = 0;
    std::int32_t Columns = MaxColumns;
    float CardWidth = UnscaledCardWidth;
    float CardHeight = UnscaledCardHeight;
    float ColumnGap = UnscaledColumnGap;
    float RowHeight = UnscaledRowHeight;
    float RowGap = UnscaledRowGap;
    float GridWidth = 0;
    float TabsHeight = 0;
    float WindowHeight = 0;

    // area: the visible bounds; the widest and tallest tab unscaled; the back button's room (0, 0
    // without one). The rows of tabs are balanced: 4, 2 + 2, or one per row.
    static SkinSelectionLayout For(const Framework::Core::Rectangle& area, float scale, float widestTab,
                                   float tallestTab, int tabCount, float roomWidth, float roomHeight);
    // The centre x of tab `index` of `count` tabs, relative to the window's centre.
    float TabX(int index, int count) const;
    // The top of tab `index`'s row.
    float TabTopFor(int index) const;
};

class SkinSelectionTabLayout {
public:
    SkinSelectionTabLayout() = delete;

    // Position `position` of a centred row of `countInRow` items `spacing` apart.
    static float GetCenteredX(int position, int countInRow, float spacing);
};

} // namespace Vinesnap::GameMain
