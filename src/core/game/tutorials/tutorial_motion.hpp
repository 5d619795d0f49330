#pragma once

#include "core/framework/core/vector.hpp"

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace Vinesnap::Framework::Visual {
class BaseElement;
class Timeline;
} // namespace Vinesnap::Framework::Visual

namespace Vinesnap::GameMain {

enum class TutorialEase : std::int32_t {
    None = 0,
    In = 1,
    Out = 2,
};

// The travel of a prompt in step with each of its passes: it rests at its start for MoveDelay,
// runs straight legs to each offset (design units from the start, at the prompt's moveSpeed, each
// leg with its own easing), and rests on the last point for what is left of the pass.
//
// Path text: comma-separated numbers read in pairs (one trailing comma allowed; an empty item is
// 0), at most MaxPoints pairs. Ease text: "none", "in" or "out" per leg, or one for every leg.
struct TutorialMotion {
    // A longer path is refused: its key frames are repeated for every pass of the prompt.
    static constexpr int MaxPoints = 64;

    std::vector<Framework::Core::Vector> Offsets;
    std::vector<TutorialEase> Eases;
    std::vector<float> LegSeconds;
    float MoveDelay = 0.0f;
    float RemainingHold = 0.0f;

    // MoveDelay and every leg.
    float TravelSeconds() const;
    // Position key frames of one pass: the start, the move delay's rest, the legs and the final rest.
    int KeyFrameCount() const;

    // None when there is no path text. A path or an ease that breaks its grammar, and a travel
    // longer than the pass, are TutorialDataErrors on "path" or "ease".
    static std::optional<TutorialMotion> Parse(std::optional<std::string_view> path, float speed,
                                               std::optional<std::string_view> ease, float moveDelay, float passSeconds,
                                               std::string_view source);

    // Appends one pass of position key frames, starting at the element's position.
    void AddKeyFrames(Framework::Visual::Timeline& timeline, const Framework::Visual::BaseElement& element) const;

    // The key-frame transition of an ease: linear, ease in or ease out.
    static int Transition(TutorialEase ease);
};

} // namespace Vinesnap::GameMain
