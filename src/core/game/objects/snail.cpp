/*
 * Runs a snail through four states: waiting with a pulse, riding a point, falling, and gone.
 * AttachToPoint ends the waiting, Detach starts a fall timeline, and the action at the end of that
 * timeline reaches HandleAction, which marks the snail as gone. The faces live in an overlay that
 * is not a child of the snail, so Update and Draw run it by hand and keep its place, size, colour
 * and turn equal to the body's. TimelineFinished swaps faces when the cling and let-go animations
 * end. The weight sums at the end stand apart from this and keep no state.
 */
#include "core/game/objects/snail.hpp"

#include "core/framework/core/math_helper.hpp"
#include "core/framework/core/numeric_conversions.hpp"
#include "core/framework/core/preference_keys.hpp"
#include "core/framework/core/preferences.hpp"
#include "core/framework/physics/material_point.hpp"
#include "core/framework/visual/animation.hpp"
#include "core/framework/visual/image.hpp"
#include "core/framework/visual/key_frame.hpp"
#include "core/framework/visual/texture_2d.hpp"
#include "core/framework/visual/timeline.hpp"
#include "core/framework/visual/track.hpp"
#include "core/game/objects/object_pictures.hpp"
#include "core/game/objects/object_services.hpp"
#include "core/game/objects/scene_boxes.hpp"

#include <algorithm>
#include <cmath>
#include <exception>

