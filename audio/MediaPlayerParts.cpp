/*
 * Runs decoding players and passes what they produce to the program's listeners. Each Channel owns
 * one media player and receives its frames, sound and status on itself, then forwards them under
 * its lock. SongPlayer wraps the song's channel, and AdvancedPlayer wraps four more and borrows
 * the song's for status and left/right selection. Install builds both as one Parts object and
 * publishes their addresses through partPlayerBase and partPlayerAdv. Uninstall clears those
 * pointers first, then silences the players before any of them is freed.
 */
#include "audio/MediaPlayerParts.h"

#include <atomic>
#include <cstdlib>
#include <memory>
#include <mutex>

#include "core/Logger.h"
#include "interfaces/IMusicTestPlayEndListener.h"
#include "interfaces/IMusicValueListener.h"
#include "interfaces/IPlayerStatusListener.h"
#include "interfaces/IPlayerVideoListener.h"
#include "interfaces/SoundParts.h"
#include "platform/media/MediaPlayer.h"

namespace {

// One of the module's players with the program's listeners attached. The listeners are changed and called
// under one recursive lock, so a listener may change them from inside its own call and is never called after
// its removal returned.
class Channel : private media::IMediaEvents, private media::IAudioSink {
public:
    // The player keeps this object's address as its event and audio receiver, so a Channel must
    // stay where it was built; that is why copying is deleted below. The name is kept as a bare
    // pointer and must outlive the channel, as the string literals used here do.
    explicit Channel(const char* name) : m_name(name) {
        player.SetEvents(this);
        player.SetAudioSink(this);
    }
    // Must run in the destructor body: player is declared before the lock and the listener
    // pointers, so it is destroyed after them, and a callback arriving in between would use a lock
    // that is already gone.
    ~Channel() { Shut(); }
    Channel(const Channel&) = delete;
    Channel& operator=(const Channel&) = delete;

    // Waits for a call into a listener in progress, then stops the player: nothing is called after this.
    void Shut() {
        // Detaching comes before Stop, so a status raised by the stop itself no longer reaches a
        // listener. The owners call Shut explicitly and the destructor calls it again, so it has
        // to stay repeatable.
        player.SetEvents(nullptr);
        player.SetAudioSink(nullptr);
        player.Stop();
    }

    // Null detaches. The setter waits while another thread is inside a listener call, so once it
    // returns the old listener is out of use and its owner may free it.
    void SetStatusListener(IPlayerStatusListener* listener) {
        std::lock_guard<std::recursive_mutex> lock(m_lock);
        m_status = listener;
    }
    void SetVideoListener(IPlayerVideoListener* listener) {
        std::lock_guard<std::recursive_mutex> lock(m_lock);
        m_video = listener;
    }
    void SetValueListener(IMusicValueListener* listener) {
        std::lock_guard<std::recursive_mutex> lock(m_lock);
        m_values = listener;
    }
    void SetEndListener(IMusicTestPlayEndListener* listener) {
        std::lock_guard<std::recursive_mutex> lock(m_lock);
        m_end = listener;
    }

    // One of the PLAYER_OPEN_ codes; the reason of a failure is logged.
    int Open(const char* path, bool loop, bool play) {
        // Refused before the player is touched, so a missing path does not disturb whatever this
        // channel has open.
        if (!path || !*path) {
            LOG_AT(LOG_ERROR, "%s player: no file given.", m_name);
            return PLAYER_OPEN_BAD_PARAMETER;
        }
        media::OpenOptions options;
        options.loop = loop;
        options.play = play;
        switch (player.Open(path, options)) {
            case media::OpenResult::Ok:
                return PLAYER_OPEN_OK;
            case media::OpenResult::BadParameter:
                return PLAYER_OPEN_BAD_PARAMETER;
            case media::OpenResult::BadFile:
                return PLAYER_OPEN_BAD_FILE;
            case media::OpenResult::NotPlayable:
                return PLAYER_OPEN_NOT_PLAYABLE;
        }
        // Reached only when the player returns a value outside the four cases above; it counts as
        // a bad file.
        return PLAYER_OPEN_BAD_FILE;
    }
    // The part interface reports 0 for success and 1 for failure, the reverse of the player's
    // bool.
    int Play() { return player.Play() ? 0 : 1; }
    void GetVolume(float* volume) {
        if (volume) *volume = player.GetVolume();
    }

