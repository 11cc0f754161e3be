#include "modules/SoundModule/GradePart.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "modules/SoundModule/MixEngine.h"
#include "modules/SoundModule/Players.h"
#include "modules/SoundModule/SongScorer.h"

namespace soundmodule {
namespace {

// How long before the tap the voice was sung: the capture stream's fragment and the voice ring's priming in
// the mix, plus the sound server's own capture buffering.
// FIXME: an estimate; the capture stream's measured latency would follow the device.
constexpr double kCaptureLatencyMs = 40.0;
constexpr auto kHop = std::chrono::milliseconds(10);
// How often the grade thread looks whether the song it waits for plays.
constexpr auto kWaitingHop = std::chrono::milliseconds(100);
constexpr int kHopsPerReport = 4;

class ListenerSink final : public IGradeSink {
public:
    explicit ListenerSink(IAvGradeListener* listener) : m_listener(listener) {}
    void OnLine(const LineGradeRecord& record) override {
        if (m_listener) m_listener->OnLineGrade(&record);
    }
    void OnSong(const SongGradeRecord& record) override {
        if (m_listener) m_listener->OnSongGrade(&record);
    }

private:
    IAvGradeListener* m_listener;
};

}  // namespace

GradePart::GradePart(SongPlayer& song, MixEngine& engine, int rate)
    : m_song(song), m_engine(engine), m_rate(rate) {}

GradePart::~GradePart() {
    Uninit();
}

bool GradePart::Init(IAvGradeListener* listener) {
    std::lock_guard<std::mutex> lock(m_lock);
    if (m_running) return true;
    {
        std::lock_guard<std::mutex> quit(m_quitLock);
        m_quit = false;
        m_poked = false;
    }
    m_voice.Read(nullptr, m_voice.Available());
    m_thread = std::thread([this, listener] { Run(listener); });
    m_running = true;
    return true;
}

void GradePart::Uninit() {
    std::lock_guard<std::mutex> lock(m_lock);
    if (m_running) {
        {
            std::lock_guard<std::mutex> quit(m_quitLock);
            m_quit = true;
        }
        m_quitSignal.notify_all();
        m_thread.join();
        m_running = false;
    }
    WantVoice(false);
    m_current.store(nullptr);
    m_enabled.store(false);
    m_loaded.clear();
}

int GradePart::LoadPitchData(const char* path, SongGradeData** handle) {
    if (handle) *handle = nullptr;
    std::unique_ptr<PitchData> data = LoadPitchFile(path);
    if (!data) return 1;
    std::lock_guard<std::mutex> lock(m_lock);
    if (!m_running) return 1;
    SongGradeData* loaded = data->Handle();
    m_loaded.push_back(std::move(data));
    m_current.store(loaded);
    if (handle) *handle = loaded;
    Poke();
    return 0;
}

int GradePart::Enable(int on) {
    m_enabled.store(on != 0);
    Poke();
    return 0;
}

void GradePart::Poke() {
    {
        std::lock_guard<std::mutex> quit(m_quitLock);
        m_poked = true;
    }
    m_quitSignal.notify_all();
}

void GradePart::WantVoice(bool on) {
    if (on == m_voiceWanted) return;
    m_voiceWanted = on;
    // Voice from before is no singing of this song.
    if (on) m_voice.Read(nullptr, m_voice.Available());
    m_capturing.store(on);
    m_engine.SetVoiceWanted(on);
}

void GradePart::OnVoice(const float* samples, int frames) {
    if (!m_capturing.load(std::memory_order_relaxed)) return;
    std::int16_t chunk[256];
    for (int done = 0; done < frames;) {
        const int count = std::min(frames - done, 256);
        for (int i = 0; i < count; ++i)
            chunk[i] =
                static_cast<std::int16_t>(std::lround(std::clamp(samples[done + i], -1.0f, 1.0f) * 32767.0f));
        // A full ring drops the voice: the grade thread has stalled, and old voice is worth nothing to it.
        m_voice.Write(chunk, count);
        done += count;
    }
}

void GradePart::Run(IAvGradeListener* listener) {
    ListenerSink sink(listener);
    std::vector<std::int16_t> raw(static_cast<std::size_t>(m_voice.Capacity()));
    std::vector<float> voice(raw.size());
    std::unique_ptr<SongScorer> scorer;
    const SongGradeData* scored = nullptr;
    // Whether the song of the current data has played: an end seen before that is the last song's.
    bool played = false;
    // The current data's song is over (scored whole, ended or stopped): nothing is left to score.
    bool done = false;
    int hops = 0;
    // What the thread does until its next look: scores (every hop), waits for its song (kWaitingHop) or
    // sleeps until it is poked.
    enum class Pace { Scoring, Waiting, Asleep } pace = Pace::Asleep;
    auto next = std::chrono::steady_clock::now();
    for (;;) {
        {
            std::unique_lock<std::mutex> quit(m_quitLock);
            if (pace == Pace::Asleep) {
                m_quitSignal.wait(quit, [this] { return m_quit || m_poked; });
                next = std::chrono::steady_clock::now();
            } else {
                next += pace == Pace::Scoring ? kHop : kWaitingHop;
                (void)m_quitSignal.wait_until(quit, next, [this] { return m_quit || m_poked; });
            }
            if (m_quit) return;
            m_poked = false;
        }
        // A stall (a suspended process) is not made up for in a burst.
        next = std::max(next, std::chrono::steady_clock::now() - kHop);
        const SongGradeData* data = m_current.load();
        if (!m_enabled.load() || !data) {
            scorer.reset();
            scored = nullptr;
            pace = Pace::Asleep;
            WantVoice(false);
            continue;
        }
        if (data != scored) {
            scorer = std::make_unique<SongScorer>(*data, m_rate, kCaptureLatencyMs);
            scored = data;
            played = false;
            done = false;
            hops = 0;
        }
        if (!done && scorer->Finished()) done = true;
        media::MediaPlayer& player = m_song.Channel().player;
        // An end seen before the song played is the last song's.
        if (!done && played && player.HasEnded()) {
            scorer->Flush(player.GetPosition() * 1000.0, sink);
            done = true;
        }
        // Stopped (the file closed) after it played: no record is wanted for a song the singer left.
        if (!done && played && !player.IsOpen()) done = true;
        if (done) {
            pace = Pace::Asleep;
            WantVoice(false);
            continue;
        }
        WantVoice(true);
        const int frames = m_voice.Read(raw.data(), m_voice.Available());
        if (!player.IsPlaying()) {
            pace = Pace::Waiting;
            continue;
        }
        pace = Pace::Scoring;
        const double heardMs = player.GetPosition() * 1000.0;
        played = true;
        for (int i = 0; i < frames; ++i)
            voice[static_cast<std::size_t>(i)] = raw[static_cast<std::size_t>(i)] / 32768.0f;
        scorer->Feed(voice.data(), frames, heardMs - frames * 1000.0 / m_rate);
        if (++hops % kHopsPerReport == 0) scorer->Report(heardMs, sink);
    }
}

}  // namespace soundmodule
