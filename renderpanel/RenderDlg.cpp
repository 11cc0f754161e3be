/*
 * Runs the render panel: it hosts the preview, mirrors the song player in buttons, slider and
 * labels, and turns clicks, hot keys and capture messages into calls on the parts behind Hosts().
 * Song news comes through SongStateListener, which posts it to the panel's window; the handlers
 * run later from the message loop and keep m_song->playerState, which the button handlers read to
 * choose their action. CreateRenderPanel attaches the parts before it creates the window, because
 * OnInitDialog already calls them, and DestroyWindow undoes those links while the window still
 * exists.
 */
#include "renderpanel/RenderDlg.h"

#include "audio/ClientAudioFeed.h"
#include "core/Logger.h"
#include "core/ModuleExports.h"
#include "core/Paths.h"
#include "core/StringTable.h"
#include "core/UserSettings.h"
#include "interfaces/ModuleExportTable.h"
#include "interfaces/SoundParts.h"
#include "interfaces/SourceCommands.h"
#include "karaoke/MediaSourceHost.h"
#include "karaoke/SongControl.h"
#include "karaoke/SongPlayState.h"
#include "karaoke/SongStateListener.h"
#include "platform/controls/Trackbar.h"
#include "platform/mfc/DialogWindow.h"
#include "platform/mfc/MessageTable.h"
#include "platform/sys/Module.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/MessageBeep.h"
#include "platform/ui/MessagePayload.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/VirtualKeys.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowClass.h"
#include "platform/ui/WindowGeometry.h"
#include "platform/ui/WindowState.h"
#include "platform/ui/WindowStyles.h"
#include "renderpanel/CaptureModuleHost.h"
#include "renderpanel/CaptureStateHost.h"
#include "renderpanel/HostFrameHost.h"
#include "renderpanel/KeyShiftHost.h"
#include "renderpanel/LyricWindowsHost.h"
#include "renderpanel/MainWindowHost.h"
#include "renderpanel/MediaControlDlg.h"
#include "renderpanel/PanelNoticesHost.h"
#include "renderpanel/RecordPromptDlg.h"
#include "renderpanel/RightPanelLinkHost.h"
#include "renderpanel/SettingsDialogHost.h"
#include "skin/SkinButton.h"
#include "video/FrameNeighbours.h"
#include "video/FrameOutput.h"
#include "video/Recording.h"

namespace {

// The hot-key hook's export (interfaces/KeyHookExports.def).
struct KeyHookExports {
// The list is included twice under different macros: first it declares the export pointers as
// members, then it makes the table rows for them. An export added to the .def file thus appears in
// both.
#define MODULE_EXPORT VEXA_EXPORT_POINTER
#include "interfaces/KeyHookExports.def"
    ModuleExportTable Table() {
        return {
#define MODULE_EXPORT VEXA_EXPORT_ROW
#include "interfaces/KeyHookExports.def"
        };
    }
};

// Inclusive bounds for OnSongPage(): a page numbered between the two counts as a song page as
// well.
constexpr int kFirstSongPage = SOURCE_CMD_MEDIA;
constexpr int kLastSongPage = SOURCE_CMD_IMAGE;
constexpr UINT kYesNoQuestion = 36;
constexpr int kAnswerYes = 6;
constexpr UINT kInformation = 64;

}  // namespace

BOOL PostSongLength(HWND panel, double length, double position) {
    auto info = std::make_unique<SongLengthInfo>();
    info->length = length;
    info->position = position;
    // Ownership goes with the message: null back means it was posted and OnSongLength frees the
    // structure. Otherwise the structure comes back and is freed with the temporary in this
    // statement.
    return ui::PostOwnedWParam(panel, WM_USER_SONG_LENGTH, std::move(info)) == nullptr ? TRUE : FALSE;
}

// The song's state as the song session tells it, posted to the panel's own window and handled there. The
// session tells it from inside its own work (a player's status, a button's call on the session), and the
// handlers call the session back (a stop that lets the play mode choose plays the next song) and read the
// player it has just set; they run after that work has returned, in the order the session told them. The
// total score only writes into the client channel, so it is written at once.
class CRenderDlg::SongStateListener final : public ISongStateListener {
public:
    // The window handle is copied, so the listener must be made after the window exists, as
    // OnInitDialog does.
    explicit SongStateListener(CRenderDlg& panel) : m_owner(panel), m_panel(panel.m_hWnd) {}
    void OnSongPlayState(int leftVocal, int trackMode) override {
        Post(WM_USER_PLAY_STATE, WPARAM(leftVocal), LPARAM(trackMode));
    }
    void OnSongOpening() override { Post(WM_USER_SONG_OPENING, 0); }
    void OnSongLength(double length, double position) override {
        (void)PostSongLength(m_panel, length, position);
    }
    void OnSongStarted() override { Post(WM_USER_SONG_STARTED, renderpanel::kSongJustStarted); }
    // Shares its message with the start; OnSongStarted updates the position for both and uses
    // wParam to keep the start's extra work off the ticks.
    void OnSongProgress() override { Post(WM_USER_SONG_STARTED, renderpanel::kSongProgressTick); }
    void OnSongPaused() override { Post(WM_USER_SONG_PAUSED, 0); }
    void OnSongStopped(SongStopReason reason) override {
        // OnSongStopped resets the panel for both values and, for 2, goes on to play the selected
        // song.
        Post(WM_USER_SONG_STOPPED, reason == SongStopReason::kPlayNext ? 2 : 0);
    }
    void OnSongTotalScore(const std::int32_t subScores[5], int score, const std::string& song) override {
        (void)m_owner.WriteTotalGrade(subScores, score, song);
    }

private:
    void Post(UINT message, WPARAM wParam, LPARAM lParam = 0) {
        (void)::PostMessage(m_panel, message, wParam, lParam);
    }

    CRenderDlg& m_owner;
    HWND m_panel;
};

// m_song points at the absent parts' song until AttachHosts(), so handlers can read the player
// state without a null test. The window class is registered here, ahead of Create().
CRenderDlg::CRenderDlg() : CBmpBkDlg(IDD_RENDER_PANEL, nullptr), m_song(&AbsentRenderPanelHosts().song) {
    // The panel is a child dialog; without a class of its own it would share the dialog class's judgement
    // of other processes' messages.
    if (!RegisterDialogClassAs(kRenderPanelClass)) LOG_AT(LOG_ERROR, "The render panel's class is missing.");
}

// LeaveSongState() runs again after DestroyWindow() for a panel whose window is already gone; a
// second call finds no source and does nothing.
CRenderDlg::~CRenderDlg() {
    if (m_hWnd != nullptr) DestroyWindow();
    LeaveSongState();
}

// The listener is removed from the session before it is freed; the other way round the session
// would keep a pointer to a dead object.
void CRenderDlg::LeaveSongState() {
    if (m_songStateSource != nullptr) m_songStateSource->RemoveStateListener(m_songStateListener.get());
    m_songStateSource = nullptr;
    m_songStateListener.reset();
}

