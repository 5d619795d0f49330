// Review pictures of whole screens, composed from the declared frames, so that a person can see
// how the pieces look together before the game draws them. Written next to the contact sheets.
#include "common_art.hpp"
#include "declarations.hpp"
#include "output.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <nlohmann/json.hpp>

namespace Vinesnap::ContentGen {

namespace {

// A 2560 x 1440 canvas, transparent at first, on which frames are layered in call order. Centre
// and AtOffset merely supply a transform; Draw does the lookup, clipping and painting. The
// catalogue is held by reference and must outlive the composer, and since the destructor frees raw
// cairo handles, a composer must not be copied.
class Composer {
public:
    explicit Composer(const Catalogue& catalogue) : catalogue_(catalogue) {
        surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 2560, 1440);
        cr_ = cairo_create(surface_);
    }
    ~Composer() {
        cairo_destroy(cr_);
        cairo_surface_destroy(surface_);
    }
    cairo_t* Cr() { return cr_; }
    const ContentGen::Catalogue& Atlases() const { return catalogue_; }

    // Draws a frame with its centre at (cx, cy), mirrored left to right when asked.
    void Centre(const std::string& atlas, int quad, double cx, double cy, double scale = 1, double angle = 0,
                bool mirrored = false) {
        Draw(atlas, quad, [&](const Frame& f) {
            // Cairo applies the last transform to the points first: the frame's middle moves to
            // the origin, is scaled and turned there, then goes to (cx, cy). For a 100 x 60 frame
            // at scale 0.5 the top-left corner ends 25 left of and 15 above the centre, before any
            // turn.
            cairo_translate(cr_, cx, cy);
            cairo_rotate(cr_, angle);
            // A negative x scale flips the frame about its own middle, so a mirrored frame stays
            // in place.
            cairo_scale(cr_, mirrored ? -scale : scale, scale);
            cairo_translate(cr_, -f.w / 2.0, -f.h / 2.0);
        });
    }
    // Draws a frame at its canvas offset, the canvas placed at (x, y).
    void AtOffset(const std::string& atlas, int quad, double x, double y, double scale = 1) {
        Draw(atlas, quad, [&](const Frame& f) {
            cairo_translate(cr_, x, y);
            cairo_scale(cr_, scale, scale);
            // Comes after the scale, so the offset shrinks along with the art: an f.x of 40 at
            // scale 0.9 moves the frame 36 pixels. Pieces of one canvas therefore stay in register
            // when they share x, y and scale.
            cairo_translate(cr_, f.x, f.y);
        });
    }
    void Picture(const std::string& path) {
        for (const auto& p : catalogue_.Pictures()) {
            if (p.path == path) {
                cairo_save(cr_);
                // Width and height are fitted separately, so a picture of another aspect ratio is
                // stretched to fill the canvas. A path that matches no picture draws nothing.
                cairo_scale(cr_, 2560.0 / p.w, 1440.0 / p.h);
                p.draw(cr_, p.w, p.h);
                cairo_restore(cr_);
            }
        }
    }
    void Write(const fs::path& path) { WritePng(surface_, path); }

