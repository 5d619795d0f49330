#pragma once

#include "core/framework/core/rgba_color.hpp"
#include "core/framework/core/vector.hpp"
#include "core/framework/helpers/game_object.hpp"
#include "core/game/objects/transporter_item.hpp"

#include <string>

namespace pugi {
class xml_node;
}

namespace Vinesnap::Framework::Visual {
class Animation;
class Image;
} // namespace Vinesnap::Framework::Visual

namespace Vinesnap::GameMain {

// A teleporter drawn as a hat (or a Christmas sock): a candy that falls into its opening comes out
// of another sock of the same group. Socks of groups above 1 wear a coloured band from the band
// palette. The scene runs the catch and the teleport with the sock's catch lines and state; a sock
// may move on a path and ride a belt.
class Sock : public Framework::Helpers::GameObject, public ITransporterItem, public ITransporterBindAware {
public:
    // Teleport states the scene keeps in `state`.
    static constexpr int StateTookFlyingCandy = 0;
    static constexpr int StateSentCandy = 1;
    static constexpr int StateReady = 2;
    // The sock turns about this point below its top edge.
    static constexpr float PivotBelowTop = 85.0f;

    Sock();
    ~Sock() override;
    using FrameworkTypes::Dispose;

    // The level's set-up of a sock element, in its order: art of the group, band, teleport puff,
    // size, position and pivot, quad and ready state, the element's angle and mover turned a
    // quarter, and the catch lines.
    void SetUpFromLevel(int levelGroup, const Framework::Core::Vector& position, const pugi::xml_node& element);

    void CreateAnimations(const std::string& texture);
    // k picks the quad pair 2k, 2k + 1 of "obj_hat_maskable"; only the second layer is tinted.
    void CreateBand(int k, const Framework::Core::RGBAColor& color);
    Framework::Visual::Image* AddBandLayer(int quad);
    // The two catch lines of the opening, turned with the sock.
    void UpdateRotation();

    void Update(float dt) override;
    void Draw() override;

    // Conveyor belt contract: held by a point near the middle of the body.
    LevelObjectKind Kind() const override { return LevelObjectKind::Sock; }
    float PositionOnTransporter() const override { return positionOnTransporter; }
    void SetPositionOnTransporter(float position) override { positionOnTransporter = position; }
    Framework::Core::Vector BindPoint() const override;
    void SetBindPoint(const Framework::Core::Vector& point) override;
    float CollisionRadius() const override { return 90.0f; }
    float MinScale() const override { return 0.35f; }
    float MaxScale() const override { return 0.7f; }
    void SetTransporterScale(float scale) override { transporterScale = scale; }
    void SetIsDrawnByTransporter(bool drawn) override { isDrawnByTransporter = drawn; }
    ITransporterBindAware* AsBindAware() override { return this; }
    Framework::Visual::BaseElement* AsElement() override { return this; }
    void WillBind() override { isDrawnByTransporter = true; }

    int group = 0;
    std::string textureName;
    // Children of the sock.
    Framework::Visual::Animation* teleportAnimation = nullptr;
    Framework::Visual::Image* bandBase = nullptr;
    Framework::Visual::Image* bandTint = nullptr;
    float angleRadians = 0.0f;
    // Seconds until the sock may take a candy again; run down by the scene.
    float cooldown = 0.0f;
    Framework::Core::Vector topStart;
    Framework::Core::Vector topEnd;
    Framework::Core::Vector bottomStart;
    Framework::Core::Vector bottomEnd;
    float positionOnTransporter = 0.0f;
    float transporterScale = 1.0f;
    bool isDrawnByTransporter = false;

protected:
    void Dispose(bool disposing) override;

private:
    Framework::Core::Vector BindOffset() const;
};

} // namespace Vinesnap::GameMain
