/*
 * Typed descriptions of the log lines the pack reader writes; the template arguments fix the types
 * of the values a caller passes, in the order of the braced placeholders.
 */
#pragma once

#include "core/framework/diagnostics/log.hpp"

#include <cstddef>
#include <string_view>

namespace Vinesnap::GameMain {

// Messages of the pack catalogue, category "Content.Packs".
struct PackConfigLog {
    using LogLevel = Framework::Diagnostics::LogLevel;
    template <class... Args> using LogMessage = Framework::Diagnostics::LogMessage<Args...>;

    static constexpr std::string_view Category = "Content.Packs";

    // The reader passes the caught exception ahead of the file name, so the exception is not among
    // the typed arguments.
    static constexpr LogMessage<std::string_view> LoadFailed{"LoadFailed", 1, LogLevel::Error,
                                                             "Failed to load '{FileName}'"};
    static constexpr LogMessage<std::string_view, std::string_view> UnknownSittingPlatformTheme{
        "UnknownSittingPlatformTheme", 2, LogLevel::Warning,
        "{FileName} has unknown sittingPlatformTheme '{Value}'; expected 'original' or 'fizzwork'. Following the "
        "menu style."};
    // PackCount can be 0: an empty catalogue is reported through the same message.
    static constexpr LogMessage<std::size_t> NoPlayablePack{
        "NoPlayablePack", 3, LogLevel::Warning,
        "The pack catalogue lists {PackCount} packs but none with levels; there is nothing to play"};
};

} // namespace Vinesnap::GameMain
