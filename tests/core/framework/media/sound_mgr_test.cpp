/*
 * Drives the static SoundMgr against a fake audio backend that records loads, instances and their
 * states. A sound request passes the preference checks, fetches a cached or newly loaded effect,
 * starts an instance and puts it on the one-shot or loop list, from which it is later released.
 * Music goes straight to the backend and has no list. Instances are indexed in creation order and
 * stay in the fake's record after disposal, so tests can look back at them. Since SoundMgr is
 * static, its state has to be torn down after each test.
 */
#include "core/framework/media/sound_mgr.hpp"

#include "core/framework/core/math_helper.hpp"
#include "core/framework/core/preference_keys.hpp"
#include "core/framework/core/preferences.hpp"
#include "support/fake_audio_backend.hpp"
#include "support/log_capture.hpp"
#include "support/runtime_sandbox.hpp"

#include <gtest/gtest.h>

#include <array>
#include <string_view>

namespace Vinesnap::Framework::Media {
namespace {

using Core::Preferences;
using Testing::FakeAudioBackend;
namespace Keys = Core::PreferenceKeys;

// The base class calls TearDown before the members are destroyed, so the runtime is disposed of
// while the fake backend still exists. The sandbox is declared first and therefore outlives the
// backend.
class SoundMgrTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The three switches are set explicitly, so that no test depends on their defaults. Tests
        // that need one off turn it off themselves.
        Preferences::SetBooleanForKey(true, Keys::SOUND_ON, false);
        Preferences::SetBooleanForKey(true, Keys::MUSIC_ON, false);
        Preferences::SetBooleanForKey(true, Keys::PREFS_FZW_VOICE_ON, false);
        SoundMgr::set_LoopedSoundsEnabled(true);
        // A fixed seed makes the random picks repeatable, so the tests that count draws give the
        // same result on each run.
        Core::MathHelper::SeedSharedRandom(7);
    }
    void TearDown() override { Testing::RuntimeSandbox::DisposeRuntime(); }

    Testing::RuntimeSandbox sandbox;
    FakeAudioBackend audio;
};

TEST_F(SoundMgrTest, OneShotLoadsItsEffectOnceAndTracksEveryInstance) {
    ISoundInstance* first = SoundMgr::PlaySoundTracked("tap");
    ISoundInstance* second = SoundMgr::PlaySoundTracked("tap");

    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // The second play reuses the cached effect, yet both instances are separate and tracked.
    EXPECT_EQ(audio.LoadCount("sounds/sfx/tap"), 1);
    ASSERT_EQ(audio.Instances().size(), 2u);
    EXPECT_FALSE(audio.Instances()[0].looped);
    EXPECT_EQ(SoundMgr::TrackedCount(SoundMgr::SoundList::OneShots), 2u);
}

TEST_F(SoundMgrTest, FinishedOneShotsAreReleasedByTheNextOne) {
    SoundMgr::PlaySound("tap");
    audio.FinishPlaying("sounds/sfx/tap");
    // Finishing does not take an instance off the list by itself. Starting the next one-shot
    // sweeps out the finished tap, which leaves just the button.
    SoundMgr::PlaySound("button");

    EXPECT_EQ(SoundMgr::TrackedCount(SoundMgr::SoundList::OneShots), 1u);
    EXPECT_TRUE(audio.Instances()[0].disposed);
    EXPECT_FALSE(audio.Instances()[1].disposed);
}

TEST_F(SoundMgrTest, SoundOffPlaysAndLoadsNothing) {
    Preferences::SetBooleanForKey(false, Keys::SOUND_ON, false);

    EXPECT_EQ(SoundMgr::PlaySoundTracked("tap"), nullptr);
    EXPECT_EQ(SoundMgr::PlaySoundLooped("electric"), nullptr);
    // The preference is checked before anything is loaded, so the backend sees no call at all.
    EXPECT_TRUE(audio.calls.empty());
}

