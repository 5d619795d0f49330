#include "core/game/menus/menu_controller.hpp"

#include "core/common/popups/pop_up_menu.hpp"
#include "core/common/popups/popup_builder.hpp"
#include "core/framework/core/application.hpp"
#include "core/framework/core/preference_keys.hpp"
#include "core/framework/core/preferences.hpp"
#include "core/framework/core/resource_mgr.hpp"
#include "core/framework/media/movie_mgr.hpp"
#include "core/framework/media/sound_mgr.hpp"
#include "core/framework/visual/timeline.hpp"
#include "core/game/flow/game_root_controller.hpp"
#include "core/game/flow/map_picker_controller.hpp"
#include "core/game/flow/music_tracks.hpp"
#include "core/game/menus/levels_list.hpp"
#include "core/game/menus/menu_view.hpp"
#include "core/game/menus/pack_config.hpp"

#include <optional>

namespace Vinesnap::GameMain {

using Framework::Core::Application;
using Framework::Core::Preferences;
using Framework::Media::SoundMgr;
namespace Keys = Framework::Core::PreferenceKeys;

namespace {

constexpr int LevelCategory = 1;
// The level screen's pieces that play their exit animation when a level is taken; the end of
// "shadow" hands the level over.
constexpr std::string_view LevelExitPieces[] = {"levelsBox", "shadow", "levelsBack", "starText", "backButton"};

bool MoviesMuted() {
    return !Preferences::GetBooleanForKey(Keys::MUSIC_ON) && !Preferences::GetBooleanForKey(Keys::SOUND_ON);
}

} // namespace

MenuController::MenuController(Framework::Core::ViewController* parent)
    : ViewController(parent), popups_(std::make_unique<PopUpMenu>(Commons::PopupBuilder(this))) {
    auto mainMenu = std::make_unique<MenuView>();
    AttachSnowfallOverlay(*mainMenu);
    AddViewwithID(std::move(mainMenu), MainMenuViewId);
    AddChildwithID(std::make_unique<MapPickerController>(this), MapPickerChildId);
}

MenuController::~MenuController() {
    Dispose(true);
}

void MenuController::Dispose(bool disposing) {
    if (disposing) {
        Framework::Media::MovieMgr::ForgetListener(this);
    }
    ViewController::Dispose(disposing);
}

MapPickerController* MenuController::MapPicker() const {
    return static_cast<MapPickerController*>(GetChild(MapPickerChildId));
}

void MenuController::Activate() {
    NextPackPending = false;
    ViewController::Activate();
    if (const GameRootController* root = GameRootController::Current()) {
        SelectedPack = root->CurrentPack;
    }
    if (StartViewId == LevelSelectViewId) {
        PackScrollBase = SelectedPack;
        LevelChosen = false;
    }
    ShowView(GetView(StartViewId) != nullptr ? StartViewId : MainMenuViewId);
    SoundMgr::StopMusic();
    SoundMgr::PlayMusic(MusicTracks::Menu());
}

void MenuController::ShowNextPack() {
    const GameRootController* root = GameRootController::Current();
    const int pack = root != nullptr ? root->CurrentPack : 0;
    if (pack < PackConfig::get_PacksCount() - 1) {
        NextPackPending = true;
        return;
    }
    StartLevelAfterMovie = false;
    if (const std::optional<std::string>& outro = PackConfig::get_OutroVideo()) {
        SoundMgr::StopMusic();
        Framework::Media::MovieMgr& movies = Application::SharedMovieMgr();
        movies.set_Listener(this);
        movies.PlayURL(*outro, MoviesMuted());
        return;
    }
    MoviePlaybackFinished({});
}

void MenuController::MoviePlaybackFinished(std::string_view url) {
    const std::optional<std::string>& outro = PackConfig::get_OutroVideo();
    const bool isOutro = !url.empty() && outro && url == *outro;
    if (StartLevelAfterMovie) {
        StartLevelAfterMovie = false;
        ActivateChild(MapPickerChildId);
        return;
    }
    if (!url.empty()) {
        SoundMgr::PlayMusic(MusicTracks::Menu());
    }
    if (PackConfig::get_PacksCount() == 1) {
        SelectedPack = 0;
        PackScrollBase = 0;
        Preferences::SetIntForKey(0, Keys::PREFS_LAST_BOX, false);
        Preferences::SetIntForKey(PackConfig::GetSaveSlot(0), Keys::PREFS_LAST_GAMEPACK, true);
    }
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
    if (root != nullptr && root->CurrentMap()) {
        Deactivate();
    }
}

void MenuController::OnButtonPressed(int id) {
    const int category = id >> 24;
    if (category == LevelCategory && LevelChosen) {
        return;
    }
    if (id != -1 && Preferences::GetBooleanForKey(Keys::SOUND_ON)) {
        SoundMgr::PlaySound("tap");
    }
    if (category != LevelCategory) {
        return;
    }
    LevelChosen = true;
    SelectedLevel = id & 0xFFFFFF;
    Framework::Visual::Timeline* exit = nullptr;
    if (Framework::Core::View* view = ActiveView()) {
        for (std::string_view piece : LevelExitPieces) {
            Framework::Visual::BaseElement* element = view->GetChildWithName(piece);
            if (element == nullptr || element->GetTimeline(0) == nullptr) {
                continue;
            }
            if (piece == "shadow") {
                exit = element->GetTimeline(0);
                exit->delegate = this;
            }
            element->PlayTimeline(0);
        }
    }
    if (exit == nullptr) {
        HandOverChosenLevel(); // no exit animation to wait for
    }
}

void MenuController::TimelinereachedKeyFramewithIndex(Framework::Visual::Timeline* timeline,
                                                      const Framework::Visual::KeyFrame& keyFrame, int index) {
    (void)timeline;
    (void)keyFrame;
    (void)index;
}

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
    ActivateChild(MapPickerChildId);
}

} // namespace Vinesnap::GameMain
