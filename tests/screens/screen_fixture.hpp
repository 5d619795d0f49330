#pragma once

// The game as a player sees it: the runtime started through the flow root on the generated
// content, drawn by the CPU canvas into a window of one shape, with a fixed date and fixed random
// numbers. Ticks run the game without drawing; Capture draws the frame the player would see, keeps
// it as "<build>/content-sheets/screens/<style>_<shape>_<name>.png" for review and answers it.
//
// What an element puts on the screen is found by drawing the frame twice, once without it: the
// pixels that differ are its own (DrawnBy), so a check sees where a piece really lands, whatever
// anchors, atlas offsets and scales brought it there, and whether something drawn later covers it.
//
//   ScreenTest: BootToMenu(); Press(MenuCommand::Options); Capture("options"); DrawnBy(*tile);

#include "canvas/canvas_asset_platform.hpp"
#include "canvas/canvas_render_backend.hpp"
#include "canvas/canvas_surface.hpp"
#include "canvas/cpu/raster_device.hpp"
#include "core/framework/platform/file_content_store.hpp"
#include "core/framework/visual/base_element.hpp"
#include "core/framework/visual/image.hpp"
#include "core/game/flow/game_controller.hpp"
#include "core/game/flow/game_root_controller.hpp"
#include "core/game/menus/menu_controller.hpp"
#include "core/game/menus/menu_theme.hpp"
#include "support/log_capture.hpp"
#include "support/runtime_sandbox.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace Vinesnap::Testing {

// A window shape the screens are drawn at; 720 pixels high, so a frame is a quarter of the design
// area's pixels and the pictures stay quick to draw and to look at.
struct WindowShape {
    const char* Name;
    int Width;
    int Height;
};
inline constexpr WindowShape Wide{"16x9", 1280, 720};
inline constexpr WindowShape Square{"4x3", 960, 720};
inline constexpr WindowShape UltraWide{"21x9", 1680, 720};

struct ScreenCase {
    GameMain::MenuStyle Style;
    WindowShape Shape;
};
std::string ScreenCaseName(const ::testing::TestParamInfo<ScreenCase>& info);
void PrintTo(const ScreenCase& screenCase, std::ostream* out);
// Every menu style at every window shape.
std::vector<ScreenCase> EveryStyleAndShape();
// One menu style at every window shape.
std::vector<ScreenCase> EveryShapeIn(GameMain::MenuStyle style);

// A rectangle of window pixels, right and bottom exclusive; empty when nothing was drawn.
struct PixelBox {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;

    bool Empty() const { return Right <= Left || Bottom <= Top; }
    int Width() const { return Right - Left; }
    int Height() const { return Bottom - Top; }
    float CentreX() const { return 0.5f * static_cast<float>(Left + Right); }
    float CentreY() const { return 0.5f * static_cast<float>(Top + Bottom); }
    // Drawn, and inside `outer`.
    bool Within(const PixelBox& outer) const;
};
std::ostream& operator<<(std::ostream& out, const PixelBox& box);

// One drawn frame: premultiplied RGBA rows.
struct Picture {
    int Width = 0;
    int Height = 0;
    std::vector<std::uint8_t> Pixels;

    // The colour at a pixel as 0xRRGGBB.
    std::uint32_t Rgb(int x, int y) const;
};

// The pixels one element changes on the screen.
struct DrawnPixels {
    int Width = 0;
    std::vector<bool> Mask;
    PixelBox Box;
    int Count = 0;

    bool At(int x, int y) const { return Mask[static_cast<std::size_t>(y) * static_cast<std::size_t>(Width) + x]; }
    // The share of the box's pixels (of `box`) that are drawn by the element.
    float Covers(const PixelBox& box) const;
};

// A seam is a line down the middle of a picture: the middle columns stand out from both of their
// neighbours in most rows. The share of the rows of `band` where they do.
float SeamRows(const Picture& picture, const PixelBox& band, int middle);

class ScreenTest : public ::testing::TestWithParam<ScreenCase> {
protected:
    static constexpr int Frame = 16;

    ScreenTest();
    ~ScreenTest() override;

    void SetUp() override;
    void TearDown() override;

    // The runtime as the program starts it, at the case's window shape and menu style.
    void Boot();
    // From the start to the menu's main screen, its fade over.
    void BootToMenu();

    static GameMain::GameRootController& Root();
    static GameMain::MenuController* Menu();
    static GameMain::GameController* Game();
    static int ActiveChild();

    // Frames of 16 ms without drawing; the element tree still lays itself out as it draws.
    static void Tick(int frames = 1);
    // Frames, each with a moment of wall time for the decoding threads, until `done` holds or two
    // minutes have passed (a loaded machine decodes slowly); whether it holds.
    static bool TickUntil(const std::function<bool()>& done);
    // Frames until the root shows the child and its fade is over.
    static void TickUntilChild(int child);
    // A menu button's press, then frames until the screen stands still.
    static void Press(int menuButtonId, int settleFrames = 40);

    // The frame as the player sees it now, kept for review under `name`.
    Picture Capture(const std::string& name);
    // The frame as it would be drawn now.
    Picture Draw();
    // The pixels the element draws: the frame with and without it. With `ownOnly` its children
    // are left out of both frames, so only its own picture counts.
    DrawnPixels DrawnBy(Framework::Visual::BaseElement& element, bool ownOnly = false);
    // The visible bounds in window pixels.
    PixelBox ScreenBox() const;
    // Window pixels per design unit of the element: the screen's scale times the scales of the
    // element and of every group above it.
    static float PixelsPerUnit(const Framework::Visual::BaseElement& element);

    // The first element under `root` (depth first, itself included) that the test accepts.
    static Framework::Visual::BaseElement*
    FindElement(Framework::Visual::BaseElement* root,
                const std::function<bool(const Framework::Visual::BaseElement&)>& accepts);
    // The element's children in drawing order.
    static std::vector<Framework::Visual::BaseElement*> Children(Framework::Visual::BaseElement& element);
    // An image of a quad of an atlas under `root`.
    static Framework::Visual::Image* FindImage(Framework::Visual::BaseElement* root, std::string_view resource,
                                               int quad);

    const ScreenCase& Case() const { return GetParam(); }

    // Declared first: it disposes the runtime before the fakes below go.
    RuntimeSandbox sandbox;
    Framework::Platform::FileContentStore store{VINESNAP_CONTENT_DIR};

private:
    class Window;
    class Host;
    Rendering::Canvas::RasterDevice device_;
    std::unique_ptr<Window> window_;
    std::unique_ptr<Host> host_;
    std::unique_ptr<Rendering::Canvas::CanvasRenderBackend> backend_;
    std::unique_ptr<Rendering::Canvas::CanvasAssetPlatform> assets_;
    LogCapture logs_;
};

} // namespace Vinesnap::Testing
