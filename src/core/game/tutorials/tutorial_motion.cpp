/*
 * Turns a prompt's path and ease text into timed straight legs, then into position key frames.
 * Parse reads the offsets first, because their count decides how many eases are needed, then
 * derives each leg's seconds from its length and the speed. What the travel leaves of the pass
 * becomes RemainingHold, so the key frames of one pass add up to the pass length. AddKeyFrames
 * relies on Offsets, Eases and LegSeconds having equal sizes, which Parse ensures.
 */
#include "core/game/tutorials/tutorial_motion.hpp"

#include "core/framework/visual/base_element.hpp"
#include "core/framework/visual/key_frame.hpp"
#include "core/framework/visual/timeline.hpp"
#include "core/game/tutorials/tutorial_values.hpp"

#include <cmath>
#include <string>

namespace Vinesnap::GameMain {

using Framework::Core::Vector;
using Framework::Visual::KeyFrame;

namespace {

// With the trailing comma dropped, "30,40,30,100," gives the points (30,40) and (30,100), and
// "10,,20,5" gives (10,0) and (20,5). An odd count of items or more than MaxPoints pairs is
// refused before any number is read.
std::vector<Vector> ParseOffsets(std::string_view text, std::string_view source) {
    std::string_view items = text;
    if (items.ends_with(',')) {
        items.remove_suffix(1);
    }
    const std::vector<std::string_view> parts = TutorialValues::SplitAtCommas(items);
    if (parts.size() % 2 != 0 || parts.size() / 2 > static_cast<std::size_t>(TutorialMotion::MaxPoints)) {
        throw TutorialValues::Invalid(source, "path", text);
    }
    const auto coordinate = [&](std::string_view item) {
        if (item.empty()) {
            return 0.0f;
        }
        const std::optional<float> value = TutorialValues::ReadNumber(item);
        if (!value) {
            throw TutorialValues::Invalid(source, "path", text);
        }
        return *value;
    };
    std::vector<Vector> points;
    points.reserve(parts.size() / 2);
    for (std::size_t i = 0; i < parts.size(); i += 2) {
        const float x = coordinate(parts[i]);
        points.emplace_back(x, coordinate(parts[i + 1]));
    }
    return points;
}

std::vector<TutorialEase> ParseEases(std::optional<std::string_view> text, std::size_t legs, std::string_view source) {
    if (!text) {
        return std::vector<TutorialEase>(legs, TutorialEase::None);
    }
    std::vector<TutorialEase> eases;
    for (const std::string_view item : TutorialValues::SplitAtCommas(*text)) {
        if (item == "none") {
            eases.push_back(TutorialEase::None);
        } else if (item == "in") {
            eases.push_back(TutorialEase::In);
        } else if (item == "out") {
            eases.push_back(TutorialEase::Out);
        } else {
            throw TutorialValues::Invalid(source, "ease", text);
        }
    }
    if (eases.size() == 1) {
        eases.assign(legs, eases.front());
    }
    // One ease per leg is required from here on, since AddKeyFrames uses the same index for Eases
    // and Offsets.
    if (eases.size() != legs) {
        throw TutorialValues::Invalid(source, "ease", text);
    }
    return eases;
}

} // namespace

float TutorialMotion::TravelSeconds() const {
    float travel = MoveDelay;
    for (const float leg : LegSeconds) {
        travel += leg;
    }
    return travel;
}

// Serves as a capacity, so it must not fall below what AddKeyFrames appends. Two points with a
// move delay and a final rest need 2 + 1 + 1 + 1 = 5.
int TutorialMotion::KeyFrameCount() const {
    return static_cast<int>(Offsets.size()) + (MoveDelay > 0.0f ? 1 : 0) + (RemainingHold > 0.0f ? 1 : 0) + 1;
}

std::optional<TutorialMotion> TutorialMotion::Parse(std::optional<std::string_view> path, float speed,
                                                    std::optional<std::string_view> ease, float moveDelay,
                                                    float passSeconds, std::string_view source) {
    if (!path) {
        return std::nullopt;
    }
    TutorialMotion motion;
    motion.Offsets = ParseOffsets(*path, source);
    motion.Eases = ParseEases(ease, motion.Offsets.size(), source);
    motion.MoveDelay = moveDelay;
    Vector from(0.0f, 0.0f);
    motion.LegSeconds.reserve(motion.Offsets.size());
    for (const Vector& to : motion.Offsets) {
        const float dx = to.x - from.x;
        const float dy = to.y - from.y;
        // Offsets count from the start, but a leg runs from the previous point. At speed 100,
        // (30,40) is 50 units away and takes 0.5 s; going on to (30,100) is 60 units and takes 0.6
        // s. The speed must be above zero.
        motion.LegSeconds.push_back(std::sqrt(dx * dx + dy * dy) / speed);
        from = to;
    }
    const float travel = motion.TravelSeconds();
    const float remaining = passSeconds - travel;
    // A travel that exactly fills the pass is accepted and leaves no rest. With a 0.4 s delay the
    // legs above travel 1.5 s, so a 6.5 s pass keeps a rest of 5 s.
    if (remaining < 0.0f) {
        const std::string value = "travel of " + TutorialValues::FormatSeconds(travel) + "s exceeds the " +
                                  TutorialValues::FormatSeconds(passSeconds) + "s pass";
        throw TutorialValues::Invalid(source, "path", value);
    }
    motion.RemainingHold = remaining;
    return motion;
}

void TutorialMotion::AddKeyFrames(Framework::Visual::Timeline& timeline,
                                  const Framework::Visual::BaseElement& element) const {
    const float x = element.x;
    const float y = element.y;
    // The immediate frame at time 0 puts the element back at its start when another pass follows;
    // without it the next pass would set out from the last point.
    timeline.AddKeyFrame(KeyFrame::MakePos(x, y, KeyFrame::TransitionImmediate, 0.0f));
    if (MoveDelay > 0.0f) {
        timeline.AddKeyFrame(KeyFrame::MakePos(x, y, KeyFrame::TransitionLinear, MoveDelay));
    }
    for (std::size_t i = 0; i < Offsets.size(); ++i) {
        timeline.AddKeyFrame(
            KeyFrame::MakePos(x + Offsets[i].x, y + Offsets[i].y, Transition(Eases[i]), LegSeconds[i]));
    }
    if (RemainingHold > 0.0f && !Offsets.empty()) {
        const Vector& last = Offsets.back();
        timeline.AddKeyFrame(KeyFrame::MakePos(x + last.x, y + last.y, KeyFrame::TransitionLinear, RemainingHold));
    }
}

int TutorialMotion::Transition(TutorialEase ease) {
    switch (ease) {
    case TutorialEase::In:
        return KeyFrame::TransitionEaseIn;
    case TutorialEase::Out:
        return KeyFrame::TransitionEaseOut;
    case TutorialEase::None:
        break;
    }
    return KeyFrame::TransitionLinear;
}

} // namespace Vinesnap::GameMain
