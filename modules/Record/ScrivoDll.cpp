// The video-writer module: writes a recording as a ".wmv" file (an ASF container with WMV2 video and, when
// the program gives an audio format, WMA2 audio) through FFmpeg. The program sets the file and the formats,
// opens, starts, feeds 24-bit bottom-up pictures from its frame tick and sound blocks from its sound mix,
// then stops and closes. The file's timing follows the program's clock, not the number of pictures: the frame
// tick runs faster than the output rate, so a picture takes the output frame its arrival time falls in (a
// later picture for a frame already written is dropped, a frame the tick skipped shows the picture before it
// for longer), and sound that arrives late or with gaps is padded with silence to the time it belongs at. At
// the stop both streams are carried to the recording's end, so the video, the sound and the time recorded
// agree. Paused time is left out. The exports may be called from the UI thread (pictures, control) and the
// sound mix's thread (sound); one lock keeps them apart. A picture is only copied on the caller's thread: an
// encoder thread of the writer scales and encodes it, so the frame tick does not wait for the encoder. The
// sound is encoded under the codecs' own lock, which the encoder thread holds while it encodes a picture; the
// sound's caller lets go of the writer's lock before it waits for that one, so the frame tick never waits
// behind the sound for a picture being encoded.
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "modules/common/ExportCheck.h"
#include "modules/common/ModuleExport.h"
#include "modules/common/PackedPicture.h"
#include "platform/media/FfmpegPtr.h"
#include "platform/sys/Clock.h"

extern "C" {
#include <libavutil/audio_fifo.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
}

namespace {

struct AudioFifoDeleter {
    void operator()(AVAudioFifo* fifo) const { av_audio_fifo_free(fifo); }
};
using AudioFifoPtr = std::unique_ptr<AVAudioFifo, AudioFifoDeleter>;

// What "quality" asks of the video encoder: 1 is the program's only value.
int VideoBitRate(int quality) {
    return quality <= 1 ? 1'000'000 : std::min(quality, 10) * 1'000'000;
}

// Sound that falls this far behind the clock is late; less is the ordinary jitter of the mix's blocks. Sound
// that starts late has a gap before it; later on, a mix that stalled usually catches up with a burst of the
// blocks it owes, so only sound still late after kAudioCatchUpMs has a gap, which silence fills.
constexpr std::int64_t kAudioGapMs = 100;
constexpr std::int64_t kAudioCatchUpMs = 250;

// Pictures waiting for the encoder thread at most; a picture beyond them waits until one is encoded, so a
// slow encoder holds the tick back instead of losing frames or growing the queue.
constexpr std::size_t kQueuedPictures = 4;

class CVideoWriter {
public:
    ~CVideoWriter() { StopEncoder(); }

    void Reset() {
        CloseLocked();
        m_path.clear();
        m_inWidth = m_outWidth = 480;
        m_inHeight = m_outHeight = 360;
        m_fps = 15;
        m_quality = 1;
        m_audioRate = m_audioChannels = m_audioBits = 0;
    }

    std::mutex lock;

    std::string m_path;
    int m_inWidth = 480, m_inHeight = 360;
    int m_outWidth = 480, m_outHeight = 360;
    int m_fps = 15;
    int m_quality = 1;
    int m_audioRate = 0, m_audioChannels = 0, m_audioBits = 0;
    bool m_started = false;
    bool m_paused = false;

    bool IsOpen() const { return m_format != nullptr; }
    int Open();
    // Under `lock`.
    void CloseLocked();
    // Under `lock`.
    int PutVideo(const std::uint8_t* data, int length);
    // Takes `lock` for a moment, then the codecs' lock alone.
    int PutAudio(const std::uint8_t* data, int length);
    // The recording's clock: runs from the first start, stands still while stopped or paused.
    void StartClock();
    void HoldClock();

private:
    // Milliseconds of recording so far.
    std::int64_t RecordedMs() const;

