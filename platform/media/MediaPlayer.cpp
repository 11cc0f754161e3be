#include "platform/media/MediaPlayer.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "platform/media/FfmpegLog.h"
#include "platform/media/FfmpegPtr.h"
#include "platform/media/VideoBudget.h"
#include "platform/sys/Clock.h"
#include "platform/sys/Sync.h"

namespace media {
namespace {

// Sound is handed to a sink this far ahead of the picture clock (or of what the audio clock says was heard),
// so that a device has some to play.
constexpr double kAudioLeadSeconds = 0.25;
// How often a player paced by an audio clock looks at it when not told that it moved.
constexpr DWORD kClockPollMs = 10;
// Pictures decoded ahead while an audio clock paces: the sound behind them in the file must still be read and
// handed out while they wait.
constexpr int kPendingPictures = 8;

std::string ErrorText(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

// The event the player's thread sleeps on between frames; its timed waits run on the program's clock.
class WakeEvent {
public:
    WakeEvent() : m_handle(CreateEvent(nullptr, FALSE, FALSE, nullptr)) {}
    ~WakeEvent() {
        if (m_handle) CloseHandle(m_handle);
    }
    WakeEvent(const WakeEvent&) = delete;
    WakeEvent& operator=(const WakeEvent&) = delete;
    void Set() { SetEvent(m_handle); }
    void Wait(DWORD milliseconds) { (void)WaitForSingleObject(m_handle, milliseconds); }

private:
    HANDLE m_handle;
};

}  // namespace

// One open file: FFmpeg's contexts (used by the player's thread only once playback runs) and the playback
// fields that the player's lock guards.
struct MediaPlayer::Session {
    InputFormatPtr format;
    CodecContextPtr video;
    CodecContextPtr audio;
    int videoStream = -1;
    int audioStream = -1;
    // The file's audio streams in file order, and the one heard (an index into them).
    std::vector<int> audioStreams;
    int track = -1;
    // The sound handed to the sink.
    int rate = kAudioSampleRate;
    int channels = kAudioChannels;
    // Under the player's lock: another track's decoder, opened by SetAudioTrack and taken up by the thread.
    CodecContextPtr nextAudio;
    ResampleContextPtr nextResampler;
    int nextTrack = -1;
    // The player's thread only: pictures that wait for the audio clock, in order, and where the next sound
    // block starts when the file does not say.
    struct Pending {
        std::vector<std::uint8_t> pixels;
        double seconds = 0;
    };
    std::vector<Pending> pending;
    int pendingHead = 0;
    int pendingCount = 0;
    double nextAudioSeconds = 0;
    ScaleContextPtr scaler;
    ResampleContextPtr resampler;
    FramePtr decoded = MakeFrame();
    PacketPtr packet = MakePacket();
    std::vector<std::uint8_t> picture;
    std::vector<std::int16_t> sound;
    int width = 0;
    int height = 0;
    double length = 0;
    WakeEvent wake;
    // The player's thread only: the file's name for messages, and whether a picture over the budget has been
    // reported (once per file, as every later one would say the same).
    std::string path;
    bool oversizeReported = false;

