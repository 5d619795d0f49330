// Hooks (`grab`): the hook with its rope source, motion, sticker, wheel, spider and bee, and the
// rope a level gives it from the start.

#include "core/game/scene/game_scene.hpp"

#include "core/framework/core/math_helper.hpp"
#include "core/framework/helpers/mover.hpp"
#include "core/game/objects/grab_axis_resolver.hpp"
#include "core/game/objects/hook.hpp"
#include "core/game/objects/pollen_drawer.hpp"
#include "core/game/objects/split_candy_state.hpp"
#include "core/game/scene/level_limits.hpp"
#include "core/game/scene/level_load_log.hpp"

namespace Vinesnap::GameMain {

using Framework::Core::MathHelper;
using Framework::Helpers::Mover;
using Framework::Physics::ConstrainedPoint;

namespace {

// Pollen dots the drawer puts on the segment between two path points (one every 44 units).
long long DotsBetween(const Mover& mover, int from, int to) {
    // A segment 100 long gives 100 / 44, cut to 2, plus 1 for the starting dot: 3 dots. Two points
    // on the same spot still count as 1. The sum is made in long long, so adding 1 to a saturated
    // int cannot overflow.
    const float length = MathHelper::VectLength(
        MathHelper::VectSub(mover.path[static_cast<std::size_t>(to)], mover.path[static_cast<std::size_t>(from)]));
    return static_cast<long long>(Framework::Core::SaturatingToInt(length / PollenDrawer::DotSpacing)) + 1;
}

} // namespace

void GameScene::LoadGrab(const pugi::xml_node& element, float scale, float offsetX, float offsetY, float extraX,
                         float extraY) {
    // The two shifts are merged into one per axis: an offset of 20 and an extra of 5 become 25.
    const LevelTransform transform{scale, offsetX + extraX, offsetY + extraY};
    BuildGrab(GrabRecord::Read(element, transform), element);
}

ConstrainedPoint* GameScene::DefaultRopeEnd(const std::optional<std::string>& part) const {
    if (!Candies.empty()) {
        // Only the first candy is asked whether it is split. Part "L" picks the first half, and
        // any other value, a missing one included, picks the second. A half without a body falls
        // through to the ordinary candy point.
        if (const SplitCandyState* split = Candies.front()->Lifecycle.Split()) {
            const CandyHalf& half = part == std::optional<std::string>("L") ? split->first : split->second;
            if (half.Body() != nullptr) {
                return half.Body()->Point;
            }
        }
    }
    return get_CandyPoint();
}

ConstrainedPoint* GameScene::ResolveGrabRopeEnd(const GrabRecord& record) const {
    ConstrainedPoint* fallback = DefaultRopeEnd(record.part);

    // A record bound to a bulb looks for nothing else: if that bulb is missing it takes the
    // fallback, without trying bombs, axes or candies.
    if (record.bindBulb) {
        if (const CandyContext* bulb = FindLightEmitterByNumber(record.bulbNumber)) {
            return bulb->WholeBody()->Point;
        }
        return fallback;
    }
    // The order decides when several numbers match: bomb, then axe, then candy. The first one
    // found gets the rope, and the fallback is used only when all three searches fail.
    if (const CandyContext* bomb = FindBombByNumber(record.EffectiveBombNumber())) {
        return bomb->WholeBody()->Point;
    }
    const std::optional<std::string> axeNumber = record.EffectiveAxeNumber();
    const CandyContext* axe = FindAxeByNumber(axeNumber);
    if (axe != nullptr) {
        return axe->WholeBody()->Point;
    }
    if (const CandyContext* candy = FindCandyByNumber(record.candyNumber)) {
        return candy->WholeBody()->Point;
    }
    return fallback;
}

Grab* GameScene::BuildGrab(const GrabRecord& record, const pugi::xml_node& element) {
    auto grab = std::make_unique<Grab>();
    grab->bombsHighPriority = record.bombsHighPriority;
    grab->x = record.position.x;
    grab->y = record.position.y;
    // The binding place is taken from the record's position, before any mover is applied to the
    // hook.
    grab->bindPosition = grab->Position();
    grab->bindAngle = 0.0f;
    HookModifiers modifiers = HookModifiers::None;
    if (record.invisible) {
        modifiers = modifiers | HookModifiers::Invisible;
    }
    if (!record.breakable) {
        // The modifiers are combined as flags, so a hook can be both invisible and a chain anchor.
        modifiers = modifiers | HookModifiers::ChainAnchor;
    }
    grab->modifiers = modifiers;

    if (record.spider) {
        grab->SetSpider();
    }
    const Mover* mover = LevelMover::Apply(*grab, record.mover, element);
    // A hook with a mover gets a bee, and its pollen trail unless the record hides the path.
    // FillPollenTrail reads the mover without a null test, so it may only be called inside this
    // branch.
    if (mover != nullptr) {
        grab->SetBee();
        if (!record.hidePath) {
            FillPollenTrail(*grab, record.mover.path.starts_with('R'), element);
        }
    }

    GrabAxisRequest request;
    request.isGun = record.gun;
    request.hasWheel = record.wheel;
    request.isKickable = record.kickable;
    request.radius = record.radius;
    request.moveLength = record.moveLength;
    // The request is filled after the mover step because the choice of axis depends on whether a
    // mover was really made, not merely on what the record asks for.
    request.hasMover = mover != nullptr;
    request.moveVertical = record.moveVertical;
    request.moveOffset = record.moveOffset;
    request.x = grab->x;
    request.y = grab->y;
    grab->InstallAxis(GrabAxisResolver::Resolve(request, record.kicked));

    // Only a hook with a pre-attached source gets its rope at load time; for other sources this
    // method makes none.
    if (std::holds_alternative<PreAttachedSource>(grab->ropeSource)) {
        ConstrainedPoint* end = ResolveGrabRopeEnd(record);
        const CandyContext* owner = CandyForPointOrNull(end);
        // A candy that starts in a lantern is not tied to anything.
        if (owner == nullptr || !owner->Lifecycle.Attachments.InLantern) {
            std::unique_ptr<Bungee> rope = grab->MakeRopeTo(end, record.length);
            grab->SetRope(rope);
            // The rope list keeps the hook's raw address. That stays valid when the hook is moved
            // into Grabs below, since only the owning pointer changes hands.
            Ropes.Add(grab->Rope(), grab.get());
            // A hook that starts off its mount is kicked only after its rope has been set, and
            // only in this branch, so without a rope no kick happens here.
            if (grab->mount != nullptr && !grab->mount->IsMounted) {
                grab->mount->Kick(*grab);
            }
        }
    }
    grab->CreateAxisVisuals();
    grab->CreateRailVisuals();

    if (GunSource* gun = grab->Gun()) {
        // The gun aims at the default end, so bulb, bomb, axe and candy numbers in the record have
        // no effect on its first direction.
        if (const ConstrainedPoint* aim = DefaultRopeEnd(record.part)) {
            gun->TrackAim(grab->Position(), aim->pos);
        }
    }
    Grab* kept = grab.get();
    Grabs.push_back(std::move(grab));
    return kept;
}

void GameScene::FillPollenTrail(const Grab& grab, bool circle, const pugi::xml_node& element) {
    const Mover& mover = *grab.GetMover();
    const int points = mover.pointCount;
    auto fill = [&](int from, int to) {
        // The whole segment is counted before a dot is drawn, so a segment is never cut short.
        // Reaching the limit exactly is allowed: with a limit of 100 and 95 dots placed, 5 more
        // fit, while 6 are refused and logged.
        if (static_cast<long long>(PollenTrails->Count()) + DotsBetween(mover, from, to) > LevelLimits::MaxPollenDots) {
            LevelLoadLog::Logger().Write(LevelLoadLog::PollenLimit, element.name(), LevelLimits::MaxPollenDots);
            return false;
        }
        PollenTrails->FillWithPolenFromPathIndexToPathIndexGrab(from, to, grab);
        return true;
    };
    for (int i = 0; i + 1 < points; ++i) {
        // On a circular path only every third segment gets dots: 0 to 1, 3 to 4, 6 to 7 and so on.
        if (circle && i % 3 != 0) {
            continue;
        }
        if (!fill(i, i + 1)) {
            // Once the limit is hit the closing segment is skipped too.
            return;
        }
    }
    // Joins the last point to the first. With only two points this would lay the same segment a
    // second time.
    if (points > 2) {
        fill(0, points - 1);
    }
}

} // namespace Vinesnap::GameMain
