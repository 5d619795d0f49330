#pragma once

#include "core/framework/visual/font_generic.hpp"

#include <memory>

namespace Vinesnap::Framework::Visual {
class Image;
}

namespace Vinesnap::Framework::Platform {

// The font of runs without graphics: no glyphs, a height of 10, every character 6 wide, no char
// offset. The text element draws its characters with quad 0 of the "hud_ui" texture.
class HeadlessFont : public Visual::FontGeneric {
public:
    static constexpr float CharWidth = 6;
    static constexpr float Height = 10;
    static constexpr const char* GlyphTexture = "hud_ui";

    HeadlessFont();
    ~HeadlessFont() override;

    FontKind Kind() const override { return FontKind::Headless; }
    float GetCharWidth(char32_t) const override { return CharWidth; }
    float FontHeight() const override { return Height; }
    bool CanDraw(char32_t) const override { return true; }

    // The image of "hud_ui" on quad 0, made the first time a text lays out with the font and kept;
    // none (logged once) while that texture cannot be had. The font outlives the texture, which
    // belongs to the resource manager and is freed with its pack: every call looks the texture up
    // again and binds the image to the one loaded now, so texts laid out earlier, whose drawers
    // draw from this image, never reach a freed one. Texts call it at every layout and draw.
    Visual::Image* GlyphImage();

private:
    // Kept for the font's whole life, also past a Dispose: the drawers of texts laid out with the
    // font point at it.
    std::unique_ptr<Visual::Image> image_;
    bool reportedMissingTexture_ = false;
};

} // namespace Vinesnap::Framework::Platform
