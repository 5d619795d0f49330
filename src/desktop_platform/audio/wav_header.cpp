/*
 * Decides from a WAV file's header whether its samples can be played, and gives the reason in
 * words when not. Check walks the RIFF chunks, fills the header from "fmt ", and at "data" hands
 * it to CheckFormat, which tests rate, channels, block size and data length in that order. The
 * header must come first in the file, since the verdict falls at the first "data" chunk.
 */
#include "desktop_platform/audio/wav_header.hpp"

#include <algorithm>
#include <array>
#include <cstring>
#include <fstream>
#include <system_error>

namespace Vinesnap::Desktop::Audio {

namespace {

constexpr int FormatPcm = 0x0001;
constexpr int FormatMsAdpcm = 0x0002;
constexpr int FormatFloat = 0x0003;
constexpr int FormatALaw = 0x0006;
constexpr int FormatMuLaw = 0x0007;
constexpr int FormatImaAdpcm = 0x0011;
constexpr int FormatExtensible = 0xFFFE;

// Little-endian. The top byte is made unsigned before the shift, since as an int a value of 0x80
// or more would reach the sign bit.
std::uint32_t U32(const std::uint8_t* at) {
    return at[0] | at[1] << 8 | at[2] << 16 | static_cast<std::uint32_t>(at[3]) << 24;
}
int U16(const std::uint8_t* at) {
    return at[0] | at[1] << 8;
}

// The block size the format implies for one frame of samples; none for the compressed formats,
// whose blocks hold many frames.
std::optional<int> FrameBytes(const WavHeader& h) {
    switch (h.formatTag) {
    case FormatPcm:
    case FormatFloat:
    case FormatExtensible:
        // Bits round up to whole bytes: 16-bit stereo gives 2 * 2 = 4, and 12-bit samples also
        // take 2 bytes each.
        return h.channels * ((h.bitsPerSample + 7) / 8);
    case FormatALaw:
    case FormatMuLaw:
        return h.channels;
    default:
        return std::nullopt;
    }
}

std::optional<std::string> CheckFormat(const WavHeader& h) {
    if (h.sampleRate < WavHeader::MinSampleRate || h.sampleRate > WavHeader::MaxSampleRate) {
        return "a sample rate of " + std::to_string(h.sampleRate) + " Hz (8,000 to 192,000 Hz are played)";
    }
    if (h.channels < 1 || h.channels > WavHeader::MaxChannels) {
        return std::to_string(h.channels) + " channels (1 to 8 are played)";
    }
    // Tested for all formats, because the compressed and unknown ones have no frame size to
    // compare with below.
    if (h.blockAlign <= 0) {
        return std::string("a block size of 0 bytes");
    }
    const std::optional<int> frame = FrameBytes(h);
    if (frame && (h.bitsPerSample < 8 || h.bitsPerSample > 64 || h.blockAlign != *frame)) {
        return "a block size of " + std::to_string(h.blockAlign) + " bytes (" + std::to_string(*frame) +
               " for its sample format)";
    }
    const bool adpcm = h.formatTag == FormatMsAdpcm || h.formatTag == FormatImaAdpcm;
    // Blocks of compressed samples need at least 4 bytes per channel, so stereo needs 8.
    if (adpcm && h.blockAlign < 4 * h.channels) {
        return "a block size of " + std::to_string(h.blockAlign) + " bytes (at least " +
               std::to_string(4 * h.channels) + " for its sample format)";
    }
    if (h.dataBytes < static_cast<std::uint64_t>(h.blockAlign)) {
        return std::to_string(h.dataBytes) + " bytes of samples, less than one block of " +
               std::to_string(h.blockAlign);
    }
    return std::nullopt;
}

} // namespace

std::optional<std::string> WavHeader::Check(const std::filesystem::path& path, WavHeader& header) {
    header = WavHeader();
    std::error_code error;
    // The error code overload does not throw; a failure is reported together with a failed open.
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    std::ifstream in(path, std::ios::binary);
    if (error || !in) {
        return std::string("the file cannot be read");
    }
    std::array<std::uint8_t, 12> riff{};
    if (!in.read(reinterpret_cast<char*>(riff.data()), riff.size()) || std::memcmp(riff.data(), "RIFF", 4) != 0 ||
        std::memcmp(riff.data() + 8, "WAVE", 4) != 0) {
        return std::string("not a RIFF WAVE file");
    }
    bool haveFormat = false;
    std::uint64_t at = riff.size();
    // Chunks in file order; "data" ends the walk, as it ends the readers that come after us.
    while (at + 8 <= size) {
        std::array<std::uint8_t, 8> chunk{};
        in.seekg(static_cast<std::streamoff>(at));
        if (!in.read(reinterpret_cast<char*>(chunk.data()), chunk.size())) {
            break;
        }
        const std::uint64_t length = U32(chunk.data() + 4);
        const std::uint64_t body = at + 8;
        if (std::memcmp(chunk.data(), "fmt ", 4) == 0) {
            std::array<std::uint8_t, 16> format{};
            if (length < format.size() || !in.read(reinterpret_cast<char*>(format.data()), format.size())) {
                return std::string("a \"fmt \" chunk that is too short");
            }
            header.formatTag = U16(format.data());
            header.channels = U16(format.data() + 2);
            // Capped so that a huge rate stays a positive int, which CheckFormat then refuses as
            // too high.
            header.sampleRate = static_cast<int>(std::min<std::uint32_t>(U32(format.data() + 4), 0x7FFFFFFF));
            header.blockAlign = U16(format.data() + 12);
            header.bitsPerSample = U16(format.data() + 14);
            haveFormat = true;
        } else if (std::memcmp(chunk.data(), "data", 4) == 0) {
            if (!haveFormat) {
                return std::string("samples before the \"fmt \" chunk");
            }
            // The loop condition keeps body within size, so the subtraction cannot wrap. A chunk
            // that declares 1,000 bytes with 600 left in the file counts as 600.
            header.dataBytes = std::min<std::uint64_t>(length, size - body);
            return CheckFormat(header);
        }
        // A 5-byte chunk at 12 has its body at 20 and the next chunk at 26. The sum is 64-bit, so
        // a length near 4 GB moves past the end of the file instead of wrapping back. The position
        // is absolute, so the unread rest of a longer "fmt " chunk is skipped too.
        at = body + length + (length & 1); // chunks are padded to an even length
    }
    return haveFormat ? std::string("no \"data\" chunk") : std::string("no \"fmt \" chunk");
}

} // namespace Vinesnap::Desktop::Audio
