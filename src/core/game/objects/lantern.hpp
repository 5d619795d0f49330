#pragma once

#include "core/common/delayed_dispatcher.hpp"
#include "core/framework/core/vector.hpp"
#include "core/framework/helpers/game_object.hpp"

#include <memory>

namespace Vinesnap::Framework::Physics {
class ConstrainedPoint;
}

namespace Vinesnap::Framework::Visual {
class Image;
}

namespace Vinesnap::GameMain {

class LanternGroup;

// A linked teleporter: a candy that comes near an unlit lantern is drawn in, and every lantern of
// the group lights up and shows it inside; a tap on any lit lantern lets it out there, with that
// lantern's own motion. The group holds the one candy; each lantern places it at itself while it
// is held.
class Lantern : public Framework::Helpers::GameObject {
public:
    static constexpr int StateUnlit = 0;
    static constexpr int StateLit = 1;
    // A tap closer than this releases the candy.
    static constexpr float TapRadius = 85.0f;
    // Timelines.
    static constexpr int FadeOutTimeline = 0;
    static constexpr int FadeInTimeline = 1;
    static constexpr int IdleTimeline = 2;

    // The lantern at the position, joined to the group; none (logged once) when "obj_lantern"
    // cannot be had.
    static std::unique_ptr<Lantern> InitWithPosition(LanternGroup& group, const Framework::Core::Vector& position);
    ~Lantern() override;
    using FrameworkTypes::Dispose;

    void CaptureCandy(Framework::Physics::ConstrainedPoint* point);
    void Update(float dt) override;
    // Only the parts: the lantern's own picture is the first quad of its atlas, the glow, which
    // must stay hidden while the lantern is unlit.
    void Draw() override;
    // A tap on a lit lantern that holds a candy starts the release here and hands the candy's point
    // back.
    bool OnTouchDown(float x, float y, Framework::Physics::ConstrainedPoint*& released);
    void InitiateReleasingCandy();
    void ReleaseCandy();
    void PlayFireBounceTimeline();
    void PlayInnerCandyIdleTimeline();
    void BecomingAwareDispatcher();
    // Back to unlit at once: pending calls dropped, the glass shown, light and candy hidden.
    void ResetToUnlit();

    LanternGroup* Group() const { return group_; }
    // The group forgets its lanterns.
    void LeaveGroup() { group_ = nullptr; }

    // Children of the lantern, drawn in this order.
    Framework::Visual::Image* glow = nullptr;
    Framework::Visual::Image* body = nullptr;
    Framework::Visual::Image* flame = nullptr;
    Framework::Visual::Image* innerCandy = nullptr;
    Helpers::DelayedDispatcher dispatcher;
    // Where the lantern stood when its last update began.
    Framework::Core::Vector previousPosition;

protected:
    void Dispose(bool disposing) override;

private:
    explicit Lantern(LanternGroup& group);
    void BuildParts();

    LanternGroup* group_;
};

} // namespace Vinesnap::GameMain
