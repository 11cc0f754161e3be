/*
 * Gives a render panel that has no owner a full set of hosts that do nothing, gathered in one
 * CRenderPanelHosts. An override passes its own name to Absent, which reports the role and the
 * call through LogAbsentNeighbour, and then answers with a neutral value: false, 0, null or an
 * empty string. The first four classes carry their own Absent pair, while the later ones take it
 * from AbsentCalls. The hosts keep nothing of what they are told, so a question asked after a
 * command gets the same answer as before. The exception is the play state in the set, which is a
 * real object.
 */
#include "core/AbsentNeighbour.h"
#include "core/Logger.h"
#include "karaoke/MediaSourceHost.h"
#include "karaoke/SongControl.h"
#include "karaoke/SongPlayState.h"
#include "renderpanel/CaptureModuleHost.h"
#include "renderpanel/CaptureStateHost.h"
#include "renderpanel/HostFrameHost.h"
#include "renderpanel/KeyShiftHost.h"
#include "renderpanel/LyricWindowsHost.h"
#include "renderpanel/MainWindowHost.h"
#include "renderpanel/PanelNoticesHost.h"
#include "renderpanel/PreviewHost.h"
#include "renderpanel/RenderPanelHosts.h"
#include "renderpanel/RightMenuHost.h"
#include "renderpanel/RightPanelLinkHost.h"
#include "renderpanel/SceneEffectHost.h"
#include "renderpanel/SettingsDialogHost.h"

