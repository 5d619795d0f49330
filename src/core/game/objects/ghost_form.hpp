#pragma once

#include <cstdint>

namespace Vinesnap::GameMain {

// What a ghost shows: a set of these flags names the forms a level allows.
enum class GhostForm : std::int32_t {
    None = 0,
    Idle = 1,
    Bubble = 2,
    Grab = 4,
    Bouncer = 8,
};

constexpr GhostForm operator|(GhostForm a, GhostForm b) {
    return static_cast<GhostForm>(static_cast<std::int32_t>(a) | static_cast<std::int32_t>(b));
}

constexpr GhostForm operator&(GhostForm a, GhostForm b) {
    return static_cast<GhostForm>(static_cast<std::int32_t>(a) & static_cast<std::int32_t>(b));
}

// The set holds the form.
constexpr bool HasGhostForm(GhostForm set, GhostForm form) {
    return (set & form) != GhostForm::None;
}

} // namespace Vinesnap::GameMain
