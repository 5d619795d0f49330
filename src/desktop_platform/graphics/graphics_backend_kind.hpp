#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace Vinesnap::Desktop::Platform {

// The graphics back-ends a desktop host can draw through. The member names are the text of the
// renderer marker, of failure lists, of log entries and of the window title.
enum class GraphicsBackendKind {
    Vulkan = 0,
    Metal = 1,
    OpenGL = 2,
    Angle = 3,
    Software = 4,
};

// The member name; the number for a value outside the enumeration.
std::string KindName(GraphicsBackendKind kind);

// A member name in its exact case, or a decimal number taken as the value; none otherwise.
std::optional<GraphicsBackendKind> TryParseKind(std::string_view text);

} // namespace Vinesnap::Desktop::Platform
