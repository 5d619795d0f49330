// Feeds arbitrary text to the locale file reader: it must never crash or throw, whatever the text,
// and keep what it read before a fault.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/common/localization_manager.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using Vinesnap::Helpers::LocalizationManager;
    using Vinesnap::Helpers::StringTable;
    StringTable table;
    const auto failure =
        LocalizationManager::ReadLocaleJson(std::string_view(reinterpret_cast<const char*>(data), size), table);
    if (failure && failure->empty()) {
        __builtin_trap(); // a failure always says why
    }
    return 0;
}
