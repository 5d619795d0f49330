/*
 * Reads sound and movie files into plain values that content tests can compare, and measures
 * sample data. WAV files are parsed by hand, so that their header and chunk layout are checked as
 * well, while other media go through FFmpeg: open the file, pick the best stream, open its
 * decoder, then pump each packet through it. A file that cannot be used records a test failure and
 * gives an empty optional, so callers must check the result. The FFmpeg contexts are held by
 * owning handles, which lets the functions return early at any step.
 */
#include "content/media_files.hpp"

#include "content/generated_content.hpp"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
}

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

namespace Vinesnap::ContentTests {

namespace {

// Each byte goes through uint8_t because char may be signed, and a byte such as 0xFF would
// otherwise spread its sign over the upper bits. The top byte is widened to unsigned before the
// shift by 24, which could run into the sign bit of an int. The bytes 24 08 00 00 in hex give
// 0x0824 = 2084. The caller must make sure that four bytes exist at this offset.
std::uint32_t Le32(const std::string& bytes, std::size_t at) {
    return std::uint8_t(bytes[at]) | std::uint8_t(bytes[at + 1]) << 8 | std::uint8_t(bytes[at + 2]) << 16 |
           std::uint32_t(std::uint8_t(bytes[at + 3])) << 24;
}

int Le16(const std::string& bytes, std::size_t at) {
    return std::uint8_t(bytes[at]) | std::uint8_t(bytes[at + 1]) << 8;
}

// avformat_close_input wants the address of the pointer so that it can clear it. Here it clears
// the local copy, and unique_ptr does not call the deleter for null.
struct FormatCloser {
    void operator()(AVFormatContext* format) const { avformat_close_input(&format); }
};
using FormatHandle = std::unique_ptr<AVFormatContext, FormatCloser>;

struct CodecFreer {
    void operator()(AVCodecContext* codec) const { avcodec_free_context(&codec); }
};
using CodecHandle = std::unique_ptr<AVCodecContext, CodecFreer>;

FormatHandle Open(const std::filesystem::path& path) {
    AVFormatContext* format = nullptr;
    if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0) {
        ADD_FAILURE() << "FFmpeg cannot open " << path;
        return nullptr;
    }
    // Ownership is taken before the streams are probed, so the early return below closes the file
    // too. When avformat_open_input fails there is nothing to close.
    FormatHandle handle(format);
    if (avformat_find_stream_info(format, nullptr) < 0) {
        ADD_FAILURE() << "FFmpeg cannot read the streams of " << path;
        return nullptr;
    }
    return handle;
}

// Returns null without recording a failure. The callers do that, since they know the path.
CodecHandle OpenDecoder(const AVStream* stream) {
    const AVCodec* decoder = avcodec_find_decoder(stream->codecpar->codec_id);
    if (decoder == nullptr) {
        return nullptr;
    }
    CodecHandle codec(avcodec_alloc_context3(decoder));
    if (avcodec_parameters_to_context(codec.get(), stream->codecpar) < 0 ||
        avcodec_open2(codec.get(), decoder, nullptr) < 0) {
        return nullptr;
    }
    return codec;
}

// Feeds every packet of the stream to its decoder, and every decoded frame to `take`.
template <class Take> void DecodeAll(AVFormatContext* format, int stream, AVCodecContext* codec, Take take) {
    // One packet and one frame are reused for the whole stream, so the data passed to `take` is
    // valid during that call and has to be copied to be kept.
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    auto drain = [&] {
        // Any nonzero result ends the loop: the decoder wants more input or has reached its end.
        // Emptying it after each packet leaves it ready to accept the next one.
        while (avcodec_receive_frame(codec, frame) == 0) {
            take(frame);
        }
    };
    while (av_read_frame(format, packet) >= 0) {
        if (packet->stream_index == stream && avcodec_send_packet(codec, packet) == 0) {
            drain();
        }
        // Packets of other streams are released too, because av_read_frame hands over a new
        // reference each time.
        av_packet_unref(packet);
    }
    // A null packet tells the decoder that the input is over. Decoders may hold frames back, for
    // example to reorder them, and without this flush the last ones would be missing from the
    // sound or the frame count.
    avcodec_send_packet(codec, nullptr);
    drain();
    av_frame_free(&frame);
    av_packet_free(&packet);
}

float SampleAt(const AVFrame* frame, int channel, int index) {
    const bool planar = av_sample_fmt_is_planar(AVSampleFormat(frame->format)) != 0;
    const int channels = frame->ch_layout.nb_channels;
    // Planar audio keeps one buffer per channel, while packed audio interleaves them in the first.
    // In packed stereo, sample 5 of channel 1 is at 5 * 2 + 1 = 11.
    const int at = planar ? index : index * channels + channel;
    const std::uint8_t* data = planar ? frame->extended_data[channel] : frame->extended_data[0];
    switch (AVSampleFormat(frame->format)) {
    case AV_SAMPLE_FMT_S16:
    case AV_SAMPLE_FMT_S16P:
        // Dividing by 32768 maps the range to -1 up to just below 1: -32768 gives -1 and 16384
        // gives 0.5.
        return reinterpret_cast<const std::int16_t*>(data)[at] / 32768.0f;
    case AV_SAMPLE_FMT_S32:
    case AV_SAMPLE_FMT_S32P:
        return float(reinterpret_cast<const std::int32_t*>(data)[at] / 2147483648.0);
    case AV_SAMPLE_FMT_FLT:
    case AV_SAMPLE_FMT_FLTP:
        return reinterpret_cast<const float*>(data)[at];
    default:
        return 0;
    }
}

} // namespace

