// A frame of the level against the recording back-end: what is drawn over what.

#include "core/game/scene/replay_fixture.hpp"

#include "core/common/content_paths.hpp"
#include "core/framework/core/renderer.hpp"
#include "core/framework/core/vertex_types.hpp"
#include "core/framework/platform/platform_services.hpp"
#include "core/framework/visual/animations_pool.hpp"
#include "core/framework/visual/image.hpp"
#include "core/framework/visual/screen_presentation.hpp"
#include "core/game/game_test_support.hpp"
#include "core/game/objects/bubble.hpp"
#include "core/game/tutorials/tutorial_prompt.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <span>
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
    // Both vertices stay zeroed because the draw-order test looks this line up by its kind,
    // LineStrip, and not by where it lies.
    void Draw() override {
        std::array<Framework::Core::VertexPositionColor, 2> line{};
        Framework::Core::Renderer::DrawLineStrip(line, 2);
    }

protected:
    // With these empty, the trail keeps no points and its one line is drawn whether or not a
    // pointer has moved.
    void AddSegment(float, float, float, float) override {}
    void UpdateCore(float) override {}
    void ResetCore() override {}
    void BuildSnapshot(std::vector<Vector>&, std::vector<FingerTraceSpritePose>&) override {}
};

// The lookups return positions in backend.draws, which holds draws in the order they were issued,
// so a smaller index means drawn earlier and therefore underneath. Tests that compare whole frames
// clear the records just before drawing, otherwise indices would also count earlier draws.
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
        // Counting down with i-- > 0 keeps the unsigned index from wrapping: three draws are
        // visited as 2, 1, 0, and an empty list skips the loop.
        for (std::size_t i = backend.draws.size(); i-- > 0;) {
            if (backend.draws[i].texture == texture) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }
    // Finds draws that are told apart by kind instead of texture, such as the line of LineTrace.
    int FirstDrawOf(DrawKind kind) const {
        for (std::size_t i = 0; i < backend.draws.size(); ++i) {
            if (backend.draws[i].kind == kind) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }
    // The caller owns the picture and hands it on to a pool, where its texture serves as a marker
    // for that pool's place in the frame.
    static std::unique_ptr<Image> Picture(std::string_view resource) {
        auto image = std::make_unique<Image>();
        Image::InitializeFromResource(image.get(), resource, 0);
        return image;
    }
};

TEST_F(SceneDrawTest, MascotsThenHooksAndRopesThenCandiesThenWorldEffectsAndTrailsAndTheHudLast) {
    Load(OneRopeLevel());
    // A gesture placed straight into a touch slot gives the frame a finger trail without any
    // pointer input being simulated.
    Scene().TouchSlots[0] = std::make_unique<PointerGestureState>(std::make_unique<LineTrace>());
    // One marker picture goes into each pool, so the world effects and the HUD have a texture that
    // can be looked up afterwards.
    Scene().AniPool->AddChild(Picture("obj_spider"));
    Scene().HudPool->AddChild(Picture("hud_ui"));
    backend.ClearRecords();
    Scene().Draw();

    const int support = FirstDrawOf(Image::TextureForResource("char_supports"));
    const int hook = FirstDrawOf(Image::TextureForResource("obj_hook"));
    const int candy = FirstDrawOf(Image::TextureForResource("candies/obj_candy_01_new"));
    const int effect = FirstDrawOf(Image::TextureForResource("obj_spider"));
    const int trail = FirstDrawOf(DrawKind::LineStrip);
    // The HUD is looked up by its last draw, unlike the other layers, because the claim is that
    // nothing at all comes after it.
    const int hud = LastDrawOf(Image::TextureForResource("hud_ui"));
    // A missing layer has index -1, which would pass as "drawn earlier" in the comparisons below,
    // so every layer must be found first.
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
    // Indices start at 0, so in a frame of 12 draws the HUD's last one must be number 11.
    EXPECT_EQ(hud, static_cast<int>(backend.draws.size()) - 1);
}

