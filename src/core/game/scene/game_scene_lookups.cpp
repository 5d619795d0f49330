// The scene's shared vocabulary: which candy or body has this point, number, bubble, rocket or
// hand; releasing the ropes that hold a point; the angles, the collision boxes and the tutorial
// director's view of the level.

#include "core/game/scene/game_scene.hpp"

#include "core/framework/active_physics_constants.hpp"
#include "core/framework/core/math_helper.hpp"
#include "core/framework/helpers/ascii_text.hpp"
#include "core/framework/physics/constrained_point.hpp"
#include "core/game/objects/ghost.hpp"
#include "core/game/objects/hook.hpp"
#include "core/game/objects/rope.hpp"
#include "core/game/objects/scene_boxes.hpp"
#include "core/game/objects/snail.hpp"
#include "core/game/objects/spider_rider.hpp"
#include "core/game/objects/split_candy_state.hpp"

#include <cmath>
#include <limits>
#include <stdexcept>

namespace Vinesnap::GameMain {

using Framework::ActivePhysicsConstants;
using Framework::Core::Rectangle;
using Framework::Core::Vector;
using Framework::Helpers::EqualsIgnoringCase;
using Framework::Helpers::TrimBlanks;
using Framework::Physics::ConstrainedPoint;

namespace {

// Numbers are compared as text, ignoring blanks at the ends and letter case: " 2A " equals "2a",
// but "02" does not equal "2".
bool SameNumber(std::string_view entry, std::string_view wanted) {
    return EqualsIgnoringCase(TrimBlanks(entry), TrimBlanks(wanted));
}

// Asks for the model on each call, so the boxes below follow the model selected at that moment.
// This is why LoadAllLevelMetadata sets candy boxes only after the settings have been read.
bool Mobile() {
    return ActivePhysicsConstants::UseMobilePhysicsModel();
}

} // namespace

// Lookups by number.

CandyContext* GameScene::FindCandyByNumber(const std::optional<std::string>& number) const {
    // No number asked for means no candy, even if some candy has no number either.
    if (!number.has_value()) {
        return nullptr;
    }
    // The first match in list order wins when two candies share a number.
    for (const std::unique_ptr<CandyContext>& candy : Candies) {
        if (candy->CandyNumber.has_value() && SameNumber(*candy->CandyNumber, *number)) {
            return candy.get();
        }
    }
    return nullptr;
}

CandyContext* GameScene::FindBombByNumber(const std::optional<std::string>& number) const {
    // The lambda returns null for a candy that is no bomb, so that its bombNumber is never
    // compared. Otherwise it points into the candy itself, which avoids a copy.
    return FindHazardBody(number, [](const CandyContext& c) { return c.bomb != nullptr ? &c.bombNumber : nullptr; });
}

CandyContext* GameScene::FindAxeByNumber(const std::optional<std::string>& number) const {
    // Axes are numbered apart from bombs, so the same number may name one of each.
    return FindHazardBody(number, [](const CandyContext& c) { return c.axe != nullptr ? &c.axeNumber : nullptr; });
}

// The shared search behind the bomb and axe lookups. The callback picks the number to compare, or
// returns null to leave a candy out; the first match wins.
CandyContext* GameScene::FindHazardBody(const std::optional<std::string>& number,
                                        const std::function<const std::string*(const CandyContext&)>& numberOf) const {
    if (!number.has_value()) {
        return nullptr;
    }
    for (const std::unique_ptr<CandyContext>& candy : Candies) {
        const std::string* own = numberOf(*candy);
        if (own != nullptr && SameNumber(*own, *number)) {
            return candy.get();
        }
    }
    return nullptr;
}

// An exact match wins, otherwise the last light emitter in the list is returned. With emitters "1"
// and "2", asking for "5" or for an empty number gives "2". Null comes back only when there is no
// emitter, so a caller cannot tell a match from the fallback. Blanks are not trimmed here, unlike
// in SameNumber.
CandyContext* GameScene::FindLightEmitterByNumber(std::string_view number) const {
    CandyContext* last = nullptr;
    for (const std::unique_ptr<CandyContext>& candy : Candies) {
        if (!candy->IsLightEmitter || candy->LightBulb() == nullptr) {
            continue;
        }
        if (!number.empty() && EqualsIgnoringCase(candy->lightNumber, number)) {
            return candy.get();
        }
        last = candy.get();
    }
    return last;
}

// Bodies.

ActiveCandyBodyRange GameScene::ActiveCandyBodies() const {
    return ActiveCandyBodyRange(Candies, ActiveCandyBodyRange::AnyKind);
}

ActiveCandyBodyRange GameScene::ActiveCandyBodies(int kind) const {
    return ActiveCandyBodyRange(Candies, kind);
}

// Compares the point by address, not by position, and looks only at active bodies. The point of an
// inactive body therefore gives null.
CandyBody* GameScene::CandyBodyForPointOrNull(const ConstrainedPoint* point) const {
    if (point == nullptr) {
        return nullptr;
    }
    for (CandyBody* body : ActiveCandyBodies()) {
        if (body->Point == point) {
            return body;
        }
    }
    return nullptr;
}

CandyBody* GameScene::CandyBodyForBubbleOrNull(const Bubble* bubble) const {
    // Bodies without a bubble hold null, so a null argument would otherwise match the first of
    // them.
    if (bubble == nullptr) {
        return nullptr;
    }
    for (CandyBody* body : ActiveCandyBodies()) {
        if (body->Bubble == bubble) {
            return body;
        }
    }
    return nullptr;
}

// The rocket is attached to the candy, not to a body, so this returns the first active body whose
// owner has it. RocketBoundCandy finds the candy even when none of its bodies is active.
CandyBody* GameScene::BodyCarryingRocket(const Rocket* rocket) const {
    for (CandyBody* body : ActiveCandyBodies()) {
        if (body->Owner != nullptr && rocket != nullptr && body->Owner->Lifecycle.Attachments.Rocket == rocket) {
            return body;
        }
    }
    return nullptr;
}

CandyContext* GameScene::RocketBoundCandy(const Rocket* rocket) const {
    for (const std::unique_ptr<CandyContext>& candy : Candies) {
        // The null test keeps a null rocket from matching a candy that has no rocket attached.
        if (rocket != nullptr && candy->Lifecycle.Attachments.Rocket == rocket) {
            return candy.get();
        }
    }
    return nullptr;
}

CandyContext* GameScene::HandHeldCandy(const MechanicalHand* hand) const {
    for (const std::unique_ptr<CandyContext>& candy : Candies) {
        // As with rockets, a null hand must not match a candy that no hand holds.
        if (hand != nullptr && candy->Lifecycle.Attachments.Hand == hand) {
            return candy.get();
        }
    }
    return nullptr;
}

bool GameScene::AnyCandyInLantern() const {
    for (const std::unique_ptr<CandyContext>& candy : Candies) {
        if (candy->Lifecycle.Attachments.InLantern) {
            return true;
        }
    }
    return false;
}

// Gravity is off either through the candy's own state or because a mouse carries it, which only
// the mice manager knows.
bool GameScene::IsCandyGravitySuppressed(const CandyContext* candy) const {
    return candy != nullptr && (candy->Lifecycle.IsGravitySuppressed() || MouseCarries(candy));
}

// A bubble also counts as claimed while it is the one held by the parked ghost, although no candy
// body refers to it then.
bool GameScene::IsBubbleClaimedByCandy(const Bubble& bubble) const {
    return CandyBodyForBubbleOrNull(&bubble) != nullptr ||
           (ParkedGhost.has_value() && &ParkedGhost->ParkedBubble() == &bubble);
}

// The mice know a candy by its physics point, so a candy without a whole body is never reported as
// carried.
bool GameScene::MouseCarries(const CandyContext* candy) const {
    return candy != nullptr && MiceManager != nullptr && candy->WholeBody() != nullptr &&
           MiceManager->CarriesCandy(candy->WholeBody()->Point);
}

int GameScene::ActiveSnailCountForPoint(const ConstrainedPoint* point) const {
    if (point == nullptr) {
        return 0;
    }
    int count = 0;
    for (const std::unique_ptr<Snail>& snail : Snails) {
        // Only snails in the riding state count; one that is attached to the point in another
        // state does not.
        if (snail != nullptr && snail->state == Snail::StateRiding && snail->AttachedPoint() == point) {
            ++count;
        }
    }
    return count;
}

Ghost* GameScene::GhostForBubble(const Bubble* bubble) const {
    if (bubble == nullptr) {
        return nullptr;
    }
    for (const std::unique_ptr<Ghost>& ghost : Ghosts) {
        if (ghost != nullptr && ghost->OwnsBubble(*bubble)) {
            return ghost.get();
        }
    }
    return nullptr;
}

// Picks the active candy half closest to the position. Whole candies are skipped, and without any
// half the result is the scene's main candy point.
ConstrainedPoint* GameScene::GetGhostRopeAnchor(const Vector& position) const {
    ConstrainedPoint* nearest = nullptr;
    float best = std::numeric_limits<float>::max();
    for (CandyBody* body : ActiveCandyBodies()) {
        if (body->Role == CandyBodyRole::Whole) {
            continue;
        }
        const float distance = Framework::Core::MathHelper::VectDistance(body->Point->pos, position);
        // The null test accepts the first half whatever its distance, so a half is chosen even if
        // the distance is not a usable number.
        if (nearest == nullptr || distance < best) {
            nearest = body->Point;
            best = distance;
        }
    }
    return nearest != nullptr ? nearest : get_CandyPoint();
}

// Returns the closest candy that a hand may take and writes its distance to the second argument.
// If none qualifies, the result is null and the distance stays at the largest float, so a range
// check against it fails.
CandyContext* GameScene::NearestGrabbableCandy(const Vector& claw, float& distance) const {
    distance = std::numeric_limits<float>::max();
    CandyContext* best = nullptr;
    for (const std::unique_ptr<CandyContext>& candy : Candies) {
        const auto& transport = candy->Lifecycle.Transport();
        // The candy must be present, allow grabbing, and be neither in a lantern nor inside a
        // sock. These tests come first because the distance below reads the point of the whole
        // body.
        if (candy->Lifecycle.Presence() != CandyPresence::Present || !candy->Capabilities.CanBeGrabbedByHand ||
            candy->Lifecycle.Attachments.InLantern || (transport.has_value() && transport->sock != nullptr)) {
            continue;
        }
        const float d = Framework::Core::MathHelper::VectDistance(claw, candy->WholeBody()->Point->pos);
        if (d < distance) {
            distance = d;
            best = candy.get();
        }
    }
    return best;
}

// Ropes.

void GameScene::ReleaseRopesForPoint(const ConstrainedPoint* point) {
    if (point == nullptr) {
        return;
    }
    // The ropes are only marked as cut here; their entries stay in the list, so the loop can run
    // over it undisturbed.
    for (const RopeEntry& entry : Ropes.Entries) {
        const RopeCutPart cut = entry.CutPartForCandy(point);
        if (!cut.found || entry.Rope == nullptr) {
            continue;
        }
        Bungee& rope = *entry.Rope;
        // A cutLink of -1 marks a rope that is still whole. It gets the cut position and starts to
        // fade. A rope that was cut earlier keeps its first cut and fade time, and only its second
        // piece is hidden.
        if (rope.cutLink == -1) {
            rope.cutLink = cut.index;
            rope.fadeLeft = Bungee::CutFadeSeconds;
            rope.cutPending = true;
        } else {
            rope.hideSecondPiece = true;
        }
        if (entry.Grab != nullptr) {
            // An armed or crawling spider on the rope falls off as on a cut, with its sound and
            // statistic; the hook then marks it busted.
            if (entry.Grab->spider != nullptr && entry.Grab->spider->ShouldBustOnRopeCut()) {
                SpiderBusted(*entry.Grab);
            }
            entry.Grab->OnRopeCut(true);
        }
    }
}

// For a half, ropes may hang on its own point or on the point of the whole candy it belongs to, so
// both are released.
void GameScene::ReleaseRopesForBody(const CandyBody* body) {
    if (body == nullptr) {
        return;
    }
    ReleaseRopesForPoint(body->Point);
    if (body->Role != CandyBodyRole::Whole && body->Owner != nullptr && body->Owner->WholeBody() != nullptr) {
        ReleaseRopesForPoint(body->Owner->WholeBody()->Point);
    }
}

// Angles.

float GameScene::NearestAngleTofrom(float a, float b) {
    // Bounded: an angle that is not a number has no nearest turn.
    for (int turn = 0; turn < 1 << 20 && std::isfinite(a) && std::isfinite(b); ++turn) {
        // Compares b with itself one turn down and one turn up. For a = 10 and b = 350 the
        // distances are 20, 340 and 700, so -10 is returned.
        const float below = b - 360.0f;
        const float above = b + 360.0f;
        const float dBelow = std::fabs(a - below);
        const float dHere = std::fabs(a - b);
        const float dAbove = std::fabs(a - above);
        if (dHere < dBelow && dHere < dAbove) {
            return b;
        }
        // On a tie the lower turn is kept: for a = 180 and b = 0 the loop first moves up to 360,
        // finds 0 equally close and returns 0.
        if (dBelow < dAbove) {
            return below;
        }
        // Moves up one turn and compares again. For a = 800 and b = 0 this passes 360 and ends at
        // 720, which is 80 away.
        b = above;
    }
    return b;
}

// Gives the smaller of the two arcs between the angles, without a sign: 10 and 350 differ by 340,
// which becomes 20.
float GameScene::MinAngleBetweenAandB(float a, float b) {
    float d = std::fabs(a - b);
    // Whole turns are removed first, so 0 and 725 give 5. An infinite difference is left alone
    // because fmod would turn it into NaN.
    if (std::isfinite(d) && d > 360.0f) {
        d = std::fmod(d, 360.0f);
    }
    if (d > 180.0f) {
        d = 360.0f - d;
    }
    return std::fabs(d);
}

// Collision boxes.

Rectangle GameScene::GetCandyBoundingBox() {
    return SceneBoxes::CandyBoundingBox();
}

Rectangle GameScene::GetCandyBoundingBox(const Framework::Visual::BaseElement* image) {
    Rectangle box = GetCandyBoundingBox();
    if (image == nullptr) {
        return box;
    }
    // The size of the picture that the base box was measured on, per physics model. The box moves
    // by half the size difference and so keeps its place relative to the centre. In the classic
    // model a picture of 413 by 438 shifts it by 10 both ways, and one of 393 by 418 leaves it in
    // place.
    const Vector reference = Mobile() ? Vector(378.0f, 402.0f) : Vector(393.0f, 418.0f);
    box.x = box.x - reference.x / 2.0f + static_cast<float>(image->width) / 2.0f;
    box.y = box.y - reference.y / 2.0f + static_cast<float>(image->height) / 2.0f;
    return box;
}

Rectangle GameScene::GetSplitCandyBoundingBox() {
    // The values are x, y, width and height, as in the boxes below. Both halves share the box.
    return Mobile() ? Rectangle(156, 168, 69, 72) : Rectangle(155, 176, 88, 76);
}

Rectangle GameScene::GetBubbleBoundingBox() {
    // The mobile box begins at the origin, while the classic one is inset by 48 and reaches to 200
    // on both axes.
    return Mobile() ? Rectangle(0, 0, 171, 171) : Rectangle(48, 48, 152, 152);
}

Rectangle GameScene::GetSnailBoundingBox() {
    return Mobile() ? Rectangle(129, 165, 114, 132) : Rectangle(133, 171, 120, 138);
}

Rectangle GameScene::GetPumpBoundingBox() {
    return Mobile() ? Rectangle(282, 285, 171, 171) : Rectangle(300, 300, 175, 175);
}

Rectangle GameScene::GetStarBoundingBox() {
    return Mobile() ? Rectangle(66, 60, 90, 90) : Rectangle(70, 64, 82, 82);
}

// The tutorial director's view.

std::vector<CandyBody*> GameScene::TutorialView::ActiveBodies() {
    // A copy of the list, not of the bodies: the pointers still refer to bodies owned by the
    // scene.
    std::vector<CandyBody*> bodies;
    scene_.ActiveCandyBodies().CopyTo(bodies);
    return bodies;
}

std::vector<TutorialRocketState> GameScene::TutorialView::Rockets() {
    std::vector<TutorialRocketState> rockets;
    rockets.reserve(scene_.Rockets.size());
    for (const std::unique_ptr<Rocket>& rocket : scene_.Rockets) {
        // Empty slots are dropped, so the result can be shorter than the scene's list. The body in
        // an entry is null for a rocket that no active body carries.
        if (rocket != nullptr) {
            rockets.push_back({rocket.get(), scene_.BodyCarryingRocket(rocket.get()), rocket->state});
        }
    }
    return rockets;
}

// The states come from three places: the body itself for bubbles and snails, its owner for the
// lantern and the ants, and the scene for time and gravity. A body without an owner is in no
// lantern and carried by no ant.
bool GameScene::TutorialView::Holds(TutorialEvent event, const CandyBody& body) {
    const CandyContext* candy = body.Owner;
    switch (event) {
    case TutorialEvent::Bubbled:
        return body.Bubble != nullptr;
    case TutorialEvent::InLantern:
        return candy != nullptr && candy->Lifecycle.Attachments.InLantern;
    case TutorialEvent::CarriedByAnt:
        return candy != nullptr && candy->Lifecycle.Attachments.antSegment != nullptr;
    case TutorialEvent::CarriedBySnail:
        return scene_.ActiveSnailCountForPoint(body.Point) > 0;
    // Frozen time and inverted gravity hold for the whole scene, so the answer is the same for
    // each body.
    case TutorialEvent::TimeFrozen:
        return scene_.TimeFrozen;
    case TutorialEvent::GravityInverted:
        return scene_.Gravity.IsInverted();
    // There is no condition to test for this event, so it holds for whatever body is passed.
    case TutorialEvent::CandyMoved:
        return true;
    default:
        // Any event without a case above ends here as an exception rather than as false, so
        // callers must pass only the states handled in this switch.
        throw std::out_of_range(
            "Only sampled tutorial states can be evaluated against a candy body. (Parameter 'tutorialEvent')");
    }
}

} // namespace Vinesnap::GameMain
