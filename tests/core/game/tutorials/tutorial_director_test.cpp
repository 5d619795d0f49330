/*
 * Checks how tutorial prompts are started, delayed, cancelled and drawn. Prompts are added while
 * the level loads, and SetLoadComplete ends that phase. From then on they start in two ways:
 * through Fire, for events reported from outside, and through Update, which asks the world about
 * sampled states and rockets for as long as an armed prompt needs the answer. Body, subject and
 * area decide whether a prompt fits, and groups let one member win. The fake world counts the
 * questions, so the tests also pin down how rarely it is asked.
 */
#include "core/game/tutorials/tutorial_director.hpp"

#include "core/framework/core/argument_error.hpp"
#include "core/framework/core/invalid_operation_error.hpp"
#include "core/framework/visual/base_element.hpp"
#include "core/game/level_test.hpp"
#include "core/game/tutorials/fake_tutorial_world.hpp"
#include "core/game/tutorials/tutorial_prompt.hpp"
#include "core/game/tutorials/tutorial_prompt_loader.hpp"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <tuple>

namespace Vinesnap::GameMain {
namespace {

using Framework::Core::RGBAColor;
using Framework::Visual::BaseElement;
using Testing::FakeTutorialWorld;
using Testing::TutorialBodies;

// Timelines are checked in multiples of this: 32 updates are 0.512 s.
constexpr float Step = 0.016f;

// An element that counts its draws.
class CountingElement : public BaseElement {
public:
    void Draw() override { ++draws; }
    int draws = 0;
};

// The defaults describe a text prompt for the start event without area, group or delay, so a test
// names just the fields it is about. Designated initializers must follow the order of the fields.
struct PromptSpec {
    TutorialEvent event = TutorialEvent::Start;
    TutorialSubject subject = TutorialSubject::Any;
    std::optional<TutorialArea> area;
    std::optional<std::string> group;
    float delay = 0.0f;
    bool isText = true;
};

class TutorialDirectorTest : public Testing::LevelTest {
protected:
    // Builds a prompt that starts transparent and gains alpha linearly over one second, so after t
    // seconds of play its alpha is t. Later tests read the time played from that. The director
    // takes ownership, and the reference returned is what the tests watch.
    TutorialPrompt& Add(const PromptSpec& spec) {
        auto visual = std::make_unique<CountingElement>();
        visual->color = RGBAColor(1, 1, 1, 0);
        TutorialPromptLoader::BuildEnvelope(*visual, nullptr, 1.0f, 5.0f, 0.5f, RGBAColor(1, 1, 1, 1), 1);
        return director.Add(std::make_unique<TutorialPrompt>(
            std::move(visual), TutorialTrigger{spec.event, spec.area, spec.subject}, spec.group, spec.delay, 1.0f, 5.0f,
            0.5f, spec.isText, 0, 1.0f, std::nullopt, 1.0f, 1.0f));
    }

    // The cast holds for prompts made by this fixture's Add, which gives each one a
    // CountingElement.
    static int Draws(const TutorialPrompt& prompt) { return static_cast<CountingElement&>(prompt.Visual()).draws; }

