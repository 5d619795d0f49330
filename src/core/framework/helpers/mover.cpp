/*
 * Turns a level object's path text into a ring of points and moves a position around it. FromXml
 * reads the attributes and hands them to FromPath, which refuses bad text, sizes the mover for the
 * path and stores the points. Update then spends each time step walking from pos towards
 * path[target], going on to the next point whenever one is reached. The constructor must set the
 * room first, because storing a path fills existing slots and does not grow the vectors.
 */
#include "core/framework/helpers/mover.hpp"

#include "core/common/parsing_helpers.hpp"
#include "core/framework/active_physics_constants.hpp"
#include "core/framework/core/math_helper.hpp"
#include "core/framework/core/numeric_conversions.hpp"
#include "core/framework/diagnostics/log.hpp"

#include <pugixml.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

namespace Vinesnap::Framework::Helpers {

using Core::MathHelper;
using Core::Vector;
using Diagnostics::LogLevel;
using Diagnostics::LogMessage;
using Vinesnap::Helpers::ParsingHelpers;

namespace {

struct MoverLog {
    static constexpr LogMessage<std::string_view, std::string_view> PathRefused{
        "PathRefused", 1, LogLevel::Warning, "Mover path '{Path}' makes no mover: {Reason}"};
};

constexpr double Pi = 3.14159265358979323846;

// Case matters: "rC10" is not a circle but a list of one entry, which is then refused for its odd
// count.
bool IsCircle(std::string_view path) {
    return !path.empty() && path.front() == 'R';
}

// The level radius after "R" and the direction letter; 0 when unreadable.
int CircleLevelRadius(std::string_view path) {
    int radius = 0;
    if (path.size() <= 2 || !ParsingHelpers::TryParseInt(path.substr(2), radius)) {
        return 0;
    }
    return radius;
}

// Computed in 64 bits, since tripling a large int radius would overflow: 2000000000 becomes
// 6000000000. Callers compare or clamp before they narrow it.
std::int64_t CircleDesignRadius(std::string_view path) {
    return static_cast<std::int64_t>(CircleLevelRadius(path)) * 3;
}

// The number entries of a point list: split at commas, one trailing comma ignored.
std::vector<std::string_view> ListEntries(std::string_view path) {
    std::vector<std::string_view> entries;
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = path.find(',', start);
        if (comma == std::string_view::npos) {
            entries.push_back(path.substr(start));
            break;
        }
        entries.push_back(path.substr(start, comma - start));
        start = comma + 1;
    }
    // "10,20," splits into "10", "20" and an empty entry, which is dropped. With "10,20,," one
    // empty entry remains, so the count is three and the path is refused.
    if (entries.size() > 1 && entries.back().empty()) {
        entries.pop_back();
    }
    return entries;
}

// A path number in design units (three times the level value). A number too large to be scaled
// reads as 0, like any other unreadable number.
float DesignOffset(std::string_view entry) {
    const float scaled = ParsingHelpers::ParseFloatOrZero(entry) * 3.0f;
    return std::isfinite(scaled) ? scaled : 0.0f;
}

// Why a path cannot be stored, or empty when it can.
std::string_view PathProblem(std::string_view path) {
    if (IsCircle(path)) {
        if (path.size() < 2) {
            return "a circle needs a direction letter and a radius";
        }
        // A level radius of 3333 gives 9999 / 2 = 4999 points and passes; 3334 gives 10002 / 2 =
        // 5001 and is refused. A zero, negative or unreadable radius also passes here and later
        // becomes a single point at the start.
        if (CircleDesignRadius(path) / 2 > Mover::MaxCirclePoints) {
            return "the circle is too large";
        }
        return {};
    }
    const std::vector<std::string_view> entries = ListEntries(path);
    if (entries.size() % 2 != 0) {
        return "the numbers do not come in pairs";
    }
    if (entries.size() / 2 > static_cast<std::size_t>(Mover::MaxPointPairs)) {
        return "more than 99 points";
    }
    return {};
}

void LogRefused(std::string_view path, std::string_view reason) {
    // Long garbage is cut so that one bad attribute cannot flood the log.
    constexpr std::size_t Shown = 120;
    Diagnostics::Log::For("Mover").Write(MoverLog::PathRefused, path.substr(0, Shown), reason);
}

} // namespace

