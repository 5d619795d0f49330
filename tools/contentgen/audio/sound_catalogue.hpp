// The sounds the generator makes: every effect of the game with its recipe, the mascot's voice
// and its era variants, and the narrator's lines. The audio tier renders each recipe as a job of
// its own, seeded by the sound's name, so that the output never depends on the thread count.
#pragma once

#include "audio/dsp.hpp"

#include <functional>
#include <string>
#include <vector>

namespace Vinesnap::ContentGen::Audio {

enum class SoundKind { Effect, Mascot, Voice };

struct SoundRecipe {
    std::string name; // the file is sounds/sfx/<name>.wav
    SoundKind kind = SoundKind::Effect;
    bool loop = false; // played looped: the end runs on into the start
    std::string group; // heading of the listening page
    std::string note;  // shown beside it there (a voice line's words)
    std::function<Signal(Random&)> make;
};

// The game's effects: interface, rope and candy, stars, level objects, seasons.
std::vector<SoundRecipe> EffectRecipes();
// The generic mascot voice and its themed re-renderings for every era.
std::vector<SoundRecipe> MascotRecipes();

// Words babbled by the formant voice, a syllable per vowel: the narrator without espeak-ng.
Signal Babble(const std::string& words, Random& random);

} // namespace Vinesnap::ContentGen::Audio
