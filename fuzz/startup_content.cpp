// Feeds one whole damaged content file to the game's start-up. The first byte picks which file of a
// small but complete content folder the rest of the input replaces (the pack manifest, the pack
// file, an atlas of the start-up screens or of the pack's cover, the image size manifest of
// headless runs, the English texts); then the start-up reads what it reads before the menu shows:
// the preferences with the pack catalogue, the start-up batch of the resource manager, the
// textures the screens then ask for by name, the pack's art and the menu's texts.
//
// A file the game cannot start without may stop it only as a DamagedContentError naming that file
// (or, for a picture the manifest leaves out, the FileNotFoundError of a missing one), which the
// crash path shows to the player. Any other failure that escapes (a reader's own exception, a
// standard library one), and every crash, hang or memory error, is a fault.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

#include "core/common/localization_manager.hpp"
#include "core/common/resources.hpp"
#include "core/framework/core/application.hpp"
#include "core/framework/core/damaged_content_error.hpp"
#include "core/framework/core/file_not_found_error.hpp"
#include "core/framework/core/preferences.hpp"
#include "core/framework/core/resource_mgr.hpp"
#include "core/framework/platform/asset_platform.hpp"
#include "core/framework/platform/file_content_store.hpp"
#include "core/framework/platform/headless_asset_platform.hpp"
#include "core/framework/platform/platform_services.hpp"
#include "core/game/flow/startup_controller.hpp"
#include "core/game/menus/pack_config.hpp"

