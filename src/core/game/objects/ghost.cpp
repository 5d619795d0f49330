/*
 * Runs a level spirit that swaps between its own two pictures and real level objects placed in the
 * host's lists. A tap goes through ResetToNextState to ResetToForm, which sends the present form
 * into its fade out, notes it in the retiring list and shows the next one. Update then polls those
 * fades, hands finished forms back to the host and notes the end of a change. The host owns the
 * forms while the ghost keeps plain pointers, so a form must leave the ghost's records when the
 * host retires it.
 */
#include "core/game/objects/ghost.hpp"

#include "core/framework/core/math_helper.hpp"
#include "core/framework/core/numeric_conversions.hpp"
#include "core/framework/diagnostics/type_name.hpp"
#include "core/framework/visual/image.hpp"
#include "core/framework/visual/key_frame.hpp"
#include "core/framework/visual/timeline.hpp"
#include "core/game/objects/ghost_bouncer.hpp"
#include "core/game/objects/ghost_bubble.hpp"
#include "core/game/objects/ghost_grab.hpp"
#include "core/game/objects/ghost_host.hpp"
#include "core/game/objects/ghost_morphing_particles.hpp"
#include "core/game/objects/grab_axis_resolver.hpp"
#include "core/game/objects/level_context.hpp"
#include "core/game/objects/object_pictures.hpp"
#include "core/game/objects/object_services.hpp"
#include "core/game/objects/rope_registry.hpp"

#include <stdexcept>
#include <string>
#include <typeinfo>

