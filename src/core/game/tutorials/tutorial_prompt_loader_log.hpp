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
    // A text prompt of a level file left out because "small_font" is not loaded.
    static constexpr LogMessage<std::string_view, std::string_view> MissingFont{
        "MissingPromptFont", 245711015, LogLevel::Error,
        "{Level}: the text prompt \"{Key}\" is left out: the font \"small_font\" is not loaded"};
};

} // namespace Vinesnap::GameMain
