#pragma once

// The FFmpeg plumbing the fixture writers share: a container being written and the encoders of
// its streams. Not for use outside the fixtures.

#include "media_fixtures/sound_writer.hpp"

#include <filesystem>
#include <string_view>
#include <vector>

struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVPacket;
struct AVStream;

namespace Vinesnap::MediaFixtures::Detail {

// Throws std::runtime_error "<what>: <FFmpeg's text>" for a negative code; returns it otherwise.
int Check(int code, std::string_view what);

// One encoded stream of the container.
struct EncodedStream {
    AVCodecContext* codec = nullptr;
    AVStream* stream = nullptr;
    AVFrame* frame = nullptr;
    long long nextPts = 0; // in the codec's time base
};

class Muxer {
public:
    Muxer(const std::filesystem::path& path, const char* formatName);
    ~Muxer();
    Muxer(const Muxer&) = delete;
    Muxer& operator=(const Muxer&) = delete;

    AVFormatContext* Format() const { return format_; }
    // Whether encoders must put their headers in the container rather than in the stream.
    bool WantsGlobalHeader() const;
    // Opens the encoder (already configured) and gives it a stream; the muxer owns both.
    EncodedStream& AddStream(AVCodecContext* codec);
    // Options as FFmpeg's muxer takes them ("movflags=faststart"), or none.
    void WriteHeader(const char* options = nullptr);
    // Sends one frame (none: flush) and writes every packet the encoder has for it.
    void Encode(EncodedStream& stream, AVFrame* frame);
    void WriteTrailer();

private:
    AVFormatContext* format_ = nullptr;
    AVPacket* packet_ = nullptr;
    std::vector<EncodedStream> streams_;
    bool opened_ = false;
};

// An audio encoder for the tone (AAC into a movie, FLAC on its own), set up on the muxer.
EncodedStream& AddAudioStream(Muxer& muxer, const char* encoderName, const Tone& tone);
// Fills the stream's frame with the next samples of the tone; false once the tone has ended.
bool NextAudioFrame(EncodedStream& audio, const std::vector<float>& samples, int channels);

} // namespace Vinesnap::MediaFixtures::Detail