namespace {

// A call that comes here is a part of the program that does not work (the panel was made or used without
// its owner's parts), so each kind is logged once at Error.
class CAbsentCaptureModule final : public ICaptureModuleHost {
public:
    // False is what the interface gives when there is no wrapper, so a caller that asks first
    // takes its usual path for a missing module.
    bool Exists() override { return Absent(__func__, false); }
    // Nothing is made, so Exists() still answers false afterwards. A caller has to ask again after
    // Create and not take the wrapper for granted.
    void Create() override { Absent(__func__); }
    void SendUserFolder() override { Absent(__func__); }
    void OnKeyStart(const CString&, int) override { Absent(__func__); }
    void Start() override { Absent(__func__); }
    void FastStart() override { Absent(__func__); }
    void Stop() override { Absent(__func__); }

private:
    // Lets an override with a result log and answer in one return statement. The overload with one
    // argument does the logging and also serves the void calls.
    template <typename Answer>
    static Answer Absent(const char* call, Answer answer) {
        Absent(call);
        return answer;
    }
    // __func__ has to be written in the override itself, since in here it would read "Absent". It
    // holds the bare method name without the class, so the role tells equal names apart:
    // HostFrameExists, for one, belongs to both IPreviewHost and IHostFrameHost.
    static void Absent(const char* call) { LogAbsentNeighbour("ICaptureModuleHost", call); }
};

// Answers as if the sound module had no song player part. A switch is not remembered: after
// SwitchKeyShift(true), IsKeyShiftOn() still says false.
class CAbsentKeyShift final : public IKeyShiftHost {
public:
    bool SongPlayerExists() override { return Absent(__func__, false); }
    bool IsKeyShiftOn() override { return Absent(__func__, false); }
    void SwitchKeyShift(bool) override { Absent(__func__); }
    void SetKeyShift(float) override { Absent(__func__); }

private:
    template <typename Answer>
    static Answer Absent(const char* call, Answer answer) {
        Absent(call);
        return answer;
    }
    static void Absent(const char* call) { LogAbsentNeighbour("IKeyShiftHost", call); }
};

// ShowRightMenu(true) leaves IsRightMenuShown() at false, so code that toggles by asking first
// will ask to show the menu each time.
class CAbsentRightMenu final : public IRightMenuHost {
public:
    bool IsRightMenuShown() override { return Absent(__func__, false); }
    void ShowRightMenu(bool) override { Absent(__func__); }
    void DockRightMenu() override { Absent(__func__); }
    void PostRightMenuCommand(int) override { Absent(__func__); }
    void UpdateModeMenuItem() override { Absent(__func__); }
    bool RightMenuExists() override { return Absent(__func__, false); }
    void ShowMyMusicPage() override { Absent(__func__); }
    void OpenBeautyPage() override { Absent(__func__); }

private:
    template <typename Answer>
    static Answer Absent(const char* call, Answer answer) {
        Absent(call);
        return answer;
    }
    static void Absent(const char* call) { LogAbsentNeighbour("IRightMenuHost", call); }
};

// CreateSceneEffect makes nothing and SceneEffectExists stays false, so a caller must check again
// before it counts on the effect window.
class CAbsentSceneEffect final : public ISceneEffectHost {
public:
    bool SceneEffectExists() override { return Absent(__func__, false); }
    bool IsSceneEffectVisible() override { return Absent(__func__, false); }
    void ShowSceneEffectDocked() override { Absent(__func__); }
    void CreateSceneEffect() override { Absent(__func__); }
    void DestroySceneEffect() override { Absent(__func__); }

private:
    template <typename Answer>
    static Answer Absent(const char* call, Answer answer) {
        Absent(call);
        return answer;
    }
    static void Absent(const char* call) { LogAbsentNeighbour("ISceneEffectHost", call); }
};

// The calls of one role, each kind logged once under the role's name.
template <const char* Role>
struct AbsentCalls {
    // Answer is deduced from the argument, and the override's return then converts it: nullptr
    // comes back as std::nullptr_t and becomes a null HWND, while 0.0 stays a double.
    template <typename Answer>
    static Answer Absent(const char* call, Answer answer) {
        Absent(call);
        return answer;
    }
    static void Absent(const char* call) { LogAbsentNeighbour(Role, call); }
};

// Named arrays, because a string literal cannot be a template argument while the address of an
// array with static storage can. Each array has its own address, so each role gets its own
// AbsentCalls. A new role needs its array here before its class.
constexpr char kMainWindowRole[] = "IMainWindowHost";
constexpr char kRightPanelRole[] = "IRightPanelLinkHost";
constexpr char kMediaRole[] = "IMediaSourceHost";
constexpr char kHostFrameRole[] = "IHostFrameHost";
constexpr char kCaptureStateRole[] = "ICaptureStateHost";
constexpr char kNoticesRole[] = "IPanelNoticesHost";
constexpr char kLyricWindowsRole[] = "ILyricWindowsHost";
constexpr char kSettingsRole[] = "ISettingsDialogHost";
constexpr char kSongRole[] = "ISongControl";

// AbsentCalls is a private base, as is the default for a class: the overrides can call Absent, but
// whoever holds the host through its interface does not see it.
class CAbsentMainWindow final : public IMainWindowHost, AbsentCalls<kMainWindowRole> {
public:
    // Null is also the interface's own answer for a missing main window, so a caller's ordinary
    // null check covers this case.
    HWND GetMainWnd() override { return Absent(__func__, nullptr); }
    void DisableAd() override { Absent(__func__); }
    void RemoveAdEffect() override { Absent(__func__); }
    void MarkFeatureUsed(int) override { Absent(__func__); }
    CString GetDownloadDecoderUrl() override { return Absent(__func__, CString()); }
    // The address is dropped. The log gets the name of the call and not the page that was asked
    // for.
    void OpenInBrowser(const CString&) override { Absent(__func__); }
};

class CAbsentRightPanel final : public IRightPanelLinkHost, AbsentCalls<kRightPanelRole> {
public:
    // With false here the media bar's position, pause and length handlers return 1 at once, and
    // its play, stop and seek ask nothing of the player.
    bool RightPanelExists() override { return Absent(__func__, false); }
    // 0 lies outside the media pages 65382 to 65385 that the media bar tests for, so it counts as
    // being on another page.
    int GetRightPage() override { return Absent(__func__, 0); }
    HWND GetRightPanelWnd() override { return Absent(__func__, nullptr); }
    void PostSelectCameraPage(int) override { Absent(__func__); }
    void SendSelectCameraPage(int) override { Absent(__func__); }
    void SendSwitchSource(int) override { Absent(__func__); }
    void ClearSelectedEffects() override { Absent(__func__); }
};

class CAbsentMediaSource final : public IMediaSourceHost, AbsentCalls<kMediaRole> {
public:
    int GetMediaPlayState() override { return Absent(__func__, 0); }
    void StopMedia() override { Absent(__func__); }
    double GetMediaPosition() override { return Absent(__func__, 0.0); }
    // An empty text and not "00:00": a label that shows it goes blank.
    CString FormatMediaPosition(int) override { return Absent(__func__, CString()); }
    void ResumeMedia() override { Absent(__func__); }
    void PauseMedia() override { Absent(__func__); }
    void PlayOrStopVideo() override { Absent(__func__); }
    void PlayNextVideo() override { Absent(__func__); }
    // An empty list keeps the media bar's play button from starting anything, since from the
    // stopped state it needs a count above 0.
    int GetCurrentListCount() override { return Absent(__func__, 0); }
    void SeekMedia(int) override { Absent(__func__); }
};

class CAbsentHostFrame final : public IHostFrameHost, AbsentCalls<kHostFrameRole> {
public:
    bool HostFrameExists() override { return Absent(__func__, false); }
    // False is the interface's answer when the module did not load, so the caller sees the making
    // fail and does not go on with a frame that is not there.
    bool CreateHostFrame() override { return Absent(__func__, false); }
    void DeleteHostFrame() override { Absent(__func__); }
    void SetHostPipRect(const RECT&) override { Absent(__func__); }
};

// Both questions are answered with false, so a panel about to start something of its own finds no
// recording or capture that it would have to stop first.
class CAbsentCaptureState final : public ICaptureStateHost, AbsentCalls<kCaptureStateRole> {
public:
    bool IsRecording() override { return Absent(__func__, false); }
    void StopRecording() override { Absent(__func__); }
    bool IsScreenCaptureRecording() override { return Absent(__func__, false); }
    void StopScreenCapture() override { Absent(__func__); }
};

// A message box's text goes to the log in full, since nobody sees it.
class CAbsentNotices final : public IPanelNoticesHost, AbsentCalls<kNoticesRole> {
public:
    // 0 is not the id of any message box button (IDOK is 1), so a caller that compares the result
    // with IDOK or IDYES takes the path of an answer not given.
    int ShowMessageBox(const CString& text, const CString& caption, UINT) override {
        return AbsentBox(__func__, text, caption);
    }
    // The owner window is ignored. __func__ is taken here and not in AbsentBox, so the log tells
    // this call from ShowMessageBox.
    int ShowMessageBoxOver(HWND, const CString& text, const CString& caption, UINT) override {
        return AbsentBox(__func__, text, caption);
    }
    void RunMicSetup() override { Absent(__func__); }
    void ShowMicTip() override { Absent(__func__); }
    void ShowSoundTestOnce() override { Absent(__func__); }

private:
    // Absent logs the kind of call once, but the line with caption and text is written for each
    // box, because the next box may say something else.
    static int AbsentBox(const char* call, const CString& text, const CString& caption) {
        Absent(call);
        LOG_AT(LOG_ERROR, "Render panel message box [%s]: %s", caption.ToUtf8().c_str(),
               text.ToUtf8().c_str());
        return 0;
    }
};

// CreateDesktopLyrics makes no window and DesktopLyricsExists stays false, so a button that
// toggles on that answer asks for the making again at each press.
class CAbsentLyricWindows final : public ILyricWindowsHost, AbsentCalls<kLyricWindowsRole> {
public:
    bool DesktopLyricsExists() override { return Absent(__func__, false); }
    void CreateDesktopLyrics() override { Absent(__func__); }
    void DestroyDesktopLyrics() override { Absent(__func__); }
    void SetLyricsHidden(bool) override { Absent(__func__); }
    void SetToolbarPlayButton(int) override { Absent(__func__); }
    void SetToolbarTrackButton(int) override { Absent(__func__); }
    void EnableToolbarRecordButton(bool) override { Absent(__func__); }
};

class CAbsentSettingsDialog final : public ISettingsDialogHost, AbsentCalls<kSettingsRole> {
public:
    // Null is what tells that there is no dialog. GetSettingsTab still answers 0, which says
    // nothing about that by itself.
    HWND GetSettingsWnd() override { return Absent(__func__, nullptr); }
    int GetSettingsTab() override { return Absent(__func__, 0); }
    void ShowSettingsWnd(bool) override { Absent(__func__); }
    void CloseSettingsDialog() override { Absent(__func__); }
    void ShowSettingsDialog() override { Absent(__func__); }
};

// No song, nothing played.
class CAbsentSongControl final : public ISongControl, AbsentCalls<kSongRole> {
public:
    int GetSongPosition() override { return Absent(__func__, 0); }
    // Empty for whatever position is given, so a label fed from here shows no time at all.
    CString FormatSongPosition(int) override { return Absent(__func__, CString()); }
    CString GetSongTitle() override { return Absent(__func__, CString()); }
    CString GetSongName() override { return Absent(__func__, CString()); }
    void ResumeSong() override { Absent(__func__); }
    void PauseSongPlayer() override { Absent(__func__); }
    void PlayOrStopSong() override { Absent(__func__); }
    void PlayPreviousSong() override { Absent(__func__); }
    void PlayNextSong() override { Absent(__func__); }
    void StopSong() override { Absent(__func__); }
    void PlaySelectedSong() override { Absent(__func__); }
    bool IsSongDownloading() override { return Absent(__func__, false); }
    void SeekSong(int) override { Absent(__func__); }
    void PauseSong(int) override { Absent(__func__); }
    void PostTrackSwitch(int) override { Absent(__func__); }
    void PlayPromptSong() override { Absent(__func__); }
    void PlayMediaFile(const CString&) override { Absent(__func__); }
    void SetSongTimer(int) override { Absent(__func__); }
    // A panel subscribes as it is made: without a session it hears nothing, which the log says once.
    void AddStateListener(ISongStateListener*) override { Absent(__func__); }
    // AddStateListener kept no pointer, so there is nothing to take out, and a listener that is
    // destroyed without this call leaves nothing dangling here.
    void RemoveStateListener(ISongStateListener*) override { Absent(__func__); }
};

// At namespace scope, so that they outlive a panel still there when the program's statics go.
CAbsentCaptureModule g_absentCapture;
// Objects in one file are constructed in the order of their definitions and destroyed in reverse,
// so a host that the set below refers to has to stay above it.
CAbsentKeyShift g_absentKeyShift;
CAbsentRightMenu g_absentRightMenu;
CAbsentSceneEffect g_absentSceneEffect;
CAbsentMainWindow g_absentMainWindow;
CAbsentRightPanel g_absentRightPanel;
CAbsentMediaSource g_absentMedia;
CAbsentHostFrame g_absentHostFrame;
CAbsentCaptureState g_absentCaptureState;
CAbsentNotices g_absentNotices;
CAbsentLyricWindows g_absentLyricWindows;
CAbsentSettingsDialog g_absentSettings;
// A panel made alone keeps a play state of its own, which no other part sees.
CSongPlayState g_absentSong;
CAbsentSongControl g_absentSongControl;
// Last of all, because it refers to the objects above. The preview host comes from another file
// through AbsentPreviewHost(), which just returns a reference.
const CRenderPanelHosts g_absentHosts{
    g_absentCapture,      g_absentKeyShift, g_absentRightMenu,   g_absentSceneEffect,  g_absentMainWindow,
    g_absentRightPanel,   g_absentMedia,    g_absentHostFrame,   g_absentCaptureState, g_absentNotices,
    g_absentLyricWindows, g_absentSettings, AbsentPreviewHost(), g_absentSong,         g_absentSongControl};

}  // namespace

// Each call gives the same set, so users without hosts of their own share g_absentSong as well: a
// state one of them writes there is seen by the others. The set is constructed with the program's
// statics, so it should not be asked for from another file's static initialiser.
const CRenderPanelHosts& AbsentRenderPanelHosts() {
    return g_absentHosts;
}
