/*
 * Writes same-sized cairo surfaces as one endlessly looping animated PNG. WriteAnimatedPng emits
 * the header and animation chunks, then a control chunk and compressed pixels for each frame.
 * Deflate turns a surface into filtered RGB rows, and Chunk frames the data for the file.
 */
#include "animated_png.hpp"

#include "png_chunks.hpp"

#include <cmath>
#include <cstdint>
#include <fstream>
#include <stdexcept>
#include <string>

namespace Vinesnap::ContentGen {

namespace {

// High byte first, as PNG stores its integers: 20 becomes 00 14.
void PutU16(std::string& out, uint16_t v) {
    out.push_back(char((v >> 8) & 0xff));
    out.push_back(char(v & 0xff));
}

void Chunk(std::ofstream& file, const char* type, const std::string& data) {
    std::string chunk;
    AppendChunk(chunk, type, data);
    file.write(chunk.data(), std::streamsize(chunk.size()));
}

// One frame as filtered RGB scanlines (the "up" filter suits these flat pictures), deflated.
std::string Deflate(cairo_surface_t* surface, int w, int h) {
    // Cairo requires a flush before its pixels are read directly, so that pending drawing reaches
    // memory.
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    std::string raw;
    // Each row takes one filter byte plus three bytes per pixel: a 2x2 frame needs 2 * (2 * 3 + 1)
    // = 14.
    raw.reserve(size_t(h) * (size_t(w) * 3 + 1));
    std::string previous(size_t(w) * 3, '\0');
    std::string row(size_t(w) * 3, '\0');
    for (int y = 0; y < h; ++y) {
        const auto* pixels = reinterpret_cast<const uint32_t*>(data + size_t(y) * size_t(stride));
        for (int x = 0; x < w; ++x) {
            const uint32_t p = pixels[x]; // opaque, so premultiplication changes nothing
            row[size_t(x) * 3] = char((p >> 16) & 0xff);
            row[size_t(x) * 3 + 1] = char((p >> 8) & 0xff);
            row[size_t(x) * 3 + 2] = char(p & 0xff);
        }
        // Every PNG row starts with its filter type; 2 is "up".
        raw.push_back(char(2));
        for (size_t i = 0; i < row.size(); ++i) {
            // The difference wraps modulo 256: 5 below 10 gives 251, and the decoder's 251 + 10
            // wraps back to 5. The first row is compared with zeros and so stays unchanged.
            raw.push_back(char(uint8_t(row[i]) - uint8_t(previous[i])));
        }
        // Keeps the unfiltered row for the next difference; the old buffer is fully overwritten in
        // the next pass.
        previous.swap(row);
    }
    return DeflateScanlines(raw, 6, "an animation frame");
}

} // namespace

void WriteAnimatedPng(const std::vector<cairo_surface_t*>& frames, double frameSeconds,
                      const std::filesystem::path& path) {
    // Without frames there is no size to take, so no file is created.
    if (frames.empty()) {
        return;
    }
    const int w = cairo_image_surface_get_width(frames[0]);
    const int h = cairo_image_surface_get_height(frames[0]);
    std::filesystem::create_directories(path.parent_path());
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(PngSignature, 8);
    std::string ihdr;
    PutU32(ihdr, uint32_t(w));
    PutU32(ihdr, uint32_t(h));
    ihdr += std::string{char(8), char(2), char(0), char(0), char(0)}; // 8-bit RGB
    Chunk(file, "IHDR", ihdr);
    std::string actl;
    PutU32(actl, uint32_t(frames.size()));
    PutU32(actl, 0); // loop for ever
    Chunk(file, "acTL", actl);
    // The delay as a fraction: 1/20 s is 1/20, 1/24 s is 1/24.
    const uint16_t den = uint16_t(std::lround(1.0 / frameSeconds));
    // Control and data chunks share this numbering, but IDAT carries no number. Three frames give
    // fcTL 0, IDAT, fcTL 1, fdAT 2, fcTL 3, fdAT 4.
    uint32_t sequence = 0;
    for (size_t i = 0; i < frames.size(); ++i) {
        if (cairo_image_surface_get_width(frames[i]) != w || cairo_image_surface_get_height(frames[i]) != h) {
            throw std::invalid_argument("animation frames differ in size: " + path.string());
        }
        std::string fctl;
        PutU32(fctl, sequence++);
        PutU32(fctl, uint32_t(w));
        PutU32(fctl, uint32_t(h));
        // Zero x and y offsets: each frame covers the whole canvas.
        PutU32(fctl, 0);
        PutU32(fctl, 0);
        PutU16(fctl, 1);
        PutU16(fctl, den);
        fctl.push_back(char(0)); // leave the frame
        fctl.push_back(char(0)); // replace what was there
        Chunk(file, "fcTL", fctl);
        const std::string data = Deflate(frames[i], w, h);
        // The first frame is the ordinary PNG image, which viewers without animation support show.
        if (i == 0) {
            Chunk(file, "IDAT", data);
        } else {
            std::string fdat;
            PutU32(fdat, sequence++);
            fdat += data;
            Chunk(file, "fdAT", fdat);
        }
    }
    Chunk(file, "IEND", "");
    // Stream failure sticks, so a failed open is reported here too.
    if (!file) {
        throw std::runtime_error("cannot write " + path.string());
    }
}

} // namespace Vinesnap::ContentGen
