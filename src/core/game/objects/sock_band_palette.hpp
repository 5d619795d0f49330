#pragma once

#include "core/framework/core/lab_color.hpp"
#include "core/framework/core/rgba_color.hpp"

#include <array>
#include <cstdint>

namespace Vinesnap::Framework::Core {
class SeededRandom;
}

namespace Vinesnap::GameMain {

// The band colours of the socks beyond the first two groups: the two fixed base colours and four
// colours drawn from a seed so that all six differ from each other and from the dark background
// tones as much as the search finds. The same seed gives the same colours.
class SockBandPalette {
public:
    using Palette = std::array<Framework::Core::RGBAColor, 6>;

    static constexpr int SearchRounds = 12;
    static constexpr int Candidates = 48;
    // Least CIEDE2000 distance of a band tone from the avoided colours A and B.
    static constexpr double MinDistanceA = 30.0;
    static constexpr double MinDistanceB = 24.0;

    static const Framework::Core::RGBAColor BaseColor0;
    static const Framework::Core::RGBAColor BaseColor1;

    explicit SockBandPalette(const Palette& palette) : colors(palette) {}

    // The palette of the run, made on first use from the seed file of the installed preference
    // store. Safe from any thread.
    static const SockBandPalette& Instance();
    // Tests only: the next Instance makes the palette again.
    static void ResetForTesting();

    // Groups above 1 cycle through entries 2 to 5; 0 and 1 (and below) take the base colours.
    const Framework::Core::RGBAColor& ColorForGroup(int group) const;

    static Palette Generate(std::uint64_t seed);
    static Palette BuildOne(Framework::Core::SeededRandom& random);
    static void Improve(Framework::Core::SeededRandom& random, Palette& palette);
    static Framework::Core::RGBAColor PickFarthest(Framework::Core::SeededRandom& random, const Palette& palette,
                                                   int entry);
    static double NearestNeighbor(const Palette& palette, int entry, const Framework::Core::LabColor& lab);
    static double Spread(const Palette& palette);
    static Framework::Core::RGBAColor DrawTint(Framework::Core::SeededRandom& random);
    static Framework::Core::RGBAColor FromHsv(double h, double s, double v);
    // How the tinted band layer looks; the distances are measured on it.
    static Framework::Core::RGBAColor BandTone(const Framework::Core::RGBAColor& color);

    Palette colors;
};

} // namespace Vinesnap::GameMain