namespace Vinesnap::GameMain {

using Framework::Core::MathHelper;
using Framework::Core::RGBAColor;
using Framework::Core::Vector;
using Framework::Visual::BaseElement;
using Framework::Visual::Image;
using Framework::Visual::KeyFrame;
using Framework::Visual::Timeline;

namespace {

constexpr std::string_view LogCategory = "Game.Ghost";
// Keeps the four lowest bits, the range that ResetToNextState walks through before it wraps at 16.
constexpr std::int32_t AllForms = 0xF;

[[noreturn]] void UnsupportedApparition(const ITransporterItem& item) {
    throw std::logic_error("Unsupported ghost apparition " + Framework::Diagnostics::TypeName(typeid(item)) + ".");
}

// The form object as the element it is; told apart by its exact class.
BaseElement& ElementOf(ITransporterItem& item) {
    // The casts rely on Kind matching the object's real class, so a new kind of form needs a case
    // here as well as in BeginRetiringApparition and RetireApparition.
    switch (item.Kind()) {
    case LevelObjectKind::GhostBubble:
        return static_cast<GhostBubble&>(item);
    case LevelObjectKind::GhostHook:
        return static_cast<GhostGrab&>(item);
    case LevelObjectKind::GhostBouncer:
        return static_cast<GhostBouncer&>(item);
    default:
        UnsupportedApparition(item);
    }
}

// The element is on the timeline and the timeline has come to its end.
bool FinishedOn(const BaseElement& element, int timeline) {
    // Both the number and the stopped state are needed: a form whose fade in has ended is also
    // stopped, but it must not be taken for one that has faded out.
    return element.currentTimelineIndex == timeline && element.currentTimeline != nullptr &&
           element.currentTimeline->state == Timeline::StateStopped;
}

float Whole(float value) {
    return static_cast<float>(Framework::Core::SaturatingToInt(value));
}

} // namespace

Ghost::Ghost() = default;

Ghost::~Ghost() = default;

Ghost* Ghost::InitWithPositionPossibleFormsGrabRadiusBouncerAngleBubblesBungeesBouncers(const Vector& position,
                                                                                        GhostForm forms, float reach,
                                                                                        float angle,
                                                                                        IGhostHost& owner) {
    host = &owner;
    // The idle bit is added so that ResetToForm accepts the way back to idle whatever the level
    // allows.
    possibleForms = static_cast<GhostForm>(static_cast<std::int32_t>(forms | GhostForm::Idle) & AllForms);
    currentForm = GhostForm::Idle;
    apparition = nullptr;
    isMorphing = false;
    morphFrom = GhostForm::None;
    morphTo = GhostForm::None;
    retiring.clear();
    grabRadius = reach;
    bouncerAngle = angle;
    x = position.x;
    y = position.y;

    auto container = std::make_unique<BaseElement>();
    // AddChild takes the ownership, so the plain pointer is taken before the move; the puff below
    // is kept the same way. If the puff fails to start up, its pointer stays null and changes go
    // on without it.
    body = container.get();
    AddChild(std::move(container));
    auto puff = std::make_unique<GhostMorphingParticles>();
    puff->x = x;
    puff->y = y;
    if (puff->InitWithTotalParticles(PuffParticles) != nullptr) {
        morphParticles = puff.get();
        AddChild(std::move(puff));
    }

    body->AddTimelinewithID(CreateMorphTimeline(true), AppearTimeline);
    body->AddTimelinewithID(CreateMorphTimeline(false), VanishTimeline);
    // The ghost begins idle, so its pictures fade in at once. Staying on this timeline is also
    // what tells ResetToForm later that the pictures are showing.
    body->PlayTimeline(AppearTimeline);

    // The two pictures start their hovers apart by a random fraction of a second.
    const float phase = static_cast<float>(MathHelper::Arc4random()) / 4294967295.0f;
    const float px = Whole(x);
    const float py = Whole(y);
    const auto picture = [&](int quad, float rise, float after) -> Image* {
        std::unique_ptr<Image> image = MakeObjectPicture<Image>(LogCategory, "obj_ghost", quad);
        if (image == nullptr) {
            return nullptr;
        }
        image->anchor = BaseElement::AnchorHCenter | BaseElement::AnchorVCenter;
        image->x = x;
        image->y = y;
        auto start = std::make_unique<Timeline>(2);
        start->AddKeyFrame(KeyFrame::MakePos(px, py, KeyFrame::TransitionImmediate, 0.0f));
        start->AddKeyFrame(KeyFrame::MakePos(px, py - rise, KeyFrame::TransitionEaseOut, after));
        // The end of this start timeline is reported to TimelineFinished, which puts the picture
        // on its endless hover.
        start->delegate = this;
        image->AddTimelinewithID(std::move(start), HoverStartTimeline);
        image->PlayTimeline(HoverStartTimeline);
        Image* kept = image.get();
        body->AddChild(std::move(image));
        return kept;
    };
    // The rises 3 and 2 must match the reaches given in TimelineFinished: from y 100 the first
    // picture climbs to 97, just where its hover begins, so there is no jump.
    ghostImage = picture(0, 3.0f, phase);
    ghostImage2 = picture(1, 2.0f, phase + 0.005f);
    return this;
}

void Ghost::StartHover(Image& image, float reach) {
    const float px = Whole(x);
    const float py = Whole(y);
    // The first and last key frames hold the same position, so the replay joins without a step;
    // one round takes 4 times 0.38, or 1.52 seconds.
    auto hover = std::make_unique<Timeline>(5, Timeline::LoopReplay);
    hover->AddKeyFrame(KeyFrame::MakePos(px, py - reach, KeyFrame::TransitionImmediate, 0.0f));
    hover->AddKeyFrame(KeyFrame::MakePos(px, py, KeyFrame::TransitionEaseIn, 0.38f));
    hover->AddKeyFrame(KeyFrame::MakePos(px, py + reach, KeyFrame::TransitionEaseOut, 0.38f));
    hover->AddKeyFrame(KeyFrame::MakePos(px, py, KeyFrame::TransitionEaseIn, 0.38f));
    hover->AddKeyFrame(KeyFrame::MakePos(px, py - reach, KeyFrame::TransitionEaseOut, 0.38f));
    image.AddTimelinewithID(std::move(hover), HoverTimeline);
    image.PlayTimeline(HoverTimeline);
}

void Ghost::TimelinereachedKeyFramewithIndex(Timeline*, const KeyFrame&, int) {}

void Ghost::TimelineFinished(Timeline* timeline) {
    if (timeline == nullptr) {
        return;
    }
    // One delegate serves both pictures, so the timeline's element tells which of them has
    // finished its start.
    if (ghostImage2 != nullptr && timeline->element == ghostImage2) {
        StartHover(*ghostImage2, 2.0f);
    } else if (ghostImage != nullptr && timeline->element == ghostImage) {
        StartHover(*ghostImage, 3.0f);
    }
}

void Ghost::Update(float dt) {
    // Forms whose fade out has ended are handed back first, before the ghost steps its own
    // children. The check for a finished change comes after that step, so a fade of the body that
    // ends in it is noticed in the same update.
    RetireFinishedApparitions();
    BaseElement::Update(dt);
    CompleteMorphIfFinished();
    if (apparition != nullptr && apparition->Kind() == LevelObjectKind::GhostHook) {
        const auto& hook = static_cast<const GhostGrab&>(*apparition);
        const Bungee* rope = hook.Rope();
        // A hook with a reach has no rope and is left alone. The reset clears the apparition, so
        // one cut sends the ghost back just once.
        if (hook.currentTimelineIndex == AppearTimeline && rope != nullptr && rope->IsCut()) {
            ResetToForm(GhostForm::Idle);
        }
    }
}

bool Ghost::OnTouchDownXY(float touchX, float touchY) {
    if (IsBubbleCaptured()) {
        return false;
    }
    // A tap at exactly 80 units is already outside.
    if (MathHelper::VectDistance(Vector(touchX, touchY), Vector(x, y)) >= TouchRadius) {
        return false;
    }
    // The tap counts as taken even when the level allows no other form and nothing changes.
    ResetToNextState();
    return true;
}

bool Ghost::IsBubbleCaptured() const {
    // Without a host there is no one to ask, and the bubble counts as free.
    if (apparition == nullptr || apparition->Kind() != LevelObjectKind::GhostBubble || host == nullptr) {
        return false;
    }
    return host->IsBubbleClaimedByCandy(static_cast<const GhostBubble&>(*apparition));
}

bool Ghost::OwnsBubble(const Bubble& bubble) const {
    // This compares the objects themselves, not their contents. A bubble that is fading out no
    // longer counts, since ResetToForm has cleared the apparition by then, and ReleaseBubble
    // answers false for it.
    return apparition != nullptr && apparition->Kind() == LevelObjectKind::GhostBubble &&
           &static_cast<const GhostBubble&>(*apparition) == &bubble;
}

bool Ghost::ReleaseBubble(const Bubble& bubble) {
    if (!OwnsBubble(bubble)) {
        return false;
    }
    ResetToForm(GhostForm::Idle);
    return true;
}

bool Ghost::IsSingleForm(int form) {
    // A single bit shares nothing with the value one below it: 4 and 3 give 0, while 6 and 5 give
    // 4. Zero and negative values are refused first.
    return form > 0 && (form & (form - 1)) == 0;
}

void Ghost::ResetToNextState() {
    // Idle is left out, so taps never lead back to it; only a cut rope or a released bubble does.
    const std::int32_t allowed = static_cast<std::int32_t>(possibleForms) & ~static_cast<std::int32_t>(GhostForm::Idle);
    if (allowed == 0) {
        return;
    }
    std::int32_t next = static_cast<std::int32_t>(currentForm);
    if (next <= 0) {
        next = static_cast<std::int32_t>(GhostForm::Idle);
    }
    // Doubling moves on to the next form's bit. With bits 2 and 8 allowed and 2 current, 4 is
    // passed over and 8 is taken; from 8 the value reaches 16 and wraps to the bubble. The early
    // return above matters, because with no allowed bit the loop would not end.
    do {
        next *= 2;
        if (next >= 16) {
            next = static_cast<std::int32_t>(GhostForm::Bubble);
        }
    } while ((next & allowed) == 0);
    // When the only allowed form is already shown, the walk comes back to it, and the form is kept
    // rather than rebuilt.
    if (next != static_cast<std::int32_t>(currentForm)) {
        ResetToForm(static_cast<GhostForm>(next));
    }
}

void Ghost::ResetToForm(GhostForm form) {
    // Combined values and forms the level does not allow are dropped here, before any state
    // changes.
    if (!IsSingleForm(static_cast<int>(form)) || !HasGhostForm(possibleForms, form)) {
        return;
    }
    const GhostForm previous = currentForm;
    ITransporterItem* old = apparition;
    isMorphing = true;
    morphFrom = previous;
    morphTo = form;
    // Cleared before the new form is made, because the show methods set it only on success and may
    // return early; the old form must not pass for the current one.
    apparition = nullptr;
    if (old != nullptr) {
        // Only a change from idle has to fade the pictures out. Between two object forms they have
        // already vanished, so the old object fades instead.
        BeginRetiringApparition(*old);
        retiring.emplace_back(previous, form, old);
    } else if (body != nullptr && body->currentTimelineIndex == AppearTimeline) {
        body->PlayTimeline(VanishTimeline);
    }
    currentForm = form;
    std::unique_ptr<Timeline> morph = CreateMorphTimeline(true);
    switch (form) {
    case GhostForm::Idle:
        if (body != nullptr) {
            // Idle has no level object, so the ghost's own pictures fade in while the old form
            // fades out.
            body->PlayTimeline(AppearTimeline);
        }
        break;
    case GhostForm::Bubble:
        ShowBubbleForm(std::move(morph));
        break;
    case GhostForm::Grab:
        ShowGrabForm(std::move(morph));
        break;
    case GhostForm::Bouncer:
        ShowBouncerForm(std::move(morph));
        break;
    default:
        throw std::logic_error("Unsupported ghost form " + std::to_string(static_cast<int>(form)) + ".");
    }
    if (morphParticles != nullptr) {
        // The same particle system serves each change, so its clock goes back to zero before it
        // starts again.
        morphParticles->elapsed = 0.0f;
        morphParticles->StartSystem(PuffParticles);
    }
    ObjectServices::PlaySound("ghost_puff");
}

void Ghost::ShowBubbleForm(std::unique_ptr<Timeline> morph) {
    std::unique_ptr<GhostBubble> bubble = GhostBubble::Create(x, y);
    if (bubble == nullptr || host == nullptr) {
        return;
    }
    bubble->SetTransporterScale(1.0f);
    bubble->isCaptured = false;
    // The host takes the bubble over, so the pointer is kept before the move; the hook and bouncer
    // forms do the same. The bubble becomes the apparition only at the end, and without a host the
    // ghost is left with none.
    GhostBubble* shown = bubble.get();
    host->AddBubble(std::move(bubble));
    shown->AddTimelinewithID(std::move(morph), AppearTimeline);
    shown->PlayTimeline(AppearTimeline);
    shown->AddSupportingCloudsTimelines();
    apparition = shown;
}

void Ghost::ShowGrabForm(std::unique_ptr<Timeline> morph) {
    if (host == nullptr) {
        return;
    }
    auto hook = std::make_unique<GhostGrab>();
    hook->InitWithPosition(x, y);
    GrabAxisRequest request;
    request.radius = grabRadius;
    request.x = x;
    request.y = y;
    hook->InstallAxis(GrabAxisResolver::Resolve(request, false));
    hook->CreateAxisVisuals();
    hook->packColor = host->GhostGrabColor();
    // A radius of -1 asks for a rope. If the host gives no anchor, the hook still appears, just
    // without one.
    if (grabRadius == -1.0f) {
        if (Framework::Physics::ConstrainedPoint* anchor = host->GetGhostRopeAnchor(Vector(x, y))) {
            float length = MathHelper::VectDistance(Vector(x, y), anchor->pos);
            // The rope is as long as the gap it spans: a ghost at (100, 100) and an anchor at
            // (100, 220) give 120. A ghost right on the anchor would get a rope of length 0, so
            // the level's rest length is used instead.
            if (length == 0.0f) {
                length = LevelContext::RopeRestLength();
            }
            std::unique_ptr<Bungee> rope = hook->MakeRopeTo(anchor, length);
            hook->SetRope(rope);
            // The registry gets the hook's address before the host takes the hook over; moving the
            // owning pointer does not move the hook. RetireApparition takes the entry out again.
            host->Ropes().Add(hook->Rope(), hook.get());
        }
    }
    GhostGrab* shown = hook.get();
    host->AddHook(std::move(hook));
    shown->AddTimelinewithID(std::move(morph), AppearTimeline);
    shown->PlayTimeline(AppearTimeline);
    apparition = shown;
}

void Ghost::ShowBouncerForm(std::unique_ptr<Timeline> morph) {
    if (host == nullptr) {
        return;
    }
    auto bouncer = std::make_unique<GhostBouncer>();
    bouncer->InitWithPosXYWidthAndAngle(x, y, 1, bouncerAngle);
    bouncer->SetTransporterScale(1.0f);
    GhostBouncer* shown = bouncer.get();
    // The host owns the bouncer from here on, while the ghost goes on using the plain pointer to
    // start its fade.
    host->AddBouncer(std::move(bouncer));
    shown->AddTimelinewithID(std::move(morph), AppearTimeline);
    shown->PlayTimeline(AppearTimeline);
    apparition = shown;
}

std::unique_ptr<Timeline> Ghost::CreateMorphTimeline(bool appear) {
    const RGBAColor clear(0.0f, 0.0f, 0.0f, 0.0f);
    const RGBAColor white(1.0f, 1.0f, 1.0f, 1.0f);
    auto morph = std::make_unique<Timeline>(2);
    morph->AddKeyFrame(KeyFrame::MakeColor(appear ? clear : white, KeyFrame::TransitionImmediate, 0.0f));
    // Both fades of a change start together and run evenly, so when the old form is gone after
    // 0.16 seconds the new one stands at 0.16 / 0.36, about 44 percent.
    morph->AddKeyFrame(KeyFrame::MakeColor(appear ? white : clear, KeyFrame::TransitionLinear, appear ? 0.36f : 0.16f));
    return morph;
}

void Ghost::BeginRetiringApparition(ITransporterItem& leaving) {
    switch (leaving.Kind()) {
    case LevelObjectKind::GhostBubble:
        // No candy may take a bubble on its way out.
        static_cast<GhostBubble&>(leaving).isCaptured = true;
        break;
    case LevelObjectKind::GhostHook:
        // A rope that is already cut keeps the fade it has; this is the case when Update sends the
        // ghost to idle because of the cut.
        if (Bungee* rope = static_cast<GhostGrab&>(leaving).Rope(); rope != nullptr && !rope->IsCut()) {
            rope->cutLink = 0;
            rope->cutPending = true;
            rope->fadeLeft = RetiringRopeFade;
        }
        break;
    case LevelObjectKind::GhostBouncer:
        break;
    default:
        UnsupportedApparition(leaving);
    }
    // The ghost polls the fade in RetireFinishedApparitions rather than listening to it, so that a
    // form outliving its ghost holds no link back to it.
    BaseElement& element = ElementOf(leaving);
    element.AddTimelinewithID(CreateMorphTimeline(false), VanishTimeline);
    element.PlayTimeline(VanishTimeline);
}

void Ghost::RetireFinishedApparitions() {
    // Going backwards keeps the indexes still to visit valid when an entry is erased. Several
    // forms can wait here at once if taps follow each other faster than the fade out.
    for (std::size_t i = retiring.size(); i-- > 0;) {
        ITransporterItem* leaving = retiring[i].Apparition();
        if (leaving == nullptr || !FinishedOn(ElementOf(*leaving), VanishTimeline)) {
            continue;
        }
        RetireApparition(*leaving);
        retiring.erase(retiring.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

void Ghost::RetireApparition(ITransporterItem& leaving) {
    switch (leaving.Kind()) {
    case LevelObjectKind::GhostBubble:
        if (host != nullptr) {
            host->RetireBubble(static_cast<GhostBubble&>(leaving));
        }
        return;
    case LevelObjectKind::GhostHook: {
        auto& hook = static_cast<GhostGrab&>(leaving);
        if (host != nullptr && hook.Rope() != nullptr) {
            // The rope is taken out of the registry while the hook can still name it; only then
            // does the attachment let go and the host retire the hook.
            host->Ropes().Unregister(hook.Rope());
        }
        hook.ropeAttachment.Release();
        if (host != nullptr) {
            host->RetireHook(hook);
        }
        return;
    }
    case LevelObjectKind::GhostBouncer:
        if (host != nullptr) {
            host->RetireBouncer(static_cast<GhostBouncer&>(leaving));
        }
        return;
    default:
        UnsupportedApparition(leaving);
    }
}

void Ghost::CompleteMorphIfFinished() {
    if (!isMorphing) {
        return;
    }
    // A form is watched if there is one, otherwise the ghost's own pictures. When a new change
    // cuts into a running one, the watch moves to the newer form and the flag stays set until that
    // one has faded in.
    const BaseElement* watched = apparition != nullptr ? &ElementOf(*apparition) : body;
    if (watched != nullptr && FinishedOn(*watched, AppearTimeline)) {
        isMorphing = false;
        morphFrom = GhostForm::None;
    }
}

void Ghost::Dispose(bool disposing) {
    if (disposing) {
        // The pointers are dropped before the base class disposes of the element. Clearing the
        // list forgets the fading forms without retiring them, as they belong to the host.
        apparition = nullptr;
        isMorphing = false;
        morphFrom = GhostForm::None;
        morphTo = GhostForm::None;
        retiring.clear();
        host = nullptr;
        body = nullptr;
        ghostImage = nullptr;
        ghostImage2 = nullptr;
        morphParticles = nullptr;
    }
    BaseElement::Dispose(disposing);
}

} // namespace Vinesnap::GameMain
