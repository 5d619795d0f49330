/*
 * Runs a group of linked lanterns that share one captured candy. CaptureCandy stores the candy's
 * point in the group and lights every member; from then on each lantern's Update pins the point to
 * itself. A tap accepted by OnTouchDown starts the release: all members fade back at once, and the
 * tapped lantern's dispatcher calls ReleaseCandy a moment later. The state to keep in step is the
 * group's heldCandy, each lantern's own state and the calls waiting in its dispatcher, so both
 * capture and release clear the dispatchers before queuing new calls.
 */
#include "core/game/objects/lantern.hpp"

#include "core/framework/core/math_helper.hpp"
#include "core/framework/physics/constrained_point.hpp"
#include "core/framework/visual/image.hpp"
#include "core/framework/visual/key_frame.hpp"
#include "core/framework/visual/texture_2d.hpp"
#include "core/framework/visual/timeline.hpp"
#include "core/game/objects/candy_skin_helper.hpp"
#include "core/game/objects/lantern_group.hpp"
#include "core/game/objects/object_services.hpp"

#include <string>

namespace Vinesnap::GameMain {

using Framework::Core::MathHelper;
using Framework::Core::RGBAColor;
using Framework::Core::Vector;
using Framework::Physics::ConstrainedPoint;
using Framework::Visual::BaseElement;
using Framework::Visual::Image;
using Framework::Visual::KeyFrame;
using Framework::Visual::Timeline;

namespace {

constexpr const char* LanternAtlas = "obj_lantern";
constexpr std::int8_t Centre = BaseElement::AnchorHCenter | BaseElement::AnchorVCenter;
constexpr RGBAColor White(1.0f, 1.0f, 1.0f, 1.0f);
constexpr RGBAColor Clear(0.0f, 0.0f, 0.0f, 0.0f);
constexpr int Linear = KeyFrame::TransitionLinear;
constexpr int Immediate = KeyFrame::TransitionImmediate;
constexpr int EaseIn = KeyFrame::TransitionEaseIn;
constexpr int EaseOut = KeyFrame::TransitionEaseOut;
// The lantern's own inner-candy pictures stand for the first three skins.
constexpr int OwnCandyPictures = 3;
constexpr int SkinLanternQuad = 10;

// Alpha follows the level as well, so Grey(0.7f) is dimmer and more transparent, lying between
// Clear and White.
RGBAColor Grey(float level) {
    return RGBAColor(level, level, level, level);
}

// A fraction of one in [0, 1) from the shared generator.
float UnitDraw() {
    return static_cast<float>(static_cast<double>(MathHelper::Arc4random()) / 4294967296.0);
}

// Key frame times count from the previous key, so the second key's time is the length of the fade.
std::unique_ptr<Timeline> ColourFade(const RGBAColor& from, const RGBAColor& to, float seconds) {
    auto timeline = std::make_unique<Timeline>(2, Timeline::LoopNone);
    timeline->AddKeyFrame(KeyFrame::MakeColor(from, Linear, 0.0f));
    timeline->AddKeyFrame(KeyFrame::MakeColor(to, Linear, seconds));
    return timeline;
}

std::unique_ptr<Image> MakePart(Framework::Visual::Texture2D* texture, int quad) {
    auto part = std::make_unique<Image>();
    part->InitWithTexture(texture);
    part->SetDrawQuad(quad);
    part->anchor = Centre;
    part->parentAnchor = Centre;
    part->DoRestoreCutTransparency();
    return part;
}

// Clears the current timeline and its index as well as stopping it, so the element no longer
// counts as playing anything and a colour set afterwards stays.
void StopAnimation(BaseElement* element) {
    if (element != nullptr && element->currentTimeline != nullptr) {
        element->currentTimeline->Stop();
        element->currentTimeline = nullptr;
        element->currentTimelineIndex = -1;
    }
}

void Play(BaseElement* element, int timeline) {
    if (element != nullptr) {
        element->PlayTimeline(timeline);
    }
}

void Tint(BaseElement* element, const RGBAColor& color) {
    if (element != nullptr) {
        element->color = color;
    }
}

} // namespace

Lantern::Lantern(LanternGroup& group) : group_(&group) {}

Lantern::~Lantern() {
    if (group_ != nullptr) {
        group_->Forget(*this);
    }
}

// Creating a lantern also drops any candy the group holds, so lanterns have to be made before a
// capture begins. The previous position starts equal to the position, which gives a first release
// no false speed.
std::unique_ptr<Lantern> Lantern::InitWithPosition(LanternGroup& group, const Vector& position) {
    Framework::Visual::Texture2D* texture = Image::FindTextureForResource(LanternAtlas);
    if (texture == nullptr) {
        return nullptr;
    }
    // The constructor is private, so std::make_unique cannot reach it.
    std::unique_ptr<Lantern> lantern(new Lantern(group));
    lantern->InitWithTexture(texture);
    group.heldCandy = nullptr;
    group.Add(*lantern);
    lantern->x = position.x;
    lantern->y = position.y;
    lantern->previousPosition = position;
    lantern->state = StateUnlit;
    lantern->BuildParts();
    return lantern;
}

void Lantern::BuildParts() {
    Framework::Visual::Texture2D* texture = Image::FindTextureForResource(LanternAtlas);
    if (texture == nullptr) {
        return;
    }
    auto glowPart = MakePart(texture, 0);
    auto bodyPart = MakePart(texture, 2);
    auto flamePart = MakePart(texture, 1);
    flamePart->y = 1.0f;

    // A skin the preferences file names below 0 is the first candy, as everywhere else.
    int skin = ObjectServices::SelectedCandySkin();
    if (skin < 0) {
        skin = 0;
    }
    std::unique_ptr<Image> candyPart;
    if (skin >= OwnCandyPictures) {
        if (Framework::Visual::Texture2D* skinTexture =
                Image::FindTextureForResource(CandySkinHelper::GetCandyResource(skin))) {
            candyPart = MakePart(skinTexture, SkinLanternQuad);
        }
    }
    // Skins 0 to 2 use quads 3 to 5 of the lantern's atlas. A higher skin whose own texture cannot
    // be found falls back to quad 3: skin 7 gives 0 + 3.
    if (candyPart == nullptr) {
        candyPart = MakePart(texture, (skin < OwnCandyPictures ? skin : 0) + 3);
    }
    candyPart->y = -4.0f;

    // Only the body stays visible, which is the unlit look; the other parts wait for a capture to
    // fade them in.
    for (Image* hidden : {glowPart.get(), flamePart.get(), candyPart.get()}) {
        hidden->color = Clear;
    }

    // The first argument matches the longest single track, not the total number of keys: two scale
    // and two colour keys need 2. Ping-pong runs the half second forwards and then back, so one
    // pulse takes a second.
    auto glowIdle = std::make_unique<Timeline>(2, Timeline::LoopPingPong);
    glowIdle->AddKeyFrame(KeyFrame::MakeScale(1.4f, 1.0f, Linear, 0.0f));
    glowIdle->AddKeyFrame(KeyFrame::MakeScale(1.05f, 1.3f, EaseOut, 0.5f));
    glowIdle->AddKeyFrame(KeyFrame::MakeColor(Grey(0.7f), Linear, 0.0f));
    glowIdle->AddKeyFrame(KeyFrame::MakeColor(White, Linear, 0.5f));
    glowPart->AddTimelinewithID(std::move(glowIdle), IdleTimeline);

    // The timeline names follow the body. FadeOutTimeline plays on capture, when the body vanishes
    // while flame and candy appear; FadeInTimeline plays on release and does the reverse.
    bodyPart->AddTimelinewithID(ColourFade(White, Clear, 0.3f), FadeOutTimeline);
    bodyPart->AddTimelinewithID(ColourFade(Clear, White, 0.3f), FadeInTimeline);
    flamePart->AddTimelinewithID(ColourFade(Clear, White, 0.3f), FadeOutTimeline);
    flamePart->AddTimelinewithID(ColourFade(White, Clear, 0.3f), FadeInTimeline);

    // Colour, scale and position run side by side. The longest track is the colour at 0.2 s; scale
    // takes 0.07 + 0.05 + 0.05 = 0.17 s and position 0.15 s.
    auto appear = std::make_unique<Timeline>(4, Timeline::LoopNone);
    appear->AddKeyFrame(KeyFrame::MakeColor(Clear, Linear, 0.0f));
    appear->AddKeyFrame(KeyFrame::MakeColor(White, Linear, 0.2f));
    appear->AddKeyFrame(KeyFrame::MakeScale(1.0f, 1.0f, Linear, 0.0f));
    appear->AddKeyFrame(KeyFrame::MakeScale(1.0f, 0.8f, Linear, 0.07f));
    appear->AddKeyFrame(KeyFrame::MakeScale(0.85f, 1.05f, Linear, 0.05f));
    appear->AddKeyFrame(KeyFrame::MakeScale(1.0f, 1.0f, Linear, 0.05f));
    appear->AddKeyFrame(KeyFrame::MakePos(0.0f, -4.0f, Linear, 0.0f));
    appear->AddKeyFrame(KeyFrame::MakePos(0.0f, 0.0f, Linear, 0.1f));
    appear->AddKeyFrame(KeyFrame::MakePos(0.0f, -1.0f, Linear, 0.05f));
    candyPart->AddTimelinewithID(std::move(appear), FadeOutTimeline);

    // All three tracks end together after 0.06 + 0.04 = 0.1 s.
    auto disappear = std::make_unique<Timeline>(3, Timeline::LoopNone);
    disappear->AddKeyFrame(KeyFrame::MakeColor(White, Linear, 0.0f));
    disappear->AddKeyFrame(KeyFrame::MakeColor(Grey(0.6f), Linear, 0.06f));
    disappear->AddKeyFrame(KeyFrame::MakeColor(Clear, Linear, 0.04f));
    disappear->AddKeyFrame(KeyFrame::MakeScale(1.0f, 1.0f, Linear, 0.0f));
    disappear->AddKeyFrame(KeyFrame::MakeScale(1.15f, 0.8f, Linear, 0.06f));
    disappear->AddKeyFrame(KeyFrame::MakeScale(1.0f, 1.0f, Linear, 0.04f));
    disappear->AddKeyFrame(KeyFrame::MakePos(0.0f, 0.0f, Linear, 0.0f));
    disappear->AddKeyFrame(KeyFrame::MakePos(0.0f, -4.0f, EaseOut, 0.06f));
    disappear->AddKeyFrame(KeyFrame::MakePos(0.0f, 4.0f, EaseIn, 0.04f));
    candyPart->AddTimelinewithID(std::move(disappear), FadeInTimeline);

    // Ends at the scale it started from, so the replay has no jump; one breath takes 4 × 0.35 =
    // 1.4 s.
    auto breathe = std::make_unique<Timeline>(5, Timeline::LoopReplay);
    breathe->AddKeyFrame(KeyFrame::MakeScale(1.0f, 1.0f, Immediate, 0.0f));
    breathe->AddKeyFrame(KeyFrame::MakeScale(0.93f, 0.93f, EaseIn, 0.35f));
    breathe->AddKeyFrame(KeyFrame::MakeScale(0.87f, 0.87f, EaseOut, 0.35f));
    breathe->AddKeyFrame(KeyFrame::MakeScale(0.93f, 0.93f, EaseIn, 0.35f));
    breathe->AddKeyFrame(KeyFrame::MakeScale(1.0f, 1.0f, EaseOut, 0.35f));
    candyPart->AddTimelinewithID(std::move(breathe), IdleTimeline);

    // The plain pointers are taken before the moves below empty the unique_ptrs. The lantern then
    // owns the parts as children, and these fields only refer to them.
    glow = glowPart.get();
    body = bodyPart.get();
    flame = flamePart.get();
    innerCandy = candyPart.get();
    AddChild(std::move(glowPart));
    AddChild(std::move(bodyPart));
    AddChild(std::move(flamePart));
    AddChild(std::move(candyPart));
}

// Lights the whole group, not just this lantern. The sound plays even when the guard below ends
// the call.
void Lantern::CaptureCandy(ConstrainedPoint* point) {
    ObjectServices::PlaySound("lantern_teleport_in");
    if (group_ == nullptr || point == nullptr) {
        return;
    }
    group_->heldCandy = point;
    point->disableGravity = true;
    // Equal current and previous positions leave the Verlet step no velocity, so the candy arrives
    // at rest.
    point->pos = Vector(x, y);
    point->prevPos = point->pos;
    for (Lantern* lantern : group_->lanterns) {
        lantern->state = StateLit;
        Play(lantern->body, FadeOutTimeline);
        Play(lantern->flame, FadeOutTimeline);
        Play(lantern->innerCandy, FadeOutTimeline);
        if (lantern->glow != nullptr) {
            // Sets the glow to the first key of its idle timeline, so it shows at once and does
            // not jump when the pulse starts after its random delay.
            lantern->glow->scaleX = 1.4f;
            lantern->glow->scaleY = 1.0f;
            lantern->glow->color = Grey(0.7f);
        }
        // Drops calls left from an earlier release; a waiting BecomingAwareDispatcher would turn
        // the freshly lit lantern unlit.
        lantern->dispatcher.Dispose();
        lantern->dispatcher.CallObjectSelectorParamafterDelay([lantern](void*) { lantern->PlayFireBounceTimeline(); },
                                                              nullptr, 0.4f * UnitDraw());
        // Starts after 0.2 to 0.4 s, so the breathing never cuts off the 0.2 s appearing
        // animation. The random part keeps the lanterns from moving in unison.
        lantern->dispatcher.CallObjectSelectorParamafterDelay(
            [lantern](void*) { lantern->PlayInnerCandyIdleTimeline(); }, nullptr, 0.2f + 0.2f * UnitDraw());
    }
}

// The order matters: the old position is saved, the base update may move the lantern, and then the
// dispatcher may run ReleaseCandy, which needs both positions. A release clears heldCandy, so the
// block below cannot pin the candy again in the same frame.
void Lantern::Update(float dt) {
    previousPosition = Vector(x, y);
    GameObject::Update(dt);
    dispatcher.Update(dt);
    // Every lantern of the group writes the same point, so between updates the candy sits at
    // whichever lantern updated last. ReleaseCandy therefore sets the position again.
    if (group_ != nullptr && group_->heldCandy != nullptr) {
        group_->heldCandy->pos = Vector(x, y);
        group_->heldCandy->prevPos = group_->heldCandy->pos;
        state = StateLit;
    }
}

void Lantern::Draw() {
    PreDraw();
    PostDraw();
}

// Once the candy is out, lanterns stay lit for about half a second, but the heldCandy check
// already refuses taps. The released argument is written only on success, and a tap exactly
// TapRadius away misses.
bool Lantern::OnTouchDown(float touchX, float touchY, ConstrainedPoint*& released) {
    if (state != StateLit || group_ == nullptr || group_->heldCandy == nullptr) {
        return false;
    }
    if (!(MathHelper::VectDistance(Vector(touchX, touchY), Vector(x, y)) < TapRadius)) {
        return false;
    }
    released = group_->heldCandy;
    InitiateReleasingCandy();
    return true;
}

void Lantern::InitiateReleasingCandy() {
    ObjectServices::PlaySound("lantern_teleport_out");
    if (group_ == nullptr) {
        return;
    }
    for (Lantern* lantern : group_->lanterns) {
        Play(lantern->body, FadeInTimeline);
        Play(lantern->flame, FadeInTimeline);
        Play(lantern->innerCandy, FadeInTimeline);
        if (Image* light = lantern->glow) {
            // A pulse still running would go on writing the glow's colour and undo the Clear set
            // below.
            if (light->currentTimeline != nullptr && light->currentTimeline == light->GetTimeline(IdleTimeline) &&
                light->currentTimeline->state == Timeline::StatePlaying) {
                StopAnimation(light);
            }
            light->color = Clear;
        }
        lantern->dispatcher.Dispose();
        // The lantern stays lit for half a second after the release starts, so the candy just let
        // out does not meet an unlit lantern straight away.
        lantern->dispatcher.CallObjectSelectorParamafterDelay([lantern](void*) { lantern->BecomingAwareDispatcher(); },
                                                              nullptr, 0.5f);
    }
    // Queued after the loop, because the loop empties this lantern's dispatcher too and would drop
    // the call.
    dispatcher.CallObjectSelectorParamafterDelay([this](void*) { ReleaseCandy(); }, nullptr, 0.01f);
}

// If the lantern moved from x 100 to 103 in this update, the candy gets prevPos 100 and pos 103
// and leaves with that speed. Without a held candy nothing happens.
void Lantern::ReleaseCandy() {
    if (group_ == nullptr || group_->heldCandy == nullptr) {
        return;
    }
    ConstrainedPoint* candy = group_->heldCandy;
    candy->disableGravity = false;
    candy->pos = Vector(x, y);
    // The Verlet step turns the lantern's last displacement into the candy's velocity.
    candy->prevPos = previousPosition;
    group_->heldCandy = nullptr;
}

void Lantern::PlayFireBounceTimeline() {
    Play(glow, IdleTimeline);
}

void Lantern::PlayInnerCandyIdleTimeline() {
    Play(innerCandy, IdleTimeline);
}

void Lantern::BecomingAwareDispatcher() {
    state = StateUnlit;
}

// The group's heldCandy must be cleared first, or the next Update sets the lantern lit again.
// Animations stop before the tints, since a running timeline would overwrite them.
void Lantern::ResetToUnlit() {
    dispatcher.Dispose();
    state = StateUnlit;
    for (BaseElement* part : {static_cast<BaseElement*>(glow), static_cast<BaseElement*>(body),
                              static_cast<BaseElement*>(flame), static_cast<BaseElement*>(innerCandy)}) {
        StopAnimation(part);
    }
    Tint(body, White);
    Tint(flame, Clear);
    Tint(innerCandy, Clear);
    Tint(glow, Clear);
}

void Lantern::Dispose(bool disposing) {
    if (disposing) {
        dispatcher.Dispose();
        // Clearing group_ keeps the destructor from asking the group to forget this lantern a
        // second time.
        if (group_ != nullptr) {
            group_->Forget(*this);
            group_ = nullptr;
        }
        glow = nullptr;
        body = nullptr;
        flame = nullptr;
        innerCandy = nullptr;
    }
    GameObject::Dispose(disposing);
}

} // namespace Vinesnap::GameMain
