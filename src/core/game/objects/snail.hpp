#pragma once

#include "core/framework/helpers/game_object.hpp"
#include "core/framework/visual/timeline_delegate.hpp"

#include <memory>

namespace Vinesnap::Framework::Physics {
class MaterialPoint;
}
namespace Vinesnap::Framework::Visual {
class Animation;
class Image;
} // namespace Vinesnap::Framework::Visual

namespace Vinesnap::GameMain {

// A snail that sits pulsing until a candy touches it, then clings to the candy and rides it, making
// it heavier, until it is shaken off and falls off the screen spinning. The scene owns the snails,
// finds the candy that touches one, changes the candy's weight and taps the weight off.
class Snail : public Framework::Helpers::GameObject, public Framework::Visual::ITimelineDelegate {
public:
    static constexpr int StateWaiting = 0;
    static constexpr int StateRiding = 1;
    static constexpr int StateFalling = 2;
    static constexpr int StateGone = 3;

    // "obj_snail": the body, the waiting face, the clinging animation and the clinging faces.
    static constexpr int BodyQuad = 8;
    static constexpr int WaitingFaceQuad = 2;
    static constexpr int FirstClingQuad = 3;
    static constexpr int LastClingQuad = 5;
    static constexpr int ClingFaceAQuad = 6;
    static constexpr int ClingFaceBQuad = 7;
    static constexpr int LetGoQuad = 5;

    // The first pulse of a random length, the endless pulse it hands over to, the fall.
    static constexpr int StartPulseTimeline = 0;
    static constexpr int PulseTimeline = 1;
    static constexpr int FallTimeline = 2;
    static constexpr float FallSeconds = 2.4f;

    Snail();
    ~Snail() override;
    using FrameworkTypes::Dispose;
    using GameObject::Update;

    // A waiting snail centred on the point; none (logged) without its atlas.
    static std::unique_ptr<Snail> Create(float x, float y);

    Framework::Visual::Image* InitWithTexture(Framework::Visual::Texture2D* tex) override;
    // The snail's own box for its body quad, the quad's placement in the atlas for another.
    void SetBBFromQuad(int quad);

    // Starts riding the point, once: a snail that rode before (falling or gone) refuses.
    bool AttachToPoint(Framework::Physics::MaterialPoint* point);
    // Lets go and falls: up 50, then 1440 below where it let go, turning, gone after 2.4 s.
    void Detach();
    Framework::Physics::MaterialPoint* AttachedPoint() const { return attachedPoint; }

    bool HandleAction(const Framework::Visual::ActionData& action) override;
    // The object update; a riding snail sits on its point; the faces follow the body.
    void Update(float dt) override;
    // The faces, then the body.
    void Draw() override;

    void TimelinereachedKeyFramewithIndex(Framework::Visual::Timeline* timeline,
                                          const Framework::Visual::KeyFrame& keyFrame, int index) override;
    void TimelineFinished(Framework::Visual::Timeline* timeline) override;

    // Degrees of the candy's turn the riding snail takes away, so that it keeps the turn it had
    // relative to the candy when it took hold; grows by the candy's turn at each attachment.
    float angleOffset = 0.0f;
    // The point it rides; the candy's body owns it.
    Framework::Physics::MaterialPoint* attachedPoint = nullptr;
    // A centred container as large as the snail that follows it; owns the faces.
    std::unique_ptr<Framework::Visual::BaseElement> overlay;
    // Children of the overlay.
    Framework::Visual::Image* waitingFace = nullptr;
    Framework::Visual::Image* clingFaceA = nullptr;
    Framework::Visual::Image* clingFaceB = nullptr;
    Framework::Visual::Animation* clingAnimation = nullptr;
    Framework::Visual::Animation* letGoAnimation = nullptr;

protected:
    void Dispose(bool disposing) override;

private:
    void FollowWithOverlay();
};

// Weight a riding snail adds to its candy, and what a tap shakes off.
class SnailWeight {
public:
    SnailWeight() = delete;

    static constexpr float PerSnail = 3.0f;

    static float WithSnailAttached(float weight) { return weight + PerSnail; }
    // A tap takes one snail's weight off; answers whether the candy is back at (or below) its base
    // of 1, which it is then set to and every snail on it lets go.
    static bool ShakeOff(float& weight);
    // The weight after k snails let go for another reason (a hand, a lantern), never below 1.
    static float AfterDetaching(float weight, int snails);
};

class SnailAttach {
public:
    SnailAttach() = delete;
    static bool ShouldAttach(bool busy, bool allowed, bool touching) { return !busy && allowed && touching; }
};

class SnailBubblePop {
public:
    SnailBubblePop() = delete;
    static bool ShouldPop(bool enabled, bool attached, bool hasBubble) { return enabled && attached && hasBubble; }
};

} // namespace Vinesnap::GameMain
