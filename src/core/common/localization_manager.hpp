#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace Vinesnap::Helpers {

// The strings of one language: key to text.
using StringTable = std::unordered_map<std::string, std::string>;

// The localized strings, read from "locales/<code>.json" in the content folder and cached per
// language. No lookup ever fails: a string missing from a language falls back to English, then
// to the key itself. Safe to use from any thread.
//
// A locale file is one JSON object. Each member with a text value is a string; each member whose
// value is an object is a group whose text members are strings too (the group's name is not part
// of the key). Everything else is ignored, and a key met again later in the file wins.
class LocalizationManager {
public:
    // "" for an empty key; the text in the language of `code`; else, for a code other than "en",
    // the English text; else the key.
    static std::string GetString(std::string_view key, std::string_view code);

    // The table of a language, read on first use and kept (even when empty or partial because its
    // file is missing or broken) until ClearCache.
    static std::shared_ptr<const StringTable> GetLanguageStrings(std::string_view code);

    // A new table read from the language's file; never fails. Only the twelve UI language codes
    // are read (any other code could name a file outside the locales).
    static StringTable LoadLanguageFile(std::string_view code);

    // The bytes of a content file, or none (logged as StringsUnavailable) when it cannot be read.
    static std::optional<std::string> OpenStream(const std::string& path);

    // Adds the strings of a locale file's text to the table in document order. Answers the reason
    // when the text is not a well-formed locale file; the strings read before the fault stay.
    static std::optional<std::string> ReadLocaleJson(std::string_view text, StringTable& table);

    // Loads English and, when the current language is another, that language.
    static void EnsureLoaded();

    // Forgets every table; they are read again on next use.
    static void ClearCache();
};

} // namespace Vinesnap::Helpers