BOOL CRenderDlg::Create(CWnd* parent) {
    return CBmpBkDlg::Create(IDD_RENDER_PANEL, parent);
}

CString CRenderDlg::GetSkinFile() {
    return GetSkinFolder() + L"/RenderDlgRes/skin.ini";
}

// Built on first use and chained to the base class's table. The command range 1 to 13 belongs to
// OnKeyShift and includes the numbers of IDOK (1) and IDCANCEL (2), so a control with one of those
// ids would land there.
const CMessageTable& CRenderDlg::MessageTable() {
    static const CMessageTable table =
        CMessageTable::Builder<CRenderDlg>(&CBmpBkDlg::MessageTable())
            .Message(WM_USER_PROGRESS_RESET, &CRenderDlg::OnProgressReset)
            .Message(WM_USER_SONG_LENGTH, &CRenderDlg::OnSongLength)
            .Message(WM_USER_SONG_STARTED, &CRenderDlg::OnSongStarted)
            .Message(WM_USER_SONG_OPENING, &CRenderDlg::OnSongOpening)
            .Message(WM_USER_SONG_STOPPED, &CRenderDlg::OnSongStopped)
            .Message(WM_USER_SONG_PAUSED, &CRenderDlg::OnSongPaused)
            .Message(WM_USER_PLAY_ERROR, &CRenderDlg::OnPlayError)
            .Message(WM_USER_ENABLE_PLAYER_BUTTONS, &CRenderDlg::OnEnablePlayerButtons)
            .Message(WM_USER_ENABLE_SOURCE_BUTTON, &CRenderDlg::OnEnableSourceButton)
            .Message(WM_USER_PLAY_STATE, &CRenderDlg::OnPlayState)
            .Command(ID_BT_PLAY, &CRenderDlg::OnBtnPlay)
            .Command(ID_BT_LAST, &CRenderDlg::OnBtnLast)
            .Command(ID_BT_NEXT, &CRenderDlg::OnBtnNext)
            .Command(ID_BT_STOP, &CRenderDlg::OnBtnStop)
            .Command(ID_BT_BALANCE, &CRenderDlg::OnBtnBalance)
            .RegisteredMessage(L"WM_USER_KEYSTART_MSG", &CRenderDlg::OnKeyStartMsg)
            .Message(WM_USER_HOTKEYS_CHANGED, &CRenderDlg::OnHotKeysChanged)
            .Message(WM_USER_CAPTURE_ENDED, &CRenderDlg::OnScreenCaptureEnded)
            .Message(WM_USER_CAPTURE_CLOCK, &CRenderDlg::OnCaptureClock)
            .Message(WM_USER_CAPTURE_CLOCK_PAUSE, &CRenderDlg::OnCaptureClockPause)
            .Command(ID_BT_VSCAP, &CRenderDlg::OnBtnVscap)
            .Command(ID_BT_VSCAPFAST, &CRenderDlg::OnBtnVscapFast)
            .CommandRange(65290, 65294, &CRenderDlg::OnChannelCommand)
            .CommandRange(1, 13, &CRenderDlg::OnKeyShift)
            .Command(ID_BT_GRABFRAME, &CRenderDlg::OnBtnGrabFrame)
            .Command(ID_BT_RECORD, &CRenderDlg::OnBtnRecord)
            .Message(WM_USER_RECORD_ERROR, &CRenderDlg::OnRecordError)
            .Message(WM_USER_STOP_RECORDING, &CRenderDlg::OnStopRecordingMsg)
            .Message(WM_USER_DISABLE_RECORD, &CRenderDlg::OnRecordButtonOff)
            .Message(WM_USER_SHOW_RECORD_PROMPT, &CRenderDlg::RunRecordPrompt)
            .Message(WM_USER_MIXER_OPEN_PROMPT, &CRenderDlg::OnMixerOpenPrompt)
            .Message(WM_USER_DESKTOP_LYRICS, &CRenderDlg::OnDesktopLyrics)
            .Message(WM_USER_CLOSE_DESKTOP_LYRICS, &CRenderDlg::OnCloseDesktopLyrics)
            .Message(WM_USER_SHOW_CAMERA_PAGE, &CRenderDlg::OnShowCameraPage)
            .Message(WM_USER_CAMERA_CHECK, &CRenderDlg::OnCameraCheck)
            .Message(renderpanel::WM_USER_SHOW_MIC_TIP, &CRenderDlg::OnShowMicTip)
            .Message(renderpanel::WM_USER_MIC_SETUP, &CRenderDlg::OnMicSetup)
            .Command(ID_BT_CAMERA, &CRenderDlg::OnBtnCamera)
            .Command(ID_BT_PHONE, &CRenderDlg::OnBtnPhone)
            .Command(ID_BT_WAVE, &CRenderDlg::OnBtnWave)
            .Command(ID_BT_LYRIC, &CRenderDlg::OnBtnLyric)
            .Command(ID_BT_KTVLIST, &CRenderDlg::OnBtnKtvList)
            .Command(ID_BT_KTVLISTB, &CRenderDlg::OnBtnKtvListB)
            .Command(ID_BT_HOSTPIP, &CRenderDlg::OnBtnHostPip)
            .Command(ID_BT_VOICELINE, &CRenderDlg::OnBtnVoiceLine)
            .Command(ID_BT_SCENEEFFECT, &CRenderDlg::OnBtnSceneEffect)
            .Command(ID_AUDIO_ADJUST, &CRenderDlg::OnAudioAdjust)
            .Notify(NM_RELEASEDCAPTURE, IDC_PLAY_PROGRESS, &CRenderDlg::OnProgressReleased)
            .Notify(NM_RELEASEDCAPTURE, IDC_MIC_VOLUME, &CRenderDlg::OnMicVolumeReleased)
            .Notify(NM_RELEASEDCAPTURE, IDC_WAVE_VOLUME, &CRenderDlg::OnWaveVolumeReleased)
            .Build();
    return table;
}