    media::MediaPlayer player;

private:
    // The lock stays held while the listener handles the frame, so a slow listener delays any
    // thread that is changing this channel's listeners. The pixels are passed on without a copy,
    // and the last argument is not forwarded.
    void OnVideoFrame(const std::uint8_t* pixels, int length, int width, int height, double) override {
        std::lock_guard<std::recursive_mutex> lock(m_lock);
        if (m_video) m_video->OnVideo(width, height, pixels, length);
    }
    void OnStatus(media::PlayerStatus status, int value) override {
        if (status == media::PlayerStatus::Error) {
            // The listeners know no error status: a file that cannot be opened is the open call's result, and
            // a read error during playback is followed by the end status.
            LOG_AT(LOG_ERROR, "%s player: %s (%d).", m_name, player.LastError().c_str(), value);
            return;
        }
        // Taken only after the error branch, which reads no listener.
        std::lock_guard<std::recursive_mutex> lock(m_lock);
        if (m_status) m_status->OnStatus(static_cast<int>(status), 0);
        // m_end is read after the status listener has returned, so a status listener that removes
        // the end listener from inside its call prevents this one. Both run under the same lock
        // hold.
        if (status == media::PlayerStatus::Ended && m_end) m_end->OnTestPlayEnd();
    }
    void OnAudio(const std::int16_t* samples, int frames) override {
        std::lock_guard<std::recursive_mutex> lock(m_lock);
        if (!m_values) return;
        // The peak covers the samples of all channels in the block. Widening to int before abs
        // matters, because -32768 has no positive 16-bit counterpart.
        int peak = 0;
        for (int i = 0; i < frames * media::kAudioChannels; ++i)
            peak = std::max(peak, std::abs(int(samples[i])));
        // Scales the peak to 0 to 100, rounded down: 16384 gives 50, 32767 gives 99, and only
        // -32768 reaches 100. An empty block reports 0.
        m_values->OnMusicValue(peak * 100 / 32768);
    }

    const char* m_name;
    // Guards the four listener pointers below. Calls that go straight to player, such as Play or
    // Seek, do not take it.
    std::recursive_mutex m_lock;
    IPlayerStatusListener* m_status = nullptr;
    IPlayerVideoListener* m_video = nullptr;
    IMusicValueListener* m_values = nullptr;
    IMusicTestPlayEndListener* m_end = nullptr;
};

// The song part: a thin layer over one Channel, plus settings held in atomics so that they can be
// set from any thread without the channel's lock.
class SongPlayer final : public IPartPlayerBase {
public:
    // Opens without looping and without starting, so the caller has to call Play. The numeric
    // arguments are ignored.
    int Open(const char* path, int, int, float, float) override { return m_channel.Open(path, false, false); }
    double GetLength() override { return m_channel.player.GetLength(); }
    void Seek(double seconds) override { m_channel.player.Seek(seconds); }
    double GetPosition() override { return m_channel.player.GetPosition(); }
    int Play() override { return m_channel.Play(); }
    void Pause() override { m_channel.player.Pause(); }
    void Stop() override { m_channel.player.Stop(); }
    int Reserved7() override { return 0; }
    // Only stores the flag; playback goes on. Pause is the call that halts the player.
    void SetPause(bool on) override { m_vocalSwitch = on; }
    int Reserved9() override { return 0; }
    void SetInitialState(int) override {}
    void GetVolume(float* volume) override { m_channel.GetVolume(volume); }
    void SetVolume(float volume) override { m_channel.player.SetVolume(volume); }
    void SetMusicValueListener(IMusicValueListener* listener) override {
        m_channel.SetValueListener(listener);
    }
    int Reserved14() override { return 0; }
    int Reserved15() override { return 0; }
    bool IsKeyShiftOn() override { return m_keyShiftOn; }
    void EnableKeyShift(bool on) override { m_keyShiftOn = on; }
    void SetKeyShift(float semitones) override { m_keyShift = semitones; }

