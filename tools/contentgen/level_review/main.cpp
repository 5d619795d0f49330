// vinesnap-level-review: the review sheet of a pack. Every level file of the pack is loaded into a
// headless scene as the replay harness loads it, its first frame (once the candy has popped in) is
// drawn through the CPU canvas with the content's real pictures, and the frames go into one
// contact sheet, five levels a row, each captioned with its number, its English name and whether
// the pack ships it yet. With a level and a replay script, the sheet holds that level's frames at
// the given ticks instead, the script's input played up to each of them: what a prompt, a sign or
// a star looks like after the player's snips and taps.
//
//   vinesnap-level-review --content <content dir> --pack <n> --out <sheet.png>
//   vinesnap-level-review --content <content dir> --level <p_l.xml> --script <s.replay> --at <t1,t2,...>
//                         --out <sheet.png>

#include "canvas/canvas_asset_platform.hpp"
#include "canvas/canvas_render_backend.hpp"
#include "canvas/canvas_surface.hpp"
#include "canvas/canvas_texture.hpp"
#include "canvas/cpu/raster_device.hpp"
#include "core/framework/platform/file_content_store.hpp"
#include "core/framework/platform/platform_services.hpp"
#include "core/game/mascot/mawbit_skin_registry.hpp"
#include "core/game/menus/pack_config.hpp"
#include "core/game/scene/game_scene.hpp"
#include "core/game/scene/scene_replay.hpp"

#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace Vinesnap;
using Rendering::Canvas::CanvasAssetPlatform;
using Rendering::Canvas::CanvasRenderBackend;
using Rendering::Canvas::RasterDevice;

// The frame size is the viewport, the read-back rectangle and, times four, the row stride, so
// DrawLevel and WriteSheet must both use these two constants.
constexpr int FrameWidth = GameMain::SceneReplay::SurfaceWidth;
constexpr int FrameHeight = GameMain::SceneReplay::SurfaceHeight;
// Ticks played before the picture: the candy pops in during the first 0.1 s.
constexpr int TicksBeforePicture = 8;
constexpr int Columns = 5;
// WriteSheet scales each axis of the frame to the cell on its own, so a cell whose shape differs
// from the frame's would stretch the picture.
constexpr int CellWidth = 512;
constexpr int CellHeight = 288;
constexpr int Caption = 30;
constexpr int Pad = 12;

// The window the canvas back-end copies its frames into; the review reads its target instead.
class ReviewWindow final : public Rendering::Canvas::ICanvasSurface {
public:
    // The 16 by 16 size does not limit the pictures: DrawLevel sets the full viewport on the
    // back-end and reads the target it detaches from there.
    explicit ReviewWindow(RasterDevice& device) : surface_(device.MakeSurface(16, 16)) {}
    Rendering::Canvas::Painter& Canvas() override { return surface_->GetPainter(); }
    Rendering::Canvas::Device* Context() override { return nullptr; }
    void Flush() override { surface_->GetPainter().Flush(); }

private:
    std::unique_ptr<Rendering::Canvas::Surface> surface_;
};

struct LevelPicture {
    int Level = 0;
    std::string Caption;
    // Straight RGBA rows of the whole frame; empty when the level did not load.
    std::vector<std::uint8_t> Pixels;
};

// The level numbers of one pack, taken from files named "<pack>_<level>.xml". Directory order is
// unspecified, so they are sorted as numbers, which puts 3_10.xml after 3_2.xml.
std::vector<int> LevelsOfPack(const fs::path& maps, int pack) {
    std::vector<int> levels;
    // The underscore belongs to the prefix so that pack 1 does not pick up 12_3.xml.
    const std::string prefix = std::to_string(pack) + "_";
    for (const auto& entry : fs::directory_iterator(maps)) {
        const std::string stem = entry.path().stem().string();
        int level = 0;
        if (entry.path().extension() == ".xml" && stem.starts_with(prefix)) {
            const char* begin = stem.data() + prefix.size();
            const char* end = stem.data() + stem.size();
            const auto [last, error] = std::from_chars(begin, end, level);
            // The number must reach the end of the stem: "3_7" passes, while "3_7b", "3_" and
            // "3_0" are left out.
            if (error == std::errc() && last == end && level > 0) {
                levels.push_back(level);
            }
        }
    }
    std::sort(levels.begin(), levels.end());
    return levels;
}

