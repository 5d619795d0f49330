#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace Vinesnap::Desktop::Audio {

// What the header of a WAV effect says, read by us before SDL or the mixer sees the file: their
// converters trust these numbers, and a file that lies about them makes them read past the samples.
struct WavHeader {
    static constexpr int MinSampleRate = 8000;
    static constexpr int MaxSampleRate = 192000;
    static constexpr int MaxChannels = 8;

    int formatTag = 0;
    int channels = 0;
    int sampleRate = 0;
    int blockAlign = 0;
    int bitsPerSample = 0;
    // The bytes of the "data" chunk that the file really holds (its declared size, or less when
    // the file ends early).
    std::uint64_t dataBytes = 0;

    // Reads the RIFF chunks of the file. The reason the file is refused, or none with the header
    // filled in: not a RIFF WAVE file, no "fmt " or "data" chunk, a sample rate outside 8 to
    // 192 kHz, no channel or more than 8, a block size that does not match the sample format, or
    // less data than one block.
    static std::optional<std::string> Check(const std::filesystem::path& path, WavHeader& header);
};

} // namespace Vinesnap::Desktop::Audio
