/*
 * Draws the mascot as a list of separate pieces, each holding its own art and a function from a
 * pose to a small local movement. BuildRig puts the fixed parts and a costume's extra pieces into
 * one vector, and the order of that vector is the paint order, from the shadow at the back to the
 * costume's top pieces in front. DrawPose walks the list: Place turns a piece's attachment, rest
 * point and local movement into a position in the cell, and the piece's art then draws around its
 * own origin. For a cut drawing, VariantFor first swaps the pose given to the art for the nearest
 * of the piece's prepared variants, while the placement still follows the real pose.
 * ClassicCostume supplies the seasonal props, which sit in the rig at all times and show only when
 * their pose value rises above zero.
 */
#include "mascot_rig.hpp"

#include "common_art.hpp"

#include <algorithm>
#include <cmath>

namespace Vinesnap::ContentGen::Mascot {

namespace {

// Poses and placements hold angles in degrees while cairo and the math functions take radians, so
// this factor belongs at the point of use only.
constexpr double kDeg = kPi / 180;
// Place adds this same angle for pieces held in a hand and BuildRig adds it for the arms
// themselves; the two must agree or a held prop drifts out of the mitten.
constexpr double kArmRest = 20; // arms hang a little outwards
// Shapes are stroked at twice this width and then filled on top, so only the outer half of the
// stroke stays visible.
constexpr double kOutline = 7;

// Upper and lower halves of the body are ellipse quarters of different heights: a round head that
// widens a little towards a flatter bottom.
constexpr double kBodyRX = 130;
constexpr double kBodyWidestY = -94; // the widest line, from the pivot
// Body coordinates have their origin at the bottom middle with y running down, so the crown is
// negative. The upper half is 216 - 94 = 122 high and the lower half 94.
constexpr double kBodyTopY = -216;

const Color kMouthInside = Hex(0x6e1c3c);
const Color kTongue = Hex(0xff7b9c);
const Color kCheek = Hex(0xff6f91);
const Color kPupil = Hex(0x2b1d33);

double Clamp01(double v) {
    return std::clamp(v, 0.0, 1.0);
}

// With y running down, positive degrees turn clockwise on screen, the same sense as cairo_rotate.
// A hanging point (0, 1) turned by 90 lands at (-1, 0), which is to the left.
std::pair<double, double> Rotate(double x, double y, double degrees) {
    const double a = degrees * kDeg, c = std::cos(a), s = std::sin(a);
    return {x * c - y * s, x * s + y * c};
}

// Four curves run clockwise from the crown and meet at the widest line and at the origin. The
// factor 0.5523 is the usual one for approximating a quarter ellipse with a cubic curve; the
// larger 0.64 below pushes the curve out towards the corners, which makes the underside broad.
void BodyPath(cairo_t* cr) {
    const double rx = kBodyRX, top = kBodyTopY, mid = kBodyWidestY;
    const double up = mid - top, down = -mid; // heights of the two halves
    const double k = 0.5523, kb = 0.64;       // the bottom half is flatter
    cairo_new_sub_path(cr);
    cairo_move_to(cr, 0, top);
    cairo_curve_to(cr, rx * k, top, rx, mid - up * k, rx, mid);
    cairo_curve_to(cr, rx, mid + down * kb, rx * kb, 0, 0, 0);
    cairo_curve_to(cr, -rx * kb, 0, -rx, mid + down * kb, -rx, mid);
    cairo_curve_to(cr, -rx, mid - up * k, -rx * k, top, 0, top);
    cairo_close_path(cr);
}

// Centred on the origin, so callers translate to the eye first. The grow value is added to both
// radii, letting a lid reach slightly past the eye it covers.
void EyePath(cairo_t* cr, double grow = 0) {
    EllipsePath(cr, 0, 0, kEyeRadiusX + grow, kEyeRadiusY + grow);
}

// The lid over one eye: closure 0 shows nothing, 1 covers the eye; a covered eye shows its lash as
// a low arc when asleep, a level line when blinking and a raised arc when happy.
void DrawLid(cairo_t* cr, double closure, double lash, Color skin, double grow) {
    // An open eye returns before anything is drawn, so not even the outline at the end is
    // repeated.
    if (closure <= 0.02) {
        return;
    }
    const double rx = kEyeRadiusX + grow, ry = kEyeRadiusY + grow;
    // The clip set below holds only for the lid's fill and its edge line; the matching restore
    // must come before the closed arc and the final outline.
    cairo_save(cr);
    cairo_new_path(cr);
    EyePath(cr, grow);
    cairo_clip(cr);
    cairo_new_path(cr);
    // Runs from 0 at closure 0.8 to 1 at closure 1 and cross-fades two lines: the moving edge line
    // fades out as the closed-eye arc fades in. At closure 0.9 both are at half strength.
    const double full = std::clamp((closure - 0.8) / 0.2, 0.0, 1.0);
    // The lid's edge sags a little in the middle, as an upper lid follows the eye.
    const double edge = -ry + closure * (2 * ry + 6);
    // The sag flattens to nothing as the lid closes. At closure 1 the edge lies at ry + 6, below
    // the eye, so no white is left showing.
    const double sag = 7 * (1 - full);
    // The lid shape overshoots the eye by 4 at the sides and 6 at the top; the clip trims it to
    // the eye's exact outline.
    cairo_move_to(cr, -rx - 4, -ry - 6);
    cairo_line_to(cr, rx + 4, -ry - 6);
    cairo_line_to(cr, rx + 4, edge - sag);
    cairo_curve_to(cr, rx * 0.5, edge + sag, -rx * 0.5, edge + sag, -rx - 4, edge - sag);
    cairo_close_path(cr);
    // The gradient is fixed to the eye and not to the lid's edge, so the colour at a given height
    // stays the same while the lid moves down.
    cairo_pattern_t* g = cairo_pattern_create_linear(0, -ry, 0, ry);
    const Color top = Lighter(skin, 0.18), bottom = Darker(skin, 0.12);
    cairo_pattern_add_color_stop_rgb(g, 0, top.r, top.g, top.b);
    cairo_pattern_add_color_stop_rgb(g, 1, bottom.r, bottom.g, bottom.b);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    if (full < 1) {
        // The lash line along the lid's edge.
        Line(
            cr,
            [&](cairo_t* c) {
                cairo_move_to(c, -rx - 4, edge - sag);
                cairo_curve_to(c, -rx * 0.5, edge + sag, rx * 0.5, edge + sag, rx + 4, edge - sag);
            },
            WithAlpha(kInk, 1 - full), 6);
    }
    // Dropping the clip here matters for the outline redrawn at the end, which would otherwise
    // lose the outer half of its stroke.
    cairo_restore(cr);
    if (full > 0) {
        // The closed eye: a lash arc across the covered eye, raised (happy) or hanging (asleep).
        const double y = 6 - 10 * lash;
        // Positive curve bends the arc down and negative bends it up. Lash 1 gives y = -4 and
        // curve = -18, a raised arc; lash -1 gives y = 16 and curve = 14, a hanging one; lash 0 is
        // a level line at y = 6.
        const double curve = lash >= 0 ? -18 * lash : 14 * -lash;
        Line(
            cr,
            [&](cairo_t* c) {
                cairo_move_to(c, -rx * 0.72, y - curve * 0.2);
                cairo_curve_to(c, -rx * 0.3, y + curve, rx * 0.3, y + curve, rx * 0.72, y - curve * 0.2);
            },
            WithAlpha(kInk, full), 7);
        if (lash < -0.2) {
            // Sleepy lashes below the arc.
            for (int i = -1; i <= 1; ++i) {
                // The three short lashes lean outwards by i * 4 and fade in with sleepiness,
                // reaching the arc's own strength at lash -1.
                Line(
                    cr,
                    [&](cairo_t* c) {
                        const double x = i * rx * 0.38;
                        cairo_move_to(c, x, y + curve * 0.75 + 2);
                        cairo_line_to(c, x + i * 4, y + curve * 0.75 + 11);
                    },
                    WithAlpha(kInk, full * std::min(1.0, -lash)), 4);
            }
        }
    }
    // Redraw the eye's own outline over the lid.
    Line(
        cr, [&](cairo_t* c) { EyePath(c, grow); }, kInk, 6);
}

void DrawEyeWhite(cairo_t* cr) {
    Sticker(
        cr, [](cairo_t* c) { EyePath(c); }, Hex(0xfdfcff),
        StickerStyle{.outline = 3, .gradient = true, .highlight = false});
    // A soft shade under the upper edge gives the ball its depth.
    cairo_save(cr);
    EyePath(cr);
    cairo_clip(cr);
    cairo_new_path(cr);
    // The ellipse is centred above the eye and reaches down to half the eye's vertical radius
    // above the middle (-1.25 + 0.75 = -0.5), so inside the clip only a crescent at the top is
    // tinted.
    EllipsePath(cr, 0, -kEyeRadiusY * 1.25, kEyeRadiusX * 1.4, kEyeRadiusY * 0.75);
    cairo_set_source_rgba(cr, 0.55, 0.52, 0.68, 0.18);
    cairo_fill(cr);
    cairo_restore(cr);
}

// Painted from the widest disc to the smallest, each covering the middle of the one before. The
// large highlight sits at the upper left and a faint small one opposite.
void DrawPupil(cairo_t* cr) {
    Flat(
        cr, [](cairo_t* c) { CirclePath(c, 0, 0, 17); }, Hex(0x6a4a8c));
    Flat(
        cr, [](cairo_t* c) { CirclePath(c, 0, 0, 13); }, kPupil);
    Flat(
        cr, [](cairo_t* c) { CirclePath(c, -5.5, -6.5, 5.5); }, kWhite);
    Flat(
        cr, [](cairo_t* c) { CirclePath(c, 6, 5, 2.4); }, WithAlpha(kWhite, 0.9));
}

// The mouth as one continuous shape: a closed smile line, opening into a cavity with two front
// teeth and a tongue; a negative smile turns the corners down, a small width rounds it to an "o".
void DrawMouth(cairo_t* cr, const Pose& p) {
    // Pose values may overshoot when motions are blended, so they are limited here before any
    // geometry depends on them.
    const double o = Clamp01(p.mouthOpen), s = std::clamp(p.smile, -1.0, 1.0);
    // The width is 118 at a mouthWide of 1 and shrinks by up to 8 percent as the mouth opens, to
    // about 108.6 when fully open.
    const double w = 118 * std::clamp(p.mouthWide, 0.4, 1.2) * (1 - 0.08 * o);
    const double hw = w / 2;
    const double cornerY = -10 * s;                     // corners rise with a smile
    const double upperMid = -2 + 5 * std::max(-s, 0.0); // a frown arches the upper lip
    // Below this opening the mouth is a single stroke, as a cavity so shallow would be swallowed
    // by its own outline. The branch returns, so the teeth and the cavity belong to the open mouth
    // alone.
    if (o < 0.06) {
        // Closed: one line, with dimples at a smiling mouth's corners.
        const double dip = 14 * s + (1 - std::abs(s)) * 2;
        // The middle of the line moves against its corners: a full smile has corners at -10 and
        // dip 14, a full frown corners at 10 and dip -14, and a neutral mouth keeps a slight dip
        // of 2.
        Line(
            cr,
            [&](cairo_t* c) {
                cairo_move_to(c, -hw, cornerY);
                cairo_curve_to(c, -hw * 0.45, dip * 1.3, hw * 0.45, dip * 1.3, hw, cornerY);
            },
            kInk, 8);
        if (s > 0.45) {
            for (int side : {-1, 1}) {
                Line(
                    cr,
                    [&](cairo_t* c) {
                        cairo_move_to(c, side * (hw - 7), cornerY - 9);
                        cairo_curve_to(c, side * (hw + 2), cornerY - 4, side * (hw + 4), cornerY + 2, side * (hw + 1),
                                       cornerY + 8);
                    },
                    kInk, 5);
            }
        }
        // A closed mouth can still stick its tongue out. The ellipse both grows and moves down
        // with the value, so it seems to slide out from the line.
        if (p.tongue > 0.05) {
            const double t = Clamp01(p.tongue);
            Sticker(
                cr, [&](cairo_t* c) { EllipsePath(c, hw * 0.25, 8 + 9 * t, 17, 8 + 10 * t); }, kTongue,
                StickerStyle{.outline = 4, .highlight = false});
        }
        return;
    }
    // Open: the depth grows with the opening; a smile hangs it lower in the middle.
    const double depth = 10 + o * (86 + 10 * s) * (0.75 + 0.25 * std::clamp(p.mouthWide, 0.4, 1.0));
    // Kept as a function of the context so that the outline, the fill and the clip share one path.
    // It runs along the upper lip from left to right and back under the lower lip through the
    // deepest point at (0, depth).
    auto cavity = [&](cairo_t* c) {
        cairo_new_sub_path(c);
        cairo_move_to(c, -hw, cornerY);
        cairo_curve_to(c, -hw * 0.5, upperMid - 2, hw * 0.5, upperMid - 2, hw, cornerY);
        // A smile fills out the lower corners: the control points sit at 0.62 of the depth when
        // neutral or frowning and at 0.82 for a full smile.
        const double bulge = 0.62 + 0.2 * std::max(s, 0.0);
        cairo_curve_to(c, hw * 1.02, cornerY + depth * bulge, hw * 0.55, depth, 0, depth);
        cairo_curve_to(c, -hw * 0.55, depth, -hw * 1.02, cornerY + depth * bulge, -hw, cornerY);
        cairo_close_path(c);
    };
    cairo_save(cr);
    cairo_new_path(cr);
    cavity(cr);
    cairo_set_line_width(cr, 2 * kOutline);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    SetColor(cr, kInk);
    // The stroke comes first and keeps the path, since the fill over it hides the inner half and
    // leaves an even outline outside the cavity. The clip then uses the same path a third time.
    cairo_stroke_preserve(cr);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, depth);
    const Color deep = Darker(kMouthInside, 0.35);
    cairo_pattern_add_color_stop_rgb(g, 0, deep.r, deep.g, deep.b);
    cairo_pattern_add_color_stop_rgb(g, 1, kMouthInside.r, kMouthInside.g, kMouthInside.b);
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    cairo_clip(cr);
    cairo_new_path(cr);
    // Tongue at the bottom.
    const double tw = hw * 0.62, th = 10 + 18 * o;
    // Most of the tongue lies below the lower lip's line and is cut off by the clip. For a wide
    // open full smile the depth is 106 and th is 28, so its centre is at 101 and its top at 73.
    Flat(
        cr, [&](cairo_t* c) { EllipsePath(c, 0, depth - th * 0.25 + 2, tw, th); }, kTongue);
    Line(
        cr,
        [&](cairo_t* c) {
            cairo_move_to(c, 0, depth - th * 0.9);
            cairo_line_to(c, 0, depth - th * 0.2);
        },
        Darker(kTongue, 0.2), 3);
    // Two front teeth under the upper lip.
    const double tooth = std::clamp((o - 0.16) * 4, 0.0, 1.0);
    // Teeth start to show at an opening of 0.16 and are full size from 0.41. At 0.28 the factor is
    // 0.48, giving a height of about 14.7; the top 8 or so lie above the lip's middle and are
    // mostly clipped away.
    for (int side : {-1, 1}) {
        if (tooth <= 0) {
            break;
        }
        Sticker(
            cr, [&](cairo_t* c) { RoundRectPath(c, side > 0 ? 2 : -20, upperMid - 8, 18, 8 + 14 * tooth, 5); }, kWhite,
            StickerStyle{.outline = 2.5, .gradient = false, .highlight = false});
    }
    // The clip ends here so that the tongue drawn next can hang out over the lower lip and its
    // outline.
    cairo_restore(cr);
    if (p.tongue > 0.05) {
        const double t = Clamp01(p.tongue);
        Sticker(
            cr, [&](cairo_t* c) { EllipsePath(c, hw * 0.2, depth + 4 + 8 * t, 18, 9 + 10 * t); }, kTongue,
            StickerStyle{.outline = 4, .highlight = false});
    }
}

// The art takes no pose: the whole swing comes from the piece's rotation about the shoulder. The
// mitten sits at kHandReach, the distance Place uses for hand pieces, and the arm's line stops 12
// short because the mitten's radius of 17 covers the join.
void DrawArm(cairo_t* cr, const BodyColors& colors) {
    // Pivot at the shoulder, the arm hanging straight down to a round mitten.
    InkedLine(
        cr,
        [](cairo_t* c) {
            cairo_move_to(c, 0, 0);
            cairo_curve_to(c, 2, 14, -1, 28, 0, kHandReach - 12);
        },
        colors.body, 22, 5);
    Sticker(
        cr, [](cairo_t* c) { CirclePath(c, 0, kHandReach, 17); }, colors.body,
        StickerStyle{.outline = 5, .highlight = false});
    // A thumb bump and a crease.
    Sticker(
        cr, [](cairo_t* c) { EllipsePath(c, 12, kHandReach - 8, 7, 6); }, colors.body,
        StickerStyle{.outline = 4, .gradient = false, .highlight = false});
    Line(
        cr,
        [](cairo_t* c) {
            cairo_move_to(c, -6, kHandReach + 9);
            cairo_curve_to(c, -2, kHandReach + 12, 3, kHandReach + 12, 6, kHandReach + 9);
        },
        Darker(colors.body, 0.35), 2.5);
}

// Side is -1 or 1 and shifts the foot 6 outwards from its pivot, so that one drawing serves both
// feet as near mirror images.
void DrawFoot(cairo_t* cr, const BodyColors& colors, double side) {
    Sticker(
        cr, [&](cairo_t* c) { EllipsePath(c, side * 6, 0, 42, 15); }, colors.feet,
        StickerStyle{.outline = 6, .highlight = false});
    // Three toes at the front edge.
    for (int i = -1; i <= 1; ++i) {
        Line(
            cr,
            [&](cairo_t* c) {
                const double x = side * 6 + i * 17;
                cairo_move_to(c, x, 6);
                cairo_line_to(c, x, 12);
            },
            Darker(colors.feet, 0.4), 3.5);
    }
}

// The stem's root is at the origin, the point about which the piece is rotated by the pose's
// sprout value, so the whole plant sways from where it meets the head.
void DrawSprout(cairo_t* cr) {
    // A curled stem with a leaf: the mascot of a game about vines.
    const Color stem = Hex(0x4d8a2b), leaf = Hex(0x79c84a);
    InkedLine(
        cr,
        [](cairo_t* c) {
            cairo_move_to(c, 0, 0);
            cairo_curve_to(c, -2, -18, 8, -30, 4, -42);
        },
        stem, 7, 4);
    cairo_save(cr);
    // The leaf is drawn in its own coordinates from the stem's tip; moving the end of the stem
    // curve means changing this offset with it.
    cairo_translate(cr, 4, -42);
    cairo_rotate(cr, -0.5);
    Sticker(
        cr,
        [](cairo_t* c) {
            cairo_move_to(c, 0, 0);
            cairo_curve_to(c, 10, -16, 32, -18, 40, -6);
            cairo_curve_to(c, 30, 8, 10, 10, 0, 0);
            cairo_close_path(c);
        },
        leaf, StickerStyle{.outline = 4.5});
    Line(
        cr,
        [](cairo_t* c) {
            cairo_move_to(c, 3, -1);
            cairo_curve_to(c, 14, -6, 24, -7, 34, -6);
        },
        Darker(leaf, 0.3), 2.5);
    cairo_restore(cr);
    // A small curl on the other side.
    Line(
        cr,
        [](cairo_t* c) {
            cairo_move_to(c, 2, -24);
            cairo_curve_to(c, -8, -30, -16, -26, -14, -19);
            cairo_curve_to(c, -12, -14, -6, -17, -8, -21);
        },
        kInk, 9);
    // The same curve again, 4 wide over the 9 wide ink line, which leaves an ink border of 2.5 on
    // either side. Both copies of the path must be changed together.
    Line(
        cr,
        [](cairo_t* c) {
            cairo_move_to(c, 2, -24);
            cairo_curve_to(c, -8, -30, -16, -26, -14, -19);
            cairo_curve_to(c, -12, -14, -6, -17, -8, -21);
        },
        stem, 4);
}

// Draws around the body pivot at the bottom middle, without any lean or squash, as DrawPose has
// already applied those to the context. The pose is only passed on to the costume's pattern.
void DrawBody(cairo_t* cr, const Costume& costume, const Pose& pose) {
    const BodyColors& c = costume.colors;
    cairo_save(cr);
    cairo_new_path(cr);
    BodyPath(cr);
    cairo_set_line_width(cr, 2 * kOutline);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    SetColor(cr, kInk);
    cairo_stroke_preserve(cr);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, kBodyTopY, 0, 0);
    const Color top = Lighter(c.body, 0.22), bottom = Mix(c.body, c.shade, 0.55);
    cairo_pattern_add_color_stop_rgb(g, 0, top.r, top.g, top.b);
    cairo_pattern_add_color_stop_rgb(g, 0.5, c.body.r, c.body.g, c.body.b);
    cairo_pattern_add_color_stop_rgb(g, 1, bottom.r, bottom.g, bottom.b);
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    // Everything from here to the restore is confined to the body, so the shade, which extends to
    // x = 210, and a costume's pattern can run past the edge without touching the outline outside
    // it.
    cairo_clip(cr);
    cairo_new_path(cr);
    // Belly, a shade along the right side and one gloss at the upper left.
    Flat(
        cr, [](cairo_t* p) { EllipsePath(p, 0, -58, 88, 56); }, WithAlpha(c.belly, 0.55));
    Flat(
        cr, [](cairo_t* p) { EllipsePath(p, 150, -80, 60, 150); }, WithAlpha(c.shade, 0.25));
    cairo_save(cr);
    cairo_translate(cr, -70, -168);
    cairo_rotate(cr, -0.55);
    Flat(
        cr, [](cairo_t* p) { EllipsePath(p, 0, 0, 34, 13); }, WithAlpha(kWhite, 0.5));
    cairo_restore(cr);
    Flat(
        cr, [](cairo_t* p) { CirclePath(p, -32, -188, 5); }, WithAlpha(kWhite, 0.45));
    // The pattern is optional, and calling an empty std::function would throw. It comes last, over
    // the belly, shade and gloss.
    if (costume.bodyPattern) {
        costume.bodyPattern(cr, pose, c);
    }
    cairo_restore(cr);
}

