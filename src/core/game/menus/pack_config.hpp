#pragma once

#include "core/framework/core/pack_catalogue.hpp"
#include "core/game/menus/pack_config_reader.hpp"
#include "core/game/menus/pack_definition.hpp"

#include <optional>
#include <string>
#include <vector>

namespace Vinesnap::GameMain {

// The pack catalogue: every pack (box) with its levels, save slot, art, music and switches, read
// once from "packlist.json" and the pack files it names, on first use, and immutable afterwards.
//
// Packs are addressed by a zero-based index over all pack files in manifest order; packs with
// levels come first, and `get_PacksCount` counts them. Every query answers a neutral value for an
// index outside the list. A broken pack file makes every use throw
// Framework::Core::InvalidDataError with the message of the first fault, the same on every call.
class PackConfig {
public:
    using PackListEntry = PackConfigReader::PackListEntry;

    static const std::vector<PackDefinition>& get_Packs();
    static std::int32_t get_PacksCount();
    static std::int32_t get_MaxLevelsInPack();
    static const std::optional<std::string>& get_IntroVideo();
    static const std::optional<std::string>& get_OutroVideo();
    static bool get_AnyPackUsesBambooGate();

    // The one-entry list holding only the terminator.
    static const std::vector<std::string>& EmptyNames();
    // (45, 45, 53, 255) / 255.
    static Framework::Core::RGBAColor DefaultBoxHoleBgColor();

    static std::int32_t GetLevelCount(int pack);
    static std::int32_t GetSaveSlot(int pack);
    static std::int32_t GetUnlockStars(int pack);
    static const std::vector<std::string>& GetBoxBackgrounds(int pack);
    static std::int32_t GetBoxBackgroundP2Y(int pack);
    static const std::vector<std::string>& GetBoxCovers(int pack);
    // The first usable cover; throws InvalidDataError when the pack has none.
    static std::string GetBoxCoverOrDefault(int pack);
    static std::int32_t GetSittingPlatform(int pack);
    static std::int32_t GetFzwSittingPlatform(int pack);
    static std::optional<SittingPlatformTheme> GetSittingPlatformTheme(int pack);
    static const std::vector<std::string>& GetMusicPack(int pack);
    static std::optional<std::string> GetMusicPackOrDefault(int pack);
    static const std::vector<std::string>& GetMusicList(int pack);
    static std::vector<std::string> GetMusicListOrDefault(int pack);
    static bool GetEarthBg(int pack);
    static std::optional<Framework::Core::Vector> GetEarthBgPosition(int pack);
    static std::optional<Framework::Core::RGBAColor> GetGhostGrabColor(int pack);
    static Framework::Core::RGBAColor GetBoxHoleBgColor(int pack);
    static std::optional<std::string> GetBoxLabelText(int pack);
    static std::int32_t GetFzwPackPicture(int pack);
    static bool GetUseBambooGate(int pack);
    // The localized pack name, with "<i + 1>. " before it when asked and the pack shows box
    // numbers; none outside the list.
    static std::optional<std::string> GetPackTitle(int pack, bool withNumber);
    // The last pack without levels, or -1.
    static int GetComingSoonPackIndex();

    // The catalogue as the preferences see it.
    static const Framework::Core::IPackCatalogue& Catalogue();

    // Tests: forget the loaded catalogue so the next use reads the content folder again.
    static void ResetForTesting();
};

} // namespace Vinesnap::GameMain
