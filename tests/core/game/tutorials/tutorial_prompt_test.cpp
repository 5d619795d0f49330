/*
 * Checks how a tutorial prompt waits, fades, travels and ends, and how the path text behind its
 * travel is parsed. MakePrompt lays a timeline on a bare element and hands that element to the
 * prompt. BeginDelayOrPlay then starts it, AdvanceDelay runs down a wait and returns the time left
 * over, and AdvancePlayback moves the timeline on until the state is Done. The tests read the
 * outcome from the state and from the visual's position and alpha. The motion tests call
 * TutorialMotion::Parse without a prompt and compare legs, times and refusal messages.
 */
#include "core/game/tutorials/tutorial_prompt.hpp"

#include "core/framework/core/argument_error.hpp"
#include "core/framework/core/invalid_operation_error.hpp"
#include "core/framework/visual/base_element.hpp"
#include "core/game/tutorials/tutorial_motion.hpp"
#include "core/game/tutorials/tutorial_prompt_loader.hpp"
#include "core/game/tutorials/tutorial_values.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace Vinesnap::GameMain {
namespace {

using Framework::Core::RGBAColor;
using Framework::Visual::BaseElement;

constexpr float Step = 0.016f;
constexpr float StartX = 100.0f;
constexpr float StartY = 200.0f;

// Times in seconds. The defaults make one pass of 1 + 5 + 0.5 = 6.5 s, which is also the default
// pass length in Motion; a test that changes one and uses a path has to keep the other in step.
struct PromptTiming {
    float delay = 0.0f;
    float fadeIn = 1.0f;
    // -1 makes the prompt stay on screen with no fade-out.
    float hold = 5.0f;
    float fadeOut = 0.5f;
    // Number of passes; -1 repeats without end.
    int repeat = 1;
    std::optional<TutorialMotion> motion;
};

// A prompt on a bare element at (StartX, StartY) with the loader's timeline for those timings.
std::unique_ptr<TutorialPrompt> MakePrompt(const PromptTiming& timing) {
    auto visual = std::make_unique<BaseElement>();
    visual->x = StartX;
    visual->y = StartY;
    visual->color = RGBAColor(1, 1, 1, 0);
    // The timeline goes onto the element while this function still owns it, because the move below
    // leaves the local pointer null. The same fade and hold times go to both the timeline and the
    // prompt, so the two agree on the length of a pass.
    TutorialPromptLoader::BuildEnvelope(*visual, timing.motion ? &*timing.motion : nullptr, timing.fadeIn, timing.hold,
                                        timing.fadeOut, RGBAColor(1, 1, 1, 1), timing.repeat);
    return std::make_unique<TutorialPrompt>(std::move(visual), TutorialTrigger{}, std::nullopt, timing.delay,
                                            timing.fadeIn, timing.hold, timing.fadeOut, true, 0, 1.0f, std::nullopt,
                                            1.0f, 1.0f);
}

// Parses a path at a speed of 100 units per second, so a leg's length divided by 100 is its time:
// "30,40" is 50 units long and takes 0.5 s. The result is dereferenced at once, which holds
// because a path is given here and a malformed one throws.
TutorialMotion Motion(std::string_view path, std::optional<std::string_view> ease = std::nullopt,
                      float moveDelay = 0.0f, float pass = 6.5f) {
    return *TutorialMotion::Parse(path, 100.0f, ease, moveDelay, pass, "1_1.xml");
}

// Plays the prompt for `seconds` in steps of Step (the prompt must be playing).
void Play(TutorialPrompt& prompt, float seconds) {
    // The number of steps is rounded up: 5.96 s becomes 373 steps, or 5.968 s. The 1e-4 margin
    // stops rounding errors in t from adding a step when seconds is a multiple of Step, so 0.032
    // gives two steps and not three. The loop also ends as soon as the prompt leaves Playing,
    // since a further AdvancePlayback would be refused.
    for (float t = 0.0f; t < seconds - 1e-4f && prompt.State() == TutorialPromptState::Playing; t += Step) {
        prompt.AdvancePlayback(Step);
    }
}

float Alpha(const TutorialPrompt& prompt) {
    return prompt.Visual().color.a;
}

std::string MessageOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const std::exception& error) {
        return error.what();
    }
    // Returned as text so that a missing exception fails the comparison with a readable message.
    return "(nothing thrown)";
}

