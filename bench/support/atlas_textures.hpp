#pragma once

// Atlas textures without pixels for benchmarks of game objects, found by resource name while the
// object lives (it installs itself as the images' texture source):
//
//   AtlasTextures textures;
//   textures.Add("obj_ant", 7, 32, 32);   // 7 quads of 32 x 32 in a row

#include "core/framework/core/rectangle.hpp"
#include "core/framework/visual/image.hpp"
#include "core/framework/visual/texture_2d.hpp"

#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace Vinesnap::Benchmarking {

class AtlasTextures {
public:
    AtlasTextures() {
        Framework::Visual::Image::SetTextureSource([this](std::string_view name) -> Framework::Visual::Texture2D* {
            const auto found = textures_.find(std::string(name));
            return found != textures_.end() ? found->second.get() : nullptr;
        });
    }
    ~AtlasTextures() { Framework::Visual::Image::SetTextureSource(nullptr); }
    AtlasTextures(const AtlasTextures&) = delete;
    AtlasTextures& operator=(const AtlasTextures&) = delete;

    void Add(const std::string& name, int quads, int width, int height) {
        auto texture = Framework::Visual::Texture2D::InitWithHandle(nullptr, quads * width, height);
        texture->SetQuadsCapacity(quads);
        for (int q = 0; q < quads; ++q) {
            texture->SetQuadAt(Framework::Core::Rectangle(static_cast<float>(q * width), 0.0f,
                                                          static_cast<float>(width), static_cast<float>(height)),
                               q);
        }
        textures_[name] = std::move(texture);
    }

private:
    std::map<std::string, std::unique_ptr<Framework::Visual::Texture2D>> textures_;
};

} // namespace Vinesnap::Benchmarking