namespace Vinesnap::GameMain {

using Framework::Core::MathHelper;
using Framework::Core::Preferences;
using Framework::Core::Rectangle;
using Framework::Core::Vector;
using Framework::Physics::MaterialPoint;
using Framework::Visual::ActionData;
using Framework::Visual::Animation;
using Framework::Visual::BaseElement;
using Framework::Visual::Image;
using Framework::Visual::KeyFrame;
using Framework::Visual::Texture2D;
using Framework::Visual::Timeline;
using Framework::Visual::Track;

namespace {

constexpr std::string_view LogCategory = "Game.Snail";
constexpr std::string_view Atlas = "obj_snail";
constexpr std::string_view DetachAction = "SNAIL_ACTION_DETACH";
constexpr float ClingFrameSeconds = 0.1f;
constexpr float RiseHeight = 50.0f;
constexpr float RiseSeconds = 0.3f;
constexpr float DropDepth = 1440.0f;
constexpr float DropSeconds = 2.1f;

constexpr std::int8_t TopLeft = BaseElement::AnchorLeft | BaseElement::AnchorTop;

float Whole(float value) {
    return static_cast<float>(Framework::Core::SaturatingToInt(value));
}

void SetShownAndUpdated(BaseElement* element, bool shown) {
    if (element != nullptr) {
        element->visible = shown;
        element->updateable = shown;
    }
}

// A face over the whole untrimmed picture, lying exactly on the body.
template <class T> T* AddFace(BaseElement& overlay, int quad, bool shown) {
    std::unique_ptr<T> face = MakeObjectPicture<T>(LogCategory, Atlas, quad);
    if (face == nullptr) {
        return nullptr;
    }
    face->anchor = TopLeft;
    face->parentAnchor = TopLeft;
    face->DoRestoreCutTransparency();
    SetShownAndUpdated(face.get(), shown);
    T* added = face.get();
    overlay.AddChild(std::move(face));
    return added;
}

std::unique_ptr<Timeline> StartPulse(BaseElement& snail) {
    // Random start scale and settling time keep snails made together from pulsing in step.
    const float startScale = MathHelper::RND_RANGE(0, 1) == 0 ? 0.9f : 1.0f;
    const float settle = static_cast<float>(MathHelper::RND_RANGE(0, 6)) / 10.0f;
    auto pulse = std::make_unique<Timeline>(3);
    pulse->AddKeyFrame(KeyFrame::MakeScale(startScale, startScale, KeyFrame::TransitionImmediate, 0.0f));
    pulse->AddKeyFrame(KeyFrame::MakeScale(1.0f, 1.0f, KeyFrame::TransitionEaseOut, settle));
    // Actions have a track of their own, so this time counts from the start: with settle = 0.3 the
    // snail is at full size at 0.3 seconds and the endless pulse takes over at 0.6.
    pulse->AddKeyFrame(
        KeyFrame::MakeSingleAction(&snail, "ACTION_PLAY_TIMELINE", 0, Snail::PulseTimeline, settle + settle));
    return pulse;
}

std::unique_ptr<Timeline> EndlessPulse() {
    // Key frame times are lengths, not clock times, so one round takes 1 + 0.3 + 1 + 0.3 = 2.6
    // seconds.
    auto pulse = std::make_unique<Timeline>(5, Timeline::LoopReplay);
    pulse->AddKeyFrame(KeyFrame::MakeScale(1.0f, 1.0f, KeyFrame::TransitionImmediate, 0.0f));
    pulse->AddKeyFrame(KeyFrame::MakeScale(0.9f, 0.9f, KeyFrame::TransitionEaseIn, 1.0f));
    pulse->AddKeyFrame(KeyFrame::MakeScale(0.9f, 0.9f, KeyFrame::TransitionLinear, 0.3f));
    pulse->AddKeyFrame(KeyFrame::MakeScale(1.0f, 1.0f, KeyFrame::TransitionEaseOut, 1.0f));
    pulse->AddKeyFrame(KeyFrame::MakeScale(1.0f, 1.0f, KeyFrame::TransitionLinear, 0.3f));
    return pulse;
}

} // namespace

Snail::Snail() = default;

Snail::~Snail() = default;

std::unique_ptr<Snail> Snail::Create(float px, float py) {
    auto snail = std::make_unique<Snail>();
    try {
        // An exception while setting up is logged and turned into null, so callers have to test
        // the result.
        snail->InitWithTexture(Image::TextureForResource(Atlas));
    } catch (const std::exception&) {
        LogMissingObjectPicture(LogCategory, Atlas, BodyQuad);
        return nullptr;
    }
    snail->SetDrawQuad(BodyQuad);
    snail->x = px;
    snail->y = py;
    // Comes after the quad and the position are set, because the overlay copies size and place;
    // otherwise it would sit at the origin until the first Update.
    snail->FollowWithOverlay();
    return snail;
}

Image* Snail::InitWithTexture(Texture2D* tex) {
    GameObject::InitWithTexture(tex);
    DoRestoreCutTransparency();
    SetBBFromQuad(BodyQuad);
    AddTimelinewithID(StartPulse(*this), StartPulseTimeline);
    AddTimelinewithID(EndlessPulse(), PulseTimeline);
    // Both timelines must exist by now, as the first ends by starting the second.
    PlayTimeline(StartPulseTimeline);

    overlay = std::make_unique<BaseElement>();
    overlay->anchor = AnchorHCenter | AnchorVCenter;
    waitingFace = AddFace<Image>(*overlay, WaitingFaceQuad, true);
    clingFaceA = AddFace<Image>(*overlay, ClingFaceAQuad, false);
    clingFaceB = AddFace<Image>(*overlay, ClingFaceBQuad, false);
    if ((clingAnimation = AddFace<Animation>(*overlay, FirstClingQuad, false)) != nullptr) {
        clingAnimation->AddAnimationWithIDDelayLoopCountFirstLastArgumentList(0, ClingFrameSeconds, Timeline::LoopNone,
                                                                              LastClingQuad - FirstClingQuad + 1,
                                                                              FirstClingQuad, LastClingQuad);
        clingAnimation->GetTimeline(0)->delegate = this;
        clingAnimation->updateable = true;
    }
    if ((letGoAnimation = AddFace<Animation>(*overlay, LetGoQuad, false)) != nullptr) {
        letGoAnimation->AddAnimationWithIDDelayLoopCountFirstLastArgumentList(0, ClingFrameSeconds, Timeline::LoopNone,
                                                                              1, LetGoQuad, LetGoQuad);
        letGoAnimation->GetTimeline(0)->delegate = this;
        // Detach only makes this face visible, so it has to be updateable from the start; without
        // that its timeline would not run and the waiting face would stay hidden.
        letGoAnimation->updateable = true;
    }
    state = StateWaiting;
    return this;
}

void Snail::SetBBFromQuad(int quad) {
    // The body uses the agreed box for the physics model; another quad uses its own placement,
    // rounded, so an offset of 12.6 becomes 13. A quad the texture lacks leaves both boxes as they
    // were.
    if (quad == BodyQuad) {
        boundingBox = SceneBoxes::SnailBoundingBox();
    } else if (texture != nullptr && texture->HasQuad(quad)) {
        const Vector placement = Image::GetQuadOffset(*texture, quad);
        const Vector size = Image::GetQuadSize(*texture, quad);
        boundingBox = Rectangle(std::round(placement.x), std::round(placement.y), size.x, size.y);
    } else {
        return;
    }
    // Has to follow each change of boundingBox, or the turned box would keep the old shape.
    rotatedBox = Framework::Core::Quad2D(boundingBox.x, boundingBox.y, boundingBox.width, boundingBox.height);
}

bool Snail::AttachToPoint(MaterialPoint* point) {
    // Only a waiting snail attaches, and Detach does not bring it back to waiting, so it rides
    // once. A refusal changes nothing, neither the saved count nor the sound.
    if (state != StateWaiting || point == nullptr) {
        return false;
    }
    attachedPoint = point;
    state = StateRiding;
    if (waitingFace != nullptr) {
        SetShownAndUpdated(waitingFace, false);
        if (waitingFace->currentTimeline != nullptr) {
            waitingFace->currentTimeline->Stop();
        }
    }
    if (clingAnimation != nullptr) {
        SetShownAndUpdated(clingAnimation, true);
        clingAnimation->PlayTimeline(0);
    }
    // Ends the pulse, or the snail would go on changing scale while riding.
    if (currentTimeline != nullptr) {
        currentTimeline->Stop();
    }
    Preferences::IncrementIntForKey(Framework::Core::PreferenceKeys::PREFS_GRAB_SNAILS);
    ObjectServices::PlaySound("snail_in");
    return true;
}

void Snail::Detach() {
    // Cleared along with the state so that Update stops copying the point's position over the
    // fall.
    attachedPoint = nullptr;
    state = StateFalling;
    SetShownAndUpdated(clingFaceA, false);
    SetShownAndUpdated(clingFaceB, false);
    if (clingAnimation != nullptr) {
        clingAnimation->visible = false;
    }
    if (letGoAnimation != nullptr) {
        letGoAnimation->visible = true;
        letGoAnimation->PlayTimeline(0);
    }

    const float fromX = Whole(x);
    // Built at each detach because the path starts from where the snail is now: from y = 500 it
    // rises to 450 in 0.3 seconds, then drops to 1940 in 2.1 more.
    auto fall = std::make_unique<Timeline>(3);
    fall->AddKeyFrame(KeyFrame::MakePos(fromX, Whole(y), KeyFrame::TransitionImmediate, 0.0f));
    fall->AddKeyFrame(KeyFrame::MakePos(fromX, Whole(y - RiseHeight), KeyFrame::TransitionEaseOut, RiseSeconds));
    fall->AddKeyFrame(KeyFrame::MakePos(fromX, Whole(y + DropDepth), KeyFrame::TransitionEaseIn, DropSeconds));
    const float spin = static_cast<float>(MathHelper::RND_RANGE(-120, 120));
    fall->AddKeyFrame(KeyFrame::MakeRotation(0.0f, KeyFrame::TransitionLinear, 0.0f));
    fall->AddKeyFrame(KeyFrame::MakeRotation(spin, KeyFrame::TransitionLinear, FallSeconds));
    // The spin adds to the turn the snail had on the candy.
    fall->GetTrack(Track::TrackRotation)->relative = true;
    // Timed to the end of the spin; HandleAction answers it by setting StateGone.
    fall->AddKeyFrame(KeyFrame::MakeSingleAction(this, std::string(DetachAction), 0, 0, FallSeconds));
    AddTimelinewithID(std::move(fall), FallTimeline);
    PlayTimeline(FallTimeline);
    ObjectServices::PlaySound("snail_out");
}

bool Snail::HandleAction(const ActionData& action) {
    if (GameObject::HandleAction(action)) {
        return true;
    }
    if (action.name == DetachAction) {
        state = StateGone;
        return true;
    }
    return false;
}

void Snail::Update(float dt) {
    GameObject::Update(dt);
    if (overlay != nullptr) {
        overlay->Update(dt);
    }
    // Runs after the base update, so the point's position wins over one set by a timeline, and
    // before the overlay follows, so body and faces move in the same step.
    if (state == StateRiding && attachedPoint != nullptr) {
        x = attachedPoint->pos.x;
        y = attachedPoint->pos.y;
    }
    FollowWithOverlay();
}

void Snail::FollowWithOverlay() {
    if (overlay == nullptr) {
        return;
    }
    overlay->x = x;
    overlay->y = y;
    overlay->width = width;
    overlay->height = height;
    overlay->color = color;
    overlay->scaleX = scaleX;
    overlay->scaleY = scaleY;
    overlay->rotation = rotation;
}

void Snail::Draw() {
    // The faces go first, so the body is drawn over them.
    if (overlay != nullptr) {
        overlay->Draw();
    }
    GameObject::Draw();
}

void Snail::TimelinereachedKeyFramewithIndex(Timeline*, const KeyFrame&, int) {}

void Snail::TimelineFinished(Timeline* timeline) {
    // Both animations report here, so the timeline's address tells which one ended. After clinging
    // the two held faces appear; after letting go the waiting face returns.
    if (clingAnimation != nullptr && timeline == clingAnimation->GetTimeline(0)) {
        SetShownAndUpdated(clingFaceA, true);
        SetShownAndUpdated(clingFaceB, true);
        clingAnimation->visible = false;
    } else if (letGoAnimation != nullptr && timeline == letGoAnimation->GetTimeline(0)) {
        SetShownAndUpdated(waitingFace, true);
        letGoAnimation->visible = false;
    }
}

void Snail::Dispose(bool disposing) {
    if (disposing) {
        // The faces belong to the overlay, so their pointers are cleared before it is destroyed.
        attachedPoint = nullptr;
        waitingFace = nullptr;
        clingFaceA = nullptr;
        clingFaceB = nullptr;
        clingAnimation = nullptr;
        letGoAnimation = nullptr;
        overlay.reset();
    }
    GameObject::Dispose(disposing);
}

bool SnailWeight::ShakeOff(float& weight) {
    weight -= PerSnail;
    // The weight is held at 1 or more, and true tells that this floor was reached: a weight of 1 +
    // PerSnail gives 1 and true.
    if (weight <= 1.0f) {
        weight = 1.0f;
        return true;
    }
    return false;
}

float SnailWeight::AfterDetaching(float weight, int snails) {
    // Takes all the snails off at once with the same floor; with no snails, a weight of 1 or more
    // is unchanged.
    return std::max(1.0f, weight - PerSnail * static_cast<float>(snails));
}

} // namespace Vinesnap::GameMain
