/*
 * Answers what kind of resource a name belongs to, turns sound identifiers into names and picks
 * the font settings for a language. The name lists of the header are expanded here into sets, plus
 * a map for the sounds, each built on the first call that needs it and unchanged afterwards.
 * Background images are listed by hand instead. GetConfiguration combines the file and the scale
 * that GetFontFile and GetFontSizeScale choose for the language.
 */
#include "core/common/resources.hpp"

#include "core/framework/helpers/ascii_text.hpp"

#include <algorithm>
#include <stdexcept>
#include <unordered_set>

namespace Vinesnap::GameMain {

using Framework::Language;
using Framework::Visual::FontConfiguration;
using Framework::Visual::FontEffectSettings;

namespace {

using NameSet = std::unordered_set<std::string_view>;

// Keeps only the name of a list entry; the trailing comma makes the expanded list a valid
// initializer.
#define VINESNAP_RESOURCE_NAME(identifier, name) name,
// # turns the identifier into text, so X(Tap, "tap") becomes {"Tap", "tap"}.
#define VINESNAP_RESOURCE_PAIR(identifier, name) {#identifier, name},

// The set holds views, not copies, which is sound because the names are string literals that live
// as long as the program.
const NameSet& ImageNames() {
    static const NameSet names = {VINESNAP_RESOURCE_IMAGES(VINESNAP_RESOURCE_NAME)};
    return names;
}

// These names are in no X list, so they have no constant in Resources::Img. The covers, such as
// "bgr_01_cover", are ordinary images and belong in the header's list.
const NameSet& BackgroundImgNames() {
    static const NameSet names = {
        "bgr_01_p1",
        "bgr_01_p2",
        "bgr_02_p1",
        "bgr_02_p2",
        "bgr_03_p1",
        "bgr_03_p2",
        "bgr_04_p1",
        "bgr_04_p2",
        "bgr_05_p1",
        "bgr_05_p2",
        "bgr_06_p1",
        "bgr_06_p2",
        "bgr_07_p1",
        "bgr_07_p2",
        "bgr_08_p1",
        "bgr_08_p2",
        "bgr_09_p1",
        "bgr_09_p2",
        "bgr_10_p1",
        "bgr_10_p2",
        "bgr_11_p1",
        "bgr_11_p2",
        "bgr_12_p1",
        "bgr_13_p1",
        "bgr_14_p1",
        "bgr_15_p1",
        "bgr_16_p1",
        "bgr_17_p1",
        "korvath_no_link",
        "skin_bg",
        "menu_main_bgr_horiz",
        "menu_bgr_default_horiz",
        "menu_campaign_bgr_horiz",
        "menu_loading_bgr_fzw",
    };
    return names;
}

const NameSet& SoundNames() {
    static const NameSet names = {VINESNAP_RESOURCE_SOUNDS(VINESNAP_RESOURCE_NAME)};
    return names;
}

const std::unordered_map<std::string_view, std::string_view>& SoundIdentifiers() {
    static const std::unordered_map<std::string_view, std::string_view> identifiers = {
        VINESNAP_RESOURCE_SOUNDS(VINESNAP_RESOURCE_PAIR)};
    return identifiers;
}

const NameSet& MusicNames() {
    static const NameSet names = {VINESNAP_RESOURCE_MUSIC(VINESNAP_RESOURCE_NAME)};
    return names;
}

const NameSet& FontNames() {
    static const NameSet names = {VINESNAP_RESOURCE_FONTS(VINESNAP_RESOURCE_NAME)};
    return names;
}

#undef VINESNAP_RESOURCE_NAME
#undef VINESNAP_RESOURCE_PAIR

// The font files we ship in content/fonts/ (free fonts, under their own names).
constexpr std::string_view LatinFont = "ComicNeue-Bold.otf";
constexpr std::string_view CyrillicFont = "Andika-Bold.ttf";
constexpr std::string_view KoreanFont = "NanumSquareRoundB.ttf";
constexpr std::string_view JapaneseFont = "MTLmr3m.ttf";
constexpr std::string_view ChineseFont = "wqy-microhei.ttc"; // a collection: face 0

} // namespace

// Backgrounds need no test of their own, since IsImage includes them.
bool Resources::IsValidResourceName(std::string_view name) {
    return IsImage(name) || IsSound(name) || IsMusic(name) || IsFont(name);
}

bool Resources::IsImage(std::string_view name) {
    return ImageNames().count(name) > 0 || IsBackgroundImg(name);
}

bool Resources::IsBackgroundImg(std::string_view name) {
    return BackgroundImgNames().count(name) > 0;
}

bool Resources::IsSound(std::string_view name) {
    return SoundNames().count(name) > 0;
}

bool Resources::IsMusic(std::string_view name) {
    return MusicNames().count(name) > 0;
}

bool Resources::IsFont(std::string_view name) {
    return FontNames().count(name) > 0;
}

bool Resources::TryResolveSoundIdentifier(std::string_view text, std::string& name) {
    if (Framework::Helpers::IsBlank(text)) {
        return false;
    }
    // The identifier is tried first and would win over an equal sound name, though no text in the
    // present list is both. "Tap" is found here, "tap" by the test below.
    if (const auto found = SoundIdentifiers().find(text); found != SoundIdentifiers().end()) {
        name = std::string(found->second);
        return true;
    }
    if (IsSound(text)) {
        name = std::string(text);
        return true;
    }
    return false;
}

// A language without a case gets the Latin font. The cases match those of GetFontSizeScale, so a
// language given its own file here may need its own scale there.
std::string_view Resources::FontConfig::GetFontFile(Language language) {
    switch (language) {
    case Language::LANGRU:
        return CyrillicFont;
    case Language::LANGKO:
        return KoreanFont;
    case Language::LANGJA:
        return JapaneseFont;
    case Language::LANGZH:
    case Language::LANGZHTW:
        return ChineseFont;
    default:
        return LatinFont;
    }
}

float Resources::FontConfig::GetFontSizeScale(Language language) {
    switch (language) {
    case Language::LANGRU:
    case Language::LANGKO:
        return 0.9f;
    case Language::LANGJA:
        return 0.85f;
    case Language::LANGZH:
    case Language::LANGZHTW:
        return 0.75f;
    default:
        return 1.0f;
    }
}

FontConfiguration Resources::FontConfig::GetConfiguration(std::string_view fontName, Language language) {
    FontConfiguration configuration;
    if (fontName == Fnt::BigFont) {
        configuration.FontFile = std::string(GetFontFile(language));
        // The scale shrinks the base size for some fonts: Russian gives 100 * 0.9 = 90, Chinese
        // 75.
        configuration.Size = 100.0f * GetFontSizeScale(language);
        configuration.Color = 0xFFFFFFFFu;
        configuration.Effects = FontEffectSettings::CreateStrokeAndShadow(2, 2, 3);
        configuration.LineOffset = 5.0f;
        configuration.ExtraHeight = -10.0f;
    } else if (fontName == Fnt::SmallFont) {
        configuration.FontFile = std::string(GetFontFile(language));
        configuration.Size = 72.0f * GetFontSizeScale(language);
        configuration.Color = 0xFF000000u;
        configuration.Effects = FontEffectSettings();
        configuration.LineOffset = 5.0f;
        configuration.ExtraHeight = 25.0f;
    } else if (fontName == Fnt::FontNumbersBig) {
        // The language is ignored for this font: it takes the Latin file at full size in every
        // language, and Effects keeps its default.
        configuration.FontFile = std::string(LatinFont);
        configuration.Size = 100.0f;
        configuration.Color = 0xFF000000u;
        configuration.LineOffset = 5.0f;
        configuration.ExtraHeight = 5.0f;
    } else {
        // A font added to the header's list passes IsFont at once but ends here until it gets a
        // branch above.
        throw std::invalid_argument("Unknown font: " + std::string(fontName) + " (Parameter 'fontName')");
    }
    return configuration;
}

} // namespace Vinesnap::GameMain
