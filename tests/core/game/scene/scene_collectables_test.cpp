// Stars picked up and timed out, bubbles taking candies and popped by a press, lanterns swallowing and
// revealing them and turntables taking hooks and bubbles along and coming to the front.

#include "core/game/scene/replay_fixture.hpp"

#include "core/framework/core/preference_keys.hpp"
#include "core/framework/core/preferences.hpp"
#include "core/framework/physics/constrained_point.hpp"
#include "core/game/game_test_support.hpp"
#include "core/game/objects/bubble.hpp"
#include "core/game/objects/lantern.hpp"
#include "core/game/objects/rotated_circle.hpp"
#include "core/game/objects/star.hpp"
#include "core/game/tutorials/tutorial_prompt.hpp"
#include "core/game/tutorials/tutorial_prompt_loader.hpp"
#include "core/game/tutorials/tutorial_visual_factory.hpp"

#include <algorithm>

namespace Vinesnap::GameMain {
namespace {

using Framework::Core::Vector;
namespace Keys = Framework::Core::PreferenceKeys;

// Puts candies, stars, bubbles, lanterns and turntables at chosen distances, advances the scene by
// counted ticks or feeds it touches, and checks who holds whom afterwards. Positions are often
// overwritten after loading, because exact limits are easier to hit in world units than in level
// units. Touches go through Screen() to become screen coordinates, while Tap() takes world points.
// Sounds recorded in services and counters in the preferences show side effects that the object
// states do not.
class SceneCollectablesTest : public Testing::ReplayTest {
protected:
    // Moves the body without giving it speed: pos and prevPos have to agree, since their
    // difference is its motion.
    void PlaceCandy(std::size_t index, const Vector& at) {
        Framework::Physics::ConstrainedPoint& point = *Scene().Candies.at(index)->WholeBody()->Point;
        point.pos = at;
        point.prevPos = at;
    }

