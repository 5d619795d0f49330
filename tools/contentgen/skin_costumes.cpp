/*
 * Draws the Mawbit mascot's costumes as cairo vector art and lists them in one table of skins.
 * Each costume function fills a Costume by pushing pieces into its layers (back, head, face,
 * hands, overBody) or by setting bodyPattern; a piece pairs a name, an attachment, a pivot and a
 * box with a drawing callback. Hat, OnBody and Held build most pieces and fix the origin their art
 * is drawn from, so the coordinates inside a callback are local to the crown, the body pivot or
 * the hand. Within a callback the order of calls is the stacking order, as later shapes paint over
 * earlier ones. Look turns a finished costume into a SkinLook, and SkinLooks builds the whole list
 * on its first call and keeps it.
 */
#include "skin_costumes.hpp"

#include "common_art.hpp"

#include <cmath>

namespace Vinesnap::ContentGen::Mascot {

namespace {

// Shorthand for the common sticker look. Ink(6) thickens the outline and keeps the highlight,
// while Ink(4, false) also drops the highlight, which suits small or flat parts. Fields not named
// here keep the defaults of StickerStyle.
StickerStyle Ink(double outline = 5, bool highlight = true) {
    return StickerStyle{.outline = outline, .highlight = highlight};
}

// The head's outline under a hat, from dx0 to dx1, relative to the crown (left to right).
void HeadEdge(cairo_t* cr, double dx0, double dx1, double lift = 0) {
    // The edge is sampled as 16 straight segments, so 17 points including both ends. The product
    // is formed in double before the division, so i / steps never truncates. With dx0 = -120 and
    // dx1 = 120 the points are 15 apart.
    const int steps = 16;
    for (int i = 0; i <= steps; ++i) {
        const double dx = dx0 + (dx1 - dx0) * i / steps;
        // A positive lift moves the edge up and a negative one moves it down, since y grows
        // downwards. Calling with dx0 greater than dx1 walks right to left, which is how closed
        // hat shapes return along the brow. Only line_to is used, so the edge joins on to the path
        // already begun by the caller.
        cairo_line_to(cr, dx, HeadOutlineBelowCrown(dx) - lift);
    }
}

// Clips to the body for art that lies on it; the origin is the body's pivot.
void ClipToBody(cairo_t* cr) {
    // Cairo adds to the current path, so anything left over from earlier drawing would become part
    // of the clip unless it is dropped first.
    cairo_new_path(cr);
    BodyOutlinePath(cr);
    // The new clip is intersected with the one in force and can't be widened again except by
    // restoring a saved state, so callers need cairo_save before this function and cairo_restore
    // after the art.
    cairo_clip(cr);
    cairo_new_path(cr);
}

// A piece on the head, pivot at the crown.
Piece Hat(const std::string& name, double left, double top, int w, int h, std::function<void(cairo_t*)> art) {
    // The art is captured by value because the piece keeps the callback and runs it after this
    // function has returned. The pose is ignored, so the hat is drawn alike in each pose. Left and
    // top are measured from the crown, so a left of -140 with a width of 280 is centred on it.
    return MakePiece(name, Attach::Body, kCrownX, kCrownY, left, top, w, h,
                     [art](cairo_t* cr, const Pose&) { art(cr); });
}

// A piece on the body, drawn relative to the body's pivot and clipped to it.
Piece OnBody(const std::string& name, std::function<void(cairo_t*)> art) {
    // All body pieces share one box, from -140 to 140 across and from -230 to 10 down, around the
    // body's pivot. Art may run past the silhouette on purpose, because the clip trims it to the
    // body's edge.
    return MakePiece(name, Attach::Body, kBodyPivotX, kBodyPivotY, -140, -230, 280, 240,
                     [art](cairo_t* cr, const Pose&) {
                         // Save and restore bracket both the clip and the art, so the clip ends
                         // with this piece, along with any transform the art leaves behind.
                         cairo_save(cr);
                         ClipToBody(cr);
                         art(cr);
                         cairo_restore(cr);
                     });
}

// A prop held in a hand: the origin is the hand's centre, +y runs on along the arm.
Piece Held(const std::string& name, bool left, double boxX, double boxY, int w, int h,
           std::function<void(cairo_t*)> art) {
    // The pivot offset is zero because the attachment already puts the origin in the hand. Long
    // props therefore reach towards positive y, while the part near the origin is what the hand
    // covers or grips.
    return MakePiece(name, left ? Attach::HandL : Attach::HandR, 0, 0, boxX, boxY, w, h,
                     [art](cairo_t* cr, const Pose&) { art(cr); });
}

// ---- Artist --------------------------------------------------------------------------------

Costume Artist() {
    Costume c;
    // Switches off the costume's sprout flag. The costumes whose headwear covers the top of the
    // head do this; Caesar and Disco leave the flag at its default.
    c.sprout = false;
    c.head.push_back(Hat("artist_beret", -118, -86, 220, 120, [](cairo_t* cr) {
        cairo_save(cr);
        // The angle is in radians and negative turns anticlockwise on screen, so the beret dips on
        // the left and rises on the right. The felt, its sheen, the stalk and the band all share
        // this tilt, which lasts until the restore below.
        cairo_rotate(cr, -0.2);
        const Color felt = Hex(0x9b2d55);
        Sticker(
            cr, [](cairo_t* c) { EllipsePath(c, -12, -26, 96, 34); }, felt, Ink(6));
        Flat(
            cr, [](cairo_t* c) { EllipsePath(c, -28, -36, 50, 12); }, WithAlpha(Lighter(felt, 0.3), 0.6));
        InkedLine(
            cr,
            [](cairo_t* c) {
                cairo_move_to(c, -10, -58);
                cairo_curve_to(c, -6, -68, 2, -72, 8, -70);
            },
            felt, 6, 3);
        // Drawn last so that the band lies over the lower edge of the felt.
        Sticker(
            cr, [](cairo_t* c) { RoundRectPath(c, -100, -14, 176, 14, 7); }, Darker(felt, 0.25), Ink(4, false));
        cairo_restore(cr);
    }));
    c.hands.push_back(Held("artist_palette", true, -58, -34, 100, 84, [](cairo_t* cr) {
        const Color wood = Hex(0xe2b06a);
        // The palette is one closed outline around the hand's origin. The hole at (8, 4) is
        // painted as a darker ellipse on top of the wood instead of being cut out of it.
        auto shape = [](cairo_t* p) {
            cairo_move_to(p, -8, -22);
            cairo_curve_to(p, 30, -30, 42, 0, 34, 16);
            cairo_curve_to(p, 26, 34, -24, 44, -44, 22);
            cairo_curve_to(p, -56, 8, -46, -16, -8, -22);
            cairo_close_path(p);
        };
        Sticker(cr, shape, wood, Ink(4));
        Flat(
            cr, [](cairo_t* p) { EllipsePath(p, 8, 4, 7, 6); }, Darker(wood, 0.35));
        const Color paints[5] = {Hex(0xff4a5f), Hex(0xffd23f), Hex(0x4fb0e0), Hex(0x62d26f), Hex(0x9b6bff)};
        // Positions run parallel to the paints array, so index i picks both the colour and the
        // place of one blob. A new blob needs an entry in both arrays and a larger loop bound.
        const double at[5][2] = {{-30, 14}, {-20, -8}, {2, -14}, {22, 4}, {-8, 26}};
        for (int i = 0; i < 5; ++i) {
            Sticker(
                cr, [&](cairo_t* p) { CirclePath(p, at[i][0], at[i][1], 7); }, paints[i],
                StickerStyle{.outline = 2.5, .highlight = false});
        }
    }));
    // The brush is stacked along the arm from three parts that meet: the handle runs from y -10 to
    // 40, the metal sleeve from 36 to 50 and the bristles from 50 to 66. The sleeve starts 4 units
    // early and is drawn later, so it hides the end of the handle.
    c.hands.push_back(Held("artist_brush", false, -14, -18, 28, 86, [](cairo_t* cr) {
        InkedLine(
            cr,
            [](cairo_t* p) {
                cairo_move_to(p, 0, -10);
                cairo_line_to(p, 0, 40);
            },
            Hex(0xc98a4b), 7, 3);
        Sticker(
            cr, [](cairo_t* p) { RoundRectPath(p, -6, 36, 12, 14, 3); }, Hex(0xc9d4ea), Ink(3, false));
        Sticker(
            cr,
            [](cairo_t* p) {
                cairo_move_to(p, -6, 50);
                cairo_curve_to(p, -7, 58, -2, 66, 0, 66);
                cairo_curve_to(p, 2, 66, 7, 58, 6, 50);
                cairo_close_path(p);
            },
            Hex(0x4fb0e0), Ink(3, false));
    }));
    return c;
}

// ---- Caesar --------------------------------------------------------------------------------

void Laurel(cairo_t* cr, double side) {
    // Draws one half of the wreath; side is -1 for the left and 1 for the right and mirrors both
    // the position and the lean of the leaves.
    const Color leaf = Hex(0x9cc43c), gold = Hex(0xe7c24a);
    for (int i = 0; i < 6; ++i) {
        // The six leaves go from the temple towards the middle: 112, 93, 74, 55, 36 and 17 units
        // from the crown's centre. The two halves therefore leave a gap of 34 between their
        // innermost leaves.
        const double dx = side * (112 - i * 19);
        const double y = HeadOutlineBelowCrown(dx) - 8;
        const double angle = side * (-0.9 + i * 0.16);
        cairo_save(cr);
        cairo_translate(cr, dx, y);
        // A leaf is drawn along +x and turned to point upwards. The two offsets add up to -3.1,
        // close to minus pi, which makes the halves near mirror images. The outermost leaf gets
        // -1.3 on the left and -1.8 on the right, so both lean slightly inwards, and the innermost
        // gets -2.1 and -1.0, so both lean outwards.
        cairo_rotate(cr, angle + (side < 0 ? -2.2 : -0.9));
        Sticker(
            cr,
            [](cairo_t* p) {
                cairo_move_to(p, 0, 0);
                cairo_curve_to(p, 8, -8, 22, -8, 30, 0);
                cairo_curve_to(p, 22, 8, 8, 8, 0, 0);
                cairo_close_path(p);
            },
            i % 2 ? leaf : Mix(leaf, gold, 0.5), StickerStyle{.outline = 3.5, .highlight = false});
        cairo_restore(cr);
    }
}

Costume Caesar() {
    Costume c;
    c.head.push_back(Hat("caesar_laurel", -140, -44, 280, 120, [](cairo_t* cr) {
        // The stem is stroked twice along the same path, first 9 wide in ink and then 4 wide in
        // green, which leaves 2.5 units of ink on each side. Both paths must stay identical or the
        // outline becomes uneven.
        Line(
            cr,
            [](cairo_t* p) {
                cairo_move_to(p, -120, HeadOutlineBelowCrown(-120) - 6);
                HeadEdge(p, -120, 120, 6);
            },
            kInk, 9);
        Line(
            cr,
            [](cairo_t* p) {
                cairo_move_to(p, -120, HeadOutlineBelowCrown(-120) - 6);
                HeadEdge(p, -120, 120, 6);
            },
            Hex(0x7fa22e), 4);
        // The leaves come after the stem and start 2 units above its line, so their bases cover
        // it.
        Laurel(cr, -1);
        Laurel(cr, 1);
    }));
    c.overBody.push_back(OnBody("caesar_toga", [](cairo_t* cr) {
        // A cream drape from the left shoulder to the right hip, its hem in purple.
        auto drape = [](cairo_t* p) {
            // The corners lie at x -150 and 150, beyond the piece's box, so that the body clip
            // forms the sides of the drape and its own vertical edges don't show.
            cairo_move_to(p, -150, -150);
            cairo_line_to(p, -100, -170);
            cairo_curve_to(p, -20, -100, 60, -40, 150, -20);
            cairo_line_to(p, 150, 10);
            cairo_line_to(p, 70, 10);
            cairo_curve_to(p, 10, -40, -80, -80, -150, -100);
            cairo_close_path(p);
        };
        Sticker(cr, drape, Hex(0xfff6e4), Ink(5));
        Line(
            cr,
            [](cairo_t* p) {
                cairo_move_to(p, -150, -108);
                cairo_curve_to(p, -80, -88, 10, -48, 74, 4);
            },
            Hex(0x7a3fa8), 8);
        // Three soft folds follow the slant of the drape: each starts 50 units further right and
        // 28 further down than the one before, at (-60, -116), (-10, -88) and (40, -60).
        for (int k = 0; k < 3; ++k) {
            Line(
                cr,
                [&](cairo_t* p) {
                    const double x = -60 + k * 50;
                    cairo_move_to(p, x, -116 + k * 28);
                    cairo_curve_to(p, x + 10, -100 + k * 28, x + 14, -80 + k * 28, x + 8, -62 + k * 28);
                },
                Hex(0xe6d6b8), 3);
        }
    }));
    return c;
}

// ---- Disco ---------------------------------------------------------------------------------

Costume Disco() {
    Costume c;
    c.head.push_back(Hat("disco_headband", -140, -150, 280, 200, [](cairo_t* cr) {
        const Color band = Hex(0xff4fa8);
        // The band is the strip between two copies of the head's edge. The first runs left to
        // right 14 units above the outline, and the second comes back right to left 2 units below
        // it, giving a height of 16. Reversing the second run keeps the sides from crossing.
        auto shape = [](cairo_t* p) {
            cairo_move_to(p, -124, HeadOutlineBelowCrown(-124) - 14);
            HeadEdge(p, -124, 124, 14);
            HeadEdge(p, 124, -124, -2);
            cairo_close_path(p);
        };
        Sticker(cr, shape, band, Ink(5));
        // Eleven gems sit 22 apart from x -110 to 110. Their height of 6 above the outline is
        // halfway between the band's edges at 14 above and 2 below.
        for (int i = -5; i <= 5; ++i) {
            const double dx = i * 22;
            // The colours alternate by odd and even. For a negative odd i the remainder is -1,
            // which still counts as true, so the pattern carries on evenly across the centre.
            Flat(
                cr, [&](cairo_t* p) { CirclePath(p, dx, HeadOutlineBelowCrown(dx) - 6, 4); },
                i % 2 ? Hex(0xfff6a0) : Hex(0xb8f4ff));
        }
        // A tall feather plume on one side.
        cairo_save(cr);
        // The origin moves to the band on the left side of the head, so the feathers grow from one
        // point there and tilt left together.
        cairo_translate(cr, -62, HeadOutlineBelowCrown(-62) - 12);
        cairo_rotate(cr, -0.35);
        for (int k = 0; k < 3; ++k) {
            const Color feather = k == 1 ? Hex(0x6ed3ff) : Hex(0x9b6bff);
            Sticker(
                cr,
                [&](cairo_t* p) {
                    // Each feather is smaller than the last and shifted sideways. The scale s goes
                    // 1, 0.78 and 0.56 and the offset o goes -12, 0 and 12, so the tips stand at y
                    // -120, -93.6 and -67.2. The tallest is at the back because it is drawn first.
                    const double s = 1 - k * 0.22, o = (k - 1) * 12;
                    cairo_move_to(p, o * 0.3, 0);
                    cairo_curve_to(p, o - 20 * s, -40 * s, o - 8 * s, -100 * s, o + 10 * s, -120 * s);
                    cairo_curve_to(p, o + 20 * s, -90 * s, o + 16 * s, -40 * s, o * 0.3, 0);
                    cairo_close_path(p);
                },
                feather, StickerStyle{.outline = 3.5});
        }
        // The star covers the point where the three feathers meet, so it has to come after them.
        Sticker(
            cr, [](cairo_t* p) { SoftStarPath(p, 0, -2, 14, 6, 5); }, Hex(0xfff07a), Ink(3));
        cairo_restore(cr);
    }));
    c.overBody.push_back(OnBody("disco_medallion", [](cairo_t* cr) {
        const Color gold = Hex(0xffc93a);
        Line(
            cr,
            [](cairo_t* p) {
                cairo_move_to(p, -80, -82);
                cairo_curve_to(p, -50, -40, 50, -40, 80, -82);
            },
            kInk, 8);
        for (int k = 0; k <= 12; ++k) {
            // Dividing by 12.0 keeps t fractional. The thirteen beads are spaced evenly in x from
            // -80 to 80, and t * (1 - t) is zero at both ends, so the first and last bead sit at y
            // -82. At t = 0.5 the height is about -35.4, where the medallion, drawn later, covers
            // the bead.
            const double t = k / 12.0;
            const double x = -80 + 160 * t, y = -82 + 4 * 42 * t * (1 - t) * 0.74 * 1.5;
            Flat(
                cr, [&](cairo_t* p) { CirclePath(p, x, y, 3.4); }, gold);
        }
        Sticker(
            cr, [](cairo_t* p) { CirclePath(p, 0, -30, 20); }, gold, Ink(4));
        Sticker(
            cr, [](cairo_t* p) { SoftStarPath(p, 0, -30, 13, 6, 5); }, Hex(0xff8a3d), StickerStyle{.outline = 2.5});
    }));
    return c;
}

// ---- Medieval ------------------------------------------------------------------------------

Costume Medieval() {
    Costume c;
    c.sprout = false;
    c.head.push_back(Hat("medieval_helmet", -140, -150, 280, 220, [](cairo_t* cr) {
        const Color steel = Hex(0xb9c4d0), plume = Hex(0xe2404f);
        // The plume rises from a holder on top.
        for (int k = -2; k <= 2; ++k) {
            Sticker(
                cr,
                [&](cairo_t* p) {
                    cairo_move_to(p, 0, -50);
                    cairo_curve_to(p, k * 16 - 10, -90, k * 26 - 10, -120, k * 30, -136 + std::abs(k) * 10);
                    cairo_curve_to(p, k * 26 + 10, -116, k * 16 + 10, -88, 0, -50);
                    cairo_close_path(p);
                },
                k % 2 ? Darker(plume, 0.1) : plume, StickerStyle{.outline = 3.5, .highlight = false});
        }
        // The dome's top reaches y -64, above the root of the plume at -50, so drawing it after
        // the feathers hides where they join. Its lower side follows the head's edge 8 units below
        // the outline, so no skin shows beneath the rim.
        auto dome = [](cairo_t* p) {
            cairo_move_to(p, -126, HeadOutlineBelowCrown(-126) + 2);
            cairo_curve_to(p, -128, -40, -70, -64, 0, -64);
            cairo_curve_to(p, 70, -64, 128, -40, 126, HeadOutlineBelowCrown(126) + 2);
            HeadEdge(p, 126, -126, -8);
            cairo_close_path(p);
        };
        Sticker(cr, dome, steel, Ink(6));
        Line(
            cr,
            [](cairo_t* p) {
                cairo_move_to(p, 0, -62);
                cairo_line_to(p, 0, -4);
            },
            Darker(steel, 0.25), 6);
        // Nine rivets, 26 apart from x -104 to 104, follow the rim by taking their height from the
        // head's outline. A change to the head's shape moves them along with the helmet.
        for (int i = -4; i <= 4; ++i) {
            const double dx = i * 26;
            Sticker(
                cr, [&](cairo_t* p) { CirclePath(p, dx, HeadOutlineBelowCrown(dx) - 2, 5); }, Hex(0xe8edf2),
                StickerStyle{.outline = 2.5, .highlight = false});
        }
        // The nose guard between the eyes.
        Sticker(
            cr, [](cairo_t* p) { RoundRectPath(p, -8, -10, 16, 56, 6); }, steel, Ink(4));
        Sticker(
            cr, [](cairo_t* p) { RoundRectPath(p, -10, -58, 20, 14, 5); }, Hex(0xffc93a), Ink(3.5));
    }));
    c.hands.push_back(Held("medieval_shield", true, -48, -44, 96, 96, [](cairo_t* cr) {
        // The outline is kept in one lambda because it is needed three times: for the filled
        // shield, for the clip around the cross and for the final ink line.
        auto shape = [](cairo_t* p) {
            cairo_move_to(p, -34, -34);
            cairo_line_to(p, 34, -34);
            cairo_curve_to(p, 36, 6, 20, 26, 0, 40);
            cairo_curve_to(p, -20, 26, -36, 6, -34, -34);
            cairo_close_path(p);
        };
        Sticker(cr, shape, Hex(0x3f7fd9), Ink(5));
        cairo_save(cr);
        // Saving the state doesn't save or clear the path, and the lambda only adds to it, so the
        // path is emptied before the clip outline is laid down.
        cairo_new_path(cr);
        shape(cr);
        cairo_clip(cr);
        // Both bars run past the shield, the upright from y -40 to 50 and the crossbar from x -40
        // to 40, and the clip cuts them to its curved edge.
        Flat(
            cr, [](cairo_t* p) { cairo_rectangle(p, -7, -40, 14, 90); }, Hex(0xffd23f));
        Flat(
            cr, [](cairo_t* p) { cairo_rectangle(p, -40, -12, 80, 14); }, Hex(0xffd23f));
        cairo_restore(cr);
        // The bars paint over the inner half of the ink, so the outline is stroked again. This
        // must follow the restore, as the clip would otherwise cut away the outer half of the
        // line.
        Line(cr, shape, kInk, 5);
    }));
    return c;
}

// ---- Pharaoh -------------------------------------------------------------------------------

void Stripes(cairo_t* cr, double x0, double x1, double step, Color color, double angle = 0) {
    // The step must be greater than zero or the loop never ends. Both ends are candidates, but the
    // last stripe falls at or before x1: from -140 to 140 in steps of 22 the last of 13 stripes is
    // at 124.
    for (double x = x0; x <= x1; x += step) {
        Line(
            cr,
            [&](cairo_t* p) {
                cairo_move_to(p, x, -200);
                // Each line is 400 units tall and its foot shifts by tan(angle) * 400, so an angle
                // of zero gives upright stripes. The lines reach far beyond any hat, and the
                // caller is expected to have set a clip.
                cairo_line_to(p, x + std::tan(angle) * 400, 200);
            },
            color, step * 0.45);
    }
}

Costume Pharaoh() {
    Costume c;
    c.sprout = false;
    const Color blue = Hex(0x2f5fc4), gold = Hex(0xf2c440);
    // Built directly with MakePiece since this cloth goes into the back layer, though it shares
    // the crown as its pivot with the hat. The colours are captured by value because the callback
    // outlives this function's locals.
    c.back.push_back(MakePiece("pharaoh_lappets", Attach::Body, kCrownX, kCrownY, -170, -20, 340, 200,
                               [blue, gold](cairo_t* cr, const Pose&) {
                                   // The cloth hangs behind the head down to the shoulders.
                                   for (int side : {-1, 1}) {
                                       auto flap = [side](cairo_t* p) {
                                           cairo_move_to(p, side * 100, 20);
                                           cairo_line_to(p, side * 150, 150);
                                           cairo_curve_to(p, side * 140, 170, side * 110, 172, side * 92, 160);
                                           cairo_line_to(p, side * 70, 40);
                                           cairo_close_path(p);
                                       };
                                       // Same sequence as on the shield: fill the flap, clip to
                                       // it, paint the stripes, restore, then stroke the ink again
                                       // over the stripe ends.
                                       Sticker(cr, flap, gold, Ink(5, false));
                                       cairo_save(cr);
                                       cairo_new_path(cr);
                                       flap(cr);
                                       cairo_clip(cr);
                                       for (int k = 0; k < 8; ++k) {
                                           Line(
                                               cr,
                                               [&](cairo_t* p) {
                                                   // Eight stripes, 20 apart, each fall 20 units from
                                                   // the inner end at x 40 to the outer end at x 180.
                                                   // Both ends lie outside the flap, so the clip
                                                   // decides where a stripe stops.
                                                   cairo_move_to(p, side * 40, 40 + k * 20);
                                                   cairo_line_to(p, side * 180, 60 + k * 20);
                                               },
                                               blue, 9);
                                       }
                                       cairo_restore(cr);
                                       Line(cr, flap, kInk, 5);
                                   }
                               }));
    c.head.push_back(Hat("pharaoh_nemes", -140, -90, 280, 170, [blue, gold](cairo_t* cr) {
        // The head cloth starts 12 units below the outline at the sides, while its front edge runs
        // 4 units above it. The brow band drawn further down covers that front edge.
        auto dome = [](cairo_t* p) {
            cairo_move_to(p, -132, HeadOutlineBelowCrown(-132) + 12);
            cairo_curve_to(p, -130, -34, -70, -54, 0, -54);
            cairo_curve_to(p, 70, -54, 130, -34, 132, HeadOutlineBelowCrown(132) + 12);
            HeadEdge(p, 132, -132, 4);
            cairo_close_path(p);
        };
        Sticker(cr, dome, gold, Ink(6));
        cairo_save(cr);
        cairo_new_path(cr);
        dome(cr);
        cairo_clip(cr);
        Stripes(cr, -140, 140, 22, blue);
        cairo_restore(cr);
        Line(cr, dome, kInk, 6);
        // The gold brow band and a small cobra emblem.
        Line(
            cr,
            [](cairo_t* p) {
                cairo_move_to(p, -130, HeadOutlineBelowCrown(-130) + 4);
                HeadEdge(p, -130, 130, 2);
            },
            kInk, 15);
        Line(
            cr,
            [](cairo_t* p) {
                cairo_move_to(p, -130, HeadOutlineBelowCrown(-130) + 4);
                HeadEdge(p, -130, 130, 2);
            },
            gold, 8);
        Sticker(
            cr,
            [](cairo_t* p) {
                cairo_move_to(p, 0, -30);
                cairo_curve_to(p, 12, -30, 14, -14, 8, -6);
                cairo_line_to(p, 0, 2);
                cairo_line_to(p, -8, -6);
                cairo_curve_to(p, -14, -14, -12, -30, 0, -30);
                cairo_close_path(p);
            },
            gold, Ink(3.5));
        Flat(
            cr, [](cairo_t* p) { CirclePath(p, 0, -18, 4); }, Hex(0xe2404f));
    }));
    c.overBody.push_back(OnBody("pharaoh_collar", [blue, gold](cairo_t* cr) {
        const Color beads[3] = {gold, blue, Hex(0xe2603f)};
        // The rows are 12 apart and each stroke is 12 wide, so the three colours lie edge to edge
        // with no body showing between them. The ends of the rows rise 30 units above y, which
        // bends the collar around the neck, and the clip trims them at the body's sides.
        for (int row = 0; row < 3; ++row) {
            Line(
                cr,
                [&](cairo_t* p) {
                    const double y = -40 + row * 12;
                    cairo_move_to(p, -120, y - 30);
                    cairo_curve_to(p, -60, y + 6, 60, y + 6, 120, y - 30);
                },
                beads[row], 12);
        }
        Line(
            cr,
            [](cairo_t* p) {
                cairo_move_to(p, -120, -4);
                cairo_curve_to(p, -60, 32, 60, 32, 120, -4);
            },
            kInk, 4);
    }));
    return c;
}

// ---- Pirate --------------------------------------------------------------------------------

Costume Pirate() {
    Costume c;
    c.sprout = false;
    c.head.push_back(Hat("pirate_hat", -150, -100, 300, 140, [](cairo_t* cr) {
        const Color felt = Hex(0x2e2a3a), trim = Hex(0xf2c440);
        // This hat has its own curved lower edge rather than following the head's outline. Its
        // underside arches from y 12 at the tips up to -18 in the middle, so the trim line below
        // is shaped to run just above that arch.
        auto hat = [](cairo_t* p) {
            cairo_move_to(p, -140, 12);
            cairo_curve_to(p, -130, -30, -110, -60, -60, -66);
            cairo_curve_to(p, -30, -88, 30, -88, 60, -66);
            cairo_curve_to(p, 110, -60, 130, -30, 140, 12);
            cairo_curve_to(p, 90, -12, 40, -20, 0, -18);
            cairo_curve_to(p, -40, -20, -90, -12, -140, 12);
            cairo_close_path(p);
        };
        Sticker(cr, hat, felt, Ink(6));
        Line(
            cr,
            [](cairo_t* p) {
                cairo_move_to(p, -132, 4);
                cairo_curve_to(p, -90, -18, -40, -26, 0, -24);
                cairo_curve_to(p, 40, -26, 90, -18, 132, 4);
            },
            trim, 5);
        // Crossed bones and a round white emblem.
        for (int side : {-1, 1}) {
            InkedLine(
                cr,
                [side](cairo_t* p) {
                    cairo_move_to(p, -16 * side, -34);
                    cairo_line_to(p, 16 * side, -62);
                },
                kWhite, 6, 2.5);
        }
        Sticker(
            cr, [](cairo_t* p) { CirclePath(p, 0, -50, 12); }, kWhite, Ink(3, false));
        Flat(
            cr, [](cairo_t* p) { CirclePath(p, -4, -51, 2.6); }, felt);
        Flat(
            cr, [](cairo_t* p) { CirclePath(p, 4, -51, 2.6); }, felt);
    }));
    // The pivot is the eye itself, so the patch is drawn around (0, 0) and moves with kEyeRX and
    // kEyeY. The strap goes first and the patch hides its middle, which makes it seem to run
    // behind.
    c.face.push_back(
        MakePiece("pirate_patch", Attach::Body, kEyeRX, kEyeY, -70, -64, 140, 120, [](cairo_t* cr, const Pose&) {
            Line(
                cr,
                [](cairo_t* p) {
                    cairo_move_to(p, -60, -54);
                    cairo_line_to(p, 56, 40);
                },
                kInk, 6);
            Sticker(
                cr, [](cairo_t* p) { EllipsePath(p, 0, 2, 34, 30); }, Hex(0x2e2a3a), Ink(4));
        }));
    return c;
}

// ---- Prehistoric ---------------------------------------------------------------------------

Costume Prehistoric() {
    Costume c;
    c.sprout = false;
    // The pelt is set as the body's pattern and not added as a piece, so it has no name, box or
    // pivot of its own. The pose and the body colours passed in are ignored, as the fur has fixed
    // colours.
    c.bodyPattern = [](cairo_t* cr, const Pose&, const BodyColors&) {
        // A spotted pelt slung from the right shoulder, its hem torn in points.
        const Color fur = Hex(0xf0b552), spot = Hex(0x7a4a1f);
        auto pelt = [](cairo_t* p) {
            cairo_move_to(p, 160, -190);
            cairo_line_to(p, 160, 10);
            cairo_line_to(p, -160, 10);
            cairo_line_to(p, -160, -40);
            // Each turn adds a point and a notch to the hem, 40 units further right, and the hem
            // climbs as it goes. The first pair is (-140, -62) and (-120, -44) and the last is
            // (140, -126) and (160, -128), which meets the right side of the pelt.
            for (int k = 0; k < 8; ++k) {
                const double x = -160 + k * 40;
                cairo_line_to(p, x + 20, -62 + (k % 2) * 6 - k * 10);
                cairo_line_to(p, x + 40, -44 - k * 12);
            }
            cairo_line_to(p, 160, -190);
            cairo_close_path(p);
        };
        Sticker(cr, pelt, fur, StickerStyle{.outline = 5, .highlight = false});
        // A fresh generator with a fixed seed is made at each call, so the spots keep their places
        // from one drawing to the next. Position and size draw from the same sequence, so adding
        // or removing a draw changes the spots that follow.
        Rng rng(7);
        for (int k = 0; k < 14; ++k) {
            // The last term lifts the spots as x grows, in step with the rising hem: by 14 units
            // at x -120 and by 105 at x 140.
            const double x = rng.Uniform(-120, 140), y = rng.Uniform(-60, -5) - (x + 160) * 0.35;
            Flat(
                cr, [&](cairo_t* p) { EllipsePath(p, x, y, rng.Uniform(6, 10), rng.Uniform(5, 8)); }, spot);
        }
    };
    c.head.push_back(Hat("prehistoric_hair", -100, -96, 200, 130, [](cairo_t* cr) {
        const Color hair = Hex(0x5a3a24);
        Sticker(
            cr,
            [](cairo_t* p) {
                cairo_move_to(p, -80, HeadOutlineBelowCrown(-80) + 4);
                // Tips of the hair from left to right. For each one the path goes up to the tip
                // and then down to a notch 10 units further right, 14 above the head's outline, so
                // the list must stay in order of x for the spikes not to cross.
                const double tips[][2] = {{-70, -34}, {-44, -22}, {-30, -58}, {-8, -30}, {8, -66},
                                          {24, -32},  {46, -52},  {56, -20},  {80, -30}};
                for (auto [x, y] : tips) {
                    cairo_line_to(p, x, y);
                    cairo_line_to(p, x + 10, HeadOutlineBelowCrown(x + 10) - 14);
                }
                cairo_line_to(p, 80, HeadOutlineBelowCrown(80) + 4);
                // Returns along the head 2 units below the outline, so the hair overlaps the scalp
                // without a gap.
                HeadEdge(p, 80, -80, -2);
                cairo_close_path(p);
            },
            hair, Ink(5));
        // A bone stuck through the tuft.
        cairo_save(cr);
        // Shaft and knobs are drawn around the bone's own centre and tilted as one. The shaft is
        // 80 long, so knobs at x -40 and 40 sit on its ends, paired 6 above and 6 below its axis.
        cairo_translate(cr, 4, -34);
        cairo_rotate(cr, -0.35);
        Sticker(
            cr, [](cairo_t* p) { RoundRectPath(p, -40, -6, 80, 12, 6); }, Hex(0xfff6e4), Ink(4, false));
        for (int side : {-1, 1}) {
            for (int k : {-1, 1}) {
                Sticker(
                    cr, [&](cairo_t* p) { CirclePath(p, side * 40, k * 6, 8); }, Hex(0xfff6e4), Ink(4, false));
            }
        }
        cairo_restore(cr);
    }));
    // The club widens away from the hand: it is 12 across at y -10 and 40 across at y 84, with the
    // heavy end furthest along the arm.
    c.hands.push_back(Held("prehistoric_club", false, -30, -16, 60, 110, [](cairo_t* cr) {
        Sticker(
            cr,
            [](cairo_t* p) {
                cairo_move_to(p, -6, -10);
                cairo_line_to(p, 6, -10);
                cairo_curve_to(p, 10, 30, 26, 60, 20, 84);
                cairo_curve_to(p, 14, 96, -14, 96, -20, 84);
                cairo_curve_to(p, -26, 60, -10, 30, -6, -10);
                cairo_close_path(p);
            },
            Hex(0xa86a3a), Ink(4));
        // Only the first entry spells out std::pair; it fixes the element type for the plain brace
        // lists after it. The init-captures below copy x and y into ordinary lambda members, which
        // also works on compilers that don't capture structured bindings directly.
        for (auto [x, y] : {std::pair{-8.0, 62.0}, {10.0, 74.0}, {-4.0, 84.0}}) {
            Flat(
                cr, [&, x = x, y = y](cairo_t* p) { EllipsePath(p, x, y, 4, 3); }, Hex(0x6e3f1f));
        }
    }));
    return c;
}

// ---- Western -------------------------------------------------------------------------------

Costume Western() {
    Costume c;
    c.sprout = false;
    c.head.push_back(Hat("western_hat", -170, -110, 340, 150, [](cairo_t* cr) {
        const Color leather = Hex(0xa86a3a);
        Sticker(
            cr,
            [](cairo_t* p) {
                // The crown has two peaks at y -84 with a dent to -70 between them. Unlike the
                // close-fitting hats it doesn't use the head's outline, as the brim closes off its
                // foot.
                cairo_move_to(p, -64, 0);
                cairo_curve_to(p, -70, -50, -54, -86, -26, -84);
                cairo_curve_to(p, -12, -84, -6, -70, 0, -70);
                cairo_curve_to(p, 6, -70, 12, -84, 26, -84);
                cairo_curve_to(p, 54, -86, 70, -50, 64, 0);
                cairo_close_path(p);
            },
            leather, Ink(6));
        Sticker(
            cr, [](cairo_t* p) { RoundRectPath(p, -66, -22, 132, 16, 6); }, Hex(0x3b2336), Ink(3, false));
        Sticker(
            cr,
            [](cairo_t* p) {
                // The brim is two arcs that share their ends at (-160, -28) and (160, -28). The
                // upper one sags to y 6 in the middle and the lower one to 26, so the brim is 20
                // deep at the front and tapers to turned-up points.
                cairo_move_to(p, -160, -28);
                cairo_curve_to(p, -130, 6, -70, 8, 0, 6);
                cairo_curve_to(p, 70, 8, 130, 6, 160, -28);
                cairo_curve_to(p, 150, 14, 80, 26, 0, 26);
                cairo_curve_to(p, -80, 26, -150, 14, -160, -28);
                cairo_close_path(p);
            },
            Darker(leather, 0.08), Ink(6));
    }));
    c.overBody.push_back(OnBody("western_bandana", [](cairo_t* cr) {
        const Color red = Hex(0xd9363e);
        Sticker(
            cr,
            [](cairo_t* p) {
                // The scarf is a triangle whose top edge sags across the neck and whose lower tip
                // is rounded between x -8 and 8. The top corners at x -110 and 110 may pass the
                // body's sides, where the clip trims them.
                cairo_move_to(p, -110, -70);
                cairo_curve_to(p, -40, -44, 40, -44, 110, -70);
                cairo_line_to(p, 8, -6);
                cairo_curve_to(p, 4, -2, -4, -2, -8, -6);
                cairo_close_path(p);
            },
            red, Ink(5));
        for (auto [x, y] : {std::pair{-50.0, -48.0}, {0.0, -30.0}, {48.0, -50.0}, {-20.0, -52.0}, {22.0, -16.0}}) {
            Flat(
                cr, [&, x = x, y = y](cairo_t* p) { CirclePath(p, x, y, 4); }, kWhite);
        }
        cairo_save(cr);
        // The star is drawn around its own origin on the left of the chest, so moving the badge
        // takes a change to this one translation.
        cairo_translate(cr, -96, -34);
        DrawStar(cr, 0, 0, 20, Hex(0xffd23f), 4);
        cairo_restore(cr);
    }));
    return c;
}

// ---- China ---------------------------------------------------------------------------------

Costume China() {
    Costume c;
    c.sprout = false;
    const Color red = Hex(0xd6313c), gold = Hex(0xf2c440);
    c.head.push_back(Hat("china_cap", -110, -80, 220, 110, [red, gold](cairo_t* cr) {
        Sticker(
            cr,
            [](cairo_t* p) {
                cairo_move_to(p, -92, HeadOutlineBelowCrown(-92) + 2);
                cairo_curve_to(p, -92, -40, -50, -58, 0, -58);
                cairo_curve_to(p, 50, -58, 92, -40, 92, HeadOutlineBelowCrown(92) + 2);
                HeadEdge(p, 92, -92, -2);
                cairo_close_path(p);
            },
            Hex(0x2b2336), Ink(6));
        Line(
            cr,
            [](cairo_t* p) {
                cairo_move_to(p, -92, HeadOutlineBelowCrown(-92) - 4);
                HeadEdge(p, -92, 92, 4);
            },
            red, 8);
        // Seven seams fan out slightly towards the rim: they are 26 apart at the top and 30 apart
        // at the foot. The outer ones begin lower, by 3 units per step from the middle, as the cap
        // rounds off, and they end 10 above the head's outline.
        for (int k = -3; k <= 3; ++k) {
            Line(
                cr,
                [&](cairo_t* p) {
                    cairo_move_to(p, k * 26, -56 + std::abs(k) * 3);
                    cairo_line_to(p, k * 30, HeadOutlineBelowCrown(k * 30) - 10);
                },
                Hex(0x4a4058), 2.5);
        }
        Sticker(
            cr, [](cairo_t* p) { CirclePath(p, 0, -64, 11); }, red, Ink(4));
        Flat(
            cr, [](cairo_t* p) { CirclePath(p, -3, -67, 3); }, gold);
    }));
    c.overBody.push_back(OnBody("china_collar", [red, gold](cairo_t* cr) {
        Sticker(
            cr,
            [](cairo_t* p) {
                // The collar is a curved band, 30 units tall at its ends. The gold line that
                // follows starts 2 units inside the lower corners and bends the same way, so it
                // reads as a trim along the lower edge.
                cairo_move_to(p, -118, -74);
                cairo_curve_to(p, -50, -44, 50, -44, 118, -74);
                cairo_line_to(p, 118, -44);
                cairo_curve_to(p, 50, -16, -50, -16, -118, -44);
                cairo_close_path(p);
            },
            red, Ink(5));
        Line(
            cr,
            [](cairo_t* p) {
                cairo_move_to(p, -116, -46);
                cairo_curve_to(p, -50, -18, 50, -18, 116, -46);
            },
            gold, 4);
        // A knotted button in the middle.
        Line(
            cr,
            [](cairo_t* p) {
                cairo_move_to(p, -14, -32);
                cairo_curve_to(p, -6, -44, 6, -44, 14, -32);
                cairo_curve_to(p, 6, -20, -6, -20, -14, -32);
            },
            gold, 4);
        Sticker(
            cr, [](cairo_t* p) { CirclePath(p, 0, -32, 5); }, gold, Ink(2.5, false));
    }));
    c.hands.push_back(Held("china_lantern", true, -34, -20, 68, 120, [red, gold](cairo_t* cr) {
        Line(
            cr,
            [](cairo_t* p) {
                cairo_move_to(p, 0, -6);
                cairo_line_to(p, 0, 22);
            },
            kInk, 3);
        // The lantern body is centred at y 54 with a radius of 30 downwards, so it spans y 24 to
        // 84. The cord above ends at 22 and the gold caps are centred on exactly those two
        // heights.
        Sticker(
            cr, [](cairo_t* p) { EllipsePath(p, 0, 54, 28, 30); }, red, Ink(4));
        // The ribs are nested ellipses with horizontal radii of 9, 17 and 25 and a shared height
        // of 29, all inside the body's 28 by 30, which suggests a round paper shell.
        for (int k = -1; k <= 1; ++k) {
            Line(
                cr, [&](cairo_t* p) { EllipsePath(p, 0, 54, 9 + std::abs(k) * 0 + (k + 1) * 8, 29); }, Darker(red, 0.2),
                2.5);
        }
        // The glow is laid over the body and ribs but under the caps, so the paper seems lit from
        // inside while the gold stays solid.
        Glow(cr, 0, 54, 20, WithAlpha(Hex(0xffe27a), 0.6));
        for (double y : {24.0, 84.0}) {
            Sticker(
                cr, [&](cairo_t* p) { RoundRectPath(p, -14, y - 4, 28, 8, 3); }, gold, Ink(3, false));
        }
        InkedLine(
            cr,
            [](cairo_t* p) {
                cairo_move_to(p, 0, 88);
                cairo_line_to(p, 0, 104);
            },
            gold, 4, 2);
    }));
    return c;
}

// ---- Industrial ----------------------------------------------------------------------------

Costume Industrial() {
    Costume c;
    c.sprout = false;
    c.head.push_back(Hat("industrial_cap", -140, -84, 290, 120, [](cairo_t* cr) {
        const Color tweed = Hex(0x7a6a5a);
        Sticker(
            cr,
            [](cairo_t* p) {
                // The cap is lopsided, reaching x -104 on the left and 106 on the right with its
                // top point at x 10, to go with the peak that sticks out on the right.
                cairo_move_to(p, -104, HeadOutlineBelowCrown(-104));
                cairo_curve_to(p, -110, -40, -50, -62, 10, -58);
                cairo_curve_to(p, 70, -54, 110, -30, 106, HeadOutlineBelowCrown(106));
                HeadEdge(p, 106, -104, -4);
                cairo_close_path(p);
            },
            tweed, Ink(6));
        for (int k = -4; k <= 4; ++k) {
            Line(
                cr,
                [&](cairo_t* p) {
                    // Each thread leans to the right, from k * 22 - 6 at the top to k * 24 + 6 at
                    // the foot; the middle one runs from x -6 to 6.
                    cairo_move_to(p, k * 22 - 6, -52);
                    cairo_line_to(p, k * 24 + 6, HeadOutlineBelowCrown(k * 24) - 8);
                },
                Darker(tweed, 0.15), 2.5);
        }
        // The peak, and goggles pushed up on the cap.
        Sticker(
            cr,
            [](cairo_t* p) {
                cairo_move_to(p, 20, HeadOutlineBelowCrown(20) - 6);
                cairo_curve_to(p, 70, 0, 120, 4, 138, 20);
                cairo_curve_to(p, 110, 30, 60, 26, 20, HeadOutlineBelowCrown(20) + 4);
                cairo_close_path(p);
            },
            Darker(tweed, 0.2), Ink(5));
        Line(
            cr,
            [](cairo_t* p) {
                cairo_move_to(p, -100, -22);
                cairo_curve_to(p, -40, -40, 40, -40, 100, -22);
            },
            Hex(0x3b2336), 7);
        // The lenses are centred 52 apart and each rim has a radius of 18, so 16 units of strap
        // show between them. Rim and glass are drawn after the strap, which then seems to pass
        // behind them.
        for (int side : {-1, 1}) {
            Sticker(
                cr, [&](cairo_t* p) { CirclePath(p, side * 26, -40, 18); }, Hex(0xc98a4b), Ink(4));
            Sticker(
                cr, [&](cairo_t* p) { CirclePath(p, side * 26, -40, 11); }, Hex(0x9fe0f0),
                StickerStyle{.outline = 2.5});
        }
    }));
    c.overBody.push_back(OnBody("industrial_braces", [](cairo_t* cr) {
        for (int side : {-1, 1}) {
            InkedLine(
                cr,
                [side](cairo_t* p) {
                    // The braces start far above the chest and end below the pivot, so the body
                    // clip cuts both ends cleanly. They draw closer on the way down, from 86 units
                    // off centre to 66, and the buttons sit on them at 72.
                    cairo_move_to(p, side * 86, -200);
                    cairo_curve_to(p, side * 76, -120, side * 70, -60, side * 66, 10);
                },
                Hex(0x3f7fd9), 14, 3);
            Sticker(
                cr, [side](cairo_t* p) { CirclePath(p, side * 72, -50, 7); }, Hex(0xffd23f), Ink(3, false));
        }
    }));
    c.hands.push_back(Held("industrial_spanner", false, -26, -20, 52, 110, [](cairo_t* cr) {
        const Color steel = Hex(0xb9c4d0);
        // The shaft ends at y 64, inside the head of the spanner, whose circle around (0, 74) with
        // radius 20 begins at 54. The head is drawn second and hides the joint.
        Sticker(
            cr, [](cairo_t* p) { RoundRectPath(p, -7, -10, 14, 74, 6); }, steel, Ink(4));
        Sticker(
            cr,
            [](cairo_t* p) {
                cairo_arc(p, 0, 74, 20, 0, 2 * kPi);
                cairo_new_sub_path(p);
                cairo_move_to(p, -8, 98);
                cairo_line_to(p, -8, 78);
                cairo_line_to(p, 8, 78);
                cairo_line_to(p, 8, 98);
                cairo_close_path(p);
            },
            steel, Ink(4));
    }));
    return c;
}

// ---- Cyborg --------------------------------------------------------------------------------

Costume Cyborg() {
    Costume c;
    c.sprout = false;
    const Color steel = Hex(0xaab6c4), glow = Hex(0xff3b5c);
    c.head.push_back(Hat("cyborg_plate", -140, -140, 280, 180, [steel, glow](cairo_t* cr) {
        // A steel plate over the left of the crown and an antenna on the right.
        InkedLine(
            cr,
            [](cairo_t* p) {
                cairo_move_to(p, 40, HeadOutlineBelowCrown(40));
                cairo_line_to(p, 60, -96);
            },
            Hex(0x7d8a9a), 5, 3);
        Glow(cr, 60, -102, 22, WithAlpha(glow, 0.7));
        Sticker(
            cr, [](cairo_t* p) { CirclePath(p, 60, -102, 9); }, glow, Ink(3.5));
        Sticker(
            cr,
            [](cairo_t* p) {
                // The plate covers the head from x -128 to 16 only, and its lower edge lies 6
                // units below the outline. The antenna's foot at x 40 stays clear of it.
                cairo_move_to(p, -128, HeadOutlineBelowCrown(-128) + 10);
                cairo_curve_to(p, -128, -30, -80, -44, -20, -44);
                cairo_line_to(p, 16, -44);
                HeadEdge(p, 16, -128, -6);
                cairo_close_path(p);
            },
            steel, Ink(6));
        for (auto [x, y] : {std::pair{-96.0, -10.0}, {-60.0, -28.0}, {-20.0, -32.0}, {-110.0, 20.0}}) {
            Sticker(
                cr, [&, x = x, y = y](cairo_t* p) { CirclePath(p, x, y, 4.5); }, Hex(0xe8edf2),
                StickerStyle{.outline = 2, .highlight = false});
        }
        Line(
            cr,
            [](cairo_t* p) {
                cairo_move_to(p, -76, -36);
                cairo_line_to(p, -70, -2);
                cairo_line_to(p, -40, 4);
            },
            Darker(steel, 0.3), 3);
    }));
    c.face.push_back(MakePiece(
        "cyborg_lens", Attach::Body, kEyeLX, kEyeY, -58, -58, 116, 116, [steel, glow](cairo_t* cr, const Pose&) {
            // A bionic rim round the left eye with a red glass over it.
            Flat(
                cr, [](cairo_t* p) { EllipsePath(p, 0, 0, kEyeRadiusX, kEyeRadiusY); }, WithAlpha(glow, 0.28));
            Line(
                cr,
                [](cairo_t* p) {
                    cairo_move_to(p, -kEyeRadiusX + 6, -6);
                    cairo_line_to(p, kEyeRadiusX - 6, -6);
                },
                WithAlpha(glow, 0.6), 3);
            // The ring runs 7 units outside the eye and its ink is 16 wide, so it reaches 1 unit
            // inside the edge of the glass and leaves no gap. Steel 9 wide on the same path leaves
            // 3.5 units of ink on each side.
            Line(
                cr, [](cairo_t* p) { EllipsePath(p, 0, 0, kEyeRadiusX + 7, kEyeRadiusY + 7); }, kInk, 16);
            Line(
                cr, [](cairo_t* p) { EllipsePath(p, 0, 0, kEyeRadiusX + 7, kEyeRadiusY + 7); }, steel, 9);
            for (int k = 0; k < 4; ++k) {
                // Angles of 45, 135, 225 and 315 degrees put the four screws on the diagonals, and
                // using the ring's own radii keeps them on its centre line.
                const double a = k * kPi / 2 + kPi / 4;
                Flat(
                    cr,
                    [&](cairo_t* p) {
                        CirclePath(p, (kEyeRadiusX + 7) * std::cos(a), (kEyeRadiusY + 7) * std::sin(a), 3);
                    },
                    Hex(0x5f6b7a));
            }
        }));
    c.overBody.push_back(OnBody("cyborg_panel", [steel](cairo_t* cr) {
        Sticker(
            cr, [](cairo_t* p) { RoundRectPath(p, 40, -70, 70, 44, 8); }, steel, Ink(4));
        const Color leds[3] = {Hex(0x62e08a), Hex(0xffd23f), Hex(0xff3b5c)};
        for (int k = 0; k < 3; ++k) {
            // The lights sit at x 56, 75 and 94 and y -48. The panel spans x 40 to 110 and y -70
            // to -26, so the middle light is at its exact centre.
            Sticker(
                cr, [&](cairo_t* p) { CirclePath(p, 56 + k * 19, -48, 6); }, leds[k],
                StickerStyle{.outline = 2.5, .highlight = false});
        }
    }));
    return c;
}

SkinLook Look(std::string id, std::string name, std::string file, Costume costume,
              std::string atlas = "char_animations_smooth") {
    // The parameters come in a different order from the fields: here the file precedes the costume
    // and the atlas is last so that it can default, while SkinLook takes the atlas third. Most are
    // strings, so a swap would still compile. The final empty braces leave the last initialised
    // field at its default.
    return SkinLook{std::move(id), std::move(name), std::move(atlas), std::move(file), std::move(costume), {}};
}

} // namespace

const std::vector<SkinLook>& SkinLooks() {
    // The list is built once, on the first call, and C++ makes that initialisation safe across
    // threads. Callers get a reference to the same constant vector each time, so it can be held
    // until the program shuts down.
    static const std::vector<SkinLook> looks = [] {
        std::vector<SkinLook> v;
        // This entry has an empty costume, so it adds no pieces and changes no costume flags.
        v.push_back(Look("MAWBIT_ORIGINAL_FLASH", "", "mawbit_original_flash.xml", Costume{}));
        v.push_back(Look("MAWBIT_ARTIST", "Artist", "mawbit_artist.xml", Artist()));
        v.push_back(Look("MAWBIT_CAESAR", "Caesar", "mawbit_caesar.xml", Caesar()));
        v.push_back(Look("MAWBIT_DISCO", "Disco", "mawbit_disco.xml", Disco()));
        v.push_back(Look("MAWBIT_MEDIEVAL", "Medieval", "mawbit_medieval.xml", Medieval()));
        v.push_back(Look("MAWBIT_PHARAOH", "Pharaoh", "mawbit_pharaoh.xml", Pharaoh()));
        v.push_back(Look("MAWBIT_PIRATE", "Pirate", "mawbit_pirate.xml", Pirate()));
        // The level scanner loads this skin's own atlas instead of the shared one.
        v.push_back(Look("MAWBIT_PREHISTORIC", "Prehistoric", "mawbit_prehistoric.xml", Prehistoric(),
                         "char_animations_body_prehistoric"));
        // Works on the entry just pushed, so this line must stay directly after the prehistoric
        // one; a skin inserted in between would receive the setting instead.
        v.back().slow = {0, 10}; // an unhurried caveman: slow idle and slow sleep
        v.push_back(Look("MAWBIT_WESTERN", "Western", "mawbit_western.xml", Western()));
        v.push_back(Look("MAWBIT_CHINA", "China", "mawbit_china.xml", China()));
        v.push_back(Look("MAWBIT_INDUSTRIAL", "Industrial", "mawbit_industrial.xml", Industrial()));
        v.push_back(Look("MAWBIT_CYBORG", "Cyborg", "mawbit_cyborg.xml", Cyborg()));
        return v;
    }();
    return looks;
}

} // namespace Vinesnap::ContentGen::Mascot
