/*
 * Turns packets of the first audio stream into buffers of 16-bit samples. Open builds the decoder,
 * resampler and frame; DecodePacket sends a packet, receives the frames it yields, converts each
 * one through a reused scratch buffer and queues a copy. The main thread takes those copies out
 * under audioLock_, which guards the queue and nothing else. Release undoes Open, even a partly
 * failed one.
 */
#include "desktop/media/soundtrack_decoder.hpp"

#include "desktop/media/video_player_log.hpp"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/mathematics.h>
#include <libavutil/mem.h>
#include <libavutil/samplefmt.h>
#include <libswresample/swresample.h>
}

#include <cstring>

namespace Vinesnap::Desktop::Media {

// Expects a new or released object, because the pointers are overwritten without being freed. On
// failure whatever was allocated stays in the members until Release.
SoundtrackDecoder::OpenResult SoundtrackDecoder::Open(AVFormatContext* format) {
    streamIndex_ = -1;
    for (unsigned i = 0; i < format->nb_streams; ++i) {
        if (format->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_AUDIO) {
            streamIndex_ = static_cast<int>(i);
            break;
        }
    }
    if (streamIndex_ < 0) {
        return OpenResult::NoStream;
    }
    const AVCodecParameters* parameters = format->streams[streamIndex_]->codecpar;
    const AVCodec* decoder = avcodec_find_decoder(parameters->codec_id);
    if (decoder == nullptr || (codec_ = avcodec_alloc_context3(decoder)) == nullptr ||
        avcodec_parameters_to_context(codec_, parameters) < 0 || avcodec_open2(codec_, decoder, nullptr) < 0) {
        return OpenResult::Failed;
    }
    sampleRate_ = codec_->sample_rate;
    // One channel stays mono; more are mixed down to stereo, and an unknown count counts as stereo.
    outputChannels_ = codec_->ch_layout.nb_channels == 1 ? 1 : 2;
    inputFormat_ = codec_->sample_fmt;
    inputChannels_ = codec_->ch_layout.nb_channels;
    AVChannelLayout output{};
    av_channel_layout_default(&output, outputChannels_);
    // Input and output rates are the same, so only the sample format and the channel layout
    // change.
    if (swr_alloc_set_opts2(&resampler_, &output, AV_SAMPLE_FMT_S16, sampleRate_, &codec_->ch_layout,
                            codec_->sample_fmt, sampleRate_, 0, nullptr) < 0 ||
        resampler_ == nullptr || swr_init(resampler_) < 0) {
        return OpenResult::Failed;
    }
    frame_ = av_frame_alloc();
    return frame_ != nullptr ? OpenResult::Opened : OpenResult::Failed;
}

bool SoundtrackDecoder::DecodePacket(const AVPacket* packet, int framesDecoded) {
    if (!IsDecoding()) {
        // Having no sound to decode is no error, so the caller can carry on with the picture.
        return true;
    }
    if (avcodec_send_packet(codec_, packet) < 0) {
        return true;
    }
    // One packet can give no frame or several. Frames are taken until the decoder wants more input
    // (EAGAIN) or is fully drained (EOF).
    for (;;) {
        const int result = avcodec_receive_frame(codec_, frame_);
        if (result == AVERROR(EAGAIN) || result == AVERROR_EOF) {
            return true;
        }
        if (result < 0) {
            VideoPlayerLogger().Write(VideoPlayerLog::DecodeFailed, std::string_view("avcodec_receive_frame (audio)"),
                                      result, framesDecoded);
            return false;
        }
        // A broken stream may change its shape midway; the resampler would read past the frame.
        if (frame_->format != inputFormat_ || frame_->ch_layout.nb_channels != inputChannels_ ||
            frame_->sample_rate != sampleRate_) {
            av_frame_unref(frame_);
            continue;
        }
        // Room for the samples still held in the resampler plus this frame. With equal rates the
        // rescaling changes nothing: a delay of 0 and 1024 new samples give 1024, which in stereo
        // is 1024 * 2 * 2 = 4096 bytes.
        const auto samples = static_cast<int>(av_rescale_rnd(
            swr_get_delay(resampler_, sampleRate_) + frame_->nb_samples, sampleRate_, sampleRate_, AV_ROUND_UP));
        const int size = av_samples_get_buffer_size(nullptr, outputChannels_, samples, AV_SAMPLE_FMT_S16, 1);
        if (size > 0) {
            EnsureAudioBuffer(size);
            std::uint8_t* out[] = {conversion_};
            const int converted = swr_convert(
                resampler_, out, samples, const_cast<const std::uint8_t**>(frame_->extended_data), frame_->nb_samples);
            if (converted > 0) {
                // Measured from the samples really converted, since the room computed above is
                // only an upper bound.
                EnqueueAudioBuffer(
                    av_samples_get_buffer_size(nullptr, outputChannels_, converted, AV_SAMPLE_FMT_S16, 1));
            }
        }
        av_frame_unref(frame_);
    }
}

void SoundtrackDecoder::EnsureAudioBuffer(int size) {
    if (conversionCapacity_ >= size) {
        return;
    }
    // The old contents are dropped, not copied, because each conversion writes from the start. If
    // the allocation fails, the capacity of 0 makes the next call try again.
    av_freep(&conversion_);
    conversion_ = static_cast<std::uint8_t*>(av_malloc(static_cast<std::size_t>(size)));
    conversionCapacity_ = conversion_ != nullptr ? size : 0;
}

void SoundtrackDecoder::EnqueueAudioBuffer(int bytes) {
    if (bytes <= 0 || conversion_ == nullptr || !outputOpen_) {
        return;
    }
    // The next frame overwrites conversion_, so the queue needs its own copy. It is made before
    // taking the lock, which keeps the main thread waiting only for the push.
    std::vector<std::uint8_t> copy(conversion_, conversion_ + bytes);
    const std::lock_guard lock(audioLock_);
    pending_.push_back(std::move(copy));
}

bool SoundtrackDecoder::TakeOldest(std::vector<std::uint8_t>& out) {
    const std::lock_guard lock(audioLock_);
    if (pending_.empty()) {
        return false;
    }
    // Swapping avoids copying samples; the caller's former contents move into the front element
    // and are destroyed with it.
    out.swap(pending_.front());
    pending_.pop_front();
    return true;
}

std::size_t SoundtrackDecoder::PendingCount() const {
    const std::lock_guard lock(audioLock_);
    return pending_.size();
}

void SoundtrackDecoder::ClearPending() {
    const std::lock_guard lock(audioLock_);
    pending_.clear();
}

// The decoding thread must be done with this object, as these members have no lock. The free
// functions accept null and clear the pointers, so a second call, such as the destructor's, does
// nothing more.
void SoundtrackDecoder::Release() {
    av_frame_free(&frame_);
    swr_free(&resampler_);
    avcodec_free_context(&codec_);
    av_freep(&conversion_);
    conversionCapacity_ = 0;
    streamIndex_ = -1;
    outputChannels_ = 0;
    sampleRate_ = 0;
    inputFormat_ = -1;
    inputChannels_ = 0;
    outputOpen_ = false;
}

} // namespace Vinesnap::Desktop::Media
