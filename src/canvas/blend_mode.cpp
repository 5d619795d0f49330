/*
 * Gives each blend mode its name as text; a value outside the three listed yields "Unknown".
 */
#include "canvas/blend_mode.hpp"

namespace Vinesnap::Rendering::Canvas {

const char* BlendModeName(BlendMode mode) {
    switch (mode) {
    case BlendMode::Src:
        return "Src";
    case BlendMode::SrcOver:
        return "SrcOver";
    case BlendMode::Plus:
        return "Plus";
    }
    return "Unknown";
}

} // namespace Vinesnap::Rendering::Canvas
