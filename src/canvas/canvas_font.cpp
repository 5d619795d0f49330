/*
 * Turns one font face and one configuration into the measurements that text layout and drawing ask
 * for. The constructor fixes the em size and line metrics; character widths and glyph checks are
 * looked up on demand and remembered per character. Disposal switches those queries to answers
 * that do not touch the face, which may be released while a text still holds the font.
 */
#include "canvas/canvas_font.hpp"

#include "canvas/canvas_text_renderer.hpp"

#include <algorithm>

namespace Vinesnap::Rendering::Canvas {

CanvasFont::CanvasFont(const FontFace& face, Framework::Visual::FontConfiguration configuration)
    : face_(face), configuration_(std::move(configuration)) {
    // Measures descent minus ascent at a trial size and scales from there: a height of 125 at 100
    // with a configured size of 20 gives an em size of 16. A height of zero or less cannot be
    // divided by, so the configured size is then used as it is.
    const float probe = 100.0f;
    const float d = face.DescentAt(probe) - face.AscentAt(probe);
    faceSize_ = d > 0.0f ? configuration_.Size * probe / d : configuration_.Size;
    lineHeight_ = face.DescentAt(faceSize_) - face.AscentAt(faceSize_);
    baselineOffset_ = -face.AscentAt(faceSize_);
    charOffset = 0.0f;
    lineOffset = configuration_.LineOffset;
    extraHeight = configuration_.ExtraHeight;
    spaceWidth = face.AdvanceAt(face.GlyphIndex(U' '), faceSize_);
}

float CanvasFont::FontHeight() const {
    return alive_ ? lineHeight_ : configuration_.Size;
}

bool CanvasFont::CanDraw(char32_t ch) const {
    if (!alive_) {
        return false;
    }
    if (ch == U' ') {
        return true;
    }
    auto it = glyphs_.find(ch);
    if (it == glyphs_.end()) {
        it = glyphs_.emplace(ch, face_.GlyphIndex(ch) != 0).first;
    }
    return it->second;
}

float CanvasFont::GetCharWidth(char32_t ch) const {
    if (!alive_) {
        return 0.0f;
    }
    if (ch == U' ') {
        return spaceWidth;
    }
    auto it = widths_.find(ch);
    if (it == widths_.end()) {
        // A missing character still measures as the face's fallback glyph.
        it = widths_.emplace(ch, face_.AdvanceAt(face_.GlyphIndex(ch), faceSize_)).first;
    }
    return it->second;
}

bool CanvasFont::HasEffects() const {
    return configuration_.Effects.has_value() && (configuration_.Effects->stroke || configuration_.Effects->shadow);
}

// Refills and returns the one paint the font owns, so the next call overwrites what an earlier
// pointer shows, and disposal ends it.
const EffectPaint* CanvasFont::GetEffectPaint(CanvasColor strokeColor, CanvasColor shadowColor, float scale) {
    if (!HasEffects()) {
        return nullptr;
    }
    const Framework::Visual::FontEffectSettings& effects = *configuration_.Effects;
    if (!effectPaint_) {
        effectPaint_.emplace();
    }
    EffectPaint& paint = *effectPaint_;
    paint.stroke = effects.stroke;
    paint.strokeColor = strokeColor;
    paint.strokeWidth = effects.stroke ? static_cast<float>(effects.strokeWidth) * 3.0f * scale : 0.0f;
    paint.shadow = effects.shadow;
    paint.shadowColor = shadowColor;
    paint.shadowOffset = effects.shadow ? Point{static_cast<float>(effects.shadowOffsetX) * scale,
                                                static_cast<float>(effects.shadowOffsetY) * scale}
                                        : Point{};
    return &paint;
}

std::uint8_t CanvasFont::LayerPaint(float opacity) const {
    const float alpha = std::clamp(255.0f * opacity, 0.0f, 255.0f);
    // NaN passes through the clamp and does not equal itself, so it becomes 0; an opacity of 0.5
    // gives 127.5 and so 127.
    return static_cast<std::uint8_t>(alpha == alpha ? alpha : 0.0f);
}

void CanvasFont::DrawTextBlock(const Framework::Visual::TextDrawCall& call) {
    CanvasTextRenderer::Draw(call, *this);
}

void CanvasFont::Dispose(bool disposing) {
    if (disposing && alive_) {
        alive_ = false;
        widths_.clear();
        glyphs_.clear();
        effectPaint_.reset();
    }
    FontGeneric::Dispose(disposing);
}

} // namespace Vinesnap::Rendering::Canvas
