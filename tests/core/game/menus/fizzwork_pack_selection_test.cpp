/*
 * Checks the pack strip in its Fizzwork look: box colours that follow the scroll position, the
 * picture of a pack, which packs are caged, and the butterfly that guards a locked caged pack.
 * Tests write their own pack list, which has to happen before the menu boots and builds the strip
 * from it. The fixture replaces the butterfly factory with one whose butterflies note their flight
 * modes and pages in vectors of the fixture, so the record can be read even when the butterfly is
 * gone.
 */
#include "core/common/unlocked_state.hpp"
#include "core/framework/core/preference_keys.hpp"
#include "core/framework/visual/image.hpp"
#include "core/game/menus/menu_fixture.hpp"
#include "core/game/seasonal/fizzwork_butterfly.hpp"

#include <vector>

namespace Vinesnap::GameMain {
namespace {

using Framework::Core::Preferences;
using Framework::Core::RGBAColor;
namespace Keys = Framework::Core::PreferenceKeys;

// A butterfly that keeps every mode it was asked for (and where its page went).
class RecordingButterfly final : public FizzworkButterfly {
public:
    // The vectors are kept by reference and have to live longer than the butterfly.
    explicit RecordingButterfly(float scale, std::vector<FlightMode>& modes, std::vector<float>& pages)
        : FizzworkButterfly(scale, 7), modes_(modes), pages_(pages) {}
    // Notes the mode and then passes it on, so the butterfly flies as it would without the
    // recording.
    void SetFlyingMode(FlightMode mode) override {
        modes_.push_back(mode);
        FizzworkButterfly::SetFlyingMode(mode);
    }
    void SetViewRect(float left) override {
        pages_.push_back(left);
        FizzworkButterfly::SetViewRect(left);
    }

private:
    std::vector<FlightMode>& modes_;
    std::vector<float>& pages_;
};

class FizzworkPackSelectionTest : public Testing::MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        MenuTheme::set_Active(MenuStyle::Fizzwork);
        // The getter returns the factory by reference, so this assignment replaces it for
        // butterflies made from now on. The lambda captures this fixture and must not stay behind
        // after the test.
        Menus::get_ButterflyFactory() = [this](float scale) {
            return std::make_unique<RecordingButterfly>(scale, modes, pages);
        };
    }
    void TearDown() override {
        // The menu goes first, while the vectors its butterfly writes to and the factory are still
        // in place.
        MenuTest::TearDown();
        Menus::get_ButterflyFactory() = [](float scale) { return std::make_unique<FizzworkButterfly>(scale); };
    }
    // Packs with these level counts, the extra fields of each pack given as JSON members.
    void Packs(const std::vector<int>& levels, const std::vector<int>& unlock,
               const std::vector<std::string>& extra = {}) {
        std::string packs;
        // levels and unlock are read at the same index, so unlock needs at least as many entries.
        // extra may be shorter or hold empty strings, which add nothing.
        for (std::size_t i = 0; i < levels.size(); ++i) {
            packs += (i == 0 ? "" : ",") + std::string(R"({"levelCount": )") + std::to_string(levels[i]) +
                     R"(, "unlockStars": )" + std::to_string(unlock[i]) +
                     R"(, "boxBackground": ["bgr_01_p1", "bgr_01_p2"], "boxCover": ["bgr_01_cover"],)"
                     R"( "musicPack": "vyn_original", "packName": "BOX1_LABEL")" +
                     (i < extra.size() && !extra[i].empty() ? ", " + extra[i] : "") + "}";
        }
        overlay.Write("vynoriginal_packs.json", R"({"packs": [)" + packs + "]}");
        // Comes after the write, so that the next use reads the new list.
        PackConfig::ResetForTesting();
    }
    static Menus::TouchBaseElement* Box(int pack) {
        return Menu()->PackElements.at(static_cast<std::size_t>(pack)).get();
    }
    static RGBAColor PictureColour(int pack) { return Box(pack)->GetChildWithName("boxPic")->color; }
    // Puts the strip at x at once. A move in progress is cancelled, since it would carry the strip
    // on, and the tick lets the menu recompute what depends on the position.
    static void ScrollTo(float x) {
        Framework::Visual::ScrollableContainer& strip = *Menu()->PackContainer;
        strip.movingToScrollPoint = false;
        strip.SetScroll({x, strip.GetScroll().y});
        Tick();
    }
    // Scroll points are stored with the opposite sign of the scroll offset: a point at x = -500
    // belongs to offset 500, the form that ScrollTo takes.
    static float PointX(int index) {
        return -Menu()->PackContainer->scrollPoints.at(static_cast<std::size_t>(index)).x;
    }

    std::vector<FlightMode> modes;
    std::vector<float> pages;
};

// Takes channels from 0 to 255 and compares them with the stored range 0 to 1, so 172 is expected
// as about 0.6745. Alpha is left out.
void ExpectColour(const RGBAColor& colour, float r, float g, float b, const char* what) {
    EXPECT_NEAR(colour.r, r / 255, 1e-4) << what;
    EXPECT_NEAR(colour.g, g / 255, 1e-4) << what;
    EXPECT_NEAR(colour.b, b / 255, 1e-4) << what;
}