// Serves the two tears and the sweat drop alike, which is why those pieces carry one cut name.
void DrawTear(cairo_t* cr) {
    Sticker(
        cr, [](cairo_t* c) { DropPath(c, 0, 0, 9); }, Hex(0x8fd3ff), StickerStyle{.outline = 3.5});
}

// The stroke is symmetrical about its middle, so both brows use it and differ only in the rotation
// their pieces give it.
void DrawBrow(cairo_t* cr) {
    InkedLine(
        cr,
        [](cairo_t* c) {
            cairo_move_to(c, -19, 3);
            cairo_curve_to(c, -8, -4, 8, -4, 19, 3);
        },
        Hex(0x4a3048), 6, 2);
}

// Seasonal props of the classic look.
void DrawScarf(cairo_t* cr, double flap) {
    const Color red = Hex(0xe2404f), stripe = Hex(0xfff1e6);
    // A band wrapped round the lower body, with a knot on the right and a hanging tail.
    auto band = [](cairo_t* c) {
        cairo_move_to(c, -132, -14);
        cairo_curve_to(c, -70, 14, 70, 14, 132, -14);
        cairo_line_to(c, 128, 20);
        cairo_curve_to(c, 70, 46, -70, 46, -128, 20);
        cairo_close_path(c);
    };
    Sticker(cr, band, red, StickerStyle{.outline = 6});
    cairo_save(cr);
    cairo_new_path(cr);
    // The band's path is laid down a second time as a clip, so the slanted stripes can run past
    // its curved edges and still end cleanly on them.
    band(cr);
    cairo_clip(cr);
    for (int i = -5; i <= 5; ++i) {
        Line(
            cr,
            [&](cairo_t* c) {
                cairo_move_to(c, i * 24 - 6, -10);
                cairo_line_to(c, i * 24 + 6, 48);
            },
            WithAlpha(stripe, 0.85), 7);
    }
    cairo_restore(cr);
    cairo_save(cr);
    // The origin moves to the knot before the turn, so a flap angle swings the tail from there and
    // not from the middle of the scarf.
    cairo_translate(cr, 76, 26);
    cairo_rotate(cr, flap * kDeg);
    auto tail = [](cairo_t* c) {
        cairo_move_to(c, -14, 0);
        cairo_curve_to(c, -18, 24, -12, 48, -16, 70);
        cairo_line_to(c, 12, 74);
        cairo_curve_to(c, 12, 50, 16, 24, 14, 0);
        cairo_close_path(c);
    };
    Sticker(cr, tail, red, StickerStyle{.outline = 6});
    for (int k = 0; k < 3; ++k) {
        Line(
            cr,
            [&](cairo_t* c) {
                cairo_move_to(c, -15, 18 + k * 20);
                cairo_line_to(c, 14, 22 + k * 20);
            },
            stripe, 6);
    }
    // Fringe.
    for (int k = 0; k < 4; ++k) {
        Line(
            cr,
            [&](cairo_t* c) {
                cairo_move_to(c, -12 + k * 8, 74);
                cairo_line_to(c, -13 + k * 8, 84);
            },
            red, 4);
    }
    cairo_restore(cr);
    // The knot is painted last because it hides both the top end of the tail and the place where
    // the tail leaves the band.
    Sticker(
        cr, [](cairo_t* c) { EllipsePath(c, 76, 22, 20, 16); }, Darker(red, 0.08), StickerStyle{.outline = 6});
}

