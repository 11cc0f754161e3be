// The program's one media player: opens a local file in any container and codec that FFmpeg reads, demuxes
// and decodes it on a thread of its own, and hands out pictures as pipeline frames (24-bit blue-green-red,
// bottom-up rows packed as width x height x 3 bytes, at a size chosen at open) and sound as 16-bit PCM at the
// rate and channel count chosen at open (48 kHz stereo unless told) to an audio sink when one is set. Of a
// file with several audio streams (accompaniment and vocal) one is heard, chosen at open or while playing.
// Frames and sound blocks are paced by their timestamps against the program's clock (platform/sys Clock, so
// tests can drive it), or handed out as fast as they are decoded when pacing is off. With an audio clock (the
// sound device's count of what has been heard) beside the sink, sound is handed out a little ahead of what
// was heard and pictures follow the sound that is heard instead of the program's clock. Without an audio sink
// the sound is decoded and dropped and the clock alone paces playback.
//
// Threads: every operation may be called from any thread, including from inside a callback on the player's
// own thread (Stop and Close from there end the thread without waiting for it). Callbacks run on the player's
// thread (frames, sound, end and errors) or on the calling thread (the statuses that Play, Pause and Stop
// report), never under the player's lock; they may call the player back. SetEvents, SetAudioSink and
// SetAudioClock return only after a callback in progress into the previous receiver has returned, so a
// receiver may be destroyed once it has been replaced (unless it replaces itself from inside its own
// callback). A callback must not wait for a thread that is replacing the receiver or stopping the player
// (those wait for the callback). Destroying the player stops it first; it must not be destroyed from inside
// its own callback.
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

// The sound format handed to an audio sink unless OpenOptions chooses another.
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
    TooLarge,      // the video's pictures are larger than the program decodes (VideoBudget.h)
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
    // frames x channels interleaved samples (the format of GetAudioFormat), with volume, mute and channel
    // mode applied. The sink copies what it keeps; the block is reused after the call.
    virtual void OnAudio(const std::int16_t* samples, int frames) = 0;

protected:
    ~IAudioSink() = default;
};

// How much of the sound handed to the sink has been heard: the sound device's side of the pacing. The count
// starts at 0 when the sink is set (SetAudioSink) and counts frames of what the sink was given that have left
// the speakers, so a device reports what it has played minus what it still holds (its latency). Called on the
// player's thread; must not block.
class IAudioClock {
public:
    virtual std::int64_t HeardFrames() = 0;

protected:
    ~IAudioClock() = default;
};

struct OpenOptions {
    // Picture size handed out; 0 x 0 keeps the video's own size (either 0 means both).
    int width = 0;
    int height = 0;
    // When the video's own size is kept: a video larger than maxWidth x maxHeight is handed out at the
    // largest size within it that keeps its shape, scaled as it is decoded (0 x 0: no box).
    int maxWidth = 0;
    int maxHeight = 0;
    // False: frames and sound are handed out as fast as they are decoded (for converters and tests).
    bool paced = true;
    bool loop = false;
    // Start playing at once (the Started status follows Opening).
    bool play = false;
    // The sound handed to the sink: rate in hertz (8000 to 192000) and channels (1 to 8, in FFmpeg's default
    // layout for the count: 2 is left and right, 6 is 5.1).
    int sampleRate = kAudioSampleRate;
    int channels = kAudioChannels;
    // Which of the file's audio streams is heard, counted in file order from 0; -1 lets FFmpeg choose, and so
    // does a track the file does not have (GetAudioTrack tells which one is heard).
    int audioTrack = -1;
};

class MediaPlayer {
public:
    MediaPlayer();
    ~MediaPlayer();
    MediaPlayer(const MediaPlayer&) = delete;
    MediaPlayer& operator=(const MediaPlayer&) = delete;

    void SetEvents(IMediaEvents* events);
    // A new sink restarts the heard count of the clock.
    void SetAudioSink(IAudioSink* sink);
    // The clock that paces a paced file with sound while a sink is set; null returns to the program's clock.
    void SetAudioClock(IAudioClock* clock);
    // Tells the player that the clock has moved, so pictures waiting for it are looked at again (the player
    // also looks every 10 ms). Any thread, an audio callback included: it only sets an event.
    void AudioClockMoved();

    // Closes what is open, reports Opening, and opens path (UTF-8; only local files are read). On failure the
    // player stays closed, the reason is in LastError, and Error is reported with the FFmpeg code. A video
    // whose pictures are over the budget of VideoBudget.h is refused (TooLarge), sound or not; a picture over
    // it found while playing (the header understated it) is skipped, and Error is reported once per file.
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
    // Stereo output only.
    void SetChannelMode(ChannelMode mode);

    // The file's audio streams and the one heard; SetAudioTrack changes it while playing (from the next
    // packet on). False for a track the file does not have or one that cannot be decoded.
    int GetAudioTrackCount() const;
    int GetAudioTrack() const;
    [[nodiscard]] bool SetAudioTrack(int track);
    // The format handed to the sink by the open file (the defaults when nothing is open).
    void GetAudioFormat(int& sampleRate, int& channels) const;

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
    struct ClockView;
    ClockView ReadClock(int rate);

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
    IAudioClock* m_clock = nullptr;
    // Under m_callbackLock: frames handed to the sink since it was set, and where in the file recent blocks
    // began, so that a heard count maps back to the file's time.
    struct AudioMark {
        std::int64_t frame;
        double seconds;
    };
    static constexpr int kMarks = 128;
    AudioMark m_marks[kMarks] = {};
    int m_markCount = 0;
    int m_markNext = 0;
    std::int64_t m_framesOut = 0;
    // The file time heard by the clock's last reading, while the clock paces (for GetPosition).
    std::atomic<bool> m_clockPacing{false};
    std::atomic<double> m_heardSeconds{0.0};

    std::atomic<float> m_volume{1.0f};
    std::atomic<bool> m_mute{false};
    std::atomic<int> m_channelMode{0};
};

}  // namespace media
