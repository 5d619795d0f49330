/*
 * Sets the particles, timing and ribbon colours of the named trails. The constructors pass
 * emitters and numbers to a ribbon or particle base class, which does the work during a swipe.
 * GetRibbonColor then maps a position t along the ribbon to a colour, mostly by joining straight
 * ramps between fixed stops. Nothing here changes after construction, so a trail's look is tuned
 * through these numbers alone.
 */
#include "core/game/finger_traces/finger_trace_kinds.hpp"

#include "core/game/finger_traces/named_trace_presets.hpp"

#include <memory>
#include <vector>

namespace Vinesnap::GameMain {

using Framework::Core::RGBAColor;

namespace {

// Every named kind keeps its emitters going 0.1 s after each segment and averages the last 10
// segment directions; its ribbon grows from half-width 1 by 12.
constexpr float HoldTime = 0.1f;
constexpr float SegmentLife = 0.15f;
constexpr int DirectionWindow = 10;
constexpr float BaseHalfWidth = 1;
constexpr float HalfWidthGrowth = 12;

// Builds the list by moving each emitter in, in argument order. A braced initializer could not do
// this, because its elements are const and a unique_ptr cannot be copied.
template <class... Emitters> std::vector<std::unique_ptr<FingerParticles>> EmitterList(Emitters... emitters) {
    std::vector<std::unique_ptr<FingerParticles>> list;
    (list.push_back(std::move(emitters)), ...);
    return list;
}

// Does not limit u: from 0 to 1 with u = 1.4 gives 1.4.
float Lerp(float from, float to, float u) {
    return from + (to - from) * u;
}

// A ramp runs on past u = 1 where t allows it; packing the colour clamps every channel.
RGBAColor Lerp(const RGBAColor& from, const RGBAColor& to, float u) {
    return RGBAColor(Lerp(from.r, to.r, u), Lerp(from.g, to.g, u), Lerp(from.b, to.b, u), Lerp(from.a, to.a, u));
}

} // namespace

// Has no emitters, so the hold time and the number after it are 0. Its segments get 0.1 where the
// other kinds pass SegmentLife, so they expire sooner.
ClassicFingerTrace::ClassicFingerTrace()
    : RibbonFingerTrace({}, 0, 0, 0.1f, DirectionWindow, std::nullopt, 0, BaseHalfWidth, HalfWidthGrowth) {}

RGBAColor ClassicFingerTrace::GetRibbonColor(float) const {
    return RGBAColor(1, 1, 1, 1);
}

BubbleFingerTrace::BubbleFingerTrace()
    : ParticleFingerTrace(EmitterList(NamedTracePresets::CreateBubbleParticles()), HoldTime, 80, SegmentLife,
                          DirectionWindow) {}

// This kind has no ribbon colours or curve of its own, so its points come straight from the base
// class's helper.
void BubbleFingerTrace::AppendSampledPoints(std::vector<Framework::Core::Vector>& points) {
    AppendSegmentEndpoints(points);
}

StarFingerTrace::StarFingerTrace()
    : RibbonFingerTrace(EmitterList(NamedTracePresets::CreateStarParticles()), HoldTime, 50, SegmentLife,
                        DirectionWindow, 0, 48, BaseHalfWidth, HalfWidthGrowth) {}

RGBAColor StarFingerTrace::GetRibbonColor(float t) const {
    // Red and alpha stay 1; green and blue run through four stops, a third of the ribbon each leg.
    struct Stop {
        float g, b;
    };
    constexpr Stop stops[] = {{0.30196f, 0.99216f}, {0.64314f, 0.29412f}, {0.95294f, 0.20392f}, {1, 1}};
    constexpr float legStarts[] = {0, 0.33f, 0.66f};
    const int leg = t < 0.33f ? 0 : (t < 0.66f ? 1 : 2);
    // Neighbouring legs share a stop, which keeps the colour running on. At t = 0.5 the leg is 1
    // and u = 3 * 0.17 = 0.51, giving green 0.80 and blue 0.25. At t = 1 u is 1.02, slightly past
    // white, and relies on the clamping at packing.
    const float u = 3 * (t - legStarts[leg]);
    return RGBAColor(1, Lerp(stops[leg].g, stops[leg + 1].g, u), Lerp(stops[leg].b, stops[leg + 1].b, u), 1);
}

WinterFingerTrace::WinterFingerTrace()
    : RibbonFingerTrace(EmitterList(NamedTracePresets::CreateWinterParticles()), HoldTime, 50, SegmentLife,
                        DirectionWindow, 1, 48, BaseHalfWidth, HalfWidthGrowth) {}

RGBAColor WinterFingerTrace::GetRibbonColor(float t) const {
    // Fades in over the first half: t = 0.25 gives u = 0.5 and so alpha 0.5. At t = 0.5 the ramp
    // would end at exactly the colour the second half starts from, so the two must be changed
    // together.
    if (t < 0.5f) {
        return Lerp(RGBAColor(0.13f, 0.59608f, 0.75686f, 0), RGBAColor(0.51765f, 1, 1, 1), 2 * t);
    }
    // Only red still changes, from 0.51765 up to 1 at t = 1; t = 0.75 gives about 0.76.
    return RGBAColor(Lerp(0.51765f, 1, 2 * (t - 0.5f)), 1, 1, 1);
}

RedFingerTrace::RedFingerTrace()
    : RibbonFingerTrace(EmitterList(NamedTracePresets::CreateRedParticles(0.3f, FingerTraceBlendMode::Additive),
                                    NamedTracePresets::CreateRedParticles(0.75f, FingerTraceBlendMode::Alpha)),
                        HoldTime, 35, SegmentLife, DirectionWindow, std::nullopt, 0, BaseHalfWidth, HalfWidthGrowth) {}

RGBAColor RedFingerTrace::GetRibbonColor(float t) const {
    // The first ramp reaches its end colour at t = 0.5 and runs on to u = 1.4 before the second.
    if (t < 0.7f) {
        // Alpha is 2 * t, so the ribbon is half opaque at t = 0.25 and full from 0.5 on, where the
        // surplus is clamped.
        return Lerp(RGBAColor(0.7882f, 0.2157f, 0.298f, 0), RGBAColor(0.98824f, 0.20784f, 0.16863f, 1), 2 * t);
    }
    // At t = 1 u is only 0.6, so the ribbon ends between the two colours, with green at about 0.45
    // and not 0.62.
    return Lerp(RGBAColor(0.98824f, 0.20784f, 0.16863f, 1), RGBAColor(0.95294f, 0.61961f, 0.41961f, 1), 2 * (t - 0.7f));
}

EasterFingerTrace::EasterFingerTrace()
    : RibbonFingerTrace(EmitterList(NamedTracePresets::CreateAlphaParticles(52, 10)), HoldTime, 50, SegmentLife,
                        DirectionWindow, 2, 50, BaseHalfWidth, HalfWidthGrowth) {}

RGBAColor EasterFingerTrace::GetRibbonColor(float t) const {
    // White is reached at t = 1/3; up to 0.35 u goes as far as 1.05 and the clamped channels stay
    // at 1, so the change to constant white does not show.
    if (t < 0.35f) {
        const float u = 3 * t;
        return RGBAColor(Lerp(0.14118f, 1, u), Lerp(0.81961f, 1, u), Lerp(0.87451f, 1, u), 1);
    }
    return RGBAColor(1, 1, 1, 1);
}

MawbitBirthdayFingerTrace::MawbitBirthdayFingerTrace()
    : RibbonFingerTrace(EmitterList(NamedTracePresets::CreateAlphaParticles(43, 9)), HoldTime, 50, SegmentLife,
                        DirectionWindow, 2, 50, BaseHalfWidth, HalfWidthGrowth) {}

RGBAColor MawbitBirthdayFingerTrace::GetRibbonColor(float t) const {
    // The back-to-school and alphabet trails make the same call, so a change to this colour shows
    // in all three.
    return NamedTracePresets::GetGoldenRibbonColor(t, false);
}

BackToSchoolFingerTrace::BackToSchoolFingerTrace()
    : RibbonFingerTrace(EmitterList(NamedTracePresets::CreateAlphaParticles(39, 4)), HoldTime, 50, SegmentLife,
                        DirectionWindow, 2, 50, BaseHalfWidth, HalfWidthGrowth) {}

RGBAColor BackToSchoolFingerTrace::GetRibbonColor(float t) const {
    return NamedTracePresets::GetGoldenRibbonColor(t, false);
}

AlphabetFingerTrace::AlphabetFingerTrace()
    : RibbonFingerTrace(EmitterList(NamedTracePresets::CreateAlphaParticles(62, 5)), HoldTime, 50, SegmentLife,
                        DirectionWindow, 2, 50, BaseHalfWidth, HalfWidthGrowth) {}

RGBAColor AlphabetFingerTrace::GetRibbonColor(float t) const {
    return NamedTracePresets::GetGoldenRibbonColor(t, false);
}

Easter2016FingerTrace::Easter2016FingerTrace()
    : RibbonFingerTrace(EmitterList(NamedTracePresets::CreateAlphaParticles(30, 9)), HoldTime, 50, SegmentLife,
                        DirectionWindow, 2, 50, BaseHalfWidth, HalfWidthGrowth) {}

RGBAColor Easter2016FingerTrace::GetRibbonColor(float t) const {
    // The flag is true here, while the other three golden ribbons pass false.
    return NamedTracePresets::GetGoldenRibbonColor(t, true);
}

} // namespace Vinesnap::GameMain
