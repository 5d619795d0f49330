// The one entry of every menu button press: the button-id categories, the command table, the
// language change and the PLAY sequence.

#include "core/common/delayed_dispatcher.hpp"
#include "core/framework/core/application.hpp"
#include "core/framework/core/application_settings.hpp"
#include "core/framework/core/preference_keys.hpp"
#include "core/framework/core/preferences.hpp"
#include "core/framework/core/resource_mgr.hpp"
#include "core/framework/core/view.hpp"
#include "core/framework/language_helper.hpp"
#include "core/framework/media/sound_mgr.hpp"
#include "core/framework/platform/host_app.hpp"
#include "core/framework/platform/platform_services.hpp"
#include "core/framework/visual/screen_presentation.hpp"
#include "core/framework/visual/timeline.hpp"
#include "core/framework/visual/tree_walk.hpp"
#include "core/game/flow/game_root_controller.hpp"
#include "core/game/flow/music_tracks.hpp"
#include "core/game/menus/about_view.hpp"
#include "core/game/menus/candy_selection_view.hpp"
#include "core/game/menus/menu_controller.hpp"
#include "core/game/menus/menu_skin_selection_action_resolver.hpp"
#include "core/game/menus/menu_theme.hpp"
#include "core/game/menus/pack_config.hpp"
#include "core/game/menus/popups/pop_up_menu.hpp"
#include "core/game/menus/popups/popup.hpp"
#include "core/game/seasonal/fizzwork_voice.hpp"

