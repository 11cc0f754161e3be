// The render panel's remaining control-bar actions (camera, desktop lyrics, the song-list and right-hand
// panel switches, scene effects, audio settings), its labels and language texts, the progress slider's seek,
// the confirmations around the microphone set-up, the sound test and the mixer, and the panel's part as the
// audio settings page's and the sound test's neighbour.
#include <vector>

#include "audio/CVCCommWnd.h"
#include "audioui/MicDialogs.h"
#include "audioui/MixerNeighbours.h"
#include "audioui/SoundTestNeighbours.h"
#include "core/Paths.h"
#include "core/StringTable.h"
#include "core/UserSettings.h"
#include "karaoke/MediaSourceHost.h"
#include "karaoke/SongControl.h"
#include "karaoke/SongPlayState.h"
#include "platform/ui/MessageBeep.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowState.h"
#include "renderpanel/CaptureStateHost.h"
#include "renderpanel/HostFrameHost.h"
#include "renderpanel/LyricWindowsHost.h"
#include "renderpanel/MainWindowHost.h"
#include "renderpanel/PanelNoticesHost.h"
#include "renderpanel/RenderDlg.h"
#include "renderpanel/RightMenuHost.h"
#include "renderpanel/RightPanelLinkHost.h"
#include "renderpanel/SceneEffectHost.h"
#include "renderpanel/SettingsDialogHost.h"
#include "video/MySourceCameraDll.h"

namespace {

// 36 is 32 + 4, MB_ICONQUESTION with MB_YESNO, so the box offers Yes and No, and kAnswerYes is the
// Win32 IDYES that a Yes returns.
constexpr UINT kYesNoQuestion = 36;
constexpr int kAnswerYes = 6;
// The settings dialog's audio page.
constexpr int kAudioSettingsTab = 65378;
// Commands the right-hand menu panel takes after the list buttons: its song list and its first page.
constexpr int kRightMenuSongList = 65379;
constexpr int kRightMenuFirstPage = 65377;

// The labels' look: white on the bar's blue, the song information scrolling back and forth.
constexpr COLORREF kLabelBackground = 0xCB8B1C;
constexpr COLORREF kSongInfoText = 0xF5F5F5;
// A COLORREF keeps red in its low byte: 0xF3E8E6 is red E6, green E8 and blue F3, the reverse of
// the usual RRGGBB order.
constexpr COLORREF kPlayLengthText = 0xF3E8E6;
constexpr int kSongInfoInterval = 50;

// Fields not set here stay zero from the value initialisation. The positive height asks for a cell
// 12 units high, where a negative one would ask for a character height.
LOGFONTW LabelFont() {
    LOGFONTW font{};
    font.lfHeight = 12;
    font.lfWeight = 400;
    font.lfCharSet = DEFAULT_CHARSET;
    const wchar_t face[] = L"宋体";
    // The array's size counts the terminator, so three elements are copied here and the name
    // arrives closed. A longer face must still fit lfFaceName with its terminator.
    for (std::size_t i = 0; i < sizeof(face) / sizeof(face[0]); ++i) font.lfFaceName[i] = face[i];
    return font;
}

// The panel as the audio settings page sees it.
class PanelMixerNeighbours final : public IMixerNeighbours {
public:
    // The object holds no panel pointer. Calls that need the panel look it up each time, so the
    // settings page may call while no panel exists and gets a harmless default.
    bool RenderPanelExists() override { return CRenderDlg::Exists() != 0; }
    void SoftWareMixInit() override {
        if (CRenderDlg::Exists()) CRenderDlg::Instance()->SoftWareMixInit();
    }
    void DoEQSettings(std::vector<CString>& texts) override {
        // Cleared before the panel is looked for: without a panel the caller gets an empty list,
        // not the texts it passed in.
        texts.clear();
        if (CRenderDlg::Exists()) CRenderDlg::Instance()->DoEQSettings(texts);
    }
    void ShowMicInputTip(CWnd* parent) override { (void)MicInputTipOpener().OpenMicInputTip(parent); }
    HWND MainWindow() override {
        return CRenderDlg::Exists() ? CRenderDlg::Instance()->Hosts().mainWindow.GetMainWnd() : nullptr;
    }
};

// The panel as the sound test and the microphone dialogs see it.
class PanelSoundTest final : public ISoundTestRenderPanel {
public:
    // The pointer is borrowed, so this object has to go before the panel does;
    // UninstallAudioNeighbours sees to that.
    explicit PanelSoundTest(CRenderDlg* panel) : m_panel(panel) {}
    void Post(UINT message, WPARAM wParam, LPARAM lParam) override {
        // PostMessage with a null window would put the message in the calling thread's own queue,
        // so without a window it is dropped.
        if (m_panel->m_hWnd != nullptr) ::PostMessage(m_panel->m_hWnd, message, wParam, lParam);
    }
    // This is the same atomic flag that DeleteSoftMixTestFile tests and sets and that
    // RunSoftMixTest(false) clears, so a change made through SetSoundTestRunning also steers those
    // methods.
    bool IsSoundTestRunning() override { return m_panel->SongState().soundTestRecording.load(); }
    void SetSoundTestRunning(bool running) override {
        m_panel->SongState().soundTestRecording.store(running);
    }
    void StopAll() override { m_panel->StopAll(); }
    void DeleteSoftMixTestFile() override { m_panel->DeleteSoftMixTestFile(); }
    void RunSoftMixTest(bool run) override { m_panel->RunSoftMixTest(run); }

private:
    CRenderDlg* m_panel;
};

PanelMixerNeighbours g_mixerNeighbours;
// Unlike the stateless object above, this one is bound to a particular panel, so it is made at
// install and released at uninstall.
std::unique_ptr<PanelSoundTest> g_soundTest;

}  // namespace