TEST_F(SoundMgrTest, LoopedSoundsPlayOnlyWhileTheSwitchIsOn) {
    SoundMgr::set_LoopedSoundsEnabled(false);
    EXPECT_EQ(SoundMgr::PlaySoundLooped("electric"), nullptr);

    SoundMgr::set_LoopedSoundsEnabled(true);
    ISoundInstance* loop = SoundMgr::PlaySoundLooped("electric");
    ASSERT_NE(loop, nullptr);
    EXPECT_TRUE(audio.Instances().back().looped);

    // Stopping a tracked sound does three things: it stops the instance, disposes of it and takes
    // it off its list.
    SoundMgr::StopTrackedSound(SoundMgr::SoundList::Loops, loop);
    EXPECT_EQ(SoundMgr::TrackedCount(SoundMgr::SoundList::Loops), 0u);
    EXPECT_EQ(audio.Instances().back().state, AudioPlaybackState::Stopped);
    EXPECT_TRUE(audio.Instances().back().disposed);
}

TEST_F(SoundMgrTest, StoppingTheLoopsLeavesTheOneShotsPlaying) {
    SoundMgr::PlaySoundLooped("electric");
    SoundMgr::PlaySound("tap");
    SoundMgr::StopLoopedSounds();
    EXPECT_EQ(SoundMgr::TrackedCount(SoundMgr::SoundList::Loops), 0u);
    EXPECT_EQ(SoundMgr::TrackedCount(SoundMgr::SoundList::OneShots), 1u);
    EXPECT_TRUE(audio.Instances()[0].disposed);
    EXPECT_FALSE(audio.Instances()[1].disposed);
}

TEST_F(SoundMgrTest, InstanceReleasedEarlierCanStillBeHandedToStopTrackedSound) {
    ISoundInstance* loop = SoundMgr::PlaySoundLooped("electric");
    SoundMgr::StopAllSounds(); // releases the instance the caller still holds

    // The pointer may dangle by now, so it can only be compared with the entries of the list and
    // never followed. A null pointer is accepted in the same way.
    SoundMgr::StopTrackedSound(SoundMgr::SoundList::Loops, loop);
    SoundMgr::StopTrackedSound(SoundMgr::SoundList::Loops, nullptr);
    EXPECT_EQ(SoundMgr::TrackedCount(SoundMgr::SoundList::Loops), 0u);
}

// A pointer is a weak handle, since a new instance can get the address of a released one. A serial
// stays unique, so an outdated one finds nothing to stop. In the fake's record, instance 0 is the
// first loop, 1 the tap and 2 the second loop.
TEST_F(SoundMgrTest, ASerialStopsOnlyItsOwnInstanceAndNothingOnceThatWasReleased) {
    const std::uint64_t loop = SoundMgr::SerialOf(SoundMgr::SoundList::Loops, SoundMgr::PlaySoundLooped("electric"));
    const std::uint64_t tap = SoundMgr::SerialOf(SoundMgr::SoundList::OneShots, SoundMgr::PlaySoundTracked("tap"));
    // Zero is the answer for an instance that is not there, so a real serial must differ from it.
    ASSERT_NE(loop, 0u);
    ASSERT_NE(tap, 0u);
    EXPECT_NE(loop, tap);
    // The serial of the other list stops nothing.
    SoundMgr::StopTrackedSound(SoundMgr::SoundList::OneShots, loop);
    EXPECT_EQ(audio.Instances()[0].state, AudioPlaybackState::Playing);
    SoundMgr::StopLoopedSounds();
    const std::uint64_t again = SoundMgr::SerialOf(SoundMgr::SoundList::Loops, SoundMgr::PlaySoundLooped("electric"));
    EXPECT_NE(again, loop) << "a serial is never given twice";
    // The first loop was released above. Its serial must not hit the loop that took its place.
    SoundMgr::StopTrackedSound(SoundMgr::SoundList::Loops, loop);
    EXPECT_EQ(audio.Instances()[2].state, AudioPlaybackState::Playing);
    SoundMgr::StopTrackedSound(SoundMgr::SoundList::OneShots, tap);
    EXPECT_EQ(audio.Instances()[1].state, AudioPlaybackState::Stopped);
    EXPECT_EQ(SoundMgr::SerialOf(SoundMgr::SoundList::OneShots, nullptr), 0u);
}

