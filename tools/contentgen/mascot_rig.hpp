// Mawbit, the mascot, as a rig of separate pieces driven by one pose. The classic sprite sheets
// draw a pose straight into a cell; the skins cut the same pieces into an atlas and move them with
// Flash-XML tracks computed from the same poses, so both looks move alike.
#pragma once

#include "paint.hpp"

#include <functional>
#include <string>
#include <vector>

namespace Vinesnap::ContentGen::Mascot {

// One cell of the classic sheets; every sheet shares it and its anchor.
inline constexpr int kCellW = 360;
inline constexpr int kCellH = 480;
// The line the feet stand on (the sleeping mascot turns about it).
inline constexpr double kGroundY = 433;
// The body's pivot: the middle of its bottom edge.
inline constexpr double kBodyPivotX = 180;
inline constexpr double kBodyPivotY = 424;

// Everything a frame of the mascot can say. Lengths are cell pixels, angles degrees (clockwise).
// Every field is a number so that poses blend: see Blend.
#define VINESNAP_MASCOT_POSE_FIELDS(X)                                                                                 \
    X(bodyX, 0)                                                                                                        \
    X(bodyY, 0)  /* offset of the body's pivot (negative y is up) */                                                   \
    X(squash, 0) /* above 0 wider and shorter, below 0 taller and narrower */                                          \
    X(lean, 0)                                                                                                         \
    X(lookX, 0)                                                                                                        \
    X(lookY, 0) /* pupils, -1..1 */                                                                                    \
    X(lidL, 0)                                                                                                         \
    X(lidR, 0)                                    /* 0 open .. 1 closed */                                             \
        X(lash, 0)                                /* closed lids: -1 asleep (lash low), +1 happy (an arc) */           \
        X(mouthOpen, 0)                           /* 0 closed .. 1 wide open */                                        \
        X(smile, 0.8)                             /* -1 frown .. 1 smile */                                            \
        X(mouthWide, 1)                           /* width factor; about 0.6 is a round "o" */                         \
        X(tongue, 0)                              /* 0 in .. 1 out over the lip */                                     \
        X(armL, 0) X(armR, 0)                     /* raised outwards from hanging, degrees */                          \
        X(feetLift, 0)                            /* both feet off the ground (jumps) */                               \
        X(tapL, 0) X(tapR, 0)                     /* one foot lifted */                                                \
        X(sprout, 0)                              /* sway of the leaf on the head, degrees */                          \
        X(blush, 0.5) X(cheekPuff, 0) X(brows, 0) /* 0 hidden .. 1 shown */                                            \
        X(browTilt, 0)                            /* -1 worried (inner ends up) .. 1 cross */                          \
        X(browLift, 0) X(tears, 0) X(tearFall, 0) X(sweat, 0)                                                          \
            X(stars, 0) /* happy sparkles round the head: their phase, 0 for none */ /* Seasonal props of the classic  \
                                                                                        look, 0 absent .. 1 there. */  \
        X(scarf, 0) X(scarfFlap, 0) X(bell, 0) X(bellSwing, 0) X(winterHat, 0) X(hatDrop, 0) X(hatTilt, 0)             \
            X(snowflake, 0) X(snowX, 0) X(snowY, 0) X(breath, 0)

struct Pose {
#define VINESNAP_MASCOT_POSE_MEMBER(name, initial) double name = initial;
    VINESNAP_MASCOT_POSE_FIELDS(VINESNAP_MASCOT_POSE_MEMBER)
#undef VINESNAP_MASCOT_POSE_MEMBER
};

// a + (b - a) * t for every field.
Pose Blend(const Pose& a, const Pose& b, double t);

// What frame a piece hangs on.
enum class Attach {
    Ground,    // follows the body sideways and the jump, never squashes (feet, shadow)
    Body,      // moves, turns and squashes with the body
    BodyRigid, // moves and turns with the body, keeps its own shape (arms, sprout, hats)
    HandL,     // the left hand's centre, turning with the arm
    HandR,
    Cell, // stays where it is put (falling snow, sparkles)
};

// A piece's own motion on its frame, read from the pose.
struct Local {
    double dx = 0, dy = 0;
    double rot = 0;
    double sx = 1, sy = 1;
    double alpha = 1;
};

// A piece of the rig: its art (drawn in a box of cell pixels, pivot inside it), where its pivot
// rests on the cell, and how the pose moves it. Pieces with variants are cut once per variant for
// the skins (the mouth, the lids); the classic sheets draw them straight from the pose.
struct Piece {
    std::string name;
    std::string cut; // atlas cut shared by look-alike pieces (both eyes); empty: the name
    Attach attach = Attach::Body;
    double restX = 0, restY = 0; // on the cell (for hands: from the hand's centre, arm hanging)
    // The art's box around the pivot: its top-left corner relative to the pivot, and its size.
    double boxX = 0, boxY = 0;
    int boxW = 0, boxH = 0;
    std::function<void(cairo_t*, const Pose&)> art; // drawn with the pivot at the origin
    std::function<Local(const Pose&)> local;
    std::vector<Pose> variants;                           // empty: one cut, drawn at the rest pose
    std::function<double(const Pose&, const Pose&)> near; // distance of a pose to a variant
};

// A piece whose art is drawn with its pivot at the origin inside the box (boxX, boxY, boxW, boxH).
Piece MakePiece(std::string name, Attach attach, double restX, double restY, double boxX, double boxY, int boxW,
                int boxH, std::function<void(cairo_t*, const Pose&)> art, std::function<Local(const Pose&)> local = {});

// Where a piece lands for a pose: its pivot on the cell, turn, scale and opacity.
struct Placement {
    double x = 0, y = 0;
    double rot = 0;
    double sx = 1, sy = 1;
    double alpha = 1;
};

Placement Place(const Piece& piece, const Pose& pose);

// The variant of a piece that stands for a pose (0 for pieces without variants).
int VariantFor(const Piece& piece, const Pose& pose);

// Draws the pieces in order for a pose onto a cell-sized origin. As cut, pieces with variants show
// the variant that stands for the pose, as the skins' atlas pieces show it.
void DrawPose(cairo_t* cr, const std::vector<Piece>& pieces, const Pose& pose, bool asCut = false);

// The colours of one body: the classic lime, or a skin's own.
struct BodyColors {
    Color body = Hex(0x9fd62a);
    Color belly = Hex(0xe2f59a);
    Color shade = Hex(0x5f9a22);
    Color feet = Hex(0x7fb81f);
};

// The standard pieces, back to front, with hooks for costume pieces: `back` goes behind the body,
// `overBody` on the body under the sprout, `head` behind the eyes (hats sit between the eye
// bulges), `face` over the eyes, `hands` over the arms, `top` last of all.
struct Costume {
    BodyColors colors;
    bool sprout = true; // the leaf on the head (hats that cover it leave it out)
    std::function<void(cairo_t*, const Pose&, const BodyColors&)> bodyPattern; // drawn inside the body outline
    std::vector<Piece> back, overBody, head, face, hands, top;
};

std::vector<Piece> BuildRig(const Costume& costume);

// The body's outline as a path, relative to the body's pivot (costume art clips to it).
void BodyOutlinePath(cairo_t* cr);
// How far below the crown the head's outline lies at a distance dx from the middle (costume art
// that sits on the head follows it).
double HeadOutlineBelowCrown(double dx);
// The crown: the top of the head between the eyes, where hats sit.
inline constexpr double kCrownX = 180, kCrownY = 212;

// The classic look's seasonal props (scarf, bell, winter hat, snowflake, breath, sparkles).
Costume ClassicCostume();

// Blink lids alone at the rest eyes, a little larger so that a breathing eye stays covered.
void DrawBlinkLids(cairo_t* cr, double closure);

// The winter hat alone where it sits on the resting head.
void DrawWinterHatAtRest(cairo_t* cr);

// Body-relative helpers for costume art: the rest points of the head and face.
inline constexpr double kEyeLX = 130, kEyeRX = 230, kEyeY = 230;
inline constexpr double kEyeRadiusX = 38, kEyeRadiusY = 42;
inline constexpr double kHeadTopY = 208;
inline constexpr double kMouthY = 288;
inline constexpr double kShoulderLX = 72, kShoulderRX = 288, kShoulderY = 336;
inline constexpr double kHandReach = 62;
// The January hat's cuff rests here, over the tops of the eyes.
inline constexpr double kHatY = 214;

} // namespace Vinesnap::ContentGen::Mascot
