/*
 * Runs the screen between program start and the menu, in two phases. Activate clears the state and
 * queues the resource packs; the resource manager reports completion through AllResourcesLoaded,
 * while Update moves the shown percentage towards the real one. When both are done, Update starts
 * the splash, and from then on it advances the animation and times the disclaimer's fade. A
 * finished timeline, a touch or a splash that can't be built all meet in the Finished flag, which
 * Update turns into a request to the root to deactivate this screen.
 */
#include "core/game/flow/startup_controller.hpp"

#include "core/common/content_paths.hpp"
#include "core/framework/core/application.hpp"
#include "core/framework/core/numeric_conversions.hpp"
#include "core/framework/core/preference_keys.hpp"
#include "core/framework/core/preferences.hpp"
#include "core/framework/core/renderer.hpp"
#include "core/framework/core/resource_mgr.hpp"
#include "core/framework/core/root_controller.hpp"
#include "core/framework/diagnostics/log.hpp"
#include "core/framework/media/sound_mgr.hpp"
#include "core/framework/platform/cursor_service.hpp"
#include "core/framework/platform/platform_services.hpp"
#include "core/framework/platform/rich_presence.hpp"
#include "core/framework/platform/update_service.hpp"
#include "core/framework/visual/flash_xml_importer.hpp"
#include "core/framework/visual/flash_xml_stage_root.hpp"
#include "core/framework/visual/image.hpp"
#include "core/framework/visual/text.hpp"
#include "core/framework/visual/timeline.hpp"
#include "core/game/flow/game_root_controller.hpp"
#include "core/game/flow/startup_view.hpp"
#include "core/game/menus/menu_theme.hpp"

#include <algorithm>
#include <exception>

