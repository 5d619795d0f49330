// Snipping ropes: the one cut operation every swipe and click goes through (one rope per call, in
// cutting order), the click-to-cut hit tests, axes cutting chains, spiders busted by a snip or
// winning their candy, and the ropes a belt cuts.

#include "core/game/scene/game_scene.hpp"

#include "core/framework/core/math_helper.hpp"
#include "core/framework/core/preference_keys.hpp"
#include "core/framework/core/preferences.hpp"
#include "core/framework/physics/constrained_point.hpp"
#include "core/framework/visual/animation.hpp"
#include "core/framework/visual/animations_pool.hpp"
#include "core/framework/visual/camera_2d.hpp"
#include "core/framework/visual/flash_xml_one_shot_effect.hpp"
#include "core/framework/visual/image.hpp"
#include "core/framework/visual/key_frame.hpp"
#include "core/framework/visual/timeline.hpp"
#include "core/game/objects/chain_cut_particles.hpp"
#include "core/game/objects/hook.hpp"
#include "core/game/objects/object_services.hpp"
#include "core/game/objects/rope.hpp"
#include "core/game/scene/level_load_log.hpp"

#include <algorithm>
#include <cmath>
#include <exception>
#include <numbers>
#include <optional>

namespace Vinesnap::GameMain {

using Framework::Core::MathHelper;
using Framework::Core::Preferences;
using Framework::Core::Vector;
using Framework::Physics::ConstrainedPoint;
using Framework::Visual::BaseElement;
using Framework::Visual::Image;
using Framework::Visual::KeyFrame;
using Framework::Visual::Timeline;
namespace Keys = Framework::Core::PreferenceKeys;

namespace {

// A click must be nearer than 60 to a drawn rope point, while an axe still cuts a chain at exactly
// 96.
constexpr float ClickCutReach = 60.0f;
constexpr float ChainCutReach = 96.0f;
constexpr std::int8_t Centre = BaseElement::AnchorHCenter | BaseElement::AnchorVCenter;
constexpr int ChainDebrisCount = 2;
constexpr int ChainFlashCount = 10;

// Levels 0 to 2 have a sound each; any other value, including a negative one, gets the fourth.
const char* CutSound(int stretchLevel) {
    switch (stretchLevel) {
    case 0:
        return "rope_bleak_1";
    case 1:
        return "rope_bleak_2";
    case 2:
        return "rope_bleak_3";
    default:
        return "rope_bleak_4";
    }
}

// Records a cut: which link goes, how long the fade lasts, and a pending flag. The rope is not
// taken apart here. A link joins two neighbouring points, so a rope of 6 points has links 0 to 4.
void StartCut(Bungee& rope, int link) {
    rope.cutLink = link;
    rope.fadeLeft = Bungee::CutFadeSeconds;
    rope.cutPending = true;
}

// The null checks let callers pass a rope entry's hook as it is, including the missing hook of a
// loose rope.
bool SpiderOnTheWay(const Grab* grab) {
    return grab != nullptr && grab->spider != nullptr && grab->spider->ShouldBustOnRopeCut();
}

// A falling spider picture that the world pool removes when its fall ends.
std::unique_ptr<Image> SpiderPicture(int quad) {
    // Loading may throw, so both spider methods call this inside a try block and log a missing
    // picture.
    auto image = std::make_unique<Image>();
    Image::InitializeFromResource(image.get(), "obj_spider", quad);
    image->DoRestoreCutTransparency();
    image->anchor = Centre;
    return image;
}

} // namespace

// Cutting order.

GameScene::CuttingOrder::Iterator::Iterator(const std::vector<RopeEntry>* entries, bool hooked, std::size_t index)
    : entries_(entries), hooked_(hooked), index_(index) {
    // Moves a new iterator on to the first fitting entry, so that it never rests on one that
    // belongs to the other pass.
    Settle();
}

GameScene::CuttingOrder::Iterator& GameScene::CuttingOrder::Iterator::operator++() {
    ++index_;
    Settle();
    return *this;
}

// Makes two passes over the same list: first the entries with a hook, then those without. For
// entries {loose, hook A, hook B, loose} the indices come out as 1, 2, 0, 3. The end is reached
// when the second pass has index_ equal to the list's size; an iterator built in that state stays
// there.
void GameScene::CuttingOrder::Iterator::Settle() {
    while (true) {
        for (; index_ < entries_->size(); ++index_) {
            if (((*entries_)[index_].Grab != nullptr) == hooked_) {
                return;
            }
        }
        if (!hooked_) {
            return;
        }
        // The hooked ropes are done: the ropes without a hook follow.
        hooked_ = false;
        index_ = 0;
    }
}

// The cut.

int GameScene::CutWithRazorOrLine1Line2Immediate(const Vector& lineStart, const Vector& lineEnd) {
    // Walks the ropes in cutting order and stops at the first one the line hits, returning 1, or 0
    // if none was hit. Ropes already cut and chains reserved for axes are passed over. Ropes on
    // hooks come first, so a loose rope is cut only if the line hits no rope on a hook.
    for (const RopeEntry& entry : OrderedForCutting()) {
        Bungee* rope = entry.Rope;
        if (rope == nullptr || rope->IsCut() || rope->axeOnly) {
            continue;
        }
        // Only a hook can shield part of its rope from the swipe; a loose rope has no excluded
        // zone.
        const std::optional<Framework::Core::Rectangle> zone =
            entry.Grab != nullptr ? entry.Grab->CutExclusionZone() : std::nullopt;
        const int segment = rope->SwipeHitSegment(lineStart, lineEnd, zone);
        if (segment == -1) {
            continue;
        }
        Grab* grab = entry.Grab;
        // The spider is dealt with before the rope is marked as cut and the hook is told about it.
        if (SpiderOnTheWay(grab)) {
            SpiderBusted(*grab);
        }
        ObjectServices::PlaySound(CutSound(rope->stretchLevel));
        StartCut(*rope, segment);
        if (grab != nullptr) {
            grab->OnRopeCut(false);
        }
        // The candy at the rope's end goes along with the event; it may be null if the tail
        // belongs to no candy.
        Tutorials->Fire(TutorialEvent::RopeCut, CandyBodyForPointOrNull(rope->tail));
        return 1;
    }
    return 0;
}

void GameScene::SwipeCut(PointerGestureState& gesture, const Vector& previous, const Vector& screen) {
    FingerCut cut;
    // Both ends are converted with the camera as it stands now and kept in world coordinates, so
    // older segments do not shift when the camera moves.
    cut.Start = Camera->ScreenToWorld(previous.x, previous.y);
    cut.End = Camera->ScreenToWorld(screen.x, screen.y);
    gesture.Cuts.push_back(cut);
    // Every live segment keeps snipping, each at most one rope.
    int cuts = 0;
    // The whole list is tried again, not just the new segment. With three live segments, one call
    // can cut up to three ropes.
    for (std::size_t i = 0; i < gesture.Cuts.size(); ++i) {
        cuts += CutWithRazorOrLine1Line2Immediate(gesture.Cuts[i].Start, gesture.Cuts[i].End);
    }
    if (cuts > 0) {
        Preferences::IncrementIntForKey(Keys::PREFS_ROPES_CUT);
    }
}

// Click to snip.

Bungee* GameScene::GetNearestBungeeSegmentByBeziersPointsatXYgrab(Vector& point, float x, float y, Grab*& grab) const {
    // Starts at the click reach, so a rope has to beat 60 to be chosen at all. The point and grab
    // arguments are written only on a hit; when null is returned they keep what the caller put in.
    float best = ClickCutReach;
    Bungee* found = nullptr;
    const Vector at(x, y);
    for (const std::unique_ptr<Grab>& candidate : Grabs) {
        Bungee* rope = candidate->Rope();
        if (rope == nullptr) {
            continue;
        }
        // drawPts holds x and y in turn, so the loop goes in steps of two. The count is capped at
        // the vector's size, and an odd value left at the end is ignored.
        const int floats = std::min(rope->drawPtsCount, static_cast<int>(rope->drawPts.size()));
        for (int k = 0; k + 1 < floats; k += 2) {
            const Vector drawn(rope->drawPts[static_cast<std::size_t>(k)],
                               rope->drawPts[static_cast<std::size_t>(k + 1)]);
            const float d = MathHelper::VectDistance(drawn, at);
            if (d < ClickCutReach && d < best) {
                best = d;
                point = drawn;
                grab = candidate.get();
                found = rope;
            }
        }
    }
    return found;
}

// Moves the pressed point to the nearest physics part of the hook's rope and returns that rope. It
// returns null, with the point unchanged, if there is no rope, if it is already cut, or if no part
// qualifies.
Bungee* GameScene::GetNearestBungeeSegmentByConstraintsforGrab(Vector& point, Grab* grab) {
    Bungee* rope = grab != nullptr ? grab->Rope() : nullptr;
    if (rope == nullptr || rope->IsCut()) {
        return nullptr;
    }
    // Distances are measured from the pressed point; the chosen part's position is the answer.
    const Vector pressed = point;
    float best = 2147483648.0f;
    Bungee* found = nullptr;
    // The last part is left out, so a chosen part always has a link to the part after it.
    for (std::size_t i = 0; i + 1 < rope->parts.size(); ++i) {
        const Vector part = rope->parts[i]->pos;
        const float d = MathHelper::VectDistance(part, pressed);
        if (!(d < best)) {
            continue;
        }
        // On a hook with a wheel, parts inside a 220 by 220 box centred on the hook cannot be
        // chosen. For a hook at (300, 200) the box spans x 190 to 410 and y 90 to 310. Skipped
        // parts leave the best distance alone, so a farther part outside the box can still win.
        if (grab->Wheel() != nullptr &&
            MathHelper::PointInRect(part.x, part.y, grab->x - 110.0f, grab->y - 110.0f, 220.0f, 220.0f)) {
            continue;
        }
        point = part;
        best = d;
        found = rope;
    }
    return found;
}

// Works in two stages: the nearest drawn point finds the hook and its rope, then that point is
// moved onto a physics part. Only a rope already highlighted may be cut.
void GameScene::ClickCut(const Vector& world) {
    Vector point;
    Grab* grab = nullptr;
    Bungee* rope = GetNearestBungeeSegmentByBeziersPointsatXYgrab(point, world.x, world.y, grab);
    if (rope == nullptr || !rope->highlighted) {
        return;
    }
    if (GetNearestBungeeSegmentByConstraintsforGrab(point, grab) != nullptr) {
        // A line of zero length at the chosen part sends the click through the same operation as a
        // swipe, so spiders, sounds, hooks and tutorials are handled alike.
        CutWithRazorOrLine1Line2Immediate(point, point);
    }
}

void GameScene::ResetBungeeHighlight() {
    for (const std::unique_ptr<Grab>& grab : Grabs) {
        // The state is checked first because Rope() is dereferenced without a null test; ropes in
        // any other state keep their flag.
        if (grab->ropeAttachment.State() == RopeAttachmentState::Intact) {
            grab->Rope()->highlighted = false;
        }
    }
}

// Axes and chains.

void GameScene::CutAxeOnlyChainsWithAxes() {
    for (std::size_t i = 0; i < Candies.size(); ++i) {
        const CandyContext& axe = *Candies[i];
        // Only candies that carry an axe and are still present can cut chains.
        if (axe.axe == nullptr || axe.Lifecycle.Presence() != CandyPresence::Present) {
            continue;
        }
        for (std::size_t r = 0; r < Ropes.Entries.size(); ++r) {
            Bungee* rope = Ropes.Entries[r].Rope;
            if (rope != nullptr && !rope->IsCut() && rope->axeOnly && TryCutAxeOnlyChain(axe, *rope)) {
                // One chain per axe per update.
                break;
            }
        }
    }
}

// Returns true if a cut was started, which ends this axe's search for the current update. An axe
// without a body or point cuts nothing.
bool GameScene::TryCutAxeOnlyChain(const CandyContext& axe, Bungee& chain) {
    const ConstrainedPoint* edge = axe.WholeBody() != nullptr ? axe.WholeBody()->Point : nullptr;
    // The chain the axe hangs on has its last links within reach from the start: the axe never cuts
    // the chain that holds it.
    if (edge == nullptr || std::find(chain.parts.begin(), chain.parts.end(), edge) != chain.parts.end()) {
        return false;
    }
    // Takes the first part within reach, counted from the start of the chain, not the nearest one.
    for (std::size_t i = 0; i < chain.parts.size(); ++i) {
        const ConstrainedPoint* part = chain.parts[i];
        if (part == nullptr || MathHelper::VectDistance(part->pos, edge->pos) > ChainCutReach) {
            continue;
        }
        // The last part has no link after it, so its index is pulled back by one: in a chain of 8
        // points, part 7 gives link 6. A chain of a single point gives -1 and cannot be cut.
        const int link = std::min(static_cast<int>(i), chain.PointCount() - 2);
        if (link < 0) {
            return false;
        }
        StartCut(chain, link);
        SpawnChainCutEffectAtXY(part->pos.x, part->pos.y, GetChainCutSwingAngleDegrees(edge));
        return true;
    }
    return false;
}

// The direction in which the point last moved, in degrees. Moving along positive x gives 0 and
// along positive y gives 90. With no point or no previous position there is no direction to
// measure, and -90 is used.
float GameScene::GetChainCutSwingAngleDegrees(const ConstrainedPoint* point) {
    if (point == nullptr || point->prevPos.x == MathHelper::UndefinedVector.x) {
        return -90.0f;
    }
    return std::atan2(point->pos.y - point->prevPos.y, point->pos.x - point->prevPos.x) * 180.0f /
           std::numbers::pi_v<float>;
}

// The flash effect is optional; debris, light and sound follow whether or not it could be loaded.
void GameScene::SpawnChainCutEffectAtXY(float x, float y, float angle) {
    if (Framework::Visual::FlashXmlOneShotEffect* effect = OneShotEffect("fx_cut_chain.xml", "fx_cut_chain", false)) {
        effect->SpawnInto(*AniPool, x, y, 0, 0.0f);
    }
    SpawnChainCutDebris(x, y, angle);
    SpawnChainFlashLight(x, y, angle);
    ObjectServices::PlaySound("chain_cut");
}

namespace {

// Shared set-up for both particle systems, which differ only in type and count. Without the
// texture nothing is spawned.
template <class System>
void SpawnChainParticles(Framework::Visual::AnimationsPool& pool, bool inverted, int count, float x, float y,
                         float angle) {
    Framework::Visual::Texture2D* texture = Image::FindTextureForResource("fx_cut_chain");
    if (texture == nullptr) {
        return;
    }
    auto image = std::make_unique<Image>();
    image->InitWithTexture(texture);
    image->DoRestoreCutTransparency();
    auto particles = std::make_unique<System>();
    particles->InitWithTotalParticlesandImageGrid(count, std::move(image));
    // Under inverted gravity both the angle and the vertical pull change sign, which mirrors the
    // burst: an angle of 30 becomes -30.
    particles->angle = inverted ? -angle : angle;
    if (inverted) {
        particles->gravity.y = -particles->gravity.y;
    }
    Framework::Visual::AnimationsPool* owner = &pool;
    // The callback keeps a plain pointer to the pool. The pool also takes ownership of the
    // particles below, and it is the one told when they finish.
    particles->onFinished = [owner](Framework::Visual::Particles* system) { owner->ParticlesFinished(system); };
    particles->x = x;
    particles->y = y;
    // Started only after angle, gravity, position and callback are set. The same count is used for
    // the capacity and for the start.
    particles->StartSystem(count);
    pool.AddChild(std::move(particles));
}

} // namespace

void GameScene::SpawnChainCutDebris(float x, float y, float angle) {
    SpawnChainParticles<ChainCutDebris>(*AniPool, Gravity.IsInverted(), ChainDebrisCount, x, y, angle);
}

void GameScene::SpawnChainFlashLight(float x, float y, float angle) {
    SpawnChainParticles<ChainFlashLight>(*AniPool, Gravity.IsInverted(), ChainFlashCount, x, y, angle);
}

// Spiders.

void GameScene::SpiderBusted(Grab& grab) {
    // The count and the sound come before the picture is loaded, so a missing picture costs only
    // the falling animation.
    Preferences::IncrementIntForKey(Keys::PREFS_SPIDERS_BUSTED);
    ObjectServices::PlaySound("spider_fall");
    const BaseElement* spider = grab.spider != nullptr ? grab.spider->Image() : nullptr;
    std::unique_ptr<Image> falling;
    try {
        falling = SpiderPicture(11);
    } catch (const std::exception& error) {
        LevelLoadLog::Logger().Write(LevelLoadLog::PictureMissing, "obj_spider", error.what());
        return;
    }
    // The position is taken from the spider's picture, or from the hook if there is none, and
    // reduced to a whole number within int range.
    const float x = static_cast<float>(Framework::Core::SaturatingToInt(spider != nullptr ? spider->x : grab.x));
    const float y = static_cast<float>(Framework::Core::SaturatingToInt(spider != nullptr ? spider->y : grab.y));
    // Reverses the vertical moves under inverted gravity. From y = 400 the spider normally hops to
    // 350 and falls to 1840; inverted, it goes to 450 and then to -1040.
    const float flip = Gravity.IsInverted() ? -1.0f : 1.0f;
    auto fall = std::make_unique<Timeline>(3, Timeline::LoopNone);
    fall->AddKeyFrame(KeyFrame::MakePos(x, y, KeyFrame::TransitionEaseOut, 0.0f));
    fall->AddKeyFrame(KeyFrame::MakePos(x, y - 50.0f * flip, KeyFrame::TransitionEaseOut, 0.3f));
    fall->AddKeyFrame(KeyFrame::MakePos(x, y + 1440.0f * flip, KeyFrame::TransitionEaseIn, 1.0f));
    fall->AddKeyFrame(KeyFrame::MakeRotation(0.0f, KeyFrame::TransitionLinear, 0.0f));
    fall->AddKeyFrame(
        KeyFrame::MakeRotation(static_cast<float>(MathHelper::RND_RANGE(-120, 120)), KeyFrame::TransitionLinear, 1.0f));
    // Must be set before the timeline is moved into the picture below, as fall is empty after
    // that.
    fall->delegate = AniPool;
    falling->x = x;
    falling->y = y;
    falling->AddTimelinewithID(std::move(fall), 0);
    falling->PlayTimeline(0);
    AniPool->AddChild(std::move(falling));
}

// Finds the candy through the tail of the hook's rope. Without a rope, a candy on its tail or a
// spider, nothing changes.
void GameScene::SpiderWon(Grab& grab) {
    Bungee* rope = grab.Rope();
    CandyBody* body = rope != nullptr ? CandyBodyForPointOrNull(rope->tail) : nullptr;
    if (body == nullptr || grab.spider == nullptr) {
        return;
    }
    // Set before the attempt to retire the candy, so the spider counts as having won even if that
    // attempt is refused.
    grab.spider->state = SpiderState::Won;
    // Everything after this depends on the candy really being retired here; otherwise there is no
    // event, no sound and no loss.
    if (!TryRetireCandyBody(body, CandyRemovalReason::Spider)) {
        return;
    }
    Tutorials->Fire(TutorialEvent::SpiderSteal, body);
    ObjectServices::PlaySound("spider_win");

    const BaseElement* spider = grab.spider->Image();
    const float x = static_cast<float>(Framework::Core::SaturatingToInt(spider != nullptr ? spider->x : grab.x));
    const float y = static_cast<float>(Framework::Core::SaturatingToInt(spider != nullptr ? spider->y : grab.y));
    std::unique_ptr<Image> carrier;
    try {
        carrier = SpiderPicture(12);
    } catch (const std::exception& error) {
        LevelLoadLog::Logger().Write(LevelLoadLog::PictureMissing, "obj_spider", error.what());
    }
    if (carrier != nullptr) {
        // The spider carries the candy's picture away: the picture leaves the candy for good.
        for (std::size_t i = 0; i < candyVisuals_.size(); ++i) {
            if (candyVisuals_[i].get() != body->Visual) {
                continue;
            }
            std::unique_ptr<BaseElement> visual = std::move(candyVisuals_[i]);
            candyVisuals_.erase(candyVisuals_.begin() + static_cast<std::ptrdiff_t>(i));
            // The offset now counts from the spider's centre instead of the world, so the candy
            // sits 5 above it.
            visual->anchor = Centre;
            visual->parentAnchor = Centre;
            visual->x = 0.0f;
            visual->y = -5.0f;
            // The picture now belongs to the carrier and goes when the pool drops it. The body
            // must not keep pointers to it or its parts, so all six are cleared.
            body->Visual = nullptr;
            body->Main = nullptr;
            body->secondVisual = nullptr;
            body->fxVisual = nullptr;
            body->bubbleVisual = nullptr;
            body->ghostBubbleVisual = nullptr;
            carrier->AddChild(std::move(visual));
            break;
        }
        const float flip = Gravity.IsInverted() ? -1.0f : 1.0f;
        auto away = std::make_unique<Timeline>(3, Timeline::LoopNone);
        // With normal gravity and y = 400, the carrier starts at 390, rises to 330 and then falls
        // to 1840.
        away->AddKeyFrame(KeyFrame::MakePos(x, y - 10.0f, KeyFrame::TransitionEaseOut, 0.0f));
        away->AddKeyFrame(KeyFrame::MakePos(x, y - 70.0f * flip, KeyFrame::TransitionEaseOut, 0.3f));
        away->AddKeyFrame(KeyFrame::MakePos(x, y + 1440.0f * flip, KeyFrame::TransitionEaseIn, 1.0f));
        away->delegate = AniPool;
        carrier->x = x;
        // Matches the first key frame, so the picture does not jump when the timeline starts.
        carrier->y = y - 10.0f;
        carrier->AddTimelinewithID(std::move(away), 0);
        carrier->PlayTimeline(0);
        AniPool->AddChild(std::move(carrier));
    }
    // Outside the picture block, so the level is lost even if the spider could not be drawn. The
    // check keeps a loss from being scheduled when no outcome may be triggered any more.
    if (FlowState.CanTriggerOutcome()) {
        ScheduleGameLost(2.0f);
    }
}

// Cuts the other ropes that end in the same point as this hook's rope, and leaves the hook's own
// rope alone. A missing hook, rope or tail ends the call.
void GameScene::DestroyRopesForCandy(Grab* grab) {
    const Bungee* held = grab != nullptr ? grab->Rope() : nullptr;
    const ConstrainedPoint* tail = held != nullptr ? held->tail : nullptr;
    if (tail == nullptr) {
        return;
    }
    for (const std::unique_ptr<Grab>& other : Grabs) {
        // The state test comes before the tail comparison, as Rope() is dereferenced there without
        // a null test.
        if (other.get() == grab || other->ropeAttachment.State() != RopeAttachmentState::Intact ||
            other->Rope()->tail != tail) {
            continue;
        }
        // Cuts the last link: in a rope of 10 points that is link 8, between points 8 and 9.
        StartCut(*other->Rope(), other->Rope()->PointCount() - 2);
    }
}

} // namespace Vinesnap::GameMain
