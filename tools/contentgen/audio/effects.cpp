// Every effect of the game, each a short recipe on the sound kit: the cut is a snap of noise
// swept down, a bubble a wobbling blip, a star a chime that rises with the count, a pump a puff,
// the electric spikes a buzz, a rocket a roar.
#include "audio/sound_catalogue.hpp"

#include <algorithm>
#include <cmath>
#include <string>

namespace Vinesnap::ContentGen::Audio {

namespace {

// ---- Building blocks -------------------------------------------------------------------------

// An oscillator with a percussive envelope.
Signal Blip(Wave wave, const Curve& frequency, double seconds, double attack, double decay, double vibratoDepth = 0,
            double vibratoRate = 6) {
    ToneSpec spec;
    spec.wave = wave;
    spec.frequency = frequency;
    spec.vibratoDepth = vibratoDepth;
    spec.vibratoRate = vibratoRate;
    // Tone runs at its default flat amplitude of 1 and the loop below shapes it. decay is the time
    // to fall 60 dB, not the length of the sound: a blip of 0.09 s with a decay of 0.07 s is close
    // to silent before its buffer ends.
    Signal s = Tone(spec, seconds);
    for (size_t i = 0; i < s.size(); ++i) {
        s[i] *= float(Percussive(double(i) / kRate, attack, decay));
    }
    return s;
}

// Noise through a band-pass whose centre follows a curve.
Signal Band(Random& random, double seconds, const Curve& amplitude, const Curve& centre, double q) {
    // Amplitude and centre are curves over the same clock, which starts at 0 with the sound, so a
    // sweep meant to fill the sound must end at `seconds`. The noise is shaped before the filter,
    // which lets the filter ring on a little past a sudden drop.
    Signal s = Noise(random, seconds, amplitude);
    Biquad(s, BiquadKind::BandPass, centre, q);
    return s;
}

// A struck bell: inharmonic partials, the high ones dying first.
Signal Bell(double frequency, double seconds, double brightness = 1.0) {
    // ratios and levels are read by the same index, so the two tables must stay equally long.
    static constexpr double ratios[] = {0.5, 1.0, 1.19, 1.56, 2.0, 2.51, 2.66, 3.01, 4.1};
    static constexpr double levels[] = {0.35, 1.0, 0.45, 0.3, 0.5, 0.22, 0.18, 0.16, 0.08};
    Signal out(size_t(Samples(seconds)), 0.0f);
    for (size_t p = 0; p < std::size(ratios); ++p) {
        const double f = frequency * ratios[p];
        // These are plain sines with no band-limiting, so a partial near or over half the sample
        // rate would fold back as a false tone. The limit is 18,522 Hz, which the top ratio of 4.1
        // reaches once the bell's frequency passes about 4,517 Hz.
        if (f > kRate * 0.42) {
            continue;
        }
        // Higher partials get shorter decays. In a bell of 1.2 s, ratio 0.5 divides by 1.05 and
        // rings for 1.14 s, ratio 1.0 divides by 1.5 for 0.8 s, and ratio 4.1 divides by 4.29 for
        // 0.28 s.
        const double decay = seconds / (0.6 + ratios[p] * 0.9);
        // Brightness scales only the last four partials, ratio 2.51 and up, so a dull bell keeps
        // its body and pitch.
        const double level = levels[p] * (p > 4 ? brightness : 1.0);
        for (size_t i = 0; i < out.size(); ++i) {
            const double t = double(i) / kRate;
            // Adding p shifts each partial by p radians so that the partials do not all start in
            // step. The levels add up to 3.24, so the sum may leave [-1, 1]; callers bring it back
            // into range through Done.
            out[i] += float(level * std::sin(kTwoPi * f * t + p) * Percussive(t, 0.002, decay));
        }
    }
    return out;
}

// A chime: a clear sine partial with a soft octave and a little shimmer.
Signal Chime(double frequency, double seconds) {
    // The modulation index drops from 1.6 to 0.2 in 0.15 s, which gives a bright strike and a
    // nearly pure tail. The amplitude stays flat here because the loop below applies the
    // envelopes.
    Signal out = Fm(frequency, 3.5, Curve({{0, 1.6}, {0.15, 0.2}}), Curve(1), seconds);
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = double(i) / kRate;
        // Three layers with their own decays: the FM strike is gone after half the length, the
        // octave after 0.4 of it, and the fundamental lasts to the end. What remains at the end is
        // therefore a plain sine.
        out[i] = float(out[i] * 0.35 * Percussive(t, 0.002, seconds * 0.5) +
                       std::sin(kTwoPi * frequency * t) * Percussive(t, 0.003, seconds) * 0.8 +
                       std::sin(kTwoPi * frequency * 2.0 * t) * Percussive(t, 0.002, seconds * 0.4) * 0.25);
    }
    return out;
}

// A short metallic or wooden tick.
Signal Click(Random& random, double centre, double seconds = 0.03, double q = 4) {
    // Full level for 2 ms, then a straight fall to zero. The curve's points must run forward in
    // time, so `seconds` has to be longer than 0.002; the shortest tick made here is 0.004 s, from
    // Crackles.
    return Band(random, seconds, Curve({{0, 1}, {0.002, 1}, {seconds, 0}}), Curve(centre), q);
}

// A low thud: a sine falling in pitch.
Signal Thump(double from, double to, double seconds) {
    // The pitch reaches `to` at half time and holds there, while the level takes the whole length
    // to fall 60 dB.
    return Blip(Wave::Sine, Curve({{0, from}, {seconds * 0.5, to}}, true), seconds, 0.002, seconds);
}

// A breath of air through a band that moves.
Signal Whoosh(Random& random, double seconds, const Curve& centre, double q = 1.2) {
    // Air swells for the first 35% of the time and dies over the rest. The centre curve is not
    // scaled to `seconds`, so callers give it the same end time.
    return Band(random, seconds, Curve({{0, 0}, {seconds * 0.35, 1}, {seconds, 0}}), centre, q);
}

// `count` tiny crackles scattered over the time.
Signal Crackles(Random& random, double seconds, int count, double centre) {
    Signal out(size_t(Samples(seconds)), 0.0f);
    for (int k = 0; k < count; ++k) {
        // Starts stop 20 ms before the end, which leaves room for the longest tick of 15 ms. In
        // 0.3 s that is a start from sample 0 to 12,348. The max keeps the range valid when the
        // whole sound is shorter than 20 ms.
        const int at = random.Int(0, std::max(0, int(out.size()) - Samples(0.02)));
        const Signal tick = Click(random, centre * random.Uniform(0.7, 1.4), random.Uniform(0.004, 0.015), 2.5);
        MixInto(out, tick, at, float(random.Uniform(0.3, 1.0)));
    }
    return out;
}

// A zeroed buffer of fixed length, for recipes that scatter parts over a known time. Other recipes
// start from an empty Signal and rely on MixInto to make room.
Signal Silence(double seconds) {
    return Signal(size_t(Samples(seconds)), 0.0f);
}

// Mixes parts that all start at sample 0, each at its own gain; a part that starts later is added
// with MixInto afterwards. The list holds pointers so that it does not copy whole signals, which
// means each part must be a named signal that outlives the call, and none may be null.
Signal Sum(std::initializer_list<std::pair<const Signal*, double>> parts) {
    Signal out;
    for (const auto& [part, gain] : parts) {
        MixInto(out, *part, 0, float(gain));
    }
    return out;
}

// The last step of a one-shot. Because FinishOneShot sets the final gain, the gains inside a
// recipe matter only relative to each other, and a mix may run past full scale on the way. The
// signal is taken by value so that a recipe can finish and return in one expression.
Signal Done(Signal s, double peakDb = -3, double rmsDb = -15) {
    FinishOneShot(s, peakDb, rmsDb);
    return s;
}

// ---- Interface -------------------------------------------------------------------------------

Signal Tap(Random& r, double pitch) {
    Signal click = Click(r, 3200, 0.006, 1.5);
    // The blip starts 30% sharp and settles in 40 ms: a pitch of 900 glides from 1,170 Hz to 900
    // Hz. That short drop is what makes it read as a tap instead of a beep.
    Signal blip = Blip(Wave::Sine, Curve({{0, pitch * 1.3}, {0.04, pitch}}, true), 0.09, 0.001, 0.07);
    return Done(Sum({{&click, 0.4}, {&blip, 1.0}}), -6, -18);
}

// Seven bubbles, each gliding up to its note from 0.7 of its frequency, under a high chime. Starts
// are 85 ms apart with at most 10 ms of jitter, so their order never changes; the last begins by
// 0.52 s and the chime follows at 0.62 s.
Signal LogoBubbles(Random& r) {
    static constexpr double notes[] = {72, 76, 79, 74, 81, 84, 88};
    Signal out;
    for (size_t k = 0; k < std::size(notes); ++k) {
        const double f = MidiToHz(notes[k]);
        Signal bubble = Blip(Wave::Sine, Curve({{0, f * 0.7}, {0.05, f}}, true), 0.22, 0.003, 0.16);
        MixInto(out, bubble, Samples(0.085 * double(k) + r.Uniform(0, 0.01)), float(0.7 + 0.04 * double(k)));
    }
    Signal glow = Chime(MidiToHz(96), 0.9);
    MixInto(out, glow, Samples(0.62), 0.35f);
    // The values are size, damping and wet, in the order of ReverbSpec's fields. The room goes on
    // before Done so that its sound is included in the loudness and the closing fade.
    Reverb(out, {0.45, 0.5, 0.22});
    return Done(out);
}

// A rising major chord of plucks 0.1 s apart. The bell at 0.4 s repeats the top note, 84, and the
// chime at 0.46 s answers an octave higher.
Signal Win(Random& r) {
    static constexpr double notes[] = {72, 76, 79, 84};
    Signal out;
    for (size_t k = 0; k < std::size(notes); ++k) {
        Signal pluck = Pluck(r, MidiToHz(notes[k]), 0.9, 0.6, 0.997);
        MixInto(out, pluck, Samples(0.1 * double(k)), 0.8f);
    }
    Signal bell = Bell(MidiToHz(84), 1.6);
    MixInto(out, bell, Samples(0.4), 0.45f);
    Signal sparkle = Chime(MidiToHz(96), 0.8);
    MixInto(out, sparkle, Samples(0.46), 0.25f);
    Reverb(out, {0.5, 0.45, 0.2});
    return Done(out);
}

// Note 81 is 880 Hz, so the bell's partials lie between 440 and 3,608 Hz. Nothing here is random,
// so the sound does not depend on a seed.
Signal Ring() {
    Signal out = Bell(MidiToHz(81), 1.2);
    Reverb(out, {0.4, 0.5, 0.18});
    return Done(out);
}

// Both directions share one recipe with the ends swapped: the tone moves one octave between 760
// and 380 Hz, and the air band moves the same way as the tone. The glide ends at 0.16 s and the
// last pitch holds while the blip fades.
Signal PauseSweep(Random& r, bool down) {
    const double a = down ? 760 : 380;
    const double b = down ? 380 : 760;
    Signal tone = Blip(Wave::Triangle, Curve({{0, a}, {0.16, b}}, true), 0.24, 0.01, 0.2);
    Signal air = Whoosh(r, 0.2, Curve({{0, down ? 3000.0 : 1200.0}, {0.2, down ? 1200.0 : 3000.0}}, true));
    return Done(Sum({{&tone, 1.0}, {&air, 0.35}}), -6, -18);
}

// ---- Rope and candy ------------------------------------------------------------------------

// A snip: a snap of noise whose band falls fast, brighter and shorter the tighter the rope was.
Signal RopeCut(Random& r, int stretch) {
    // stretch runs from 0 to 3, as EffectRecipes passes k - 1. The band starts at 2,200, 3,520,
    // 5,632 or about 9,011 Hz, and the snap lasts 0.2 down to 0.14 s. The envelope below needs a
    // length over 0.004 s, which limits how far stretch could be raised.
    const double top = 2200 * std::pow(1.6, stretch);
    const double length = 0.2 - 0.02 * stretch;
    Signal snap =
        Band(r, length, Curve({{0, 1}, {0.004, 1}, {length, 0}}), Curve({{0, top}, {length, top * 0.25}}, true), 2.2);
    Signal crack = Click(r, 3000 * std::pow(1.4, stretch), 0.008, 1.5);
    // A quiet string under the snap, four semitones higher for each step of stretch: notes 52, 56,
    // 60 and 64. The loop below shortens it so that it falls 60 dB in 0.25 s at the latest.
    Signal twang = Pluck(r, MidiToHz(52 + 4 * stretch), 0.35, 0.3, 0.99);
    for (size_t i = 0; i < twang.size(); ++i) {
        twang[i] *= float(Percussive(double(i) / kRate, 0.001, 0.25));
    }
    return Done(Sum({{&snap, 1.0}, {&crack, 0.6}, {&twang, 0.2}}), -4, -17);
}

// Two plucks a fifth apart, notes 67 and 74, the second 70 ms later. Sum with a single part serves
// to scale the first one before the other is mixed in.
Signal RopeGet(Random& r) {
    Signal a = Pluck(r, MidiToHz(67), 0.5, 0.55, 0.995);
    Signal b = Pluck(r, MidiToHz(74), 0.6, 0.6, 0.996);
    Signal out = Sum({{&a, 0.8}});
    MixInto(out, b, Samples(0.07), 0.9f);
    return Done(out, -4, -16);
}

// One burst of noise strikes five narrow resonances, so the partials share the same onset and
// sound like one piece of metal. Each pass filters its own copy, because Biquad works in place and
// the burst is needed again.
Signal ChainCut(Random& r) {
    Signal hit = Noise(r, 0.7, Curve({{0, 1}, {0.003, 1}, {0.03, 0.15}, {0.7, 0}}));
    Signal out;
    static constexpr double partials[] = {2310, 3170, 4420, 5810, 7040};
    for (double f : partials) {
        Signal ring = hit;
        // At a q of 60 the band is about f / 60 wide, some 39 Hz at 2,310 Hz, narrow enough to
        // turn noise into a pitched ring.
        Biquad(ring, BiquadKind::BandPass, Curve(f), 60);
        for (size_t i = 0; i < ring.size(); ++i) {
            // The decay time works out as 1,500 / f seconds: 0.65 s for the lowest partial and
            // 0.21 s for the highest.
            ring[i] *= float(Percussive(double(i) / kRate, 0.001, 0.6 * 2500 / f));
        }
        // Such narrow bands let through little of the noise's energy, hence a gain of 6 to lift
        // the rings against the click.
        MixInto(out, ring, 0, 6.0f);
    }
    Signal click = Click(r, 4000, 0.01, 1.0);
    MixInto(out, click, 0, 0.6f);
    return Done(out, -4, -16);
}

// Fourteen crackles carry the break, a falling thump gives it weight, and a wide band of fading
// noise fills the gaps between the crackles.
Signal CandyBreak(Random& r) {
    Signal crunch = Crackles(r, 0.3, 14, 3200);
    Signal thud = Thump(190, 90, 0.18);
    Signal grit = Band(r, 0.25, Curve({{0, 0.6}, {0.25, 0}}), Curve(1800), 0.8);
    return Done(Sum({{&crunch, 1.0}, {&thud, 0.7}, {&grit, 0.4}}));
}

Signal CandyLink(Random& r) {
    // The ratio of 4.0 is a whole number, so the FM sidebands fall on harmonics and the notes
    // sound clear. The two notes are a fifth apart, and the second starts 60 ms later and rings
    // longer.
    Signal a = Fm(MidiToHz(81), 4.0, Curve({{0, 2.0}, {0.05, 0.3}}), Curve({{0, 1}, {0.35, 0}}), 0.35);
    Signal b = Fm(MidiToHz(88), 4.0, Curve({{0, 2.0}, {0.05, 0.3}}), Curve({{0, 1}, {0.45, 0}}), 0.45);
    Signal click = Click(r, 2500, 0.01);
    Signal out = Sum({{&click, 0.5}, {&a, 0.8}});
    MixInto(out, b, Samples(0.06), 0.8f);
    return Done(out, -4, -16);
}

// The flying candy's wings: soft flaps at a steady rate over a faint hum. One second holds
// exactly eight flaps and 110 periods of the hum, so the loop closes on the beat.
Signal SynchroIdle(Random& r) {
    const double flaps = 8;
    const double loop = 1.0;
    // The extra 0.25 s is the material FinishLoop crossfades into the start. It is exactly two
    // flap periods of 0.125 s, so flaps blend with flaps there.
    Signal out = Silence(loop + 0.25);
    // This makes 10 flaps. The last two start at 1.0 and 1.125 s, the same places in the beat as
    // flaps 0 and 1, and the very last ends at 1.225 s, inside the buffer.
    for (int k = 0; k < int(flaps * (loop + 0.25)); ++k) {
        Signal flap = Band(r, 0.1, Curve({{0, 0}, {0.02, 1}, {0.1, 0}}), Curve({{0, 600}, {0.1, 1100}}, true), 1.3);
        MixInto(out, flap, Samples(double(k) / flaps), 0.9f);
    }
    ToneSpec hum;
    hum.wave = Wave::Triangle;
    hum.frequency = Curve(220);
    hum.amplitude = Curve(0.08);
    AddTone(out, hum, loop + 0.25);
    // FinishLoop replaces Done here, since the fades of a one-shot would leave a gap at each
    // repeat. The flag is false because the flaps, which dominate, are noise.
    FinishLoop(out, Samples(loop), false, -6, -21);
    return out;
}

// Flaps that speed up into a burst, as if the wings gave out. The burst's three layers are summed
// first so that one gain and one offset place them together.
Signal WingsBomb(Random& r) {
    Signal out;
    for (int k = 0; k < 9; ++k) {
        Signal flap = Band(r, 0.07, Curve({{0, 0}, {0.015, 1}, {0.07, 0}}), Curve(900 + 60 * k), 1.5);
        // Starts follow 0.66 * (1 - 0.8^k): 0, 0.132, 0.238, 0.322 s and so on, each gap 20%
        // shorter than the one before. They can never pass 0.66 s, and the ninth starts at 0.549
        // s, ahead of the burst at 0.62 s.
        MixInto(out, flap, Samples(0.3 * (1 - std::pow(0.8, k)) * 2.2), 0.8f);
    }
    Signal pop = Click(r, 1600, 0.03, 1.2);
    Signal poof = Whoosh(r, 0.45, Curve({{0, 2000}, {0.45, 500}}, true), 0.8);
    Signal boom = Thump(160, 60, 0.3);
    Signal burst = Sum({{&pop, 1.0}, {&poof, 0.7}, {&boom, 0.6}});
    MixInto(out, burst, Samples(0.62), 1.0f);
    Reverb(out, {0.35, 0.5, 0.15});
    return Done(out);
}

// ---- Stars ----------------------------------------------------------------------------------

Signal Star(int count) {
    static constexpr double notes[] = {88, 91, 96};
    // count must be 1, 2 or 3, as it indexes the table directly after subtracting one.
    const double note = notes[count - 1];
    Signal out = Chime(MidiToHz(note), 1.0);
    // A quiet grace note five semitones below leads the main chime by 45 ms: 83 before 88 for the
    // first star.
    Signal grace = Chime(MidiToHz(note - 5), 0.5);
    Signal lead = Sum({{&grace, 0.35}});
    MixInto(lead, out, Samples(0.045), 1.0f);
    Reverb(lead, {0.4, 0.55, 0.2});
    return Done(lead);
}

// Notes are picked at random from a five-note scale, so no two of them clash. Every second plink
// is an octave up, which keeps the pattern sparkling whichever notes come up. The range 0 to 4
// passed to Int must match the size of the scale.
Signal StarLight(Random& r, bool second) {
    static constexpr double pentatonic[] = {0, 2, 4, 7, 9};
    Signal out;
    const int count = second ? 7 : 5;
    for (int k = 0; k < count; ++k) {
        const double note = (second ? 91 : 86) + pentatonic[size_t(r.Int(0, 4))] + 12 * (k % 2);
        Signal plink = Blip(Wave::Sine, Curve(MidiToHz(note)), 0.3, 0.002, 0.25);
        // The jitter of at most 15 ms is smaller than the 45 ms step, so the plinks stay in order
        // and keep alternating between the octaves.
        MixInto(out, plink, Samples(0.045 * k + r.Uniform(0, 0.015)), float(0.5 + 0.1 * r.Uniform()));
    }
    Reverb(out, {0.55, 0.4, 0.25});
    return Done(out, -6, -19);
}

// ---- Level objects ---------------------------------------------------------------------------

Signal BubbleBlip(Random& r) {
    Signal body = Blip(Wave::Sine, Curve({{0, 360}, {0.22, 880}}, true), 0.32, 0.01, 0.28, 1.2, 17);
    // The overtone runs at exactly twice the body's frequency from start to end, with the same
    // vibrato. If either glide or vibrato changed alone, the two would split into separate sounds.
    Signal overtone = Blip(Wave::Sine, Curve({{0, 720}, {0.22, 1760}}, true), 0.2, 0.01, 0.14, 1.2, 17);
    Signal wet = Click(r, 1200, 0.02, 2);
    return Done(Sum({{&body, 1.0}, {&overtone, 0.2}, {&wet, 0.2}}), -4, -16);
}

// The drop's pitch falls from 1,600 to 520 Hz in 40 ms, the opposite of the rising blip in
// BubbleBlip.
Signal BubbleBreak(Random& r) {
    Signal pop = Click(r, 2200, 0.012, 1.2);
    Signal drop = Blip(Wave::Sine, Curve({{0, 1600}, {0.04, 520}}, true), 0.07, 0.001, 0.05);
    Signal spray = Crackles(r, 0.12, 6, 5000);
    return Done(Sum({{&pop, 1.0}, {&drop, 0.6}, {&spray, 0.25}}), -4, -17);
}

Signal PumpPuff(Random& r, int variant) {
    // variant runs from 0 to 3, giving centres of 850, 1,020, 1,190 and 1,360 Hz, while the length
    // alternates between 0.22 and 0.25 s. Repeated puffs therefore differ without changing
    // character.
    const double centre = 850 + 170 * variant;
    const double length = 0.22 + 0.03 * (variant % 2);
    Signal puff = Band(r, length, Curve({{0, 0}, {0.012, 1}, {0.06, 0.5}, {length, 0}}),
                       Curve({{0, centre * 1.4}, {length, centre * 0.8}}, true), 0.9);
    Signal body = Thump(140 + 15 * variant, 70, 0.09);
    return Done(Sum({{&puff, 1.0}, {&body, 0.45}}), -4, -17);
}

// Electric spikes: a square buzz at 100 Hz with a saw a fifth up, crackling at random. One second
// is a whole number of both periods.
Signal Electric(Random& r) {
    const double loop = 1.0;
    // The 0.2 s past the loop is what FinishLoop folds into the start.
    const double render = loop + 0.2;
    ToneSpec buzz;
    buzz.wave = Wave::Square;
    buzz.frequency = Curve(100);
    buzz.amplitude = Curve(0.35);
    Signal out = Tone(buzz, render);
    ToneSpec fifth;
    fifth.wave = Wave::Saw;
    fifth.frequency = Curve(150);
    fifth.amplitude = Curve(0.25);
    AddTone(out, fifth, render);
    // Jitter: the hum swells and drops in small random steps.
    double level = 1;
    for (size_t i = 0; i < out.size(); ++i) {
        // A new level between 0.75 and 1 is drawn every 441 samples, which is 10 ms, and held
        // until the next. Sample 0 draws too, so the initial value of level is never heard.
        if (i % 441 == 0) {
            level = 0.75 + 0.25 * r.Uniform();
        }
        out[i] *= float(level);
    }
    // The filter comes after the jitter, so it also rounds off the jumps between levels. The
    // sparks are mixed in later to keep their highs, which lie around 4,200 Hz, well above this
    // cutoff.
    Biquad(out, BiquadKind::LowPass, Curve(2600), 0.8);
    Signal sparks = Crackles(r, render, 26, 4200);
    MixInto(out, sparks, 0, 0.6f);
    // The flag is true because the tones line up with themselves one loop later. Halfway through
    // an equal-gain fade the two halves add to 0.5 + 0.5 = 1; at equal power they would add to
    // about 1.41 and the buzz would swell at the seam.
    FinishLoop(out, Samples(loop), true, -6, -20);
    return out;
}

// Fourteen ticks 28 ms apart cycle through 3,000, 3,300 and 3,600 Hz like scurrying legs. The
// squeak at 0.3 s overlaps the last of them, which starts at 0.364 s.
Signal SpiderActivate(Random& r) {
    Signal out;
    for (int k = 0; k < 14; ++k) {
        Signal tick = Click(r, 3000 + 300 * (k % 3), 0.012, 3);
        MixInto(out, tick, Samples(0.028 * k), 0.7f);
    }
    Signal squeak = Blip(Wave::Triangle, Curve({{0, 1500}, {0.2, 2400}}, true), 0.25, 0.02, 0.22, 0.5, 20);
    MixInto(out, squeak, Samples(0.3), 0.6f);
    return Done(out, -4, -17);
}

Signal SpiderFall() {
    Signal fall = Blip(Wave::Triangle, Curve({{0, 1300}, {0.6, 260}}, true), 0.7, 0.02, 0.7, 0.3, 7);
    return Done(fall, -5, -17);
}

// Three chirps, each lower than the last, end by 0.32 s. That leaves a short pause before the
// gulp, and the wet click shares the gulp's start at 0.38 s so that both are heard as one swallow.
Signal SpiderWin(Random& r) {
    Signal out;
    static constexpr double chirps[] = {980, 840, 720};
    for (size_t k = 0; k < std::size(chirps); ++k) {
        Signal chirp = Blip(Wave::Triangle, Curve({{0, chirps[k] * 1.2}, {0.06, chirps[k]}}, true), 0.1, 0.004, 0.08);
        MixInto(out, chirp, Samples(0.11 * double(k)), 0.7f);
    }
    Signal gulp = Blip(Wave::Sine, Curve({{0, 320}, {0.12, 140}}, true), 0.2, 0.01, 0.18);
    Signal wet = Click(r, 700, 0.03, 3);
    MixInto(out, gulp, Samples(0.38), 1.0f);
    MixInto(out, wet, Samples(0.38), 0.4f);
    return Done(out);
}

// Ticks alternate between 2,100 and 2,250 Hz and fade from a gain of 1.0 to 0.56, so the wheel
// seems to run down. The creak lasts 0.5 s and so covers the last tick at 0.44 s.
Signal Wheel(Random& r) {
    Signal out;
    for (int k = 0; k < 12; ++k) {
        Signal tick = Click(r, 2100 + 150 * (k % 2), 0.015, 5);
        MixInto(out, tick, Samples(0.04 * k), float(1.0 - 0.04 * k));
    }
    Signal creak = Band(r, 0.5, Curve({{0, 0.3}, {0.5, 0}}), Curve({{0, 420}, {0.5, 520}}), 8);
    MixInto(out, creak, 0, 0.6f);
    return Done(out, -5, -18);
}

// On and off are mirror images: the pitch climbs or falls two octaves between 180 and 720 Hz, and
// the filter opens or closes in the same direction. The pitch settles at 0.5 s, while the level is
// still fading out until 0.6 s.
Signal Gravity(bool on) {
    const double a = on ? 180 : 720;
    const double b = on ? 720 : 180;
    ToneSpec spec;
    spec.wave = Wave::Saw;
    spec.frequency = Curve({{0, a}, {0.5, b}}, true);
    spec.amplitude = Curve({{0, 0}, {0.05, 0.8}, {0.45, 0.8}, {0.6, 0}});
    Signal s = Tone(spec, 0.6);
    // The copy keeps the saw wave and gets new curves. It runs at 1.5 times the first tone, a
    // fifth above it, at half the level.
    ToneSpec octave = spec;
    octave.frequency = Curve({{0, a * 1.5}, {0.5, b * 1.5}}, true);
    octave.amplitude = Curve({{0, 0}, {0.05, 0.4}, {0.45, 0.4}, {0.6, 0}});
    AddTone(s, octave, 0.6);
    Biquad(s, BiquadKind::LowPass, Curve({{0, on ? 600.0 : 3000.0}, {0.5, on ? 3000.0 : 600.0}}, true), 2.5);
    Reverb(s, {0.3, 0.5, 0.15});
    return Done(s, -5, -18);
}

// A spring: the pitch wobbles round a rising centre and settles.
Signal Bouncer() {
    Signal out(size_t(Samples(0.5)));
    // Phase is summed sample by sample because the frequency keeps changing. Computing sin(2 pi f
    // t) from the current f would jump the phase at each change and give the wrong pitch.
    double phase = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = double(i) / kRate;
        // The centre rises from 170 Hz towards 430 Hz. The wobble starts at up to 25% of it, 19
        // times a second, and has shrunk to under 1% by 0.5 s.
        const double f =
            (170 + 260 * (1 - std::exp(-t * 12))) * (1 + 0.25 * std::exp(-t * 7) * std::sin(kTwoPi * 19 * t));
        phase += f / kRate;
        out[i] = float(std::sin(kTwoPi * phase) * Percussive(t, 0.003, 0.48));
    }
    return Done(out, -4, -16);
}