    Channel& GetChannel() { return m_channel; }
    void Shut() { m_channel.Shut(); }

private:
    Channel m_channel{"Song"};
    std::atomic<bool> m_vocalSwitch{false};
    std::atomic<bool> m_keyShiftOn{false};
    std::atomic<float> m_keyShift{0.0f};
};

// The part for background video, media files, clips and test play, each on its own Channel, so
// opening or stopping one leaves the others running. The song's channel is only borrowed and must
// outlive this object.
class AdvancedPlayer final : public IPartPlayerAdv {
public:
    explicit AdvancedPlayer(SongPlayer& song) : m_song(song.GetChannel()) {}

    int StartTestPlay(const char* path, IMusicValueListener* values,
                      IMusicTestPlayEndListener* end) override {
        // Both listeners are attached before Open because the file starts playing at once, and its
        // first sound block or a very early end would otherwise be missed. They stay attached when
        // Open fails, until StopTestPlay or the next start replaces them.
        m_test.SetValueListener(values);
        m_test.SetEndListener(end);
        return m_test.Open(path, false, true);
    }
    void StopTestPlay() override {
        // The player is stopped while its listeners are still attached, so a status sent by the
        // stop can still reach them; they are let go afterwards.
        m_test.player.Stop();
        m_test.SetValueListener(nullptr);
        m_test.SetEndListener(nullptr);
    }
    int Reserved2() override { return 0; }
    int Reserved3() override { return 0; }
    int OpenVideo(const char* path, IPlayerVideoListener* listener, int* width, int* height, int, float,
                  float) override {
        // Attached before Open, which starts playback at once, so that the first frames find their
        // listener. It replaces the previous background's listener even when the new file fails to
        // open.
        m_video.SetVideoListener(listener);
        // A background runs until it is replaced or switched off, so it starts again at its end.
        const int result = m_video.Open(path, true, true);
        // The size is written whatever the result, so callers should check the returned code
        // before using it. Either pointer may be null.
        int w = 0, h = 0;
        m_video.player.GetVideoSize(w, h);
        if (width) *width = w;
        if (height) *height = h;
        return result;
    }
    void SetVideoMute(bool mute) override { m_video.player.SetMute(mute); }
    void StopVideo() override { m_video.player.Stop(); }
    void GetVideoVolume(float* volume) override { m_video.GetVolume(volume); }
    void SetVideoVolume(float volume) override { m_video.player.SetVolume(volume); }
    // Goes to the song's channel, unlike SetStatusListener, which serves the media player.
    void SetSongStatusListener(IPlayerStatusListener* listener) override {
        m_song.SetStatusListener(listener);
    }
    int Reserved10() override { return 0; }
    void SetLeftChannel() override { m_song.player.SetChannelMode(media::ChannelMode::Left); }
    void SetRightChannel() override { m_song.player.SetChannelMode(media::ChannelMode::Right); }
    void SetStereo() override { m_song.player.SetChannelMode(media::ChannelMode::Stereo); }
    int Reserved14() override { return 0; }
    void SetSongIdle(bool idle) override { m_songIdle = idle; }
    int OpenMedia(const char* path, int, float, float) override {
        const int result = m_media.Open(path, false, false);
        // Opened without looping first, then given the remembered choice, so a SetLoopOne made
        // before the file was opened still takes effect. After a failed open the player's loop
        // setting is not touched here.
        if (result == PLAYER_OPEN_OK) m_media.player.SetLoop(m_loopOne.load());
        return result;
    }
    double GetMediaLength() override { return m_media.player.GetLength(); }
    void SeekMedia(double seconds) override { m_media.player.Seek(seconds); }
    double GetMediaPosition() override { return m_media.player.GetPosition(); }
    int Reserved20() override { return 0; }
    int PlayMedia() override { return m_media.Play(); }
    void PauseMedia() override { m_media.player.Pause(); }
    void StopMedia() override { m_media.player.Stop(); }
    int Reserved24() override { return 0; }
    void GetMediaVolume(float* volume) override { m_media.GetVolume(volume); }
    void SetMediaVolume(float volume) override { m_media.player.SetVolume(volume); }
    int Reserved27() override { return 0; }
    void SetStatusListener(IPlayerStatusListener* listener) override { m_media.SetStatusListener(listener); }
    void SetVideoListener(IPlayerVideoListener* listener) override { m_media.SetVideoListener(listener); }
    void GetVideoSize(int* width, int* height) override {
        int w = 0, h = 0;
        m_media.player.GetVideoSize(w, h);
        if (width) *width = w;
        if (height) *height = h;
    }
    void SetMediaLeftChannel() override { m_media.player.SetChannelMode(media::ChannelMode::Left); }
    void SetMediaRightChannel() override { m_media.player.SetChannelMode(media::ChannelMode::Right); }
    void SetMediaStereo() override { m_media.player.SetChannelMode(media::ChannelMode::Stereo); }
    void SetLoopOne(bool on) override {
        // Remembered for files opened later and also applied at once to the one now open.
        m_loopOne = on;
        m_media.player.SetLoop(on);
    }
    int OpenClip(const char* path, int, float, float) override { return m_clip.Open(path, false, false); }
    double GetClipLength() override { return m_clip.player.GetLength(); }
    int Reserved37() override { return 0; }
    int Reserved38() override { return 0; }
    int PlayClip() override { return m_clip.Play(); }
    void StopClip() override { m_clip.player.Stop(); }
    int Reserved41() override { return 0; }
    void SetClipVolume(float volume) override { m_clip.player.SetVolume(volume); }
    void SetClipStatusListener(IPlayerStatusListener* listener) override {
        m_clip.SetStatusListener(listener);
    }

