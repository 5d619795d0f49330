/*
 * Points the global lookup that images use for textures at a map owned by one object, so an atlas
 * made from a size and a list of quads is answered by name until that object goes.
 */
#pragma once

// Atlas textures without pixels, found by resource name while this lives, for benchmarks of level
// objects that make their pictures by name:
//
//   NamedAtlases atlases;
//   atlases.Add("obj_pump", {{0, 0, 775, 775}, {775, 0, 775, 775}}, 2048, 2048);

#include "core/framework/core/rectangle.hpp"
#include "core/framework/visual/image.hpp"
#include "core/framework/visual/texture_2d.hpp"

#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace Vinesnap::Benchmarking {

class NamedAtlases {
public:
    NamedAtlases() {
        Framework::Visual::Image::SetTextureSource([this](std::string_view name) -> Framework::Visual::Texture2D* {
            const auto found = textures_.find(name);
            return found != textures_.end() ? found->second.get() : nullptr;
        });
    }
    ~NamedAtlases() { Framework::Visual::Image::SetTextureSource(nullptr); }
    // The installed lookup holds this object's address, so the object must stay where it is.
    NamedAtlases(const NamedAtlases&) = delete;
    NamedAtlases& operator=(const NamedAtlases&) = delete;

    Framework::Visual::Texture2D* Add(const std::string& name, std::initializer_list<Framework::Core::Rectangle> quads,
                                      int width, int height) {
        auto atlas = Framework::Visual::Texture2D::InitWithHandle(nullptr, width, height);
        atlas->SetQuadsCapacity(static_cast<int>(quads.size()));
        int index = 0;
        // Quads are numbered in list order from 0: two quads get a capacity of 2 and the indices 0
        // and 1.
        for (const Framework::Core::Rectangle& quad : quads) {
            atlas->SetQuadAt(quad, index++);
        }
        Framework::Visual::Texture2D* added = atlas.get();
        // A name added twice replaces and destroys the earlier atlas, so the pointer answered for
        // that one then dangles.
        textures_[name] = std::move(atlas);
        return added;
    }

private:
    std::map<std::string, std::unique_ptr<Framework::Visual::Texture2D>, std::less<>> textures_;
};

} // namespace Vinesnap::Benchmarking
