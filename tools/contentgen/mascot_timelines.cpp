/*
 * Turns a time in seconds into a mascot pose: each factory returns a Motion with a name, a
 * duration, a loop flag and a function from time to Pose. Inside that function, key curves, sine
 * waves and smooth windows drive the pose fields, either from a fresh Pose or from a blend of the
 * fixed poses defined first. Motions meant to follow one another share those fixed poses as end
 * and start, so changing one moves both sides of the join. The functions keep no state between
 * calls, so frames can be sampled in any order. Within a function order matters, because later
 * lines add to or read fields set earlier.
 */
#include "mascot_timelines.hpp"

#include "common_art.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

namespace Vinesnap::ContentGen::Mascot {

namespace {

// A smooth curve through keys (time, value): monotone cubic pieces, flat at the first and last key,
// so that a motion never overshoots its keys and never starts or stops with a jolt.
class Keys {
public:
    // Key times must strictly increase: the slopes and the interpolation divide by the gap between
    // neighbours, and nothing here sorts or checks them.
    Keys(std::initializer_list<std::pair<double, double>> keys) : keys_(keys) {}

    // Finds the pair of keys around t and evaluates a cubic Hermite piece between them. Outside
    // the keyed range the first or last value is held, so a curve may end before its motion does.
    double operator()(double t) const {
        if (keys_.empty()) {
            return 0;
        }
        if (t <= keys_.front().first) {
            return keys_.front().second;
        }
        if (t >= keys_.back().first) {
            return keys_.back().second;
        }
        size_t i = 1;
        // Needs no bounds check: t is already known to lie before the last key, so the search
        // stops there at the latest.
        while (keys_[i].first < t) {
            ++i;
        }
        const auto [t0, v0] = keys_[i - 1];
        const auto [t1, v1] = keys_[i];
        const double h = t1 - t0, u = (t - t0) / h;
        // Slopes are per second while the cubic runs over u from 0 to 1, so they are scaled by the
        // length of the piece.
        const double m0 = Slope(i - 1) * h, m1 = Slope(i) * h;
        const double u2 = u * u, u3 = u2 * u;
        // With both slopes zero this reduces to the same curve as Ease. Keys (0, 30) and (1, 304)
        // give 167 at t = 0.5.
        return (2 * u3 - 3 * u2 + 1) * v0 + (u3 - 2 * u2 + u) * m0 + (-2 * u3 + 3 * u2) * v1 + (u3 - u2) * m1;
    }

private:
    // Fritsch-Carlson tangents: zero at the ends and wherever the curve turns.
    double Slope(size_t i) const {
        if (i == 0 || i + 1 >= keys_.size()) {
            return 0;
        }
        const double d0 = (keys_[i].second - keys_[i - 1].second) / (keys_[i].first - keys_[i - 1].first);
        const double d1 = (keys_[i + 1].second - keys_[i].second) / (keys_[i + 1].first - keys_[i].first);
        // A peak, a valley or a flat stretch gets a level tangent, which keeps the curve from
        // passing the key. It also keeps zero slopes out of the divisions below.
        if (d0 * d1 <= 0) {
            return 0;
        }
        // The harmonic mean leans towards the gentler side: slopes of -160 and -283 give about
        // -205, where the plain average would be about -222.
        return 2 / (1 / d0 + 1 / d1);
    }

