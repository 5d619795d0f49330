/*
 * Renders the two movies frame by frame with cairo, synthesizes their soundtracks, and encodes
 * both into an MP4 file. WriteMovie picks a soundtrack, levels it with FinishSoundtrack, then
 * hands it to Encode along with the matching frame function. The frame functions depend on nothing
 * but the time in seconds, so Encode can ask for a picture whenever the video stream is due.
 * Picture and sound meet through shared times: the outro takes kCutAt and EatenAt for both, while
 * other cues, such as the intro logo's 1.8 s, stand as plain numbers on each side and must be
 * changed together.
 */
#include "movies/movies.hpp"

#include "audio/dsp.hpp"
#include "audio/sound_catalogue.hpp"
#include "common_art.hpp"
#include "logo_art.hpp"
#include "media_fixtures/ffmpeg_muxer.hpp"
#include "paint.hpp"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/log.h>
#include <libavutil/mathematics.h>
}

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <stdexcept>

namespace Vinesnap::ContentGen::Movies {

namespace {

using namespace Audio;
using MediaFixtures::Detail::Check;
using MediaFixtures::Detail::EncodedStream;
using MediaFixtures::Detail::Muxer;

// Width and height must stay even, because ToYuv averages blocks of 2x2 pixels. The drawing code
// also holds positions as plain pixel numbers, such as the outro's floor at y 610, so another size
// needs those revisited too.
constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr int kFps = 30;
// Length of picture and sound alike: 8 s at 30 frames a second gives 240 frames. Both frame
// functions and FinishSoundtrack count their closing fade back from it.
constexpr double kSeconds = 8.0;

double Clamp01(double v) {
    return std::clamp(v, 0.0, 1.0);
}

// Cubic ease that starts fast and slows into 1: halfway through, at u = 0.5, it has already
// reached 0.875. The clamp lets callers pass times before the start or after the end, which give 0
// and 1.
double EaseOut(double u) {
    u = Clamp01(u);
    return 1 - (1 - u) * (1 - u) * (1 - u);
}

// Overshoots and settles, for things that pop in.
double EaseBack(double u) {
    // The clamp holds the result at 0 before the start and at 1 after the end. In between it peaks
    // near 1.12 at u of about 0.56, so sizes scaled by it briefly exceed their final value.
    u = Clamp01(u);
    const double s = 1.9;
    return 1 + (s + 1) * std::pow(u - 1, 3) + s * std::pow(u - 1, 2);
}

void Backdrop(cairo_t* cr, Color top, Color bottom) {
    cairo_pattern_t* sky = cairo_pattern_create_linear(0, 0, 0, kHeight);
    cairo_pattern_add_color_stop_rgb(sky, 0, top.r, top.g, top.b);
    cairo_pattern_add_color_stop_rgb(sky, 1, bottom.r, bottom.g, bottom.b);
    cairo_set_source(cr, sky);
    cairo_paint(cr);
    cairo_pattern_destroy(sky);
}

// An amount of zero or less draws nothing and one above 1 is plain black, so the frame functions
// can pass an unclamped ramp at any time.
void FadeToBlack(cairo_t* cr, double amount) {
    if (amount > 0) {
        cairo_set_source_rgba(cr, 0, 0, 0, Clamp01(amount));
        cairo_paint(cr);
    }
}

void Sparkle(cairo_t* cr, double cx, double cy, double r, double alpha) {
    if (alpha <= 0 || r <= 0) {
        return;
    }
    // Four points with an inner radius of 0.28 of the outer one give the thin cross of a glint.
    Flat(
        cr, [&](cairo_t* c) { StarPath(c, cx, cy, r, r * 0.28, 4); }, WithAlpha(kWhite, alpha));
}

// ---- The intro: a vine grows across the screen, the logo pops in along it, sparkles ---------

void DrawIntroFrame(cairo_t* cr, double t) {
    Backdrop(cr, Hex(0xbfe8ff), Hex(0xfff4dc));
    // Soft rising bubbles in the back.
    for (int k = 0; k < 14; ++k) {
        // Each bubble has its own speed and starting offset. The modulus sends its centre from y
        // 760 up to -80 and then back to the bottom; with a radius of at most 28 px, both ends lie
        // outside the picture, so the jump isn't seen.
        const double x = 60 + 90.0 * k + 30 * std::sin(k * 1.7);
        const double y = kHeight + 40 - std::fmod(t * (40 + 7 * k) + k * 97, kHeight + 120);
        Flat(
            cr, [&](cairo_t* c) { CirclePath(c, x, y, 10 + (k % 4) * 6); }, WithAlpha(kWhite, 0.35));
    }
    // The vine grows from the left edge along a wave, sprouting leaves.
    const double grow = EaseOut(t / 2.2);
    // Point of the vine for u from 0 to 1. It runs from x -40 to 1320, so both ends lie beyond the
    // picture's edges.
    auto vine = [](double u) { return std::pair{-40 + u * (kWidth + 80), 560 + 40 * std::sin(u * 7.0)}; };
    if (grow > 0) {
        // The curve is sampled over 0 to grow instead of being cut off, so the 120 steps always
        // cover just the grown part and its tip moves smoothly.
        InkedLine(
            cr, [&](cairo_t* c) { CurvePath(c, 120, [&](double u) { return vine(u * grow); }); }, Hex(0x5fb83a), 26, 7);
        for (int k = 1; k < 12; ++k) {
            const double u = k / 12.0;
            // Leaves come in order along the vine, so the first one beyond the tip ends the loop.
            if (u > grow) {
                break;
            }
            const auto [x, y] = vine(u);
            // A leaf starts at size zero when the tip passes it, and its pop ends once the tip is
            // a sixth of the vine further on.
            const double size = 70 * EaseBack((grow - u) * 6);
            DrawLeaf(cr, x, y, size, (k % 2 ? -0.9 : 2.3) + 0.2 * std::sin(t * 2 + k),
                     Hex(k % 3 ? 0x7ccf4a : 0x9bdc5a));
        }
    }
    // The logo builds up from left to right along the vine, each part popping as it appears, a
    // sparkle riding the front; then it breathes.
    if (t > 1.8) {
        const double w = 820, h = 400;
        // The reveal runs from 1.8 s to 3.1 s and the pop to 3.3 s. The breathing sine has its
        // zero at 3.3 s, so it adds no offset at the moment the pop ends.
        const double reveal = EaseOut((t - 1.8) / 1.3);
        const double pop = 0.85 + 0.15 * EaseBack((t - 1.8) / 1.5);
        const double breathe = 1 + 0.015 * std::sin((t - 3.3) * 3.0);
        cairo_save(cr);
        cairo_translate(cr, kWidth / 2.0, 290);
        cairo_scale(cr, pop * breathe, pop * breathe);
        cairo_translate(cr, -w / 2, -h / 2);
        // A soft front: the logo is drawn aside and shown through a mask that fades over 60 px.
        const double front = -40 + (w + 120) * reveal;
        // The logo is painted into a group first, so that the mask fades the finished picture as
        // one; fading its overlapping shapes separately would let them show through each other.
        cairo_push_group(cr);
        DrawGameLogo(cr, w, h);
        cairo_pop_group_to_source(cr);
        cairo_pattern_t* mask = cairo_pattern_create_linear(front - 60, 0, front, 0);
        // A mask uses the alpha of its pattern and ignores the colour. Beyond its two stops the
        // gradient continues with the end values, so everything behind the front is shown and
        // everything ahead is hidden.
        cairo_pattern_add_color_stop_rgba(mask, 0, 0, 0, 0, 1);
        cairo_pattern_add_color_stop_rgba(mask, 1, 0, 0, 0, 0);
        cairo_mask(cr, mask);
        cairo_pattern_destroy(mask);
        cairo_restore(cr);
        if (reveal < 1) {
            // The transform has been restored, so the front is worked out again in screen pixels:
            // front - 30, the middle of the faded strip, measured from the logo's centre and
            // scaled by the pop.
            const double x = kWidth / 2.0 + (-w / 2 - 70 + (w + 120) * reveal) * pop;
            Sparkle(cr, x, 250 + 40 * std::sin(t * 9), 34, 0.9);
            Sparkle(cr, x - 20, 340 + 30 * std::cos(t * 7), 20, 0.7);
        }
    }
    // Sparkles around the logo once it has landed.
    for (int k = 0; k < 9; ++k) {
        // Nine sparkles of 0.9 s each start 0.2 s apart, from 3.1 s, when the reveal ends, to 4.7
        // s. The half sine below lets each grow from nothing and shrink back.
        const double start = 3.1 + 0.2 * k;
        const double life = (t - start) / 0.9;
        if (life <= 0 || life >= 1) {
            continue;
        }
        // Steps of 2.4 radians, about 137 degrees, place successive sparkles far apart around the
        // logo instead of walking round it.
        const double angle = k * 2.4;
        Sparkle(cr, kWidth / 2.0 + std::cos(angle) * (360 + 40 * life), 290 + std::sin(angle) * (170 + 30 * life),
                26 * std::sin(life * kPi), 0.95);
    }
    // Black comes in over the last 0.6 s and, on the next line, lifts over the first 0.4 s. These
    // come last so that they cover everything drawn before.
    FadeToBlack(cr, (t - (kSeconds - 0.6)) / 0.6);
    FadeToBlack(cr, 1 - t / 0.4);
}

// ---- The outro: a candy on a rope is snipped and drops into the mascot's mouth ------------------

struct MascotPose {
    double mouth = 0;  // 0 shut .. 1 wide open
    double squash = 0; // chewing and landing squash
    double happy = 0;  // eyes closed in a smile
    double look = 0;   // -1 up at the candy .. 1 down
};

// The mouth as an ellipse: its centre and its two radii in pixels.
struct Mouth {
    double x, y, rx, ry;
};

// DrawMascot and the candy's clip both take the mouth from here, so the candy disappears exactly
// where the mouth is drawn. A shut mouth is 90 by 13 px in radius, a wide open one 130 by 53. The
// body stands on base, so squashing lowers the mouth along with the top.
Mouth MouthOf(double cx, double base, const MascotPose& pose) {
    const double h = 250 * (1 - 0.08 * pose.squash);
    const double mh = 14 + 80 * pose.mouth;
    return {cx, base - h + h * 0.66, 90 + 40 * pose.mouth, mh / 2 + 6};
}

void DrawMascot(cairo_t* cr, double cx, double base, const MascotPose& pose) {
    const double w = 300 * (1 + 0.08 * pose.squash);
    const double h = 250 * (1 - 0.08 * pose.squash);
    const double top = base - h;
    // Feet, then the body.
    for (int side : {-1, 1}) {
        Sticker(
            cr, [&](cairo_t* c) { EllipsePath(c, cx + side * w * 0.28, base, 52, 26); }, Hex(0x5aa836));
    }
    Sticker(cr, [&](cairo_t* c) { RoundRectPath(c, cx - w / 2, top, w, h, 110); }, Hex(0x7ccf4a),
            {10, true, true, true});
    // The mouth: a dark opening with a tongue and two teeth.
    const Mouth mouth = MouthOf(cx, base, pose);
    const double mw = mouth.rx;
    // Undoes MouthOf's mh / 2 + 6 to get the opening's height back; the two formulas must change
    // together.
    const double mh = (mouth.ry - 6) * 2;
    const double my = mouth.y;
    Sticker(cr, [&](cairo_t* c) { EllipsePath(c, cx, my, mouth.rx, mouth.ry); }, Hex(0x7a1f3d), {7, false, false});
    // Tongue and teeth are left out of a nearly shut mouth, which has no room for them.
    if (pose.mouth > 0.15) {
        Flat(
            cr, [&](cairo_t* c) { EllipsePath(c, cx, my + mh * 0.25, mw * 0.55, mh * 0.22); }, Hex(0xe8577a));
        for (int side : {-1, 1}) {
            Flat(
                cr, [&](cairo_t* c) { RoundRectPath(c, cx + side * 24 - 14, my - mh / 2 - 2, 28, 26, 6); }, kWhite);
        }
    }
    // Eyes: open and round, or closed happy arcs.
    for (int side : {-1, 1}) {
        const double ex = cx + side * 70;
        const double ey = top + 78;
        if (pose.happy > 0.5) {
            // Angles run clockwise on screen because y points down, so the negative direction from
            // -0.2 to -pi + 0.2 passes over the top and draws an arch.
            Line(
                cr, [&](cairo_t* c) { cairo_arc_negative(c, ex, ey + 14, 26, -0.2, -kPi + 0.2); }, kInk, 10);
        } else {
            Sticker(cr, [&](cairo_t* c) { CirclePath(c, ex, ey, 40); }, kWhite, {7, false, false});
            // The pupil moves up to 14 px with the look, up for -1 and down for 1. Pupils and
            // highlights are also shifted towards the middle of the face.
            const double py = ey + 14 * pose.look;
            Flat(
                cr, [&](cairo_t* c) { CirclePath(c, ex + side * -4, py, 17); }, kInk);
            Flat(
                cr, [&](cairo_t* c) { CirclePath(c, ex + side * -10, py - 6, 6); }, kWhite);
        }
    }
}

// The outro's timing, shared by its picture and its soundtrack.
constexpr double kCutAt = 1.6;   // the rope is snipped (s)
constexpr double kGravity = 900; // px/s²
constexpr double kHangY = 250;   // the candy's height on its rope
constexpr double kMascotBase = 640;
// Height of the mouth's middle on an unsquashed mascot: 640 - 250 + 165 = 555. It repeats
// MouthOf's body height and 0.66 share, so a change there must be made here too.
constexpr double kMouthY = kMascotBase - 250 + 250 * 0.66;

// When the falling candy reaches the open mouth.
double EatenAt() {
    // Solves distance = g * t² / 2 for the time to fall from the rope to 40 px below the mouth's
    // middle: 345 px take about 0.88 s, so the candy is eaten at about 2.48 s. DrawOutroFrame uses
    // the same gravity for the fall.
    return kCutAt + std::sqrt(2 * (kMouthY + 40 - kHangY) / kGravity);
}

void DrawOutroFrame(cairo_t* cr, double t) {
    Backdrop(cr, Hex(0xffd9a8), Hex(0xfff4dc));
    Flat(
        cr, [](cairo_t* c) { cairo_rectangle(c, 0, 610, kWidth, kHeight - 610); }, Hex(0xe9c893));
    const double cx = kWidth / 2.0;
    const double base = kMascotBase;
    const double cutAt = kCutAt;
    const double hookY = 70;
    const double hangY = kHangY;
    // The candy hangs and sways, then falls once the rope is snipped.
    double candyX = cx + 80 * std::sin(t * 2.2) * std::exp(-t * 0.3);
    double candyY = hangY;
    double fall = 0;
    if (t > cutAt) {
        const double dt = t - cutAt;
        // Starts from the sway's value at the cut, so the candy doesn't jump sideways, then closes
        // the remaining offset of about 18 px within 1 / 2.2 = 0.45 s, well before it reaches the
        // mouth.
        candyX = cx + 80 * std::sin(cutAt * 2.2) * std::exp(-cutAt * 0.3) * std::max(0.0, 1 - dt * 2.2);
        fall = 0.5 * kGravity * dt * dt;
        candyY = hangY + fall;
    }
    const double eatenAt = EatenAt();
    const bool eaten = t > eatenAt;
    // The rope: whole, then two ends whipping back.
    if (t <= cutAt) {
        InkedLine(
            cr,
            [&](cairo_t* c) {
                CurvePath(c, 30, [&](double u) {
                    // The rope ends 40 px above the candy's centre. The sine term is zero at both
                    // ends, so it bends the rope without loosening it from the hook or the candy.
                    return std::pair{cx + (candyX - cx) * u,
                                     hookY + (candyY - 40 - hookY) * u + 12 * std::sin(u * kPi)};
                });
            },
            Hex(0xc98a4b), 12, 4);
    } else {
        // The piece left on the hook shortens from 90 to 50 px during the half second after the
        // cut, its lower end swinging sideways.
        const double whip = EaseOut((t - cutAt) / 0.5);
        InkedLine(
            cr,
            [&](cairo_t* c) {
                CurvePath(c, 20, [&](double u) {
                    return std::pair{cx + 30 * u * std::sin(whip * 3), hookY + (90 - 40 * whip) * u};
                });
            },
            Hex(0xc98a4b), 12, 4);
    }
    Sticker(
        cr, [&](cairo_t* c) { CirclePath(c, cx, hookY, 22); }, Hex(0xa7b1c2));
    // The mascot opens up as the candy nears, gulps it down and chews happily.
    MascotPose pose;
    if (!eaten) {
        // The mouth is fully open 0.35 s after the cut, about half a second before the candy
        // arrives.
        pose.mouth = t < cutAt ? 0.0 : EaseOut((t - cutAt) / 0.35);
        // The gaze follows the fall: -1 while the candy hangs, 0 halfway down, and 1 once it is
        // level with the mouth.
        pose.look = t < cutAt ? -1.0 : -1.0 + 2 * Clamp01((candyY - hangY) / (kMouthY - hangY));
    } else {
        const double chew = t - eatenAt;
        // The negative half of each sine wave is cut to zero, so the mouth opens a little and
        // rests shut between bites. The squash below dies away towards 1.6 s, so chewing ends
        // without a jolt.
        pose.mouth = chew < 1.6 ? 0.25 * std::max(0.0, std::sin(chew * 14)) : 0;
        pose.squash = chew < 1.6 ? 0.5 * std::abs(std::sin(chew * 7)) * (1 - chew / 1.6) : 0;
        pose.happy = chew > 0.1 ? 1 : 0;
    }
    DrawMascot(cr, cx, base, pose);
    if (!eaten) {
        // In front of the face above the mouth's middle, and below it only inside the mouth: the
        // candy sinks in.
        cairo_save(cr);
        const Mouth mouth = MouthOf(cx, base, pose);
        // The clip joins the area above the mouth's middle with the mouth's ellipse. The winding
        // rule matters where the two overlap: even-odd would cut the upper half of the mouth out
        // of the clip. It is set before the translation and rotation, so it stays with the face
        // while the candy moves.
        cairo_rectangle(cr, 0, 0, kWidth, mouth.y);
        EllipsePath(cr, mouth.x, mouth.y, mouth.rx - 4, mouth.ry - 4);
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
        cairo_clip(cr);
        cairo_translate(cr, candyX, candyY);
        cairo_rotate(cr, fall * 0.004);
        DrawCandy(cr, CandyLookFor(0), 0, 0, 46);
        cairo_restore(cr);
    }
    // A burst of stars after the gulp, then the logo comes down to say goodbye.
    for (int k = 0; k < 3; ++k) {
        const double life = (t - eatenAt - 0.5 - 0.25 * k) / 1.0;
        // A star pops in over half a second and then holds its size, as EaseBack stays at 1. The
        // last factor shrinks all three to nothing between 4.9 and 5.2 s, just as the logo starts
        // to come down.
        const double size = 60 * EaseBack(life * 2) * (1 - Clamp01((t - 4.9) / 0.3));
        if (life > 0 && size > 0) {
            const double x = cx + (k - 1) * 300;
            const double y = (k == 1 ? 300 : 420) - 50 * EaseOut(life);
            DrawStar(cr, x, y, size, Hex(0xffc233), 7, 0.1 * (k - 1));
        }
    }
    if (t > 5.2) {
        const double drop = EaseBack((t - 5.2) / 0.9);
        const double w = 560, h = 272;
        cairo_save(cr);
        // Moves the logo's top from -272, hidden above the picture, to 20. The overshoot of
        // EaseBack carries it to about 55 on the way, so it dips and rises back.
        cairo_translate(cr, cx - w / 2, -h + (h + 20) * drop);
        DrawGameLogo(cr, w, h);
        cairo_restore(cr);
    }
    FadeToBlack(cr, (t - (kSeconds - 0.6)) / 0.6);
    FadeToBlack(cr, 1 - t / 0.4);
}

// ---- Soundtracks -----------------------------------------------------------------------------

// A sound of the game's own set, rendered as the game gets it.
Signal GameSound(const std::string& name) {
    // The recipes are gathered on the first call and kept for later ones. Effects come before the
    // mascot's sounds, so an effect wins if both lists hold the same name.
    static const std::vector<SoundRecipe> effects = [] {
        std::vector<SoundRecipe> all = EffectRecipes();
        for (SoundRecipe& r : MascotRecipes()) {
            all.push_back(std::move(r));
        }
        return all;
    }();
    for (const SoundRecipe& recipe : effects) {
        if (recipe.name == name) {
            // The random source is seeded from the name alone, so a sound doesn't depend on which
            // sounds were made before it.
            Random random(SeedOf(name));
            return recipe.make(random);
        }
    }
    throw std::runtime_error("no sound " + name);
}

// Two channels of equal length: the later loops take their count from the left one and index both
// with it.
struct Stereo {
    Signal left, right;
};

// Mixes a sound in at a time in seconds, with pan from -1 (left) to 1 (right). The cosine and sine
// keep the total power equal across the range; the factor 1.41 brings a centred sound back to
// about its own gain on both sides, and one fully to a side to 1.41 times it.
void Put(Stereo& out, const Signal& s, double at, double gain, double pan = 0) {
    const double angle = (pan + 1) * 0.25 * kPi;
    MixInto(out.left, s, Samples(at), float(gain * std::cos(angle) * 1.41));
    MixInto(out.right, s, Samples(at), float(gain * std::sin(angle) * 1.41));
}

// A soft pad chord under the picture, and a few plucked notes rising to the logo's landing.
Stereo IntroSoundtrack() {
    Stereo out{Signal(size_t(Samples(kSeconds)), 0.0f), Signal(size_t(Samples(kSeconds)), 0.0f)};
    Random random(SeedOf("intro"));
    // The lowest note sits in the middle, 60 and 64 to the left and 67 to the right. Their vibrato
    // rates differ slightly, so the voices don't waver in step.
    for (double note : {53.0, 60.0, 64.0, 67.0}) {
        ToneSpec pad;
        pad.wave = Wave::Triangle;
        pad.frequency = Curve(MidiToHz(note));
        pad.amplitude = Curve({{0, 0}, {1.5, 0.12}, {6.8, 0.12}, {kSeconds, 0}});
        pad.vibratoDepth = 0.05;
        pad.vibratoRate = 4 + note / 40;
        Signal s = Tone(pad, kSeconds);
        Put(out, s, 0, 1, note < 60 ? 0 : (note < 65 ? -0.5 : 0.5));
    }
    static constexpr double rise[] = {60, 64, 67, 72, 76, 79};
    for (size_t k = 0; k < std::size(rise); ++k) {
        Signal pluck = Pluck(random, MidiToHz(rise[k]), 1.2, 0.6, 0.997);
        // The six notes start 0.24 s apart from 0.6 s, so the last falls at 1.8 s, when the logo
        // begins to appear. They move from left to right like the vine.
        Put(out, pluck, 0.6 + 0.24 * double(k), 0.35, -0.6 + 0.24 * double(k));
    }
    Put(out, GameSound("korv_logo_bubbles"), 1.8, 0.6);
    Put(out, GameSound("win"), 3.05, 0.7);
    Put(out, GameSound("star_light02"), 3.6, 0.4, 0.4);
    return out;
}

Stereo OutroSoundtrack() {
    Stereo out{Signal(size_t(Samples(kSeconds)), 0.0f), Signal(size_t(Samples(kSeconds)), 0.0f)};
    const double eatenAt = EatenAt();
    // The rope, the mouth and the chewing follow the constants the picture uses. The star times
    // and their left, middle and right positions repeat those in DrawOutroFrame, and 5.2 s is when
    // its logo comes down.
    Put(out, GameSound("rope_bleak_2"), kCutAt, 0.8);
    Put(out, GameSound("monster_open"), kCutAt + 0.1, 0.7);
    Put(out, GameSound("monster_chewing"), eatenAt, 0.8);
    for (int k = 0; k < 3; ++k) {
        Put(out, GameSound("star_" + std::to_string(k + 1)), eatenAt + 0.5 + 0.25 * k, 0.55, (k - 1) * 0.6);
    }
    Put(out, GameSound("win"), 5.2, 0.7);
    // A music-box farewell over the last seconds.
    Random random(SeedOf("outro"));
    static constexpr double tune[] = {79, 76, 72, 74, 76, 72};
    for (size_t k = 0; k < std::size(tune); ++k) {
        Signal note = Pluck(random, MidiToHz(tune[k]), 1.0, 0.7, 0.996);
        Put(out, note, 6.0 + 0.25 * double(k), 0.3, 0.3);
    }
    return out;
}

// Scales the loudest sample of the two channels to 2 dB below full scale. One gain from a common
// peak keeps the balance between left and right; the lower bound of 1e-6 avoids a division by zero
// on silence.
void FinishSoundtrack(Stereo& s) {
    Signal both = s.left;
    both.insert(both.end(), s.right.begin(), s.right.end());
    const double gain = DbToGain(-2) / std::max(1e-6, Peak(both));
    Gain(s.left, gain);
    Gain(s.right, gain);
    // Fade with the picture.
    const size_t n = s.left.size();
    for (size_t i = 0; i < n; ++i) {
        const double t = double(i) / kRate;
        // The same 0.6 s ramp as the closing FadeToBlack: full until 7.4 s, half at 7.7 s.
        const double fade = Clamp01((kSeconds - t) / 0.6);
        s.left[i] = float(s.left[i] * fade);
        s.right[i] = float(s.right[i] * fade);
    }
}

// ---- Encoding --------------------------------------------------------------------------------

EncodedStream& AddVideo(Muxer& muxer) {
    const AVCodec* encoder = avcodec_find_encoder(AV_CODEC_ID_MPEG4);
    if (encoder == nullptr) {
        throw std::runtime_error("no MPEG-4 encoder");
    }
    AVCodecContext* codec = avcodec_alloc_context3(encoder);
    codec->width = kWidth;
    codec->height = kHeight;
    codec->pix_fmt = AV_PIX_FMT_YUV420P;
    // One tick is one frame, so a frame's timestamp is simply its number. With a group size of
    // kFps, a key frame comes at least once a second.
    codec->time_base = AVRational{1, kFps};
    codec->framerate = AVRational{kFps, 1};
    codec->gop_size = kFps;
    codec->max_b_frames = 0;
    codec->thread_count = 1; // one thread: the same bytes on every machine
    // Holds the quantiser at a constant 3 instead of aiming at a bit rate, so the file size
    // follows the content.
    codec->flags |= AV_CODEC_FLAG_QSCALE | AV_CODEC_FLAG_BITEXACT;
    codec->global_quality = FF_QP2LAMBDA * 3;
    EncodedStream& s = muxer.AddStream(codec);
    s.frame->format = codec->pix_fmt;
    s.frame->width = kWidth;
    s.frame->height = kHeight;
    // Format and size have to be set before this call, which works out the planes from them. Zero
    // lets FFmpeg choose the alignment, so rows may be longer than the picture is wide.
    Check(av_frame_get_buffer(s.frame, 0), "video frame buffer");
    return s;
}

// Rounds to the nearest whole number and limits it to a byte, so a rounding overshoot can't wrap
// round.
std::uint8_t Byte(double v) {
    return std::uint8_t(std::clamp(std::lround(v), 0L, 255L));
}

// The cairo picture (opaque ARGB) as limited-range BT.601 YUV 4:2:0.
void ToYuv(cairo_surface_t* surface, AVFrame* frame) {
    // Cairo may still hold drawing back; the pixels can be read directly after a flush.
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    auto pixel = [&](int x, int y, double& r, double& g, double& b) {
        // A pixel is one 32-bit number in the machine's own byte order, so shifting gives the
        // right channels on any machine. The top byte is ignored.
        const std::uint32_t p = *reinterpret_cast<const std::uint32_t*>(data + y * stride + x * 4);
        r = (p >> 16) & 0xff, g = (p >> 8) & 0xff, b = p & 0xff;
    };
    for (int y = 0; y < kHeight; ++y) {
        std::uint8_t* row = frame->data[0] + std::ptrdiff_t(y) * frame->linesize[0];
        for (int x = 0; x < kWidth; ++x) {
            double r, g, b;
            pixel(x, y, r, g, b);
            // The factors add up to 219, so white becomes 16 + 219 = 235 and black 16. In the two
            // colour formulas below they add up to zero, which puts every grey at 128.
            row[x] = Byte(16 + (65.481 * r + 128.553 * g + 24.966 * b) / 255);
        }
    }
    for (int y = 0; y < kHeight / 2; ++y) {
        std::uint8_t* u = frame->data[1] + std::ptrdiff_t(y) * frame->linesize[1];
        std::uint8_t* v = frame->data[2] + std::ptrdiff_t(y) * frame->linesize[2];
        for (int x = 0; x < kWidth / 2; ++x) {
            double r = 0, g = 0, b = 0;
            for (int k = 0; k < 4; ++k) {
                double pr, pg, pb;
                // k counts through the four pixels of a 2x2 block: its low bit picks the column,
                // its high bit the row.
                pixel(2 * x + (k & 1), 2 * y + (k >> 1), pr, pg, pb);
                r += pr / 4, g += pg / 4, b += pb / 4;
            }
            u[x] = Byte(128 + (-37.797 * r - 74.203 * g + 112.0 * b) / 255);
            v[x] = Byte(128 + (112.0 * r - 93.786 * g - 18.214 * b) / 255);
        }
    }
}

// Feeds both streams to the muxer in time order, then moves the finished file into place. The
// sound must be complete on entry, while pictures are drawn as they are needed.
void Encode(const std::filesystem::path& path, const std::function<void(cairo_t*, double)>& draw, Stereo sound) {
    std::filesystem::create_directories(path.parent_path());
    av_log_set_level(AV_LOG_ERROR); // the encoders' statistics are no news
    // Written beside the target and moved over it, so that a failed run leaves no half movie.
    const std::filesystem::path partial = path.string() + ".partial";
    {
        // The container is named outright, since the .partial ending doesn't tell FFmpeg which one
        // is wanted. The surrounding block ends the muxer's life before the file is renamed.
        Muxer muxer(partial, "mp4");
        muxer.Format()->flags |= AVFMT_FLAG_BITEXACT;
        EncodedStream& video = AddVideo(muxer);
        MediaFixtures::Tone format;
        format.sampleRate = kRate;
        format.channels = 2;
        EncodedStream& audio = MediaFixtures::Detail::AddAudioStream(muxer, "aac", format);
        audio.codec->flags |= AV_CODEC_FLAG_BITEXACT;
        std::vector<float> interleaved(sound.left.size() * 2);
        for (size_t i = 0; i < sound.left.size(); ++i) {
            interleaved[2 * i] = sound.left[i];
            interleaved[2 * i + 1] = sound.right[i];
        }
        muxer.WriteHeader();
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kWidth, kHeight);
        const int frames = int(kSeconds * kFps);
        bool videoLeft = true;
        bool audioLeft = true;
        while (videoLeft || audioLeft) {
            // The stream whose next timestamp is earlier goes first, with video winning a tie, so
            // sound and picture of the same moment lie close together in the file. The two count
            // in different time bases, which av_compare_ts takes into account. Once one stream has
            // ended, the other runs on alone.
            const bool videoFirst =
                videoLeft && (!audioLeft || av_compare_ts(video.nextPts, video.codec->time_base, audio.nextPts,
                                                          audio.codec->time_base) <= 0);
            if (videoFirst) {
                // A fresh context for each frame keeps transforms and clips from carrying over.
                // The surface is reused, which works because both frame functions begin by
                // painting all of it.
                cairo_t* cr = cairo_create(surface);
                draw(cr, double(video.nextPts) / kFps);
                cairo_destroy(cr);
                // The encoder may still hold a reference to the previous picture's buffer; this
                // gives the frame a buffer of its own before ToYuv writes into it.
                Check(av_frame_make_writable(video.frame), "frame writable");
                ToYuv(surface, video.frame);
                video.frame->pts = video.nextPts;
                video.frame->quality = video.codec->global_quality;
                muxer.Encode(video, video.frame);
                videoLeft = ++video.nextPts < frames;
            } else if (MediaFixtures::Detail::NextAudioFrame(audio, interleaved, 2)) {
                muxer.Encode(audio, audio.frame);
            } else {
                audioLeft = false;
            }
        }
        cairo_surface_destroy(surface);
        // A null frame makes an encoder hand over the packets it has held back. Both must be
        // drained before the trailer is written.
        muxer.Encode(video, nullptr);
        muxer.Encode(audio, nullptr);
        muxer.WriteTrailer();
    }
    std::filesystem::rename(partial, path);
}

} // namespace

