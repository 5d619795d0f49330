/*
 * Flies bats along randomly drawn curves, each read at the bat's own clock. The constructor makes
 * the layers empty and draws their delays; Update fills each layer once, when the swarm's clock
 * reaches its delay. After that the element tree updates the bats, and each one sets its own pose
 * and hides itself at the end.
 */
#include "core/game/seasonal/halloween_bat_swarm.hpp"

#include "core/game/menus/menu_theme.hpp"
#include "core/game/seasonal/special_events.hpp"

#include <cmath>

namespace Vinesnap::GameMain {

using Framework::Core::MathHelper;
using Framework::Core::RGBAColor;
using Framework::Visual::BaseElement;
using Framework::Visual::Image;

namespace {

constexpr std::int8_t TopLeft = BaseElement::AnchorLeft | BaseElement::AnchorTop;
constexpr std::int8_t Centre = BaseElement::AnchorHCenter | BaseElement::AnchorVCenter;

// Dividing by 2^32 keeps a 32-bit draw below 1.
double UnitSample() {
    return static_cast<double>(MathHelper::Arc4random()) / 4294967296.0;
}

// From about 0.50 to 0.63. Each colour channel draws its own value, so the bats differ slightly in
// tint.
float Grey() {
    return static_cast<float>(0.501961 + 0.12549 * UnitSample());
}

} // namespace

const HalloweenBatSwarm::Formula HalloweenBatSwarm::SmallScale{{0.5f, 0},    {0.75f, 0.25f}, {0, 0.5f},
                                                               {0.5f, 0.5f}, {5, 1},         {0, 0}};
const HalloweenBatSwarm::Formula HalloweenBatSwarm::LargeScale{{0.75f, 0},   {0.75f, 0.25f}, {0.5f, 0.5f},
                                                               {0.5f, 0.5f}, {5, 1},         {0, 0}};
// Has to follow the two scale formulas: it copies them, and these objects are initialised in the
// order they are defined. The first layer waits 0.2 to 0.3 s, the second 0.1 to 0.2 s and the
// third not at all.
const std::array<HalloweenBatSwarm::LayerSpec, 3> HalloweenBatSwarm::Layers{{
    {10, {0.2f, 0.1f}, 1, 1000, SmallScale},
    {30, {0.1f, 0.1f}, 2, 1000, SmallScale},
    {30, {0, 0}, 3, 1100, LargeScale},
}};

float HalloweenBatSwarm::Range::Sample() const {
    return static_cast<float>(Value + Delta * UnitSample());
}

float HalloweenBatSwarm::Curve::At(float t) const {
    return A0 + A1 * t + A2 * t * t + A3 * std::sin(A4 * t + A5);
}

// With A0 = 100, A3 = 20 and a sine of 1 at the start, the copy gets A0 = 80, and 80 + 20 gives
// 100 at t = 0.
HalloweenBatSwarm::Curve HalloweenBatSwarm::Curve::StartingAtA0() const {
    Curve shifted = *this;
    shifted.A0 = A0 - A3 * std::sin(A5);
    return shifted;
}

HalloweenBatSwarm::Curve HalloweenBatSwarm::Formula::Sample() const {
    Curve curve;
    curve.A0 = A0.Sample();
    curve.A1 = A1.Sample();
    curve.A2 = A2.Sample();
    curve.A3 = A3.Sample();
    curve.A4 = A4.Sample();
    curve.A5 = A5.Sample();
    return curve;
}

bool HalloweenBatSwarm::get_ReplacesConfetti() {
    return SpecialEvents::IsHalloween() && MenuTheme::get_Active() != MenuStyle::Fizzwork;
}

HalloweenBatSwarm::HalloweenBatSwarm() {
    parentAnchor = TopLeft;
    x = 1280; // the middle of the design width
    y = 0;
    touchable = false;
    for (std::size_t i = 0; i < Layers.size(); ++i) {
        auto layer = std::make_unique<BaseElement>();
        layer->parentAnchor = TopLeft;
        layers_[i] = layer.get();
        AddChild(std::move(layer));
        startDelays_[i] = Layers[i].Postpone.Sample();
    }
}

void HalloweenBatSwarm::Update(float dt) {
    // Runs before any layer is filled, so new bats get their first update on the swarm's next one.
    BaseElement::Update(dt);
    clock_ += dt;
    for (std::size_t i = 0; i < Layers.size(); ++i) {
        if (started_[i] || startDelays_[i] > clock_) {
            continue;
        }
        // Marked even if no bat can be made, so a missing atlas leaves the layer empty and is not
        // tried again.
        started_[i] = true;
        for (int n = 0; n < Layers[i].Count; ++n) {
            if (std::unique_ptr<Bat> bat = Bat::Create(Layers[i])) {
                layers_[i]->AddChild(std::move(bat));
            }
        }
    }
}

std::unique_ptr<HalloweenBatSwarm::Bat> HalloweenBatSwarm::Bat::Create(const LayerSpec& layer) {
    Framework::Visual::Texture2D* texture = Image::FindTextureForResource(Atlas);
    if (texture == nullptr) {
        return nullptr;
    }
    auto bat = std::make_unique<Bat>();
    bat->InitWithTexture(texture);
    bat->SetDrawQuad(layer.Quad);
    bat->anchor = Centre;
    bat->parentAnchor = TopLeft;
    bat->touchable = false;
    // Drawn one by one because C++ does not fix the order in which function arguments are
    // evaluated.
    const float red = Grey();
    const float green = Grey();
    const float blue = Grey();
    bat->color = RGBAColor(red, green, blue, 1);
    bat->X = Formula{{-200, 400}, {-300, 600}, {0, 0}, {-20, 40}, {10, 5}, {0, 0}}.Sample().StartingAtA0();
    // The negative A2 turns the dive into a climb. With A0 = 0, A1 = 600 and no wobble, the curve
    // peaks at 180 after 0.6 s, which Pose doubles to 360 units down, and the bat then rises past
    // its start.
    bat->Y = Formula{{100, -200}, {100, layer.DiveSpeedSpread}, {-500, 0}, {-20, 40}, {10, 2}, {0, 0}}
                 .Sample()
                 .StartingAtA0();
    bat->Rotation = Formula{{-30, 60}, {-10, 20}, {0, 0}, {10, 10}, {20, 10}, {10, 5}}.Sample();
    bat->Scale = layer.Scale.Sample();
    bat->Pose();
    return bat;
}

void HalloweenBatSwarm::Bat::Pose() {
    x = 2 * X.At(t);
    y = 2 * Y.At(t);
    rotation = Rotation.At(t);
    // The scale curve runs from 0 to 1 over the bat's life, so the 3 here goes with BatSeconds.
    scaleX = scaleY = Scale.At(t / 3);
}

void HalloweenBatSwarm::Bat::Update(float dt) {
    Image::Update(dt);
    // Posed before the clock moves on, so the first update still shows the pose at t = 0.
    Pose();
    t += dt;
    // A finished bat stays in its layer, invisible and no longer updated.
    if (t > BatSeconds) {
        visible = false;
        updateable = false;
    }
}

} // namespace Vinesnap::GameMain
