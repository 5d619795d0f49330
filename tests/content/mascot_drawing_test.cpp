// The classic mascot drawn as the game draws it, pose by pose, on the CPU canvas: the base sheet
// and each layer of the classic back-end show every quad of their sheet exactly as the quad's whole
// cell, drawn as a picture of its own at the same place, shows it. Trimmed quads are put back where
// they belong, and sampling at a piece's edge reads what the whole cell had there.
//
// With VINESNAP_MASCOT_DRAWING_DUMP set to a file, the test writes one hash per drawn pose to it,
// so that the poses of two builds of the content can be compared.

#include "content/generated_content.hpp"

#include "canvas/canvas_render_backend.hpp"
#include "canvas/canvas_surface.hpp"
#include "canvas/canvas_texture.hpp"
#include "canvas/cpu/raster_device.hpp"
#include "core/framework/core/renderer.hpp"
#include "core/framework/core/resource_mgr.hpp"
#include "core/framework/platform/platform_services.hpp"
#include "core/framework/platform/render_backend.hpp"
#include "core/framework/visual/image.hpp"
#include "core/framework/visual/screen_presentation.hpp"
#include "core/framework/visual/texture_2d.hpp"
#include "core/game/mascot/char_animations.hpp"
#include "core/game/mascot/original_target_animation_backend.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Vinesnap::ContentTests {
namespace {

using Framework::Core::Renderer;
using Framework::Platform::BlendingFactor;
using Framework::Platform::PlatformServices;
using Framework::Visual::Image;
using Framework::Visual::Texture2D;
using Rendering::Canvas::CanvasRenderBackend;
using Rendering::Canvas::CanvasTexture;
using Rendering::Canvas::DecodedImage;
using Rendering::Canvas::PixelFormat;
using Rendering::Canvas::RasterDevice;

constexpr int kCellW = 360;
constexpr int kCellH = 480;
// The target is a little larger than a cell at the largest scale drawn.
constexpr int kTargetW = 400;
constexpr int kTargetH = 520;

class Window final : public Rendering::Canvas::ICanvasSurface {
public:
    explicit Window(RasterDevice& device) : surface_(device.MakeSurface(kTargetW, kTargetH)) {}
    Rendering::Canvas::Painter& Canvas() override { return surface_->GetPainter(); }
    Rendering::Canvas::Device* Context() override { return nullptr; }
    void Flush() override { surface_->GetPainter().Flush(); }

private:
    std::unique_ptr<Rendering::Canvas::Surface> surface_;
};

// A placement of the mascot: the position of its centre (the back-end anchors the sheets there) and
// its scale (1 for a 2560 x 1440 window, 0.75 for 1920 x 1080), the second off the pixel grid so
// that every quad is sampled between its texels.
struct Placement {
    float x, y, scale;
};
constexpr Placement kPlacements[] = {{200.0f, 260.0f, 1.0f}, {193.37f, 261.61f, 0.75f}};

class MascotDrawing : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        for (const char* name : {"char_animations", "char_animations2", "char_animations3", "char_animations_sleeping",
                                 "char_greeting_xmas", "char_idle_xmas", "char_animations_tovrik",
                                 "char_animations_fizzwork", "fx_sleep"}) {
            sheets_[name] = LoadSheet(name);
        }
    }
    static void TearDownTestSuite() { sheets_.clear(); }

    void SetUp() override {
        Framework::Visual::ScreenPresentation::ResetForTesting();
        PlatformServices::set_RenderBackend(&backend_);
        Image::SetTextureSource([](std::string_view name) -> Texture2D* {
            const auto found = sheets_.find(std::string(name));
            return found != sheets_.end() ? found->second.texture.get() : nullptr;
        });
    }
    void TearDown() override {
        Image::SetTextureSource(nullptr);
        PlatformServices::set_RenderBackend(nullptr);
    }

    struct Sheet {
        DecodedImage pixels;
        Framework::Core::ParsedTexturePackerAtlas atlas;
        std::unique_ptr<Texture2D> texture;
    };

    static std::unique_ptr<Texture2D> TextureOf(int width, int height, const std::uint8_t* pixels,
                                                std::size_t rowBytes) {
        auto image = device_.MakeImage(width, height, PixelFormat::Rgba8Premul, pixels, rowBytes);
        return Texture2D::InitWithHandle(std::make_unique<CanvasTexture>(std::move(image), 0), width, height);
    }

    // The sheet as the resource manager makes it: its image with the atlas applied.
    static Sheet LoadSheet(const std::string& name) {
        Sheet sheet;
        sheet.pixels = DecodeAtlasImage(name);
        if (auto atlas = ReadAtlas(name)) {
            sheet.atlas = std::move(*atlas);
        }
        sheet.texture = TextureOf(sheet.pixels.width, sheet.pixels.height, sheet.pixels.pixels.data(),
                                  static_cast<std::size_t>(sheet.pixels.width) * 4);
        Framework::Core::ResourceMgr::ApplyTexturePackerInfo(*sheet.texture, &sheet.atlas);
        return sheet;
    }

    // The quad put back on its whole cell, transparent around the piece.
    static std::vector<std::uint8_t> WholeCell(const Sheet& sheet, int quad) {
        std::vector<std::uint8_t> cell(static_cast<std::size_t>(kCellW) * kCellH * 4, 0);
        const auto& r = sheet.atlas.Rects[static_cast<std::size_t>(quad)];
        const auto& offset = sheet.atlas.Offsets[static_cast<std::size_t>(quad)];
        for (int y = 0; y < int(r.height); ++y) {
            const std::uint8_t* row =
                sheet.pixels.pixels.data() +
                (static_cast<std::size_t>(int(r.y) + y) * sheet.pixels.width + static_cast<std::size_t>(r.x)) * 4;
            std::copy(row, row + static_cast<std::size_t>(r.width) * 4,
                      cell.begin() +
                          (static_cast<std::size_t>(int(offset.y) + y) * kCellW + static_cast<std::size_t>(offset.x)) *
                              4);
        }
        return cell;
    }

    // Draws the element on a cleared target and reads the target back.
    std::vector<std::uint8_t> Draw(Framework::Visual::BaseElement& element) {
        backend_.SetViewport(0, 0, kTargetW, kTargetH);
        backend_.SetClearColor(0x00000000u);
        backend_.Clear();
        Renderer::SetMatrixMode(Renderer::MatrixModeModelView);
        Renderer::LoadIdentity();
        Renderer::Enable(Renderer::StateBlending);
        Renderer::SetBlendFunc(BlendingFactor::SrcAlpha, BlendingFactor::OneMinusSrcAlpha);
        element.Draw();
        auto handle = backend_.DetachRenderTarget();
        std::vector<std::uint8_t> pixels(static_cast<std::size_t>(kTargetW) * kTargetH * 4);
        const auto* texture = dynamic_cast<const CanvasTexture*>(handle.get());
        EXPECT_NE(texture, nullptr);
        if (texture != nullptr) {
            EXPECT_TRUE(texture->GetImage()->ReadPixels({0, 0, kTargetW, kTargetH}, pixels.data(),
                                                        static_cast<std::size_t>(kTargetW) * 4));
        }
        return pixels;
    }

    static void Place(Framework::Visual::BaseElement& element, const Placement& at) {
        element.x = at.x;
        element.y = at.y;
        element.scaleX = at.scale;
        element.scaleY = at.scale;
    }

    inline static RasterDevice device_;
    inline static std::map<std::string, Sheet> sheets_;
    Window window_{device_};
    CanvasRenderBackend backend_{window_, nullptr};
};