// The origin is where the hand grips, with the bell hanging below it, so a rotation of the piece
// rings the bell from the hand.
void DrawBell(cairo_t* cr) {
    const Color gold = Hex(0xffc93a);
    Line(
        cr,
        [](cairo_t* c) {
            cairo_move_to(c, 0, -4);
            cairo_line_to(c, 0, 10);
        },
        kInk, 4);
    Sticker(
        cr,
        [](cairo_t* c) {
            cairo_move_to(c, -4, 10);
            cairo_curve_to(c, -16, 12, -14, 30, -22, 40);
            cairo_line_to(c, 22, 40);
            cairo_curve_to(c, 14, 30, 16, 12, 4, 10);
            cairo_close_path(c);
        },
        gold, StickerStyle{.outline = 4.5});
    Sticker(
        cr, [](cairo_t* c) { CirclePath(c, 0, 44, 6); }, Darker(gold, 0.3), StickerStyle{.outline = 3.5});
    // A red bow where the hand holds it.
    for (int side : {-1, 1}) {
        Sticker(
            cr,
            [&](cairo_t* c) {
                cairo_move_to(c, 0, 6);
                cairo_line_to(c, side * 16, -2);
                cairo_line_to(c, side * 16, 14);
                cairo_close_path(c);
            },
            Hex(0xe2404f), StickerStyle{.outline = 3.5, .highlight = false});
    }
}

} // namespace

