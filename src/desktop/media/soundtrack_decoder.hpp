#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <vector>

struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVPacket;
struct SwrContext;

namespace Vinesnap::Desktop::Media {

// The decoding half of a movie's soundtrack: the sound stream's decoder and a resampler to
// interleaved signed 16-bit samples at the stream's own rate, mono or stereo (more channels are
// mixed down), and the queue of converted buffers waiting for the main thread to feed them to the
// output. Opened on the main thread before the decoding thread starts; decoded on that thread; the
// queue is guarded by its own lock, which is never held while anything else is.
class SoundtrackDecoder {
public:
    enum class OpenResult { NoStream, Opened, Failed };

    SoundtrackDecoder() = default;
    ~SoundtrackDecoder() { Release(); }
    SoundtrackDecoder(const SoundtrackDecoder&) = delete;
    SoundtrackDecoder& operator=(const SoundtrackDecoder&) = delete;

    // The first sound stream of the file, with its decoder and resampler.
    OpenResult Open(AVFormatContext* format);
    // Set before the decoding thread starts: without an output, packets go no further.
    void set_OutputOpen(bool open) { outputOpen_ = open; }

    int StreamIndex() const { return streamIndex_; }
    int SampleRate() const { return sampleRate_; }
    int OutputChannels() const { return outputChannels_; }
    bool HasDecoder() const { return codec_ != nullptr; }
    // Packets are decoded: decoder, resampler, frame and output all exist.
    bool IsDecoding() const { return codec_ != nullptr && frame_ != nullptr && resampler_ != nullptr && outputOpen_; }

    // Decoding thread: decodes the packet and queues what it gives. False after a decoding error
    // (logged with the frames decoded so far); a packet the decoder refuses is dropped silently.
    bool DecodePacket(const AVPacket* packet, int framesDecoded);

    // The oldest queued buffer, swapped into `out`; false when none is queued.
    bool TakeOldest(std::vector<std::uint8_t>& out);
    std::size_t PendingCount() const;
    void ClearPending();

    // Frees the decoder, resampler, frame and conversion buffer; the queue is kept.
    void Release();

private:
    void EnsureAudioBuffer(int size);
    void EnqueueAudioBuffer(int bytes);

    int streamIndex_ = -1;
    AVCodecContext* codec_ = nullptr;
    AVFrame* frame_ = nullptr;
    SwrContext* resampler_ = nullptr;
    // What the resampler was set up for; a frame of another shape is skipped.
    int inputFormat_ = -1;
    int inputChannels_ = 0;
    int sampleRate_ = 0;
    int outputChannels_ = 0;
    std::uint8_t* conversion_ = nullptr;
    int conversionCapacity_ = 0;
    bool outputOpen_ = false;

    mutable std::mutex audioLock_;
    std::deque<std::vector<std::uint8_t>> pending_;
};

} // namespace Vinesnap::Desktop::Media
