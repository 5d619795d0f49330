#pragma once

#include "core/framework/core/vector.hpp"
#include "core/framework/helpers/mover.hpp"

#include <pugixml.hpp>

#include <memory>
#include <string>

namespace Vinesnap::Framework::Helpers {
class GameObject;
}

namespace Vinesnap::GameMain {

// The mover attributes of a level element, as read.
struct MoverRecord {
    // Degrees: the object's rotation and the mover's start angle.
    float angle = 0.0f;
    std::string path;
    // As written; the mover runs at moveSpeed x the physics model's mover speed scale.
    float moveSpeed = 0.0f;
    float rotateSpeed = 0.0f;

    static MoverRecord Read(const pugi::xml_node& element);
    bool HasPath() const { return !path.empty(); }
};

// Turns mover attributes into a Mover starting at the object's design position.
class LevelMover {
public:
    LevelMover() = delete;

    // None without a path. A point list that ends with a number without its pair drops that
    // number with a warning; a path the mover cannot hold (more than 99 pairs, a lone "R", a
    // circle too large) makes no mover, also with a warning.
    static std::unique_ptr<Framework::Helpers::Mover> Make(const MoverRecord& record, const pugi::xml_node& element,
                                                           const Framework::Core::Vector& start);
    // The object takes the record's angle as its rotation and follows its path from where it
    // stands (no mover without a path). Answers the mover.
    static Framework::Helpers::Mover* Apply(Framework::Helpers::GameObject& object, const MoverRecord& record,
                                            const pugi::xml_node& element);
};

} // namespace Vinesnap::GameMain
