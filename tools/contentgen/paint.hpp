// The drawing kit behind every picture: one flat "sticker" look shared by all art (solid fill with
// a soft vertical gradient, a thick dark outline, one highlight), plus the shapes the art is made of.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace Vinesnap::ContentGen {

struct Color {
    double r = 0;
    double g = 0;
    double b = 0;
    double a = 1;
};

constexpr Color Hex(uint32_t rgb, double a = 1) {
    return Color{double((rgb >> 16) & 0xff) / 255.0, double((rgb >> 8) & 0xff) / 255.0, double(rgb & 0xff) / 255.0, a};
}
Color Mix(Color a, Color b, double t);
Color Lighter(Color c, double t);
Color Darker(Color c, double t);
Color WithAlpha(Color c, double a);
// Hue in turns (0..1), saturation and value 0..1.
Color Hsv(double h, double s, double v, double a = 1);

inline constexpr Color kInk = Hex(0x3b2336); // outline of every sticker
inline constexpr Color kWhite = Hex(0xffffff);
inline constexpr Color kCream = Hex(0xfff4dc);

void SetColor(cairo_t* cr, Color c);

// A borrowed callable, for shapes that are drawn at once and never kept: unlike std::function it
// costs the compiler next to nothing per lambda, and the art passes hundreds of them.
template <class Signature> class FunctionRef;

template <class R, class... Args> class FunctionRef<R(Args...)> {
public:
    template <class F, class = std::enable_if_t<!std::is_same_v<std::decay_t<F>, FunctionRef>>>
    FunctionRef(F&& f) // implicit, so that a lambda passes where a shape is asked for
        : object_(const_cast<void*>(static_cast<const void*>(std::addressof(f)))),
          call_([](void* object, Args... args) -> R {
              return (*static_cast<std::remove_reference_t<F>*>(object))(std::forward<Args>(args)...);
          }) {}
    R operator()(Args... args) const { return call_(object_, std::forward<Args>(args)...); }

private:
    void* object_;
    R (*call_)(void*, Args...);
};

using PathFn = FunctionRef<void(cairo_t*)>;

// Paths (added to the current path).
void RoundRectPath(cairo_t* cr, double x, double y, double w, double h, double r);
void CirclePath(cairo_t* cr, double cx, double cy, double r);
void EllipsePath(cairo_t* cr, double cx, double cy, double rx, double ry);
void StarPath(cairo_t* cr, double cx, double cy, double outer, double inner, int points, double turn = 0);
void PolygonPath(cairo_t* cr, const std::vector<std::pair<double, double>>& points);
// An open curve through at(t) for t from 0 to 1 in the given number of straight steps.
void CurvePath(cairo_t* cr, int steps, FunctionRef<std::pair<double, double>(double t)> at);
void HeartPath(cairo_t* cr, double cx, double cy, double size);
void DropPath(cairo_t* cr, double cx, double cy, double r);
// Rounded star used for stars and bursts.
void SoftStarPath(cairo_t* cr, double cx, double cy, double outer, double inner, int points, double turn = 0);

struct StickerStyle {
    double outline = 8;    // outline width outside the shape, in pixels
    bool gradient = true;  // soft top-to-bottom shading
    bool highlight = true; // one glossy highlight at the upper left
    bool shadow = false;   // a soft drop shadow below
    Color outlineColor = kInk;
};

// Fills a shape in the sticker look.
void Sticker(cairo_t* cr, PathFn path, Color fill, const StickerStyle& style = {});
// Fill only, no outline (inner details).
void Flat(cairo_t* cr, PathFn path, Color fill);
// Fills a shape with a linear gradient from `from` at (x0, y0) to `to` at (x1, y1).
void FillGradient(cairo_t* cr, PathFn path, double x0, double y0, double x1, double y1, Color from, Color to);
// Outline only.
void Line(cairo_t* cr, PathFn path, Color color, double width);
// A coloured stroke with a dark outline of its own (ropes, stems, rings).
void InkedLine(cairo_t* cr, PathFn path, Color color, double width, double outline);
// A radial glow from a colour in the centre to transparent at the radius.
void Glow(cairo_t* cr, double cx, double cy, double radius, Color color);
// Text in the bundled rounded Latin face, centred on (cx, cy), as a sticker with an outline.
void StickerText(cairo_t* cr, const std::string& text, double cx, double cy, double size, Color fill,
                 double outline = 6, Color outlineColor = kInk);
// Plain text (contact sheet labels and the like).
void PlainText(cairo_t* cr, const std::string& text, double x, double y, double size, Color color);

// Small deterministic random source for scattered details (never seeded from time).
class Rng {
public:
    explicit Rng(uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull) {}
    uint64_t Next();
    double Uniform(double lo = 0, double hi = 1);
    int Int(int lo, int hi); // inclusive

private:
    uint64_t state_;
};

} // namespace Vinesnap::ContentGen
