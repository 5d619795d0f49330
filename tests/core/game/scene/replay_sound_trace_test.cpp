// The replay's silent audio device: what the sound manager starts through it is written down with
// its tick, and only sounds the content folder has are heard.

#include "core/game/scene/replay_sound_trace.hpp"

#include "core/framework/core/preference_keys.hpp"
#include "core/framework/core/preferences.hpp"
#include "core/framework/media/sound_mgr.hpp"
#include "support/runtime_sandbox.hpp"
#include "support/temporary_folder.hpp"

#include <gtest/gtest.h>

namespace Vinesnap::GameMain {
namespace {

using Framework::Media::SoundMgr;
namespace Keys = Framework::Core::PreferenceKeys;

class ReplaySoundTraceTest : public ::testing::Test {
protected:
    void SetUp() override {
        content.Write("sounds/sfx/tap.wav", "RIFF");
        content.Write("sounds/sfx/electric.wav", "RIFF");
        Framework::Core::Preferences::SetBooleanForKey(true, Keys::SOUND_ON, false);
        SoundMgr::set_LoopedSoundsEnabled(true);
        SoundMgr::set_AudioBackend(&trace);
    }
    void TearDown() override { SoundMgr::set_AudioBackend(nullptr); }

    Testing::RuntimeSandbox sandbox;
    Testing::TemporaryFolder content;
    ReplaySoundTrace trace{content.Path()};
};

TEST_F(ReplaySoundTraceTest, WritesDownEverySoundStartedWithItsTickAndWhetherItLoops) {
    trace.SetTick(3);
    SoundMgr::PlaySound("tap");
    trace.SetTick(7);
    SoundMgr::PlaySoundLooped("electric");
    SoundMgr::PlaySound("tap");
    ASSERT_EQ(trace.Heard().size(), 3u);
    EXPECT_EQ(trace.Heard()[0].Line(), "[sound] 3 tap");
    EXPECT_EQ(trace.Heard()[1].Line(), "[sound] 7 electric loop");
    EXPECT_EQ(trace.Heard()[2].Line(), "[sound] 7 tap");
}

TEST_F(ReplaySoundTraceTest, HearsNothingTheGameWouldNotPlay) {
    // No file for it: the game's device could not load it either.
    SoundMgr::PlaySound("bubble");
    // The player's sound switch is off.
    Framework::Core::Preferences::SetBooleanForKey(false, Keys::SOUND_ON, false);
    SoundMgr::PlaySound("tap");
    Framework::Core::Preferences::SetBooleanForKey(true, Keys::SOUND_ON, false);
    // Looped sounds are off once a level is won.
    SoundMgr::set_LoopedSoundsEnabled(false);
    SoundMgr::PlaySoundLooped("electric");
    EXPECT_TRUE(trace.Heard().empty());
}

} // namespace
} // namespace Vinesnap::GameMain
