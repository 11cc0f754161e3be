// CRenderDlg: the left part of the main window, a skinned child dialog (template 136) that hosts the live
// preview and the player's control bar. It owns the 42 ms frame timer (6) that drives the video pipeline,
// installs itself as the frame output's render panel, and mirrors the song player's state, which the
// right-hand panel drives, in its buttons, progress slider and texts. The song's play state, volumes and
// flags are the shell's one model (CSongPlayState), which the panel is handed with its parts as it is made
// (CRenderPanelHosts) and shows and sets, never owns. A singleton created by the main window
// (CreateRenderPanel) that lives until exit. UI thread only.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/Singleton.h"
#include "interfaces/IFrameNeighbours.h"
#include "karaoke/SongPlayState.h"
#include "platform/mfc/CToolTipCtrl.h"
#include "platform/ui/GlobalKeys.h"
#include "renderpanel/ControlBarButtons.h"
#include "renderpanel/RenderDlgMessages.h"
#include "renderpanel/RenderPanelHosts.h"
#include "renderpanel/StaticEx.h"
#include "skin/BmpBkDlg.h"
#include "skin/MenuEx.h"
#include "skin/SkinSlider.h"
#include "skin/StaticScroll.h"
#include "video/IRecordingListener.h"

constexpr UINT IDD_RENDER_PANEL = 136;
// Template 136 names this class, so that messages from other processes are judged by the panel's own list.
constexpr wchar_t kRenderPanelClass[] = L"VexaRenderPanel";
constexpr UINT IDC_PREVIEW = 1024;
constexpr UINT IDC_PLAY_PROGRESS = 1231;
constexpr UINT IDC_SONG_INFO = 1262;
constexpr UINT IDC_PLAY_LENGTH = 1261;
constexpr UINT IDC_MIC_VOLUME = 1225;
constexpr UINT IDC_WAVE_VOLUME = 1230;

// The control bar's button ids (ID_BT_...) are in renderpanel/ControlBarButtons.h.

// The voice menu: the song's channels, the audio settings and (commands 1 to 13) the key shift.
constexpr int ID_VOICE_STEREO = 65290;
constexpr int ID_VOICE_LEFT = 65291;
constexpr int ID_VOICE_RIGHT = 65292;
constexpr int ID_AUDIO_ADJUST = 65282;

// The song player's and the other windows' messages to the panel, named as the shell names them.
using renderpanel::WM_USER_CAPTURE_CLOCK;
using renderpanel::WM_USER_CAPTURE_CLOCK_PAUSE;
using renderpanel::WM_USER_CAPTURE_ENDED;
using renderpanel::WM_USER_CLOSE_DESKTOP_LYRICS;
using renderpanel::WM_USER_DESKTOP_LYRICS;
using renderpanel::WM_USER_ENABLE_PLAYER_BUTTONS;
using renderpanel::WM_USER_ENABLE_SOURCE_BUTTON;
using renderpanel::WM_USER_HOTKEYS_CHANGED;
using renderpanel::WM_USER_MIXER_OPEN_PROMPT;
using renderpanel::WM_USER_PLAY_ERROR;
using renderpanel::WM_USER_PLAY_STATE;
using renderpanel::WM_USER_PROGRESS_RESET;
using renderpanel::WM_USER_SHOW_CAMERA_PAGE;
using renderpanel::WM_USER_SHOW_RECORD_PROMPT;
using renderpanel::WM_USER_SONG_LENGTH;
using renderpanel::WM_USER_SONG_OPENING;
using renderpanel::WM_USER_SONG_PAUSED;
using renderpanel::WM_USER_SONG_STARTED;
using renderpanel::WM_USER_SONG_STOPPED;

// Recording: a module reports a failed recording, a stop request and the record button's disabling; the
// pending prompt's turn is renderpanel::WM_USER_SHOW_RECORD_PROMPT.
constexpr UINT WM_USER_RECORD_ERROR = WM_USER + 9;
constexpr UINT WM_USER_DISABLE_RECORD = WM_USER + 17;
constexpr UINT WM_USER_STOP_RECORDING = WM_USER + 30;
// Posted to itself behind the camera button's request to the right-hand panel: whether the camera came up.
constexpr UINT WM_USER_CAMERA_CHECK = WM_USER + 31;

class CClientAudioFeed;
class CRecordVideoPromptDlg;
class CRecording;
class ISongControl;

