#include "content/content_files.hpp"
#include "content/level_proof.hpp"

#include "support/temporary_folder.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace Vinesnap::ContentTests;

TEST(LevelFilesTest, EveryLevelFileLoadsAndPlaysItsFirstFrameWithoutAWarning) {
    // Levels are input from outside too: a value a loader has to mend or refuse is a fault of the
    // level, even when the game copes with it.
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(ContentRoot() / "maps")) {
        if (entry.path().extension() != ".xml") {
            continue;
        }
        ++files;
        for (const std::string& warning : LevelLoadWarnings(entry.path())) {
            ADD_FAILURE() << warning;
        }
    }
    EXPECT_GT(files, 0);
}

TEST(LevelFilesTest, TheCheckSeesWhatALoaderMendsOrRefuses) {
    const std::string head =
        R"(<level><layer name="settings"><map width="853" height="480"/>)"
        R"(<gameDesign ropePhysicsSpeed="1"/><candy x="426" y="150"/></layer><layer name="objects">)";
    const std::string tail = R"(<target x="426" y="415"/></layer></level>)";
    const struct {
        const char* objects;
        bool warns;
    } cases[] = {
        {R"(<grab x="426" y="40" radius="-1" length="110"/>)", false},
        // No such bouncer size.
        {R"(<bouncer1 x="300" y="300" size="7"/>)", true},
        // A bee's path whose last number has no partner.
        {R"(<grab x="426" y="40" radius="-1" length="110" path="10,20,30" moveSpeed="50"/>)", true},
        // Far beyond any map.
        {R"(<grab x="4000000" y="40" radius="-1" length="110"/>)", true},
    };
    Vinesnap::Testing::TemporaryFolder folder;
    for (const auto& c : cases) {
        const auto level = folder.Write("case.xml", head + c.objects + tail);
        EXPECT_EQ(!LevelLoadWarnings(level).empty(), c.warns) << c.objects;
    }
    const auto broken = LevelLoadWarnings(folder.Write("broken.xml", "<level><layer>"));
    ASSERT_EQ(broken.size(), 1u);
    EXPECT_EQ(broken[0].rfind("broken.xml: ", 0), 0u) << broken[0];
}

} // namespace
