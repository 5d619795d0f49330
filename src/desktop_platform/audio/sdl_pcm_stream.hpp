#pragma once

#include <SDL_audio.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>

namespace Vinesnap::Desktop::Audio {

// A raw output of interleaved signed 16-bit samples on a playback device of its own, fed by
// queueing (a movie's soundtrack). The stream keeps its own rate and channel count and SDL (or the
// sound server) converts to whatever the device plays; what that is, the device reports on its own
// (DeviceFrequency, DeviceChannels). Created paused. One thread at a time (the movie player's main
// thread); SDL plays the queue on its own thread.
class SdlPcmStream {
public:
    // Sample frames of one device period.
    static constexpr Uint16 PeriodFrames = 512;

    // The stream, or none (without logging) when SDL audio or the device cannot be opened.
    static std::unique_ptr<SdlPcmStream> TryOpen(int sampleRate, int channels);
    ~SdlPcmStream();
    SdlPcmStream(const SdlPcmStream&) = delete;
    SdlPcmStream& operator=(const SdlPcmStream&) = delete;

    // Appends the bytes to the queue; throws ObjectDisposedError after disposal.
    void Submit(std::span<const std::uint8_t> bytes);
    // Sample frames still queued; 0 after disposal.
    std::int64_t QueuedFrames() const;
    // The same as a duration at the stream's rate.
    std::chrono::microseconds Queued() const;
    // False while anything is queued; true once the queue has been empty for one device buffer,
    // when the last samples have left the device. True after disposal.
    bool IsPlayedOut();

    void Play();
    void Pause();
    // Pauses and drops everything queued.
    void Stop();
    // Closes the device and releases SDL audio; later calls do nothing.
    void Dispose();

    int SampleRate() const { return sampleRate_; }
    // The format the default playback device plays, as SDL reads it from the driver when the stream
    // opens; 0 when the driver does not say (SDL's dummy, disk and ALSA drivers never do).
    int DeviceFrequency() const { return deviceFrequency_; }
    int DeviceChannels() const { return deviceChannels_; }
    // How long the device's buffer plays; 0 when it reports no size.
    std::chrono::microseconds DeviceBuffer() const { return deviceBuffer_; }

    // Reads the default playback device's format (SDL_GetDefaultAudioInfo); false when the driver
    // cannot tell.
    using DeviceFormatQuery = std::function<bool(SDL_AudioSpec& format)>;
    // Tests: a device of their own; none brings SDL's back.
    static void set_DeviceFormatQuery(DeviceFormatQuery query);

private:
    SdlPcmStream(SDL_AudioDeviceID device, int sampleRate, int channels, const SDL_AudioSpec& have,
                 const SDL_AudioSpec& played);

    SDL_AudioDeviceID device_;
    int sampleRate_;
    int bytesPerFrame_;
    int deviceFrequency_;
    int deviceChannels_;
    std::chrono::microseconds deviceBuffer_;
    std::optional<std::chrono::steady_clock::time_point> drainStart_;
};

} // namespace Vinesnap::Desktop::Audio