void DrawWinterHatAtRest(cairo_t* cr);

namespace {

void DrawWinterHat(cairo_t* cr) {
    // A knitted bobble hat pulled down over the crown, the eyes peeking out under its cuff. The
    // pivot is the middle of the cuff's lower edge.
    const Color wool = Hex(0x3f7fd9), band = Hex(0xf4f7ff);
    auto dome = [](cairo_t* c) {
        cairo_move_to(c, -92, -18);
        cairo_curve_to(c, -96, -92, -40, -118, 4, -116);
        cairo_curve_to(c, 52, -114, 98, -88, 92, -18);
        cairo_close_path(c);
    };
    Sticker(cr, dome, wool, StickerStyle{.outline = 6});
    cairo_save(cr);
    cairo_new_path(cr);
    dome(cr);
    cairo_clip(cr);
    for (int i = -5; i <= 5; ++i) {
        Line(
            cr,
            [&](cairo_t* c) {
                // The ribs draw together towards the crown, from 16 apart at the cuff to 8 apart
                // at the top, which makes the dome look round.
                cairo_move_to(c, i * 16, -20);
                cairo_curve_to(c, i * 15, -54, i * 12, -84, i * 8, -118);
            },
            Darker(wool, 0.16), 3.5);
    }
    // A band of little diamonds knitted across the dome.
    for (int i = -4; i <= 4; ++i) {
        Flat(
            cr,
            [&](cairo_t* c) {
                const double x = i * 18, y = -62;
                cairo_move_to(c, x, y - 8);
                cairo_line_to(c, x + 7, y);
                cairo_line_to(c, x, y + 8);
                cairo_line_to(c, x - 7, y);
                cairo_close_path(c);
            },
            Hex(0xffd84a));
    }
    cairo_restore(cr);
    auto cuff = [](cairo_t* c) {
        cairo_move_to(c, -100, -34);
        cairo_curve_to(c, -40, -44, 40, -44, 100, -34);
        cairo_curve_to(c, 104, -22, 102, -8, 98, 0);
        cairo_curve_to(c, 40, -10, -40, -10, -98, 0);
        cairo_curve_to(c, -102, -8, -104, -22, -100, -34);
        cairo_close_path(c);
    };
    // The cuff goes over the dome after its clip is gone and covers the dome's lower edge and the
    // rib ends at about y = -20.
    Sticker(cr, cuff, band, StickerStyle{.outline = 6});
    for (int i = -6; i <= 6; ++i) {
        Line(
            cr,
            [&](cairo_t* c) {
                cairo_move_to(c, i * 14, -36 + std::abs(i) * 0.4);
                cairo_line_to(c, i * 14, -8 + std::abs(i) * 0.3);
            },
            Hex(0xc9d4ea), 3);
    }
    Sticker(
        cr, [](cairo_t* c) { CirclePath(c, 8, -124, 20); }, band, StickerStyle{.outline = 6});
    Flat(
        cr, [](cairo_t* c) { CirclePath(c, 1, -131, 6); }, kWhite);
}

void DrawSnowflake(cairo_t* cr) {
    // Three full bars through the centre, 60 degrees apart, make the six arms; the inner loop
    // gives each end of a bar its two barbs.
    for (int k = 0; k < 3; ++k) {
        cairo_save(cr);
        cairo_rotate(cr, k * kPi / 3);
        InkedLine(
            cr,
            [](cairo_t* c) {
                cairo_move_to(c, 0, -16);
                cairo_line_to(c, 0, 16);
                for (int e : {-1, 1}) {
                    cairo_move_to(c, 0, e * 9);
                    cairo_line_to(c, -6, e * 14);
                    cairo_move_to(c, 0, e * 9);
                    cairo_line_to(c, 6, e * 14);
                }
            },
            Hex(0xeaf6ff), 4, 2.5);
        cairo_restore(cr);
    }
}

// Three puffs rise to the right and shrink: centres at (-16, 0), (0, -10) and (16, -20) with radii
// 13, 11 and 9.
void DrawBreath(cairo_t* cr) {
    for (int k = 0; k < 3; ++k) {
        Sticker(
            cr, [&](cairo_t* c) { CirclePath(c, k * 16 - 16, -k * 10, 13 - k * 2); }, WithAlpha(kWhite, 0.85),
            StickerStyle{.outline = 3, .highlight = false, .outlineColor = Hex(0x9ab0c8)});
    }
}

void DrawSparkle(cairo_t* cr) {
    Sticker(
        cr, [](cairo_t* c) { SoftStarPath(c, 0, 0, 18, 7, 4); }, Hex(0xfff07a), StickerStyle{.outline = 3.5});
}

} // namespace

