// A frame of the level against the recording back-end: what is drawn over what.

#include "core/game/scene/replay_fixture.hpp"

#include "core/framework/core/renderer.hpp"
#include "core/framework/core/vertex_types.hpp"
#include "core/framework/platform/platform_services.hpp"
#include "core/framework/visual/animations_pool.hpp"
#include "core/framework/visual/image.hpp"
#include "core/game/objects/bubble.hpp"
#include "core/game/tutorials/tutorial_prompt.hpp"

#include <array>
#include <vector>

namespace Vinesnap::GameMain {
namespace {

using Framework::Core::Vector;
using Framework::Visual::Image;
using Framework::Visual::Texture2D;
using Testing::DrawKind;

// A trail that draws one line.
class LineTrace : public FingerTrace {
public:
    void Draw() override {
        std::array<Framework::Core::VertexPositionColor, 2> line{};
        Framework::Core::Renderer::DrawLineStrip(line, 2);
    }

protected:
    void AddSegment(float, float, float, float) override {}
    void UpdateCore(float) override {}
    void ResetCore() override {}
    void BuildSnapshot(std::vector<Vector>&, std::vector<FingerTraceSpritePose>&) override {}
};

class SceneDrawTest : public Testing::ReplayTest {
protected:
    // The index of the first draw of the texture, -1 when it was not drawn.
    int FirstDrawOf(const Texture2D* texture) const {
        for (std::size_t i = 0; i < backend.draws.size(); ++i) {
            if (backend.draws[i].texture == texture) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }
    int LastDrawOf(const Texture2D* texture) const {
        for (std::size_t i = backend.draws.size(); i-- > 0;) {
            if (backend.draws[i].texture == texture) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }
    int FirstDrawOf(DrawKind kind) const {
        for (std::size_t i = 0; i < backend.draws.size(); ++i) {
            if (backend.draws[i].kind == kind) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }
    static std::unique_ptr<Image> Picture(std::string_view resource) {
        auto image = std::make_unique<Image>();
        Image::InitializeFromResource(image.get(), resource, 0);
        return image;
    }
};

TEST_F(SceneDrawTest, MascotsThenHooksAndRopesThenCandiesThenWorldEffectsAndTrailsAndTheHudLast) {
    Load(OneRopeLevel());
    Scene().TouchSlots[0] = std::make_unique<PointerGestureState>(std::make_unique<LineTrace>());
    Scene().AniPool->AddChild(Picture("obj_spider"));
    Scene().HudPool->AddChild(Picture("hud_ui"));
    backend.ClearRecords();
    Scene().Draw();

    const int support = FirstDrawOf(Image::TextureForResource("char_supports"));
    const int hook = FirstDrawOf(Image::TextureForResource("obj_hook"));
    const int candy = FirstDrawOf(Image::TextureForResource("candies/obj_candy_01_new"));
    const int effect = FirstDrawOf(Image::TextureForResource("obj_spider"));
    const int trail = FirstDrawOf(DrawKind::LineStrip);
    const int hud = LastDrawOf(Image::TextureForResource("hud_ui"));
    ASSERT_NE(support, -1);
    ASSERT_NE(hook, -1);
    ASSERT_NE(candy, -1);
    ASSERT_NE(effect, -1);
    ASSERT_NE(trail, -1);
    ASSERT_NE(hud, -1);
    EXPECT_LT(support, hook);
    EXPECT_LT(hook, candy);
    EXPECT_LT(candy, effect);
    EXPECT_LT(effect, trail);
    EXPECT_LT(trail, hud);
    EXPECT_EQ(hud, static_cast<int>(backend.draws.size()) - 1);
}

TEST_F(SceneDrawTest, TheWorldIsDrawnThroughTheCameraAndTheHudWithoutIt) {
    Load(OneRopeLevel());
    Scene().Camera->offset = Vector(100, 50);
    backend.ClearRecords();
    Scene().Draw();
    const int hook = FirstDrawOf(Image::TextureForResource("obj_hook"));
    ASSERT_NE(hook, -1);
    // The hook at world (1280, 150) lands at (1180, 100) on the screen.
    const auto& vertices = backend.draws[static_cast<std::size_t>(hook)].vertices;
    float minX = 1e9f, maxX = -1e9f;
    for (const auto& v : vertices) {
        minX = std::min(minX, v.x);
        maxX = std::max(maxX, v.x);
    }
    EXPECT_NEAR((minX + maxX) / 2.0f, 1180.0f, 40.0f);
}

TEST_F(SceneDrawTest, DrawingIsWhereRopesLearnTheirCurveAndWithoutABackEndNothingHappens) {
    Load(OneRopeLevel());
    Framework::Platform::PlatformServices::set_RenderBackend(nullptr);
    Scene().Draw();
    EXPECT_EQ(Rope().drawPtsCount, 0);
    Framework::Platform::PlatformServices::set_RenderBackend(&backend);
    Scene().Draw();
    EXPECT_GT(Rope().drawPtsCount, 0);
}

TEST_F(SceneDrawTest, ACandyInTheProfessorsHandIsNotDrawnInTheCandyPass) {
    Load(OneRopeLevel());
    Scene().ProfessorHandHoldsCandy = true;
    backend.ClearRecords();
    Scene().Draw();
    EXPECT_EQ(FirstDrawOf(Image::TextureForResource("candies/obj_candy_01_new")), -1);
}

TEST_F(SceneDrawTest, TheFirstLevelsTutorialTextFadesInAfterItsDelayBetweenTheMascotAndTheHooks) {
    std::string error;
    ASSERT_TRUE(replay->LoadLevelFile(std::string(VINESNAP_TEST_DATA_DIR) + "/../../content-src/maps/1_1.xml", error))
        << error;
    const std::vector<TutorialPrompt*>& prompts = Scene().Tutorials->Prompts();
    ASSERT_EQ(prompts.size(), 1u) << "only the prompt of the UI language";
    TutorialPrompt& prompt = *prompts.front();
    ASSERT_TRUE(prompt.IsText);
    Tick(20);
    EXPECT_EQ(prompt.State(), TutorialPromptState::Delaying) << "half a second of delay";
    Tick(60);
    ASSERT_EQ(prompt.State(), TutorialPromptState::Playing);
    EXPECT_GT(prompt.Visual().color.a, 0.0f);

    // Its glyphs (the headless font's "hud_ui") are drawn between the mascot's platform and the hook.
    Scene().Draw();
    const int support = LastDrawOf(Image::TextureForResource("char_supports"));
    const int hook = FirstDrawOf(Image::TextureForResource("obj_hook"));
    const Texture2D* glyphs = Image::TextureForResource("hud_ui");
    int glyphDraws = 0;
    for (int i = support + 1; i < hook; ++i) {
        glyphDraws += backend.draws[static_cast<std::size_t>(i)].texture == glyphs ? 1 : 0;
    }
    ASSERT_NE(support, -1);
    EXPECT_EQ(glyphDraws, 1);
}

TEST_F(SceneDrawTest, ABubbleACandyTookStillShowsWhereItFloatedWithoutItsShine) {
    Load(Level(R"(<candy x="320" y="200"/>)", R"(<bubble x="320" y="200"/>)"));
    const Bubble& bubble = *Scene().Bubbles.front();
    const Texture2D* atlas = Image::TextureForResource("obj_bubble");
    // Draws of the bubble atlas centred within 40 of the point.
    const auto drawsAround = [&](const Vector& at) {
        int count = 0;
        for (const Testing::RecordedDraw& draw : backend.draws) {
            if (draw.texture != atlas || draw.vertices.empty()) {
                continue;
            }
            Vector centre(0.0f, 0.0f);
            for (const Testing::RecordedVertex& vertex : draw.vertices) {
                centre = Vector(centre.x + vertex.x, centre.y + vertex.y);
            }
            const float n = static_cast<float>(draw.vertices.size());
            count += Framework::Core::MathHelper::VectDistance(Vector(centre.x / n, centre.y / n), at) < 40.0f ? 1 : 0;
        }
        return count;
    };
    const Vector floated(bubble.x, bubble.y);
    backend.ClearRecords();
    Scene().Draw();
    EXPECT_EQ(drawsAround(floated), 2) << "a free bubble: its picture and its shine";
    Tick(40);
    ASSERT_TRUE(bubble.isCaptured);
    ASSERT_GT(Framework::Core::MathHelper::VectDistance(CandyAt(), floated), 80.0f) << "the candy rose away";
    backend.ClearRecords();
    Scene().Draw();
    EXPECT_EQ(drawsAround(floated), 1) << "its picture stays, without the shine";
    EXPECT_EQ(drawsAround(CandyAt()), 1) << "round the candy, the candy's own bubble";
}

} // namespace
} // namespace Vinesnap::GameMain
