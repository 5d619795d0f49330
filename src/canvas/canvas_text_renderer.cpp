/*
 * Draws laid-out lines of text straight onto the render back-end's current painter. Draw flushes
 * the waiting quads, applies the model-view matrix and optional clip, works out the colours, then
 * draws each line's shadow, stroke and fill through one shared glyph cache. All painter state it
 * changes is undone at the end, so the back-end's own clip and matrix survive.
 */
#include "canvas/canvas_text_renderer.hpp"

#include <algorithm>
#include <cmath>

#include "canvas/canvas_render_backend.hpp"
#include "core/framework/platform/platform_services.hpp"
#include "core/framework/visual/text_alignment.hpp"

namespace Vinesnap::Rendering::Canvas {

namespace {

unsigned Channel(std::uint32_t c, int shift) {
    return (c >> shift) & 0xFFu;
}

// Only NaN differs from itself; it becomes 0 because converting it to an integer is undefined.
// Fractions are cut off: 100.4 gives 100.
std::uint8_t ClampByte(float v) {
    if (!(v == v)) {
        return 0;
    }
    return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 255.0f));
}

} // namespace

// One cache for all fonts and calls, built on first use.
GlyphCache& CanvasTextRenderer::Glyphs() {
    static GlyphCache cache;
    return cache;
}

// Multiplies channel by channel, with red in the low byte: tint 128 on colour 200 gives 100. The
// tint's alpha is left out because Draw has already folded it into the opacity.
CanvasColor CanvasTextRenderer::Modulate(std::uint32_t colour, std::uint32_t tint, float opacity) {
    const auto r = ClampByte(Channel(tint, 0) / 255.0f * Channel(colour, 0));
    const auto g = ClampByte(Channel(tint, 8) / 255.0f * Channel(colour, 8));
    const auto b = ClampByte(Channel(tint, 16) / 255.0f * Channel(colour, 16));
    const auto a = ClampByte(Channel(colour, 24) / 255.0f * opacity * 255.0f);
    return ColorArgb(a, r, g, b);
}

void CanvasTextRenderer::Draw(const Framework::Visual::TextDrawCall& call, CanvasFont& font) {
    auto* backend = dynamic_cast<CanvasRenderBackend*>(Framework::Platform::PlatformServices::get_RenderBackend());
    if (call.lines.empty() || backend == nullptr || !font.IsAlive()) {
        return;
    }
    // Zero, negative and NaN scales all fall back to 1.
    const float scale = call.scale > 0.0f ? call.scale : 1.0f;
    // Text bypasses the batch, so earlier quads must be drawn first to stay beneath it.
    backend->FlushQuads();
    Painter& painter = backend->Target();
    // Remembering the depth lets one call at the end undo both the Save and the optional layer.
    const int saveCount = painter.SaveCount();
    painter.Save();

    // The row-vector model-view, transposed into the painter's column convention.
    const auto& m = backend->Matrices().ModelView().m;
    painter.Concat(Matrix{m[0][0], m[1][0], m[3][0], m[0][1], m[1][1], m[3][1], m[0][3], m[1][3], m[3][3]});
    if (call.clip) {
        painter.ClipRect(Rect{call.clipX, call.y, call.clipX + call.clipWidth, call.y + call.clipHeight});
    }

    const std::uint32_t tint = call.currentColor.ToColor();
    const float opacity = std::clamp(Channel(tint, 24) * call.elementColor.a / 255.0f, 0.0f, 1.0f);
    const bool effects = font.HasEffects();
    // clamp lets NaN through, so it is turned into 0 here.
    float drawOpacity = opacity == opacity ? opacity : 0.0f;
    if (effects && drawOpacity < 1.0f) {
        // Stroke, shadow and fill fade together instead of showing through each other.
        painter.SaveLayer(font.LayerPaint(drawOpacity) / 255.0f);
        // The layer now does the fading; keeping the opacity would apply it twice.
        drawOpacity = 1.0f;
    }

    // NaN stands for no spacing given. The advance is cut to whole units: height 20 at scale 1.5
    // with spacing 2.7 gives 32.
    const float spacing = std::isnan(call.lineSpacing) ? font.lineOffset : call.lineSpacing;
    const float lineAdvance = std::trunc(font.FontHeight() * scale + spacing);
    const auto& configuration = font.Configuration();
    const std::uint32_t baseColour = call.overrideColor ? call.overrideTextColor.ToColor() : configuration.Color;
    const CanvasColor textColour = Modulate(baseColour, tint, drawOpacity);
    const EffectPaint* effect = nullptr;
    if (effects) {
        const auto& settings = *configuration.Effects;
        const CanvasColor stroke = settings.stroke ? Modulate(settings.strokeColor, tint, drawOpacity) : textColour;
        const CanvasColor shadow = settings.shadow ? Modulate(settings.shadowColor, tint, drawOpacity) : 0u;
        effect = font.GetEffectPaint(stroke, shadow, scale);
    }

    GlyphCache& glyphs = Glyphs();
    const float size = font.FaceSize() * scale;
    float top = call.y + font.extraHeight;
    for (const Framework::Visual::FormattedString& line : call.lines) {
        // A maximum of -1 means no limit. Only a line's top is tested: with y 100, limit 50,
        // advance 20 and no extra height, tops 100, 120 and 140 are drawn and 160 stops the loop.
        if (call.maxHeight != -1.0f && top >= call.y + call.maxHeight) {
            break;
        }
        float x = call.x;
        const float width = scale * line.width;
        if (call.alignment == Framework::Visual::TextAlignCenter) {
            x += (call.blockWidth - width) / 2.0f;
        } else if (call.alignment == Framework::Visual::TextAlignRight) {
            x += call.blockWidth - width;
        }
        // A clip overrides the alignment: text starts at the clip's left edge, moved left by the
        // scroll offset.
        if (call.clip) {
            x = call.clipX - call.scrollOffset;
        }
        const float baseline = top + scale * font.BaselineOffset();
        if (effect != nullptr) {
            // The shadow uses the stroke's radius too, so it matches the outlined shape.
            const float radius = effect->stroke ? effect->strokeWidth / 2.0f : 0.0f;
            if (effect->shadow) {
                glyphs.DrawRun(painter, font.Face(), line.text,
                               {x + effect->shadowOffset.x, baseline + effect->shadowOffset.y},
                               GlyphRunStyle{size, radius, effect->shadowColor});
            }
            if (effect->stroke) {
                glyphs.DrawRun(painter, font.Face(), line.text, {x, baseline},
                               GlyphRunStyle{size, radius, effect->strokeColor});
            }
        }
        // Drawn last so that the fill covers the stroke and shadow.
        glyphs.DrawRun(painter, font.Face(), line.text, {x, baseline}, GlyphRunStyle{size, 0.0f, textColour});
        top += lineAdvance;
    }
    painter.RestoreToCount(saveCount);
}

} // namespace Vinesnap::Rendering::Canvas
