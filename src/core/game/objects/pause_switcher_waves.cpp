/*
 * Draws the frozen-time overlay: a frame stretched to the overlay's size, and an animation pool
 * that receives bursts of waves on the four edges. Create puts the children together, adds the
 * fades and sizes everything last. After that Update drives the pace, moves the pool with the
 * overlay and spawns a burst whenever its timer runs out, while Resize refits the frame and the
 * live waves. A wave's rotation doubles as the mark of its edge, so CreateWaves and
 * ReflowActiveWaves must agree on the four angles. A missing frame or wave file leaves the rest
 * working.
 */
#include "core/game/objects/pause_switcher_waves.hpp"

#include "core/framework/core/numeric_conversions.hpp"
#include "core/framework/diagnostics/log.hpp"
#include "core/framework/visual/animations_pool.hpp"
#include "core/framework/visual/flash_xml_one_shot_effect.hpp"
#include "core/framework/visual/image.hpp"
#include "core/framework/visual/key_frame.hpp"
#include "core/framework/visual/timeline.hpp"
#include "core/game/objects/object_pictures.hpp"

#include <chrono>
#include <cmath>
#include <exception>
#include <string>

namespace Vinesnap::GameMain {

using Framework::Core::RGBAColor;
using Framework::Visual::AnimationsPool;
using Framework::Visual::BaseElement;
using Framework::Visual::FlashXmlOneShotEffect;
using Framework::Visual::Image;
using Framework::Visual::KeyFrame;
using Framework::Visual::Timeline;
namespace Diagnostics = Framework::Diagnostics;

namespace {

constexpr std::string_view LogCategory = "Game.PauseSwitcher";
constexpr std::string_view FrameAtlas = "obj_pause";
constexpr std::string_view WaveResource = "fx_pause";
constexpr float FadeSeconds = 0.1f;
// The frames' pictures carry a 3-unit margin on every side.
constexpr float FrameMargin = 6.0f;
constexpr int AdditiveBlending = 2;
constexpr int BottomWaves = 5;
constexpr int TopWaves = 5;
constexpr int SideWaves = 8;

struct PauseSwitcherWavesLog {
    static constexpr Diagnostics::LogMessage<std::string_view> WavesUnavailable{
        "WavesUnavailable", 1, Diagnostics::LogLevel::Warning,
        "The frozen-time waves '{File}' could not be read; the overlay shows its frame alone"};
};

// Seeds the overlay's own generator, so wave positions differ from run to run and their draws do
// not advance the random sequence shared by the game.
std::uint64_t TimeSeed() {
    return static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
}

// The key at time 0 sets the starting alpha and the second one ends the fade. As Update passes on
// slowed time, the 0.1 s take 0.1 / 0.8 = 0.125 s of real time.
std::unique_ptr<Timeline> Fade(float from, float to) {
    auto fade = std::make_unique<Timeline>(2);
    fade->AddKeyFrame(KeyFrame::MakeColor(RGBAColor(1.0f, 1.0f, 1.0f, from), KeyFrame::TransitionLinear, 0.0f));
    fade->AddKeyFrame(KeyFrame::MakeColor(RGBAColor(1.0f, 1.0f, 1.0f, to), KeyFrame::TransitionLinear, FadeSeconds));
    return fade;
}

} // namespace

PauseSwitcherWaves::PauseSwitcherWaves() : random(TimeSeed()) {}

PauseSwitcherWaves::~PauseSwitcherWaves() = default;

std::unique_ptr<PauseSwitcherWaves> PauseSwitcherWaves::Create(float width, float height, std::string_view waveFile) {
    auto overlay = std::make_unique<PauseSwitcherWaves>();
    overlay->visible = false;
    overlay->color = RGBAColor(1.0f, 1.0f, 1.0f, 0.0f);
    overlay->blendingMode = AdditiveBlending;

    // The inner frame is a child of the outer one, so it is not even tried when the outer picture
    // is missing.
    if (std::unique_ptr<Image> outer = MakeObjectPicture<Image>(LogCategory, FrameAtlas, FrameQuad)) {
        CentreOnParent(*outer);
        if (std::unique_ptr<Image> inner = MakeObjectPicture<Image>(LogCategory, FrameAtlas, InnerFrameQuad)) {
            CentreOnParent(*inner);
            inner->blendingMode = AdditiveBlending;
            overlay->innerFrame = inner.get();
            outer->AddChild(std::move(inner));
        }
        overlay->frame = outer.get();
        overlay->AddChild(std::move(outer));
    }
    auto waves = std::make_unique<AnimationsPool>();
    overlay->pool = waves.get();
    overlay->AddChild(std::move(waves));

    try {
        overlay->waveEffect = std::make_unique<FlashXmlOneShotEffect>(waveFile, std::string(WaveResource), false);
    } catch (const std::exception& error) {
        Diagnostics::Log::For(LogCategory).Write(PauseSwitcherWavesLog::WavesUnavailable, error, waveFile);
    }

    overlay->AddFadeTimelines();
    // Comes last because it scales the frame and places the pool, both of which must already be
    // set.
    overlay->Resize(width, height);
    return overlay;
}

void PauseSwitcherWaves::AddFadeTimelines() {
    std::unique_ptr<Timeline> in = Fade(0.0f, 1.0f);
    // The overlay is the delegate of both fades, so TimelineFinished has to tell them apart.
    in->delegate = this;
    AddTimelinewithID(std::move(in), FadeInTimeline);
    std::unique_ptr<Timeline> out = Fade(1.0f, 0.0f);
    out->delegate = this;
    AddTimelinewithID(std::move(out), FadeOutTimeline);
}

void PauseSwitcherWaves::Resize(float newWidth, float newHeight) {
    // The old size is kept before it is overwritten, since the reflow works out its ratios from
    // it.
    const int oldWidth = width;
    const int oldHeight = height;
    width = Framework::Core::RoundHalfEvenToInt(newWidth);
    height = Framework::Core::RoundHalfEvenToInt(newHeight);
    ReflowActiveWaves(oldWidth, oldHeight);
    FollowOrigin();
    if (frame != nullptr && frame->width > 0 && frame->height > 0) {
        const float w = static_cast<float>(frame->width);
        const float h = static_cast<float>(frame->height);
        // The margin is taken off so that the visible part, not the whole picture, spans the
        // overlay: a picture 106 wide on an overlay 200 wide gets 200 / (106 - 6) = 2.
        frame->scaleX = static_cast<float>(width) / (w - FrameMargin);
        frame->scaleY = static_cast<float>(height) / (h - FrameMargin);
        if (innerFrame != nullptr) {
            // Measured against the outer picture before scaling, because the outer frame's scale
            // applies to its child as well. With an outer width of 106 and an inner width of 56
            // this gives 100 / 50 = 2.
            innerFrame->scaleX = (w - FrameMargin) / (static_cast<float>(innerFrame->width) - FrameMargin);
            innerFrame->scaleY = (h - FrameMargin) / (static_cast<float>(innerFrame->height) - FrameMargin);
        }
    }
}

// Moves live waves to the new size: the coordinate along the edge is scaled and the one across it
// is set to the edge again. When the width goes from 400 to 800, a bottom wave at x 100 moves to
// 200. An old size of zero or less is turned away before the divisions, and an unchanged size
// needs no work.
void PauseSwitcherWaves::ReflowActiveWaves(int oldWidth, int oldHeight) {
    if (pool == nullptr || oldWidth <= 0 || oldHeight <= 0 || (oldWidth == width && oldHeight == height)) {
        return;
    }
    const float across = static_cast<float>(width) / static_cast<float>(oldWidth);
    const float down = static_cast<float>(height) / static_cast<float>(oldHeight);
    pool->ForEachChildByAscendingId([&](BaseElement& wave) {
        // Exact comparison works because the waves are spawned with these same literal angles; a
        // wave with another rotation is left where it is.
        if (wave.rotation == 0.0f) {
            wave.x *= across;
            wave.y = static_cast<float>(height);
        } else if (wave.rotation == 180.0f) {
            wave.x *= across;
            wave.y = 0.0f;
        } else if (wave.rotation == 90.0f) {
            wave.x = 0.0f;
            wave.y *= down;
        } else if (wave.rotation == -90.0f) {
            wave.x = static_cast<float>(width);
            wave.y *= down;
        }
    });
}

// Wave positions count from the overlay's top left corner, and the pool's translation adds where
// the overlay stands. Update repeats this at every step, so a moved overlay takes its waves along.
void PauseSwitcherWaves::FollowOrigin() {
    if (pool != nullptr) {
        pool->translateX = x;
        pool->translateY = y;
    }
}

void PauseSwitcherWaves::Update(float dt) {
    FollowOrigin();
    BaseElement::Update(dt * Pace);
    // The timer counts the unscaled dt, so the slower pace does not stretch the gap between
    // bursts.
    waveTimer += dt;
    // A step gives one burst at most, and the time beyond the limit is dropped: steps of 0.3 s
    // reach 0.9, fire, and start again from 0.
    if (waveTimer > BurstSeconds) {
        waveTimer = 0.0f;
        CreateWaves();
    }
}

int PauseSwitcherWaves::RandomUpTo(float value) {
    const int top = Framework::Core::SaturatingToInt(value);
    if (top <= 0) {
        return 0;
    }
    return static_cast<int>(std::floor(random.NextDouble() * (static_cast<double>(top) + 1.0)));
}

// Does nothing without an effect, which is the case after an unreadable wave file. Otherwise it
// spawns 5 + 5 + 8 + 8 = 26 waves, with a random place along the edge and a rotation that names
// the edge for later reflows.
void PauseSwitcherWaves::CreateWaves() {
    if (waveEffect == nullptr || pool == nullptr) {
        return;
    }
    const float w = static_cast<float>(width);
    const float h = static_cast<float>(height);
    for (int i = 0; i < BottomWaves; ++i) {
        waveEffect->SpawnInto(*pool, static_cast<float>(RandomUpTo(w)), h, WaveAnimation, 0.0f);
    }
    for (int i = 0; i < TopWaves; ++i) {
        waveEffect->SpawnInto(*pool, static_cast<float>(RandomUpTo(w)), 0.0f, WaveAnimation, 180.0f);
    }
    for (int i = 0; i < SideWaves; ++i) {
        waveEffect->SpawnInto(*pool, 0.0f, static_cast<float>(RandomUpTo(h)), WaveAnimation, 90.0f);
    }
    for (int i = 0; i < SideWaves; ++i) {
        waveEffect->SpawnInto(*pool, w, static_cast<float>(RandomUpTo(h)), WaveAnimation, -90.0f);
    }
}

void PauseSwitcherWaves::FadeIn() {
    // Shown before the fade starts, since an earlier fade-out may have hidden the overlay.
    visible = true;
    PlayTimeline(FadeInTimeline);
}

// The overlay stays visible while it fades; TimelineFinished hides it at the end.
void PauseSwitcherWaves::FadeOut() {
    PlayTimeline(FadeOutTimeline);
}

// The delegate interface asks for it, but the fades need nothing at their key frames.
void PauseSwitcherWaves::TimelinereachedKeyFramewithIndex(Timeline*, const KeyFrame&, int) {}

void PauseSwitcherWaves::TimelineFinished(Timeline* timeline) {
    // The fade-in reports here too and must not hide the overlay it has just shown.
    if (timeline != nullptr && timeline == GetTimeline(FadeOutTimeline)) {
        visible = false;
    }
}

void PauseSwitcherWaves::Dispose(bool disposing) {
    if (disposing) {
        // The pool and the frames are borrowed from the child list and are only forgotten here,
        // before the base class disposes; the wave effect is owned and is destroyed.
        pool = nullptr;
        frame = nullptr;
        innerFrame = nullptr;
        waveEffect.reset();
    }
    BaseElement::Dispose(disposing);
}

} // namespace Vinesnap::GameMain
