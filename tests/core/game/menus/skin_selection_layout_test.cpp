#include "core/game/menus/skin_selection_layout.hpp"

#include <gtest/gtest.h>

namespace Vinesnap::GameMain {
namespace {

using Framework::Core::Rectangle;

struct WindowCase {
    float width;
    float scale;
    int columns;
    float gridWidth;
    int tabsPerRow;
    int tabRows;
};

// Tabs 500 wide (524 apart with their gap), cards 271 wide with 20 between them.
TEST(SkinSelectionLayoutTest, ColumnsAndTabRowsFollowTheWindowsWidth) {
    const WindowCase cases[] = {
        {2560, 1, 4, 1144, 4, 1},   // the design window: four columns, the tabs in one row
        {1700, 1, 4, 1144, 2, 2},   // three tabs would fit: the rows are balanced, 2 + 2
        {1200, 1, 4, 1144, 2, 2},   // two tabs a row, still four columns
        {1000, 1, 3, 853, 1, 4},    // one tab a row; three columns
        {600, 1, 1, 271, 1, 4},     // one tab a row, one column
        {100, 1, 1, 271, 1, 4},     // never fewer than one
        {2560, 0.5f, 4, 572, 4, 1}, // scaled: every length halves, the columns stop at four
        {1000, 0.5f, 4, 572, 2, 2},
    };
    for (const WindowCase& c : cases) {
        const SkinSelectionLayout layout =
            SkinSelectionLayout::For(Rectangle(0, 0, c.width, 1440), c.scale, 500, 100, 4, 0, 0);
        SCOPED_TRACE(testing::Message() << c.width << " at " << c.scale);
        EXPECT_EQ(layout.Columns, c.columns);
        EXPECT_FLOAT_EQ(layout.GridWidth, c.gridWidth);
        EXPECT_EQ(layout.TabsPerRow, c.tabsPerRow);
        EXPECT_EQ(layout.TabRows, c.tabRows);
    }
}

TEST(SkinSelectionLayoutTest, TabsAreCentredInTheirRow) {
    const SkinSelectionLayout twoRows = SkinSelectionLayout::For(Rectangle(0, 0, 1200, 1440), 1, 500, 100, 4, 0, 0);
    EXPECT_FLOAT_EQ(twoRows.TabX(0, 4), -262);
    EXPECT_FLOAT_EQ(twoRows.TabX(1, 4), 262);
    EXPECT_FLOAT_EQ(twoRows.TabX(2, 4), -262) << "the second row starts again at the left";
    EXPECT_FLOAT_EQ(twoRows.TabTopFor(0), 50);
    EXPECT_FLOAT_EQ(twoRows.TabTopFor(2), 160) << "one tab height and 10 below";
    const SkinSelectionLayout oddRow = SkinSelectionLayout::For(Rectangle(0, 0, 1700, 1440), 1, 500, 100, 3, 0, 0);
    EXPECT_EQ(oddRow.TabsPerRow, 3);
    EXPECT_FLOAT_EQ(oddRow.TabX(1, 3), 0) << "the middle of three sits at the centre";
}

TEST(SkinSelectionLayoutTest, TheWindowKeepsTheBackButtonsRoomOnlyWhenItReachesOverTheGrid) {
    const Rectangle area(0, 0, 2560, 1440);
    const SkinSelectionLayout free = SkinSelectionLayout::For(area, 1, 500, 100, 4, 300, 400);
    const SkinSelectionLayout over = SkinSelectionLayout::For(area, 1, 500, 100, 4, 800, 400);
    // Tabs: one row of 100 plus 50 above and 30 below.
    EXPECT_FLOAT_EQ(free.TabsHeight, 180);
    EXPECT_FLOAT_EQ(free.WindowHeight, 1440 - 180 - 120) << "the button fits beside the 1144 grid";
    EXPECT_FLOAT_EQ(over.WindowHeight, 1440 - 180 - 400);
    const SkinSelectionLayout flat = SkinSelectionLayout::For(Rectangle(0, 0, 2560, 300), 1, 500, 100, 4, 0, 0);
    EXPECT_FLOAT_EQ(flat.WindowHeight, 336) << "at least one card high";
}

} // namespace
} // namespace Vinesnap::GameMain
