/*
 * Checks how audio files become music tracks, sound effects and playing instances, by driving a
 * real SDL_mixer rather than a mock. The fixture points SDL at a silent driver, opens a backend
 * over a temporary folder and lets tests write their own sounds there before loading them by name.
 * Control runs from backend to effect to instance, and from an instance to a mixer channel, so
 * disposing something higher up must quiet what hangs below it. Tests that need another driver, a
 * changed mixer start or no mixer at all stand outside the fixture. Playback takes real time, so
 * endings are polled for rather than assumed.
 */
#include "desktop_platform/audio/sdl_audio_backend.hpp"

#include "canvas/canvas_errors.hpp"
#include "core/framework/core/file_not_found_error.hpp"
#include "core/framework/core/invalid_data_error.hpp"
#include "desktop_platform/audio/sdl_effect_file.hpp"
#include "desktop_platform/audio/sdl_mixer_channels.hpp"
#include "desktop_platform/audio/sdl_music_track.hpp"
#include "desktop_platform/audio/sdl_sound_effect.hpp"
#include "desktop_platform/audio/sdl_sound_instance.hpp"
#include "media_fixtures/sound_writer.hpp"
#include "support/eventually.hpp"
#include "support/log_capture.hpp"
#include "support/scoped_environment.hpp"
#include "support/temporary_folder.hpp"

#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <set>
#include <thread>

namespace Vinesnap::Desktop::Audio {
namespace {

using Framework::Core::FileNotFoundError;
using Framework::Core::InvalidDataError;
using Framework::Media::AudioPlaybackState;
using Framework::Media::ISoundEffect;
using Framework::Media::ISoundInstance;
using MediaFixtures::Tone;
using MediaFixtures::WavSampleFormat;
using namespace std::chrono_literals;

// Every test opens the real mixer on SDL's dummy driver, which plays in real time into nothing.
class SdlAudioBackendTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Runs after the members are built, so the driver variable is already set when SDL starts.
        // TryOpen reports failure as null, and a fatal assertion in SetUp keeps the test body from
        // running and dereferencing it.
        backend = SdlAudioBackend::TryOpen(content.Path());
        ASSERT_NE(backend, nullptr) << "the dummy audio driver must open";
    }

    // Takes the path with its extension, whereas LoadSound and LoadMusic take the name without
    // one. The parent folders are created first, so nested names such as "sounds/sfx/tap.wav" work
    // in an empty folder.
    std::filesystem::path WriteWav(std::string_view relative, const Tone& tone) const {
        const std::filesystem::path path = content.Path() / relative;
        std::filesystem::create_directories(path.parent_path());
        // Needs the namespace in front: the member function of the same name hides the free one
        // inside this class.
        MediaFixtures::WriteWav(path, tone);
        return path;
    }

    // Member order matters here. The environment is set before the backend opens, and destruction
    // runs in reverse: backend first, then the folder it loads from, then the variable.
    Testing::ScopedEnvironment driver{{"SDL_AUDIODRIVER", "dummy"}};
    Testing::TemporaryFolder content;
    std::unique_ptr<SdlAudioBackend> backend;
};

// Reads a little-endian value, as WAV stores them: 44 AC 00 00 gives 0x0000AC44, which is 44100.
// The top byte is cast before its shift, because a byte of 0x80 or more moved up by 24 would not
// fit a signed int. The caller must make sure that four bytes exist at the offset.
std::uint32_t U32(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}
std::uint16_t U16(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    return static_cast<std::uint16_t>(bytes[at] | bytes[at + 1] << 8);
}

