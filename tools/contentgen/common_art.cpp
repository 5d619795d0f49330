/*
 * Draws the artwork that several pictures share: candies, themed wallpapers and backdrops, small
 * icons, and button and panel faces. A candy starts as a look computed from its skin number, which
 * the drawing functions then turn into a body path used for fill, pattern clip, shading and
 * outline. A theme is a row of a constant table; its motif selects both the small wallpaper shape
 * and the larger icon. Sizes mostly follow a radius or the picture's height, and later layers
 * cover the loose ends of earlier ones, so the order of the drawing calls matters. Functions that
 * move the origin or set a clip do so between cairo_save and cairo_restore.
 */
#include "common_art.hpp"

#include <algorithm>
#include <array>
#include <cmath>

namespace Vinesnap::ContentGen {

// ---- Candies -------------------------------------------------------------------------------

CandyLook CandyLookFor(int skin) {
    // Skin 0 is the house candy: a round red-and-white sweet in a yellow wrapper. The rest walk
    // through shapes, patterns and a hue wheel so that neighbours never look alike.
    if (skin <= 0 || skin >= kCandySkins) {
        // Numbers outside the valid range end here too, negative ones included, so the modulo
        // indexing below only ever sees positive skins and stays inside both arrays.
        return CandyLook{CandyShape::Round, CandyPattern::Swirl, Hex(0xff4a5f), Hex(0xfff4f4), Hex(0xffd23f), false};
    }
    static constexpr std::array<CandyShape, 7> shapes = {CandyShape::Round, CandyShape::Square, CandyShape::Star,
                                                         CandyShape::Heart, CandyShape::Drop,   CandyShape::Gem,
                                                         CandyShape::Swirl};
    static constexpr std::array<CandyPattern, 6> patterns = {CandyPattern::Stripes, CandyPattern::Dots,
                                                             CandyPattern::Plain,   CandyPattern::Checks,
                                                             CandyPattern::Zigzag,  CandyPattern::Swirl};
    // A look is a pure function of the skin number, with no random source, so separate calls for
    // one skin agree. Reordering the arrays above or changing a factor below restyles existing
    // skins.
    CandyLook look;
    look.shape = shapes[size_t(skin % 7)];
    // Adding skin / 7 shifts the pattern each time the shapes start over. Skins 1, 8 and 15 are
    // all squares but take patterns 1, 3 and 5: dots, checks and swirl. Skin 22 is back at square
    // with dots and differs from skin 1 only by its colours and face.
    look.pattern = patterns[size_t((skin / 7 + skin) % 6)];
    // Each skin moves 0.137 of the colour wheel, about 49 degrees, and fmod drops whole turns:
    // skin 8 gives 1.126, which becomes 0.126.
    double hue = std::fmod(skin * 0.1370 + 0.03, 1.0);
    // The remainder is 0, 1 or 2, so the saturation is 0.55, 0.70 or 0.85. Skin 1 gives 5 % 3 = 2
    // and therefore 0.85; skin 3 gives 0 and 0.55.
    double sat = 0.55 + 0.3 * ((skin * 5) % 3) / 2.0;
    look.body = Hsv(hue, sat, 0.95);
    // Every third skin has a pale tint of its own hue as accent, and the others take the opposite
    // side of the wheel. The sums here and in the wrapper colour can pass 1 and go to Hsv as they
    // are.
    look.accent = (skin % 3 == 0) ? Hsv(hue, 0.12, 1.0) : Hsv(hue + 0.5, 0.6, 0.98);
    look.wrapper = Hsv(hue + 0.33, 0.55, 0.97);
    // Skins 2, 7, 12 and so on carry a face. Five shares no factor with the seven shapes, so the
    // face does not stay with one shape.
    look.face = (skin % 5 == 2);
    return look;
}

namespace {

// The body shape alone, as a path: the pattern, the outline and the gloss are clipped to it.
void CandyBodyPath(cairo_t* cr, const CandyLook& look, double cx, double cy, double r) {
    // This only adds to the current path; callers start from an empty path and decide whether to
    // clip, fill or stroke it. Round and Swirl share one outline, so only their place in the shape
    // list sets them apart.
    switch (look.shape) {
    case CandyShape::Round:
    case CandyShape::Swirl:
        CirclePath(cr, cx, cy, r);
        break;
    case CandyShape::Square:
        // The half side is 0.92 r, a little under the radius, because a square fills more area
        // than a circle of the same reach.
        RoundRectPath(cr, cx - r * 0.92, cy - r * 0.92, r * 1.84, r * 1.84, r * 0.42);
        break;
    case CandyShape::Star:
        SoftStarPath(cr, cx, cy + r * 0.05, r * 1.12, r * 0.62, 5);
        break;
    case CandyShape::Heart:
        HeartPath(cr, cx, cy + r * 0.12, r * 1.25);
        break;
    case CandyShape::Drop:
        DropPath(cr, cx, cy + r * 0.33, r * 0.98);
        break;
    case CandyShape::Gem: {
        std::vector<std::pair<double, double>> pts;
        // Corners lie at 30, 90, 150 degrees and so on, which puts points at the top and bottom
        // and upright sides at 1.02 r * cos 30 = 0.88 r. The wrapper ends start at 0.75 r, inside
        // those sides, so no gap opens.
        for (int i = 0; i < 6; ++i) {
            double a = kPi / 6 + i * kPi / 3;
            pts.emplace_back(cx + r * 1.02 * std::cos(a), cy + r * 1.02 * std::sin(a));
        }
        PolygonPath(cr, pts);
        break;
    }
    }
}

// Fills the body shape with the accent pattern by clipping to the body path and drawing marks that
// overshoot it. The clip can only be widened again by cairo_restore, so each case has to break out
// of the switch and reach the end, not return.
void DrawPattern(cairo_t* cr, const CandyLook& look, double cx, double cy, double r) {
    cairo_save(cr);
    cairo_new_path(cr);
    CandyBodyPath(cr, look, cx, cy, r);
    cairo_clip(cr);
    cairo_new_path(cr);
    // Sets the colour for the cases below. Checks replaces it with a fainter one before filling.
    SetColor(cr, WithAlpha(look.accent, 0.95));
    switch (look.pattern) {
    case CandyPattern::Plain:
        break;
    case CandyPattern::Stripes:
        cairo_set_line_width(cr, r * 0.22);
        // The slanted lines start and end 1.2 r below and above the centre, and the row begins 2.2
        // r to the left. That is more than the body needs, so the clip trims their ends and no
        // stripe stops short inside the candy.
        for (double d = -2.2 * r; d < 2.2 * r; d += r * 0.55) {
            cairo_move_to(cr, cx + d - r, cy + r * 1.2);
            cairo_line_to(cr, cx + d + r, cy - r * 1.2);
        }
        cairo_stroke(cr);
        break;
    case CandyPattern::Dots:
        for (int i = 0; i < 7; ++i) {
            // The first dot is in the centre and the other six are on a ring of 0.55 r. Steps of
            // 2.4 radians, about 137.5 degrees, scatter them unevenly round the ring, at 137.5,
            // 275, 52.5 degrees and so on.
            double a = i * 2.4, d = (i == 0) ? 0 : r * 0.55;
            CirclePath(cr, cx + d * std::cos(a), cy + d * std::sin(a), r * 0.16);
        }
        cairo_fill(cr);
        break;
    case CandyPattern::Swirl:
        cairo_set_line_width(cr, r * 0.2);
        for (int arm = 0; arm < 3; ++arm) {
            CurvePath(cr, 40, [&](double t) {
                // The arms start a third of a turn apart and wind 2.4 radians while the radius
                // grows from 0 to 1.1 r, just past a round body's edge. Stroking inside the loop
                // empties the path, so one arm is never joined to the next.
                double a = arm * 2 * kPi / 3 + t * 2.4, rr = t * r * 1.1;
                return std::pair{cx + rr * std::cos(a), cy + rr * std::sin(a)};
            });
            cairo_stroke(cr);
        }
        break;
    case CandyPattern::Checks: {
        double s = r * 0.5;
        for (int iy = -3; iy <= 3; ++iy) {
            for (int ix = -3; ix <= 3; ++ix) {
                // Comparing with 0 also works for negative sums, where the remainder of an odd
                // number is -1 and not 1. The seven squares of 0.5 r per side cover 1.75 r in each
                // direction, beyond the body's edge.
                if ((ix + iy) % 2 == 0) {
                    cairo_rectangle(cr, cx + ix * s - s / 2, cy + iy * s - s / 2, s, s);
                }
            }
        }
        SetColor(cr, WithAlpha(look.accent, 0.55));
        cairo_fill(cr);
        break;
    }
    case CandyPattern::Zigzag:
        cairo_set_line_width(cr, r * 0.16);
        for (double y = cy - r; y <= cy + r; y += r * 0.5) {
            for (int i = 0; i <= 8; ++i) {
                // Nine points 0.3 r apart run from -1.2 r to +1.2 r, and the odd ones drop by 0.15
                // r while the even ones rise by as much, which makes the teeth.
                double x = cx - r * 1.2 + i * r * 0.3;
                double yy = y + ((i % 2) ? r * 0.15 : -r * 0.15);
                if (i == 0) {
                    cairo_move_to(cr, x, yy);
                } else {
                    cairo_line_to(cr, x, yy);
                }
            }
        }
        cairo_stroke(cr);
        break;
    }
    cairo_restore(cr);
}

// side is -1 for the left end and +1 for the right; it multiplies the horizontal offsets, so one
// outline serves both. The fan starts at 0.75 r, inside the body, and ends 1.7 r from the centre.
// It has to be drawn before the body, which hides its root.
void DrawWrapperEnd(cairo_t* cr, const CandyLook& look, double cx, double cy, double r, double side) {
    // A twisted wrapper end: a fan from the body's edge outward.
    double x0 = cx + side * r * 0.75;
    Sticker(
        cr,
        [&](cairo_t* c) {
            cairo_move_to(c, x0, cy - r * 0.18);
            cairo_curve_to(c, x0 + side * r * 0.45, cy - r * 0.3, x0 + side * r * 0.7, cy - r * 0.85,
                           x0 + side * r * 0.95, cy - r * 0.65);
            cairo_curve_to(c, x0 + side * r * 0.85, cy - r * 0.2, x0 + side * r * 0.85, cy + r * 0.2,
                           x0 + side * r * 0.95, cy + r * 0.65);
            cairo_curve_to(c, x0 + side * r * 0.7, cy + r * 0.85, x0 + side * r * 0.45, cy + r * 0.3, x0,
                           cy + r * 0.18);
            cairo_close_path(c);
        },
        look.wrapper, StickerStyle{.outline = std::max(2.0, r * 0.07), .highlight = false});
    // Two fold lines in a darker wrapper colour. The minimum width keeps them visible on small
    // candies: below r = 30 the factor 0.05 would give less than 1.5.
    Line(
        cr,
        [&](cairo_t* c) {
            cairo_move_to(c, x0 + side * r * 0.3, cy - r * 0.12);
            cairo_line_to(c, x0 + side * r * 0.75, cy - r * 0.45);
            cairo_move_to(c, x0 + side * r * 0.3, cy + r * 0.12);
            cairo_line_to(c, x0 + side * r * 0.75, cy + r * 0.45);
        },
        Darker(look.wrapper, 0.25), std::max(1.5, r * 0.05));
}

} // namespace

// Paints the candy in layers: filled body, pattern, shading with a highlight, outline, then the
// face. The order matters, because each layer may run over the one before it, and the face must
// stay on top to remain readable. The minimum outline of 2 takes effect below r = 25.
void DrawCandyBody(cairo_t* cr, const CandyLook& look, double cx, double cy, double r) {
    double outline = std::max(2.0, r * 0.08);
    Sticker(
        cr, [&](cairo_t* c) { CandyBodyPath(c, look, cx, cy, r); }, look.body,
        StickerStyle{.outline = outline, .highlight = false});
    DrawPattern(cr, look, cx, cy, r);
    // Gloss: one highlight, and a rim shade at the bottom.
    cairo_save(cr);
    CandyBodyPath(cr, look, cx, cy, r);
    cairo_clip(cr);
    cairo_new_path(cr);
    // The inner circle lies up and to the left of the outer one, so the dark end of the gradient
    // is reached sooner at the lower right. On a round body that edge is at about 0.84 of the
    // gradient and gets some shade, while the upper left edge is still below 0.7 and gets none.
    cairo_pattern_t* shade = cairo_pattern_create_radial(cx - r * 0.3, cy - r * 0.35, r * 0.2, cx, cy, r * 1.25);
    cairo_pattern_add_color_stop_rgba(shade, 0, 1, 1, 1, 0.0);
    cairo_pattern_add_color_stop_rgba(shade, 0.7, 0, 0, 0, 0.0);
    cairo_pattern_add_color_stop_rgba(shade, 1, 0, 0, 0, 0.28);
    cairo_set_source(cr, shade);
    cairo_paint(cr);
    cairo_pattern_destroy(shade);
    // The highlight is an ellipse drawn round a moved and tilted origin. This comes after the
    // shade, whose coordinates are in the untouched frame, and the clip set above still holds it
    // inside the body.
    cairo_translate(cr, cx - r * 0.38, cy - r * 0.42);
    cairo_rotate(cr, -0.6);
    EllipsePath(cr, 0, 0, r * 0.34, r * 0.17);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.75);
    cairo_fill(cr);
    cairo_restore(cr);
    // A cairo stroke is centred on its path, so the pattern and the shade, which are clipped to
    // that path, have covered the inner half of the first outline. Stroking again brings it back
    // to full width.
    Line(
        cr, [&](cairo_t* c) { CandyBodyPath(c, look, cx, cy, r); }, kInk, outline);
    if (look.face) {
        Flat(
            cr, [&](cairo_t* c) { CirclePath(c, cx - r * 0.3, cy + r * 0.05, r * 0.09); }, kInk);
        Flat(
            cr, [&](cairo_t* c) { CirclePath(c, cx + r * 0.3, cy + r * 0.05, r * 0.09); }, kInk);
        // With y pointing down, angles between 0 and pi pass through the bottom of the circle, so
        // this arc is a smile.
        Line(
            cr, [&](cairo_t* c) { cairo_arc(c, cx, cy + r * 0.18, r * 0.2, 0.3, kPi - 0.3); }, kInk,
            std::max(1.5, r * 0.06));
    }
}

