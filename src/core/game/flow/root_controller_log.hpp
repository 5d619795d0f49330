#pragma once

#include "core/framework/diagnostics/log_message.hpp"

#include <string>
#include <string_view>

namespace Vinesnap::GameMain {

// The messages of the game flow between the root's screens.
struct RootControllerLog {
    // Category "Application": the controller is "menu" or "game".
    static constexpr Framework::Diagnostics::LogMessage<std::string_view, double> ControllerBuilt{
        "ControllerBuilt", 1, Framework::Diagnostics::LogLevel::Information,
        "Built the {Controller} controller behind the loading screen in {ElapsedMs:F1} ms"};
    // Category "Application".
    static constexpr Framework::Diagnostics::LogMessage<> ShowingMenu{
        "ShowingMenu", 2, Framework::Diagnostics::LogLevel::Debug, "Loading finished; showing the menu."};
    // Category "Content.Xml"; pack and level 0-based.
    static constexpr Framework::Diagnostics::LogMessage<int, int, std::string_view, int> LevelLoadStarted{
        "LevelLoadStarted", 3, Framework::Diagnostics::LogLevel::Information,
        "Loading level pack {Pack} level {Level} '{MapName}': {ResourceCount} resources"};
    // Category "Content.Xml".
    static constexpr Framework::Diagnostics::LogMessage<int, int, std::string_view, double, std::string> LevelReady{
        "LevelReady", 4, Framework::Diagnostics::LogLevel::Information,
        "Level pack {Pack} level {Level} '{MapName}' ready in {ElapsedMs:F1} ms; {Memory}"};
};

} // namespace Vinesnap::GameMain
