/*
 * Runs the box that opens over a level and shuts after it, together with the results panel. Each
 * level call sets State and then builds a fresh set of moving pieces under child 0; one piece
 * reports its end to TimelineFinished, which picks the next step from State. After a win, Update
 * also steps AdvanceCounting and EndPhase through numbered phases that count the bonuses into the
 * score. InitWithButtonDelegate must run first, as it builds the panel and the pointers the rest
 * use. Steps that must wait go through CallSoon, which drops them once the overlay is disposed.
 */
#include "core/game/flow/results_overlay.hpp"

#include "core/common/timer_manager.hpp"
#include "core/framework/core/application.hpp"
#include "core/framework/core/math_helper.hpp"
#include "core/framework/core/numeric_conversions.hpp"
#include "core/framework/core/resource_mgr.hpp"
#include "core/framework/core/root_controller.hpp"
#include "core/framework/visual/button.hpp"
#include "core/framework/visual/design_extent.hpp"
#include "core/framework/visual/image.hpp"
#include "core/framework/visual/key_frame.hpp"
#include "core/framework/visual/layout_math.hpp"
#include "core/framework/visual/text.hpp"
#include "core/framework/visual/texture_2d.hpp"
#include "core/framework/visual/timeline.hpp"
#include "core/framework/visual/track.hpp"
#include "core/game/flow/game_root_controller.hpp"
#include "core/game/flow/loading_view.hpp"
#include "core/game/menus/menu_controller.hpp"
#include "core/game/menus/menu_theme.hpp"
#include "core/game/menus/pack_config.hpp"
#include "core/game/scene/custom_level_session.hpp"
#include "core/game/seasonal/halloween_bat_swarm.hpp"
#include "core/game/seasonal/halloween_sticker.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <limits>

