/*
 * Builds cairo paths, paints them in a shared look, sets lettering and produces repeatable random
 * numbers. The path functions just add geometry to the current path; Sticker, Flat, FillGradient
 * and Line take such geometry as a callable, clear any leftover path, run the callable and put the
 * caller's cairo state back. Sticker and InkedLine run it more than once, so a callable must give
 * the same shape on each run. Both text functions share one mutex, and StickerText ends in
 * Sticker.
 */
#include "paint.hpp"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <mutex>

namespace Vinesnap::ContentGen {

namespace {
constexpr double kPi = 3.14159265358979323846;
}

// Moves all four channels by the fraction t without clamping it: 0.2 towards 0.6 at t = 0.25 gives
// 0.3, and a t outside 0..1 overshoots the end colours.
Color Mix(Color a, Color b, double t) {
    return Color{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
Color Lighter(Color c, double t) {
    // The white end borrows c's alpha, so lightening leaves the opacity alone: a channel of 0.5 at
    // t = 0.28 becomes 0.64.
    return Mix(c, Color{1, 1, 1, c.a}, t);
}
Color Darker(Color c, double t) {
    return Mix(c, Color{0, 0, 0, c.a}, t);
}
Color WithAlpha(Color c, double a) {
    return Color{c.r, c.g, c.b, a};
}

Color Hsv(double h, double s, double v, double a) {
    // Wraps the hue into one turn, so -0.25 counts as 0.75 and 1 as 0. With h = 0.5 and s = v = 1,
    // i is 3, f is 0, p is 0 and q is 1, which case 3 turns into cyan (0, 1, 1).
    h = h - std::floor(h);
    double i = std::floor(h * 6);
    double f = h * 6 - i;
    double p = v * (1 - s), q = v * (1 - f * s), t = v * (1 - (1 - f) * s);
    switch (int(i) % 6) {
    case 0:
        return {v, t, p, a};
    case 1:
        return {q, v, p, a};
    case 2:
        return {p, v, t, a};
    case 3:
        return {p, q, v, a};
    case 4:
        return {t, p, v, a};
    default:
        return {v, p, q, a};
    }
}

void SetColor(cairo_t* cr, Color c) {
    cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a);
}

void RoundRectPath(cairo_t* cr, double x, double y, double w, double h, double r) {
    // A radius beyond half the shorter side would make the corner arcs overlap: a 100 x 40 box
    // asked for 30 gets 20, and a negative radius gives square corners.
    r = std::max(0.0, std::min(r, std::min(w, h) / 2));
    // Without a new sub-path, cairo_arc would draw a line from the previous current point to the
    // start of this arc.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -kPi / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, kPi / 2);
    cairo_arc(cr, x + r, y + h - r, r, kPi / 2, kPi);
    cairo_arc(cr, x + r, y + r, r, kPi, 3 * kPi / 2);
    cairo_close_path(cr);
}

void CirclePath(cairo_t* cr, double cx, double cy, double r) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx, cy, std::max(r, 0.0), 0, 2 * kPi);
    cairo_close_path(cr);
}

void EllipsePath(cairo_t* cr, double cx, double cy, double rx, double ry) {
    // Draws a unit circle under a scale. Cairo transforms points as they are added, so the ellipse
    // survives the restore, and a later stroke keeps an even width because the scale is gone by
    // then.
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    // A scale of zero cannot be inverted and would put the whole context into an error state,
    // hence the small lower bound.
    cairo_scale(cr, std::max(rx, 0.01), std::max(ry, 0.01));
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
    cairo_close_path(cr);
    cairo_restore(cr);
}

void StarPath(cairo_t* cr, double cx, double cy, double outer, double inner, int points, double turn) {
    cairo_new_sub_path(cr);
    for (int i = 0; i < points * 2; ++i) {
        double r = (i % 2 == 0) ? outer : inner;
        // Tips and notches alternate at steps of pi / points, 36 degrees for five points. The
        // -pi/2 puts the first tip straight up, and turn counts whole turns.
        double a = -kPi / 2 + turn * 2 * kPi + i * kPi / points;
        double x = cx + r * std::cos(a), y = cy + r * std::sin(a);
        if (i == 0) {
            cairo_move_to(cr, x, y);
        } else {
            cairo_line_to(cr, x, y);
        }
    }
    cairo_close_path(cr);
}

