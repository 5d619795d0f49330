#pragma once

// Short sound files for the audio tests, written at run time:
//
//   WriteWav(folder / "tap.wav", Tone{.sampleRate = 22050, .channels = 1, .seconds = 0.25});
//   WriteFlac(folder / "menu_music.flac", Tone{.sampleRate = 44100, .channels = 2});
//
// Every writer makes the folders on the way and throws std::runtime_error when the file cannot be
// made.

#include <cstdint>
#include <filesystem>
#include <vector>

namespace Vinesnap::MediaFixtures {

enum class WavSampleFormat {
    U8,  // unsigned 8-bit
    S16, // signed 16-bit little-endian
    F32, // 32-bit IEEE float little-endian
};

// A sine tone, the same in every channel.
struct Tone {
    int sampleRate = 44100;
    int channels = 1;
    double seconds = 0.25;
    double frequency = 440.0;
    double amplitude = 0.5; // of full scale
    WavSampleFormat format = WavSampleFormat::S16;
};

// The tone's frames, interleaved, as floats in [-1, 1].
std::vector<float> ToneSamples(const Tone& tone);
int ToneFrames(const Tone& tone);

void WriteWav(const std::filesystem::path& path, const Tone& tone);
// FLAC through FFmpeg's own encoder (16-bit samples; the tone's format is ignored).
void WriteFlac(const std::filesystem::path& path, const Tone& tone);

} // namespace Vinesnap::MediaFixtures
