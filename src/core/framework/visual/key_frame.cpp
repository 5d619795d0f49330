/*
 * Builds keyframes for the different track types. A shared helper sets the type, transition and
 * time, then each maker writes the value record that belongs to the type it passed. The two must
 * stay matched, since the track type tells which record counts.
 */
#include "core/framework/visual/key_frame.hpp"

#include "core/framework/visual/track.hpp"

#include <utility>

namespace Vinesnap::Framework::Visual {

namespace {

// The value records keep their defaults here, so a maker has to write just its own.
KeyFrame Make(int trackType, int transition, float time) {
    KeyFrame frame;
    frame.trackType = trackType;
    frame.transition = transition;
    frame.time = time;
    return frame;
}

} // namespace

KeyFrame KeyFrame::MakePos(float x, float y, int transition, float time) {
    KeyFrame frame = Make(Track::TrackPosition, transition, time);
    frame.value.pos = {x, y};
    return frame;
}

KeyFrame KeyFrame::MakeScale(float x, float y, int transition, float time) {
    KeyFrame frame = Make(Track::TrackScale, transition, time);
    frame.value.scale = {x, y};
    return frame;
}

KeyFrame KeyFrame::MakeRotation(float angle, int transition, float time) {
    KeyFrame frame = Make(Track::TrackRotation, transition, time);
    frame.value.rotation.angle = angle;
    return frame;
}

KeyFrame KeyFrame::MakeColor(const Core::RGBAColor& color, int transition, float time) {
    KeyFrame frame = Make(Track::TrackColor, transition, time);
    frame.value.color.color = color;
    return frame;
}

KeyFrame KeyFrame::MakeSkew(float x, float y, int transition, float time) {
    KeyFrame frame = Make(Track::TrackSkew, transition, time);
    frame.value.skew = {x, y};
    return frame;
}

KeyFrame KeyFrame::MakeAction(std::vector<TimelineAction> actions, float time) {
    // An action keyframe takes no transition from its caller; linear is stored as a fixed choice.
    KeyFrame frame = Make(Track::TrackAction, TransitionLinear, time);
    // The list was taken by value, so a caller that moves it in has no actions copied.
    frame.value.action.actions = std::move(actions);
    return frame;
}

KeyFrame KeyFrame::MakeSingleAction(BaseElement* target, std::string action, int param, int subParam, float time) {
    std::vector<TimelineAction> actions;
    // A single action becomes a list of one, so both action makers yield the same form of
    // keyframe.
    actions.push_back(TimelineAction::CreateAction(target, std::move(action), param, subParam));
    return MakeAction(std::move(actions), time);
}

} // namespace Vinesnap::Framework::Visual
