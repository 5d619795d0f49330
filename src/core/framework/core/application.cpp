/*
 * Owns the process-wide services of the game and controls when they start and end. Launch creates
 * settings and preferences, picks the language, installs the hooks that let images, texts and
 * captures reach the application, and only then creates and activates the root controller. The
 * Shared accessors create a missing service on demand, while the Existing ones return null, which
 * suits code that must not bring a service to life. Shutdown removes the hooks first and then
 * takes the services down, root controller before the managers.
 */
#include "core/framework/core/application.hpp"

#include "core/common/localization_manager.hpp"
#include "core/framework/core/application_settings.hpp"
#include "core/framework/core/argument_error.hpp"
#include "core/framework/core/game_lifecycle.hpp"
#include "core/framework/core/gl_canvas.hpp"
#include "core/framework/core/invalid_operation_error.hpp"
#include "core/framework/core/preference_keys.hpp"
#include "core/framework/core/preferences.hpp"
#include "core/framework/core/resource_mgr.hpp"
#include "core/framework/core/root_controller.hpp"
#include "core/framework/diagnostics/log.hpp"
#include "core/framework/language_helper.hpp"
#include "core/framework/media/movie_mgr.hpp"
#include "core/framework/media/sound_mgr.hpp"
#include "core/framework/visual/image.hpp"
#include "core/framework/visual/text.hpp"
#include "core/framework/visual/texture_2d.hpp"

#include <exception>
#include <utility>

