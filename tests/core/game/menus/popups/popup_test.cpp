/*
 * Drives the popups through a booted menu and checks where their parts are placed, what they say
 * and how they react to input while closing. A PopupTemplate is filled with buttons or a
 * scrollable text, Builder.Show turns it into a Popup in the menu, and the tests then read the
 * popup's Content or Scroller. Tick moves the game's time forward, which the opening and closing
 * timelines depend on. Star counts and the last announced prerelease version come from
 * Preferences, so some tests write there first.
 */
#include "core/framework/core/preferences.hpp"
#include "core/framework/core/view.hpp"
#include "core/framework/helpers/utf8_text.hpp"
#include "core/framework/visual/button.hpp"
#include "core/framework/visual/image.hpp"
#include "core/framework/visual/layout_box.hpp"
#include "core/framework/visual/scrollable_container.hpp"
#include "core/framework/visual/text.hpp"
#include "core/game/flow/flow_fixture.hpp"
#include "core/game/menus/popups/pop_up_menu.hpp"
#include "core/game/menus/popups/popup.hpp"
#include "core/game/menus/popups/popup_builder.hpp"
#include "core/game/menus/popups/prerelease_notice.hpp"

#include <gmock/gmock.h>

namespace Vinesnap::Commons {
namespace {

using Framework::Core::Preferences;
using Framework::Visual::BaseElement;
using Framework::Visual::Button;
using Framework::Visual::Text;
using GameMain::MenuController;
using GameMain::PopUpMenu;
using Testing::FlowTest;

// The popups of the menu: "menu_popup" is the 2560 x 1440 design canvas with its 1240 x 940 panel in
// the middle, from (660, 250); its quads 1 to 5 lie at x 1280 and y 532, 640, 760, 1050 and 955.
class PopupTest : public FlowTest {
protected:
    // The base fixture is set up first, then the menu is booted, because Popups() reaches the
    // popups through Menu().
    void SetUp() override {
        FlowTest::SetUp();
        BootToMenu();
    }
    static PopUpMenu& Popups() { return Menu()->Popups(); }
    // Looks at the direct children of Content only, so a button nested deeper is not found.
    // Ascending ids give the order in which the template added the buttons: index 0 is the first
    // one added.
    static std::vector<Button*> ButtonsOf(Popup& popup) {
        std::vector<Button*> buttons;
        popup.Content->ForEachChildByAscendingId([&buttons](BaseElement& child) {
            if (auto* button = dynamic_cast<Button*>(&child)) {
                buttons.push_back(button);
            }
        });
        return buttons;
    }
    // Walks the whole tree below the element, itself included, with a stack instead of recursion.
    // The child pushed last is taken first, so siblings come out in descending id order; callers
    // should search the result and not rely on its order. The texts become UTF-8 so that they
    // compare with plain string literals.
    static std::vector<std::string> TextsOf(BaseElement& element) {
        std::vector<std::string> texts;
        std::vector<BaseElement*> pending{&element};
        while (!pending.empty()) {
            BaseElement* next = pending.back();
            pending.pop_back();
            if (auto* text = dynamic_cast<Text*>(next)) {
                texts.push_back(Framework::Helpers::EncodeUtf8(text->text));
            }
            next->ForEachChildByAscendingId([&pending](BaseElement& child) { pending.push_back(&child); });
        }
        return texts;
    }
};

TEST_F(PopupTest, PositionsComeFromTheAtlasAndAScaledBackgroundScalesThemAboutItsCentre) {
    // With a scale of 1 the atlas positions come through unchanged and the offsets are simply
    // added: quad 2 is at y 640, and 640 - 120 = 520.
    const PopupBuilder::PopupLayout plain{2560, 1440, 1, 1};
    EXPECT_FLOAT_EQ(plain.GetScaledPosition(4, 0, 0).x, 1280);
    EXPECT_FLOAT_EQ(plain.GetScaledPosition(4, 0, 0).y, 1050);
    EXPECT_FLOAT_EQ(plain.GetScaledPosition(2, 10, -120).y, 520);
    const PopupBuilder::PopupLayout large{2560, 1440, 1.2f, 1.2f};
    EXPECT_FLOAT_EQ(large.GetScaledPosition(4, 0, 0).x, 1280);
    // Quad 4 lies 330 below the canvas centre at 720; 330 * 1.2 = 396, so it moves down to 1116.
    // Its x is on the centre line and stays at 1280.
    EXPECT_FLOAT_EQ(large.GetScaledPosition(4, 0, 0).y, (1050 - 720) * 1.2f + 720);
    // The offset is added after the scaling and is not scaled itself: -188 * 1.2 + 720 = 494.4,
    // less 20 gives 474.4.
    EXPECT_FLOAT_EQ(large.GetScaledPosition(1, 5, -20).y, (532 - 720) * 1.2f + 720 - 20);
    EXPECT_FLOAT_EQ(large.GetScaledPosition(99, 0, 0).x, (0 - 1280) * 1.2f + 1280) << "a quad the atlas lacks is at 0";
}

TEST_F(PopupTest, ButtonsStackUpwardFromTheAnchorOrLineUpCentredOnIt) {
    PopupBuilder& builder = Popups().Builder;
    PopupBuilder::PopupTemplate column(0);
    column.ButtonSpacing = 12;
    // The flag differs for B, and the heights are read from the buttons themselves, so the checks
    // hold even if the two kinds differ in size.
    column.AddButton("A", 1, false).AddButton("B", 2, true).AddButton("C", 3, false);
    Popup* shown = builder.Show(column);
    ASSERT_NE(shown, nullptr);
    std::vector<Button*> buttons = ButtonsOf(*shown);
    ASSERT_EQ(buttons.size(), 3u);
    EXPECT_FLOAT_EQ(buttons[2]->y, 1050) << "the last button sits on the anchor";
    // Each step up takes the height of the button below plus the spacing, not one fixed height for
    // all.
    EXPECT_FLOAT_EQ(buttons[1]->y, 1050 - static_cast<float>(buttons[2]->height) - 12);
    EXPECT_FLOAT_EQ(buttons[0]->y, buttons[1]->y - static_cast<float>(buttons[1]->height) - 12);
    EXPECT_FLOAT_EQ(buttons[0]->x, 1280);
    EXPECT_EQ(buttons[0]->delegate, Menu()) << "the host hears the buttons";

    PopupBuilder::PopupTemplate row(0);
    // Layout 1 places the buttons in a row; the template above kept the default, a column.
    row.ButtonLayout = 1;
    row.ButtonSpacing = 20;
    row.AddButton("A", 1, true).AddButton("B", 2, false);
    buttons = ButtonsOf(*builder.Show(row));
    ASSERT_EQ(buttons.size(), 2u);
    const float a = static_cast<float>(buttons[0]->width);
    const float b = static_cast<float>(buttons[1]->width);
    // A button's x is its centre, hence the half widths below. With widths of 400 and 300, for
    // example, the row is 720 wide, starts at 920 and has its centres at 1120 and 1490.
    const float left = 1280 - (a + b + 20) / 2;
    EXPECT_FLOAT_EQ(buttons[0]->x, left + a / 2);
    EXPECT_FLOAT_EQ(buttons[1]->x, left + a + 20 + b / 2);
    EXPECT_FLOAT_EQ(buttons[1]->y, 1050);
}

TEST_F(PopupTest, ClosingPopupTakesNoInputButSwallowsTouchesUntilItIsRemoved) {
    Popup* popup = Popups().ShowYesNoPopup("Quit?", 27, 28);
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->IsShown);
    EXPECT_EQ(popup->name, "popup");
    Framework::Core::View& view = *Menu()->ActiveView();
    EXPECT_EQ(view.GetChildWithName("popup"), popup);
    // 40 ticks of 0.016 s are 0.64 s, enough for the opening to finish before the closing starts.
    Tick(40); // opened