// Searches the nested sections with an explicit stack. A missing or malformed file makes the
// parser throw, and then, as for an unknown key, the key itself becomes the name, so the sheet
// still gets a caption.
std::string EnglishName(const fs::path& content, const std::string& key) {
    std::ifstream in(content / "locales" / "en.json");
    try {
        // The texts stand in sections; a key is unique across them.
        std::vector<nlohmann::json> sections{nlohmann::json::parse(in)};
        while (!sections.empty()) {
            // The section is moved into a local before the pop, because the push below may
            // reallocate the stack while the loop still holds references into this section.
            const nlohmann::json section = std::move(sections.back());
            sections.pop_back();
            for (const auto& [name, value] : section.items()) {
                if (value.is_object()) {
                    sections.push_back(value);
                } else if (name == key && value.is_string()) {
                    return value.get<std::string>();
                }
            }
        }
    } catch (const std::exception&) {
    }
    return key;
}

// The frame of one level after `ticks` ticks of the script's input (none by default, and the candy
// has popped in by then).
bool DrawLevel(const fs::path& content, const fs::path& level, int pack, CanvasAssetPlatform& assets,
               CanvasRenderBackend& backend, std::vector<std::uint8_t>& pixels, std::string& levelName,
               const GameMain::ReplayScript& input = {}, int ticks = TicksBeforePicture) {
    GameMain::SceneReplay::Look look;
    look.DrawingAssets = &assets;
    // Packs count from 1 on the command line and in file names, but from 0 in the look and in
    // PackConfig.
    look.Pack = pack - 1;
    // Each picture gets a replay of its own that starts the level afresh, so the ticks of a script
    // need not be in rising order and one picture's play cannot carry over into the next.
    GameMain::SceneReplay replay(content, look);
    std::string error;
    if (!replay.LoadLevelFile(level.string(), error)) {
        std::cerr << error << std::endl;
        return false;
    }
    levelName = replay.Scene().LevelNameKey.value_or("");
    GameMain::ReplayScript settle = input;
    // This replaces the script's own end. The limit is one short of the wanted tick because the
    // Update below plays the last step: with the default of 8, the limit is 7 and the drawn step
    // is the eighth. A tick of 1 gives a limit of 0, the lowest that ReadTicks lets through.
    settle.Until = GameMain::ReplayUntil{GameMain::ReplayOutcome::Won, ticks - 1, std::nullopt};
    replay.Run(settle);
    backend.BeginFrame();
    // One back-end serves all the pictures, so the viewport and clear colour are set again for
    // each frame before the scene draws.
    backend.SetViewport(0, 0, FrameWidth, FrameHeight);
    backend.SetClearColor(0xFF000000u);
    backend.Clear();
    replay.Scene().Update(GameMain::GameScene::Step);
    replay.Scene().Draw();
    backend.EndFrame();
    // The detached target is owned here and released on return; `texture` merely borrows it, so
    // the pixels have to be copied out before the function ends.
    const std::unique_ptr<Framework::Platform::ITextureHandle> target = backend.DetachRenderTarget();
    // The cast gives null both for a missing target and for a texture of another kind, so the one
    // test below covers both.
    const auto* texture = dynamic_cast<const Rendering::Canvas::CanvasTexture*>(target.get());
    if (texture == nullptr || texture->GetImage() == nullptr) {
        std::cerr << level << ": the canvas kept no frame" << std::endl;
        return false;
    }
    // The buffer is sized before the read, so it is not empty even if ReadPixels fails; the
    // callers clear it on a false return. Rows are packed without padding, as WriteSheet expects.
    pixels.assign(static_cast<std::size_t>(FrameWidth) * FrameHeight * 4, 0);
    return texture->GetImage()->ReadPixels({0, 0, FrameWidth, FrameHeight}, pixels.data(),
                                           static_cast<std::size_t>(FrameWidth) * 4);
}

