/*
 * Pins down how the text of the native crash box is prepared and how its buttons compare and
 * print; no test opens a box. WrapMessage is checked twice: against a table of exact results, and
 * on a long crash-like text that Lines splits again so that each line can be measured.
 */
#include "desktop/crash/native_message_box.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

namespace Vinesnap::Desktop::Crash {
namespace {

// A line feed at the very end adds no empty last entry, and a '\r' stays in its line, so the
// caller can look for one.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

TEST(NativeMessageBoxTest, WrapMessageBreaksLongLinesAtTheirLastSpaceOrCutsThemHard) {
    const std::string a80(80, 'a');
    // The limit counts UTF-16 units, so after 79 b's the pair would take indexes 79 and 80 and
    // straddle the cut; it moves to the next line whole.
    const std::string b79(79, 'b');
    const std::string pair = "\xF0\x9F\x94\xA2"; // one character, two UTF-16 units
    struct Case {
        const char* name;
        std::string text;
        std::string wrapped;
    };
    // A line holds 80 units, and the space that ends it may sit just past them, at index 80. In
    // "aaa bbb " plus 75 c's the next space is at index 83, too far, so the break falls back to
    // index 7.
    const Case cases[] = {
        {"every line ending becomes LF",
         "one\r\ntwo\rthree\nfour\xE2\x80\xA8"
         "five",
         "one\ntwo\nthree\nfour\nfive"},
        {"200 characters without a space", std::string(200, 'x'),
         std::string(80, 'x') + "\n" + std::string(80, 'x') + "\n" + std::string(40, 'x')},
        {"a space at index 80 breaks there and is dropped", a80 + " rest", a80 + "\nrest"},
        {"the last space up to index 80 wins", "aaa bbb " + std::string(75, 'c') + " ddd",
         "aaa bbb\n" + std::string(75, 'c') + " ddd"},
        {"a space only at index 0 is no place to break", " " + std::string(99, 'z'),
         " " + std::string(79, 'z') + "\n" + std::string(20, 'z')},
        {"a surrogate pair at 79 and 80 stays whole", b79 + pair + "tail", b79 + "\n" + pair + "tail"},
        {"short lines and empty ones stay", "short\n\nlines\n", "short\n\nlines\n"},
        {"nothing", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NativeMessageBox::WrapMessage(c.text), c.wrapped) << c.name;
    }
}

TEST(NativeMessageBoxTest, WrappedCrashTextHasNoLineOverEightyUnits) {
    const std::string text = "The game stopped unexpectedly.\r\n\r\nInvalidOperationError: " + std::string(300, 'q') +
                             " and some words after it, " + std::string(50, 'w') + "\r\n\r\nThe end.";
    for (const std::string& line : Lines(NativeMessageBox::WrapMessage(text))) {
        // The text is plain ASCII, so size() in bytes equals the count of UTF-16 units.
        EXPECT_LE(line.size(), 80u) << line;
        EXPECT_EQ(line.find('\r'), std::string::npos);
    }
}

TEST(NativeMessageBoxTest, ButtonsCompareByValueAndNameTheirFields) {
    const NativeMessageBox::Button open{1, "Open log location", 0};
    EXPECT_EQ(open, (NativeMessageBox::Button{1, "Open log location", 0}));
    EXPECT_NE(open, (NativeMessageBox::Button{1, "Open log location", 3}));
    EXPECT_EQ(open.ToString(), "Button { Id = 1, Text = Open log location, Flags = 0 }");
}

} // namespace
} // namespace Vinesnap::Desktop::Crash
