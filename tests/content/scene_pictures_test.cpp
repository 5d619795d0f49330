// The level drawn through the CPU canvas with the content's real pictures: what the player sees of
// the candy's glow and of the gravity pack's earth. The frames are kept in
// <build>/content-sheets/scene/ for review.

#include "canvas/canvas_asset_platform.hpp"
#include "canvas/canvas_render_backend.hpp"
#include "canvas/canvas_surface.hpp"
#include "canvas/canvas_texture.hpp"
#include "canvas/codec/png_codec.hpp"
#include "canvas/cpu/raster_device.hpp"
#include "core/framework/platform/file_content_store.hpp"
#include "core/framework/platform/platform_services.hpp"
#include "core/framework/visual/camera_2d.hpp"
#include "core/framework/visual/image.hpp"
#include "core/framework/visual/screen_presentation.hpp"
#include "core/framework/visual/timeline.hpp"
#include "core/game/mascot/mawbit_skin_registry.hpp"
#include "core/game/menus/pack_config.hpp"
#include "core/game/objects/candy_body.hpp"
#include "core/game/objects/mechanical_hand.hpp"
#include "core/game/objects/mechanical_hand_claw.hpp"
#include "core/game/scene/game_scene.hpp"
#include "core/game/scene/scene_replay.hpp"
#include "support/counting_render_backend.hpp"
#include "support/runtime_sandbox.hpp"
#include "support/temporary_folder.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Vinesnap::ContentTests {
namespace {

namespace fs = std::filesystem;
using Framework::Core::Vector;
using GameMain::GameScene;
using GameMain::SceneReplay;
using Rendering::Canvas::CanvasAssetPlatform;
using Rendering::Canvas::CanvasRenderBackend;
using Rendering::Canvas::RasterDevice;

constexpr int ScreenHeight = SceneReplay::SurfaceHeight;

fs::path SheetsFolder() {
    // The content folder is <build>/bin/content.
    return fs::path(VINESNAP_CONTENT_DIR).parent_path().parent_path() / "content-sheets" / "scene";
}

// One drawn frame, straight RGBA rows.
struct Frame {
    int Width = 0;
    int Height = 0;
    std::vector<std::uint8_t> Rgba;

    const std::uint8_t* At(int x, int y) const { return &Rgba[(static_cast<std::size_t>(y) * Width + x) * 4]; }
    int Brightness(int x, int y) const { return At(x, y)[0] + At(x, y)[1] + At(x, y)[2]; }
    bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < Width && y < Height; }

    // The frames side by side, each cut to the square of the half size around the point.
    static Frame SideBySide(const std::vector<const Frame*>& frames, const Vector& around, int half) {
        Frame sheet;
        sheet.Width = 2 * half * static_cast<int>(frames.size());
        sheet.Height = 2 * half;
        sheet.Rgba.assign(static_cast<std::size_t>(sheet.Width) * sheet.Height * 4, 0);
        for (std::size_t f = 0; f < frames.size(); ++f) {
            for (int y = 0; y < sheet.Height; ++y) {
                for (int x = 0; x < 2 * half; ++x) {
                    const int fx = static_cast<int>(around.x) - half + x;
                    const int fy = static_cast<int>(around.y) - half + y;
                    if (frames[f]->Inside(fx, fy)) {
                        std::copy_n(frames[f]->At(fx, fy), 4,
                                    &sheet.Rgba[(static_cast<std::size_t>(y) * sheet.Width + f * 2 * half + x) * 4]);
                    }
                }
            }
        }
        return sheet;
    }

