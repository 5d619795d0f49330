#pragma once

#include "core/framework/core/rgba_color.hpp"
#include "core/framework/core/vector.hpp"
#include "core/framework/core/vertex_types.hpp"
#include "core/framework/visual/base_element.hpp"
#include "core/framework/visual/image_multi_drawer.hpp"

#include <memory>
#include <span>
#include <vector>

namespace Vinesnap::GameMain {

class Grab;

// One pollen dot of a bee's path: it pulses between its base size and the size at which its larger
// axis reaches 1, and its alpha between 0.3 and 1, each from a random phase.
struct Pollen {
    // The path point at which the dot's segment starts.
    int parentIndex = 0;
    Framework::Core::Vector position;
    float scaleX = 0.0f;
    float scaleY = 0.0f;
    float scaleXNext = 0.0f;
    float scaleYNext = 0.0f;
    float scaleXTarget = 0.0f;
    float scaleYTarget = 0.0f;
    float alpha = 0.0f;
    float alphaNext = 1.0f;
    float alphaTarget = 0.3f;
};

// Every pollen dot of every bee path of a level, drawn in one additive batch of one texture.
class PollenDrawer : public Framework::Visual::BaseElement {
public:
    static constexpr int InitialCapacity = 200;
    // The atlas of the dot picture.
    static constexpr std::string_view DotResource = "obj_bee";
    // Distance between dots along a path segment.
    static constexpr float DotSpacing = 44.0f;

    PollenDrawer();
    ~PollenDrawer() override;
    using FrameworkTypes::Dispose;

    // Dots along the straight segment between two points of the hook's path; nothing unless both
    // indices lie inside the path.
    void FillWithPolenFromPathIndexToPathIndexGrab(int from, int to, const Grab& hook);
    void AddPollenAtparentIndex(const Framework::Core::Vector& point, int parentIndex);
    void Update(float dt) override;
    void Draw() override;
    // The drawing scratch, grown to n vertices when shorter.
    std::span<Framework::Core::VertexPositionColorTexture> GetVertexBuffer(int n);

    int Count() const { return count; }
    const std::vector<Pollen>& Pollens() const { return pollens; }

    std::unique_ptr<Framework::Visual::ImageMultiDrawer> drawer;
    std::vector<Pollen> pollens;
    // Four per dot.
    std::vector<Framework::Core::RGBAColor> colors;
    int count = 0;
    int capacity = InitialCapacity;
    float dotWidth = 0.0f;
    float dotHeight = 0.0f;

protected:
    void Dispose(bool disposing) override;

private:
    void PlaceDot(int index);

    std::vector<Framework::Core::VertexPositionColorTexture> vertexBuffer_;
};

} // namespace Vinesnap::GameMain
