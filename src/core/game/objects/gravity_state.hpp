#pragma once

#include "core/framework/core/vector.hpp"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Vinesnap::Framework::Visual {
class BaseElement;
class IButtonDelegation;
class Image;
class ToggleButton;
} // namespace Vinesnap::Framework::Visual

namespace Vinesnap::GameMain {

// The level's gravity and the switch that turns it upside down. It publishes the current vector to
// the point-mass physics, so every point that feels gravity follows a flip at once, and keeps the
// level's switch buttons and the planet pictures of packs that show one in step with it. The scene
// owns one, owns the buttons and pictures (the state only looks at them) and routes the taps.
class GravityState {
public:
    // An earth picture and where it was authored, before the background moved it.
    struct EarthAnimationPlacement {
        Framework::Visual::Image* Image = nullptr;
        Framework::Core::Vector AuthoredPosition;

        friend bool operator==(const EarthAnimationPlacement& a, const EarthAnimationPlacement& b) {
            return a.Image == b.Image && a.AuthoredPosition.x == b.AuthoredPosition.x &&
                   a.AuthoredPosition.y == b.AuthoredPosition.y;
        }
        std::string ToString() const;
    };

    // The switch's looks in "obj_star_idle" and the planet picture.
    static constexpr int NormalQuad = 21;
    static constexpr int InvertedQuad = 22;
    static constexpr int EarthQuad = 23;
    // The earth's turns: back to upright, and upside down.
    static constexpr int EarthNormalTimeline = 0;
    static constexpr int EarthInvertedTimeline = 1;

    GravityState() = default;
    GravityState(const GravityState&) = delete;
    GravityState& operator=(const GravityState&) = delete;

    // A level starts loading: no gravity, not inverted, no buttons and no pictures.
    void BeginLoad();

    // The level's gravity: an absent x is 0, an absent y the physics model's gravity per unit of
    // weight (784 classic, 2352 mobile).
    static Framework::Core::Vector LevelGravity(std::optional<float> x, std::optional<float> y);
    void SetBaseVector(const Framework::Core::Vector& gravity) { baseVector = gravity; }

    bool IsInverted() const { return isInverted; }
    // The level's gravity with y negated while inverted.
    Framework::Core::Vector CurrentVector() const;

    // The switch button of a gravitySwitch element, centred on the point and reporting its presses
    // to the delegate; none in a level whose gravity has no vertical part. The button is recorded
    // here (unless it already is) and handed to the scene, which adds it invisible and untouchable
    // and draws it through DrawButtons. None, logged, without the atlas.
    std::unique_ptr<Framework::Visual::ToggleButton> CreateSwitchButton(float x, float y,
                                                                        Framework::Visual::IButtonDelegation* delegate);
    void AddButton(Framework::Visual::ToggleButton* button);
    const std::vector<Framework::Visual::ToggleButton*>& Buttons() const { return buttons; }

    // A planet picture centred on the point, with its two half turns; none, logged, without the atlas.
    static std::unique_ptr<Framework::Visual::Image> CreateEarthPicture(float x, float y);
    // A missing picture is ignored; otherwise it is recorded at its current position.
    void AddEarthAnimation(Framework::Visual::Image* image);
    const std::vector<EarthAnimationPlacement>& EarthAnimations() const { return earthAnimations; }
    // Every picture moves to where it was authored plus the offset.
    void RelayoutEarthAnimations(float dx, float dy);
    void UpdateEarthAnimations(float dt);
    void DrawEarthAnimations();

    // Flips the gravity and brings everything in line, animated.
    void Toggle();
    // Publishes the current gravity (and no gravity at all for (0, 0)), turns every button to the
    // state and the pictures to their side: animated they play their half turn, otherwise they are
    // put there at once.
    void Synchronize(bool animated);

    // The shown look of some button takes a touch at the point.
    bool IsInToggleTouchZone(float x, float y) const;
    // The buttons' looks in their transforms; the element tree does not draw them.
    void DrawButtons();
    // Takes every button out of the element that holds it.
    void RemoveButtonsFrom(Framework::Visual::BaseElement& parent);

    // Touch slot pressing a button; -1 none.
    int touchIndex = -1;
    bool isInverted = false;
    Framework::Core::Vector baseVector;

private:
    std::vector<EarthAnimationPlacement> earthAnimations;
    std::vector<Framework::Visual::ToggleButton*> buttons;
};

} // namespace Vinesnap::GameMain
