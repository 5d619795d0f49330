// The level backdrops of the seventeen packs: each its own place, a sky, a far horizon, a middle
// distance and a near ground with things standing on it, faded with distance so that the middle of
// the screen, where the level plays, stays calm. Every layer repeats across the width, and every
// prop near an edge is drawn again across it, so the picture tiles left to right.
#include "pack_backdrops.hpp"
#include "common_art.hpp"
#include "declarations.hpp"

#include <cmath>
#include <functional>
#include <vector>

namespace Vinesnap::ContentGen {

namespace {

// A prop drawn standing on (x, y), s its size, c its main colour (already faded for its layer).
using PropFn = std::function<void(cairo_t*, double x, double y, double s, Color c)>;

// Gives the flat look used by most props: the outline width is set, the highlight is off, and the
// other style fields keep their defaults. Callers pass a width already multiplied by s, so
// outlines shrink along with the shape.
StickerStyle Soft(double outline) {
    return StickerStyle{.outline = outline, .highlight = false};
}

// ---- Props -----------------------------------------------------------------------------------

void Tree(cairo_t* cr, double x, double y, double s, Color c) {
    // The trunk runs from 90 units above the foot to 2 below it, so no gap shows where it meets
    // the ground. Its brown is mixed from c, so a tree faded for a far layer gets a faded trunk
    // too.
    Sticker(
        cr, [&](cairo_t* p) { RoundRectPath(p, x - 14 * s, y - 90 * s, 28 * s, 92 * s, 8 * s); },
        Mix(c, Hex(0x8a5a34), 0.6), Soft(5 * s));
    // Each entry is an offset and a radius. The top ball comes last and overlaps the two side
    // ones. The capture list names dx, dy and r again because not every compiler lets a plain [&]
    // capture structured bindings.
    for (auto [dx, dy, r] : {std::tuple{-34.0, -110.0, 52.0}, {30.0, -118.0, 48.0}, {0.0, -160.0, 60.0}}) {
        Sticker(
            cr, [&, dx = dx, dy = dy, r = r](cairo_t* p) { CirclePath(p, x + dx * s, y + dy * s, r * s); }, c,
            StickerStyle{.outline = 5 * s});
    }
}

// The extra snow parameter means Pine does not match PropFn. A default argument is lost through a
// function pointer, so scenes wrap it in a five-argument lambda.
void Pine(cairo_t* cr, double x, double y, double s, Color c, bool snow = false) {
    Sticker(
        cr, [&](cairo_t* p) { cairo_rectangle(p, x - 10 * s, y - 40 * s, 20 * s, 42 * s); }, Mix(c, Hex(0x6e4a2e), 0.6),
        Soft(4 * s));
    // Tiers go from bottom to top, each painted over the one below. Each is 80 units tall but the
    // step is only 60, so they overlap by 20: the first spans 30 to 110 above the foot, the second
    // 90 to 170, the third 150 to 230.
    for (int k = 0; k < 3; ++k) {
        const double top = y - (110 + k * 60) * s, half = (80 - k * 18) * s, base = y - (30 + k * 60) * s;
        Sticker(
            cr,
            [&](cairo_t* p) {
                PolygonPath(p, {{x, top}, {x + half, base}, {x - half, base}});
            },
            c, Soft(5 * s));
        // The cap's outer corners sit 45% of the way down the tier, where the triangle is exactly
        // 45% of its half width, so they lie on the sloping edge. The middle point stops at 35%,
        // which gives the snow a notched lower rim.
        if (snow) {
            Flat(
                cr,
                [&](cairo_t* p) {
                    PolygonPath(p, {{x, top},
                                    {x + half * 0.45, top + (base - top) * 0.45},
                                    {x, top + (base - top) * 0.35},
                                    {x - half * 0.45, top + (base - top) * 0.45}});
                },
                Hex(0xffffff, 0.9));
        }
    }
}

// One closed outline made of three arcs, so no inner lines show between the lumps. Angles grow
// clockwise on screen because y points down, so going from pi towards 2 pi passes over the top.
void Bush(cairo_t* cr, double x, double y, double s, Color c) {
    Sticker(
        cr,
        [&](cairo_t* p) {
            cairo_move_to(p, x - 80 * s, y);
            // cairo_arc first draws a straight line from the current point to the start of the
            // arc. That is what joins the foot to the first lump and each lump to the next.
            cairo_arc(p, x - 45 * s, y - 20 * s, 38 * s, kPi, 1.6 * kPi);
            cairo_arc(p, x, y - 40 * s, 45 * s, 1.1 * kPi, 1.9 * kPi);
            cairo_arc(p, x + 45 * s, y - 20 * s, 38 * s, 1.4 * kPi, 2 * kPi);
            cairo_line_to(p, x + 83 * s, y);
            cairo_close_path(p);
        },
        c, StickerStyle{.outline = 5 * s});
}

// The stem has a fixed green that does not follow c, so the flower suits the near ground, where
// nothing is faded.
void Flower(cairo_t* cr, double x, double y, double s, Color c) {
    InkedLine(
        cr,
        [&](cairo_t* p) {
            cairo_move_to(p, x, y);
            cairo_curve_to(p, x - 6 * s, y - 30 * s, x + 6 * s, y - 50 * s, x, y - 70 * s);
        },
        Hex(0x4e9a3e), 6 * s, 3 * s);
    // Five petals sit 72 degrees apart on a circle of radius 14 around the head, 70 units above
    // the foot. With a radius of 11 they overlap their neighbours.
    for (int k = 0; k < 5; ++k) {
        const double a = k * 2 * kPi / 5;
        Sticker(
            cr, [&](cairo_t* p) { CirclePath(p, x + 14 * s * std::cos(a), y - 70 * s + 14 * s * std::sin(a), 11 * s); },
            c, Soft(3 * s));
    }
    // Painted after the petals so that it covers their inner ends.
    Sticker(
        cr, [&](cairo_t* p) { CirclePath(p, x, y - 70 * s, 9 * s); }, Hex(0xffd23f), Soft(3 * s));
}

void Mushroom(cairo_t* cr, double x, double y, double s, Color c) {
    // The stem reaches 44 units up while the cap's lower edge is at 40, so its top is hidden once
    // the cap is painted over it.
    Sticker(
        cr, [&](cairo_t* p) { RoundRectPath(p, x - 12 * s, y - 44 * s, 24 * s, 46 * s, 10 * s); }, Hex(0xfff4dc),
        Soft(4 * s));
    Sticker(
        cr,
        [&](cairo_t* p) {
            cairo_move_to(p, x - 46 * s, y - 40 * s);
            cairo_curve_to(p, x - 44 * s, y - 90 * s, x + 44 * s, y - 90 * s, x + 46 * s, y - 40 * s);
            cairo_close_path(p);
        },
        c, StickerStyle{.outline = 4 * s});
    // The spots stay inside the cap, whose curve peaks at about 77.5 units: (40 + 3 * 90 + 3 * 90
    // + 40) / 8. The highest spot ends at 66 + 6 = 72.
    for (auto [dx, dy] : {std::pair{-20.0, -58.0}, {14.0, -66.0}, {28.0, -48.0}}) {
        Flat(
            cr, [&, dx = dx, dy = dy](cairo_t* p) { CirclePath(p, x + dx * s, y + dy * s, 6 * s); },
            Hex(0xffffff, 0.85));
    }
}

// The outline goes over the top from the left foot to the right foot, and closing the path draws
// the flat base along y.
void Rock(cairo_t* cr, double x, double y, double s, Color c) {
    Sticker(
        cr,
        [&](cairo_t* p) {
            cairo_move_to(p, x - 60 * s, y);
            cairo_curve_to(p, x - 60 * s, y - 40 * s, x - 20 * s, y - 58 * s, x + 10 * s, y - 54 * s);
            cairo_curve_to(p, x + 50 * s, y - 50 * s, x + 64 * s, y - 20 * s, x + 62 * s, y);
            cairo_close_path(p);
        },
        c, StickerStyle{.outline = 5 * s});
}

void Crate(cairo_t* cr, double x, double y, double s, Color c) {
    const double a = 90 * s;
    Sticker(
        cr, [&](cairo_t* p) { RoundRectPath(p, x - a / 2, y - a, a, a, 6 * s); }, c, Soft(5 * s));
    // Two diagonals, each stopped 8 units short of the corners so the strokes stay within the
    // frame. Their shade comes from c, so they fade with the crate.
    Line(
        cr,
        [&](cairo_t* p) {
            cairo_move_to(p, x - a / 2 + 8 * s, y - 8 * s);
            cairo_line_to(p, x + a / 2 - 8 * s, y - a + 8 * s);
            cairo_move_to(p, x - a / 2 + 8 * s, y - a + 8 * s);
            cairo_line_to(p, x + a / 2 - 8 * s, y - 8 * s);
        },
        Darker(c, 0.25), 5 * s);
}

void BoxStack(cairo_t* cr, double x, double y, double s, Color c) {
    // Boxes are 110, 92 and 74 units wide going up, shifted by -6, +10 and -6 so the pile looks
    // hand stacked. Each is 70 tall, so the stack stands 210 units high, and each is a little
    // paler than the one under it.
    for (int k = 0; k < 3; ++k) {
        const double bw = (110 - k * 18) * s, bh = 70 * s, by = y - k * bh, bx = x + (k % 2 ? 10 : -6) * s;
        Sticker(
            cr, [&](cairo_t* p) { cairo_rectangle(p, bx - bw / 2, by - bh, bw, bh); }, Mix(c, kWhite, k * 0.08),
            Soft(5 * s));
        // The strip of tape is a lighter, slightly see-through shade of c down the middle of this
        // box, following the box's own shift.
        Flat(
            cr, [&](cairo_t* p) { cairo_rectangle(p, bx - 8 * s, by - bh, 16 * s, bh); },
            WithAlpha(Lighter(c, 0.3), 0.8));
    }
}

void House(cairo_t* cr, double x, double y, double s, Color c) {
    const double hw = 60 * s, hh = 90 * s;
    Sticker(
        cr, [&](cairo_t* p) { cairo_rectangle(p, x - hw, y - hh, 2 * hw, hh); }, c, Soft(5 * s));
    // The roof overhangs the walls by 12 units on each side and rises 66 above them, which makes
    // the house 156 units tall.
    Sticker(
        cr,
        [&](cairo_t* p) {
            PolygonPath(p, {{x - hw - 12 * s, y - hh}, {x, y - hh - 66 * s}, {x + hw + 12 * s, y - hh}});
        },
        Mix(c, Hex(0xb5483a), 0.6), Soft(5 * s));
    // The windows cover 18 to 42 units either side of the middle. The door reaches only 13, so a
    // gap of 5 stays between them.
    for (int k : {-1, 1}) {
        Sticker(
            cr, [&](cairo_t* p) { RoundRectPath(p, x + k * 30 * s - 12 * s, y - hh + 22 * s, 24 * s, 26 * s, 4 * s); },
            Hex(0xffe9a0), Soft(3 * s));
    }
    Sticker(
        cr, [&](cairo_t* p) { RoundRectPath(p, x - 13 * s, y - 44 * s, 26 * s, 44 * s, 10 * s); }, Darker(c, 0.35),
        Soft(3 * s));
}

void Tower(cairo_t* cr, double x, double y, double s, Color c) {
    Sticker(
        cr, [&](cairo_t* p) { cairo_rectangle(p, x - 36 * s, y - 230 * s, 72 * s, 230 * s); }, c, Soft(5 * s));
    // The roof starts exactly at the wall top, 230 units up, and is 10 units wider on each side.
    // Its blue is mixed from c, so it fades along with the wall.
    Sticker(
        cr,
        [&](cairo_t* p) {
            PolygonPath(p, {{x - 46 * s, y - 230 * s}, {x, y - 320 * s}, {x + 46 * s, y - 230 * s}});
        },
        Mix(c, Hex(0x3f7fd9), 0.5), Soft(5 * s));
    Sticker(
        cr, [&](cairo_t* p) { CirclePath(p, x, y - 180 * s, 20 * s); }, Hex(0xfff4dc), Soft(3 * s));
}

void Gear(cairo_t* cr, double x, double y, double s, Color c) {
    // Half sunk in the ground.
    cairo_save(cr);
    // The clip ends at y, so whatever part of the icon falls below the ground line is cut away. It
    // is wide and tall enough to leave the upper part whole.
    cairo_rectangle(cr, x - 200 * s, y - 200 * s, 400 * s, 200 * s);
    cairo_clip(cr);
    DrawMotifIcon(cr, x, y - 10 * s, 110 * s, Motif::Gears, c);
    // Drops the clip again. Without this, everything drawn afterwards in the scene would be
    // limited to the gear's rectangle.
    cairo_restore(cr);
}

void Chimney(cairo_t* cr, double x, double y, double s, Color c) {
    Sticker(
        cr, [&](cairo_t* p) { cairo_rectangle(p, x - 80 * s, y - 120 * s, 160 * s, 120 * s); }, c, Soft(5 * s));
    // The stack begins 110 units up, 10 below the roof of the building, and is painted after it,
    // so the two join without a gap.
    Sticker(
        cr, [&](cairo_t* p) { cairo_rectangle(p, x + 20 * s, y - 280 * s, 40 * s, 170 * s); }, Darker(c, 0.1),
        Soft(5 * s));
    // The puffs drift right by 22 and up by 30 units each time while their radius grows through
    // 18, 26 and 34.
    for (int k = 0; k < 3; ++k) {
        Flat(
            cr, [&](cairo_t* p) { CirclePath(p, x + 44 * s + k * 22 * s, y - 310 * s - k * 30 * s, (18 + k * 8) * s); },
            Hex(0xffffff, 0.35));
    }
}

void Lighthouse(cairo_t* cr, double x, double y, double s, Color c) {
    Sticker(
        cr,
        [&](cairo_t* p) {
            PolygonPath(p, {{x - 34 * s, y}, {x - 22 * s, y - 220 * s}, {x + 22 * s, y - 220 * s}, {x + 34 * s, y}});
        },
        Hex(0xfff4f4), Soft(4 * s));
    // The bands have their top edges 40, 110 and 180 units above the foot and are 26 tall. Their
    // red is mixed with some of c, so the prop's colour still tints them.
    for (int k = 0; k < 3; ++k) {
        Flat(
            cr, [&](cairo_t* p) { cairo_rectangle(p, x - 34 * s, y - (40 + k * 70) * s, 68 * s, 26 * s); },
            WithAlpha(Mix(c, Hex(0xe2404f), 0.7), 0.9));
    }
    // The lantern room spans 220 to 262 units, resting exactly on the tapered body, which ends at
    // 220.
    Sticker(
        cr, [&](cairo_t* p) { RoundRectPath(p, x - 26 * s, y - 262 * s, 52 * s, 42 * s, 8 * s); }, Hex(0xffe27a),
        Soft(4 * s));
}

// The hull is 140 units wide at the rim and 100 at the keel, with the keel on y. A caller sets how
// deep the boat sits by passing a y below the water line.
void Boat(cairo_t* cr, double x, double y, double s, Color c) {
    Sticker(
        cr,
        [&](cairo_t* p) {
            cairo_move_to(p, x - 70 * s, y - 20 * s);
            cairo_line_to(p, x + 70 * s, y - 20 * s);
            cairo_line_to(p, x + 50 * s, y);
            cairo_line_to(p, x - 50 * s, y);
            cairo_close_path(p);
        },
        c, Soft(4 * s));
    Sticker(
        cr,
        [&](cairo_t* p) {
            PolygonPath(p, {{x, y - 24 * s}, {x, y - 120 * s}, {x + 56 * s, y - 30 * s}});
        },
        Hex(0xfff4f4), Soft(4 * s));
}

void Post(cairo_t* cr, double x, double y, double s, Color c) {
    // The post goes 20 units below y, deeper than other props, so its lower end sits well into the
    // ground.
    Sticker(
        cr, [&](cairo_t* p) { RoundRectPath(p, x - 18 * s, y - 130 * s, 36 * s, 150 * s, 10 * s); }, c, Soft(5 * s));
    // The rope starts and ends 2 units outside the post, whose half width is 18, so it seems to
    // wrap around. It sags by 10.5 units in the middle.
    InkedLine(
        cr,
        [&](cairo_t* p) {
            cairo_move_to(p, x - 20 * s, y - 100 * s);
            cairo_curve_to(p, x - 6 * s, y - 86 * s, x + 6 * s, y - 86 * s, x + 20 * s, y - 100 * s);
        },
        Hex(0xe8d29c), 7 * s, 3 * s);
}

void Cactus(cairo_t* cr, double x, double y, double s, Color c) {
    Sticker(
        cr, [&](cairo_t* p) { RoundRectPath(p, x - 20 * s, y - 170 * s, 40 * s, 172 * s, 20 * s); }, c,
        StickerStyle{.outline = 5 * s});
    // The left arm leaves the trunk at 100 units and the right one at 80. Each starts 14 units
    // from the middle, inside the trunk's half width of 20, so no gap opens at the joint.
    for (int side : {-1, 1}) {
        const double ay = y - (side < 0 ? 100 : 80) * s;
        InkedLine(
            cr,
            [&](cairo_t* p) {
                cairo_move_to(p, x + side * 14 * s, ay);
                cairo_line_to(p, x + side * 46 * s, ay);
                cairo_line_to(p, x + side * 46 * s, ay - 46 * s);
            },
            c, 24 * s, 5 * s);
    }
}

void Mesa(cairo_t* cr, double x, double y, double s, Color c) {
    Sticker(
        cr,
        [&](cairo_t* p) {
            PolygonPath(p,
                        {{x - 190 * s, y}, {x - 120 * s, y - 150 * s}, {x + 110 * s, y - 150 * s}, {x + 180 * s, y}});
        },
        c, Soft(5 * s));
    // At 80 units up the sloping sides are about 153 left and 143 right of the middle, so the
    // layer line from -150 to 140 ends just inside them.
    Line(
        cr,
        [&](cairo_t* p) {
            cairo_move_to(p, x - 150 * s, y - 80 * s);
            cairo_line_to(p, x + 140 * s, y - 80 * s);
        },
        Darker(c, 0.15), 6 * s);
}

void Crystals(cairo_t* cr, double x, double y, double s, Color c) {
    // Each entry is a foot offset, a height and a lean in radians. A positive angle turns
    // clockwise on screen, so the left shard leans left and the right one leans right.
    for (auto [dx, h, a] : {std::tuple{-30.0, 110.0, -0.35}, {0.0, 160.0, 0.0}, {34.0, 90.0, 0.4}}) {
        cairo_save(cr);
        // The origin is moved to the shard's foot before rotating, so it turns about the point
        // where it stands. The shapes below are therefore in local coordinates, with negative y
        // going up.
        cairo_translate(cr, x + dx * s, y);
        cairo_rotate(cr, a);
        Sticker(
            cr,
            [&, h = h](cairo_t* p) {
                PolygonPath(
                    p, {{-20 * s, 0}, {-20 * s, -(h - 30) * s}, {0, -h * s}, {20 * s, -(h - 30) * s}, {20 * s, 0}});
            },
            c, StickerStyle{.outline = 4 * s});
        // The pale facet takes its height from the same h. At its left side it ends at h - 34
        // where the shard's edge is at h - 18, so it stays inside for all three heights.
        Flat(
            cr,
            [&, h = h](cairo_t* p) {
                PolygonPath(p,
                            {{-12 * s, -10 * s}, {-12 * s, -(h - 34) * s}, {-2 * s, -(h - 14) * s}, {-2 * s, -10 * s}});
            },
            Hex(0xffffff, 0.45));
        // Undoes the move and the turn. Otherwise the next shard would be placed relative to this
        // one.
        cairo_restore(cr);
    }
}

void Coral(cairo_t* cr, double x, double y, double s, Color c) {
    // Five branches share one foot and spread to tips 40 units apart. The middle one is 130 tall,
    // the next pair 112 and the outer pair 94, which gives a rounded fan.
    for (int k = -2; k <= 2; ++k) {
        InkedLine(
            cr,
            [&](cairo_t* p) {
                cairo_move_to(p, x, y);
                cairo_curve_to(p, x + k * 10 * s, y - 60 * s, x + k * 34 * s, y - 80 * s, x + k * 40 * s,
                               y - (130 - std::abs(k) * 18) * s);
            },
            c, 16 * s, 4 * s);
    }
}

void Kelp(cairo_t* cr, double x, double y, double s, Color c) {
    InkedLine(
        cr,
        [&](cairo_t* p) {
            cairo_move_to(p, x, y);
            cairo_curve_to(p, x + 40 * s, y - 120 * s, x - 40 * s, y - 220 * s, x + 10 * s, y - 340 * s);
        },
        c, 22 * s, 4 * s);
    // Leaves sit at 70, 140, 210 and 280 units up the 340-unit stalk, right for odd k and left for
    // even k. The angle -2.6 is nearly the mirror image of -0.5 about the vertical.
    for (int k = 1; k <= 4; ++k) {
        DrawLeaf(cr, x + ((k % 2) ? 22 : -22) * s, y - k * 70 * s, 50 * s, (k % 2) ? -0.5 : -2.6, c);
    }
}

void Shell(cairo_t* cr, double x, double y, double s, Color c) {
    Sticker(
        cr,
        [&](cairo_t* p) {
            cairo_move_to(p, x - 30 * s, y);
            cairo_curve_to(p, x - 36 * s, y - 40 * s, x + 36 * s, y - 40 * s, x + 30 * s, y);
            cairo_close_path(p);
        },
        c, Soft(4 * s));
    // The ribs fan out from one point just above the base, in a darker shade of c so they stay
    // visible at each fade.
    for (int k = -2; k <= 2; ++k) {
        Line(
            cr,
            [&](cairo_t* p) {
                cairo_move_to(p, x, y - 2 * s);
                cairo_line_to(p, x + k * 12 * s, y - 28 * s);
            },
            Darker(c, 0.25), 3 * s);
    }
}

void Lollipop(cairo_t* cr, double x, double y, double s, Color c) {
    InkedLine(
        cr,
        [&](cairo_t* p) {
            cairo_move_to(p, x, y);
            cairo_line_to(p, x, y - 170 * s);
        },
        Hex(0xfff4f4), 12 * s, 4 * s);
    // The disc is centred at 210 with radius 62, so it reaches down to 148 and hides the end of
    // the stick at 170.
    Sticker(
        cr, [&](cairo_t* p) { CirclePath(p, x, y - 210 * s, 62 * s); }, c, StickerStyle{.outline = 5 * s});
    Line(
        cr,
        [&](cairo_t* p) {
            // The radius grows evenly with the angle, giving a spiral of two and a half turns. At
            // t = 1 it is 52 units out, and half the 9-unit stroke still leaves it inside the
            // disc.
            CurvePath(p, 40, [&](double t) {
                const double a = t * 5 * kPi, r = 52 * s * t;
                return std::pair{x + r * std::cos(a), y - 210 * s + r * std::sin(a)};
            });
        },
        Hex(0xffffff, 0.85), 9 * s);
}

void CandyCane(cairo_t* cr, double x, double y, double s, Color c) {
    // The shape is kept in one lambda because it is stroked twice, and the stripes must follow
    // exactly the same line as the white cane. The half circle starts at the top of the stick and
    // bends to the right.
    auto cane = [&](cairo_t* p) {
        cairo_move_to(p, x, y);
        cairo_line_to(p, x, y - 150 * s);
        cairo_arc(p, x + 30 * s, y - 150 * s, 30 * s, kPi, 2 * kPi);
    };
    InkedLine(cr, cane, kWhite, 22 * s, 4 * s);
    cairo_save(cr);
    double dash[] = {16 * s, 16 * s};
    // Dashes of 16 units on and 16 off turn the second stroke into stripes. This relies on Line
    // stroking with the context's current dash setting.
    cairo_set_dash(cr, dash, 2, 0);
    Line(cr, cane, c, 22 * s);
    // Removes the dash pattern, which would otherwise carry over to later strokes on this context.
    cairo_restore(cr);
}

void Cupcake(cairo_t* cr, double x, double y, double s, Color c) {
    Sticker(
        cr,
        [&](cairo_t* p) {
            PolygonPath(p, {{x - 50 * s, y - 60 * s}, {x + 50 * s, y - 60 * s}, {x + 38 * s, y}, {x - 38 * s, y}});
        },
        Hex(0xf3c07a), Soft(5 * s));
    // The icing starts 2 units below the rim of the cup and is 6 wider on each side, so it hides
    // the seam. It must come after the cup.
    Sticker(
        cr,
        [&](cairo_t* p) {
            cairo_move_to(p, x - 56 * s, y - 58 * s);
            cairo_curve_to(p, x - 60 * s, y - 100 * s, x - 20 * s, y - 110 * s, x, y - 130 * s);
            cairo_curve_to(p, x + 20 * s, y - 110 * s, x + 60 * s, y - 100 * s, x + 56 * s, y - 58 * s);
            cairo_close_path(p);
        },
        c, StickerStyle{.outline = 5 * s});
    Sticker(
        cr, [&](cairo_t* p) { CirclePath(p, x, y - 134 * s, 12 * s); }, Hex(0xe2404f), Soft(3 * s));
}

void HeartTree(cairo_t* cr, double x, double y, double s, Color c) {
    Sticker(
        cr, [&](cairo_t* p) { RoundRectPath(p, x - 12 * s, y - 100 * s, 24 * s, 102 * s, 8 * s); }, Hex(0x9a5a44),
        Soft(4 * s));
    // The heart is painted after the trunk so that it covers the trunk's upper end.
    Sticker(
        cr, [&](cairo_t* p) { HeartPath(p, x, y - 150 * s, 78 * s); }, c, StickerStyle{.outline = 5 * s});
}

void Snowman(cairo_t* cr, double x, double y, double s, Color c) {
    (void)c;
    // The parameter c is unused but needed to match PropFn. The body reaches from 2 units below y
    // up to 102, and the head starts at 94, so the balls overlap by 8.
    Sticker(
        cr, [&](cairo_t* p) { CirclePath(p, x, y - 50 * s, 52 * s); }, kWhite, StickerStyle{.outline = 5 * s});
    Sticker(
        cr, [&](cairo_t* p) { CirclePath(p, x, y - 132 * s, 38 * s); }, kWhite, StickerStyle{.outline = 5 * s});
    Flat(
        cr, [&](cairo_t* p) { CirclePath(p, x - 12 * s, y - 140 * s, 5 * s); }, kInk);
    Flat(
        cr, [&](cairo_t* p) { CirclePath(p, x + 12 * s, y - 140 * s, 5 * s); }, kInk);
    Sticker(
        cr,
        [&](cairo_t* p) {
            PolygonPath(p, {{x, y - 130 * s}, {x + 30 * s, y - 124 * s}, {x, y - 120 * s}});
        },
        Hex(0xff8a3d), Soft(2 * s));
    // The scarf covers 90 to 104 units, right across the joint of body and head, so it has to be
    // painted after both.
    Sticker(
        cr, [&](cairo_t* p) { RoundRectPath(p, x - 40 * s, y - 104 * s, 80 * s, 14 * s, 7 * s); }, Hex(0xe2404f),
        Soft(3 * s));
}

void LampPost(cairo_t* cr, double x, double y, double s, Color c) {
    InkedLine(
        cr,
        [&](cairo_t* p) {
            cairo_move_to(p, x, y);
            cairo_line_to(p, x, y - 250 * s);
        },
        c, 12 * s, 4 * s);
    // The glow goes down before the lantern, so the lantern stays crisp on top of it.
    Glow(cr, x, y - 270 * s, 60 * s, Hex(0xffe27a, 0.5));
    Sticker(
        cr, [&](cairo_t* p) { RoundRectPath(p, x - 20 * s, y - 296 * s, 40 * s, 48 * s, 10 * s); }, Hex(0xffe9a0),
        Soft(4 * s));
}

void ToyBlock(cairo_t* cr, double x, double y, double s, Color c) {
    const double a = 84 * s;
    Sticker(
        cr, [&](cairo_t* p) { RoundRectPath(p, x - a / 2, y - a, a, a, 10 * s); }, c, StickerStyle{.outline = 5 * s});
    // The inner face is inset by 12 units on each side, leaving a 60-unit square on the 84-unit
    // block.
    Sticker(
        cr, [&](cairo_t* p) { RoundRectPath(p, x - a / 2 + 12 * s, y - a + 12 * s, a - 24 * s, a - 24 * s, 8 * s); },
        Lighter(c, 0.45), Soft(3 * s));
}

void Ball(cairo_t* cr, double x, double y, double s, Color c) {
    Sticker(
        cr, [&](cairo_t* p) { CirclePath(p, x, y - 56 * s, 56 * s); }, c, StickerStyle{.outline = 5 * s});
    Line(
        cr, [&](cairo_t* p) { cairo_arc(p, x, y - 56 * s, 56 * s, kPi * 1.1, kPi * 1.9); }, Hex(0xffffff, 0.6), 14 * s);
}

void Jar(cairo_t* cr, double x, double y, double s, Color c) {
    Sticker(
        cr, [&](cairo_t* p) { RoundRectPath(p, x - 40 * s, y - 110 * s, 80 * s, 110 * s, 18 * s); },
        WithAlpha(Hex(0xdff4ff), 0.9), Soft(5 * s));
    // The contents go over the glass, 8 units in from its sides and bottom, and only reach 70 of
    // the 110 units so the jar is not full. c colours the contents and tints the lid.
    Flat(
        cr, [&](cairo_t* p) { RoundRectPath(p, x - 32 * s, y - 70 * s, 64 * s, 62 * s, 12 * s); }, c);
    Sticker(
        cr, [&](cairo_t* p) { RoundRectPath(p, x - 44 * s, y - 128 * s, 88 * s, 22 * s, 8 * s); }, Mix(c, kInk, 0.3),
        Soft(4 * s));
}

void Monitor(cairo_t* cr, double x, double y, double s, Color c) {
    Sticker(
        cr, [&](cairo_t* p) { cairo_rectangle(p, x - 12 * s, y - 60 * s, 24 * s, 60 * s); }, Hex(0x5f6b7a),
        Soft(4 * s));
    Sticker(
        cr, [&](cairo_t* p) { RoundRectPath(p, x - 90 * s, y - 190 * s, 180 * s, 130 * s, 14 * s); }, Hex(0x4a5d6e),
        Soft(5 * s));
    // Only the lit screen takes c. The stand and the case have fixed colours, so those two parts
    // look the same in a far layer as in a near one.
    Flat(
        cr, [&](cairo_t* p) { RoundRectPath(p, x - 74 * s, y - 176 * s, 148 * s, 102 * s, 8 * s); }, c);
    Line(
        cr,
        [&](cairo_t* p) {
            cairo_move_to(p, x - 60 * s, y - 120 * s);
            // The trace moves 20 units right per step, from -60 to 60, swinging between 144 and
            // 104 units up. That stays within the screen, which spans 74 to 176.
            for (int k = 1; k <= 6; ++k) {
                cairo_line_to(p, x - 60 * s + k * 20 * s, y - 120 * s + ((k % 2) ? -24 : 16) * s);
            }
        },
        Hex(0xffffff, 0.85), 5 * s);
}

void Gift(cairo_t* cr, double x, double y, double s, Color c) {
    Sticker(
        cr, [&](cairo_t* p) { cairo_rectangle(p, x - 54 * s, y - 90 * s, 108 * s, 90 * s); }, c, Soft(5 * s));
    Flat(
        cr, [&](cairo_t* p) { cairo_rectangle(p, x - 10 * s, y - 90 * s, 20 * s, 90 * s); }, Hex(0xffd84a));
    // One loop is mirrored by side, and both start and end at the same knot just above the lid.
    for (int side : {-1, 1}) {
        Sticker(
            cr,
            [&](cairo_t* p) {
                cairo_move_to(p, x, y - 92 * s);
                cairo_curve_to(p, x + side * 40 * s, y - 130 * s, x + side * 50 * s, y - 90 * s, x, y - 92 * s);
                cairo_close_path(p);
            },
            Hex(0xffd84a), Soft(4 * s));
    }
}

void Balloon(cairo_t* cr, double x, double y, double s, Color c) {
    Line(
        cr,
        [&](cairo_t* p) {
            cairo_move_to(p, x, y);
            cairo_curve_to(p, x - 20 * s, y - 60 * s, x + 20 * s, y - 120 * s, x, y - 170 * s);
        },
        kInk, 3 * s);
    // The balloon's lowest point is at 230 - 64 = 166 units, so it covers the end of the string at
    // 170. This is why the string is drawn first.
    Sticker(
        cr, [&](cairo_t* p) { EllipsePath(p, x, y - 230 * s, 52 * s, 64 * s); }, c, StickerStyle{.outline = 5 * s});
}

void Island(cairo_t* cr, double x, double y, double s, Color c) {
    // A floating island: a grassy top over a rocky cone, a tree on it.
    Sticker(
        cr,
        [&](cairo_t* p) {
            cairo_move_to(p, x - 120 * s, y - 10 * s);
            cairo_line_to(p, x + 120 * s, y - 10 * s);
            cairo_curve_to(p, x + 80 * s, y + 60 * s, x + 20 * s, y + 110 * s, x, y + 130 * s);
            cairo_curve_to(p, x - 20 * s, y + 110 * s, x - 80 * s, y + 60 * s, x - 120 * s, y - 10 * s);
            cairo_close_path(p);
        },
        Hex(0xb7a48a), Soft(5 * s));
    Sticker(
        cr, [&](cairo_t* p) { RoundRectPath(p, x - 128 * s, y - 26 * s, 256 * s, 30 * s, 15 * s); }, c, Soft(5 * s));
    // The tree is given half the scale, and its outlines shrink with it because they are
    // multiplied by s as well. Its foot lies inside the grass slab, which spans y - 26 to y + 4.
    Tree(cr, x + 30 * s, y - 14 * s, 0.5 * s, c);
}

void Stalagmite(cairo_t* cr, double x, double y, double s, Color c) {
    Sticker(
        cr,
        [&](cairo_t* p) {
            PolygonPath(p, {{x - 40 * s, y}, {x - 6 * s, y - 180 * s}, {x + 6 * s, y - 180 * s}, {x + 40 * s, y}});
        },
        c, Soft(5 * s));
}

// ---- Layers ------------------------------------------------------------------------------------

// A band of ground whose top edge follows `top` across the width (a function with whole periods).
void Band(cairo_t* cr, double w, double h, const std::function<double(double)>& top, Color c, double outline = 0) {
    // Clears any path left on the context, which would otherwise become part of the band.
    cairo_new_path(cr);
    cairo_move_to(cr, 0, h);
    // 401 points from x = 0 to x = w inclusive, so both edges are sampled exactly. The two ends
    // have the same height when top has whole periods.
    for (int i = 0; i <= 400; ++i) {
        const double x = w * i / 400.0;
        cairo_line_to(cr, x, top(x));
    }
    cairo_line_to(cr, w, h);
    cairo_close_path(cr);
    if (outline > 0) {
        // The width is doubled because the fill that follows covers the inner half of the stroke.
        // With an opaque colour only the outer half remains, so no line shows down the sides of
        // the picture.
        cairo_set_line_width(cr, outline * 2);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        SetColor(cr, WithAlpha(kInk, c.a * 0.8));
        // Keeps the path for the fill below; a plain stroke would consume it.
        cairo_stroke_preserve(cr);
    }
    SetColor(cr, c);
    cairo_fill(cr);
}

// A prop at x, drawn again one width to the left or right when it reaches over an edge.
void Put(cairo_t* cr, double w, double x, double y, double s, Color c, const PropFn& prop) {
    // With w = 1000, s = 1 and x = 100 the candidates are -900, 100 and 1100. The first is dropped
    // and the other two drawn. Copies share y, s and c, so random values must be picked before
    // calling Put, never inside a prop.
    for (double dx : {-w, 0.0, w}) {
        const double px = x + dx;
        // The margin takes for granted that no prop reaches more than 400 units sideways from its
        // foot. A wider one would be cut off at the seam.
        if (px > -400 * s && px < w + 400 * s) {
            prop(cr, px, y, s, c);
        }
    }
}

// Faded towards the sky: how a colour looks far away.
Color Far(const PackTheme& t, Color c, double distance) {
    // A distance of 0 keeps the colour and 1 gives skyBottom, the same colour the lower sky has,
    // so far things melt into it.
    return Mix(c, t.skyBottom, distance);
}

// n is an integer so that x = 0 and x = w give the same value, which every tiling edge in the
// scenes depends on.
double Waves(double x, double w, int n, double phase) {
    return std::sin(x / w * n * 2 * kPi + phase);
}

// Each function takes x and returns a y in picture coordinates, where a smaller value is higher
// up. The far line is meant to be above the middle and the middle above the near one, since bands
// are painted in that order.
struct Layout {
    // The horizon's shape and height, the middle band's, the near ground's.
    std::function<double(double)> far, mid, near;
};

// The functions capture by value because they outlive this call. The seed only shifts phases. With
// the 0.70, 0.80 and 0.895 used by Place and h = 1000, the lines stay within 653 to 747, 765 to
// 835 and 883 to 907, so they cannot cross.
Layout HillsLayout(double w, double h, double farY, double midY, double nearY, int seed) {
    return Layout{
        [=](double x) { return h * farY + h * 0.035 * Waves(x, w, 2, seed) + h * 0.012 * Waves(x, w, 5, seed * 2); },
        [=](double x) { return h * midY + h * 0.025 * Waves(x, w, 3, seed + 1) + h * 0.01 * Waves(x, w, 7, seed); },
        [=](double x) { return h * nearY + h * 0.012 * Waves(x, w, 4, seed + 2); },
    };
}

double Mountains(double x, double w, double h, double base, double height, int n, double phase) {
    // Sharp peaks from a triangle wave with a little roughness, whole periods across the width.
    const double u = std::fmod(x / w * n + phase + 10, 1.0);
    // Rises from 0 to 1 and falls back within each period. Squaring it below flattens the valleys
    // and leaves the peaks pointed.
    const double tri = 1 - std::abs(2 * u - 1);
    // With base 0.74 and height 0.2 a valley lies near 0.72 h and a peak near 0.54 h. The
    // roughness uses n * 4 waves, still a whole number, so the ridge tiles.
    return h * base - h * height * (tri * tri * 0.9 + 0.1) - h * 0.01 * Waves(x, w, n * 4, phase);
}

void Sky(cairo_t* cr, double h, const PackTheme& t) {
    cairo_pattern_t* sky = cairo_pattern_create_linear(0, 0, 0, h);
    cairo_pattern_add_color_stop_rgb(sky, 0, t.skyTop.r, t.skyTop.g, t.skyTop.b);
    // The last quarter is plain skyBottom, the colour Far fades towards, so the sky behind the
    // horizon matches the haze on the distant layers.
    cairo_pattern_add_color_stop_rgb(sky, 0.75, t.skyBottom.r, t.skyBottom.g, t.skyBottom.b);
    cairo_pattern_add_color_stop_rgb(sky, 1, t.skyBottom.r, t.skyBottom.g, t.skyBottom.b);
    cairo_set_source(cr, sky);
    cairo_paint(cr);
    // The context holds its own reference to the source pattern, so this only gives up ours.
    cairo_pattern_destroy(sky);
}

void Sun(cairo_t* cr, double x, double y, double r, Color c) {
    // The glow reaches 2.4 r from the centre. The sun is drawn once with no copy across the edge,
    // so x has to stay at least that far from both sides for the picture to tile.
    Glow(cr, x, y, r * 2.4, WithAlpha(c, 0.45));
    Flat(
        cr, [&](cairo_t* p) { CirclePath(p, x, y, r); }, WithAlpha(c, 0.85));
}

void Cloud(cairo_t* cr, double x, double y, double s, Color c) {
    // All the lumps go into a single path and are filled together, so a see-through colour does
    // not darken where they overlap. The cloud reaches 106 * s to each side and is only repeated
    // over an edge when drawn through Put.
    Flat(
        cr,
        [&](cairo_t* p) {
            CirclePath(p, x - 60 * s, y, 46 * s);
            CirclePath(p, x, y - 24 * s, 60 * s);
            CirclePath(p, x + 62 * s, y, 44 * s);
            RoundRectPath(p, x - 100 * s, y - 10 * s, 200 * s, 50 * s, 25 * s);
        },
        c);
}

// ---- The places --------------------------------------------------------------------------------

void Place(cairo_t* cr, double w, double h, int pack) {
    const PackTheme& t = ThemeFor(pack);
    // The seed depends only on the pack, so a pack gets the same picture on every run. Each draw
    // advances the sequence, so adding or moving one shifts everything random that comes after it
    // in that scene.
    Rng rng(unsigned(pack) * 31 + 7);
    Sky(cr, h, t);
    Layout L = HillsLayout(w, h, 0.70, 0.80, 0.895, pack);
    const Color ground = t.ground;
    // Distant ground is 62% sky and the middle ground 35%. Rows use similar steps, and near props
    // keep their full colour.
    const Color farC = Far(t, ground, 0.62), midC = Far(t, ground, 0.35);
    // Near props stand at the sides, leaving the middle of the ground for the mascot.
    const double sides[4] = {0.06, 0.2, 0.8, 0.94};
    // Prop a takes positions 0.06 and 0.8, and b takes 0.2 and 0.94. At s = 1 the scale is between
    // 1.36 and 1.76, larger than in the rows. The foot is put 14 pixels below the ground's edge so
    // it does not hover on a slope.
    auto nearProps = [&](const PropFn& a, const PropFn& b, Color ca, Color cb, double s = 1) {
        for (int k = 0; k < 4; ++k) {
            const double x = w * sides[k] + rng.Uniform(-40, 40);
            Put(cr, w, x, L.near(x) + 14, 1.6 * s * rng.Uniform(0.85, 1.1), k % 2 ? cb : ca, k % 2 ? b : a);
        }
    };
    // Splits the width into n slots with one prop in each. With w = 1000, n = 5 and the default
    // jitter, the first prop lands between 40 and 160. Neighbours stay at least 0.4 of a slot
    // apart. Larger s also sinks the foot deeper.
    auto row = [&](const std::function<double(double)>& line, int n, double s, Color c, const PropFn& prop,
                   double jitter = 0.3) {
        for (int k = 0; k < n; ++k) {
            const double x = w * (k + 0.5 + rng.Uniform(-jitter, jitter)) / n;
            Put(cr, w, x, line(x) + 10 * s, 1.25 * s * rng.Uniform(0.8, 1.15), c, prop);
        }
    };
    // Each scene paints from back to front: a band, then the props standing on it, then the next
    // band, which covers whatever hangs below its edge. There is no default, so a motif with no
    // case gets just sky and vignette.
    switch (t.motif) {
    case Motif::Cardboard: { // a stock room of boxes
        for (int k = 0; k < 14; ++k) {
            Flat(
                cr, [&](cairo_t* p) { cairo_rectangle(p, w * (k + 0.5) / 14.0, h * 0.18, 6, h * 0.5); },
                Far(t, t.pattern, 0.3));
        }
        Band(cr, w, h, L.far, farC);
        row(L.far, 7, 1.5, Far(t, Hex(0xd9a060), 0.55), BoxStack);
        Band(cr, w, h, L.mid, midC);
        row(L.mid, 5, 1.0, Far(t, Hex(0xd9a060), 0.3), Crate);
        Band(cr, w, h, L.near, ground, 5);
        nearProps(BoxStack, Crate, Hex(0xd9a060), Hex(0xc98a4b), 0.8);
        break;
    }
    case Motif::Leaves: { // a garden in the sun
        Sun(cr, w * 0.78, h * 0.2, 80, Hex(0xfff2a0));
        for (int k = 0; k < 4; ++k) {
            Cloud(cr, w * (0.12 + k * 0.25), h * (0.14 + 0.05 * (k % 2)), 1.0, WithAlpha(kWhite, 0.5));
        }
        Band(cr, w, h, L.far, farC);
        row(L.far, 9, 0.9, Far(t, Hex(0x5aa84a), 0.55), Tree);
        Band(cr, w, h, L.mid, midC);
        row(L.mid, 6, 0.8, Far(t, Hex(0x4e9a3e), 0.3), Bush);
        Band(cr, w, h, L.near, ground, 5);
        nearProps(Flower, Mushroom, t.accent, Hex(0xe2404f), 1.1);
        break;
    }
    case Motif::Waves: { // a harbour: the sea, a lighthouse, a dock
        Sun(cr, w * 0.2, h * 0.18, 70, Hex(0xfff2a0));
        Cloud(cr, w * 0.55, h * 0.15, 1.2, WithAlpha(kWhite, 0.6));
        // Kept as a named function because the band, the lighthouse and the boat all need the same
        // water height.
        auto sea = [=](double x) { return h * 0.66 + 4 * Waves(x, w, 12, 0); };
        Band(cr, w, h, sea, Far(t, Hex(0x2f7fb8), 0.4));
        Put(cr, w, w * 0.86, sea(w * 0.86) + 4, 0.9, Hex(0xe2404f), Lighthouse);
        Put(cr, w, w * 0.32, sea(w * 0.32) + 6, 0.7, Far(t, Hex(0x8a5a34), 0.4), Boat);
        // The swells start at 0.72, 0.78 and 0.84 of the height, with 6, 8 and 10 waves. Their
        // fade drops from 0.3 to 0.1, so the water grows stronger in colour as it comes nearer.
        for (int k = 0; k < 3; ++k) {
            Band(
                cr, w, h, [=](double x) { return h * (0.72 + k * 0.06) + 10 * Waves(x, w, 6 + k * 2, k); },
                Far(t, Hex(0x2f7fb8), 0.3 - k * 0.1));
        }
        Band(cr, w, h, L.near, Hex(0xc8925a), 5);
        for (int k = 0; k < 16; ++k) {
            Line(
                cr,
                [&](cairo_t* p) {
                    const double x = w * k / 16.0;
                    cairo_move_to(p, x, L.near(x) + 6);
                    cairo_line_to(p, x, h);
                },
                Darker(Hex(0xc8925a), 0.25), 4);
        }
        nearProps(Post, Crate, Hex(0x8a5a34), Hex(0xb98a5a), 0.9);
        break;
    }
    case Motif::Dots: { // a playroom
        // The x term adds nothing, so this edge is a straight line.
        Band(
            cr, w, h, [=](double x) { return h * 0.7 + 0 * x; }, Far(t, t.pattern, 0.2));
        for (int k = 0; k < 9; ++k) {
            const double x = w * (k + 0.5) / 9;
            // The props are plain functions with the same signature, so the choice yields a
            // function pointer that converts to PropFn. Blocks come at even k, balls at odd k.
            Put(cr, w, x, h * 0.7, 0.8, Far(t, Hsv(0.1 * k, 0.5, 0.95), 0.5), k % 2 ? Ball : ToyBlock);
        }
        Band(
            cr, w, h, [=](double x) { return h * 0.8 + 0 * x; }, midC);
        Band(cr, w, h, L.near, ground, 5);
        // Each dash is as wide as the gap after it, w / 20. The last one ends at 0.95 w, and its
        // gap closes against the dash at 0 in the next tile.
        for (int k = 0; k < 10; ++k) {
            Flat(
                cr, [&](cairo_t* p) { cairo_rectangle(p, w * k / 10.0, L.near(w * k / 10.0) + 40, w / 20.0, 26); },
                Lighter(ground, 0.2));
        }
        nearProps(ToyBlock, Ball, t.accent, Hex(0xffd166), 1.0);
        break;
    }
    case Motif::Gears: { // a workshop
        Band(cr, w, h, L.far, farC);
        row(L.far, 4, 1.0, Far(t, Hex(0x7d8a9a), 0.5), Chimney);
        Band(cr, w, h, L.mid, midC);
        row(L.mid, 4, 1.0, Far(t, t.accent, 0.4), Gear);
        Band(cr, w, h, L.near, ground, 5);
        nearProps(Crate, Gear, Hex(0xb98a5a), t.accent, 0.8);
        break;
    }
    case Motif::Tiles: { // a kitchen: shelves of jars, a counter
        // Two shelves at 0.30 and 0.52 of the height. y is the top of the plank and also the foot
        // of the jars. The second shelf starts its hues 0.3 further on so the rows differ.
        for (int shelf = 0; shelf < 2; ++shelf) {
            const double y = h * (0.3 + shelf * 0.22);
            Flat(
                cr, [&](cairo_t* p) { cairo_rectangle(p, 0, y, w, 18); }, Far(t, Hex(0xc99c4a), 0.4));
            for (int k = 0; k < 10; ++k) {
                Put(cr, w, w * (k + 0.5) / 10, y, 0.7, Far(t, Hsv(0.08 * k + shelf * 0.3, 0.5, 0.9), 0.45), Jar);
            }
        }
        Band(
            cr, w, h, [=](double x) { return h * 0.82 + 0 * x; }, Far(t, Hex(0xf0e0b0), 0.1), 4);
        Band(cr, w, h, L.near, ground, 5);
        nearProps(Jar, Jar, t.accent, Hex(0xff8a6a), 1.0);
        break;
    }
    case Motif::Stars: { // a night of mountains and pines
        Flat(
            cr, [&](cairo_t* p) { CirclePath(p, w * 0.8, h * 0.18, 70); }, Hex(0xfff6c8));
        // A slightly smaller disc in the sky's top colour, moved right and up, covers part of the
        // moon and leaves a crescent about 40 pixels thick at the lower left.
        Flat(
            cr, [&](cairo_t* p) { CirclePath(p, w * 0.8 + 28, h * 0.18 - 16, 62); }, t.skyTop);
        for (int k = 0; k < 60; ++k) {
            // Declarators are evaluated left to right, so x, y and r always take the same draws.
            // As arguments of a single call their order would be unspecified.
            const double x = rng.Uniform(0, w), y = rng.Uniform(0, h * 0.55), r = rng.Uniform(2, 5);
            const Color star = WithAlpha(Hex(0xfff6c8), rng.Uniform(0.4, 0.9));
            // Stars are drawn one width to either side as well, so one cut by an edge continues on
            // the other.
            for (double dx : {-w, 0.0, w}) {
                Flat(
                    cr, [&](cairo_t* p) { CirclePath(p, x + dx, y, r); }, star);
            }
        }
        Band(
            cr, w, h, [=](double x) { return Mountains(x, w, h, 0.74, 0.2, 4, 0.2); }, Far(t, Hex(0x3a3f7a), 0.3));
        Band(cr, w, h, L.mid, Far(t, Hex(0x22264f), 0.2));
        // The wrapper is needed because Pine takes six parameters. Here snow keeps its default of
        // false.
        row(L.mid, 10, 0.7, Hex(0x1f3d3a),
            [](cairo_t* c, double x, double y, double s, Color col) { Pine(c, x, y, s, col); });
        Band(cr, w, h, L.near, ground, 5);
        nearProps(Mushroom, Rock, Hex(0x7ad0ff), Hex(0x4a4f7a), 1.0);
        break;
    }
    case Motif::Clouds: { // a park in the clouds
        for (int k = 0; k < 6; ++k) {
            Cloud(cr, w * (k + 0.5) / 6, h * (0.2 + 0.08 * (k % 3)), 1.2, WithAlpha(kWhite, 0.55));
        }
        // Islands hang at 0.17, 0.5 and 0.83 of the width, the middle one 40 pixels lower. The y
        // passed is the grass level, and the rock extends below it.
        for (int k = 0; k < 3; ++k) {
            Put(cr, w, w * (0.17 + k * 0.33), h * 0.46 + 40 * (k % 2), 0.8, Far(t, Hex(0x8fd06a), 0.35), Island);
        }
        Band(
            cr, w, h, [=](double x) { return h * 0.8 + 30 * std::abs(Waves(x, w, 9, 0)); }, WithAlpha(kWhite, 0.8));
        // This bank stands in for the near ground, but nearProps still places things by L.near,
        // between 0.883 and 0.907 of the height. Moving the bank means checking that they still
        // meet.
        Band(
            cr, w, h, [=](double x) { return h * 0.88 + 24 * std::abs(Waves(x, w, 12, 0.3)); }, kWhite, 5);
        nearProps(Cloud, Cloud, WithAlpha(Hex(0xf4f8ff), 1), Hex(0xe8f0ff), 0.6);
        break;
    }
    case Motif::Candy: { // a sweet shop land
        // Taking the absolute value turns 5 waves into 10 equal humps. Subtracting it from y makes
        // them bulge upwards by 40 pixels.
        Band(
            cr, w, h, [=](double x) { return h * 0.72 - 40 * std::abs(Waves(x, w, 5, 0.2)); },
            Far(t, Hex(0xffd1dc), 0.3));
        Band(cr, w, h, L.mid, Far(t, Hex(0x8a5a44), 0.4));
        for (int k = 0; k < 8; ++k) {
            const double x = w * (k + 0.5) / 8;
            Put(cr, w, x, L.mid(x) + 10, 0.7, Far(t, Hsv(0.9 + k * 0.07, 0.55, 1), 0.35), k % 2 ? CandyCane : Lollipop);
        }
        Band(cr, w, h, L.near, Hex(0x7a4a34), 5);
        for (int k = 0; k < 120; ++k) {
            // y depends on x, so x must be drawn first. The range stays valid as long as the
            // ground is deep enough: with its edge as low as 0.907 h, h must be above about 430.
            const double x = rng.Uniform(0, w), y = rng.Uniform(L.near(x) + 30, h - 10);
            const Color sprinkle = Hsv(rng.Uniform(0, 1), 0.6, 1);
            for (double dx : {-w, 0.0, w}) {
                Flat(
                    cr, [&](cairo_t* p) { RoundRectPath(p, x + dx, y, 14, 5, 2.5); }, sprinkle);
            }
        }
        nearProps(Cupcake, Lollipop, t.accent, Hex(0xff6f91), 0.9);
        break;
    }
    case Motif::Crystals: { // a cave of crystals
        Band(
            cr, w, h, [=](double x) { return h * 0.66 + 30 * Waves(x, w, 3, 0.5); }, Far(t, Hex(0x4b3a9a), 0.3));
        // The cave's roof with stalactites.
        cairo_new_path(cr);
        cairo_move_to(cr, 0, 0);
        // Odd points hang down to between 0.10 and 0.16 of the height and even ones stay at 0.04,
        // which makes 20 spikes. Both ends, 0 and 40, are even, so the roof has the same height at
        // each edge.
        for (int i = 0; i <= 40; ++i) {
            const double x = w * i / 40.0;
            const double drop = (i % 2) ? h * (0.1 + 0.06 * std::abs(Waves(x, w, 3, 0))) : h * 0.04;
            cairo_line_to(cr, x, drop);
        }
        cairo_line_to(cr, w, 0);
        cairo_close_path(cr);
        SetColor(cr, Darker(t.skyTop, 0.25));
        cairo_fill(cr);
        Band(cr, w, h, L.mid, midC);
        row(L.mid, 7, 0.8, Far(t, t.accent, 0.3), Crystals);
        Band(cr, w, h, L.near, ground, 5);
        nearProps(Crystals, Stalagmite, t.accent, Hex(0x6a5aa8), 1.0);
        break;
    }
    case Motif::Bricks: { // an old town
        Band(cr, w, h, L.far, farC);
        // The fifth of the nine buildings, exactly in the middle of the width, is the tower.
        for (int k = 0; k < 9; ++k) {
            const double x = w * (k + 0.5) / 9;
            Put(cr, w, x, L.far(x) + 10, 0.9, Far(t, Hex(0xe7a77f), 0.5), k == 4 ? Tower : House);
        }
        Band(cr, w, h, L.mid, midC);
        row(L.mid, 5, 0.9, Far(t, Hex(0xf0c08a), 0.3), House);
        Band(cr, w, h, L.near, Hex(0xb08a70), 5);
        for (int row2 = 0; row2 < 4; ++row2) {
            // Odd rows are shifted by half a stone. There the stone at k = -1 starts at -w / 64
            // and the one at k = 31 runs over the right edge, and together they form one whole
            // stone when tiled.
            for (int k = -1; k < 33; ++k) {
                const double x = w * (k + (row2 % 2) * 0.5) / 32, y = h * 0.92 + row2 * 30;
                // Stones are w / 32 apart with an 8-pixel joint taken from their width, so w must
                // be above 256. Rows are 30 pixels apart, with stones 22 tall.
                Sticker(
                    cr, [&](cairo_t* p) { RoundRectPath(p, x, y, w / 32 - 8, 22, 8); }, Hex(0xc4a088),
                    StickerStyle{.outline = 2, .gradient = false, .highlight = false});
            }
        }
        nearProps(LampPost, LampPost, Hex(0x4a4f63), Hex(0x4a4f63), 1.0);
        break;
    }
    case Motif::Hearts: { // a garden of hearts
        for (int k = 0; k < 5; ++k) {
            Flat(
                cr, [&](cairo_t* p) { HeartPath(p, w * (k + 0.5) / 5, h * (0.2 + 0.06 * (k % 2)), 40); },
                WithAlpha(kWhite, 0.35));
        }
        Band(cr, w, h, L.far, farC);
        row(L.far, 8, 0.9, Far(t, Hex(0xe05b80), 0.5), HeartTree);
        Band(cr, w, h, L.mid, midC);
        row(L.mid, 6, 0.8, Far(t, Hex(0x4e9a3e), 0.3), Bush);
        Band(cr, w, h, L.near, ground, 5);
        nearProps(Flower, HeartTree, Hex(0xff4a6e), Hex(0xff7a9c), 0.8);
        break;
    }
    case Motif::Snow: { // a frozen valley
        // Three peaks, with valleys near 0.70 and summits near 0.48 of the height, used in place
        // of the far hills.
        Band(
            cr, w, h, [=](double x) { return Mountains(x, w, h, 0.72, 0.24, 3, 0.1); }, Far(t, Hex(0xa8cde0), 0.2));
        Band(cr, w, h, L.mid, Far(t, kWhite, 0.2));
        row(L.mid, 9, 0.7, Far(t, Hex(0x2f6e5a), 0.3),
            [](cairo_t* c, double x, double y, double s, Color col) { Pine(c, x, y, s, col, true); });
        Band(cr, w, h, L.near, kWhite, 5);
        // The first colour goes to the snowman, which ignores it. The second goes to the pines,
        // wrapped again to switch the snow on.
        nearProps(
            Snowman, [](cairo_t* c, double x, double y, double s, Color col) { Pine(c, x, y, s, col, true); }, kWhite,
            Hex(0x2f6e5a), 0.9);
        break;
    }
    case Motif::Sand: { // a desert of mesas
        Sun(cr, w * 0.7, h * 0.2, 90, Hex(0xfff6c0));
        Band(cr, w, h, L.far, farC);
        row(L.far, 3, 1.3, Far(t, Hex(0xd9853e), 0.45), Mesa);
        Band(cr, w, h, L.mid, midC);
        row(L.mid, 6, 0.7, Far(t, Hex(0x3fb6a8), 0.35), Cactus);
        Band(cr, w, h, L.near, ground, 5);
        nearProps(Cactus, Rock, t.accent, Hex(0xc98a4b), 0.9);
        break;
    }
    case Motif::Circuits: { // a robot lab
        for (int k = 0; k < 8; ++k) {
            // Each panel is inset 10 pixels on both sides, so the 20-pixel gap between neighbours
            // also appears across the seam.
            Flat(
                cr, [&](cairo_t* p) { cairo_rectangle(p, w * k / 8.0 + 10, h * 0.12, w / 8.0 - 20, h * 0.5); },
                Far(t, Hex(0x2e8f73), 0.55));
        }
        Band(
            cr, w, h, [=](double x) { return h * 0.72 + 0 * x; }, Far(t, Hex(0x3b5a52), 0.3));
        // The floor is level, so the line is a constant function. The small jitter of 0.1 keeps
        // the monitors almost evenly spaced.
        row([=](double) { return h * 0.72; }, 5, 0.9, Far(t, Hex(0x8ef0c8), 0.2), Monitor, 0.1);
        Band(cr, w, h, L.near, Hex(0x5f6b7a), 5);
        for (int k = 0; k < 20; ++k) {
            Line(
                cr,
                [&](cairo_t* p) {
                    const double x = w * k / 20.0;
                    cairo_move_to(p, x, L.near(x));
                    cairo_line_to(p, x - 80, h);
                },
                Darker(Hex(0x5f6b7a), 0.25), 4);
        }
        nearProps(Crate, Monitor, Hex(0x7d8a9a), t.accent, 0.8);
        break;
    }
    case Motif::Bubbles: { // the deep sea
        for (int k = 0; k < 5; ++k) {
            // Light shafts widen from 90 pixels at the surface to 180 at 0.8 of the height. The
            // gradient reaches full transparency at that same height, so the shaft has no visible
            // lower end.
            FillGradient(
                cr,
                [&](cairo_t* p) {
                    const double x = w * (k + 0.3) / 5;
                    PolygonPath(p, {{x, 0}, {x + 90, 0}, {x + 300, h * 0.8}, {x + 120, h * 0.8}});
                },
                0, 0, 0, h * 0.8, WithAlpha(kWhite, 0.18), WithAlpha(kWhite, 0));
        }
        for (int k = 0; k < 40; ++k) {
            const double x = rng.Uniform(0, w), y = rng.Uniform(0, h * 0.7), r = rng.Uniform(5, 14);
            for (double dx : {-w, 0.0, w}) {
                Line(
                    cr, [&](cairo_t* p) { CirclePath(p, x + dx, y, r); }, WithAlpha(kWhite, 0.35), 3);
            }
        }
        // Painted after the bubbles, so those that fall below the horizon are hidden by this band.
        Band(cr, w, h, L.far, Far(t, Hex(0x1a4f78), 0.35));
        row(L.far, 8, 0.8, Far(t, Hex(0x2e8f73), 0.4), Kelp);
        Band(cr, w, h, L.mid, Far(t, Hex(0xe8c88a), 0.45));
        row(L.mid, 6, 0.8, Far(t, Hex(0xff7f6e), 0.35), Coral);
        Band(cr, w, h, L.near, Hex(0xe8c88a), 5);
        nearProps(Coral, Shell, Hex(0xff7f6e), Hex(0xffc0a8), 0.9);
        break;
    }
    case Motif::Confetti: { // a party
        // Bunting across the top.
        for (int line = 0; line < 2; ++line) {
            const double y0 = h * (0.08 + line * 0.1);
            for (int k = 0; k < 24; ++k) {
                // The absolute value turns 4 waves into 8 sagging loops of up to 30 pixels, and
                // the phase shifts the second line against the first.
                const double x = w * (k + 0.5) / 24, y = y0 + 30 * std::abs(Waves(x, w, 4, line * 0.5));
                Sticker(
                    cr,
                    [&](cairo_t* p) {
                        PolygonPath(p, {{x - 36, y}, {x + 36, y}, {x, y + 60}});
                    },
                    WithAlpha(Hsv(k * 0.13 + line * 0.3, 0.6, 1), 0.8), Soft(3));
            }
        }
        Band(cr, w, h, L.far, farC);
        for (int k = 0; k < 6; ++k) {
            Put(cr, w, w * (k + 0.5) / 6, L.far(w * (k + 0.5) / 6), 0.8, Far(t, Hsv(k * 0.17, 0.6, 1), 0.45), Balloon);
        }
        Band(cr, w, h, L.mid, midC);
        row(L.mid, 6, 0.8, Far(t, t.accent, 0.3), Gift);
        Band(cr, w, h, L.near, ground, 5);
        nearProps(Gift, Balloon, t.accent, Hex(0xff6f91), 0.9);
        break;
    }
    }
    // Soft vignette at top and bottom only (left and right must tile).
    cairo_pattern_t* v = cairo_pattern_create_linear(0, 0, 0, h);
    // Black fades from 14% at the top edge to nothing at a fifth of the height, and from nothing
    // at 0.85 to 18% at the bottom. It is painted last, so it darkens props and ground alike.
    cairo_pattern_add_color_stop_rgba(v, 0, 0, 0, 0, 0.14);
    cairo_pattern_add_color_stop_rgba(v, 0.2, 0, 0, 0, 0);
    cairo_pattern_add_color_stop_rgba(v, 0.85, 0, 0, 0, 0);
    cairo_pattern_add_color_stop_rgba(v, 1, 0, 0, 0, 0.18);
    cairo_set_source(cr, v);
    cairo_paint(cr);
    cairo_pattern_destroy(v);
}

} // namespace

// Paints a whole backdrop over the area from (0, 0) to (w, h). The sky and vignette fill the
// entire clip and props can spill past the sides, so the caller needs a surface or clip of that
// size. The context's source and line settings are changed and not restored.
void DrawPackBackdrop(cairo_t* cr, double w, double h, int pack) {
    Place(cr, w, h, pack);
}

} // namespace Vinesnap::ContentGen
