/*
 * Builds timeline actions from a target, a name and two parameters, filling both the int and the
 * float form of each parameter so that either can be read from the action's data.
 */
#include "core/framework/visual/timeline_action.hpp"

#include "core/framework/core/numeric_conversions.hpp"

#include <utility>

namespace Vinesnap::Framework::Visual {

TimelineAction TimelineAction::CreateAction(BaseElement* target, std::string name, int param, int subParam) {
    TimelineAction action;
    action.target = target;
    action.data.name = std::move(name);
    action.data.param = param;
    action.data.subParam = subParam;
    action.data.floatParam = static_cast<float>(param);
    action.data.floatSubParam = static_cast<float>(subParam);
    return action;
}

TimelineAction TimelineAction::CreateAction(BaseElement* target, std::string name, float param, float subParam) {
    TimelineAction action;
    action.target = target;
    action.data.name = std::move(name);
    // Half to even makes 2.5 the int 2 and 3.5 the int 4, while floatParam keeps the unrounded
    // value.
    action.data.param = Core::RoundHalfEvenToInt(param);
    action.data.subParam = Core::RoundHalfEvenToInt(subParam);
    action.data.floatParam = param;
    action.data.floatSubParam = subParam;
    return action;
}

} // namespace Vinesnap::Framework::Visual
