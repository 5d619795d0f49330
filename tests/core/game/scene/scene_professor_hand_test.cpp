// The professor hand that brings the candy in at the start of a pack's first level in the Fizzwork
// menu style: when it comes, where it starts, and the candy it carries.

#include "core/game/scene/replay_fixture.hpp"

#include "core/framework/visual/camera_2d.hpp"
#include "core/game/flow/game_root_controller.hpp"
#include "core/game/game_test_support.hpp"
#include "core/game/menus/menu_theme.hpp"
#include "core/game/objects/candy_body.hpp"
#include "core/game/scene/custom_level_session.hpp"

#include <algorithm>
#include <string>

namespace Vinesnap::GameMain {
namespace {

// The menu style and the custom level session are static state shared by all tests. They are set
// after the base fixture is up and put back after it is down, so no scene of this fixture outlives
// the style it was loaded under, and other tests find the classic style again.
class SceneProfessorHandTest : public Testing::ReplayTest {
protected:
    void SetUp() override {
        ReplayTest::SetUp();
        MenuTheme::set_Active(MenuStyle::Fizzwork);
        CustomLevelSession::ResetForTesting();
    }
    void TearDown() override {
        ReplayTest::TearDown();
        MenuTheme::set_Active(MenuStyle::Classic);
        CustomLevelSession::ResetForTesting();
    }

    Testing::RecordingObjectServices services;
};

// One row of the gate table: the conditions to set up, and in hand whether the professor hand is
// expected. The name becomes the suffix of the test's name, so it must be unique and made of
// letters, digits or underscores.
struct GateCase {
    const char* name;
    MenuStyle style;
    const char* candies;
    int level;
    bool mapPicker;
    bool customLevel;
    bool hand;
};

class ProfessorHandGateTest : public SceneProfessorHandTest, public ::testing::WithParamInterface<GateCase> {};

TEST_P(ProfessorHandGateTest, ComesOnlyWhenEveryConditionHolds) {
    const GateCase& c = GetParam();
    // Style, level number, map picker and custom session all have to be in place before Load,
    // since the hand is checked right after it, without a tick in between.
    MenuTheme::set_Active(c.style);
    replay->Root().CurrentLevel = c.level;
    replay->Root().MapPickerMode = c.mapPicker;
    if (c.customLevel) {
        CustomLevelSession::Activate("/levels/mine.xml");
    }
    Load(Level(c.candies, R"(<grab x="320" y="50" radius="-1" length="100"/><target x="320" y="400"/>)"));
    EXPECT_EQ(Scene().ProfessorHandActive, c.hand);
    EXPECT_EQ(Scene().ProfessorHandHoldsCandy, c.hand);
    EXPECT_EQ(Scene().ProfessorHand != nullptr, c.hand);
}

const char* const OneCandy = R"(<candy x="320" y="150"/>)";

// The first row meets every condition and each later row changes just one of them, so a failing
// row points at the condition that is no longer checked.
const GateCase GateCases[] = {
    {"FizzworkFirstLevelOneCandy", MenuStyle::Fizzwork, OneCandy, 0, false, false, true},
    {"ClassicStyle", MenuStyle::Classic, OneCandy, 0, false, false, false},
    {"SecondLevel", MenuStyle::Fizzwork, OneCandy, 1, false, false, false},
    {"TwoCandies", MenuStyle::Fizzwork, R"(<candy x="320" y="150"/><candy x="200" y="150"/>)", 0, false, false, false},
    {"SplitCandy", MenuStyle::Fizzwork,
     R"(<candy x="320" y="150"/><gameDesign ropePhysicsSpeed="1" twoParts="true"/><candyL x="300" y="150"/><candyR x="340" y="150"/>)",
     0, false, false, false},
    {"MapPicker", MenuStyle::Fizzwork, OneCandy, 0, true, false, false},
    {"CustomLevel", MenuStyle::Fizzwork, OneCandy, 0, false, true, false},
};

INSTANTIATE_TEST_SUITE_P(Scene, ProfessorHandGateTest, ::testing::ValuesIn(GateCases),
                         [](const ::testing::TestParamInfo<GateCase>& info) { return info.param.name; });

TEST_F(SceneProfessorHandTest, StartsAboveTheViewCarriesTheCandyDownAndWithdrawsWithoutIt) {
    Load(OneRopeLevel());
    ASSERT_TRUE(Scene().ProfessorHandActive);
    const Framework::Visual::BaseElement& hand = *Scene().ProfessorHand;
    // The start is the higher of the map's top and the view's top, less the hand's height. With a
    // camera offset of -200 and a height of 300 that is -500; with an offset of 50 it is -300.
    EXPECT_EQ(hand.y, std::min(0.0f, Scene().Camera->offset.y) - static_cast<float>(hand.height))
        << "just out of sight above the view";

    // While carried, the real candy is not drawn: its picture does not follow its point.
    Framework::Visual::BaseElement& candy = *MainBody().Visual;
    // A position that no candy takes in play: if it survives the draw, the draw did not write it.
    candy.x = -12345.0f;
    Scene().Draw();
    EXPECT_EQ(candy.x, -12345.0f);

    int ticks = 0;
    while (Scene().ProfessorHandHoldsCandy && ticks < 200) {
        Tick();
        ++ticks;
    }
    ASSERT_FALSE(Scene().ProfessorHandHoldsCandy);
    // 1.2 s is 75 ticks of 0.016 s, and the tolerance accepts 72 to 78. The loop's bound of 200
    // ticks is far enough away that a hand that never lets go fails the assertion above instead.
    EXPECT_NEAR(ticks * GameScene::Step, 1.2f, 0.05f) << "half a second's wait and 0.7 s down";
    EXPECT_TRUE(Scene().ProfessorHandActive) << "on its way up";
    Scene().Draw();
    EXPECT_EQ(candy.x, CandyAt().x) << "the candy shows where the copy was";

    // The count carries on from the first loop, so 400 ticks bound the whole visit and not just
    // the way up.
    while (Scene().ProfessorHandActive && ticks < 400) {
        Tick();
        ++ticks;
    }
    EXPECT_FALSE(Scene().ProfessorHandActive);
    // The scene has given up the hand by now, so the reference taken at the start must not be used
    // from here on.
    EXPECT_EQ(Scene().ProfessorHand, nullptr);
}

} // namespace
} // namespace Vinesnap::GameMain
