#pragma once

#include <string>
#include <string_view>

namespace Vinesnap::GameMain {

// The process-wide playtest state: set once at start, never cleared.
class CustomLevelSession {
public:
    CustomLevelSession() = delete;

    // LevelPath = path; active when the path is not blank.
    static void Activate(std::string_view path);
    static const std::string& get_LevelPath();
    static bool get_IsActive();

    static void ResetForTesting();
};

} // namespace Vinesnap::GameMain
