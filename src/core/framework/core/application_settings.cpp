/*
 * Answers from fixed switches without reading any stored state, so the results are the same before
 * and after launch.
 */
#include "core/framework/core/application_settings.hpp"

namespace Vinesnap::Framework::Core {

bool ApplicationSettings::GetBool(AppSettings setting) {
    switch (setting) {
    case APP_SETTING_INTERACTION_ENABLED:
    case APP_SETTING_MULTITOUCH_ENABLED:
    case APP_SETTING_STATUSBAR_HIDDEN:
    case APP_SETTING_MAIN_LOOP_TIMERED:
    case APP_SETTING_FPS_METER_ENABLED:
    case APP_SETTING_LOCALIZATION_ENABLED:
        return true;
    // Settings that hold a value land here too, and a new flag reads as false until it is listed
    // above.
    default:
        return false;
    }
}

int ApplicationSettings::GetInt(AppSettings setting) {
    switch (setting) {
    case APP_SETTING_FPS:
        return FPS;
    case APP_SETTING_ORIENTATION:
        return ORIENTATION;
    default:
        return 0;
    }
}

} // namespace Vinesnap::Framework::Core
