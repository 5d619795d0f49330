#pragma once

#include <ostream>
#include <string>
#include <string_view>

namespace Vinesnap::GameMain {

// The one line on standard output by which a tool that started the game learns that playtest mode
// is up: "vynx-playtest", the protocol number 1 and the program version.
class PlaytestHandshake {
public:
    static constexpr int ProtocolVersion = 1;

    PlaytestHandshake() = delete;

    // The line without its line break; a blank version is written as "unknown".
    static std::string FormatLine(std::string_view version);
    // The informational version of the build, else its version number in full dotted form
    // (major.minor.build.revision), else empty.
    static std::string ResolveVersion();
    // Writes the line with a line break, flushes, and answers the line.
    static std::string Announce(std::ostream& out);
};

} // namespace Vinesnap::GameMain
