// Level objects I: stars, bubbles, hooks and rope sources, pumps, bouncers, spikes and electrodes.
#include "common_art.hpp"
#include "declarations.hpp"

#include <cmath>

namespace Vinesnap::ContentGen {

namespace {

const Color kGold = Hex(0xffd23f);
// This grey recurs in the idle rail cap, the wheel hub, the chain pegs and links, the bee's ring
// and the fixed spikes, so a change recolours several atlases.
const Color kMetal = Hex(0xb8c2cf);
const Color kWood = Hex(0xc98a4b);

// ---- Stars ---------------------------------------------------------------------------------
// The star element takes its size from quad 0 (222 x 210); every star frame shares that frame so
// the collision box (70, 64, 82, 82) lands on the star.
constexpr int kStarW = 222, kStarH = 210;

// Paints one star with its halo and, when sparkle is above 0, a glint at the upper right. Halo and
// star both follow scale (70 and 52 at scale 1), so a pulsing star keeps its proportions, while
// sparkle alone sets the size of the glint, 18 for a value of 1.
void StarFrame(cairo_t* cr, double w, double h, double scale, double turn, Color fill, double sparkle) {
    double cx = w / 2, cy = h / 2;
    Glow(cr, cx, cy, 70 * scale, WithAlpha(Lighter(fill, 0.5), 0.35));
    DrawStar(cr, cx, cy, 52 * scale, fill, 6, turn);
    if (sparkle > 0) {
        Flat(
            cr, [&](cairo_t* c) { SoftStarPath(c, cx + 30, cy - 30, 18 * sparkle, 3, 4); }, WithAlpha(kWhite, 0.95));
    }
}

void DeclareStars(Catalogue& catalogue) {
    // Quad order: the glow is 0, the twinkle frames 1 to 18, the timer pair 19 and 20, the gravity
    // buttons 21 and 22, the earth 23. The element's size comes from quad 0, so the glow has to
    // stay first.
    AtlasSpec& idle = catalogue.NewAtlas("obj_star_idle");
    idle.Add("glow", kStarW, kStarH, [](cairo_t* cr, double w, double h) {
        Glow(cr, w / 2, h / 2, 100, Color{1, 0.93, 0.55, 0.75});
    });
    for (int i = 0; i < 18; ++i) {
        idle.Add("twinkle" + std::to_string(i), kStarW, kStarH, [i](cairo_t* cr, double w, double h) {
            double t = Phase(i, 18);
            // Size and tilt go through one cycle as t runs from 0 to 1 and the sparkle through
            // two, so the frames can loop. The sparkle's negative half is cut to 0, which makes
            // StarFrame leave the glint out and gives two separate flashes per loop.
            double s = 1 + 0.06 * std::sin(t * 2 * kPi);
            double sparkle = std::max(0.0, std::sin(t * 2 * kPi * 2 - 1));
            StarFrame(cr, w, h, s, 0.02 * std::sin(t * 2 * kPi), kGold, sparkle);
        });
    }
    idle.Add("timer_fill", kStarW, kStarH, [](cairo_t* cr, double w, double h) {
        Flat(
            cr, [&](cairo_t* c) { CirclePath(c, w / 2, h / 2, 86); }, Hex(0x7de0ff, 0.55));
    });
    idle.Add("timer_dial", kStarW, kStarH, [](cairo_t* cr, double w, double h) {
        // The blue stroke of 6 over the ink stroke of 12 leaves 3 of ink on either side. The ring
        // covers radii 82 to 94, so it overlaps the edge of timer_fill at 86 and no gap shows
        // between them.
        Line(
            cr, [&](cairo_t* c) { CirclePath(c, w / 2, h / 2, 88); }, kInk, 12);
        Line(
            cr, [&](cairo_t* c) { CirclePath(c, w / 2, h / 2, 88); }, Hex(0x7de0ff), 6);
        for (int k = 0; k < 12; ++k) {
            double a = k * kPi / 6;
            Line(
                cr,
                [&](cairo_t* c) {
                    cairo_move_to(c, w / 2 + 78 * std::cos(a), h / 2 + 78 * std::sin(a));
                    cairo_line_to(c, w / 2 + 70 * std::cos(a), h / 2 + 70 * std::sin(a));
                },
                kInk, 4);
        }
    });
    for (int inverted = 0; inverted < 2; ++inverted) {
        idle.Add(inverted ? "gravity_inverted" : "gravity_normal", 200, 200,
                 [inverted](cairo_t* cr, double w, double h) {
                     DrawRoundButton(cr, w, h, inverted ? Hex(0xff8a5c) : Hex(0x6cc4ff), false);
                     DrawArrow(cr, w / 2, h / 2 - 6, 52, inverted ? -kPi / 2 : kPi / 2, kWhite);
                 });
    }
    idle.Add("earth", 600, 600, [](cairo_t* cr, double w, double h) {
        double cx = w / 2, cy = h / 2, r = 280;
        Glow(cr, cx, cy, r + 18, Hex(0xbfe8ff, 0.6));
        Sticker(
            cr, [&](cairo_t* c) { CirclePath(c, cx, cy, r); }, Hex(0x3c9be0), StickerStyle{.outline = 10});
        // Land is painted inside a clip to the globe. The outline is stroked once more after the
        // clip ends, because the land covers its inner half.
        cairo_save(cr);
        CirclePath(cr, cx, cy, r);
        cairo_clip(cr);
        // A fixed seed gives the same land on each run. The radii are drawn inside the path
        // callback, so a call of it moves the generator on, and reordering the draws changes the
        // whole map.
        Rng rng(11);
        for (int k = 0; k < 7; ++k) {
            double x = cx + rng.Uniform(-200, 200), y = cy + rng.Uniform(-200, 200);
            Flat(
                cr,
                [&](cairo_t* c) {
                    CirclePath(c, x, y, rng.Uniform(40, 80));
                    CirclePath(c, x + 50, y + 20, rng.Uniform(30, 60));
                },
                Hex(0x6ccf6a));
        }
        cairo_restore(cr);
        Line(
            cr, [&](cairo_t* c) { CirclePath(c, cx, cy, r); }, kInk, 10);
    });

    // Quad order: the glow is 0, the unlit frames 1 to 18, going_dark 19 to 24 and lighting_up 25
    // to 30.
    AtlasSpec& night = catalogue.NewAtlas("obj_star_night");
    night.Add("glow", kStarW, kStarH, [](cairo_t* cr, double w, double h) {
        Glow(cr, w / 2, h / 2, 100, Color{0.75, 0.8, 1, 0.5});
    });
    const Color unlit = Hex(0x8a8fb8);
    for (int i = 0; i < 18; ++i) {
        night.Add("unlit" + std::to_string(i), kStarW, kStarH, [i, unlit](cairo_t* cr, double w, double h) {
            double t = Phase(i, 18);
            DrawStar(cr, w / 2, h / 2, 52 * (1 + 0.03 * std::sin(t * 2 * kPi)), unlit, 6);
        });
    }
    for (int i = 0; i < 6; ++i) {
        night.Add("going_dark" + std::to_string(i), kStarW, kStarH, [i, unlit](cairo_t* cr, double w, double h) {
            // Counting from i + 1 skips the unchanged gold star: the first frame is already a
            // sixth of the way, and the sixth is fully unlit at scale 0.95.
            double t = (i + 1) / 6.0;
            StarFrame(cr, w, h, 1 - 0.05 * t, 0, Mix(kGold, unlit, t), 0);
        });
    }
    for (int i = 0; i < 6; ++i) {
        night.Add("lighting_up" + std::to_string(i), kStarW, kStarH, [i, unlit](cairo_t* cr, double w, double h) {
            // The scale swells and falls back: 1.05 at the third frame, where t is 0.5, and 0.95
            // at the last, the scale at which going_dark ends.
            double t = (i + 1) / 6.0;
            StarFrame(cr, w, h, 0.95 + 0.1 * std::sin(t * kPi), 0, Mix(unlit, kGold, t), t);
        });
    }

    AtlasSpec& burst = catalogue.NewAtlas("obj_star_disappear");
    for (int i = 0; i < 13; ++i) {
        burst.Add("burst" + std::to_string(i), 360, 360, [i](cairo_t* cr, double w, double h) {
            // Running t from 1/13 to 1 means that the first frame is already in motion and that
            // fade is 0 in the last one, which leaves it transparent.
            double t = (i + 1) / 13.0;
            double cx = w / 2, cy = h / 2;
            double fade = 1 - t;
            Glow(cr, cx, cy, 60 + 110 * t, Color{1, 0.95, 0.6, 0.7 * fade});
            if (t < 0.45) {
                DrawStar(cr, cx, cy, 52 * (1 + t * 1.2), WithAlpha(kGold, 1 - t * 1.6), 6, t * 0.3);
            }
            for (int k = 0; k < 8; ++k) {
                double a = k * kPi / 4 + 0.2;
                // The shards fly from radius 50 to 170 while shrinking from about 15 to 6.4, so
                // the farthest still lie within the 180 between the centre and the frame's edge.
                double d = 40 + 130 * t;
                Flat(
                    cr,
                    [&](cairo_t* c) {
                        SoftStarPath(c, cx + d * std::cos(a), cy + d * std::sin(a), 16 * (1 - t * 0.6), 6, 5, t);
                    },
                    WithAlpha(k % 2 ? kWhite : kGold, fade));
            }
        });
    }
}

// ---- Bubbles -------------------------------------------------------------------------------
// Bodies are 248 x 248 with the (48, 48, 152, 152) box centred.
void BubbleBody(cairo_t* cr, double cx, double cy, double rx, double ry, double alpha) {
    cairo_save(cr);
    // The inner circle is moved up and to the left, which puts the clear spot there and makes the
    // body look round. The outer circle uses rx alone. Where ry is larger, cairo's default padding
    // of gradients carries on the last colour, so the ellipse is filled to its edge.
    cairo_pattern_t* g = cairo_pattern_create_radial(cx - rx * 0.3, cy - ry * 0.3, rx * 0.1, cx, cy, rx);
    cairo_pattern_add_color_stop_rgba(g, 0, 0.85, 0.97, 1, 0.12 * alpha);
    cairo_pattern_add_color_stop_rgba(g, 0.8, 0.55, 0.85, 1, 0.28 * alpha);
    cairo_pattern_add_color_stop_rgba(g, 1, 0.45, 0.75, 1, 0.6 * alpha);
    cairo_set_source(cr, g);
    EllipsePath(cr, cx, cy, rx, ry);
    cairo_fill(cr);
    // cairo_set_source holds its own reference, so the one from creation is given back here.
    // Without this a pattern would leak for each bubble painted.
    cairo_pattern_destroy(g);
    cairo_restore(cr);
    Line(
        cr, [&](cairo_t* c) { EllipsePath(c, cx, cy, rx, ry); }, WithAlpha(Hex(0x2b6fa8), 0.8 * alpha), 5);
    // Angles run clockwise because y points down, so 1.1 to 1.45 kPi lies at the upper left, on
    // the side of the clear spot. Taking the smaller radius keeps the arc inside a squashed
    // bubble.
    Line(
        cr, [&](cairo_t* c) { cairo_arc(c, cx, cy, std::min(rx, ry) * 0.78, kPi * 1.1, kPi * 1.45); },
        WithAlpha(kWhite, 0.85 * alpha), 9);
    Flat(
        cr, [&](cairo_t* c) { CirclePath(c, cx + rx * 0.45, cy - ry * 0.5, 7); }, WithAlpha(kWhite, 0.8 * alpha));
}

void DeclareBubble(Catalogue& catalogue) {
    // Quad order: the highlight is 0, the bodies 1 to 3, around_candy 4 to 16, the spare 17 and
    // the pop 18 to 29. The unpainted spare holds a place, so removing it would renumber the pop.
    AtlasSpec& a = catalogue.NewAtlas("obj_bubble");
    a.Add("highlight", 248, 248, [](cairo_t* cr, double w, double h) {
        Line(
            cr, [&](cairo_t* c) { cairo_arc(c, w / 2, h / 2, 62, kPi * 1.05, kPi * 1.5); }, WithAlpha(kWhite, 0.9), 12);
        Flat(
            cr, [&](cairo_t* c) { CirclePath(c, w / 2 + 40, h / 2 - 44, 9); }, WithAlpha(kWhite, 0.9));
    });
    for (int i = 0; i < 3; ++i) {
        a.Add("body" + std::to_string(i), 248, 248, [i](cairo_t* cr, double w, double h) {
            // What one axis gains the other loses: the radii are 77 x 83, 80 x 80 and 83 x 77.
            double wob = (i - 1) * 3.0;
            BubbleBody(cr, w / 2, h / 2, 80 + wob, 80 - wob, 1);
        });
    }
    for (int i = 0; i < 13; ++i) {
        a.Add("around_candy" + std::to_string(i), 248, 248, [i](cairo_t* cr, double w, double h) {
            double t = Phase(i, 13) * 2 * kPi;
            BubbleBody(cr, w / 2, h / 2, 92 + 5 * std::sin(t), 92 - 5 * std::sin(t), 1);
        });
    }
    a.Add("spare", 4, 4, nullptr);
    // The pop: a flash, the film tearing into curled shreds that fly apart, then droplets.
    for (int i = 0; i < 12; ++i) {
        a.Add("pop" + std::to_string(i), 300, 300, [i](cairo_t* cr, double w, double h) {
            // The stages overlap along t: the flash shows in frames 0 to 2, the shreds in frames 1
            // to 6 and the droplets from frame 4 on, so no frame between them is empty.
            const double t = i / 11.0, cx = w / 2, cy = h / 2;
            const double flash = std::max(0.0, 1 - t / 0.2);
            if (flash > 0) {
                Glow(cr, cx, cy, 120 + 30 * t, Hex(0xffffff, 0.85 * flash));
                Line(
                    cr, [&](cairo_t* c) { CirclePath(c, cx, cy, 92 + 40 * t); }, WithAlpha(kWhite, flash), 10);
            }
            // Tear goes from 0 at t = 0.05 to 1 at t = 0.6. Frame 7, with t at 0.64, is past the
            // end, and the test below skips shreds that would be fully transparent.
            const double tear = std::clamp((t - 0.05) / 0.55, 0.0, 1.0);
            if (tear > 0 && tear < 1) {
                for (int k = 0; k < 7; ++k) {
                    const double mid = k * 2 * kPi / 7 + 0.4, span = 0.55 * (1 - 0.6 * tear);
                    const double r = 92 + 60 * tear;
                    const double curl = 0.6 * tear;
                    Line(
                        cr,
                        [&](cairo_t* c) {
                            CurvePath(c, 10, [&](double u) {
                                const double a2 = mid - span / 2 + span * u;
                                // The sine is 0 at both ends of a shred and 1 in its middle, so
                                // the middle is pulled inwards by 18 * curl while the ends stay at
                                // r.
                                const double rr = r - 18 * curl * std::sin(u * kPi);
                                return std::pair{cx + rr * std::cos(a2), cy + rr * std::sin(a2)};
                            });
                        },
                        WithAlpha(Hex(0x6aaee8), 1 - tear), 7 - 4 * tear);
                    Line(
                        cr,
                        [&](cairo_t* c) {
                            CurvePath(c, 10, [&](double u) {
                                const double a2 = mid - span / 2 + span * u * 0.6;
                                return std::pair{cx + (r - 4) * std::cos(a2), cy + (r - 4) * std::sin(a2)};
                            });
                        },
                        WithAlpha(kWhite, 0.8 * (1 - tear)), 3);
                }
            }
            const double drops = std::clamp((t - 0.35) / 0.65, 0.0, 1.0);
            if (drops > 0) {
                for (int k = 0; k < 10; ++k) {
                    const double ang = k * kPi / 5 + 0.15;
                    // The fall grows with the square of drops, like a body under gravity: 7.5
                    // half-way and 30 at the end.
                    const double d = 110 + 45 * drops, fall = 30 * drops * drops;
                    const double x = cx + d * std::cos(ang), y = cy + d * std::sin(ang) + fall;
                    const double r = 9 * (1 - 0.6 * drops) + 2;
                    Sticker(
                        cr, [&](cairo_t* c) { DropPath(c, x, y, r); }, WithAlpha(Hex(0x9ad8ff), 1 - drops * 0.85),
                        StickerStyle{.outline = 2, .highlight = false, .outlineColor = Hex(0x4f8fc8)});
                }
            }
        });
    }
}

// ---- Hooks and rope sources ----------------------------------------------------------------
void Peg(cairo_t* cr, double cx, double cy, double r, Color fill, bool back) {
    // A peg comes in two halves on the same centre, which callers store as separate quads. The
    // back is the full, darker disc, moved down a little, and the front has 0.58 of its radius.
    // For r = 36 that is 36 against about 21, so a ring of the back shows round the front.
    if (back) {
        Sticker(
            cr, [&](cairo_t* c) { CirclePath(c, cx, cy + r * 0.12, r); }, Darker(fill, 0.35),
            StickerStyle{.outline = r * 0.14, .highlight = false});
    } else {
        Sticker(
            cr, [&](cairo_t* c) { CirclePath(c, cx, cy, r * 0.58); }, fill, StickerStyle{.outline = r * 0.12});
        Flat(
            cr, [&](cairo_t* c) { CirclePath(c, cx, cy, r * 0.16); }, kInk);
    }
}

void DeclareHooks(Catalogue& catalogue) {
    // Quad order: the two styles take 0 to 3 as back and front pairs, the reach peg 4 and 5, the
    // rail tiles 6 to 8, the rail caps 9 and 10, the wheel 11, its arm 12 and the handles 13 and
    // 14.
    AtlasSpec& a = catalogue.NewAtlas("obj_hook");
    const Color style[2] = {Hex(0x8fcf5a), Hex(0xffa94d)};
    for (int s = 0; s < 2; ++s) {
        a.Add("hook_back" + std::to_string(s), 100, 100,
              [c = style[s]](cairo_t* cr, double w, double h) { Peg(cr, w / 2, h / 2, 36, c, true); });
        a.Add("hook_front" + std::to_string(s), 100, 100,
              [c = style[s]](cairo_t* cr, double w, double h) { Peg(cr, w / 2, h / 2, 36, c, false); });
    }
    a.Add("reach_back", 160, 160, [](cairo_t* cr, double w, double h) {
        Peg(cr, w / 2, h / 2, 58, Hex(0x7fb6ff), true);
        Line(
            cr, [&](cairo_t* c) { CirclePath(c, w / 2, h / 2, 44); }, WithAlpha(kWhite, 0.6), 4);
    });
    a.Add("reach_front", 160, 160,
          [](cairo_t* cr, double w, double h) { Peg(cr, w / 2, h / 2, 58, Hex(0x7fb6ff), false); });
    // Rail tiles: a metal bar with a groove; the middle tile runs past its edges so tiles join.
    auto rail = [](cairo_t* cr, double w, double h, int cap) {
        double y = h / 2;
        // The bar runs 10 past the right edge, and for the middle tile 10 past the left one too,
        // so its end outline falls outside the canvas and no line shows at a joint. With cap at 1
        // it starts at x = 10 with rounded corners.
        double x0 = cap == 1 ? 10 : -10, x1 = w + 10;
        Sticker(
            cr, [&](cairo_t* c) { RoundRectPath(c, x0, y - 11, x1 - x0, 22, cap ? 11 : 0); }, Hex(0x7d8998),
            StickerStyle{.outline = 5, .highlight = false});
        Flat(
            cr, [&](cairo_t* c) { cairo_rectangle(c, x0 + (cap ? 10 : 0), y - 3, x1 - x0, 6); }, Hex(0x3f4a58));
    };
    a.Add("rail_left", 60, 40, [rail](cairo_t* cr, double w, double h) { rail(cr, w, h, 1); });
    a.Add("rail_right", 60, 40, [rail](cairo_t* cr, double w, double h) {
        cairo_save(cr);
        // Moving by w and then flipping maps x to w - x, so the rounded end lands at w - 10 and
        // the open end on the left.
        cairo_translate(cr, w, 0);
        cairo_scale(cr, -1, 1);
        rail(cr, w, h, 1);
        cairo_restore(cr);
    });
    a.Add("rail_middle", 60, 40, [rail](cairo_t* cr, double w, double h) { rail(cr, w, h, 0); });
    // Returns a painter for a disc of the given colour and radius. The inner lambda copies c and r
    // because knob's parameters end with the call, and references to them would dangle.
    auto knob = [](Color c, double r) {
        return [c, r](cairo_t* cr, double w, double h) {
            Sticker(
                cr, [&](cairo_t* p) { CirclePath(p, w / 2, h / 2, r); }, c);
        };
    };
    a.Add("rail_cap_dragged", 80, 80, knob(Hex(0xffd23f), 28));
    a.Add("rail_cap_idle", 80, 80, knob(kMetal, 28));
    a.Add("wheel", 260, 260, [](cairo_t* cr, double w, double h) {
        double cx = w / 2, cy = h / 2;
        Sticker(
            cr, [&](cairo_t* c) { CirclePath(c, cx, cy, 112); }, kWood, StickerStyle{.outline = 9});
        Flat(
            cr, [&](cairo_t* c) { CirclePath(c, cx, cy, 86); }, Darker(kWood, 0.2));
        for (int k = 0; k < 6; ++k) {
            // Six spokes 60 degrees apart reach radius 92, beyond the dark disc's 86, so they run
            // into the rim without a gap. The hub comes last and covers their crossing.
            double ang = k * kPi / 3;
            Line(
                cr,
                [&](cairo_t* c) {
                    cairo_move_to(c, cx, cy);
                    cairo_line_to(c, cx + 92 * std::cos(ang), cy + 92 * std::sin(ang));
                },
                kWood, 14);
        }
        Sticker(
            cr, [&](cairo_t* c) { CirclePath(c, cx, cy, 26); }, kMetal);
    });
    a.Add("wheel_arm", 50, 140, [](cairo_t* cr, double w, double h) {
        Sticker(
            cr, [&](cairo_t* c) { RoundRectPath(c, 12, 12, w - 24, h - 24, 14); }, Hex(0xe05a47));
    });
    a.Add("handle_operated", 80, 80, knob(Hex(0xffd23f), 30));
    a.Add("handle_idle", 80, 80, knob(Hex(0xe05a47), 30));

    for (const char* name : {"obj_hook_chain", "obj_hook_auto_chain"}) {
        AtlasSpec& chain = catalogue.NewAtlas(name);
        // The std::string makes this a comparison of text and not of pointers. obj_hook_auto_chain
        // takes radius 58 on a canvas of 160, the size of the reach peg in obj_hook, and the other
        // atlas takes 36 on 100 like the plain hook, so the pictures of each pair match in size.
        bool reach = std::string(name) == "obj_hook_auto_chain";
        double r = reach ? 58 : 36;
        int size = reach ? 160 : 100;
        chain.Add("back", size, size, [r](cairo_t* cr, double w, double h) { Peg(cr, w / 2, h / 2, r, kMetal, true); });
        chain.Add("front", size, size, [r](cairo_t* cr, double w, double h) {
            Peg(cr, w / 2, h / 2, r, kMetal, false);
            Line(
                cr, [&](cairo_t* c) { CirclePath(c, w / 2, h / 2, r * 0.35); }, kInk, 4);
        });
    }

    AtlasSpec& links = catalogue.NewAtlas("obj_fzw_chain");
    links.Add("link_face", 40, 64, [](cairo_t* cr, double w, double h) {
        Line(
            cr, [&](cairo_t* c) { RoundRectPath(c, 10, 8, w - 20, h - 16, 10); }, kInk, 12);
        Line(
            cr, [&](cairo_t* c) { RoundRectPath(c, 10, 8, w - 20, h - 16, 10); }, kMetal, 6);
    });
    links.Add("link_edge", 16, 64, [](cairo_t* cr, double w, double h) {
        Sticker(
            cr, [&](cairo_t* c) { RoundRectPath(c, 4, 6, w - 8, h - 12, 4); }, kMetal,
            StickerStyle{.outline = 3, .highlight = false});
    });
}

void DeclareGunAndSticker(Catalogue& catalogue) {
    // The launcher, seen from above: a round mount that never turns, a stubby barrel that turns
    // about its breech to aim (drawn with its muzzle to the left, the way the game turns it towards
    // the candy) with the suction cup loaded in the muzzle, and a hub over the rope's start whose
    // lamp goes out once fired. The barrel is hidden after the shot.
    AtlasSpec& gun = catalogue.NewAtlas("obj_gun");
    // Quad order: the base is 0, the barrel 1, the loaded and the fired hub 2 and 3, the cup
    // frames 4 to 10.
    const Color steel = Hex(0x8e9bab), dark = Hex(0x4f5a68), cupRed = Hex(0xff5a6e);
    gun.Add("base", 150, 150, [steel, dark](cairo_t* cr, double w, double h) {
        const double cx = w / 2, cy = h / 2;
        Sticker(
            cr, [&](cairo_t* c) { CirclePath(c, cx, cy, 64); }, dark, StickerStyle{.outline = 6, .shadow = true});
        Sticker(
            cr, [&](cairo_t* c) { CirclePath(c, cx, cy, 50); }, steel, StickerStyle{.outline = 4});
        for (int k = 0; k < 8; ++k) {
            const double a = k * kPi / 4 + kPi / 8;
            Sticker(
                cr, [&](cairo_t* c) { CirclePath(c, cx + 57 * std::cos(a), cy + 57 * std::sin(a), 4.5); },
                Hex(0xd5dce5), StickerStyle{.outline = 2, .highlight = false});
        }
    });
    // The canvas is wider than the drawing, whose right end is near x = 148. The pivot is the
    // image's centre, x = 110, so cutting off the empty right part would move the point the barrel
    // turns about.
    gun.Add("barrel", 220, 96, [steel, dark, cupRed](cairo_t* cr, double, double h) {
        const double cy = h / 2;
        // Breech block round the pivot (the image's centre), the tube out to the left, a flared
        // muzzle with the cup's rim showing in its mouth.
        Sticker(
            cr, [&](cairo_t* c) { RoundRectPath(c, 36, cy - 24, 96, 48, 14); }, steel, StickerStyle{.outline = 5});
        for (double x : {62.0, 92.0}) {
            Flat(
                cr, [&](cairo_t* c) { cairo_rectangle(c, x, cy - 24, 8, 48); }, Darker(steel, 0.22));
        }
        Sticker(
            cr,
            [&](cairo_t* c) {
                cairo_move_to(c, 38, cy - 24);
                cairo_line_to(c, 12, cy - 36);
                cairo_curve_to(c, 4, cy - 20, 4, cy + 20, 12, cy + 36);
                cairo_line_to(c, 38, cy + 24);
                cairo_close_path(c);
            },
            Lighter(steel, 0.1), StickerStyle{.outline = 5});
        Sticker(
            cr, [&](cairo_t* c) { EllipsePath(c, 10, cy, 8, 32); }, Hex(0x2a2f3a), StickerStyle{.outline = 4});
        Sticker(
            cr, [&](cairo_t* c) { EllipsePath(c, 9, cy, 5, 22); }, cupRed, StickerStyle{.outline = 2.5});
        Sticker(
            cr, [&](cairo_t* c) { RoundRectPath(c, 104, cy - 32, 44, 64, 16); }, dark, StickerStyle{.outline = 5});
    });
    for (bool fired : {false, true}) {
        gun.Add(fired ? "front_fired" : "front", 70, 70, [fired, steel](cairo_t* cr, double w, double h) {
            const double cx = w / 2, cy = h / 2;
            Sticker(
                cr, [&](cairo_t* c) { CirclePath(c, cx, cy, 26); }, Lighter(steel, 0.15), StickerStyle{.outline = 5});
            const Color lamp = fired ? Hex(0x59606b) : Hex(0x5fe07a);
            if (!fired) {
                Glow(cr, cx, cy, 24, WithAlpha(lamp, 0.7));
            }
            Sticker(
                cr, [&](cairo_t* c) { CirclePath(c, cx, cy, 12); }, lamp, StickerStyle{.outline = 3.5});
            if (fired) {
                // A spent lamp behind a cross.
                Line(
                    cr,
                    [&](cairo_t* c) {
                        cairo_move_to(c, cx - 7, cy - 7);
                        cairo_line_to(c, cx + 7, cy + 7);
                        cairo_move_to(c, cx + 7, cy - 7);
                        cairo_line_to(c, cx - 7, cy + 7);
                    },
                    Hex(0x2a2f3a), 3.5);
            }
        });
    }
    // The cup flies to the candy and sticks to the side facing the gun: it is drawn on the candy's
    // centre, turned so that the gun is above, so its rim rests on the candy's top edge. It grows,
    // squashes as it lands and settles.
    const int cupCanvas = 200;
    const double grow[7] = {0.35, 0.6, 0.85, 1.08, 1.12, 0.97, 1.0};
    const double squash[7] = {0, 0, 0, 0.1, 0.18, -0.04, 0};
    for (int i = 0; i < 7; ++i) {
        // The 100 x 66 picture lies at (50, 0) on the 200 x 200 canvas. The cup's rim, at y = 62,
        // is therefore 38 above the canvas centre, which is the point laid on the candy.
        gun.PlaceOn("cup" + std::to_string(i), cupCanvas, cupCanvas, 50, 0, 100, 66,
                    [cupRed, g = grow[i], q = squash[i]](cairo_t* cr, double w, double h) {
                        // The origin goes to the middle of the rim and the cup is drawn upwards
                        // from it with negative y, so growing and squashing leave the rim in
                        // place.
                        cairo_translate(cr, w / 2, h - 4);
                        // One value widens and flattens together: frame 4, with 1.12 and 0.18, is
                        // scaled by 1.32 across and 0.92 down. Frame 5 springs back to 0.93 and
                        // 1.01, and frame 6 is exactly 1 both ways.
                        cairo_scale(cr, g * (1 + q), g * (1 - q));
                        auto cup = [](cairo_t* c) {
                            cairo_move_to(c, -40, 0);
                            cairo_curve_to(c, -38, -14, -20, -30, -10, -36);
                            cairo_line_to(c, 10, -36);
                            cairo_curve_to(c, 20, -30, 38, -14, 40, 0);
                            cairo_close_path(c);
                        };
                        Sticker(cr, cup, cupRed, StickerStyle{.outline = 4.5});
                        Sticker(
                            cr, [](cairo_t* c) { RoundRectPath(c, -42, -6, 84, 8, 4); }, Darker(cupRed, 0.2),
                            StickerStyle{.outline = 3.5, .highlight = false});
                        Sticker(
                            cr, [](cairo_t* c) { RoundRectPath(c, -8, -54, 16, 20, 5); }, Hex(0xd5dce5),
                            StickerStyle{.outline = 3.5, .highlight = false});
                    });
    }

    AtlasSpec& s = catalogue.NewAtlas("obj_sticker");
    s.Add("stain", 140, 140, [](cairo_t* cr, double w, double h) {
        Flat(
            cr, [&](cairo_t* c) { EllipsePath(c, w / 2, h / 2, 56, 48); }, Hex(0x9ad0ff, 0.45));
        Line(
            cr, [&](cairo_t* c) { EllipsePath(c, w / 2, h / 2, 56, 48); }, Hex(0x6aaee8, 0.5), 4);
    });
    auto cupBack = [](Color c) {
        return [c](cairo_t* cr, double w, double h) {
            Sticker(
                cr, [&](cairo_t* p) { EllipsePath(p, w / 2, h * 0.62, w * 0.4, h * 0.24); }, Darker(c, 0.3),
                StickerStyle{.outline = 5, .highlight = false});
        };
    };
    auto cupFront = [](Color c, bool mounted) {
        return [c, mounted](cairo_t* cr, double w, double h) {
            Sticker(
                cr,
                [&](cairo_t* p) {
                    cairo_move_to(p, w * 0.12, h * 0.66);
                    // A Bezier curve with level control points rises three quarters of the way
                    // towards them, so at height 110 the loose dome tops out near y = 39 and the
                    // mounted one near y = 47. The knob reaches down to y = 48 and so meets the
                    // dome in both cases.
                    cairo_curve_to(p, w * 0.2, h * (mounted ? 0.35 : 0.25), w * 0.8, h * (mounted ? 0.35 : 0.25),
                                   w * 0.88, h * 0.66);
                    cairo_close_path(p);
                },
                c, StickerStyle{.outline = 5});
            Sticker(
                cr, [&](cairo_t* p) { RoundRectPath(p, w * 0.42, h * 0.12, w * 0.16, h * 0.32, 8); }, Hex(0xf0f0f0),
                StickerStyle{.outline = 4});
        };
    };
    s.Add("back_off", 130, 110, cupBack(Hex(0xff7ab6)));
    s.Add("front_off", 130, 110, cupFront(Hex(0xff7ab6), false));
    s.Add("back_mounted", 130, 110, cupBack(Hex(0x7ad0ff)));
    s.Add("front_mounted", 130, 110, cupFront(Hex(0x7ad0ff), true));
}

void DeclareBeeAndSpider(Catalogue& catalogue) {
    // The bee hangs its hook at quad 0's offset inside the bee's own picture (quad 1).
    constexpr int kW = 200, kH = 190;
    AtlasSpec& bee = catalogue.NewAtlas("obj_bee", kW, kH);
    // The marker has to agree with the ring that the body paints at (cx, 158). The body covers the
    // whole 200 x 190 canvas from (0, 0), so its coordinates are canvas coordinates and cx is 100.
    bee.Marker("hanging_point", 100, 158);
    bee.Place("body", 0, 0, kW, kH, [](cairo_t* cr, double w, double) {
        double cx = w / 2, cy = 80;
        Line(
            cr,
            [&](cairo_t* c) {
                cairo_move_to(c, cx, cy + 40);
                cairo_line_to(c, cx, 158);
            },
            kInk, 6);
        Sticker(
            cr, [&](cairo_t* c) { EllipsePath(c, cx, cy, 62, 46); }, Hex(0xffd23f), StickerStyle{.outline = 7});
        cairo_save(cr);
        EllipsePath(cr, cx, cy, 62, 46);
        cairo_clip(cr);
        // The stripes are taller than the body and the clip trims them to the ellipse. The outline
        // is stroked again afterwards because they paint over its inner half.
        for (int k = -1; k <= 1; ++k) {
            Flat(
                cr, [&](cairo_t* c) { cairo_rectangle(c, cx + k * 30 - 8, cy - 50, 16, 100); }, kInk);
        }
        cairo_restore(cr);
        Line(
            cr, [&](cairo_t* c) { EllipsePath(c, cx, cy, 62, 46); }, kInk, 7);
        Flat(
            cr, [&](cairo_t* c) { CirclePath(c, cx + 40, cy - 8, 7); }, kWhite);
        Flat(
            cr, [&](cairo_t* c) { CirclePath(c, cx + 42, cy - 8, 3.5); }, kInk);
        Sticker(
            cr, [&](cairo_t* c) { CirclePath(c, cx, 158, 10); }, kMetal, StickerStyle{.outline = 4});
    });
    for (int i = 0; i < 3; ++i) {
        bee.Place("wings" + std::to_string(i), 0, 0, kW, kH, [i](cairo_t* cr, double w, double h) {
            double lift = (i - 1) * 0.35;
            (void)h;
            for (int side : {-1, 1}) {
                cairo_save(cr);
                // A wing turns about its own shoulder, 10 from the middle at y = 42, by 0.15, 0.5
                // and 0.85 radians over the three frames. Flipping offset and angle with side
                // makes the pair beat as mirror images.
                cairo_translate(cr, w / 2 + side * 10, 42);
                cairo_rotate(cr, side * (0.5 + lift));
                Sticker(
                    cr, [&](cairo_t* c) { EllipsePath(c, side * 26, -20, 30, 20); }, Hex(0xe8f7ff, 0.85),
                    StickerStyle{.outline = 4, .outlineColor = Hex(0x3b2336, 0.8)});
                cairo_restore(cr);
            }
        });
    }
    bee.Place("pollen", 0, 0, 16, 16,
              [](cairo_t* cr, double w, double h) { Glow(cr, w / 2, h / 2, 8, Hex(0xffe066)); });

    AtlasSpec& spider = catalogue.NewAtlas("obj_spider");
    auto drawSpider = [](cairo_t* cr, double w, double h, double legPhase, double eyes, double squash, bool candy) {
        // Layers go from back to front: legs, candy if carried, body, eyes. The body thus hides
        // the point where the legs meet. squash scales the body's height alone, so legs and eyes
        // keep their places.
        double cx = w / 2, cy = h / 2 + 6;
        for (int side : {-1, 1}) {
            for (int k = 0; k < 4; ++k) {
                // The legs rest 0.6 radians apart, from -0.9 to 0.9. Even and odd ones swing in
                // opposite directions, by 0.25 at a legPhase of 1, which reads as walking.
                double base = -0.9 + k * 0.6 + legPhase * ((k % 2) ? 1 : -1) * 0.25;
                Line(
                    cr,
                    [&](cairo_t* c) {
                        cairo_move_to(c, cx, cy);
                        double kx = cx + side * 45 * std::cos(base), ky = cy - 30 + 40 * std::sin(base);
                        cairo_line_to(c, kx, ky);
                        cairo_line_to(c, kx + side * 18, ky + 36);
                    },
                    kInk, 7);
            }
        }
        if (candy) {
            DrawCandy(cr, CandyLookFor(0), cx, cy + 40, 22, false);
        }
        Sticker(
            cr, [&](cairo_t* c) { EllipsePath(c, cx, cy, 38, 34 * squash); }, Hex(0x6b4aa8),
            StickerStyle{.outline = 6});
        for (int side : {-1, 1}) {
            // The + 1 leaves the white as a thin slit when eyes is 0, while the pupil shrinks to
            // nothing, so the first wake frame looks asleep.
            Flat(
                cr, [&](cairo_t* c) { EllipsePath(c, cx + side * 13, cy - 6, 10, 12 * eyes + 1); }, kWhite);
            Flat(
                cr, [&](cairo_t* c) { CirclePath(c, cx + side * 13, cy - 4, 5 * eyes); }, kInk);
        }
    };
    for (int i = 0; i < 7; ++i) {
        spider.Add("wake" + std::to_string(i), 170, 170, [i, drawSpider](cairo_t* cr, double w, double h) {
            double t = i / 6.0;
            drawSpider(cr, w, h, 0, t, 0.8 + 0.2 * t, false);
        });
    }
    for (int i = 0; i < 4; ++i) {
        spider.Add("crawl" + std::to_string(i), 170, 170, [i, drawSpider](cairo_t* cr, double w, double h) {
            drawSpider(cr, w, h, std::sin(Phase(i, 4) * 2 * kPi), 1, 1, false);
        });
    }
    spider.Add("falling", 170, 170,
               [drawSpider](cairo_t* cr, double w, double h) { drawSpider(cr, w, h, 1.5, 1.2, 1.1, false); });
    spider.Add("carrying", 170, 170,
               [drawSpider](cairo_t* cr, double w, double h) { drawSpider(cr, w, h, 0.5, 1, 1, true); });
}

// ---- Pump: nozzle up, its box (300, 300, 175, 175) in a 775 x 775 untrimmed frame ----------
// A bellows standing on its wooden foot with its brass nozzle up, the way it blows: squeezed, the
// top board comes down and the leather pleats fold up and bulge out.
void PumpBody(cairo_t* cr, double cx, double cy, double squeeze) {
    const Color leather = Hex(0xc9503e), wood = Hex(0xc98a4b), brass = Hex(0xf2c14e);
    // The base stays put and the upper parts are measured from it, so squeezing lowers just those.
    // With cy at 187.5 the base is 307.5, and top goes from 137.5 at rest to 205 at full squeeze,
    // while the pleats bulge from 86 to about 101.
    const double base = cy + 120, open = 150 * (1 - 0.45 * squeeze), top = base - 20 - open;
    const int folds = 5;
    const double out = 86 * (1 + 0.18 * squeeze), in = 62;
    auto pleats = [&](cairo_t* c) {
        cairo_move_to(c, cx - in, base - 16);
        // Eleven points go up the left side and eleven come down the right. Odd points are outer
        // corners and even ones inner, so both ends are narrow and disappear under the boards
        // drawn later. The spacing is 14.2 at rest and 7.45 at full squeeze.
        for (int k = 0; k <= 2 * folds; ++k) {
            const double y = base - 16 - (base - 16 - (top + 12)) * k / (2 * folds);
            cairo_line_to(c, cx - (k % 2 ? out : in), y);
        }
        for (int k = 2 * folds; k >= 0; --k) {
            const double y = base - 16 - (base - 16 - (top + 12)) * k / (2 * folds);
            cairo_line_to(c, cx + (k % 2 ? out : in), y);
        }
        cairo_close_path(c);
    };
    Sticker(cr, pleats, leather, StickerStyle{.outline = 7});
    // The folds: a crease at every inner corner, a lit band at every outer one.
    for (int k = 1; k < 2 * folds; ++k) {
        // This is the height formula of the outline above, so a line meets its corner. Change them
        // together. The two end points are left out because the boards cover them.
        const double y = base - 16 - (base - 16 - (top + 12)) * k / (2 * folds);
        const double half = k % 2 ? out : in;
        Line(
            cr,
            [&](cairo_t* c) {
                cairo_move_to(c, cx - half + 4, y);
                cairo_line_to(c, cx + half - 4, y);
            },
            k % 2 ? WithAlpha(Lighter(leather, 0.35), 0.9) : Darker(leather, 0.35), k % 2 ? 5 : 4);
    }
    // Foot board, top board with a handle, and the nozzle.
    Sticker(
        cr, [&](cairo_t* c) { RoundRectPath(c, cx - 112, base - 22, 224, 34, 12); }, wood, StickerStyle{.outline = 7});
    Sticker(
        cr, [&](cairo_t* c) { RoundRectPath(c, cx - 100, top - 4, 200, 28, 12); }, wood, StickerStyle{.outline = 7});
    for (double x : {cx - 80, cx + 80}) {
        Sticker(
            cr, [&](cairo_t* c) { CirclePath(c, x, top + 10, 5); }, brass,
            StickerStyle{.outline = 2.5, .highlight = false});
    }
    Sticker(
        cr,
        [&](cairo_t* c) {
            cairo_move_to(c, cx - 30, top - 2);
            cairo_line_to(c, cx - 12, top - 74);
            cairo_line_to(c, cx + 12, top - 74);
            cairo_line_to(c, cx + 30, top - 2);
            cairo_close_path(c);
        },
        brass, StickerStyle{.outline = 6});
    Sticker(
        cr, [&](cairo_t* c) { RoundRectPath(c, cx - 17, top - 84, 34, 14, 5); }, Darker(brass, 0.1),
        StickerStyle{.outline = 5, .highlight = false});
    Flat(
        cr, [&](cairo_t* c) { EllipsePath(c, cx, top - 84, 9, 3.5); }, Hex(0x3b2a20));
}

void DeclarePump(Catalogue& catalogue) {
    // Quad order: rest is 0, the puffs 1 to 3, the two spares 4 and 5, the dirt 6 to 8. The spares
    // have no painter and hold the places before the dirt.
    AtlasSpec& a = catalogue.NewAtlas("obj_pump", 775, 775);
    // The piece is centred on the box centre (387.5, 387.5); the nozzle points up, the blow
    // direction of the unturned pump.
    a.Place("rest", 250, 200, 275, 380, [](cairo_t* cr, double, double) { PumpBody(cr, 137.5, 187.5, 0); });
    const double squeeze[3] = {1.0, 0.6, 0.25};
    for (int i = 1; i <= 3; ++i) {
        a.Place("puff" + std::to_string(i), 250, 200, 275, 380, [i, q = squeeze[i - 1]](cairo_t* cr, double, double) {
            // The piece starts at (250, 200), so (137.5, 187.5) inside it is the box centre
            // (387.5, 387.5). That is why y is not half of the piece's height of 380.
            PumpBody(cr, 137.5, 187.5, q);
            // The blast leaves the nozzle: a bright cone at the squeeze, rings of air after it.
            const double top = 187.5 + 120 - 20 - 150 * (1 - 0.45 * q), tip = top - 84;
            // The line above repeats the formula for top in PumpBody, and the two must change
            // together. The tip is at y 121 in puff1, 94 in puff2 and about 70 in puff3, so the
            // blast follows the nozzle as the bellows reopen.
            const double t = (i - 1) / 2.0;
            for (int k = 0; k < 3; ++k) {
                // With k the rings get higher, wider, thinner and fainter, and t lifts and widens
                // the whole set from frame to frame: the first has radius 12 in puff1 and 22 in
                // puff3.
                const double y = tip - 12 - k * 13 - t * 18, r = 12 + k * 7 + t * 10;
                cairo_save(cr);
                cairo_translate(cr, 137.5, y);
                cairo_scale(cr, 1, 0.4);
                Line(
                    cr, [&](cairo_t* c) { cairo_arc(c, 0, 0, r, kPi * 1.05, kPi * 1.95); },
                    WithAlpha(kWhite, (0.95 - 0.25 * k) * (1 - 0.45 * t)), 7 - k);
                cairo_restore(cr);
            }
            if (i == 1) {
                Flat(
                    cr,
                    [&](cairo_t* c) {
                        cairo_move_to(c, 137.5 - 8, tip);
                        cairo_line_to(c, 137.5 - 30, tip - 40);
                        cairo_line_to(c, 137.5 + 30, tip - 40);
                        cairo_line_to(c, 137.5 + 8, tip);
                        cairo_close_path(c);
                    },
                    WithAlpha(kWhite, 0.55));
            }
        });
    }
    a.Place("spare4", 380, 380, 2, 2, nullptr);
    a.Place("spare5", 380, 380, 2, 2, nullptr);
    for (int i = 0; i < 3; ++i) {
        // The radii are 12, 15 and 18. With half the stroke the largest reaches 19.5, just inside
        // the 20 between the centre and the edge.
        a.Place("dirt" + std::to_string(i), 360 + i * 10, 360, 40, 40, [i](cairo_t* cr, double w, double h) {
            Flat(
                cr, [&](cairo_t* c) { CirclePath(c, w / 2, h / 2, 12 + i * 3); }, Hex(0xfff2e0, 0.85));
            Line(
                cr, [&](cairo_t* c) { CirclePath(c, w / 2, h / 2, 12 + i * 3); }, Hex(0xc7b49a, 0.8), 3);
        });
    }
}

// ---- Bouncers: collision widths 194 (short) and 302 (long) ---------------------------------
void DeclareBouncer(Catalogue& catalogue) {
    AtlasSpec& a = catalogue.NewAtlas("obj_bouncer");
    // Short frames are quads 0 to 4 and long ones 5 to 9. The painter's own w hides the outer one
    // and carries the canvas width, so the same code draws both lengths.
    for (int longBar = 0; longBar < 2; ++longBar) {
        int w = longBar ? 350 : 240;
        for (int i = 0; i < 5; ++i) {
            a.Add((longBar ? "long" : "short") + std::to_string(i), w, 96, [i](cairo_t* cr, double w, double h) {
                double t = Phase(i, 5);
                // The bend is 0 at t = 0 and dies away through 1 - t. At t = 0.5 it is 9, which
                // moves the middle of the curves down by three quarters of that, 6.75, while the
                // ends stay fixed.
                double bend = std::sin(t * kPi) * 18 * (1 - t);
                double y = h / 2;
                Sticker(
                    cr,
                    [&](cairo_t* c) {
                        cairo_move_to(c, 28, y - 16);
                        cairo_curve_to(c, w * 0.35, y - 16 + bend, w * 0.65, y - 16 + bend, w - 28, y - 16);
                        cairo_line_to(c, w - 28, y + 16);
                        cairo_curve_to(c, w * 0.65, y + 16 + bend, w * 0.35, y + 16 + bend, 28, y + 16);
                        cairo_close_path(c);
                    },
                    Hex(0x4fd19b), StickerStyle{.outline = 6});
                for (double x : {28.0, w - 28.0}) {
                    Sticker(
                        cr, [&](cairo_t* c) { CirclePath(c, x, y, 18); }, Hex(0xffd23f));
                }
            });
        }
    }
}

// ---- Spikes: bars of collision length 212 / 333 / 453 / 566 -------------------------------
void SpikeBar(cairo_t* cr, double w, double h, bool toggled) {
    double y = h / 2;
    Color metal = toggled ? Hex(0xd4a6ff) : kMetal;
    // Teeth are about 30 wide at any of the lengths: the count is rounded down and the step then
    // fills w - 20 exactly. A bar of 232 gets 7 teeth of 30.3, one of 586 gets 19 of 29.8.
    int teeth = int(w / 30);
    double step = (w - 20) / teeth;
    Sticker(
        cr,
        [&](cairo_t* c) {
            // The outline runs left to right over the upper points and back over the lower ones,
            // both 36 from the line y + 8. The bar drawn next is centred on that line and covers
            // the roots of the teeth.
            cairo_move_to(c, 10, y + 8);
            for (int k = 0; k < teeth; ++k) {
                double x = 10 + k * step;
                cairo_line_to(c, x + step / 2, y - 28);
                cairo_line_to(c, x + step, y + 8);
            }
            for (int k = teeth - 1; k >= 0; --k) {
                double x = 10 + k * step;
                cairo_line_to(c, x + step / 2, y + 44);
                cairo_line_to(c, x, y + 8);
            }
            cairo_close_path(c);
        },
        metal, StickerStyle{.outline = 4, .highlight = false});
    Sticker(
        cr, [&](cairo_t* c) { RoundRectPath(c, 6, y - 4, w - 12, 24, 10); }, toggled ? Hex(0x7b4fd0) : Hex(0x5f6b7a),
        StickerStyle{.outline = 5});
}

void DeclareSpikes(Catalogue& catalogue) {
    AtlasSpec& a = catalogue.NewAtlas("obj_spikes");
    // A canvas is 20 longer than its collision length, 232 for 212, which gives the 10 left free
    // at both ends of the teeth.
    const int lengths[4] = {232, 353, 473, 586};
    for (int i = 0; i < 4; ++i) {
        a.Add("toggled" + std::to_string(i + 1), lengths[i], 100,
              [](cairo_t* cr, double w, double h) { SpikeBar(cr, w, h, true); });
    }
    // Rotate buttons for toggle ids 1 and 2 (quads 2 id + 2 and 2 id + 3). Their canvas is the
    // texture's pre-cut size, so a button centred on it gets a touch zone a little larger than itself.
    for (int id = 1; id <= 2; ++id) {
        for (int down = 0; down < 2; ++down) {
            a.PlaceOn("button" + std::to_string(id) + (down ? "_down" : "_up"), 180, 180, 30, 30, 120, 120,
                      [down, id](cairo_t* cr, double w, double h) {
                          DrawRoundButton(cr, w, h, id == 1 ? Hex(0xd4a6ff) : Hex(0x8fd3ff), down);
                          Line(
                              cr, [&](cairo_t* c) { cairo_arc(c, w / 2, h / 2 - 4, 26, 0.4, kPi * 1.6); }, kInk, 12);
                          Line(
                              cr, [&](cairo_t* c) { cairo_arc(c, w / 2, h / 2 - 4, 26, 0.4, kPi * 1.6); }, kWhite, 6);
                      });
        }
    }
    for (int i = 0; i < 4; ++i) {
        a.Add("fixed" + std::to_string(i + 1), lengths[i], 100,
              [](cairo_t* cr, double w, double h) { SpikeBar(cr, w, h, false); });
    }

    AtlasSpec& e = catalogue.NewAtlas("obj_electrodes");
    // A negative spark means switched off: dark lamps and no bolt. Other values light the lamps
    // and choose the bolt's shape.
    auto electrodes = [](cairo_t* cr, double w, double h, int spark) {
        double y = h / 2;
        for (double x : {40.0, w - 40.0}) {
            Sticker(
                cr, [&](cairo_t* c) { RoundRectPath(c, x - 24, y - 34, 48, 68, 14); }, Hex(0x5f6b7a));
            Flat(
                cr, [&](cairo_t* c) { CirclePath(c, x, y, 10); }, spark >= 0 ? Hex(0x9ff3ff) : Hex(0x3a4450));
        }
        if (spark < 0) {
            return;
        }
        // The seed depends on the frame alone, 5, 36, 67 and 98 for the four, so they differ from
        // each other yet come out the same on each run.
        Rng rng(uint64_t(spark) * 31 + 5);
        for (int pass = 0; pass < 2; ++pass) {
            Line(
                cr,
                [&](cairo_t* c) {
                    // The ends are fixed at 62 and w - 62, 2 inside the housings' inner edges, so
                    // the bolt touches both. The 13 points between them jump by up to 20. The
                    // second pass goes on with the same generator, so the thin white line jumps
                    // differently from the wide blue one.
                    cairo_move_to(c, 62, y);
                    for (int k = 1; k < 14; ++k) {
                        cairo_line_to(c, 62 + (w - 124) * k / 14.0, y + rng.Uniform(-20, 20));
                    }
                    cairo_line_to(c, w - 62, y);
                },
                pass ? kWhite : Hex(0x58d8ff, 0.8), pass ? 4 : 12);
        }
    };
    e.Add("off", 463, 120, [electrodes](cairo_t* cr, double w, double h) { electrodes(cr, w, h, -1); });
    for (int i = 0; i < 4; ++i) {
        e.Add("spark" + std::to_string(i), 463, 120,
              [electrodes, i](cairo_t* cr, double w, double h) { electrodes(cr, w, h, i); });
    }
}

} // namespace

// Entry point for the helpers in the unnamed namespace. Each helper creates and fills its own
// atlases, and the quad numbers depend on the order within a helper, not on the order of these
// calls.
void DeclareLevelObjects(Catalogue& catalogue) {
    DeclareStars(catalogue);
    DeclareBubble(catalogue);
    DeclareHooks(catalogue);
    DeclareGunAndSticker(catalogue);
    DeclareBeeAndSpider(catalogue);
    DeclarePump(catalogue);
    DeclareBouncer(catalogue);
    DeclareSpikes(catalogue);
}

} // namespace Vinesnap::ContentGen
