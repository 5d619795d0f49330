/*
 * Synthesises sounds as vectors of float samples at the rate kRate. Generators create or add to a
 * signal, filters and effects change it in place, and MixInto layers signals on each other. Curves
 * give frequencies, cutoffs and amplitudes over time in seconds. Random numbers come from a
 * generator passed in, so a result depends on its seed and on the order of the calls.
 * FinishOneShot or FinishLoop comes last, because any later change of level would undo the
 * loudness they set.
 */
#include "audio/dsp.hpp"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <stdexcept>

namespace Vinesnap::ContentGen::Audio {

int Samples(double seconds) {
    // Rounds to the nearest sample; a negative length becomes 0.
    return std::max(0, int(std::lround(seconds * kRate)));
}

double MidiToHz(double note) {
    // Note 69 is 440 Hz and twelve notes double the frequency, so note 81 gives 880 Hz.
    return 440.0 * std::pow(2.0, (note - 69.0) / 12.0);
}

double DbToGain(double db) {
    return std::pow(10.0, db / 20.0);
}

// Mixes byte by byte with 64-bit wraparound, so the order of characters counts. The cast to an
// unsigned byte gives the same hash whether char is signed or not. Changing a constant changes the
// seed of every sound derived from a name.
std::uint64_t SeedOf(std::string_view name) {
    std::uint64_t hash = 1469598103934665603ull;
    for (char c : name) {
        hash = (hash ^ std::uint8_t(c)) * 1099511628211ull;
    }
    return hash;
}

// A state of zero would stay zero through all three shifts, so the generator needs a non-zero
// start.
std::uint64_t Random::Next() {
    // xorshift64*
    state_ ^= state_ >> 12;
    state_ ^= state_ << 25;
    state_ ^= state_ >> 27;
    return state_ * 2685821657736338717ull;
}

double Random::Uniform(double lo, double hi) {
    // The top 53 bits fill a double's mantissa exactly, and dividing by 2^53 gives a value from 0
    // up to, but not including, 1.
    return lo + (hi - lo) * double(Next() >> 11) * (1.0 / 9007199254740992.0);
}

int Random::Int(int lo, int hi) {
    // Both ends are included: Int(1, 6) takes the remainder by 6 and adds 1. `hi` must not be
    // below `lo`.
    return lo + int(Next() % std::uint64_t(hi - lo + 1));
}

// ---- Curves and envelopes --------------------------------------------------------------------

Curve::Curve(std::initializer_list<std::pair<double, double>> points, bool exponential)
    : points_(points), exponential_(exponential) {
    // At reads the first and last point unchecked, so there must be at least one.
    if (points_.empty()) {
        points_.push_back({0.0, 0.0});
    }
}

// Points must be in order of time. Before the first and after the last the value is held, and two
// points at the same time make a jump.
double Curve::At(double t) const {
    if (t <= points_.front().first) {
        return points_.front().second;
    }
    for (size_t i = 1; i < points_.size(); ++i) {
        const auto& [t1, v1] = points_[i];
        if (t < t1) {
            const auto& [t0, v0] = points_[i - 1];
            const double u = (t - t0) / std::max(1e-9, t1 - t0);
            // Exponential curves move by equal ratios, which sounds even for pitch: halfway from
            // 100 to 400 is 200, not 250. A zero or negative end has no usable ratio, so that
            // segment is linear.
            if (exponential_ && v0 > 0 && v1 > 0) {
                return v0 * std::pow(v1 / v0, u);
            }
            return v0 + (v1 - v0) * u;
        }
    }
    return points_.back().second;
}

double Adsr::At(double t, double hold) const {
    if (t < 0) {
        return 0;
    }
    // The level while the note is held. With an attack or decay of zero the matching test fails,
    // so no division by zero takes place.
    auto held = [&](double u) {
        if (u < attack) {
            return u / attack;
        }
        if (u < attack + decay) {
            return 1.0 - (1.0 - sustain) * (u - attack) / decay;
        }
        return sustain;
    };
    if (t < hold) {
        return held(t);
    }
    if (release <= 0) {
        return 0;
    }
    const double u = (t - hold) / release;
    // The release starts from the level reached at `hold`, even in mid-attack, so there is no
    // jump. With an attack of 0.1 and a hold of 0.05 it starts at 0.5, and halfway through the
    // release it is 0.5 * 0.25 = 0.125.
    return u >= 1 ? 0.0 : held(hold) * (1.0 - u) * (1.0 - u);
}

double Percussive(double t, double attack, double decay) {
    if (t < 0) {
        return 0;
    }
    if (t < attack) {
        return t / attack;
    }
    return std::exp(-6.907755 * (t - attack) / std::max(1e-6, decay)); // -60 dB at `decay`
}

// ---- Oscillators -----------------------------------------------------------------------------

namespace {

// The polynomial correction of a unit step at phase 0 for a phase increment dt.
double PolyBlep(double t, double dt) {
    // Rounds the jump over the sample on either side of it, which reduces aliasing. At t = 0 the
    // result is -1, so a saw gives -1 - (-1) = 0, the middle of its jump. With dt = 0 neither
    // branch applies.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

double Wrap(double t) {
    return t - std::floor(t);
}

} // namespace

double OscillatorSample(Wave wave, double t, double dt) {
    switch (wave) {
    case Wave::Sine:
        return std::sin(kTwoPi * t);
    case Wave::Triangle:
        // A triangle has corners but no jumps, so it goes without a step correction.
        return 1.0 - 4.0 * std::abs(t - 0.5);
    case Wave::Saw:
        return 2.0 * t - 1.0 - PolyBlep(t, dt);
    case Wave::Square:
        // The wave rises at 0 and falls at 0.5. Shifting the phase by half a cycle brings the
        // falling edge to 0, where PolyBlep expects a step; the minus sign turns it downwards.
        return (t < 0.5 ? 1.0 : -1.0) + PolyBlep(t, dt) - PolyBlep(Wrap(t + 0.5), dt);
    case Wave::Pulse25:
        return (t < 0.25 ? 1.0 : -1.0) + PolyBlep(t, dt) - PolyBlep(Wrap(t + 0.75), dt) - 0.5;
    }
    return 0;
}

void AddTone(Signal& out, const ToneSpec& spec, double seconds, int at, float gain) {
    const int n = Samples(seconds);
    // Tones are added to what is there, so several calls build a chord or layers. The signal grows
    // if the tone runs past its end; `at` must not be negative.
    if (out.size() < size_t(at + n)) {
        out.resize(size_t(at + n), 0.0f);
    }
    double phase = spec.phase;
    double vibratoPhase = 0;
    for (int i = 0; i < n; ++i) {
        const double t = double(i) / kRate;
        double f = spec.frequency.At(t);
        if (spec.vibratoDepth != 0) {
            // The depth is in semitones: a depth of 1 swings the frequency by a factor of up to
            // 2^(1/12), about 1.06, either way.
            f *= std::pow(2.0, spec.vibratoDepth * std::sin(kTwoPi * vibratoPhase) / 12.0);
            vibratoPhase += spec.vibratoRate / kRate;
        }
        // Staying below half a cycle per sample keeps the pitch under the Nyquist limit.
        const double dt = std::clamp(f / kRate, 0.0, 0.49);
        out[size_t(at + i)] += float(gain * spec.amplitude.At(t) * OscillatorSample(spec.wave, phase, dt));
        // The phase is summed up rather than computed from t, so the wave stays continuous while
        // the frequency glides.
        phase = Wrap(phase + dt);
    }
}

Signal Tone(const ToneSpec& spec, double seconds) {
    Signal out;
    AddTone(out, spec, seconds);
    return out;
}

Signal Noise(Random& random, double seconds) {
    Signal out(size_t(Samples(seconds)));
    for (float& v : out) {
        // Takes one random number per sample, so a different length also shifts what later users
        // of the same generator receive.
        v = random.Bipolar();
    }
    return out;
}

Signal Noise(Random& random, double seconds, const Curve& amplitude) {
    Signal out = Noise(random, seconds);
    for (size_t i = 0; i < out.size(); ++i) {
        out[i] *= float(amplitude.At(double(i) / kRate));
    }
    return out;
}

Signal Fm(double frequency, double ratio, const Curve& index, const Curve& amplitude, double seconds) {
    Signal out(size_t(Samples(seconds)));
    double carrier = 0;
    double modulator = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = double(i) / kRate;
        // The index is the modulator's swing in radians; raising it adds sidebands and brightness.
        // At 0 a pure sine at `frequency` remains.
        out[i] = float(amplitude.At(t) * std::sin(kTwoPi * carrier + index.At(t) * std::sin(kTwoPi * modulator)));
        carrier = Wrap(carrier + frequency / kRate);
        modulator = Wrap(modulator + frequency * ratio / kRate);
    }
    return out;
}

Signal Pluck(Random& random, double frequency, double seconds, double brightness, double decay) {
    // Averaging two samples in the loop adds half a sample of delay, which is taken off here to
    // keep the pitch true. With kRate / frequency = 100 the delay is 99.5, read as 99 whole
    // samples and a fraction of 0.5 from a line of 101.
    const double delay = std::max(2.0, double(kRate) / frequency - 0.5);
    const size_t length = size_t(delay) + 2;
    std::vector<double> line(length);
    // The excitation: noise, softened for a darker string.
    double smooth = 0;
    // Brightness 1 leaves the noise raw; 0 smooths it most strongly, with 0.95 of the last value
    // kept.
    const double keep = std::clamp(1.0 - brightness, 0.0, 0.95);
    for (double& v : line) {
        smooth = keep * smooth + (1 - keep) * random.Uniform(-1, 1);
        v = smooth;
    }
    // The averaging loop damps a constant offset only through `decay`, so it is removed before it
    // can ring on under the note.
    const double mean = std::accumulate(line.begin(), line.end(), 0.0) / double(line.size());
    for (double& v : line) {
        v -= mean;
    }
    Signal out(size_t(Samples(seconds)));
    const double fraction = delay - std::floor(delay);
    const size_t whole = size_t(delay);
    size_t write = 0;
    double previous = 0;
    for (float& sample : out) {
        // Read `delay` samples back with linear interpolation.
        const size_t r0 = (write + length - whole) % length;
        const size_t r1 = (write + length - whole - 1) % length;
        const double delayed = line[r0] * (1 - fraction) + line[r1] * fraction;
        // The average weakens high frequencies faster than low ones, as on a real string. A
        // `decay` above 1 would make the loop grow.
        const double next = decay * 0.5 * (delayed + previous);
        previous = delayed;
        line[write] = next;
        write = (write + 1) % length;
        sample = float(delayed);
    }
    return out;
}

// ---- Filters ---------------------------------------------------------------------------------

namespace {

// A one-pole low-pass run over the signal; `keepLow` chooses what stays.
void OnePole(Signal& s, const Curve& cutoff, bool keepLow) {
    double low = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        const double f = std::clamp(cutoff.At(double(i) / kRate), 1.0, kRate * 0.45);
        // The coefficient follows the cutoff at each sample, so the filter can be swept smoothly.
        low += (1.0 - std::exp(-kTwoPi * f / kRate)) * (s[i] - low);
        // The high part is the input minus the low part, so both outputs add up to the original.
        s[i] = float(keepLow ? low : s[i] - low);
    }
}

} // namespace