// Works in cell coordinates and takes no pose. It matches the rig's winter_hat piece when the body
// has no offset, lean or squash and hatDrop and hatTilt are zero; both use the same art and the
// same anchor.
void DrawWinterHatAtRest(cairo_t* cr) {
    cairo_save(cr);
    cairo_translate(cr, kBodyPivotX, kHatY);
    DrawWinterHat(cr);
    cairo_restore(cr);
}

// The rest point is where the piece's origin sits at rest, in the coordinates of its attachment,
// and the box is measured from that origin. The cut name, variants and near function are not set
// here; callers add them afterwards. An empty local function is allowed and means no movement of
// its own.
Piece MakePiece(std::string name, Attach attach, double restX, double restY, double boxX, double boxY, int boxW,
                int boxH, std::function<void(cairo_t*, const Pose&)> art, std::function<Local(const Pose&)> local) {
    Piece p;
    p.name = std::move(name);
    p.attach = attach;
    p.restX = restX;
    p.restY = restY;
    p.boxX = boxX;
    p.boxY = boxY;
    p.boxW = boxW;
    p.boxH = boxH;
    p.art = std::move(art);
    p.local = std::move(local);
    return p;
}

// Gives code outside the unnamed namespace the exact outline of the body, in body coordinates with
// the pivot at the origin.
void BodyOutlinePath(cairo_t* cr) {
    BodyPath(cr);
}

// Solves the ellipse of the upper half for the height at a sideways distance dx from the middle.
// At dx = 78, u is 0.6 and the root 0.8, so the outline lies 122 * 0.2 = 24.4 lower than at dx =
// 0.
double HeadOutlineBelowCrown(double dx) {
    const double up = kBodyWidestY - kBodyTopY; // height of the upper half
    // Limiting u to 1 keeps the root real: beyond the body's half width of 130 the result stays at
    // the height of the widest line.
    const double u = std::min(std::abs(dx) / kBodyRX, 1.0);
    const double y = kBodyPivotY + kBodyWidestY - up * std::sqrt(1 - u * u);
    return y - kCrownY;
}

// The field list macro expands to one line per pose field, so a field added to that list is
// blended without a change here. t is not clamped: values outside 0 to 1 extrapolate.
Pose Blend(const Pose& a, const Pose& b, double t) {
    Pose out;
#define VINESNAP_MASCOT_POSE_BLEND(name, initial) out.name = a.name + (b.name - a.name) * t;
    VINESNAP_MASCOT_POSE_FIELDS(VINESNAP_MASCOT_POSE_BLEND)
#undef VINESNAP_MASCOT_POSE_BLEND
    return out;
}

// Combines the rest point, the piece's local movement and the pose into a cell position, a
// rotation in degrees and a scale. DrawPose applies the result as it stands.
Placement Place(const Piece& piece, const Pose& pose) {
    const Local l = piece.local ? piece.local(pose) : Local{};
    Placement out;
    out.alpha = l.alpha;
    // A squash of 0.1 makes the body 1.1 times as wide and 0.9 times as high, so its area stays
    // nearly the same; a negative value stretches it upwards.
    const double sx = 1 + pose.squash, sy = 1 - pose.squash;
    const double px = kBodyPivotX + pose.bodyX, py = kBodyPivotY + pose.bodyY;
    // Scales about the body pivot first and then leans, so the squash follows the body's own axes.
    // A point 100 above the pivot with squash 0.1 and lean 90 becomes 90 above and then swings to
    // 90 right of the pivot.
    auto onBody = [&](double x, double y) {
        auto [rx, ry] = Rotate((x - kBodyPivotX) * sx, (y - kBodyPivotY) * sy, pose.lean);
        return std::pair{px + rx, py + ry};
    };
    switch (piece.attach) {
    // Ground pieces follow the body sideways and rise with feetLift, but ignore bodyY, lean and
    // squash, so the body can bob and tilt over planted feet.
    case Attach::Ground:
        out.x = piece.restX + l.dx + pose.bodyX;
        out.y = piece.restY + l.dy - pose.feetLift;
        out.rot = l.rot;
        out.sx = l.sx;
        out.sy = l.sy;
        break;
    case Attach::Body:
    // Both kinds have their position carried by the squash, but only Body pieces are stretched
    // themselves. Rigid ones, such as the arms and brows, keep their shape while they ride along.
    case Attach::BodyRigid: {
        auto [x, y] = onBody(piece.restX + l.dx, piece.restY + l.dy);
        out.x = x;
        out.y = y;
        out.rot = pose.lean + l.rot;
        out.sx = l.sx * (piece.attach == Attach::Body ? sx : 1);
        out.sy = l.sy * (piece.attach == Attach::Body ? sy : 1);
        break;
    }
    case Attach::HandL:
    case Attach::HandR: {
        const bool left = piece.attach == Attach::HandL;
        // The right arm's angle is negated so that a positive value swings either arm outwards and
        // up. An armL of 70 adds to the rest angle of 20 to make 90, which puts the left hand
        // straight out to the side.
        const double arm = left ? kArmRest + pose.armL : -(kArmRest + pose.armR);
        auto [shoulderX, shoulderY] = onBody(left ? kShoulderLX : kShoulderRX, kShoulderY);
        const double turn = pose.lean + arm;
        auto [hx, hy] = Rotate(0, kHandReach, turn);
        // The offset from the hand is turned with the arm as well, so a held prop keeps its place
        // in the mitten at any arm angle.
        auto [ox, oy] = Rotate(piece.restX + l.dx, piece.restY + l.dy, turn);
        out.x = shoulderX + hx + ox;
        out.y = shoulderY + hy + oy;
        out.rot = turn + l.rot;
        out.sx = l.sx;
        out.sy = l.sy;
        break;
    }
    // Cell pieces ignore the body altogether; their local offset is a position in the cell.
    case Attach::Cell:
        out.x = piece.restX + l.dx;
        out.y = piece.restY + l.dy;
        out.rot = l.rot;
        out.sx = l.sx;
        out.sy = l.sy;
        break;
    }
    return out;
}