    // Writes the frame as <folder>/<name>.png and answers the file.
    fs::path Save(const fs::path& folder, const std::string& name) const {
        std::vector<std::uint8_t> png;
        std::string error;
        EXPECT_TRUE(Rendering::Canvas::PngCodec::Encode(Width, Height, Rgba.data(), static_cast<std::size_t>(Width) * 4,
                                                        png, error))
            << error;
        fs::create_directories(folder);
        const fs::path file = folder / (name + ".png");
        std::ofstream(file, std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
        return file;
    }
};

// The window the canvas back-end would copy its frames into; the test reads its target instead.
class FrameWindow final : public Rendering::Canvas::ICanvasSurface {
public:
    explicit FrameWindow(RasterDevice& device) : surface_(device.MakeSurface(16, 16)) {}
    Rendering::Canvas::Painter& Canvas() override { return surface_->GetPainter(); }
    Rendering::Canvas::Device* Context() override { return nullptr; }
    void Flush() override { surface_->GetPainter().Flush(); }

private:
    std::unique_ptr<Rendering::Canvas::Surface> surface_;
};

// The content folder, with some of its files standing in for others.
class ContentWithStandIns final : public Framework::Platform::IContentStore {
public:
    ContentWithStandIns() : files_(VINESNAP_CONTENT_DIR) {}
    // Every path whose last component is the name reads the file instead.
    void Replace(const std::string& name, const fs::path& file) { standIns_[name] = file; }
    std::optional<fs::path> Resolve(std::string_view relativePath) const override {
        std::optional<fs::path> path = files_.Resolve(relativePath);
        if (path) {
            const auto standIn = standIns_.find(path->filename().string());
            if (standIn != standIns_.end()) {
                return standIn->second;
            }
        }
        return path;
    }

private:
    Framework::Platform::FileContentStore files_;
    std::map<std::string, fs::path> standIns_;
};

// A level played as the replay harness plays it (every tick drawn, the ropes learn their curve
// while drawn), with the frames asked for drawn through the CPU canvas.
class ScenePicturesTest : public ::testing::Test {
protected:
    void SetUp() override {
        GameMain::PackConfig::ResetForTesting();
        GameMain::MawbitSkinRegistry::ResetForTesting();
    }
    void TearDown() override {
        replay_.reset();
        assets_.reset();
        canvas_.Dispose();
        Framework::Visual::ScreenPresentation::SetSurfaceSize(SceneReplay::SurfaceWidth, ScreenHeight, 1.0f);
        GameMain::PackConfig::ResetForTesting();
    }

    // Starts the level of the pack on a window of the width.
    void Load(const std::string& xml, int pack, int width) {
        replay_.reset();
        if (assets_) {
            assets_->Dispose();
        }
        assets_ = std::make_unique<CanvasAssetPlatform>(content_, nullptr, nullptr);
        replay_ = std::make_unique<SceneReplay>(VINESNAP_CONTENT_DIR, SceneReplay::Look{assets_.get(), pack});
        Framework::Visual::ScreenPresentation::SetSurfaceSize(width, ScreenHeight, 1.0f);
        width_ = width;
        Restart(xml);
    }
    void Restart(const std::string& xml) {
        std::string error;
        ASSERT_TRUE(replay_->LoadLevelText(xml, error)) << error;
    }

    GameScene& Scene() const { return replay_->Scene(); }

    void Tick(int ticks = 1) {
        for (int i = 0; i < ticks; ++i) {
            Scene().Update(GameScene::Step);
            Scene().Draw();
        }
    }

    // Draws the scene as it stands through the canvas.
    Frame Draw() {
        Framework::Platform::PlatformServices::set_RenderBackend(&canvas_);
        canvas_.BeginFrame();
        canvas_.SetViewport(0, 0, width_, ScreenHeight);
        canvas_.SetClearColor(0xFF000000u);
        canvas_.Clear();
        Scene().Draw();
        canvas_.EndFrame();
        Framework::Platform::PlatformServices::set_RenderBackend(&counting_);
        const std::unique_ptr<Framework::Platform::ITextureHandle> target = canvas_.DetachRenderTarget();
        const auto* texture = dynamic_cast<const Rendering::Canvas::CanvasTexture*>(target.get());
        Frame frame;
        frame.Width = width_;
        frame.Height = ScreenHeight;
        frame.Rgba.assign(static_cast<std::size_t>(width_) * ScreenHeight * 4, 0);
        EXPECT_TRUE(texture != nullptr && texture->GetImage() != nullptr &&
                    texture->GetImage()->ReadPixels({0, 0, width_, ScreenHeight}, frame.Rgba.data(),
                                                    static_cast<std::size_t>(width_) * 4))
            << "the canvas kept its frame";
        return frame;
    }

