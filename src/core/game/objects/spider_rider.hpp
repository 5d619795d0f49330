#pragma once

#include "core/framework/visual/animation.hpp"

#include <memory>

namespace Vinesnap::GameMain {

class Grab;

enum class SpiderState {
    Idle = 0,
    // The hook has a rope: the spider sets off on the next update.
    Armed = 1,
    Crawling = 2,
    // Reached a candy it may take (final).
    Won = 3,
    // Its rope was cut under it (final).
    Busted = 4,
};

// A spider that crawls down a hook's rope, along the rope as last drawn, to take the candy at its
// end. It owns its picture; the scene draws it.
class SpiderRider {
public:
    // The picture is a hidden child of the hook: the hook's update animates it (also once the
    // spider has won or is busted) and the scene draws it while the spider rides.
    explicit SpiderRider(Framework::Visual::Animation* picture);

    // Units per second along the drawn rope: 117 classic, 135 mobile.
    static float CrawlSpeed();

    bool ShouldBustOnRopeCut() const { return state == SpiderState::Armed || state == SpiderState::Crawling; }
    void Arm(bool armed);
    void Activate();
    void Update(Grab& hook, float dt);

    Framework::Visual::Animation* Image() const { return image_; }

    SpiderState state = SpiderState::Idle;
    // How far along the rope the spider has crawled.
    float distance = 0.0f;
    // Past the rope's last drawn point: the scene takes over.
    bool finished = false;

private:
    bool PastActivation() const;

    Framework::Visual::Animation* image_;
};

} // namespace Vinesnap::GameMain
