/*
 * Answers lookups on a skin's manifest data; a missing entry gives -1, false or none, not an
 * error.
 */
#include "core/game/mascot/mawbit_skin_definition.hpp"

#include <algorithm>

namespace Vinesnap::GameMain {

int MawbitSkinDefinition::GetTimelineId(TargetAnimationState state) const {
    const auto index = static_cast<std::int32_t>(state);
    // Checked before indexing, so a state value outside the table counts as unmapped.
    if (index < 0 || index >= TargetAnimationStateCount) {
        return -1;
    }
    return Timelines[static_cast<std::size_t>(index)];
}

bool MawbitSkinDefinition::HasUniqueSound(std::string_view sound) const {
    return std::find(UniqueSounds.begin(), UniqueSounds.end(), sound) != UniqueSounds.end();
}

std::optional<int> MawbitSkinDefinition::GetFollowup(int timelineId) const {
    const auto found = Followups.find(timelineId);
    if (found == Followups.end()) {
        return std::nullopt;
    }
    return found->second;
}

bool MawbitSkinDefinition::IsSlowTimeline(int timelineId) const {
    // Unmapped states have id -1, which must not count as slow even if the manifest lists it.
    return timelineId >= 0 && std::find(SlowTimelines.begin(), SlowTimelines.end(), timelineId) != SlowTimelines.end();
}

} // namespace Vinesnap::GameMain