    // With `lock` and the codecs' lock held: the file, its streams and the encoders made (false when one
    // fails), and ended (what is queued encoded, the index written) and freed.
    bool OpenStreams();
    void CloseStreams();
    bool AddVideoStream();
    bool AddAudioStream();
    // Sends frame (null: flush) to the encoder and writes every packet it gives.
    bool Encode(AVCodecContext* codec, AVStream* stream, AVFrame* frame);
    bool EncodeAudioFromFifo(bool flush);
    // The encoder thread: started by Open; StopEncoder lets it encode what is queued, then ends it.
    void StartEncoder();
    void StopEncoder();
    void EncodeQueued();
    // Scales one picture of the input size and encodes it as output frame pts; false when that fails.
    bool EncodePicture(const std::uint8_t* data, std::int64_t pts);
    // Silence into the sound's queue, up to the given number of samples since the start.
    bool PadAudioTo(std::int64_t samples);
    // At the end: the last picture shown until the recording's end, and silence up to it.
    void FinishStreams();

    media::OutputFormatPtr m_format;
    media::CodecContextPtr m_video;
    media::CodecContextPtr m_audio;
    AVStream* m_videoStream = nullptr;
    AVStream* m_audioStream = nullptr;
    media::ScaleContextPtr m_scale;
    media::ResampleContextPtr m_resample;
    media::FramePtr m_videoFrame;
    media::FramePtr m_audioFrame;
    media::PacketPtr m_packet;
    AudioFifoPtr m_fifo;
    std::vector<std::uint8_t> m_converted;
    std::int64_t m_videoPts = -1;  // the output frame of the last picture written, -1 before the first
    std::int64_t m_audioPts = 0;
    std::int64_t m_audioQueued = 0;        // samples given to the queue since the start, silence included
    std::int64_t m_audioLateSinceMs = -1;  // when the sound fell behind the clock, -1 while it keeps up
    bool m_clockRunning = false;
    bool m_clockStarted = false;
    std::uint64_t m_clockStartMs = 0;  // when the clock last started running
    std::int64_t m_clockBeforeMs = 0;  // the time recorded before that

