/*
 * Checks how a mascot sound name becomes the resource that is played, first by calling
 * ResolveSoundResource directly and then through SoundMgr with the resolver installed. The result
 * has three forms: a skin's own resource, the requested name unchanged, or nullopt, which means
 * silence. The second test reads the paths recorded by a fake audio backend. It depends on
 * process-wide state (the sound preference, the shared random seed and the installed resolver),
 * which is set before the first sound.
 */
#include "core/game/mascot/mawbit_sound_resolver.hpp"

#include "core/framework/core/math_helper.hpp"
#include "core/framework/core/preference_keys.hpp"
#include "core/framework/core/preferences.hpp"
#include "core/framework/media/sound_mgr.hpp"
#include "core/game/mascot/mawbit_skin_definition.hpp"
#include "support/fake_audio_backend.hpp"
#include "support/runtime_sandbox.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace Vinesnap::GameMain {
namespace {

// Builds a definition in which just the name and the sound list vary; the Id is the same for all,
// so the expected results can't depend on it.
MawbitSkinDefinition Skin(std::optional<std::string> name, std::vector<std::string> uniqueSounds) {
    MawbitSkinDefinition skin;
    skin.Id = "SKIN";
    skin.Name = std::move(name);
    skin.UniqueSounds = std::move(uniqueSounds);
    return skin;
}

TEST(MawbitSoundResolverTest, SkinsPlayTheirOwnSoundsAndOnlyTheirOwnGreetingAndExcitement) {
    const MawbitSkinDefinition artist = Skin("Artist", {"monster_open", "monster_excited", "monster_sleep02"});
    const MawbitSkinDefinition industrial = Skin("Industrial", {"monster_sleep01"});
    const MawbitSkinDefinition unnamed = Skin(" ", {"monster_sad"});
    const MawbitSkinDefinition unknown = Skin("Nobody", {"monster_open", "monster_greeting"});
    struct Case {
        // Points at the definitions above, which therefore have to outlive the table; null stands
        // for the classic mascot.
        const MawbitSkinDefinition* skin;
        const char* sound;
        std::optional<std::string> played;
    };
    // Excitement and greeting are silent unless the skin lists them, while other unlisted sounds
    // pass through unchanged. A listed sound takes the skin's own spelling, so sleep02 and
    // sleep_01 differ between Artist and Industrial. With a blank or unfamiliar name a listed
    // sound keeps its requested name, even the greeting.
    const Case cases[] = {
        {nullptr, "monster_open", "monster_open"},
        {nullptr, "monster_excited", std::nullopt},
        {nullptr, "monster_greeting", std::nullopt},
        {nullptr, "", ""},
        {nullptr, "  ", "  "},
        {&artist, "monster_open", "Artist_mouthOpen"},
        {&artist, "monster_excited", "Artist_excited"},
        {&artist, "monster_sleep02", "Artist_sleep02"},
        {&artist, "monster_greeting", std::nullopt},
        {&artist, "monster_close", "monster_close"},
        {&artist, "tap", "tap"},
        {&industrial, "monster_sleep01", "Industrial_sleep_01"},
        {&unnamed, "monster_sad", "monster_sad"},
        {&unknown, "monster_open", "monster_open"},
        {&unknown, "monster_greeting", "monster_greeting"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.skin != nullptr ? c.skin->Name.value_or("-") : "classic") + " " + c.sound);
        EXPECT_EQ(MawbitSoundResolver::ResolveSoundResource(c.skin, c.sound), c.played);
    }
}

TEST(MawbitSoundResolverTest, TheSoundManagerPlaysTheResolvedSoundOfTheSkin) {
    Testing::RuntimeSandbox sandbox;
    Testing::FakeAudioBackend audio;
    Framework::Core::Preferences::SetBooleanForKey(true, Framework::Core::PreferenceKeys::SOUND_ON, false);
    Framework::Media::SoundMgr::set_MawbitSoundResolver(&MawbitSoundResolver::ResolveSoundResource);
    // Whether an excited sound plays is drawn at random, so a fixed seed keeps the outcome the
    // same from run to run.
    Framework::Core::MathHelper::SeedSharedRandom(3);
    const MawbitSkinDefinition artist = Skin("Artist", {"monster_open", "monster_excited"});

    // Played before the loop so that it is recorded as instance 0; the first excited sound that
    // gets through is then instance 1.
    Framework::Media::SoundMgr::PlayMawbitSound("monster_open", &artist);
    for (int i = 0; i < 20; ++i) {
        Framework::Media::SoundMgr::PlayMawbitSound("monster_excited", nullptr);
        Framework::Media::SoundMgr::PlayMawbitSound("monster_excited", &artist);
    }
    ASSERT_GE(audio.Instances().size(), 2u) << "half of twenty draws plays the skin's excitement";
    for (const Testing::FakeSoundRecord& record : audio.Instances()) {
        EXPECT_NE(record.path, "sounds/sfx/monster_excited") << "the classic mascot is never excited aloud";
    }
    EXPECT_EQ(audio.Instances()[0].path, "sounds/sfx/Artist_mouthOpen");
    EXPECT_EQ(audio.Instances()[1].path, "sounds/sfx/Artist_excited");
    // The resolver is a static hook and would otherwise stay installed for later tests. The
    // runtime is disposed while the fake backend is still in scope.
    Framework::Media::SoundMgr::set_MawbitSoundResolver(nullptr);
    Testing::RuntimeSandbox::DisposeRuntime();
}

} // namespace
} // namespace Vinesnap::GameMain
