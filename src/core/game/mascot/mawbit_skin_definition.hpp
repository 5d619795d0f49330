#pragma once

#include "core/game/mascot/target_animation_state.hpp"

#include <array>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Vinesnap::GameMain {

// One mascot skin of the skin manifest, as the registry read it. The registry hands skins out as
// const references and never changes them after the manifest is read.
class MawbitSkinDefinition {
public:
    // The manifest's id, trimmed and never empty ("MAWBIT_PIRATE" adds the pirate bubbles).
    std::string Id;
    // Trimmed; none when the manifest gives none. Also the key of the skin's own sounds.
    std::optional<std::string> Name;
    // The absolute path of the skin's Flash-XML file (content root, "images", "animations", file).
    std::string AnimationPath;
    // Timeline id per state; -1 for a state the skin leaves unmapped.
    std::array<int, TargetAnimationStateCount> Timelines = FilledWithNone();
    // The timeline to play when the key's timeline ends.
    std::map<int, int> Followups;
    // Random idle variants, manifest order.
    std::vector<int> IdleVariants;
    // Timelines played at 60 % speed.
    std::vector<int> SlowTimelines;
    // Sound names the skin has its own version of (as the sound catalogue names them).
    std::vector<std::string> UniqueSounds;
    // Frames of 1/30 s cut from the start of the idle-to-sleep timeline; 0 or more.
    int IdleToSleepTrimFrames = 0;
    bool StartWithGreeting = false;

    // The mapped timeline id, or -1.
    int GetTimelineId(TargetAnimationState state) const;
    // Exact, case-sensitive match against the unique sounds.
    bool HasUniqueSound(std::string_view sound) const;
    std::optional<int> GetFollowup(int timelineId) const;
    bool IsSlowTimeline(int timelineId) const;

private:
    static std::array<int, TargetAnimationStateCount> FilledWithNone() {
        std::array<int, TargetAnimationStateCount> ids{};
        ids.fill(-1);
        return ids;
    }
};

} // namespace Vinesnap::GameMain
