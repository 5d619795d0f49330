#pragma once

#include "core/framework/core/vector.hpp"
#include "core/framework/visual/base_element.hpp"

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>

namespace Vinesnap::Framework::Visual {

class Texture2D;

// The element that draws a texture or one of its atlas quads. It holds its texture without owning
// it (the resource manager owns textures).
class Image : public BaseElement {
public:
    // Finds the texture of a resource name; throws when it cannot be had. The application installs
    // its texture lookup here.
    using TextureSource = std::function<Texture2D*(std::string_view name)>;

    int drawQuad = -1; // -1 draws the whole texture
    // Looked at, not owned: the resource manager frees textures only once the screens using them are gone.
    Texture2D* texture = nullptr;
    bool restoreCutTransparency = false; // sized and placed as the untrimmed frame
    bool drawWithFullColor = false;      // tint with all four colour components

    Image();
    ~Image() override;
    using FrameworkTypes::Dispose;

    // Throws std::logic_error for none. A texture with quads selects quad 0; one without takes
    // the whole texture's drawn size.
    virtual Image* InitWithTexture(Texture2D* tex);
    // An index outside the texture's quads is logged and leaves the image as it was.
    virtual void SetDrawQuad(int index);
    virtual void DoRestoreCutTransparency();
    // Draws quad `index` at the draw position (moved by the quad's offset when restoring the cut
    // transparency); an unknown quad draws nothing.
    virtual void DrawQuad(int index);
    bool ApplyPerQuadPreCutSize(int index);

    void PreDraw() override;
    void Draw() override;
    bool HandleAction(const ActionData& action) override;
    // Edges included.
    bool PointInDrawQuad(float px, float py);

    static void SetTextureSource(TextureSource source);
    static Texture2D* TextureForResource(std::string_view name);
    // The same for code that draws every frame: none when the texture cannot be had. The first miss
    // of a name is logged; later calls for it answer none at once, without asking the source again
    // (until another source is installed).
    static Texture2D* FindTextureForResource(std::string_view name);
    static std::unique_ptr<Image> FromResource(std::string_view name);
    static Image* InitializeFromResource(Image* image, std::string_view name, int quad);
    static Core::Vector GetQuadSize(std::string_view name, int quad);
    static Core::Vector GetQuadOffset(std::string_view name, int quad);
    static Core::Vector GetQuadCenter(std::string_view name, int quad);
    static Core::Vector GetRelativeQuadOffset(std::string_view name, int quadA, int quadB);
    static void SetElementPositionWithQuadOffset(BaseElement* element, std::string_view name, int quad);
    static void SetElementPositionWithRelativeQuadOffset(BaseElement* element, std::string_view name, int quadA,
                                                         int quadB);
    // The same, for a texture in hand.
    static Core::Vector GetQuadSize(const Texture2D& tex, int quad);
    static Core::Vector GetQuadOffset(const Texture2D& tex, int quad);

protected:
    void Dispose(bool disposing) override;

private:
    static inline TextureSource textureSource_;
    static inline std::set<std::string, std::less<>> missingTextures_;
};

} // namespace Vinesnap::Framework::Visual
