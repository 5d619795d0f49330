// The classic mascot: 371 frames on one shared 360 x 480 cell, in the eight sheets and quad ranges
// the classic back-end plays, plus the blink lids and the January hat alone. Each pose is trimmed to
// the pixels it inks (with a transparent margin), and the game puts it back on its cell; the blink
// lids and the hat stay whole cells, since their elements draw them untrimmed.
#include "mascot_sheets.hpp"
#include "declarations.hpp"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <stdexcept>

namespace Vinesnap::ContentGen {

namespace Mascot {

namespace {

// n frame times, dt apart, the first at `first`.
std::vector<double> Times(int n, double dt = 0.05, double first = 0) {
    std::vector<double> t;
    for (int i = 0; i < n; ++i) {
        t.push_back(first + i * dt);
    }
    return t;
}

// Transparent pixels kept around a trimmed pose: the game samples a quad bilinearly up to a pixel
// beyond its edge, which must read what the whole cell had there (nothing).
constexpr int kTrimMargin = 2;

// The part of the cell a drawing inks: the drawing rendered once on a whole cell and the box of
// its pixels that are not fully transparent (cairo's ink extents of a recording are no help here:
// a piece painted through a group with alpha counts as inking the whole cell), widened by the
// margin and kept inside the cell.
Rect InkedPart(const DrawFn& draw) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kCellW, kCellH);
    cairo_t* cr = cairo_create(surface);
    draw(cr, kCellW, kCellH);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    int left = kCellW, top = kCellH, right = 0, bottom = 0;
    for (int y = 0; y < kCellH; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(data + size_t(y) * size_t(stride));
        for (int x = 0; x < kCellW; ++x) {
            if ((row[x] >> 24) != 0) {
                left = std::min(left, x);
                right = std::max(right, x + 1);
                top = std::min(top, y);
                bottom = std::max(bottom, y + 1);
            }
        }
    }
    cairo_surface_destroy(surface);
    if (right <= left || bottom <= top) {
        return Rect{0, 0, 1, 1}; // nothing inked: one transparent pixel
    }
    left = std::max(0, left - kTrimMargin);
    top = std::max(0, top - kTrimMargin);
    right = std::min(kCellW, right + kTrimMargin);
    bottom = std::min(kCellH, bottom + kTrimMargin);
    return Rect{left, top, right - left, bottom - top};
}

} // namespace

const std::vector<SheetPlan>& ClassicSheets() {
    static const std::vector<SheetPlan> sheets = [] {
        std::vector<SheetPlan> s;
        // A loop samples its curve evenly over one period; a motion that leads into a held pose or
        // another motion skips its first instant (the pose it starts from is already showing) and
        // ends on its last; a one-shot from rest to rest starts at rest and stops one step short
        // of it, since the idle loop's first frame follows.
        s.push_back({"char_animations",
                     84,
                     {
                         {"0 idle loop", 0, Idle(), Times(19)},
                         {"7 mouth opening", 19, MouthOpening(), Times(9, 0.05, 0.05)},
                         {"8 mouth closing, 6 chew start", 28, MouthClosing(), Times(4, 0.05, 0.05)},
                         {"9 chew loop", 32, Chew(), Times(9)},
                         {"1 idle variation one", 43, IdleLook(), Times(25)},
                         {"2 idle variation two", 68, Hop(), Times(16)},
                     }});
        s.push_back({"char_animations2",
                     77,
                     {
                         {"3 excited", 0, Excited(), Times(20)},
                         {"4 after closing", 20, AfterClosing(), Times(27)},
                         {"10 greeting", 47, Greeting(GreetDirection::Front), Times(30)},
                     }});
        s.push_back({"char_animations3", 13, {{"5 sad", 0, Sad(), Times(13, 0.05, 0.05)}}});
        s.push_back({"char_animations_sleeping", 7, {{"15 sleeping", 0, FallAsleep(), Times(7, 0.05, 0.05)}}});
        s.push_back({"char_greeting_xmas", 34, {{"11 december greeting", 0, XmasGreeting(), Times(34)}}});
        s.push_back({"char_idle_xmas",
                     62,
                     {
                         {"12 december idle one", 0, XmasShiver(), Times(31)},
                         {"13 december idle two", 31, XmasSnowflake(), Times(31)},
                     }});
        s.push_back({"char_animations_tovrik",
                     40,
                     {{"14 january greeting", 0, JanuaryGreeting(), Times(39, 1.0 / 24), 1.0 / 24}}});
        s.push_back({"char_animations_fizzwork",
                     54,
                     {
                         {"16 theme idle", 0, Curious(), Times(24)},
                         {"17 theme tap idle", 24, Giggle(), Times(30)},
                     }});
        return s;
    }();
    return sheets;
}

} // namespace Mascot

void DeclareMascot(Catalogue& catalogue) {
    using namespace Mascot;
    auto rig = std::make_shared<const std::vector<Piece>>(BuildRig(ClassicCostume()));
    for (const SheetPlan& plan : ClassicSheets()) {
        AtlasSpec& atlas = catalogue.NewAtlas(plan.name);
        std::vector<DrawFn> frames(size_t(plan.quads));
        std::vector<std::string> names(size_t(plan.quads));
        std::vector<bool> whole(size_t(plan.quads), false);
        for (const SheetRun& run : plan.runs) {
            for (size_t i = 0; i < run.times.size(); ++i) {
                const size_t quad = size_t(run.firstQuad) + i;
                const Pose pose = run.motion.pose(run.times[i]);
                frames.at(quad) = [rig, pose](cairo_t* cr, double, double) { DrawPose(cr, *rig, pose); };
                names[quad] = run.motion.name + std::to_string(i);
            }
        }
        if (plan.name == "char_animations") {
            frames[41] = [](cairo_t* cr, double, double) { DrawBlinkLids(cr, 1); };
            names[41] = "blink_closed";
            whole[41] = true;
            frames[42] = [](cairo_t* cr, double, double) { DrawBlinkLids(cr, 0.55); };
            names[42] = "blink_half";
            whole[42] = true;
        }
        if (plan.name == "char_animations_tovrik") {
            frames[39] = [](cairo_t* cr, double, double) { DrawWinterHatAtRest(cr); };
            names[39] = "hat";
            whole[39] = true;
        }
        for (size_t q = 0; q < frames.size(); ++q) {
            if (!frames[q]) {
                throw std::logic_error(plan.name + ": quad " + std::to_string(q) + " has no frame");
            }
            if (whole[q]) {
                atlas.Add(names[q], kCellW, kCellH, std::move(frames[q]));
                continue;
            }
            const Rect part = InkedPart(frames[q]);
            atlas.PlaceOn(names[q], kCellW, kCellH, part.x, part.y, part.w, part.h,
                          [draw = std::move(frames[q]), part](cairo_t* cr, double, double) {
                              cairo_translate(cr, -part.x, -part.y);
                              draw(cr, kCellW, kCellH);
                          });
        }
    }
}

} // namespace Vinesnap::ContentGen
