#pragma once

#include "core/framework/visual/flash_xml_definitions.hpp"
#include "core/framework/visual/timeline_action.hpp"

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace Vinesnap::Framework::Visual {

class BaseElement;
class FlashXmlImage;
class FlashXmlStageRoot;
class Timeline;

// The steps that turn a parsed Flash-XML definition into live elements and play an animation id on
// them: a stage root carrying one driver timeline per root timeline, one FlashXmlImage per part with
// one timeline per part timeline, and playing an id on all of them together. The mascot's Flash-XML
// back-end in the game derives from this class; effects, the start-up logo and the pause switch
// use the steps directly.
class FlashXmlTargetAnimationBackend {
public:
    using PartsList = std::vector<FlashXmlImage*>;
    using PartsByName = std::unordered_map<std::string, FlashXmlImage*>;

    // The mascot stage: a fully transparent quad of "char_animations_smooth" scaled by 1.73, sized
    // to the definition (rounded half to even). Throws what the texture lookup throws.
    static std::unique_ptr<FlashXmlStageRoot> CreateStageRoot(const FlashXmlAnimationDefinition& definition);
    // One image per part on the stage (in part order) and in `partsList`, then their timelines.
    // The timelines of loopId1 and loopId2 replay (-1: none); a part starts visible when it has a
    // timeline definition for loopId1. With `onlyIds`, the parts get the timelines of those ids
    // alone (for a stage that will only ever play them). Throws what the texture lookup throws.
    static void BuildParts(const FlashXmlAnimationDefinition& definition, BaseElement& stage, PartsList& partsList,
                           int loopId1, int loopId2, std::optional<std::span<const int>> onlyIds = std::nullopt);
    // One driver timeline on the stage per root timeline, replacing what was under that id.
    static void BuildRootTimelines(const FlashXmlAnimationDefinition& definition, BaseElement& stage, int loopId1,
                                   int loopId2);
    static void BuildTimelines(FlashXmlImage& partImage, const FlashXmlPartDefinition& partDefinition,
                               const PartsByName& partsByName, int loopId1, int loopId2,
                               std::optional<std::span<const int>> onlyIds = std::nullopt);
    // Hides its element at time 0; the caller puts the element in place of the placeholder target.
    static std::unique_ptr<Timeline> CreateHiddenTimeline();
    // Empty action keyframes at the root timeline's delays: it only lasts as long as the root
    // timeline, so that whoever listens to the stage hears its keyframes and its end.
    static std::unique_ptr<Timeline> CreateRootDriverTimeline(const FlashXmlRootTimelineDefinition& root);
    // None for an unknown command or a target that no part has.
    static std::optional<TimelineAction> BuildAction(FlashXmlImage& partImage, const FlashXmlActionCommand& command,
                                                     const PartsByName& partsByName);
    // An integer, else a number rounded half to even (saturating), else 0.
    static int ParseActionInt(std::string_view text);
    static float ParseActionFloat(std::string_view text);
    // The file's transition code as a timeline transition.
    static int MapTransition(int code);
    // Parts with a timeline for the id show and play it; the others stop and hide.
    static void PlayTimeline(const PartsList& partsList, int id);
    // Plays the stage's timeline of the id, or stops its current one when it has none.
    static void PlayRootTimeline(BaseElement& stage, int id);
};

} // namespace Vinesnap::Framework::Visual
