#pragma once

#include "core/framework/core/vector.hpp"
#include "core/framework/visual/base_element.hpp"
#include "core/framework/visual/timeline_delegate.hpp"

#include <array>
#include <memory>
#include <optional>
#include <vector>

namespace Vinesnap::Framework::Physics {
class ConstrainedPoint;
}
namespace Vinesnap::Framework::Visual {
class Animation;
class Image;
class Timeline;
} // namespace Vinesnap::Framework::Visual

namespace Vinesnap::GameMain {

class MiceObject;

// The pictures of the mouse that is out, made once per level and lent to each mouse in turn: the
// root owns the body and the eyes. While lent, the root lies in the mouse's holder.
struct MiceSprites {
    std::unique_ptr<Framework::Visual::BaseElement> root;
    Framework::Visual::Animation* body = nullptr;
    Framework::Visual::Animation* eyes = nullptr;
};

// One mouse of a level's holes. Only the active mouse is out: it pops out of its hole, waits its
// active time and grabs a candy that comes within its radius, carrying it in its mouth until it is
// tapped or its time is up; then it dives back and the next mouse comes out, with the candy if it
// still had one.
class Mouse : public Framework::Visual::BaseElement, public Framework::Visual::ITimelineDelegate {
public:
    // The body's animations.
    static constexpr int AppearEmpty = 0;
    static constexpr int AppearWithCandy = 1;
    static constexpr int Idle = 2;
    static constexpr int Holding = 3;
    static constexpr int DiveEmpty = 4;
    static constexpr int DiveWithCandy = 5;
    // The grab bounce, on the lent root.
    static constexpr int BounceTimeline = 6;
    static constexpr int HoleQuad = 0;
    static constexpr int HoldingFrame = 24;

    // One point of the candy's way between the hole and the mouth.
    struct PathPoint {
        Framework::Core::Vector offset;
        // Seconds from the start.
        float time = 0.0f;
    };

    // Moves the carried candy's offset from the mouse along a short path.
    class MouthPathPlayer {
    public:
        void Play(std::vector<PathPoint> points);
        // The offset after dt more: linear between the points around the time, the last one at and
        // after the end, where the player stops.
        Framework::Core::Vector Update(float dt);
        bool IsPlaying() const { return playing_; }
        Framework::Core::Vector Offset() const { return offset_; }

    private:
        std::vector<PathPoint> points_;
        float duration_ = 0.0f;
        float elapsed_ = 0.0f;
        bool playing_ = false;
        Framework::Core::Vector offset_;
    };

    // The candy a mouse carries: its point (the candy's body owns it) and its picture.
    struct CarriedCandy {
        Framework::Physics::ConstrainedPoint* point = nullptr;
        Framework::Visual::BaseElement* visual = nullptr;
    };

    explicit Mouse(MiceObject* owner);
    ~Mouse() override;
    using FrameworkTypes::Dispose;

    // The hole's place and the mouse's direction (degrees), grab radius and seconds out.
    void Initialize(float holeX, float holeY, float direction, float grabRadius, float secondsOut);

    // Comes out with the lent pictures (and the candy the mouse before it still carried).
    void Spawn(MiceSprites& sprites, std::optional<CarriedCandy> record);
    // Strictly nearer than the radius.
    bool IsWithinGrabRadius(const Framework::Core::Vector& point) const;
    // Takes the candy into its mouth: the point stops falling and travels to the mouth in 0.15 s.
    void GrabCandy(Framework::Physics::ConstrainedPoint* point, Framework::Visual::BaseElement* visual);
    // Brings a candy handed over by the mouse before it to its mouth.
    void AttachExistingCandy(const CarriedCandy& record);
    // Lets a carried candy fall from where it is, without velocity.
    bool ReleaseCarriedCandy();
    // Hands the carried candy on, still held.
    std::optional<CarriedCandy> TakeCarried();
    // Dives back; the next mouse comes out when the dive is over.
    void BeginRetreat();
    void Update(float dt) override;
    // Out, carrying, not diving, and the point within the radius.
    bool IsClickable(float touchX, float touchY) const;
    bool IsBounceTimelinePlaying() const;
    void EnableEyesBlink();
    // Plays a body animation with the mouse listening.
    void PlayAnimation(int id);
    // A level restart: the mouse is back in its hole and the pictures go back.
    void Cleanup();
    void DrawHole();

    void TimelinereachedKeyFramewithIndex(Framework::Visual::Timeline* timeline,
                                          const Framework::Visual::KeyFrame& keyFrame, int index) override;
    // The body's appearing ends: out. Its dive ends: the pictures go back and the next mouse comes.
    void TimelineFinished(Framework::Visual::Timeline* timeline) override;

    int index = 0;
    std::array<Framework::Core::Vector, 4> mouthPoints{};
    std::array<Framework::Core::Vector, 3> exitPoints{};
    MouthPathPlayer mouthPath;
    // A child of the mouse, at its place; holds the lent root.
    Framework::Visual::BaseElement* spriteHolder = nullptr;
    std::unique_ptr<Framework::Visual::Image> hole;
    MiceObject* owner = nullptr;
    std::optional<CarriedCandy> carried;
    float radius = 0.0f;
    float activeTime = 0.0f;
    // Degrees.
    float angle = 0.0f;
    float elapsed = 0.0f;
    bool isOut = false;
    bool isRetreating = false;
    bool isMovingCandy = false;
    bool hasSprites = false;
    // Lent while this mouse is out.
    Framework::Visual::BaseElement* spriteRoot = nullptr;
    Framework::Visual::Animation* body = nullptr;
    Framework::Visual::Animation* eyes = nullptr;

protected:
    void Dispose(bool disposing) override;

private:
    std::unique_ptr<Framework::Visual::Timeline> MakeBounce() const;
    void PlaceCarried(const Framework::Core::Vector& offset);
    // The lent pictures go back to the mice's store.
    void ReturnSprites();
};

} // namespace Vinesnap::GameMain
