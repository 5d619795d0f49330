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

void Wing(cairo_t* cr, double w, double h, double lift, Color fill) {
    // A feathered wing rooted at the lower left, tip up and right; lift 0..1 opens it.
    cairo_save(cr);
    cairo_translate(cr, w * 0.15, h * 0.78);
    cairo_rotate(cr, -0.2 - lift * 0.7);
    auto path = [&](cairo_t* c) {
        cairo_move_to(c, 0, 0);
        cairo_curve_to(c, w * 0.18, -h * 0.45, w * 0.45, -h * 0.5, w * 0.6, -h * 0.36);
        for (int f = 0; f < 4; ++f) {
            double x = w * (0.6 - f * 0.13), y = -h * (0.36 - f * 0.08);
            cairo_curve_to(c, x + w * 0.02, y + h * 0.14, x - w * 0.08, y + h * 0.16, x - w * 0.14, y + h * 0.1);
        }
        cairo_close_path(c);
    };
    Sticker(cr, path, fill, StickerStyle{.outline = 5});
    cairo_restore(cr);
}

void DeclareFlyingCandy(Catalogue& catalogue) {
    AtlasSpec& a = catalogue.NewAtlas("obj_candy_chronohop");
    const Color feather = Hex(0xf4f7ff);
    const double lifts[4] = {0.0, 0.45, 1.0, 0.45};
    for (int i = 0; i < 4; ++i) {
        a.Add("wing" + std::to_string(i), 290, 230,
              [l = lifts[i], feather](cairo_t* cr, double w, double h) { Wing(cr, w, h, l, feather); });
    }
    a.Add("wing_base", 120, 90, [](cairo_t* cr, double w, double h) {
        Sticker(
            cr, [&](cairo_t* c) { RoundRectPath(c, 12, h * 0.25, w - 24, h * 0.5, h * 0.25); }, Hex(0xffc94a));
        Flat(
            cr, [&](cairo_t* c) { CirclePath(c, w / 2, h / 2, 10); }, Hex(0x9b6bff));
    });
    for (int i = 0; i < 2; ++i) {
        a.Add("wing_piece" + std::to_string(i), 160, 130, [i, feather](cairo_t* cr, double w, double h) {
            cairo_save(cr);
            cairo_rectangle(cr, i ? w * 0.4 : 0, 0, w * 0.6, h);
            cairo_clip(cr);
            Wing(cr, w, h, 0.5, feather);
            cairo_restore(cr);
        });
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
