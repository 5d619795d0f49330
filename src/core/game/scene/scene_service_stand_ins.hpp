#pragma once

// Stand-ins for the tutorial, finger-trace and voice services the scene calls, with the names and
// signatures those services will have. They do nothing (no finger trace, no voice) except what the
// scene's own tests need to see: the tutorial director records the events it is fired. They are
// gathered here so that the real classes replace them in one place.

#include "core/framework/core/vector.hpp"

#include <pugixml.hpp>

#include <memory>
#include <string>
#include <vector>

namespace Vinesnap::GameMain {

class CandyBody;
class Rocket;

// Tutorials.

enum class TutorialEvent {
    BubbleCapture = 1,
    BubblePop = 2,
    LanternCatch = 3,
    SockCatch = 4,
    MouseGrab = 5,
    SpiderSteal = 6,
    HandGrab = 7,
    RopeCut = 8,
    StarCollected = 9,
    CandyEaten = 10,
    PipeEnter = 11,
    SpikeHit = 12,
    ElectroHit = 13,
    GameWon = 14,
    GameLost = 15,
    BouncerHit = 17,
    PumpFire = 18,
    SteamBurst = 19,
    DiscSpin = 20,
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

// One finger trail, fed world points by its touch slot's gesture.
class FingerTrace {
public:
    virtual ~FingerTrace() = default;

    // A sample of the running stroke; the first one after a finished stroke starts a new one.
    virtual void Append(const Framework::Core::Vector& point) { (void)point; }
    // The pointer was lifted: the next sample starts a new stroke.
    virtual void FinishStroke() {}
    virtual void RefreshSnapshot() {}
    virtual void Update(float dt) { (void)dt; }
    virtual void Reset() {}
    // In world coordinates, under the scene's camera.
    virtual void Draw() {}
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
