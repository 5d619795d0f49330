/*
 * Covers the small marker file that remembers which graphics backend was being tried. Its text is
 * read as a suspect, the suspect is taken out of the order of backends, and the file is written
 * before an attempt and emptied once that attempt is cleared. A run that ends in between leaves
 * the name behind for the next Read. File trouble is reported through log entries and not as
 * errors to the caller.
 */
#include "desktop/renderer_memory.hpp"

#include "support/log_capture.hpp"
#include "support/temporary_folder.hpp"

#include <gtest/gtest.h>

#include <filesystem>

namespace Vinesnap::Desktop {
namespace {

using Kind = Platform::GraphicsBackendKind;
namespace fs = std::filesystem;

TEST(RendererMemoryTest, ReadTakesATrimmedMemberNameOrANumber) {
    struct Case {
        const char* text;
        std::optional<Kind> expected;
    };
    Testing::TemporaryFolder folder;
    // Whitespace and a UTF-8 byte order mark around the name are dropped, but its case must match:
    // "angle" is no kind. A number has to be the whole text, so "3" gives Angle and "3x" gives
    // nothing.
    for (const Case& c : {
             Case{"Vulkan", Kind::Vulkan},
             Case{" Angle\n", Kind::Angle},
             Case{"\xEF\xBB\xBFOpenGL", Kind::OpenGL},
             Case{"3", Kind::Angle},
             Case{"angle", std::nullopt},
             Case{"", std::nullopt},
             Case{"Direct3D", std::nullopt},
             Case{"3x", std::nullopt},
         }) {
        const fs::path path = folder.Write("renderer.txt", c.text);
        EXPECT_EQ(RendererMemory::Read(path), c.expected) << "'" << c.text << "'";
    }
    // A missing file reads just like an empty one.
    EXPECT_EQ(RendererMemory::Read(folder.Path() / "absent.txt"), std::nullopt);
}

TEST(RendererMemoryTest, FilterDropsTheSuspectFromAnOrderOfSeveralKindsOnly) {
    const std::vector<Kind> linux{Kind::Vulkan, Kind::OpenGL, Kind::Software};
    struct Case {
        std::optional<Kind> suspect;
        std::vector<Kind> order;
        std::vector<Kind> expected;
        const char* why;
    };
    // The order is filtered only if it has several entries and something remains. Vulkan leaves
    // the three Linux kinds as OpenGL and Software, but two entries of Software, both suspect, are
    // returned unchanged.
    for (const Case& c : {
             Case{Kind::Vulkan, linux, {Kind::OpenGL, Kind::Software}, "the suspect is skipped"},
             Case{Kind::Vulkan, {Kind::Vulkan}, {Kind::Vulkan}, "an explicit kind is never filtered"},
             Case{std::nullopt, linux, linux, "no suspect"},
             Case{Kind::Metal, linux, linux, "a suspect outside the order"},
             Case{Kind::Software,
                  {Kind::Software, Kind::Software},
                  {Kind::Software, Kind::Software},
                  "nothing would be left"},
         }) {
        EXPECT_EQ(RendererMemory("unused", c.suspect).Filter(c.order), c.expected) << c.why;
    }
}

TEST(RendererMemoryTest, MarkerNamesTheKindUnderAttemptAndIsEmptiedAfterwards) {
    Testing::TemporaryFolder folder;
    const fs::path path = folder.Path() / "saves" / "renderer.txt";
    // The suspect differs from the kind tried next, so the later check shows that Absolve forgets
    // the one given here.
    RendererMemory memory(path, Kind::Vulkan);

    memory.BeginAttempt(Kind::OpenGL);
    EXPECT_EQ(folder.Read("saves/renderer.txt"), "OpenGL") << "the folder is made; no line end";
    memory.Absolve();
    EXPECT_EQ(folder.Read("saves/renderer.txt"), "");
    EXPECT_EQ(memory.Suspect(), std::nullopt);
    memory.BeginAttempt(Kind::Software);
    memory.RecordSuccess();
    // Success empties the marker but does not delete it, and Read finds no kind in an empty file.
    EXPECT_TRUE(fs::exists(path));
    EXPECT_EQ(folder.Read("saves/renderer.txt"), "");
}

// A folder where the file should be cannot be read or written, also for root. Nothing mends that
// by itself, so the player is told once; each failed write is only a debug line.
TEST(RendererMemoryTest, AFolderInPlaceOfTheMarkerIsOneWarningAndEachWriteADebugLine) {
    Testing::TemporaryFolder folder;
    const fs::path path = folder.Path() / "renderer.txt";
    fs::create_directory(path);
    Testing::LogCapture logs;

    // Read reports the folder; the two writes further down must not repeat the warning.
    EXPECT_EQ(RendererMemory::Read(path), std::nullopt);
    RendererMemory memory(path, std::nullopt);
    memory.BeginAttempt(Kind::OpenGL);
    memory.RecordSuccess();

    const auto warnings = logs.WithName("MarkerNotAFile");
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].Level, Framework::Diagnostics::LogLevel::Warning);
    EXPECT_EQ(warnings[0].Field("Path"), path.string());
    EXPECT_EQ(logs.Count("MarkerReadFailed"), 0u);
    // One entry comes from BeginAttempt and one from RecordSuccess; neither throws although the
    // write fails.
    ASSERT_EQ(logs.Count("MarkerWriteFailed"), 2u) << "logged at every write";
    const auto entry = logs.WithName("MarkerWriteFailed")[0];
    EXPECT_EQ(entry.Level, Framework::Diagnostics::LogLevel::Debug);
    EXPECT_EQ(entry.Category, "Sdl.Graphics");
    EXPECT_EQ(entry.Message, "Could not write the renderer marker '" + path.string() + "'");
    EXPECT_FALSE(entry.Exception.empty()) << "the failure is attached";
}

} // namespace
} // namespace Vinesnap::Desktop