namespace {

using namespace Vinesnap;
using Framework::Core::Application;
using Framework::Core::Preferences;
using GameMain::PackConfig;
using GameMain::Resources;
using GameMain::StartupController;

const std::vector<std::string> Targets = {
    "packlist.json",   "vynoriginal_packs.json",   "images/menu_buttons.json", "images/image_dimensions.json",
    "locales/en.json", "images/bgr_01_cover.json",
};

// The images of the start-up batch and the pack's art, all of which the folder holds.
std::vector<std::string> StartupImages() {
    std::vector<std::string> names;
    for (const auto* list : {&StartupController::StartupMenuPack(), &StartupController::StartupFizzworkPack(),
                             &StartupController::StartupExtraButtonsPack()}) {
        for (const std::string& name : *list) {
            if (!name.empty() && Resources::IsImage(name)) {
                names.push_back(name);
            }
        }
    }
    names.insert(names.end(), {"bgr_01_cover", "bgr_01_p1"});
    return names;
}

std::string AtlasJson() {
    return R"({"frames": {"a": {"frame": {"x": 0, "y": 0, "w": 8, "h": 8}, "spriteSourceSize": {"x": 1, "y": 1},)"
           R"( "sourceSize": {"w": 10, "h": 10}}, "b": {"frame": {"x": 8, "y": 0, "w": 8, "h": 8}}}})";
}

struct Harness {
    Harness()
        : folder(std::filesystem::temp_directory_path() /
                 ("vinesnap_fuzz_startup_content_" + std::to_string(getpid()))),
          content(folder / "content") {
        std::filesystem::create_directories(folder / "content" / "images" / "backgrounds");
        std::filesystem::create_directories(folder / "content" / "locales");
        std::filesystem::create_directories(folder / "saves");
        std::string sizes;
        for (const std::string& name : StartupImages()) {
            const std::string key = Resources::IsBackgroundImg(name) ? "backgrounds/" + name : name;
            sizes += (sizes.empty() ? "" : ", ") + ("\"" + key + "\": {\"w\": 64, \"h\": 32}");
            if (!Resources::IsBackgroundImg(name)) {
                good["images/" + name + ".json"] = AtlasJson();
            }
        }
        good["packlist.json"] = R"([{"boxDataName": "vynoriginal_packs", "saveSlot": 0, "introVideo": "intro"}])";
        good["vynoriginal_packs.json"] =
            R"({"packs": [{"levelCount": 2, "unlockStars": 0, "boxBackground": ["bgr_01_p1"],)"
            R"( "boxCover": "bgr_01_cover", "boxHoleBgColor": "45, 45, 53", "packName": "BOX1_LABEL"},)"
            R"( {"levelCount": 0, "boxCover": ["bgr_01_cover"]}]})";
        good["images/image_dimensions.json"] = "{\"images\": {" + sizes + "}}";
        good["locales/en.json"] = R"({"menu": {"PLAY": "Play"}, "pack_names": {"BOX1_LABEL": "Cardboard Box"}})";
        for (const auto& [path, text] : good) {
            Write(path, text);
        }
        Framework::Platform::PlatformServices::set_ContentStore(&content);
    }
    ~Harness() {
        Framework::Platform::PlatformServices::set_ContentStore(nullptr);
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    // A new file, never one written in place: the previous input's file may be a folder now.
    void Write(const std::string& path, std::string_view bytes) const {
        const std::filesystem::path file = folder / "content" / path;
        std::error_code ignored;
        std::filesystem::remove_all(file, ignored);
        std::ofstream(file, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }

    std::filesystem::path folder;
    Framework::Platform::FileContentStore content;
    std::map<std::string, std::string> good;
};

// What the start-up reads before the menu shows.
void StartUp() {
    const Preferences startUp; // loads the files and runs the defaults, which need the pack catalogue
    Framework::Core::ResourceMgr& resources = Application::SharedResourceMgr();
    resources.InitLoading();
    resources.LoadPack(StartupController::StartupBasePack());
    resources.LoadPack(StartupController::StartupMenuPack());
    resources.LoadPack(StartupController::StartupFizzworkPack());
    resources.LoadPack(PackConfig::GetBoxCovers(0));
    resources.LoadPack(PackConfig::GetBoxBackgrounds(0));
    resources.LoadImmediately(); // a batch skips what it cannot load
    for (const std::string& name : StartupImages()) {
        Application::GetTexture(name);
    }
    for (int pack = 0; pack < PackConfig::get_PacksCount(); ++pack) {
        Application::GetTexture(PackConfig::GetBoxCoverOrDefault(pack));
        (void)PackConfig::GetPackTitle(pack, true);
        (void)PackConfig::GetBoxHoleBgColor(pack);
    }
    (void)Helpers::LocalizationManager::GetString("PLAY", "en");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Harness harness;
    if (size == 0) {
        return 0;
    }
    const std::string& target = Targets[data[0] % Targets.size()];
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    // A selector byte above the table's size makes the target a folder.
    const bool folderInstead = data[0] >= 0xF0;

    PackConfig::ResetForTesting();
    Preferences::ResetState();
    Preferences::SetSaveDirectory((harness.folder / "saves").string());
    Preferences::SetPackCatalogue(&PackConfig::Catalogue());
    Helpers::LocalizationManager::ClearCache();
    if (folderInstead) {
        harness.Write(target, "");
        std::filesystem::remove(harness.folder / "content" / target);
        std::filesystem::create_directories(harness.folder / "content" / target);
    } else {
        harness.Write(target, bytes);
    }
    Framework::Platform::HeadlessAssetPlatform assets(harness.folder / "content");
    Framework::Platform::IAssetPlatform::Install(&assets);
    try {
        StartUp();
    } catch (const Framework::Core::DamagedContentError& damaged) {
        if (damaged.Path().empty()) {
            __builtin_trap(); // the player must learn which file
        }
    } catch (const Framework::Core::FileNotFoundError& missing) {
        // A picture the image size manifest leaves out is missing as far as a headless run knows.
        if (missing.FileName().empty()) {
            __builtin_trap();
        }
    } catch (...) {
        __builtin_trap(); // escaped the start-up as something the crash path cannot explain
    }
    Application::DisposeShared();
    Framework::Platform::IAssetPlatform::Install(nullptr);
    harness.Write(target, harness.good.at(target));
    return 0;
}