// ---- Labels and language
// ---------------------------------------------------------------------------------------

void CRenderDlg::SetUpLabels() {
    const LOGFONTW font = LabelFont();
    // Each label is set up only once it has a window; a label without one is skipped and the other
    // is still done.
    if (m_songInfo.m_hWnd != nullptr) {
        m_songInfo.SetTextFont(&font);
        m_songInfo.SetTextColor(kSongInfoText);
        m_songInfo.SetBkColor(kLabelBackground);
        m_songInfo.SetScrollMode(1);
        m_songInfo.SetInterval(kSongInfoInterval);
        SetSongInfo(L"美声美色，畅享视听新体验！");
    }
    if (m_playLength.m_hWnd != nullptr) {
        m_playLength.SetTextFont(&font);
        m_playLength.SetTextColor(kPlayLengthText);
        m_playLength.SetBkColor(kLabelBackground);
        SetPlayLength(L"00:00");
    }
    // The list buttons start as the user left the right-hand panel.
    if (UserSettings::Instance()->GetDisplayTips() != 0) {
        // These are the states ToggleKtvList leaves after hiding the menu panel: list button 0, B
        // button 1, tip 1024. The other branch takes the tip of the shown state, 1022.
        SetButtonState(ID_BT_KTVLISTB, 1);
        SetButtonState(ID_BT_KTVLIST, 0);
        SetKtvListTip(1024);
    } else {
        SetButtonState(ID_BT_KTVLIST, 1);
        SetKtvListTip(1022);
    }
}

void CRenderDlg::SetKtvListTip(UINT text) {
    const CString tip = LoadResString(text);
    (void)AddButton(ID_BT_KTVLIST, L"BT_KTVLIST", tip);
    // The button can be missing, so the lookup is checked before the tip is set on the button
    // itself.
    if (CSkinButton* button = GetButton(ID_BT_KTVLIST)) {
        CStringArray tips;
        tips.Add(tip);
        button->SetToolTips(tips, TRUE);
    }
}

void CRenderDlg::SetLanguageTexts() {
    AddControlBarButtons(true);
    LoadButtonTexts(GetSkinFolder() + L"/RenderDlgRes/RenderDlgSkin.ini");
}

// ---- Buttons
// ---------------------------------------------------------------------------------------------------

void CRenderDlg::OnBtnCamera() {
    const CRenderPanelHosts& hosts = Hosts();
    if (!hosts.rightPanel.RightPanelExists()) return;
    hosts.mainWindow.DisableAd();
    // The button's state is taken as the wanted state and posted on. Whether the camera really
    // started is not known yet; OnCameraCheck finds out later.
    const int open = GetButtonState(ID_BT_CAMERA);
    hosts.rightPanel.PostSelectCameraPage(open);
    // Handled after the panel's camera start, which is posted before it.
    if (open == 1) (void)PostMessage(WM_USER_CAMERA_CHECK, 0, 0);
    hosts.mainWindow.MarkFeatureUsed(0);
}

