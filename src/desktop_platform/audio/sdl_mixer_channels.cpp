/*
 * Keeps a stack of idle mixer channel numbers: Take pops one for a new sound, Give halts it and
 * pushes it back. When the stack runs dry the mixer is asked for more, and the count it grants
 * bounds what Give accepts. After Close, Take throws and Give does nothing.
 */
#include "desktop_platform/audio/sdl_mixer_channels.hpp"

#include "core/framework/core/invalid_operation_error.hpp"

#include <SDL_mixer.h>

#include <algorithm>
#include <string>

namespace Vinesnap::Desktop::Audio {

using Framework::Core::InvalidOperationError;

namespace {

// What the pool starts from when the mixer reports fewer.
constexpr int kInitialChannels = 16;

} // namespace

SdlMixerChannels::SdlMixerChannels() {
    // Passing -1 only asks for the current count.
    allocated_ = Mix_AllocateChannels(-1);
    if (allocated_ < kInitialChannels) {
        allocated_ = Mix_AllocateChannels(kInitialChannels);
    }
    // Lent from the back so that channel 0 goes first.
    for (int channel = allocated_ - 1; channel >= 0; --channel) {
        free_.push_back(channel);
    }
}

int SdlMixerChannels::Take() {
    if (!open_) {
        throw InvalidOperationError("Could not create an audio track: the mixer is closed");
    }
    if (free_.empty()) {
        // With 16 channels lent, 32 are asked for and 31 down to 16 are pushed, so 16 is lent
        // next.
        const int wanted = std::max(allocated_ * 2, kInitialChannels);
        const int now = Mix_AllocateChannels(wanted);
        if (now <= allocated_) {
            throw InvalidOperationError(std::string("Could not create an audio track: ") + Mix_GetError());
        }
        for (int channel = now - 1; channel >= allocated_; --channel) {
            free_.push_back(channel);
        }
        allocated_ = now;
    }
    const int channel = free_.back();
    free_.pop_back();
    return channel;
}

void SdlMixerChannels::Give(int channel) {
    if (!open_ || channel < 0 || channel >= allocated_) {
        return;
    }
    // Halted before it is lent again, so the next borrower starts on a silent channel.
    Mix_HaltChannel(channel);
    free_.push_back(channel);
}

} // namespace Vinesnap::Desktop::Audio
