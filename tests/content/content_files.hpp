#pragma once

// Small readers the content checks share: where the content folder is, JSON files, locale tables
// read with the game's own reader, and UTF-8 decoding for the glyph checks.

#include <nlohmann/json.hpp>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace Vinesnap::ContentTests {

// The twelve UI language codes in the order of the game's languages.
std::vector<std::string> LocaleCodes();

// The content folder the checks read (the generated one beside the executables).
std::filesystem::path ContentRoot();

// The hand-written sources the generator copies from.
std::filesystem::path ContentSourceRoot();

// Parses a strict JSON file; a missing or malformed file fails the calling test and gives null.
nlohmann::json ReadJsonFile(const std::filesystem::path& path);

// Key to text of a language, as the game reads it from the content folder.
using LocaleTable = std::map<std::string, std::string>;
LocaleTable ReadLocale(const std::string& code);

// One line of content-src/fonts/fonts.txt: the file name in content/fonts, the font it is copied
// from and the licence files that go with it.
struct FontListEntry {
    std::string name;
    std::filesystem::path font;
    std::vector<std::filesystem::path> licences;
};

// The font list of the hand-written sources, without its comments and blank lines; a line
// without a font and at least one licence fails the calling test and is left out.
std::vector<FontListEntry> ReadFontList();

// Code points of a UTF-8 text; invalid sequences fail the calling test.
std::vector<char32_t> DecodeUtf8(const std::string& text);

} // namespace Vinesnap::ContentTests
