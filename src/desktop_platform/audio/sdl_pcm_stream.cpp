#include "desktop_platform/audio/sdl_pcm_stream.hpp"

#include "canvas/canvas_errors.hpp"

#include <SDL.h>

#include <mutex>

namespace Vinesnap::Desktop::Audio {

using Rendering::Canvas::ObjectDisposedError;

namespace {

std::mutex queryLock;
SdlPcmStream::DeviceFormatQuery& QueryOverride() {
    static SdlPcmStream::DeviceFormatQuery query;
    return query;
}

bool ReadDeviceFormat(SDL_AudioSpec& format) {
    SdlPcmStream::DeviceFormatQuery query;
    {
        std::lock_guard lock(queryLock);
        query = QueryOverride();
    }
    if (query) {
        return query(format);
    }
    char* name = nullptr;
    const bool known = SDL_GetDefaultAudioInfo(&name, &format, 0) == 0;
    SDL_free(name);
    return known;
}

} // namespace

void SdlPcmStream::set_DeviceFormatQuery(DeviceFormatQuery query) {
    std::lock_guard lock(queryLock);
    QueryOverride() = std::move(query);
}

std::unique_ptr<SdlPcmStream> SdlPcmStream::TryOpen(int sampleRate, int channels) {
    if (sampleRate <= 0 || channels <= 0 || channels > 255) {
        return nullptr;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        return nullptr;
    }
    SDL_AudioSpec want{};
    want.freq = sampleRate;
    want.format = AUDIO_S16LSB;
    want.channels = static_cast<Uint8>(channels);
    // A short device period (about 12 ms at 44.1 kHz): closing the device waits for its thread's
    // current period, and the end of a movie closes it on the game thread. The stream keeps about
    // 0.2 s queued ahead, so the short period costs no safety.
    want.samples = PeriodFrames;
    SDL_AudioSpec have{};
    // No changes allowed: SDL converts to the device itself, so `have` is what was asked for (its
    // buffer counted in the stream's own frames), never what the device plays.
    const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    SDL_AudioSpec played{};
    if (!ReadDeviceFormat(played)) {
        played = SDL_AudioSpec{};
    }
    return std::unique_ptr<SdlPcmStream>(new SdlPcmStream(device, sampleRate, channels, have, played));
}

SdlPcmStream::SdlPcmStream(SDL_AudioDeviceID device, int sampleRate, int channels, const SDL_AudioSpec& have,
                           const SDL_AudioSpec& played)
    : device_(device), sampleRate_(sampleRate), bytesPerFrame_(channels * 2), deviceFrequency_(played.freq),
      deviceChannels_(played.channels), deviceBuffer_(0) {
    if (have.samples > 0) {
        const int rate = have.freq > 0 ? have.freq : sampleRate;
        deviceBuffer_ = std::chrono::microseconds(static_cast<std::int64_t>(have.samples) * 1'000'000 / rate);
    }
}

SdlPcmStream::~SdlPcmStream() {
    Dispose();
}

void SdlPcmStream::Submit(std::span<const std::uint8_t> bytes) {
    if (device_ == 0) {
        throw ObjectDisposedError("SdlPcmStream");
    }
    if (!bytes.empty()) {
        SDL_QueueAudio(device_, bytes.data(), static_cast<Uint32>(bytes.size()));
    }
}

std::int64_t SdlPcmStream::QueuedFrames() const {
    if (device_ == 0) {
        return 0;
    }
    return static_cast<std::int64_t>(SDL_GetQueuedAudioSize(device_)) / bytesPerFrame_;
}

std::chrono::microseconds SdlPcmStream::Queued() const {
    return std::chrono::microseconds(QueuedFrames() * 1'000'000 / sampleRate_);
}

bool SdlPcmStream::IsPlayedOut() {
    if (device_ == 0) {
        return true; // a closed device plays nothing
    }
    if (QueuedFrames() > 0) {
        drainStart_.reset();
        return false;
    }
    const auto now = std::chrono::steady_clock::now();
    if (!drainStart_) {
        drainStart_ = now;
    }
    return now - *drainStart_ >= deviceBuffer_;
}

void SdlPcmStream::Play() {
    if (device_ != 0) {
        SDL_PauseAudioDevice(device_, 0);
    }
}

void SdlPcmStream::Pause() {
    if (device_ != 0) {
        SDL_PauseAudioDevice(device_, 1);
    }
}

void SdlPcmStream::Stop() {
    if (device_ != 0) {
        SDL_PauseAudioDevice(device_, 1);
        SDL_ClearQueuedAudio(device_);
    }
}

void SdlPcmStream::Dispose() {
    if (device_ == 0) {
        return;
    }
    SDL_CloseAudioDevice(device_);
    device_ = 0;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

} // namespace Vinesnap::Desktop::Audio
