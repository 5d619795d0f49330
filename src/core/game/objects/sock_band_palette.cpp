/*
 * Searches for six band colours that are easy to tell apart and hands them out by group. Instance
 * runs the search once, under a lock, and keeps the result. Generate builds and improves a palette
 * per round and keeps the one with the largest Spread, which is its closest pair. Distances are
 * measured between band tones in Lab space, not between the stored colours. All rounds draw from
 * one random stream, so a change in the number or order of draws changes the colours a seed gives.
 */
#include "core/game/objects/sock_band_palette.hpp"

#include "core/framework/core/perceptual_color.hpp"
#include "core/framework/core/seeded_random.hpp"
#include "core/framework/platform/platform_services.hpp"
#include "core/game/objects/sock_band_seed.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <mutex>

namespace Vinesnap::GameMain {

using Framework::Core::LabColor;
using Framework::Core::PerceptualColor;
using Framework::Core::RGBAColor;
using Framework::Core::SeededRandom;

const RGBAColor SockBandPalette::BaseColor0(1.0f, 48.0f / 255.0f, 20.0f / 255.0f, 1.0f);
const RGBAColor SockBandPalette::BaseColor1(135.0f / 255.0f, 1.0f, 0.0f, 1.0f);

namespace {

constexpr double Infinity = std::numeric_limits<double>::infinity();

// The level background tones the bands must stand out from.
const LabColor& AvoidedA() {
    static const LabColor lab = PerceptualColor::ToCieLab(RGBAColor(23.0f / 255.0f, 35.0f / 255.0f, 49.0f / 255.0f, 1));
    return lab;
}

const LabColor& AvoidedB() {
    static const LabColor lab =
        PerceptualColor::ToCieLab(RGBAColor(90.0f / 255.0f, 110.0f / 255.0f, 149.0f / 255.0f, 1));
    return lab;
}

// Alpha 0 marks an entry not picked yet. BuildOne needs this to measure a half-built palette, and
// FromHsv gives alpha 1, so a drawn colour counts as filled.
bool IsFilled(const RGBAColor& color) {
    return color.a != 0.0f;
}

LabColor ToneLab(const RGBAColor& color) {
    return PerceptualColor::ToCieLab(SockBandPalette::BandTone(color));
}

// The band tones of the filled entries, worked out once for a whole search step.
struct ToneLabs {
    explicit ToneLabs(const SockBandPalette::Palette& palette) {
        for (std::size_t k = 0; k < palette.size(); ++k) {
            filled[k] = IsFilled(palette[k]);
            if (filled[k]) {
                labs[k] = ToneLab(palette[k]);
            }
        }
    }

    // Leaves out the entry itself, so a colour about to be replaced does not push its successor
    // away. With no other filled entry the answer is infinity.
    double Nearest(int entry, const LabColor& lab) const {
        double nearest = Infinity;
        for (int k = 0; k < 6; ++k) {
            if (k != entry && filled[static_cast<std::size_t>(k)]) {
                nearest = std::min(nearest, PerceptualColor::DeltaE2000(lab, labs[static_cast<std::size_t>(k)]));
            }
        }
        return nearest;
    }

