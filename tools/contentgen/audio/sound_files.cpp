/*
 * Turns sample buffers into WAV and FLAC images in memory, stores them on disk, and parses 16-bit
 * PCM WAV back into mono samples. Both image builders pass their samples through ToPcm16, and both
 * file writers end in WriteBytes, which compares with the existing file first. WAV is laid out by
 * hand with the little-endian Put helpers, while libFLAC produces its stream through three
 * callbacks that share one FlacSink.
 */
#include "audio/sound_files.hpp"

#include <FLAC/stream_encoder.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>

namespace Vinesnap::ContentGen::Audio {

namespace {

// Low byte first, as RIFF wants it: 0x1234 goes out as 34 12.
void Put16(std::vector<std::uint8_t>& out, unsigned v) {
    out.push_back(std::uint8_t(v & 0xff));
    out.push_back(std::uint8_t((v >> 8) & 0xff));
}

void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    Put16(out, v & 0xffff);
    Put16(out, v >> 16);
}

// The tag must have at least four characters; no terminator is written.
void PutTag(std::vector<std::uint8_t>& out, const char* tag) {
    for (int i = 0; i < 4; ++i) {
        out.push_back(std::uint8_t(tag[i]));
    }
}

// The caller checks that four bytes exist at this offset. The top byte is widened to unsigned
// before its shift, since a value of 0x80 or more would otherwise land in the sign bit of an int.
std::uint32_t Read32(const std::vector<std::uint8_t>& in, size_t at) {
    return in[at] | in[at + 1] << 8 | in[at + 2] << 16 | std::uint32_t(in[at + 3]) << 24;
}

unsigned Read16(const std::vector<std::uint8_t>& in, size_t at) {
    return in[at] | unsigned(in[at + 1]) << 8;
}

// The encoder's output kept in memory; libFLAC seeks back to fill in the stream's summary.
struct FlacSink {
    std::vector<std::uint8_t> bytes;
    // Where the next write lands. It differs from the end of bytes once the encoder has seeked
    // back.
    size_t at = 0;
};

FLAC__StreamEncoderWriteStatus SinkWrite(const FLAC__StreamEncoder*, const FLAC__byte buffer[], size_t bytes, uint32_t,
                                         uint32_t, void* data) {
    auto* sink = static_cast<FlacSink*>(data);
    // Grow only when the write passes the end. After a seek back, the write overwrites bytes in
    // place and the audio behind them stays.
    if (sink->bytes.size() < sink->at + bytes) {
        sink->bytes.resize(sink->at + bytes);
    }
    std::memcpy(sink->bytes.data() + sink->at, buffer, bytes);
    sink->at += bytes;
    return FLAC__STREAM_ENCODER_WRITE_STATUS_OK;
}

FLAC__StreamEncoderSeekStatus SinkSeek(const FLAC__StreamEncoder*, FLAC__uint64 offset, void* data) {
    static_cast<FlacSink*>(data)->at = size_t(offset);
    return FLAC__STREAM_ENCODER_SEEK_STATUS_OK;
}

FLAC__StreamEncoderTellStatus SinkTell(const FLAC__StreamEncoder*, FLAC__uint64* offset, void* data) {
    *offset = static_cast<FlacSink*>(data)->at;
    return FLAC__STREAM_ENCODER_TELL_STATUS_OK;
}

} // namespace

// 1.0 becomes 32767 and -1.0 becomes -32767. The clamp comes before the cast, because converting
// an out-of-range double to an integer is undefined; an input of 1.5 thus stays at 32767 instead
// of wrapping.
std::int16_t ToPcm16(float v) {
    const double scaled = std::round(double(v) * 32767.0);
    return std::int16_t(std::clamp(scaled, -32768.0, 32767.0));
}

std::vector<std::uint8_t> WavImage(const Signal& mono) {
    const std::uint32_t dataBytes = std::uint32_t(mono.size() * 2);
    std::vector<std::uint8_t> out;
    out.reserve(44 + dataBytes);
    PutTag(out, "RIFF");
    // The RIFF size leaves out its own tag and size field: 44 header bytes less 8 gives 36. Three
    // samples make 6 data bytes, a RIFF size of 42 and an image of 50 bytes.
    Put32(out, dataBytes + 36);
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    // Length of the format chunk's body, which is the six fields that follow.
    Put32(out, 16);
    Put16(out, 1); // PCM
    Put16(out, 1); // mono
    Put32(out, kRate);
    // Bytes per second, then bytes per frame, then bits per sample; these must agree with mono
    // 16-bit data if either is ever changed.
    Put32(out, kRate * 2);
    Put16(out, 2);
    Put16(out, 16);
    PutTag(out, "data");
    Put32(out, dataBytes);
    for (float v : mono) {
        // Going through uint16_t keeps the two's complement pattern: -2 is stored as fe ff.
        Put16(out, std::uint16_t(ToPcm16(v)));
    }
    return out;
}

void WriteWav(const std::filesystem::path& path, const Signal& mono) {
    WriteBytes(path, WavImage(mono));
}

