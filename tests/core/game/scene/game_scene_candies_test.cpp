/*
 * Loads small levels written as XML and checks the candies they leave in the scene: their number,
 * places, halves, skins and boxes. Entry 0 of scene->Candies is the main candy, and further candy
 * elements append to the list. Elements take effect in the order they are written, so a candy
 * before the gameDesign element can be treated differently from one after it. Positions in the XML
 * are multiplied by 3 on loading.
 */
#include "core/game/scene/scene_fixture.hpp"

#include "core/framework/core/preference_keys.hpp"
#include "core/framework/core/preferences.hpp"
#include "core/framework/helpers/game_object.hpp"
#include "core/framework/visual/image.hpp"
#include "core/game/objects/split_candy_state.hpp"

namespace Vinesnap::GameMain {
namespace {

using Framework::Core::Preferences;
using Testing::SceneTest;
namespace Keys = Framework::Core::PreferenceKeys;

using SceneCandiesTest = SceneTest;

TEST_F(SceneCandiesTest, LevelWithoutACandyKeepsTheMainCandyAtTheOriginWithoutANumber) {
    Show(Level(R"(<gameDesign/>)"));
    // The main candy does not depend on a candy element, so code that reads entry 0 finds one even
    // in an empty level.
    ASSERT_EQ(scene->Candies.size(), 1u);
    EXPECT_EQ(CandyPosition(0).x, 0.0f);
    EXPECT_EQ(CandyPosition(0).y, 0.0f);
    EXPECT_FALSE(Candy(0).CandyNumber.has_value());
    EXPECT_EQ(Candy(0).Capabilities, CandyCapabilities::Candy());
}

TEST_F(SceneCandiesTest, FirstCandyMovesTheMainCandyAndTheNextOnesFollowIt) {
    Show(Level(R"(<candy x="10" y="20" candyNumber="one"/><candy x="30" y="40" candyNumber="two"/>)"));
    ASSERT_EQ(scene->Candies.size(), 2u);
    EXPECT_EQ(Candy(0).CandyNumber, "one");
    EXPECT_EQ(CandyPosition(0).x, 30.0f);
    // The previous position has to move along with the current one, so that placing the candy
    // leaves no gap between them that could pass for movement.
    EXPECT_EQ(Candy(0).WholeBody()->Point->prevPos.x, 30.0f);
    EXPECT_EQ(Candy(0).WholeBody()->Visual->x, 30.0f);
    EXPECT_EQ(Candy(1).CandyNumber, "two");
    EXPECT_EQ(CandyPosition(1).y, 120.0f);
    EXPECT_EQ(Candy(1).WholeBody()->Point->Weight(), 1.0f);
}

TEST_F(SceneCandiesTest, DrivenCandiesAreOnlyStagedUntilTheSettingsAreRead) {
    // Two of the three candies ask to be driven, but no gameDesign element follows, so the driven
    // list stays empty while all three still count as candies.
    Show(Level(R"(<candy/><candy isDriven="1"/><candy isDriven=" true"/>)"));
    EXPECT_EQ(scene->Candies.size(), 3u);
    EXPECT_TRUE(scene->DrivenCandies.empty());
}

TEST_F(SceneCandiesTest, TwoPartLevelSplitsTheMainCandyIntoItsHalves) {
    // The first candy moves the main one to 3, twoParts then turns the main candy into halves at
    // 30 and 60, and the last candy becomes entry 1.
    Show(Level(R"(<candy x="1" y="1"/><gameDesign twoParts="true"/><candyL x="10" y="10"/><candyR x="20" y="10"/>
                  <candy x="50" y="50"/>)"));
    ASSERT_EQ(scene->Candies.size(), 2u) << "after twoParts every candy is another candy";
    EXPECT_EQ(CandyPosition(0).x, 3.0f) << "a candy before the settings is still the main candy";
    ASSERT_EQ(Candy(0).Lifecycle.Presence(), CandyPresence::Split);
    const SplitCandyState* split = Candy(0).Lifecycle.Split();
    EXPECT_EQ(split->first.Body()->Point->pos.x, 30.0f);
    EXPECT_EQ(split->second.Body()->Point->pos.x, 60.0f);
    EXPECT_EQ(split->first.Body()->Role, CandyBodyRole::FirstHalf);
    auto* half = static_cast<Framework::Helpers::GameObject*>(split->first.Body()->Visual);
    EXPECT_EQ(half->drawQuad, 8);
    EXPECT_EQ(half->boundingBox.width, 88.0f);
    // The half now belongs to the split state, so the pending slot must be empty.
    EXPECT_EQ(scene->PendingLeftHalf, nullptr);
}

TEST_F(SceneCandiesTest, HalvesWithoutTwoPartsStayPendingAndNoSplitIsMade) {
    // Without twoParts nothing takes the halves up. The second candyR, at 40 x 3 = 120, takes the
    // slot of the one at 60.
    Show(Level(R"(<candyL x="10" y="10"/><candyR x="20" y="10"/><candyR x="40" y="10"/>)"));
    EXPECT_EQ(Candy(0).Lifecycle.Presence(), CandyPresence::Present);
    ASSERT_NE(scene->PendingRightHalf, nullptr);
    EXPECT_EQ(scene->PendingRightHalf->Point->pos.x, 120.0f) << "a later half replaces the earlier one";
    scene->Hide();
    EXPECT_EQ(scene->PendingRightHalf, nullptr);
}

TEST_F(SceneCandiesTest, CandiesWearTheSelectedSkinAndTheFirstSkinOutsideTheList) {
    // A skin index maps to the picture numbered one higher, as 5 gives 06. Index 52 has no skin
    // and falls back to the first.
    for (const auto& [skin, resource] :
         {std::pair{0, "candies/obj_candy_01_new"}, std::pair{52, "candies/obj_candy_01_new"},
          std::pair{5, "candies/obj_candy_06"}}) {
        // Set before Show, because the skin is chosen while the level loads.
        Preferences::SetIntForKey(skin, Keys::PREFS_SELECTED_CANDY, false);
        Show(Level(R"(<candy/>)"));
        auto* visual = static_cast<Framework::Visual::Image*>(Candy(0).WholeBody()->Visual);
        EXPECT_EQ(visual->texture, textures.Get(resource)) << skin;
        EXPECT_EQ(visual->scaleX, 0.71f);
        auto* main = static_cast<Framework::Visual::Image*>(Candy(0).WholeBody()->Main);
        EXPECT_EQ(main->drawQuad, 1);
        EXPECT_EQ(static_cast<Framework::Visual::Image*>(Candy(0).WholeBody()->secondVisual)->drawQuad, 2);
        EXPECT_FALSE(Candy(0).WholeBody()->fxVisual->visible);
    }
}

TEST_F(SceneCandiesTest, CandyBoxFollowsThePhysicsModelOfTheLevel) {
    Show(Level(R"(<candy/>)"));
    auto* classic = static_cast<Framework::Helpers::GameObject*>(Candy(0).WholeBody()->Visual);
    EXPECT_EQ(classic->boundingBox.width, 112.0f);
    // The candy is read before the settings switch the model, so it first gets a box for the wrong
    // one; 105 shows that the box was replaced afterwards.
    Show(Level(R"(<candy/><gameDesign useMobilePhysics="true"/>)"));
    auto* mobile = static_cast<Framework::Helpers::GameObject*>(Candy(0).WholeBody()->Visual);
    EXPECT_EQ(mobile->boundingBox.width, 105.0f) << "the box is given again once the settings are read";
}

TEST_F(SceneCandiesTest, MissingCandyArtLeavesBareCandiesAndOneWarning) {
    Preferences::SetIntForKey(9, Keys::PREFS_SELECTED_CANDY, false);
    Show(Level(R"(<candy/><candy/>)"));
    EXPECT_EQ(scene->Candies.size(), 2u);
    // Both candies want the same picture, yet its absence is reported once.
    EXPECT_EQ(logs.Count("PictureMissing"), 1u);
}

} // namespace
} // namespace Vinesnap::GameMain
