#pragma once

#include "core/framework/diagnostics/log.hpp"

#include <string_view>

namespace Vinesnap::GameMain {

// Messages of the mascot skin registry, category "Content.Packs".
struct MawbitSkinRegistryLog {
    using LogLevel = Framework::Diagnostics::LogLevel;
    template <class... Args> using LogMessage = Framework::Diagnostics::LogMessage<Args...>;

    static constexpr std::string_view Category = "Content.Packs";

    // Carries the failure.
    static constexpr LogMessage<> ManifestUnavailable{
        "ManifestUnavailable", 1678362118, LogLevel::Warning,
        "Could not read the Mawbit skin manifest; only the classic skin is available."};
};

} // namespace Vinesnap::GameMain