Signal SpikeRotate(Random& r, bool in) {
    ToneSpec motor;
    motor.wave = Wave::Saw;
    motor.frequency = Curve({{0, in ? 110.0 : 190.0}, {0.3, in ? 190.0 : 110.0}}, true);
    motor.amplitude = Curve({{0, 0}, {0.03, 0.6}, {0.3, 0.6}, {0.36, 0}});
    Signal whirr = Tone(motor, 0.36);
    Biquad(whirr, BiquadKind::BandPass, Curve(900), 1.2);
    Signal stop = Click(r, 2600, 0.02, 4);
    // The click marks the motor's resting end: for `in` it lands at 0.3 s, when the pitch has
    // finished rising, and for `out` it comes at the very start, as the catch lets go.
    MixInto(whirr, stop, Samples(in ? 0.3 : 0.0), 0.8f);
    return Done(whirr, -5, -18);
}

Signal Bee(Random& r) {
    ToneSpec wings;
    wings.wave = Wave::Saw;
    wings.frequency = Curve(210);
    wings.vibratoDepth = 0.6;
    wings.vibratoRate = 7;
    wings.amplitude = Curve({{0, 0}, {0.1, 1}, {0.8, 1}, {1.0, 0}});
    Signal s = Tone(wings, 1.0);
    // The band wanders between 700 and 1,300 Hz while the saw stays near 210 Hz, so the tone
    // colour moves like a bee passing by without the note changing.
    Biquad(s, BiquadKind::BandPass, Curve({{0, 700}, {0.3, 1300}, {0.6, 800}, {1.0, 1200}}, true), 1.5);
    // The fuzz has no envelope of its own; the fades in Done bring it to zero at both ends.
    Signal fuzz = Band(r, 1.0, Curve(0.1), Curve(3000), 1);
    return Done(Sum({{&s, 1.0}, {&fuzz, 1.0}}), -6, -19);
}

