/*
 * Drives a root controller through screen switches and checks the fade between them, with a
 * recording backend for draw calls and a journal of strings for what reaches the screens. A
 * deactivated screen finishes in a tick, where the root asks its next callback for the follower,
 * captures both screens and starts the fade. While the fade runs, draws show the captures in place
 * of the live screen, and updates and input do not reach it. Tests therefore tick and draw in turn
 * until the fade is over.
 */
#include "core/framework/core/root_controller.hpp"

#include "core/framework/core/controller_test_support.hpp"
#include "core/framework/visual/texture_2d.hpp"
#include "support/recording_render_backend.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

namespace Vinesnap::Framework::Core {
namespace {

using Testing::DrawKind;
using Testing::FlowRoot;
using Testing::RecordingRenderBackend;
using Testing::ScreenController;

constexpr float Tick = 0.016f;

const std::array<TouchLocation, 1> PressAt{TouchLocation{1, TouchLocation::StatePressed, Vector(5, 5)}};

// The clock still advances without an active controller, but nothing is drawn, and touches, back
// and pause requests answer false because nobody handled them.
TEST(RootControllerWithoutActiveControllerTest, TickDrawAndInputDoNothing) {
    RecordingRenderBackend backend;
    RootController root;

    root.PerformTick(Tick);
    root.PerformDraw();
    root.MouseMoved(1, 2);
    root.HandleMouseWheel(3);

    EXPECT_FLOAT_EQ(root.clock, Tick);
    EXPECT_TRUE(backend.draws.empty());
    EXPECT_FALSE(root.TouchesBeganwithEvent(PressAt));
    EXPECT_FALSE(root.BackButtonPressed());
    EXPECT_FALSE(root.EnsurePaused());
}

// Two screens, A (child 0) and B (child 1); when one finishes the other comes up.
class RootFadeTest : public ::testing::Test {
protected:
    void SetUp() override {
        root.AddChildwithID(std::make_unique<ScreenController>(&root, journal, "A"), 0);
        root.AddChildwithID(std::make_unique<ScreenController>(&root, journal, "B"), 1);
        // The argument is the id of the screen that finished: 0 brings up 1, and 1 brings up 0.
        root.next = [this](int id) { root.ActivateChild(id == 0 ? 1 : 0); };
        root.transitionType = RootController::TransitionFade;
        root.ActivateChild(0);
        journal.clear();
    }
    ScreenController& Screen(int id) { return *static_cast<ScreenController*>(root.GetChild(id)); }
    // A finishes at the end of one tick, and B comes up.
    void SwitchToB() {
        Screen(0).Deactivate();
        root.PerformTick(Tick);
    }
    // Draws frames, `ticksPerFrame` ticks before each, until the fade has ended; answers the count.
    int FramesOfTheFade(int ticksPerFrame) {
        int frames = 0;
        // The bound of 1000 turns a fade that never ends into a wrong count instead of a hang.
        while (root.IsTransitionRunning() && frames < 1000) {
            for (int i = 0; i < ticksPerFrame; ++i) {
                root.PerformTick(Tick);
            }
            root.PerformDraw();
            ++frames;
        }
        return frames;
    }

    // Members are destroyed in reverse order, so the backend and the journal outlive the root and
    // the screens it owns, which write to the journal.
    RecordingRenderBackend backend;
    std::vector<std::string> journal;
    FlowRoot root;
};

TEST_F(RootFadeTest, FirstScreenOfTheRunComesUpWithoutAFade) {
    EXPECT_FALSE(root.IsTransitionRunning());
    EXPECT_EQ(root.previousCapture, nullptr);
    EXPECT_EQ(root.nextCapture, nullptr);
    EXPECT_EQ(root.activeController, &Screen(0));
}

TEST_F(RootFadeTest, SwitchingScreensCapturesBothAndStartsAFade) {
    SwitchToB();

    EXPECT_TRUE(root.IsTransitionRunning());
    ASSERT_NE(root.previousCapture, nullptr);
    ASSERT_NE(root.nextCapture, nullptr);
    EXPECT_NE(root.previousCapture->Handle(), nullptr);
    EXPECT_FLOAT_EQ(root.transitionEndTime, root.clock + 0.4f);
    EXPECT_EQ(root.activeController, &Screen(1));
}

TEST_F(RootFadeTest, FadeShowsAboutTwentyFiveFramesHoweverManyTicksComeBetween) {
    SwitchToB();
    const int oneTickPerFrame = FramesOfTheFade(1);

    SwitchToB(); // back to A, then to B again, with three ticks between frames
    FramesOfTheFade(1);
    Screen(1).Deactivate();
    root.PerformTick(Tick);
    ASSERT_TRUE(root.IsTransitionRunning());
    const int threeTicksPerFrame = FramesOfTheFade(3);

    // 0.4 s of fade at 0.016 s a step is 25 frames; up to 27 pass, as float sums may miss 0.4
    // slightly. Three ticks per frame give the same count, so the fade advances once per drawn
    // frame, not once per tick.
    EXPECT_GE(oneTickPerFrame, 25);
    EXPECT_LE(oneTickPerFrame, 27);
    EXPECT_EQ(threeTicksPerFrame, oneTickPerFrame);
    EXPECT_EQ(root.previousCapture, nullptr) << "captures are released when the fade ends";
    EXPECT_EQ(root.nextCapture, nullptr);
}

TEST_F(RootFadeTest, NoScreenUpdatesWhileTheFadeRuns) {
    SwitchToB();
    journal.clear();
    FramesOfTheFade(1);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "B update"), 0);

