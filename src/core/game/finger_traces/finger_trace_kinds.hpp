/*
 * Declares the concrete trails other than lightning. Each class adds a constructor that configures
 * its base and one override: a colour for a position t on the ribbon kinds, the sampled points on
 * the bubble kind. None adds a field, so all state of a swipe lives in the base classes.
 */
#pragma once

#include "core/game/finger_traces/particle_finger_trace.hpp"
#include "core/game/finger_traces/ribbon_finger_trace.hpp"

namespace Vinesnap::GameMain {

// The plain white ribbon, without particles or glow.
class ClassicFingerTrace : public RibbonFingerTrace {
public:
    ClassicFingerTrace();
    Framework::Core::RGBAColor GetRibbonColor(float t) const override;
};

// Bubbles only, no ribbon.
class BubbleFingerTrace : public ParticleFingerTrace {
public:
    BubbleFingerTrace();

protected:
    void AppendSampledPoints(std::vector<Framework::Core::Vector>& points) override;
};

// One emitter over an opaque ribbon that runs from magenta through orange and yellow to white.
class StarFingerTrace : public RibbonFingerTrace {
public:
    StarFingerTrace();
    Framework::Core::RGBAColor GetRibbonColor(float t) const override;
};

// The ribbon is fully transparent blue at t = 0, opaque pale cyan at 0.5 and white at 1.
class WinterFingerTrace : public RibbonFingerTrace {
public:
    WinterFingerTrace();
    Framework::Core::RGBAColor GetRibbonColor(float t) const override;
};

// Red drops in two layers (a faint additive one under an opaque one) on a red ribbon.
class RedFingerTrace : public RibbonFingerTrace {
public:
    RedFingerTrace();
    Framework::Core::RGBAColor GetRibbonColor(float t) const override;
};

// The ribbon goes from turquoise at t = 0 to white at a third of its length and stays white.
class EasterFingerTrace : public RibbonFingerTrace {
public:
    EasterFingerTrace();
    Framework::Core::RGBAColor GetRibbonColor(float t) const override;
};

// Differs from the back-to-school and alphabet trails only in the two numbers given to its
// particle preset.
class MawbitBirthdayFingerTrace : public RibbonFingerTrace {
public:
    MawbitBirthdayFingerTrace();
    Framework::Core::RGBAColor GetRibbonColor(float t) const override;
};

class BackToSchoolFingerTrace : public RibbonFingerTrace {
public:
    BackToSchoolFingerTrace();
    Framework::Core::RGBAColor GetRibbonColor(float t) const override;
};

class AlphabetFingerTrace : public RibbonFingerTrace {
public:
    AlphabetFingerTrace();
    Framework::Core::RGBAColor GetRibbonColor(float t) const override;
};

class Easter2016FingerTrace : public RibbonFingerTrace {
public:
    Easter2016FingerTrace();
    Framework::Core::RGBAColor GetRibbonColor(float t) const override;
};

} // namespace Vinesnap::GameMain
