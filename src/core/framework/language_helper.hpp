#pragma once

#include "core/framework/language.hpp"

#include <array>
#include <initializer_list>
#include <string_view>

namespace Vinesnap::Framework {

// The codes and names of the UI languages, and the language of the run.
class LanguageHelper {
public:
    // "en", "ru", "de", "fr", "es", "it", "nl", "pt_br", "ko", "ja", "zh", "zh_tw": the order of Language.
    static const std::array<std::string_view, 12>& UiLanguageCodes();

    // The language's code; "en" for a value outside the enumeration.
    static std::string_view ToCode(Language language);
    // The language with exactly this code (case counts); LANGEN for anything else.
    static Language FromCode(std::string_view code);
    // True only for one of the twelve codes, compared exactly.
    static bool IsUiLanguageCode(std::string_view code);
    // "English", "Russian", ... "Tr. Chinese"; any other text answers itself.
    static std::string_view GetLanguageDisplayName(std::string_view code);

    // The language of the run: LANGEN until the application sets it; written on the game thread,
    // read from any thread.
    static Language get_CurrentLanguage();
    static void set_CurrentLanguage(Language language);
    // True when the current language is one of these.
    static bool IsCurrentAny(std::initializer_list<Language> languages);

    // The UI language of the system's locale (LC_ALL, else LC_MESSAGES, else LANG).
    static Language FromSystemCulture();
    // The UI language of a culture or locale name: "zh-TW", "zh_HK.UTF-8", "zh-Hant" give LANGZHTW,
    // other Chinese LANGZH, any Portuguese LANGPTBR, the other UI languages themselves, the rest LANGEN.
    static Language FromCultureName(std::string_view name);
};

} // namespace Vinesnap::Framework