    // The format context, both encoders and the sound's queue and counts, shared by the encoder thread and
    // the sound's caller: they are made and freed with both locks held, used with this one. Taken after
    // `lock` where both are held; the sound's caller never holds both.
    std::mutex m_codecLock;
    struct Picture {
        std::vector<std::uint8_t> bytes;
        std::int64_t pts = 0;
    };
    std::thread m_encoder;
    std::mutex m_queueLock;
    std::condition_variable m_queueChanged;
    std::deque<Picture> m_queue;                  // pictures waiting, oldest first
    std::vector<Picture> m_spare;                 // buffers to copy the next pictures into
    std::size_t m_encoding = 0;                   // pictures taken off the queue and not yet given back
    int m_pictureWidth = 0, m_pictureHeight = 0;  // the input size the scaler was made for
    bool m_stopEncoder = false;
    std::atomic<bool> m_encodeFailed{false};
};

void CVideoWriter::StartEncoder() {
    m_stopEncoder = false;
    m_encodeFailed = false;
    m_queue.clear();
    m_encoding = 0;
    m_pictureWidth = m_inWidth;
    m_pictureHeight = m_inHeight;
    m_spare.assign(kQueuedPictures + 1, Picture{});
    m_encoder = std::thread([this] { EncodeQueued(); });
}

void CVideoWriter::StopEncoder() {
    if (!m_encoder.joinable()) return;
    {
        std::lock_guard<std::mutex> guard(m_queueLock);
        m_stopEncoder = true;
    }
    m_queueChanged.notify_all();
    m_encoder.join();
    m_spare.clear();
}

void CVideoWriter::EncodeQueued() {
    std::unique_lock<std::mutex> queue(m_queueLock);
    for (;;) {
        m_queueChanged.wait(queue, [this] { return m_stopEncoder || !m_queue.empty(); });
        if (m_queue.empty()) return;
        Picture picture = std::move(m_queue.front());
        m_queue.pop_front();
        ++m_encoding;
        queue.unlock();
        // After a failure the rest is dropped: the caller's next picture reports it.
        if (!m_encodeFailed) {
            std::lock_guard<std::mutex> codec(m_codecLock);
            if (!EncodePicture(picture.bytes.data(), picture.pts)) m_encodeFailed = true;
        }
        queue.lock();
        m_spare.push_back(std::move(picture));
        --m_encoding;
        m_queueChanged.notify_all();
    }
}

bool CVideoWriter::EncodePicture(const std::uint8_t* data, std::int64_t pts) {
    if (av_frame_make_writable(m_videoFrame.get()) < 0) return false;
    // The rows arrive bottom-up: the last row is the top of the picture, read with a negative stride.
    const int stride = m_pictureWidth * 3;
    const std::uint8_t* top[1] = {data + std::int64_t(m_pictureHeight - 1) * stride};
    const int strides[1] = {-stride};
    sws_scale(m_scale.get(), top, strides, 0, m_pictureHeight, m_videoFrame->data, m_videoFrame->linesize);
    m_videoFrame->pts = pts;
    return Encode(m_video.get(), m_videoStream, m_videoFrame.get());
}

void CVideoWriter::StartClock() {
    if (m_clockRunning) return;
    m_clockRunning = true;
    m_clockStarted = true;
    m_clockStartMs = sys::Clock::NowMs();
}

void CVideoWriter::HoldClock() {
    if (!m_clockRunning) return;
    m_clockBeforeMs = RecordedMs();
    m_clockRunning = false;
}

std::int64_t CVideoWriter::RecordedMs() const {
    if (!m_clockRunning) return m_clockBeforeMs;
    return m_clockBeforeMs + static_cast<std::int64_t>(sys::Clock::NowMs() - m_clockStartMs);
}

bool CVideoWriter::AddVideoStream() {
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_WMV2);
    if (codec == nullptr) return false;
    m_videoStream = avformat_new_stream(m_format.get(), nullptr);
    m_video.reset(avcodec_alloc_context3(codec));
    if (m_videoStream == nullptr || !m_video) return false;
    m_video->width = m_outWidth;
    m_video->height = m_outHeight;
    m_video->pix_fmt = AV_PIX_FMT_YUV420P;
    m_video->time_base = AVRational{1, m_fps};
    m_video->framerate = AVRational{m_fps, 1};
    m_video->bit_rate = VideoBitRate(m_quality);
    m_video->gop_size = m_fps * 2;
    m_video->max_b_frames = 0;
    if (m_format->oformat->flags & AVFMT_GLOBALHEADER) m_video->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (avcodec_open2(m_video.get(), codec, nullptr) < 0) return false;
    if (avcodec_parameters_from_context(m_videoStream->codecpar, m_video.get()) < 0) return false;
    m_videoStream->time_base = m_video->time_base;
    m_videoStream->avg_frame_rate = m_video->framerate;

    m_videoFrame = media::MakeFrame();
    if (!m_videoFrame) return false;
    m_videoFrame->format = m_video->pix_fmt;
    m_videoFrame->width = m_outWidth;
    m_videoFrame->height = m_outHeight;
    if (av_frame_get_buffer(m_videoFrame.get(), 0) < 0) return false;
    m_scale.reset(sws_getContext(m_inWidth, m_inHeight, AV_PIX_FMT_BGR24, m_outWidth, m_outHeight,
                                 AV_PIX_FMT_YUV420P, SWS_BILINEAR, nullptr, nullptr, nullptr));
    return m_scale != nullptr;
}

