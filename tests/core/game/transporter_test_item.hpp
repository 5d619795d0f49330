#pragma once

#include "core/framework/core/vector.hpp"
#include "core/framework/visual/base_element.hpp"
#include "core/game/objects/transporter_item.hpp"

namespace Vinesnap::Testing {

// A small belt item of any kind, for the kinds whose classes live elsewhere: an element placed at
// its bind point that counts the companion calls it hears. Without `element` it is no element, and
// without `companions` it answers none of the companion interfaces.
class TestBeltItem : public Framework::Visual::BaseElement,
                     public GameMain::ITransporterItem,
                     public GameMain::ITransporterBindAware,
                     public GameMain::ITransporterSideSwitchAware {
public:
    TestBeltItem(GameMain::LevelObjectKind kind, float radius, float minScale = 0.5f, float maxScale = 1.0f)
        : kind_(kind), radius_(radius), minScale_(minScale), maxScale_(maxScale) {}

    void PlaceAt(float px, float py) {
        x = px;
        y = py;
    }

    GameMain::LevelObjectKind Kind() const override { return kind_; }
    float PositionOnTransporter() const override { return position; }
    void SetPositionOnTransporter(float value) override { position = value; }
    Framework::Core::Vector BindPoint() const override { return Framework::Core::Vector(x, y); }
    void SetBindPoint(const Framework::Core::Vector& point) override { PlaceAt(point.x, point.y); }
    float CollisionRadius() const override { return radius_; }
    float MinScale() const override { return minScale_; }
    float MaxScale() const override { return maxScale_; }
    void SetTransporterScale(float scale) override { transporterScale = scale; }
    void SetIsDrawnByTransporter(bool drawn) override { drawnByTransporter = drawn; }
    GameMain::ITransporterBindAware* AsBindAware() override { return companions ? this : nullptr; }
    GameMain::ITransporterSideSwitchAware* AsSideSwitchAware() override { return companions ? this : nullptr; }
    Framework::Visual::BaseElement* AsElement() override { return element ? this : nullptr; }
    void WillBind() override { ++willBindCalls; }
    void DidMoveToOtherSide() override { ++sideSwitches; }

    float position = 0.0f;
    float transporterScale = 1.0f;
    bool drawnByTransporter = false;
    bool element = true;
    bool companions = true;
    int willBindCalls = 0;
    int sideSwitches = 0;

private:
    GameMain::LevelObjectKind kind_;
    float radius_;
    float minScale_;
    float maxScale_;
};

} // namespace Vinesnap::Testing
