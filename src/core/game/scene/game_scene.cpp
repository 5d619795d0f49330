/*
 * Runs level attempts: picks a level's source, builds its objects and clears them before the next
 * attempt. Reload and LoadNextMap end in XmlLoaderFinishedWithfromwithSuccess, which gives the
 * document to the root controller, then either calls Hide and Show or begins the restart dim. Show
 * empties the old level through InitializeGameState, loads objects from the root's current map and
 * starts the camera and label. Hide and Show both raise attempt_, so calls delayed through
 * ScheduleForAttempt lapse with their attempt. Teardown releases whatever looks at hooks and
 * candies before the hooks and candies themselves.
 */
#include "core/game/scene/game_scene.hpp"

#include "core/common/delayed_dispatcher.hpp"
#include "core/framework/core/application.hpp"
#include "core/framework/core/invalid_data_error.hpp"
#include "core/framework/core/preference_keys.hpp"
#include "core/framework/core/preferences.hpp"
#include "core/framework/helpers/ascii_text.hpp"
#include "core/framework/language_helper.hpp"
#include "core/framework/media/sound_mgr.hpp"
#include "core/framework/physics/global_gravity.hpp"
#include "core/framework/platform/cursor_service.hpp"
#include "core/framework/platform/platform_services.hpp"
#include "core/framework/platform/rich_presence.hpp"
#include "core/framework/visual/animation.hpp"
#include "core/framework/visual/animations_pool.hpp"
#include "core/framework/visual/camera_2d.hpp"
#include "core/framework/visual/content_fit.hpp"
#include "core/framework/visual/flash_xml_one_shot_effect.hpp"
#include "core/framework/visual/key_frame.hpp"
#include "core/framework/visual/text.hpp"
#include "core/framework/visual/texture_2d.hpp"
#include "core/framework/visual/tile_map.hpp"
#include "core/framework/visual/timeline.hpp"
#include "core/framework/visual/timeline_action.hpp"
#include "core/game/finger_traces/finger_trace_factory.hpp"
#include "core/game/flow/game_root_controller.hpp"
#include "core/game/mascot/original_target_animation_backend.hpp"
#include "core/game/menus/levels_list.hpp"
#include "core/game/menus/pack_config.hpp"
#include "core/game/objects/ants_path.hpp"
#include "core/game/objects/axe.hpp"
#include "core/game/objects/bamboo_tube.hpp"
#include "core/game/objects/bomb.hpp"
#include "core/game/objects/bouncer.hpp"
#include "core/game/objects/bubble.hpp"
#include "core/game/objects/conveyor_belt_object.hpp"
#include "core/game/objects/ghost.hpp"
#include "core/game/objects/hook.hpp"
#include "core/game/objects/lantern.hpp"
#include "core/game/objects/level_context.hpp"
#include "core/game/objects/light_bulb.hpp"
#include "core/game/objects/mechanical_hand.hpp"
#include "core/game/objects/pause_switcher.hpp"
#include "core/game/objects/pause_switcher_waves.hpp"
#include "core/game/objects/pollen_drawer.hpp"
#include "core/game/objects/pump.hpp"
#include "core/game/objects/rope.hpp"
#include "core/game/objects/rotated_circle.hpp"
#include "core/game/objects/snail.hpp"
#include "core/game/objects/sock.hpp"
#include "core/game/objects/spikes.hpp"
#include "core/game/objects/star.hpp"
#include "core/game/objects/steam_tube.hpp"
#include "core/game/objects/water_element.hpp"
#include "core/game/scene/custom_level_file.hpp"
#include "core/game/scene/custom_level_session.hpp"
#include "core/game/scene/level_file_reader.hpp"
#include "core/game/scene/level_label.hpp"
#include "core/game/scene/level_load_log.hpp"
#include "core/game/scene/playtest_log.hpp"
#include "core/game/seasonal/fizzwork_voice.hpp"

#include <algorithm>
#include <climits>
#include <exception>
#include <filesystem>
#include <iostream>