BOOL CRenderDlg::OnInitDialog() {
    // Registered before the controls exist: what the session tells meanwhile is posted and waits
    // in the queue instead of reaching half-built controls.
    m_songStateListener = std::make_unique<SongStateListener>(*this);
    m_songStateSource = &Hosts().songControl;
    m_songStateSource->AddStateListener(m_songStateListener.get());
    // Other processes may send only what the list names (see the messages' header).
    (void)ui::AcceptMessagesFromOutside(kRenderPanelClass, renderpanel::kAcceptedFromOutside.data(),
                                        renderpanel::kAcceptedFromOutside.size());
    const CString skinFile = GetSkinFolder() + L"/RenderDlgRes/RenderDlgSkin.ini";
    // The two labels are the panel's own marquees and the three sliders have skins of their own; bound
    // first, the skinned base leaves them alone.
    (void)m_progress.SubclassDlgItem(IDC_PLAY_PROGRESS, this);
    (void)m_songInfo.SubclassDlgItem(IDC_SONG_INFO, this);
    (void)m_playLength.SubclassDlgItem(IDC_PLAY_LENGTH, this);
    (void)m_micVolume.SubclassDlgItem(IDC_MIC_VOLUME, this);
    (void)m_waveVolume.SubclassDlgItem(IDC_WAVE_VOLUME, this);
    CBmpBkDlg::OnInitDialog();
    LoadBackground(skinFile);
    SetUpVolumes();

    (void)m_preview.Create(L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, RECT{0, 0, 480, 360}, this,
                           IDC_PREVIEW);
    m_preview.ShowWindow(SW_SHOW);
    // The frame output keeps this window until DestroyWindow() attaches null in its place.
    if (CFrameOutput::Exists()) (void)CFrameOutput::Instance()->AttachRenderWnd(m_preview.m_hWnd);
    (void)CMediaControlDlg::CreateInPanel(this, skinFile, CMediaControlHosts::Of(Hosts()));

    // A placeholder range; OnSongLength sets the song's own.
    if (m_progress.m_hWnd != nullptr) m_progress.SetRange(0, 100);
    CreateControlButtons();
    CreateButtons(this, skinFile);
    // The player buttons start disabled; WM_USER_ENABLE_PLAYER_BUTTONS or the song's own messages
    // turn them on. This call finds the buttons by id, so it follows their creation.
    EnablePlayerButtons(0, 0);
    // The skin places the preview, the sliders and the labels; a control whose section is missing stays
    // where the template put it.
    AddLayout(skinFile, L"RenderWndPosition", &m_preview, TRUE);
    AddLayout(skinFile, L"SL_PLAYPROGRESS", m_progress.m_hWnd != nullptr ? &m_progress : nullptr, FALSE);
    AddLayout(skinFile, L"SL_MICVOL", GetMicSlider(), FALSE);
    AddLayout(skinFile, L"SL_WAVEVOL", GetWaveSlider(), FALSE);
    AddLayout(skinFile, L"ST_SONGINFO", m_songInfo.m_hWnd != nullptr ? &m_songInfo : nullptr, TRUE);
    AddLayout(skinFile, L"ST_PLAYLEN", m_playLength.m_hWnd != nullptr ? &m_playLength : nullptr, TRUE);
    ApplyLayouts();

    if (m_tooltip.Create(this)) {
        if (CSkinButton* phone = GetButton(ID_BT_PHONE)) (void)m_tooltip.AddTool(phone, L"");
        m_tooltip.Activate(TRUE);
    }

    LoadHookModule();
    // The stored combinations are owned from the start, not only once the hot-key page has been closed.
    (void)ui::WatchGlobalKeys(StoredHotKeys());

    SelectAudioDevices();
    // Without the audio or base part the selection ends before the sliders; they start from what is there.
    if (partAudio.load() == nullptr || partBase.load() == nullptr) InitVolumeSliders();
    (void)RefreshMicButton();
    BuildKeyShiftMenu();
    BuildVoiceMenu();
    SetUpLabels();
    InstallAudioNeighbours();
    StartClientFeed();
    ApplyMixingSwitches();

    // Installed last, so a caller that reaches the panel this way finds it fully set up.
    // m_installed records that this panel did it; without that, DestroyWindow() on a panel that
    // was never set up would clear another's entry.
    FrameNeighbours::Install(static_cast<IFrameRenderPanel*>(this));
    m_installed = true;
    return TRUE;
}

void CRenderDlg::CreateControlButtons() {
    AddControlBarButtons(false);
}

// Serves both creation and a change of language. A tip of 0 skips the button in that pass, so one
// without a refreshed tip keeps the text it was made with. A button with a second tip gets both
// texts as a list.
void CRenderDlg::AddControlBarButtons(bool languageRefresh) {
    for (const ControlBarButton& button : kControlBarButtons) {
        const UINT tip = languageRefresh ? button.refreshedTip : button.tip;
        if (tip == 0) continue;
        if (button.secondTip != 0) {
            CStringArray tips;
            tips.Add(LoadResString(tip));
            tips.Add(LoadResString(button.secondTip));
            (void)AddButtonWithTips(button.id, button.key, tips);
        } else {
            (void)AddButton(button.id, button.key, LoadResString(tip));
        }
    }
}

// Takes down what OnInitDialog and the recording set up, in steps that each check their own state,
// so it can also run on a panel that was only partly made. The base call comes last because the
// timers, the hook and the preview still need living windows.
BOOL CRenderDlg::DestroyWindow() {
    LeaveSongState();
    StopClientFeed();
    if (m_hWnd != nullptr) KillTimer(kSecondsTimerId);
    // A recording runs no longer than the window that shows it.
    if (m_recording != nullptr) {
        // Stop() runs with the listener still attached, so the panel can hear the end. The
        // recording is borrowed and may outlive the panel, so the listener is cleared before the
        // pointer is dropped.
        m_recording->Stop();
        m_recording->SetListener(nullptr);
        m_recording = nullptr;
    }
    if (m_hWnd != nullptr) KillTimer(kRecordClockTimerId);
    UnloadHookModule();
    CMediaControlDlg::DeleteBar();
    ShutDownSoundParts();
    if (m_installed) {
        FrameNeighbours::Install(static_cast<IFrameRenderPanel*>(nullptr));
        m_installed = false;
    }
    if (CFrameOutput::Exists() && m_preview.m_hWnd != nullptr)
        (void)CFrameOutput::Instance()->AttachRenderWnd(nullptr);
    return CBmpBkDlg::DestroyWindow();
}

void CRenderDlg::OnTimer(UINT_PTR id) {
    if (id == kSecondsTimerId) {
        // Counts the seconds of a screen capture: OnCaptureClock sets it back to 0, and
        // OnCaptureClockPause stops the timer but keeps the count.
        ++m_elapsedSeconds;
        return;
    }
    if (id == kRecordClockTimerId) {
        OnRecordClock();
        return;
    }
    CBmpBkDlg::OnTimer(id);
}

bool CRenderDlg::IsOutputMirrored() {
    return CMediaControlDlg::IsBarMirrored();
}

void CRenderDlg::SetCaptureButtons(int record, int fast) {
    SetButtonState(ID_BT_VSCAP, record);
    SetButtonState(ID_BT_VSCAPFAST, fast);
}

// Either pointer may be null when the caller wants one value; a button that does not exist reads
// as disabled.
void CRenderDlg::GetTrackButtonState(int* state, int* enabled) {
    if (state != nullptr) *state = GetButtonState(ID_BT_BALANCE);
    if (enabled != nullptr) {
        CSkinButton* button = GetButton(ID_BT_BALANCE);
        *enabled = button != nullptr && button->IsWindowEnabled() ? 1 : 0;
    }
}

void CRenderDlg::SetTrackButtonState(int state) {
    SetButtonState(ID_BT_BALANCE, state);
    const CRenderPanelHosts& hosts = Hosts();
    // The argument is the opposite of the button's state: state 1 passes 0 and any other state
    // passes 1, as in OnBtnBalance.
    if (hosts.rightPanel.RightPanelExists()) hosts.songControl.PauseSong(state == 1 ? 0 : 1);
}

// ---- The player mirror
// -----------------------------------------------------------------------------------------