LRESULT CRenderDlg::OnCameraCheck(WPARAM, LPARAM) {
    // The user may have switched the camera off between the post and this call; then there is
    // nothing to report.
    if (GetButtonState(ID_BT_CAMERA) != 1) return 0;
    // Without a device the camera module stops again at once and the still picture stays.
    CMySourceCameraDll* camera = CMySourceCameraDll::Exists() ? CMySourceCameraDll::Instance() : nullptr;
    // All three conditions must hold. A module that runs with a device number of 0 still counts as
    // no camera, and the button goes back to 0.
    if (camera != nullptr && camera->IsRunning() != 0 && camera->DeviceNumber() > 0) return 0;
    // Reset before the box opens, so that another check handled meanwhile finds state 0 and
    // returns without a second box.
    SetButtonState(ID_BT_CAMERA, 0);
    (void)Hosts().notices.ShowMessageBox(L"没有找到摄像头。请连接摄像头后再试，或改用图片、媒体文件。",
                                         LoadResString(637), MB_OK | MB_ICONASTERISK);
    return 0;
}

void CRenderDlg::OnBtnLyric() {
    const CRenderPanelHosts& hosts = Hosts();
    // Without the right-hand panel a click can only end in the off state, even when no lyrics
    // window exists.
    if (hosts.lyricWindows.DesktopLyricsExists() || !hosts.rightPanel.RightPanelExists()) {
        hosts.lyricWindows.SetLyricsHidden(true);
        SetButtonState(ID_BT_LYRIC, 0);
        return;
    }
    hosts.lyricWindows.SetLyricsHidden(false);
    hosts.lyricWindows.CreateDesktopLyrics();
    hosts.songControl.SetSongTimer(1);
    hosts.mainWindow.MarkFeatureUsed(18);
    SetButtonState(ID_BT_LYRIC, 1);
}

LRESULT CRenderDlg::OnDesktopLyrics(WPARAM wParam, LPARAM) {
    const CRenderPanelHosts& hosts = Hosts();
    const bool exists = hosts.lyricWindows.DesktopLyricsExists();
    // Only a request that differs from the present state acts: 1 with the window already there, 0
    // without it, or another value changes nothing.
    if (wParam == 1 && !exists) {
        hosts.lyricWindows.SetLyricsHidden(false);
        hosts.lyricWindows.CreateDesktopLyrics();
        hosts.songControl.SetSongTimer(1);
    } else if (wParam == 0 && exists) {
        hosts.lyricWindows.SetLyricsHidden(true);
    }
    return 0;
}

LRESULT CRenderDlg::OnShowCameraPage(WPARAM, LPARAM) {
    const CRenderPanelHosts& hosts = Hosts();
    if (!hosts.rightPanel.RightPanelExists()) return 0;
    // The camera's running state is read straight after this call, hence the Send call here, where
    // OnBtnCamera posts and has the outcome checked later.
    hosts.rightPanel.SendSelectCameraPage(1);
    const bool running =
        CMySourceCameraDll::Exists() != 0 && CMySourceCameraDll::Instance()->IsRunning() != 0;
    SetButtonState(ID_BT_CAMERA, running ? 1 : 0);
    return 0;
}

LRESULT CRenderDlg::OnShowMicTip(WPARAM, LPARAM) {
    Hosts().notices.ShowMicTip();
    return 0;
}

LRESULT CRenderDlg::OnCloseDesktopLyrics(WPARAM, LPARAM) {
    const CRenderPanelHosts& hosts = Hosts();
    if (hosts.lyricWindows.DesktopLyricsExists()) hosts.lyricWindows.DestroyDesktopLyrics();
    return 0;
}

