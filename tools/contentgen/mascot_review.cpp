// Review pictures of the mascot: for every timeline a strip of all its frames in a row and an
// animated preview at the game's frame rate, the mascot standing on its platform as in a level.
#include "animated_png.hpp"
#include "declarations.hpp"
#include "mascot_sheets.hpp"
#include "output.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

namespace Vinesnap::ContentGen {

namespace {

using namespace Mascot;

// Review cells reach below the mascot's cell, so that the whole platform shows.
constexpr int kReviewH = kCellH + 90;

// The backdrop of a review cell: a soft sky and the pack-one platform centred on the mascot, as
// the level draws the platform and the mascot at one point.
void Backdrop(cairo_t* cr, const Catalogue& catalogue) {
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, kReviewH);
    cairo_pattern_add_color_stop_rgb(g, 0, 0.80, 0.90, 0.98);
    cairo_pattern_add_color_stop_rgb(g, 1, 0.93, 0.96, 0.90);
    cairo_set_source(cr, g);
    cairo_paint(cr);
    cairo_pattern_destroy(g);
    if (const AtlasSpec* supports = catalogue.Find("char_supports")) {
        const Frame& f = supports->frames.front();
        const double canvasW = f.OnCanvas() ? f.canvasW : f.w, canvasH = f.OnCanvas() ? f.canvasH : f.h;
        cairo_save(cr);
        cairo_translate(cr, kCellW / 2.0 - canvasW / 2 + f.x, kCellH / 2.0 - canvasH / 2 + f.y);
        cairo_rectangle(cr, 0, 0, f.w, f.h);
        cairo_clip(cr);
        f.draw(cr, f.w, f.h);
        cairo_restore(cr);
    }
}

cairo_surface_t* Cell(const Catalogue& catalogue, const std::vector<Piece>& rig, const Pose& pose,
                      const std::function<void(cairo_t*)>& over = {}) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kCellW, kReviewH);
    cairo_t* cr = cairo_create(s);
    Backdrop(cr, catalogue);
    DrawPose(cr, rig, pose);
    if (over) {
        over(cr);
    }
    cairo_destroy(cr);
    return s;
}

// All frames in one row at half size, numbered by quad.
void WriteStrip(const std::vector<cairo_surface_t*>& frames, const std::vector<std::string>& captions,
                const std::string& title, const fs::path& path) {
    const int cw = kCellW / 2, ch = kReviewH / 2, pad = 6, top = 34, label = 20;
    const int width = std::max(int(frames.size()) * (cw + pad) + pad, 600);
    const int height = top + ch + label + pad;
    cairo_surface_t* strip = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    cairo_t* cr = cairo_create(strip);
    cairo_set_source_rgb(cr, 0.93, 0.92, 0.95);
    cairo_paint(cr);
    PlainText(cr, title, pad, 24, 18, kInk);
    for (size_t i = 0; i < frames.size(); ++i) {
        const double x = pad + double(i) * (cw + pad);
        cairo_save(cr);
        cairo_translate(cr, x, top);
        cairo_scale(cr, 0.5, 0.5);
        cairo_set_source_surface(cr, frames[i], 0, 0);
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
        cairo_paint(cr);
        cairo_restore(cr);
        PlainText(cr, captions[i], x + 2, top + ch + 15, 12, kInk);
    }
    cairo_destroy(cr);
    WritePng(strip, path);
    cairo_surface_destroy(strip);
}

std::string FileStem(const std::string& sheet, const std::string& label) {
    std::string stem = sheet + "_t";
    for (char c : label) {
        if (c == ' ' || c == ',') {
            break;
        }
        stem += c;
    }
    return stem;
}

} // namespace

std::vector<std::function<void()>> MascotReviewJobs(const Catalogue& catalogue, const fs::path& dir) {
    std::vector<std::function<void()>> jobs;
    auto rig = std::make_shared<const std::vector<Piece>>(BuildRig(ClassicCostume()));
    for (const SheetPlan& plan : ClassicSheets()) {
        for (const SheetRun& run : plan.runs) {
            jobs.push_back([&catalogue, rig, &plan, &run, dir] {
                std::vector<cairo_surface_t*> frames;
                std::vector<std::string> captions;
                for (size_t i = 0; i < run.times.size(); ++i) {
                    frames.push_back(Cell(catalogue, *rig, run.motion.pose(run.times[i])));
                    captions.push_back("q" + std::to_string(run.firstQuad + int(i)));
                }
                const std::string stem = FileStem(plan.name, run.label);
                char title[256];
                std::snprintf(title, sizeof title, "%s  timeline %s  (quads %d-%zu, %.3f s a frame)", plan.name.c_str(),
                              run.label.c_str(), run.firstQuad, run.firstQuad + run.times.size() - 1, run.frameSeconds);
                WriteStrip(frames, captions, title, dir / "mascot" / (stem + ".png"));
                WriteAnimatedPng(frames, run.frameSeconds, dir / "mascot" / (stem + ".apng"));
                for (cairo_surface_t* f : frames) {
                    cairo_surface_destroy(f);
                }
            });
        }
    }
    // The overlays over the frames they are drawn on: the blink lids over the resting idle frame,
    // and the January hat over it beside the greeting's last frame it must match.
    jobs.push_back([&catalogue, rig, dir] {
        const Pose rest = Idle().pose(0);
        std::vector<cairo_surface_t*> frames = {
            Cell(catalogue, *rig, rest),
            Cell(catalogue, *rig, rest, [](cairo_t* cr) { DrawBlinkLids(cr, 0.55); }),
            Cell(catalogue, *rig, rest, [](cairo_t* cr) { DrawBlinkLids(cr, 1); }),
            Cell(catalogue, *rig, Idle().pose(0.475), [](cairo_t* cr) { DrawBlinkLids(cr, 1); }),
            Cell(catalogue, *rig, JanuaryGreeting().pose(JanuaryGreeting().duration)),
            Cell(catalogue, *rig, rest, [](cairo_t* cr) { DrawWinterHatAtRest(cr); }),
        };
        const std::vector<std::string> captions = {"idle q0",       "+ q42",      "+ q41",
                                                   "idle q9 + q41", "tovrik q38", "idle q0 + tovrik q39"};
        WriteStrip(frames, captions, "overlays: blink lids and the January hat", dir / "mascot" / "overlays.png");
        for (cairo_surface_t* f : frames) {
            cairo_surface_destroy(f);
        }
    });
    return jobs;
}

} // namespace Vinesnap::ContentGen
