/*
 * Checks that AppVersion::Abbreviate cuts a full commit identifier in the build metadata to seven
 * characters, and that the running build resolves to a real version.
 */
#include "core/framework/core/app_version.hpp"

#include <gtest/gtest.h>

namespace Vinesnap::Framework::Core {
namespace {

TEST(AppVersionTest, CommitIdentifiersInTheBuildMetadataAreShortened) {
    const std::string commit = "0123456789abcdefABCDEF0123456789abcdef01";
    const std::string notHex = "g123456789abcdef0123456789abcdef01234567";
    struct Case {
        std::string text;
        std::string expected;
    };
    // Only a part of exactly 40 hex digits after the plus sign is cut, even between other dotted
    // parts. With 39 digits, a letter outside a-f, or a second plus sign, the text comes back
    // unchanged.
    for (const Case& c : {Case{"1.2.3", "1.2.3"}, Case{"1.2.3+" + commit, "1.2.3+0123456"},
                          Case{"1.2.3+build." + commit + ".x", "1.2.3+build.0123456.x"},
                          Case{"1.2.3+" + commit.substr(0, 39), "1.2.3+" + commit.substr(0, 39)},
                          Case{"1.2.3+" + notHex, "1.2.3+" + notHex}, Case{"1.2.3+", "1.2.3+"},
                          Case{"1+" + commit + "+" + commit, "1+" + commit + "+" + commit}}) {
        EXPECT_EQ(AppVersion::Abbreviate(c.text), c.expected) << c.text;
    }
}

TEST(AppVersionTest, TheBuildCarriesItsVersion) {
    EXPECT_FALSE(AppVersion::VersionNumber().empty());
    EXPECT_EQ(AppVersion::get_Version(), AppVersion::Resolve());
    EXPECT_NE(AppVersion::get_Version(), "Unknown");
}

} // namespace
} // namespace Vinesnap::Framework::Core
