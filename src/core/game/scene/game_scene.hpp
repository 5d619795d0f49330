#pragma once

#include "core/framework/core/rectangle.hpp"
#include "core/framework/core/vector.hpp"
#include "core/framework/visual/base_element.hpp"
#include "core/framework/visual/button_delegation.hpp"
#include "core/framework/visual/timeline_delegate.hpp"
#include "core/game/mascot/easter_egg_mawbit.hpp"
#include "core/game/mascot/target_context.hpp"
#include "core/game/objects/candy_context.hpp"
#include "core/game/objects/ghost_host.hpp"
#include "core/game/objects/gravity_state.hpp"
#include "core/game/objects/lantern_capture.hpp"
#include "core/game/objects/lantern_group.hpp"
#include "core/game/objects/mice_object.hpp"
#include "core/game/objects/parked_ghost_bubble.hpp"
#include "core/game/objects/rocket.hpp"
#include "core/game/objects/rope_registry.hpp"
#include "core/game/scene/active_candy_body_range.hpp"
#include "core/game/scene/finger_cut.hpp"
#include "core/game/scene/game_scene_delegate.hpp"
#include "core/game/scene/level_attributes.hpp"
#include "core/game/scene/level_flow_state.hpp"
#include "core/game/scene/level_object_records.hpp"
#include "core/game/scene/level_result.hpp"
#include "core/game/scene/pointer_gesture_state.hpp"
#include "core/game/scene/target_support.hpp"
#include "core/game/tutorials/tutorial_director.hpp"
#include "core/game/tutorials/tutorial_sign_tints.hpp"
#include "core/game/tutorials/tutorial_world.hpp"

#include <pugixml.hpp>

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Vinesnap::Framework::Physics {
class ConstrainedPoint;
}
namespace Vinesnap::Framework::Visual {
struct ViewportLayoutSnapshot;
}
namespace Vinesnap::Framework::Visual {
class Animation;
class FlashXmlOneShotEffect;
class AnimationsPool;
class Camera2D;
class Image;
class Texture2D;
class TileMap;
} // namespace Vinesnap::Framework::Visual
namespace Vinesnap::Framework::Helpers {
class GameObject;
}
namespace Vinesnap::Helpers {
class DelayedDispatcher;
}

