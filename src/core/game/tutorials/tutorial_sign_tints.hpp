#pragma once

#include "core/framework/core/rgba_color.hpp"

#include <compare>
#include <cstddef>
#include <map>
#include <memory>

namespace Vinesnap::Framework::Visual {
class Texture2D;
}

namespace Vinesnap::GameMain {

// A tinted sign picture: the quad of "tutorial_signs" and the colour (alpha is always 1).
struct TintKey {
    int Quad = 0;
    float Red = 0.0f;
    float Green = 0.0f;
    float Blue = 0.0f;

    auto operator<=>(const TintKey&) const = default;
};

// The tinted copies of sign pictures made for one level load: each pair of quad and colour is
// tinted once and shared by every sign that asks for it. A copy keeps each pixel's alpha and takes
// the colour, so the sign reads as a silhouette. The copies survive a graphics-device loss: each
// is made again from "tutorial_signs" once recovery has reloaded it. The scene makes a new cache
// at every level start and disposes the old one. Game thread only.
class TutorialSignTints {
public:
    // The atlas the copies are made again from after a device loss.
    static constexpr const char* SignAtlas = "tutorial_signs";

    TutorialSignTints();
    ~TutorialSignTints();
    TutorialSignTints(const TutorialSignTints&) = delete;
    TutorialSignTints& operator=(const TutorialSignTints&) = delete;

    // A one-quad texture of the atlas quad's size (and drawing offset) holding the tinted pixels;
    // without pixels when the asset platform gives none (the headless platform, an unreadable
    // region). Owned by the cache.
    Framework::Visual::Texture2D& Tinted(const Framework::Visual::Texture2D& atlas, int quad,
                                         const Framework::Core::RGBAColor& color);

    // Unregisters and disposes every copy; the cache stays usable. Harmless when empty.
    void Dispose();

    std::size_t Count() const { return textures_.size(); }

private:
    std::map<TintKey, std::unique_ptr<Framework::Visual::Texture2D>> textures_;
};

} // namespace Vinesnap::GameMain