bool CRenderDlg::OnSongPage() {
    const int page = Hosts().rightPanel.GetRightPage();
    return page >= kFirstSongPage && page <= kLastSongPage;
}

// The text is kept even when the label could not be bound, so the member holds the current value
// either way; SetSongInfo does the same.
void CRenderDlg::SetPlayLength(const CString& text) {
    m_playLengthText = text;
    if (m_playLength.m_hWnd != nullptr) m_playLength.SetText(text);
}

void CRenderDlg::SetSongInfo(const CString& text) {
    m_songInfoText = text;
    if (m_songInfo.m_hWnd != nullptr) m_songInfo.SetText(text);
}

int CRenderDlg::GetProgressMax() {
    return m_progress.m_hWnd != nullptr ? m_progress.GetRangeMax() : 0;
}

int CRenderDlg::GetProgressPos() {
    return m_progress.m_hWnd != nullptr ? m_progress.GetPos() : 0;
}

LRESULT CRenderDlg::OnSongStarted(WPARAM wParam, LPARAM) {
    const CRenderPanelHosts& hosts = Hosts();
    // The position is read when the message is handled and is not carried by it, so a tick that
    // waited in the queue still shows the current place.
    const int position = hosts.songControl.GetSongPosition();
    if (m_progress.m_hWnd != nullptr) m_progress.SetPos(position);
    SetPlayLength(hosts.songControl.FormatSongPosition(position));
    EnableButton(ID_BT_LAST, TRUE);
    EnableButton(ID_BT_NEXT, TRUE);
    if (wParam == renderpanel::kSongJustStarted) {
        EnableButton(ID_BT_STOP, TRUE);
        SetButtonState(ID_BT_PLAY, 1);
        m_songInfo.StartScroll();
        hosts.lyricWindows.SetToolbarPlayButton(1);
    }
    // A tick that finds kPaused means that the song has resumed. The test must precede the store
    // below, which overwrites the state; this way the play buttons change once for each resume and
    // not on every tick.
    if (m_song->playerState.load() == kPaused) {
        SetButtonState(ID_BT_PLAY, 1);
        hosts.lyricWindows.SetToolbarPlayButton(1);
    }
    m_song->playerState.store(kPlaying);
    hosts.mainWindow.MarkFeatureUsed(17);
    return 0;
}

LRESULT CRenderDlg::OnSongOpening(WPARAM, LPARAM) {
    m_song->playerState.store(kOpening);
    return 0;
}

LRESULT CRenderDlg::OnSongLength(WPARAM wParam, LPARAM) {
    // The information is the message's: it goes on every path, and with the message when it is dropped.
    std::unique_ptr<SongLengthInfo> info(reinterpret_cast<SongLengthInfo*>(wParam));
    // Stored before the page is looked at: on another page the labels and the slider stay alone,
    // but the player's state still moves on.
    m_song->playerState.store(kLengthKnown);
    const CRenderPanelHosts& hosts = Hosts();
    if (!hosts.rightPanel.RightPanelExists()) return 1;
    if (info == nullptr || !OnSongPage()) return 0;
    SetSongInfo(hosts.songControl.GetSongTitle());
    if (m_progress.m_hWnd != nullptr) {
        // Fractions are cut off: a length of 215.8 gives a slider that ends at 215.
        m_progress.SetRange(0, static_cast<int>(info->length), TRUE);
        m_progress.SetPos(static_cast<int>(info->position));
    }
    SetPlayLength(L"00:00");
    return 0;
}

LRESULT CRenderDlg::OnSongStopped(WPARAM wParam, LPARAM) {
    // A wParam of 1 is ignored altogether and leaves even the player's state as it was.
    if (wParam == 1) return 0;
    const CRenderPanelHosts& hosts = Hosts();
    if (!hosts.rightPanel.RightPanelExists()) return 1;
    SetPlayLength(L"00:00");
    m_song->playerState.store(kStopped);
    EnableButton(ID_BT_STOP, FALSE);
    SetButtonState(ID_BT_PLAY, 0);
    if (m_progress.m_hWnd != nullptr) m_progress.SetPos(0);
    hosts.lyricWindows.SetToolbarPlayButton(0);
    m_songInfo.StopScroll();
    // Last, so the next song starts from a panel that is already reset and a state of kStopped.
    if (wParam == 2) hosts.songControl.PlaySelectedSong();
    return 0;
}

LRESULT CRenderDlg::OnSongPaused(WPARAM, LPARAM) {
    if (!Hosts().rightPanel.RightPanelExists()) return 1;
    // Off a song page nothing changes, playerState included.
    if (!OnSongPage()) return 0;
    m_songInfo.StopScroll();
    SetButtonState(ID_BT_PLAY, 0);
    m_song->playerState.store(kPaused);
    Hosts().lyricWindows.SetToolbarPlayButton(0);
    return 0;
}

LRESULT CRenderDlg::OnProgressReset(WPARAM, LPARAM) {
    if (m_progress.m_hWnd != nullptr) m_progress.SetPos(0);
    SetPlayLength(L"00:00");
    // kEnded is not kStopped: OnBtnPlay has no branch for it, so a press does nothing until
    // another message changes the state, and EnablePlayerButtons(0) still calls the stop.
    m_song->playerState.store(kEnded);
    return 0;
}

LRESULT CRenderDlg::OnEnablePlayerButtons(WPARAM wParam, LPARAM lParam) {
    // The lock is set before the call because EnablePlayerButtons() reads it: enabling works only
    // once it is 0. While it is 1, OnBtnPlay also refuses to start a stopped song.
    m_playerButtonsLocked = wParam == 0 ? 1 : 0;
    EnablePlayerButtons(wParam != 0 ? 1 : 0, static_cast<int>(lParam));
    return 0;
}

LRESULT CRenderDlg::OnEnableSourceButton(WPARAM wParam, LPARAM) {
    SetButtonState(ID_BT_CAMERA, wParam == 1 ? 1 : 0);
    return 0;
}

LRESULT CRenderDlg::OnPlayState(WPARAM wParam, LPARAM lParam) {
    m_sideIsLeft = static_cast<int>(wParam);
    m_trackMode = 0;
    m_song->localMtvItem.store(false);
    // lParam says which track choice the song offers. For 0 the mode stays 0; 2 and 3 become modes
    // 1 and 2; in these three cases OnBtnBalance applies the button's present state to the new
    // song. For 1 there is no choice: the track button goes off and localMtvItem is set. Other
    // values leave the button as it is.
    switch (lParam) {
        case 0:
            OnBtnBalance();
            EnableButton(ID_BT_BALANCE, TRUE);
            break;
        case 1:
            EnableButton(ID_BT_BALANCE, FALSE);
            m_song->localMtvItem.store(true);
            break;
        case 2:
        case 3:
            m_trackMode = static_cast<int>(lParam) - 1;
            OnBtnBalance();
            EnableButton(ID_BT_BALANCE, TRUE);
            break;
        default:
            break;
    }
    // A song of the "#roziVUV" kind keeps its own play control.
    if (!m_song->scoringSong.load()) EnableButton(ID_BT_PLAY, TRUE);
    // The desktop lyric toolbar's record button goes off for the songs without a track choice and
    // on for the rest.
    Hosts().lyricWindows.EnableToolbarRecordButton(lParam != 1);
    return 0;
}

