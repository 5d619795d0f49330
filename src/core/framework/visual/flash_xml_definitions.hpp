#pragma once

#include "core/framework/helpers/insertion_ordered_map.hpp"

#include <string>
#include <vector>

namespace Vinesnap::Framework::Visual {

// The parsed form of one Flash-XML animation file. Filled once by FlashXmlImporter and only read
// afterwards, so one definition is shared by everyone who asks for the same path. Every `Time` is
// the delay in seconds after the previous keyframe of the same list; every `Transition` is the
// file's own code (the player maps it to a timeline transition).

struct FlashXmlFloat1KeyFrame {
    float Value = 0;
    int Transition = 0;
    float Time = 0;
};

struct FlashXmlFloat2KeyFrame {
    float X = 0, Y = 0;
    int Transition = 0;
    float Time = 0;
};

struct FlashXmlFloat4KeyFrame {
    float R = 0, G = 0, B = 0, A = 0;
    int Transition = 0;
    float Time = 0;
};

struct FlashXmlActionCommand {
    std::string Command, Target, Param1, Param2;
};

// Action tokens of one moment: the first token's transition and time, its commands in token order.
struct FlashXmlActionGroupKeyFrame {
    std::vector<FlashXmlActionCommand> Commands;
    int Transition = 0;
    float Time = 0;
};

// One "Timeline" of an "Image": six keyframe lists in the order of the timeline tracks.
struct FlashXmlTimelineDefinition {
    int Id = 0;
    std::vector<FlashXmlFloat2KeyFrame> Pos, Scale;
    std::vector<FlashXmlFloat1KeyFrame> Rot;
    std::vector<FlashXmlFloat2KeyFrame> Skew;
    std::vector<FlashXmlFloat4KeyFrame> Color;
    std::vector<FlashXmlActionGroupKeyFrame> Action;
};

// One "Timeline" directly under the root: it gives its animation id a duration.
struct FlashXmlRootTimelineDefinition {
    std::vector<FlashXmlActionGroupKeyFrame> Actions;
    int Id = 0;
    float Duration = 0; // the sum of the groups' times
};

// One "Image": a part of the stage, one atlas quad of a texture resource.
struct FlashXmlPartDefinition {
    std::string Name; // the target of action commands
    std::string TextureResourceName;
    Helpers::InsertionOrderedMap<int, FlashXmlTimelineDefinition> Timelines; // in file order
    std::vector<int> EmptyTimelineIds;                                       // ids for which the part is to be hidden
    int QuadToDraw = 0;
    float AnchorX = 0, AnchorY = 0; // pixels of the part
    float RotationCenterX = 0, RotationCenterY = 0;
};

struct FlashXmlAnimationDefinition {
    std::string TextureResourceName; // of the stage
    std::vector<FlashXmlPartDefinition> Parts;
    Helpers::InsertionOrderedMap<int, float> RootTimelineDurations;
    Helpers::InsertionOrderedMap<int, FlashXmlRootTimelineDefinition> RootTimelines;
    float Width = 0, Height = 0; // design units
};

} // namespace Vinesnap::Framework::Visual
