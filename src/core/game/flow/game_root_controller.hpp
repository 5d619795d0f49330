#pragma once

#include "core/framework/core/root_controller.hpp"
#include "core/framework/helpers/task.hpp"

#include <pugixml.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace Vinesnap::GameMain {

class LoadingController;
class MenuController;

// The game flow between the root's four children: 0 start-up, 1 menu, 2 loading, 3 game. A child
// that finishes asks the root to deactivate it, and OnChildDeactivated picks the next one, loading
// and freeing each screen's resources on the way. The root also holds the game's position (pack,
// save slot, level, the level document being played) and, while a level is played, scans the
// pack's other levels on the thread pool and prefetches their resources one per frame.
//
// Game code reaches these fields through Current(), never through the generic root. Game thread
// only, except the body of the pack scan.
class GameRootController : public Framework::Core::RootController {
public:
    static constexpr int StartupChildId = 0;
    static constexpr int MenuChildId = 1;
    static constexpr int LoadingChildId = 2;
    static constexpr int GameChildId = 3;
    static constexpr float ScanPollInterval = 0.25f;
    static constexpr float PrefetchInterval = 0.016666668f;

    using ScanResult = std::set<std::string>;
    using ScanTask = Framework::Helpers::Task<ScanResult>;
    // Starts a scan's work somewhere and hands back its task (the thread pool unless a test swaps it).
    using TaskRunner = std::function<std::shared_ptr<ScanTask>(std::function<ScanResult()>)>;

    // The resource lists of the screens, taken when the root is made: the month, the menu theme and
    // the selected candy are those of that moment. Each ends with an empty entry.
    struct ResourceLists {
        std::vector<std::string> StartupPack;
        std::vector<std::string> ClassicMenuPack;
        std::vector<std::string> FizzworkMenuPack;
        std::vector<std::string> GamePack;

        static ResourceLists Build();
    };

    GameRootController();
    ~GameRootController() override;
    using FrameworkTypes::Dispose;

    // The game's root: the one made last that still lives; none under a generic root.
    static GameRootController* Current();

    // The start-up batch, then the first child: the start-up screen, or the loading screen of a
    // custom level.
    void LoadStartup() override;
    void Activate() override;
    void OnChildDeactivated(int id) override;

    // The root element of the level being played, or none.
    pugi::xml_node CurrentMap() const;
    const pugi::xml_document* CurrentMapDocument() const { return currentMap_.get(); }
    void SetCurrentMap(std::unique_ptr<pugi::xml_document> map);

    // When a level file was (re)loaded during play (restart, next level, instant custom-level
    // reload): loads every resource the level needs at once, then makes the document and the map
    // name (unless blank) the current ones. Nothing happens without a document.
    void PrepareMapAndEnsureResources(std::unique_ptr<pugi::xml_document> map, std::string_view mapName);
    // Loads CurrentMap (the custom level, or the pack level of the position) when none is loaded.
    void EnsureCurrentMapLoaded();
    void BeginCustomLevelLoad();
    // The changed custom level, already stored as CurrentMap, loads behind the loading screen.
    void ReloadCustomLevelThroughLoadingScreen();
    // Adds each non-blank name to SessionResources.
    void TrackSessionResources(const std::vector<std::string>& names);

    // The pack scan and the prefetch of its result.
    void StartBoxResourceScanIfNeeded();
    void QueueOrPollBoxPrefetch();
    void PollBoxResourceScan();
    void QueueRemainingBoxResourcesForPrefetch(const ScanResult* names);
    void DrainPrefetchQueue();
    void StopGameplayPrefetch();

    void DeleteMenu();
    void PrebuildMenuControllers();
    void RecreateLoadingController();

    // The menu list of the active theme.
    const std::vector<std::string>& PackMenu() const;
    const ResourceLists& Lists() const { return lists_; }

    void SetTaskRunnerForTesting(TaskRunner runner);

    std::int32_t CurrentPack = 0;
    std::int32_t CurrentSaveSlot = 0;
    std::int32_t CurrentLevel = 0;
    // The level's file name under "maps", or the custom level's path.
    std::string CurrentMapName;
    // Levels come from the map picker rather than the pack catalogue.
    bool MapPickerMode = false;
    // The next level load greets the player.
    bool GreetingPending = false;
    // Resource names loaded for the current game: the level's own and those prefetched since.
    std::set<std::string, std::less<>> SessionResources;
    std::unique_ptr<LoadingController> PrebuiltLoadingController;
    std::unique_ptr<MenuController> PrebuiltMenuController;
    // The scan of ScannedPack's resources; the root reads its result only once it has ended.
    std::shared_ptr<ScanTask> BoxScanTask;
    std::int32_t ScannedPack = -1;
    std::int32_t ScanPollTimer = -1;
    std::int32_t PrefetchTimer = -1;

protected:
    // Stops the prefetch, waits for a running scan (it reads the catalogue and the content store,
    // which go with the runtime) and forgets the level; then the children go.
    void Dispose(bool disposing) override;

private:
    LoadingController* Loading() const;
    MenuController* Menu() const;
    // A level is chosen or a custom level begins: a fresh session, the level document, and the
    // batch of the game pack, the pack's backgrounds and the level's resources (not started).
    // Answers the level's own resources.
    std::vector<std::string> StartLevelBatch();
    // Activates the loading screen in the mode, the resource manager loading its batch.
    void StartLoadingScreenBatch(int mode);
    // Frees every list, counting once.
    void FreeLists(const std::vector<const std::vector<std::string>*>& lists);
    void AfterStartup();
    void AfterMenu();
    void AfterLoading();
    void AfterGame();
    void LogLevelLoadStarted(std::size_t resourceCount) const;
    static void ShowMenuPresence();
    static int FadeIfDrawing();

    ResourceLists lists_;
    TaskRunner taskRunner_;
    std::unique_ptr<pugi::xml_document> currentMap_;
};

} // namespace Vinesnap::GameMain