// The song's length and position in seconds.
struct SongLengthInfo {
    double length = 0;
    double position = 0;
};
// Posts the song length to the panel; the information is freed when the post fails or the message is dropped.
BOOL PostSongLength(HWND panel, double length, double position);

class CRenderDlg : public CBmpBkDlg,
                   public IFrameRenderPanel,
                   public IRecordingListener,
                   public Singleton<CRenderDlg> {
    friend class Singleton<CRenderDlg>;

public:
    static constexpr UINT_PTR kSecondsTimerId = 5;

    // Player states.
    enum {
        kStopped = CSongPlayState::kStopped,
        kPaused = CSongPlayState::kPaused,
        kPlaying = CSongPlayState::kPlaying,
        kOpening = CSongPlayState::kOpening,
        kEnded = CSongPlayState::kEnded,
        kLengthKnown = CSongPlayState::kLengthKnown
    };

    BOOL Create(CWnd* parent);
    using CBmpBkDlg::Create;
    BOOL DestroyWindow() override;
    CString GetSkinFile() override;
    void SetLanguageTexts() override;

    // The media control bar's output mirror (which the bar also pushes to the frame loop).
    bool IsOutputMirrored();

    // IFrameRenderPanel.
    HWND GetRenderPanelWnd() override { return m_hWnd; }
    void SetCaptureButtons(int record, int fast) override;
    void DrawHostPipBorder(VideoFrameRef& frame, int width, int height) override {
        m_preview.DrawRegionRect(frame, width, height);
    }

    // The song's play state the panel shows and sets: the shell's one model, handed to the panel with its
    // parts as it is made (one of its own before then).
    CSongPlayState& SongState() { return *m_song; }
    int GetPlayState() const { return m_song->playerState.load(); }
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
    // The host picture-in-picture button was pressed on (the next press switches it off), and the camera's
    // source gave way to another as it went on. Whether it is on, and swapped, is published to the frame
    // loop (FrameNeighbours::HostPipActive).
    bool IsHostPipPending() const { return m_hostPipPending; }
    bool HasHostPipSwitchedSource() const { return m_hostPipSwitchedSource; }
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
    // Ends a running screen capture as a second press of its own button does: the module stops and both
    // capture buttons are off and usable. A fast capture disabled the ordinary button, so its own ends it.
    void EndScreenCapture();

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

    // ---- Volumes, voice menus, host picture-in-picture and the rest of the control bar
    // (RenderDlgVolumes.cpp, RenderDlgActions.cpp).
    // The sliders from the sound parts: the microphone 0..1000 (50 without the mixer), the song 0..100.
    void InitVolumeSliders();
    // Mirrors the microphone's mute in its button and slider; true when the microphone is on.
    bool RefreshMicButton();
    void BuildKeyShiftMenu();
    void BuildVoiceMenu();
    void UpdateKeyShiftMenu();
    CMenuEx* GetVoiceMenu() const { return m_voiceMenu.get(); }
    CMenuEx* GetKeyShiftMenu() const { return m_keyShiftMenu.get(); }
    // The voice menu's channel items enabled as for a press of 65390 now.
    void PrepareVoiceMenu();
    CSkinSlider* GetMicSlider();
    CSkinSlider* GetWaveSlider();
    // The progress slider, drawn from the panel's ProgressSliderSkin.ini.
    CSkinSlider* GetProgressSlider();
    // The microphone button's own tooltip text (a failure to switch the microphone).
    const CString& GetMicTip() const { return m_micTip; }
    CStaticScroll& SongInfoLabel() { return m_songInfo; }
    CStaticScroll& PlayLengthLabel() { return m_playLength; }

    void OnBtnPhone();
    void OnBtnWave();
    void OnBtnVoiceLine();
    void OnBtnHostPip();
    void OnBtnCamera();
    void OnBtnLyric();
    void OnBtnKtvList();
    void OnBtnKtvListB();
    void OnBtnSceneEffect();
    void OnAudioAdjust();
    // Shows or hides the right-hand menu panel and turns 65386 and 65387 over.
    void ToggleKtvList();
    void SetKtvListButtonState(int state);
    // mode 1: true unless the user refuses to stop what runs; otherwise the microphone set-up, true.
    bool OpenMicSetup(int mode);
    // Before the sound test: stops the recording, the song, the media file and the screen capture, and
    // closes the settings window.
    void StopAll();
    BOOL PreTranslateMessage(MSG* msg) override;

protected:
    static const CMessageTable& MessageTable();
    const CMessageTable& GetMessageTable() const override { return MessageTable(); }
    BOOL OnInitDialog() override;
    void OnTimer(UINT_PTR id) override;

private:
    CRenderDlg();
    ~CRenderDlg() override;

    void CreateControlButtons();
    // Registers the control bar's buttons with their tips (two for a two-state button): as made, or with the
    // tips of a language refresh, which leaves out a row without one.
    void AddControlBarButtons(bool languageRefresh);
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
    LRESULT OnScreenCaptureEnded(WPARAM wParam, LPARAM lParam);
    LRESULT OnCaptureClock(WPARAM wParam, LPARAM lParam);
    LRESULT OnCaptureClockPause(WPARAM wParam, LPARAM lParam);
    void SendUserFolderOnce();
    void LoadHookModule();
    void UnloadHookModule();
    void ForwardKeyToCapture(int code, int recordCode);

    // The panel's subscription to the song's state, from its initialisation until its window goes; the song
    // it subscribed to is kept to be left.
    class SongStateListener;
    std::unique_ptr<SongStateListener> m_songStateListener;
    ISongControl* m_songStateSource = nullptr;
    void LeaveSongState();

    int m_trackButtonState = 0;
    int m_sideIsLeft = 0;
    int m_trackMode = 0;
    CStaticEx m_preview;
    CSkinSlider m_progress;
    CSongPlayState* m_song;
    int m_playerButtonsLocked = 1;
    bool m_installed = false;
    int m_channel = 0;
    int m_keyShiftId = 7;
    int m_elapsedSeconds = 0;
    int m_hotKeysSuspended = 0;
    CString m_keyText;
    bool m_captureUserNameSent = false;
    HMODULE m_hookModule = nullptr;
    RECT m_hostPipRect{};
    bool m_hostPipPending = false;
    bool m_hostPipSwitchedSource = false;
    CString m_songInfoText;
    CString m_playLengthText = L"00:00";

    // ---- Sound settings (RenderDlgSound.cpp) ----
public:
    // Opens the stored capture and playback devices (the first listed for a vanished one, stored back), then
    // the mixing mode and the voice settings. Nothing while recording or while a song plays or is paused.
    void SelectAudioDevices();
    // 1: software mixing; any other mode: hardware mixing.
    void SetSoftwareMixing(int mode);
    // The microphone mode from the software-mixing flag and every stored voice setting as the module's
    // parameters.
    void SoftWareMixInit();
    // The stored preset's ten gains as texts, each sent to the module; empty unless there are exactly ten.
    void DoEQSettings(std::vector<CString>& texts);
    LRESULT OnMicSetup(WPARAM wParam, LPARAM lParam);

private:
    // Recording, or a song plays or is paused: the devices and the mixing mode stay as they are.
    bool SoundSettingsLocked();

    // ---- The client audio feed and the sound test (RenderDlgFeed.cpp) ----
public:
    // Starts the client channel and the feed of the mix into it when the soft-mix output part exists.
    void StartClientFeed();
    // Removes the feed's listener first, then ends the channel and frees the feed's buffers.
    void StopClientFeed();
    // Null until the panel's initialisation made it.
    CClientAudioFeed* GetClientFeed() const { return m_clientFeed.get(); }
    // The sound test: its flag set and an earlier recording deleted, the first prompt played; the recording
    // of the mix opened and closed; its playback (true) or its end (false).
    void DeleteSoftMixTestFile();
    void StartMixRecording();
    void StopMixRecording();
    void RunSoftMixTest(bool start);
    const CString& GetSoftMixTestFile() const { return m_softMixTestFile; }
    // The start switches: "-m" with "-s" switches software mixing on, "-m" alone hardware mixing.
    void ApplyMixingSwitches();
    // Tells the channel's clients what kind of picture the source page's button now gives: 2 a media file
    // (65382), 0 the camera (65383), 1 the slide show (65384), -1 anything else.
    void NotifySourceKind(int sourceButton);
    // A scored song's result (the grade part's five sub-scores, the score, the song's name) into the
    // channel's score block, while its clients are served and no sound test runs: the test's songs are
    // nobody's singing. True when it was written.
    bool WriteTotalGrade(const std::int32_t subScores[5], int score, const std::string& song);

private:
    // Posts to the channel's clients while it runs.
    void PostToClientsIfReady(UINT message, WPARAM wParam, LPARAM lParam);
    // The feed, made on first use with the closing flag and the sound test's state to watch.
    CClientAudioFeed& MakeClientFeed();

    std::unique_ptr<CClientAudioFeed> m_clientFeed;
    CString m_softMixTestFile;

    // ---- Recording and photos (RenderDlgRecording.cpp) ----
public:
    static constexpr UINT_PTR kRecordClockTimerId = 4;
    static constexpr UINT kRecordClockMs = 1000;

    // The recording the record button starts and stops (borrowed: the frame loop's, which outlives the
    // panel's window); the panel is its listener until the window goes.
    void AttachRecording(CRecording& recording);
    CRecording* GetRecording() const { return m_recording; }
    // The parts around the panel, handed in by its owner as it is made (borrowed: they outlive the panel, or
    // their owner hands the panel the absent ones before they go); the media control bar gets its share.
    void AttachHosts(const CRenderPanelHosts& hosts);
    // The handed-in parts, or ones that answer "absent" before the panel was handed any.
    const CRenderPanelHosts& Hosts() const;
    void OnBtnRecord();
    void OnBtnGrabFrame();
    void StartRecording();
    void StopRecording();
    bool IsRecording();
    void ShowRecordPrompt(const CString& path, const CString& namePrefix) override;
    // The photo dialog for a grabbed frame, placed beside the right-hand panel; modal.
    void ShowPhotoDialog(const VideoFrameRef& frame);
    CRecordVideoPromptDlg* GetRecordPrompt() const { return m_recordPrompt.get(); }

private:
    // IRecordingListener: the writer refused a picture.
    void OnRecordingAborted() override;
    void OnRecordClock();
    // The capture buttons back, the clock off and at zero.
    void EndRecordingUi();
    void FailStart(const CString& text);
    LRESULT OnRecordError(WPARAM wParam, LPARAM lParam);
    LRESULT OnStopRecordingMsg(WPARAM wParam, LPARAM lParam);
    LRESULT OnRecordButtonOff(WPARAM wParam, LPARAM lParam);
    LRESULT RunRecordPrompt(WPARAM wParam, LPARAM lParam);

    CRecording* m_recording = nullptr;
    std::optional<CRenderPanelHosts> m_hosts;
    CString m_recordFilePath;
    std::unique_ptr<CRecordVideoPromptDlg> m_recordPrompt;
    // ---- Volumes, voice menus and the rest of the control bar.
    void SetUpLabels();
    void SetKtvListTip(UINT text);
    void SetUpVolumes();
    void ShutDownSoundParts();
    void SetMicTip(const CString& text);
    void OnMicVolumeReleased(NMHDR* header, LRESULT* result);
    void OnWaveVolumeReleased(NMHDR* header, LRESULT* result);
    void OnProgressReleased(NMHDR* header, LRESULT* result);
    LRESULT OnHotKeysChanged(WPARAM wParam, LPARAM lParam);
    LRESULT OnMixerOpenPrompt(WPARAM wParam, LPARAM lParam);
    LRESULT OnDesktopLyrics(WPARAM wParam, LPARAM lParam);
    LRESULT OnCloseDesktopLyrics(WPARAM wParam, LPARAM lParam);
    LRESULT OnShowCameraPage(WPARAM wParam, LPARAM lParam);
    // The camera button's request done: a camera that did not come up releases the button and is told.
    LRESULT OnCameraCheck(WPARAM wParam, LPARAM lParam);
    LRESULT OnShowMicTip(WPARAM wParam, LPARAM lParam);
    // The panel as the audio settings page's and the sound test's neighbour.
    void InstallAudioNeighbours();
    void UninstallAudioNeighbours();

    CStaticScroll m_songInfo;
    CStaticScroll m_playLength;
    CSkinSlider m_micVolume;
    CSkinSlider m_waveVolume;
    CToolTipCtrl m_tooltip;
    int m_tooltipEvents = 0;
    CString m_micTip;
    std::unique_ptr<CMenuEx> m_keyShiftMenu;
    std::unique_ptr<CMenuEx> m_voiceMenu;
};

// Creates the render panel as a child of the main window at place (the main window's "LeftWndPosition") with
// the recording its record button runs, and shows it; null when the window could not be made.
CRenderDlg* CreateRenderPanel(CWnd* mainWnd, const RECT& place, CRecording& recording,
                              const CRenderPanelHosts& hosts);
