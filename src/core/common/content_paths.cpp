/*
 * Finds the content folder from the place of the running executable and reads content files
 * through the content store. The path builders only join text and touch no file. OpenStream strips
 * the content prefix, lets the store resolve the rest and returns the whole file, throwing on
 * failure. LoadXml builds on it but logs a std::exception and returns null, so its callers test
 * the pointer instead of catching.
 */
#include "core/common/content_paths.hpp"

#include "core/framework/core/damaged_content_error.hpp"
#include "core/framework/core/file_not_found_error.hpp"
#include "core/framework/diagnostics/log.hpp"
#include "core/framework/helpers/ascii_text.hpp"
#include "core/framework/platform/content_store.hpp"
#include "core/framework/platform/platform_services.hpp"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>

namespace Vinesnap::Helpers {

using Framework::Diagnostics::Log;
using Framework::Diagnostics::LogLevel;
using Framework::Diagnostics::LogMessage;
using Framework::Helpers::IsBlank;
using Framework::Helpers::ToLowerAscii;
using Framework::Platform::PlatformServices;

namespace {

struct ContentPathsLog {
    // The placeholder takes the path as LoadXml received it, before any prefix is stripped.
    static constexpr LogMessage<std::string_view> XmlLoadFailed{"XmlLoadFailed", 1, LogLevel::Error,
                                                                "Could not load XML content '{FileName}'"};
};

std::string Join(std::initializer_list<std::string_view> parts) {
    std::string path;
    for (const std::string_view part : parts) {
        // No separator goes in front of the first part: "sounds", "sfx" and "tap" give
        // "sounds/sfx/tap".
        if (!path.empty()) {
            path += '/';
        }
        path += part;
    }
    return path;
}

} // namespace

const std::string ContentPaths::BackgroundsPath = "images/backgrounds";
const std::string ContentPaths::AnimationsPath = "images/animations";

namespace {

// The path without "." and ".." steps and without a trailing separator ("/a/b/" is "/a/b").
std::filesystem::path FolderPath(const std::filesystem::path& folder) {
    std::filesystem::path normal = folder.lexically_normal();
    // Normalizing keeps a trailing separator, which shows as an empty file name. The root has no
    // file name either, but no relative path, so it stays as it is.
    if (!normal.has_filename() && normal.has_relative_path()) {
        normal = normal.parent_path();
    }
    return normal;
}

} // namespace

std::filesystem::path ContentPaths::GetContentRootAbsolute() {
    return GetContentRootAbsolute(GetExecutableFolder());
}

std::filesystem::path ContentPaths::GetContentRootAbsolute(const std::filesystem::path& executableFolder) {
    // Made absolute first, so that a relative folder also has its ancestors to search for a
    // bundle.
    const std::filesystem::path start = FolderPath(std::filesystem::absolute(executableFolder));
    if (const auto contents = FindApplicationBundleContents(start)) {
        // "/Apps/Game.app/Contents/MacOS" leads to "/Apps/Game.app/Contents/Resources/content".
        return *contents / "Resources" / "content";
    }
    return start / "content";
}

std::filesystem::path ContentPaths::GetExecutableFolder() {
    std::error_code error;
    // The error_code overload reports failure instead of throwing, so a system without this link
    // falls through to the working folder.
    const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error && executable.has_parent_path()) {
        return executable.parent_path();
    }
    return std::filesystem::current_path(error);
}

std::optional<std::filesystem::path> ContentPaths::FindApplicationBundleContents(const std::filesystem::path& folder) {
    // Climbs one folder at a time and stops at the root, which has no relative path. FolderPath
    // matters here: a trailing separator would make the first name compared empty.
    for (std::filesystem::path macOs = FolderPath(folder); macOs.has_relative_path(); macOs = macOs.parent_path()) {
        const std::filesystem::path contents = macOs.parent_path();
        if (ToLowerAscii(macOs.filename().string()) == "macos" &&
            ToLowerAscii(contents.filename().string()) == "contents" &&
            ToLowerAscii(contents.parent_path().filename().string()).ends_with(".app")) {
            return contents;
        }
    }
    return std::nullopt;
}

void ContentPaths::RequireContentFolder() {
    RequireContentFolder(GetContentRootAbsolute());
}

