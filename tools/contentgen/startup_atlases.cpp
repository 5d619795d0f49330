// Start-up loader, studio splash parts, game logos and the logo decorations.
#include "common_art.hpp"
#include "declarations.hpp"
#include "logo_art.hpp"

#include <cmath>

namespace Vinesnap::ContentGen {

namespace {

// Both states share the glass path, so the empty and full jars have the same outline. At 170 by
// 560 the glass is 142 wide with corner radius 71, half its width, which makes both ends full half
// circles.
void LoaderBar(cairo_t* cr, double w, double h, bool full) {
    // A tall candy jar that fills from the bottom.
    auto glass = [&](cairo_t* c) { RoundRectPath(c, 14, 40, w - 28, h - 54, (w - 28) / 2); };
    // The lid goes first: it spans y 12 to 56 and the glass starts at 40, so the jar covers its
    // lower edge.
    Sticker(
        cr, [&](cairo_t* c) { RoundRectPath(c, 24, 12, w - 48, 44, 14); }, Hex(0xff8c42));
    if (full) {
        cairo_save(cr);
        glass(cr);
        cairo_clip(cr);
        cairo_new_path(cr);
        // The stops run left to right and are lightest at the middle, which makes the filling look
        // round.
        cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, w, 0);
        cairo_pattern_add_color_stop_rgb(g, 0, 1, 0.45, 0.55);
        cairo_pattern_add_color_stop_rgb(g, 0.5, 1, 0.65, 0.72);
        cairo_pattern_add_color_stop_rgb(g, 1, 0.95, 0.35, 0.48);
        cairo_set_source(cr, g);
        cairo_paint(cr);
        // The context holds its own reference to the pattern, so ours must be dropped here or it
        // leaks.
        cairo_pattern_destroy(g);
        // Each stripe is 30 high and climbs 40 from left to right. With h at 560, y runs 60, 130
        // and so on to 550; the parts beyond the glass are cut off by the clip.
        for (double y = 60; y < h; y += 70) {
            Flat(
                cr,
                [&](cairo_t* c) {
                    PolygonPath(c, {{0, y}, {w, y - 40}, {w, y - 10}, {0, y + 30}});
                },
                Hex(0xffffff, 0.55));
        }
        // Drops the clip. Were it still set, the outline below would lose whatever falls outside
        // the glass.
        cairo_restore(cr);
    } else {
        Flat(cr, glass, Hex(0xe8eef5));
    }
    Line(cr, glass, kInk, 10);
    Line(
        cr,
        [&](cairo_t* c) {
            cairo_move_to(c, 34, 80);
            cairo_line_to(c, 34, h - 60);
        },
        Hex(0xffffff, 0.8), 9);
}

} // namespace

