/*
 * Answers image size queries from a JSON manifest and hands out placeholder fonts. The first
 * ImageDimensions call goes through LoadManifest to ReadManifest, and the table is kept in sizes_
 * for later lookups. ReadManifest and ReadSize report bad data as InvalidDataError, which
 * LoadManifest turns into the DamagedContentError its callers see. An image the table does not
 * list is no error: the result has found false and zero sizes.
 */
#include "core/framework/platform/headless_asset_platform.hpp"

#include "core/common/content_paths.hpp"
#include "core/framework/core/damaged_content_error.hpp"
#include "core/framework/core/invalid_data_error.hpp"

#include <nlohmann/json.hpp>

#include <fstream>
#include <limits>
#include <sstream>
#include <stdexcept>

namespace Vinesnap::Framework::Platform {

namespace {

constexpr std::string_view kImagesPrefix = "images/";

int ReadSize(const nlohmann::json& entry, const std::string& image, const char* member) {
    const auto it = entry.find(member);
    if (it == entry.end()) {
        throw Core::InvalidDataError("The image size manifest has no \"" + std::string(member) + "\" for '" + image +
                                     "'.");
    }
    // The value is compared as 64 bits before narrowing, so 3000000000 is refused instead of
    // wrapping into an int. A number written as 12.0 counts as floating point and is refused too.
    if (!it->is_number_integer() || it->get<std::int64_t>() < std::numeric_limits<int>::min() ||
        it->get<std::int64_t>() > std::numeric_limits<int>::max()) {
        throw Core::InvalidDataError("The image size manifest gives '" + image + "' a \"" + std::string(member) +
                                     "\" that is not a 32-bit integer.");
    }
    return static_cast<int>(it->get<std::int64_t>());
}

} // namespace

HeadlessAssetPlatform::HeadlessAssetPlatform()
    : HeadlessAssetPlatform(::Vinesnap::Helpers::ContentPaths::GetContentRootAbsolute()) {}

HeadlessAssetPlatform::HeadlessAssetPlatform(std::filesystem::path contentRoot)
    : contentRoot_(std::move(contentRoot)) {}

HeadlessAssetPlatform::SizeTable HeadlessAssetPlatform::LoadManifest() const {
    try {
        return ReadManifest();
    } catch (const Core::InvalidDataError& error) {
        // Every size of a headless run comes from this one file: without it nothing can be laid out.
        throw Core::DamagedContentError::File(ManifestPath, error.what());
    }
}

HeadlessAssetPlatform::SizeTable HeadlessAssetPlatform::ReadManifest() const {
    const std::filesystem::path file = contentRoot_ / ManifestPath;
    SizeTable table;
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(file, error);
    // The error_code overload does not throw; a status that cannot be determined counts as not
    // existing and also gives the empty table.
    if (!std::filesystem::exists(status)) {
        return table;
    }
    if (!std::filesystem::is_regular_file(status)) {
        throw Core::InvalidDataError("The image size manifest '" + file.string() + "' is not a file.");
    }
    std::ifstream stream(file, std::ios::binary);
    if (!stream) {
        throw Core::InvalidDataError("The image size manifest '" + file.string() + "' cannot be read.");
    }
    std::ostringstream text;
    text << stream.rdbuf();
    nlohmann::json root;
    try {
        root = nlohmann::json::parse(text.str());
    } catch (const nlohmann::json::exception& malformed) {
        throw Core::InvalidDataError("The image size manifest is not valid JSON: " + std::string(malformed.what()));
    }
    if (!root.is_object() || !root.contains("images")) {
        throw Core::InvalidDataError("The image size manifest has no \"images\" member.");
    }
    const nlohmann::json& images = root["images"];
    if (!images.is_object()) {
        throw Core::InvalidDataError("The \"images\" member of the image size manifest is not an object.");
    }
    // The table stays local until the loop ends, so one bad entry discards the whole manifest
    // instead of leaving a partly filled table.
    for (const auto& [name, entry] : images.items()) {
        if (!entry.is_object()) {
            throw Core::InvalidDataError("The image size manifest entry '" + name + "' is not an object.");
        }
        table[name] = {ReadSize(entry, name, "w"), ReadSize(entry, name, "h")};
    }
    return table;
}

ImageDimensionsResult HeadlessAssetPlatform::ImageDimensions(std::string_view path) {
    // sizes_ is set only when loading succeeds. The empty table of an absent manifest counts as
    // loaded, so the file is not looked for again.
    if (!sizes_) {
        sizes_ = LoadManifest();
    }
    std::string key(path);
    for (char& c : key) {
        if (c == '\\') {
            c = '/';
        }
    }
    std::string_view lookup = key;
    // The separators must be converted by now: "images\menu" has become "images/menu" and is
    // looked up as "menu". lookup points into key, so key must outlive it.
    if (lookup.starts_with(kImagesPrefix)) {
        lookup.remove_prefix(kImagesPrefix.size());
    }
    const auto it = sizes_->find(lookup);
    if (it == sizes_->end()) {
        return {};
    }
    return {true, it->second.first, it->second.second};
}

Visual::FontGeneric* HeadlessAssetPlatform::Font(std::string_view) {
    // The vector may move its unique_ptrs as it grows, but the fonts themselves stay put, so
    // pointers returned earlier remain valid.
    fonts_.push_back(std::make_unique<HeadlessFont>());
    return fonts_.back().get();
}

} // namespace Vinesnap::Framework::Platform
