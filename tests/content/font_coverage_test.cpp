/*
 * Checks with FreeType that the fonts can draw the game's texts, and that the font list agrees
 * with the font table and carries the needed licences. For each language, the font table gives a
 * file name, the file is opened from the content folder, and the code points of the locale's texts
 * are looked up in it. The list tests work on the hand-written source list instead: they compare
 * its names with those the table gives and follow the references inside the licence texts.
 */
#include "content/content_files.hpp"
#include "content/generated_content.hpp"

#include "core/common/resources.hpp"
#include "core/framework/language_helper.hpp"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <map>
#include <set>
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
    // The text goes through the same check as the locale strings, so a character added here is
    // demanded of every language's font.
    std::string text = "0123456789 - : / , .";
    for (const std::string& code : LocaleCodes()) {
        text += " " + std::string(LanguageHelper::GetLanguageDisplayName(code));
    }
    return text;
}

std::filesystem::path FontPath(const std::string& file) {
    return ContentRoot() / "fonts" / file;
}

// Face 0 of a font file, as the game loads it.
class FontFace {
public:
    // A failure is not thrown but leaves face_ null, whether the library or the file was at fault.
    // Tests therefore have to assert IsOpen before they ask for glyphs.
    explicit FontFace(const std::filesystem::path& path) {
        if (FT_Init_FreeType(&library_) != 0) {
            library_ = nullptr;
            return;
        }
        if (FT_New_Face(library_, path.c_str(), 0, &face_) != 0) {
            face_ = nullptr;
        }
    }
    // The face belongs to the library, so it has to be released first; FT_Done_FreeType destroys
    // what the library still holds.
    ~FontFace() {
        if (face_ != nullptr) {
            FT_Done_Face(face_);
        }
        if (library_ != nullptr) {
            FT_Done_FreeType(library_);
        }
    }
    // The object owns both handles, and a copy would release them a second time.
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    bool IsOpen() const { return face_ != nullptr; }
    // FreeType gives index 0 for a character the font does not map, so 0 means missing.
    bool HasGlyph(char32_t cp) const { return FT_Get_Char_Index(face_, cp) != 0; }

private:
    FT_Library library_ = nullptr;
    FT_Face face_ = nullptr;
};

std::string Describe(char32_t cp) {
    // The longest result is "U+" with eight hex digits and the terminator, 11 bytes. Short values
    // are padded to four digits: E9 becomes U+00E9.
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
                // emplace leaves an existing entry alone, so a character missing from many texts
                // is reported once, with the first key in sorted order.
                missing.emplace(cp, where);
            }
        }
    };
    for (const auto& [key, text] : ReadLocale(GetParam())) {
        check(text, key);
    }
    // Runs after the locale texts, so this label appears only for characters that none of them
    // uses.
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
        // The loop over the literal also visits its terminating zero, which is no digit.
        if (digit != 0) {
            EXPECT_TRUE(face.HasGlyph(digit)) << file << " has no glyph for " << Describe(digit);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(AllLanguages, LanguageFontTest, testing::ValuesIn(LocaleCodes()),
                         [](const testing::TestParamInfo<std::string>& info) { return info.param; });

TEST(FontListTest, ShipsExactlyTheFontsTheFontTableNames) {
    // The numbers font is not tied to a language's text font, so it is added by itself. Languages
    // that share a font collapse into one entry of the set.
    std::set<std::string> named = {
        Resources::FontConfig::GetConfiguration(Resources::Fnt::FontNumbersBig, LanguageHelper::FromCode("en"))
            .FontFile};
    for (const std::string& code : LocaleCodes()) {
        named.insert(FontFileOf(code));
    }
    std::set<std::string> listed;
    for (const FontListEntry& entry : ReadFontList()) {
        // The set alone would hide a repeated name, so the result of the insertion is checked.
        EXPECT_TRUE(listed.insert(entry.name).second) << "font listed twice: " << entry.name;
        EXPECT_TRUE(std::filesystem::is_regular_file(entry.font)) << entry.name << ": no file " << entry.font;
        for (const auto& licence : entry.licences) {
            EXPECT_TRUE(std::filesystem::is_regular_file(licence)) << entry.name << ": no licence " << licence;
        }
    }
    // Equality works both ways: a font the table names but the list lacks fails, and so does a
    // listed font that the table never names.
    EXPECT_EQ(listed, named);
}

// The licence texts a licence file sends the reader to ("the full text ... can be found in
// /usr/share/common-licenses/Apache-2.0"): the system's copies, which do not travel with the font.
std::set<std::filesystem::path> LicencesReferredToBy(const std::string& text) {
    static const std::string kSystemLicences = "/usr/share/common-licenses/";
    std::set<std::filesystem::path> referred;
    // The search resumes one character after the last hit, so several references in one text are
    // all found; the set merges repeated ones.
    for (size_t at = text.find(kSystemLicences); at != std::string::npos; at = text.find(kSystemLicences, at + 1)) {
        size_t end = at + kSystemLicences.size();
        // A quote, blank or other character outside this set ends the name. The cast is needed
        // because isalnum is undefined for negative char values, which bytes of non-ASCII text can
        // be.
        while (end < text.size() && (std::isalnum(static_cast<unsigned char>(text[end])) || text[end] == '-' ||
                                     text[end] == '.' || text[end] == '+' || text[end] == '_')) {
            ++end;
        }
        std::string path = text.substr(at, end - at);
        // The scan takes dots as part of a name, so "CC0-1.0." is read whole and only its last dot
        // is removed, giving "CC0-1.0".
        while (!path.empty() && path.back() == '.') {
            path.pop_back(); // the end of the sentence, not of the name
        }
        referred.insert(path);
    }
    return referred;
}

TEST(FontListTest, EveryFontShipsEveryLicenceTextItsLicencesReferTo) {
    for (const FontListEntry& entry : ReadFontList()) {
        // Paths are compared as written in the list and not resolved on disk, so a licence listed
        // under another spelling or through a link does not count as shipped.
        const std::set<std::filesystem::path> shipped(entry.licences.begin(), entry.licences.end());
        for (const auto& licence : entry.licences) {
            // References are followed further without recursion: a text that is referred to must
            // itself be listed, and so is scanned in its turn. An unreadable licence reads as
            // empty and refers to nothing here; the test of the list reports the missing file.
            for (const auto& referred : LicencesReferredToBy(ReadFile(licence))) {
                EXPECT_EQ(shipped.count(referred), 1u)
                    << entry.name << ": " << licence << " refers to " << referred << ", which is not shipped with it";
            }
        }
    }
}

TEST(FontListTest, FindsTheSystemLicencesALicenceFileRefersTo) {
    // The check above is only as good as this reading: a reference it overlooks passes unseen.
    struct Case {
        const char* text;
        std::set<std::filesystem::path> referred;
    };
    const Case cases[] = {
        {"The full text can be found in the `/usr/share/common-licenses/Apache-2.0' file.",
         {"/usr/share/common-licenses/Apache-2.0"}},
        {"See /usr/share/common-licenses/GPL-3 for the full license.", {"/usr/share/common-licenses/GPL-3"}},
        {"version 2 can be found in \"/usr/share/common-licenses/GPL-2\".", {"/usr/share/common-licenses/GPL-2"}},
        {"found in /usr/share/common-licenses/CC0-1.0.", {"/usr/share/common-licenses/CC0-1.0"}},
        {"SIL OPEN FONT LICENSE Version 1.1, copied in full below.", {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LicencesReferredToBy(c.text), c.referred) << c.text;
    }
}

} // namespace
