#pragma once

#include "core/framework/core/quads.hpp"
#include "core/framework/core/rectangle.hpp"
#include "core/framework/core/vector.hpp"
#include "core/framework/helpers/mover.hpp"
#include "core/framework/visual/animation.hpp"

#include <memory>

namespace pugi {
class xml_node;
}

namespace Vinesnap::Framework::Helpers {

// The base of almost every level object: an animation with a bounding box, a rotated copy of that
// box for rotated objects, and an optional mover that carries the object along a path and turns it.
// Boxes are relative to the element's drawn top-left corner.
class GameObject : public Visual::Animation {
public:
    GameObject();
    ~GameObject() override;
    using FrameworkTypes::Dispose;

    // The image set-up; the bounding box becomes the whole picture and the object is centred on
    // its position.
    Visual::Image* InitWithTexture(Visual::Texture2D* tex) override;
    void Draw() override;
    // Children and timelines, the drawn corner on the first call, then the mover (standing still
    // while holdMover is set).
    void Update(float dt) override;
    // Stores holdMover, then the update above. The scene freezes paths this way while the rest of
    // the object keeps animating.
    virtual void Update(float dt, bool hold);
    // Rotation from the element's angle attribute; the mover from its path. Answers the mover.
    virtual Mover* ParseMover(const pugi::xml_node& element);

    // With a mover: steps it and takes its position and angle.
    void AdvanceMover(float dt);
    // Puts a new mover in place and hands back the old one.
    std::unique_ptr<Mover> SetMover(std::unique_ptr<Mover> newMover);
    Mover* GetMover() const { return mover.get(); }
    // Turns the object and its box by the angle (degrees) about the picture's centre.
    void RotateWithBB(float degrees);

    // The boxes of both objects overlap; touching edges count.
    static bool ObjectsIntersect(const GameObject& a, const GameObject& b);
    // a's rotated box against b's box.
    static bool ObjectsIntersectRotatedWithUnrotated(const GameObject& a, const GameObject& b);
    // a's rotated box against b's box placed with its drawn corner at (x, y).
    static bool ObjectsIntersectRotatedWithUnrotatedAt(const GameObject& a, const GameObject& b, float x, float y);
    // Left and top edges inside, right and bottom edges outside.
    static bool PointInObject(const Core::Vector& point, const GameObject& object);
    static bool RectInObject(float x1, float y1, float x2, float y2, const GameObject& object);

    // The bounding box placed in the world at the drawn corner.
    Core::Rectangle WorldBox() const;

    Core::Rectangle boundingBox;
    Core::Quad2D rotatedBox;
    bool isRotated = false;
    bool holdMover = false;
    // Free for the state machines of subclasses.
    int state = 0;
    bool topLeftCalculated = false;

protected:
    void Dispose(bool disposing) override;

    std::unique_ptr<Mover> mover;
};

} // namespace Vinesnap::Framework::Helpers
