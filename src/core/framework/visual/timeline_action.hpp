#pragma once

#include "core/framework/visual/action_data.hpp"
#include "core/framework/visual/element_link.hpp"

#include <string>

namespace Vinesnap::Framework::Visual {

// A named element action fired by a timeline's action track: the target handles `data`. The
// target is often another element than the timeline's own (a sibling, a child) and may be
// destroyed first; the link then reads none and the action is skipped.
struct TimelineAction {
    ElementLink target;
    ActionData data;

    // Stores both ints and their float copies.
    static TimelineAction CreateAction(BaseElement* target, std::string name, int param, int subParam);
    // Stores the floats and, as the ints, the floats rounded half to even (saturating, NaN 0).
    static TimelineAction CreateAction(BaseElement* target, std::string name, float param, float subParam);
};

} // namespace Vinesnap::Framework::Visual
