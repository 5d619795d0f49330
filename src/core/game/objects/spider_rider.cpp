/*
 * Moves a spider picture along a rope's drawn points and reports when it has run past the last
 * one. Update calls Activate itself, so an armed spider starts crawling on its next update. Each
 * update then adds to the distance and searches the drawn curve from its first point for the
 * segment that holds it, so the spider follows a swinging rope.
 */
#include "core/game/objects/spider_rider.hpp"

#include "core/framework/active_physics_constants.hpp"
#include "core/framework/core/math_helper.hpp"
#include "core/game/objects/hook.hpp"
#include "core/game/objects/object_services.hpp"

#include <algorithm>

namespace Vinesnap::GameMain {

using Framework::Core::MathHelper;
using Framework::Core::Vector;

namespace {

constexpr int ActivationTimeline = 0;
constexpr float RadiansToDegrees = 180.0f / 3.14159265f;

} // namespace

SpiderRider::SpiderRider(Framework::Visual::Animation* picture) : image_(picture) {}

float SpiderRider::CrawlSpeed() {
    return Framework::ActivePhysicsConstants::UseMobilePhysicsModel() ? 135.0f : 117.0f;
}

void SpiderRider::Arm(bool armed) {
    // A crawling spider cannot be disarmed or armed again, and the two final states stay final.
    if (state == SpiderState::Crawling || state == SpiderState::Won || state == SpiderState::Busted) {
        return;
    }
    state = armed ? SpiderState::Armed : SpiderState::Idle;
}

void SpiderRider::Activate() {
    if (state != SpiderState::Armed) {
        return;
    }
    state = SpiderState::Crawling;
    ObjectServices::PlaySound("spider_activate");
    if (image_ != nullptr) {
        image_->PlayTimeline(ActivationTimeline);
    }
}

bool SpiderRider::PastActivation() const {
    // Activate starts timeline 0, and the spider holds its distance until the picture has moved on
    // to another timeline.
    return image_ != nullptr && image_->currentTimelineIndex != ActivationTimeline;
}

void SpiderRider::Update(Grab& hook, float dt) {
    Activate();
    if (state != SpiderState::Crawling || image_ == nullptr) {
        return;
    }
    const bool walking = PastActivation();
    if (walking) {
        // This comes before the rope checks, so the distance grows even in an update that finds no
        // curve to walk.
        distance += CrawlSpeed() * dt;
    }
    const Bungee* rope = hook.Rope();
    if (rope == nullptr) {
        return;
    }
    // The drawn curve only; a rope never drawn gives the spider nothing to walk yet.
    const int points = std::min(rope->drawPtsCount, static_cast<int>(rope->drawPts.size())) / 2;
    if (points < 2) {
        return;
    }
    // A segment counts as at least two thirds of the rest length, so bunched-up points are crossed
    // more slowly. With a rest length of 30 the floor is 20: at distance 5 on a first segment 10
    // long, share is 0.25 and the spider stands 2.5 along it.
    const float shortest = Bungee::RopeRestLength() * 2.0f / 3.0f;
    float start = 0.0f;
    for (int i = 0; i + 1 < points; ++i) {
        const Vector a(rope->drawPts[static_cast<std::size_t>(2 * i)],
                       rope->drawPts[static_cast<std::size_t>(2 * i + 1)]);
        const Vector b(rope->drawPts[static_cast<std::size_t>(2 * i + 2)],
                       rope->drawPts[static_cast<std::size_t>(2 * i + 3)]);
        const Vector along = MathHelper::VectSub(b, a);
        const float length = std::max(MathHelper::VectLength(along), shortest);
        const float end = start + length;
        if (start <= distance && distance < end) {
            const float share = (distance - start) / length;
            image_->x = a.x + along.x * share;
            image_->y = a.y + along.y * share;
            if (walking) {
                image_->rotation = MathHelper::VectAngleNormalized(along) * RadiansToDegrees + 270.0f;
            }
            return;
        }
        start = end;
    }
    // Past the last drawn point: the spider stays where it got to and the scene takes over.
    finished = true;
}

} // namespace Vinesnap::GameMain