// A phaser swoosh: noise and a hollow chord through notches that sweep up and back down.
Signal Teleport(Random& r, double seconds = 0.7) {
    Signal air = Noise(r, seconds, Curve({{0, 0}, {seconds * 0.3, 0.6}, {seconds, 0}}));
    ToneSpec chord;
    chord.wave = Wave::Saw;
    chord.frequency = Curve({{0, 220}, {seconds, 440}}, true);
    chord.amplitude = Curve({{0, 0}, {seconds * 0.3, 0.3}, {seconds, 0}});
    // The chord is added into the noise before the filters, so that the notches sweep through both
    // layers at once.
    AddTone(air, chord, seconds);
    // Three notches in series keep a fixed spacing as they move. They start at 400, 640 and 1,000
    // Hz, peak at 2,400, 3,840 and 6,000 Hz at half time, and come down to 500, 800 and 1,250 Hz.
    for (double offset : {1.0, 1.6, 2.5}) {
        Biquad(air, BiquadKind::Notch,
               Curve({{0, 400 * offset}, {seconds * 0.5, 2400 * offset}, {seconds, 500 * offset}}, true), 0.8);
    }
    Biquad(air, BiquadKind::LowPass, Curve(6000), 0.7);
    Reverb(air, {0.4, 0.5, 0.18});
    return Done(air, -5, -17);
}

