/*
 * Encodes raw frames with libavcodec and writes the packets into a container file with
 * libavformat. Streams are added first, then comes the header, then the frames of every stream,
 * then a null frame per stream to drain its encoder, and the trailer last. For audio,
 * AddAudioStream sets up an encoder with a reusable frame, and NextAudioFrame fills that frame
 * from interleaved floats until they run out. Failed library calls become exceptions through
 * Check.
 */
#include "media_fixtures/ffmpeg_muxer.hpp"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/dict.h>
#include <libavutil/error.h>
}

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <string>

namespace Vinesnap::MediaFixtures::Detail {

// Libav calls report errors as negative codes; zero and positive results are passed back to the
// caller.
int Check(int code, std::string_view what) {
    if (code < 0) {
        char text[AV_ERROR_MAX_STRING_SIZE] = {};
        av_strerror(code, text, sizeof text);
        throw std::runtime_error(std::string(what) + ": " + text);
    }
    return code;
}

Muxer::Muxer(const std::filesystem::path& path, const char* formatName) {
    Check(avformat_alloc_output_context2(&format_, nullptr, formatName, path.c_str()), "alloc output");
    packet_ = av_packet_alloc();
    // Formats flagged AVFMT_NOFILE do their own input and output and must get no file handle; the
    // destructor tests the same flag before closing.
    if (!(format_->oformat->flags & AVFMT_NOFILE)) {
        Check(avio_open(&format_->pb, path.c_str(), AVIO_FLAG_WRITE), "open " + path.string());
    }
    streams_.reserve(4); // the references AddStream hands out stay valid
}

// Frees but does not finish the file: the trailer is written only by WriteTrailer, which has to be
// called before this. The file handle hangs off format_, so it is closed before the context is
// freed.
Muxer::~Muxer() {
    for (EncodedStream& s : streams_) {
        av_frame_free(&s.frame);
        avcodec_free_context(&s.codec);
    }
    av_packet_free(&packet_);
    if (format_ != nullptr && !(format_->oformat->flags & AVFMT_NOFILE)) {
        avio_closep(&format_->pb);
    }
    avformat_free_context(format_);
}

bool Muxer::WantsGlobalHeader() const {
    return (format_->oformat->flags & AVFMT_GLOBALHEADER) != 0;
}

EncodedStream& Muxer::AddStream(AVCodecContext* codec) {
    // Growing past the reserved capacity would move the streams and leave earlier references
    // dangling, so it is refused instead.
    if (streams_.size() == streams_.capacity()) {
        throw std::logic_error("too many fixture streams");
    }
    EncodedStream& s = streams_.emplace_back();
    // From here the muxer owns the codec context, and its destructor frees it even if a later step
    // throws.
    s.codec = codec;
    // Such containers keep the codec's setup data in the file header rather than in the packets.
    // The flag has effect only if set before the encoder is opened.
    if (WantsGlobalHeader()) {
        codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    }
    Check(avcodec_open2(codec, nullptr, nullptr), "open encoder");
    s.stream = avformat_new_stream(format_, nullptr);
    if (s.stream == nullptr) {
        throw std::runtime_error("no stream");
    }
    s.stream->time_base = codec->time_base;
    // Copied after opening, because the encoder fills in its setup data and final parameters only
    // then.
    Check(avcodec_parameters_from_context(s.stream->codecpar, codec), "stream parameters");
    s.frame = av_frame_alloc();
    return s;
}

// Options are written as "key=value:key=value", or null for none. All streams must have been added
// by now.
void Muxer::WriteHeader(const char* options) {
    AVDictionary* dictionary = nullptr;
    if (options != nullptr) {
        Check(av_dict_parse_string(&dictionary, options, "=", ":", 0), "muxer options");
    }
    const int written = avformat_write_header(format_, &dictionary);
    // Freed before the result is checked, so that a failed header does not leak it.
    av_dict_free(&dictionary);
    Check(written, "write header");
    opened_ = true;
}

// One frame may yield no packet or several, so packets are taken until the encoder wants more
// input (EAGAIN) or is drained (EOF). A null frame starts the draining, after which the stream
// takes no more frames.
void Muxer::Encode(EncodedStream& s, AVFrame* frame) {
    Check(avcodec_send_frame(s.codec, frame), "send frame");
    for (;;) {
        const int result = avcodec_receive_packet(s.codec, packet_);
        if (result == AVERROR(EAGAIN) || result == AVERROR_EOF) {
            return;
        }
        Check(result, "receive packet");
        // The video encoder leaves the duration out; without it the container's edit list would
        // end at the last frame's start and readers would drop that frame.
        if (s.codec->codec_type == AVMEDIA_TYPE_VIDEO && packet_->duration == 0) {
            packet_->duration = 1; // one frame in the codec's time base of 1/fps
        }
        // Writing the header may change the stream's time base, so it is read here rather than
        // assumed. With a codec base of 1/25 and a stream base of 1/12800, a duration of 1 becomes
        // 512.
        av_packet_rescale_ts(packet_, s.codec->time_base, s.stream->time_base);
        packet_->stream_index = s.stream->index;
        // Takes over the packet's data and leaves the packet blank, so packet_ can be filled again
        // on the next round.
        Check(av_interleaved_write_frame(format_, packet_), "write packet");
    }
}

void Muxer::WriteTrailer() {
    if (opened_) {
        Check(av_write_trailer(format_), "write trailer");
    }
}

EncodedStream& AddAudioStream(Muxer& muxer, const char* encoderName, const Tone& tone) {
    const AVCodec* encoder = avcodec_find_encoder_by_name(encoderName);
    if (encoder == nullptr) {
        throw std::runtime_error(std::string("no encoder ") + encoderName);
    }
    AVCodecContext* codec = avcodec_alloc_context3(encoder);
    codec->sample_rate = tone.sampleRate;
    av_channel_layout_default(&codec->ch_layout, tone.channels);
    // Takes the first format the encoder lists; NextAudioFrame converts to four formats and throws
    // on others.
    codec->sample_fmt = encoder->sample_fmts != nullptr ? encoder->sample_fmts[0] : AV_SAMPLE_FMT_S16;
    codec->time_base = AVRational{1, tone.sampleRate};
    // 48000 for mono, 96000 for stereo and for anything wider.
    codec->bit_rate = 48000LL * std::min(tone.channels, 2);
    EncodedStream& s = muxer.AddStream(codec);
    // Known only once AddStream has opened the encoder. PCM encoders report 0, meaning any size,
    // and get 4096; NextAudioFrame must use the same fallback, as the buffer allocated here holds
    // just that many samples.
    const int frameSize = codec->frame_size > 0 ? codec->frame_size : 4096;
    s.frame->format = codec->sample_fmt;
    s.frame->sample_rate = codec->sample_rate;
    s.frame->nb_samples = frameSize;
    Check(av_channel_layout_copy(&s.frame->ch_layout, &codec->ch_layout), "frame layout");
    Check(av_frame_get_buffer(s.frame, 0), "audio frame buffer");
    return s;
}

// Counts in samples per channel, which is also the pts unit, as the time base is 1/sampleRate.
// With 10000 floats, 2 channels and a frame size of 1024, total is 5000: four full frames, one of
// 904, then false.
bool NextAudioFrame(EncodedStream& s, const std::vector<float>& samples, int channels) {
    const long long total = static_cast<long long>(samples.size()) / channels;
    if (s.nextPts >= total) {
        return false;
    }
    // The encoder may still hold a reference to the last frame's buffer; this gives the frame its
    // own copy if so.
    Check(av_frame_make_writable(s.frame), "frame writable");
    const int frameSize = s.codec->frame_size > 0 ? s.codec->frame_size : 4096;
    const int count = static_cast<int>(std::min<long long>(frameSize, total - s.nextPts));
    s.frame->nb_samples = count;
    for (int i = 0; i < count; ++i) {
        for (int c = 0; c < channels; ++c) {
            const float v = samples[static_cast<std::size_t>((s.nextPts + i) * channels + c)];
            switch (s.codec->sample_fmt) {
            case AV_SAMPLE_FMT_FLTP:
                // The planar format has one plane per channel, indexed by sample alone; the packed
                // formats below interleave the channels in data[0].
                reinterpret_cast<float*>(s.frame->extended_data[c])[i] = v;
                break;
            case AV_SAMPLE_FMT_FLT:
                reinterpret_cast<float*>(s.frame->data[0])[i * channels + c] = v;
                break;
            case AV_SAMPLE_FMT_S16:
                reinterpret_cast<std::int16_t*>(s.frame->data[0])[i * channels + c] =
                    static_cast<std::int16_t>(v * 32767.0f);
                break;
            case AV_SAMPLE_FMT_S32:
                // A float cannot hold 2147483647 and would round it up to 2147483648, which
                // overflows at a sample of 1.0; this factor stays just below.
                reinterpret_cast<std::int32_t*>(s.frame->data[0])[i * channels + c] =
                    static_cast<std::int32_t>(v * 2147483000.0f);
                break;
            default:
                throw std::runtime_error("unexpected encoder sample format");
            }
        }
    }
    s.frame->pts = s.nextPts;
    s.nextPts += count;
    return true;
}

} // namespace Vinesnap::MediaFixtures::Detail
