#pragma once

// Small readers the content checks share: where the content folder is, JSON files, locale tables
// flattened the way the game flattens them, and UTF-8 decoding for the glyph checks.

#include <nlohmann/json.hpp>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace Vinesnap::ContentTests {

// The twelve UI language codes in the order of the game's languages.
inline const std::vector<std::string> kLocaleCodes = {"en", "ru",    "de", "fr", "es", "it",
                                                      "nl", "pt_br", "ko", "ja", "zh", "zh_tw"};

// The content folder the checks read (the generated one beside the executables).
std::filesystem::path ContentRoot();

// The hand-written sources the generator copies from.
std::filesystem::path ContentSourceRoot();

// Parses a strict JSON file; a missing or malformed file fails the calling test and gives null.
nlohmann::json ReadJsonFile(const std::filesystem::path& path);

// Key to text, with one level of groups folded in and later duplicates winning.
using LocaleTable = std::map<std::string, std::string>;
LocaleTable FlattenLocale(const nlohmann::json& root);
LocaleTable ReadLocale(const std::string& code);

// Code points of a UTF-8 text; invalid sequences fail the calling test.
std::vector<char32_t> DecodeUtf8(const std::string& text);

} // namespace Vinesnap::ContentTests
