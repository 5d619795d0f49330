#pragma once

#include "core/game/scene/level_result.hpp"

namespace Vinesnap::GameMain {

// The owner of the scene (the game controller) hears that a level was won.
class IGameSceneDelegate {
public:
    virtual ~IGameSceneDelegate() = default;
    virtual void LevelWon(const LevelResult& result) = 0;
};

} // namespace Vinesnap::GameMain
