// Level and menu backgrounds (plain PNGs, 2560 x 1440, seamless left to right) and the cursors.
#include "common_art.hpp"
#include "declarations.hpp"
#include "pack_backdrops.hpp"

#include <cmath>
#include <cstdio>

namespace Vinesnap::ContentGen {

namespace {

// At this size DrawThemeBackdrop passes a scale of 1 to DrawMotif, so the wallpaper cells are 160
// pixels and 16 of them span the width exactly.
constexpr int kW = 2560, kH = 1440;

// Both picture names are built by concatenation before this returns, so a caller may reuse the
// buffer that name came from, as the loop in DeclareBackgrounds does.
void AddBackground(Catalogue& catalogue, const std::string& name, DrawFn draw) {
    catalogue.AddPicture(Picture{"images/backgrounds/" + name, "backgrounds/" + name, kW, kH, std::move(draw)});
}

// The lower continuation of a pack's backdrop for maps taller than the screen.
void LowerPart(cairo_t* cr, double w, double h, const PackTheme& theme, unsigned seed) {
    // The theme is copied because ThemeFor hands out a shared const table. Both sky colours and
    // the pattern become shades of the ground colour, and the final false leaves out the hills.
    PackTheme deep = theme;
    deep.skyTop = Darker(theme.ground, 0.05);
    deep.skyBottom = Darker(theme.ground, 0.3);
    deep.pattern = Lighter(theme.ground, 0.15);
    DrawThemeBackdrop(cr, w, h, deep, seed, false);
}

// Pack 14 only supplies a filled struct: without the ground band the backdrop reads just the two
// sky colours, the pattern colour and the motif, and these four are replaced here.
void MachineBackdrop(cairo_t* cr, double w, double h, Color top, Color bottom, unsigned seed) {
    PackTheme theme = ThemeFor(14);
    theme.skyTop = top;
    theme.skyBottom = bottom;
    theme.pattern = Lighter(top, 0.2);
    theme.motif = Motif::Gears;
    DrawThemeBackdrop(cr, w, h, theme, seed, false);
    // Pipes running along the top and bottom.
    for (double y : {h * 0.08, h * 0.92}) {
        Flat(
            cr, [&](cairo_t* c) { cairo_rectangle(c, 0, y - 34, w, 68); }, kInk);
        Flat(
            cr, [&](cairo_t* c) { cairo_rectangle(c, 0, y - 26, w, 52); }, Hex(0x8a93a8));
        Flat(
            cr, [&](cairo_t* c) { cairo_rectangle(c, 0, y - 20, w, 12); }, Hex(0xc8cfdc));
        for (int k = 0; k < 8; ++k) {
            // The joints sit in the middle of eight equal parts: at w = 2560 x runs 160, 480 and
            // so on to 2400. Being 60 wide, none touches the left or right edge, so the picture
            // still tiles.
            double x = (k + 0.5) * w / 8;
            Sticker(
                cr, [&](cairo_t* c) { RoundRectPath(c, x - 30, y - 46, 60, 92, 12); }, Hex(0x5f6b7a),
                StickerStyle{.outline = 6});
        }
    }
}

void Cursor(cairo_t* cr, double w, double h, bool pressed) {
    // An arrow whose tip is the hot spot at the top-left pixel.
    (void)h;
    // The coordinates are written for a cursor 96 pixels wide; DeclareCursors asks for 96, which
    // gives s = 1.
    double s = w / 96.0;
    Sticker(
        cr,
        [&](cairo_t* c) {
            PolygonPath(c, {{4 * s, 4 * s},
                            {4 * s, 78 * s},
                            {24 * s, 60 * s},
                            {38 * s, 90 * s},
                            {52 * s, 83 * s},
                            {39 * s, 55 * s},
                            {66 * s, 53 * s}});
        },
        pressed ? Hex(0xffc94a) : kWhite, StickerStyle{.outline = 4 * s});
    if (pressed) {
        Flat(
            cr, [&](cairo_t* c) { CirclePath(c, 12 * s, 12 * s, 6 * s); }, Hex(0xff8c42));
    }
}

} // namespace

void DeclareBackgrounds(Catalogue& catalogue) {
    char name[32];
    // pack is captured by value below, so the stored draw functions do not depend on the loop
    // variable or on the name buffer.
    for (int pack = 0; pack < kPackThemes; ++pack) {
        std::snprintf(name, sizeof name, "bgr_%02d_p1", pack + 1);
        AddBackground(catalogue, name, [pack](cairo_t* cr, double w, double h) { DrawPackBackdrop(cr, w, h, pack); });
        // Packs 0 to 10 get a lower part, bgr_01_p2 to bgr_11_p2, with seeds 101 to 111, so each
        // has its own scatter of motifs.
        if (pack < 11) {
            std::snprintf(name, sizeof name, "bgr_%02d_p2", pack + 1);
            AddBackground(catalogue, name, [pack](cairo_t* cr, double w, double h) {
                LowerPart(cr, w, h, ThemeFor(pack), unsigned(pack) + 101);
            });
        }
    }
    AddBackground(catalogue, "skin_bg", [](cairo_t* cr, double w, double h) {
        PackTheme theme = ThemeFor(3);
        theme.motif = Motif::Candy;
        DrawThemeBackdrop(cr, w, h, theme, 500, false);
    });
    AddBackground(catalogue, "menu_main_bgr_horiz", [](cairo_t* cr, double w, double h) {
        MachineBackdrop(cr, w, h, Hex(0x6fd0c0), Hex(0x2e8f8a), 501);
    });
    AddBackground(catalogue, "menu_bgr_default_horiz", [](cairo_t* cr, double w, double h) {
        MachineBackdrop(cr, w, h, Hex(0x9aa7d8), Hex(0x4a5590), 502);
    });
    AddBackground(catalogue, "menu_campaign_bgr_horiz", [](cairo_t* cr, double w, double h) {
        MachineBackdrop(cr, w, h, Hex(0xffc98a), Hex(0xd9773e), 503);
    });
    AddBackground(catalogue, "menu_loading_bgr_fzw", [](cairo_t* cr, double w, double h) {
        MachineBackdrop(cr, w, h, Hex(0xb8f0d8), Hex(0x3fa885), 504);
    });
}

void DeclareCursors(Catalogue& catalogue) {
    catalogue.AddPicture(
        Picture{"images/cursor", "", 96, 96, [](cairo_t* cr, double w, double h) { Cursor(cr, w, h, false); }});
    catalogue.AddPicture(
        Picture{"images/cursor_active", "", 96, 96, [](cairo_t* cr, double w, double h) { Cursor(cr, w, h, true); }});
}

} // namespace Vinesnap::ContentGen
