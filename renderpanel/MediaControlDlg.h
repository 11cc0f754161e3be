// CMediaControlDlg: the small skinned bar (template 351) inside the render panel that controls the video
// file the sound module's advanced player plays as the media-player source: play/pause, stop, a progress
// slider with the playing time, the video-sound mute button and a volume slider. It also keeps the output
// mirror flag, which it pushes to the frame loop when it changes (FrameNeighbours). A singleton created on
// first use; the render panel creates its window and deletes it when the panel's window goes.
//
// The advanced player reports its status on one of its own threads (or on the thread that asked it to
// play): OnStatus only posts that status to the bar's window. Everything else, the progress timer, the
// state and the calls back into the player, runs on the UI thread.
#pragma once

#include <atomic>
#include <optional>

#include "core/Singleton.h"
#include "interfaces/IPlayerStatusListener.h"
#include "renderpanel/MediaControlHosts.h"
#include "skin/BmpBkDlg.h"
#include "skin/StaticScroll.h"

constexpr UINT IDD_MEDIA_CONTROL = 351;
constexpr UINT IDC_MEDIA_PROGRESS = 1441;
constexpr UINT IDC_MEDIA_TIME = 1442;
constexpr UINT IDC_MEDIA_VOLUME = 1445;

constexpr int ID_BT_MEDIAPLAY = 65377;
constexpr int ID_BT_MEDIAWAVE = 65378;
constexpr int ID_BT_MEDIASTOP = 65379;
// Toggles the mirror flag; none of the bar's buttons carries it.
constexpr int ID_MEDIA_MIRROR = 65380;

// The messages the bar receives. WM_USER_MEDIA_LENGTH's wParam is a heap MediaLengthInfo that the bar frees;
// post it with PostMediaLength.
constexpr UINT WM_USER_MEDIA_POSITION = WM_USER + 1;
constexpr UINT WM_USER_MEDIA_STOPPED = WM_USER + 2;
constexpr UINT WM_USER_MEDIA_PAUSED = WM_USER + 3;
constexpr UINT WM_USER_MEDIA_RESET = WM_USER + 4;
constexpr UINT WM_USER_MEDIA_LENGTH = WM_USER + 5;

// The media file's length and position in seconds.
struct MediaLengthInfo {
    double length = 0;
    double position = 0;
};
// Posts the media length to the bar; the information is freed when the post fails or the message is dropped.
BOOL PostMediaLength(HWND bar, double length, double position);

class CMediaControlDlg : public CBmpBkDlg, public IPlayerStatusListener, public Singleton<CMediaControlDlg> {
    friend class Singleton<CMediaControlDlg>;

public:
    // The media states.
    enum { kStopped = 1, kPaused = 2, kPlaying = 3, kEnded = 13 };
    static constexpr UINT_PTR kProgressTimerId = 402;
    static constexpr UINT kProgressTimerMs = 800;
    // The player's status as OnStatus posts it to the bar: wParam the status, lParam the value.
    static constexpr UINT WM_USER_MEDIA_STATUS = WM_USER + 6;

    // The render panel's side: makes the bar's window as the panel's child, placed by the panel's layout key
    // "MedioCtrlWndPosition" of panelSkinFile, with the panel's parts the bar asks, and shows it (null when
    // the window could not be made); deletes the bar with its window; the mirror flag, false without a bar.
    static CMediaControlDlg* CreateInPanel(CSkinDialog* panel, const wchar_t* panelSkinFile,
                                           const CMediaControlHosts& hosts);
    static void DeleteBar();
    static bool IsBarMirrored();

    BOOL Create(CWnd* parent);
    using CBmpBkDlg::Create;
    // The parts the bar asks (borrowed: they outlive the bar); until it is handed them they answer "absent".
    void AttachHosts(const CMediaControlHosts& hosts) { m_hosts.emplace(hosts); }
    CMediaControlHosts Hosts() const;
    BOOL DestroyWindow() override;
    CString GetSkinFile() override;
    void SetLanguageTexts() override;

    // IPlayerStatusListener: any thread; posts the status to the bar's window and touches nothing else.
    void OnStatus(int status, int value) override;

    // The media state (1 stopped, 2 paused, 3 playing, 13 ended).
    int GetState() const { return m_mediaState; }
    bool IsMirrored() const { return m_mirrored; }
    // Mutes or unmutes the video's sound (the right-hand panel's mute); only with the advanced player.
    void SetMute(bool on);

    // For the tests and the owner: the running progress timer (0 when none), the sliders' positions and range
    // end, and the time label's text.
    UINT_PTR GetProgressTimer() const { return m_progressTimer; }
    int GetProgressPos() const;
    int GetProgressMax() const;
    int GetVolumePos() const;
    const CString& GetTimeText() const { return m_timeLabel.GetText(); }

protected:
    static const CMessageTable& MessageTable();
    const CMessageTable& GetMessageTable() const override { return MessageTable(); }
    BOOL OnInitDialog() override;
    void OnTimer(UINT_PTR id) override;

private:
    CMediaControlDlg();
    ~CMediaControlDlg() override;

    HWND Slider(UINT id) const;
    bool OnMediaPage();
    void SetTimeText(const CString& text);
    void KillProgressTimer();
    void EnableVolume(bool enable);

    LRESULT OnPlayerStatus(WPARAM wParam, LPARAM lParam);
    LRESULT OnMediaPosition(WPARAM wParam, LPARAM lParam);
    LRESULT OnMediaStopped(WPARAM wParam, LPARAM lParam);
    LRESULT OnMediaPaused(WPARAM wParam, LPARAM lParam);
    LRESULT OnMediaReset(WPARAM wParam, LPARAM lParam);
    LRESULT OnMediaLength(WPARAM wParam, LPARAM lParam);
    void OnBtnPlay();
    void OnBtnStop();
    void OnBtnWave();
    void OnMirror();
    void OnProgressReleased(NMHDR* header, LRESULT* result);
    void OnVolumeReleased(NMHDR* header, LRESULT* result);

    std::optional<CMediaControlHosts> m_hosts;
    CStaticScroll m_timeLabel;
    // Read by the playback worker's channel switch on its own thread.
    std::atomic<int> m_mediaState{kStopped};
    UINT_PTR m_progressTimer = 0;
    bool m_mirrored = false;
    bool m_listening = false;
    // The window OnStatus posts to, readable from the player's threads; null while the bar has no window.
    std::atomic<HWND> m_statusTarget{nullptr};
};
