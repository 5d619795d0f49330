/*
 * Translates between TutorialEvent values and their level-data names through one shared table:
 * Name indexes it, Find scans it, and Parse builds on Find to turn a missing or unknown name into
 * an error.
 */
#include "core/game/tutorials/tutorial_event.hpp"

#include "core/game/tutorials/tutorial_values.hpp"

#include <array>

namespace Vinesnap::GameMain {

namespace {

// The position is the enum value: "start" sits at 0, "candyMoved" at 30. A new event needs its
// name at the matching index; with too few names the array would still compile and end in empty
// ones.
constexpr std::array<std::string_view, TutorialEventCount> EventNames = {
    "start",      "bubbleCapture",   "bubblePop",     "lanternCatch", "sockCatch", "mouseGrab",    "spiderSteal",
    "handGrab",   "ropeCut",         "starCollected", "candyEaten",   "pipeEnter", "spikeHit",     "electroHit",
    "gameWon",    "gameLost",        "rocketIgnite",  "bouncerHit",   "pumpFire",  "steamBurst",   "discSpin",
    "timeFreeze", "timeUnfreeze",    "gravityFlip",   "bubbled",      "inLantern", "carriedByAnt", "carriedBySnail",
    "timeFrozen", "gravityInverted", "candyMoved",
};

} // namespace

std::string_view TutorialEvents::Name(TutorialEvent event) {
    const auto index = static_cast<std::int32_t>(event);
    // The range is checked on the signed value, so a negative number cast to the enum is caught
    // before it becomes a huge index.
    return index >= 0 && index < TutorialEventCount ? EventNames[static_cast<std::size_t>(index)] : std::string_view();
}

std::optional<TutorialEvent> TutorialEvents::Find(std::string_view name) {
    for (std::size_t i = 0; i < EventNames.size(); ++i) {
        if (EventNames[i] == name) {
            return static_cast<TutorialEvent>(i);
        }
    }
    return std::nullopt;
}

TutorialEvent TutorialEvents::Parse(std::optional<std::string_view> text, std::string_view source,
                                    std::string_view attribute) {
    if (text) {
        if (const std::optional<TutorialEvent> event = Find(*text)) {
            return *event;
        }
    }
    throw TutorialValues::Invalid(source, attribute, text);
}

} // namespace Vinesnap::GameMain
