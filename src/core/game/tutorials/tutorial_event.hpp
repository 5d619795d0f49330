#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace Vinesnap::GameMain {

// The game events that start tutorial prompts. Start is fired by the tutorial loader, RocketIgnite
// by the director, 1 to 23 by the scene when they happen; 24 to 30 are states the director samples
// for every active candy body in each update.
enum class TutorialEvent : std::int32_t {
    Start = 0,
    BubbleCapture = 1,
    BubblePop = 2,
    LanternCatch = 3,
    SockCatch = 4,
    MouseGrab = 5,
    SpiderSteal = 6,
    HandGrab = 7,
    RopeCut = 8,
    StarCollected = 9,
    CandyEaten = 10,
    PipeEnter = 11,
    SpikeHit = 12,
    ElectroHit = 13,
    GameWon = 14,
    GameLost = 15,
    RocketIgnite = 16,
    BouncerHit = 17,
    PumpFire = 18,
    SteamBurst = 19,
    DiscSpin = 20,
    TimeFreeze = 21,
    TimeUnfreeze = 22,
    GravityFlip = 23,
    Bubbled = 24,
    InLantern = 25,
    CarriedByAnt = 26,
    CarriedBySnail = 27,
    TimeFrozen = 28,
    GravityInverted = 29,
    CandyMoved = 30,
};

// The number of events; every event lies in 0 .. TutorialEventCount - 1.
inline constexpr int TutorialEventCount = 31;

// The states the director samples itself instead of waiting for the scene to fire them.
constexpr bool IsSampledTutorialEvent(TutorialEvent event) {
    return event >= TutorialEvent::Bubbled && event <= TutorialEvent::CandyMoved;
}

// The names of the level file's showOn attribute.
class TutorialEvents {
public:
    TutorialEvents() = delete;

    // The showOn name ("start", "bubbleCapture", ...); "" for a value outside the enumeration.
    static std::string_view Name(TutorialEvent event);
    // The event of exactly that name (case counts, nothing is trimmed); none for any other text.
    static std::optional<TutorialEvent> Find(std::string_view name);
    // The same for an attribute; a missing or unknown name is a TutorialDataError on the attribute.
    static TutorialEvent Parse(std::optional<std::string_view> text, std::string_view source,
                               std::string_view attribute);
};

} // namespace Vinesnap::GameMain