// The wrapper ends go first so that the body covers their roots. Hearts and drops have none, since
// their sides do not offer a matching pair of places to attach them; wrapperEnds = false leaves
// them off for the other shapes too.
void DrawCandy(cairo_t* cr, const CandyLook& look, double cx, double cy, double r, bool wrapperEnds) {
    if (wrapperEnds && look.shape != CandyShape::Heart && look.shape != CandyShape::Drop) {
        DrawWrapperEnd(cr, look, cx, cy, r, -1);
        DrawWrapperEnd(cr, look, cx, cy, r, +1);
    }
    DrawCandyBody(cr, look, cx, cy, r);
}

// ---- Pack themes ---------------------------------------------------------------------------

const PackTheme& ThemeFor(int pack) {
    // The table is built on the first call and then shared; callers get a const reference that
    // stays valid, and copy the row if they want to change it. Rows are found by position, so
    // inserting one shifts the look of the packs behind it. One row too many does not compile, but
    // a missing one leaves an empty theme at the end.
    static const PackTheme themes[kPackThemes] = {
        {"Cardboard", Hex(0xf6d9a8), Hex(0xe0a868), Hex(0xb97a45), Hex(0xff7a59), Hex(0xcc9a62), Motif::Cardboard},
        {"Garden", Hex(0xbfeaa0), Hex(0x7fc86a), Hex(0x4e9a3e), Hex(0xff6f91), Hex(0x9cd67f), Motif::Leaves},
        {"Harbour", Hex(0xa8e4ff), Hex(0x5fb4e8), Hex(0x2f7fb8), Hex(0xffd166), Hex(0x8fd0f5), Motif::Waves},
        {"Toy Box", Hex(0xffd6ec), Hex(0xf7a3cf), Hex(0xd970a8), Hex(0x6ed3ff), Hex(0xffbfe0), Motif::Dots},
        {"Workshop", Hex(0xd7dde4), Hex(0x9aa7b5), Hex(0x66727f), Hex(0xffb347), Hex(0xb7c1cc), Motif::Gears},
        {"Kitchen", Hex(0xfff2cf), Hex(0xf5d58a), Hex(0xc99c4a), Hex(0x4fc1a6), Hex(0xf0e0b0), Motif::Tiles},
        {"Night Sky", Hex(0x4a4f9e), Hex(0x262a66), Hex(0x1b1d47), Hex(0xffe66d), Hex(0x6a70c8), Motif::Stars},
        {"Cloud Park", Hex(0xe3f4ff), Hex(0xa9d8ff), Hex(0x7db6e8), Hex(0xff8fab), Hex(0xffffff), Motif::Clouds},
        {"Sweet Shop", Hex(0xffe1e6), Hex(0xffb3c1), Hex(0xe5738f), Hex(0x7ee0c3), Hex(0xfff0f3), Motif::Candy},
        {"Crystal Cave", Hex(0xb9a7ff), Hex(0x7d62d9), Hex(0x4b3a9a), Hex(0x62f2e0), Hex(0xa794ff), Motif::Crystals},
        {"Old Town", Hex(0xf4c7a1), Hex(0xd98d62), Hex(0xa85c3b), Hex(0x4fb0e0), Hex(0xe7a77f), Motif::Bricks},
        {"Valentine", Hex(0xffd0dc), Hex(0xff94b0), Hex(0xe05b80), Hex(0xfff27a), Hex(0xffb8ca), Motif::Hearts},
        {"Frost", Hex(0xeaf8ff), Hex(0xbfe6f7), Hex(0x8ec6e0), Hex(0xff6b6b), Hex(0xffffff), Motif::Snow},
        {"Desert", Hex(0xffe7b0), Hex(0xf6c56e), Hex(0xd9973e), Hex(0x3fb6a8), Hex(0xf2d08a), Motif::Sand},
        {"Robot Lab", Hex(0xb8f0d8), Hex(0x62c9a5), Hex(0x2e8f73), Hex(0xff5e7e), Hex(0x8fe0c0), Motif::Circuits},
        {"Deep Sea", Hex(0x6fd0e0), Hex(0x2a7fa8), Hex(0x1a4f78), Hex(0xffc24b), Hex(0x9ae6f0), Motif::Bubbles},
        {"Party", Hex(0xfff0a8), Hex(0xffc95e), Hex(0xe89a3c), Hex(0x9b6bff), Hex(0xffe07a), Motif::Confetti},
    };
    // In C++ the remainder keeps the sign of pack, so a second step is needed for negative
    // numbers. With 17 themes, -1 gives -1, then 16, the last row, and 17 wraps to 0.
    int i = ((pack % kPackThemes) + kPackThemes) % kPackThemes;
    return themes[i];
}

