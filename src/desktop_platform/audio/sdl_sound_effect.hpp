#pragma once

#include "core/framework/media/audio_backend.hpp"

#include <memory>
#include <vector>

struct Mix_Chunk;

namespace Vinesnap::Desktop::Audio {

class SdlMixerChannels;
class SdlSoundInstance;

// A sound effect decoded completely at load, so that starting it costs only a channel. It knows
// its live instances so that its disposal stops them. Main thread only.
class SdlSoundEffect final : public Framework::Media::ISoundEffect {
public:
    // Takes the chunk over.
    SdlSoundEffect(Mix_Chunk* chunk, std::shared_ptr<SdlMixerChannels> channels);
    ~SdlSoundEffect() override;
    SdlSoundEffect(const SdlSoundEffect&) = delete;
    SdlSoundEffect& operator=(const SdlSoundEffect&) = delete;

    // Throws ObjectDisposedError after disposal and InvalidOperationError when no channel can be
    // had.
    std::unique_ptr<Framework::Media::ISoundInstance> CreateInstance() override;
    // Once: stops and detaches every live instance, then frees the samples.
    void Dispose() override;

    Mix_Chunk* Chunk() const { return chunk_; }
    std::size_t LiveInstances() const { return instances_.size(); }
    // An instance that detached itself.
    void Forget(const SdlSoundInstance* instance);

private:
    Mix_Chunk* chunk_;
    std::shared_ptr<SdlMixerChannels> channels_;
    std::vector<SdlSoundInstance*> instances_;
    bool disposed_ = false;
};

} // namespace Vinesnap::Desktop::Audio
