/*
 * Checks the greeting line of a playtest: FormatLine puts a fixed prefix before the trimmed
 * version, and Announce writes that line plus a newline to a stream and returns it without the
 * newline.
 */
#include "core/game/scene/playtest_handshake.hpp"

#include "core/framework/core/app_version.hpp"

#include <gtest/gtest.h>

#include <sstream>

namespace Vinesnap::GameMain {
namespace {

TEST(PlaytestHandshakeTest, LineCarriesTheProtocolAndTheTrimmedVersion) {
    EXPECT_EQ(PlaytestHandshake::FormatLine(" 1.2.3+abc \n"), "vynx-playtest 1 1.2.3+abc");
    // Blanks trim to nothing, and "unknown" then fills the version's place.
    EXPECT_EQ(PlaytestHandshake::FormatLine("  "), "vynx-playtest 1 unknown");
}

TEST(PlaytestHandshakeTest, AnnounceWritesOneLineAndAnswersIt) {
    std::ostringstream out;
    const std::string line = PlaytestHandshake::Announce(out);
    EXPECT_EQ(out.str(), line + "\n");
    EXPECT_EQ(line, "vynx-playtest 1 " + std::string(Framework::Core::AppVersion::InformationalVersion()));
}

} // namespace
} // namespace Vinesnap::GameMain