    // Leaves out the song's channel, which belongs to SongPlayer; Parts shuts that one itself.
    void Shut() {
        m_media.Shut();
        m_video.Shut();
        m_clip.Shut();
        m_test.Shut();
    }

private:
    Channel& m_song;
    Channel m_video{"Background video"};
    Channel m_media{"Media"};
    Channel m_clip{"Clip"};
    Channel m_test{"Test play"};
    std::atomic<bool> m_loopOne{false};
    std::atomic<bool> m_songIdle{true};
};

// Owns both parts so that they are created and freed together.
struct Parts {
    // A listener called on a player's thread may call any part back: every player is quiet before any part
    // goes.
    ~Parts() {
        // The member destructors would shut the channels one by one while freeing them, and a
        // channel still playing could then call a listener that reaches one already freed.
        // Silencing all of them first rules that out.
        advanced.Shut();
        song.Shut();
    }
    // Must stay declared before advanced, which takes a reference to its channel when built and is
    // destroyed first.
    SongPlayer song;
    AdvancedPlayer advanced{song};
};

std::unique_ptr<Parts> g_parts;

}  // namespace

void CMediaPlayerParts::Install() {
    if (g_parts) return;
    g_parts = std::make_unique<Parts>();
    // Published only once both parts are fully built, so a reader finds either no part or a
    // finished one.
    partPlayerBase = &g_parts->song;
    partPlayerAdv = &g_parts->advanced;
}

void CMediaPlayerParts::Uninstall() {
    // Cleared before the players are stopped, so a listener still running during the shutdown that
    // looks a part up again finds null.
    partPlayerAdv = nullptr;
    partPlayerBase = nullptr;
    g_parts.reset();
}
