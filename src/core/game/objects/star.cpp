/*
 * Builds a collectible star from layered child pictures and drives its countdown, its night
 * cross-fade and its place on a belt. CreateAnimations reads x, y, isNight and timeout, so these
 * must be set before it runs. After that Update counts timeLeft down and moves the alphas of the
 * pieces towards what isLit asks for, while SetLitState changes isLit and starts the one-shot
 * effects. Draw paints the dial by hand and leaves the rest to the children. A piece pointer is
 * null when its picture could not be made, so code that uses one tests it first.
 */
#include "core/game/objects/star.hpp"

#include "core/framework/core/math_helper.hpp"
#include "core/framework/core/numeric_conversions.hpp"
#include "core/framework/core/renderer.hpp"
#include "core/framework/helpers/mover.hpp"
#include "core/framework/platform/render_backend.hpp"
#include "core/framework/visual/animation.hpp"
#include "core/framework/visual/draw_helper.hpp"
#include "core/framework/visual/key_frame.hpp"
#include "core/framework/visual/texture_2d.hpp"
#include "core/framework/visual/timeline.hpp"
#include "core/game/objects/object_pictures.hpp"
#include "core/game/objects/object_services.hpp"

#include <algorithm>
#include <exception>
#include <memory>

namespace Vinesnap::GameMain {

using Framework::Core::MathHelper;
using Framework::Core::Renderer;
using Framework::Core::RGBAColor;
using Framework::Core::Vector;
using Framework::Helpers::GameObject;
using Framework::Helpers::Mover;
using Framework::Platform::BlendingFactor;
using Framework::Visual::Animation;
using Framework::Visual::BaseElement;
using Framework::Visual::Image;
using Framework::Visual::KeyFrame;
using Framework::Visual::Timeline;

namespace {

constexpr std::string_view LogCategory = "Game.Star";
constexpr std::string_view DayAtlas = "obj_star_idle";
constexpr std::string_view NightAtlas = "obj_star_night";
constexpr float FrameSeconds = 0.05f;
// Applied once per Update call and not scaled by dt, so a full fade takes about ten updates at any
// frame rate.
constexpr float NightAlphaStep = 0.1f;
constexpr int BlendPremultiplied = 1;
constexpr int BlendAdditive = 2;
const RGBAColor OpaqueWhite(1.0f, 1.0f, 1.0f, 1.0f);
const RGBAColor Transparent(0.0f, 0.0f, 0.0f, 0.0f);

// 0, 0.1, ..., 2.0 s: how far a loop starts into its cycle, so that stars do not move in step.
float RandomHeadStart() {
    return static_cast<float>(MathHelper::RND_RANGE(0, 20)) / 10.0f;
}

// Skips a running loop ahead by the given seconds. The callers start the timeline first and then
// advance it.
void AdvanceBy(BaseElement& element, int timeline, float seconds) {
    if (Timeline* running = element.GetTimeline(timeline)) {
        running->UpdateTimeline(seconds);
    }
}

// A centred frame animation of count quads from first, 0.05 s apart.
std::unique_ptr<Animation> MakeFrames(std::string_view atlas, int first, int count, int loop) {
    std::unique_ptr<Animation> frames = MakeObjectPicture<Animation>(LogCategory, atlas, first);
    if (frames != nullptr) {
        CentreOnParent(*frames);
        // The last frame is inclusive: first 25 with count 6 plays quads 25 to 30, which takes 0.3
        // s.
        frames->AddAnimationWithIDDelayLoopCountFirstLastArgumentList(0, FrameSeconds, loop, count, first,
                                                                      first + count - 1);
    }
    return frames;
}

// Plays the element's frames once, then hides it again.
void PlayOnceShown(Animation* element) {
    if (element == nullptr) {
        return;
    }
    element->visible = true;
    if (Timeline* once = element->GetTimeline(0)) {
        // The callback holds a bare pointer to the element, but it is stored on that element's own
        // timeline. It is set before playing starts, so that the end of this run hides the
        // picture.
        once->onFinished = [element] { element->visible = false; };
    }
    element->PlayTimeline(0);
}

// Hands the child to the parent and returns a non-owning pointer to it. A null child gives null
// and leaves the parent as it was.
template <class T> T* Keep(BaseElement& parent, std::unique_ptr<T> child) {
    // Taken before the move, which leaves child empty.
    T* kept = child.get();
    if (child != nullptr) {
        parent.AddChild(std::move(child));
    }
    return kept;
}

} // namespace

Star::Star() = default;

Star::~Star() = default;

bool Star::CreateAnimations() {
    try {
        InitWithTexture(Image::TextureForResource(DayAtlas));
    } catch (const std::exception&) {
        // A failed texture load is turned into a false result here, before any child or timeline
        // has been added.
        LogMissingObjectPicture(LogCategory, DayAtlas, 0);
        return false;
    }
    // Sized as an untrimmed frame, so that the scene's box lies where the pictures are.
    DoRestoreCutTransparency();

    if (timeout > 0.0f) {
        if (std::unique_ptr<Image> timer = MakeObjectPicture<Image>(LogCategory, DayAtlas, TimerDialQuad)) {
            CentreOnParent(*timer);
            timer->visible = false;
            auto fade = std::make_unique<Timeline>(2);
            fade->AddKeyFrame(KeyFrame::MakeColor(OpaqueWhite, KeyFrame::TransitionLinear, 0.0f));
            fade->AddKeyFrame(KeyFrame::MakeColor(Transparent, KeyFrame::TransitionLinear, 0.5f));
            timer->AddTimelinewithID(std::move(fade), TimerFadeTimeline);
            timerImage = Keep(*this, std::move(timer));
        }
        // The countdown starts full even when the dial picture could not be made, so a timed star
        // runs down with or without its dial.
        timeLeft = timeout;
        // Scale and colour are separate tracks that run side by side: the star shrinks to nothing
        // and fades out in the same 0.25 s. The timeline is registered here but not started.
        auto vanish = std::make_unique<Timeline>(2);
        vanish->AddKeyFrame(KeyFrame::MakeScale(1.0f, 1.0f, KeyFrame::TransitionLinear, 0.0f));
        vanish->AddKeyFrame(KeyFrame::MakeScale(0.0f, 0.0f, KeyFrame::TransitionLinear, 0.25f));
        vanish->AddKeyFrame(KeyFrame::MakeColor(OpaqueWhite, KeyFrame::TransitionLinear, 0.0f));
        vanish->AddKeyFrame(KeyFrame::MakeColor(Transparent, KeyFrame::TransitionLinear, 0.25f));
        AddTimelinewithID(std::move(vanish), VanishTimeline);
    }

    boundingBox = Framework::Core::Rectangle(22, 20, 30, 30);

    // A 2 s bob of 3 units up and down about the whole-number position.
    const float bx = static_cast<float>(Framework::Core::SaturatingToInt(x));
    const float by = static_cast<float>(Framework::Core::SaturatingToInt(y));
    // Each key frame's time counts from the one before, so four steps of 0.5 s make the 2 s. With
    // by = 100 the star passes 100, 97, 100, 103 and 100; equal ends let the loop repeat without a
    // jump.
    auto bob = std::make_unique<Timeline>(5, Timeline::LoopReplay);
    bob->AddKeyFrame(KeyFrame::MakePos(bx, by, KeyFrame::TransitionEaseIn, 0.0f));
    bob->AddKeyFrame(KeyFrame::MakePos(bx, by - 3.0f, KeyFrame::TransitionEaseOut, 0.5f));
    bob->AddKeyFrame(KeyFrame::MakePos(bx, by, KeyFrame::TransitionEaseIn, 0.5f));
    bob->AddKeyFrame(KeyFrame::MakePos(bx, by + 3.0f, KeyFrame::TransitionEaseOut, 0.5f));
    bob->AddKeyFrame(KeyFrame::MakePos(bx, by, KeyFrame::TransitionEaseIn, 0.5f));
    AddTimelinewithID(std::move(bob), BobTimeline);
    PlayTimeline(BobTimeline);
    AdvanceBy(*this, BobTimeline, RandomHeadStart());

    if (std::unique_ptr<GameObject> halo =
            MakeObjectPicture<GameObject>(LogCategory, isNight ? NightAtlas : DayAtlas, 0)) {
        CentreOnParent(*halo);
        if (isNight) {
            halo->color = RGBAColor(1.0f, 1.0f, 1.0f, 0.4f);
            halo->blendingMode = BlendPremultiplied;
        }
        glow = Keep(*this, std::move(halo));
    }

    // The 18 frames of 0.05 s loop every 0.9 s. The body draws its own random head start, apart
    // from the one for the bob.
    if (std::unique_ptr<Animation> body = MakeFrames(DayAtlas, 1, 18, Timeline::LoopReplay)) {
        body->DoRestoreCutTransparency();
        body->PlayTimeline(0);
        AdvanceBy(*body, 0, RandomHeadStart());
        starBody = Keep(*this, std::move(body));
    }

    // The night pieces lie over the same centre as the body. The looping dark star begins
    // transparent and is faded by Update, while the two one-shot effects stay hidden until
    // SetLitState plays them.
    if (isNight) {
        if (std::unique_ptr<Animation> dark = MakeFrames(NightAtlas, 1, 18, Timeline::LoopReplay)) {
            dark->blendingMode = BlendPremultiplied;
            dark->PlayTimeline(0);
            dark->color = Transparent;
            unlitStar = Keep(*this, std::move(dark));
        }
        if (std::unique_ptr<Animation> lighting = MakeFrames(NightAtlas, 25, 6, Timeline::LoopNone)) {
            lighting->blendingMode = BlendAdditive;
            lighting->visible = false;
            lightUp = Keep(*this, std::move(lighting));
        }
        if (std::unique_ptr<Animation> dimming = MakeFrames(NightAtlas, 19, 6, Timeline::LoopNone)) {
            dimming->blendingMode = BlendPremultiplied;
            dimming->visible = false;
            darken = Keep(*this, std::move(dimming));
        }
        UpdateNightVisibility();
    }
    return true;
}

void Star::Update(float dt) {
    if (timeout > 0.0f && timeLeft > 0.0f) {
        // Moves timeLeft towards 0 at one unit per second and stops there, so it does not go
        // negative.
        Mover::MoveVariableToTarget(timeLeft, 0.0f, 1.0f, dt);
    }
    if (isNight) {
        // The dark star gets the opposite sign from the glow and the body, so one side appears as
        // the other disappears. isLit starts false, so a night star drifts towards dark until it
        // is lit.
        const float change = isLit ? NightAlphaStep : -NightAlphaStep;
        AdjustNightAlpha(glow, change);
        AdjustNightAlpha(unlitStar, -change);
        AdjustNightAlpha(starBody, change);
    }
    GameObject::Update(dt);
}

void Star::Draw() {
    if (timeout > 0.0f && timerImage != nullptr) {
        timerImage->PreDraw();
        timerImage->DrawQuad(TimerDialQuad);
        // The timeout test above rules out a division by zero. With 3 s left of 10 the fraction is
        // 0.3; at 0 the pie is skipped but the dial is still drawn.
        const float fraction = timeLeft / timeout;
        if (fraction > 0.0f) {
            DrawTimedFullRadial(TimerFillQuad, fraction);
        }
        timerImage->PostDraw();
    }
    // Nothing is drawn between these two calls: the star's own texture gives it its size, and the
    // visible pictures are its children.
    PreDraw();
    PostDraw();
    // The pieces may have switched the blend mode, so premultiplied blending is set again for
    // whatever is drawn next.
    Renderer::SetBlendFunc(BlendingFactor::One, BlendingFactor::OneMinusSrcAlpha);
}

void Star::SetLitState(bool lit) {
    if (!isNight) {
        litStateKnown = true;
        isLit = true;
        return;
    }
    // Repeating the known state does nothing, so a caller may pass the same value every frame
    // without restarting the effects or the sound.
    if (litStateKnown && lit == isLit) {
        return;
    }
    // Must be read before litStateKnown is overwritten. The first call sets the starting state,
    // and the effects and the sound belong to later changes.
    const bool first = !litStateKnown;
    litStateKnown = true;
    isLit = lit;
    if (lit && !first) {
        PlayOnceShown(lightUp);
        ObjectServices::PlayRandomSound({"star_light01", "star_light02"});
    }
    if (!lit && !first) {
        PlayOnceShown(darken);
    }
    if (!lit && first) {
        // A star that starts in the dark is dark at once.
        for (BaseElement* piece : {static_cast<BaseElement*>(glow), static_cast<BaseElement*>(starBody)}) {
            if (piece != nullptr) {
                piece->color.a = 0.0f;
            }
        }
    }
    UpdateNightVisibility();
}

void Star::AdjustNightAlpha(BaseElement* element, float delta) {
    if (element != nullptr) {
        // The clamp absorbs the constant steps that Update keeps adding after a fade has ended:
        // 0.95 + 0.1 gives 1, and 1 + 0.1 stays 1.
        element->color.a = std::clamp(element->color.a + delta, 0.0f, 1.0f);
    }
}

// Keeps all three looping pieces visible whether the star is lit or not, because alpha alone
// decides which of them shows.
void Star::UpdateNightVisibility() {
    if (!isNight) {
        return;
    }
    for (BaseElement* piece :
         {static_cast<BaseElement*>(glow), static_cast<BaseElement*>(starBody), static_cast<BaseElement*>(unlitStar)}) {
        if (piece != nullptr) {
            piece->visible = true;
        }
    }
}

void Star::DrawTimedFullRadial(int quad, float fraction) {
    if (timerImage == nullptr || timerImage->texture == nullptr) {
        return;
    }
    const Framework::Visual::Texture2D& atlas = *timerImage->texture;
    // The quad's offset within its frame is added to the dial's drawing position, so that the fill
    // lines up with the dial.
    const Vector offset = Image::GetQuadOffset(atlas, quad);
    Framework::Visual::DrawHelper::DrawRadialClippedQuad(atlas, quad, timerImage->drawX + offset.x,
                                                         timerImage->drawY + offset.y, fraction);
}

void Star::WillBind() {
    if (currentTimeline != nullptr) {
        currentTimeline->Stop();
    }
    // Clearing the pointer and the index as well leaves the star with no current timeline, so the
    // belt alone sets its position.
    currentTimeline = nullptr;
    currentTimelineIndex = -1;
    IsDrawnByTransporter = true;
}

void Star::SetBindPoint(const Vector& point) {
    x = point.x;
    y = point.y;
}

void Star::Dispose(bool disposing) {
    if (disposing) {
        // These pointers own nothing, since the star holds the pieces as children. They are
        // cleared before the base class disposes of the star, so that none is left dangling.
        timerImage = nullptr;
        starBody = nullptr;
        unlitStar = nullptr;
        glow = nullptr;
        lightUp = nullptr;
        darken = nullptr;
    }
    GameObject::Dispose(disposing);
}

} // namespace Vinesnap::GameMain
