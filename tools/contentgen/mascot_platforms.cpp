// The platforms the mascot sits on: one per pack theme, the January one and the Fizzwork machines.
// The game centres a platform on the mascot's own point with its cut transparency restored, so
// every platform is a piece on a canvas centred like the mascot's cell, its flat top where the
// mascot's feet stand.
#include "common_art.hpp"
#include "declarations.hpp"
#include "mascot_rig.hpp"

#include <cmath>
#include <string>

namespace Vinesnap::ContentGen {

namespace {

// Size of the full canvas on which each piece is placed. All measures here are in the same units,
// with y growing downward.
constexpr int kCanvasW = 440;
constexpr int kCanvasH = 640;
// The feet stand this far below the shared centre.
constexpr double kFeet = Mascot::kGroundY - Mascot::kCellH / 2.0;
constexpr int kPieceW = 420;
constexpr int kPieceH = 150;
// The piece's top edge sits a little above the feet, so that the top face shows behind them.
constexpr int kPieceTop = int(kCanvasH / 2 + kFeet) - 34;
// Must equal the 34 subtracted in kPieceTop: the piece begins 34 above the feet, and going 34 down
// inside it lands on the feet again. Changing one alone would make the mascot float or sink.
constexpr double kTop = 34; // the feet line inside the piece
// The drawings are laid out around this centre, 210 from either side, so an offset beyond 210
// falls outside the piece.
constexpr double kMid = kPieceW / 2.0;

// Sets the outline and leaves the other style fields at their defaults, the highlight among them.
StickerStyle Outlined(double outline = 6) {
    return StickerStyle{.outline = outline};
}

// A flat-topped block: the top face is a band between top-14 and top+14, the front face below it.
void Block(cairo_t* cr, double halfWidth, double height, Color top, Color front, double round = 14) {
    // The front starts at kTop - 4, underneath the lid, so no gap shows between them. It ends at
    // kTop - 4 + height: a height of 100 reaches kTop + 96.
    Sticker(
        cr, [&](cairo_t* c) { RoundRectPath(c, kMid - halfWidth, kTop - 4, halfWidth * 2, height, round); }, front,
        Outlined());
    // Drawn second to cover the front's upper edge. It overhangs by 6 on each side and spans kTop
    // - 16 to kTop + 14, so a half width of 168 gives a lid of 174.
    Sticker(
        cr, [&](cairo_t* c) { RoundRectPath(c, kMid - halfWidth - 6, kTop - 16, halfWidth * 2 + 12, 30, 14); }, top,
        Outlined());
}

void Cardboard(cairo_t* cr, const PackTheme& t) {
    // The small corner radius makes the box look folded rather than moulded. Its front ends at
    // kTop + 96, just below the tape, which stops at kTop + 94.
    Block(cr, 168, 100, Lighter(t.ground, 0.25), t.ground, 6);
    // Packing tape down the front and the flap seam of the lid.
    Flat(
        cr, [&](cairo_t* c) { cairo_rectangle(c, kMid - 22, kTop + 14, 44, 80); }, WithAlpha(Hex(0xe9c58a), 0.85));
    // Ends 2 units inside the lid, whose half width is 168 + 6 = 174.
    Line(
        cr,
        [&](cairo_t* c) {
            cairo_move_to(c, kMid - 172, kTop);
            cairo_line_to(c, kMid + 172, kTop);
        },
        Darker(t.ground, 0.25), 3);
    for (int side : {-1, 1}) {
        // A "this side up" arrow pair stamped on the side.
        Line(
            cr,
            [&](cairo_t* c) {
                const double x = kMid + side * 110;
                cairo_move_to(c, x, kTop + 80);
                cairo_line_to(c, x, kTop + 44);
                // The second move starts a new subpath, so the shaft and the arrow head are drawn
                // by a single stroke.
                cairo_move_to(c, x - 12, kTop + 56);
                cairo_line_to(c, x, kTop + 44);
                cairo_line_to(c, x + 12, kTop + 56);
            },
            Darker(t.ground, 0.35), 5);
    }
}

// Painted from back to front: trunk, bark grooves, cut face, rings, leaves. The cut face hides the
// straight top of the trunk and the upper ends of the grooves. The theme gives only the colour of
// the leaves.
void Stump(cairo_t* cr, const PackTheme& t) {
    const Color bark = Hex(0x8a5a34), wood = Hex(0xf0c98a);
    Sticker(
        cr,
        [&](cairo_t* c) {
            // The half width grows from 160 at the top to 196 at the ground, which gives the flare
            // of the roots.
            cairo_move_to(c, kMid - 160, kTop);
            cairo_curve_to(c, kMid - 158, kTop + 50, kMid - 170, kTop + 80, kMid - 196, kTop + 104);
            cairo_line_to(c, kMid + 196, kTop + 104);
            cairo_curve_to(c, kMid + 170, kTop + 80, kMid + 158, kTop + 50, kMid + 160, kTop);
            cairo_close_path(c);
        },
        bark, Outlined());
    for (int i = -3; i <= 3; ++i) {
        Line(
            cr,
            [&](cairo_t* c) {
                // The factor rises from 44 to 56 on the way down so that the grooves follow the
                // flare: for i = 3 the line runs from 132 to 168 off centre.
                cairo_move_to(c, kMid + i * 44, kTop + 14);
                cairo_curve_to(c, kMid + i * 46, kTop + 50, kMid + i * 50, kTop + 70, kMid + i * 56, kTop + 98);
            },
            Darker(bark, 0.3), 4);
    }
    Sticker(
        cr, [&](cairo_t* c) { EllipsePath(c, kMid, kTop, 164, 20); }, wood, Outlined());
    // Each ring is scaled in both directions to keep the flat perspective, so 0.75 gives radii of
    // 112.5 and 12.75. The shift of 10 to the right puts the heart of the wood off centre.
    for (double r : {0.75, 0.5, 0.25}) {
        Line(
            cr, [&](cairo_t* c) { EllipsePath(c, kMid + 10, kTop + 1, 150 * r, 17 * r); }, Darker(wood, 0.2), 3);
    }
    DrawLeaf(cr, kMid + 170, kTop + 70, 46, -0.6, t.pattern);
    DrawLeaf(cr, kMid - 178, kTop + 78, 40, -2.4, t.pattern);
}

// The order makes the depth: the water covers the feet of the posts, then the deck covers their
// tops, and the rope lies over the finished post.
void Dock(cairo_t* cr, const PackTheme& t) {
    const Color plank = Hex(0xc8925a), post = Hex(0x8a5a34);
    for (int side : {-1, 1}) {
        Sticker(
            cr, [&](cairo_t* c) { RoundRectPath(c, kMid + side * 120 - 18, kTop, 36, 110, 8); }, post, Outlined());
    }
    // Water lapping at the posts.
    Sticker(
        cr,
        [&](cairo_t* c) {
            cairo_move_to(c, kMid - 200, kTop + 86);
            for (int k = 0; k <= 8; ++k) {
                // Both control points share an x halfway along the step, one 10 above the
                // waterline and one 10 below, which makes one ripple. For k = 1 the curve runs
                // from -200 to -150 with its controls at -175; k = 8 ends at +200, where the
                // straight sides begin.
                cairo_curve_to(c, kMid - 200 + k * 50 - 25, kTop + 76, kMid - 200 + k * 50 - 25, kTop + 96,
                               kMid - 200 + k * 50, kTop + 86);
            }
            cairo_line_to(c, kMid + 200, kTop + 112);
            cairo_line_to(c, kMid - 200, kTop + 112);
            cairo_close_path(c);
        },
        WithAlpha(t.skyBottom, 0.9), Outlined(5));
    // The front is only 34 high and ends at kTop + 30, so the posts and the water stay visible
    // below the deck.
    Block(cr, 176, 34, Lighter(plank, 0.15), plank, 8);
    for (int k = -3; k <= 3; ++k) {
        Line(
            cr,
            [&](cairo_t* c) {
                // The seams cross both the top and the front, staying inside the block's span of
                // kTop - 16 to kTop + 30.
                cairo_move_to(c, kMid + k * 50, kTop - 12);
                cairo_line_to(c, kMid + k * 50, kTop + 26);
            },
            Darker(plank, 0.3), 3);
    }
    // A coil of rope on the corner post.
    InkedLine(
        cr,
        [&](cairo_t* c) {
            // Runs from the right post's left edge at 120 - 18 = 102 to just past its right edge
            // at 138, sagging in between so that it seems to wrap around.
            cairo_move_to(c, kMid + 102, kTop + 44);
            cairo_curve_to(c, kMid + 120, kTop + 54, kMid + 140, kTop + 52, kMid + 140, kTop + 40);
        },
        Hex(0xe8d29c), 7, 3);
}

void ToyBlocks(cairo_t* cr, const PackTheme& t) {
    // The outer blocks take theme colours, while the middle one keeps a fixed yellow.
    const Color colors[3] = {t.accent, Hex(0xffd166), t.ground};
    const char* letters[3] = {"A", "B", "C"};
    for (int i = 0; i < 3; ++i) {
        // Three blocks of 112 make 336, so they touch each other and fill kMid - 168 to kMid + 168
        // exactly.
        const double x = kMid - 168 + i * 112;
        Sticker(
            cr, [&](cairo_t* c) { RoundRectPath(c, x, kTop - 14, 112, 112, 14); }, colors[i], Outlined());
        // The inset is 18 on each side, since 112 - 36 = 76; keep these numbers in step if the
        // block size changes.
        Sticker(
            cr, [&](cairo_t* c) { RoundRectPath(c, x + 18, kTop + 4, 76, 76, 12); }, Lighter(colors[i], 0.5),
            StickerStyle{.outline = 3, .highlight = false});
        StickerText(cr, letters[i], x + 56, kTop + 44, 56, colors[i], 4);
    }
    // One shine across all three blocks, drawn last so that it also crosses the outlines between
    // them.
    Line(
        cr,
        [&](cairo_t* c) {
            cairo_move_to(c, kMid - 168, kTop - 10);
            cairo_line_to(c, kMid + 168, kTop - 10);
        },
        WithAlpha(kWhite, 0.45), 4);
}

void Workbench(cairo_t* cr, const PackTheme& t) {
    const Color steel = Hex(0xa7b3c0);
    // Drawn before the bench so that the bench hides the part it overlaps and the gears seem to
    // stand behind it.
    DrawMotifIcon(cr, kMid + 150, kTop + 56, 50, Motif::Gears, t.accent);
    Block(cr, 164, 86, Lighter(steel, 0.2), steel, 8);
    for (int side : {-1, 1}) {
        for (int row = 0; row < 2; ++row) {
            Sticker(
                cr, [&](cairo_t* c) { CirclePath(c, kMid + side * 140, kTop + 32 + row * 36, 7); }, Hex(0xdfe5ec),
                Outlined(3));
        }
    }
    // Hazard stripes along the front.
    cairo_save(cr);
    // The slanted stripes run past the panel, so they are clipped to it. cairo_clip also consumes
    // the path, which is why the yellow panel states the same rectangle again.
    cairo_rectangle(cr, kMid - 110, kTop + 30, 220, 40);
    cairo_clip(cr);
    Flat(
        cr, [&](cairo_t* c) { cairo_rectangle(c, kMid - 110, kTop + 30, 220, 40); }, Hex(0xffc93a));
    // The range is wider than the panel because each stripe leans 30 to the right over its height.
    // For k = -5 the lower edge lies outside, at -150 to -135, but the upper edge at -120 to -105
    // enters past the left side at -110.
    for (int k = -8; k < 8; ++k) {
        Flat(
            cr,
            [&](cairo_t* c) {
                const double x = kMid + k * 30;
                PolygonPath(c, {{x, kTop + 70}, {x + 15, kTop + 70}, {x + 45, kTop + 30}, {x + 30, kTop + 30}});
            },
            Hex(0x3b3f55));
    }
    cairo_restore(cr);
    // Drawn after the restore, since the clip would cut away the outer half of the frame's stroke.
    Line(
        cr, [&](cairo_t* c) { cairo_rectangle(c, kMid - 110, kTop + 30, 220, 40); }, kInk, 5);
}

void Pancakes(cairo_t* cr, const PackTheme&) {
    const Color cake = Hex(0xe8a75a);
    // Counts down so that the lowest pancake is painted first and each higher one overlaps it: i =
    // 3 lies at kTop + 82, i = 0 at kTop + 16. Odd and even layers shift to opposite sides for an
    // uneven stack.
    for (int i = 3; i >= 0; --i) {
        const double y = kTop + 16 + i * 22;
        Sticker(
            cr, [&](cairo_t* c) { EllipsePath(c, kMid + (i % 2 ? 6 : -4), y, 170 - i * 2, 26); }, cake, Outlined());
        // A paler face set 6 higher leaves a darker band below it, which reads as the thickness of
        // the pancake.
        Flat(
            cr, [&](cairo_t* c) { EllipsePath(c, kMid + (i % 2 ? 6 : -4), y - 6, 160 - i * 2, 16); },
            Lighter(cake, 0.25));
    }
    // The top pancake is separate because it is centred and lies at the feet line, without the
    // sideways shift of the others.
    Sticker(
        cr, [&](cairo_t* c) { EllipsePath(c, kMid, kTop - 2, 168, 22); }, Hex(0xf4c27c), Outlined());
    // Syrup running over the edge and a pat of butter off to one side.
    Sticker(
        cr,
        [&](cairo_t* c) {
            // One closed shape: the upper edge, the right drip, the lower edge and the left drip
            // back to the start. The drips come from control points pulled down to kTop + 40 and
            // kTop + 44.
            cairo_move_to(c, kMid - 120, kTop);
            cairo_curve_to(c, kMid - 60, kTop + 14, kMid + 60, kTop + 14, kMid + 120, kTop);
            cairo_curve_to(c, kMid + 126, kTop + 30, kMid + 110, kTop + 40, kMid + 104, kTop + 20);
            cairo_curve_to(c, kMid + 40, kTop + 30, kMid - 60, kTop + 34, kMid - 96, kTop + 22);
            cairo_curve_to(c, kMid - 104, kTop + 44, kMid - 124, kTop + 40, kMid - 120, kTop);
            cairo_close_path(c);
        },
        WithAlpha(Hex(0xb8641e), 0.9), Outlined(3));
    Sticker(
        cr, [&](cairo_t* c) { RoundRectPath(c, kMid + 128, kTop - 24, 34, 18, 5); }, Hex(0xfff0a0), Outlined(3));
}

void MoonRock(cairo_t* cr, const PackTheme& t) {
    const Color rock = Hex(0x9a92c9);
    Sticker(
        cr,
        [&](cairo_t* c) {
            // The outline closes with a straight line along the feet, which the wider ellipse
            // below covers to give the rock a flat top.
            cairo_move_to(c, kMid - 176, kTop);
            cairo_curve_to(c, kMid - 170, kTop + 60, kMid - 90, kTop + 112, kMid, kTop + 112);
            cairo_curve_to(c, kMid + 90, kTop + 112, kMid + 170, kTop + 60, kMid + 176, kTop);
            cairo_close_path(c);
        },
        rock, Outlined());
    Sticker(
        cr, [&](cairo_t* c) { EllipsePath(c, kMid, kTop, 178, 20); }, Lighter(rock, 0.3), Outlined());
    // The first entry names std::tuple to fix the type of the list; the other entries are
    // converted to it.
    for (auto [x, y, r] : {std::tuple{-90.0, 44.0, 16.0}, {30.0, 70.0, 12.0}, {110.0, 36.0, 10.0}}) {
        // Copies the structured bindings into captures of their own, since not every compiler lets
        // a lambda capture them directly.
        Sticker(
            cr, [&, x = x, y = y, r = r](cairo_t* c) { CirclePath(c, kMid + x, kTop + y, r); }, Darker(rock, 0.15),
            StickerStyle{.outline = 3, .highlight = false});
    }
    DrawStar(cr, kMid + 176, kTop + 60, 16, t.accent, 3);
    DrawStar(cr, kMid - 186, kTop + 36, 12, t.accent, 3);
}

void Cloud(cairo_t* cr, const PackTheme&, Color fill) {
    Sticker(
        cr,
        [&](cairo_t* c) {
            // Each curve ends higher than its control points along the underside, so neighbouring
            // curves meet in a notch and read as separate puffs.
            cairo_move_to(c, kMid - 170, kTop);
            cairo_line_to(c, kMid + 170, kTop);
            cairo_curve_to(c, kMid + 210, kTop + 10, kMid + 206, kTop + 60, kMid + 160, kTop + 66);
            cairo_curve_to(c, kMid + 150, kTop + 106, kMid + 70, kTop + 110, kMid + 50, kTop + 84);
            cairo_curve_to(c, kMid + 20, kTop + 116, kMid - 60, kTop + 116, kMid - 70, kTop + 84);
            cairo_curve_to(c, kMid - 110, kTop + 108, kMid - 176, kTop + 96, kMid - 160, kTop + 62);
            cairo_curve_to(c, kMid - 212, kTop + 60, kMid - 210, kTop + 8, kMid - 170, kTop);
            cairo_close_path(c);
        },
        fill, Outlined());
    // A straight pad from kTop - 16 to kTop + 16 hides the cloud's upper edge and gives the mascot
    // something level to stand on.
    Sticker(
        cr, [&](cairo_t* c) { RoundRectPath(c, kMid - 176, kTop - 16, 352, 32, 16); }, Lighter(fill, 0.4), Outlined());
}

void Cake(cairo_t* cr, const PackTheme& t) {
    const Color sponge = Hex(0xf7d7a4), icing = t.ground;
    Sticker(
        cr, [&](cairo_t* c) { RoundRectPath(c, kMid - 160, kTop, 320, 96, 12); }, sponge, Outlined());
    Flat(
        cr, [&](cairo_t* c) { cairo_rectangle(c, kMid - 154, kTop + 52, 308, 12); }, Lighter(icing, 0.3));
    Sticker(
        cr,
        [&](cairo_t* c) {
            // The icing goes clockwise: the top edge, down the right side, then leftward along the
            // drips, and closes up the left side.
            cairo_move_to(c, kMid - 168, kTop - 14);
            cairo_line_to(c, kMid + 168, kTop - 14);
            cairo_line_to(c, kMid + 168, kTop + 18);
            for (int k = 0; k < 8; ++k) {
                const double x = kMid + 168 - k * 42;
                // Eight drips of 42 cover the full 336. A curve with both controls at one depth
                // gets three quarters of the way there from its ends, so the controls at 30 and 44
                // give drips down to 27 and 37.5.
                cairo_curve_to(c, x - 6, kTop + (k % 2 ? 44 : 30), x - 36, kTop + (k % 2 ? 44 : 30), x - 42, kTop + 18);
            }
            cairo_close_path(c);
        },
        icing, Outlined());
    for (int k = 0; k < 9; ++k) {
        // The hue moves on by 0.08 per sprinkle, from 0 to 0.64, so no two in the row share a
        // colour.
        Sticker(
            cr, [&](cairo_t* c) { CirclePath(c, kMid - 150 + k * 37, kTop + 82, 6); }, Hsv(0.08 * k, 0.6, 0.98),
            StickerStyle{.outline = 2.5, .highlight = false});
    }
}

void Crystal(cairo_t* cr, const PackTheme& t) {
    const Color rock = Hex(0x5a4a8a);
    Sticker(
        cr,
        [&](cairo_t* c) {
            PolygonPath(c, {{kMid - 172, kTop},
                            {kMid - 186, kTop + 60},
                            {kMid - 120, kTop + 108},
                            {kMid + 110, kTop + 110},
                            {kMid + 184, kTop + 56},
                            {kMid + 172, kTop}});
        },
        rock, Outlined());
    // Each entry is the sideways offset, the height and the lean in radians; a negative lean tips
    // to the left. The slab is drawn afterwards and covers whatever reaches into its band.
    for (auto [x, h, a] : {std::tuple{-150.0, 70.0, -0.3}, {160.0, 84.0, 0.3}, {-110.0, 46.0, -0.15}}) {
        cairo_save(cr);
        cairo_translate(cr, kMid + x, kTop + 60);
        cairo_rotate(cr, a);
        Sticker(
            cr,
            [&, h = h](cairo_t* c) {
                // The base lies on the origin, so the turn pivots there. The shoulders sit 20
                // below the tip, so h has to be more than 20.
                PolygonPath(c, {{-16, 0}, {-16, -h + 20}, {0, -h}, {16, -h + 20}, {16, 0}});
            },
            t.accent, Outlined(4));
        cairo_restore(cr);
    }
    Sticker(
        cr,
        [&](cairo_t* c) {
            // Wider at its lower edge, 182 against 172, so that the slab looks like a top face
            // seen slightly from above.
            PolygonPath(
                c,
                {{kMid - 172, kTop - 12}, {kMid + 172, kTop - 12}, {kMid + 182, kTop + 12}, {kMid - 182, kTop + 12}});
        },
        Lighter(rock, 0.35), Outlined());
}

void Well(cairo_t* cr, const PackTheme& t) {
    const Color stone = Hex(0xc4a088);
    Sticker(
        cr, [&](cairo_t* c) { RoundRectPath(c, kMid - 160, kTop, 320, 104, 10); }, stone, Outlined());
    cairo_save(cr);
    // The bricks at the ends and in the last row run past the wall, so they are clipped to its
    // rectangle.
    cairo_rectangle(cr, kMid - 160, kTop, 320, 104);
    cairo_clip(cr);
    for (int row = 0; row < 4; ++row) {
        for (int col = -1; col < 7; ++col) {
            // Odd rows shift by half a pitch, 28, to stagger the joints. Column -1 is there for
            // them: its brick starts left of the wall and leaves a part brick at the edge. The
            // pitch of 56 less a width of 52 leaves a joint of 4.
            const double x = kMid - 160 + col * 56 + (row % 2 ? 28 : 0), y = kTop + 10 + row * 26;
            // The mix cycles through 0, 0.2 and 0.4. The remainder is negative for column -1 in
            // row 0 alone, and that brick lies left of the wall.
            Sticker(
                cr, [&](cairo_t* c) { RoundRectPath(c, x + 2, y, 52, 22, 5); },
                Mix(stone, t.ground, (col + row) % 3 * 0.2), StickerStyle{.outline = 2.5, .highlight = false});
        }
    }
    // The clip has to end here because the rim is 352 wide, against 320 for the wall, and rises
    // above it.
    cairo_restore(cr);
    Sticker(
        cr, [&](cairo_t* c) { RoundRectPath(c, kMid - 176, kTop - 16, 352, 30, 8); }, Lighter(stone, 0.2), Outlined());
}

void Cushion(cairo_t* cr, const PackTheme& t) {
    Sticker(
        cr,
        [&](cairo_t* c) {
            cairo_move_to(c, kMid - 176, kTop - 6);
            // The controls at kTop - 20 lift the middle of the edge to kTop - 16.5, a soft bulge
            // above corners at kTop - 6.
            cairo_curve_to(c, kMid - 60, kTop - 20, kMid + 60, kTop - 20, kMid + 176, kTop - 6);
            cairo_curve_to(c, kMid + 200, kTop + 50, kMid + 180, kTop + 96, kMid + 150, kTop + 100);
            cairo_curve_to(c, kMid + 60, kTop + 112, kMid - 60, kTop + 112, kMid - 150, kTop + 100);
            cairo_curve_to(c, kMid - 180, kTop + 96, kMid - 200, kTop + 50, kMid - 176, kTop - 6);
            cairo_close_path(c);
        },
        t.ground, Outlined());
    for (int k = -2; k <= 2; ++k) {
        Sticker(
            cr, [&](cairo_t* c) { HeartPath(c, kMid + k * 66, kTop + 52, 14); }, Lighter(t.ground, 0.45),
            StickerStyle{.outline = 3, .highlight = false});
    }
    // Tassels at the corners.
    for (int side : {-1, 1}) {
        // Each tassel starts near the cushion's edge and swings outward; side mirrors it.
        InkedLine(
            cr,
            [&](cairo_t* c) {
                cairo_move_to(c, kMid + side * 178, kTop);
                cairo_line_to(c, kMid + side * 192, kTop + 26);
            },
            t.accent, 7, 3);
    }
}

// Uses no theme colour, hence the unnamed parameter, so the winter atlas below can reuse it with
// whichever theme it passes.
void IceBlock(cairo_t* cr, const PackTheme&) {
    const Color ice = Hex(0xbfe9fb);
    Sticker(
        cr, [&](cairo_t* c) { RoundRectPath(c, kMid - 164, kTop, 328, 100, 14); }, ice, Outlined());
    for (int k = 0; k < 3; ++k) {
        Line(
            cr,
            [&](cairo_t* c) {
                cairo_move_to(c, kMid - 130 + k * 110, kTop + 20);
                cairo_line_to(c, kMid - 100 + k * 110, kTop + 80);
            },
            WithAlpha(kWhite, 0.8), 6);
    }
    // A snow cap with icicles.
    Sticker(
        cr,
        [&](cairo_t* c) {
            cairo_move_to(c, kMid - 176, kTop - 14);
            // The snow's top bows upward, and its outline then turns down the right side and goes
            // leftward through the icicles.
            cairo_curve_to(c, kMid - 60, kTop - 24, kMid + 60, kTop - 24, kMid + 176, kTop - 14);
            cairo_curve_to(c, kMid + 182, kTop + 4, kMid + 170, kTop + 20, kMid + 150, kTop + 16);
            for (int k = 0; k < 7; ++k) {
                // Seven icicles, 50 apart, each 20 wide at the root with its tip in the middle.
                // Odd ones reach kTop + 50 and even ones kTop + 36. The last one ends at kMid -
                // 182, where the closing curve takes over.
                const double x = kMid + 150 - k * 50;
                cairo_line_to(c, x - 12, kTop + 16);
                cairo_line_to(c, x - 22, kTop + (k % 2 ? 50 : 36));
                cairo_line_to(c, x - 32, kTop + 16);
            }
            cairo_curve_to(c, kMid - 180, kTop + 20, kMid - 184, kTop, kMid - 176, kTop - 14);
            cairo_close_path(c);
        },
        kWhite, Outlined());
}

void Mesa(cairo_t* cr, const PackTheme& t) {
    const Color sand = Hex(0xe9b46a);
    Sticker(
        cr,
        [&](cairo_t* c) {
            PolygonPath(c,
                        {{kMid - 164, kTop}, {kMid - 196, kTop + 108}, {kMid + 196, kTop + 108}, {kMid + 164, kTop}});
        },
        sand, Outlined());
    for (int k = 0; k < 3; ++k) {
        Line(
            cr,
            [&](cairo_t* c) {
                // The lines lengthen by 8 per step to follow the slope: at kTop + 30 the side is
                // about 173 from the centre and the line stops at 170.
                cairo_move_to(c, kMid - 170 - k * 8, kTop + 30 + k * 26);
                cairo_line_to(c, kMid + 170 + k * 8, kTop + 30 + k * 26);
            },
            Darker(sand, 0.18), 5);
    }
    Sticker(
        cr, [&](cairo_t* c) { RoundRectPath(c, kMid - 174, kTop - 14, 348, 28, 12); }, Lighter(sand, 0.25), Outlined());
    // A small cactus at the foot.
    cairo_save(cr);
    // Puts the origin at the foot of the cactus, so both parts use small local coordinates and
    // their lambdas capture nothing.
    cairo_translate(cr, kMid + 182, kTop + 94);
    Sticker(
        cr, [](cairo_t* c) { RoundRectPath(c, -10, -58, 20, 60, 10); }, t.accent, Outlined(4));
    // Starts at x = 4, inside the trunk that reaches to 10, so the arm is joined without a gap.
    Sticker(
        cr, [](cairo_t* c) { RoundRectPath(c, 4, -40, 22, 12, 6); }, t.accent, Outlined(4));
    cairo_restore(cr);
}

void TechPad(cairo_t* cr, const PackTheme& t) {
    const Color body = Hex(0x4a5d6e);
    Sticker(
        cr,
        [&](cairo_t* c) {
            // Narrows from 170 at the top to 150 at the bottom, so that the pad looks like a
            // raised console.
            PolygonPath(c, {{kMid - 170, kTop}, {kMid - 150, kTop + 96}, {kMid + 150, kTop + 96}, {kMid + 170, kTop}});
        },
        body, Outlined());
    // Five lamps 56 apart; just the middle one takes the theme's accent.
    for (int k = -2; k <= 2; ++k) {
        Sticker(
            cr, [&](cairo_t* c) { RoundRectPath(c, kMid + k * 56 - 18, kTop + 40, 36, 14, 6); },
            k == 0 ? t.accent : Hex(0x8ef0c8), StickerStyle{.outline = 3, .highlight = false});
    }
    // Covers the straight top of the body, so it has to follow it; the glowing ring then goes on
    // top of this plate.
    Sticker(
        cr, [&](cairo_t* c) { EllipsePath(c, kMid, kTop, 178, 20); }, Hex(0x6e8598), Outlined());
    Line(
        cr, [&](cairo_t* c) { EllipsePath(c, kMid, kTop, 146, 13); }, WithAlpha(Hex(0x8ef0c8), 0.9), 5);
}

void Reef(cairo_t* cr, const PackTheme& t) {
    const Color rock = Hex(0x7d6a9c);
    // The corals come before the rock, so their shared roots at kTop + 40 are hidden behind it.
    for (int side : {-1, 1}) {
        cairo_save(cr);
        cairo_translate(cr, kMid + side * 150, kTop + 40);
        for (int k = 0; k < 3; ++k) {
            InkedLine(
                cr,
                [&](cairo_t* c) {
                    cairo_move_to(c, 0, 0);
                    // The factor k - 1 gives -1, 0 and 1, which spreads three branches from one
                    // root. Multiplied by side, k = 2 leans outward on both sides and ends 184
                    // from the centre, past the lid's edge at 174.
                    cairo_curve_to(c, side * (k - 1) * 10, -30, side * (k - 1) * 30, -36, side * (k - 1) * 34,
                                   -56 + k * 8);
                },
                Hex(0xff7f6e), 10, 3);
        }
        cairo_restore(cr);
    }
    // A corner radius of 30 instead of the default 14 rounds the front into a worn boulder.
    Block(cr, 168, 92, Lighter(rock, 0.25), rock, 30);
    Sticker(
        cr, [&](cairo_t* c) { SoftStarPath(c, kMid + 120, kTop + 58, 24, 10, 5, 0.1); }, t.accent, Outlined(3.5));
    for (auto [x, y] : {std::pair{-120.0, 50.0}, {-60.0, 74.0}, {20.0, 56.0}}) {
        Sticker(
            cr, [&, x = x, y = y](cairo_t* c) { CirclePath(c, kMid + x, kTop + y, 9); }, Lighter(rock, 0.4),
            StickerStyle{.outline = 2.5, .highlight = false});
    }
}

void GiftBox(cairo_t* cr, const PackTheme& t) {
    Block(cr, 160, 100, Lighter(t.accent, 0.2), t.accent, 8);
    Flat(
        cr, [&](cairo_t* c) { cairo_rectangle(c, kMid - 20, kTop + 14, 40, 82); }, Hex(0xffd84a));
    // Repeats the ribbon's rectangle to ink its edge; change both together.
    Line(
        cr, [&](cairo_t* c) { cairo_rectangle(c, kMid - 20, kTop + 14, 40, 82); }, kInk, 4);
    // The bow sits on the front edge, to the side of the mascot's feet.
    for (int side : {-1, 1}) {
        Sticker(
            cr,
            [&](cairo_t* c) {
                // A loop starts and ends at the knot, with its two control points spread above and
                // below, which gives a teardrop. side turns it to the left or the right.
                cairo_move_to(c, kMid + 140, kTop + 10);
                cairo_curve_to(c, kMid + 140 + side * 40, kTop - 20, kMid + 140 + side * 50, kTop + 30, kMid + 140,
                               kTop + 10);
                cairo_close_path(c);
            },
            Hex(0xffd84a), Outlined(4));
    }
    // Drawn last to cover the point where the two loops meet.
    Sticker(
        cr, [&](cairo_t* c) { CirclePath(c, kMid + 140, kTop + 10, 11); }, Hex(0xffc21f), Outlined(4));
}

// Chooses the drawing by the theme's motif, not by its number, so themes that share a motif share
// a shape. There is no default case: a motif added to the enum needs a case here, or its piece
// stays empty.
void Platform(cairo_t* cr, int theme) {
    const PackTheme& t = ThemeFor(theme);
    switch (t.motif) {
    case Motif::Cardboard:
        return Cardboard(cr, t);
    case Motif::Leaves:
        return Stump(cr, t);
    case Motif::Waves:
        return Dock(cr, t);
    case Motif::Dots:
        return ToyBlocks(cr, t);
    case Motif::Gears:
        return Workbench(cr, t);
    case Motif::Tiles:
        return Pancakes(cr, t);
    case Motif::Stars:
        return MoonRock(cr, t);
    case Motif::Clouds:
        // The fill is passed in because Cloud takes no colour from the theme.
        return Cloud(cr, t, Hex(0xf4f8ff));
    case Motif::Candy:
        return Cake(cr, t);
    case Motif::Crystals:
        return Crystal(cr, t);
    case Motif::Bricks:
        return Well(cr, t);
    case Motif::Hearts:
        return Cushion(cr, t);
    case Motif::Snow:
        return IceBlock(cr, t);
    case Motif::Sand:
        return Mesa(cr, t);
    case Motif::Circuits:
        return TechPad(cr, t);
    case Motif::Bubbles:
        return Reef(cr, t);
    case Motif::Confetti:
        return GiftBox(cr, t);
    }
}

// A Fizzwork machine top: a riveted drum on legs with pipes and a lamp of its own colour.
void Machine(cairo_t* cr, int i) {
    // The hue steps by 0.13 per machine from 0.55 and passes 1 from i = 4 on (0.52 + 0.55 = 1.07),
    // so Hsv has to accept hues above 1.
    const Color lamp = Hsv(0.13 * i + 0.55, 0.65, 0.95), steel = Hex(0x7d8a9a);
    for (int side : {-1, 1}) {
        Sticker(
            cr, [&](cairo_t* c) { RoundRectPath(c, kMid + side * 120 - 14, kTop + 40, 28, 70, 6); }, Hex(0x5f6b7a),
            Outlined(5));
    }
    // The pipe ends at kMid - 140, inside the drum's half width of 160, and is drawn before it so
    // that the open end disappears behind the drum.
    InkedLine(
        cr,
        [&](cairo_t* c) {
            cairo_move_to(c, kMid - 190, kTop + 100);
            cairo_curve_to(c, kMid - 190, kTop + 60, kMid - 170, kTop + 50, kMid - 140, kTop + 50);
        },
        Hex(0xc98a4b), 12, 4);
    // The front ends at kTop + 52, which hides the tops of the legs at kTop + 40 and leaves the
    // rest of them visible.
    Block(cr, 160, 56, Lighter(steel, 0.25), steel, 10);
    for (int k = -3; k <= 3; ++k) {
        Sticker(
            cr, [&](cairo_t* c) { CirclePath(c, kMid + k * 44, kTop + 30, 5); }, Hex(0xdfe5ec),
            StickerStyle{.outline = 2.5, .highlight = false});
    }
    // The halo comes first so that the lamp's outline stays sharp on top of it.
    Glow(cr, kMid + 130, kTop + 58, 26, WithAlpha(lamp, 0.8));
    Sticker(
        cr, [&](cairo_t* c) { CirclePath(c, kMid + 130, kTop + 58, 11); }, lamp, Outlined(3.5));
    // Spans kTop + 44 to kTop + 54, across the drum's lower edge at kTop + 52, in the lamp's
    // colour so that each machine has one accent.
    Sticker(
        cr, [&](cairo_t* c) { RoundRectPath(c, kMid - 60, kTop + 44, 120, 10, 5); }, lamp,
        StickerStyle{.outline = 3, .highlight = false});
}

} // namespace

// Registers the atlases and their frames without drawing anything. The lambdas are called later,
// after this function has returned, so they take i by value and hold no reference to a local. Each
// atlas reference is last used before the next NewAtlas call.
void DeclarePlatforms(Catalogue& catalogue) {
    AtlasSpec& s = catalogue.NewAtlas("char_supports", kCanvasW, kCanvasH);
    for (int i = 0; i < kPackThemes; ++i) {
        // Frames are placed in theme order, so the frame's position matches the theme's number.
        // The left margin is (440 - 420) / 2 = 10, which centres the piece on the canvas.
        s.Place(std::string("platform_") + ThemeFor(i).title, (kCanvasW - kPieceW) / 2, kPieceTop, kPieceW, kPieceH,
                [i](cairo_t* cr, double, double) { Platform(cr, i); });
    }
    // In January the game draws this platform 100 units lower; its art sits 100 higher on its
    // canvas, so that the mascot still stands on it.
    AtlasSpec& x = catalogue.NewAtlas("char_supports_xmas", kCanvasW, kCanvasH);
    for (int i = 0; i < 2; ++i) {
        // Both frames share one drawing and differ in height: just the second, i = 1, is raised by
        // 100.
        x.Place(i == 0 ? "winter_spare" : "winter_january", (kCanvasW - kPieceW) / 2, kPieceTop - (i == 1 ? 100 : 0),
                kPieceW, kPieceH, [](cairo_t* cr, double, double) {
                    // The theme only fills the parameter, since IceBlock does not read it.
                    IceBlock(cr, ThemeFor(12));
                    // Two little presents at the side.
                    Sticker(
                        cr, [](cairo_t* c) { RoundRectPath(c, kMid + 150, kTop + 50, 44, 44, 6); }, Hex(0xe2404f),
                        Outlined(4));
                    // The ribbon is centred on the present: (44 - 12) / 2 = 16, so it starts at
                    // kMid + 166.
                    Flat(
                        cr, [](cairo_t* c) { cairo_rectangle(c, kMid + 166, kTop + 50, 12, 44); }, Hex(0xffd84a));
                });
    }
    AtlasSpec& f = catalogue.NewAtlas("char_support_fizzwork", kCanvasW, kCanvasH);
    // The number goes into the frame's name and sets the lamp's hue; the shape is the same for all
    // eight.
    for (int i = 0; i < 8; ++i) {
        f.Place("machine" + std::to_string(i), (kCanvasW - kPieceW) / 2, kPieceTop, kPieceW, kPieceH,
                [i](cairo_t* cr, double, double) { Machine(cr, i); });
    }
}

} // namespace Vinesnap::ContentGen
