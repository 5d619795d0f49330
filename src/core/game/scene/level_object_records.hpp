#pragma once

#include "core/framework/core/vector.hpp"
#include "core/game/scene/level_attributes.hpp"
#include "core/game/scene/level_mover.hpp"

#include <pugixml.hpp>

#include <optional>
#include <string>
#include <vector>

namespace Vinesnap::GameMain {

// One plain record per level-object element: what the loader read from the element's attributes,
// by the parsing rules, positions and x3 lengths already in design units. Reading a record never
// fails; building the object from it is the loader's second step.

struct AntsRecord {
    // The path's origin as written (level units); the points are in design units.
    int originX = 0;
    int originY = 0;
    // x3.
    float speed = 0.0f;
    // The origin and then origin + each (dx, dy) pair, at most LevelLimits::MaxAntPathPoints.
    std::vector<Framework::Core::Vector> points;

    static AntsRecord Read(const pugi::xml_node& element, const LevelTransform& transform);
};

// `axe` and `bomb`: a candy-like body at a whole-number position.
struct HazardBodyRecord {
    Framework::Core::Vector position;
    std::string number;

    static HazardBodyRecord Read(const pugi::xml_node& element, const LevelTransform& transform,
                                 const char* numberAttribute);
};

// `pipe` and `steamTube`.
struct TubeRecord {
    Framework::Core::Vector position;
    float angle = 0.0f;

    static TubeRecord Read(const pugi::xml_node& element, const LevelTransform& transform);
};

struct BouncerRecord {
    Framework::Core::Vector position;
    // 1 short, 2 long; any other value names no bouncer.
    int size = 0;
    float angle = 0.0f;
    MoverRecord mover;

    bool IsValidSize() const { return size == 1 || size == 2; }
    static BouncerRecord Read(const pugi::xml_node& element, const LevelTransform& transform);
};

// Elements that only have a position: `bubble`, `gravitySwitch`, `pauseSwitcher`, `load`.
struct PositionRecord {
    Framework::Core::Vector position;

    static PositionRecord Read(const pugi::xml_node& element, const LevelTransform& transform);
};

struct ConveyorBeltRecord {
    Framework::Core::Vector position;
    float length = 0.0f;
    float width = 0.0f;
    float angle = 0.0f;
    // velocity x3, negated for "forward".
    float speed = 0.0f;
    bool manual = false;

    static ConveyorBeltRecord Read(const pugi::xml_node& element, const LevelTransform& transform);
};

struct GhostRecord {
    static constexpr int FormBubble = 2;
    static constexpr int FormGrab = 4;
    static constexpr int FormBouncer = 8;

    Framework::Core::Vector position;
    // x3, except exactly -1, which stays -1.
    float radius = 0.0f;
    float angle = 0.0f;
    // The possible forms, a bit set of the Form values.
    int forms = 0;

    static GhostRecord Read(const pugi::xml_node& element, const LevelTransform& transform);
};

struct GrabRecord {
    Framework::Core::Vector position;
    // Rope length, x3, held to the rope's longest length.
    float length = 0.0f;
    // -1: the rope exists from the start; else x3, held to the longest catch radius.
    float radius = 0.0f;
    bool wheel = false;
    bool kickable = false;
    bool kicked = false;
    bool invisible = false;
    float moveLength = 0.0f;
    bool moveVertical = false;
    float moveOffset = 0.0f;
    bool spider = false;
    std::optional<std::string> part;
    bool hidePath = false;
    bool bindBulb = false;
    std::string bulbNumber;
    bool gun = false;
    bool breakable = true;
    bool axed = false;
    bool bombed = false;
    std::optional<std::string> candyNumber;
    std::optional<std::string> axeNumber;
    std::optional<std::string> bombNumber;
    bool bombsHighPriority = false;
    MoverRecord mover;

    // The numbers the rope's end is looked up by: an axe number falls back to the candy number
    // when `axed`, a bomb number when `bombed` (none without `bombed`).
    std::optional<std::string> EffectiveAxeNumber() const;
    std::optional<std::string> EffectiveBombNumber() const;
    static GrabRecord Read(const pugi::xml_node& element, const LevelTransform& transform);
};

struct HandSegmentRecord {
    // Degrees, 0 to 360 for a value read negative.
    float angle = 0.0f;
    // x3.
    float length = 0.0f;
    bool rotatable = false;
};

struct HandRecord {
    Framework::Core::Vector position;
    // At most LevelLimits::MaxHandSegments.
    std::vector<HandSegmentRecord> segments;

    static HandRecord Read(const pugi::xml_node& element, const LevelTransform& transform);
};

struct LanternRecord {
    Framework::Core::Vector position;
    bool candyCaptured = false;
    MoverRecord mover;

    static LanternRecord Read(const pugi::xml_node& element, const LevelTransform& transform);
};

struct LightBulbRecord {
    Framework::Core::Vector position;
    // x3.
    float litRadius = 0.0f;
    std::string bulbNumber;

    static LightBulbRecord Read(const pugi::xml_node& element, const LevelTransform& transform);
};

struct MouseRecord {
    Framework::Core::Vector position;
    float angle = 0.0f;
    // x3; 80 (240) when absent or 0.
    float radius = 240.0f;
    // Seconds; 3 when absent or 0.
    float activeTime = 3.0f;
    // The mouse's order; none (absent or 0) takes the number of mice loaded so far + 1.
    std::optional<int> index;

    static MouseRecord Read(const pugi::xml_node& element, const LevelTransform& transform);
};

struct PumpRecord {
    Framework::Core::Vector position;
    float angle = 0.0f;

    static PumpRecord Read(const pugi::xml_node& element, const LevelTransform& transform);
};

struct RocketRecord {
    Framework::Core::Vector position;
    float angle = 0.0f;
    float impulse = 0.0f;
    // 0.6 when absent or 0.
    float impulseFactor = 0.6f;
    float time = 0.0f;
    bool isRotatable = false;
    MoverRecord mover;

    static RocketRecord Read(const pugi::xml_node& element, const LevelTransform& transform);
};

struct RotatedCircleRecord {
    Framework::Core::Vector position;
    // Level units; the handles stand size x3 from the centre.
    int size = 0;
    int handleAngle = 0;
    bool oneHandle = false;

    static RotatedCircleRecord Read(const pugi::xml_node& element, const LevelTransform& transform);
};

struct SockRecord {
    Framework::Core::Vector position;
    int group = 0;
    MoverRecord mover;

    static SockRecord Read(const pugi::xml_node& element, const LevelTransform& transform);
};

struct SpikeRecord {
    static constexpr int NotRotatable = -1;

    Framework::Core::Vector position;
    // 1 to 4 spikes, 5 electrodes; any other value names no spikes.
    int size = 0;
    float angle = 0.0f;
    // -1 not rotatable; otherwise the toggle group.
    int toggled = NotRotatable;
    bool electric = false;
    float initialDelay = 0.0f;
    float onTime = 0.0f;
    float offTime = 0.0f;
    MoverRecord mover;

    bool IsValidSize() const { return size >= 1 && size <= 5; }
    static SpikeRecord Read(const pugi::xml_node& element, const LevelTransform& transform);
};

struct StarRecord {
    Framework::Core::Vector position;
    // Above 0: seconds before the star goes.
    float timeout = 0.0f;
    MoverRecord mover;

    static StarRecord Read(const pugi::xml_node& element, const LevelTransform& transform);
};

struct TargetRecord {
    Framework::Core::Vector position;
    int targetType = 0;

    static TargetRecord Read(const pugi::xml_node& element, const LevelTransform& transform);
};

} // namespace Vinesnap::GameMain
