/*
 * Plays the classic mascot from frame sheets: a base sheet with further sheets layered on it, all
 * held by one CharAnimations object that serves as the root element. The constructor adds the
 * sheets the theme flags ask for and registers the timelines together with the switches that lead
 * from one to the next. Initialize then starts the idle, and Play maps a state to a sheet and
 * timeline id. The blink is a child of the root, but the snore overlays and the January hat are
 * not, so the owner has to update, position and draw them through their own calls.
 */
#include "core/game/mascot/original_target_animation_backend.hpp"

#include "core/common/resources.hpp"
#include "core/framework/visual/image.hpp"
#include "core/framework/visual/timeline.hpp"
#include "core/game/mascot/char_animation_layer.hpp"
#include "core/game/mascot/char_animations.hpp"

#include <algorithm>

namespace Vinesnap::GameMain {

using Framework::Core::RGBAColor;
using Framework::Visual::Animation;
using Framework::Visual::Image;
using Framework::Visual::Timeline;
using Img = Resources::Img;

namespace {

// Twenty frames a second for the ordinary sheets; the January greeting alone runs at 24.
constexpr float kFrame = 0.05f;
constexpr float kJanuaryFrame = 1.0f / 24.0f;
constexpr int kReplay = Timeline::LoopReplay;
constexpr int kOnce = Timeline::LoopNone;

// Base timelines.
constexpr int kIdle = 0;
// Base and layer ids together run from 0 to 17 without a repeat, so a new timeline needs a number
// that neither group uses.
constexpr int kIdleOne = 1;
constexpr int kIdleTwo = 2;
constexpr int kChewStart = 6;
constexpr int kMouthOpen = 7;
constexpr int kMouthClose = 8;
constexpr int kChewLoop = 9;
// Layer timelines.
constexpr int kExcited = 3;
constexpr int kAfterClosing = 4;
constexpr int kSad = 5;
constexpr int kGreeting = 10;
constexpr int kXmasGreeting = 11;
constexpr int kXmasIdleOne = 12;
constexpr int kXmasIdleTwo = 13;
constexpr int kJanuaryGreeting = 14;
constexpr int kSleeping = 15;
constexpr int kFizzworkIdle = 16;
constexpr int kFizzworkTap = 17;

// The hat shares the January sheet with the greeting, whose frames are quads 0 to 38; it is the
// quad right after them.
constexpr int kHatQuad = 39;
constexpr float kZzzRotationCenterX = -160;

} // namespace

// Each row gives the next step, visibility and seconds, then the start and end of scale, rotation
// and alpha. Every visible row starts from the values the previous one ended on, so the motion has
// no jumps: the image fades in, drifts, and fades out as it shrinks. The last row is a hidden
// pause that leads back to row 0. A full cycle takes 0.4 + 0.3 + 0.2 + 0.5 + 0.4 = 1.8 s.
const std::array<OriginalTargetAnimationBackend::ZzzStep, 5> OriginalTargetAnimationBackend::ZzzSteps = {{
    {1, true, 0.4f, 0.61f, 0.8f, 29, 9, 0, 1},
    {2, true, 0.3f, 0.8f, 0.89f, 9, -2, 1, 1},
    {3, true, 0.2f, 0.89f, 0.98f, -2, -13, 1, 1},
    {4, true, 0.5f, 0.98f, 0.59f, -13, -33, 1, 0},
    {0, false, 0.4f, 0, 0, 0, 0, 0, 0},
}};

// A pending greeting counts only together with the January flag, so later code can test
// januaryGreetingPending_ alone and rely on the January sheet and hat having been set up.
OriginalTargetAnimationBackend::OriginalTargetAnimationBackend(bool nightLevel, bool christmas, bool january,
                                                               bool januaryGreetingPending, bool fizzworkTheme)
    : sheets_(std::make_unique<CharAnimations>()), nightLevel_(nightLevel), christmas_(christmas), january_(january),
      januaryGreetingPending_(january && januaryGreetingPending), fizzworkTheme_(fizzworkTheme) {
    // The base sheet has to be set up first, since BuildSheets adds layers and timelines to it.
    sheets_->InitBaseSheet();
    BuildSheets();

    if (january_) {
        hat_ = std::make_unique<Image>();
        Image::InitializeFromResource(hat_.get(), Img::CharAnimationsTovrik, kHatQuad);
        // Taking over the root's anchor lets the hat line up with the mascot when both are given
        // the same position.
        hat_->anchor = sheets_->anchor;
        hat_->parentAnchor = sheets_->anchor;
        hat_->visible = !januaryGreetingPending_;
        // BuildSheets registers no switch for this greeting, so the handler does the return to
        // idle itself and brings the hat on. It captures this, so the backend must not be moved to
        // another address while the timeline can still finish.
        if (Timeline* greeting = sheets_->GetAnimation(Img::CharAnimationsTovrik)->GetTimeline(kJanuaryGreeting)) {
            greeting->onFinished = [this] {
                hat_->visible = true;
                sheets_->PlayTimeline(kIdle);
            };
        }
    }

    auto blink = std::make_unique<Animation>();
    Image::InitializeFromResource(blink.get(), Img::CharAnimations, -1);
    blink->parentAnchor = Framework::Visual::BaseElement::AnchorLeft | Framework::Visual::BaseElement::AnchorTop;
    blink->visible = false;
    const int blinkFrames[] = {41, 42, 42};
    blink->AddAnimationWithIDDelayLoopCountFirstLastArgumentList(0, kFrame, kOnce, 4, 41, 42, blinkFrames);
    // The eyelids close for good at the third frame, so the last eyelid quad never shows.
    blink->SetActionTargetParamSubParamAtIndexforAnimation("ACTION_SET_VISIBLE", blink.get(), 0, 0, 2, 0);
    // Ownership passes to the root on the next line; this raw pointer is what PlayBlink uses
    // afterwards and is valid only as long as the root keeps the child.
    blink_ = blink.get();
    sheets_->AddChild(std::move(blink));

    // Both overlays are created together or not at all, which is why the other overlay methods
    // test only zzz_[0].
    if (nightLevel_) {
        for (std::unique_ptr<Image>& zzz : zzz_) {
            zzz = std::make_unique<Image>();
            Image::InitializeFromResource(zzz.get(), Img::FxSleep, -1);
            zzz->rotationCenterX = kZzzRotationCenterX;
            zzz->visible = false;
        }
    }
}

OriginalTargetAnimationBackend::~OriginalTargetAnimationBackend() {
    sheets_->Dispose();
}

// Images are added according to the flags, but timelines are registered for the optional sheets
// whatever the flags say, so this relies on CharAnimations accepting a sheet that was not added.
// The Christmas and Fizzwork switches at the end are again bound to their flags.
void OriginalTargetAnimationBackend::BuildSheets() {
    CharAnimations& s = *sheets_;
    const std::string_view base = Img::CharAnimations;
    const std::string_view second = Img::CharAnimations2;

    s.AddImage(second);
    s.AddImage(Img::CharAnimations3);
    if (nightLevel_) {
        s.AddImage(Img::CharAnimationsSleeping);
    }
    if (christmas_) {
        s.AddImage(Img::CharGreetingXmas);
        s.AddImage(Img::CharIdleXmas);
    }
    if (january_) {
        s.AddImage(Img::CharAnimationsTovrik);
    }
    if (fizzworkTheme_) {
        s.AddImage(Img::CharAnimationsFizzwork);
    }

    // First and last quads are inclusive: 0 to 18 is 19 frames, a 0.95 s idle loop.
    s.AddAnimationWithIDDelayLoopFirstLast(base, kIdle, kFrame, kReplay, 0, 18);
    s.AddAnimationWithIDDelayLoopFirstLast(base, kIdleOne, kFrame, kOnce, 43, 67);
    // The second idle variant runs through quads 68 to 83 twice. Quad 68 is passed separately as
    // the first frame, so the list leaves it out of the first pass and adds it only before the
    // second: 1 + 31 = 32 frames, or 1.6 s.
    std::vector<int> idleTwo;
    for (int pass = 0; pass < 2; ++pass) {
        if (pass == 1) {
            idleTwo.push_back(68);
        }
        for (int quad = 69; quad <= 83; ++quad) {
            idleTwo.push_back(quad);
        }
    }
    s.AddAnimationWithIDDelayLoopFrames(base, kIdleTwo, kFrame, kOnce, 68, idleTwo);
    // Quads 19 to 27 have frame indexes 0 to 8, so the pause that Initialize sets at index 8 holds
    // quad 27.
    s.AddAnimationWithIDDelayLoopFirstLast(base, kMouthOpen, kFrame, kOnce, 19, 27);
    s.AddAnimationWithIDDelayLoopFirstLast(base, kMouthClose, kFrame, kOnce, 28, 31);
    // Shows the same quads as the closing mouth but needs its own id, because what follows
    // differs: this one leads into the chewing loop, the other into kAfterClosing.
    s.AddAnimationWithIDDelayLoopFirstLast(base, kChewStart, kFrame, kOnce, 28, 31);
    s.AddAnimationWithIDDelayLoopFirstLast(base, kChewLoop, kFrame, kReplay, 32, 40);
    s.AddAnimationWithIDDelayLoopFirstLast(second, kGreeting, kFrame, kOnce, 47, 76);
    s.AddAnimationWithIDDelayLoopFirstLast(second, kExcited, kFrame, kOnce, 0, 19);
    s.AddAnimationWithIDDelayLoopFirstLast(second, kAfterClosing, kFrame, kOnce, 20, 46);
    s.AddAnimationWithIDDelayLoopFirstLast(Img::CharAnimations3, kSad, kFrame, kOnce, 0, 12);
    s.AddAnimationWithIDDelayLoopFirstLast(Img::CharAnimationsSleeping, kSleeping, kFrame, kOnce, 0, 6);
    s.AddAnimationWithIDDelayLoopFirstLast(Img::CharGreetingXmas, kXmasGreeting, kFrame, kOnce, 0, 33);
    s.AddAnimationWithIDDelayLoopFirstLast(Img::CharIdleXmas, kXmasIdleOne, kFrame, kOnce, 0, 30);
    s.AddAnimationWithIDDelayLoopFirstLast(Img::CharIdleXmas, kXmasIdleTwo, kFrame, kOnce, 31, 61);
    s.AddAnimationWithIDDelayLoopFirstLast(Img::CharAnimationsTovrik, kJanuaryGreeting, kJanuaryFrame, kOnce, 0, 38);
    s.AddAnimationWithIDDelayLoopFirstLast(Img::CharAnimationsFizzwork, kFizzworkIdle, kFrame, kOnce, 0, 23);
    s.AddAnimationWithIDDelayLoopFirstLast(Img::CharAnimationsFizzwork, kFizzworkTap, kFrame, kOnce, 24, 53);

    // The chewing start runs into the chewing loop on the base itself.
    s.Animation::SwitchToAnimationatEndOfAnimationDelay(kChewLoop, kChewStart, kFrame);
    // The switch arguments name the destination first and the finished timeline second. Closing
    // the mouth is thus a chain: four frames of kMouthClose, 27 frames of kAfterClosing, then the
    // idle through the switch registered for kAfterClosing below.
    s.SwitchToAnimationatEndOfAnimationDelay(second, kAfterClosing, base, kMouthClose, kFrame);
    s.SwitchToAnimationatEndOfAnimationDelay(base, kIdle, second, kGreeting, kFrame);
    s.SwitchToAnimationatEndOfAnimationDelay(base, kIdle, base, kIdleOne, kFrame);
    s.SwitchToAnimationatEndOfAnimationDelay(base, kIdle, base, kIdleTwo, kFrame);
    s.SwitchToAnimationatEndOfAnimationDelay(base, kIdle, second, kExcited, kFrame);
    s.SwitchToAnimationatEndOfAnimationDelay(base, kIdle, second, kAfterClosing, kFrame);
    // The sad and sleeping timelines get no switch back to idle here, so another state has to be
    // played to leave them.
    if (christmas_) {
        s.SwitchToAnimationatEndOfAnimationDelay(base, kIdle, Img::CharGreetingXmas, kXmasGreeting, kFrame);
        s.SwitchToAnimationatEndOfAnimationDelay(base, kIdle, Img::CharIdleXmas, kXmasIdleOne, kFrame);
        s.SwitchToAnimationatEndOfAnimationDelay(base, kIdle, Img::CharIdleXmas, kXmasIdleTwo, kFrame);
    }
    if (fizzworkTheme_) {
        s.SwitchToAnimationatEndOfAnimationDelay(base, kIdle, Img::CharAnimationsFizzwork, kFizzworkIdle, kFrame);
        s.SwitchToAnimationatEndOfAnimationDelay(base, kIdle, Img::CharAnimationsFizzwork, kFizzworkTap, kFrame);
    }
}

Framework::Visual::BaseElement* OriginalTargetAnimationBackend::RootElement() const {
    return sheets_.get();
}

// Null for an index other than 0 and 1, and for both of those when the level is not a night level.
Image* OriginalTargetAnimationBackend::ZzzOverlay(int index) const {
    return index == 0 || index == 1 ? zzz_[static_cast<std::size_t>(index)].get() : nullptr;
}

void OriginalTargetAnimationBackend::Initialize(Framework::Visual::ITimelineDelegate* delegate) {
    sheets_->PlayTimeline(kIdle);
    // The delegate is attached to the idle timeline alone, so it hears nothing from the other
    // states.
    if (Timeline* idle = sheets_->GetTimeline(kIdle)) {
        idle->delegate = delegate;
    }
    // The open mouth holds on its widest quad (27) until another state is played.
    sheets_->SetActionTargetParamSubParamAtIndexforAnimation("ACTION_PAUSE_TIMELINE", sheets_.get(), 0, 0, 8,
                                                             kMouthOpen);
    // This has to follow the idle start, so that the January sheet is the last one played and
    // stays in view. greetingStarted_ remains false here, which keeps UpdateAdditionalOverlays
    // from bringing the hat on early.
    if (januaryGreetingPending_) {
        // The January sheet shows frozen on its first frame until the greeting plays it.
        sheets_->PlayAnimationtimeline(Img::CharAnimationsTovrik, kJanuaryGreeting);
        Animation* january = sheets_->GetAnimation(Img::CharAnimationsTovrik);
        if (january->currentTimeline != nullptr) {
            january->currentTimeline->Stop();
        }
    }
}

void OriginalTargetAnimationBackend::PlaySheet(std::string_view sheet, int id) {
    sheets_->PlayAnimationtimeline(sheet, id);
}

void OriginalTargetAnimationBackend::Play(TargetAnimationState state) {
    switch (state) {
    case TargetAnimationState::IdleLoop:
        PlaySheet(Img::CharAnimations, kIdle);
        break;
    case TargetAnimationState::IdleVariationOne:
        PlaySheet(Img::CharAnimations, kIdleOne);
        break;
    case TargetAnimationState::IdleVariationTwo:
        PlaySheet(Img::CharAnimations, kIdleTwo);
        break;
    case TargetAnimationState::Excited:
        PlaySheet(Img::CharAnimations2, kExcited);
        break;
    case TargetAnimationState::MouthOpening:
        PlaySheet(Img::CharAnimations, kMouthOpen);
        break;
    case TargetAnimationState::MouthClosing:
        PlaySheet(Img::CharAnimations, kMouthClose);
        break;
    case TargetAnimationState::Chewing:
        PlaySheet(Img::CharAnimations, kChewStart);
        break;
    case TargetAnimationState::Sad:
        PlaySheet(Img::CharAnimations3, kSad);
        break;
    case TargetAnimationState::Sleeping:
        // The sleeping sheet is added only on night levels; elsewhere the request is ignored and
        // the current animation goes on.
        if (nightLevel_) {
            PlaySheet(Img::CharAnimationsSleeping, kSleeping);
        }
        break;
    case TargetAnimationState::Greeting:
        // January wins when both seasonal flags are set. greetingStarted_ marks the real greeting,
        // as opposed to the frozen first frame shown by Initialize.
        if (january_) {
            PlaySheet(Img::CharAnimationsTovrik, kJanuaryGreeting);
            greetingStarted_ = true;
        } else if (christmas_) {
            PlaySheet(Img::CharGreetingXmas, kXmasGreeting);
        } else {
            PlaySheet(Img::CharAnimations2, kGreeting);
        }
        break;
    // States without a classic animation, such as IdleVariationThree, leave the current one
    // running.
    default:
        break;
    }
}

void OriginalTargetAnimationBackend::PlayFizzworkTapIdle() {
    PlaySheet(Img::CharAnimationsFizzwork, kFizzworkTap);
}

// Fills a list with the variants the flags allow and draws an index from it, both bounds
// inclusive. With Christmas and Fizzwork but no January there are six candidates, the call is
// randomRange(0, 5), and a draw of 4 plays the Fizzwork idle.
void OriginalTargetAnimationBackend::PlayRandomIdleVariant(const TargetRandomRange& randomRange) {
    enum class Variant { BaseOne, BaseTwo, XmasOne, XmasTwo, FizzworkIdle, FizzworkTap };
    Variant candidates[6] = {Variant::BaseOne, Variant::BaseTwo};
    int count = 2;
    if (christmas_ && !january_) {
        candidates[count++] = Variant::XmasOne;
        candidates[count++] = Variant::XmasTwo;
    }
    if (fizzworkTheme_) {
        candidates[count++] = Variant::FizzworkIdle;
        candidates[count++] = Variant::FizzworkTap;
    }
    // An empty function yields the first variant, and the clamp below keeps a draw outside the
    // requested range from reading past the filled entries.
    const int drawn = randomRange ? randomRange(0, count - 1) : 0;
    switch (candidates[std::clamp(drawn, 0, count - 1)]) {
    case Variant::BaseOne:
        Play(TargetAnimationState::IdleVariationOne);
        break;
    case Variant::BaseTwo:
        Play(TargetAnimationState::IdleVariationTwo);
        break;
    case Variant::XmasOne:
        PlaySheet(Img::CharIdleXmas, kXmasIdleOne);
        break;
    case Variant::XmasTwo:
        PlaySheet(Img::CharIdleXmas, kXmasIdleTwo);
        break;
    case Variant::FizzworkIdle:
        PlaySheet(Img::CharAnimationsFizzwork, kFizzworkIdle);
        break;
    case Variant::FizzworkTap:
        PlaySheet(Img::CharAnimationsFizzwork, kFizzworkTap);
        break;
    }
}

// Answers only for the idle loop and, on night levels, for sleeping; any other state gives false
// even while its animation runs.
bool OriginalTargetAnimationBackend::IsPlaying(TargetAnimationState state) const {
    if (state == TargetAnimationState::IdleLoop) {
        return sheets_->currentTimelineIndex == kIdle;
    }
    if (state == TargetAnimationState::Sleeping && nightLevel_) {
        const Animation* sleeping = sheets_->GetAnimation(Img::CharAnimationsSleeping);
        return sleeping != nullptr && sleeping->currentTimelineIndex == kSleeping;
    }
    return false;
}

void OriginalTargetAnimationBackend::PlayBlink() {
    // The blink hides itself at its third frame, so it has to be made visible again before each
    // run.
    blink_->visible = true;
    blink_->PlayTimeline(0);
}

void OriginalTargetAnimationBackend::SetSleepOverlayVisible(bool visible) {
    if (!zzz_[0]) {
        return;
    }
    // The overlays start out of step: the first at row 0, the second at the hidden row 4, so it
    // appears 0.4 s later. Neither becomes visible here; the next UpdateSleepOverlays does that.
    if (visible) {
        zzzStep_ = {0, 4};
        zzzElapsed_ = {0, 0};
    } else {
        // AdvanceZzzState sets visibility from the step table, so the hiding lasts only while
        // UpdateSleepOverlays is not called.
        zzz_[0]->visible = false;
        zzz_[1]->visible = false;
    }
}

void OriginalTargetAnimationBackend::UpdateSleepOverlays(float dt) {
    if (!zzz_[0]) {
        return;
    }
    for (std::size_t i = 0; i < zzz_.size(); ++i) {
        AdvanceZzzState(*zzz_[i], zzzStep_[i], zzzElapsed_[i], dt);
    }
}

void OriginalTargetAnimationBackend::SyncSleepOverlayPosition(float x, float y) {
    if (!zzz_[0]) {
        return;
    }
    zzz_[0]->x = x + 120;
    zzz_[0]->y = y - 120;
    zzz_[1]->x = x + 100;
    zzz_[1]->y = y - 100;
}

void OriginalTargetAnimationBackend::DrawSleepOverlays() {
    for (const std::unique_ptr<Image>& zzz : zzz_) {
        if (zzz && zzz->visible) {
            zzz->Draw();
        }
    }
    // The hat is drawn here too, after the snore images and so on top of them. Levels without
    // night therefore also need this call when the January theme is on.
    if (hat_ && hat_->visible) {
        hat_->Draw();
    }
}

void OriginalTargetAnimationBackend::UpdateAdditionalOverlays(float dt) {
    (void)dt;
    // Before the greeting has started, the hat must wait, and once it is visible there is nothing
    // left to do.
    if (!hat_ || !greetingStarted_ || hat_->visible) {
        return;
    }
    // Whatever ends the greeting (its own end, or another state played over it), the hat comes
    // on once the January sheet is gone.
    if (!sheets_->GetAnimation(Img::CharAnimationsTovrik)->visible) {
        hat_->visible = true;
    }
}

void OriginalTargetAnimationBackend::SyncAdditionalOverlayPosition(float x, float y) {
    if (hat_) {
        hat_->x = x;
        hat_->y = y;
    }
}

// Moves one overlay along the step table by dt and writes the interpolated look into it. From step
// 0 with 0.35 s elapsed, a dt of 0.1 gives 0.45; taking off 0.4 leaves 0.05 s in step 1, so t is
// about 0.17 and the scale about 0.815.
void OriginalTargetAnimationBackend::AdvanceZzzState(Image& overlay, int& step, float& elapsed, float dt) {
    elapsed += dt;
    const auto stepAt = [](int index) -> const ZzzStep& {
        return ZzzSteps[static_cast<std::size_t>(std::clamp(index, 0, static_cast<int>(ZzzSteps.size()) - 1))];
    };
    // A loop rather than a single test, so that a long frame can cross several steps. It ends
    // because every row has a positive duration.
    while (elapsed >= stepAt(step).Seconds) {
        // The time is taken off before step changes, since the duration belongs to the row being
        // left.
        elapsed -= stepAt(step).Seconds;
        step = stepAt(step).Next;
    }
    const ZzzStep& current = stepAt(step);
    overlay.visible = current.Visible;
    if (!current.Visible) {
        return;
    }
    // The loop above leaves elapsed below the row's duration, so t stays under 1.
    const float t = elapsed / current.Seconds;
    const float scale = current.ScaleFrom + (current.ScaleTo - current.ScaleFrom) * t;
    overlay.scaleX = scale;
    overlay.scaleY = scale;
    overlay.rotation = current.RotationFrom + (current.RotationTo - current.RotationFrom) * t;
    overlay.color = RGBAColor(1, 1, 1, current.AlphaFrom + (current.AlphaTo - current.AlphaFrom) * t);
}

} // namespace Vinesnap::GameMain
