/*
 * Draws the game logo, the studio emblem and the studio name as cairo vector art, with each
 * measure a fraction of the given width, height or radius, so the same code serves different
 * sizes. Later strokes cover earlier ones, so the call order sets the depth: vine, leaves,
 * letters, rope, candy. Moves and turns sit between a save and a restore, so one piece does not
 * shift the next.
 */
#include "logo_art.hpp"

#include "common_art.hpp"

#include <cmath>
#include <string>

namespace Vinesnap::ContentGen {

void DrawGameLogo(cairo_t* cr, double w, double h) {
    // The vine: a thick curling stem across the width with leaves.
    const Color vine = Hex(0x4fae3e);
    // Stroked twice: ink at 0.075 h, then green at 0.045 h, which leaves an ink rim of 0.015 h on
    // each side.
    auto stem = [&](cairo_t* c) {
        cairo_move_to(c, w * 0.04, h * 0.72);
        cairo_curve_to(c, w * 0.25, h * 0.92, w * 0.45, h * 0.56, w * 0.62, h * 0.74);
        cairo_curve_to(c, w * 0.78, h * 0.9, w * 0.9, h * 0.68, w * 0.955, h * 0.62);
    };
    Line(cr, stem, kInk, h * 0.075);
    Line(cr, stem, vine, h * 0.045);
    // Each row is x as a share of w, y as a share of h, and a turn in radians about the leaf's
    // base.
    const double leafAt[][3] = {
        {0.16, 0.8, -0.6}, {0.36, 0.68, 0.7}, {0.55, 0.67, -0.4}, {0.74, 0.82, 0.5}, {0.88, 0.7, -0.8}};
    for (const auto& l : leafAt) {
        cairo_save(cr);
        cairo_translate(cr, w * l[0], h * l[1]);
        cairo_rotate(cr, l[2]);
        Sticker(
            cr,
            [&](cairo_t* c) {
                double s = h * 0.09;
                cairo_move_to(c, 0, 0);
                cairo_curve_to(c, s * 0.6, -s * 0.9, s * 1.6, -s * 0.7, s * 2.0, 0);
                cairo_curve_to(c, s * 1.6, s * 0.7, s * 0.6, s * 0.9, 0, 0);
                cairo_close_path(c);
            },
            Hex(0x7fd35a), StickerStyle{.outline = h * 0.012});
        cairo_restore(cr);
    }
    // The wordmark, each letter a candy colour, slightly bouncing.
    const std::string word = "VINESNAP";
    const Color colours[] = {Hex(0xff4a5f), Hex(0xffb020), Hex(0x4fc1e8), Hex(0x8fd35a),
                             Hex(0xff7ab6), Hex(0x9b6bff), Hex(0xffd23f), Hex(0x4fd19b)};
    double size = h * 0.42;
    double step = w * 0.108;
    // Centres the row: 8 letters have 7 gaps, so the first sits at 0.5 w - 0.378 w = 0.122 w and
    // the last at 0.878 w.
    double x0 = w / 2 - step * (word.size() - 1) / 2.0;
    for (size_t i = 0; i < word.size(); ++i) {
        // Taken from the index rather than a random source, so each run draws the same logo.
        double bob = std::sin(i * 1.3) * h * 0.035;
        cairo_save(cr);
        double cx = x0 + step * i, cy = h * 0.42 + bob;
        cairo_translate(cr, cx, cy);
        cairo_rotate(cr, std::sin(i * 2.1) * 0.08);
        StickerText(cr, word.substr(i, 1), 0, 0, size, colours[i % 8], h * 0.028);
        cairo_restore(cr);
    }
    // A candy hanging on a short rope from the vine's end.
    Line(
        cr,
        [&](cairo_t* c) {
            // Keep this curve equal to the one below, which lays a thinner rope colour over this
            // ink.
            cairo_move_to(c, w * 0.955, h * 0.64);
            cairo_curve_to(c, w * 0.96, h * 0.72, w * 0.95, h * 0.8, w * 0.945, h * 0.86);
        },
        kInk, h * 0.022);
    Line(
        cr,
        [&](cairo_t* c) {
            cairo_move_to(c, w * 0.955, h * 0.64);
            cairo_curve_to(c, w * 0.96, h * 0.72, w * 0.95, h * 0.8, w * 0.945, h * 0.86);
        },
        Hex(0xc98a4b), h * 0.01);
    DrawCandy(cr, CandyLookFor(0), w * 0.945, h * 0.9, h * 0.065);
}

void DrawStudioEmblem(cairo_t* cr, double cx, double cy, double r) {
    Sticker(
        cr, [&](cairo_t* c) { CirclePath(c, cx, cy, r); }, Hex(0xff8c42), StickerStyle{.outline = r * 0.07});
    Flat(
        cr, [&](cairo_t* c) { CirclePath(c, cx, cy, r * 0.78); }, Hex(0xffb26b));
    // Offsets and radius as shares of r; negative y is up.
    const double bubbles[][3] = {{-0.32, 0.28, 0.2}, {0.05, -0.05, 0.28}, {0.34, -0.4, 0.14}};
    for (const auto& b : bubbles) {
        Sticker(
            cr, [&](cairo_t* c) { CirclePath(c, cx + b[0] * r, cy + b[1] * r, b[2] * r); }, Hex(0xfff4dc),
            StickerStyle{.outline = r * 0.04});
    }
}

void DrawStudioWordmark(cairo_t* cr, double w, double h) {
    StickerText(cr, "KORVATH", w / 2, h / 2, h * 0.7, Hex(0xff8c42), h * 0.05);
}

} // namespace Vinesnap::ContentGen
