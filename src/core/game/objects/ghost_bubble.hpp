#pragma once

#include "core/game/objects/bubble.hpp"

#include <memory>

namespace Vinesnap::Framework::Visual {
class Image;
}

namespace Vinesnap::GameMain {

// The bubble form of a ghost: a bubble whose clouds fade and move with it. Taken by a candy, or
// retiring, it shows its bubble alone; touching a belt it stops drawing its picture.
class GhostBubble : public Bubble {
public:
    GhostBubble();
    ~GhostBubble() override;
    using FrameworkTypes::Dispose;

    // The bubble centred on the point, passing its colour to its highlight and clouds; none (logged)
    // without "obj_bubble". The clouds come with AddSupportingCloudsTimelines.
    static std::unique_ptr<GhostBubble> Create(float x, float y);

    // The five clouds as children; from then on they also follow the bubble's transformations.
    void AddSupportingCloudsTimelines();
    // Its picture unless a structure holds it; its highlight and clouds unless it is captured.
    void Draw() override;

    LevelObjectKind Kind() const override { return LevelObjectKind::GhostBubble; }

    // The first three clouds (children of the bubble).
    Framework::Visual::Image* cloudRight = nullptr;
    Framework::Visual::Image* cloudLowRight = nullptr;
    Framework::Visual::Image* cloudLeft = nullptr;

protected:
    void Dispose(bool disposing) override;
};

} // namespace Vinesnap::GameMain
