// The 52 candy skins (11 quads each, one layout for all), the candy effects and the flying candy.
#include "common_art.hpp"
#include "declarations.hpp"

#include <cmath>
#include <cstdio>

namespace Vinesnap::ContentGen {

namespace {

constexpr int kFrameW = 393; // reference frame of the candy root; the collision box is centred in it
constexpr int kFrameH = 418;
constexpr double kBodyR = 60;

void Shadow(cairo_t* cr, double w, double h) {
    cairo_save(cr);
    cairo_translate(cr, w / 2, h / 2 + kBodyR * 0.9);
    cairo_scale(cr, 1.6, 0.45);
    Glow(cr, 0, 0, kBodyR, Color{0.1, 0.05, 0.1, 0.35});
    cairo_restore(cr);
}

// Clip to one side of a zig-zag crack through the candy's centre.
void CrackClip(cairo_t* cr, double cx, double cy, double w, double h, int side) {
    cairo_new_path(cr);
    cairo_move_to(cr, cx, 0);
    const int teeth = 8;
    for (int i = 0; i <= teeth; ++i) {
        double y = cy - kBodyR * 1.6 + i * kBodyR * 3.2 / teeth;
        double x = cx + ((i % 2) ? 10 : -10);
        cairo_line_to(cr, x, y);
    }
    cairo_line_to(cr, cx, h);
    cairo_line_to(cr, side < 0 ? 0 : w, h);
    cairo_line_to(cr, side < 0 ? 0 : w, 0);
    cairo_close_path(cr);
    cairo_clip(cr);
}

void DeclareCandy(Catalogue& catalogue, int skin) {
    char name[64];
    if (skin == 0) {
        std::snprintf(name, sizeof name, "candies/obj_candy_01_new");
    } else {
        std::snprintf(name, sizeof name, "candies/obj_candy_%02d", skin + 1);
    }
    AtlasSpec& a = catalogue.NewAtlas(name);
    const CandyLook look = CandyLookFor(skin);
    a.Add("root", kFrameW, kFrameH, [](cairo_t* cr, double w, double h) { Shadow(cr, w, h); });
    a.Add("main", kFrameW, kFrameH,
          [look](cairo_t* cr, double w, double h) { DrawCandy(cr, look, w / 2, h / 2, kBodyR); });
    a.Add("overlay", kFrameW, kFrameH, [](cairo_t* cr, double w, double h) {
        // Sparkle glints that sit on top of the candy.
        double cx = w / 2, cy = h / 2;
        Flat(
            cr, [&](cairo_t* c) { SoftStarPath(c, cx + kBodyR * 0.45, cy - kBodyR * 0.5, 16, 4, 4); },
            WithAlpha(kWhite, 0.9));
        Flat(
            cr, [&](cairo_t* c) { CirclePath(c, cx + kBodyR * 0.62, cy - kBodyR * 0.15, 4.5); },
            WithAlpha(kWhite, 0.8));
    });
    for (int shard = 0; shard < 5; ++shard) {
        a.Add("shard" + std::to_string(shard + 1), 120, 120, [look, shard](cairo_t* cr, double w, double h) {
            // A wedge cut from the body, each one a different slice.
            double a0 = shard * 2 * kPi / 5 + 0.3, a1 = a0 + 2 * kPi / 5;
            double cx = w / 2 - 30 * std::cos((a0 + a1) / 2), cy = h / 2 - 30 * std::sin((a0 + a1) / 2);
            cairo_save(cr);
            cairo_new_path(cr);
            cairo_move_to(cr, cx, cy);
            cairo_arc(cr, cx, cy, 56, a0, a1);
            cairo_close_path(cr);
            cairo_clip(cr);
            DrawCandyBody(cr, look, cx, cy, 52);
            cairo_restore(cr);
            Line(
                cr,
                [&](cairo_t* c) {
                    cairo_move_to(c, cx, cy);
                    cairo_line_to(c, cx + 50 * std::cos(a0), cy + 50 * std::sin(a0));
                    cairo_move_to(c, cx, cy);
                    cairo_line_to(c, cx + 50 * std::cos(a1), cy + 50 * std::sin(a1));
                },
                kInk, 4);
        });
    }
    for (int side : {-1, 1}) {
        a.Add(side < 0 ? "half_left" : "half_right", kFrameW, kFrameH, [look, side](cairo_t* cr, double w, double h) {
            double cx = w / 2, cy = h / 2 + 5;
            cairo_save(cr);
            CrackClip(cr, cx, cy, w, h, side);
            DrawCandy(cr, look, cx + side * 6, cy, kBodyR);
            cairo_restore(cr);
        });
    }
    a.Add("lantern", 150, 150,
          [look](cairo_t* cr, double w, double h) { DrawCandy(cr, look, w / 2, h / 2, 40, false); });
}

void DeclareCandyFx(Catalogue& catalogue) {
    AtlasSpec& a = catalogue.NewAtlas("candies/obj_candy_fx");
    for (int i = 0; i < 10; ++i) {
        a.Add("shine" + std::to_string(i), kFrameW, kFrameH, [i](cairo_t* cr, double w, double h) {
            // A bright band sweeping across the candy's body.
            double t = Phase(i, 10);
            cairo_save(cr);
            CirclePath(cr, w / 2, h / 2, kBodyR * 0.98);
            cairo_clip(cr);
            cairo_translate(cr, w / 2 + (t * 2.6 - 1.3) * kBodyR, h / 2);
            cairo_rotate(cr, 0.5);
            cairo_pattern_t* g = cairo_pattern_create_linear(-22, 0, 22, 0);
            cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 1, 0);
            cairo_pattern_add_color_stop_rgba(g, 0.5, 1, 1, 1, 0.85 * std::sin(t * kPi + 0.15));
            cairo_pattern_add_color_stop_rgba(g, 1, 1, 1, 1, 0);
            cairo_set_source(cr, g);
            cairo_rectangle(cr, -22, -kBodyR * 2, 44, kBodyR * 4);
            cairo_fill(cr);
            cairo_pattern_destroy(g);
            cairo_restore(cr);
        });
    }
    a.Add("glow", kFrameW, kFrameH, [](cairo_t* cr, double w, double h) {
        Glow(cr, w / 2, h / 2, 150, Color{1, 0.95, 0.7, 0.9});
    });
    for (int i = 0; i < 5; ++i) {
        a.Add("merge" + std::to_string(i), kFrameW, kFrameH, [i](cairo_t* cr, double w, double h) {
            double t = (i + 1) / 5.0;
            Glow(cr, w / 2, h / 2, 60 + 120 * t, Color{1, 1, 1, 1 - t * 0.7});
            Flat(
                cr, [&](cairo_t* c) { SoftStarPath(c, w / 2, h / 2, 60 + 110 * t, 14 + 20 * t, 8, t * 0.1); },
                Color{1, 1, 0.85, 0.8 * (1 - t * 0.6)});
        });
    }
}

// The flying candy's wings are one picture centred on the candy and drawn over it, so the pair
// rises from the body's upper flanks and leaves the body itself clear. Positions are in pixels of
// the wing picture, which the game shows at 0.8 over a candy shown at 0.71.
constexpr double kWingRootX = 40; // from the candy's centre, to either side
constexpr double kWingRootY = -30;
constexpr double kWingLength = 94;
const Color kFeather = Hex(0xf4f7ff);

// A feathered wing in its own frame: root at the origin, tip at (length, 0), the leading edge
// arching towards -y and the trailing edge a row of feather tips.
void WingPath(cairo_t* c, double length) {
    const double l = length;
    cairo_move_to(c, 0, 0);
    cairo_curve_to(c, l * 0.2, -l * 0.45, l * 0.75, -l * 0.38, l, 0);
    for (int f = 0; f < 4; ++f) {
        const double x0 = l * (1 - f * 0.24), x1 = l * (1 - (f + 1) * 0.24);
        cairo_curve_to(c, x0 - l * 0.02, l * 0.2, x1 + l * 0.08, l * 0.24, x1, l * 0.08);
    }
    cairo_close_path(c);
}

// The shaft lines between the feathers.
void FeatherLines(cairo_t* cr, double length) {
    Line(
        cr,
        [&](cairo_t* c) {
            for (int f = 1; f < 4; ++f) {
                const double x = length * (1 - f * 0.24);
                cairo_move_to(c, x, length * 0.06);
                cairo_line_to(c, x - length * 0.08, -length * 0.12);
            }
        },
        Hex(0xc5cfe6), 3);
}

// Moves the origin to a wing's root on the given side (-1 left, +1 right), its tip raised by
// `elevation` radians above the horizontal.
void ToWing(cairo_t* cr, double rootX, double rootY, int side, double elevation) {
    cairo_translate(cr, rootX, rootY);
    cairo_scale(cr, side, 1);
    cairo_rotate(cr, -elevation);
}

void Wing(cairo_t* cr, double length) {
    Sticker(
        cr, [&](cairo_t* c) { WingPath(c, length); }, kFeather, StickerStyle{.outline = 5});
    FeatherLines(cr, length);
}

// Half of a broken wing: the tip half (outer) or the root half, split by a jagged crack with an
// inked edge, centred on (cx, cy).
void BrokenWing(cairo_t* cr, double cx, double cy, double length, bool outer) {
    const double crack = length * 0.5;
    auto crackLine = [&](cairo_t* c) {
        const int teeth = 5;
        for (int k = 0; k <= teeth; ++k) {
            const double y = -length * 0.4 + k * length * 0.7 / teeth;
            const double x = crack + ((k % 2) ? 7 : -7);
            k == 0 ? cairo_move_to(c, x, y) : cairo_line_to(c, x, y);
        }
    };
    auto side = [&](cairo_t* c) {
        crackLine(c);
        const double far = outer ? length * 1.5 : -length * 0.5;
        cairo_line_to(c, far, length * 0.3);
        cairo_line_to(c, far, -length * 0.4);
        cairo_close_path(c);
    };
    cairo_save(cr);
    // Centre the visible half, slightly tilted so the pieces tumble in different poses.
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, outer ? -0.35 : 0.3);
    cairo_translate(cr, -(outer ? length * 0.75 : length * 0.25), length * 0.02);
    side(cr);
    cairo_clip(cr);
    cairo_new_path(cr);
    Wing(cr, length);
    WingPath(cr, length);
    cairo_clip(cr);
    Line(cr, crackLine, kInk, 8);
    cairo_restore(cr);
}

