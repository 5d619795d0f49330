/*
 * Runs the game as a chain of child controllers: when one deactivates, OnChildDeactivated picks
 * the step that prepares and activates the next. The loading screen sits between menu and game,
 * and its Mode, set before it is shown, tells AfterLoading which of the two to build.
 * SessionResources gathers the names loaded for levels, so that leaving the game can free them and
 * the prefetch can skip them. During play a background task scans the pack's resources; one timer
 * waits for its result and another loads the names that are still missing. The scan and both
 * timers are stopped or dropped before a new level batch begins.
 */
#include "core/game/flow/game_root_controller.hpp"

#include "core/common/content_paths.hpp"
#include "core/common/timer_manager.hpp"
#include "core/framework/core/application.hpp"
#include "core/framework/core/gl_canvas.hpp"
#include "core/framework/core/preference_keys.hpp"
#include "core/framework/core/preferences.hpp"
#include "core/framework/core/renderer.hpp"
#include "core/framework/core/resource_mgr.hpp"
#include "core/framework/core/view.hpp"
#include "core/framework/diagnostics/log.hpp"
#include "core/framework/diagnostics/memory_report.hpp"
#include "core/framework/helpers/ascii_text.hpp"
#include "core/framework/helpers/thread_pool.hpp"
#include "core/framework/media/movie_mgr.hpp"
#include "core/framework/platform/platform_services.hpp"
#include "core/framework/platform/rich_presence.hpp"
#include "core/game/flow/game_controller.hpp"
#include "core/game/flow/loading_controller.hpp"
#include "core/game/flow/root_controller_log.hpp"
#include "core/game/flow/startup_controller.hpp"
#include "core/game/menus/levels_list.hpp"
#include "core/game/menus/menu_controller.hpp"
#include "core/game/menus/menu_theme.hpp"
#include "core/game/menus/pack_config.hpp"
#include "core/game/objects/candy_skin_helper.hpp"
#include "core/game/scene/custom_level_file.hpp"
#include "core/game/scene/custom_level_session.hpp"
#include "core/game/scene/game_scene.hpp"
#include "core/game/scene/level_resource_scanner.hpp"
#include "core/game/scene/playtest_log.hpp"
#include "core/game/seasonal/halloween_bat_swarm.hpp"
#include "core/game/seasonal/special_events.hpp"

#include <chrono>
#include <iostream>