// Scatters short jingles over a fixed time and returns them unfinished, since callers mix them
// under something else and then call Done.
Signal SleighBells(Random& r, double seconds, int count) {
    Signal out = Silence(seconds);
    for (int k = 0; k < count; ++k) {
        // The ratio of 1.41 is not a whole number, so the sidebands miss the harmonics and the
        // note sounds metallic, unlike the whole-number ratio in CandyLink.
        Signal jingle = Fm(r.Uniform(4800, 6400), 1.41, Curve({{0, 3}, {0.05, 0.5}}), Curve(1), 0.12);
        for (size_t i = 0; i < jingle.size(); ++i) {
            jingle[i] *= float(Percussive(double(i) / kRate, 0.001, 0.1));
        }
        // A jingle lasts 0.12 s, so starts end that much before the close: at most 0.68 s in a
        // sound of 0.8 s. The max covers a total time shorter than one jingle.
        MixInto(out, jingle, r.Int(0, std::max(0, Samples(seconds - 0.12))), float(r.Uniform(0.2, 0.5)));
    }
    return out;
}

Signal TeleportXmas(Random& r) {
    // Teleport returns a finished sound, so its level is already set when the bells are mixed in
    // at half gain. Done runs again because the bells change both the peak and the RMS.
    Signal swoosh = Teleport(r, 0.8);
    Signal bells = SleighBells(r, 0.8, 22);
    return Done(Sum({{&swoosh, 1.0}, {&bells, 0.5}}), -5, -17);
}

