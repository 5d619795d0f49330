#pragma once

#include <cstdint>

namespace Vinesnap::GameMain {

// Flags of a hook read from its level element.
enum class HookModifiers : std::uint32_t {
    None = 0,
    // Neither the hook nor its rope is drawn; the rope still works.
    Invisible = 1,
    // Not breakable: its ropes are chains only an axe cuts.
    ChainAnchor = 2,
};

constexpr HookModifiers operator|(HookModifiers a, HookModifiers b) {
    return static_cast<HookModifiers>(static_cast<std::uint32_t>(a) | static_cast<std::uint32_t>(b));
}

constexpr bool HasModifier(HookModifiers set, HookModifiers flag) {
    return (static_cast<std::uint32_t>(set) & static_cast<std::uint32_t>(flag)) != 0;
}

} // namespace Vinesnap::GameMain
