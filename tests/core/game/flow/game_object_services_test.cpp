// The game's object services: the level objects' sounds reach the sound manager under its rules,
// their handles stop only their own sounds, and the season is the calendar's.

#include "core/game/flow/game_object_services.hpp"

#include "core/framework/core/preference_keys.hpp"
#include "core/framework/core/preferences.hpp"
#include "core/framework/media/sound_mgr.hpp"
#include "core/game/seasonal/special_events.hpp"
#include "support/fake_audio_backend.hpp"
#include "support/runtime_sandbox.hpp"

#include <gtest/gtest.h>

namespace Vinesnap::GameMain {
namespace {

using Framework::Core::Preferences;
using Framework::Media::AudioPlaybackState;
using Framework::Media::SoundMgr;
namespace Keys = Framework::Core::PreferenceKeys;

class GameObjectServicesTest : public ::testing::Test {
protected:
    void SetUp() override {
        Preferences::SetBooleanForKey(true, Keys::SOUND_ON, false);
        SoundMgr::set_LoopedSoundsEnabled(true);
    }
    void TearDown() override {
        SpecialEvents::SetClockForTesting({});
        // The sound manager lets its instances go before the fake device does.
        Testing::RuntimeSandbox::DisposeRuntime();
    }

    Testing::RuntimeSandbox sandbox;
    Testing::FakeAudioBackend audio;
};

TEST_F(GameObjectServicesTest, IsInstalledWhileItLivesAndPutsThePreviousServicesBack) {
    ASSERT_EQ(ObjectServices::Installed(), nullptr);
    {
        GameObjectServices outer;
        EXPECT_EQ(ObjectServices::Installed(), &outer);
        {
            GameObjectServices inner;
            EXPECT_EQ(ObjectServices::Installed(), &inner);
        }
        EXPECT_EQ(ObjectServices::Installed(), &outer);
    }
    EXPECT_EQ(ObjectServices::Installed(), nullptr);
}

TEST_F(GameObjectServicesTest, ObjectSoundsPlayThroughTheSoundManagerOnlyWhileSoundIsOn) {
    GameObjectServices services;
    ObjectServices::PlaySound("bubble");
    {
        LoopedSound spark = ObjectServices::PlaySoundLooped("electric");
        EXPECT_TRUE(spark.IsPlaying());
        ASSERT_EQ(audio.Instances().size(), 2u);
        EXPECT_EQ(audio.Instances()[1].path, "sounds/sfx/electric");
        EXPECT_TRUE(audio.Instances()[1].looped);
        EXPECT_EQ(audio.Instances()[1].state, AudioPlaybackState::Playing);
    }
    // The object that started the loop went, and its loop with it.
    EXPECT_EQ(audio.Instances()[1].state, AudioPlaybackState::Stopped);
    EXPECT_EQ(audio.Instances()[0].path, "sounds/sfx/bubble");

    Preferences::SetBooleanForKey(false, Keys::SOUND_ON, false);
    ObjectServices::PlaySound("bubble");
    EXPECT_FALSE(ObjectServices::PlaySoundLooped("electric").IsPlaying());
    EXPECT_EQ(audio.Instances().size(), 2u);
}

TEST_F(GameObjectServicesTest, AHandleOfASoundTheManagerLetGoNeverStopsALaterOne) {
    GameObjectServices services;
    LoopedSound first = ObjectServices::PlaySoundLooped("rocket_fly");
    TrackedSound start = ObjectServices::PlaySoundTracked("rocket_start");
    // A won level stops every loop, and the next one-shot releases the played-out start.
    SoundMgr::StopLoopedSounds();
    audio.FinishPlaying("sounds/sfx/rocket_start");
    ObjectServices::PlaySound("star_1");
    LoopedSound second = ObjectServices::PlaySoundLooped("rocket_fly");
    TrackedSound next = ObjectServices::PlaySoundTracked("rocket_start");
    // Whatever addresses the new instances took, the old handles stop nothing of them.
    first.Stop();
    start.Stop();
    const auto& heard = audio.Instances();
    ASSERT_EQ(heard.size(), 5u);
    EXPECT_EQ(heard[3].state, AudioPlaybackState::Playing) << "the second loop";
    EXPECT_EQ(heard[4].state, AudioPlaybackState::Playing) << "the second start";
    EXPECT_EQ(heard[2].state, AudioPlaybackState::Playing) << "the star";
    second.Stop();
    next.Stop();
    EXPECT_EQ(heard[3].state, AudioPlaybackState::Stopped);
    EXPECT_EQ(heard[4].state, AudioPlaybackState::Stopped);
}

TEST_F(GameObjectServicesTest, ItIsChristmasInDecemberAndJanuaryOfTheCalendar) {
    GameObjectServices services;
    const struct {
        int month;
        bool xmas;
    } cases[] = {{12, true}, {1, true}, {2, false}, {6, false}, {11, false}};
    for (const auto& c : cases) {
        SpecialEvents::SetClockForTesting([&c] { return LocalDateTime{2025, c.month, 15, 12, 0, 0}; });
        EXPECT_EQ(ObjectServices::IsXmas(), c.xmas) << "month " << c.month;
    }
}

} // namespace
} // namespace Vinesnap::GameMain
