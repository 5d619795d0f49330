/*
 * Effects loaded here keep a reference to the trace and pass it on to the instances they create,
 * so each Play reports back and is logged with the current tick. Loading only checks that the .wav
 * file exists; no audio is read. Because of those references, the trace must outlive its effects
 * and instances.
 */
#include "core/game/scene/replay_sound_trace.hpp"

#include <stdexcept>
#include <system_error>
#include <utility>

namespace Vinesnap::GameMain {

using Framework::Media::AudioPlaybackState;
using Framework::Media::IMusicTrack;
using Framework::Media::ISoundEffect;
using Framework::Media::ISoundInstance;

namespace {

// Effects are loaded from "sounds/sfx/<name>".
constexpr std::string_view EffectFolder = "sounds/sfx/";

class SilentTrack final : public IMusicTrack {};

// An instance that is playing from its start until it is stopped: the replay does not time sounds.
class TracedSoundInstance final : public ISoundInstance {
public:
    TracedSoundInstance(ReplaySoundTrace& trace, std::string name) : trace_(trace), name_(std::move(name)) {}

    void set_IsLooped(bool looped) override { looped_ = looped; }
    // Each call logs one more entry, also while already playing. The loop flag is copied at this
    // moment, so set_IsLooped has to come first to show in the entry.
    void Play() override {
        state_ = AudioPlaybackState::Playing;
        trace_.Started(name_, looped_);
    }
    void Pause() override {
        if (state_ == AudioPlaybackState::Playing) {
            state_ = AudioPlaybackState::Paused;
        }
    }
    // Resume logs nothing and does not revive a stopped instance; only Pause leads back to playing
    // through here.
    void Resume() override {
        if (state_ == AudioPlaybackState::Paused) {
            state_ = AudioPlaybackState::Playing;
        }
    }
    void Stop() override { state_ = AudioPlaybackState::Stopped; }
    AudioPlaybackState get_State() const override { return state_; }
    void Dispose() override { state_ = AudioPlaybackState::Stopped; }

private:
    ReplaySoundTrace& trace_;
    std::string name_;
    AudioPlaybackState state_ = AudioPlaybackState::Stopped;
    bool looped_ = false;
};

class TracedSoundEffect final : public ISoundEffect {
public:
    TracedSoundEffect(ReplaySoundTrace& trace, std::string name) : trace_(trace), name_(std::move(name)) {}

    std::unique_ptr<ISoundInstance> CreateInstance() override {
        return std::make_unique<TracedSoundInstance>(trace_, name_);
    }
    void Dispose() override {}

private:
    ReplaySoundTrace& trace_;
    std::string name_;
};

} // namespace

std::string ReplaySound::Line() const {
    return "[sound] " + std::to_string(Tick) + " " + Name + (Looped ? " loop" : "");
}

ReplaySoundTrace::ReplaySoundTrace(std::filesystem::path contentRoot)
    : contentRoot_(std::move(contentRoot)), silence_(std::make_unique<SilentTrack>()) {}

ReplaySoundTrace::~ReplaySoundTrace() = default;

std::unique_ptr<ISoundEffect> ReplaySoundTrace::LoadSound(std::string_view path) {
    std::error_code error;
    const std::filesystem::path file = contentRoot_ / (std::string(path) + ".wav");
    // With the error code overload, a file system error counts as a missing file instead of
    // throwing its own exception.
    if (!std::filesystem::is_regular_file(file, error)) {
        throw std::runtime_error("Audio file not found: " + file.string());
    }
    std::string name(path);
    // "sounds/sfx/tap" is logged as "tap"; a path outside that folder keeps its full text.
    if (name.starts_with(EffectFolder)) {
        name.erase(0, EffectFolder.size());
    }
    return std::make_unique<TracedSoundEffect>(*this, std::move(name));
}

IMusicTrack& ReplaySoundTrace::LoadMusic(std::string_view) {
    return *silence_;
}

} // namespace Vinesnap::GameMain