Mover::Mover(int pathCapacity, float speed, float turnSpeed)
    : capacity(std::max(pathCapacity, 0)), rotateSpeed(static_cast<float>(Core::SaturatingToInt(turnSpeed))) {
    // All slots exist from the start, so a path can be written by index up to capacity. A negative
    // capacity has already become 0, which keeps the cast to size_t from producing a huge size.
    path.assign(static_cast<std::size_t>(capacity), Vector());
    moveSpeed.assign(static_cast<std::size_t>(capacity), static_cast<float>(Core::SaturatingToInt(speed)));
}

std::unique_ptr<Mover> Mover::FromXml(const pugi::xml_node& element, const Vector& start, float angle) {
    // For a missing attribute pugixml gives an empty string, not null, so an object without a path
    // reaches the quiet nullptr in FromPath.
    const char* path = element.attribute("path").value();
    const float speed = ParsingHelpers::ParseFloatOrZero(element.attribute("moveSpeed").value()) *
                        ActivePhysicsConstants::MoverSpeedScale();
    const float turnSpeed = ParsingHelpers::ParseFloatOrZero(element.attribute("rotateSpeed").value());
    return FromPath(path, speed, turnSpeed, start, angle);
}

std::unique_ptr<Mover> Mover::FromPath(std::string_view pathText, float speed, float turnSpeed, const Vector& start,
                                       float startAngle) {
    if (pathText.empty()) {
        return nullptr;
    }
    const std::string_view problem = PathProblem(pathText);
    if (!problem.empty()) {
        LogRefused(pathText, problem);
        return nullptr;
    }
    auto mover = std::make_unique<Mover>(PathPointCapacity(pathText), speed, turnSpeed);
    mover->angle = startAngle;
    mover->initialAngle = startAngle;
    // The result can be ignored: the text has passed PathProblem, and the capacity was worked out
    // from the same text.
    mover->SetPathFromStringandStart(pathText, start);
    return mover;
}

int Mover::CirclePathRadius(std::string_view pathText) {
    return static_cast<int>(std::clamp<std::int64_t>(CircleDesignRadius(pathText), INT32_MIN, INT32_MAX));
}

int Mover::PathPointCapacity(std::string_view pathText) {
    if (!IsCircle(pathText)) {
        return PointListCapacity;
    }
    // A level radius of 10 has the design radius 30, so 15 points and room for 16. The count is
    // limited before the 1 is added, so even an oversized circle asks for no more than 5001.
    const std::int64_t points = CircleDesignRadius(pathText) / 2;
    if (points < 2) {
        return 2;
    }
    return static_cast<int>(std::min<std::int64_t>(points, MaxCirclePoints) + 1);
}

