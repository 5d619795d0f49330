// Ants carrying a candy in play: a tap on the carried candy makes them drop it, within a square of
// 30 each way that takes its left and top edges and leaves its right and bottom ones.

#include "core/game/scene/replay_fixture.hpp"

#include "core/game/game_test_support.hpp"
#include "core/game/objects/candy_attachments.hpp"
#include "core/game/objects/candy_context.hpp"

#include <algorithm>

namespace Vinesnap::GameMain {
namespace {

using Framework::Core::Vector;

struct DropCase {
    const char* name;
    Vector tap;
    bool drops;
};

class AntDropTest : public Testing::ReplayTest, public ::testing::WithParamInterface<DropCase> {
protected:
    Testing::RecordingObjectServices services;
};

TEST_P(AntDropTest, ATapOnTheCarriedCandyDropsIt) {
    const DropCase& c = GetParam();
    Load(Level(R"(<candy x="320" y="150"/>)", R"(<ants x="100" y="300" moveSpeed="50" path="0,0,400,0"/>)"));
    const CandyAttachments& held = Scene().Candies.front()->Lifecycle.Attachments;
    for (int i = 0; i < 120 && held.antSegment == nullptr; ++i) {
        Tick();
    }
    ASSERT_NE(held.antSegment, nullptr) << "the ants took the candy";
    Tick(5);
    const Vector at = CandyAt();
    Tap(Vector(at.x + c.tap.x, at.y + c.tap.y));
    EXPECT_EQ(held.antSegment == nullptr, c.drops);
    EXPECT_EQ(std::count(services.sounds.begin(), services.sounds.end(), "ants_drop_candy"), c.drops ? 1 : 0);
}

const DropCase DropCases[] = {
    {"OnTheCandy", Vector(0.0f, 0.0f), true},       {"TwentyNineRight", Vector(29.0f, 0.0f), true},
    {"ThirtyRight", Vector(30.0f, 0.0f), false},    {"ThirtyLeft", Vector(-30.0f, 0.0f), true},
    {"ThirtyOneLeft", Vector(-31.0f, 0.0f), false}, {"TwentyNineBelow", Vector(0.0f, 29.0f), true},
    {"ThirtyBelow", Vector(0.0f, 30.0f), false},
};

INSTANTIATE_TEST_SUITE_P(Scene, AntDropTest, ::testing::ValuesIn(DropCases),
                         [](const ::testing::TestParamInfo<DropCase>& info) { return info.param.name; });

} // namespace
} // namespace Vinesnap::GameMain