void LowPass1(Signal& s, const Curve& cutoff) {
    OnePole(s, cutoff, true);
}

void HighPass1(Signal& s, const Curve& cutoff) {
    OnePole(s, cutoff, false);
}

// Replaces the coefficients but leaves the stored samples alone, so the filter can be retuned
// while running without restarting from silence.
void BiquadFilter::Set(BiquadKind kind, double frequency, double q, double gainDb) {
    const double f = std::clamp(frequency, 10.0, kRate * 0.45);
    const double w0 = kTwoPi * f / kRate;
    const double cosw = std::cos(w0);
    const double alpha = std::sin(w0) / (2.0 * std::max(0.05, q));
    double b0 = 1, b1 = 0, b2 = 0, a0 = 1, a1 = 0, a2 = 0;
    switch (kind) {
    case BiquadKind::LowPass:
        b0 = (1 - cosw) / 2, b1 = 1 - cosw, b2 = (1 - cosw) / 2;
        a0 = 1 + alpha, a1 = -2 * cosw, a2 = 1 - alpha;
        break;
    case BiquadKind::HighPass:
        b0 = (1 + cosw) / 2, b1 = -(1 + cosw), b2 = (1 + cosw) / 2;
        a0 = 1 + alpha, a1 = -2 * cosw, a2 = 1 - alpha;
        break;
    case BiquadKind::BandPass:
        b0 = alpha, b1 = 0, b2 = -alpha;
        a0 = 1 + alpha, a1 = -2 * cosw, a2 = 1 - alpha;
        break;
    case BiquadKind::Notch:
        b0 = 1, b1 = -2 * cosw, b2 = 1;
        a0 = 1 + alpha, a1 = -2 * cosw, a2 = 1 - alpha;
        break;
    case BiquadKind::Peak: {
        // Divided by 40, not 20, because the factor acts in both numerator and denominator. For 12
        // dB it is about 2, and the gain at the centre is its square, about 4.
        const double a = std::pow(10.0, gainDb / 40.0);
        b0 = 1 + alpha * a, b1 = -2 * cosw, b2 = 1 - alpha * a;
        a0 = 1 + alpha / a, a1 = -2 * cosw, a2 = 1 - alpha / a;
        break;
    }
    }
    // Dividing by a0 once here saves Process a division per sample.
    b0_ = b0 / a0, b1_ = b1 / a0, b2_ = b2 / a0, a1_ = a1 / a0, a2_ = a2 / a0;
}