// A record scratched: a chord read forwards and backwards at a speed that swings.
Signal Scratch(Random& r, bool in) {
    const double seconds = 0.34;
    Signal out(size_t(Samples(seconds)));
    double position = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = double(i) / kRate;
        // The sine makes 1.5 cycles in the 0.34 s, so the record turns round at one third and two
        // thirds of the way. `in` starts forwards and `out` backwards, at up to 1.8 times normal
        // speed.
        const double speed = (in ? 1 : -1) * std::sin(kTwoPi * t / seconds * 1.5) * 1.8;
        // position is the place on the record in seconds. Reading the chord at that place makes
        // its pitch follow the speed: the 196 Hz note climbs to about 353 Hz at full swing. A
        // negative position is fine, since sines run both ways.
        position += speed / kRate;
        const double v = std::sin(kTwoPi * 196 * position) + 0.5 * std::sin(kTwoPi * 293 * position + 1) +
                         0.3 * std::sin(kTwoPi * 392 * position * 1.01);
        // The level follows the speed up to normal speed, so the sound dies away at each turn,
        // where the record stands still.
        out[i] = float(v * std::min(1.0, std::abs(speed)));
    }
    // Rendered for the same time as out, because the loop below indexes both by i. It swells with
    // the size of the same swing, so the scrape is loudest when the record moves fastest.
    Signal grit = Band(r, seconds, Curve(0.25), Curve(2500), 1);
    for (size_t i = 0; i < out.size(); ++i) {
        out[i] += grit[i] * float(std::abs(std::sin(kTwoPi * double(i) / kRate / seconds * 1.5)));
    }
    Biquad(out, BiquadKind::LowPass, Curve(3500), 0.7);
    return Done(out, -5, -17);
}

Signal GhostPuff(Random& r) {
    Signal puff = Band(r, 0.55, Curve({{0, 0}, {0.05, 1}, {0.55, 0}}), Curve({{0, 1400}, {0.55, 500}}, true), 0.7);
    Signal whoo = Blip(Wave::Sine, Curve({{0, 520}, {0.45, 340}}, true), 0.55, 0.08, 0.5, 0.4, 5);
    Signal out = Sum({{&puff, 1.0}, {&whoo, 0.25}});
    Reverb(out, {0.5, 0.5, 0.25});
    return Done(out, -5, -18);
}

// Two bells a fourth apart, the second 0.28 s later and shorter. The jingles start with the first
// bell and are confined to the first second, so the bells ring out alone.
Signal XmasBell(Random& r) {
    Signal out = Bell(MidiToHz(79), 2.2);
    Signal second = Bell(MidiToHz(84), 1.8);
    MixInto(out, second, Samples(0.28), 0.7f);
    Signal jingle = SleighBells(r, 1.0, 16);
    MixInto(out, jingle, 0, 0.35f);
    Reverb(out, {0.6, 0.45, 0.22});
    return Done(out);
}

// Steam: hiss kept under 9 kHz, where it stops sounding like steam and starts to hurt.
Signal Hiss(Random& r, double seconds, const Curve& amplitude, const Curve& low) {
    Signal hiss = Noise(r, seconds, amplitude);
    // The lower edge is a curve, which lets a caller slide it while the sound plays, as the last
    // case in Steam does. The result is not finished; callers pass it on to Done.
    HighPass1(hiss, low);
    Biquad(hiss, BiquadKind::LowPass, Curve(9000), 0.7);
    return hiss;
}

