// Writers of the generated files.
#pragma once

#include "atlas.hpp"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>

namespace Vinesnap::ContentGen {

namespace fs = std::filesystem;

void Log(const std::string& line);
void LogError(const std::string& line);

// The whole file; "" when it cannot be read.
std::string ReadAll(const fs::path& path);

// Writes text only when it differs from the file on disk, so unchanged files keep their times.
void WriteText(const fs::path& path, const std::string& text);

// The array-form TexturePacker data of one atlas (frames never rotated).
nlohmann::ordered_json AtlasJson(const AtlasSpec& atlas, const PackedAtlas& packed);

// Writes a cairo surface as an 8-bit RGBA PNG (straight alpha), creating folders as needed.
void WritePng(cairo_surface_t* surface, const fs::path& path);

// A review sheet: every quad of the atlas in a grid with its index and name.
void WriteContactSheet(const AtlasSpec& atlas, const PackedAtlas& packed, cairo_surface_t* atlasSurface,
                       const fs::path& path);

// Copies every file below source to the same relative path below out, except fonts/fonts.txt,
// then copies each font listed in fonts/fonts.txt with its licence files.
void CopyHandWrittenSources(const fs::path& source, const fs::path& out);

} // namespace Vinesnap::ContentGen
