/*
 * Loads a WAV effect as a mixer chunk at the effect sample rate. LoadEffectChunk calls
 * PrepareEffect, which checks the file and its header and decodes it to learn its rate. A file
 * already at the effect rate is then read by the mixer from disk; any other is resampled to 16-bit
 * and wrapped in a WAV image in memory. Both routes end in LoadChunk, and refusals are thrown as
 * errors that name the file.
 */
#include "desktop_platform/audio/sdl_effect_file.hpp"

#include "core/framework/core/file_not_found_error.hpp"
#include "core/framework/core/invalid_data_error.hpp"
#include "desktop_platform/audio/wav_header.hpp"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cstring>
#include <memory>
#include <string>
#include <system_error>

namespace Vinesnap::Desktop::Audio {

using Framework::Core::FileNotFoundError;
using Framework::Core::InvalidDataError;

namespace {

// SDL_mixer reports through the same error text as SDL, so this serves both. Call it before any
// other SDL call can replace that text.
std::string Failure(const char* what, const std::filesystem::path& path) {
    return std::string(what) + " '" + path.string() + "': " + SDL_GetError();
}

void RequireFile(const std::filesystem::path& path) {
    std::error_code ignored;
    if (!std::filesystem::is_regular_file(path, ignored)) {
        throw FileNotFoundError("Audio file not found: " + path.string(), path.string());
    }
}

// Writes the lowest byte first, as WAV requires: 44100 is 0xAC44, so four bytes come out as 44 AC
// 00 00.
void Put(std::uint8_t* at, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        at[i] = static_cast<std::uint8_t>((value >> (8 * i)) & 0xFF);
    }
}

// The buffer comes from SDL_LoadWAV and must go back through SDL_FreeWAV, not delete.
struct WavBufferFree {
    void operator()(std::uint8_t* buffer) const { SDL_FreeWAV(buffer); }
};
struct AudioStreamFree {
    void operator()(SDL_AudioStream* stream) const { SDL_FreeAudioStream(stream); }
};

// The samples converted to signed 16-bit at the effect rate, or none with SDL's error set.
bool Resample(const SDL_AudioSpec& spec, std::span<const std::uint8_t> samples, std::vector<std::uint8_t>& out) {
    // Only the sample format and rate change; the channel count goes in and comes out the same.
    const std::unique_ptr<SDL_AudioStream, AudioStreamFree> stream(
        SDL_NewAudioStream(spec.format, spec.channels, spec.freq, AUDIO_S16LSB, spec.channels, kEffectSampleRate));
    if (!stream) {
        return false;
    }
    // SDL's flush pushes out the resampler's held-back tail only when the last input is still
    // staged, which an input put in one piece never is: the last frame goes in on its own.
    const auto frame = static_cast<std::size_t>(SDL_AUDIO_BITSIZE(spec.format) / 8 * spec.channels);
    // For 16-bit stereo a frame is 16 / 8 * 2 = 4 bytes, so 400 bytes split into 396 and 4. A
    // sound of one frame or less has an empty head and goes in whole with the second put.
    const std::size_t head = samples.size() > frame ? samples.size() - frame : 0;
    if (SDL_AudioStreamPut(stream.get(), samples.data(), static_cast<int>(head)) != 0 ||
        SDL_AudioStreamPut(stream.get(), samples.data() + head, static_cast<int>(samples.size() - head)) != 0 ||
        SDL_AudioStreamFlush(stream.get()) != 0) {
        return false;
    }
    out.resize(static_cast<std::size_t>(SDL_AudioStreamAvailable(stream.get())));
    const int got = SDL_AudioStreamGet(stream.get(), out.data(), static_cast<int>(out.size()));
    if (got < 0) {
        return false;
    }
    // Get may deliver less than was announced, so the buffer is cut to what arrived.
    out.resize(static_cast<std::size_t>(got));
    return true;
}

Mix_Chunk* LoadChunk(SDL_RWops* io, const std::filesystem::path& path) {
    // Tested here so that both callers can pass the result of opening straight in.
    if (io == nullptr) {
        throw InvalidDataError(Failure("Could not open audio", path));
    }
    Mix_Chunk* chunk = Mix_LoadWAV_RW(io, 1); // closes the stream in every case
    if (chunk == nullptr) {
        throw InvalidDataError(Failure("Could not load audio", path));
    }
    return chunk;
}

} // namespace

// The samples must already be interleaved 16-bit little-endian, since the header declares them so
// and they are copied unchanged behind its 44 bytes.
std::vector<std::uint8_t> MakeWavImage(int channels, std::span<const std::uint8_t> samples) {
    const auto length = static_cast<std::uint32_t>(samples.size());
    const auto blockAlign = static_cast<std::uint32_t>(channels) * 2;
    std::vector<std::uint8_t> image(44 + samples.size());
    std::uint8_t* h = image.data();
    std::memcpy(h, "RIFF", 4);
    // The RIFF size leaves out the first 8 bytes of the file: 44 - 8 = 36 plus the samples, so 100
    // bytes of sound give 136.
    Put(h + 4, length + 36, 4);
    std::memcpy(h + 8, "WAVEfmt ", 8);
    Put(h + 16, 16, 4);
    Put(h + 20, 1, 2);
    Put(h + 22, static_cast<std::uint32_t>(channels), 2);
    Put(h + 24, kEffectSampleRate, 4);
    // Bytes per second: stereo has a block of 4 bytes, so 4 * 44,100 = 176,400.
    Put(h + 28, blockAlign * kEffectSampleRate, 4);
    Put(h + 32, blockAlign, 2);
    Put(h + 34, 16, 2);
    std::memcpy(h + 36, "data", 4);
    Put(h + 40, length, 4);
    if (!samples.empty()) {
        std::memcpy(h + 44, samples.data(), samples.size());
    }
    return image;
}

EffectSource PrepareEffect(const std::filesystem::path& path) {
    RequireFile(path);
    WavHeader header;
    if (const std::optional<std::string> refused = WavHeader::Check(path, header)) {
        throw InvalidDataError("Could not load audio '" + path.string() + "': " + *refused + ".");
    }
    SDL_AudioSpec spec{};
    std::uint8_t* raw = nullptr;
    Uint32 length = 0;
    if (SDL_LoadWAV(path.c_str(), &spec, &raw, &length) == nullptr) {
        throw InvalidDataError(Failure("Could not load audio", path));
    }
    // Takes ownership at once, so the early return and the throw below both free the buffer.
    const std::unique_ptr<std::uint8_t, WavBufferFree> samples(raw);
    // The decoded samples are dropped here; the empty source tells LoadEffectChunk to let the
    // mixer read the file itself.
    if (spec.freq == kEffectSampleRate) {
        return {};
    }
    std::vector<std::uint8_t> converted;
    if (!Resample(spec, std::span(samples.get(), length), converted)) {
        throw InvalidDataError(Failure("Could not resample audio", path));
    }
    return EffectSource{MakeWavImage(spec.channels, converted)};
}

Mix_Chunk* LoadEffectChunk(const std::filesystem::path& path) {
    // Must outlive the LoadChunk call below, because SDL_RWFromConstMem reads the image in place
    // without copying it.
    const EffectSource source = PrepareEffect(path);
    if (source.FromFile()) {
        return LoadChunk(SDL_RWFromFile(path.c_str(), "rb"), path);
    }
    // The mixer decodes the image into a buffer of its own before this returns.
    return LoadChunk(SDL_RWFromConstMem(source.wavImage.data(), static_cast<int>(source.wavImage.size())), path);
}

} // namespace Vinesnap::Desktop::Audio
