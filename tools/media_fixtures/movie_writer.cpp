/*
 * Renders a moving gradient and an optional tone into an MP4 through FFmpeg. Streams join the
 * muxer before the header is written, since the header describes them. The main loop then feeds
 * whichever stream's next timestamp is earlier, so picture and sound end up interleaved. When both
 * sources have run out, each encoder is flushed before the trailer completes the container.
 */
#include "media_fixtures/movie_writer.hpp"

#include "media_fixtures/ffmpeg_muxer.hpp"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/mathematics.h>
}

#include <stdexcept>
#include <vector>

namespace Vinesnap::MediaFixtures {

namespace {

Detail::EncodedStream& AddVideoStream(Detail::Muxer& muxer, const MovieSpec& spec) {
    const AVCodec* encoder = avcodec_find_encoder(AV_CODEC_ID_MPEG4);
    if (encoder == nullptr) {
        throw std::runtime_error("no MPEG-4 encoder");
    }
    AVCodecContext* codec = avcodec_alloc_context3(encoder);
    codec->width = spec.width;
    codec->height = spec.height;
    codec->pix_fmt = AV_PIX_FMT_YUV420P;
    // One tick per picture, so a frame's index serves directly as its timestamp: at 10 frames per
    // second, index 7 is shown at 0.7 s.
    codec->time_base = AVRational{1, spec.framesPerSecond};
    codec->framerate = AVRational{spec.framesPerSecond, 1};
    codec->gop_size = 12;
    codec->max_b_frames = 0;
    // A quarter bit per pixel plus a fixed base: 64x48 at 10 frames per second gives 7680 + 64000
    // = 71680. The cast keeps the product in 64 bits.
    codec->bit_rate = static_cast<long long>(spec.width) * spec.height * spec.framesPerSecond / 4 + 64000;
    Detail::EncodedStream& s = muxer.AddStream(codec);
    s.frame->format = codec->pix_fmt;
    s.frame->width = spec.width;
    s.frame->height = spec.height;
    Detail::Check(av_frame_get_buffer(s.frame, 0), "video frame buffer");
    return s;
}

// A gradient that moves with the frame index, so that every frame differs from the last.
void PaintFrame(AVFrame* frame, int index) {
    // The encoder may still hold a reference to the buffer of the previous picture; this gives the
    // frame its own copy in that case, so painting can't alter a picture already sent.
    Detail::Check(av_frame_make_writable(frame), "frame writable");
    for (int y = 0; y < frame->height; ++y) {
        // Rows are linesize bytes apart, which may exceed the width because of padding.
        std::uint8_t* row = frame->data[0] + static_cast<std::ptrdiff_t>(y) * frame->linesize[0];
        for (int x = 0; x < frame->width; ++x) {
            // The cast wraps modulo 256, so the luma pattern repeats every 16 frames.
            row[x] = static_cast<std::uint8_t>(x * 4 + y * 2 + index * 16);
        }
    }
    for (int y = 0; y < frame->height / 2; ++y) {
        std::uint8_t* u = frame->data[1] + static_cast<std::ptrdiff_t>(y) * frame->linesize[1];
        std::uint8_t* v = frame->data[2] + static_cast<std::ptrdiff_t>(y) * frame->linesize[2];
        for (int x = 0; x < frame->width / 2; ++x) {
            // Cycles from 128 to 184 in steps of 8: index 7 gives 184, index 8 is back at 128.
            u[x] = static_cast<std::uint8_t>(128 + ((index * 8) & 63));
            v[x] = 96;
        }
    }
    frame->pts = index;
}

} // namespace

void WriteMovie(const std::filesystem::path& path, const MovieSpec& spec) {
    // The chroma planes are half the size in both directions, so an odd width or height would
    // leave a column or row without chroma.
    if (spec.width <= 0 || spec.height <= 0 || spec.width % 2 != 0 || spec.height % 2 != 0) {
        throw std::invalid_argument("a fixture movie needs an even, positive size");
    }
    std::filesystem::create_directories(path.parent_path());
    Detail::Muxer muxer(path, "mp4");
    Detail::EncodedStream& video = AddVideoStream(muxer, spec);
    Detail::EncodedStream* audio = nullptr;
    std::vector<float> samples;
    if (spec.soundtrack) {
        audio = &Detail::AddAudioStream(muxer, "aac", *spec.soundtrack);
        samples = ToneSamples(*spec.soundtrack);
    }
    muxer.WriteHeader(spec.indexFirst ? "movflags=faststart" : nullptr);

    bool videoLeft = spec.frames > 0;
    bool audioLeft = audio != nullptr && !samples.empty();
    while (videoLeft || audioLeft) {
        // The streams count in different time bases, so the raw timestamps can't be compared
        // directly. On a tie the picture goes first.
        const bool videoFirst =
            videoLeft && (!audioLeft || av_compare_ts(video.nextPts, video.codec->time_base, audio->nextPts,
                                                      audio->codec->time_base) <= 0);
        if (videoFirst) {
            PaintFrame(video.frame, static_cast<int>(video.nextPts));
            muxer.Encode(video, video.frame);
            videoLeft = ++video.nextPts < spec.frames;
        } else if (Detail::NextAudioFrame(*audio, samples, spec.soundtrack->channels)) {
            muxer.Encode(*audio, audio->frame);
        } else {
            // The tone has ended; any remaining pictures are written without sound.
            audioLeft = false;
        }
    }
    muxer.Encode(video, nullptr);
    if (audio != nullptr) {
        muxer.Encode(*audio, nullptr);
    }
    muxer.WriteTrailer();
}

} // namespace Vinesnap::MediaFixtures
