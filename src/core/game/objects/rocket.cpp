/*
 * Builds a rocket that the player can turn by tap or drag, and that then burns with a flame,
 * sparks and clouds until it is spent. Position has two possible masters, a path mover or a
 * physics point, and SyncPointToMover copies the ruling one to the other after each step. Ignite
 * hands the emitters to a particle layer and keeps handles to them, which SyncExhaustToRocket uses
 * to hold them at the tail. Spend starts the burn-out timeline, and its end reaches the delegate
 * through TimelineFinished. Thrust and exhaust use the angle cached by UpdateRotation, not
 * rotation itself.
 */
#include "core/game/objects/rocket.hpp"

#include "core/common/parsing_helpers.hpp"
#include "core/framework/active_physics_constants.hpp"
#include "core/framework/core/math_helper.hpp"
#include "core/framework/core/numeric_conversions.hpp"
#include "core/framework/helpers/mover.hpp"
#include "core/framework/physics/constrained_point.hpp"
#include "core/framework/visual/animation.hpp"
#include "core/framework/visual/animations_pool.hpp"
#include "core/framework/visual/button.hpp"
#include "core/framework/visual/image.hpp"
#include "core/framework/visual/key_frame.hpp"
#include "core/framework/visual/texture_2d.hpp"
#include "core/framework/visual/timeline.hpp"
#include "core/framework/visual/track.hpp"
#include "core/game/objects/hook.hpp"
#include "core/game/objects/level_context.hpp"
#include "core/game/objects/object_geometry.hpp"
#include "core/game/objects/object_pictures.hpp"

#include <pugixml.hpp>

#include <cmath>
#include <exception>