TEST_F(SoundMgrTest, AnotherDeviceStartsWithoutTheEffectsOfTheOldOne) {
    SoundMgr::PlaySoundLooped("electric");
    ASSERT_TRUE(SoundMgr::IsCached("electric"));
    {
        // Constructing a second backend makes it the current device, which is enough to drop the
        // effects and instances of the first.
        FakeAudioBackend other;
        // The old device's effect is unloaded and its instance released, not kept for the new one.
        EXPECT_FALSE(SoundMgr::IsCached("electric"));
        EXPECT_EQ(audio.effectsAlive["sounds/sfx/electric"], 0);
        EXPECT_TRUE(audio.Instances()[0].disposed);
        SoundMgr::PlaySoundLooped("electric");
        EXPECT_EQ(other.LoadCount("sounds/sfx/electric"), 1);
    }
    // The second backend is gone here, and the loop started on it has left the list as well.
    EXPECT_EQ(SoundMgr::TrackedCount(SoundMgr::SoundList::Loops), 0u);
}

TEST_F(SoundMgrTest, MissingSoundLogsOneWarningAndIsTriedAgainEveryTime) {
    Testing::LogCapture logs;
    audio.missing.insert("sounds/sfx/tap");

    // A failed load is not remembered as a result, so each request goes to the backend again. Only
    // the warning is held back after the first time: three loads, one log entry.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(SoundMgr::PlaySoundTracked("tap"), nullptr);
    }

    EXPECT_EQ(logs.Count("LoadFailed"), 1u);
    EXPECT_EQ(logs.WithName("LoadFailed")[0].Message, "Could not load sound 'tap'");
    EXPECT_EQ(audio.LoadCount("sounds/sfx/tap"), 3);
    EXPECT_FALSE(SoundMgr::IsCached("tap"));
}

TEST_F(SoundMgrTest, InstanceThatRefusesToStartIsLoggedAndNotTracked) {
    Testing::LogCapture logs;
    audio.refusePlay.insert("sounds/sfx/tap");

    EXPECT_EQ(SoundMgr::PlaySoundTracked("tap"), nullptr);
    EXPECT_EQ(logs.Count("PlayFailed"), 1u);
    EXPECT_EQ(SoundMgr::TrackedCount(SoundMgr::SoundList::OneShots), 0u);
    // The instance was created before it refused to start, so it has to be disposed of even though
    // it never reached the list.
    ASSERT_EQ(audio.Instances().size(), 1u);
    EXPECT_TRUE(audio.Instances()[0].disposed) << "its track is given back";
}

TEST_F(SoundMgrTest, GetSoundAnswersNoneForBlankAndMusicNames) {
    EXPECT_EQ(SoundMgr::GetSound(""), nullptr);
    // A music name is turned away before the backend is asked, so music is not loaded as an
    // effect.
    EXPECT_EQ(SoundMgr::GetSound("menu_music"), nullptr);
    EXPECT_TRUE(audio.calls.empty());
}

TEST_F(SoundMgrTest, VoiceLineNeverInterruptsTheOneStillPlaying) {
    SoundMgr::PlayVoice("voice_start_01");
    // The second line is dropped, not queued: nothing plays it later unless it is requested again.
    SoundMgr::PlayVoice("voice_start_02");
    ASSERT_EQ(audio.Instances().size(), 1u);

    audio.FinishPlaying("sounds/sfx/voice_start_01");
    SoundMgr::PlayVoice("voice_start_02");
    ASSERT_EQ(audio.Instances().size(), 2u);
    EXPECT_EQ(audio.Instances()[1].path, "sounds/sfx/voice_start_02");

    SoundMgr::StopVoice();
    EXPECT_EQ(audio.Instances()[1].state, AudioPlaybackState::Stopped);
    // Stopping the voice frees the slot at once, so the next line need not wait for anything to
    // finish.
    SoundMgr::PlayVoice("voice_start_03");
    EXPECT_EQ(audio.Instances().size(), 3u);
}