    // Draws the scene as it stands, but for the elements: the scene draws some of its pictures
    // itself, whatever their visible flag, so they are cleared for the frame instead.
    Frame DrawWithout(const std::vector<Framework::Visual::BaseElement*>& elements) {
        std::vector<Framework::Core::RGBAColor> colors;
        for (Framework::Visual::BaseElement* element : elements) {
            colors.push_back(element->color);
            element->color = Framework::Core::RGBAColor(0, 0, 0, 0);
        }
        Frame frame = Draw();
        for (std::size_t i = 0; i < elements.size(); ++i) {
            elements[i]->color = colors[i];
        }
        return frame;
    }

    // Where a world point is on the screen.
    Vector Screen(const Vector& world) const {
        const Framework::Visual::Camera2D& camera = *Scene().Camera;
        return Vector((world.x - camera.offset.x) * camera.zoom, (world.y - camera.offset.y) * camera.zoom);
    }

    Testing::RuntimeSandbox sandbox_;
    // Draws the ticks between the pictures: the play is the replay's, only cheaper.
    Benchmarking::CountingRenderBackend counting_;
    ContentWithStandIns content_;
    RasterDevice device_;
    FrameWindow window_{device_};
    CanvasRenderBackend canvas_{window_, nullptr};
    std::unique_ptr<CanvasAssetPlatform> assets_;
    std::unique_ptr<SceneReplay> replay_;
    int width_ = SceneReplay::SurfaceWidth;
};

const std::string OneRopeLevel = R"(<level><layer name="settings"><map width="640" height="480"/>)"
                                 R"(<gameDesign ropePhysicsSpeed="1"/><candy x="320" y="150"/></layer>)"
                                 R"(<layer name="objects"><grab x="320" y="50" radius="-1" length="100"/>)"
                                 R"(<target x="320" y="400"/></layer></level>)";

Framework::Visual::BaseElement* Glow(const GameScene& scene) {
    return scene.Candies.front()->WholeBody()->fxVisual;
}

bool GlowPlays(const GameScene& scene) {
    const Framework::Visual::BaseElement* glow = Glow(scene);
    return glow != nullptr && glow->currentTimeline != nullptr &&
           glow->currentTimeline->state == Framework::Visual::Timeline::StatePlaying;
}

// What one frame adds to another of the same moment around a point: the sum of the brightness
// added, the place it was added around, and how many pixels went darker.
struct Lighting {
    double Added = 0;
    Vector Centre;
    int Darkened = 0;
};

Lighting Compare(const Frame& lit, const Frame& unlit, const Vector& around, int radius) {
    Lighting lighting;
    double x = 0, y = 0;
    for (int py = static_cast<int>(around.y) - radius; py <= static_cast<int>(around.y) + radius; ++py) {
        for (int px = static_cast<int>(around.x) - radius; px <= static_cast<int>(around.x) + radius; ++px) {
            if (!lit.Inside(px, py)) {
                continue;
            }
            const int gain = lit.Brightness(px, py) - unlit.Brightness(px, py);
            if (gain > 0) {
                lighting.Added += gain;
                x += static_cast<double>(gain) * px;
                y += static_cast<double>(gain) * py;
            } else if (gain < -24) {
                ++lighting.Darkened;
            }
        }
    }
    if (lighting.Added > 0) {
        lighting.Centre = Vector(static_cast<float>(x / lighting.Added), static_cast<float>(y / lighting.Added));
    }
    return lighting;
}

// The candy turns as it hangs, so each frame is set against the same moment drawn without the
// glow: what the glow itself adds.
TEST_F(ScenePicturesTest, TheLevelStartBlinkLightsTheCandyWhileItPlaysAndNothingAfter) {
    Load(OneRopeLevel, 0, SceneReplay::SurfaceWidth);
    int ticks = 0;
    while (!GlowPlays(Scene()) && ticks < 120) {
        Tick();
        ++ticks;
    }
    ASSERT_TRUE(GlowPlays(Scene())) << "the candy blinks about a second after the start";
    constexpr int Around = 140;
    // The blink's brightest frame of those drawn.
    Lighting brightest;
    std::optional<Frame> lit;
    std::optional<Frame> unlit;
    Vector candy;
    while (GlowPlays(Scene())) {
        Frame with = Draw();
        Frame without = DrawWithout({Glow(Scene())});
        const Vector at = Screen(Scene().Candies.front()->WholeBody()->Point->pos);
        const Lighting lighting = Compare(with, without, at, Around);
        EXPECT_LT(lighting.Darkened, 10) << "added light darkens nothing";
        if (lighting.Added > brightest.Added) {
            brightest = lighting;
            lit = std::move(with);
            unlit = std::move(without);
            candy = at;
        }
        Tick(3);
    }
    ASSERT_TRUE(lit.has_value()) << "the glow is seen";
    // A glow frame at full strength adds about half a million.
    EXPECT_GT(brightest.Added, 100000.0) << "the glow is seen";
    EXPECT_NEAR(brightest.Centre.x, candy.x, 10.0f) << "on the candy";
    EXPECT_NEAR(brightest.Centre.y, candy.y, 10.0f) << "on the candy";

    // Once the blink is over its last frame is held, and must not be drawn.
    Tick(5);
    const Frame after = Draw();
    const Vector at = Screen(Scene().Candies.front()->WholeBody()->Point->pos);
    EXPECT_EQ(Compare(after, DrawWithout({Glow(Scene())}), at, Around).Added, 0.0) << "nothing stays lit";

    Frame::SideBySide({&*lit, &*unlit, &after}, candy, Around).Save(SheetsFolder(), "candy_blink_lit_unlit_after");
}

// The open hand bounces when it lets the candy go: its drawn width (what clearing the claw takes
// away from the frame) grows by a quarter and comes back.
TEST_F(ScenePicturesTest, TheOpenHandBouncesWhenItLetsTheCandyGo) {
    // The claw hangs below the hand; the candy starts just below it.
    Load(R"(<level><layer name="settings"><map width="640" height="480"/><gameDesign ropePhysicsSpeed="1"/>)"
         R"(<candy x="300" y="125"/></layer><layer name="objects"><hand x="320" y="50" segmentsCount="1" )"
         R"(segment1Angle="90" segment1Length="60" segment1Rotatable="false"/></layer></level>)",
         0, SceneReplay::SurfaceWidth);
    GameMain::MechanicalHand& hand = *Scene().Hands.front();
    for (int i = 0; i < 90 && hand.state != GameMain::MechanicalHand::StateHolding; ++i) {
        Tick();
    }
    ASSERT_EQ(hand.state, GameMain::MechanicalHand::StateHolding);
    Tick(30);
    const Vector claw = Screen(hand.ClawPosition());
    Scene().TouchDownXYIndex(claw.x, claw.y, 0);
    Scene().TouchUpXYIndex(claw.x, claw.y, 0);
    ASSERT_EQ(hand.state, GameMain::MechanicalHand::StateReleasing);

    constexpr int Around = 160;
    std::vector<int> widths;
    std::vector<Frame> frames;
    for (int step = 0; step < 15; ++step) {
        Tick();
        Frame with = Draw();
        const Frame without = DrawWithout({hand.TheClaw()});
        int left = -1, right = -1;
        for (int y = static_cast<int>(claw.y) - Around; y < static_cast<int>(claw.y) + Around; ++y) {
            for (int x = static_cast<int>(claw.x) - Around; x < static_cast<int>(claw.x) + Around; ++x) {
                if (with.Inside(x, y) && std::abs(with.Brightness(x, y) - without.Brightness(x, y)) > 30) {
                    left = left == -1 || x < left ? x : left;
                    right = std::max(right, x);
                }
            }
        }
        widths.push_back(left == -1 ? 0 : right - left + 1);
        frames.push_back(std::move(with));
    }
    const int rest = widths.back();
    ASSERT_GT(rest, 20) << "the open hand is drawn";
    const auto widest = std::max_element(widths.begin(), widths.end());
    // Up by a quarter in 0.05 s, back in 0.1 s more.
    EXPECT_GT(static_cast<float>(*widest) / static_cast<float>(rest), 1.15f);
    Frame::SideBySide({&frames[static_cast<std::size_t>(widest - widths.begin())], &frames.back()}, claw, Around)
        .Save(SheetsFolder(), "hand_release_bounce_and_rest");
}

// The gravity pack's earth pictures on windows of every shape.
class EarthPicturesTest : public ScenePicturesTest, public ::testing::WithParamInterface<int> {
protected:
    static int EarthPack() {
        for (int pack = 0; pack < GameMain::PackConfig::get_PacksCount(); ++pack) {
            if (GameMain::PackConfig::GetEarthBg(pack) && GameMain::PackConfig::GetEarthBgPosition(pack).has_value()) {
                return pack;
            }
        }
        return -1;
    }
    static inline const std::string Level =
        R"(<level><layer name="settings"><map width="640" height="480"/>)"
        R"(<gameDesign ropePhysicsSpeed="1"/><candy x="320" y="150"/></layer>)"
        R"(<layer name="objects"><grab x="320" y="50" radius="-1" length="100"/></layer></level>)";