// Where a draw's corners are centred, on the screen.
Vector CentreOf(const Testing::RecordedDraw& draw) {
    // The extremes start beyond any screen coordinate so that the first vertex replaces them. The
    // result is the middle of the bounding box, which repeated vertices do not shift; a draw
    // without vertices gives (0, 0).
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
    for (const auto& v : draw.vertices) {
        minX = std::min(minX, v.x);
        maxX = std::max(maxX, v.x);
        minY = std::min(minY, v.y);
        maxY = std::max(maxY, v.y);
    }
    return Vector((minX + maxX) / 2.0f, (minY + maxY) / 2.0f);
}

// The candy's glow: what lights it, when, and for how many steps.
struct GlowCase {
    // Used as the suffix of the generated test's name, so it has to be unique and made of letters,
    // digits or underscores.
    const char* name;
    // Level XML appended to the objects layer after the grab; empty when the candy and its rope
    // are enough.
    const char* objects;
    // The glow lights within this many steps of the start...
    int within;
    // ...and shows for this many (its animation's length).
    int steps;
};

class CandyGlowTest : public SceneDrawTest, public ::testing::WithParamInterface<GlowCase> {};

// The test steps until the glow first appears, checks that one frame closely, then counts how many
// further frames still show it.
TEST_P(CandyGlowTest, IsAddedOverTheCandyWhileItsAnimationPlaysAndGoneAfter) {
    const GlowCase& c = GetParam();
    // The grab sits at y 50 and the candy at y 150, exactly the rope's length of 100 apart, so the
    // candy hangs straight down from the start.
    Load(Level(R"(<candy x="320" y="150"/>)", std::string(R"(<grab x="320" y="50" radius="-1" length="100"/>)") +
                                                  c.objects));
    const Texture2D* candy = Image::TextureForResource("candies/obj_candy_01_new");
    const Texture2D* glow = Image::TextureForResource("candies/obj_candy_fx");
    // One step of play, then a frame: the index of the glow's draw, -1 without one.
    const auto step = [&] {
        // Updating exactly once per frame makes the number of frames with a glow equal to the
        // number of steps it lasts. Clearing before the draw makes the returned index belong to
        // this frame alone.
        Scene().Update(GameScene::Step);
        backend.ClearRecords();
        Scene().Draw();
        return FirstDrawOf(glow);
    };
    int start = 0;
    int lit = -1;
    // Stops at the first lit frame or after c.within steps, so a glow that comes late fails the
    // assertion below just as a missing one does.
    while (lit == -1 && start < c.within) {
        lit = step();
        ++start;
    }
    ASSERT_NE(lit, -1) << "the glow never lit";
    // This refers into the current records, and step() clears them, so all checks on the lit frame
    // have to come before the counting loop.
    const Testing::RecordedDraw& draw = backend.draws[static_cast<std::size_t>(lit)];
    EXPECT_EQ(draw.blendSource, 770) << "added: source alpha";
    EXPECT_EQ(draw.blendDestination, 1) << "added: one";
    // Compared with the candy's last draw, so the glow has to lie over all of the candy's pictures
    // and not just the first.
    EXPECT_GT(lit, LastDrawOf(candy)) << "over the candy";
    const Vector glowAt = CentreOf(draw);
    const Vector candyAt = CentreOf(backend.draws[static_cast<std::size_t>(FirstDrawOf(candy))]);
    EXPECT_NEAR(glowAt.x, candyAt.x, 2.0f);
    EXPECT_NEAR(glowAt.y, candyAt.y, 2.0f);
    EXPECT_EQ(backend.draws[static_cast<std::size_t>(lit) + 1].blendDestination, 771)
        << "what follows is drawn premultiplied again";
    // The frame that lit the glow already counts as one. The limit of 200 ends the loop if the
    // glow never goes out, and the length check then fails.
    int shown = 1;
    while (step() != -1 && shown < 200) {
        ++shown;
    }
    // Two steps of slack either way: the blink passes with 37 to 41 frames, the star flash with 17
    // to 21.
    EXPECT_NEAR(shown, c.steps, 2);
}

