/*
 * Holds one shared callback per decoration or voice action in function-local statics and hands
 * each out by mutable reference, so the code that fills a slot and the code that calls it see the
 * same object.
 */
#include "core/game/flow/flow_service_slots.hpp"

#include "core/game/menus/menu_theme.hpp"
#include "core/game/seasonal/special_events.hpp"

namespace Vinesnap::GameMain {

FlowServiceSlots::ElementFactory& FlowServiceSlots::SnowfallOverlay() {
    static ElementFactory slot;
    return slot;
}

FlowServiceSlots::ElementFactory& FlowServiceSlots::HalloweenBatSwarm() {
    static ElementFactory slot;
    return slot;
}

FlowServiceSlots::StickerFactory& FlowServiceSlots::HalloweenSticker() {
    static StickerFactory slot;
    return slot;
}

std::function<void()>& FlowServiceSlots::FizzworkVoiceToggle() {
    static std::function<void()> slot;
    return slot;
}

bool FlowServiceSlots::BatsReplaceConfetti() {
    return SpecialEvents::IsHalloween() && MenuTheme::get_Active() != MenuStyle::Fizzwork;
}

// Assigns through the same references that callers use, so each slot tests as empty afterwards and
// can be filled again.
void FlowServiceSlots::Clear() {
    SnowfallOverlay() = nullptr;
    HalloweenBatSwarm() = nullptr;
    HalloweenSticker() = nullptr;
    FizzworkVoiceToggle() = nullptr;
}

} // namespace Vinesnap::GameMain