    std::array<LabColor, 6> labs{};
    std::array<bool, 6> filled{};
};

struct PaletteInstance {
    std::mutex lock;
    std::unique_ptr<SockBandPalette> palette;
};

PaletteInstance& Shared() {
    static PaletteInstance instance;
    return instance;
}

} // namespace

// The search runs inside the lock, so a second thread waits for the palette instead of making its
// own. The reference stays valid after the lock is released, until ResetForTesting destroys the
// palette.
const SockBandPalette& SockBandPalette::Instance() {
    PaletteInstance& shared = Shared();
    std::lock_guard guard(shared.lock);
    if (shared.palette == nullptr) {
        shared.palette = std::make_unique<SockBandPalette>(
            Generate(SockBandSeed::Read(Framework::Platform::PlatformServices::get_PreferenceStore())));
    }
    return *shared.palette;
}

void SockBandPalette::ResetForTesting() {
    PaletteInstance& shared = Shared();
    std::lock_guard guard(shared.lock);
    shared.palette.reset();
}

// Group 5 takes entry 5 and group 6 starts over at entry 2, so groups 2 and 6 share a colour.
const RGBAColor& SockBandPalette::ColorForGroup(int group) const {
    if (group > 1) {
        return colors[static_cast<std::size_t>((group - 2) % 4 + 2)];
    }
    return colors[static_cast<std::size_t>(std::max(group, 0))];
}

SockBandPalette::Palette SockBandPalette::Generate(std::uint64_t seed) {
    // SeededRandom replaces a seed of 0 by 0x9E3779B97F4A7C15.
    SeededRandom random(seed);
    Palette best{};
    double bestSpread = -Infinity;
    for (int round = 0; round < SearchRounds; ++round) {
        Palette candidate = BuildOne(random);
        Improve(random, candidate);
        const double spread = Spread(candidate);
        // A tie keeps the earlier round.
        if (spread > bestSpread || round == 0) {
            bestSpread = spread;
            best = candidate;
        }
    }
    return best;
}

// Greedy: entry 2 is picked against the two base colours only, entry 5 against all five before it.
// Improve then revisits the early picks.
SockBandPalette::Palette SockBandPalette::BuildOne(SeededRandom& random) {
    Palette palette{};
    palette[0] = BaseColor0;
    palette[1] = BaseColor1;
    for (int entry = 2; entry < 6; ++entry) {
        palette[static_cast<std::size_t>(entry)] = PickFarthest(random, palette, entry);
    }
    return palette;
}

void SockBandPalette::Improve(SeededRandom& random, Palette& palette) {
    for (int pass = 0; pass < 2; ++pass) {
        for (int entry = 2; entry < 6; ++entry) {
            const double before = Spread(palette);
            RGBAColor& slot = palette[static_cast<std::size_t>(entry)];
            const RGBAColor old = slot;
            slot = PickFarthest(random, palette, entry);
            // A new pick stays only if it widens the closest pair of the whole palette, so the
            // spread never shrinks. The random draws are used up either way.
            if (!(Spread(palette) > before)) {
                slot = old;
            }
        }
    }
}

// Draws 48 tints, 144 random numbers, whether or not they are accepted. Among those far enough
// from both background tones it takes the one whose nearest other entry is farthest away. If none
// qualifies, the fallback is returned, which may lie closer than the minimum distances.
RGBAColor SockBandPalette::PickFarthest(SeededRandom& random, const Palette& palette, int entry) {
    RGBAColor fallback;
    double fallbackScore = -Infinity;
    RGBAColor winner;
    double winnerDistance = -Infinity;
    bool anyAccepted = false;
    const ToneLabs others(palette);
    for (int i = 0; i < Candidates; ++i) {
        const RGBAColor candidate = DrawTint(random);
        const LabColor lab = ToneLab(candidate);
        const double dA = PerceptualColor::DeltaE2000(lab, AvoidedA());
        const double dB = PerceptualColor::DeltaE2000(lab, AvoidedB());
        // The smaller of the two margins: distances 28 and 40 score min(-2, 16) = -2 and beat 45
        // and 20, which score min(15, -4) = -4.
        const double score = std::min(dA - MinDistanceA, dB - MinDistanceB);
        if (i == 0 || score > fallbackScore) {
            fallbackScore = score;
            fallback = candidate;
        }
        if (dA < MinDistanceA || dB < MinDistanceB) {
            continue;
        }
        const double distance = others.Nearest(entry, lab);
        if (!anyAccepted || distance > winnerDistance) {
            anyAccepted = true;
            winnerDistance = distance;
            winner = candidate;
        }
    }
    return anyAccepted ? winner : fallback;
}

// Converts the whole palette for one question; PickFarthest keeps its own ToneLabs instead of
// doing this for each candidate.
double SockBandPalette::NearestNeighbor(const Palette& palette, int entry, const LabColor& lab) {
    return ToneLabs(palette).Nearest(entry, lab);
}

// The smallest of the 15 pair distances in a full palette, infinity with fewer than two filled
// entries. The fixed base colours are one of the pairs, so their distance is a ceiling the search
// cannot pass.
double SockBandPalette::Spread(const Palette& palette) {
    const ToneLabs tones(palette);
    double smallest = Infinity;
    for (std::size_t i = 0; i < 6; ++i) {
        for (std::size_t j = i + 1; j < 6; ++j) {
            if (tones.filled[i] && tones.filled[j]) {
                smallest = std::min(smallest, PerceptualColor::DeltaE2000(tones.labs[i], tones.labs[j]));
            }
        }
    }
    return smallest;
}

RGBAColor SockBandPalette::DrawTint(SeededRandom& random) {
    // Drawn into locals one by one because C++ leaves the order of evaluating function arguments
    // open, and the order decides which number becomes the hue.
    const double u1 = random.NextDouble();
    const double u2 = random.NextDouble();
    const double u3 = random.NextDouble();
    return FromHsv(360.0 * u1, 0.55 + 0.45 * u2, 0.6 + 0.4 * u3);
}

// Hue 210, saturation 0.5, value 0.8: sector 3, c = 0.4, x = 0.2, m = 0.4, which gives (0.4, 0.6,
// 0.8).
RGBAColor SockBandPalette::FromHsv(double h, double s, double v) {
    const double sectorAngle = h / 60.0;
    const double c = v * s;
    const double x = c * (1.0 - std::fabs(std::fmod(sectorAngle, 2.0) - 1.0));
    const double m = v - c;
    double r = 0;
    double g = 0;
    double b = 0;
    const double whole = std::trunc(sectorAngle);
    // The range is tested before the cast, so an out-of-range or NaN value is never converted. Hue
    // 360 lands in sector 5 with x = 0, the same red as hue 0.
    const int sector = whole >= 0.0 && whole <= 4.0 ? static_cast<int>(whole) : 5;
    switch (sector) {
    case 0:
        r = c, g = x;
        break;
    case 1:
        r = x, g = c;
        break;
    case 2:
        g = c, b = x;
        break;
    case 3:
        g = x, b = c;
        break;
    case 4:
        r = x, b = c;
        break;
    default:
        r = c, b = x;
        break;
    }
    return RGBAColor(static_cast<float>(r + m), static_cast<float>(g + m), static_cast<float>(b + m), 1.0f);
}

// Alpha is set to 1 even for an empty entry, so emptiness has to be tested on the original colour,
// as ToneLabs does.
RGBAColor SockBandPalette::BandTone(const RGBAColor& color) {
    return RGBAColor(0.763f * color.r, 0.763f * color.g, 0.763f * color.b, 1.0f);
}

} // namespace Vinesnap::GameMain
