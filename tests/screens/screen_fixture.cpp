/*
 * Runs the game for a test, steps it in fixed frames and turns what it draws into pixel buffers
 * that checks can measure. SetUp brings the process-wide game state to a known point and builds
 * the host, window, backend and asset platform; Boot then starts the runtime on them, and TearDown
 * disposes it and clears the global pointers. Boot has to come before anything that uses the root
 * controller. Draw installs the render backend just for its own frame, and both Capture and
 * DrawnBy are built on it. Draw advances no game time, which is what lets DrawnBy compare two
 * frames.
 */
#include "screens/screen_fixture.hpp"

#include "canvas/codec/png_codec.hpp"
#include "canvas/painter.hpp"
#include "canvas/surface.hpp"
#include "core/framework/core/application.hpp"
#include "core/framework/core/game_bootstrap.hpp"
#include "core/framework/core/game_lifecycle.hpp"
#include "core/framework/core/math_helper.hpp"
#include "core/framework/core/preferences.hpp"
#include "core/framework/core/renderer.hpp"
#include "core/framework/platform/asset_platform.hpp"
#include "core/framework/platform/host_app.hpp"
#include "core/framework/platform/platform_services.hpp"
#include "core/framework/visual/screen_presentation.hpp"
#include "core/framework/visual/texture_2d.hpp"
#include "core/game/flow/game_flow.hpp"
#include "core/game/mascot/mawbit_skin_registry.hpp"
#include "core/game/menus/candy_selection_view.hpp"
#include "core/game/menus/pack_config.hpp"
#include "core/game/objects/level_context.hpp"
#include "core/game/scene/custom_level_session.hpp"
#include "core/game/seasonal/snowfall_overlay.hpp"
#include "core/game/seasonal/special_events.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <functional>
#include <thread>