LRESULT CRenderDlg::OnPlayError(WPARAM wParam, LPARAM) {
    UINT text = 0;
    switch (wParam) {
        case 1:
            text = 966;
            break;
        case 2:
            text = 965;
            break;
        case 3:
            text = 970;
            break;
        case 4:
            text = 893;
            break;
        case 5:
            text = 1020;
            break;
        default:
            return 0;
    }
    const CRenderPanelHosts& hosts = Hosts();
    // Error 4 is asked with OK and Cancel (MB_OKCANCEL is 1), the others with OK alone. OK on
    // error 4 opens the decoder's download address, provided there is one.
    const int answer =
        hosts.notices.ShowMessageBox(LoadResString(text), LoadResString(637), wParam == 4 ? 1 : 0);
    if (wParam == 4 && answer == IDOK) {
        const CString url = hosts.mainWindow.GetDownloadDecoderUrl();
        if (!url.IsEmpty()) hosts.mainWindow.OpenInBrowser(url);
    }
    return 0;
}

// Disabling also stops the song; enabling has no effect on the player controls while
// m_playerButtonsLocked is set. keepTrackOff leaves the track button as it is during an enable.
// The lyric button stays enabled in both cases, and the toolbar's record button follows enable
// even under the lock.
void CRenderDlg::EnablePlayerButtons(int enable, int keepTrackOff) {
    EnableButton(ID_BT_LYRIC, TRUE);
    if (enable == 0) {
        const int page = Hosts().rightPanel.GetRightPage();
        if (m_song->playerState.load() == kStopped ||
            (page != SOURCE_CMD_SLIDESHOW && page != SOURCE_CMD_CAMERA)) {
            EnableButton(ID_BT_PLAY, FALSE);
            EnableButton(ID_BT_STOP, FALSE);
        }
        if (m_song->playerState.load() != kStopped) OnBtnStop();
        // After the stop, not before it: OnBtnStop enables the play button again for a scoring
        // song, which would undo this.
        for (int id : {ID_BT_PLAY, ID_BT_STOP, ID_BT_LAST, ID_BT_NEXT, ID_BT_BALANCE})
            EnableButton(id, FALSE);
        if (m_progress.m_hWnd != nullptr) m_progress.EnableWindow(FALSE);
    } else if (m_playerButtonsLocked == 0) {
        for (int id : {ID_BT_PLAY, ID_BT_NEXT, ID_BT_LAST, ID_BT_STOP}) EnableButton(id, TRUE);
        if (m_progress.m_hWnd != nullptr) m_progress.EnableWindow(TRUE);
        if (keepTrackOff == 0) EnableButton(ID_BT_BALANCE, TRUE);
    }
    Hosts().lyricWindows.EnableToolbarRecordButton(enable != 0);
}

// ---- Buttons
// ---------------------------------------------------------------------------------------------------

void CRenderDlg::OnBtnPlay() {
    const CRenderPanelHosts& hosts = Hosts();
    if (!hosts.rightPanel.RightPanelExists()) return;
    // The opening, length-known and ended states match no branch, so a press while a song is still
    // loading is dropped. The states change when the player's messages come back, not here.
    if (m_song->playerState.load() == kPaused)
        hosts.songControl.ResumeSong();
    else if (m_song->playerState.load() == kPlaying)
        hosts.songControl.PauseSongPlayer();
    else if (m_song->playerState.load() == kStopped && m_playerButtonsLocked == 0)
        hosts.songControl.PlayOrStopSong();
}

void CRenderDlg::OnBtnLast() {
    const CRenderPanelHosts& hosts = Hosts();
    if (!hosts.rightPanel.RightPanelExists()) return;
    // Enabled again by the next song's start, so a second press cannot skip two songs.
    if (m_song->playerState.load() == kPaused || m_song->playerState.load() == kPlaying)
        EnableButton(ID_BT_LAST, FALSE);
    hosts.songControl.PlayPreviousSong();
}

void CRenderDlg::OnBtnNext() {
    const CRenderPanelHosts& hosts = Hosts();
    if (!hosts.rightPanel.RightPanelExists()) return;
    // The same guard against a double press as in OnBtnLast. With no song playing or paused the
    // button stays on, since no running song's tick would enable it again.
    if (m_song->playerState.load() == kPaused || m_song->playerState.load() == kPlaying)
        EnableButton(ID_BT_NEXT, FALSE);
    hosts.songControl.PlayNextSong();
}

void CRenderDlg::OnBtnStop() {
    const CRenderPanelHosts& hosts = Hosts();
    // A scoring song has no play button of its own while it plays; the stop gives it back.
    if (m_song->scoringSong.load()) EnableButton(ID_BT_PLAY, TRUE);
    if (!hosts.rightPanel.RightPanelExists()) return;
    if (CFrameOutput::Exists()) CFrameOutput::Instance()->StartTransition(1);
    // The panel is not reset here: the buttons, the slider and playerState change when
    // WM_USER_SONG_STOPPED reaches OnSongStopped.
    hosts.songControl.StopSong();
}

void CRenderDlg::OnBtnBalance() {
    // Reads the state the button already shows. It serves a click and also OnPlayState, which
    // calls it to carry the user's last choice over to a new song.
    m_trackButtonState = GetButtonState(ID_BT_BALANCE);
    const CRenderPanelHosts& hosts = Hosts();
    if (hosts.rightPanel.RightPanelExists()) hosts.songControl.PauseSong(m_trackButtonState == 1 ? 0 : 1);
    hosts.lyricWindows.SetToolbarTrackButton(m_trackButtonState);
}

// Returns true when the user refuses, so the caller must not go on, and false when everything has
// been stopped or nothing was running. One yes covers the rest: with a recording and a song
// running, text 844 is asked and the song then stops without a second question. A refusal can
// therefore come only at the first question, before anything has been stopped.
bool CRenderDlg::ConfirmStopAll(int useSettingsParent) {
    const CRenderPanelHosts& hosts = Hosts();
    const CString caption = LoadResString(638);
    const auto ask = [&](UINT text) {
        const CString question = LoadResString(text);
        // The question belongs to the settings window only when the caller asks for that and the
        // window exists; otherwise the usual box is used.
        const HWND settings = useSettingsParent == 1 ? hosts.settings.GetSettingsWnd() : nullptr;
        const int answer = settings != nullptr
                               ? hosts.notices.ShowMessageBoxOver(settings, question, caption, kYesNoQuestion)
                               : hosts.notices.ShowMessageBox(question, caption, kYesNoQuestion);
        return answer == kAnswerYes;
    };
    // A stop may raise a window of its own (the recording's save prompt); a visible settings window steps
    // aside for it and comes back unless the stop closed it.
    const auto stopAside = [&](const auto& stop) {
        const HWND settings = hosts.settings.GetSettingsWnd();
        const bool shown = settings != nullptr && ::IsWindowVisible(settings);
        if (shown) hosts.settings.ShowSettingsWnd(false);
        stop();
        if (shown && hosts.settings.GetSettingsWnd() == settings && ::IsWindow(settings))
            hosts.settings.ShowSettingsWnd(true);
    };
    bool stopped = false;
    if (hosts.captureState.IsRecording()) {
        if (!ask(844)) return true;
        SetButtonState(ID_BT_RECORD, 0);
        stopAside([&] { hosts.captureState.StopRecording(); });
        stopped = true;
    }
    const int media = hosts.media.GetMediaPlayState();
    if (media == 2 || media == 3) {
        if (!stopped && !ask(1013)) return true;
        stopAside([&] { hosts.media.StopMedia(); });
        stopped = true;
    }
    if (m_song->playerState.load() == kPaused || m_song->playerState.load() == kPlaying) {
        if (!stopped && !ask(1013)) return true;
        stopAside([&] { OnBtnStop(); });
        stopped = true;
    }
    if (hosts.captureState.IsScreenCaptureRecording()) {
        if (!stopped && !ask(1009)) return true;
        SetButtonState(ID_BT_VSCAP, 0);
        stopAside([&] { hosts.captureState.StopScreenCapture(); });
    }
    return false;
}

