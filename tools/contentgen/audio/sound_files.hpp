// Writers of the sound files: 16-bit PCM WAV for effects and voices, 16-bit stereo FLAC (libFLAC)
// for music. A file is only rewritten when its bytes change, so unchanged sounds keep their times.
#pragma once

#include "audio/dsp.hpp"

#include <cstdint>
#include <filesystem>
#include <vector>

namespace Vinesnap::ContentGen::Audio {

// Full scale to signed 16-bit, rounded and clamped.
std::int16_t ToPcm16(float v);

// A mono 16-bit PCM WAV image at 44,100 Hz.
std::vector<std::uint8_t> WavImage(const Signal& mono);
void WriteWav(const std::filesystem::path& path, const Signal& mono);

// A stereo 16-bit FLAC image at 44,100 Hz; the channels must be equally long.
std::vector<std::uint8_t> FlacImage(const Signal& left, const Signal& right);
void WriteFlac(const std::filesystem::path& path, const Signal& left, const Signal& right);

void WriteBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes);

// The mono samples of a 16-bit PCM WAV image at any rate (what espeak-ng writes), with its rate;
// throws std::runtime_error for anything else.
Signal ReadWav(const std::vector<std::uint8_t>& image, int& sampleRate);

} // namespace Vinesnap::ContentGen::Audio
