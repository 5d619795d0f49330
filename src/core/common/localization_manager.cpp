/*
 * Reads per-language string tables from JSON files and answers lookups from a process-wide cache.
 * A lookup goes from GetString to GetLanguageStrings and, on a cache miss, to LoadLanguageFile,
 * which checks the code, gets the text through OpenStream and hands it to ReadLocaleJson. There
 * LocaleSaxReader writes entries straight into the table as the parser calls its handlers.
 * Failures are logged or answered as a reason, so a broken file leaves a partial or empty table.
 * The cache's mutex is held for access to the map, not while a file is read.
 */
#include "core/common/localization_manager.hpp"

#include "core/common/content_paths.hpp"
#include "core/framework/core/file_not_found_error.hpp"
#include "core/framework/diagnostics/log.hpp"
#include "core/framework/language_helper.hpp"

#include <nlohmann/json.hpp>

#include <mutex>
#include <stdexcept>
#include <vector>

namespace Vinesnap::Helpers {

using Framework::LanguageHelper;
using Framework::Diagnostics::EscapeControlCharacters;
using Framework::Diagnostics::Log;
using Framework::Diagnostics::LogLevel;
using Framework::Diagnostics::LogMessage;

namespace {

constexpr std::string_view Category = "Localization";

// The template arguments of each message match the placeholders of its text in number and order.
struct LocalizationLog {
    static constexpr LogMessage<std::string_view> StringsUnavailable{"StringsUnavailable", 1, LogLevel::Debug,
                                                                     "No localization file '{FileName}'"};
    static constexpr LogMessage<std::string_view, std::string_view> LoadFailed{
        "LoadFailed", 2, LogLevel::Warning, "Failed to load localization strings for '{LanguageCode}': {Reason}"};
    static constexpr LogMessage<std::string_view> FileUnusable{"FileUnusable", 3, LogLevel::Warning,
                                                               "Cannot read the localization file '{FileName}'"};
};

// Lock guards Tables only. The tables are const, so a caller reads one without the lock, and its
// shared_ptr keeps that table alive after ClearCache.
struct Cache {
    std::mutex Lock;
    std::unordered_map<std::string, std::shared_ptr<const StringTable>> Tables;
};

// The local static is built once, on the first call, even when several threads arrive together.
Cache& TheCache() {
    static Cache cache;
    return cache;
}

// Reads the entries of a locale file as the parser meets them, so that a later key wins and the
// entries before a syntax error are kept.
class LocaleSaxReader {
public:
    using json = nlohmann::json;

    explicit LocaleSaxReader(StringTable& table) : table_(table) {}

    const std::optional<std::string>& Failure() const { return failure_; }

    // Answering true makes the parser go on, so a value that is not text is skipped; as the root
    // value it ends the parse.
    bool null() { return AllowedHere(false); }
    bool boolean(bool) { return AllowedHere(false); }
    bool number_integer(json::number_integer_t) { return AllowedHere(false); }
    bool number_unsigned(json::number_unsigned_t) { return AllowedHere(false); }
    bool number_float(json::number_float_t, const json::string_t&) { return AllowedHere(false); }
    bool binary(json::binary_t&) { return AllowedHere(false); }

    bool string(json::string_t& text) {
        if (!AllowedHere(false)) {
            return false;
        }
        // Strings of the root object, and of the objects directly inside it.
        const bool entry = containers_.size() == 1 || (containers_.size() == 2 && containers_[1]);
        // For {"a":"1","g":{"b":"2","c":{"d":"3"}},"l":["4"]} this keeps a and b. "3" sits three
        // containers deep, and "4" is two deep but in an array.
        if (entry) {
            // The key may be moved out because the parser calls key() again before the next value
            // of this object.
            table_.insert_or_assign(std::move(keys_.back()), std::move(text));
        }
        return true;
    }

    bool start_object(std::size_t) {
        if (!AllowedHere(true)) {
            return false;
        }
        containers_.push_back(true);
        keys_.emplace_back();
        return true;
    }

    bool key(json::string_t& name) {
        keys_.back() = std::move(name);
        return true;
    }

    bool end_object() {
        containers_.pop_back();
        keys_.pop_back();
        return true;
    }

    bool start_array(std::size_t) {
        if (!AllowedHere(false)) {
            return false;
        }
        // An array takes a slot in both stacks as an object does, with an unused key, so that
        // end_object can close either kind.
        containers_.push_back(false);
        keys_.emplace_back();
        return true;
    }

