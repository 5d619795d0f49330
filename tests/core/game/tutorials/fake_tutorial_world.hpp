#pragma once

#include "core/framework/core/argument_error.hpp"
#include "core/framework/physics/constrained_point.hpp"
#include "core/game/objects/candy_body.hpp"
#include "core/game/objects/candy_context.hpp"
#include "core/game/tutorials/tutorial_world.hpp"

#include <functional>
#include <memory>
#include <vector>

namespace Vinesnap::Testing {

// A level as the tutorial director sees it: bodies and rockets the test sets, a state answer the
// test chooses, and a count of every question.
class FakeTutorialWorld : public GameMain::ITutorialWorld {
public:
    std::vector<GameMain::CandyBody*> ActiveBodies() override {
        ++activeBodiesCalls;
        return bodies;
    }
    std::vector<GameMain::TutorialRocketState> Rockets() override {
        ++rocketsCalls;
        return rockets;
    }
    bool Holds(GameMain::TutorialEvent event, const GameMain::CandyBody& body) override {
        ++holdsCalls;
        if (!GameMain::IsSampledTutorialEvent(event)) {
            throw Framework::Core::ArgumentError("Only sampled tutorial states can be evaluated against a candy body.",
                                                 "tutorialEvent");
        }
        return holds ? holds(event, body) : false;
    }

    std::vector<GameMain::CandyBody*> bodies;
    std::vector<GameMain::TutorialRocketState> rockets;
    std::function<bool(GameMain::TutorialEvent, const GameMain::CandyBody&)> holds;
    int activeBodiesCalls = 0;
    int rocketsCalls = 0;
    int holdsCalls = 0;
};

// Candy bodies at chosen points: whole candies with their own candy, and the two halves of one
// two-part candy.
class TutorialBodies {
public:
    GameMain::CandyBody* Whole(float x, float y) {
        auto body = MakeBody(x, y, GameMain::CandyBodyRole::Whole);
        candies_.push_back(std::make_unique<GameMain::CandyContext>(std::move(body)));
        return candies_.back()->WholeBody();
    }
    // The left and the right half of a new candy.
    std::pair<GameMain::CandyBody*, GameMain::CandyBody*> Halves(float leftX, float rightX, float y) {
        candies_.push_back(std::make_unique<GameMain::CandyContext>(nullptr));
        GameMain::CandyContext* candy = candies_.back().get();
        GameMain::CandyBody* left = Loose(leftX, y, GameMain::CandyBodyRole::FirstHalf);
        GameMain::CandyBody* right = Loose(rightX, y, GameMain::CandyBodyRole::SecondHalf);
        left->Owner = candy;
        right->Owner = candy;
        return {left, right};
    }
    // A body of no candy.
    GameMain::CandyBody* Loose(float x, float y, GameMain::CandyBodyRole role = GameMain::CandyBodyRole::Whole) {
        loose_.push_back(MakeBody(x, y, role));
        return loose_.back().get();
    }

private:
    static std::unique_ptr<GameMain::CandyBody> MakeBody(float x, float y, GameMain::CandyBodyRole role) {
        auto point = std::make_unique<Framework::Physics::ConstrainedPoint>();
        point->pos = Framework::Core::Vector(x, y);
        return std::make_unique<GameMain::CandyBody>(std::move(point), role);
    }

    std::vector<std::unique_ptr<GameMain::CandyContext>> candies_;
    std::vector<std::unique_ptr<GameMain::CandyBody>> loose_;
};

} // namespace Vinesnap::Testing
