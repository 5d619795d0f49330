#pragma once

#include "core/framework/core/vector.hpp"
#include "core/framework/helpers/game_object.hpp"
#include "core/game/objects/hazard_overlays.hpp"
#include "core/game/objects/transporter_item.hpp"

#include <array>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace Vinesnap::Framework::Physics {
class ConstrainedPoint;
}

namespace Vinesnap::Framework::Visual {
class Image;
}

namespace Vinesnap::GameMain {

// What the axe and the bomb share: a hazard that hangs on ropes like a candy, its picture standing
// on its physics point, shown in a bubble's overlays when one holds it, and carried by belts by its
// position. The candy body owns the point; the hazard only looks at it.
class HangingHazard : public Framework::Helpers::GameObject, public ITransporterItem, public ITransporterBindAware {
public:
    ~HangingHazard() override;
    using FrameworkTypes::Dispose;

    // The picture stands on the point.
    void SyncToConstraint();
    // Nothing when invisible; otherwise the parts in order, then the visible overlays, under the
    // hazard's own transform.
    void Draw() override;

    float PositionOnTransporter() const override { return positionOnTransporter; }
    void SetPositionOnTransporter(float position) override { positionOnTransporter = position; }
    Framework::Core::Vector BindPoint() const override { return Framework::Core::Vector(x, y); }
    // Moves the point too, but not its previous position: the belt's move becomes its velocity.
    void SetBindPoint(const Framework::Core::Vector& bind) override;
    float MinScale() const override { return 0.5f; }
    float MaxScale() const override { return 1.0f; }
    void SetTransporterScale(float scale) override { transporterScale = scale; }
    void SetIsDrawnByTransporter(bool drawn) override { isDrawnByTransporter = drawn; }
    ITransporterBindAware* AsBindAware() override { return this; }
    Framework::Visual::BaseElement* AsElement() override { return this; }
    void WillBind() override { isDrawnByTransporter = true; }

    Framework::Physics::ConstrainedPoint* point;
    std::string number;
    Framework::Visual::BaseElement* bubble = nullptr;
    Framework::Visual::BaseElement* ghostBubble = nullptr;
    float positionOnTransporter = 0.0f;
    float transporterScale = 1.0f;
    bool isDrawnByTransporter = false;

protected:
    HangingHazard(Framework::Physics::ConstrainedPoint* hazardPoint, std::optional<std::string> hazardNumber);

    // A centred, premultiplied picture of that quad of the atlas as a child; none (logged once)
    // without the atlas.
    Framework::Visual::Image* AddPart(std::string_view atlas, int quad);
    // After the parts: the overlays become children, the hazard takes the size of its first
    // picture, centred, with a box to match, and stands on its point.
    void FinishParts(HazardOverlays overlays, const Framework::Visual::Image* first);
    void SetDrawnParts(std::initializer_list<Framework::Visual::BaseElement*> parts);
    // The candy the physics sees: a whole body on the point with this hazard as its pictures, the
    // hazard capabilities and a fixed contact distance.
    std::unique_ptr<CandyContext> MakeCandy(std::unique_ptr<Framework::Physics::ConstrainedPoint> body,
                                            float contactDistance);
    void Dispose(bool disposing) override;

private:
    static constexpr std::size_t MaxParts = 3;
    std::array<Framework::Visual::BaseElement*, MaxParts> drawnParts_{};
};

} // namespace Vinesnap::GameMain