// Returns the index of the variant closest to the pose by the piece's own distance. It also
// returns 0 when there are no variants, so a caller has to check for an empty list before
// indexing.
int VariantFor(const Piece& piece, const Pose& pose) {
    if (piece.variants.empty() || !piece.near) {
        return 0;
    }
    int best = 0;
    double bestDistance = 1e300;
    for (size_t i = 0; i < piece.variants.size(); ++i) {
        const double d = piece.near(pose, piece.variants[i]);
        // A later variant must win by a real margin, so equal distances go to the earlier one and
        // rounding noise cannot change the choice. The order of the variants is therefore part of
        // the result.
        if (d < bestDistance - 1e-9) {
            bestDistance = d;
            best = int(i);
        }
    }
    return best;
}

void DrawPose(cairo_t* cr, const std::vector<Piece>& pieces, const Pose& pose, bool asCut) {
    for (const Piece& piece : pieces) {
        // Only the art sees the variant's pose. Place gets the true pose, so a cut piece still
        // moves smoothly while its picture changes in steps.
        const Pose& look = asCut && !piece.variants.empty() ? piece.variants[size_t(VariantFor(piece, pose))] : pose;
        const Placement at = Place(piece, pose);
        // Besides saving work, this keeps a zero scale away from cairo: it would make the matrix
        // singular and put the context into an error state that stops all later drawing.
        if (at.alpha <= 0.004 || std::abs(at.sx) < 0.01 || std::abs(at.sy) < 0.01) {
            continue;
        }
        cairo_save(cr);
        // Cairo applies the last transform to the art first, so a piece is scaled along its own
        // axes, then turned, then moved. Another order would shear or displace leaning pieces.
        cairo_translate(cr, at.x, at.y);
        cairo_rotate(cr, at.rot * kDeg);
        cairo_scale(cr, at.sx, at.sy);
        // A translucent piece is painted into a group and faded as one picture; fading its shapes
        // one by one would let outlines and lower layers show through. Nearly opaque pieces skip
        // the extra surface.
        if (at.alpha < 0.996) {
            cairo_push_group(cr);
            piece.art(cr, look);
            cairo_pop_group_to_source(cr);
            cairo_paint_with_alpha(cr, at.alpha);
        } else {
            piece.art(cr, look);
        }
        cairo_restore(cr);
    }
}

// Draws in cell coordinates at the resting eyes, without a pose, so it lines up only with a frame
// whose body is at rest. The colours are the BodyColors defaults, not those of a costume, and the
// lids are grown by 4 to reach over the eyes' edges.
void DrawBlinkLids(cairo_t* cr, double closure) {
    const BodyColors colors;
    for (double x : {kEyeLX, kEyeRX}) {
        cairo_save(cr);
        cairo_translate(cr, x, kEyeY);
        DrawLid(cr, closure, 0, colors.body, 4);
        cairo_restore(cr);
    }
}