// ---- Hot keys
// --------------------------------------------------------------------------------------------------

UINT CRenderDlg::KeyStartMessage() {
    // The system gives the same number for the same name in every module that registers it, so the
    // number handed to the hook matches the RegisteredMessage entry in the table.
    return RegisterWindowMessage(L"WM_USER_KEYSTART_MSG");
}

// OnKeyStartMsg compares these names with the shortcut texts in the settings, so a changed
// spelling would stop stored combinations from matching.
CString CRenderDlg::KeyCodeToText(int key) {
    CString text;
    switch (key) {
        case 27:
            return L"Esc";
        case 93:
            return L"Application";
        case 20:
            return L"Caps Lock";
        case 33:
            return L"Page Up";
        case 34:
            return L"Page Down";
        case 35:
            return L"END";
        case 36:
            return L"Home";
        case 37:
            return L"Left";
        case 38:
            return L"Up";
        case 39:
            return L"Right";
        case 40:
            return L"Down";
        case 45:
            return L"Insert";
        case 106:
            return L"Num *";
        case 107:
            return L"Num +";
        case 109:
            return L"Num -";
        case 110:
            return L"Num Del";
        case 111:
            return L"Num /";
        case 186:
            return L";";
        case 187:
            return L"=";
        case 188:
            return L",";
        case 189:
            return L"-";
        case 190:
            return L".";
        case 191:
            return L"/";
        case 192:
            return L"`";
        case 219:
            return L"[";
        case 220:
            return L"\\";
        case 221:
            return L"]";
        case 222:
            return L"'";
        default:
            break;
    }
    // Letters and digits are their own character codes: 65 gives "A". The number pad counts from
    // 96, so 105 gives "Num 9", and the function keys from 112, so 123 gives "F12".
    if ((key >= 65 && key <= 90) || (key >= 48 && key <= 57)) {
        text.Format(L"%c", key);
    } else if (key >= 96 && key <= 105) {
        text.Format(L"Num %d", key - 96);
    } else if (key >= 112 && key <= 123) {
        text.Format(L"F%d", key - 111);
    }
    // Every other code has an empty name: keeping the last key's text instead would let a stale text match a
    // configured key whose code another combination sums to (Ctrl + Shift + 108 is 141, as Alt + F12).
    return text;
}

CString CRenderDlg::ModifierPrefix(bool ctrl, bool alt, bool shift) {
    // The fuller combinations are tested first; with the single keys in front, Ctrl with Alt would
    // come out as "Alt + ". The fixed order of names lets the text be compared with the stored
    // one.
    if (ctrl && alt && shift) return L"Ctrl + Alt + Shift + ";
    if (ctrl && alt) return L"Ctrl + Alt + ";
    if (alt && shift) return L"Alt + Shift + ";
    if (ctrl && shift) return L"Ctrl + Shift + ";
    if (alt) return L"Alt + ";
    if (ctrl) return L"Ctrl + ";
    if (shift) return L"Shift + ";
    return CString();
}

// VK_SHIFT is 16, VK_CONTROL 17 and VK_MENU 18, so Ctrl + Alt + F9 gives 120 + 35 = 155. Sums are
// not unique: Ctrl + A gives 82, the code of R alone, which is why OnKeyStartMsg compares the text
// as well.
int CRenderDlg::ModifierSum(bool ctrl, bool alt, bool shift) {
    return (ctrl ? VK_CONTROL : 0) + (alt ? VK_MENU : 0) + (shift ? VK_SHIFT : 0);
}

LRESULT CRenderDlg::OnKeyStartMsg(WPARAM wParam, LPARAM lParam) {
    // 1 suspends the hot keys and 3 resumes them; neither is treated as a key press. Other values
    // are presses, which are dropped while suspended.
    if (wParam == 1) m_hotKeysSuspended = 1;
    if (wParam == 3) m_hotKeysSuspended = 0;
    if (m_hotKeysSuspended != 0 || wParam == 1 || wParam == 3) return 0;

    // The key's code is in the upper half of lParam: 0x00780000 gives 120, F9.
    const int key = static_cast<int>((static_cast<DWORD>(lParam) >> 16) & 0xFFFF);
    UserSettings* settings = UserSettings::Instance();
    const int recordCode = settings->GetRecordScreenKeyValue();
    const int exitCode = settings->GetExitFullScreenKeyValue();
    const CString recordText = settings->GetRecordScreenShortCutKey();
    const CString exitText = settings->GetExitFullScreenShortCutKey();

    // The 0x8000 bit says that the key is down; the other bits are masked off.
    const bool shift = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
    const bool ctrl = (GetAsyncKeyState(VK_CONTROL) & 0x8000) != 0;
    const bool alt = (GetAsyncKeyState(VK_MENU) & 0x8000) != 0;
    m_keyText = ModifierPrefix(ctrl, alt, shift) + KeyCodeToText(key);
    const int code = key + ModifierSum(ctrl, alt, shift);

    // The sum is a first filter. A press that matches neither stored code goes straight to the
    // capture module; one that matches still has to pass the comparison of texts below.
    if (code != recordCode && code != exitCode) {
        ForwardKeyToCapture(code, recordCode);
        return 0;
    }
    const CRenderPanelHosts& hosts = Hosts();
    // The exit key is tested first, so it wins if both shortcuts are the same. It takes a
    // full-screen preview back to its place, or else goes to the module of a running capture.
    if (m_keyText.CompareNoCase(exitText) == 0) {
        if (m_preview.IsFullScreen())
            ::PostMessage(m_preview.m_hWnd, WM_USER_PREVIEW_RESTORE, 0, 0);
        else if (FrameNeighbours::ScreenCaptureActive())
            ForwardKeyToCapture(code, recordCode);
        return 0;
    }
    if (m_keyText.CompareNoCase(recordText) != 0) return 0;
    // Sent, not posted, so the preview has left full screen before the capture is started or ended
    // below.
    if (m_preview.IsFullScreen()) ::SendMessage(m_preview.m_hWnd, WM_USER_PREVIEW_RESTORE, 0, 0);
    if (FrameNeighbours::ScreenCaptureActive()) {
        // The record key again ends the capture, as the button that shows it running does.
        const bool fast = GetButtonState(ID_BT_VSCAPFAST) == 1;
        // The button handlers act on the state that a click would have left, so it is set to 0
        // first to send them into their stopping branch.
        SetButtonState(fast ? ID_BT_VSCAPFAST : ID_BT_VSCAP, 0);
        fast ? OnBtnVscapFast() : OnBtnVscap();
        return 0;
    }
    if (hosts.captureState.IsRecording()) {
        (void)hosts.notices.ShowMessageBox(LoadResString(844), LoadResString(638), kInformation);
        return 0;
    }
    hosts.mainWindow.DisableAd();
    hosts.mainWindow.RemoveAdEffect();
    ICaptureModuleHost& capture = Hosts().capture;
    if (!capture.Exists()) capture.Create();
    FrameNeighbours::PublishScreenCapture(true);
    SetCaptureButtons(1, 0);
    EnableButton(ID_BT_VSCAPFAST, FALSE);
    // The key path does not call the module's Start(): the module is created if need be, the
    // panel's state is set and the module then receives the key itself.
    ForwardKeyToCapture(code, recordCode);
    return 0;
}

