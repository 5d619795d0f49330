// In-level HUD, pause plates, the results screen and its confetti.
#include "common_art.hpp"
#include "declarations.hpp"

#include <cmath>

namespace Vinesnap::ContentGen {

namespace {

// Quad numbers follow the order of the Add calls: 0 is the restart button, 1 to 11 the star
// frames, 12 to 18 the pause buttons. Adding a picture anywhere but at the end shifts the numbers
// behind it.
void DeclareHudButtons(Catalogue& catalogue) {
    AtlasSpec& a = catalogue.NewAtlas("hud_ui");
    a.Add("restart", 180, 180, [](cairo_t* cr, double w, double h) {
        DrawRoundButton(cr, w, h, Hex(0x8fd35a), false);
        DrawRestartIcon(cr, w / 2, h / 2 - 6, 50, kWhite);
    });
    // The HUD star fills up over eleven frames and rests on the last.
    for (int i = 0; i < 11; ++i) {
        a.Add("star_fill" + std::to_string(i), 110, 105, [i](cairo_t* cr, double w, double h) {
            double t = i / 10.0;
            double cx = w / 2, cy = h / 2;
            auto path = [&](cairo_t* c) { SoftStarPath(c, cx, cy + 3, 46, 23, 5); };
            Sticker(cr, path, Hex(0x6d6680), StickerStyle{.outline = 5, .highlight = false});
            cairo_save(cr);
            // The clip is fixed before the scaling below, so it keeps the full size of the outline
            // while the gold star inside it grows.
            path(cr);
            cairo_clip(cr);
            cairo_new_path(cr);
            // The gold star grows about the centre of the grey star's path, (cx, cy + 3): frame 0
            // draws it at 0.3, frame 5 at 0.65 and frame 10 at full size.
            double s = 0.3 + 0.7 * t;
            cairo_translate(cr, cx, cy + 3);
            cairo_scale(cr, s, s);
            cairo_translate(cr, -cx, -cy - 3);
            DrawStar(cr, cx, cy, 46, Hex(0xffd23f), 0);
            cairo_restore(cr);
            // The gold fill covers the inner half of the outline drawn by Sticker, so the outline
            // is stroked again once the clip is gone.
            Line(cr, path, kInk, 5);
        });
    }
    // One pause button per language group; the icon needs no words, so they look alike.
    const Color tints[7] = {Hex(0x4fc1e8), Hex(0x4fc1e8), Hex(0x4fc1e8), Hex(0x4fc1e8),
                            Hex(0x4fc1e8), Hex(0x4fc1e8), Hex(0x4fc1e8)};
    for (int lang = 0; lang < 7; ++lang) {
        a.Add("pause" + std::to_string(lang), 180, 180, [c = tints[lang]](cairo_t* cr, double w, double h) {
            DrawRoundButton(cr, w, h, c, false);
            DrawPauseIcon(cr, w / 2, h / 2 - 6, 50, kWhite);
        });
    }
}

// A band that hangs from the top of the screen: a cream strip for one line of text in a rim.
void Plate(cairo_t* cr, double w, double h, Color rim) {
    // The rim starts 60 above the canvas with corners of radius 60, so its upper rounding falls
    // outside and the plate meets the top edge with straight sides. Its lower edge is at -60 + h +
    // 52 = h - 8, which is 68 for a height of 76.
    Sticker(
        cr, [&](cairo_t* c) { RoundRectPath(c, 10, -60, w - 20, h + 52, 60); }, rim, StickerStyle{.outline = 10});
    Sticker(
        cr, [&](cairo_t* c) { RoundRectPath(c, 60, -40, w - 120, h + 14, 36); }, kCream,
        StickerStyle{.outline = 5, .outlineColor = Darker(rim, 0.4)});
}

void Stamp(cairo_t* cr, double w, double h, Color c) {
    double cx = w / 2, cy = h / 2;
    // The seal's edge and the ring follow the width, 138 and 90 from the centre at 300 x 300. The
    // star, leaves and bar have fixed sizes and would not follow another canvas.
    Sticker(
        cr, [&](cairo_t* p) { SoftStarPath(p, cx, cy, w / 2 - 12, w / 2 - 34, 16); }, c, StickerStyle{.outline = 8});
    Line(
        cr, [&](cairo_t* p) { CirclePath(p, cx, cy, w / 2 - 60); }, Hex(0xffffff, 0.8), 8);
    DrawStar(cr, cx, cy - 10, 60, Hex(0xffd23f), 6);
    for (int side : {-1, 1}) {
        for (int k = 0; k < 4; ++k) {
            // Flipping the x offset and the angle together with side mirrors the branch. As k
            // rises the leaves climb by 30 and move inwards by 6, from (54, 40) to (36, -50)
            // relative to the centre.
            DrawLeaf(cr, cx + side * (54 - k * 6), cy + 40 - k * 30, 40, side * (1.2 + k * 0.25), Hex(0x8fd35a));
        }
    }
    Flat(
        cr, [&](cairo_t* p) { cairo_rectangle(p, cx - 50, cy + 58, 100, 22); }, Hex(0xffffff, 0.85));
}

void DeclareResults(Catalogue& catalogue) {
    // Quads 0-12 mark the centres of the panel's parts on the 2560 x 1440 canvas. The panel draws
    // the stars and the pass text before its plate (quad 15), so they stand above the plate, on the
    // closed box; the plate holds the counting texts and the score, which are drawn after it.
    AtlasSpec& a = catalogue.NewAtlas("menu_results", 2560, 1440);
    // These thirteen markers must stay first and in this order, ahead of the pictures, for the
    // plate to keep quad 15 and the record stamps quads 17 to 27.
    a.Marker("star1", 1020, 300);
    a.Marker("star2", 1280, 260);
    a.Marker("star3", 1540, 300);
    a.Marker("pass_text", 1280, 480);
    a.Marker("panel", 1280, 820);
    a.Marker("data_title", 1280, 690);
    a.Marker("data_value", 1280, 780);
    a.Marker("final_title", 1280, 770);
    a.Marker("score", 1280, 890);
    a.Marker("menu_button", 660, 1280);
    a.Marker("next_button", 1900, 1280);
    a.Marker("replay_button", 1280, 1280);
    a.Marker("stamp", 1850, 230);
    // Earned and empty stars share one rectangle, so exchanging their quads does not move the
    // star.
    a.Place("star_earned", 1170, 185, 220, 210, [](cairo_t* cr, double w, double h) {
        Glow(cr, w / 2, h / 2, 104, Hex(0xfff27a, 0.5));
        DrawStar(cr, w / 2, h / 2, 86, Hex(0xffd23f), 8);
    });
    a.Place("star_empty", 1170, 185, 220, 210, [](cairo_t* cr, double w, double h) {
        DrawStar(cr, w / 2, h / 2, 86, Hex(0x9a94ad), 8);
        Flat(
            cr, [&](cairo_t* c) { SoftStarPath(c, w / 2, h / 2 + 5, 52, 26, 5); }, Hex(0x7d7792));
    });
    // Centred on the "panel" marker: 780 + 1000 / 2 = 1280 and 600 + 440 / 2 = 820. Move both
    // together.
    a.Place("panel_art", 780, 600, 1000, 440, [](cairo_t* cr, double w, double h) {
        DrawPanel(cr, 0, 0, w, h, Hex(0xff8c42));
    });
    a.Place("box_piece", 0, 0, 70, 380, [](cairo_t* cr, double w, double h) {
        Flat(
            cr, [&](cairo_t* c) { cairo_rectangle(c, 0, 0, w, h); }, Hex(0xd9a35f));
        Flat(
            cr, [&](cairo_t* c) { cairo_rectangle(c, w - 10, 0, 10, h); }, Hex(0xa8763a));
    });
    // Record stamps by language (17 en ... 27 zh): one picture language-free, in varied colours.
    for (int lang = 0; lang < 11; ++lang) {
        // Centred on the "stamp" marker: 1700 + 150 = 1850 and 80 + 150 = 230. All languages share
        // the rectangle, so changing the quad keeps the stamp in place.
        a.Place("record_stamp" + std::to_string(lang), 1700, 80, 300, 300,
                [lang](cairo_t* cr, double w, double h) { Stamp(cr, w, h, Hsv(0.97 + lang * 0.0, 0.7, 0.95)); });
    }

    // The pause plate is stretched to the design width (by 1.6) and the pause menu's column stands
    // centred below it, so it is low enough to stay clear of the column at every window shape.
    constexpr int PlateW = 1600, PlateH = 76;
    AtlasSpec& pause = catalogue.NewAtlas("menu_pause");
    pause.Add("plate", PlateW, PlateH, [](cairo_t* cr, double w, double h) { Plate(cr, w, h, Hex(0x4fc1e8)); });
    AtlasSpec& fzw = catalogue.NewAtlas("menu_pause_top_horiz");
    fzw.Add("plate", PlateW, PlateH, [](cairo_t* cr, double w, double h) {
        Plate(cr, w, h, Hex(0x5f6b7a));
        // The dots sit on the rim below the cream strip: at height 76 they span y 53 to 65,
        // between the cream's edge at 50 and the rim's at 68.
        for (int k = 0; k < 10; ++k) {
            Flat(
                cr, [&](cairo_t* c) { CirclePath(c, 110 + k * 153, h - 17, 6); }, Hex(0xffd23f));
        }
    });
}

// Frames are stored colour by colour, so in a fresh atlas colour c at frame i is quad 9 c + i.
void Confetti(AtlasSpec& a, const Color (&colours)[3], bool round) {
    for (int c = 0; c < 3; ++c) {
        for (int i = 0; i < 9; ++i) {
            a.Add("confetti" + std::to_string(c) + "_" + std::to_string(i), 48, 48,
                  [col = colours[c], i, round](cairo_t* cr, double w, double h) {
                      double t = Phase(i, 9) * 2 * kPi;
                      // The cosine plays a piece turning over: its size sets the apparent width,
                      // and its sign chooses between the face and a darker back.
                      double sx = std::cos(t);
                      cairo_save(cr);
                      cairo_translate(cr, w / 2, h / 2);
                      // Cairo applies the last transform first, so the piece is squeezed along its
                      // own x axis and then tilted by 0.5 radians. The lower limit of 0.12 keeps
                      // it visible when edge on and keeps the matrix invertible, which a scale of
                      // 0 would not.
                      cairo_rotate(cr, 0.5);
                      cairo_scale(cr, std::max(0.12, std::abs(sx)), 1);
                      Color face = sx >= 0 ? col : Darker(col, 0.25);
                      // A true round selects a small star, a false one a 20 x 32 slip with rounded
                      // corners. Both are drawn about the origin, which the translation above has
                      // put at the canvas centre.
                      if (round) {
                          Sticker(
                              cr, [&](cairo_t* p) { SoftStarPath(p, 0, 0, 18, 8, 5); }, face,
                              StickerStyle{.outline = 2, .highlight = false});
                      } else {
                          Sticker(
                              cr, [&](cairo_t* p) { RoundRectPath(p, -10, -16, 20, 32, 4); }, face,
                              StickerStyle{.outline = 2, .highlight = false});
                      }
                      cairo_restore(cr);
                  });
        }
    }
}

void DeclareConfettiAndHalloween(Catalogue& catalogue) {
    const Color classic[3] = {Hex(0xff4a5f), Hex(0xffd23f), Hex(0x4fc1e8)};
    Confetti(catalogue.NewAtlas("confetti_particles"), classic, false);
    const Color machine[3] = {Hex(0x4fd19b), Hex(0xff8c42), Hex(0x9b6bff)};
    Confetti(catalogue.NewAtlas("confetti_particles_fzw"), machine, true);

    AtlasSpec& bats = catalogue.NewAtlas("fx_halloween");
    // The unpainted 4 x 4 frame takes quad 0, so the bats are quads 1 to 3.
    bats.Add("spare", 4, 4, nullptr);
    for (int i = 0; i < 3; ++i) {
        bats.Add("bat" + std::to_string(i), 200, 130, [i](cairo_t* cr, double w, double h) {
            // Lift is -0.35, 0 and 0.35 over the three frames, which puts the wing tips 6, 20 and
            // 34 above the centre.
            double lift = (i - 1) * 0.35;
            double cx = w / 2, cy = h / 2;
            for (int side : {-1, 1}) {
                Sticker(
                    cr,
                    [&](cairo_t* c) {
                        // A wing is one closed path from the body's centre out to the tip and back
                        // along the scalloped lower edge, with side mirroring the x offsets. The
                        // body is drawn afterwards and hides the seam where the two wings meet.
                        cairo_move_to(c, cx, cy);
                        cairo_curve_to(c, cx + side * 30, cy - 40 - lift * 40, cx + side * 70, cy - 30 - lift * 50,
                                       cx + side * 92, cy - 20 - lift * 40);
                        cairo_curve_to(c, cx + side * 70, cy + 4, cx + side * 50, cy + 4, cx + side * 34, cy + 18);
                        cairo_curve_to(c, cx + side * 24, cy + 8, cx + side * 14, cy + 12, cx, cy + 16);
                        cairo_close_path(c);
                    },
                    Hex(0x3a2a5a), StickerStyle{.outline = 4, .highlight = false});
            }
            Sticker(
                cr, [&](cairo_t* c) { EllipsePath(c, cx, cy + 4, 18, 22); }, Hex(0x4a3a6a), StickerStyle{.outline = 4});
            Flat(
                cr,
                [&](cairo_t* c) {
                    CirclePath(c, cx - 7, cy, 4);
                    CirclePath(c, cx + 7, cy, 4);
                },
                Hex(0xfff27a));
        });
    }

    AtlasSpec& stickers = catalogue.NewAtlas("menu_result_screen_halloween");
    for (int i = 0; i < 5; ++i) {
        stickers.Add("costume" + std::to_string(i), 360, 360, [i](cairo_t* cr, double w, double h) {
            double cx = w / 2, cy = h / 2;
            Sticker(
                cr, [&](cairo_t* c) { CirclePath(c, cx, cy, 160); }, kWhite,
                StickerStyle{.outline = 6, .shadow = true});
            switch (i) {
            case 0: // ghost sheet
                Sticker(
                    cr,
                    [&](cairo_t* c) {
                        // Since y points down, this arc runs from the left over the top to the
                        // right, where the straight right-hand side carries on downwards.
                        cairo_arc(c, cx, cy - 20, 80, kPi, 2 * kPi);
                        cairo_line_to(c, cx + 80, cy + 90);
                        // The hem goes from right to left at x offsets 60, 20, -20 and -60, its
                        // height alternating between 70 and 90 below the centre, which gives the
                        // ragged edge.
                        for (int k = 0; k < 4; ++k)
                            cairo_line_to(c, cx + 80 - (k + 0.5) * 40, cy + (k % 2 ? 90 : 70));
                        cairo_line_to(c, cx - 80, cy + 90);
                        cairo_close_path(c);
                    },
                    Hex(0xeef4ff));
                Flat(
                    cr,
                    [&](cairo_t* c) {
                        CirclePath(c, cx - 26, cy - 20, 12);
                        CirclePath(c, cx + 26, cy - 20, 12);
                    },
                    kInk);
                break;
            case 1: // witch hat
                Sticker(
                    cr,
                    [&](cairo_t* c) {
                        PolygonPath(c, {{cx, cy - 120}, {cx + 70, cy + 50}, {cx - 70, cy + 50}});
                    },
                    Hex(0x4a3a7a));
                Sticker(
                    cr, [&](cairo_t* c) { EllipsePath(c, cx, cy + 60, 120, 26); }, Hex(0x3a2a5a));
                Flat(
                    cr, [&](cairo_t* c) { cairo_rectangle(c, cx - 56, cy + 10, 112, 24); }, Hex(0xff8c1a));
                break;
            case 2: // vampire cape
                Sticker(
                    cr,
                    [&](cairo_t* c) {
                        PolygonPath(c, {{cx - 30, cy - 80},
                                        {cx + 30, cy - 80},
                                        {cx + 120, cy + 100},
                                        {cx, cy + 70},
                                        {cx - 120, cy + 100}});
                    },
                    Hex(0x2a1e44));
                Flat(
                    cr,
                    [&](cairo_t* c) {
                        PolygonPath(c, {{cx - 24, cy - 70},
                                        {cx + 24, cy - 70},
                                        {cx + 80, cy + 70},
                                        {cx, cy + 50},
                                        {cx - 80, cy + 70}});
                    },
                    Hex(0xc0203a));
                break;
            case 3: // pumpkin
                Sticker(
                    cr, [&](cairo_t* c) { EllipsePath(c, cx, cy + 10, 110, 90); }, Hex(0xff8c1a));
                Flat(
                    cr,
                    [&](cairo_t* c) {
                        PolygonPath(c, {{cx - 50, cy}, {cx - 20, cy}, {cx - 35, cy - 30}});
                        PolygonPath(c, {{cx + 50, cy}, {cx + 20, cy}, {cx + 35, cy - 30}});
                    },
                    kInk);
                Flat(
                    cr,
                    [&](cairo_t* c) {
                        // From 0.2 to kPi - 0.2 the arc is the lower part of the circle, and
                        // closing it adds a straight upper lip, so the fill is a grin.
                        cairo_arc(c, cx, cy + 20, 50, 0.2, kPi - 0.2);
                        cairo_close_path(c);
                    },
                    kInk);
                break;
            default: // cat ears
                for (int side : {-1, 1}) {
                    Sticker(
                        cr,
                        [&](cairo_t* c) {
                            PolygonPath(
                                c, {{cx + side * 30, cy - 20}, {cx + side * 110, cy - 20}, {cx + side * 90, cy - 120}});
                        },
                        Hex(0x3b3f55));
                    Flat(
                        cr,
                        [&](cairo_t* c) {
                            PolygonPath(
                                c, {{cx + side * 50, cy - 30}, {cx + side * 95, cy - 30}, {cx + side * 85, cy - 90}});
                        },
                        Hex(0xff9ab8));
                }
                // The headband comes after both ears. It spans cy - 30 to cy + 6 and so hides the
                // lower edges of the ears at cy - 20.
                Sticker(
                    cr, [&](cairo_t* c) { RoundRectPath(c, cx - 120, cy - 30, 240, 36, 18); }, Hex(0x3b3f55));
                break;
            }
        });
    }
}

} // namespace

// The one function here outside the unnamed namespace. The three helpers fill separate atlases and
// share nothing but the catalogue.
void DeclareHud(Catalogue& catalogue) {
    DeclareHudButtons(catalogue);
    DeclareResults(catalogue);
    DeclareConfettiAndHalloween(catalogue);
}

} // namespace Vinesnap::ContentGen
