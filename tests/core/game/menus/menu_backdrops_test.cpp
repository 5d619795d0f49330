/*
 * Checks which picture the menus draw behind their screens, and which seasonal and skin extras lie
 * on top. One test asks Menus::BackdropResourceFor directly; the others boot the menu and look
 * into the built element tree, with CountImagesOf as the shared probe. Style, month and stored
 * preferences are inputs read while a screen is built, so each test sets them before the build it
 * examines. Tests that boot once per table row shut down at the end of the row, so that the next
 * one starts from a new tree.
 */
#include "core/framework/core/preference_keys.hpp"
#include "core/framework/visual/image.hpp"
#include "core/game/menus/menu_fixture.hpp"

#include <functional>

namespace Vinesnap::GameMain {
namespace {

using Framework::Core::Preferences;
using Framework::Visual::BaseElement;
using Framework::Visual::Image;
namespace Keys = Framework::Core::PreferenceKeys;

// The pictures of a tree that draw this resource.
int CountImagesOf(const BaseElement* root, std::string_view resource) {
    // A missing child or view counts as zero pictures, which also ends the recursion.
    if (root == nullptr) {
        return 0;
    }
    int count = 0;
    // Pictures are matched by texture pointer. Without the null check, a picture with no texture
    // would match a resource whose lookup gives null.
    if (const auto* image = dynamic_cast<const Image*>(root);
        image != nullptr && image->texture != nullptr && image->texture == Image::FindTextureForResource(resource)) {
        ++count;
    }
    // The children of a matching picture are searched too, so nested pictures of the same resource
    // add up.
    for (int i = 0; i < root->ChildsCount(); ++i) {
        count += CountImagesOf(root->GetChild(i), resource);
    }
    return count;
}

class MenuBackdropsTest : public Testing::MenuTest {};

TEST_F(MenuBackdropsTest, TheBackdropFollowsTheStyleTheSeasonTheLogoAndTheScreen) {
    struct Case {
        MenuStyle style;
        int month;
        bool logo;
        int view;
        std::string_view resource;
    };
    // In the Classic rows the month alone decides: 12 and 1 give the Christmas picture, 10 the
    // Halloween one, and 11 is plain again. In the Fizzwork rows the season has no effect and the
    // screen decides, so October on the pack screen still gives the campaign picture.
    const Case cases[] = {
        {MenuStyle::Classic, 5, true, Menus::MainMenuViewId, "menu_bgr"},
        {MenuStyle::Classic, 5, false, Menus::PackSelectViewId, "menu_bgr"},
        {MenuStyle::Classic, 12, true, Menus::MainMenuViewId, "menu_bgr_xmas"},
        {MenuStyle::Classic, 1, false, Menus::OptionsViewId, "menu_bgr_xmas"},
        {MenuStyle::Classic, 10, false, Menus::OptionsViewId, "menu_bgr_halloween"},
        {MenuStyle::Classic, 11, false, Menus::OptionsViewId, "menu_bgr"},
        {MenuStyle::Fizzwork, 5, true, Menus::MainMenuViewId, "menu_main_bgr_horiz"},
        {MenuStyle::Fizzwork, 10, false, Menus::PackSelectViewId, "menu_campaign_bgr_horiz"},
        {MenuStyle::Fizzwork, 12, false, Menus::OptionsViewId, "menu_bgr_default_horiz"},
        {MenuStyle::Fizzwork, 5, false, Menus::LevelSelectViewId, "menu_bgr_default_horiz"},
    };
    for (const Case& c : cases) {
        // BackdropResourceFor takes only the logo flag and the view, so the style and month must
        // be in place before the call.
        MenuTheme::set_Active(c.style);
        Month(c.month);
        EXPECT_EQ(Menus::BackdropResourceFor(c.logo, c.view), c.resource)
            << "month " << c.month << ", view " << c.view << (c.style == MenuStyle::Fizzwork ? ", fizzwork" : "");
    }
}

TEST_F(MenuBackdropsTest, OctoberDecoratesTheClassicScreensAndPutsAHatOnTheLogo) {
    struct Case {
        MenuStyle style;
        int month;
        int mainMenuDecorations; // the logo's hat pieces included
        int optionsDecorations;
    };
    const Case cases[] = {
        {MenuStyle::Classic, 10, 4 + 2, 5},
        {MenuStyle::Fizzwork, 10, 2, 0}, // the hat, no decorations
        {MenuStyle::Classic, 5, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "month " << c.month
                                        << (c.style == MenuStyle::Fizzwork ? " fizzwork" : " classic"));
        // Both must be set before BootToMenu, because the decorations counted below are part of
        // the tree it builds.
        MenuTheme::set_Active(c.style);
        Month(c.month);
        BootToMenu();
        constexpr std::string_view Decorations = "menu_bgr_halloween_decorations";
        EXPECT_EQ(CountImagesOf(View(Menus::MainMenuViewId), Decorations), c.mainMenuDecorations);
        EXPECT_EQ(CountImagesOf(View(Menus::OptionsViewId), Decorations), c.optionsDecorations);
        Shutdown();
    }
}

TEST_F(MenuBackdropsTest, TheSkinButtonShowsTheChosenCandyAndItsHintUntilTheWindowWasOpened) {
    struct Case {
        int storedCandy;
        bool changed;
        int quad;
        bool hint;
    };
    // A stored candy outside the range falls back to quad 0, as 52 and -3 do, while 7 is shown as
    // it is. The hint depends on the changed flag alone: 52 with the flag set has none, -3 without
    // it has one.
    const Case cases[] = {{7, false, 7, true}, {7, true, 7, false}, {52, true, 0, false}, {-3, false, 0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.storedCandy);
        BootToMenu();
        Preferences::SetIntForKey(c.storedCandy, Keys::PREFS_SELECTED_CANDY, false);
        Preferences::SetBooleanForKey(c.changed, Keys::PREFS_CANDY_WAS_CHANGED, false);
        {
            Framework::Visual::TreeWalk::Guard walk;
            // The menu was already built by the boot, so it is built again here to take up the
            // preferences just written.
            Menu()->CreateMainMenu();
        }
        auto* button =
            dynamic_cast<Framework::Visual::Button*>(View(Menus::MainMenuViewId)->GetChildWithName("logoCandyButton"));
        ASSERT_NE(button, nullptr);
        // The candy's face is found by position: it has to stay the button's first child.
        auto* face = dynamic_cast<Image*>(button->GetChild(0));
        ASSERT_NE(face, nullptr);
        EXPECT_EQ(face->drawQuad, c.quad);
        EXPECT_EQ(CountImagesOf(button, "candy_selection_fx"), c.hint ? 1 : 0);
        Shutdown();
    }
}

TEST_F(MenuBackdropsTest, TappingTheSkinButtonOpensTheSkinWindowAndEndsTheHint) {
    BootToMenu();
    // The flag has to start out false, or finding it true after the tap would prove nothing.
    ASSERT_FALSE(Preferences::GetBooleanForKey(Keys::PREFS_CANDY_WAS_CHANGED));
    Framework::Visual::BaseElement* button = View(Menus::MainMenuViewId)->GetChildWithName("logoCandyButton");
    ASSERT_NE(button, nullptr);
    Tap(*button);
    EXPECT_EQ(Shown(), Menus::SkinSelectionViewId);
    EXPECT_TRUE(Preferences::GetBooleanForKey(Keys::PREFS_CANDY_WAS_CHANGED));
    TapId(MenuCommand::SkinSelectionBack);
    EXPECT_EQ(Shown(), Menus::MainMenuViewId);
    // The button is looked up afresh, since a rebuilt main menu would leave the earlier pointer
    // dangling.
    button = View(Menus::MainMenuViewId)->GetChildWithName("logoCandyButton");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(CountImagesOf(button, "candy_selection_fx"), 0) << "the main menu came back without the hint";
}

} // namespace
} // namespace Vinesnap::GameMain
