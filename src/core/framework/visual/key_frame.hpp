#pragma once

#include "core/framework/core/rgba_color.hpp"
#include "core/framework/visual/timeline_action.hpp"

#include <string>
#include <vector>

namespace Vinesnap::Framework::Visual {

class BaseElement;

struct PosParams {
    float x = 0, y = 0;
};
struct ScaleParams {
    float x = 0, y = 0;
};
struct RotationParams {
    float angle = 0; // degrees
};
struct SkewParams {
    float x = 0, y = 0;
};
struct ColorParams {
    Core::RGBAColor color;
};
struct ActionParams {
    std::vector<TimelineAction> actions;
};

// One parameter record of each kind; only the one of the keyframe's track type is meaningful.
struct KeyFrameValue {
    PosParams pos;
    ScaleParams scale;
    RotationParams rotation;
    SkewParams skew;
    ColorParams color;
    ActionParams action;
};

// One keyframe of a track: a value, the time after the previous keyframe of the same track (for
// the first keyframe, the delay after the timeline's start) and the transition of the step that
// ends at this keyframe.
struct KeyFrame {
    // Transitions.
    static constexpr int TransitionLinear = 0;
    static constexpr int TransitionImmediate = 1;
    static constexpr int TransitionEaseIn = 2;
    static constexpr int TransitionEaseOut = 3;
    static constexpr int TransitionFlashLinear = 4;
    static constexpr int TransitionFlashEaseIn = 5;
    static constexpr int TransitionFlashEaseOut = 6;
    static constexpr int TransitionFlashEaseInOut = 7;
    static constexpr int TransitionFlashEaseOutIn = 8;
    static constexpr int TransitionFlashHold = 9;
    static constexpr int TransitionFlashJump = 10;

    KeyFrameValue value;
    float time = 0;
    int trackType = 0;
    int transition = 0;

    static KeyFrame MakePos(float x, float y, int transition, float time);
    static KeyFrame MakeScale(float x, float y, int transition, float time);
    static KeyFrame MakeRotation(float angle, int transition, float time);
    static KeyFrame MakeColor(const Core::RGBAColor& color, int transition, float time);
    static KeyFrame MakeSkew(float x, float y, int transition, float time);
    static KeyFrame MakeAction(std::vector<TimelineAction> actions, float time);
    static KeyFrame MakeSingleAction(BaseElement* target, std::string action, int param, int subParam, float time);
};

} // namespace Vinesnap::Framework::Visual
