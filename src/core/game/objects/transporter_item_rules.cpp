/*
 * Answers a belt's questions about an item from the kind the item reports and, for hooks, from the
 * hook's own state, and stores nothing itself. AsHook is the step that turns an item into a Grab,
 * and MayBindAtLoad uses it once ghost forms are ruled out.
 */
#include "core/game/objects/transporter_item_rules.hpp"

#include "core/game/objects/hook.hpp"

#include <variant>

namespace Vinesnap::GameMain {

Grab* TransporterItemRules::AsHook(ITransporterItem& item) {
    const LevelObjectKind kind = item.Kind();
    // Both kinds are Grab or derive from it, so the cast is to the exact base of the object.
    return kind == LevelObjectKind::Hook || kind == LevelObjectKind::GhostHook ? static_cast<Grab*>(&item) : nullptr;
}

bool TransporterItemRules::IsGhostForm(const ITransporterItem& item) {
    const LevelObjectKind kind = item.Kind();
    return kind == LevelObjectKind::GhostHook || kind == LevelObjectKind::GhostBubble ||
           kind == LevelObjectKind::GhostBouncer;
}

// A mount decides alone: when there is one the anchor motion is not looked at, so a hook with its
// own motion can still ride.
bool TransporterItemRules::RidesPlatform(const Grab& hook) {
    if (hook.mount != nullptr) {
        return hook.mount->FollowsPlatform();
    }
    return std::holds_alternative<StaticMotion>(hook.anchorMotion);
}

bool TransporterItemRules::HoldsPreAttachedRope(const Grab& hook) {
    return hook.Rope() != nullptr && std::holds_alternative<PreAttachedSource>(hook.ropeSource);
}

bool TransporterItemRules::MayBindAtLoad(ITransporterItem& item) {
    if (IsGhostForm(item)) {
        return false;
    }
    const Grab* hook = AsHook(item);
    return hook == nullptr || std::holds_alternative<StaticMotion>(hook->anchorMotion);
}

} // namespace Vinesnap::GameMain
