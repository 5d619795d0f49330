#pragma once

#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace Vinesnap::GameMain {

enum class CustomLevelReloadKind {
    // The scene reloads in place with the animated restart.
    Instant = 0,
    // Behind the loading screen, which loads what is missing.
    LoadingScreen = 1,
};

std::string_view ToString(CustomLevelReloadKind kind);

// How a changed custom level is reloaded: instantly when every resource it needs is loaded.
class CustomLevelReloadDecision {
public:
    CustomLevelReloadDecision() = delete;

    // LoadingScreen when some required name that is not blank is missing from the loaded names
    // (or nothing is loaded); Instant otherwise, also when nothing is required.
    static CustomLevelReloadKind Decide(const std::vector<std::string>* required,
                                        const std::set<std::string, std::less<>>* loaded);
};

} // namespace Vinesnap::GameMain
