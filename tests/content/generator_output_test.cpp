// What the generator promises about its own output: the text files do not depend on drawing and
// come out the same on every run, and the hand-written sources arrive unchanged.

#include "content/content_files.hpp"
#include "content/generated_content.hpp"
#include "support/scoped_environment.hpp"
#include "support/temporary_folder.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace Vinesnap::ContentTests {
namespace {

namespace fs = std::filesystem;

// Runs the generator program as a child process and compares what it writes with the built content
// or with the hand-written sources. RunGenerator puts one shell command together, sends both
// output streams to log.txt beside the output folder and returns the result of std::system, where
// the tests take 0 as success. Tests that start a run write into a temporary folder's "content"
// subfolder, which keeps the log out of the trees they walk. The other tests start nothing and
// read what already lies under GeneratedRoot(), so the content must be built before they run.
int RunGenerator(const fs::path& out, const std::string& extra = "", bool textOnly = true) {
    std::string command = "\"";
    command += GeneratorProgram().string();
    // Both alternatives begin by closing the quote around the program path and end by opening the
    // one around the output path; dropping either quote breaks paths with spaces.
    command += textOnly ? "\" --text-only --out \"" : "\" --out \"";
    command += out.string();
    command += "\" ";
    // Goes to the shell as it is, so one string can carry several options, and a path inside it
    // must bring its own quotes.
    command += extra;
    command += " > \"";
    command += (out.parent_path() / "log.txt").string();
    // Has to follow the file redirection: the other way round, error output would miss log.txt,
    // where tests look for messages.
    command += "\" 2>&1";
    return std::system(command.c_str());
}

// Walks the fresh run, not the built content, so pictures that exist only in the full build are no
// difference. A file found only in the fresh run is compared with "" and fails unless it is empty
// itself.
TEST(GeneratorOutput, TextTierWritesTheSameTextFilesAsTheFullBuild) {
    // Atlas JSON, the size manifest and the effect files come from the declarations alone, so a
    // run that draws nothing must reproduce the built content byte for byte.
    ASSERT_TRUE(fs::exists(GeneratorProgram())) << GeneratorProgram();
    Testing::TemporaryFolder folder;
    const fs::path out = folder.Path() / "content";
    ASSERT_EQ(RunGenerator(out), 0) << ReadFile(folder.Path() / "log.txt");
    int compared = 0;
    for (const auto& entry : fs::recursive_directory_iterator(out)) {
        if (!entry.is_regular_file()) {
            continue;
        }
        const fs::path relative = fs::relative(entry.path(), out);
        EXPECT_EQ(ReadFile(entry.path()), ReadFile(GeneratedRoot() / relative)) << relative << " differs";
        ++compared;
    }
    // The loop would also pass on a nearly empty folder; this floor makes sure that the comparison
    // really took place.
    EXPECT_GT(compared, 150);
    EXPECT_FALSE(fs::exists(out / "images" / "menu_buttons.png")) << "the text tier draws nothing";
}

TEST(GeneratorOutput, ASecondFullRunMakesEveryPictureSoundAndMovieByteForByteAlike) {
    // Drawing and sound making run on many threads; nothing may depend on their timing.
    Testing::TemporaryFolder folder;
    const fs::path out = folder.Path() / "content";
    const std::string source = "--source \"" + std::string(VINESNAP_CONTENT_SOURCE_DIR) + "\"";
    ASSERT_EQ(RunGenerator(out, "--jobs 7 " + source, false), 0) << ReadFile(folder.Path() / "log.txt");
    int pictures = 0;
    int media = 0;
    for (const auto& entry : fs::recursive_directory_iterator(out)) {
        const fs::path extension = entry.path().extension();
        const bool picture = extension == ".png";
        if (!picture && extension != ".wav" && extension != ".flac" && extension != ".mp4") {
            continue;
        }
        const fs::path relative = fs::relative(entry.path(), out);
        // Compared inside EXPECT_TRUE because EXPECT_EQ would print the binary contents of both
        // files on a mismatch.
        EXPECT_TRUE(ReadFile(entry.path()) == ReadFile(GeneratedRoot() / relative)) << relative << " differs";
        // The conditional yields one of the two counters itself, so the increment lands in
        // pictures for a .png and in media for the rest.
        ++(picture ? pictures : media);
    }
    EXPECT_GT(pictures, 190);
    // A lower bound of 213, since .mp4 files are counted in media as well.
    EXPECT_GE(media, 202 + 11) << "every sound and track is compared";
}

TEST(GeneratorOutput, HandWrittenSourcesAreCopiedVerbatim) {
    const fs::path source = VINESNAP_CONTENT_SOURCE_DIR;
    ASSERT_TRUE(fs::is_directory(source));
    for (const auto& entry : fs::recursive_directory_iterator(source)) {
        if (!entry.is_regular_file()) {
            continue;
        }
        const fs::path relative = fs::relative(entry.path(), source);
        // The font list and the voice folder are input to the generator and must not reach the
        // content. The first path component decides for voice: voice/voice_lines.txt begins with
        // "voice".
        if (relative == fs::path("fonts") / "fonts.txt" || *relative.begin() == "voice") {
            EXPECT_FALSE(fs::exists(GeneratedRoot() / relative)) << relative << " is not content";
            continue;
        }
        if (relative == "packlist.json") {
            continue; // written with the movies' names (PackListIsTheHandWrittenOneNamingTheMovies)
        }
        // A missing copy reads as "" and so differs from any source that is not empty.
        EXPECT_EQ(ReadFile(GeneratedRoot() / relative), ReadFile(entry.path())) << relative;
    }
}

TEST(GeneratorOutput, PackListIsTheHandWrittenOneNamingTheMovies) {
    nlohmann::json expected = ReadJsonFile(ContentSourceRoot() / "packlist.json");
    const nlohmann::json index = ReadJsonFile(GeneratedRoot() / "content-index.json");
    // Needed before the loop: on this non-const value, indexing a missing first entry would create
    // it instead of failing.
    ASSERT_TRUE(expected.contains("entries") && !expected["entries"].empty());
    for (const auto& [name, movie] : index["movies"].items()) {
        // Each movie adds one field to the first entry. A movie "intro" whose key is "k" gives
        // entries[0]["k"] = "intro".
        expected["entries"][0][movie["key"].get<std::string>()] = name;
    }
    EXPECT_EQ(ReadJsonFile(GeneratedRoot() / "packlist.json"), expected);
}

TEST(GeneratorOutput, WithoutAMovieEncoderThePackListNamesNoMovies) {
    // The menu flows skip the movie view when the pack list names no movie.
    Testing::ScopedEnvironment noEncoder{{"CONTENTGEN_NO_MOVIES", "1"}};
    Testing::TemporaryFolder folder;
    const fs::path out = folder.Path() / "content";
    // The variable is set before this call because the child process inherits the environment when
    // it starts. The run stays in the text tier, and the missing movies must not make it fail.
    ASSERT_EQ(RunGenerator(out, "--source \"" + ContentSourceRoot().string() + "\""), 0);
    EXPECT_NE(ReadFile(folder.Path() / "log.txt").find("warning"), std::string::npos) << "the skip is not reported";
    EXPECT_EQ(ReadJsonFile(out / "packlist.json"), ReadJsonFile(ContentSourceRoot() / "packlist.json"));
    EXPECT_TRUE(ReadJsonFile(out / "content-index.json")["movies"].empty());
}

TEST(GeneratorOutput, NarratorWordsThatMissOrAddALineStopTheBuildNamingIt) {
    struct Case {
        std::string lines;
        std::string named;
    };
    std::string all;
    // All the names but voice_fail_02, which the cases below leave out, add properly next to an
    // unknown name, or add without words.
    for (const char* line :
         {"voice_start_01", "voice_start_02", "voice_start_03", "voice_star_00a", "voice_star_00b", "voice_star_01a",
          "voice_star_01b", "voice_star_02a", "voice_star_02b", "voice_star_02c", "voice_star_03a", "voice_star_03b",
          "voice_star_03c", "voice_star_03d", "voice_star_03e", "voice_star_03f", "voice_fail_01"}) {
        all += std::string(line) + " Hello!\n";
    }
    const Case cases[] = {
        {all, "voice_fail_02"},                                                 // a line without words
        {all + "voice_fail_02 Oops!\nvoice_fail_03 Again!\n", "voice_fail_03"}, // a line the game never plays
        {all + "voice_fail_02\n", "voice_fail_02"},                             // a name without words
    };
    for (const Case& c : cases) {
        Testing::TemporaryFolder folder;
        folder.Write("src/voice/voice_lines.txt", c.lines);
        const fs::path out = folder.Path() / "content";
        // Failure alone is not enough, as a run can fail for other reasons; the log must also name
        // the line. A new folder for each case keeps an earlier log from answering.
        EXPECT_NE(RunGenerator(out, "--source \"" + (folder.Path() / "src").string() + "\""), 0) << c.named;
        EXPECT_NE(ReadFile(folder.Path() / "log.txt").find(c.named), std::string::npos)
            << ReadFile(folder.Path() / "log.txt");
    }
}

TEST(GeneratorOutput, FontsOfTheListArriveWithTheirLicences) {
    for (const FontListEntry& entry : ReadFontList()) {
        EXPECT_EQ(ReadFile(GeneratedRoot() / "fonts" / entry.name), ReadFile(entry.font)) << entry.name;
        for (const fs::path& licence : entry.licences) {
            // The font's stem goes before the licence's file name, so fonts whose licence files
            // share a name keep separate copies: good.ttf with licence.txt gives good-licence.txt.
            const fs::path copied = GeneratedRoot() / "fonts" / "LICENSES" /
                                    (fs::path(entry.name).stem().string() + "-" + licence.filename().string());
            EXPECT_EQ(ReadFile(copied), ReadFile(licence)) << copied;
        }
    }
}

TEST(GeneratorOutput, BadFontListLinesAreReportedAndSkipped) {
    Testing::TemporaryFolder folder;
    const std::string licence = folder.Write("licence.txt", "free").string();
    const std::string notice = folder.Write("other/NOTICE", "notice").string();
    // Same file name as the first licence but another folder and text, so both map to
    // clash-licence.txt.
    const std::string sameName = folder.Write("other/licence.txt", "shadow").string();
    const std::string font = folder.Write("face.ttf", "glyphs").string();
    folder.Write("src/fonts/fonts.txt", "# a comment line\n"
                                        "good.ttf " +
                                            font + " " + licence + " " + notice +
                                            "\n"
                                            "missing.ttf /no/such/font.ttf " +
                                            licence +
                                            "\n"
                                            "only-two-fields.ttf " +
                                            font +
                                            "\n"
                                            "../escape.ttf " +
                                            font + " " + licence +
                                            "\n"
                                            "clash.ttf " +
                                            font + " " + licence + " " + sameName + "\n");
    folder.Write("src/locales/en.json", "{}");
    const fs::path out = folder.Path() / "content";
    // Bad font lines are only reported, so the run must still succeed, unlike one with bad
    // narrator words.
    ASSERT_EQ(RunGenerator(out, "--source \"" + (folder.Path() / "src").string() + "\""), 0);
    const std::string log = ReadFile(folder.Path() / "log.txt");
    EXPECT_NE(log.find("does not exist"), std::string::npos) << log;
    EXPECT_NE(log.find("expected '<file name> <font path> <licence path>...'"), std::string::npos) << log;
    EXPECT_NE(log.find("must be a plain file name"), std::string::npos) << log;
    EXPECT_NE(log.find("would overwrite another one named clash-licence.txt"), std::string::npos) << log;
    EXPECT_EQ(ReadFile(out / "fonts" / "good.ttf"), "glyphs");
    EXPECT_EQ(ReadFile(out / "fonts" / "LICENSES" / "good-licence.txt"), "free");
    EXPECT_EQ(ReadFile(out / "fonts" / "LICENSES" / "good-NOTICE"), "notice");
    EXPECT_EQ(ReadFile(out / "fonts" / "LICENSES" / "clash-licence.txt"), "free") << "the first licence stays";
    EXPECT_FALSE(fs::exists(out / "fonts" / "missing.ttf"));
    EXPECT_FALSE(fs::exists(out / "fonts" / "only-two-fields.ttf"));
    // Seen from the fonts folder, "../escape.ttf" would land here, one level up.
    EXPECT_FALSE(fs::exists(out / "escape.ttf"));
    EXPECT_EQ(ReadFile(out / "locales" / "en.json"), "{}");
}

} // namespace
} // namespace Vinesnap::ContentTests