void SoftStarPath(cairo_t* cr, double cx, double cy, double outer, double inner, int points, double turn) {
    // Quadratic-looking corners: each tip and notch becomes a short curve.
    cairo_new_sub_path(cr);
    int n = points * 2;
    // Position of corner i. As n is even and spans a full turn, pt(n) lands on pt(0) again, which
    // lets the last edge below ask for i + 1.
    auto pt = [&](double i) {
        double r = (int(std::lround(i)) % 2 == 0) ? outer : inner;
        double a = -kPi / 2 + turn * 2 * kPi + i * kPi / points;
        return std::pair{cx + r * std::cos(a), cy + r * std::sin(a)};
    };
    for (int i = 0; i < n; ++i) {
        auto [x0, y0] = pt(i);
        auto [x1, y1] = pt(i + 1);
        // Cuts this share off both ends of the edge, leaving room for the corner curves: an edge
        // of length 100 that starts at a tip is drawn from 14 to 86.
        double t = (i % 2 == 0) ? 0.14 : 0.10;
        double sx = x0 + (x1 - x0) * t, sy = y0 + (y1 - y0) * t;
        double ex = x0 + (x1 - x0) * (1 - t), ey = y0 + (y1 - y0) * (1 - t);
        if (i == 0) {
            cairo_move_to(cr, sx, sy);
        } else {
            // Both control points sit on the corner itself, so the curve from the last edge's end
            // bends towards it without reaching it.
            cairo_curve_to(cr, x0, y0, x0, y0, sx, sy);
        }
        cairo_line_to(cr, ex, ey);
    }
    // The loop started just past corner 0, so that corner is still open. The 0.14 must equal the t
    // used for i = 0, or the curve would miss the starting point.
    auto [fx, fy] = pt(0);
    auto [nx, ny] = pt(1);
    cairo_curve_to(cr, fx, fy, fx, fy, fx + (nx - fx) * 0.14, fy + (ny - fy) * 0.14);
    cairo_close_path(cr);
}

void PolygonPath(cairo_t* cr, const std::vector<std::pair<double, double>>& points) {
    cairo_new_sub_path(cr);
    for (size_t i = 0; i < points.size(); ++i) {
        if (i == 0) {
            cairo_move_to(cr, points[i].first, points[i].second);
        } else {
            cairo_line_to(cr, points[i].first, points[i].second);
        }
    }
    cairo_close_path(cr);
}

// Samples steps + 1 points and leaves the path open. With steps = 4, t is 0, 0.25, 0.5, 0.75 and
// 1; steps must be at least 1, as 0 would divide zero by zero.
void CurvePath(cairo_t* cr, int steps, FunctionRef<std::pair<double, double>(double t)> at) {
    cairo_new_sub_path(cr);
    for (int i = 0; i <= steps; ++i) {
        auto [x, y] = at(double(i) / steps);
        if (i == 0) {
            cairo_move_to(cr, x, y);
        } else {
            cairo_line_to(cr, x, y);
        }
    }
}

void HeartPath(cairo_t* cr, double cx, double cy, double s) {
    cairo_new_sub_path(cr);
    cairo_move_to(cr, cx, cy + s * 0.9);
    cairo_curve_to(cr, cx - s * 1.3, cy + s * 0.1, cx - s * 1.0, cy - s * 1.0, cx, cy - s * 0.45);
    cairo_curve_to(cr, cx + s * 1.0, cy - s * 1.0, cx + s * 1.3, cy + s * 0.1, cx, cy + s * 0.9);
    cairo_close_path(cr);
}

void DropPath(cairo_t* cr, double cx, double cy, double r) {
    cairo_new_sub_path(cr);
    cairo_move_to(cr, cx, cy - r * 1.6);
    cairo_curve_to(cr, cx + r * 0.6, cy - r * 0.8, cx + r, cy - r * 0.3, cx + r, cy + r * 0.1);
    // Angles grow downwards on screen, so 0 to pi is the lower half, drawn from right to left. The
    // drop reaches from 1.6 r above the centre to 1.1 r below it.
    cairo_arc(cr, cx, cy + r * 0.1, r, 0, kPi);
    cairo_curve_to(cr, cx - r, cy - r * 0.3, cx - r * 0.6, cy - r * 0.8, cx, cy - r * 1.6);
    cairo_close_path(cr);
}

