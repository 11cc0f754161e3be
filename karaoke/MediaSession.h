// CMediaSession: the media file the media-player source plays, beside the song session: which file of the
// source page's two lists plays next (by the picked row or the video play mode), the gate that lets one
// video task wait for the playback worker at a time, the media control bar's play, stop, pause, resume and
// seek, the position it shows, and the stop when the source switch leaves the media file. The media route
// (the media source's pictures and the effect pages' background videos) is borrowed.
//
// Built by the shell beside the song session and handed by reference to the render panel (which drives it
// through IMediaSourceHost) and to the right-hand panel (which forwards the source page's list messages to
// it). The lists reach it as IMediaList; it only ever calls a list it was told about. UI thread.
#pragma once

#include <array>
#include <memory>

#include "karaoke/MediaList.h"
#include "karaoke/MediaSourceHost.h"
#include "platform/base/CString.h"

class CMediaRoute;
class CSongPlayState;
class IMediaSessionHost;

// The video play modes (WM_USER_MEDIA_PLAY_MODE's lParam).
constexpr int MEDIA_MODE_INTURN = 65281;
constexpr int MEDIA_MODE_LOOP = 65282;
constexpr int MEDIA_MODE_RANDOM = 65283;
constexpr int MEDIA_MODE_REPEAT_ONE = 65284;
constexpr int MEDIA_MODE_STOP_AFTER = 65285;

// The media control bar's states as GetMediaPlayState gives them.
constexpr int MEDIA_STATE_STOPPED = 1;
constexpr int MEDIA_STATE_PAUSED = 2;
constexpr int MEDIA_STATE_PLAYING = 3;

class CMediaSession final : public IMediaSourceHost {
public:
    // All three are borrowed and outlive the session.
    CMediaSession(CSongPlayState& state, IMediaSessionHost& host, CMediaRoute& route);
    ~CMediaSession() override;
    CMediaSession(const CMediaSession&) = delete;
    CMediaSession& operator=(const CMediaSession&) = delete;

    // WM_USER_MEDIA_LISTS: which 0 (video material) or 1 (my recordings); a null list is none.
    void OnMediaLists(int which, std::unique_ptr<IMediaList> list);
    // The lists' windows go with the right-hand panel: none is called after this.
    void DropLists();
    // WM_USER_MEDIA_PLAY_MODE.
    void OnMediaPlayMode(int mode);
    // WM_USER_MEDIA_PLAY_ROW: the named list's playing row is played next; a list the module did not
    // announce, or a row without a path, is ignored.
    void OnMediaPlayRow(const void* control);
    // The list the media page shows (the media type list's row: 1 my recordings, otherwise the materials).
    void ShowList(int which) { m_shownList = which == 1 ? 1 : 0; }

    // The next file by the picked row or the play mode, marking its row; false when none is to play.
    [[nodiscard]] bool PickNextVideo(CString& path);
    // Stops the media player without the default picture: the bar plays the next file when it hears it.
    void StopMediaFile();
    // The media-player source's sound muted (while a song plays) or not, as the media control bar's mute
    // button shows it; nothing while the source's player is not loaded.
    void MuteMediaSource(bool mute);

    // IMediaSourceHost.
    int GetMediaPlayState() override;
    // The default picture in the media source's place and, unless the bar stands still, the player stopped
    // and the bar told (the source switch's stop when it leaves the media file).
    void StopMedia() override;
    // The media file's position in seconds (0 without the advanced player), and as "mm:ss" or "hh:mm:ss".
    double GetMediaPosition() override;
    CString FormatMediaPosition(int seconds) override;
    // The play button in the paused state: resumes the file, or stops the media when that fails.
    void ResumeMedia() override;
    void PauseMedia() override;
    // The media control bar's play button: stop while playing or paused, else start the next file.
    void PlayOrStopVideo() override;
    // Starts the next media file unless a video task waits.
    void PlayNextVideo() override;
    int GetCurrentListCount() override;
    void SeekMedia(int seconds) override;

    CMediaRoute& Route() { return m_route; }

    int GetPlayMode() const { return m_playMode; }
    int GetActiveList() const { return m_activeList; }
    int GetVideoRow() const { return m_videoRow; }
    int GetPickedRow() const { return m_pickedRow; }
    IMediaList* GetList(int which) const;

private:
    IMediaList* ActiveList() const;
    void ClearMark(IMediaList& list, int row);

    CSongPlayState& m_state;
    IMediaSessionHost& m_host;
    CMediaRoute& m_route;
    std::array<std::unique_ptr<IMediaList>, 2> m_lists;
    int m_activeList = 0;
    int m_shownList = 0;
    int m_videoRow = -1;
    int m_pickedRow = -2;
    int m_playMode = MEDIA_MODE_LOOP;
};