TEST(TutorialPromptTest, HalfASecondOfDelayEndsInThe32ndUpdateWithItsLeftoverForPlayback) {
    const auto prompt = MakePrompt({.delay = 0.5f});
    ASSERT_TRUE(prompt->BeginDelayOrPlay());
    ASSERT_EQ(prompt->State(), TutorialPromptState::Delaying);

    int updates = 0;
    float leftover = 0.0f;
    // The cap of 100 ends the loop if the delay never runs out. Normally 31 updates reach 0.496 s
    // and the 32nd reaches 0.512 s, which is 0.012 s past the delay.
    while (prompt->State() == TutorialPromptState::Delaying && updates < 100) {
        leftover = prompt->AdvanceDelay(Step);
        ++updates;
    }
    EXPECT_EQ(updates, 32);
    EXPECT_NEAR(leftover, 0.012f, 1e-5f);
    EXPECT_EQ(prompt->State(), TutorialPromptState::Playing);
    EXPECT_EQ(Alpha(*prompt), 0.0f) << "playback starts from the timeline's time 0";
    // AdvanceDelay changes the state but doesn't play the leftover, so the caller passes it on.
    // After 0.012 s of a one-second fade-in the alpha is 0.012.
    prompt->AdvancePlayback(leftover);
    EXPECT_NEAR(Alpha(*prompt), 0.012f, 1e-4f);
}

TEST(TutorialPromptTest, NoDelayStartsPlayingTransparentAtOnce) {
    const auto prompt = MakePrompt({});
    // The element is built with alpha 0, so a different value is set first to prove that starting
    // the prompt resets it.
    prompt->Visual().color.a = 0.7f;
    ASSERT_TRUE(prompt->BeginDelayOrPlay());
    EXPECT_EQ(prompt->State(), TutorialPromptState::Playing);
    EXPECT_EQ(Alpha(*prompt), 0.0f);
    EXPECT_FALSE(prompt->BeginDelayOrPlay()) << "a prompt starts once";
}

TEST(TutorialPromptTest, DefaultsFadeInForASecondHoldUntilSixAndEndAtSixAndAHalf) {
    const auto prompt = MakePrompt({});
    prompt->BeginDelayOrPlay();
    // 63 steps, the first multiple of Step past the end of the one-second fade-in.
    Play(*prompt, 1.008f);
    EXPECT_EQ(Alpha(*prompt), 1.0f);
    Play(*prompt, 4.976f); // to 5.984 s
    EXPECT_EQ(Alpha(*prompt), 1.0f);
    Play(*prompt, 0.032f); // to 6.016 s
    EXPECT_LT(Alpha(*prompt), 1.0f);
    Play(*prompt, 0.464f); // to 6.48 s
    EXPECT_EQ(prompt->State(), TutorialPromptState::Playing);
    EXPECT_GT(Alpha(*prompt), 0.0f);
    Play(*prompt, 0.032f); // to 6.512 s
    EXPECT_EQ(prompt->State(), TutorialPromptState::Done);
    EXPECT_EQ(Alpha(*prompt), 0.0f);
}

TEST(TutorialPromptTest, ThreePassesRestartThePathAtEachPassThenEnd) {
    const auto prompt = MakePrompt({.repeat = 3, .motion = Motion("30,40")});
    prompt->BeginDelayOrPlay();
    // A pass lasts 6.5 s, which isn't a multiple of Step, so the checks fall a little earlier in
    // each pass: the path check comes 0.512 s into the first, 0.508 s into the second and 0.504 s
    // into the third. Each is still past the 0.5 s leg.
    for (int pass = 0; pass < 3; ++pass) {
        Play(*prompt, 0.016f);
        // One step at 100 units per second covers 1.6 units along the path, of which 0.96 are in
        // x, so a limit of 2 tells a restarted path from one resting at 30.
        EXPECT_LT(prompt->Visual().x, StartX + 2.0f) << "pass " << pass << " starts at the start point";
        Play(*prompt, 0.496f); // the 0.5 s leg is over
        EXPECT_FLOAT_EQ(prompt->Visual().x, StartX + 30.0f) << "pass " << pass;
        EXPECT_FLOAT_EQ(prompt->Visual().y, StartY + 40.0f) << "pass " << pass;
        EXPECT_EQ(Alpha(*prompt) > 0.4f && Alpha(*prompt) < 0.6f, true) << "pass " << pass << " fades in again";
        if (pass < 2) {
            // Brings the first pass to 6.496 s and the second to 12.992 s, just short of the
            // boundaries at 6.5 and 13 s. The first step of the next round crosses them.
            Play(*prompt, 5.984f); // to the end of the pass
            EXPECT_EQ(prompt->State(), TutorialPromptState::Playing) << "pass " << pass;
        }
    }
    // The third pass stands at 13.504 s here. This call takes it to 19.472 s, and the three steps
    // after it to 19.52 s, past the end at 19.5 s.
    Play(*prompt, 5.96f);
    EXPECT_EQ(prompt->State(), TutorialPromptState::Playing);
    Play(*prompt, 0.048f);
    EXPECT_EQ(prompt->State(), TutorialPromptState::Done) << "after 3 x 6.5 s";
}

