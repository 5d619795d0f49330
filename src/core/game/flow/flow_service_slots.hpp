#pragma once

#include "core/framework/core/rectangle.hpp"
#include "core/framework/visual/base_element.hpp"

#include <functional>
#include <memory>

namespace Vinesnap::GameMain {

// The seasonal decorations and the fizzwork voice toggle that the game flow and the menus show,
// built in their own rooms of the game and connected here. Every slot does nothing while it is
// empty, so the screens work (without the decoration) until its maker fills it.
class FlowServiceSlots {
public:
    using ElementFactory = std::function<std::unique_ptr<Framework::Visual::BaseElement>()>;
    // The panel's painted extent and the free area around it, both in the sticker's container.
    using StickerFactory = std::function<std::unique_ptr<Framework::Visual::BaseElement>(
        const Framework::Core::Rectangle& panel, const Framework::Core::Rectangle& freeArea)>;

    FlowServiceSlots() = delete;

    // A new full-screen snowfall, already started.
    static ElementFactory& SnowfallOverlay();
    // A new bat swarm (it stands in for the confetti in October).
    static ElementFactory& HalloweenBatSwarm();
    // A costume sticker placed in the free area, or none when there is no room.
    static StickerFactory& HalloweenSticker();
    // Flips the fizzwork voice preference, then stops the voice or plays a start line.
    static std::function<void()>& FizzworkVoiceToggle();

    // In October, outside the fizzwork theme, bats and a sticker take the place of the confetti.
    static bool BatsReplaceConfetti();

    // Empties every slot.
    static void Clear();
};

} // namespace Vinesnap::GameMain
