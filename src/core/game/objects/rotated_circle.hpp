#pragma once

#include "core/framework/core/rgba_color.hpp"
#include "core/framework/core/vector.hpp"
#include "core/framework/visual/base_element.hpp"

#include <memory>
#include <vector>

namespace Vinesnap::Framework::Helpers {
class GameObject;
}
namespace Vinesnap::Framework::Visual {
class Image;
}

namespace Vinesnap::GameMain {

class RotatedCircle;

// The scene's turntables in drawing order; the scene owns them (a copy made to bring a circle to
// the front included).
using RotatedCircleList = std::vector<std::unique_ptr<RotatedCircle>>;

// A turntable: a record disc with one or two handles on its rim. The player drags a handle round
// the centre and the disc turns, carrying the hooks and bubbles that lie on it; where two discs
// share a carried object a faint ring marks their overlap. The scene owns the circles, routes the
// pointer to them, turns them and moves what they carry.
class RotatedCircle : public Framework::Visual::BaseElement {
public:
    // The hooks and bubbles the scene counts as lying on the disc; looked at, not owned. A circle
    // and the copy that brings it to the front share one list.
    using ContainedObjects = std::vector<Framework::Helpers::GameObject*>;

    // The size at which the pictures are drawn at their own size.
    static constexpr float NaturalSize = 167.0f;
    static constexpr int RingPoints = 81;

    RotatedCircle();
    ~RotatedCircle() override;
    using FrameworkTypes::Dispose;

    // The scene's set-up from the level: centred on the point, turned by handleAngle degrees, the
    // handle points size x sceneScale either side of the centre, the left handle hidden for a
    // one-handled disc.
    void SetUpFromLevel(float x, float y, int size, int handleAngle, bool oneHandle, float sceneScale);
    // Scales the pictures for the level's size; below 0.4 x 167 the half discs and below 0.75 x 167
    // the handles keep their smallest scale while the rim shrinks on.
    void SetSize(float newSize);
    void UpdateChildPositions();

    // A highlight is shown while its handle is held.
    bool IsLeftControllerActive() const;
    bool IsRightControllerActive() const;
    // This circle and the other share a contained object; never a circle and its copy.
    bool ContainsSameObjectWithCircle(const RotatedCircle& other) const;
    // Some other circle of allCircles shares a contained object with this one.
    bool ContainsSameObjectWithAnotherCircle() const;
    // A circle where this one stands, sharing its list of contained objects, with both handles
    // hidden: it stands in for this one while this one fades in at the front.
    std::unique_ptr<RotatedCircle> Copy() const;

    // The highlight ring of a held disc, the disc, the overlap rings, the rims, the turning parts
    // and the cap.
    void Draw() override;

    // The scale of the rims (size / 167).
    float RimScale() const { return rimScale_; }
    // The scale of the handles and highlights.
    float HandleScale() const { return handleScale_; }

    float size = 0.0f;
    // The drawn radius: the rim picture's width times its scale.
    float radius = 0.0f;
    // The scene's list of circles, set after loading; looked at, not owned.
    const RotatedCircleList* allCircles = nullptr;
    std::shared_ptr<ContainedObjects> containedObjects;
    // The touch slot turning the disc; -1 none.
    int touchIndex = -1;
    // -1 none, 1 turning one way, 2 the other way: which scratch sound played last.
    int lastSoundDirection = -1;
    Framework::Core::Vector lastTouch;
    Framework::Core::Vector handlePointA;
    Framework::Core::Vector handlePointB;
    // The handle points at the disc's load angle.
    Framework::Core::Vector initialHandlePointA;
    Framework::Core::Vector initialHandlePointB;
    Framework::Core::RGBAColor intersectionColor{1.0f, 1.0f, 1.0f, 0.2f};
    float intersectionWidth = 21.0f;
    float ringOffset = 9.0f;
    float handleInset = 67.5f;
    float handleInsetPerSize = 0.09f;
    // A copy whose fade has ended; the scene drops it from the list.
    bool isRetired = false;

    // Children of the circle, drawn turned with it.
    Framework::Visual::Image* leftHalf = nullptr;
    Framework::Visual::Image* rightHalf = nullptr;
    Framework::Visual::Image* leftHandle = nullptr;
    Framework::Visual::Image* rightHandle = nullptr;
    Framework::Visual::Image* leftHighlight = nullptr;
    Framework::Visual::Image* rightHighlight = nullptr;
    // Drawn by the circle itself, unturned.
    std::unique_ptr<Framework::Visual::Image> rimRight;
    std::unique_ptr<Framework::Visual::Image> rimLeft;
    std::unique_ptr<Framework::Visual::Image> centreCap;
    std::unique_ptr<Framework::Visual::Image> centreDisc;

protected:
    void Dispose(bool disposing) override;

private:
    float rimScale_ = 1.0f;
    float handleScale_ = 1.0f;
};

} // namespace Vinesnap::GameMain
