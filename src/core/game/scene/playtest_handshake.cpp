/*
 * Builds the playtest announcement from the application's version and writes it to a stream.
 */
#include "core/game/scene/playtest_handshake.hpp"

#include "core/framework/core/app_version.hpp"

#include <algorithm>

namespace Vinesnap::GameMain {

namespace {

// Strips spaces and the characters from tab to carriage return at both ends; the result is a view
// into the caller's text.
std::string_view Trim(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    while (!text.empty() && blank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && blank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

} // namespace

std::string PlaytestHandshake::FormatLine(std::string_view version) {
    const std::string_view trimmed = Trim(version);
    return "vynx-playtest " + std::to_string(ProtocolVersion) + " " +
           (trimmed.empty() ? std::string("unknown") : std::string(trimmed));
}

std::string PlaytestHandshake::ResolveVersion() {
    using Framework::Core::AppVersion;
    if (!AppVersion::InformationalVersion().empty()) {
        return std::string(AppVersion::InformationalVersion());
    }
    std::string number(AppVersion::VersionNumber());
    if (number.empty()) {
        return {};
    }
    for (auto parts = std::count(number.begin(), number.end(), '.') + 1; parts < 4; ++parts) {
        number += ".0";
    }
    return number;
}

std::string PlaytestHandshake::Announce(std::ostream& out) {
    const std::string line = FormatLine(ResolveVersion());
    out << line << '\n';
    // Without the flush, the line could sit in the buffer while the reader waits for it.
    out.flush();
    return line;
}

} // namespace Vinesnap::GameMain
