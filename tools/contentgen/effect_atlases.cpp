// Effect parts (Flash-XML pieces), tutorial signs, seasonal sprites and finger-trace sprites.
#include "common_art.hpp"
#include "declarations.hpp"

#include <cmath>
#include <vector>

namespace Vinesnap::ContentGen {

namespace {

// Fills the catalogue with small vector pictures: pieces for animated effects, tutorial signs,
// seasonal sprites and finger-trace sprites. DeclareEffects runs the four helpers in turn; each
// opens its atlases with NewAtlas and hands Add a name, a size and a cairo drawing function that
// works from the width and height it is given. The order of the Add calls matters, because the
// effect animations address the fx_ pictures by position, counted from 0. Drawing functions copy
// the loop values they need, so a picture does not rest on locals of the function that declared
// it.
void DeclareEffectParts(Catalogue& catalogue) {
    AtlasSpec& sleep = catalogue.NewAtlas("fx_sleep");
    // Quad 0 holds three letters in one picture; the looping trail in Sleep is built from the
    // single letters after it, quads 1 and 2.
    sleep.Add("zzz", 220, 170, [](cairo_t* cr, double, double) {
        StickerText(cr, "Z", 60, 120, 90, Hex(0xcfe3ff), 6);
        StickerText(cr, "z", 125, 80, 64, Hex(0xcfe3ff), 5);
        StickerText(cr, "z", 180, 45, 44, Hex(0xcfe3ff), 4);
    });
    sleep.Add("z_small", 70, 70,
              [](cairo_t* cr, double w, double h) { StickerText(cr, "z", w / 2, h / 2, 56, Hex(0xcfe3ff), 5); });
    sleep.Add("z_big", 110, 110,
              [](cairo_t* cr, double w, double h) { StickerText(cr, "Z", w / 2, h / 2, 90, Hex(0xcfe3ff), 6); });

    AtlasSpec& bubbles = catalogue.NewAtlas("fx_bubbles");
    // An entry with no drawing function that takes quad 0, so the small bubble is quad 1, the
    // medium one 2 and the pop 3, the numbers Bubbles asks for. Removing it would shift all three.
    bubbles.Add("stage", 4, 4, nullptr);
    for (int i = 0; i < 2; ++i) {
        int s = i ? 70 : 44;
        // Both bubbles share this drawing and get their radius from the canvas: 44 gives 22 - 4 =
        // 18, 70 gives 35 - 4 = 31. The rim is 3 wide and spills 1.5 past the path, which the
        // margin of 4 absorbs.
        bubbles.Add(i ? "bubble_medium" : "bubble_small", s, s, [](cairo_t* cr, double w, double h) {
            Flat(
                cr, [&](cairo_t* c) { CirclePath(c, w / 2, h / 2, w / 2 - 4); }, Hex(0xbfefff, 0.35));
            Line(
                cr, [&](cairo_t* c) { CirclePath(c, w / 2, h / 2, w / 2 - 4); }, Hex(0x2b6fa8, 0.9), 3);
            Flat(
                cr, [&](cairo_t* c) { CirclePath(c, w * 0.64, h * 0.34, w * 0.1); }, Hex(0xffffff, 0.95));
        });
    }
    bubbles.Add("bubble_pop", 80, 80, [](cairo_t* cr, double w, double h) {
        // Eight strokes, 45 degrees apart, run from 18 to 34 away from the centre. The middle
        // stays empty where the bubble was, and the canvas edge at 40 is not touched.
        for (int k = 0; k < 8; ++k) {
            double a = k * kPi / 4;
            Line(
                cr,
                [&](cairo_t* c) {
                    cairo_move_to(c, w / 2 + 18 * std::cos(a), h / 2 + 18 * std::sin(a));
                    cairo_line_to(c, w / 2 + 34 * std::cos(a), h / 2 + 34 * std::sin(a));
                },
                Hex(0x8fd3ff), 4);
        }
    });

    AtlasSpec& cut = catalogue.NewAtlas("fx_cut_chain");
    cut.Add("flash", 220, 220, [](cairo_t* cr, double w, double h) {
        Glow(cr, w / 2, h / 2, 108, Hex(0xffffff, 0.95));
        Flat(
            cr, [&](cairo_t* c) { SoftStarPath(c, w / 2, h / 2, 96, 20, 4); }, Hex(0xfff7c2));
    });
    // Sparks are quads 1 to 3 and the links below are 4 and 5; CutChain adds its loop index to 1
    // and to 4 to reach them.
    for (int i = 0; i < 3; ++i) {
        cut.Add("spark" + std::to_string(i), 60, 60, [i](cairo_t* cr, double w, double h) {
            Flat(
                cr, [&](cairo_t* c) { SoftStarPath(c, w / 2, h / 2, 26 - i * 4, 6, 4, i * 0.12); },
                i == 1 ? Hex(0xffd23f) : Hex(0xffffff));
        });
    }
    for (int i = 0; i < 2; ++i) {
        cut.Add("link" + std::to_string(i), 64, 76, [i](cairo_t* cr, double w, double h) {
            cairo_save(cr);
            // The link path is laid out around 0, 0, so the origin has to move to the centre
            // before the turn; the other way round the link would swing about the canvas corner.
            cairo_translate(cr, w / 2, h / 2);
            cairo_rotate(cr, i ? 0.6 : -0.4);
            // The ink stroke goes first and the grey one, half as wide, on top, which leaves (10 -
            // 5) / 2 = 2.5 of ink on both sides of the metal.
            Line(
                cr, [&](cairo_t* c) { RoundRectPath(c, -12, -22, 24, 44, 10); }, kInk, 10);
            Line(
                cr, [&](cairo_t* c) { RoundRectPath(c, -12, -22, 24, 44, 10); }, Hex(0xb8c2cf), 5);
            cairo_restore(cr);
        });
    }

    AtlasSpec& pause = catalogue.NewAtlas("fx_pause");
    pause.Add("wave", 420, 120, [](cairo_t* cr, double w, double h) {
        // Each arc sits 28 above the one before it and is thinner and fainter: widths 12, 9, 6 and
        // alphas 0.8, 0.6, 0.4. The curve covers three quarters of the way to its control points,
        // so the top arc peaks at 44 - 30 = 14 and stays on the canvas.
        for (int k = 0; k < 3; ++k) {
            Line(
                cr,
                [&](cairo_t* c) {
                    cairo_move_to(c, 20, h - 20 - k * 28);
                    cairo_curve_to(c, w * 0.3, h - 60 - k * 28, w * 0.7, h - 60 - k * 28, w - 20, h - 20 - k * 28);
                },
                Hex(0x9ff3ff, 0.8 - k * 0.2), 12 - k * 3);
        }
    });

    AtlasSpec& boom = catalogue.NewAtlas("fx_explosion");
    // Explosion relies on this order: flash 0, ring 1, shards 2 to 4, smoke 5 to 7.
    boom.Add("flash", 420, 420, [](cairo_t* cr, double w, double h) {
        Glow(cr, w / 2, h / 2, 206, Hex(0xfff2a8, 0.95));
        Flat(
            cr, [&](cairo_t* c) { SoftStarPath(c, w / 2, h / 2, 170, 100, 12); }, Hex(0xffb347));
        Flat(
            cr, [&](cairo_t* c) { SoftStarPath(c, w / 2, h / 2, 110, 70, 10, 0.05); }, Hex(0xfff27a));
    });
    boom.Add("ring", 400, 400, [](cairo_t* cr, double w, double h) {
        Line(
            cr, [&](cairo_t* c) { CirclePath(c, w / 2, h / 2, 180); }, Hex(0xffffff, 0.9), 18);
    });
    // Debris: jagged chunks of the bomb's shell, each one outlined shape.
    const double chunks[3][7][2] = {
        {{35, 6}, {56, 18}, {62, 40}, {44, 62}, {20, 58}, {8, 34}, {18, 14}},
        {{30, 8}, {52, 10}, {60, 30}, {50, 54}, {28, 62}, {10, 46}, {12, 22}},
        {{38, 6}, {60, 26}, {54, 50}, {36, 64}, {14, 52}, {6, 30}, {22, 20}},
    };
    for (int i = 0; i < 3; ++i) {
        boom.Add("shard" + std::to_string(i), 70, 70, [i, chunks](cairo_t* cr, double, double) {
            std::vector<std::pair<double, double>> points;
            for (const auto& p : chunks[i]) {
                points.emplace_back(p[0], p[1]);
            }
            const Color shell = i == 1 ? Hex(0xff7a3c) : Hex(0x3b3f55);
            Sticker(
                cr, [&](cairo_t* c) { PolygonPath(c, points); }, shell, StickerStyle{.outline = 4});
            Line(
                cr,
                [&](cairo_t* c) {
                    // The crease starts 6 below the first corner and ends 4 in from the fifth,
                    // which keeps it off the outline. For shard 0 it runs from 35, 12 through 34,
                    // 34 to 24, 54. A chunk therefore needs at least five corners.
                    cairo_move_to(c, points[0].first, points[0].second + 6);
                    cairo_line_to(c, 34, 34);
                    cairo_line_to(c, points[4].first + 4, points[4].second - 4);
                },
                Lighter(shell, 0.3), 2.5);
        });
    }
    // Smoke: one cloud outline round several puffs, shaded, not overlapping rings.
    for (int i = 0; i < 3; ++i) {
        boom.Add("smoke" + std::to_string(i), 160, 160, [i](cairo_t* cr, double w, double h) {
            // Later clouds are bigger and looser: the base radius goes 30, 33, 36, and the puffs
            // move apart by 8 percent per step.
            const double r = 30 + i * 3;
            const double puffs[5][3] = {{-28, 8, 1.0}, {0, -18, 1.15}, {28, 6, 1.0}, {14, 26, 0.9}, {-14, 26, 0.9}};
            // Puts all five puffs into one path, each widened by grow, so a single fill covers
            // their union.
            auto cloud = [&](cairo_t* c, double grow) {
                for (const auto& p : puffs) {
                    CirclePath(c, w / 2 + p[0] * (1 + i * 0.08), h / 2 + p[1] * (1 + i * 0.08), r * p[2] + grow);
                }
            };
            // The ink cloud is 5 larger all round and must be painted first. The shaded cloud then
            // hides its inside, so only a rim round the whole shape is left and no ink shows
            // between puffs.
            Flat(
                cr, [&](cairo_t* c) { cloud(c, 5); }, kInk);
            // One vertical gradient from 30 to 140 spans the whole cloud, so the shading runs on
            // across the puffs instead of starting again in each.
            FillGradient(
                cr, [&](cairo_t* c) { cloud(c, 0); }, 0, h / 2 - 50, 0, h / 2 + 60, Hex(0xf1eef7), Hex(0xa9a2bb));
            Flat(
                cr, [&](cairo_t* c) { CirclePath(c, w / 2 - 6, h / 2 - 26, r * 0.45); }, WithAlpha(kWhite, 0.5));
        });
    }
}

// The nine grey signs come first, from tap to hold, then star and attention as the tenth and
// eleventh. A sign inserted among them would move the border between tinted and coloured ones.
void DeclareTutorialSigns(Catalogue& catalogue) {
    // Signs 01-09 are light grey so a tint paints them any colour; 10 and 11 keep their colours.
    AtlasSpec& a = catalogue.NewAtlas("tutorial_signs");
    const Color grey = Hex(0xf0f0f0);
    a.Add("tap", 200, 200, [grey](cairo_t* cr, double w, double h) {
        for (int k = 0; k < 2; ++k) {
            // In cairo y grows downwards, so going from 1.1 pi to 1.9 pi passes through the top.
            // The two arcs, of radius 26 and 44, open like ripples above the hand.
            Line(
                cr, [&](cairo_t* c) { cairo_arc(c, w / 2 - 8, 56, 26 + k * 18, kPi * 1.1, kPi * 1.9); }, grey, 7);
        }
        DrawHand(cr, w / 2, h / 2 + 30, 80, 0, grey);
    });
    a.Add("swipe", 260, 160, [grey](cairo_t* cr, double w, double h) {
        Sticker(
            cr,
            [&](cairo_t* c) {
                // The outline runs along the upper edge to the head, round the tip at 246, 66 and
                // back along the lower edge. The shaft widens on the way, from about 15 at the
                // tail to about 24 at the head.
                cairo_move_to(c, 20, h / 2 + 30);
                cairo_curve_to(c, w * 0.35, h / 2 - 30, w * 0.6, h / 2 - 30, w - 70, h / 2 - 20);
                cairo_line_to(c, w - 80, h / 2 - 50);
                cairo_line_to(c, w - 14, h / 2 - 14);
                cairo_line_to(c, w - 70, h / 2 + 24);
                cairo_line_to(c, w - 74, h / 2 + 4);
                cairo_curve_to(c, w * 0.6, h / 2, w * 0.35, h / 2, 24, h / 2 + 44);
                cairo_close_path(c);
            },
            grey);
    });
    a.Add("drag", 200, 200, [grey](cairo_t* cr, double w, double h) {
        DrawHand(cr, w / 2 + 20, h / 2 + 20, 76, 0.4, grey);
        Line(
            cr,
            [&](cairo_t* c) {
                cairo_move_to(c, 30, 40);
                cairo_line_to(c, 80, 90);
            },
            grey, 10);
    });
    // Matched by index with the names below. As y grows downwards, -pi / 2 points up and pi / 2
    // points down.
    const double angles[4] = {-kPi / 2, kPi / 2, kPi, 0};
    const char* names[4] = {"arrow_up", "arrow_down", "arrow_left", "arrow_right"};
    for (int k = 0; k < 4; ++k) {
        a.Add(names[k], 170, 170,
              [grey, ang = angles[k]](cairo_t* cr, double w, double h) { DrawArrow(cr, w / 2, h / 2, 72, ang, grey); });
    }
    a.Add("circle", 200, 200, [grey](cairo_t* cr, double w, double h) {
        // The ink ring is 10 wider than the grey one over it, so 5 of ink shows on its inner and
        // outer edge.
        Line(
            cr, [&](cairo_t* c) { CirclePath(c, w / 2, h / 2, 80); }, kInk, 22);
        Line(
            cr, [&](cairo_t* c) { CirclePath(c, w / 2, h / 2, 80); }, grey, 12);
    });
    a.Add("hold", 200, 200, [grey](cairo_t* cr, double w, double h) {
        Line(
            cr, [&](cairo_t* c) { CirclePath(c, w / 2, 60, 40); }, grey, 8);
        // Drawn after the ring, so the hand covers the part of it that it overlaps. Its place and
        // size are those of the tap sign.
        DrawHand(cr, w / 2, h / 2 + 30, 80, 0, grey);
    });
    a.Add("star", 170, 170, [](cairo_t* cr, double w, double h) { DrawStar(cr, w / 2, h / 2, 72, Hex(0xffd23f), 7); });
    a.Add("attention", 170, 170, [](cairo_t* cr, double w, double h) {
        Sticker(
            cr, [&](cairo_t* c) { CirclePath(c, w / 2, h / 2, 72); }, Hex(0xff8c42));
        StickerText(cr, "!", w / 2, h / 2, 110, kWhite, 6);
    });
}

void DeclareSeasonal(Catalogue& catalogue) {
    AtlasSpec& lights = catalogue.NewAtlas("christmas_lights");
    const Color bulbs[5] = {Hex(0xff4a5f), Hex(0xffd23f), Hex(0x4fd19b), Hex(0x4fc1e8), Hex(0xc77dff)};
    for (int i = 0; i < 5; ++i) {
        // The bulb's colour is copied under the name c, which is why the path functions inside
        // call their cairo context p.
        lights.Add("bulb" + std::to_string(i), 50, 70, [c = bulbs[i]](cairo_t* cr, double w, double h) {
            Glow(cr, w / 2, h * 0.6, 24, WithAlpha(c, 0.6));
            Sticker(
                cr, [&](cairo_t* p) { RoundRectPath(p, w / 2 - 8, 4, 16, 14, 3); }, Hex(0x5f6b7a),
                StickerStyle{.outline = 3});
            Sticker(
                cr, [&](cairo_t* p) { EllipsePath(p, w / 2, h * 0.6, 13, 19); }, c, StickerStyle{.outline = 3});
        });
    }

    AtlasSpec& flakes = catalogue.NewAtlas("snowflakes");
    for (int i = 0; i < 6; ++i) {
        // Sizes run from 24 to 64 in steps of 8. The drawing reads its radius from the canvas, so
        // only the turn of 0.2 rad per flake depends on i.
        int s = 24 + i * 8;
        flakes.Add("flake" + std::to_string(i), s, s, [i](cairo_t* cr, double w, double h) {
            double r = w / 2 - 3;
            // Stroke width follows the size but never drops below 2: the 24 flake would get 1.7
            // and is raised, the 64 flake gets about 4.6.
            Line(
                cr,
                [&](cairo_t* c) {
                    for (int k = 0; k < 6; ++k) {
                        double a = k * kPi / 3 + i * 0.2;
                        cairo_move_to(c, w / 2, h / 2);
                        cairo_line_to(c, w / 2 + r * std::cos(a), h / 2 + r * std::sin(a));
                        // Twigs leave the arm at 60 percent of its length, 0.8 rad to both sides.
                        // They reach about 0.81 of the radius along the arm, so the arm's tip
                        // stays the outermost point.
                        double bx = w / 2 + r * 0.6 * std::cos(a), by = h / 2 + r * 0.6 * std::sin(a);
                        for (int side : {-1, 1}) {
                            cairo_move_to(c, bx, by);
                            cairo_line_to(c, bx + r * 0.3 * std::cos(a + side * 0.8),
                                          by + r * 0.3 * std::sin(a + side * 0.8));
                        }
                    }
                },
                Hex(0xffffff, 0.95), std::max(2.0, w / 14));
        });
    }
}

// Paints an egg of colour a with a zigzag band of colour b, sized from the canvas: a 40 by 52
// picture gives half axes of 12 and about 19. The same egg path serves as fill, clip and final
// outline, so the three line up.
void Egg(cairo_t* cr, double w, double h, Color a, Color b) {
    auto egg = [&](cairo_t* c) { EllipsePath(c, w / 2, h / 2 + 1, w * 0.3, h * 0.37); };
    Sticker(cr, egg, a, StickerStyle{.outline = 3});
    // The clip keeps the band inside the shell and lasts until the restore; without the save and
    // restore it would also cut the outer half of the last outline.
    cairo_save(cr);
    egg(cr);
    cairo_clip(cr);
    Line(
        cr,
        [&](cairo_t* c) {
            cairo_move_to(c, 0, h / 2);
            // Seven points alternate 5 below and 5 above the middle. The first lies at x = 0,
            // outside the egg, so the short step down from the starting point is clipped away.
            for (int k = 0; k <= 6; ++k)
                cairo_line_to(c, w * k / 6.0, h / 2 + ((k % 2) ? -5 : 5));
        },
        b, 5);
    cairo_restore(cr);
    // The band has painted over the inner part of the first outline at the sides, so the outline
    // is drawn again on top.
    Line(cr, egg, kInk, 3);
}

// Counted from 0, the groups land at stars 0-4, bubbles 5-8, winter 9-13, bolt bodies 14-19, heads
// 20-23, sparks 24-26, embers 27-29, egg2016 30-38, school 39-42, party 43-51, eggs 52-61 and
// letters 62-66. Changing a count or the order moves whatever follows.
void DeclareTraces(Catalogue& catalogue) {
    AtlasSpec& a = catalogue.NewAtlas("traces_vyn2");
    const Color starCols[5] = {Hex(0xffd23f), Hex(0xfff27a), Hex(0xffb347), Hex(0xffffff), Hex(0xffe08a)};
    for (int i = 0; i < 5; ++i) {
        a.Add("star" + std::to_string(i), 48, 48, [c = starCols[i], i](cairo_t* cr, double w, double h) {
            Flat(
                cr, [&](cairo_t* p) { SoftStarPath(p, w / 2, h / 2 + 1, 20 - i, 9, 5, i * 0.07); }, c);
        });
    }
    for (int i = 0; i < 4; ++i) {
        int s = 24 + i * 8;
        a.Add("bubble" + std::to_string(i), s, s, [](cairo_t* cr, double w, double h) {
            Flat(
                cr, [&](cairo_t* p) { CirclePath(p, w / 2, h / 2, w / 2 - 3); }, Hex(0xbfefff, 0.3));
            Line(
                cr, [&](cairo_t* p) { CirclePath(p, w / 2, h / 2, w / 2 - 3); }, Hex(0xffffff, 0.9), 2.5);
            Flat(
                cr, [&](cairo_t* p) { CirclePath(p, w * 0.65, h * 0.35, w * 0.1); }, kWhite);
        });
    }
    for (int i = 0; i < 5; ++i) {
        a.Add("winter" + std::to_string(i), 40, 40, [i](cairo_t* cr, double w, double h) {
            Line(
                cr,
                [&](cairo_t* p) {
                    // Three full diameters, 60 degrees apart, make the six rays.
                    for (int k = 0; k < 3; ++k) {
                        double ang = k * kPi / 3 + i * 0.3;
                        cairo_move_to(p, w / 2 - 15 * std::cos(ang), h / 2 - 15 * std::sin(ang));
                        cairo_line_to(p, w / 2 + 15 * std::cos(ang), h / 2 + 15 * std::sin(ang));
                    }
                },
                Hex(0xe8f7ff), 3.5);
        });
    }
    for (int i = 0; i < 6; ++i) {
        a.Add("bolt_body" + std::to_string(i), 120, 32, [i](cairo_t* cr, double w, double h) {
            // The seed depends only on i, so the six bodies differ from one another while each
            // keeps its own shape.
            Rng rng(uint64_t(i) + 600);
            // Starts and ends at half height, so bodies laid end to end join up. The five points
            // between, 20 apart, stray by up to 10; with the 10 wide stroke that spans 1 to 31 of
            // the 32 high canvas.
            auto bolt = [&](cairo_t* p) {
                cairo_move_to(p, 0, h / 2);
                for (int k = 1; k < 6; ++k)
                    cairo_line_to(p, w * k / 6.0, h / 2 + rng.Uniform(-10, 10));
                cairo_line_to(p, w, h / 2);
            };
            Line(cr, bolt, Hex(0x7de0ff, 0.7), 10);
            // The path function draws fresh numbers from rng each time it runs. Setting rng back
            // to the same seed makes the white core follow the very bends of the blue stroke;
            // without it the two would be different zigzags.
            Rng again(uint64_t(i) + 600);
            rng = again;
            Line(cr, bolt, kWhite, 4);
        });
    }
    for (int i = 0; i < 4; ++i) {
        a.Add("bolt_head" + std::to_string(i), 60, 60, [i](cairo_t* cr, double w, double h) {
            Glow(cr, w / 2, h / 2, 28, Hex(0xbff6ff, 0.9));
            Flat(
                cr, [&](cairo_t* p) { SoftStarPath(p, w / 2, h / 2, 22, 6, 4, i * 0.1); }, kWhite);
        });
    }
    for (int i = 0; i < 3; ++i) {
        a.Add("bolt_spark" + std::to_string(i), 24, 24, [i](cairo_t* cr, double w, double h) {
            // Three different sparks, so that a shower of them flickers instead of repeating one.
            Flat(
                cr, [&](cairo_t* p) { SoftStarPath(p, w / 2, h / 2, 10 - i, 3, 4 + i, i * 0.13); }, Hex(0xdffaff));
        });
    }
    for (int i = 0; i < 3; ++i) {
        a.Add("ember" + std::to_string(i), 36, 36, [i](cairo_t* cr, double w, double h) {
            Glow(cr, w / 2, h / 2, 16, i == 0 ? Hex(0xff4a3c) : i == 1 ? Hex(0xff8c42) : Hex(0xffd23f));
        });
    }
    for (int i = 0; i < 9; ++i) {
        a.Add("egg2016_" + std::to_string(i), 40, 52, [i](cairo_t* cr, double w, double h) {
            // The band's hue is half a turn from the shell's, which gives contrast. From i = 5 it
            // passes 1 (0.55 + 0.5 = 1.05), so these colours depend on how Hsv treats hues above
            // 1.
            Egg(cr, w, h, Hsv(i * 0.11, 0.45, 1), Hsv(i * 0.11 + 0.5, 0.6, 0.95));
        });
    }
    const char* school[4] = {"pencil", "chalk_white", "chalk_pink", "eraser"};
    // The index ties names to drawings: 0 is the pencil, the others are one rounded bar in three
    // colours. Reordering the names means changing the tests inside too.
    for (int i = 0; i < 4; ++i) {
        a.Add(school[i], 70, 24, [i](cairo_t* cr, double w, double h) {
            if (i == 0) {
                Sticker(
                    cr,
                    [&](cairo_t* p) {
                        PolygonPath(p, {{4, h / 2}, {18, 4}, {w - 6, 4}, {w - 6, h - 4}, {18, h - 4}});
                    },
                    Hex(0xffc233), StickerStyle{.outline = 2});
                Flat(
                    cr,
                    [&](cairo_t* p) {
                        // The lead is the front of the sharpened end. At x = 10 the cone is 8 * 6
                        // / 14 = 3.4 high on each side of the middle, so a half height of 4 covers
                        // it fully.
                        PolygonPath(p, {{4, h / 2}, {10, h / 2 - 4}, {10, h / 2 + 4}});
                    },
                    kInk);
            } else {
                Color c = i == 1 ? Hex(0xffffff) : i == 2 ? Hex(0xffb3d9) : Hex(0xff8fab);
                Sticker(
                    cr, [&](cairo_t* p) { RoundRectPath(p, 4, 4, w - 8, h - 8, 6); }, c, StickerStyle{.outline = 2});
            }
        });
    }
    for (int i = 0; i < 9; ++i) {
        a.Add("party" + std::to_string(i), 40, 40, [i](cairo_t* cr, double w, double h) {
            Color c = Hsv(i * 0.13, 0.6, 1);
            // Stars for 0, 3 and 6, paper strips for the rest. A strip's corner is 13 from the
            // centre, so it fits the 40 canvas at any turn.
            if (i % 3 == 0) {
                Flat(
                    cr, [&](cairo_t* p) { SoftStarPath(p, w / 2, h / 2, 16, 7, 5); }, c);
            } else {
                cairo_save(cr);
                cairo_translate(cr, w / 2, h / 2);
                cairo_rotate(cr, i * 0.7);
                Flat(
                    cr, [&](cairo_t* p) { cairo_rectangle(p, -12, -5, 24, 10); }, c);
                cairo_restore(cr);
            }
        });
    }
    for (int i = 0; i < 10; ++i) {
        a.Add("egg" + std::to_string(i), 44, 56, [i](cairo_t* cr, double w, double h) {
            Egg(cr, w, h, Hsv(0.05 + i * 0.09, 0.35, 1), Hsv(0.55 + i * 0.07, 0.55, 0.95));
        });
    }
    const char* letters[5] = {"A", "B", "C", "D", "E"};
    for (int i = 0; i < 5; ++i) {
        a.Add(std::string("letter_") + letters[i], 56, 56, [i, l = letters[i]](cairo_t* cr, double w, double h) {
            StickerText(cr, l, w / 2, h / 2, 44, Hsv(i * 0.18, 0.6, 1), 3);
        });
    }

    AtlasSpec& glow = catalogue.NewAtlas("traces_vyn2_glow");
    // Radius 31 in a 64 canvas leaves 1 free at the edge, so the glow is not cut off; the same
    // holds for the two below.
    glow.Add("star_glow", 64, 64,
             [](cairo_t* cr, double w, double h) { Glow(cr, w / 2, h / 2, 31, Hex(0xfff2a8, 0.8)); });
    glow.Add("winter_glow", 64, 64,
             [](cairo_t* cr, double w, double h) { Glow(cr, w / 2, h / 2, 31, Hex(0xcff4ff, 0.8)); });
    glow.Add("alpha_glow", 64, 64,
             [](cairo_t* cr, double w, double h) { Glow(cr, w / 2, h / 2, 31, Hex(0xffffff, 0.8)); });
}

} // namespace

// Has to run before WriteFlashXml, whose effects look up the fx_ atlases declared here.
void DeclareEffects(Catalogue& catalogue) {
    DeclareEffectParts(catalogue);
    DeclareTutorialSigns(catalogue);
    DeclareSeasonal(catalogue);
    DeclareTraces(catalogue);
}

} // namespace Vinesnap::ContentGen