std::vector<std::uint8_t> FlacImage(const Signal& left, const Signal& right) {
    if (left.size() != right.size()) {
        throw std::invalid_argument("stereo channels of different lengths");
    }
    std::unique_ptr<FLAC__StreamEncoder, void (*)(FLAC__StreamEncoder*)> encoder(FLAC__stream_encoder_new(),
                                                                                 FLAC__stream_encoder_delete);
    if (!encoder) {
        throw std::runtime_error("libFLAC could not make an encoder");
    }
    // libFLAC accepts these settings only before the stream is initialised.
    FLAC__stream_encoder_set_channels(encoder.get(), 2);
    FLAC__stream_encoder_set_bits_per_sample(encoder.get(), 16);
    FLAC__stream_encoder_set_sample_rate(encoder.get(), kRate);
    FLAC__stream_encoder_set_compression_level(encoder.get(), 5);
    FLAC__stream_encoder_set_total_samples_estimate(encoder.get(), left.size());
    FlacSink sink;
    if (FLAC__stream_encoder_init_stream(encoder.get(), SinkWrite, SinkSeek, SinkTell, nullptr, &sink) !=
        FLAC__STREAM_ENCODER_INIT_STATUS_OK) {
        throw std::runtime_error("libFLAC could not start encoding");
    }
    // Samples are converted in blocks so that the integer buffer stays small whatever the track's
    // length. 10,000 frames go in as 4096, 4096 and 1808.
    constexpr size_t kBlock = 4096;
    std::vector<FLAC__int32> interleaved(kBlock * 2);
    for (size_t at = 0; at < left.size(); at += kBlock) {
        const size_t count = std::min(kBlock, left.size() - at);
        for (size_t i = 0; i < count; ++i) {
            interleaved[2 * i] = ToPcm16(left[at + i]);
            interleaved[2 * i + 1] = ToPcm16(right[at + i]);
        }
        // The count is in frames per channel, not in buffer entries, so a full block passes 4096
        // although 8192 integers are filled.
        if (!FLAC__stream_encoder_process_interleaved(encoder.get(), interleaved.data(), unsigned(count))) {
            throw std::runtime_error(std::string("libFLAC failed: ") +
                                     FLAC__stream_encoder_get_resolved_state_string(encoder.get()));
        }
    }
    // Finishing flushes the last partial block and seeks back to complete the header, so the
    // sink's bytes must not be taken before this.
    if (!FLAC__stream_encoder_finish(encoder.get())) {
        throw std::runtime_error("libFLAC could not finish the stream");
    }
    return std::move(sink.bytes);
}

void WriteFlac(const std::filesystem::path& path, const Signal& left, const Signal& right) {
    WriteBytes(path, FlacImage(left, right));
}

// Loads the existing file whole and returns early if it matches. The inner scope closes that
// reader before the same path is opened for truncation.
void WriteBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    {
        std::ifstream in(path, std::ios::binary);
        if (in) {
            const std::vector<std::uint8_t> old((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            if (old == bytes) {
                return;
            }
        }
    }
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!out) {
        throw std::runtime_error("could not write " + path.string());
    }
}

// Walks the chunks from offset 12 and returns at the first data chunk, skipping unknown ones. The
// size in the RIFF header is not consulted. sampleRate is set when the format chunk is met, which
// has to come before the data.
Signal ReadWav(const std::vector<std::uint8_t>& image, int& sampleRate) {
    if (image.size() < 12 || std::memcmp(image.data(), "RIFF", 4) != 0 ||
        std::memcmp(image.data() + 8, "WAVE", 4) != 0) {
        throw std::runtime_error("not a WAV file");
    }
    size_t at = 12;
    bool haveFormat = false;
    unsigned channels = 0;
    while (at + 8 <= image.size()) {
        const std::string tag(image.begin() + long(at), image.begin() + long(at + 4));
        // espeak-ng streams its output and leaves the chunk size open (all ones).
        std::uint32_t size = Read32(image, at + 4);
        at += 8;
        if (tag == "fmt " && at + 16 <= image.size()) {
            // Offsets within the format body: encoding at 0, channels at 2, rate at 4, bits per
            // sample at 14.
            if (Read16(image, at) != 1 || Read16(image, at + 14) != 16) {
                throw std::runtime_error("not 16-bit PCM");
            }
            channels = Read16(image, at + 2);
            sampleRate = int(Read32(image, at + 4));
            // Zero channels counts as no format, since the loop below would then step by zero and
            // never advance.
            haveFormat = channels > 0;
        } else if (tag == "data") {
            if (!haveFormat) {
                throw std::runtime_error("WAV data before its format");
            }
            // A size of all ones or zero means the data runs to the end of the image; any other
            // size is cut to the bytes present.
            const size_t end = std::min(image.size(), size == 0xffffffffu || size == 0 ? image.size() : at + size);
            Signal out;
            // An incomplete last frame is dropped. Channels are averaged: a stereo frame of 16384
            // and 0 gives (0.5 + 0) / 2 = 0.25.
            for (size_t p = at; p + 2 * channels <= end; p += 2 * channels) {
                double sum = 0;
                for (unsigned c = 0; c < channels; ++c) {
                    sum += std::int16_t(Read16(image, p + 2 * c)) / 32768.0;
                }
                out.push_back(float(sum / channels));
            }
            return out;
        }
        // Chunks are padded to an even length, so one of 5 bytes advances by 6.
        at += size + (size & 1);
    }
    throw std::runtime_error("WAV without data");
}

} // namespace Vinesnap::ContentGen::Audio
