#include "core/game/flow/game_root_controller.hpp"

#include "core/framework/core/application.hpp"
#include "core/framework/core/resource_mgr.hpp"
#include "core/framework/diagnostics/log.hpp"
#include "core/framework/diagnostics/memory_report.hpp"
#include "core/framework/helpers/ascii_text.hpp"
#include "core/game/scene/level_resource_scanner.hpp"

#include <chrono>

namespace Vinesnap::GameMain {

namespace Diagnostics = Framework::Diagnostics;

namespace {

struct GameRootLog {
    static constexpr Diagnostics::LogMessage<int, int, std::string_view, double, std::string> LevelReady{
        "LevelReady", 4, Diagnostics::LogLevel::Information,
        "Level pack {Pack} level {Level} '{MapName}' ready in {ElapsedMs:F1} ms; {Memory}"};
};

GameRootController* current = nullptr;

} // namespace

GameRootController::GameRootController() {
    current = this;
}

GameRootController::~GameRootController() {
    Dispose(true);
    if (current == this) {
        current = nullptr;
    }
}

GameRootController* GameRootController::Current() {
    return current;
}

void GameRootController::Dispose(bool disposing) {
    if (disposing) {
        currentMap_.reset();
        CurrentMapName.clear();
    }
    RootController::Dispose(disposing);
}

pugi::xml_node GameRootController::CurrentMap() const {
    return currentMap_ != nullptr ? currentMap_->document_element() : pugi::xml_node();
}

void GameRootController::SetCurrentMap(std::unique_ptr<pugi::xml_document> map) {
    currentMap_ = std::move(map);
}

void GameRootController::TrackSessionResources(const std::vector<std::string>& names) {
    for (const std::string& name : names) {
        if (!Framework::Helpers::IsBlank(name)) {
            SessionResources.insert(name);
        }
    }
}

void GameRootController::PrepareMapAndEnsureResources(std::unique_ptr<pugi::xml_document> map,
                                                      std::string_view mapName) {
    if (map == nullptr) {
        return;
    }
    const auto started = std::chrono::steady_clock::now();
    const std::vector<std::string> required =
        LevelResourceScanner::GetRequiredResources(map->document_element(), CurrentPack);
    TrackSessionResources(required);
    Framework::Core::ResourceMgr& resources = Framework::Core::Application::SharedResourceMgr();
    resources.InitLoading();
    resources.LoadPack(required);
    resources.LoadImmediately();
    currentMap_ = std::move(map);
    if (!Framework::Helpers::IsBlank(mapName)) {
        CurrentMapName = std::string(mapName);
    }
    const double elapsedMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    Diagnostics::Log::For("Content.Xml")
        .Write(GameRootLog::LevelReady, CurrentPack, CurrentLevel, mapName, elapsedMs,
               Diagnostics::MemoryReport::Describe());
}

} // namespace Vinesnap::GameMain
