// The pack strip, the level screen and the loading screen as a player reaches them, drawn at
// every window shape: the pieces of a box stand on the box, its window shows what waits inside,
// the level screen's closed box has its spines on the middle seam and no seam line of its own, and
// in the fizzwork style the perfect badge leaves the box's title clear.
#include "screens/screen_fixture.hpp"

#include "core/framework/core/preferences.hpp"
#include "core/framework/core/view.hpp"
#include "core/framework/visual/text.hpp"
#include "core/game/menus/menu_button_id.hpp"
#include "core/game/menus/monster_slot.hpp"
#include "core/game/menus/pack_config.hpp"
#include "core/game/menus/touch_base_element.hpp"

namespace Vinesnap::Testing {
namespace {

using Framework::Core::Preferences;
using Framework::Visual::BaseElement;
using Framework::Visual::Image;
namespace MenuCommand = GameMain::MenuCommand;
using GameMain::PackConfig;
using Menus = GameMain::MenuController;

// Shared steps for the tests of every style. The style-specific fixtures below add nothing to it;
// they are separate types so that each can be instantiated with its own set of cases.
class PackScreensTest : public ScreenTest {
protected:
    // The menu on the pack strip, every level of the first pack won with three stars.
    void OpenPackStrip() {
        BootToMenu();
        // The progress is written under the pack's save slot, which is looked up and not assumed
        // to equal the pack index.
        const int slot = PackConfig::GetSaveSlot(0);
        for (int level = 0; level < PackConfig::GetLevelCount(0); ++level) {
            Preferences::SetUnlockedForPackLevel(slot, GameMain::UNLOCKEDSTATE::UNLOCKED, 0, level);
            Preferences::SetBoxIntForKey(slot, Preferences::GetPackLevelKey("STARS_", 0, level), 3);
        }
        // Comes after the writes, so that the strip is built from the finished progress. The tests
        // that look for the perfect badge depend on this order.
        Menu()->CreatePackSelect();
        Press(MenuCommand::Play, 60);
        ASSERT_EQ(Menu()->activeViewID, Menus::PackSelectViewId);
    }

