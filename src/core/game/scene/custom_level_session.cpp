/*
 * Keeps the playtest path and its active flag in file-local variables that Activate sets together.
 */
#include "core/game/scene/custom_level_session.hpp"

#include "core/framework/helpers/ascii_text.hpp"

namespace Vinesnap::GameMain {

namespace {
std::string levelPath;
bool isActive = false;
} // namespace

void CustomLevelSession::Activate(std::string_view path) {
    // The path is stored even when blank; the flag alone tells whether it can be used.
    levelPath = std::string(path);
    isActive = !Framework::Helpers::IsBlank(path);
}

const std::string& CustomLevelSession::get_LevelPath() {
    return levelPath;
}

bool CustomLevelSession::get_IsActive() {
    return isActive;
}

void CustomLevelSession::ResetForTesting() {
    levelPath.clear();
    isActive = false;
}

} // namespace Vinesnap::GameMain
