#include "canvas/canvas_font_cache.hpp"

#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <vector>

#include "canvas/canvas_text_renderer.hpp"
#include "canvas/content_file.hpp"
#include "core/framework/core/invalid_operation_error.hpp"
#include "core/framework/platform/platform_services.hpp"

namespace Vinesnap::Rendering::Canvas {

namespace {

struct CacheState {
    std::map<std::string, std::unique_ptr<FontFace>> typefaces;
    std::map<std::string, std::unique_ptr<CanvasFont>> fonts;
    // Disposed fonts no longer in the map. A text that still holds one may ask it the layout
    // questions, which it answers safely (without its face), so each lives on until no text holds
    // it.
    std::vector<std::unique_ptr<CanvasFont>> retired;
};

// Never destroyed: a text that holds a font may be destroyed after the cache would be at the end
// of the process, and counts itself out of the font then.
CacheState& State() {
    static CacheState& state = *new CacheState();
    return state;
}

void FreeUnheld(std::vector<std::unique_ptr<CanvasFont>>& retired) {
    std::erase_if(retired, [](const std::unique_ptr<CanvasFont>& font) { return font->Holders() <= 0; });
}

// Shortest text that reads back as the same float.
std::string FloatText(float value) {
    char buffer[32];
    for (int precision = 6; precision <= 9; ++precision) {
        std::snprintf(buffer, sizeof buffer, "%.*g", precision, static_cast<double>(value));
        if (std::strtof(buffer, nullptr) == value) {
            break;
        }
    }
    return buffer;
}

std::string Key(const Framework::Visual::FontConfiguration& c) {
    return c.FontFile + "|" + FloatText(c.Size) + "|" + FloatText(c.LineOffset) + "|" + FloatText(c.ExtraHeight) + "|" +
           std::to_string(c.Color) + "|" + CanvasFontCache::Describe(c.Effects);
}

} // namespace

std::string CanvasFontCache::Describe(const std::optional<Framework::Visual::FontEffectSettings>& effects) {
    if (!effects) {
        return "none";
    }
    auto flag = [](bool b) { return b ? std::string("True") : std::string("False"); };
    return flag(effects->stroke) + ":" + std::to_string(effects->strokeWidth) + ":" +
           std::to_string(effects->strokeColor) + ":" + flag(effects->shadow) + ":" +
           std::to_string(effects->shadowOffsetX) + ":" + std::to_string(effects->shadowOffsetY) + ":" +
           std::to_string(effects->shadowColor);
}

const FontFace& CanvasFontCache::GetTypeface(const std::string& path) {
    CacheState& state = State();
    if (auto it = state.typefaces.find(path); it != state.typefaces.end()) {
        return *it->second;
    }
    std::string reason;
    std::unique_ptr<FontFace> face =
        FontFace::FromBytes(ReadContentFile(Framework::Platform::PlatformServices::get_ContentStore(), path), reason);
    if (!face) {
        throw Framework::Core::InvalidOperationError("The canvas could not decode font '" + path + "': " + reason +
                                                     ".");
    }
    return *state.typefaces.emplace(path, std::move(face)).first->second;
}

CanvasFont& CanvasFontCache::Load(const Framework::Visual::FontConfiguration& configuration) {
    CacheState& state = State();
    const std::string key = Key(configuration);
    if (auto it = state.fonts.find(key); it != state.fonts.end()) {
        if (it->second->IsAlive()) {
            return *it->second;
        }
        state.retired.push_back(std::move(it->second));
        state.fonts.erase(it);
    }
    const FontFace& face = GetTypeface("fonts/" + configuration.FontFile);
    auto font = std::make_unique<CanvasFont>(face, configuration);
    return *state.fonts.emplace(key, std::move(font)).first->second;
}

void CanvasFontCache::Clear() {
    CacheState& state = State();
    for (auto& [key, font] : state.fonts) {
        font->Dispose();
        state.retired.push_back(std::move(font));
    }
    state.fonts.clear();
    FreeUnheld(state.retired);
    for (auto& [path, face] : state.typefaces) {
        CanvasTextRenderer::Glyphs().ForgetFace(*face);
    }
    state.typefaces.clear();
}

} // namespace Vinesnap::Rendering::Canvas