    bool end_array() { return end_object(); }

    // Recording the message and answering false ends the parse without an exception; entries
    // already in the table stay.
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& error) {
        failure_ = error.what();
        return false;
    }

private:
    // Any value may appear inside the root object; the root itself must be an object.
    bool AllowedHere(bool isObject) {
        // No container is open only when the root value arrives: the text 5 fails here, while
        // {"a":5} passes.
        if (containers_.empty() && !isObject) {
            failure_ = "The locale file is not a JSON object.";
            return false;
        }
        return true;
    }

    StringTable& table_;
    std::vector<bool> containers_; // true for an object, false for an array
    // The current key of each open container, in step with containers_.
    std::vector<std::string> keys_;
    std::optional<std::string> failure_;
};

} // namespace

std::optional<std::string> LocalizationManager::ReadLocaleJson(std::string_view text, StringTable& table) {
    LocaleSaxReader reader(table);
    try {
        nlohmann::json::sax_parse(text.begin(), text.end(), &reader);
    } catch (const std::exception& error) {
        return std::string(error.what());
    }
    return reader.Failure();
}

std::optional<std::string> LocalizationManager::OpenStream(const std::string& path) {
    try {
        // Handlers are tried in order, so the specific one must come first for a missing file to
        // be logged at Debug level rather than as a warning.
        return ContentPaths::OpenStream(path);
    } catch (const Framework::Core::FileNotFoundError& error) {
        Log::For(Category).Write(LocalizationLog::StringsUnavailable, error, path);
        return std::nullopt;
    } catch (const std::exception& error) {
        // There but unusable (a folder in its place, unreadable): the menus would show raw keys.
        Log::For(Category).Write(LocalizationLog::FileUnusable, error, path);
        return std::nullopt;
    }
}

StringTable LocalizationManager::LoadLanguageFile(std::string_view code) {
    StringTable table;
    // The code becomes part of a file path below, so it is checked before the path is built.
    if (!LanguageHelper::IsUiLanguageCode(code)) {
        Log::For(Category).Write(LocalizationLog::LoadFailed, EscapeControlCharacters(code),
                                 "it is not a language of the game");
        return table;
    }
    const std::optional<std::string> text = OpenStream(ContentPaths::GetStringsPath(code));
    // An empty file gives an empty table without a warning; passed to the parser, it would be a
    // syntax error.
    if (!text || text->empty()) {
        return table;
    }
    if (const auto failure = ReadLocaleJson(*text, table)) {
        Log::For(Category).Write(LocalizationLog::LoadFailed, code, *failure);
    }
    return table;
}

std::shared_ptr<const StringTable> LocalizationManager::GetLanguageStrings(std::string_view code) {
    Cache& cache = TheCache();
    {
        std::lock_guard guard(cache.Lock);
        const auto found = cache.Tables.find(std::string(code));
        if (found != cache.Tables.end()) {
            return found->second;
        }
    }
    // Read outside the lock: two threads may both read a file; the table stored last is kept.
    auto table = std::make_shared<const StringTable>(LoadLanguageFile(code));
    std::lock_guard guard(cache.Lock);
    // Empty tables are stored too, so a missing file or a refused code is not tried and logged
    // again at each lookup.
    cache.Tables.insert_or_assign(std::string(code), table);
    return table;
}

std::string LocalizationManager::GetString(std::string_view key, std::string_view code) {
    if (key.empty()) {
        return std::string();
    }
    const std::string wanted(key);
    const auto strings = GetLanguageStrings(code);
    // A key whose text is empty counts as found, so it does not fall back to English.
    if (const auto found = strings->find(wanted); found != strings->end()) {
        return found->second;
    }
    if (code == "en") {
        return wanted;
    }
    const auto english = GetLanguageStrings("en");
    const auto found = english->find(wanted);
    return found != english->end() ? found->second : wanted;
}

void LocalizationManager::EnsureLoaded() {
    // The results are dropped; the calls serve to fill the cache.
    GetLanguageStrings("en");
    const std::string_view current = LanguageHelper::ToCode(LanguageHelper::get_CurrentLanguage());
    if (current != "en") {
        GetLanguageStrings(current);
    }
}

void LocalizationManager::ClearCache() {
    Cache& cache = TheCache();
    std::lock_guard guard(cache.Lock);
    cache.Tables.clear();
}

} // namespace Vinesnap::Helpers
