#pragma once

#include <optional>
#include <string>
#include <vector>

namespace Vinesnap::GameMain {

// Which music plays: the menu track, and the in-game playlist of a pack. The menu theme and the
// season come first; otherwise the pack's own music settings decide. Keeps no state besides its
// fixed tables; the calendar is read at every call.
class MusicTracks {
public:
    // A theme or season that brings its own music.
    struct MusicOverride {
        bool (*IsActive)() = nullptr;
        std::string Menu;
        std::optional<std::string> Game;

        bool operator==(const MusicOverride&) const = default;
    };

    MusicTracks() = delete;

    // The fizzwork theme, then Christmas time, then Halloween; the first that is active, or none.
    static const MusicOverride* ActiveOverride();
    // "menu_music" when no override is active.
    static std::string Menu();
    // The list the in-game playlist draws from (empty when the pack names no usable music).
    static std::vector<std::string> Game(int pack);

    // The overrides in priority order, and the named music packs.
    static const std::vector<MusicOverride>& Overrides();
    static const std::vector<std::string>* MusicPack(const std::string& name);
};

} // namespace Vinesnap::GameMain
