#pragma once

#include "core/framework/core/rgba_color.hpp"
#include "core/framework/core/vector.hpp"

namespace Vinesnap::Framework::Visual {

// One particle, stored by value in its system's preallocated array.
struct Particle {
    Core::Vector startPos;
    Core::Vector pos;
    Core::Vector dir; // units per second
    float radialAccel = 0;
    float tangentialAccel = 0;
    Core::RGBAColor color;
    Core::RGBAColor deltaColor; // per second
    float size = 0;
    float deltaSize = 0;     // per second
    float life = 0;          // seconds left
    float deltaRotation = 0; // radians per second
    float rotation = 0;      // radians
    float width = 0, height = 0;
};

} // namespace Vinesnap::Framework::Visual