float BiquadFilter::Process(float x) {
    const double y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
    // The older value must be moved first, or it would be overwritten before being passed on.
    x2_ = x1_, x1_ = x, y2_ = y1_, y1_ = y;
    return float(y);
}

void Biquad(Signal& s, BiquadKind kind, const Curve& frequency, double q, double gainDb) {
    BiquadFilter filter;
    for (size_t i = 0; i < s.size(); ++i) {
        // Coefficients need trigonometry, so they are renewed once in 16 samples; a sweep moves in
        // steps that small.
        if (i % 16 == 0) {
            filter.Set(kind, frequency.At(double(i) / kRate), q, gainDb);
        }
        s[i] = filter.Process(s[i]);
    }
}

// ---- Effects ---------------------------------------------------------------------------------

void Echo(Signal& s, double delaySeconds, double feedback, double mix) {
    // At least one sample, since the line must not be empty and `at` wraps by this length.
    const size_t delay = size_t(std::max(1, Samples(delaySeconds)));
    // Room for three repeats to die away.
    const size_t original = s.size();
    s.resize(original + delay * 3, 0.0f);
    std::vector<float> line(delay, 0.0f);
    size_t at = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        const float delayed = line[at];
        const float dry = i < original ? s[i] : 0.0f;
        // With a feedback of 0.5 a single click returns at `mix`, then half of it, then a quarter.
        // Feedback of 1 or more would not die away.
        line[at] = float(dry + delayed * feedback);
        at = (at + 1) % delay;
        s[i] = float(dry + delayed * mix);
    }
}

