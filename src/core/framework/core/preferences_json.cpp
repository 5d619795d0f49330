/*
 * Turns preference tables into JSON text and back. On reading, each member of the top-level object
 * gets its stored kind from its JSON type and its key together, and the key alone then picks the
 * slot or the global table. Members with no stored form are skipped one by one, while malformed
 * text throws before either table changes. Nothing is kept between calls: the functions work only
 * on their arguments.
 */
#include "core/framework/core/preference_keys.hpp"
#include "core/framework/core/preferences.hpp"
#include "core/framework/core/preferences_state.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <limits>

namespace Vinesnap::Framework::Core {

namespace {

using Json = nlohmann::json;

namespace Keys = PreferenceKeys;

// Keys whose stored 0 or 1 is read back as a bool.
constexpr std::array<std::string_view, 11> BooleanKeys = {
    Keys::PREFS_EXIST,
    Keys::PREFS_CANDY_WAS_CHANGED,
    Keys::PREFS_GAME_CENTER_ENABLED,
    Keys::PREFS_WINDOW_FULLSCREEN,
    Keys::PREFS_WINDOW_MAXIMIZED,
    Keys::PREFS_RPC_ENABLED,
    Keys::PREFS_UPDATE_CHECK,
    Keys::PREFS_CLICK_TO_CUT,
    Keys::SOUND_ON,
    Keys::MUSIC_ON,
    Keys::PREFS_FZW_VOICE_ON,
};

bool IsBooleanKey(std::string_view key) {
    return std::find(BooleanKeys.begin(), BooleanKeys.end(), key) != BooleanKeys.end();
}

// Picks the narrowest stored kind: 2147483647 becomes a 32-bit value, 2147483648 stays a 64-bit
// one.
PreferenceValue FromInteger(std::int64_t n) {
    if (n >= std::numeric_limits<std::int32_t>::min() && n <= std::numeric_limits<std::int32_t>::max()) {
        return static_cast<std::int32_t>(n);
    }
    return n;
}

} // namespace

bool Preferences::IsGameDataKey(std::string_view key) {
    return key.starts_with(Keys::STARS_) || key.starts_with(Keys::SCORE_) || key.starts_with(Keys::UNLOCKED_);
}

// Writes `value` only when it answers true, and clears `converted` first, so a skipped member
// never counts as converted.
bool Preferences::TryReadJsonValue(std::string_view key, const nlohmann::json& element, PreferenceValue& value,
                                   bool& converted) {
    converted = false;
    switch (element.type()) {
    case Json::value_t::string:
        value = element.get_ref<const std::string&>();
        return true;
    case Json::value_t::boolean:
        value = element.get<bool>();
        return true;
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned: {
        // The parser types non-negative integers as unsigned and negative ones as signed. Each is
        // read in its own width, so a huge unsigned number is not wrapped before the range check
        // below.
        const bool isUnsigned = element.type() == Json::value_t::number_unsigned;
        const std::uint64_t u = isUnsigned ? element.get<std::uint64_t>() : 0;
        const std::int64_t i = isUnsigned ? 0 : element.get<std::int64_t>();
        const bool positive = isUnsigned ? u > 0 : i > 0;
        // Comes before the range check, so under this prefix a number of any size becomes a bool:
        // 2 reads as true, 0 and -1 as false.
        if (key.starts_with(Keys::UNLOCKED_)) {
            value = positive;
            converted = true;
            return true;
        }
        const bool zero = isUnsigned ? u == 0 : i == 0;
        const bool one = isUnsigned ? u == 1 : i == 1;
        // Only an exact 0 or 1 is converted; a 7 under a boolean key falls through and is stored
        // as an integer.
        if (IsBooleanKey(key) && (zero || one)) {
            value = one;
            converted = true;
            return true;
        }
        if (isUnsigned) {
            // Beyond the 64-bit signed range the cast would change the value, so the member is
            // refused instead.
            if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
                return false;
            }
            value = FromInteger(static_cast<std::int64_t>(u));
        } else {
            value = FromInteger(i);
        }
        return true;
    }
    default:
        // Fractions, null, objects and arrays are not stored values.
        return false;
    }
}

// Empty means valid JSON that is not an object; false means an object was read and nothing needed
// converting.
std::optional<bool> Detail::DeserializeObject(std::string_view text, PreferenceTable& globalTable,
                                              PreferenceTable& slotTable) {
    // The whole text is parsed before the first insert, so an exception leaves both tables as they
    // were.
    const Json document = Json::parse(text);
    if (!document.is_object()) {
        return std::nullopt;
    }
    bool anyConverted = false;
    for (const auto& [name, element] : document.items()) {
        PreferenceValue value;
        bool converted = false;
        if (!Preferences::TryReadJsonValue(name, element, value, converted)) {
            continue;
        }
        PreferenceTable& target = Preferences::IsGameDataKey(name) ? slotTable : globalTable;
        // Replaces an entry the table already holds under this key, so the text's value wins.
        target.insert_or_assign(name, std::move(value));
        anyConverted = anyConverted || converted;
    }
    return anyConverted;
}

bool Preferences::DeserializeFromJsonRouted(std::string_view text, PreferenceTable& globalTable,
                                            PreferenceTable& slotTable) {
    return Detail::DeserializeObject(text, globalTable, slotTable).value_or(false);
}

std::string Preferences::SerializeToJson(const PreferenceTable& table) {
    // A default Json is null; starting from an object makes an empty table come out as {}.
    Json document = Json::object();
    for (const auto& [key, value] : table) {
        // Named explicitly: clang 14 (the fuzz build) cannot capture a structured binding.
        std::visit([&document, &name = key](const auto& v) { document[name] = v; }, value);
    }
    // ASCII-only output with \u escapes; text that is not valid UTF-8 (only code can store such
    // text, files are checked when read) is written with replacement characters instead of failing.
    return document.dump(2, ' ', true, Json::error_handler_t::replace);
}

} // namespace Vinesnap::Framework::Core
