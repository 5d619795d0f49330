/*
 * Stands in for the asset platform with images that exist only as sizes and quads, and records
 * what is asked of it. AddImage registers a path, and loads, size queries and atlas data are then
 * answered from that entry.
 */
#include "support/fake_asset_platform.hpp"

namespace Vinesnap::Testing {

using Framework::Core::MathHelper;
using Framework::Core::Vector;
using Framework::Platform::IAssetPlatform;
using Framework::Visual::Texture2D;

// The platform found here is put back on destruction, so nested fakes have to be destroyed in
// reverse order.
FakeAssetPlatform::FakeAssetPlatform() : previous_(IAssetPlatform::Installed()) {
    IAssetPlatform::Install(this);
}

FakeAssetPlatform::~FakeAssetPlatform() {
    IAssetPlatform::Install(previous_);
}

void FakeAssetPlatform::AddImage(std::string path, int width, int height, std::vector<FakeQuad> quads,
                                 std::optional<Vector> preCutSize) {
    images_[std::move(path)] = Image{width, height, std::move(quads), preCutSize};
}

std::unique_ptr<Texture2D> FakeAssetPlatform::LoadTexture(const std::string& path) {
    std::unique_ptr<Texture2D> texture = Texture2D::InitWithPath(path);
    if (texture) {
        // The lookup is not checked: a path that yields a texture must have been registered with
        // AddImage.
        const Image& image = images_.find(path)->second;
        ApplyAtlas(*texture, image.quads, image.preCutSize);
    }
    return texture;
}

void FakeAssetPlatform::ApplyAtlas(Texture2D& texture, const std::vector<FakeQuad>& quads,
                                   std::optional<Vector> preCutSize) {
    texture.preCutSize = MathHelper::UndefinedVector;
    if (quads.empty()) {
        return;
    }
    texture.SetQuadsCapacity(static_cast<int>(quads.size()));
    bool anyPreCut = false;
    for (std::size_t i = 0; i < quads.size(); ++i) {
        texture.SetQuadAt(quads[i].rect, static_cast<int>(i));
        anyPreCut = anyPreCut || quads[i].preCutSize.has_value();
    }
    for (std::size_t i = 0; i < quads.size(); ++i) {
        texture.quadOffsets[i] = quads[i].offset;
    }
    if (preCutSize) {
        texture.preCutSize = *preCutSize;
    }
    // One quad with its own size is enough to fill the list for all, which keeps its indices in
    // step with the quads. The others fall back to their rectangle, so a 10 by 20 quad gets (10,
    // 20).
    if (anyPreCut) {
        texture.quadPreCutSizes.clear();
        for (const FakeQuad& q : quads) {
            texture.quadPreCutSizes.push_back(q.preCutSize.value_or(Vector(q.rect.width, q.rect.height)));
        }
    }
}

Framework::Platform::ITextureHandle* FakeAssetPlatform::Load(std::string_view path) {
    // The hook also runs for unknown paths, which are not counted in loads.
    if (onLoad) {
        onLoad(path);
    }
    const auto image = images_.find(path);
    if (image == images_.end()) {
        return nullptr;
    }
    ++loads;
    // Loading a path again raises the count but returns the same handle. The fake owns it, and
    // FreeImage ends its life.
    auto& slot = loaded_[std::string(path)];
    if (!slot) {
        slot = std::make_unique<FakeTextureHandle>(std::string(path), image->second.width, image->second.height);
    }
    return slot.get();
}

Framework::Platform::ImageDimensionsResult FakeAssetPlatform::ImageDimensions(std::string_view path) {
    const auto image = images_.find(path);
    if (image == images_.end()) {
        return {};
    }
    return {true, image->second.width, image->second.height};
}

std::unique_ptr<Framework::Platform::ITextureHandle>
FakeAssetPlatform::TintedRegion(const Framework::Platform::ITextureHandle* texture, int x, int y, int width, int height,
                                float red, float green, float blue) {
    // Recorded before the checks, so refused requests show up too.
    tintedRegions.push_back({texture, x, y, width, height, red, green, blue});
    const auto* fake = dynamic_cast<const FakeTextureHandle*>(texture);
    if (fake == nullptr || width <= 0 || height <= 0) {
        return nullptr;
    }
    return std::make_unique<FakeTextureHandle>(fake->path + "#tinted", width, height);
}

void FakeAssetPlatform::FreeImage(std::string_view path) {
    // Noted even when nothing was loaded under the path.
    freed.emplace_back(path);
    if (const auto it = loaded_.find(path); it != loaded_.end()) {
        loaded_.erase(it);
    }
}

Framework::Visual::FontGeneric* FakeAssetPlatform::Font(std::string_view) {
    // Each call makes a new font; holding it by pointer keeps earlier results valid as the list
    // grows.
    fonts_.push_back(std::make_unique<Framework::Platform::HeadlessFont>());
    return fonts_.back().get();
}

} // namespace Vinesnap::Testing
