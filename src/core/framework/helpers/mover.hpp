#pragma once

#include "core/framework/core/vector.hpp"
#include "core/framework/framework_types.hpp"

#include <memory>
#include <string_view>
#include <vector>

namespace pugi {
class xml_node;
}

namespace Vinesnap::Framework::Helpers {

// Carries a level object along a path or a circle and turns it, read from the object's level-file
// element (attributes path, moveSpeed, rotateSpeed and angle).
//
// Path text: "R" + a direction letter + an integer radius describes a circle around the start (the
// design radius is three times the level radius, with one point per two units of it; "C" turns
// with increasing angle, which is clockwise on screen); anything else is a list of comma-separated
// numbers read in pairs, each pair a point at start + 3 x (x, y) after the start itself. A path that
// breaks the grammar (an odd count of numbers, more than MaxPointPairs pairs, a lone "R", a circle
// of more than MaxCirclePoints points) makes no mover and logs a warning.
class Mover : public FrameworkTypes {
public:
    // Room of a point list, the start point included.
    static constexpr int PointListCapacity = 100;
    static constexpr int MaxPointPairs = PointListCapacity - 1;
    // A circle of more points than this (a design radius above 10000) is refused.
    static constexpr int MaxCirclePoints = 5000;

    // capacity zero points; both speeds are truncated to whole numbers (82.5 becomes 82).
    Mover(int capacity, float moveSpeed, float rotateSpeed);
    ~Mover() override = default;

    // The mover of a level element: none when its path is absent or empty, or when the path is
    // malformed (then with a warning). The speed is moveSpeed x MoverSpeedScale.
    static std::unique_ptr<Mover> FromXml(const pugi::xml_node& element, const Core::Vector& start, float angle);
    // The same from the attribute values, with the speed used as given.
    static std::unique_ptr<Mover> FromPath(std::string_view path, float moveSpeed, float rotateSpeed,
                                           const Core::Vector& start, float angle);

    // Room the path needs: a circle n + 1 points (at least 2), a point list PointListCapacity.
    static int PathPointCapacity(std::string_view path);
    // The design radius of a circle path (three times its level radius); 0 when unreadable.
    static int CirclePathRadius(std::string_view path);

    // Appends the parsed points (see the class comment) and places the mover on the first point.
    // A path that does not fit or breaks the grammar changes nothing and answers false.
    bool SetPathFromStringandStart(std::string_view path, const Core::Vector& start);

    // Advances along the path by dt (several points may be passed) and turns by rotateSpeed x dt.
    void Update(float dt);
    // The next point, wrapping to the first after the last.
    void AdvanceTarget();

    // Moves variable towards target by speed x dt without passing it. False (and no change) when
    // it is already there; otherwise whether it arrived.
    static bool MoveVariableToTarget(float& variable, float target, float speed, float dt);

    using FrameworkTypes::Dispose;
    void Dispose(bool disposing) override;

    // Path points in design units; its size is the capacity.
    std::vector<Core::Vector> path;
    // Speed for reaching each point, units per second; all entries are equal.
    std::vector<float> moveSpeed;
    int pointCount = 0;
    int capacity = 0;
    // Degrees per second.
    float rotateSpeed = 0.0f;
    // Degrees, not wrapped.
    float angle = 0.0f;
    float initialAngle = 0.0f;
    // Index of the point being approached.
    int target = 0;
    // Time left over from the last update, spent first in the next one.
    float leftover = 0.0f;
    // While approaching point 0 the angle is held at initialAngle.
    bool resetAngleAtStart = false;
    Core::Vector pos;
};

} // namespace Vinesnap::Framework::Helpers
