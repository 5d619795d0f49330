#pragma once

#include "core/framework/core/vector.hpp"
#include "core/framework/helpers/game_object.hpp"
#include "core/game/objects/transporter_item.hpp"

#include <memory>

namespace Vinesnap::GameMain {

class RotatedCircle;

// A bubble floating in the level until a candy body touches it; it then closes round the body and
// lifts it until it pops. The scene owns the bubbles and does the capturing, lifting and popping;
// around a captured candy the player sees the body's own overlay, while the captured bubble goes on
// drawing its picture without the highlight.
class Bubble : public Framework::Helpers::GameObject, public ITransporterItem, public ITransporterBindAware {
public:
    // The highlight drawn over the bubble; the scene removes it when a candy takes the bubble.
    static constexpr int OverlayChildId = 0;

    Bubble();
    ~Bubble() override;
    using FrameworkTypes::Dispose;

    // A level bubble centred on the point, or none (logged) when "obj_bubble" cannot be had.
    static std::unique_ptr<Bubble> Create(float x, float y);

    // Its picture unless a turntable holds it or a belt draws it; the highlight child either way.
    void Draw() override;

    // Conveyor belt contract.
    LevelObjectKind Kind() const override { return LevelObjectKind::Bubble; }
    Framework::Visual::BaseElement* AsElement() override { return this; }
    float PositionOnTransporter() const override { return positionOnTransporter_; }
    void SetPositionOnTransporter(float position) override { positionOnTransporter_ = position; }
    Framework::Core::Vector BindPoint() const override { return Framework::Core::Vector(x, y); }
    void SetBindPoint(const Framework::Core::Vector& point) override;
    float CollisionRadius() const override { return 85.0f; }
    float MinScale() const override { return 0.5f; }
    float MaxScale() const override { return 1.0f; }
    void SetTransporterScale(float scale) override { TransporterScale = scale; }
    void SetIsDrawnByTransporter(bool drawn) override { IsDrawnByTransporter = drawn; }
    ITransporterBindAware* AsBindAware() override { return this; }
    void WillBind() override { IsDrawnByTransporter = true; }

    // Radians: the turntable's angle when it took the bubble.
    float bindAngle = 0.0f;
    // The turntable turning the bubble now; the turntable clears it when it lets go.
    RotatedCircle* boundCircle = nullptr;
    // Where the turntable took it; the load position at first.
    Framework::Core::Vector bindPosition;
    float TransporterScale = 1.0f;
    // A candy body holds it (a ghost's bubble also while the ghost retires it). A level bubble the
    // candy lets go of (a pop, a candy leaving play) may take a candy again.
    bool isCaptured = false;
    // It lies on a turntable (or a ghost bubble touches a belt): it no longer draws its picture.
    bool isHeldByStructure = false;
    bool IsDrawnByTransporter = false;

protected:
    // The picture ("obj_bubble" quad 1, 2 or 3 at random, untrimmed) centred on the point with the
    // scene's bubble box, and the highlight (quad 0) over it. False when the atlas cannot be had.
    bool InitBubblePicture(float x, float y);
    // The quad, or the whole texture, at the draw position, in the state PreDraw set.
    void DrawOwnPicture();

private:
    float positionOnTransporter_ = 0.0f;
};

// Whether a candy touches a bubble: the square of half-size `half` round the bubble, its left and
// top edges inside, its right and bottom edges outside.
class BubbleCapture {
public:
    BubbleCapture() = delete;

    static bool Captures(const Framework::Core::Vector& candy, const Framework::Core::Vector& bubble, float half);
};

} // namespace Vinesnap::GameMain
