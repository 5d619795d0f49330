#pragma once

#include "core/game/tutorials/tutorial_event.hpp"

#include <cstdint>
#include <vector>

namespace Vinesnap::GameMain {

class CandyBody;
class Rocket;

// One rocket of the level as the tutorial director samples it. The rocket is only looked at and
// compared, never followed.
struct TutorialRocketState {
    const GameMain::Rocket* Rocket = nullptr;
    // The first active body whose candy the rocket carries; none when it carries none.
    CandyBody* Body = nullptr;
    // The rocket's state number; 2 while it flies carrying a candy.
    std::int32_t State = 0;

    bool operator==(const TutorialRocketState&) const = default;
};

// What the tutorial director asks of the level it runs in; the game scene implements it.
class ITutorialWorld {
public:
    virtual ~ITutorialWorld() = default;

    // The active candy bodies in the scene's order, a fresh list on every call.
    virtual std::vector<CandyBody*> ActiveBodies() = 0;
    // One entry per rocket of the level; empty when there is none.
    virtual std::vector<TutorialRocketState> Rockets() = 0;
    // Whether a sampled state (Bubbled to CandyMoved) holds for the body. Any other event is an
    // ArgumentError on "tutorialEvent"; the director never asks for one.
    virtual bool Holds(TutorialEvent event, const CandyBody& body) = 0;
};

} // namespace Vinesnap::GameMain