std::optional<WavFile> ReadWavFile(const std::filesystem::path& path) {
    const std::string bytes = ReadFile(path);
    // 44 bytes is the smallest usual layout: 12 for the RIFF header, 24 for the format chunk and 8
    // for the data header. Testing the size first keeps the reads below inside the buffer.
    if (bytes.size() < 44 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0) {
        ADD_FAILURE() << path << " is missing or not a RIFF WAVE file";
        return std::nullopt;
    }
    // The stored size leaves out the tag and the size field themselves, so a file of 1044 bytes
    // must say 1036.
    if (Le32(bytes, 4) + 8 != bytes.size()) {
        ADD_FAILURE() << path << ": the RIFF size disagrees with the file's";
        return std::nullopt;
    }
    WavFile wav;
    bool haveFormat = false;
    for (std::size_t at = 12; at + 8 <= bytes.size();) {
        const std::string tag = bytes.substr(at, 4);
        const std::uint32_t size = Le32(bytes, at + 4);
        at += 8;
        if (at + size > bytes.size()) {
            ADD_FAILURE() << path << ": chunk " << tag << " runs past the end of the file";
            return std::nullopt;
        }
        if (tag == "fmt " && size >= 16) {
            wav.format = Le16(bytes, at);
            wav.channels = Le16(bytes, at + 2);
            wav.sampleRate = int(Le32(bytes, at + 4));
            wav.bitsPerSample = Le16(bytes, at + 14);
            haveFormat = true;
        } else if (tag == "data") {
            if (!haveFormat || wav.bitsPerSample != 16) {
                ADD_FAILURE() << path << ": data without a 16-bit format before it";
                return std::nullopt;
            }
            wav.samples.resize(size / 2);
            std::memcpy(wav.samples.data(), bytes.data() + at, wav.samples.size() * 2);
            return wav;
        }
        // Chunks are padded to an even length that their size does not include: a chunk of 5 bytes
        // moves on by 6.
        at += size + (size & 1);
    }
    ADD_FAILURE() << path << " has no data chunk";
    return std::nullopt;
}

