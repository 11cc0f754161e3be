// The sound module's players: the song (IPartPlayerBase) and the advanced player's media file, background
// video, clip and test play (IPartPlayerAdv), each a media player whose sound goes into its channel of the
// mix. Any thread; a listener is called on the player's thread (pictures, statuses, the test play's end) or
// from the mix's delivery thread (levels), never after its setter removed it.
#pragma once

#include <atomic>
#include <functional>
#include <mutex>

#include "interfaces/IPartPlayerAdv.h"
#include "interfaces/IPartPlayerBase.h"
#include "modules/SoundModule/MixEngine.h"
#include "platform/media/MediaPlayer.h"

// Puts media players behind the program's two player interfaces. SongPlayer and AdvancedPlayer
// hold little state of their own: most calls are forwarded to a PlayerChannel, which pairs one
// MediaPlayer with one channel of the MixEngine and carries the listeners. SongPlayer owns the
// song's channel; AdvancedPlayer owns four more and borrows the song's by reference, so some of
// its calls act on the song. Opening, playing, pausing, stopping and seeking go through
// PlayerChannel, while volume setting, mute and the left/right choice go straight to its player.
class IMusicTestPlayEndListener;
class IPlayerStatusListener;
class IPlayerVideoListener;

namespace soundmodule {

// One player with the program's listeners and its channel of the mix.
class PlayerChannel final : private media::IMediaEvents {
public:
    // The engine is kept by reference and must outlive this object. The name is kept as a bare
    // pointer, so pass a string literal or other text that lives as long.
    PlayerChannel(const char* name, MixEngine& engine, ChannelId id, std::function<void()> startMix);
    ~PlayerChannel();
    PlayerChannel(const PlayerChannel&) = delete;
    PlayerChannel& operator=(const PlayerChannel&) = delete;

    // Stops the player; no listener is called after this returns.
    void Shut();
    // Paced by what the device has played (true) or by the program's clock.
    void SetClocked(bool clocked);

    // The channel has room for one listener of a kind, so setting another replaces the first.
    // Listeners are borrowed: keep one alive until its setter has removed it or Shut has returned.
    void SetStatusListener(IPlayerStatusListener* listener);
    void SetVideoListener(IPlayerVideoListener* listener);
    void SetEndListener(IMusicTestPlayEndListener* listener);

    // One of the PLAYER_OPEN_ codes; the reason of a failure is logged.
    int Open(const char* path, bool loop, bool play, int audioTrack = -1, bool needSound = false);
    int Play();
    void Pause();
    void Stop();
    void Seek(double seconds);
    void GetVolume(float* volume);

    // Looked up by id at each call; the channel belongs to the engine, not to this object.
    MixChannel& Mix() { return m_engine.Channel(m_id); }
    // Public because the owning classes read length and position and set volume, mute and channel
    // mode on it directly.
    media::MediaPlayer player;

private:
    // The event base is private, so outside code cannot raise these events through a
    // PlayerChannel.
    void OnVideoFrame(const std::uint8_t* pixels, int length, int width, int height, double) override;
    void OnStatus(media::PlayerStatus status, int value) override;

    const char* m_name;
    MixEngine& m_engine;
    ChannelId m_id;
    std::function<void()> m_startMix;
    // Recursive, so a thread already holding it can enter again; a plain mutex would deadlock
    // there. Other threads still wait.
    std::recursive_mutex m_lock;
    // Null means that no listener is set.
    IPlayerStatusListener* m_status = nullptr;
    IPlayerVideoListener* m_video = nullptr;
    IMusicTestPlayEndListener* m_end = nullptr;
};

class SongPlayer final : public IPartPlayerBase {
public:
    SongPlayer(MixEngine& engine, std::function<void()> startMix, std::function<bool()> noSink);

    int Open(const char* path, int mode, int, float, float) override;
    double GetLength() override { return m_channel.player.GetLength(); }
    void Seek(double seconds) override { m_channel.Seek(seconds); }
    double GetPosition() override { return m_channel.player.GetPosition(); }
    int Play() override { return m_channel.Play(); }
    void Pause() override { m_channel.Pause(); }
    void Stop() override { m_channel.Stop(); }
    // Like the other Reserved methods in both classes, this fills a slot of the interface, changes
    // nothing and answers 0.
    int Reserved7() override { return 0; }
    // The argument is the accompaniment choice, not a paused state; playback is halted by Pause().
    void SetPause(bool accompaniment) override;
    int Reserved9() override { return 0; }
    void SetInitialState(int state) override;
    void GetVolume(float* volume) override { m_channel.GetVolume(volume); }
    void SetVolume(float volume) override { m_channel.player.SetVolume(volume); }
    void SetMusicValueListener(IMusicValueListener* listener) override;
    int Reserved14() override { return 0; }
    int Reserved15() override { return 0; }
    // Key shift belongs to the mix channel, not to the player. The pointer is used without a null
    // test, so the song's mix channel must have a key shift.
    bool IsKeyShiftOn() override { return m_channel.Mix().KeyShift()->Enabled(); }
    void EnableKeyShift(bool on) override { m_channel.Mix().KeyShift()->Enable(on); }
    // A value outside -12..+12 semitones or not finite is ignored.
    void SetKeyShift(float semitones) override { (void)m_channel.Mix().KeyShift()->SetSemitones(semitones); }

