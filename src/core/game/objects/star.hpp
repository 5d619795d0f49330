#pragma once

#include "core/framework/core/vector.hpp"
#include "core/framework/helpers/game_object.hpp"
#include "core/game/objects/transporter_item.hpp"

namespace Vinesnap::Framework::Visual {
class Animation;
class Image;
} // namespace Vinesnap::Framework::Visual

namespace Vinesnap::GameMain {

// A collectible star. It bobs where the level put it; a timed star shows a radial countdown and
// vanishes when its time is up; in a night level it is dark until a light falls on it, and only a
// lit star can be collected. The scene owns the stars, collects them and removes them.
class Star : public Framework::Helpers::GameObject, public ITransporterItem, public ITransporterBindAware {
public:
    // The star's own timelines: the bob, and the vanishing of a timed star whose time ran out.
    static constexpr int BobTimeline = 0;
    static constexpr int VanishTimeline = 1;
    // The timer's fading when the time ran out.
    static constexpr int TimerFadeTimeline = 1;
    static constexpr int TimerDialQuad = 20;
    static constexpr int TimerFillQuad = 19;

    Star();
    ~Star() override;
    using FrameworkTypes::Dispose;
    using GameObject::Update;

    // Builds the pictures and timelines once the scene has set the position, isNight and timeout.
    // False (logged) without "obj_star_idle"; a missing night picture only costs that piece.
    bool CreateAnimations();
    // The countdown, the night cross-fade, then the object update.
    void Update(float dt) override;
    // The countdown dial, then the star's pictures.
    void Draw() override;
    // Lights or darkens a night star; a star that starts dark shows no fade. Outside a night
    // level a star is always lit.
    void SetLitState(bool lit);
    // Moves an element's alpha by delta within 0..1; nothing without an element.
    static void AdjustNightAlpha(Framework::Visual::BaseElement* element, float delta);
    void UpdateNightVisibility();
    // The fraction of a full turn of the timer's quad, as a pie from the top.
    void DrawTimedFullRadial(int quad, float fraction);

    // Conveyor belt contract.
    LevelObjectKind Kind() const override { return LevelObjectKind::Star; }
    Framework::Visual::BaseElement* AsElement() override { return this; }
    // A star on a belt stops bobbing for good.
    void WillBind() override;
    float PositionOnTransporter() const override { return positionOnTransporter_; }
    void SetPositionOnTransporter(float position) override { positionOnTransporter_ = position; }
    Framework::Core::Vector BindPoint() const override { return Framework::Core::Vector(x, y); }
    void SetBindPoint(const Framework::Core::Vector& point) override;
    float CollisionRadius() const override { return 60.0f; }
    float MinScale() const override { return 0.5f; }
    float MaxScale() const override { return 1.0f; }
    void SetTransporterScale(float scale) override { TransporterScale = scale; }
    void SetIsDrawnByTransporter(bool drawn) override { IsDrawnByTransporter = drawn; }
    ITransporterBindAware* AsBindAware() override { return this; }

    // Seconds of a timed star's countdown.
    float timeLeft = 0.0f;
    // The pieces are children of the star; the dial is hidden and drawn by the star itself.
    Framework::Visual::Image* timerImage = nullptr;
    Framework::Visual::Animation* starBody = nullptr;
    Framework::Visual::Animation* unlitStar = nullptr;
    Framework::Helpers::GameObject* glow = nullptr;
    Framework::Visual::Animation* lightUp = nullptr;
    Framework::Visual::Animation* darken = nullptr;
    // Seconds from the level; 0 for a star that is not timed.
    float timeout = 0.0f;
    float TransporterScale = 1.0f;
    bool isNight = false;
    bool IsDrawnByTransporter = false;
    bool litStateKnown = false;
    bool isLit = false;

protected:
    void Dispose(bool disposing) override;

private:
    float positionOnTransporter_ = 0.0f;
};

} // namespace Vinesnap::GameMain