// Paints from back to front: shadow, outline, fill, highlight. The outline is stroked at double
// width and the fill then covers its inner half, so an outline of 8 is a stroke of 16 with 8
// showing outside the shape.
void Sticker(cairo_t* cr, PathFn path, Color fill, const StickerStyle& style) {
    cairo_save(cr);
    cairo_new_path(cr);
    if (style.shadow) {
        cairo_save(cr);
        cairo_translate(cr, 0, style.outline * 0.9 + 2);
        path(cr);
        cairo_set_line_width(cr, style.outline * 2);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_set_source_rgba(cr, 0, 0, 0, 0.22 * fill.a);
        cairo_fill_preserve(cr);
        cairo_stroke(cr);
        cairo_restore(cr);
    }
    path(cr);
    double x0, y0, x1, y1;
    // Measured before the fill consumes the path; the gradient and the highlight are both placed
    // from this box, which leaves out the outline.
    cairo_fill_extents(cr, &x0, &y0, &x1, &y1);
    if (style.outline > 0) {
        cairo_set_line_width(cr, style.outline * 2);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        SetColor(cr, WithAlpha(style.outlineColor, style.outlineColor.a * fill.a));
        cairo_stroke_preserve(cr);
    }
    // A shape without height has no span for a gradient and falls through to the solid fill.
    if (style.gradient && y1 > y0) {
        cairo_pattern_t* g = cairo_pattern_create_linear(0, y0, 0, y1);
        Color top = Lighter(fill, 0.28), bottom = Darker(fill, 0.16);
        cairo_pattern_add_color_stop_rgba(g, 0, top.r, top.g, top.b, fill.a);
        cairo_pattern_add_color_stop_rgba(g, 0.55, fill.r, fill.g, fill.b, fill.a);
        cairo_pattern_add_color_stop_rgba(g, 1, bottom.r, bottom.g, bottom.b, fill.a);
        cairo_set_source(cr, g);
        cairo_fill(cr);
        cairo_pattern_destroy(g);
    } else {
        SetColor(cr, fill);
        cairo_fill(cr);
    }
    if (style.highlight && x1 - x0 > 6 && y1 - y0 > 6) {
        double w = x1 - x0, h = y1 - y0;
        cairo_save(cr);
        // The fill used up the path, so the shape is added again as the clip that keeps the gloss
        // inside it. On a 100 x 100 shape the gloss is centred at (34, 24) with radii 22 and 10.5.
        path(cr);
        cairo_clip(cr);
        cairo_new_path(cr);
        cairo_translate(cr, x0 + w * 0.34, y0 + h * 0.24);
        cairo_rotate(cr, -0.45);
        EllipsePath(cr, 0, 0, w * 0.22, h * 0.09 + 1.5);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.5 * fill.a);
        cairo_fill(cr);
        cairo_restore(cr);
    }
    cairo_restore(cr);
}

void Flat(cairo_t* cr, PathFn path, Color fill) {
    cairo_save(cr);
    cairo_new_path(cr);
    path(cr);
    SetColor(cr, fill);
    cairo_fill(cr);
    cairo_restore(cr);
}

void FillGradient(cairo_t* cr, PathFn path, double x0, double y0, double x1, double y1, Color from, Color to) {
    cairo_save(cr);
    cairo_new_path(cr);
    path(cr);
    cairo_pattern_t* g = cairo_pattern_create_linear(x0, y0, x1, y1);
    cairo_pattern_add_color_stop_rgba(g, 0, from.r, from.g, from.b, from.a);
    cairo_pattern_add_color_stop_rgba(g, 1, to.r, to.g, to.b, to.a);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    // The context holds its own reference to the pattern; this drops the one made here.
    cairo_pattern_destroy(g);
    cairo_restore(cr);
}

void Line(cairo_t* cr, PathFn path, Color color, double width) {
    cairo_save(cr);
    cairo_new_path(cr);
    path(cr);
    SetColor(cr, color);
    cairo_set_line_width(cr, width);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
    cairo_restore(cr);
}

void InkedLine(cairo_t* cr, PathFn path, Color color, double width, double outline) {
    Line(cr, path, kInk, width + 2 * outline);
    Line(cr, path, color, width);
}

void Glow(cairo_t* cr, double cx, double cy, double radius, Color color) {
    cairo_save(cr);
    cairo_pattern_t* g = cairo_pattern_create_radial(cx, cy, 0, cx, cy, radius);
    cairo_pattern_add_color_stop_rgba(g, 0, color.r, color.g, color.b, color.a);
    // At 45 % of the radius the opacity is down to 45 %, a little below the 55 % of a straight
    // fade, which gathers the light at the centre.
    cairo_pattern_add_color_stop_rgba(g, 0.45, color.r, color.g, color.b, color.a * 0.45);
    cairo_pattern_add_color_stop_rgba(g, 1, color.r, color.g, color.b, 0);
    cairo_set_source(cr, g);
    cairo_new_path(cr);
    CirclePath(cr, cx, cy, radius);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    cairo_restore(cr);
}

