/*
 * Loads level XML from the content folder or from memory and refuses input over the size limit
 * before parsing it. Pack names become content paths and take the same route as other content
 * files. A null result means that there is no usable level.
 */
#include "core/game/scene/level_file_reader.hpp"

#include "core/common/content_paths.hpp"
#include "core/framework/helpers/ascii_text.hpp"
#include "core/framework/platform/content_store.hpp"
#include "core/framework/platform/platform_services.hpp"
#include "core/game/scene/level_limits.hpp"
#include "core/game/scene/level_load_log.hpp"

#include <filesystem>
#include <system_error>

namespace Vinesnap::GameMain {

using Vinesnap::Helpers::ContentPaths;

std::unique_ptr<pugi::xml_document> LevelFileReader::LoadPackLevel(std::string_view name) {
    if (Framework::Helpers::IsBlank(name)) {
        return nullptr;
    }
    return LoadContentLevel("maps/" + std::string(name));
}

std::unique_ptr<pugi::xml_document> LevelFileReader::LoadContentLevel(std::string_view relativePath) {
    if (Framework::Helpers::IsBlank(relativePath)) {
        return nullptr;
    }
    // Resolve gets the path without the content prefix, while LoadXml below gets it as the caller
    // wrote it.
    const std::string inside = ContentPaths::StripContentPrefix(relativePath);
    if (const auto file = Framework::Platform::PlatformServices::get_ContentStore().Resolve(inside)) {
        std::error_code error;
        const std::uintmax_t bytes = std::filesystem::file_size(*file, error);
        // When the size can't be read the check is skipped and the loader decides. A file of
        // exactly the limit passes.
        if (!error && bytes > LevelLimits::MaxFileBytes) {
            LevelLoadLog::Logger().Write(LevelLoadLog::FileTooLarge, relativePath, bytes);
            return nullptr;
        }
    }
    // A missing or refused file is the content loader's to report.
    return ContentPaths::LoadXml(relativePath);
}

std::unique_ptr<pugi::xml_document> LevelFileReader::ParseLevelText(std::string_view text, std::string& error) {
    // Cleared first, so after a success no older reason is left in it.
    error.clear();
    if (text.size() > LevelLimits::MaxFileBytes) {
        error = "the level is larger than 16 MiB";
        return nullptr;
    }
    auto document = std::make_unique<pugi::xml_document>();
    // pugixml parses a copy of the buffer, so the caller's text need not outlive the document.
    const pugi::xml_parse_result result = document->load_buffer(text.data(), text.size());
    if (!result) {
        error = result.description();
        return nullptr;
    }
    if (document->document_element().empty()) {
        error = "no root element";
        return nullptr;
    }
    return document;
}

} // namespace Vinesnap::GameMain