    void SetUp() override {
        ScenePicturesTest::SetUp();
        pack_ = EarthPack();
        ASSERT_NE(pack_, -1) << "a shipped pack shows the earth";
    }

    // Writes a flat picture the size of the pack's background, marked with a disc at the place,
    // and reads it in the background's stead.
    void MarkBackground(const Vector& place) {
        const std::string name = GameMain::PackConfig::GetBoxBackgrounds(pack_).front();
        const std::optional<fs::path> real = content_.Resolve("images/backgrounds/" + name + ".png");
        ASSERT_TRUE(real && fs::exists(*real)) << name;
        // The PNG's size, from its header.
        std::ifstream in(*real, std::ios::binary);
        std::uint8_t header[24] = {};
        in.read(reinterpret_cast<char*>(header), sizeof header);
        const auto word = [&](int at) {
            return static_cast<int>(header[at]) << 24 | header[at + 1] << 16 | header[at + 2] << 8 | header[at + 3];
        };
        Frame picture;
        picture.Width = word(16);
        picture.Height = word(20);
        picture.Rgba.resize(static_cast<std::size_t>(picture.Width) * picture.Height * 4);
        for (int y = 0; y < picture.Height; ++y) {
            for (int x = 0; x < picture.Width; ++x) {
                std::uint8_t* p = &picture.Rgba[(static_cast<std::size_t>(y) * picture.Width + x) * 4];
                const bool mark = std::hypot(static_cast<float>(x) - place.x, static_cast<float>(y) - place.y) < 24.0f;
                p[0] = mark ? 255 : 40;
                p[1] = mark ? 0 : 44;
                p[2] = mark ? 255 : 60;
                p[3] = 255;
            }
        }
        const fs::path file = picture.Save(folder_.Path(), name);
        content_.Replace(name + ".png", file);
    }