std::uint64_t Hash(const std::vector<std::uint8_t>& pixels) {
    std::uint64_t hash = 1469598103934665603ull;
    for (std::uint8_t byte : pixels) {
        hash = (hash ^ byte) * 1099511628211ull;
    }
    return hash;
}

// Pixels whose channels differ, and the largest difference.
struct Difference {
    int pixels = 0;
    int largest = 0;
};
Difference Compare(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
    Difference d;
    for (std::size_t i = 0; i + 3 < a.size() && i + 3 < b.size(); i += 4) {
        int largest = 0;
        for (std::size_t c = 0; c < 4; ++c) {
            largest = std::max(largest, std::abs(int(a[i + c]) - int(b[i + c])));
        }
        d.pixels += largest > 0 ? 1 : 0;
        d.largest = std::max(d.largest, largest);
    }
    return d;
}

// A timeline of each layer sheet, to show the sheet with.
const std::map<std::string, int> kFirstTimeline = {
    {"char_animations2", 3},          {"char_animations3", 5}, {"char_animations_sleeping", 15},
    {"char_greeting_xmas", 11},       {"char_idle_xmas", 12},  {"char_animations_tovrik", 14},
    {"char_animations_fizzwork", 16},
};

TEST_F(MascotDrawing, EveryPoseOfEverySheetDrawsAsItsWholeCell) {
    // Every flag on: each of the eight sheets is a sheet of this back-end.
    GameMain::OriginalTargetAnimationBackend backend(true, true, true, false, true);
    GameMain::CharAnimations& base = backend.Sheets();
    ASSERT_EQ(base.anchor,
              Framework::Visual::BaseElement::AnchorHCenter | Framework::Visual::BaseElement::AnchorVCenter)
        << "the placements put the mascot's centre in the middle of the target";
    std::ofstream dump;
    if (const char* path = std::getenv("VINESNAP_MASCOT_DRAWING_DUMP")) {
        dump.open(path);
    }
    int poses = 0;
    for (const auto& [name, sheet] : sheets_) {
        if (name == "fx_sleep") {
            continue;
        }
        Framework::Visual::Animation* shown = base.GetAnimation(name);
        ASSERT_NE(shown, nullptr) << name;
        for (int quad = 0; quad < sheet.texture->quadsCount; ++quad) {
            // The blink lids and the hat are drawn by elements of their own, never by a sheet.
            if ((name == "char_animations" && (quad == 41 || quad == 42)) ||
                (name == "char_animations_tovrik" && quad == 39)) {
                continue;
            }
            // What the back-end does when it shows a sheet, then the quad of the moment.
            if (shown == &base) {
                base.PlayTimeline(0);
            } else {
                base.PlayAnimationtimeline(name, kFirstTimeline.at(name));
            }
            shown->SetDrawQuad(quad);
            const std::vector<std::uint8_t> cell = WholeCell(sheet, quad);
            const auto whole = TextureOf(kCellW, kCellH, cell.data(), static_cast<std::size_t>(kCellW) * 4);
            Image reference;
            reference.InitWithTexture(whole.get());
            reference.anchor = base.anchor;
            for (const Placement& at : kPlacements) {
                Place(base, at);
                Place(reference, at);
                const std::vector<std::uint8_t> drawn = Draw(base);
                const Difference d = Compare(drawn, Draw(reference));
                // The piece is sampled at other texture coordinates than the whole cell, which may
                // round a blended channel the other way; a piece out of place by even one pixel
                // differs by far more along its outline.
                EXPECT_LE(d.largest, 1) << name << " quad " << quad << " at scale " << at.scale << ": " << d.pixels
                                        << " pixels differ, by up to " << d.largest;
                if (dump.is_open()) {
                    dump << name << ' ' << quad << ' ' << at.scale << ' ' << std::hex << Hash(drawn) << std::dec
                         << '\n';
                }
            }
            ++poses;
        }
    }
    EXPECT_EQ(poses, 371 - 3);
}

} // namespace
} // namespace Vinesnap::ContentTests