// The star lies at the candy's own starting place, so it is taken almost at once and 3 steps are
// enough, while the blink needs 70 because it waits for its second to pass.
const GlowCase GlowCases[] = {
    // A second after the start the candy blinks: ten frames 0.07 s apart, the last one at 0.63 s.
    {"LevelStartBlink", "", 70, 39},
    // A star taken flashes it: 0.3 s.
    {"StarFlash", R"(<star x="320" y="150"/>)", 3, 19},
};

INSTANTIATE_TEST_SUITE_P(Scene, CandyGlowTest, ::testing::ValuesIn(GlowCases),
                         [](const ::testing::TestParamInfo<GlowCase>& info) { return info.param.name; });

// The gravity pack's earth pictures on a window of every shape, through a change of window shape
// and a restart.
class EarthPictureTest : public SceneDrawTest, public ::testing::WithParamInterface<int> {
protected:
    // The surface size is static state shared by all tests in the process, so the normal one is
    // put back here or later tests would run on this test's window.
    void TearDown() override {
        Framework::Visual::ScreenPresentation::SetSurfaceSize(SceneReplay::SurfaceWidth, SceneReplay::SurfaceHeight,
                                                               1.0f);
        SceneDrawTest::TearDown();
    }
    static int EarthPack() {
        // Takes the first pack that has both the earth background and a position for it, so the
        // test depends on no fixed pack number. Requiring the position is what lets the test
        // dereference it without a further check.
        for (int pack = 0; pack < PackConfig::get_PacksCount(); ++pack) {
            if (PackConfig::GetEarthBg(pack) && PackConfig::GetEarthBgPosition(pack).has_value()) {
                return pack;
            }
        }
        return -1;
    }
    // Draws a frame and answers how far the nearest earth picture's centre stands, on the screen,
    // from the point of the drawn background where the pack puts it.
    Vector EarthOffTheBackground(const Vector& onBackground) {
        backend.ClearRecords();
        Scene().Draw();
        const Texture2D* back = Scene().BackTexture;
        const Texture2D* earthAtlas = Image::TextureForResource("obj_star_idle");
        // The place is given in pixels of the background texture. Dividing by the texture's real
        // size turns it into the 0 to 1 coordinates that the recorded vertices carry: pixel 512 of
        // 1024 becomes 0.5.
        const float u = onBackground.x / static_cast<float>(back->realWidth);
        const float v = onBackground.y / static_cast<float>(back->realHeight);
        // The background's drawn pieces (four corners each, the map repeats) map its texture onto
        // the screen: the piece that shows the point tells where it landed.
        std::optional<Vector> point;
        for (const Testing::RecordedDraw& draw : backend.draws) {
            // Vertices are taken four at a time and an incomplete group at the end is ignored.
            // Once a piece has shown the point, the condition on point ends the search, so the
            // first match counts.
            for (std::size_t q = 0; draw.texture == back && !point && q + 4 <= draw.vertices.size(); q += 4) {
                const auto corners = std::span(draw.vertices).subspan(q, 4);
                // Sorting the corners by texture coordinate finds the piece's edges whatever order
                // its vertices were recorded in.
                const auto [left, right] = std::minmax_element(corners.begin(), corners.end(),
                                                               [](auto& a, auto& b) { return a.u < b.u; });
                const auto [top, bottom] = std::minmax_element(corners.begin(), corners.end(),
                                                               [](auto& a, auto& b) { return a.v < b.v; });
                if (u >= left->u && u <= right->u && v >= top->v && v <= bottom->v) {
                    // Linear interpolation across the piece: if u runs from 0 to 0.5 while x runs
                    // from 100 to 900, then u = 0.25 lands at 100 + 0.25 * 800 / 0.5 = 500.
                    point = Vector(left->x + (u - left->u) * (right->x - left->x) / (right->u - left->u),
                                   top->y + (v - top->v) * (bottom->y - top->y) / (bottom->v - top->v));
                }
            }
        }
        // Several earth pictures may be drawn since the background repeats, so the smallest offset
        // from the found point is the one judged.
        std::optional<Vector> nearest;
        for (const Testing::RecordedDraw& draw : backend.draws) {
            if (point && draw.texture == earthAtlas && Testing::DrawnQuad(draw) == 23) {
                const Vector at = CentreOf(draw);
                const Vector off(at.x - point->x, at.y - point->y);
                if (!nearest || std::hypot(off.x, off.y) < std::hypot(nearest->x, nearest->y)) {
                    nearest = off;
                }
            }
        }
        // These are expectations and not assertions because a fatal assertion can only be used in
        // a function returning void. The huge fallback offset makes the caller's checks fail as
        // well.
        EXPECT_TRUE(point.has_value()) << "the background shows the earth's place";
        EXPECT_TRUE(nearest.has_value()) << "an earth picture is drawn";
        return nearest.value_or(Vector(1e9f, 1e9f));
    }
};