void DeclareFlyingCandy(Catalogue& catalogue) {
    AtlasSpec& a = catalogue.NewAtlas("obj_candy_chronohop");
    // One flap: the tip goes up and comes back down past the middle.
    const double lifts[4] = {0.0, 0.45, 1.0, 0.45};
    for (int i = 0; i < 4; ++i) {
        a.Add("wing" + std::to_string(i), 290, 230, [l = lifts[i]](cairo_t* cr, double w, double h) {
            const double elevation = (5 + l * 50) * kPi / 180;
            for (int side : {-1, 1}) {
                cairo_save(cr);
                ToWing(cr, w / 2 + side * kWingRootX, h / 2 + kWingRootY, side, elevation);
                Wing(cr, kWingLength);
                cairo_restore(cr);
            }
        });
    }
    a.Add("wing_base", 120, 90, [](cairo_t* cr, double w, double h) {
        // Golden studs that hold the wings where they meet the candy; the candy itself shows.
        for (int side : {-1, 1}) {
            Sticker(
                cr, [&](cairo_t* c) { CirclePath(c, w / 2 + side * kWingRootX, h / 2 + kWingRootY, 8); }, Hex(0xffc94a),
                StickerStyle{.outline = 4});
        }
    });
    for (int i = 0; i < 2; ++i) {
        a.Add("wing_piece" + std::to_string(i), 160, 130,
              [outer = i == 0](cairo_t* cr, double w, double h) { BrokenWing(cr, w / 2, h / 2, 120, outer); });
    }
}

} // namespace

void DeclareCandies(Catalogue& catalogue) {
    for (int skin = 0; skin < kCandySkins; ++skin) {
        DeclareCandy(catalogue, skin);
    }
    DeclareCandyFx(catalogue);
    DeclareFlyingCandy(catalogue);
}

} // namespace Vinesnap::ContentGen
