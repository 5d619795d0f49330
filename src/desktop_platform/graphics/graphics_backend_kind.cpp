/*
 * Converts back-end kinds to text and back through one table, so both directions agree on the
 * names.
 */
#include "desktop_platform/graphics/graphics_backend_kind.hpp"

#include <array>
#include <charconv>
#include <cstdint>
#include <utility>

namespace Vinesnap::Desktop::Platform {

namespace {

constexpr std::array<std::pair<GraphicsBackendKind, std::string_view>, 5> Names{{
    {GraphicsBackendKind::Vulkan, "Vulkan"},
    {GraphicsBackendKind::Metal, "Metal"},
    {GraphicsBackendKind::OpenGL, "OpenGL"},
    {GraphicsBackendKind::Angle, "Angle"},
    {GraphicsBackendKind::Software, "Software"},
}};

} // namespace

std::string KindName(GraphicsBackendKind kind) {
    for (const auto& [member, name] : Names) {
        if (member == kind) {
            return std::string(name);
        }
    }
    return std::to_string(static_cast<int>(kind));
}

std::optional<GraphicsBackendKind> TryParseKind(std::string_view text) {
    for (const auto& [member, name] : Names) {
        if (name == text) {
            return member;
        }
    }
    // std::from_chars accepts a minus sign but no plus sign, so one leading plus is removed first:
    // "+3" gives Angle.
    std::string_view digits = text;
    if (!digits.empty() && digits.front() == '+') {
        digits.remove_prefix(1);
    }
    std::int32_t value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // The whole text must be consumed, so "3x" is refused, as is a number too large for 32 bits.
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size()) {
        return std::nullopt;
    }
    // The range is not checked: "7" gives a value without a name, which KindName writes as "7"
    // again.
    return static_cast<GraphicsBackendKind>(value);
}

} // namespace Vinesnap::Desktop::Platform