// Scatters the theme's small shape over a grid of cells, with a little randomness per cell. The
// generator starts from the seed on each call, so the same arguments give the same picture.
void DrawMotif(cairo_t* cr, double w, double h, const PackTheme& theme, unsigned seed, double scale) {
    Rng rng(seed + 77);
    Color p = theme.pattern;
    cairo_save(cr);
    const double cell = 160 * scale;
    // Columns are laid out on a grid whose width divides w, so the pattern tiles left to right.
    int cols = std::max(1, int(std::lround(w / cell)));
    // For w = 2560 and scale 1 there are 16 columns of 160. For w = 2500 the quotient 15.6 rounds
    // to 16 as well and the cells shrink to 156.25, so they still fill the width exactly. Cells
    // are square, so the row count below follows from this width, with one extra row to cover the
    // bottom edge.
    double cw = w / cols;
    int rows = int(std::ceil(h / cw)) + 1;
    for (int row = 0; row < rows; ++row) {
        for (int col = 0; col < cols; ++col) {
            // Odd rows are shifted by half a cell, as in a brick wall. Their last shape sits half
            // a cell from the right edge, and even rows start right on the left edge, which is why
            // both edges need the wrapped copies further down.
            double x = col * cw + ((row % 2) ? cw / 2 : 0);
            double y = row * cw;
            // Three numbers are drawn for each cell in a fixed order, whether or not the motif
            // uses them. Adding, removing or skipping a draw would shift the sequence and
            // rearrange the rest of the picture.
            double jitter = rng.Uniform(-0.12, 0.12) * cw;
            double turn = rng.Uniform(0, 1);
            // Clouds read as a wallpaper when every cell has one.
            bool skip = rng.Uniform(0, 1) < (theme.motif == Motif::Clouds ? 0.6 : 0.0);
            // Draws this cell's shape at a given x. Jitter, turn and the skip decision are taken
            // outside, so a copy drawn across the edge is identical to the first one and the two
            // halves meet.
            auto put = [&](double px) {
                if (skip) {
                    return;
                }
                // One random number moves the shape both ways, half as far sideways as down, so
                // shapes shift along a slanted line. The sideways part is at most 0.06 of a cell,
                // which keeps the reach across the edges small.
                double cx = px + jitter * 0.5, cy = y + jitter;
                double s = cw * 0.22;
                switch (theme.motif) {
                case Motif::Cardboard:
                    Line(
                        cr,
                        [&](cairo_t* c) {
                            cairo_move_to(c, cx - s, cy);
                            cairo_line_to(c, cx + s, cy);
                        },
                        WithAlpha(Darker(p, 0.1), 0.35), s * 0.12);
                    break;
                case Motif::Leaves:
                    // turn lies between 0 and 1, so here it is scaled to a full circle. Motifs
                    // that look the same after a small rotation use it directly as radians.
                    DrawLeaf(cr, cx, cy, s * 1.3, turn * 2 * kPi, WithAlpha(p, 0.55));
                    break;
                case Motif::Waves:
                    Line(
                        cr,
                        [&](cairo_t* c) {
                            cairo_move_to(c, cx - s * 1.5, cy);
                            cairo_curve_to(c, cx - s * 0.7, cy - s * 0.6, cx - s * 0.3, cy + s * 0.6, cx + s * 0.5, cy);
                            cairo_curve_to(c, cx + s * 0.9, cy - s * 0.4, cx + s * 1.2, cy - s * 0.2, cx + s * 1.5, cy);
                        },
                        WithAlpha(p, 0.6), s * 0.2);
                    break;
                case Motif::Dots:
                    Flat(
                        cr, [&](cairo_t* c) { CirclePath(c, cx, cy, s * 0.45); }, WithAlpha(p, 0.6));
                    break;
                case Motif::Gears:
                    // A star with eight blunt points stands in for the cog. Its look repeats after
                    // pi / 4, about 0.79 radians, so a turn of 0 to 1 already covers every
                    // position of the teeth.
                    Flat(
                        cr, [&](cairo_t* c) { StarPath(c, cx, cy, s, s * 0.78, 8, turn); }, WithAlpha(p, 0.5));
                    Flat(
                        cr, [&](cairo_t* c) { CirclePath(c, cx, cy, s * 0.35); }, WithAlpha(Lighter(p, 0.3), 0.6));
                    break;
                case Motif::Tiles:
                    Line(
                        cr, [&](cairo_t* c) { RoundRectPath(c, cx - s * 1.5, cy - s * 1.5, s * 3, s * 3, s * 0.3); },
                        WithAlpha(p, 0.6), s * 0.1);
                    break;
                case Motif::Stars:
                    // The same random number sets the star's rotation and its brightness, from
                    // 0.45 to 0.95 opacity. The colour is fixed and ignores the theme's pattern
                    // colour.
                    Flat(
                        cr, [&](cairo_t* c) { SoftStarPath(c, cx, cy, s * 0.5, s * 0.22, 5, turn); },
                        WithAlpha(Hex(0xfff6c2), 0.45 + 0.5 * turn));
                    break;
                case Motif::Clouds:
                    // The three circles go into one path and are filled once. Filled one by one,
                    // the half-transparent colour would build up where they overlap.
                    Flat(
                        cr,
                        [&](cairo_t* c) {
                            CirclePath(c, cx - s * 0.6, cy, s * 0.5);
                            CirclePath(c, cx, cy - s * 0.25, s * 0.65);
                            CirclePath(c, cx + s * 0.6, cy, s * 0.5);
                        },
                        WithAlpha(p, 0.55));
                    break;
                case Motif::Candy:
                    Line(
                        cr, [&](cairo_t* c) { cairo_arc(c, cx, cy, s * 0.5, 0, 2 * kPi); }, WithAlpha(p, 0.7),
                        s * 0.18);
                    break;
                case Motif::Crystals:
                    Flat(
                        cr,
                        [&](cairo_t* c) {
                            PolygonPath(c, {{cx, cy - s}, {cx + s * 0.4, cy}, {cx, cy + s * 0.7}, {cx - s * 0.4, cy}});
                        },
                        WithAlpha(p, 0.55));
                    break;
                case Motif::Bricks:
                    Line(
                        cr, [&](cairo_t* c) { cairo_rectangle(c, cx - s * 1.4, cy - s * 0.5, s * 2.8, s); },
                        WithAlpha(p, 0.6), s * 0.1);
                    break;
                case Motif::Hearts:
                    Flat(
                        cr, [&](cairo_t* c) { HeartPath(c, cx, cy, s * 0.5); }, WithAlpha(p, 0.65));
                    break;
                case Motif::Snow:
                    // Three lines through the centre, 60 degrees apart, make the six arms of a
                    // flake.
                    Line(
                        cr,
                        [&](cairo_t* c) {
                            for (int k = 0; k < 3; ++k) {
                                double a = k * kPi / 3 + turn;
                                cairo_move_to(c, cx - s * 0.5 * std::cos(a), cy - s * 0.5 * std::sin(a));
                                cairo_line_to(c, cx + s * 0.5 * std::cos(a), cy + s * 0.5 * std::sin(a));
                            }
                        },
                        WithAlpha(p, 0.8), s * 0.1);
                    break;
                case Motif::Sand:
                    // With y pointing down, the arc from 1.2 pi to 1.8 pi is the top of the
                    // circle. The circle's centre is lowered by s, so the crest of the dune lies
                    // only 0.2 s above the cell's point.
                    Line(
                        cr, [&](cairo_t* c) { cairo_arc(c, cx, cy + s, s * 1.2, kPi * 1.2, kPi * 1.8); },
                        WithAlpha(Darker(p, 0.08), 0.5), s * 0.12);
                    break;
                case Motif::Circuits:
                    Line(
                        cr,
                        [&](cairo_t* c) {
                            cairo_move_to(c, cx - s, cy);
                            cairo_line_to(c, cx, cy);
                            cairo_line_to(c, cx + s * 0.5, cy - s * 0.5);
                        },
                        WithAlpha(p, 0.7), s * 0.1);
                    Flat(
                        cr, [&](cairo_t* c) { CirclePath(c, cx + s * 0.5, cy - s * 0.5, s * 0.15); },
                        WithAlpha(p, 0.8));
                    break;
                case Motif::Bubbles:
                    // turn becomes a size here: the radius runs from 0.25 s to 0.6 s.
                    Line(
                        cr, [&](cairo_t* c) { CirclePath(c, cx, cy, s * (0.25 + turn * 0.35)); }, WithAlpha(p, 0.6),
                        s * 0.08);
                    break;
                case Motif::Confetti:
                    cairo_save(cr);
                    cairo_translate(cr, cx, cy);
                    // Half a circle of rotation is enough, because a rectangle looks the same
                    // after turning by pi. The hue comes from the same number, so a piece's colour
                    // and tilt go together and the theme's pattern colour is not used.
                    cairo_rotate(cr, turn * kPi);
                    Flat(
                        cr, [&](cairo_t* c) { cairo_rectangle(c, -s * 0.4, -s * 0.15, s * 0.8, s * 0.3); },
                        WithAlpha(Hsv(turn, 0.5, 1), 0.6));
                    cairo_restore(cr);
                    break;
                }
            };
            // Shapes that cross an edge are drawn again one width over, so the picture tiles.
            put(x);
            // The test allows a reach of 0.6 of a cell. The widest shapes extend 1.5 s = 0.33
            // cells plus 0.06 of jitter, so they fit; a motif that grew past 0.6 would be cut at
            // the seam. With w = 2560, an odd row's last shape at x = 2480 is repeated at -80.
            if (x + cw * 0.6 > w) {
                put(x - w);
            }
            // This is the same for the left edge: the shape at x = 0 is repeated at x = w. A shape
            // drawn outside the picture costs nothing but time, so the test can be generous.
            if (x - cw * 0.6 < 0) {
                put(x + w);
            }
        }
    }
    cairo_restore(cr);
}

