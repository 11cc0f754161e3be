// The sound server as the program sees it: a connection to PulseAudio (PipeWire desktops serve the same
// protocol) on a thread of its own, the server's playback devices (sinks) and capture devices (sources,
// monitor sources marked), the defaults, notice of changes, a device's volume and mute, and the streams that
// play and record (SoundStream.h). When no server answers at construction (a machine without sound, a
// container) the system is the null backend: no devices, streams that never start, one Warning in the log,
// and the program goes on silent. The layer never starts a server of its own.
//
// Threads: every function may be called from any thread except the layer's own (a listener or stream
// callback), where the calls that ask the server refuse and return empty. Listeners and stream callbacks run
// on the layer's thread and must not block: they copy what they need or post a message.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace sound {

class Connection;
class SoundStream;
class IPlaybackCallback;
class ICaptureCallback;

enum class DeviceKind { Sink, Source };

struct DeviceInfo {
    // The server's name: the key for every call that names a device.
    std::string name;
    // What a user is shown.
    std::string description;
    // A source that records what a sink plays ("what the speakers play"); callers that list microphones leave
    // these out.
    bool monitor = false;
    int channels = 0;
    int rate = 0;
};

// Told when a device comes or goes, changes, or a default moves. On the layer's thread: post a message and
// read the lists from another thread.
class IDeviceListener {
public:
    virtual void OnDevicesChanged() = 0;

protected:
    ~IDeviceListener() = default;
};

// The format of a stream: interleaved signed 16-bit samples at a chosen rate and channel count. bufferMs is
// the latency asked of the server (what a playback stream keeps queued, how often a capture stream delivers).
struct StreamFormat {
    int rate = 44100;
    int channels = 2;
    int bufferMs = 50;
};

class SoundSystem {
public:
    // Connects to the server named by server ("unix:/path" and the like), or to the one the environment names
    // (PULSE_SERVER, then the user's own) when empty; waits at most timeoutMs for an answer.
    explicit SoundSystem(const std::string& server = {}, int timeoutMs = 5000);
    ~SoundSystem();
    SoundSystem(const SoundSystem&) = delete;
    SoundSystem& operator=(const SoundSystem&) = delete;

    // The process's system, connected on first use; short sounds play on it.
    static SoundSystem& Default();

    // True for the null backend (no server answered, or it went away).
    bool IsNull() const;

    std::vector<DeviceInfo> Sinks() const;
    std::vector<DeviceInfo> Sources() const;
    // Names of the default devices; empty under the null backend.
    std::string DefaultSink() const;
    std::string DefaultSource() const;

    // One listener at a time (null removes it); returns after a notice in progress to the previous one.
    void SetListener(IDeviceListener* listener);

    // Volume as a linear factor, 0.0 to 1.0 (the average over the device's channels), and mute. An empty name
    // is the default device. False when the device is unknown or there is no server.
    [[nodiscard]] bool GetVolume(DeviceKind kind, const std::string& name, float& volume, bool& mute) const;
    [[nodiscard]] bool SetVolume(DeviceKind kind, const std::string& name, float volume);
    [[nodiscard]] bool SetMute(DeviceKind kind, const std::string& name, bool mute);

    // Streams on a device (empty: the default). The stream is made stopped; Start connects it and fails under
    // the null backend. The callback is borrowed and must outlive the stream.
    std::unique_ptr<SoundStream> CreatePlayback(const std::string& device, const StreamFormat& format,
                                                IPlaybackCallback* callback);
    std::unique_ptr<SoundStream> CreateCapture(const std::string& device, const StreamFormat& format,
                                               ICaptureCallback* callback);

    // Plays a block of sound once on the default sink and returns at once; the sound that was playing from an
    // earlier call stops. bytes hold interleaved samples as the server's sample format code
    // (pa_sample_format_t) says. Null backend: nothing plays and the call succeeds.
    [[nodiscard]] bool PlayClip(std::vector<std::uint8_t> bytes, int sampleFormat, int rate, int channels);
    // Stops the clip that PlayClip started.
    void StopClip();
    // True while a clip plays.
    bool IsClipPlaying() const;
    // Returns when no clip plays (at once under the null backend).
    void WaitClip() const;

private:
    std::shared_ptr<Connection> m_connection;
};

}  // namespace sound
