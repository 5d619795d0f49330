#pragma once

#include "core/framework/media/audio_backend.hpp"

#include <memory>

namespace Vinesnap::Desktop::Audio {

class SdlMixerChannels;
class SdlSoundEffect;

// One playing copy of an effect on a mixer channel of its own, taken when the instance is made
// and given back when it is detached (by its Dispose or its effect's). Every operation acts only
// while the instance holds its channel and the mixer is open. Main thread only.
class SdlSoundInstance final : public Framework::Media::ISoundInstance {
public:
    SdlSoundInstance(SdlSoundEffect& effect, std::shared_ptr<SdlMixerChannels> channels, int channel);
    ~SdlSoundInstance() override;
    SdlSoundInstance(const SdlSoundInstance&) = delete;
    SdlSoundInstance& operator=(const SdlSoundInstance&) = delete;

    // The mixer fixes the loop count when a channel starts, so a change applies at the next Play.
    void set_IsLooped(bool looped) override { loops_ = looped ? -1 : 0; }
    // Throws InvalidOperationError "Could not start a sound: ..." when the mixer refuses.
    void Play() override;
    void Pause() override;
    void Resume() override;
    void Stop() override;
    Framework::Media::AudioPlaybackState get_State() const override;
    void Dispose() override;

    // The channel it plays on; -1 once detached.
    int Channel() const { return channel_; }
    // Stops the sound and gives the channel back, without telling the effect.
    void Detach();

private:
    bool Live() const;

    SdlSoundEffect* effect_;
    std::shared_ptr<SdlMixerChannels> channels_;
    int channel_;
    int loops_ = 0;
};

} // namespace Vinesnap::Desktop::Audio
