// The professor hand: in the Fizzwork menu style the first level of a pack opens with a hand that
// reaches down from above the view with a copy of the candy, leaves it where the candy hangs and
// withdraws.

#include "core/game/scene/game_scene.hpp"

#include "core/framework/core/numeric_conversions.hpp"
#include "core/framework/physics/constrained_point.hpp"
#include "core/framework/visual/animations_pool.hpp"
#include "core/framework/visual/camera_2d.hpp"
#include "core/framework/visual/image.hpp"
#include "core/framework/visual/key_frame.hpp"
#include "core/framework/visual/tiled_image.hpp"
#include "core/framework/visual/timeline.hpp"
#include "core/game/flow/game_root_controller.hpp"
#include "core/game/menus/menu_theme.hpp"
#include "core/game/objects/candy_skin_helper.hpp"
#include "core/game/objects/object_services.hpp"
#include "core/game/scene/custom_level_session.hpp"

#include <algorithm>
#include <cmath>
#include <exception>

namespace Vinesnap::GameMain {

using Framework::Core::Vector;
using Framework::Visual::BaseElement;
using Framework::Visual::Image;
using Framework::Visual::KeyFrame;
using Framework::Visual::Timeline;

namespace {

constexpr std::string_view HandAtlas = "professor_hand";
constexpr int HandQuad = 0;
// This quad is never drawn; its offset and size just tell where the candy sits in the hand.
constexpr int CandySeatQuad = 1;
constexpr int SleeveQuad = 2;
constexpr std::int8_t TopLeft = BaseElement::AnchorLeft | BaseElement::AnchorTop;
constexpr std::int8_t Centre = BaseElement::AnchorHCenter | BaseElement::AnchorVCenter;
constexpr float CandyCopyScale = 0.71f;
constexpr int DownTimeline = 0;
constexpr int UpTimeline = 1;

// The first two keys share one position, so the hand stands still for the wait before it travels.
// All three keys have the same x, which makes the motion purely vertical.
std::unique_ptr<Timeline> Path(float x, float from, float to, float wait, int transition, float travel) {
    auto path = std::make_unique<Timeline>(3, Timeline::LoopNone);
    path->AddKeyFrame(KeyFrame::MakePos(x, from, KeyFrame::TransitionLinear, 0.0f));
    path->AddKeyFrame(KeyFrame::MakePos(x, from, KeyFrame::TransitionLinear, wait));
    path->AddKeyFrame(KeyFrame::MakePos(x, to, transition, travel));
    return path;
}

} // namespace

void GameScene::StartProfessorHand() {
    // The pool that held an earlier hand was emptied by the level start.
    ProfessorHand = nullptr;
    // The pointers and flags are cleared before any test, so each early return below leaves the
    // scene with no hand.
    ProfessorHandCandy = nullptr;
    ProfessorHandSleeve = nullptr;
    ProfessorHandActive = false;
    ProfessorHandHoldsCandy = false;
    // Levels count from zero, so 0 is the first of the pack. The hand also needs exactly one
    // undivided candy, and it stays away from the map picker, custom levels and restarts.
    if (MenuTheme::get_Active() != MenuStyle::Fizzwork || TwoParts || Candies.size() != 1 || root_.CurrentLevel != 0 ||
        root_.MapPickerMode || CustomLevelSession::get_IsActive() ||
        FlowState.RestartPhase != LevelFlowState::NoRestart) {
        return;
    }
    Vector handOffset;
    Vector seatOffset;
    Vector seatSize;
    Vector sleeveOffset;
    Vector sleeveSize;
    // The measurements are read before anything is built, so an exception leaves nothing half
    // attached to the scene.
    try {
        handOffset = Image::GetQuadOffset(HandAtlas, HandQuad);
        seatOffset = Image::GetQuadOffset(HandAtlas, CandySeatQuad);
        seatSize = Image::GetQuadSize(HandAtlas, CandySeatQuad);
        sleeveOffset = Image::GetQuadOffset(HandAtlas, SleeveQuad);
        sleeveSize = Image::GetQuadSize(HandAtlas, SleeveQuad);
    } catch (const std::exception&) {
        // Without its pictures there is no hand; the level starts as usual.
        return;
    }
    auto hand = std::make_unique<Image>();
    if (!TryPicture(*hand, HandAtlas, HandQuad)) {
        return;
    }
    hand->anchor = TopLeft;
    // The timelines move this container, and the hand, candy and sleeve ride along inside it. Its
    // anchor is the top left corner, so its x and y are that corner's position.
    auto container = std::make_unique<BaseElement>();
    container->width = hand->width;
    container->height = hand->height;
    container->anchor = TopLeft;
    std::unique_ptr<Image> candy = CreateProfessorHandCandy();
    candy->anchor = Centre;
    candy->parentAnchor = TopLeft;
    // The middle of the seat, measured from the hand's own corner. With the seat at (50, 80),
    // sized 40 by 40, and the hand at (10, 20), the candy's centre goes to (60, 80).
    candy->x = 0.5f * seatSize.x + seatOffset.x - handOffset.x;
    candy->y = 0.5f * seatSize.y + seatOffset.y - handOffset.y;

    const Vector candyAt = get_CandyPoint()->pos;
    const float x = candyAt.x - (seatOffset.x - handOffset.x);
    // The start lies a full hand height above the view's top or above zero, whichever is higher.
    // For a hand 150 high, a camera at 200 gives -150 and a camera at -100 gives -250, so the hand
    // begins out of sight.
    const float startY = std::min(0.0f, Camera->offset.y) - static_cast<float>(container->height);
    const float restY = candyAt.y - (seatOffset.y - handOffset.y);

    auto sleeve = std::make_unique<Framework::Visual::TiledImage>();
    // The sleeve is optional. If its picture fails, ProfessorHandSleeve stays null, the hand comes
    // without it and StretchProfessorHandSleeve does nothing.
    if (TryPicture(*sleeve, HandAtlas, SleeveQuad)) {
        sleeve->tiledQuad = SleeveQuad;
        sleeve->anchor = TopLeft;
        sleeve->x = sleeveOffset.x - handOffset.x;
        // StretchProfessorHandSleeve divides by this height, so it is kept at 1 or more.
        ProfessorSleeveTileHeight = std::max(1.0f, sleeveSize.y);
        ProfessorHandSleeve = sleeve.get();
        hand->AddChild(std::move(sleeve));
    }
    ProfessorHandCandy = candy.get();
    container->AddChild(std::move(candy));
    container->AddChild(std::move(hand));
    container->x = x;
    container->y = startY;
    // The pointer and the container's y must both be set before the sleeve is stretched, since its
    // length is worked out from them.
    ProfessorHand = container.get();
    StretchProfessorHandSleeve();

    std::unique_ptr<Timeline> down = Path(x, startY, restY, 0.5f, KeyFrame::TransitionEaseOut, 0.7f);
    // The delegate brings the end of the timeline back to the scene, where TryAdvanceProfessorHand
    // starts the next step. Without it the hand would stay down.
    down->delegate = this;
    container->AddTimelinewithID(std::move(down), DownTimeline);
    std::unique_ptr<Timeline> up = Path(x, restY, startY, 0.4f, KeyFrame::TransitionEaseIn, 0.7f);
    up->delegate = this;
    container->AddTimelinewithID(std::move(up), UpTimeline);
    // The pool takes ownership on the next line and empties the local pointer, so a plain pointer
    // is kept for starting the timeline.
    BaseElement* placed = container.get();
    AniPool->AddChild(std::move(container));
    placed->PlayTimeline(DownTimeline);
    ProfessorHandActive = true;
    // This flag tells the two timeline ends apart: while it is set, the end that arrives is that
    // of the way down.
    ProfessorHandHoldsCandy = true;
}

std::unique_ptr<Image> GameScene::CreateProfessorHandCandy() const {
    const std::string resource = CandySkinHelper::GetCandyResource(ObjectServices::SelectedCandySkin());
    auto candy = std::make_unique<Image>();
    // The outcome is not checked, so a missing skin picture still yields an element and the caller
    // never gets null.
    TryPicture(*candy, resource, 0);
    candy->DoRestoreCutTransparency();
    candy->scaleX = CandyCopyScale;
    candy->scaleY = CandyCopyScale;
    // Quads 1 and 2 of the same skin are laid centre on centre over quad 0, which makes up the
    // whole candy.
    for (int quad = 1; quad <= 2; ++quad) {
        auto part = std::make_unique<Image>();
        TryPicture(*part, resource, quad, false);
        part->DoRestoreCutTransparency();
        part->anchor = Centre;
        part->parentAnchor = Centre;
        part->scaleX = CandyCopyScale;
        part->scaleY = CandyCopyScale;
        candy->AddChild(std::move(part));
    }
    return candy;
}

void GameScene::StretchProfessorHandSleeve() {
    if (ProfessorHand == nullptr || ProfessorHandSleeve == nullptr) {
        return;
    }
    const float above = ProfessorHand->y - Camera->offset.y;
    // Rounding up makes whole tiles cover the gap between the view's top and the hand. With a gap
    // of 250 and tiles of 100 it takes 3, so the sleeve is 300 high and reaches 50 past the edge.
    // A hand at or above the top gets none.
    const int tiles = above > 0.0f ? Framework::Core::SaturatingToInt(std::ceil(above / ProfessorSleeveTileHeight)) : 0;
    const int height = Framework::Core::SaturatingToInt(static_cast<float>(tiles) * ProfessorSleeveTileHeight);
    // The sleeve grows upward from the hand.
    ProfessorHandSleeve->height = height;
    ProfessorHandSleeve->y = -static_cast<float>(height);
    const bool shown = tiles > 0;
    ProfessorHandSleeve->visible = shown;
    ProfessorHandSleeve->touchable = shown;
    ProfessorHandSleeve->updateable = shown;
}

bool GameScene::TryAdvanceProfessorHand(const Timeline* timeline) {
    // Timelines of other elements are answered with false, so the caller can tell that this end
    // was not the hand's.
    if (ProfessorHand == nullptr || timeline == nullptr || timeline->element != ProfessorHand) {
        return false;
    }
    if (ProfessorHandHoldsCandy) {
        // The hand lets go: the real candy shows where the copy was.
        ProfessorHandHoldsCandy = false;
        if (ProfessorHandCandy != nullptr) {
            ProfessorHandCandy->visible = false;
            ProfessorHandCandy->touchable = false;
            ProfessorHandCandy->updateable = false;
        }
        // The hand stays active and its pointers stay valid, because the end of this second
        // timeline comes back here and removes it.
        ProfessorHand->PlayTimeline(UpTimeline);
        return true;
    }
    ProfessorHandActive = false;
    // The hand is taken out only if the pool is still its parent; one already moved elsewhere is
    // left there.
    if (ProfessorHand->parent == AniPool) {
        AniPool->RemoveChild(ProfessorHand);
    }
    // The candy copy and the sleeve hang under the hand, so the three pointers are dropped
    // together and none outlives the removed element.
    ProfessorHand = nullptr;
    ProfessorHandCandy = nullptr;
    ProfessorHandSleeve = nullptr;
    return true;
}

} // namespace Vinesnap::GameMain
