/*
 * Fits rows of tabs and a grid of cards into the visible area. For settles how many tabs and cards
 * go side by side, then gives the height left over to the window. TabX and TabTopFor read the
 * stored result, so they need a layout that For has filled in.
 */
#include "core/game/menus/skin_selection_layout.hpp"

#include "core/framework/core/numeric_conversions.hpp"

#include <algorithm>
#include <cmath>

namespace Vinesnap::GameMain {

// Three items 100 apart land at -100, 0 and 100; a single item lands at 0.
float SkinSelectionTabLayout::GetCenteredX(int position, int countInRow, float spacing) {
    return -static_cast<float>(countInRow - 1) * spacing * 0.5f + spacing * static_cast<float>(position);
}

SkinSelectionLayout SkinSelectionLayout::For(const Framework::Core::Rectangle& area, float scale, float widestTab,
                                             float tallestTab, int tabCount, float roomWidth, float roomHeight) {
    SkinSelectionLayout layout;
    const float s = scale;
    const float avail = area.width - 20;
    const int tabs = std::max(1, tabCount);
    layout.Scale = s;
    layout.TabSpacing = (widestTab + 24) * s;
    int perRow = tabs;
    // Guards the division; without a positive spacing the tabs stay in one row.
    if (layout.TabSpacing > 0) {
        perRow = std::clamp(Framework::Core::SaturatingToInt(std::trunc(avail / layout.TabSpacing)), 1, tabs);
    }
    // Both divisions round up. Four tabs with room for three need two rows, and spreading them
    // again gives 2 + 2 instead of 3 + 1.
    layout.TabRows = (tabs + perRow - 1) / perRow;
    layout.TabsPerRow = (tabs + layout.TabRows - 1) / layout.TabRows;
    layout.TabHeight = tallestTab * s;
    layout.CardWidth = UnscaledCardWidth * s;
    layout.CardHeight = UnscaledCardHeight * s;
    layout.ColumnGap = UnscaledColumnGap * s;
    layout.RowHeight = UnscaledRowHeight * s;
    layout.RowGap = UnscaledRowGap * s;
    const float pitch = layout.CardWidth + layout.ColumnGap;
    layout.Columns =
        pitch > 0 ? std::clamp(Framework::Core::SaturatingToInt(std::trunc(avail / pitch)), 1, MaxColumns) : MaxColumns;
    layout.GridWidth = static_cast<float>(layout.Columns) * layout.CardWidth +
                       static_cast<float>(layout.Columns - 1) * layout.ColumnGap;
    layout.TabsHeight = static_cast<float>(layout.TabRows - 1) * 10 * s +
                        layout.TabHeight * static_cast<float>(layout.TabRows) + 50 * s + 30 * s;
    // The bottom keeps the back button's room free only when the button would reach over the grid.
    const float overlap = roomWidth > (area.width - layout.GridWidth) * 0.5f ? roomHeight : 0.0f;
    const float reserve = std::max(120 * s, overlap);
    // 336 is the unscaled card height, so the window keeps room for one card even in a very low
    // area.
    layout.WindowHeight = std::max(area.height - layout.TabsHeight - reserve, 336 * s);
    return layout;
}

float SkinSelectionLayout::TabX(int index, int count) const {
    const int row = index / TabsPerRow;
    // The last row may be shorter and is centred by its own count: with 5 tabs, 3 per row, tab 4
    // is second of two and sits half a spacing right of the centre.
    const int inRow = std::min(count - TabsPerRow * row, TabsPerRow);
    return SkinSelectionTabLayout::GetCenteredX(index % TabsPerRow, inRow, TabSpacing);
}

float SkinSelectionLayout::TabTopFor(int index) const {
    return (10 * Scale + TabHeight) * static_cast<float>(index / TabsPerRow) + 50 * Scale;
}

} // namespace Vinesnap::GameMain
