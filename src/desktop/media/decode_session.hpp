#pragma once

#include "desktop/media/manual_reset_event.hpp"
#include "desktop/media/playback_clock.hpp"
#include "desktop/media/soundtrack_decoder.hpp"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <span>
#include <string>
#include <vector>

struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVPacket;
struct SwsContext;

namespace Vinesnap::Desktop::Media {

// Everything the decoding thread of one movie touches: the FFmpeg objects, the interrupt flag,
// the clock, the pause gate, the newest RGBA frame with its lock, the soundtrack's decoder and
// queue, and the flags both sides read. The player and its decoding thread own it together: a
// thread that does not stop in time is left running with its session, which goes when the thread
// ends, so nothing it uses is ever freed under it.
//
// The player opens the session on the main thread, then starts the thread on RunDecodeLoop.
class DecodeSession {
public:
    // Called at the start of every pass of the decoding loop; tests use it to hold a thread.
    using PassHook = std::function<void()>;

    explicit DecodeSession(bool mute, PassHook passHook = {});
    // Releases, in order: packet, scaler, decoded frame, RGBA frame, video decoder, the input, the
    // RGBA image; then the soundtrack's decoder.
    ~DecodeSession();
    DecodeSession(const DecodeSession&) = delete;
    DecodeSession& operator=(const DecodeSession&) = delete;

    // Opens the file and its video stream, decoder, frames and scaler. False when a step fails,
    // with OpenFailure() saying which step and FFmpeg's reason; throws std::overflow_error when
    // width x height x 4 does not fit 32 bits.
    bool Open(const std::string& path);
    const std::string& OpenFailure() const { return openFailure_; }
    // The frame buffer for frames of that size (std::overflow_error as Open).
    void EnsureBuffer(int width, int height);

    int Width() const { return width_; }
    int Height() const { return height_; }
    // Of the container; -1 when it tells none.
    double DurationSeconds() const;
    AVFormatContext* Format() const { return format_; }
    SoundtrackDecoder& Soundtrack() { return soundtrack_; }
    const SoundtrackDecoder& Soundtrack() const { return soundtrack_; }
    PlaybackClock& Clock() { return clock_; }
    ManualResetEvent& Gate() { return gate_; }

    // Decoding thread: passes until stop is requested or decoding ends, then marks the thread
    // ended. A failure escaping a pass is logged and ends decoding.
    void RunDecodeLoop();
    // At most one video frame, and only once the clock has reached the time of the last one;
    // while sound is decoded, the file is read on for it to a little past the clock.
    void DecodeNextFrame();
    // One video frame at once, whatever the clock says (with the sound packets read on the way);
    // false once decoding has ended.
    bool DecodeOneFrame();

    // Main thread: hands the newest frame to `take` under the frame lock, once per frame.
    template <class Take> bool TakeFrame(Take&& take) {
        const std::lock_guard lock(frameLock_);
        if (!frameReady_) {
            return false;
        }
        frameReady_ = false;
        take(std::span<const std::uint8_t>(frameBuffer_));
        return true;
    }

    bool HasPlaybackFinished() const { return finished_.load(); }
    void SetPlaybackFinished() { finished_.store(true); }
    int FramesDecoded() const { return framesDecoded_.load(); }

    // Asks the thread to end: stop flag, FFmpeg's blocking calls interrupted, gate opened.
    void RequestStop();
    // Whether the decoding thread ended within the time.
    bool WaitForThreadEnd(std::chrono::milliseconds limit);

    // FFmpeg's interrupt callback: the flag at the pointer (0 for none); 1 aborts blocking calls.
    static int Interrupt(void* opaque);
    // Sessions alive in the process (tests check that an abandoned one goes with its thread).
    static int LiveSessions();

private:
    void Fail(const char* stage, int code);
    void CopyFrame();
    void ReadSoundAhead(double clock);
    bool DecodeSoundPacket();
    int ReadPacket();

    const bool mute_;
    const PassHook passHook_;

    std::atomic<int> interrupt_{0};
    std::atomic<bool> stopRequested_{false};
    std::atomic<bool> finished_{false};
    std::atomic<int> framesDecoded_{0};
    PlaybackClock clock_;
    ManualResetEvent gate_{true};

    AVFormatContext* format_ = nullptr;
    AVCodecContext* video_ = nullptr;
    AVFrame* decoded_ = nullptr;
    AVFrame* rgba_ = nullptr;
    SwsContext* scaler_ = nullptr;
    AVPacket* packet_ = nullptr;
    std::uint8_t* rgbaBuffer_ = nullptr;
    int videoStream_ = -1;
    int width_ = 0;
    int height_ = 0;
    double timeBase_ = 0.0;
    std::string openFailure_;
    // Decoding thread only, once it runs.
    double nextFrameTime_ = 0.0;
    bool draining_ = false;
    // Read ahead for the sound: the picture's packets in file order, how far the file was read
    // for each stream (seconds), and the end of the file or a read error met on the way.
    std::deque<AVPacket*> backlog_;
    double backlogUpTo_ = 0.0;
    double soundReadUpTo_ = 0.0;
    int demuxEnd_ = 0;

    std::mutex frameLock_;
    std::vector<std::uint8_t> frameBuffer_;
    bool frameReady_ = false;

    SoundtrackDecoder soundtrack_;

    std::mutex endLock_;
    std::condition_variable endChanged_;
    bool threadEnded_ = false;
};

} // namespace Vinesnap::Desktop::Media
