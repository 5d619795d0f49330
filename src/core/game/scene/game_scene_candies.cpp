// The candies of a level: the main candy that exists before the file is read, further candies,
// and the two halves of a split candy.

#include "core/game/scene/game_scene.hpp"

#include "core/framework/core/preference_keys.hpp"
#include "core/framework/core/preferences.hpp"
#include "core/framework/helpers/game_object.hpp"
#include "core/framework/physics/constrained_point.hpp"
#include "core/framework/visual/animation.hpp"
#include "core/framework/visual/key_frame.hpp"
#include "core/framework/visual/timeline.hpp"
#include "core/game/objects/bubble_animation_factory.hpp"
#include "core/game/objects/candy_in_ghost_bubble_animation.hpp"
#include "core/game/objects/candy_skin_helper.hpp"
#include "core/game/objects/split_candy_state.hpp"

#include <array>

namespace Vinesnap::GameMain {

using Framework::Core::RGBAColor;
using Framework::Core::Vector;
using Framework::Helpers::GameObject;
using Framework::Physics::ConstrainedPoint;
using Framework::Visual::Animation;
using Framework::Visual::BaseElement;
using Framework::Visual::Image;
using Framework::Visual::KeyFrame;
using Framework::Visual::Timeline;

namespace {

constexpr std::int8_t Centre = BaseElement::AnchorHCenter | BaseElement::AnchorVCenter;
constexpr float CandyScale = 0.71f;
// Must differ from the number of the bamboo tube's swallow timeline, which is added to the same
// picture.
constexpr int PopInTimeline = 2;
constexpr int FirstHalfQuad = 8;
constexpr int SecondHalfQuad = 9;

// The bubble and ghost-bubble overlays a body shows while a bubble holds it, hidden until then.
void AddBubbleOverlays(BaseElement& visual, CandyBody& body) {
    // The plain pointer is taken before the child is moved into the picture, which owns it from
    // then on. If the factory returns nothing, the body's pointer is left as it was.
    if (std::unique_ptr<Animation> bubble = BubbleAnimationFactory::CreateBubble()) {
        body.bubbleVisual = bubble.get();
        visual.AddChild(std::move(bubble));
    }
    if (std::unique_ptr<CandyInGhostBubbleAnimation> ghost = BubbleAnimationFactory::CreateGhostBubble()) {
        body.ghostBubbleVisual = ghost.get();
        visual.AddChild(std::move(ghost));
    }
}

std::string SelectedCandyResource() {
    return CandySkinHelper::GetCandyResource(
        Framework::Core::Preferences::GetIntForKey(Framework::Core::PreferenceKeys::PREFS_SELECTED_CANDY));
}

} // namespace

// Lists that only borrow are emptied before their owners: DrivenCandies before Candies,
// effectVisuals_ before candyVisuals_. The main candy is then made at the origin and waits there
// until PlaceCandyElement gives it its real position.
void GameScene::InitializeCandyObjects() {
    CandyPairDistances.clear();
    DrivenCandies.clear();
    Candies.clear();
    DisposeHazardObjects();
    effectVisuals_.clear();
    candyVisuals_.clear();
    MainCandyPlaced = false;
    CreateCandyContext(std::nullopt, 0.0f, 0.0f);
}

std::unique_ptr<ConstrainedPoint> GameScene::RestingPoint(float x, float y) {
    auto point = std::make_unique<ConstrainedPoint>();
    point->SetWeight(1.0f);
    point->pos = Vector(x, y);
    // Motion is read from the difference between the two positions, so equal values mean that the
    // point starts at rest.
    point->prevPos = point->pos;
    return point;
}

// Reads the starting position from the body's point, which must exist already. The finished
// picture belongs to candyVisuals_; the body keeps plain pointers to it and to its children.
void GameScene::CreateCandyVisual(CandyBody& body) {
    const std::string resource = SelectedCandyResource();
    auto visual = std::make_unique<GameObject>();
    // Missing candy art is reported once, not for every candy.
    const bool art = TryPicture(*visual, resource, 0, !missingCandyArtReported_);
    missingCandyArtReported_ = missingCandyArtReported_ || !art;
    visual->DoRestoreCutTransparency();
    visual->anchor = Centre;
    visual->scaleX = CandyScale;
    visual->scaleY = CandyScale;
    visual->boundingBox = GetCandyBoundingBox(visual.get());
    // Children do not take over the picture's scale, so each part and the glow get CandyScale
    // themselves.
    visual->childsInheritTransform = false;
    visual->x = body.Point->pos.x;
    visual->y = body.Point->pos.y;

    // The pop-in grows the picture from nothing to its normal scale in 0.1 seconds while it fades
    // in. It is only stored here, not played.
    auto popIn = std::make_unique<Timeline>(2, Timeline::LoopNone);
    popIn->AddKeyFrame(KeyFrame::MakeScale(0.0f, 0.0f, KeyFrame::TransitionImmediate, 0.0f));
    popIn->AddKeyFrame(KeyFrame::MakeColor(RGBAColor(0, 0, 0, 0), KeyFrame::TransitionImmediate, 0.0f));
    popIn->AddKeyFrame(KeyFrame::MakeScale(CandyScale, CandyScale, KeyFrame::TransitionLinear, 0.1f));
    popIn->AddKeyFrame(KeyFrame::MakeColor(RGBAColor(1, 1, 1, 1), KeyFrame::TransitionLinear, 0.1f));
    popIn->delegate = this;
    visual->AddTimelinewithID(std::move(popIn), PopInTimeline);

    // Both parts are created even when the art is missing, so Main and secondVisual point to real
    // elements in either case.
    std::array<BaseElement*, 2> parts{};
    for (int quad = 1; quad <= 2; ++quad) {
        auto part = std::make_unique<GameObject>();
        if (art) {
            TryPicture(*part, resource, quad);
        }
        part->DoRestoreCutTransparency();
        part->anchor = Centre;
        part->parentAnchor = Centre;
        part->scaleX = CandyScale;
        part->scaleY = CandyScale;
        parts[static_cast<std::size_t>(quad - 1)] = part.get();
        visual->AddChild(std::move(part));
    }

    auto glow = std::make_unique<Animation>();
    if (TryPicture(*glow, "candies/obj_candy_fx", 0)) {
        // Timeline 0 runs through frames 0 to 9; timeline 1 holds frame 10 and fades it out over
        // 0.2 seconds.
        glow->AddAnimationWithIDDelayLoopCountFirstLastArgumentList(0, 0.07f, Timeline::LoopNone, 10, 0, 9);
        const std::array<int, 1> held = {10};
        glow->AddAnimationWithIDDelayLoopCountFirstLastArgumentList(1, 0.3f, Timeline::LoopNone, 2, 10, 10, held);
        if (Timeline* flash = glow->GetTimeline(1)) {
            flash->AddKeyFrame(KeyFrame::MakeColor(RGBAColor(1, 1, 1, 1), KeyFrame::TransitionLinear, 0.0f));
            flash->AddKeyFrame(KeyFrame::MakeColor(RGBAColor(0, 0, 0, 0), KeyFrame::TransitionLinear, 0.2f));
        }
    }
    // Stays hidden until something shows it. The element is added even if its picture could not be
    // loaded, so fxVisual is set regardless.
    glow->visible = false;
    glow->anchor = Centre;
    glow->parentAnchor = Centre;
    glow->scaleX = CandyScale;
    glow->scaleY = CandyScale;
    body.fxVisual = glow.get();
    visual->AddChild(std::move(glow));
    AddBubbleOverlays(*visual, body);

    body.Visual = visual.get();
    body.Main = parts[0];
    body.secondVisual = parts[1];
    candyVisuals_.push_back(std::move(visual));
}

// The returned pointer is borrowed from Candies. It stays valid when further candies are added,
// since the list moves only the owning pointers and not the objects themselves.
CandyContext* GameScene::CreateCandyContext(const std::optional<std::string>& number, float x, float y) {
    auto body = std::make_unique<CandyBody>(RestingPoint(x, y), CandyBodyRole::Whole);
    CreateCandyVisual(*body);
    auto candy = std::make_unique<CandyContext>(std::move(body));
    candy->CandyNumber = number;
    candy->Capabilities = CandyCapabilities::Candy();
    CandyContext* kept = candy.get();
    Candies.push_back(std::move(candy));
    return kept;
}

// A half is a single picture without separate parts or a glow, so Main, secondVisual and fxVisual
// are not set here. The caller owns the returned body, while its picture belongs to candyVisuals_.
std::unique_ptr<CandyBody> GameScene::CreateSplitHalfBody(CandyBodyRole role, float x, float y) {
    auto body = std::make_unique<CandyBody>(RestingPoint(x, y), role);
    const std::string resource = SelectedCandyResource();
    auto visual = std::make_unique<GameObject>();
    TryPicture(*visual, resource, role == CandyBodyRole::FirstHalf ? FirstHalfQuad : SecondHalfQuad,
               !missingCandyArtReported_);
    visual->scaleX = CandyScale;
    visual->scaleY = CandyScale;
    visual->childsInheritTransform = false;
    visual->DoRestoreCutTransparency();
    visual->anchor = Centre;
    visual->x = x;
    visual->y = y;
    visual->CalculateTopLeft();
    visual->boundingBox = GetSplitCandyBoundingBox();
    AddBubbleOverlays(*visual, *body);
    body->Visual = visual.get();
    candyVisuals_.push_back(std::move(visual));
    return body;
}

// Needs both halves and an existing main candy; if something is absent, whatever is pending stays
// untouched. Moving the halves out empties the pending pointers, so a second call does nothing.
void GameScene::InstallSplitCandyState() {
    if (!TwoParts || PendingLeftHalf == nullptr || PendingRightHalf == nullptr || Candies.empty()) {
        return;
    }
    auto split = std::make_unique<SplitCandyState>(std::move(PendingLeftHalf), std::move(PendingRightHalf));
    Candies.front()->TryBeginSplit(split);
}

// The first candy element claims the main candy that InitializeCandyObjects made, and the flag
// makes each later one create a candy of its own. Element order in the level therefore decides
// which candy the camera follows.
void GameScene::PlaceCandyElement(const pugi::xml_node& element, const Vector& position) {
    const std::optional<std::string> number = LevelAttributes::Text(element, "candyNumber");
    CandyContext* candy = nullptr;
    if (!MainCandyPlaced && !Candies.empty()) {
        MainCandyPlaced = true;
        candy = Candies.front().get();
        candy->CandyNumber = number;
        CandyBody* body = candy->WholeBody();
        // Both positions are set together. Moving only pos from the origin to (500, 300) would
        // look like a jump of that size in one step and fling the candy away. The picture is moved
        // as well, since it was placed at the origin.
        body->Point->pos = position;
        body->Point->prevPos = position;
        if (body->Visual != nullptr) {
            body->Visual->x = position.x;
            body->Visual->y = position.y;
        }
    } else {
        candy = CreateCandyContext(number, position.x, position.y);
    }
    if (LevelAttributes::GetBoolAttribute(element, "isDriven", false)) {
        // Borrowed from Candies, so this list has to be cleared no later than the candies
        // themselves.
        DrivenCandies.push_back(candy);
    }
}

} // namespace Vinesnap::GameMain
