/*
 * Checks the drawing of a ghost's hook form: its back and front pictures, the dashed reach circle
 * and the clouds. Hooks are assembled by hand from a resolved axis, and a radius of -1 gives one
 * without a circle. Colours and blend changes are read back from the recording backend, which has
 * to exist before Draw is called. The hook's own alpha governs its pictures and its circle alike.
 */
#include "core/game/objects/ghost_grab.hpp"

#include "core/framework/core/rgba_color.hpp"
#include "core/framework/platform/render_backend.hpp"
#include "core/game/game_test_support.hpp"
#include "core/game/hook_fixture.hpp"
#include "core/game/objects/grab_axis_resolver.hpp"
#include "support/recording_render_backend.hpp"

#include <gmock/gmock.h>

#include <algorithm>
#include <memory>
#include <string>

using Vinesnap::Framework::Core::RGBAColor;
using Vinesnap::GameMain::GhostGrab;
using Vinesnap::GameMain::GrabAxisRequest;
using Vinesnap::GameMain::GrabAxisResolver;
using Vinesnap::GameMain::LevelObjectKind;
using Vinesnap::Testing::DrawKind;
using Vinesnap::Testing::RecordingRenderBackend;

namespace {

class GhostGrabTest : public Vinesnap::Testing::HookTest {
protected:
    void SetUp() override {
        HookTest::SetUp();
        textures.Add("obj_ghost", 8);
    }

    // Follows the order a hook needs: position, then the resolved axis, then the visuals that
    // depend on it. The request repeats the hook's position so that both describe the same place.
    std::unique_ptr<GhostGrab> Make(float radius) {
        auto hook = std::make_unique<GhostGrab>();
        hook->InitWithPosition(500.0f, 200.0f);
        GrabAxisRequest request;
        request.radius = radius;
        request.x = 500.0f;
        request.y = 200.0f;
        hook->InstallAxis(GrabAxisResolver::Resolve(request, false));
        hook->CreateAxisVisuals();
        return hook;
    }

