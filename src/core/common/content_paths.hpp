#pragma once

#include <pugixml.hpp>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace Vinesnap::Helpers {

// Where the read-only game data lives and how a reader reaches one of its files.
//
// Every content file is named by a path relative to the "content" folder; "/" and "\" both
// separate components and a leading "content/" (or anything up to the last "/content/") is
// ignored when a file is opened. Files are resolved through the content store of PlatformServices.
class ContentPaths {
public:
    static const std::string BackgroundsPath; // "images/backgrounds"
    static const std::string AnimationsPath;  // "images/animations"

    // The content folder: "content" beside the executable, or Contents/Resources/content when the
    // executable runs inside a macOS application bundle.
    static std::filesystem::path GetContentRootAbsolute();
    // The same for an executable in the given folder.
    static std::filesystem::path GetContentRootAbsolute(const std::filesystem::path& executableFolder);

    // The folder of the running executable; the working folder when it cannot be found.
    static std::filesystem::path GetExecutableFolder();
    // The "Contents" folder of the macOS application bundle that holds `folder`: the nearest
    // ancestor (or `folder` itself) named "MacOS" whose parent is named "Contents" and whose
    // grandparent's name ends with ".app", all ignoring case. None outside a bundle.
    static std::optional<std::filesystem::path> FindApplicationBundleContents(const std::filesystem::path& folder);

    static std::string GetImagePath(std::string_view name, std::string_view suffix); // content/images/<name><suffix>
    static std::string GetStringsPath(std::string_view code);                        // locales/<code>.json
    static std::string GetSoundEffectPath(std::string_view name);                    // sounds/sfx/<name>
    static std::string GetVideoPath(std::string_view name);                          // video_hd/<name>.mp4

    // Throws Framework::Core::DamagedContentError when the content folder is missing or is no
    // folder: nothing of the game can start without it.
    static void RequireContentFolder();
    static void RequireContentFolder(const std::filesystem::path& contentRoot);

    // All bytes of a content file. Throws std::invalid_argument for a blank path (a programming
    // error), Framework::Core::FileNotFoundError (a std::runtime_error) when the file does not
    // exist, and std::runtime_error when the file is refused by the store, is a folder or cannot be
    // read; callers turn that into their own log line.
    static std::string OpenStream(std::string_view relativePath);

    // The parsed XML file (its root element is document_element()), or none: silently for a blank
    // path, with an XmlLoadFailed error line for a missing or malformed file.
    static std::unique_ptr<pugi::xml_document> LoadXml(std::string_view relativePath);

    // The path as OpenStream hands it to the store: "\" made "/", the part up to the last
    // "/content/" or a leading "content/" dropped (both ignoring case).
    static std::string StripContentPrefix(std::string_view relativePath);
};

} // namespace Vinesnap::Helpers
