/*
 * Runs the level screen: it builds one view holding the scene, the HUD buttons, the pause menu and
 * the results overlay, and turns buttons, touches, keys and level file changes into actions on
 * them. OverlayMode says whether play, pause or results has control, and EnterOverlayMode applies
 * it to visibility, touch, updating and sound. Leaving marks a level on its way out and blocks
 * resolved input. CreateGameView has to run before Activate, which starts the level on that view.
 * Exits set ExitCode first and then go through Deactivate or the results overlay's LevelQuit.
 */
#include "core/game/flow/game_controller.hpp"

#include "core/common/timer_manager.hpp"
#include "core/common/unlocked_state.hpp"
#include "core/framework/core/application.hpp"
#include "core/framework/core/numeric_conversions.hpp"
#include "core/framework/core/preference_keys.hpp"
#include "core/framework/core/preferences.hpp"
#include "core/framework/core/resource_mgr.hpp"
#include "core/framework/core/root_controller.hpp"
#include "core/framework/language_helper.hpp"
#include "core/framework/media/sound_mgr.hpp"
#include "core/framework/platform/host_app.hpp"
#include "core/framework/platform/platform_services.hpp"
#include "core/framework/platform/rich_presence.hpp"
#include "core/framework/visual/button.hpp"
#include "core/framework/visual/content_fit.hpp"
#include "core/framework/visual/fitted_group.hpp"
#include "core/framework/visual/image.hpp"
#include "core/framework/visual/layout_box.hpp"
#include "core/framework/visual/screen_presentation.hpp"
#include "core/framework/visual/text.hpp"
#include "core/framework/visual/toggle_button.hpp"
#include "core/game/flow/game_root_controller.hpp"
#include "core/game/flow/game_view.hpp"
#include "core/game/flow/music_tracks.hpp"
#include "core/game/flow/results_overlay.hpp"
#include "core/game/menus/menu_controller.hpp"
#include "core/game/menus/menu_theme.hpp"
#include "core/game/objects/conveyor_belt_object.hpp"
#include "core/game/scene/custom_level_file.hpp"
#include "core/game/scene/custom_level_reload_decision.hpp"
#include "core/game/scene/custom_level_session.hpp"
#include "core/game/scene/custom_level_watcher.hpp"
#include "core/game/scene/game_scene.hpp"
#include "core/game/scene/level_resource_scanner.hpp"
#include "core/game/scene/playtest_log.hpp"
#include "core/game/seasonal/fizzwork_voice.hpp"
#include "core/game/seasonal/snowfall_overlay.hpp"
#include "core/game/seasonal/special_events.hpp"

#include <iostream>
#include <stdexcept>
#include <string>