Signal Steam(Random& r, int variant) {
    if (variant == 0) { // the valve opens: a hiss that swells
        Signal hiss = Hiss(r, 0.7, Curve({{0, 0}, {0.5, 1}, {0.7, 0}}), Curve(2500));
        // A broad lift of 6 dB round 5 kHz gives the swelling hiss more edge.
        Biquad(hiss, BiquadKind::Peak, Curve(5000), 1, 6);
        return Done(hiss, -6, -19);
    }
    if (variant == 1) { // a sharp puff with a whistle
        Signal hiss = Hiss(r, 0.45, Curve({{0, 0}, {0.02, 1}, {0.45, 0}}), Curve(3000));
        Signal whistle = Blip(Wave::Sine, Curve({{0, 2100}, {0.35, 2300}}), 0.45, 0.03, 0.4, 0.2, 9);
        return Done(Sum({{&hiss, 1.0}, {&whistle, 0.18}}), -6, -19);
    }
    // Any other variant is the valve closing. The lower edge slides from 3,000 to 1,500 Hz as the
    // level falls, so the hiss darkens while it fades.
    Signal hiss = Hiss(r, 0.6, Curve({{0, 0.8}, {0.6, 0}}), Curve({{0, 3000}, {0.6, 1500}}, true));
    return Done(hiss, -7, -20);
}

Signal LanternTeleport(Random& r, bool in) {
    static constexpr double notes[] = {84, 88, 91, 96, 100};
    Signal out;
    for (size_t k = 0; k < std::size(notes); ++k) {
        // `in` plays the notes upwards and `out` plays them downwards: with five notes, k = 0
        // picks index 4, note 100. Since k stays below the table size, the unsigned subtraction
        // cannot wrap.
        const size_t n = in ? k : std::size(notes) - 1 - k;
        Signal shimmer = Blip(Wave::Sine, Curve(MidiToHz(notes[n])), 0.5, 0.003, 0.4, 0.15, 11);
        MixInto(out, shimmer, Samples(0.06 * double(k)), 0.5f);
    }
    Signal air = Whoosh(r, 0.5, Curve({{0, in ? 1500.0 : 5000.0}, {0.5, in ? 5000.0 : 1500.0}}, true), 1.5);
    MixInto(out, air, 0, 0.5f);
    Reverb(out, {0.5, 0.4, 0.22});
    return Done(out, -5, -17);
}

// The pitch rises to `to` at 60% of the time and returns to `from` at the end, with a fast,
// shallow vibrato that makes it tremble.
Signal Squeak(double from, double to, double seconds) {
    return Blip(Wave::Triangle, Curve({{0, from}, {seconds * 0.6, to}, {seconds, from}}, true), seconds, 0.01, seconds,
                0.3, 25);
}

Signal Mouse(Random& r, int variant) {
    if (variant == 0) { // rustle
        Signal rustle = Crackles(r, 0.55, 40, 4200);
        Signal leaves = Band(r, 0.55, Curve({{0, 0}, {0.1, 0.3}, {0.45, 0.3}, {0.55, 0}}), Curve(3500), 1);
        return Done(Sum({{&rustle, 1.0}, {&leaves, 0.6}}), -6, -19);
    }
    if (variant == 1) { // tap: a tiny squeak and a click
        Signal squeak = Squeak(2600, 3300, 0.1);
        Signal click = Click(r, 2000, 0.01);
        return Done(Sum({{&squeak, 0.8}, {&click, 0.6}}), -6, -18);
    }
    // Any other variant is two squeaks, the second higher and longer. The first ends at 0.09 s and
    // the second starts at 0.16 s, so they are heard apart.
    Signal a = Squeak(2800, 3500, 0.09);
    Signal b = Squeak(3000, 3700, 0.12);
    Signal out = Sum({{&a, 0.7}});
    MixInto(out, b, Samples(0.16), 0.8f);
    return Done(out, -7, -19);
}

Signal TransporterDrop(Random& r) {
    Signal thud = Thump(130, 55, 0.25);
    Signal clank = Bell(1400, 0.35, 0.6);
    Signal click = Click(r, 1800, 0.02);
    return Done(Sum({{&thud, 1.0}, {&clank, 0.25}, {&click, 0.5}}));
}

Signal TransporterMove(Random& r) {
    Signal rumble = Noise(r, 1.0, Curve({{0, 0}, {0.15, 1}, {0.85, 1}, {1.0, 0}}));
    // Two one-pole passes in a row fall off at 12 dB per octave instead of 6. Little is left of
    // white noise under 180 Hz, so the gain of 6 brings the rumble up before the ticks are mixed
    // in against it.
    LowPass1(rumble, Curve(180));
    LowPass1(rumble, Curve(180));
    Gain(rumble, 6);
    for (int k = 0; k < 10; ++k) {
        Signal tick = Click(r, 1700, 0.015, 4);
        MixInto(rumble, tick, Samples(0.05 + 0.09 * k), 0.35f);
    }
    return Done(rumble, -6, -18);
}

// k runs from 0 to 3. Click and tone rise together, from 2,200 and 900 Hz to 3,400 and 1,350 Hz.
Signal TransporterClick(Random& r, int k) {
    Signal click = Click(r, 2200 + 400 * k, 0.025, 5);
    Signal tick = Blip(Wave::Sine, Curve(900 + 150 * k), 0.04, 0.001, 0.03);
    return Done(Sum({{&click, 1.0}, {&tick, 0.5}}), -6, -18);
}

Signal Gun(Random& r) {
    Signal pop = Click(r, 900, 0.03, 0.8);
    Signal thwip = Blip(Wave::Triangle, Curve({{0, 1400}, {0.14, 260}}, true), 0.18, 0.001, 0.16);
    Signal air = Whoosh(r, 0.2, Curve({{0, 3000}, {0.2, 800}}, true));
    return Done(Sum({{&pop, 0.9}, {&thwip, 0.8}, {&air, 0.4}}));
}

Signal SuckerDrop() {
    return Done(Blip(Wave::Sine, Curve({{0, 1500}, {0.3, 480}}, true), 0.34, 0.01, 0.34, 0.2, 8), -6, -18);
}

Signal SuckerLand(Random& r) {
    Signal thud = Thump(160, 70, 0.16);
    Signal squelch = Band(r, 0.22, Curve({{0, 1}, {0.22, 0}}), Curve({{0, 700}, {0.22, 260}}, true), 6);
    // The narrow band takes most of the noise away, so the squelch is doubled before it is weighed
    // against the thud.
    Gain(squelch, 2.0);
    return Done(Sum({{&thud, 1.0}, {&squelch, 0.8}}));
}

Signal RocketStart(Random& r) {
    Signal fire = Noise(r, 0.9, Curve({{0, 0}, {0.6, 1}, {0.9, 0.7}}));
    // The filter is widest at 0.6 s, the moment the noise is loudest, then closes while the level
    // stays at 0.7. The sound is therefore still strong at its end, and Done's fade makes the
    // final stop.
    Biquad(fire, BiquadKind::LowPass, Curve({{0, 300}, {0.6, 4000}, {0.9, 1200}}, true), 0.9);
    Signal ignite = Click(r, 1200, 0.04, 0.7);
    Signal rumble = Thump(90, 45, 0.8);
    Signal out = Sum({{&fire, 1.0}, {&ignite, 0.7}, {&rumble, 0.5}});
    return Done(out);
}

