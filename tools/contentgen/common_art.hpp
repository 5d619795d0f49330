// Art shared by several atlases: the candy renderer, pack themes, icons and button faces.
#pragma once

#include "paint.hpp"

#include <string>

namespace Vinesnap::ContentGen {

inline constexpr double kPi = 3.14159265358979323846;

// ---- Candies -------------------------------------------------------------------------------
enum class CandyShape { Round, Square, Star, Heart, Drop, Gem, Swirl };
enum class CandyPattern { Plain, Stripes, Dots, Swirl, Checks, Zigzag };

struct CandyLook {
    CandyShape shape = CandyShape::Round;
    CandyPattern pattern = CandyPattern::Stripes;
    Color body;
    Color accent;
    Color wrapper;
    bool face = false;
};

inline constexpr int kCandySkins = 52;
CandyLook CandyLookFor(int skin);

// The whole candy (wrapper ends, body, pattern, gloss) centred on (cx, cy); r is the body radius.
void DrawCandy(cairo_t* cr, const CandyLook& look, double cx, double cy, double r, bool wrapperEnds = true);
void DrawCandyBody(cairo_t* cr, const CandyLook& look, double cx, double cy, double r);

// ---- Pack themes ---------------------------------------------------------------------------
enum class Motif {
    Cardboard,
    Leaves,
    Waves,
    Dots,
    Gears,
    Tiles,
    Stars,
    Clouds,
    Candy,
    Crystals,
    Bricks,
    Hearts,
    Snow,
    Sand,
    Circuits,
    Bubbles,
    Confetti
};

struct PackTheme {
    const char* title;
    Color skyTop;
    Color skyBottom;
    Color ground;
    Color accent;
    Color pattern;
    Motif motif;
};

inline constexpr int kPackThemes = 17;
const PackTheme& ThemeFor(int pack); // pack 0..16; out of range wraps

// A full backdrop: gradient sky, the theme's motif as a soft pattern, a ground band and a vignette.
// Seamless left to right when width is the tile width.
void DrawThemeBackdrop(cairo_t* cr, double w, double h, const PackTheme& theme, unsigned seed, bool ground = true);
// Just the motif pattern over the current clip.
void DrawMotif(cairo_t* cr, double w, double h, const PackTheme& theme, unsigned seed, double scale = 1);
// The theme's picture: a box, a leaf, a wave, a gear, a cloud, a heart...
void DrawMotifIcon(cairo_t* cr, double cx, double cy, double r, Motif motif, Color fill);
// A small emblem of the theme (used on box pictures and covers).
void DrawThemeEmblem(cairo_t* cr, double cx, double cy, double r, const PackTheme& theme);

// ---- Icons (centred, r = half size) --------------------------------------------------------
void DrawStar(cairo_t* cr, double cx, double cy, double r, Color fill, double outline = 6, double turn = 0);
void DrawLock(cairo_t* cr, double cx, double cy, double r, Color body = Hex(0xffc233));
void DrawArrow(cairo_t* cr, double cx, double cy, double r, double angle, Color fill);
void DrawSpeaker(cairo_t* cr, double cx, double cy, double r, Color fill);
void DrawNote(cairo_t* cr, double cx, double cy, double r, Color fill);
void DrawCross(cairo_t* cr, double cx, double cy, double r, Color fill);
void DrawPauseIcon(cairo_t* cr, double cx, double cy, double r, Color fill);
void DrawRestartIcon(cairo_t* cr, double cx, double cy, double r, Color fill);
void DrawVoiceIcon(cairo_t* cr, double cx, double cy, double r, Color fill);
void DrawCheck(cairo_t* cr, double cx, double cy, double r, Color fill);
void DrawHand(cairo_t* cr, double cx, double cy, double r, double angle, Color fill = Hex(0xffe0c2));
void DrawLeaf(cairo_t* cr, double cx, double cy, double len, double angle, Color fill);

// ---- Faces -------------------------------------------------------------------------------
// A rounded button face filling the piece with room for its outline.
void DrawButtonFace(cairo_t* cr, double w, double h, Color fill, bool pressed);
void DrawRoundButton(cairo_t* cr, double w, double h, Color fill, bool pressed);
// A panel (popup, results) with a cream card and a coloured rim.
void DrawPanel(cairo_t* cr, double x, double y, double w, double h, Color rim, Color card = kCream);

// Lots of pieces are "same art, a few frames": t in [0, 1) across an animation.
inline double Phase(int frame, int count) {
    return count <= 1 ? 0.0 : double(frame) / double(count);
}

} // namespace Vinesnap::ContentGen