// Paints a full backdrop from back to front: sky, wallpaper, optional hills and ground, then the
// vignette over the lot. Callers pass ground = false for pictures without a horizon. The gradients
// run only from top to bottom, so the left and right edges stay equal.
void DrawThemeBackdrop(cairo_t* cr, double w, double h, const PackTheme& theme, unsigned seed, bool ground) {
    cairo_pattern_t* sky = cairo_pattern_create_linear(0, 0, 0, h);
    cairo_pattern_add_color_stop_rgb(sky, 0, theme.skyTop.r, theme.skyTop.g, theme.skyTop.b);
    cairo_pattern_add_color_stop_rgb(sky, 1, theme.skyBottom.r, theme.skyBottom.g, theme.skyBottom.b);
    cairo_set_source(cr, sky);
    cairo_paint(cr);
    cairo_pattern_destroy(sky);
    // The scale follows the height, so the wallpaper keeps its proportions: at h = 720 the cells
    // aim for 80 pixels in place of 160.
    DrawMotif(cr, w, h, theme, seed, h / 1440.0);
    if (ground) {
        // Far hills, then the rolling ground band, both built from whole waves across the width
        // so the picture tiles.
        Color far = Mix(theme.ground, theme.skyBottom, 0.55);
        // Two and five whole waves fit the width, so both ends agree: at x = 0 and at x = w the
        // height is 0.76 h + sin(1) * 0.04 h, about 0.794 h. A fractional wave count would leave a
        // step at the seam.
        auto farHill = [&](double x) {
            return h * 0.76 + std::sin(x / w * 2 * 2 * kPi + 1.0) * h * 0.04 +
                   std::sin(x / w * 5 * 2 * kPi) * h * 0.012;
        };
        // A few big, soft pictures of the theme stand behind the far hills, never across an edge.
        for (int k = 0; k < 4; ++k) {
            // Each icon stands near the middle of its quarter of the width, moved by at most 0.05
            // w. The sine of the seed gives a repeatable offset without touching the wallpaper's
            // generator. At 2560 x 1440 the first centre is at least 192 from the edge, and the
            // radius is at most about 122.
            double x = w * (k + 0.5) / 4 + std::sin(seed * 1.7 + k * 2.3) * w * 0.05;
            double r = h * (0.07 + 0.015 * (k % 2));
            cairo_save(cr);
            // The icon is drawn at full strength into a group, which is then painted once at 0.6.
            // Drawing its parts with a transparent colour would let overlapping fills and outlines
            // show through each other.
            cairo_push_group(cr);
            // The centre lies 0.45 r above the hill line, so the hill painted next hides the
            // icon's foot and it seems to stand behind it.
            DrawMotifIcon(cr, x, farHill(x) - r * 0.45, r, theme.motif, Lighter(far, 0.3));
            cairo_pop_group_to_source(cr);
            cairo_paint_with_alpha(cr, 0.6);
            cairo_restore(cr);
        }
        cairo_new_path(cr);
        // The outline starts in the bottom left corner, follows the hill line in 200 steps and
        // returns by the bottom right corner, so the fill reaches down to the picture's lower
        // edge.
        cairo_move_to(cr, 0, h);
        for (int i = 0; i <= 200; ++i) {
            double x = w * i / 200.0;
            cairo_line_to(cr, x, farHill(x));
        }
        cairo_line_to(cr, w, h);
        cairo_close_path(cr);
        SetColor(cr, far);
        cairo_fill(cr);
        // The ground's crest is at 0.86 h - 0.018 h = 0.842 h, while the far hills dip no lower
        // than 0.812 h. The ground therefore never covers them completely. Raising either
        // amplitude uses up that gap of 0.03 h.
        double base = h * 0.86;
        cairo_new_path(cr);
        cairo_move_to(cr, 0, h);
        int waves = 4;
        for (int i = 0; i <= 200; ++i) {
            double x = w * i / 200.0;
            double y = base + std::sin(x / w * waves * 2 * kPi) * h * 0.018;
            cairo_line_to(cr, x, y);
        }
        cairo_line_to(cr, w, h);
        cairo_close_path(cr);
        SetColor(cr, theme.ground);
        cairo_fill(cr);
    }
    // Soft vignette at top and bottom only (left and right must tile).
    cairo_pattern_t* v = cairo_pattern_create_linear(0, 0, 0, h);
    // At h = 1440 the dark fades out over the top 288 pixels and returns over the last 216. Being
    // drawn last, it darkens the ground as well as the sky.
    cairo_pattern_add_color_stop_rgba(v, 0, 0, 0, 0, 0.16);
    cairo_pattern_add_color_stop_rgba(v, 0.2, 0, 0, 0, 0);
    cairo_pattern_add_color_stop_rgba(v, 0.85, 0, 0, 0, 0);
    cairo_pattern_add_color_stop_rgba(v, 1, 0, 0, 0, 0.2);
    cairo_set_source(cr, v);
    cairo_paint(cr);
    cairo_pattern_destroy(v);
}

