#pragma once

#include "core/framework/diagnostics/log.hpp"

#include <string_view>

namespace Vinesnap::GameMain {

// Messages of the tutorial prompt loader, category "Content.Packs".
struct TutorialPromptLoaderLog {
    using LogLevel = Framework::Diagnostics::LogLevel;
    template <class... Args> using LogMessage = Framework::Diagnostics::LogMessage<Args...>;

    static constexpr std::string_view Category = "Content.Packs";

    // The reason names the level file, the attribute, its value and the element.
    static constexpr LogMessage<std::string_view> InvalidPrompt{"InvalidPrompt", 245711014, LogLevel::Error,
                                                                "{Reason}"};
};

} // namespace Vinesnap::GameMain
