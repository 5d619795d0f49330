// The eleven music tracks: a step sequencer plays chords, bass, a melody and drums from the kit's
// voices, the melody written by a seeded grammar over the chords; every track is a seamless loop
// of 40 to 60 seconds with a mood of its own.
#pragma once

#include "audio/dsp.hpp"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace Vinesnap::ContentGen::Audio {

struct StereoSignal {
    Signal left;
    Signal right;
};

struct MusicRecipe {
    std::string name; // the file is sounds/<name>.flac
    std::string mood; // a line for the listening page
    std::function<StereoSignal()> make;
};

std::vector<MusicRecipe> MusicRecipes();

} // namespace Vinesnap::ContentGen::Audio