// Draws one larger picture for a motif, centred on (cx, cy) and sized by r. It may show something
// other than the wallpaper shape of the same motif. The colour c tints the main part, but some
// cases keep fixed colours for details. The outline has a minimum of 3, which applies below r of
// about 43.
void DrawMotifIcon(cairo_t* cr, double cx, double cy, double r, Motif motif, Color c) {
    StickerStyle st{.outline = std::max(3.0, r * 0.07)};
    switch (motif) {
    case Motif::Cardboard:
        Sticker(
            cr, [&](cairo_t* p) { RoundRectPath(p, cx - r * 0.6, cy - r * 0.3, r * 1.2, r * 0.9, r * 0.08); }, c, st);
        // The two flaps lean outward from the box's top edge and meet at its middle. They are
        // drawn after the box, in a slightly darker shade, so that they stand apart from its
        // front.
        Sticker(
            cr,
            [&](cairo_t* p) {
                PolygonPath(p, {{cx - r * 0.6, cy - r * 0.3},
                                {cx - r * 0.85, cy - r * 0.65},
                                {cx - r * 0.1, cy - r * 0.65},
                                {cx, cy - r * 0.3}});
            },
            Darker(c, 0.1), st);
        Sticker(
            cr,
            [&](cairo_t* p) {
                PolygonPath(p, {{cx + r * 0.6, cy - r * 0.3},
                                {cx + r * 0.85, cy - r * 0.65},
                                {cx + r * 0.1, cy - r * 0.65},
                                {cx, cy - r * 0.3}});
            },
            Darker(c, 0.1), st);
        break;
    case Motif::Leaves:
        Sticker(
            cr,
            [&](cairo_t* p) {
                cairo_move_to(p, cx - r * 0.7, cy + r * 0.7);
                cairo_curve_to(p, cx - r * 0.8, cy - r * 0.3, cx, cy - r * 0.8, cx + r * 0.75, cy - r * 0.75);
                cairo_curve_to(p, cx + r * 0.7, cy, cx + r * 0.2, cy + r * 0.75, cx - r * 0.7, cy + r * 0.7);
                cairo_close_path(p);
            },
            c, st);
        // The vein starts at the same point as the blade's lower tip and ends short of the upper
        // one; move both together.
        Line(
            cr,
            [&](cairo_t* p) {
                cairo_move_to(p, cx - r * 0.7, cy + r * 0.7);
                cairo_curve_to(p, cx - r * 0.1, cy, cx + r * 0.3, cy - r * 0.4, cx + r * 0.6, cy - r * 0.6);
            },
            kInk, r * 0.07);
        break;
    case Motif::Waves:
        Sticker(
            cr,
            [&](cairo_t* p) {
                cairo_move_to(p, cx - r * 0.8, cy + r * 0.55);
                cairo_curve_to(p, cx - r * 0.8, cy - r * 0.5, cx + r * 0.4, cy - r * 0.9, cx + r * 0.75, cy - r * 0.2);
                cairo_curve_to(p, cx + r * 0.3, cy - r * 0.45, cx - r * 0.05, cy - r * 0.1, cx + r * 0.2,
                               cy + r * 0.25);
                cairo_curve_to(p, cx + r * 0.4, cy + r * 0.45, cx + r * 0.7, cy + r * 0.35, cx + r * 0.85,
                               cy + r * 0.55);
                cairo_close_path(p);
            },
            c, st);
        break;
    case Motif::Dots:
        Sticker(
            cr, [&](cairo_t* p) { RoundRectPath(p, cx - r * 0.65, cy - r * 0.65, r * 1.3, r * 1.3, r * 0.25); }, c, st);
        for (int k = 0; k < 5; ++k) {
            // k = 0 to 3 are the corners, with k % 2 choosing left or right and k / 2 choosing top
            // or bottom; k = 4 is the centre. k = 1, for example, gives (0.35, -0.35), the upper
            // right dot.
            double dx = (k == 4) ? 0 : ((k % 2) ? 0.35 : -0.35), dy = (k == 4) ? 0 : ((k / 2) ? 0.35 : -0.35);
            Flat(
                cr, [&](cairo_t* p) { CirclePath(p, cx + dx * r, cy + dy * r, r * 0.12); }, kInk);
        }
        break;
    case Motif::Gears:
        Sticker(
            cr, [&](cairo_t* p) { StarPath(p, cx, cy, r * 0.8, r * 0.62, 10); }, c, st);
        Flat(
            cr, [&](cairo_t* p) { CirclePath(p, cx, cy, r * 0.25); }, kInk);
        break;
    case Motif::Tiles:
        // The icon is a cupcake: a cup in a fixed colour, then three overlapping circles in c that
        // cover its upper edge, then a red ball on top. Drawn in another order, the cup's rim
        // would cut across the topping.
        Sticker(
            cr,
            [&](cairo_t* p) {
                PolygonPath(p, {{cx - r * 0.55, cy},
                                {cx + r * 0.55, cy},
                                {cx + r * 0.4, cy + r * 0.75},
                                {cx - r * 0.4, cy + r * 0.75}});
            },
            Hex(0xf2c27a), st);
        Sticker(
            cr,
            [&](cairo_t* p) {
                CirclePath(p, cx - r * 0.3, cy - r * 0.05, r * 0.32);
                CirclePath(p, cx + r * 0.3, cy - r * 0.05, r * 0.32);
                CirclePath(p, cx, cy - r * 0.3, r * 0.38);
            },
            c, st);
        Sticker(
            cr, [&](cairo_t* p) { CirclePath(p, cx, cy - r * 0.7, r * 0.14); }, Hex(0xff4a5f), st);
        break;
    case Motif::Stars:
        Sticker(
            cr,
            [&](cairo_t* p) {
                cairo_arc(p, cx, cy, r * 0.7, 0, 2 * kPi);
                cairo_new_sub_path(p);
                cairo_arc_negative(p, cx + r * 0.3, cy - r * 0.2, r * 0.6, 2 * kPi, 0);
            },
            c, st);
        Sticker(
            cr, [&](cairo_t* p) { SoftStarPath(p, cx + r * 0.5, cy - r * 0.45, r * 0.28, r * 0.12, 5); }, c, st);
        break;
    case Motif::Clouds:
        Sticker(
            cr,
            [&](cairo_t* p) {
                CirclePath(p, cx - r * 0.4, cy + r * 0.1, r * 0.38);
                CirclePath(p, cx + r * 0.1, cy - r * 0.15, r * 0.5);
                CirclePath(p, cx + r * 0.5, cy + r * 0.15, r * 0.33);
                // Starting a new sub-path keeps the last circle from being joined to the bar by a
                // line. The bar fills the gaps between the circles and gives the cloud a flat
                // base.
                cairo_new_sub_path(p);
                RoundRectPath(p, cx - r * 0.75, cy + r * 0.05, r * 1.55, r * 0.42, r * 0.2);
            },
            c, st);
        break;
    case Motif::Candy:
        // The stick goes first and starts at the centre line, so the disc drawn next hides its
        // upper end.
        Sticker(
            cr, [&](cairo_t* p) { RoundRectPath(p, cx - r * 0.06, cy, r * 0.12, r * 0.9, r * 0.05); }, kWhite, st);
        Sticker(
            cr, [&](cairo_t* p) { CirclePath(p, cx, cy - r * 0.2, r * 0.55); }, c, st);
        Line(
            cr,
            [&](cairo_t* p) {
                // Two full turns, 4 pi, wind outward to 0.45 r, which stays inside the disc of
                // 0.55 r.
                CurvePath(p, 40, [&](double t) {
                    double a = t * 4 * kPi, rr = t * r * 0.45;
                    return std::pair{cx + rr * std::cos(a), cy - r * 0.2 + rr * std::sin(a)};
                });
            },
            kWhite, r * 0.1);
        break;
    case Motif::Crystals:
        Sticker(
            cr,
            [&](cairo_t* p) {
                PolygonPath(p, {{cx - r * 0.5, cy - r * 0.3},
                                {cx - r * 0.2, cy - r * 0.6},
                                {cx + r * 0.2, cy - r * 0.6},
                                {cx + r * 0.5, cy - r * 0.3},
                                {cx, cy + r * 0.7}});
            },
            c, st);
        // The facet lines follow the upper corners and run to 0.65 r, just short of the tip at 0.7
        // r, so their ends do not poke out of the outline.
        Line(
            cr,
            [&](cairo_t* p) {
                cairo_move_to(p, cx - r * 0.5, cy - r * 0.3);
                cairo_line_to(p, cx + r * 0.5, cy - r * 0.3);
                cairo_move_to(p, cx - r * 0.15, cy - r * 0.3);
                cairo_line_to(p, cx, cy + r * 0.65);
                cairo_move_to(p, cx + r * 0.15, cy - r * 0.3);
                cairo_line_to(p, cx, cy + r * 0.65);
            },
            kInk, r * 0.05);
        break;
    case Motif::Bricks:
        Sticker(
            cr, [&](cairo_t* p) { cairo_rectangle(p, cx - r * 0.5, cy - r * 0.1, r, r * 0.75); }, c, st);
        // The roof is wider than the wall, 0.7 r against 0.5 r to each side, and is drawn over its
        // top edge. The door below ends at 0.65 r, exactly where the wall does.
        Sticker(
            cr,
            [&](cairo_t* p) {
                PolygonPath(p, {{cx - r * 0.7, cy - r * 0.05}, {cx, cy - r * 0.7}, {cx + r * 0.7, cy - r * 0.05}});
            },
            Hex(0xe05a47), st);
        Flat(
            cr, [&](cairo_t* p) { RoundRectPath(p, cx - r * 0.15, cy + r * 0.25, r * 0.3, r * 0.4, r * 0.1); }, kInk);
        break;
    case Motif::Hearts:
        Sticker(
            cr, [&](cairo_t* p) { HeartPath(p, cx, cy, r * 0.7); }, c, st);
        break;
    case Motif::Snow:
        InkedLine(
            cr,
            [&](cairo_t* p) {
                for (int k = 0; k < 3; ++k) {
                    double a = k * kPi / 3;
                    cairo_move_to(p, cx - r * 0.75 * std::cos(a), cy - r * 0.75 * std::sin(a));
                    cairo_line_to(p, cx + r * 0.75 * std::cos(a), cy + r * 0.75 * std::sin(a));
                }
            },
            c, r * 0.13, r * 0.065);
        break;
    case Motif::Sand:
        // A cactus in a fixed green, so c has no effect on this icon. The three upright posts are
        // drawn first and the crossbar over them, which links the arms to the trunk.
        Sticker(
            cr,
            [&](cairo_t* p) {
                RoundRectPath(p, cx - r * 0.15, cy - r * 0.75, r * 0.3, r * 1.45, r * 0.15);
                RoundRectPath(p, cx - r * 0.6, cy - r * 0.35, r * 0.24, r * 0.6, r * 0.12);
                RoundRectPath(p, cx + r * 0.36, cy - r * 0.5, r * 0.24, r * 0.6, r * 0.12);
            },
            Hex(0x4fae5a), st);
        Sticker(
            cr, [&](cairo_t* p) { RoundRectPath(p, cx - r * 0.6, cy + r * 0.05, r * 1.2, r * 0.2, r * 0.1); },
            Hex(0x4fae5a), st);
        break;
    case Motif::Circuits:
        Sticker(
            cr, [&](cairo_t* p) { RoundRectPath(p, cx - r * 0.6, cy - r * 0.45, r * 1.2, r * 1.0, r * 0.2); }, c, st);
        Flat(
            cr,
            [&](cairo_t* p) {
                CirclePath(p, cx - r * 0.25, cy, r * 0.14);
                CirclePath(p, cx + r * 0.25, cy, r * 0.14);
            },
            kInk);
        // The antenna starts on the top edge of the head, and the red ball drawn afterwards covers
        // its upper end.
        Line(
            cr,
            [&](cairo_t* p) {
                cairo_move_to(p, cx, cy - r * 0.45);
                cairo_line_to(p, cx, cy - r * 0.75);
            },
            kInk, r * 0.08);
        Sticker(
            cr, [&](cairo_t* p) { CirclePath(p, cx, cy - r * 0.8, r * 0.1); }, Hex(0xff4a5f), st);
        break;
    case Motif::Bubbles:
        // A fish: the body and the tail go into one path, so the outline is drawn for both in one
        // step. The tail's point lies inside the body, which reaches 0.45 r to the right of the
        // centre.
        Sticker(
            cr,
            [&](cairo_t* p) {
                EllipsePath(p, cx - r * 0.1, cy, r * 0.55, r * 0.38);
                cairo_new_sub_path(p);
                PolygonPath(p, {{cx + r * 0.35, cy}, {cx + r * 0.8, cy - r * 0.35}, {cx + r * 0.8, cy + r * 0.35}});
            },
            c, st);
        Flat(
            cr, [&](cairo_t* p) { CirclePath(p, cx - r * 0.35, cy - r * 0.08, r * 0.08); }, kInk);
        break;
    case Motif::Confetti:
        // The balloon's string is drawn first and starts at 0.4 r, the lowest point of the
        // balloon, so the balloon and its knot cover the join.
        Line(
            cr,
            [&](cairo_t* p) {
                cairo_move_to(p, cx, cy + r * 0.4);
                cairo_curve_to(p, cx - r * 0.1, cy + r * 0.6, cx + r * 0.1, cy + r * 0.7, cx, cy + r * 0.9);
            },
            kInk, r * 0.05);
        Sticker(
            cr, [&](cairo_t* p) { EllipsePath(p, cx, cy - r * 0.15, r * 0.45, r * 0.55); }, c, st);
        Sticker(
            cr,
            [&](cairo_t* p) {
                PolygonPath(p, {{cx - r * 0.1, cy + r * 0.47}, {cx + r * 0.1, cy + r * 0.47}, {cx, cy + r * 0.38}});
            },
            c, st);
        break;
    }
}

