#pragma once

#include "core/framework/core/vector.hpp"
#include "core/framework/helpers/game_object.hpp"
#include "core/framework/visual/button_delegation.hpp"
#include "core/framework/visual/timeline_delegate.hpp"
#include "core/game/objects/object_services.hpp"

#include <functional>
#include <optional>
#include <string_view>

namespace Vinesnap::Framework::Visual {
class Button;
}

namespace Vinesnap::GameMain {

// A deadly bar of four lengths, or electrodes that are deadly only while they spark on their timer.
// A spike with a toggle id above 0 carries a button that turns every spike of that id by 90 degrees
// and back. The spike keeps its two collision lines; the scene runs the hit test and breaks candies.
class Spikes : public Framework::Helpers::GameObject,
               public Framework::Visual::ITimelineDelegate,
               public Framework::Visual::IButtonDelegation {
public:
    // The scene's handler that turns every spike of a toggle id.
    using RotateAllSpikesWithID = std::function<void(int toggleId)>;

    static constexpr int ElectrodeKind = 5;
    static constexpr int NotToggled = -1;
    // Electrodes: dark, and sparking.
    static constexpr int DarkTimeline = 0;
    static constexpr int SparkTimeline = 1;
    // The turn by a button press.
    static constexpr int TurnTimeline = 2;
    static constexpr int RotateButtonId = 0;
    // Seconds of a full quarter turn.
    static constexpr float QuarterTurnSeconds = 0.3f;

    struct Art {
        std::string_view texture;
        int quad = 0;
    };

    Spikes();
    ~Spikes() override;
    using FrameworkTypes::Dispose;
    using GameObject::Update;

    // Spikes of kind 1 to 4, electrodes of kind 5; none for another kind.
    static std::optional<Art> GetSpikeTextureAndQuad(int kind, bool toggled);

    // The bar centred on the point, turned by angle degrees, with the button of a toggle id above 0;
    // none for a kind without art or without its atlas (logged). A toggle id whose button quads the
    // atlas lacks makes no button (logged); the spike keeps its toggled art and widths.
    Spikes* InitWithPosXYWidthAndAngleToggled(float x, float y, int kind, float angle, int toggleId);
    // Makes the spike an electrode: dark for offTime + initialDelay seconds, then sparking for onTime
    // and dark for offTime in turn.
    void SetElectroTiming(float initialDelay, float on, float off);

    // The two collision lines from the position and rotation.
    void UpdateRotation();
    void TurnElectroOn();
    void TurnElectroOff();
    // Restarts the spark sound of a sparking electrode that has none (looped sounds were restarted).
    void ResumeElectricLoop();
    // The object update, the collision lines of a moving or turning bar, the electrode timer.
    void Update(float dt) override;
    // Turns the bar to its other position from wherever it stands now.
    void RotateSpikes();

    void TimelinereachedKeyFramewithIndex(Framework::Visual::Timeline* timeline,
                                          const Framework::Visual::KeyFrame& keyFrame, int index) override;
    void TimelineFinished(Framework::Visual::Timeline* timeline) override;
    void OnButtonPressed(int buttonId) override;

    // The level's size: 1 to 4 spike lengths, 5 electrodes.
    int kind = 0;
    int toggleId = NotToggled;
    // Degrees: the rotation at load; turns go between it and it + 90.
    float baseAngle = 0.0f;
    float angleRadians = 0.0f;
    bool isElectro = false;
    bool isOn = false;
    bool isRotating = false;
    bool isTurned = false;
    float initialDelay = 0.0f;
    float onTime = 0.0f;
    float offTime = 0.0f;
    // Seconds left in the electrode's current phase.
    float electroTimer = 0.0f;
    // "electric" while the electrode sparks.
    LoopedSound sparkSound;
    // A child of the spike.
    Framework::Visual::Button* rotateButton = nullptr;
    // The touch slot that pressed the rotate button; -1 none. Kept by the scene's touch handling.
    int rotateTouchIndex = -1;
    // Empty for toggle id 0.
    RotateAllSpikesWithID rotateAllSpikesWithID;
    Framework::Core::Vector line1Start;
    Framework::Core::Vector line1End;
    Framework::Core::Vector line2Start;
    Framework::Core::Vector line2End;

protected:
    void Dispose(bool disposing) override;

private:
    bool IsToggled() const { return toggleId != NotToggled; }
    void AddRotateButton(int id);
};

} // namespace Vinesnap::GameMain
