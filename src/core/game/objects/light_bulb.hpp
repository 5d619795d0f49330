#pragma once

#include "core/framework/core/vector.hpp"
#include "core/framework/helpers/game_object.hpp"

#include <memory>
#include <string>

namespace Vinesnap::Framework::Physics {
class ConstrainedPoint;
}
namespace Vinesnap::Framework::Visual {
class Animation;
class Image;
} // namespace Vinesnap::Framework::Visual

namespace Vinesnap::GameMain {

class CandyContext;

// A jar with a firefly that hangs on ropes like a candy and lights a circle round it in night
// levels. The bulb is the visual of a candy-like body: it sits on that body's point, which the
// physics moves, and draws in two passes, its glow early and its jar and firefly over the level's
// objects. The scene owns the bulb; the body it shows belongs to the candy context.
class LightBulb : public Framework::Helpers::GameObject {
public:
    static constexpr int GlowQuad = 0;
    static constexpr int JarBackQuad = 1;
    static constexpr int JarFrontQuad = 2;
    static constexpr int FirstFireflyQuad = 3;
    static constexpr int LastFireflyQuad = 42;
    static constexpr int FireflyTimeline = 0;

    LightBulb();
    ~LightBulb() override;
    using FrameworkTypes::Dispose;

    // Its pictures from "obj_lighter" on the point; false (logged) without the atlas.
    bool InitWithLitRadiusPointNumber(float radius, Framework::Physics::ConstrainedPoint* bulbPoint,
                                      std::string number);

    // The glow spans the lit circle half as wide again.
    void ApplyGlowScale();
    // On the point.
    void SyncToConstraint();
    // Shown while its candy is present and not carried off in a transport; the bubble overlay of the
    // bubble that holds it, if one does.
    void PrepareToDraw();
    // Both passes.
    void Draw() override;
    // The glow, in the bulb's transform; the blending is then back to premultiplied.
    void DrawLight();
    // The jar, the firefly and the bubble overlay round them.
    void DrawBottleAndFirefly();
    void Update(float dt) override;

    float litRadius = 0.0f;
    // The body's point; owned by the body.
    Framework::Physics::ConstrainedPoint* point = nullptr;
    // Empty when the level names none.
    std::string bulbNumber;
    // The candy-like body that carries this visual; set by the factory.
    CandyContext* context = nullptr;
    // Children of the bulb, drawn by its two passes.
    Framework::Visual::Image* glow = nullptr;
    Framework::Visual::Image* jarBack = nullptr;
    Framework::Visual::Image* jarFront = nullptr;
    Framework::Visual::Animation* firefly = nullptr;
    Framework::Visual::Animation* bubble = nullptr;
    Framework::Visual::Animation* ghostBubble = nullptr;

protected:
    void Dispose(bool disposing) override;

private:
    // The pictures in the bulb's transform, without the rest of its children.
    template <class DrawParts> void DrawInTransform(DrawParts&& drawParts);
};

// A light bulb with the candy-like body that carries it: the context owns the body (and its point),
// the scene takes both.
struct LightBulbWithContext {
    std::unique_ptr<LightBulb> bulb;
    std::unique_ptr<CandyContext> context;
};

class LightBulbVisualFactory {
public:
    LightBulbVisualFactory() = delete;

    // The distance at which a bulb and another body touch.
    static constexpr float ContactDistance = 94.5f;

    // A whole body on the point with the bulb as its visual, in a context of the light-bulb
    // capabilities that emits light of the radius and carries the number; none (logged) when the
    // bulb's pictures cannot be had.
    static LightBulbWithContext Create(float litRadius, std::unique_ptr<Framework::Physics::ConstrainedPoint> point,
                                       std::string number);
};

class LightProximity {
public:
    LightProximity() = delete;

    // Strictly inside the circle: a point on its edge is in the dark.
    static bool IsWithinLight(const Framework::Core::Vector& position, const Framework::Core::Vector& light,
                              float radius);
};

} // namespace Vinesnap::GameMain
