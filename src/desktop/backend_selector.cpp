/*
 * Supplies the backend search with its inputs and its closing text. PreferenceOrder yields the
 * list that Attempt walks, ParseRendererOption yields the explicit kind that cuts that list to one
 * entry, and NoRendererMessage formats the failures Attempt has gathered once the list is used up.
 */
#include "desktop/backend_selector.hpp"

namespace Vinesnap::Desktop {

using Kind = GraphicsBackendKind;

std::vector<GraphicsBackendKind> BackendSelector::PreferenceOrder(std::string_view platform,
                                                                  std::optional<GraphicsBackendKind> explicitKind) {
    // Tested before the platform, so a forced kind has no fallback: if it fails, the selection
    // ends.
    if (explicitKind) {
        return {*explicitKind};
    }
    if (platform == "windows") {
        return {Kind::Vulkan, Kind::Angle, Kind::OpenGL, Kind::Software};
    }
    if (platform == "linux") {
        return {Kind::Vulkan, Kind::OpenGL, Kind::Software};
    }
    if (platform == "macos") {
        return {Kind::Metal, Kind::OpenGL, Kind::Software};
    }
    throw Platform::PlatformNotSupportedError(std::string(platform));
}

std::optional<GraphicsBackendKind> BackendSelector::ParseRendererOption(std::string_view value) {
    if (value == "auto") {
        return std::nullopt;
    }
    if (value == "vulkan") {
        return Kind::Vulkan;
    }
    if (value == "angle") {
        return Kind::Angle;
    }
    if (value == "gl" || value == "opengl") {
        return Kind::OpenGL;
    }
    if (value == "software") {
        return Kind::Software;
    }
    if (value == "metal") {
        return Kind::Metal;
    }
    throw Framework::Core::ArgumentError("Unknown SDL renderer '" + std::string(value) + "'.", "args");
}

// Entries keep the order of rejection, and a kind can appear twice when its release failed as
// well. Two failures read "Passed over: A (x), B (y)"; an empty span leaves the bare prefix.
std::string BackendSelector::NoRendererMessage(std::span<const RendererFailure> failures) {
    std::string message = "No desktop renderer completed its validation frame. Passed over: ";
    for (std::size_t i = 0; i < failures.size(); ++i) {
        if (i > 0) {
            message += ", ";
        }
        message += Platform::KindName(failures[i].Kind) + " (" + failures[i].Message() + ")";
    }
    return message;
}

} // namespace Vinesnap::Desktop