namespace Vinesnap::GameMain {

using Framework::Core::Application;
using Framework::Core::Preferences;
using Framework::Core::TouchLocation;
using Framework::Media::SoundMgr;
using Framework::Visual::BaseElement;
using Framework::Visual::Image;
using Framework::Visual::Text;
namespace Keys = Framework::Core::PreferenceKeys;

namespace {

constexpr std::int8_t TopLeft = BaseElement::AnchorLeft | BaseElement::AnchorTop;
constexpr std::int8_t TopRight = BaseElement::AnchorRight | BaseElement::AnchorTop;
constexpr std::int8_t TopCentre = BaseElement::AnchorHCenter | BaseElement::AnchorTop;
constexpr std::int8_t CentreV = BaseElement::AnchorVCenter;
constexpr std::string_view HudAtlas = "hud_ui";
// A custom level's quiet period: 1,000,000 ticks of 100 ns.
constexpr std::int64_t WatcherQuietTicks = 1000000;

void PlayTap() {
    SoundMgr::PlaySound("tap");
}

bool Playtest() {
    return CustomLevelSession::get_IsActive();
}

std::string Localized(std::string_view key) {
    return Application::GetString(key, false);
}

} // namespace

// self_ is a shared box around the raw pointer. Delayed calls keep a weak reference to it, so they
// can tell that the controller is gone before they touch it.
GameController::GameController(Framework::Core::ViewController* parent)
    : ViewController(parent), self_(std::make_shared<GameController*>(this)) {}

GameController::~GameController() {
    Dispose(true);
}

// The destructor calls this again after an explicit Dispose, so the steps below check for null or
// simply assign null and can run twice.
void GameController::Dispose(bool disposing) {
    if (disposing) {
        // Emptied first, so a delayed call that has already locked the box reads null, and one
        // that comes later fails to lock it.
        if (self_) {
            *self_ = nullptr;
            self_.reset();
        }
        if (LevelWatcher) {
            LevelWatcher->Dispose();
            LevelWatcher.reset();
        }
        // The scene still hangs in the view here and holds a raw pointer back to this controller.
        // It has to be cut before the base class disposes.
        if (GameScene* scene = Scene()) {
            scene->SceneDelegate = nullptr;
        }
        // These point at elements owned by the view tree, so they are only forgotten here, not
        // deleted.
        results_ = nullptr;
        MapNameLabel = nullptr;
        PausePlate = nullptr;
        PauseMenu = nullptr;
        PauseButton = nullptr;
        RestartButton = nullptr;
    }
    ViewController::Dispose(disposing);
}

GameRootController& GameController::GameRoot() const {
    return *GameRootController::Current();
}

// The cast is unchecked, so id 0 has to hold the GameView that CreateGameView adds there.
GameView* GameController::View() const {
    return static_cast<GameView*>(GetView(0));
}

// Null until CreateGameView has added its view, which is why callers check the result.
GameScene* GameController::Scene() const {
    const GameView* view = View();
    return view != nullptr ? view->Scene : nullptr;
}

// Each element is built as a unique_ptr, its raw pointer is noted in a member where later code
// needs it, and then ownership moves into the view. The raw pointer has to be taken before the
// move, which empties the unique_ptr.
void GameController::CreateGameView() {
    TouchSlotPointers.fill(FreeSlot);
    auto view = std::make_unique<GameView>();

    auto scene = std::make_unique<GameScene>(GameRoot());
    scene->SceneDelegate = this;
    view->Scene = scene.get();
    view->AddChildwithID(std::move(scene), GameView::SceneId);

    std::unique_ptr<Framework::Visual::Button> pause = MenuController::CreateButtonWithImageQuadIDDelegate(
        HudAtlas, Framework::Core::ResourceMgr::GetHudButtonQuadOffset(), ButtonPause, this);
    pause->anchor = pause->parentAnchor = TopRight;
    pause->x = -8;
    pause->y = 8;
    std::unique_ptr<Framework::Visual::Button> restart =
        MenuController::CreateButtonWithImageQuadIDDelegate(HudAtlas, 0, ButtonRestart, this);
    restart->anchor = restart->parentAnchor = TopRight;
    // Sits to the left of the pause button with the same 8 units between them as at the screen
    // edge. With a pause button 100 wide, that button covers 8 to 108 from the right, and restart
    // begins at 116.
    restart->x = -static_cast<float>(pause->width) - 16;
    restart->y = 8;
    PauseButton = pause.get();
    RestartButton = restart.get();
    view->AddChildwithID(std::move(pause), GameView::PauseButtonId);
    view->AddChildwithID(std::move(restart), GameView::RestartButtonId);

    auto plate = std::make_unique<Image>();
    Image::InitializeFromResource(
        plate.get(), MenuTheme::get_Active() == MenuStyle::Fizzwork ? "menu_pause_top_horiz" : "menu_pause", 0);
    plate->anchor = plate->parentAnchor = TopCentre;
    // Shifts the pivot by half the height, because PlacePausePlate later changes the scale without
    // correcting y.
    plate->rotationCenterY = -static_cast<float>(plate->height) / 2;
    // The plate may be stretched sideways to fill a wide screen. The label must not be stretched
    // with it, so PlaceBestScoreLabel gives the label its own scale.
    plate->childsInheritTransform = false;
    std::unique_ptr<Text> label = Text::CreateWithFontandString("small_font", "");
    label->name = "mapNameLabel";
    label->anchor = label->parentAnchor = TopRight;
    label->x = -10 + BestScoreLabelOffset();
    label->y = -5;
    MapNameLabel = label.get();
    plate->AddChild(std::move(label));
    // PausePlateScale reads this member, so it has to be set first; with a null plate the scale
    // would come out as 1.
    PausePlate = plate.get();
    const float plateScale = PausePlateScale();
    plate->scaleX = plate->scaleY = plateScale;
    view->AddChildwithID(std::move(plate), GameView::PausePlateId);

    auto results = std::make_unique<BoxOpenClose>();
    results->InitWithButtonDelegate(this);
    // Serves until the first win; LevelWon then replaces it with a callback that stops the scene
    // after a delay.
    results->BoxClosedCallback = [this] { BoxClosed(); };
    results_ = results.get();
    view->AddChildwithID(std::move(results), GameView::ResultsId);

    auto menu = std::make_unique<Framework::Visual::FittedGroup>();
    menu->anchor = menu->parentAnchor = TopLeft;
    menu->AddChild(CreatePauseColumn());
    PauseMenu = menu.get();
    view->AddChildwithID(std::move(menu), GameView::PauseMenuId);

    if (SpecialEvents::IsXmas()) {
        auto snow = std::make_unique<SnowfallOverlay>();
        snow->anchor = snow->parentAnchor = TopLeft;
        snow->Start();
        view->AddChildwithID(std::move(snow), GameView::SnowfallId);
    }
    // View() and Scene() find nothing before this call, so the code above works with its local
    // pointers.
    AddViewwithID(std::move(view), 0);
}

// In a playtest the column has no skip or level select button, and the last button reads as quit.
// It keeps the id ButtonMainMenu, so OnButtonPressed checks Playtest() again to choose between
// leaving the app and going to the menu.
std::unique_ptr<BaseElement> GameController::CreatePauseColumn() {
    auto column = std::make_unique<Framework::Visual::VBox>();
    column->spacing = 5;
    column->align = BaseElement::AnchorHCenter;
    column->width = 2560;
    // On the fitted group, so that it follows the group to the middle of a screen that is not 16:9.
    column->anchor = column->parentAnchor = TopLeft;
    column->AddChild(MenuController::CreateButtonWithTextIDDelegate(Localized("CONTINUE"), ButtonContinue, this));
    if (!Playtest()) {
        column->AddChild(
            MenuController::CreateButtonWithTextIDDelegate(Localized("SKIP_LEVEL"), ButtonSkipLevel, this));
        column->AddChild(
            MenuController::CreateButtonWithTextIDDelegate(Localized("LEVEL_SELECT"), ButtonLevelSelect, this));
    }
    column->AddChild(MenuController::CreateButtonWithTextIDDelegate(Localized(Playtest() ? "QUIT_BUTTON" : "MAIN_MENU"),
                                                                    ButtonMainMenu, this));

    auto toggles = std::make_unique<Framework::Visual::HBox>();
    toggles->spacing = -10;
    toggles->align = CentreV;
    std::unique_ptr<Framework::Visual::ToggleButton> sound =
        MenuController::CreateAudioButtonWithQuadDelegateIDiconOffset(2, this, ButtonSound);
    std::unique_ptr<Framework::Visual::ToggleButton> music =
        MenuController::CreateAudioButtonWithQuadDelegateIDiconOffset(3, this, ButtonMusic);
    // Toggles are created showing "on", so one flip is needed for each preference that is stored
    // as off.
    if (!Preferences::GetBooleanForKey(Keys::SOUND_ON)) {
        sound->Toggle();
    }
    if (!Preferences::GetBooleanForKey(Keys::MUSIC_ON)) {
        music->Toggle();
    }
    toggles->height = music->height;
    toggles->AddChild(std::move(sound));
    toggles->AddChild(std::move(music));
    if (MenuTheme::get_Active() == MenuStyle::Fizzwork) {
        std::unique_ptr<Framework::Visual::ToggleButton> voice =
            MenuController::CreateFizzworkVoiceToggle(this, ButtonVoice);
        if (!Preferences::GetBooleanForKey(Keys::PREFS_FZW_VOICE_ON)) {
            voice->Toggle();
        }
        toggles->AddChild(std::move(voice));
    }
    column->AddChild(std::move(toggles));
    // Centres the column in the 1440 unit design height. It has to come after the last AddChild,
    // since the height grows with the children: a column 1000 high gets y = 220.
    column->y = static_cast<float>(1440 - column->height) / 2;
    return column;
}

// The factor that stretches the plate's first quad to the 2560 unit design width; a quad 1280 wide
// gives 2. Without a plate, a texture or a positive width it falls back to 1, which also avoids a
// division by zero.
float GameController::PausePlateScale() const {
    if (PausePlate == nullptr || PausePlate->texture == nullptr) {
        return 1;
    }
    const float width = Image::GetQuadSize(*PausePlate->texture, 0).x;
    return width > 0 ? 2560 / width : 1;
}

float GameController::BestScoreLabelOffset() {
    return Framework::LanguageHelper::get_CurrentLanguage() == Framework::Language::LANGJA ? 200.0f : 256.0f;
}

// The music and the overlay state are set up before the view is shown, so the first visible frame
// is already in play mode. The level file watcher is created once and only in a playtest; a later
// activation keeps the existing one.
void GameController::Activate() {
    Root()->transitionType = Framework::Core::RootController::TransitionNone;
    ViewController::Activate();
    SoundMgr::StopMusic();
    StartGameMusic();
    LevelFirstStart();
    ShowView(0);
    if (Playtest() && !LevelWatcher) {
        LevelWatcher = std::make_unique<CustomLevelWatcher>(CustomLevelSession::get_LevelPath(), WatcherQuietTicks);
    }
}

void GameController::StartGameMusic() {
    const std::vector<std::string> tracks = MusicTracks::Game(GameRoot().CurrentPack);
    // These are views into the strings of tracks, so that vector has to stay alive and unchanged
    // until the call below returns.
    const std::vector<std::string_view> names(tracks.begin(), tracks.end());
    SoundMgr::PlayRandomMusic(names);
}

void GameController::StopSoundsAndMusic() {
    SoundMgr::StopAllSounds();
    SoundMgr::StopMusic();
}

// The one place where the mode changes. Asking for the current mode again does nothing, so callers
// may repeat it freely after LevelStart. OverlayModeSet lets the very first call through even when
// the initial OverlayMode already equals the requested one.
void GameController::EnterOverlayMode(int mode) {
    if (OverlayModeSet && mode == OverlayMode) {
        return;
    }
    const int previous = OverlayMode;
    OverlayMode = mode;
    OverlayModeSet = true;
    // Results can also be entered from the pause menu by quitting. Only the direct step from play
    // to results, as after a win, lets the scene go on updating.
    const bool resultsFromPlay = mode == OverlayResults && previous == OverlayPlay;
    if (mode == OverlayPlay || resultsFromPlay) {
        DeactivateAllButtons();
    }
    GameScene* scene = Scene();
    // The scene gets no touches while paused, so a finger lifted during the pause would go
    // unnoticed and still count as held on resume.
    if (mode == OverlayPause && scene != nullptr) {
        ReleaseAllTouches(*scene);
    }

    GameView* view = View();
    if (view != nullptr) {
        // A missing child is skipped, so the modes also work on a view that lacks one of these
        // ids.
        const auto set = [view](int id, bool visible, bool touchable, bool updating) {
            if (BaseElement* child = view->GetChild(id)) {
                child->visible = visible;
                child->touchable = touchable;
                child->updateable = updating;
            }
        };
        const bool play = mode == OverlayPlay;
        const bool pause = mode == OverlayPause;
        const bool results = mode == OverlayResults;
        set(GameView::PauseButtonId, !pause, play, !pause);
        set(GameView::RestartButtonId, !pause, play, !pause);
        set(GameView::PausePlateId, pause, pause, pause);
        set(GameView::PauseMenuId, pause, pause, pause);
        // Only touch is switched here; showing and hiding the results is left to the overlay's own
        // level methods.
        if (BaseElement* overlay = view->GetChild(GameView::ResultsId)) {
            overlay->touchable = results;
        }
        if (scene != nullptr) {
            scene->touchable = play;
            // After a win the scene keeps moving behind the opening results, until the delayed
            // call set up in LevelWon stops it. When the level is being left it stops at once.
            scene->updateable = play || (resultsFromPlay && !Leaving);
        }
    }

    // SoundsPausedByOverlay pairs each PauseCore with at most one UnpauseCore. Quitting from the
    // pause menu drops the flag without unpausing, so the sounds of the abandoned level do not
    // resume on the way out.
    if (mode == OverlayResults && Leaving) {
        SoundsPausedByOverlay = false;
    } else if (mode == OverlayPause && !SoundsPausedByOverlay) {
        SoundMgr::PauseCore();
        SoundsPausedByOverlay = true;
    } else if (mode == OverlayPlay && SoundsPausedByOverlay) {
        SoundMgr::UnpauseCore();
        SoundsPausedByOverlay = false;
    }

    if (mode == OverlayPause) {
        // The text comes first, because PlaceBestScoreLabel uses the width that the new text gives
        // the label.
        RefreshMapNameLabel();
        PlaceBestScoreLabel(Framework::Visual::ScreenPresentation::Current());
    }
}

// Runs on every pause, so a score improved since the last one shows up. The label is blank in map
// picker mode, shows the level's display name in a playtest and otherwise the best score of the
// current save slot.
void GameController::RefreshMapNameLabel() {
    if (MapNameLabel == nullptr) {
        return;
    }
    const GameRootController& root = GameRoot();
    std::string text;
    if (root.MapPickerMode) {
        text.clear();
    } else if (Playtest()) {
        if (const GameScene* scene = Scene()) {
            text = scene->ResolveLevelDisplayName().value_or("");
        }
    } else {
        const int best = Preferences::GetBoxIntForKey(
            root.CurrentSaveSlot, Preferences::GetPackLevelKey("SCORE_", root.CurrentPack, root.CurrentLevel));
        text = Localized("BEST_SCORE") + ": " + std::to_string(best);
    }
    MapNameLabel->SetStringandWidth(text, -1);
}

// Turns a kind of input into a command without carrying it out, so EnsurePaused can look at the
// answer first. While the level is being left the answer is None, which keeps a second press from
// starting another exit.
GameControllerCommand GameController::ResolveInput(int kind) const {
    if (Leaving) {
        return GameControllerCommand::None;
    }
    const GameScene* scene = Scene();
    const int restartPhase = scene != nullptr ? scene->FlowState.RestartPhase : LevelFlowState::NoRestart;
    return GameControllerInput::Resolve(kind, OverlayMode, restartPhase, !Playtest());
}

void GameController::ExecuteInputCommand(int command) {
    switch (command) {
    case static_cast<int>(GameControllerCommand::None):
        return;
    case static_cast<int>(GameControllerCommand::OpenPause):
        PlayTap();
        OpenPauseMenu();
        return;
    case static_cast<int>(GameControllerCommand::Resume):
        PlayTap();
        EnterOverlayMode(OverlayPlay);
        return;
    // Leaving is set first, so input arriving during the exit resolves to None. ExitCode has to be
    // in place before Deactivate, and a save that the results still owe is requested before that
    // too.
    case static_cast<int>(GameControllerCommand::Leave):
        Leaving = true;
        PlayTap();
        ExitCode = ExitLevelSelect;
        StopSoundsAndMusic();
        if (!BoxClosedHandled) {
            BoxClosed();
        }
        Deactivate();
        return;
    default:
        throw std::out_of_range("Specified argument was out of the range of valid values. (Parameter 'command')");
    }
}

// Only applies during play. A true result means the press was used up by closing the easter egg,
// and the caller must not also pause or restart.
bool GameController::TryDismissEasterEgg() {
    if (OverlayMode != OverlayPlay) {
        return false;
    }
    GameScene* scene = Scene();
    return scene != nullptr && scene->DismissEasterEgg();
}

// Reports the press as handled even when it resolves to None, so nothing else acts on the back
// button while this screen is up.
bool GameController::BackButtonPressed() {
    if (!TryDismissEasterEgg()) {
        ExecuteInputCommand(static_cast<int>(ResolveInput(static_cast<int>(GameControllerInputKind::Back))));
    }
    return true;
}

// Opens the pause menu without a tap sound and returns true only if this call opened it. An easter
// egg on screen is stopped and its touch disarmed first, so it does not go on under the menu.
bool GameController::EnsurePaused() {
    if (ResolveInput(static_cast<int>(GameControllerInputKind::EnsurePaused)) != GameControllerCommand::OpenPause) {
        return false;
    }
    if (GameScene* scene = Scene()) {
        if (scene->EasterEgg != nullptr) {
            scene->EasterEgg->Animation().Stop();
        }
        scene->EasterEggTouchArmed = false;
    }
    OpenPauseMenu();
    return true;
}

// LevelStart is needed only when coming from pause or results, to reset the results overlay and
// Leaving. It already enters play mode, so the last line matters only when that step was skipped
// and then changes nothing.
void GameController::CommonRestart(bool animated) {
    if (OverlayMode != OverlayPlay) {
        LevelStart();
    }
    if (GameScene* scene = Scene()) {
        scene->AnimatedRestart = animated;
        scene->Reload();
    }
    EnterOverlayMode(OverlayPlay);
}

// Pause and restart first give an open easter egg the chance to take the press. Pause, continue
// and the results menu button return early, because ExecuteInputCommand plays its own tap and the
// shared PlayTap below would sound a second one.
void GameController::OnButtonPressed(int id) {
    if (id == ButtonPause || id == ButtonRestart) {
        if (TryDismissEasterEgg()) {
            return;
        }
        if (id == ButtonPause) {
            ExecuteInputCommand(static_cast<int>(ResolveInput(static_cast<int>(GameControllerInputKind::PauseButton))));
            return;
        }
    }
    if (id == ButtonContinue) {
        ExecuteInputCommand(static_cast<int>(GameControllerCommand::Resume));
        return;
    }
    if (id == ButtonResultsMenu) {
        ExecuteInputCommand(static_cast<int>(GameControllerCommand::Leave));
        return;
    }
    PlayTap();
    GameRootController& root = GameRoot();
    GameScene* scene = Scene();
    switch (id) {
    case ButtonRestart:
        // A restart already in progress is left alone, so quick repeated presses, or F5 through
        // Update, do not start another one.
        if (OverlayMode == OverlayPlay && scene != nullptr &&
            scene->FlowState.RestartPhase == LevelFlowState::NoRestart) {
            CommonRestart(true);
        }
        break;
    case ButtonSkipLevel:
        if (LastLevelInPack() && !root.MapPickerMode) {
            LevelQuit();
        } else {
            // The unlock works from CurrentLevel, so it has to run before the scene is told to
            // load the next map.
            UnlockNextLevel();
            EnterOverlayMode(OverlayPlay);
            if (scene != nullptr) {
                scene->LoadNextMap();
            }
        }
        break;
    case ButtonLevelSelect:
        ExitCode = ExitLevelSelect;
        StopSoundsAndMusic();
        LevelQuit();
        break;
    case ButtonMainMenu:
        // A playtest has no menu to return to, so the button closes the host application; without
        // a host only the sound stops.
        if (Playtest()) {
            StopSoundsAndMusic();
            if (Framework::Platform::IHostApp* host = Framework::Platform::PlatformServices::get_Host()) {
                host->Exit();
            }
        } else {
            ExitCode = ExitMainMenu;
            StopSoundsAndMusic();
            LevelQuit();
        }
        break;
    case ButtonReplay:
        // The win's save is requested at most once: BoxClosed sets the flag that this test reads,
        // and the next LevelWon clears it.
        if (!BoxClosedHandled) {
            BoxClosed();
        }
        CommonRestart(false);
        break;
    case ButtonNext:
        SoundMgr::StopLoopedSounds();
        if (!BoxClosedHandled) {
            BoxClosed();
        }
        // When LastLevelInPack returns true it has already set ExitCode and stopped the sound, so
        // Deactivate is all that is left to do.
        if (LastLevelInPack() && !root.MapPickerMode) {
            Deactivate();
        } else {
            if (scene != nullptr) {
                scene->LoadNextMap();
            }
            LevelStart();
        }
        break;
    case ButtonMusic: {
        const bool wasOn = Preferences::GetBooleanForKey(Keys::MUSIC_ON);
        Preferences::SetBooleanForKey(!wasOn, Keys::MUSIC_ON, true);
        if (wasOn) {
            SoundMgr::StopMusic();
        } else {
            // Switching music back on picks a track from the pack's list again instead of
            // continuing the one that was stopped.
            StartGameMusic();
        }
        break;
    }
    case ButtonSound: {
        const bool wasOn = Preferences::GetBooleanForKey(Keys::SOUND_ON);
        Preferences::SetBooleanForKey(!wasOn, Keys::SOUND_ON, true);
        if (wasOn) {
            SoundMgr::SuspendSoundEffectsCore();
        } else {
            SoundMgr::RestoreSoundEffectsCore();
        }
        break;
    }
    case ButtonVoice:
        FizzworkVoice::Toggle();
        break;
    default:
        break;
    }
}

// Besides requesting the save, this marks the current win as dealt with, so the button handlers
// skip the call.
void GameController::BoxClosed() {
    Preferences::RequestSave();
    BoxClosedHandled = true;
}

// Used once per activation. Later starts go through LevelStart, which differs in the overlay
// method it calls and in not announcing the level to the fizzwork voice.
void GameController::LevelFirstStart() {
    Leaving = false;
    if (results_ != nullptr) {
        results_->LevelFirstStart();
    }
    EnterOverlayMode(OverlayPlay);
    FizzworkVoice::LevelStarted();
}

void GameController::LevelStart() {
    Leaving = false;
    if (results_ != nullptr) {
        results_->LevelStart();
    }
    EnterOverlayMode(OverlayPlay);
}

void GameController::LevelQuit() {
    // Has to be set before the mode changes: EnterOverlayMode reads it to stop the scene at once
    // and to drop the paused sounds instead of keeping them for a resume.
    Leaving = true;
    EnterOverlayMode(OverlayResults);
    if (results_ != nullptr) {
        results_->LevelQuit();
    }
}

// Not a plain query: a true result also sets ExitCode to the next pack and stops all sound, so
// call it only when about to move on. Levels count from 0, so in a pack of 25 it is true at
// CurrentLevel 24.
bool GameController::LastLevelInPack() {
    const GameRootController& root = GameRoot();
    if (root.CurrentLevel + 1 != Preferences::GetLevelsInPackCount(root.CurrentPack)) {
        return false;
    }
    ExitCode = ExitNextPack;
    StopSoundsAndMusic();
    return true;
}

void GameController::UnlockNextLevel() {
    const GameRootController& root = GameRoot();
    const int next = root.CurrentLevel + 1;
    // With 25 levels, level 23 can unlock level 24, and level 24 unlocks nothing. Only a LOCKED
    // level is changed, so any other state it has already reached is not overwritten.
    if (root.CurrentLevel < Preferences::GetLevelsInPackCount(root.CurrentPack) - 1 &&
        Preferences::GetUnlockedForPackLevel(root.CurrentSaveSlot, root.CurrentPack, next) == UNLOCKEDSTATE::LOCKED) {
        Preferences::SetUnlockedForPackLevel(root.CurrentSaveSlot, UNLOCKEDSTATE::UNLOCKED, root.CurrentPack, next);
    }
}

// Fills in the results panel, switches to results mode, compares with the stored best values and
// saves better ones, then starts the overlay and reports the win. NewRecord and Perfect have to be
// set before results->LevelWon.
void GameController::LevelWon(const LevelResult& result) {
    BoxClosedHandled = false;
    SoundMgr::PlaySound("win");
    FizzworkVoice::LevelWon(result.Stars);
    BoxOpenClose* results = results_;
    if (results != nullptr && results->ResultsPanel != nullptr) {
        for (int star = 0; star < 3; ++star) {
            if (auto* image =
                    static_cast<Image*>(results->ResultsPanel->GetChildWithName("star" + std::to_string(star + 1)))) {
                // The first result.Stars images get quad 13 and the rest quad 14, so two stars
                // give 13, 13, 14.
                image->SetDrawQuad(result.Stars > star ? 13 : 14);
            }
        }
        if (auto* pass = static_cast<Text*>(results->ResultsPanel->GetChildWithName("passText"))) {
            // The text keys run from LEVEL_CLEARED1 for no stars to LEVEL_CLEARED4 for three. A
            // count outside 0 to 3 is treated as 0, so no key is built that lies beyond that
            // range.
            const int stars = result.Stars >= 0 && result.Stars <= 3 ? result.Stars : 0;
            pass->SetStringandWidth(Localized("LEVEL_CLEARED" + std::to_string(stars + 1)), -1);
        }
    }
    EnterOverlayMode(OverlayResults);

    const GameRootController& root = GameRoot();
    const std::string scoreKey = Preferences::GetPackLevelKey("SCORE_", root.CurrentPack, root.CurrentLevel);
    const std::string starsKey = Preferences::GetPackLevelKey("STARS_", root.CurrentPack, root.CurrentLevel);
    // Both old values are read before either is written, since the comparisons below and the
    // record mark depend on them.
    const int storedScore = Preferences::GetBoxIntForKey(root.CurrentSaveSlot, scoreKey);
    const int storedStars = Preferences::GetBoxIntForKey(root.CurrentSaveSlot, starsKey);
    if (results != nullptr) {
        results->NewRecord = false;
    }
    if (!Playtest()) {
        if (result.Score > storedScore) {
            Preferences::SetBoxIntForKey(root.CurrentSaveSlot, scoreKey, result.Score);
            // A first result is saved but not called a record. From 0, a score of 5000 is only
            // stored; 6000 later is stored and marked, and an equal score does neither. Stars
            // follow the same rule, and either one is enough for the mark.
            if (storedScore > 0 && results != nullptr) {
                results->NewRecord = true;
            }
        }
        if (result.Stars > storedStars) {
            Preferences::SetBoxIntForKey(root.CurrentSaveSlot, starsKey, result.Stars);
            if (storedStars > 0 && results != nullptr) {
                results->NewRecord = true;
            }
        }
    }
    if (results != nullptr) {
        results->Perfect = result.Stars == 3;
        // The delayed call may fire after this controller is destroyed, so it captures a weak
        // reference rather than this.
        std::weak_ptr<GameController*> weak = self_;
        results->BoxClosedCallback = [weak] {
            // Stops the scene half a second after the overlay calls back. The mode is checked
            // again at that moment, because a replay or next press in between has put the game
            // back into play and the scene must then keep updating.
            Helpers::TimerManager::RegisterDelayedObjectCall(
                [weak](void*) {
                    const std::shared_ptr<GameController*> self = weak.lock();
                    if (!self || *self == nullptr || (*self)->OverlayMode != OverlayResults) {
                        return;
                    }
                    if (GameScene* scene = (*self)->Scene()) {
                        scene->updateable = false;
                    }
                },
                nullptr, 0.5f);
        };
        results->LevelWon(result);
    }
    if (Framework::Platform::IRichPresence* presence = Framework::Platform::PlatformServices::get_Presence()) {
        const LevelResultRpcPayload payload = LevelResultRpcPayload::From(result);
        const GameScene* scene = Scene();
        const std::string nameKey = scene != nullptr ? scene->LevelNameKey.value_or("") : std::string();
        presence->SetLevelPresence(root.CurrentPack, root.CurrentLevel, payload.Stars, true, nameKey, payload.Score,
                                   payload.Seconds);
    }
    // A playtest leaves the player's progress alone: no score, stars or unlock are written for it.
    if (!Playtest()) {
        UnlockNextLevel();
    }
}

// F5 is looked for only in play mode and takes the same path as the restart button, including the
// easter egg check and the tap sound.
void GameController::Update(float dt) {
    if (OverlayMode == OverlayPlay) {
        if (Framework::Platform::IHostApp* host = Framework::Platform::PlatformServices::get_Host()) {
            if (host->get_PendingKeyPresses().Consume(Framework::Platform::KeyCode::F5)) {
                OnButtonPressed(ButtonRestart);
            }
        }
    }
    ViewController::Update(dt);
    // Once the level has an outcome and the scene has stopped updating, the pointer gesture
    // visuals are advanced from here so that they do not freeze with it.
    if (GameScene* scene = Scene();
        scene != nullptr && !scene->updateable && scene->FlowState.Outcome != LevelOutcome::None) {
        scene->UpdatePointerGestureVisuals(dt);
    }
    // Comes last, because applying a change may reload the scene or deactivate this controller,
    // which should not happen in the middle of the base update.
    if (LevelWatcher && LevelWatcher->Gate.TryConsume(PendingChangeGate::Clock::now())) {
        ApplyCustomLevelChange();
    }
}

// A file that does not load is reported and the running level stays as it was. Otherwise the
// resources the level needs are compared with those of the session, which decides between leaving
// for the loading screen and reloading in place.
void GameController::ApplyCustomLevelChange() {
    std::unique_ptr<pugi::xml_document> document;
    std::string error;
    if (!CustomLevelFile::TryLoad(CustomLevelSession::get_LevelPath(), document, error)) {
        std::cerr << error << std::endl;
        PlaytestLog::LevelRejected(error);
        return;
    }
    GameRootController& root = GameRoot();
    const std::vector<std::string> required =
        LevelResourceScanner::GetRequiredResources(document->document_element(), root.CurrentPack);
    const CustomLevelReloadKind kind = CustomLevelReloadDecision::Decide(&required, &root.SessionResources);
    PlaytestLog::LevelChanged(kind, static_cast<int>(required.size()));
    if (kind == CustomLevelReloadKind::LoadingScreen) {
        // Only this path hands the parsed document on. It has to be stored before Deactivate ends
        // the screen with the reload exit code.
        root.SetCurrentMap(std::move(document));
        ExitCode = ExitReloadCustomLevel;
        StopSoundsAndMusic();
        Deactivate();
        return;
    }
    if (OverlayMode != OverlayPlay) {
        LevelStart();
    }
    if (GameScene* scene = Scene()) {
        scene->AnimatedRestart = true;
        scene->Reload();
    }
    EnterOverlayMode(OverlayPlay);
}

// The scene is switched off before the base class deactivates, so it gets no further touches or
// updates. The sound flag is cleared without unpausing, as when quitting from the pause menu.
void GameController::Deactivate() {
    Leaving = true;
    SoundsPausedByOverlay = false;
    if (GameScene* scene = Scene()) {
        scene->touchable = false;
        scene->updateable = false;
    }
    ViewController::Deactivate();
}

// A scene that is not touchable still accepts touches once the level has an outcome, unless it is
// being left. So pausing in mid-level blocks them, while after a win they still reach the scene
// behind the results.
bool GameController::SceneRefusesTouches() const {
    const GameScene* scene = Scene();
    return scene == nullptr || (!scene->touchable && (Leaving || scene->FlowState.Outcome == LevelOutcome::None));
}

// Maps the platform's touch ids to small slot numbers, which the scene uses as finger indexes. A
// finger keeps its slot until it lifts: ids 7 and 9 take slots 0 and 1, and if 7 lifts, a new id
// 12 gets slot 0 while 9 stays in 1.
bool GameController::HandleTouches(std::span<const TouchLocation> touches, int state) {
    if (SceneRefusesTouches()) {
        return false;
    }
    GameScene& scene = *Scene();
    for (const TouchLocation& touch : touches) {
        // The batch comes once per phase; each phase takes its own touches.
        if (touch.state != state) {
            continue;
        }
        const float x = Framework::Visual::ScreenPresentation::TransformViewToGameX(touch.position.x);
        const float y = Framework::Visual::ScreenPresentation::TransformViewToGameY(touch.position.y);
        switch (touch.state) {
        case TouchLocation::StatePressed:
            // Takes the lowest free slot. When all are in use the touch is dropped, and its later
            // moves match no slot.
            for (int slot = 0; slot < static_cast<int>(TouchSlotPointers.size()); ++slot) {
                if (TouchSlotPointers[static_cast<std::size_t>(slot)] == FreeSlot) {
                    TouchSlotPointers[static_cast<std::size_t>(slot)] = touch.id;
                    scene.TouchDownXYIndex(x, y, slot);
                    break;
                }
            }
            break;
        case TouchLocation::StateMoved:
            for (int slot = 0; slot < static_cast<int>(TouchSlotPointers.size()); ++slot) {
                if (TouchSlotPointers[static_cast<std::size_t>(slot)] == touch.id) {
                    scene.TouchMoveXYIndex(x, y, slot);
                    break;
                }
            }
            break;
        case TouchLocation::StateReleased: {
            bool found = false;
            for (int slot = 0; slot < static_cast<int>(TouchSlotPointers.size()); ++slot) {
                if (TouchSlotPointers[static_cast<std::size_t>(slot)] == touch.id) {
                    TouchSlotPointers[static_cast<std::size_t>(slot)] = FreeSlot;
                    scene.TouchUpXYIndex(x, y, slot);
                    found = true;
                    break;
                }
            }
            // A release that matches no slot means the table no longer agrees with the real
            // fingers, so every slot is let go rather than leaving one stuck as held.
            if (!found) {
                ReleaseAllTouches(scene);
            }
            break;
        }
        default:
            break;
        }
    }
    return true;
}

// The view's own elements, such as the HUD buttons, get the touch first. The scene sees only what
// they did not take, so pressing pause does not also act on the level.
bool GameController::TouchesBeganwithEvent(std::span<const TouchLocation> touches) {
    if (ViewController::TouchesBeganwithEvent(touches)) {
        return true;
    }
    return HandleTouches(touches, TouchLocation::StatePressed);
}

bool GameController::TouchesEndedwithEvent(std::span<const TouchLocation> touches) {
    if (ViewController::TouchesEndedwithEvent(touches)) {
        return true;
    }
    return HandleTouches(touches, TouchLocation::StateReleased);
}

bool GameController::TouchesMovedwithEvent(std::span<const TouchLocation> touches) {
    if (ViewController::TouchesMovedwithEvent(touches)) {
        return true;
    }
    return HandleTouches(touches, TouchLocation::StateMoved);
}

void GameController::ReleaseAllTouches(GameScene& scene) {
    // A belt held by a touch that never lifts would coast on from its last drag when play resumes.
    if (scene.ConveyorBelts != nullptr) {
        scene.ConveyorBelts->CancelAllDrags();
    }
    scene.CancelPendingRocketTaps();
    for (int slot = 0; slot < static_cast<int>(TouchSlotPointers.size()); ++slot) {
        TouchSlotPointers[static_cast<std::size_t>(slot)] = FreeSlot;
        scene.TouchUpXYIndex(ReleaseAllPosition, ReleaseAllPosition, slot);
    }
}

void GameController::MouseMoved(float x, float y) {
    GameScene* scene = Scene();
    if (SceneRefusesTouches() || scene == nullptr) {
        return;
    }
    // The pointer follows the mouse only while slot 0 is held and the level is undecided.
    if (scene->TouchSlots[0] != nullptr && scene->FlowState.Outcome == LevelOutcome::None) {
        scene->PointerPosition = Framework::Core::Vector(x, y);
    }
}

// Scaling works around the button's centre, which would pull it away from its corner, so the
// offsets make up for that. For a button 100 wide with x = -8 and scale 0.5, x becomes 25 - 4 =
// 21; the shrunken right edge lies 25 further in, at -4, which is the old margin halved.
void GameController::PlaceCornerAnchoredHudButton(BaseElement& button, float x, float y, float scale) {
    button.scaleX = scale;
    button.scaleY = scale;
    button.x = static_cast<float>(button.width) * 0.5f * (1 - scale) + x * scale;
    button.y = y * scale - static_cast<float>(button.height) * 0.5f * (1 - scale);
}

void GameController::PlacePausePlate(const Framework::Visual::ViewportLayoutSnapshot& layout) {
    if (PausePlate == nullptr || PausePlate->width <= 0) {
        return;
    }
    const float scale = PausePlateScale();
    // Widens the plate when the screen is wider than the design, and does not go below the design
    // scale. With a plate 1280 wide and a scale of 2, a visible width of 3200 gives 2.5. The
    // height keeps the design scale.
    PausePlate->scaleX = std::max(scale, layout.visibleBounds.width / static_cast<float>(PausePlate->width));
    PausePlate->scaleY = scale;
}

void GameController::PlaceBestScoreLabel(const Framework::Visual::ViewportLayoutSnapshot& layout) {
    if (MapNameLabel == nullptr) {
        return;
    }
    const float s = Framework::Visual::ContentFit::ScaleForAspect(layout.Aspect());
    const float k = -10 + BestScoreLabelOffset();
    MapNameLabel->scaleX = MapNameLabel->scaleY = s;
    if (PausePlate == nullptr) {
        MapNameLabel->x = k;
        return;
    }
    const float W = layout.visibleBounds.width;
    const float w = static_cast<float>(PausePlate->width);
    // The plate's width cancels out and leaves k + (W - 2560) / 2, so the label moves by half the
    // extra screen width: k = 246 and W = 3200 give 566. The last term makes up for scaling around
    // the centre, so the label's right edge stays in place when s is below 1.
    MapNameLabel->x =
        W - (2560 - (w + 2560) * 0.5f - k) - (W + w) * 0.5f + static_cast<float>(MapNameLabel->width) * (1 - s) * 0.5f;
}

// Places everything anew from the visible area. Each member is checked for null, so a layout that
// arrives before the view is built, or after Dispose, passes through these steps without effect.
void GameController::Relayout(const Framework::Visual::ViewportLayoutSnapshot& layout) {
    ViewController::Relayout(layout);
    const float s = Framework::Visual::ContentFit::ScaleForAspect(layout.Aspect());
    if (PauseButton != nullptr) {
        PlaceCornerAnchoredHudButton(*PauseButton, -8, 8, s);
        if (RestartButton != nullptr) {
            // Uses the unscaled pause width, because the helper scales the whole offset; the gap
            // between the buttons then shrinks together with them.
            PlaceCornerAnchoredHudButton(*RestartButton, -static_cast<float>(PauseButton->width) - 16, 8, s);
        }
    }
    PlacePausePlate(layout);
    PlaceBestScoreLabel(layout);
    if (PauseMenu != nullptr) {
        PlaceFittedGroup(*PauseMenu, s);
    }
    if (GameScene* scene = Scene()) {
        scene->RelayoutCamera();
        scene->RelayoutHud();
    }
    if (results_ != nullptr) {
        results_->width = Framework::Core::SaturatingToInt(layout.visibleBounds.width);
        results_->height = Framework::Core::SaturatingToInt(layout.visibleBounds.height);
        results_->CoverFitAnimations(layout.visibleBounds);
        if (results_->ResultsPanel != nullptr) {
            PlaceFittedGroup(*results_->ResultsPanel, s);
            const Framework::Core::Vector offset = BoxOpenClose::PanelCenteringOffset();
            // Adds to the position that PlaceFittedGroup has just set, so the order matters:
            // without that fresh position the offset would pile up with each relayout. It is
            // scaled by s like the panel itself.
            results_->ResultsPanel->x += s * offset.x;
            results_->ResultsPanel->y += s * offset.y;
        }
    }
}

} // namespace Vinesnap::GameMain