// The pushes below set the layering, so moving one changes what covers what. The functions stored
// in the pieces capture their colours, sides and costume by value, which lets the rig outlive the
// costume passed in.
std::vector<Piece> BuildRig(const Costume& costume) {
    const BodyColors colors = costume.colors;
    std::vector<Piece> rig;
    rig.push_back(MakePiece(
        "shadow", Attach::Ground, kBodyPivotX, kGroundY, -126, -18, 252, 36,
        [](cairo_t* cr, const Pose&) {
            cairo_save(cr);
            // Flattens the round glow of radius 122 to a half height of about 14.6, which fits the
            // box of 18 above and below the pivot.
            cairo_scale(cr, 1, 0.12);
            Glow(cr, 0, 0, 122, Color{0.12, 0.06, 0.14, 0.42});
            cairo_restore(cr);
        },
        [](const Pose& p) {
            // Size and opacity shrink together as the feet rise: a lift of 60 gives 0.7, and from
            // 110 on the value stays at 0.45. A negative lift counts as none.
            const double s = std::max(0.45, 1 - std::max(p.feetLift, 0.0) / 200);
            return Local{.sx = s, .sy = s, .alpha = s};
        }));
    for (int side : {-1, 1}) {
        rig.push_back(MakePiece(
            side < 0 ? "foot_l" : "foot_r", Attach::Ground, kBodyPivotX + side * 56, kGroundY - 15, -56, -24, 112, 48,
            [colors, side](cairo_t* cr, const Pose&) { DrawFoot(cr, colors, side); },
            [side](const Pose& p) { return Local{.dy = -(side < 0 ? p.tapL : p.tapR)}; }));
    }
    for (const Piece& piece : costume.back) {
        rig.push_back(piece);
    }
    // The box leaves a margin of 10 around the body's extent, enough for the outline of 7: 280
    // wide and 236 high, starting at (-140, -226).
    rig.push_back(MakePiece("body", Attach::Body, kBodyPivotX, kBodyPivotY, -kBodyRX - 10, kBodyTopY - 10,
                            int(2 * kBodyRX + 20), int(-kBodyTopY + 20),
                            [costume](cairo_t* cr, const Pose& p) { DrawBody(cr, costume, p); }));
    for (const Piece& piece : costume.overBody) {
        rig.push_back(piece);
    }
    if (costume.sprout) {
        rig.push_back(MakePiece(
            "sprout", Attach::BodyRigid, kBodyPivotX, kHeadTopY + 4, -30, -78, 80, 86,
            [](cairo_t* cr, const Pose&) { DrawSprout(cr); }, [](const Pose& p) { return Local{.rot = p.sprout}; }));
    }
    // Head pieces lie over the body and sprout but under the cheeks, mouth and eyes; anything that
    // has to cover the face goes into the costume's face or top list.
    for (const Piece& piece : costume.head) {
        rig.push_back(piece);
    }
    for (int side : {-1, 1}) {
        Piece cheek = MakePiece(
            side < 0 ? "cheek_l" : "cheek_r", Attach::Body, kBodyPivotX + side * 90, 302, -30, -20, 60, 40,
            [](cairo_t* cr, const Pose&) {
                // A soft but saturated blush: a plain glow fades to mud on the green.
                cairo_save(cr);
                cairo_scale(cr, 1, 0.62);
                cairo_pattern_t* g = cairo_pattern_create_radial(0, 0, 0, 0, 0, 28);
                cairo_pattern_add_color_stop_rgba(g, 0, kCheek.r, kCheek.g, kCheek.b, 0.95);
                cairo_pattern_add_color_stop_rgba(g, 0.6, kCheek.r, kCheek.g, kCheek.b, 0.85);
                cairo_pattern_add_color_stop_rgba(g, 1, kCheek.r, kCheek.g, kCheek.b, 0);
                cairo_set_source(cr, g);
                CirclePath(cr, 0, 0, 28);
                cairo_fill(cr);
                cairo_pattern_destroy(g);
                cairo_restore(cr);
            },
            [](const Pose& p) {
                // A full puff makes the cheek 1.45 times its size; the clamp keeps blended
                // overshoot from growing it further.
                const double s = 1 + 0.45 * Clamp01(p.cheekPuff);
                // Pink over green turns tan unless it is nearly opaque.
                return Local{.sx = s, .sy = s, .alpha = Clamp01(0.35 + 0.9 * p.blush + 0.3 * p.cheekPuff)};
            });
        // Both cheeks have the same art and share one cut name. The art must not come to depend on
        // the side while they do.
        cheek.cut = "cheek";
        rig.push_back(cheek);
    }
    {
        Piece mouth = MakePiece("mouth", Attach::Body, kBodyPivotX, kMouthY, -76, -34, 152, 148,
                                [](cairo_t* cr, const Pose& p) { DrawMouth(cr, p); });
        // The ordinary mouths: three smiles by seven openings, 21 in all. The openings include 0
        // for the closed line, and the rest of each pose keeps its defaults.
        for (double s : {1.0, 0.3, -0.8}) {
            for (double o : {0.0, 0.12, 0.28, 0.46, 0.66, 0.85, 1.0}) {
                Pose v;
                v.smile = s;
                v.mouthOpen = o;
                mouth.variants.push_back(v);
            }
        }
        // Narrow, neutral mouths for the rounded shape; their width of 0.62 is what tells them
        // apart from the wide ones in the distance below.
        for (double o : {0.3, 0.6, 0.9}) {
            Pose v;
            v.smile = 0;
            v.mouthOpen = o;
            v.mouthWide = 0.62;
            mouth.variants.push_back(v);
        }
        for (double o : {0.0, 0.3}) {
            Pose v;
            v.smile = 1;
            v.mouthOpen = o;
            v.tongue = 1;
            mouth.variants.push_back(v);
        }
        // Width weighs most, then opening and tongue, and smile least, so a wrong mouth shape
        // costs more than a slightly wrong smile. For a full smile at default width, without
        // tongue and opened 0.2, the variants at 0.12 and 0.28 both cost 0.24, and VariantFor
        // takes the earlier, 0.12.
        mouth.near = [](const Pose& a, const Pose& b) {
            return std::abs(a.mouthOpen - b.mouthOpen) * 3 + std::abs(a.smile - b.smile) +
                   std::abs(a.mouthWide - b.mouthWide) * 4 + std::abs(a.tongue - b.tongue) * 3;
        };
        rig.push_back(mouth);
    }
    for (int side : {-1, 1}) {
        const double x = side < 0 ? kEyeLX : kEyeRX;
        Piece white = MakePiece(side < 0 ? "eye_l" : "eye_r", Attach::Body, x, kEyeY, -44, -48, 88, 96,
                                [](cairo_t* cr, const Pose&) { DrawEyeWhite(cr); });
        white.cut = "eye";
        rig.push_back(white);
    }
    // The pupils have a loop of their own after both whites and before the lids, so a closing lid
    // covers them.
    for (int side : {-1, 1}) {
        const double x = side < 0 ? kEyeLX : kEyeRX;
        Piece pupil = MakePiece(
            side < 0 ? "pupil_l" : "pupil_r", Attach::Body, x, kEyeY, -20, -20, 40, 40,
            [](cairo_t* cr, const Pose&) { DrawPupil(cr); },
            [](const Pose& p) {
                // The pupil travels at most 15 sideways and 17 up or down; a look value past 1
                // changes nothing. A lookX of 0.4 moves it 6.
                return Local{.dx = std::clamp(p.lookX, -1.0, 1.0) * 15, .dy = std::clamp(p.lookY, -1.0, 1.0) * 17};
            });
        pupil.cut = "pupil";
        rig.push_back(pupil);
    }
    for (int side : {-1, 1}) {
        const double x = side < 0 ? kEyeLX : kEyeRX;
        // The lid does not fade: its alpha jumps from 0 to 1 once the closure passes 0.03, just
        // above the 0.02 at which DrawLid begins to draw, and DrawPose skips it below that.
        Piece lid = MakePiece(
            side < 0 ? "lid_l" : "lid_r", Attach::Body, x, kEyeY, -46, -50, 92, 100,
            [colors, side](cairo_t* cr, const Pose& p) {
                DrawLid(cr, side < 0 ? p.lidL : p.lidR, p.lash, colors.body, 0);
            },
            [side](const Pose& p) { return Local{.alpha = (side < 0 ? p.lidL : p.lidR) > 0.03 ? 1.0 : 0.0}; });
        lid.cut = "lid";
        // Both lids take their cut from the left lid's value.
        for (double c : {0.2, 0.4, 0.6, 0.8}) {
            Pose v;
            // Both values are set because the left lid's art reads lidL and the right one's reads
            // lidR; this way either piece draws the same picture for a given variant.
            v.lidL = v.lidR = c;
            lid.variants.push_back(v);
        }
        // The lash shape matters only on a closed eye, so just the fully closed lid comes in three
        // versions: asleep, blinking and happy.
        for (double lash : {-1.0, 0.0, 1.0}) {
            Pose v;
            v.lidL = v.lidR = 1;
            v.lash = lash;
            lid.variants.push_back(v);
        }
        // Each side measures its own lid, so in a wink the two eyes can pick different variants.
        // The lash counts only above a closure of 0.9: at 0.95 with lash 0.4, the closed variant
        // with lash 0 costs 0.2 + 0.4 = 0.6 and the one with lash 1 costs 0.8.
        if (side < 0) {
            lid.near = [](const Pose& a, const Pose& b) {
                return std::abs(a.lidL - b.lidL) * 4 + (a.lidL > 0.9 ? std::abs(a.lash - b.lash) : 0);
            };
        } else {
            lid.near = [](const Pose& a, const Pose& b) {
                return std::abs(a.lidR - b.lidR) * 4 + (a.lidR > 0.9 ? std::abs(a.lash - b.lash) : 0);
            };
        }
        rig.push_back(lid);
    }
    for (int side : {-1, 1}) {
        const double x = side < 0 ? kEyeLX : kEyeRX;
        Piece brow = MakePiece(
            side < 0 ? "brow_l" : "brow_r", Attach::BodyRigid, x + side * 4, kEyeY - kEyeRadiusY - 14, -26, -12, 52, 24,
            [](cairo_t* cr, const Pose&) { DrawBrow(cr); },
            [side](const Pose& p) {
                // The side's sign mirrors the tilt: a positive browTilt turns the left brow
                // clockwise and the right one the other way, lowering both inner ends by up to 18
                // degrees at a tilt of 1.
                return Local{.dy = -p.browLift, .rot = -side * p.browTilt * 18, .alpha = Clamp01(p.brows)};
            });
        brow.cut = "brow";
        rig.push_back(brow);
    }
    for (int side : {-1, 1}) {
        Piece tear = MakePiece(
            side < 0 ? "tear_l" : "tear_r", Attach::Body, kBodyPivotX + side * 66, 270, -14, -20, 28, 34,
            [](cairo_t* cr, const Pose&) { DrawTear(cr); },
            [](const Pose& p) {
                // The tear fades over the last fifth of its fall: at 0.9 it has dropped 39.6 of
                // its 44 and is at half strength, so it is gone by the time the fall ends.
                const double fade = p.tearFall > 0.8 ? 1 - (p.tearFall - 0.8) / 0.2 : 1;
                return Local{.dy = Clamp01(p.tearFall) * 44, .alpha = Clamp01(p.tears) * Clamp01(fade)};
            });
        tear.cut = "tear";
        rig.push_back(tear);
    }
    rig.push_back(MakePiece(
        "sweat", Attach::BodyRigid, 296, 214, -14, -20, 28, 34, [](cairo_t* cr, const Pose&) { DrawTear(cr); },
        [](const Pose& p) { return Local{.dy = 10 * Clamp01(p.sweat), .alpha = Clamp01(p.sweat * 1.6)}; }));
    // The sweat drop uses the tears' art, so it shares their cut.
    rig.back().cut = "tear";
    for (const Piece& piece : costume.face) {
        rig.push_back(piece);
    }
    // The arms come after the face so that a raised arm passes in front of it, and the costume's
    // hand pieces follow so that a prop lies over the mitten.
    for (int side : {-1, 1}) {
        rig.push_back(MakePiece(
            side < 0 ? "arm_l" : "arm_r", Attach::BodyRigid, side < 0 ? kShoulderLX : kShoulderRX, kShoulderY, -28, -18,
            56, int(kHandReach) + 46, [colors](cairo_t* cr, const Pose&) { DrawArm(cr, colors); },
            [side](const Pose& p) { return Local{.rot = side < 0 ? kArmRest + p.armL : -(kArmRest + p.armR)}; }));
    }
    for (const Piece& piece : costume.hands) {
        rig.push_back(piece);
    }
    for (int k = 0; k < 3; ++k) {
        // Angles are measured from straight up, in radians: one sparkle to the upper left, one to
        // the upper right and one almost level at the right, on a circle of radius 150.
        const double angle = -kPi / 2 + (k == 0 ? -1.05 : k == 1 ? 0.8 : 1.45);
        rig.push_back(MakePiece(
            "sparkle" + std::to_string(k), Attach::BodyRigid, kBodyPivotX + 150 * std::cos(angle),
            300 + 150 * std::sin(angle), -20, -20, 40, 40, [](cairo_t* cr, const Pose&) { DrawSparkle(cr); },
            [k](const Pose& p) {
                if (p.stars <= 0) {
                    return Local{.alpha = 0};
                }
                // The sparkles run about a third of a cycle apart, and the remainder lets the
                // stars value count on past 1 for repeated cycles. With stars at 0.8, the second
                // one is at 1.13 and so at 0.13 of its cycle.
                const double t = std::fmod(p.stars + k * 0.33, 1.0);
                // Size and opacity follow half a sine wave, so a sparkle is invisible at both ends
                // of its cycle and the wrap back to 0 does not show. It peaks at 1.2 times its
                // size halfway through.
                const double s = 0.4 + 0.8 * std::sin(t * kPi);
                return Local{.rot = t * 90, .sx = s, .sy = s, .alpha = std::sin(t * kPi)};
            }));
        rig.back().cut = "sparkle";
    }
    for (const Piece& piece : costume.top) {
        rig.push_back(piece);
    }
    return rig;
}