// Lays the pictures out left to right, then down, and writes the PNG. Returns 0, or 1 if the file
// could not be written. A picture without pixels becomes a dark red box that keeps its place and
// caption.
int WriteSheet(const std::vector<LevelPicture>& pictures, const std::string& title, const fs::path& out) {
    // Rounds up: 12 pictures give (12 + 4) / 5 = 3 rows. An empty list still gets one blank row.
    const int rows = std::max(1, (static_cast<int>(pictures.size()) + Columns - 1) / Columns);
    const int top = 44;
    // This comes to 12 + 5 * 524 = 2632 pixels; three rows make the height 44 + 3 * 330 + 12 =
    // 1046.
    const int width = Pad + Columns * (CellWidth + Pad);
    const int height = top + rows * (CellHeight + Caption + Pad) + Pad;
    cairo_surface_t* sheet = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    cairo_t* cr = cairo_create(sheet);
    cairo_set_source_rgb(cr, 0.16, 0.16, 0.18);
    cairo_paint(cr);
    cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, 24);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_move_to(cr, Pad, 31);
    cairo_show_text(cr, title.c_str());
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        const LevelPicture& picture = pictures[i];
        // Picture 7, counted from 0, falls in column 2 of row 1: x = 12 + 2 * 524 = 1060 and y =
        // 44 + 330 = 374.
        const double x = Pad + static_cast<double>(i % Columns) * (CellWidth + Pad);
        const double y = top + static_cast<double>(i / Columns) * (CellHeight + Caption + Pad);
        if (!picture.Pixels.empty()) {
            // Cairo wants premultiplied BGRA words; the frame is opaque.
            std::vector<std::uint8_t> bgra(picture.Pixels.size());
            for (std::size_t p = 0; p + 3 < picture.Pixels.size(); p += 4) {
                bgra[p] = picture.Pixels[p + 2];
                bgra[p + 1] = picture.Pixels[p + 1];
                bgra[p + 2] = picture.Pixels[p];
                bgra[p + 3] = 255;
            }
            // Cairo does not copy this buffer, so `bgra` must outlive the surface. That is why the
            // restore, which drops the context's hold on the frame, and the destroy both happen
            // inside this block.
            cairo_surface_t* frame = cairo_image_surface_create_for_data(bgra.data(), CAIRO_FORMAT_RGB24, FrameWidth,
                                                                         FrameHeight, FrameWidth * 4);
            cairo_save(cr);
            // Cairo fixes a source to the transform in force when it is set, so the move and the
            // scale must come before cairo_set_source_surface. The filter comes after it, as it
            // belongs to the pattern that call creates.
            cairo_translate(cr, x, y);
            cairo_scale(cr, static_cast<double>(CellWidth) / FrameWidth, static_cast<double>(CellHeight) / FrameHeight);
            cairo_set_source_surface(cr, frame, 0, 0);
            cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
            cairo_paint(cr);
            cairo_restore(cr);
            cairo_surface_destroy(frame);
        } else {
            cairo_set_source_rgb(cr, 0.5, 0.1, 0.1);
            cairo_rectangle(cr, x, y, CellWidth, CellHeight);
            cairo_fill(cr);
        }
        // The colour is set again for each caption, since the failure box leaves dark red as the
        // source.
        cairo_set_source_rgb(cr, 0.92, 0.92, 0.92);
        cairo_set_font_size(cr, 18);
        // Cairo places text by its baseline, here 21 pixels into the 30 pixel caption strip.
        cairo_move_to(cr, x, y + CellHeight + 21);
        cairo_show_text(cr, picture.Caption.c_str());
    }
    cairo_destroy(cr);
    fs::create_directories(out.parent_path());
    // The status is kept in a local because the surface is destroyed before the result is
    // reported.
    const cairo_status_t status = cairo_surface_write_to_png(sheet, out.c_str());
    cairo_surface_destroy(sheet);
    // The captions' font lookup keeps caches for the life of the process: let them go.
    cairo_debug_reset_static_data();
    // Fontconfig is shut down last, after the cairo objects are destroyed and cairo has dropped
    // its cached fonts, which may still refer to it. No text can be drawn between these calls and
    // the return.
    FcFini();
    if (status != CAIRO_STATUS_SUCCESS) {
        std::cerr << "Could not write " << out << ": " << cairo_status_to_string(status) << std::endl;
        return 1;
    }
    return 0;
}