TEST(TutorialPromptTest, EndlessRepeatsAndStaysNeverFinish) {
    const auto endless = MakePrompt({.repeat = -1});
    endless->BeginDelayOrPlay();
    // 469 steps reach 7.504 s, about 1.004 s into the second pass and so just after its fade-in.
    Play(*endless, 7.5f);
    EXPECT_EQ(endless->State(), TutorialPromptState::Playing);
    EXPECT_NEAR(Alpha(*endless), 1.0f, 0.02f) << "the second pass has faded in";
    Play(*endless, 60.0f);
    EXPECT_EQ(endless->State(), TutorialPromptState::Playing);

    // With a hold of -1 there is no finite pass to give the motion, so it gets the largest float
    // and its last point is held for practically all of it.
    const auto stay = MakePrompt({.hold = -1.0f, .motion = Motion("30,40", std::nullopt, 0.0f, 3.4028235e38f)});
    stay->BeginDelayOrPlay();
    Play(*stay, 60.0f);
    EXPECT_EQ(stay->State(), TutorialPromptState::Playing);
    EXPECT_EQ(Alpha(*stay), 1.0f);
    EXPECT_FLOAT_EQ(stay->Visual().x, StartX + 30.0f) << "the travel ran once and rests on its last point";
    EXPECT_FLOAT_EQ(stay->Visual().y, StartY + 40.0f);
}

TEST(TutorialPromptTest, CallsInTheWrongStateAreRefusedWithTheState) {
    const auto prompt = MakePrompt({.delay = 1.0f});
    EXPECT_EQ(MessageOf([&] { prompt->AdvancePlayback(Step); }), "Cannot advance tutorial playback from Armed.");
    EXPECT_EQ(MessageOf([&] { prompt->AdvanceDelay(Step); }), "Cannot advance tutorial delay from Armed.");
    EXPECT_EQ(MessageOf([&] { prompt->MarkDone(); }), "Cannot finish tutorial prompt from Armed.");
    // MessageOf catches every std::exception, so the type of the error is checked separately.
    EXPECT_THROW(prompt->MarkDone(), Framework::Core::InvalidOperationError);

    prompt->BeginDelayOrPlay();
    // The prompt is still in its one-second delay, so Cancel takes effect, and a cancelled prompt
    // can't be started again.
    prompt->Cancel();
    EXPECT_EQ(prompt->State(), TutorialPromptState::Cancelled);
    EXPECT_FALSE(prompt->BeginDelayOrPlay());
    EXPECT_EQ(MessageOf([&] { prompt->AdvanceDelay(Step); }), "Cannot advance tutorial delay from Cancelled.");

    const auto playing = MakePrompt({});
    playing->BeginDelayOrPlay();
    playing->Cancel();
    EXPECT_EQ(playing->State(), TutorialPromptState::Playing) << "only waiting prompts are cancelled";
    playing->MarkDone();
    EXPECT_EQ(MessageOf([&] { playing->MarkDone(); }), "Cannot finish tutorial prompt from Done.");
}

TEST(TutorialPromptTest, APromptNeedsAVisual) {
    try {
        TutorialPrompt prompt(nullptr, TutorialTrigger{}, std::nullopt, 0, 1, 5, 0.5f, true, 0, 1, std::nullopt, 1, 1);
        // Reached only if the constructor accepts the null visual; otherwise the exception skips
        // it.
        FAIL() << "accepted a prompt without a visual";
    } catch (const Framework::Core::ArgumentError& error) {
        EXPECT_EQ(error.ParamName(), "visual");
    }
}