// Runs ahead of the first key, start or fast start the module gets. The flag is used up by the
// first call, so callers check or create the module beforehand.
void CRenderDlg::SendUserFolderOnce() {
    if (m_captureUserNameSent) return;
    m_captureUserNameSent = true;
    Hosts().capture.SendUserFolder();
}

void CRenderDlg::ForwardKeyToCapture(int code, int recordCode) {
    ICaptureModuleHost& capture = Hosts().capture;
    if (!capture.Exists()) return;
    SendUserFolderOnce();
    // Two codes share one integer: the pressed one in the upper 16 bits, the record key's in the
    // lower. 155 and 120 give 0x009B0078.
    capture.OnKeyStart(m_keyText, (code << 16) | (recordCode & 0xFFFF));
}

// A missing module or export leaves the panel without hot keys; nothing is reported.
void CRenderDlg::LoadHookModule() {
    CString path;
    path.Format(L"%s/hookkey/Tessil.so", GetModulePath());
    m_hookModule = LoadLibrary(path.GetString());
    if (m_hookModule == nullptr) return;
    KeyHookExports hook;
    // The hook gets the panel's window and the message to send, so this must run after the window
    // is created. The module stays loaded even if its exports do not resolve; UnloadHookModule()
    // frees it.
    if (ResolveModuleExports(m_hookModule, hook.Table())) hook.SetKeyHookMessage(m_hWnd, KeyStartMessage());
}

void CRenderDlg::UnloadHookModule() {
    if (m_hookModule == nullptr) return;
    KeyHookExports hook;
    // The exports are resolved again because their pointers were local to LoadHookModule(). The
    // hook is told to forget the window before the library is freed and the window destroyed.
    if (ResolveModuleExports(m_hookModule, hook.Table())) hook.SetKeyHookMessage(nullptr, 0);
    FreeLibrary(m_hookModule);
    m_hookModule = nullptr;
}

// ---- Screen capture
// --------------------------------------------------------------------------------------------

void CRenderDlg::StartScreenCapture() {
    ICaptureModuleHost& capture = Hosts().capture;
    // Published before the module starts, so code that asks ScreenCaptureActive() during the start
    // already gets true.
    FrameNeighbours::PublishScreenCapture(true);
    if (!capture.Exists()) capture.Create();
    SendUserFolderOnce();
    capture.Start();
}

void CRenderDlg::OnBtnVscap() {
    const CRenderPanelHosts& hosts = Hosts();
    ICaptureModuleHost& capture = Hosts().capture;
    if (hosts.captureState.IsRecording()) {
        (void)hosts.notices.ShowMessageBox(LoadResString(844), LoadResString(638), kInformation);
        // The click has already switched the button on, so a refused start has to switch it off
        // again.
        SetButtonState(ID_BT_VSCAP, 0);
        return;
    }
    hosts.mainWindow.DisableAd();
    hosts.mainWindow.RemoveAdEffect();
    // The button's state on entry is the request: 1 starts a capture, anything else ends it. The
    // fast button is disabled meanwhile, so the two kinds cannot be started over each other from
    // the panel.
    if (GetButtonState(ID_BT_VSCAP) == 1) {
        SetCaptureButtons(1, 0);
        EnableButton(ID_BT_VSCAPFAST, FALSE);
        StartScreenCapture();
        hosts.mainWindow.MarkFeatureUsed(13);
    } else {
        FrameNeighbours::PublishScreenCapture(false);
        if (capture.Exists()) capture.Stop();
        SetCaptureButtons(0, 0);
        EnableButton(ID_BT_VSCAPFAST, TRUE);
    }
}

// Imitates a click on whichever button shows the capture: its state goes to 0, then its handler
// runs and takes the stopping branch. With neither button on, the normal one's handler does the
// work.
void CRenderDlg::EndScreenCapture() {
    if (GetButtonState(ID_BT_VSCAPFAST) == 1) {
        SetButtonState(ID_BT_VSCAPFAST, 0);
        OnBtnVscapFast();
    } else {
        SetButtonState(ID_BT_VSCAP, 0);
        OnBtnVscap();
    }
}

void CRenderDlg::OnBtnVscapFast() {
    const CRenderPanelHosts& hosts = Hosts();
    ICaptureModuleHost& capture = Hosts().capture;
    if (hosts.captureState.IsRecording()) {
        (void)hosts.notices.ShowMessageBox(LoadResString(844), LoadResString(638), kInformation);
        return;
    }
    hosts.mainWindow.DisableAd();
    hosts.mainWindow.RemoveAdEffect();
    // Reads the request from the button as OnBtnVscap does, with the roles of the two buttons
    // exchanged.
    if (GetButtonState(ID_BT_VSCAPFAST) != 1) {
        FrameNeighbours::PublishScreenCapture(false);
        if (capture.Exists()) capture.Stop();
        SetCaptureButtons(0, 0);
        EnableButton(ID_BT_VSCAP, TRUE);
        return;
    }
    FrameNeighbours::PublishScreenCapture(true);
    if (!capture.Exists()) capture.Create();
    SendUserFolderOnce();
    capture.FastStart();
    SetCaptureButtons(0, 1);
    EnableButton(ID_BT_VSCAP, FALSE);
    hosts.mainWindow.MarkFeatureUsed(14);
}

LRESULT CRenderDlg::OnScreenCaptureEnded(WPARAM, LPARAM) {
    FrameNeighbours::PublishScreenCapture(false);
    // The start disabled one of the two capture buttons; enabling both spares finding out which
    // kind has ended.
    for (int id : {ID_BT_VSCAP, ID_BT_VSCAPFAST, ID_BT_RECORD}) EnableButton(id, TRUE);
    SetCaptureButtons(0, 0);
    return Hosts().rightPanel.RightPanelExists() ? 0 : 1;
}

