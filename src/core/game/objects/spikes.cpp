/*
 * Builds spike bars and electrodes, keeps their collision lines in step with position and
 * rotation, and runs the spark timer and the turns. InitWithPosXYWidthAndAngleToggled comes first:
 * it sets what UpdateRotation reads and adds the timelines that SetElectroTiming needs. In Update
 * the base object moves first, then the lines follow, then the timer may switch the sparks. A
 * button press only calls the handler and plays a sound; the turn starts in RotateSpikes and lasts
 * until TimelineFinished clears isRotating.
 */
#include "core/game/objects/spikes.hpp"

#include "core/framework/active_physics_constants.hpp"
#include "core/framework/core/numeric_conversions.hpp"
#include "core/framework/diagnostics/log.hpp"
#include "core/framework/helpers/mover.hpp"
#include "core/framework/visual/button.hpp"
#include "core/framework/visual/image.hpp"
#include "core/framework/visual/key_frame.hpp"
#include "core/framework/visual/texture_2d.hpp"
#include "core/framework/visual/timeline.hpp"
#include "core/game/objects/barrier_collision.hpp"
#include "core/game/objects/object_pictures.hpp"

#include <cmath>
#include <exception>
#include <memory>

namespace Vinesnap::GameMain {

using Framework::ActivePhysicsConstants;
using Framework::Core::Vector;
using Framework::Visual::Button;
using Framework::Visual::Image;
using Framework::Visual::KeyFrame;
using Framework::Visual::Texture2D;
using Framework::Visual::Timeline;
namespace Diagnostics = Framework::Diagnostics;

namespace {

constexpr std::string_view LogCategory = "Game.Spikes";
constexpr std::string_view SpikesAtlas = "obj_spikes";
constexpr std::string_view ElectrodesAtlas = "obj_electrodes";
constexpr float DegreesToRadians = 3.14159265f / 180.0f;
constexpr float FrameSeconds = 0.05f;

struct SpikesLog {
    static constexpr Diagnostics::LogMessage<int, int, int> ButtonQuadsMissing{
        "ButtonQuadsMissing", 1, Diagnostics::LogLevel::Warning,
        "Spikes with toggle id {ToggleId} need button quads {UpQuad} and {DownQuad}, which the atlas lacks; the "
        "spikes go without a button"};
};

std::unique_ptr<Image> ButtonLook(Texture2D& atlas, int quad) {
    auto look = std::make_unique<Image>();
    look->InitWithTexture(&atlas);
    look->SetDrawQuad(quad);
    // The look then takes up the atlas's uncut frame, which the touch zone arithmetic in
    // AddRotateButton counts from.
    look->DoRestoreCutTransparency();
    return look;
}

} // namespace

Spikes::Spikes() = default;

Spikes::~Spikes() = default;

std::optional<Spikes::Art> Spikes::GetSpikeTextureAndQuad(int kind, bool toggled) {
    if (kind == ElectrodeKind) {
        return Art{ElectrodesAtlas, 0};
    }
    if (kind >= 1 && kind <= 4) {
        // Toggled bars use quads 0 to 3 and plain ones 8 to 11: kind 3 gives 2 when toggled and 10
        // when not.
        return Art{SpikesAtlas, toggled ? kind - 1 : kind + 7};
    }
    return std::nullopt;
}

Spikes* Spikes::InitWithPosXYWidthAndAngleToggled(float px, float py, int spikeKind, float angle, int toggledId) {
    // Toggle id 0 counts as toggled here and gets that art, though the button below needs an id
    // above 0.
    const std::optional<Art> art = GetSpikeTextureAndQuad(spikeKind, toggledId != NotToggled);
    if (!art.has_value()) {
        return nullptr;
    }
    try {
        // A texture that cannot be had arrives as an exception; it becomes a log entry and a null
        // result, which the caller has to check.
        InitWithTexture(Image::TextureForResource(art->texture));
    } catch (const std::exception&) {
        LogMissingObjectPicture(LogCategory, art->texture, art->quad);
        return nullptr;
    }
    if (art->quad > 0) {
        SetDrawQuad(art->quad);
    }
    if (toggledId > 0) {
        DoRestoreCutTransparency();
        AddRotateButton(toggledId);
    }
    childsInheritColor = false;
    isTurned = false;
    rotation = angle;
    baseAngle = angle;
    x = px;
    y = py;
    kind = spikeKind;
    toggleId = toggledId;
    // Position, rotation, kind and toggle id must all be set by now, since the lines are worked
    // out from them.
    UpdateRotation();
    // The dark timeline holds quad 0; the spark timeline loops through quads 1 to 4, 0.2 seconds a
    // round.
    if (spikeKind == ElectrodeKind) {
        AddAnimationWithIDDelayLoopCountFirstLastArgumentList(DarkTimeline, FrameSeconds, Timeline::LoopReplay, 1, 0,
                                                              0);
        AddAnimationWithIDDelayLoopCountFirstLastArgumentList(SparkTimeline, FrameSeconds, Timeline::LoopReplay, 4, 1,
                                                              4);
        DoRestoreCutTransparency();
    }
    return this;
}

void Spikes::AddRotateButton(int id) {
    // Id 1 takes quads 4 and 5, id 2 takes 6 and 7, which lie between the toggled and the plain
    // bars.
    const int up = 2 * id + 2;
    const int down = 2 * id + 3;
    Texture2D* atlas = Image::FindTextureForResource(SpikesAtlas);
    // Only the first ids have button art; a larger id would read beyond the atlas.
    if (atlas == nullptr || !atlas->HasQuad(up) || !atlas->HasQuad(down)) {
        Diagnostics::Log::For(LogCategory).Write(SpikesLog::ButtonQuadsMissing, id, up, down);
        return;
    }
    auto button = std::make_unique<Button>();
    button->InitWithUpElementDownElementandID(ButtonLook(*atlas, up), ButtonLook(*atlas, down), RotateButtonId);
    button->delegate = this;
    CentreOnParent(*button);

    // The zone reaches half the up quad beyond the visible quad on every side.
    const Vector size = Image::GetQuadSize(*atlas, up);
    const Vector offset = Image::GetQuadOffset(*atlas, up);
    const Vector frame = atlas->preCutSize;
    // The increments count from the uncut frame, not from the visible quad. For a frame 100 wide
    // with a quad 40 wide at offset 20, left is 20 - 20 = 0 and right is 20 - 40 = -20: the zone
    // runs from 0 to 80, which is 20 beyond the quad on both sides.
    button->touchLeftInc = size.x / 2.0f - offset.x;
    button->touchRightInc = size.x / 2.0f - (frame.x - size.x - offset.x);
    button->touchTopInc = size.y / 2.0f - offset.y;
    button->touchBottomInc = size.y / 2.0f - (frame.y - size.y - offset.y);
    // The plain pointer is taken before the move, after which the child list owns the button.
    rotateButton = button.get();
    AddChild(std::move(button));
}

void Spikes::SetElectroTiming(float delay, float on, float off) {
    isElectro = true;
    initialDelay = delay;
    onTime = on;
    offTime = off;
    electroTimer = 0.0f;
    TurnElectroOff();
    // TurnElectroOff has just set the timer to offTime, so the delay must be added after it. With
    // a delay of 1 and an off time of 2 the first dark phase lasts 3 seconds, later ones 2.
    electroTimer += initialDelay;
    // isElectro changes the width that the lines are built with, so those from the initialisation
    // no longer fit.
    UpdateRotation();
}

void Spikes::UpdateRotation() {
    const bool mobile = ActivePhysicsConstants::UseMobilePhysicsModel();
    float w = 0.0f;
    if (isElectro) {
        // The width is 411 for the mobile model and 433 for the classic one, whatever the bar's
        // kind.
        w = mobile ? 801.0f - 390.0f : 833.0f - 400.0f;
    } else {
        w = ActivePhysicsConstants::SpikesCollisionLineWidth(IsToggled(), kind);
    }
    const float g = mobile ? 15.0f : 5.0f;
    angleRadians = rotation * DegreesToRadians;
    const BarrierLines lines = BarrierLines::ForBar(Vector(x, y), w, g, angleRadians);
    line1Start = lines.line1Start;
    line1End = lines.line1End;
    line2Start = lines.line2Start;
    line2End = lines.line2End;
}

void Spikes::TurnElectroOn() {
    isOn = true;
    PlayTimeline(SparkTimeline);
    electroTimer = onTime;
    sparkSound = ObjectServices::PlaySoundLooped("electric");
}

void Spikes::TurnElectroOff() {
    isOn = false;
    PlayTimeline(DarkTimeline);
    electroTimer = offTime;
    sparkSound.Stop();
}

void Spikes::ResumeElectricLoop() {
    // The check for a playing sound keeps a second loop from starting over the first.
    if (isElectro && isOn && !sparkSound.IsPlaying()) {
        sparkSound = ObjectServices::PlaySoundLooped("electric");
    }
}

void Spikes::Update(float dt) {
    // A turn that ends in this update still moves the lines to where it ended.
    const bool wasRotating = isRotating;
    GameObject::Update(dt);
    if (mover != nullptr || isRotating || wasRotating) {
        UpdateRotation();
    }
    if (!isElectro) {
        return;
    }
    Framework::Helpers::Mover::MoveVariableToTarget(electroTimer, 0.0f, 1.0f, dt);
    // The timer counts down one unit per second, and the exact comparison relies on the helper
    // stopping at its target. Each switch loads a full new phase, so one update changes the phase
    // at most once, however large dt is.
    if (electroTimer == 0.0f) {
        if (isOn) {
            TurnElectroOff();
        } else {
            TurnElectroOn();
        }
    }
}

void Spikes::RotateSpikes() {
    isTurned = !isTurned;
    const float from = static_cast<float>(Framework::Core::SaturatingToInt(rotation));
    const float to = static_cast<float>(Framework::Core::SaturatingToInt(isTurned ? baseAngle + 90.0f : baseAngle));
    // The time shrinks with the angle left to turn. A bar with base angle 0 caught at 30 degrees
    // on its way out goes back in 30 / 90 * 0.3 = 0.1 seconds.
    const float seconds = std::fabs(to - from) / 90.0f * QuarterTurnSeconds;
    auto turn = std::make_unique<Timeline>(2);
    turn->AddKeyFrame(KeyFrame::MakeRotation(from, KeyFrame::TransitionLinear, 0.0f));
    turn->AddKeyFrame(KeyFrame::MakeRotation(to, KeyFrame::TransitionLinear, seconds));
    turn->delegate = this;
    // Replacing the running turn stops it.
    AddTimelinewithID(std::move(turn), TurnTimeline);
    // Set before playing: a turn of no length finishes while it starts.
    isRotating = true;
    PlayTimeline(TurnTimeline);
    if (rotateButton != nullptr) {
        // Each turn mirrors the button, so its picture flips together with isTurned.
        rotateButton->scaleX = -rotateButton->scaleX;
    }
}

void Spikes::TimelinereachedKeyFramewithIndex(Timeline*, const KeyFrame&, int) {}

void Spikes::TimelineFinished(Timeline*) {
    isRotating = false;
}

void Spikes::OnButtonPressed(int buttonId) {
    if (buttonId != RotateButtonId) {
        return;
    }
    if (rotateAllSpikesWithID) {
        rotateAllSpikesWithID(toggleId);
    }
    // The handler has run by now. If it turned this spike at once, isTurned already holds the new
    // position, and the sound matches the turn that has just begun.
    ObjectServices::PlaySound(isTurned ? "spike_rotate_in" : "spike_rotate_out");
}

void Spikes::Dispose(bool disposing) {
    if (disposing) {
        sparkSound.Stop();
        // The button belongs to the child list, so the pointer is dropped here and not deleted.
        rotateButton = nullptr;
        rotateAllSpikesWithID = nullptr;
    }
    GameObject::Dispose(disposing);
}

} // namespace Vinesnap::GameMain