namespace Vinesnap::GameMain {

using Framework::Core::Application;
using Framework::Core::MathHelper;
using Framework::Core::Rectangle;
using Framework::Core::RGBAColor;
using Framework::Core::SaturatingToInt;
using Framework::Core::Vector;
using Framework::Visual::BaseElement;
using Framework::Visual::Image;
using Framework::Visual::KeyFrame;
using Framework::Visual::Text;
using Framework::Visual::Timeline;
using Framework::Visual::Track;

namespace {

// Quads of this atlas serve in two ways: as pictures, and as place markers whose stored offsets
// position the panel's children.
constexpr std::string_view ResultsAtlas = "menu_results";
constexpr std::string_view MachineAtlas = "menu_loading_fzw_candy";
constexpr std::int8_t TopLeft = BaseElement::AnchorLeft | BaseElement::AnchorTop;
constexpr std::int8_t Centre = BaseElement::AnchorHCenter | BaseElement::AnchorVCenter;
constexpr int StarEarnedQuad = 13;
constexpr int StarEmptyQuad = 14;
constexpr RGBAColor Clear{0, 0, 0, 0};
constexpr RGBAColor White{1, 1, 1, 1};

constexpr RGBAColor Grey(float v) {
    return RGBAColor(v, v, v, 1);
}

std::unique_ptr<Image> MakeImage(std::string_view resource, int quad) {
    auto image = std::make_unique<Image>();
    Image::InitializeFromResource(image.get(), resource, quad);
    return image;
}

// A panel child at the place of a quad of the results atlas.
template <class Element>
Element* AddToPanel(BaseElement& panel, std::unique_ptr<Element> element, int quad, std::string_view name = {}) {
    element->anchor = Centre;
    element->parentAnchor = TopLeft;
    if (!name.empty()) {
        element->name = std::string(name);
    }
    Image::SetElementPositionWithQuadOffset(element.get(), ResultsAtlas, quad);
    // The raw pointer is taken before the move, because the panel owns the element afterwards. It
    // is valid only while the panel keeps that child.
    Element* added = element.get();
    panel.AddChild(std::move(element));
    return added;
}

std::unique_ptr<Text> PanelTextOf(std::string_view font, std::string_view text) {
    return Text::CreateWithFontandString(font, text);
}

// A 0.5 s step of each animated track of a box piece, played at once.
struct PieceMotion {
    std::optional<std::pair<Vector, Vector>> position;
    std::optional<std::pair<Vector, Vector>> scale;
    std::optional<std::pair<RGBAColor, RGBAColor>> color;
};

// Adds the motion to the piece as timeline 0 but doesn't start it; the caller plays it. Tracks
// left empty in the motion get no key frames, so that property stays as the caller set it. A null
// delegate means nobody is told when the piece finishes.
void Animate(BaseElement& piece, const PieceMotion& motion, float seconds, int transition,
             Framework::Visual::ITimelineDelegate* delegate) {
    auto timeline = std::make_unique<Timeline>(2, Timeline::LoopNone);
    if (motion.position) {
        timeline->AddKeyFrame(KeyFrame::MakePos(motion.position->first.x, motion.position->first.y, transition, 0));
        timeline->AddKeyFrame(
            KeyFrame::MakePos(motion.position->second.x, motion.position->second.y, transition, seconds));
    }
    if (motion.scale) {
        timeline->AddKeyFrame(KeyFrame::MakeScale(motion.scale->first.x, motion.scale->first.y, transition, 0));
        timeline->AddKeyFrame(KeyFrame::MakeScale(motion.scale->second.x, motion.scale->second.y, transition, seconds));
    }
    if (motion.color) {
        timeline->AddKeyFrame(KeyFrame::MakeColor(motion.color->first, transition, 0));
        timeline->AddKeyFrame(KeyFrame::MakeColor(motion.color->second, transition, seconds));
    }
    timeline->delegate = delegate;
    piece.AddTimelinewithID(std::move(timeline), 0);
}

std::unique_ptr<Timeline> FadeTimeline(const RGBAColor& from, const RGBAColor& to) {
    auto timeline = std::make_unique<Timeline>(2, Timeline::LoopNone);
    timeline->AddKeyFrame(KeyFrame::MakeColor(from, KeyFrame::TransitionLinear, 0));
    timeline->AddKeyFrame(KeyFrame::MakeColor(to, KeyFrame::TransitionLinear, 0.5f));
    return timeline;
}

// Accepts null, so the counting code can run when a panel text isn't there.
void ShowText(Text* text, const std::string& content) {
    if (text != nullptr) {
        text->SetStringandWidth(content, -1);
    }
}

// Pack 0 stands in when there is no root controller.
int CurrentPack() {
    const GameRootController* root = GameRootController::Current();
    return root != nullptr ? root->CurrentPack : 0;
}

} // namespace

// A piece runs two timelines at once: the base update handles the one started with
// PlayTimeline(0), the fall, while the frame animation was started directly on its timeline and
// has to be advanced here.
void BoxOpenClose::Confetti::Update(float dt) {
    Animation::Update(dt);
    if (FrameTimeline != nullptr) {
        FrameTimeline->UpdateTimeline(dt);
    }
}

// self_ holds a shared cell with this object's address. Delayed steps keep a weak reference to the
// cell instead of a bare pointer to the overlay.
BoxOpenClose::BoxOpenClose() : self_(std::make_shared<BoxOpenClose*>(this)) {}

BoxOpenClose::~BoxOpenClose() {
    Dispose(true);
}

// A second call skips the first block, since self_ is already empty, and goes straight to the base
// class.
void BoxOpenClose::Dispose(bool disposing) {
    if (disposing && self_) {
        *self_ = nullptr; // delayed steps queued before now do nothing
        self_.reset();
        BoxClosedCallback = nullptr;
    }
    BaseElement::Dispose(disposing);
}

// Builds the whole panel once. The overlay's child ids are fixed: 0 for the moving box pieces,
// which come and go, and 1 for the results panel, which stays.
BoxOpenClose* BoxOpenClose::InitWithButtonDelegate(Framework::Visual::IButtonDelegation* delegate) {
    anchor = TopLeft;
    parentAnchor = AnchorAbsolute;
    x = 0;
    y = 0;
    const Rectangle visible = get_VisibleBounds();
    width = SaturatingToInt(visible.width);
    height = SaturatingToInt(visible.height);
    OpenCloseAnims = nullptr;
    State = StateNone;
    BoxClosedCallback = nullptr;

    auto panel = std::make_unique<Framework::Visual::FittedGroup>();
    panel->anchor = TopLeft;
    panel->parentAnchor = TopLeft;
    panel->width = 2560;
    panel->height = 1440;
    BaseElement& p = *panel;
    // Places 0 to 2 hold the stars, all empty at first. The names "star1" to "star3" let them be
    // found later.
    for (int star = 0; star < 3; ++star) {
        AddToPanel(p, MakeImage(ResultsAtlas, StarEmptyQuad), star, "star" + std::to_string(star + 1));
    }
    AddToPanel(p, PanelTextOf("big_font", Application::GetString("LEVEL_CLEARED1", false)), 3, "passText");
    AddToPanel(p, MakeImage(ResultsAtlas, 15), 4);
    RecordStamp = AddToPanel(p, MakeImage(ResultsAtlas, Framework::Core::ResourceMgr::GetResultStampQuad()), 12);
    Framework::Visual::SetShown(RecordStamp, false);
    // The stamp shrinks from three times its size to normal while fading in over half a second.
    // EndPhase plays this once the counting is over, and only for a new record.
    auto stampTimeline = std::make_unique<Timeline>(2, Timeline::LoopNone);
    stampTimeline->AddKeyFrame(KeyFrame::MakeScale(3, 3, KeyFrame::TransitionEaseIn, 0));
    stampTimeline->AddKeyFrame(KeyFrame::MakeScale(1, 1, KeyFrame::TransitionEaseIn, 0.5f));
    stampTimeline->AddKeyFrame(KeyFrame::MakeColor(Clear, KeyFrame::TransitionEaseIn, 0));
    stampTimeline->AddKeyFrame(KeyFrame::MakeColor(White, KeyFrame::TransitionEaseIn, 0.5f));
    RecordStamp->AddTimelinewithID(std::move(stampTimeline), 0);

    const bool playtest = CustomLevelSession::get_IsActive();
    // A playtest offers only the replay button, which then takes place 9, where the menu button
    // sits otherwise. The numbers 8, 9 and 5 passed to the buttons are the ids the delegate
    // receives, not places in the atlas.
    AddToPanel(p,
               MenuController::CreateShortButtonWithTextIDDelegate(Application::GetString("REPLAY", false), 8, delegate,
                                                                   false),
               playtest ? 9 : 11);
    if (!playtest) {
        AddToPanel(p,
                   MenuController::CreateShortButtonWithTextIDDelegate(Application::GetString("NEXT", false), 9,
                                                                       delegate, false),
                   10);
        AddToPanel(p,
                   MenuController::CreateShortButtonWithTextIDDelegate(Application::GetString("MENU", false), 5,
                                                                       delegate, false),
                   9);
    }
    // The texts start out empty. AdvanceCounting finds them by name and fills them in, so the
    // names must match those used there.
    AddToPanel(p, PanelTextOf("small_font", ""), 5, "dataTitle");
    AddToPanel(p, PanelTextOf("small_font", ""), 6, "dataValue");
    AddToPanel(p, PanelTextOf("font_numbers_big", ""), 8, "scoreValue");
    // Confetti and stickers go into their own layer inside the panel, so they can be cleared in
    // one sweep without touching the panel's other children.
    auto confetti = std::make_unique<BaseElement>();
    confetti->parentAnchor = TopLeft;
    ConfettiLayer = confetti.get();
    p.AddChild(std::move(confetti));

    // Timeline 0 fades the panel in and timeline 1 fades it out; the level calls refer to them by
    // these numbers.
    panel->AddTimelinewithID(FadeTimeline(Clear, White), 0);
    panel->AddTimelinewithID(FadeTimeline(White, Clear), 1);
    Framework::Visual::SetShown(panel.get(), false);
    ResultsPanel = panel.get();
    AddChildwithID(std::move(panel), 1);
    return this;
}

// The cast is unchecked, so only names given to Text children may be passed, not "star1" for
// instance. Returns null without a panel or when no child has the name.
Text* BoxOpenClose::PanelText(std::string_view name) const {
    return ResultsPanel != nullptr ? static_cast<Text*>(ResultsPanel->GetChildWithName(name)) : nullptr;
}

// Clamps alpha itself, so callers can pass a raw ramp that runs below 0 or above 1. withScore is
// false while the title and value change and the score has to stay readable.
void BoxOpenClose::SetPanelTextsAlpha(float alpha, bool withScore) {
    const float clamped = std::clamp(alpha, 0.0f, 1.0f);
    for (std::string_view name : {std::string_view("dataTitle"), std::string_view("dataValue")}) {
        if (Text* text = PanelText(name)) {
            text->color.a = clamped;
        }
    }
    if (withScore) {
        if (Text* score = PanelText("scoreValue")) {
            score->color.a = clamped;
        }
    }
}

// State has to be set before ShowOpenCloseAnim, which reads it to decide whether to add the parts
// seen only on a first start. The old pieces go first because child id 0 is reused.
void BoxOpenClose::StartNewAnimation(int state, bool open) {
    State = state;
    RemoveOpenCloseAnims();
    ShowOpenCloseAnim(open);
}

void BoxOpenClose::LevelFirstStart() {
    StartNewAnimation(StateFirstStart, true);
    // A panel still showing from the last win fades out while the box opens. TimelineFinished
    // hides it for good afterwards.
    if (ResultsPanel != nullptr && ResultsPanel->IsEnabled()) {
        ResultsPanel->PlayTimeline(1);
    }
}

void BoxOpenClose::LevelStart() {
    StartNewAnimation(StateStart, true);
    if (ResultsPanel != nullptr && ResultsPanel->IsEnabled()) {
        ResultsPanel->PlayTimeline(1);
    }
}

// Starts closing the box and fading in the panel together. The counting isn't started here
// directly: phase -1 makes the next Update set it up from the stored Result.
void BoxOpenClose::LevelWon(const LevelResult& result) {
    Result = result;
    State = StateWon;
    CountPhase = -1;
    RemoveOpenCloseAnims();
    ShowOpenCloseAnim(false);
    // RemoveOpenCloseAnims has just set these texts to full alpha, so they are hidden outright
    // until phase 1 shows them again with a fade.
    for (std::string_view name : {"scoreValue", "dataTitle", "dataValue"}) {
        Framework::Visual::SetShown(PanelText(name), false);
    }
    // The last count ended with the title moved to place 7 for the final score; this puts it back.
    if (Text* title = PanelText("dataTitle")) {
        Image::SetElementPositionWithQuadOffset(title, ResultsAtlas, 5);
    }
    if (ResultsPanel != nullptr) {
        ResultsPanel->PlayTimeline(0);
        Framework::Visual::SetShown(ResultsPanel, true);
    }
    Framework::Visual::SetShown(RecordStamp, false);
}

// Closes the box without results. When it is shut, TimelineFinished deactivates the active
// controller.
void BoxOpenClose::LevelQuit() {
    State = StateQuit;
    Framework::Visual::SetShown(ResultsPanel, false);
    RemoveOpenCloseAnims();
    ShowOpenCloseAnim(false);
}

void BoxOpenClose::CreateOpenCloseAnims() {
    auto container = std::make_unique<BaseElement>();
    OpenCloseAnims = container.get();
    AddChildwithID(std::move(container), 0);
    // A rectangle given earlier through CoverFitAnimations is used again for each new container;
    // without one, the visible bounds serve.
    CoverFitAnimations(coverRect_.width > 0 ? coverRect_ : get_VisibleBounds());
}

// Remembers the rectangle even when no box is moving, so the next container picks it up.
void BoxOpenClose::CoverFitAnimations(const Rectangle& rectangle) {
    coverRect_ = rectangle;
    if (OpenCloseAnims == nullptr) {
        return;
    }
    const Rectangle cover = Framework::Visual::LayoutMath::CoverInside(2560, 1440, rectangle);
    const float scale = cover.width / 2560;
    OpenCloseAnims->scaleX = scale;
    OpenCloseAnims->scaleY = scale;
    // The offset is divided by the scale because it is given in the container's own units. A cover
    // 1280 wide at x = -100 gives scale 0.5 and translateX -200, which is -100 again on the
    // screen.
    OpenCloseAnims->translateX = scale != 0 ? cover.x / scale : 0;
    OpenCloseAnims->translateY = scale != 0 ? cover.y / scale : 0;
}

// Builds and starts the pieces for one opening or closing. Only the driver gets this object as
// delegate, so TimelineFinished runs once per animation, however many pieces move.
void BoxOpenClose::ShowOpenCloseAnim(bool open) {
    CreateOpenCloseAnims();
    if (MenuTheme::get_Active() == MenuStyle::Fizzwork) {
        ShowFizzworkBlind(open);
        return;
    }
    BaseElement& anims = *OpenCloseAnims;
    const auto place = [&anims](std::unique_ptr<Image> piece) {
        piece->anchor = TopLeft;
        piece->parentAnchor = TopLeft;
        Image* placed = piece.get();
        anims.AddChild(std::move(piece));
        return placed;
    };

    // A: drives the timing.
    Image* driver = place(MakeImage(ResultsAtlas, 16));
    // At four times its size, with the centre moved close to its top-left corner, the image grows
    // to the right and downwards instead of around its middle.
    driver->scaleX = driver->scaleY = 4;
    driver->rotationCenterX = -static_cast<float>(driver->width) / 2 + 1;
    driver->rotationCenterY = -static_cast<float>(driver->height) / 2 + 1;
    // Four widths to the left is exactly the scaled width, so the driver ends just outside the
    // left edge: a width of 100 gives -400.
    const float driverEnd = static_cast<float>(SaturatingToInt(-4.0f * static_cast<float>(driver->width)));
    Animate(*driver,
            {open ? std::pair{Vector(0, 0), Vector(driverEnd, 0)} : std::pair{Vector(driverEnd, 0), Vector(0, 0)},
             std::nullopt, std::nullopt},
            BoxSeconds, KeyFrame::TransitionLinear, this);

    std::string cover;
    // The lookup may throw for a pack without a usable cover. The box must still finish, or the
    // state would never move on.
    try {
        cover = PackConfig::GetBoxCoverOrDefault(CurrentPack());
    } catch (const std::exception&) {
        cover.clear(); // no cover: only the timing piece runs
    }
    const bool withCover = !cover.empty() && Image::FindTextureForResource(cover) != nullptr;
    // Scales used as end points. Opening squeezes the two cover halves to no width while the flaps
    // unfold from no width to full size; closing runs both the other way.
    const Vector shut(1, 1);
    const Vector folded(0, 1.3f);
    const Vector squeezed(0, 1.1f);
    if (withCover) {
        const float w0 = Image::GetQuadSize(cover, 0).x;
        // The left half ends at the middle of the 2560 wide design: a quad 1300 wide starts at -20
        // and reaches 1280.
        const float bx = 1280 - w0;
        const float bw = w0;
        for (int flap = 0; flap < 2; ++flap) {
            Image* piece = place(MakeImage(cover, 1));
            piece->rotationCenterX = -static_cast<float>(piece->width) / 2;
            // Flap 0 travels on the left side and flap 1 on the right. When opening, flap 0 starts
            // at bx + bw - 6, which is 1274 for any cover width, and flap 1 at 1287, so they part
            // from either side of the middle.
            const float from = flap == 0 ? (open ? bx + bw - 6 : bx) : (open ? 1287.0f : 2520.0f);
            const float to = flap == 0 ? (open ? -25.0f : bw - 16) : (open ? 2560.0f : 1300.0f);
            Animate(*piece,
                    {std::pair{Vector(std::trunc(from), 0), Vector(std::trunc(to), 0)},
                     open ? std::pair{folded, shut} : std::pair{shut, folded}, std::nullopt},
                    BoxSeconds, KeyFrame::TransitionLinear, nullptr);
            piece->PlayTimeline(0);
        }
        Image* left = place(MakeImage(cover, 0));
        left->x = bx;
        // Moves the scaling centre to the left edge, so the half narrows towards the outside of
        // the screen and not towards its own middle.
        left->rotationCenterX = -static_cast<float>(left->width) / 2;
        left->fullColorTint = true;
        Animate(*left,
                {std::nullopt, open ? std::pair{shut, squeezed} : std::pair{squeezed, shut},
                 open ? std::pair{Grey(0.85f), White} : std::pair{White, Grey(0.85f)}},
                BoxSeconds, KeyFrame::TransitionLinear, nullptr);
        left->PlayTimeline(0);
        // The right half is the same picture turned by 180 degrees about its left edge. It
        // therefore extends to the left of its x, and x = bw + 1280 makes it cover 1280 to 1280 +
        // bw. Squeezing pulls it towards the outer right edge.
        Image* right = place(MakeImage(cover, 0));
        right->rotation = 180;
        right->x = bw + 1280;
        right->y = -0.5f;
        right->rotationCenterX = -bw / 2;
        right->fullColorTint = true;
        Animate(*right,
                {std::nullopt, open ? std::pair{shut, squeezed} : std::pair{squeezed, shut},
                 open ? std::pair{Grey(0.85f), Grey(0.4f)} : std::pair{Grey(0.4f), Grey(0.85f)}},
                BoxSeconds, KeyFrame::TransitionLinear, nullptr);
        right->PlayTimeline(0);
        // The two strips from "menu_level_ui" appear only on a first start, where they move
        // outwards with the flaps.
        if (State == StateFirstStart) {
            Image* leftEdge = place(MakeImage("menu_level_ui", 6));
            Animate(*leftEdge,
                    {open ? std::pair{Vector(bw - 50, 80), Vector(-40, 80)}
                          : std::pair{Vector(-15, 80), Vector(bw - 50, 80)},
                     open ? std::pair{shut, folded} : std::pair{folded, shut}, std::nullopt},
                    BoxSeconds, KeyFrame::TransitionLinear, nullptr);
            leftEdge->PlayTimeline(0);
            Image* rightEdge = place(MakeImage("menu_level_ui", 7));
            Animate(
                *rightEdge,
                {open ? std::pair{Vector(1290, 80), Vector(2585, 80)} : std::pair{Vector(2551, 80), Vector(1290, 80)},
                 open ? std::pair{shut, folded} : std::pair{folded, shut}, std::nullopt},
                BoxSeconds, KeyFrame::TransitionLinear, nullptr);
            rightEdge->PlayTimeline(0);
        }
    }
    driver->PlayTimeline(0);
}

// The fizzwork look uses one sheet in place of the box pieces. It is also the timing piece, so it
// carries the delegate.
void BoxOpenClose::ShowFizzworkBlind(bool open) {
    std::unique_ptr<BaseElement> sheet =
        LoadingView::CreateFizzworkSheet(State == StateFirstStart ? CreateFizzworkMachine() : nullptr);
    // The sheet has to clear its own height plus the part that hangs below it: an overhang of 100
    // gives -1540.
    const float hidden = -(LoadingView::FizzworkSheetOverhang() + 1440);
    Animate(*sheet,
            {open ? std::pair{Vector(0, 0), Vector(0, hidden)} : std::pair{Vector(0, hidden), Vector(0, 0)},
             std::nullopt, std::nullopt},
            SheetSeconds, open ? KeyFrame::TransitionEaseIn : KeyFrame::TransitionEaseOut, this);
    BaseElement& placed = *sheet;
    OpenCloseAnims->AddChild(std::move(sheet));
    placed.PlayTimeline(0);
}

// Rebuilds the loading screen's machine as a still picture for the sheet, so it appears at the
// place and size it had there.
std::unique_ptr<BaseElement> BoxOpenClose::CreateFizzworkMachine() const {
    auto machine = std::make_unique<BaseElement>();
    machine->anchor = TopLeft;
    machine->parentAnchor = TopLeft;
    const FizzworkMachineFrame frame = LoadingView::FizzworkFrame(get_VisibleBounds());
    const Rectangle cover =
        Framework::Visual::LayoutMath::CoverInside(2560, 1440, coverRect_.width > 0 ? coverRect_ : get_VisibleBounds());
    const float containerScale = cover.width / 2560;
    // Into the cover-fitted container's coordinates, scaled about the machine's top-left corner.
    machine->x = (frame.x - cover.x) / containerScale;
    // With a container scale of 0.5 and a cover starting at y = -100, a frame y of 300 becomes
    // 800, and 800 * 0.5 - 100 is 300 on the screen again. The frame's scale is divided for the
    // same reason.
    machine->y = (frame.y - cover.y) / containerScale;
    machine->scaleX = machine->scaleY = frame.scale / containerScale;
    machine->rotationCenterX = 0;
    const auto part = [&machine](int quad) {
        std::unique_ptr<Image> image = MakeImage(MachineAtlas, quad);
        image->DoRestoreCutTransparency();
        image->anchor = TopLeft;
        image->parentAnchor = TopLeft;
        machine->AddChild(std::move(image));
    };
    // The order of the parts matters, as they overlap: the cap goes in after the fill, quad 5, and
    // before quad 6 and the candy.
    for (int quad : {2, 3, 7, 1, 5}) {
        part(quad);
    }
    const Vector fillAt = Image::GetQuadOffset(MachineAtlas, 5);
    const Vector fillSize = Image::GetQuadSize(MachineAtlas, 5);
    std::unique_ptr<Image> cap = MakeImage(MachineAtlas, 4);
    cap->anchor = TopLeft;
    cap->parentAnchor = TopLeft;
    // Centres the cap across the fill and puts its middle on the fill's top edge. A fill 200 wide
    // at x = 50 with a cap 120 wide gives x = 90.
    cap->x = (fillSize.x - static_cast<float>(cap->width)) / 2 + fillAt.x;
    cap->y = fillAt.y - static_cast<float>(cap->height) / 2;
    machine->AddChild(std::move(cap));
    part(6);
    // The frame stored when loading ended, so the candy doesn't jump between the two screens.
    part(LoadingView::LastCandyFrame);
    return machine;
}

void BoxOpenClose::TimelinereachedKeyFramewithIndex(Timeline* timeline, const KeyFrame& keyFrame, int index) {
    (void)timeline;
    (void)keyFrame;
    (void)index;
}

void BoxOpenClose::TimelineFinished(Timeline* timeline) {
    (void)timeline;
    switch (State) {
    case StateFirstStart:
    case StateStart:
        // The finished timeline belongs to a piece inside the container, so the container can't be
        // destroyed during this call; the removal waits for the timer.
        CallSoon(&BoxOpenClose::RemoveOpenCloseAnims);
        if (ResultsPanel != nullptr && ResultsPanel->IsEnabled()) {
            std::vector<int> ids;
            // The ids are collected first because removing children would change the collection
            // being walked.
            ConfettiLayer->ForEachChildByAscendingId(
                [this, &ids](BaseElement& child) { ids.push_back(ConfettiLayer->GetChildId(&child)); });
            for (int id : ids) {
                ConfettiLayer->RemoveChildWithID(id);
            }
            Framework::Visual::SetShown(ResultsPanel, false);
        }
        break;
    case StateWon:
        // Also delayed, so the callback runs outside the timeline's own update.
        CallSoon(&BoxOpenClose::PostBoxClosed);
        break;
    case StateQuit:
        if (Framework::Core::RootController* root = Application::ExistingRootController()) {
            if (root->activeController != nullptr) {
                root->activeController->Deactivate();
            }
        }
        break;
    default:
        break;
    }
}

// Runs a member step about a millisecond later through the timer manager. The lambda holds only
// the weak cell, so a step queued before Dispose finds it gone or null and does nothing.
void BoxOpenClose::CallSoon(void (BoxOpenClose::*step)()) {
    std::weak_ptr<BoxOpenClose*> weak = self_;
    Helpers::TimerManager::RegisterDelayedObjectCall(
        [weak, step](void*) {
            if (const std::shared_ptr<BoxOpenClose*> self = weak.lock(); self && *self != nullptr) {
                ((*self)->*step)();
            }
        },
        nullptr, 0.001f);
}

void BoxOpenClose::RemoveOpenCloseAnims() {
    if (GetChild(0) != nullptr) {
        RemoveChildWithID(0);
    }
    // IsIdle reads this pointer, so it must be cleared along with the child it pointed to.
    OpenCloseAnims = nullptr;
    SetPanelTextsAlpha(1, true);
}

// The callback comes first, so a value of Perfect that it sets still counts below. The panel is
// measured for the sticker before any confetti joins it.
void BoxOpenClose::PostBoxClosed() {
    if (BoxClosedCallback) {
        BoxClosedCallback();
    }
    if (HalloweenBatSwarm::get_ReplacesConfetti() && ResultsPanel != nullptr) {
        ShowHalloweenSticker(Framework::Visual::DesignExtent::Measure(ResultsPanel));
    }
    if (Perfect) {
        ShowConfetti();
    }
}

// Create may return null, in which case no sticker is added.
void BoxOpenClose::ShowHalloweenSticker(const Rectangle& panelExtent) {
    if (ConfettiLayer == nullptr) {
        return;
    }
    if (std::unique_ptr<Image> sticker = HalloweenSticker::Create(panelExtent, StickerArea())) {
        ConfettiLayer->AddChild(std::move(sticker));
    }
}

// Gives the visible screen, less a margin of 48 on each side, in the panel's own coordinates.
Rectangle BoxOpenClose::StickerArea() const {
    const Rectangle visible = get_VisibleBounds();
    if (ResultsPanel == nullptr) {
        return visible;
    }
    // A zero scale is replaced by 1 to keep the divisions below valid.
    const float scale = ResultsPanel->scaleX != 0 ? ResultsPanel->scaleX : 1.0f;
    const float halfW = static_cast<float>(ResultsPanel->width) / 2;
    const float halfH = static_cast<float>(ResultsPanel->height) / 2;
    const float centreX = ResultsPanel->drawX + halfW;
    const float centreY = ResultsPanel->drawY + halfH;
    // Undoes the panel's scaling about its centre. For a 2560 wide panel drawn at 0 with scale 0.5
    // and a screen starting at 0, left is -1280 / 0.5 + 1280 + 48 = -1232.
    const float left = (visible.x - centreX) / scale + halfW + 48;
    const float top = (visible.y - centreY) / scale + halfH + 48;
    // The 96 is the margin on both sides; a very small screen gives 0 and not a negative size.
    const float w = std::max(0.0f, visible.width / scale - 96);
    const float h = std::max(0.0f, visible.height / scale - 96);
    return Rectangle(left, top, w, h);
}

// The Halloween swarm is a single element that takes the place of all the pieces.
void BoxOpenClose::ShowConfetti() {
    if (ConfettiLayer == nullptr) {
        return;
    }
    if (HalloweenBatSwarm::get_ReplacesConfetti()) {
        ConfettiLayer->AddChild(std::make_unique<HalloweenBatSwarm>());
        return;
    }
    for (int i = 0; i < ConfettiCount; ++i) {
        if (std::unique_ptr<Confetti> piece = CreateConfettiParticleNear()) {
            ConfettiLayer->AddChild(std::move(piece));
        }
    }
}

// Returns null when the atlas isn't available, and ShowConfetti then skips the piece.
std::unique_ptr<BoxOpenClose::Confetti> BoxOpenClose::CreateConfettiParticleNear() const {
    const std::string_view atlas =
        MenuTheme::get_Active() == MenuStyle::Fizzwork ? "confetti_particles_fzw" : "confetti_particles";
    if (Image::FindTextureForResource(atlas) == nullptr) {
        return nullptr;
    }
    auto piece = std::make_unique<Confetti>();
    Image::InitializeFromResource(piece.get(), atlas, 0);
    piece->parentAnchor = TopLeft;
    piece->DoRestoreCutTransparency();
    const int colour = MathHelper::RND_RANGE(0, 2);
    // Each colour owns nine consecutive frames, starting at 0, 9 or 18.
    const int first = colour == 1 ? 9 : colour == 2 ? 0 : 18;
    const float px = static_cast<float>(MathHelper::RND_RANGE(-100, 2560));
    const float py = static_cast<float>(MathHelper::RND_RANGE(-40, 100));
    const float life = MathHelper::FLOAT_RND_RANGE(2, 5);

    piece->AddAnimationWithIDDelayLoopCountFirstLastArgumentList(1, 0.05f, Timeline::LoopReplay, 9, first, first + 8);
    piece->FrameTimeline = piece->GetTimeline(1);
    // A random first frame keeps pieces of the same colour from turning in step.
    piece->FrameTimeline->JumpToTrackKeyFrame(Track::TrackAction, MathHelper::RND_RANGE(0, 8));
    piece->FrameTimeline->PlayTimeline();

    // The fall: over its life of 2 to 5 seconds the piece sinks by 150 to 400 and fades to
    // nothing, but it grows to full size in the first 0.3 s.
    auto movement = std::make_unique<Timeline>(2, Timeline::LoopNone);
    movement->AddKeyFrame(KeyFrame::MakeColor(White, KeyFrame::TransitionLinear, 0));
    movement->AddKeyFrame(KeyFrame::MakeColor(Clear, KeyFrame::TransitionLinear, life));
    movement->AddKeyFrame(KeyFrame::MakePos(px, py, KeyFrame::TransitionLinear, 0));
    movement->AddKeyFrame(
        KeyFrame::MakePos(px, py + MathHelper::FLOAT_RND_RANGE(150, 400), KeyFrame::TransitionLinear, life));
    movement->AddKeyFrame(KeyFrame::MakeScale(0, 0, KeyFrame::TransitionLinear, 0));
    movement->AddKeyFrame(KeyFrame::MakeScale(1, 1, KeyFrame::TransitionLinear, 0.3f));
    movement->AddKeyFrame(
        KeyFrame::MakeRotation(static_cast<float>(MathHelper::RND_RANGE(-360, 360)), KeyFrame::TransitionLinear, 0));
    movement->AddKeyFrame(
        KeyFrame::MakeRotation(static_cast<float>(MathHelper::RND_RANGE(-360, 360)), KeyFrame::TransitionLinear, life));
    piece->AddTimelinewithID(std::move(movement), 0);
    piece->PlayTimeline(0);
    return piece;
}

// The shift that brings the middle of the panel's place markers, quads 0 to 11, to the middle of
// the 2560 x 1440 design. Without the atlas there is no shift.
Vector BoxOpenClose::PanelCenteringOffset() {
    const Framework::Visual::Texture2D* atlas = Image::FindTextureForResource(ResultsAtlas);
    if (atlas == nullptr) {
        return Vector(0, 0);
    }
    float minX = std::numeric_limits<float>::max();
    float minY = std::numeric_limits<float>::max();
    float maxX = std::numeric_limits<float>::lowest();
    float maxY = std::numeric_limits<float>::lowest();
    for (int quad = 0; quad <= 11; ++quad) {
        const Vector offset = Image::GetQuadOffset(*atlas, quad);
        minX = std::min(minX, offset.x);
        minY = std::min(minY, offset.y);
        maxX = std::max(maxX, offset.x);
        maxY = std::max(maxY, offset.y);
    }
    // Uses the middle between the outermost offsets, not their average: offsets from 400 to 2000
    // have their middle at 1200, so x shifts by 80.
    return Vector(1280 - (minX + maxX) / 2, 720 - (minY + maxY) / 2);
}

std::string BoxOpenClose::TimeText(float seconds) {
    // Rounds before splitting, so the seconds can't show as 60: 119.6 becomes 120 and then "2:00",
    // not "1:60".
    const double rounded = std::nearbyint(static_cast<double>(seconds));
    const std::int32_t minutes = SaturatingToInt(std::floor(rounded / 60));
    const std::int32_t rest = SaturatingToInt(rounded - 60.0 * minutes);
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%d:%02d", minutes, rest);
    return buffer;
}

// A won level is never idle, even once the box pieces are gone, because the counting still needs
// updates.
bool BoxOpenClose::IsIdle() const {
    return OpenCloseAnims == nullptr && (ResultsPanel == nullptr || !ResultsPanel->visible) && State != StateWon;
}

void BoxOpenClose::Update(float dt) {
    if (IsIdle()) {
        return;
    }
    BaseElement::Update(dt);
    if (State == StateWon) {
        AdvanceCounting(dt);
    }
}

void BoxOpenClose::Draw() {
    if (!IsIdle()) {
        BaseElement::Draw();
    }
}

// Advances the counting by one frame. PhaseTimer runs down to 0 in every phase, so a rising value
// uses 1 - PhaseTimer. At most one phase ends per call, and time left over from a long frame is
// dropped.
void BoxOpenClose::AdvanceCounting(float dt) {
    PhaseTimer = std::max(0.0f, PhaseTimer - dt);
    Text* title = PanelText("dataTitle");
    Text* value = PanelText("dataValue");
    Text* score = PanelText("scoreValue");
    switch (CountPhase) {
    case -1:
        DisplayedScore = 0;
        DisplayedSeconds = Result.Seconds;
        DisplayedBonus = Result.StarBonus;
        ShowText(score, "0");
        if (title != nullptr) {
            Image::SetElementPositionWithQuadOffset(title, ResultsAtlas, 5);
        }
        ShowText(title, Application::GetString("STAR_BONUS", false));
        ShowText(value, std::to_string(DisplayedBonus));
        // The first phase gets 1 s where later fades get 0.2 s. The alpha 1 - PhaseTimer / 0.2
        // stays at or below 0 until the last 0.2 s, so the texts remain invisible for 0.8 s and
        // then fade in.
        CountPhase = 1;
        PhaseTimer = 1.0f;
        return;
    case 1:
        for (Text* text : {title, value, score}) {
            Framework::Visual::SetShown(text, true);
        }
        SetPanelTextsAlpha(1 - PhaseTimer / 0.2f, true);
        break;
    case 2:
        // Moves the star bonus into the score over one second: with a bonus of 3000 and 0.25 s
        // left, 750 is still shown as bonus and 2250 as score.
        DisplayedBonus = SaturatingToInt(static_cast<float>(Result.StarBonus) * PhaseTimer);
        DisplayedScore = SaturatingToInt((1 - PhaseTimer) * static_cast<float>(Result.StarBonus));
        ShowText(value, std::to_string(DisplayedBonus));
        Framework::Visual::SetShown(score, true);
        ShowText(score, std::to_string(DisplayedScore));
        break;
    // The title and value fade out in phases 3 and 6 and back in during 4 and 7; the score stays
    // visible throughout.
    case 3:
    case 6:
        SetPanelTextsAlpha(PhaseTimer / 0.2f, false);
        break;
    case 4:
    case 7:
        SetPanelTextsAlpha(1 - PhaseTimer / 0.2f, false);
        break;
    case 5:
        // The time runs down to 0:00 while its bonus is added on top of the full star bonus.
        DisplayedSeconds = Result.Seconds * PhaseTimer;
        DisplayedScore = SaturatingToInt(static_cast<float>(Result.StarBonus) + (1 - PhaseTimer) * Result.TimeBonus);
        ShowText(value, TimeText(DisplayedSeconds));
        ShowText(score, std::to_string(DisplayedScore));
        break;
    default:
        break;
    }
    // Phase 8 is the resting state and has no end.
    if (PhaseTimer <= 0 && CountPhase != 8) {
        EndPhase();
    }
}

// Moves to the next phase and sets its length. Texts are changed at the end of a fade-out, while
// their alpha is 0, so the switch isn't seen.
void BoxOpenClose::EndPhase() {
    Text* title = PanelText("dataTitle");
    Text* value = PanelText("dataValue");
    Text* score = PanelText("scoreValue");
    switch (CountPhase) {
    case 0:
        CountPhase = 1;
        PhaseTimer = 0.2f;
        break;
    case 1:
        CountPhase = 2;
        PhaseTimer = 1.0f;
        break;
    case 2:
        CountPhase = 3;
        PhaseTimer = 0.2f;
        break;
    case 3:
        CountPhase = 4;
        PhaseTimer = 0.2f;
        ShowText(title, Application::GetString("TIME", false));
        ShowText(value, TimeText(Result.Seconds));
        break;
    case 4:
        CountPhase = 5;
        PhaseTimer = 1.0f;
        break;
    case 5:
        // Replaces the running sum with the result's own score, so truncation during the count
        // can't leave a wrong final number.
        DisplayedScore = Result.Score;
        ShowText(score, std::to_string(DisplayedScore));
        CountPhase = 6;
        PhaseTimer = 0.2f;
        break;
    case 6:
        CountPhase = 7;
        PhaseTimer = 0.2f;
        // The final score has a title but no value line, so the title moves to its own place and
        // the value is emptied.
        if (title != nullptr) {
            Image::SetElementPositionWithQuadOffset(title, ResultsAtlas, 7);
        }
        ShowText(title, Application::GetString("FINAL_SCORE", false));
        ShowText(value, "");
        break;
    case 7:
        CountPhase = 8;
        if (NewRecord && RecordStamp != nullptr) {
            Framework::Visual::SetShown(RecordStamp, true);
            RecordStamp->PlayTimeline(0);
        }
        break;
    default:
        break;
    }
}

} // namespace Vinesnap::GameMain