    std::vector<Framework::Visual::BaseElement*> EarthPictures() const {
        std::vector<Framework::Visual::BaseElement*> pictures;
        for (const auto& earth : Scene().Gravity.EarthAnimations()) {
            pictures.push_back(earth.Image);
        }
        return pictures;
    }

    // The centre of the earth's disc, from what the pictures add to the frame (none without them).
    // The disc runs off the bottom of the screen, so it is found from its rows: a row at height y
    // of half width h has h² + y² = r² - cy² + 2·cy·y, a line in y whose slope is 2·cy.
    std::optional<Vector> EarthDrawn(Frame& shown) {
        shown = Draw();
        const Frame hidden = DrawWithout(EarthPictures());
        double n = 0, sumY = 0, sumZ = 0, sumYY = 0, sumYZ = 0, sumX = 0;
        for (int y = 0; y < shown.Height; ++y) {
            int left = -1, right = -1;
            for (int x = 0; x < shown.Width; ++x) {
                if (std::abs(shown.Brightness(x, y) - hidden.Brightness(x, y)) > 30) {
                    left = left == -1 ? x : left;
                    right = x;
                }
            }
            if (left != -1) {
                const double h = (right - left + 1) / 2.0;
                const double z = h * h + static_cast<double>(y) * y;
                n += 1;
                sumY += y;
                sumZ += z;
                sumYY += static_cast<double>(y) * y;
                sumYZ += y * z;
                sumX += (left + right) / 2.0;
            }
        }
        if (n < 10) {
            return std::nullopt;
        }
        const double slope = (n * sumYZ - sumY * sumZ) / (n * sumYY - sumY * sumY);
        return Vector(static_cast<float>(sumX / n), static_cast<float>(slope / 2));
    }

