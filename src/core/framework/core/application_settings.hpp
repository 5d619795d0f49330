#pragma once

#include "core/framework/framework_types.hpp"

#include <string>

namespace Vinesnap::Framework::Core {

// The fixed settings of the application, and the locale code chosen at launch.
class ApplicationSettings : public FrameworkTypes {
public:
    enum AppSettings {
        APP_SETTING_INTERACTION_ENABLED = 0,
        APP_SETTING_MULTITOUCH_ENABLED = 1,
        APP_SETTING_STATUSBAR_HIDDEN = 2,
        APP_SETTING_MAIN_LOOP_TIMERED = 3,
        APP_SETTING_FPS_METER_ENABLED = 4,
        APP_SETTING_FPS = 5,
        APP_SETTING_ORIENTATION = 6,
        APP_SETTING_LOCALIZATION_ENABLED = 7,
        APP_SETTING_LOCALE = 8,
        APP_SETTING_RETINA_SUPPORT = 9,
        APP_SETTING_IPAD_RETINA_SUPPORT = 10,
        APP_SETTINGS_CUSTOM = 11,
    };

    static constexpr int FPS = 60;
    static constexpr int ORIENTATION = 2;

    // The flag of a setting; false for the settings that hold a value instead.
    static bool GetBool(AppSettings setting);
    // FPS, ORIENTATION, else 0.
    static int GetInt(AppSettings setting);

    const std::string& get_Locale() const { return locale_; }
    void set_Locale(std::string code) { locale_ = std::move(code); }

private:
    std::string locale_;
};

} // namespace Vinesnap::Framework::Core
