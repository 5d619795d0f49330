/*
 * Turns a parsed definition into live elements and timelines, and switches between animations by
 * id. The parts are built first and become children of the stage, which owns them; the caller's
 * list holds plain pointers to them and must not be used after the stage is gone. Part timelines
 * carry the visible changes and actions, while the stage's own timelines carry nothing but delays
 * that mark how long an id lasts. Playing an id therefore takes two calls, one for the parts and
 * one for the stage.
 */
#include "core/framework/visual/flash_xml_target_animation_backend.hpp"

#include "core/common/parsing_helpers.hpp"
#include "core/framework/core/numeric_conversions.hpp"
#include "core/framework/visual/flash_xml_image.hpp"
#include "core/framework/visual/flash_xml_stage_root.hpp"
#include "core/framework/visual/key_frame.hpp"
#include "core/framework/visual/texture_2d.hpp"
#include "core/framework/visual/timeline.hpp"
#include "core/framework/visual/track.hpp"

#include <algorithm>

namespace Vinesnap::Framework::Visual {

using Vinesnap::Helpers::ParsingHelpers;

namespace {

constexpr std::int8_t kTopLeft = BaseElement::AnchorLeft | BaseElement::AnchorTop;
constexpr float kMascotStageScale = 1.73f;

// -1 stands for no looping id, whatever ids a file uses.
bool IsLoopId(int id, int loopId1, int loopId2) {
    return (loopId1 >= 0 && id == loopId1) || (loopId2 >= 0 && id == loopId2);
}

bool IsWanted(int id, const std::optional<std::span<const int>>& onlyIds) {
    // No list at all means that each id is wanted; a list that is present but empty means that
    // none is.
    return !onlyIds || std::find(onlyIds->begin(), onlyIds->end(), id) != onlyIds->end();
}

void StopCurrentTimeline(BaseElement& element) {
    // Made once: the action's name would otherwise be allocated for every part a switch hides.
    static const ActionData stop{"ACTION_STOP_TIMELINE", 0, 0, 0, 0};
    element.HandleAction(stop);
}

} // namespace

std::unique_ptr<FlashXmlStageRoot>
FlashXmlTargetAnimationBackend::CreateStageRoot(const FlashXmlAnimationDefinition& definition) {
    auto stage = std::make_unique<FlashXmlStageRoot>();
    stage->InitWithTexture(Image::TextureForResource("char_animations_smooth"));
    stage->SetDrawQuad(0);
    // The stage's own quad is only a carrier: invisible, and the parts keep their own colours.
    stage->color = Core::RGBAColor(0, 0, 0, 0);
    stage->childsInheritColor = false;
    stage->scaleX = kMascotStageScale;
    stage->scaleY = kMascotStageScale;
    stage->useCustomAnchor = true;
    stage->customAnchorX = 3.468208f; // 6 / 1.73
    stage->customAnchorY = 3.468208f;
    // The size is in design units, without the stage scale, and is set after the quad is chosen so
    // that it is the one that remains.
    stage->width = Core::RoundHalfEvenToInt(definition.Width);
    stage->height = Core::RoundHalfEvenToInt(definition.Height);
    return stage;
}

void FlashXmlTargetAnimationBackend::BuildParts(const FlashXmlAnimationDefinition& definition, BaseElement& stage,
                                                PartsList& partsList, int loopId1, int loopId2,
                                                std::optional<std::span<const int>> onlyIds) {
    PartsByName partsByName;
    // The list may already hold parts of another definition. With five in it, part 0 of this one
    // sits at index 5, and the second loop must start there.
    const std::size_t first = partsList.size();
    for (const FlashXmlPartDefinition& part : definition.Parts) {
        auto image = std::make_unique<FlashXmlImage>();
        image->InitWithTexture(Image::TextureForResource(part.TextureResourceName));
        image->anchor = kTopLeft;
        image->parentAnchor = kTopLeft;
        // A part starts visible if it takes part in the first looping animation. With loopId1 at
        // -1 all parts stay hidden until PlayTimeline is called.
        image->visible = loopId1 >= 0 && part.Timelines.Contains(loopId1);
        image->useCustomAnchor = true;
        image->customAnchorX = part.AnchorX;
        image->customAnchorY = part.AnchorY;
        image->rotationCenterX = part.RotationCenterX;
        image->rotationCenterY = part.RotationCenterY;
        image->SetDrawQuad(part.QuadToDraw);
        // Taken before the image is moved into the stage; the pointer remains good as long as the
        // stage keeps the child.
        FlashXmlImage* placed = image.get();
        stage.AddChild(std::move(image));
        partsList.push_back(placed);
        // An unnamed part cannot be addressed by another part's action. When two parts share a
        // name, the later one receives the actions.
        if (!part.Name.empty()) {
            partsByName[part.Name] = placed;
        }
    }
    // Once every part exists, so that an action may target a later part too.
    for (std::size_t i = 0; i < definition.Parts.size(); ++i) {
        BuildTimelines(*partsList[first + i], definition.Parts[i], partsByName, loopId1, loopId2, onlyIds);
    }
}

// No id filter applies here, unlike for the parts, so the stage gets a driver for each root
// timeline of the file.
void FlashXmlTargetAnimationBackend::BuildRootTimelines(const FlashXmlAnimationDefinition& definition,
                                                        BaseElement& stage, int loopId1, int loopId2) {
    for (const auto& [id, root] : definition.RootTimelines) {
        std::unique_ptr<Timeline> driver = CreateRootDriverTimeline(root);
        if (IsLoopId(id, loopId1, loopId2)) {
            driver->loopType = Timeline::LoopReplay;
        }
        stage.AddTimelinewithID(std::move(driver), id);
    }
}

void FlashXmlTargetAnimationBackend::BuildTimelines(FlashXmlImage& partImage,
                                                    const FlashXmlPartDefinition& partDefinition,
                                                    const PartsByName& partsByName, int loopId1, int loopId2,
                                                    std::optional<std::span<const int>> onlyIds) {
    for (const auto& [id, definition] : partDefinition.Timelines) {
        if (!IsWanted(id, onlyIds)) {
            continue;
        }
        // The longest track decides the capacity: 3 positions and 5 colours give 5 + 2 = 7.
        // Limiting the count to INT_MAX - 2 keeps the addition from overflowing an int.
        const std::size_t n = std::max({definition.Pos.size(), definition.Scale.size(), definition.Rot.size(),
                                        definition.Skew.size(), definition.Color.size(), definition.Action.size()});
        // A timeline without keyframes is not added, so the id counts as missing: PlayTimeline
        // hides the part, unless the empty ids below supply a timeline for it.
        if (n == 0) {
            continue;
        }
        auto timeline =
            std::make_unique<Timeline>(static_cast<int>(std::min<std::size_t>(n, INT_MAX - 2)) + 2, Timeline::LoopNone);
        for (const FlashXmlFloat2KeyFrame& k : definition.Pos) {
            timeline->AddKeyFrame(KeyFrame::MakePos(k.X, k.Y, MapTransition(k.Transition), k.Time));
        }
        for (const FlashXmlFloat2KeyFrame& k : definition.Scale) {
            timeline->AddKeyFrame(KeyFrame::MakeScale(k.X, k.Y, MapTransition(k.Transition), k.Time));
        }
        for (const FlashXmlFloat1KeyFrame& k : definition.Rot) {
            timeline->AddKeyFrame(KeyFrame::MakeRotation(k.Value, MapTransition(k.Transition), k.Time));
        }
        for (const FlashXmlFloat2KeyFrame& k : definition.Skew) {
            timeline->AddKeyFrame(KeyFrame::MakeSkew(k.X, k.Y, MapTransition(k.Transition), k.Time));
        }
        for (const FlashXmlFloat4KeyFrame& k : definition.Color) {
            timeline->AddKeyFrame(
                KeyFrame::MakeColor(Core::RGBAColor(k.R, k.G, k.B, k.A), MapTransition(k.Transition), k.Time));
        }
        for (const FlashXmlActionGroupKeyFrame& group : definition.Action) {
            std::vector<TimelineAction> actions;
            for (const FlashXmlActionCommand& command : group.Commands) {
                // Commands that are unknown or aim at an unknown part come back empty and are left
                // out, while the rest of the group is kept.
                if (std::optional<TimelineAction> action = BuildAction(partImage, command, partsByName)) {
                    actions.push_back(std::move(*action));
                }
            }
            // A group whose commands were all dropped adds nothing, not even its delay.
            if (!actions.empty()) {
                timeline->AddKeyFrame(KeyFrame::MakeAction(std::move(actions), group.Time));
            }
        }
        if (IsLoopId(id, loopId1, loopId2)) {
            timeline->loopType = Timeline::LoopReplay;
        }
        partImage.AddTimelinewithID(std::move(timeline), id);
    }
    for (const int id : partDefinition.EmptyTimelineIds) {
        // A timeline with keyframes takes precedence over an entry in the empty list. The same
        // test skips an id listed twice, as the first pass has already added its timeline.
        if (!IsWanted(id, onlyIds) || partImage.GetTimeline(id) != nullptr) {
            continue;
        }
        std::unique_ptr<Timeline> hidden = CreateHiddenTimeline();
        if (Track* actions = hidden->GetTrack(Track::TrackAction)) {
            // The hidden timeline is made without a target, so the part is filled in here. Its
            // action track has a keyframe 0 because CreateHiddenTimeline adds exactly one.
            for (TimelineAction& action : actions->keyFrames[0].value.action.actions) {
                action.target = &partImage;
            }
        }
        if (IsLoopId(id, loopId1, loopId2)) {
            hidden->loopType = Timeline::LoopReplay;
        }
        partImage.AddTimelinewithID(std::move(hidden), id);
    }
}

// Hides the part as soon as it plays. This is needed because PlayTimeline makes a part visible
// whenever it has a timeline of the id, even one that stands for an empty animation.
std::unique_ptr<Timeline> FlashXmlTargetAnimationBackend::CreateHiddenTimeline() {
    auto timeline = std::make_unique<Timeline>(3, Timeline::LoopNone);
    timeline->AddKeyFrame(KeyFrame::MakeSingleAction(nullptr, "ACTION_SET_VISIBLE", 0, 0, 0));
    return timeline;
}

std::unique_ptr<Timeline>
FlashXmlTargetAnimationBackend::CreateRootDriverTimeline(const FlashXmlRootTimelineDefinition& root) {
    auto timeline = std::make_unique<Timeline>(
        static_cast<int>(std::min<std::size_t>(root.Actions.size(), INT_MAX - 2)) + 2, Timeline::LoopNone);
    for (const FlashXmlActionGroupKeyFrame& group : root.Actions) {
        // Unlike in a part's timeline, groups keep their delay without any action: times 0.5 and
        // 0.25 make a driver that ends after 0.75 seconds. The file's root commands themselves are
        // not carried out.
        timeline->AddKeyFrame(KeyFrame::MakeAction({}, group.Time));
    }
    return timeline;
}

// "self" means the part that owns the timeline; other targets are looked up among the parts of the
// same definition. The action stores a plain pointer, which works because both parts belong to the
// same stage.
std::optional<TimelineAction> FlashXmlTargetAnimationBackend::BuildAction(FlashXmlImage& partImage,
                                                                          const FlashXmlActionCommand& command,
                                                                          const PartsByName& partsByName) {
    FlashXmlImage* target = &partImage;
    if (command.Target != "self") {
        const auto found = partsByName.find(command.Target);
        if (found == partsByName.end()) {
            return std::nullopt;
        }
        target = found->second;
    }
    if (command.Command == "AC_SDQ") {
        return TimelineAction::CreateAction(target, "ACTION_SET_DRAWQUAD", ParseActionInt(command.Param1), 0);
    }
    // The visibility comes from the second parameter and is passed on in second place; the first
    // is not read.
    if (command.Command == "AC_SV") {
        return TimelineAction::CreateAction(target, "ACTION_SET_VISIBLE", 0, ParseActionInt(command.Param2));
    }
    if (command.Command == "AC_SAP") {
        return TimelineAction::CreateAction(target, "ACTION_SET_CUSTOM_ANCHOR", ParseActionFloat(command.Param1),
                                            ParseActionFloat(command.Param2));
    }
    if (command.Command == "AC_SRC") {
        return TimelineAction::CreateAction(target, "ACTION_SET_ROTATION_CENTER", ParseActionFloat(command.Param1),
                                            ParseActionFloat(command.Param2));
    }
    return std::nullopt;
}

int FlashXmlTargetAnimationBackend::ParseActionInt(std::string_view text) {
    int value = 0;
    // Tried as an integer first because a float cannot hold every large one: 16777217 would turn
    // into 16777216.
    if (ParsingHelpers::TryParseInt(text, value)) {
        return value;
    }
    // Read at single precision, as the art's numbers are: "2.50000001" is 2.5, which rounds to 2.
    float number = 0;
    if (ParsingHelpers::TryParseFloat(text, number)) {
        // Halves go to the even neighbour: 1.5 becomes 2, and 2.5 becomes 2 as well.
        return Core::RoundHalfEvenToInt(number);
    }
    return 0;
}

float FlashXmlTargetAnimationBackend::ParseActionFloat(std::string_view text) {
    return ParsingHelpers::ParseFloatOrZero(text);
}

// Codes outside 0 to 6 fall back to the plain linear transition, which is a different constant
// from the Flash linear of code 0. A code the importer could not read arrives as 0 and so takes
// the Flash one.
int FlashXmlTargetAnimationBackend::MapTransition(int code) {
    switch (code) {
    case 0:
        return KeyFrame::TransitionFlashLinear;
    case 1:
        return KeyFrame::TransitionFlashJump;
    case 2:
        return KeyFrame::TransitionFlashEaseIn;
    case 3:
        return KeyFrame::TransitionFlashEaseOut;
    case 4:
        return KeyFrame::TransitionFlashEaseInOut;
    case 5:
        return KeyFrame::TransitionFlashEaseOutIn;
    case 6:
        return KeyFrame::TransitionFlashHold;
    default:
        return KeyFrame::TransitionLinear;
    }
}

// Switches all parts of the list together: those with the id play it, and the others are stopped
// and hidden, so nothing of the previous animation remains on screen.
void FlashXmlTargetAnimationBackend::PlayTimeline(const PartsList& partsList, int id) {
    for (FlashXmlImage* part : partsList) {
        if (part == nullptr) {
            continue;
        }
        if (part->GetTimeline(id) != nullptr) {
            // Shown before playing, so that a timeline which hides the part at its start is not
            // overruled.
            part->visible = true;
            part->PlayTimeline(id);
        } else {
            // Stopped as well as hidden, since a timeline left running could make the part visible
            // again through one of its actions.
            StopCurrentTimeline(*part);
            part->visible = false;
        }
    }
}

void FlashXmlTargetAnimationBackend::PlayRootTimeline(BaseElement& stage, int id) {
    if (stage.GetTimeline(id) != nullptr) {
        stage.PlayTimeline(id);
    } else {
        // Without a driver for the id, the previous one is stopped so that it does not run on, and
        // end, during the new animation.
        StopCurrentTimeline(stage);
    }
}

} // namespace Vinesnap::Framework::Visual
