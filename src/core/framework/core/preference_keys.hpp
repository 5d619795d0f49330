#pragma once

#include <string_view>

// Every preference key the game uses. Game-data keys are formed per pack and level with
// Preferences::GetPackLevelKey from the prefixes below; all other keys live in the global table.
namespace Vinesnap::Framework::Core::PreferenceKeys {

// Per-level prefixes (slot tables): best score, best stars (0 to 3), playable flag, and the name of
// an unlock state beyond "unlocked".
inline constexpr std::string_view SCORE_ = "SCORE_";
inline constexpr std::string_view STARS_ = "STARS_";
inline constexpr std::string_view UNLOCKED_ = "UNLOCKED_";
inline constexpr std::string_view UNLOCKED_STATE_ = "UNLOCKED_STATE_";

inline constexpr std::string_view PREFS_EXIST = "PREFS_EXIST";
inline constexpr std::string_view PREFS_VERSION = "PREFS_VERSION";
inline constexpr std::string_view PREFS_GAME_STARTS = "PREFS_GAME_STARTS";
inline constexpr std::string_view PREFS_LEVELS_WON = "PREFS_LEVELS_WON";
inline constexpr std::string_view PREFS_SCORE_HASH = "PREFS_SCORE_HASH";
inline constexpr std::string_view SOUND_ON = "SOUND_ON";
inline constexpr std::string_view MUSIC_ON = "MUSIC_ON";
inline constexpr std::string_view PREFS_FZW_VOICE_ON = "PREFS_FZW_VOICE_ON";
inline constexpr std::string_view PREFS_CLICK_TO_CUT = "PREFS_CLICK_TO_CUT";
inline constexpr std::string_view PREFS_LOCALE = "PREFS_LOCALE";
inline constexpr std::string_view PREFS_PRERELEASE_NOTICE_VERSION = "PREFS_PRERELEASE_NOTICE_VERSION";
inline constexpr std::string_view PREFS_RPC_ENABLED = "PREFS_RPC_ENABLED";
inline constexpr std::string_view PREFS_UPDATE_CHECK = "PREFS_UPDATE_CHECK";
inline constexpr std::string_view PREFS_WINDOW_WIDTH = "PREFS_WINDOW_WIDTH";
inline constexpr std::string_view PREFS_WINDOW_HEIGHT = "PREFS_WINDOW_HEIGHT";
inline constexpr std::string_view PREFS_WINDOW_FULLSCREEN = "PREFS_WINDOW_FULLSCREEN";
inline constexpr std::string_view PREFS_WINDOW_MAXIMIZED = "PREFS_WINDOW_MAXIMIZED";
inline constexpr std::string_view PREFS_LAST_BOX = "PREFS_LAST_BOX";
inline constexpr std::string_view PREFS_LAST_GAMEPACK = "PREFS_LAST_GAMEPACK";
inline constexpr std::string_view PREFS_SELECTED_CANDY = "PREFS_SELECTED_CANDY";
inline constexpr std::string_view PREFS_SELECTED_ROPE = "PREFS_SELECTED_ROPE";
inline constexpr std::string_view PREFS_SELECTED_MAWBIT = "PREFS_SELECTED_MAWBIT";
inline constexpr std::string_view PREFS_SELECTED_TRACE = "PREFS_SELECTED_TRACE";
inline constexpr std::string_view PREFS_CANDY_WAS_CHANGED = "PREFS_CANDY_WAS_CHANGED";
inline constexpr std::string_view PREFS_GAME_CENTER_ENABLED = "PREFS_GAME_CENTER_ENABLED";
inline constexpr std::string_view PREFS_NEW_DRAWINGS_COUNTER = "PREFS_NEW_DRAWINGS_COUNTER";

// Statistics counters, raised by one without requesting a save (Preferences::IncrementIntForKey).
inline constexpr std::string_view PREFS_ROPES_CUT = "PREFS_ROPES_CUT";
inline constexpr std::string_view PREFS_ROPES_SHOOT = "PREFS_ROPES_SHOOT";
inline constexpr std::string_view PREFS_BUBBLES_POPPED = "PREFS_BUBBLES_POPPED";
inline constexpr std::string_view PREFS_SPIDERS_BUSTED = "PREFS_SPIDERS_BUSTED";
inline constexpr std::string_view PREFS_CANDIES_LOST = "PREFS_CANDIES_LOST";
inline constexpr std::string_view PREFS_CANDIES_UNITED = "PREFS_CANDIES_UNITED";
inline constexpr std::string_view PREFS_SOCKS_USED = "PREFS_SOCKS_USED";
// Never reset.
inline constexpr std::string_view PREFS_GRAB_ROCKET = "PREFS_GRAB_ROCKET";
inline constexpr std::string_view PREFS_GRAB_SNAILS = "PREFS_GRAB_SNAILS";
inline constexpr std::string_view PREFS_ROCKETS = "PREFS_ROCKETS";
inline constexpr std::string_view PREFS_UNDERWATER = "PREFS_UNDERWATER";
inline constexpr std::string_view PREFS_WALL_CLIMBER = "PREFS_WALL_CLIMBER";

// The layout version every start stores.
inline constexpr int CurrentPreferencesVersion = 2;

} // namespace Vinesnap::Framework::Core::PreferenceKeys