namespace Vinesnap::GameMain {

namespace Diagnostics = Framework::Diagnostics;
using Framework::Core::Application;
using Framework::Core::Preferences;
using Framework::Core::Renderer;
using Framework::Core::ResourceMgr;

namespace {

GameRootController* current = nullptr;

double MillisecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

ResourceMgr& Resources() {
    return Application::SharedResourceMgr();
}

std::shared_ptr<GameRootController::ScanTask> RunOnThreadPool(std::function<GameRootController::ScanResult()> work) {
    return Framework::Helpers::ThreadPool::Shared().Run(std::move(work));
}

// Closes a list with an empty entry, so it has to be the last step in building that list.
void Terminate(std::vector<std::string>& list) {
    list.emplace_back();
}

} // namespace

GameRootController::ResourceLists GameRootController::ResourceLists::Build() {
    ResourceLists lists;
    lists.StartupPack = {"korv_loaderbar", "korvath_logo_anim"};
    Terminate(lists.StartupPack);

    lists.ClassicMenuPack = {"menu_bgr",     "menu_popup",         "menu_logo",           "menu_logo_new",
                             "VinesnapLogo", "menu_level_ui",      "menu_pack_selection", "menu_pack_selection2",
                             "menu_pack_ui", "menu_extra_buttons", "menu_bgr_shadow",     "menu_bgr_xmas"};
    if (SpecialEvents::IsHalloween()) {
        lists.ClassicMenuPack.insert(lists.ClassicMenuPack.end(),
                                     {"menu_bgr_halloween", "menu_bgr_halloween_decorations"});
    }
    lists.ClassicMenuPack.insert(lists.ClassicMenuPack.end(), {"skin_bg", "skin_selection", "candy_selection_fx"});
    // Copied after the Halloween names and before Terminate: both themes get the seasonal
    // pictures, and the Fizzwork names added next do not end up behind the classic list's closing
    // entry.
    lists.FizzworkMenuPack = lists.ClassicMenuPack;
    lists.FizzworkMenuPack.insert(lists.FizzworkMenuPack.end(),
                                  {"menu_main_bgr_horiz", "menu_bgr_default_horiz", "menu_campaign_bgr_horiz",
                                   "menu_pack_selection_fzw", "menu_lock_fzw"});
    Terminate(lists.ClassicMenuPack);
    Terminate(lists.FizzworkMenuPack);

    const bool fizzwork = MenuTheme::get_Active() == MenuStyle::Fizzwork;
    const bool bats = HalloweenBatSwarm::get_ReplacesConfetti();
    // The candy, the theme and the season are read at this moment. A later change of the
    // preference or the theme does not alter this list by itself.
    lists.GamePack = {"menu_buttons",
                      "hud_ui",
                      CandySkinHelper::GetCandyResource(
                          Preferences::GetIntForKey(Framework::Core::PreferenceKeys::PREFS_SELECTED_CANDY)),
                      "candies/obj_candy_fx",
                      "obj_spider",
                      bats       ? "fx_halloween"
                      : fizzwork ? "confetti_particles_fzw"
                                 : "confetti_particles"};
    if (bats) {
        lists.GamePack.emplace_back("menu_result_screen_halloween");
    }
    lists.GamePack.insert(lists.GamePack.end(),
                          {fizzwork ? "menu_pause_top_horiz" : "menu_pause", "menu_results", "font_numbers_big"});
    if (fizzwork) {
        lists.GamePack.emplace_back("professor_hand");
    }
    Terminate(lists.GamePack);
    return lists;
}

GameRootController::GameRootController() : lists_(ResourceLists::Build()), taskRunner_(&RunOnThreadPool) {
    current = this;
}

GameRootController::~GameRootController() {
    // Has to start here, because once the base destructor runs a virtual call no longer reaches
    // this class.
    Dispose(true);
    // A root constructed later has taken over the pointer, so it is cleared only while it still
    // names this one.
    if (current == this) {
        current = nullptr;
    }
}

GameRootController* GameRootController::Current() {
    return current;
}

void GameRootController::SetTaskRunnerForTesting(TaskRunner runner) {
    // An empty runner brings the thread pool back, so taskRunner_ stays callable without a check.
    taskRunner_ = runner ? std::move(runner) : TaskRunner(&RunOnThreadPool);
}

void GameRootController::Dispose(bool disposing) {
    if (disposing) {
        // Both timers call back through a captured this, so they are stopped before the rest is
        // taken down.
        StopGameplayPrefetch();
        if (BoxScanTask) {
            // Short, and it reads what the disposal of the runtime takes away.
            BoxScanTask->Wait();
            BoxScanTask.reset();
        }
        currentMap_.reset();
        CurrentMapName.clear();
        // These are still owned here if AfterStartup has not moved them into the child list; after
        // the move both are null and the resets do nothing.
        PrebuiltLoadingController.reset();
        PrebuiltMenuController.reset();
    }
    RootController::Dispose(disposing);
}

// Without a map this is a null node, on which pugixml lookups give empty results, so callers need
// no null check of their own.
pugi::xml_node GameRootController::CurrentMap() const {
    return currentMap_ != nullptr ? currentMap_->document_element() : pugi::xml_node();
}

void GameRootController::SetCurrentMap(std::unique_ptr<pugi::xml_document> map) {
    currentMap_ = std::move(map);
}

// Both menu lists are kept and the theme is asked at the time of the call, unlike GamePack, whose
// theme pictures were settled when it was built.
const std::vector<std::string>& GameRootController::PackMenu() const {
    return MenuTheme::get_Active() == MenuStyle::Fizzwork ? lists_.FizzworkMenuPack : lists_.ClassicMenuPack;
}

LoadingController* GameRootController::Loading() const {
    // The cast is unchecked and relies on LoadingChildId holding nothing but a LoadingController.
    // A missing child comes back as null.
    return static_cast<LoadingController*>(GetChild(LoadingChildId));
}

MenuController* GameRootController::Menu() const {
    return static_cast<MenuController*>(GetChild(MenuChildId));
}

int GameRootController::FadeIfDrawing() {
    return Renderer::IsAvailable() ? TransitionFade : TransitionNone;
}

void GameRootController::ShowMenuPresence() {
    if (Framework::Platform::IRichPresence* presence = Framework::Platform::PlatformServices::get_Presence()) {
        presence->MenuPresence();
    }
}

void GameRootController::LoadStartup() {
    currentMap_.reset();
    ResourceMgr& resources = Resources();
    resources.InitLoading();
    resources.LoadPack(lists_.StartupPack);
    resources.LoadImmediately();
    // A custom level skips startup and menu. The loading controller is therefore added here, since
    // AfterStartup, which adds it otherwise, does not run. Pack 0 and level 0 serve the scanner
    // and the log, while the map itself comes from the session's path.
    if (CustomLevelSession::get_IsActive()) {
        CurrentPack = 0;
        CurrentLevel = 0;
        AddChildwithID(std::make_unique<LoadingController>(this), LoadingChildId);
    } else {
        AddChildwithID(std::make_unique<StartupController>(this), StartupChildId);
    }
    transitionType = TransitionNone;
}

void GameRootController::Activate() {
    RootController::Activate();
    // Has to take the same branch as LoadStartup, which added the child that is activated here.
    if (CustomLevelSession::get_IsActive()) {
        BeginCustomLevelLoad();
    } else {
        ActivateChild(StartupChildId);
    }
    if (Renderer::IsAvailable()) {
        Framework::Core::GLCanvas::SetDefaultProjection();
        Renderer::Disable(Renderer::StateBlending);
        if (activeController != nullptr) {
            if (Framework::Core::View* view = activeController->ActiveView()) {
                view->Draw();
            }
        }
    }
}

// Takes the id of the child that just ended. The chosen step activates the next child within the
// same call, so control moves from screen to screen without a central loop. An id not listed
// starts nothing new.
void GameRootController::OnChildDeactivated(int id) {
    Unpause();
    switch (id) {
    case StartupChildId:
        AfterStartup();
        break;
    case MenuChildId:
        AfterMenu();
        break;
    case LoadingChildId:
        AfterLoading();
        break;
    case GameChildId:
        AfterGame();
        break;
    default:
        break;
    }
}

void GameRootController::AfterStartup() {
    transitionType = FadeIfDrawing();
    PrebuildMenuControllers();
    // The moves leave both prebuilt pointers null, so a later PrebuildMenuControllers would build
    // fresh ones.
    AddChildwithID(std::move(PrebuiltLoadingController), LoadingChildId);
    AddChildwithID(std::move(PrebuiltMenuController), MenuChildId);
    // The child goes first and its pictures second, the order DeleteMenu and AfterGame also keep,
    // so that its views are gone when the pack is freed.
    DeleteChild(StartupChildId);
    ResourceMgr& resources = Resources();
    resources.ReportFreed(resources.FreePackResources(lists_.StartupPack));
    // Menu() finds the controller because it was added above, and the start view is chosen before
    // activation so that it is known when the menu comes up.
    Menu()->StartViewId = MenuController::MainMenuViewId;
    Diagnostics::Log::For("Application").Write(RootControllerLog::ShowingMenu);
    ActivateChild(MenuChildId);
    ShowMenuPresence();
}

void GameRootController::AfterMenu() {
    DeleteMenu();
    (void)StartLevelBatch();
    // Has to follow StartLevelBatch, which drops the scan task and resets ScannedPack; started
    // earlier, the new scan would be thrown away. From here it can run while the loading screen
    // shows.
    StartBoxResourceScanIfNeeded();
    Resources().StartLoading();
    StartLoadingScreenBatch(LoadingController::ModeLevel);
}

// Sets up the batch for one level but does not start it: the caller has to call StartLoading. The
// returned names are the level's own, without the game pack and the backgrounds, and
// BeginCustomLevelLoad logs their number.
std::vector<std::string> GameRootController::StartLevelBatch() {
    Resources().ResourceDelegate = Loading();
    StopGameplayPrefetch();
    // A new session begins with no names, since AfterGame has already freed those of the last one.
    SessionResources.clear();
    // Dropping the task does not wait for it. Its work holds its own snapshot of the pack, so a
    // scan still running does not depend on this object.
    BoxScanTask.reset();
    ScannedPack = -1;
    // The scanner reads the map, so the map has to be in place before the required names are asked
    // for.
    EnsureCurrentMapLoaded();
    std::vector<std::string> required = LevelResourceScanner::GetRequiredResources(CurrentMap(), CurrentPack);
    // Just the level's own names are tracked; GamePack and the box backgrounds are freed through
    // their own lists in AfterGame.
    TrackSessionResources(required);
    ResourceMgr& resources = Resources();
    resources.InitLoading();
    resources.LoadPack(lists_.GamePack);
    resources.LoadPack(PackConfig::GetBoxBackgrounds(CurrentPack));
    resources.LoadPack(required);
    // Decoded on the pool while the loading screen shows, so that building the scene only takes
    // their pixels instead of decoding them on the game thread.
    for (const std::string_view picture : GameScene::PicturesOfEveryLevel()) {
        resources.PrepareImageResource(picture);
    }
    return required;
}

void GameRootController::AfterLoading() {
    LoadingController* loading = Loading();
    // Without a loading child the mode falls back to the level, so the game is built.
    const int mode = loading != nullptr ? loading->Mode : LoadingController::ModeLevel;
    const auto started = std::chrono::steady_clock::now();
    if (mode == LoadingController::ModeLevel) {
        GreetingPending = true;
        auto game = std::make_unique<GameController>(this);
        // The view, and the scene with it, is built before activation, and the time logged below
        // includes it.
        game->CreateGameView();
        AddChildwithID(std::move(game), GameChildId);
        ActivateChild(GameChildId);
        Diagnostics::Log::For("Application")
            .Write(RootControllerLog::ControllerBuilt, "game", MillisecondsSince(started));
        // The scan may have ended during loading, and then the prefetch starts at once. The game
        // child has to be added by now, because the call does nothing without it.
        QueueOrPollBoxPrefetch();
        return;
    }
    MenuController* menu =
        static_cast<MenuController*>(AddChildwithID(std::make_unique<MenuController>(this), MenuChildId));
    // The new menu is built: the covers its screens do not show go, except the current pack's for
    // the level screen it opens on.
    ResourceMgr& resources = Resources();
    int freed = 0;
    for (int pack = 0; pack < PackConfig::get_PacksCount(); ++pack) {
        // With three packs and CurrentPack 1, returning to the level screen frees the covers of
        // packs 0 and 2; in the other menu modes those of all three go.
        if (mode == LoadingController::ModeLevelSelect && pack == CurrentPack) {
            continue;
        }
        freed += resources.FreePackResources(PackConfig::GetBoxCovers(pack));
    }
    resources.ReportFreed(freed);
    if (get_IS_WVGA()) {
        transitionType = FadeIfDrawing();
    }
    switch (mode) {
    case LoadingController::ModeMainMenu:
        menu->StartViewId = MenuController::MainMenuViewId;
        break;
    case LoadingController::ModeLevelSelect:
        menu->StartViewId = MenuController::LevelSelectViewId;
        break;
    default:
        // The last pack has index count - 1. With 12 packs and an outro, leaving pack 11 opens the
        // movie, while leaving pack 10 opens the pack selection. ShowNextPack runs after
        // activation in both cases when the mode is ModeNextPack.
        menu->StartViewId = CurrentPack >= PackConfig::get_PacksCount() - 1 && PackConfig::get_OutroVideo()
                                ? MenuController::MovieViewId
                                : MenuController::PackSelectViewId;
        break;
    }
    ActivateChild(MenuChildId);
    if (mode == LoadingController::ModeNextPack) {
        menu->ShowNextPack();
    }
    Diagnostics::Log::For("Application").Write(RootControllerLog::ControllerBuilt, "menu", MillisecondsSince(started));
}

void GameRootController::AfterGame() {
    auto* game = static_cast<GameController*>(GetChild(GameChildId));
    // Read now, because deleting the child below destroys the controller that holds it.
    const int exitCode = game != nullptr ? game->ExitCode : GameController::ExitMainMenu;
    // A reload stays in the game: GamePack and the backgrounds remain loaded, and just the level's
    // own resources are exchanged.
    if (exitCode == GameController::ExitReloadCustomLevel) {
        ReloadCustomLevelThroughLoadingScreen();
        return;
    }
    StopGameplayPrefetch();
    DeleteChild(GameChildId);
    // FreeLists takes vectors, so the set is copied. The copy has to live until that call, since
    // lists keeps a pointer to it.
    const std::vector<std::string> session(SessionResources.begin(), SessionResources.end());
    std::vector<const std::vector<std::string>*> lists{&lists_.GamePack, &session};
    // Going through all packs means the right backgrounds are freed even if CurrentPack is no
    // longer the pack they were loaded for.
    for (int pack = 0; pack < PackConfig::get_PacksCount(); ++pack) {
        lists.push_back(&PackConfig::GetBoxBackgrounds(pack));
    }
    FreeLists(lists);
    SessionResources.clear();
    Resources().ResourceDelegate = Loading();
    // Codes other than level select and next pack lead to the main menu, which also covers a
    // missing game child.
    const int mode = exitCode == GameController::ExitLevelSelect ? LoadingController::ModeLevelSelect
                     : exitCode == GameController::ExitNextPack  ? LoadingController::ModeNextPack
                                                                 : LoadingController::ModeMainMenu;
    ResourceMgr& resources = Resources();
    resources.InitLoading();
    resources.LoadPack(PackMenu());
    // The level screen needs these covers, and AfterLoading spares the same pack when it frees the
    // others.
    if (mode == LoadingController::ModeLevelSelect) {
        resources.LoadPack(PackConfig::GetBoxCovers(CurrentPack));
    }
    resources.StartLoading();
    StartLoadingScreenBatch(mode);
    ShowMenuPresence();
}

// Sums the counts, so that a change of screen is reported once and not list by list.
void GameRootController::FreeLists(const std::vector<const std::vector<std::string>*>& lists) {
    ResourceMgr& resources = Resources();
    int freed = 0;
    for (const std::vector<std::string>* list : lists) {
        freed += resources.FreePackResources(*list);
    }
    resources.ReportFreed(freed);
}

void GameRootController::StartLoadingScreenBatch(int mode) {
    if (LoadingController* loading = Loading()) {
        // Set before activation because AfterLoading reads it when the screen ends. Without a
        // loading child nothing is activated.
        loading->Mode = mode;
        ActivateChild(LoadingChildId);
    }
}

void GameRootController::LogLevelLoadStarted(std::size_t resourceCount) const {
    Diagnostics::Log::For("Content.Xml")
        .Write(RootControllerLog::LevelLoadStarted, CurrentPack, CurrentLevel, CurrentMapName,
               static_cast<int>(resourceCount));
}

// Takes the place of AfterMenu for a custom level: there is no menu to delete and no box scan is
// started. StartLevelBatch has cleared BoxScanTask, so QueueOrPollBoxPrefetch finds nothing to
// wait for after loading.
void GameRootController::BeginCustomLevelLoad() {
    const std::vector<std::string> required = StartLevelBatch();
    Resources().StartLoading();
    LogLevelLoadStarted(required.size());
    StartLoadingScreenBatch(LoadingController::ModeLevel);
}

void GameRootController::ReloadCustomLevelThroughLoadingScreen() {
    DeleteChild(GameChildId);
    // Works from currentMap_ as it stands and does not read the file again, so the changed map has
    // to be set before the game leaves with the reload code.
    const std::vector<std::string> required = LevelResourceScanner::GetRequiredResources(CurrentMap(), CurrentPack);
    // The old names are freed before the new ones are queued, shared ones included: going from {a,
    // b} to {b, c} frees a and b, then loads b and c.
    if (!SessionResources.empty()) {
        const std::vector<std::string> session(SessionResources.begin(), SessionResources.end());
        FreeLists({&session});
    }
    SessionResources.clear();
    TrackSessionResources(required);
    Resources().ResourceDelegate = Loading();
    ResourceMgr& resources = Resources();
    resources.InitLoading();
    resources.LoadPack(required);
    resources.StartLoading();
    LogLevelLoadStarted(required.size());
    StartLoadingScreenBatch(LoadingController::ModeLevel);
}

void GameRootController::EnsureCurrentMapLoaded() {
    // A map that is already set is kept, whatever CurrentPack and CurrentLevel say. To have
    // another level's map loaded here, currentMap_ has to be cleared first.
    if (currentMap_ != nullptr) {
        return;
    }
    if (CustomLevelSession::get_IsActive()) {
        std::unique_ptr<pugi::xml_document> document;
        std::string error;
        if (CustomLevelFile::TryLoad(CustomLevelSession::get_LevelPath(), document, error)) {
            currentMap_ = std::move(document);
            CurrentMapName = CustomLevelSession::get_LevelPath();
        } else {
            // After a failure currentMap_ stays null and CurrentMap() gives an empty node.
            std::cerr << error << std::endl;
            PlaytestLog::LevelRejected(error);
        }
        return;
    }
    std::string name = CurrentMapName;
    // A name set beforehand wins; pack and level are used when it is blank. Both indexes are
    // checked against the pack configuration here and against the name table below, because the
    // two are separate and may differ in length.
    if (Framework::Helpers::IsBlank(name) && CurrentPack >= 0 && CurrentPack < PackConfig::get_PacksCount() &&
        CurrentLevel >= 0 && CurrentLevel < PackConfig::GetLevelCount(CurrentPack)) {
        const auto& names = LevelsList::LevelNames();
        if (static_cast<std::size_t>(CurrentPack) < names.size() &&
            static_cast<std::size_t>(CurrentLevel) < names[static_cast<std::size_t>(CurrentPack)].size()) {
            name = names[static_cast<std::size_t>(CurrentPack)][static_cast<std::size_t>(CurrentLevel)];
            CurrentMapName = name;
        }
    }
    if (!Framework::Helpers::IsBlank(name)) {
        currentMap_ = Helpers::ContentPaths::LoadXml("maps/" + name);
    }
}

void GameRootController::TrackSessionResources(const std::vector<std::string>& names) {
    for (const std::string& name : names) {
        if (!Framework::Helpers::IsBlank(name)) {
            // SessionResources holds a name once, so a picture that several levels need is also
            // freed once.
            SessionResources.insert(name);
        }
    }
}

void GameRootController::PrepareMapAndEnsureResources(std::unique_ptr<pugi::xml_document> map,
                                                      std::string_view mapName) {
    // Checked first, so that a null map leaves the running prefetch and the current level
    // untouched.
    if (map == nullptr) {
        return;
    }
    // Stops the timers and empties the queue, so that no prefetch works alongside the batch set up
    // below. The last two calls of this method start it again.
    StopGameplayPrefetch();
    const auto started = std::chrono::steady_clock::now();
    const std::vector<std::string> required =
        LevelResourceScanner::GetRequiredResources(map->document_element(), CurrentPack);
    // Added to the names of the earlier levels, not replacing them: they stay tracked together
    // until the session ends.
    TrackSessionResources(required);
    ResourceMgr& resources = Resources();
    resources.InitLoading();
    resources.LoadPack(required);
    resources.LoadImmediately();
    // Moved in after the scan above, which still needed map; from here on map is null.
    currentMap_ = std::move(map);
    // A blank name leaves the earlier CurrentMapName standing.
    if (!Framework::Helpers::IsBlank(mapName)) {
        CurrentMapName = std::string(mapName);
    }
    Diagnostics::Log::For("Content.Xml")
        .Write(RootControllerLog::LevelReady, CurrentPack, CurrentLevel, mapName, MillisecondsSince(started),
               Diagnostics::MemoryReport::Describe());
    // Within the same pack the existing scan is reused, and the prefetch list is worked out again
    // without the names that were just tracked.
    StartBoxResourceScanIfNeeded();
    QueueOrPollBoxPrefetch();
}

void GameRootController::StartBoxResourceScanIfNeeded() {
    if (CurrentPack < 0) {
        return;
    }
    // A failed or canceled scan must not count as the pack's result, so it is started again. A
    // running or completed one is kept while the pack is the same: a scan of pack 3 serves all
    // levels of pack 3, and moving to pack 4 starts a new one.
    const bool failed = BoxScanTask && (BoxScanTask->Status() == Framework::Helpers::TaskStatus::Faulted ||
                                        BoxScanTask->Status() == Framework::Helpers::TaskStatus::Canceled);
    if (BoxScanTask && ScannedPack == CurrentPack && !failed) {
        return;
    }
    ScannedPack = CurrentPack;
    // Everything the scan reads is taken here, on the game thread, and handed over by value.
    BoxScanTask = taskRunner_(
        [snapshot = LevelScanSnapshot::Take(CurrentPack)] { return LevelResourceScanner::GetBoxResources(snapshot); });
}

void GameRootController::QueueOrPollBoxPrefetch() {
    if (GetChild(GameChildId) == nullptr || !BoxScanTask) {
        return;
    }
    if (BoxScanTask->Status() == Framework::Helpers::TaskStatus::Completed) {
        Helpers::TimerManager::StopTimer(ScanPollTimer);
        ScanPollTimer = -1;
        const std::optional<ScanResult>& names = BoxScanTask->PeekResult();
        QueueRemainingBoxResourcesForPrefetch(names ? &*names : nullptr);
        return;
    }
    // -1 means that no timer runs. The check keeps a second call from scheduling another timer and
    // losing the id of the first, which could then not be stopped.
    if (ScanPollTimer == -1) {
        ScanPollTimer =
            Helpers::TimerManager::Schedule([this](void*) { PollBoxResourceScan(); }, nullptr, ScanPollInterval);
    }
}

void GameRootController::PollBoxResourceScan() {
    if (!BoxScanTask) {
        Helpers::TimerManager::StopTimer(ScanPollTimer);
        ScanPollTimer = -1;
        return;
    }
    if (!BoxScanTask->IsDone()) {
        return;
    }
    Helpers::TimerManager::StopTimer(ScanPollTimer);
    ScanPollTimer = -1;
    // Being done includes having failed, so the status is checked too. A failed scan ends the
    // polling with nothing queued.
    if (BoxScanTask->Status() == Framework::Helpers::TaskStatus::Completed) {
        const std::optional<ScanResult>& names = BoxScanTask->PeekResult();
        QueueRemainingBoxResourcesForPrefetch(names ? &*names : nullptr);
    }
}

void GameRootController::QueueRemainingBoxResourcesForPrefetch(const ScanResult* names) {
    if (names == nullptr || names->empty()) {
        return;
    }
    std::vector<std::string> remaining;
    for (const std::string& name : *names) {
        // Leaves out what the session already holds: with names {a, b, c} and b tracked, a and c
        // are queued.
        if (!SessionResources.contains(name)) {
            remaining.push_back(name);
        }
    }
    if (remaining.empty()) {
        return;
    }
    Resources().QueuePrefetchPack(remaining);
    // A timer that is already running works through the added names as well, so a second one is
    // not needed.
    if (PrefetchTimer == -1) {
        PrefetchTimer =
            Helpers::TimerManager::Schedule([this](void*) { DrainPrefetchQueue(); }, nullptr, PrefetchInterval);
    }
}

// Loads at most one resource per tick, which spreads the work over the time the level is played.
void GameRootController::DrainPrefetchQueue() {
    ResourceMgr& resources = Resources();
    std::string name;
    if (resources.PrefetchNextResource(name)) {
        if (!Framework::Helpers::IsBlank(name)) {
            // Tracked once it is loaded, so that AfterGame frees prefetched resources together
            // with the level's own.
            SessionResources.insert(name);
        }
        return;
    }
    // A tick that loaded nothing does not end the prefetch while names are still queued; the next
    // tick tries again.
    if (resources.PrefetchQueueSize() == 0) {
        Helpers::TimerManager::StopTimer(PrefetchTimer);
        PrefetchTimer = -1;
    }
}

void GameRootController::StopGameplayPrefetch() {
    Helpers::TimerManager::StopTimer(ScanPollTimer);
    Helpers::TimerManager::StopTimer(PrefetchTimer);
    // Resetting the ids is what lets a later call schedule the timers again, since both places
    // that do so test for -1.
    ScanPollTimer = -1;
    PrefetchTimer = -1;
    // Asks for a manager that may not exist, because Dispose also comes through here.
    if (ResourceMgr* resources = Application::ExistingResourceMgr()) {
        resources->ClearPrefetchQueue();
    }
}

void GameRootController::DeleteMenu() {
    DeleteChild(MenuChildId);
    if (Framework::Media::MovieMgr* movies = Application::ExistingMovieMgr()) {
        // The menu is gone by now, so the listener is cleared to keep a movie event from reaching
        // a deleted object.
        movies->set_Listener(nullptr);
    }
    ResourceMgr& resources = Resources();
    resources.ReportFreed(resources.FreePackResources(PackMenu()));
}

// May be called ahead of time to move the cost of building forward: what exists is kept, and
// AfterStartup calls it again to fill in what is missing.
void GameRootController::PrebuildMenuControllers() {
    if (!PrebuiltLoadingController) {
        PrebuiltLoadingController = std::make_unique<LoadingController>(this);
    }
    if (!PrebuiltMenuController) {
        PrebuiltMenuController = std::make_unique<MenuController>(this);
    }
}

// The replacement starts with a fresh Mode. StartLevelBatch and AfterGame take the resource
// delegate from Loading() anew, so they pick up the new controller.
void GameRootController::RecreateLoadingController() {
    DeleteChild(LoadingChildId);
    AddChildwithID(std::make_unique<LoadingController>(this), LoadingChildId);
}

} // namespace Vinesnap::GameMain