namespace Vinesnap::GameMain {

using Framework::ActivePhysicsConstants;
using Framework::Core::MathHelper;
using Framework::Core::Rectangle;
using Framework::Core::RGBAColor;
using Framework::Core::Vector;
using Framework::Helpers::Mover;
using Framework::Physics::ConstrainedPoint;
using Framework::Visual::Animation;
using Framework::Visual::AnimationsPool;
using Framework::Visual::BaseElement;
using Framework::Visual::Image;
using Framework::Visual::KeyFrame;
using Framework::Visual::Particle;
using Framework::Visual::Particles;
using Framework::Visual::Texture2D;
using Framework::Visual::Timeline;
using Framework::Visual::Track;

namespace {

constexpr std::string_view LogCategory = "Game.Rocket";
constexpr std::string_view Atlas = "obj_rocket";
constexpr float Pi = 3.14159265f;
constexpr float DegreesToRadians = Pi / 180.0f;
// Shared by the tap's turn and the snap after a drag.
constexpr float TurnSeconds = 0.1f;
constexpr float BurnOutSeconds = 0.2f;
constexpr float BurnOutStartScale = 0.7f;
constexpr float FlameFrameSeconds = 0.1f;
constexpr float FlameScale = 0.7f;
// Fixed distance from the centre to the exhaust, used under the rocket physics model in place of
// half the body's length.
constexpr float SiblingExhaustOffset = 75.0f;
// Emitter speeds per unit of the rocket's own speed per step.
constexpr float SparkSpeedPerStep = 50.0f;
constexpr float CloudSpeedPerStep = 40.0f;
// BaseElement blending modes.
constexpr int PremultipliedBlending = 1;
constexpr int AdditiveBlending = 2;
constexpr std::int8_t Centre = BaseElement::AnchorHCenter | BaseElement::AnchorVCenter;

// A relative track adds its values to the rotation the element has when the turn starts, so one
// stored timeline serves from whatever angle the rocket has: 45 degrees played at 90 ends at 135.
std::unique_ptr<Timeline> RelativeTurn(float degrees) {
    auto turn = std::make_unique<Timeline>(2);
    turn->AddKeyFrame(KeyFrame::MakeRotation(0.0f, KeyFrame::TransitionLinear, 0.0f));
    turn->AddKeyFrame(KeyFrame::MakeRotation(degrees, KeyFrame::TransitionLinear, TurnSeconds));
    turn->GetTrack(Track::TrackRotation)->relative = true;
    return turn;
}

bool IsPlaying(const Timeline* timeline) {
    return timeline != nullptr && timeline->state == Timeline::StatePlaying;
}

// Ends emission but leaves live particles to fade out by themselves. Null is accepted, since an
// emitter may not have been created.
void StopEmitting(Particles* emitter) {
    if (emitter != nullptr) {
        emitter->active = false;
    }
}

} // namespace

// ---- emitters ----

RocketSparks* RocketSparks::InitWithTotalParticlesAngleandImageGrid(int count, float rocketAngle,
                                                                    std::unique_ptr<Image> image) {
    MultiParticles::InitWithTotalParticlesandImageGrid(count, std::move(image));
    ApplyEmitterValues(rocketAngle);
    return this;
}

// The negative duration sets no end, so the stream runs until StopEmitting. Angle and speed are
// starting values that SyncExhaustToRocket replaces while the rocket holds the emitter.
void RocketSparks::ApplyEmitterValues(float rocketAngle) {
    duration = -1.0f;
    gravity = Vector(0.0f, 0.0f);
    angle = rocketAngle;
    angleVar = 10.0f;
    speed = 50.0f;
    speedVar = 10.0f;
    radialAccel = 0.0f;
    radialAccelVar = 0.0f;
    tangentialAccel = 0.0f;
    tangentialAccelVar = 0.0f;
    posVar = Vector(5.0f, 5.0f);
    life = 0.5f;
    lifeVar = 0.1f;
    size = 0.5f;
    sizeVar = 0.0f;
    endSize = 0.5f;
    emissionRate = 20.0f;
    startColor = RGBAColor(1.0f, 1.0f, 1.0f, 1.0f);
    startColorVar = RGBAColor(0.0f, 0.0f, 0.0f, 0.0f);
    endColor = RGBAColor(0.0f, 0.0f, 0.0f, 0.0f);
    endColorVar = RGBAColor(0.0f, 0.0f, 0.0f, 0.0f);
}

int RocketSparks::ParticleQuad() const {
    return RND_RANGE(Rocket::FirstSparkQuad, Rocket::LastSparkQuad);
}

// The quad is chosen first because both the picture and the particle's width and height depend on
// it. The rotation is the one SyncExhaustToRocket last stored, so specks already in flight keep
// their own.
void RocketSparks::InitParticle(Particle& particle) {
    const int quad = ParticleQuad();
    SetParticleQuad(quad);
    Particles::InitParticle(particle);
    const Vector quadSize = QuadSize(quad);
    particle.width = quadSize.x;
    particle.height = quadSize.y;
    particle.rotation = startRotation;
    // Growth per second that reaches endSize when the life runs out: a cloud living 0.4 s grows by
    // (1.0 - 0.8) / 0.4 = 0.5, while a spark, with equal sizes, gets 0. A life of 0 would divide
    // by zero.
    particle.deltaSize = particle.life != 0.0f ? (endSize - size) / particle.life : 0.0f;
}

// Takes the spark values and replaces those that differ. Speed, emission rate, colours and the
// life variation of 0.1 carry over, so changing them for sparks changes clouds too.
void RocketClouds::ApplyEmitterValues(float rocketAngle) {
    RocketSparks::ApplyEmitterValues(rocketAngle);
    angleVar = 15.0f;
    posVar = Vector(10.0f, 10.0f);
    life = 0.4f;
    size = 0.8f;
    endSize = 1.0f;
}

int RocketClouds::ParticleQuad() const {
    return Rocket::CloudQuad;
}

// ---- the rocket ----

Rocket::Rocket() = default;

Rocket::~Rocket() = default;

std::unique_ptr<Rocket> Rocket::Create(float px, float py, float levelAngle, float levelImpulse,
                                       float levelImpulseFactor, float levelBurnTime, bool rotatable) {
    auto rocket = std::make_unique<Rocket>();
    try {
        rocket->InitWithTexture(Image::TextureForResource(Atlas));
    } catch (const std::exception&) {
        LogMissingObjectPicture(LogCategory, Atlas, BodyQuad);
        return nullptr;
    }
    rocket->SetDrawQuad(BodyQuad);
    rocket->scaleX = ActivePhysicsConstants::RocketBodyScale();
    rocket->scaleY = rocket->scaleX;
    rocket->DoRestoreCutTransparency();

    // The box a candy must touch: a thin strip along the body, off its centre by the model's offset.
    const float boxWidth = ActivePhysicsConstants::RocketCatchBoxWidth();
    const float boxHeight = ActivePhysicsConstants::RocketCatchBoxHeight();
    const float w = static_cast<float>(rocket->width);
    const float h = static_cast<float>(rocket->height);
    // Measured from the element's top-left corner. With a body width of 200, a box width of 100
    // and an offset of 10, the left edge is 100 + 10 - 50 = 60, which puts the box's middle at
    // 110, 10 beyond the body's.
    rocket->boundingBox = Rectangle(w / 2.0f + ActivePhysicsConstants::RocketCatchBoxCenterOffsetX() - boxWidth / 2.0f,
                                    ActivePhysicsConstants::RocketCatchBoxCenterOffsetY() + h / 2.0f - boxHeight / 2.0f,
                                    boxWidth, boxHeight);

    rocket->x = px;
    rocket->y = py;
    // The half turn makes the level angle the direction of flight, because Thrust pushes along
    // local -x.
    rocket->rotation = levelAngle - 180.0f;
    rocket->impulse = levelImpulse;
    // A level factor of 0 counts as not given, so a level cannot ask for a factor of 0.
    rocket->impulseFactor = levelImpulseFactor == 0.0f ? DefaultImpulseFactor : levelImpulseFactor;
    rocket->burnTime = levelBurnTime;
    rocket->isRotatable = rotatable;
    rocket->baseAngle = rocket->rotation;
    // Position, box and rotation have to be in place before these two calls, which derive the
    // turned box, the cached angle and the axis ends from them.
    rocket->RotateWithBB(rocket->rotation);
    rocket->UpdateRotation();
    rocket->anchor = Centre;
    rocket->state = StateIdle;
    rocket->point->pos = Vector(px, py);
    // Equal positions mean no distance moved yet, so the exhaust starts from its speed floor
    // rather than from a jump.
    rocket->point->prevPos = rocket->point->pos;
    return rocket;
}

Image* Rocket::InitWithTexture(Texture2D* tex) {
    GameObject::InitWithTexture(tex);
    touchIndex = -1;
    for (auto [id, degrees] : {std::pair{TurnTimeline, TurnStep}, std::pair{SnapTimeline, -TurnStep}}) {
        std::unique_ptr<Timeline> turn = RelativeTurn(degrees);
        turn->delegate = this;
        AddTimelinewithID(std::move(turn), id);
    }
    auto burnOut = std::make_unique<Timeline>(2);
    burnOut->AddKeyFrame(KeyFrame::MakeScale(BurnOutStartScale, BurnOutStartScale, KeyFrame::TransitionLinear, 0.0f));
    burnOut->AddKeyFrame(KeyFrame::MakeScale(0.0f, 0.0f, KeyFrame::TransitionLinear, BurnOutSeconds));
    burnOut->delegate = this;
    AddTimelinewithID(std::move(burnOut), BurnOutTimeline);

    point = std::make_unique<ConstrainedPoint>();
    // Gravity is off, so a rocket without a mover stays where it is until something pushes its
    // point.
    point->disableGravity = true;
    point->SetWeight(ActivePhysicsConstants::RocketPointWeight());

    // The holder is not a child of the rocket, so Draw and Update have to serve it themselves.
    // SyncExhaustToRocket copies position and rotation to it but not scale, which leaves the flame
    // out of the body's scaling.
    flameHolder = std::make_unique<BaseElement>();
    flameHolder->width = width;
    flameHolder->height = height;
    flameHolder->anchor = Centre;
    auto fire = std::make_unique<Animation>();
    fire->InitWithTexture(tex);
    fire->SetDrawQuad(FirstFlameQuad);
    CentreOnParent(*fire);
    Framework::Visual::SetShown(fire.get(), false);
    fire->DoRestoreCutTransparency();
    fire->AddAnimationWithIDDelayLoopCountFirstLastArgumentList(FlameTimeline, FlameFrameSeconds, Timeline::LoopReplay,
                                                                LastFlameQuad - FirstFlameQuad + 1, FirstFlameQuad,
                                                                LastFlameQuad);
    fire->blendingMode = AdditiveBlending;
    fire->scaleX = FlameScale;
    fire->scaleY = FlameScale;
    // A borrowed pointer: the holder owns the flame from the next line on, so this one must be
    // cleared when the holder goes.
    flame = fire.get();
    flameHolder->AddChild(std::move(fire));

    blendingMode = PremultipliedBlending;
    return this;
}

void Rocket::Draw() {
    // Drawn before the body, so the body covers the flame where they overlap.
    if (!exhaustHidden && flameHolder != nullptr) {
        flameHolder->Draw();
    }
    GameObject::Draw();
}

// The order matters: the base step and the point's step come first, then one position is copied to
// the other, and the exhaust is placed last from the settled position and the distance the point
// moved.
void Rocket::Update(float dt) {
    holdMover = false;
    GameObject::Update(dt);
    point->Update(dt);
    SyncPointToMover();
    if (flameHolder != nullptr) {
        flameHolder->Update(dt);
    }
    SyncExhaustToRocket();
}

// With hold set, the point, the flame and the exhaust stand still. A spent rocket still gets the
// full base step, because its burn-out timeline must finish to report the end; otherwise the mover
// alone advances.
void Rocket::Update(float dt, bool hold) {
    if (!hold) {
        Update(dt);
        return;
    }
    // A rocket's path runs on while time is frozen; so does its burn-out.
    holdMover = false;
    if (state == StateSpent) {
        GameObject::Update(dt);
    } else {
        // This branch goes round GameObject::Update, so the top-left corner is worked out here,
        // once, before the mover runs.
        if (!topLeftCalculated) {
            CalculateTopLeft();
            topLeftCalculated = true;
        }
        AdvanceMover(dt);
    }
    SyncPointToMover();
}

// Takes the current position and rotation as the start of the path, so the rocket must be placed
// before this is called. The rocket owns the mover and the returned pointer is borrowed.
Framework::Helpers::Mover* Rocket::ParseMover(const pugi::xml_node& element) {
    using Vinesnap::Helpers::ParsingHelpers;
    const float speed = ParsingHelpers::ParseFloatOrZero(element.attribute("moveSpeed").value());
    const float turnSpeed = ParsingHelpers::ParseFloatOrZero(element.attribute("rotateSpeed").value());
    mover = Mover::FromPath(element.attribute("path").value(), speed, turnSpeed, Vector(x, y), rotation);
    return mover.get();
}

// A mover rules the position when there is one, and the point follows; without it the point rules.
// Changing x and y alone on a rocket without a mover is therefore undone at the next sync.
void Rocket::SyncPointToMover() {
    if (mover != nullptr) {
        point->pos = Vector(x, y);
    } else {
        x = point->pos.x;
        y = point->pos.y;
    }
}

void Rocket::SyncExhaustToRocket() {
    if (flameHolder != nullptr) {
        flameHolder->x = x;
        flameHolder->y = y;
        flameHolder->rotation = rotation;
    }
    RocketSparks* sparks = Sparks();
    RocketClouds* clouds = Clouds();
    if (sparks == nullptr && clouds == nullptr) {
        return;
    }
    // The tail lies on local +x, opposite to the thrust: at rotation -180 the rocket flies right
    // and an offset of 75 puts the exhaust 75 units to its left.
    const Vector exhaust = VectAdd(Vector(x, y), RotatedByRadians(Vector(GetExhaustOffset(), 0.0f), angleRadians));
    const bool stepped = point->prevPos.x != MathHelper::UndefinedCoordinate;
    const float moved = stepped ? VectDistance(point->prevPos, point->pos) : 0.0f;
    // The floor keeps the exhaust streaming while the rocket hardly moves, or has no earlier
    // position to measure from. Above the floor, 4 units moved in a step give sparks a speed of 4
    // * 50 = 200 and clouds 160.
    const float exhaustSpeed = std::max(moved, ActivePhysicsConstants::RocketExhaustSpeedFloor());
    const auto aim = [&](RocketSparks* emitter, float speedPerStep) {
        if (emitter == nullptr) {
            return;
        }
        emitter->x = exhaust.x;
        emitter->y = exhaust.y;
        emitter->angle = rotation;
        emitter->startRotation = angleRadians - Pi;
        emitter->speed = exhaustSpeed * speedPerStep;
    };
    aim(sparks, SparkSpeedPerStep);
    aim(clouds, CloudSpeedPerStep);
}

float Rocket::GetExhaustOffset() const {
    if (ActivePhysicsConstants::UseRocketPhysicsModel()) {
        return SiblingExhaustOffset;
    }
    // The absolute value keeps the distance positive if the body is mirrored by a negative scale.
    return GetRocketQuadHalfLength() * std::fabs(scaleX);
}

// A negative cached value means not measured yet. When the atlas or its quad is not there, the 0
// is returned without being cached, so a later call measures again.
float Rocket::GetRocketQuadHalfLength() {
    const float cached = LevelContext::CachedRocketQuadHalfLength();
    if (cached >= 0.0f) {
        return cached;
    }
    const Texture2D* atlas = Image::FindTextureForResource(Atlas);
    if (atlas == nullptr || !atlas->HasQuad(BodyQuad)) {
        return 0.0f;
    }
    const float half = Image::GetQuadSize(*atlas, BodyQuad).x / 2.0f;
    LevelContext::CacheRocketQuadHalfLength(half);
    return half;
}

// The axis runs through the centre along the body, as long as the box is wide. Since thrust goes
// along local -x, axisStart is the end that leads in flight.
void Rocket::UpdateRotation() {
    const float half = boundingBox.width / 2.0f;
    angleRadians = rotation * DegreesToRadians;
    axisStart = VectAdd(Vector(x, y), RotatedByRadians(Vector(-half, 0.0f), angleRadians));
    axisEnd = VectAdd(Vector(x, y), RotatedByRadians(Vector(half, 0.0f), angleRadians));
}

float Rocket::GetRotateAngleForStartEndCenter(const Vector& start, const Vector& end, const Vector& centre) {
    return Grab::GetRotateAngleForStartEndCenter(start, end, centre);
}

bool Rocket::TryTakeTouch(float touchX, float touchY, int index) {
    const Vector touch(touchX, touchY);
    // The rocket follows one finger at a time and can be turned just while idle. A touch exactly
    // at TouchRadius still counts.
    if (state != StateIdle || !isRotatable || touchIndex != -1 || VectDistance(touch, Vector(x, y)) > TouchRadius) {
        return false;
    }
    startTouch = touch;
    lastTouch = touch;
    touchIndex = index;
    return true;
}

void Rocket::HandleRotate(const Vector& touch) {
    // Small movements stay a tap. lastTouch is not moved on meanwhile, so the first real turn
    // covers the whole way from startTouch; once turning has begun, coming back near the start no
    // longer stops it.
    if (!isRotating && VectDistance(touch, startTouch) <= TapDistance) {
        return;
    }
    rotation = MathHelper::AngleTo0_360(rotation + GetRotateAngleForStartEndCenter(lastTouch, touch, Vector(x, y)));
    lastTouch = touch;
    isRotating = true;
    RotateWithBB(rotation);
}

void Rocket::HandleRotateFinal() {
    rotation = MathHelper::AngleTo0_360(rotation);
    // Rounds to the nearest multiple of TurnStep, ties going to the even one. With steps of 45,
    // 100 gives 2.2, so 90, and 112.5 gives 2.5, also 90. 350 goes to 360, which is left unwrapped
    // so that the snap turns on by 10 instead of back by 350.
    const float target =
        static_cast<float>(Framework::Core::RoundHalfEven(static_cast<double>(rotation / TurnStep))) * TurnStep;
    // The classic models start the snap from the whole degree below.
    const float start = ActivePhysicsConstants::UseRocketPhysicsModel()
                            ? rotation
                            : static_cast<float>(Framework::Core::SaturatingToInt(rotation));
    // A snap still running is stopped before a new timeline is registered under its id.
    if (currentTimeline != nullptr && currentTimeline == GetTimeline(SnapTimeline)) {
        currentTimeline->Stop();
    }
    auto snap = std::make_unique<Timeline>(2);
    // These angles are absolute, unlike those of RelativeTurn, so the snap ends on the target
    // whatever the rotation is when it starts.
    snap->AddKeyFrame(KeyFrame::MakeRotation(start, KeyFrame::TransitionLinear, 0.0f));
    snap->AddKeyFrame(KeyFrame::MakeRotation(target, KeyFrame::TransitionLinear, TurnSeconds));
    snap->delegate = this;
    AddTimelinewithID(std::move(snap), SnapTimeline);
    PlayTimeline(SnapTimeline);
}

void Rocket::ReleaseTouch() {
    if (isRotating) {
        HandleRotateFinal();
    } else {
        // A turn still playing ends where it was going, so a tap always adds exactly 45.
        if (IsPlaying(currentTimeline)) {
            // Plays the rest in one go: a turn of 0.1 s that stands at 0.04 s is advanced by 0.06.
            // The relative turn started next then builds on the finished angle.
            currentTimeline->UpdateTimeline(currentTimeline->length - currentTimeline->time);
        }
        PlayTimeline(TurnTimeline);
        baseAngle += TurnStep;
    }
    isRotating = false;
    touchIndex = -1;
}

void Rocket::StartAnimation() {
    if (flame != nullptr) {
        Framework::Visual::SetShown(flame, true);
        flame->PlayTimeline(FlameTimeline);
    }
}

// Both emitters are told to stop while their handles are still set. Clearing the handles
// afterwards makes SyncExhaustToRocket leave the emitters alone, so the last particles fade where
// they are.
void Rocket::StopAnimation() {
    PlayTimeline(BurnOutTimeline);
    if (flame != nullptr) {
        if (IsPlaying(flame->currentTimeline)) {
            flame->currentTimeline->Stop();
        }
        Framework::Visual::SetShown(flame, false);
    }
    // The layer lets them go once their last particles are gone.
    StopEmitting(Sparks());
    StopEmitting(Clouds());
    sparks_ = nullptr;
    clouds_ = nullptr;
    startSound.Stop();
    flySound.Stop();
}

void Rocket::SetExhaustHidden(bool hidden) {
    exhaustHidden = hidden;
    for (Particles* emitter : {static_cast<Particles*>(Sparks()), static_cast<Particles*>(Clouds())}) {
        if (emitter == nullptr) {
            continue;
        }
        // Dropping the live particles keeps old ones from showing up again at a place the rocket
        // has left.
        if (hidden) {
            emitter->particleCount = 0;
            emitter->particleIndex = 0;
        }
        emitter->visible = !hidden;
    }
    // Puts the emitters back at the tail at once instead of waiting for the next update.
    if (!hidden) {
        SyncExhaustToRocket();
    }
}

// Starts sounds, emitters and flame but leaves state as it is, so that change is up to the caller.
// Clearing touchIndex lets go of a finger that still holds the rocket.
void Rocket::Ignite(AnimationsPool& particleLayer) {
    startSound = ObjectServices::PlaySoundTracked("rocket_start");
    flySound = ObjectServices::PlaySoundLooped("rocket_fly");
    touchIndex = -1;
    const auto place = [&](std::unique_ptr<RocketSparks> emitter, int capacity) -> RocketSparks* {
        std::unique_ptr<Image> image = MakeObjectPicture<Image>(LogCategory, Atlas, -1);
        // Without a picture the handle stays null, and the rocket burns without that emitter; code
        // that uses the handles checks for this.
        if (image == nullptr) {
            return nullptr;
        }
        emitter->InitWithTotalParticlesAngleandImageGrid(capacity, rotation, std::move(image));
        emitter->x = x;
        emitter->y = y;
        emitter->visible = !exhaustHidden;
        // Refers to the layer by reference, so the layer must live as long as the emitters it is
        // about to own.
        emitter->onFinished = [&particleLayer](Particles* system) { particleLayer.ParticlesFinished(system); };
        emitter->StartSystem(0);
        RocketSparks* placed = emitter.get();
        particleLayer.AddChild(std::move(emitter));
        return placed;
    };
    sparks_ = place(std::make_unique<RocketSparks>(), SparksCapacity);
    clouds_ = place(std::make_unique<RocketClouds>(), CloudsCapacity);
    // Moves the emitters from the centre to the tail and replaces their starting speed before the
    // next update.
    SyncExhaustToRocket();
    StartAnimation();
}

// Works once: a repeated call would restart the burn-out and could report the rocket as exhausted
// a second time.
void Rocket::Spend() {
    if (state == StateSpent) {
        return;
    }
    state = StateSpent;
    StopAnimation();
}

// Returns true when the time has run down to 0; the caller then decides whether to call Spend. A
// burn time equal to Unlimited is left untouched and gives false.
bool Rocket::AdvanceBurnTime(float dt) {
    return burnTime != Unlimited && Mover::MoveVariableToTarget(burnTime, 0.0f, 1.0f, dt);
}

// Turns the unit vector (-1, 0) by the cached angle, so level angle 0, stored as rotation -180,
// pushes along (1, 0). The level's factor applies just when ropeAligned is set: impulse 10 with
// factor 2 and scale 1 gives 20 instead of 10.
Vector Rocket::Thrust(bool ropeAligned) const {
    const float strength =
        ActivePhysicsConstants::RocketImpulseScale() * impulse * (ropeAligned ? impulseFactor : 1.0f);
    return VectMult(RotatedByRadians(Vector(-1.0f, 0.0f), angleRadians), strength);
}

void Rocket::PauseFlySound() {
    flySound.Stop();
}

void Rocket::ResumeFlySound() {
    // The second test prevents a second loop from starting on top of one still playing.
    if (IsBound() && !flySound.IsPlaying()) {
        flySound = ObjectServices::PlaySoundLooped("rocket_fly");
    }
}

RocketSparks* Rocket::Sparks() const {
    return static_cast<RocketSparks*>(sparks_.get());
}

// The cast holds because Ignite stores an emitter made as RocketClouds in this handle, although
// its helper returns it as RocketSparks.
RocketClouds* Rocket::Clouds() const {
    return static_cast<RocketClouds*>(clouds_.get());
}

void Rocket::TimelinereachedKeyFramewithIndex(Timeline*, const KeyFrame&, int) {}

// Runs at the end of a turn, a snap or the burn-out, and brings the collision box to the final
// rotation. The delegate is called last, so nothing here touches the rocket after Exhausted has
// dealt with it.
void Rocket::TimelineFinished(Timeline* timeline) {
    RotateWithBB(rotation);
    if (timeline != nullptr && timeline == GetTimeline(BurnOutTimeline) && delegate != nullptr) {
        delegate->Exhausted(*this);
    }
}

void Rocket::Dispose(bool disposing) {
    if (disposing) {
        flySound.Stop();
        sparks_ = nullptr;
        clouds_ = nullptr;
        delegate = nullptr;
        // Cleared together with the holder that owns the flame, so StartAnimation and
        // StopAnimation find null rather than a destroyed element.
        flame = nullptr;
        flameHolder.reset();
    }
    GameObject::Dispose(disposing);
}

} // namespace Vinesnap::GameMain