// A badge made of a disc in the accent colour, a lighter disc of 0.8 r that leaves a rim, and the
// motif on top. The icon gets 0.72 r to sit within the inner disc. The outline scales with r and
// has no minimum width here.
void DrawThemeEmblem(cairo_t* cr, double cx, double cy, double r, const PackTheme& theme) {
    Sticker(
        cr, [&](cairo_t* c) { CirclePath(c, cx, cy, r); }, theme.accent, StickerStyle{.outline = r * 0.08});
    Flat(
        cr, [&](cairo_t* c) { CirclePath(c, cx, cy, r * 0.8); }, WithAlpha(Lighter(theme.accent, 0.35), 0.9));
    DrawMotifIcon(cr, cx, cy, r * 0.72, theme.motif, kCream);
}

// ---- Icons ---------------------------------------------------------------------------------

void DrawStar(cairo_t* cr, double cx, double cy, double r, Color fill, double outline, double turn) {
    // A five-pointed star standing on two points reaches r above its centre but only cos 36
    // degrees, about 0.81 r, below it. Moving it down by 0.06 r makes it look centred.
    Sticker(
        cr, [&](cairo_t* c) { SoftStarPath(c, cx, cy + r * 0.06, r, r * 0.5, 5, turn); }, fill,
        StickerStyle{.outline = outline});
}

