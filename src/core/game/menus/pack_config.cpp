/*
 * Loads the pack catalogue on first use and answers all pack queries from that one copy. A query
 * by index goes through Get or Names to Find, which checks the index, and on to Loaded, which runs
 * Load under a lock if nothing is held yet. Load also works out the totals and keeps a failure as
 * part of its result, so later queries throw it again without reading the files anew.
 */
#include "core/game/menus/pack_config.hpp"

#include "core/common/content_paths.hpp"
#include "core/common/localization_manager.hpp"
#include "core/common/resources.hpp"
#include "core/framework/core/damaged_content_error.hpp"
#include "core/framework/core/invalid_data_error.hpp"
#include "core/framework/helpers/ascii_text.hpp"
#include "core/framework/language_helper.hpp"
#include "core/game/menus/levels_list.hpp"

#include <algorithm>
#include <exception>
#include <memory>
#include <mutex>

namespace Vinesnap::GameMain {

namespace {

// Either Failure is set and the totals keep their zero defaults, or Failure is null and everything
// is filled in. It is not changed once Load has returned it.
struct LoadedCatalogue {
    PackCatalogueContents Contents;
    std::int32_t PacksCount = 0;
    std::int32_t MaxLevelsInPack = 0;
    bool AnyPackUsesBambooGate = false;
    // Set when the load failed; every use rethrows it.
    std::exception_ptr Failure;
};

// Guards the pointer below, not the catalogue's contents, which are read without the lock.
std::mutex loadLock;
// Null means not loaded yet. A failed load is held here as well, so it is not tried again.
std::unique_ptr<const LoadedCatalogue> loaded;

// Errors from reading are not thrown from here but returned inside the catalogue, so that Loaded
// can store them first.
std::unique_ptr<const LoadedCatalogue> Load() {
    auto catalogue = std::make_unique<LoadedCatalogue>();
    const PackConfigReader reader([](const std::string& path) { return Helpers::ContentPaths::OpenStream(path); },
                                  [](std::string_view name) { return Resources::IsValidResourceName(name); });
    try {
        catalogue->Contents = reader.Read();
    } catch (const std::exception& error) {
        // Without its catalogue the game cannot start: a damaged install, said as such.
        std::string reason = error.what();
        // The reader knows which file failed and perhaps a further cause, which is added to the
        // message after a space.
        if (!reader.FailedFileCause().empty()) {
            reason += " " + reader.FailedFileCause();
        }
        catalogue->Failure =
            std::make_exception_ptr(Framework::Core::DamagedContentError::File(reader.FailedFile(), reason));
        return catalogue;
    } catch (...) {
        // Anything not derived from std::exception has no message to build on and is kept as it
        // is.
        catalogue->Failure = std::current_exception();
        return catalogue;
    }
    const auto& packs = catalogue->Contents.Packs;
    // Packs without levels stay in the list but are not counted: level counts of 25, 25 and 0 give
    // a PacksCount of 2 and a MaxLevelsInPack of 25.
    catalogue->PacksCount = static_cast<std::int32_t>(
        std::count_if(packs.begin(), packs.end(), [](const PackDefinition& p) { return p.LevelCount > 0; }));
    for (const PackDefinition& pack : packs) {
        catalogue->MaxLevelsInPack = std::max(catalogue->MaxLevelsInPack, pack.LevelCount);
        catalogue->AnyPackUsesBambooGate = catalogue->AnyPackUsesBambooGate || pack.UseBambooGate;
    }
    return catalogue;
}

// Callers arriving during the first load wait on the lock. The mutex is not recursive, so nothing
// that Load runs may query PackConfig. The failure is rethrown after the lock is released.
const LoadedCatalogue& Loaded() {
    const LoadedCatalogue* catalogue = nullptr;
    {
        std::lock_guard guard(loadLock);
        if (!loaded) {
            loaded = Load();
        }
        catalogue = loaded.get();
    }
    if (catalogue->Failure) {
        std::rethrow_exception(catalogue->Failure);
    }
    return *catalogue;
}

// The limit is the whole list, not PacksCount, so a pack without levels is found too. With three
// packs, index 2 gives the last one, while -1 and 3 give null. A failed load still throws here.
const PackDefinition* Find(int pack) {
    const auto& packs = Loaded().Contents.Packs;
    return pack >= 0 && pack < static_cast<int>(packs.size()) ? &packs[static_cast<std::size_t>(pack)] : nullptr;
}

// The fallback stands in only for an index outside the list; a field that is empty or zero in a
// real pack is returned as it is. Its type also sets the return type, which is why callers spell
// out the empty optionals.
template <class T, class Member> T Get(int pack, Member member, T fallback) {
    const PackDefinition* definition = Find(pack);
    return definition == nullptr ? fallback : definition->*member;
}

// Returns a reference without copying; the fallback is a static list, so the reference does not
// point to a temporary.
const std::vector<std::string>& Names(int pack, std::vector<std::string> PackDefinition::*member) {
    const PackDefinition* definition = Find(pack);
    return definition == nullptr ? PackConfig::EmptyNames() : definition->*member;
}

std::optional<std::string> FirstUsable(const std::vector<std::string>& names) {
    const auto found = std::find_if_not(names.begin(), names.end(), Framework::Helpers::IsBlank);
    return found != names.end() ? std::optional<std::string>(*found) : std::nullopt;
}

// Holds no data and forwards to the static queries, so one instance serves for the whole run, even
// across a reset.
class PackConfigCatalogue final : public Framework::Core::IPackCatalogue {
public:
    int GetPacksCount() const override { return PackConfig::get_PacksCount(); }
    int GetLevelCount(int pack) const override { return PackConfig::GetLevelCount(pack); }
    int GetSaveSlot(int pack) const override { return PackConfig::GetSaveSlot(pack); }
};

} // namespace

const std::vector<PackDefinition>& PackConfig::get_Packs() {
    return Loaded().Contents.Packs;
}
std::int32_t PackConfig::get_PacksCount() {
    return Loaded().PacksCount;
}
std::int32_t PackConfig::get_MaxLevelsInPack() {
    return Loaded().MaxLevelsInPack;
}
const std::optional<std::string>& PackConfig::get_IntroVideo() {
    return Loaded().Contents.IntroVideo;
}
const std::optional<std::string>& PackConfig::get_OutroVideo() {
    return Loaded().Contents.OutroVideo;
}
bool PackConfig::get_AnyPackUsesBambooGate() {
    return Loaded().AnyPackUsesBambooGate;
}

// The list has a size of 1, not 0: a loop over it runs once, and a test for an empty list does not
// detect an unknown pack.
const std::vector<std::string>& PackConfig::EmptyNames() {
    static const std::vector<std::string> names{std::string()};
    return names;
}

Framework::Core::RGBAColor PackConfig::DefaultBoxHoleBgColor() {
    return PackDefinition::DefaultBoxHoleBgColor;
}

std::int32_t PackConfig::GetLevelCount(int pack) {
    return Get(pack, &PackDefinition::LevelCount, 0);
}
std::int32_t PackConfig::GetSaveSlot(int pack) {
    return Get(pack, &PackDefinition::SaveSlot, 0);
}
std::int32_t PackConfig::GetUnlockStars(int pack) {
    return Get(pack, &PackDefinition::UnlockStars, 0);
}
const std::vector<std::string>& PackConfig::GetBoxBackgrounds(int pack) {
    return Names(pack, &PackDefinition::BoxBackgrounds);
}
std::int32_t PackConfig::GetBoxBackgroundP2Y(int pack) {
    return Get(pack, &PackDefinition::BoxBackgroundP2Y, 0);
}
const std::vector<std::string>& PackConfig::GetBoxCovers(int pack) {
    return Names(pack, &PackDefinition::BoxCovers);
}

// An index outside the list ends in the same exception, since EmptyNames offers no usable cover.
// The number in the message is the zero-based index.
std::string PackConfig::GetBoxCoverOrDefault(int pack) {
    if (auto cover = FirstUsable(GetBoxCovers(pack))) {
        return *cover;
    }
    throw Framework::Core::InvalidDataError("pack config is missing boxCover for pack " + std::to_string(pack) + ".");
}

std::int32_t PackConfig::GetSittingPlatform(int pack) {
    return Get(pack, &PackDefinition::SittingPlatform, 0);
}
std::int32_t PackConfig::GetFzwSittingPlatform(int pack) {
    // An unknown pack gives -1 here, but 0 in GetSittingPlatform.
    return Get(pack, &PackDefinition::FzwSittingPlatform, -1);
}
std::optional<SittingPlatformTheme> PackConfig::GetSittingPlatformTheme(int pack) {
    return Get(pack, &PackDefinition::PackSittingPlatformTheme, std::optional<SittingPlatformTheme>());
}
const std::vector<std::string>& PackConfig::GetMusicPack(int pack) {
    return Names(pack, &PackDefinition::MusicPack);
}
std::optional<std::string> PackConfig::GetMusicPackOrDefault(int pack) {
    return FirstUsable(GetMusicPack(pack));
}
const std::vector<std::string>& PackConfig::GetMusicList(int pack) {
    return Names(pack, &PackDefinition::MusicList);
}

// Keeps the order and any duplicates. Unlike GetMusicList, the result can be truly empty.
std::vector<std::string> PackConfig::GetMusicListOrDefault(int pack) {
    std::vector<std::string> names;
    for (const std::string& name : GetMusicList(pack)) {
        if (!Framework::Helpers::IsBlank(name)) {
            names.push_back(name);
        }
    }
    return names;
}

bool PackConfig::GetEarthBg(int pack) {
    return Get(pack, &PackDefinition::EarthBg, false);
}
std::optional<Framework::Core::Vector> PackConfig::GetEarthBgPosition(int pack) {
    return Get(pack, &PackDefinition::EarthBgPosition, std::optional<Framework::Core::Vector>());
}
std::optional<Framework::Core::RGBAColor> PackConfig::GetGhostGrabColor(int pack) {
    return Get(pack, &PackDefinition::GhostGrabColor, std::optional<Framework::Core::RGBAColor>());
}
Framework::Core::RGBAColor PackConfig::GetBoxHoleBgColor(int pack) {
    return Get(pack, &PackDefinition::BoxHoleBgColor, DefaultBoxHoleBgColor());
}
std::optional<std::string> PackConfig::GetBoxLabelText(int pack) {
    return Get(pack, &PackDefinition::BoxLabelText, std::optional<std::string>());
}
std::int32_t PackConfig::GetFzwPackPicture(int pack) {
    return Get(pack, &PackDefinition::FzwPackPicture, -1);
}
bool PackConfig::GetUseBambooGate(int pack) {
    return Get(pack, &PackDefinition::UseBambooGate, false);
}

std::optional<std::string> PackConfig::GetPackTitle(int pack, bool withNumber) {
    const PackDefinition* definition = Find(pack);
    if (definition == nullptr) {
        return std::nullopt;
    }
    using Framework::LanguageHelper;
    // A pack without a name is looked up with an empty key instead of being treated as unknown.
    std::string title = Helpers::LocalizationManager::GetString(
        definition->PackName.value_or(std::string()), LanguageHelper::ToCode(LanguageHelper::get_CurrentLanguage()));
    if (withNumber && definition->ShowBoxNumber) {
        // The index counts from zero and the shown number from one, so pack 0 gets "1. " before
        // its title.
        return std::to_string(pack + 1) + ". " + title;
    }
    return title;
}

int PackConfig::GetComingSoonPackIndex() {
    const auto& packs = get_Packs();
    // Searches from the end, so level counts of 25, 0 and 0 give 2. The index is signed because
    // the loop ends by going below zero.
    for (int i = static_cast<int>(packs.size()) - 1; i >= 0; --i) {
        if (packs[static_cast<std::size_t>(i)].LevelCount == 0) {
            return i;
        }
    }
    return -1;
}

const Framework::Core::IPackCatalogue& PackConfig::Catalogue() {
    static const PackConfigCatalogue catalogue;
    return catalogue;
}

// References handed out earlier, such as those from get_Packs, dangle after this. The lock is
// released before LevelsList is reset, so the two are not nested.
void PackConfig::ResetForTesting() {
    {
        std::lock_guard guard(loadLock);
        loaded.reset();
    }
    LevelsList::ResetForTesting();
}

} // namespace Vinesnap::GameMain
