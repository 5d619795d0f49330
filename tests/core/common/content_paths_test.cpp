/*
 * Pins how content names become paths and how those paths are opened. The first tests only build
 * or compare paths, so their folders need not exist; the later ones write files into a temporary
 * folder and read them back through the same static functions. Failures are told apart by kind:
 * blank path, missing file, folder in place of a file, damaged install. LoadXml turns such
 * failures into a null document, with a log line unless the path was blank.
 */
#include "core/common/content_paths.hpp"

#include "core/framework/core/damaged_content_error.hpp"
#include "core/framework/core/file_not_found_error.hpp"
#include "support/log_capture.hpp"
#include "support/temporary_content_folder.hpp"
#include "support/temporary_folder.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <stdexcept>

using Vinesnap::Helpers::ContentPaths;
using Vinesnap::Testing::LogCapture;
using Vinesnap::Testing::TemporaryContentFolder;

TEST(ContentPathsTest, BuildsTheRelativePathsOfEachKindOfContent) {
    // Only the image path carries the content/ prefix; the others start below the content folder.
    // The image extension comes from the caller, .json and .mp4 are added by the function, and a
    // sound name already includes its extension.
    EXPECT_EQ(ContentPaths::GetImagePath("menu_buttons", ".json"), "content/images/menu_buttons.json");
    EXPECT_EQ(ContentPaths::GetStringsPath("pt_br"), "locales/pt_br.json");
    EXPECT_EQ(ContentPaths::GetSoundEffectPath("tap.wav"), "sounds/sfx/tap.wav");
    EXPECT_EQ(ContentPaths::GetVideoPath("intro"), "video_hd/intro.mp4");
    EXPECT_EQ(ContentPaths::BackgroundsPath, "images/backgrounds");
    EXPECT_EQ(ContentPaths::AnimationsPath, "images/animations");
}

TEST(ContentPathsTest, ContentRootIsBesideTheExecutableUnlessInsideAnApplicationBundle) {
    struct Case {
        std::filesystem::path executableFolder;
        std::filesystem::path root;
    };
    // A bundle needs the run X.app, Contents, MacOS, matched without regard to case. The folder
    // names found keep their spelling, as in GAME.APP/contents, while Resources is added in one
    // fixed form. A folder below MacOS, such as plugins, still resolves to the bundle. A folder
    // named just .app counts too, although std::filesystem sees no extension in that name.
    const Case cases[] = {
        {"/opt/vinesnap/bin", "/opt/vinesnap/bin/content"},
        {"/Applications/Game.app/Contents/MacOS", "/Applications/Game.app/Contents/Resources/content"},
        {"/Applications/GAME.APP/contents/macos/", "/Applications/GAME.APP/contents/Resources/content"},
        {"/Applications/Game.app/Contents/MacOS/plugins", "/Applications/Game.app/Contents/Resources/content"},
        {"/home/dev/MacOS", "/home/dev/MacOS/content"},
        {"/home/dev/Contents/MacOS", "/home/dev/Contents/MacOS/content"},
        {"/x/.app/Contents/MacOS", "/x/.app/Contents/Resources/content"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ContentPaths::GetContentRootAbsolute(c.executableFolder), c.root) << c.executableFolder;
    }
}

TEST(ContentPathsTest, AFolderCountsAsAnApplicationBundleOnlyUnderAppContentsMacOS) {
    struct Case {
        std::filesystem::path folder;
        std::optional<std::filesystem::path> contents;
    };
    // The answer is the Contents folder itself, in the spelling given and without a trailing
    // slash. Leaving out either the .app folder or Contents gives nullopt, and a relative folder
    // gives a relative answer.
    const Case cases[] = {
        {"/Applications/Game.app/Contents/MacOS", "/Applications/Game.app/Contents"},
        {"/x/GAME.APP/contents/macos/bin", "/x/GAME.APP/contents"},
        {"/x/Game.app/Contents/MacOS/", "/x/Game.app/Contents"},
        {"/x/Game/Contents/MacOS", std::nullopt},
        {"/x/Game.app/MacOS", std::nullopt},
        {"/opt/vinesnap/bin", std::nullopt},
        {"relative/Game.app/Contents/MacOS", "relative/Game.app/Contents"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ContentPaths::FindApplicationBundleContents(c.folder), c.contents) << c.folder;
    }
}

