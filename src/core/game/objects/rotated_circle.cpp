/*
 * Builds, scales, places and draws a turntable disc from the pictures of one atlas. The halves,
 * handles and highlights are children reached through plain pointers, while the rims, cap and disc
 * are held by the circle and drawn by hand. SetSize derives the scales and the radius, then calls
 * UpdateChildPositions, which combines them with x and y; moving the circle therefore needs that
 * call too. A picture may be missing, and the helpers skip null ones. Circles compare their lists
 * of contained objects to decide where overlap rings are drawn.
 */
#include "core/game/objects/rotated_circle.hpp"

#include "core/framework/core/math_helper.hpp"
#include "core/framework/core/renderer.hpp"
#include "core/framework/helpers/game_object.hpp"
#include "core/framework/platform/render_backend.hpp"
#include "core/framework/visual/draw_helper.hpp"
#include "core/framework/visual/image.hpp"
#include "core/game/objects/object_pictures.hpp"

#include <algorithm>

namespace Vinesnap::GameMain {

using Framework::Core::MathHelper;
using Framework::Core::Renderer;
using Framework::Core::RGBAColor;
using Framework::Core::Vector;
using Framework::Platform::BlendingFactor;
using Framework::Visual::BaseElement;
using Framework::Visual::DrawHelper;
using Framework::Visual::Image;

namespace {

constexpr std::string_view LogCategory = "Game.RotatedCircle";
constexpr std::string_view Atlas = "obj_vinil";
constexpr float DegreesToRadians = 3.14159265f / 180.0f;
constexpr float FullTurn = 2.0f * 3.14159265f;
constexpr std::int8_t Centre = BaseElement::AnchorHCenter | BaseElement::AnchorVCenter;
constexpr float RingFringe = 5.0f;
constexpr float RingBand = 3.0f;

std::unique_ptr<Image> Picture(int quad, std::int8_t anchor, std::int8_t parentAnchor) {
    std::unique_ptr<Image> picture = MakeObjectPicture<Image>(LogCategory, Atlas, quad);
    if (picture != nullptr) {
        picture->anchor = anchor;
        picture->parentAnchor = parentAnchor;
    }
    return picture;
}

// A half of the label, turning about its right edge, which lies on the centre.
std::unique_ptr<Image> HalfDisc(float offset, float mirror) {
    std::unique_ptr<Image> half = Picture(2, BaseElement::AnchorRight | BaseElement::AnchorVCenter, Centre);
    if (half != nullptr) {
        half->rotationCenterX = static_cast<float>(half->width) / 2.0f;
        half->x = offset;
        half->scaleX = mirror;
    }
    return half;
}

std::unique_ptr<Image> Handle(int quad, float turn, bool shown) {
    std::unique_ptr<Image> handle = Picture(quad, Centre, BaseElement::AnchorAbsolute);
    if (handle != nullptr) {
        handle->rotation = turn;
        handle->visible = shown;
    }
    return handle;
}

Image* Keep(BaseElement& parent, std::unique_ptr<Image> child) {
    // The address is taken before the move empties child; the parent owns the picture from then
    // on.
    Image* kept = child.get();
    if (child != nullptr) {
        parent.AddChild(std::move(child));
    }
    return kept;
}

void ScaleTo(Image* image, float sx, float sy) {
    if (image != nullptr) {
        image->scaleX = sx;
        image->scaleY = sy;
    }
}

void PlaceAt(Image* image, float px, float py) {
    if (image != nullptr) {
        image->x = px;
        image->y = py;
    }
}

void TakeColor(Image* image, const RGBAColor& color) {
    if (image != nullptr) {
        image->color = color;
    }
}

void DrawIfAny(Image* image) {
    if (image != nullptr) {
        image->Draw();
    }
}

} // namespace

RotatedCircle::RotatedCircle() : containedObjects(std::make_shared<ContainedObjects>()) {
    // Each picture takes the circle's colour only where Draw copies it.
    childsInheritColor = false;
    leftHalf = Keep(*this, HalfDisc(1.0f, 1.0f));
    rightHalf = Keep(*this, HalfDisc(-1.0f, -1.0f));
    // Highlights start hidden, and their visibility doubles as the held state that Draw reads.
    leftHighlight = Keep(*this, Handle(4, 90.0f, false));
    rightHighlight = Keep(*this, Handle(4, -90.0f, false));
    leftHandle = Keep(*this, Handle(5, 90.0f, true));
    rightHandle = Keep(*this, Handle(5, -90.0f, true));
    rimRight = Picture(1, BaseElement::AnchorRight | BaseElement::AnchorTop, BaseElement::AnchorAbsolute);
    rimLeft = Picture(1, BaseElement::AnchorLeft | BaseElement::AnchorTop, BaseElement::AnchorAbsolute);
    if (rimLeft != nullptr) {
        rimLeft->scaleX = -1.0f;
    }
    centreCap = Picture(3, Centre, BaseElement::AnchorAbsolute);
    centreDisc = Picture(0, Centre, BaseElement::AnchorAbsolute);
}

RotatedCircle::~RotatedCircle() = default;

void RotatedCircle::SetUpFromLevel(float px, float py, int levelSize, int handleAngle, bool oneHandle,
                                   float sceneScale) {
    anchor = Centre;
    x = px;
    y = py;
    rotation = static_cast<float>(handleAngle);
    const float r = static_cast<float>(levelSize) * sceneScale;
    // Both points start level with the centre: at (500, 400) with size 100 and scale 3 they are
    // (200, 400) and (800, 400), and handleAngle then turns the working pair round the centre.
    initialHandlePointA = Vector(px - r, py);
    initialHandlePointB = Vector(px + r, py);
    const float turn = rotation * DegreesToRadians;
    handlePointA = MathHelper::VectRotateAround(initialHandlePointA, turn, px, py);
    handlePointB = MathHelper::VectRotateAround(initialHandlePointB, turn, px, py);
    // Needs x and y already set, because it places the pictures as well as scaling them.
    SetSize(static_cast<float>(levelSize));
    if (oneHandle && leftHandle != nullptr) {
        leftHandle->visible = false;
    }
}

void RotatedCircle::SetSize(float newSize) {
    size = newSize;
    // Size 50 gives s = 0.3, but m stays at 0.4 and h at 0.75, so the label and handles shrink
    // less than the rim.
    const float s = newSize / NaturalSize;
    const float m = std::max(s, 0.4f);
    const float h = std::max(s, 0.75f);
    rimScale_ = s;
    handleScale_ = h;
    ScaleTo(rimRight.get(), s, s);
    // The negative x scale keeps this side mirrored; a plain s would turn it back over.
    ScaleTo(rimLeft.get(), -s, s);
    ScaleTo(centreDisc.get(), s, s);
    ScaleTo(leftHalf, m, m);
    ScaleTo(rightHalf, -m, m);
    for (Image* handle : {leftHandle, rightHandle, leftHighlight, rightHighlight}) {
        ScaleTo(handle, h, h);
    }
    // The cap shrinks half as fast as the label: m = 0.4 gives 0.7, and m = 1 gives 1.
    const float cap = 1.0f - (1.0f - m) * 0.5f;
    ScaleTo(centreCap.get(), cap, cap);
    radius = rimRight != nullptr ? static_cast<float>(rimRight->width) * s : 0.0f;
    UpdateChildPositions();
}

void RotatedCircle::UpdateChildPositions() {
    PlaceAt(centreCap.get(), x, y);
    PlaceAt(centreDisc.get(), x, y);
    if (rimRight != nullptr) {
        // Each scaled rim ends on the centre.
        const float s = rimRight->scaleY;
        // Scaling works about the picture's middle and pulls its edge off the centre; at width 200
        // and s = 0.5 the edge falls 50 short, which shiftX makes up.
        const float shiftX = static_cast<float>(rimRight->width / 2) * (1.0f - s);
        const float shiftY = static_cast<float>(rimRight->height / 2) * (1.0f - s);
        PlaceAt(rimRight.get(), x + shiftX, y - shiftY);
        PlaceAt(rimLeft.get(), x - shiftX, y - shiftY);
    }
    const Image* reference = rightHandle != nullptr ? rightHandle : leftHandle;
    const float halfHandle = reference != nullptr ? static_cast<float>(reference->width / 2) : 0.0f;
    const float h = reference != nullptr ? reference->scaleX : handleScale_;
    // The handles sit inside the drawn radius by an inset that shrinks with size: 67.5 - 0.09 x
    // 100 = 58.5 at size 100. The first term moves a shrunken handle outwards by the half width it
    // lost, so a half width of 40 at h = 0.75 adds 10.
    const float k = halfHandle * (1.0f - h) + (radius - (handleInset - handleInsetPerSize * size));
    PlaceAt(leftHandle, x - k, y);
    PlaceAt(rightHandle, x + k, y);
    PlaceAt(leftHighlight, x - k, y);
    PlaceAt(rightHighlight, x + k, y);
}

bool RotatedCircle::IsLeftControllerActive() const {
    return leftHighlight != nullptr && leftHighlight->visible;
}

bool RotatedCircle::IsRightControllerActive() const {
    return rightHighlight != nullptr && rightHighlight->visible;
}

bool RotatedCircle::ContainsSameObjectWithCircle(const RotatedCircle& other) const {
    // A circle and its copy share one list and would otherwise match on every object. Copy takes
    // x, y and size unchanged, so exact comparison finds the pair as long as neither has been
    // moved or resized.
    if (x == other.x && y == other.y && size == other.size) {
        return false;
    }
    if (containedObjects == nullptr || other.containedObjects == nullptr) {
        return false;
    }
    const ContainedObjects& theirs = *other.containedObjects;
    return std::any_of(containedObjects->begin(), containedObjects->end(), [&theirs](const auto* object) {
        return std::find(theirs.begin(), theirs.end(), object) != theirs.end();
    });
}

bool RotatedCircle::ContainsSameObjectWithAnotherCircle() const {
    if (allCircles == nullptr) {
        return false;
    }
    return std::any_of(allCircles->begin(), allCircles->end(), [this](const std::unique_ptr<RotatedCircle>& other) {
        return other != nullptr && other.get() != this && ContainsSameObjectWithCircle(*other);
    });
}

std::unique_ptr<RotatedCircle> RotatedCircle::Copy() const {
    auto copy = std::make_unique<RotatedCircle>();
    copy->anchor = anchor;
    copy->x = x;
    copy->y = y;
    copy->rotation = rotation;
    copy->allCircles = allCircles;
    // Both circles hold the same list, so an object added through one is seen by the other.
    copy->containedObjects = containedObjects;
    copy->touchIndex = -1;
    // The handle points are rebuilt at 3 x size, so size 100 puts them 300 either side of the
    // centre before the turn.
    const float r = 3.0f * size;
    copy->initialHandlePointA = Vector(x - r, y);
    copy->initialHandlePointB = Vector(x + r, y);
    const float turn = rotation * DegreesToRadians;
    copy->handlePointA = MathHelper::VectRotateAround(copy->initialHandlePointA, turn, x, y);
    copy->handlePointB = MathHelper::VectRotateAround(copy->initialHandlePointB, turn, x, y);
    copy->SetSize(size);
    for (Image* handle : {copy->leftHandle, copy->rightHandle}) {
        if (handle != nullptr) {
            handle->visible = false;
        }
    }
    return copy;
}

void RotatedCircle::Draw() {
    const float h = handleScale_;
    // The ring is drawn first and lies under the rest. At h = 0.75 it runs 9 x 0.75 = 6.75 beyond
    // the radius, with a width of (3 + 9) x 0.75 = 9.
    if (IsLeftControllerActive() || IsRightControllerActive()) {
        DrawHelper::DrawAntialiasedCurve2(x, y, radius + ringOffset * h, 0.0f, FullTurn, RingPoints,
                                          (RingBand + ringOffset) * h, RingFringe,
                                          RGBAColor(1.0f, 1.0f, 1.0f, color.a));
        // The curve is drawn in its own colour and without a texture, so both states are put back
        // for the pictures.
        Renderer::SetColor(Renderer::OpaqueWhite);
        Renderer::Enable(Renderer::StateTexturing);
    }

    // The label halves, highlights and cap are left out and keep their own colour when the
    // circle's colour changes.
    for (Image* picture : {rimRight.get(), rimLeft.get(), leftHandle, rightHandle, centreDisc.get()}) {
        TakeColor(picture, color);
    }
    DrawIfAny(centreDisc.get());

    // The overlap rings use a plain colour with its own alpha and need source alpha blending; the
    // pictures after them go back to premultiplied blending.
    Renderer::SetBlendFunc(BlendingFactor::SrcAlpha, BlendingFactor::OneMinusSrcAlpha);
    if (allCircles != nullptr) {
        // Each overlap is drawn once, by the later of the two circles.
        for (const std::unique_ptr<RotatedCircle>& other : *allCircles) {
            if (other.get() == this) {
                break;
            }
            if (other != nullptr && other->ContainsSameObjectWithAnotherCircle()) {
                DrawHelper::DrawCircleIntersection(x, y, radius, other->x, other->y, other->radius, RingPoints,
                                                   intersectionWidth * other->RimScale() * 0.5f, intersectionColor);
            }
        }
    }
    Renderer::SetBlendFunc(BlendingFactor::One, BlendingFactor::OneMinusSrcAlpha);
    Renderer::SetColor(Renderer::OpaqueWhite);
    Renderer::Enable(Renderer::StateTexturing);

    // Drawn after the overlap rings, so the rims cover them where they meet.
    DrawIfAny(rimRight.get());
    DrawIfAny(rimLeft.get());
    PreDraw();
    PostDraw();
    DrawIfAny(centreCap.get());
}

void RotatedCircle::Dispose(bool disposing) {
    if (disposing) {
        for (std::unique_ptr<Image>* picture : {&rimRight, &rimLeft, &centreCap, &centreDisc}) {
            if (*picture != nullptr) {
                (*picture)->Dispose();
                picture->reset();
            }
        }
        // These pictures are children owned through the base class, so the pointers are only
        // cleared here, before the base class disposes.
        leftHalf = nullptr;
        rightHalf = nullptr;
        leftHandle = nullptr;
        rightHandle = nullptr;
        leftHighlight = nullptr;
        rightHighlight = nullptr;
        allCircles = nullptr;
        // Gives up this circle's share only; a copy still holding the list keeps it alive.
        containedObjects.reset();
    }
    BaseElement::Dispose(disposing);
}

} // namespace Vinesnap::GameMain