void Chorus(Signal& s, double depthSeconds, double rate, double mix) {
    // The delay swings between 0.5 and 2.5 times the depth, so it stays positive and reads earlier
    // samples.
    const double base = depthSeconds * 1.5 * kRate;
    const double depth = depthSeconds * kRate;
    // The copy is needed because those earlier samples have already been overwritten in `s`.
    const Signal dry = s;
    for (size_t i = 0; i < s.size(); ++i) {
        const double d = base + depth * std::sin(kTwoPi * rate * double(i) / kRate);
        const double position = double(i) - d;
        // Nothing to read back yet, so the first samples stay dry.
        if (position < 0) {
            continue;
        }
        const size_t p = size_t(position);
        const double u = position - double(p);
        const double delayed = dry[p] * (1 - u) + (p + 1 < dry.size() ? dry[p + 1] : 0.0f) * u;
        s[i] = float(dry[i] * (1 - mix * 0.5) + delayed * mix);
    }
}

void SoftClip(Signal& s, double drive) {
    // Scales the curve so that an input of 1 still comes out as 1. The drive must not be 0, where
    // tanh is 0.
    const double norm = 1.0 / std::tanh(drive);
    for (float& v : s) {
        v = float(std::tanh(v * drive) * norm);
    }
}

void SoftLimit(Signal& s, double knee) {
    const double room = 1.0 - knee;
    for (float& v : s) {
        const double a = std::abs(double(v));
        if (a > knee) {
            // Values up to the knee pass unchanged; above it they bend towards 1 without a corner
            // in the curve. With a knee of 0.8, a sample of 1.2 becomes 0.8 + 0.2 * tanh(2), about
            // 0.993.
            v = float(std::copysign(knee + room * std::tanh((a - knee) / room), double(v)));
        }
    }
}

