/*
 * Checks which voice lines FizzworkVoice plays by watching a fake audio backend. Each call adds
 * either one instance or none to the backend's list, so the tests compare the list's size and read
 * the name of its last entry. Theme, preferences and random generator are shared state, which the
 * fixture sets before every test. A line still playing blocks the next one, so a test that wants
 * another line has to end the current one first.
 */
#include "core/game/seasonal/fizzwork_voice.hpp"

#include "core/framework/core/math_helper.hpp"
#include "core/framework/core/preference_keys.hpp"
#include "core/framework/core/preferences.hpp"
#include "core/framework/media/audio_backend.hpp"
#include "core/game/menus/menu_theme.hpp"
#include "support/fake_audio_backend.hpp"
#include "support/runtime_sandbox.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace Vinesnap::GameMain {
namespace {

using Framework::Core::MathHelper;
using Framework::Core::Preferences;
using Framework::Media::AudioPlaybackState;
namespace Keys = Framework::Core::PreferenceKeys;

class FizzworkVoiceTest : public ::testing::Test {
protected:
    // Everything a line needs is switched on, so a silent call is due to what the test changed or
    // to the random draw. The fixed seed makes the lines drawn the same on every run.
    void SetUp() override {
        Preferences::SetBooleanForKey(true, Keys::SOUND_ON, false);
        Preferences::SetBooleanForKey(true, Keys::PREFS_FZW_VOICE_ON, false);
        MenuTheme::set_Active(MenuStyle::Fizzwork);
        MathHelper::SeedSharedRandom(8140);
    }
    void TearDown() override {
        // The active theme is static and would otherwise carry over into other tests.
        MenuTheme::set_Active(MenuStyle::Classic);
        Vinesnap::Testing::RuntimeSandbox::DisposeRuntime();
    }

    // The line the last instance played, "" when none was played.
    std::string LastLine() const {
        if (audio.Instances().empty()) {
            return "";
        }
        const std::string& path = audio.Instances().back().path;
        // Keeps what follows the last slash. Without a slash rfind gives npos, and adding 1 wraps
        // to 0, which keeps the whole path.
        return path.substr(path.rfind('/') + 1);
    }

    // Lets the line playing now end.
    void FinishLine() {
        if (!audio.Instances().empty()) {
            audio.FinishPlaying(audio.Instances().back().path);
        }
    }

