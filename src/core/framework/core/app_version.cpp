/*
 * Picks the version text the program reports from two build-supplied strings and keeps it for the
 * life of the process. A separate helper shortens long hashes in build metadata; the cached text
 * does not pass through it, so a caller wanting the short form must ask for it.
 */
#include "core/framework/core/app_version.hpp"

#include <cstddef>

// Both are set by the build for this file alone; either may be missing.
#ifndef VINESNAP_INFORMATIONAL_VERSION
#define VINESNAP_INFORMATIONAL_VERSION ""
#endif
#ifndef VINESNAP_VERSION_NUMBER
#define VINESNAP_VERSION_NUMBER ""
#endif

namespace Vinesnap::Framework::Core {

std::string_view AppVersion::InformationalVersion() {
    return VINESNAP_INFORMATIONAL_VERSION;
}

std::string_view AppVersion::VersionNumber() {
    return VINESNAP_VERSION_NUMBER;
}

std::string AppVersion::Resolve() {
    if (!InformationalVersion().empty()) {
        return std::string(InformationalVersion());
    }
    if (!VersionNumber().empty()) {
        return std::string(VersionNumber());
    }
    return "Unknown";
}

const std::string& AppVersion::get_Version() {
    // Initialised by the first call, also when threads race for it; later calls return the same
    // string.
    static const std::string version = Resolve();
    return version;
}

bool AppVersion::IsHex(std::string_view text) {
    for (char c : text) {
        const bool digit = c >= '0' && c <= '9';
        const bool upper = c >= 'A' && c <= 'F';
        const bool lower = c >= 'a' && c <= 'f';
        if (!digit && !upper && !lower) {
            return false;
        }
    }
    // Empty text also ends here and counts as hexadecimal, so callers that need digits must check
    // the length themselves.
    return true;
}

std::string AppVersion::Abbreviate(std::string_view text) {
    const std::size_t plus = text.find('+');
    if (plus == std::string_view::npos) {
        return std::string(text);
    }
    std::string result(text.substr(0, plus + 1));
    // Splits the metadata at dots and puts it together again: "1.0+build." followed by 40
    // hexadecimal digits keeps "1.0+build." and the first 7 digits. Pieces of another length, and
    // empty ones between dots, pass through unchanged.
    std::string_view metadata = text.substr(plus + 1);
    bool first = true;
    while (true) {
        const std::size_t dot = metadata.find('.');
        std::string_view piece = metadata.substr(0, dot);
        if (piece.size() == 40 && IsHex(piece)) {
            piece = piece.substr(0, 7);
        }
        if (!first) {
            result += '.';
        }
        result += piece;
        first = false;
        if (dot == std::string_view::npos) {
            break;
        }
        metadata = metadata.substr(dot + 1);
    }
    return result;
}

} // namespace Vinesnap::Framework::Core