void ContentPaths::RequireContentFolder(const std::filesystem::path& contentRoot) {
    std::error_code error;
    // Follows symbolic links, so a link to a folder is accepted. The one status serves both tests
    // below.
    const std::filesystem::file_status status = std::filesystem::status(contentRoot, error);
    if (!std::filesystem::exists(status)) {
        throw Framework::Core::DamagedContentError::Folder(contentRoot, "is missing");
    }
    if (!std::filesystem::is_directory(status)) {
        throw Framework::Core::DamagedContentError::Folder(contentRoot, "is not a folder");
    }
}

std::string ContentPaths::GetImagePath(std::string_view name, std::string_view suffix) {
    // Starts with "content", unlike the builders below; StripContentPrefix drops it on opening, so
    // both forms are looked up relative to the content folder.
    return Join({"content", "images", std::string(name) + std::string(suffix)});
}

std::string ContentPaths::GetStringsPath(std::string_view code) {
    return Join({"locales", std::string(code) + ".json"});
}

std::string ContentPaths::GetSoundEffectPath(std::string_view name) {
    return Join({"sounds", "sfx", name});
}

std::string ContentPaths::GetVideoPath(std::string_view name) {
    return Join({"video_hd", std::string(name) + ".mp4"});
}

std::string ContentPaths::StripContentPrefix(std::string_view relativePath) {
    std::string path(relativePath);
    // Done before the searches, so that they need to look for one kind of separator only.
    std::replace(path.begin(), path.end(), '\\', '/');
    // Lowering ASCII letters keeps the length, so positions found in this copy also fit path,
    // whose own case is returned.
    const std::string lower = ToLowerAscii(path);
    const std::size_t inner = lower.rfind("/content/");
    if (inner != std::string::npos) {
        // Skips the 9 characters of "/content/". In "C:/Game/Content/images/a.png" the match is at
        // 7, so the result starts at 16: "images/a.png".
        return path.substr(inner + 9);
    }
    // A path that begins with the folder has no slash before it, so the search above misses it; 8
    // is the length of "content/".
    if (lower.starts_with("content/")) {
        return path.substr(8);
    }
    return path;
}

std::string ContentPaths::OpenStream(std::string_view relativePath) {
    if (IsBlank(relativePath)) {
        throw std::invalid_argument("The value cannot be empty or blank. (Parameter 'relativePath')");
    }
    const std::string inside = StripContentPrefix(relativePath);
    const auto file = PlatformServices::get_ContentStore().Resolve(inside);
    if (!file) {
        throw std::runtime_error("Content path '" + inside + "' is not allowed.");
    }
    std::error_code error;
    // Tested before opening, because on Linux a folder can be opened for reading and would fail
    // only later.
    if (std::filesystem::is_directory(*file, error)) {
        throw std::runtime_error("Content file '" + inside + "' is a folder.");
    }
    std::ifstream in(*file, std::ios::binary);
    if (!in) {
        // Looked up only after a failed open, to tell a missing file from one that exists but
        // cannot be opened.
        if (!std::filesystem::exists(*file, error)) {
            throw Framework::Core::FileNotFoundError("Could not find content file '" + inside + "'.", inside);
        }
        throw std::runtime_error("Could not open content file '" + inside + "'.");
    }
    // The extra parentheses keep this from being parsed as a function declaration. Binary mode
    // leaves line endings as stored.
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        throw std::runtime_error("Could not read content file '" + inside + "'.");
    }
    return bytes;
}

std::unique_ptr<pugi::xml_document> ContentPaths::LoadXml(std::string_view relativePath) {
    // Returns before OpenStream, which would throw for a blank path and so cause a log line.
    if (IsBlank(relativePath)) {
        return nullptr;
    }
    try {
        const std::string bytes = OpenStream(relativePath);
        auto document = std::make_unique<pugi::xml_document>();
        // load_buffer works on its own copy, so the document can outlive bytes.
        const pugi::xml_parse_result result = document->load_buffer(bytes.data(), bytes.size());
        if (!result) {
            // Caught just below, so a malformed file is logged the same way as an unreadable one,
            // with the parser's reason and offset.
            throw std::runtime_error(std::string("XML error: ") + result.description() + " at offset " +
                                     std::to_string(result.offset));
        }
        return document;
    } catch (const std::exception& error) {
        Log::For("Content.Xml").Write(ContentPathsLog::XmlLoadFailed, error, relativePath);
        return nullptr;
    }
}

} // namespace Vinesnap::Helpers