// "12,200,340": the ticks of a level's frames, each at least one.
std::vector<int> ReadTicks(const std::string& text) {
    // One bad entry empties the whole list, which main reports as missing ticks. Order and
    // duplicates are kept, one frame for each entry.
    std::vector<int> ticks;
    const char* at = text.data();
    const char* end = text.data() + text.size();
    while (at < end) {
        int tick = 0;
        const auto [last, error] = std::from_chars(at, end, tick);
        // std::from_chars skips no blanks, so "12, 200" is refused, as are "0" and "12;200".
        if (error != std::errc() || tick < 1 || (last != end && *last != ',')) {
            return {};
        }
        ticks.push_back(tick);
        // Steps over the comma. A trailing one, as in "12,", ends the loop and is accepted, while
        // "12,,200" fails on its empty entry.
        at = last == end ? end : last + 1;
    }
    return ticks;
}

// The pack of a level file named "<pack>_<level>.xml", or 0.
int PackOfLevelFile(const fs::path& level) {
    const std::string stem = level.stem().string();
    int pack = 0;
    const auto [last, error] = std::from_chars(stem.data(), stem.data() + stem.size(), pack);
    // "3_7" gives 3, while "3" and "x_7" give 0. The end test comes before the dereference, and
    // what follows the underscore is not checked.
    return error == std::errc() && last != stem.data() + stem.size() && *last == '_' ? pack : 0;
}

} // namespace

