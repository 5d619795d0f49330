#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Vinesnap::Desktop {

// One scripted mouse event of a tap.
struct ScheduledTapEvent {
    // The presented-frame count at which it is due. 64-bit: a tap near the 32-bit limit still has
    // its release 6 frames later.
    std::int64_t Frame = 0;
    float X = 0;         // share of the window's width in points
    float Y = 0;         // share of the window's height
    bool Button = false; // false: a motion; true: a left-button event
    bool Down = false;
    friend bool operator==(const ScheduledTapEvent&, const ScheduledTapEvent&) = default;
};

// The options that let a check drive a windowed run: "--sdl-frames" (a frame limit),
// "--sdl-screenshot" (a PNG of the last frame), "--sdl-tap FRAME:X,Y" (repeatable) and
// "--sdl-lose-device FRAME" (repeatable). An option that is the last argument is ignored. Numbers
// are read in the invariant form, whatever the machine's language.
class ScriptedRun {
public:
    static constexpr int ReleaseDelayFrames = 6;

    ScriptedRun() = delete;

    // The value after the first "--sdl-frames" when it is a whole number above 0; else 0 (no limit).
    static int FrameLimit(std::span<const std::string> args);
    static std::optional<std::string> ScreenshotPath(std::span<const std::string> args);
    // A motion at FRAME - 1, the press at FRAME and the release 6 frames later, for every tap, ordered
    // by frame with the order of equal frames kept. Throws Framework::Core::ArgumentError "Could not
    // read the tap '<value>'; expected FRAME:X,Y." for a malformed value.
    static std::vector<ScheduledTapEvent> ScheduleTaps(std::span<const std::string> args);
    // The loss frames ascending. Throws Framework::Core::ArgumentError "Could not read the loss
    // frame '<value>'." for a value that is no whole number or is negative.
    static std::vector<std::int32_t> ScheduleLosses(std::span<const std::string> args);

    // A 32-bit whole number with optional white space around and a sign.
    static std::optional<std::int32_t> TryParseInteger(std::string_view text);
    // A finite decimal number with optional white space, sign, decimal point and exponent.
    static std::optional<float> TryParseNumber(std::string_view text);
};

} // namespace Vinesnap::Desktop
