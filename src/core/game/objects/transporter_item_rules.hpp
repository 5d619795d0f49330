#pragma once

#include "core/game/objects/transporter_item.hpp"

namespace Vinesnap::GameMain {

class Grab;

// What belts ask of an item beyond its contract, told by the item's exact kind.
class TransporterItemRules {
public:
    TransporterItemRules() = delete;

    // The item as a hook (a Grab or a ghost hook); none for every other kind.
    static Grab* AsHook(ITransporterItem& item);
    // The ghost forms of hook, bubble and bouncer, which never bind to a belt.
    static bool IsGhostForm(const ITransporterItem& item);
    // A hook moves with a belt only when its sticker follows the platform or, without a sticker,
    // when it stands still by itself.
    static bool RidesPlatform(const Grab& hook);
    // The hook holds a rope that the level file gave it.
    static bool HoldsPreAttachedRope(const Grab& hook);
    // May the item bind to a belt when the level has loaded: not a ghost form, not a hook on a
    // rail or a path.
    static bool MayBindAtLoad(ITransporterItem& item);
};

} // namespace Vinesnap::GameMain
