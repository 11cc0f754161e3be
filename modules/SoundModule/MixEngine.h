// The sound module's engine: one mix at 44100 Hz, stereo, 16-bit. A playback stream on the chosen sink pulls
// the mix in quanta of at most 10 ms; a capture stream on the chosen source feeds the voice. The players'
// sound arrives through one ring per channel (MixChannel), already converted to the mix's format by the media
// player; each channel is also the audio clock of its player, so pictures and positions follow what has been
// heard. While no playback stream runs (stopped, or no server) the players hand their sound to the channel,
// which measures and drops it, and the program's clock paces them.
//
// Threads: the control calls (Start, Stop, OpenDevices, the settings) from any thread but the sound layer's,
// one at a time (the manager's lock). The mix runs on the sound layer's thread and never blocks, allocates or
// logs. Listeners (levels, the soft-mix output) are called from the engine's delivery thread, under a lock
// that their setters take, so that none is called after its removal returned. The delivery thread wakes only
// for a block of the mix, a level due (while a level listener is set) or the quit.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "modules/SoundModule/KeyShifter.h"
#include "modules/SoundModule/SampleRing.h"
#include "modules/SoundModule/VoiceChain.h"
#include "platform/audio/SoundStream.h"
#include "platform/audio/SoundSystem.h"
#include "platform/media/MediaPlayer.h"

class IMicValueListener;
class IMusicValueListener;
class ISoftMixOutputListener;
class IWriteSoftMixDataListener;

namespace soundmodule {

constexpr int kMixRate = 44100;
constexpr int kMixChannels = 2;
constexpr int kQuantumFrames = kMixRate / 100;
constexpr int kBlockFrames = 2048;
constexpr int kBlockBytes = kBlockFrames * kMixChannels * 2;

enum class ChannelId { Song, Media, Video, Clip, Test };
constexpr int kChannelCount = 5;

class MixEngine;

// One player's way into the mix: its sink (the player's thread writes) and its clock.
class MixChannel final : public media::IAudioSink, public media::IAudioClock {
public:
    explicit MixChannel(MixEngine& engine) : m_engine(engine) {}

    void OnAudio(const std::int16_t* samples, int frames) override;
    std::int64_t HeardFrames() override;

    // Whether the mix takes the channel's sound (false while its player is paused or stopped).
    void SetPlaying(bool playing) { m_playing.store(playing); }
    // Whether what the mix takes is heard (false: taken at the pace of the device and dropped).
    void SetAudible(bool audible) { m_audible.store(audible); }
    bool Audible() const { return m_audible.load(); }
    // Drops what waits in the ring (after a seek, a new file or a stop), counting it as heard.
    void Flush() {
        if (m_keyShift) m_keyShift->Clear();
        m_flushTo.store(static_cast<std::int64_t>(m_ring.WriteIndex()));
    }
    // The player's thread, at the end of its stream: hands on what the key shift still holds.
    void FinishStream();
    // The song's key shift; null on the other channels.
    KeyShifter* KeyShift() { return m_keyShift.get(); }
    // The peak since the last call, 0 to 32767.
    int TakePeak() { return m_peak.exchange(0); }

private:
    friend class MixEngine;
    // The mix's side, on the sound layer's thread: adds up to frames into mix (when audible) and returns the
    // frames taken.
    int MixInto(std::int32_t* mix, std::int16_t* scratch, int frames);
    void NotePeak(const std::int16_t* samples, int count);
    // The player's side: queues frames for the mix, waiting a little for room.
    void Write(const std::int16_t* samples, int frames);
    // With no stream running: everything left counts as heard.
    void DrainStopped();

    MixEngine& m_engine;
    std::unique_ptr<KeyShifter> m_keyShift;
    SampleRing m_ring{1 << 16, kMixChannels};
    std::atomic<bool> m_playing{false};
    std::atomic<bool> m_audible{true};
    std::atomic<std::int64_t> m_flushTo{-1};
    // Frames the mix took from the ring, and frames dropped while no stream ran.
    std::atomic<std::int64_t> m_consumed{0};
    std::atomic<std::int64_t> m_dropped{0};
    std::atomic<int> m_peak{0};
};

// A device as the lists show it: the server's name behind a unique description.
struct ListedDevice {
    std::string shown;
    std::string name;
};

class MixEngine final : private sound::IPlaybackCallback, private sound::ICaptureCallback {
public:
    explicit MixEngine(std::unique_ptr<sound::SoundSystem> system);
    ~MixEngine();
    MixEngine(const MixEngine&) = delete;
    MixEngine& operator=(const MixEngine&) = delete;

    bool HasServer() const { return !m_system->IsNull(); }
    bool HasSink() const;
    sound::SoundSystem& System() { return *m_system; }

    // The lists as shown: sinks, and sources without monitors; descriptions made unique and cut to 255 bytes.
    std::vector<ListedDevice> ListSinks() const;
    std::vector<ListedDevice> ListSources() const;

    // Chooses the devices by shown name (null: the default); false when a name is not listed, and then
    // nothing changes. Running streams move to the new devices.
    bool OpenDevices(const char* capture, const char* playback);
    // Chooses the capture device alone, as OpenDevices does.
    bool ChooseSource(const char* shown);
    // The chosen source's server name (empty: the default) and its shown name.
    std::string SourceName() const;
    std::string SourceShown() const;

