/*
 * Runs a pipe's endless steam as a set of looping puffs that is replaced whenever the power
 * changes. InitWithPositionAngle builds the pipe, the valve and two puff columns, then AdjustSteam
 * fills the columns; a tap raises the power and calls AdjustSteam again. Each puff sits in a
 * holder that carries the rise, and the dispatcher starts the holders one after another. A
 * replaced puff has its loop switched off, and when its rise ends TimelineFinished takes it out of
 * its column. Drawing is split in two so that the level's objects can pass between the columns.
 */
#include "core/game/objects/steam_tube.hpp"

#include "core/common/delayed_dispatcher.hpp"
#include "core/framework/core/math_helper.hpp"
#include "core/framework/core/numeric_conversions.hpp"
#include "core/framework/visual/animation.hpp"
#include "core/framework/visual/button.hpp"
#include "core/framework/visual/image.hpp"
#include "core/framework/visual/key_frame.hpp"
#include "core/framework/visual/timeline.hpp"
#include "core/game/objects/object_geometry.hpp"
#include "core/game/objects/object_pictures.hpp"
#include "core/game/objects/object_services.hpp"

#include <array>
#include <cmath>

namespace Vinesnap::GameMain {

using Framework::Core::MathHelper;
using Framework::Core::Vector;
using Framework::Visual::Animation;
using Framework::Visual::BaseElement;
using Framework::Visual::Image;
using Framework::Visual::KeyFrame;
using Framework::Visual::Timeline;

namespace {

constexpr std::string_view LogCategory = "Game.SteamTube";
constexpr std::string_view Atlas = "obj_pipe";

constexpr std::array<float, 3> SteamHeights{32.9f, 94.0f, 141.0f};
// Puffs are dealt to the columns in turn by index % 3, so 7 puffs give the middle column 3 and
// each side column 2.
constexpr std::array<int, 3> PuffCounts{7, 14, 20};
// First frame of each column's puff: the middle column, the right one, the left one.
constexpr std::array<int, 3> PuffFirstFrames{24, 13, 2};
// Makes the three runs of frames adjacent: 2 to 12, 13 to 23 and 24 to 34.
constexpr int PuffFrames = 11;
constexpr float PuffEndScale = 1.5f;
constexpr float ValveTurnSeconds = 0.55f;
constexpr float ValveOffset = 27.0f;
constexpr float ValveTouchOffset = 28.0f;
constexpr float ValveTouchRadius = 40.0f;

std::unique_ptr<Timeline> ValveTurn(float to) {
    auto turn = std::make_unique<Timeline>(2);
    turn->AddKeyFrame(KeyFrame::MakeRotation(0.0f, KeyFrame::TransitionLinear, 0.0f));
    turn->AddKeyFrame(KeyFrame::MakeRotation(to, KeyFrame::TransitionLinear, ValveTurnSeconds));
    return turn;
}

std::unique_ptr<BaseElement> CentredHolder() {
    auto holder = std::make_unique<BaseElement>();
    CentreOnParent(*holder);
    return holder;
}

// Adapts the dispatcher's untyped parameter. The argument must be a puff holder, as passed by
// AddPuff.
void StartPuffLater(void* holder) {
    SteamTube::StartPuffFloatingAndAnimation(*static_cast<BaseElement*>(holder));
}

} // namespace

SteamTube::SteamTube() : dispatcher(std::make_unique<Helpers::DelayedDispatcher>()) {}

SteamTube::~SteamTube() = default;

bool SteamTube::InitWithPositionAngle(const Vector& position, float angle, float levelScale) {
    std::unique_ptr<Image> pipe = MakeObjectPicture<Image>(LogCategory, Atlas, BodyQuad);
    std::unique_ptr<Image> tap = MakeObjectPicture<Image>(LogCategory, Atlas, ValveQuad);
    // Both pictures are checked before the tube is touched, so a failure leaves it unchanged.
    if (pipe == nullptr || tap == nullptr) {
        return false;
    }
    x = position.x;
    y = position.y;
    rotation = angle;
    // Must be set before the valve is placed and AdjustSteam is called, as both use it.
    scale = levelScale;
    anchor = AnchorHCenter | AnchorVCenter;

    // The pipe hangs from the tube's centre, which is its mouth.
    pipe->anchor = AnchorHCenter | AnchorTop;
    pipe->parentAnchor = AnchorHCenter | AnchorVCenter;
    CentreOnParent(*tap);
    tap->y = ValveOffset * scale;
    width = pipe->width;
    height = pipe->height;

    // The bare pointers are taken before the moves below hand the parts to the tube as children.
    body = pipe.get();
    valve = tap.get();
    std::unique_ptr<BaseElement> back = CentredHolder();
    std::unique_ptr<BaseElement> front = CentredHolder();
    backPuffs = back.get();
    frontPuffs = front.get();
    AddChild(std::move(pipe));
    AddChild(std::move(tap));
    AddChild(std::move(back));
    AddChild(std::move(front));

    // Needs both columns in place, because AddPuff gives up without them.
    AdjustSteam();
    valve->AddTimelinewithID(ValveTurn(180.0f), ValveForwardTimeline);
    valve->AddTimelinewithID(ValveTurn(-180.0f), ValveBackwardTimeline);
    return true;
}

// A power outside the table gives a height of 0 instead of reading past its end. Power 1 at scale
// 2 gives 188.
float SteamTube::GetCurrentHeight() const {
    const float height = power >= 0 && power < static_cast<int>(SteamHeights.size())
                             ? SteamHeights[static_cast<std::size_t>(power)]
                             : 0.0f;
    return height * scale;
}

float SteamTube::GetCurrentHeightModulated() const {
    // The sine repeats about every 1.05 s. AdjustSteam resets wobbleTime, so the wobble starts
    // from the plain height after each change of power.
    return GetCurrentHeight() + std::sin(6.0f * wobbleTime) * scale;
}

void SteamTube::AdjustSteam() {
    wobbleTime = 0.0f;
    // The puffs in flight rise to their end once more and are then removed.
    for (BaseElement* column : {backPuffs, frontPuffs}) {
        if (column == nullptr) {
            continue;
        }
        column->ForEachChildByAscendingId([](BaseElement& holder) {
            if (Timeline* floating = holder.GetTimeline(PuffFloatTimeline)) {
                // A looping rise does not finish, so this is what lets TimelineFinished remove the
                // puff. A puff still waiting for its delayed start is covered too: it rises once
                // and goes. The new puffs are added after this loop and so keep looping.
                floating->loopType = Timeline::LoopNone;
            }
        });
    }
    const int count =
        power >= 0 && power < static_cast<int>(PuffCounts.size()) ? PuffCounts[static_cast<std::size_t>(power)] : 0;
    for (int i = 0; i < count; ++i) {
        AddPuff(i, count);
    }
}

void SteamTube::AddPuff(int index, int count) {
    const int column = index % 3;
    auto puff = MakeObjectPicture<Animation>(LogCategory, Atlas, PuffFirstFrames[static_cast<std::size_t>(column)]);
    if (puff == nullptr || backPuffs == nullptr || frontPuffs == nullptr) {
        return;
    }
    puff->DoRestoreCutTransparency();
    CentreOnParent(*puff);
    const int first = PuffFirstFrames[static_cast<std::size_t>(column)];
    // The frame time is 0.6 / 11 s, so the 11 frames last exactly one rise.
    puff->AddAnimationWithIDDelayLoopCountFirstLastArgumentList(
        PuffFrameTimeline, PuffSeconds / PuffFrames, Timeline::LoopReplay, PuffFrames, first, first + PuffFrames - 1);

    // Negative because up is towards smaller y. At power 1 and scale 1, a random 0.5 gives -94 x
    // 1.05 = -98.7; a side column then takes 0.95 of that, about -93.8.
    float rise = -GetCurrentHeight() * (1.0f + 0.1f * MathHelper::RND_MINUS1_1());
    if (column != 0) {
        rise *= power == 1 ? 0.95f : power == 2 ? 0.94f : 1.0f;
    }
    // The side columns lean outwards by one unit per power step: 2 right and 2 left at power 2,
    // straight up at power 0.
    const float drift = column == 0 ? 0.0f : column == 1 ? static_cast<float>(power) : -static_cast<float>(power);
    const auto whole = [](float value) { return static_cast<float>(Framework::Core::SaturatingToInt(value)); };

    std::unique_ptr<BaseElement> holder = CentredHolder();
    // Hidden and not updated until its delayed start, so that a waiting puff does not show at the
    // mouth.
    holder->visible = false;
    holder->updateable = false;
    auto floating = std::make_unique<Timeline>(2, Timeline::LoopReplay);
    floating->AddKeyFrame(KeyFrame::MakePos(0.0f, 0.0f, KeyFrame::TransitionImmediate, 0.0f));
    floating->AddKeyFrame(KeyFrame::MakePos(whole(drift), whole(rise), KeyFrame::TransitionEaseOut, PuffSeconds));
    floating->AddKeyFrame(KeyFrame::MakeScale(1.0f, 1.0f, KeyFrame::TransitionImmediate, 0.0f));
    floating->AddKeyFrame(KeyFrame::MakeScale(PuffEndScale, PuffEndScale, KeyFrame::TransitionLinear, PuffSeconds));
    // Routes the end of the rise to TimelineFinished, which removes the holder.
    floating->delegate = this;
    holder->AddTimelinewithID(std::move(floating), PuffFloatTimeline);
    holder->AddChild(std::move(puff));

    BaseElement* placed = holder.get();
    (column == 0 ? backPuffs : frontPuffs)->AddChild(std::move(holder));
    // Spreads the starts evenly over one rise: with 7 puffs, index 3 waits about 0.26 s and the
    // last about 0.51 s. The pointer stays valid for the call because a holder is removed when its
    // rise ends, and the rise begins with this call.
    dispatcher->CallObjectSelectorParamafterDelay(StartPuffLater, placed,
                                                  static_cast<float>(index) * PuffSeconds / static_cast<float>(count));
}

void SteamTube::StartPuffFloatingAndAnimation(BaseElement& holder) {
    Framework::Visual::SetShown(&holder, true);
    holder.PlayTimeline(PuffFloatTimeline);
    // AddPuff gives a holder a single child, the puff, so the last child is the one to play.
    const int last = holder.ChildsCount() - 1;
    if (BaseElement* puff = holder.GetChild(last)) {
        puff->PlayTimeline(PuffFrameTimeline);
    }
}

bool SteamTube::OnTouchDownXY(float touchX, float touchY) {
    // The valve turns with the tube, so its offset is rotated before it is added. An unrotated
    // tube at (100, 200) with scale 1 is tapped around (100, 228).
    const Vector valvePoint = VectAdd(Vector(x, y), RotatedByDegrees(Vector(0.0f, ValveTouchOffset * scale), rotation));
    // A tap at exactly the radius is refused.
    if (VectDistance(valvePoint, Vector(touchX, touchY)) >= ValveTouchRadius * scale) {
        return false;
    }
    power = (power + 1) % 3;
    ObjectServices::PlaySound(power == 1 ? "steam_start_2" : power == 2 ? "steam_start" : "steam_end");
    AdjustSteam();
    // A turn in progress is left to end and not restarted. The power, the sound and the steam have
    // changed by then in any case.
    const bool turning = valve != nullptr && valve->currentTimeline != nullptr &&
                         valve->currentTimeline->state == Timeline::StatePlaying;
    if (valve != nullptr && !turning) {
        // The power has already moved on, so 0 here means it wrapped round from 2.
        valve->PlayTimeline(power == 0 ? ValveBackwardTimeline : ValveForwardTimeline);
    }
    return true;
}

void SteamTube::Update(float dt) {
    BaseElement::Update(dt);
    // Runs after the children's update, so a puff started here takes its first step in the next
    // update.
    dispatcher->Update(dt);
    wobbleTime += dt;
}

// Draws chosen children by hand, which leaves the front column for DrawFront.
void SteamTube::DrawBack() {
    PreDraw();
    for (BaseElement* part : {static_cast<BaseElement*>(body), static_cast<BaseElement*>(valve), backPuffs}) {
        if (part != nullptr && part->visible) {
            part->Draw();
        }
    }
    // Undoes what PreDraw applied; without it the tube's transform and colour would carry over to
    // whatever is drawn next.
    RestoreTransformations();
    RestoreColor();
}

void SteamTube::DrawFront() {
    PreDraw();
    if (frontPuffs != nullptr && frontPuffs->visible) {
        frontPuffs->Draw();
    }
    RestoreTransformations();
    RestoreColor();
}

void SteamTube::TimelinereachedKeyFramewithIndex(Timeline*, const KeyFrame&, int) {}

void SteamTube::TimelineFinished(Timeline* timeline) {
    BaseElement* holder = timeline != nullptr ? timeline->element : nullptr;
    // Acts on holders that sit in one of the two columns, so a timeline of any other element is
    // ignored.
    if (holder != nullptr && holder->parent != nullptr &&
        (holder->parent == backPuffs || holder->parent == frontPuffs)) {
        holder->parent->RemoveChild(holder);
    }
}

Vector SteamTube::BindOffset() const {
    // The point lies 0.45 of the pipe's height below the mouth: 45 units for a height of 100 at
    // scaleY 1, before the rotation.
    return RotatedByDegrees(Vector(0.0f, static_cast<float>(height) * 0.45f * scaleY), rotation);
}

Vector SteamTube::BindPoint() const {
    return VectAdd(Vector(x, y), BindOffset());
}

void SteamTube::SetBindPoint(const Vector& point) {
    // The offset does not depend on x or y, so subtracting it makes BindPoint return the given
    // point, up to rounding.
    const Vector offset = BindOffset();
    x = point.x - offset.x;
    y = point.y - offset.y;
}

void SteamTube::Dispose(bool disposing) {
    if (disposing) {
        body = nullptr;
        valve = nullptr;
        backPuffs = nullptr;
        frontPuffs = nullptr;
        if (dispatcher != nullptr) {
            // Done before the base class disposes of the children, because waiting calls hold bare
            // pointers to puff holders.
            dispatcher->Dispose();
        }
    }
    BaseElement::Dispose(disposing);
}

} // namespace Vinesnap::GameMain