    std::vector<std::pair<double, double>> keys_;
};

// The phase is a fraction of a period, not an angle: 0.25 starts at the crest and 0.5 gives the
// inverted wave.
double Wave(double t, double period, double phase = 0) {
    return std::sin(2 * kPi * (t / period + phase));
}

// Clamping lets callers pass a raw ramp such as (t - 0.75) / 0.55, which then stays at 0 before
// its start and at 1 after its end.
double Ease(double u) {
    u = std::clamp(u, 0.0, 1.0);
    return u * u * (3 - 2 * u);
}

// 0 outside [a, d], 1 inside [b, c], smooth ramps between.
double Window(double t, double a, double b, double c, double d) {
    // Expects a <= b <= c <= d. Because both outer edges return here, an instant ramp with a == b
    // or c == d never reaches its division by zero.
    if (t <= a || t >= d) {
        return 0;
    }
    if (t < b) {
        return Ease((t - a) / (b - a));
    }
    if (t > c) {
        return 1 - Ease((t - c) / (d - c));
    }
    return 1;
}

// The feet leave the ground only once the body has risen past a crouch.
double FeetFor(double bodyY) {
    // Negative bodyY is upwards. A body at -46 lifts the feet by 40, while -6 or anything lower on
    // the cell leaves them on the ground.
    return std::max(0.0, -bodyY - 6);
}

// The breathing of the resting mascot, added to every pose that rests.
void Breathe(Pose& p, double t, double period, double amount = 1) {
    // These are additions, so a motion has to assign squash, sprout and the arms before calling
    // this; a later plain assignment would wipe the breathing out. The sprout and arms run ahead
    // of the squash by their phase, so they are already off centre at t = 0.
    p.squash += 0.014 * amount * Wave(t, period);
    p.sprout += 5 * amount * Wave(t, period, 0.15);
    p.armL += 2 * amount * Wave(t, period, 0.08);
    p.armR += 2 * amount * Wave(t, period, 0.08);
}

// Where MouthClosing ends, where AfterClosing begins and what Chew moves around.
Pose ClosedFull() {
    // The mouth just shut on a candy (or on nothing): lips pressed, cheeks full, eyes half shut.
    Pose p;
    p.mouthOpen = 0;
    p.smile = 0.35;
    p.cheekPuff = 1;
    p.blush = 0.6;
    p.lidL = p.lidR = 1; // savouring it, eyes shut in a smile
    p.lash = 1;
    p.squash = 0.05;
    return p;
}

// The pose MouthOpening ends on and MouthClosing starts from; both must keep using it or the mouth
// jumps between the two.
Pose OpenWide() {
    Pose p;
    p.mouthOpen = 1;
    p.smile = 0.55;
    p.lookY = -0.75;
    p.squash = -0.06;
    p.bodyY = -6;
    p.armL = p.armR = 26;
    p.brows = 0.85;
    p.browLift = 9;
    p.sprout = -10;
    p.blush = 0.6;
    return p;
}

// Sad reaches this pose at 0.45 s and then holds it under the tears and the trembling lip.
Pose SadPose() {
    Pose p;
    p.squash = 0.08;
    p.bodyY = 4;
    p.lean = -4;
    p.lookX = -0.2;
    p.lookY = 0.65;
    p.lidL = p.lidR = 0.45;
    p.lash = -1;
    p.mouthOpen = 0.14;
    p.smile = -0.9;
    p.brows = 1;
    p.browTilt = -1;
    p.browLift = 3;
    p.armL = p.armR = -13;
    p.sprout = 28;
    p.blush = 0.2;
    return p;
}

// Shared by FallAsleep and Yawn as their last pose and by Sleeping as its base, so either way of
// falling asleep can lead into the sleeping loop.
Pose SleepPose() {
    Pose p;
    p.lidL = p.lidR = 1;
    p.lash = -1;
    p.mouthOpen = 0.2;
    p.mouthWide = 0.62;
    p.smile = 0;
    p.squash = 0.06;
    p.lean = 5;
    p.bodyY = 3;
    p.armL = p.armR = -10;
    p.sprout = 34;
    p.lookY = 0.5;
    p.blush = 0.55;
    return p;
}

Pose YawnTop() {
    // The top of the yawn: stretched tall, arms up, a round mouth, eyes squeezed.
    Pose p;
    p.mouthOpen = 0.9;
    p.mouthWide = 0.62;
    p.smile = 0;
    p.squash = -0.08;
    p.bodyY = -4;
    p.armL = p.armR = 105;
    p.lidL = p.lidR = 1;
    p.lash = 0;
    p.brows = 0.6;
    p.browTilt = -0.4;
    p.browLift = 6;
    p.sprout = -6;
    return p;
}

// A scarf that grows in at the start and shrinks away at the end, so that the seasonal sheets
// begin and end in the plain mascot they follow and lead into.
void WearScarf(Pose& p, double t, double duration) {
    // The ramps reach slightly past both ends of the motion, so the scarf is tiny but not zero at
    // t = 0 (about 0.005) and at t = duration (about 0.016). For a 1.7 s motion it is fully grown
    // from 0.22 to 1.45 s.
    p.scarf = Window(t, -0.01, 0.22, duration - 0.25, duration + 0.02);
    p.scarfFlap = 6 * Wave(t, 0.9);
}

} // namespace

// Plays the parts back to back as one motion whose duration is their sum. The parts' own loop
// flags are ignored; only the argument counts. The returned function holds its own copy of the
// parts, so it does not depend on the caller's motions staying alive.
Motion Sequence(std::string name, std::vector<Motion> parts, bool loops) {
    double total = 0;
    for (const Motion& m : parts) {
        total += m.duration;
    }
    return Motion{std::move(name), total, loops, [parts](double t) {
                      for (size_t i = 0; i < parts.size(); ++i) {
                          // A time exactly on a boundary shows the end of the earlier part, not
                          // the start of the next. The last part also takes every time beyond the
                          // total and is held at its end by the clamp below.
                          if (t <= parts[i].duration || i + 1 == parts.size()) {
                              return parts[i].pose(std::min(t, parts[i].duration));
                          }
                          // Turns t into time local to the next part. In three 0.45 s parts, t =
                          // 1.0 becomes 0.55 and then 0.1, so the third part is sampled at 0.1 s.
                          t -= parts[i].duration;
                      }
                      // Reached only when there are no parts at all.
                      return Pose{};
                  }};
}

// Counts below 1 still give one pass, so the result is never an empty sequence. The name and the
// loop flag are those of the original motion.
Motion Repeat(const Motion& motion, int times) {
    return Sequence(motion.name, std::vector<Motion>(size_t(std::max(times, 1)), motion), motion.loops);
}

// Every wave here has the loop's own length as its period, so the pose at 0.95 s equals the one at
// 0 and the loop closes without a jump.
Motion Idle() {
    const double d = 0.95;
    return {"idle", d, true, [d](double t) {
                Pose p;
                Breathe(p, t, d);
                p.blush += 0.05 * Wave(t, d, 0.3);
                return p;
            }};
}

Motion IdleLook() {
    const double d = 1.25;
    return {"idle_look", d, false, [d](double t) {
                // Static curves are built on the first call and shared by all later ones, so they
                // may hold constants only: a captured value would stay frozen at whatever the
                // first call saw.
                static const Keys look{{0, 0}, {0.15, -0.9}, {0.5, -0.85}, {0.66, 0.9}, {0.98, 0.85}, {1.15, 0}};
                // The blink covers the swing of the gaze from left to right. Sampled every 0.05 s,
                // it shows only at 0.55 and 0.60 s, with the lids about 0.65 and 0.5 shut.
                static const Keys blink{{0.52, 0}, {0.57, 1}, {0.63, 0}};
                Pose p;
                p.lookX = look(t);
                // Lean, shift and sprout are all derived from the gaze, so lookX has to be set
                // first. At -0.9 they become -2.7, -3.6 and +5.4.
                p.lean = 3 * p.lookX;
                p.bodyX = 4 * p.lookX;
                p.sprout = -6 * p.lookX;
                p.lidL = p.lidR = blink(t);
                p.smile = 0.8 - 0.4 * Window(t, 0.1, 0.3, 0.95, 1.15);
                p.mouthWide = 1 - 0.15 * Window(t, 0.1, 0.3, 0.95, 1.15);
                p.brows = 0.5 * Window(t, 0.1, 0.25, 0.95, 1.15);
                p.browLift = 4;
                Breathe(p, t, d, 0.6);
                return p;
            }};
}

// Crouch at 0.12 s, top of the jump at 0.34 s, landing squash at 0.52 s. The curves share this
// timing, so moving a key in one means moving its partners in the others. All of them start and
// end at zero.
Motion Hop() {
    const double d = 0.8;
    return {"hop", d, false, [](double t) {
                static const Keys squash{{0, 0},       {0.12, 0.12},  {0.22, -0.1}, {0.4, -0.04},
                                         {0.52, 0.13}, {0.64, -0.03}, {0.8, 0}};
                static const Keys body{{0, 0}, {0.12, 4}, {0.22, -12}, {0.34, -46}, {0.47, -8}, {0.52, 2}, {0.62, 0}};
                static const Keys arms{{0, 0}, {0.12, -6}, {0.28, 42}, {0.42, 34}, {0.55, -6}, {0.8, 0}};
                static const Keys grin{{0, 0}, {0.2, 0.32}, {0.45, 0.3}, {0.62, 0}};
                static const Keys lids{{0, 0}, {0.12, 0.3}, {0.22, 0}, {0.5, 0}, {0.55, 0.35}, {0.7, 0}};
                static const Keys sprout{{0, 0}, {0.14, -8}, {0.3, 20}, {0.5, -14}, {0.64, 8}, {0.8, 0}};
                Pose p;
                p.squash = squash(t);
                p.bodyY = body(t);
                // Read from the body height just set, so the feet stay down through the crouch and
                // the landing.
                p.feetLift = FeetFor(p.bodyY);
                p.armL = p.armR = arms(t);
                p.mouthOpen = grin(t);
                p.smile = 1;
                p.lidL = p.lidR = lids(t);
                p.sprout = sprout(t);
                p.blush = 0.5 + 0.2 * grin(t);
                return p;
            }};
}

Motion MouthOpening() {
    const double d = 0.45;
    return {"mouth_opening", d, false, [d](double t) {
                static const Keys anticipation{{0, 0}, {0.12, 0.05}, {0.3, -0.02}, {0.45, 0}};
                // The power below 1 makes the mouth open early: halfway through, the blend is at
                // 0.57 instead of 0.5. It leaves 0 and 1 alone, and the anticipation is back at 0
                // by 0.45 s, so the motion still ends on OpenWide.
                Pose p = Blend(Pose{}, OpenWide(), std::pow(Ease(t / d), 0.8));
                p.squash += anticipation(t);
                return p;
            }};
}

Motion MouthClosing() {
    const double d = 0.2;
    return {"mouth_closing", d, false, [d](double t) {
                Pose p = Blend(OpenWide(), ClosedFull(), Ease(t / d));
                // The bump is zero at both ends and 0.07 in the middle, so it disturbs neither of
                // the poses it links.
                p.squash += 0.07 * std::sin(kPi * std::clamp(t / d, 0.0, 1.0)); // the chomp
                return p;
            }};
}

Motion Chew() {
    const double d = 0.45;
    return {"chew", d, true, [d](double t) {
                Pose p = ClosedFull();
                // Only the positive half of this wave opens the jaw; during the second half of the
                // loop the mouth stays shut. The other waves also repeat every d seconds, which is
                // what lets the loop close, so a new one needs a period that divides d.
                const double w = Wave(t, d);
                // The jaw drops and snaps shut once per loop, the body bobbing with it.
                p.mouthOpen = 0.3 * std::max(0.0, w);
                p.smile = 0.35 + 0.5 * std::max(0.0, w);
                p.cheekPuff = 0.7 + 0.3 * Wave(t, d, 0.25);
                p.squash += 0.06 * w;
                // Half a period of phase inverts the wave, so the body rises while the jaw drops.
                p.bodyY = 3 * Wave(t, d, 0.5);
                p.sprout = 5 * Wave(t, d, 0.1);
                p.lean = 2 * Wave(t, 2 * d / 2, 0.2);
                return p;
            }};
}

Motion AfterClosing() {
    const double d = 1.35;
    return {"after_closing", d, false, [d](double t) {
                static const Keys lookX{{0, 0}, {0.25, -0.65}, {0.7, -0.6}, {0.95, 0.1}, {1.2, 0}};
                static const Keys lookY{{0, 0}, {0.25, 0.55}, {0.7, 0.5}, {1.0, 0.1}, {1.2, 0}};
                static const Keys sigh{{0, 0}, {0.62, 0}, {0.8, 1}, {0.98, 0.2}, {1.15, 0}};
                static const Keys cheeks{{0, 1}, {0.55, 1}, {0.78, 0}};
                // Stays at ClosedFull until 0.75 s and reaches the resting pose at 1.3 s. It has
                // to come first: the lines below replace some of its fields (lids, lash, cheeks,
                // gaze) and add to others (squash, height).
                Pose p = Blend(ClosedFull(), Pose{}, Ease((t - 0.75) / 0.55));
                // Eyes open at once: nothing in the mouth after all.
                static const Keys lids{{0, 1}, {0.12, 0.05}, {0.3, 0.4}, {0.8, 0.4}, {1.1, 0}};
                p.lidL = p.lidR = lids(t);
                p.lash = 1 - Ease(t / 0.1);
                p.cheekPuff = cheeks(t);
                p.lookX = lookX(t);
                p.lookY = lookY(t);
                p.lean = -4 * Window(t, 0.05, 0.3, 0.8, 1.15);
                const double s = sigh(t);
                p.squash += 0.07 * s;
                p.bodyY += 4 * s;
                // Takes the larger value, so the sigh can open the mouth but never closes it
                // further than the blend has it.
                p.mouthOpen = std::max(p.mouthOpen, 0.24 * s);
                p.mouthWide = 1 - 0.38 * s;
                // The smile fades out as the sigh peaks at 0.8 s, just after the cheeks have
                // emptied at 0.78 s.
                p.smile = p.smile * (1 - s) + 0 * s;
                p.brows = 0.75 * Window(t, 0.1, 0.3, 0.9, 1.2);
                p.browTilt = -0.6;
                p.armL = p.armR = -6 * Window(t, 0.1, 0.3, 0.9, 1.2);
                p.sprout = 14 * Window(t, 0.1, 0.4, 0.85, 1.25);
                Breathe(p, t, d, 0.5);
                return p;
            }};
}

Motion Excited() {
    const double d = 1.0;
    return {"excited", d, false, [](double t) {
                static const Keys squash{{0, 0},       {0.1, 0.12},  {0.2, -0.12}, {0.45, -0.05},
                                         {0.58, 0.12}, {0.7, -0.03}, {0.85, 0.02}, {1.0, 0}};
                static const Keys body{{0, 0}, {0.1, 4}, {0.2, -20}, {0.33, -56}, {0.5, -10}, {0.58, 2}, {0.7, 0}};
                static const Keys arms{{0, 0}, {0.12, -6}, {0.26, 125}, {0.5, 112}, {0.64, 18}, {0.82, 4}, {1, 0}};
                static const Keys grin{{0, 0}, {0.15, 0.68}, {0.6, 0.6}, {0.85, 0.08}, {1, 0}};
                static const Keys happy{{0, 0}, {0.14, 1}, {0.7, 1}, {0.86, 0}};
                static const Keys sprout{{0, 0}, {0.2, -25}, {0.35, 20}, {0.55, -15}, {0.7, 8}, {1, 0}};
                Pose p;
                p.squash = squash(t);
                p.bodyY = body(t);
                p.feetLift = FeetFor(p.bodyY);
                // The quick flutter is confined to the time the arms are up and has faded by 0.6
                // s, before they settle at the sides.
                p.armL = p.armR = arms(t) + 8 * Wave(t, 0.24) * Window(t, 0.2, 0.3, 0.5, 0.6);
                p.mouthOpen = grin(t);
                p.smile = 1;
                p.lidL = p.lidR = happy(t);
                p.lash = 1;
                p.sprout = sprout(t);
                p.blush = 0.5 + 0.35 * happy(t);
                // Progress of the stars, kept strictly between 0 and 1 while they show, with 0 for
                // the rest of the motion. At 0.51 s, halfway through their life, it is 0.5.
                p.stars = (t > 0.12 && t < 0.9) ? 0.001 + (t - 0.12) / 0.78 * 0.998 : 0;
                return p;
            }};
}

// One timeline serves all five directions: the rise, the wave, the grin and the blink are common,
// and the switch only decides which arm moves and where the body and eyes turn.
Motion Greeting(GreetDirection direction) {
    const double d = 1.5;
    return {"greeting", d, false, [direction](double t) {
                static const Keys squash{{0, 0}, {0.1, 0.06}, {0.24, -0.04}, {0.4, 0}};
                static const Keys grin{{0, 0}, {0.2, 0.45}, {1.1, 0.4}, {1.35, 0.04}, {1.5, 0}};
                static const Keys blink{{0.72, 0}, {0.77, 1}, {0.83, 0}};
                const double up = Window(t, 0, 0.22, 1.1, 1.4);
                // Shifted by 0.22 s so that the swing passes through zero just as the arm arrives
                // at the top. The window ends it at 1.2 s, while the arm is still coming down.
                const double wave = 18 * Wave(t - 0.22, 0.3) * Window(t, 0.18, 0.3, 1.05, 1.2);
                Pose p;
                p.squash = squash(t);
                p.mouthOpen = grin(t);
                p.smile = 1;
                p.lidL = p.lidR = blink(t);
                p.brows = 0.5 * up;
                p.browLift = 6;
                p.blush = 0.5 + 0.25 * up;
                // The sprout swings against the hand, by up to 10.8 either way.
                p.sprout = -0.6 * wave;
                switch (direction) {
                case GreetDirection::Front:
                    p.armR = 132 * up + wave;
                    p.lean = -3 * up;
                    p.lookY = 0.1 * up;
                    break;
                case GreetDirection::Left:
                    p.armL = 148 * up + wave;
                    p.lean = -7 * up;
                    p.bodyX = -6 * up;
                    p.lookX = -0.9 * up;
                    break;
                case GreetDirection::Right:
                    p.armR = 148 * up + wave;
                    p.lean = 7 * up;
                    p.bodyX = 6 * up;
                    p.lookX = 0.9 * up;
                    break;
                case GreetDirection::Up:
                    p.armL = p.armR = 150 * up + wave;
                    // Subtracts from the squash curve set above, so the stretch comes on top of
                    // the small bounce of the start.
                    p.squash -= 0.05 * up;
                    p.lookY = -0.9 * up;
                    break;
                case GreetDirection::Down:
                    p.armR = 70 * up + wave * 0.7;
                    p.lookY = 0.85 * up;
                    p.bodyY = 3 * up;
                    break;
                }
                return p;
            }};
}

Motion Sad() {
    const double d = 0.65;
    return {"sad", d, false, [d](double t) {
                Pose p = Blend(Pose{}, SadPose(), Ease(t / 0.45));
                // Tears appear from 0.28 to 0.43 s, when the sad pose is nearly complete, and
                // their fall reaches 0.5 at the end of the motion.
                p.tears = Ease((t - 0.28) / 0.15);
                p.tearFall = 0.5 * Ease((t - 0.3) / (d - 0.3));
                // The tremble grows with the pose, so it is absent at rest. At full strength the
                // mouth stays between 0.10 and 0.18 open.
                p.mouthOpen += 0.04 * std::sin(t * 40) * Ease(t / 0.45); // a trembling lip
                return p;
            }};
}

Motion FallAsleep() {
    const double d = 0.35;
    // Runs from rest to SleepPose, slightly front-loaded by the power: 0.56 instead of 0.5 at the
    // midpoint.
    return {"fall_asleep", d, false, [d](double t) { return Blend(Pose{}, SleepPose(), std::pow(Ease(t / d), 0.85)); }};
}

// Two stages that must meet at 0.7 s: a stretch that rises and partly relaxes, then the fall into
// sleep.
Motion Yawn() {
    const double yawn = 0.7, fall = 0.35;
    return {"yawn", yawn + fall, false, [yawn, fall](double t) {
                if (t <= yawn) {
                    static const Keys amount{{0, 0}, {0.35, 1}, {0.52, 1}, {0.7, 0.4}};
                    Pose p = Blend(Pose{}, YawnTop(), amount(t));
                    p.lash = -1 * Ease((t - 0.45) / 0.25);
                    return p;
                }
                // Rebuilds the pose the first stage ends on. The 0.4 has to match the last key of
                // its amount curve and the lash of -1 the end of its ramp, or the mascot jumps
                // between the stages.
                Pose from = Blend(Pose{}, YawnTop(), 0.4);
                from.lash = -1;
                return Blend(from, SleepPose(), std::pow(Ease((t - yawn) / fall), 0.85));
            }};
}

Motion Sleeping() {
    const double d = 2.0;
    return {"sleeping", d, true, [d](double t) {
                Pose p = SleepPose();
                // Breathing in and out, as the classic scene breathes its sleeping mascot.
                p.squash += -0.04 * Wave(t, d);
                // Opposite in sign to the squash, so the body stretches while the mouth opens. The
                // mouth swings between 0.12 and 0.28 and never shuts completely.
                p.mouthOpen += 0.08 * Wave(t, d);
                p.sprout += 4 * Wave(t, d, 0.2);
                return p;
            }};
}

Motion XmasGreeting() {
    const double d = 1.7;
    return {"xmas_greeting", d, false, [d](double t) {
                const double up = Window(t, 0.1, 0.35, 1.25, 1.5);
                // Ringing starts and stops inside the time the bell is shown, so the bell never
                // swings while it fades in or out.
                const double ring = Window(t, 0.3, 0.4, 1.2, 1.3);
                Pose p;
                WearScarf(p, t, d);
                p.bell = Window(t, 0.12, 0.3, 1.35, 1.55);
                p.armR = 118 * up + 12 * Wave(t, 0.18) * ring;
                // The bell has the arm's period but runs a fifth of it ahead, so the two do not
                // move in step.
                p.bellSwing = 26 * Wave(t, 0.18, 0.2) * ring;
                p.mouthOpen = 0.5 * up;
                p.smile = 1;
                p.lidL = p.lidR = Window(t, 0.5, 0.6, 0.9, 1.0);
                p.lash = 1;
                p.lean = -3 * up + 2 * Wave(t, 0.36) * ring;
                p.squash = 0.03 * Wave(t, 0.36) * ring;
                p.sprout = 8 * Wave(t, 0.36) * ring;
                p.blush = 0.55 + 0.25 * up;
                // Breathing gives way as the arm rises and returns as it drops, so it never
                // disturbs the raised arm.
                Breathe(p, t, 0.95, 1 - up);
                return p;
            }};
}

Motion XmasShiver() {
    const double d = 1.55;
    return {"xmas_shiver", d, false, [d](double t) {
                const double shiver = Window(t, 0.15, 0.25, 0.75, 0.85);
                const double puff = Window(t, 0.8, 0.95, 1.15, 1.3);
                Pose p;
                WearScarf(p, t, d);
                p.bodyX = 3.5 * Wave(t, 0.13) * shiver;
                p.squash = 0.05 * shiver + 0.01 * Wave(t, 0.11, 0.25) * shiver;
                p.armL = p.armR = -14 * shiver;
                p.lidL = p.lidR = 0.4 * shiver;
                p.mouthOpen = 0.12 * shiver + 0.34 * puff;
                p.mouthWide = 1 - 0.4 * puff;
                // The shiver and the puff overlap from 0.8 to 0.85 s. Using the larger of the two
                // keeps the smile from dropping below 0, which their sum could do.
                p.smile = 0.8 - 0.8 * std::max(shiver, puff);
                p.brows = 0.8 * shiver;
                p.browTilt = -0.8;
                // Progress of the breath from 0.85 s, reset to 0 once 1.35 s is reached. At 1.3 s
                // it is 0.9.
                p.breath = std::clamp((t - 0.85) / 0.5, 0.0, 1.0) * (t < 1.35 ? 1 : 0);
                p.blush = 0.5 + 0.3 * shiver;
                p.sprout = 3 * Wave(t, 0.13) * shiver;
                return p;
            }};
}

Motion XmasSnowflake() {
    const double d = 1.55;
    return {"xmas_snowflake", d, false, [d](double t) {
                static const Keys fallY{{0, 30}, {1.0, 304}};
                static const Keys fallX{{0, 214}, {0.35, 176}, {0.7, 194}, {1.0, 186}};
                const double watch = Window(t, 0.05, 0.25, 1.0, 1.1);
                const double open = Window(t, 0.45, 0.65, 0.98, 1.08);
                const double happy = Window(t, 1.05, 1.15, 1.35, 1.5);
                Pose p;
                WearScarf(p, t, d);
                // The flake fades in over 0.1 s and is gone 0.08 s after it lands at 1.0 s, while
                // the mouth is closing.
                p.snowflake = t < 1.0 ? Ease(t / 0.1) : 1 - Ease((t - 1.0) / 0.08);
                p.snowX = fallX(t);
                // The bobbing makes two whole cycles in the first second, so it is zero at the
                // landing and the flake arrives at exactly 304.
                p.snowY = fallY(t) + 6 * Wave(t, 0.5);
                // Following the flake with the eyes.
                p.lookX = watch * std::clamp((p.snowX - 180) / 60, -1.0, 1.0);
                // The flake's position must be set before the gaze reads it. High up, at 30, the
                // raw value of -1.67 is clamped to -1; at the landing it is about 0.62.
                p.lookY = watch * std::clamp((p.snowY - 230) / 120, -1.0, 1.0);
                p.mouthOpen = 0.32 * open;
                p.tongue = open;
                p.smile = 1;
                p.lidL = p.lidR = happy;
                p.lash = 1;
                p.blush = 0.5 + 0.4 * happy;
                p.squash = 0.08 * happy * Wave(t - 1.05, 0.4, 0.25) * 0.5 - 0.03 * open;
                p.lean = -4 * watch * (t < 0.4 ? 1 : -0.5);
                Breathe(p, t, 0.95, 0.5);
                return p;
            }};
}

// The hat lands at 0.42 s, and the squash, blink and tilt react just after. The arm rises from
// 0.62 s, when the hat has finished bouncing.
Motion JanuaryGreeting() {
    const double d = 38.0 / 24.0; // the last frame is the resting mascot with its hat on
    return {"january_greeting", d, false, [d](double t) {
                static const Keys drop{{0, 270}, {0.42, 0}, {0.52, -14}, {0.62, 0}};
                static const Keys squash{{0, 0}, {0.4, 0}, {0.47, 0.14}, {0.6, -0.04}, {0.72, 0}};
                static const Keys tilt{{0, -20}, {0.42, -8}, {0.55, 6}, {0.7, 0}};
                const double look = Window(t, 0, 0.05, 0.35, 0.5);
                const double up = Window(t, 0.62, 0.8, 1.25, 1.5);
                const double wave = 18 * Wave(t - 0.8, 0.28) * Window(t, 0.75, 0.85, 1.2, 1.32);
                Pose p;
                p.winterHat = 1;
                p.hatDrop = drop(t);
                p.hatTilt = tilt(t);
                p.squash = squash(t);
                p.lookY = -0.9 * look;
                p.lookX = 0.3 * look;
                p.lidL = p.lidR = Window(t, 0.44, 0.48, 0.56, 0.62);
                p.lash = 1;
                p.armR = 145 * up + wave;
                p.mouthOpen = 0.45 * Window(t, 0.5, 0.7, 1.25, 1.5);
                p.smile = 1;
                p.blush = 0.5 + 0.25 * up;
                p.sprout = -0.5 * wave;
                // Back to rest at the very end, exactly.
                const double settle = Ease((d - t) / 0.08);
                // The resting pose wears the hat too; blending towards a plain Pose would fade it
                // out.
                p = Blend(Pose{.winterHat = 1}, p, settle);
                return p;
            }};
}

Motion Curious() {
    const double d = 1.2;
    return {"curious", d, false, [](double t) {
                const double up = Window(t, 0.05, 0.3, 0.9, 1.15);
                // The scratching begins only once the hand is fully up and ends as it starts to
                // come down.
                const double scratch = Window(t, 0.3, 0.35, 0.85, 0.9);
                Pose p;
                // Periods that never line up with the 0.05 s frames, so that no two frames repeat.
                p.armR = 165 * up + 7 * Wave(t, 0.14) * scratch;
                p.lookX = 0.5 * up;
                p.lookY = -0.7 * up;
                p.lean = -5 * up;
                p.brows = up;
                p.browTilt = -0.3;
                p.browLift = 7 * up;
                p.mouthOpen = 0.14 * up;
                p.mouthWide = 1 - 0.4 * up;
                p.smile = 0.8 - 0.8 * up;
                p.sprout = 14 * Wave(t, 0.6) * up;
                // Clipping the wave leaves separate taps with the foot at rest between them.
                p.tapL = 8 * std::max(0.0, Wave(t, 0.37)) * Window(t, 0.3, 0.4, 0.8, 0.9);
                // A slow extra tilt on top of the lean set above; scaled by the raised arm, it is
                // gone again by the end.
                p.lean -= 2 * Ease(t / 1.2) * up;
                Breathe(p, t, 0.95, 1 - up);
                return p;
            }};
}

Motion Giggle() {
    const double d = 1.5;
    return {"giggle", d, false, [d](double t) {
                // The laugh swells and fades, so its shakes never repeat a frame.
                const double on = Window(t, 0, 0.15, 1.05, d);
                // Rises from 0.75 to about 1.1 near 0.68 s and falls to about 0.64 by the end. At
                // its height the squash ranges from 0.015 to 0.125, so the shake alone never
                // stretches the body.
                const double swell = 0.75 + 0.35 * std::sin(t * 2.3);
                Pose p;
                p.squash = on * (0.07 + 0.05 * swell * Wave(t, 0.16));
                p.lean = on * 5 * swell * Wave(t, 0.31);
                p.bodyY = on * 2 * Wave(t, 0.16, 0.25);
                p.lidL = p.lidR = on;
                p.lash = 1;
                p.mouthOpen = 0.55 * on + 0.08 * on * Wave(t, 0.15);
                p.smile = 1;
                p.armL = p.armR = on * (-8 + 10 * Wave(t, 0.31, 0.25));
                p.blush = 0.5 + 0.45 * on;
                p.sprout = 12 * on * Wave(t, 0.31, 0.1);
                return p;
            }};
}

} // namespace Vinesnap::ContentGen::Mascot