TEST_F(SoundMgrTest, VoiceLineAfterItsInstanceWasReleasedPlays) {
    SoundMgr::PlayVoice("voice_start_01");
    SoundMgr::StopAllSounds();

    // StopAllSounds released the instance of the first line. The check for a line still playing
    // must notice that and neither read the released instance nor block this one.
    SoundMgr::PlayVoice("voice_start_02");
    EXPECT_EQ(audio.Instances().size(), 2u);
}

TEST_F(SoundMgrTest, VoiceOffPlaysNoLine) {
    Preferences::SetBooleanForKey(false, Keys::PREFS_FZW_VOICE_ON, false);
    SoundMgr::PlayVoice("voice_start_01");
    EXPECT_TRUE(audio.Instances().empty());
}

TEST_F(SoundMgrTest, RandomSoundOfBlankNamesPlaysNothing) {
    // A space or a tab counts as blank, just like the empty string. The empty span below checks
    // that no pick is attempted from zero names.
    const std::array<std::string_view, 3> blanks{"", " ", "\t"};
    SoundMgr::PlayRandomSound(blanks);
    SoundMgr::PlayRandomSound(std::span<const std::string_view>{});
    EXPECT_TRUE(audio.Instances().empty());
}

TEST_F(SoundMgrTest, RandomSoundPlaysOneOfTheNonBlankNames) {
    const std::array<std::string_view, 3> names{"", "tap", "button"};
    for (int i = 0; i < 20; ++i) {
        SoundMgr::PlayRandomSound(names);
    }
    // Twenty requests give twenty instances, so a blank name never uses up a draw.
    ASSERT_EQ(audio.Instances().size(), 20u);
    for (const auto& record : audio.Instances()) {
        EXPECT_TRUE(record.path == "sounds/sfx/tap" || record.path == "sounds/sfx/button") << record.path;
    }
}

TEST_F(SoundMgrTest, MusicLoopsFromTheSoundsFolderAndReplacesThePreviousOne) {
    SoundMgr::PlayMusic("menu_music");
    SoundMgr::PlayMusic("game_music");

    // The previous music is stopped before the new one is loaded, and a stop is sent even when
    // nothing was playing. The path has no sfx part, unlike that of an effect.
    EXPECT_EQ(audio.calls,
              (std::vector<std::string>{"music stop", "load sounds/menu_music", "music play sounds/menu_music loop",
                                        "music stop", "load sounds/game_music", "music play sounds/game_music loop"}));
}

TEST_F(SoundMgrTest, MusicThatCannotBeLoadedIsLoggedWithItsPath) {
    Testing::LogCapture logs;
    audio.missing.insert("sounds/menu_music");

    SoundMgr::PlayMusic("menu_music");
    ASSERT_EQ(logs.Count("MusicFailed"), 1u);
    EXPECT_EQ(logs.WithName("MusicFailed")[0].Message, "Could not play music 'sounds/menu_music'");
}

// With one name there is nothing else to draw, so avoiding a repeat must give way and still play
// it.
TEST_F(SoundMgrTest, RandomMusicOfOneNameAlwaysPlaysIt) {
    const std::array<std::string_view, 1> names{"game_music"};
    for (int i = 0; i < 3; ++i) {
        SoundMgr::PlayRandomMusic(names);
        EXPECT_EQ(audio.musicPath, "sounds/game_music");
    }
}

TEST_F(SoundMgrTest, RandomMusicOfTwoNamesRarelyRepeatsTheLastOne) {
    const std::array<std::string_view, 2> names{"game_music", "game_music2"};
    int repeats = 0;
    std::string last;
    for (int i = 0; i < 200; ++i) {
        SoundMgr::PlayRandomMusic(names);
        // The first round compares with an empty string and so does not count as a repeat.
        repeats += audio.musicPath == last ? 1 : 0;
        last = audio.musicPath;
    }
    // A repeat needs five draws in a row on the last name: about 1 in 32.
    EXPECT_LT(repeats, 20);
}