    Testing::RecordingObjectServices services;
};

// Stars.

TEST_F(SceneCollectablesTest, TwoStarsTouchedInOneStepAreCollectedInTwoSteps) {
    // Each candy starts on a star of its own, so both touch at once. One star is still all a step
    // collects, and the second waits for the next.
    Load(Level(R"(<candy x="200" y="150"/><candy x="440" y="150"/>)",
               R"(<star x="200" y="150"/><star x="440" y="150"/>)"));
    Tick();
    EXPECT_EQ(Scene().StarsCollected, 1);
    EXPECT_EQ(Scene().Stars.size(), 1u);
    Tick();
    EXPECT_EQ(Scene().StarsCollected, 2);
    EXPECT_TRUE(Scene().Stars.empty());
}

// In the step where the countdown ends, the star vanishes before the candy touching it can collect
// it. The candy is therefore kept away until exactly that step.
TEST_F(SceneCollectablesTest, ATimedStarRunningOutUnderTheCandyIsNotCollected) {
    Load(Level(R"(<candy x="100" y="50"/>)", R"(<star x="440" y="300" timeout="0.5"/>)"));
    // Valid only while the star is in Stars; after the last Tick() below it must not be read.
    Star* star = Scene().Stars.front().get();
    int ticks = 0;
    // Until the next step is the one that ends the countdown (which lands on exactly 0).
    while (!(star->timeLeft - GameScene::Step <= 0.0f) && ticks < 100) {
        // Put back before every tick, as gravity would otherwise carry the candy off and perhaps
        // past the star. With 0.5 s and steps of 0.016 s, 31 steps leave 0.004, and the loop stops
        // there.
        PlaceCandy(0, Vector(10.0f, 10.0f));
        Tick();
        ++ticks;
    }
    // The star has to be there still, or its absence after the next tick would prove nothing.
    ASSERT_EQ(Scene().Stars.size(), 1u);
    PlaceCandy(0, Vector(star->x, star->y));
    Tick();
    EXPECT_TRUE(Scene().Stars.empty()) << "the star vanished";
    EXPECT_EQ(Scene().StarsCollected, 0);
    EXPECT_TRUE(services.SoundsStartingWith("star_").empty());
}

// The candy falls through three stars in a column, so they are collected one after another in a
// single run.
TEST_F(SceneCollectablesTest, EachStarPlaysItsSoundExcitesTheIdleMascotAndLightsTheHud) {
    Load(Level(R"(<candy x="320" y="100"/>)",
               R"(<star x="320" y="140"/><star x="320" y="200"/><star x="320" y="260"/><target x="60" y="420"/>)"));
    ITargetAnimationBackend& mascot = *Scene().Targets.front()->Backend;
    // The mascot is checked before each tick up to the first star, so the change seen after the
    // loop belongs to that star.
    for (int i = 0; i < 200 && Scene().StarsCollected < 1; ++i) {
        ASSERT_TRUE(mascot.IsPlaying(TargetAnimationState::IdleLoop)) << "far from the candy it idles";
        Tick();
    }
    EXPECT_FALSE(mascot.IsPlaying(TargetAnimationState::IdleLoop)) << "the star excited it";
    for (int i = 0; i < 200 && Scene().StarsCollected < 3; ++i) {
        Tick();
    }
    ASSERT_EQ(Scene().StarsCollected, 3);
    // The number in the sound follows the count of stars so far: first, second, third.
    EXPECT_EQ(services.SoundsStartingWith("star_"), (std::vector<std::string>{"star_1", "star_2", "star_3"}));
    // Index 2 is the third HUD star, which starts its timeline 0 when the count reaches three.
    EXPECT_EQ(Scene().HudStars[2]->currentTimeline, Scene().HudStars[2]->GetTimeline(0)) << "the HUD counts it";
}

// Bubbles and lanterns take a candy within their reach, measured along x from the candy.
struct ReachCase {
    // Also becomes the name of the test instance, so it must be unique and hold only letters,
    // digits and underscores.
    const char* name;
    // "bubble" or "lantern".
    const char* element;
    // Adds useMobilePhysics to the level, which widens the reach of both catchers.
    bool mobile;
    // From the candy to the catcher, along x.
    float offset;
    bool captured;
};

class CaptureReachTest : public SceneCollectablesTest, public ::testing::WithParamInterface<ReachCase> {};

// The catcher loads far from the candy and is moved only afterwards, relative to where the candy
// really is. Both share one y, so the offset along x alone decides the capture in the single tick
// that follows.
TEST_P(CaptureReachTest, TakesTheCandyOnlyWithinReach) {
    const ReachCase& c = GetParam();
    const std::string element(c.element);
    Load(Level(std::string(R"(<candy x="320" y="150"/>)") +
                   (c.mobile ? R"(<gameDesign ropePhysicsSpeed="1" useMobilePhysics="true"/>)" : ""),
               "<" + element + R"( x="100" y="400"/>)"));
    const bool lantern = element == "lantern";
    // Bubbles and lanterns sit in different lists; their common base lets the same lines place
    // either one.
    Framework::Helpers::GameObject& catcher =
        lantern ? static_cast<Framework::Helpers::GameObject&>(*Scene().Lanterns.lanterns.front())
                : static_cast<Framework::Helpers::GameObject&>(*Scene().Bubbles.front());
    catcher.x = CandyAt().x + c.offset;
    catcher.y = CandyAt().y;
    Tick();
    // The two captures are recorded differently: a lantern sets a flag on the candy's attachments,
    // a bubble is pointed to by the candy's body.
    const bool taken =
        lantern ? Scene().Candies.front()->Lifecycle.Attachments.InLantern : MainBody().Bubble == &catcher;
    EXPECT_EQ(taken, c.captured);
}

// Each limit is tried just inside and on or just beyond it. A bubble's square is half-open: at
// offset 85 the candy is on its left edge and is taken, at -85 it is on the right edge and is not.
// A lantern leaves its limit out, so 81.9 is taken and 82.0 is not. Mobile physics moves the
// limits to 90 and 96.
const ReachCase ReachCases[] = {
    {"BubbleClassicLeftEdgeInside", "bubble", false, 85.0f, true},
    {"BubbleClassicBeyondTheLeftEdge", "bubble", false, 85.01f, false},
    {"BubbleClassicRightEdgeOutside", "bubble", false, -85.0f, false},
    {"BubbleClassicJustInsideTheRightEdge", "bubble", false, -84.9f, true},
    {"BubbleMobileLeftEdgeInside", "bubble", true, 90.0f, true},
    {"BubbleMobileBeyondTheLeftEdge", "bubble", true, 90.01f, false},
    {"BubbleMobileRightEdgeOutside", "bubble", true, -90.0f, false},
    {"LanternClassicInside", "lantern", false, 81.9f, true},
    {"LanternClassicOnTheEdge", "lantern", false, 82.0f, false},
    {"LanternMobileInside", "lantern", true, 95.9f, true},
    {"LanternMobileOnTheEdge", "lantern", true, 96.0f, false},
};

INSTANTIATE_TEST_SUITE_P(Scene, CaptureReachTest, ::testing::ValuesIn(ReachCases),
                         [](const ::testing::TestParamInfo<ReachCase>& info) { return info.param.name; });

// The first bubble lifts the candy into the second, 60 level units higher. The body then points to
// the new bubble, and the old one pops without returning to the level.
TEST_F(SceneCollectablesTest, ACandyRisingIntoASecondBubbleIsHeldByTheNewOne) {
    Load(Level(R"(<candy x="320" y="300"/>)", R"(<bubble x="320" y="300"/><bubble x="320" y="240"/>)"));
    Bubble* first = Scene().Bubbles[0].get();
    Bubble* second = Scene().Bubbles[1].get();
    Tick();
    ASSERT_EQ(MainBody().Bubble, first);
    EXPECT_TRUE(first->isCaptured);
    EXPECT_EQ(first->GetChild(Bubble::OverlayChildId), nullptr) << "the highlight goes with the capture";
    EXPECT_TRUE(MainBody().bubbleVisual->visible);
    // Runs until the holder changes, whatever it changes to; the check after the loop tells which
    // bubble has the candy.
    for (int i = 0; i < 300 && MainBody().Bubble == first; ++i) {
        Tick();
    }
    EXPECT_EQ(MainBody().Bubble, second);
    EXPECT_TRUE(first->isCaptured) << "the first bubble is not set free in the level again";
    EXPECT_EQ(std::count(services.sounds.begin(), services.sounds.end(), "bubble_break"), 1)
        << "the pop shows at the new bubble";
}

// Lanterns.

TEST_F(SceneCollectablesTest, ALanternSwallowsTheCandyAndATapRevealsItATenthOfASecondLater) {
    // The first lantern sits right on the hanging candy. The second is far away and serves to show
    // that the candy can be let out through a lantern that did not swallow it.
    Load(Level(R"(<candy x="320" y="100"/>)", R"(<grab x="320" y="20" radius="-1" length="80"/>)"
                                              R"(<lantern x="320" y="100"/><lantern x="500" y="300"/>)"));
    Tick();
    CandyContext& candy = *Scene().Candies.front();
    ASSERT_TRUE(candy.Lifecycle.Attachments.InLantern);
    EXPECT_NE(Rope().cutLink, -1) << "the rope lets go of a swallowed candy";
    // Four steps of 0.016 s make 0.064 s, just past the 0.05 s; three would make 0.048 s and fall
    // short.
    Tick(4);
    Lantern& other = *Scene().Lanterns.lanterns[1];
    EXPECT_EQ(other.state, Lantern::StateLit) << "0.05 s later every lantern holds it";
    Tap(Vector(other.x, other.y));
    // Six steps are 0.096 s, still short of a tenth of a second. The seventh, run on its own
    // below, brings it to 0.112 s and frees the candy.
    Tick(6);
    EXPECT_TRUE(candy.Lifecycle.Attachments.InLantern);
    Tick();
    EXPECT_FALSE(candy.Lifecycle.Attachments.InLantern);
}

// A pop by a press differs from the pop on changing bubbles: here the level bubble becomes free
// and can capture once more.
TEST_F(SceneCollectablesTest, APressInTheBubbledCandysSquarePopsItAndTheLevelBubbleTakesCandiesAgain) {
    Load(Level(R"(<candy x="320" y="200"/>)", R"(<bubble x="320" y="200"/>)"));
    Bubble& bubble = *Scene().Bubbles.front();
    Tick();
    ASSERT_EQ(MainBody().Bubble, &bubble);
    ASSERT_TRUE(bubble.isCaptured);
    // The counter lives in the preferences and need not start at zero, so the test compares with
    // the value before.
    const int popped = Framework::Core::Preferences::GetIntForKey(Keys::PREFS_BUBBLES_POPPED);
    const Vector at = CandyAt();
    // The square reaches 60 each way, its right and bottom edges outside.
    Tap(Vector(at.x + 60.0f, at.y));
    Tap(Vector(at.x, at.y + 60.0f));
    ASSERT_EQ(MainBody().Bubble, &bubble) << "a press on the far edges pops nothing";
    // The left and top edges belong to the square, so its upper left corner is the outermost point
    // that still pops.
    const Vector corner = Screen(Vector(at.x - 60.0f, at.y - 60.0f));
    // Press and release are sent separately, because the touch slot has to be looked at while the
    // finger is down.
    Scene().TouchDownXYIndex(corner.x, corner.y, 0);
    EXPECT_EQ(MainBody().Bubble, nullptr);
    EXPECT_FALSE(Scene().TouchSlots[0]->IsActive) << "the press that pops starts no swipe";
    Scene().TouchUpXYIndex(corner.x, corner.y, 0);
    EXPECT_EQ(Framework::Core::Preferences::GetIntForKey(Keys::PREFS_BUBBLES_POPPED), popped + 1);
    EXPECT_EQ(std::count(services.sounds.begin(), services.sounds.end(), "bubble_break"), 1);

    // Where it floated the bubble is free again: the candy falling back through it is taken again.
    EXPECT_FALSE(bubble.isCaptured);
    // Gravity brings the candy back within reach; the limit of 60 ticks keeps a failure from
    // looping forever.
    for (int tick = 0; tick < 60 && MainBody().Bubble == nullptr; ++tick) {
        Tick();
    }
    EXPECT_EQ(MainBody().Bubble, &bubble);
}

// Turntables.

class SceneTurntableTest : public SceneCollectablesTest {
protected:
    // One step runs after loading, so the tests start from discs the scene has already updated.
    void LoadDisc(const std::string& disc, const std::string& objects = "") {
        Load(Level(R"(<candy x="100" y="50"/>)", disc + objects));
        Tick();
    }
    RotatedCircle& Disc() const { return *Scene().RotatedCircles.front(); }
    // Compares addresses, not positions. What a disc holds follows from where objects stand, so
    // after moving one a Tick() must pass before asking.
    bool Carries(const Framework::Helpers::GameObject* object) const {
        const auto& held = *Disc().containedObjects;
        return std::find(held.begin(), held.end(), object) != held.end();
    }
};

// The objects load at (0, 0) and are placed later, because the limits depend on the radius the
// disc gets on loading. A hook at the radius plus 15 rides and one at plus 15.5 does not; for
// bubbles the limits are 30 and 30.5.
TEST_F(SceneTurntableTest, HooksRideWithin15AndBubblesWithin30BeyondTheRim) {
    LoadDisc(R"(<rotatedCircle x="320" y="240" size="60"/>)",
             R"(<grab x="0" y="0" radius="20"/><grab x="0" y="0" radius="20"/><bubble x="0" y="0"/>)"
             R"(<bubble x="0" y="0"/>)");
    const Vector centre(Disc().x, Disc().y);
    const float r = Disc().radius;
    ASSERT_GT(r, 0.0f);
    auto place = [](Framework::Helpers::GameObject& object, const Vector& at) {
        object.x = at.x;
        object.y = at.y;
    };
    place(*Scene().Grabs[0], Vector(centre.x + r + 15.0f, centre.y));
    place(*Scene().Grabs[1], Vector(centre.x + r + 15.5f, centre.y));
    place(*Scene().Bubbles[0], Vector(centre.x, centre.y + r + 30.0f));
    place(*Scene().Bubbles[1], Vector(centre.x, centre.y + r + 30.5f));
    Tick();
    EXPECT_TRUE(Carries(Scene().Grabs[0].get()));
    EXPECT_FALSE(Carries(Scene().Grabs[1].get()));
    EXPECT_TRUE(Carries(Scene().Bubbles[0].get()));
    EXPECT_FALSE(Carries(Scene().Bubbles[1].get()));
}

// With oneHandle the left handle, handlePointA, is hidden. Both presses are 89 from their handle,
// so visibility and not distance decides.
TEST_F(SceneTurntableTest, AHandleTakesAPressWithin90UnlessItIsHidden) {
    LoadDisc(R"(<rotatedCircle x="320" y="240" size="60" oneHandle="true"/>)");
    const Vector right = Disc().handlePointB;
    const Vector left = Disc().handlePointA;
    Tap(Vector(left.x, left.y + 89.0f), 1);
    EXPECT_EQ(Disc().touchIndex, -1) << "the hidden left handle takes nothing";
    const Vector press = Screen(Vector(right.x, right.y + 89.0f));
    // The finger stays down until the checks are done, since the release resets touchIndex to -1.
    Scene().TouchDownXYIndex(press.x, press.y, 2);
    EXPECT_EQ(Disc().touchIndex, 2);
    EXPECT_TRUE(Disc().IsRightControllerActive());
    Scene().TouchUpXYIndex(press.x, press.y, 2);
    EXPECT_EQ(Disc().touchIndex, -1);
    EXPECT_FALSE(Disc().IsRightControllerActive());
}

// The finger index moves from 0 to 1 while the first finger is still down, and the change of
// finger must not count as a new spin.
TEST_F(SceneTurntableTest, ASecondFingerTakesTheDiscOverWithoutAnotherSpinEvent) {
    LoadDisc(R"(<rotatedCircle x="320" y="240" size="60"/>)");
    const Vector right = Screen(Disc().handlePointB);
    Scene().TouchDownXYIndex(right.x, right.y, 0);
    ASSERT_EQ(Disc().touchIndex, 0);

    // A fresh prompt for the spin event tells whether the second press fires it again.
    pugi::xml_document prompts;
    ASSERT_TRUE(prompts.load_string(R"(<tutorialText locale="en" text="SPIN" showOn="discSpin"/>)"));
    // Replaced after the first press, so the new prompt has not seen that press. Still Armed at
    // the end, it shows that the second press fired nothing.
    Scene().Tutorials = std::make_unique<TutorialDirector>(&Scene().TutorialWorld());
    TutorialVisualFactory factory(Scene().SignTints.get());
    // The nodes refer into prompts, so that document has to outlive them.
    const std::vector<pugi::xml_node> elements{prompts.first_child()};
    TutorialPromptLoader(Scene().Tutorials.get(), &factory, "spin.xml", "en", false, 3.0f, 0.0f, 0.0f, 0, 0)
        .LoadAll(elements, true);
    const TutorialPrompt& prompt = *Scene().Tutorials->PromptsFor(TutorialEvent::DiscSpin).front();

    Scene().TouchDownXYIndex(right.x, right.y, 1);
    EXPECT_EQ(Disc().touchIndex, 1) << "the second finger holds it now";
    EXPECT_EQ(prompt.State(), TutorialPromptState::Armed);
}

// The bubble starts 50 level units, 150 in the world, straight above the centre. A quarter turn
// takes an offset (dx, dy) to (-dy, dx), so (0, -150) becomes (150, 0), to the right of the
// centre.
TEST_F(SceneTurntableTest, TurningTheDiscTurnsAFreeBubbleButNotOneHoldingACandy) {
    LoadDisc(R"(<rotatedCircle x="320" y="240" size="60"/>)", R"(<bubble x="320" y="190"/>)");
    Bubble& bubble = *Scene().Bubbles.front();
    const Vector start(bubble.x, bubble.y);
    const Vector centre(Disc().x, Disc().y);
    const Vector handle = Disc().handlePointB;
    const Vector from = Screen(handle);
    // A quarter turn about the centre.
    const Vector to = Screen(Vector(centre.x + (centre.y - handle.y), centre.y + (handle.x - centre.x)));
    Scene().TouchDownXYIndex(from.x, from.y, 0);
    Scene().TouchMoveXYIndex(to.x, to.y, 0);
    EXPECT_NEAR(bubble.x, centre.x + (centre.y - start.y), 1.0f);
    EXPECT_NEAR(bubble.y, centre.y + (start.x - centre.x), 1.0f);
    EXPECT_NE(std::find(services.sounds.begin(), services.sounds.end(), "scratch_out"), services.sounds.end());
    Scene().TouchUpXYIndex(to.x, to.y, 0);

    // The hold is set by hand on the body; bubble.isCaptured is left alone, so the body's pointer
    // is what stops the turning.
    MainBody().Bubble = &bubble;
    const Vector held(bubble.x, bubble.y);
    // The drag runs back the other way and would return a free bubble to its start.
    Scene().TouchDownXYIndex(to.x, to.y, 0);
    Scene().TouchMoveXYIndex(from.x, from.y, 0);
    EXPECT_EQ(bubble.x, held.x) << "a bubble a candy holds stays where it is";
    EXPECT_EQ(bubble.y, held.y);
    // Undoes the hold made by hand above.
    MainBody().Bubble = nullptr;
}

TEST_F(SceneTurntableTest, PressingADiscUnderAnOverlappingOneBringsItToTheFrontWithAFade) {
    // Two discs that overlap; the first is drawn under the second.
    LoadDisc(R"(<rotatedCircle x="280" y="240" size="60"/><rotatedCircle x="330" y="240" size="60"/>)");
    ASSERT_EQ(Scene().RotatedCircles.size(), 2u);
    RotatedCircle* under = Scene().RotatedCircles[0].get();
    RotatedCircle* over = Scene().RotatedCircles[1].get();
    // The left handle of the left disc, on the side away from the other disc.
    Tap(under->handlePointA);
    ASSERT_EQ(Scene().RotatedCircles.size(), 3u) << "a copy holds its old place while it fades in";
    EXPECT_NE(Scene().RotatedCircles[0].get(), under);
    EXPECT_EQ(Scene().RotatedCircles[1].get(), over);
    EXPECT_EQ(Scene().RotatedCircles[2].get(), under);
    EXPECT_EQ(under->color.a, 0.0f) << "it fades in from transparent";
    // Twenty ticks are 0.32 s, past the end of the fade.
    Tick(20);
    ASSERT_EQ(Scene().RotatedCircles.size(), 2u) << "the copy goes once the 0.2 s fade is over";
    EXPECT_EQ(Scene().RotatedCircles[0].get(), over);
    EXPECT_EQ(Scene().RotatedCircles[1].get(), under);
    EXPECT_EQ(under->color.a, 1.0f);

    // Now last in the order, it stays where it is when pressed again.
    Tap(under->handlePointA);
    EXPECT_EQ(Scene().RotatedCircles.size(), 2u);
    EXPECT_EQ(Scene().RotatedCircles[1].get(), under);
}

// Overlap alone does not bring a disc forward. Here the smaller disc lies wholly inside the
// larger, so the larger keeps index 0 and no copy is made.
TEST_F(SceneTurntableTest, ADiscThatWhollyHoldsTheOneOverItKeepsItsPlace) {
    LoadDisc(R"(<rotatedCircle x="320" y="240" size="140"/><rotatedCircle x="320" y="240" size="20"/>)");
    RotatedCircle* outer = Scene().RotatedCircles[0].get();
    ASSERT_GE(outer->radius, Scene().RotatedCircles[1]->radius);
    Tap(outer->handlePointB);
    EXPECT_EQ(outer->touchIndex, -1) << "the tap let it go again";
    ASSERT_EQ(Scene().RotatedCircles.size(), 2u);
    EXPECT_EQ(Scene().RotatedCircles[0].get(), outer);
}

} // namespace
} // namespace Vinesnap::GameMain
