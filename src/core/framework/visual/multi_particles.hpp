#pragma once

#include "core/framework/core/vertex_types.hpp"
#include "core/framework/visual/particles.hpp"

#include <memory>
#include <vector>

namespace Vinesnap::Framework::Visual {

class Image;
class ImageMultiDrawer;

// A particle system that draws each particle as one quad of an image, picked at random from the
// image's atlas quads, and all particles of the system in one indexed triangle list. Particle
// slot i, drawer quad i and colours 4i..4i+3 belong together; live particles fill slots
// 0..particleCount-1 without gaps.
class MultiParticles : public Particles {
public:
    std::unique_ptr<ImageMultiDrawer> drawer;
    Image* particleImage = nullptr;
    std::vector<Core::VertexPositionColorTexture> vertexBuffer;

    MultiParticles();
    ~MultiParticles() override;
    using FrameworkTypes::Dispose;

    // The image is a link (its owner keeps it). The capacity is cut to what 16-bit indices address.
    virtual MultiParticles* InitWithTotalParticlesandImageGrid(int count, Image* image);
    // The system keeps the image.
    MultiParticles* InitWithTotalParticlesandImageGrid(int count, std::unique_ptr<Image> image);

    // Drawer slot particleCount shows atlas quad quadIndex (the whole texture for -1 or an
    // unknown quad, which is logged), with an empty vertex quad.
    void SetParticleQuad(int quadIndex);
    // The same, then the particle takes the quad's pixel size times scale.
    void SetParticleQuad(Particle& particle, int quadIndex, float scale);

    void Update(float delta) override;
    void Draw() override;
    void UpdateParticle(Particle& particle, float delta) override;
    void InitParticle(Particle& particle) override;

protected:
    void Dispose(bool disposing) override;
    // Emission, then one step of every live particle.
    void EmitAndStep(float delta);
    // A random atlas quad of the image, or -1 for an image without quads.
    int RandomQuad() const;
    // The pixel size of a quad (the whole texture for -1).
    Core::Vector QuadSize(int quadIndex) const;
    // The vertex quad and colours of slot particleIndex for a rectangle of w x h about the
    // particle, turned by `turn` radians; then the next slot.
    void EmitVertices(const Particle& particle, float w, float h, bool rotated, float turn);
    // Moves, colours and ages a live particle (and grows it when `sizeChanges`); a particle whose
    // life is over is replaced by the last live one instead, and the answer is false.
    bool StepParticle(Particle& particle, float delta, bool sizeChanges);

private:
    std::unique_ptr<Image> ownedImage_;
};

} // namespace Vinesnap::Framework::Visual
