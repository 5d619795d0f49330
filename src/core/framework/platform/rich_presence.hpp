#pragma once

#include <optional>
#include <string_view>

namespace Vinesnap::Framework::Platform {

// What the player is doing, shown in a chat client. Implemented by the desktop host; every call
// returns at once and the caller ignores any outcome.
class IRichPresence {
public:
    virtual ~IRichPresence() = default;

    // Starts the connection in the background (only when the player allows presence).
    virtual void Setup() = 0;
    // The menu activity.
    virtual void MenuPresence() = 0;
    // The activity of a level in play: 0-based pack and level, stars so far, whether to show the
    // result, the level's optional name key (empty: none), and the result's score and whole seconds
    // when a won level is shown.
    virtual void SetLevelPresence(int pack, int level, int stars, bool showResult, std::string_view levelNameKey,
                                  std::optional<int> score, std::optional<int> seconds) = 0;
};

} // namespace Vinesnap::Framework::Platform
