#include "content/content_files.hpp"

#include "core/common/resources.hpp"
#include "core/framework/language_helper.hpp"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>

namespace {

using namespace Vinesnap::ContentTests;

using Vinesnap::Framework::LanguageHelper;
using Vinesnap::GameMain::Resources;

std::string FontFileOf(const std::string& code) {
    return std::string(Resources::FontConfig::GetFontFile(LanguageHelper::FromCode(code)));
}

// Drawn in every font: the language screen names each language in English in the current font,
// and numbers appear everywhere (level labels, star counts, scores, versions, times).
std::string AlwaysDrawn() {
    std::string text = "0123456789 - : / , .";
    for (const std::string& code : LocaleCodes()) {
        text += " " + std::string(LanguageHelper::GetLanguageDisplayName(code));
    }
    return text;
}

struct FontListEntry {
    std::string source;
    std::string licence;
};

std::map<std::string, FontListEntry> ReadFontList() {
    std::map<std::string, FontListEntry> entries;
    std::ifstream in(ContentSourceRoot() / "fonts" / "fonts.txt");
    EXPECT_TRUE(in) << "cannot open fonts.txt";
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string name;
        FontListEntry entry;
        if (fields >> name >> entry.source >> entry.licence) {
            EXPECT_TRUE(entries.emplace(name, entry).second) << "font listed twice: " << name;
        } else if (!line.empty()) {
            ADD_FAILURE() << "malformed line in fonts.txt: " << line;
        }
    }
    return entries;
}

std::filesystem::path FontPath(const std::string& file) {
    return ContentRoot() / "fonts" / file;
}

// Face 0 of a font file, as the game loads it.
class FontFace {
public:
    explicit FontFace(const std::filesystem::path& path) {
        if (FT_Init_FreeType(&library_) != 0) {
            library_ = nullptr;
            return;
        }
        if (FT_New_Face(library_, path.c_str(), 0, &face_) != 0) {
            face_ = nullptr;
        }
    }
    ~FontFace() {
        if (face_ != nullptr) {
            FT_Done_Face(face_);
        }
        if (library_ != nullptr) {
            FT_Done_FreeType(library_);
        }
    }
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    bool IsOpen() const { return face_ != nullptr; }
    bool HasGlyph(char32_t cp) const { return FT_Get_Char_Index(face_, cp) != 0; }

private:
    FT_Library library_ = nullptr;
    FT_Face face_ = nullptr;
};

std::string Describe(char32_t cp) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "U+%04X", static_cast<unsigned>(cp));
    return buffer;
}

class LanguageFontTest : public testing::TestWithParam<std::string> {};

TEST_P(LanguageFontTest, HasAGlyphForEveryCharacterOfTheLanguage) {
    const std::string file = FontFileOf(GetParam());
    const FontFace face(FontPath(file));
    ASSERT_TRUE(face.IsOpen()) << "cannot open " << file;

    std::map<char32_t, std::string> missing; // character -> first key that uses it
    auto check = [&](const std::string& text, const std::string& where) {
        for (const char32_t cp : DecodeUtf8(text)) {
            // A line feed breaks the line and "*" marks an invisible break point: neither is drawn.
            if (cp != U'\n' && cp != U'*' && !face.HasGlyph(cp)) {
                missing.emplace(cp, where);
            }
        }
    };
    for (const auto& [key, text] : ReadLocale(GetParam())) {
        check(text, key);
    }
    check(AlwaysDrawn(), "language names and numbers");
    for (const auto& [cp, where] : missing) {
        ADD_FAILURE() << file << " has no glyph for " << Describe(cp) << " (used by " << where << ")";
    }
}

TEST(NumbersFontTest, HasEveryDigitOfAScore) {
    const std::string file =
        Resources::FontConfig::GetConfiguration(Resources::Fnt::FontNumbersBig, LanguageHelper::FromCode("en"))
            .FontFile;
    const FontFace face(FontPath(file));
    ASSERT_TRUE(face.IsOpen()) << "cannot open " << file;
    for (const char32_t digit : U"0123456789") {
        if (digit != 0) {
            EXPECT_TRUE(face.HasGlyph(digit)) << file << " has no glyph for " << Describe(digit);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(AllLanguages, LanguageFontTest, testing::ValuesIn(LocaleCodes()),
                         [](const testing::TestParamInfo<std::string>& info) { return info.param; });

TEST(FontListTest, ShipsExactlyTheFontsTheFontTableNames) {
    std::set<std::string> named = {
        Resources::FontConfig::GetConfiguration(Resources::Fnt::FontNumbersBig, LanguageHelper::FromCode("en"))
            .FontFile};
    for (const std::string& code : LocaleCodes()) {
        named.insert(FontFileOf(code));
    }
    std::set<std::string> listed;
    for (const auto& [name, entry] : ReadFontList()) {
        listed.insert(name);
        EXPECT_TRUE(std::filesystem::is_regular_file(entry.source)) << name << ": no file " << entry.source;
        EXPECT_TRUE(std::filesystem::is_regular_file(entry.licence)) << name << ": no licence " << entry.licence;
    }
    EXPECT_EQ(listed, named);
}

} // namespace
