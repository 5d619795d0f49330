/*
 * Runs the menu as a set of views under one controller: the constructor builds the fixed screens,
 * Activate picks the one to show, and Update passes time to the work of the view on show. A chosen
 * level leaves through HandOverChosenLevel, which gives pack and level to GameRootController and
 * the map name to the map picker child; OnChildDeactivated then ends the menu or brings the level
 * screen back. Movies interrupt these paths, and MoviePlaybackFinished resumes them according to
 * StartLevelAfterMovie. SelectedPack names the pack whose level screen is built.
 */
#include "core/game/menus/menu_controller.hpp"

#include "core/common/delayed_dispatcher.hpp"
#include "core/framework/core/app_version.hpp"
#include "core/framework/core/application.hpp"
#include "core/framework/core/game_lifecycle.hpp"
#include "core/framework/core/preference_keys.hpp"
#include "core/framework/core/preferences.hpp"
#include "core/framework/core/resource_mgr.hpp"
#include "core/framework/core/view.hpp"
#include "core/framework/media/movie_mgr.hpp"
#include "core/framework/media/sound_mgr.hpp"
#include "core/framework/media/video_player.hpp"
#include "core/framework/platform/host_app.hpp"
#include "core/framework/platform/key_code.hpp"
#include "core/framework/platform/platform_services.hpp"
#include "core/framework/platform/update_service.hpp"
#include "core/framework/visual/screen_presentation.hpp"
#include "core/framework/visual/timeline.hpp"
#include "core/framework/visual/tree_walk.hpp"
#include "core/game/flow/game_root_controller.hpp"
#include "core/game/flow/map_picker_controller.hpp"
#include "core/game/flow/music_tracks.hpp"
#include "core/game/menus/about_view.hpp"
#include "core/game/menus/candy_selection_view.hpp"
#include "core/game/menus/levels_list.hpp"
#include "core/game/menus/menu_theme.hpp"
#include "core/game/menus/pack_config.hpp"
#include "core/game/menus/popups/pop_up_menu.hpp"
#include "core/game/menus/popups/popup.hpp"
#include "core/game/menus/popups/popup_builder.hpp"
#include "core/game/menus/popups/prerelease_notice.hpp"
#include "core/game/menus/touch_base_element.hpp"
#include "core/game/seasonal/fizzwork_butterfly.hpp"

#include <algorithm>