TEST(ContentPathsTest, OpenStreamIgnoresEverythingUpToTheContentFolder) {
    TemporaryContentFolder content;
    content.Write("images/a.json", "atlas");
    content.Write("images/x.png", "png");
    // Same file name under another folder with different text, so that the last check can tell
    // which of the two was opened.
    content.Write("mods/images/x.png", "wrong one");
    // Each spelling comes down to images/a.json: whatever stands before and including a content
    // folder is dropped in either case, and backslashes count as separators.
    for (const char* path : {"images/a.json", "content/images/a.json", "C:/game/content/images/a.json",
                             "images\\a.json", "Content\\images\\a.json", "/opt/game/CONTENT/images/a.json"}) {
        EXPECT_EQ(ContentPaths::OpenStream(path), "atlas") << path;
    }
    // The prefix mods/content/ is dropped, which leaves images/x.png at the root and not the file
    // under mods.
    EXPECT_EQ(ContentPaths::OpenStream("mods/content/images/x.png"), "png");
}

TEST(ContentPathsTest, OpenStreamFailsForBlankMissingAndEscapingPaths) {
    TemporaryContentFolder content;
    content.Write("images/a.json", "atlas");
    LogCapture logs;
    EXPECT_THROW(ContentPaths::OpenStream(""), std::invalid_argument);
    EXPECT_THROW(ContentPaths::OpenStream("  \t"), std::invalid_argument);
    EXPECT_THROW(ContentPaths::OpenStream("images/missing.json"), Vinesnap::Framework::Core::FileNotFoundError)
        << "a missing file is told apart from one that is there but unusable";
    // A folder must raise a runtime_error that is not a FileNotFoundError. The narrower type is
    // caught first, because a handler for a base class placed above it would take both.
    try {
        ContentPaths::OpenStream("images");
        ADD_FAILURE() << "a folder opened";
    } catch (const Vinesnap::Framework::Core::FileNotFoundError&) {
        ADD_FAILURE() << "a folder is there";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "Content file 'images' is a folder.");
    }
    EXPECT_THROW(ContentPaths::OpenStream("/etc/passwd"), std::runtime_error);
    // Once the part up to content/ is dropped, ../../a.json remains, which climbs out of the
    // content folder.
    EXPECT_THROW(ContentPaths::OpenStream("mods/content/../../a.json"), std::runtime_error);
}

TEST(ContentPathsTest, AMissingContentFolderOrAFileInItsPlaceIsADamagedInstall) {
    Vinesnap::Testing::TemporaryFolder install;
    // Builds three situations in one folder: a proper content folder, a plain file named content
    // under file/, and nothing at all under none/.
    install.Write("content/packlist.json", "[]");
    install.Write("file/content", "not a folder");
    EXPECT_NO_THROW(ContentPaths::RequireContentFolder(install.Path() / "content"));
    const struct {
        std::filesystem::path folder;
        // Only the end of the message, starting at the quote that closes the path; the check below
        // puts the common beginning and the folder in front of it.
        std::string message;
    } cases[] = {
        {install.Path() / "none" / "content", "' is missing. Reinstalling the game mends it."},
        {install.Path() / "file" / "content", "' is not a folder. Reinstalling the game mends it."},
    };
    for (const auto& c : cases) {
        try {
            ContentPaths::RequireContentFolder(c.folder);
            ADD_FAILURE() << c.folder;
        } catch (const Vinesnap::Framework::Core::DamagedContentError& error) {
            EXPECT_EQ(error.what(), "The game's content folder '" + c.folder.string() + c.message);
            EXPECT_EQ(error.Path(), c.folder.string());
        }
    }
}

TEST(ContentPathsTest, LoadXmlAnswersTheDocumentOrNothing) {
    TemporaryContentFolder content;
    content.Write("maps/level.xml", "<map width=\"3\"><layer/></map>");
    // JSON has no XML element, so this file is found and read but cannot be parsed, unlike
    // maps/missing.xml, which is not there.
    content.Write("maps/broken.xml", "{ \"not\": \"xml\" }");
    LogCapture logs;

    const auto document = ContentPaths::LoadXml("maps/level.xml");
    // Fatal, because the next check dereferences the document.
    ASSERT_NE(document, nullptr);
    EXPECT_STREQ(document->document_element().name(), "map");

    EXPECT_EQ(ContentPaths::LoadXml(""), nullptr);
    // Has to come before the failing loads below, which do write to the log.
    EXPECT_TRUE(logs.Entries().empty()) << "a blank path is answered silently";

    EXPECT_EQ(ContentPaths::LoadXml("maps/broken.xml"), nullptr);
    EXPECT_EQ(ContentPaths::LoadXml("maps/missing.xml"), nullptr);
    // Both a parse failure and a missing file are logged under this one event name, in the order
    // of the calls: broken.xml first, missing.xml second.
    const auto lines = logs.WithName("XmlLoadFailed");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].Category, "Content.Xml");
    EXPECT_EQ(lines[0].Message, "Could not load XML content 'maps/broken.xml'");
    EXPECT_FALSE(lines[0].Exception.empty());
    EXPECT_EQ(lines[1].Field("FileName"), "maps/missing.xml");
}