void DrawLock(cairo_t* cr, double cx, double cy, double r, Color body) {
    // The shackle is one arc stroked twice, first wide in ink and then narrower in grey, which
    // leaves an ink edge of 0.08 r on both sides, equal to the body's outline. Its ends lie 0.05 r
    // below the top of the body, which is drawn next and hides them.
    Line(
        cr, [&](cairo_t* c) { cairo_arc(c, cx, cy - r * 0.15, r * 0.45, kPi, 2 * kPi); }, kInk, r * 0.34);
    Line(
        cr, [&](cairo_t* c) { cairo_arc(c, cx, cy - r * 0.15, r * 0.45, kPi, 2 * kPi); }, Hex(0xc9ced8), r * 0.18);
    Sticker(
        cr, [&](cairo_t* c) { RoundRectPath(c, cx - r * 0.72, cy - r * 0.2, r * 1.44, r * 1.1, r * 0.22); }, body,
        StickerStyle{.outline = r * 0.08});
    Flat(
        cr,
        [&](cairo_t* c) {
            // The keyhole's slot begins inside the circle, so the two merge into one shape when
            // filled.
            CirclePath(c, cx, cy + r * 0.22, r * 0.16);
            cairo_rectangle(c, cx - r * 0.06, cy + r * 0.25, r * 0.12, r * 0.3);
        },
        kInk);
}

// At angle 0 the arrow points right. y points down, so positive angles turn it clockwise: pi / 2
// points down. The outline's minimum of 3 applies below r = 30.
void DrawArrow(cairo_t* cr, double cx, double cy, double r, double angle, Color fill) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, angle);
    Sticker(
        cr,
        [&](cairo_t* c) {
            PolygonPath(c, {{r * 0.95, 0},
                            {r * 0.05, -r * 0.8},
                            {r * 0.05, -r * 0.36},
                            {-r * 0.85, -r * 0.36},
                            {-r * 0.85, r * 0.36},
                            {r * 0.05, r * 0.36},
                            {r * 0.05, r * 0.8}});
        },
        fill, StickerStyle{.outline = std::max(3.0, r * 0.1)});
    cairo_restore(cr);
}

void DrawSpeaker(cairo_t* cr, double cx, double cy, double r, Color fill) {
    Sticker(
        cr,
        [&](cairo_t* c) {
            PolygonPath(c, {{cx - r * 0.7, cy - r * 0.28},
                            {cx - r * 0.3, cy - r * 0.28},
                            {cx + r * 0.15, cy - r * 0.7},
                            {cx + r * 0.15, cy + r * 0.7},
                            {cx - r * 0.3, cy + r * 0.28},
                            {cx - r * 0.7, cy + r * 0.28}});
        },
        fill, StickerStyle{.outline = r * 0.09, .highlight = false});
    // Two sound waves at radii of 0.3 r and 0.6 r, each an ink stroke with a narrower coloured one
    // on top. Ink of 0.2 r leaves a gap of 0.1 r between the waves, so the second does not cover
    // the first.
    for (int i = 1; i <= 2; ++i) {
        Line(
            cr, [&](cairo_t* c) { cairo_arc(c, cx + r * 0.2, cy, r * 0.3 * i, -0.8, 0.8); }, kInk, r * 0.2);
        Line(
            cr, [&](cairo_t* c) { cairo_arc(c, cx + r * 0.2, cy, r * 0.3 * i, -0.8, 0.8); }, fill, r * 0.09);
    }
}

void DrawNote(cairo_t* cr, double cx, double cy, double r, Color fill) {
    StickerStyle style{.outline = r * 0.09, .highlight = false};
    // Both stems and the beam are one polygon, so no outline runs across their joins. The note
    // heads come afterwards and cover the square ends of the stems.
    Sticker(
        cr,
        [&](cairo_t* c) {
            PolygonPath(c, {{cx - r * 0.25, cy + r * 0.45},
                            {cx - r * 0.25, cy - r * 0.55},
                            {cx + r * 0.6, cy - r * 0.75},
                            {cx + r * 0.6, cy + r * 0.3},
                            {cx + r * 0.48, cy + r * 0.3},
                            {cx + r * 0.48, cy - r * 0.45},
                            {cx - r * 0.13, cy - r * 0.32},
                            {cx - r * 0.13, cy + r * 0.45}});
        },
        fill, style);
    Sticker(
        cr, [&](cairo_t* c) { EllipsePath(c, cx - r * 0.4, cy + r * 0.5, r * 0.25, r * 0.2); }, fill, style);
    Sticker(
        cr, [&](cairo_t* c) { EllipsePath(c, cx + r * 0.42, cy + r * 0.33, r * 0.25, r * 0.2); }, fill, style);
}

void DrawCross(cairo_t* cr, double cx, double cy, double r, Color fill) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    // The cross is built upright as a plus with twelve corners and then turned by 45 degrees. a is
    // the length of an arm from the centre and b is half its thickness.
    cairo_rotate(cr, kPi / 4);
    Sticker(
        cr,
        [&](cairo_t* c) {
            double a = r * 0.9, b = r * 0.22;
            PolygonPath(c, {{-b, -a},
                            {b, -a},
                            {b, -b},
                            {a, -b},
                            {a, b},
                            {b, b},
                            {b, a},
                            {-b, a},
                            {-b, b},
                            {-a, b},
                            {-a, -b},
                            {-b, -b}});
        },
        fill, StickerStyle{.outline = r * 0.09, .highlight = false});
    cairo_restore(cr);
}

void DrawPauseIcon(cairo_t* cr, double cx, double cy, double r, Color fill) {
    // The bars run from 0.17 r to 0.55 r on either side of the centre, which leaves a gap of 0.34
    // r, slightly less than the width of a bar.
    StickerStyle style{.outline = r * 0.1};
    Sticker(
        cr, [&](cairo_t* c) { RoundRectPath(c, cx - r * 0.55, cy - r * 0.6, r * 0.38, r * 1.2, r * 0.12); }, fill,
        style);
    Sticker(
        cr, [&](cairo_t* c) { RoundRectPath(c, cx + r * 0.17, cy - r * 0.6, r * 0.38, r * 1.2, r * 0.12); }, fill,
        style);
}

void DrawRestartIcon(cairo_t* cr, double cx, double cy, double r, Color fill) {
    // The ring runs clockwise from -63 to 261 degrees, a sweep of 324, so a gap of 36 degrees
    // stays open near the top.
    Line(
        cr, [&](cairo_t* c) { cairo_arc(c, cx, cy, r * 0.55, -kPi * 0.35, kPi * 1.45); }, kInk, r * 0.42);
    Line(
        cr, [&](cairo_t* c) { cairo_arc(c, cx, cy, r * 0.55, -kPi * 0.35, kPi * 1.45); }, fill, r * 0.24);
    // This is the point where the arc begins, with the same radius of 0.55 r and the same angle as
    // in the two strokes. If either changes there, it has to change here, or the arrowhead leaves
    // the end of the ring.
    double ax = cx + r * 0.55 * std::cos(-kPi * 0.35), ay = cy + r * 0.55 * std::sin(-kPi * 0.35);
    Sticker(
        cr,
        [&](cairo_t* c) {
            PolygonPath(c,
                        {{ax - r * 0.35, ay - r * 0.2}, {ax + r * 0.3, ay - r * 0.35}, {ax + r * 0.05, ay + r * 0.3}});
        },
        fill, StickerStyle{.outline = r * 0.09, .highlight = false});
}

