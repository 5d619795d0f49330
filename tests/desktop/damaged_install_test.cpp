// A damaged install as a player meets it: one broken file in a copy of the content folder (or no
// content folder at all), and the game started headless and in a window. Without a file it needs
// at start the run ends as a crash ends, its Critical line naming the file and how to mend the
// install, with the crash status; without one it can do without, it plays on.
#include "desktop/crash/crash_handlers.hpp"
#include "desktop/game_install.hpp"
#include "support/xvfb_display.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace Vinesnap::Desktop {
namespace {

namespace fs = std::filesystem;
using Testing::GameInstall;
using ::testing::HasSubstr;
using ::testing::Not;

enum class Mode { Headless, Windowed };

struct DamageCase {
    const char* name;
    // What is done to the install's own content folder.
    std::function<void(const GameInstall&)> damage;
    // The content file the message names ("" when the run must play on), or, for the folder
    // itself, the end of the message after the folder's path.
    std::string named;
    bool folderFault = false;
    // The one file only the headless run reads: the window plays on without it.
    bool headlessOnly = false;
};

void PrintTo(const DamageCase& c, std::ostream* os) {
    *os << c.name;
}

void PrintTo(Mode mode, std::ostream* os) {
    *os << (mode == Mode::Headless ? "headless" : "windowed");
}

std::function<void(const GameInstall&)> Replace(std::string file, std::string bytes) {
    return [file, bytes](const GameInstall& install) { install.ReplaceContentFile(file, bytes); };
}

std::function<void(const GameInstall&)> Folder(std::string file) {
    return [file](const GameInstall& install) { install.ReplaceContentFileWithFolder(file); };
}

const std::string Packs = "vynoriginal_packs.json";
const std::string Atlas = "images/menu_buttons.json";
const std::string Manifest = "images/image_dimensions.json";
const std::string DeepNesting = std::string(200000, '[');
const std::string InvalidUtf8 = "{\"frames\": {\"\xff\xfe\": {\"frame\": {\"x\": 0}}}}";

const DamageCase Cases[] = {
    // The manifest may be missing or malformed: the one default pack file is read instead.
    {"ManifestTruncated", Replace("packlist.json", R"([{"boxDataName": "vynorig)"), ""},
    {"ManifestWithAWrongValueType", Replace("packlist.json", R"([{"boxDataName": 7}])"), "packlist.json"},
    {"ManifestWithASaveSlotOutOfRange",
     Replace("packlist.json", R"([{"boxDataName": "vynoriginal_packs", "saveSlot": 4000}])"), "packlist.json"},
    {"ManifestNamingAFileOutsideTheContentFolder",
     Replace("packlist.json", R"([{"boxDataName": "../../../../../../etc/hostname"}])"), "packlist.json"},
    {"PackFileOfRandomBytes", Replace(Packs, "\x8b\x1f\xc3\x00\x7f{\x02\xe9 packs"), Packs},
    {"PackFileEmpty", Replace(Packs, ""), Packs},
    {"PackFileOfInvalidUtf8", Replace(Packs, "[{\"levelCount\": 1, \"packName\": \"\xc3\x28\"}]"), Packs},
    {"PackFileNestedTooDeep", Replace(Packs, DeepNesting), Packs},
    {"PackFileWithALevelCountOutOfRange", Replace(Packs, R"([{"levelCount": 5000}])"), Packs},
    {"PackFileAFolder", Folder(Packs), Packs},
    {"MenuAtlasTruncated", Replace(Atlas, R"({"frames": {"a": {"frame": {"x": 0, "y")"), Atlas},
    {"MenuAtlasWithAWrongValueType", Replace(Atlas, R"({"frames": "all of them"})"), Atlas},
    {"MenuAtlasOfInvalidUtf8", Replace(Atlas, InvalidUtf8), Atlas},
    {"MenuAtlasNestedTooDeep", Replace(Atlas, DeepNesting), Atlas},
    {"MenuAtlasAFolder", Folder(Atlas), Atlas},
    {"ImageSizeManifestTruncated", Replace(Manifest, R"({"images": {"menu_buttons": {"w": 2)"), Manifest, false, true},
    {"ImageSizeManifestWithSizesOutOfRange",
     Replace(Manifest, R"({"images": {"menu_buttons": {"w": 99999999999, "h": 1}}})"), Manifest, false, true},
    {"NoContentFolder", [](const GameInstall& install) { fs::remove_all(install.ContentFolder()); }, "is missing",
     true},
    {"AFileInPlaceOfTheContentFolder",
     [](const GameInstall& install) {
         fs::remove_all(install.ContentFolder());
         std::ofstream(install.ContentFolder()) << "content";
     },
     "is not a folder", true},
};

class DamagedInstallTest : public ::testing::TestWithParam<std::tuple<DamageCase, Mode>> {
protected:
    void SetUp() override {
        if (std::get<1>(GetParam()) == Mode::Windowed) {
            std::string error;
            ASSERT_TRUE(Vinesnap::Testing::XvfbDisplay::Ensure(error)) << error;
        }
        install.OwnContent();
    }

    bool PlaysOn() const {
        const auto& [damage, mode] = GetParam();
        return damage.named.empty() || (damage.headlessOnly && mode == Mode::Windowed);
    }

    // A window that plays on shows a few frames; one that stops gets time to reach the menu, which
    // needs the start-up's files.
    ChildResult Start() const {
        if (std::get<1>(GetParam()) == Mode::Headless) {
            return install.Run({"--headless"});
        }
        return install.Run({"--sdl-frames", PlaysOn() ? "30" : "300", "--renderer", "software"});
    }

    GameInstall install;
};

TEST_P(DamagedInstallTest, NeededFilesEndTheRunNamingThemAndTheRemedyOthersAreDoneWithout) {
    const auto& [damage, mode] = GetParam();
    damage.damage(install);

    const ChildResult result = Start();

    if (PlaysOn()) {
        EXPECT_EQ(result.ExitCode, 0) << result.Error;
        EXPECT_THAT(result.Output, HasSubstr(mode == Mode::Headless ? "[headless] ran 600 frames" : "[sdl] presented"));
        EXPECT_THAT(result.Error, Not(HasSubstr("[Critical]")));
        return;
    }
    EXPECT_EQ(result.ExitCode, Crash::CrashHandlers::ExitCode) << "the crash status, never an abort";
    EXPECT_THAT(result.Error, HasSubstr("[Critical] Sdl.Host Unhandled exception, terminating=True\r\n"
                                        "Vinesnap::Framework::Core::DamagedContentError: "));
    const std::string named = damage.folderFault ? "The game's content folder '" + install.ContentFolder().string() +
                                                       "' " + damage.named + "."
                                                 : "Cannot read the game file '" + damage.named + "': ";
    EXPECT_THAT(result.Error, HasSubstr(named));
    EXPECT_THAT(result.Error, HasSubstr("Reinstalling the game mends it."));
    EXPECT_THAT(result.Output, Not(HasSubstr("[headless] ran")));
    EXPECT_THAT(result.Output, Not(HasSubstr("[sdl] presented"))) << "no summary after a crash";
    EXPECT_THAT(result.Error, Not(HasSubstr("terminate called"))) << result.Error;
}

INSTANTIATE_TEST_SUITE_P(Files, DamagedInstallTest,
                         ::testing::Combine(::testing::ValuesIn(Cases),
                                            ::testing::Values(Mode::Headless, Mode::Windowed)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) == Mode::Headless ? "Headless" : "Windowed");
                         });

} // namespace
} // namespace Vinesnap::Desktop
