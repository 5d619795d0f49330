/*
 * Passes the level objects' sound calls on to the sound manager, turning the instances it returns
 * into serials, and swaps itself in and out as the installed services.
 */
#include "core/game/flow/game_object_services.hpp"

#include "core/framework/media/sound_mgr.hpp"
#include "core/game/seasonal/special_events.hpp"

namespace Vinesnap::GameMain {

using Framework::Media::SoundMgr;
using SoundList = SoundMgr::SoundList;

GameObjectServices::GameObjectServices() : previous_(ObjectServices::Installed()) {
    ObjectServices::Install(this);
}

GameObjectServices::~GameObjectServices() {
    // If other services were installed in the meantime they stay, because putting previous_ back
    // would displace them.
    if (ObjectServices::Installed() == this) {
        ObjectServices::Install(previous_);
    }
}

void GameObjectServices::PlaySound(std::string_view name) {
    SoundMgr::PlaySound(name);
}

std::uint64_t GameObjectServices::PlaySoundLooped(std::string_view name) {
    // The serial belongs to the Loops list, so it has to be stopped through StopLoopedSound, which
    // searches the same list.
    return SoundMgr::SerialOf(SoundList::Loops, SoundMgr::PlaySoundLooped(name));
}

void GameObjectServices::StopLoopedSound(std::uint64_t handle) {
    SoundMgr::StopTrackedSound(SoundList::Loops, handle);
}

std::uint64_t GameObjectServices::PlaySoundTracked(std::string_view name) {
    return SoundMgr::SerialOf(SoundList::OneShots, SoundMgr::PlaySoundTracked(name));
}

void GameObjectServices::StopTrackedSound(std::uint64_t handle) {
    SoundMgr::StopTrackedSound(SoundList::OneShots, handle);
}

bool GameObjectServices::IsXmas() const {
    return SpecialEvents::IsXmas();
}

} // namespace Vinesnap::GameMain