void BitCrush(Signal& s, int bits, int holdSamples) {
    // With 4 bits there are 8 steps on each side of zero, so 0.3 becomes round(2.4) / 8 = 0.25.
    // Holding each value over several samples lowers the effective sample rate as well.
    const double levels = std::pow(2.0, bits - 1);
    float held = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        if (i % size_t(std::max(1, holdSamples)) == 0) {
            held = float(std::round(s[i] * levels) / levels);
        }
        s[i] = held;
    }
}

void RingModulate(Signal& s, double frequency, double mix) {
    for (size_t i = 0; i < s.size(); ++i) {
        const double carrier = std::sin(kTwoPi * frequency * double(i) / kRate);
        // At a mix of 1 the product alone remains, which moves each partial to its sum and
        // difference with the carrier.
        s[i] = float(s[i] * (1 - mix) + s[i] * carrier * mix);
    }
}

void Gain(Signal& s, double gain) {
    for (float& v : s) {
        v = float(v * gain);
    }
}

namespace {

class Comb {
public:
    Comb(size_t length, double feedback, double damping) : line_(length, 0.0f), feedback_(feedback), damp_(damping) {}
    float Process(float x) {
        const float out = line_[at_];
        // The low-pass sits inside the feedback path, so high frequencies fade faster on each
        // round, as they do in a room.
        store_ = float(out * (1 - damp_) + store_ * damp_);
        line_[at_] = float(x + store_ * feedback_);
        at_ = (at_ + 1) % line_.size();
        return out;
    }

private:
    std::vector<float> line_;
    double feedback_;
    double damp_;
    float store_ = 0;
    size_t at_ = 0;
};

class AllPass {
public:
    explicit AllPass(size_t length) : line_(length, 0.0f) {}
    float Process(float x) {
        const float delayed = line_[at_];
        // A single click gives -1 at once, then 1, 0.5, 0.25 and so on, one line length apart,
        // which thickens the echoes from the combs.
        const float out = -x + delayed;
        line_[at_] = float(x + delayed * 0.5f);
        at_ = (at_ + 1) % line_.size();
        return out;
    }

private:
    std::vector<float> line_;
    size_t at_ = 0;
};

// One channel of the room; `spread` shifts every delay so that the two channels decorrelate.
class Room {
public:
    Room(const ReverbSpec& spec, size_t spread) {
        static constexpr size_t combs[] = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
        static constexpr size_t passes[] = {556, 441, 341, 225};
        const double scale = 0.55 + 0.6 * spec.size;
        // For sizes from 0 to 1 the feedback runs from 0.70 to 0.96. Beyond a size of about 1.15
        // it would reach 1 and the tail would no longer decay.
        const double feedback = 0.70 + 0.26 * spec.size;
        for (size_t c : combs) {
            combs_.emplace_back(size_t(double(c + spread) * scale), feedback, spec.damping);
        }
        for (size_t p : passes) {
            passes_.emplace_back(p + spread);
        }
    }
    float Process(float x) {
        float sum = 0;
        for (Comb& comb : combs_) {
            // The combs run side by side on the same input, and their resonance and sum would be
            // far too loud without this small factor. The all-passes then follow one after
            // another.
            sum += comb.Process(x * 0.015f);
        }
        for (AllPass& pass : passes_) {
            sum = pass.Process(sum);
        }
        return sum;
    }

private:
    std::vector<Comb> combs_;
    std::vector<AllPass> passes_;
};

} // namespace

void Reverb(Signal& s, const ReverbSpec& spec) {
    Room room(spec, 0);
    const size_t original = s.size();
    // The signal is lengthened by 0.4 s for size 0 up to 2 s for size 1, to give the tail room.
    s.resize(original + size_t(Samples(0.4 + 1.6 * spec.size)), 0.0f);
    for (size_t i = 0; i < s.size(); ++i) {
        const float dry = i < original ? s[i] : 0.0f;
        s[i] = float(dry + room.Process(dry) * spec.wet * 3.0);
    }
}

void ReverbInto(const Signal& send, Signal& left, Signal& right, const ReverbSpec& spec) {
    Room roomLeft(spec, 0);
    Room roomRight(spec, 23);
    // Stops at the shortest signal and lengthens nothing, so the caller must provide the space for
    // a tail. The wet sound is added to what the channels already hold.
    const size_t n = std::min({send.size(), left.size(), right.size()});
    for (size_t i = 0; i < n; ++i) {
        left[i] += float(roomLeft.Process(send[i]) * spec.wet * 3.0);
        right[i] += float(roomRight.Process(send[i]) * spec.wet * 3.0);
    }
}

