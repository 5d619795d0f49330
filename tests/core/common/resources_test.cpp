/*
 * Checks the name tables for images, sounds, music and fonts, and the font settings that depend on
 * the language. The first test walks the resource list macros, so new entries are checked without
 * being named here. The others use hand-picked names to pin exact spelling, the mapping from sound
 * identifiers to resource names, and the font file, size, colour and effects chosen for a font and
 * language.
 */
#include "core/common/resources.hpp"

#include <gtest/gtest.h>

#include <stdexcept>

using Vinesnap::Framework::Language;
using Vinesnap::GameMain::Resources;

namespace {

enum class Kind { Image, Sound, Music, Font };

// Asks all four kind predicates, so a name that also turned up under a second kind would fail.
// Listed names must not be backgrounds either; names such as bgr_05_p2, which are both image and
// background, therefore cannot stand in the lists walked below.
void ExpectOnly(std::string_view name, Kind kind) {
    EXPECT_TRUE(Resources::IsValidResourceName(name)) << name;
    EXPECT_EQ(Resources::IsImage(name), kind == Kind::Image) << name;
    EXPECT_EQ(Resources::IsSound(name), kind == Kind::Sound) << name;
    EXPECT_EQ(Resources::IsMusic(name), kind == Kind::Music) << name;
    EXPECT_EQ(Resources::IsFont(name), kind == Kind::Font) << name;
    EXPECT_FALSE(Resources::IsBackgroundImg(name)) << name;
}

} // namespace

TEST(ResourcesTest, EveryListedNameBelongsToExactlyItsOwnKind) {
    // These tallies are compared with fixed totals at the end, so adding or removing a resource
    // means changing the matching total as well. That also catches an entry lost from a list by
    // accident.
    int images = 0;
    int sounds = 0;
    int music = 0;
    int fonts = 0;
// Each list macro applies the macro it is given to every entry, which unfolds into one statement
// per resource: count it, then check the constant of that name. The second argument, the text, is
// not needed here.
#define VINESNAP_IMAGE(identifier, name) (++images, ExpectOnly(Resources::Img::identifier, Kind::Image));
#define VINESNAP_SOUND(identifier, name) (++sounds, ExpectOnly(Resources::Snd::identifier, Kind::Sound));
#define VINESNAP_MUSIC(identifier, name) (++music, ExpectOnly(Resources::Music::identifier, Kind::Music));
#define VINESNAP_FONT(identifier, name) (++fonts, ExpectOnly(Resources::Fnt::identifier, Kind::Font));
    VINESNAP_RESOURCE_IMAGES(VINESNAP_IMAGE)
    VINESNAP_RESOURCE_SOUNDS(VINESNAP_SOUND)
    VINESNAP_RESOURCE_MUSIC(VINESNAP_MUSIC)
    VINESNAP_RESOURCE_FONTS(VINESNAP_FONT)
#undef VINESNAP_IMAGE
#undef VINESNAP_SOUND
#undef VINESNAP_MUSIC
#undef VINESNAP_FONT
    EXPECT_EQ(images, 180);
    EXPECT_EQ(sounds, 202);
    EXPECT_EQ(music, 11);
    EXPECT_EQ(fonts, 3);
}

TEST(ResourcesTest, NamesAreComparedExactly) {
    struct Case {
        const char* name;
        bool valid;
        bool image;
        bool background;
    };
    // Names match in full and by case: Menu_Logo fails, and so does candies/obj_candy_01 without
    // its _new ending. A background is always an image too in these rows, but not the reverse:
    // bgr_05_cover is only an image. The two sleep rows differ by one underscore.
    const Case cases[] = {
        {"menu_extra_buttons_gr", true, true, false},
        {"Menu_Logo", false, false, false},
        {"candies/obj_candy_01", false, false, false},
        {"candies/obj_candy_01_new", true, true, false},
        {"candies/obj_candy_52", true, true, false},
        {"candies/obj_candy_53", false, false, false},
        {"bgr_05_p2", true, true, true},
        {"bgr_05_cover", true, true, false},
        {"bgr_12_p2", false, false, false},
        {"menu_loading_bgr_fzw", true, true, true},
        {"Industrial_sleep_01", true, false, false},
        {"Industrial_sleep01", false, false, false},
        {"Cyborg_mouthOpen", true, false, false},
        {"", false, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Resources::IsValidResourceName(c.name), c.valid) << c.name;
        EXPECT_EQ(Resources::IsImage(c.name), c.image) << c.name;
        EXPECT_EQ(Resources::IsBackgroundImg(c.name), c.background) << c.name;
    }
}