TEST_P(EarthPictureTest, StandsOnItsPlaceOfTheBackgroundOnEveryWindowAndAfterARestart) {
    const int pack = EarthPack();
    ASSERT_NE(pack, -1) << "a shipped pack shows the earth";
    const Vector place = *PackConfig::GetEarthBgPosition(pack);
    // Set before the replay is built and again after it, so the window has the tested width when
    // the level loads, whatever building the replay does to it.
    Framework::Visual::ScreenPresentation::SetSurfaceSize(GetParam(), 1440, 1.0f);
    // The old replay is destroyed first; a plain assignment would build the new one while the old
    // one was still alive.
    replay.reset();
    replay = std::make_unique<SceneReplay>(Helpers::ContentPaths::GetContentRootAbsolute(), SceneReplay::Look{nullptr, pack});
    Framework::Visual::ScreenPresentation::SetSurfaceSize(GetParam(), 1440, 1.0f);
    const std::string level = OneRopeLevel();
    Load(level);
    // The moments build on each other in one scene: the last one changes the window of the already
    // restarted level without loading it again, so the pictures must follow the window by
    // themselves.
    for (const char* moment : {"loaded", "restarted", "window of another shape"}) {
        if (std::string(moment) == "restarted") {
            Load(level);
        } else if (std::string(moment) == "window of another shape") {
            // The new width always differs from the tested one: 2560 goes to 1920, while 1920 and
            // 3360 go to 2560.
            Framework::Visual::ScreenPresentation::SetSurfaceSize(GetParam() == 2560 ? 1920 : 2560, 1440, 1.0f);
        }
        const Vector off = EarthOffTheBackground(place);
        EXPECT_NEAR(off.x, 0.0f, 2.0f) << moment;
        EXPECT_NEAR(off.y, 0.0f, 2.0f) << moment;
    }
}

// 16:9, 4:3 and 21:9 windows, 1440 high.
INSTANTIATE_TEST_SUITE_P(Scene, EarthPictureTest, ::testing::Values(2560, 1920, 3360),
                         [](const ::testing::TestParamInfo<int>& info) { return "Width" + std::to_string(info.param); });

TEST_F(SceneDrawTest, TheWorldIsDrawnThroughTheCameraAndTheHudWithoutIt) {
    Load(OneRopeLevel());
    // Set by hand after loading, with no update before the draw that could move the camera again.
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
    // The tolerance of 40 is well under the camera's shift of 100, so a hook drawn without the
    // camera, at about 1280, would fail.
    EXPECT_NEAR((minX + maxX) / 2.0f, 1180.0f, 40.0f);
}