namespace Vinesnap::GameMain {

using Framework::Core::Application;
using Framework::Core::Preferences;
using Framework::Media::SoundMgr;
using Framework::Platform::KeyCode;
using Framework::Platform::PlatformServices;
namespace Keys = Framework::Core::PreferenceKeys;

namespace {

// One of the two settings being on is enough for a movie to have sound; it is muted when both are
// off.
bool MoviesMuted() {
    return !Preferences::GetBooleanForKey(Keys::MUSIC_ON) && !Preferences::GetBooleanForKey(Keys::SOUND_ON);
}

void PlayMenuMusic() {
    SoundMgr::PlayMusic(MusicTracks::Menu());
}

} // namespace

// ---- the state of a run ----

bool MenuController::ButterflyIntroPending = true;

const std::array<std::string, 2> MenuController::ExtraButtonsResources{"menu_extra_buttons_en", ""};

// The factory is created on the first call and returned by reference, so assigning to the result
// changes how later butterflies are made.
MenuController::ButterflyFactory& MenuController::get_ButterflyFactory() {
    static ButterflyFactory factory = [](float scale) { return std::make_unique<FizzworkButterfly>(scale); };
    return factory;
}

// Puts back state that belongs to the process and outlives a single controller, so that a later
// run starts with the butterfly intro pending and the Classic style. The constructor registers it
// as a dispose hook.
void MenuController::ResetProcessState() {
    ButterflyIntroPending = true;
    CandySelectionView::Release();
    MenuTheme::set_Active(MenuStyle::Classic);
}

// ---- construction ----

MenuController::MenuController(Framework::Core::ViewController* parent) : ViewController(parent) {
    Framework::Core::GameLifecycle::AddDisposeHook(&MenuController::ResetProcessState);
    // One element more than there are packs, for the coming-soon box, whose index equals the pack
    // count: 3 packs give 4 elements, the box at index 3. The max keeps a negative count from
    // turning into a huge unsigned size.
    PackElements.resize(static_cast<std::size_t>(std::max(0, PackConfig::get_PacksCount())) + 1);
    MenuDispatcher = std::make_unique<Helpers::DelayedDispatcher>();
    PackSelectDispatcher = std::make_unique<Helpers::DelayedDispatcher>();
    popups_ = std::make_unique<PopUpMenu>(Commons::PopupBuilder(this));
    // A screen built here may retire another one; everything goes once the building is over.
    Framework::Visual::TreeWalk::Guard walk;
    // The level screen is not among these because it depends on the selected pack; PreLevelSelect
    // builds it when it is needed.
    CreateMainMenu();
    CreateOptions();
    CreateReset();
    CreateLanguageSelect();
    CreateAboutScreen();
    CreateSkinSelection();
    CreateMovieView();
    CreatePackSelect();
    AddChildwithID(std::make_unique<MapPickerController>(this), MapPickerChildId);
}

MenuController::~MenuController() {
    Dispose(true);
}

void MenuController::Dispose(bool disposing) {
    if (disposing) {
        // PlayMovie registers this controller as the movie listener. That link goes first, so that
        // the end of a movie is not reported to a controller being taken down.
        Framework::Media::MovieMgr::ForgetListener(this);
        for (std::unique_ptr<Helpers::DelayedDispatcher>* dispatcher : {&MenuDispatcher, &PackSelectDispatcher}) {
            // The pointers are empty after an earlier Dispose, so a second call, such as the
            // destructor's after an explicit one, passes over them.
            if (*dispatcher) {
                (*dispatcher)->Dispose();
                dispatcher->reset();
            }
        }
        // The skin window's warm-up reads the content folder: it ends before the screens go.
        if (CandySelectionView::IsWindowOf(GetView(SkinSelectionViewId))) {
            CandySelectionView::Release();
        } else {
            CandySelectionView::WaitForWarmups();
        }
        Backdrops.clear();
    }
    // The base class comes last because the skin window test above still looks up one of this
    // controller's views.
    ViewController::Dispose(disposing);
}

MapPickerController* MenuController::MapPicker() const {
    // The cast is not checked, so MapPickerChildId must stay reserved for the picker the
    // constructor adds. A null child stays null, which HandOverChosenLevel tests for.
    return static_cast<MapPickerController*>(GetChild(MapPickerChildId));
}

// ---- activation and the way out ----

void MenuController::Activate() {
    NextPackPending = false;
    ViewController::Activate();
    if (const GameRootController* root = GameRootController::Current()) {
        SelectedPack = root->CurrentPack;
    }
    // With a single pack there is nothing to choose, so the menu opens on that pack's levels
    // instead of the pack screen.
    if (PackConfig::get_PacksCount() == 1 && StartViewId == PackSelectViewId) {
        SelectedPack = 0;
        StartViewId = LevelSelectViewId;
    }
    // The level screen has to exist before ShowView below can show it, and the strip's base must
    // match the pack it was built for.
    if (StartViewId == LevelSelectViewId) {
        PackScrollBase = SelectedPack;
        PreLevelSelect();
    }
    // The main menu stands in when no view exists under the start id, for example when
    // PreLevelSelect turned down the pack and no level screen had been built before.
    ShowView(GetView(StartViewId) != nullptr ? StartViewId : MainMenuViewId);
    SoundMgr::StopMusic();
    PlayMenuMusic();
}

void MenuController::PreLevelSelect() {
    LevelChosen = false;
    if (SelectedPack < 0 || SelectedPack >= PackConfig::get_PacksCount()) {
        return; // no level screen for a pack the catalogue does not have
    }
    Framework::Core::ResourceMgr& resources = Application::SharedResourceMgr();
    resources.InitLoading();
    resources.LoadPack(PackConfig::GetBoxCovers(SelectedPack));
    resources.LoadImmediately();
    CreateLevelSelect();
}

// Follows a finished pack. With 3 packs, pack 0 or 1 scrolls the strip on to the next box, while
// pack 2 is the last one and leads to the outro, or straight to the end-of-movie handling when the
// catalogue has none.
void MenuController::ShowNextPack() {
    const GameRootController* root = GameRootController::Current();
    const int pack = root != nullptr ? root->CurrentPack : 0;
    if (pack >= PackConfig::get_PacksCount() - 1) {
        StartLevelAfterMovie = false;
        if (const std::optional<std::string>& outro = PackConfig::get_OutroVideo()) {
            if (PackContainer) {
                PackContainer->PlaceToScrollPoint(pack + 1);
            }
            PlayMovie(*outro);
            return;
        }
        // The empty name says that no movie ran: the handler then picks the screen but neither
        // restarts the music nor shows the game-finished popup.
        MoviePlaybackFinished({});
        return;
    }
    if (PackContainer) {
        PackContainer->delegate = this;
    }
    MovePackStripTo(pack + 1, ArrowScrollSpeed);
    NextPackPending = true;
}

void MenuController::PlayMovie(const std::string& name) {
    if (GetView(MovieViewId) != nullptr && activeViewID != MovieViewId) {
        ShowView(MovieViewId);
    }
    SoundMgr::StopMusic();
    Framework::Media::MovieMgr& movies = Application::SharedMovieMgr();
    // The listener is set before playback starts, so that even a movie that ends at once can be
    // reported to this controller.
    movies.set_Listener(this);
    movies.PlayURL(name, MoviesMuted());
}

// Decides where the player goes after a movie, or in place of one when url is empty. A pending
// level start comes before everything else; otherwise the level screen of a lone pack or the pack
// screen is shown.
void MenuController::MoviePlaybackFinished(std::string_view url) {
    Framework::Visual::TreeWalk::Guard walk;
    const std::optional<std::string>& outro = PackConfig::get_OutroVideo();
    const bool isOutro = !url.empty() && outro && url == *outro;
    if (StartLevelAfterMovie) {
        // Cleared before the picker starts, so the end of a later movie does not start the level
        // again.
        StartLevelAfterMovie = false;
        ActivateChild(MapPickerChildId);
        return;
    }
    if (!url.empty()) {
        PlayMenuMusic();
    }
    if (PackConfig::get_PacksCount() == 1) {
        SelectedPack = 0;
        PackScrollBase = 0;
        Preferences::SetIntForKey(0, Keys::PREFS_LAST_BOX, false);
        Preferences::SetIntForKey(PackConfig::GetSaveSlot(0), Keys::PREFS_LAST_GAMEPACK, true);
        PreLevelSelect();
        ShowView(LevelSelectViewId);
    } else {
        if (PackContainer && !PackContainer->scrollPoints.empty()) {
            PackContainer->PlaceToScrollPoint(FixScrollPoint(Preferences::GetLastBox()));
        }
        ShowView(PackSelectViewId);
        // After the outro the strip stands on the last real pack, index 2 of 3, whatever the last
        // box placed it on above.
        if (isOutro && PackContainer) {
            PackContainer->PlaceToScrollPoint(PackConfig::get_PacksCount() - 1);
        }
    }
    // The popup is asked for last, when the screen it belongs over has already been shown.
    if (isOutro) {
        popups_->ShowGameFinishedPopup();
    }
}

void MenuController::OnChildDeactivated(int id) {
    Unpause();
    if (id != MapPickerChildId) {
        return;
    }
    const GameRootController* root = GameRootController::Current();
    // A current map means the picker succeeded, so the menu steps down too and leaves the screen
    // to the game.
    if (root != nullptr && root->CurrentMap()) {
        Deactivate();
        return;
    }
    // The chosen level did not load: the player is back on its level screen, not out of the menu.
    Framework::Visual::TreeWalk::Guard walk;
    PreLevelSelect();
    if (GetView(LevelSelectViewId) != nullptr) {
        ShowView(LevelSelectViewId);
    }
    PlayMenuMusic();
}

void MenuController::TimelinereachedKeyFramewithIndex(Framework::Visual::Timeline* timeline,
                                                      const Framework::Visual::KeyFrame& keyFrame, int index) {
    (void)timeline;
    (void)keyFrame;
    (void)index;
}

// The timeline is not looked at, so whichever one reports its end here hands over the level. Do
// not make this controller the delegate of a timeline that has another purpose.
void MenuController::TimelineFinished(Framework::Visual::Timeline* timeline) {
    (void)timeline;
    HandOverChosenLevel();
}

void MenuController::HandOverChosenLevel() {
    SoundMgr::StopMusic();
    GameRootController* root = GameRootController::Current();
    if (root != nullptr) {
        root->CurrentSaveSlot = PackConfig::GetSaveSlot(SelectedPack);
        root->CurrentPack = SelectedPack;
        root->CurrentLevel = SelectedLevel;
        root->transitionType = Framework::Core::RootController::TransitionNone;
    }
    MapPickerController* picker = MapPicker();
    if (picker == nullptr) {
        return;
    }
    // Cleared first, so that indices outside the level list leave an empty name and not the one
    // from an earlier choice.
    picker->PendingMapName.clear();
    const auto& names = LevelsList::LevelNames();
    if (SelectedPack >= 0 && static_cast<std::size_t>(SelectedPack) < names.size() && SelectedLevel >= 0 &&
        static_cast<std::size_t>(SelectedLevel) < names[static_cast<std::size_t>(SelectedPack)].size()) {
        picker->PendingMapName = names[static_cast<std::size_t>(SelectedPack)][static_cast<std::size_t>(SelectedLevel)];
    }
    picker->AutoLoad = true;
    if (root != nullptr) {
        root->MapPickerMode = false;
    }
    const std::optional<std::string>& intro = PackConfig::get_IntroVideo();
    // The intro runs here when the first level of the first pack already has a saved score; with a
    // score of 0 the level starts without it.
    const bool replayingFirstLevel =
        SelectedPack == 0 && SelectedLevel == 0 &&
        Preferences::GetBoxIntForKey(PackConfig::GetSaveSlot(0), Preferences::GetPackLevelKey("SCORE_", 0, 0)) != 0;
    if (replayingFirstLevel && intro) {
        // Must be set before PlayMovie, because MoviePlaybackFinished reads it to go on to the
        // level instead of a menu screen.
        StartLevelAfterMovie = true;
        PlayMovie(*intro);
        return;
    }
    ActivateChild(MapPickerChildId);
}

void MenuController::RecreateOptions() {
    Framework::Visual::TreeWalk::Guard walk;
    RebuildView(OptionsViewId, [this] { CreateOptions(); });
    Relayout(Framework::Visual::ScreenPresentation::Current());
}

void MenuController::RebuildView(int viewId, const std::function<void()>& build, bool showAgain) {
    // Noted before build runs, since building may change the active view. A screen that was not on
    // show is rebuilt without being brought up.
    const bool shown = activeViewID == viewId;
    build();
    if (showAgain && shown && GetView(viewId) != nullptr) {
        ShowView(viewId);
    }
}

void MenuController::Selector_recreateOptions(void* parameter) {
    (void)parameter;
    RecreateOptions();
}

// Limits a stored position to the strip's points: with 4 points, 9 becomes 3 and -1 becomes 0. The
// inner max keeps the upper bound at 0 for an empty strip, as std::clamp needs bounds in order.
// The result is then 0 although no such point exists, so callers test for an empty strip
// themselves.
int MenuController::FixScrollPoint(int point) const {
    const int count = PackContainer ? static_cast<int>(PackContainer->scrollPoints.size()) : 0;
    return std::clamp(point, 0, std::max(0, count - 1));
}

// Sets a target and returns; the strip does the scrolling itself over the following updates. An
// index without a scroll point is ignored.
void MenuController::MovePackStripTo(int index, float speedFactor) {
    Framework::Visual::ScrollableContainer* strip = PackContainer.get();
    if (strip == nullptr || index < 0 || index >= static_cast<int>(strip->scrollPoints.size())) {
        return;
    }
    strip->targetScrollPoint = index;
    strip->scrollPointSpeedFactor = speedFactor;
    strip->movingToScrollPoint = true;
}

// ---- every tick ----

void MenuController::Update(float dt) {
    ViewController::Update(dt);
    // This lookup may give null, so checking for a running movie on each tick does not depend on a
    // movie manager being there.
    if (Framework::Media::MovieMgr* movies = Application::ExistingMovieMgr()) {
        Framework::Media::IVideoPlayer* player = movies->get_Player();
        if (movies->HasRealPlayer() && player != nullptr && player->get_IsPlaying()) {
            player->Update();
            // While a movie plays, notices, keys and the screens' own work below stand still.
            return;
        }
    }
    TryNotices();
    switch (activeViewID) {
    case AboutViewId:
        if (About) {
            (void)About->UpdateAutoScroll();
        }
        return;
    case SkinSelectionViewId:
        CandySelectionView::Update(dt);
        return;
    case PackSelectViewId:
        // A dispatcher gets time only while one of its screens is active, so calls waiting in it
        // are held back while another screen is on show.
        PackSelectDispatcher->Update(dt);
        if (MenuTheme::get_Active() == MenuStyle::Fizzwork) {
            UpdateFizzworkPackSelect();
        }
        UpdatePackSelectKeys();
        return;
    case MainMenuViewId:
    case OptionsViewId:
        MenuDispatcher->Update(dt);
        return;
    default:
        return;
    }
}

void MenuController::UpdatePackSelectKeys() {
    Framework::Platform::IHostApp* host = PlatformServices::get_Host();
    if (host == nullptr) {
        return;
    }
    Framework::Platform::PendingKeyPresses& keys = host->get_PendingKeyPresses();
    // The chain handles one action per tick. Left is asked first, and a key further down stays
    // pending when an earlier one was consumed.
    if (keys.Consume(KeyCode::Left)) {
        OnButtonPressed(MenuCommand::PreviousPack);
    } else if (keys.Consume(KeyCode::Right)) {
        OnButtonPressed(MenuCommand::NextPack);
    } else if (keys.Consume(KeyCode::Space) || keys.Consume(KeyCode::Enter)) {
        // A press while an arrow's scroll is under way would open the box the strip is leaving.
        if (!PackScrollPending) {
            OnButtonPressed(MenuButtonId::ForPack(PackScrollBase));
        }
    }
}

// Runs on each tick of the main menu; a flag per notice stops it from coming up again.
void MenuController::TryNotices() {
    if (activeViewID != MainMenuViewId) {
        return;
    }
    if (!OutdatedWindowsPopupShown && Helpers::WindowsVersionChecker::IsOutdatedWindows()) {
        OutdatedWindowsPopupShown = true;
        Helpers::WindowsVersionChecker::ShowOutdatedWindowsPopup(popups_->Builder);
    }
    if (!PrereleasePopupShown) {
        const std::string& version = Framework::Core::AppVersion::get_Version();
        if (!Helpers::PrereleaseNotice::IsDue(version)) {
            // A version that needs no notice also sets the flag, which spares the check on later
            // ticks. When the notice is due but another popup is open, the flag stays unset and
            // the next tick tries again.
            PrereleasePopupShown = true;
        } else if (Framework::Core::View* view = GetView(MainMenuViewId);
                   view != nullptr && view->GetChildWithName("popup") == nullptr) {
            PrereleasePopupShown = true;
            Helpers::PrereleaseNotice::Show(popups_->Builder, version);
        }
    }
    Framework::Platform::IUpdateService* updates = PlatformServices::get_UpdateService();
    if (!UpdatePopupShown && updates != nullptr && Preferences::GetBooleanForKey(Keys::PREFS_UPDATE_CHECK)) {
        Framework::Platform::UpdateInfo update;
        // The flag is set only once an update has been handed over, so the service is asked again
        // on each tick until its answer arrives.
        if (updates->TryConsumeUpdate(update)) {
            UpdatePopupShown = true;
            // The popup's buttons carry just command ids, so the page to open is kept here.
            UpdatePageUrl = update.ReleasePage;
            ActivePopup = popups_->ShowUpdateAvailablePopup(update.CurrentVersion, update.LatestVersion,
                                                            MenuCommand::UpdateDownload, MenuCommand::QuitNo);
        }
    }
}

// ---- keys, wheel and touches ----

bool MenuController::BackButtonPressed() {
    switch (activeViewID) {
    case MainMenuViewId:
        if (ActivePopup) {
            OnButtonPressed(MenuCommand::QuitNo);
        } else if (PlatformServices::get_Host() != nullptr) {
            OnButtonPressed(MenuCommand::Quit);
        }
        break;
    case OptionsViewId:
        OnButtonPressed(MenuCommand::OptionsBack);
        break;
    case AboutViewId:
    case ResetViewId:
        OnButtonPressed(MenuCommand::BackToOptions);
        break;
    case PackSelectViewId:
        OnButtonPressed(MenuCommand::PackSelectBack);
        break;
    case LevelSelectViewId:
        OnButtonPressed(MenuCommand::LevelSelectBack);
        break;
    case SkinSelectionViewId:
        OnButtonPressed(MenuCommand::SkinSelectionBack);
        break;
    case LanguageViewId:
        OnButtonPressed(MenuCommand::LanguageBack);
        break;
    default:
        break;
    }
    return true;
}

bool MenuController::TakeMouseWheel(int delta) {
    Framework::Core::View* view = ActiveView();
    if (view == nullptr) {
        return false;
    }
    // The popup is asked first, so the wheel does not scroll the screen beneath it. The cast gives
    // null both for a missing child and for one of another type, and the wheel then goes on to the
    // screen, as it does when the popup declines it.
    if (auto* popup = dynamic_cast<Commons::Popup*>(view->GetChildWithName("popup"));
        popup != nullptr && popup->HandleMouseWheel(delta)) {
        return true;
    }
    if (activeViewID == LevelSelectViewId && LevelScrollContainer) {
        LevelScrollContainer->HandleMouseWheel(delta);
        return true;
    }
    if (activeViewID == SkinSelectionViewId && SkinScrollContainer) {
        SkinScrollContainer->HandleMouseWheel(delta);
        return true;
    }
    if (activeViewID == AboutViewId && About) {
        return About->HandleMouseWheel(delta);
    }
    return false;
}

void MenuController::HandleMouseWheel(int delta) {
    (void)TakeMouseWheel(delta);
}

bool MenuController::TouchesBeganwithEvent(std::span<const Framework::Core::TouchLocation> touches) {
    const bool taken = ViewController::TouchesBeganwithEvent(touches);
    if (activeViewID == AboutViewId && About) {
        // A touch anywhere on the about screen stops its automatic scrolling, whether or not an
        // element took the touch.
        About->AutoScroll = false;
    }
    return taken;
}

} // namespace Vinesnap::GameMain
