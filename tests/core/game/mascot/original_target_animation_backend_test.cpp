/*
 * Checks the classic mascot's back-end by playing states, advancing time and comparing the quads
 * shown with the expected ones. A Frame pairs a sheet name with a quad index, and a Sequence lists
 * the frames in the order they appear. Most expected durations follow from 0.05 s a quad; the
 * January greeting runs at 24 quads a second instead. Season, night and theme flags given at
 * construction decide which sheets and overlays exist. The root element's Update drives the sheets
 * and the blink, while the sleeping Zs and the January hat have update, position and draw calls of
 * their own.
 */
#include "core/game/mascot/original_target_animation_backend.hpp"

#include "core/framework/visual/image.hpp"
#include "core/framework/visual/timeline.hpp"
#include "core/framework/visual/timeline_delegate.hpp"
#include "core/game/mascot/classic_mascot_fixture.hpp"
#include "support/recording_render_backend.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace Vinesnap::GameMain {
namespace {

using Framework::Visual::ITimelineDelegate;
using Framework::Visual::KeyFrame;
using Framework::Visual::Timeline;
using Frame = std::pair<std::string, int>;
using Sequence = std::vector<Frame>;

Sequence Concat(std::initializer_list<Sequence> parts) {
    Sequence all;
    for (const Sequence& part : parts) {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

// The idle ticks the scene would hear, with the time they came at.
class TickClock : public ITimelineDelegate {
public:
    void TimelinereachedKeyFramewithIndex(Timeline*, const KeyFrame&, int index) override {
        // Key frame 1 is passed once in each turn of the idle loop, so counting it alone gives one
        // tick per loop.
        if (index == 1) {
            ticks.push_back(now);
        }
    }
    void TimelineFinished(Timeline*) override {}
    // Set by the test before each update, so a tick carries the time at the end of the frame in
    // which it fell.
    float now = 0;
    std::vector<float> ticks;
};

class OriginalTargetAnimationBackendTest : public Testing::ClassicMascotFixture {
protected:
    // Names the five bools that the constructor takes by position; the defaults give the plain
    // look.
    struct Flags {
        bool night = false, christmas = false, january = false, greetingPending = false, fizzwork = false;
    };
    static std::unique_ptr<OriginalTargetAnimationBackend> Make(Flags f, ITimelineDelegate* delegate = nullptr) {
        auto backend = std::make_unique<OriginalTargetAnimationBackend>(f.night, f.christmas, f.january,
                                                                        f.greetingPending, f.fizzwork);
        // Initialize starts the opening state, so a back-end from Make is already idling, or
        // frozen when a January greeting is pending. The delegate may be null.
        backend->Initialize(delegate);
        return backend;
    }
};

TEST_F(OriginalTargetAnimationBackendTest, TheOpenMouthHoldsItsWidestQuad) {
    auto backend = Make({});
    backend->Play(TargetAnimationState::MouthOpening);
    // Nine quads take 0.45 s; the rest of the 3 s shows that the last one is held and no idle
    // follows.
    EXPECT_EQ(Run(*backend, 3.0f), Quads("char_animations", 19, 27));
    EXPECT_FALSE(backend->IsPlaying(TargetAnimationState::IdleLoop));
}

TEST_F(OriginalTargetAnimationBackendTest, ClosingTheMouthRunsIntoTheAfterClosingSheetAndBackToTheIdleLoop) {
    auto backend = Make({});
    backend->Play(TargetAnimationState::MouthOpening);
    Run(*backend, 1.0f);
    backend->Play(TargetAnimationState::MouthClosing);
    // 0.2 s covers the 4 closing quads and 1.35 s the 27 quads of the second sheet; the last 0.1 s
    // reaches idle quad 2.
    const Sequence shown = Run(*backend, 0.2f + 1.35f + 0.1f);
    EXPECT_EQ(shown, Concat({Quads("char_animations", 28, 31), Quads("char_animations2", 20, 46),
                             Quads("char_animations", 0, 2)}));
    EXPECT_TRUE(backend->IsPlaying(TargetAnimationState::IdleLoop));
}

TEST_F(OriginalTargetAnimationBackendTest, ChewingStartsOnceThenLoopsUntilAnotherStatePlays) {
    auto backend = Make({});
    backend->Play(TargetAnimationState::Chewing);
    // The 4 lead-in quads take 0.2 s and each pass of 9 quads 0.45 s. The extra 0.02 s falls into
    // a fourth pass, hence the single quad 32 at the end, and shows that the lead-in is not
    // repeated.
    const Sequence shown = Run(*backend, 0.2f + 3 * 0.45f + 0.02f);
    Sequence loops = Quads("char_animations", 28, 31);
    for (int pass = 0; pass < 3; ++pass) {
        const Sequence loop = Quads("char_animations", 32, 40);
        loops.insert(loops.end(), loop.begin(), loop.end());
    }
    loops.push_back({"char_animations", 32});
    EXPECT_EQ(shown, loops);
    backend->Play(TargetAnimationState::Sad);
    EXPECT_EQ(Run(*backend, 1.0f), Quads("char_animations3", 0, 12)) << "sad holds its last quad";
}

TEST_F(OriginalTargetAnimationBackendTest, OneShotStatesEndInTheIdleLoop) {
    struct Case {
        TargetAnimationState state;
        Sequence quads;
    };
    const Case cases[] = {
        {TargetAnimationState::Excited, Quads("char_animations2", 0, 19)},
        {TargetAnimationState::Greeting, Quads("char_animations2", 47, 76)},
        {TargetAnimationState::IdleVariationOne, Quads("char_animations", 43, 67)},
        {TargetAnimationState::IdleVariationTwo,
         Concat({Quads("char_animations", 68, 83), Quads("char_animations", 68, 83)})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(TargetAnimationStateName(c.state));
        auto backend = Make({});
        backend->Play(c.state);
        // Stops 0.02 s after the last quad, just inside the first idle quad. The second idle
        // variation plays its 16 quads twice, so it counts as 32 quads and lasts 1.6 s.
        const Sequence shown = Run(*backend, 0.05f * static_cast<float>(c.quads.size()) + 0.02f);
        EXPECT_EQ(shown, Concat({c.quads, {{"char_animations", 0}}}));
        EXPECT_TRUE(backend->IsPlaying(TargetAnimationState::IdleLoop));
    }
}

TEST_F(OriginalTargetAnimationBackendTest, StatesTheClassicLookLacksAreIgnored) {
    auto backend = Make({});
    backend->Play(TargetAnimationState::MouthOpening);
    for (const TargetAnimationState state :
         {TargetAnimationState::IdleVariationThree, TargetAnimationState::IdleToSleep, TargetAnimationState::Sleeping,
          TargetAnimationState::GreetLeft, TargetAnimationState::GreetRight, TargetAnimationState::GreetUp,
          TargetAnimationState::GreetDown}) {
        // No time passes between these calls, so the mouth must still run through its whole
        // sequence afterwards. Sleeping is among the ignored states because this mascot was made
        // without the night flag.
        backend->Play(state);
    }
    EXPECT_EQ(Run(*backend, 1.0f), Quads("char_animations", 19, 27));
    EXPECT_FALSE(backend->IsPlaying(TargetAnimationState::Sleeping));
}

TEST_F(OriginalTargetAnimationBackendTest, TheIdleLoopTicksOncePerLoopOfNineteenQuads) {
    TickClock clock;
    auto backend = Make({}, &clock);
    EXPECT_TRUE(backend->IsPlaying(TargetAnimationState::IdleLoop));
    // 250 frames of 0.016 s make 4 s, room for four whole loops of 19 quads at 0.05 s, or 0.95 s
    // each.
    for (int frame = 1; frame <= 250; ++frame) {
        clock.now = static_cast<float>(frame) * 0.016f;
        backend->RootElement()->Update(0.016f);
    }
    ASSERT_GE(clock.ticks.size(), 4u);
    for (std::size_t i = 1; i < clock.ticks.size(); ++i) {
        // A tick is noticed up to one frame late, so the gap between two may be off by about 0.016
        // s.
        EXPECT_NEAR(clock.ticks[i] - clock.ticks[i - 1], 0.95f, 0.017f);
    }
}

TEST_F(OriginalTargetAnimationBackendTest, ThePreviewIdlesWithoutADelegateOrOverlays) {
    auto backend = Make({});
    EXPECT_EQ(backend->ZzzOverlay(0), nullptr);
    EXPECT_EQ(backend->JanuaryHat(), nullptr);
    EXPECT_FALSE(backend->IsJanuaryVariant());
    EXPECT_EQ(backend->SkinDefinition(), nullptr);
    EXPECT_EQ(backend->Kind(), TargetAnimationBackendKind::Original);
    EXPECT_EQ(backend->GetSleepPulseDelaySeconds(), 0.35f);
    EXPECT_EQ(backend->Sheets().GetAnimation("char_animations_sleeping"), nullptr);
    // With no Zs created, these three calls must have no effect; the draw count at the end
    // confirms that nothing was added.
    backend->SetSleepOverlayVisible(true);
    backend->UpdateSleepOverlays(1);
    backend->SyncSleepOverlayPosition(1, 2);
    // 1 s is one loop of 0.95 s and a little more, so entry 19 is the first quad of the second
    // turn.
    const Sequence shown = Run(*backend, 1.0f);
    EXPECT_EQ(Sequence(shown.begin(), shown.begin() + 19), Quads("char_animations", 0, 18));
    EXPECT_EQ(shown[19], Frame("char_animations", 0)) << "the loop starts over";

    Testing::RecordingRenderBackend renderer;
    backend->RootElement()->Draw();
    backend->DrawSleepOverlays();
    ASSERT_EQ(renderer.draws.size(), 1u) << "the base sheet alone";
    EXPECT_EQ(renderer.draws[0].texture, textures.Get("char_animations"));
}

TEST_F(OriginalTargetAnimationBackendTest, ALayerDrawsOverTheTransparentBase) {
    auto backend = Make({});
    backend->Play(TargetAnimationState::Excited);
    backend->RootElement()->Update(0.016f);
    Testing::RecordingRenderBackend renderer;
    backend->RootElement()->Draw();
    ASSERT_EQ(renderer.draws.size(), 2u);
    EXPECT_EQ(renderer.draws[0].texture, textures.Get("char_animations"));
    // The top byte of the packed colour is alpha. The base sheet is still drawn while a layer
    // plays, but with alpha 0, so there are two draws and the layer alone can be seen.
    EXPECT_EQ(renderer.draws[0].currentColor >> 24, 0u) << "the base is fully transparent";
    EXPECT_EQ(renderer.draws[1].texture, textures.Get("char_animations2"));
    EXPECT_EQ(renderer.draws[1].currentColor, 0xFFFFFFFFu) << "the layer keeps its own colour";
}

TEST_F(OriginalTargetAnimationBackendTest, ABlinkClosesTheEyelidsForATenthOfASecond) {
    auto backend = Make({});
    Framework::Visual::Animation& blink = backend->BlinkOverlay();
    EXPECT_FALSE(blink.visible);
    backend->PlayBlink();
    EXPECT_TRUE(blink.visible);
    EXPECT_EQ(blink.drawQuad, 41);
    float visibleFor = 0;
    for (int step = 0; step < 30; ++step) {
        backend->RootElement()->Update(0.01f);
        if (blink.visible) {
            // Adds up the steps after which the eyelids still show. The result is accurate to one
            // step of 0.01 s, which the tolerance of 0.011 allows for.
            visibleFor += 0.01f;
            EXPECT_NE(blink.drawQuad, 42) << "the last eyelid quad never shows";
        }
    }
    EXPECT_NEAR(visibleFor, 0.1f, 0.011f);
    // Children are drawn in order, so the last child ends up on top of the sheets and can cover
    // the eyes of whichever one is playing.
    EXPECT_EQ(backend->Sheets().GetChild(backend->Sheets().ChildsCount() - 1), &blink) << "above every layer";
}

TEST_F(OriginalTargetAnimationBackendTest, RandomIdlesOfferTheVariantsOfTheSeasonAndTheme) {
    struct Case {
        const char* name;
        Flags flags;
        std::vector<Frame> firstQuads; // per candidate, in order
    };
    const Frame one{"char_animations", 43}, two{"char_animations", 68}, xmasOne{"char_idle_xmas", 0},
        xmasTwo{"char_idle_xmas", 31}, fizzIdle{"char_animations_fizzwork", 0}, fizzTap{"char_animations_fizzwork", 24};
    // Candidates keep a fixed order: the two plain idles, the two Christmas ones, then the two of
    // the theme. January removes the Christmas pair even though the Christmas flag is set.
    const Case cases[] = {
        {"plain", {}, {one, two}},
        {"Christmas", {.christmas = true}, {one, two, xmasOne, xmasTwo}},
        {"Christmas in January", {.christmas = true, .january = true}, {one, two}},
        {"Fizzwork", {.fizzwork = true}, {one, two, fizzIdle, fizzTap}},
        {"Fizzwork at Christmas",
         {.christmas = true, .fizzwork = true},
         {one, two, xmasOne, xmasTwo, fizzIdle, fizzTap}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int n = static_cast<int>(c.firstQuads.size());
        // Runs two past each end of the range to show that a bad draw is clamped. With six
        // candidates, -2 plays the first and 8 plays the last.
        for (int drawn = -2; drawn <= n + 2; ++drawn) {
            // A new back-end for each draw, so that the variant played before can't affect what is
            // shown.
            auto backend = Make(c.flags);
            // -1 can't equal any expected maximum, so the check below also fails if the draw is
            // never requested.
            int asked = -1;
            backend->PlayRandomIdleVariant([&](int min, int max) {
                EXPECT_EQ(min, 0);
                asked = max;
                return drawn;
            });
            EXPECT_EQ(asked, n - 1);
            EXPECT_EQ(Shown(*backend), c.firstQuads[static_cast<std::size_t>(std::clamp(drawn, 0, n - 1))])
                << "drawn " << drawn;
        }
    }
}

TEST_F(OriginalTargetAnimationBackendTest, ChristmasInJanuaryKeepsTheChristmasSheetsButGreetsInTheJanuaryLook) {
    auto backend = Make({.christmas = true, .january = true});
    EXPECT_NE(backend->Sheets().GetAnimation("char_idle_xmas"), nullptr);
    EXPECT_NE(backend->Sheets().GetAnimation("char_greeting_xmas"), nullptr);
    backend->Play(TargetAnimationState::Greeting);
    EXPECT_EQ(Shown(*backend), Frame("char_animations_tovrik", 0));

    auto christmas = Make({.christmas = true});
    christmas->Play(TargetAnimationState::Greeting);
    // 34 greeting quads at 0.05 s take 1.7 s; the extra 0.02 s shows the return to the idle.
    EXPECT_EQ(Run(*christmas, 34 * 0.05f + 0.02f),
              Concat({Quads("char_greeting_xmas", 0, 33), {{"char_animations", 0}}}));
}

TEST_F(OriginalTargetAnimationBackendTest, TheJanuaryGreetingWaitsFrozenRunsAtTwentyFourFramesAndPutsTheHatOn) {
    TickClock clock;
    // A pending greeting changes the start: the mascot stands on the first greeting quad instead
    // of idling, so no tick may reach the clock until Greeting is played.
    auto backend = Make({.christmas = true, .january = true, .greetingPending = true}, &clock);
    ASSERT_NE(backend->JanuaryHat(), nullptr);
    EXPECT_TRUE(backend->IsJanuaryVariant());
    EXPECT_FALSE(backend->JanuaryHat()->visible);
    EXPECT_EQ(backend->JanuaryHat()->drawQuad, 39);
    EXPECT_EQ(Run(*backend, 0.5f), (Sequence{{"char_animations_tovrik", 0}})) << "frozen until greeted";
    EXPECT_FALSE(backend->IsPlaying(TargetAnimationState::IdleLoop));
    EXPECT_TRUE(clock.ticks.empty());

    backend->Play(TargetAnimationState::Greeting);
    EXPECT_TRUE(backend->GreetingStarted());
    // One quad lasts 1/24 s, about 0.0417 s. Stopping 0.001 s short and then stepping 0.002 s
    // crosses the boundary, which 0.05 s a quad would not do.
    backend->RootElement()->Update(1.0f / 24.0f - 0.001f);
    EXPECT_EQ(Shown(*backend), Frame("char_animations_tovrik", 0));
    backend->RootElement()->Update(0.002f);
    EXPECT_EQ(Shown(*backend), Frame("char_animations_tovrik", 1));

    // With the two updates above this makes about 1.646 s in all. The 38 greeting quads end at
    // 38/24, or 1.583 s, and the remaining 0.063 s reaches the second idle quad. Steps of 1/240 s
    // are fine enough to miss none.
    const Sequence rest = Run(*backend, 38.0f / 24.0f + 0.02f, 1.0f / 240.0f);
    // The greeting ends as its last key frame is reached, so the idle head takes over at once.
    EXPECT_EQ(rest, Concat({Quads("char_animations_tovrik", 1, 37), Quads("char_animations", 0, 1)}));
    EXPECT_TRUE(backend->JanuaryHat()->visible);
    EXPECT_TRUE(backend->IsPlaying(TargetAnimationState::IdleLoop));

    // The hat is positioned and drawn apart from the root element, so it needs its own sync before
    // DrawSleepOverlays, which draws it although no Zs exist here.
    backend->SyncAdditionalOverlayPosition(300, 400);
    Testing::RecordingRenderBackend renderer;
    backend->DrawSleepOverlays();
    ASSERT_EQ(renderer.draws.size(), 1u);
    EXPECT_EQ(renderer.draws[0].texture, textures.Get("char_animations_tovrik"));
    EXPECT_FLOAT_EQ(renderer.draws[0].vertices[0].x, 300 - 20) << "centred on the mascot";
}

TEST_F(OriginalTargetAnimationBackendTest, TheHatComesOnWhenAnotherStateCutsTheJanuaryGreetingShort) {
    auto backend = Make({.january = true, .greetingPending = true});
    backend->Play(TargetAnimationState::Greeting);
    Run(*backend, 0.2f);
    backend->Play(TargetAnimationState::MouthOpening);
    // Cutting the greeting short does not show the hat by itself; the next
    // UpdateAdditionalOverlays notices that the greeting is over and does so. A caller that skips
    // that update leaves the mascot bareheaded.
    EXPECT_FALSE(backend->JanuaryHat()->visible);
    backend->UpdateAdditionalOverlays(0.016f);
    EXPECT_TRUE(backend->JanuaryHat()->visible);
}

TEST_F(OriginalTargetAnimationBackendTest, ANightMascotSleepsOnItsLastQuad) {
    auto backend = Make({.night = true});
    backend->Play(TargetAnimationState::Sleeping);
    EXPECT_TRUE(backend->IsPlaying(TargetAnimationState::Sleeping));
    // Seven quads take far less than 1 s. Sleeping holds the last one and still counts as playing,
    // unlike the one-shot states, which return to the idle.
    EXPECT_EQ(Run(*backend, 1.0f), Quads("char_animations_sleeping", 0, 6));
    EXPECT_TRUE(backend->IsPlaying(TargetAnimationState::Sleeping));
    EXPECT_FALSE(backend->IsPlaying(TargetAnimationState::IdleLoop));
}

TEST_F(OriginalTargetAnimationBackendTest, TheZzzOverlaysWalkTheirCycleOneAfterTheOther) {
    auto backend = Make({.night = true});
    Framework::Visual::Image* first = backend->ZzzOverlay(0);
    Framework::Visual::Image* second = backend->ZzzOverlay(1);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_FALSE(first->visible);
    EXPECT_EQ(first->rotationCenterX, -160);
    backend->SetSleepOverlayVisible(true);
    struct Sample {
        float at;
        bool firstVisible;
        float firstScale, firstRotation, firstAlpha;
        bool secondVisible;
    };
    // During the first 0.4 s the scale grows by 0.475 a second from 0.61, giving 0.705 at 0.2 s,
    // and alpha rises by 2.5 a second to reach 1. Growth then slows to 0.3 a second. Values for a
    // hidden Z are placeholders and are not compared.
    const Sample samples[] = {
        {0.2f, true, 0.705f, 19, 0.5f, false},   {0.35f, true, 0.77625f, 11.5f, 0.875f, false},
        {0.45f, true, 0.815f, 7.1667f, 1, true}, // the second Z comes 0.4 s after the first
        {0.55f, true, 0.845f, 3.5f, 1, true},    {1.65f, false, 0, 0, 0, true},
        {2.0f, true, 0.705f, 19, 0.5f, false}, // one cycle of 1.8 s later
    };
    float now = 0;
    for (const Sample& s : samples) {
        SCOPED_TRACE(s.at);
        // Sample times are multiples of the 0.05 s step. The small margin keeps accumulated
        // rounding error in now from causing one step too many.
        while (now < s.at - 0.0001f) {
            backend->UpdateSleepOverlays(0.05f);
            now += 0.05f;
        }
        EXPECT_EQ(first->visible, s.firstVisible);
        EXPECT_EQ(second->visible, s.secondVisible);
        if (s.firstVisible) {
            EXPECT_NEAR(first->scaleX, s.firstScale, 1e-4f);
            EXPECT_NEAR(first->scaleY, s.firstScale, 1e-4f);
            EXPECT_NEAR(first->rotation, s.firstRotation, 1e-3f);
            EXPECT_NEAR(first->color.a, s.firstAlpha, 1e-4f);
        }
    }
    // Each Z has its own offset from the mascot: the first sits 120 to the right and 120 up, the
    // second 100 and 100.
    backend->SyncSleepOverlayPosition(500, 600);
    EXPECT_EQ(first->x, 620);
    EXPECT_EQ(first->y, 480);
    EXPECT_EQ(second->x, 600);
    EXPECT_EQ(second->y, 500);

    Testing::RecordingRenderBackend renderer;
    backend->DrawSleepOverlays();
    // The clock stands at 2.0 s here, where the first Z has begun its second cycle and the second
    // is in its hidden stretch.
    EXPECT_EQ(renderer.draws.size(), 1u) << "the visible Z only";
    backend->SetSleepOverlayVisible(false);
    EXPECT_FALSE(first->visible);
    EXPECT_FALSE(second->visible);
}

TEST_F(OriginalTargetAnimationBackendTest, ZzzStepsCarryTheirOverrunIntoTheNextSteps) {
    Framework::Visual::Image overlay;
    int step = 0;
    float elapsed = 0;
    // Step and elapsed belong to the caller and are updated in place. 0.8 s uses up step 0 (0.4 s)
    // and step 1 (0.3 s), and the 0.1 s left over is already applied to the pose of step 2.
    OriginalTargetAnimationBackend::AdvanceZzzState(overlay, step, elapsed, 0.4f + 0.3f + 0.1f);
    EXPECT_EQ(step, 2);
    EXPECT_NEAR(elapsed, 0.1f, 1e-5f);
    EXPECT_NEAR(overlay.rotation, -7.5f, 1e-3f);
    // Brings the total to 1.45 s of the 1.8 s cycle, which is in step 4, the hidden one.
    OriginalTargetAnimationBackend::AdvanceZzzState(overlay, step, elapsed, 0.1f + 0.55f);
    EXPECT_EQ(step, 4);
    EXPECT_FALSE(overlay.visible);
    // 3.6 s is twice the 1.8 s cycle, so one large jump has to wrap around twice and land in the
    // same step.
    OriginalTargetAnimationBackend::AdvanceZzzState(overlay, step, elapsed, 3.6f);
    EXPECT_EQ(step, 4) << "two whole cycles";
}

TEST_F(OriginalTargetAnimationBackendTest, TheFizzworkTapPlaysItsReactionAndIdlesAfter) {
    auto backend = Make({.fizzwork = true});
    EXPECT_TRUE(backend->IsFizzworkTheme());
    backend->PlayFizzworkTapIdle();
    // The reaction's 30 quads take 1.5 s, and the extra 0.02 s shows the first quad of the plain
    // idle, not one from the theme's sheet.
    EXPECT_EQ(Run(*backend, 30 * 0.05f + 0.02f),
              Concat({Quads("char_animations_fizzwork", 24, 53), {{"char_animations", 0}}}));
}

} // namespace
} // namespace Vinesnap::GameMain