    // Under the player's lock.
    bool paced = true;
    bool loop = false;
    bool closed = false;
    bool seekPending = false;
    double seekTarget = 0;
    // Decoded pictures and sound before these times are skipped (after a seek).
    double skipVideoUntil = -1;
    double skipAudioUntil = -1;
    // Program-clock milliseconds at which the file's time 0 is due, while playing paced.
    double baseMs = 0;
    // The position while not playing, and the last handed-out time when not paced.
    double position = 0;
};

namespace {

double StreamSeconds(const AVStream* stream, std::int64_t timestamp) {
    if (timestamp == AV_NOPTS_VALUE) return -1;
    if (stream->start_time != AV_NOPTS_VALUE) timestamp -= stream->start_time;
    return static_cast<double>(timestamp) * av_q2d(stream->time_base);
}

double NowMs() {
    return static_cast<double>(sys::Clock::NowMs());
}

[[nodiscard]] bool OpenDecoder(const AVCodecParameters* parameters, CodecContextPtr& out,
                               std::string& error) {
    const AVCodec* codec = avcodec_find_decoder(parameters->codec_id);
    if (!codec) {
        error = std::string("no decoder for ") + avcodec_get_name(parameters->codec_id);
        return false;
    }
    CodecContextPtr context(avcodec_alloc_context3(codec));
    if (!context) {
        error = "out of memory";
        return false;
    }
    int result = avcodec_parameters_to_context(context.get(), parameters);
    // The decoder refuses a picture over the budget itself, whatever size the file's header gave.
    if (parameters->codec_type == AVMEDIA_TYPE_VIDEO) context->max_pixels = kMaxVideoPixels;
    if (result >= 0) result = avcodec_open2(context.get(), codec, nullptr);
    if (result < 0) {
        error = std::string("cannot open the ") + codec->name + " decoder: " + ErrorText(result);
        return false;
    }
    out = std::move(context);
    return true;
}

[[nodiscard]] bool OpenDecoder(AVFormatContext* format, int stream, CodecContextPtr& out,
                               std::string& error) {
    return OpenDecoder(format->streams[stream]->codecpar, out, error);
}

// A decoder for one audio stream and the converter to the sink's format.
[[nodiscard]] bool OpenAudio(const AVCodecParameters* parameters, int rate, int channels,
                             CodecContextPtr& decoder, ResampleContextPtr& resampler, std::string& error) {
    CodecContextPtr opened;
    if (!OpenDecoder(parameters, opened, error)) return false;
    AVChannelLayout input{};
    if (opened->ch_layout.order != AV_CHANNEL_ORDER_UNSPEC) {
        av_channel_layout_copy(&input, &opened->ch_layout);
    } else {
        av_channel_layout_default(&input, std::max(1, opened->ch_layout.nb_channels));
    }
    AVChannelLayout output{};
    av_channel_layout_default(&output, channels);
    SwrContext* raw = nullptr;
    const int result = swr_alloc_set_opts2(&raw, &output, AV_SAMPLE_FMT_S16, rate, &input, opened->sample_fmt,
                                           opened->sample_rate, 0, nullptr);
    av_channel_layout_uninit(&input);
    av_channel_layout_uninit(&output);
    ResampleContextPtr converter(raw);
    if (result < 0 || !raw || swr_init(raw) < 0) {
        error = "cannot convert the sound";
        return false;
    }
    decoder = std::move(opened);
    resampler = std::move(converter);
    return true;
}

std::string TooLargeText(const std::string& path, int width, int height) {
    const std::string limit = std::to_string(kMaxVideoWidth) + " x " + std::to_string(kMaxVideoHeight) +
                              " (" + std::to_string(kMaxVideoPixels) + " pixels)";
    if (width <= 0 || height <= 0)
        return path + ": its pictures are larger than its header says, over the " + limit +
               " a video may have";
    return path + ": its pictures are " + std::to_string(width) + " x " + std::to_string(height) +
           ", larger than the " + limit + " a video may have";
}

// Only the heard stream is read from the file.
void DiscardOtherAudio(AVFormatContext* format, const std::vector<int>& streams, int heard) {
    for (int stream : streams)
        format->streams[stream]->discard = stream == heard ? AVDISCARD_DEFAULT : AVDISCARD_ALL;
}

}  // namespace

// What the audio clock said: whether it paces (a clock and a sink are set), the frames heard and handed out,
// and the file time heard when the marks tell it.
struct MediaPlayer::ClockView {
    bool active = false;
    std::int64_t heard = 0;
    std::int64_t out = 0;
    bool known = false;
    double heardSeconds = 0;
};

MediaPlayer::ClockView MediaPlayer::ReadClock(int rate) {
    ClockView view;
    std::lock_guard<std::recursive_mutex> callbacks(m_callbackLock);
    if (!m_clock || !m_sink) return view;
    view.active = true;
    view.out = m_framesOut;
    view.heard = std::clamp<std::int64_t>(m_clock->HeardFrames(), 0, m_framesOut);
    for (int k = 0; k < m_markCount; ++k) {
        const AudioMark& mark = m_marks[(m_markNext - 1 - k + kMarks) % kMarks];
        // The oldest mark stands for anything heard before it.
        if (mark.frame <= view.heard || k == m_markCount - 1) {
            view.known = true;
            view.heardSeconds =
                mark.seconds + static_cast<double>(std::max<std::int64_t>(view.heard - mark.frame, 0)) / rate;
            m_heardSeconds.store(view.heardSeconds);
            break;
        }
    }
    return view;
}

MediaPlayer::MediaPlayer() = default;

MediaPlayer::~MediaPlayer() {
    SetEvents(nullptr);
    SetAudioClock(nullptr);
    SetAudioSink(nullptr);
    Close(false);
}

void MediaPlayer::SetEvents(IMediaEvents* events) {
    std::lock_guard<std::recursive_mutex> callbacks(m_callbackLock);
    m_events = events;
}

void MediaPlayer::SetAudioSink(IAudioSink* sink) {
    std::lock_guard<std::recursive_mutex> callbacks(m_callbackLock);
    m_sink = sink;
    m_framesOut = 0;
    m_markCount = 0;
    m_markNext = 0;
}

void MediaPlayer::SetAudioClock(IAudioClock* clock) {
    {
        std::lock_guard<std::recursive_mutex> callbacks(m_callbackLock);
        m_clock = clock;
    }
    AudioClockMoved();
}

void MediaPlayer::AudioClockMoved() {
    std::lock_guard<std::mutex> lock(m_lock);
    Wake();
}

void MediaPlayer::Report(PlayerStatus status, int value) {
    std::lock_guard<std::recursive_mutex> callbacks(m_callbackLock);
    if (m_events) m_events->OnStatus(status, value);
}

void MediaPlayer::Wake() {
    if (m_session) m_session->wake.Set();
}

OpenResult MediaPlayer::Open(const std::string& path, const OpenOptions& options) {
    Report(PlayerStatus::Opening, 0);
    auto fail = [&](OpenResult result, int code, const std::string& why) {
        {
            std::lock_guard<std::mutex> lock(m_lock);
            m_lastError = why;
        }
        Report(PlayerStatus::Error, code);
        return result;
    };
    if (path.empty()) return fail(OpenResult::BadParameter, AVERROR(EINVAL), "empty path");
    if (options.sampleRate < 8000 || options.sampleRate > 192000 || options.channels < 1 ||
        options.channels > 8)
        return fail(OpenResult::BadParameter, AVERROR(EINVAL), "a sound format that cannot be made");

    RouteFfmpegLog();
    auto session = std::make_unique<Session>();
    if (!session->decoded || !session->packet) {
        return fail(OpenResult::BadFile, AVERROR(ENOMEM), "out of memory");
    }
    // Only local files: a name such as "http:..." or "concat:..." in a list must not make FFmpeg fetch from
    // the network or read other files. Nested opens (playlists) inherit the list.
    AVDictionary* openOptions = nullptr;
    av_dict_set(&openOptions, "protocol_whitelist", "file", 0);
    AVFormatContext* raw = nullptr;
    int result = avformat_open_input(&raw, path.c_str(), nullptr, &openOptions);
    av_dict_free(&openOptions);
    if (result < 0)
        return fail(OpenResult::BadFile, result, "cannot open " + path + ": " + ErrorText(result));
    session->format.reset(raw);
    // The sizes the header gives: reading the stream info forgets a size whose picture it was not allowed
    // to decode.
    std::vector<std::pair<int, int>> headerSizes;
    for (unsigned i = 0; i < raw->nb_streams; ++i)
        headerSizes.emplace_back(raw->streams[i]->codecpar->width, raw->streams[i]->codecpar->height);
    result = FindBoundedStreamInfo(raw);
    if (result < 0)
        return fail(OpenResult::BadFile, result, "cannot read " + path + ": " + ErrorText(result));

    std::string why;
    const int video = av_find_best_stream(raw, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (video >= 0 && !(raw->streams[video]->disposition & AV_DISPOSITION_ATTACHED_PIC)) {
        const AVCodecParameters* parameters = raw->streams[video]->codecpar;
        const auto [headerWidth, headerHeight] = static_cast<std::size_t>(video) < headerSizes.size()
                                                     ? headerSizes[video]
                                                     : std::pair<int, int>{0, 0};
        if (headerWidth > 0 && headerHeight > 0 && !FitsVideoBudget(headerWidth, headerHeight))
            return fail(OpenResult::TooLarge, AVERROR(ERANGE), TooLargeText(path, headerWidth, headerHeight));
        // A size in the header that reading the stream info took away: its first picture was refused.
        if (headerWidth > 0 && headerHeight > 0 && (parameters->width <= 0 || parameters->height <= 0))
            return fail(OpenResult::TooLarge, AVERROR(ERANGE), TooLargeText(path, 0, 0));
        if (parameters->width > 0 && parameters->height > 0 && OpenDecoder(raw, video, session->video, why)) {
            session->videoStream = video;
        }
    }
    session->rate = options.sampleRate;
    session->channels = options.channels;
    for (unsigned i = 0; i < raw->nb_streams; ++i) {
        if (raw->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_AUDIO)
            session->audioStreams.push_back(static_cast<int>(i));
    }
    // The asked track when the file has it, else the stream FFmpeg thinks best.
    int audio = -1;
    if (options.audioTrack >= 0 && options.audioTrack < static_cast<int>(session->audioStreams.size()))
        audio = session->audioStreams[options.audioTrack];
    if (audio < 0) audio = av_find_best_stream(raw, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    if (audio >= 0 && OpenAudio(raw->streams[audio]->codecpar, session->rate, session->channels,
                                session->audio, session->resampler, why)) {
        session->audioStream = audio;
        session->track =
            static_cast<int>(std::find(session->audioStreams.begin(), session->audioStreams.end(), audio) -
                             session->audioStreams.begin());
        DiscardOtherAudio(raw, session->audioStreams, audio);
    } else if (audio >= 0) {
        why += " (" + path + ")";
    }
    if (session->videoStream < 0 && session->audioStream < 0) {
        return fail(OpenResult::NotPlayable, AVERROR_DECODER_NOT_FOUND,
                    path + ": no stream that can be played" + (why.empty() ? "" : " (" + why + ")"));
    }

    if (session->videoStream >= 0) {
        const AVCodecParameters* parameters = raw->streams[session->videoStream]->codecpar;
        if (options.width <= 0 || options.height <= 0) {
            FitInBox(parameters->width, parameters->height, options.maxWidth, options.maxHeight,
                     session->width, session->height);
        } else {
            session->width = options.width;
            session->height = options.height;
        }
        session->picture.resize(static_cast<std::size_t>(session->width) * session->height * 3);
        session->path = path;
    }
    if (raw->duration != AV_NOPTS_VALUE && raw->duration > 0) {
        session->length = static_cast<double>(raw->duration) / AV_TIME_BASE;
    } else if (session->videoStream >= 0) {
        const AVStream* stream = raw->streams[session->videoStream];
        if (stream->duration != AV_NOPTS_VALUE)
            session->length = stream->duration * av_q2d(stream->time_base);
    }
    session->paced = options.paced;
    session->loop = options.loop;

    Close(false);
    for (;;) {
        std::thread other;
        {
            std::lock_guard<std::mutex> lock(m_lock);
            const bool onPlayerThread =
                m_thread.joinable() && m_thread.get_id() == std::this_thread::get_id();
            if (!m_thread.joinable() || onPlayerThread) {
                m_lastError.clear();
                // Called from a callback, the player's thread still uses the closed file until it returns.
                if (onPlayerThread && m_session && m_session.get() == m_running)
                    m_retired = std::move(m_session);
                m_session = std::move(session);
                m_state = State::Ready;
                m_clockPacing.store(false);
                if (!onPlayerThread) {
                    m_running = m_session.get();
                    m_thread = std::thread(&MediaPlayer::Run, this, m_session.get());
                }
                break;
            }
            // Another thread opened a file meanwhile: that one is closed in favour of this one.
            if (m_session) {
                m_session->closed = true;
                m_session->wake.Set();
            }
            other = std::move(m_thread);
        }
        other.join();
        std::lock_guard<std::mutex> lock(m_lock);
        m_session.reset();
        m_retired.reset();
    }
    if (options.play) (void)Play();
    return OpenResult::Ok;
}

bool MediaPlayer::Play() {
    {
        std::lock_guard<std::mutex> lock(m_lock);
        if (!m_session || m_state == State::Closed) return false;
        if (m_state == State::Playing) return true;
        Session& s = *m_session;
        if (m_state == State::Ended) {
            s.seekPending = true;
            s.seekTarget = 0;
            s.position = 0;
        }
        s.baseMs = NowMs() - s.position * 1000.0;
        m_state = State::Playing;
        Wake();
    }
    Report(PlayerStatus::Started, 0);
    return true;
}

void MediaPlayer::Pause() {
    {
        std::lock_guard<std::mutex> lock(m_lock);
        if (!m_session || m_state != State::Playing) return;
        Session& s = *m_session;
        const double playedTo = m_clockPacing.load() ? m_heardSeconds.load() : (NowMs() - s.baseMs) / 1000.0;
        if (s.paced) s.position = std::clamp(playedTo, 0.0, std::max(s.length, 0.0));
        m_state = State::Paused;
        Wake();
    }
    Report(PlayerStatus::Paused, 0);
}

void MediaPlayer::Stop() {
    Close(true);
}

void MediaPlayer::Close(bool report) {
    bool wasOpen = false;
    for (;;) {
        std::thread finished;
        {
            std::lock_guard<std::mutex> lock(m_lock);
            if (m_state != State::Closed) wasOpen = true;
            if (m_session) {
                m_session->closed = true;
                m_session->wake.Set();
            }
            m_state = State::Closed;
            if (m_thread.joinable() && m_thread.get_id() == std::this_thread::get_id()) {
                // From the player's own thread (inside a callback) the file is left to that thread, which
                // drops it when the callback returns.
                break;
            }
            if (!m_thread.joinable()) {
                // No thread uses the file any more.
                m_session.reset();
                m_retired.reset();
                break;
            }
            finished = std::move(m_thread);
        }
        finished.join();
    }
    if (report && wasOpen) Report(PlayerStatus::Stopped, 0);
}

void MediaPlayer::Seek(double seconds) {
    std::lock_guard<std::mutex> lock(m_lock);
    if (!m_session || m_state == State::Closed) return;
    Session& s = *m_session;
    if (!std::isfinite(seconds)) return;
    const double target = std::clamp(seconds, 0.0, std::max(s.length, 0.0));
    s.seekPending = true;
    s.seekTarget = target;
    s.position = target;
    s.baseMs = NowMs() - target * 1000.0;
    if (m_state == State::Ended) m_state = State::Paused;
    Wake();
}

void MediaPlayer::SetLoop(bool loop) {
    std::lock_guard<std::mutex> lock(m_lock);
    if (m_session) m_session->loop = loop;
}

void MediaPlayer::SetVolume(float volume) {
    if (std::isnan(volume)) return;
    m_volume.store(std::clamp(volume, 0.0f, 1.0f));
}
float MediaPlayer::GetVolume() const {
    return m_volume.load();
}
void MediaPlayer::SetMute(bool mute) {
    m_mute.store(mute);
}
bool MediaPlayer::GetMute() const {
    return m_mute.load();
}
void MediaPlayer::SetChannelMode(ChannelMode mode) {
    m_channelMode.store(static_cast<int>(mode));
}

int MediaPlayer::GetAudioTrackCount() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_state != State::Closed && m_session ? static_cast<int>(m_session->audioStreams.size()) : 0;
}

int MediaPlayer::GetAudioTrack() const {
    std::lock_guard<std::mutex> lock(m_lock);
    if (m_state == State::Closed || !m_session) return -1;
    return m_session->nextTrack >= 0 ? m_session->nextTrack : m_session->track;
}

bool MediaPlayer::SetAudioTrack(int track) {
    int rate = 0, channels = 0;
    const AVFormatContext* format = nullptr;
    struct ParametersDeleter {
        void operator()(AVCodecParameters* parameters) const { avcodec_parameters_free(&parameters); }
    };
    std::unique_ptr<AVCodecParameters, ParametersDeleter> parameters(avcodec_parameters_alloc());
    if (!parameters) return false;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        if (m_state == State::Closed || !m_session) return false;
        Session& s = *m_session;
        if (track < 0 || track >= static_cast<int>(s.audioStreams.size())) return false;
        if (track == (s.nextTrack >= 0 ? s.nextTrack : s.track)) return true;
        if (avcodec_parameters_copy(parameters.get(), s.format->streams[s.audioStreams[track]]->codecpar) < 0)
            return false;
        rate = s.rate;
        channels = s.channels;
        format = s.format.get();
    }
    // The decoder is made from a copy of the stream's parameters outside the lock, and taken up by the
    // player's thread before its next packet; the file may have been closed or replaced meanwhile, which is
    // checked again below.
    CodecContextPtr decoder;
    ResampleContextPtr resampler;
    std::string why;
    const bool opened = OpenAudio(parameters.get(), rate, channels, decoder, resampler, why);
    std::lock_guard<std::mutex> lock(m_lock);
    if (!m_session || m_session->format.get() != format || m_state == State::Closed) return false;
    if (!opened) {
        m_lastError = why;
        return false;
    }
    m_session->nextAudio = std::move(decoder);
    m_session->nextResampler = std::move(resampler);
    m_session->nextTrack = track;
    Wake();
    return true;
}

void MediaPlayer::GetAudioFormat(int& sampleRate, int& channels) const {
    std::lock_guard<std::mutex> lock(m_lock);
    const bool open = m_state != State::Closed && m_session;
    sampleRate = open ? m_session->rate : kAudioSampleRate;
    channels = open ? m_session->channels : kAudioChannels;
}

bool MediaPlayer::IsOpen() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_state != State::Closed;
}
bool MediaPlayer::IsPlaying() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_state == State::Playing;
}
bool MediaPlayer::IsPaused() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_state == State::Paused;
}
bool MediaPlayer::HasEnded() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_state == State::Ended;
}
bool MediaPlayer::HasVideo() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_state != State::Closed && m_session && m_session->videoStream >= 0;
}
bool MediaPlayer::HasAudio() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_state != State::Closed && m_session && m_session->audioStream >= 0;
}
double MediaPlayer::GetLength() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_state != State::Closed && m_session ? m_session->length : 0.0;
}
double MediaPlayer::GetPosition() const {
    std::lock_guard<std::mutex> lock(m_lock);
    if (m_state == State::Closed || !m_session) return 0.0;
    const Session& s = *m_session;
    if (m_state == State::Playing && s.paced && !s.seekPending) {
        const double seconds = m_clockPacing.load() ? m_heardSeconds.load() : (NowMs() - s.baseMs) / 1000.0;
        return std::clamp(seconds, 0.0, s.length > 0 ? s.length : std::max(seconds, 0.0));
    }
    return s.position;
}
void MediaPlayer::GetVideoSize(int& width, int& height) const {
    std::lock_guard<std::mutex> lock(m_lock);
    const bool open = m_state != State::Closed && m_session;
    width = open ? m_session->width : 0;
    height = open ? m_session->height : 0;
}
std::string MediaPlayer::LastError() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_lastError;
}

