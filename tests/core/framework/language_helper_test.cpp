/*
 * Pins down how languages, codes, display names and locale names translate into one another, with
 * English as the answer for a language that is not recognised. The table tests are pure lookups.
 * The last two tests change process-wide state, the environment and the current language, so each
 * saves the old value first and puts it back at its end.
 */
#include "core/framework/language_helper.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

using Vinesnap::Framework::Language;
using Vinesnap::Framework::LanguageHelper;

TEST(LanguageHelperTest, CodesAndNamesFollowTheEnumeration) {
    struct Case {
        Language language;
        std::string_view code;
        std::string_view name;
    };
    const Case cases[] = {
        {Language::LANGEN, "en", "English"},         {Language::LANGRU, "ru", "Russian"},
        {Language::LANGPTBR, "pt_br", "Portuguese"}, {Language::LANGJA, "ja", "Japanese"},
        {Language::LANGZH, "zh", "Chinese"},         {Language::LANGZHTW, "zh_tw", "Tr. Chinese"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LanguageHelper::ToCode(c.language), c.code);
        EXPECT_EQ(LanguageHelper::FromCode(c.code), c.language);
        EXPECT_EQ(LanguageHelper::GetLanguageDisplayName(c.code), c.name);
        EXPECT_TRUE(LanguageHelper::IsUiLanguageCode(c.code));
    }
    EXPECT_EQ(LanguageHelper::UiLanguageCodes().size(), 12u);
}

TEST(LanguageHelperTest, AnythingOutsideTheTableIsEnglishOrItself) {
    // The table holds 12 languages, so 12 is the first value past its end and -1 lies just before
    // its start.
    EXPECT_EQ(LanguageHelper::ToCode(static_cast<Language>(12)), "en");
    EXPECT_EQ(LanguageHelper::ToCode(static_cast<Language>(-1)), "en");
    // Codes match exactly: upper case, a hyphen for the underscore or a trailing space is enough
    // to miss.
    for (const char* code : {"EN", "pt-br", "", "zh-tw", "en ", "../en"}) {
        EXPECT_EQ(LanguageHelper::FromCode(code), Language::LANGEN) << code;
        EXPECT_FALSE(LanguageHelper::IsUiLanguageCode(code)) << code;
    }
    EXPECT_EQ(LanguageHelper::GetLanguageDisplayName("sv"), "sv");
}

TEST(LanguageHelperTest, CultureNamesMapToTheirUiLanguage) {
    struct Case {
        const char* culture;
        Language language;
    };
    // Script or region decides between the two Chinese variants, while other languages go by their
    // first part alone, so pt-PT lands on LANGPTBR. Hyphen and underscore both separate, and an
    // encoding or @ suffix is ignored.
    const Case cases[] = {
        {"zh-HK", Language::LANGZHTW},
        {"zh-Hant-TW", Language::LANGZHTW},
        {"zh-TW", Language::LANGZHTW},
        {"zh_TW.UTF-8", Language::LANGZHTW},
        {"zh-CN", Language::LANGZH},
        {"zh-Hans", Language::LANGZH},
        {"zh_SG.GB2312", Language::LANGZH},
        {"pt-PT", Language::LANGPTBR},
        {"pt_BR.UTF-8", Language::LANGPTBR},
        {"sv-SE", Language::LANGEN},
        {"de_AT.UTF-8@euro", Language::LANGDE},
        {"ko_KR", Language::LANGKO},
        {"ja", Language::LANGJA},
        {"C", Language::LANGEN},
        {"POSIX", Language::LANGEN},
        {"", Language::LANGEN},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LanguageHelper::FromCultureName(c.culture), c.language) << c.culture;
    }
}

TEST(LanguageHelperTest, SystemCultureComesFromTheLocaleVariablesInOrder) {
    // Copies the value, because the pointer from getenv may not survive a later setenv. An unset
    // variable becomes nullopt, which keeps it apart from one set to an empty string.
    const auto saved = [](const char* name) -> std::optional<std::string> {
        const char* value = std::getenv(name);
        return value ? std::optional<std::string>(value) : std::nullopt;
    };
    const auto lcAll = saved("LC_ALL");
    const auto lcMessages = saved("LC_MESSAGES");
    const auto lang = saved("LANG");

    // An empty LC_ALL counts as not set, so LC_MESSAGES decides, and once that is gone LANG does.
    setenv("LC_ALL", "", 1);
    setenv("LC_MESSAGES", "fr_FR.UTF-8", 1);
    setenv("LANG", "ru_RU.UTF-8", 1);
    EXPECT_EQ(LanguageHelper::FromSystemCulture(), Language::LANGFR);
    unsetenv("LC_MESSAGES");
    EXPECT_EQ(LanguageHelper::FromSystemCulture(), Language::LANGRU);

    const auto restore = [](const char* name, const std::optional<std::string>& value) {
        value ? setenv(name, value->c_str(), 1) : unsetenv(name);
    };
    restore("LC_ALL", lcAll);
    restore("LC_MESSAGES", lcMessages);
    restore("LANG", lang);
}

TEST(LanguageHelperTest, CurrentLanguageIsTestedAgainstAList) {
    const Language before = LanguageHelper::get_CurrentLanguage();
    LanguageHelper::set_CurrentLanguage(Language::LANGKO);
    EXPECT_TRUE(LanguageHelper::IsCurrentAny({Language::LANGJA, Language::LANGKO}));
    EXPECT_FALSE(LanguageHelper::IsCurrentAny({Language::LANGEN}));
    // An empty list matches no language.
    EXPECT_FALSE(LanguageHelper::IsCurrentAny({}));
    LanguageHelper::set_CurrentLanguage(before);
}
