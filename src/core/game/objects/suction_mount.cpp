/*
 * Switches a hook between being held on the wall and hanging from its rope by changing the pin and
 * weight of the rope's head. Kick and Remount reverse each other, TickSticking times the press,
 * and the sync methods move a loose hook.
 */
#include "core/game/objects/suction_mount.hpp"

#include "core/game/objects/hook.hpp"

namespace Vinesnap::GameMain {

void SuctionMount::Kick(Grab& hook) {
    IsMounted = false;
    stickTimer = -1.0f;
    if (Bungee* rope = hook.Rope(); rope != nullptr && rope->head != nullptr) {
        rope->head->pin = Framework::Core::Vector(-1.0f, -1.0f);
        rope->head->SetWeight(0.1f);
    }
}

bool SuctionMount::TickSticking(float dt) {
    // The exact comparison works because -1 is assigned as a marker, not computed.
    if (stickTimer == -1.0f) {
        return false;
    }
    stickTimer += dt;
    if (stickTimer > StickSeconds) {
        stickTimer = -1.0f;
        return true;
    }
    return false;
}

void SuctionMount::Remount(Grab& hook) {
    IsMounted = true;
    if (Bungee* rope = hook.Rope(); rope != nullptr && rope->head != nullptr) {
        rope->head->pin = rope->head->pos;
        rope->head->SetWeight(Bungee::LinkWeight);
    }
}

bool SuctionMount::TakeStain(float& alpha) {
    if (stains > 0) {
        // Read before the count drops, so alpha runs 1.0, 0.9 and so on down to 0.1.
        alpha = static_cast<float>(stains) / 10.0f;
        stains -= 1;
        return true;
    }
    alpha = 0.0f;
    return false;
}

void SuctionMount::SyncBackPosition(Grab& hook) const {
    const Bungee* rope = hook.Rope();
    if (IsMounted || rope == nullptr || rope->head == nullptr) {
        return;
    }
    // The second weight is 1 - 0.8 in single precision.
    const float rest = 1.0f - 0.8f;
    // Each call closes four fifths of the gap: from 0 towards 10 gives 8, then 9.6.
    hook.x = 0.8f * rope->head->pos.x + rest * hook.x;
    hook.y = 0.8f * rope->head->pos.y + rest * hook.y;
}

void SuctionMount::SyncFrontPosition(Grab& hook) const {
    const Bungee* rope = hook.Rope();
    if (IsMounted || rope == nullptr || rope->head == nullptr) {
        return;
    }
    hook.x = rope->head->pos.x;
    hook.y = rope->head->pos.y;
}

} // namespace Vinesnap::GameMain