    // Starts the closing by hand, without pressing a button: the flag and the timeline belong
    // together.
    popup->IsShown = false;
    popup->PlayTimeline(Popup::ClosingTimeline);
    const Button* yes = ButtonsOf(*popup)[0];
    // A point just inside the Yes button, so an open popup would press it and the unchanged state
    // below means something.
    const float x = yes->drawX + 5, y = yes->drawY + 5;
    EXPECT_TRUE(popup->OnTouchDownXY(x, y)) << "nothing under it gets the touch";
    EXPECT_EQ(yes->state, Button::StateUp) << "but the popup itself takes none";
    EXPECT_TRUE(popup->OnTouchUpXY(x, y));
    // The wheel is reported as not handled, unlike the touches, which the closing popup still
    // claims.
    EXPECT_FALSE(popup->HandleMouseWheel(120));
    Tick(18); // 0.288 s
    EXPECT_EQ(view.GetChildWithName("popup"), popup);
    // 20 ticks make 0.32 s, past the 0.3 s of the closing. The popup pointer must not be used from
    // here on.
    Tick(2);
    EXPECT_EQ(view.GetChildWithName("popup"), nullptr) << "gone 0.3 s after the closing began";
}

TEST_F(PopupTest, CannotUnlockPopupShowsTheStarsStillMissingForTheNextPack) {
    // Two levels of pack 0 give 20 + 4 = 24 stars, and the next pack asks for 30.
    Preferences::SetBoxIntForKey(0, "STARS_0_0", 20);
    Preferences::SetBoxIntForKey(0, "STARS_0_1", 4);
    EXPECT_EQ(PopUpMenu::MissingStarsForNextPack(), 30 - 24);
    Popup* popup = Popups().ShowCantUnlockPopup();
    ASSERT_NE(popup, nullptr);
    bool found = false;
    popup->Content->ForEachChildByAscendingId([&found](BaseElement& child) {
        if (auto* box = dynamic_cast<Framework::Visual::HBox*>(&child)) {
            // The number is the first child of a horizontal box. The cast gives null for a box
            // that starts with something else, so it is checked before the text is read.
            const auto* number = dynamic_cast<Text*>(box->GetChild(0));
            found = number != nullptr && number->text == U"6";
        }
    });
    EXPECT_TRUE(found) << "6 with a star";
    // Now 20 + 14 = 34 stars, so 30 - 34 = -4.
    Preferences::SetBoxIntForKey(0, "STARS_0_1", 14);
    EXPECT_EQ(PopUpMenu::MissingStarsForNextPack(), -4) << "more than enough keeps its sign";
}

TEST_F(PopupTest, UpdatePopupPutsTheVersionsInAsTheyStandAndScrollsALongText) {
    // The versions contain what looks like a printf conversion and like the text's own
    // placeholder. Both have to come out unchanged, so an inserted version must not be searched or
    // formatted again.
    Popup* popup = Popups().ShowUpdateAvailablePopup("1.0 %d", "2.0 %latestVersion%", 33, 28);
    ASSERT_NE(popup, nullptr);
    ASSERT_NE(popup->Scroller, nullptr);
    const std::vector<std::string> texts = TextsOf(*popup->Scroller);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_THAT(texts[0], ::testing::HasSubstr("Your version: 1.0 %d\n"));
    EXPECT_THAT(texts[0], ::testing::HasSubstr("New version: 2.0 %latestVersion%\n"))
        << "a version is put in once and never read as a placeholder";
    EXPECT_LE(popup->Scroller->height, 400);
    // An open popup with a scroll box takes the wheel.
    EXPECT_TRUE(popup->HandleMouseWheel(-120));
    EXPECT_THAT(ButtonsOf(*popup), ::testing::SizeIs(2));
    EXPECT_EQ(ButtonsOf(*popup)[0]->buttonId, 33);
}

TEST_F(PopupTest, ScrollBoxIsAsTallAsAShortTextAndAtMostItsHeightForALongOne) {
    PopupBuilder::PopupTemplate shortText(0);
    // 800 is the width and 400 the greatest height: the box shrinks to a shorter text but does not
    // grow past 400.
    shortText.AddScrollableText("One line.", "small_font", 3, 800, 400, 0, 0);
    Popup* small = Popups().Builder.Show(shortText);
    const auto* holder = small->Scroller->container;
    EXPECT_EQ(small->Scroller->height, holder->height);
    EXPECT_LT(small->Scroller->height, 400);

    std::string longText;
    // 200 copies of 33 characters, 6600 in all, which need far more than 400 in height at this
    // width.
    for (int i = 0; i < 200; ++i) {
        longText += "Many words fill many lines here. ";
    }
    PopupBuilder::PopupTemplate longer(0);
    longer.AddScrollableText(longText, "small_font", 3, 800, 400, 0, 0);
    Popup* large = Popups().Builder.Show(longer);
    EXPECT_EQ(large->Scroller->height, 400);
    // The container keeps the text's full height while the box is cut to 400; the difference is
    // what can be scrolled.
    EXPECT_GT(large->Scroller->container->height, 400);
}

TEST_F(PopupTest, PrereleaseNoticeShowsOncePerDistinctPrereleaseVersion) {
    using Helpers::PrereleaseNotice;
    // Neither a missing version nor a plain release calls for the notice.
    EXPECT_FALSE(PrereleaseNotice::IsDue(std::nullopt));
    EXPECT_FALSE(PrereleaseNotice::IsDue("1.2.0"));
    // The prerelease mark is found whatever its case.
    EXPECT_TRUE(PrereleaseNotice::IsDue("1.2.0-PreRelease.1"));
    // Show itself stores the version and asks for a save; without that the notice would come back
    // at every start.
    ASSERT_NE(PrereleaseNotice::Show(Popups().Builder, "1.2.0-prerelease.1"), nullptr);
    EXPECT_EQ(Preferences::GetStringForKey("PREFS_PRERELEASE_NOTICE_VERSION"), "1.2.0-prerelease.1");
    EXPECT_TRUE(Preferences::get_GameSaveRequested());
    EXPECT_FALSE(PrereleaseNotice::IsDue("1.2.0-prerelease.1"));
    // The whole version text is compared, so going from .1 to .2 makes the notice due again.
    EXPECT_TRUE(PrereleaseNotice::IsDue("1.2.0-prerelease.2"));
    EXPECT_FALSE(Helpers::WindowsVersionChecker::IsOutdatedWindows()) << "never on this system";
}

TEST_F(PopupTest, FixedPopupsAreWideButtonsOnALargerBackground) {
    Popup* finished = Popups().ShowGameFinishedPopup();
    ASSERT_NE(finished, nullptr);
    const std::vector<Button*> buttons = ButtonsOf(*finished);
    ASSERT_EQ(buttons.size(), 1u);
    EXPECT_EQ(buttons[0]->buttonId, 15);
    EXPECT_FLOAT_EQ(finished->Content->scaleX, 1.0f) << "only the background takes the size";
    // The background is the first child of Content. The cast is unchecked, so this depends on the
    // builder adding it before anything else.
    const auto* background = static_cast<const Framework::Visual::Image*>(finished->Content->GetChild(0));
    EXPECT_FLOAT_EQ(background->scaleX, 1.2f);
    // The expected text comes from the same lookup the game uses, so rewording the string does not
    // break the test.
    EXPECT_THAT(TextsOf(*finished),
                ::testing::Contains(Framework::Core::Application::GetString("GAME_FINISHED_TEXT", false)));
}

} // namespace
} // namespace Vinesnap::Commons
