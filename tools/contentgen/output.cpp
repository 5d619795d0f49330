/*
 * Puts the generator's results on disk: text, atlas descriptions, PNG pictures, contact sheets for
 * looking over an atlas, and copies of hand-written sources and fonts. Copies go through
 * WriteText, which leaves a file alone when its content is already right, while pictures are
 * written anew each time. AtlasJson and WriteContactSheet both read an atlas next to its packing
 * and match frames to rectangles by index. Write errors they detect are thrown, whereas faulty
 * entries in the font list are logged and skipped.
 */
#include "output.hpp"

#include "paint.hpp"
#include "png_chunks.hpp"

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <mutex>
#include <set>
#include <sstream>
#include <vector>

namespace Vinesnap::ContentGen {

namespace {
// One mutex for Log and LogError, so lines from several threads don't mix. As a local static it is
// created on first use, which also works while other globals are still being set up.
std::mutex& LogMutex() {
    static std::mutex m;
    return m;
}

} // namespace

// Reads in binary mode, so line endings and zero bytes come through unchanged. A file that can't
// be opened gives an empty string instead of an error.
std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void Log(const std::string& line) {
    std::lock_guard lock(LogMutex());
    std::fprintf(stdout, "contentgen: %s\n", line.c_str());
    // Output to a pipe or file is buffered in blocks; flushing shows progress at once and keeps it
    // in order with the errors on stderr.
    std::fflush(stdout);
}

void LogError(const std::string& line) {
    std::lock_guard lock(LogMutex());
    std::fprintf(stderr, "contentgen: error: %s\n", line.c_str());
}

void WriteText(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::error_code ec;
    // Sizes are compared first, so most changed files needn't be read. An unchanged file keeps its
    // modification time, and tools that go by timestamps don't see it as new. If the size can't be
    // read, file_size returns the largest possible number, which matches no text, and the file is
    // written.
    if (fs::exists(path, ec) && fs::file_size(path, ec) == text.size() && ReadAll(path) == text) {
        return;
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out) {
        throw std::runtime_error("cannot write " + path.string());
    }
}

// Describes the packed atlas as JSON. rects[i] must belong to frames[i]. Ordered JSON keeps the
// keys as inserted here, so the same atlas gives the same text each time.
nlohmann::ordered_json AtlasJson(const AtlasSpec& atlas, const PackedAtlas& packed) {
    using nlohmann::ordered_json;
    ordered_json frames = ordered_json::array();
    for (size_t i = 0; i < atlas.frames.size(); ++i) {
        const Frame& frame = atlas.frames[i];
        const Rect& r = packed.rects[i];
        ordered_json entry;
        char name[32];
        // The index in front keeps names distinct even if two frames share one: frame 7 called
        // leaf becomes q07_leaf. Two digits are a minimum, so frame 123 gets q123_.
        std::snprintf(name, sizeof name, "q%02zu_", i);
        entry["filename"] = name + frame.name;
        entry["frame"] = {{"x", r.x}, {"y", r.y}, {"w", r.w}, {"h", r.h}};
        entry["rotated"] = false;
        // A frame placed on a larger canvas also records that canvas's size and where the packed
        // rectangle sits on it, so the empty margin can be restored when it is drawn.
        if (frame.OnCanvas()) {
            entry["trimmed"] = true;
            entry["spriteSourceSize"] = {{"x", frame.x}, {"y", frame.y}, {"w", r.w}, {"h", r.h}};
            entry["sourceSize"] = {{"w", frame.canvasW}, {"h", frame.canvasH}};
        }
        frames.push_back(std::move(entry));
    }
    // Takes just the last part of the atlas name: ui/menu gives menu.png.
    std::string image = fs::path(atlas.name).filename().string() + ".png";
    ordered_json meta = {{"app", "vinesnap contentgen"},
                         {"image", image},
                         {"format", "RGBA8888"},
                         {"size", {{"w", packed.width}, {"h", packed.height}}},
                         {"scale", "1"}};
    return ordered_json{{"frames", std::move(frames)}, {"meta", std::move(meta)}};
}

namespace {

// The rows as straight-alpha RGBA, or RGB when every pixel is opaque: the pixels and colour type
// cairo's own writer would give (the same rounding of colour / alpha, clear pixels all zero).
std::string StraightRows(cairo_surface_t* surface, bool& alpha) {
    const int w = cairo_image_surface_get_width(surface);
    const int h = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const auto row = [&](int y) { return reinterpret_cast<const uint32_t*>(data + size_t(y) * size_t(stride)); };
    alpha = false;
    // The search for a pixel that isn't opaque stops at the first hit. RGB24 surfaces are skipped
    // because their top byte is undefined and says nothing about transparency.
    if (cairo_image_surface_get_format(surface) == CAIRO_FORMAT_ARGB32) {
        for (int y = 0; y < h && !alpha; ++y) {
            for (int x = 0; x < w && !alpha; ++x) {
                alpha = (row(y)[x] >> 24) != 0xff;
            }
        }
    }
    const size_t channels = alpha ? 4 : 3;
    std::string raw;
    // Each row holds its pixels plus one filter byte in front.
    raw.reserve(size_t(h) * (size_t(w) * channels + 1));
    for (int y = 0; y < h; ++y) {
        raw.push_back('\0'); // filter type None
        for (int x = 0; x < w; ++x) {
            const uint32_t p = row(y)[x];
            const uint32_t a = alpha ? p >> 24 : 255;
            uint32_t rgb[3] = {(p >> 16) & 0xff, (p >> 8) & 0xff, p & 0xff};
            // A clear pixel has no colour to recover, and dividing by its alpha would be a
            // division by zero.
            if (a == 0) {
                rgb[0] = rgb[1] = rgb[2] = 0;
            } else if (a != 255) {
                for (uint32_t& c : rgb) {
                    // Cairo stores colour already multiplied by alpha. This divides it out again,
                    // with a / 2 added to round to the nearest: 64 at alpha 128 gives (16320 + 64)
                    // / 128 = 128. As a stored colour is at most its alpha, the result stays
                    // within 255.
                    c = (c * 255 + a / 2) / a;
                }
            }
            raw.push_back(char(rgb[0]));
            raw.push_back(char(rgb[1]));
            raw.push_back(char(rgb[2]));
            if (alpha) {
                raw.push_back(char(a));
            }
        }
    }
    return raw;
}

} // namespace

void WritePng(cairo_surface_t* surface, const fs::path& path) {
    fs::create_directories(path.parent_path());
    cairo_surface_flush(surface);
    const cairo_format_t format = cairo_image_surface_get_format(surface);
    // StraightRows reads 32-bit pixels of these two layouts; any other format is left to cairo's
    // own writer.
    if (format != CAIRO_FORMAT_ARGB32 && format != CAIRO_FORMAT_RGB24) {
        const cairo_status_t status = cairo_surface_write_to_png(surface, path.string().c_str());
        if (status != CAIRO_STATUS_SUCCESS) {
            throw std::runtime_error("cannot write " + path.string() + ": " + cairo_status_to_string(status));
        }
        return;
    }
    // Every row unfiltered, in one image data chunk, deflated as hard as zlib goes: the art's flat
    // areas and transparent margins compress better so than with per-row adaptive filters, and the
    // game inflates and premultiplies such rows in one pass instead of reversing Paeth and Average
    // filters pixel by pixel.
    bool alpha = false;
    // Must run before the header is built, because it decides through alpha whether the file is
    // RGB or RGBA.
    const std::string raw = StraightRows(surface, alpha);
    std::string header;
    PutU32(header, uint32_t(cairo_image_surface_get_width(surface)));
    PutU32(header, uint32_t(cairo_image_surface_get_height(surface)));
    // Eight bits per channel, colour type 6 for RGBA or 2 for RGB, then the standard compression,
    // filter method and no interlacing. The braces build the string from single characters, so the
    // zero bytes are kept.
    header += std::string{char(8), char(alpha ? 6 : 2), char(0), char(0), char(0)};
    std::string file = PngSignature;
    AppendChunk(file, "IHDR", header);
    AppendChunk(file, "IDAT", DeflateScanlines(raw, Z_BEST_COMPRESSION, path.string()));
    AppendChunk(file, "IEND", "");
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(file.data(), std::streamsize(file.size()));
    if (!out) {
        throw std::runtime_error("cannot write " + path.string());
    }
}

void WriteContactSheet(const AtlasSpec& atlas, const PackedAtlas& packed, cairo_surface_t* atlasSurface,
                       const fs::path& path) {
    const int cell = 200, label = 34, pad = 10;
    const int count = int(atlas.frames.size());
    const int columns = std::min(count, 10);
    // Rounds up so that a partly filled last row counts: 23 frames in 10 columns make (23 + 9) /
    // 10 = 3 rows, on a sheet of 2110 by 782 px. The minimum width of 720 leaves room for the
    // title over a small atlas.
    const int rows = (count + columns - 1) / columns;
    const int width = std::max(columns * (cell + pad) + pad, 720);
    const int height = rows * (cell + label + pad) + pad + 40;
    cairo_surface_t* sheet = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(sheet);
    cairo_set_source_rgb(cr, 0.93, 0.92, 0.95);
    cairo_paint(cr);
    char title[256];
    std::snprintf(title, sizeof title, "%s  (%d quads, %dx%d)", atlas.name.c_str(), count, packed.width, packed.height);
    PlainText(cr, title, pad, 28, 22, kInk);
    for (int i = 0; i < count; ++i) {
        const Rect& r = packed.rects[size_t(i)];
        double cx = pad + (i % columns) * (cell + pad);
        double cy = 40 + pad + (i / columns) * (cell + label + pad);
        // Checkerboard so that transparency and white art both read.
        for (int ty = 0; ty < cell / 20; ++ty) {
            for (int tx = 0; tx < cell / 20; ++tx) {
                double v = ((tx + ty) % 2 == 0) ? 0.80 : 0.68;
                cairo_set_source_rgb(cr, v, v, v + 0.03);
                cairo_rectangle(cr, cx + tx * 20, cy + ty * 20, 20, 20);
                cairo_fill(cr);
            }
        }
        // Shrinks a large frame to fit its cell but never enlarges a small one. A 400x100 frame is
        // drawn at half size, 200x50, and centred 75 px below the cell's top.
        double scale = std::min(1.0, std::min(double(cell) / r.w, double(cell) / r.h));
        double dw = r.w * scale, dh = r.h * scale;
        cairo_save(cr);
        cairo_translate(cr, cx + (cell - dw) / 2, cy + (cell - dh) / 2);
        cairo_scale(cr, scale, scale);
        // The clip keeps neighbouring frames of the atlas out; the negative offset below moves
        // this frame's corner to the origin.
        cairo_rectangle(cr, 0, 0, r.w, r.h);
        cairo_clip(cr);
        cairo_set_source_surface(cr, atlasSurface, -r.x, -r.y);
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
        cairo_paint(cr);
        cairo_restore(cr);
        char caption[96];
        std::snprintf(caption, sizeof caption, "%d  %dx%d", i, r.w, r.h);
        PlainText(cr, caption, cx + 2, cy + cell + 16, 14, kInk);
        // Long names are cut to 26 bytes so that they don't run far into the next cell.
        std::string name = atlas.frames[size_t(i)].name.substr(0, 26);
        PlainText(cr, name, cx + 2, cy + cell + 30, 11, Hex(0x555066));
    }
    cairo_destroy(cr);
    WritePng(sheet, path);
    cairo_surface_destroy(sheet);
}

namespace {

// Copies the content through WriteText, so an identical target isn't touched. Permissions and
// times of the source aren't carried over.
void CopyFile(const fs::path& from, const fs::path& to) {
    fs::create_directories(to.parent_path());
    WriteText(to, ReadAll(from));
}

// Several packages name their licence alike ("copyright", "OFL.txt"), so each copy carries the
// font's name in front: LICENSES/<font stem>-<licence file name>.
std::string LicenceCopyName(const std::string& fontName, const fs::path& licencePath) {
    return fs::path(fontName).stem().string() + "-" + licencePath.filename().string();
}

// Reads one font per line: target name, font path, then one or more licence paths, separated by
// blanks, so no path can contain one. Empty lines and lines starting with # are skipped but still
// counted, which keeps the line numbers in messages right. A bad line is logged and the rest go
// on.
void CopyFonts(const fs::path& list, const fs::path& fontsDir) {
    std::ifstream in(list);
    std::string line;
    int lineNumber = 0;
    while (std::getline(in, line)) {
        ++lineNumber;
        std::istringstream fields(line);
        std::string name, fontPath;
        fields >> name;
        if (name.empty() || name[0] == '#') {
            continue;
        }
        fields >> fontPath;
        // A font can need more than one licence text: a copyright file that points at a licence
        // kept elsewhere on the system is only complete with that licence beside it.
        std::vector<std::string> licencePaths;
        for (std::string licence; fields >> licence;) {
            licencePaths.push_back(licence);
        }
        std::string where = list.string() + ":" + std::to_string(lineNumber);
        // A line without a font path has no licence either, so this one test catches both.
        if (licencePaths.empty()) {
            LogError(where + ": expected '<file name> <font path> <licence path>...', line skipped");
            continue;
        }
        // The name is joined to the fonts directory, and a slash or a dot name would lead to some
        // other place.
        if (name.find('/') != std::string::npos || name == "." || name == "..") {
            LogError(where + ": font file name '" + name + "' must be a plain file name, line skipped");
            continue;
        }
        std::error_code ec;
        if (!fs::is_regular_file(fontPath, ec)) {
            LogError(where + ": font '" + fontPath + "' does not exist, line skipped");
            continue;
        }
        CopyFile(fontPath, fontsDir / name);
        std::set<std::string> copied;
        for (const std::string& licencePath : licencePaths) {
            const std::string copy = LicenceCopyName(name, licencePath);
            // Checked before the name is claimed, so a missing licence doesn't block a later one
            // of the same name.
            if (!fs::is_regular_file(licencePath, ec)) {
                LogError(where + ": licence '" + licencePath + "' does not exist, font copied without it");
            } else if (!copied.insert(copy).second) {
                LogError(where + ": licence '" + licencePath + "' would overwrite another one named " + copy +
                         ", skipped");
            } else {
                CopyFile(licencePath, fontsDir / "LICENSES" / copy);
            }
        }
    }
}

} // namespace

// Mirrors the source tree into the output, leaving out the files that are used in another way. A
// missing source directory is logged and isn't an error.
void CopyHandWrittenSources(const fs::path& source, const fs::path& out) {
    std::error_code ec;
    if (!fs::is_directory(source, ec)) {
        Log("no hand-written sources at " + source.string());
        return;
    }
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(source)) {
        if (entry.is_regular_file()) {
            files.push_back(entry.path());
        }
    }
    // Directory iteration has no fixed order; sorting makes each run copy in the same one.
    std::sort(files.begin(), files.end());
    const fs::path fontList = source / "fonts" / "fonts.txt";
    for (const fs::path& file : files) {
        // The narrator's words feed the sound tier, and the pack list is written with the movies'
        // names by it; neither is copied as it stands.
        const fs::path relative = fs::relative(file, source);
        // The first path component decides, so everything below voice is skipped at any depth. The
        // font list isn't copied either, since CopyFonts reads it below.
        if (file == fontList || *relative.begin() == "voice" || relative == "packlist.json") {
            continue;
        }
        CopyFile(file, out / fs::relative(file, source));
    }
    if (fs::exists(fontList, ec)) {
        // Runs after the plain copies, so a font from the list replaces a file of the same name
        // that came from the source's own fonts folder.
        CopyFonts(fontList, out / "fonts");
    }
}

} // namespace Vinesnap::ContentGen
