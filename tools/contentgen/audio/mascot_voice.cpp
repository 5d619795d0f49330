// The mascot's voice: formant synthesis, a glottal buzz through a bank of resonances that move
// from vowel to vowel, with a pitch contour per event ("aah" to open, "mm" to close, "nom nom nom"
// to chew, "ohh" when sad, "wee!" when excited, "hiya" to greet, and three snores). Each era
// re-renders the same nine events with a timbre of its own.
#include "audio/sound_catalogue.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

namespace Vinesnap::ContentGen::Audio {

namespace {

struct Vowel {
    double f1, f2, f3; // formant centres (Hz)
    double b1, b2, b3; // bandwidths (Hz)
    double g1, g2, g3; // levels
};

// A small creature's vocal tract: the formants of a child's voice.
constexpr Vowel kA{850, 1350, 2900, 90, 110, 160, 1.0, 0.55, 0.25};
constexpr Vowel kO{560, 950, 2700, 80, 100, 150, 1.0, 0.45, 0.12};
constexpr Vowel kU{370, 870, 2500, 70, 100, 150, 1.0, 0.25, 0.06};
constexpr Vowel kI{330, 2500, 3300, 60, 120, 180, 1.0, 0.35, 0.25};
constexpr Vowel kE{520, 2100, 2900, 70, 110, 160, 1.0, 0.45, 0.2};
constexpr Vowel kM{280, 1150, 2400, 60, 200, 300, 1.0, 0.05, 0.02}; // closed lips: mostly the low hum
constexpr Vowel kN{300, 1600, 2600, 60, 200, 300, 1.0, 0.08, 0.03};
constexpr Vowel kSchwa{600, 1400, 2600, 120, 150, 200, 1.0, 0.4, 0.15};

// One stretch of an utterance: the vowel it moves to, how long it lasts, the pitch at its end,
// its loudness and how breathy it is.
struct Segment {
    Vowel vowel;
    double seconds;
    double pitch; // Hz at the end of the segment
    double level; // 0..1 at the end of the segment
    double noise = 0.04;
};

struct Utterance {
    double startPitch;
    std::vector<Segment> segments;
    double vibratoDepth = 0.25; // semitones
    double vibratoRate = 5.5;
    double growl = 0; // amplitude roughness at 30-40 Hz
};

// What an era does to the voice.
struct Timbre {
    double pitchShift = 0;    // semitones
    double formantScale = 1;  // > 1: smaller creature
    double contour = 1;       // 1 keeps the pitch contour, 0 flattens it to a monotone
    double vibratoDepth = -1; // < 0 keeps the utterance's own
    double vibratoRate = -1;
    Wave source = Wave::Saw;
    double breath = 1; // scales the aspiration noise
    double growl = 0;
    double lowCut = 80;
    double highCut = 9000;
    double echoDelay = 0, echoFeedback = 0, echoMix = 0;
    double chorus = 0;
    double ringModulation = 0, ringFrequency = 0;
    int crushBits = 0, crushHold = 1;
    ReverbSpec reverb{0.2, 0.5, 0.0};
    double drive = 0;
};

Vowel Blend(const Vowel& a, const Vowel& b, double u) {
    auto mix = [u](double x, double y) { return x + (y - x) * u; };
    return {mix(a.f1, b.f1), mix(a.f2, b.f2), mix(a.f3, b.f3), mix(a.b1, b.b1), mix(a.b2, b.b2),
            mix(a.b3, b.b3), mix(a.g1, b.g1), mix(a.g2, b.g2), mix(a.g3, b.g3)};
}

Signal Render(const Utterance& u, const Timbre& timbre, Random& random) {
    double total = 0;
    for (const Segment& s : u.segments) {
        total += s.seconds;
    }
    const size_t n = size_t(Samples(total));
    Signal out(n, 0.0f);
    BiquadFilter f1, f2, f3;
    double phase = 0;
    double vibrato = 0;
    double growlPhase = 0;
    double breathLow = 0;
    const double vibratoDepth = timbre.vibratoDepth >= 0 ? timbre.vibratoDepth : u.vibratoDepth;
    const double vibratoRate = timbre.vibratoRate >= 0 ? timbre.vibratoRate : u.vibratoRate;
    const double growl = std::max(u.growl, timbre.growl);
    const double shift = std::pow(2.0, timbre.pitchShift / 12.0);
    const double mean = u.startPitch;
    size_t segment = 0;
    double segmentStart = 0;
    Vowel from = u.segments.front().vowel;
    double pitchFrom = u.startPitch;
    double levelFrom = 0;
    for (size_t i = 0; i < n; ++i) {
        const double t = double(i) / kRate;
        while (segment + 1 < u.segments.size() && t >= segmentStart + u.segments[segment].seconds) {
            from = u.segments[segment].vowel;
            pitchFrom = u.segments[segment].pitch;
            levelFrom = u.segments[segment].level;
            segmentStart += u.segments[segment].seconds;
            ++segment;
        }
        const Segment& s = u.segments[segment];
        const double progress = std::clamp((t - segmentStart) / s.seconds, 0.0, 1.0);
        // Vowels glide over the first 60 ms of a segment; pitch and level over all of it.
        const double glide = std::clamp((t - segmentStart) / 0.06, 0.0, 1.0);
        const double ease = glide * glide * (3 - 2 * glide);
        const Vowel v = Blend(from, s.vowel, ease);
        double pitch = pitchFrom + (s.pitch - pitchFrom) * progress;
        pitch = mean * std::pow(pitch / mean, timbre.contour) * shift;
        pitch *= std::pow(2.0, vibratoDepth * std::sin(kTwoPi * vibrato) / 12.0);
        vibrato += vibratoRate / kRate;
        const double level = levelFrom + (s.level - levelFrom) * progress;
        if (i % 32 == 0) {
            const double k = timbre.formantScale;
            f1.Set(BiquadKind::BandPass, v.f1 * k, v.f1 * k / v.b1);
            f2.Set(BiquadKind::BandPass, v.f2 * k, v.f2 * k / v.b2);
            f3.Set(BiquadKind::BandPass, v.f3 * k, v.f3 * k / v.b3);
        }
        // The glottal buzz: a band-limited wave, softened, with breath noise on top.
        const double dt = std::min(0.45, pitch / kRate);
        const double buzz = OscillatorSample(timbre.source, phase, dt) * (timbre.source == Wave::Square ? 0.7 : 1.0);
        phase += dt;
        phase -= std::floor(phase);
        breathLow += 0.3 * (random.Uniform(-1, 1) - breathLow);
        const double excitation = buzz * (1 - s.noise) + breathLow * s.noise * 6 * timbre.breath;
        double y = v.g1 * f1.Process(float(excitation)) + v.g2 * f2.Process(float(excitation)) +
                   v.g3 * f3.Process(float(excitation));
        if (growl > 0) {
            growlPhase += (34 + 6 * std::sin(kTwoPi * 0.7 * t)) / kRate;
            y *= 1 - growl * (0.5 + 0.5 * std::sin(kTwoPi * growlPhase));
        }
        out[i] = float(y * level);
    }
    HighPass1(out, Curve(timbre.lowCut));
    LowPass1(out, Curve(timbre.highCut));
    LowPass1(out, Curve(timbre.highCut));
    if (timbre.ringModulation > 0) {
        RingModulate(out, timbre.ringFrequency, timbre.ringModulation);
    }
    if (timbre.crushBits > 0) {
        SetLoudness(out, -3, 0);
        BitCrush(out, timbre.crushBits, timbre.crushHold);
        // Holding samples mirrors the voice up the spectrum; keep the grit, lose the whistle.
        Biquad(out, BiquadKind::LowPass, Curve(6500), 0.7);
        Biquad(out, BiquadKind::LowPass, Curve(6500), 0.7);
    }
    if (timbre.drive > 0) {
        SetLoudness(out, -3, 0);
        SoftClip(out, timbre.drive);
    }
    if (timbre.chorus > 0) {
        Chorus(out, 0.004, 0.9, timbre.chorus);
    }
    if (timbre.echoMix > 0) {
        Echo(out, timbre.echoDelay, timbre.echoFeedback, timbre.echoMix);
    }
    if (timbre.reverb.wet > 0) {
        Reverb(out, timbre.reverb);
    }
    return out;
}

// ---- The nine events -------------------------------------------------------------------------

Utterance Open() {
    return {330, {{kA, 0.05, 360, 0.7, 0.3}, {kA, 0.25, 390, 1.0}, {kA, 0.15, 340, 0.0}}};
}

Utterance Close() {
    return {300, {{kM, 0.05, 290, 0.8}, {kM, 0.2, 250, 0.7}, {kM, 0.08, 230, 0.0}}, 0.15};
}

Utterance Chewing() {
    Utterance u{320, {}, 0.1};
    const double pitches[] = {330, 360, 310};
    for (double p : pitches) {
        u.segments.push_back({kN, 0.05, p, 0.6});
        u.segments.push_back({kO, 0.1, p * 1.05, 1.0});
        u.segments.push_back({kM, 0.07, p * 0.9, 0.5});
        u.segments.push_back({kM, 0.05, p * 0.9, 0.0});
    }
    return u;
}

Utterance Sad() {
    return {
        330,
        {{kO, 0.08, 320, 0.8, 0.15}, {kO, 0.3, 270, 1.0, 0.1}, {kU, 0.45, 200, 0.7, 0.12}, {kU, 0.12, 185, 0.0, 0.2}},
        0.6,
        5.5};
}

Utterance Excited() {
    return {380, {{kU, 0.05, 420, 0.8}, {kI, 0.15, 700, 1.0}, {kI, 0.22, 760, 0.9}, {kI, 0.08, 640, 0.0}}, 0.5, 7};
}

Utterance Greeting() {
    return {340,
            {{kA, 0.05, 360, 0.3, 0.8},
             {kA, 0.1, 420, 1.0, 0.05},
             {kI, 0.1, 460, 0.9},
             {kI, 0.05, 470, 0.6},
             {kA, 0.18, 380, 1.0},
             {kA, 0.1, 350, 0.0}},
            0.3};
}

// Snores: a rough breath in through a nearly closed mouth, then a soft breath out.
Utterance Snore(int variant) {
    const double low = 85 - 10 * variant;
    Utterance u{low, {}, 0.1, 3, 0.7};
    u.segments.push_back({kSchwa, 0.15, low, 0.4, 0.5});
    u.segments.push_back({kSchwa, 0.6 + 0.1 * variant, low * 0.95, 0.9, 0.5});
    u.segments.push_back({kO, 0.12, low * 0.9, 0.0, 0.6});
    u.segments.push_back({kO, 0.35, 200, 0.0, 0.9});
    if (variant == 1) {
        u.segments.push_back({kM, 0.6, 210, 0.5, 0.3});
    } else {
        u.segments.push_back({variant == 0 ? kU : kE, 0.6, 320, 0.35, 0.85});
    }
    u.segments.push_back({kU, 0.25, 300, 0.0, 0.9});
    return u;
}

struct Event {
    const char* generic; // the classic sound's name
    const char* themed;  // the suffix of the era's sound
    Utterance (*utterance)();
};

Utterance Snore0() {
    return Snore(0);
}
Utterance Snore1() {
    return Snore(1);
}
Utterance Snore2() {
    return Snore(2);
}

constexpr Event kEvents[] = {
    {"monster_chewing", "chewing", Chewing}, {"monster_close", "mouthClose", Close},
    {"monster_open", "mouthOpen", Open},     {"monster_sad", "sad", Sad},
    {"monster_excited", "excited", Excited}, {"monster_greeting", "greeting", Greeting},
    {"monster_sleep01", "sleep01", Snore0},  {"monster_sleep02", "sleep02", Snore1},
    {"monster_sleep03", "sleep03", Snore2},
};

struct Era {
    const char* name;
    Timbre timbre;
    bool sleepUnderscore = false; // its snores are named sleep_01 .. sleep_03
};

std::vector<Era> Eras() {
    std::vector<Era> eras;
    auto add = [&](const char* name, auto&& configure, bool underscore = false) {
        Timbre t;
        configure(t);
        eras.push_back({name, t, underscore});
    };
    add("Artist", [](Timbre& t) { // an expressive singer in a small studio
        t.pitchShift = 2, t.vibratoDepth = 0.6, t.vibratoRate = 6.2, t.reverb = {0.3, 0.5, 0.15};
    });
    add("Caesar", [](Timbre& t) { // a deep voice filling a marble hall
        t.pitchShift = -3, t.formantScale = 0.94, t.reverb = {0.6, 0.3, 0.3};
    });
    add("Disco", [](Timbre& t) { // bright, doubled and echoing on the beat
        t.pitchShift = 1, t.source = Wave::Pulse25, t.chorus = 0.6, t.echoDelay = 0.125, t.echoFeedback = 0.35,
        t.echoMix = 0.35;
    });
    add("Medieval", [](Timbre& t) { // inside a helmet: narrow band and a tight metal ring
        t.pitchShift = -2, t.lowCut = 380, t.highCut = 3200, t.echoDelay = 0.007, t.echoFeedback = 0.55,
        t.echoMix = 0.5;
    });
    add("Pharaoh", [](Timbre& t) { // slow, low and echoing in a tomb
        t.pitchShift = -4, t.formantScale = 0.92, t.vibratoDepth = 0.4, t.vibratoRate = 3.5, t.reverb = {0.7, 0.6, 0.3};
    });
    add("Pirate", [](Timbre& t) { // a rough, wobbling growl
        t.pitchShift = -3, t.growl = 0.35, t.vibratoDepth = 0.8, t.vibratoRate = 3.8, t.drive = 2.0;
    });
    add("Prehistoric", [](Timbre& t) { // a big, dark caveman grunt
        t.pitchShift = -7, t.formantScale = 0.84, t.growl = 0.5, t.highCut = 2600, t.drive = 1.5;
    });
    add("Western", [](Timbre& t) { // a nasal twang echoing off the canyon
        t.pitchShift = -1, t.formantScale = 1.08, t.echoDelay = 0.24, t.echoFeedback = 0.3, t.echoMix = 0.3;
    });
    add("China", [](Timbre& t) { // light and high with a quick vibrato, in a garden pavilion
        t.pitchShift = 4, t.formantScale = 1.1, t.vibratoDepth = 0.35, t.vibratoRate = 7.5, t.source = Wave::Triangle,
        t.reverb = {0.45, 0.35, 0.18};
    });
    add(
        "Industrial",
        [](Timbre& t) { // a machine: square buzz, crushed bits, a tinny pipe
            t.pitchShift = -2, t.source = Wave::Square, t.crushBits = 6, t.crushHold = 3, t.lowCut = 250,
            t.echoDelay = 0.011, t.echoFeedback = 0.5, t.echoMix = 0.4;
        },
        true);
    add("Cyborg", [](Timbre& t) { // a robot: monotone, ring-modulated
        t.contour = 0.25, t.vibratoDepth = 0, t.source = Wave::Square, t.ringModulation = 0.7, t.ringFrequency = 62,
        t.crushBits = 8, t.crushHold = 2;
    });
    return eras;
}

std::string ThemedName(const Era& era, const Event& event) {
    std::string suffix = event.themed;
    if (era.sleepUnderscore && suffix.rfind("sleep", 0) == 0) {
        suffix = "sleep_" + suffix.substr(5);
    }
    return std::string(era.name) + "_" + suffix;
}

// The mascot speaks while it acts, and snores every four seconds: its sounds are kept short, any
// echo faded out by the limit, and a little under the effects, since its mouth opens and closes
// near every candy.
void FinishVoice(Signal& s, bool snore) {
    const size_t limit = size_t(Samples(snore ? 3.2 : 1.6));
    if (s.size() > limit) {
        const size_t fade = size_t(Samples(0.4));
        for (size_t i = 0; i < fade; ++i) {
            s[limit - fade + i] *= float(1.0 - double(i) / double(fade));
        }
        s.resize(limit);
    }
    FinishOneShot(s, snore ? -9 : -6, snore ? -23 : -20, 0.004, 0.03);
}

} // namespace

Signal Babble(const std::string& words, Random& random) {
    Utterance u{230, {}, 0.2, 5};
    double pitch = 240;
    bool voiced = false;
    for (char c : words) {
        const char lower = char(std::tolower(static_cast<unsigned char>(c)));
        const Vowel* vowel = nullptr;
        switch (lower) {
        case 'a':
            vowel = &kA;
            break;
        case 'e':
            vowel = &kE;
            break;
        case 'i':
        case 'y':
            vowel = &kI;
            break;
        case 'o':
            vowel = &kO;
            break;
        case 'u':
            vowel = &kU;
            break;
        default:
            break;
        }
        if (vowel != nullptr && !voiced) {
            pitch *= 0.97;
            u.segments.push_back({*vowel, 0.12, pitch, 1.0});
            voiced = true;
        } else if (vowel == nullptr && std::isalpha(static_cast<unsigned char>(c))) {
            u.segments.push_back({kSchwa, 0.04, pitch, 0.3, 0.6});
            voiced = false;
        } else if (c == ' ' || c == ',' || c == '.' || c == '!') {
            if (c == '!' && !u.segments.empty()) {
                u.segments.back().pitch *= 1.3;
            }
            u.segments.push_back({kSchwa, c == ' ' ? 0.03 : 0.1, pitch, 0.0});
            voiced = false;
        }
    }
    if (u.segments.empty()) {
        u.segments.push_back({kA, 0.2, pitch, 0.0});
    }
    return Render(u, Timbre{}, random);
}

std::vector<SoundRecipe> MascotRecipes() {
    std::vector<SoundRecipe> list;
    const Timbre classic{};
    for (const Event& event : kEvents) {
        const bool snore = std::string(event.generic).find("sleep") != std::string::npos;
        list.push_back({event.generic, SoundKind::Mascot, false, "Mascot", "", [event, classic, snore](Random& r) {
                            Signal s = Render(event.utterance(), classic, r);
                            FinishVoice(s, snore);
                            return s;
                        }});
    }
    for (const Era& era : Eras()) {
        for (const Event& event : kEvents) {
            const bool snore = std::string(event.generic).find("sleep") != std::string::npos;
            list.push_back({ThemedName(era, event), SoundKind::Mascot, false, std::string("Mascot: ") + era.name, "",
                            [event, era, snore](Random& r) {
                                Signal s = Render(event.utterance(), era.timbre, r);
                                FinishVoice(s, snore);
                                return s;
                            }});
        }
    }
    return list;
}

} // namespace Vinesnap::ContentGen::Audio
