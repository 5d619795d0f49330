/*
 * Computes game progress from the save-slot tables and runs the start-up defaults and resets. The
 * pack catalogue says how many packs and levels exist and which slot holds each pack; the values
 * themselves are read and written through key-based accessors, with keys built from a prefix, a
 * pack and a level. InitializeGameDefaults ties these together: it reads the loaded tables to
 * choose between a first start, a check of an unversioned save and a normal start, then fills in
 * what is absent. The files must therefore be loaded, and the catalogue set, before it runs.
 */
#include "core/framework/core/math_helper.hpp"
#include "core/framework/core/pack_catalogue.hpp"
#include "core/framework/core/preference_keys.hpp"
#include "core/framework/core/preferences.hpp"
#include "core/framework/core/preferences_log.hpp"
#include "core/framework/core/preferences_state.hpp"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

namespace Vinesnap::Framework::Core {

namespace {

namespace Keys = PreferenceKeys;
using GameMain::UNLOCKEDSTATE;

// Null when no catalogue is set; the helpers then answer zero packs, zero levels and slot 0.
const IPackCatalogue* Packs() {
    return Detail::State().packs;
}

int SaveSlotOf(int pack) {
    const IPackCatalogue* packs = Packs();
    return packs == nullptr ? 0 : packs->GetSaveSlot(pack);
}

// Totals of values read from files: summed wide and clamped, so a tampered file cannot overflow.
int Saturate(std::int64_t total) {
    // Clamping happens before the narrowing cast: a total of 3000000000 becomes 2147483647 instead
    // of a negative number.
    return static_cast<int>(
        std::clamp<std::int64_t>(total, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// Levels without a stored value add 0. The sum stays 64-bit so that callers adding several packs
// clamp once at the end; clamping each pack first could change a total that mixes large and
// negative values.
std::int64_t SumInPack(std::string_view prefix, int slot, int pack) {
    std::int64_t total = 0;
    const int levels = Preferences::GetLevelsInPackCount(pack);
    for (int level = 0; level < levels; ++level) {
        total += Preferences::GetBoxIntForKey(slot, Preferences::GetPackLevelKey(prefix, pack, level));
    }
    return total;
}

// A level's score is at most 6000 (3000 for three stars and 3000 for time); anything far above
// that, or below 0, or stars outside 0 to 3, did not come from playing. The first such value, as
// "SCORE_0_3 = 250000 in save slot 0", or none when every value is plausible.
std::optional<std::string> FirstImplausibleStoredScore() {
    static constexpr std::int32_t MaxPlausibleLevelScore = 100000;
    const int packs = Preferences::GetPacksCount();
    for (int pack = 0; pack < packs; ++pack) {
        const int slot = SaveSlotOf(pack);
        const int levels = Preferences::GetLevelsInPackCount(pack);
        for (int level = 0; level < levels; ++level) {
            const std::string scoreKey = Preferences::GetPackLevelKey(Keys::SCORE_, pack, level);
            const std::string starsKey = Preferences::GetPackLevelKey(Keys::STARS_, pack, level);
            // An absent key reads as 0, which passes both checks, so levels never played are not
            // reported.
            const std::int32_t score = Preferences::GetBoxIntForKey(slot, scoreKey);
            const std::int32_t stars = Preferences::GetBoxIntForKey(slot, starsKey);
            const auto shown = [slot](const std::string& key, std::int32_t value) {
                return key + " = " + std::to_string(value) + " in save slot " + std::to_string(slot);
            };
            // The limit itself passes: 100000 is accepted and 100001 is reported. When both values
            // of a level are implausible, the score is the one named.
            if (score < 0 || score > MaxPlausibleLevelScore) {
                return shown(scoreKey, score);
            }
            if (stars < 0 || stars > 3) {
                return shown(starsKey, stars);
            }
        }
    }
    return std::nullopt;
}

// Only marks the slots dirty; Reset requests the save afterwards.
void UnlockFirstLevelOfSlotEntryPacks() {
    const int packs = Preferences::GetPacksCount();
    for (int pack = 0; pack < packs; ++pack) {
        if (Preferences::IsSlotEntryPack(pack)) {
            Preferences::SetBoxBoolForKey(SaveSlotOf(pack), Preferences::GetPackLevelKey(Keys::UNLOCKED_, pack, 0),
                                          true);
        }
    }
}

// The settings part of a reset; sound, music, voice, language, window size and the never-reset
// counters keep their values.
void ResetSettings() {
    for (std::string_view key :
         {Keys::PREFS_ROPES_CUT, Keys::PREFS_ROPES_SHOOT, Keys::PREFS_BUBBLES_POPPED, Keys::PREFS_SPIDERS_BUSTED,
          Keys::PREFS_CANDIES_LOST, Keys::PREFS_CANDIES_UNITED, Keys::PREFS_SOCKS_USED, Keys::PREFS_SELECTED_CANDY,
          Keys::PREFS_SELECTED_ROPE, Keys::PREFS_SELECTED_MAWBIT, Keys::PREFS_SELECTED_TRACE}) {
        // Committing here only requests a save, so the series of calls does not write the file
        // once per key.
        Preferences::SetIntForKey(0, key, true);
    }
    Preferences::SetBooleanForKey(false, Keys::PREFS_CANDY_WAS_CHANGED, true);
    Preferences::SetBooleanForKey(true, Keys::PREFS_GAME_CENTER_ENABLED, true);
    Preferences::SetIntForKey(0, Keys::PREFS_NEW_DRAWINGS_COUNTER, true);
    Preferences::SetIntForKey(0, Keys::PREFS_LAST_BOX, true);
    Preferences::SetIntForKey(0, Keys::PREFS_LAST_GAMEPACK, true);
    Preferences::SetBooleanForKey(false, Keys::PREFS_WINDOW_FULLSCREEN, true);
    Preferences::SetBooleanForKey(false, Keys::PREFS_WINDOW_MAXIMIZED, true);
    Preferences::SetBooleanForKey(true, Keys::PREFS_RPC_ENABLED, true);
    Preferences::SetBooleanForKey(true, Keys::PREFS_UPDATE_CHECK, true);
}

// With `clearSlots` false the slot tables keep their contents, but the first level of each slot's
// entry pack is still set to unlocked. Clearing has to come first, or it would wipe those unlocks
// again.
void Reset(bool clearSlots) {
    if (clearSlots) {
        Preferences::ClearAllBoxData();
    }
    UnlockFirstLevelOfSlotEntryPacks();
    ResetSettings();
    Preferences::RequestSave();
    // Hashes the total of the slots as they are now, so it must follow the clearing; after a full
    // clear that total is 0.
    Preferences::SetScoreHash();
    Detail::AnnounceMenuPresence();
}

// Tests for presence, not value, so a false the player chose is kept.
void StoreTrueWhenAbsent(std::string_view key) {
    if (!Preferences::HasKey(key)) {
        Preferences::SetBooleanForKey(true, key, true);
    }
}

} // namespace

// The prefix brings its own trailing underscore: "SCORE_", pack 0 and level 3 give "SCORE_0_3".
// Stored files depend on this form, so changing it would orphan existing progress.
std::string Preferences::GetPackLevelKey(std::string_view prefix, int pack, int level) {
    std::string key(prefix);
    key += std::to_string(pack);
    key += '_';
    key += std::to_string(level);
    return key;
}

int Preferences::GetPacksCount() {
    const IPackCatalogue* packs = Packs();
    return packs == nullptr ? 0 : std::max(0, packs->GetPacksCount());
}

int Preferences::GetLevelsInPackCount(int pack) {
    const IPackCatalogue* packs = Packs();
    return packs == nullptr ? 0 : std::max(0, packs->GetLevelCount(pack));
}

// Two keys make up the state. The bool decides between locked and not locked, and the text can
// only refine an unlocked level; while the bool is false or absent, any text beside it is ignored.
UNLOCKEDSTATE Preferences::GetUnlockedForPackLevel(int slot, int pack, int level) {
    if (!GetBoxBoolForKey(slot, GetPackLevelKey(Keys::UNLOCKED_, pack, level))) {
        return UNLOCKEDSTATE::LOCKED;
    }
    // Only a defined state beyond "unlocked" counts; any other text reads as plain unlocked.
    const auto state =
        GameMain::ParseUnlockedState(GetBoxStringForKey(slot, GetPackLevelKey(Keys::UNLOCKED_STATE_, pack, level)));
    if (state && *state != UNLOCKEDSTATE::LOCKED && *state != UNLOCKEDSTATE::UNLOCKED) {
        return *state;
    }
    return UNLOCKEDSTATE::UNLOCKED;
}

void Preferences::SetUnlockedForPackLevel(int slot, UNLOCKEDSTATE state, int pack, int level) {
    const std::string unlockedKey = GetPackLevelKey(Keys::UNLOCKED_, pack, level);
    const std::string stateKey = GetPackLevelKey(Keys::UNLOCKED_STATE_, pack, level);
    switch (state) {
    case UNLOCKEDSTATE::LOCKED:
    case UNLOCKEDSTATE::UNLOCKED:
        SetBoxBoolForKey(slot, unlockedKey, state == UNLOCKEDSTATE::UNLOCKED);
        // The plain states are told by the bool alone. A text left from an earlier "just unlocked"
        // state would otherwise still be read back.
        RemoveBoxKey(slot, stateKey);
        break;
    case UNLOCKEDSTATE::JUSTUNLOCKED:
    case UNLOCKEDSTATE::JUSTUNLOCKEDWITHCHEAT:
        // The bool is stored as well, because the getter looks at it before the text.
        SetBoxBoolForKey(slot, unlockedKey, true);
        SetBoxStringForKey(slot, stateKey, std::string(GameMain::UnlockedStateName(state)));
        break;
    default:
        Diagnostics::Log::For(PreferencesLog::Category)
            .Write(PreferencesLog::UndefinedUnlockState, static_cast<int>(state));
        // Leaves before the save request, with nothing stored or removed.
        return;
    }
    // The bool and text setters only mark the slot dirty, so one request here covers both keys.
    RequestSave();
}

// A pack is the entry of its slot when no lower-numbered pack shares that slot. With packs 0, 1
// and 2 in slots 0, 0 and 1, packs 0 and 2 qualify. Without a catalogue all packs map to slot 0,
// so of the packs from 0 up only pack 0 does.
bool Preferences::IsSlotEntryPack(int pack) {
    const int slot = SaveSlotOf(pack);
    for (int earlier = 0; earlier < pack; ++earlier) {
        if (SaveSlotOf(earlier) == slot) {
            return false;
        }
    }
    return true;
}

void Preferences::EnsureSlotEntryPacksUnlocked() {
    bool changed = false;
    const int packs = GetPacksCount();
    for (int pack = 0; pack < packs; ++pack) {
        const int slot = SaveSlotOf(pack);
        // Only a locked first level is touched, so a "just unlocked" state survives, and a start
        // that finds nothing locked requests no save.
        if (IsSlotEntryPack(pack) && GetUnlockedForPackLevel(slot, pack, 0) == UNLOCKEDSTATE::LOCKED) {
            SetBoxBoolForKey(slot, GetPackLevelKey(Keys::UNLOCKED_, pack, 0), true);
            // Drops any state text that was ignored while the level was locked; with the bool now
            // true it would take effect.
            RemoveBoxKey(slot, GetPackLevelKey(Keys::UNLOCKED_STATE_, pack, 0));
            changed = true;
        }
    }
    if (changed) {
        RequestSave();
    }
}

int Preferences::GetTotalStarsInPack(int slot, int pack) {
    return Saturate(SumInPack(Keys::STARS_, slot, pack));
}

int Preferences::GetTotalStarsInBox(int slot) {
    std::int64_t total = 0;
    const int packs = GetPacksCount();
    for (int pack = 0; pack < packs; ++pack) {
        // Skips packs that the catalogue places in another slot, even if this slot's table holds
        // stars for them.
        if (SaveSlotOf(pack) == slot) {
            total += SumInPack(Keys::STARS_, slot, pack);
        }
    }
    return Saturate(total);
}

int Preferences::GetTotalStars() {
    const auto& currentPack = Detail::State().currentPack;
    // The source answers a pack, not a slot, so it is mapped before totalling.
    return GetTotalStarsInBox(currentPack ? SaveSlotOf(currentPack()) : 0);
}

// Stops at the first level below three stars; a level without a stored value counts as 0. A pack
// with no levels has nothing to fail on and answers true.
bool Preferences::IsPackPerfect(int slot, int pack) {
    const int levels = GetLevelsInPackCount(pack);
    for (int level = 0; level < levels; ++level) {
        if (GetBoxIntForKey(slot, GetPackLevelKey(Keys::STARS_, pack, level)) < 3) {
            return false;
        }
    }
    return true;
}

int Preferences::GetTotalScore() {
    std::int64_t total = 0;
    const int packs = GetPacksCount();
    for (int pack = 0; pack < packs; ++pack) {
        // Each pack is read from its own slot, so the result spans all slots in the catalogue.
        total += SumInPack(Keys::SCORE_, SaveSlotOf(pack), pack);
    }
    return Saturate(total);
}

int Preferences::GetLastBox() {
    const int box = GetIntForKey(Keys::PREFS_LAST_BOX);
    // A value equal to the pack count is accepted: with 10 packs, 0 to 10 are kept, while 11 and
    // -1 read as 0.
    return box >= 0 && box <= GetPacksCount() ? box : 0;
}

int Preferences::GetLastGamePack() {
    return std::max(0, GetIntForKey(Keys::PREFS_LAST_GAMEPACK));
}

void Preferences::ResetToDefaults() {
    Reset(true);
}

// Answers whether this was a first start, taken from the flag before it is set below. The order
// matters: each branch reads the old state, and only then are the version and the missing settings
// stored.
bool Preferences::InitializeGameDefaults() {
    const bool firstStart = !GetBooleanForKey(Keys::PREFS_EXIST);
    if (firstStart) {
        // The reset below does not touch this flag or the two counters, so what is stored here
        // survives it.
        SetBooleanForKey(true, Keys::PREFS_EXIST, true);
        SetIntForKey(0, Keys::PREFS_GAME_STARTS, true);
        SetIntForKey(0, Keys::PREFS_LEVELS_WON, true);
        // Without the global file there is no record of having started before, but slot files that
        // loaded with progress in them are a player's progress (the global file was lost or
        // unreadable): reset the settings and keep the slots.
        const auto& slots = Detail::State().slots;
        // Empty tables do not count, since a table may exist only because a higher slot was
        // created.
        const int slotsWithProgress =
            static_cast<int>(std::count_if(slots.begin(), slots.end(), [](const auto& t) { return !t.empty(); }));
        if (slotsWithProgress > 0) {
            Diagnostics::Log::For(PreferencesLog::Category)
                .Write(PreferencesLog::SlotsKeptAtFirstStart, slotsWithProgress);
        }
        // Slots are cleared only when none holds anything; with two filled slots this passes false
        // and both stay.
        Reset(slotsWithProgress == 0);
        // Needed separately, because the reset leaves sound, music and voice as they are.
        ResetMusicSound();
    } else if (GetIntForKey(Keys::PREFS_VERSION) <= 0) {
        // The reset may be wrong about a player's real progress: it goes ahead only once the files
        // it replaces are kept beside them.
        if (const std::optional<std::string> implausible = FirstImplausibleStoredScore();
            implausible && Detail::KeepCopiesBeforeReset(*implausible)) {
            // Reached only when an implausible value was found and the copies were kept. The left
            // operand is tested first, so a plausible save makes no copies.
            ResetToDefaults();
            ResetMusicSound();
        }
        // Runs whether or not the reset went ahead, so a save left alone also gets a hash of its
        // current total.
        SetScoreHash();
    }
    // Stored only after the branch above has read the old version; a missing version reads as 0
    // and leads into that check.
    SetIntForKey(Keys::CurrentPreferencesVersion, Keys::PREFS_VERSION, true);
    // Runs on every start, so a pack that opens a slot not used before gets its first level
    // unlocked in existing saves too.
    EnsureSlotEntryPacksUnlocked();
    EnsureVoicePreference();
    SetRpcPreferenceInJson();
    SetUpdateCheckPreferenceInJson();
    return firstStart;
}

// Overwrites the player's choices, unlike EnsureVoicePreference, which fills in only an absent
// key.
void Preferences::ResetMusicSound() {
    SetBooleanForKey(true, Keys::SOUND_ON, true);
    SetBooleanForKey(true, Keys::MUSIC_ON, true);
    SetBooleanForKey(true, Keys::PREFS_FZW_VOICE_ON, true);
}

void Preferences::EnsureVoicePreference() {
    StoreTrueWhenAbsent(Keys::PREFS_FZW_VOICE_ON);
}
void Preferences::SetRpcPreferenceInJson() {
    StoreTrueWhenAbsent(Keys::PREFS_RPC_ENABLED);
}
void Preferences::SetUpdateCheckPreferenceInJson() {
    StoreTrueWhenAbsent(Keys::PREFS_UPDATE_CHECK);
}

// Hashes the decimal text of the total, so 12000 is hashed as "12000". The result is a snapshot of
// the slots and catalogue at the time of the call.
void Preferences::SetScoreHash() {
    SetStringForKey(MathHelper::GetSHA256(std::to_string(GetTotalScore())), Keys::PREFS_SCORE_HASH, true);
}

} // namespace Vinesnap::Framework::Core
