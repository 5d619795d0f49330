#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Vinesnap::Rendering::Canvas {

// One glyph's coverage: width x height bytes, left and top relative to the pen on the baseline
// (top counts upwards).
struct GlyphBitmap {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> coverage;
};

// A scalable font face read by FreeType from bytes it keeps for its whole life (FreeType reads the
// file data lazily). Sizes are em sizes in pixels; main thread only.
class FontFace {
public:
    // None, with a reason, when FreeType cannot read the bytes or the face is not scalable.
    static std::unique_ptr<FontFace> FromBytes(std::vector<std::uint8_t> bytes, std::string& error);
    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    // Distances from the baseline at an em size, upwards negative as in a y-down canvas: the
    // ascent is below 0, the descent above.
    float AscentAt(float size) const;
    float DescentAt(float size) const;

    // 0 when the face has no glyph for the character.
    unsigned GlyphIndex(char32_t character) const;
    // The unhinted advance width of a glyph at an em size.
    float AdvanceAt(unsigned glyph, float size) const;

    // Renders the glyph at the pixel size; with a stroke radius (pixels) the glyph's outline grows
    // by that much on every side, with round joins (a stroke-and-fill). False when it has no
    // outline to render.
    bool Rasterize(unsigned glyph, float pixelSize, float strokeRadius, GlyphBitmap& out) const;

    // Distinguishes faces in caches for the whole process run.
    std::uint64_t Id() const { return id_; }

private:
    FontFace() = default;

    std::vector<std::uint8_t> bytes_; // outlives face_
    void* face_ = nullptr;            // FT_Face
    int unitsPerEm_ = 0;
    int ascender_ = 0;
    int descender_ = 0;
    std::uint64_t id_ = 0;
};

} // namespace Vinesnap::Rendering::Canvas