bool CVideoWriter::AddAudioStream() {
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_WMAV2);
    if (codec == nullptr) return false;
    m_audioStream = avformat_new_stream(m_format.get(), nullptr);
    m_audio.reset(avcodec_alloc_context3(codec));
    if (m_audioStream == nullptr || !m_audio) return false;
    const int channels = std::min(m_audioChannels, 2);
    m_audio->sample_fmt = AV_SAMPLE_FMT_FLTP;
    m_audio->sample_rate = m_audioRate;
    av_channel_layout_default(&m_audio->ch_layout, channels);
    m_audio->bit_rate = 128'000;
    m_audio->time_base = AVRational{1, m_audioRate};
    if (m_format->oformat->flags & AVFMT_GLOBALHEADER) m_audio->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (avcodec_open2(m_audio.get(), codec, nullptr) < 0) return false;
    if (avcodec_parameters_from_context(m_audioStream->codecpar, m_audio.get()) < 0) return false;
    m_audioStream->time_base = m_audio->time_base;

    AVChannelLayout inLayout{};
    av_channel_layout_default(&inLayout, m_audioChannels);
    SwrContext* resample = nullptr;
    const int rc = swr_alloc_set_opts2(&resample, &m_audio->ch_layout, m_audio->sample_fmt, m_audioRate,
                                       &inLayout, AV_SAMPLE_FMT_S16, m_audioRate, 0, nullptr);
    av_channel_layout_uninit(&inLayout);
    m_resample.reset(resample);
    if (rc < 0 || swr_init(m_resample.get()) < 0) return false;
    m_fifo.reset(av_audio_fifo_alloc(m_audio->sample_fmt, channels, m_audio->frame_size * 4));
    m_audioFrame = media::MakeFrame();
    if (!m_fifo || !m_audioFrame) return false;
    m_audioFrame->format = m_audio->sample_fmt;
    m_audioFrame->nb_samples = m_audio->frame_size;
    m_audioFrame->sample_rate = m_audioRate;
    if (av_channel_layout_copy(&m_audioFrame->ch_layout, &m_audio->ch_layout) < 0) return false;
    return av_frame_get_buffer(m_audioFrame.get(), 0) >= 0;
}

int CVideoWriter::Open() {
    CloseLocked();
    if (m_path.empty() || m_inWidth < 1 || m_inHeight < 1 || m_outWidth < 2 || m_outHeight < 2 || m_fps < 1) {
        return -1;
    }
    {
        std::lock_guard<std::mutex> codec(m_codecLock);
        if (!OpenStreams()) {
            CloseStreams();
            return -1;
        }
    }
    m_clockRunning = false;
    m_clockStarted = false;
    m_clockBeforeMs = 0;
    StartEncoder();
    return 0;
}

bool CVideoWriter::OpenStreams() {
    AVFormatContext* context = nullptr;
    if (avformat_alloc_output_context2(&context, nullptr, "asf", m_path.c_str()) < 0 || context == nullptr) {
        return false;
    }
    m_format.reset(context);
    m_packet = media::MakePacket();
    const bool withAudio = m_audioRate > 0 && m_audioChannels > 0 && m_audioBits == 16;
    if (!m_packet || !AddVideoStream() || (withAudio && !AddAudioStream()) ||
        avio_open(&m_format->pb, m_path.c_str(), AVIO_FLAG_WRITE) < 0) {
        return false;
    }
    if (avformat_write_header(m_format.get(), nullptr) < 0) return false;
    m_videoPts = -1;
    m_audioPts = 0;
    m_audioQueued = 0;
    m_audioLateSinceMs = -1;
    return true;
}

bool CVideoWriter::Encode(AVCodecContext* codec, AVStream* stream, AVFrame* frame) {
    if (avcodec_send_frame(codec, frame) < 0) return false;
    for (;;) {
        const int rc = avcodec_receive_packet(codec, m_packet.get());
        if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF) return true;
        if (rc < 0) return false;
        av_packet_rescale_ts(m_packet.get(), codec->time_base, stream->time_base);
        m_packet->stream_index = stream->index;
        if (av_interleaved_write_frame(m_format.get(), m_packet.get()) < 0) return false;
    }
}

