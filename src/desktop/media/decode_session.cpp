#include "desktop/media/decode_session.hpp"

#include "desktop/media/video_player_log.hpp"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/error.h>
#include <libavutil/mem.h>
#include <libswscale/swscale.h>
}

#include <cstring>
#include <limits>
#include <stdexcept>
#include <string>
#include <thread>

namespace Vinesnap::Desktop::Media {

namespace {

std::atomic<int> liveSessions{0};

// Bytes of an RGBA picture; throws when they do not fit a signed 32-bit count.
int RgbaBytes(int width, int height) {
    const auto bytes = static_cast<long long>(width) * height * 4;
    if (width < 0 || height < 0 || bytes > std::numeric_limits<std::int32_t>::max()) {
        throw std::overflow_error("Arithmetic operation resulted in an overflow.");
    }
    return static_cast<int>(bytes);
}

// The scaler may write a little past the last row with its vector code.
constexpr int kRgbaPadding = 64;

// How far past the clock the sound is read: the device's 0.2 s and a device buffer or two. The
// picture's packets read on the way are bounded by time and by count (a file whose sound ends
// early must not be read whole into memory).
constexpr double kSoundReadAhead = 0.35;
constexpr double kPictureReadAhead = 1.0;
constexpr std::size_t kMaxBacklogPackets = 240;
// Spread over the passes, so that a frame falling due is not held up by a long read.
constexpr int kReadAheadPacketsPerPass = 8;

} // namespace

DecodeSession::DecodeSession(bool mute, PassHook passHook) : mute_(mute), passHook_(std::move(passHook)) {
    liveSessions.fetch_add(1);
}

DecodeSession::~DecodeSession() {
    for (AVPacket*& waiting : backlog_) {
        av_packet_free(&waiting);
    }
    av_packet_free(&packet_);
    sws_freeContext(scaler_);
    scaler_ = nullptr;
    av_frame_free(&decoded_);
    av_frame_free(&rgba_);
    avcodec_free_context(&video_);
    avformat_close_input(&format_);
    av_freep(&rgbaBuffer_);
    soundtrack_.Release();
    liveSessions.fetch_sub(1);
}

int DecodeSession::LiveSessions() {
    return liveSessions.load();
}

int DecodeSession::Interrupt(void* opaque) {
    return opaque != nullptr ? static_cast<const std::atomic<int>*>(opaque)->load() : 0;
}

bool DecodeSession::Open(const std::string& path) {
    openFailure_.clear();
    const auto fail = [this](const char* stage, int code = 0) {
        openFailure_ = stage;
        if (code < 0) {
            char text[AV_ERROR_MAX_STRING_SIZE] = {};
            av_strerror(code, text, sizeof text);
            openFailure_ += std::string(" returned ") + std::to_string(code) + " (" + text + ")";
        }
        return false;
    };
    AVFormatContext* format = avformat_alloc_context();
    if (format == nullptr) {
        return fail("avformat_alloc_context");
    }
    format->interrupt_callback.callback = &DecodeSession::Interrupt;
    format->interrupt_callback.opaque = &interrupt_;
    if (const int result = avformat_open_input(&format, path.c_str(), nullptr, nullptr); result != 0) {
        return fail("avformat_open_input", result); // FFmpeg freed the context
    }
    format_ = format;
    if (const int result = avformat_find_stream_info(format_, nullptr); result < 0) {
        return fail("avformat_find_stream_info", result);
    }
    for (unsigned i = 0; i < format_->nb_streams; ++i) {
        if (format_->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_VIDEO) {
            videoStream_ = static_cast<int>(i);
            break;
        }
    }
    if (videoStream_ < 0) {
        return fail("the file has no video stream");
    }
    const AVStream* stream = format_->streams[videoStream_];
    const AVCodec* decoder = avcodec_find_decoder(stream->codecpar->codec_id);
    if (decoder == nullptr) {
        return fail("no decoder for the video stream");
    }
    if ((video_ = avcodec_alloc_context3(decoder)) == nullptr) {
        return fail("avcodec_alloc_context3");
    }
    if (const int result = avcodec_parameters_to_context(video_, stream->codecpar); result < 0) {
        return fail("avcodec_parameters_to_context", result);
    }
    if (const int result = avcodec_open2(video_, decoder, nullptr); result < 0) {
        return fail("avcodec_open2", result);
    }
    width_ = video_->width;
    height_ = video_->height;
    if (width_ <= 0 || height_ <= 0) {
        return fail("the video has no picture size");
    }
    decoded_ = av_frame_alloc();
    rgba_ = av_frame_alloc();
    if (decoded_ == nullptr || rgba_ == nullptr) {
        return fail("av_frame_alloc");
    }
    const int bytes = RgbaBytes(width_, height_);
    rgbaBuffer_ = static_cast<std::uint8_t*>(av_malloc(static_cast<std::size_t>(bytes) + kRgbaPadding));
    if (rgbaBuffer_ == nullptr) {
        return fail("av_malloc");
    }
    rgba_->format = AV_PIX_FMT_RGBA;
    rgba_->width = width_;
    rgba_->height = height_;
    rgba_->data[0] = rgbaBuffer_;
    rgba_->linesize[0] = width_ * 4;
    scaler_ = sws_getContext(width_, height_, video_->pix_fmt, width_, height_, AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr,
                             nullptr, nullptr);
    timeBase_ = av_q2d(stream->time_base);
    nextFrameTime_ = 0.0;
    if (scaler_ == nullptr) {
        return fail("sws_getContext");
    }
    packet_ = av_packet_alloc();
    return packet_ != nullptr || fail("av_packet_alloc");
}

void DecodeSession::EnsureBuffer(int width, int height) {
    const auto bytes = static_cast<std::size_t>(RgbaBytes(width, height));
    const std::lock_guard lock(frameLock_);
    if (frameBuffer_.size() != bytes) {
        frameBuffer_.assign(bytes, 0);
    }
}

double DecodeSession::DurationSeconds() const {
    if (format_ == nullptr || format_->duration == AV_NOPTS_VALUE) {
        return -1.0;
    }
    return static_cast<double>(format_->duration) / 1'000'000.0;
}

void DecodeSession::RequestStop() {
    stopRequested_.store(true);
    interrupt_.store(1);
    gate_.Set();
}

bool DecodeSession::WaitForThreadEnd(std::chrono::milliseconds limit) {
    std::unique_lock lock(endLock_);
    return endChanged_.wait_for(lock, limit, [this] { return threadEnded_; });
}

void DecodeSession::RunDecodeLoop() {
    try {
        while (!stopRequested_.load() && !finished_.load()) {
            gate_.Wait();
            if (stopRequested_.load()) {
                break;
            }
            if (passHook_) {
                passHook_();
                if (stopRequested_.load()) {
                    break;
                }
            }
            DecodeNextFrame();
            if (!finished_.load() && !stopRequested_.load()) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        }
    } catch (const std::exception& error) {
        VideoPlayerLogger().Write(VideoPlayerLog::DecodeThreadFailed, error);
        finished_.store(true);
    }
    {
        const std::lock_guard lock(endLock_);
        threadEnded_ = true;
    }
    endChanged_.notify_all();
}

void DecodeSession::Fail(const char* stage, int code) {
    VideoPlayerLogger().Write(VideoPlayerLog::DecodeFailed, std::string_view(stage), code, framesDecoded_.load());
    finished_.store(true);
}

void DecodeSession::DecodeNextFrame() {
    if (format_ == nullptr || packet_ == nullptr || video_ == nullptr) {
        Fail("decoder state", 0);
        return;
    }
    if (!clock_.IsRunning()) {
        return;
    }
    const double clock = clock_.ElapsedSeconds();
    ReadSoundAhead(clock);
    // A frame is decoded only once the clock has reached the time of the one decoded last.
    if (finished_.load() || nextFrameTime_ > clock) {
        return;
    }
    DecodeOneFrame();
}

// Decoding the picture only when it is due reads the file barely ahead of the clock, while the
// sound device plays from a queue that should hold 0.2 s: with a finely interleaved file it would
// run dry between two frames and break up. So while sound is decoded, the file is read on to
// kSoundReadAhead past the clock: the sound is decoded at once, the picture's packets wait in the
// backlog, in file order, until their frame is due. The end of the file, or a read error, met on
// the way is kept for when the picture gets there.
void DecodeSession::ReadSoundAhead(double clock) {
    if (mute_ || draining_ || demuxEnd_ != 0 || !soundtrack_.IsDecoding()) {
        return;
    }
    for (int read = 0; read < kReadAheadPacketsPerPass && soundReadUpTo_ < clock + kSoundReadAhead &&
                       backlog_.size() < kMaxBacklogPackets && backlogUpTo_ < clock + kPictureReadAhead;
         ++read) {
        const int result = av_read_frame(format_, packet_);
        if (result < 0) {
            demuxEnd_ = result;
            return;
        }
        if (packet_->stream_index == videoStream_) {
            AVPacket* waiting = av_packet_alloc();
            if (waiting == nullptr) {
                av_packet_unref(packet_);
                return;
            }
            const std::int64_t at = packet_->dts != AV_NOPTS_VALUE ? packet_->dts : packet_->pts;
            backlogUpTo_ = at != AV_NOPTS_VALUE ? static_cast<double>(at) * timeBase_ : backlogUpTo_;
            av_packet_move_ref(waiting, packet_);
            backlog_.push_back(waiting);
        } else if (!DecodeSoundPacket()) {
            return;
        }
    }
}

// A packet that is not the picture's: the sound is decoded, anything else dropped. False when the
// sound's decoding failed, which ends decoding.
bool DecodeSession::DecodeSoundPacket() {
    bool ok = true;
    if (packet_->stream_index == soundtrack_.StreamIndex() && !mute_ && soundtrack_.HasDecoder()) {
        const AVStream* stream = format_->streams[packet_->stream_index];
        soundReadUpTo_ = packet_->pts != AV_NOPTS_VALUE
                             ? static_cast<double>(packet_->pts + packet_->duration) * av_q2d(stream->time_base)
                             : std::numeric_limits<double>::infinity(); // no times: no reading ahead
        ok = soundtrack_.DecodePacket(packet_, framesDecoded_.load());
    }
    av_packet_unref(packet_);
    if (!ok) {
        finished_.store(true); // a broken soundtrack ends the picture too
    }
    return ok;
}

// The next packet in file order: one that waits in the backlog, else one read now.
int DecodeSession::ReadPacket() {
    if (!backlog_.empty()) {
        AVPacket* waiting = backlog_.front();
        backlog_.pop_front();
        av_packet_move_ref(packet_, waiting);
        av_packet_free(&waiting);
        return 0;
    }
    return demuxEnd_ != 0 ? demuxEnd_ : av_read_frame(format_, packet_);
}

bool DecodeSession::DecodeOneFrame() {
    if (format_ == nullptr || packet_ == nullptr || video_ == nullptr) {
        Fail("decoder state", 0);
        return false;
    }
    for (;;) {
        if (!draining_) {
            const int read = ReadPacket();
            if (read == AVERROR_EOF) {
                avcodec_send_packet(video_, nullptr);
                draining_ = true;
            } else if (read < 0) {
                Fail("av_read_frame", read);
                return false;
            } else if (packet_->stream_index != videoStream_) {
                if (!DecodeSoundPacket()) {
                    return false;
                }
                continue;
            } else {
                const int sent = avcodec_send_packet(video_, packet_);
                av_packet_unref(packet_);
                if (sent < 0) {
                    Fail("avcodec_send_packet", sent);
                    return false;
                }
            }
        }
        const int received = avcodec_receive_frame(video_, decoded_);
        if (received == AVERROR(EAGAIN)) {
            if (draining_) {
                break;
            }
            continue;
        }
        if (received == AVERROR_EOF) {
            break;
        }
        if (received < 0) {
            Fail("avcodec_receive_frame", received);
            return false;
        }
        if (decoded_->best_effort_timestamp != AV_NOPTS_VALUE) {
            nextFrameTime_ = static_cast<double>(decoded_->best_effort_timestamp) * timeBase_;
        }
        // A broken stream may change size or format midway: the scaler follows the frame, always
        // writing the movie's own size.
        scaler_ = sws_getCachedContext(scaler_, decoded_->width, decoded_->height,
                                       static_cast<AVPixelFormat>(decoded_->format), width_, height_, AV_PIX_FMT_RGBA,
                                       SWS_BILINEAR, nullptr, nullptr, nullptr);
        const int rows = scaler_ != nullptr && rgba_->data[0] != nullptr
                             ? sws_scale(scaler_, decoded_->data, decoded_->linesize, 0, decoded_->height, rgba_->data,
                                         rgba_->linesize)
                             : -1;
        av_frame_unref(decoded_);
        if (rows <= 0) {
            Fail("sws_scale", 0);
            return false;
        }
        CopyFrame();
        if (framesDecoded_.fetch_add(1) == 0) {
            VideoPlayerLogger().Write(VideoPlayerLog::FirstFrame, width_, height_);
        }
        return true;
    }
    VideoPlayerLogger().Write(VideoPlayerLog::DecodeReachedEnd, framesDecoded_.load(), clock_.ElapsedSeconds());
    finished_.store(true);
    return false;
}

void DecodeSession::CopyFrame() {
    const auto row = static_cast<std::size_t>(width_) * 4;
    const std::lock_guard lock(frameLock_);
    if (frameBuffer_.size() != row * static_cast<std::size_t>(height_)) {
        return;
    }
    for (int y = 0; y < height_; ++y) {
        std::memcpy(frameBuffer_.data() + row * static_cast<std::size_t>(y),
                    rgba_->data[0] + static_cast<std::ptrdiff_t>(y) * rgba_->linesize[0], row);
    }
    frameReady_ = true;
}

} // namespace Vinesnap::Desktop::Media