// ---- Mixing and finishing --------------------------------------------------------------------

void MixInto(Signal& out, const Signal& in, int at, float gain) {
    if (at < 0) {
        throw std::invalid_argument("negative mix position");
    }
    // The output grows as needed. `in` must be a different signal from `out`, as this resize would
    // otherwise change the input too.
    if (out.size() < size_t(at) + in.size()) {
        out.resize(size_t(at) + in.size(), 0.0f);
    }
    for (size_t i = 0; i < in.size(); ++i) {
        out[size_t(at) + i] += in[i] * gain;
    }
}

double Peak(const Signal& s) {
    double peak = 0;
    for (float v : s) {
        peak = std::max(peak, double(std::abs(v)));
    }
    return peak;
}

double Rms(const Signal& s) {
    if (s.empty()) {
        return 0;
    }
    double sum = 0;
    for (float v : s) {
        sum += double(v) * v;
    }
    return std::sqrt(sum / double(s.size()));
}

void SetLoudness(Signal& s, double peakDb, double rmsDb) {
    const double peak = Peak(s);
    if (peak <= 0) {
        throw std::runtime_error("a silent sound");
    }
    // Scales to the wanted peak first, then lowers the gain if the average level would be too
    // high. With peak 0.5, rms 0.25 and limits of 0 and -12 dB, the gain of 2 gives an rms of 0.5,
    // above 0.251, so it drops to about 1.0. Neither limit is exceeded.
    double gain = DbToGain(peakDb) / peak;
    const double rms = Rms(s);
    if (rms * gain > DbToGain(rmsDb)) {
        gain = DbToGain(rmsDb) / rms;
    }
    Gain(s, gain);
}

void FinishOneShot(Signal& s, double peakDb, double rmsDb, double fadeIn, double fadeOut) {
    // A constant offset would keep the tail above the threshold and defeat the trimming, so it is
    // filtered out first.
    HighPass1(s, Curve(18));
    const double threshold = Peak(s) * 0.001; // -60 dB under the peak
    size_t end = s.size();
    // In a silent signal the threshold is 0 and nothing is trimmed; SetLoudness then throws.
    while (end > 0 && std::abs(s[end - 1]) < threshold) {
        --end;
    }
    s.resize(std::min(s.size(), end + size_t(Samples(0.005))));
    // The limits of a quarter and a half keep the two fades from overlapping in very short sounds.
    const size_t in = std::min(s.size() / 4, size_t(Samples(fadeIn)));
    for (size_t i = 0; i < in; ++i) {
        s[i] *= float(double(i) / double(in));
    }
    const size_t out = std::min(s.size() / 2, size_t(Samples(fadeOut)));
    for (size_t i = 0; i < out; ++i) {
        const double u = double(i) / double(out); // 0 at the last sample
        s[s.size() - 1 - i] *= float(0.5 - 0.5 * std::cos(3.14159265358979 * u));
    }
    // Levelling follows the filter and fades because both can change the peak.
    SetLoudness(s, peakDb, rmsDb);
}

void FinishLoop(Signal& s, int length, bool periodic, double peakDb, double rmsDb) {
    if (length <= 0 || s.size() <= size_t(length)) {
        throw std::invalid_argument("a loop needs a render longer than the loop");
    }
    HighPass1(s, Curve(18));
    // The surplus after the loop point feeds the crossfade, which covers at most half the loop.
    const size_t fade = std::min(s.size() - size_t(length), size_t(length) / 2);
    for (size_t i = 0; i < fade; ++i) {
        const double u = (double(i) + 0.5) / double(fade);
        // Periodic material matches itself across the seam, so linear gains that add up to 1 keep
        // its level. Unrelated material adds by power, so sine and cosine are used: at the middle
        // both are 0.707, and their squares add up to 1.
        const double in = periodic ? u : std::sin(1.5707963267949 * u);
        const double out = periodic ? 1 - u : std::cos(1.5707963267949 * u);
        // The start is blended with what followed the end. When playback jumps from the last
        // sample to the first, it goes on as the render did, so no click is heard.
        s[i] = float(s[i] * in + s[size_t(length) + i] * out);
    }
    s.resize(size_t(length));
    SetLoudness(s, peakDb, rmsDb);
}

} // namespace Vinesnap::ContentGen::Audio