bool CVideoWriter::EncodeAudioFromFifo(bool flush) {
    const int frameSize = m_audio->frame_size;
    while (av_audio_fifo_size(m_fifo.get()) >= frameSize || (flush && av_audio_fifo_size(m_fifo.get()) > 0)) {
        if (av_frame_make_writable(m_audioFrame.get()) < 0) return false;
        const int available = std::min(frameSize, av_audio_fifo_size(m_fifo.get()));
        if (available < frameSize) {
            // The last block is padded with silence to the encoder's frame size.
            av_samples_set_silence(m_audioFrame->data, available, frameSize - available,
                                   m_audio->ch_layout.nb_channels, m_audio->sample_fmt);
        }
        if (av_audio_fifo_read(m_fifo.get(), reinterpret_cast<void**>(m_audioFrame->data), available) !=
            available) {
            return false;
        }
        m_audioFrame->pts = m_audioPts;
        m_audioPts += frameSize;
        if (!Encode(m_audio.get(), m_audioStream, m_audioFrame.get())) return false;
    }
    return true;
}

bool CVideoWriter::PadAudioTo(std::int64_t samples) {
    while (m_audioQueued < samples) {
        const int count = static_cast<int>(std::min<std::int64_t>(samples - m_audioQueued, 4096));
        if (av_frame_make_writable(m_audioFrame.get()) < 0) return false;
        const int chunk = std::min(count, m_audioFrame->nb_samples);
        av_samples_set_silence(m_audioFrame->data, 0, chunk, m_audio->ch_layout.nb_channels,
                               m_audio->sample_fmt);
        if (av_audio_fifo_write(m_fifo.get(), reinterpret_cast<void**>(m_audioFrame->data), chunk) != chunk) {
            return false;
        }
        m_audioQueued += chunk;
        if (!EncodeAudioFromFifo(false)) return false;
    }
    return true;
}

void CVideoWriter::FinishStreams() {
    if (!m_clockStarted) return;
    const std::int64_t endMs = RecordedMs();
    // The last picture stays until the output frame the recording ends in; its end lies within half a
    // frame of the recording's end.
    if (m_video && m_videoPts >= 0) {
        const std::int64_t lastFrame = (endMs * m_fps + 500) / 1000 - 1;
        if (lastFrame > m_videoPts) {
            m_videoFrame->pts = m_videoPts = lastFrame;
            (void)Encode(m_video.get(), m_videoStream, m_videoFrame.get());
        }
    }
    // Silence up to the encoder frame nearest the end, and beyond it by the encoder's delay: the encoder
    // gives out a frame of sound only with the frame after it (its packets are stamped that much earlier), so
    // without it the stream would end a codec frame short of the recording and lose its last sound. The
    // flush pads the last frame it starts.
    if (m_audio && m_fifo) {
        const std::int64_t frameSize = m_audio->frame_size;
        const std::int64_t endSamples = endMs * m_audioRate / 1000;
        const std::int64_t target = (endSamples + frameSize / 2) / frameSize * frameSize;
        (void)PadAudioTo(target + std::max(0, m_audio->initial_padding));
    }
}

void CVideoWriter::CloseLocked() {
    // Every picture taken goes into the file before it ends.
    StopEncoder();
    {
        std::lock_guard<std::mutex> codec(m_codecLock);
        CloseStreams();
    }
    m_started = false;
    m_paused = false;
    m_clockRunning = false;
    m_clockStarted = false;
    m_clockBeforeMs = 0;
}

void CVideoWriter::CloseStreams() {
    if (m_format != nullptr && m_format->pb != nullptr) {
        FinishStreams();
        // Whatever the encoders still hold goes into the file before its index is written.
        if (m_audio && m_fifo) (void)EncodeAudioFromFifo(true);
        if (m_video) (void)Encode(m_video.get(), m_videoStream, nullptr);
        if (m_audio) (void)Encode(m_audio.get(), m_audioStream, nullptr);
        (void)av_write_trailer(m_format.get());
    }
    m_fifo.reset();
    m_resample.reset();
    m_scale.reset();
    m_videoFrame.reset();
    m_audioFrame.reset();
    m_packet.reset();
    m_video.reset();
    m_audio.reset();
    m_format.reset();
    m_videoStream = nullptr;
    m_audioStream = nullptr;
}

