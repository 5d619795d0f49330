#pragma once

#include <string>

namespace Vinesnap::Framework::Visual {

// A named element action with two ints and two floats: the payload of a timeline action.
struct ActionData {
    std::string name;
    int param = 0;
    int subParam = 0;
    float floatParam = 0;
    float floatSubParam = 0;
};

} // namespace Vinesnap::Framework::Visual
