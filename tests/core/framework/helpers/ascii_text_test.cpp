/*
 * Checks text helpers that fold case for ASCII letters alone and leave other bytes untouched.
 */
#include "core/framework/helpers/ascii_text.hpp"

#include <gtest/gtest.h>

using namespace Vinesnap::Framework::Helpers;

TEST(AsciiTextTest, CaseIsFoldedForAsciiLettersOnly) {
    EXPECT_EQ(ToLowerAscii("Game.APP/\xC3\x89t\xC3\xA9"), "game.app/\xC3\x89t\xC3\xA9");
    EXPECT_TRUE(EqualsIgnoringCase("MacOS", "macos"));
    EXPECT_FALSE(EqualsIgnoringCase("\xC3\x89", "\xC3\xA9")) << "non-ASCII bytes compare exactly";
    EXPECT_FALSE(EqualsIgnoringCase("abc", "abcd"));
}

TEST(AsciiTextTest, FindIgnoringCaseFindsEachOccurrenceFromAPlace) {
    EXPECT_EQ(FindIgnoringCase("/home/ANN/x/ann", "ann"), 6u);
    // Starting at 7 skips the match at 6, so the next one, at 12, is found; positions count from
    // the start of the whole text.
    EXPECT_EQ(FindIgnoringCase("/home/ANN/x/ann", "ann", 7), 12u);
    EXPECT_EQ(FindIgnoringCase("an", "ann"), std::string_view::npos);
    // An empty needle finds nothing, unlike std::string_view::find, which would return 0.
    EXPECT_EQ(FindIgnoringCase("anything", ""), std::string_view::npos);
}

TEST(AsciiTextTest, BlankMeansOnlySpacesTabsAndLineBreaks) {
    EXPECT_TRUE(IsBlank(""));
    EXPECT_TRUE(IsBlank(" \t\r\n\v\f"));
    EXPECT_FALSE(IsBlank(" x "));
    // The explicit length keeps the NUL as a one-character text; without it the view would be
    // empty and therefore blank.
    EXPECT_FALSE(IsBlank(std::string_view("\0", 1)));
}
