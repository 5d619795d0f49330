/*
 * Drives the pack strip and the level grid through a booted menu, and reads the results from the
 * view tree and the preferences. The fixture's tests first write a pack file and only then boot,
 * because the menu is built from the packs. Progress stored after the boot is a bare write: it
 * shows once RebuildPackScreen or PreLevelSelect builds the screen again. Scrolling takes time, so
 * SelectedPack and the pending flags are read after SettleStrip. Tests that boot in a loop end
 * each pass with Shutdown.
 */
#include "core/common/unlocked_state.hpp"
#include "core/framework/core/preference_keys.hpp"
#include "core/framework/visual/image.hpp"
#include "core/framework/visual/text.hpp"
#include "core/game/menus/menu_fixture.hpp"

#include <vector>

namespace Vinesnap::GameMain {
namespace {

using Framework::Core::Preferences;
namespace Keys = Framework::Core::PreferenceKeys;

// Inputs at scale 1 and the layout expected for them. The offsets follow (3 - visible) * boxWidth
// / 2: two boxes of 700 give 350, one gives 700, three give 0.
struct StripCase {
    float visibleWidth;
    float boxWidth;
    int visible;
    float offset;
};

TEST(PackStripLayoutTest, FitsOneToThreeBoxesAndCentresTheSelectedOne) {
    const StripCase cases[] = {
        {2560, 700, 3, 0},   // three fit: no offset
        {1800, 700, 2, 350}, // two fit: half a box
        {1000, 700, 1, 700}, // one fits: a whole box
        {500, 700, 1, 700},  // not even one: still one
        {9000, 700, 3, 0},   // never more than three
        {2560, 0, 3, 0},     // no box art
    };
    for (const StripCase& c : cases) {
        const PackStripLayout layout = PackStripLayout::For(c.visibleWidth, 1, c.boxWidth);
        EXPECT_EQ(layout.VisiblePacks, c.visible) << c.visibleWidth << " / " << c.boxWidth;
        EXPECT_FLOAT_EQ(layout.PackOffset(), c.offset) << c.visibleWidth << " / " << c.boxWidth;
    }
    const PackStripLayout scaled = PackStripLayout::For(2560, 0.5f, 700);
    // The scale applies to both values: 700 * 0.5 = 350 and -20 * 0.5 = -10.
    EXPECT_FLOAT_EQ(scaled.BoxWidth, 350);
    EXPECT_FLOAT_EQ(scaled.Spacing, -10) << "neighbouring boxes overlap by 20 design units";
}

class PackAndLevelSelectionTest : public Testing::MenuTest {
protected:
    // Packs with these level counts; pack n > 0 needs `unlock[n]` stars.
    void Packs(const std::vector<int>& levels, const std::vector<int>& unlock) {
        // Both vectors are indexed by pack, so `unlock` needs at least as many entries as
        // `levels`.
        std::string packs;
        for (std::size_t i = 0; i < levels.size(); ++i) {
            // The comma goes before a pack, not after it, because the reader refuses a trailing
            // comma.
            packs += (i == 0 ? "" : ",") + std::string(R"({"levelCount": )") + std::to_string(levels[i]) +
                     R"(, "unlockStars": )" + std::to_string(unlock[i]) +
                     R"(, "boxBackground": ["bgr_01_p1", "bgr_01_p2"], "boxCover": ["bgr_01_cover"],)"
                     R"( "musicPack": "vyn_original", "packName": "BOX1_LABEL"})";
        }
        overlay.Write("vynoriginal_packs.json", R"({"packs": [)" + packs + "]}");
        // PackConfig is reached through static functions, so its contents can outlive one boot.
        // The reset follows the write so that the next load finds the new file.
        PackConfig::ResetForTesting();
    }
    static void Stars(int pack, int level, int stars) {
        // Stars are kept under the pack's save slot, with pack and level in the key. The value is
        // stored unchecked, which lets a test store damaged counts.
        Preferences::SetBoxIntForKey(PackConfig::GetSaveSlot(pack), Preferences::GetPackLevelKey("STARS_", pack, level),
                                     stars);
    }
    static UNLOCKEDSTATE PackState(int pack) {
        // A pack has no state of its own here: the state of its level 0 stands for the whole pack.
        return Preferences::GetUnlockedForPackLevel(PackConfig::GetSaveSlot(pack), pack, 0);
    }
    static Menus::TouchBaseElement* Box(int pack) {
        // `at` throws for a pack without a box. The pointer stays owned by PackElements, so fetch
        // it again after a rebuild instead of keeping it.
        return Menu()->PackElements.at(static_cast<std::size_t>(pack)).get();
    }
    // The pack screen built again from the stored progress, as a relayout or reset does.
    static void RebuildPackScreen() {
        // Held until the rebuild is done. The tests that call PreLevelSelect directly take the
        // same guard.
        Framework::Visual::TreeWalk::Guard walk;
        Menu()->CreatePackSelect();
    }
    static void OpenPackScreen() {
        TapId(MenuCommand::Play);
        // A failed ASSERT leaves only this helper; the calling test goes on after it.
        ASSERT_EQ(Shown(), Menus::PackSelectViewId);
        SettleStrip();
    }
};

TEST_F(PackAndLevelSelectionTest, APackUnlocksAtExactlyItsStarsAndItsLockFadesOnArrival) {
    // Ten levels of three stars give 30 at most, so the second pack needs a perfect score in the
    // first.
    Packs({10, 1}, {0, 30});
    BootToMenu();
    for (int level = 0; level < 10; ++level) {
        Stars(0, level, level == 0 ? 2 : 3); // 29
    }
    // The rebuild compares the stored stars with the pack's need: 2 + 9 * 3 = 29 is one short, and
    // the third star on level 0 makes it 30.
    RebuildPackScreen();
    EXPECT_EQ(PackState(1), UNLOCKEDSTATE::LOCKED) << "29 of 30 stars";

    Stars(0, 0, 3);
    RebuildPackScreen();
    // This state lies between locked and unlocked: the need is met, but the box still carries its
    // lock so that the player can see it go.
    ASSERT_EQ(PackState(1), UNLOCKEDSTATE::JUSTUNLOCKED);
    Framework::Visual::BaseElement* lock = Box(1)->GetChildWithName("lockHideMe");
    ASSERT_NE(lock, nullptr);

    OpenPackScreen();
    TapId(MenuCommand::NextPack);
    SettleStrip();
    EXPECT_EQ(Menu()->SelectedPack, 1);
    EXPECT_EQ(PackState(1), UNLOCKEDSTATE::UNLOCKED) << "arrival ends the just-unlocked state";
    // Looked up again, so that the check does not depend on the element found before the screen
    // was opened.
    lock = Box(1)->GetChildWithName("lockHideMe");
    ASSERT_NE(lock, nullptr);
    // Long enough for the animation to end, so the final values can be compared exactly.
    Tick(100); // 1.6 s
    EXPECT_FLOAT_EQ(lock->color.a, 0) << "the lock faded out";
    EXPECT_FLOAT_EQ(lock->scaleX, 2) << "and doubled";

    RebuildPackScreen();
    EXPECT_EQ(Box(1)->GetChildWithName("lockHideMe"), nullptr) << "no lock to fade after coming back";
}

TEST_F(PackAndLevelSelectionTest, APressOnALockedBoxOnlyStoresTheLastBox) {
    Packs({2, 2}, {0, 30});
    BootToMenu();
    OpenPackScreen();
    TapId(MenuCommand::NextPack);
    SettleStrip();
    ASSERT_EQ(Menu()->SelectedPack, 1);
    // Cleared after the strip has arrived, so the 1 found below can only come from the tap and not
    // from the scrolling.
    Preferences::SetIntForKey(0, Keys::PREFS_LAST_BOX, false);

    Tap(*Box(1));
    EXPECT_EQ(Shown(), Menus::PackSelectViewId) << "a locked box opens nothing";
    EXPECT_EQ(Preferences::GetIntForKey(Keys::PREFS_LAST_BOX), 1);
    // The last game pack is stored as a save slot, while the last box is stored as a pack index.
    EXPECT_EQ(Preferences::GetIntForKey(Keys::PREFS_LAST_GAMEPACK), PackConfig::GetSaveSlot(1));
}

TEST_F(PackAndLevelSelectionTest, APressOnABoxBesideTheCentredOneScrollsToIt) {
    Packs({2, 2, 2}, {0, 0, 0});
    BootToMenu();
    OpenPackScreen();
    ASSERT_EQ(Menu()->SelectedPack, 0);
    // The same button id has two effects, decided by SelectedPack: pack 1 beside a selected 0
    // scrolls, and pack 1 when selected opens its levels. The strip must settle in between, since
    // the selection changes on arrival.
    Menu()->OnButtonPressed(MenuButtonId::ForPack(1));
    EXPECT_EQ(Shown(), Menus::PackSelectViewId) << "only scrolls";
    SettleStrip();
    EXPECT_EQ(Menu()->SelectedPack, 1);
    Menu()->OnButtonPressed(MenuButtonId::ForPack(1));
    EXPECT_EQ(Shown(), Menus::LevelSelectViewId) << "the centred box opens";
}

TEST_F(PackAndLevelSelectionTest, AHalfHiddenBoxIgnoresTouches) {
    Packs({2, 2, 2, 2, 2}, {0, 0, 0, 0, 0});
    BootToMenu();
    OpenPackScreen();
    // Find a box whose touch zone is more than half outside the visible bounds.
    const Framework::Core::Rectangle visible = Menus::get_VisibleBounds();
    Menus::TouchBaseElement* hidden = nullptr;
    for (int pack = 0; pack < PackConfig::get_PacksCount(); ++pack) {
        const Framework::Core::Rectangle zone = Box(pack)->TouchRectangle();
        // Width of the overlap between zone and screen, 0 when they do not meet. A zone 100 wide
        // starting 60 left of the edge has 40 inside, which is under half and so counts as hidden.
        const float inside =
            std::max(0.0f, std::min(zone.x + zone.width, visible.x + visible.width) - std::max(zone.x, visible.x));
        if (inside > 0 && inside < zone.width * 0.5f) {
            hidden = Box(pack);
        }
    }
    if (hidden == nullptr) {
        // No box stands half out at this size: move the strip by a part of a box.
        Framework::Visual::ScrollableContainer& strip = *Menu()->PackContainer;
        const float boxWidth = static_cast<float>(Box(0)->width);
        // The scroll value is the negative of a scroll point, so subtracting moves the boxes to
        // the left. A shift of 0.7 box takes the middle of a box that stood at the edge past it;
        // the ASSERT below confirms this.
        strip.SetScroll({strip.GetScroll().x - boxWidth * 0.7f, strip.GetScroll().y});
        Tick();
        hidden = Box(0);
        const Framework::Core::Rectangle zone = hidden->TouchRectangle();
        ASSERT_LT(zone.x + zone.width * 0.5f, visible.x) << "the first box is now more than half hidden";
    }
    const int before = Menu()->SelectedPack;
    // The point lies one unit inside both the box and the screen, at half height, so a refusal
    // cannot come from missing the box.
    EXPECT_FALSE(hidden->OnTouchDownXY(std::max(visible.x + 1, hidden->TouchRectangle().x + 1),
                                       hidden->TouchRectangle().y + hidden->TouchRectangle().height * 0.5f));
    EXPECT_EQ(Menu()->SelectedPack, before);
    EXPECT_EQ(Shown(), Menus::PackSelectViewId);
}

TEST_F(PackAndLevelSelectionTest, ArrowsAimOneBeyondTheBaseClampedToTheStrip) {
    Packs({2, 2, 2, 2}, {0, 0, 0, 0});
    BootToMenu();
    OpenPackScreen();
    Menus& menu = *Menu();
    ASSERT_EQ(menu.PackScrollBase, 0);

    // Presses made while the strip moves add up from the last target: 1, 2, then back to 1.
    // Counted from box 0, where the strip started, the left press would have aimed at 0.
    menu.OnButtonPressed(MenuCommand::NextPack);
    menu.OnButtonPressed(MenuCommand::NextPack);
    menu.OnButtonPressed(MenuCommand::PreviousPack);
    EXPECT_EQ(menu.PackContainer->targetScrollPoint, 1) << "right, right, left before arrival";
    EXPECT_TRUE(menu.PackScrollPending);
    SettleStrip();
    EXPECT_EQ(menu.SelectedPack, 1);
    EXPECT_FALSE(menu.PackScrollPending);

    // Three presses from point 1 are more than the strip has to the left, so the later ones meet
    // the clamp.
    Menu()->OnButtonPressed(MenuCommand::PreviousPack);
    Menu()->OnButtonPressed(MenuCommand::PreviousPack);
    Menu()->OnButtonPressed(MenuCommand::PreviousPack);
    EXPECT_EQ(Menu()->PackContainer->targetScrollPoint, 0) << "clamped to the first point";
    SettleStrip();

    const int last = static_cast<int>(Menu()->PackContainer->scrollPoints.size()) - 1;
    for (int i = 0; i < 10; ++i) {
        Menu()->OnButtonPressed(MenuCommand::NextPack);
    }
    EXPECT_EQ(Menu()->PackContainer->targetScrollPoint, last) << "clamped to the last point";
}

TEST_F(PackAndLevelSelectionTest, AStoredLastBoxWithoutItsComingSoonBoxStandsAtTheLastPoint) {
    Packs({2, 2}, {0, 0});
    BootToMenu();
    ASSERT_EQ(PackConfig::GetComingSoonPackIndex(), -1);
    ASSERT_EQ(Menu()->PackContainer->scrollPoints.size(), 2u) << "a point per pack, none for a coming-soon box";
    // The pack count, 2, is one past the last pack index: the place a coming-soon box would have.
    // Without such a box the rebuild must fall back to point 1.
    Preferences::SetIntForKey(PackConfig::get_PacksCount(), Keys::PREFS_LAST_BOX, false);
    RebuildPackScreen();
    EXPECT_EQ(Menu()->SelectedPack, 1);
    // An exact comparison works because the rebuild puts the strip there at once instead of
    // scrolling it.
    EXPECT_EQ(Menu()->PackContainer->GetScroll().x, -Menu()->PackContainer->scrollPoints[1].x) << "placed there";
    EXPECT_EQ(Menu()->FixScrollPoint(40), 1);
    EXPECT_EQ(Menu()->FixScrollPoint(-3), 0);
}

// The level grid of a pack: locked levels have no button, open ones show their stars (a damaged
// value is clamped to the pictures there are).
TEST_F(PackAndLevelSelectionTest, LevelButtonsShowTheirStarsAndLockedLevelsHaveNone) {
    Packs({6, 1}, {0, 30});
    BootToMenu();
    const int slot = PackConfig::GetSaveSlot(0);
    const std::pair<int, int> stored[] = {{0, 2}, {1, 0}, {2, 3}, {3, 9}, {4, -4}};
    for (auto [level, stars] : stored) {
        Preferences::SetUnlockedForPackLevel(slot, UNLOCKEDSTATE::UNLOCKED, 0, level);
        Stars(0, level, stars);
    }
    Preferences::SetUnlockedForPackLevel(slot, UNLOCKEDSTATE::LOCKED, 0, 5);
    // PreLevelSelect builds the grid of the selected pack, so the selection and the stored states
    // must be in place first.
    Menu()->SelectedPack = 0;
    {
        Framework::Visual::TreeWalk::Guard walk;
        Menu()->PreLevelSelect();
    }
    Framework::Core::View* grid = View(Menus::LevelSelectViewId);
    ASSERT_NE(grid, nullptr);

    // The quad is 2 plus the stars clamped to 0..3: 2 stars give 4, a stored 9 counts as 3 and
    // gives 5, and -4 counts as 0 and gives 2.
    const std::pair<int, int> expectedQuad[] = {{0, 4}, {1, 2}, {2, 5}, {3, 5}, {4, 2}};
    for (auto [level, quad] : expectedQuad) {
        auto* button = dynamic_cast<Menus::TouchBaseElement*>(FindIn(grid, MenuButtonId::ForLevel(level)));
        ASSERT_NE(button, nullptr) << "level " << level;
        // The face (child 0) holds the number and then the star picture.
        auto* face = button->GetChild(0);
        ASSERT_NE(face, nullptr);
        Framework::Visual::Image* stars = nullptr;
        for (int i = 0; i < face->ChildsCount(); ++i) {
            if (auto* image = dynamic_cast<Framework::Visual::Image*>(face->GetChild(i))) {
                // No break here: the last image wins, so one that came before the star picture
                // would not be taken for it.
                stars = image;
            }
        }
        ASSERT_NE(stars, nullptr) << "level " << level;
        EXPECT_EQ(stars->drawQuad, quad) << "level " << level;
    }
    EXPECT_EQ(FindIn(grid, MenuButtonId::ForLevel(5)), nullptr) << "a locked level is no button";
}

// Rows of 3 up to 9 levels, of 4 up to 12, of 5 beyond; more than 25 scroll (and take the wheel).
TEST_F(PackAndLevelSelectionTest, TheLevelGridsRowsAndScrollerFollowThePacksSize) {
    struct Case {
        int levels;
        int rows;
        int perRow;
        bool scrolls;
    };
    // The sizes sit on the limits: 9 / 3 and 12 / 4 make three rows, 25 / 5 makes five, and 26
    // needs a sixth row for its single last level.
    const Case cases[] = {{9, 3, 3, false}, {12, 3, 4, false}, {25, 5, 5, false}, {26, 6, 5, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.levels);
        Packs({c.levels, 1}, {0, 30});
        BootToMenu();
        const int slot = PackConfig::GetSaveSlot(0);
        for (int level = 0; level < c.levels; ++level) {
            // Locked levels get no button, so without this the search for every level's button
            // would fail.
            Preferences::SetUnlockedForPackLevel(slot, UNLOCKEDSTATE::UNLOCKED, 0, level);
        }
        Menu()->SelectedPack = 0;
        {
            Framework::Visual::TreeWalk::Guard walk;
            Menu()->PreLevelSelect();
        }
        Menu()->ShowView(Menus::LevelSelectViewId);
        Framework::Core::View* grid = View(Menus::LevelSelectViewId);
        ASSERT_NE(grid, nullptr);
        for (int level = 0; level < c.levels; ++level) {
            EXPECT_NE(FindIn(grid, MenuButtonId::ForLevel(level)), nullptr) << "level " << level;
        }
        EXPECT_EQ(FindIn(grid, MenuButtonId::ForLevel(c.levels)), nullptr);
        ASSERT_NE(Menu()->LevelsBox.get(), nullptr);
        EXPECT_EQ(Menu()->LevelsBox->ChildsCount(), c.rows);
        // Only the first row is measured, since the last one may be partly filled.
        EXPECT_EQ(Menu()->LevelsBox->GetChild(0)->ChildsCount(), c.perRow);
        EXPECT_EQ(Menu()->LevelScrollContainer.get() != nullptr, c.scrolls);
        EXPECT_EQ(Menu()->TakeMouseWheel(-120), c.scrolls);
        Shutdown();
    }
}

TEST_F(PackAndLevelSelectionTest, FinishingAPackScrollsToTheNextOneOrSaysItCannotOpen) {
    for (bool enoughStars : {true, false}) {
        SCOPED_TRACE(enoughStars);
        // Two levels with three stars each give 6, which just meets a need of 6 and falls short of
        // 30.
        Packs({2, 1}, {0, enoughStars ? 6 : 30});
        BootToMenu();
        Stars(0, 0, 3);
        Stars(0, 1, 3);
        RebuildPackScreen();
        // The finished pack, from which ShowNextPack goes on to pack 1.
        Root().CurrentPack = 0;
        Menu()->ShowView(Menus::PackSelectViewId);
        Menu()->ShowNextPack();
        SettleStrip();
        // The strip goes to the next pack in both cases; only its state and the popup tell them
        // apart.
        EXPECT_EQ(Menu()->SelectedPack, 1);
        EXPECT_FALSE(Menu()->NextPackPending);
        EXPECT_EQ(PackState(1), enoughStars ? UNLOCKEDSTATE::UNLOCKED : UNLOCKEDSTATE::LOCKED);
        Framework::Core::View* strip = View(Menus::PackSelectViewId);
        EXPECT_EQ(strip->GetChildWithName("popup") != nullptr, !enoughStars)
            << "the can't-unlock popup only when the next pack stays locked";
        Shutdown();
    }
}

} // namespace
} // namespace Vinesnap::GameMain