int CVideoWriter::PutVideo(const std::uint8_t* data, int length) {
    if (!IsOpen() || data == nullptr) return -1;
    const std::int64_t expected = std::int64_t(m_inWidth) * m_inHeight * 3;
    if (length != expected) return -1;
    if (!m_started || m_paused) return 0;
    // The output frame this picture's time falls in; the first picture opens the recording at frame 0.
    const std::int64_t frame = m_videoPts < 0 ? 0 : RecordedMs() * m_fps / 1000;
    if (frame <= m_videoPts) return 0;
    if (m_encodeFailed) return -1;
    Picture picture;
    {
        std::unique_lock<std::mutex> queue(m_queueLock);
        m_queueChanged.wait(queue, [this] { return m_queue.size() + m_encoding < kQueuedPictures; });
        picture = std::move(m_spare.back());
        m_spare.pop_back();
    }
    picture.bytes.assign(data, data + length);
    picture.pts = m_videoPts = frame;
    {
        std::lock_guard<std::mutex> queue(m_queueLock);
        m_queue.push_back(std::move(picture));
    }
    m_queueChanged.notify_all();
    return 0;
}

int CVideoWriter::PutAudio(const std::uint8_t* data, int length) {
    if (data == nullptr || length < 0) return -1;
    // The block ends now.
    std::int64_t nowMs = 0;
    int rate = 0;
    int channels = 0;
    {
        std::lock_guard<std::mutex> guard(lock);
        if (!IsOpen() || !m_audio) return -1;
        if (!m_started || m_paused) return 0;
        nowMs = RecordedMs();
        rate = m_audioRate;
        channels = m_audioChannels;
    }
    std::lock_guard<std::mutex> codec(m_codecLock);
    // Closed meanwhile: the block comes after the recording's end.
    if (!IsOpen() || !m_audio) return -1;
    const int samples = length / (2 * channels);
    if (samples == 0) return 0;
    // When the sound so far falls short of where the block starts, and is no jitter or a catching up, the gap
    // before the block is silence.
    const std::int64_t blockStart = nowMs * rate / 1000 - samples;
    if (blockStart - m_audioQueued <= kAudioGapMs * rate / 1000) {
        m_audioLateSinceMs = -1;
    } else if (m_audioLateSinceMs < 0 && m_audioQueued > 0) {
        m_audioLateSinceMs = nowMs;
    } else if (m_audioQueued == 0 || nowMs - m_audioLateSinceMs >= kAudioCatchUpMs) {
        if (!PadAudioTo(blockStart)) return -1;
        m_audioLateSinceMs = -1;
    }
    const int capacity = swr_get_out_samples(m_resample.get(), samples);
    if (capacity < 0) return -1;
    std::uint8_t** planes = nullptr;
    if (av_samples_alloc_array_and_samples(&planes, nullptr, m_audio->ch_layout.nb_channels, capacity,
                                           m_audio->sample_fmt, 0) < 0) {
        return -1;
    }
    const std::uint8_t* in[1] = {data};
    const int converted = swr_convert(m_resample.get(), planes, capacity, in, samples);
    int rc = -1;
    if (converted >= 0 &&
        av_audio_fifo_write(m_fifo.get(), reinterpret_cast<void**>(planes), converted) == converted) {
        m_audioQueued += converted;
        rc = EncodeAudioFromFifo(false) ? 0 : -1;
    }
    av_freep(&planes[0]);
    av_freep(&planes);
    return rc;
}

CVideoWriter g_writer;

}  // namespace

VEXA_MODULE_EXPORT int VideoWriterInitialize() {
    std::lock_guard<std::mutex> lock(g_writer.lock);
    g_writer.Reset();
    return 0;
}

VEXA_MODULE_EXPORT int VideoWriterUnInitialize() {
    std::lock_guard<std::mutex> lock(g_writer.lock);
    g_writer.Reset();
    return 0;
}

