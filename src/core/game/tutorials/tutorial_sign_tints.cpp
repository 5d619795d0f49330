/*
 * Makes tinted copies of atlas quads on request and keeps them in a map keyed by quad and colour.
 * Tinted looks in the map first; on a miss it has the asset platform cut and colour the region,
 * wraps the result as a one-quad texture and stores it. The map owns the textures, so a reference
 * returned by Tinted is valid until Dispose or destruction.
 */
#include "core/game/tutorials/tutorial_sign_tints.hpp"

#include "core/framework/core/numeric_conversions.hpp"
#include "core/framework/platform/asset_platform.hpp"
#include "core/framework/visual/image.hpp"
#include "core/framework/visual/texture_2d.hpp"

namespace Vinesnap::GameMain {

using Framework::Core::SaturatingToInt;
using Framework::Platform::IAssetPlatform;
using Framework::Platform::ITextureHandle;
using Framework::Visual::Texture2D;

namespace {

// Plain values with no pointer to the atlas, so the regenerate callback can hold its own copy and
// cut the same rectangle out of a reloaded atlas.
struct TintedRegion {
    int x = 0, y = 0, width = 0, height = 0;
    float red = 0, green = 0, blue = 0;

    std::unique_ptr<ITextureHandle> Build(const ITextureHandle* atlas) const {
        IAssetPlatform* platform = IAssetPlatform::Installed();
        if (platform == nullptr) {
            return nullptr;
        }
        return platform->TintedRegion(atlas, x, y, width, height, red, green, blue);
    }
};

} // namespace

TutorialSignTints::TutorialSignTints() = default;

TutorialSignTints::~TutorialSignTints() {
    Dispose();
}

Texture2D& TutorialSignTints::Tinted(const Texture2D& atlas, int quad, const Framework::Core::RGBAColor& color) {
    // Alpha is not part of the key, so two colours that differ in alpha alone share one copy.
    const TintKey key{quad, color.r, color.g, color.b};
    if (const auto cached = textures_.find(key); cached != textures_.end()) {
        return *cached->second;
    }
    // An atlas without that quad (a broken content file) gives an empty copy instead of a crash.
    const Framework::Core::Rectangle rect =
        atlas.HasQuad(quad) ? atlas.quadRects[static_cast<std::size_t>(quad)] : Framework::Core::Rectangle(0, 0, 0, 0);
    const TintedRegion region{SaturatingToInt(rect.x),
                              SaturatingToInt(rect.y),
                              SaturatingToInt(rect.width),
                              SaturatingToInt(rect.height),
                              color.r,
                              color.g,
                              color.b};
    std::unique_ptr<Texture2D> texture =
        Texture2D::InitWithHandle(region.Build(atlas.Handle()), region.width, region.height);
    // Looked up by name when it runs: after a device loss the atlas has been reloaded by then.
    texture->regenerate = [region] {
        return region.Build(Framework::Visual::Image::TextureForResource(SignAtlas)->Handle());
    };
    texture->SetQuadsCapacity(1);
    texture->SetQuadAt(
        Framework::Core::Rectangle(0.0f, 0.0f, static_cast<float>(region.width), static_cast<float>(region.height)), 0);
    if (static_cast<std::size_t>(quad) < atlas.quadOffsets.size() && quad >= 0) {
        texture->quadOffsets[0] = atlas.quadOffsets[static_cast<std::size_t>(quad)];
    }
    // Taken before the move: the map receives the pointer, while the texture itself stays at the
    // same address.
    Texture2D& made = *texture;
    textures_.emplace(key, std::move(texture));
    return made;
}

void TutorialSignTints::Dispose() {
    for (auto& [key, texture] : textures_) {
        texture->Unreg();
        texture->Dispose();
    }
    textures_.clear();
}

} // namespace Vinesnap::GameMain
