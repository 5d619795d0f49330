// Main menu, options, popups, backdrops, seasonal menu decorations and the skin window.
#include "common_art.hpp"
#include "declarations.hpp"

#include <cmath>

namespace Vinesnap::ContentGen {

namespace {

// The resting and the pressed wide button share this green, so only the pressed flag given to
// DrawButtonFace tells them apart.
const Color kButton = Hex(0x8fd35a);
// Only the pressed short button uses this colour, so a short button turns from green to amber when
// held, unlike the wide one.
const Color kButtonHot = Hex(0xffc94a);

void DeclareButtons(Catalogue& catalogue) {
    AtlasSpec& a = catalogue.NewAtlas("menu_buttons");
    a.Add("wide_up", 1000, 200, [](cairo_t* cr, double w, double h) { DrawButtonFace(cr, w, h, kButton, false); });
    a.Add("wide_down", 1000, 200, [](cairo_t* cr, double w, double h) { DrawButtonFace(cr, w, h, kButton, true); });
    // The short button's width (600) gives the language screen three columns even on a 4:3 window,
    // where the results' three buttons also share the row.
    a.Add("short_down", 600, 180, [](cairo_t* cr, double w, double h) { DrawButtonFace(cr, w, h, kButtonHot, true); });
    a.Add("short_up", 600, 180, [](cairo_t* cr, double w, double h) { DrawButtonFace(cr, w, h, kButton, false); });
}

// Draws the picture on an options tile. Tile, rope and candy are common to both variants; `drag`
// only picks the gesture laid over them, so the two tiles cannot drift apart in layout. Positions
// are mostly fractions of the tile while stroke widths and radii are fixed units, so another tile
// size would need those looked at too.
void CutTile(cairo_t* cr, double w, double h, bool drag) {
    Sticker(
        cr, [&](cairo_t* c) { RoundRectPath(c, 10, 10, w - 20, h - 20, 40); }, Hex(0xfff4dc));
    // A rope with a candy, and either a swipe or a tap on it.
    Line(
        cr,
        [&](cairo_t* c) {
            // The rope ends at h * 0.6 and the candy is centred at h * 0.68, which is 24 units
            // lower on a 300-unit tile. The candy is drawn after the rope and goes over its end,
            // so the two look tied together.
            cairo_move_to(c, w * 0.3, 30);
            cairo_curve_to(c, w * 0.32, h * 0.3, w * 0.35, h * 0.45, w * 0.38, h * 0.6);
        },
        Hex(0xb07a4a), 10);
    DrawCandy(cr, CandyLookFor(0), w * 0.38, h * 0.68, 30);
    if (drag) {
        Line(
            cr,
            [&](cairo_t* c) {
                // The swipe crosses the rope at about (0.33 w, 0.34 h). If either curve is moved,
                // check that they still cross, or the picture stops showing a cut. The hand below
                // has the same x as the stroke's end, w * 0.8, so it reads as having just finished
                // the swipe.
                cairo_move_to(c, w * 0.12, h * 0.5);
                cairo_curve_to(c, w * 0.35, h * 0.25, w * 0.55, h * 0.25, w * 0.8, h * 0.32);
            },
            Hex(0x4fc1e8, 0.85), 14);
        DrawHand(cr, w * 0.8, h * 0.52, 70, 0.5);
    } else {
        // Rings of radius 22, 38 and 54 fade through opacities 0.8, 0.6 and 0.4, like a ripple.
        // Their centre (0.33 w, 0.32 h) lies on the rope's curve, so the tap lands on the rope and
        // not on the candy.
        for (int k = 0; k < 3; ++k) {
            Line(
                cr, [&](cairo_t* c) { cairo_arc(c, w * 0.33, h * 0.32, 22 + k * 16, 0, 2 * kPi); },
                Hex(0x4fc1e8, 0.8 - k * 0.2), 6);
        }
        DrawHand(cr, w * 0.42, h * 0.62, 70, -0.4);
    }
}

void DeclareOptions(Catalogue& catalogue) {
    AtlasSpec& a = catalogue.NewAtlas("menu_options_packed");
    a.Add("base", 240, 240, [](cairo_t* cr, double w, double h) { DrawRoundButton(cr, w, h, Hex(0x4fc1e8), false); });
    a.Add("base_pressed", 240, 240,
          [](cairo_t* cr, double w, double h) { DrawRoundButton(cr, w, h, Hex(0x4fc1e8), true); });
    // The symbols are quads of their own, without a button face, so one base pair serves them all
    // and a symbol can be laid over either state of it.
    a.Add("sound", 140, 140, [](cairo_t* cr, double w, double h) { DrawSpeaker(cr, w / 2, h / 2, 60, kWhite); });
    a.Add("music", 140, 140, [](cairo_t* cr, double w, double h) { DrawNote(cr, w / 2, h / 2, 60, kWhite); });
    a.Add("cross", 140, 140, [](cairo_t* cr, double w, double h) { DrawCross(cr, w / 2, h / 2, 56, Hex(0xff4a5f)); });
    a.Add("drag_to_cut", 420, 300, [](cairo_t* cr, double w, double h) { CutTile(cr, w, h, true); });
    a.Add("click_to_cut", 420, 300, [](cairo_t* cr, double w, double h) { CutTile(cr, w, h, false); });
    // The switch under a tile's title: a check in a box (the click-to-snip toggle mirrors the fixed
    // indicator of the drag tile). The tile keeps 65 units under its title for it; the box stands 10
    // units left of the check, their bottoms level, so the check reaches out over its top right.
    auto check = [](cairo_t* cr, double w, double h) { DrawCheck(cr, w / 2 - 2, h / 2 + 2, 30, Hex(0x8fd35a)); };
    a.Add("indicator", 64, 62, check);
    a.Add("toggle_mark", 64, 62, check);
    // The 5-unit inset equals the outline width, which leaves the outline room inside the quad. On
    // the 54-unit quad the face itself is 44 units square.
    auto box = [](cairo_t* cr, double w, double h) {
        Sticker(
            cr, [&](cairo_t* c) { RoundRectPath(c, 5, 5, w - 10, h - 10, 12); }, Hex(0xfff4dc),
            StickerStyle{.outline = 5});
    };
    a.Add("toggle_background", 54, 54, box);
    a.Add("indicator_background", 54, 54, box);
}

// Both states share this drawing so that they differ only in the face and the arrow's height. The
// arrow sits 6 units above the middle at rest and drops to the middle when pressed, moving with
// the button.
void BackButton(cairo_t* cr, double w, double h, bool pressed) {
    DrawRoundButton(cr, w, h, Hex(0xff8c42), pressed);
    DrawArrow(cr, w / 2 - 4, h / 2 - (pressed ? 0 : 6), w * 0.28, kPi, kWhite);
}

void DeclareExtraButtons(Catalogue& catalogue) {
    // Back buttons keep offset (0, 0): their offset and size are the touch rectangle. The social
    // buttons sit at the bottom right of the screen canvas.
    AtlasSpec& a = catalogue.NewAtlas("menu_extra_buttons", 2560, 1440);
    a.Place("back_up", 0, 0, 200, 200, [](cairo_t* cr, double w, double h) { BackButton(cr, w, h, false); });
    a.Place("back_down", 0, 0, 200, 200, [](cairo_t* cr, double w, double h) { BackButton(cr, w, h, true); });
    // The two buttons start at x = 2140 and x = 2350. Being 190 wide with a step of 210, they
    // leave 20 units between them and 20 to the right edge of the canvas; they end at y = 1410, 30
    // above its bottom.
    for (int i = 0; i < 2; ++i) {
        // The draw function copies `i`, so each quad keeps its own index after the loop has moved
        // on. The lambdas inside it may capture by reference because they are handed straight to a
        // drawing call.
        a.Place("social" + std::to_string(i), 2560 - 420 + i * 210, 1440 - 220, 190, 190,
                [i](cairo_t* cr, double w, double h) {
                    DrawRoundButton(cr, w, h, i ? Hex(0xff7ab6) : Hex(0x6c8cff), false);
                    if (i) {
                        Sticker(
                            cr, [&](cairo_t* c) { HeartPath(c, w / 2, h / 2 - 8, 40); }, kWhite);
                    } else {
                        Sticker(
                            cr, [&](cairo_t* c) { RoundRectPath(c, w / 2 - 44, h / 2 - 42, 88, 64, 20); }, kWhite);
                        Sticker(
                            cr,
                            [&](cairo_t* c) {
                                // The bubble's tail starts at h / 2 + 18 while the bubble's body
                                // reaches down to h / 2 + 22. The 4-unit overlap, drawn after the
                                // body in the same white, joins them into one shape.
                                PolygonPath(
                                    c, {{w / 2 - 20, h / 2 + 18}, {w / 2 + 4, h / 2 + 18}, {w / 2 - 26, h / 2 + 44}});
                            },
                            kWhite);
                    }
                });
    }
    // The four strips hold the same picture, since nothing in the drawing depends on `lang`; only
    // the atlas name does. The draw function therefore captures nothing.
    for (const char* lang : {"en", "ru", "gr", "fr"}) {
        AtlasSpec& strip = catalogue.NewAtlas(std::string("menu_extra_buttons_") + lang);
        strip.Add("strip", 420, 120, [](cairo_t* cr, double w, double h) {
            Sticker(
                cr, [&](cairo_t* c) { RoundRectPath(c, 10, 10, w - 20, h - 20, 40); }, Hex(0xfff4dc));
            Sticker(
                cr, [&](cairo_t* c) { HeartPath(c, w / 2 - 60, h / 2, 26); }, Hex(0xff7ab6));
            DrawStar(cr, w / 2 + 60, h / 2, 30, Hex(0xffd23f), 4);
        });
    }
}

void DeclarePopup(Catalogue& catalogue) {
    // The background is restored onto the design canvas, where the popup holder puts it: the panel
    // stands in the middle of the screen. The other quads only mark places on it. The largest popup
    // grows the panel by 1.5 about its middle, so it is small enough for that to fit a 4:3 screen;
    // the popups wrap their titles to two or three lines, so the marks sit where every popup's texts
    // stay on the panel and clear of its buttons, and the panel has no title band that a title of
    // several lines would spill over.
    constexpr int CanvasW = 2560, CanvasH = 1440;
    // Grown by 1.5 the panel is 1860 by 1410, which just fits the 1920 by 1440 that a 4:3 screen
    // shows at this canvas height. There are only 60 and 30 units to spare, so a larger panel
    // would run off such a screen.
    constexpr int W = 1240, H = 940;
    // This gives X = 660 and Y = 250. Centring matters because the popup grows about the canvas
    // middle: an off-centre panel would shift as it grows and use up its margin on one side.
    constexpr int X = (CanvasW - W) / 2, Y = (CanvasH - H) / 2;
    constexpr int MiddleX = CanvasW / 2, MiddleY = CanvasH / 2;
    AtlasSpec& a = catalogue.NewAtlas("menu_popup", CanvasW, CanvasH);
    // The quad's place on the canvas is given by X and Y, while the drawing starts at its own (0,
    // 0). Adding X and Y inside the draw function would offset the panel twice.
    a.Place("background", X, Y, W, H,
            [](cairo_t* cr, double w, double h) { DrawPanel(cr, 0, 0, w, h, Hex(0x4fc1e8)); });
    // Marks are canvas positions measured from the panel's middle, so they follow if the canvas
    // size changes. From top to bottom they fall at y = 532, 640, 760, 955 for the star count and
    // 1050 for the button row, all within the panel's 250 to 1190.
    a.Marker("title_first_line", MiddleX, MiddleY - 188);
    a.Marker("title_text", MiddleX, MiddleY - 80);
    a.Marker("body_text", MiddleX, MiddleY + 40);
    a.Marker("button_row", MiddleX, MiddleY + 330);
    a.Marker("star_count", MiddleX, MiddleY + 235);
}

// Paints from back to front: the sky with the theme's pattern, a faint sunburst, then three rows
// of hills. Later layers cover earlier ones, so the order of the steps is the depth of the scene.
void MenuBackdrop(cairo_t* cr, double w, double h, int season) {
    // 0 normal, 1 Christmas, 2 Halloween. Bottom-centred and scaled 1.25 by the menu.
    PackTheme theme = ThemeFor(season == 1 ? 12 : season == 2 ? 6 : 7);
    // Seasons 0 and 2 replace sky colours of the theme they borrow; season 1 uses its theme
    // unchanged. `theme` is a local copy, so the changes stay within this picture.
    if (season == 0) {
        theme.skyTop = Hex(0x7cc8ff);
        theme.skyBottom = Hex(0xd8f1ff);
    }
    if (season == 2) {
        theme.skyTop = Hex(0x5a3a8a);
        theme.skyBottom = Hex(0xff9a4a);
        theme.pattern = Hex(0x7a5aaa);
    }
    DrawThemeBackdrop(cr, w, h, theme, 900 + season, false);
    // Sunburst behind the logo area.
    cairo_save(cr);
    // The rays are built around the origin, so the origin is moved to their centre. The matching
    // restore puts it back before the hills, which are laid out in whole-picture coordinates.
    cairo_translate(cr, w / 2, h * 0.35);
    // The rotation adds up: 18 turns of 20 degrees make one full circle. A ray is about 10 degrees
    // wide, leaving gaps of nearly the same width. Its length w, 2048 units, exceeds the roughly
    // 1270 units to the farthest corner, so no ray ends inside the picture.
    for (int k = 0; k < 18; ++k) {
        cairo_rotate(cr, kPi / 9);
        Flat(
            cr,
            [&](cairo_t* c) {
                PolygonPath(c, {{0, 0}, {w, -w * 0.09}, {w, w * 0.09}});
            },
            Hex(0xffffff, 0.07));
    }
    cairo_restore(cr);
    // Hills.
    const Color hill[3] = {season == 1   ? Hex(0xdff3ff)
                           : season == 2 ? Hex(0x3a2a5a)
                                         : Hex(0x9bdc7a),
                           season == 1   ? Hex(0xc4e6f7)
                           : season == 2 ? Hex(0x2a1e44)
                                         : Hex(0x7fc86a),
                           season == 1   ? Hex(0xffffff)
                           : season == 2 ? Hex(0x1e1530)
                                         : Hex(0x5fb452)};
    // The ridges lie around 0.68, 0.78 and 0.88 of the height and swing by 0.04 of it. The back
    // ridge gets no lower than 0.72 and the middle one no higher than 0.74, so neighbouring ridges
    // do not cross and each row stays visible behind the next.
    for (int layer = 0; layer < 3; ++layer) {
        double base = h * (0.68 + layer * 0.1);
        Sticker(
            cr,
            [&](cairo_t* c) {
                // The shape closes 20 units below the picture, which keeps the 6-unit outline of
                // its bottom edge out of view.
                cairo_move_to(c, 0, h + 20);
                for (int i = 0; i <= 80; ++i) {
                    double x = w * i / 80.0;
                    // The layer number changes both the wave count (3, 4 or 5 half waves across
                    // the width) and the phase, so the three ridges do not run parallel.
                    cairo_line_to(c, x, base + std::sin(x / w * (3 + layer) * kPi + layer) * h * 0.04);
                }
                cairo_line_to(c, w, h + 20);
                cairo_close_path(c);
            },
            hill[layer], StickerStyle{.outline = 6, .highlight = false});
    }
}

// Draws the strip that stands in front of the menu: a jagged ground shape first, then nine items
// scattered on it. The item follows the season: pumpkins for 2, trees for 1 and flowers otherwise.
void FrontLayer(cairo_t* cr, double w, double h, int season) {
    // Foreground grass (or snow, or pumpkins) that frames the bottom of the screen.
    Color ground = season == 1 ? Hex(0xffffff) : season == 2 ? Hex(0x2a1e44) : Hex(0x4e9a3e);
    Sticker(
        cr,
        [&](cairo_t* c) {
            cairo_move_to(c, 0, h);
            for (int i = 0; i <= 60; ++i) {
                double x = w * i / 60.0;
                // Every odd point is raised by 0.12 h, which makes the teeth, and the sine varies
                // their level so they do not look stamped. The edge stays between 0.38 h and 0.60
                // h, or about 137 to 216 on the 360-unit strip.
                cairo_line_to(c, x, h * 0.55 - ((i % 2) ? h * 0.12 : 0) + std::sin(i * 0.7) * h * 0.05);
            }
            cairo_line_to(c, w, h);
            cairo_close_path(c);
        },
        ground, StickerStyle{.outline = 7, .highlight = false});
    // The seed depends only on the season, so a season's items land in the same places each time
    // it is drawn. Any extra draw from `rng` inside the loop would move the items that come after
    // it.
    Rng rng(season + 5);
    for (int k = 0; k < 9; ++k) {
        // The side margin of 60 matches the half-width of a pumpkin and of a tree, so their fills
        // are not cut off at the edges. The height starts at 0.6 h, the lowest the ground's edge
        // can dip, so the centres do not float above the ground.
        double x = rng.Uniform(60, w - 60), y = h * rng.Uniform(0.6, 0.85);
        if (season == 2) {
            Sticker(
                cr, [&](cairo_t* c) { EllipsePath(c, x, y, 60, 46); }, Hex(0xff8c1a));
            Flat(
                cr,
                [&](cairo_t* c) {
                    PolygonPath(c, {{x - 30, y - 10}, {x - 12, y - 10}, {x - 21, y - 26}});
                },
                kInk);
            Flat(
                cr,
                [&](cairo_t* c) {
                    PolygonPath(c, {{x + 30, y - 10}, {x + 12, y - 10}, {x + 21, y - 26}});
                },
                kInk);
        } else if (season == 1) {
            Sticker(
                cr,
                [&](cairo_t* c) {
                    PolygonPath(c, {{x, y - 120}, {x + 60, y}, {x - 60, y}});
                },
                Hex(0x3fae5a));
        } else {
            // Five petals sit 72 degrees apart, 18 units from the centre. With a radius of 14 they
            // leave a small gap in the middle, which the yellow disc of radius 10 covers; it has
            // to be drawn last.
            for (int petal = 0; petal < 5; ++petal) {
                double ang = petal * 2 * kPi / 5;
                Sticker(
                    cr, [&](cairo_t* c) { CirclePath(c, x + 18 * std::cos(ang), y + 18 * std::sin(ang), 14); },
                    Hsv(k * 0.13, 0.5, 1), StickerStyle{.outline = 4, .highlight = false});
            }
            Flat(
                cr, [&](cairo_t* c) { CirclePath(c, x, y, 10); }, Hex(0xffd23f));
        }
    }
}

void DeclareBackdrops(Catalogue& catalogue) {
    // The position in this list is the season number passed to both drawing functions, so a name
    // must stay at the index of its season.
    const char* names[3] = {"menu_bgr", "menu_bgr_xmas", "menu_bgr_halloween"};
    for (int season = 0; season < 3; ++season) {
        AtlasSpec& a = catalogue.NewAtlas(names[season]);
        a.Add("backdrop", 2048, 1152, [season](cairo_t* cr, double w, double h) { MenuBackdrop(cr, w, h, season); });
        a.Add("front", 2048, 360, [season](cairo_t* cr, double w, double h) { FrontLayer(cr, w, h, season); });
    }
    AtlasSpec& shadow = catalogue.NewAtlas("menu_bgr_shadow");
    // Builds all 14 rays as one path and fills them once. Cairo converts points as they are added,
    // so each ray keeps the rotation it was built with even though the fill comes after the loop.
    shadow.Add("burst", 1024, 1024, [](cairo_t* cr, double w, double h) {
        cairo_save(cr);
        cairo_translate(cr, w / 2, h / 2);
        // The gradient fades to fully transparent at radius w / 2, the distance to the quad's
        // sides. The rays' outer corners lie slightly beyond that, so they vanish instead of
        // showing a hard edge.
        cairo_pattern_t* g = cairo_pattern_create_radial(0, 0, 0, 0, 0, w / 2);
        cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 1, 0.3);
        cairo_pattern_add_color_stop_rgba(g, 1, 1, 1, 1, 0);
        for (int k = 0; k < 14; ++k) {
            cairo_rotate(cr, 2 * kPi / 14);
            PolygonPath(cr, {{0, 0}, {w / 2, -w * 0.08}, {w / 2, w * 0.08}});
        }
        cairo_set_source(cr, g);
        cairo_fill(cr);
        // Cairo's context holds its own reference to the source, so the one obtained at creation
        // must be released here or the pattern leaks.
        cairo_pattern_destroy(g);
        cairo_restore(cr);
    });

