/*
 * Gives headless texts one image per font, bound to whichever glyph texture is loaded at the
 * moment. GlyphImage creates the image at the first successful lookup and afterwards only changes
 * its texture, so pointers to the image stay valid. A failed lookup returns null but keeps the
 * image object.
 */
#include "core/framework/platform/headless_font.hpp"

#include "core/framework/diagnostics/log.hpp"
#include "core/framework/visual/image.hpp"
#include "core/framework/visual/texture_2d.hpp"

#include <exception>

namespace Vinesnap::Framework::Platform {

using Diagnostics::Log;
using Diagnostics::LogLevel;
using Diagnostics::LogMessage;

namespace {

struct HeadlessFontLog {
    static constexpr LogMessage<std::string_view> GlyphTextureMissing{
        "GlyphTextureMissing", 1, LogLevel::Warning,
        "The headless font cannot have its glyph texture '{Texture}'; its texts lay out but draw nothing"};
};

} // namespace

HeadlessFont::HeadlessFont() = default;

HeadlessFont::~HeadlessFont() = default;

Visual::Image* HeadlessFont::GlyphImage() {
    Visual::Texture2D* current = nullptr;
    try {
        current = Visual::Image::TextureForResource(GlyphTexture);
    } catch (const std::exception& error) {
        // The flag belongs to the font object and is never cleared, so a later failure stays
        // silent even after a success in between.
        if (!reportedMissingTexture_) {
            reportedMissingTexture_ = true;
            Log::For("Visual.Text").Write(HeadlessFontLog::GlyphTextureMissing, error, GlyphTexture);
        }
    }
    if (current == nullptr) {
        if (image_ != nullptr) {
            image_->texture = nullptr; // its owner may have freed it
        }
        return nullptr;
    }
    if (image_ == nullptr) {
        image_ = std::make_unique<Visual::Image>();
    }
    // A failed call leaves the texture null, so the next one found is bound again even if it has
    // the old address.
    if (image_->texture != current) {
        image_->InitWithTexture(current);
    }
    return image_.get();
}

} // namespace Vinesnap::Framework::Platform