std::optional<DecodedSound> DecodeSound(const std::filesystem::path& path) {
    FormatHandle format = Open(path);
    if (!format) {
        return std::nullopt;
    }
    const int index = av_find_best_stream(format.get(), AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    if (index < 0) {
        ADD_FAILURE() << path << " has no sound stream";
        return std::nullopt;
    }
    CodecHandle codec = OpenDecoder(format->streams[index]);
    if (!codec) {
        ADD_FAILURE() << "no decoder for " << path;
        return std::nullopt;
    }
    DecodedSound sound;
    sound.sampleRate = codec->sample_rate;
    sound.channels.resize(std::size_t(codec->ch_layout.nb_channels));
    DecodeAll(format.get(), index, codec.get(), [&](const AVFrame* frame) {
        // The channel lists are sized from the decoder, so a frame that reports more channels than
        // that is cut to fit instead of writing past them.
        for (int c = 0; c < frame->ch_layout.nb_channels && c < int(sound.channels.size()); ++c) {
            for (int i = 0; i < frame->nb_samples; ++i) {
                sound.channels[std::size_t(c)].push_back(SampleAt(frame, c, i));
            }
        }
    });
    return sound;
}

std::optional<MovieFacts> ProbeMovie(const std::filesystem::path& path) {
    FormatHandle format = Open(path);
    if (!format) {
        return std::nullopt;
    }
    MovieFacts facts;
    // The container counts in units of AV_TIME_BASE, so 2500000 gives 2.5 seconds. An unknown
    // duration is negative and becomes 0.
    facts.seconds = format->duration > 0 ? double(format->duration) / AV_TIME_BASE : 0;
    const int video = av_find_best_stream(format.get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (video < 0) {
        ADD_FAILURE() << path << " has no picture";
        return std::nullopt;
    }
    const AVStream* stream = format->streams[video];
    facts.width = stream->codecpar->width;
    facts.height = stream->codecpar->height;
    facts.framesPerSecond = av_q2d(stream->avg_frame_rate);
    facts.videoSeconds = stream->duration > 0 ? double(stream->duration) * av_q2d(stream->time_base) : 0;
    const int audio = av_find_best_stream(format.get(), AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    // A movie without sound is accepted, and its sound fields keep their defaults.
    if (audio >= 0) {
        facts.soundChannels = format->streams[audio]->codecpar->ch_layout.nb_channels;
        facts.soundRate = format->streams[audio]->codecpar->sample_rate;
    }
    // Every frame must decode: count them.
    CodecHandle codec = OpenDecoder(stream);
    if (!codec) {
        ADD_FAILURE() << "no decoder for the picture of " << path;
        return std::nullopt;
    }
    DecodeAll(format.get(), video, codec.get(), [&](const AVFrame*) { ++facts.frames; });
    return facts;
}

double TypicalLargeStep(const std::vector<float>& samples) {
    if (samples.size() < 2) {
        return 0;
    }
    std::vector<float> steps(samples.size() - 1);
    for (std::size_t i = 0; i + 1 < samples.size(); ++i) {
        steps[i] = std::abs(samples[i + 1] - samples[i]);
    }
    // Picks the step at the 99th percentile, so a few clicks do not set the result: of 1000 steps
    // it takes index 990, with nine ranked above it. nth_element places just that one correctly,
    // which is cheaper than a full sort.
    const std::size_t at = steps.size() * 99 / 100;
    std::nth_element(steps.begin(), steps.begin() + long(at), steps.end());
    return steps[at];
}

double PeakDb(const std::vector<float>& samples) {
    float peak = 0;
    for (float v : samples) {
        peak = std::max(peak, std::abs(v));
    }
    // Full scale gives 0 dB and a peak of 0.5 about -6. Silence or an empty list gives -200, since
    // the logarithm of 0 is minus infinity.
    return peak > 0 ? 20 * std::log10(double(peak)) : -200;
}

} // namespace Vinesnap::ContentTests