namespace Vinesnap::Testing {

namespace fs = std::filesystem;
using Framework::Core::GameLifecycle;
using Framework::Core::Renderer;
using Framework::Platform::PlatformServices;
using Framework::Visual::BaseElement;
using Framework::Visual::ScreenPresentation;
using GameMain::MenuStyle;

namespace {

// Where the pictures are kept: beside the generator's contact sheets of the same build.
fs::path ScreensFolder() {
    // Two parent steps leave the content directory: /b/x/y gives /b/content-sheets/screens. A
    // trailing slash would use up one of the steps.
    return fs::path(VINESNAP_CONTENT_DIR).parent_path().parent_path() / "content-sheets" / "screens";
}

// Two drawn pixels differ when a channel moves by more than this (of 255): the canvas draws the
// same frame to the same bits, so anything above rounding is the element's.
constexpr int PixelTolerance = 2;

} // namespace

// The window the canvas copies its frames into, as large as the case's window.
class ScreenTest::Window final : public Rendering::Canvas::ICanvasSurface {
public:
    // The surface is made by the device. ScreenTest declares device_ ahead of window_, so reverse
    // destruction releases the surface while the device still exists.
    Window(Rendering::Canvas::RasterDevice& device, int width, int height)
        : surface_(device.MakeSurface(width, height)) {}
    Rendering::Canvas::Painter& Canvas() override { return surface_->GetPainter(); }
    Rendering::Canvas::Device* Context() override { return nullptr; }
    void Flush() override { surface_->GetPainter().Flush(); }
    Rendering::Canvas::Surface& Surface() { return *surface_; }

private:
    std::unique_ptr<Rendering::Canvas::Surface> surface_;
};

// The desktop host as the game sees it in a player's run (the main menu offers QUIT only with one);
// it quits nothing and opens nothing.
class ScreenTest::Host final : public Framework::Platform::IHostApp {
public:
    void Exit() override {}
    void OpenUrl(std::string_view) override {}
    void DrawMovie() override {}
    Framework::Platform::PendingKeyPresses& get_PendingKeyPresses() override { return keys_; }

private:
    Framework::Platform::PendingKeyPresses keys_;
};

// googletest requires parameter names to be unique and made of letters, digits and underscores.
// Style plus shape meets both, for example "Classic_16x9"; a new shape name has to keep to those
// characters.
std::string ScreenCaseName(const ::testing::TestParamInfo<ScreenCase>& info) {
    return std::string(info.param.Style == MenuStyle::Classic ? "Classic" : "Fizzwork") + "_" + info.param.Shape.Name;
}

// googletest finds this by argument-dependent lookup when it prints a parameter, so it must stay
// in the namespace of ScreenCase.
void PrintTo(const ScreenCase& screenCase, std::ostream* out) {
    *out << (screenCase.Style == MenuStyle::Classic ? "classic" : "fizzwork") << " menus at " << screenCase.Shape.Name;
}

std::vector<ScreenCase> EveryShapeIn(MenuStyle style) {
    return {{style, Wide}, {style, Square}, {style, UltraWide}};
}

// Two styles at three shapes give six cases, the Classic ones first.
std::vector<ScreenCase> EveryStyleAndShape() {
    std::vector<ScreenCase> cases = EveryShapeIn(MenuStyle::Classic);
    for (const ScreenCase& fizzwork : EveryShapeIn(MenuStyle::Fizzwork)) {
        cases.push_back(fizzwork);
    }
    return cases;
}

// An empty box is within nothing, so a check on an element that drew no pixel fails instead of
// passing by accident. Right and bottom are exclusive, so a box ending at 1280 still fits a window
// 1280 wide.
bool PixelBox::Within(const PixelBox& outer) const {
    return !Empty() && Left >= outer.Left && Top >= outer.Top && Right <= outer.Right && Bottom <= outer.Bottom;
}

std::ostream& operator<<(std::ostream& out, const PixelBox& box) {
    if (box.Empty()) {
        return out << "(nothing drawn)";
    }
    return out << "(" << box.Left << ", " << box.Top << ") to (" << box.Right << ", " << box.Bottom << ")";
}

// The coordinates are not checked and must lie inside the picture. Pixels are stored row by row,
// four bytes each: in a picture 1280 wide, (2, 1) starts at byte (1280 + 2) * 4 = 5128. Alpha is
// left out of the result.
std::uint32_t Picture::Rgb(int x, int y) const {
    const std::size_t at = (static_cast<std::size_t>(y) * static_cast<std::size_t>(Width) + x) * 4;
    return static_cast<std::uint32_t>(Pixels[at]) << 16 | static_cast<std::uint32_t>(Pixels[at + 1]) << 8 |
           Pixels[at + 2];
}

// The box is clipped to the picture first, and only the pixels left count towards the total. A
// one-row box from -10 to 10 with 5 drawn pixels on screen gives 5 / 10 = 0.5, not 0.25. A box
// wholly outside gives 0.
float DrawnPixels::Covers(const PixelBox& box) const {
    if (box.Empty() || Width == 0) {
        return 0;
    }
    // The mask keeps only its width, so the height is worked out here; the test for a zero Width
    // above protects this division.
    const int height = static_cast<int>(Mask.size()) / Width;
    int drawn = 0;
    int total = 0;
    for (int y = std::max(0, box.Top); y < std::min(height, box.Bottom); ++y) {
        for (int x = std::max(0, box.Left); x < std::min(Width, box.Right); ++x) {
            ++total;
            drawn += At(x, y) ? 1 : 0;
        }
    }
    return total > 0 ? static_cast<float>(drawn) / static_cast<float>(total) : 0.0f;
}

// Compares, row by row, the mean brightness of the middle columns with a strip on either side. It
// reads columns middle - 18 to middle + 17 without a bounds check, so these and the rows of the
// band must lie inside the picture.
float SeamRows(const Picture& picture, const PixelBox& band, int middle) {
    const auto luma = [&picture](int x, int y) {
        const std::uint32_t rgb = picture.Rgb(x, y);
        // The weights add up to 1, so brightness stays on the 0 to 255 scale that the threshold of
        // 10 below is measured in.
        return 0.3f * static_cast<float>(rgb >> 16) + 0.59f * static_cast<float>((rgb >> 8) & 0xFF) +
               0.11f * static_cast<float>(rgb & 0xFF);
    };
    const auto mean = [&luma](int from, int to, int y) {
        float sum = 0;
        for (int x = from; x < to; ++x) {
            sum += luma(x, y);
        }
        return sum / static_cast<float>(to - from);
    };
    int lined = 0;
    for (int y = band.Top; y < band.Bottom; ++y) {
        // The centre is six columns wide and each side strip eight. The seven columns between them
        // are ignored, so a soft edge of the seam does not leak into its neighbours.
        const float centre = mean(middle - 3, middle + 3, y);
        const float left = mean(middle - 18, middle - 10, y);
        const float right = mean(middle + 10, middle + 18, y);
        // The centre must be darker or brighter than both sides by more than 10. With sides of 100
        // and 120 it counts below 90 or above 130, so a plain gradient passing through 110 is no
        // seam.
        lined += (centre < std::min(left, right) - 10 || centre > std::max(left, right) + 10) ? 1 : 0;
    }
    // An empty band runs no rows; the lower bound of 1 makes the answer 0 instead of a division by
    // zero.
    return static_cast<float>(lined) / static_cast<float>(std::max(1, band.Height()));
}

// Defined here and not in the header because Window and Host are incomplete there, and unique_ptr
// needs the complete type to delete them.
ScreenTest::ScreenTest() = default;
ScreenTest::~ScreenTest() = default;

// Static state outlives a test within the same process, so it is reset here as well as in
// TearDown. The backend is created but not installed; Draw does that.
void ScreenTest::SetUp() {
    GameMain::LevelContext::Reset();
    PlatformServices::set_ContentStore(&store);
    GameMain::PackConfig::ResetForTesting();
    GameMain::MawbitSkinRegistry::ResetForTesting();
    GameMain::CustomLevelSession::ResetForTesting();
    // A day in May at noon: no season dresses the screens.
    GameMain::SpecialEvents::SetClockForTesting([] { return GameMain::LocalDateTime{2024, 5, 15, 12, 0, 0}; });
    Framework::Core::MathHelper::SeedSharedRandom(34);
    GameMain::SnowfallOverlay::SeedRandomForTesting(34);
    GameMain::MenuTheme::set_Active(Case().Style);

    host_ = std::make_unique<Host>();
    PlatformServices::set_Host(host_.get());
    window_ = std::make_unique<Window>(device_, Case().Shape.Width, Case().Shape.Height);
    backend_ = std::make_unique<Rendering::Canvas::CanvasRenderBackend>(*window_, nullptr);
    assets_ = std::make_unique<Rendering::Canvas::CanvasAssetPlatform>(store, nullptr, nullptr);
}

// The runtime goes first, while its assets, host and content store still exist. The global
// pointers to the platform, backend and host are cleared before the objects are disposed, so none
// of them is left pointing at a member of this fixture.
void ScreenTest::TearDown() {
    RuntimeSandbox::DisposeRuntime();
    Framework::Platform::IAssetPlatform::Install(nullptr);
    PlatformServices::set_RenderBackend(nullptr);
    PlatformServices::set_Host(nullptr);
    assets_->Dispose();
    backend_->Dispose();
    GameMain::SpecialEvents::SetClockForTesting(nullptr);
    GameMain::MenuTheme::set_Active(MenuStyle::Classic);
    GameMain::CandySelectionView::SetWarmupRunnerForTesting(nullptr);
    GameMain::CustomLevelSession::ResetForTesting();
    GameMain::PackConfig::ResetForTesting();
    GameMain::MawbitSkinRegistry::ResetForTesting();
    GameMain::LevelContext::Reset();
    PlatformServices::set_ContentStore(nullptr);
}

// The pack catalogue, the flow and the warm-up runner are in place before Initialize starts the
// runtime. The scan runner is set on the root controller itself, so it follows.
void ScreenTest::Boot() {
    Framework::Core::Preferences::SetPackCatalogue(&GameMain::PackConfig::Catalogue());
    GameMain::GameFlow::Install();
    // The menu's skin window parses the skins' animations on the game thread, in order.
    GameMain::CandySelectionView::SetWarmupRunnerForTesting([](std::function<bool()> work) {
        // The work is executed on the calling thread before the task is returned, so the order of
        // events does not depend on thread timing.
        auto task = std::make_shared<GameMain::CandySelectionView::WarmupTask>();
        task->Execute(work);
        return task;
    });
    Framework::Core::GameBootstrap::Initialize(assets_.get(), nullptr, Case().Shape.Width, Case().Shape.Height,
                                               Framework::Language::LANGEN, 1.0f);
    Root().SetTaskRunnerForTesting([](std::function<GameMain::GameRootController::ScanResult()> work) {
        auto task = std::make_shared<GameMain::GameRootController::ScanTask>();
        task->Execute(work);
        return task;
    });
}

void ScreenTest::BootToMenu() {
    Boot();
    TickUntilChild(GameMain::GameRootController::MenuChildId);
}

// Dereferences the current root unchecked, so it may be called only once Boot has run.
GameMain::GameRootController& ScreenTest::Root() {
    return *GameMain::GameRootController::Current();
}

// The cast is unchecked: it relies on the child under MenuChildId being a MenuController. Game()
// relies on the same for its own id.
GameMain::MenuController* ScreenTest::Menu() {
    return static_cast<GameMain::MenuController*>(Root().GetChild(GameMain::GameRootController::MenuChildId));
}

GameMain::GameController* ScreenTest::Game() {
    return static_cast<GameMain::GameController*>(Root().GetChild(GameMain::GameRootController::GameChildId));
}

int ScreenTest::ActiveChild() {
    return Root().activeChildID;
}

// Each step updates first and then goes through the draw call, which is where the elements lay
// themselves out. Forty frames stand for 640 ms of game time.
void ScreenTest::Tick(int frames) {
    for (int i = 0; i < frames; ++i) {
        GameLifecycle::Tick(Frame);
        GameLifecycle::OnDrawFrame();
    }
}

bool ScreenTest::TickUntil(const std::function<bool()>& done) {
    // Images decode on the asset platform's threads while the loading screens wait for them: a
    // frame gives them a moment of wall time. The bound is in wall time, not frames, so that a
    // busy machine gets as long as it needs and a screen that never comes still fails.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    // The condition is tested before the first tick, so one that already holds costs no frame. It
    // is asked again after the loop, so it should have no side effects.
    while (!done() && std::chrono::steady_clock::now() < deadline) {
        Tick();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return done();
}

void ScreenTest::TickUntilChild(int child) {
    TickUntil([child] { return ActiveChild() == child; });
    // A failed ASSERT leaves only this function. A caller that must stop as well has to ask
    // HasFatalFailure().
    ASSERT_EQ(ActiveChild(), child) << "the root never showed child " << child;
    // The fade gets at most 100 frames, 1.6 s of game time, and running out of them is not
    // reported as a failure.
    for (int i = 0; i < 100 && Root().IsTransitionRunning(); ++i) {
        Tick();
    }
}

// Calls the controller's handler directly, so no touch position or hit test is involved and the
// button need not be on screen.
void ScreenTest::Press(int menuButtonId, int settleFrames) {
    Menu()->OnButtonPressed(menuButtonId);
    Tick(settleFrames);
}

// Nothing is ticked here, so two calls in a row show the same moment of the game. The frame is
// copied into the window and flushed before its pixels are read. Taking the backend out again
// keeps later ticks from drawing.
Picture ScreenTest::Draw() {
    PlatformServices::set_RenderBackend(backend_.get());
    Renderer::BeginFrame();
    GameLifecycle::OnDrawFrame();
    Renderer::EndFrame();
    Renderer::CopyFromRenderTargetToScreen();
    window_->Flush();
    PlatformServices::set_RenderBackend(nullptr);
    Picture picture;
    picture.Width = Case().Shape.Width;
    picture.Height = Case().Shape.Height;
    picture.Pixels.resize(static_cast<std::size_t>(picture.Width) * picture.Height * 4);
    // ASSERT cannot be used in a function that returns a value, so a failed read is recorded and
    // the picture is still returned. A row is Width * 4 bytes, 5120 at 1280 pixels.
    EXPECT_TRUE(window_->Surface().ReadPixels(picture.Pixels.data(), static_cast<std::size_t>(picture.Width) * 4));
    return picture;
}

// The file name joins style, shape and name, as in "classic_16x9_options.png". A second capture
// under the same name in one case replaces the first.
Picture ScreenTest::Capture(const std::string& name) {
    Picture picture = Draw();
    const fs::path folder = ScreensFolder();
    fs::create_directories(folder);
    std::vector<std::uint8_t> png;
    std::string error;
    EXPECT_TRUE(Rendering::Canvas::PngCodec::Encode(picture.Width, picture.Height, picture.Pixels.data(),
                                                    static_cast<std::size_t>(picture.Width) * 4, png, error))
        << error;
    const std::string style = Case().Style == MenuStyle::Classic ? "classic" : "fizzwork";
    std::ofstream file(folder / (style + "_" + Case().Shape.Name + "_" + name + ".png"), std::ios::binary);
    file.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    return picture;
}

// Changes visibility flags on the live tree and puts them back before comparing. An element that
// is already hidden gives no pixels, and neither does a spot painted in the colour that lies
// behind it.
DrawnPixels ScreenTest::DrawnBy(BaseElement& element, bool ownOnly) {
    std::vector<BaseElement*> children;
    if (ownOnly) {
        element.ForEachChildByAscendingId([&children](BaseElement& child) {
            // Only visible children are collected, so the restore below cannot reveal one that the
            // game had hidden.
            if (child.visible) {
                children.push_back(&child);
            }
        });
    }
    for (BaseElement* child : children) {
        child->visible = false;
    }
    const Picture with = Draw();
    const bool wasVisible = element.visible;
    element.visible = false;
    const Picture without = Draw();
    element.visible = wasVisible;
    for (BaseElement* child : children) {
        child->visible = true;
    }

    DrawnPixels drawn;
    drawn.Width = with.Width;
    drawn.Mask.assign(static_cast<std::size_t>(with.Width) * with.Height, false);
    // The box starts inside out so that the first differing pixel sets all four sides: (5, 7)
    // gives left 5, top 7, right 6 and bottom 8.
    drawn.Box = PixelBox{with.Width, with.Height, 0, 0};
    for (int y = 0; y < with.Height; ++y) {
        for (int x = 0; x < with.Width; ++x) {
            const std::size_t at = (static_cast<std::size_t>(y) * with.Width + x) * 4;
            bool differs = false;
            for (int c = 0; c < 4; ++c) {
                // One channel is enough: 100 against 102 counts as equal, 100 against 103 as
                // drawn.
                differs = differs || std::abs(static_cast<int>(with.Pixels[at + c]) -
                                              static_cast<int>(without.Pixels[at + c])) > PixelTolerance;
            }
            if (differs) {
                drawn.Mask[static_cast<std::size_t>(y) * with.Width + x] = true;
                ++drawn.Count;
                drawn.Box.Left = std::min(drawn.Box.Left, x);
                drawn.Box.Top = std::min(drawn.Box.Top, y);
                drawn.Box.Right = std::max(drawn.Box.Right, x + 1);
                drawn.Box.Bottom = std::max(drawn.Box.Bottom, y + 1);
            }
        }
    }
    // Without a hit the box is still inside out and its Width() would be negative, so it becomes
    // the plain empty box.
    if (drawn.Count == 0) {
        drawn.Box = PixelBox{};
    }
    return drawn;
}

PixelBox ScreenTest::ScreenBox() const {
    return PixelBox{0, 0, Case().Shape.Width, Case().Shape.Height};
}

// Uses horizontal scales only, as absolute values because a mirrored element has a negative one. A
// parent that does not pass its transform on is skipped, but the walk continues above it. Screen
// scale 0.5, element -2 and parent 1.5 give 1.5.
float ScreenTest::PixelsPerUnit(const BaseElement& element) {
    float scale = ScreenPresentation::Current().scale * std::abs(element.scaleX);
    for (const BaseElement* up = element.parent; up != nullptr; up = up->parent) {
        if (up->childsInheritTransform) {
            scale *= std::abs(up->scaleX);
        }
    }
    return scale;
}

BaseElement* ScreenTest::FindElement(BaseElement* root, const std::function<bool(const BaseElement&)>& accepts) {
    if (root == nullptr) {
        return nullptr;
    }
    if (accepts(*root)) {
        return root;
    }
    BaseElement* found = nullptr;
    root->ForEachChildByAscendingId([&](BaseElement& child) {
        // The iteration cannot be stopped early, so this test skips the remaining siblings and
        // keeps the first match.
        if (found == nullptr) {
            found = FindElement(&child, accepts);
        }
    });
    return found;
}

std::vector<BaseElement*> ScreenTest::Children(BaseElement& element) {
    std::vector<BaseElement*> children;
    element.ForEachChildByAscendingId([&children](BaseElement& child) { children.push_back(&child); });
    return children;
}

// Matches by texture identity and quad number. If the resource has no texture the answer is null,
// since images without a texture must not match it. The static_cast holds because the test accepts
// nothing but an Image.
Framework::Visual::Image* ScreenTest::FindImage(BaseElement* root, std::string_view resource, int quad) {
    const Framework::Visual::Texture2D* texture = Framework::Visual::Image::FindTextureForResource(resource);
    return static_cast<Framework::Visual::Image*>(FindElement(root, [texture, quad](const BaseElement& element) {
        const auto* image = dynamic_cast<const Framework::Visual::Image*>(&element);
        return image != nullptr && texture != nullptr && image->texture == texture && image->drawQuad == quad;
    }));
}

} // namespace Vinesnap::Testing