TEST(ResourcesTest, SoundIdentifiersResolveToTheirNames) {
    struct Case {
        const char* text;
        const char* name; // nullptr: not resolved
    };
    // Identifiers cannot be turned into names by a spelling rule. Conv03 becomes
    // transporter_click3, MonsterSleep2 gains a zero, and CHArtistChewing keeps its capital while
    // CHSynchroIdle loses it. A resource name such as tap is accepted as it stands, but TAP is
    // not, and menu_music does not resolve as a sound.
    const Case cases[] = {
        {"Tap", "tap"},
        {"tap", "tap"},
        {"TAP", nullptr},
        {"Conv03", "transporter_click3"},
        {"RopeBleak1", "rope_bleak_1"},
        {"VoiceFail01", "voice_fail_01"},
        {"MonsterSleep2", "monster_sleep02"},
        {"StarLight1", "star_light01"},
        {"FzwSuckerDrop", "sucker_drop"},
        {"FzwRocketFlyLooped", "rocket_fly"},
        {"FzwBambooChute", "bamboo_chutes"},
        {"CHArtistChewing", "Artist_chewing"},
        {"CHIndustrialSleep01", "Industrial_sleep_01"},
        {"CHCyborgMouthClose", "Cyborg_mouthClose"},
        {"CHSynchroIdle", "synchro_idle"},
        {"CHWingsBomb", "wings_bomb"},
        {"VoiceStar00A", "voice_star_00a"},
        {"VoiceStar03F", "voice_star_03f"},
        {"Gun", nullptr},
        {"menu_music", nullptr},
        {"", nullptr},
        {"   ", nullptr},
    };
    for (const Case& c : cases) {
        // A marker that shows whether the call wrote to the output: for an unresolved identifier
        // it must still be there afterwards.
        std::string name = "untouched";
        EXPECT_EQ(Resources::TryResolveSoundIdentifier(c.text, name), c.name != nullptr) << c.text;
        EXPECT_EQ(name, c.name != nullptr ? c.name : "untouched") << c.text;
    }
}

TEST(ResourcesTest, FontConfigurationFollowsTheLanguageGroup) {
    struct Case {
        std::string_view font;
        Language language;
        std::string file;
        float size;
        std::uint32_t color;
        float extraHeight;
    };
    // The language picks the file and affects the size: big_font is 90 for Russian and Korean, 75
    // for traditional Chinese and 100 by default, which also serves a value outside the enum.
    // Colour and extra height go with the font instead. The number font keeps ComicNeue-Bold.otf
    // even for Chinese.
    const Case cases[] = {
        {Resources::Fnt::SmallFont, Language::LANGJA, "MTLmr3m.ttf", 61.2f, 0xFF000000u, 25.0f},
        {Resources::Fnt::SmallFont, Language::LANGPTBR, "ComicNeue-Bold.otf", 72.0f, 0xFF000000u, 25.0f},
        {Resources::Fnt::BigFont, Language::LANGRU, "Andika-Bold.ttf", 90.0f, 0xFFFFFFFFu, -10.0f},
        {Resources::Fnt::BigFont, Language::LANGKO, "NanumSquareRoundB.ttf", 90.0f, 0xFFFFFFFFu, -10.0f},
        {Resources::Fnt::BigFont, Language::LANGZHTW, "wqy-microhei.ttc", 75.0f, 0xFFFFFFFFu, -10.0f},
        {Resources::Fnt::BigFont, static_cast<Language>(99), "ComicNeue-Bold.otf", 100.0f, 0xFFFFFFFFu, -10.0f},
        {Resources::Fnt::FontNumbersBig, Language::LANGZH, "ComicNeue-Bold.otf", 100.0f, 0xFF000000u, 5.0f},
    };
    for (const Case& c : cases) {
        const auto configuration = Resources::FontConfig::GetConfiguration(c.font, c.language);
        EXPECT_EQ(configuration.FontFile, c.file) << c.font;
        // Compared with a small tolerance, since a size such as 61.2 has no exact float value.
        EXPECT_FLOAT_EQ(configuration.Size, c.size) << c.font;
        EXPECT_EQ(configuration.Color, c.color) << c.font;
        EXPECT_EQ(configuration.LineOffset, 5.0f) << c.font;
        EXPECT_EQ(configuration.ExtraHeight, c.extraHeight) << c.font;
    }
}

TEST(ResourcesTest, OnlyTheBigFontHasStrokeAndShadow) {
    using Vinesnap::Framework::Visual::FontEffectSettings;
    const auto big = Resources::FontConfig::GetConfiguration("big_font", Language::LANGEN);
    // Fatal, because the optional is dereferenced next.
    ASSERT_TRUE(big.Effects.has_value());
    EXPECT_EQ(*big.Effects, FontEffectSettings::CreateStrokeAndShadow(2, 2, 3));
    // Equality alone would also hold if the factory function left both effects out, so the flags
    // are checked as well.
    EXPECT_TRUE(big.Effects->stroke && big.Effects->shadow);

    // Three outcomes are kept apart: big_font has both effects, small_font has settings with both
    // switched off, and font_numbers_big has no settings at all.
    const auto small = Resources::FontConfig::GetConfiguration("small_font", Language::LANGEN);
    ASSERT_TRUE(small.Effects.has_value());
    EXPECT_FALSE(small.Effects->stroke || small.Effects->shadow);

    EXPECT_FALSE(Resources::FontConfig::GetConfiguration("font_numbers_big", Language::LANGEN).Effects.has_value());
}

TEST(ResourcesTest, UnknownFontIsAnArgumentError) {
    try {
        Resources::FontConfig::GetConfiguration("huge_font", Language::LANGEN);
        FAIL() << "no error";
    } catch (const std::invalid_argument& error) {
        // The message must name the rejected font as well as the parameter it came in by;
        // searching for the two parts leaves the wording around them free.
        EXPECT_NE(std::string(error.what()).find("Unknown font: huge_font"), std::string::npos);
        EXPECT_NE(std::string(error.what()).find("fontName"), std::string::npos);
    }
}