// The rocket's roar: low-passed noise with a slow flutter over a rumble, two seconds that loop.
Signal RocketFly(Random& r) {
    const double loop = 2.0;
    const double render = loop + 0.4;
    Signal roar = Noise(r, render);
    Biquad(roar, BiquadKind::LowPass, Curve(900), 0.7);
    // A separate render of noise, not a copy of the roar, so the layers vary independently. Two
    // passes at 120 Hz leave only a weak rumble, which the gain of 5 makes up for.
    Signal rumble = Noise(r, render);
    LowPass1(rumble, Curve(120));
    LowPass1(rumble, Curve(120));
    MixInto(roar, rumble, 0, 5.0f);
    Signal hiss = Noise(r, render);
    HighPass1(hiss, Curve(3000));
    MixInto(roar, hiss, 0, 0.06f);
    for (size_t i = 0; i < roar.size(); ++i) {
        // 6 Hz flutter: a whole number of cycles in the loop.
        roar[i] *= float(0.85 + 0.15 * std::sin(kTwoPi * 6 * double(i) / kRate));
    }
    // The flag is false because the overlapping stretches of noise are unrelated. Gains of about
    // 0.71 each keep the power at 0.5 + 0.5 = 1 halfway through, where an equal-gain fade would
    // dip by 3 dB.
    FinishLoop(roar, Samples(loop), false, -6, -19);
    return roar;
}

Signal RocketInWater(Random& r) {
    Signal sizzle = Hiss(r, 0.9, Curve({{0, 1}, {0.9, 0}}), Curve(2500));
    Signal bubbles;
    for (int k = 0; k < 8; ++k) {
        // Drawn once and kept, since both ends of the glide need the same frequency.
        const double f = r.Uniform(300, 700);
        Signal b = Blip(Wave::Sine, Curve({{0, f}, {0.05, f * 1.8}}, true), 0.08, 0.004, 0.06);
        MixInto(bubbles, b, Samples(0.08 + 0.08 * k + r.Uniform(0, 0.03)), float(r.Uniform(0.4, 0.8)));
    }
    return Done(Sum({{&sizzle, 0.6}, {&bubbles, 1.0}}));
}

Signal WaterSplash(Random& r) {
    Signal body = Noise(r, 0.6, Curve({{0, 1}, {0.02, 1}, {0.6, 0}}));
    Signal out;
    // One burst is copied through four bands, so the splash has a single onset with several
    // resonances. The first entry names std::pair so that the list's element type can be deduced;
    // the others convert to it.
    for (auto [f, q] : {std::pair{800.0, 3.0}, {1350.0, 4.0}, {2200.0, 3.0}, {4000.0, 1.5}}) {
        Signal band = body;
        Biquad(band, BiquadKind::BandPass, Curve({{0, f * 1.2}, {0.6, f * 0.9}}), q);
        MixInto(out, band, 0, 1.0f);
    }
    for (int k = 0; k < 6; ++k) {
        const double f = r.Uniform(900, 1800);
        Signal drop = Blip(Wave::Sine, Curve({{0, f}, {0.03, f * 1.6}}, true), 0.05, 0.002, 0.04);
        // Drops start between 0.15 and 0.5 s and last 0.05 s, so they fall after the first impact
        // and end before the noise body does.
        MixInto(out, drop, Samples(0.15 + r.Uniform(0, 0.35)), 0.3f);
    }
    return Done(out);
}

// in and out swap the ends of both glides: going in, squelch and gurgle fall in pitch, and coming
// out they rise. The gain of 2.5 makes up for the narrow band.
Signal Snail(Random& r, bool in) {
    Signal squelch = Band(r, 0.35, Curve({{0, 0}, {0.03, 1}, {0.35, 0}}),
                          Curve({{0, in ? 900.0 : 300.0}, {0.35, in ? 300.0 : 900.0}}, true), 7);
    Gain(squelch, 2.5);
    Signal gurgle =
        Blip(Wave::Sine, Curve({{0, in ? 260.0 : 160.0}, {0.3, in ? 160.0 : 260.0}}, true), 0.3, 0.02, 0.3, 1.5, 14);
    return Done(Sum({{&squelch, 1.0}, {&gurgle, 0.4}}), -5, -17);
}

Signal Servo(double seconds, double from, double to) {
    ToneSpec motor;
    motor.wave = Wave::Saw;
    motor.frequency = Curve({{0, from}, {seconds, to}}, true);
    // The points must stay in order, so `seconds` has to be at least 0.07; the shortest motor used
    // here is 0.16 s. The result is unfinished because Hand mixes other parts into it.
    motor.amplitude = Curve({{0, 0}, {0.03, 0.7}, {seconds - 0.04, 0.7}, {seconds, 0}});
    motor.vibratoDepth = 0.15;
    motor.vibratoRate = 30;
    Signal s = Tone(motor, seconds);
    Biquad(s, BiquadKind::BandPass, Curve(1100), 1.4);
    return s;
}

Signal Hand(Random& r, int variant) {
    switch (variant) {
    case 0: { // catch: a whirr that closes with a clank
        Signal whirr = Servo(0.18, 200, 320);
        Signal clank = Bell(1250, 0.3, 0.7);
        Signal click = Click(r, 2400, 0.02);
        // The clank and click land at 0.16 s, in the middle of the whirr's closing fade from 0.14
        // to 0.18 s, so the motor seems to be stopped by the grip.
        MixInto(whirr, clank, Samples(0.16), 0.4f);
        MixInto(whirr, click, Samples(0.16), 0.7f);
        return Done(whirr);
    }
    case 1: { // drop: a clank and the grip letting go
        Signal clank = Bell(1050, 0.3, 0.7);
        Signal click = Click(r, 2000, 0.02);
        Signal whirr = Servo(0.16, 300, 190);
        Signal out = Sum({{&click, 0.8}, {&clank, 0.35}});
        MixInto(out, whirr, Samples(0.05), 0.7f);
        return Done(out);
    }
    case 2: // rotate
        return Done(Servo(0.5, 180, 250), -6, -18);
    default: { // clap: a few bursts close together and a short room
        Signal out;
        // Bursts of 30 ms start only 9 ms apart and overlap, so they merge into one rough clap.
        // The tail enters at 35 ms, just after the last burst begins at 27 ms.
        for (int k = 0; k < 4; ++k) {
            Signal burst = Band(r, 0.03, Curve({{0, 1}, {0.03, 0}}), Curve(1400), 1.1);
            MixInto(out, burst, Samples(0.009 * k), 1.0f);
        }
        Signal tail = Band(r, 0.2, Curve({{0, 0.5}, {0.2, 0}}), Curve(1300), 1.0);
        MixInto(out, tail, Samples(0.035), 0.6f);
        Reverb(out, {0.3, 0.5, 0.15});
        return Done(out);
    }
    }
}

Signal Ants(Random& r, bool take) {
    Signal out;
    for (int k = 0; k < 16; ++k) {
        Signal step = Click(r, 4200 + r.Uniform(-600, 600), 0.006, 3);
        // Steps come every 25 ms with up to 8 ms of jitter, too little to swap two of them. They
        // run on past 0.3 s, so the voice or thud that tells take from drop lands among the
        // footsteps.
        MixInto(out, step, Samples(0.025 * k + r.Uniform(0, 0.008)), float(r.Uniform(0.3, 0.7)));
    }
    if (take) {
        Signal hup = Blip(Wave::Triangle, Curve({{0, 1200}, {0.08, 1700}}, true), 0.12, 0.005, 0.1);
        MixInto(out, hup, Samples(0.3), 0.6f);
    } else {
        Signal drop = Thump(240, 110, 0.15);
        MixInto(out, drop, Samples(0.3), 0.8f);
    }
    return Done(out, -6, -18);
}

