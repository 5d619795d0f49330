// Pack boxes, box covers, the level grid pieces and the second menu theme's pack and loading art.
#include "common_art.hpp"
#include "declarations.hpp"

#include <cmath>
#include <cstdio>

namespace Vinesnap::ContentGen {

namespace {

// Box pictures are centred in a 680 x 680 canvas; the box width is 2 x offset + width = 680,
// which lets three boxes share a 2560-wide screen.
constexpr int kBoxCanvas = 680;
constexpr int kBoxPicture = 620;
constexpr int kBoxInset = (kBoxCanvas - kBoxPicture) / 2;
constexpr int kPackPictures = 18; // 17 packs and the coming-soon box
// The box window on the box canvas; the strip reveals x 240 to 440 of each box.
constexpr int kWindowX = 240, kWindowY = 220, kWindowW = 200, kWindowH = 250;

void BoxPicture(cairo_t* cr, double w, double h, int pack, bool alternate) {
    const PackTheme& theme = ThemeFor(pack);
    bool soon = pack >= kPackThemes;
    Color face = soon ? Hex(0xb9b4c8) : (alternate ? Lighter(theme.ground, 0.15) : Hex(0xe9b774));
    // Box body with a lid.
    Sticker(
        cr, [&](cairo_t* c) { RoundRectPath(c, 20, 90, w - 40, h - 110, 40); }, face, StickerStyle{.outline = 10});
    Sticker(
        cr, [&](cairo_t* c) { RoundRectPath(c, 12, 40, w - 24, 110, 36); }, Darker(face, 0.08),
        StickerStyle{.outline = 10});
    // The theme panel on the front.
    cairo_save(cr);
    RoundRectPath(cr, 70, 190, w - 140, h - 270, 30);
    cairo_clip(cr);
    cairo_translate(cr, 70, 190);
    if (soon) {
        Flat(
            cr, [&](cairo_t* c) { cairo_rectangle(c, 0, 0, w, h); }, Hex(0x8a84a0));
    } else {
        DrawThemeBackdrop(cr, w - 140, h - 270, theme, unsigned(pack) * 13 + (alternate ? 7 : 0), true);
    }
    cairo_restore(cr);
    Line(
        cr, [&](cairo_t* c) { RoundRectPath(c, 70, 190, w - 140, h - 270, 30); }, kInk, 8);
    // The window the pack strip shows its picture through (quad 0 of the pack strip atlas marks it):
    // an open box's is a hole, the coming-soon box's is dark.
    const double wx = kWindowX - kBoxInset, wy = kWindowY - kBoxInset;
    Sticker(
        cr, [&](cairo_t* c) { RoundRectPath(c, wx - 22, wy - 22, kWindowW + 44, kWindowH + 44, 36); }, kCream,
        StickerStyle{.outline = 8});
    cairo_save(cr);
    if (!soon) {
        cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    }
    Flat(
        cr, [&](cairo_t* c) { RoundRectPath(c, wx, wy, kWindowW, kWindowH, 20); }, Hex(0x2d2d35));
    cairo_restore(cr);
    Line(
        cr, [&](cairo_t* c) { RoundRectPath(c, wx, wy, kWindowW, kWindowH, 20); }, kInk, 6);
    if (soon) {
        StickerText(cr, "?", wx + kWindowW / 2.0, wy + kWindowH / 2.0, 220, Hex(0xfff4dc), 12);
    } else {
        DrawThemeEmblem(cr, w - 150, h - 160, 86, theme);
    }
    // Tape across the lid.
    Flat(
        cr, [&](cairo_t* c) { cairo_rectangle(c, w / 2 - 50, 42, 100, 106); }, Hex(0xfff4dc, 0.65));
}

void DeclareBoxes(Catalogue& catalogue) {
    for (int sheet = 0; sheet < 2; ++sheet) {
        AtlasSpec& a =
            catalogue.NewAtlas(sheet ? "menu_pack_selection2" : "menu_pack_selection", kBoxCanvas, kBoxCanvas);
        for (int pack = 0; pack < kPackPictures; ++pack) {
            a.Place("box" + std::to_string(pack), kBoxInset, kBoxInset, kBoxPicture, kBoxPicture,
                    [pack, sheet](cairo_t* cr, double w, double h) { BoxPicture(cr, w, h, pack, sheet == 1); });
        }
    }

    // Pack strip pieces on the box canvas (its height is the slot height).
    AtlasSpec& ui = catalogue.NewAtlas("menu_pack_ui", kBoxCanvas, kBoxCanvas);
    ui.Marker("window_area", kWindowX, kWindowY, kWindowW, kWindowH);
    ui.Place("window_picture", kWindowX, kWindowY, kWindowW, kWindowH, [](cairo_t* cr, double w, double h) {
        // What waits inside a box: a candy on a cushion, lit from above.
        Glow(cr, w / 2, h * 0.35, w * 0.6, Hex(0xfff2a8, 0.35));
        Sticker(
            cr, [&](cairo_t* c) { EllipsePath(c, w / 2, h - 50, w * 0.42, 30); }, Hex(0xff8fab),
            StickerStyle{.outline = 5});
        DrawCandy(cr, CandyLookFor(0), w / 2, h - 100, 36);
    });
    ui.Place("lock", 220, 200, 240, 260, [](cairo_t* cr, double w, double h) { DrawLock(cr, w / 2, h / 2 + 10, 110); });
    ui.Place("star", 0, 0, 80, 80,
             [](cairo_t* cr, double w, double h) { DrawStar(cr, w / 2, h / 2, 34, Hex(0xffd23f), 5); });
    for (int inner = 0; inner < 2; ++inner) {
        ui.Place(inner ? "inner_edge" : "outer_edge", 0, 0, 60, kBoxCanvas, [inner](cairo_t* cr, double w, double h) {
            FillGradient(
                cr, [&](cairo_t* c) { cairo_rectangle(c, 0, 0, w, h); }, 0, 0, w, 0,
                Color{0.23, 0.14, 0.21, inner ? 0.25 : 0.5}, Color{0.23, 0.14, 0.21, 0});
        });
    }
    // Arrow buttons keep offset (0, 0): their offset and size make the touch rectangle.
    for (int down = 0; down < 2; ++down) {
        ui.Place(down ? "arrow_down" : "arrow_up", 0, 0, 170, 170, [down](cairo_t* cr, double w, double h) {
            DrawRoundButton(cr, w, h, Hex(0xff8c42), down);
            DrawArrow(cr, w / 2 - 6, h / 2 - (down ? 0 : 6), 50, kPi, kWhite);
        });
    }
    ui.Place("perfect_badge", 0, 0, 170, 170, [](cairo_t* cr, double w, double h) {
        Sticker(
            cr, [&](cairo_t* c) { SoftStarPath(c, w / 2, h / 2, 72, 58, 12); }, Hex(0xff4a5f));
        DrawStar(cr, w / 2, h / 2, 44, Hex(0xffd23f), 5);
    });
    ui.Place("label_sticker", 0, 0, 300, 130, [](cairo_t* cr, double w, double h) {
        Sticker(
            cr, [&](cairo_t* c) { RoundRectPath(c, 10, 10, w - 20, h - 20, 26); }, Hex(0xfff27a));
    });

    // Level grid pieces share a button canvas; the loading spines and pieces share the screen.
    AtlasSpec& level = catalogue.NewAtlas("menu_level_ui");
    const int bw = 240, bh = 260;
    level.PlaceOn("open", bw, bh, 0, 0, bw, 220, [](cairo_t* cr, double w, double h) {
        Sticker(
            cr, [&](cairo_t* c) { RoundRectPath(c, 14, 14, w - 28, h - 28, 44); }, Hex(0x8fd35a),
            StickerStyle{.outline = 9});
    });
    level.PlaceOn("locked", bw, bh, 0, 0, bw, 220, [](cairo_t* cr, double w, double h) {
        Sticker(
            cr, [&](cairo_t* c) { RoundRectPath(c, 14, 14, w - 28, h - 28, 44); }, Hex(0xa9a4b8),
            StickerStyle{.outline = 9});
        DrawLock(cr, w / 2, h / 2, 58, Hex(0xd8d3e4));
    });
    for (int stars = 0; stars <= 3; ++stars) {
        level.PlaceOn("stars" + std::to_string(stars), bw, bh, 20, 170, 200, 90,
                      [stars](cairo_t* cr, double w, double h) {
                          for (int k = 0; k < 3; ++k) {
                              double x = w / 2 + (k - 1) * 64, y = h / 2 + (k == 1 ? -6 : 4);
                              DrawStar(cr, x, y, 30, k < stars ? Hex(0xffd23f) : Hex(0x6d6680), 4);
                          }
                      });
    }
    // The spines are the two box edges that meet at the middle seam (x 1280): they follow the
    // halves as the box opens and, on the loading screen, grow down the seam with the progress.
    auto spine = [](cairo_t* cr, double w, double h) {
        Sticker(
            cr, [&](cairo_t* c) { RoundRectPath(c, 6, 6, w - 12, h - 12, 14); }, Hex(0xc98a4b),
            StickerStyle{.outline = 6});
        Flat(
            cr, [&](cairo_t* c) { cairo_rectangle(c, 12, 12, w - 24, h - 24); }, Hex(0xfff4dc, 0.55));
        for (double y = 60; y < h - 40; y += 120) {
            Flat(
                cr, [&](cairo_t* c) { CirclePath(c, w / 2, y, 7); }, Hex(0xa8602e));
        }
    };
    level.PlaceOn("spine_left", 2560, 1440, 1226, 0, 54, 1300, spine);
    level.PlaceOn("spine_right", 2560, 1440, 1290, 0, 54, 1300, spine);
    auto claw = [](cairo_t* cr, double w, double h, bool up) {
        cairo_save(cr);
        if (up) {
            cairo_translate(cr, 0, h);
            cairo_scale(cr, 1, -1);
        }
        Flat(
            cr, [&](cairo_t* c) { cairo_rectangle(c, w / 2 - 12, 0, 24, h * 0.55); }, kInk);
        Flat(
            cr, [&](cairo_t* c) { cairo_rectangle(c, w / 2 - 6, 0, 12, h * 0.55); }, Hex(0xb8c2cf));
        DrawCandy(cr, CandyLookFor(0), w / 2, h * 0.72, 70);
        cairo_restore(cr);
    };
    level.PlaceOn("menu_piece", 2560, 1440, 1084, 0, 392, 320,
                  [claw](cairo_t* cr, double w, double h) { claw(cr, w, h, false); });
    level.PlaceOn("level_piece", 2560, 1440, 1084, 1100, 392, 320,
                  [claw](cairo_t* cr, double w, double h) { claw(cr, w, h, true); });
}

void DeclareCovers(Catalogue& catalogue) {
    for (int pack = 0; pack < kPackThemes; ++pack) {
        char name[32];
        std::snprintf(name, sizeof name, "bgr_%02d_cover", pack + 1);
        AtlasSpec& a = catalogue.NewAtlas(name);
        const PackTheme& theme = ThemeFor(pack);
        // The left half of the closed box; the right half is the same picture turned 180 degrees.
        // The print is laid out to survive that turn: bands along the top and bottom, and on the
        // seam a medallion whose rays, ring of pictures and striped candy are symmetric under it.
        const Color card = Mix(Hex(0xe9b774), theme.ground, 0.3);
        a.Add("half", 1280, 1440, [&theme, pack, card](cairo_t* cr, double w, double h) {
            Flat(
                cr, [&](cairo_t* c) { cairo_rectangle(c, 0, 0, w, h); }, card);
            PackTheme light = theme;
            light.pattern = Darker(card, 0.08);
            DrawMotif(cr, w, h, light, unsigned(pack), 1.4);
            for (double y : {90.0, h - 250}) {
                Sticker(
                    cr, [&](cairo_t* c) { cairo_rectangle(c, -20, y, w + 40, 160); }, theme.accent,
                    StickerStyle{.outline = 10, .highlight = false});
                // Spaced from the seam, so that the turned half carries the row on evenly.
                for (int k = 0; k < 6; ++k) {
                    DrawMotifIcon(cr, w - 100 - k * 200, y + 80, 54, theme.motif, Lighter(theme.accent, 0.55));
                }
            }
            const double cx = w, cy = h / 2;
            cairo_save(cr);
            CirclePath(cr, cx, cy, 500);
            cairo_clip(cr);
            cairo_new_path(cr);
            Flat(
                cr, [&](cairo_t* c) { CirclePath(c, cx, cy, 500); }, Lighter(theme.skyTop, 0.2));
            for (int k = 0; k < 24; k += 2) {
                Flat(
                    cr,
                    [&](cairo_t* c) {
                        const double a0 = k * kPi / 12, a1 = a0 + kPi / 12;
                        cairo_move_to(c, cx, cy);
                        cairo_line_to(c, cx + 600 * std::cos(a0), cy + 600 * std::sin(a0));
                        cairo_line_to(c, cx + 600 * std::cos(a1), cy + 600 * std::sin(a1));
                        cairo_close_path(c);
                    },
                    WithAlpha(theme.skyBottom, 0.5));
            }
            cairo_restore(cr);
            Line(
                cr, [&](cairo_t* c) { CirclePath(c, cx, cy, 500); }, kInk, 16);
            Line(
                cr, [&](cairo_t* c) { CirclePath(c, cx, cy, 476); }, kCream, 14);
            for (int k = 0; k < 4; ++k) {
                const double ang = kPi / 2 + kPi / 8 + k * kPi / 4;
                DrawMotifIcon(cr, cx + 340 * std::cos(ang), cy + 340 * std::sin(ang), 92, theme.motif, theme.accent);
            }
            CandyLook look{
                CandyShape::Round, CandyPattern::Stripes, theme.accent, kCream, Lighter(theme.accent, 0.4), false};
            DrawCandy(cr, look, cx, cy, 150);
        });
        a.Add("flap", 240, 1440, [card](cairo_t* cr, double w, double h) {
            Sticker(
                cr, [&](cairo_t* c) { RoundRectPath(c, 8, 0, w - 16, h, 20); }, Darker(card, 0.08),
                StickerStyle{.outline = 8, .highlight = false});
            Flat(
                cr, [&](cairo_t* c) { cairo_rectangle(c, w / 2 - 30, 0, 60, h); }, Hex(0xfff4dc, 0.5));
        });
    }
}

void DeclareFizzworkPacks(Catalogue& catalogue) {
    // Shared canvas; the box frame's centre is the reference point of the rest.
    constexpr int W = 800, H = 900;
    AtlasSpec& a = catalogue.NewAtlas("menu_pack_selection_fzw", W, H);
    a.Place("floor_overlay", 0, 640, W, 260, [](cairo_t* cr, double w, double h) {
        FillGradient(
            cr, [&](cairo_t* c) { cairo_rectangle(c, 0, 0, w, h); }, 0, 0, 0, h, Color{0, 0, 0, 0},
            Color{0, 0, 0, 0.3});
    });
    auto frame = [](Color rim) {
        return [rim](cairo_t* cr, double w, double h) {
            Sticker(
                cr, [&](cairo_t* c) { RoundRectPath(c, 14, 14, w - 28, h - 28, 50); }, rim,
                StickerStyle{.outline = 11});
            Flat(
                cr, [&](cairo_t* c) { RoundRectPath(c, 60, 60, w - 120, h - 120, 30); }, Hex(0x2a2f45));
            for (int k = 0; k < 4; ++k) {
                double x = k % 2 ? w - 36 : 36, y = k / 2 ? h - 36 : 36;
                Flat(
                    cr, [&](cairo_t* c) { CirclePath(c, x, y, 10); }, Hex(0xfff4dc));
            }
        };
    };
    a.Place("box", 100, 100, 600, 600, frame(Hex(0x5f6b7a)));
    a.Place("box_selected", 100, 100, 600, 600, frame(Hex(0xffb347)));
    a.Marker("spare3", 399, 399);
    a.Marker("spare4", 399, 399);
    for (int i = 0; i < 8; ++i) {
        a.Place("picture" + std::to_string(i), 160, 160, 480, 480, [i](cairo_t* cr, double w, double h) {
            cairo_save(cr);
            RoundRectPath(cr, 0, 0, w, h, 30);
            cairo_clip(cr);
            DrawThemeBackdrop(cr, w, h, ThemeFor(i * 2 + 1), unsigned(i) + 300, true);
            cairo_restore(cr);
            DrawThemeEmblem(cr, w / 2, h / 2, 120, ThemeFor(i * 2 + 1));
        });
    }
    a.Place("star", 0, 0, 90, 90,
            [](cairo_t* cr, double w, double h) { DrawStar(cr, w / 2, h / 2, 38, Hex(0xffd23f), 5); });
    // On the frame's lower right corner, clear of the title across the top.
    a.Place("perfect", 560, 560, 170, 170, [](cairo_t* cr, double w, double h) {
        Sticker(
            cr, [&](cairo_t* c) { SoftStarPath(c, w / 2, h / 2, 72, 58, 12); }, Hex(0x4fd19b));
        DrawStar(cr, w / 2, h / 2, 44, Hex(0xffd23f), 5);
    });
    a.Marker("spare15", 399, 399);
    a.Marker("spare16", 399, 399);
    a.Place("cage", 100, 100, 600, 600, [](cairo_t* cr, double w, double h) {
        // A birdcage over the locked pack: a ring to hang it by, a domed top, bars, a base and a
        // small door with its latch.
        const Color brass = Hex(0xe6b84a), dark = Darker(Hex(0xe6b84a), 0.3);
        const double left = 40, right = w - 40, top = 150, bottom = h - 60;
        auto bars = [&](Color c, double width) {
            Line(
                cr,
                [&](cairo_t* p) {
                    for (int k = 0; k <= 8; ++k) {
                        const double x = left + (right - left) * k / 8, u = (x - w / 2) / ((right - left) / 2);
                        cairo_move_to(p, x, bottom);
                        cairo_line_to(p, x, top);
                        // Bend into the dome towards the top's centre.
                        cairo_curve_to(p, x, top - 70 * std::sqrt(std::max(0.0, 1 - u * u)), w / 2 + (x - w / 2) * 0.3,
                                       top - 110, w / 2, 40);
                    }
                },
                c, width);
        };
        bars(kInk, 16);
        bars(brass, 8);
        Sticker(
            cr, [&](cairo_t* p) { RoundRectPath(p, left - 20, top - 12, right - left + 40, 24, 12); }, brass,
            StickerStyle{.outline = 5, .highlight = false});
        Sticker(
            cr, [&](cairo_t* p) { RoundRectPath(p, left - 30, bottom - 10, right - left + 60, 50, 16); }, brass,
            StickerStyle{.outline = 6});
        Line(
            cr, [&](cairo_t* p) { CirclePath(p, w / 2, 24, 20); }, kInk, 14);
        Line(
            cr, [&](cairo_t* p) { CirclePath(p, w / 2, 24, 20); }, brass, 7);
        // The door: a frame of its own with a latch.
        const double dl = w / 2 + 40, dr = w / 2 + 170, dt = top + 190, db = bottom - 30;
        Line(
            cr, [&](cairo_t* p) { RoundRectPath(p, dl, dt, dr - dl, db - dt, 20); }, kInk, 16);
        Line(
            cr, [&](cairo_t* p) { RoundRectPath(p, dl, dt, dr - dl, db - dt, 20); }, Lighter(brass, 0.15), 8);
        Sticker(
            cr, [&](cairo_t* p) { RoundRectPath(p, dl - 14, (dt + db) / 2 - 16, 28, 32, 8); }, dark,
            StickerStyle{.outline = 4, .highlight = false});
    });
    a.Place("butterfly_body", 540, 40, 40, 90, [](cairo_t* cr, double w, double h) {
        // Head with eyes and curled antennae at the top, a banded abdomen below.
        const Color body = Hex(0x3b2336);
        for (int side : {-1, 1}) {
            Line(
                cr,
                [&](cairo_t* c) {
                    cairo_move_to(c, w / 2 + side * 3, 18);
                    cairo_curve_to(c, w / 2 + side * 6, 8, w / 2 + side * 12, 4, w / 2 + side * 15, 7);
                },
                body, 3);
            Flat(
                cr, [&](cairo_t* c) { CirclePath(c, w / 2 + side * 15, 7, 3.5); }, body);
        }
        Sticker(
            cr, [&](cairo_t* c) { EllipsePath(c, w / 2, h / 2 + 14, 9, 28); }, Hex(0x5a3a6e),
            StickerStyle{.outline = 3});
        for (int k = 0; k < 4; ++k) {
            Line(
                cr,
                [&](cairo_t* c) {
                    cairo_move_to(c, w / 2 - 8, h / 2 + 2 + k * 10);
                    cairo_line_to(c, w / 2 + 8, h / 2 + 2 + k * 10);
                },
                Hex(0xffd23f), 2.5);
        }
        Sticker(
            cr, [&](cairo_t* c) { CirclePath(c, w / 2, 26, 10); }, Hex(0x5a3a6e), StickerStyle{.outline = 3});
        for (int side : {-1, 1}) {
            Flat(
                cr, [&](cairo_t* c) { CirclePath(c, w / 2 + side * 5, 25, 3); }, kWhite);
        }
    });
    for (int wing = 0; wing < 2; ++wing) {
        a.Place(wing ? "wing_right" : "wing_left", wing ? 570 : 470, 30, 100, 110,
                [wing](cairo_t* cr, double w, double) {
                    // A fore- and a hind-wing with a dark edge, veins and eye spots.
                    const double s = wing ? -1 : 1, ox = wing ? 0 : w;
                    auto shape = [&](cairo_t* c) {
                        EllipsePath(c, ox - s * 50, 42, 38, 32);
                        EllipsePath(c, ox - s * 40, 82, 28, 22);
                    };
                    Sticker(cr, shape, Hex(0xff7ab6), StickerStyle{.outline = 4});
                    cairo_save(cr);
                    cairo_new_path(cr);
                    shape(cr);
                    cairo_clip(cr);
                    Line(
                        cr,
                        [&](cairo_t* c) {
                            EllipsePath(c, ox - s * 50, 42, 34, 28);
                            EllipsePath(c, ox - s * 40, 82, 24, 18);
                        },
                        Hex(0x7a2f6e), 6);
                    for (int k = 0; k < 4; ++k) {
                        Line(
                            cr,
                            [&](cairo_t* c) {
                                cairo_move_to(c, ox - s * 12, 64);
                                cairo_line_to(c, ox - s * (30 + k * 18), 14 + k * 26);
                            },
                            WithAlpha(Hex(0x7a2f6e), 0.6), 2.5);
                    }
                    cairo_restore(cr);
                    Sticker(
                        cr, [&](cairo_t* c) { CirclePath(c, ox - s * 56, 38, 11); }, Hex(0xffd23f),
                        StickerStyle{.outline = 3, .highlight = false});
                    Flat(
                        cr, [&](cairo_t* c) { CirclePath(c, ox - s * 56, 38, 5); }, Hex(0x3b2336));
                    Flat(
                        cr, [&](cairo_t* c) { CirclePath(c, ox - s * 42, 84, 6); }, Hex(0xfff4dc));
                });
    }
    a.Place("floor", 0, 700, W, 200, [](cairo_t* cr, double w, double h) {
        Sticker(
            cr, [&](cairo_t* c) { RoundRectPath(c, 10, 20, w - 20, h - 40, 30); }, Hex(0x8a93a8));
        for (int k = 0; k < 6; ++k) {
            Flat(
                cr, [&](cairo_t* c) { cairo_rectangle(c, 40 + k * 125, 60, 70, 20); }, Hex(0xffd23f, 0.7));
        }
    });

    AtlasSpec& lock = catalogue.NewAtlas("menu_lock_fzw");
    lock.Add("padlock", 220, 240,
             [](cairo_t* cr, double w, double h) { DrawLock(cr, w / 2, h / 2 + 10, 100, Hex(0xb8c2cf)); });

    // Audio toggle: the icons sit at their offsets on the face.
    AtlasSpec& audio = catalogue.NewAtlas("menu_audio_fzw", 220, 220);
    audio.Place("face", 0, 0, 220, 220,
                [](cairo_t* cr, double w, double h) { DrawRoundButton(cr, w, h, Hex(0x5f6b7a), false); });
    audio.Place("face_pressed", 0, 0, 220, 220,
                [](cairo_t* cr, double w, double h) { DrawRoundButton(cr, w, h, Hex(0x5f6b7a), true); });
    audio.Place("voice", 50, 44, 120, 120,
                [](cairo_t* cr, double w, double h) { DrawVoiceIcon(cr, w / 2, h / 2, 52, Hex(0xffd23f)); });
    audio.Place("sound", 50, 44, 120, 120,
                [](cairo_t* cr, double w, double h) { DrawSpeaker(cr, w / 2, h / 2, 52, Hex(0xffd23f)); });
    audio.Place("music", 50, 44, 120, 120,
                [](cairo_t* cr, double w, double h) { DrawNote(cr, w / 2, h / 2, 52, Hex(0xffd23f)); });
    audio.Place("cross", 60, 54, 100, 100,
                [](cairo_t* cr, double w, double h) { DrawCross(cr, w / 2, h / 2, 44, Hex(0xff4a5f)); });

    AtlasSpec& scroll = catalogue.NewAtlas("menu_loading_fzw_scroll");
    scroll.Add("banner", 1280, 240, [](cairo_t* cr, double w, double h) {
        Sticker(
            cr, [&](cairo_t* c) { RoundRectPath(c, 12, 20, w - 24, h - 40, 40); }, Hex(0xffb347),
            StickerStyle{.outline = 10});
        for (int k = 0; k < 12; ++k) {
            Flat(
                cr, [&](cairo_t* c) { CirclePath(c, 60 + k * 105, h / 2, 14); }, Hex(0xfff4dc, 0.7));
        }
    });

    // The candy machine of the loading screen: every piece at its own place on the machine's canvas,
    // which the loading screen puts 680 units in from the left of the screen (so x 600 is the middle).
    AtlasSpec& machine = catalogue.NewAtlas("menu_loading_fzw_candy", 1200, 1440);
    const double cx = 600;
    machine.Marker("spare", 599, 719);
    machine.Place("frame_back", 300, 260, 600, 900, [](cairo_t* cr, double w, double h) {
        Sticker(
            cr, [&](cairo_t* c) { RoundRectPath(c, 60, h - 360, w - 120, 340, 40); }, Hex(0xe84a5f),
            StickerStyle{.outline = 10});
        Sticker(
            cr, [&](cairo_t* c) { RoundRectPath(c, 100, 12, w - 200, 60, 20); }, Hex(0xe84a5f),
            StickerStyle{.outline = 10});
    });
    machine.Place("frame_globe", 330, 300, 540, 540, [](cairo_t* cr, double w, double h) {
        Flat(
            cr, [&](cairo_t* c) { CirclePath(c, w / 2, h / 2, w / 2 - 12); }, Hex(0xdff6ff, 0.35));
        Line(
            cr, [&](cairo_t* c) { CirclePath(c, w / 2, h / 2, w / 2 - 12); }, kInk, 20);
        Line(
            cr, [&](cairo_t* c) { CirclePath(c, w / 2, h / 2, w / 2 - 12); }, Hex(0xcfefff), 10);
        Line(
            cr, [&](cairo_t* c) { cairo_arc(c, w / 2, h / 2, w / 2 - 60, kPi * 1.1, kPi * 1.4); }, Hex(0xffffff, 0.85),
            16);
    });
    // Two bulbs on the cap that light up when the loading is done.
    auto light = [](cairo_t* cr, double w, double h) {
        Glow(cr, w / 2, h / 2, w / 2, Hex(0xfff27a, 0.95));
        Sticker(
            cr, [&](cairo_t* c) { CirclePath(c, w / 2, h / 2, 22); }, Hex(0xfff7c2), StickerStyle{.outline = 5});
    };
    machine.Place("light_left", 290, 200, 120, 120, light);
    // The candies inside the globe: the fill covers the globe's whole inside, clipped to its round
    // glass, so that whatever part the loading shows stays inside it; its top is a small heap that
    // rides on the fill's level.
    machine.Place("fill_top", 450, 330, 300, 120, [](cairo_t* cr, double w, double h) {
        for (int k = 0; k < 5; ++k) {
            const double x = 40 + k * 55, bump = std::sin((k + 0.5) / 5 * kPi);
            DrawCandy(cr, CandyLookFor(k + 3), x, h / 2 - 4 - 22 * bump, 27, false);
        }
        (void)w;
    });
    machine.Place("fill", 354, 330, 492, 486, [](cairo_t* cr, double, double) {
        // The globe's inside, in the piece's coordinates: centre (246, 240), radius 244.
        cairo_save(cr);
        CirclePath(cr, 246, 240, 244);
        cairo_clip(cr);
        cairo_new_path(cr);
        Flat(
            cr, [](cairo_t* c) { cairo_rectangle(c, 0, 0, 492, 486); }, Hex(0xfff0f6, 0.35));
        for (int row = 0; row < 9; ++row) {
            for (int col = -1; col < 9; ++col) {
                DrawCandy(cr, CandyLookFor(row * 7 + col + 12), 30 + col * 58 + (row % 2) * 29, 474 - row * 54, 27,
                          false);
            }
        }
        cairo_restore(cr);
    });
    machine.Place("front", 360, 860, 480, 260, [](cairo_t* cr, double w, double h) {
        Sticker(
            cr, [&](cairo_t* c) { RoundRectPath(c, 140, 30, 200, 120, 30); }, Hex(0xb8c2cf));
        Flat(
            cr, [&](cairo_t* c) { RoundRectPath(c, 180, 70, 120, 50, 14); }, kInk);
        (void)w;
        (void)h;
    });
    machine.Place("light_right", 790, 200, 120, 120, light);
    for (int i = 0; i < 9; ++i) {
        machine.Place("candy" + std::to_string(i), int(cx) - 80, 1040, 160, 160, [i](cairo_t* cr, double w, double h) {
            double t = Phase(i, 9);
            cairo_save(cr);
            cairo_translate(cr, w / 2, h / 2 - 30 + t * 50);
            cairo_rotate(cr, t * 2 * kPi);
            DrawCandy(cr, CandyLookFor(0), 0, 0, 32);
            cairo_restore(cr);
        });
    }

    // The professor's hand that brings the candy in: hand, candy rectangle and sleeve on one canvas.
    // The professor's hand that brings the candy in, from above: a lab-coat sleeve that tiles
    // upwards, a cuff, and a gloved hand whose fingers curl over the candy and whose thumb holds it
    // from the side. Hand, candy rectangle and sleeve share one canvas; the sleeve starts at the
    // hand's top edge.
    AtlasSpec& hand = catalogue.NewAtlas("professor_hand", 400, 700);
    const Color glove = Hex(0xf4f1ff), cuff = Hex(0xffffff), coat = Hex(0xe8edf5);
    hand.Place("hand", 60, 300, 280, 360, [glove, cuff](cairo_t* cr, double, double) {
        // Piece coordinates: the candy (hidden under the fingers) is centred at (140, 310).
        Sticker(
            cr,
            [](cairo_t* c) {
                cairo_move_to(c, 54, 40);
                cairo_line_to(c, 226, 40);
                cairo_curve_to(c, 240, 120, 236, 200, 214, 252);
                cairo_line_to(c, 66, 252);
                cairo_curve_to(c, 44, 200, 40, 120, 54, 40);
                cairo_close_path(c);
            },
            glove, StickerStyle{.outline = 7});
        // Three stitched seams on the back of the glove.
        for (int k = -1; k <= 1; ++k) {
            Line(
                cr,
                [&](cairo_t* c) {
                    cairo_move_to(c, 140 + k * 34, 80);
                    cairo_curve_to(c, 140 + k * 36, 130, 140 + k * 38, 170, 140 + k * 40, 210);
                },
                Hex(0xc9c3e0), 4);
        }
        // Fingers curling down over the front of the candy, leaving its middle to be seen.
        for (int k = 0; k < 3; ++k) {
            const double x = 100 + k * 42;
            Sticker(
                cr,
                [&](cairo_t* c) {
                    cairo_move_to(c, x - 18, 240);
                    cairo_curve_to(c, x - 20, 270, x - 14, 292, x, 296);
                    cairo_curve_to(c, x + 14, 292, x + 20, 270, x + 18, 240);
                    cairo_close_path(c);
                },
                glove, StickerStyle{.outline = 6, .highlight = false});
            Line(
                cr,
                [&](cairo_t* c) {
                    cairo_move_to(c, x - 10, 262);
                    cairo_line_to(c, x + 10, 262);
                },
                Hex(0xc9c3e0), 3);
        }
        // The thumb from the left, round the candy's side.
        Sticker(
            cr,
            [](cairo_t* c) {
                cairo_move_to(c, 60, 170);
                cairo_curve_to(c, 20, 200, 18, 270, 40, 320);
                cairo_curve_to(c, 50, 338, 72, 336, 76, 318);
                cairo_curve_to(c, 70, 280, 70, 230, 86, 200);
                cairo_close_path(c);
            },
            glove, StickerStyle{.outline = 6});
        // The cuff at the top, wider than the glove, with two buttons.
        Sticker(
            cr, [](cairo_t* c) { RoundRectPath(c, 26, 0, 228, 52, 16); }, cuff, StickerStyle{.outline = 7});
        for (double x : {84.0, 196.0}) {
            Sticker(
                cr, [&](cairo_t* c) { CirclePath(c, x, 26, 8); }, Hex(0x9aa3c8),
                StickerStyle{.outline = 3, .highlight = false});
        }
    });
    hand.Marker("candy_spot", 150, 560, 100, 100);
    hand.Place("sleeve", 90, 0, 220, 120, [coat](cairo_t* cr, double w, double h) {
        // One tile of the lab-coat sleeve: shaded round, with folds that leave and enter at the
        // same heights so that tiles stack without a seam.
        FillGradient(
            cr, [&](cairo_t* c) { cairo_rectangle(c, 8, 0, w - 16, h); }, 8, 0, w - 8, 0, Lighter(coat, 0.5),
            Darker(coat, 0.12));
        for (int k = 0; k < 2; ++k) {
            Line(
                cr,
                [&](cairo_t* c) {
                    const double y = 30 + k * 60;
                    cairo_move_to(c, 30, y);
                    cairo_curve_to(c, 80, y + 20, 140, y + 10, 180, y - 6);
                },
                Hex(0xb8c0d4), 5);
        }
        Flat(
            cr, [&](cairo_t* c) { cairo_rectangle(c, 0, 0, 8, h); }, kInk);
        Flat(
            cr, [&](cairo_t* c) { cairo_rectangle(c, w - 8, 0, 8, h); }, kInk);
        Flat(
            cr, [&](cairo_t* c) { cairo_rectangle(c, 40, 0, 10, h); }, WithAlpha(kWhite, 0.7));
    });
}

} // namespace

void DeclarePacks(Catalogue& catalogue) {
    DeclareBoxes(catalogue);
    DeclareCovers(catalogue);
    DeclareFizzworkPacks(catalogue);
}

} // namespace Vinesnap::ContentGen