TEST_F(SoundMgrTest, RandomMusicIsRememberedWhileMusicIsOff) {
    Preferences::SetBooleanForKey(false, Keys::MUSIC_ON, false);
    const std::array<std::string_view, 2> names{"game_music", "game_music2"};
    // The pick is made and remembered although the backend gets no call.
    SoundMgr::PlayRandomMusic(names);
    EXPECT_TRUE(audio.calls.empty());

    // With music on again, the name remembered while it was off is avoided.
    Preferences::SetBooleanForKey(true, Keys::MUSIC_ON, false);
    int differing = 0;
    for (int i = 0; i < 10; ++i) {
        const std::string before = audio.musicPath;
        SoundMgr::PlayRandomMusic(names);
        differing += audio.musicPath != before ? 1 : 0;
    }
    // One repeat in ten is allowed, because avoiding the last name is likely but not certain.
    EXPECT_GE(differing, 9);
}

// Pauses are counted. Loops stop at the first one and resume when the count returns to zero.
TEST_F(SoundMgrTest, NestedPausesResumeLoopsOnlyAtTheLastUnpause) {
    SoundMgr::PlaySoundLooped("electric");
    SoundMgr::PlaySound("tap");
    const auto loopState = [&] { return audio.Instances()[0].state; };

    SoundMgr::PauseCore();
    SoundMgr::PauseCore();
    EXPECT_EQ(loopState(), AudioPlaybackState::Paused);
    EXPECT_EQ(audio.Instances()[1].state, AudioPlaybackState::Playing) << "one-shots are never paused";

    SoundMgr::UnpauseCore();
    EXPECT_EQ(loopState(), AudioPlaybackState::Paused);
    SoundMgr::UnpauseCore();
    EXPECT_EQ(loopState(), AudioPlaybackState::Playing);
    // One unpause too many must not take the depth below zero, or the next pause would be
    // cancelled out in advance.
    SoundMgr::UnpauseCore();
    EXPECT_EQ(SoundMgr::PauseDepth(), 0);
    EXPECT_EQ(loopState(), AudioPlaybackState::Playing);
}

TEST_F(SoundMgrTest, PauseResumesOnlyTheMusicItPaused) {
    SoundMgr::PlayMusic("menu_music");
    SoundMgr::PauseCore();
    EXPECT_EQ(audio.musicState, AudioPlaybackState::Paused);
    SoundMgr::UnpauseCore();
    EXPECT_EQ(audio.musicState, AudioPlaybackState::Playing);

    // The pause must remember whether it was the one that paused the music. Here it was not, so
    // the matching unpause leaves the music alone.
    audio.PauseMusic(); // paused by someone else before the game pauses
    SoundMgr::PauseCore();
    SoundMgr::UnpauseCore();
    EXPECT_EQ(audio.musicState, AudioPlaybackState::Paused);
}

// Suspension and pause are two separate holds on the loops, and a loop plays again only when both
// are gone. This test lifts the suspension first, the next one the pause.
TEST_F(SoundMgrTest, SuspendedEffectsWaitForTheLastUnpause) {
    SoundMgr::PlaySoundLooped("electric");
    SoundMgr::SuspendSoundEffectsCore();
    SoundMgr::PauseCore();

    SoundMgr::RestoreSoundEffectsCore();
    EXPECT_EQ(audio.Instances()[0].state, AudioPlaybackState::Paused);
    SoundMgr::UnpauseCore();
    EXPECT_EQ(audio.Instances()[0].state, AudioPlaybackState::Playing);
}

TEST_F(SoundMgrTest, UnpauseWhileEffectsAreSuspendedKeepsThemHeld) {
    SoundMgr::PlaySoundLooped("electric");
    SoundMgr::SuspendSoundEffectsCore();
    SoundMgr::PauseCore();
    SoundMgr::UnpauseCore();
    EXPECT_EQ(audio.Instances()[0].state, AudioPlaybackState::Paused);

    SoundMgr::RestoreSoundEffectsCore();
    EXPECT_EQ(audio.Instances()[0].state, AudioPlaybackState::Playing);
}

