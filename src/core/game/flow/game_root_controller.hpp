#pragma once

#include "core/framework/core/root_controller.hpp"

#include <pugixml.hpp>

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace Vinesnap::GameMain {

// The root controller with the game's position in it: which pack and level is played, the level
// document being played (which the root owns) and the resources loaded for the current game.
class GameRootController : public Framework::Core::RootController {
public:
    GameRootController();
    ~GameRootController() override;
    using FrameworkTypes::Dispose;

    // The game's root: the one made last that still lives; none under a generic root.
    static GameRootController* Current();

    // The root element of the level being played, or none.
    pugi::xml_node CurrentMap() const;
    const pugi::xml_document* CurrentMapDocument() const { return currentMap_.get(); }
    void SetCurrentMap(std::unique_ptr<pugi::xml_document> map);

    // When a level file was (re)loaded during play (restart, next level, instant custom-level
    // reload): loads every resource the level needs at once, then makes the document and the map
    // name (unless blank) the current ones. Nothing happens without a document.
    void PrepareMapAndEnsureResources(std::unique_ptr<pugi::xml_document> map, std::string_view mapName);
    // Adds each non-blank name to SessionResources.
    void TrackSessionResources(const std::vector<std::string>& names);

    std::int32_t CurrentPack = 0;
    std::int32_t CurrentSaveSlot = 0;
    std::int32_t CurrentLevel = 0;
    // The level's file name under "maps", or the custom level's path.
    std::string CurrentMapName;
    // Levels come from the map picker rather than the pack catalogue.
    bool MapPickerMode = false;
    // The next level load greets the player.
    bool GreetingPending = false;
    // Resource names loaded for the current game.
    std::set<std::string, std::less<>> SessionResources;

protected:
    void Dispose(bool disposing) override;

private:
    std::unique_ptr<pugi::xml_document> currentMap_;
};

} // namespace Vinesnap::GameMain