    // Draws a frame clipped to its piece, once place() has moved the origin to its top-left corner.
    void Draw(const std::string& atlas, int quad, FunctionRef<void(const Frame&)> place) {
        // An unknown atlas, a quad out of range or a frame without a draw function is skipped
        // silently and shows as a gap in the preview.
        const Frame* f = FrameOf(atlas, quad);
        if (f == nullptr || !f->draw) {
            return;
        }
        cairo_save(cr_);
        place(*f);
        // Set after place(), so the clip is in the frame's own units and turns, scales and mirrors
        // with it. The surrounding save and restore keep the clip and the transform from leaking
        // into the next frame.
        cairo_rectangle(cr_, 0, 0, f->w, f->h);
        cairo_clip(cr_);
        f->draw(cr_, f->w, f->h);
        cairo_restore(cr_);
    }
    // Quads count from 0, so an atlas of five frames accepts 0 to 4. The pointer refers into the
    // catalogue's own frame list and is not the caller's to free.
    const Frame* FrameOf(const std::string& atlas, int quad) const {
        const AtlasSpec* a = catalogue_.Find(atlas);
        if (a == nullptr || quad < 0 || quad >= int(a->frames.size())) {
            return nullptr;
        }
        return &a->frames[size_t(quad)];
    }

private:
    const Catalogue& catalogue_;
    cairo_surface_t* surface_;
    cairo_t* cr_;
};

void Rope(cairo_t* cr, double x0, double y0, double x1, double y1) {
    auto path = [&](cairo_t* c) {
        cairo_move_to(c, x0, y0);
        // Both control points hang 30 below the middle height, straight under or over their own
        // end, so the rope leaves each end vertically. Between y = 200 and y = 560 they lie at
        // 410.
        cairo_curve_to(c, x0, (y0 + y1) / 2 + 30, x1, (y0 + y1) / 2 + 30, x1, y1);
    };
    // The wide dark stroke goes first; the 9 wide one on top leaves 3.5 of it visible on either
    // side.
    Line(cr, path, kInk, 16);
    Line(cr, path, Hex(0xc98a4b), 9);
}

// A belt laid out as the game lays it out: a holder W x H (its height along the belt) turned 90
// degrees about its centre, the pieces aligned and scaled in it, the surface tiles stacked along it.
void Belt(Composer& c, double cx, double cy, double W, double H, int direction, double scroll) {
    cairo_t* cr = c.Cr();
    cairo_save(cr);
    // From here on, (0, 0) is the holder's top-left corner, W runs across the belt and H along it.
    // After the quarter turn the holder's downward axis points left on screen: a 120 x 700 belt at
    // (1000, 820) covers x 650 to 1350 and y 760 to 880.
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, kPi / 2);
    cairo_translate(cr, -W / 2, -H / 2);
    // alignX/alignY: -1 left/top, 0 centre, 1 right/bottom, in the holder and on the piece.
    auto piece = [&](int quad, int alignX, int alignY, double yOffset, double sx, double sy) {
        c.Draw("obj_conveyor", quad, [&](const Frame& f) {
            const double px = alignX < 0 ? 0 : alignX > 0 ? W : W / 2, py = alignY < 0 ? 0 : alignY > 0 ? H : H / 2;
            const double fx = alignX < 0 ? 0 : alignX > 0 ? f.w : f.w / 2.0;
            const double fy = alignY < 0 ? 0 : alignY > 0 ? f.h : f.h / 2.0;
            // px - fx is where the piece's edge or middle meets the holder's, and half the size is
            // added to reach the piece's centre. Scaling happens about that centre, so a flipped
            // piece keeps its place. A piece 20 wide aligned right in a holder of 120 is centred
            // at x = 110.
            cairo_translate(cr, px - fx + f.w / 2.0, py + yOffset - fy + f.h / 2.0);
            cairo_scale(cr, sx, sy);
            cairo_translate(cr, -f.w / 2.0, -f.h / 2.0);
        });
    };
    // size() uses this pointer without a test, so the catalogue must hold this atlas with at least
    // frames 0 to 6.
    const AtlasSpec* a = c.Atlases().Find("obj_conveyor");
    auto size = [&](int q) { return std::pair{double(a->frames[size_t(q)].w), double(a->frames[size_t(q)].h)}; };
    // The pieces are layered in this order. The first is stretched to 10 less than the holder's
    // width and to its full height, and the rest build the frame on top of it.
    piece(2, 0, 0, 0, (W - 10) / size(2).first, H / size(2).second);
    // The end pieces stick out 18 beyond the holder at both ends. They are scaled across the belt
    // and keep their own size along it.
    piece(0, 0, 1, 18, 0.6 * W / size(0).first, 1);
    piece(0, 0, -1, -18, 0.6 * W / size(0).first, 1);
    piece(3, -1, 0, 0, -1, (H - 36) / size(3).second);
    piece(3, 1, 0, 0, 1, (H - 36) / size(3).second);
    // One corner piece serves all four corners through the signs of its scales, starting from the
    // unflipped one at bottom right.
    piece(1, 1, 1, 18, 1, 1);
    piece(1, -1, 1, 18, -1, 1);
    piece(1, -1, -1, -18, -1, -1);
    piece(1, 1, -1, -18, 1, -1);
    {
        // The surface: tiles of the tile's height, scrolled, squeezed at both ends.
        const auto [tw, th] = size(4);
        const double sw = 0.8 * W, left = (W - sw) / 2, o = std::fmod(scroll, th);
        cairo_save(cr);
        cairo_rectangle(cr, left, 0, sw, H);
        cairo_clip(cr);
        // Starting one tile early fills the gap that scrolling opens at the top. With a tile
        // height of 100, a scroll of 20 and H = 700, tiles start at -80, 20 and so on to 620, and
        // the clip trims both ends. The tile height must be above zero for the loop to end.
        for (double y = o - th; y < H; y += th) {
            c.Draw("obj_conveyor", 4, [&, tw = tw](const Frame&) {
                // Places the tile by its top-left corner rather than its centre and scales it in
                // width alone, so the spacing along the belt stays th.
                cairo_translate(cr, left, y);
                cairo_scale(cr, sw / tw, 1);
            });
            // Direction 0 shows no arrows, and a negative one turns them by half a turn. They are
            // centred on the tiles and so scroll with them.
            if (direction != 0) {
                c.Centre("obj_conveyor", 5, W / 2, y + th / 2, 1, direction < 0 ? kPi : 0);
            }
        }
        cairo_restore(cr);
    }
    // Drawn after the tiles so that it lies over both ends of the surface; the second copy is
    // flipped to face the other end.
    piece(6, 0, 1, 0, 0.8 * W / size(6).first, 1);
    piece(6, 0, -1, 0, 0.8 * W / size(6).first, -1);
    cairo_restore(cr);
}

} // namespace