    // The colours of the reach circle's dashes.
    static std::vector<std::uint32_t> CircleColours(const RecordingRenderBackend& backend) {
        std::vector<std::uint32_t> colours;
        for (const auto& draw : backend.draws) {
            if (draw.kind == DrawKind::ColoredStrip) {
                for (const auto& vertex : draw.vertices) {
                    // Fully transparent vertices are left out, so what remains is only the colour
                    // that can be seen and can be compared with one expected value.
                    if ((vertex.color >> 24) != 0) {
                        colours.push_back(vertex.color);
                    }
                }
            }
        }
        return colours;
    }
};

// One combination of pack colour and hook alpha with the circle colour it must give. An empty pack
// stands for the default blue.
struct CircleCase {
    std::optional<RGBAColor> pack;
    float hookAlpha;
    RGBAColor expected;
};

class GhostGrabCircleTest : public GhostGrabTest, public ::testing::WithParamInterface<CircleCase> {};

TEST_P(GhostGrabCircleTest, ReachCircleTakesThePackColourAndFadesWithTheHook) {
    const CircleCase& c = GetParam();
    const auto hook = Make(200.0f);
    hook->packColor = c.pack;
    hook->color = RGBAColor(1, 1, 1, c.hookAlpha);
    RecordingRenderBackend backend;
    hook->Draw();
    const std::vector<std::uint32_t> colours = CircleColours(backend);
    // Without this, all_of would succeed on an empty list and a circle that was not drawn would
    // pass.
    ASSERT_FALSE(colours.empty());
    // Both sides are compared as packed colours, so the expected value goes through the same
    // rounding as the drawn vertices.
    const std::uint32_t wanted = c.expected.ToColor();
    EXPECT_TRUE(std::all_of(colours.begin(), colours.end(), [wanted](std::uint32_t v) { return v == wanted; }))
        << std::hex << colours.front() << " " << wanted;
}

// The first two cases change only the hook's alpha under the default colour. In the third the
// pack's own alpha of 0.1 is dropped: its red, green and blue are kept and the hook's 0.8 is used.
INSTANTIATE_TEST_SUITE_P(GhostGrab, GhostGrabCircleTest,
                         ::testing::Values(CircleCase{std::nullopt, 0.5f, RGBAColor(0.2f, 0.5f, 0.9f, 0.5f)},
                                           CircleCase{std::nullopt, 1.0f, RGBAColor(0.2f, 0.5f, 0.9f, 1.0f)},
                                           CircleCase{RGBAColor(1.0f, 0.0f, 0.3f, 0.1f), 0.8f,
                                                      RGBAColor(1.0f, 0.0f, 0.3f, 0.8f)}));

TEST_F(GhostGrabTest, DrawsItsBackThenCircleThenFrontAndLeavesPremultipliedBlending) {
    const auto hook = Make(200.0f);
    EXPECT_EQ(hook->Kind(), LevelObjectKind::GhostHook);
    ASSERT_NE(hook->backImage, nullptr);
    ASSERT_NE(hook->frontImage, nullptr);
    hook->color = RGBAColor(1, 1, 1, 0.5f);
    RecordingRenderBackend backend;
    hook->Draw();
    // The pictures receive the hook's alpha during Draw, so they are inspected only afterwards.
    EXPECT_EQ(hook->backImage->color.a, 0.5f);
    EXPECT_EQ(hook->frontImage->color.a, 0.5f);

    const std::string premultiplied =
        "SetBlendFunc(" + std::to_string(Vinesnap::Framework::Platform::BlendingFactor::One) + "," +
        std::to_string(Vinesnap::Framework::Platform::BlendingFactor::OneMinusSrcAlpha) + ")";
    const std::string straight = "SetBlendFunc(" +
                                 std::to_string(Vinesnap::Framework::Platform::BlendingFactor::SrcAlpha) + "," +
                                 std::to_string(Vinesnap::Framework::Platform::BlendingFactor::OneMinusSrcAlpha) + ")";
    std::vector<std::string> blends;
    // Searching backwards from position 0 can match only at the start of the string, so this keeps
    // just the blend calls, in the order they were made.
    std::copy_if(backend.calls.begin(), backend.calls.end(), std::back_inserter(blends),
                 [](const std::string& call) { return call.rfind("SetBlendFunc", 0) == 0; });
    // The circle needs straight alpha, so the blend is switched for it and then put back for the
    // front picture and whatever is drawn after the hook.
    EXPECT_THAT(blends, ::testing::ElementsAre(premultiplied, straight, premultiplied));
    // Back picture, the circle's dashes, front picture, three clouds.
    ASSERT_GE(backend.draws.size(), 6u);
    EXPECT_EQ(Vinesnap::Testing::DrawnQuad(backend.draws.front()), 4);
    EXPECT_EQ(backend.draws[1].kind, DrawKind::ColoredStrip);
    const auto front = std::find_if(backend.draws.begin(), backend.draws.end(),
                                    [](const auto& d) { return Vinesnap::Testing::DrawnQuad(d) == 5; });
    ASSERT_NE(front, backend.draws.end());
    // Four draws from the front picture to the end are the front itself and the three clouds,
    // which shows that no dash comes after it.
    EXPECT_EQ(backend.draws.end() - front, 4);
}

TEST_F(GhostGrabTest, DrawsNothingBehindTheRopesAndNothingWhenHidden) {
    const auto hook = Make(200.0f);
    RecordingRenderBackend backend;
    // One recorder serves both halves. The hidden Draw is judged by the same list, which must
    // still be empty after DrawBack.
    hook->DrawBack();
    EXPECT_TRUE(backend.draws.empty());
    hook->visible = false;
    hook->Draw();
    EXPECT_TRUE(backend.draws.empty());
}

TEST_F(GhostGrabTest, RopedHookDrawsItsRopeAndNoCircle) {
    // The negative radius leaves the hook without automatic reach, so it is given a rope of length
    // 300 directly.
    const auto hook = Make(-1.0f);
    GiveRope(*hook, 300.0f);
    RecordingRenderBackend backend;
    hook->Draw();
    // The rope's point count is read after Draw, as evidence that the hook's drawing includes its
    // rope.
    EXPECT_GT(hook->Rope()->drawPtsCount, 0);
    EXPECT_EQ(hook->ChildsCount(), 5);
}

} // namespace
