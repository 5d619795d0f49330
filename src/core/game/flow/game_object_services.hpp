#pragma once

#include "core/game/objects/object_services.hpp"

#include <cstdint>
#include <string_view>

namespace Vinesnap::GameMain {

// What the level objects hear and see of the game around them: their sounds play through the
// sound manager (so the player's sound switch, the looped-sounds switch of a won level and the
// pause levels hold for them as for every other sound), and the Christmas season is the calendar's.
//
// A handle is the sound manager's serial of the instance, never its address: the manager frees
// instances on its own (a played-out one-shot, every loop of a won level), and an old handle must
// not stop a new sound that took over the freed address.
//
// Installs itself while it lives and puts the services it replaced back when it goes. The game
// makes one for the whole run; the scene replay makes one so that headless plays hear what the
// game hears.
class GameObjectServices final : public IObjectServices {
public:
    GameObjectServices();
    ~GameObjectServices() override;
    GameObjectServices(const GameObjectServices&) = delete;
    GameObjectServices& operator=(const GameObjectServices&) = delete;

    void PlaySound(std::string_view name) override;
    std::uint64_t PlaySoundLooped(std::string_view name) override;
    void StopLoopedSound(std::uint64_t handle) override;
    std::uint64_t PlaySoundTracked(std::string_view name) override;
    void StopTrackedSound(std::uint64_t handle) override;
    bool IsXmas() const override;

private:
    IObjectServices* previous_ = nullptr;
};

} // namespace Vinesnap::GameMain