TEST_F(FizzworkPackSelectionTest, BoxesTakeTheirColourFromTheirDistanceToTheCentre) {
    Packs({2, 2, 2}, {0, 0, 0});
    BootToMenu();
    Menu()->ShowView(Menus::PackSelectViewId);
    ASSERT_GE(Menu()->PackContainer->scrollPoints.size(), 3u);

    ScrollTo(PointX(0));
    ExpectColour(PictureColour(0), 172, 85, 13, "the centred box");
    ExpectColour(PictureColour(1), 54, 100, 169, "one box away");
    // The centred box shows its selected layer in place of the normal one.
    EXPECT_FLOAT_EQ(Box(0)->GetChildWithName("boxSelected")->color.a, 1);
    EXPECT_FLOAT_EQ(Box(0)->GetChildWithName("box")->color.a, 0);
    ASSERT_NE(Menu()->FizzworkPackOverlay.get(), nullptr);
    EXPECT_FLOAT_EQ(Menu()->FizzworkPackOverlay->color.a, 1) << "the overlay fully shown on a box";

    // Midway both boxes are half a box from the centre and get the mean of the two colours: red is
    // (172 + 54) / 2 = 113.
    ScrollTo((PointX(0) + PointX(1)) / 2);
    ExpectColour(PictureColour(0), (172 + 54) / 2.0f, (85 + 100) / 2.0f, (13 + 169) / 2.0f, "halfway");
    ExpectColour(PictureColour(1), (172 + 54) / 2.0f, (85 + 100) / 2.0f, (13 + 169) / 2.0f, "halfway");
    EXPECT_FLOAT_EQ(Menu()->FizzworkPackOverlay->color.a, 0) << "transparent between boxes";

    ScrollTo(PointX(1));
    ExpectColour(PictureColour(0), 54, 100, 169, "one box away");
    ExpectColour(PictureColour(1), 172, 85, 13, "the centred box");
}

TEST_F(FizzworkPackSelectionTest, PicturesComeFromThePackOrItsIndex) {
    std::vector<int> levels(10, 1);
    std::vector<int> unlock(10, 0);
    std::vector<std::string> extra(10);
    // 6 lies in 0..7 and is used although the pack's index is 2; 9 lies outside. Packs without the
    // field take their index modulo 8.
    extra[2] = R"("fzwPackPicture": 6)";
    extra[3] = R"("fzwPackPicture": 9)";
    Packs(levels, unlock, extra);
    EXPECT_EQ(Menus::FizzworkPackPicture(0), 0);
    EXPECT_EQ(Menus::FizzworkPackPicture(2), 6);
    EXPECT_EQ(Menus::FizzworkPackPicture(3), 3) << "a picture outside 0..7 falls back to the index";
    EXPECT_EQ(Menus::FizzworkPackPicture(9), 1) << "9 modulo 8";
}

TEST_F(FizzworkPackSelectionTest, TheCageIsTheLastPackOrThePacksBehindABambooGate) {
    Packs({1, 1, 1}, {0, 0, 0});
    EXPECT_FALSE(Menus::IsFizzworkCagedPack(0));
    EXPECT_FALSE(Menus::IsFizzworkCagedPack(1));
    EXPECT_TRUE(Menus::IsFizzworkCagedPack(2)) << "without bamboo gates the last pack is caged";
    EXPECT_EQ(Menus::FizzworkButterflyPack(), 2);

    // A single gate changes the rule for the whole list: pack 1 is caged, the last pack no longer
    // is, and the butterfly's pack moves from 2 to 1.
    Packs({1, 1, 1}, {0, 0, 0}, {"", R"("useBambooGate": true)", ""});
    EXPECT_FALSE(Menus::IsFizzworkCagedPack(0));
    EXPECT_TRUE(Menus::IsFizzworkCagedPack(1));
    EXPECT_FALSE(Menus::IsFizzworkCagedPack(2)) << "with gates only the gated packs";
    EXPECT_EQ(Menus::FizzworkButterflyPack(), 1);
}