TEST_F(SoundMgrTest, FreeSoundStopsItsInstancesAndDisposesTheEffect) {
    SoundMgr::PlaySound("tap");
    SoundMgr::PlaySoundLooped("tap");
    SoundMgr::PlaySound("button");

    // Both lists may hold instances of the effect, so both are searched before it is disposed of.
    // The button belongs to another effect and stays tracked.
    SoundMgr::FreeSound("tap");

    EXPECT_FALSE(SoundMgr::IsCached("tap"));
    EXPECT_EQ(audio.effectsAlive["sounds/sfx/tap"], 0);
    EXPECT_EQ(SoundMgr::TrackedCount(SoundMgr::SoundList::OneShots), 1u);
    EXPECT_EQ(SoundMgr::TrackedCount(SoundMgr::SoundList::Loops), 0u);
    EXPECT_TRUE(audio.Instances()[0].disposed);
    EXPECT_TRUE(audio.Instances()[1].disposed);
}

TEST_F(SoundMgrTest, MascotSoundsAreResolvedForTheSkin) {
    // This is a made-up address with no object behind it. It may be passed along and compared, but
    // never dereferenced.
    const auto* skin = reinterpret_cast<const GameMain::MawbitSkinDefinition*>(0x10);
    const GameMain::MawbitSkinDefinition* seenSkin = nullptr;
    SoundMgr::set_MawbitSoundResolver([&](const GameMain::MawbitSkinDefinition* s, std::string_view name) {
        seenSkin = s;
        // For other names the optional holds an empty string instead of being empty, and that has
        // to count as no sound too.
        return std::optional<std::string>(name == "monster_sad" ? "Pirate_sad" : "");
    });

    SoundMgr::PlayMawbitSound("monster_sad", skin);
    SoundMgr::PlayMawbitSound("monster_open", skin); // resolved to nothing
    const std::array<std::string_view, 2> names{"monster_open", "monster_sad"};
    // Two instances are expected in all, so this call must end on monster_sad, the one name that
    // resolves to a sound.
    SoundMgr::PlayRandomMawbitSound(skin, names);

    EXPECT_EQ(seenSkin, skin);
    ASSERT_EQ(audio.Instances().size(), 2u);
    EXPECT_EQ(audio.Instances()[0].path, "sounds/sfx/Pirate_sad");
    EXPECT_EQ(audio.Instances()[1].path, "sounds/sfx/Pirate_sad");
}

TEST_F(SoundMgrTest, ExcitedMascotSoundPlaysAboutHalfTheTime) {
    // With an even chance the mean is 100 and the standard deviation about 7, so the bounds 60 and
    // 140 are more than five deviations away.
    for (int i = 0; i < 200; ++i) {
        SoundMgr::PlayMawbitSound("monster_excited", nullptr);
    }
    const auto played = static_cast<int>(audio.Instances().size());
    EXPECT_GT(played, 60);
    EXPECT_LT(played, 140);
}

// Uses a plain TEST, since the fixture would install the fake backend. The preferences are on, so
// the silence comes from the missing backend and not from a switch.
TEST(SoundMgrWithoutBackendTest, EveryOperationIsSilent) {
    Testing::RuntimeSandbox sandbox;
    Preferences::SetBooleanForKey(true, Keys::SOUND_ON, false);
    Preferences::SetBooleanForKey(true, Keys::MUSIC_ON, false);
    SoundMgr::set_LoopedSoundsEnabled(true);

    EXPECT_EQ(SoundMgr::PlaySoundTracked("tap"), nullptr);
    EXPECT_EQ(SoundMgr::PlaySoundLooped("electric"), nullptr);
    SoundMgr::PlayMusic("menu_music");
    SoundMgr::PauseCore();
    SoundMgr::UnpauseCore();
    SoundMgr::StopMusic();
    SoundMgr::FreeSound("tap");
    EXPECT_EQ(SoundMgr::PauseDepth(), 0);
    // There is no fixture TearDown here, so the test disposes of the runtime itself.
    Testing::RuntimeSandbox::DisposeRuntime();
}

} // namespace
} // namespace Vinesnap::Framework::Media
