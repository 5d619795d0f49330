// The sound kit every effect, voice and track is made of: seeded noise, band-limited oscillators
// driven by pitch curves, envelopes, one-pole and biquad filters, echo, chorus and a short stereo
// reverb, and the finishing steps (fades, loop seams, loudness). Mono signals are plain float
// vectors at 44,100 Hz in [-1, 1]; nothing here reads the clock or a global random source, so a
// sound depends only on its recipe and its seed.
#pragma once

#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

namespace Vinesnap::ContentGen::Audio {

inline constexpr int kRate = 44100;
inline constexpr double kTwoPi = 6.283185307179586476925;

using Signal = std::vector<float>;

int Samples(double seconds);
double MidiToHz(double note);
double DbToGain(double db);

// A stable seed for a name (FNV-1a), so that every sound gets its own noise.
std::uint64_t SeedOf(std::string_view name);

class Random {
public:
    explicit Random(std::uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 0xD1B54A32D192ED03ull) {}
    std::uint64_t Next();
    double Uniform(double lo = 0, double hi = 1); // [lo, hi)
    int Int(int lo, int hi);                      // inclusive
    float Bipolar() { return float(Uniform(-1, 1)); }
    bool Chance(double p) { return Uniform() < p; }

private:
    std::uint64_t state_;
};

// A piecewise curve over time in seconds: straight segments between (time, value) points, held
// flat before the first and after the last. Exponential segments suit pitch and cutoff.
class Curve {
public:
    Curve(double value = 0) : points_{{0.0, value}} {}
    Curve(std::initializer_list<std::pair<double, double>> points, bool exponential = false);
    double At(double t) const;

private:
    std::vector<std::pair<double, double>> points_;
    bool exponential_ = false;
};

// Attack, decay to sustain, hold, release: the gain at time t of a note that lasts `hold` seconds
// before its release starts.
struct Adsr {
    double attack = 0.005;
    double decay = 0.1;
    double sustain = 0.7;
    double release = 0.1;
    double At(double t, double hold) const;
    double Length(double hold) const { return hold + release; }
};

// A gain that jumps up in `attack` seconds and falls exponentially by 60 dB in `decay` seconds.
double Percussive(double t, double attack, double decay);

enum class Wave { Sine, Triangle, Saw, Square, Pulse25 };

// An oscillator following a frequency curve (Hz), band-limited with polynomial steps. vibrato
// adds a sine of the given depth (semitones) and rate (Hz).
struct ToneSpec {
    Wave wave = Wave::Sine;
    Curve frequency = Curve(440);
    Curve amplitude = Curve(1);
    double vibratoDepth = 0;
    double vibratoRate = 5;
    double phase = 0; // in turns
};
Signal Tone(const ToneSpec& spec, double seconds);
// One band-limited sample of a wave at phase (turns, 0..1) for a phase increment dt.
double OscillatorSample(Wave wave, double phase, double dt);
// Adds one oscillator into out from sample `at` on.
void AddTone(Signal& out, const ToneSpec& spec, double seconds, int at = 0, float gain = 1);

// White noise, and noise shaped by an amplitude curve.
Signal Noise(Random& random, double seconds);
Signal Noise(Random& random, double seconds, const Curve& amplitude);

// Two-operator FM: a sine carrier modulated by a sine at ratio times its frequency, with the index
// following its own curve (bright attack, mellow tail: bells, mallets, electric pianos).
Signal Fm(double frequency, double ratio, const Curve& index, const Curve& amplitude, double seconds);

// A plucked string (Karplus-Strong) of the given frequency; brightness 0..1.
Signal Pluck(Random& random, double frequency, double seconds, double brightness = 0.5, double decay = 0.996);

// Filters, applied in place.
void LowPass1(Signal& s, const Curve& cutoff);
void HighPass1(Signal& s, const Curve& cutoff);
enum class BiquadKind { LowPass, HighPass, BandPass, Peak, Notch };
void Biquad(Signal& s, BiquadKind kind, const Curve& frequency, double q, double gainDb = 0);

// A constant biquad kept as a running filter (for the formant banks and sequencer voices).
class BiquadFilter {
public:
    void Set(BiquadKind kind, double frequency, double q, double gainDb = 0);
    float Process(float x);
    void Reset() { x1_ = x2_ = y1_ = y2_ = 0; }

private:
    double b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
    double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

// Effects, in place.
void Echo(Signal& s, double delaySeconds, double feedback, double mix);
void Chorus(Signal& s, double depthSeconds, double rate, double mix);
void SoftClip(Signal& s, double drive);
// Leaves everything under the knee alone and bends what is above it smoothly under full scale.
void SoftLimit(Signal& s, double knee);
void BitCrush(Signal& s, int bits, int holdSamples);
void RingModulate(Signal& s, double frequency, double mix);
void Gain(Signal& s, double gain);

// A small room: parallel combs into all-passes. Stereo outputs differ by their delay spread.
struct ReverbSpec {
    double size = 0.5;    // 0..1: room size (comb delays and feedback)
    double damping = 0.4; // 0..1: how fast the highs die
    double wet = 0.25;
};
void Reverb(Signal& s, const ReverbSpec& spec);
// The stereo reverb of a mono send, added into left and right.
void ReverbInto(const Signal& send, Signal& left, Signal& right, const ReverbSpec& spec);

// Mixing.
void MixInto(Signal& out, const Signal& in, int at = 0, float gain = 1);
double Peak(const Signal& s);
double Rms(const Signal& s);

// Finishing a one-shot: drops trailing silence, fades in over `fadeIn` and out over `fadeOut`
// seconds so that it starts and ends at zero, removes any offset, and sets its loudness: the gain
// that brings the peak to peakDb, unless that would push the RMS above rmsDb.
void FinishOneShot(Signal& s, double peakDb = -3, double rmsDb = -15, double fadeIn = 0.002, double fadeOut = 0.012);
// Finishing a loop of `length` samples from a longer render: the part past the loop is
// crossfaded into its beginning, so that the last sample runs on into the first. Noise is
// crossfaded at equal power; a render whose loop length is a whole number of its periods
// (`periodic`) at equal gain.
void FinishLoop(Signal& s, int length, bool periodic, double peakDb = -4, double rmsDb = -17);
// Scales to the loudness rule above without touching the ends.
void SetLoudness(Signal& s, double peakDb, double rmsDb);

} // namespace Vinesnap::ContentGen::Audio