    AtlasSpec& deco = catalogue.NewAtlas("menu_bgr_halloween_decorations");
    // The three shapes below are used by several quads. The quads' draw functions capture them by
    // value, because these locals end with this function.
    auto pumpkin = [](cairo_t* cr, double cx, double cy, double r) {
        // The stem is drawn first and reaches 8 units below the top of the body, which hides its
        // lower end. It also rises 26 units above the body whatever `r` is: with r = 100 in the
        // 260-unit quad, the body spans y 50 to 250 and the stem starts at 24.
        Sticker(
            cr, [&](cairo_t* c) { RoundRectPath(c, cx - 8, cy - r - 26, 16, 34, 6); }, Hex(0x6a8a3a));
        Sticker(
            cr, [&](cairo_t* c) { EllipsePath(c, cx, cy, r * 1.2, r); }, Hex(0xff8c1a), StickerStyle{.outline = 7});
        // Stepping by 2 visits only -1 and 1, giving one rib on each side, mirrored about the
        // middle.
        for (int k = -1; k <= 1; k += 2) {
            Line(
                cr,
                [&](cairo_t* c) {
                    cairo_move_to(c, cx + k * r * 0.4, cy - r * 0.9);
                    cairo_curve_to(c, cx + k * r * 0.6, cy, cx + k * r * 0.6, cy, cx + k * r * 0.4, cy + r * 0.9);
                },
                Hex(0xd96a00), 5);
        }
        Flat(
            cr,
            [&](cairo_t* c) {
                PolygonPath(
                    c, {{cx - r * 0.5, cy - r * 0.1}, {cx - r * 0.2, cy - r * 0.1}, {cx - r * 0.35, cy - r * 0.4}});
            },
            kInk);
        Flat(
            cr,
            [&](cairo_t* c) {
                PolygonPath(
                    c, {{cx + r * 0.5, cy - r * 0.1}, {cx + r * 0.2, cy - r * 0.1}, {cx + r * 0.35, cy - r * 0.4}});
            },
            kInk);
        Flat(
            cr,
            [&](cairo_t* c) {
                // Cairo's angles grow clockwise with y pointing down, so this arc runs through the
                // bottom of its circle. Closing the path draws the straight upper lip and leaves a
                // grin.
                cairo_arc(c, cx, cy + r * 0.1, r * 0.5, 0.2, kPi - 0.2);
                cairo_close_path(c);
            },
            kInk);
    };
    auto bat = [](cairo_t* cr, double cx, double cy, double s) {
        Sticker(
            cr,
            [&](cairo_t* c) {
                // The outline runs from the top of the head around the left wing, along the lower
                // edge and back over the right wing. The right half mirrors the left, so a change
                // to one side needs its counterpart. The tips lie 1.3 s from the middle: 234 units
                // across at s = 90, within the 260-unit quad.
                cairo_move_to(c, cx, cy - s * 0.2);
                cairo_curve_to(c, cx - s * 0.5, cy - s * 0.8, cx - s, cy - s * 0.4, cx - s * 1.3, cy - s * 0.5);
                cairo_curve_to(c, cx - s, cy, cx - s * 0.8, cy + s * 0.1, cx - s * 0.6, cy + s * 0.3);
                cairo_curve_to(c, cx - s * 0.4, cy + s * 0.1, cx - s * 0.2, cy + s * 0.2, cx, cy + s * 0.35);
                cairo_curve_to(c, cx + s * 0.2, cy + s * 0.2, cx + s * 0.4, cy + s * 0.1, cx + s * 0.6, cy + s * 0.3);
                cairo_curve_to(c, cx + s * 0.8, cy + s * 0.1, cx + s, cy, cx + s * 1.3, cy - s * 0.5);
                cairo_curve_to(c, cx + s, cy - s * 0.4, cx + s * 0.5, cy - s * 0.8, cx, cy - s * 0.2);
                cairo_close_path(c);
            },
            Hex(0x3a2a5a), StickerStyle{.outline = 5});
        Flat(
            cr,
            [&](cairo_t* c) {
                CirclePath(c, cx - s * 0.12, cy, s * 0.07);
                CirclePath(c, cx + s * 0.12, cy, s * 0.07);
            },
            Hex(0xfff27a));
    };
    auto web = [](cairo_t* cr, double w, double h) {
        for (int k = 0; k < 6; ++k) {
            // Six spokes 18 degrees apart run from 0 to 90 degrees, both ends included, so the web
            // fills the corner at the quad's top left.
            double a = k * kPi / 10;
            Line(
                cr,
                [&](cairo_t* c) {
                    cairo_move_to(c, 0, 0);
                    cairo_line_to(c, w * std::cos(a), h * std::sin(a));
                },
                Hex(0xffffff, 0.8), 4);
        }
        // The last ring has radius w * 4 / 4.5, or 320 of 360 units, so the spokes stick out past
        // it. Rings use only `w` while spokes use `w` and `h`; the two agree because both web
        // quads are square.
        for (int ring = 1; ring <= 4; ++ring) {
            Line(
                cr, [&](cairo_t* c) { cairo_arc(c, 0, 0, w * ring / 4.5, 0, kPi / 2); }, Hex(0xffffff, 0.7), 3);
        }
    };
    deco.Add("pumpkin_big", 300, 260,
             [pumpkin](cairo_t* cr, double w, double h) { pumpkin(cr, w / 2, h / 2 + 20, 100); });
    deco.Add("pumpkin_small", 200, 180,
             [pumpkin](cairo_t* cr, double w, double h) { pumpkin(cr, w / 2, h / 2 + 14, 64); });
    deco.Add("bat", 260, 160, [bat](cairo_t* cr, double w, double h) { bat(cr, w / 2, h / 2, 90); });
    deco.Add("web_corner", 360, 360, [web](cairo_t* cr, double w, double h) { web(cr, w, h); });
    deco.Add("grave", 200, 240, [](cairo_t* cr, double w, double h) {
        Sticker(
            cr,
            [&](cairo_t* c) {
                cairo_move_to(c, 30, h - 20);
                cairo_line_to(c, 30, 90);
                // The arc's radius, w / 2 - 30, makes it start at x = 30 and end at w - 30,
                // exactly where the straight sides stand. The top of the stone is a half circle
                // without a step.
                cairo_arc(c, w / 2, 90, w / 2 - 30, kPi, 2 * kPi);
                cairo_line_to(c, w - 30, h - 20);
                cairo_close_path(c);
            },
            Hex(0x9aa3ad));
        StickerText(cr, "BOO", w / 2, 120, 50, Hex(0x5f6b7a), 3);
    });
    deco.Add("logo_web", 360, 360, [web](cairo_t* cr, double w, double h) { web(cr, w, h); });
    deco.Add("logo_pumpkins", 360, 220, [pumpkin](cairo_t* cr, double w, double h) {
        // The pumpkins' different vertical offsets make up for their sizes: their bottoms come to
        // y = 200 and y = 198, so they appear to stand on the same ground.
        pumpkin(cr, w * 0.32, h / 2 + 20, 70);
        pumpkin(cr, w * 0.72, h / 2 + 36, 52);
    });
    deco.Add("logo_spider", 140, 300, [](cairo_t* cr, double w, double h) {
        Line(
            cr,
            [&](cairo_t* c) {
                // The thread ends 16 units inside the body's circle, and the legs start at its
                // centre. Both are drawn before the body, which hides these inner ends.
                cairo_move_to(c, w / 2, 0);
                cairo_line_to(c, w / 2, h - 80);
            },
            Hex(0xffffff, 0.9), 3);
        for (int side : {-1, 1}) {
            for (int k = 0; k < 3; ++k) {
                Line(
                    cr,
                    [&](cairo_t* c) {
                        cairo_move_to(c, w / 2, h - 60);
                        cairo_line_to(c, w / 2 + side * 46, h - 84 + k * 22);
                        cairo_line_to(c, w / 2 + side * 58, h - 66 + k * 22);
                    },
                    Hex(0x3a2a5a), 6);
            }
        }
        Sticker(
            cr, [&](cairo_t* c) { CirclePath(c, w / 2, h - 60, 36); }, Hex(0x3a2a5a));
        Flat(
            cr,
            [&](cairo_t* c) {
                CirclePath(c, w / 2 - 12, h - 64, 7);
                CirclePath(c, w / 2 + 12, h - 64, 7);
            },
            Hex(0xfff27a));
    });
    deco.Add("logo_bat", 260, 160, [bat](cairo_t* cr, double w, double h) { bat(cr, w / 2, h / 2, 80); });
    // The far side of the hat's brim is a separate quad from the front, which lets something be
    // drawn between them. Both are 460 wide with a brim half-width of w / 2 - 14, so they match
    // when lined up; change the two together.
    deco.Add("hat_back", 460, 160, [](cairo_t* cr, double w, double h) {
        Sticker(
            cr, [&](cairo_t* c) { EllipsePath(c, w / 2, h / 2, w / 2 - 14, h / 2 - 20); }, Hex(0x3a2a5a));
    });
    deco.Add("hat_front", 460, 380, [](cairo_t* cr, double w, double h) {
        Sticker(
            cr,
            [&](cairo_t* c) {
                // The crown's base at h - 70 lies under the brim's ellipse, which is drawn last
                // and covers the crown's lower edge. The band spans the same 0.22 w to 0.80 w as
                // the base, so those figures belong together.
                cairo_move_to(c, w * 0.22, h - 70);
                cairo_curve_to(c, w * 0.35, h * 0.4, w * 0.5, 20, w * 0.78, 30);
                cairo_curve_to(c, w * 0.6, h * 0.35, w * 0.7, h * 0.6, w * 0.8, h - 70);
                cairo_close_path(c);
            },
            Hex(0x4a3a7a), StickerStyle{.outline = 8});
        Flat(
            cr, [&](cairo_t* c) { cairo_rectangle(c, w * 0.22, h - 120, w * 0.58, 40); }, Hex(0xff8c1a));
        Sticker(
            cr, [&](cairo_t* c) { EllipsePath(c, w / 2, h - 50, w / 2 - 14, 36); }, Hex(0x3a2a5a));
    });
}

void DeclareSkinWindow(Catalogue& catalogue) {
    AtlasSpec& a = catalogue.NewAtlas("skin_selection");
    // Returns a draw function for one card look. The colour and the state are captured by value,
    // because the returned function outlives this call's parameters.
    auto card = [](Color rim, bool pressed) {
        return [rim, pressed](cairo_t* cr, double w, double h) {
            // A pressed card moves its top edge down by 6 and loses 6 in height, so its bottom
            // stays at h - 10. The card seems to be pushed in, not shifted.
            double d = pressed ? 6 : 0;
            Sticker(
                cr, [&](cairo_t* c) { RoundRectPath(c, 10, 10 + d, w - 20, h - 20 - d, 36); },
                pressed ? Darker(rim, 0.1) : rim);
            // The cream window ends at h - 60, leaving a 50-unit strip of the rim colour below it.
            Sticker(
                cr, [&](cairo_t* c) { RoundRectPath(c, 30, 30 + d, w - 60, h - 90 - d, 24); }, kCream,
                StickerStyle{.outline = 4, .outlineColor = Darker(rim, 0.4)});
        };
    };
    a.Add("card_up", 271, 336, card(Hex(0x4fc1e8), false));
    a.Add("card_down", 271, 336, card(Hex(0x4fc1e8), true));
    a.Add("selected_up", 271, 336, card(Hex(0xffc94a), false));
    a.Add("selected_down", 271, 336, card(Hex(0xffc94a), true));
    a.Add("tab_up", 320, 120, [](cairo_t* cr, double w, double h) {
        // The height h - 10 from y = 10 takes the tab right to the bottom of its quad, unlike the
        // cards, which keep a 10-unit margin there.
        Sticker(
            cr, [&](cairo_t* c) { RoundRectPath(c, 10, 10, w - 20, h - 10, 30); }, Hex(0x9aa7d8));
    });
    a.Add("tab_active", 320, 120, [](cairo_t* cr, double w, double h) {
        Sticker(
            cr, [&](cairo_t* c) { RoundRectPath(c, 10, 10, w - 20, h - 10, 30); }, Hex(0xff8c42));
    });
    for (int skin = 0; skin < kCandySkins; ++skin) {
        a.Add("candy" + std::to_string(skin), 180, 180,
              [skin](cairo_t* cr, double w, double h) { DrawCandy(cr, CandyLookFor(skin), w / 2, h / 2, 40); });
    }
    // These two quads have no draw function. They still take two places in the order of
    // declaration, between the candy icons and the rope icons.
    a.Add("spare58", 4, 4, nullptr);
    a.Add("spare59", 4, 4, nullptr);
    // Rope icons in the two stripe colours of each rope skin the game draws.
    static const double kRopeColours[9][6] = {
        {0.475, 0.305, 0.185, 0.676, 0.44, 0.276},  {0.624, 0.294, 0.114, 1.0, 0.627, 0.463},
        {0.404, 0.612, 0.635, 0.773, 0.898, 0.902}, {0.757, 0.533, 0.0, 0.98, 0.843, 0.2},
        {0.98, 0.243, 0.243, 0.282, 0.525, 0.153},  {0.176, 0.318, 0.659, 1.0, 1.0, 1.0},
        {0.631, 0.957, 1.0, 0.996, 0.631, 0.953},   {1.0, 0.329, 0.318, 1.0, 0.992, 0.941},
        {1.0, 0.831, 0.404, 0.251, 0.239, 0.278},
    };
    // The colour table is static, so the draw functions can read it without capturing it and it
    // outlasts this call. The loop count must match the table's nine rows.
    for (int rope = 0; rope < 9; ++rope) {
        a.Add("rope" + std::to_string(rope), 180, 180, [rope](cairo_t* cr, double w, double h) {
            const double* k = kRopeColours[rope];
            // A row is two colours in turn, each as red, green and blue from 0 to 1.
            Color c1{k[0], k[1], k[2], 1}, c2{k[3], k[4], k[5], 1};
            auto coil = [&](cairo_t* p) {
                CurvePath(p, 80, [&](double t) {
                    // From t = 0 to t = 1 the spiral makes two and a half turns while its radius
                    // grows from 18 to 64. The 0.8 on the y axis flattens it, as if the coil were
                    // seen at a slant.
                    double a = t * 5 * kPi, r = 18 + t * 46;
                    return std::pair{w / 2 + r * std::cos(a), h / 2 + r * std::sin(a) * 0.8};
                });
            };
            // The same curve is stroked three times. The 16-unit ink stroke shows 3.5 units on
            // either side of the 9-unit rope and serves as its outline, so it must come first.
            Line(cr, coil, kInk, 16);
            Line(cr, coil, c1, 9);
            cairo_save(cr);
            double dash[] = {12, 12};
            // Dashes of the second colour over the solid first colour make the stripes. The dash
            // pattern is part of cairo's state, so the surrounding save and restore keep it from
            // later strokes.
            cairo_set_dash(cr, dash, 2, 0);
            Line(cr, coil, c2, 9);
            cairo_restore(cr);
        });
    }

    // One icon per finger-trace kind, in the kinds' order: classic, bubble, lightning, star,
    // winter, red, Easter, birthday, back to school, alphabet, Easter 2016.
    AtlasSpec& traces = catalogue.NewAtlas("fingertrace_skin");
    const Color colours[11] = {Hex(0xffffff), Hex(0x8fd3ff), Hex(0xfff27a), Hex(0xffd23f), Hex(0xcfefff), Hex(0xff4a5f),
                               Hex(0xffb3d9), Hex(0x9b6bff), Hex(0xffc233), Hex(0x4fc1e8), Hex(0xa8e06a)};
    for (int kind = 0; kind < 11; ++kind) {
        // The colour is copied into the draw function because `colours`, unlike the rope table, is
        // an ordinary local array that ends with this call.
        traces.Add(
            "trace" + std::to_string(kind), 200, 200, [kind, c = colours[kind]](cairo_t* cr, double w, double h) {
                Sticker(
                    cr, [&](cairo_t* p) { RoundRectPath(p, 12, 12, w - 24, h - 24, 40); }, Hex(0x3b3f6a));
                auto swoosh = [&](cairo_t* p) {
                    // The trail ends at (160, 60), close to the point (148, 64) around which the
                    // kind's symbol is drawn, so the symbol appears to lead the trail.
                    cairo_move_to(p, 40, h - 50);
                    cairo_curve_to(p, 70, 60, 130, 60, 160, 60);
                };
                Line(cr, swoosh, WithAlpha(c, 0.55), 22);
                Line(cr, swoosh, kWhite, 6);
                const double x = 148, y = 64;
                // Kinds 0 to 8 and 10 have a case of their own or share one; 9 is the one that
                // reaches the default and gets the letter. A further kind would also show the
                // letter until it is given a case.
                switch (kind) {
                case 0:
                    Flat(
                        cr, [&](cairo_t* p) { CirclePath(p, x + 6, y - 2, 12); }, kWhite);
                    break;
                case 1:
                    Line(
                        cr, [&](cairo_t* p) { CirclePath(p, x, y, 22); }, c, 6);
                    Flat(
                        cr, [&](cairo_t* p) { CirclePath(p, x + 8, y - 8, 5); }, kWhite);
                    break;
                case 2:
                    Sticker(
                        cr,
                        [&](cairo_t* p) {
                            PolygonPath(p, {{x + 4, y - 34},
                                            {x - 16, y + 4},
                                            {x, y + 4},
                                            {x - 8, y + 34},
                                            {x + 20, y - 8},
                                            {x + 4, y - 8}});
                        },
                        c, StickerStyle{.outline = 4});
                    break;
                case 3:
                    DrawStar(cr, x, y, 28, c, 4);
                    break;
                case 4:
                    DrawMotifIcon(cr, x, y, 30, Motif::Snow, c);
                    break;
                case 5:
                    Glow(cr, x, y, 30, c);
                    Flat(
                        cr, [&](cairo_t* p) { CirclePath(p, x, y, 10); }, Hex(0xffd23f));
                    break;
                // Both kinds use the same egg and zigzag. Only the shell colour from the table and
                // the stripe colour chosen below tell them apart.
                case 6:
                case 10:
                    Sticker(
                        cr, [&](cairo_t* p) { EllipsePath(p, x, y, 20, 27); }, c, StickerStyle{.outline = 4});
                    Line(
                        cr,
                        [&](cairo_t* p) {
                            cairo_move_to(p, x - 18, y);
                            cairo_line_to(p, x - 6, y - 6);
                            cairo_line_to(p, x + 6, y + 6);
                            cairo_line_to(p, x + 18, y);
                        },
                        kind == 6 ? Hex(0x7ee0c3) : Hex(0xff8c42), 5);
                    break;
                case 7:
                    for (int k = 0; k < 3; ++k) {
                        // The stars stand at x - 14, x + 2 and x + 18, with the middle one 22
                        // units lower, so they form a small zigzag.
                        Sticker(
                            cr, [&](cairo_t* p) { SoftStarPath(p, x - 14 + k * 16, y - 10 + (k % 2) * 22, 13, 6, 5); },
                            Hsv(k * 0.3, 0.6, 1), StickerStyle{.outline = 3});
                    }
                    break;
                case 8:
                    // The pencil is modelled lying along the x axis with its tip at (-34, 0), then
                    // turned by -0.7 radians, about 40 degrees anticlockwise on screen. That
                    // points the tip down and to the left.
                    cairo_save(cr);
                    cairo_translate(cr, x, y);
                    cairo_rotate(cr, -0.7);
                    Sticker(
                        cr,
                        [&](cairo_t* p) {
                            PolygonPath(p, {{-34, 0}, {-20, -10}, {30, -10}, {30, 10}, {-20, 10}});
                        },
                        c, StickerStyle{.outline = 4});
                    Flat(
                        cr,
                        [&](cairo_t* p) {
                            PolygonPath(p, {{-34, 0}, {-26, -5}, {-26, 5}});
                        },
                        kInk);
                    cairo_restore(cr);
                    break;
                default:
                    StickerText(cr, "A", x, y, 56, c, 4);
                    break;
                }
            });
    }
}

} // namespace

// The single entry point of the menu art; the helpers above are local to it. Each adds its atlases
// to the catalogue, so the calls here fix the order in which they are declared. The helpers share
// nothing but the catalogue, and each finishes with one atlas before asking for the next, so none
// relies on an earlier reference staying valid.
void DeclareMenus(Catalogue& catalogue) {
    DeclareButtons(catalogue);
    DeclareOptions(catalogue);
    DeclareExtraButtons(catalogue);
    DeclarePopup(catalogue);
    DeclareBackdrops(catalogue);
    DeclareSkinWindow(catalogue);
}

} // namespace Vinesnap::ContentGen
