#pragma once

// Stand-ins for the mascot, tutorial, finger-trace and voice services the scene calls, with the
// names and signatures those services will have. They do nothing (no mascot back-end, no finger
// trace, no voice) except what the scene's own tests need to see: the tutorial director records the
// events it is fired, and the skin registry can be given skins. They are gathered here so that the
// real classes replace them in one place.

#include "core/framework/core/vector.hpp"
#include "core/framework/visual/timeline_delegate.hpp"

#include <pugixml.hpp>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Vinesnap::Framework::Visual {
class BaseElement;
class Image;
} // namespace Vinesnap::Framework::Visual

namespace Vinesnap::GameMain {

class CandyBody;
class Rocket;

// Mascot.

enum class TargetAnimationState {
    IdleLoop = 0,
    Excited = 4,
    MouthOpening = 5,
    MouthClosing = 6,
    Chewing = 7,
    Sad = 8,
    Greeting = 11,
    GreetLeft = 12,
    GreetRight = 13,
    GreetUp = 14,
    GreetDown = 15,
};

// One skin of the skin manifest.
class MawbitSkinDefinition {
public:
    std::string Id;
    // Absolute path of the skin's animation file.
    std::string AnimationPath;
};

// The mascot skins: 0 is the classic look, 1 to SkinCount() the manifest skins.
class MawbitSkinRegistry {
public:
    MawbitSkinRegistry() = delete;

    // "PREFS_SELECTED_MAWBIT", 0 when it names no skin.
    static int GetSelectedSkinIndex();
    static int SkinCount();
    // 1-based; throws std::out_of_range outside 1 to SkinCount().
    static const MawbitSkinDefinition& GetXmlSkinDefinition(int index);

    static void SetSkinsForTesting(std::vector<MawbitSkinDefinition> skins);
};

class MawbitSoundResolver {
public:
    MawbitSoundResolver() = delete;

    // The sound resource of a generic mascot sound for a skin (none: the classic look).
    static std::string ResolveSoundResource(const MawbitSkinDefinition* skin, std::string_view genericName);
};

// The mascot's animation back-end as the scene drives it.
class ITargetAnimationBackend {
public:
    virtual ~ITargetAnimationBackend() = default;

    virtual void Initialize(Framework::Visual::ITimelineDelegate* scene) = 0;
    virtual void Play(TargetAnimationState state) = 0;
    virtual bool IsPlaying(TargetAnimationState state) const = 0;
    // None for the classic look.
    virtual const MawbitSkinDefinition* SkinDefinition() const = 0;
    virtual Framework::Visual::BaseElement* RootElement() const = 0;
    // A skin back-end (as opposed to the classic sprite sheets).
    virtual bool IsFlashXml() const = 0;
    virtual bool StartsWithGreeting() const = 0;
};

class TargetAnimationBackendFactory {
public:
    TargetAnimationBackendFactory() = delete;

    // None until the mascot's back-ends exist: the scene then stands a plain element in for it.
    static std::unique_ptr<ITargetAnimationBackend> CreateForTarget(int targetType, bool night, bool christmas,
                                                                    bool januaryLook, bool januaryGreeting,
                                                                    bool fizzworkTheme);
};

// One mascot of the level: its element, back-end, platform, scale and idle cadence.
class TargetContext {
public:
    TargetContext(std::unique_ptr<ITargetAnimationBackend> backend,
                  std::unique_ptr<Framework::Visual::BaseElement> ownElement,
                  std::unique_ptr<Framework::Visual::Image> support, float baseScaleX, float baseScaleY,
                  int blinkCadence, int idleCadence);
    ~TargetContext();
    TargetContext(const TargetContext&) = delete;
    TargetContext& operator=(const TargetContext&) = delete;

    ITargetAnimationBackend* Backend() const { return backend_.get(); }
    // The back-end's root element, or the element that stands in for it.
    Framework::Visual::BaseElement* Element() const { return element_; }
    Framework::Visual::Image* Support() const { return support_.get(); }

