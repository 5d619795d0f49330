/*
 * Checks how a content store turns a relative content path into a path under its root. Resolve
 * works on the text of the path alone: it normalises separators, refuses paths that would leave
 * the root, and does not look at the disk. A refusal gives an empty result and one warning in the
 * log.
 */
#include "core/framework/platform/file_content_store.hpp"

#include "support/log_capture.hpp"

#include <gtest/gtest.h>

using Vinesnap::Framework::Platform::FileContentStore;
using Vinesnap::Testing::LogCapture;
using namespace std::string_literals;

TEST(FileContentStoreTest, BothSeparatorsResolveToTheSameFileUnderTheRoot) {
    const FileContentStore store("/game/content/");
    EXPECT_EQ(store.get_Root(), "/game/content");
    EXPECT_EQ(store.Resolve("images\\menu.json"), std::filesystem::path("/game/content/images/menu.json"));
    EXPECT_EQ(store.Resolve("images/menu.json"), std::filesystem::path("/game/content/images/menu.json"));
    // The dots in level..1.xml are part of a file name; only a whole segment of two dots means the
    // parent folder.
    EXPECT_EQ(store.Resolve("./maps//level..1.xml"), std::filesystem::path("/game/content/maps/level..1.xml"));
}

TEST(FileContentStoreTest, PathsThatWouldLeaveTheContentFolderAreRefusedWithALogLine) {
    // The last entry needs the s suffix: as a plain C string it would end at the NUL and become an
    // ordinary path.
    const std::string refused[] = {
        "/etc/passwd",
        "\\\\server\\share\\x.png",
        "C:/Windows/win.ini",
        "c:relative.txt",
        "..",
        "../saves/vyn_preferences.json",
        "images/../../outside.png",
        "images\\..\\..\\outside.png",
        "locales/en.json\0.png"s,
    };
    const FileContentStore store("/game/content");
    for (const std::string& path : refused) {
        // A new capture for each path makes the count of one line apply to that path alone.
        LogCapture logs;
        EXPECT_EQ(store.Resolve(path), std::nullopt) << path;
        const auto lines = logs.WithName("PathRejected");
        ASSERT_EQ(lines.size(), 1u) << path;
        EXPECT_EQ(lines[0].Category, "Content");
        EXPECT_EQ(lines[0].Level, Vinesnap::Framework::Diagnostics::LogLevel::Warning);
        EXPECT_EQ(lines[0].Message.find('\0'), std::string::npos) << "a NUL never reaches a log line";
    }
}

TEST(FileContentStoreTest, ResolveDoesNotAskWhetherTheFileExists) {
    LogCapture logs;
    const FileContentStore store("/no/such/folder");
    EXPECT_EQ(store.Resolve("video_hd/intro.mp4"), std::filesystem::path("/no/such/folder/video_hd/intro.mp4"));
    EXPECT_TRUE(logs.Entries().empty());
}
