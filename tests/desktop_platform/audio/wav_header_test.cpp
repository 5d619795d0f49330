/*
 * Checks the validation of WAV headers that takes place before an effect's samples reach the
 * mixer. A small writer builds files field by field, so a header can claim things that its data
 * does not bear out. Each case is written to disk and passed to the check, which returns either
 * nothing, with the header filled in, or the reason for refusal. The last test follows one bad
 * file through the backend, to show that the reason ends up in the loader's error.
 */
#include "desktop_platform/audio/wav_header.hpp"

#include "core/framework/core/invalid_data_error.hpp"
#include "desktop_platform/audio/sdl_audio_backend.hpp"
#include "media_fixtures/sound_writer.hpp"
#include "support/scoped_environment.hpp"
#include "support/temporary_folder.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace Vinesnap::Desktop::Audio {
namespace {

using ::testing::HasSubstr;

// Appends the low bytes of the value, least significant first: 4000 in four bytes becomes A0 0F 00
// 00.
void Put(std::string& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    }
}

// The defaults describe a valid file, 2,000 frames of 16-bit mono, so a case lists only what it
// changes. The declared and present data sizes are separate to let a header lie about its length.
struct Header {
    int formatTag = 1;
    int channels = 1;
    std::uint32_t sampleRate = 44100;
    int blockAlign = 2;
    int bitsPerSample = 16;
    std::uint32_t declaredData = 4000;
    std::size_t presentData = 4000;
    bool formatChunk = true;
    bool dataChunk = true;
};

// A RIFF WAVE file with a LIST chunk before "fmt " (as editors write them), then the samples.
std::string Wav(const Header& h) {
    std::string body = "WAVE";
    body += "LIST";
    // The size counts the five bytes of content and not the padding byte, so a reader that skips
    // by size alone would land one byte before the next chunk.
    Put(body, 5, 4);
    body += "INFOx";
    body.push_back('\0'); // odd chunks are padded
    if (h.formatChunk) {
        body += "fmt ";
        Put(body, 16, 4);
        Put(body, static_cast<std::uint32_t>(h.formatTag), 2);
        Put(body, static_cast<std::uint32_t>(h.channels), 2);
        Put(body, h.sampleRate, 4);
        // Unsigned arithmetic, so the extreme sample rate of one case wraps around instead of
        // overflowing.
        Put(body, h.sampleRate * static_cast<std::uint32_t>(h.blockAlign), 4);
        Put(body, static_cast<std::uint32_t>(h.blockAlign), 2);
        Put(body, static_cast<std::uint32_t>(h.bitsPerSample), 2);
    }
    if (h.dataChunk) {
        body += "data";
        Put(body, h.declaredData, 4);
        body += std::string(h.presentData, '\x10');
    }
    std::string file = "RIFF";
    // Uses the real length of the body, "WAVE" included, even when the data chunk declares
    // another.
    Put(file, static_cast<std::uint32_t>(body.size()), 4);
    return file + body;
}

struct HeaderCase {
    const char* name;
    Header header;
    const char* refusal; // none: accepted
};

void PrintTo(const HeaderCase& c, std::ostream* os) {
    *os << c.name;
}

class WavHeaderTest : public ::testing::TestWithParam<HeaderCase> {};

TEST_P(WavHeaderTest, HeaderIsCheckedBeforeTheMixerSeesTheSamples) {
    const HeaderCase& c = GetParam();
    Testing::TemporaryFolder folder;
    const auto path = folder.Write("effect.wav", Wav(c.header));

    WavHeader header;
    const std::optional<std::string> refused = WavHeader::Check(path, header);

    if (c.refusal == nullptr) {
        EXPECT_EQ(refused, std::nullopt);
        EXPECT_EQ(header.sampleRate, static_cast<int>(c.header.sampleRate));
        // The smaller of the two sizes counts: a chunk that declares 400,000 bytes but holds 4,000
        // is accepted as 4,000.
        EXPECT_EQ(header.dataBytes, std::min<std::uint64_t>(c.header.declaredData, c.header.presentData));
    } else {
        ASSERT_TRUE(refused.has_value());
        EXPECT_EQ(*refused, c.refusal);
    }
}