void DrawVoiceIcon(cairo_t* cr, double cx, double cy, double r, Color fill) {
    StickerStyle style{.outline = r * 0.09};
    // The corner radius is half the width, which turns the rectangle into a capsule.
    Sticker(
        cr, [&](cairo_t* c) { RoundRectPath(c, cx - r * 0.25, cy - r * 0.75, r * 0.5, r * 0.95, r * 0.25); }, fill,
        style);
    Line(
        cr, [&](cairo_t* c) { cairo_arc(c, cx, cy - r * 0.05, r * 0.45, 0.1, kPi - 0.1); }, kInk, r * 0.2);
    Line(
        cr,
        [&](cairo_t* c) {
            // The stand starts at 0.4 r, the lowest point of the cradle arc: its centre at -0.05 r
            // plus its radius of 0.45 r.
            cairo_move_to(c, cx, cy + r * 0.4);
            cairo_line_to(c, cx, cy + r * 0.7);
            cairo_move_to(c, cx - r * 0.3, cy + r * 0.72);
            cairo_line_to(c, cx + r * 0.3, cy + r * 0.72);
        },
        kInk, r * 0.16);
}

void DrawCheck(cairo_t* cr, double cx, double cy, double r, Color fill) {
    // One path function serves both strokes, so the coloured line stays centred on the ink and
    // leaves an even edge of 0.09 r.
    auto path = [&](cairo_t* c) {
        cairo_move_to(c, cx - r * 0.6, cy);
        cairo_line_to(c, cx - r * 0.15, cy + r * 0.45);
        cairo_line_to(c, cx + r * 0.65, cy - r * 0.5);
    };
    Line(cr, path, kInk, r * 0.42);
    Line(cr, path, fill, r * 0.24);
}

void DrawHand(cairo_t* cr, double cx, double cy, double r, double angle, Color fill) {
    // A pointing hand, finger up, rotated by angle.
    cairo_save(cr);
    // The hand turns about (cx, cy), which lies inside the fist. At angle 0 the fingertip is 0.95
    // r above that point, so a caller that wants to point at a spot has to place the centre
    // accordingly.
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, angle);
    StickerStyle style{.outline = r * 0.07};
    Sticker(
        cr, [&](cairo_t* c) { RoundRectPath(c, -r * 0.16, -r * 0.95, r * 0.32, r * 0.9, r * 0.16); }, fill, style);
    // The fist starts at -0.25 r and covers the lower end of the finger, which reaches down to
    // -0.05 r. The thumb comes last and lies over the fist's left edge.
    Sticker(
        cr, [&](cairo_t* c) { RoundRectPath(c, -r * 0.45, -r * 0.25, r * 0.9, r * 0.85, r * 0.3); }, fill, style);
    for (int i = 0; i < 3; ++i) {
        Line(
            cr,
            [&](cairo_t* c) {
                cairo_move_to(c, -r * 0.05 + i * r * 0.16, -r * 0.2);
                cairo_line_to(c, -r * 0.05 + i * r * 0.16, r * 0.05);
            },
            Darker(fill, 0.3), r * 0.05);
    }
    Sticker(
        cr, [&](cairo_t* c) { RoundRectPath(c, -r * 0.6, -r * 0.05, r * 0.3, r * 0.45, r * 0.15); }, fill, style);
    cairo_restore(cr);
}

void DrawLeaf(cairo_t* cr, double cx, double cy, double len, double angle, Color fill) {
    // len is the distance from tip to tip, along the x axis at angle 0. The control points at 0.35
    // len pull each side out to three quarters of that, so the leaf is about 0.53 len wide. It has
    // no outline, which suits its use in the wallpaper.
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, angle);
    Flat(
        cr,
        [&](cairo_t* c) {
            cairo_move_to(c, -len / 2, 0);
            cairo_curve_to(c, -len / 4, -len * 0.35, len / 4, -len * 0.35, len / 2, 0);
            cairo_curve_to(c, len / 4, len * 0.35, -len / 4, len * 0.35, -len / 2, 0);
            cairo_close_path(c);
        },
        fill);
    cairo_restore(cr);
}

// ---- Faces ---------------------------------------------------------------------------------

void DrawButtonFace(cairo_t* cr, double w, double h, Color fill, bool pressed) {
    // Inset by two pixels more than the outline, so that the outline never touches the piece edge.
    cairo_save(cr);
    cairo_translate(cr, 2, 2);
    w -= 4;
    h -= 4;
    // From here on w and h are the reduced sizes. Take h = 100: o is 6, and the base spans 15 to
    // 94 in both states. The face spans 6 to 85 when released and 12 to 91 when pressed. The base
    // stays put because top + drop is o + 0.09 h either way (0 + 0.09 or 0.06 + 0.03); keep those
    // sums equal when changing the numbers.
    double o = std::max(4.0, h * 0.06);
    double drop = pressed ? h * 0.03 : h * 0.09;
    double top = pressed ? o + h * 0.06 : o;
    // Base (the button's thickness), then the face.
    Sticker(
        cr, [&](cairo_t* c) { RoundRectPath(c, o, top + drop, w - 2 * o, h - top - drop - o, h * 0.3); },
        Darker(fill, 0.35), StickerStyle{.outline = o, .gradient = false, .highlight = false});
    Sticker(
        cr, [&](cairo_t* c) { RoundRectPath(c, o, top, w - 2 * o, h - top - drop - o, h * 0.3); },
        pressed ? Darker(fill, 0.08) : fill, StickerStyle{.outline = o});
    cairo_restore(cr);
}

void DrawRoundButton(cairo_t* cr, double w, double h, Color fill, bool pressed) {
    // The face sits on a darker base that shows below it; pressing sinks the face onto the base.
    // Both stay 5 % of the radius away from the piece edges.
    double r = std::min(w, h) / 2;
    // With r = 100, o is 8 and the face radius 82. Released, the face is centred 5 above the
    // middle and the base 5 below it, so both outlines end 5 from the piece edge. Pressed, the
    // face moves to 3 below the middle while the base stays where it was.
    double o = std::max(4.0, r * 0.08);
    double face = r - o - 0.1 * r;
    double cy = pressed ? h / 2 + 0.03 * r : h / 2 - 0.05 * r;
    double baseY = cy + (pressed ? 0.02 * r : 0.1 * r);
    Sticker(
        cr, [&](cairo_t* c) { CirclePath(c, w / 2, baseY, face); }, Darker(fill, 0.35),
        StickerStyle{.outline = o, .gradient = false, .highlight = false});
    Sticker(
        cr, [&](cairo_t* c) { CirclePath(c, w / 2, cy, face); }, pressed ? Darker(fill, 0.08) : fill,
        StickerStyle{.outline = o});
}

// The insets, corner radii and line widths are fixed pixels and do not scale with the panel. The
// card loses 88 in each direction, so w and h must be larger than that, and larger still for its
// rounded corners to fit.
void DrawPanel(cairo_t* cr, double x, double y, double w, double h, Color rim, Color card) {
    double o = 12;
    Sticker(
        cr, [&](cairo_t* c) { RoundRectPath(c, x + o + 2, y + o + 2, w - 2 * o - 4, h - 2 * o - 4, 60); }, rim,
        StickerStyle{.outline = o, .highlight = false, .shadow = false});
    Sticker(
        cr, [&](cairo_t* c) { RoundRectPath(c, x + 44, y + 44, w - 88, h - 88, 40); }, card,
        StickerStyle{.outline = 5, .highlight = false, .outlineColor = Darker(rim, 0.35)});
    // Stitching along the rim.
    cairo_save(cr);
    // Dashes of 18 and gaps of 14. cairo keeps the dash pattern in its graphics state, so without
    // the save and restore around it later strokes would be dashed too. The line is inset by 27,
    // between the rim's edge at 14 and the card's at 44.
    double dash[] = {18, 14};
    cairo_set_dash(cr, dash, 2, 0);
    Line(
        cr, [&](cairo_t* c) { RoundRectPath(c, x + 27, y + 27, w - 54, h - 54, 50); }, WithAlpha(kWhite, 0.55), 4);
    cairo_restore(cr);
}

} // namespace Vinesnap::ContentGen
