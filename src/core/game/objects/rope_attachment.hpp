#pragma once

#include "core/game/objects/rope.hpp"

#include <memory>

namespace Vinesnap::GameMain {

enum class RopeAttachmentState {
    None = 0,
    Intact = 1,
    // Cut, still fading.
    CutFading = 2,
    // Cut and faded out.
    CutGone = 3,
};

// A hook's rope slot: at most one rope in the hook's life, which the slot owns. A cut rope stays
// in the slot until the hook goes.
class RopeAttachment {
public:
    RopeAttachment() = default;
    RopeAttachment(const RopeAttachment&) = delete;
    RopeAttachment& operator=(const RopeAttachment&) = delete;
    ~RopeAttachment();

    RopeAttachmentState State() const;
    Bungee* Rope() const { return rope_.get(); }
    // Takes the rope when the slot is empty; a refused rope (none, or a slot already holding one)
    // stays with the caller.
    bool TryAttach(std::unique_ptr<Bungee>& rope);
    // Disposes the rope, if any, and empties the slot. The scene's rope registry only looks at the
    // rope: whoever releases it takes it out of the registry first.
    void Release();

private:
    std::unique_ptr<Bungee> rope_;
};

} // namespace Vinesnap::GameMain