// Accepted uncompressed formats have a block of exactly one frame, such as 2 channels of 4 bytes
// for 8. The rate of 0xFFFFFFFF is reported as 2147483647, the largest int, rather than as a
// negative number.
INSTANTIATE_TEST_SUITE_P(
    Headers, WavHeaderTest,
    ::testing::Values(
        HeaderCase{"MonoSixteenBit", {}, nullptr},
        HeaderCase{"EightBitStereoAt8kHz", {.channels = 2, .sampleRate = 8000, .bitsPerSample = 8}, nullptr},
        HeaderCase{"FloatAt192kHz",
                   {.formatTag = 3, .channels = 2, .sampleRate = 192000, .blockAlign = 8, .bitsPerSample = 32},
                   nullptr},
        HeaderCase{"DataShorterThanDeclared", {.declaredData = 400000}, nullptr},
        HeaderCase{"OneHertz",
                   {.sampleRate = 1, .presentData = 4 << 20},
                   "a sample rate of 1 Hz (8,000 to 192,000 Hz are played)"},
        HeaderCase{"FarTooFast",
                   {.sampleRate = 0xFFFFFFFFu},
                   "a sample rate of 2147483647 Hz (8,000 to 192,000 Hz are played)"},
        HeaderCase{"NoChannel", {.channels = 0, .blockAlign = 0}, "0 channels (1 to 8 are played)"},
        HeaderCase{"NineChannels", {.channels = 9, .blockAlign = 18}, "9 channels (1 to 8 are played)"},
        HeaderCase{"BlockOfNoBytes", {.blockAlign = 0}, "a block size of 0 bytes"},
        HeaderCase{
            "BlockLargerThanAFrame", {.blockAlign = 4096}, "a block size of 4096 bytes (2 for its sample format)"},
        HeaderCase{"CompressedBlockTooSmall",
                   {.formatTag = 0x11, .channels = 2, .blockAlign = 2, .bitsPerSample = 4},
                   "a block size of 2 bytes (at least 8 for its sample format)"},
        HeaderCase{"BlockLargerThanTheData",
                   {.formatTag = 2, .blockAlign = 2048, .bitsPerSample = 4, .declaredData = 1000, .presentData = 1000},
                   "1000 bytes of samples, less than one block of 2048"},
        HeaderCase{"NoSamples", {.declaredData = 0, .presentData = 0}, "0 bytes of samples, less than one block of 2"},
        HeaderCase{"NoFormat", {.formatChunk = false}, "samples before the \"fmt \" chunk"},
        HeaderCase{"NoData", {.dataChunk = false}, "no \"data\" chunk"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WavHeaderFileTest, FilesThatAreNoRiffWaveAreRefused) {
    Testing::TemporaryFolder folder;
    WavHeader header;
    EXPECT_EQ(WavHeader::Check(folder.Write("text.wav", "this is not a sound"), header), "not a RIFF WAVE file");
    EXPECT_EQ(WavHeader::Check(folder.Write("empty.wav", ""), header), "not a RIFF WAVE file");
    // The length is given because the literal contains zero bytes, at which a plain C string would
    // end. Its RIFF size of 4 covers just "WAVE", so the file is genuine but has no chunks.
    EXPECT_EQ(WavHeader::Check(folder.Write("bare.wav", std::string_view("RIFF\x04\0\0\0WAVE", 12)), header),
              "no \"fmt \" chunk");
    EXPECT_EQ(WavHeader::Check(folder.Path() / "missing.wav", header), "the file cannot be read");
}

// The effect whose header claims 1 Hz over megabytes of samples made SDL's converter read past
// them: it never gets that far now, and the loader's error names the file and why.
TEST(WavHeaderFileTest, TheMixerNeverSeesAnEffectWithAnImpossibleHeader) {
    const Testing::ScopedEnvironment driver{{"SDL_AUDIODRIVER", "dummy"}};
    Testing::TemporaryFolder content;
    // All 4,194,304 declared bytes are present, which leaves the sample rate as the reason for
    // refusal.
    content.Write("sounds/sfx/slow.wav", Wav({.sampleRate = 1, .declaredData = 4 << 20, .presentData = 4 << 20}));
    MediaFixtures::WriteWav(content.Path() / "sounds/sfx/fine.wav", MediaFixtures::Tone{});
    const std::unique_ptr<SdlAudioBackend> backend = SdlAudioBackend::TryOpen(content.Path());
    ASSERT_NE(backend, nullptr);

    try {
        backend->LoadSound("sounds/sfx/slow");
        FAIL() << "loaded";
    } catch (const Framework::Core::InvalidDataError& error) {
        EXPECT_THAT(error.what(), HasSubstr("slow.wav': a sample rate of 1 Hz"));
    }
    // Refusing one effect must leave the backend able to load the next.
    EXPECT_NE(backend->LoadSound("sounds/sfx/fine"), nullptr);
}

} // namespace
} // namespace Vinesnap::Desktop::Audio
