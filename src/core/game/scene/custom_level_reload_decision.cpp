/*
 * Compares the resource names a level needs with the loaded ones and settles on the loading screen
 * at the first one absent.
 */
#include "core/game/scene/custom_level_reload_decision.hpp"

#include "core/framework/helpers/ascii_text.hpp"

namespace Vinesnap::GameMain {

std::string_view ToString(CustomLevelReloadKind kind) {
    // Any value other than Instant is named LoadingScreen.
    return kind == CustomLevelReloadKind::Instant ? "Instant" : "LoadingScreen";
}

CustomLevelReloadKind CustomLevelReloadDecision::Decide(const std::vector<std::string>* required,
                                                        const std::set<std::string, std::less<>>* loaded) {
    if (required == nullptr) {
        return CustomLevelReloadKind::Instant;
    }
    // Blank names are passed over before loaded is looked at, so a list of blanks gives Instant
    // even when loaded is null.
    for (const std::string& name : *required) {
        if (Framework::Helpers::IsBlank(name)) {
            continue;
        }
        if (loaded == nullptr || !loaded->contains(name)) {
            return CustomLevelReloadKind::LoadingScreen;
        }
    }
    return CustomLevelReloadKind::Instant;
}

} // namespace Vinesnap::GameMain
