/*
 * Reads the movement attributes of a level element and builds the Mover that carries an object
 * along its path. Read copies the attributes unchanged, Make repairs the point list and scales the
 * speed, and Apply joins the result to an object. The object's position must be set before Apply,
 * because it becomes the start of the path.
 */
#include "core/game/scene/level_mover.hpp"

#include "core/framework/active_physics_constants.hpp"
#include "core/framework/helpers/game_object.hpp"
#include "core/game/scene/level_attributes.hpp"
#include "core/game/scene/level_load_log.hpp"

#include <string_view>

namespace Vinesnap::GameMain {

using Framework::Helpers::Mover;

namespace {

// The path without a last number that has no partner ("1,2,3" -> "1,2"); one trailing comma is
// not a number.
std::string_view PairedNumbers(std::string_view path, bool& droppedOne) {
    droppedOne = false;
    std::string_view numbers = path;
    if (numbers.size() > 1 && numbers.back() == ',') {
        numbers.remove_suffix(1);
    }
    // There is one more number than commas: "1,2,3" has two commas and so three numbers, an odd
    // count that loses its last.
    std::size_t count = 1;
    for (const char c : numbers) {
        count += c == ',' ? 1 : 0;
    }
    if (count % 2 == 0) {
        return path;
    }
    droppedOne = true;
    const std::size_t lastComma = numbers.rfind(',');
    // A single number such as "5" has no comma to cut at and leaves nothing, which Make answers
    // with no mover.
    return lastComma == std::string_view::npos ? std::string_view() : numbers.substr(0, lastComma);
}

} // namespace

MoverRecord MoverRecord::Read(const pugi::xml_node& element) {
    MoverRecord record;
    record.angle = LevelAttributes::Float(element, "angle");
    record.path = LevelAttributes::TextOrEmpty(element, "path");
    record.moveSpeed = LevelAttributes::Float(element, "moveSpeed");
    record.rotateSpeed = LevelAttributes::Float(element, "rotateSpeed");
    return record;
}

std::unique_ptr<Mover> LevelMover::Make(const MoverRecord& record, const pugi::xml_node& element,
                                        const Framework::Core::Vector& start) {
    if (record.path.empty()) {
        return nullptr;
    }
    std::string_view path = record.path;
    // A path starting with R describes a circle and not a list of pairs, so the pairing rule must
    // not touch it.
    if (path.front() != 'R') {
        bool dropped = false;
        path = PairedNumbers(path, dropped);
        if (dropped) {
            LevelLoadLog::Logger().Write(LevelLoadLog::OddPathNumber, element.name(), "path");
        }
        if (path.empty()) {
            return nullptr;
        }
    }
    const float speed = record.moveSpeed * Framework::ActivePhysicsConstants::MoverSpeedScale();
    return Mover::FromPath(path, speed, record.rotateSpeed, start, record.angle);
}

Mover* LevelMover::Apply(Framework::Helpers::GameObject& object, const MoverRecord& record,
                         const pugi::xml_node& element) {
    object.rotation = record.angle;
    // Without a path this hands over a null mover, and the object still keeps the rotation set
    // above.
    object.SetMover(Make(record, element, Framework::Core::Vector(object.x, object.y)));
    return object.GetMover();
}

} // namespace Vinesnap::GameMain
