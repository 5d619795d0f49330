#pragma once

#include "core/framework/core/rgba_color.hpp"
#include "core/framework/core/vector.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Vinesnap::GameMain {

// Which of the two mascot platforms a pack's levels use.
enum class SittingPlatformTheme : std::int32_t {
    Original = 0,
    Fizzwork = 1,
};

// One pack (box) of the catalogue, read once from a pack file.
//
// The resource-name lists (BoxBackgrounds, BoxCovers, MusicPack, MusicList) always end with one
// empty entry that terminates the list; readers skip empty and blank entries.
struct PackDefinition {
    // The colour behind the box window when the pack file gives none: (45, 45, 53, 255) / 255.
    static constexpr Framework::Core::RGBAColor DefaultBoxHoleBgColor{45.0f / 255.0f, 45.0f / 255.0f, 53.0f / 255.0f,
                                                                      1.0f};

    // Stars, counted over the pack's save slot, that open the pack.
    std::int32_t UnlockStars = 0;
    // 0 marks a box without levels (the coming-soon box).
    std::int32_t LevelCount = 0;
    std::int32_t SaveSlot = 0;
    // The menu title carries the box number.
    bool ShowBoxNumber = true;
    // Atlas of the box picture and the quad of it drawn as the box.
    std::string PackSpritesheet = "menu_pack_selection";
    std::int32_t PackQuadIndex = 0;
    std::int32_t FzwPackPicture = -1;
    bool UseBambooGate = false;
    std::vector<std::string> BoxBackgrounds;
    std::int32_t BoxBackgroundP2Y = 0;
    std::int32_t SittingPlatform = 0;
    std::int32_t FzwSittingPlatform = -1;
    // None: the level follows the menu style.
    std::optional<SittingPlatformTheme> PackSittingPlatformTheme;
    std::vector<std::string> BoxCovers;
    Framework::Core::RGBAColor BoxHoleBgColor = DefaultBoxHoleBgColor;
    std::vector<std::string> MusicPack;
    std::vector<std::string> MusicList;
    bool EarthBg = false;
    std::optional<Framework::Core::Vector> EarthBgPosition;
    // String-table keys; none when the file has no such string.
    std::optional<std::string> BoxLabelText;
    std::optional<std::string> PackName;
    std::optional<Framework::Core::RGBAColor> GhostGrabColor;
};

} // namespace Vinesnap::GameMain