// Each name needs its branch in WriteMovie, which throws for any other.
const std::vector<std::string>& MovieNames() {
    static const std::vector<std::string> names = {"intro", "outro"};
    return names;
}

bool EncoderAvailable() {
    // CONTENTGEN_NO_MOVIES in the environment builds as a machine without the encoders would.
    if (std::getenv("CONTENTGEN_NO_MOVIES") != nullptr) {
        return false;
    }
    return avcodec_find_encoder(AV_CODEC_ID_MPEG4) != nullptr && avcodec_find_encoder_by_name("aac") != nullptr &&
           av_guess_format("mp4", nullptr, nullptr) != nullptr;
}

// The soundtrack is made and levelled before Encode touches the disk, so an unknown movie or sound
// name throws without leaving a directory or file behind.
void WriteMovie(const std::string& name, const std::filesystem::path& path) {
    if (name == "intro") {
        Stereo sound = IntroSoundtrack();
        FinishSoundtrack(sound);
        Encode(path, DrawIntroFrame, std::move(sound));
    } else if (name == "outro") {
        Stereo sound = OutroSoundtrack();
        FinishSoundtrack(sound);
        Encode(path, DrawOutroFrame, std::move(sound));
    } else {
        throw std::runtime_error("no movie " + name);
    }
}

} // namespace Vinesnap::ContentGen::Movies
