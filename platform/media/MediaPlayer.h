// The program's one media player: opens a local file in any container and codec that FFmpeg reads, demuxes
// and decodes it on a thread of its own, and hands out pictures as pipeline frames (24-bit blue-green-red,
// bottom-up rows packed as width x height x 3 bytes, at a size chosen at open) and sound as 16-bit stereo PCM
// at 48 kHz to an audio sink when one is set. Frames and sound blocks are paced by their timestamps against
// the program's clock (platform/sys Clock, so tests can drive it), or handed out as fast as they are decoded
// when pacing is off. Without an audio sink the sound is decoded and dropped and the clock alone paces
// playback.
//
// Threads: every operation may be called from any thread, including from inside a callback on the player's
// own thread (Stop and Close from there end the thread without waiting for it). Callbacks run on the player's
// thread (frames, sound, end and errors) or on the calling thread (the statuses that Play, Pause and Stop
// report), never under the player's lock; they may call the player back. SetEvents and SetAudioSink return
// only after a callback in progress into the previous receiver has returned, so a receiver may be destroyed
// once it has been replaced (unless it replaces itself from inside its own callback). A callback must not
// wait for a thread that is replacing the receiver or stopping the player (those wait for the callback).
// Destroying the player stops it first; it must not be destroyed from inside its own callback.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace media {

// The statuses a player reports. 1 to 5 are the values the program's status listeners know; Error is ours and
// carries an FFmpeg error code as its value.
enum class PlayerStatus : int {
    Started = 1,
    Stopped = 2,
    Paused = 3,
    Ended = 4,
    Opening = 5,
    Error = 6,
};

// The fixed sound format handed to an audio sink.
constexpr int kAudioSampleRate = 48000;
constexpr int kAudioChannels = 2;

// Which channels of a stereo source are heard: both, or one copied to both sides.
enum class ChannelMode { Stereo = 0, Left = 1, Right = 2 };

// The outcome of Open.
enum class OpenResult {
    Ok = 0,
    BadParameter,  // empty path
    BadFile,       // missing, unreadable, or not a media file
    NotPlayable,   // no stream that can be decoded
};

class IMediaEvents {
public:
    // One picture: width x height x 3 bytes, bottom-up rows; seconds is its time in the file.
    virtual void OnVideoFrame(const std::uint8_t* pixels, int length, int width, int height,
                              double seconds) = 0;
    virtual void OnStatus(PlayerStatus status, int value) = 0;

protected:
    ~IMediaEvents() = default;
};

class IAudioSink {
public:
    // frames x kAudioChannels interleaved samples, with volume, mute and channel mode applied. The sink
    // copies what it keeps; the block is reused after the call.
    virtual void OnAudio(const std::int16_t* samples, int frames) = 0;

protected:
    ~IAudioSink() = default;
};

struct OpenOptions {
    // Picture size handed out; 0 x 0 keeps the video's own size (either 0 means both).
    int width = 0;
    int height = 0;
    // False: frames and sound are handed out as fast as they are decoded (for converters and tests).
    bool paced = true;
    bool loop = false;
    // Start playing at once (the Started status follows Opening).
    bool play = false;
};

class MediaPlayer {
public:
    MediaPlayer();
    ~MediaPlayer();
    MediaPlayer(const MediaPlayer&) = delete;
    MediaPlayer& operator=(const MediaPlayer&) = delete;

    void SetEvents(IMediaEvents* events);
    void SetAudioSink(IAudioSink* sink);

    // Closes what is open, reports Opening, and opens path (UTF-8; only local files are read). On failure the
    // player stays closed, the reason is in LastError, and Error is reported with the FFmpeg code.
    [[nodiscard]] OpenResult Open(const std::string& path, const OpenOptions& options);
    // Starts or resumes playback; after the end it starts again from the beginning. False when nothing is
    // open.
    [[nodiscard]] bool Play();
    void Pause();
    // Ends playback and closes the file; reports Stopped when a file was open.
    void Stop();
    // Moves to seconds (clamped to the file): the nearest key frame before it is found and the pictures up to
    // it are decoded and skipped. Keeps playing or paused as before.
    void Seek(double seconds);
    void SetLoop(bool loop);

    // 0.0 to 1.0, applied to the samples; mute gives silence and keeps the volume.
    void SetVolume(float volume);
    float GetVolume() const;
    void SetMute(bool mute);
    bool GetMute() const;
    void SetChannelMode(ChannelMode mode);

    bool IsOpen() const;
    bool IsPlaying() const;
    bool IsPaused() const;
    bool HasEnded() const;
    bool HasVideo() const;
    bool HasAudio() const;
    // Seconds; 0 when nothing is open or the file does not say.
    double GetLength() const;
    double GetPosition() const;
    // The size of the pictures handed out; 0 x 0 without a video.
    void GetVideoSize(int& width, int& height) const;
    std::string LastError() const;

private:
    struct Session;
    enum class State { Closed, Ready, Playing, Paused, Ended };

    void Run(Session* session);
    void Close(bool report);
    void Report(PlayerStatus status, int value);
    void Wake();

    mutable std::mutex m_lock;
    std::unique_ptr<Session> m_session;
    // A closed file that the player's thread still uses (a new one was opened from inside its callback).
    std::unique_ptr<Session> m_retired;
    // The file the player's thread is working on.
    Session* m_running = nullptr;
    std::thread m_thread;
    State m_state = State::Closed;
    std::string m_lastError;

    // Receivers: changed and called under m_callbackLock (recursive, so a callback may replace its receiver).
    std::recursive_mutex m_callbackLock;
    IMediaEvents* m_events = nullptr;
    IAudioSink* m_sink = nullptr;

    std::atomic<float> m_volume{1.0f};
    std::atomic<bool> m_mute{false};
    std::atomic<int> m_channelMode{0};
};

}  // namespace media