    // The art of pack box `pack` (the picture the other pieces of the box stand on).
    static Image* BoxArt(int pack) {
        // An open box has its MonsterSlot as the first child, so the art is the first child that
        // is not a slot. The cast to Image is unchecked and relies on that child order. An index
        // outside the strip throws from at().
        BaseElement* inner = Menu()->PackElements.at(static_cast<std::size_t>(pack))->GetChildWithName("boxContainer");
        for (BaseElement* child : Children(*inner)) {
            if (dynamic_cast<Menus::MonsterSlot*>(child) == nullptr) {
                return static_cast<Image*>(child);
            }
        }
        // Reached only when the container holds nothing but slots, or nothing at all.
        return nullptr;
    }
};

class ClassicPackScreensTest : public PackScreensTest {};

TEST_P(PackScreensTest, ThePackStripTheLevelScreenAndTheLoadingScreenAreDrawn) {
    OpenPackStrip();
    Capture("10_packs");
    Press(GameMain::MenuButtonId::ForPack(0), 60);
    EXPECT_EQ(Menu()->activeViewID, Menus::LevelSelectViewId);
    Capture("11_levels");
    // The level is chosen directly instead of by a button press, then handed over as the menu
    // would do it. The loading screen is captured as soon as it becomes the active child, before
    // the game can replace it.
    Menu()->SelectedLevel = 0;
    Menu()->HandOverChosenLevel();
    TickUntilChild(GameMain::GameRootController::LoadingChildId);
    Capture("12_loading");
}

TEST_P(ClassicPackScreensTest, TheStickerAndThePerfectBadgeStandOnTheirBox) {
    OpenPackStrip();
    Capture("10_packs");
    Image* art = BoxArt(0);
    ASSERT_NE(art, nullptr);
    Image* badge = FindImage(art, "menu_pack_ui", 8);
    Image* sticker = FindImage(art, "menu_pack_ui", 9);
    ASSERT_NE(badge, nullptr) << "the first pack is perfect";
    ASSERT_NE(sticker, nullptr) << "the first pack has a label";
    const PixelBox box = DrawnBy(*art, true).Box;
    const DrawnPixels badgePixels = DrawnBy(*badge);
    const DrawnPixels plate = DrawnBy(*sticker, true);
    // The label is measured against the sticker's plate and not against the box. As the plate must
    // lie within the box, a label that passes lies within the box too.
    const DrawnPixels label = DrawnBy(*sticker->GetChild(0));
    EXPECT_TRUE(badgePixels.Box.Within(box)) << "badge " << badgePixels.Box << ", box " << box;
    EXPECT_TRUE(plate.Box.Within(box)) << "sticker " << plate.Box << ", box " << box;
    EXPECT_TRUE(label.Box.Within(plate.Box)) << "label " << label.Box << ", sticker " << plate.Box;
}

TEST_P(ClassicPackScreensTest, AnOpenBoxShowsThePictureBehindItsWindow) {
    OpenPackStrip();
    BaseElement* inner = Menu()->PackElements.at(0)->GetChildWithName("boxContainer");
    // The cast doubles as a check that the box is open: any other kind of first child gives null
    // and stops the test here.
    auto* slot = dynamic_cast<Menus::MonsterSlot*>(Children(*inner).front());
    ASSERT_NE(slot, nullptr) << "the first pack is open";
    BaseElement& picture = *Children(*slot).front();
    const DrawnPixels shown = DrawnBy(picture);
    const float unit = PixelsPerUnit(*slot);
    // The window's area in square units. It is multiplied by unit twice below because both
    // directions scale: at 0.5 pixels a unit, 1000 square units are 250 pixels, of which more than
    // 125 must show.
    const float window = (Menus::MonsterSlot::WindowRight - Menus::MonsterSlot::WindowLeft) * slot->HoleHeight;
    EXPECT_GT(static_cast<float>(shown.Count), 0.5f * window * unit * unit)
        << "the window picture shows through the box at " << shown.Box;
}

TEST_P(ClassicPackScreensTest, TheLevelScreensSpinesStandOnTheMiddleSeam) {
    OpenPackStrip();
    Press(GameMain::MenuButtonId::ForPack(0), 60);
    ASSERT_EQ(Menu()->activeViewID, Menus::LevelSelectViewId);
    Capture("11_levels");
    const PixelBox screen = ScreenBox();
    const float middle = screen.CentreX();
    const DrawnPixels left = DrawnBy(*Menu()->LevelSpineLeft);
    const DrawnPixels right = DrawnBy(*Menu()->LevelSpineRight);
    // The left spine's scale serves for both spines, so the tolerances assume that they are drawn
    // at the same scale.
    const float unit = PixelsPerUnit(*Menu()->LevelSpineLeft);
    EXPECT_TRUE(left.Box.Within(screen)) << left.Box;
    EXPECT_TRUE(right.Box.Within(screen)) << right.Box;
    // The spines are the box's two edges on either side of the middle, 10 units apart.
    EXPECT_NEAR(static_cast<float>(left.Box.Right), middle, 12 * unit) << "left spine " << left.Box;
    // At 0.5 pixels a unit and a middle of 400, the left spine must end between 394 and 406, and
    // the right one must start between 399 and 411.
    EXPECT_NEAR(static_cast<float>(right.Box.Left), middle + 10 * unit, 12 * unit) << "right spine " << right.Box;
    EXPECT_GT(left.Box.Height(), screen.Height() / 2) << "the spines run down the box";
}

TEST_P(ClassicPackScreensTest, TheLevelScreensClosedBoxHasNoSeamDownTheMiddle) {
    OpenPackStrip();
    Press(GameMain::MenuButtonId::ForPack(0), 60);
    ASSERT_EQ(Menu()->activeViewID, Menus::LevelSelectViewId);
    // Only the two halves of the cover: the grid, the spines and the rest are left out.
    std::vector<BaseElement*> hidden;
    for (BaseElement* child : Children(*Menu()->ActiveView())) {
        // Only children that were visible are recorded, so the loop that restores them does not
        // reveal anything the menu had hidden itself. Whatever hangs below LevelCoverLeft is still
        // drawn with it.
        if (child != Menu()->LevelCoverLeft.get() && child->visible) {
            child->visible = false;
            hidden.push_back(child);
        }
    }
    // The picture is kept in a local, so the children can be shown again before the seam is
    // measured.
    const Picture cover = Capture("11_levels_cover");
    for (BaseElement* child : hidden) {
        child->visible = true;
    }
    const PixelBox screen = ScreenBox();
    EXPECT_LT(SeamRows(cover, screen, screen.Width() / 2), 0.25f);
}

class FizzworkPackScreensTest : public PackScreensTest {};

TEST_P(FizzworkPackScreensTest, ThePerfectBadgeLeavesTheBoxTitleClear) {
    OpenPackStrip();
    // Searched for with a predicate from the pack element down, and checked for null before
    // anything is looked up inside it.
    BaseElement* inner = FindElement(Menu()->PackElements.at(0),
                                     [](const BaseElement& element) { return element.name == "boxContainer"; });
    ASSERT_NE(inner, nullptr);
    BaseElement* badge = inner->GetChildWithName("perfect");
    // The title is recognised by its type alone, so another Text added inside the container could
    // change which element is measured.
    BaseElement* title = FindElement(inner, [](const BaseElement& element) {
        return dynamic_cast<const Framework::Visual::Text*>(&element) != nullptr;
    });
    ASSERT_NE(badge, nullptr) << "the first pack is perfect";
    ASSERT_NE(title, nullptr);
    const PixelBox badgeBox = DrawnBy(*badge).Box;
    const PixelBox titleBox = DrawnBy(*title).Box;
    // Two boxes overlap only if they do so in both directions. The comparisons are strict, so
    // touching is allowed: a badge from 100 to 150 and a title from 150 to 300 do not overlap,
    // because 150 < 150 is false.
    const bool overlap = badgeBox.Left < titleBox.Right && titleBox.Left < badgeBox.Right &&
                         badgeBox.Top < titleBox.Bottom && titleBox.Top < badgeBox.Bottom;
    EXPECT_FALSE(overlap) << "badge " << badgeBox << ", title " << titleBox;
}

// The shared test runs in every style; the two suites below fix the style, because their tests
// look for pieces of one style's layout.
INSTANTIATE_TEST_SUITE_P(EveryStyleAndShape, PackScreensTest, ::testing::ValuesIn(EveryStyleAndShape()),
                         ScreenCaseName);
INSTANTIATE_TEST_SUITE_P(EveryShape, ClassicPackScreensTest,
                         ::testing::ValuesIn(EveryShapeIn(GameMain::MenuStyle::Classic)), ScreenCaseName);
// The prefix EveryShape can be used again because the fixture's name is also part of the full test
// name.
INSTANTIATE_TEST_SUITE_P(EveryShape, FizzworkPackScreensTest,
                         ::testing::ValuesIn(EveryShapeIn(GameMain::MenuStyle::Fizzwork)), ScreenCaseName);

} // namespace
} // namespace Vinesnap::Testing