Costume ClassicCostume() {
    Costume c;
    // The scarf grows into place from its knot, so that it appears rather than pops.
    c.overBody.push_back(MakePiece(
        "scarf", Attach::Body, kBodyPivotX, 372, -140, -24, 280, 122,
        [](cairo_t* cr, const Pose& p) { DrawScarf(cr, p.scarfFlap); },
        [](const Pose& p) {
            // Opacity runs ahead of size: at a scarf value of 0.4 the scale is 0.61 and the alpha
            // 0.6, and from two thirds on the scarf is opaque while it still grows.
            const double s = 0.35 + 0.65 * Clamp01(p.scarf);
            return Local{.sx = s, .sy = s, .alpha = Clamp01(p.scarf * 1.5)};
        }));
    // Drawn over the eyes, as the January hat overlay of the classic back-end is drawn over the
    // mascot: the greeting that puts it on must end looking exactly like that overlay.
    c.top.push_back(MakePiece(
        "winter_hat", Attach::BodyRigid, kBodyPivotX, kHatY, -110, -152, 220, 162,
        [](cairo_t* cr, const Pose&) { DrawWinterHat(cr); },
        [](const Pose& p) { return Local{.dy = -p.hatDrop, .rot = p.hatTilt, .alpha = Clamp01(p.winterHat)}; }));
    // The rest offset is measured from the hand along the arm, so the bell sits 4 beyond the
    // mitten's centre and turns with the arm before bellSwing is added.
    c.hands.push_back(MakePiece(
        "bell", Attach::HandR, 0, 4, -26, -10, 52, 62, [](cairo_t* cr, const Pose&) { DrawBell(cr); },
        [](const Pose& p) {
            const double s = 0.4 + 0.6 * Clamp01(p.bell);
            return Local{.rot = p.bellSwing, .sx = s, .sy = s, .alpha = Clamp01(p.bell * 1.5)};
        }));
    c.top.push_back(MakePiece(
        "snowflake", Attach::Cell, 0, 0, -20, -20, 40, 40, [](cairo_t* cr, const Pose&) { DrawSnowflake(cr); },
        [](const Pose& p) {
            // With a rest point of (0, 0), snowX and snowY are the flake's position in the cell.
            // Its spin is tied to its height, 0.8 degrees per unit, so 100 units of fall turn it
            // by 80 degrees.
            return Local{.dx = p.snowX, .dy = p.snowY, .rot = p.snowY * 0.8, .alpha = Clamp01(p.snowflake)};
        }));
    c.top.push_back(MakePiece(
        "breath", Attach::BodyRigid, kBodyPivotX + 10, kMouthY - 20, -34, -40, 68, 56,
        [](cairo_t* cr, const Pose&) { DrawBreath(cr); },
        [](const Pose& p) {
            // One run from 0 to 1 is a whole puff: it rises 30, grows from half to one and a half
            // times its size, and is clearest in the middle and invisible at both ends.
            const double b = Clamp01(p.breath);
            return Local{.dy = -30 * b, .sx = 0.5 + b, .sy = 0.5 + b, .alpha = std::sin(b * kPi)};
        }));
    return c;
}

} // namespace Vinesnap::ContentGen::Mascot
