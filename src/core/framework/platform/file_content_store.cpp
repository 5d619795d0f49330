/*
 * Joins a content-relative path onto a fixed root folder by text alone: the disk is not consulted,
 * so a missing file resolves like an existing one and symbolic links are not followed. Resolve
 * asks RejectionReason about the raw text first, then joins and checks the combined path. Both
 * checks fill the same reason, and a reason leads to one log line and an empty result.
 */
#include "core/framework/platform/file_content_store.hpp"

#include "core/framework/diagnostics/log.hpp"

namespace Vinesnap::Framework::Platform {

using Diagnostics::Log;
using Diagnostics::LogLevel;
using Diagnostics::LogMessage;

namespace {

struct ContentStoreLog {
    static constexpr LogMessage<std::string_view, std::string_view> PathRejected{
        "PathRejected", 1, LogLevel::Warning, "Content path '{Path}' was rejected: {Reason}"};
};

bool IsSeparator(char c) {
    return c == '/' || c == '\\';
}

} // namespace

FileContentStore::FileContentStore(std::filesystem::path root) : root_(std::move(root).lexically_normal()) {
    // "/game/content/" and "/game/content" are one root.
    if (!root_.has_filename() && root_.has_relative_path()) {
        root_ = root_.parent_path();
    }
}

std::optional<std::string> FileContentStore::RejectionReason(std::string_view relativePath) {
    if (relativePath.find('\0') != std::string_view::npos) {
        return "it contains a NUL character";
    }
    if (!relativePath.empty() && IsSeparator(relativePath[0])) {
        return "it is absolute";
    }
    // On Windows, joining a path that names another drive replaces the root instead of extending
    // it. Only the second character is tested, so "a:b" is refused too.
    if (relativePath.size() >= 2 && relativePath[1] == ':') {
        return "it names a drive";
    }
    std::size_t start = 0;
    while (start <= relativePath.size()) {
        std::size_t end = start;
        while (end < relativePath.size() && !IsSeparator(relativePath[end])) {
            ++end;
        }
        // Whole components are compared: "a..b" passes, while "levels/../menu" is refused although
        // it would end up inside the root.
        if (relativePath.substr(start, end - start) == "..") {
            return "it climbs out with '..'";
        }
        start = end + 1;
    }
    return std::nullopt;
}

std::optional<std::filesystem::path> FileContentStore::Resolve(std::string_view relativePath) const {
    std::optional<std::string> reason = RejectionReason(relativePath);
    std::filesystem::path resolved = root_;
    if (!reason) {
        std::string portable(relativePath);
        // Outside Windows a backslash is an ordinary file name character, so without this
        // "images\menu.json" would name a single file directly under the root.
        for (char& c : portable) {
            if (c == '\\') {
                c = '/';
            }
        }
        resolved = (root_ / std::filesystem::path(portable).make_preferred()).lexically_normal();
        // Defence in depth: whatever the checks above missed, the result must stay under the root.
        const std::filesystem::path inside = resolved.lexically_relative(root_);
        if (inside.empty() || *inside.begin() == "..") {
            reason = "it resolves outside the content folder";
        }
    }
    if (reason) {
        Log::For("Content").Write(ContentStoreLog::PathRejected, Diagnostics::EscapeControlCharacters(relativePath),
                                  *reason);
        return std::nullopt;
    }
    return resolved;
}

} // namespace Vinesnap::Framework::Platform