    FakeTutorialWorld world;
    TutorialBodies bodies;
    // Declared after the world and the bodies, so it is destroyed before them and its pointer
    // stays valid all its life.
    TutorialDirector director{&world};
};

// Which body a case fires with and which bodies the world reports, by index into the fixture's
// three bodies: 0 a whole candy at (50, 50), 1 and 2 the left and right halves of another candy at
// (200, 50) and (300, 50).
struct EligibilityCase {
    const char* name;
    TutorialSubject subject;
    std::optional<TutorialArea> area;
    int fired;                   // -1: no body
    std::vector<int> worldOrder; // the world's active bodies
    bool starts;
};

// With a body, that body must fit the subject and the area. Without one, a prompt with no area
// starts at once, while a prompt with an area needs some active body that fits both. Primary means
// the candy that owns the first body in the world's list, so with the order 1, 2, 0 either half
// counts.
TEST_F(TutorialDirectorTest, AnEventStartsThePromptsItsBodySubjectAndAreaFit) {
    using S = TutorialSubject;
    const TutorialArea aroundLeft{190, 40, 20, 20};
    const TutorialArea aroundRight{290, 40, 20, 20};
    const TutorialArea aroundWhole{45, 45, 10, 10};
    const std::vector<int> all{0, 1, 2};
    // An area includes its left and top edges but not its right and bottom ones. The candy at (50,
    // 50) is inside {50, 50, 1, 1} and outside {40, 40, 10, 20}, which ends at x = 50.
    const EligibilityCase cases[] = {
        {"no body, no area", S::Any, std::nullopt, -1, all, true},
        {"no body: the subject is not consulted", S::Left, std::nullopt, -1, all, true},
        {"a whole candy is no left half", S::Left, std::nullopt, 0, all, false},
        {"the left half", S::Left, std::nullopt, 1, all, true},
        {"the right half", S::Right, std::nullopt, 2, all, true},
        {"no body: some body in the area", S::Any, aroundLeft, -1, all, true},
        {"no body: nobody in the area", S::Any, TutorialArea{500, 500, 10, 10}, -1, all, false},
        {"no body: the body in the area is of another subject", S::Left, aroundRight, -1, all, false},
        {"no body: a body of the subject in the area", S::Right, aroundRight, -1, all, true},
        {"a body outside the area", S::Any, aroundLeft, 0, all, false},
        {"a body in the area", S::Any, aroundWhole, 0, all, true},
        {"left edge inside", S::Any, TutorialArea{50, 50, 1, 1}, 0, all, true},
        {"right edge outside", S::Any, TutorialArea{40, 40, 10, 20}, 0, all, false},
        {"bottom edge outside", S::Any, TutorialArea{40, 40, 20, 10}, 0, all, false},
        {"primary: the first candy", S::Primary, std::nullopt, 0, all, true},
        {"primary: a later candy", S::Primary, std::nullopt, 1, all, false},
        {"primary: both halves of the first candy", S::Primary, std::nullopt, 2, {1, 2, 0}, true},
        {"primary: no bodies match nothing", S::Primary, std::nullopt, 0, {}, false},
        {"primary without a body: the first candy in the area", S::Primary, aroundWhole, -1, all, true},
        {"primary without a body: a later candy in the area", S::Primary, aroundLeft, -1, all, false},
    };
    for (const EligibilityCase& c : cases) {
        // Each case gets its own world and director, because a prompt that has started does not
        // arm again and a director takes no prompts after loading.
        FakeTutorialWorld caseWorld;
        TutorialBodies caseBodies;
        std::array<CandyBody*, 3> fixture{};
        fixture[0] = caseBodies.Whole(50, 50);
        // Both halves have the same owner, which is what makes them one candy for the primary
        // subject.
        std::tie(fixture[1], fixture[2]) = caseBodies.Halves(200, 300, 50);
        for (const int index : c.worldOrder) {
            caseWorld.bodies.push_back(fixture[static_cast<std::size_t>(index)]);
        }
        TutorialDirector caseDirector(&caseWorld);
        auto visual = std::make_unique<BaseElement>();
        TutorialPromptLoader::BuildEnvelope(*visual, nullptr, 1.0f, 5.0f, 0.5f, RGBAColor(1, 1, 1, 1), 1);
        TutorialPrompt& prompt = caseDirector.Add(std::make_unique<TutorialPrompt>(
            std::move(visual), TutorialTrigger{TutorialEvent::RopeCut, c.area, c.subject}, std::nullopt, 0.0f, 1.0f,
            5.0f, 0.5f, true, 0, 1.0f, std::nullopt, 1.0f, 1.0f));
        caseDirector.SetLoadComplete(true);

        // A null body stands for an event that concerns no particular candy.
        caseDirector.Fire(TutorialEvent::RopeCut, c.fired < 0 ? nullptr : fixture[static_cast<std::size_t>(c.fired)]);

        EXPECT_EQ(prompt.State() == TutorialPromptState::Playing, c.starts) << c.name;
        EXPECT_LE(caseWorld.activeBodiesCalls, 1) << c.name << ": the world is asked once per event at most";
    }
}

TEST_F(TutorialDirectorTest, OnlyTheFirstPromptOfAGroupPlaysAndItsWaitingSiblingsAreCancelled) {
    TutorialPrompt& first = Add({.group = "g"});
    TutorialPrompt& second = Add({.group = "g"});
    // Waits for another event, yet is cancelled as well: the group is settled across events as
    // soon as one member starts.
    TutorialPrompt& later = Add({.event = TutorialEvent::RopeCut, .group = "g"});
    TutorialPrompt& delaying = Add({.event = TutorialEvent::GameWon, .group = "h", .delay = 1.0f});
    TutorialPrompt& playing = Add({.event = TutorialEvent::GameLost, .group = "h"});
    TutorialPrompt& winner = Add({.event = TutorialEvent::PumpFire, .group = "h"});
    // An empty string is still a group name, unlike the missing group of the prompt below.
    TutorialPrompt& emptyGroup = Add({.group = ""});
    TutorialPrompt& ungrouped = Add({});
    director.SetLoadComplete(true);

    // Two prompts of group g fit this event. The one added first wins and cancels the other before
    // it can start.
    director.Fire(TutorialEvent::Start, nullptr);

    EXPECT_EQ(first.State(), TutorialPromptState::Playing);
    EXPECT_EQ(second.State(), TutorialPromptState::Cancelled);
    EXPECT_EQ(later.State(), TutorialPromptState::Cancelled);
    EXPECT_EQ(emptyGroup.State(), TutorialPromptState::Playing) << "an empty name is a group of its own";
    EXPECT_EQ(ungrouped.State(), TutorialPromptState::Playing);

    // Started directly on the prompts, past the director, so no sibling is cancelled yet. With its
    // delay of 1 s the first is now waiting, and the second plays at once.
    ASSERT_TRUE(delaying.BeginDelayOrPlay());
    ASSERT_TRUE(playing.BeginDelayOrPlay());
    director.Fire(TutorialEvent::PumpFire, nullptr);
    EXPECT_EQ(winner.State(), TutorialPromptState::Playing);
    EXPECT_EQ(delaying.State(), TutorialPromptState::Cancelled);
    EXPECT_EQ(playing.State(), TutorialPromptState::Playing) << "a sibling already playing goes on";
}

TEST_F(TutorialDirectorTest, StartIsIgnoredUntilLoadingIsCompleteAndAddingEndsThen) {
    TutorialPrompt& prompt = Add({});
    // Were the event kept for later, the prompt would start when loading completes. It is dropped,
    // so the level has to fire it again.
    director.Fire(TutorialEvent::Start, nullptr);
    EXPECT_EQ(prompt.State(), TutorialPromptState::Armed);
    director.SetLoadComplete(true);
    director.Fire(TutorialEvent::Start, nullptr);
    EXPECT_EQ(prompt.State(), TutorialPromptState::Playing);

    try {
        Add({});
        FAIL() << "added after loading";
    } catch (const Framework::Core::InvalidOperationError& error) {
        EXPECT_STREQ(error.what(), "Cannot add a tutorial prompt after loading completes.");
    }
    try {
        // Loading is already complete here, so getting the argument error shows that the null
        // check comes before the check for late adding.
        director.Add(nullptr);
        FAIL() << "added nothing";
    } catch (const Framework::Core::ArgumentError& error) {
        EXPECT_EQ(error.ParamName(), "prompt");
    }
    try {
        TutorialDirector noWorld(nullptr);
        FAIL() << "made without a world";
    } catch (const Framework::Core::ArgumentError& error) {
        EXPECT_EQ(error.ParamName(), "world");
    }
}

TEST_F(TutorialDirectorTest, ACandyEnteringTheAreaStartsTheCandyMovedPromptOnceAndTheWorldIsLeftAlone) {
    CandyBody* candy = bodies.Whole(0, 50);
    world.bodies = {candy};
    // The state holds everywhere, which leaves the area alone to decide when the prompt starts.
    world.holds = [](TutorialEvent event, const CandyBody&) { return event == TutorialEvent::CandyMoved; };
    TutorialPrompt& prompt = Add({.event = TutorialEvent::CandyMoved, .area = TutorialArea{100, 0, 50, 100}});
    Add({}); // a start prompt, never sampled
    director.SetLoadComplete(true);

    int startedIn = 0;
    for (int update = 1; update <= 20; ++update) {
        // The candy moves before the update, so update 10 is the first to see it at x = 100, on
        // the area's inclusive left edge.
        candy->Point->pos.x = static_cast<float>(update * 10); // the area begins at x = 100
        director.Update(Step);
        if (startedIn == 0 && prompt.State() != TutorialPromptState::Armed) {
            startedIn = update;
            // States are sampled before timelines advance, so a prompt started by an update
            // already plays that update's step.
            EXPECT_NEAR(prompt.Visual().color.a, Step, 1e-5f) << "advanced in the update that started it";
        }
        // The start prompt is still armed after update 10 but needs no sampling, so it does not
        // keep the questions going.
        EXPECT_EQ(world.activeBodiesCalls, std::min(update, 10)) << "once per update while armed, then never";
    }
    EXPECT_EQ(startedIn, 10);
    EXPECT_EQ(prompt.State(), TutorialPromptState::Playing);
    // One body and one sampled event make one question in each of the ten updates.
    EXPECT_EQ(world.holdsCalls, 10);
    EXPECT_EQ(world.rocketsCalls, 0);
}

TEST_F(TutorialDirectorTest, TimeFrozenStartsThePrimaryPromptAtTheFirstBodyItHoldsFor) {
    const auto [left, right] = bodies.Halves(200, 300, 50);
    CandyBody* other = bodies.Whole(50, 50);
    world.bodies = {left, right, other};
    bool frozen = false;
    std::vector<const CandyBody*> asked;
    // Captures by reference, so the flag can be flipped between updates and the questions are
    // recorded in order.
    world.holds = [&](TutorialEvent event, const CandyBody& body) {
        asked.push_back(&body);
        return event == TutorialEvent::TimeFrozen && frozen;
    };
    TutorialPrompt& prompt = Add({.event = TutorialEvent::TimeFrozen, .subject = TutorialSubject::Primary});
    TutorialPrompt& otherCandy = Add({.event = TutorialEvent::TimeFrozen, .area = TutorialArea{40, 40, 20, 20}});
    director.SetLoadComplete(true);

    director.Update(Step);
    EXPECT_EQ(prompt.State(), TutorialPromptState::Armed);
    // Two prompts wait for the event but each body is asked about once: the answer is fetched per
    // event and body, not per prompt.
    EXPECT_EQ(asked, (std::vector<const CandyBody*>{left, right, other}));

    frozen = true;
    // The left half comes first, belongs to the primary candy and starts the first prompt. The
    // loop must go on after that, since the second prompt's area holds just the third body.
    director.Update(Step);
    EXPECT_EQ(prompt.State(), TutorialPromptState::Playing);
    EXPECT_EQ(otherCandy.State(), TutorialPromptState::Playing) << "fired again for the third body";
    EXPECT_EQ(world.activeBodiesCalls, 2);
}

TEST_F(TutorialDirectorTest, ARocketIgnitesWhenItsStateBecomesTwoAndAgainAfterLeavingIt) {
    const int rocketToken = 0; // rockets are only compared
    const auto* rocket = reinterpret_cast<const Rocket*>(&rocketToken);
    const auto [left, right] = bodies.Halves(200, 300, 50);
    world.bodies = {left, right};
    TutorialPrompt& leftPrompt = Add({.event = TutorialEvent::RocketIgnite, .subject = TutorialSubject::Left});
    TutorialPrompt& rightPrompt = Add({.event = TutorialEvent::RocketIgnite, .subject = TutorialSubject::Right});
    director.SetLoadComplete(true);

    // The director remembers each rocket's last state and fires on the change to 2. A rocket it
    // has not seen before counts as changed.
    world.rockets = {{rocket, left, 2}};
    director.Update(Step);
    EXPECT_EQ(leftPrompt.State(), TutorialPromptState::Playing) << "flying at the first look counts";
    EXPECT_EQ(rightPrompt.State(), TutorialPromptState::Armed);

    // The body is now one the right prompt would accept, so the unchanged state is what keeps it
    // armed.
    world.rockets = {{rocket, right, 2}};
    director.Update(Step);
    EXPECT_EQ(rightPrompt.State(), TutorialPromptState::Armed) << "still the same flight";

    // Leaving state 2 has to be observed by an update of its own. Setting 3 and then 2 without one
    // in between would look like the same flight.
    world.rockets = {{rocket, right, 3}};
    director.Update(Step);
    world.rockets = {{rocket, right, 2}};
    director.Update(Step);
    EXPECT_EQ(rightPrompt.State(), TutorialPromptState::Playing) << "a new flight";
    EXPECT_EQ(world.rocketsCalls, 4);
    director.Update(Step);
    EXPECT_EQ(world.rocketsCalls, 4) << "no armed rocketIgnite prompt: rockets are not asked for";
    // A rocket's body arrives with its state, so the list of active bodies is not needed.
    EXPECT_EQ(world.activeBodiesCalls, 0);
}

TEST_F(TutorialDirectorTest, ARocketTheWorldStopsReportingIsForgotten) {
    const int rocketToken = 0; // rockets are only compared
    const auto* rocket = reinterpret_cast<const Rocket*>(&rocketToken);
    CandyBody* candy = bodies.Whole(0, 0);
    TutorialPrompt& first = Add({.event = TutorialEvent::RocketIgnite, .area = TutorialArea{0, 0, 10, 10}});
    // Stays armed through the first flight because the candy is outside its area, and so keeps the
    // director asking for rockets.
    TutorialPrompt& second = Add({.event = TutorialEvent::RocketIgnite, .area = TutorialArea{100, 0, 10, 10}});
    director.SetLoadComplete(true);

    world.rockets = {{rocket, candy, 2}};
    director.Update(Step);
    ASSERT_EQ(first.State(), TutorialPromptState::Playing);
    candy->Point->pos.x = 105;
    // The update with an empty list makes the director drop the rocket's remembered state. If it
    // were kept, the next report would be 2 after 2, with no change to fire on.
    world.rockets.clear();
    director.Update(Step);
    world.rockets = {{rocket, candy, 2}};
    director.Update(Step);
    EXPECT_EQ(second.State(), TutorialPromptState::Playing) << "seen again in flight after being forgotten";
}

TEST_F(TutorialDirectorTest, UpdatesAdvanceDelaysAndTimelinesAndDrawingCoversEveryPrompt) {
    TutorialPrompt& delayed = Add({.delay = 0.5f});
    TutorialPrompt& sign = Add({.event = TutorialEvent::GameWon, .isText = false});
    TutorialPrompt& waiting = Add({.event = TutorialEvent::GameLost});
    director.SetLoadComplete(true);
    director.Fire(TutorialEvent::Start, nullptr);
    director.Fire(TutorialEvent::GameWon, nullptr);
    // Fire changes the state but plays no time. Compare the sampled prompts above, which start
    // inside Update and advance at once.
    EXPECT_EQ(sign.Visual().color.a, 0.0f) << "started between updates: advanced in the next one";

    for (int update = 0; update < 32; ++update) {
        director.Update(Step);
    }
    EXPECT_EQ(delayed.State(), TutorialPromptState::Playing);
    // The 32 updates make 0.512 s. The delay uses 0.5 s, and the remaining 0.012 s goes into the
    // fade, so the start does not depend on where the frames fall.
    EXPECT_NEAR(delayed.Visual().color.a, 0.012f, 1e-4f) << "the delay's leftover was played";
    EXPECT_NEAR(sign.Visual().color.a, 32 * Step, 1e-4f);
    EXPECT_EQ(waiting.State(), TutorialPromptState::Armed);

    // The lists split the prompts by isText, in the order they were added, and include those still
    // armed.
    EXPECT_EQ(director.TextPrompts(), (std::vector<TutorialPrompt*>{&delayed, &waiting}));
    EXPECT_EQ(director.SignPrompts(), (std::vector<TutorialPrompt*>{&sign}));
    director.Draw(director.TextPrompts());
    director.Draw(director.SignPrompts());
    EXPECT_EQ(Draws(delayed), 1);
    EXPECT_EQ(Draws(sign), 1);
    EXPECT_EQ(Draws(waiting), 1) << "armed prompts are drawn too, transparent";
    // None of these prompts waits for a sampled state or a rocket, so 32 updates pass without a
    // question to the world.
    EXPECT_EQ(world.activeBodiesCalls + world.rocketsCalls + world.holdsCalls, 0);
}

} // namespace
} // namespace Vinesnap::GameMain
