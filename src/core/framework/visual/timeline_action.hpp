#pragma once

#include "core/framework/visual/action_data.hpp"

#include <string>

namespace Vinesnap::Framework::Visual {

class BaseElement;

// A named element action fired by a timeline's action track: the target handles `data`.
struct TimelineAction {
    BaseElement* target = nullptr; // a link, not owned
    ActionData data;

    // Stores both ints and their float copies.
    static TimelineAction CreateAction(BaseElement* target, std::string name, int param, int subParam);
    // Stores the floats and, as the ints, the floats rounded half to even (saturating, NaN 0).
    static TimelineAction CreateAction(BaseElement* target, std::string name, float param, float subParam);
};

} // namespace Vinesnap::Framework::Visual
