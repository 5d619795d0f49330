/*
 * Clears the runtime's process-wide state before and after a test with the same routine. The
 * constructor resets first and then points the preferences at its own temporary folder.
 */
#include "support/runtime_sandbox.hpp"

#include "core/common/localization_manager.hpp"
#include "core/common/timer_manager.hpp"
#include "core/framework/core/application.hpp"
#include "core/framework/core/game_lifecycle.hpp"
#include "core/framework/core/preferences.hpp"
#include "core/framework/language_helper.hpp"
#include "core/framework/media/sound_mgr.hpp"
#include "core/framework/platform/platform_services.hpp"
#include "core/framework/visual/screen_presentation.hpp"

namespace Vinesnap::Testing {

using namespace Framework;

RuntimeSandbox::RuntimeSandbox() {
    ResetStatics();
    // Set after the reset, so resetting the preferences cannot undo it.
    Core::Preferences::SetSaveDirectory(saveFolder_.Path().string());
}

RuntimeSandbox::~RuntimeSandbox() {
    // Runs before the saveFolder_ member is destroyed, so the folder still exists while the
    // runtime is disposed.
    ResetStatics();
}

void RuntimeSandbox::DisposeRuntime() {
    Core::GameLifecycle::DisposeRuntime();
}

void RuntimeSandbox::ResetStatics() {
    // The runtime goes first, while the services and managers reset below are still in place.
    Core::GameLifecycle::DisposeRuntime();
    Core::Application::set_RootControllerFactory(nullptr);
    Media::SoundMgr::ResetStaticsForTesting();
    Helpers::TimerManager::ResetForTesting();
    Core::Preferences::ResetState();
    Visual::ScreenPresentation::ResetForTesting();
    Platform::PlatformServices::ResetForTesting();
    Helpers::LocalizationManager::ClearCache();
    LanguageHelper::set_CurrentLanguage(Language::LANGEN);
}

} // namespace Vinesnap::Testing