TEST_F(SceneDrawTest, DrawingIsWhereRopesLearnTheirCurveAndWithoutABackEndNothingHappens) {
    Load(OneRopeLevel());
    // The back-end is global, so it has to be set again below before the second draw can record
    // anything.
    Framework::Platform::PlatformServices::set_RenderBackend(nullptr);
    Scene().Draw();
    // Still zero after a call to Draw, which shows that loading alone does not compute the curve
    // and that Draw without a back-end stops before the ropes.
    EXPECT_EQ(Rope().drawPtsCount, 0);
    Framework::Platform::PlatformServices::set_RenderBackend(&backend);
    Scene().Draw();
    EXPECT_GT(Rope().drawPtsCount, 0);
}

TEST_F(SceneDrawTest, ACandyInTheProfessorsHandIsNotDrawnInTheCandyPass) {
    Load(OneRopeLevel());
    // The flag is set directly, so no professor has to be played through; the candy itself stays
    // in the level.
    Scene().ProfessorHandHoldsCandy = true;
    backend.ClearRecords();
    Scene().Draw();
    EXPECT_EQ(FirstDrawOf(Image::TextureForResource("candies/obj_candy_01_new")), -1);
}

TEST_F(SceneDrawTest, TheFirstLevelsTutorialTextFadesInAfterItsDelayBetweenTheMascotAndTheHooks) {
    std::string error;
    // Loads the real map file instead of a level built in the test, so the delay and text checked
    // here are those of the map.
    ASSERT_TRUE(replay->LoadLevelFile(std::string(VINESNAP_TEST_DATA_DIR) + "/../../content-src/maps/1_1.xml", error))
        << error;
    const std::vector<TutorialPrompt*>& texts = Scene().Tutorials->TextPrompts();
    ASSERT_EQ(texts.size(), 1u) << "only the text of the UI language";
    TutorialPrompt& prompt = *texts.front();
    ASSERT_TRUE(prompt.IsText);
    // The two checks fall on either side of the delay: 20 steps are still within it, and 80 in all
    // are past it.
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
    // Only draws strictly after the last platform picture and before the first hook are counted,
    // because the HUD may use the same texture elsewhere in the frame. Without a hook the range is
    // empty and the count of 1 fails.
    for (int i = support + 1; i < hook; ++i) {
        glyphDraws += backend.draws[static_cast<std::size_t>(i)].texture == glyphs ? 1 : 0;
    }
    ASSERT_NE(support, -1);
    EXPECT_EQ(glyphDraws, 1);
}

TEST_F(SceneDrawTest, ABubbleACandyTookStillShowsWhereItFloatedWithoutItsShine) {
    // Candy and bubble share one place, so the bubble catches the candy as soon as play starts.
    Load(Level(R"(<candy x="320" y="200"/>)", R"(<bubble x="320" y="200"/>)"));
    const Bubble& bubble = *Scene().Bubbles.front();
    const Texture2D* atlas = Image::TextureForResource("obj_bubble");
    // Draws of the bubble atlas centred within 40 of the point.
    const auto drawsAround = [&](const Vector& at) {
        int count = 0;
        for (const Testing::RecordedDraw& draw : backend.draws) {
            // Skipping draws without vertices also keeps the average below from dividing by zero.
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
    // Copied before play goes on, so later checks look at the starting place even if the bubble's
    // coordinates change.
    const Vector floated(bubble.x, bubble.y);
    backend.ClearRecords();
    Scene().Draw();
    EXPECT_EQ(drawsAround(floated), 2) << "a free bubble: its picture and its shine";
    Tick(40);
    ASSERT_TRUE(bubble.isCaptured);
    // More than 80 apart, the two circles of radius 40 cannot overlap, so no draw is counted both
    // at the old place and round the candy.
    ASSERT_GT(Framework::Core::MathHelper::VectDistance(CandyAt(), floated), 80.0f) << "the candy rose away";
    backend.ClearRecords();
    Scene().Draw();
    EXPECT_EQ(drawsAround(floated), 1) << "its picture stays, without the shine";
    EXPECT_EQ(drawsAround(CandyAt()), 1) << "round the candy, the candy's own bubble";
}

} // namespace
} // namespace Vinesnap::GameMain
