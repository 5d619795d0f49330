/*
 * Loads level files from a temporary folder and checks that a good one yields its XML document and
 * a bad one yields an error text naming the reason. Failing cases go through ErrorOf, which also
 * checks that no document is handed out.
 */
#include "core/game/scene/custom_level_file.hpp"

#include "support/temporary_folder.hpp"

#include <gtest/gtest.h>

namespace Vinesnap::GameMain {
namespace {

// Returns the error text after checking that the load failed and left the document null, so
// callers compare only the wording.
std::string ErrorOf(const std::string& path) {
    std::unique_ptr<pugi::xml_document> document;
    std::string error;
    EXPECT_FALSE(CustomLevelFile::TryLoad(path, document, error));
    EXPECT_EQ(document, nullptr);
    return error;
}

TEST(CustomLevelFileTest, LevelFileLoadsWithItsRootElement) {
    Testing::TemporaryFolder folder;
    const std::string path = folder.Write("level.xml", "<map><layer/></map>").string();
    std::unique_ptr<pugi::xml_document> document;
    std::string error;

    ASSERT_TRUE(CustomLevelFile::TryLoad(path, document, error));
    EXPECT_STREQ(document->document_element().name(), "map");
    EXPECT_EQ(error, "");
}

TEST(CustomLevelFileTest, EachFailureNamesItsReason) {
    Testing::TemporaryFolder folder;
    const std::string missing = (folder.Path() / "missing.xml").string();
    const std::string commentOnly = folder.Write("comment.xml", "<!-- nothing here -->").string();
    const std::string broken = folder.Write("broken.xml", "<map><layer></map>").string();

    // A path of blanks counts as no path, and below a folder counts as a missing file.
    EXPECT_EQ(ErrorOf("   "), "No level path was supplied.");
    EXPECT_EQ(ErrorOf(missing), "Level file not found: " + missing);
    EXPECT_EQ(ErrorOf(folder.Path().string()), "Level file not found: " + folder.Path().string());
    EXPECT_EQ(ErrorOf(commentOnly), "Level file " + commentOnly + " contains no root element.");
    // Only the start is compared, since the parser's own message follows it.
    EXPECT_EQ(ErrorOf(broken).rfind("Could not read level file " + broken + ": ", 0), 0u) << ErrorOf(broken);
}

TEST(CustomLevelFileTest, FileLargerThanSixteenMebibytesIsRefusedUnread) {
    Testing::TemporaryFolder folder;
    // A well-formed level padded past the limit: only its size refuses it.
    std::string text = "<level>";
    // The padding alone fills the limit; the two tags put the file 15 bytes over it.
    text.append(16u * 1024u * 1024u, ' ');
    text += "</level>";
    const std::string path = folder.Write("huge.xml", text).string();

    EXPECT_EQ(ErrorOf(path), "Could not read level file " + path + ": the file is larger than 16 MiB");
}

} // namespace
} // namespace Vinesnap::GameMain