void CRenderDlg::ToggleKtvList() {
    IRightMenuHost& n = Hosts().rightMenu;
    // The menu panel's own visibility decides the direction, not the button states, and both
    // buttons are then set to opposite values to match it.
    if (n.IsRightMenuShown()) {
        n.ShowRightMenu(false);
        SetButtonState(ID_BT_KTVLIST, 0);
        SetButtonState(ID_BT_KTVLISTB, 1);
        SetKtvListTip(1024);
    } else {
        n.ShowRightMenu(true);
        n.DockRightMenu();
        SetButtonState(ID_BT_KTVLIST, 1);
        SetButtonState(ID_BT_KTVLISTB, 0);
        SetKtvListTip(1022);
    }
    n.UpdateModeMenuItem();
}

void CRenderDlg::OnBtnKtvList() {
    ToggleKtvList();
    IRightMenuHost& n = Hosts().rightMenu;
    // Asked again after the toggle, this gives the new state. If the click has just hidden the
    // menu panel, no command is posted.
    if (n.IsRightMenuShown()) n.PostRightMenuCommand(kRightMenuSongList);
}

void CRenderDlg::OnBtnKtvListB() {
    ToggleKtvList();
    IRightMenuHost& n = Hosts().rightMenu;
    if (n.IsRightMenuShown()) n.PostRightMenuCommand(kRightMenuFirstPage);
}

void CRenderDlg::SetKtvListButtonState(int state) {
    // This changes whether the button is enabled, not its pressed state; any non-zero value
    // enables it.
    EnableButton(ID_BT_KTVLIST, state != 0 ? TRUE : FALSE);
}

void CRenderDlg::OnBtnSceneEffect() {
    ISceneEffectHost& n = Hosts().sceneEffect;
    // There are three cases: a missing window is created, a hidden one is shown docked, and a
    // visible one is left as it is.
    if (!n.SceneEffectExists())
        n.CreateSceneEffect();
    else if (!n.IsSceneEffectVisible())
        n.ShowSceneEffectDocked();
}

void CRenderDlg::OnAudioAdjust() {
    // ConfirmStopAll returns true when the user refused, so a true answer leaves without opening
    // the dialog.
    if (ConfirmStopAll(0)) return;
    Hosts().settings.ShowSettingsDialog();
}

// ---- Seek
// ------------------------------------------------------------------------------------------------------

void CRenderDlg::OnProgressReleased(NMHDR*, LRESULT* result) {
    if (result != nullptr) *result = 0;
    const CRenderPanelHosts& hosts = Hosts();
    CSkinSlider* slider = GetProgressSlider();
    // A position is taken only once the drag has ended, and a song still downloading is not
    // sought.
    if ((slider != nullptr && slider->IsDragging()) || hosts.songControl.IsSongDownloading()) return;
    if (m_song->scoringSong.load()) {
        // Such a song cannot be sought: the thumb goes back to where the song plays.
        if (m_progress.m_hWnd != nullptr) m_progress.SetPos(hosts.songControl.GetSongPosition());
        return;
    }
    // The slider's position goes to SeekSong unconverted, just as GetSongPosition goes to SetPos
    // above, so the slider's range has to stay in the song position's units.
    if (hosts.rightPanel.RightPanelExists()) hosts.songControl.SeekSong(GetProgressPos());
}

// ---- Hot keys
// --------------------------------------------------------------------------------------------------

// ---- Confirmations
// ---------------------------------------------------------------------------------------------

bool CRenderDlg::OpenMicSetup(int mode) {
    // Mode 1 only asks whether everything may be stopped, and the refusal is negated: true means
    // go ahead. Other modes run the set-up without asking and report true.
    if (mode == 1) return !ConfirmStopAll(0);
    Hosts().notices.RunMicSetup();
    return true;
}

void CRenderDlg::StopAll() {
    const CRenderPanelHosts& hosts = Hosts();
    // Recording is ended before the song is stopped, and its button is reset along with it.
    if (hosts.captureState.IsRecording()) {
        SetButtonState(ID_BT_RECORD, 0);
        hosts.captureState.StopRecording();
    }
    // OnBtnStop is the button's own handler, so it is called only while a song is playing or
    // paused.
    if (m_song->playerState.load() == kPaused || m_song->playerState.load() == kPlaying) OnBtnStop();
    const int media = hosts.media.GetMediaPlayState();
    if (media == 2 || media == 3) hosts.media.StopMedia();
    if (hosts.captureState.IsScreenCaptureRecording()) EndScreenCapture();
    const HWND settings = hosts.settings.GetSettingsWnd();
    // A settings window that exists but is hidden is left alone.
    if (settings != nullptr && ::IsWindowVisible(settings)) hosts.settings.CloseSettingsDialog();
    // The last argument is 1 at this start of the sound test; RunSoftMixTest(false) sends the same
    // message with 0 at its end.
    PostToClientsIfReady(VCCOMMWND_MSG_SOUNDTEST_STATE, 0, 1);
    // While this flag is set, WriteTotalGrade returns false and no grade reaches the clients.
    // RunSoftMixTest(false) clears it.
    m_song->soundTestStopAll.store(true);
}