namespace Vinesnap::Framework::Core {

namespace {

struct ApplicationLog {
    static constexpr Diagnostics::LogMessage<std::string_view> FontLoadFailed{
        "FontLoadFailed", 1, Diagnostics::LogLevel::Error, "Could not load font '{ResourceName}'"};
};

// The process-wide slots. The root controller is kept apart from its construction so that code
// running in its LoadStartup already finds it.
struct ApplicationSlots {
    std::unique_ptr<Preferences> preferences;
    std::unique_ptr<ResourceMgr> resourceMgr;
    std::unique_ptr<RootController> rootController;
    std::unique_ptr<ApplicationSettings> settings;
    std::unique_ptr<GLCanvas> canvas;
    std::unique_ptr<Media::SoundMgr> soundMgr;
    std::unique_ptr<Media::MovieMgr> movieMgr;
    // Stays set through DisposeShared, so a root controller created later comes from the same
    // factory.
    Application::RootControllerFactory rootFactory;
};

ApplicationSlots& Slots() {
    static ApplicationSlots slots;
    return slots;
}

RootController& CreateRootController() {
    ApplicationSlots& slots = Slots();
    // A factory that is unset or returns null leads to the plain RootController.
    std::unique_ptr<RootController> root = slots.rootFactory ? slots.rootFactory() : nullptr;
    if (!root) {
        root = std::make_unique<RootController>();
    }
    // The reference is taken before the move empties the local pointer. With the slot filled
    // before LoadStartup, a call to SharedRootController from inside it returns this object
    // instead of creating a second one.
    RootController& created = *root;
    slots.rootController = std::move(root);
    created.LoadStartup();
    return created;
}

} // namespace

Application::Application() = default;

Application::~Application() = default;

void Application::ApplicationDidFinishLaunching() {
    ApplicationSlots& slots = Slots();
    // Replaced at every launch, unlike the services further down, which are kept if something has
    // already created them.
    slots.settings = std::make_unique<ApplicationSettings>();
    slots.preferences = std::make_unique<Preferences>();

    if (ApplicationSettings::GetBool(ApplicationSettings::APP_SETTING_LOCALIZATION_ENABLED)) {
        // A stored locale wins over the system language, which is used only when nothing is
        // stored.
        std::string code = Preferences::GetStringForKey(PreferenceKeys::PREFS_LOCALE);
        if (code.empty()) {
            code = std::string(LanguageHelper::ToCode(LanguageHelper::FromSystemCulture()));
        }
        LanguageHelper::set_CurrentLanguage(LanguageHelper::FromCode(code));
        // The code is moved from here, so this must stay after FromCode has read it. Settings
        // receive the code itself, while the current language is what FromCode made of it.
        slots.settings->set_Locale(std::move(code));
    }

    // A screen capture draws one whole frame without the fade that is about to start.
    Visual::Texture2D::SetCaptureFrameDrawer([] {
        RootController* root = ExistingRootController();
        // The controller is looked up at capture time, not when the hook is installed, so a
        // replaced or absent one is handled. Its end time is saved, set to -1 for this one frame
        // and put back afterwards, so the transition continues as before.
        const float endTime = root != nullptr ? root->transitionEndTime : -1;
        if (root != nullptr) {
            root->transitionEndTime = -1;
        }
        GameLifecycle::OnDrawFrame();
        if (root != nullptr) {
            root->transitionEndTime = endTime;
        }
    });

    // Images and texts find their textures and fonts by resource name through the application;
    // installed before the root controller, whose start-up already builds screens.
    Visual::Image::SetTextureSource([](std::string_view name) { return &GetTexture(name); });
    // The two hooks fail differently: the texture source throws through GetTexture, while this one
    // answers null for a font that cannot be had.
    Visual::Text::SetFontSource(&GetFont);

    // SharedRootController may have created it already; the check keeps LoadStartup from running a
    // second time.
    if (!slots.rootController) {
        CreateRootController();
    }
    if (!slots.soundMgr) {
        slots.soundMgr = std::make_unique<Media::SoundMgr>();
    }
    if (!slots.movieMgr) {
        slots.movieMgr = std::make_unique<Media::MovieMgr>();
    }
    // The canvas holds a plain pointer and does not own the controller, so DisposeShared has to
    // clear it before the controller goes.
    SharedCanvas().touchDelegate = slots.rootController.get();
    // Comes last, so that sound, movies and touch input are in place when the controller becomes
    // active.
    slots.rootController->Activate();
}

void Application::ApplicationWillResignActive() {
    // Requested even when there is no root controller, since preferences do not depend on it.
    Preferences::RequestSave();
    if (RootController* root = ExistingRootController(); root != nullptr && !root->inputSuspended) {
        root->inputSuspended = true;
    }
}

void Application::ApplicationDidBecomeActive() {
    if (RootController* root = ExistingRootController(); root != nullptr && root->inputSuspended) {
        root->inputSuspended = false;
    }
}

// Null before launch and after DisposeShared; unlike the Shared accessors, this does not create
// the object.
Preferences* Application::get_Preferences() {
    return Slots().preferences.get();
}

ApplicationSettings* Application::get_Settings() {
    return Slots().settings.get();
}

// Created on first use, and again on first use after DisposeShared has emptied the slot.
ResourceMgr& Application::SharedResourceMgr() {
    auto& slot = Slots().resourceMgr;
    if (!slot) {
        slot = std::make_unique<ResourceMgr>();
    }
    return *slot;
}

GLCanvas& Application::SharedCanvas() {
    auto& slot = Slots().canvas;
    if (!slot) {
        slot = std::make_unique<GLCanvas>();
    }
    return *slot;
}

RootController& Application::SharedRootController() {
    if (RootController* root = ExistingRootController()) {
        return *root;
    }
    return CreateRootController();
}

Media::SoundMgr& Application::SharedSoundMgr() {
    auto& slot = Slots().soundMgr;
    if (!slot) {
        slot = std::make_unique<Media::SoundMgr>();
    }
    return *slot;
}

Media::MovieMgr& Application::SharedMovieMgr() {
    auto& slot = Slots().movieMgr;
    if (!slot) {
        slot = std::make_unique<Media::MovieMgr>();
    }
    return *slot;
}

void Application::set_RootControllerFactory(RootControllerFactory factory) {
    Slots().rootFactory = std::move(factory);
}

ResourceMgr* Application::ExistingResourceMgr() {
    return Slots().resourceMgr.get();
}

RootController* Application::ExistingRootController() {
    return Slots().rootController.get();
}

Media::MovieMgr* Application::ExistingMovieMgr() {
    return Slots().movieMgr.get();
}

Media::SoundMgr* Application::ExistingSoundMgr() {
    return Slots().soundMgr.get();
}

Visual::Texture2D& Application::GetTexture(std::string_view name) {
    if (name.empty()) {
        throw ArgumentError("Texture resource name cannot be null or empty.", "textureResourceName");
    }
    std::string resolved;
    // A name that does not resolve and a resource that loads without a texture both fall through
    // to the error below, so a returned reference refers to a real texture.
    if (ResourceMgr::TryResolveResource(name, resolved)) {
        if (Visual::Texture2D* texture =
                SharedResourceMgr().LoadResourceInternal(resolved, ResourceMgr::KindTexture).texture) {
            return *texture;
        }
    }
    std::string shown(name);
    const std::string localized = ResourceMgr::HandleLocalizedResource(name);
    // The localized name is added only when it differs, so the message shows which variant was
    // looked for.
    if (!localized.empty() && localized != name) {
        shown += " (localized: " + localized + ")";
    }
    throw InvalidOperationError("Texture '" + shown +
                                "' could not be loaded. Ensure the resource name is correct and the JSON+PNG pair "
                                "exists in content/images/.");
}

Visual::FontGeneric* Application::GetFont(std::string_view name) {
    try {
        std::string resolved;
        // An unresolved name is a quiet null without a log entry; only an exception during the
        // lookup or the load is logged.
        if (!ResourceMgr::TryResolveResource(name, resolved)) {
            return nullptr;
        }
        return SharedResourceMgr().LoadResourceInternal(resolved, ResourceMgr::KindFont).font;
    } catch (const std::exception& error) {
        // The caller only learns that there is no font; the log says which file and why.
        Diagnostics::Log::For("Content.Resources").Write(ApplicationLog::FontLoadFailed, error, name);
        return nullptr;
    }
}

std::string Application::GetString(std::string_view key, bool forceEnglish) {
    // Returns empty text without asking the localization manager.
    if (key.empty()) {
        return {};
    }
    if (forceEnglish) {
        return Helpers::LocalizationManager::GetString(key, "en");
    }
    return Helpers::LocalizationManager::GetString(key, LanguageHelper::ToCode(LanguageHelper::get_CurrentLanguage()));
}

void Application::DisposeShared() {
    ApplicationSlots& slots = Slots();
    // The hooks go first: left installed, a texture or font lookup during or after shutdown could
    // create a new resource manager through SharedResourceMgr.
    Visual::Texture2D::SetCaptureFrameDrawer(nullptr);
    Visual::Image::SetTextureSource(nullptr);
    Visual::Text::SetFontSource(nullptr);
    if (slots.canvas) {
        slots.canvas->touchDelegate = nullptr;
    }
    // Take each slot out before disposing it, so that nothing reached from a disposal finds a
    // half-disposed manager in its slot.
    if (std::unique_ptr<RootController> root = std::move(slots.rootController)) {
        // The managers are still in their slots here, so the controller's disposal can reach them.
        // The local pointer destroys the controller at the end of this block, before the next
        // service is taken down.
        root->Dispose();
    }
    if (std::unique_ptr<Media::MovieMgr> movies = std::move(slots.movieMgr)) {
        movies->Dispose();
    }
    if (std::unique_ptr<Media::SoundMgr> sounds = std::move(slots.soundMgr)) {
        sounds->Dispose();
    }
    // Resources go after the controller, movies and sounds, so that their disposal still finds the
    // existing resource manager.
    if (std::unique_ptr<ResourceMgr> resources = std::move(slots.resourceMgr)) {
        resources->Dispose();
    }
    // These three are released last and so remain available during the disposals above.
    slots.canvas.reset();
    slots.settings.reset();
    slots.preferences.reset();
}

} // namespace Vinesnap::Framework::Core
