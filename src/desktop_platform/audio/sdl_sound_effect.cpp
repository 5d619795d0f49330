/*
 * Hands out playing instances of one decoded chunk, each on a channel taken from the shared pool.
 * The effect keeps plain pointers to them, so an instance must leave the list through Forget
 * before it dies, or be detached by Dispose.
 */
#include "desktop_platform/audio/sdl_sound_effect.hpp"

#include "canvas/canvas_errors.hpp"
#include "desktop_platform/audio/sdl_mixer_channels.hpp"
#include "desktop_platform/audio/sdl_sound_instance.hpp"

#include <SDL_mixer.h>

#include <algorithm>

namespace Vinesnap::Desktop::Audio {

using Framework::Media::ISoundInstance;
using Rendering::Canvas::ObjectDisposedError;

SdlSoundEffect::SdlSoundEffect(Mix_Chunk* chunk, std::shared_ptr<SdlMixerChannels> channels)
    : chunk_(chunk), channels_(std::move(channels)) {}

SdlSoundEffect::~SdlSoundEffect() {
    Dispose();
}

std::unique_ptr<ISoundInstance> SdlSoundEffect::CreateInstance() {
    if (disposed_) {
        throw ObjectDisposedError("SdlSoundEffect");
    }
    auto instance = std::make_unique<SdlSoundInstance>(*this, channels_, channels_->Take());
    instances_.push_back(instance.get());
    return instance;
}

void SdlSoundEffect::Forget(const SdlSoundInstance* instance) {
    std::erase(instances_, instance);
}

void SdlSoundEffect::Dispose() {
    if (disposed_) {
        return;
    }
    disposed_ = true;
    // Detach halts the channel before the chunk it plays is freed, and does not call Forget, which
    // would erase from the list during this loop.
    for (SdlSoundInstance* instance : instances_) {
        instance->Detach();
    }
    instances_.clear();
    // Safe after the mixer has closed too: the mixer then holds no channels that could play it.
    Mix_FreeChunk(chunk_);
    chunk_ = nullptr;
}

} // namespace Vinesnap::Desktop::Audio
