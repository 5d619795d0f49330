#pragma once

#include <cstdint>
#include <functional>

namespace Vinesnap::GameMain {

// A menu button's id: a category in the high byte and an index in the low 24 bits. The category
// is read with an arithmetic shift, so the id -1 (no button) has category -1.
struct MenuButtonId {
    static constexpr int CategoryShift = 24;
    static constexpr std::int32_t IndexMask = 0xFFFFFF;

    // A plain command of the table in MenuCommand.
    static constexpr int CommandCategory = 0;
    // The level index within the selected pack.
    static constexpr int LevelCategory = 1;
    // The pack index; the coming-soon box has index = packs count.
    static constexpr int PackCategory = 2;
    static constexpr int CandySlotCategory = 3;
    static constexpr int RopeSlotCategory = 4;
    static constexpr int MawbitSlotCategory = 5;
    static constexpr int TraceSlotCategory = 6;
    // A position in the language code list.
    static constexpr int LanguageCategory = 7;

    std::int32_t Value = -1;

    static constexpr std::int32_t Make(int category, int index) {
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(index & IndexMask) |
                                         (static_cast<std::uint32_t>(category) << CategoryShift));
    }
    static constexpr int CategoryOf(std::int32_t id) { return id >> CategoryShift; }
    static constexpr int IndexOf(std::int32_t id) { return id & IndexMask; }

    static constexpr std::int32_t ForLevel(int level) { return Make(LevelCategory, level); }
    static constexpr std::int32_t ForPack(int pack) { return Make(PackCategory, pack); }
    static constexpr std::int32_t ForCandySlot(int slot) { return Make(CandySlotCategory, slot); }
    static constexpr std::int32_t ForRopeSlot(int slot) { return Make(RopeSlotCategory, slot); }
    static constexpr std::int32_t ForMawbitSlot(int slot) { return Make(MawbitSlotCategory, slot); }
    static constexpr std::int32_t ForTraceSlot(int slot) { return Make(TraceSlotCategory, slot); }
    static constexpr std::int32_t ForLanguage(int position) { return Make(LanguageCategory, position); }

    constexpr int Category() const { return CategoryOf(Value); }
    constexpr int Index() const { return IndexOf(Value); }
    constexpr bool operator==(const MenuButtonId& other) const = default;
};

// The plain commands (category 0) of the menu's buttons and keys.
namespace MenuCommand {
inline constexpr int Play = 0;
inline constexpr int Options = 1;
inline constexpr int SoundToggle = 5;
inline constexpr int MusicToggle = 6;
inline constexpr int Credits = 7;
inline constexpr int Reset = 8;
inline constexpr int BackToOptions = 10; // reset and about screens
inline constexpr int ClickToCutToggle = 11;
inline constexpr int LevelSelectBack = 12;
inline constexpr int ResetYes = 13;
inline constexpr int ResetNo = 14;
inline constexpr int NoticeOk = 15;
inline constexpr int FirstSocialPage = 16;
inline constexpr int SecondSocialPage = 17;
inline constexpr int AboutProjectLink = 18;
inline constexpr int AboutTeamLink = 19;
inline constexpr int NextPack = 20;
inline constexpr int PreviousPack = 21;
inline constexpr int PackSelectBack = 23;
inline constexpr int OptionsBack = 24;
inline constexpr int QuitYes = 27;
inline constexpr int QuitNo = 28; // also the update popup's second button
inline constexpr int Quit = 29;
inline constexpr int CandyTab = 30; // also the skin button on the logo
inline constexpr int RopeTab = 31;
inline constexpr int SkinSelectionBack = 32;
inline constexpr int UpdateDownload = 33;
inline constexpr int MawbitTab = 34;
inline constexpr int TraceTab = 35;
inline constexpr int Language = 36;
inline constexpr int LanguageBack = 37;
inline constexpr int VoiceToggle = 39;
} // namespace MenuCommand

} // namespace Vinesnap::GameMain

template <> struct std::hash<Vinesnap::GameMain::MenuButtonId> {
    std::size_t operator()(const Vinesnap::GameMain::MenuButtonId& id) const noexcept {
        return std::hash<std::int32_t>()(id.Value);
    }
};