// A candy rolling down a bamboo pipe: hollow wooden knocks falling in pitch over a roll.
Signal Bamboo(Random& r) {
    Signal out;
    static constexpr double knocks[] = {620, 540, 470, 410};
    for (size_t k = 0; k < std::size(knocks); ++k) {
        Signal tok = Fm(knocks[k], 1.0, Curve({{0, 1.5}, {0.03, 0.2}}), Curve({{0, 1}, {0.12, 0}}), 0.14);
        // The lift sits at 2.3 times each knock's own frequency, 1,426 Hz for the first, so the
        // hollow colour moves down along with the pitch.
        Biquad(tok, BiquadKind::Peak, Curve(knocks[k] * 2.3), 4, 6);
        MixInto(out, tok, Samples(0.11 * double(k)), 0.8f);
    }
    Signal roll = Band(r, 0.5, Curve({{0, 0.3}, {0.5, 0}}), Curve(700), 3);
    MixInto(out, roll, 0, 0.5f);
    return Done(out);
}

Signal Explosion(Random& r) {
    Signal blast = Noise(r, 1.5, Curve({{0, 1}, {0.01, 1}, {1.5, 0}}));
    Biquad(blast, BiquadKind::LowPass, Curve({{0, 3000}, {0.3, 500}, {1.5, 150}}, true), 0.8);
    Signal boom = Thump(90, 34, 0.9);
    Signal crack = Click(r, 2000, 0.03, 0.6);
    Signal out = Sum({{&blast, 1.0}, {&boom, 0.9}, {&crack, 0.5}});
    // The layers are clipped together so that they distort as one blast, and before the reverb so
    // that the room itself stays undistorted. The targets of -2 and -14 dB below are the highest
    // of these recipes.
    SoftClip(out, 1.5);
    Reverb(out, {0.5, 0.6, 0.15});
    return Done(out, -2, -14);
}

} // namespace

// Builds the list without rendering anything: each entry keeps a callable that makes its sound
// when it is given a Random. The entries keep the order in which they are added, and names are not
// checked for duplicates.
std::vector<SoundRecipe> EffectRecipes() {
    std::vector<SoundRecipe> list;
    // The loop flag has to match the recipe: the three entries that set it are the ones ending in
    // FinishLoop, while the others end in Done and fade to zero at both ends.
    auto add = [&](std::string name, std::string group, std::function<Signal(Random&)> make, bool loop = false) {
        list.push_back(
            {std::move(name), SoundKind::Effect, loop, std::move(group), loop ? "loop" : "", std::move(make)});
    };
    const std::string ui = "Interface";
    add("korv_logo_bubbles", ui, LogoBubbles);
    add("tap", ui, [](Random& r) { return Tap(r, 900); });
    add("button", ui, [](Random& r) { return Tap(r, 640); });
    add("win", ui, Win);
    // The callable's type demands a Random, so recipes without one are wrapped in a lambda that
    // ignores it.
    add("ring", ui, [](Random&) { return Ring(); });
    add("pause_down", ui, [](Random& r) { return PauseSweep(r, true); });
    add("pause_up", ui, [](Random& r) { return PauseSweep(r, false); });

    const std::string rope = "Rope and candy";
    for (int k = 1; k <= 4; ++k) {
        // k is captured by value because the recipe runs after this loop has ended. File names
        // count from 1 and the recipe from 0, hence k - 1.
        add("rope_bleak_" + std::to_string(k), rope, [k](Random& r) { return RopeCut(r, k - 1); });
    }
    add("rope_get", rope, RopeGet);
    add("chain_cut", rope, ChainCut);
    add("candy_break", rope, CandyBreak);
    add("candy_link", rope, CandyLink);
    add("synchro_idle", rope, SynchroIdle, true);
    add("wings_bomb", rope, WingsBomb);

    const std::string stars = "Stars";
    for (int k = 1; k <= 3; ++k) {
        // Star takes the count itself, from 1 to 3, so k is passed unchanged here.
        add("star_" + std::to_string(k), stars, [k](Random&) { return Star(k); });
    }
    add("star_light01", stars, [](Random& r) { return StarLight(r, false); });
    add("star_light02", stars, [](Random& r) { return StarLight(r, true); });

    const std::string objects = "Level objects";
    add("bubble", objects, BubbleBlip);
    add("bubble_break", objects, BubbleBreak);
    for (int k = 1; k <= 4; ++k) {
        add("pump_" + std::to_string(k), objects, [k](Random& r) { return PumpPuff(r, k - 1); });
    }
    add("spider_activate", objects, SpiderActivate);
    add("spider_fall", objects, [](Random&) { return SpiderFall(); });
    add("spider_win", objects, SpiderWin);
    add("wheel", objects, Wheel);
    add("gravity_on", objects, [](Random&) { return Gravity(true); });
    add("gravity_off", objects, [](Random&) { return Gravity(false); });
    add("bouncer", objects, [](Random&) { return Bouncer(); });
    add("spike_rotate_in", objects, [](Random& r) { return SpikeRotate(r, true); });
    add("spike_rotate_out", objects, [](Random& r) { return SpikeRotate(r, false); });
    add("electric", objects, Electric, true);
    add("buzz", objects, Bee);
    // The lambda is needed although the recipe takes a Random: a default argument is not part of a
    // function's type, so Teleport alone would not fit a callable with one parameter.
    add("teleport", objects, [](Random& r) { return Teleport(r); });
    add("scratch_in", objects, [](Random& r) { return Scratch(r, true); });
    add("scratch_out", objects, [](Random& r) { return Scratch(r, false); });
    add("ghost_puff", objects, GhostPuff);
    add("steam_start", objects, [](Random& r) { return Steam(r, 0); });
    add("steam_start_2", objects, [](Random& r) { return Steam(r, 1); });
    add("steam_end", objects, [](Random& r) { return Steam(r, 2); });
    add("lantern_teleport_in", objects, [](Random& r) { return LanternTeleport(r, true); });
    add("lantern_teleport_out", objects, [](Random& r) { return LanternTeleport(r, false); });
    add("mouse_rustle", objects, [](Random& r) { return Mouse(r, 0); });
    add("mouse_tap", objects, [](Random& r) { return Mouse(r, 1); });
    add("mouse_idle", objects, [](Random& r) { return Mouse(r, 2); });
    add("transporter_drop", objects, TransporterDrop);
    add("transporter_move", objects, TransporterMove);
    for (int k = 1; k <= 4; ++k) {
        add("transporter_click" + std::to_string(k), objects, [k](Random& r) { return TransporterClick(r, k - 1); });
    }
    add("gun", objects, Gun);
    add("sucker_drop", objects, [](Random&) { return SuckerDrop(); });
    add("sucker_land", objects, SuckerLand);
    add("rocket_start", objects, RocketStart);
    add("rocket_fly", objects, RocketFly, true);
    add("rocket_in_water", objects, RocketInWater);
    add("water_splash", objects, WaterSplash);
    add("snail_in", objects, [](Random& r) { return Snail(r, true); });
    add("snail_out", objects, [](Random& r) { return Snail(r, false); });
    add("hand_catch", objects, [](Random& r) { return Hand(r, 0); });
    add("hand_drop", objects, [](Random& r) { return Hand(r, 1); });
    add("hand_rotate", objects, [](Random& r) { return Hand(r, 2); });
    add("hand_clap", objects, [](Random& r) { return Hand(r, 3); });
    add("ants_take_candy", objects, [](Random& r) { return Ants(r, true); });
    add("ants_drop_candy", objects, [](Random& r) { return Ants(r, false); });
    add("bamboo_chutes", objects, Bamboo);
    add("explosion", objects, Explosion);

    add("xmas_bell", "Seasons", XmasBell);
    add("teleport_xmas", "Seasons", TeleportXmas);
    return list;
}

} // namespace Vinesnap::ContentGen::Audio