namespace Vinesnap::GameMain {

class AntsPath;
class AntsPathSegment;
class Axe;
class BambooTube;
class Bomb;
class Bouncer;
class Bubble;
class Bungee;
class ConveyorBeltObject;
class GameRootController;
class Ghost;
class Grab;
class Lantern;
class LightBulb;
class MechanicalHand;
class PauseSwitcher;
class PauseSwitcherWaves;
class PollenDrawer;
class Pump;
class RotatedCircle;
class Snail;
class Sock;
class Spikes;
class Star;
class SteamTube;
class WaterElement;
struct CandyTransportSession;

// What the metadata pass of a level answers: the centring offset of the map and the two map
// offsets of its settings, in design units.
struct LevelMetadataResult {
    float centringOffset = 0.0f;
    int mapOffsetX = 0;
    int mapOffsetY = 0;
};

// The playing field of one level. The game controller makes one when a level is entered and keeps
// it for the whole stay in the game screen; the same scene is rebuilt in place for every restart,
// for the next level of the pack and for a custom level reloaded in place. It owns the level's
// objects; nothing of them survives from one attempt to the next.
//
// This file gives the scene's state and its construction; each concern of the scene has its own
// source file: loading (game_scene.cpp, the level file's settings and dispatch, the candies, one
// loader file per family of level objects), the per-frame update and its rope, mouth and restart
// steps, the camera, touch input and cutting, win and loss, candy removal, drawing, the mascots'
// greetings, the candy lookups and the small queries.
class GameScene : public Framework::Visual::BaseElement,
                  public Framework::Visual::ITimelineDelegate,
                  public Framework::Visual::IButtonDelegation,
                  private IMiceHost,
                  private IRocketDelegate {
public:
    static constexpr float LevelScale = 3.0f;
    static constexpr int TouchSlotCount = 5;
    static constexpr float CandyBlinkDelay = 1.0f;
    // Every update advances the level by this world step, whatever time it is given.
    static constexpr float Step = 0.016f;
    // The easter egg runs on its own clock.
    static constexpr float EasterEggStep = 1.0f / 60.0f;
    static constexpr float GreetingDelay = 1.3f;
    static constexpr float ChatAnswerDelay = 1.0f;
    static constexpr float WinReportDelay = 2.0f;
    static constexpr float LossRestartDelay = 1.0f;
    static constexpr float PostEatSleepDelay = 2.0f;

    // Reads the root's CurrentPack (which must be set) and builds the permanent parts of the scene.
    // Throws Framework::Core::InvalidDataError when the pack has no background.
    explicit GameScene(GameRootController& root);
    ~GameScene() override;
    using FrameworkTypes::Dispose;

    // Level sources.

    // Restarts the current level from its source: the map picker's document, the custom level
    // file, or the pack's level file.
    void Reload();
    // The next level of the pack; nothing on the pack's last level.
    void LoadNextMap();
    // Hands a loaded document (or none) to the root and shows the level. `success` is not read.
    void XmlLoaderFinishedWithfromwithSuccess(std::unique_ptr<pugi::xml_document> document, std::string_view path,
                                              bool success);
    // The file name of a level path, or the root's CurrentMapName for a blank path or an address.
    static std::string ResolveMapName(std::string_view path, const GameRootController& root);
    // Every object element name the level file's loaders answer to (letter case matters), sorted.
    static std::vector<std::string_view> ObjectElementNames();
    // The atlases every scene draws from whatever its level holds, which a level's resource list
    // does not name: the pollen dots of bee paths and the clouds of every candy's ghost bubble.
    static std::array<std::string_view, 2> PicturesOfEveryLevel();

    // Attempts.

    // Starts the level from the root's CurrentMap.
    void Show() override;
    // Ends the attempt's level-wide objects.
    void Hide() override;
    void InitializeGameState();
    void InitializeHUDStars();
    void DoCandyBlink();
    void CreateEarthImageWithOffsetXY(float x, float y);
    // The level label in the HUD, scaled for the screen.
    void PlaceLevelLabel();
    // The localized name of the level, or none.
    std::optional<std::string> ResolveLevelDisplayName() const;

    // The per-frame update: dt is not read; the level advances by Step.
    void Update(float dt) override;
    // One frame of the level; nothing without a render back-end.
    void Draw() override;

    void TimelinereachedKeyFramewithIndex(Framework::Visual::Timeline* timeline,
                                          const Framework::Visual::KeyFrame& keyFrame, int index) override;
    void TimelineFinished(Framework::Visual::Timeline* timeline) override;

    // The level file.

    LevelMetadataResult LoadAllLevelMetadata(const pugi::xml_node& root, float scale, float yOffset);
    void LoadObjectsFromMap(const pugi::xml_node& root, float scale, float xOffset, float yOffset, int mapOffsetX,
                            int mapOffsetY);
    static bool GetBoolAttribute(const pugi::xml_node& element, std::string_view name, bool defaultValue) {
        return LevelAttributes::GetBoolAttribute(element, name, defaultValue);
    }
    static bool IsTruthy(std::string_view text) { return LevelAttributes::IsTruthy(text); }

    // Candies.

    void InitializeCandyObjects();
    CandyContext* CreateCandyContext(const std::optional<std::string>& number, float x, float y);
    // A half body (role 1 or 2) with its point and visual at (x, y); its visual goes to the scene's
    // candy layer. Not added to any list.
    std::unique_ptr<CandyBody> CreateSplitHalfBody(CandyBodyRole role, float x, float y);
    void InstallSplitCandyState();

    // Level objects: each places a level point at (x x scale + offsetX + extraX, y x scale +
    // offsetY + extraY).

    void LoadAnts(const pugi::xml_node& element, float scale, float offsetX, float offsetY, float extraX, float extraY);
    void LoadAxe(const pugi::xml_node& element, float scale, float offsetX, float offsetY, float extraX, float extraY);
    void LoadBomb(const pugi::xml_node& element, float scale, float offsetX, float offsetY, float extraX, float extraY);
    void LoadBambooTube(const pugi::xml_node& element, float scale, float offsetX, float offsetY, float extraX,
                        float extraY);
    void LoadBouncer(const pugi::xml_node& element, float scale, float offsetX, float offsetY, float extraX,
                     float extraY);
    void LoadBubble(const pugi::xml_node& element, float scale, float offsetX, float offsetY, float extraX,
                    float extraY);
    void LoadConveyorBelt(const pugi::xml_node& element, float scale, float offsetX, float offsetY, float extraX,
                          float extraY);
    void LoadGhost(const pugi::xml_node& element, float scale, float offsetX, float offsetY, float extraX,
                   float extraY);
    void LoadGrab(const pugi::xml_node& element, float scale, float offsetX, float offsetY, float extraX, float extraY);
    void LoadGravityButton(const pugi::xml_node& element, float scale, float offsetX, float offsetY, float extraX,
                           float extraY);
    void LoadHand(const pugi::xml_node& element, float scale, float offsetX, float offsetY, float extraX, float extraY);
    void LoadLantern(const pugi::xml_node& element, float scale, float offsetX, float offsetY, float extraX,
                     float extraY);
    void LoadLightBulb(const pugi::xml_node& element, float scale, float offsetX, float offsetY, float extraX,
                       float extraY);
    void LoadMouse(const pugi::xml_node& element, float scale, float offsetX, float offsetY, float extraX,
                   float extraY);
    void LoadPauseSwitcher(const pugi::xml_node& element, float scale, float offsetX, float offsetY, float extraX,
                           float extraY);
    void LoadPump(const pugi::xml_node& element, float scale, float offsetX, float offsetY, float extraX, float extraY);
    void LoadRocket(const pugi::xml_node& element, float scale, float offsetX, float offsetY, float extraX,
                    float extraY);
    void LoadRotatedCircle(const pugi::xml_node& element, float scale, float offsetX, float offsetY, float extraX,
                           float extraY);
    void LoadSnail(const pugi::xml_node& element, float scale, float offsetX, float offsetY, float extraX,
                   float extraY);
    void LoadSock(const pugi::xml_node& element, float scale, float offsetX, float offsetY, float extraX, float extraY);
    void LoadSpike(const pugi::xml_node& element, float scale, float offsetX, float offsetY, float extraX,
                   float extraY);
    void LoadStar(const pugi::xml_node& element, float scale, float offsetX, float offsetY, float extraX, float extraY);
    void LoadSteamTube(const pugi::xml_node& element, float scale, float offsetX, float offsetY, float extraX,
                       float extraY);
    void LoadTarget(const pugi::xml_node& element, float scale, float offsetX, float offsetY, float extraX,
                    float extraY);
    void LoadTutorials(const std::vector<pugi::xml_node>& elements, float scale, float xOffset, float yOffset,
                       int mapOffsetX, int mapOffsetY);

    // The hook of a `grab` record: made, with its rope when the level gives it one. Answers the hook.
    Grab* BuildGrab(const GrabRecord& record, const pugi::xml_node& element);
    // The point a level rope of the hook ends at (none when nothing fits).
    Framework::Physics::ConstrainedPoint* ResolveGrabRopeEnd(const GrabRecord& record) const;
    // The platform of a mascot for the pack.
    static SupportArt ResolveSupport(int pack, bool januaryLook, bool fizzworkTheme) {
        return TargetSupport::ResolveSupport(pack, januaryLook, fizzworkTheme);
    }

    // Grabs, ropes and candy points in the update.

    // The hooks, their ropes, spiders and stickers, the new ropes of hooks in reach and the turn
    // that taut ropes give their candies, then the free candies' residual spin.
    void UpdateGrabs();
    void UpdateConnectorRope();
    // Both halves of the main candy are present and their pictures overlap.
    bool SplitHalvesOverlap() const;
    void UpdateCandyPoints();
    void UpdateSplitCandy(bool overlap);

    // Restart flow and automatic attachment.

    // The last step of an update: true when the level was rebuilt.
    bool AdvanceRestartFlow(float dt);
    void UpdatePointerGestureVisuals(float dt);
    // The bodies a hook in reach may catch, bombs and axes first for a hook that asks so (into
    // keeps its capacity).
    void AutoAttachCandidates(Grab& grab, std::vector<CandyBody*>& into) const;
    bool TryAutoAttachGrabToBody(Grab& grab, CandyBody& body);
    void UpdateHands(float dt);

    // Camera.

    void StartCamera();
    void UpdateCameraTracking(float dt);
    Framework::Physics::ConstrainedPoint* CameraFocusPoint() const;
    Framework::Core::Rectangle CameraTrackingRange() const;
    Framework::Core::Vector BoundedCameraPosition(float x, float y) const;
    Framework::Core::Vector CameraSlack(const Framework::Visual::ViewportLayoutSnapshot& layout) const;
    Framework::Core::Vector CameraScrollable() const;
    bool CameraCanTravel(const Framework::Visual::ViewportLayoutSnapshot& layout) const;
    void ApplyCameraFit(const Framework::Visual::ViewportLayoutSnapshot& layout);
    // After a window relayout: the fit of the current layout.
    void RelayoutCamera();

    // Mouths, eating and the end-of-step checks; each answers true when it ended the update.

    void UpdateMouths();
    bool EatCandiesAndTestWin();
    bool TestOffScreenLoss();
    void UpdateClickToCutHover();

    // Touch input: x and y in screen design units, slot 0 to 4 (any other slot is ignored).

    bool TouchDownXYIndex(float x, float y, int slot);
    bool TouchMoveXYIndex(float x, float y, int slot);
    bool TouchUpXYIndex(float x, float y, int slot);
    bool HandleBubbleTouchXY(CandyBody* body, float x, float y);
    static void RegisterBubblePopped();
    void EndActiveFingerTraces();
    void CancelPendingRocketTaps();
    void CancelTouchesForLevelEnd();

    // Swipes and rope snipping.

    // Ropes held by hooks in registry order, then the ropes without a hook, walked without copying.
    class CuttingOrder {
    public:
        class Iterator {
        public:
            Iterator(const std::vector<RopeEntry>* entries, bool hooked, std::size_t index);
            const RopeEntry& operator*() const { return (*entries_)[index_]; }
            Iterator& operator++();
            bool operator==(const Iterator& other) const = default;

        private:
            void Settle();
            const std::vector<RopeEntry>* entries_;
            bool hooked_;
            std::size_t index_;
        };
        explicit CuttingOrder(const std::vector<RopeEntry>& entries) : entries_(&entries) {}
        Iterator begin() const { return Iterator(entries_, true, 0); }
        Iterator end() const { return Iterator(entries_, false, entries_->size()); }

    private:
        const std::vector<RopeEntry>* entries_;
    };
    using FingerCut = GameMain::FingerCut;

    CuttingOrder OrderedForCutting() const { return CuttingOrder(Ropes.Entries); }
    // Snips at most one rope the line crosses: 1 when it did, else 0.
    int CutWithRazorOrLine1Line2Immediate(const Framework::Core::Vector& lineStart,
                                          const Framework::Core::Vector& lineEnd);
    // The hooked rope whose drawn curve passes within 60 of (x, y), with that curve point and hook.
    Bungee* GetNearestBungeeSegmentByBeziersPointsatXYgrab(Framework::Core::Vector& point, float x, float y,
                                                           Grab*& grab) const;
    // The whole rope's point (not its tail) nearest to point, which becomes that point's position.
    static Bungee* GetNearestBungeeSegmentByConstraintsforGrab(Framework::Core::Vector& point, Grab* grab);
    void ResetBungeeHighlight();
    void CutAxeOnlyChainsWithAxes();
    bool TryCutAxeOnlyChain(const CandyContext& axe, Bungee& chain);
    static float GetChainCutSwingAngleDegrees(const Framework::Physics::ConstrainedPoint* point);
    void SpawnChainCutEffectAtXY(float x, float y, float angle);
    void SpawnChainCutDebris(float x, float y, float angle);
    void SpawnChainFlashLight(float x, float y, float angle);
    void SpiderBusted(Grab& grab);
    void SpiderWon(Grab& grab);
    void DestroyRopesForCandy(Grab* grab);

    // Win and loss.

    void GameWon();
    void GameLost();
    void ScheduleGameLost(float delay);
    // Beyond the map's margins; a point that is not a finite number counts as off screen.
    bool PointOutOfScreen(const Framework::Physics::ConstrainedPoint& point) const;
    void Selector_gameWon();
    void Selector_gameLost();
    void Selector_animateLevelRestart();

    // Candy collisions, removal and breaking.

    void ResolveCandyCollisions(float dt);
    // A body leaves play once, for one reason, releasing everything that held it.
    bool TryRetireCandyBody(CandyBody* body, CandyRemovalReason reason);
    static bool TryCommitCandyRemoval(CandyBody* body, CandyRemovalReason reason, CandyAttachmentSnapshot& snapshot);
    void ReleaseRemovalOwnership(CandyBody& body, CandyRemovalReason reason, const CandyAttachmentSnapshot* snapshot);
    void ReleaseTransportAttachments(const CandyAttachmentSnapshot* snapshot,
                                     Framework::Physics::ConstrainedPoint* point);
    void ReleaseLanternCaptureAttachments(const CandyAttachmentSnapshot* snapshot,
                                          Framework::Physics::ConstrainedPoint* point);
    void DetachRopeConstraintsForPoint(const Framework::Physics::ConstrainedPoint* point);
    void ReleaseBubbleForRemoval(CandyBody& body, CandyRemovalReason reason);
    // A hand that let go of the point as its candy left: the claw opens with "hand_drop".
    void ReleaseDetachedHand(MechanicalHand* hand, Framework::Physics::ConstrainedPoint* point);
    void CancelPendingLanternCaptureForRemoval(const Framework::Physics::ConstrainedPoint* point);
    // Completes the capture when it is still the pending one (a removal may have cancelled it).
    void CompletePendingLanternCapture(const PendingLanternCapture* capture);
    void ReleasePendingSecondGhostBubbleForBody(const CandyBody* body);
    void CancelParkedGhostBubble();
    bool BreakCandyTouchedByAxes();
    void BreakCandyBody(CandyBody* body);
    void SpawnCandyBreakParticles(float x, float y);

    // Drawing.

    // The finger trails of the five slots, in world coordinates.
    void DrawCuts();
    float GetBackgroundCoverScale(const Framework::Visual::Texture2D* texture) const;
    void UpdateBackgroundScale();
    void RelayoutWaterCoverage(const Framework::Visual::ViewportLayoutSnapshot& layout);

    // Greeting, chat and HUD layout.

    void ShowGreeting();
    bool TryShowChatGreeting();
    void Selector_showGreeting() { ShowGreeting(); }
    void Selector_showSecondChatGreeting();
    bool TryStartChatReaction();
    bool TryPlayFizzworkTapIdle();
    void RelayoutHud();

    // Candy lookups and object interactions.

    // Candies by their level numbers (both sides trimmed, letter case ignored); none for none.
    CandyContext* FindCandyByNumber(const std::optional<std::string>& number) const;
    CandyContext* FindBombByNumber(const std::optional<std::string>& number) const;
    CandyContext* FindAxeByNumber(const std::optional<std::string>& number) const;
    // The first light bulb of that number (letter case ignored, no trimming), else the last one.
    CandyContext* FindLightEmitterByNumber(std::string_view number) const;
    // Every active body of every candy, in list order, walked lazily without allocating; filtered
    // by an interaction kind.
    ActiveCandyBodyRange ActiveCandyBodies() const;
    ActiveCandyBodyRange ActiveCandyBodies(int kind) const;
    // A flying candy's whole body takes no part in the pump (2) and steam (3) interactions.
    static bool FlyingCandyIgnores(int kind) { return ActiveCandyBodyRange::FlyingCandyIgnores(kind); }
    CandyBody* CandyBodyForPointOrNull(const Framework::Physics::ConstrainedPoint* point) const;
    CandyBody* CandyBodyForBubbleOrNull(const Bubble* bubble) const;
    CandyBody* BodyCarryingRocket(const Rocket* rocket) const;
    CandyContext* RocketBoundCandy(const Rocket* rocket) const;
    CandyContext* HandHeldCandy(const MechanicalHand* hand) const;
    bool AnyCandyInLantern() const;
    bool IsCandyGravitySuppressed(const CandyContext* candy) const;
    bool IsBubbleClaimedByCandy(const Bubble& bubble) const;
    // The level has mice and the one that is out carries the candy's whole-body point.
    bool MouseCarries(const CandyContext* candy) const;
    int ActiveSnailCountForPoint(const Framework::Physics::ConstrainedPoint* point) const;
    // The ghost whose current form is exactly that bubble; none for a level bubble.
    Ghost* GhostForBubble(const Bubble* bubble) const;
    // The split half nearest to the position (the first of equally near ones), else the main
    // candy's point.
    Framework::Physics::ConstrainedPoint* GetGhostRopeAnchor(const Framework::Core::Vector& position) const;
    // The nearest candy a mechanical hand's claw at that point may take, with its distance.
    CandyContext* NearestGrabbableCandy(const Framework::Core::Vector& claw, float& distance) const;
    // Cuts (or, when already cut, hides the loose piece of) every rope that holds the point.
    void ReleaseRopesForPoint(const Framework::Physics::ConstrainedPoint* point);
    void ReleaseRopesForBody(const CandyBody* body);
    // A candy leaves a sock or a bamboo tube (run 0.1 s or 0.15 s after it went in).
    void Teleport(const CandyTransportSession& transport);
    void Selector_teleport(const CandyTransportSession& transport) { Teleport(transport); }
    void Selector_revealCandyFromLantern(const Framework::Physics::ConstrainedPoint* point);
    void ExhaustRocketForCandy(CandyContext* candy);
    // Turns the rocket's spin toward a perpendicular of the rope, at most 90 degrees a second.
    void AlignRocketAngleToRope(Rocket& rocket, const Bungee& rope, float dt);
    void ShutDownMice();
    void DropMouseCandyForPoint(const Framework::Physics::ConstrainedPoint* point);
    void DetachSnailsForPoint(const Framework::Physics::ConstrainedPoint* point);
    void DetachHandsForPoint(const Framework::Physics::ConstrainedPoint* point);
    void PopCandyBubble(CandyBody* body);
    void PopCandyBubbleAt(CandyBody* body, const Framework::Core::Vector& position);
    void PopBubbleAtXY(float x, float y);
    void ReleaseGhostForBubble(Bubble* bubble);
    // A level bubble a candy let go of may take a candy again; a ghost's bubble is its ghost's.
    static void ReleaseLevelBubble(Bubble* bubble);
    // Turns every spike of the toggle group.
    void RotateAllSpikesWithID(int id);
    // The gravity button's press: gravity turns over.
    void OnButtonPressed(int buttonId) override;

    // Time freeze and pause switchers.

    // The first switcher whose object holds the world point.
    PauseSwitcher* PauseSwitcherAt(float x, float y) const;
    void ToggleTimeFreeze(PauseSwitcher& switcher);
    static void SetBubbleAnimationsUpdateable(CandyBody* body, bool updateable);
    // Pauses a playing timeline of the image or resumes a paused one; a finished one stays finished.
    static void HoldGhostBubbleFrames(Framework::Visual::BaseElement* image, bool hold);
    void StopLoopingMoverSounds();
    void RestartLoopingMoverSounds();
    // Every active candy point goes back to where the frozen step found it, at rest.
    void HoldFrozenPoints();

    // Bombs and blasts.

    // The bombs that have not exploded and are present, copied.
    void LiveBombs(std::vector<CandyContext*>& into) const;
    bool DetonateOnTouchingBody(CandyContext& bomb, float dt);
    bool DetonateOnTouchingBomb(CandyContext& bomb, float dt);
    static void StopBodyAtImpact(Framework::Physics::ConstrainedPoint& point);
    void DetonateBombsTouchedBySpike(const Spikes& spike, float dt);
    static bool SpikeEdgeCrossesBomb(const Framework::Core::Vector& edgeStart, const Framework::Core::Vector& edgeEnd,
                                     const Framework::Core::Vector& bombPosition);
    void BoomBoomBomb(CandyContext* bomb, float dt);
    static void ExhaustBoundRocket(CandyContext& context);
    // Pushes every body but the source's, exploded bombs' and flying candies' away from the centre.
    void ApplyBlastAt(const Framework::Core::Vector& centre, const CandyContext* source, float dt);
    void SpawnExplosionEffectAtXY(float x, float y);
    void Selector_bombDebris(CandyContext* bomb);
    void SpawnBombDebrisAtXY(float x, float y);

    // Pumps, bouncers, steam tubes and bamboo tubes.

    void OperatePump(Pump& pump);
    // The pump's gust on one point, tested with the box of the object it belongs to.
    void HandlePumpFlowPtSkin(const Pump& pump, Framework::Physics::ConstrainedPoint& point,
                              const Framework::Helpers::GameObject& object);
    void HandleBouncePtDelta(Bouncer& bouncer, Framework::Physics::ConstrainedPoint& point, float dt);
    void OperateSteamTube(SteamTube& tube, float dt);
    void OperateBambooTube(BambooTube* tube, CandyContext* candy);

    // Ant trails.

    void UpdateAntConveyorForCandy(CandyContext& candy, float dt);
    bool TryStartAntInteraction(AntsPathSegment* segment, CandyContext* candy, bool wide);
    // Screen units: true when the touch stopped the candy the ants carry.
    bool HandleConveyorTouchConstrainedPointXY(Framework::Physics::ConstrainedPoint* point, float x, float y);
    void ApplyConveyorBrake(CandyContext* candy);
    void DetachCandyFromConveyor(CandyContext* candy);

    // Flying candies.

    void InstallFlyingCandies();
    CandyContext* FlyingCandyLeaderFor(const CandyContext& candy) const;
    // The wings, added to the visual; none without their pictures.
    Framework::Visual::BaseElement* CreateFlyingCandyWings(Framework::Visual::BaseElement& visual);
    bool FlyingCandyRopeWouldOverstretch(const Framework::Physics::ConstrainedPoint* point,
                                         const Framework::Core::Vector& target) const;
    bool PointIntersectsBouncer(const Framework::Core::Vector& target) const;
    bool IsHoveringFlyingCandy(const CandyBody& body) const;
    static void PushOffBouncerEdge(Framework::Physics::ConstrainedPoint& point, const Framework::Core::Vector& a,
                                   const Framework::Core::Vector& b, const Framework::Core::Vector& normal);
    void BreakFlyingCandyWings(CandyContext* candy, bool withEffect);
    void BreakAllFlyingCandyWings(bool withEffect);
    void SpawnWingsBreak(float x, float y, float angle, float speed);
    void StopFlyingCandyFlapSounds();
    void RestartFlyingCandyFlapSounds();

    // Night levels and post-eat sleep.

    bool AnyNightCandyBodyPresent() const;
    void UpdateNightTargetAwake(TargetContext& target, bool lit);
    void SetNightSleepVisibility(TargetContext& target, bool visible);
    void SchedulePostEatSleep(TargetContext& target);
    void Selector_startPostEatSleep(TargetContext* target);

    // The professor hand's intro.

    void StartProfessorHand();
    std::unique_ptr<Framework::Visual::Image> CreateProfessorHandCandy() const;
    void StretchProfessorHandSleeve();
    bool TryAdvanceProfessorHand(const Framework::Visual::Timeline* timeline);
    static float NearestAngleTofrom(float a, float b);
    static float MinAngleBetweenAandB(float a, float b);
    static Framework::Core::Rectangle GetCandyBoundingBox();
    static Framework::Core::Rectangle GetCandyBoundingBox(const Framework::Visual::BaseElement* image);
    static Framework::Core::Rectangle GetSplitCandyBoundingBox();
    static Framework::Core::Rectangle GetBubbleBoundingBox();
    static Framework::Core::Rectangle GetSnailBoundingBox();
    static Framework::Core::Rectangle GetPumpBoundingBox();
    static Framework::Core::Rectangle GetStarBoundingBox();

    // The tutorial director's view of the level.
    ITutorialWorld& TutorialWorld() { return tutorialWorld_; }
    // What the ghosts ask of the level.
    IGhostHost& GhostHost() { return ghostHost_; }

    // Queries.

    // The main mascot's element and back-end; none without a mascot.
    Framework::Visual::BaseElement* get_TargetObject() const;
    ITargetAnimationBackend* get_TargetAnimation() const;
    // The game object a mascot back-end's root element is: its box is the mascot's mouth.
    static Framework::Helpers::GameObject& TargetGameObject(Framework::Visual::BaseElement& root);
    // Of candy 0's whole body: its visual, main image, top image and point.
    Framework::Visual::BaseElement* get_Candy() const;
    Framework::Visual::BaseElement* get_CandyMain() const;
    Framework::Visual::BaseElement* get_CandyTop() const;
    Framework::Physics::ConstrainedPoint* get_CandyPoint() const;
    CandyContext* CandyForPointOrNull(const Framework::Physics::ConstrainedPoint* point) const;
    // One correction into -pi..pi.
    static float FBOUND_PI(float angle);
    bool get_EasterEggMatchesTarget() const;
    bool DismissEasterEgg();
    // Once a win or a loss has been announced, until the next level start.
    bool get_AcceptsVisualOnlyPointerInput() const { return FlowState.Outcome != LevelOutcome::None; }
    void RestoreCandyProperties(CandyContext* candy);

    // Containers and views.
    std::unique_ptr<Helpers::DelayedDispatcher> Dispatcher;
    Framework::Visual::AnimationsPool* AniPool = nullptr;
    Framework::Visual::AnimationsPool* StaticAniPool = nullptr;
    std::unique_ptr<Framework::Visual::BaseElement> WorldOverlay;
    Framework::Visual::AnimationsPool* HudPool = nullptr;
    std::unique_ptr<Framework::Visual::TileMap> Back;
    Framework::Visual::Texture2D* BackTexture = nullptr;
    float BackgroundCoverScale = 1.0f;
    std::array<Framework::Visual::Animation*, 3> HudStars{};
    int HudStarWidth = 0;
    int HudStarHeight = 0;
    std::unique_ptr<Framework::Visual::Camera2D> Camera;
    Framework::Core::Rectangle ViewRect{0, 0, 2560, 1440};
    std::array<std::unique_ptr<PointerGestureState>, TouchSlotCount> TouchSlots;
    std::unique_ptr<EasterEggMawbit> EasterEgg;

    // Level objects. The belts and the turntables only look at the objects they carry, so they are
    // declared after them and go first.
    std::vector<std::unique_ptr<CandyContext>> Candies;
    // Staging of the isDriven candies until the flying candies are installed.
    std::vector<CandyContext*> DrivenCandies;
    std::vector<std::unique_ptr<TargetContext>> Targets;
    std::vector<std::unique_ptr<Grab>> Grabs;
    RopeRegistry Ropes;
    std::unique_ptr<Bungee> ConnectorRope;
    std::unique_ptr<PollenDrawer> PollenTrails;
    // The tints before the director, so that the signs go before the tints they draw.
    std::unique_ptr<TutorialSignTints> SignTints;
    std::unique_ptr<TutorialDirector> Tutorials;
    // The platform of the first mascot.
    Framework::Visual::Image* Support = nullptr;
    std::vector<std::unique_ptr<Spikes>> AllSpikes;
    std::vector<std::unique_ptr<Star>> Stars;
    std::vector<std::unique_ptr<Bubble>> Bubbles;
    std::vector<std::unique_ptr<Pump>> Pumps;
    std::vector<std::unique_ptr<SteamTube>> SteamTubes;
    std::vector<std::unique_ptr<BambooTube>> BambooTubes;
    std::vector<std::unique_ptr<Sock>> Socks;
    std::vector<std::unique_ptr<Bouncer>> Bouncers;
    std::vector<std::unique_ptr<Rocket>> Rockets;
    std::vector<std::unique_ptr<PauseSwitcher>> PauseSwitchers;
    // The waves of frozen time all switchers share; none without a switcher.
    std::unique_ptr<PauseSwitcherWaves> PauseWaves;
    std::vector<std::unique_ptr<MechanicalHand>> Hands;
    std::vector<std::unique_ptr<Snail>> Snails;
    std::vector<std::unique_ptr<Ghost>> Ghosts;
    // Made by the first mouse of a level; it owns the mice.
    std::unique_ptr<MiceObject> MiceManager;
    std::vector<std::unique_ptr<AntsPath>> AntPaths;
    // Every segment of every trail, in trail order; the trails own them.
    std::vector<AntsPathSegment*> AntSegments;
    std::unique_ptr<WaterElement> Water;
    // The level's lanterns (the scene owns them, in lanterns_) and the candy they hold.
    LanternGroup Lanterns;
    std::unique_ptr<PendingLanternCapture> PendingCapture;
    std::optional<ParkedGhostBubble> ParkedGhost;
    // The gravity of the level, its switch buttons (children of the scene) and earth pictures.
    GravityState Gravity;
    // The earth pictures of packs that show the planet; Gravity looks at them.
    std::vector<std::unique_ptr<Framework::Visual::Image>> EarthImages;
    // The turntables in drawing order, and the belts of the level: both only look at what they
    // carry, so they go before it.
    std::vector<std::unique_ptr<RotatedCircle>> RotatedCircles;
    std::unique_ptr<ConveyorBeltObject> ConveyorBelts;

    // Level state.
    LevelFlowState FlowState;
    bool AnimatedRestart = false;
    std::optional<LevelResult> PendingResult;
    std::optional<std::string> LevelNameKey;
    float MapWidth = 0.0f;
    float MapHeight = 0.0f;
    Framework::Core::Rectangle MapBounds;
    Framework::Core::Rectangle VisibleMapRect;
    float MapOriginX = 0.0f;
    float MapOriginY = 0.0f;
    float RopePhysicsSpeed = 0.0f;
    float WaterHeight = 0.0f;
    float WaterSpeed = 0.0f;
    bool NightLevel = false;
    bool TwoParts = false;
    bool CandiesConnected = false;
    bool ConnectorBreakable = true;
    float ConnectorLength = 0.0f;
    bool MainCandyPlaced = false;
    std::unique_ptr<CandyBody> PendingLeftHalf;
    std::unique_ptr<CandyBody> PendingRightHalf;
    float TargetScaleX = 1.0f;
    float TargetScaleY = 1.0f;
    int StarsCollected = 0;
    int MouthCloseCount = 0;
    float LevelTime = 0.0f;
    float CameraTravelDistance = -1.0f;
    bool TimeFrozen = false;
    bool ClickToCut = false;
    float FizzworkTapIdleChance = 0.5f;
    std::map<std::pair<int, int>, float> CandyPairDistances;
    IGameSceneDelegate* SceneDelegate = nullptr;
    bool EasterEggTouchArmed = false;
    bool PendingSwitcherPress = false;
    int PendingSwitcherSlot = -1;
    // The intro pan runs and is not yet within 100 units of its target; a touch asks it to hurry.
    bool CameraPanActive = false;
    bool CameraPanSkipRequested = false;
    bool ProfessorHandActive = false;
    bool ProfessorHandHoldsCandy = false;
    // The professor hand's container (in AniPool), its candy copy and its sleeve while it runs.
    Framework::Visual::BaseElement* ProfessorHand = nullptr;
    Framework::Visual::BaseElement* ProfessorHandCandy = nullptr;
    Framework::Visual::BaseElement* ProfessorHandSleeve = nullptr;
    float ProfessorSleeveTileHeight = 1.0f;
    // A switcher pressed by the touch of PendingSwitcherSlot, toggled when that touch lifts on it.
    PauseSwitcher* PendingSwitcher = nullptr;
    // The mouse position in screen design units, stored by the game controller.
    Framework::Core::Vector PointerPosition;

protected:
    void Dispose(bool disposing) override;

private:
    // Update steps of this scene.
    // Normal play; false when it ended the update early.
    bool UpdateNormalPlay();
    void UpdateTargetOverlays();
    void UpdateTargets();
    // The rope's turn of its candy and the spin left when it stops (the set of turned bodies is
    // turnedBodies_).
    void TurnCandyWithRope(Bungee& rope);
    void UpdateResidualSpin();
    void CompleteSplitMerge(CandyContext& candy, SplitCandyState& split);
    // The joined candy keeps one of its halves' bubbles (a ghost's before a level bubble, the first
    // half's before the second's) and parks a second ghost's bubble with it; the halves hold none.
    void TakeOverHalvesBubbles(CandyBody& whole, CandyBody& first, CandyBody& second);
    void CollectMouthViews();
    // Plays the state on the mascot and its mascot sound (none: no sound).
    static void PlayMascot(TargetContext& target, TargetAnimationState state, std::string_view sound);
    bool TargetAwake(const TargetContext& target) const;
    void ResetMascotsForLevelEnd();
    PointerGestureState* GestureOfSlot(int slot) const;
    bool FireRopeGun(const Framework::Core::Vector& world);
    void ClickCut(const Framework::Core::Vector& world);
    void KickSuctionMount(Grab& grab);
    void SwipeCut(PointerGestureState& gesture, const Framework::Core::Vector& previous,
                  const Framework::Core::Vector& screen);
    void DrawMascots();
    void DrawBackground();
    void DrawGrabs();
    void DrawCandyBodies();
    void TapMascot(const Framework::Core::Vector& world);
    bool WorldInMascotDrawQuad(const Framework::Core::Vector& world) const;
    // The mascot whose root element is the timeline's element or its parent.
    TargetContext* TargetForTimeline(const Framework::Visual::Timeline* timeline) const;
    void OnTargetIdleTick(TargetContext& target);
    void StartFlyIntoMouth(CandyContext& candy);

    // The level objects' steps of the update, in the update's order.
    void UpdatePauseSwitchers();
    void SyncBubbleAnimationsToFreeze();
    void SyncFlyingCandyWingsToFreeze();
    void UpdateWaterSurface();
    void StepFlyingCandies();
    void UpdateNightTargetPresentation(float dt);
    void UpdatePostEatSleep(float dt);
    void UpdateLightEmitterPhysics();
    void UpdateNightStarLighting();
    void UpdateConveyorBelts();
    void UpdateAntConveyor();
    void UpdateStars();
    void UpdateBubbles();
    void UpdateGhosts();
    void UpdatePumps();
    void UpdateBambooTubes();
    void UpdateSteamTubes();
    void UpdateLanterns();
    void UpdateRotatedCircles();
    void UpdateMice();
    void UpdateSocks();
    void UpdateRockets();
    void UpdateRocket(Rocket& rocket);
    void BindRocket(Rocket& rocket, CandyBody& body);
    void DetonateBombsOnContact(float dt);
    // True when a spike broke a candy, which ends the update.
    bool UpdateSpikes();
    void UpdateBouncers();
    void PushFlyingCandiesOutOfBouncers(float dt);
    void UpdateWater();
    void UpdateSnails();
    void ApplyBubbleLift();
    void ApplyRocketDamping();
    void ApplyAntCarryToCandyPosition();
    void CaptureInLantern(CandyBody& body, Lantern& lantern);
    void CollectStar(std::size_t index, CandyBody& taker);
    // The copy that stood in for a turntable brought to the front goes, with every link to it.
    void RemoveTurntable(RotatedCircle& circle);
    void CaptureInBubble(CandyBody& body, Bubble& bubble);
    void UpdateMascotSleepOverlays(TargetContext& target, float dt);
    void RunSnoreTimer(TargetContext& target, float dt);
    void PlayMechanicalHandClapEffectAt(const Framework::Core::Vector& position);
    // The point's weight after the snails on it let go.
    void DropSnailsOfPoint(Framework::Physics::ConstrainedPoint& point);

    // Turntables under the pointer: a press takes one (and may bring it to the front), a move turns
    // it with what it carries, a release lets go.
    void PressTurntable(const Framework::Core::Vector& world, int slot);
    bool TurnTurntable(const Framework::Core::Vector& world, int slot);
    void ReleaseTurntables(int slot);
    void BringTurntableToFront(std::size_t index);

    // Where in a press, a move or a release the level objects take their turn.
    enum class ObjectTouchStage {
        // Gravity switch, pause switchers, water, mice, rockets, snails: before the swipe starts.
        DownBeforeSwipe,
        // Spike rotate buttons and pumps.
        DownButtonsAndPumps,
        // Steam and bamboo tubes, hands, candies on belts, lanterns, turntables and ghosts.
        DownTubesToGhosts,
        // Conveyor belts (a belt press ends the swipe).
        DownBelts,
        // Rockets, pumps, bamboo tubes, hand buttons and turntables that follow the pointer.
        MoveHeldObjects,
        // Conveyor belts.
        MoveBelts,
        // Rockets, gravity switch, pause switcher, bamboo tubes, hand and spike buttons, turntables.
        UpHeldObjects,
        // Conveyor belts.
        UpBelts,
    };
    enum class ObjectDrawStage {
        // Gravity buttons and mouse holes.
        BackObjects,
        WaterBack,
        // Ants to lanterns and ghosts, in their order.
        ObjectsBehindHooks,
        // Light bulb glows and stars.
        LightsAndStars,
        Rockets,
        // Hand fingers and snails.
        OverWholeCandies,
        // Water front, light bulb bottles and steam tube fronts.
        FrontObjects,
    };
    // True when an object took the touch (the touch operation then stops).
    bool ObjectsTouch(ObjectTouchStage stage, const Framework::Core::Vector& world,
                      const Framework::Core::Vector& screen, int slot);
    bool ObjectsTouchDownBeforeSwipe(const Framework::Core::Vector& world, int slot);
    bool ObjectsTouchDownTubesToGhosts(const Framework::Core::Vector& world, const Framework::Core::Vector& screen,
                                       int slot);
    bool ObjectsTouchMove(const Framework::Core::Vector& world, const Framework::Core::Vector& screen, int slot);
    bool ObjectsTouchUp(const Framework::Core::Vector& world, int slot);
    void DrawObjects(ObjectDrawStage stage);
    void DrawObjectsBehindHooks();

    // The level objects of the previous attempt go, the belts and turntables first.
    void ReleaseLevelObjects();
    // The axes, bombs and light bulbs, once their candy-like bodies are gone.
    void DisposeHazardObjects();
    // No turntable carries the object any more.
    void ForgetOnTurntables(const Framework::Helpers::GameObject& object);

    // The director's view of the level, which the scene answers.
    class TutorialView : public ITutorialWorld {
    public:
        explicit TutorialView(GameScene& scene) : scene_(scene) {}
        std::vector<CandyBody*> ActiveBodies() override;
        std::vector<TutorialRocketState> Rockets() override;
        bool Holds(TutorialEvent event, const CandyBody& body) override;

    private:
        GameScene& scene_;
    };
    // The ghosts' view of the level: the scene's lists take their forms.
    class GhostView : public IGhostHost {
    public:
        explicit GhostView(GameScene& scene) : scene_(scene) {}
        Framework::Physics::ConstrainedPoint* GetGhostRopeAnchor(const Framework::Core::Vector& position) override;
        bool IsBubbleClaimedByCandy(const Bubble& bubble) const override;
        void AddBubble(std::unique_ptr<Bubble> bubble) override;
        void AddHook(std::unique_ptr<Grab> hook) override;
        void AddBouncer(std::unique_ptr<Bouncer> bouncer) override;
        void RetireBubble(Bubble& bubble) override;
        void RetireHook(Grab& hook) override;
        void RetireBouncer(Bouncer& bouncer) override;
        RopeRegistry& Ropes() override;
        std::optional<Framework::Core::RGBAColor> GhostGrabColor() const override;

    private:
        GameScene& scene_;
    };

    // IMiceHost.
    void ReleaseRopesAndHandsOnPoint(Framework::Physics::ConstrainedPoint* point) override;
    // IRocketDelegate: the candy of a rocket that burnt out lets it go.
    void Exhausted(Rocket& rocket) override;

    // Makes the image a quad of the resource; false (the image stays bare, the reason logged when
    // asked) when the art cannot be had.
    static bool TryPicture(Framework::Visual::Image& image, std::string_view resource, int quad, bool report = true);
    // A Flash-XML effect of the animations folder, parsed at its first use and kept for the run;
    // none (logged once) when it cannot be read.
    static Framework::Visual::FlashXmlOneShotEffect* OneShotEffect(std::string_view file, std::string_view texture,
                                                                   bool centred);
    // A mascot's platform: centred, untrimmed.
    static std::unique_ptr<Framework::Visual::Image> MakeSupport(const SupportArt& art);
    // Queues a delayed call that belongs to this attempt: one queued by an earlier attempt does
    // nothing when it falls due.
    void ScheduleForAttempt(std::function<void()> call, float delay);
    // Loads a pack level by its file name and hands it on.
    void LoadPackLevel(const std::string& name);
    bool LevelIsListed(int pack, int level) const;
    void ShowLevelLabel();
    void BuildBackground();
    void BuildHudStars();
    // A point of weight 1 at rest at (x, y), under gravity.
    static std::unique_ptr<Framework::Physics::ConstrainedPoint> RestingPoint(float x, float y);
    // The visual of a whole candy at (x, y) with its parts filled into the body.
    void CreateCandyVisual(CandyBody& body);
    // A candy element read in the metadata pass.
    void PlaceCandyElement(const pugi::xml_node& element, const Framework::Core::Vector& position);
    void ReadGameDesign(const pugi::xml_node& element, float scale, float yOffset, LevelMetadataResult& result);
    void ReadMap(const pugi::xml_node& element, float scale, LevelMetadataResult& result);
    // The candy-joining rope when the level asks for it.
    void CreateConnectorRope();
    // The hooks with their ropes and the candy-joining rope go (before or after the candies: a rope
    // forgets a candy point that goes first).
    void ReleaseHooksAndRopes();
    // The first candy-like body whose number (none: not that kind of body) matches.
    CandyContext* FindHazardBody(const std::optional<std::string>& number,
                                 const std::function<const std::string*(const CandyContext&)>& numberOf) const;
    // The half of a split main candy that `part` names ("L" the first), else the main candy's point.
    Framework::Physics::ConstrainedPoint* DefaultRopeEnd(const std::optional<std::string>& part) const;
    // Pollen along the bee's path (on a circle every third segment), within the level's pollen limit.
    void FillPollenTrail(const Grab& grab, bool circle, const pugi::xml_node& element);

    GameRootController& root_;
    TutorialView tutorialWorld_{*this};
    GhostView ghostHost_{*this};
    // The lanterns of the level, the axes, bombs and light bulbs whose candy-like bodies are in
    // Candies (the bodies look at them), and the pictures of objects the scene draws itself.
    std::vector<std::unique_ptr<Lantern>> lanterns_;
    std::vector<std::unique_ptr<Axe>> axes_;
    std::vector<std::unique_ptr<Bomb>> bombs_;
    std::vector<std::unique_ptr<LightBulb>> lightBulbs_;
    // Lists copied before a walk that may change them, kept from step to step.
    std::vector<CandyContext*> bombScratch_;
    std::vector<CandyContext*> bombScratch2_;
    // The switcher the releasing touch pressed, for the release's turn.
    PauseSwitcher* releasedSwitcher_ = nullptr;
    // Counts lantern captures, so that a delayed completion of a cancelled one does nothing.
    std::uint64_t pendingCaptureSerial_ = 0;
    // Pictures of the candies and halves; the bodies look at them.
    std::vector<std::unique_ptr<Framework::Visual::BaseElement>> candyVisuals_;
    // The attempt that delayed calls belong to; every Show and Hide starts a new one.
    std::uint64_t attempt_ = 0;
    bool missingCandyArtReported_ = false;
    // Scratch lists reused by every update, so that a steady update allocates nothing.
    std::vector<CandyBody*> turnedBodies_;
    std::vector<CandyBody*> bodyScratch_;
    std::vector<CandyView> mouthViews_;
    std::vector<CandyOutcomeView> outcomeViews_;
    // Candy pictures playing a last move while their candy is out of play (into a mouth, into a
    // bamboo tube), updated and drawn with the world effects until that timeline ends.
    std::vector<Framework::Visual::BaseElement*> effectVisuals_;
    // The background scale the frame was last laid out for.
    float storedBackgroundScale_ = 1.0f;
    // The second part of a tall map's background, made at its first draw.
    std::unique_ptr<Framework::Visual::Image> backPart2_;
    std::string backPart2Name_;
};

} // namespace Vinesnap::GameMain