    template <typename Test> static std::optional<Vector> CentreOf(const Frame& frame, Test&& test) {
        double sumX = 0, sumY = 0, count = 0;
        for (int y = 0; y < frame.Height; ++y) {
            for (int x = 0; x < frame.Width; ++x) {
                if (test(x, y)) {
                    sumX += x;
                    sumY += y;
                    ++count;
                }
            }
        }
        if (count == 0) {
            return std::nullopt;
        }
        return Vector(static_cast<float>(sumX / count), static_cast<float>(sumY / count));
    }

    int pack_ = -1;
    Testing::TemporaryFolder folder_;
};

// The background is a stand-in of the same size with a mark on the earth's place: the earth must
// cover the mark on a window of every shape, after a restart and after the window changes shape.
TEST_P(EarthPicturesTest, StandOnTheirPlaceOfTheBackgroundOnEveryWindowAndAfterARestart) {
    MarkBackground(*GameMain::PackConfig::GetEarthBgPosition(pack_));
    const int width = GetParam();
    Load(Level, pack_, width);
    Tick(10);
    for (const std::string moment : {"loaded", "restarted", "window of another shape"}) {
        if (moment == "restarted") {
            Restart(Level);
            Tick(10);
        } else if (moment == "window of another shape") {
            width_ = width == 2560 ? 1920 : 2560;
            Framework::Visual::ScreenPresentation::SetSurfaceSize(width_, ScreenHeight, 1.0f);
            Tick();
        }
        Frame shown;
        const std::optional<Vector> earth = EarthDrawn(shown);
        const Frame hidden = DrawWithout(EarthPictures());
        const std::optional<Vector> mark = CentreOf(hidden, [&](int x, int y) {
            const std::uint8_t* p = hidden.At(x, y);
            return p[0] > 200 && p[1] < 60 && p[2] > 200;
        });
        ASSERT_TRUE(earth.has_value()) << moment << ": the earth is drawn";
        ASSERT_TRUE(mark.has_value()) << moment << ": the background's mark shows without the earth";
        EXPECT_NEAR(earth->x, mark->x, 4.0f) << moment;
        EXPECT_NEAR(earth->y, mark->y, 4.0f) << moment;
        if (moment == "loaded") {
            shown.Save(SheetsFolder(), "earth_" + std::to_string(width) + "_marked");
        }
    }
}

// With the real background, as the player sees it.
TEST_P(EarthPicturesTest, AreDrawnOnTheRealBackground) {
    const int width = GetParam();
    Load(Level, pack_, width);
    Tick(10);
    Frame shown;
    const std::optional<Vector> earth = EarthDrawn(shown);
    ASSERT_TRUE(earth.has_value()) << "the earth is drawn";
    shown.Save(SheetsFolder(), "earth_" + std::to_string(width));
}

// 16:9, 4:3 and 21:9 windows, 1440 high.
INSTANTIATE_TEST_SUITE_P(Scene, EarthPicturesTest, ::testing::Values(2560, 1920, 3360),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "Width" + std::to_string(info.param);
                         });

} // namespace
} // namespace Vinesnap::ContentTests
