#pragma once

#include "core/framework/visual/animation.hpp"

namespace Vinesnap::GameMain {

// The bubble drawn round a candy that a ghost's bubble holds: the bubble animation plus five small
// clouds of "obj_ghost" that breathe and wobble about it forever.
class CandyInGhostBubbleAnimation : public Framework::Visual::Animation {
public:
    using FrameworkTypes::Dispose;

    // Adds the five clouds as children; called once while the bubble still stands at (0, 0), so
    // the clouds keep their offsets wherever the bubble moves.
    void AddSupportingCloudsTimelines();

    // The first three clouds (children of the bubble).
    Framework::Visual::Image* cloudA = nullptr;
    Framework::Visual::Image* cloudB = nullptr;
    Framework::Visual::Image* cloudC = nullptr;

protected:
    void Dispose(bool disposing) override;
};

} // namespace Vinesnap::GameMain
