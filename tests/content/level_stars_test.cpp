// Stars reward play: past its pack's first three levels, the plainest way to win a level must
// miss a star. Each such level keeps that plain win beside its solution, as
// tests/data/levels/<pack>_<level>.plain.replay, and the check plays it.

#include "content/content_files.hpp"
#include "content/level_proof.hpp"

#include "support/temporary_folder.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace Vinesnap::ContentTests;
using Vinesnap::Testing::TemporaryFolder;

// The first levels of a pack teach; their stars may come with any win.
constexpr std::size_t TeachingLevels = 3;

TEST(LevelStarsTest, APlainWinMustWinAndMissAStar) {
    // Snipped, the candy falls straight down into Mawbit through whatever stars stand in its way.
    const auto level = [](TemporaryFolder& folder, const std::string& stars) {
        return folder.Write(
            "plain.xml",
            "<level><layer name=\"settings\"><map width=\"640\" height=\"480\"/><gameDesign ropePhysicsSpeed=\"1\"/>"
            "<candy x=\"320\" "
            "y=\"150\"/></layer><layer name=\"objects\"><grab x=\"320\" y=\"50\" radius=\"-1\" "
            "length=\"100\"/>" +
                stars + "<target x=\"320\" y=\"400\"/></layer></level>");
    };
    const std::string onTheFall = "<star x=\"320\" y=\"250\"/><star x=\"320\" y=\"300\"/>";
    const std::string aside = "<star x=\"560\" y=\"100\"/>";
    const std::string aboveMawbit = "<star x=\"320\" y=\"340\"/>";
    const std::string snip = "30 down 1180 300 0\n31 move 1380 300 0\n32 up 1380 300 0\n";
    const struct {
        const char* what;
        std::string stars;
        std::string script;
        std::string failure;
    } cases[] = {
        {"the third star is left to better play", onTheFall + aside, snip + "until won 400 stars 2", ""},
        {"every star falls to the plainest win", onTheFall + aboveMawbit, snip + "until won 400 stars 3",
         "plain: the plain win takes 3 stars; it must miss the third"},
        {"a script that does not win", onTheFall + aside, "until won 300 stars 0",
         "plain: the replay ended at tick 300 with outcome None and 0 stars; the solution wants Won with 0 stars"},
        {"a script that does not say its stars", onTheFall + aside, snip + "until won 400",
         "plain: a solution ends with 'until won <ticks> stars <k>'"},
    };
    for (const auto& c : cases) {
        TemporaryFolder folder;
        EXPECT_EQ(PlainWinFailure("plain", level(folder, c.stars), folder.Write("plain.plain.replay", c.script)),
                  c.failure)
            << c.what;
    }
    TemporaryFolder folder;
    EXPECT_EQ(PlainWinFailure("plain", level(folder, onTheFall + aside), folder.Path() / "plain.plain.replay"),
              "plain: no plain win is recorded in plain.plain.replay");
}

TEST(LevelStarsTest, PlainWinMissesTheThirdStar) {
    std::vector<std::string> failures;
    for (const auto& pack : ShippedLevels()) {
        for (std::size_t index = TeachingLevels; index < pack.size(); ++index) {
            const std::string& name = pack[index];
            const std::string failure =
                PlainWinFailure(name, ContentRoot() / "maps" / (name + ".xml"), PlainWinScript(name));
            if (!failure.empty()) {
                failures.push_back(failure);
            }
        }
    }
    std::string list;
    for (const std::string& failure : failures) {
        list += "\n  " + failure;
    }
    EXPECT_TRUE(failures.empty()) << failures.size()
                                  << " levels past their pack's third give three stars to the plainest win, or "
                                     "have no plain win that proves they do not:"
                                  << list;
}

} // namespace
