#pragma once

#include "core/framework/visual/base_element.hpp"

#include <memory>

namespace Vinesnap::Framework::Visual {
class Image;
}

namespace Vinesnap::GameMain {

class MechanicalHand;

// The claw at the end of a mechanical hand: an open hand, or a closed one while the hand holds,
// and the fingers that the scene draws over the held candy.
class MechanicalHandClaw : public Framework::Visual::BaseElement {
public:
    // Catch bounces: the open hand's big one when it lets go, the small ones of a catch.
    static constexpr int ReleaseBounceTimeline = 0;
    static constexpr int CatchBounceTimeline = 1;

    MechanicalHandClaw();
    ~MechanicalHandClaw() override;
    using FrameworkTypes::Dispose;

    // The claw's pictures and bounces; it belongs to the hand for good.
    void InitForHand(MechanicalHand* owner);

    // In its turn: the closed hand while the owner holds, else the open hand.
    void Draw() override;
    // The fingers in the chain's turn, for the pass after the candy.
    void DrawFingers();
    // The closed hand in the chain's turn, while the owner holds.
    void DrawActiveHand();
    void Update(float dt) override;

    // Segments before the claw's own, less one.
    int depth = 0;
    std::unique_ptr<Framework::Visual::Image> openHand;
    std::unique_ptr<Framework::Visual::Image> closedHand;
    std::unique_ptr<Framework::Visual::Image> fingers;
    MechanicalHand* hand = nullptr;

protected:
    void Dispose(bool disposing) override;

private:
    // The pictures stand at the claw.
    void PlacePictures();
    void DrawInChain(Framework::Visual::Image* picture);
};

} // namespace Vinesnap::GameMain
