#pragma once

#include "core/framework/core/vector.hpp"
#include "core/framework/visual/base_element.hpp"
#include "core/framework/visual/timeline_delegate.hpp"
#include "core/game/objects/ghost_form.hpp"

#include <memory>
#include <vector>

namespace Vinesnap::Framework::Visual {
class Image;
class Timeline;
} // namespace Vinesnap::Framework::Visual

namespace Vinesnap::GameMain {

class Bubble;
class GhostMorphingParticles;
class IGhostHost;
class ITransporterItem;

// A form a ghost left, still fading out: the form left, the form taken and the object.
class RetiringGhostApparition {
public:
    RetiringGhostApparition(GhostForm outgoing, GhostForm incoming, ITransporterItem* apparition)
        : outgoing_(outgoing), incoming_(incoming), apparition_(apparition) {}

    GhostForm Outgoing() const { return outgoing_; }
    GhostForm Incoming() const { return incoming_; }
    ITransporterItem* Apparition() const { return apparition_; }

    bool operator==(const RetiringGhostApparition&) const = default;

private:
    GhostForm outgoing_;
    GhostForm incoming_;
    ITransporterItem* apparition_;
};

// A floating spirit that the player taps to turn it, in turn, into each form its level allows: a
// bubble, a hook (roped to the candy, or with a reach) or a bouncer. The form is a real level
// object in the scene's lists; each change fades the old form out in 0.16 s and the new one in
// over 0.36 s with a puff and "ghost_puff". Losing its bubble or its hook's rope sends the ghost
// back to its idle form.
class Ghost : public Framework::Visual::BaseElement, public Framework::Visual::ITimelineDelegate {
public:
    // Timelines of the body and of the forms: fading in and out.
    static constexpr int AppearTimeline = 10;
    static constexpr int VanishTimeline = 11;
    // Timelines of the two ghost pictures: the endless hover and the start that leads into it.
    static constexpr int HoverTimeline = 12;
    static constexpr int HoverStartTimeline = 13;
    // A tap this far or farther from the ghost is not the ghost's.
    static constexpr float TouchRadius = 80.0f;
    static constexpr int PuffParticles = 7;
    // Seconds a retiring hook's rope fades for.
    static constexpr float RetiringRopeFade = 0.36f;

    Ghost();
    ~Ghost() override;
    using FrameworkTypes::Dispose;

    // The ghost at the position allowing the forms (the idle form always), with the reach of its
    // hook form (-1 for a hook roped to the candy) and the angle of its bouncer form in degrees.
    // The host stands for the scene and its bubble, hook and bouncer lists.
    Ghost*
    InitWithPositionPossibleFormsGrabRadiusBouncerAngleBubblesBungeesBouncers(const Framework::Core::Vector& position,
                                                                              GhostForm possibleForms, float grabRadius,
                                                                              float bouncerAngle, IGhostHost& host);

    // Retires the forms that have faded out, steps the ghost's own pictures, ends a finished change,
    // and goes idle when its hook's rope has been cut.
    void Update(float dt) override;
    // Taken within 80 units of the ghost unless a candy holds its bubble; a taken tap turns it into
    // its next form.
    bool OnTouchDownXY(float touchX, float touchY) override;

    // The bubble form is held by a candy (or parked with one).
    bool IsBubbleCaptured() const;
    bool OwnsBubble(const Bubble& bubble) const;
    // The ghost's bubble left its candy: the ghost goes idle. False for a bubble not its own.
    bool ReleaseBubble(const Bubble& bubble);
    // The value is exactly one form.
    static bool IsSingleForm(int form);
    // The next allowed form after the current one (Bubble, Grab, Bouncer, round again).
    void ResetToNextState();
    void ResetToForm(GhostForm form);
    // Fading in from transparent over 0.36 s, or out from opaque white over 0.16 s.
    static std::unique_ptr<Framework::Visual::Timeline> CreateMorphTimeline(bool appear);
    void BeginRetiringApparition(ITransporterItem& leaving);
    void RetireFinishedApparitions();
    void RetireApparition(ITransporterItem& leaving);
    void CompleteMorphIfFinished();

    void TimelinereachedKeyFramewithIndex(Framework::Visual::Timeline* timeline,
                                          const Framework::Visual::KeyFrame& keyFrame, int index) override;
    // The start of each picture's hover leads into its endless hover.
    void TimelineFinished(Framework::Visual::Timeline* timeline) override;

    GhostForm currentForm = GhostForm::Idle;
    // The form shown now, owned by the host; none while idle.
    ITransporterItem* apparition = nullptr;
    // Children of the ghost: the container of the two pictures, and the puff.
    Framework::Visual::BaseElement* body = nullptr;
    Framework::Visual::Image* ghostImage = nullptr;
    Framework::Visual::Image* ghostImage2 = nullptr;
    GhostMorphingParticles* morphParticles = nullptr;
    IGhostHost* host = nullptr;
    std::vector<RetiringGhostApparition> retiring;
    float grabRadius = 0.0f;
    // Degrees.
    float bouncerAngle = 0.0f;
    GhostForm possibleForms = GhostForm::Idle;
    bool isMorphing = false;
    GhostForm morphFrom = GhostForm::None;
    GhostForm morphTo = GhostForm::None;

protected:
    void Dispose(bool disposing) override;

private:
    void ShowBubbleForm(std::unique_ptr<Framework::Visual::Timeline> morph);
    void ShowGrabForm(std::unique_ptr<Framework::Visual::Timeline> morph);
    void ShowBouncerForm(std::unique_ptr<Framework::Visual::Timeline> morph);
    void StartHover(Framework::Visual::Image& picture, float reach);
};

} // namespace Vinesnap::GameMain
