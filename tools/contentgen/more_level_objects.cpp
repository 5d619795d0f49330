// Level objects II: ants, turntable, ghost, steam tube, lantern, mouse, pause switch, fireflies,
// conveyor, rocket, axe, bomb, water, snail, mechanical hand, bamboo tube, socks and platforms.
#include "common_art.hpp"
#include "declarations.hpp"

#include <cmath>

namespace Vinesnap::ContentGen {

namespace {

const Color kMetal = Hex(0xb8c2cf);
const Color kDarkMetal = Hex(0x5f6b7a);
const Color kWood = Hex(0xc98a4b);

void DeclareAnts(Catalogue& catalogue) {
    // An ant seen from the side, head to the right, walking with a tripod gait: the legs move in
    // two sets of three (front and hind of one side with the middle of the other), one set on the
    // ground pushing back while the other swings forward in the air; the body bobs twice a cycle
    // and the antennae feel ahead.
    AtlasSpec& a = catalogue.NewAtlas("obj_ant");
    const Color body = Hex(0x7a3b2e);
    for (int i = 0; i < 6; ++i) {
        a.Add("walk" + std::to_string(i), 110, 80, [i, body](cairo_t* cr, double, double h) {
            const double t = Phase(i, 6) * 2 * kPi;
            const double bob = 2.2 * std::cos(2 * t);
            const double cy = h / 2 + 2 + bob, ground = h - 10;
            // Hips of the front, middle and hind legs along the thorax.
            const double hips[3] = {62, 54, 46};
            auto leg = [&](int k, int set, bool near) {
                // set 0 swings forward while set 1 pushes, and the other way round half a cycle on.
                const double phase = t + (set ? kPi : 0);
                const double swing = std::sin(phase);               // -1 back .. 1 forward
                const double lift = std::max(0.0, std::cos(phase)); // in the air while swinging
                const double spread = (k - 1) * 16;
                const double footX = hips[k] + spread + 11 * swing, footY = ground - 9 * lift;
                const double kneeX = (hips[k] + footX) / 2 + (k == 0 ? 6 : k == 2 ? -6 : 0);
                const double kneeY = cy - 6 - 4 * lift;
                Line(
                    cr,
                    [&](cairo_t* c) {
                        cairo_move_to(c, hips[k], cy + 2);
                        cairo_line_to(c, kneeX, kneeY);
                        cairo_line_to(c, footX, footY);
                    },
                    near ? kInk : Mix(kInk, Hex(0xffffff), 0.35), near ? 4.5 : 3.5);
            };
            // Far legs first (the other set), then the body, then the near legs.
            for (int k = 0; k < 3; ++k) {
                leg(k, (k == 1) ? 0 : 1, false);
            }
            Sticker(
                cr, [&](cairo_t* c) { EllipsePath(c, 28, cy - 1, 21, 15); }, body, StickerStyle{.outline = 4});
            Flat(
                cr, [&](cairo_t* c) { EllipsePath(c, 22, cy - 6, 9, 4); }, WithAlpha(kWhite, 0.35));
            Sticker(
                cr, [&](cairo_t* c) { EllipsePath(c, 54, cy - 3, 13, 9); }, body, StickerStyle{.outline = 4});
            for (int k = 0; k < 3; ++k) {
                leg(k, (k == 1) ? 1 : 0, true);
            }
            const double headY = cy - 8 + 0.8 * std::sin(2 * t + 1);
            Sticker(
                cr, [&](cairo_t* c) { CirclePath(c, 79, headY, 13); }, body, StickerStyle{.outline = 4});
            Flat(
                cr, [&](cairo_t* c) { CirclePath(c, 84, headY - 3, 4.5); }, kWhite);
            Flat(
                cr, [&](cairo_t* c) { CirclePath(c, 85.5, headY - 3, 2.2); }, kInk);
            // Mandibles and antennae.
            Line(
                cr,
                [&](cairo_t* c) {
                    cairo_move_to(c, 89, headY + 5);
                    cairo_line_to(c, 95, headY + 8);
                },
                kInk, 3);
            for (int k = 0; k < 2; ++k) {
                const double feel = 4 * std::sin(t + k * 1.7);
                Line(
                    cr,
                    [&](cairo_t* c) {
                        cairo_move_to(c, 82 - k * 4, headY - 11);
                        cairo_curve_to(c, 86 - k * 4, headY - 26, 96 - k * 6, headY - 28 + feel, 104 - k * 8,
                                       headY - 22 + feel);
                    },
                    kInk, 3);
            }
        });
    }
    a.Add("hole", 140, 70, [](cairo_t* cr, double w, double h) {
        Sticker(
            cr, [&](cairo_t* c) { EllipsePath(c, w / 2, h / 2, 60, 24); }, Hex(0x8a5a3c), StickerStyle{.outline = 5});
        Flat(
            cr, [&](cairo_t* c) { EllipsePath(c, w / 2, h / 2 + 3, 42, 14); }, Hex(0x2a1a14));
        for (int k = 0; k < 5; ++k) {
            Flat(
                cr, [&](cairo_t* c) { CirclePath(c, w / 2 - 48 + k * 24, h / 2 - 14 + (k % 2) * 30, 4); },
                Hex(0xb07a50));
        }
    });
}

void DeclareTurntable(Catalogue& catalogue) {
    // The game scales the record by size / 167 and takes the rim picture's width, so scaled, as the
    // disc's radius; the handles sit on that radius at three times the level size. The rim is
    // therefore one half of the ring, 501 wide, shown twice (once mirrored), and the disc below it
    // a full 1002 across. The disc is drawn unturned; what shows the turn is the label, whose two
    // halves are the half-disc picture turned with the record, plus the handles.
    AtlasSpec& a = catalogue.NewAtlas("obj_vinil");
    constexpr int kRadius = 501;
    constexpr double kLabel = 150; // radius of the label, at least 0.4 of it shows on small discs
    a.Add("centre_disc", 2 * kRadius, 2 * kRadius, [](cairo_t* cr, double w, double h) {
        const double r = kRadius - 16;
        Flat(
            cr, [&](cairo_t* c) { CirclePath(c, w / 2, h / 2, r); }, Hex(0x2e2a3a));
        for (int k = 1; k <= 9; ++k) {
            Line(
                cr, [&](cairo_t* c) { CirclePath(c, w / 2, h / 2, r * (0.3 + k * 0.075)); }, Hex(0x4a4560), 4);
        }
        // The sheen of the grooves, one soft band across the disc.
        cairo_save(cr);
        CirclePath(cr, w / 2, h / 2, r);
        cairo_clip(cr);
        FillGradient(
            cr, [&](cairo_t* c) { cairo_rectangle(c, 0, 0, w, h); }, w * 0.2, h * 0.2, w * 0.8, h * 0.8,
            Hex(0xffffff, 0.1), Hex(0xffffff, 0));
        cairo_restore(cr);
    });
    a.Add("rim", kRadius, 2 * kRadius, [](cairo_t* cr, double w, double h) {
        // The left half of the ring, its centre at the picture's right edge.
        auto arc = [&](cairo_t* c) { cairo_arc(c, w, h / 2, kRadius - 16, kPi / 2, kPi * 1.5); };
        Line(cr, arc, kInk, 28);
        Line(cr, arc, kMetal, 15);
    });
    a.Add("half_disc", int(kLabel), int(2 * kLabel), [](cairo_t* cr, double w, double h) {
        // The left half of the label; a paler wedge near the top shows which way the record has
        // turned (the right half is this one mirrored).
        // Outlined along the round edge only, so that the two halves meet without a seam.
        auto arc = [&](cairo_t* c) { cairo_arc(c, w, h / 2, kLabel - 8, kPi / 2, kPi * 1.5); };
        Sticker(cr, arc, Hex(0xff6b8a), StickerStyle{.outline = 0, .highlight = false});
        Line(cr, arc, kInk, 10);
        Flat(
            cr,
            [&](cairo_t* c) {
                cairo_move_to(c, w, h / 2);
                cairo_arc(c, w, h / 2, kLabel - 30, kPi * 1.22, kPi * 1.42);
                cairo_close_path(c);
            },
            Hex(0xffd6df));
    });
    a.Add("centre_cap", 80, 80, [](cairo_t* cr, double w, double h) {
        Sticker(
            cr, [&](cairo_t* c) { CirclePath(c, w / 2, h / 2, 28); }, kMetal);
    });
    a.Add("handle_highlight", 110, 110,
          [](cairo_t* cr, double w, double h) { Glow(cr, w / 2, h / 2, 52, Hex(0xfff27a, 0.9)); });
    a.Add("handle", 90, 90, [](cairo_t* cr, double w, double h) {
        Sticker(
            cr, [&](cairo_t* c) { CirclePath(c, w / 2, h / 2, 34); }, Hex(0xffb347));
        Flat(
            cr, [&](cairo_t* c) { CirclePath(c, w / 2, h / 2, 10); }, kInk);
    });
}

void GhostBody(cairo_t* cr, double w, double h, Color fill, double alpha) {
    Sticker(
        cr,
        [&](cairo_t* c) {
            double cx = w / 2, top = 20, bottom = h - 24, r = w * 0.38;
            cairo_move_to(c, cx - r, top + r);
            cairo_arc(c, cx, top + r, r, kPi, 2 * kPi);
            cairo_line_to(c, cx + r, bottom);
            for (int k = 0; k < 4; ++k) {
                double x0 = cx + r - k * r / 2;
                cairo_curve_to(c, x0 - r * 0.1, bottom + 18, x0 - r * 0.4, bottom + 18, x0 - r / 2, bottom);
            }
            cairo_close_path(c);
        },
        WithAlpha(fill, alpha), StickerStyle{.outline = 6, .outlineColor = Hex(0x3b2336, alpha)});
}

void DeclareGhost(Catalogue& catalogue) {
    AtlasSpec& a = catalogue.NewAtlas("obj_ghost");
    a.Add("body_back", 240, 280, [](cairo_t* cr, double w, double h) {
        Glow(cr, w / 2, h / 2, 130, Hex(0xd8e8ff, 0.6));
        GhostBody(cr, w, h, Hex(0xeef4ff), 0.85);
    });
    a.Add("body_front", 240, 280, [](cairo_t* cr, double w, double h) {
        for (int side : {-1, 1}) {
            Flat(
                cr, [&](cairo_t* c) { EllipsePath(c, w / 2 + side * 30, h * 0.38, 14, 20); }, Hex(0x35305a));
            Flat(
                cr, [&](cairo_t* c) { CirclePath(c, w / 2 + side * 30 + 4, h * 0.35, 5); }, kWhite);
        }
        Flat(
            cr, [&](cairo_t* c) { EllipsePath(c, w / 2, h * 0.55, 16, 12); }, Hex(0x35305a));
        for (int side : {-1, 1}) {
            Flat(
                cr, [&](cairo_t* c) { EllipsePath(c, w / 2 + side * 55, h * 0.48, 14, 8); }, Hex(0xffaacc, 0.7));
        }
    });
    for (int i = 0; i < 5; ++i) {
        a.Add("cloud" + std::to_string(i), 200, 150, [i](cairo_t* cr, double w, double h) {
            Rng rng(uint64_t(i) + 40);
            Color fill = Hex(0xf4f7ff, 0.92);
            Sticker(
                cr,
                [&](cairo_t* c) {
                    for (int k = 0; k < 4; ++k) {
                        CirclePath(c, w / 2 - 40 + k * 27 + rng.Uniform(-4, 4), h / 2 + rng.Uniform(-10, 12),
                                   rng.Uniform(22, 32));
                    }
                },
                fill, StickerStyle{.outline = 4, .outlineColor = Hex(0x8a93c0, 0.8)});
            (void)w;
        });
    }
}

void DeclareSteamTube(Catalogue& catalogue) {
    AtlasSpec& a = catalogue.NewAtlas("obj_pipe");
    a.Add("tube", 130, 230, [](cairo_t* cr, double w, double h) {
        Sticker(
            cr, [&](cairo_t* c) { RoundRectPath(c, 25, 24, w - 50, h - 40, 16); }, Hex(0x9aa7b5));
        Sticker(
            cr, [&](cairo_t* c) { RoundRectPath(c, 12, 10, w - 24, 40, 12); }, Hex(0xb87333));
        Sticker(
            cr, [&](cairo_t* c) { RoundRectPath(c, 12, h - 50, w - 24, 36, 12); }, Hex(0xb87333));
    });
    a.Add("valve", 110, 110, [](cairo_t* cr, double w, double h) {
        Sticker(
            cr, [&](cairo_t* c) { StarPath(c, w / 2, h / 2, 46, 36, 6); }, Hex(0xe05a47));
        Sticker(
            cr, [&](cairo_t* c) { CirclePath(c, w / 2, h / 2, 16); }, kMetal);
    });
    // Puffs stay centred in their frames: the tube moves each puff's holder up the column.
    for (int col = 0; col < 3; ++col) {
        for (int i = 0; i < 11; ++i) {
            a.Add("steam" + std::to_string(col) + "_" + std::to_string(i), 180, 180,
                  [col, i](cairo_t* cr, double w, double h) {
                      double t = i / 10.0;
                      Rng rng(uint64_t(col) * 11 + 3);
                      double alpha = t < 0.2 ? 0.5 + t * 2 : 0.9 * (1 - t) + 0.1;
                      for (int k = 0; k < 4; ++k) {
                          double x = w / 2 + rng.Uniform(-22, 22) * (0.4 + t);
                          double y = h / 2 + rng.Uniform(-18, 18) * (0.4 + t);
                          double r = (20 + 30 * t) * rng.Uniform(0.75, 1.1);
                          Flat(
                              cr, [&](cairo_t* c) { CirclePath(c, x, y, r); }, Color{1, 1, 1, alpha * 0.8});
                      }
                  });
        }
    }
}

void DeclareLantern(Catalogue& catalogue) {
    AtlasSpec& a = catalogue.NewAtlas("obj_lantern");
    a.Add("glow", 320, 320, [](cairo_t* cr, double w, double h) { Glow(cr, w / 2, h / 2, 150, Hex(0xffd27a, 0.8)); });
    auto lantern = [](cairo_t* cr, double w, double h, bool lit) {
        double cx = w / 2;
        Line(
            cr, [&](cairo_t* c) { cairo_arc(c, cx, 36, 26, kPi, 2 * kPi); }, kInk, 10);
        Sticker(
            cr, [&](cairo_t* c) { RoundRectPath(c, cx - 60, 30, 120, 26, 10); }, Hex(0xb8323f));
        Sticker(
            cr, [&](cairo_t* c) { EllipsePath(c, cx, h / 2 + 14, 84, 92); },
            lit ? Hex(0xffc857, 0.92) : Hex(0x6f7aa0, 0.75), StickerStyle{.outline = 7});
        for (int k = -1; k <= 1; ++k) {
            Line(
                cr,
                [&](cairo_t* c) {
                    cairo_move_to(c, cx + k * 45, h / 2 - 68);
                    cairo_curve_to(c, cx + k * 62, h / 2, cx + k * 62, h / 2 + 30, cx + k * 45, h / 2 + 96);
                },
                Hex(0x3b2336, 0.35), 4);
        }
        Sticker(
            cr, [&](cairo_t* c) { RoundRectPath(c, cx - 50, h - 36, 100, 24, 10); }, Hex(0xb8323f));
    };
    a.Add("lit", 220, 270, [lantern](cairo_t* cr, double w, double h) { lantern(cr, w, h, true); });
    a.Add("dark_glass", 220, 270, [lantern](cairo_t* cr, double w, double h) { lantern(cr, w, h, false); });
    for (int skin = 0; skin < 3; ++skin) {
        a.Add("inner_candy" + std::to_string(skin), 150, 150,
              [skin](cairo_t* cr, double w, double h) { DrawCandy(cr, CandyLookFor(skin), w / 2, h / 2, 40, false); });
    }
}

void DeclareMouse(Catalogue& catalogue) {
    AtlasSpec& a = catalogue.NewAtlas("obj_mouse");
    a.Add("hole", 240, 120, [](cairo_t* cr, double w, double h) {
        Sticker(
            cr, [&](cairo_t* c) { EllipsePath(c, w / 2, h / 2, 104, 40); }, Hex(0x8a6a50));
        Flat(
            cr, [&](cairo_t* c) { EllipsePath(c, w / 2, h / 2 + 4, 80, 26); }, Hex(0x231816));
    });
    auto mouse = [](cairo_t* cr, double w, double h, double rise, double tilt) {
        cairo_save(cr);
        cairo_translate(cr, w / 2, h + 100 - rise * 190); // rise 0: still in the hole, 1: fully out
        cairo_rotate(cr, tilt);
        Color fur = Hex(0xb9b4c8);
        for (int side : {-1, 1}) {
            Sticker(
                cr, [&](cairo_t* c) { CirclePath(c, side * 38, -70, 26); }, fur, StickerStyle{.outline = 5});
            Flat(
                cr, [&](cairo_t* c) { CirclePath(c, side * 38, -70, 14); }, Hex(0xffb3c6));
        }
        Sticker(
            cr, [&](cairo_t* c) { EllipsePath(c, 0, -30, 54, 50); }, fur, StickerStyle{.outline = 6});
        Flat(
            cr, [&](cairo_t* c) { CirclePath(c, 0, -14, 9); }, Hex(0xff7aa2));
        for (int side : {-1, 1}) {
            Line(
                cr,
                [&](cairo_t* c) {
                    cairo_move_to(c, side * 12, -12);
                    cairo_line_to(c, side * 52, -20);
                },
                kInk, 2.5);
        }
        cairo_restore(cr);
    };
    const double rises[4] = {0.25, 0.5, 0.75, 1.0};
    for (int i = 0; i < 4; ++i) {
        a.Add("body" + std::to_string(i + 1), 200, 200,
              [mouse, r = rises[i]](cairo_t* cr, double w, double h) { mouse(cr, w, h, r, 0); });
    }
    for (int i = 0; i < 9; ++i) {
        a.Add("eyes" + std::to_string(i), 80, 40, [i](cairo_t* cr, double w, double h) {
            double open = 1 - std::abs(std::sin(Phase(i, 9) * kPi)) * (i == 4 ? 1 : 0.3);
            double look = std::sin(Phase(i, 9) * 2 * kPi) * 4;
            for (int side : {-1, 1}) {
                Flat(
                    cr, [&](cairo_t* c) { EllipsePath(c, w / 2 + side * 16, h / 2, 9, 11 * open + 1); }, kInk);
                Flat(
                    cr, [&](cairo_t* c) { CirclePath(c, w / 2 + side * 16 + look * 0.3 + 2, h / 2 - 3, 3 * open); },
                    kWhite);
            }
        });
    }
    for (int i = 0; i < 15; ++i) {
        a.Add("dive" + std::to_string(i), 200, 200, [mouse, i](cairo_t* cr, double w, double h) {
            double t = Phase(i, 15);
            mouse(cr, w, h, 1 - t, std::sin(t * kPi) * 0.4);
        });
    }
}

void DeclarePauseSwitch(Catalogue& catalogue) {
    AtlasSpec& a = catalogue.NewAtlas("obj_pause");
    for (int on = 0; on < 2; ++on) {
        a.Add(on ? "switch_on" : "switch_off", 190, 190, [on](cairo_t* cr, double w, double h) {
            DrawRoundButton(cr, w, h, on ? Hex(0x7de0ff) : Hex(0x9aa3ad), on);
            // A snowflake-like clock: time stands still while it is on.
            Line(
                cr, [&](cairo_t* c) { CirclePath(c, w / 2, h / 2 - 6, 42); }, kInk, 10);
            Line(
                cr,
                [&](cairo_t* c) {
                    cairo_move_to(c, w / 2, h / 2 - 6);
                    cairo_line_to(c, w / 2, h / 2 - 34);
                    cairo_move_to(c, w / 2, h / 2 - 6);
                    cairo_line_to(c, w / 2 + 20, h / 2 + 4);
                },
                kInk, 9);
        });
    }
    a.Add("screen_frame", 256, 256, [](cairo_t* cr, double w, double h) {
        Line(
            cr, [&](cairo_t* c) { RoundRectPath(c, 16, 16, w - 32, h - 32, 40); }, Hex(0x9ff3ff, 0.8), 24);
    });
    a.Add("inner_frame", 256, 256, [](cairo_t* cr, double w, double h) {
        Line(
            cr, [&](cairo_t* c) { RoundRectPath(c, 30, 30, w - 60, h - 60, 30); }, Hex(0xffffff, 0.5), 8);
    });
}

void DeclareFireflies(Catalogue& catalogue) {
    AtlasSpec& a = catalogue.NewAtlas("obj_lighter");
    a.Add("glow", 300, 300, [](cairo_t* cr, double w, double h) { Glow(cr, w / 2, h / 2, 140, Hex(0xe8ff8a, 0.75)); });
    a.Add("jar_back", 170, 200, [](cairo_t* cr, double w, double h) {
        Flat(
            cr, [&](cairo_t* c) { RoundRectPath(c, 20, 40, w - 40, h - 52, 40); }, Hex(0x2c4a5a, 0.55));
    });
    a.Add("jar_front", 170, 200, [](cairo_t* cr, double w, double h) {
        Line(
            cr, [&](cairo_t* c) { RoundRectPath(c, 20, 40, w - 40, h - 52, 40); }, kInk, 10);
        Line(
            cr, [&](cairo_t* c) { RoundRectPath(c, 20, 40, w - 40, h - 52, 40); }, Hex(0xcfefff), 4);
        Sticker(
            cr, [&](cairo_t* c) { RoundRectPath(c, 30, 14, w - 60, 34, 10); }, kWood);
        Line(
            cr, [&](cairo_t* c) { cairo_arc(c, 52, 90, 26, kPi, kPi * 1.4); }, Hex(0xffffff, 0.8), 8);
    });
    for (int i = 0; i < 40; ++i) {
        a.Add("firefly" + std::to_string(i), 70, 70, [i](cairo_t* cr, double w, double h) {
            // Big enough to read inside the jar: it hovers up and down once per loop, beats its
            // wings fast and its tail glows brighter and dimmer twice.
            const double t = Phase(i, 40) * 2 * kPi;
            const double glow = 0.55 + 0.45 * std::sin(t * 2);
            const double cx = w / 2, cy = h / 2 + 3 * std::sin(t);
            Glow(cr, cx, cy + 9, 24, Color{0.9, 1, 0.4, 0.85 * glow});
            const double beat = std::sin(t * 10) * 0.35;
            for (int side : {-1, 1}) {
                cairo_save(cr);
                cairo_translate(cr, cx, cy - 6);
                cairo_rotate(cr, side * (0.75 + beat));
                Sticker(
                    cr, [&](cairo_t* c) { EllipsePath(c, side * 11, -4, 12, 6); }, Hex(0xe6f4ff, 0.75),
                    StickerStyle{.outline = 1.5, .gradient = false, .highlight = false});
                cairo_restore(cr);
            }
            Line(
                cr,
                [&](cairo_t* c) {
                    for (int side : {-1, 1}) {
                        cairo_move_to(c, cx + side * 3, cy - 14);
                        cairo_curve_to(c, cx + side * 5, cy - 20, cx + side * 9, cy - 22, cx + side * 11, cy - 20);
                    }
                },
                kInk, 2);
            Sticker(
                cr, [&](cairo_t* c) { EllipsePath(c, cx, cy, 8, 12); }, Hex(0x5a4a3a),
                StickerStyle{.outline = 2.5, .highlight = false});
            Sticker(
                cr, [&](cairo_t* c) { CirclePath(c, cx, cy - 11, 6); }, Hex(0x3e3228),
                StickerStyle{.outline = 2.5, .highlight = false});
            Flat(
                cr, [&](cairo_t* c) { EllipsePath(c, cx, cy + 7, 7, 6); }, Color{0.95, 1, 0.5, 0.35 + 0.65 * glow});
        });
    }
}

void DeclareConveyor(Catalogue& catalogue) {
    // The belt is built in a holder whose height runs along the belt: the body and the side rails
    // stretch along it, the rollers cap both ends, the corners are mirrored into place, and the
    // surface tiles stack along the height and scroll towards +y for a forward belt.
    AtlasSpec& a = catalogue.NewAtlas("obj_conveyor");
    const Color rubber = Hex(0x3d4152), frame = Hex(0x6f7c8c);
    a.Add("end_roller", 110, 44, [](cairo_t* cr, double w, double h) {
        // A roller drum across the belt's end, shaded round, with its axle in the middle.
        auto drum = [&](cairo_t* c) { RoundRectPath(c, 5, 6, w - 10, h - 12, (h - 12) / 2); };
        Sticker(cr, drum, kMetal, StickerStyle{.outline = 5, .highlight = false});
        FillGradient(cr, drum, 0, 6, 0, h - 6, Color{1, 1, 1, 0.35}, Color{0, 0, 0, 0.25});
        for (int k = 1; k < 6; ++k) {
            Line(
                cr,
                [&](cairo_t* c) {
                    cairo_move_to(c, w * k / 6, 10);
                    cairo_line_to(c, w * k / 6, h - 10);
                },
                WithAlpha(Darker(kMetal, 0.35), 0.6), 2);
        }
        Sticker(
            cr, [&](cairo_t* c) { CirclePath(c, w / 2, h / 2, 10); }, kDarkMetal, StickerStyle{.outline = 3.5});
        Flat(
            cr, [&](cairo_t* c) { CirclePath(c, w / 2, h / 2, 4); }, Hex(0xd5dce5));
    });
    a.Add("corner", 36, 36, [frame](cairo_t* cr, double w, double h) {
        // A riveted bracket on the frame's bottom-right corner; the game mirrors it into the others.
        Sticker(
            cr,
            [&](cairo_t* c) {
                cairo_move_to(c, w - 2, 2);
                cairo_line_to(c, w - 2, h - 10);
                cairo_curve_to(c, w - 2, h - 4, w - 4, h - 2, w - 10, h - 2);
                cairo_line_to(c, 2, h - 2);
                cairo_line_to(c, 2, h - 16);
                cairo_line_to(c, w - 16, h - 16);
                cairo_line_to(c, w - 16, 2);
                cairo_close_path(c);
            },
            Darker(frame, 0.1), StickerStyle{.outline = 2.5, .highlight = false});
        Flat(
            cr, [&](cairo_t* c) { CirclePath(c, w - 9, h - 9, 3.5); }, Hex(0xe1e6ec));
        Flat(
            cr, [&](cairo_t* c) { CirclePath(c, w - 9, 9, 2.5); }, Hex(0xe1e6ec));
        Flat(
            cr, [&](cairo_t* c) { CirclePath(c, 9, h - 9, 2.5); }, Hex(0xe1e6ec));
    });
    a.Add("belt_body", 128, 128, [rubber](cairo_t* cr, double w, double h) {
        // The chassis under the belt, the same all along its length (it is stretched to it).
        FillGradient(
            cr, [&](cairo_t* c) { cairo_rectangle(c, 0, 0, w, h); }, 0, 0, w, 0, Darker(rubber, 0.3),
            Darker(rubber, 0.3));
        for (double x : {w * 0.12, w * 0.88}) {
            Flat(
                cr, [&](cairo_t* c) { cairo_rectangle(c, x - 3, 0, 6, h); }, Darker(rubber, 0.5));
        }
    });
    a.Add("side_rail", 24, 128, [frame](cairo_t* cr, double w, double h) {
        // The side frame: a steel bar with a groove and its bevel, shaded across, plain along its
        // length since the game stretches it to the belt.
        FillGradient(
            cr, [&](cairo_t* c) { cairo_rectangle(c, 0, 0, w, h); }, 0, 0, w, 0, Lighter(frame, 0.25),
            Darker(frame, 0.2));
        Flat(
            cr, [&](cairo_t* c) { cairo_rectangle(c, 0, 0, 3, h); }, kInk);
        Flat(
            cr, [&](cairo_t* c) { cairo_rectangle(c, w - 3, 0, 3, h); }, kInk);
        Flat(
            cr, [&](cairo_t* c) { cairo_rectangle(c, w / 2 - 2, 0, 4, h); }, Darker(frame, 0.4));
        Flat(
            cr, [&](cairo_t* c) { cairo_rectangle(c, w / 2 + 2, 0, 2, h); }, Lighter(frame, 0.4));
    });
    a.Add("surface_tile", 100, 60, [rubber](cairo_t* cr, double w, double h) {
        // Rubber with two raised ribs across it: as the tiles scroll, the ribs run along the belt.
        Flat(
            cr, [&](cairo_t* c) { cairo_rectangle(c, 0, 0, w, h); }, rubber);
        for (double y : {h * 0.25, h * 0.75}) {
            Flat(
                cr, [&](cairo_t* c) { cairo_rectangle(c, 0, y - 6, w, 12); }, Lighter(rubber, 0.2));
            Flat(
                cr, [&](cairo_t* c) { cairo_rectangle(c, 0, y - 6, w, 3); }, Lighter(rubber, 0.4));
            Flat(
                cr, [&](cairo_t* c) { cairo_rectangle(c, 0, y + 4, w, 3); }, Darker(rubber, 0.35));
        }
        // Worn edges of the rubber.
        for (double x : {3.0, w - 3}) {
            Flat(
                cr, [&](cairo_t* c) { cairo_rectangle(c, x - 3, 0, 6, h); }, Darker(rubber, 0.25));
        }
    });
    a.Add("arrow", 60, 60, [](cairo_t* cr, double w, double h) {
        // A chevron printed on the rubber, pointing the way a forward belt runs.
        Line(
            cr,
            [&](cairo_t* c) {
                cairo_move_to(c, w / 2 - 20, h / 2 - 10);
                cairo_line_to(c, w / 2, h / 2 + 8);
                cairo_line_to(c, w / 2 + 20, h / 2 - 10);
            },
            WithAlpha(Hex(0xffd23f), 0.9), 9);
    });
    a.Add("end_shadow", 100, 30, [](cairo_t* cr, double w, double h) {
        // Where the belt bends round the roller it darkens and catches a thin light.
        FillGradient(
            cr, [&](cairo_t* c) { cairo_rectangle(c, 0, 0, w, h); }, 0, 0, 0, h, Color{0, 0, 0, 0},
            Color{0, 0, 0, 0.55});
        Flat(
            cr, [&](cairo_t* c) { cairo_rectangle(c, 0, h - 4, w, 2); }, WithAlpha(kWhite, 0.25));
    });
}

void DeclareRocket(Catalogue& catalogue) {
    AtlasSpec& a = catalogue.NewAtlas("obj_rocket");
    a.Add("rotation_ring", 380, 380, [](cairo_t* cr, double w, double h) {
        double dash[] = {30, 22};
        cairo_save(cr);
        cairo_set_dash(cr, dash, 2, 0);
        Line(
            cr, [&](cairo_t* c) { CirclePath(c, w / 2, h / 2, 170); }, Hex(0xffffff, 0.6), 10);
        cairo_restore(cr);
    });
    // A rocket pushes towards its local -x (the scene's thrust is (-1, 0) turned by the rotation) and
    // puffs its exhaust at +x, so the art is drawn nose left, tail right: mirrored from the sketch
    // below, which keeps the nose at +x.
    const auto noseLeft = [](cairo_t* cr, double w) {
        cairo_translate(cr, w, 0);
        cairo_scale(cr, -1, 1);
    };
    // The flame is centred on the rocket and restored to its frame, so each frame is centred on the
    // body's centre too: 150 px wider than the body on each side, with the fire leaving the tail.
    for (int i = 0; i < 4; ++i) {
        a.Add("flame" + std::to_string(i), 330 + 300, 150, [i, noseLeft](cairo_t* cr, double w, double h) {
            noseLeft(cr, w);
            double len = 120 + 22 * std::sin(i * 1.7 + 0.4);
            const double tail = 150 + 14;
            auto flame = [&](double scale, Color col) {
                Flat(
                    cr,
                    [&](cairo_t* c) {
                        cairo_move_to(c, tail, h / 2 - 30 * scale);
                        cairo_curve_to(c, tail - len * 0.5 * scale, h / 2 - 34 * scale, tail - len * scale, h / 2 - 8,
                                       tail - len * scale, h / 2);
                        cairo_curve_to(c, tail - len * scale, h / 2 + 8, tail - len * 0.5 * scale, h / 2 + 34 * scale,
                                       tail, h / 2 + 30 * scale);
                        cairo_close_path(c);
                    },
                    col);
            };
            flame(1, Hex(0xff7a3c, 0.95));
            flame(0.65, Hex(0xffd23f));
            flame(0.35, Hex(0xfff7d0));
        });
    }
    a.Add("cloud_puff", 110, 110, [](cairo_t* cr, double w, double h) {
        Flat(
            cr, [&](cairo_t* c) { CirclePath(c, w / 2, h / 2, 44); }, Hex(0xf2f2f2, 0.85));
    });
    for (int i = 0; i < 4; ++i) {
        a.Add("spark" + std::to_string(i), 40, 40, [i](cairo_t* cr, double w, double h) {
            Flat(
                cr, [&](cairo_t* c) { SoftStarPath(c, w / 2, h / 2, 16 - i * 2, 5, 4, i * 0.1); },
                i % 2 ? Hex(0xffd23f) : Hex(0xff7a3c));
        });
    }
    a.Add("body", 330, 150, [noseLeft](cairo_t* cr, double w, double h) {
        // Sketched nose to the right; the catch box runs along its length.
        noseLeft(cr, w);
        double cy = h / 2;
        for (int side : {-1, 1}) {
            Sticker(
                cr,
                [&](cairo_t* c) {
                    PolygonPath(c, {{60, cy}, {110, cy}, {70, cy + side * 58}, {30, cy + side * 58}});
                },
                Hex(0x4f8fe8));
        }
        Sticker(
            cr,
            [&](cairo_t* c) {
                cairo_move_to(c, 30, cy - 34);
                cairo_line_to(c, 230, cy - 34);
                cairo_curve_to(c, 290, cy - 34, 318, cy - 10, 320, cy);
                cairo_curve_to(c, 318, cy + 10, 290, cy + 34, 230, cy + 34);
                cairo_line_to(c, 30, cy + 34);
                cairo_close_path(c);
            },
            Hex(0xf2f4f8), StickerStyle{.outline = 7});
        Flat(
            cr, [&](cairo_t* c) { cairo_rectangle(c, 60, cy - 30, 22, 60); }, Hex(0xe84a5f));
        Sticker(
            cr, [&](cairo_t* c) { CirclePath(c, 200, cy, 18); }, Hex(0x7de0ff), StickerStyle{.outline = 5});
        Sticker(
            cr, [&](cairo_t* c) { RoundRectPath(c, 10, cy - 24, 26, 48, 6); }, Hex(0x5f6b7a));
    });
}

void DeclareAxeAndBomb(Catalogue& catalogue) {
    AtlasSpec& axe = catalogue.NewAtlas("obj_axe");
    axe.Add("body", 90, 260, [](cairo_t* cr, double w, double h) {
        Sticker(
            cr, [&](cairo_t* c) { RoundRectPath(c, w / 2 - 14, 20, 28, h - 40, 12); }, kWood);
        Flat(
            cr,
            [&](cairo_t* c) {
                cairo_rectangle(c, w / 2 - 14, h - 70, 28, 10);
                cairo_rectangle(c, w / 2 - 14, h - 50, 28, 10);
            },
            Hex(0x8a5a2e));
    });
    axe.Add("blade", 200, 170, [](cairo_t* cr, double w, double h) {
        Sticker(
            cr,
            [&](cairo_t* c) {
                cairo_move_to(c, 40, 50);
                cairo_curve_to(c, 120, 20, 175, 30, 190, 10);
                cairo_curve_to(c, 180, 70, 180, 110, 190, 160);
                cairo_curve_to(c, 170, 140, 120, 140, 40, 120);
                cairo_close_path(c);
            },
            kMetal, StickerStyle{.outline = 7});
        Line(
            cr,
            [&](cairo_t* c) {
                cairo_move_to(c, 184, 22);
                cairo_curve_to(c, 174, 70, 174, 110, 184, 148);
            },
            kWhite, 6);
        (void)w;
        (void)h;
    });
    axe.Add("overlay", 90, 90, [](cairo_t* cr, double w, double h) {
        Sticker(
            cr, [&](cairo_t* c) { CirclePath(c, w / 2, h / 2, 30); }, kDarkMetal);
        Flat(
            cr, [&](cairo_t* c) { CirclePath(c, w / 2, h / 2, 10); }, kMetal);
    });

    AtlasSpec& bomb = catalogue.NewAtlas("obj_bomb");
    bomb.Add("bomb", 200, 220, [](cairo_t* cr, double w, double h) {
        double cx = w / 2, cy = h / 2 + 16;
        Line(
            cr,
            [&](cairo_t* c) {
                cairo_move_to(c, cx + 20, cy - 70);
                cairo_curve_to(c, cx + 40, cy - 100, cx + 70, cy - 90, cx + 66, cy - 68);
            },
            Hex(0xc98a4b), 8);
        Flat(
            cr, [&](cairo_t* c) { SoftStarPath(c, cx + 66, cy - 70, 16, 7, 6); }, Hex(0xffb347));
        Sticker(
            cr, [&](cairo_t* c) { RoundRectPath(c, cx - 2, cy - 82, 40, 26, 6); }, kDarkMetal);
        Sticker(
            cr, [&](cairo_t* c) { CirclePath(c, cx, cy, 72); }, Hex(0x3b3f55), StickerStyle{.outline = 7});
        Flat(
            cr, [&](cairo_t* c) { CirclePath(c, cx, cy, 24); }, Hex(0xe84a5f));
    });
    for (int i = 0; i < 5; ++i) {
        bomb.Add("debris" + std::to_string(i), 70, 70, [i](cairo_t* cr, double w, double h) {
            Rng rng(uint64_t(i) + 90);
            std::vector<std::pair<double, double>> pts;
            for (int k = 0; k < 5; ++k) {
                double a = k * 2 * kPi / 5 + rng.Uniform(-0.3, 0.3);
                double r = rng.Uniform(14, 28);
                pts.emplace_back(w / 2 + r * std::cos(a), h / 2 + r * std::sin(a));
            }
            Sticker(
                cr, [&](cairo_t* c) { PolygonPath(c, pts); }, i % 2 ? Hex(0x3b3f55) : Hex(0x5a5f78),
                StickerStyle{.outline = 4});
        });
    }
}

void DeclareWater(Catalogue& catalogue) {
    AtlasSpec& a = catalogue.NewAtlas("water_tile");
    const Color deep = Hex(0x2f86c9, 0.8), shallow = Hex(0x62c6f0, 0.75);
    a.Add("bottom_band", 256, 256, [deep](cairo_t* cr, double w, double h) {
        Flat(
            cr, [&](cairo_t* c) { cairo_rectangle(c, 0, 0, w, h); }, deep);
    });
    a.Add("surface_band", 256, 128, [deep, shallow](cairo_t* cr, double w, double h) {
        FillGradient(
            cr, [&](cairo_t* c) { cairo_rectangle(c, 0, 0, w, h); }, 0, 0, 0, h, shallow, deep);
    });
    for (int front = 0; front < 2; ++front) {
        a.Add(front ? "front_wave" : "back_wave", 256, 64, [front](cairo_t* cr, double w, double h) {
            // One whole wave per tile, so the tiles join.
            Flat(
                cr,
                [&](cairo_t* c) {
                    cairo_move_to(c, 0, h);
                    for (int i = 0; i <= 64; ++i) {
                        double x = w * i / 64.0;
                        cairo_line_to(c, x, h * 0.45 + std::sin(x / w * 2 * kPi + front * 1.5) * h * 0.25);
                    }
                    cairo_line_to(c, w, h);
                    cairo_close_path(c);
                },
                front ? Hex(0x7fd6f7, 0.85) : Hex(0x4aa8e0, 0.6));
            Line(
                cr,
                [&](cairo_t* c) {
                    CurvePath(c, 64, [&](double t) {
                        return std::pair{w * t, h * 0.45 + std::sin(t * 2 * kPi + front * 1.5) * h * 0.25};
                    });
                },
                Hex(0xffffff, front ? 0.8 : 0.4), 5);
        });
    }
    for (int i = 0; i < 2; ++i) {
        a.Add("bubble" + std::to_string(i), 40 + i * 20, 40 + i * 20, [](cairo_t* cr, double w, double h) {
            Line(
                cr, [&](cairo_t* c) { CirclePath(c, w / 2, h / 2, w / 2 - 4); }, Hex(0xffffff, 0.8), 3);
            Flat(
                cr, [&](cairo_t* c) { CirclePath(c, w * 0.62, h * 0.36, w * 0.1); }, Hex(0xffffff, 0.9));
        });
    }
    a.Add("spot_light", 256, 256,
          [](cairo_t* cr, double w, double h) { Glow(cr, w / 2, h / 2, 126, Hex(0xcff4ff, 0.4)); });
    a.Add("light_shaft", 128, 512, [](cairo_t* cr, double w, double h) {
        FillGradient(
            cr,
            [&](cairo_t* c) {
                PolygonPath(c, {{w * 0.3, 0}, {w * 0.7, 0}, {w, h}, {0, h}});
            },
            0, 0, 0, h, Color{1, 1, 1, 0.35}, Color{1, 1, 1, 0});
    });
    for (int i = 0; i < 3; ++i) {
        a.Add("splash" + std::to_string(i), 50, 60, [i](cairo_t* cr, double w, double h) {
            Sticker(
                cr, [&](cairo_t* c) { DropPath(c, w / 2, h / 2 + 6, 14 - i * 3); }, Hex(0x8fdcff, 0.9),
                StickerStyle{.outline = 3, .outlineColor = Hex(0x2f6fa8)});
        });
    }
}

void DeclareSnail(Catalogue& catalogue) {
    // Body frame 386 x 480 with its box (133, 171, 120, 138).
    AtlasSpec& a = catalogue.NewAtlas("obj_snail");
    a.Add("spare0", 4, 4, nullptr);
    a.Add("spare1", 4, 4, nullptr);
    // The faces are drawn behind the body on the body's own canvas: the head peeks out on the
    // right of the shell, its eye stalks above it. A face is its eye stalks (their lean, how open
    // the eyes are, where they look), its cheeks and its mouth.
    struct Face {
        double lean = 0; // stalks tipped forward (towards the candy), radians
        double bend = 0; // stalks bowed by effort
        double open = 1; // eyelids, 1 wide open
        double look = 0; // pupils, -1 back .. 1 forward
        double blush = 0.3;
        int mouth = 0; // 0 smile, 1 "o", 2 gritted grin, 3 wavy effort
        bool head = true, stalks = true;
    };
    const Color skin = Hex(0x9be07a);
    auto face = [skin](cairo_t* cr, double w, double h, const Face& f) {
        const double cx = w / 2, cy = h - 60;
        if (f.stalks) {
            for (int side : {-1, 1}) {
                const double baseX = cx + side * 14, baseY = cy - 20;
                const double angle = f.lean + side * 0.12;
                const double tipX = baseX + 74 * std::sin(angle), tipY = baseY - 74 * std::cos(angle);
                auto stalk = [&](cairo_t* c) {
                    cairo_move_to(c, baseX, baseY);
                    cairo_curve_to(c, baseX + f.bend * 20, baseY - 30, tipX - f.bend * 10, tipY + 20, tipX, tipY);
                };
                Line(cr, stalk, kInk, 13);
                Line(cr, stalk, skin, 7);
                Sticker(
                    cr, [&](cairo_t* c) { CirclePath(c, tipX, tipY - 6, 16); }, kWhite, StickerStyle{.outline = 4});
                cairo_save(cr);
                cairo_new_path(cr);
                CirclePath(cr, tipX, tipY - 6, 15);
                cairo_clip(cr);
                Flat(
                    cr, [&](cairo_t* c) { CirclePath(c, tipX + 5 * f.look, tipY - 5, 7); }, kInk);
                Flat(
                    cr, [&](cairo_t* c) { CirclePath(c, tipX + 5 * f.look - 2, tipY - 8, 2.5); }, kWhite);
                // The lid comes down over the eye.
                Flat(
                    cr, [&](cairo_t* c) { cairo_rectangle(c, tipX - 17, tipY - 24, 34, 34 * (1 - f.open)); },
                    Darker(skin, 0.08));
                cairo_restore(cr);
                if (f.open < 0.95) {
                    Line(
                        cr,
                        [&](cairo_t* c) {
                            cairo_move_to(c, tipX - 14, tipY - 22 + 32 * (1 - f.open));
                            cairo_line_to(c, tipX + 14, tipY - 22 + 32 * (1 - f.open));
                        },
                        kInk, 3.5);
                }
            }
        }
        if (!f.head) {
            return;
        }
        Sticker(
            cr, [&](cairo_t* c) { EllipsePath(c, cx, cy, 46, 40); }, skin, StickerStyle{.outline = 6});
        Flat(
            cr, [&](cairo_t* c) { EllipsePath(c, cx + 28, cy + 8, 11, 7); }, Hex(0xff7a9c, f.blush));
        Flat(
            cr, [&](cairo_t* c) { EllipsePath(c, cx - 22, cy + 8, 9, 6); }, Hex(0xff7a9c, f.blush * 0.8));
        auto mouth = [&](cairo_t* c) {
            switch (f.mouth) {
            case 0:
                cairo_arc(c, cx + 8, cy + 2, 15, 0.35, kPi - 0.35);
                break;
            case 1:
                EllipsePath(c, cx + 10, cy + 12, 7, 9);
                break;
            case 2:
                RoundRectPath(c, cx - 10, cy + 6, 36, 14, 6);
                break;
            default:
                cairo_move_to(c, cx - 10, cy + 12);
                cairo_curve_to(c, cx - 2, cy + 4, cx + 6, cy + 20, cx + 14, cy + 12);
                cairo_curve_to(c, cx + 20, cy + 6, cx + 26, cy + 14, cx + 28, cy + 10);
                break;
            }
        };
        if (f.mouth == 1) {
            Sticker(cr, mouth, Hex(0x6e1c3c), StickerStyle{.outline = 3.5, .highlight = false});
        } else if (f.mouth == 2) {
            Sticker(cr, mouth, kWhite, StickerStyle{.outline = 3.5, .highlight = false});
            Line(
                cr,
                [&](cairo_t* c) {
                    cairo_move_to(c, cx - 8, cy + 13);
                    cairo_line_to(c, cx + 24, cy + 13);
                },
                kInk, 2.5);
        } else {
            Line(cr, mouth, kInk, 5);
        }
    };
    const int fx = 236, fy = 110, fw = 140, fh = 190;
    auto place = [&](const std::string& name, Face f) {
        a.PlaceOn(name, 386, 480, fx, fy, fw, fh, [face, f](cairo_t* cr, double w, double h) { face(cr, w, h, f); });
    };
    place("waiting_face", Face{});
    // Catching on: startled, then leaning in and gripping harder.
    place("clinging0", Face{.lean = -0.12, .open = 1, .look = 1, .blush = 0.4, .mouth = 1});
    place("clinging1", Face{.lean = 0.22, .bend = 0.4, .open = 0.7, .look = 1, .blush = 0.65, .mouth = 2});
    place("clinging2", Face{.lean = 0.4, .bend = 0.8, .open = 0.4, .look = 0.6, .blush = 0.85, .mouth = 3});
    // Holding on: the head (straining, cheeks red) and, over it, the stalks tipped forward.
    place("clinging_face0", Face{.blush = 0.95, .mouth = 2, .stalks = false});
    place("clinging_face1", Face{.lean = 0.45, .bend = 0.9, .open = 0.3, .look = 0.8, .head = false});
    a.Add("body", 386, 480, [](cairo_t* cr, double w, double h) {
        // Shell centred on the collision box centre (193, 240).
        double cx = 193, cy = 240;
        Sticker(
            cr, [&](cairo_t* c) { RoundRectPath(c, cx - 120, cy + 40, 240, 60, 30); }, Hex(0x9be07a));
        Sticker(
            cr, [&](cairo_t* c) { CirclePath(c, cx, cy, 92); }, Hex(0xf2a65a), StickerStyle{.outline = 8});
        Line(
            cr,
            [&](cairo_t* c) {
                CurvePath(c, 60, [&](double t) {
                    double ang = t * 4 * kPi, r = 78 * (1 - t);
                    return std::pair{cx + r * std::cos(ang), cy + r * std::sin(ang)};
                });
            },
            Hex(0xa8602e), 8);
        (void)w;
        (void)h;
    });
}

void DeclareRobohand(Catalogue& catalogue) {
    // One canvas; the grip point (quad 8) sits 60 below the segment cap (quad 2), under 80. The
    // arm runs along +x; the claw hangs below the arm's end with the grip point between its
    // fingers.
    constexpr int W = 400, H = 400;
    AtlasSpec& a = catalogue.NewAtlas("obj_robohand", W, H);
    const Color plate = Hex(0xffb347), steel = Hex(0xb8c2cf), bolt = Hex(0xe4e9ef);
    for (int pressed = 1; pressed >= 0; --pressed) {
        a.Place(pressed ? "button_pressed" : "button_up", 160, 160, 80, 80, [pressed](cairo_t* cr, double w, double h) {
            DrawRoundButton(cr, w, h, Hex(0xff6b6b), pressed);
            // A quarter-turn arrow: tapping turns the arm by 90 degrees.
            const double cx = w / 2, cy = h / 2 + (pressed ? 2 : -1);
            Line(
                cr, [&](cairo_t* c) { cairo_arc(c, cx, cy, 15, -kPi * 0.9, kPi * 0.35); }, kWhite, 6);
            Flat(
                cr,
                [&](cairo_t* c) {
                    const double ex = cx + 15 * std::cos(kPi * 0.35), ey = cy + 15 * std::sin(kPi * 0.35);
                    cairo_move_to(c, ex + 9, ey - 4);
                    cairo_line_to(c, ex - 6, ey + 9);
                    cairo_line_to(c, ex - 7, ey - 8);
                    cairo_close_path(c);
                },
                kWhite);
        });
    }
    a.Place("segment_cap", 170, 150, 60, 60, [steel, bolt](cairo_t* cr, double w, double h) {
        // The hub where a segment starts: a bolt head on a steel washer.
        Sticker(
            cr, [&](cairo_t* c) { CirclePath(c, w / 2, h / 2, 22); }, steel, StickerStyle{.outline = 5});
        Sticker(
            cr,
            [&](cairo_t* c) {
                PolygonPath(c, [&] {
                    std::vector<std::pair<double, double>> p;
                    for (int k = 0; k < 6; ++k) {
                        p.emplace_back(w / 2 + 11 * std::cos(k * kPi / 3), h / 2 + 11 * std::sin(k * kPi / 3));
                    }
                    return p;
                }());
            },
            bolt, StickerStyle{.outline = 3, .highlight = false});
    });
    a.Place("arm_tile", 180, 0, 40, 64, [plate](cairo_t* cr, double w, double h) {
        // One plate of the arm, tiled along its length: a rounded bar between dark edges, the seam to
        // the next plate with two rivets at its left.
        FillGradient(
            cr, [&](cairo_t* c) { cairo_rectangle(c, 0, 8, w, h - 16); }, 0, 8, 0, h - 8, Lighter(plate, 0.35),
            Darker(plate, 0.2));
        Flat(
            cr, [&](cairo_t* c) { cairo_rectangle(c, 0, 2, w, 7); }, kInk);
        Flat(
            cr, [&](cairo_t* c) { cairo_rectangle(c, 0, h - 9, w, 7); }, kInk);
        Flat(
            cr, [&](cairo_t* c) { cairo_rectangle(c, 0, 9, 3, h - 18); }, Darker(plate, 0.45));
        for (double y : {18.0, h - 18}) {
            Sticker(
                cr, [&](cairo_t* c) { CirclePath(c, 9, y, 3.5); }, Hex(0xfff0d0),
                StickerStyle{.outline = 1.5, .highlight = false});
        }
        Flat(
            cr, [&](cairo_t* c) { cairo_rectangle(c, 0, 14, w, 4); }, WithAlpha(kWhite, 0.35));
    });
    a.Place("joint", 160, 140, 80, 80, [steel, bolt](cairo_t* cr, double w, double h) {
        // The shoulder: a steel disc ringed with bolts round a dark axle.
        Sticker(
            cr, [&](cairo_t* c) { CirclePath(c, w / 2, h / 2, 32); }, steel, StickerStyle{.outline = 5});
        for (int k = 0; k < 6; ++k) {
            const double ang = k * kPi / 3;
            Sticker(
                cr, [&](cairo_t* c) { CirclePath(c, w / 2 + 22 * std::cos(ang), h / 2 + 22 * std::sin(ang), 4); }, bolt,
                StickerStyle{.outline = 2, .highlight = false});
        }
        Flat(
            cr, [&](cairo_t* c) { CirclePath(c, w / 2, h / 2, 10); }, kInk);
        Flat(
            cr, [&](cairo_t* c) { CirclePath(c, w / 2 - 3, h / 2 - 3, 3); }, WithAlpha(kWhite, 0.6));
    });
    // The claw: a wrist block under the arm's end and two jointed fingers round the held candy
    // (held 60 below the arm's end, the canvas centre). Open, they spread wide; closed, they hug the
    // candy's sides with their tips tucked under it.
    auto claw = [steel, plate](cairo_t* cr, double w, double, double open) {
        // Piece origin at canvas (100, 160): the arm's end is at (100, 40), the candy at (100, 100).
        const double wx = w / 2, wy = 40;
        for (int side : {-1, 1}) {
            const double sx = wx + side * 22, sy = wy + 12;
            const double kx = wx + side * (58 + 22 * open), ky = wy + 58 - 8 * open;
            const double tx = wx + side * (28 + 58 * open), ty = wy + 118 - 10 * open;
            const double cx = kx + side * (6 - 4 * open), cy = (ky + ty) / 2 + 8;
            InkedLine(
                cr,
                [&](cairo_t* c) {
                    cairo_move_to(c, sx, sy);
                    cairo_line_to(c, kx, ky);
                    cairo_curve_to(c, cx, cy, cx, cy, tx, ty);
                },
                steel, 15, 4);
            Sticker(
                cr, [&](cairo_t* c) { CirclePath(c, kx, ky, 9); }, Lighter(steel, 0.2),
                StickerStyle{.outline = 3, .highlight = false});
            // A rubber pad at the tip, turned inwards.
            Sticker(
                cr, [&](cairo_t* c) { EllipsePath(c, tx - side * 4, ty, 9, 7); }, Hex(0x4a4f63),
                StickerStyle{.outline = 3, .highlight = false});
        }
        Sticker(
            cr, [&](cairo_t* c) { RoundRectPath(c, wx - 36, wy - 26, 72, 44, 12); }, plate, StickerStyle{.outline = 5});
        Sticker(
            cr, [&](cairo_t* c) { CirclePath(c, wx, wy - 4, 8); }, Hex(0xe4e9ef),
            StickerStyle{.outline = 3, .highlight = false});
    };
    a.Place("open_hand", 100, 160, 200, 180, [claw](cairo_t* cr, double w, double h) { claw(cr, w, h, 1); });
    a.Place("closed_hand", 100, 160, 200, 180, [claw](cairo_t* cr, double w, double h) { claw(cr, w, h, 0); });
    a.Place("fingers", 155, 180, 90, 56, [plate](cairo_t* cr, double w, double h) {
        // The wrist's lower lip, drawn over a held candy so that the candy seems gripped under it.
        Sticker(
            cr, [&](cairo_t* c) { RoundRectPath(c, 10, 22, w - 20, h - 34, 10); }, Darker(plate, 0.08),
            StickerStyle{.outline = 5});
        for (double x : {24.0, w - 24}) {
            Flat(
                cr, [&](cairo_t* c) { CirclePath(c, x, 33, 3.5); }, Hex(0xfff0d0));
        }
    });
    a.Marker("grip_point", 199, 239);
    a.Place("clap_flash", 100, 100, 200, 200, [](cairo_t* cr, double w, double h) {
        Flat(
            cr, [&](cairo_t* c) { SoftStarPath(c, w / 2, h / 2, 92, 34, 8); }, Hex(0xfff27a, 0.9));
        Flat(
            cr, [&](cairo_t* c) { SoftStarPath(c, w / 2, h / 2, 50, 22, 8, 0.06); }, Hex(0xffffff, 0.9));
    });
}

void DeclareBambooTube(Catalogue& catalogue) {
    // An elbow of bamboo with two openings a quarter turn apart. The tube picture itself is never
    // turned, so it is a round socket; the two shells lie on the tube's own 250 x 250 canvas and
    // carry the turn. Unturned, the openings face up and right, at the canvas edge: the game puts
    // them half the tube's width from its centre.
    AtlasSpec& a = catalogue.NewAtlas("obj_bamboo_tube");
    const Color bamboo = Hex(0x8fcf5a);
    constexpr int kSide = 250;
    constexpr double kCentre = kSide / 2.0, kPipe = 92;   // pipe thickness, about a candy's width
    constexpr int kInner = int(kCentre - kPipe / 2) - 12; // where the shells start, rims and outlines included
    a.Add("tube", kSide, kSide, [](cairo_t* cr, double w, double h) {
        // The socket the elbow turns in: a round mat of woven cane, dark in the middle.
        const Color cane = Hex(0xd9b36a);
        auto disc = [&](cairo_t* c) { CirclePath(c, w / 2, h / 2, 108); };
        Sticker(cr, disc, cane, StickerStyle{.outline = 8, .shadow = true});
        cairo_save(cr);
        cairo_new_path(cr);
        disc(cr);
        cairo_clip(cr);
        for (int row = 0; row < 12; ++row) {
            for (int col = 0; col < 12; ++col) {
                const double x = 10 + col * 20, y = 10 + row * 20;
                const bool across = (row + col) % 2 == 0;
                Sticker(
                    cr,
                    [&](cairo_t* c) {
                        RoundRectPath(c, x + (across ? 0 : 5), y + (across ? 5 : 0), across ? 20 : 10, across ? 10 : 20,
                                      4);
                    },
                    across ? Lighter(cane, 0.12) : Darker(cane, 0.1),
                    StickerStyle{.outline = 1.5, .gradient = false, .highlight = false});
            }
        }
        cairo_restore(cr);
        Line(cr, disc, kInk, 8);
        Sticker(
            cr, [&](cairo_t* c) { CirclePath(c, w / 2, h / 2, 62); }, Darker(cane, 0.55),
            StickerStyle{.outline = 5, .highlight = false});
    });
    const double near = kCentre - kPipe / 2, far = kCentre + kPipe / 2; // the pipe's two walls
    // Both shells cover the elbow's corner of the canvas, rims and outlines included.
    auto shell = [&a](const char* name, DrawFn draw) {
        a.PlaceOn(name, kSide, kSide, kInner, 0, kSide - kInner, kSide - kInner, [draw](cairo_t* cr, double, double) {
            cairo_translate(cr, -kInner, 0);
            draw(cr, kSide, kSide);
        });
    };
    // The stalk: up from the centre, bent round a wide outer curve, and out to the right, each arm
    // shaded round with its fibres along it and a node ring; a node where the two arms meet.
    shell("left_shell", [bamboo, near, far](cairo_t* cr, double, double) {
        auto elbow = [&](cairo_t* c) {
            cairo_move_to(c, near, 18);
            cairo_line_to(c, near, near);
            cairo_arc_negative(c, far, near, kPipe, kPi, kPi / 2);
            cairo_line_to(c, kSide - 18, far);
            cairo_line_to(c, kSide - 18, near);
            cairo_line_to(c, far, near);
            cairo_line_to(c, far, 18);
            cairo_close_path(c);
        };
        Sticker(cr, elbow, bamboo, StickerStyle{.outline = 6, .gradient = false, .highlight = false});
        cairo_save(cr);
        cairo_new_path(cr);
        elbow(cr);
        cairo_clip(cr);
        // Round shading: light along the left of the up arm and the top of the right arm.
        FillGradient(
            cr, [&](cairo_t* c) { cairo_rectangle(c, near, 0, kPipe, far); }, near, 0, far, 0, Lighter(bamboo, 0.3),
            Darker(bamboo, 0.25));
        FillGradient(
            cr, [&](cairo_t* c) { cairo_rectangle(c, far, near, kSide - far, kPipe); }, 0, near, 0, far,
            Lighter(bamboo, 0.3), Darker(bamboo, 0.25));
        for (int k = 1; k < 5; ++k) {
            const double f = near + kPipe * k / 5.0;
            Line(
                cr,
                [&](cairo_t* c) {
                    cairo_move_to(c, f, 0);
                    cairo_line_to(c, f, near + 10);
                    cairo_move_to(c, far - 10, f);
                    cairo_line_to(c, kSide, f);
                },
                WithAlpha(Darker(bamboo, 0.35), 0.45), 2);
        }
        // The elbow's node runs diagonally across the bend.
        Line(
            cr,
            [&](cairo_t* c) {
                cairo_move_to(c, near - 10, near - 10);
                cairo_line_to(c, far + 20, far + 20);
            },
            Darker(bamboo, 0.35), 7);
        Line(
            cr,
            [&](cairo_t* c) {
                cairo_move_to(c, near - 4, near - 16);
                cairo_line_to(c, far + 26, far + 14);
            },
            WithAlpha(Lighter(bamboo, 0.5), 0.8), 3);
        cairo_restore(cr);
        Line(cr, elbow, kInk, 6);
        // A node ring on each arm, a little swollen.
        Sticker(
            cr, [&](cairo_t* c) { RoundRectPath(c, near - 5, 60, kPipe + 10, 16, 8); }, Darker(bamboo, 0.1),
            StickerStyle{.outline = 5, .highlight = false});
        Line(
            cr,
            [&](cairo_t* c) {
                cairo_move_to(c, near, 66);
                cairo_line_to(c, far, 66);
            },
            Lighter(bamboo, 0.45), 3);
        Sticker(
            cr, [&](cairo_t* c) { RoundRectPath(c, kSide - 80, near - 5, 16, kPipe + 10, 8); }, Darker(bamboo, 0.1),
            StickerStyle{.outline = 5, .highlight = false});
        Line(
            cr,
            [&](cairo_t* c) {
                cairo_move_to(c, kSide - 74, near);
                cairo_line_to(c, kSide - 74, far);
            },
            Lighter(bamboo, 0.45), 3);
    });
    // The cut ends: pale rings of the stalk's wall round the dark hollow the candy drops into, and
    // a sprig of leaves from the right arm's node.
    shell("right_shell", [bamboo, near](cairo_t* cr, double, double) {
        const Color cut = Hex(0xf3e4ad), hole = Hex(0x2f3a1e);
        auto end = [&](double cx, double cy, double rx, double ry) {
            Sticker(
                cr, [&](cairo_t* c) { EllipsePath(c, cx, cy, rx, ry); }, cut,
                StickerStyle{.outline = 5, .gradient = false, .highlight = false});
            Line(
                cr, [&](cairo_t* c) { EllipsePath(c, cx, cy, rx * 0.82, ry * 0.7); }, Darker(cut, 0.2), 2);
            Flat(
                cr, [&](cairo_t* c) { EllipsePath(c, cx, cy, rx * 0.7, ry * 0.5); }, hole);
        };
        end(kCentre, 19, kPipe / 2 + 5, 13);
        end(kSide - 19, kCentre, 13, kPipe / 2 + 5);
        cairo_save(cr);
        cairo_translate(cr, kSide - 70, near - 4);
        InkedLine(
            cr,
            [](cairo_t* c) {
                cairo_move_to(c, 0, 0);
                cairo_curve_to(c, 4, -14, 10, -24, 18, -34);
            },
            Darker(bamboo, 0.2), 4, 2.5);
        DrawLeaf(cr, 22, -46, 40, -1.2, Hex(0x5aa84a));
        DrawLeaf(cr, 38, -26, 34, -0.3, Hex(0x6cbd55));
        cairo_restore(cr);
    });
    // A falling leaf: the burst stretches it to about 36 x 66, so it is drawn upright.
    a.Add("leaf", 40, 70,
          [](cairo_t* cr, double w, double h) { DrawLeaf(cr, w / 2, h / 2, 62, kPi / 2, Hex(0x5aa84a)); });
}

// A magician's hat standing on its crown, its opening at the top where the candy drops in: a wide
// brim with its rim's thickness, the dark inside of the opening, a band with a bow under the brim.
void TopHat(cairo_t* cr, double w, double h, Color body, Color band, bool bandOnly) {
    const double cx = w / 2, brimY = 46;
    auto crown = [&](cairo_t* c) {
        cairo_move_to(c, cx - 74, brimY + 6);
        cairo_line_to(c, cx + 74, brimY + 6);
        cairo_line_to(c, cx + 66, h - 40);
        cairo_curve_to(c, cx + 64, h - 14, cx - 64, h - 14, cx - 66, h - 40);
        cairo_close_path(c);
    };
    auto bandPath = [&](cairo_t* c) {
        cairo_move_to(c, cx - 72, brimY + 30);
        cairo_curve_to(c, cx - 30, brimY + 40, cx + 30, brimY + 40, cx + 72, brimY + 30);
        cairo_line_to(c, cx + 70, brimY + 62);
        cairo_curve_to(c, cx + 30, brimY + 72, cx - 30, brimY + 72, cx - 70, brimY + 62);
        cairo_close_path(c);
    };
    auto bow = [&](cairo_t* c) {
        const double bx = cx + 40, by = brimY + 52;
        cairo_move_to(c, bx, by);
        cairo_curve_to(c, bx - 10, by - 22, bx - 30, by - 18, bx - 28, by);
        cairo_curve_to(c, bx - 30, by + 18, bx - 10, by + 22, bx, by);
        cairo_curve_to(c, bx + 10, by - 22, bx + 30, by - 18, bx + 28, by);
        cairo_curve_to(c, bx + 30, by + 18, bx + 10, by + 22, bx, by);
        cairo_close_path(c);
    };
    if (bandOnly) {
        Flat(cr, bandPath, band);
        Flat(cr, bow, band);
        return;
    }
    Sticker(cr, crown, body, StickerStyle{.outline = 7});
    // A tall shine down the crown.
    Flat(
        cr, [&](cairo_t* c) { RoundRectPath(c, cx - 52, brimY + 64, 14, h - brimY - 104, 7); },
        WithAlpha(kWhite, 0.22));
    Sticker(cr, bandPath, band, StickerStyle{.outline = 5, .highlight = false});
    Sticker(cr, bow, Darker(band, 0.06), StickerStyle{.outline = 4, .highlight = false});
    Sticker(
        cr, [&](cairo_t* c) { CirclePath(c, cx + 40, brimY + 52, 6); }, Darker(band, 0.15),
        StickerStyle{.outline = 3, .highlight = false});
    // The brim: its edge below, then its top face, then the opening with its dark inside.
    Sticker(
        cr, [&](cairo_t* c) { EllipsePath(c, cx, brimY + 6, 112, 30); }, Darker(body, 0.25),
        StickerStyle{.outline = 7, .highlight = false});
    Sticker(
        cr, [&](cairo_t* c) { EllipsePath(c, cx, brimY, 112, 28); }, Lighter(body, 0.12),
        StickerStyle{.outline = 6, .gradient = false, .highlight = false});
    auto opening = [&](cairo_t* c) { EllipsePath(c, cx, brimY - 1, 72, 17); };
    FillGradient(cr, opening, 0, brimY - 18, 0, brimY + 16, Darker(body, 0.75), Darker(body, 0.45));
    Line(cr, opening, kInk, 5);
    // The far inside wall catches a little light.
    cairo_save(cr);
    cairo_translate(cr, cx, brimY - 1);
    cairo_scale(cr, 1, 17.0 / 72);
    Line(
        cr, [&](cairo_t* c) { cairo_arc(c, 0, 0, 62, kPi * 1.12, kPi * 1.88); }, WithAlpha(Lighter(body, 0.4), 0.6),
        14);
    cairo_restore(cr);
    // The brim's shine along its front edge.
    cairo_save(cr);
    cairo_translate(cr, cx, brimY);
    cairo_scale(cr, 1, 0.25);
    Line(
        cr, [&](cairo_t* c) { cairo_arc(c, 0, 0, 96, kPi * 0.58, kPi * 0.9); }, Hex(0xffffff, 0.6), 5);
    cairo_restore(cr);
}

// A Christmas stocking hanging from its cuff, the opening at the top: a fluffy cuff, a striped leg
// and a foot with its heel behind and its toe forward, heel and toe patched.
void Stocking(cairo_t* cr, double w, double h, Color body, Color pattern) {
    const double cx = w / 2 - 18;
    (void)h;
    auto sock = [&](cairo_t* c) {
        cairo_move_to(c, cx - 58, 60);
        cairo_line_to(c, cx + 58, 60);
        cairo_line_to(c, cx + 58, 150);
        cairo_curve_to(c, cx + 66, 168, cx + 100, 168, cx + 118, 180);
        cairo_curve_to(c, cx + 142, 196, cx + 132, 236, cx + 96, 236);
        cairo_line_to(c, cx - 24, 236);
        cairo_curve_to(c, cx - 60, 236, cx - 74, 206, cx - 62, 178);
        cairo_curve_to(c, cx - 58, 168, cx - 58, 160, cx - 58, 150);
        cairo_close_path(c);
    };
    Sticker(cr, sock, body, StickerStyle{.outline = 7});
    cairo_save(cr);
    cairo_new_path(cr);
    sock(cr);
    cairo_clip(cr);
    for (double y = 82; y < 160; y += 30) {
        Flat(
            cr, [&](cairo_t* c) { cairo_rectangle(c, cx - 70, y, 140, 12); }, pattern);
    }
    // Heel and toe patches.
    Flat(
        cr, [&](cairo_t* c) { EllipsePath(c, cx - 52, 214, 34, 30); }, pattern);
    Flat(
        cr, [&](cairo_t* c) { EllipsePath(c, cx + 120, 210, 32, 36); }, pattern);
    cairo_restore(cr);
    Line(cr, sock, kInk, 7);
    Line(
        cr,
        [&](cairo_t* c) {
            cairo_move_to(c, cx - 30, 236);
            cairo_curve_to(c, cx - 44, 210, cx - 40, 190, cx - 22, 184);
            cairo_move_to(c, cx + 92, 236);
            cairo_curve_to(c, cx + 84, 210, cx + 96, 186, cx + 112, 176);
        },
        WithAlpha(kInk, 0.5), 3);
    // The fluffy cuff with the opening.
    auto cuff = [&](cairo_t* c) {
        cairo_new_sub_path(c);
        const int bumps = 9;
        for (int i = 0; i <= bumps; ++i) {
            const double x = cx - 74 + i * 148.0 / bumps;
            cairo_arc(c, x, 72, 10, 0, kPi);
        }
        for (int i = bumps; i >= 0; --i) {
            const double x = cx - 74 + i * 148.0 / bumps;
            cairo_arc(c, x, 22, 10, kPi, 2 * kPi);
        }
        cairo_close_path(c);
    };
    Sticker(cr, cuff, kWhite, StickerStyle{.outline = 6});
    auto opening = [&](cairo_t* c) { EllipsePath(c, cx, 24, 60, 12); };
    FillGradient(cr, opening, 0, 12, 0, 36, Darker(body, 0.7), Darker(body, 0.4));
    Line(cr, opening, kInk, 4.5);
    // A hanging loop.
    Line(
        cr,
        [&](cairo_t* c) {
            cairo_move_to(c, cx + 66, 30);
            cairo_curve_to(c, cx + 96, 10, cx + 104, 46, cx + 76, 50);
        },
        kInk, 8);
    Line(
        cr,
        [&](cairo_t* c) {
            cairo_move_to(c, cx + 66, 30);
            cairo_curve_to(c, cx + 96, 10, cx + 104, 46, cx + 76, 50);
        },
        pattern, 4);
}

void TeleportPuffs(AtlasSpec& a, bool xmas) {
    for (int i = 0; i < 3; ++i) {
        a.Add("puff" + std::to_string(i), 200, 200, [i, xmas](cairo_t* cr, double w, double h) {
            double t = (i + 1) / 3.0;
            for (int k = 0; k < 6; ++k) {
                double ang = k * kPi / 3;
                double d = 30 + 40 * t;
                Flat(
                    cr,
                    [&](cairo_t* c) {
                        CirclePath(c, w / 2 + d * std::cos(ang), h / 2 + d * std::sin(ang), 26 * (1.2 - t * 0.6));
                    },
                    xmas ? Hex(0xffffff, 0.9 - t * 0.4) : Hex(0xe8d8ff, 0.9 - t * 0.4));
            }
            Flat(
                cr, [&](cairo_t* c) { SoftStarPath(c, w / 2, h / 2, 30 * (1 - t * 0.5), 10, 4); }, Hex(0xfff27a));
        });
    }
}

void DeclareSocks(Catalogue& catalogue) {
    // Opening at the top edge (catch lines +-70 at scale 0.7).
    AtlasSpec& hat = catalogue.NewAtlas("obj_hat");
    for (int parity = 0; parity < 2; ++parity) {
        hat.Add("body" + std::to_string(parity), 240, 250, [parity](cairo_t* cr, double w, double h) {
            TopHat(cr, w, h, parity ? Hex(0x6b4aa8) : Hex(0x3b3f55), parity ? Hex(0xffd23f) : Hex(0xff5a7a), false);
        });
    }
    TeleportPuffs(hat, false);
    AtlasSpec& sock = catalogue.NewAtlas("obj_sock_xmas");
    for (int parity = 0; parity < 2; ++parity) {
        sock.Add("stocking" + std::to_string(parity), 240, 250, [parity](cairo_t* cr, double w, double h) {
            if (parity == 0) {
                Stocking(cr, w, h, Hex(0xe2404f), Hex(0xfff4e8));
            } else {
                Stocking(cr, w, h, Hex(0x3fae5a), Hex(0xffe08a));
            }
        });
    }
    TeleportPuffs(sock, true);
    AtlasSpec& m = catalogue.NewAtlas("obj_hat_maskable");
    for (int odd = 0; odd < 2; ++odd) {
        m.Add(odd ? "odd_base" : "even_base", 240, 250, [odd](cairo_t* cr, double w, double h) {
            TopHat(cr, w, h, odd ? Hex(0x6b4aa8) : Hex(0x3b3f55), Hex(0xf0f0f0), false);
        });
        // The tint layer is drawn in the group's colour: keep it light grey.
        m.Add(odd ? "odd_tint" : "even_tint", 240, 250,
              [](cairo_t* cr, double w, double h) { TopHat(cr, w, h, kWhite, Hex(0xe8e8e8), true); });
    }
}

} // namespace

void DeclareMoreLevelObjects(Catalogue& catalogue) {
    DeclareAnts(catalogue);
    DeclareTurntable(catalogue);
    DeclareGhost(catalogue);
    DeclareSteamTube(catalogue);
    DeclareLantern(catalogue);
    DeclareMouse(catalogue);
    DeclarePauseSwitch(catalogue);
    DeclareFireflies(catalogue);
    DeclareConveyor(catalogue);
    DeclareRocket(catalogue);
    DeclareAxeAndBomb(catalogue);
    DeclareWater(catalogue);
    DeclareSnail(catalogue);
    DeclareRobohand(catalogue);
    DeclareBambooTube(catalogue);
    DeclareSocks(catalogue);
}

} // namespace Vinesnap::ContentGen
