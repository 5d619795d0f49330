/*
 * Exercises FilePreferenceStore on real files in a temporary folder. A write goes to a temporary
 * file first and is then renamed over the target, so a reader finds either the old text or the new
 * one. The tests cover that replacement, including a process that ends halfway, as well as slot
 * listing, size and name limits, and how damaged or duplicate files are put away. Results are
 * checked through the store and also directly on the disk.
 */
#include "core/framework/core/file_preference_store.hpp"

#include "support/temporary_folder.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

namespace {

using ::testing::UnorderedElementsAre;
using Vinesnap::Framework::Core::FilePreferenceStore;
using Vinesnap::Testing::TemporaryFolder;

namespace fs = std::filesystem;

// Directory order is unspecified, so callers must compare without regard to order. Every entry is
// listed, so a leftover temporary file would show up.
std::vector<std::string> FileNames(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    return names;
}

TEST(FilePreferenceStoreTest, WriteCreatesTheFolderAndReplacesTheFileWithoutLeavingATemporaryFile) {
    TemporaryFolder temp;
    // This folder does not exist yet; the first Write has to create it.
    const fs::path folder = temp.Path() / "Vinesnap_SaveData";
    FilePreferenceStore store(folder);

    store.Write("vyn_preferences.json", "{\"A\": 1}");
    // The second text is shorter than the first, so any old bytes left at the end would show in
    // the Read below.
    store.Write("vyn_preferences.json", "{}");

    EXPECT_EQ(store.Read("vyn_preferences.json"), "{}");
    EXPECT_THAT(FileNames(folder), UnorderedElementsAre("vyn_preferences.json"));
}

// The process dies after the new text is on the disk but before the rename: the old file must be
// exactly as it was, and the leftover temporary file must not pass for a slot file.
TEST(FilePreferenceStoreTest, ProcessKilledBetweenWriteAndRenameLeavesTheOldFileIntact) {
    TemporaryFolder temp;
    FilePreferenceStore store(temp.Path());
    for (const std::string name : {"vyn_preferences.json", "vynsave_slot03.json"}) {
        store.Write(name, "old good text");

        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            FilePreferenceStore childStore(temp.Path());
            // Performs only the first half of Write, leaving the new text on disk under the
            // temporary name with no rename.
            childStore.WriteTemporaryFile(name, "new text that never got renamed");
            // Unlike exit, this runs no destructors or exit handlers, so the child's copy of the
            // temporary folder object cannot clean up files the parent is about to check.
            _exit(0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        // True only if the child ended by itself; a crash by signal stops the test here.
        ASSERT_TRUE(WIFEXITED(status));

        EXPECT_EQ(store.Read(name), "old good text") << name;
        // Proves that the child did write its file; otherwise the intact old text above would mean
        // nothing.
        EXPECT_TRUE(fs::exists(temp.Path() / FilePreferenceStore::TemporaryFileName(name))) << name;
    }
    EXPECT_THAT(store.EnumerateBoxSlots(), UnorderedElementsAre("vynsave_slot03.json"));

    // The next save writes over the stale temporary file and completes.
    store.Write("vynsave_slot03.json", "newer");
    EXPECT_EQ(store.Read("vynsave_slot03.json"), "newer");
}

TEST(FilePreferenceStoreTest, EnumerateBoxSlotsListsOnlyNamesOfTheSlotPattern) {
    TemporaryFolder temp;
    // Case is ignored and the digits may be absent. A leading dot, a suffix after .json or a place
    // in a subfolder rules a name out, which keeps temporary and set-aside files from being loaded
    // as saves.
    for (const char* name : {"vynsave_slot01.json", "VYNSAVE_SLOT02.JSON", "vynsave_slot.json", "vyn_preferences.json",
                             ".vynsave_slot01.json.tmp", "vynsave_slot01.json.corrupt-20260101T000000Z", "other.json",
                             "sub/vynsave_slot04.json"}) {
        temp.Write(name, "{}");
    }
    FilePreferenceStore store(temp.Path());

    EXPECT_THAT(store.EnumerateBoxSlots(),
                UnorderedElementsAre("vynsave_slot01.json", "VYNSAVE_SLOT02.JSON", "vynsave_slot.json"));
    EXPECT_TRUE(FilePreferenceStore(temp.Path() / "missing").EnumerateBoxSlots().empty());
}

TEST(FilePreferenceStoreTest, ReadAnswersNothingForAMissingFileAndFailsForAnOversizedOne) {
    TemporaryFolder temp;
    FilePreferenceStore store(temp.Path());
    EXPECT_EQ(store.Read("vyn_preferences.json"), std::nullopt);

    // Growing an empty file to one byte past the limit gives the size without having to build that
    // much text.
    fs::resize_file(temp.Write("vynsave_slot00.json", ""), FilePreferenceStore::MaxFileBytes + 1);
    EXPECT_THROW(store.Read("vynsave_slot00.json"), std::runtime_error);
}

TEST(FilePreferenceStoreTest, NamesThatLeaveTheFolderAreRefused) {
    TemporaryFolder temp;
    // The store sits one level down, so "../escape.json" would land inside the temporary folder,
    // where the last check can look for it.
    FilePreferenceStore store(temp.Path() / "saves");
    // The explicit length 3 keeps the embedded zero byte; without it the string would end after
    // "a" and be a valid name.
    for (const std::string& name :
         std::vector<std::string>{"../escape.json", "a/b.json", "..", "", std::string("a\0b", 3)}) {
        EXPECT_THROW(store.Write(name, "x"), std::invalid_argument) << name;
        EXPECT_THROW(store.Read(name), std::invalid_argument) << name;
    }
    EXPECT_FALSE(fs::exists(temp.Path() / "escape.json"));
}

TEST(FilePreferenceStoreTest, KeepCorruptFileMovesTheFileAsideUnderAFreshName) {
    TemporaryFolder temp;
    FilePreferenceStore store(temp.Path());
    temp.Write("vynsave_slot00.json", "first bad");
    EXPECT_EQ(store.KeepCorruptFile("vynsave_slot00.json", "T1"), "vynsave_slot00.json.corrupt-T1");
    temp.Write("vynsave_slot00.json", "second bad");
    // The same stamp is used twice, so the plain name is already taken. The store must add "-2"
    // and not overwrite the first damaged file.
    EXPECT_EQ(store.KeepCorruptFile("vynsave_slot00.json", "T1"), "vynsave_slot00.json.corrupt-T1-2");

    EXPECT_EQ(temp.Read("vynsave_slot00.json.corrupt-T1"), "first bad");
    EXPECT_EQ(temp.Read("vynsave_slot00.json.corrupt-T1-2"), "second bad");
    EXPECT_FALSE(fs::exists(temp.Path() / "vynsave_slot00.json"));
    EXPECT_TRUE(store.EnumerateBoxSlots().empty());
}

TEST(FilePreferenceStoreTest, RetireFileKeepsAFileThatIsTheKeptFileUnderAnotherName) {
    TemporaryFolder temp;
    FilePreferenceStore store(temp.Path());
    temp.Write("vynsave_slot07.json", "kept");
    temp.Write("vynsave_slot7.json", "old");
    // On a file system that ignores case two spellings can be one file; a hard link stands in.
    fs::create_hard_link(temp.Path() / "vynsave_slot07.json", temp.Path() / "VYNSAVE_SLOT07.JSON");

    // The first argument is the file to remove, the second the one to keep. Here both names lead
    // to the same file, so removing the first could destroy the kept save, and it is left alone.
    store.RetireFile("VYNSAVE_SLOT07.JSON", "vynsave_slot07.json");
    // This one is a separate file, so it is deleted.
    store.RetireFile("vynsave_slot7.json", "vynsave_slot07.json");

    EXPECT_THAT(FileNames(temp.Path()), UnorderedElementsAre("vynsave_slot07.json", "VYNSAVE_SLOT07.JSON"));
    EXPECT_EQ(store.Read("vynsave_slot07.json"), "kept");
}

} // namespace
