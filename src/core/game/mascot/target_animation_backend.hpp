#pragma once

#include "core/game/mascot/target_animation_state.hpp"

#include <cstdint>
#include <functional>

namespace Vinesnap::Framework::Visual {
class BaseElement;
class ITimelineDelegate;
} // namespace Vinesnap::Framework::Visual

namespace Vinesnap::GameMain {

class MawbitSkinDefinition;

// Which back-end a mascot has; the scene picks the back-end's own calls by it.
enum class TargetAnimationBackendKind : std::int32_t {
    Original = 0, // the classic sprite sheets (OriginalTargetAnimationBackend)
    FlashXml = 1, // a skin of the skin manifest (FlashXmlTargetAnimationBackend)
};

// A random integer from min to max, both included.
using TargetRandomRange = std::function<int(int min, int max)>;

// How one mascot looks: the scene decides what the mascot does and asks its back-end to show it.
// Game thread only; times in seconds, positions in design units.
//
// The declaration order of the members is part of the contract: Play is member 5,
// PlayRandomIdleVariant member 7, IsPlaying member 11 and GetSleepPulseDelaySeconds member 12,
// counted from 0 (the destructor comes last).
class ITargetAnimationBackend {
public:
    /* 0 */ virtual TargetAnimationBackendKind Kind() const = 0;
    // The manifest skin; none for the classic look.
    /* 1 */ virtual const MawbitSkinDefinition* SkinDefinition() const = 0;
    // The element the scene positions, scales, draws and hit-tests; the back-end owns it.
    /* 2 */ virtual Framework::Visual::BaseElement* RootElement() const = 0;
    // Starts the first animation; the delegate (the scene, or none for a preview) hears the idle
    // ticks: key frame 1 once per idle loop.
    /* 3 */ virtual void Initialize(Framework::Visual::ITimelineDelegate* delegate) = 0;
    /* 4 */ virtual bool IsJanuaryVariant() const = 0;
    // A state the back-end does not show is ignored (the mascot keeps its animation).
    /* 5 */ virtual void Play(TargetAnimationState state) = 0;
    /* 6 */ virtual void PlayBlink() = 0;
    /* 7 */ virtual void PlayRandomIdleVariant(const TargetRandomRange& randomRange) = 0;
    /* 8 */ virtual void SetSleepOverlayVisible(bool visible) = 0;
    /* 9 */ virtual void UpdateSleepOverlays(float dt) = 0;
    /* 10 */ virtual void SyncSleepOverlayPosition(float x, float y) = 0;
    /* 11 */ virtual bool IsPlaying(TargetAnimationState state) const = 0;
    // How long the mascot takes to fall asleep before its breathing pulse starts.
    /* 12 */ virtual float GetSleepPulseDelaySeconds() const = 0;
    /* 13 */ virtual void DrawSleepOverlays() = 0;
    /* 14 */ virtual void UpdateAdditionalOverlays(float dt) = 0;
    /* 15 */ virtual void SyncAdditionalOverlayPosition(float x, float y) = 0;
    virtual ~ITargetAnimationBackend() = default;
};

} // namespace Vinesnap::GameMain