    // Declared before the backend, so it is built first and destroyed last.
    Vinesnap::Testing::RuntimeSandbox sandbox;
    Vinesnap::Testing::FakeAudioBackend audio;
};

TEST_F(FizzworkVoiceTest, TheClassicThemeIsSilentWhateverHappens) {
    MenuTheme::set_Active(MenuStyle::Classic);
    // Many rounds, because a single silent call could also be an unlucky draw.
    for (int i = 0; i < 40; ++i) {
        FizzworkVoice::LevelStarted();
        FizzworkVoice::LevelWon(i % 4);
        FizzworkVoice::LevelRestarting();
    }
    EXPECT_TRUE(audio.Instances().empty());
}

TEST_F(FizzworkVoiceTest, ToggleFlipsThePreferenceStopsTheLineAndConfirmsSwitchingOn) {
    for (MenuStyle style : {MenuStyle::Fizzwork, MenuStyle::Classic}) {
        SCOPED_TRACE(static_cast<int>(style));
        // Back to the speaking theme, and the confirmation of the previous round is ended;
        // otherwise LevelStarted would be silent. The style under test is set only once the line
        // plays.
        MenuTheme::set_Active(MenuStyle::Fizzwork);
        FinishLine();
        FizzworkVoice::LevelStarted();
        MenuTheme::set_Active(style);
        ASSERT_EQ(audio.Instances().back().state, AudioPlaybackState::Playing);
        // Cleared so that the request found below can only come from Toggle.
        Preferences::set_GameSaveRequested(false);

        FizzworkVoice::Toggle();
        EXPECT_FALSE(Preferences::GetBooleanForKey(Keys::PREFS_FZW_VOICE_ON));
        EXPECT_TRUE(Preferences::get_GameSaveRequested());
        EXPECT_EQ(audio.Instances().back().state, AudioPlaybackState::Stopped) << "switching off stops the line";
        const std::size_t played = audio.Instances().size();

        FizzworkVoice::Toggle();
        EXPECT_TRUE(Preferences::GetBooleanForKey(Keys::PREFS_FZW_VOICE_ON));
        // Exactly one new line, the same one each time, and under the classic theme as well.
        ASSERT_EQ(audio.Instances().size(), played + 1);
        EXPECT_EQ(LastLine(), "voice_start_03");
    }
}

TEST_F(FizzworkVoiceTest, WithTheVoiceOffNothingIsSaid) {
    // Switches the voice off. No line has played yet, so the list must still be empty at the end.
    FizzworkVoice::Toggle();
    for (int i = 0; i < 20; ++i) {
        FizzworkVoice::LevelStarted();
        FizzworkVoice::LevelWon(3);
        FizzworkVoice::LevelRestarting();
    }
    EXPECT_TRUE(audio.Instances().empty());
}

TEST_F(FizzworkVoiceTest, ALevelStartSaysOneOfTheThreeStartLines) {
    std::set<std::string> said;
    for (int i = 0; i < 40; ++i) {
        FizzworkVoice::LevelStarted();
        said.insert(LastLine());
        // Needed in each round, or the first line would block all the others.
        FinishLine();
    }
    EXPECT_EQ(said, (std::set<std::string>{"voice_start_01", "voice_start_02", "voice_start_03"}));
}

// The full set of lines for a number of stars; comparing whole sets catches both a wrong line and
// one that never comes.
struct WinCase {
    int stars;
    std::set<std::string> lines;
};

TEST_F(FizzworkVoiceTest, AWinSpeaksOnHalfTheDrawsWithALineForItsStarsClamped) {
    // The rows for -1 and 5 repeat those for 0 and 3: the stars are clamped at both ends.
    const WinCase cases[] = {
        {-1, {"voice_star_00a", "voice_star_00b"}},
        {0, {"voice_star_00a", "voice_star_00b"}},
        {1, {"voice_star_01a", "voice_star_01b"}},
        {2, {"voice_star_02a", "voice_star_02b", "voice_star_02c"}},
        {3,
         {"voice_star_03a", "voice_star_03b", "voice_star_03c", "voice_star_03d", "voice_star_03e", "voice_star_03f"}},
        {5,
         {"voice_star_03a", "voice_star_03b", "voice_star_03c", "voice_star_03d", "voice_star_03e", "voice_star_03f"}},
    };
    for (const WinCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.stars << " stars");
        std::set<std::string> said;
        for (std::uint64_t seed = 1; seed <= 60; ++seed) {
            // Makes the draw itself first, then seeds again so that LevelWon meets the same
            // number. This relies on the choice to speak being the first thing LevelWon draws.
            MathHelper::SeedSharedRandom(seed);
            const bool speaks = MathHelper::RND_RANGE(0, 1) == 0;
            MathHelper::SeedSharedRandom(seed);
            const std::size_t before = audio.Instances().size();
            FizzworkVoice::LevelWon(c.stars);
            ASSERT_EQ(audio.Instances().size(), before + (speaks ? 1 : 0)) << "seed " << seed;
            if (speaks) {
                said.insert(LastLine());
                FinishLine();
            }
        }
        EXPECT_EQ(said, c.lines);
    }
}

TEST_F(FizzworkVoiceTest, ARestartSpeaksOnlyWhenItsDrawFromZeroToTenIsBelowFour) {
    int spoken = 0;
    for (std::uint64_t seed = 1; seed <= 120; ++seed) {
        MathHelper::SeedSharedRandom(seed);
        // Both ends are included, so 4 of 11 values speak, about 44 of the 120 seeds. The bounds
        // at the end leave wide room around that.
        const bool speaks = MathHelper::RND_RANGE(0, 10) < 4;
        MathHelper::SeedSharedRandom(seed);
        const std::size_t before = audio.Instances().size();
        FizzworkVoice::LevelRestarting();
        ASSERT_EQ(audio.Instances().size(), before + (speaks ? 1 : 0)) << "seed " << seed;
        if (speaks) {
            ++spoken;
            EXPECT_TRUE(LastLine() == "voice_fail_01" || LastLine() == "voice_fail_02") << LastLine();
            FinishLine();
        }
    }
    EXPECT_GT(spoken, 20);
    EXPECT_LT(spoken, 70);
}

TEST_F(FizzworkVoiceTest, NoLineStartsOverOneStillPlaying) {
    FizzworkVoice::LevelStarted();
    ASSERT_EQ(audio.Instances().size(), 1u);
    // Half the wins alone would speak if they were not blocked, so thirty rounds with no new
    // instance cannot be luck.
    for (int i = 0; i < 30; ++i) {
        FizzworkVoice::LevelWon(3);
        FizzworkVoice::LevelRestarting();
    }
    EXPECT_EQ(audio.Instances().size(), 1u);
    EXPECT_EQ(audio.Instances()[0].state, AudioPlaybackState::Playing);
}

} // namespace
} // namespace Vinesnap::GameMain
