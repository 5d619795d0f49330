#pragma once

#include "core/framework/core/rectangle.hpp"
#include "core/framework/core/rgba_color.hpp"
#include "core/framework/core/vector.hpp"
#include "core/framework/core/vertex_types.hpp"
#include "core/framework/helpers/game_object.hpp"
#include "core/game/objects/anchor_motion.hpp"
#include "core/game/objects/grab_axis_resolver.hpp"
#include "core/game/objects/hook_modifiers.hpp"
#include "core/game/objects/rope_attachment.hpp"
#include "core/game/objects/rope_source.hpp"
#include "core/game/objects/spider_rider.hpp"
#include "core/game/objects/suction_mount.hpp"
#include "core/game/objects/transporter_item.hpp"
#include "core/game/objects/wheel_control.hpp"

#include <memory>
#include <optional>
#include <span>
#include <string>

namespace Vinesnap::Framework::Visual {
class Image;
}

namespace Vinesnap::GameMain {

class RotatedCircle;

// The hook: the fixed or moving point every rope of a level hangs from. It holds at most one rope
// in its life (its rope slot owns it) and is assembled from a rope source, an anchor motion and the
// optional wheel, sticker, spider and bee. The scene owns the hooks, steps them, routes touches to
// their parts and draws them.
class Grab : public Framework::Helpers::GameObject,
             public ITransporterItem,
             public ITransporterBindAware,
             public ITransporterSideSwitchAware,
             public ITransporterScaleAware {
public:
    // Squares around the hook in which a swipe snips nothing of its rope.
    static constexpr float WheelCutExclusionHalfSize = 110.0f;
    static constexpr float GunCutExclusionHalfSize = 15.0f;

    Grab();
    ~Grab() override;
    using FrameworkTypes::Dispose;

    // The parts chosen by GrabAxisResolver.
    void InstallAxis(GrabAxis axis);
    void SetSpider();
    void SetBee();
    void CreateAxisVisuals();
    void CreateRailVisuals();

    // A rope from the hook to the point, length long, its head pinned at the hook; a chain when
    // the hook is a chain anchor. Every rope of a hook is made this way (the level's rope, a candy
    // caught in reach, a fired gun).
    std::unique_ptr<Bungee> MakeRopeTo(Framework::Physics::ConstrainedPoint* point, float length) const;
    // Keeps an earlier rope (a refused one stays with the caller), then arms the spider.
    void SetRope(std::unique_ptr<Bungee>& rope);

    Bungee* Rope() const { return ropeAttachment.Rope(); }
    bool IsChainAnchor() const { return HasModifier(modifiers, HookModifiers::ChainAnchor); }
    bool IsInvisible() const { return HasModifier(modifiers, HookModifiers::Invisible); }
    WheelControl* Wheel() const { return wheel.get(); }
    SuctionMount* Mount() const { return mount.get(); }
    RailMotion* Rail() { return std::get_if<RailMotion>(&anchorMotion); }
    AutoRadiusSource* AutoRadius() { return std::get_if<AutoRadiusSource>(&ropeSource); }
    GunSource* Gun() { return std::get_if<GunSource>(&ropeSource); }
    Framework::Core::Vector Position() const { return Framework::Core::Vector(x, y); }

    void Update(float dt, bool hold) override;
    void Update(float dt) override;
    // The rope's head follows the hook and is pinned there.
    void SyncRopeAnchor();
    // The reach circle follows the hook.
    void ReCalcCircle();
    // The sticker's pictures follow its state; the hook follows the rope's head.
    void UpdateKickState();
    std::optional<Framework::Core::Rectangle> CutExclusionZone() const;
    // released: the rope let its candy go (false for a snip by the player).
    void OnRopeCut(bool released);
    std::string GetHookTextureResource() const;
    // Degrees from start to end as seen from centre; not wrapped.
    static float GetRotateAngleForStartEndCenter(const Framework::Core::Vector& start,
                                                 const Framework::Core::Vector& end,
                                                 const Framework::Core::Vector& center);

    // The reach circle's dashes, one antialiased line 3 units wide per pair of circle points.
    void DrawGrabCircle(const Framework::Core::RGBAColor& color);
    // Vertices shared by every hook's reach circle, grown to n when shorter.
    static std::span<Framework::Core::VertexPositionColor> GetGrabCircleVertexCache(int n);
    // What lies behind the ropes: the back picture or rail, and the reach circle.
    virtual void DrawBack();
    void Draw() override;

    // Conveyor belt contract.
    LevelObjectKind Kind() const override { return LevelObjectKind::Hook; }
    float PositionOnTransporter() const override { return positionOnTransporter_; }
    void SetPositionOnTransporter(float position) override { positionOnTransporter_ = position; }
    Framework::Core::Vector BindPoint() const override { return Position(); }
    void SetBindPoint(const Framework::Core::Vector& point) override;
    float CollisionRadius() const override { return 40.0f; }
    float MinScale() const override { return 0.5f; }
    float MaxScale() const override { return 1.0f; }
    void SetTransporterScale(float scale) override { TransporterScale = scale; }
    void SetIsDrawnByTransporter(bool drawn) override { IsDrawnByTransporter = drawn; }
    ITransporterBindAware* AsBindAware() override { return this; }
    ITransporterSideSwitchAware* AsSideSwitchAware() override { return this; }
    ITransporterScaleAware* AsScaleAware() override { return this; }
    Framework::Visual::BaseElement* AsElement() override { return this; }
    void WillBind() override { IsDrawnByTransporter = true; }
    // The intact rope jumps with the hook when a belt wraps it to its other end.
    void DidMoveToOtherSide() override;

    // Pictures drawn behind and in front of the rope (children of the hook, drawn by it).
    Framework::Visual::Image* backImage = nullptr;
    Framework::Visual::Image* frontImage = nullptr;
    RopeAttachment ropeAttachment;
    RopeSource ropeSource = PreAttachedSource();
    std::unique_ptr<WheelControl> wheel;
    AnchorMotion anchorMotion = StaticMotion();
    std::unique_ptr<SpiderRider> spider;
    // The turntable carrying the hook now; the turntable clears it when it lets go.
    RotatedCircle* boundCircle = nullptr;
    std::unique_ptr<SuctionMount> mount;
    // A child of the hook.
    Framework::Visual::Image* bee = nullptr;
    float TransporterScale = 1.0f;
    HookModifiers modifiers = HookModifiers::None;
    // Radians.
    float bindAngle = 0.0f;
    Framework::Core::Vector bindPosition;
    bool IsDrawnByTransporter = false;
    bool bombsHighPriority = false;

protected:
    void Dispose(bool disposing) override;

private:
    Framework::Visual::Image* AddPart(std::string_view resource, int quad, bool restoreCutTransparency,
                                      Framework::Visual::BaseElement* parent = nullptr);

    float positionOnTransporter_ = 0.0f;
};

} // namespace Vinesnap::GameMain