LRESULT CRenderDlg::OnMixerOpenPrompt(WPARAM, LPARAM) {
    const CRenderPanelHosts& hosts = Hosts();
    const HWND settings = hosts.settings.GetSettingsWnd();
    // The question is asked only while the settings window is visible on its audio page; otherwise
    // the result is 0, as after a Yes.
    if (settings == nullptr || !::IsWindowVisible(settings) ||
        hosts.settings.GetSettingsTab() != kAudioSettingsTab)
        return 0;
    const int answer = hosts.notices.ShowMessageBox(L"调音台已开启,您将无法播放或录制,是否关闭调音台?",
                                                    LoadResString(638), kYesNoQuestion);
    // 1 tells the sender that the user keeps the mixer open; 0 means that nothing stands in the
    // way.
    if (answer != kAnswerYes) return 1;
    hosts.settings.CloseSettingsDialog();
    return 0;
}

// ---- The panel as a neighbour, and its end
// ------------------------------------------------------------------

void CRenderDlg::InstallAudioNeighbours() {
    mixerpage::InstallNeighbours(&g_mixerNeighbours);
    g_soundTest = std::make_unique<PanelSoundTest>(this);
    // The registry receives a plain pointer while g_soundTest keeps ownership, so the entry must
    // be withdrawn before the object is released.
    SoundTestNeighbours::InstallRenderPanel(g_soundTest.get());
}

void CRenderDlg::UninstallAudioNeighbours() {
    // Only the panel's own entries go; another owner's stay.
    if (&mixerpage::Neighbours() == &g_mixerNeighbours) mixerpage::InstallNeighbours(nullptr);
    if (g_soundTest != nullptr && SoundTestNeighbours::RenderPanel() == g_soundTest.get())
        SoundTestNeighbours::InstallRenderPanel(nullptr);
    // Released last, after the registry entry that may point to it has been taken out.
    g_soundTest.reset();
}

void CRenderDlg::ShutDownSoundParts() {
    // The neighbours go first, so that neither the settings page nor the sound test can reach the
    // panel through them while its parts are being taken down.
    UninstallAudioNeighbours();
    if (m_hWnd != nullptr) m_songInfo.StopScroll();
    const CRenderPanelHosts& hosts = Hosts();
    if (hosts.hostFrame.HostFrameExists()) hosts.hostFrame.DeleteHostFrame();
    // The key-shift menu hangs in the voice menu: it is taken out first so that each menu ends once.
    if (m_voiceMenu != nullptr && m_voiceMenu->m_hMenu != nullptr && m_keyShiftMenu != nullptr) {
        const UINT count = m_voiceMenu->GetMenuItemCount();
        for (UINT i = 0; i < count; ++i) {
            CMenu* sub = m_voiceMenu->GetSubMenu(static_cast<int>(i));
            // The handles are compared, not the CMenu objects, because the handle identifies the
            // menu whichever object wraps it.
            if (sub != nullptr && sub->m_hMenu == m_keyShiftMenu->m_hMenu) {
                // RemoveMenu detaches the submenu without destroying it, whereas DeleteMenu would
                // destroy it. Destroying a menu also destroys its attached submenus, so a
                // key-shift menu left in place would end with the voice menu and again through its
                // own object.
                m_voiceMenu->RemoveMenu(i, MF_BYPOSITION);
                break;
            }
        }
    }
    m_voiceMenu.reset();
    m_keyShiftMenu.reset();
    ISceneEffectHost& scene = Hosts().sceneEffect;
    if (scene.SceneEffectExists()) scene.DestroySceneEffect();
}