namespace {

// The lettering face of the art: a rounded free Latin font from the Debian font packages, with
// DejaVu as the fallback. Loaded once; cairo serialises its own use of the FreeType face.
cairo_font_face_t* ArtFace() {
    static std::once_flag once;
    static cairo_font_face_t* face = nullptr;
    // Runs the search a single time even with several threads drawing. If it finds nothing, face
    // stays null and SetArtFont picks a generic font.
    std::call_once(once, [] {
        const char* candidates[] = {
            "/usr/share/fonts/opentype/comic-neue/ComicNeue-Bold.otf",
            "/usr/share/fonts/truetype/comic-neue/ComicNeue-Bold.ttf",
            "/usr/share/fonts/truetype/andika/Andika-Bold.ttf",
            "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
        };
        // Neither the library nor the opened face is released, because the cairo face goes on
        // using them.
        static FT_Library library = nullptr;
        if (FT_Init_FreeType(&library) != 0) {
            return;
        }
        for (const char* path : candidates) {
            if (!std::filesystem::exists(path)) {
                continue;
            }
            FT_Face ft = nullptr;
            if (FT_New_Face(library, path, 0, &ft) == 0) {
                face = cairo_ft_font_face_create_for_ft_face(ft, 0);
                return;
            }
        }
        std::fprintf(stderr, "contentgen: warning: no lettering font found, using the default face\n");
    });
    return face;
}

// Not recursive: code that holds this lock must not call StickerText or PlainText.
std::mutex& TextMutex() {
    static std::mutex m;
    return m;
}

void SetArtFont(cairo_t* cr, double size) {
    if (cairo_font_face_t* face = ArtFace()) {
        cairo_set_font_face(cr, face);
    } else {
        cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    }
    cairo_set_font_size(cr, size);
}

} // namespace

void StickerText(cairo_t* cr, const std::string& text, double cx, double cy, double size, Color fill, double outline,
                 Color outlineColor) {
    std::lock_guard lock(TextMutex());
    cairo_save(cr);
    SetArtFont(cr, size);
    cairo_text_extents_t ext;
    cairo_text_extents(cr, text.c_str(), &ext);
    // Centres the inked area, not the advance width. With a width of 80, a bearing of 4 and cx =
    // 100, the pen starts at 56 and the ink covers 60 to 140.
    double x = cx - ext.width / 2 - ext.x_bearing;
    double y = cy - ext.height / 2 - ext.y_bearing;
    cairo_new_path(cr);
    cairo_move_to(cr, x, y);
    cairo_text_path(cr, text.c_str());
    // Keeps the glyph outlines so that Sticker can replay them after clearing the path; the copy
    // must live until Sticker returns.
    cairo_path_t* path = cairo_copy_path(cr);
    cairo_restore(cr);
    Sticker(
        cr, [&](cairo_t* c) { cairo_append_path(c, path); }, fill,
        StickerStyle{
            .outline = outline, .gradient = true, .highlight = false, .shadow = false, .outlineColor = outlineColor});
    cairo_path_destroy(path);
}

// Here (x, y) is the left end of the baseline, unlike the centre that StickerText takes.
void PlainText(cairo_t* cr, const std::string& text, double x, double y, double size, Color color) {
    std::lock_guard lock(TextMutex());
    cairo_save(cr);
    cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, size);
    SetColor(cr, color);
    cairo_move_to(cr, x, y);
    cairo_show_text(cr, text.c_str());
    cairo_restore(cr);
}

// A 64-bit xorshift step. A state of 0 would stay 0 for good; the constant added in the
// constructor keeps seed 0 from starting there.
uint64_t Rng::Next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 7;
    state_ ^= state_ << 17;
    return state_;
}

double Rng::Uniform(double lo, double hi) {
    // The top 53 bits, as many as a double holds exactly, divided by 2^53 give a fraction from 0
    // to just under 1.
    return lo + (hi - lo) * double(Next() >> 11) * (1.0 / 9007199254740992.0);
}

int Rng::Int(int lo, int hi) {
    // Needs hi >= lo. Int(2, 5) has four outcomes: a draw of 10 leaves remainder 2 and returns 4.
    return lo + int(Next() % uint64_t(hi - lo + 1));
}

} // namespace Vinesnap::ContentGen
