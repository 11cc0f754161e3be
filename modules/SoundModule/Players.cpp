#include "modules/SoundModule/Players.h"

#include "interfaces/IMusicTestPlayEndListener.h"
#include "interfaces/IPlayerStatusListener.h"
#include "interfaces/IPlayerVideoListener.h"
#include "platform/base/PlatformLog.h"

namespace soundmodule {

namespace {

// The pictures go to the camera's output (at most 1023 pixels a side) and to the effects' backgrounds, which
// are scaled to it: a larger video is handed out scaled into full HD as it is decoded, so that a 4K or 8K
// video costs no more memory on its way than a full-HD one.
constexpr int kPictureBoxWidth = 1920;
constexpr int kPictureBoxHeight = 1080;

}  // namespace

// ---- PlayerChannel ----

PlayerChannel::PlayerChannel(const char* name, MixEngine& engine, ChannelId id,
                             std::function<void()> startMix)
    : m_name(name), m_engine(engine), m_id(id), m_startMix(std::move(startMix)) {
    player.SetEvents(this);
    player.SetAudioSink(&Mix());
}

PlayerChannel::~PlayerChannel() {
    Shut();
    player.SetAudioClock(nullptr);
    player.SetAudioSink(nullptr);
}

void PlayerChannel::Shut() {
    player.SetEvents(nullptr);
    Stop();
}

void PlayerChannel::SetClocked(bool clocked) {
    player.SetAudioClock(clocked ? &Mix() : nullptr);
}

void PlayerChannel::SetStatusListener(IPlayerStatusListener* listener) {
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    m_status = listener;
}
void PlayerChannel::SetVideoListener(IPlayerVideoListener* listener) {
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    m_video = listener;
}
void PlayerChannel::SetEndListener(IMusicTestPlayEndListener* listener) {
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    m_end = listener;
}

int PlayerChannel::Open(const char* path, bool loop, bool play, int audioTrack, bool needSound) {
    if (!path || !*path) {
        platform_log::Write(platform_log::Level::Error, "%s player: no file given.", m_name);
        return PLAYER_OPEN_BAD_PARAMETER;
    }
    Mix().SetPlaying(false);
    Mix().Flush();
    media::OpenOptions options;
    options.loop = loop;
    options.sampleRate = kMixRate;
    options.channels = kMixChannels;
    options.audioTrack = audioTrack;
    options.maxWidth = kPictureBoxWidth;
    options.maxHeight = kPictureBoxHeight;
    switch (player.Open(path, options)) {
        case media::OpenResult::Ok:
            break;
        case media::OpenResult::BadParameter:
            return PLAYER_OPEN_BAD_PARAMETER;
        case media::OpenResult::BadFile:
            return PLAYER_OPEN_BAD_FILE;
        case media::OpenResult::NotPlayable:
            return PLAYER_OPEN_NOT_PLAYABLE;
        case media::OpenResult::TooLarge:
            // The listeners know no such result: the file is bad for this program, and the log says why.
            return PLAYER_OPEN_BAD_FILE;
    }
    if (needSound && !player.HasAudio()) {
        platform_log::Write(platform_log::Level::Error, "%s player: <%s> has no sound that can be decoded.",
                            m_name, path);
        player.Stop();
        return PLAYER_OPEN_NOT_PLAYABLE;
    }
    if (play && Play() != 0) return PLAYER_OPEN_NOT_PLAYABLE;
    return PLAYER_OPEN_OK;
}

int PlayerChannel::Play() {
    if (!player.IsOpen()) return 1;
    if (m_startMix) m_startMix();
    Mix().SetPlaying(true);
    if (!player.Play()) {
        Mix().SetPlaying(false);
        return 1;
    }
    return 0;
}

void PlayerChannel::Pause() {
    player.Pause();
    // What is queued waits in the ring and is heard when the player resumes.
    Mix().SetPlaying(false);
}

void PlayerChannel::Stop() {
    Mix().SetPlaying(false);
    player.Stop();
    Mix().Flush();
}

void PlayerChannel::Seek(double seconds) {
    player.Seek(seconds);
    Mix().Flush();
}

void PlayerChannel::GetVolume(float* volume) {
    if (volume) *volume = player.GetVolume();
}

void PlayerChannel::OnVideoFrame(const std::uint8_t* pixels, int length, int width, int height, double) {
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    if (m_video) m_video->OnVideo(width, height, pixels, length);
}

void PlayerChannel::OnStatus(media::PlayerStatus status, int value) {
    if (status == media::PlayerStatus::Error) {
        // The listeners know no error status: a file that cannot be opened is the open call's result, and a
        // read error during playback is followed by the end status.
        platform_log::Write(platform_log::Level::Error, "%s player: %s (%d).", m_name,
                            player.LastError().c_str(), value);
        return;
    }
    // The end is told after the last of the sound has been handed on.
    if (status == media::PlayerStatus::Ended) Mix().FinishStream();
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    if (m_status) m_status->OnStatus(static_cast<int>(status), 0);
    if (status == media::PlayerStatus::Ended && m_end) m_end->OnTestPlayEnd();
}

// ---- SongPlayer ----

SongPlayer::SongPlayer(MixEngine& engine, std::function<void()> startMix, std::function<bool()> noSink)
    : m_engine(engine),
      m_channel("Song", engine, ChannelId::Song, std::move(startMix)),
      m_noSink(std::move(noSink)) {}

int SongPlayer::Open(const char* path, int mode, int, float, float) {
    if (mode < 0 || mode > 3) {
        platform_log::Write(platform_log::Level::Error, "Song player: open mode %d is not known.", mode);
        return PLAYER_OPEN_BAD_PARAMETER;
    }
    if (path && *path && m_noSink()) {
        platform_log::Write(platform_log::Level::Error,
                            "Song player: the sound server has no playback device.");
        return PLAYER_OPEN_NO_DEVICE;
    }
    m_mode = mode;
    const bool accompaniment = m_accompaniment.load();
    int track = -1;
    if (mode == 2) track = accompaniment ? 1 : 0;
    if (mode == 3) track = accompaniment ? 0 : 1;
    const int result = m_channel.Open(path, false, false, track, true);
    if (result == PLAYER_OPEN_OK) ApplyVocalSwitch();
    return result;
}

void SongPlayer::SetPause(bool accompaniment) {
    m_accompaniment = accompaniment;
    ApplyVocalSwitch();
}

void SongPlayer::ApplyVocalSwitch() {
    const bool accompaniment = m_accompaniment.load();
    switch (m_mode.load()) {
        case 0:
            // The vocal on the left, the accompaniment on the right: one side is heard on both.
            m_channel.player.SetChannelMode(accompaniment ? media::ChannelMode::Right
                                                          : media::ChannelMode::Left);
            break;
        case 2:
            if (m_channel.player.IsOpen()) (void)m_channel.player.SetAudioTrack(accompaniment ? 1 : 0);
            break;
        case 3:
            if (m_channel.player.IsOpen()) (void)m_channel.player.SetAudioTrack(accompaniment ? 0 : 1);
            break;
        default:
            break;
    }
}

void SongPlayer::SetInitialState(int) {
    m_accompaniment = false;
    m_channel.Mix().KeyShift()->Enable(false);
    (void)m_channel.Mix().KeyShift()->SetSemitones(0.0f);
    m_channel.player.SetChannelMode(media::ChannelMode::Stereo);
}

void SongPlayer::SetMusicValueListener(IMusicValueListener* listener) {
    m_engine.SetMusicValueListener(ChannelId::Song, listener);
}

// ---- AdvancedPlayer ----

AdvancedPlayer::AdvancedPlayer(MixEngine& engine, SongPlayer& song, std::function<void()> startMix)
    : m_engine(engine),
      m_song(song.Channel()),
      m_video("Background video", engine, ChannelId::Video, startMix),
      m_media("Media", engine, ChannelId::Media, startMix),
      m_clip("Clip", engine, ChannelId::Clip, startMix),
      m_test("Test play", engine, ChannelId::Test, startMix) {}

int AdvancedPlayer::StartTestPlay(const char* path, IMusicValueListener* values,
                                  IMusicTestPlayEndListener* end) {
    m_engine.SetMusicValueListener(ChannelId::Test, values);
    m_test.SetEndListener(end);
    return m_test.Open(path, false, true);
}

void AdvancedPlayer::StopTestPlay() {
    m_test.Stop();
    m_engine.SetMusicValueListener(ChannelId::Test, nullptr);
    m_test.SetEndListener(nullptr);
}

int AdvancedPlayer::OpenVideo(const char* path, IPlayerVideoListener* listener, int* width, int* height, int,
                              float, float) {
    m_video.SetVideoListener(listener);
    // A background runs until it is replaced or switched off, so it starts again at its end.
    const int result = m_video.Open(path, true, true);
    int w = 0, h = 0;
    m_video.player.GetVideoSize(w, h);
    if (width) *width = w;
    if (height) *height = h;
    return result;
}

void AdvancedPlayer::SetSongIdle(bool idle) {
    // While a song plays, the media file's and the background video's sound stay out of the mix.
    m_media.Mix().SetAudible(idle);
    m_video.Mix().SetAudible(idle);
}

int AdvancedPlayer::OpenMedia(const char* path, int, float, float) {
    const int result = m_media.Open(path, m_loopOne.load(), false);
    return result;
}

void AdvancedPlayer::GetVideoSize(int* width, int* height) {
    int w = 0, h = 0;
    m_media.player.GetVideoSize(w, h);
    if (width) *width = w;
    if (height) *height = h;
}

void AdvancedPlayer::SetLoopOne(bool on) {
    m_loopOne = on;
    m_media.player.SetLoop(on);
}

int AdvancedPlayer::OpenClip(const char* path, int, float, float) {
    // An opened clip replaces the one playing.
    return m_clip.Open(path, false, false);
}

void AdvancedPlayer::Shut() {
    m_media.Shut();
    m_video.Shut();
    m_clip.Shut();
    m_test.Shut();
}

void AdvancedPlayer::SetClocked(bool clocked) {
    for (PlayerChannel* channel : {&m_video, &m_media, &m_clip, &m_test}) channel->SetClocked(clocked);
}

}  // namespace soundmodule
