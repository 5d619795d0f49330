/*
 * Chooses menu and in-game music from two fixed tables and the pack's settings. Menu and Game both
 * ask ActiveOverride first, which tests the override table from the top and stops at the first
 * active entry. Game falls back to the pack when no override supplies a game track, and logs a
 * warning when the pack leads to no tracks.
 */
#include "core/game/flow/music_tracks.hpp"

#include "core/framework/diagnostics/log.hpp"
#include "core/game/menus/menu_theme.hpp"
#include "core/game/menus/pack_config.hpp"
#include "core/game/seasonal/special_events.hpp"

#include <map>
#include <string_view>

namespace Vinesnap::GameMain {

namespace Diagnostics = Framework::Diagnostics;

namespace {

struct MusicTracksLog {
    static constexpr Diagnostics::LogMessage<int> MissingMusicList{
        "MissingMusicList", 1, Diagnostics::LogLevel::Warning,
        "Missing either musicPack or musicList for pack {Pack}."};
    static constexpr Diagnostics::LogMessage<std::string_view> UnknownMusicPack{
        "UnknownMusicPack", 2, Diagnostics::LogLevel::Warning, "Unknown musicPack '{MusicPack}'"};
};

// The three tests below are captureless free functions because the table stores plain function
// pointers.
bool FizzworkThemeActive() {
    return MenuTheme::get_Active() == MenuStyle::Fizzwork;
}

bool XmasActive() {
    return SpecialEvents::IsXmas();
}

bool HalloweenActive() {
    return SpecialEvents::IsHalloween();
}

} // namespace

// The table's order is its priority: with the fizzwork theme active at Christmas, the fizzwork
// tracks win. Halloween has no game track, so it changes the menu music only.
const std::vector<MusicTracks::MusicOverride>& MusicTracks::Overrides() {
    static const std::vector<MusicOverride> overrides{
        {&FizzworkThemeActive, "menu_music_fzw", "game_music_fzw"},
        {&XmasActive, "menu_music_xmas", "game_music_xmas"},
        {&HalloweenActive, "menu_music_halloween", std::nullopt},
    };
    return overrides;
}

// The pointer leads into a static map, so it stays valid between calls; an unknown name gives
// null.
const std::vector<std::string>* MusicTracks::MusicPack(const std::string& name) {
    static const std::map<std::string, std::vector<std::string>, std::less<>> packs{
        {"vyn_original", {"game_music", "game_music2", "game_music3", "game_music4", "game_music_remake"}},
    };
    const auto found = packs.find(name);
    return found != packs.end() ? &found->second : nullptr;
}

// Returns a pointer into the static table, which callers must not free.
const MusicTracks::MusicOverride* MusicTracks::ActiveOverride() {
    for (const MusicOverride& candidate : Overrides()) {
        if (candidate.IsActive()) {
            return &candidate;
        }
    }
    return nullptr;
}

std::string MusicTracks::Menu() {
    const MusicOverride* active = ActiveOverride();
    return active != nullptr ? active->Menu : std::string("menu_music");
}

std::vector<std::string> MusicTracks::Game(int pack) {
    // An active override without a game track falls through to the pack's own music.
    if (const MusicOverride* active = ActiveOverride(); active != nullptr && active->Game) {
        return {*active->Game};
    }
    // A named music pack takes precedence over the pack's list. If the name is unknown the result
    // is empty, and the list is not tried.
    if (const std::optional<std::string> musicPack = PackConfig::GetMusicPackOrDefault(pack)) {
        if (const std::vector<std::string>* tracks = MusicPack(*musicPack)) {
            return *tracks;
        }
        Diagnostics::Log::For("Game.Music").Write(MusicTracksLog::UnknownMusicPack, *musicPack);
        return {};
    }
    std::vector<std::string> list = PackConfig::GetMusicListOrDefault(pack);
    if (list.empty()) {
        Diagnostics::Log::For("Game.Music").Write(MusicTracksLog::MissingMusicList, pack);
    }
    return list;
}

} // namespace Vinesnap::GameMain
