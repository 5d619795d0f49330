// The generated sounds against what the game asks for: every effect, mascot voice, narrator line
// and track of the catalogue is in the content index and on disk in the format the audio back-end
// reads, audible, free of clicks at its ends, and the looping ones close without a jump.

#include "content/content_files.hpp"
#include "content/generated_content.hpp"
#include "content/media_files.hpp"
#include "core/common/content_paths.hpp"
#include "core/common/resources.hpp"
#include "core/framework/platform/file_content_store.hpp"
#include "core/framework/platform/platform_services.hpp"
#include "core/game/menus/pack_config.hpp"
#include "desktop_platform/audio/sdl_audio_backend.hpp"
#include "desktop_platform/audio/sdl_music_track.hpp"
#include "support/scoped_environment.hpp"

#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

namespace Vinesnap::ContentTests {
namespace {

namespace fs = std::filesystem;

// Each catalogue macro hands its entries to this one as an identifier and a name. Only the name
// and a comma are kept, so a whole list expands to the inside of a braced initializer, where the
// comma after the last name is allowed.
#define VINESNAP_LIST_NAME(identifier, name) name,

// The names come straight from the game's own catalogue, in its order, so a sound added there is
// checked by the tests below without an edit here.
std::vector<std::string> CatalogueSounds() {
    return {VINESNAP_RESOURCE_SOUNDS(VINESNAP_LIST_NAME)};
}

std::vector<std::string> CatalogueMusic() {
    return {VINESNAP_RESOURCE_MUSIC(VINESNAP_LIST_NAME)};
}

#undef VINESNAP_LIST_NAME

// The effects that play round and round. The index must flag exactly these as loops, the one-shot
// test skips them, and the seam test walks this set instead, so a new looping effect has to be
// added here as well.
const std::set<std::string> kLoops = {"electric", "rocket_fly", "synchro_idle"};

fs::path EffectFile(const std::string& name) {
    return ContentRoot() / (Helpers::ContentPaths::GetSoundEffectPath(name) + ".wav");
}

// Dividing by 32768 maps the 16-bit range onto -1.0 up to just under 1.0: -32768 becomes -1.0 and
// 32767 about 0.99997.
std::vector<float> Floats(const WavFile& wav) {
    std::vector<float> out(wav.samples.size());
    std::transform(wav.samples.begin(), wav.samples.end(), out.begin(), [](std::int16_t v) { return v / 32768.0f; });
    return out;
}

// Sign changes per second over a stretch: a rough pitch for a clear tone, a rough brightness
// for noise.
double CrossingsPerSecond(const std::vector<float>& s, double from, double to) {
    // The bounds are seconds turned into sample positions at a fixed 44100 Hz, so 0.1 to 0.4
    // covers samples 4410 to 17639. Only the end is clamped to the length of the sound.
    const std::size_t begin = std::size_t(from * 44100);
    const std::size_t end = std::min(s.size(), std::size_t(to * 44100));
    int crossings = 0;
    for (std::size_t i = begin + 1; i < end; ++i) {
        // Zero counts as positive, so digital silence gives no crossings. A steady tone crosses
        // twice per period: 440 Hz reads as about 880.
        crossings += (s[i - 1] < 0) != (s[i] < 0) ? 1 : 0;
    }
    // A sound that ends before the stretch begins gives 0. The test also keeps the unsigned
    // subtraction from wrapping round.
    return end > begin ? crossings / (double(end - begin) / 44100) : 0;
}

TEST(SoundIndex, NamesEverySoundAndTrackOfTheCatalogueAtThePathTheGameLoads) {
    const nlohmann::json index = ReadJsonFile(ContentRoot() / "content-index.json");
    // The index is const, and reading a missing key of a const JSON object with [] is undefined,
    // so both sections must be known to exist before the loops use them.
    ASSERT_TRUE(index.contains("sounds") && index.contains("music"));
    const std::vector<std::string> sounds = CatalogueSounds();
    // A fixed count makes any change to the size of the catalogue a deliberate one: adding or
    // removing a sound means updating this number too.
    ASSERT_EQ(sounds.size(), 202u);
    for (const std::string& name : sounds) {
        ASSERT_TRUE(index["sounds"].contains(name)) << name;
        EXPECT_EQ(ContentRoot() / index["sounds"][name]["file"].get<std::string>(), EffectFile(name));
        EXPECT_TRUE(fs::is_regular_file(EffectFile(name))) << EffectFile(name);
    }
    // Every catalogue name was found above, so a larger index can only hold extra names.
    EXPECT_EQ(index["sounds"].size(), sounds.size()) << "the index names sounds the game never plays";
    for (const std::string& name : CatalogueMusic()) {
        ASSERT_TRUE(index["music"].contains(name)) << name;
        const fs::path file = ContentRoot() / index["music"][name]["file"].get<std::string>();
        EXPECT_TRUE(fs::is_regular_file(file)) << file;
        // The game asks for music without an extension. The file the back-end settles on must be
        // the very one the index lists, not another file of the same name in a different format.
        EXPECT_EQ(Desktop::Audio::SdlAudioBackend::ResolveAudioPath(ContentRoot(), "sounds/" + name, true), file)
            << "the back-end would not pick the generated file of " << name;
    }
    EXPECT_EQ(index["music"].size(), CatalogueMusic().size());
}

TEST(SoundIndex, OnlyTheLoopingEffectsAreMarkedAsLoops) {
    const nlohmann::json index = ReadJsonFile(ContentRoot() / "content-index.json");
    for (const auto& [name, entry] : index["sounds"].items()) {
        // Comparing for equality catches both mistakes: a loop without its flag and a one-shot
        // that carries one.
        EXPECT_EQ(entry["loop"].get<bool>(), kLoops.count(name) > 0) << name;
    }
}

TEST(EffectFiles, EverySoundIsAudibleUnclippedMonoPcmAt44100) {
    for (const std::string& name : CatalogueSounds()) {
        const std::optional<WavFile> wav = ReadWavFile(EffectFile(name));
        if (!wav) {
            continue;
        }
        // Format 1 is the WAV tag for plain uncompressed PCM.
        EXPECT_EQ(wav->format, 1) << name;
        EXPECT_EQ(wav->channels, 1) << name;
        EXPECT_EQ(wav->sampleRate, 44100) << name;
        EXPECT_EQ(wav->bitsPerSample, 16) << name;
        // The limits are amplitudes in decibels: -30 is about 3% of full scale and -0.5 about 94%.
        const double peak = PeakDb(Floats(*wav));
        EXPECT_GT(peak, -30) << name << " is nearly silent";
        EXPECT_LT(peak, -0.5) << name << " reaches full scale";
        EXPECT_GT(wav->Seconds(), 0.02) << name;
        EXPECT_LT(wav->Seconds(), 4.0) << name << " is too long to keep in memory decoded";
    }
}

TEST(EffectFiles, OneShotsStartAndEndAtSilenceSoTheyNeverClick) {
    for (const std::string& name : CatalogueSounds()) {
        if (kLoops.count(name)) {
            continue;
        }
        const std::optional<WavFile> wav = ReadWavFile(EffectFile(name));
        if (!wav || wav->samples.empty()) {
            continue;
        }
        // 328 is about 1% of the 16-bit full scale of 32768, small enough to count as silence at
        // either end.
        EXPECT_LE(std::abs(wav->samples.front()), 328) << name << " starts with a step";
        EXPECT_LE(std::abs(wav->samples.back()), 328) << name << " stops with a step";
    }
}

TEST(EffectFiles, LoopsRunOnFromTheirLastSampleIntoTheirFirst) {
    for (const std::string& name : kLoops) {
        const std::optional<WavFile> wav = ReadWavFile(EffectFile(name));
        ASSERT_TRUE(wav) << name;
        const std::vector<float> s = Floats(*wav);
        ASSERT_GT(wav->Seconds(), 0.5) << name << " is too short for a loop that does not drone";
        // When a loop repeats, the first sample follows the last, so their difference is the step
        // heard at the seam.
        const double seam = std::abs(s.back() - s.front());
        EXPECT_LE(seam, TypicalLargeStep(s)) << name << ": the seam jumps further than the sound ever steps";
        // The limit above grows with the sound's own steps, so a rough, noisy loop could pass it
        // with a large jump. This one caps the seam at 5% of full scale whatever the sound.
        EXPECT_LE(seam, 0.05) << name;
    }
}

TEST(EffectFiles, SeriesRiseWithTheirNumber) {
    // The stars chime higher with the count; a tighter rope snaps brighter.
    struct Series {
        std::vector<std::string> names;
        // The stretch of each sound to measure, in seconds, as passed to CrossingsPerSecond.
        double from, to;
    };
    const Series series[] = {
        {{"star_1", "star_2", "star_3"}, 0.1, 0.4},
        {{"rope_bleak_1", "rope_bleak_2", "rope_bleak_3", "rope_bleak_4"}, 0.0, 0.05},
    };
    for (const Series& s : series) {
        // Starting from 0 lets the first sound of a series pass with any crossings at all; it only
        // sets the mark for the second.
        double previous = 0;
        for (const std::string& name : s.names) {
            const std::optional<WavFile> wav = ReadWavFile(EffectFile(name));
            ASSERT_TRUE(wav) << name;
            const double rate = CrossingsPerSecond(Floats(*wav), s.from, s.to);
            // Each step must be more than 5% above the last: after a rate of 1000 the next must
            // exceed 1050. Over the four ropes that adds up to at least about 16% from first to
            // last.
            EXPECT_GT(rate, previous * 1.05) << name << " is not above the one before it";
            previous = rate;
        }
    }
}

TEST(MascotSounds, EveryEraSpeaksEachEventInItsOwnTimbre) {
    const char* eras[] = {"Artist",      "Caesar",  "Disco", "Medieval",   "Pharaoh", "Pirate",
                          "Prehistoric", "Western", "China", "Industrial", "Cyborg"};
    const std::pair<const char*, const char*> events[] = {
        {"monster_chewing", "chewing"}, {"monster_close", "mouthClose"}, {"monster_open", "mouthOpen"},
        {"monster_sad", "sad"},         {"monster_excited", "excited"},  {"monster_greeting", "greeting"},
        {"monster_sleep01", "sleep01"}, {"monster_sleep02", "sleep02"},  {"monster_sleep03", "sleep03"}};
    for (const auto& [generic, suffix] : events) {
        // The set starts afresh for each event with the generic sound in it, so an era's rendering
        // must differ from the generic one and from those of the other eras. Different events are
        // not compared with each other.
        std::set<std::string> seen = {ReadFile(EffectFile(generic))};
        for (const char* era : eras) {
            std::string themed = std::string(era) + "_" + suffix;
            // This era puts an underscore before the number of its sleep sounds: "sleep01" loses
            // its first five letters and becomes "Industrial_sleep_01", where another era has
            // "Pirate_sleep01".
            if (std::string(era) == "Industrial" && std::string(suffix).rfind("sleep", 0) == 0) {
                themed = std::string(era) + "_sleep_" + std::string(suffix).substr(5);
            }
            EXPECT_TRUE(seen.insert(ReadFile(EffectFile(themed))).second) << themed << " repeats another rendering";
        }
    }
}

TEST(MascotSounds, ASnoreEndsBeforeTheNextOneIsDue) {
    // A sleeping mascot snores every four seconds.
    for (const std::string& name : CatalogueSounds()) {
        // Searching anywhere in the name finds the generic snores as well as both spellings used
        // by the eras.
        if (name.find("sleep") == std::string::npos) {
            continue;
        }
        const std::optional<WavFile> wav = ReadWavFile(EffectFile(name));
        ASSERT_TRUE(wav) << name;
        EXPECT_LT(wav->Seconds(), 3.5) << name;
    }
}

TEST(VoiceLines, EveryLineIsAudibleAndShorterThanThreeSeconds) {
    int lines = 0;
    for (const std::string& name : CatalogueSounds()) {
        // Searching backwards from position 0 can only match at the very start, so this is a
        // prefix test.
        if (name.rfind("voice_", 0) != 0) {
            continue;
        }
        ++lines;
        const std::optional<WavFile> wav = ReadWavFile(EffectFile(name));
        ASSERT_TRUE(wav) << name;
        EXPECT_LT(wav->Seconds(), 3.0) << name;
        EXPECT_GT(wav->Seconds(), 0.3) << name << " is too short to hold words";
        // -6 dB is about half of full scale, a much stricter floor than the -30 dB asked of
        // effects in general.
        EXPECT_GT(PeakDb(Floats(*wav)), -6) << name << " is not normalised";
    }
    // Without this count, a changed prefix would leave the loop with nothing to check and the test
    // would still pass.
    EXPECT_EQ(lines, 18);
}

TEST(MusicFiles, EveryTrackIsAStereoLoopOfFortyToSixtySecondsThatClosesWithoutAJump) {
    for (const std::string& name : CatalogueMusic()) {
        const std::optional<DecodedSound> sound = DecodeSound(ContentRoot() / "sounds" / (name + ".flac"));
        ASSERT_TRUE(sound) << name;
        ASSERT_EQ(sound->channels.size(), 2u) << name;
        EXPECT_EQ(sound->sampleRate, 44100) << name;
        EXPECT_GE(sound->Seconds(), 40.0) << name;
        EXPECT_LE(sound->Seconds(), 60.0) << name;
        for (const std::vector<float>& channel : sound->channels) {
            EXPECT_GT(PeakDb(channel), -12) << name;
            EXPECT_LT(PeakDb(channel), -0.1) << name << " clips";
            // Each channel is held to its own step size, as a jump in just one of them is enough
            // to be heard.
            EXPECT_LE(std::abs(channel.back() - channel.front()), TypicalLargeStep(channel))
                << name << " clicks at its loop";
        }
    }
}

TEST(MusicFiles, NoTwoTracksAreTheSameMusic) {
    std::set<std::string> seen;
    for (const std::string& name : CatalogueMusic()) {
        const std::optional<DecodedSound> sound = DecodeSound(ContentRoot() / "sounds" / (name + ".flac"));
        ASSERT_TRUE(sound) << name;
        // Ten seconds in: a track that copies another, even at another length, repeats it there.
        const std::vector<float>& left = sound->channels[0];
        // Sample 441000 is ten seconds in at 44100 Hz, and the excerpt is the raw bytes of the
        // next second of the left channel. Only a bit-for-bit repeat at the same position counts
        // as a copy.
        std::string excerpt(reinterpret_cast<const char*>(left.data() + 441000), 44100 * sizeof(float));
        EXPECT_TRUE(seen.insert(excerpt).second) << name << " repeats another track";
    }
}

TEST(MusicFiles, EveryTrackAPackPlaysIsGenerated) {
    // A pack plays its "musicList", or the one music pack the game knows.
    const std::vector<std::string> original = {"game_music", "game_music2", "game_music3", "game_music4",
                                               "game_music_remake"};
    Framework::Platform::FileContentStore store(ContentRoot());
    // The store is put in place before the pack settings are reset and read, so that they come
    // from the generated content.
    Framework::Platform::PlatformServices::set_ContentStore(&store);
    GameMain::PackConfig::ResetForTesting();
    // With no packs the loop below would check nothing and pass.
    ASSERT_GT(GameMain::PackConfig::get_PacksCount(), 0);
    for (int pack = 0; pack < GameMain::PackConfig::get_PacksCount(); ++pack) {
        const std::optional<std::string> musicPack = GameMain::PackConfig::GetMusicPackOrDefault(pack);
        if (musicPack) {
            EXPECT_EQ(*musicPack, "vyn_original") << "pack " << pack << " names a music pack the game does not know";
        }
        const std::vector<std::string> tracks =
            musicPack ? original : GameMain::PackConfig::GetMusicListOrDefault(pack);
        EXPECT_FALSE(tracks.empty()) << "pack " << pack << " plays no music";
        for (const std::string& track : tracks) {
            // A track must be both a name the game's resources class as music and a file on disk;
            // either one alone would leave the pack silent.
            EXPECT_TRUE(GameMain::Resources::IsMusic(track)) << track;
            EXPECT_TRUE(fs::is_regular_file(ContentRoot() / "sounds" / (track + ".flac"))) << track;
        }
    }
    GameMain::PackConfig::ResetForTesting();
    // The store is a local of this test, so the global pointer to it must be cleared before it
    // goes out of scope.
    Framework::Platform::PlatformServices::set_ContentStore(nullptr);
}

TEST(GameAudio, TheAudioBackEndLoadsEveryGeneratedSoundAndTrack) {
    // SDL reads this variable when audio is opened, so it has to be set before TryOpen. The dummy
    // driver needs no sound card, which lets the test run on a build machine.
    Testing::ScopedEnvironment driver{{"SDL_AUDIODRIVER", "dummy"}};
    auto backend = Desktop::Audio::SdlAudioBackend::TryOpen(ContentRoot());
    ASSERT_NE(backend, nullptr) << "the dummy audio driver must open";
    for (const std::string& name : CatalogueSounds()) {
        EXPECT_NO_THROW(backend->LoadSound(Helpers::ContentPaths::GetSoundEffectPath(name))) << name;
    }
    for (const std::string& name : CatalogueMusic()) {
        try {
            // The cast to a reference throws std::bad_cast for any other track type. The handler
            // below reports that like a failed load, under the track's name, and the loop goes on
            // to the next track.
            auto& track = dynamic_cast<Desktop::Audio::SdlMusicTrack&>(backend->LoadMusic("sounds/" + name));
            // SDL_mixer gives the length in seconds, or -1 when it cannot tell, which then fails
            // the lower bound.
            const double seconds = Mix_MusicDuration(track.Music());
            EXPECT_GE(seconds, 40.0) << name;
            EXPECT_LE(seconds, 60.0) << name;
        } catch (const std::exception& e) {
            ADD_FAILURE() << name << ": " << e.what();
        }
    }
    backend->Dispose();
}

TEST(ListeningPage, HasAPlayerForEverySoundAndTrack) {
    // The review page of the build: <build>/content-sheets/sounds.html beside <build>/bin/content.
    const std::string page = ReadFile(ContentRoot().parent_path().parent_path() / "content-sheets" / "sounds.html");
    // Stopping here gives one clear failure for an empty page instead of one for every name.
    ASSERT_FALSE(page.empty());
    for (const std::string& name : CatalogueSounds()) {
        // The match takes in the extension and the closing quote, so a name that merely begins
        // another one is not taken for it.
        EXPECT_NE(page.find("src=\"../bin/content/sounds/sfx/" + name + ".wav\""), std::string::npos) << name;
    }
    for (const std::string& name : CatalogueMusic()) {
        EXPECT_NE(page.find("src=\"../bin/content/sounds/" + name + ".flac\""), std::string::npos) << name;
    }
}

} // namespace
} // namespace Vinesnap::ContentTests