// Registers the atlases one after another. Each AtlasSpec reference is last used before the next
// NewAtlas call, so no earlier reference has to survive one. Painters work from the w and h they
// are handed.
void DeclareStartupAndLogos(Catalogue& catalogue) {
    AtlasSpec& loader = catalogue.NewAtlas("korv_loaderbar");
    loader.Add("empty", 170, 560, [](cairo_t* cr, double w, double h) { LoaderBar(cr, w, h, false); });
    loader.Add("full", 170, 560, [](cairo_t* cr, double w, double h) { LoaderBar(cr, w, h, true); });

    AtlasSpec& splash = catalogue.NewAtlas("korvath_logo_anim");
    splash.Add("stage", 4, 4, nullptr);
    splash.Add("emblem", 420, 420, [](cairo_t* cr, double w, double h) { DrawStudioEmblem(cr, w / 2, h / 2, 188); });
    // A radius of 32 in an 80 box leaves 8 on each side, enough for the outline of 5. The big
    // bubble leaves 9 for an outline of 6.
    splash.Add("bubble_small", 80, 80, [](cairo_t* cr, double w, double h) {
        Sticker(
            cr, [&](cairo_t* c) { CirclePath(c, w / 2, h / 2, 32); }, Hex(0xfff4dc), StickerStyle{.outline = 5});
    });
    splash.Add("bubble_big", 130, 130, [](cairo_t* cr, double w, double h) {
        Sticker(
            cr, [&](cairo_t* c) { CirclePath(c, w / 2, h / 2, 56); }, Hex(0xfff4dc), StickerStyle{.outline = 6});
    });
    splash.Add("wordmark", 900, 200, [](cairo_t* cr, double w, double h) { DrawStudioWordmark(cr, w, h); });
    splash.Add("sparkle", 90, 90, [](cairo_t* cr, double w, double h) {
        Flat(
            cr, [&](cairo_t* c) { SoftStarPath(c, w / 2, h / 2, 42, 9, 4); }, Hex(0xffd23f));
    });
    splash.Add("subtitle", 420, 100,
               [](cairo_t* cr, double w, double h) { StickerText(cr, "GAMES", w / 2, h / 2, 70, Hex(0x4fc1e8), 5); });

    AtlasSpec& logo = catalogue.NewAtlas("VinesnapLogo");
    logo.Add("logo", 1300, 560, [](cairo_t* cr, double w, double h) { DrawGameLogo(cr, w, h); });

    AtlasSpec& credits = catalogue.NewAtlas("menu_logo");
    credits.Add("spare", 4, 4, nullptr);
    credits.Add("studio", 1000, 280, [](cairo_t* cr, double w, double h) {
        DrawStudioEmblem(cr, 140, h / 2, 118);
        cairo_save(cr);
        // The wordmark helper takes only a size, so the origin is moved instead. The box is 710 by
        // 200 and ends at x 980, 20 short of the right edge.
        cairo_translate(cr, 270, 40);
        DrawStudioWordmark(cr, w - 290, h - 80);
        cairo_restore(cr);
    });
    credits.Add("team", 760, 220, [](cairo_t* cr, double w, double h) {
        Sticker(
            cr, [&](cairo_t* c) { RoundRectPath(c, 12, 12, w - 24, h - 24, 60); }, Hex(0x8fd35a));
        StickerText(cr, "VINESNAP TEAM", w / 2, h / 2, 80, kWhite, 6);
    });

    // Main-menu logo: 52 candy icons for the skin button, then the logo with the button's slot. The
    // menu hangs the button from the logo's top centre, its own top centre 143 units right of it and
    // 490 down, so the slot's centre is half a candy icon lower.
    constexpr int CandyIcon = 140;
    // The height must hold the slot: 560 plus radius 92 plus outline 9 reaches 661 of 680.
    constexpr int LogoW = 1400, LogoH = 680;
    // Gives 843 and 560. Both halvings are integer divisions, so an odd size would lose half a
    // unit.
    constexpr double SlotX = LogoW / 2 + 143, SlotY = 490 + CandyIcon / 2;
    AtlasSpec& menuLogo = catalogue.NewAtlas("menu_logo_new");
    for (int skin = 0; skin < kCandySkins; ++skin) {
        // The index is captured by value because the loop variable is gone once the loop ends.
        menuLogo.Add("candy" + std::to_string(skin), CandyIcon, CandyIcon,
                     [skin](cairo_t* cr, double w, double h) { DrawCandy(cr, CandyLookFor(skin), w / 2, h / 2, 30); });
    }
    // SlotX and SlotY need no capture here because they are constexpr; as ordinary locals they
    // would.
    menuLogo.Add("logo", LogoW, LogoH, [](cairo_t* cr, double w, double h) {
        cairo_save(cr);
        cairo_translate(cr, 50, 0);
        // The logo gets 1300 by about 558, centred by the shift of 50. The slot's top edge at 468
        // overlaps it, so the slot has to be drawn afterwards.
        DrawGameLogo(cr, w - 100, h * 0.82);
        cairo_restore(cr);
        // The round slot behind the candy skin button.
        Sticker(
            cr, [&](cairo_t* c) { CirclePath(c, SlotX, SlotY, 92); }, Hex(0xfff4dc), StickerStyle{.outline = 9});
        Line(
            cr, [&](cairo_t* c) { CirclePath(c, SlotX, SlotY, 74); }, Hex(0xffb26b), 6);
    });

    AtlasSpec& hat = catalogue.NewAtlas("xmas_hat_logo");
    hat.Add("holly", 300, 200, [](cairo_t* cr, double w, double h) {
        DrawLeaf(cr, w / 2 - 60, h / 2, 130, -0.4, Hex(0x2f9e4a));
        DrawLeaf(cr, w / 2 + 60, h / 2, 130, 0.4, Hex(0x3fae5a));
        // The berries sit at x 130, 150 and 170, with the middle one 20 lower, and cover the inner
        // ends of the leaves.
        for (int k = 0; k < 3; ++k) {
            Sticker(
                cr, [&](cairo_t* c) { CirclePath(c, w / 2 - 20 + k * 20, h / 2 - 10 + (k % 2) * 20, 20); },
                Hex(0xe84a5f), StickerStyle{.outline = 5});
        }
    });
    // Painted from back to front: the brim hides the cone's bottom edge at h - 70, and the bobble
    // at (364, 62) hides its tip at (360, 60).
    hat.Add("hat", 420, 320, [](cairo_t* cr, double w, double h) {
        Sticker(
            cr,
            [&](cairo_t* c) {
                cairo_move_to(c, 40, h - 70);
                cairo_curve_to(c, 80, 80, 220, 10, w - 60, 60);
                cairo_curve_to(c, w - 120, 110, w - 90, 200, w - 50, h - 70);
                cairo_close_path(c);
            },
            Hex(0xe84a5f), StickerStyle{.outline = 8});
        Sticker(
            cr, [&](cairo_t* c) { RoundRectPath(c, 20, h - 96, w - 50, 70, 35); }, kWhite, StickerStyle{.outline = 8});
        Sticker(
            cr, [&](cairo_t* c) { CirclePath(c, w - 56, 62, 38); }, kWhite, StickerStyle{.outline = 7});
    });

    AtlasSpec& hint = catalogue.NewAtlas("candy_selection_fx");
    hint.Add("spare", 4, 4, nullptr);
    hint.Add("tap_hint", 170, 170, [](cairo_t* cr, double w, double h) {
        // The glow comes first so that the hand lies on top of it.
        Glow(cr, w / 2, h / 2, 80, Hex(0xfff27a, 0.6));
        DrawHand(cr, w / 2 + 10, h / 2 + 14, 70, -0.5);
    });
}

} // namespace Vinesnap::ContentGen