namespace Vinesnap::GameMain {

namespace Diagnostics = Framework::Diagnostics;
using Framework::Core::Application;
using Framework::Core::ResourceMgr;
using Framework::Visual::BaseElement;
using Framework::Visual::FlashXmlTargetAnimationBackend;

namespace {

struct StartupLog {
    static constexpr Diagnostics::LogMessage<std::string_view> SplashUnavailable{
        "SplashUnavailable", 1, Diagnostics::LogLevel::Error,
        "The start-up splash '{SplashFile}' could not be played; going on to the menu."};
};

// Copies the names and adds an empty string as the last entry, so a single name gives a list of
// two.
std::vector<std::string> Terminated(std::initializer_list<const char*> names) {
    std::vector<std::string> list(names.begin(), names.end());
    list.emplace_back();
    return list;
}

} // namespace

const std::vector<std::string>& StartupController::StartupBasePack() {
    static const std::vector<std::string> list = Terminated({"tap", "korv_logo_bubbles", "menu_strings", "big_font"});
    return list;
}

const std::vector<std::string>& StartupController::StartupMenuPack() {
    static const std::vector<std::string> list = Terminated({"menu_buttons", "menu_level_ui", "menu_options_packed"});
    return list;
}

const std::vector<std::string>& StartupController::StartupFizzworkPack() {
    static const std::vector<std::string> list =
        Terminated({"menu_audio_fzw", "menu_loading_fzw_candy", "menu_loading_fzw_scroll", "menu_loading_bgr_fzw"});
    return list;
}

const std::vector<std::string>& StartupController::StartupExtraButtonsPack() {
    static const std::vector<std::string> list = Terminated({"menu_extra_buttons_en"});
    return list;
}

StartupController::StartupController(Framework::Core::ViewController* parent) : ViewController(parent) {
    // The view gets a reference to this controller and draws from its public fields; the base
    // holds it under the id that Activate shows.
    AddViewwithID(std::make_unique<StartupView>(*this), ViewId);
}

StartupController::~StartupController() {
    Dispose(true);
}

void StartupController::Dispose(bool disposing) {
    if (disposing) {
        DropSplash();
        disclaimer_.reset();
        DisclaimerText = nullptr;
    }
    ViewController::Dispose(disposing);
}

void StartupController::DropSplash() {
    // The parts go while the stage they were built on still exists, and Splash is cleared before
    // its owner destroys the object it points to.
    SplashParts.clear();
    Splash = nullptr;
    splash_.reset();
}

void StartupController::Activate() {
    ViewController::Activate();
    Phase = PhaseLoading;
    DisplayedPercent = 0;
    DisclaimerFade = 0;
    ResourcesLoaded = false;
    Finished = false;
    DropSplash();
    ShowView(ViewId);
    if (Framework::Platform::IUpdateService* updates = Framework::Platform::PlatformServices::get_UpdateService()) {
        updates->StartIfNeeded();
    }
    if (Framework::Platform::IRichPresence* presence = Framework::Platform::PlatformServices::get_Presence()) {
        presence->Setup();
    }
    // No movie is played here: the handler is called directly to queue the packs, and it ignores
    // its argument.
    MoviePlaybackFinished({});
}

void StartupController::MoviePlaybackFinished(std::string_view url) {
    (void)url;
    ResourceMgr& resources = Application::SharedResourceMgr();
    // Set before loading starts, so that completion reaches this object's AllResourcesLoaded.
    resources.ResourceDelegate = this;
    resources.InitLoading();
    resources.LoadPack(StartupBasePack());
    resources.LoadPack(StartupMenuPack());
    if (MenuTheme::get_Active() == MenuStyle::Fizzwork) {
        resources.LoadPack(StartupFizzworkPack());
    }
    if (const GameRootController* root = GameRootController::Current()) {
        resources.LoadPack(root->PackMenu());
    }
    resources.LoadPack(StartupExtraButtonsPack());
    resources.StartLoading();
}

void StartupController::AllResourcesLoaded() {
    if (GameRootController* root = GameRootController::Current()) {
        // Built before the flag is set, so this work happens while the screen is still in its
        // loading phase; Update can't start the splash until ResourcesLoaded is true.
        root->PrebuildMenuControllers();
    }
    ResourcesLoaded = true;
}

void StartupController::Update(float dt) {
    ViewController::Update(dt);
    if (Phase == PhaseLoading) {
        const float percent = static_cast<float>(Application::SharedResourceMgr().GetPercentLoaded());
        if (DisplayedPercent < percent) {
            // Each update closes 16% of the gap, whatever dt is: with 100 loaded the bar goes 0,
            // 16, 29.44 and so on. That alone would only creep closer, so a gap under 0.5 snaps
            // shut, here on the 31st update.
            DisplayedPercent += (percent - DisplayedPercent) * 0.16f;
            if (percent - DisplayedPercent < 0.5f) {
                DisplayedPercent = percent;
            }
        }
        // Finished loading isn't enough: the eased bar must also have filled, so a quick load
        // still shows it rising.
        if (ResourcesLoaded && DisplayedPercent >= 99.5f) {
            StartSplashAnimation();
        }
        return;
    }
    if (Framework::Platform::ICursorService* cursor = Framework::Platform::PlatformServices::get_Cursor()) {
        cursor->set_CursorVisible(true);
    }
    if (Splash != nullptr) {
        // The timeline can end inside this call and set Finished through TimelineFinished; the
        // check below then handles it in the same update.
        Splash->Update(dt);
    }
    Elapsed += dt;
    if (Elapsed >= SplashDuration - 0.25f) {
        // With the default 3.214 s the fade starts at 2.964 s; at 3.089 s DisclaimerFade is 0.125
        // and the alpha has halved to 0.3825.
        DisclaimerFade = Elapsed - (SplashDuration - 0.25f);
        RefreshDisclaimerColor();
    }
    if (Finished) {
        if (Framework::Core::RootController* root = Root()) {
            root->transitionType = Framework::Core::Renderer::IsAvailable()
                                       ? Framework::Core::RootController::TransitionFade
                                       : Framework::Core::RootController::TransitionNone;
            root->deactivationPending = true;
        }
    }
}

void StartupController::StartSplashAnimation() {
    // Set before anything can fail: Update handles Finished only outside PhaseLoading, so a failed
    // splash still moves on to the menu.
    Phase = PhaseSplash;
    Elapsed = 0;
    try {
        const std::string path = Helpers::ContentPaths::AnimationsPath + "/" + SplashFile;
        const Framework::Visual::FlashXmlAnimationDefinition& definition =
            Framework::Visual::FlashXmlImporter::ParseFile(path);
        // Kept in a local until it is complete, so the view and the layout never see a half-built
        // stage through Splash.
        auto stage = std::make_unique<Framework::Visual::FlashXmlStageRoot>();
        stage->PlaybackRate = 1;
        stage->InitWithTexture(Framework::Visual::Image::TextureForResource("korvath_logo_anim"));
        stage->SetDrawQuad(0);
        // The stage's own quad only carries the parts: invisible, and they keep their colours.
        stage->color = Framework::Core::RGBAColor(0, 0, 0, 0);
        stage->childsInheritColor = false;
        stage->width = Framework::Core::SaturatingToInt(definition.Width);
        stage->height = Framework::Core::SaturatingToInt(definition.Height);
        SplashParts.clear();
        FlashXmlTargetAnimationBackend::BuildParts(definition, *stage, SplashParts, -1, -1);
        FlashXmlTargetAnimationBackend::BuildRootTimelines(definition, *stage, -1, -1);
        FlashXmlTargetAnimationBackend::PlayTimeline(SplashParts, 0);
        FlashXmlTargetAnimationBackend::PlayRootTimeline(*stage, 0);
        if (Framework::Visual::Timeline* timeline = stage->GetTimeline(0)) {
            timeline->delegate = this;
        }
        const float* duration = definition.RootTimelineDurations.Find(0);
        // This length only times the disclaimer's fade; the screen itself ends with timeline 0,
        // which reports to this controller.
        SplashDuration = duration != nullptr ? *duration : DefaultSplashDuration;
        SplashWidth = definition.Width;
        SplashHeight = definition.Height;
        splash_ = std::move(stage);
        Splash = splash_.get();
    } catch (const std::exception& error) {
        // Without its splash the start-up screen has nothing more to show.
        DropSplash();
        Diagnostics::Log::For("Application").Write(StartupLog::SplashUnavailable, error, SplashFile);
        Finished = true;
        return;
    }
    UpdateSplashLayout();
    if (Framework::Core::Preferences::GetBooleanForKey(Framework::Core::PreferenceKeys::SOUND_ON)) {
        Framework::Media::SoundMgr::PlaySound("korv_logo_bubbles");
    }
    EnsureDisclaimerText();
}

void StartupController::EnsureDisclaimerText() {
    // The text outlives DropSplash, so a later splash reuses it; its colour and layout are
    // refreshed either way.
    if (!disclaimer_) {
        disclaimer_ = Framework::Visual::Text::CreateWithFontandString("small_font", "");
        disclaimer_->alignment = Framework::Visual::TextAlignCenter;
        disclaimer_->anchor = BaseElement::AnchorHCenter | BaseElement::AnchorBottom;
        DisclaimerText = disclaimer_.get();
    }
    RefreshDisclaimerColor();
    UpdateSplashLayout();
}

float StartupController::DisclaimerAlpha(float disclaimerFade) {
    // Before the fade the result is 0.9 * 0.85 = 0.765. The factor 4 spreads the fade over 0.25 s,
    // and the min holds the alpha at 0 after that instead of letting it go negative.
    const float visibility = disclaimerFade == 0 ? 0.85f : 0.85f * (1 - std::min(1.0f, 4 * disclaimerFade));
    return 0.9f * visibility;
}

void StartupController::RefreshDisclaimerColor() {
    if (DisclaimerText == nullptr) {
        return;
    }
    DisclaimerText->color = Framework::Core::RGBAColor(0, 0, 0, DisclaimerAlpha(DisclaimerFade));
    DisclaimerText->fullColorTint = true;
}

void StartupController::UpdateSplashLayout() {
    // Relayout can call this during loading, before there is a splash; the size checks also keep
    // zero out of the divisions.
    if (Splash == nullptr || SplashWidth <= 0 || SplashHeight <= 0) {
        return;
    }
    const Framework::Core::Rectangle visible = get_VisibleBounds();
    const SplashLayout layout = SplashLayout::For(visible, SplashWidth, SplashHeight);
    Splash->anchor = BaseElement::AnchorHCenter | BaseElement::AnchorVCenter;
    Splash->x = visible.width / 2;
    Splash->y = visible.height / 2;
    Splash->scaleX = Splash->scaleY = layout.Box.width / SplashWidth;
    if (DisclaimerText != nullptr) {
        DisclaimerText->scaleX = DisclaimerText->scaleY = layout.DisclaimerScale;
        // Wrapped anew on every layout because the width follows the bounds: 0.9 / k before a
        // scale of 0.65 * k comes to 58.5% of the visible width on screen.
        DisclaimerText->SetStringandWidth(Application::GetString("STARTUP_LEGAL_DISCLAIMER", false),
                                          layout.DisclaimerWidth);
        DisclaimerText->x = visible.width / 2;
        DisclaimerText->y = layout.DisclaimerY;
    }
}

bool StartupController::TouchesBeganwithEvent(std::span<const Framework::Core::TouchLocation> touches) {
    if (Phase == PhaseSplash) {
        // Cuts off the splash's sound, which would otherwise play on into the menu. The change of
        // screen itself is left to the next Update.
        Framework::Media::SoundMgr::StopAllSounds();
        Finished = true;
        return true;
    }
    return ViewController::TouchesBeganwithEvent(touches);
}

void StartupController::TimelinereachedKeyFramewithIndex(Framework::Visual::Timeline* timeline,
                                                         const Framework::Visual::KeyFrame& keyFrame, int index) {
    (void)timeline;
    (void)keyFrame;
    (void)index;
}

void StartupController::TimelineFinished(Framework::Visual::Timeline* timeline) {
    (void)timeline;
    // No check of the timeline is needed, as this controller makes itself the delegate of the
    // stage's timeline 0 only.
    Finished = true;
}

void StartupController::Relayout(const Framework::Visual::ViewportLayoutSnapshot& layout) {
    ViewController::Relayout(layout);
    UpdateSplashLayout();
}

} // namespace Vinesnap::GameMain
