#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <variant>

namespace Vinesnap::Framework::Core {

// One stored preference: a 32-bit int, a 64-bit long, a bool or a string. Setting a key replaces
// both its value and its kind.
using PreferenceValue = std::variant<std::int32_t, std::int64_t, bool, std::string>;

// Key to value. Keys are case-sensitive and kept in ordinal (byte) order, which is also the order
// in which a table is written to its file.
using PreferenceTable = std::map<std::string, PreferenceValue, std::less<>>;

} // namespace Vinesnap::Framework::Core