bool Mover::SetPathFromStringandStart(std::string_view pathText, const Vector& start) {
    if (!PathProblem(pathText).empty()) {
        return false;
    }
    // The points are gathered here first, so that a path that turns out not to fit leaves the
    // mover as it was.
    std::vector<Vector> points;
    if (IsCircle(pathText)) {
        const float radius = static_cast<float>(CircleDesignRadius(pathText));
        const std::int64_t count = CircleDesignRadius(pathText) / 2;
        if (count <= 0) {
            points.push_back(start);
        } else {
            // For 15 points the step is 24 degrees. Any letter other than "C" turns the opposite
            // way. The loop stops short of the full turn because the wrap from the last point to
            // point 0 closes the circle.
            const double step = (pathText[1] == 'C' ? 2.0 : -2.0) * Pi / static_cast<double>(count);
            for (std::int64_t k = 0; k < count; ++k) {
                const double a = static_cast<double>(k) * step;
                points.emplace_back(start.x + static_cast<float>(std::cos(a)) * radius,
                                    start.y + static_cast<float>(std::sin(a)) * radius);
            }
        }
    } else {
        const std::vector<std::string_view> entries = ListEntries(pathText);
        // With the start at (100, 100), "10,20" gives the points (100, 100) and (130, 160). Each
        // pair is relative to the start, not to the pair before it.
        points.push_back(start);
        for (std::size_t i = 0; i + 1 < entries.size(); i += 2) {
            points.emplace_back(start.x + DesignOffset(entries[i]), start.y + DesignOffset(entries[i + 1]));
        }
    }
    if (points.size() > static_cast<std::size_t>(capacity - pointCount)) {
        return false;
    }
    for (const Vector& point : points) {
        path[static_cast<std::size_t>(pointCount++)] = point;
    }
    // There is at least one point by now, so path[0] exists. A second call appends its points but
    // still sends the mover back to the very first one.
    pos = path[0];
    target = pointCount > 1 ? 1 : 0;
    return true;
}

void Mover::Update(float dt) {
    if (pointCount > 0) {
        // target is a public field, so it is brought into range before it is used as an index.
        if (target < 0 || target >= pointCount) {
            target = 0;
        }
        float t = dt + leftover;
        leftover = 0.0f;
        int skips = 0;
        while (t > 0.0f) {
            const Vector& goal = path[static_cast<std::size_t>(target)];
            const float distance = MathHelper::VectDistance(pos, goal);
            // The mover already stands on this point. Skipping it also keeps a zero-length vector
            // away from VectNormalize.
            if (distance == 0.0f) {
                AdvanceTarget();
                // When every point coincides with pos, no time is ever used up, so the loop would
                // not end. A path of one point leaves on the third pass.
                if (++skips > pointCount + 1) {
                    break;
                }
                continue;
            }
            skips = 0;
            const float speed = moveSpeed[static_cast<std::size_t>(target)];
            if (speed <= 0.0f) {
                break;
            }
            // With 30 units to go at speed 100 and t = 0.5, the point is reached after 0.3 and the
            // remaining 0.2 carries the mover 20 units towards the next one.
            const float travel = distance / speed;
            if (t >= travel) {
                pos = goal;
                AdvanceTarget();
                t -= travel;
                continue;
            }
            // Here t is less than travel, so the step is shorter than the distance and cannot
            // overshoot the goal.
            pos = MathHelper::VectAdd(
                pos, MathHelper::VectMult(MathHelper::VectNormalize(MathHelper::VectSub(goal, pos)), speed * t));
            t = 0.0f;
        }
        if (t > 0.0f) {
            leftover = t;
        }
    }
    // Turning does not depend on having a path, and it uses dt alone, without the leftover. target
    // is read after the move, so a held angle snaps back in the same update that sets off for
    // point 0.
    if (rotateSpeed != 0.0f) {
        if (resetAngleAtStart && target == 0) {
            angle = initialAngle;
        } else {
            angle += rotateSpeed * dt;
        }
    }
}

void Mover::AdvanceTarget() {
    ++target;
    if (target >= pointCount) {
        target = 0;
    }
}

bool Mover::MoveVariableToTarget(float& variable, float target, float speed, float dt) {
    if (variable == target) {
        return false;
    }
    // The limiting below relies on a step that is not negative. From 9 towards 10 with a step of
    // 2.5, the value stops at 10 and the answer is true; the next call answers false.
    const float step = speed * dt;
    if (variable < target) {
        variable += step;
        if (variable > target) {
            variable = target;
        }
    } else {
        variable -= step;
        if (variable < target) {
            variable = target;
        }
    }
    return variable == target;
}

void Mover::Dispose(bool disposing) {
    if (disposing) {
        path.clear();
        moveSpeed.clear();
        // With both counts at 0, Update skips the path and no new path fits.
        pointCount = 0;
        capacity = 0;
    }
}

} // namespace Vinesnap::Framework::Helpers