namespace Vinesnap::GameMain {

using Framework::Core::Application;
using Framework::Core::Preferences;
using Framework::Media::SoundMgr;
using Framework::Platform::PlatformServices;
namespace Keys = Framework::Core::PreferenceKeys;

namespace {

// The level screen's pieces that play their exit animation when a level is taken; the end of
// "shadow" hands the level over.
constexpr std::string_view LevelExitPieces[] = {"levelsBox", "shadow", "levelsBack", "starText", "backButton"};

// The two social pages of the main menu. Settings of the program; empty opens nothing.
constexpr std::string_view SocialPages[] = {"", ""};

// Stores the negation of a boolean preference and answers what it was.
bool Toggle(std::string_view key) {
    // The old value is read before the write, so an answer of true means the setting has just been
    // switched off. The sound and music commands branch on that: was on, so stop; was off, so
    // start.
    const bool was = Preferences::GetBooleanForKey(key);
    Preferences::SetBooleanForKey(!was, key, true);
    return was;
}

// Hands an address to the host unless it is blank (the host refuses anything but https).
void Open(std::string_view url) {
    // The search finds nothing both for an empty address and for one made only of spaces, tabs or
    // line breaks. An address with other characters goes on unchanged.
    if (url.find_first_not_of(" \t\r\n") == std::string_view::npos) {
        return;
    }
    Framework::FrameworkTypes::OpenUrl(url);
}

} // namespace

// Sorts the press by the category packed into its id, then hands the index part or the whole id to
// one handler. The guard is declared before any branch, so it outlives whatever the handler
// rebuilds, including the screen that holds the pressed button.
void MenuController::OnButtonPressed(int id) {
    // A screen the press rebuilds (its own screen, too) goes once the press is handled.
    Framework::Visual::TreeWalk::Guard walk;
    const int category = MenuButtonId::CategoryOf(id);
    // Once a level is taken, its screen stays up while the exit animation runs. A second level
    // press in that time would change SelectedLevel and restart the animation, so it is dropped
    // here, before the tap sound. Presses of other categories still pass.
    if (category == MenuButtonId::LevelCategory && LevelChosen) {
        return;
    }
    // The preference is read before the command runs, so the press that switches sound off still
    // asks for a tap, and the one that switches it on does not. Id -1 makes no sound.
    if (id != -1 && Preferences::GetBooleanForKey(Keys::SOUND_ON)) {
        SoundMgr::PlaySound("tap");
    }
    switch (category) {
    case MenuButtonId::LevelCategory:
        ChooseLevel(MenuButtonId::IndexOf(id));
        return;
    case MenuButtonId::LanguageCategory:
        ChangeLanguage(MenuButtonId::IndexOf(id));
        return;
    case MenuButtonId::CommandCategory:
        // The four skin tabs have command ids but are resolved together with the skin cards, so
        // they leave the switch instead of going to RunCommand.
        if (id != MenuCommand::CandyTab && id != MenuCommand::RopeTab && id != MenuCommand::MawbitTab &&
            id != MenuCommand::TraceTab) {
            RunCommand(id);
            return;
        }
        break;
    default:
        break;
    }
    RunSkinOrPackAction(id);
}

// Latches the choice, then starts timeline 0 of each exit piece the shown screen has. The
// hand-over waits for the timeline of "shadow", which reports its end to TimelineFinished.
void MenuController::ChooseLevel(int level) {
    LevelChosen = true;
    SelectedLevel = level;
    Framework::Visual::Timeline* exit = nullptr;
    if (Framework::Core::View* view = ActiveView()) {
        for (std::string_view piece : LevelExitPieces) {
            Framework::Visual::BaseElement* element = view->GetChildWithName(piece);
            // A piece that the screen lacks, or that has no timeline 0, is skipped without
            // stopping the others.
            if (element == nullptr || element->GetTimeline(0) == nullptr) {
                continue;
            }
            if (piece == "shadow") {
                exit = element->GetTimeline(0);
                // The delegate is set before the timeline is played, so that its end reaches this
                // controller.
                exit->delegate = this;
            }
            element->PlayTimeline(0);
        }
    }
    // Without a "shadow" timeline no end would be reported, and the latch would go on blocking
    // level presses; the level is therefore handed over at once, even if other pieces have begun
    // to move.
    if (exit == nullptr) {
        HandOverChosenLevel(); // no exit animation to wait for
    }
}

// Asks the resolver first: a tab switches or opens the skin window, a slot stores a choice. Only
// an id that is neither is tested for being a pack box.
void MenuController::RunSkinOrPackAction(int id) {
    const MenuSkinSelectionActionResolver::Action action = MenuSkinSelectionActionResolver::Resolve(id);
    if (action.Kind == MenuSkinSelectionActionResolver::ActionKind::Tab) {
        if (activeViewID != SkinSelectionViewId) {
            // Outside the skin window only the skin button on the logo (the candy tab) acts.
            if (action.Mode == SkinSelectionMode::Candy && GetView(SkinSelectionViewId) != nullptr) {
                Preferences::SetBooleanForKey(true, Keys::PREFS_CANDY_WAS_CHANGED, true);
                ShowView(SkinSelectionViewId);
            }
            return;
        }
        CandySelectionView::SwitchToMode(action.Mode);
        return;
    }
    // The chosen index is stored under the key the resolver supplies, then the window's buttons
    // are updated for the same index.
    if (action.Kind == MenuSkinSelectionActionResolver::ActionKind::Slot) {
        Preferences::SetIntForKey(action.Index, action.PreferenceKey, true);
        if (action.Mode == SkinSelectionMode::Mawbit) {
            CandySelectionView::SelectMawbitSlot(action.Index);
        } else {
            CandySelectionView::UpdateCandySlotButtons(action.Index);
        }
        return;
    }
    if (MenuButtonId::CategoryOf(id) != MenuButtonId::PackCategory) {
        return;
    }
    const int pack = MenuButtonId::IndexOf(id);
    // A press on a box other than the selected one only scrolls the strip to it; opening takes a
    // press on the selected box.
    if (pack != SelectedPack) {
        MovePackStripTo(pack, ArrowScrollSpeed);
        return;
    }
    // Two different numbers are kept: the box's index in the strip and the save slot configured
    // for it. Both are stored even when the box turns out to be locked.
    Preferences::SetIntForKey(SelectedPack, Keys::PREFS_LAST_BOX, false);
    Preferences::SetIntForKey(PackConfig::GetSaveSlot(SelectedPack), Keys::PREFS_LAST_GAMEPACK, true);
    // Pack indices run from 0 to the count minus 1, so with 3 packs index 3 is the coming-soon
    // box. It is tested first, which keeps the unlock lookup from being asked about a pack that
    // does not exist.
    if (pack == PackConfig::get_PacksCount() ||
        Preferences::GetUnlockedForPackLevel(PackConfig::GetSaveSlot(pack), pack, 0) == UNLOCKEDSTATE::LOCKED) {
        return; // the box shows its lock (or is the coming-soon box)
    }
    // The level screen is built for SelectedPack before it is shown; showing first would bring up
    // the view of an earlier pack.
    PreLevelSelect();
    if (GetView(LevelSelectViewId) != nullptr) {
        ShowView(LevelSelectViewId);
    }
}

void MenuController::RunCommand(int id) {
    switch (id) {
    case MenuCommand::Play:
        StartPlay();
        return;
    case MenuCommand::Options:
        ShowView(OptionsViewId);
        return;
    case MenuCommand::SoundToggle:
        if (Toggle(Keys::SOUND_ON)) {
            SoundMgr::SuspendSoundEffectsCore();
        } else {
            SoundMgr::RestoreSoundEffectsCore();
        }
        return;
    case MenuCommand::MusicToggle:
        if (Toggle(Keys::MUSIC_ON)) {
            SoundMgr::StopMusic();
        } else {
            SoundMgr::PlayMusic(MusicTracks::Menu());
        }
        return;
    case MenuCommand::Credits:
        if (About) {
            About->ResetAndEnableAutoScroll();
        }
        ShowView(AboutViewId);
        return;
    case MenuCommand::Reset:
        ShowView(ResetViewId);
        return;
    case MenuCommand::BackToOptions:
    case MenuCommand::ResetNo:
    case MenuCommand::LanguageBack:
        ShowView(OptionsViewId);
        return;
    case MenuCommand::ClickToCutToggle:
        (void)Toggle(Keys::PREFS_CLICK_TO_CUT);
        return;
    case MenuCommand::LevelSelectBack:
        // With a single pack there is nothing to pick, so going back skips the pack strip.
        if (PackConfig::get_PacksCount() == 1) {
            ShowView(MainMenuViewId);
            return;
        }
        ShowView(PackSelectViewId);
        MovePackStripTo(SelectedPack, ArrowScrollSpeed);
        return;
    case MenuCommand::ResetYes:
        // The defaults are restored before the pack strip is rebuilt, because its boxes take their
        // locks and stars from the preferences.
        Preferences::ResetToDefaults();
        RebuildView(PackSelectViewId, [this] { CreatePackSelect(); });
        ShowView(OptionsViewId);
        return;
    case MenuCommand::NoticeOk:
        CloseNoticePopup();
        return;
    case MenuCommand::FirstSocialPage:
    case MenuCommand::SecondSocialPage:
        // The id's distance from the first page is the array index, 0 or 1, so the two command ids
        // must stay consecutive.
        Open(SocialPages[id - MenuCommand::FirstSocialPage]);
        return;
    case MenuCommand::AboutProjectLink:
        Open(Application::GetString("ABOUT_FANWORK_PROJECT_WEBSITE", false));
        return;
    case MenuCommand::AboutTeamLink:
        Open(Application::GetString("ABOUT_FANWORK_VYNH_WEBSITE", false));
        return;
    case MenuCommand::NextPack:
    case MenuCommand::PreviousPack: {
        if (id == MenuCommand::NextPack) {
            ++PackNextSteps;
        } else {
            ++PackPrevSteps;
        }
        // Steps are counted from PackScrollBase rather than from where the strip is now, so quick
        // presses add up: base 2 with two next and one previous gives 2 + 2 - 1 = 3. The clamped
        // result steers both strip and butterfly.
        const int target = FixScrollPoint(PackScrollBase + PackNextSteps - PackPrevSteps);
        MovePackStripTo(target, ArrowScrollSpeed);
        PackScrollPending = true;
        if (MenuTheme::get_Active() == MenuStyle::Fizzwork) {
            SteerFizzworkButterfly(target);
        }
        return;
    }
    case MenuCommand::PackSelectBack:
    case MenuCommand::OptionsBack:
        ShowView(MainMenuViewId);
        return;
    case MenuCommand::QuitYes:
        if (Framework::Platform::IHostApp* host = PlatformServices::get_Host()) {
            host->Exit();
        }
        return;
    case MenuCommand::QuitNo:
        CloseActivePopup();
        return;
    case MenuCommand::Quit:
        ActivePopup =
            popups_->ShowYesNoPopup(Application::GetString("QUIT", false), MenuCommand::QuitYes, MenuCommand::QuitNo);
        return;
    case MenuCommand::SkinSelectionBack:
        RebuildView(MainMenuViewId, [this] { CreateMainMenu(); });
        ShowView(MainMenuViewId);
        return;
    case MenuCommand::UpdateDownload:
        // The address is used before the popup is closed, since CloseActivePopup clears it.
        if (UpdatePageUrl) {
            Open(*UpdatePageUrl);
        }
        CloseActivePopup();
        return;
    case MenuCommand::Language:
        ShowView(LanguageViewId);
        return;
    case MenuCommand::VoiceToggle:
        FizzworkVoice::Toggle();
        return;
    default:
        return; // not a command of the menu
    }
}

// Finds its popup by name in the shown view, unlike CloseActivePopup, which uses the stored
// reference. A missing child or one of another type ends the call.
void MenuController::CloseNoticePopup() {
    Framework::Core::View* view = ActiveView();
    auto* popup = view != nullptr ? dynamic_cast<Commons::Popup*>(view->GetChildWithName("popup")) : nullptr;
    if (popup == nullptr) {
        return;
    }
    popup->IsShown = false;
    popup->PlayTimeline(Commons::Popup::ClosingTimeline);
}

void MenuController::CloseActivePopup() {
    if (Commons::Popup* popup = ActivePopup.get()) {
        popup->IsShown = false;
        popup->PlayTimeline(Commons::Popup::ClosingTimeline);
    }
    // The reference is dropped while the closing animation may still be running, so a repeated
    // call does not start it again.
    ActivePopup = nullptr;
    UpdatePageUrl.reset();
}

void MenuController::StartPlay() {
    StartLevelAfterMovie = false;
    const std::optional<std::string>& intro = PackConfig::get_IntroVideo();
    const int firstScore =
        Preferences::GetBoxIntForKey(PackConfig::GetSaveSlot(0), Preferences::GetPackLevelKey("SCORE_", 0, 0));
    // A score of 0 in the first level of the first pack counts as not yet played, and the intro is
    // shown if one is configured. Otherwise the call below takes the same path as a movie that has
    // ended, with an empty name.
    if (firstScore == 0 && intro) {
        PlayMovie(*intro);
        return;
    }
    MoviePlaybackFinished({});
}

void MenuController::ChangeLanguage(int position) {
    const auto& codes = Framework::LanguageHelper::UiLanguageCodes();
    // The position indexes the list of language codes; one outside it changes nothing.
    if (position < 0 || position >= static_cast<int>(codes.size())) {
        return;
    }
    const std::string code(codes[static_cast<std::size_t>(position)]);
    if (Framework::Core::ApplicationSettings* settings = Application::get_Settings()) {
        settings->set_Locale(code);
    }
    // The language is set before any screen is rebuilt, since the builders fetch their texts as
    // they run.
    Framework::LanguageHelper::set_CurrentLanguage(Framework::LanguageHelper::FromCode(code));
    Preferences::SetStringForKey(code, Keys::PREFS_LOCALE, true);

    // The atlas with text in it is freed and loaded again in the new language, and cached fonts
    // are dropped. The load completes here, ahead of the builders that draw from it.
    Framework::Core::ResourceMgr& resources = Application::SharedResourceMgr();
    (void)resources.FreePackResources(ExtraButtonsResources);
    resources.ClearCachedFonts();
    resources.InitLoading();
    resources.LoadPack(ExtraButtonsResources);
    resources.LoadImmediately();

    // Options is shown at the end; the rebuilt screens are not shown on the way.
    RebuildView(
        PackSelectViewId, [this] { CreatePackSelect(); }, false);
    RebuildView(
        MainMenuViewId, [this] { CreateMainMenu(); }, false);
    RebuildView(
        ResetViewId, [this] { CreateReset(); }, false);
    // This replaces the screen whose button is being handled; the guard in OnButtonPressed keeps
    // the old view alive until the press is over.
    RebuildView(
        LanguageViewId, [this] { CreateLanguageSelect(); }, false);
    RebuildView(
        AboutViewId, [this] { CreateAboutScreen(); }, false);
    RebuildView(
        SkinSelectionViewId, [this] { CreateSkinSelection(); }, false);
    // Options is rebuilt 0.01 s later, so the ShowView below first brings up the existing view.
    // The delayed call also lays out its new one, which the Relayout below comes too early to
    // reach.
    MenuDispatcher->CallObjectSelectorParamafterDelay([this](void* parameter) { Selector_recreateOptions(parameter); },
                                                      nullptr, 0.01f);
    if (GameRootController* root = GameRootController::Current()) {
        root->RecreateLoadingController();
    }
    Relayout(Framework::Visual::ScreenPresentation::Current());
    ShowView(OptionsViewId);
}

} // namespace Vinesnap::GameMain
