// CRenderDlg: the left part of the main window, a skinned child dialog (template 136) that hosts the live
// preview and the player's control bar. It owns the 42 ms frame timer (6) that drives the video pipeline,
// installs itself as the frame output's render panel, and mirrors the song player's state, which the
// right-hand panel drives, in its buttons, progress slider and texts. A singleton created by the main window
// (CreateRenderPanel) that lives until exit. UI thread only.
#pragma once

#include <memory>
#include <vector>

#include "core/Singleton.h"
#include "interfaces/IFrameNeighbours.h"
#include "platform/mfc/CSliderCtrl.h"
#include "platform/ui/GlobalKeys.h"
#include "renderpanel/StaticEx.h"
#include "skin/BmpBkDlg.h"

constexpr UINT IDD_RENDER_PANEL = 136;
constexpr UINT IDC_PREVIEW = 1024;
constexpr UINT IDC_PLAY_PROGRESS = 1231;
constexpr UINT IDC_SONG_INFO = 1262;
constexpr UINT IDC_PLAY_LENGTH = 1261;

// The control bar's buttons.
constexpr int ID_BT_GRABFRAME = 65377;
constexpr int ID_BT_CAMERA = 65378;
constexpr int ID_BT_RECORD = 65379;
constexpr int ID_BT_PLAY = 65380;
constexpr int ID_BT_LAST = 65381;
constexpr int ID_BT_NEXT = 65382;
constexpr int ID_BT_STOP = 65383;
constexpr int ID_BT_LYRIC = 65384;
constexpr int ID_BT_BALANCE = 65385;
constexpr int ID_BT_KTVLIST = 65386;
constexpr int ID_BT_KTVLISTB = 65387;
constexpr int ID_BT_PHONE = 65388;
constexpr int ID_BT_WAVE = 65389;
constexpr int ID_BT_VOICELINE = 65390;
constexpr int ID_BT_VSCAP = 65391;
constexpr int ID_BT_VSCAPFAST = 65392;
constexpr int ID_BT_HOSTPIP = 65393;
constexpr int ID_BT_SCENEEFFECT = 65394;

// The song player's messages to the panel.
constexpr UINT WM_USER_SONG_STARTED = WM_USER + 1;
constexpr UINT WM_USER_SONG_OPENING = WM_USER + 2;
constexpr UINT WM_USER_SONG_STOPPED = WM_USER + 3;
constexpr UINT WM_USER_SONG_PAUSED = WM_USER + 4;
constexpr UINT WM_USER_ENABLE_PLAYER_BUTTONS = WM_USER + 6;
constexpr UINT WM_USER_ENABLE_SOURCE_BUTTON = WM_USER + 7;
constexpr UINT WM_USER_PLAY_STATE = WM_USER + 8;
constexpr UINT WM_USER_PROGRESS_RESET = WM_USER + 10;
// wParam: a heap SongLengthInfo the handler frees; post it with PostSongLength.
constexpr UINT WM_USER_SONG_LENGTH = WM_USER + 11;
constexpr UINT WM_USER_PLAY_ERROR = WM_USER + 12;
// The screen capture: ended by itself, its clock started (lParam 1) or stopped, paused or resumed.
constexpr UINT WM_USER_CAPTURE_ENDED = WM_USER + 16;
constexpr UINT WM_USER_CAPTURE_CLOCK = WM_USER + 19;
constexpr UINT WM_USER_CAPTURE_CLOCK_PAUSE = WM_USER + 20;
// From the hot-key settings page: wParam 1 suspends the hot keys while it captures keys, 3 resumes them with
// the stored combinations.
constexpr UINT WM_USER_HOTKEYS_CHANGED = WM_USER + 26;

// The song's length and position in seconds.
struct SongLengthInfo {
    double length = 0;
    double position = 0;
};
// Posts the song length to the panel; the information is freed when the post fails or the message is dropped.
BOOL PostSongLength(HWND panel, double length, double position);

class CRenderDlg : public CBmpBkDlg, public IFrameRenderPanel, public Singleton<CRenderDlg> {
    friend class Singleton<CRenderDlg>;

public:
    static constexpr UINT_PTR kFrameTimerId = 6;
    static constexpr UINT kFrameTimerMs = 42;
    static constexpr UINT_PTR kSecondsTimerId = 5;

    // Player states.
    enum { kStopped = 1, kPaused = 2, kPlaying = 3, kOpening = 6, kEnded = 13, kLengthKnown = 14 };

    BOOL Create(CWnd* parent);
    BOOL DestroyWindow() override;
    CString GetSkinFile() override;
    void SetLanguageTexts() override;

    // IFrameRenderPanel.
    bool IsOutputMirrored() override { return false; }
    HWND GetRenderPanelWnd() override { return m_hWnd; }
    void SetCaptureButtons(int record, int fast) override;

    int GetPlayState() const { return m_playerState; }
    CStaticEx& Preview() { return m_preview; }
    void AddPreviewItem(const CString& name, PreviewItem* item) { (void)m_preview.AddItem(item, name); }
    void GetTrackButtonState(int* state, int* enabled);
    void SetTrackButtonState(int state);

