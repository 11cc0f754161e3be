#include "modules/SoundModule/MixEngine.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include "interfaces/IMicValueListener.h"
#include "interfaces/IMusicValueListener.h"
#include "interfaces/IPartSoftMixOutput.h"
#include "interfaces/ISoftMixOutputListener.h"
#include "interfaces/IWriteSoftMixDataListener.h"
#include "platform/base/PlatformLog.h"

namespace soundmodule {
namespace {

// The playback stream keeps this much queued; the capture stream delivers this often. The queue is kept
// short, so that the voice heard through the speakers stays close to the singer, but must outlast a stall of
// the sound server or of this process: 20 ms underran beside busy threads, 30 ms beside heavy disk writing
// (a 2 ms hole every minute or two), 45 ms once in five minutes beside 200 MB/s of disk writing with every
// processor busy as well; 50 ms did not, and the listen-through then takes about four fifths of the
// server's own loopback at 20 ms. The stream is started as soon as its first data is written, so the
// queue's size does not delay the first sound.
constexpr int kPlaybackBufferMs = 50;
constexpr int kCaptureBufferMs = 10;
// The voice kept waiting for the mix at most: more is dropped, so a capture that runs ahead of playback does
// not add delay.
// The voice gathered before it is taken: one capture delivery, so that the next arrives before this is used
// up. A backlog that stays above this plus two quanta for a whole window is dropped.
constexpr int kVoicePrimeFrames = kMixRate * kCaptureBufferMs / 1000;
constexpr int kVoiceBacklogFrames = kVoicePrimeFrames + 2 * kQuantumFrames;
constexpr int kVoiceWindowQuanta = 50;
// Levels go out this often while a level listener is set.
constexpr auto kLevelPeriod = std::chrono::milliseconds(50);
// How long a player waits for room in its ring before its sound is dropped (the mix has stalled).
constexpr int kRingWaitMs = 500;
constexpr std::size_t kMaxNameBytes = 255;

std::int16_t Saturate(std::int32_t value) {
    return static_cast<std::int16_t>(std::clamp<std::int32_t>(value, -32768, 32767));
}

int Peak(const std::int16_t* samples, int count) {
    int peak = 0;
    for (int i = 0; i < count; ++i) peak = std::max(peak, std::abs(static_cast<int>(samples[i])));
    return std::min(peak, 32767);
}

void RaisePeak(std::atomic<int>& stored, int peak) {
    int seen = stored.load(std::memory_order_relaxed);
    while (peak > seen && !stored.compare_exchange_weak(seen, peak)) {
    }
}

// The calling thread's CPU time: a short system call that never waits, so the audio thread may make it.
std::int64_t ThreadCpuNanoseconds() {
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

// Cuts UTF-8 text to at most bytes, never inside a character.
std::string CutUtf8(const std::string& text, std::size_t bytes) {
    if (text.size() <= bytes) return text;
    std::size_t end = bytes;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return text.substr(0, end);
}

}  // namespace

// ---- MixChannel ----

void MixChannel::OnAudio(const std::int16_t* samples, int frames) {
    if (!m_engine.IsRunning()) {
        // Nothing is heard: what the key shift holds counts as dropped with the rest.
        if (m_keyShift) m_dropped.fetch_add(m_keyShift->Discard());
        NotePeak(samples, frames * kMixChannels);
        m_dropped.fetch_add(frames);
        return;
    }
    if (!m_keyShift) {
        Write(samples, frames);
        return;
    }
    const KeyShifter::Block block = m_keyShift->Process(samples, frames);
    if (block.dropped > 0) m_dropped.fetch_add(block.dropped);
    Write(block.samples, block.frames);
}

void MixChannel::FinishStream() {
    if (!m_keyShift) return;
    if (!m_engine.IsRunning()) {
        m_dropped.fetch_add(m_keyShift->Discard());
        return;
    }
    const KeyShifter::Block block = m_keyShift->Finish();
    if (block.dropped > 0) m_dropped.fetch_add(block.dropped);
    Write(block.samples, block.frames);
}

void MixChannel::Write(const std::int16_t* samples, int frames) {
    // The player's thread may wait: the mix frees room every few milliseconds.
    int written = 0;
    for (int waited = 0; written < frames && m_engine.IsRunning(); ++waited) {
        written += m_ring.Write(samples + static_cast<std::size_t>(written) * kMixChannels, frames - written);
        if (written < frames) {
            if (waited >= kRingWaitMs) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    if (written < frames) m_dropped.fetch_add(frames - written);
}

std::int64_t MixChannel::HeardFrames() {
    const std::int64_t dropped = m_dropped.load();
    const std::int64_t heard = m_consumed.load() - m_engine.LatencyFrames();
    return dropped + std::max<std::int64_t>(heard, 0);
}

void MixChannel::NotePeak(const std::int16_t* samples, int count) {
    RaisePeak(m_peak, Peak(samples, count));
}

int MixChannel::MixInto(std::int32_t* mix, std::int16_t* scratch, int frames) {
    const std::int64_t flushTo = m_flushTo.exchange(-1);
    if (flushTo >= 0) m_consumed.fetch_add(m_ring.DiscardTo(static_cast<std::uint64_t>(flushTo)));
    if (!m_playing.load()) return 0;
    const int taken = m_ring.Read(scratch, frames);
    m_consumed.fetch_add(taken);
    if (taken > 0 && m_audible.load()) {
        for (int i = 0; i < taken * kMixChannels; ++i) mix[i] += scratch[i];
        NotePeak(scratch, taken * kMixChannels);
    }
    return taken;
}

void MixChannel::DrainStopped() {
    m_flushTo.store(-1);
    m_consumed.fetch_add(m_ring.DiscardTo(m_ring.WriteIndex()));
}

// ---- MixEngine ----

MixEngine::MixEngine(std::unique_ptr<sound::SoundSystem> system)
    : m_system(std::move(system)),
      m_music(kQuantumFrames * kMixChannels),
      m_scratch(kQuantumFrames * kMixChannels),
      m_voice(kQuantumFrames * kMixChannels),
      m_output(kQuantumFrames * kMixChannels),
      m_block(kBlockFrames * kMixChannels) {
    for (auto& channel : m_channels) channel = std::make_unique<MixChannel>(*this);
    Channel(ChannelId::Song).m_keyShift = std::make_unique<KeyShifter>(kMixRate, kMixChannels);
    m_wake = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (m_wake < 0)
        platform_log::Write(platform_log::Level::Error, "MixEngine: no eventfd (errno %d).", errno);
    m_delivery = std::thread([this] { Deliver(); });
}

MixEngine::~MixEngine() {
    Stop();
    SetLevelMonitor(false);
    m_quit.store(true);
    Wake();
    m_delivery.join();
    if (m_wake >= 0) ::close(m_wake);
}

void MixEngine::Wake() {
    const std::uint64_t one = 1;
    if (m_wake >= 0) (void)!::write(m_wake, &one, sizeof one);
}

bool MixEngine::HasSink() const {
    return HasServer() && !m_system->Sinks().empty();
}

std::vector<ListedDevice> MixEngine::MakeList(const std::vector<sound::DeviceInfo>& devices, bool sources) {
    std::vector<ListedDevice> list;
    auto taken = [&](const std::string& shown) {
        return std::any_of(list.begin(), list.end(), [&](const ListedDevice& d) { return d.shown == shown; });
    };
    for (const sound::DeviceInfo& device : devices) {
        if (sources && device.monitor) continue;
        const std::string base = device.description.empty() ? device.name : device.description;
        std::string shown = CutUtf8(base, kMaxNameBytes);
        // Equal descriptions (two devices of one make) get a number, so that a name picks one device.
        for (int n = 2; taken(shown); ++n) {
            const std::string suffix = " (" + std::to_string(n) + ")";
            shown = CutUtf8(base, kMaxNameBytes - suffix.size()) + suffix;
        }
        list.push_back(ListedDevice{shown, device.name});
    }
    return list;
}

std::vector<ListedDevice> MixEngine::ListSinks() const {
    if (!HasServer()) return {};
    return MakeList(m_system->Sinks(), false);
}

std::vector<ListedDevice> MixEngine::ListSources() const {
    if (!HasServer()) return {};
    return MakeList(m_system->Sources(), true);
}

bool MixEngine::Resolve(const std::vector<ListedDevice>& list, const char* shown, ListedDevice& device) {
    if (!shown) {
        device = ListedDevice{};
        return true;
    }
    for (const ListedDevice& entry : list) {
        if (entry.shown == shown) {
            device = entry;
            return true;
        }
    }
    return false;
}

bool MixEngine::OpenDevices(const char* capture, const char* playback) {
    ListedDevice source, sink;
    if (!Resolve(ListSources(), capture, source) || !Resolve(ListSinks(), playback, sink)) return false;
    bool restartPlayback = false, restartCapture = false;
    {
        std::lock_guard<std::mutex> lock(m_controlLock);
        m_source = source;
        m_sink = sink;
        restartPlayback = m_playback != nullptr;
        restartCapture = m_capture != nullptr;
    }
    if (restartPlayback) {
        Stop();
        (void)Start();
    } else if (restartCapture) {
        StopCapture();
        (void)StartCapture();
    }
    return true;
}

bool MixEngine::ChooseSource(const char* shown) {
    ListedDevice source;
    if (!Resolve(ListSources(), shown, source)) return false;
    bool restart = false;
    {
        std::lock_guard<std::mutex> lock(m_controlLock);
        m_source = source;
        restart = m_capture != nullptr;
    }
    if (restart) {
        StopCapture();
        (void)StartCapture();
    }
    return true;
}

std::string MixEngine::SourceName() const {
    std::lock_guard<std::mutex> lock(m_controlLock);
    return m_source.name;
}

std::string MixEngine::SourceShown() const {
    std::string name;
    {
        std::lock_guard<std::mutex> lock(m_controlLock);
        if (!m_source.shown.empty()) return m_source.shown;
    }
    if (!HasServer()) return {};
    name = m_system->DefaultSource();
    for (const ListedDevice& device : ListSources())
        if (device.name == name) return device.shown;
    return {};
}

bool MixEngine::Start() {
    if (!HasServer()) return false;
    std::lock_guard<std::mutex> lock(m_controlLock);
    if (m_playback) return true;
    sound::StreamFormat format{kMixRate, kMixChannels, kPlaybackBufferMs};
    std::unique_ptr<sound::SoundStream> playback = m_system->CreatePlayback(m_sink.name, format, this);
    m_running.store(true);
    if (!playback || !playback->Start()) {
        m_running.store(false);
        return false;
    }
    m_playback = std::move(playback);
    if (!m_capture && VoiceWantedLocked()) {
        sound::StreamFormat captureFormat{kMixRate, kMixChannels, kCaptureBufferMs};
        m_capture = m_system->CreateCapture(m_source.name, captureFormat, this);
        if (m_capture && !m_capture->Start()) m_capture.reset();
    }
    return true;
}

void MixEngine::Stop() {
    std::unique_ptr<sound::SoundStream> playback, capture;
    {
        std::lock_guard<std::mutex> lock(m_controlLock);
        m_running.store(false);
        playback = std::move(m_playback);
        if (!m_levelMonitor) capture = std::move(m_capture);
    }
    if (playback) playback->Stop();
    if (capture) capture->Stop();
    // No mix runs now: what the players queued counts as heard, so their clocks stay whole.
    for (auto& channel : m_channels) channel->DrainStopped();
    m_latencyFrames.store(0);
}

bool MixEngine::CaptureRunning() const {
    std::lock_guard<std::mutex> lock(m_controlLock);
    return m_capture != nullptr;
}

bool MixEngine::StartCapture() {
    if (!HasServer()) return false;
    std::lock_guard<std::mutex> lock(m_controlLock);
    if (m_capture) return true;
    sound::StreamFormat format{kMixRate, kMixChannels, kCaptureBufferMs};
    m_capture = m_system->CreateCapture(m_source.name, format, this);
    if (m_capture && !m_capture->Start()) m_capture.reset();
    return m_capture != nullptr;
}

void MixEngine::StopCapture() {
    std::unique_ptr<sound::SoundStream> capture;
    {
        std::lock_guard<std::mutex> lock(m_controlLock);
        capture = std::move(m_capture);
    }
    if (capture) capture->Stop();
}

bool MixEngine::VoiceWantedLocked() const {
    return m_softMixing.load() || m_listenThrough.load() || m_voiceWanted.load() || m_micListening.load() ||
           m_levelMonitor;
}

void MixEngine::FollowVoiceDemand() {
    std::lock_guard<std::mutex> demand(m_demandLock);
    bool start = false, stop = false;
    {
        std::lock_guard<std::mutex> lock(m_controlLock);
        const bool wanted = VoiceWantedLocked();
        start = wanted && m_playback && !m_capture;
        stop = !wanted && m_capture;
    }
    if (start) {
        (void)StartCapture();
    } else if (stop) {
        StopCapture();
    }
}

void MixEngine::SetSoftMixing(bool on) {
    m_softMixing.store(on);
    FollowVoiceDemand();
}

void MixEngine::SetListenThrough(bool on) {
    m_listenThrough.store(on);
    FollowVoiceDemand();
}

void MixEngine::SetVoiceWanted(bool on) {
    m_voiceWanted.store(on);
    FollowVoiceDemand();
}

void MixEngine::SetLevelMonitor(bool on) {
    {
        std::lock_guard<std::mutex> lock(m_controlLock);
        m_levelMonitor = on;
    }
    if (on) {
        // The meter opens the microphone even while the mix is stopped.
        std::lock_guard<std::mutex> demand(m_demandLock);
        (void)StartCapture();
    } else {
        FollowVoiceDemand();
    }
}

void MixEngine::SetMicValueListener(IMicValueListener* listener) {
    {
        std::lock_guard<std::recursive_mutex> lock(m_listenerLock);
        m_micListener = listener;
    }
    m_micListening.store(listener != nullptr);
    FollowVoiceDemand();
    // The delivery thread sleeps without a level deadline while no level listener is set.
    if (listener) Wake();
}
void MixEngine::SetMusicValueListener(ChannelId channel, IMusicValueListener* listener) {
    {
        std::lock_guard<std::recursive_mutex> lock(m_listenerLock);
        m_musicListeners[static_cast<int>(channel)] = listener;
    }
    if (listener) Wake();
}

bool MixEngine::HasLevelListener() const {
    if (m_micListener) return true;
    return std::any_of(std::begin(m_musicListeners), std::end(m_musicListeners),
                       [](const IMusicValueListener* l) { return l != nullptr; });
}
void MixEngine::SetOutputListener(ISoftMixOutputListener* listener) {
    std::lock_guard<std::recursive_mutex> lock(m_listenerLock);
    m_outputListener = listener;
}
void MixEngine::SetWriteListener(IWriteSoftMixDataListener* listener) {
    std::lock_guard<std::recursive_mutex> lock(m_listenerLock);
    m_writeListener = listener;
}

// ---- The sound layer's thread ----

void MixEngine::OnPlayback(std::int16_t* samples, int frames) {
    const std::int64_t start = ThreadCpuNanoseconds();
    for (int done = 0; done < frames;) {
        const int quantum = std::min(kQuantumFrames, frames - done);
        MixQuantum(samples + static_cast<std::size_t>(done) * kMixChannels, quantum);
        done += quantum;
    }
    m_mixNanoseconds.fetch_add(ThreadCpuNanoseconds() - start);
}

void MixEngine::MixQuantum(std::int16_t* out, int frames) {
    const int count = frames * kMixChannels;
    std::fill(m_music.begin(), m_music.begin() + count, 0);
    bool song = false;
    for (int c = 0; c < kChannelCount; ++c) {
        const int taken = m_channels[c]->MixInto(m_music.data(), m_scratch.data(), frames);
        if (c == static_cast<int>(ChannelId::Song) && taken > 0) song = true;
    }

    // The capture and playback streams deliver at their own moments: the voice is taken once a little has
    // gathered, so that it flows without holes. A backlog that never drains within a window (not a burst from
    // a device that delivers in large blocks) is dropped to keep the voice close.
    const int backlog = m_voiceRing.Available();
    m_voiceLeast = std::min(m_voiceLeast, backlog);
    if (++m_voiceQuanta >= kVoiceWindowQuanta) {
        if (m_voiceLeast > kVoiceBacklogFrames) m_voiceRing.Read(nullptr, m_voiceLeast - kVoicePrimeFrames);
        m_voiceLeast = m_voiceRing.Capacity();
        m_voiceQuanta = 0;
    }
    if (!m_voicePrimed && m_voiceRing.Available() >= kVoicePrimeFrames + frames) m_voicePrimed = true;
    int voiced = 0;
    if (m_voicePrimed) {
        voiced = m_voiceRing.Read(m_voice.data(), frames);
        if (voiced < frames) m_voicePrimed = false;
    }
    std::fill(m_voice.begin() + voiced * kMixChannels, m_voice.begin() + count, 0);
    const bool soft = m_softMixing.load();
    const bool voiceToDevice = soft || m_listenThrough.load();
    if (voiceToDevice || m_voiceWanted.load()) {
        // The whole quantum goes through the chain, the silence after the voice too, so that a tail rings
        // out.
        m_voiceChain.Process(m_voice.data(), frames, kMixChannels);
    } else {
        // Nobody hears or scores the voice: the chain rests, and starts silent when it is wanted again.
        m_voiceChain.Rest();
    }
    for (int i = 0; i < count; ++i) {
        out[i] = Saturate(m_music[i] + (voiceToDevice ? m_voice[i] : 0));
        m_output[i] = Saturate(m_music[i] + (soft ? m_voice[i] : 0));
    }
    m_outputRing.Write(m_output.data(), frames);
    // One wake-up per gathered block; the delivery thread clears the flag before it takes the blocks.
    if (m_outputRing.Available() >= kBlockFrames && !m_blockSignalled.exchange(true)) Wake();
    std::uint32_t flags = 0;
    if (soft) flags |= SOFTMIX_FLAG_SOFT_MIXING;
    if (song) flags |= SOFTMIX_FLAG_SONG;
    if (soft && voiced > 0) flags |= SOFTMIX_FLAG_VOICE;
    m_outputFlags.fetch_or(flags);
    m_mixedFrames.fetch_add(frames);
}

void MixEngine::OnCapture(const std::int16_t* samples, int frames) {
    m_voiceRing.Write(samples, frames);
    RaisePeak(m_micPeak, Peak(samples, frames * kMixChannels));
}

// ---- The delivery thread ----

void MixEngine::Deliver() {
    using Clock = std::chrono::steady_clock;
    Clock::time_point levelsDue = Clock::now() + kLevelPeriod;
    bool levels = false;
    while (!m_quit.load()) {
        int timeoutMs = -1;
        if (levels) {
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(levelsDue - Clock::now()).count();
            timeoutMs = static_cast<int>(std::max<std::int64_t>(left, 0));
        }
        pollfd wake{m_wake, POLLIN, 0};
        if (m_wake >= 0) {
            (void)::poll(&wake, 1, timeoutMs);
            std::uint64_t count = 0;
            (void)!::read(m_wake, &count, sizeof count);
        } else {
            // Without the eventfd the thread falls back to a short sleep between looks.
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        if (m_quit.load()) break;
        m_blockSignalled.store(false);
        {
            std::unique_lock<std::mutex> control(m_controlLock, std::try_to_lock);
            if (control.owns_lock() && m_playback) {
                const double latencyMs = m_playback->LatencyMs();
                if (latencyMs >= 0) m_latencyFrames.store(std::llround(latencyMs * kMixRate / 1000.0));
            }
        }
        DeliverBlocks();
        bool listening = false;
        {
            std::lock_guard<std::recursive_mutex> lock(m_listenerLock);
            listening = HasLevelListener();
        }
        const Clock::time_point now = Clock::now();
        if (!listening) {
            levels = false;
        } else if (!levels) {
            // A listener came: its first level is of the next 50 ms, not of the time without one.
            levels = true;
            levelsDue = now + kLevelPeriod;
            m_micPeak.store(0);
            for (auto& channel : m_channels) (void)channel->TakePeak();
        } else if (now >= levelsDue) {
            DeliverLevels();
            levelsDue += kLevelPeriod;
            if (levelsDue <= now) levelsDue = now + kLevelPeriod;
        }
    }
}

void MixEngine::DeliverBlocks() {
    while (m_outputRing.Available() >= kBlockFrames) {
        m_outputRing.Read(m_block.data(), kBlockFrames);
        const SoftMixBlockInfo info{m_sequence++, m_outputFlags.exchange(0), m_deliveredFrames};
        m_deliveredFrames += kBlockFrames;
        const BYTE* data = reinterpret_cast<const BYTE*>(m_block.data());
        std::lock_guard<std::recursive_mutex> lock(m_listenerLock);
        if (m_outputListener)
            m_outputListener->OnSoftMixOutput(static_cast<int>(info.sequence), static_cast<int>(info.flags),
                                              data, kBlockBytes);
        if (m_writeListener)
            m_writeListener->OnWriteSoftMixData(data, kBlockBytes, reinterpret_cast<const BYTE*>(&info),
                                                sizeof info, static_cast<int>(info.sequence));
    }
}

void MixEngine::DeliverLevels() {
    const int mic = m_micPeak.exchange(0) * 100 / 32767;
    int music[kChannelCount];
    for (int c = 0; c < kChannelCount; ++c) music[c] = m_channels[c]->TakePeak() * 100 / 32767;
    std::lock_guard<std::recursive_mutex> lock(m_listenerLock);
    if (m_micListener) m_micListener->OnMicValue(mic);
    for (int c = 0; c < kChannelCount; ++c)
        if (m_musicListeners[c]) m_musicListeners[c]->OnMusicValue(music[c]);
}

}  // namespace soundmodule
