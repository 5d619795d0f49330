/*
 * Builds the face as lists of path commands in art units. Small helpers append closed outlines to
 * a list, and the outlines in one list share a layer and its fill colour. The right-hand parts are
 * mostly the left-hand ones with x replaced by Width - x. The layers are put together on the first
 * request and the same array is handed out from then on.
 */
#include "core/game/mascot/easter_egg_mawbit_art.hpp"

#include <cmath>

namespace Vinesnap::GameMain {

using Framework::Core::RGBAColor;
using Framework::Visual::VectorPathCommand;
using Commands = std::vector<VectorPathCommand>;

namespace {

// 122.75, the axis the face is mirrored about.
constexpr float kCentreX = EasterEggMawbitArt::Width / 2;

RGBAColor Opaque(int r, int g, int b) {
    return RGBAColor(static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f, static_cast<float>(b) / 255.0f,
                     1.0f);
}

// A closed ellipse of `segments` cubic arcs, starting at its rightmost point and running with the
// angle (clockwise on screen, y being downward). The arcs meet the ellipse's extremes exactly.
void Ellipse(Commands& out, float cx, float cy, float rx, float ry, int segments) {
    const double step = 2 * 3.14159265358979323846 / segments;
    // The handle length that makes a cubic follow an arc of this angle closely: about 0.265 of the
    // radius for 8 segments and 0.552 for 4.
    const double k = 4.0 / 3.0 * std::tan(step / 4);
    const auto at = [&](double angle) { return std::pair{std::cos(angle), std::sin(angle)}; };
    out.push_back(EasterEggMawbitArt::M(cx + rx, cy));
    for (int i = 0; i < segments; ++i) {
        const auto [c0, s0] = at(step * i);
        const auto [c1, s1] = at(step * (i + 1));
        // The handles lie along the tangents, forward from the start point and backward from the
        // end point, so neighbouring arcs join smoothly.
        out.push_back(EasterEggMawbitArt::C(
            static_cast<float>(cx + rx * (c0 - k * s0)), static_cast<float>(cy + ry * (s0 + k * c0)),
            static_cast<float>(cx + rx * (c1 + k * s1)), static_cast<float>(cy + ry * (s1 - k * c1)),
            static_cast<float>(cx + rx * c1), static_cast<float>(cy + ry * s1)));
    }
    out.push_back(EasterEggMawbitArt::Z());
}

// A shape and its mirror image across the face's middle, the mirror drawn the same way round.
template <class Draw> void Mirrored(Commands& out, Draw draw) {
    // The shape must pass each x through the function it is given, or that point stays unmirrored;
    // x = 50 becomes 195.5 in the second pass.
    draw(out, [](float x) { return x; });
    draw(out, [](float x) { return EasterEggMawbitArt::Width - x; });
}

Commands Body() {
    Commands c;
    // This ellipse spans the full art width and reaches down to 128 + 116.8 = 244.8, while the
    // ears start at y 0; changing them changes the size that Width and Height state.
    Ellipse(c, kCentreX, 128.0f, kCentreX, 116.8f, 8);
    Ellipse(c, 62.0f, 30.0f, 26.0f, 30.0f, 6); // the ears peek over the head
    Ellipse(c, EasterEggMawbitArt::Width - 62.0f, 30.0f, 26.0f, 30.0f, 6);
    return c;
}

Commands Face() {
    Commands c;
    // Smaller than the body, from x 18.75 to 226.75, so the darker body colour stays visible as a
    // rim.
    Ellipse(c, kCentreX, 140.0f, 104.0f, 92.0f, 8);
    Ellipse(c, 62.0f, 33.0f, 14.0f, 18.0f, 4);
    Ellipse(c, EasterEggMawbitArt::Width - 62.0f, 33.0f, 14.0f, 18.0f, 4);
    Ellipse(c, kCentreX, 214.0f, 40.0f, 12.0f, 4); // the chin's light
    return c;
}

Commands Features() {
    using Art = EasterEggMawbitArt;
    Commands c;
    // The wide grin.
    c.push_back(Art::M(70, 160));
    c.push_back(Art::C(100, 169, 145.5f, 169, 175.5f, 160));
    // The lower edge is two curves meeting at the lowest point, (122.75, 209); the second ends on
    // the starting corner, so closing adds no visible edge.
    c.push_back(Art::C(172, 191, 150, 209, kCentreX, 209));
    c.push_back(Art::C(95.5f, 209, 73.5f, 191, 70, 160));
    c.push_back(Art::Z());
    // The rims round the eyes.
    Ellipse(c, 78.0f, 105.0f, 41.0f, 35.0f, 8);
    Ellipse(c, Art::Width - 78.0f, 105.0f, 41.0f, 35.0f, 8);
    // Raised brows.
    Mirrored(c, [](Commands& out, auto x) {
        out.push_back(Art::M(x(50), 64));
        out.push_back(Art::C(x(64), 52, x(90), 50, x(106), 58));
        out.push_back(Art::L(x(104), 66));
        out.push_back(Art::C(x(89), 59, x(65), 61, x(53), 72));
        out.push_back(Art::Z());
    });
    // Nostrils and freckles.
    Ellipse(c, 113.0f, 150.0f, 4.0f, 3.0f, 4);
    Ellipse(c, Art::Width - 113.0f, 150.0f, 4.0f, 3.0f, 4);
    Ellipse(c, 40.0f, 152.0f, 6.0f, 4.5f, 4);
    Ellipse(c, Art::Width - 40.0f, 152.0f, 6.0f, 4.5f, 4);
    return c;
}

Commands WhitesAndTeeth() {
    using Art = EasterEggMawbitArt;
    Commands c;
    // Same centres as the dark rims in the layer below with radii 5 units smaller, which leaves a
    // rim 5 units wide.
    Ellipse(c, 78.0f, 105.0f, 36.0f, 30.0f, 8);
    Ellipse(c, Art::Width - 78.0f, 105.0f, 36.0f, 30.0f, 8);
    // Each row holds left, top, right and bottom; the middle tooth is centred on 122.75. The teeth
    // need the grin painted beneath them.
    const float teeth[][4] = {{95, 164, 111, 176}, {114.75f, 165, 130.75f, 178}, {134.5f, 164, 150.5f, 176}};
    for (const auto& t : teeth) {
        c.push_back(Art::M(t[0], t[1]));
        c.push_back(Art::L(t[2], t[1]));
        c.push_back(Art::L(t[2], t[3] - 3));
        // Rounds a bottom corner: the first tooth curves from (111, 173) to (107, 176), while its
        // top corners stay square.
        c.push_back(Art::C(t[2], t[3], t[2] - 2, t[3], t[2] - 4, t[3]));
        c.push_back(Art::L(t[0] + 4, t[3]));
        c.push_back(Art::C(t[0] + 2, t[3], t[0], t[3], t[0], t[3] - 3));
        c.push_back(Art::Z());
    }
    return c;
}

// The segment count changes the number of arcs, not the size. At an eye offset of 25 the pupil's
// edge is 35 units from the eye's centre line, just within the white's radius of 36.
Commands Pupil(float cx, int segments) {
    Commands c;
    Ellipse(c, cx, 108.0f, 10.0f, 12.0f, segments);
    return c;
}

} // namespace

bool EasterEggMawbitArt::Layer::operator==(const Layer& other) const {
    if (Commands.size() != other.Commands.size() || !RGBAColor::RGBAEqual(Fill, other.Fill)) {
        return false;
    }
    for (std::size_t i = 0; i < Commands.size(); ++i) {
        const VectorPathCommand& a = Commands[i];
        const VectorPathCommand& b = other.Commands[i];
        // Coordinates are compared exactly and in order, so the same outline started at another
        // point counts as different.
        if (a.Kind != b.Kind || a.X1 != b.X1 || a.Y1 != b.Y1 || a.X2 != b.X2 || a.Y2 != b.Y2 || a.X3 != b.X3 ||
            a.Y3 != b.Y3) {
            return false;
        }
    }
    return true;
}

const std::array<EasterEggMawbitArt::Layer, EasterEggMawbitArt::LayerCount>& EasterEggMawbitArt::Layers() {
    // A function-local static, so the returned reference stays valid until the program ends. The
    // array order is the paint order, and the drawing code shifts index 4 and up with the eyes: a
    // layer inserted before the pupils would make it shift the wrong ones.
    static const std::array<Layer, LayerCount> layers = {{
        {Body(), Opaque(100, 150, 40)},
        {Face(), Opaque(153, 205, 0)},
        {Features(), Opaque(35, 44, 30)},
        {WhitesAndTeeth(), Opaque(255, 255, 255)},
        {Pupil(78.0f, 10), Opaque(0, 0, 0)},
        {Pupil(Width - 78.0f, 12), Opaque(0, 0, 0)},
    }};
    return layers;
}

} // namespace Vinesnap::GameMain
