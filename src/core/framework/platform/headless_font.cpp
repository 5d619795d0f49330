#include "core/framework/platform/headless_font.hpp"

#include "core/framework/diagnostics/log.hpp"
#include "core/framework/visual/image.hpp"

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
    if (image_ != nullptr) {
        return image_.get();
    }
    try {
        auto image = std::make_unique<Visual::Image>();
        Visual::Image::InitializeFromResource(image.get(), GlyphTexture, 0);
        image_ = std::move(image);
    } catch (const std::exception& error) {
        if (!reportedMissingTexture_) {
            reportedMissingTexture_ = true;
            Log::For("Visual.Text").Write(HeadlessFontLog::GlyphTextureMissing, error, GlyphTexture);
        }
    }
    return image_.get();
}

void HeadlessFont::Dispose(bool disposing) {
    if (disposing && image_ != nullptr) {
        image_->Dispose();
        image_.reset();
    }
    FontGeneric::Dispose(disposing);
}

} // namespace Vinesnap::Framework::Platform