namespace Vinesnap::GameMain {

using Framework::Core::Application;
using Framework::Core::Preferences;
using Framework::Core::RGBAColor;
using Framework::Core::Vector;
using Framework::Visual::Animation;
using Framework::Visual::AnimationsPool;
using Framework::Visual::BaseElement;
using Framework::Visual::Camera2D;
using Framework::Visual::KeyFrame;
using Framework::Visual::Text;
using Framework::Visual::TileMap;
using Framework::Visual::Timeline;
namespace Diagnostics = Framework::Diagnostics;
namespace Keys = Framework::Core::PreferenceKeys;

namespace {

constexpr std::int8_t Centre = BaseElement::AnchorHCenter | BaseElement::AnchorVCenter;
constexpr int HudStarFrames = 11;
constexpr float HudStarFrameSeconds = 0.05f;

void LogPictureMissing(std::string_view resource, const std::exception& error) {
    LevelLoadLog::Logger().Write(LevelLoadLog::PictureMissing, resource, error.what());
}

// Goes from the highest id down to 0, with the count read once before the first removal. It relies
// on the ids running from 0 to count - 1.
void RemoveAllChildren(BaseElement& element) {
    for (int id = element.ChildsCount() - 1; id >= 0; --id) {
        element.RemoveChildWithID(id);
    }
}

std::unique_ptr<AnimationsPool> MakePool() {
    auto pool = std::make_unique<AnimationsPool>();
    pool->visible = false;
    return pool;
}

} // namespace

// No level is loaded here; Show does that later, and needs the pools, tints, trails and overlay
// made below to exist, since it empties or replaces them without null checks.
GameScene::GameScene(GameRootController& root) : root_(root) {
    // Construction order: the permanent parts first, then the views, camera, background, HUD and
    // touch slots.
    EasterEgg = std::make_unique<EasterEggMawbit>(
        Framework::Core::SeededRandom(static_cast<std::uint64_t>(Framework::Core::MathHelper::RND_RANGE(1, INT_MAX))));
    Dispatcher = std::make_unique<Helpers::DelayedDispatcher>();

    // The scene owns each pool as a child. The plain pointer is taken before the move, because the
    // unique_ptr is empty afterwards.
    std::unique_ptr<AnimationsPool> aniPool = MakePool();
    AniPool = aniPool.get();
    AddChild(std::move(aniPool));
    std::unique_ptr<AnimationsPool> staticPool = MakePool();
    StaticAniPool = staticPool.get();
    AddChild(std::move(staticPool));
    // Unlike the pools, the overlay is not added as a child; the scene holds it directly and
    // Dispose resets it by hand.
    WorldOverlay = std::make_unique<BaseElement>();
    std::unique_ptr<AnimationsPool> hudPool = MakePool();
    HudPool = hudPool.get();
    AddChild(std::move(hudPool));

    Camera = std::make_unique<Camera2D>(14.0f, Camera2D::SpeedModeProportional);
    Camera->zoom = 1.0f;

    BuildBackground();
    BuildHudStars();

    // Read once, so a trace chosen later reaches the slots only when a new scene is built.
    const int trace = Preferences::GetIntForKey(Keys::PREFS_SELECTED_TRACE);
    for (std::unique_ptr<PointerGestureState>& slot : TouchSlots) {
        slot = std::make_unique<PointerGestureState>(FingerTraceFactory::Create(trace));
    }
    ClickToCut = Preferences::GetBooleanForKey(Keys::PREFS_CLICK_TO_CUT);
    SignTints = std::make_unique<TutorialSignTints>();
    Tutorials = std::make_unique<TutorialDirector>(&TutorialWorld());
    PollenTrails = std::make_unique<PollenDrawer>();
}

GameScene::~GameScene() {
    // Inside a destructor this call resolves to GameScene's own Dispose, even for a derived scene.
    Dispose(true);
}

Framework::Visual::FlashXmlOneShotEffect* GameScene::OneShotEffect(std::string_view file, std::string_view texture,
                                                                   bool centred) {
    // By file, for the whole run: a file that cannot be read is tried once.
    static std::map<std::string, std::unique_ptr<Framework::Visual::FlashXmlOneShotEffect>, std::less<>> effects;
    const auto known = effects.find(file);
    if (known != effects.end()) {
        return known->second.get();
    }
    std::unique_ptr<Framework::Visual::FlashXmlOneShotEffect> effect;
    try {
        effect = std::make_unique<Framework::Visual::FlashXmlOneShotEffect>(file, std::string(texture), centred);
    } catch (const std::exception& error) {
        LevelLoadLog::Logger().Write(LevelLoadLog::PictureMissing, file, error.what());
    }
    // A failed file is stored as a null entry, so callers must be ready for null. The texture and
    // centred arguments count only in the first call for a file; later calls get the effect made
    // then.
    return effects.emplace(std::string(file), std::move(effect)).first->second.get();
}

// Turns a failed picture load into false so that a level can go on without it. After false the
// image may be half set up; the callers here discard it.
bool GameScene::TryPicture(Framework::Visual::Image& image, std::string_view resource, int quad, bool report) {
    try {
        Framework::Visual::Image::InitializeFromResource(&image, resource, quad);
        return true;
    } catch (const std::exception& error) {
        if (report) {
            LogPictureMissing(resource, error);
        }
        return false;
    }
}

void GameScene::BuildBackground() {
    const int pack = root_.CurrentPack;
    std::string background;
    // The first name that is not blank wins. A pack without one throws out of the constructor,
    // while a named picture that fails to load is merely logged further down.
    for (const std::string& name : PackConfig::GetBoxBackgrounds(pack)) {
        if (!Framework::Helpers::IsBlank(name)) {
            background = name;
            break;
        }
    }
    if (background.empty()) {
        throw Framework::Core::InvalidDataError("Pack config is missing boxBackground for pack " +
                                                std::to_string(pack) + ".");
    }
    // A grid of one tile, repeated in both directions, so a single picture covers any view size.
    Back = std::make_unique<TileMap>();
    Back->InitWithRowsColumns(1, 1);
    Back->repeatHorizontally = TileMap::RepeatMap;
    Back->repeatVertically = TileMap::RepeatMap;
    try {
        BackTexture = Framework::Visual::Image::TextureForResource(background);
        Back->AddTileQuadwithID(BackTexture, 0, 0);
        Back->FillStartAtRowColumnRowsColumnswithTile(0, 0, 1, 1, 0);
    } catch (const std::exception& error) {
        // A missing background draws nothing; the level still plays.
        LogPictureMissing(background, error);
        BackTexture = nullptr;
    }
}

void GameScene::BuildHudStars() {
    for (std::size_t i = 0; i < HudStars.size(); ++i) {
        auto star = std::make_unique<Animation>();
        // The stars share one picture, so the first failure ends the loop. The slots left over
        // stay without a star, and InitializeHUDStars skips null ones.
        if (!TryPicture(*star, "hud_ui", 1)) {
            return;
        }
        // Quads 1 to 11 at 0.05 s each take about 0.55 s. The pause below sits at index 10,
        // counted from 0, which is the eleventh and last frame.
        star->AddAnimationWithIDDelayLoopCountFirstLastArgumentList(0, HudStarFrameSeconds, Timeline::LoopNone,
                                                                    HudStarFrames, 1, HudStarFrames);
        // The star stays on its last frame.
        star->SetActionTargetParamSubParamAtIndexforAnimation("ACTION_PAUSE_TIMELINE", star.get(), 0, 0,
                                                              HudStarFrames - 1, 0);
        HudStarWidth = star->width;
        HudStarHeight = star->height;
        star->anchor = Centre;
        // The anchor is the centre, hence the half width: with a width of 51, star 2 stands at 2 *
        // 51 + 25 = 127. The halves are whole-number divisions.
        star->x = static_cast<float>(static_cast<int>(i) * HudStarWidth + HudStarWidth / 2);
        star->y = static_cast<float>(HudStarHeight / 2);
        HudStars[i] = star.get();
        AddChild(std::move(star));
    }
}

void GameScene::Dispose(bool disposing) {
    if (disposing) {
        // Level objects go first because they look at hooks, bubbles and candies; the hooks and
        // ropes follow, and the candies they hold come after them.
        ReleaseLevelObjects();
        Gravity.RemoveButtonsFrom(*this);
        Gravity.BeginLoad();
        EarthImages.clear();
        ReleaseHooksAndRopes();
        DrivenCandies.clear();
        Candies.clear();
        DisposeHazardObjects();
        PendingLeftHalf.reset();
        PendingRightHalf.reset();
        candyVisuals_.clear();
        Targets.clear();
        Support = nullptr;
        // The null checks let a later run, such as the destructor's after an explicit Dispose,
        // pass over parts already released.
        if (Dispatcher != nullptr) {
            Dispatcher->Dispose();
            Dispatcher.reset();
        }
        Camera.reset();
        if (Back != nullptr) {
            Back->Dispose();
            Back.reset();
        }
        // The director's signs go before the tints they draw.
        Tutorials.reset();
        if (SignTints != nullptr) {
            SignTints->Dispose();
            SignTints.reset();
        }
        if (PollenTrails != nullptr) {
            PollenTrails->Dispose();
            PollenTrails.reset();
        }
        WorldOverlay.reset();
    }
    // The base comes last, since the steps above still work on the scene as an element, for
    // instance to take Gravity's buttons off it.
    BaseElement::Dispose(disposing);
}

void GameScene::ReleaseHooksAndRopes() {
    // The rope list is emptied before the hooks are disposed. ConnectorRope is held apart from the
    // hooks, so it needs its own release.
    Ropes.Clear();
    for (std::unique_ptr<Grab>& grab : Grabs) {
        grab->Dispose();
    }
    Grabs.clear();
    if (ConnectorRope != nullptr) {
        ConnectorRope->Dispose();
        ConnectorRope.reset();
    }
}

// Level sources.

bool GameScene::LevelIsListed(int pack, int level) const {
    const auto& names = LevelsList::LevelNames();
    // The order matters: && stops at the first false part, so names is indexed only with a pack
    // already known to be in range.
    return pack >= 0 && level >= 0 && static_cast<std::size_t>(pack) < names.size() &&
           static_cast<std::size_t>(level) < names[static_cast<std::size_t>(pack)].size();
}

void GameScene::LoadPackLevel(const std::string& name) {
    XmlLoaderFinishedWithfromwithSuccess(LevelFileReader::LoadPackLevel(name), "maps/" + name, true);
}

// Tries the sources in a fixed order: map picker, custom level, then the pack list. The dispatcher
// and flow state are reset before the source is known, so this happens even when no level can be
// loaded.
void GameScene::Reload() {
    EasterEgg->Animation().Stop();
    EasterEggTouchArmed = false;
    Dispatcher->Dispose();
    FlowState.Reset();

    if (root_.MapPickerMode) {
        // The map picker's document is the one to show again; no file has the picker's name.
        XmlLoaderFinishedWithfromwithSuccess(nullptr, "mappicker://reload", true);
        return;
    }
    if (CustomLevelSession::get_IsActive()) {
        std::unique_ptr<pugi::xml_document> document;
        std::string error;
        const std::string& path = CustomLevelSession::get_LevelPath();
        // On failure neither Hide nor Show runs and the root keeps its present document, so a file
        // saved with an error leaves the shown level standing.
        if (!CustomLevelFile::TryLoad(path, document, error)) {
            std::cerr << error << std::endl;
            PlaytestLog::LevelRejected(error);
            return;
        }
        XmlLoaderFinishedWithfromwithSuccess(std::move(document), path, true);
        return;
    }
    // Checked before the list is indexed below, which has no bounds check of its own.
    if (!LevelIsListed(root_.CurrentPack, root_.CurrentLevel)) {
        LevelLoadLog::Logger().Write(LevelLoadLog::LevelOutsideList, root_.CurrentPack, root_.CurrentLevel);
        return;
    }
    LoadPackLevel(LevelsList::LevelNames()[static_cast<std::size_t>(root_.CurrentPack)]
                                          [static_cast<std::size_t>(root_.CurrentLevel)]);
}

void GameScene::LoadNextMap() {
    Dispatcher->Dispose();
    FlowState.Reset();
    CameraTravelDistance = -1.0f;
    // With this false, the loader callback swaps the level in at once through Hide and Show
    // instead of beginning the restart dim.
    AnimatedRestart = false;

    if (root_.MapPickerMode) {
        XmlLoaderFinishedWithfromwithSuccess(nullptr, "mappicker://next", true);
        return;
    }
    // Levels count from 0: in a pack of 25, level 24 is the last and nothing is loaded after it.
    if (root_.CurrentLevel >= PackConfig::GetLevelCount(root_.CurrentPack) - 1) {
        return;
    }
    const int next = root_.CurrentLevel + 1;
    if (!LevelIsListed(root_.CurrentPack, next)) {
        LevelLoadLog::Logger().Write(LevelLoadLog::LevelOutsideList, root_.CurrentPack, next);
        return;
    }
    // The level number changes only after the list check, so a refused step leaves the root on the
    // old level. It must change before the load, because Show reads it for the label and presence.
    root_.CurrentLevel = next;
    root_.CurrentMapName =
        LevelsList::LevelNames()[static_cast<std::size_t>(root_.CurrentPack)][static_cast<std::size_t>(next)];
    LoadPackLevel(root_.CurrentMapName);
}

std::string GameScene::ResolveMapName(std::string_view path, const GameRootController& root) {
    if (Framework::Helpers::IsBlank(path) || path.find("://") != std::string_view::npos) {
        return root.CurrentMapName;
    }
    return std::filesystem::path(std::string(path)).filename().string();
}

void GameScene::XmlLoaderFinishedWithfromwithSuccess(std::unique_ptr<pugi::xml_document> document,
                                                     std::string_view path, bool success) {
    (void)success;
    // Must come before Show, which reads the prepared document through CurrentMap. In an animated
    // restart the new document is therefore in place while the old attempt is still on screen.
    root_.PrepareMapAndEnsureResources(std::move(document), ResolveMapName(path, root_));
    if (!AnimatedRestart) {
        Hide();
        Show();
        return;
    }
    // Hide and Show are not called on this path. The voice hears of the restart only when the dim
    // really begins, not when the flow state turns the request down.
    if (FlowState.TryBeginRestartDim()) {
        FizzworkVoice::LevelRestarting();
    }
}

// Attempts.

void GameScene::ScheduleForAttempt(std::function<void()> call, float delay) {
    // The attempt number is copied into the call and compared when it fires. A call scheduled in
    // attempt 5 does nothing once Hide and Show have raised the number to 7, so it cannot touch
    // the next attempt's objects.
    const std::uint64_t attempt = attempt_;
    Dispatcher->CallObjectSelectorParamafterDelay(
        [this, attempt, call = std::move(call)](void*) {
            if (attempt == attempt_) {
                call();
            }
        },
        nullptr, delay);
}

// Clears only part of the level. Hooks, candies and the other objects stay until Show runs
// InitializeGameState.
void GameScene::Hide() {
    ++attempt_;
    Gravity.RemoveButtonsFrom(*this);
    if (Water != nullptr) {
        Water->Dispose();
        Water.reset();
    }
    PendingLeftHalf.reset();
    PendingRightHalf.reset();
    Lanterns.RemoveAllLanterns();
}

void GameScene::InitializeGameState() {
    // Loops are allowed again here and the running ones are stopped below, so the new attempt
    // starts without old loops but can start its own.
    Framework::Media::SoundMgr::set_LoopedSoundsEnabled(true);

    // The layers themselves live on across attempts; only their children go. The casts give the
    // list one element type, which the loop needs to deduce it.
    for (BaseElement* layer : {static_cast<BaseElement*>(AniPool), static_cast<BaseElement*>(StaticAniPool),
                               static_cast<BaseElement*>(HudPool), WorldOverlay.get()}) {
        RemoveAllChildren(*layer);
    }
    Lanterns.RemoveAllLanterns();
    Gravity.RemoveButtonsFrom(*this);
    Gravity.BeginLoad();
    EarthImages.clear();
    WaterHeight = 0.0f;
    WaterSpeed = 0.0f;
    Framework::Media::SoundMgr::StopLoopedSounds();

    // Everything that looks at hooks, bubbles or candies goes before them.
    ReleaseLevelObjects();
    ReleaseHooksAndRopes();
    CandiesConnected = false;
    ConnectorBreakable = true;
    // The assignment destroys the old director, and with it its signs, before the tints are
    // disposed; Dispose keeps the same order.
    Tutorials = std::make_unique<TutorialDirector>(&TutorialWorld());
    SignTints->Dispose();
    SignTints = std::make_unique<TutorialSignTints>();
    // A restart while time is frozen releases it without the release's effects; the effects left in
    // the static pool (rocket exhausts, tube particles) move again.
    TimeFrozen = false;
    // Undoes a time freeze that was still on: this pool outlives the attempt, so a stopped state
    // would carry over into the next one.
    StaticAniPool->updateable = true;
    PendingSwitcherPress = false;
    PendingSwitcher = nullptr;
    PendingSwitcherSlot = -1;
    ConveyorBelts = std::make_unique<ConveyorBeltObject>();
    // A hook carried round a belt's end lets go of the candy other hooks hold too.
    ConveyorBelts->hookWrappedHandler = [this](Grab& hook) { DestroyRopesForCandy(&hook); };
    PollenTrails->Dispose();
    PollenTrails = std::make_unique<PollenDrawer>();

    Targets.clear();
    Support = nullptr;
    TargetScaleX = 1.0f;
    TargetScaleY = 1.0f;
    FlowState.Outcome = LevelOutcome::None;
    PendingResult.reset();
    LevelNameKey.reset();
}

void GameScene::InitializeHUDStars() {
    // Null slots belong to stars whose picture failed. The current timeline is dealt with before
    // the quad goes back to 1, the first frame of the star's animation.
    for (Animation* star : HudStars) {
        if (star == nullptr) {
            continue;
        }
        if (star->currentTimeline != nullptr) {
            star->currentTimeline->DeactivateTracks();
        }
        star->SetDrawQuad(1);
    }
}

void GameScene::Show() {
    // Raised here as well as in Hide, so a Show without a Hide before it also cancels the calls of
    // the earlier attempt.
    ++attempt_;
    InitializeGameState();
    InitializeCandyObjects();
    InitializeHUDStars();

    // An empty pugixml node converts to false, which is how the absence of a document shows.
    const pugi::xml_node root = root_.CurrentMap();
    if (root) {
        // Metadata is read before the objects, because their placement needs its centring and map
        // offsets. A centring offset of 100 and a map offset of 20 give a MapOriginX of 120.
        const LevelMetadataResult metadata = LoadAllLevelMetadata(root, LevelScale, 0.0f);
        MapOriginX = metadata.centringOffset + static_cast<float>(metadata.mapOffsetX);
        MapOriginY = static_cast<float>(metadata.mapOffsetY);
        LoadObjectsFromMap(root, LevelScale, metadata.centringOffset, 0.0f, metadata.mapOffsetX, metadata.mapOffsetY);
    } else {
        // A broken first pack file leaves no document: the level starts empty.
        LevelLoadLog::Logger().Write(LevelLoadLog::NoDocument);
        LevelContext::Reset();
    }

    // A zero step lets the hands settle without any game time passing.
    UpdateHands(0.0f);
    // The belts are sorted before they are offered objects, and the lists passed to them must be
    // loaded by now. Objects added to a list later are not seen by these calls.
    ConveyorBelts->SortBelts();
    ConveyorBelts->ProcessItems(Bubbles);
    ConveyorBelts->ProcessItems(Stars);
    ConveyorBelts->ProcessItems(Bouncers);
    ConveyorBelts->ProcessItems(Socks);
    ConveyorBelts->ProcessItems(SteamTubes);
    ConveyorBelts->ProcessItems(Pumps);
    ConveyorBelts->ProcessItems(Grabs);
    // Axes and bombs hang and fall like candies, yet a belt under them carries them like any of its
    // objects.
    ConveyorBelts->ProcessItems(axes_);
    ConveyorBelts->ProcessItems(bombs_);
    // Each circle gets a pointer to the scene's own list, not a copy, so later additions and
    // removals show through it.
    for (const std::unique_ptr<RotatedCircle>& circle : RotatedCircles) {
        circle->touchIndex = -1;
        circle->allCircles = &RotatedCircles;
    }
    StartCamera();

    StarsCollected = 0;
    MouthCloseCount = 0;
    if (Framework::Platform::IRichPresence* presence = Framework::Platform::PlatformServices::get_Presence()) {
        presence->SetLevelPresence(root_.CurrentPack, root_.CurrentLevel, 0, false, LevelNameKey.value_or(""),
                                   std::nullopt, std::nullopt);
    }
    // This loop writes a field and removes no body, so it can walk the lazy range directly without
    // CopyTo.
    for (CandyBody* body : ActiveCandyBodies()) {
        body->Bubble = nullptr;
    }
    for (const std::unique_ptr<TargetContext>& target : Targets) {
        // The Kind test is what makes the static_cast valid; another backend has no such overlay
        // to play.
        if (target->Backend != nullptr && target->Backend->Kind() == TargetAnimationBackendKind::Original) {
            static_cast<OriginalTargetAnimationBackend&>(*target->Backend).BlinkOverlay().PlayTimeline(0);
        }
    }

    LevelTime = 0.0f;
    Gravity.isInverted = false;
    Gravity.touchIndex = -1;
    Gravity.Synchronize(false);
    // Scheduled after attempt_ was raised, so it belongs to this attempt. DoCandyBlink does not
    // schedule itself again, so this gives a single blink.
    ScheduleForAttempt([this] { DoCandyBlink(); }, CandyBlinkDelay);
    ShowLevelLabel();

    for (const std::unique_ptr<PointerGestureState>& slot : TouchSlots) {
        slot->Reset();
    }
    if (ClickToCut) {
        ResetBungeeHighlight();
    }
    // Drops clicks queued before the level appeared, so they do not act on its fresh objects.
    if (Framework::Platform::ICursorService* cursor = Framework::Platform::PlatformServices::get_Cursor()) {
        cursor->ClearPendingPointerInput();
    }
    StartProfessorHand();
}

void GameScene::DoCandyBlink() {
    for (const std::unique_ptr<CandyContext>& candy : Candies) {
        // A candy with no whole body, or one without an effect picture, is passed over.
        CandyBody* body = candy->WholeBody();
        if (body != nullptr && body->fxVisual != nullptr) {
            body->fxVisual->PlayTimeline(0);
        }
    }
}

std::optional<std::string> GameScene::ResolveLevelDisplayName() const {
    if (!LevelNameKey.has_value() || Framework::Helpers::IsBlank(*LevelNameKey)) {
        return std::nullopt;
    }
    return Application::GetString(*LevelNameKey, false);
}

void GameScene::ShowLevelLabel() {
    // Pack and level count from 0 but are shown from 1: pack 0, level 4 reads "1 - 5".
    const std::string number = std::to_string(root_.CurrentPack + 1) + " - " + std::to_string(root_.CurrentLevel + 1);
    const LevelLabelLines lines = LevelLabel::Resolve(CustomLevelSession::get_IsActive(), ResolveLevelDisplayName(),
                                                      Application::GetString("LEVEL", false), number);
    if (!lines.Title.has_value()) {
        return;
    }
    std::unique_ptr<Text> title;
    // Title and subtitle are built as one unit. If the subtitle throws, the local title is
    // destroyed on return and no label is shown at all.
    try {
        title = Text::CreateWithFontandString("big_font", *lines.Title);
        title->name = "levelLabel";
        title->anchor = BaseElement::AnchorLeft | BaseElement::AnchorBottom;
        if (lines.Subtitle.has_value()) {
            std::unique_ptr<Text> subtitle = Text::CreateWithFontandString("big_font", *lines.Subtitle);
            subtitle->anchor = BaseElement::AnchorLeft | BaseElement::AnchorBottom;
            subtitle->parentAnchor = BaseElement::AnchorLeft | BaseElement::AnchorTop;
            const bool chinese =
                Framework::LanguageHelper::IsCurrentAny({Framework::Language::LANGZH, Framework::Language::LANGZHTW});
            subtitle->y = chinese ? 3.0f : 30.0f;
            subtitle->scaleX = 0.7f;
            subtitle->scaleY = 0.7f;
            // Scaled about its left edge.
            subtitle->rotationCenterX = -static_cast<float>(subtitle->width) / 2.0f;
            title->AddChild(std::move(subtitle));
        }
    } catch (const std::exception& error) {
        LogPictureMissing("big_font", error);
        return;
    }
    // The times are gaps from the frame before, not points on a clock: half a second clear, half a
    // second fading in, one second held and half a second fading out, 2.5 s in all.
    auto fade = std::make_unique<Timeline>(5, Timeline::LoopNone);
    const RGBAColor clear(0, 0, 0, 0);
    const RGBAColor white(1, 1, 1, 1);
    fade->AddKeyFrame(KeyFrame::MakeColor(clear, KeyFrame::TransitionLinear, 0.0f));
    fade->AddKeyFrame(KeyFrame::MakeColor(clear, KeyFrame::TransitionLinear, 0.5f));
    fade->AddKeyFrame(KeyFrame::MakeColor(white, KeyFrame::TransitionLinear, 0.5f));
    fade->AddKeyFrame(KeyFrame::MakeColor(white, KeyFrame::TransitionLinear, 1.0f));
    fade->AddKeyFrame(KeyFrame::MakeColor(clear, KeyFrame::TransitionLinear, 0.5f));
    // The pool, not the scene, is told when the fade ends, so TimelineFinished below does not hear
    // of the label.
    fade->delegate = HudPool;
    const int id = title->AddTimeline(std::move(fade));
    Text* label = title.get();
    HudPool->AddChild(std::move(title));
    label->PlayTimeline(id);
    // Comes after AddChild, because the label is looked up in the pool by its name.
    PlaceLevelLabel();
}

void GameScene::PlaceLevelLabel() {
    BaseElement* label = HudPool->GetChildWithName("levelLabel");
    // No label is a normal case: its picture may have failed, or there was no title to show.
    if (label == nullptr) {
        return;
    }
    const float s = Framework::Visual::ContentFit::Scale();
    const bool chinese =
        Framework::LanguageHelper::IsCurrentAny({Framework::Language::LANGZH, Framework::Language::LANGZHTW});
    const float k = chinese ? 20.0f : 5.0f;
    const float visibleHeight = get_VisibleBounds().height;
    label->scaleX = s;
    label->scaleY = s;
    // Scaling works about the centre, so the box is shifted to keep the scaled left edge at 40 *
    // s. With width 200 and s 0.5, x is 20 - 50 = -30; the scaled text starts 50 further right, at
    // 20.
    label->x = 40.0f * s - static_cast<float>(label->width) * 0.5f * (1.0f - s);
    // The same correction for the bottom edge. With a view height of 1000, k 5, label height 60
    // and s 0.5, y is 997.5 + 15 = 1012.5, and the scaled text ends at 997.5, which is k * s above
    // the view's bottom.
    label->y = visibleHeight - k * s + static_cast<float>(label->height) * 0.5f * (1.0f - s);
}

void GameScene::CreateEarthImageWithOffsetXY(float x, float y) {
    auto earth = std::make_unique<Framework::Visual::Image>();
    if (!TryPicture(*earth, "obj_star_idle", 23)) {
        return;
    }
    earth->anchor = Centre;
    auto turnOver = std::make_unique<Timeline>(2, Timeline::LoopNone);
    turnOver->AddKeyFrame(KeyFrame::MakeRotation(0.0f, KeyFrame::TransitionLinear, 0.0f));
    turnOver->AddKeyFrame(KeyFrame::MakeRotation(180.0f, KeyFrame::TransitionLinear, 0.3f));
    auto turnBack = std::make_unique<Timeline>(2, Timeline::LoopNone);
    turnBack->AddKeyFrame(KeyFrame::MakeRotation(180.0f, KeyFrame::TransitionLinear, 0.0f));
    turnBack->AddKeyFrame(KeyFrame::MakeRotation(0.0f, KeyFrame::TransitionLinear, 0.3f));
    // The ids are the reverse of the order built: 0 turns from 180 back to 0 degrees, 1 turns from
    // 0 to 180, each in 0.3 s.
    earth->AddTimelinewithID(std::move(turnBack), 0);
    earth->AddTimelinewithID(std::move(turnOver), 1);
    if (const std::optional<Vector> position = PackConfig::GetEarthBgPosition(root_.CurrentPack)) {
        earth->x = position->x;
        earth->y = position->y;
    }
    // The caller's offset is added to the pack's position, or stands alone when the pack has none.
    earth->x += x;
    earth->y += y;
    // Recorded where it stands on the background; the relayout below (and every one after it)
    // places it at the background's origin.
    Gravity.AddEarthAnimation(earth.get());
    // Moving the unique_ptr does not move the image, so the pointer given to Gravity stays good
    // for as long as EarthImages holds it. Both teardown paths call Gravity.BeginLoad before they
    // clear this list.
    EarthImages.push_back(std::move(earth));
    if (Back != nullptr) {
        Gravity.RelayoutEarthAnimations(Back->x, Back->y);
    }
}

void GameScene::TimelinereachedKeyFramewithIndex(Timeline* timeline, const KeyFrame& keyFrame, int index) {
    (void)keyFrame;
    // Only a mascot's idle tick (key frame 1 of its idle loop) counts.
    TargetContext* target = TargetForTimeline(timeline);
    if (target == nullptr || index != 1) {
        return;
    }
    OnTargetIdleTick(*target);
}

void GameScene::TimelineFinished(Timeline* timeline) {
    // The tutorial hand gets the first look; when it takes the timeline as its own, nothing below
    // may react to it.
    if (timeline == nullptr || TryAdvanceProfessorHand(timeline)) {
        return;
    }
    // The slot is set to null rather than erased, so the other entries keep their places.
    const auto flying = std::find(effectVisuals_.begin(), effectVisuals_.end(), timeline->element);
    if (flying != effectVisuals_.end()) {
        // A candy that flew into the mouth is gone; the pointer is dropped after this notification.
        *flying = nullptr;
        return;
    }
    // Guards the front() calls below, which are undefined on an empty list.
    if (Candies.empty()) {
        return;
    }
    // Only the first candy's whole body is restored here; timelines of other candies pass through
    // without effect.
    const CandyBody* main = Candies.front()->WholeBody();
    if (main != nullptr && main->Visual != nullptr && timeline->element == main->Visual) {
        RestoreCandyProperties(Candies.front().get());
    }
    for (const std::unique_ptr<RotatedCircle>& circle : RotatedCircles) {
        // The circle is only marked, not removed, because it is the very element whose timeline is
        // still reporting and the loop is still walking the list.
        if (timeline->element == circle.get()) {
            // The copy that stood in while its circle faded in at the front has done its part.
            circle->isRetired = true;
        }
    }
}

} // namespace Vinesnap::GameMain
