/*
 * Copies the attributes of level-object elements from pugixml nodes into plain records. Each Read
 * works from its arguments and keeps nothing between calls, so elements can be read in any order.
 * Positions and lengths go through the given LevelTransform, while angles, times, flags and texts
 * are taken unscaled. On the way, marker values are preserved, zero gives way to a default where
 * one exists, and counts that size a vector are limited. A size that names no object is stored as
 * read, to be checked with the record's IsValidSize.
 */
#include "core/game/scene/level_object_records.hpp"

#include "core/game/scene/level_limits.hpp"
#include "core/game/scene/level_load_log.hpp"

#include <algorithm>
#include <cmath>
#include <string_view>

namespace Vinesnap::GameMain {

using Framework::Core::Vector;

namespace {

using A = LevelAttributes;

// A length of the file in design units (x scale).
float Length(const pugi::xml_node& element, const LevelTransform& transform, const char* attribute) {
    return transform.Length(element, attribute, A::Float(element, attribute));
}

// The comma-separated numbers of an ant path that parse, in order.
std::vector<float> PathNumbers(std::string_view text) {
    // Entries that do not parse are left out rather than read as 0, so the later numbers move up:
    // "10,x,20,30" gives 10, 20, 30, and the first pair becomes (10, 20).
    std::vector<float> numbers;
    std::size_t start = 0;
    // After a trailing comma start equals text.size(); substr accepts that position and gives an
    // empty entry, while one further would throw.
    while (start <= text.size()) {
        const std::size_t comma = text.find(',', start);
        const std::string_view entry =
            text.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
        float value = 0.0f;
        if (A::TryParseFloat(entry, value)) {
            numbers.push_back(value);
        }
        if (comma == std::string_view::npos) {
            break;
        }
        start = comma + 1;
    }
    return numbers;
}

} // namespace

AntsRecord AntsRecord::Read(const pugi::xml_node& element, const LevelTransform& transform) {
    AntsRecord record;
    record.originX = A::Coordinate(element, "x");
    record.originY = A::Coordinate(element, "y");
    record.speed = Length(element, transform, "moveSpeed");

    const std::vector<float> numbers = PathNumbers(element.attribute("path").value());
    // Integer division leaves out a last number without its pair: five numbers make two pairs.
    std::size_t pairs = numbers.size() / 2;
    if (numbers.size() % 2 != 0) {
        LevelLoadLog::Logger().Write(LevelLoadLog::OddPathNumber, element.name(), "path");
    }
    // The origin takes the first place in points, so 999 pairs fill the limit of 1000.
    constexpr std::size_t MaxPairs = LevelLimits::MaxAntPathPoints - 1;
    if (pairs > MaxPairs) {
        LevelLoadLog::Logger().Write(LevelLoadLog::Truncated, element.name(), "path", static_cast<int>(pairs + 1),
                                     LevelLimits::MaxAntPathPoints);
        pairs = MaxPairs;
    }
    record.points.reserve(pairs + 1);
    record.points.push_back(transform.Place(element, record.originX, record.originY));
    // One warning for the whole path rather than one per point.
    bool clamped = false;
    // Each pair is an offset from the origin, not from the point before it: with originX 100, the
    // x offsets 10 and 20 lead to 110 and 120, not to 110 and 130.
    for (std::size_t i = 0; i < pairs; ++i) {
        Vector point;
        // The sum and the scaling are done in double so that a very large number cannot overflow a
        // float before it is clamped. With scale 3 and offset 0, origin 100 plus 10 is placed at
        // 330.
        double coordinates[2] = {static_cast<double>(record.originX) + numbers[2 * i],
                                 static_cast<double>(record.originY) + numbers[2 * i + 1]};
        const float offsets[2] = {transform.offsetX, transform.offsetY};
        float placed[2] = {0.0f, 0.0f};
        for (int axis = 0; axis < 2; ++axis) {
            const double value = coordinates[axis] * transform.scale + offsets[axis];
            const double held = std::clamp(value, -static_cast<double>(LevelLimits::MaxCoordinate),
                                           static_cast<double>(LevelLimits::MaxCoordinate));
            clamped = clamped || held != value;
            placed[axis] = static_cast<float>(held);
        }
        point = Vector(placed[0], placed[1]);
        record.points.push_back(point);
    }
    if (clamped) {
        LevelLoadLog::Logger().Write(LevelLoadLog::Clamped, element.name(), "path", 0.0,
                                     static_cast<double>(LevelLimits::MaxCoordinate));
    }
    return record;
}

HazardBodyRecord HazardBodyRecord::Read(const pugi::xml_node& element, const LevelTransform& transform,
                                        const char* numberAttribute) {
    HazardBodyRecord record;
    record.position = transform.IntegerPosition(element);
    // The caller names the attribute that holds the number, so one reader serves both kinds of
    // body; a missing attribute leaves the text empty.
    record.number = A::TextOrEmpty(element, numberAttribute);
    return record;
}

TubeRecord TubeRecord::Read(const pugi::xml_node& element, const LevelTransform& transform) {
    // The braces fill the fields in declaration order, here position and then angle, so reordering
    // the fields in the header means reordering these values too. The same holds for the other
    // readers that return a braced list.
    return {transform.Position(element), A::Float(element, "angle")};
}

BouncerRecord BouncerRecord::Read(const pugi::xml_node& element, const LevelTransform& transform) {
    BouncerRecord record;
    record.position = transform.Position(element);
    record.size = A::Integer(element, "size");
    // Read as a whole number, while MoverRecord::Read takes the same attribute as a float; for a
    // fractional angle the two fields differ.
    record.angle = static_cast<float>(A::Integer(element, "angle"));
    record.mover = MoverRecord::Read(element);
    return record;
}

PositionRecord PositionRecord::Read(const pugi::xml_node& element, const LevelTransform& transform) {
    return {transform.Position(element)};
}

ConveyorBeltRecord ConveyorBeltRecord::Read(const pugi::xml_node& element, const LevelTransform& transform) {
    ConveyorBeltRecord record;
    record.position = transform.Position(element);
    record.length = Length(element, transform, "length");
    record.width = Length(element, transform, "width");
    record.angle = A::Float(element, "angle");
    record.speed = Length(element, transform, "velocity");
    // The match is exact, so a missing direction or "Forward" keeps the sign. With scale 3, a
    // velocity of 50 becomes 150, or -150 for "forward".
    if (std::string_view(element.attribute("direction").value()) == "forward") {
        record.speed = -record.speed;
    }
    record.manual = std::string_view(element.attribute("type").value()) == "manual";
    return record;
}

GhostRecord GhostRecord::Read(const pugi::xml_node& element, const LevelTransform& transform) {
    GhostRecord record;
    record.position = transform.Position(element);
    const float radius = A::Float(element, "radius");
    // -1 is a marker and not a length; scaled by 3 it would turn into -3 and no longer be
    // recognized. The value -1 is exact in a float, so comparing with == is reliable.
    record.radius = radius == -1.0f ? -1.0f : transform.Length(element, "radius", radius);
    record.angle = A::Float(element, "angle");
    // The forms add up as bits: grab and bouncer together give 4 | 8 = 12, and no flag at all
    // gives 0.
    record.forms = (A::Flag(element, "grab") ? FormGrab : 0) | (A::Flag(element, "bubble") ? FormBubble : 0) |
                   (A::Flag(element, "bouncer") ? FormBouncer : 0);
    return record;
}

std::optional<std::string> GrabRecord::EffectiveAxeNumber() const {
    // A written axe number counts even when axed is false; the flag only decides whether the candy
    // number may stand in for it.
    if (axeNumber.has_value()) {
        return axeNumber;
    }
    return axed ? candyNumber : std::nullopt;
}

std::optional<std::string> GrabRecord::EffectiveBombNumber() const {
    // Unlike the axe number, a written bomb number is ignored unless bombed is set: bombNumber "3"
    // without the flag gives none.
    if (!bombed) {
        return std::nullopt;
    }
    return bombNumber.has_value() ? bombNumber : candyNumber;
}

GrabRecord GrabRecord::Read(const pugi::xml_node& element, const LevelTransform& transform) {
    GrabRecord record;
    record.position = transform.Position(element);
    // The rope length is read as a whole number, unlike the other lengths of this record, and then
    // scaled.
    record.length = transform.Length(element, "length", A::Integer(element, "length"));
    const float radius = A::Float(element, "radius");
    record.radius = radius == -1.0f ? -1.0f : transform.Length(element, "radius", radius);
    record.wheel = A::Flag(element, "wheel");
    record.kickable = A::Flag(element, "kickable");
    record.kicked = A::Flag(element, "kicked");
    record.invisible = A::Flag(element, "invisible");
    record.moveLength = Length(element, transform, "moveLength");
    record.moveVertical = A::Flag(element, "moveVertical");
    record.moveOffset = Length(element, transform, "moveOffset");
    record.spider = A::Flag(element, "spider");
    record.part = A::Text(element, "part");
    record.hidePath = A::Flag(element, "hidePath");
    record.bindBulb = A::Flag(element, "bindBulb");
    record.bulbNumber = A::TextOrEmpty(element, "bulbNumber");
    record.gun = A::Flag(element, "gun");
    // The fallback is true here, matching the field's initial value, whereas axed and bombed fall
    // back to false.
    record.breakable = A::GetBoolAttribute(element, "breakable", true);
    record.axed = A::GetBoolAttribute(element, "axed", false);
    record.bombed = A::GetBoolAttribute(element, "bombed", false);
    // These three numbers stay optional so that EffectiveAxeNumber and EffectiveBombNumber can
    // tell a missing number from a written one and fall back to the candy number.
    record.candyNumber = A::Text(element, "candyNumber");
    record.axeNumber = A::Text(element, "axeNumber");
    record.bombNumber = A::Text(element, "bombNumber");
    record.bombsHighPriority = A::GetBoolAttribute(element, "bombsHighPriority", false);
    record.mover = MoverRecord::Read(element);
    return record;
}

HandRecord HandRecord::Read(const pugi::xml_node& element, const LevelTransform& transform) {
    HandRecord record;
    record.position = transform.Position(element);
    const int count = A::Integer(element, "segmentsCount");
    // The lower bound matters as much as the upper one: a count of -1 cast to size_t for reserve
    // would become an enormous size. A count of 50 is held to 32.
    const int used = static_cast<int>(
        A::Clamp(element, "segmentsCount", count, 0.0f, static_cast<float>(LevelLimits::MaxHandSegments)));
    record.segments.reserve(static_cast<std::size_t>(used));
    // Segments are numbered from 1 in the file, so the first one reads segment1Angle,
    // segment1Length and segment1Rotatable.
    for (int i = 1; i <= used; ++i) {
        const std::string prefix = "segment" + std::to_string(i);
        HandSegmentRecord segment;
        segment.angle = A::Float(element, (prefix + "Angle").c_str());
        // An angle of -90 is stored as 270; zero and positive angles stay as read.
        if (segment.angle < 0.0f) {
            segment.angle += 360.0f;
        }
        segment.length = Length(element, transform, (prefix + "Length").c_str());
        segment.rotatable = A::Flag(element, (prefix + "Rotatable").c_str());
        record.segments.push_back(segment);
    }
    return record;
}

LanternRecord LanternRecord::Read(const pugi::xml_node& element, const LevelTransform& transform) {
    return {transform.Position(element), A::Flag(element, "candyCaptured"), MoverRecord::Read(element)};
}

LightBulbRecord LightBulbRecord::Read(const pugi::xml_node& element, const LevelTransform& transform) {
    return {transform.Position(element), Length(element, transform, "litRadius"),
            A::TextOrEmpty(element, "bulbNumber")};
}

MouseRecord MouseRecord::Read(const pugi::xml_node& element, const LevelTransform& transform) {
    MouseRecord record;
    record.position = transform.Position(element);
    record.angle = A::Float(element, "angle");
    const float radius = A::Float(element, "radius");
    // The default is put in before scaling, so it is in level units like a written value: at scale
    // 3, 80 becomes 240.
    record.radius = transform.Length(element, "radius", radius == 0.0f ? 80.0f : radius);
    const float activeTime = A::Float(element, "activeTime");
    record.activeTime = activeTime == 0.0f ? 3.0f : activeTime;
    // Zero leaves the index unset, so a written 0 is treated like a missing one.
    if (const int index = A::Integer(element, "index"); index != 0) {
        record.index = index;
    }
    return record;
}

PumpRecord PumpRecord::Read(const pugi::xml_node& element, const LevelTransform& transform) {
    return {transform.Position(element), A::Float(element, "angle")};
}

RocketRecord RocketRecord::Read(const pugi::xml_node& element, const LevelTransform& transform) {
    RocketRecord record;
    record.position = transform.Position(element);
    record.angle = A::Float(element, "angle");
    // The impulse is kept as written and does not go through the transform.
    record.impulse = A::Float(element, "impulse");
    const float factor = A::Float(element, "impulseFactor");
    // A written 0 cannot be told from a missing factor, so both give 0.6.
    record.impulseFactor = factor == 0.0f ? 0.6f : factor;
    record.time = A::Float(element, "time");
    record.isRotatable = A::Flag(element, "isRotatable");
    record.mover = MoverRecord::Read(element);
    return record;
}

RotatedCircleRecord RotatedCircleRecord::Read(const pugi::xml_node& element, const LevelTransform& transform) {
    RotatedCircleRecord record;
    record.position = transform.Position(element);
    // The handles stand size x scale from the centre: held so that the product stays a coordinate.
    const float limit = LevelLimits::MaxCoordinate / transform.scale;
    record.size = static_cast<int>(A::Clamp(element, "size", A::Integer(element, "size"), -limit, limit));
    record.handleAngle = A::Integer(element, "handleAngle");
    record.oneHandle = A::Flag(element, "oneHandle");
    return record;
}

SockRecord SockRecord::Read(const pugi::xml_node& element, const LevelTransform& transform) {
    return {transform.Position(element), A::Integer(element, "group"), MoverRecord::Read(element)};
}

SpikeRecord SpikeRecord::Read(const pugi::xml_node& element, const LevelTransform& transform) {
    SpikeRecord record;
    record.position = transform.Position(element);
    record.size = A::Integer(element, "size");
    record.angle = static_cast<float>(A::Integer(element, "angle"));
    const pugi::xml_attribute toggled = element.attribute("toggled");
    const std::string_view toggledText = toggled.value();
    // A missing, empty or "false" attribute keeps NotRotatable, while "2" gives group 2. The
    // comparison is case-sensitive, so "False" goes on to ParseInteger.
    if (!toggled.empty() && !toggledText.empty() && toggledText != "false") {
        record.toggled = A::ParseInteger(toggledText);
    }
    // The element's name decides this, not its size, so size 5 alone does not make the spikes
    // electric.
    record.electric = std::string_view(element.name()) == "electro";
    // Other spikes keep all three times at 0, even if the file gives them values.
    if (record.electric) {
        record.initialDelay = A::Float(element, "initialDelay");
        record.onTime = A::Float(element, "onTime");
        record.offTime = A::Float(element, "offTime");
    }
    record.mover = MoverRecord::Read(element);
    return record;
}

StarRecord StarRecord::Read(const pugi::xml_node& element, const LevelTransform& transform) {
    return {transform.Position(element), A::Float(element, "timeout"), MoverRecord::Read(element)};
}

TargetRecord TargetRecord::Read(const pugi::xml_node& element, const LevelTransform& transform) {
    // The type is passed on as read; no range is checked here.
    return {transform.Position(element), A::Integer(element, "targetType")};
}

} // namespace Vinesnap::GameMain