VEXA_MODULE_EXPORT int VideoWriterSetFileName(const wchar_t* path) {
    std::lock_guard<std::mutex> lock(g_writer.lock);
    g_writer.m_path = modules::ModulePathText(path);
    return g_writer.m_path.empty() ? -1 : 0;
}

VEXA_MODULE_EXPORT int VideoWriterSetInputFormat(int width, int height) {
    if (width < 1 || height < 1 || width > 4096 || height > 4096) return -1;
    std::lock_guard<std::mutex> lock(g_writer.lock);
    g_writer.m_inWidth = width;
    g_writer.m_inHeight = height;
    return 0;
}

VEXA_MODULE_EXPORT int VideoWriterSetOutputFormat(int width, int height, int framesPerSecond, int quality) {
    // The encoder takes even sizes only.
    if (width < 2 || height < 2 || width > 4096 || height > 4096 || width % 2 || height % 2) return -1;
    if (framesPerSecond < 1 || framesPerSecond > 60) return -1;
    std::lock_guard<std::mutex> lock(g_writer.lock);
    g_writer.m_outWidth = width;
    g_writer.m_outHeight = height;
    g_writer.m_fps = framesPerSecond;
    g_writer.m_quality = quality;
    return 0;
}

// Sound as the sound mix gives it: interleaved signed 16-bit samples; other sample sizes are refused.
VEXA_MODULE_EXPORT int VideoWriterSetAudioInputFormat(int sampleRate, int channels, int bitsPerSample) {
    if (sampleRate < 8000 || sampleRate > 96000 || channels < 1 || channels > 2 || bitsPerSample != 16) {
        return -1;
    }
    std::lock_guard<std::mutex> lock(g_writer.lock);
    g_writer.m_audioRate = sampleRate;
    g_writer.m_audioChannels = channels;
    g_writer.m_audioBits = bitsPerSample;
    return 0;
}

// 0 when the file was created and its header written, -1 otherwise.
VEXA_MODULE_EXPORT int VideoWriterOpen() {
    std::lock_guard<std::mutex> lock(g_writer.lock);
    return g_writer.Open();
}

VEXA_MODULE_EXPORT int VideoWriterClose() {
    std::lock_guard<std::mutex> lock(g_writer.lock);
    g_writer.CloseLocked();
    return 0;
}

VEXA_MODULE_EXPORT int VideoWriterStart() {
    std::lock_guard<std::mutex> lock(g_writer.lock);
    if (!g_writer.IsOpen()) return -1;
    g_writer.m_started = true;
    g_writer.m_paused = false;
    g_writer.StartClock();
    return 0;
}

VEXA_MODULE_EXPORT int VideoWriterStop() {
    std::lock_guard<std::mutex> lock(g_writer.lock);
    g_writer.m_started = false;
    g_writer.HoldClock();
    return 0;
}

VEXA_MODULE_EXPORT int VideoWriterPause() {
    std::lock_guard<std::mutex> lock(g_writer.lock);
    g_writer.m_paused = true;
    g_writer.HoldClock();
    return 0;
}

VEXA_MODULE_EXPORT int VideoWriterResume() {
    std::lock_guard<std::mutex> lock(g_writer.lock);
    g_writer.m_paused = false;
    if (g_writer.m_started) g_writer.StartClock();
    return 0;
}

// One picture of the input size, 24-bit BGR rows bottom-up. 0 when written (or dropped while not started or
// paused), -1 when the writer is not open, the length is wrong or the file cannot be written.
VEXA_MODULE_EXPORT int VideoWriterPutVideoData(const std::uint8_t* data, int length) {
    std::lock_guard<std::mutex> lock(g_writer.lock);
    return g_writer.PutVideo(data, length);
}

VEXA_MODULE_EXPORT int VideoWriterPutAudioData(const std::uint8_t* data, int length) {
    return g_writer.PutAudio(data, length);
}

// Every export of the list is defined here with its listed type.
#define MODULE_EXPORT VEXA_CHECK_EXPORT
#include "interfaces/VideoWriterExports.def"
