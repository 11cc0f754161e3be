// The right-hand panel's media-file playback: which file of the media-player source page's two lists plays
// next (the video material list, whose first regular row is 1, and my recordings, whose first row is 0), by
// the picked row or the video play mode; the gate that lets one video task wait for the playback worker at a
// time; the stop, pause and seek operations of the media control bar; and the media route (the background
// videos of the effect pages and the media source's pictures), which the panel forwards to.
//
// The lists belong to the media-player source module and reach the panel as list controls; the part sees
// them through IMediaList and only ever calls a list it was told about. UI thread, except what the media
// route says of its own members.
#pragma once

#include <array>
#include <memory>

#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"
#include "video/MediaRoute.h"

class CSongPlayState;
class CVorListCtrl;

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

// One list of the media-player source page.
class IMediaList {
public:
    virtual ~IMediaList() = default;
    // The list control the module announced (what WM_USER_MEDIA_PLAY_ROW names again).
    virtual const void* Control() const = 0;
    virtual int GetItemCount() = 0;
    virtual int GetColumnCount() = 0;
    virtual int FindPlayingItem() = 0;
    virtual void SetPlayingItem(int row) = 0;
    virtual void SetCellPlaying(int row, int column, bool playing) = 0;
    // Selected and focused on, or both off.
    virtual void SetRowChosen(int row, bool chosen) = 0;
    virtual void EnsureVisible(int row) = 0;
    // The row's file path; empty when the row has none.
    virtual CString GetItemPath(int row) = 0;
};

// The media-player source page's list control as an IMediaList (its rows' records hold the paths).
std::unique_ptr<IMediaList> MakeVorMediaList(CVorListCtrl* list);
// A plain report list of the media panel as an IMediaList, named by its window: the focused row is the one
// playing, and the hidden column modules::kMediaListPathColumn holds each row's path.
std::unique_ptr<IMediaList> MakeWindowMediaList(HWND list);

// What the media part needs of the panel and its neighbours.
class IMediaPlaybackHost {
public:
    virtual ~IMediaPlaybackHost() = default;
    // The media control bar's state (1 stopped, 2 paused, 3 playing, 13 ended), 0 without the render panel.
    virtual int GetMediaPlayState() = 0;
    // The playback worker's video task (command 1) with the path, the panel as reply window. False when it
    // was not queued; the path is then gone all the same.
    virtual bool PostPlayVideoSong(std::unique_ptr<CString> path) = 0;
    // WM_USER_MEDIA_STOPPED (wParam, 0) to the media control bar when it exists.
    virtual void PostMediaStopped(WPARAM wParam) = 0;
    virtual int ShowMessageBox(const CString& text, const CString& caption, UINT type) = 0;
};

class CMediaPlayback {
public:
    // route is borrowed and outlives the part; by default the program's one route (FrameNeighbours).
    CMediaPlayback(IMediaPlaybackHost& host, CSongPlayState& state);
    CMediaPlayback(IMediaPlaybackHost& host, CSongPlayState& state, CMediaRoute& route);
    ~CMediaPlayback();
    CMediaPlayback(const CMediaPlayback&) = delete;
    CMediaPlayback& operator=(const CMediaPlayback&) = delete;

    // WM_USER_MEDIA_LISTS: which 0 (video material) or 1 (my recordings); a null list is refused with its
    // warning.
    void OnMediaLists(int which, std::unique_ptr<IMediaList> list);
    // WM_USER_MEDIA_PLAY_MODE.
    void OnMediaPlayMode(int mode);
    // WM_USER_MEDIA_PLAY_ROW: the named list's playing row is played next; a list the module did not
    // announce, or a row without a path, is ignored.
    void OnMediaPlayRow(const void* control);

    // Starts the next media file unless a video task waits.
    void DoVideoVary();
    // The next file by the picked row or the play mode, marking its row; false when none is to play.
    [[nodiscard]] bool PickNextVideo(CString& path);
    // The media control bar's play button: stop while playing or paused, else start the next file.
    void PlayOrStopVideo();
    void StopMedia();
    void StopMediaFile();
    // The play button in the paused state: resumes the file, or stops the media when that fails.
    void StopMediaIfPlaying();
    void StopBackgroundVideo();
    void SeekMedia(unsigned seconds);
    // The media file's position in seconds (0 without the advanced player), and as "mm:ss" or "hh:mm:ss".
    double GetMediaLength();
    CString FormatMediaLength();
    // WM_USER_SONG_TASK_RESULT of a video task: the failure's own action (result 4 stops the media), then the
    // gate opens again.
    void OnVideoTaskResult(int result);

    CMediaRoute& Route() { return m_route; }

    int GetPlayMode() const { return m_playMode; }
    int GetActiveList() const { return m_activeList; }
    int GetVideoRow() const { return m_videoRow; }
    int GetPickedRow() const { return m_pickedRow; }
    IMediaList* GetList(int which) const;

private:
    IMediaList* ActiveList() const;
    void ClearMark(IMediaList& list, int row);

    IMediaPlaybackHost& m_host;
    CSongPlayState& m_state;
    CMediaRoute& m_route;
    std::array<std::unique_ptr<IMediaList>, 2> m_lists;
    int m_activeList = 0;
    int m_videoRow = -1;
    int m_pickedRow = -2;
    int m_playMode = MEDIA_MODE_LOOP;
};
