#include "content/content_files.hpp"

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

// The font file each language's texts are drawn with; "font_numbers_big" always uses the first.
const std::string kLatinFont = "ComicNeue-Bold.otf";
const std::map<std::string, std::string> kFontByLanguage = {
    {"en", kLatinFont},    {"ru", "Andika-Bold.ttf"},  {"de", kLatinFont},
    {"fr", kLatinFont},    {"es", kLatinFont},         {"it", kLatinFont},
    {"nl", kLatinFont},    {"pt_br", kLatinFont},      {"ko", "NanumSquareRoundB.ttf"},
    {"ja", "MTLmr3m.ttf"}, {"zh", "wqy-microhei.ttc"}, {"zh_tw", "wqy-microhei.ttc"}};

// Drawn in every font: the language screen names each language in English in the current font,
// and numbers appear everywhere (level labels, star counts, scores, versions, times).
const std::string kAlwaysDrawn =
    "English Russian German French Spanish Italian Dutch Portuguese Korean Japanese Chinese Tr. Chinese "
    "0123456789 - : / ,";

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
    const auto entries = ReadFontList();
    const auto it = entries.find(file);
    return it == entries.end() ? std::filesystem::path(file) : std::filesystem::path(it->second.source);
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
    const std::string& file = kFontByLanguage.at(GetParam());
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
    check(kAlwaysDrawn, "language names and numbers");
    for (const auto& [cp, where] : missing) {
        ADD_FAILURE() << file << " has no glyph for " << Describe(cp) << " (used by " << where << ")";
    }
}

INSTANTIATE_TEST_SUITE_P(AllLanguages, LanguageFontTest, testing::ValuesIn(kLocaleCodes),
                         [](const testing::TestParamInfo<std::string>& info) { return info.param; });

TEST(FontListTest, ShipsExactlyTheFontsTheFontTableNames) {
    std::set<std::string> named;
    for (const auto& [code, file] : kFontByLanguage) {
        named.insert(file);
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
