// Ants carrying a candy in play: along an open trail from segment to segment and off its end, and
// a tap on the carried candy, within a square of 30 each way that takes its left and top edges and
// leaves its right and bottom ones, makes them drop it.

#include "core/game/scene/replay_fixture.hpp"

#include "core/game/game_test_support.hpp"
#include "core/game/objects/candy_attachments.hpp"
#include "core/game/objects/candy_context.hpp"

#include <algorithm>

namespace Vinesnap::GameMain {
namespace {

using Framework::Core::Vector;

class SceneAntsTest : public Testing::ReplayTest {
protected:
    // Counts from the start of the test, since each test gets a new fixture and so a new recorder.
    int Heard(const char* sound) const {
        return static_cast<int>(std::count(services.sounds.begin(), services.sounds.end(), sound));
    }

    Testing::RecordingObjectServices services;
};

TEST_F(SceneAntsTest, TheCandyGoesSilentlyFromSegmentToSegmentAndIsDroppedAtTheEnd) {
    // Three path points give two segments, so there is one handover. The candy starts 150 higher
    // than the ants and has to fall to them.
    Load(Level(R"(<candy x="120" y="150"/>)", R"(<ants x="100" y="300" moveSpeed="80" path="0,0,150,0,300,0"/>)"));
    // A reference to the live state, so the loops below see each tick's change.
    const CandyAttachments& held = Scene().Candies.front()->Lifecycle.Attachments;
    // The limit turns a candy that is never taken into a failed assertion instead of an endless
    // loop.
    for (int i = 0; i < 120 && held.antSegment == nullptr; ++i) {
        Tick();
    }
    ASSERT_NE(held.antSegment, nullptr);
    // Kept only to compare addresses, never to read the segment.
    const void* first = held.antSegment;
    bool handedOver = false;
    for (int i = 0; i < 1200 && held.antSegment != nullptr; ++i) {
        Tick();
        // The null check keeps the final drop from counting as a handover.
        handedOver = handedOver || (held.antSegment != nullptr && held.antSegment != first);
        if (held.antSegment != nullptr) {
            EXPECT_EQ(Heard("ants_drop_candy"), 0) << "no drop while carried";
        }
    }
    EXPECT_TRUE(handedOver) << "the second segment took it over";
    EXPECT_EQ(held.antSegment, nullptr) << "dropped off the end of the trail";
    // One take sound for two segments: the handover itself is silent.
    EXPECT_EQ(Heard("ants_take_candy"), 1);
    EXPECT_EQ(Heard("ants_drop_candy"), 1);
}

struct DropCase {
    const char* name;
    // Offset of the tap from the candy's position, in world units.
    Vector tap;
    bool drops;
};

class AntDropTest : public SceneAntsTest, public ::testing::WithParamInterface<DropCase> {};

TEST_P(AntDropTest, ATapOnTheCarriedCandyDropsIt) {
    const DropCase& c = GetParam();
    Load(Level(R"(<candy x="320" y="150"/>)", R"(<ants x="100" y="300" moveSpeed="50" path="0,0,400,0"/>)"));
    const CandyAttachments& held = Scene().Candies.front()->Lifecycle.Attachments;
    for (int i = 0; i < 120 && held.antSegment == nullptr; ++i) {
        Tick();
    }
    ASSERT_NE(held.antSegment, nullptr) << "the ants took the candy";
    Tick(5);
    // Read after the last tick, because the candy moves while carried; no tick comes between this
    // and the tap, so the offset is exact.
    const Vector at = CandyAt();
    Tap(Vector(at.x + c.tap.x, at.y + c.tap.y));
    // No tick follows the tap either, so the drop has to happen in the touch handling itself.
    EXPECT_EQ(held.antSegment == nullptr, c.drops);
    EXPECT_EQ(Heard("ants_drop_candy"), c.drops ? 1 : 0);
}

// Sideways, an offset d hits when -30 <= d < 30: -30 and 29 drop the candy, -31 and 30 do not.
const DropCase DropCases[] = {
    {"OnTheCandy", Vector(0.0f, 0.0f), true},       {"TwentyNineRight", Vector(29.0f, 0.0f), true},
    {"ThirtyRight", Vector(30.0f, 0.0f), false},    {"ThirtyLeft", Vector(-30.0f, 0.0f), true},
    {"ThirtyOneLeft", Vector(-31.0f, 0.0f), false}, {"TwentyNineBelow", Vector(0.0f, 29.0f), true},
    {"ThirtyBelow", Vector(0.0f, 30.0f), false},
};

// The case names become test names, so they must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(Scene, AntDropTest, ::testing::ValuesIn(DropCases),
                         [](const ::testing::TestParamInfo<DropCase>& info) { return info.param.name; });

} // namespace
} // namespace Vinesnap::GameMain
