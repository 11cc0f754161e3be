// A playback or capture stream of the sound server, made by SoundSystem::CreatePlayback or CreateCapture. The
// layer calls the stream's callback on its own thread whenever the server wants sound or has some; the
// callback must not block, allocate or log (copy into a lock-free ring or try-lock), and it never waits for
// the program's threads.
//
// Threads: Start, Stop, IsRunning and LatencyMs from any thread but the layer's own. After Stop returns (or
// the stream is destroyed) no callback runs.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/audio/SoundSystem.h"

namespace sound {

class IPlaybackCallback {
public:
    // Fill frames x channels interleaved samples; whatever is not written stays silent.
    virtual void OnPlayback(std::int16_t* samples, int frames) = 0;

protected:
    ~IPlaybackCallback() = default;
};

class ICaptureCallback {
public:
    // frames x channels interleaved samples, valid for the call only.
    virtual void OnCapture(const std::int16_t* samples, int frames) = 0;

protected:
    ~ICaptureCallback() = default;
};

class SoundStream {
public:
    ~SoundStream();
    SoundStream(const SoundStream&) = delete;
    SoundStream& operator=(const SoundStream&) = delete;

    // Connects the stream and waits until the server runs it; false with an Error line when the server
    // refuses it, and false without one under the null backend (its Warning was given once, at the
    // connection). Starting a running stream does nothing.
    [[nodiscard]] bool Start();
    void Stop();
    bool IsRunning() const;
    // The latency the server reports for the stream in milliseconds (playback: from a write until it is
    // heard; capture: from the device until it is read); -1 when it is not known yet or the stream is
    // stopped.
    double LatencyMs() const;

    const StreamFormat& Format() const { return m_format; }
    bool IsPlayback() const { return m_playback; }

private:
    friend class SoundSystem;
    struct State;
    SoundStream(std::shared_ptr<Connection> connection, bool playback, std::string device,
                const StreamFormat& format, IPlaybackCallback* playbackCallback,
                ICaptureCallback* captureCallback);

    std::shared_ptr<Connection> m_connection;
    bool m_playback;
    std::string m_device;
    StreamFormat m_format;
    std::unique_ptr<State> m_state;
};

}  // namespace sound
