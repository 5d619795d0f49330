/*
 * Defines the warning the snowfall overlay writes when loading its texture throws; the overlay
 * then stops asking, so each overlay writes it at most once.
 */
#pragma once

#include "core/framework/diagnostics/log.hpp"

#include <string_view>

namespace Vinesnap::GameMain {

// Messages of the snowfall overlay, category "Content.Resources".
struct SnowfallOverlayLog {
    using LogLevel = Framework::Diagnostics::LogLevel;
    template <class... Args> using LogMessage = Framework::Diagnostics::LogMessage<Args...>;

    static constexpr std::string_view Category = "Content.Resources";

    static constexpr LogMessage<> TextureUnavailable{"TextureUnavailable", 1454337206, LogLevel::Warning,
                                                     "Snowflake texture unavailable; snowfall is off."};
};

} // namespace Vinesnap::GameMain
