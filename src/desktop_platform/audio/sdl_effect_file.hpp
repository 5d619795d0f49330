#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

struct Mix_Chunk;

namespace Vinesnap::Desktop::Audio {

// The rate every effect is played at; files at another rate are resampled once, at load.
inline constexpr int kEffectSampleRate = 44100;

// What the mixer is given for an effect file: the file itself when it is already at 44,100 Hz
// (empty image), else a WAV image of its samples resampled to 16-bit 44,100 Hz.
struct EffectSource {
    std::vector<std::uint8_t> wavImage;
    bool FromFile() const { return wavImage.empty(); }
};

// Throws FileNotFoundError "Audio file not found: <path>" and InvalidDataError "Could not load
// audio '<path>': ..." with the reason WavHeader::Check refused the file or SDL's error text, or
// "Could not resample audio '<path>': ..." with SDL's.
EffectSource PrepareEffect(const std::filesystem::path& path);

// A 44-byte PCM WAV header (16-bit, 44,100 Hz, the channel count) followed by the samples.
std::vector<std::uint8_t> MakeWavImage(int channels, std::span<const std::uint8_t> samples);

// The effect decoded completely in the mixer's format (the mixer must be open). Throws as
// PrepareEffect does, and InvalidDataError "Could not open audio '<path>': ..." when SDL cannot
// read the file or the image.
Mix_Chunk* LoadEffectChunk(const std::filesystem::path& path);

} // namespace Vinesnap::Desktop::Audio
