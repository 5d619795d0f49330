/*
 * Builds, animates and draws a level's water as one element whose children are the light images
 * and an effects pool holding the bubble stream inside a clip. Initialisation looks up the atlas
 * first, because the wave sizes and the pictures come from it. Update steps the children, the two
 * wave offsets and the delayed restarts that TimelineFinished queues when a light has faded.
 * Drawing is split in two so that other objects can be drawn between the layers. Dispose sets a
 * flag and clears the borrowed child pointers, and the public entry points test these before
 * touching anything.
 */
#include "core/game/objects/water_element.hpp"

#include "core/common/delayed_dispatcher.hpp"
#include "core/framework/core/math_helper.hpp"
#include "core/framework/core/numeric_conversions.hpp"
#include "core/framework/core/renderer.hpp"
#include "core/framework/diagnostics/log.hpp"
#include "core/framework/helpers/mover.hpp"
#include "core/framework/platform/render_backend.hpp"
#include "core/framework/visual/animations_pool.hpp"
#include "core/framework/visual/draw_helper.hpp"
#include "core/framework/visual/key_frame.hpp"
#include "core/framework/visual/texture_2d.hpp"
#include "core/framework/visual/timeline.hpp"
#include "core/game/objects/object_pictures.hpp"
#include "core/game/objects/scissor_element.hpp"
#include "core/game/objects/water_particles.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <exception>

