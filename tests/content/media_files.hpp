#pragma once

// Readers for the checks of the generated sounds and movies: a strict reader of the PCM WAV the
// effects are made of, and FFmpeg's view of the music and the movies.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace Vinesnap::ContentTests {

struct WavFile {
    int format = 0; // 1 is PCM
    int channels = 0;
    int sampleRate = 0;
    int bitsPerSample = 0;
    std::vector<std::int16_t> samples; // interleaved
    double Seconds() const { return channels && sampleRate ? double(samples.size()) / channels / sampleRate : 0; }
};

// The file's format chunk and its 16-bit samples; nothing (and a test failure naming the fault)
// when it is missing, truncated, or its chunks disagree with its size.
std::optional<WavFile> ReadWavFile(const std::filesystem::path& path);

// Sound decoded by FFmpeg, a vector of floats per channel.
struct DecodedSound {
    int sampleRate = 0;
    std::vector<std::vector<float>> channels;
    double Seconds() const { return sampleRate && !channels.empty() ? double(channels[0].size()) / sampleRate : 0; }
};
std::optional<DecodedSound> DecodeSound(const std::filesystem::path& path);

struct MovieFacts {
    int width = 0;
    int height = 0;
    double framesPerSecond = 0;
    double seconds = 0;      // of the whole file
    double videoSeconds = 0; // of the picture
    int frames = 0;          // decoded
    int soundChannels = 0;
    int soundRate = 0;
};
std::optional<MovieFacts> ProbeMovie(const std::filesystem::path& path);

// The largest sample-to-sample step of a signal that 99 in 100 steps stay under: what a jump at a
// loop's seam is measured against.
double TypicalLargeStep(const std::vector<float>& samples);

double PeakDb(const std::vector<float>& samples);

} // namespace Vinesnap::ContentTests