int main(int argc, char** argv) {
    fs::path content;
    fs::path out;
    fs::path level;
    fs::path script;
    std::string at;
    int pack = 0;
    // Arguments are read in pairs. An unknown flag is skipped with its value, a last argument
    // without a partner is ignored, and a repeated flag takes its last value.
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string arg = argv[i];
        if (arg == "--content") {
            content = argv[i + 1];
        } else if (arg == "--out") {
            out = argv[i + 1];
        } else if (arg == "--pack") {
            // std::atoi gives 0 for text that is not a number, which counts as no pack given.
            pack = std::atoi(argv[i + 1]);
        } else if (arg == "--level") {
            level = argv[i + 1];
        } else if (arg == "--script") {
            script = argv[i + 1];
        } else if (arg == "--at") {
            at = argv[i + 1];
        }
    }
    GameMain::ReplayScript input;
    const std::vector<int> ticks = ReadTicks(at);
    if (!level.empty()) {
        // An explicit --pack wins over the number in the file name.
        if (pack < 1) {
            pack = PackOfLevelFile(level);
        }
        std::ifstream in(script, std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::string error;
        std::optional<GameMain::ReplayScript> parsed = GameMain::ReplayScript::Parse(text, error);
        // The stream buffer iterators leave the stream's state alone, so this catches a script
        // that did not open. It runs after Parse so that its message replaces the parser's.
        if (!in.good() && !in.eof()) {
            error = "cannot read the script";
        }
        if (script.empty() || !parsed || ticks.empty()) {
            std::cerr << "vinesnap-level-review: " << script.string() << ": "
                      << (!parsed ? error : "give the frames' ticks as --at <t1,t2,...>") << std::endl;
            return 1;
        }
        input = std::move(*parsed);
    }
    // Checked after the level branch, because that may have filled in the pack from the file name.
    if (content.empty() || out.empty() || pack < 1) {
        std::cerr << "usage: vinesnap-level-review --content <content dir> --pack <n> --out <sheet.png>\n"
                     "       vinesnap-level-review --content <content dir> --level <p_l.xml> --script <s.replay> "
                     "--at <t1,t2,...> --out <sheet.png>"
                  << std::endl;
        return 1;
    }

    Framework::Platform::FileContentStore store(content);
    // The services are given the address of a local, so the pointer is reset to null before main
    // ends.
    Framework::Platform::PlatformServices::set_ContentStore(&store);
    GameMain::PackConfig::ResetForTesting();
    GameMain::MawbitSkinRegistry::ResetForTesting();
    const int shipped = GameMain::PackConfig::GetLevelCount(pack - 1);

    // Device, window and back-end are declared in the order they depend on each other, so they are
    // destroyed in reverse.
    RasterDevice device;
    ReviewWindow window(device);
    CanvasRenderBackend backend(window, nullptr);
    Framework::Platform::PlatformServices::set_RenderBackend(&backend);
    std::vector<LevelPicture> pictures;
    int failures = 0;
    {
        // The inner block ends the assets' life while the back-end and the store are still alive
        // and registered.
        CanvasAssetPlatform assets(store, nullptr, nullptr);
        // Just one of the two loops has anything to do: this one runs when --level is given, the
        // next one when it is not.
        for (int tick : level.empty() ? std::vector<int>{} : ticks) {
            LevelPicture picture;
            std::string key;
            if (!DrawLevel(content, level, pack, assets, backend, picture.Pixels, key, input, tick)) {
                // Empty pixels are what WriteSheet takes as a failure; the remaining pictures are
                // still drawn.
                picture.Pixels.clear();
                ++failures;
            }
            picture.Caption = level.stem().string() + "  tick " + std::to_string(tick);
            pictures.push_back(std::move(picture));
        }
        for (int number : level.empty() ? LevelsOfPack(content / "maps", pack) : std::vector<int>{}) {
            LevelPicture picture;
            picture.Level = number;
            const std::string name = std::to_string(pack) + "_" + std::to_string(number);
            std::string key;
            if (!DrawLevel(content, content / "maps" / (name + ".xml"), pack, assets, backend, picture.Pixels, key)) {
                picture.Pixels.clear();
                ++failures;
            }
            // With 20 levels shipped in pack 3, the file 3_21.xml is captioned "3-21", its name
            // and the note that it is not shipped yet.
            picture.Caption = std::to_string(pack) + "-" + std::to_string(number) + "  " +
                              EnglishName(content, key) + (number > shipped ? "  (not shipped yet)" : "");
            pictures.push_back(std::move(picture));
        }
        assets.Dispose();
    }
    // The pictures hold their own copies of the pixels, so the sheet can be written after the
    // back-end is gone.
    Framework::Platform::PlatformServices::set_RenderBackend(nullptr);
    backend.Dispose();
    Framework::Platform::PlatformServices::set_ContentStore(nullptr);
    const std::string title = level.empty() ? "Pack " + std::to_string(pack) + ": the first frame of every level"
                                            : level.filename().string() + " played by " + script.filename().string();
    if (WriteSheet(pictures, title, out) != 0) {
        return 1;
    }
    std::cout << "level review: " << (level.empty() ? "pack " + std::to_string(pack) : level.string()) << ", "
              << pictures.size() << (level.empty() ? " levels, " : " frames, ") << out.string() << std::endl;
    // A level that failed to draw still leaves a written sheet, but the exit code is 1 so that a
    // calling script notices.
    return failures == 0 ? 0 : 1;
}
