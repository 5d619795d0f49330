/*
 * Defines the movie player's log events as compile-time constants, each joining an event name, a
 * number, a level and a text template, so that a call site passes only the values. The numbers run
 * from 1 to 23 without a gap or a repeat, which makes 24 the next free one. Routine steps are
 * Debug and trouble is Warning or Error. The messages carry no category themselves; it comes from
 * the logger that the function at the end returns.
 */
#pragma once

#include "core/framework/diagnostics/log.hpp"

#include <string_view>

namespace Vinesnap::Desktop::Media {

// The movie player's messages, all in the category "Media.FFmpeg".
struct VideoPlayerLog {
    using LogLevel = Framework::Diagnostics::LogLevel;
    // The types in the angle brackets stand for the placeholders in the text, in the same number
    // and order: Message<int, int> goes with {Width}x{Height}, and Message<> with a text that has
    // none.
    template <class... Args> using Message = Framework::Diagnostics::LogMessage<Args...>;

    // The path is only viewed here, so the caller's string has to live at least until the write
    // returns.
    static constexpr Message<std::string_view, bool> PlayRequested{"PlayRequested", 1, LogLevel::Debug,
                                                                   "Play requested: {MoviePath}, mute={Mute}"};
    static constexpr Message<std::string_view, int, int, double, bool> Opened{
        "Opened", 2, LogLevel::Debug, "Opened {MoviePath}: {Width}x{Height}, {DurationSeconds:F2}s, audio={HasAudio}"};
    static constexpr Message<> Start{"Start", 3, LogLevel::Debug, "Start"};
    static constexpr Message<int, int> FirstFrame{"FirstFrame", 4, LogLevel::Debug, "First frame: {Width}x{Height}"};
    static constexpr Message<> Pause{"Pause", 5, LogLevel::Debug, "Pause"};
    static constexpr Message<std::string_view> PauseIgnored{"PauseIgnored", 6, LogLevel::Debug,
                                                            "Pause ignored: {Reason}"};
    static constexpr Message<> Resume{"Resume", 7, LogLevel::Debug, "Resume"};
    static constexpr Message<> Stop{"Stop", 8, LogLevel::Debug, "Stop"};
    // The ordinary end of decoding; an end forced by an error has DecodeFailed, which gives a
    // frame count too.
    static constexpr Message<int, double> DecodeReachedEnd{
        "DecodeReachedEnd", 9, LogLevel::Debug,
        "Decode reached the end after {FramesDecoded} frames at {ClockSeconds:F2}s"};
    static constexpr Message<bool> UpdateCleanup{"UpdateCleanup", 10, LogLevel::Debug,
                                                 "Update: triggering cleanup, videoTexture={HasTexture}"};
    static constexpr Message<> UpdateFinishing{"UpdateFinishing", 11, LogLevel::Debug,
                                               "Update: invoking PlaybackFinished"};
    static constexpr Message<> Disposing{"Disposing", 12, LogLevel::Debug, "Dispose"};
    // Adjacent literals join into one template, so the space that ends the first is needed to keep
    // "soundtrack" apart from the frequency.
    static constexpr Message<int, int, double, int, int, bool> AudioDeviceOpened{
        "AudioDeviceOpened", 13, LogLevel::Debug,
        "Audio device {DeviceFrequency} Hz {DeviceChannels}ch buffering {DeviceBufferMs:F0} ms; soundtrack "
        "{SourceFrequency} Hz {SourceChannels}ch, resampling={Resampling}"};
    static constexpr Message<> AudioDeviceUnavailable{"AudioDeviceUnavailable", 14, LogLevel::Debug,
                                                      "No audio device; the movie plays silently"};
    // Both conditions are logged so that one line tells the cause: file=true, libraries=false
    // means that the movie is there but the libraries did not load.
    static constexpr Message<std::string_view, bool, bool> SkippingMovie{
        "SkippingMovie", 15, LogLevel::Warning, "Skipping {MoviePath}: file={FileExists}, libraries={LibrariesLoaded}"};
    static constexpr Message<> AudioInitializationFailed{"AudioInitializationFailed", 16, LogLevel::Warning,
                                                         "Audio init failed; continuing without audio."};
    static constexpr Message<long long> DecodeThreadDidNotStop{
        "DecodeThreadDidNotStop", 17, LogLevel::Warning,
        "Decode thread did not stop within {WaitedMs} ms; releasing anyway"};
    static constexpr Message<std::string_view, int, int> DecodeFailed{
        "DecodeFailed", 18, LogLevel::Warning,
        "Decode ended early: {Stage} returned {ErrorCode} after {FramesDecoded} frames"};
    // Besides the wait it reports the pause flag and both audio backlogs, to show what was still
    // outstanding: paused=false with 0 pending buffers and 512 queued frames points at the
    // device's queue.
    static constexpr Message<long long, bool, long long, long long> CompletionStalled{
        "CompletionStalled", 19, LogLevel::Warning,
        "Decode ended {WaitedMs} ms ago but playback has not completed: paused={Paused}, "
        "pendingAudioBuffers={PendingAudioBuffers}, deviceQueuedFrames={DeviceQueuedFrames}"};
    static constexpr Message<> FfmpegInitializationFailed{"FfmpegInitializationFailed", 20, LogLevel::Error,
                                                          "Failed to initialize FFmpeg"};
    static constexpr Message<> VideoInitializationFailed{"VideoInitializationFailed", 21, LogLevel::Error,
                                                         "Video initialization failed"};
    static constexpr Message<> DecodeThreadFailed{"DecodeThreadFailed", 22, LogLevel::Error, "Decode thread exception"};
    // A Warning numbered after the Errors: the number identifies the event and says nothing about
    // its severity.
    static constexpr Message<std::string_view, std::string_view> OpenFailed{"OpenFailed", 23, LogLevel::Warning,
                                                                            "Could not open {MoviePath}: {Reason}"};
};

// Must stay inline: the body is in a header, and without it two sources including the header would
// each define the function and fail to link.
inline Framework::Diagnostics::Logger VideoPlayerLogger() {
    return Framework::Diagnostics::Log::For("Media.FFmpeg");
}

} // namespace Vinesnap::Desktop::Media
