// Mechanical hands as the player sees and hears them: the open hand bounces when it lets a candy
// go and when two claws clap, and the sounds of it reach the sound manager.

#include "core/game/scene/replay_fixture.hpp"

#include "core/framework/visual/image.hpp"
#include "core/game/game_test_support.hpp"
#include "core/game/objects/mechanical_hand.hpp"

#include <algorithm>
#include <string>
#include <vector>

namespace Vinesnap::GameMain {
namespace {

class SceneHandBounceTest : public Testing::ReplayTest {
protected:
    // For each open hand drawn, how much wider than at rest it was drawn at most over the next
    // steps (the last of them shows it at rest again).
    std::vector<float> OpenHandBounces(int steps) {
        const Framework::Visual::Texture2D* atlas = Framework::Visual::Image::TextureForResource("obj_robohand");
        std::vector<std::vector<float>> frames;
        for (int i = 0; i < steps; ++i) {
            Scene().Update(GameScene::Step);
            backend.ClearRecords();
            Scene().Draw();
            std::vector<float>& widths = frames.emplace_back();
            for (const Testing::RecordedDraw& draw : backend.draws) {
                if (draw.texture == atlas && Testing::DrawnQuad(draw) == MechanicalHand::OpenHandQuad) {
                    const auto [left, right] = std::minmax_element(draw.vertices.begin(), draw.vertices.end(),
                                                                   [](auto& a, auto& b) { return a.x < b.x; });
                    widths.push_back(right->x - left->x);
                }
            }
        }
        std::vector<float> bounces;
        const std::vector<float>& rest = frames.back();
        for (std::size_t hand = 0; hand < rest.size(); ++hand) {
            float widest = 0.0f;
            for (const std::vector<float>& widths : frames) {
                widest = hand < widths.size() ? std::max(widest, widths[hand]) : widest;
            }
            bounces.push_back(rest[hand] > 0.0f ? widest / rest[hand] : 0.0f);
        }
        return bounces;
    }
    int Heard(const std::string& sound) const {
        const std::vector<ReplaySound> sounds = replay->Sounds();
        return static_cast<int>(std::count_if(sounds.begin(), sounds.end(),
                                              [&](const ReplaySound& heard) { return heard.Name == sound; }));
    }
};

TEST_F(SceneHandBounceTest, ATapOnTheHoldingClawLetsTheCandyGoAndTheOpenHandBounces) {
    // The claw hangs below the hand; the candy starts just below it.
    Load(Level(R"(<candy x="300" y="125"/>)", R"(<hand x="320" y="50" segmentsCount="1" segment1Angle="90" )"
                                              R"(segment1Length="60" segment1Rotatable="false"/>)"));
    MechanicalHand& hand = *Scene().Hands.front();
    for (int i = 0; i < 90 && hand.state != MechanicalHand::StateHolding; ++i) {
        Tick();
    }
    ASSERT_EQ(hand.state, MechanicalHand::StateHolding);
    EXPECT_EQ(Heard("hand_catch"), 1);
    Tick(30);
    Tap(hand.ClawPosition());
    ASSERT_EQ(hand.state, MechanicalHand::StateReleasing);
    EXPECT_EQ(Heard("hand_drop"), 1);
    const std::vector<float> bounces = OpenHandBounces(15);
    ASSERT_EQ(bounces.size(), 1u) << "the open hand is drawn";
    // Up by a quarter in 0.05 s, back in 0.1 s more.
    EXPECT_GT(bounces.front(), 1.15f);
}

TEST_F(SceneHandBounceTest, TwoOpenClawsThatMeetClapAndBothOpenHandsBounce) {
    // Two arms of one joint: the first points down and turns, the second points left; a quarter
    // turn of the first lays its claw on the second's.
    Load(Level(R"(<candy x="100" y="400"/>)",
               R"(<hand x="300" y="50" segmentsCount="1" segment1Angle="90" segment1Length="60" )"
               R"(segment1Rotatable="true"/><hand x="300" y="50" segmentsCount="1" segment1Angle="180" )"
               R"(segment1Length="60" segment1Rotatable="false"/>)"));
    ASSERT_EQ(Scene().Hands.size(), 2u);
    Tick(5);
    EXPECT_EQ(Heard("hand_clap"), 0) << "apart, they do not clap";
    Tap(Scene().Hands.front()->JointAtIndexPosition(0));
    ASSERT_EQ(Heard("hand_rotate"), 1);
    const std::vector<float> bounces = OpenHandBounces(40);
    EXPECT_EQ(Heard("hand_clap"), 1);
    ASSERT_EQ(bounces.size(), 2u);
    EXPECT_GT(bounces[0], 1.05f) << "the first open hand bounced";
    EXPECT_GT(bounces[1], 1.05f) << "the second open hand bounced";
}

} // namespace
} // namespace Vinesnap::GameMain