TEST(TutorialMotionTest, PathsAndEasesFollowTheirGrammar) {
    struct Case {
        std::string_view path;
        std::optional<std::string_view> ease;
        std::optional<std::string> error; // the refused attribute and value; none: accepted
        std::size_t legs = 0;
    };
    // Builds a path with exactly MaxPoints points, and below it one with a single point more, to
    // test both sides of the limit.
    std::string longest;
    for (int i = 0; i < TutorialMotion::MaxPoints; ++i) {
        longest += (i == 0 ? "" : ",") + std::string("1,0");
    }
    const std::string tooLong = longest + ",1,0";
    // Points come in x,y pairs, and an empty coordinate counts as 0. One trailing comma is
    // accepted, while a second one is refused. One ease serves all legs, otherwise there is one
    // per leg, and ease names allow neither capitals nor blanks.
    const Case cases[] = {
        {"10,0,20,0", "in", std::nullopt, 2},
        {"10,0,20,0", "in,out", std::nullopt, 2},
        {"10,0,20,0", "in,out,none", "ease=\"in,out,none\""},
        {"10,0,20,0", "In", "ease=\"In\""},
        {"10,0,20,0", " in", "ease=\" in\""},
        {"10,0,20,0", "", "ease=\"\""},
        {"10,0,20", std::nullopt, "path=\"10,0,20\""},
        {"10,20,", std::nullopt, std::nullopt, 1},
        {"10,20,,", std::nullopt, "path=\"10,20,,\""},
        {",5", std::nullopt, std::nullopt, 1},
        {"", std::nullopt, "path=\"\""},
        {",", std::nullopt, "path=\",\""},
        {"1,x", std::nullopt, "path=\"1,x\""},
        {"1,NaN", std::nullopt, "path=\"1,NaN\""},
        {" 1 , 2 ", std::nullopt, std::nullopt, 1},
        {longest, std::nullopt, std::nullopt, 64},
        {tooLong, std::nullopt, "path=\"" + tooLong + "\""},
    };
    for (const Case& c : cases) {
        // The pass of 100 s is far longer than these paths need, so a refusal can only come from
        // the grammar and not from the travel time.
        const auto parse = [&] { return TutorialMotion::Parse(c.path, 100.0f, c.ease, 0.0f, 100.0f, "1_1.xml"); };
        if (c.error) {
            EXPECT_EQ(MessageOf([&] { parse(); }), "1_1.xml: invalid tutorial " + *c.error) << c.path;
        } else {
            std::optional<TutorialMotion> motion;
            EXPECT_NO_THROW(motion = parse()) << c.path;
            ASSERT_TRUE(motion) << c.path;
            EXPECT_EQ(motion->Offsets.size(), c.legs) << c.path;
            EXPECT_EQ(motion->Eases.size(), c.legs) << c.path;
        }
    }
    const TutorialMotion eased = Motion("10,0,20,0", "in");
    EXPECT_EQ(eased.Eases, (std::vector<TutorialEase>{TutorialEase::In, TutorialEase::In}));
    const TutorialMotion empty = Motion(",5");
    EXPECT_EQ(empty.Offsets[0].x, 0.0f);
    EXPECT_EQ(empty.Offsets[0].y, 5.0f);
    // Without a path the ease isn't examined, so even a bad one goes unreported.
    EXPECT_FALSE(TutorialMotion::Parse(std::nullopt, 100.0f, "bad", 0.0f, 6.5f, "1_1.xml")) << "no path, no motion";
}

TEST(TutorialMotionTest, LegsTakeTheirDistanceOverTheSpeedAndTheRestHoldsTheLastPoint) {
    const TutorialMotion motion = Motion("30,40,30,0", std::nullopt, 0.25f);
    // Points are offsets from the start, not from the point before: (0,0) to (30,40) is 50 units,
    // and (30,40) to (30,0) is 40.
    EXPECT_EQ(motion.LegSeconds, (std::vector<float>{0.5f, 0.4f}));
    // The move delay counts as travel: 0.25 + 0.5 + 0.4 = 1.15 s.
    EXPECT_FLOAT_EQ(motion.TravelSeconds(), 1.15f);
    EXPECT_FLOAT_EQ(motion.RemainingHold, 6.5f - 1.15f);
    // The start, the end of the delay, two leg ends and the end of the final rest. The path below
    // has no delay and fills its pass exactly, which leaves the start and one leg end.
    EXPECT_EQ(motion.KeyFrameCount(), 5);
    EXPECT_EQ(Motion("30,40", std::nullopt, 0.0f, 0.5f).KeyFrameCount(), 2) << "no rests";
}

TEST(TutorialMotionTest, ATravelLongerThanThePassIsRefusedWithBothTimes) {
    // duration 3, fade-in 1 and fade-out 0.5: a pass of 4.5 s against 5 s of travel.
    EXPECT_EQ(MessageOf([] { TutorialMotion::Parse("300,400", 100.0f, std::nullopt, 0.0f, 4.5f, "1_1.xml"); }),
              "1_1.xml: invalid tutorial path=\"travel of 5s exceeds the 4.5s pass\"");
    // A travel exactly as long as the pass is accepted.
    EXPECT_NO_THROW(TutorialMotion::Parse("300,400", 100.0f, std::nullopt, 0.0f, 5.0f, "1_1.xml"));
}

} // namespace
} // namespace Vinesnap::GameMain
