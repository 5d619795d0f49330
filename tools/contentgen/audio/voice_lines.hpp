// The narrator of the second theme: eighteen short lines of our own, spoken by espeak-ng, trimmed,
// resampled to 44,100 Hz and normalised. Without espeak-ng the lines are babbled by the formant
// voice instead, so that the content stays complete.
#pragma once

#include "audio/sound_catalogue.hpp"

#include <filesystem>
#include <string>
#include <vector>

namespace Vinesnap::ContentGen::Audio {

// The sound names the game plays the lines by.
const std::vector<std::string>& VoiceLineNames();

// One recipe per line; the texts come from voice/voice_lines.txt of the hand-written sources.
// Without that file there are none; a file that misses a line or names one the game never plays
// is an error (std::runtime_error naming the line).
std::vector<SoundRecipe> VoiceRecipes(const std::filesystem::path& source);

// Band-limited resampling (windowed sinc) from one rate to another.
Signal Resample(const Signal& in, int fromRate, int toRate);

} // namespace Vinesnap::ContentGen::Audio
