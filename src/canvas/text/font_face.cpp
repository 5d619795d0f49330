/*
 * Opens scalable fonts from memory with FreeType, scales their metrics and renders single glyphs
 * into 8-bit coverage masks. FromBytes builds a face that owns both the font bytes and the
 * FreeType handle. The metric methods work from font units and do not depend on a size set
 * earlier. Rasterize does set the size and loads into the handle's one glyph slot, so although it
 * is const, each call overwrites FreeType state that the previous one left.
 */
#include "canvas/text/font_face.hpp"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H
#include FT_GLYPH_H
#include FT_STROKER_H

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace Vinesnap::Rendering::Canvas {

namespace {

// One FreeType library for the process; it lives until exit since faces may be cached that long.
FT_Library Library() {
    // Runs once; a failed start is remembered as null and not tried again.
    static FT_Library library = [] {
        FT_Library made = nullptr;
        if (FT_Init_FreeType(&made) != 0) {
            made = nullptr;
        }
        return made;
    }();
    return library;
}

FT_Face AsFace(void* face) {
    return static_cast<FT_Face>(face);
}

void CopyBitmap(const FT_Bitmap& bitmap, int left, int top, GlyphBitmap& out) {
    out.left = left;
    out.top = top;
    out.width = static_cast<int>(bitmap.width);
    out.height = static_cast<int>(bitmap.rows);
    out.coverage.assign(static_cast<std::size_t>(out.width) * out.height, 0);
    const int pitch = std::abs(bitmap.pitch);
    for (int y = 0; y < out.height; ++y) {
        // The pitch is the distance between rows and may exceed the width, so rows are copied one
        // by one without padding. With a negative pitch the bottom row comes first in memory: of 3
        // rows, the top one starts at pitch * 2.
        const unsigned char* row =
            bitmap.pitch >= 0 ? bitmap.buffer + pitch * y : bitmap.buffer + pitch * (out.height - 1 - y);
        std::memcpy(out.coverage.data() + static_cast<std::size_t>(out.width) * y, row, out.width);
    }
}

} // namespace

std::unique_ptr<FontFace> FontFace::FromBytes(std::vector<std::uint8_t> bytes, std::string& error) {
    static std::uint64_t nextId = 1;
    FT_Library library = Library();
    if (library == nullptr) {
        error = "FreeType could not start";
        return nullptr;
    }
    if (bytes.empty()) {
        error = "the font file is empty";
        return nullptr;
    }
    std::unique_ptr<FontFace> face(new FontFace());
    // Moved in before the face is opened, because FreeType keeps a pointer into this buffer;
    // bytes_ must not change afterwards.
    face->bytes_ = std::move(bytes);
    FT_Face ftFace = nullptr;
    if (const FT_Error failed =
            FT_New_Memory_Face(library, face->bytes_.data(), static_cast<FT_Long>(face->bytes_.size()), 0, &ftFace);
        failed != 0) {
        error = "FreeType cannot read the font (error " + std::to_string(failed) + ")";
        return nullptr;
    }
    // Stored before the next check, so that the destructor releases the handle if that check
    // fails.
    face->face_ = ftFace;
    // The metrics divide by the units per em, so zero must not get through.
    if (!FT_IS_SCALABLE(ftFace) || ftFace->units_per_EM == 0) {
        error = "the font has no scalable outlines";
        return nullptr;
    }
    face->unitsPerEm_ = ftFace->units_per_EM;
    face->ascender_ = ftFace->ascender;
    face->descender_ = ftFace->descender;
    face->id_ = nextId++;
    return face;
}

FontFace::~FontFace() {
    // The destructor body runs before the members are destroyed, so FreeType closes the face while
    // bytes_ still exists.
    if (face_ != nullptr) {
        FT_Done_Face(AsFace(face_));
    }
}

float FontFace::AscentAt(float size) const {
    // Font units count upwards, hence the minus sign: an ascender of 800 in a 1000-unit em gives
    // -16 at size 20.
    return -static_cast<float>(ascender_) * size / unitsPerEm_;
}

float FontFace::DescentAt(float size) const {
    return -static_cast<float>(descender_) * size / unitsPerEm_;
}

unsigned FontFace::GlyphIndex(char32_t character) const {
    return FT_Get_Char_Index(AsFace(face_), character);
}

float FontFace::AdvanceAt(unsigned glyph, float size) const {
    FT_Fixed advance = 0;
    // Without scaling the advance comes in font units, so it grows linearly with the size: 600 of
    // 1000 units at size 20 is 12. On failure the pen does not move.
    if (FT_Get_Advance(AsFace(face_), glyph, FT_LOAD_NO_SCALE, &advance) != 0) {
        return 0.0f;
    }
    return static_cast<float>(advance) * size / unitsPerEm_;
}

bool FontFace::Rasterize(unsigned glyph, float pixelSize, float strokeRadius, GlyphBitmap& out) const {
    FT_Face face = AsFace(face_);
    if (!(pixelSize > 0.0f) || !std::isfinite(pixelSize)) {
        return false;
    }
    // FreeType takes sizes in 1/64 points, and at 72 dpi a point is a pixel: 20.5 pixels become
    // 1312.
    if (FT_Set_Char_Size(face, 0, static_cast<FT_F26Dot6>(std::lround(pixelSize * 64.0f)), 72, 72) != 0 ||
        FT_Load_Glyph(face, glyph, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0 ||
        face->glyph->format != FT_GLYPH_FORMAT_OUTLINE) {
        return false;
    }
    if (!(strokeRadius > 0.0f)) {
        if (FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0) {
            return false;
        }
        CopyBitmap(face->glyph->bitmap, face->glyph->bitmap_left, face->glyph->bitmap_top, out);
        return true;
    }
    FT_Stroker stroker = nullptr;
    if (FT_Stroker_New(Library(), &stroker) != 0) {
        return false;
    }
    FT_Stroker_Set(stroker, static_cast<FT_Fixed>(std::lround(strokeRadius * 64.0f)), FT_STROKER_LINECAP_ROUND,
                   FT_STROKER_LINEJOIN_ROUND, 0);
    FT_Glyph outline = nullptr;
    // Takes a copy out of the glyph slot that must be released here. A failure in this chain skips
    // the remaining steps but still reaches the clean-up below.
    bool ok = FT_Get_Glyph(face->glyph, &outline) == 0;
    // The outside border alone is the glyph grown by the radius: stroke and fill in one shape.
    ok = ok && FT_Glyph_StrokeBorder(&outline, stroker, false, true) == 0;
    // On success this frees the outline and puts the bitmap glyph in the same pointer, so a single
    // FT_Done_Glyph is enough.
    ok = ok && FT_Glyph_To_Bitmap(&outline, FT_RENDER_MODE_NORMAL, nullptr, true) == 0;
    if (ok) {
        const auto* bitmap = reinterpret_cast<FT_BitmapGlyph>(outline);
        CopyBitmap(bitmap->bitmap, bitmap->left, bitmap->top, out);
    }
    if (outline != nullptr) {
        FT_Done_Glyph(outline);
    }
    FT_Stroker_Done(stroker);
    return ok;
}

} // namespace Vinesnap::Rendering::Canvas
