/*
 * Reads the scripted-run options from the raw argument list and turns them into a limit, a path
 * and frame schedules. Options with a single value go through ValueAfterFirst, while the
 * repeatable ones are collected by a scan of the whole list and sorted by frame. The two number
 * parsers answer nothing for bad text and leave the consequence to the caller: FrameLimit falls
 * back to 0, the schedules throw.
 */
#include "desktop/scripted_run.hpp"

#include "core/framework/core/argument_error.hpp"
#include "core/framework/helpers/ascii_text.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace Vinesnap::Desktop {

namespace {

// from_chars takes "-" but not "+".
std::string_view DropPlus(std::string_view text) {
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        // Without this, "+-5" would become "-5" and pass as a number; the empty view makes both
        // parsers refuse it.
        if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
            return {};
        }
    }
    return text;
}

std::optional<std::string> ValueAfterFirst(std::span<const std::string> args, std::string_view option) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == option) {
            if (i + 1 < args.size()) {
                return args[i + 1];
            }
            return std::nullopt;
        }
    }
    return std::nullopt;
}

// Either separator is accepted in either place: "120:0.5,0.25" and "120,0.5:0.25" both give three
// pieces. The pieces point into the given text, which must outlive them.
std::vector<std::string_view> SplitTap(std::string_view value) {
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    // Runs one step past the last character to close the final piece, so an empty value gives one
    // empty piece.
    for (std::size_t i = 0; i <= value.size(); ++i) {
        if (i == value.size() || value[i] == ':' || value[i] == ',') {
            pieces.push_back(value.substr(start, i - start));
            start = i + 1;
        }
    }
    return pieces;
}

} // namespace

std::optional<std::int32_t> ScriptedRun::TryParseInteger(std::string_view text) {
    text = DropPlus(Framework::Helpers::TrimBlanks(text));
    std::int32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The end check refuses trailing text such as "12x", and a number outside 32 bits, such as
    // 3000000000, comes back as an error.
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

std::optional<float> ScriptedRun::TryParseNumber(std::string_view text) {
    text = DropPlus(Framework::Helpers::TrimBlanks(text));
    float value = 0;
    const auto [end, error] =
        std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
    // from_chars also reads "inf" and "nan", hence the extra test for a finite value.
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

int ScriptedRun::FrameLimit(std::span<const std::string> args) {
    const std::optional<std::string> value = ValueAfterFirst(args, "--sdl-frames");
    const std::optional<std::int32_t> limit = value ? TryParseInteger(*value) : std::nullopt;
    return limit && *limit > 0 ? *limit : 0;
}

std::optional<std::string> ScriptedRun::ScreenshotPath(std::span<const std::string> args) {
    return ValueAfterFirst(args, "--sdl-screenshot");
}

std::vector<ScheduledTapEvent> ScriptedRun::ScheduleTaps(std::span<const std::string> args) {
    std::vector<ScheduledTapEvent> events;
    for (std::size_t i = 0; i + 1 < args.size(); ++i) {
        if (args[i] != "--sdl-tap") {
            continue;
        }
        const std::string& value = args[i + 1];
        const std::vector<std::string_view> pieces = SplitTap(value);
        // A wrong number of pieces leaves all three values empty, so the single test below covers
        // both a bad shape and a bad number.
        const std::optional<std::int32_t> frame = pieces.size() == 3 ? TryParseInteger(pieces[0]) : std::nullopt;
        const std::optional<float> x = pieces.size() == 3 ? TryParseNumber(pieces[1]) : std::nullopt;
        const std::optional<float> y = pieces.size() == 3 ? TryParseNumber(pieces[2]) : std::nullopt;
        if (!frame || !x || !y) {
            throw Framework::Core::ArgumentError("Could not read the tap '" + value + "'; expected FRAME:X,Y.", "args");
        }
        const std::int64_t f = *frame;
        // "120:0.5,0.25" gives a motion at 119, the press at 120 and the release at 126.
        events.push_back({f - 1, *x, *y, false, false});
        events.push_back({f, *x, *y, true, true});
        events.push_back({f + ReleaseDelayFrames, *x, *y, true, false});
    }
    // Taps at 10 and 16, given in that order, put a release and a press both on frame 16. The
    // stable sort keeps the release first; otherwise the second press could come while the button
    // is still down.
    std::stable_sort(events.begin(), events.end(),
                     [](const ScheduledTapEvent& a, const ScheduledTapEvent& b) { return a.Frame < b.Frame; });
    return events;
}

std::vector<std::int32_t> ScriptedRun::ScheduleLosses(std::span<const std::string> args) {
    std::vector<std::int32_t> frames;
    for (std::size_t i = 0; i + 1 < args.size(); ++i) {
        if (args[i] != "--sdl-lose-device") {
            continue;
        }
        const std::optional<std::int32_t> frame = TryParseInteger(args[i + 1]);
        if (!frame || *frame < 0) {
            throw Framework::Core::ArgumentError("Could not read the loss frame '" + args[i + 1] + "'.", "args");
        }
        frames.push_back(*frame);
    }
    // Duplicates stay in the list, and equal numbers need no stable order.
    std::sort(frames.begin(), frames.end());
    return frames;
}

} // namespace Vinesnap::Desktop
