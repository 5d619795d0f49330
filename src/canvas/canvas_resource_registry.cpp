/*
 * Gives file-loaded textures the current device generation; the description is only checked for
 * being non-empty, never stored.
 */
#include "canvas/canvas_resource_registry.hpp"

#include "canvas/canvas_errors.hpp"

namespace Vinesnap::Rendering::Canvas {

std::int32_t CanvasResourceRegistry::TrackDurable(std::string_view description) {
    if (description.empty()) {
        throw ArgumentMissing("description");
    }
    return generation_;
}

} // namespace Vinesnap::Rendering::Canvas