// Returns closures and draws nothing itself. Every job builds its own canvas, so none depends on
// another having run. The catalogue is captured by reference and must stay alive until the last
// job is done, while the paths are copied.
std::vector<std::function<void()>> PreviewJobs(const Catalogue& catalogue, const fs::path& dir,
                                               const fs::path& source) {
    std::vector<std::function<void()>> jobs;
    jobs.push_back([&catalogue, dir] {
        Composer c(catalogue);
        c.Picture("images/backgrounds/bgr_02_p1");
        c.Centre("char_supports", 1, 1280, 1260);
        c.Centre("obj_hook", 0, 1000, 200);
        c.Centre("obj_hook", 1, 1000, 200);
        c.Centre("obj_hook", 4, 1560, 260);
        c.Centre("obj_hook", 5, 1560, 260);
        // The ropes come after the hooks and before the candy, which hides the point (1250, 560)
        // where both of them end.
        Rope(c.Cr(), 1000, 200, 1250, 560);
        Rope(c.Cr(), 1560, 260, 1250, 560);
        c.Centre("candies/obj_candy_01_new", 0, 1250, 560, 0.71);
        c.Centre("candies/obj_candy_01_new", 1, 1250, 560, 0.71);
        for (int k = 0; k < 3; ++k) {
            c.Centre("obj_star_idle", 0, 900 + k * 380, 820 - (k % 2) * 120);
            // Takes quads 1, 6 and 11 for the three stars, so they show different frames of the
            // atlas. The middle star sits at y = 700, the outer ones at 820.
            c.Centre("obj_star_idle", 1 + k * 5, 900 + k * 380, 820 - (k % 2) * 120);
        }
        c.Centre("obj_bubble", 1, 600, 900);
        c.Centre("obj_spikes", 9, 1900, 1000, 1, 0.3);
        c.Centre("obj_pump", 0, 380, 520, 1, kPi / 2);
        c.Centre("obj_bouncer", 5, 2100, 600, 1, -0.4);
        c.Centre("obj_hat", 0, 2300, 300, 0.7);
        c.Centre("obj_ghost", 0, 300, 1100);
        c.Centre("obj_ghost", 1, 300, 1100);
        c.Centre("hud_ui", 0, 110, 110);
        c.Centre("hud_ui", 12, 300, 110);
        for (int k = 0; k < 3; ++k) {
            c.Centre("hud_ui", k == 2 ? 1 : 11, 2260 + k * 110, 90);
        }
        c.Write(dir / "preview_level.png");
    });
    jobs.push_back([&catalogue, dir] {
        // The studio splash at rest: its stage (1200 x 800, parts at 1/1.56) fitted to the screen
        // over white, as the start-up screen shows it.
        Composer c(catalogue);
        // The canvas starts transparent, so the white has to be painted before any part.
        cairo_set_source_rgb(c.Cr(), 1, 1, 1);
        cairo_paint(c.Cr());
        // The smaller ratio makes the whole stage fit: 2.13 across against 1.8 down gives 1.8. The
        // stage is then 2160 wide, which leaves ox = 200 and oy = 0, and a stage point of (600,
        // 300) lands at (1280, 540).
        const double fit = std::min(2560.0 / 1200, 1440.0 / 800), part = fit / 1.56;
        const double ox = (2560 - 1200 * fit) / 2, oy = (1440 - 800 * fit) / 2;
        c.Centre("korvath_logo_anim", 1, ox + 600 * fit, oy + 300 * fit, part);
        c.Centre("korvath_logo_anim", 3, ox + 640 * fit, oy + 140 * fit, part);
        c.Centre("korvath_logo_anim", 4, ox + 600 * fit, oy + 560 * fit, part);
        c.Centre("korvath_logo_anim", 6, ox + 600 * fit, oy + 670 * fit, part);
        c.Centre("korvath_logo_anim", 5, ox + 735 * fit, oy + 200 * fit, part);
        c.Write(dir / "preview_splash.png");
    });
    jobs.push_back([&catalogue, dir] {
        // More objects of a level, each roughly as the scene places it.
        Composer c(catalogue);
        c.Picture("images/backgrounds/bgr_16_p1");
        c.Centre("obj_lantern", 0, 300, 300);
        c.Centre("obj_lantern", 1, 300, 300);
        c.Centre("obj_lantern", 3, 300, 314);
        c.Centre("obj_rocket", 1, 900, 260, 0.7);
        c.Centre("obj_rocket", 10, 900, 260, 0.7);
        c.Centre("obj_pipe", 0, 1400, 460 + 115);
        c.Centre("obj_pipe", 1, 1400, 460 + 81);
        c.Centre("obj_pipe", 2 + 4, 1400, 380);
        c.Centre("obj_pipe", 2 + 8, 1400, 250);
        c.Centre("obj_mouse", 0, 1900, 420);
        c.Centre("obj_mouse", 4, 1900, 330);
        c.Centre("obj_mouse", 5, 1900, 300);
        c.Centre("obj_lighter", 0, 2300, 260);
        c.Centre("obj_lighter", 1, 2300, 260);
        c.Centre("obj_lighter", 10, 2290, 270);
        c.Centre("obj_lighter", 2, 2300, 260);
        {
            // A record of level size 85, turned a little: the disc and the two rim halves meet at
            // the centre, the label halves and the handles turn with it.
            const double vx = 500, vy = 800, s = 85 / 167.0, m = std::max(s, 0.4), hs = std::max(s, 0.75);
            const double rim = 501 * s, label = 150 * m;
            // Distance of the handles from the centre. The rim is 501 * 85 / 167 = 255, so k is
            // 11.25 + 255 - 59.85, about 206.
            const double k = 45 * (1 - hs) + rim - (67.5 - 0.09 * 85);
            c.Centre("obj_vinil", 0, vx, vy, s);
            // The same half is used twice, the second time mirrored; their centres lie 127.5 to
            // either side of the middle.
            c.Centre("obj_vinil", 1, vx - rim / 2, vy, s);
            c.Centre("obj_vinil", 1, vx + rim / 2, vy, s, 0, true);
            cairo_save(c.Cr());
            // Turning about (vx, vy) takes the move there, the rotation and the move back; the
            // calls up to the restore can then go on using plain canvas coordinates.
            cairo_translate(c.Cr(), vx, vy);
            cairo_rotate(c.Cr(), 0.5);
            cairo_translate(c.Cr(), -vx, -vy);
            c.Centre("obj_vinil", 2, vx - label / 2, vy, m);
            c.Centre("obj_vinil", 2, vx + label / 2, vy, m, 0, true);
            c.Centre("obj_vinil", 5, vx - k, vy, hs, kPi / 2);
            c.Centre("obj_vinil", 5, vx + k, vy, hs, -kPi / 2);
            cairo_restore(c.Cr());
            // Drawn after the restore, so it does not turn, and last, so it covers the seam of the
            // label halves. Its scale lies halfway between m and 1, here about 0.75.
            c.Centre("obj_vinil", 3, vx, vy, 1 - (1 - m) * 0.5);
        }
        c.Centre("obj_snail", 8, 1000, 800, 0.5);
        c.Centre("obj_bee", 1, 1300, 800);
        c.Centre("obj_bee", 3, 1300, 800);
        c.Centre("obj_spider", 9, 1600, 760);
        c.Centre("obj_electrodes", 2, 2050, 760);
        c.Centre("obj_gun", 0, 300, 1150);
        c.Centre("obj_gun", 1, 300, 1080);
        c.Centre("obj_bomb", 0, 700, 1150);
        c.Centre("obj_axe", 1, 1000, 1120);
        c.Centre("obj_axe", 0, 1000, 1180);
        c.Centre("obj_bamboo_tube", 0, 1400, 1150, 0.9);
        // Puts the point (125, 125) of the tube's canvas on the socket's centre. The 125 is
        // multiplied by 0.9 because AtOffset scales the canvas as well.
        c.AtOffset("obj_bamboo_tube", 1, 1400 - 125 * 0.9, 1150 - 125 * 0.9, 0.9);
        c.AtOffset("obj_bamboo_tube", 2, 1400 - 125 * 0.9, 1150 - 125 * 0.9, 0.9);
        c.Centre("obj_sticker", 1, 1750, 1150);
        c.Centre("obj_sticker", 2, 1750, 1150);
        c.Centre("obj_robohand", 3, 2100, 1100);
        c.Centre("obj_robohand", 5, 2100, 1180);
        c.Centre("water_tile", 3, 2400, 1200);
        // A flying candy: the wings and their studs are drawn over the candy, at 0.8.
        c.Centre("candies/obj_candy_02", 0, 1050, 500, 0.71);
        c.Centre("candies/obj_candy_02", 1, 1050, 500, 0.71);
        c.Centre("obj_candy_chronohop", 1, 1050, 500, 0.8);
        c.Centre("obj_candy_chronohop", 4, 1050, 500, 0.8);
        c.Centre("obj_candy_chronohop", 5, 1250, 420);
        c.Centre("obj_candy_chronohop", 6, 1250, 560);
        c.Write(dir / "preview_level2.png");
    });
    jobs.push_back([&catalogue, dir] {
        Composer c(catalogue);
        // At 1.25 a height of 1152 becomes 1440, so a frame that tall fills the screen from top to
        // bottom.
        c.Centre("menu_bgr", 0, 1280, 1440 - 1152 * 1.25 / 2, 1.25);
        c.Centre("menu_bgr", 1, 1280, 1440 - 180, 1.25);
        c.Centre("menu_logo_new", 52, 1280, 55 + 340);
        c.Centre("menu_logo_new", 0, 1280 + 143, 55 + 490 + 70);
        c.Centre("menu_buttons", 0, 1280, 920);
        c.Centre("menu_buttons", 0, 1280, 1140);
        // The labels sit 15 above the centres of their buttons, which are at 920 and 1140.
        StickerText(c.Cr(), "PLAY", 1280, 905, 90, kWhite, 6);
        StickerText(c.Cr(), "OPTIONS", 1280, 1125, 90, kWhite, 6);
        c.AtOffset("menu_extra_buttons", 0, 40, 1440 - 240);
        c.Write(dir / "preview_menu.png");
    });
    jobs.push_back([&catalogue, dir] {
        // The second theme's loading screen at 60 %, in the order the loading screen draws it.
        Composer c(catalogue);
        c.Picture("images/backgrounds/menu_loading_bgr_fzw");
        c.Centre("menu_loading_fzw_scroll", 0, 1280, 1471.25, 2);
        // Where the canvas shared by the machine's pieces goes. The pieces carry their own
        // offsets, so this one position lines them all up.
        const double mx = 680, my = -17;
        for (int q : {2, 3, 7, 1}) {
            c.AtOffset("menu_loading_fzw_candy", q, mx, my);
        }
        // Read directly for the fill level below, so the atlas must exist and have a frame 5.
        const AtlasSpec* machine = catalogue.Find("menu_loading_fzw_candy");
        const Frame& fill = machine->frames[5];
        // Height of the fill's surface on the machine's canvas. With fill.y = 100 and fill.h = 500
        // it is 300, and the clip below is 300 high, which is 60 % of the fill.
        const double top = (1 - 0.6) * fill.h + fill.y;
        cairo_save(c.Cr());
        cairo_rectangle(c.Cr(), mx + fill.x, my + top, fill.w, fill.y + fill.h - top);
        cairo_clip(c.Cr());
        c.AtOffset("menu_loading_fzw_candy", 5, mx, my);
        cairo_restore(c.Cr());
        // Centred on the surface line and drawn outside the clip, which would otherwise cut off
        // its upper half.
        c.Centre("menu_loading_fzw_candy", 4, mx + fill.x + fill.w / 2.0, my + top);
        c.AtOffset("menu_loading_fzw_candy", 6, mx, my);
        c.AtOffset("menu_loading_fzw_candy", 11, mx, my);
        c.Write(dir / "preview_loading_fzw.png");
    });
    jobs.push_back([&catalogue, dir, source] {
        // The results panel as the game lays it out: every element centred on its quad's atlas
        // offset, with the English texts of the locale file at the time-counting phase.
        Composer c(catalogue);
        c.Picture("images/backgrounds/bgr_07_p1");
        // Darkens what is already on the canvas by 35 %, so it has to come after the background
        // and before the panel.
        cairo_set_source_rgba(c.Cr(), 0, 0, 0, 0.35);
        cairo_paint(c.Cr());
        std::map<std::string, std::string> text;
        // A std::function because the lambda calls itself by name. Nested objects are flattened to
        // their innermost keys: {"a": {"TIME": "Time"}} is stored under TIME. A key met twice
        // keeps the value visited last, and arrays and numbers are passed over.
        std::function<void(const nlohmann::json&)> collect = [&](const nlohmann::json& node) {
            for (const auto& [key, value] : node.items()) {
                if (value.is_string()) {
                    text[key] = value.get<std::string>();
                } else if (value.is_object()) {
                    collect(value);
                }
            }
        };
        // With exceptions switched off, malformed JSON yields a value that is not an object. The
        // map then stays empty and say() shows the keys themselves.
        const nlohmann::json en = nlohmann::json::parse(ReadAll(source / "locales" / "en.json"), nullptr, false);
        if (en.is_object()) {
            collect(en);
        }
        auto say = [&](const std::string& key) { return text.count(key) ? text[key] : key; };
        const AtlasSpec* results = catalogue.Find("menu_results");
        // Frames 0 to 12 are read here for their offsets, which are used as centres for other art.
        // The atlas must exist, as the pointer is not tested.
        auto at = [&](int quad) {
            const Frame& f = results->frames[size_t(quad)];
            return std::pair{double(f.x), double(f.y)};
        };
        c.AtOffset("menu_results", 15, 0, 0);
        for (int k = 0; k < 3; ++k) {
            auto [x, y] = at(k);
            c.Centre("menu_results", k < 2 ? 13 : 14, x, y);
        }
        auto [px, py] = at(3);
        StickerText(c.Cr(), say("LEVEL_CLEARED3"), px, py, 100, kWhite, 6);
        auto [tx, ty] = at(5);
        StickerText(c.Cr(), say("TIME"), tx, ty, 72, kInk, 0);
        auto [vx, vy] = at(6);
        StickerText(c.Cr(), "0:42", vx, vy, 72, kInk, 0);
        auto [sx, sy] = at(8);
        StickerText(c.Cr(), "2350", sx, sy, 100, kInk, 0);
        const std::pair<int, const char*> buttons[] = {{9, "MENU"}, {10, "NEXT"}, {11, "REPLAY"}};
        for (const auto& [quad, key] : buttons) {
            // The labels go 12 above the button centres so that they sit on the raised face.
            auto [bx, by] = at(quad);
            c.Centre("menu_buttons", 3, bx, by);
            StickerText(c.Cr(), say(key), bx, by - 12, 80, kWhite, 6);
        }
        auto [mx, my] = at(12);
        c.Centre("menu_results", 17, mx, my);
        c.Write(dir / "preview_results.png");
    });
    jobs.push_back([&catalogue, dir] {
        // The seventeen pack backdrops at a fifth of their size, and their closed-box covers (the
        // left half, and the same half turned 180 degrees on the right, as the loading screen shows).
        const double k = 0.2, tw = 2560 * k, th = 1440 * k;
        for (int page = 0; page < 2; ++page) {
            cairo_surface_t* sheet =
                cairo_image_surface_create(CAIRO_FORMAT_RGB24, int(tw * 4 + 50), int((th + 30) * 5 + 10));
            cairo_t* cr = cairo_create(sheet);
            cairo_set_source_rgb(cr, 0.93, 0.92, 0.95);
            cairo_paint(cr);
            for (int pack = 0; pack < 17; ++pack) {
                const double x = 10 + (pack % 4) * (tw + 10), y = 10 + (pack / 4) * (th + 30);
                char name[64];
                // Packs count from 0 but the names from 1 with two digits, so pack 0 looks up
                // bgr_01.
                std::snprintf(name, sizeof name, page == 0 ? "images/backgrounds/bgr_%02d_p1" : "bgr_%02d_cover",
                              pack + 1);
                cairo_save(cr);
                cairo_translate(cr, x, y);
                // The clip is set in sheet pixels before the scale, so art that is larger than the
                // screen cannot spill into the next cell.
                cairo_rectangle(cr, 0, 0, tw, th);
                cairo_clip(cr);
                cairo_scale(cr, k, k);
                if (page == 0) {
                    for (const auto& p : catalogue.Pictures()) {
                        if (p.path == name) {
                            p.draw(cr, p.w, p.h);
                        }
                    }
                } else if (const AtlasSpec* cover = catalogue.Find(name)) {
                    const Frame& half = cover->frames[0];
                    for (int turned = 0; turned < 2; ++turned) {
                        cairo_save(cr);
                        if (turned) {
                            // Maps (x, y) to (2560 - x, 1440 - y), so the half drawn at the left
                            // edge reappears upside down at the right edge.
                            cairo_translate(cr, 2560, 1440);
                            cairo_rotate(cr, kPi);
                        }
                        cairo_rectangle(cr, 0, 0, half.w, half.h);
                        cairo_clip(cr);
                        half.draw(cr, half.w, half.h);
                        cairo_restore(cr);
                    }
                }
                cairo_restore(cr);
                // Comes after the restore, since the cell's clip and scale would cut and shrink
                // the label.
                PlainText(cr, name, x, y + th + 18, 13, kInk);
            }
            cairo_destroy(cr);
            // The surface has to outlive this write; destroying the context before it only gives
            // up the context's own reference.
            WritePng(sheet, dir / (page == 0 ? "preview_backgrounds.png" : "preview_covers.png"));
            cairo_surface_destroy(sheet);
        }
    });
    jobs.push_back([&catalogue, dir] {
        // The machines and objects as the scene assembles them, large enough to judge.
        Composer c(catalogue);
        c.Picture("images/backgrounds/bgr_05_p1");
        {
            // A gun aiming at a candy below and to the right: the barrel turns by the angle of
            // the line from the candy to the gun.
            const double gx = 260, gy = 220, kx = 460, ky = 520;
            c.Centre("obj_gun", 0, gx, gy);
            // Measured from candy to gun, here atan2(-300, -200), about -2.16 radians. The frames
            // on either side of this call stay unturned, so the barrel turns between them.
            c.Centre("obj_gun", 1, gx, gy, 1, std::atan2(gy - ky, gx - kx));
            c.Centre("obj_gun", 2, gx, gy);
            c.Centre("candies/obj_candy_01_new", 0, kx, ky, 0.71);
            c.Centre("candies/obj_candy_01_new", 1, kx, ky, 0.71);
        }
        {
            // The same gun fired: the barrel is gone, a rope runs to the cup on the candy.
            const double gx = 760, gy = 220, kx = 960, ky = 520;
            const double aim = std::atan2(gy - ky, gx - kx);
            c.Centre("obj_gun", 0, gx, gy);
            // Runs over the base but under the next frame and the candy, which hide its two ends.
            Rope(c.Cr(), gx, gy, kx, ky);
            c.Centre("obj_gun", 3, gx, gy);
            c.Centre("candies/obj_candy_01_new", 0, kx, ky, 0.71);
            c.Centre("candies/obj_candy_01_new", 1, kx, ky, 0.71);
            cairo_save(c.Cr());
            // Makes the candy's centre the origin. The canvas is then shifted by -100 so that its
            // point (100, 100) is the pivot, and the quarter turn is added to the aim, giving
            // about -0.59 radians.
            cairo_translate(c.Cr(), kx, ky);
            cairo_rotate(c.Cr(), aim + kPi / 2);
            c.AtOffset("obj_gun", 10, -100, -100);
            cairo_restore(c.Cr());
            // Lays quads 4 to 10 out in a row, 150 apart, for comparison.
            for (int k = 0; k < 7; ++k) {
                c.AtOffset("obj_gun", 4 + k, 1150 + k * 150, 120, 0.7);
            }
        }
        Belt(c, 1000, 820, 120, 700, 1, 20);
        Belt(c, 1000, 1150, 90, 500, -1, 40);
        c.Centre("candies/obj_candy_02", 0, 900, 760, 0.71);
        c.Centre("candies/obj_candy_02", 1, 900, 760, 0.71);
        c.Write(dir / "preview_objects.png");
    });
    jobs.push_back([&catalogue, dir] {
        Composer c(catalogue);
        c.Picture("images/backgrounds/bgr_02_p1");
        // Hats and stockings as socks draw them, at 0.7.
        for (int k = 0; k < 2; ++k) {
            c.Centre("obj_hat", k, 200 + k * 230, 220, 0.7);
            c.Centre("obj_sock_xmas", k, 680 + k * 230, 220, 0.7);
            c.Centre("obj_hat_maskable", 2 * k, 1160 + k * 230, 220, 0.7);
            // The band in its group's colour (the game tints the layer in full colour).
            cairo_push_group(c.Cr());
            c.Centre("obj_hat_maskable", 2 * k + 1, 1160 + k * 230, 220, 0.7);
            cairo_pattern_t* band = cairo_pop_group(c.Cr());
            SetColor(c.Cr(), k ? Hex(0x4fd19b) : Hex(0x4fb0e0));
            cairo_mask(c.Cr(), band);
            cairo_pattern_destroy(band);
        }
        {
            // The bamboo elbow at 0.9: the socket, then both shells on the tube's own canvas,
            // turned a quarter.
            const double bx = 1800, by = 260, s = 0.9;
            c.Centre("obj_bamboo_tube", 0, bx, by, s);
            for (int turn = 0; turn < 2; ++turn) {
                const double x = turn ? bx + 330 : bx;
                if (turn) {
                    c.Centre("obj_bamboo_tube", 0, x, by, s);
                }
                cairo_save(c.Cr());
                // The socket is already drawn and stays upright; the shells turn about its centre,
                // because their canvas point (125, 125) sits on the origin.
                cairo_translate(c.Cr(), x, by);
                cairo_rotate(c.Cr(), turn * kPi / 2);
                c.AtOffset("obj_bamboo_tube", 1, -125 * s, -125 * s, s);
                c.AtOffset("obj_bamboo_tube", 2, -125 * s, -125 * s, s);
                cairo_restore(c.Cr());
            }
        }
        for (int k = 0; k < 4; ++k) {
            c.AtOffset("obj_pump", k, 60 + k * 330 - 200, 380);
        }
        {
            // A two-segment hand holding a candy: the joint, the tiled arms, the caps, the claw with
            // the candy and its fingers over it.
            const double hx = 1500, hy = 700;
            c.Centre("obj_robohand", 4, hx, hy);
            auto arm = [&](double x, double y, double angle, double length) {
                cairo_save(c.Cr());
                cairo_translate(c.Cr(), x, y);
                cairo_rotate(c.Cr(), angle);
                // Tiles are 40 long and centred 20 further on, so a length of 240 takes six and
                // 200 takes five. A length that is no multiple of 40 would overshoot.
                for (double t = 0; t < length; t += 40) {
                    c.Centre("obj_robohand", 3, t + 20, 0);
                }
                cairo_restore(c.Cr());
            };
            const double a1 = 0.2, a2 = 0.9, l1 = 240, l2 = 200;
            // The second segment starts where the first ends, at about (1735, 748), and the claw
            // goes to its far end, about (1860, 904). Both angles are measured from the screen's x
            // axis, so changing a1 moves the second arm without turning it.
            const double jx = hx + l1 * std::cos(a1), jy = hy + l1 * std::sin(a1);
            arm(hx, hy, a1, l1);
            c.Centre("obj_robohand", 1, hx, hy);
            arm(jx, jy, a2, l2);
            c.Centre("obj_robohand", 2, jx, jy);
            const double ex = jx + l2 * std::cos(a2), ey = jy + l2 * std::sin(a2);
            cairo_save(c.Cr());
            cairo_translate(c.Cr(), ex, ey);
            cairo_rotate(c.Cr(), a2);
            c.AtOffset("obj_robohand", 6, -200, -200);
            // Drawn between the two claw frames so that it is gripped: quad 6 lies behind it and
            // quad 7 in front. The 60 is along the claw's own turned axis.
            c.Centre("candies/obj_candy_03", 0, 0, 60, 0.71);
            c.Centre("candies/obj_candy_03", 1, 0, 60, 0.71);
            c.AtOffset("obj_robohand", 7, -200, -200);
            cairo_restore(c.Cr());
            c.AtOffset("obj_robohand", 5, 2150 - 200, 640 - 200);
        }
        {
            // A snail on a candy: its face behind, the shell over it; waiting, then holding on.
            for (int k = 0; k < 2; ++k) {
                const double sx = 300 + k * 420, sy = 1000;
                c.Centre("candies/obj_candy_04", 1, sx, sy + 60, 0.71);
                if (k == 0) {
                    // At a scale of 0.8 the shift of (193, 240) puts the canvas point (241.25,
                    // 300) on the snail's centre, where the shell is drawn afterwards.
                    c.AtOffset("obj_snail", 2, sx - 193, sy - 240, 0.8);
                } else {
                    c.AtOffset("obj_snail", 6, sx - 193, sy - 240, 0.8);
                    c.AtOffset("obj_snail", 7, sx - 193, sy - 240, 0.8);
                }
                c.Centre("obj_snail", 8, sx, sy, 0.8);
            }
        }
        for (int k = 0; k < 6; ++k) {
            c.Centre("obj_ant", k, 1000 + k * 120, 1300, 1.4);
        }
        c.Centre("obj_ant", 6, 900, 1310);
        c.Write(dir / "preview_objects2.png");
    });
    return jobs;
}

} // namespace Vinesnap::ContentGen
