/*
 * Checks the about screen inside a booted menu: the column in its scroller, the automatic
 * scrolling with its end, and the fit to the window. The view object of the fixture points at
 * elements of the screen, while the returned MenuView owns the screen, so a test keeps that result
 * for as long as it uses the pointers. Building the screen does not start the scrolling; that
 * takes a separate call on opening.
 */
#include "core/framework/core/app_version.hpp"
#include "core/framework/helpers/utf8_text.hpp"
#include "core/framework/visual/button.hpp"
#include "core/framework/visual/layout_box.hpp"
#include "core/framework/visual/scrollable_container.hpp"
#include "core/framework/visual/text.hpp"
#include "core/framework/visual/viewport_layout.hpp"
#include "core/game/flow/flow_fixture.hpp"
#include "core/game/menus/about_view.hpp"
#include "core/game/menus/hud_metrics.hpp"
#include "core/game/menus/menu_view.hpp"

#include <gmock/gmock.h>

#include <cmath>

namespace Vinesnap::GameMain {
namespace {

using Framework::Visual::BaseElement;
using Framework::Visual::Text;

class AboutViewTest : public Testing::FlowTest {
protected:
    // The menu has to be up first, because Build hands Menu() to the view.
    void SetUp() override {
        FlowTest::SetUp();
        BootToMenu();
    }
    std::unique_ptr<MenuView> Build(float scale) {
        return about.CreateAbout(std::make_unique<BaseElement>(), Menu(), scale);
    }
    AboutView about;
};

TEST_F(AboutViewTest, ColumnOfTextsLinksAndLogosScrollsOverTheBackgroundWithABackButton) {
    std::unique_ptr<MenuView> view = Build(1);
    ASSERT_NE(about.Scroller, nullptr);
    ASSERT_NE(about.Column, nullptr);
    // These tests reach the rows by index: 0 is the spacer, 2 and 4 are texts, 3 and 5 are link
    // buttons. A row added or moved in the column shifts them.
    EXPECT_EQ(about.Column->ChildsCount(), 13);
    EXPECT_EQ(about.Column->width, 1300);
    EXPECT_EQ(about.BaseHeight, about.Column->height);
    EXPECT_EQ(about.Scroller->width, 1300);
    // The same margin of 340 gives 1080 - 340 = 740 in the relayout test.
    EXPECT_EQ(about.Scroller->height, 1440 - 340);
    EXPECT_EQ(view->GetChildWithName("backb"), about.BackButton);
    EXPECT_EQ(about.BackButton->buttonId, 10);
    const auto* link = dynamic_cast<const Framework::Visual::Button*>(about.Column->GetChild(3));
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->buttonId, 18);
    EXPECT_EQ(link->touchLeftInc, 10);
    EXPECT_EQ(dynamic_cast<const Framework::Visual::Button*>(about.Column->GetChild(5))->buttonId, 19);
    const auto* main = dynamic_cast<const Text*>(about.Column->GetChild(2));
    ASSERT_NE(main, nullptr);
    // The expected text is made from the running version, so a new version number does not break
    // the test.
    const std::string version = Framework::Core::AppVersion::Abbreviate(Framework::Core::AppVersion::get_Version());
    EXPECT_THAT(Framework::Helpers::EncodeUtf8(main->text), ::testing::HasSubstr("Vinesnap " + version));
    EXPECT_THAT(Framework::Helpers::EncodeUtf8(main->text), ::testing::Not(::testing::HasSubstr("%versionNo%")));
}

TEST_F(AboutViewTest, HalfScaleWrapsAtTwiceTheWidthAndKeepsEachRowsTopEdge) {
    std::unique_ptr<MenuView> view = Build(0.5f);
    const auto* text = dynamic_cast<const Text*>(about.Column->GetChild(4));
    ASSERT_NE(text, nullptr);
    // The wrap width is counted before scaling: 1300 / 0.5 = 2600, which is 1300 wide on the
    // screen.
    EXPECT_FLOAT_EQ(text->wrapWidth, 2600);
    EXPECT_FLOAT_EQ(text->scaleX, 0.5f);
    EXPECT_TRUE(text->wrapInsideWords);
    // The spacer (100 high at the top) keeps its top at 0 while it shrinks about its centre.
    const BaseElement* spacer = about.Column->GetChild(0);
    // At half scale the spacer is 50 high, and shrinking about the centre moves its top down by
    // 25; y = -25 takes that back.
    EXPECT_FLOAT_EQ(spacer->y, -100 * 0.5f * 0.5f);
}

TEST_F(AboutViewTest, OpenedItScrollsHalfAUnitPerUpdateUntilTheWheelTurnsAndRestartsFromTheTopWhenOpenedAgain) {
    std::unique_ptr<MenuView> view = Build(1);
    EXPECT_FALSE(about.UpdateAutoScroll()) << "not before the screen is opened";
    about.ResetAndEnableAutoScroll();
    for (int i = 0; i < 10; ++i) {
        EXPECT_TRUE(about.UpdateAutoScroll());
    }
    EXPECT_FLOAT_EQ(about.ScrollOffset().y, 5);
    // The wheel scrolls and also ends the automatic scrolling. Its step does not matter here, so
    // the offset is read afterwards and must then stay put.
    EXPECT_TRUE(about.HandleMouseWheel(-120));
    EXPECT_FALSE(about.AutoScroll);
    const float afterWheel = about.ScrollOffset().y;
    EXPECT_FALSE(about.UpdateAutoScroll());
    EXPECT_FLOAT_EQ(about.ScrollOffset().y, afterWheel);

    about.ResetAndEnableAutoScroll();
    EXPECT_FLOAT_EQ(about.ScrollOffset().y, 0);
    // The lower limit of 0 covers a column with nothing to scroll.
    const float end = std::max(0.0f, about.Scroller->GetMaxScroll().y);
    // 20000 updates of 0.5 cover 10000 units; the limit ends the loop if the end is never reached.
    for (int i = 0; i < 20000 && about.ScrollOffset().y < end; ++i) {
        about.UpdateAutoScroll();
    }
    // One update more, at the end of the column, must not move it any further.
    about.UpdateAutoScroll();
    EXPECT_FLOAT_EQ(about.ScrollOffset().y, end) << "it stops at the end of the column";
}

TEST_F(AboutViewTest, RelayoutSizesTheWindowToTheScreenAndLeavesRoomUnderTheBackButton) {
    std::unique_ptr<MenuView> view = Build(1);
    Framework::Visual::ViewportLayoutSnapshot layout = Framework::Visual::ViewportLayout::Compute(1920, 1080, 1.0f);
    // Fixes the visible height, so that the expected window height does not depend on what Compute
    // makes of it.
    layout.visibleBounds.height = 1080;
    about.ResizeWindow(layout);
    EXPECT_EQ(about.Scroller->height, 740);
    const float room = HudMetrics::RoomFor(layout, static_cast<float>(about.BackButton->width),
                                           static_cast<float>(about.BackButton->height))
                           .y;
    // BaseHeight is the height from building, without the room under the button. nearbyint rounds
    // to the nearest whole number, and ties go to the even one in the default rounding mode.
    EXPECT_EQ(about.Column->height, about.BaseHeight + static_cast<int>(std::nearbyint(room)));
    // Asks for an offset far past the end; after a relayout the offset has to lie within the range
    // again.
    about.Scroller->SetScroll(Framework::Core::Vector(0, 1e6f));
    about.ResizeWindow(layout);
    EXPECT_LE(about.ScrollOffset().y, std::max(0.0f, about.Scroller->GetMaxScroll().y));
}

// Before CreateAbout there is no scroller, so the calls have to answer false or 0 instead of using
// a null pointer.
TEST(AboutViewWithoutScreenTest, NothingToScrollWithoutAScroller) {
    AboutView about;
    EXPECT_FALSE(about.UpdateAutoScroll());
    EXPECT_FALSE(about.HandleMouseWheel(120));
    EXPECT_FLOAT_EQ(about.ScrollOffset().y, 0);
}

} // namespace
} // namespace Vinesnap::GameMain
