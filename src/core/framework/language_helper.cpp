/*
 * Translates between language values, their codes, display names and system locale names, and
 * holds the current language for the whole process. Both tables are indexed by the numeric value
 * of Language, so their order must follow the enum.
 */
#include "core/framework/language_helper.hpp"

#include "core/framework/helpers/ascii_text.hpp"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <string>

namespace Vinesnap::Framework {

namespace {

constexpr std::array<std::string_view, 12> Codes = {"en", "ru",    "de", "fr", "es", "it",
                                                    "nl", "pt_br", "ko", "ja", "zh", "zh_tw"};
constexpr std::array<std::string_view, 12> DisplayNames = {"English", "Russian",  "German",  "French",
                                                           "Spanish", "Italian",  "Dutch",   "Portuguese",
                                                           "Korean",  "Japanese", "Chinese", "Tr. Chinese"};

// Atomic, so that threads may read it while another sets it.
std::atomic<Language> current{Language::LANGEN};

} // namespace

const std::array<std::string_view, 12>& LanguageHelper::UiLanguageCodes() {
    return Codes;
}

std::string_view LanguageHelper::ToCode(Language language) {
    const int index = static_cast<int>(language);
    // A number outside the table gives "en" and is never used as an index.
    return index >= 0 && index < static_cast<int>(Codes.size()) ? Codes[static_cast<std::size_t>(index)] : Codes[0];
}

// The match is exact: "pt-br" or "EN" is not found and gives English.
Language LanguageHelper::FromCode(std::string_view code) {
    const auto found = std::find(Codes.begin(), Codes.end(), code);
    return found != Codes.end() ? static_cast<Language>(found - Codes.begin()) : Language::LANGEN;
}

bool LanguageHelper::IsUiLanguageCode(std::string_view code) {
    return std::find(Codes.begin(), Codes.end(), code) != Codes.end();
}

std::string_view LanguageHelper::GetLanguageDisplayName(std::string_view code) {
    const auto found = std::find(Codes.begin(), Codes.end(), code);
    // An unknown code comes back as the caller's own view, valid only as long as that text.
    return found != Codes.end() ? DisplayNames[static_cast<std::size_t>(found - Codes.begin())] : code;
}

Language LanguageHelper::get_CurrentLanguage() {
    // Relaxed order is enough, as no other data is published through this value.
    return current.load(std::memory_order_relaxed);
}

void LanguageHelper::set_CurrentLanguage(Language language) {
    current.store(language, std::memory_order_relaxed);
}

bool LanguageHelper::IsCurrentAny(std::initializer_list<Language> languages) {
    return std::find(languages.begin(), languages.end(), get_CurrentLanguage()) != languages.end();
}

Language LanguageHelper::FromSystemCulture() {
    // The first variable that is set and not empty decides, even if it names an unsupported
    // language: "C" gives English without a look at the next one.
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value != nullptr && *value != '\0') {
            return FromCultureName(value);
        }
    }
    return Language::LANGEN;
}

Language LanguageHelper::FromCultureName(std::string_view name) {
    // A POSIX locale "zh_TW.UTF-8@variant" is the culture "zh-TW".
    std::string culture = Helpers::ToLowerAscii(name.substr(0, name.find_first_of(".@")));
    std::replace(culture.begin(), culture.end(), '_', '-');
    // "fr_CA.UTF-8" has become "fr-ca" by now and yields "fr".
    const std::string language = culture.substr(0, culture.find('-'));
    if (language == "zh") {
        const bool traditional =
            culture.starts_with("zh-tw") || culture.starts_with("zh-hk") || culture.starts_with("zh-hant");
        return traditional ? Language::LANGZHTW : Language::LANGZH;
    }
    // The table holds "pt_br" but no plain "pt", so FromCode would turn any Portuguese locale into
    // English.
    if (language == "pt") {
        return Language::LANGPTBR;
    }
    return FromCode(language);
}

} // namespace Vinesnap::Framework
