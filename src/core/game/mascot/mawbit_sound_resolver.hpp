#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace Vinesnap::GameMain {

class MawbitSkinDefinition;

// Turns a generic mascot sound ("monster_open") into the sound a skin plays. The sound manager
// asks it for every mascot sound (installed through SoundMgr::set_MawbitSoundResolver).
class MawbitSoundResolver {
public:
    MawbitSoundResolver() = delete;

    // A blank name comes back unchanged. "monster_excited" and "monster_greeting" are silent (none)
    // for the classic mascot and for a skin without its own version; a skin that lists the sound
    // among its unique sounds plays its themed sound ("CH" + skin name + suffix, as the sound
    // catalogue resolves it) or, when it has none, the generic one; every other name plays as it is.
    static std::optional<std::string> ResolveSoundResource(const MawbitSkinDefinition* skin, std::string_view sound);

    // The skin's themed sound for a generic one, or the generic name when the skin has no name or
    // the catalogue no such sound.
    static std::string ThemedName(const MawbitSkinDefinition& skin, std::string_view sound);
};

} // namespace Vinesnap::GameMain
