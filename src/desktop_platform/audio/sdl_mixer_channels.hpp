#pragma once

#include <vector>

namespace Vinesnap::Desktop::Audio {

// The mixer's channels, lent out one per sound instance so that every playing sound has a channel
// of its own. The pool grows (Mix_AllocateChannels) when every channel is lent. The back-end and
// every effect and instance share it, since the sound manager may release them in any order
// around the back-end's disposal; once the back-end has closed the mixer, Close marks it and the
// instances leave the mixer alone. Main thread only.
class SdlMixerChannels {
public:
    // Takes over the channels the mixer has now.
    SdlMixerChannels();

    bool IsOpen() const { return open_; }
    // A free channel; throws InvalidOperationError "Could not create an audio track: ..." when the
    // mixer is closed or will not grow.
    int Take();
    // Halts the channel and lends it out again.
    void Give(int channel);
    // The mixer is going away: nothing is lent or halted from now on.
    void Close() { open_ = false; }

    int Allocated() const { return allocated_; }
    int Free() const { return static_cast<int>(free_.size()); }

private:
    std::vector<int> free_;
    int allocated_ = 0;
    bool open_ = true;
};

} // namespace Vinesnap::Desktop::Audio