    // Valid only as long as this SongPlayer lives.
    PlayerChannel& Channel() { return m_channel; }

private:
    // Applies the vocal switch to the open file as its mode says.
    void ApplyVocalSwitch();

    MixEngine& m_engine;
    PlayerChannel m_channel;
    std::function<bool()> m_noSink;
    // This and the next flag are atomic one by one, not as a pair: a thread reading both can see
    // the new mode with the old accompaniment choice.
    std::atomic<int> m_mode{1};
    std::atomic<bool> m_accompaniment{false};
};

class AdvancedPlayer final : public IPartPlayerAdv {
public:
    // The song must outlive this object, which keeps a reference to a channel it does not own.
    AdvancedPlayer(MixEngine& engine, SongPlayer& song, std::function<void()> startMix);

    int StartTestPlay(const char* path, IMusicValueListener* values, IMusicTestPlayEndListener* end) override;
    void StopTestPlay() override;
    int Reserved2() override { return 0; }
    int Reserved3() override { return 0; }
    int OpenVideo(const char* path, IPlayerVideoListener* listener, int* width, int* height, int, float,
                  float) override;
    void SetVideoMute(bool mute) override { m_video.player.SetMute(mute); }
    void StopVideo() override { m_video.Stop(); }
    void GetVideoVolume(float* volume) override { m_video.GetVolume(volume); }
    void SetVideoVolume(float volume) override { m_video.player.SetVolume(volume); }
    // Reaches the song's channel, whereas SetStatusListener below serves the media file.
    void SetSongStatusListener(IPlayerStatusListener* listener) override {
        m_song.SetStatusListener(listener);
    }
    int Reserved10() override { return 0; }
    // These three change the song's player; the media file has its own three, with Media in their
    // names.
    void SetLeftChannel() override { m_song.player.SetChannelMode(media::ChannelMode::Left); }
    void SetRightChannel() override { m_song.player.SetChannelMode(media::ChannelMode::Right); }
    void SetStereo() override { m_song.player.SetChannelMode(media::ChannelMode::Stereo); }
    int Reserved14() override { return 0; }
    void SetSongIdle(bool idle) override;
    int OpenMedia(const char* path, int, float, float) override;
    double GetMediaLength() override { return m_media.player.GetLength(); }
    void SeekMedia(double seconds) override { m_media.Seek(seconds); }
    double GetMediaPosition() override { return m_media.player.GetPosition(); }
    int Reserved20() override { return 0; }
    int PlayMedia() override { return m_media.Play(); }
    void PauseMedia() override { m_media.Pause(); }
    void StopMedia() override { m_media.Stop(); }
    int Reserved24() override { return 0; }
    void GetMediaVolume(float* volume) override { m_media.GetVolume(volume); }
    void SetMediaVolume(float volume) override { m_media.player.SetVolume(volume); }
    int Reserved27() override { return 0; }
    void SetStatusListener(IPlayerStatusListener* listener) override { m_media.SetStatusListener(listener); }
    void SetVideoListener(IPlayerVideoListener* listener) override { m_media.SetVideoListener(listener); }
    void GetVideoSize(int* width, int* height) override;
    void SetMediaLeftChannel() override { m_media.player.SetChannelMode(media::ChannelMode::Left); }
    void SetMediaRightChannel() override { m_media.player.SetChannelMode(media::ChannelMode::Right); }
    void SetMediaStereo() override { m_media.player.SetChannelMode(media::ChannelMode::Stereo); }
    void SetLoopOne(bool on) override;
    int OpenClip(const char* path, int, float, float) override;
    // The clip has no pause, seek or position here, only open, length, play, stop, volume and a
    // status listener.
    double GetClipLength() override { return m_clip.player.GetLength(); }
    int Reserved37() override { return 0; }
    int Reserved38() override { return 0; }
    int PlayClip() override { return m_clip.Play(); }
    void StopClip() override { m_clip.Stop(); }
    int Reserved41() override { return 0; }
    void SetClipVolume(float volume) override { m_clip.player.SetVolume(volume); }
    void SetClipStatusListener(IPlayerStatusListener* listener) override {
        m_clip.SetStatusListener(listener);
    }

    // Shut and SetClocked are not overrides, so the caller needs the concrete class rather than
    // the interface.
    void Shut();
    void SetClocked(bool clocked);

private:
    MixEngine& m_engine;
    PlayerChannel& m_song;
    // These four have separate players, locks and listeners, so stopping one through its own
    // method leaves the others running.
    PlayerChannel m_video;
    PlayerChannel m_media;
    PlayerChannel m_clip;
    PlayerChannel m_test;
    std::atomic<bool> m_loopOne{false};
};

}  // namespace soundmodule
