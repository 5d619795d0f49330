#pragma once

#include <cstdint>
#include <optional>
#include <unordered_map>

#include "canvas/color.hpp"
#include "canvas/geometry.hpp"
#include "canvas/text/font_face.hpp"
#include "core/framework/visual/font_configuration.hpp"
#include "core/framework/visual/font_generic.hpp"

namespace Vinesnap::Rendering::Canvas {

// How the stroke and the drop shadow of a font are drawn under its text, in local units.
struct EffectPaint {
    bool stroke = false;
    float strokeWidth = 0; // the full width: the outline grows by half of it
    CanvasColor strokeColor = 0;
    bool shadow = false;
    Point shadowOffset;
    CanvasColor shadowColor = 0;
};

// The engine's scalable font for one configuration: a face sized so that its line height (descent
// minus ascent) equals the configured size, answering the layout's questions. Main thread only.
class CanvasFont final : public Framework::Visual::FontGeneric {
public:
    // The face belongs to the font cache and outlives the font.
    CanvasFont(const FontFace& face, Framework::Visual::FontConfiguration configuration);
    using FrameworkTypes::Dispose;

    float FontHeight() const override;
    bool CanDraw(char32_t ch) const override;
    // Through the canvas text renderer.
    void DrawTextBlock(const Framework::Visual::TextDrawCall& call) override;
    float GetCharWidth(char32_t ch) const override;

    // None when the configuration has no stroke and no shadow; otherwise the effect paint (made
    // on first use) set for these colours and this scale.
    const EffectPaint* GetEffectPaint(CanvasColor strokeColor, CanvasColor shadowColor, float scale);
    // The alpha of the layer that fades stroke, shadow and text together: 255 x opacity,
    // clamped to 0..255 and truncated.
    std::uint8_t LayerPaint(float opacity) const;

    bool IsAlive() const override { return alive_; }
    const Framework::Visual::FontConfiguration& Configuration() const { return configuration_; }
    const FontFace& Face() const { return face_; }
    // The em size the face is drawn at.
    float FaceSize() const { return faceSize_; }
    // From a line's top to its baseline.
    float BaselineOffset() const { return baselineOffset_; }
    bool HasEffects() const;

protected:
    void Dispose(bool disposing) override;

private:
    const FontFace& face_;
    Framework::Visual::FontConfiguration configuration_;
    float faceSize_ = 0;
    float lineHeight_ = 0;
    float baselineOffset_ = 0;
    bool alive_ = true;
    mutable std::unordered_map<char32_t, float> widths_;
    mutable std::unordered_map<char32_t, bool> glyphs_;
    std::optional<EffectPaint> effectPaint_;
};

} // namespace Vinesnap::Rendering::Canvas