// One combination of files on disk, with the file name that a music lookup must choose for it.
struct MusicFileCase {
    const char* name;
    bool flac, wav;
    const char* chosen;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of its
// type. Without it a failing case would be printed as raw bytes.
void PrintTo(const MusicFileCase& c, std::ostream* os) {
    *os << c.name;
}

class MusicFileTest : public ::testing::TestWithParam<MusicFileCase> {};

TEST_P(MusicFileTest, MusicPrefersFlacAndFallsBackToWav) {
    const MusicFileCase& c = GetParam();
    Testing::TemporaryFolder root;
    if (c.flac) {
        // One byte is enough, since the lookup is about which file exists and not about what it
        // holds.
        root.Write("sounds/menu_music.flac", "x");
    }
    if (c.wav) {
        root.Write("sounds/menu_music.wav", "x");
    }
    // The name is given with a backslash and must still resolve to a file inside the "sounds"
    // folder, so separators are normalised on every platform.
    EXPECT_EQ(SdlAudioBackend::ResolveAudioPath(root.Path(), "sounds\\menu_music", true),
              root.Path() / "sounds" / c.chosen);
    // Effects are always WAV.
    EXPECT_EQ(SdlAudioBackend::ResolveAudioPath(root.Path(), "sounds/menu_music", false),
              root.Path() / "sounds" / "menu_music.wav");
}

// With neither file present the FLAC path is still returned, which is why the error for missing
// music names a .flac file. The last argument turns each case name into a test name suffix, so
// names must be unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Files, MusicFileTest,
                         ::testing::Values(MusicFileCase{"both", true, true, "menu_music.flac"},
                                           MusicFileCase{"only_wav", false, true, "menu_music.wav"},
                                           MusicFileCase{"only_flac", true, false, "menu_music.flac"},
                                           MusicFileCase{"neither", false, false, "menu_music.flac"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Each track exists in one format only, so loading both by bare name proves the fallback with real
// decoding. The reference casts throw if the backend hands out another track type, which also
// fails the test.
TEST_F(SdlAudioBackendTest, MusicLoadsFlacOrWavAndAMissingOneNamesTheFlacPath) {
    MediaFixtures::WriteFlac(content.Path() / "flac_only.flac", Tone{.seconds = 0.2});
    WriteWav("wav_only.wav", Tone{.seconds = 0.2});

    Framework::Media::IMusicTrack& flac = backend->LoadMusic("flac_only");
    EXPECT_NE(dynamic_cast<SdlMusicTrack&>(flac).Music(), nullptr);
    // Comparing addresses shows that the second call returns the same object, not an equal copy.
    // Callers get a reference, so they do not own the track.
    EXPECT_EQ(&backend->LoadMusic("flac_only"), &flac); // cached by name
    EXPECT_NE(dynamic_cast<SdlMusicTrack&>(backend->LoadMusic("wav_only")).Music(), nullptr);
    try {
        backend->LoadMusic("missing");
        // Reached only if nothing was thrown. FAIL returns from the test rather than throwing, so
        // the handler below cannot swallow it.
        FAIL();
    } catch (const FileNotFoundError& e) {
        EXPECT_EQ(e.what(), "Audio file not found: " + (content.Path() / "missing.flac").string());
    }
}

// An effect below the mixer's rate is converted in memory to a complete WAV file. Here 0.1 s at
// 22,050 Hz is 2,205 frames, which become 4,410 frames at 44,100 Hz, or 8,820 bytes of 16-bit mono
// after the header.
TEST(SdlEffectFileTest, SlowEffectBecomesA44100HzSixteenBitWavImage) {
    Testing::TemporaryFolder folder;
    const Tone tone{.sampleRate = 22050, .channels = 1, .seconds = 0.1};
    MediaFixtures::WriteWav(folder.Path() / "tap.wav", tone);

    const EffectSource source = PrepareEffect(folder.Path() / "tap.wav");

    ASSERT_FALSE(source.FromFile());
    const std::vector<std::uint8_t>& image = source.wavImage;
    // Guards the fixed offsets read below. The header takes 44 bytes: 12 for RIFF and WAVE, 24 for
    // the format chunk and 8 for the head of the data chunk.
    ASSERT_GT(image.size(), 44u);
    const std::uint32_t dataLength = static_cast<std::uint32_t>(image.size() - 44);
    EXPECT_EQ(std::memcmp(image.data(), "RIFF", 4), 0);
    // A RIFF size leaves out its own first 8 bytes, so it is the data plus 44 - 8 = 36.
    EXPECT_EQ(U32(image, 4), dataLength + 36);
    EXPECT_EQ(std::memcmp(image.data() + 8, "WAVEfmt ", 8), 0);
    EXPECT_EQ(U32(image, 16), 16u);
    // Format tag 1 is plain PCM; the channel count that follows stays at the source's one.
    EXPECT_EQ(U16(image, 20), 1u);
    EXPECT_EQ(U16(image, 22), 1u);
    EXPECT_EQ(U32(image, 24), 44100u);
    // Bytes per second: 44,100 frames of one channel at two bytes each. The block size after it is
    // the two bytes of a single frame.
    EXPECT_EQ(U32(image, 28), 88200u);
    EXPECT_EQ(U16(image, 32), 2u);
    EXPECT_EQ(U16(image, 34), 16u);
    EXPECT_EQ(std::memcmp(image.data() + 36, "data", 4), 0);
    EXPECT_EQ(U32(image, 40), dataLength);
    // Twice the frames, two bytes each, the last ones included.
    EXPECT_EQ(dataLength, 2u * 2 * MediaFixtures::ToneFrames(tone));
}

struct EffectFormatCase {
    const char* name;
    Tone tone;
};

void PrintTo(const EffectFormatCase& c, std::ostream* os) {
    *os << c.name;
}

// Combines the fixture's open backend with a test parameter, so each sample format is loaded
// through the real mixer.
class EffectFormatTest : public SdlAudioBackendTest, public ::testing::WithParamInterface<EffectFormatCase> {};

// The mixer holds every effect as 32-bit float stereo at 44,100 Hz.
TEST_P(EffectFormatTest, EffectAtFullRateLoadsFromTheFileWithEveryFrameKept) {
    const Tone& tone = GetParam().tone;
    const std::filesystem::path path = WriteWav("sounds/sfx/tap.wav", tone);

    // At full rate no image is built and the mixer reads the file itself, unlike the slower effect
    // above.
    EXPECT_TRUE(PrepareEffect(path).FromFile());
    const std::unique_ptr<ISoundEffect> effect = backend->LoadSound("sounds/sfx/tap");
    const Mix_Chunk* chunk = dynamic_cast<SdlSoundEffect&>(*effect).Chunk();
    ASSERT_NE(chunk, nullptr);
    // Two channels of four bytes make 8 bytes a frame whatever the source format was: 1,000 frames
    // must give 8,000 bytes. A converter that drops the tail would show up as a smaller number.
    EXPECT_EQ(chunk->alen, static_cast<Uint32>(MediaFixtures::ToneFrames(tone)) * 2 * 4);
}

INSTANTIATE_TEST_SUITE_P(
    Formats, EffectFormatTest,
    ::testing::Values(EffectFormatCase{"u8_mono", Tone{.channels = 1, .format = WavSampleFormat::U8}},
                      EffectFormatCase{"s16_stereo", Tone{.channels = 2, .format = WavSampleFormat::S16}},
                      EffectFormatCase{"f32_mono", Tone{.channels = 1, .format = WavSampleFormat::F32}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SdlAudioBackendTest, ResampledEffectKeepsItsLength) {
    const Tone tone{.sampleRate = 22050, .channels = 1, .seconds = 0.2};
    WriteWav("sounds/sfx/slow.wav", tone);

    const std::unique_ptr<ISoundEffect> effect = backend->LoadSound("sounds/sfx/slow");

    const Mix_Chunk* chunk = dynamic_cast<SdlSoundEffect&>(*effect).Chunk();
    // The rate doubles and each frame takes 8 bytes: 0.2 s at 22,050 Hz is 4,410 frames, then
    // 8,820 in the mixer, then 70,560 bytes. A shorter chunk would mean that resampling cut the
    // end off.
    EXPECT_EQ(chunk->alen, 2u * 8 * MediaFixtures::ToneFrames(tone));
}

// A missing file and an unreadable one raise different error types, so callers can tell them
// apart. Both messages carry the full path with the .wav extension that the loader added.
TEST_F(SdlAudioBackendTest, EffectsThatCannotBeReadRaiseTheLoaderErrors) {
    content.Write("sounds/sfx/text.wav", "this is not a sound");
    content.Write("sounds/sfx/empty.wav", "");
    try {
        backend->LoadSound("sounds/sfx/missing");
        FAIL();
    } catch (const FileNotFoundError& e) {
        EXPECT_EQ(e.what(), "Audio file not found: " + (content.Path() / "sounds/sfx/missing.wav").string());
    }
    for (const char* name : {"text", "empty"}) {
        try {
            backend->LoadSound(std::string("sounds/sfx/") + name);
            FAIL() << name;
        } catch (const InvalidDataError& e) {
            const std::string prefix =
                "Could not load audio '" + (content.Path() / "sounds/sfx" / name).string() + ".wav': ";
            // Only the prefix is compared word for word. The reason after it may vary, so the next
            // check merely asks that there is one.
            EXPECT_EQ(std::string(e.what()).substr(0, prefix.size()), prefix);
            EXPECT_GT(std::string(e.what()).size(), prefix.size()) << "SDL's reason follows";
        }
    }
}

// Pausing, resuming and stopping with no music started must leave the state alone; in particular,
// a pause must not report Paused.
TEST_F(SdlAudioBackendTest, MusicStateIsStoppedBeforeAnyPlay) {
    EXPECT_EQ(backend->get_MusicState(), AudioPlaybackState::Stopped);
    backend->PauseMusic();
    backend->ResumeMusic();
    backend->StopMusic();
    EXPECT_EQ(backend->get_MusicState(), AudioPlaybackState::Stopped);
}

TEST_F(SdlAudioBackendTest, PlayingTheSameMusicAgainRestartsIt) {
    WriteWav("music.wav", Tone{.seconds = 3.0});
    auto& track = dynamic_cast<SdlMusicTrack&>(backend->LoadMusic("music"));

    backend->PlayMusic(track, false);
    // Waits until the track is well past its start, so that a restart is visible. Had the second
    // play been ignored, the position would still be above 0.3 s and miss the 0.2 s limit below.
    // The file lasts 3 s, so it does not run out meanwhile.
    ASSERT_TRUE(Testing::Eventually([&] { return Mix_GetMusicPosition(track.Music()) > 0.3; }));
    backend->PlayMusic(track, false);

    EXPECT_LT(Mix_GetMusicPosition(track.Music()), 0.2);
    EXPECT_EQ(backend->get_MusicState(), AudioPlaybackState::Playing);
}

TEST_F(SdlAudioBackendTest, MusicPausesResumesStopsAndEndsWhenNotLooped) {
    WriteWav("short.wav", Tone{.seconds = 0.2});
    WriteWav("long.wav", Tone{.seconds = 3.0});
    Framework::Media::IMusicTrack& shortTrack = backend->LoadMusic("short");
    Framework::Media::IMusicTrack& longTrack = backend->LoadMusic("long");

    // Looped, so the long track cannot end by itself and every state change up to the stop comes
    // from a call made here.
    backend->PlayMusic(longTrack, true);
    EXPECT_EQ(backend->get_MusicState(), AudioPlaybackState::Playing);
    backend->PauseMusic();
    EXPECT_EQ(backend->get_MusicState(), AudioPlaybackState::Paused);
    backend->ResumeMusic();
    EXPECT_EQ(backend->get_MusicState(), AudioPlaybackState::Playing);
    backend->PauseMusic();
    backend->PlayMusic(longTrack, true); // a new play is heard even after a pause
    EXPECT_EQ(backend->get_MusicState(), AudioPlaybackState::Playing);
    backend->StopMusic();
    EXPECT_EQ(backend->get_MusicState(), AudioPlaybackState::Stopped);

    backend->PlayMusic(shortTrack, false);
    // The short track is not looped, so Stopped must arrive without any StopMusic call. It is
    // polled because the end depends on the device's pace.
    EXPECT_TRUE(Testing::Eventually([&] { return backend->get_MusicState() == AudioPlaybackState::Stopped; }));
}

TEST_F(SdlAudioBackendTest, LoopedMusicOutlastsItsFile) {
    WriteWav("short.wav", Tone{.seconds = 0.1});
    backend->PlayMusic(backend->LoadMusic("short"), true);
    // Four times the length of the file, so without looping the music would have ended long before
    // the check.
    std::this_thread::sleep_for(400ms);
    EXPECT_EQ(backend->get_MusicState(), AudioPlaybackState::Playing);
}

// Two instances of one effect run side by side and must keep separate states: pausing the looped
// one may not hold up the other, which has to end after its 0.1 s.
TEST_F(SdlAudioBackendTest, InstancePausesResumesStopsAndEndsByItself) {
    WriteWav("sounds/sfx/tap.wav", Tone{.seconds = 0.1});
    const std::unique_ptr<ISoundEffect> effect = backend->LoadSound("sounds/sfx/tap");
    const std::unique_ptr<ISoundInstance> looped = effect->CreateInstance();
    const std::unique_ptr<ISoundInstance> once = effect->CreateInstance();

    EXPECT_EQ(looped->get_State(), AudioPlaybackState::Stopped);
    looped->set_IsLooped(true);
    looped->Play();
    once->Play();
    EXPECT_EQ(looped->get_State(), AudioPlaybackState::Playing);
    looped->Pause();
    EXPECT_EQ(looped->get_State(), AudioPlaybackState::Paused);
    looped->Resume();
    EXPECT_EQ(looped->get_State(), AudioPlaybackState::Playing);

    EXPECT_TRUE(Testing::Eventually([&] { return once->get_State() == AudioPlaybackState::Stopped; }));
    EXPECT_EQ(looped->get_State(), AudioPlaybackState::Playing) << "a looped sound outlasts its file";
    looped->Stop();
    EXPECT_EQ(looped->get_State(), AudioPlaybackState::Stopped);
}

// The effect is disposed while both instances play. That must stop them and give back their
// channels, and the instances must remain usable as inert objects afterwards.
TEST_F(SdlAudioBackendTest, DisposingAnEffectStopsItsInstancesAndTheirDisposeDoesNothing) {
    WriteWav("sounds/sfx/hum.wav", Tone{.seconds = 2.0});
    const std::unique_ptr<ISoundEffect> effect = backend->LoadSound("sounds/sfx/hum");
    const std::unique_ptr<ISoundInstance> first = effect->CreateInstance();
    const std::unique_ptr<ISoundInstance> second = effect->CreateInstance();
    first->Play();
    second->Play();
    // Counted after both plays, when their two channels are taken, so disposing the effect must
    // raise it by exactly two.
    const int freeBefore = backend->Channels().Free();

    effect->Dispose();

    EXPECT_EQ(first->get_State(), AudioPlaybackState::Stopped);
    EXPECT_EQ(second->get_State(), AudioPlaybackState::Stopped);
    EXPECT_EQ(backend->Channels().Free(), freeBefore + 2) << "their channels are free again";
    // The channels are already back, so a second release here would push the count past freeBefore
    // + 2, and a Play that still took a channel would lower it.
    first->Dispose();
    first->Play();
    EXPECT_EQ(backend->Channels().Free(), freeBefore + 2);
    EXPECT_EQ(first->get_State(), AudioPlaybackState::Stopped);
    EXPECT_THROW(effect->CreateInstance(), Rendering::Canvas::ObjectDisposedError);
    // Disposing twice must be harmless, as the effect's owner may do so too.
    effect->Dispose();
}

TEST_F(SdlAudioBackendTest, OverlappingInstancesEachGetAChannelOfTheirOwn) {
    WriteWav("sounds/sfx/hum.wav", Tone{.seconds = 2.0});
    const std::unique_ptr<ISoundEffect> effect = backend->LoadSound("sounds/sfx/hum");
    const int initial = backend->Channels().Allocated();
    std::vector<std::unique_ptr<ISoundInstance>> instances;
    std::set<int> channels;
    // Asks for three times the channels allocated at the start, so the pool has to grow: from 8,
    // for example, to at least 24. The sound lasts 2 s to keep the early instances playing while
    // the later ones start.
    for (int i = 0; i < initial * 3; ++i) {
        instances.push_back(effect->CreateInstance());
        instances.back()->Play();
        channels.insert(dynamic_cast<SdlSoundInstance&>(*instances.back()).Channel());
    }

    // A set drops duplicates, so equal sizes mean that no two instances share a channel.
    EXPECT_EQ(channels.size(), instances.size());
    EXPECT_GE(backend->Channels().Allocated(), initial * 3);
    for (const auto& instance : instances) {
        EXPECT_EQ(instance->get_State(), AudioPlaybackState::Playing);
    }
    // Disposing an instance must also remove it from its effect's count of live ones.
    instances.front()->Dispose();
    EXPECT_EQ(dynamic_cast<SdlSoundEffect&>(*effect).LiveInstances(), instances.size() - 1);
}

// Here the backend goes first, the reverse of the usual order. Instances and effects that callers
// still hold must then report Stopped and accept further calls without reaching the closed mixer.
TEST_F(SdlAudioBackendTest, EffectsOutliveTheBackendSafely) {
    WriteWav("sounds/sfx/hum.wav", Tone{.seconds = 1.0});
    const std::unique_ptr<ISoundEffect> effect = backend->LoadSound("sounds/sfx/hum");
    const std::unique_ptr<ISoundInstance> instance = effect->CreateInstance();
    instance->Play();

    backend->Dispose();
    backend->Dispose();

    EXPECT_EQ(instance->get_State(), AudioPlaybackState::Stopped);
    instance->Play();
    instance->Dispose();
    effect->Dispose();
    EXPECT_THROW(backend->LoadSound("sounds/sfx/hum"), Rendering::Canvas::ObjectDisposedError);
    // No such file was written, so getting this error rather than the missing-file one shows that
    // disposal is checked before the lookup.
    EXPECT_THROW(backend->LoadMusic("music"), Rendering::Canvas::ObjectDisposedError);
}

TEST(SdlAudioBackendOpenTest, UnknownDriverRunsSilentWithTheStepAndSdlsReason) {
    const Testing::ScopedEnvironment driver{{"SDL_AUDIODRIVER", "nonexistent"}};
    const Testing::LogCapture logs;
    const Testing::TemporaryFolder content;

    // A failed start gives null instead of an exception, and the single warning checked below
    // names both the step that failed and SDL's own text.
    EXPECT_EQ(SdlAudioBackend::TryOpen(content.Path()), nullptr);

    const auto entries = logs.WithName("Unavailable");
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].Category, "Media.Sound");
    EXPECT_EQ(entries[0].EventId, 632575319);
    EXPECT_EQ(entries[0].Level, Framework::Diagnostics::LogLevel::Warning);
    EXPECT_EQ(entries[0].Message,
              "Audio unavailable: could not start SDL audio: Audio target 'nonexistent' not available");
}

// A mixer library built without FLAC: the game keeps its sound effects, and only the FLAC music
// fails, on its own, when it is loaded.
TEST(SdlAudioBackendOpenTest, MixerWithoutFlacIsTakenWithAWarningAndPlaysEffects) {
    const Testing::ScopedEnvironment driver{{"SDL_AUDIODRIVER", "dummy"}};
    const Testing::LogCapture logs;
    const Testing::TemporaryFolder content;
    // Stands in for the mixer's format start-up. Returning 0 means that no requested decoder is
    // available, and the SDL error set here must turn up in the warning.
    SdlAudioBackend::set_MixerInit([](int) {
        SDL_SetError("FLAC support not available");
        return 0;
    });
    std::unique_ptr<SdlAudioBackend> backend = SdlAudioBackend::TryOpen(content.Path());
    // Cleared before the assertion, which returns from the test when it fails. The hook is static,
    // so it would otherwise stay in force for later tests.
    SdlAudioBackend::set_MixerInit(nullptr);
    ASSERT_NE(backend, nullptr) << "no FLAC is no reason for silence";

    const auto entries = logs.WithName("NoFlac");
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].Category, "Media.Sound");
    EXPECT_EQ(entries[0].Level, Framework::Diagnostics::LogLevel::Warning);
    EXPECT_EQ(entries[0].Message,
              "Audio without FLAC: FLAC support not available; the music stays silent, sound effects play");
    // The two warnings exclude each other: losing one format must not be reported as losing all
    // audio.
    EXPECT_EQ(logs.Count("Unavailable"), 0u);

    MediaFixtures::WriteWav(content.Path() / "sounds/sfx/tap.wav", Tone{.seconds = 0.5});
    const std::unique_ptr<ISoundEffect> effect = backend->LoadSound("sounds/sfx/tap");
    const std::unique_ptr<ISoundInstance> instance = effect->CreateInstance();
    instance->Play();
    EXPECT_EQ(instance->get_State(), AudioPlaybackState::Playing);
    instance->Dispose();
    effect->Dispose();
}

// The disk driver writes the mixed output to a file, so what was played can be read back.
TEST(SdlAudioBackendDiskTest, PlayedEffectReachesTheDevice) {
    const Testing::TemporaryFolder content;
    const std::filesystem::path output = content.Path() / "mixed.raw";
    const Testing::ScopedEnvironment driver{{"SDL_AUDIODRIVER", "disk"}, {"SDL_DISKAUDIOFILE", output.string()}};
    std::unique_ptr<SdlAudioBackend> backend = SdlAudioBackend::TryOpen(content.Path());
    ASSERT_NE(backend, nullptr) << "the disk audio driver must open";
    MediaFixtures::WriteWav(content.Path() / "sounds/sfx/tap.wav", Tone{.seconds = 0.15, .amplitude = 0.8});
    const std::unique_ptr<ISoundEffect> effect = backend->LoadSound("sounds/sfx/tap");
    const std::unique_ptr<ISoundInstance> instance = effect->CreateInstance();

    instance->Play();
    // The whole effect has to be mixed before the output is examined.
    ASSERT_TRUE(Testing::Eventually([&] { return instance->get_State() == AudioPlaybackState::Stopped; }));
    std::this_thread::sleep_for(100ms); // the device's own buffer
    instance->Dispose();
    effect->Dispose();
    // Disposed before the file is read, so that reading does not race the device's writes.
    backend->Dispose();

    const std::string bytes = content.Read("mixed.raw");
    // Four bytes, two channels and 4,410 frames make 35,280 bytes, or 0.1 s at 44,100 Hz. That is
    // less than the 0.15 s played, which leaves room for timing.
    ASSERT_GE(bytes.size(), 4u * 2 * 4410);
    float loudest = 0.0f;
    // Walks the output as raw 32-bit floats and ignores an incomplete one at the end. Copying the
    // bytes avoids reading a float through an unsuitably typed or aligned pointer.
    for (std::size_t at = 0; at + 4 <= bytes.size(); at += 4) {
        float sample = 0.0f;
        std::memcpy(&sample, bytes.data() + at, 4);
        loudest = std::max(loudest, std::fabs(sample));
    }
    // The tone was written at 0.8, so a peak above 0.5 tells it from silence while allowing some
    // loss on the way.
    EXPECT_GT(loudest, 0.5f);
}

} // namespace
} // namespace Vinesnap::Desktop::Audio
