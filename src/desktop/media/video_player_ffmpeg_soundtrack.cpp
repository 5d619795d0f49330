// The soundtrack half of the movie player: its output on the main thread, fed from the queue the
// decoding thread fills (SoundtrackDecoder).
#include "desktop/media/video_player_ffmpeg.hpp"

#include "desktop/media/video_player_log.hpp"
#include "desktop_platform/audio/sdl_pcm_stream.hpp"

namespace Vinesnap::Desktop::Media {

namespace {

// How much sound waits in the device at any time; it bounds how late Pause and Stop are heard.
constexpr std::chrono::milliseconds kDeviceQueueTarget{200};

} // namespace

bool VideoPlayerFFmpeg::InitializeAudio() {
    SoundtrackDecoder& soundtrack = session_->Soundtrack();
    switch (soundtrack.Open(session_->Format())) {
    case SoundtrackDecoder::OpenResult::NoStream:
        return true;
    case SoundtrackDecoder::OpenResult::Failed:
        return false;
    case SoundtrackDecoder::OpenResult::Opened:
        break;
    }
    output_ = Audio::SdlPcmStream::TryOpen(soundtrack.SampleRate(), soundtrack.OutputChannels());
    if (!output_) {
        VideoPlayerLogger().Write(VideoPlayerLog::AudioDeviceUnavailable);
        return true;
    }
    soundtrack.set_OutputOpen(true);
    const double bufferMs = std::chrono::duration<double, std::milli>(output_->DeviceBuffer()).count();
    VideoPlayerLogger().Write(VideoPlayerLog::AudioDeviceOpened, output_->DeviceFrequency(), output_->DeviceChannels(),
                              bufferMs, soundtrack.SampleRate(), soundtrack.OutputChannels(),
                              output_->DeviceFrequency() > 0 && output_->DeviceFrequency() != soundtrack.SampleRate());
    return true;
}

void VideoPlayerFFmpeg::DrainAudioQueue() {
    if (!output_) {
        return;
    }
    while (output_->Queued() < kDeviceQueueTarget) {
        if (!session_->Soundtrack().TakeOldest(feedBuffer_)) {
            return;
        }
        output_->Submit(feedBuffer_);
    }
}

// Once per movie, after the last buffer went out. SDL plays out everything queued by itself, so
// there is nothing to flush.
void VideoPlayerFFmpeg::FinishAudioInput() {
    if (!session_->HasPlaybackFinished() || inputFinished_ || !output_) {
        return;
    }
    if (session_->Soundtrack().PendingCount() == 0) {
        inputFinished_ = true;
    }
}

bool VideoPlayerFFmpeg::IsAudioPlaybackDrained() const {
    if (mute_ || !output_) {
        return true;
    }
    return session_->Soundtrack().PendingCount() == 0 && output_->IsPlayedOut();
}

void VideoPlayerFFmpeg::CleanupAudio() {
    if (session_) {
        session_->Soundtrack().ClearPending();
        session_->Soundtrack().Release();
    }
    inputFinished_ = false;
    if (output_) {
        output_->Stop();
        output_->Dispose();
        output_.reset();
    }
}

} // namespace Vinesnap::Desktop::Media
