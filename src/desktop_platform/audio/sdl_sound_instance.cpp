#include "desktop_platform/audio/sdl_sound_instance.hpp"

#include "core/framework/core/invalid_operation_error.hpp"
#include "desktop_platform/audio/sdl_mixer_channels.hpp"
#include "desktop_platform/audio/sdl_sound_effect.hpp"

#include <SDL.h>
#include <SDL_mixer.h>

#include <string>

namespace Vinesnap::Desktop::Audio {

using Framework::Core::InvalidOperationError;
using Framework::Media::AudioPlaybackState;

SdlSoundInstance::SdlSoundInstance(SdlSoundEffect& effect, std::shared_ptr<SdlMixerChannels> channels, int channel)
    : effect_(&effect), channels_(std::move(channels)), channel_(channel) {}

SdlSoundInstance::~SdlSoundInstance() {
    Dispose();
}

bool SdlSoundInstance::Live() const {
    return channel_ >= 0 && channels_->IsOpen();
}

void SdlSoundInstance::Play() {
    if (!Live()) {
        return;
    }
    if (Mix_PlayChannel(channel_, effect_->Chunk(), loops_) < 0) {
        throw InvalidOperationError(std::string("Could not start a sound: ") + Mix_GetError());
    }
}

void SdlSoundInstance::Pause() {
    if (!Live()) {
        return;
    }
    // The mixer stamps a pause with SDL's millisecond clock, and a stamp of 0 reads as not paused:
    // a pause in SDL's first millisecond would be lost, so it waits for the clock's first tick.
    while (SDL_GetTicks() == 0) {
        SDL_Delay(1);
    }
    Mix_Pause(channel_);
}

void SdlSoundInstance::Resume() {
    if (Live()) {
        Mix_Resume(channel_);
    }
}

void SdlSoundInstance::Stop() {
    if (Live()) {
        Mix_HaltChannel(channel_);
    }
}

AudioPlaybackState SdlSoundInstance::get_State() const {
    // A paused channel also counts as playing, so paused is asked among the playing ones.
    if (!Live() || Mix_Playing(channel_) == 0) {
        return AudioPlaybackState::Stopped;
    }
    return Mix_Paused(channel_) != 0 ? AudioPlaybackState::Paused : AudioPlaybackState::Playing;
}

void SdlSoundInstance::Detach() {
    if (channel_ < 0) {
        return;
    }
    channels_->Give(channel_);
    channel_ = -1;
}

void SdlSoundInstance::Dispose() {
    if (channel_ < 0) {
        return;
    }
    Detach();
    effect_->Forget(this);
}

} // namespace Vinesnap::Desktop::Audio