TEST_F(FizzworkPackSelectionTest, TheButterflyFliesInFollowsTheStripLandsWhenTappedAndLeavesWhenItsPackOpens) {
    // The last pack asks for 6 stars and none are earned yet, so it starts locked and gets its
    // butterfly.
    Packs({2, 2, 1}, {0, 0, 6});
    BootToMenu();
    Menu()->ShowView(Menus::PackSelectViewId);
    ASSERT_NE(Menu()->Butterfly.get(), nullptr) << "the locked caged pack has its guard";
    EXPECT_TRUE(Menus::ButterflyIntroPending);
    EXPECT_TRUE(std::find(modes.begin(), modes.end(), FlightMode::Landed) == modes.end())
        << "it flies in from the left of the first page";
    EXPECT_LT(Menu()->Butterfly->x, PointX(0));

    // Cleared before each action, so that the record shows only what the action caused.
    modes.clear();
    Menu()->OnButtonPressed(MenuCommand::NextPack);
    // back() on an empty vector is undefined behaviour, so an empty record has to end the test
    // here.
    ASSERT_FALSE(modes.empty());
    EXPECT_EQ(modes.back(), FlightMode::Transition) << "it follows to the next page";
    EXPECT_FLOAT_EQ(pages.back(), PointX(1));
    // The strip comes to rest first, so that the tap starts a move of its own.
    SettleStrip();

    // A tap on the butterfly: it lands, and the strip goes to its pack at the butterfly's speed.
    modes.clear();
    ASSERT_TRUE(Menu()->Butterfly->Tapped);
    // Calls the handler directly, in place of a touch on the screen.
    Menu()->Butterfly->Tapped();
    EXPECT_FALSE(Menus::ButterflyIntroPending);
    ASSERT_FALSE(modes.empty());
    EXPECT_EQ(modes.back(), FlightMode::Landing);
    EXPECT_EQ(Menu()->PackContainer->targetScrollPoint, 2);
    EXPECT_FLOAT_EQ(Menu()->PackContainer->scrollPointSpeedFactor, Menus::ButterflyScrollSpeed);
    SettleStrip();

    // Enough stars: the pack opens and the guard flies away on arrival.
    for (int level = 0; level < 2; ++level) {
        // Two levels with 3 stars each make the 6 stars that the last pack asks for.
        Preferences::SetBoxIntForKey(PackConfig::GetSaveSlot(0), Preferences::GetPackLevelKey("STARS_", 0, level), 3);
    }
    {
        Framework::Visual::TreeWalk::Guard walk;
        // Building the strip again counts the stars: the pack becomes JUSTUNLOCKED, and no new
        // butterfly is made for it.
        Menu()->CreatePackSelect();
    }
    ASSERT_EQ(Preferences::GetUnlockedForPackLevel(PackConfig::GetSaveSlot(2), 2, 0), UNLOCKEDSTATE::JUSTUNLOCKED);
    EXPECT_EQ(Menu()->Butterfly.get(), nullptr) << "an open cage has no guard";
}

TEST_F(FizzworkPackSelectionTest, TheButterflyFliesAwayWhenTheStripArrivesAtItsJustOpenedPack) {
    Packs({2, 2, 1}, {0, 0, 6});
    BootToMenu();
    Menu()->ShowView(Menus::PackSelectViewId);
    ASSERT_NE(Menu()->Butterfly.get(), nullptr);
    // The pack opened while the guard is on the strip (the stars were earned in a level).
    Preferences::SetUnlockedForPackLevel(PackConfig::GetSaveSlot(2), UNLOCKEDSTATE::JUSTUNLOCKED, 2, 0);
    auto lock = std::make_unique<Framework::Visual::Image>();
    lock->name = "lockHideMe";
    // The box was built while locked, so the lock that disappears is added by hand. It gets its
    // animation before the box takes it over, because the pointer is empty after the move.
    Menus::AddLockDisappearance(*lock);
    Box(2)->AddChild(std::move(lock));
    modes.clear();
    Menu()->MovePackStripTo(2, Menus::ArrowScrollSpeed);
    // The strip has to arrive for the butterfly to leave; the last mode noted by then is
    // FlyingAway.
    SettleStrip();
    EXPECT_EQ(Menu()->SelectedPack, 2);
    ASSERT_FALSE(modes.empty());
    EXPECT_EQ(modes.back(), FlightMode::FlyingAway);
}

TEST_F(FizzworkPackSelectionTest, AStoredBoxOnTheCagedPackStartsTheButterflyLanded) {
    Packs({2, 2, 1}, {0, 0, 6});
    BootToMenu();
    // Stored after booting and before the strip is built again, because building it takes the
    // starting box from this preference.
    Preferences::SetIntForKey(2, Keys::PREFS_LAST_BOX, false);
    // Drops the modes of the butterfly made while booting, so that front() is the first mode of
    // the new one.
    modes.clear();
    {
        Framework::Visual::TreeWalk::Guard walk;
        Menu()->CreatePackSelect();
    }
    ASSERT_NE(Menu()->Butterfly.get(), nullptr);
    ASSERT_FALSE(modes.empty());
    EXPECT_EQ(modes.front(), FlightMode::Landed) << "it starts on its landing point";
    EXPECT_FLOAT_EQ(Menu()->Butterfly->x, Menu()->Butterfly->LandingPoint.x);
    Menu()->ShowView(Menus::PackSelectViewId);
    // Showing the view and ten ticks must not send it off on the flight it makes when the strip
    // starts elsewhere.
    Tick(10);
    EXPECT_EQ(Menu()->Butterfly->get_FlyingMode(), FlightMode::Landed) << "and stays there";
}

} // namespace
} // namespace Vinesnap::GameMain