namespace Vinesnap::GameMain {

using Framework::Core::MathHelper;
using Framework::Core::Renderer;
using Framework::Core::RGBAColor;
using Framework::Core::Vector;
using Framework::Helpers::Mover;
using Framework::Platform::BlendingFactor;
using Framework::Visual::AnimationsPool;
using Framework::Visual::BaseElement;
using Framework::Visual::DrawHelper;
using Framework::Visual::Image;
using Framework::Visual::ITimelineDelegate;
using Framework::Visual::KeyFrame;
using Framework::Visual::Particles;
using Framework::Visual::Texture2D;
using Framework::Visual::Timeline;
namespace Diagnostics = Framework::Diagnostics;

namespace {

constexpr std::string_view Atlas = "water_tile";
constexpr float FadeInSeconds = 0.7f;
constexpr float HoldSeconds = 0.6f;
constexpr float FadeOutSeconds = 0.7f;

struct WaterElementLog {
    static constexpr Diagnostics::LogMessage<> CreateFailed{"CreateFailed", 1, Diagnostics::LogLevel::Warning,
                                                            "Could not create the water element."};
};

constexpr std::int8_t TopLeft = BaseElement::AnchorLeft | BaseElement::AnchorTop;

// Infinity becomes 0 here, where the saturating conversion alone would give the largest int and a
// water that wide.
int WholeUnits(float value) {
    return std::isfinite(value) ? Framework::Core::SaturatingToInt(value) : 0;
}

void WarnCreateFailed() {
    Diagnostics::Log::For("Content.Resources").Write(WaterElementLog::CreateFailed);
}

} // namespace

WaterElement::WaterElement() = default;

WaterElement::~WaterElement() = default;

// A failed initialisation and an exception both end in a warning and a null result, and the
// unique_ptr frees a half-built water on the way out.
std::unique_ptr<WaterElement> WaterElement::CreateWithWidthHeight(float waterWidth, float waterHeight) {
    try {
        auto water = std::make_unique<WaterElement>();
        if (!water->InitWithWidthHeight(waterWidth, waterHeight)) {
            WarnCreateFailed();
            return nullptr;
        }
        return water;
    } catch (const std::exception& error) {
        Diagnostics::Log::For("Content.Resources").Write(WaterElementLog::CreateFailed, error);
        return nullptr;
    }
}

std::unique_ptr<WaterElement> WaterElement::CreateForLevel(float waterHeight, float mapLeft, float mapWidth,
                                                           float mapBottom) {
    std::unique_ptr<WaterElement> water = CreateWithWidthHeight(std::max(ScreenWidth, mapWidth), waterHeight);
    if (water != nullptr) {
        // A map 2000 wide gets water 2560 wide at x 0, while a map 3000 wide gets water 3000 wide
        // at mapLeft. With the map's bottom at 1440 and a height of 300 the surface lies at 1140.
        water->x = mapWidth < ScreenWidth ? 0.0f : mapLeft;
        water->y = mapBottom - waterHeight;
    }
    return water;
}

// Keeps the spot in the middle half of the water: a width of 2560 gives 640 to 1920. The product
// is taken in 64 bits because three times a large width would overflow an int.
int WaterElement::RandomSpotX() const {
    const auto wide = static_cast<std::int64_t>(width);
    return MathHelper::RND_RANGE(static_cast<int>(wide / 4), static_cast<int>(3 * wide / 4));
}

bool WaterElement::InitWithWidthHeight(float waterWidth, float waterHeight) {
    Texture2D* atlas = Image::FindTextureForResource(Atlas);
    if (atlas == nullptr) {
        return false;
    }
    InitWithTexture(atlas);
    width = WholeUnits(waterWidth);
    height = WholeUnits(waterHeight);
    surfaceSize = Image::GetQuadSize(*atlas, SurfaceQuad);
    bottomSize = Image::GetQuadSize(*atlas, BottomQuad);
    frontWaveSize = Image::GetQuadSize(*atlas, FrontWaveQuad);
    backWaveSize = Image::GetQuadSize(*atlas, BackWaveQuad);
    // The back offset starts at a full wave and counts down while the front one counts up from 0,
    // so the two layers drift in opposite directions.
    backScroll = backWaveSize.x;

    const double wide = static_cast<double>(width);
    for (int i = 0; i < Shafts; ++i) {
        // The outermost shafts are half as strong. The positions below start one step left of the
        // water: at a width of 2560 the eleven shafts run from -256 to 2304, 256 apart.
        const float alpha = i == 0 || i == Shafts - 1 ? 0.5f : 1.0f;
        std::unique_ptr<Image> shaft =
            CreateLightWithXPosquadalphaColordelegate(static_cast<float>(static_cast<double>(i - 1) * wide / 10.0),
                                                      ShaftQuad, RGBAColor(1.0f, 1.0f, 1.0f, alpha), this);
        lights.push_back(shaft.get());
        AddChild(std::move(shaft));
    }
    const int spotX = RandomSpotX();
    std::unique_ptr<Image> spotLight = CreateLightWithXPosquadalphaColordelegate(
        static_cast<float>(spotX), SpotQuad, RGBAColor(1.0f, 1.0f, 1.0f, 0.6f), this);
    spotLight->name = "spot";
    spot = spotLight.get();
    AddChild(std::move(spotLight));

    // The water fades in when it appears.
    auto fadeIn = std::make_unique<Timeline>(2);
    fadeIn->AddKeyFrame(KeyFrame::MakeColor(RGBAColor(0.0f, 0.0f, 0.0f, 0.0f), KeyFrame::TransitionImmediate, 0.0f));
    fadeIn->AddKeyFrame(KeyFrame::MakeColor(RGBAColor(1.0f, 1.0f, 1.0f, 1.0f), KeyFrame::TransitionLinear, 0.1f));
    AddTimelinewithID(std::move(fadeIn), 0);
    PlayTimeline(0);

    auto effects = std::make_unique<AnimationsPool>();
    effects->anchor = TopLeft;
    effects->parentAnchor = TopLeft;
    // The raw pointer is taken before the move, since effects is empty once AddChild owns the
    // pool.
    pool = effects.get();
    AddChild(std::move(effects));

    auto stream = std::make_unique<WaterBubbles>();
    stream->InitWithTotalParticlesandImageGrid(BubbleCapacity, Image::FromResource(Atlas));
    stream->blendAdditive = true;
    stream->width = width;
    stream->height = height;
    // The emitter sits in the middle with a spread of half the width to either side, so for 2560
    // bubbles start anywhere from 0 to 2560. The spread is set again here because the stream
    // worked out its own before it was given this width.
    stream->x = static_cast<float>(width) / 2.0f;
    stream->posVar = Vector(static_cast<float>(width) / 2.0f, 0.0f);
    AnimationsPool* owner = pool;
    // The callback holds a copy of the pool pointer, so it does not depend on the member that
    // Dispose clears.
    stream->onFinished = [owner](Particles* system) { owner->ParticlesFinished(system); };
    stream->StartSystem(1);
    bubbles = stream.get();

    auto clip = std::make_unique<ScissorElement>();
    clip->width = width;
    clip->height = height;
    // The clip begins one front wave below the surface, so rising bubbles are cut off before they
    // reach the crest.
    clip->y = frontWaveSize.y;
    clip->AddChild(std::move(stream));
    bubbleClip = clip.get();
    pool->AddChild(std::move(clip));
    return true;
}

// Gives the light two timelines: a wait of one key frame, whose action starts the fade, and the
// fade itself. The random wait of 0 to 2 seconds, in tenths, keeps lights made together from
// blinking in step. The caller owns the result and must keep the delegate alive as long as the
// fade can report to it.
std::unique_ptr<Image> WaterElement::CreateLightWithXPosquadalphaColordelegate(float lightX, int quad,
                                                                               const RGBAColor& colour,
                                                                               ITimelineDelegate* delegate) {
    auto light = std::make_unique<Image>();
    Image::InitializeFromResource(light.get(), Atlas, quad);
    light->anchor = TopLeft;
    light->parentAnchor = TopLeft;
    light->x = lightX;
    const RGBAColor transparent(0.0f, 0.0f, 0.0f, 0.0f);
    // Without this the light would show at its default colour during the wait, before the fade's
    // first key frame applies.
    light->color = transparent;

    auto fade = std::make_unique<Timeline>(4);
    fade->AddKeyFrame(KeyFrame::MakeColor(transparent, KeyFrame::TransitionImmediate, 0.0f));
    fade->AddKeyFrame(KeyFrame::MakeColor(colour, KeyFrame::TransitionLinear, FadeInSeconds));
    // Repeating the same colour holds the light steady between fading in and fading out.
    fade->AddKeyFrame(KeyFrame::MakeColor(colour, KeyFrame::TransitionLinear, HoldSeconds));
    fade->AddKeyFrame(KeyFrame::MakeColor(transparent, KeyFrame::TransitionLinear, FadeOutSeconds));
    // Only the fade is given the delegate, so that its end, and not the end of the wait, leads to
    // a restart.
    fade->delegate = delegate;
    light->AddTimelinewithID(std::move(fade), FadeTimeline);

    const float wait = static_cast<float>(MathHelper::RND_RANGE(0, 20)) / 10.0f;
    auto start = std::make_unique<Timeline>(1);
    start->AddKeyFrame(KeyFrame::MakeSingleAction(light.get(), "ACTION_PLAY_TIMELINE", 0, FadeTimeline, wait));
    light->AddTimelinewithID(std::move(start), WaitTimeline);
    light->PlayTimeline(WaitTimeline);
    return light;
}

// The argument must have been converted from a BaseElement pointer, since the cast from void
// checks nothing. It plays the fade directly and skips the wait timeline, because the dispatcher's
// delay has already taken its place.
void WaterElement::Selector_playFirstTimeline(void* element) {
    if (element != nullptr) {
        static_cast<BaseElement*>(element)->PlayTimeline(FadeTimeline);
    }
}

void WaterElement::TimelineFinished(Timeline* timeline) {
    if (disposed || timeline == nullptr || timeline->element == nullptr) {
        return;
    }
    // The dispatcher is made when the first fade ends; Update allows for its absence until then.
    if (dispatcher == nullptr) {
        dispatcher = std::make_unique<Helpers::DelayedDispatcher>();
    }
    const float delay = static_cast<float>(MathHelper::RND_RANGE(0, 20)) / 20.0f;
    dispatcher->CallObjectSelectorParamafterDelay(Selector_playFirstTimeline, timeline->element, delay);
    // The spot has just faded to transparent, so its jump to a new place is not seen.
    if (timeline->element == spot) {
        spot->x = static_cast<float>(RandomSpotX());
    }
}

void WaterElement::TimelinereachedKeyFramewithIndex(Timeline*, const KeyFrame&, int) {}

void WaterElement::Update(float dt) {
    if (disposed) {
        return;
    }
    // The children go first, so a fade that ends in this step has its restart queued before the
    // dispatcher is updated below.
    Image::Update(dt);
    // Each offset runs across one wave width and then starts over, which does not show because the
    // tiled picture repeats at that width. A wave 200 wide takes two seconds at this speed.
    if (Mover::MoveVariableToTarget(backScroll, 0.0f, WaveSpeed, dt)) {
        backScroll = backWaveSize.x;
    }
    if (Mover::MoveVariableToTarget(frontScroll, frontWaveSize.x, WaveSpeed, dt)) {
        frontScroll = 0.0f;
    }
    if (bubbles != nullptr) {
        // The emitter is put on the water's bottom edge at each step, so new bubbles follow a
        // change of y or height without a separate call.
        bubbles->y = y + static_cast<float>(height);
    }
    if (dispatcher != nullptr) {
        dispatcher->Update(dt);
    }
}

void WaterElement::Draw() {
    DrawFront();
}

void WaterElement::DrawBack() {
    if (disposed || texture == nullptr) {
        return;
    }
    const float w = static_cast<float>(width);
    Renderer::SetColor(color.ToWhiteAlphaColor());
    // Water that ends at 1300 still has its band end at 1440, while water that ends at 1600 has it
    // end at 1600.
    const float bandBottom = std::max(y + static_cast<float>(height), ScreenBottom);
    DrawHelper::DrawImageTiledInternal(*texture, BottomQuad, x, bandBottom - bottomSize.y, w, bottomSize.y, true);
    // The start is rounded up and the extra width down, so the wave's right end never passes the
    // water's. An offset of 30.4 starts the wave 31 units to the left and makes it only 30 wider.
    DrawHelper::DrawImageTiledInternal(*texture, BackWaveQuad, x - std::ceil(backScroll), y, std::floor(backScroll) + w,
                                       backWaveSize.y, true);
    // The colour is renderer state that outlasts this call, so it is put back for whatever draws
    // next.
    Renderer::SetColor(Renderer::OpaqueWhite);
}

void WaterElement::DrawFront() {
    if (disposed || texture == nullptr) {
        return;
    }
    const float w = static_cast<float>(width);
    PreDraw();
    DrawHelper::DrawImageTiledInternal(*texture, SurfaceQuad, x, y, w, surfaceSize.y, true);
    // The light and the bubbles brighten what lies under them.
    Renderer::SetBlendFunc(BlendingFactor::SrcAlpha, BlendingFactor::One);
    // The children are drawn by hand at this point so that they land over the surface, under the
    // front wave and inside the additive blending.
    ForEachChildByAscendingId([](BaseElement& child) {
        if (child.visible) {
            child.Draw();
        }
    });
    // Blending for premultiplied alpha must be back before the front wave, which would otherwise
    // brighten the scene instead of covering it.
    Renderer::SetBlendFunc(BlendingFactor::One, BlendingFactor::OneMinusSrcAlpha);
    // The water's colour is set again because drawing the children may have changed it.
    Renderer::SetColor(color.ToWhiteAlphaColor());
    DrawHelper::DrawImageTiledInternal(*texture, FrontWaveQuad, x - std::ceil(frontScroll), y,
                                       std::floor(frontScroll) + w, frontWaveSize.y, true);
    Renderer::SetColor(Renderer::OpaqueWhite);
    RestoreTransformations();
}

// Changes the covered area while keeping y, the surface, where it is. Children are moved rather
// than rebuilt, so running fades and bubbles carry on.
void WaterElement::RelayoutCoverage(float left, float right, float bottom) {
    if (disposed) {
        return;
    }
    // The spot's relative place must be read before the width changes. A spot at 1280 of 2560
    // gives 0.5 and lands at 2000 when the width becomes 4000; a zero width falls back to the
    // middle.
    const float spotAt = width == 0 || spot == nullptr ? 0.5f : spot->x / static_cast<float>(width);
    x = std::floor(left);
    // Rounding outward covers partly touched units: left 10.6 and right 20.2 give x 10 and width
    // 11. Reversed edges, or a bottom above the surface, give 0 rather than a negative size.
    width = std::max(0, WholeUnits(std::ceil(right) - std::floor(left)));
    height = std::max(0, WholeUnits(std::ceil(bottom - y)));
    const float w = static_cast<float>(width);
    if (bubbles != nullptr) {
        bubbles->width = width;
        bubbles->height = height;
        bubbles->x = w / 2.0f;
        bubbles->posVar.x = w / 2.0f;
    }
    if (bubbleClip != nullptr) {
        bubbleClip->width = width;
        bubbleClip->height = height;
    }
    const std::size_t n = lights.size();
    // Repeats the spacing chosen at initialisation, a tenth of the width for eleven shafts. The
    // test for more than one light keeps the divisor from being zero.
    for (std::size_t i = 0; i < n && n > 1; ++i) {
        lights[i]->x = w / static_cast<float>(n - 1) * (static_cast<float>(i) - 1.0f);
    }
    if (spot != nullptr) {
        spot->x = std::clamp(w * spotAt, w / 4.0f, 3.0f * w / 4.0f);
    }
}

// Converts the clip from world to screen units: with the water at x 0, the camera at 100 and a
// scale of 0.5, the clip starts at -50. Writing the test as a negated comparison also turns away a
// scale that is not a number.
void WaterElement::RelayoutViewportClip(const Vector& camera, float scale) {
    if (disposed || bubbleClip == nullptr || !(scale > 0.0f)) {
        return;
    }
    bubbleClip->x = (x - camera.x) * scale;
    bubbleClip->y = (y + frontWaveSize.y - camera.y) * scale;
    bubbleClip->width = WholeUnits(std::ceil(static_cast<float>(width) * scale));
    bubbleClip->height = WholeUnits(std::ceil(static_cast<float>(height) * scale));
}

void WaterElement::AddParticlesAtXY(float tapX, float tapY) {
    if (disposed || bubbles == nullptr) {
        return;
    }
    const bool across = x <= tapX && tapX <= x + static_cast<float>(width);
    const bool below = y < tapY && tapY <= y + static_cast<float>(height);
    if (!across || !below) {
        return;
    }
    // The tap borrows the emitter of the steady stream. Its place and spread must be put back
    // afterwards, or the stream would go on rising from the tap.
    const Vector stream(bubbles->x, bubbles->y);
    bubbles->x = tapX;
    bubbles->y = tapY;
    bubbles->posVar = Vector(10.0f, 10.0f);
    for (int i = 0; i < 3; ++i) {
        bubbles->AddParticle();
    }
    bubbles->x = stream.x;
    bubbles->y = stream.y;
    bubbles->posVar = Vector(static_cast<float>(width) / 2.0f, 0.0f);
}

void WaterElement::AddWaterParticlesAtXY(float splashX, float splashY) {
    if (disposed || pool == nullptr) {
        return;
    }
    std::unique_ptr<Image> dropImage = MakeObjectPicture<Image>("Game.Water", Atlas, -1);
    if (dropImage == nullptr) {
        return;
    }
    auto drops = std::make_unique<WaterDrops>();
    drops->InitWithTotalParticlesandImageGrid(SplashDrops, std::move(dropImage));
    drops->blendAdditive = true;
    drops->color = RGBAColor(0.0f, 0.0f, 0.0f, 1.0f);
    drops->x = splashX;
    drops->y = splashY;
    // Each splash is a particle system of its own, so several can run at once, and each reports
    // its end to the pool that holds it.
    AnimationsPool* owner = pool;
    drops->onFinished = [owner](Particles* system) { owner->ParticlesFinished(system); };
    drops->StartSystem(SplashDrops);
    pool->AddChild(std::move(drops));
}

void WaterElement::Dispose(bool disposing) {
    if (disposing) {
        disposed = true;
        // The dispatcher goes before the base class disposal because its queued calls hold raw
        // pointers to the lights.
        if (dispatcher != nullptr) {
            dispatcher->Dispose();
        }
        dispatcher.reset();
        bubbles = nullptr;
        pool = nullptr;
        bubbleClip = nullptr;
        spot = nullptr;
        lights.clear();
        texture = nullptr;
    }
    Image::Dispose(disposing);
}

// Y grows downward, and a point exactly on the surface does not count. The sides do include their
// limits: for water from 0 to 100 and a radius of 10, px may be -10 to 110.
bool WaterSubmersion::IsSubmerged(float px, float py, float waterX, float waterY, float waterWidth, float radius) {
    return py > waterY && waterX <= px + radius && waterX + waterWidth >= px - radius;
}

} // namespace Vinesnap::GameMain
