/*
 * Synthesizes a sine tone and stores it as WAV, byte by byte, or as FLAC through the shared muxer.
 * Both writers start from the same interleaved float samples, and only the WAV path converts them
 * to the tone's own format. WAV data is built in memory first because its size goes into the
 * header ahead of it.
 */
#include "media_fixtures/sound_writer.hpp"

#include "media_fixtures/ffmpeg_muxer.hpp"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <numbers>
#include <stdexcept>
#include <string>

namespace Vinesnap::MediaFixtures {

// Rounds to the nearest frame, halves away from zero: 0.25 s at 22050 Hz is 5512.5, hence 5513
// frames.
int ToneFrames(const Tone& tone) {
    return static_cast<int>(std::lround(tone.seconds * tone.sampleRate));
}

std::vector<float> ToneSamples(const Tone& tone) {
    const int frames = ToneFrames(tone);
    std::vector<float> samples(static_cast<std::size_t>(frames) * tone.channels);
    for (int i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / tone.sampleRate;
        const auto v = static_cast<float>(tone.amplitude * std::sin(2.0 * std::numbers::pi * tone.frequency * t));
        for (int c = 0; c < tone.channels; ++c) {
            samples[static_cast<std::size_t>(i) * tone.channels + c] = v;
        }
    }
    return samples;
}

namespace {

// Appends the lowest bytes of the value, least significant first, whatever the host's byte order:
// 0x0102 in two bytes becomes 02 01.
void Put(std::string& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    }
}

} // namespace

void WriteWav(const std::filesystem::path& path, const Tone& tone) {
    int bytesPerSample = 2;
    std::uint32_t formatTag = 1; // PCM
    if (tone.format == WavSampleFormat::U8) {
        bytesPerSample = 1;
    } else if (tone.format == WavSampleFormat::F32) {
        bytesPerSample = 4;
        formatTag = 3; // IEEE float
    }
    std::string data;
    for (const float v : ToneSamples(tone)) {
        switch (tone.format) {
        case WavSampleFormat::U8:
            // Unsigned samples are centred on 128, so full scale spans 1 to 255 and 0.5 becomes
            // 192.
            Put(data, static_cast<std::uint32_t>(std::lround(128.0f + v * 127.0f)), 1);
            break;
        case WavSampleFormat::S16:
            // Scaling by 32767 keeps both extremes within 16 bits. Negative values pass on as
            // two's complement: -0.5 rounds to -16384, stored as 0xC000.
            Put(data, static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(v * 32767.0f))), 2);
            break;
        case WavSampleFormat::F32: {
            std::uint32_t bits = 0;
            static_assert(sizeof bits == sizeof v);
            // Copies the bit pattern; a cast would convert the number to an integer instead.
            std::memcpy(&bits, &v, sizeof bits);
            Put(data, bits, 4);
            break;
        }
        }
    }
    // Bytes in one frame across its channels, 4 for 16-bit stereo; the byte rate below is this
    // times the sample rate.
    const auto blockAlign = static_cast<std::uint32_t>(tone.channels * bytesPerSample);
    std::string file = "RIFF";
    // The RIFF size excludes its own first 8 bytes: 36 covers "WAVE", the format chunk (8 + 16)
    // and the data chunk's 8-byte header.
    Put(file, static_cast<std::uint32_t>(data.size() + 36), 4);
    file += "WAVEfmt ";
    Put(file, 16, 4);
    Put(file, formatTag, 2);
    Put(file, static_cast<std::uint32_t>(tone.channels), 2);
    Put(file, static_cast<std::uint32_t>(tone.sampleRate), 4);
    Put(file, static_cast<std::uint32_t>(tone.sampleRate) * blockAlign, 4);
    Put(file, blockAlign, 2);
    Put(file, static_cast<std::uint32_t>(bytesPerSample * 8), 2);
    file += "data";
    Put(file, static_cast<std::uint32_t>(data.size()), 4);
    file += data;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(file.data(), static_cast<std::streamsize>(file.size()));
    // A failed open leaves the stream in a failed state, so this check covers opening as well as
    // writing.
    if (!out) {
        throw std::runtime_error("cannot write " + path.string());
    }
}

void WriteFlac(const std::filesystem::path& path, const Tone& tone) {
    std::filesystem::create_directories(path.parent_path());
    Detail::Muxer muxer(path, "flac");
    Detail::EncodedStream& audio = Detail::AddAudioStream(muxer, "flac", tone);
    muxer.WriteHeader();
    const std::vector<float> samples = ToneSamples(tone);
    while (Detail::NextAudioFrame(audio, samples, tone.channels)) {
        muxer.Encode(audio, audio.frame);
    }
    // Sending no frame drains the packets the encoder still holds, which must happen before the
    // trailer.
    muxer.Encode(audio, nullptr);
    muxer.WriteTrailer();
}

} // namespace Vinesnap::MediaFixtures
