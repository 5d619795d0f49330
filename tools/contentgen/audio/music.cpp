// The music: each track is a song sheet (tempo, metre, key, chords per bar, a form of two-bar
// phrases, the instruments and the drum grooves), played by a step sequencer. The melody comes
// from a seeded grammar: every phrase letter of the form gets a motif (a rhythm of one of a few
// cells and a shape of mostly stepwise moves); a motif is realised over the chords under it, its
// strong beats snapped to chord tones, so that a repeated letter sounds like the same tune over
// new harmony. Notes that ring past the end of the loop wrap round to its start and the reverb
// runs over the loop twice, so the last sample leads straight back into the first.
#include "audio/music.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <stdexcept>

namespace Vinesnap::ContentGen::Audio {

namespace {

// ---- Instruments -----------------------------------------------------------------------------

enum class Instrument {
    Pluck,  // a plucked string (harp, guitar)
    Harp,   // a softer, darker pluck
    EPiano, // an electric piano
    Marimba,
    Bell,       // tubular bell
    Celesta,    // a glassy music-box chime
    SquareLead, // a soft chip lead with delayed vibrato
    SawLead,
    Flute,
    Theremin, // a sine with deep vibrato that glides between notes
    Pad,      // detuned saws, slow in and out
    Organ,
    Kalimba,
    SteelPan,
    SubBass,
    PluckBass,
    TubaBass, // a round staccato bass for oom-pah
};

enum class Drum { Kick, Snare, Rim, HatClosed, HatOpen, Shaker, Clap, WoodBlock, Conga, Sleigh, Tambourine };

// Shapes a note as a plateau: a rise over attack, full level until hold, then a fade over release,
// with no decay stage. The callers render at least hold + release of sound, so the fade can finish
// inside the buffer. Harp holds for seconds + 0.4 and fades for 0.6, which is exactly its seconds
// + 1.0. A shorter buffer would end the note with a click.
Signal Enveloped(Signal s, double attack, double hold, double release) {
    Adsr adsr{attack, 0.0, 1.0, release};
    for (size_t i = 0; i < s.size(); ++i) {
        s[i] *= float(adsr.At(double(i) / kRate, hold));
    }
    return s;
}

// Turns one note into a mono signal at its own natural level; the gain of a Part balances it
// later, in Place. The result is usually longer than seconds because the ring or release is added
// to it. Marimba, Bell, Celesta and Kalimba ignore seconds and ring for a fixed time. The plucked
// strings and the flute's breath take from random, so adding or dropping such a note changes what
// later notes draw.
Signal RenderNote(Instrument instrument, double note, double seconds, Random& random) {
    const double f = MidiToHz(note);
    switch (instrument) {
    case Instrument::Pluck: {
        Signal s = Pluck(random, f, seconds + 0.6, 0.6, 0.996);
        return Enveloped(std::move(s), 0.001, seconds, 0.5);
    }
    case Instrument::Harp: {
        Signal s = Pluck(random, f, seconds + 1.0, 0.35, 0.998);
        LowPass1(s, Curve(3500));
        return Enveloped(std::move(s), 0.002, seconds + 0.4, 0.6);
    }
    case Instrument::EPiano: {
        const double length = seconds + 0.5;
        // The modulation falls quickly at first, so the attack is bright and the sustain mellow.
        // Since length is at least 0.5 for any note that isn't negative, the point at 0.3 stays
        // ahead of the last one.
        Signal s = Fm(f, 1.0, Curve({{0, 1.8}, {0.3, 0.5}, {length, 0.2}}), Curve(1), length);
        // The tine is a short FM tone an octave up that has faded out by 0.1 s, just inside its
        // 0.12 s buffer. It is mixed in before the loop below so that it shares the note's
        // percussive decay.
        Signal tine = Fm(f * 2, 7.0, Curve({{0, 0.8}, {0.05, 0.0}}), Curve({{0, 0.25}, {0.1, 0}}), 0.12);
        MixInto(s, tine);
        for (size_t i = 0; i < s.size(); ++i) {
            s[i] *= float(Percussive(double(i) / kRate, 0.003, 2.2));
        }
        return Enveloped(std::move(s), 0.0, seconds, 0.4);
    }
    // The FM part supplies the knock, its modulation gone after 40 ms, and a plain tone at the
    // note's pitch supplies the body. Both last 0.6 s, however long the written note is.
    case Instrument::Marimba: {
        Signal s = Fm(f, 4.0, Curve({{0, 1.2}, {0.04, 0.0}}), Curve(0.35), 0.6);
        ToneSpec body;
        body.frequency = Curve(f);
        AddTone(s, body, 0.6);
        for (size_t i = 0; i < s.size(); ++i) {
            s[i] *= float(Percussive(double(i) / kRate, 0.002, 0.55));
        }
        return s;
    }
    case Instrument::Bell: {
        Signal s(size_t(Samples(2.5)), 0.0f);
        // Partials that aren't whole multiples of the pitch, such as 1.19 and 2.51, give the
        // metallic colour. Each has its own decay of 2.4 / (0.6 + ratio), so high ones die first:
        // about 2.2 s at ratio 0.5, 1.5 s at 1.0 and 0.67 s at 3.0. The two arrays are read with
        // one index and must keep the same length.
        static constexpr double ratios[] = {0.5, 1.0, 1.19, 1.56, 2.0, 2.51, 3.0};
        static constexpr double levels[] = {0.3, 1.0, 0.4, 0.25, 0.45, 0.2, 0.12};
        for (size_t p = 0; p < std::size(ratios); ++p) {
            for (size_t i = 0; i < s.size(); ++i) {
                const double t = double(i) / kRate;
                s[i] += float(levels[p] * std::sin(kTwoPi * f * ratios[p] * t) *
                              Percussive(t, 0.002, 2.4 / (0.6 + ratios[p])));
            }
        }
        // The levels add up to 2.72, so halving them holds the worst case near 1.36.
        Gain(s, 0.5);
        return s;
    }
    // The fundamental rings for the length of the note while the partials two and four octaves'
    // worth of harmonics above it, at ratios 2 and 4, fade much sooner, leaving a bright strike
    // and a pure tail.
    case Instrument::Celesta: {
        Signal s(size_t(Samples(1.4)), 0.0f);
        for (size_t i = 0; i < s.size(); ++i) {
            const double t = double(i) / kRate;
            s[i] = float(std::sin(kTwoPi * f * t) * Percussive(t, 0.002, 1.3) +
                         0.3 * std::sin(kTwoPi * f * 4 * t) * Percussive(t, 0.001, 0.25) +
                         0.15 * std::sin(kTwoPi * f * 2.0 * t) * Percussive(t, 0.001, 0.6));
        }
        return s;
    }
    case Instrument::SquareLead:
    case Instrument::SawLead: {
        ToneSpec spec;
        spec.wave = instrument == Instrument::SquareLead ? Wave::Pulse25 : Wave::Saw;
        spec.frequency = Curve(f);
        // Short notes stay straight, since they would end before a vibrato could be heard as one.
        // At 126 bpm an eighth sounds for about 0.22 s and gets none, while a quarter sounds for
        // about 0.44 s and does.
        spec.vibratoDepth = seconds > 0.3 ? 0.12 : 0;
        spec.vibratoRate = 5.5;
        Signal s = Tone(spec, seconds + 0.15);
        // The cutoff is a multiple of the pitch, so high and low notes keep the same brightness.
        // It closes from the eighth harmonic to the fourth in the first 0.2 s.
        Biquad(s, BiquadKind::LowPass, Curve({{0, f * 8}, {0.2, f * 4}}, true), 0.9);
        return Enveloped(std::move(s), 0.008, seconds, 0.12);
    }
    case Instrument::Flute: {
        ToneSpec spec;
        spec.frequency = Curve(f);
        spec.vibratoDepth = 0.15;
        spec.vibratoRate = 5;
        Signal s = Tone(spec, seconds + 0.2);
        ToneSpec octave = spec;
        octave.frequency = Curve(f * 2);
        octave.amplitude = Curve(0.12);
        AddTone(s, octave, seconds + 0.2);
        // Breath is quiet noise filtered around the octave, so it follows the pitch instead of
        // hissing at one fixed height.
        Signal breath = Noise(random, seconds + 0.2, Curve(0.05));
        Biquad(breath, BiquadKind::BandPass, Curve(f * 2), 2);
        MixInto(s, breath);
        return Enveloped(std::move(s), 0.04, seconds, 0.15);
    }
    case Instrument::Theremin: {
        ToneSpec spec;
        // Each note slides up from 0.94 of its own pitch, a little over a semitone below, within
        // 70 ms. The slide doesn't depend on the note before it, so notes can be rendered
        // separately.
        spec.frequency = Curve({{0, f * 0.94}, {0.07, f}}, true);
        spec.vibratoDepth = 0.35;
        spec.vibratoRate = 6;
        Signal s = Tone(spec, seconds + 0.2);
        ToneSpec second = spec;
        // 1.88 is twice 0.94: the second partial has to glide in step with the first, or the two
        // would drift out of tune during the slide.
        second.frequency = Curve({{0, f * 1.88}, {0.07, f * 2}}, true);
        second.amplitude = Curve(0.1);
        AddTone(s, second, seconds + 0.2);
        return Enveloped(std::move(s), 0.06, seconds, 0.2);
    }
    case Instrument::Pad: {
        ToneSpec a;
        a.wave = Wave::Saw;
        a.frequency = Curve(f * 1.003);
        ToneSpec b = a;
        b.frequency = Curve(f * 0.997);
        // Starting the second saw at another phase keeps the two from lining up at the first
        // sample. With the detuning of 0.3 percent either way they then beat slowly, about 1.3
        // times a second at 220 Hz.
        b.phase = 0.37;
        Signal s = Tone(a, seconds + 0.6);
        AddTone(s, b, seconds + 0.6);
        // The cutoff follows the pitch up to 480 Hz, where five times the pitch reaches 2400, and
        // stays there for higher notes so that they don't turn harsh.
        Biquad(s, BiquadKind::LowPass, Curve(std::min(2400.0, f * 5)), 0.7);
        Gain(s, 0.5);
        return Enveloped(std::move(s), 0.25, seconds, 0.6);
    }
    case Instrument::Organ: {
        ToneSpec spec;
        spec.frequency = Curve(f);
        Signal s = Tone(spec, seconds + 0.1);
        // Sine partials stacked like organ stops, including one an octave below. With the
        // fundamental they add up to 2.4, which the gain of 0.45 brings back to about 1.08.
        for (auto [ratio, level] : {std::pair{2.0, 0.5}, {3.0, 0.3}, {4.0, 0.2}, {0.5, 0.4}}) {
            ToneSpec partial;
            partial.frequency = Curve(f * ratio);
            partial.amplitude = Curve(level);
            AddTone(s, partial, seconds + 0.1);
        }
        Gain(s, 0.45);
        return Enveloped(std::move(s), 0.01, seconds, 0.08);
    }
    // The partial at 5.4 times the pitch lasts under a tenth of a second and is heard as the click
    // of the tine; the fundamental carries the rest of the note.
    case Instrument::Kalimba: {
        Signal s(size_t(Samples(1.0)), 0.0f);
        for (size_t i = 0; i < s.size(); ++i) {
            const double t = double(i) / kRate;
            s[i] = float(std::sin(kTwoPi * f * t) * Percussive(t, 0.001, 0.9) +
                         0.35 * std::sin(kTwoPi * f * 5.4 * t) * Percussive(t, 0.001, 0.08) +
                         0.2 * std::sin(kTwoPi * f * 3.0 * t) * Percussive(t, 0.001, 0.2));
        }
        return s;
    }
    case Instrument::SteelPan: {
        // Even a very short chord stroke rings for 0.6 s. The same length sets the percussive
        // decay below, so a longer note also dies away more slowly, and no release envelope is
        // needed.
        const double length = std::max(0.6, seconds + 0.3);
        Signal s = Fm(f, 2.0, Curve({{0, 1.4}, {0.15, 0.6}}), Curve(1), length);
        ToneSpec shimmer;
        shimmer.frequency = Curve(f * 3.01);
        shimmer.amplitude = Curve(0.15);
        AddTone(s, shimmer, length);
        for (size_t i = 0; i < s.size(); ++i) {
            s[i] *= float(Percussive(double(i) / kRate, 0.004, length));
        }
        return s;
    }
    case Instrument::SubBass: {
        ToneSpec spec;
        spec.frequency = Curve(f);
        Signal s = Tone(spec, seconds + 0.1);
        ToneSpec edge;
        // A quiet triangle an octave up adds harmonics to a bass that is otherwise one low sine,
        // so that the line can still be followed where the fundamental is hard to hear.
        edge.wave = Wave::Triangle;
        edge.frequency = Curve(f * 2);
        edge.amplitude = Curve(0.2);
        AddTone(s, edge, seconds + 0.1);
        return Enveloped(std::move(s), 0.005, seconds, 0.08);
    }
    case Instrument::PluckBass: {
        Signal s = Pluck(random, f, seconds + 0.3, 0.4, 0.995);
        ToneSpec sub;
        sub.frequency = Curve(f);
        sub.amplitude = Curve(0.4);
        AddTone(s, sub, seconds + 0.3);
        LowPass1(s, Curve(1600));
        return Enveloped(std::move(s), 0.002, seconds, 0.15);
    }
    case Instrument::TubaBass: {
        ToneSpec spec;
        spec.wave = Wave::Triangle;
        spec.frequency = Curve(f);
        Signal s = Tone(spec, seconds + 0.1);
        ToneSpec sub;
        sub.frequency = Curve(f);
        sub.amplitude = Curve(0.5);
        AddTone(s, sub, seconds + 0.1);
        LowPass1(s, Curve(900));
        // Holding for four fifths of the written length leaves a gap before the next note, which
        // makes the bass staccato even when the line asks for longer notes.
        return Enveloped(std::move(s), 0.015, seconds * 0.8, 0.08);
    }
    }
    return {};
}

// Renders one hit of a drum at a fixed length. Most drums contain noise or random pitches, so
// repeated calls give slightly different takes; Play uses this to build a small set of takes per
// drum. WoodBlock takes nothing from random.
Signal RenderDrum(Drum drum, Random& random) {
    // Noise with a fast percussive decay, the raw material for the drums below. Each call draws
    // fresh noise, so the bursts within one clap differ from each other.
    auto burst = [&](double seconds, double decay) {
        Signal s = Noise(random, seconds);
        for (size_t i = 0; i < s.size(); ++i) {
            s[i] *= float(Percussive(double(i) / kRate, 0.001, decay));
        }
        return s;
    };
    switch (drum) {
    case Drum::Kick: {
        ToneSpec spec;
        // The pitch drops from 130 to 60 Hz in 50 ms, which is heard as the thump, then sinks to
        // 42 Hz while the sound fades. The noise click mixed in afterwards marks the very start of
        // the hit.
        spec.frequency = Curve({{0, 130}, {0.05, 60}, {0.3, 42}}, true);
        Signal s = Tone(spec, 0.35);
        for (size_t i = 0; i < s.size(); ++i) {
            s[i] *= float(Percussive(double(i) / kRate, 0.001, 0.33));
        }
        Signal click = burst(0.01, 0.008);
        LowPass1(click, Curve(3000));
        MixInto(s, click, 0, 0.3f);
        return s;
    }
    case Drum::Snare: {
        // The noise is filtered and raised before the body is added, so the band-pass doesn't
        // touch the low tone at 230 to 180 Hz. That tone ends after 0.1 s and leaves the rattle to
        // ring on.
        Signal s = burst(0.2, 0.18);
        Biquad(s, BiquadKind::BandPass, Curve(2200), 0.7);
        Gain(s, 1.6);
        ToneSpec body;
        body.frequency = Curve({{0, 230}, {0.05, 180}}, true);
        body.amplitude = Curve({{0, 0.6}, {0.1, 0}});
        AddTone(s, body, 0.1);
        return s;
    }
    case Drum::Rim: {
        Signal s = burst(0.04, 0.03);
        Biquad(s, BiquadKind::BandPass, Curve(1700), 5);
        // The narrow band-pass lets through only a small part of the noise, so the level has to be
        // raised well above that of a plain burst.
        Gain(s, 3);
        return s;
    }
    case Drum::HatClosed:
    case Drum::HatOpen: {
        Signal s = burst(drum == Drum::HatOpen ? 0.3 : 0.06, drum == Drum::HatOpen ? 0.28 : 0.05);
        // Open and closed hats differ only in length and decay. Running the filter twice makes the
        // slope steeper, which leaves less low noise to cloud the mix.
        HighPass1(s, Curve(7000));
        HighPass1(s, Curve(7000));
        return s;
    }
    case Drum::Shaker: {
        // The noise swells for 30 ms before it fades, unlike the sharp start of a burst, so the
        // shaker is loudest slightly after the step it is placed on.
        Signal s = Noise(random, 0.09, Curve({{0, 0}, {0.03, 1}, {0.09, 0}}));
        Biquad(s, BiquadKind::BandPass, Curve(6500), 1.2);
        LowPass1(s, Curve(9000));
        return s;
    }
    case Drum::Clap: {
        Signal s;
        // Three short bursts at 0, 8 and 16 ms imitate several hands, and the tail takes over at
        // 24 ms. The signal starts out empty, so this relies on MixInto lengthening its target to
        // fit each part.
        for (int k = 0; k < 3; ++k) {
            Signal b = burst(0.02, 0.015);
            MixInto(s, b, Samples(0.008 * k));
        }
        Signal tail = burst(0.15, 0.14);
        MixInto(s, tail, Samples(0.024), 0.6f);
        Biquad(s, BiquadKind::BandPass, Curve(1500), 1.0);
        Gain(s, 1.5);
        return s;
    }
    case Drum::WoodBlock: {
        Signal s = Fm(900, 1.5, Curve({{0, 1.0}, {0.02, 0}}), Curve(1), 0.1);
        for (size_t i = 0; i < s.size(); ++i) {
            s[i] *= float(Percussive(double(i) / kRate, 0.001, 0.08));
        }
        return s;
    }
    case Drum::Conga: {
        ToneSpec spec;
        spec.frequency = Curve({{0, 320}, {0.04, 230}}, true);
        Signal s = Tone(spec, 0.25);
        for (size_t i = 0; i < s.size(); ++i) {
            s[i] *= float(Percussive(double(i) / kRate, 0.001, 0.22));
        }
        // The slap of the hand is a separate filtered burst over the falling skin tone. It is
        // mixed in after the tone's decay has been applied, so its own envelope alone shapes it.
        Signal slap = burst(0.02, 0.015);
        Biquad(slap, BiquadKind::BandPass, Curve(1800), 1);
        MixInto(s, slap, 0, 0.4f);
        return s;
    }
    case Drum::Sleigh: {
        Signal s(size_t(Samples(0.2)), 0.0f);
        // Six jingles of random pitch scattered over 30 ms blur into one shake. The latest one
        // ends by 0.03 + 0.15 = 0.18 s, inside the 0.2 s buffer, and at 0.3 each they reach about
        // 1.8 at most if their peaks coincide.
        for (int k = 0; k < 6; ++k) {
            Signal jingle = Fm(random.Uniform(5000, 6800), 1.41, Curve({{0, 2.5}, {0.05, 0.4}}), Curve(1), 0.15);
            for (size_t i = 0; i < jingle.size(); ++i) {
                jingle[i] *= float(Percussive(double(i) / kRate, 0.001, 0.12));
            }
            MixInto(s, jingle, random.Int(0, Samples(0.03)), 0.3f);
        }
        return s;
    }
    case Drum::Tambourine: {
        Signal s = burst(0.15, 0.12);
        Biquad(s, BiquadKind::BandPass, Curve(8000), 1.5);
        return s;
    }
    }
    return {};
}

// ---- Song sheets -----------------------------------------------------------------------------

struct Chord {
    // Added to the tonic before the tones are: root 7 with kDom7 over a tonic of 72 gives 79, 83,
    // 86 and 89. The voices then move such notes by octaves into their own range.
    int root;               // semitones above the key's tonic
    std::vector<int> tones; // intervals above the chord's root
};

// The order of the tones matters as well as their content: the counter line and the walking bass
// pick them by index. The 14 of kAdd9 lies beyond an octave and is folded to 2 when a note is
// tested against the chord.
const std::vector<int> kMaj{0, 4, 7}, kMin{0, 3, 7}, kMaj7{0, 4, 7, 11}, kMin7{0, 3, 7, 10}, kDom7{0, 4, 7, 10},
    kSus4{0, 5, 7}, kAdd9{0, 4, 7, 14};

// Semitones above the tonic, rising, one octave long. The melody code counts on seven notes per
// scale: the search in SnapToChord and the return to the tonic at the end of Melody both have
// seven written in.
const std::vector<int> kMajorScale{0, 2, 4, 5, 7, 9, 11};
const std::vector<int> kMinorScale{0, 2, 3, 5, 7, 8, 10};
const std::vector<int> kDorianScale{0, 2, 3, 5, 7, 9, 10};

// Picks the pattern that Accompaniment writes for each bar. The patterns are laid out from the
// song's beats or steps, so they fit both metres without separate tables.
enum class Comp {
    Sustain,  // the chord held for the bar, struck again at its middle
    Arpeggio, // chord tones one after the other in eighths
    Arp16,    // ... in sixteenths
    OffBeat,  // short chords on the offbeats
    Waltz,    // oom-pah-pah: the chord on beats two and three
    Strum,    // a gentle strum on every beat
};

// Picks the pattern of BassLine. Syncopated strikes at eighths 0, 3 and 6 and so needs a bar of
// four beats; in a bar of three the last hit would already belong to the next bar.
enum class BassStyle { Roots, RootFifth, Octaves, Walking, OomPah, Syncopated };

struct Part {
    Instrument instrument;
    // Scales the reverb send as well as the direct sound, so turning a part down keeps its balance
    // of dry and wet.
    double gain;
    double pan;    // -1 left .. 1 right
    double reverb; // send level
};

struct Song {
    // Also the seed of the random generator in Play, so renaming a song gives it a different tune.
    std::string name;
    std::string mood;
    // Together with beats and the length of the form this sets the loop's duration, which Play
    // requires to be 40 to 60 seconds.
    double bpm;
    int beats; // per bar
    int tonic; // MIDI note of the key's tonic, in the lead's octave
    std::vector<int> scale;
    // The bar number modulo the size picks the chord, so 24 bars over eight chords run through
    // them three times. The list must not be empty.
    std::vector<Chord> chords; // one per bar, repeated to fill the bars
    // Two characters have a special meaning: '-' rests the lead and borrows the tune of the first
    // letter, so the form should open with a letter, and 'B' is where a counter voice plays its
    // long notes.
    std::string form;          // a letter per two-bar phrase; the form's length sets the bars
    Part lead;
    Part comp;
    Comp compStyle;
    Part bass;
    BassStyle bassStyle;
    // A row is stretched evenly over one bar whatever its length. Any character other than '.' and
    // 'x' is played soft.
    std::vector<std::pair<Drum, std::string>> groove; // a row of steps per bar: 'x' hit, 'o' soft, '.' rest
    double drumGain = 0.5;
    // Where it isn't a Pad, this part also plays the answers in the '-' phrases.
    std::optional<Part> counter = std::nullopt; // a second voice that answers the lead in the 'B' phrases
    // At 96 bpm a sixteenth lasts about 0.156 s, so a swing of 0.5 delays the odd ones by about
    // 0.078 s.
    double swing = 0;                           // delay of the off sixteenths, in steps
    ReverbSpec room{0.55, 0.45, 0.2};
    // Applies to the counter line too, but not to comp or bass. Multiples of 12 keep both voices
    // in the song's key.
    double leadOctave = 0; // semitones added to the lead
};

// One note of the sequence in seconds.
struct Note {
    double start;
    // The time the note is held; the sound itself may ring on past it, depending on the
    // instrument.
    double length;
    // A MIDI note. The tune and the backing write whole numbers here, though the type is a double.
    double pitch;
    double velocity;
    bool answer = false; // the tune echoed an octave down while the lead rests
};

// ---- The melody grammar ----------------------------------------------------------------------

struct Motif {
    int start = 2;                           // scale degree the phrase starts near
    std::vector<std::pair<int, int>> rhythm; // (start step, length in steps) over the phrase
    // One entry fewer than rhythm: moves[i - 1] leads to note i, as the first note takes its
    // degree from start.
    std::vector<int> moves;                  // scale steps from note to note
};

// Rhythm cells of one bar in eighths (4/4: 8 steps, 3/4: 6 steps); the second bar of a phrase
// takes a cadence cell that ends on a long note.
std::vector<std::vector<std::pair<int, int>>> Cells(int steps, bool cadence) {
    // Six steps mean 3/4; any other count gets the 4/4 tables, whose cells span eight steps. Cells
    // must stay within the bar, or notes would run into the next one.
    if (steps == 6) {
        if (cadence) {
            return {{{0, 4}, {4, 2}}, {{0, 6}}, {{0, 2}, {2, 4}}};
        }
        return {{{0, 2}, {2, 2}, {4, 2}},
                {{0, 3}, {3, 1}, {4, 2}},
                {{0, 4}, {4, 1}, {5, 1}},
                {{0, 2}, {2, 1}, {3, 1}, {4, 2}}};
    }
    if (cadence) {
        return {{{0, 2}, {2, 2}, {4, 4}}, {{0, 3}, {3, 5}}, {{0, 1}, {1, 1}, {2, 6}}, {{0, 8}}};
    }
    // The last of these cells starts on step 1, so a phrase may open with a short rest instead of
    // on the beat.
    return {{{0, 2}, {2, 2}, {4, 2}, {6, 2}}, {{0, 3}, {3, 1}, {4, 2}, {6, 2}},
            {{0, 1}, {1, 1}, {2, 2}, {4, 4}}, {{0, 2}, {2, 1}, {3, 1}, {4, 2}, {6, 1}, {7, 1}},
            {{0, 3}, {3, 3}, {6, 2}},         {{1, 1}, {2, 2}, {4, 2}, {6, 2}}};
}

// Draws everything that gives a phrase its identity: the starting degree, a plain bar, a cadence
// bar and the moves between notes. It knows nothing of the chords; Melody fits the result to them
// each time the letter returns.
Motif MakeMotif(Random& random, int stepsPerBar) {
    Motif motif;
    // Degrees 2 and 4 appear twice, so each is drawn two times in seven and the others once. Most
    // phrases therefore begin on the third or fifth of the key or near them.
    static constexpr int starts[] = {0, 2, 4, 4, 2, 7, 5};
    motif.start = starts[random.Int(0, 6)];
    const auto plain = Cells(stepsPerBar, false);
    const auto cadence = Cells(stepsPerBar, true);
    for (auto [start, length] : plain[size_t(random.Int(0, int(plain.size()) - 1))]) {
        motif.rhythm.push_back({start, length});
    }
    for (auto [start, length] : cadence[size_t(random.Int(0, int(cadence.size()) - 1))]) {
        // The cadence bar is shifted by one bar so that the starts count through the whole phrase:
        // step 4 of the cell becomes step 12 in 4/4.
        motif.rhythm.push_back({start + stepsPerBar, length});
    }
    // An arch: rising through the first half of the phrase, falling through the second, mostly
    // by step with the odd leap.
    const size_t n = motif.rhythm.size();
    for (size_t i = 1; i < n; ++i) {
        // With seven notes the moves into notes 1 to 3 rise and those into notes 4 to 6 fall.
        const bool rising = i < (n + 1) / 2;
        const double r = random.Uniform();
        // One draw sets the size: a step half of the time, two degrees a quarter, a repeated note
        // 13 percent, three degrees 8 percent and four degrees 4 percent. One move in five then
        // turns against the arch, which keeps the line from being a plain hill.
        int move = r < 0.5 ? 1 : r < 0.75 ? 2 : r < 0.88 ? 0 : r < 0.96 ? 3 : 4;
        if (random.Chance(0.2)) {
            move = -move;
        }
        motif.moves.push_back(rising ? move : -move);
    }
    return motif;
}

// A scale degree (any octave, 0 = the tonic) as a MIDI note.
double DegreeToNote(const Song& song, int degree) {
    const int size = int(song.scale.size());
    // Rounding down is needed for degrees below the tonic. In C major with tonic 72, degree -3
    // gives octave -1 and index 4, so 72 + 7 - 12 = 67; plain integer division would give octave 0
    // and a negative index. Degree 9 gives octave 1 and index 2, so 88.
    const int octave = int(std::floor(double(degree) / size));
    const int index = degree - octave * size;
    return song.tonic + song.leadOctave + song.scale[size_t(index)] + 12 * octave;
}

bool InChord(const Song& song, const Chord& chord, double note) {
    // The remainder is taken twice because in C++ it is negative for a negative number, and notes
    // below the chord's root are common. With tonic 72 and root 7, note 67 gives -12 and so pitch
    // class 0, the root.
    const int pc = ((int(note) - song.tonic - chord.root) % 12 + 12) % 12;
    return std::any_of(chord.tones.begin(), chord.tones.end(), [pc](int t) { return t % 12 == pc; });
}

// The nearest degree to `degree` whose note belongs to the chord.
int SnapToChord(const Song& song, const Chord& chord, int degree) {
    // Searches outwards and tries upwards first, so a tie goes to the higher note: degree 3 over
    // the tonic's major triad becomes 4, not 2. Six degrees each way reach every note name of a
    // seven-note scale.
    for (int distance = 0; distance < 7; ++distance) {
        for (int sign : {1, -1}) {
            const int d = degree + sign * distance;
            if (InChord(song, chord, DegreeToNote(song, d))) {
                return d;
            }
        }
    }
    // Reached when the chord has no note in common with the scale within the search; the degree is
    // then left alone.
    return degree;
}

// A chord tone outside the scale (the major chord on the fifth of a minor key) beats against the
// scale note a semitone away; the melody takes the chord's note instead.
double FitChromatic(const Song& song, const Chord& chord, double note) {
    for (int tone : chord.tones) {
        const double chordNote = song.tonic + chord.root + tone;
        // The chord's tones are built around the tonic while the melody may lie elsewhere, so they
        // are tried in several octaves. In E minor, tonic 64, the major chord on 7 contains 75. A
        // melody note of 74 is a semitone away, isn't in the chord, and 75 isn't in the scale, so
        // 75 is played.
        for (int octave = -3; octave <= 3; ++octave) {
            const double candidate = chordNote + 12 * octave;
            if (std::abs(candidate - note) == 1 && !InChord(song, chord, note)) {
                const int pc = ((int(candidate) - song.tonic) % 12 + 12) % 12;
                if (std::find(song.scale.begin(), song.scale.end(), pc) == song.scale.end()) {
                    return candidate;
                }
            }
        }
    }
    return note;
}

// Walks through the form phrase by phrase and turns each motif into timed notes over the current
// chords. Order matters within a note: move, snap to the chord, clamp to the range, then fit to
// chromatic chord tones. The snapped degree is where the next move starts, so the same motif bends
// to its harmony.
std::vector<Note> Melody(const Song& song, Random& random, double stepSeconds, int stepsPerBar) {
    std::map<char, Motif> motifs;
    std::vector<Note> notes;
    int degree = 4;
    // The range in scale degrees: from the fifth below the tonic to the third above its octave, or
    // 67 to 88 for a C major tune with tonic 72.
    const int low = -3, high = 9;
    const size_t phrases = song.form.size();
    for (size_t p = 0; p < phrases; ++p) {
        // In a '-' phrase the lead rests and another voice answers with the first phrase's tune
        // an octave down.
        const bool answer = song.form[p] == '-';
        const char letter = answer ? song.form[0] : song.form[p];
        // A motif is made when its letter first appears and reused afterwards, so the order of
        // letters in the form decides which random draws each one gets.
        if (!motifs.count(letter)) {
            motifs[letter] = MakeMotif(random, stepsPerBar);
        }
        const Motif& motif = motifs[letter];
        const bool last = p + 1 == phrases || song.form[p + 1] != letter;
        for (size_t i = 0; i < motif.rhythm.size(); ++i) {
            const auto [start, length] = motif.rhythm[i];
            // Steps count from the start of the loop. In 4/4 the note at start 12 of phrase 3
            // falls on step 3 * 16 + 12 = 60, which is bar 7, and takes that bar's chord.
            const int step = int(p) * 2 * stepsPerBar + start;
            const int bar = step / stepsPerBar;
            const Chord& chord = song.chords[size_t(bar) % song.chords.size()];
            if (i == 0) {
                degree = motif.start;
            } else {
                int move = motif.moves[i - 1];
                // A move that would leave the range is turned round: from degree 8 a move of 3
                // would give 11, so the tune goes down to 5. Moves span at most four degrees, so
                // the reversed one stays inside.
                if (degree + move > high || degree + move < low) {
                    move = -move;
                }
                degree += move;
            }
            // In 4/4 this marks beats one and three, every fourth eighth; in 3/4 it marks each
            // beat. Weak notes are not snapped and may pass between chord tones.
            const bool strong = start % (stepsPerBar / (song.beats == 3 ? 3 : 2)) == 0;
            const bool final = i + 1 == motif.rhythm.size();
            if (strong || final) {
                degree = SnapToChord(song, chord, degree);
            }
            // Degrees are rounded to the nearest tonic before snapping: 5 / 7 rounds to 1 and
            // gives degree 7, while 3 / 7 rounds to 0. If the chord doesn't contain the tonic, the
            // snap then picks its nearest tone.
            if (final && last && p + 1 == phrases) {
                // The loop's last phrase comes home to the tonic (or the chord's own root).
                degree = SnapToChord(song, chord, int(std::round(degree / 7.0)) * 7);
            }
            // Snapping can step just outside the range, so the limit is applied after it, even
            // where that costs the chord tone.
            degree = std::clamp(degree, low, high);
            const double note = FitChromatic(song, chord, DegreeToNote(song, degree));
            const double velocity = (strong ? 0.9 : 0.72) + random.Uniform(-0.05, 0.05);
            // Notes sound for 92 percent of their time, which separates repeated pitches. An
            // answer is lowered an octave and played a little softer, and is flagged so that Play
            // can give it another instrument.
            notes.push_back({step * stepSeconds, length * stepSeconds * 0.92, note - (answer ? 12 : 0),
                             velocity * (answer ? 0.85 : 1.0), answer});
        }
    }
    return notes;
}

// A second voice for the 'B' phrases: long notes a third or sixth under the chord's top.
std::vector<Note> CounterLine(const Song& song, double barSeconds) {
    std::vector<Note> notes;
    const int bars = int(song.form.size()) * 2;
    for (int bar = 0; bar < bars; ++bar) {
        if (song.form[size_t(bar / 2)] != 'B') {
            continue;
        }
        const Chord& chord = song.chords[size_t(bar) % song.chords.size()];
        // The first bar of a phrase takes the chord's third listed tone, usually the fifth, and
        // the second bar takes the one before it. In F major, tonic 65, the fifth over the tonic
        // chord is 65 - 12 + 7 = 60. The modulo keeps the index valid for chords of fewer tones.
        const double note =
            song.tonic + song.leadOctave - 12 + chord.root + chord.tones[size_t(bar % 2 ? 1 : 2) % chord.tones.size()];
        // A note more than six semitones above the tonic drops an octave, which keeps this voice
        // out of the lead's way.
        notes.push_back({bar * barSeconds, barSeconds * 0.95, note > song.tonic + 6 ? note - 12 : note, 0.7});
    }
    return notes;
}

// Chord tones voiced near a centre note, so that the voices move little from chord to chord.
std::vector<double> Voicing(const Song& song, const Chord& chord, double centre) {
    std::vector<double> out;
    for (int tone : chord.tones) {
        double note = song.tonic + chord.root + tone;
        // The two loops move each tone by octaves into a window of exactly twelve semitones, so
        // every tone has one place there. With tonic 72 and centre 69 the window runs from 63 up
        // to but not including 75: the chord on 0 becomes 64, 67, 72 and the one on 7 becomes 67,
        // 71, 74.
        while (note < centre - 6) {
            note += 12;
        }
        while (note >= centre + 6) {
            note -= 12;
        }
        out.push_back(note);
    }
    std::sort(out.begin(), out.end());
    return out;
}

// Writes the chords bar by bar in the song's pattern. Times are exact here; swing and small random
// delays are added later by Play.
std::vector<Note> Accompaniment(const Song& song, double stepSeconds, int stepsPerBar, int bars) {
    std::vector<Note> notes;
    const double beat = stepSeconds * 2;
    for (int bar = 0; bar < bars; ++bar) {
        const Chord& chord = song.chords[size_t(bar) % song.chords.size()];
        // Centred three semitones below the tonic, the chords sit under most of the melody. The
        // voices come back sorted from low to high, which the arpeggio and the strum depend on.
        const std::vector<double> voices = Voicing(song, chord, song.tonic - 3);
        const double t0 = bar * stepsPerBar * stepSeconds;
        switch (song.compStyle) {
        case Comp::Sustain:
            for (double v : voices) {
                notes.push_back({t0, stepsPerBar * stepSeconds * 0.5, v, 0.75});
                // The second stroke is softer, so the bar still has a clear beginning.
                notes.push_back({t0 + stepsPerBar * stepSeconds * 0.5, stepsPerBar * stepSeconds * 0.5, v, 0.6});
            }
            break;
        case Comp::Arpeggio:
        case Comp::Arp16: {
            const int per = song.compStyle == Comp::Arp16 ? 2 : 1;
            const int count = stepsPerBar * per;
            const double len = stepSeconds / per;
            static constexpr int order[] = {0, 1, 2, 3, 2, 1};
            std::vector<double> up = voices;
            // The lowest voice is repeated an octave up, so a triad has four notes for the pattern
            // to climb. The pattern runs 0 1 2 3 2 1 and starts afresh with each bar: eight
            // eighths play 0 1 2 3 2 1 0 1.
            up.push_back(voices.front() + 12);
            for (int k = 0; k < count; ++k) {
                const double v = up[size_t(order[k % 6]) % up.size()];
                // Each note lasts nearly twice its slot, so neighbours overlap and blend. The
                // accent falls on every beat in both speeds: every second eighth or every fourth
                // sixteenth.
                notes.push_back({t0 + k * len, len * 1.8, v, k % (2 * per) == 0 ? 0.8 : 0.6});
            }
            break;
        }
        case Comp::OffBeat:
            for (int b = 0; b < song.beats; ++b) {
                for (double v : voices) {
                    notes.push_back({t0 + b * beat + stepSeconds, stepSeconds * 0.7, v, 0.7});
                }
            }
            break;
        case Comp::Waltz:
            for (int b = 1; b < song.beats; ++b) {
                for (double v : voices) {
                    notes.push_back({t0 + b * beat, beat * 0.6, v, b == 1 ? 0.75 : 0.65});
                }
            }
            break;
        case Comp::Strum:
            for (int b = 0; b < song.beats; ++b) {
                // The strings are struck 12 ms apart from the bottom up, so a triad is spread over
                // 24 ms.
                for (size_t k = 0; k < voices.size(); ++k) {
                    notes.push_back({t0 + b * beat + 0.012 * double(k), beat * 0.9, voices[k], b == 0 ? 0.8 : 0.6});
                }
            }
            break;
        }
    }
    return notes;
}

// Writes the bass bar by bar. The root is first brought into a fixed low register and the pattern
// is then built around it, so songs in different keys share the same depth.
std::vector<Note> BassLine(const Song& song, double stepSeconds, int stepsPerBar, int bars) {
    std::vector<Note> notes;
    const double beat = stepSeconds * 2;
    for (int bar = 0; bar < bars; ++bar) {
        const Chord& chord = song.chords[size_t(bar) % song.chords.size()];
        const Chord& next = song.chords[size_t(bar + 1) % song.chords.size()];
        double root = song.tonic + chord.root - 24;
        // The root ends up between 33 and 45. With tonic 72 and a chord on 9 it starts at 57 and
        // drops to 45. The window is a little wider than an octave, so the two loops can't undo
        // each other.
        while (root < 33) {
            root += 12;
        }
        while (root > 45) {
            root -= 12;
        }
        const double fifth = root + 7;
        const double t0 = bar * stepsPerBar * stepSeconds;
        switch (song.bassStyle) {
        case BassStyle::Roots:
            notes.push_back({t0, beat * 1.8, root, 0.9});
            notes.push_back({t0 + beat * 2, beat * 1.8, root, 0.75});
            break;
        case BassStyle::RootFifth:
            for (int b = 0; b < song.beats; ++b) {
                notes.push_back({t0 + b * beat, beat * 0.8, b % 2 ? fifth : root, b == 0 ? 0.9 : 0.75});
            }
            break;
        case BassStyle::Octaves:
            for (int k = 0; k < stepsPerBar; ++k) {
                notes.push_back(
                    {t0 + k * stepSeconds, stepSeconds * 0.8, k % 2 ? root + 12 : root, k % 2 ? 0.6 : 0.85});
            }
            break;
        case BassStyle::Walking: {
            // The next bar's root is brought within six semitones of this one, and the last beat
            // approaches it from a semitone away. In D dorian, from 38 to 43, the bar plays 38,
            // 41, 45, 42. If the root stays the same, the approach comes from a semitone above.
            double target = song.tonic + next.root - 24;
            while (target < root - 6) {
                target += 12;
            }
            while (target > root + 6) {
                target -= 12;
            }
            const double steps[] = {root, root + chord.tones[1 % chord.tones.size()], fifth,
                                    target + (target > root ? -1 : 1)};
            for (int b = 0; b < song.beats; ++b) {
                notes.push_back({t0 + b * beat, beat * 0.9, steps[b % 4], b == 0 ? 0.9 : 0.75});
            }
            break;
        }
        case BassStyle::OomPah:
            notes.push_back({t0, beat * 0.8, root, 0.9});
            // In 4/4 the fifth answers on beat three, an octave below where that isn't too low:
            // root 34 has its fifth at 41 and plays 29. A waltz keeps only the downbeat and leaves
            // beats two and three to the chords.
            if (song.beats == 4) {
                notes.push_back({t0 + beat * 2, beat * 0.8, fifth - 12 >= 28 ? fifth - 12 : fifth, 0.8});
            }
            break;
        case BassStyle::Syncopated:
            // Hits at eighths 0, 3 and 6 divide the bar into groups of 3, 3 and 2, so the middle
            // one falls off the beat.
            for (int step : {0, 3, 6}) {
                notes.push_back(
                    {t0 + step * stepSeconds, stepSeconds * 1.6, step == 6 ? fifth : root, step ? 0.75 : 0.9});
            }
            break;
        }
    }
    return notes;
}

// ---- Mixing ----------------------------------------------------------------------------------

struct Mix {
    // Each buffer is exactly one loop long. send is mono and gathers what goes to the reverb, so
    // the room is computed once for the whole song.
    Signal left, right, send;
    int loop;
};

// Adds a sound into the loop; nothing is overwritten, so parts can be placed in any order. The
// sound may be longer than what remains of the loop.
void Place(Mix& mix, const Signal& sound, double start, const Part& part, double velocity) {
    const int at = std::max(0, Samples(start));
    // Maps pan -1..1 to a quarter circle, so left and right keep a constant total power. The
    // centre gives about 0.707 on each side, and -1 gives 1 on the left and 0 on the right.
    const double angle = (part.pan + 1) * 0.25 * 3.14159265358979;
    const float l = float(std::cos(angle) * part.gain * velocity);
    const float r = float(std::sin(angle) * part.gain * velocity);
    const float s = float(part.reverb * part.gain * velocity);
    for (size_t i = 0; i < sound.size(); ++i) {
        // Whatever rings past the end of the loop sounds over its start.
        const size_t p = (size_t(at) + i) % size_t(mix.loop);
        mix.left[p] += sound[i] * l;
        mix.right[p] += sound[i] * r;
        mix.send[p] += sound[i] * s;
    }
}

// Renders a whole song: the notes are written, rendered and placed part by part, then come the
// drums, the room and the master gain. One generator, seeded from the name, serves all of these in
// turn, so an extra random draw anywhere alters everything after it.
StereoSignal Play(const Song& song) {
    Random random(SeedOf(song.name));
    const int stepsPerBar = song.beats * 2; // eighths
    const double stepSeconds = 30.0 / song.bpm;
    const int bars = int(song.form.size()) * 2;
    const double loopSeconds = bars * stepsPerBar * stepSeconds;
    // Checked before any sound is made. At 80 bpm an eighth lasts 0.375 s, so eight phrases of two
    // 4/4 bars give 16 * 8 * 0.375 = 48 s. A change of tempo or form must stay within these
    // limits.
    if (loopSeconds < 40 || loopSeconds > 60) {
        throw std::runtime_error(song.name + ": a loop of " + std::to_string(loopSeconds) + " s");
    }
    Mix mix;
    mix.loop = Samples(loopSeconds);
    mix.left.assign(size_t(mix.loop), 0.0f);
    mix.right.assign(size_t(mix.loop), 0.0f);
    mix.send.assign(size_t(mix.loop), 0.0f);
    // Notes are delayed by up to 6 ms and never played early, so a note at the very start can't
    // get a negative time.
    auto humanise = [&](double t) { return t + random.Uniform(0, 0.006); };
    auto swung = [&](double t) {
        const double steps = t / (stepSeconds / 2);
        // Counts the time in sixteenths. The small addition catches a value such as 2.9999999 that
        // stands for 3, which would otherwise be taken as even. Notes that begin on an eighth have
        // an even count and stay where they are.
        const long whole = long(std::floor(steps + 1e-6));
        return whole % 2 == 1 ? t + song.swing * stepSeconds / 2 : t;
    };
    // The answer takes the second voice unless that only holds long notes.
    const Part answer =
        song.counter && song.counter->instrument != Instrument::Pad
            ? Part{song.counter->instrument, song.counter->gain * 1.3, song.counter->pan, song.counter->reverb}
            : Part{song.lead.instrument, song.lead.gain * 0.9, -0.3, song.lead.reverb};
    // Melody finishes before the first note is rendered, so the motifs depend on the seed and the
    // form alone and not on the lead's instrument. Its notes start on whole eighths, so they need
    // no swing.
    for (const Note& n : Melody(song, random, stepSeconds, stepsPerBar)) {
        const Part& part = n.answer ? answer : song.lead;
        const Signal s = RenderNote(part.instrument, n.pitch, n.length, random);
        Place(mix, s, humanise(n.start), part, n.velocity);
    }
    if (song.counter) {
        for (const Note& n : CounterLine(song, stepsPerBar * stepSeconds)) {
            Place(mix, RenderNote(song.counter->instrument, n.pitch, n.length, random), humanise(n.start),
                  *song.counter, n.velocity);
        }
    }
    for (const Note& n : Accompaniment(song, stepSeconds, stepsPerBar, bars)) {
        const Signal s = RenderNote(song.comp.instrument, n.pitch, n.length, random);
        Part part = song.comp;
        // The sine of the pitch serves as a fixed scatter of up to 0.25 either way, so a given
        // pitch is always heard from the same place.
        part.pan = song.comp.pan + 0.25 * std::sin(n.pitch); // spread the chord tones a little
        Place(mix, s, humanise(swung(n.start)), part, n.velocity);
    }
    for (const Note& n : BassLine(song, stepSeconds, stepsPerBar, bars)) {
        Place(mix, RenderNote(song.bass.instrument, n.pitch, n.length, random), humanise(swung(n.start)), song.bass,
              n.velocity);
    }
    // Drums: each row's steps spread over the bar.
    std::map<Drum, std::vector<Signal>> kit;
    for (const auto& [drum, row] : song.groove) {
        if (!kit.count(drum)) {
            // Four takes of each drum are rendered when it first appears in the groove, and hits
            // choose among them at random. Repeated hits don't sound mechanical, and no hit has to
            // be rendered twice.
            for (int k = 0; k < 4; ++k) {
                kit[drum].push_back(RenderDrum(drum, random));
            }
        }
        const double pan = drum == Drum::HatClosed || drum == Drum::HatOpen || drum == Drum::Tambourine ? 0.35
                           : drum == Drum::Shaker || drum == Drum::Sleigh                               ? -0.35
                           : drum == Drum::Conga || drum == Drum::WoodBlock                             ? 0.2
                                                                                                        : 0.0;
        // Place reads only gain, pan and send from a Part, so the instrument named here has no
        // effect. Snare and clap get more of the room than the rest.
        const Part part{Instrument::Pluck, song.drumGain, pan, drum == Drum::Snare || drum == Drum::Clap ? 0.25 : 0.08};
        const double stepLength = stepsPerBar * stepSeconds / double(row.size());
        for (int bar = 0; bar < bars; ++bar) {
            for (size_t k = 0; k < row.size(); ++k) {
                if (row[k] == '.') {
                    continue;
                }
                double t = bar * stepsPerBar * stepSeconds + double(k) * stepLength;
                // Swing applies only to rows written in sixteenths, where odd positions are the
                // ones to delay; in a row of another length the odd steps mean something else.
                // Drums get no random delay and so hold the beat steady.
                if (k % 2 == 1 && row.size() == size_t(stepsPerBar * 2)) {
                    t += song.swing * stepLength;
                }
                const double velocity = (row[k] == 'x' ? 0.9 : 0.5) + random.Uniform(-0.05, 0.05);
                Place(mix, kit[drum][size_t(random.Int(0, 3))], t, part, velocity);
            }
        }
    }
    // The room, run over the loop twice so that its tail at the start is the loop's own end.
    Signal send2 = mix.send;
    // The reverb starts from silence, so its first pass lacks the echoes of the loop's end. They
    // are present by the second pass, and that is the half that is added to the mix below.
    send2.insert(send2.end(), mix.send.begin(), mix.send.end());
    Signal wetLeft(send2.size(), 0.0f), wetRight(send2.size(), 0.0f);
    ReverbInto(send2, wetLeft, wetRight, song.room);
    for (size_t i = 0; i < size_t(mix.loop); ++i) {
        mix.left[i] += wetLeft[i + size_t(mix.loop)];
        mix.right[i] += wetRight[i + size_t(mix.loop)];
    }
    // Master: one gain for both channels, to a loudness that sits under the effects, and a soft
    // limit for the few peaks above it.
    Signal both = mix.left;
    // Both channels are measured as one signal, because separate gains would shift the stereo
    // balance.
    both.insert(both.end(), mix.right.begin(), mix.right.end());
    // The gain first aims for a peak of +1 dB, then is lowered if the average would pass -18.5 dB,
    // about 0.119. With a peak of 2.0 and an RMS of 0.3 the first gain is 0.56, which gives an RMS
    // of 0.168, so it falls to about 0.40.
    double gain = DbToGain(1.0) / Peak(both);
    if (Rms(both) * gain > DbToGain(-18.5)) {
        gain = DbToGain(-18.5) / Rms(both);
    }
    for (Signal* channel : {&mix.left, &mix.right}) {
        Gain(*channel, gain);
        SoftLimit(*channel, 0.7);
    }
    return {std::move(mix.left), std::move(mix.right)};
}

// ---- The tracks ------------------------------------------------------------------------------

// Grooves: a row per drum and bar, in sixteenths for 4/4 (16 steps) and 3/4 (12 steps).
using Groove = std::vector<std::pair<Drum, std::string>>;

// Builds the sheets in the order the recipes will have. The values are matched to the members of
// Song by position, and those left off at the end keep their defaults; to set a late one such as
// swing, the ones before it must be written too, as with std::nullopt for a missing counter.
std::vector<Song> Songs() {
    std::vector<Song> songs;
    // A calm menu: a warm electric piano, a flute that takes its time and a soft shaker.
    songs.push_back(
        Song{"menu_music",
             "calm: electric piano, flute and harp, 80 bpm in F major",
             80,
             4,
             65,
             kMajorScale,
             {{0, kMaj7}, {4, kMin7}, {5, kMaj7}, {7, kSus4}, {0, kMaj7}, {9, kMin7}, {2, kMin7}, {7, kDom7}},
             "AABAAB-A",
             {Instrument::Flute, 0.5, 0.1, 0.35},
             {Instrument::EPiano, 0.3, -0.1, 0.3},
             Comp::Sustain,
             {Instrument::SubBass, 0.55, 0, 0.02},
             BassStyle::Roots,
             Groove{{Drum::Shaker, "..o...o...o...o."}, {Drum::Kick, "o..............."}},
             0.35,
             Part{Instrument::Harp, 0.35, -0.4, 0.4},
             0,
             {0.75, 0.4, 0.28}});
    // Playful: marimba tune over plucked offbeats and a bouncing bass.
    songs.push_back(Song{"game_music",
                         "playful: marimba over plucked offbeats, 116 bpm in C major",
                         116,
                         4,
                         72,
                         kMajorScale,
                         {{0, kMaj}, {7, kMaj}, {9, kMin}, {5, kMaj}, {0, kMaj}, {7, kMaj}, {5, kMaj}, {7, kDom7}},
                         "AABAAABA-AAB",
                         {Instrument::Marimba, 0.7, 0.05, 0.2},
                         {Instrument::Pluck, 0.28, -0.3, 0.2},
                         Comp::OffBeat,
                         {Instrument::PluckBass, 0.6, 0, 0.02},
                         BassStyle::Octaves,
                         Groove{{Drum::Kick, "x.......x.o....."},
                                {Drum::Snare, "....x.......x..."},
                                {Drum::HatClosed, "o.o.o.o.o.o.o.oo"}},
                         0.45});
    // Upbeat: a chip lead over sixteenth arpeggios and claps.
    songs.push_back(Song{"game_music2",
                         "upbeat: chip lead over running arpeggios, 126 bpm in G major",
                         126,
                         4,
                         67,
                         kMajorScale,
                         {{0, kMaj}, {5, kMaj}, {2, kMin}, {7, kMaj}, {9, kMin}, {5, kMaj}, {0, kMaj}, {7, kMaj}},
                         "ABABCCAB-BAB",
                         {Instrument::SquareLead, 0.35, 0, 0.2},
                         {Instrument::Pluck, 0.22, 0.3, 0.15},
                         Comp::Arp16,
                         {Instrument::SubBass, 0.6, 0, 0.0},
                         BassStyle::Syncopated,
                         Groove{{Drum::Kick, "x...x...x...x..."},
                                {Drum::Clap, "....x.......x..."},
                                {Drum::HatClosed, "..x...x...x...x."}},
                         0.45});
    // A mellow groove: dorian minor, swung, pad and electric piano, walking bass.
    songs.push_back(Song{
        "game_music3",
        "mellow and swung: electric piano over a pad, walking bass, 96 bpm in D dorian",
        96,
        4,
        62,
        kDorianScale,
        {{0, kMin7}, {5, kDom7}, {0, kMin7}, {5, kDom7}, {3, kMaj7}, {10, kMaj7}, {2, kMin7}, {7, kMin7}},
        "AAB-ABAC-A",
        {Instrument::EPiano, 0.55, 0.1, 0.3},
        {Instrument::Pad, 0.22, -0.2, 0.35},
        Comp::Sustain,
        {Instrument::PluckBass, 0.65, 0, 0.02},
        BassStyle::Walking,
        Groove{
            {Drum::Kick, "x.........x....."}, {Drum::Rim, "....x.......x..."}, {Drum::HatClosed, "x.x.x.x.x.x.x.x."}},
        0.4,
        std::nullopt,
        0.5,
        {0.6, 0.5, 0.22},
        12});
    // Quirky: a bright pluck tune, marimba chords, a tuba bass and a wood block.
    songs.push_back(Song{"game_music4",
                         "quirky: plucked tune, marimba and tuba, 136 bpm in B flat major",
                         136,
                         4,
                         70,
                         kMajorScale,
                         {{0, kMaj}, {9, kMin}, {2, kMin}, {7, kDom7}, {0, kMaj}, {5, kMaj}, {7, kSus4}, {7, kDom7}},
                         "AABBAAB-ACCA-A",
                         {Instrument::Pluck, 0.55, 0.1, 0.2},
                         {Instrument::Marimba, 0.3, -0.25, 0.2},
                         Comp::Strum,
                         {Instrument::TubaBass, 0.6, 0, 0.02},
                         BassStyle::OomPah,
                         Groove{{Drum::Kick, "x.......x......."},
                                {Drum::Snare, "....x.......x.oo"},
                                {Drum::WoodBlock, "..x...x...x...x."}},
                         0.4});
    // Adventurous: minor, a saw lead doubled by its echo, driving eighths.
    songs.push_back(Song{"game_music_remake",
                         "adventurous: saw lead over a driving minor riff, 108 bpm in E minor",
                         108,
                         4,
                         64,
                         kMinorScale,
                         {{0, kMin}, {8, kMaj}, {3, kMaj}, {10, kMaj}, {0, kMin}, {8, kMaj}, {5, kMin}, {7, kMaj}},
                         "AABA-BCA-ABA",
                         {Instrument::SawLead, 0.3, 0, 0.3},
                         {Instrument::Harp, 0.35, 0.3, 0.25},
                         Comp::Arpeggio,
                         {Instrument::PluckBass, 0.6, 0, 0.0},
                         BassStyle::Octaves,
                         Groove{{Drum::Kick, "x.....x...x....."},
                                {Drum::Snare, "....x.......x..."},
                                {Drum::HatClosed, "x.x.x.x.x.x.x.x."},
                                {Drum::Tambourine, "....x.......x..."}},
                         0.45,
                         Part{Instrument::Pad, 0.18, -0.3, 0.4}});
    // Christmas menu: bells and a music box over strings, sleigh bells.
    songs.push_back(Song{"menu_music_xmas",
                         "Christmas: bells and celesta over strings and sleigh bells, 88 bpm in C major",
                         88,
                         4,
                         72,
                         kMajorScale,
                         {{0, kMaj}, {9, kMin}, {5, kMaj}, {7, kMaj}, {0, kMaj}, {4, kMin}, {5, kMaj}, {7, kDom7}},
                         "AABA-ABA",
                         {Instrument::Celesta, 0.6, 0.1, 0.35},
                         {Instrument::Pad, 0.25, -0.1, 0.35},
                         Comp::Sustain,
                         {Instrument::PluckBass, 0.5, 0, 0.05},
                         BassStyle::RootFifth,
                         Groove{{Drum::Sleigh, "x...o...x...o..."}},
                         0.4,
                         Part{Instrument::Bell, 0.3, -0.3, 0.4},
                         0,
                         {0.7, 0.35, 0.3}});
    // Christmas in a level: faster, glockenspiel arpeggios, bells, sleigh bells on the beat.
    songs.push_back(Song{
        "game_music_xmas",
        "Christmas and brisk: bells lead, celesta arpeggios, 120 bpm in G major",
        120,
        4,
        67,
        kMajorScale,
        {{0, kMaj}, {0, kMaj}, {5, kMaj}, {0, kMaj}, {9, kMin}, {2, kMin}, {7, kDom7}, {0, kMaj}},
        "AABAABCCAB-A",
        {Instrument::Bell, 0.6, 0.05, 0.3},
        {Instrument::Celesta, 0.22, -0.3, 0.3},
        Comp::Arpeggio,
        {Instrument::TubaBass, 0.55, 0, 0.02},
        BassStyle::RootFifth,
        Groove{{Drum::Kick, "x.......x......."}, {Drum::Snare, "....x.......x..."}, {Drum::Sleigh, "x.o.x.o.x.o.x.o."}},
        0.4});
    // Halloween: a minor waltz, a theremin over an organ's oom-pah-pah.
    songs.push_back(Song{"menu_music_halloween",
                         "Halloween: a minor waltz, theremin over organ, 150 bpm in A minor",
                         150,
                         3,
                         69,
                         kMinorScale,
                         {{0, kMin},
                          {0, kMin},
                          {5, kMin},
                          {5, kMin},
                          {7, kDom7},
                          {7, kDom7},
                          {0, kMin},
                          {0, kMin},
                          {8, kMaj},
                          {5, kMin},
                          {7, kMaj},
                          {7, kDom7}},
                         "ABAB-CABACAB-CABAB",
                         {Instrument::Theremin, 0.4, 0.1, 0.45},
                         {Instrument::Organ, 0.2, -0.2, 0.3},
                         Comp::Waltz,
                         {Instrument::PluckBass, 0.6, 0, 0.05},
                         BassStyle::OomPah,
                         Groove{{Drum::WoodBlock, "....o...o..."}},
                         0.25,
                         std::nullopt,
                         0,
                         {0.85, 0.35, 0.3}});
    // The second theme's own instruments: kalimba, steel pan, congas and a flute.
    songs.push_back(Song{"menu_music_fzw",
                         "second theme, relaxed: kalimba and steel pan, congas, 100 bpm in D major",
                         100,
                         4,
                         74,
                         kMajorScale,
                         {{0, kAdd9}, {7, kMaj}, {9, kMin7}, {5, kMaj7}, {0, kAdd9}, {7, kMaj}, {5, kMaj7}, {7, kSus4}},
                         "AABAB-AB-A",
                         {Instrument::Kalimba, 0.6, 0.1, 0.3},
                         {Instrument::SteelPan, 0.22, -0.25, 0.3},
                         Comp::OffBeat,
                         {Instrument::TubaBass, 0.55, 0, 0.02},
                         BassStyle::RootFifth,
                         Groove{{Drum::Conga, "x..o..x...o.x..."}, {Drum::Shaker, "..o...o...o...o."}},
                         0.4,
                         Part{Instrument::Flute, 0.35, -0.4, 0.35}});
    // Twelve phrases make 24 bars, three full rounds of the eight chords and about 48.8 s at 118
    // bpm. The counter is a flute and not a pad, so it plays the long notes in the 'B' phrases and
    // also answers in the '-' phrase, at 0.3 * 1.3 = 0.39 of full gain.
    songs.push_back(Song{"game_music_fzw",
                         "second theme, busy: kalimba, steel pan strums, congas, 118 bpm in A major",
                         118,
                         4,
                         69,
                         kMajorScale,
                         {{0, kMaj}, {4, kMin}, {9, kMin}, {7, kMaj}, {5, kMaj}, {0, kMaj}, {2, kMin7}, {7, kDom7}},
                         "AABBAABC-CAB",
                         {Instrument::Kalimba, 0.65, 0.05, 0.25},
                         {Instrument::SteelPan, 0.2, -0.3, 0.25},
                         Comp::Strum,
                         {Instrument::PluckBass, 0.6, 0, 0.02},
                         BassStyle::Syncopated,
                         Groove{{Drum::Conga, "x..o..x.x..o..x."},
                                {Drum::WoodBlock, "....x.......x..."},
                                {Drum::Shaker, "o.o.o.o.o.o.o.o."},
                                {Drum::Kick, "x.......x......."}},
                         0.42,
                         Part{Instrument::Flute, 0.3, -0.4, 0.3}});
    return songs;
}

} // namespace

// Lists the tracks without rendering any of them; the work happens when a recipe's function is
// called. Each call seeds its own generator, so tracks can be rendered singly, in any order or
// more than once.
std::vector<MusicRecipe> MusicRecipes() {
    std::vector<MusicRecipe> recipes;
    for (Song& song : Songs()) {
        // The function keeps its own copy of the song. The list from Songs() is gone once this
        // loop ends, so a captured reference would be left dangling.
        recipes.push_back({song.name, song.mood, [song] { return Play(song); }});
    }
    return recipes;
}

} // namespace Vinesnap::ContentGen::Audio