    // Starts the playback stream (true when it runs), and the capture stream beside it while the voice is
    // wanted (below).
    bool Start();
    void Stop();
    bool IsRunning() const { return m_running.load(); }
    bool CaptureRunning() const;
    // Keeps the capture stream running for the microphone meter even while the mix is stopped.
    void SetLevelMonitor(bool on);

    // The microphone is open only while its voice goes somewhere: mixed in software, listened through, to
    // the microphone's level listener, to the meter (SetLevelMonitor) or to the scoring (SetVoiceWanted).
    // Each switch opens or closes the capture stream as the sum of them changes; an idle program keeps no
    // capture stream waking the sound thread.
    void SetSoftMixing(bool on);
    bool SoftMixing() const { return m_softMixing.load(); }
    void SetListenThrough(bool on);
    void SetVoiceWanted(bool on);

    MixChannel& Channel(ChannelId id) { return *m_channels[static_cast<int>(id)]; }
    // The microphone's processing before the mix.
    VoiceChain& Voice() { return m_voiceChain; }

    // Listeners, called from the delivery thread.
    void SetMicValueListener(IMicValueListener* listener);
    void SetMusicValueListener(ChannelId channel, IMusicValueListener* listener);
    void SetOutputListener(ISoftMixOutputListener* listener);
    void SetWriteListener(IWriteSoftMixDataListener* listener);

    // The CPU time the mix itself has taken on the sound layer's thread, in seconds.
    double MixCpuSeconds() const { return static_cast<double>(m_mixNanoseconds.load()) / 1e9; }
    // Frames of the mix played so far, and the playback stream's latency in frames.
    std::int64_t MixedFrames() const { return m_mixedFrames.load(); }
    std::int64_t LatencyFrames() const { return m_latencyFrames.load(); }

private:
    void OnPlayback(std::int16_t* samples, int frames) override;
    void OnCapture(const std::int16_t* samples, int frames) override;
    void MixQuantum(std::int16_t* out, int frames);
    bool StartCapture();
    void StopCapture();
    // Whether anything takes the voice now; under m_controlLock.
    bool VoiceWantedLocked() const;
    // Opens or closes the capture stream to follow VoiceWantedLocked while the mix runs.
    void FollowVoiceDemand();
    void Deliver();
    void DeliverLevels();
    void DeliverBlocks();
    void Wake();
    // Whether any level listener is set (the levels then go out every 50 ms). Under m_listenerLock.
    bool HasLevelListener() const;
    static std::vector<ListedDevice> MakeList(const std::vector<sound::DeviceInfo>& devices, bool sources);
    static bool Resolve(const std::vector<ListedDevice>& list, const char* shown, ListedDevice& device);

    std::unique_ptr<sound::SoundSystem> m_system;
    std::unique_ptr<MixChannel> m_channels[kChannelCount];

    // Control state, under m_controlLock; the delivery thread takes it to read the latency.
    mutable std::mutex m_controlLock;
    ListedDevice m_sink;
    ListedDevice m_source;
    std::unique_ptr<sound::SoundStream> m_playback;
    std::unique_ptr<sound::SoundStream> m_capture;
    bool m_levelMonitor = false;

    std::atomic<bool> m_running{false};
    std::atomic<bool> m_softMixing{false};
    std::atomic<bool> m_listenThrough{false};
    std::atomic<bool> m_voiceWanted{false};
    std::atomic<bool> m_micListening{false};
    // One FollowVoiceDemand at a time, so that the stream ends as the last switch left it.
    std::mutex m_demandLock;
    std::atomic<std::int64_t> m_mixedFrames{0};
    std::atomic<std::int64_t> m_latencyFrames{0};
    std::atomic<std::int64_t> m_mixNanoseconds{0};

    // The audio thread's buffers, sized once.
    std::vector<std::int32_t> m_music;
    std::vector<std::int16_t> m_scratch;
    std::vector<std::int16_t> m_voice;
    std::vector<std::int16_t> m_output;
    VoiceChain m_voiceChain{kMixRate, kQuantumFrames};
    SampleRing m_voiceRing{8192, kMixChannels};
    // The audio thread's: whether enough voice has gathered to take it.
    bool m_voicePrimed = false;
    // The least voice waiting over the current window of quanta.
    int m_voiceLeast = 1 << 30;
    int m_voiceQuanta = 0;
    SampleRing m_outputRing{1 << 15, kMixChannels};
    std::atomic<std::uint32_t> m_outputFlags{0};
    std::atomic<int> m_micPeak{0};

    // The delivery thread and its listeners.
    std::recursive_mutex m_listenerLock;
    IMicValueListener* m_micListener = nullptr;
    IMusicValueListener* m_musicListeners[kChannelCount] = {};
    ISoftMixOutputListener* m_outputListener = nullptr;
    IWriteSoftMixDataListener* m_writeListener = nullptr;
    std::uint32_t m_sequence = 0;
    std::uint64_t m_deliveredFrames = 0;
    std::vector<std::int16_t> m_block;

    // The delivery thread sleeps on this eventfd: the audio thread writes it when a whole block has gathered,
    // a new level listener and the quit write it too. m_blockSignalled keeps the audio thread to one write
    // until the delivery thread has taken the blocks.
    int m_wake = -1;
    std::atomic<bool> m_blockSignalled{false};
    std::atomic<bool> m_quit{false};
    std::thread m_delivery;
};

}  // namespace soundmodule