    journal.clear();
    root.PerformTick(Tick);
    root.PerformDraw();
    EXPECT_EQ(journal, (std::vector<std::string>{"B update", "B draw"}));
}

TEST_F(RootFadeTest, OldScreenDarkensThenTheNewOneEmergesFromBlack) {
    SwitchToB();
    // The captures are released when the fade ends, so after the loop these pointers may be
    // compared as addresses but not dereferenced.
    const Visual::Texture2D* previous = root.previousCapture.get();
    const Visual::Texture2D* next = root.nextCapture.get();
    struct Seen {
        const Visual::Texture2D* capture;
        std::uint32_t blackAlpha;
    };
    std::vector<Seen> frames;
    while (root.IsTransitionRunning()) {
        root.PerformTick(Tick);
        backend.ClearRecords();
        root.PerformDraw();
        // Each fade frame is one capture with a black strip laid over it; the alpha of that strip
        // is the top byte of its packed colour.
        ASSERT_EQ(backend.draws.size(), 2u);
        EXPECT_EQ(backend.draws[0].kind, DrawKind::TexturedStrip);
        EXPECT_EQ(backend.draws[1].kind, DrawKind::ColoredStrip);
        frames.push_back({backend.draws[0].texture, backend.draws[1].vertices[0].color >> 24});
    }

    ASSERT_GE(frames.size(), 4u);
    EXPECT_EQ(frames.front().capture, previous);
    EXPECT_EQ(frames.back().capture, next);
    EXPECT_LT(frames.front().blackAlpha, 40u) << "the old screen starts nearly clear";
    EXPECT_LT(frames.back().blackAlpha, 40u) << "the new screen ends nearly clear";
    const auto darkest = std::max_element(frames.begin(), frames.end(),
                                          [](const Seen& a, const Seen& b) { return a.blackAlpha < b.blackAlpha; });
    EXPECT_GT(darkest->blackAlpha, 215u);
}

TEST_F(RootFadeTest, WithoutATransitionScreensSwitchAtOnce) {
    root.transitionType = RootController::TransitionNone;
    SwitchToB();
    EXPECT_FALSE(root.IsTransitionRunning());
    EXPECT_EQ(root.previousCapture, nullptr);
    EXPECT_EQ(root.nextCapture, nullptr);
}

// PressAt holds only a pressed touch, yet the ended and moved calls answer true as well: during a
// fade the root claims touches whatever their phase. A pause request is the exception and still
// reaches B.
TEST_F(RootFadeTest, InputDuringAFadeIsSwallowed) {
    SwitchToB();
    journal.clear();

    EXPECT_TRUE(root.TouchesBeganwithEvent(PressAt));
    EXPECT_TRUE(root.TouchesEndedwithEvent(PressAt));
    EXPECT_TRUE(root.TouchesMovedwithEvent(PressAt));
    EXPECT_TRUE(root.BackButtonPressed());
    root.MouseMoved(3, 4);
    EXPECT_TRUE(journal.empty());
    EXPECT_TRUE(root.EnsurePaused());
    EXPECT_EQ(journal, std::vector<std::string>{"B pause menu"});
}

// Suspended touches answer false, while back is still claimed but not passed on. The pause request
// does get through, which is why it comes first in the journal compared at the end.
TEST_F(RootFadeTest, InputWhileTheApplicationIsInactive) {
    root.inputSuspended = true;

    EXPECT_FALSE(root.TouchesBeganwithEvent(PressAt));
    EXPECT_TRUE(root.BackButtonPressed());
    root.MouseMoved(3, 4);
    EXPECT_TRUE(journal.empty());
    EXPECT_TRUE(root.EnsurePaused());

    root.inputSuspended = false;
    EXPECT_TRUE(root.TouchesBeganwithEvent(PressAt));
    EXPECT_TRUE(root.BackButtonPressed());
    root.MouseMoved(3, 4);
    EXPECT_EQ(journal, (std::vector<std::string>{"A pause menu", "A down 5,5", "A back", "A mouse 3,4"}));
}

TEST_F(RootFadeTest, DroppingTheCapturesCountsThemAndEndsTheFade) {
    SwitchToB();
    EXPECT_EQ(root.DropTransitionCaptures(), 2);
    EXPECT_FALSE(root.IsTransitionRunning());
    EXPECT_EQ(root.DropTransitionCaptures(), 0);

    journal.clear();
    root.PerformDraw();
    EXPECT_EQ(journal, std::vector<std::string>{"B draw"});
}

} // namespace
} // namespace Vinesnap::Framework::Core
