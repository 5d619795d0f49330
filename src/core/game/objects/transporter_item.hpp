#pragma once

#include "core/framework/core/vector.hpp"

namespace Vinesnap::Framework::Visual {
class BaseElement;
}

namespace Vinesnap::GameMain {

// The exact class of a level object, for the places that must tell kinds apart (a belt scaling a
// hook's parts, the scene routing a touch): asked of the object, never found by a cast. A ghost
// form has its own kind; it is not the kind of the object it imitates.
enum class LevelObjectKind {
    Hook,
    GhostHook,
    Bubble,
    GhostBubble,
    Bouncer,
    GhostBouncer,
    Star,
    Sock,
    Axe,
    Bomb,
    Pump,
    SteamTube,
};

class ITransporterBindAware;
class ITransporterSideSwitchAware;
class ITransporterScaleAware;

// What a conveyor belt needs of every object it can carry. Coordinates are design units.
//
// The three companion interfaces are optional; an item answers its own companions through the
// As... queries (none by default), so the belt never has to guess an item's class.
class ITransporterItem {
public:
    virtual ~ITransporterItem() = default;

    virtual LevelObjectKind Kind() const = 0;

    // The item's coordinate along the belt (its local x), kept by the belt.
    virtual float PositionOnTransporter() const = 0;
    virtual void SetPositionOnTransporter(float position) = 0;
    // The world point by which the belt holds the item.
    virtual Framework::Core::Vector BindPoint() const = 0;
    // Moves the item (and what hangs on it) so that its bind point lands on the given point.
    virtual void SetBindPoint(const Framework::Core::Vector& point) = 0;
    // Extent along the belt, for spacing, end alignment and overlap tests.
    virtual float CollisionRadius() const = 0;
    // Scale at an end of the belt and on the open belt.
    virtual float MinScale() const = 0;
    virtual float MaxScale() const = 0;
    virtual void SetTransporterScale(float scale) = 0;
    virtual void SetIsDrawnByTransporter(bool drawn) = 0;

    virtual ITransporterBindAware* AsBindAware() { return nullptr; }
    virtual ITransporterSideSwitchAware* AsSideSwitchAware() { return nullptr; }
    virtual ITransporterScaleAware* AsScaleAware() { return nullptr; }
    // The item as an element, for a belt that scales the item itself; none for an item that is
    // not one.
    virtual Framework::Visual::BaseElement* AsElement() { return nullptr; }
};

// Hears that a belt takes the item, before anything else is set on it.
class ITransporterBindAware {
public:
    virtual ~ITransporterBindAware() = default;
    virtual void WillBind() = 0;
};

// Hears that the item wrapped from one end of the belt to the other.
class ITransporterSideSwitchAware {
public:
    virtual ~ITransporterSideSwitchAware() = default;
    virtual void DidMoveToOtherSide() = 0;
};

// Marks an item whose parts the belt scales instead of the item element itself.
class ITransporterScaleAware {
public:
    virtual ~ITransporterScaleAware() = default;
};

} // namespace Vinesnap::GameMain
