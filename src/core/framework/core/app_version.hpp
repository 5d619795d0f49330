#pragma once

#include <string>
#include <string_view>

namespace Vinesnap::Framework::Core {

// The build's version text, such as "0.1.0+4f1c2d0e..." (the part after "+" is build metadata).
class AppVersion {
public:
    AppVersion() = delete;

    // Resolved once, on first use.
    static const std::string& get_Version();
    // The informational version when the build has one; otherwise the version number as
    // major.minor.build; "Unknown" without either.
    static std::string Resolve();
    // The two version texts the build carries; empty when it carries none.
    static std::string_view InformationalVersion();
    static std::string_view VersionNumber();
    // Every 40-digit hexadecimal piece of the build metadata cut to its first 7 digits.
    static std::string Abbreviate(std::string_view text);
    // True when every character is a hexadecimal digit (0-9, A-F, a-f).
    static bool IsHex(std::string_view text);
};

} // namespace Vinesnap::Framework::Core
