/*
 * Runs one movie at a time through a session shared with its decoding thread. Play clears the
 * previous movie, opens the new one and sets startPending_; Start launches the thread; Update
 * feeds the sound and ends the movie once decoding has finished and the sound has drained. Stop
 * and Update clean up before raising PlaybackFinished, so a handler that calls Play finds the
 * player idle. A thread that outlasts the stop timeout is detached and sets abandoned_, after
 * which no further movie is opened.
 */
#include "desktop/media/video_player_ffmpeg.hpp"

#include "canvas/canvas_video_frame_texture.hpp"
#include "core/common/content_paths.hpp"
#include "core/framework/diagnostics/failure_hooks.hpp"
#include "core/framework/platform/content_store.hpp"
#include "core/framework/platform/platform_services.hpp"
#include "desktop/media/video_player_log.hpp"
#include "desktop_platform/audio/sdl_pcm_stream.hpp"

#include <pthread.h>

#include <system_error>

namespace Vinesnap::Desktop::Media {

using Framework::Platform::PlatformServices;
using Rendering::Canvas::CanvasVideoFrameTexture;

namespace {

bool PlainFileExists(const std::filesystem::path& path) {
    // The overload with an error code answers false for a missing or unreadable path instead of
    // throwing.
    std::error_code ignored;
    return std::filesystem::is_regular_file(path, ignored);
}

} // namespace

VideoPlayerFFmpeg::VideoPlayerFFmpeg() : VideoPlayerFFmpeg(Options{}) {}

VideoPlayerFFmpeg::VideoPlayerFFmpeg(Options options)
    : fileExists_(options.fileExists ? std::move(options.fileExists) : PlainFileExists),
      stopTimeout_(options.stopTimeout), decodePassHook_(std::move(options.decodePassHook)) {
    const FfmpegLibraries::Resolver resolve =
        options.libraries ? std::move(options.libraries) : FfmpegLibraries::Resolver(&FfmpegLibraries::System);
    // Asked once per player: without an answer librariesLoaded_ stays false and Play skips every
    // movie.
    const std::optional<std::string> libraries = resolve();
    if (!libraries || libraries->empty()) {
        return;
    }
    try {
        FfmpegLibraries::Initialize();
        librariesLoaded_ = true;
    } catch (const std::exception& error) {
        VideoPlayerLogger().Write(VideoPlayerLog::FfmpegInitializationFailed, error);
    }
}

VideoPlayerFFmpeg::~VideoPlayerFFmpeg() {
    Dispose();
}

void VideoPlayerFFmpeg::set_PlaybackFinished(std::function<void()> handler) {
    const std::lock_guard lock(handlerLock_);
    playbackFinished_ = std::move(handler);
}

void VideoPlayerFFmpeg::RaisePlaybackFinished() {
    // Copied under the lock but called outside it, because a handler that calls
    // set_PlaybackFinished would otherwise lock the same mutex twice.
    std::function<void()> handler;
    {
        const std::lock_guard lock(handlerLock_);
        handler = playbackFinished_;
    }
    // The last thing its caller does: the handler may start the next movie.
    if (handler) {
        handler();
    }
}

void VideoPlayerFFmpeg::Play(std::string_view name, bool mute) {
    VideoPlayerLogger().Write(VideoPlayerLog::PlayRequested, name, mute);
    // After Dispose the request is only logged; PlaybackFinished is not raised.
    if (disposed_) {
        return;
    }
    if (abandoned_) {
        VideoPlayerLogger().Write(VideoPlayerLog::SkippingMovie, name, true, false);
        RaisePlaybackFinished();
        return;
    }
    // Can block for up to stopTimeout_ while the previous thread ends. It also clears paused_, so
    // only a pause made between Play and Start holds the new movie back.
    Cleanup();
    if (abandoned_) { // the previous movie's thread would not stop
        VideoPlayerLogger().Write(VideoPlayerLog::SkippingMovie, name, true, false);
        RaisePlaybackFinished();
        return;
    }
    mute_ = mute;
    // Through the content store, so that a name cannot reach outside the content folder.
    const std::optional<std::filesystem::path> path =
        PlatformServices::get_ContentStore().Resolve(Helpers::ContentPaths::GetVideoPath(name));
    // A name the content store does not resolve counts as a missing file.
    const bool exists = path.has_value() && fileExists_(*path);
    if (!exists || !librariesLoaded_) {
        VideoPlayerLogger().Write(VideoPlayerLog::SkippingMovie, name, exists, librariesLoaded_);
        RaisePlaybackFinished();
        return;
    }
    session_ = std::make_shared<DecodeSession>(mute, decodePassHook_);
    if (!InitializeFfmpeg(path->string()) || !PrepareOutputs()) {
        VideoPlayerLogger().Write(VideoPlayerLog::SkippingMovie, name, true, true);
        // No thread runs yet, so this only releases what was opened. It comes before the event
        // because the handler may call Play.
        Cleanup();
        RaisePlaybackFinished();
        return;
    }
    VideoPlayerLogger().Write(VideoPlayerLog::Opened, name, session_->Width(), session_->Height(),
                              session_->DurationSeconds(), output_ != nullptr);
    startPending_ = true;
}

bool VideoPlayerFFmpeg::InitializeFfmpeg(const std::string& path) {
    try {
        if (!session_->Open(path)) {
            VideoPlayerLogger().Write(VideoPlayerLog::OpenFailed, path, session_->OpenFailure());
            return false;
        }
        // Runs after the session is open, since the soundtrack is read from its format context. A
        // failure here does not fail the movie: the half-opened decoder is released and the
        // picture plays in silence.
        if (!mute_ && !InitializeAudio()) {
            CleanupAudio();
            VideoPlayerLogger().Write(VideoPlayerLog::AudioInitializationFailed);
        }
        return true;
    } catch (const std::exception& error) {
        VideoPlayerLogger().Write(VideoPlayerLog::VideoInitializationFailed, error);
        return false;
    }
}

// The texture and the frame buffer of the movie's size. A size the canvas cannot hold fails the
// movie like a failed open rather than escaping Play.
bool VideoPlayerFFmpeg::PrepareOutputs() {
    try {
        EnsureTexture(session_->Width(), session_->Height());
        session_->EnsureBuffer(session_->Width(), session_->Height());
        return true;
    } catch (const std::exception& error) {
        VideoPlayerLogger().Write(VideoPlayerLog::VideoInitializationFailed, error);
        return false;
    }
}

void VideoPlayerFFmpeg::EnsureTexture(int width, int height) {
    if (texture_ && textureWidth_ == width && textureHeight_ == height) {
        return;
    }
    if (texture_) {
        texture_->Dispose();
        texture_.reset();
    }
    // Without a render back-end the movie still runs and completes, but GetTexture gives null.
    if (PlatformServices::get_RenderBackend() != nullptr) {
        texture_ = std::make_unique<CanvasVideoFrameTexture>(width, height);
    }
    textureWidth_ = width;
    textureHeight_ = height;
}

void VideoPlayerFFmpeg::Start() {
    if (!startPending_) {
        return;
    }
    VideoPlayerLogger().Write(VideoPlayerLog::Start);
    startPending_ = false;
    // Time spent between Play and Start must not count, or the first frames would seem late.
    session_->Clock().Reset();
    // Paused before it started: the thread waits behind the closed gate with the clock stopped
    // until Resume, so that no frame or sound piles up unseen.
    if (!paused_) {
        session_->Clock().Start();
        session_->Gate().Set();
        if (!mute_ && output_) {
            output_->Play();
        }
    }
    // The thread holds its own share of the session and never touches the player, so it can
    // outlive both a detach and the player itself.
    thread_ = std::thread([session = session_] {
        pthread_setname_np(pthread_self(), "FFmpegDecode");
        // An exception leaving a thread function would terminate the process, so it is reported
        // instead.
        try {
            session->RunDecodeLoop();
        } catch (...) {
            Framework::Diagnostics::FailureHooks::ReportUnhandled(std::current_exception());
        }
    });
}

void VideoPlayerFFmpeg::Pause() {
    if (paused_) {
        return;
    }
    if (!session_ || abandoned_) {
        VideoPlayerLogger().Write(VideoPlayerLog::PauseIgnored, std::string_view("no movie open"));
        return;
    }
    // The sound still queued then plays out to its end, because Update goes on feeding it.
    if (session_->HasPlaybackFinished()) {
        VideoPlayerLogger().Write(VideoPlayerLog::PauseIgnored, std::string_view("decoding already ended"));
        return;
    }
    VideoPlayerLogger().Write(VideoPlayerLog::Pause);
    paused_ = true;
    session_->Clock().Stop();
    session_->Gate().Reset();
    if (output_) {
        output_->Pause();
    }
}

void VideoPlayerFFmpeg::Resume() {
    if (!paused_) {
        return;
    }
    VideoPlayerLogger().Write(VideoPlayerLog::Resume);
    paused_ = false;
    if (!session_ || abandoned_ || startPending_) {
        return; // Start runs everything once it comes
    }
    // The clock starts before the gate opens, so the thread wakes to a running clock.
    session_->Clock().Start();
    session_->Gate().Set();
    if (output_) {
        output_->Play();
    }
}

void VideoPlayerFFmpeg::Stop() {
    // With no movie open nothing happens, and PlaybackFinished is not raised.
    if (!session_ || abandoned_) {
        return;
    }
    VideoPlayerLogger().Write(VideoPlayerLog::Stop);
    session_->SetPlaybackFinished();
    session_->Clock().Stop();
    if (output_) {
        output_->Stop();
    }
    Cleanup();
    RaisePlaybackFinished();
}

void VideoPlayerFFmpeg::Update() {
    if (startPending_ || !session_ || abandoned_) {
        return;
    }
    // Comes before the pause check, so a movie that is paused after its decoding ended is reported
    // too.
    ReportStalledCompletion();
    if (paused_) {
        return;
    }
    if (!(session_->HasPlaybackFinished() && IsAudioPlaybackDrained())) {
        DrainAudioQueue();
    }
    FinishAudioInput();
    // Tested again after feeding, because a buffer submitted just now still has to be played out.
    if (session_->HasPlaybackFinished() && IsAudioPlaybackDrained()) {
        VideoPlayerLogger().Write(VideoPlayerLog::UpdateCleanup, texture_ != nullptr);
        Cleanup();
        VideoPlayerLogger().Write(VideoPlayerLog::UpdateFinishing);
        RaisePlaybackFinished();
    }
}

// Only logs, once per movie, and never ends it. The first call after decoding ended notes the
// time: if that is at 10.0 s, a call at 11.9 s returns and one at 12.0 s reports.
void VideoPlayerFFmpeg::ReportStalledCompletion() {
    if (!session_->HasPlaybackFinished() || stallReported_) {
        return;
    }
    const auto now = std::chrono::steady_clock::now();
    if (!stallStart_) {
        stallStart_ = now;
        return;
    }
    const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(now - *stallStart_);
    if (waited < std::chrono::milliseconds(2000)) {
        return;
    }
    stallReported_ = true;
    VideoPlayerLogger().Write(VideoPlayerLog::CompletionStalled, static_cast<long long>(waited.count()), paused_,
                              static_cast<long long>(get_PendingAudioBuffers()),
                              static_cast<long long>(get_OutputQueuedFrames()));
}

bool VideoPlayerFFmpeg::IsTextureReady() const {
    if (!session_) {
        return false;
    }
    const PlaybackClock& clock = session_->Clock();
    // The fallback needs a running clock: with no frame decoded and the clock paused at 600 ms,
    // the answer is false.
    return session_->FramesDecoded() > 0 || (clock.IsRunning() && clock.Elapsed() > std::chrono::milliseconds(500));
}

Framework::Media::IVideoFrameTexture* VideoPlayerFFmpeg::GetTexture() {
    if (!texture_) {
        return nullptr;
    }
    if (session_) {
        session_->TakeFrame([this](std::span<const std::uint8_t> pixels) { texture_->Update(pixels); });
    }
    return texture_.get();
}

std::size_t VideoPlayerFFmpeg::get_PendingAudioBuffers() const {
    return session_ != nullptr ? session_->Soundtrack().PendingCount() : 0;
}

std::int64_t VideoPlayerFFmpeg::get_OutputQueuedFrames() const {
    return output_ != nullptr ? output_->QueuedFrames() : 0;
}

// The order matters: ask the thread to stop, wait for it, and only then free the decoder it uses.
void VideoPlayerFFmpeg::Cleanup() {
    if (abandoned_) {
        return;
    }
    if (session_) {
        session_->RequestStop();
        if (thread_.joinable()) {
            // A plain join has no time limit, so the end is awaited with a timeout first; the join
            // after it then returns promptly.
            if (session_->WaitForThreadEnd(stopTimeout_)) {
                thread_.join();
            } else {
                // The thread keeps its share of the session and releases it when it ends.
                thread_.detach();
                // Never cleared again. CleanupAudio is skipped on this path because the thread may
                // still be inside the sound decoder.
                abandoned_ = true;
                VideoPlayerLogger().Write(VideoPlayerLog::DecodeThreadDidNotStop,
                                          static_cast<long long>(stopTimeout_.count()));
                session_.reset();
                ReleaseMainThreadParts();
                return;
            }
        }
    }
    // The thread has been joined or was never started, so nothing else uses the decoder now.
    CleanupAudio();
    session_.reset();
    ReleaseMainThreadParts();
}

// What only the main thread ever touches: the texture, the sound output and the flags.
void VideoPlayerFFmpeg::ReleaseMainThreadParts() {
    // Already empty after CleanupAudio; on the abandoned path this is where the sound output is
    // closed.
    if (output_) {
        output_->Stop();
        output_->Dispose();
        output_.reset();
    }
    inputFinished_ = false;
    if (texture_) {
        texture_->Dispose();
        texture_.reset();
    }
    textureWidth_ = 0;
    textureHeight_ = 0;
    startPending_ = false;
    paused_ = false;
    stallStart_.reset();
    stallReported_ = false;
}

void VideoPlayerFFmpeg::Dispose() {
    if (disposed_) {
        return;
    }
    VideoPlayerLogger().Write(VideoPlayerLog::Disposing);
    // The destructor calls this again after an explicit Dispose, and the flag makes that second
    // call return at once. Unlike Stop, it raises no PlaybackFinished.
    disposed_ = true;
    Cleanup();
}

} // namespace Vinesnap::Desktop::Media