// ---- The player's thread ----

namespace {

enum class Wait { Due, Dropped, Closed };

}  // namespace

void MediaPlayer::Run(Session* first) {
    Session* s = first;
    // Whether the audio clock paces this file: a clock and a sink are set, and the file is paced and has
    // sound.
    auto clocked = [&](const ClockView& clock) {
        std::lock_guard<std::mutex> lock(m_lock);
        const bool byClock = clock.active && s->paced && s->audioStream >= 0;
        m_clockPacing.store(byClock);
        return byClock;
    };
    // Under the clock, a picture is due once its time has been heard, or when everything handed to the sink
    // has been heard: then the sound is behind the pictures in the file and must not wait for them.
    auto pictureDue = [](const ClockView& clock, double seconds) {
        return clock.heard >= clock.out || (clock.known && clock.heardSeconds + 0.0005 >= seconds);
    };
    auto deliverPicture = [&](const std::uint8_t* pixels, double seconds) {
        {
            std::lock_guard<std::recursive_mutex> callbacks(m_callbackLock);
            if (m_events) {
                m_events->OnVideoFrame(pixels, static_cast<int>(s->picture.size()), s->width, s->height,
                                       seconds);
            }
        }
        std::lock_guard<std::mutex> lock(m_lock);
        if (!s->paced && seconds >= 0) s->position = seconds;
    };
    // Hands out the waiting pictures whose time has been heard, in order.
    auto deliverDuePictures = [&] {
        while (s->pendingCount > 0) {
            const ClockView clock = ReadClock(s->rate);
            Session::Pending& front = s->pending[s->pendingHead];
            {
                std::lock_guard<std::mutex> lock(m_lock);
                if (s->closed || s->seekPending || m_state != State::Playing) return;
            }
            if (clocked(clock) && !pictureDue(clock, front.seconds)) return;
            deliverPicture(front.pixels.data(), front.seconds);
            s->pendingHead = (s->pendingHead + 1) % kPendingPictures;
            --s->pendingCount;
        }
    };
    // What one decoded picture or sound block needs before it is handed out; the session's flags are read
    // under the lock, FFmpeg's contexts only here.
    auto waitUntilDue = [&](double seconds, bool sound) -> Wait {
        for (;;) {
            DWORD sleepMs = INFINITE;
            const ClockView clock = ReadClock(s->rate);
            bool deliverPending = false;
            {
                std::lock_guard<std::mutex> lock(m_lock);
                if (s->closed) return Wait::Closed;
                if (s->seekPending) return Wait::Dropped;
                const bool byClock = clock.active && s->paced && s->audioStream >= 0;
                m_clockPacing.store(byClock);
                if (m_state == State::Playing) {
                    if (!s->paced) return Wait::Due;
                    if (byClock) {
                        if (sound && clock.out - clock.heard < std::llround(kAudioLeadSeconds * s->rate))
                            return Wait::Due;
                        if (!sound && pictureDue(clock, seconds)) return Wait::Due;
                        sleepMs = kClockPollMs;
                        deliverPending = sound && s->pendingCount > 0;
                    } else {
                        const double due = s->baseMs + (seconds - (sound ? kAudioLeadSeconds : 0.0)) * 1000.0;
                        const double now = NowMs();
                        if (now >= due) return Wait::Due;
                        sleepMs = static_cast<DWORD>(std::ceil(due - now));
                    }
                }
            }
            // Pictures that waited ahead of this sound block come out while it waits for its turn.
            if (deliverPending) deliverDuePictures();
            s->wake.Wait(sleepMs);
        }
    };
    auto skipped = [&](double seconds, bool video) {
        std::lock_guard<std::mutex> lock(m_lock);
        double& until = video ? s->skipVideoUntil : s->skipAudioUntil;
        if (seconds + 0.0005 >= until) {
            until = -1;
            return false;
        }
        return true;
    };

    // A picture over the budget is skipped and said once per file; 0 x 0 when the decoder refused it before
    // telling its size.
    auto reportOversize = [&](int width, int height) {
        if (s->oversizeReported) return;
        s->oversizeReported = true;
        {
            std::lock_guard<std::mutex> lock(m_lock);
            m_lastError = TooLargeText(s->path, width, height) + "; such pictures are skipped";
        }
        Report(PlayerStatus::Error, AVERROR(ERANGE));
    };
    // A picture the decoder could not decode: the decoders forget the size of one they refuse for its size.
    auto videoFailed = [&] {
        const AVCodecContext* decoder = s->video.get();
        if (!FitsVideoBudget(decoder->width, decoder->height))
            reportOversize(decoder->width, decoder->height);
    };

    auto handVideo = [&](AVFrame* frame) -> Wait {
        const AVStream* stream = s->format->streams[s->videoStream];
        const double seconds = StreamSeconds(stream, frame->best_effort_timestamp);
        if (seconds >= 0 && skipped(seconds, true)) return Wait::Dropped;
        // The decoder is bound to the budget; a decoder that does not keep to it is not followed.
        if (!FitsVideoBudget(frame->width, frame->height)) {
            reportOversize(frame->width, frame->height);
            return Wait::Dropped;
        }
        SwsContext* scaler = sws_getCachedContext(
            s->scaler.release(), frame->width, frame->height, static_cast<AVPixelFormat>(frame->format),
            s->width, s->height, AV_PIX_FMT_BGR24, SWS_BILINEAR, nullptr, nullptr, nullptr);
        s->scaler.reset(scaler);
        if (!scaler) return Wait::Dropped;
        // The pipeline's rows are packed and bottom-up: the scaler writes them from the last row upwards, so
        // that no second picture of the handed-out size is kept.
        const int row = s->width * 3;
        std::uint8_t* const bottomUp[4] = {
            s->picture.data() + static_cast<std::size_t>(row) * (s->height - 1), nullptr, nullptr, nullptr};
        const int strides[4] = {-row, 0, 0, 0};
        sws_scale(scaler, frame->data, frame->linesize, 0, frame->height, bottomUp, strides);
        if (clocked(ReadClock(s->rate))) {
            // The picture waits in the queue while the file is read on for the sound the clock needs to move;
            // with the queue full, the oldest is waited for.
            deliverDuePictures();
            if (s->pendingCount == kPendingPictures) {
                const Session::Pending& front = s->pending[s->pendingHead];
                const Wait wait = waitUntilDue(std::max(front.seconds, 0.0), false);
                if (wait != Wait::Due) return wait;
                deliverPicture(front.pixels.data(), front.seconds);
                s->pendingHead = (s->pendingHead + 1) % kPendingPictures;
                --s->pendingCount;
            }
            if (s->pending.size() != static_cast<std::size_t>(kPendingPictures))
                s->pending.resize(kPendingPictures);
            Session::Pending& slot = s->pending[(s->pendingHead + s->pendingCount) % kPendingPictures];
            slot.pixels.assign(s->picture.begin(), s->picture.end());
            slot.seconds = std::max(seconds, 0.0);
            ++s->pendingCount;
            deliverDuePictures();
            return Wait::Due;
        }
        const Wait wait = waitUntilDue(std::max(seconds, 0.0), false);
        if (wait != Wait::Due) return wait;
        deliverPicture(s->picture.data(), seconds);
        return Wait::Due;
    };

    auto handAudio = [&](AVFrame* frame) -> Wait {
        const AVStream* stream = s->format->streams[s->audioStream];
        const double seconds = StreamSeconds(stream, frame->best_effort_timestamp);
        if (seconds >= 0 && skipped(seconds, false)) return Wait::Dropped;
        const int capacity = swr_get_out_samples(s->resampler.get(), frame->nb_samples);
        if (capacity <= 0) return Wait::Dropped;
        if (s->sound.size() < static_cast<std::size_t>(capacity) * s->channels) {
            s->sound.resize(static_cast<std::size_t>(capacity) * s->channels);
        }
        std::uint8_t* output[1] = {reinterpret_cast<std::uint8_t*>(s->sound.data())};
        const int frames =
            swr_convert(s->resampler.get(), output, capacity,
                        const_cast<const std::uint8_t**>(frame->extended_data), frame->nb_samples);
        if (frames <= 0) return Wait::Dropped;
        const Wait wait = waitUntilDue(std::max(seconds, 0.0), true);
        if (wait != Wait::Due) return wait;
        const double start = seconds >= 0 ? seconds : s->nextAudioSeconds;
        s->nextAudioSeconds = start + static_cast<double>(frames) / s->rate;
        std::lock_guard<std::recursive_mutex> callbacks(m_callbackLock);
        if (!m_sink) return Wait::Due;
        std::int16_t* samples = s->sound.data();
        const int count = frames * s->channels;
        const int mode = m_channelMode.load();
        if (s->channels == 2 &&
            (mode == static_cast<int>(ChannelMode::Left) || mode == static_cast<int>(ChannelMode::Right))) {
            const int side = mode == static_cast<int>(ChannelMode::Left) ? 0 : 1;
            for (int i = 0; i < count; i += 2) samples[i] = samples[i + 1] = samples[i + side];
        }
        const float gain = m_mute.load() ? 0.0f : m_volume.load();
        if (gain < 1.0f) {
            for (int i = 0; i < count; ++i)
                samples[i] = static_cast<std::int16_t>(std::lround(samples[i] * gain));
        }
        m_marks[m_markNext] = AudioMark{m_framesOut, start};
        m_markNext = (m_markNext + 1) % kMarks;
        m_markCount = std::min(m_markCount + 1, kMarks);
        m_framesOut += frames;
        m_sink->OnAudio(samples, frames);
        return Wait::Due;
    };

    // Receives what the decoder has ready and hands it out; Closed ends the file, Dropped a seek in between.
    auto drain = [&](AVCodecContext* decoder, bool video) -> Wait {
        for (;;) {
            const int result = avcodec_receive_frame(decoder, s->decoded.get());
            if (result < 0) {
                if (video && result != AVERROR(EAGAIN) && result != AVERROR_EOF) videoFailed();
                return Wait::Due;
            }
            const Wait wait = video ? handVideo(s->decoded.get()) : handAudio(s->decoded.get());
            av_frame_unref(s->decoded.get());
            if (wait == Wait::Closed) return wait;
            if (wait == Wait::Dropped) {
                std::lock_guard<std::mutex> lock(m_lock);
                if (s->seekPending) return Wait::Dropped;
            }
        }
    };
    auto flushDecoders = [&] {
        if (s->video) avcodec_flush_buffers(s->video.get());
        if (s->audio) avcodec_flush_buffers(s->audio.get());
        if (s->resampler) swr_init(s->resampler.get());
    };
    auto seekTo = [&](double seconds) {
        AVFormatContext* format = s->format.get();
        std::int64_t timestamp = static_cast<std::int64_t>(seconds * AV_TIME_BASE);
        if (format->start_time != AV_NOPTS_VALUE) timestamp += format->start_time;
        if (av_seek_frame(format, -1, timestamp, AVSEEK_FLAG_BACKWARD) < 0) {
            (void)av_seek_frame(format, -1, timestamp, AVSEEK_FLAG_BACKWARD | AVSEEK_FLAG_ANY);
        }
        flushDecoders();
    };

    for (;;) {
        // Control: a close ends this file (and the thread unless another file is waiting), a seek moves, and
        // anything but playing sleeps until told.
        bool doSeek = false;
        double target = 0;
        bool playing = false;
        CodecContextPtr oldAudio;
        ResampleContextPtr oldResampler;
        {
            std::lock_guard<std::mutex> lock(m_lock);
            if (s->nextAudio) {
                // Another track: its decoder takes over from the next packet; the old one goes outside the
                // lock.
                oldAudio = std::exchange(s->audio, std::move(s->nextAudio));
                oldResampler = std::exchange(s->resampler, std::move(s->nextResampler));
                s->track = std::exchange(s->nextTrack, -1);
                s->audioStream = s->audioStreams[s->track];
                DiscardOtherAudio(s->format.get(), s->audioStreams, s->audioStream);
            }
            if (s->closed) {
                // This thread is the last user of a closed file: it drops it here.
                std::unique_ptr<Session> gone;
                if (m_session.get() == s) gone = std::move(m_session);
                if (m_retired.get() == s) gone = std::move(m_retired);
                if (m_session && !m_session->closed) {
                    s = m_session.get();
                    m_running = s;
                    continue;
                }
                m_running = nullptr;
                // Nothing left to play: the thread ends and is joined by the next Open, Close or the
                // destructor.
                return;
            }
            if (s->seekPending) {
                doSeek = true;
                target = s->seekTarget;
            }
            playing = m_state == State::Playing;
        }
        if (doSeek) {
            s->pendingCount = 0;
            seekTo(target);
            std::lock_guard<std::mutex> lock(m_lock);
            if (s->seekTarget == target) {
                s->seekPending = false;
                s->skipVideoUntil = target;
                s->skipAudioUntil = target;
                s->position = target;
                s->baseMs = NowMs() - target * 1000.0;
            }
            continue;
        }
        if (!playing) {
            s->wake.Wait(INFINITE);
            continue;
        }
        deliverDuePictures();

        AVPacket* packet = s->packet.get();
        const int result = av_read_frame(s->format.get(), packet);
        if (result < 0) {
            // The end (or a read error, reported and then treated as the end): hand out what the decoders
            // still hold, then loop or stop at the end.
            Wait wait = Wait::Due;
            if (s->video) {
                avcodec_send_packet(s->video.get(), nullptr);
                wait = drain(s->video.get(), true);
            }
            if (wait == Wait::Due && s->audio) {
                avcodec_send_packet(s->audio.get(), nullptr);
                wait = drain(s->audio.get(), false);
            }
            // The pictures still waiting for the clock come out before the end.
            while (wait == Wait::Due && s->pendingCount > 0) {
                const Session::Pending& front = s->pending[s->pendingHead];
                wait = waitUntilDue(front.seconds, false);
                if (wait != Wait::Due) break;
                deliverPicture(front.pixels.data(), front.seconds);
                s->pendingHead = (s->pendingHead + 1) % kPendingPictures;
                --s->pendingCount;
            }
            if (wait != Wait::Due) {
                s->pendingCount = 0;
                flushDecoders();
                continue;
            }
            if (result != AVERROR_EOF) {
                {
                    std::lock_guard<std::mutex> lock(m_lock);
                    m_lastError = "read error: " + ErrorText(result);
                }
                Report(PlayerStatus::Error, result);
            }
            bool ended = false;
            {
                std::lock_guard<std::mutex> lock(m_lock);
                if (s->closed || s->seekPending) continue;
                if (s->loop && result == AVERROR_EOF) {
                    s->seekPending = true;
                    s->seekTarget = 0;
                    s->position = 0;
                } else {
                    s->position = s->length;
                    m_state = State::Ended;
                    ended = true;
                }
            }
            if (ended)
                Report(PlayerStatus::Ended, 0);
            else
                flushDecoders();
            continue;
        }
        Wait wait = Wait::Due;
        if (packet->stream_index == s->videoStream) {
            if (avcodec_send_packet(s->video.get(), packet) >= 0)
                wait = drain(s->video.get(), true);
            else
                videoFailed();
        } else if (packet->stream_index == s->audioStream) {
            if (avcodec_send_packet(s->audio.get(), packet) >= 0) wait = drain(s->audio.get(), false);
        }
        av_packet_unref(packet);
        (void)wait;
    }
}

}  // namespace media