// Returns 1 to refuse while a recording runs. A wParam of 1 asks just that and leaves the clock
// alone; otherwise the count goes back to 0 and lParam 1 starts the one-second timer, while
// another value stops it.
LRESULT CRenderDlg::OnCaptureClock(WPARAM wParam, LPARAM lParam) {
    const CRenderPanelHosts& hosts = Hosts();
    if (hosts.captureState.IsRecording()) {
        (void)hosts.notices.ShowMessageBox(LoadResString(844), LoadResString(638), kInformation);
        SetButtonState(ID_BT_VSCAP, 0);
        return 1;
    }
    if (wParam == 1) return 0;
    m_elapsedSeconds = 0;
    if (lParam == 1)
        (void)SetTimer(kSecondsTimerId, 1000, nullptr);
    else
        KillTimer(kSecondsTimerId);
    return 0;
}

// lParam 1 pauses and another value resumes. Unlike OnCaptureClock it does not clear
// m_elapsedSeconds, so the count goes on from where it stood.
LRESULT CRenderDlg::OnCaptureClockPause(WPARAM, LPARAM lParam) {
    if (lParam == 1)
        KillTimer(kSecondsTimerId);
    else
        (void)SetTimer(kSecondsTimerId, 1000, nullptr);
    return 0;
}

// ---- Voice menu and host picture-in-picture
// ----------------------------------------------------------------

void CRenderDlg::OnChannelCommand(UINT id) {
    const CRenderPanelHosts& hosts = Hosts();
    if (!hosts.rightPanel.RightPanelExists()) return;
    int value = 0;
    // 65291 and 65292 choose a side and remember it in m_sideIsLeft; 65290 and 65293 post 0 and
    // leave the memory alone; 65294 returns to the remembered side. So 65292, then 65290, then
    // 65294 posts 2, 0, 2.
    switch (id) {
        case 65290:
            m_channel = 0, value = 0;
            break;
        case 65291:
            m_channel = 1, value = 1, m_sideIsLeft = 1;
            break;
        case 65292:
            m_channel = 2, value = 2, m_sideIsLeft = 0;
            break;
        case 65293:
            m_channel = 0, value = 0;
            break;
        case 65294:
            value = m_sideIsLeft != 0 ? 1 : 2, m_channel = value;
            break;
        default:
            return;
    }
    hosts.songControl.PostTrackSwitch(value);
}

void CRenderDlg::OnKeyShift(UINT id) {
    IKeyShiftHost& player = Hosts().keyShift;
    if (!player.SongPlayerExists() || id < 1 || id > 13) return;
    // Item 7 is the middle, with no shift, so it switches the shifting off; the others switch it
    // on if needed. Each item is half a unit from the next: 1 sets -3.0, 8 sets 0.5 and 13 sets
    // 3.0.
    if (id == 7)
        player.SwitchKeyShift(false);
    else if (!player.IsKeyShiftOn())
        player.SwitchKeyShift(true);
    m_keyShiftId = static_cast<int>(id);
    player.SetKeyShift((static_cast<float>(id) - 7.0f) * 0.5f);
}

// The place is laid out for a width of 480 and scaled by s. At 960 by 720 s is 2, so the small
// picture spans 600 to 960 across and 2 to 272 down; the large one starts at 440 and ends at 392.
// The preview gets the small one as rows 448 to 718, counted from the bottom.
void CRenderDlg::LayoutHostPip(int width, int height) {
    const float s = static_cast<float>(width) / 480.0f;
    const bool small = m_preview.IsPipSmall() != 0;
    m_hostPipRect.left = static_cast<LONG>(s * (small ? 300.0f : 220.0f));
    m_hostPipRect.top = static_cast<LONG>(s);
    m_hostPipRect.right = width;
    m_hostPipRect.bottom = static_cast<LONG>(s * (small ? 135.0f : 195.0f) + s);
    // The preview's rectangle counts rows from the bottom, as the frame's do.
    m_preview.SetRegionRect(m_hostPipRect.left, height - m_hostPipRect.bottom, width - 2,
                            static_cast<int>(static_cast<float>(height) - s), s);
    Hosts().hostFrame.SetHostPipRect(m_hostPipRect);
}

// Shifts the rectangle by the difference between LayoutHostPip's two sizes, 300 - 220 = 80 across
// and 195 - 135 = 60 down. At width 960, growing takes the left edge from 600 to 440 and the
// bottom from 272 to 392. It changes the present rectangle, so a call must match a real change of
// size.
void CRenderDlg::MoveHostPip(int grow) {
    int width = 480, height = 360;
    if (CFrameOutput::Exists()) CFrameOutput::Instance()->GetOutputSize(width, height);
    const float s = static_cast<float>(width) / 480.0f;
    m_hostPipRect.left += static_cast<LONG>((grow != 0 ? -80.0f : 80.0f) * s);
    m_hostPipRect.bottom += static_cast<LONG>((grow != 0 ? 60.0f : -60.0f) * s);
    Hosts().hostFrame.SetHostPipRect(m_hostPipRect);
}

// The hosts are copied into the panel, but m_song points at the song state they name, which must
// live as long as the panel uses it. Before the window exists there is no listener to move;
// OnInitDialog registers it with these parts.
void CRenderDlg::AttachHosts(const CRenderPanelHosts& hosts) {
    m_hosts.emplace(hosts);
    m_song = &hosts.song;
    m_preview.AttachHost(hosts.preview);
    // A panel handed other parts while its window lives hears the song they hand it.
    if (m_songStateListener != nullptr && m_songStateSource != &hosts.songControl) {
        if (m_songStateSource != nullptr) m_songStateSource->RemoveStateListener(m_songStateListener.get());
        m_songStateSource = &hosts.songControl;
        m_songStateSource->AddStateListener(m_songStateListener.get());
    }
    // The media control bar the panel made asks its share of the same parts.
    if (CMediaControlDlg::Exists()) CMediaControlDlg::Instance()->AttachHosts(CMediaControlHosts::Of(hosts));
}

const CRenderPanelHosts& CRenderDlg::Hosts() const {
    // Chosen on each call, so a handler sees parts attached later, and callers need no null test
    // before the first AttachHosts().
    return m_hosts ? *m_hosts : AbsentRenderPanelHosts();
}

CRenderDlg* CreateRenderPanel(CWnd* mainWnd, const RECT& place, CRecording& recording,
                              const CRenderPanelHosts& hosts) {
    CRenderDlg* panel = CRenderDlg::Instance();
    panel->AttachRecording(recording);
    panel->AttachHosts(hosts);
    // For a window that already exists this step is skipped: the call then hands over the new
    // parts and moves the panel. Null is returned when the window cannot be created.
    if (panel->m_hWnd == nullptr && !panel->Create(mainWnd)) return nullptr;
    panel->MoveWindow(place.left, place.top, place.right - place.left, place.bottom - place.top, TRUE);
    panel->ShowWindow(SW_SHOW);
    return panel;
}