    float BaseScaleX;
    float BaseScaleY;
    int BlinkCadence;
    int IdleCadence;

private:
    std::unique_ptr<ITargetAnimationBackend> backend_;
    std::unique_ptr<Framework::Visual::BaseElement> ownElement_;
    std::unique_ptr<Framework::Visual::Image> support_;
    Framework::Visual::BaseElement* element_ = nullptr;
};

// The mascot easter egg.
class EasterEggMawbit {
public:
    explicit EasterEggMawbit(unsigned long long randomSeed) { (void)randomSeed; }

    bool IsRunning() const { return false; }
    void Stop() {}
    void Cancel() {}
};

// Tutorials.

enum class TutorialEvent {
    BubbleCapture = 1,
    BubblePop = 2,
    LanternCatch = 3,
    SockCatch = 4,
    MouseGrab = 5,
    HandGrab = 7,
    RopeCut = 8,
    StarCollected = 9,
    CandyEaten = 10,
    PipeEnter = 11,
    SpikeHit = 12,
    ElectroHit = 13,
    BouncerHit = 17,
    PumpFire = 18,
    TimeFreeze = 21,
    TimeUnfreeze = 22,
    GravityFlip = 23,
    Bubbled = 24,
    InLantern = 25,
    CarriedByAnt = 26,
    CarriedBySnail = 27,
    TimeFrozen = 28,
    GravityInverted = 29,
    CandyMoved = 30,
};

// A rocket as the tutorial director sees it.
struct TutorialRocketState {
    GameMain::Rocket* Rocket = nullptr;
    CandyBody* Body = nullptr;
    int State = 0;
};

// The director's view of the level; the scene implements it.
class ITutorialWorld {
public:
    virtual ~ITutorialWorld() = default;
    virtual std::vector<CandyBody*> ActiveBodies() = 0;
    virtual std::vector<TutorialRocketState> Rockets() = 0;
    // Only the sampled states 24 to 30; any other event throws std::out_of_range.
    virtual bool Holds(TutorialEvent event, const CandyBody* body) = 0;
};

class TutorialSignTints {
public:
    void Dispose() { disposed = true; }
    bool disposed = false;
};

// Records what the scene fires, in order.
class TutorialDirector {
public:
    struct FiredEvent {
        TutorialEvent Event;
        const CandyBody* Body;
    };

    explicit TutorialDirector(ITutorialWorld& world) : world_(&world) {}

    void Fire(TutorialEvent event, const CandyBody* body) { fired.push_back({event, body}); }
    void Update(float dt) { (void)dt; }
    void Dispose() {}

    ITutorialWorld& World() const { return *world_; }

    std::vector<FiredEvent> fired;
    // How many prompt elements the loader was given.
    std::size_t promptCount = 0;

private:
    ITutorialWorld* world_;
};

class TutorialPromptLoader {
public:
    TutorialPromptLoader(TutorialDirector& director, TutorialSignTints& tints, std::string mapName,
                         std::string languageCode, bool twoParts, float scale, float xOffset, float yOffset,
                         float extraX, float extraY);

    // Hands the prompt elements to the director; an invalid prompt would be logged and skipped.
    void LoadAll(const std::vector<pugi::xml_node>& elements, bool skipInvalid);

    TutorialDirector& director;
    std::string mapName;
    std::string languageCode;
    bool twoParts;
    Framework::Core::Vector origin;
};

// Finger traces and voice.

class FingerTrace {
public:
    virtual ~FingerTrace() = default;
};

class FingerTraceFactory {
public:
    FingerTraceFactory() = delete;

    // None: no trail is drawn yet.
    static std::unique_ptr<FingerTrace> Create(int kind);
};

// The voice lines of the fizzwork menu theme.
class FizzworkVoice {
public:
    FizzworkVoice() = delete;

    static void LevelStarted() {}
    static void LevelWon(int stars) { (void)stars; }
    static void LevelRestarting() {}
};

} // namespace Vinesnap::GameMain