    void EnablePlayerButtons(int enable, int keepTrackOff);
    // True when the user refused to stop what is running.
    bool ConfirmStopAll(int useSettingsParent);

    // Host picture-in-picture: the rectangle for an output of width x height, and its move after the
    // preview's resize button (grow: it was small).
    void LayoutHostPip(int width, int height) override;
    void MoveHostPip(int grow);
    const RECT& GetHostPipRect() const { return m_hostPipRect; }
    // Seconds of the recording or screen-capture clock.
    int GetElapsedSeconds() const { return m_elapsedSeconds; }
    int GetChannel() const { return m_channel; }
    int GetSideIsLeft() const { return m_sideIsLeft; }
    int GetKeyShiftId() const { return m_keyShiftId; }
    void OnChannelCommand(UINT id);
    void OnKeyShift(UINT id);

    // Hot keys: the key's name and prefix for the modifiers held, and the code with their sum.
    static CString KeyCodeToText(int key);
    static CString ModifierPrefix(bool ctrl, bool alt, bool shift);
    static int ModifierSum(bool ctrl, bool alt, bool shift);
    const CString& GetKeyText() const { return m_keyText; }
    bool IsHookModuleLoaded() const { return m_hookModule != nullptr; }
    bool AreHotKeysSuspended() const { return m_hotKeysSuspended != 0; }
    // The registered message the hook module posts.
    static UINT KeyStartMessage();
    // The combinations the stored hot-key texts and values name, as the global keys watch them.
    static std::vector<ui::KeyCombination> StoredHotKeys();

    void OnBtnVscap();
    void OnBtnVscapFast();
    void StartScreenCapture();

    void OnBtnPlay();
    void OnBtnLast();
    void OnBtnNext();
    void OnBtnStop();
    void OnBtnBalance();

    // For the tests and the owner: the progress slider's range end and position, and the two texts.
    int GetProgressMax();
    int GetProgressPos();
    // The skinned labels draw their own copy of the text; these are the texts last set.
    const CString& GetSongInfoText() const { return m_songInfoText; }
    const CString& GetPlayLengthText() const { return m_playLengthText; }

protected:
    static const CMessageTable& MessageTable();
    const CMessageTable& GetMessageTable() const override { return MessageTable(); }
    BOOL OnInitDialog() override;
    void OnTimer(UINT_PTR id) override;

private:
    CRenderDlg();
    ~CRenderDlg() override;

    void CreateControlButtons();
    bool OnSongPage();
    void SetPlayLength(const CString& text);
    void SetSongInfo(const CString& text);

    LRESULT OnSongStarted(WPARAM wParam, LPARAM lParam);
    LRESULT OnSongOpening(WPARAM wParam, LPARAM lParam);
    LRESULT OnSongStopped(WPARAM wParam, LPARAM lParam);
    LRESULT OnSongPaused(WPARAM wParam, LPARAM lParam);
    LRESULT OnEnablePlayerButtons(WPARAM wParam, LPARAM lParam);
    LRESULT OnEnableSourceButton(WPARAM wParam, LPARAM lParam);
    LRESULT OnPlayState(WPARAM wParam, LPARAM lParam);
    LRESULT OnProgressReset(WPARAM wParam, LPARAM lParam);
    LRESULT OnSongLength(WPARAM wParam, LPARAM lParam);
    LRESULT OnPlayError(WPARAM wParam, LPARAM lParam);
    LRESULT OnKeyStartMsg(WPARAM wParam, LPARAM lParam);
    LRESULT OnHotKeysChanged(WPARAM wParam, LPARAM lParam);
    LRESULT OnScreenCaptureEnded(WPARAM wParam, LPARAM lParam);
    LRESULT OnCaptureClock(WPARAM wParam, LPARAM lParam);
    LRESULT OnCaptureClockPause(WPARAM wParam, LPARAM lParam);
    void SendUserFolderOnce();
    void LoadHookModule();
    void UnloadHookModule();
    void ForwardKeyToCapture(int code, int recordCode);

    int m_trackButtonState = 0;
    int m_sideIsLeft = 0;
    int m_trackMode = 0;
    CStaticEx m_preview;
    CSliderCtrl m_progress;
    int m_playerState = kStopped;
    int m_playerButtonsLocked = 1;
    int m_stopFlag = 0;
    bool m_installed = false;
    int m_channel = 0;
    int m_keyShiftId = 7;
    int m_elapsedSeconds = 0;
    int m_hotKeysSuspended = 0;
    CString m_keyText;
    bool m_captureUserNameSent = false;
    HMODULE m_hookModule = nullptr;
    RECT m_hostPipRect{};
    CString m_songInfoText;
    CString m_playLengthText = L"00:00";
};

// Creates the render panel as a child of the main window at place (the main window's "LeftWndPosition") and
// shows it; null when the window could not be made.
CRenderDlg* CreateRenderPanel(CWnd* mainWnd, const RECT& place);
