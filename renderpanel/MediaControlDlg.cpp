/*
 * Runs the media control bar: play, stop and mute buttons, progress and volume sliders, the time
 * label and the mirrored output. The player reports to OnStatus, which posts to the bar's window,
 * so that m_mediaState and the controls change on the UI thread. Play and stop presses ask the
 * media host or the right-hand panel for something and leave m_mediaState to the messages that
 * follow. Volume and mute live in mediaBarVolume and mediaBarMute, outside the bar, and so outlast
 * its window. CreateInPanel attaches the hosts and makes the window; DeleteBar takes both down.
 */
#include "renderpanel/MediaControlDlg.h"

#include <cmath>
#include <cwchar>
#include <memory>

#include "audio/MediaBarSound.h"
#include "core/Paths.h"
#include "core/StringTable.h"
#include "interfaces/RightPanelMessages.h"
#include "interfaces/SoundParts.h"
#include "karaoke/MediaSourceHost.h"
#include "karaoke/SongPlayState.h"
#include "platform/controls/Trackbar.h"
#include "platform/mfc/MessageTable.h"
#include "platform/ui/MessagePayload.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowState.h"
#include "renderpanel/MainWindowHost.h"
#include "renderpanel/RightPanelLinkHost.h"
#include "skin/SkinButton.h"
#include "video/FrameNeighbours.h"
#include "video/MySourcePlayerDll.h"

namespace {

// The right-hand panel's pages on which the bar follows the player, both ends included.
constexpr int kFirstMediaPage = 65382;
constexpr int kLastMediaPage = 65385;
// The two sources the bar asks the right-hand panel's source switch for.
constexpr WPARAM kStillImageSource = 1;
constexpr WPARAM kMediaPlayerSource = 3;

constexpr COLORREF kTimeTextColour = 0xC8C8C8;
// A COLORREF is 0x00BBGGRR, so this is red 0x13, green 0x24 and blue 0x34, a dark blue.
constexpr COLORREF kTimeBackColour = 0x342413;

// The sliders through the trackbar's messages, which a skinned slider answers from its own position, so
// that the bar works the same when the skin gave the sliders no pictures and they stayed plain.
int SliderPos(HWND slider) {
    // A missing slider reads as 0, so callers need no check of their own.
    return slider != nullptr ? static_cast<int>(::SendMessage(slider, TBM_GETPOS, 0, 0)) : 0;
}

void SetSliderPos(HWND slider, int pos) {
    if (slider != nullptr) (void)::SendMessage(slider, TBM_SETPOS, TRUE, pos);
}

// The player's seconds as the slider's whole seconds; a value the player could not tell (negative, not a
// number, beyond any length) counts as 0.
int WholeSeconds(double seconds) {
    // Not-a-number fails both comparisons and so needs no test of its own. The upper bound keeps
    // the cast within int, beyond which the conversion is undefined. The fraction is cut off: 61.9
    // gives 61.
    return seconds >= 0.0 && seconds < 2147483647.0 ? static_cast<int>(seconds) : 0;
}

}  // namespace

// The payload travels with the message and OnMediaLength takes it over. A null result means that
// the queue accepted it; otherwise it comes back, is freed here, and the caller gets FALSE.
BOOL PostMediaLength(HWND bar, double length, double position) {
    auto info = std::make_unique<MediaLengthInfo>();
    info->length = length;
    info->position = position;
    return ui::PostOwnedWParam(bar, WM_USER_MEDIA_LENGTH, std::move(info)) == nullptr ? TRUE : FALSE;
}

CMediaControlDlg::CMediaControlDlg() : CBmpBkDlg(IDD_MEDIA_CONTROL, nullptr) {}

CMediaControlDlg::~CMediaControlDlg() {
    // Destroyed here, while this class's DestroyWindow still runs and its members exist; that call
    // also takes the bar off the player as its listener.
    if (m_hWnd != nullptr) DestroyWindow();
}

BOOL CMediaControlDlg::Create(CWnd* parent) {
    return CBmpBkDlg::Create(IDD_MEDIA_CONTROL, parent);
}

CString CMediaControlDlg::GetSkinFile() {
    return GetSkinFolder() + L"/RenderDlgRes/skinMediaCtrl.ini";
}

void CMediaControlDlg::SetLanguageTexts() {}

const CMessageTable& CMediaControlDlg::MessageTable() {
    // Built once, at the first call. What is not listed here is looked up in the table of
    // CBmpBkDlg.
    static const CMessageTable table =
        CMessageTable::Builder<CMediaControlDlg>(&CBmpBkDlg::MessageTable())
            .Message(WM_USER_MEDIA_STATUS, &CMediaControlDlg::OnPlayerStatus)
            .Message(WM_USER_MEDIA_POSITION, &CMediaControlDlg::OnMediaPosition)
            .Message(WM_USER_MEDIA_STOPPED, &CMediaControlDlg::OnMediaStopped)
            .Message(WM_USER_MEDIA_PAUSED, &CMediaControlDlg::OnMediaPaused)
            .Message(WM_USER_MEDIA_RESET, &CMediaControlDlg::OnMediaReset)
            .Message(WM_USER_MEDIA_LENGTH, &CMediaControlDlg::OnMediaLength)
            .Command(ID_BT_MEDIAPLAY, &CMediaControlDlg::OnBtnPlay)
            .Command(ID_BT_MEDIASTOP, &CMediaControlDlg::OnBtnStop)
            .Command(ID_BT_MEDIAWAVE, &CMediaControlDlg::OnBtnWave)
            .Command(ID_MEDIA_MIRROR, &CMediaControlDlg::OnMirror)
            .Notify(NM_RELEASEDCAPTURE, IDC_MEDIA_PROGRESS, &CMediaControlDlg::OnProgressReleased)
            .Notify(NM_RELEASEDCAPTURE, IDC_MEDIA_VOLUME, &CMediaControlDlg::OnVolumeReleased)
            .Build();
    return table;
}

BOOL CMediaControlDlg::OnInitDialog() {
    const CString skinFile = GetSkinFolder() + L"/RenderDlgRes/MediaCtrlDlgSkin.ini";
    // The time label is the bar's own marquee, bound before the skinned base wraps the remaining controls.
    (void)m_timeLabel.SubclassDlgItem(IDC_MEDIA_TIME, this);
    CBmpBkDlg::OnInitDialog();
    LoadBackground(skinFile);

    CStringArray playTips;
    playTips.Add(LoadResString(743));
    playTips.Add(LoadResString(606));
    AddButtonWithTips(ID_BT_MEDIAPLAY, L"BT_MEDIAPLAY", playTips);
    AddLayout(skinFile, L"SL_MEDIAPLAYPROGRESS", GetDlgItem(IDC_MEDIA_PROGRESS), TRUE);
    AddLayout(skinFile, L"ST_MEDIAPLAYLEN", &m_timeLabel, TRUE);
    // The first tip belongs to state 0, sound on, and offers to turn it off; the second belongs to
    // state 1, muted, and offers to turn it on.
    CStringArray waveTips;
    waveTips.Add(L"关闭视频音量");
    waveTips.Add(L"开启视频音量");
    AddButtonWithTips(ID_BT_MEDIAWAVE, L"BT_MEDIAWAVE", waveTips);
    AddLayout(skinFile, L"SL_MEDIAWAVEVOLUME", GetDlgItem(IDC_MEDIA_VOLUME), TRUE);
    AddButton(ID_BT_MEDIASTOP, L"BT_MEDIASTOP", L"停止");

    // Read once, so that the checks below and the calls after them concern the same pointer. It
    // may be null; the bar then shows the stored volume and listens to nobody.
    IPartPlayerAdv* player = partPlayerAdv.load();
    if (HWND volume = Slider(IDC_MEDIA_VOLUME)) {
        (void)::SendMessage(volume, TBM_SETRANGEMIN, FALSE, 0);
        (void)::SendMessage(volume, TBM_SETRANGEMAX, TRUE, 100);
    }
    if (player != nullptr) {
        // Starts from the stored volume, so the value is defined even if the player writes nothing
        // into it.
        float value = mediaBarVolume.load();
        player->GetMediaVolume(&value);
        mediaBarVolume.store(value);
    }
    // Rounded, not cut: a volume of 0.758 puts the slider at 76, where a plain cast would give 75.
    SetSliderPos(Slider(IDC_MEDIA_VOLUME), static_cast<int>(std::lround(mediaBarVolume.load() * 100.0f)));

    CreateButtons(this, skinFile);
    ApplyLayouts();
    if (CWnd* volume = GetDlgItem(IDC_MEDIA_VOLUME)) ShowControl(volume, SW_SHOW);
    // A bar made again while the sound is muted shows it so.
    SetButtonState(ID_BT_MEDIAWAVE, mediaBarMute.load() != 0 ? 1 : 0);
    EnableVolume(mediaBarMute.load() == 0);

    LOGFONTW font{};
    font.lfHeight = 12;
    font.lfWeight = 400;
    // The copy leaves out the last place of the array, which font{} has zeroed, so the name is
    // terminated at any length.
    std::wcsncpy(font.lfFaceName, L"宋体", LF_FACESIZE - 1);
    m_timeLabel.SetTextFont(&font);
    m_timeLabel.SetTextColor(kTimeTextColour);
    m_timeLabel.SetBkColor(kTimeBackColour);
    SetTimeText(L"00:00");

    // Before the listener is set, because OnStatus drops a status that finds no target. The
    // release store pairs with the acquire load there.
    m_statusTarget.store(m_hWnd, std::memory_order_release);
    if (player != nullptr) {
        player->SetStatusListener(this);
        m_listening = true;
    }
    return TRUE;
}

BOOL CMediaControlDlg::DestroyWindow() {
    // First of all, so that a status arriving during the teardown is no longer posted to this
    // window.
    m_statusTarget.store(nullptr, std::memory_order_release);
    // The player may outlive the bar: once the setter returns no status reaches this object.
    if (m_listening) {
        if (IPartPlayerAdv* player = partPlayerAdv.load()) player->SetStatusListener(nullptr);
        // Remembers that the listener has been given back, so a second DestroyWindow does not
        // remove one that somebody else has set since.
        m_listening = false;
    }
    // The timer belongs to the window, so it is stopped while the window is still there.
    KillProgressTimer();
    return CBmpBkDlg::DestroyWindow();
}

// Touches nothing but the atomic target and PostMessage, which works from any thread and does not
// wait for the UI. Work on the controls belongs in OnPlayerStatus.
void CMediaControlDlg::OnStatus(int status, int value) {
    const HWND target = m_statusTarget.load(std::memory_order_acquire);
    if (target != nullptr)
        (void)::PostMessage(target, WM_USER_MEDIA_STATUS, static_cast<WPARAM>(status),
                            static_cast<LPARAM>(value));
}

HWND CMediaControlDlg::Slider(UINT id) const {
    // Null before the window is made and after it is gone; the slider helpers accept that.
    return m_hWnd != nullptr ? ::GetDlgItem(m_hWnd, static_cast<int>(id)) : nullptr;
}

int CMediaControlDlg::GetProgressPos() const {
    return SliderPos(Slider(IDC_MEDIA_PROGRESS));
}

int CMediaControlDlg::GetProgressMax() const {
    HWND slider = Slider(IDC_MEDIA_PROGRESS);
    return slider != nullptr ? static_cast<int>(::SendMessage(slider, TBM_GETRANGEMAX, 0, 0)) : 0;
}

int CMediaControlDlg::GetVolumePos() const {
    return SliderPos(Slider(IDC_MEDIA_VOLUME));
}

bool CMediaControlDlg::OnMediaPage() {
    const int page = Hosts().rightPanel.GetRightPage();
    return page >= kFirstMediaPage && page <= kLastMediaPage;
}

void CMediaControlDlg::SetTimeText(const CString& text) {
    if (m_timeLabel.m_hWnd != nullptr) m_timeLabel.SetText(text);
}

void CMediaControlDlg::KillProgressTimer() {
    // Every stop, pause or end forgets the timer, so that the next start makes one again.
    if (m_progressTimer != 0 && m_hWnd != nullptr) KillTimer(m_progressTimer);
    m_progressTimer = 0;
}

void CMediaControlDlg::EnableVolume(bool enable) {
    if (CWnd* volume = GetDlgItem(IDC_MEDIA_VOLUME)) volume->EnableWindow(enable ? TRUE : FALSE);
}

// ---- The player's status, on the UI thread
// ----------------------------------------------------------------

LRESULT CMediaControlDlg::OnPlayerStatus(WPARAM wParam, LPARAM) {
    IPartPlayerAdv* player = partPlayerAdv.load();
    switch (static_cast<int>(wParam)) {
        case PLAYER_STATUS_STARTED: {
            videoReady.store(1);
            if (player != nullptr)
                (void)PostMediaLength(m_hWnd, player->GetMediaLength(), player->GetMediaPosition());
            // The length was posted and not sent, so its handler runs after this line. On a resume
            // it then finds kPlaying; with kPaused it would ignore the length.
            m_mediaState = kPlaying;
            // A second start without a stop in between keeps the running timer. Should SetTimer
            // fail, the 0 it returns lets the next start try again.
            if (m_progressTimer == 0) m_progressTimer = SetTimer(kProgressTimerId, kProgressTimerMs, nullptr);
            // With no song playing or paused the media file's sound joins the mix, as after a song's stop.
            const int song = Hosts().song.playerState.load();
            if ((song == 0 || song == 1) && player != nullptr) player->SetSongIdle(true);
            break;
        }
        case PLAYER_STATUS_STOPPED:
            // Just the ticks end here. The button, the slider and m_mediaState wait for a stopped
            // or reset message.
            KillProgressTimer();
            break;
        case PLAYER_STATUS_PAUSED:
            // A position message that the timer has already queued stands ahead of the pause
            // message, so the pause has the last word on the play button.
            KillProgressTimer();
            (void)::PostMessage(m_hWnd, WM_USER_MEDIA_PAUSED, 0, 0);
            break;
        case PLAYER_STATUS_END:
            KillProgressTimer();
            // The 2 posted below makes OnMediaStopped go on to the next video once the bar is
            // reset.
            if (player != nullptr) player->StopMedia();
            (void)::PostMessage(m_hWnd, WM_USER_MEDIA_STOPPED, 2, 0);
            break;
        default:
            break;
    }
    return 0;
}

void CMediaControlDlg::OnTimer(UINT_PTR id) {
    if (id == kProgressTimerId) {
        // A reset sets kEnded without stopping the timer, so ticks can still come in other states;
        // they post nothing.
        if (m_mediaState == kPlaying) (void)::PostMessage(m_hWnd, WM_USER_MEDIA_POSITION, 0, 0);
        return;
    }
    CBmpBkDlg::OnTimer(id);
}

// ---- Messages
// --------------------------------------------------------------------------------------------------

LRESULT CMediaControlDlg::OnMediaPosition(WPARAM, LPARAM) {
    const CMediaControlHosts hosts = Hosts();
    // In these handlers 1 means that there is no right-hand panel, and 0 that the message was
    // handled or passed over.
    if (!hosts.rightPanel.RightPanelExists()) return 1;
    if (!OnMediaPage()) return 0;
    const int seconds = WholeSeconds(hosts.media.GetMediaPosition());
    SetSliderPos(Slider(IDC_MEDIA_PROGRESS), seconds);
    SetTimeText(hosts.media.FormatMediaPosition(seconds));
    // Set at each tick, so the button also shows playing when the start did not come from a press
    // on it.
    SetButtonState(ID_BT_MEDIAPLAY, 1);
    hosts.mainWindow.MarkFeatureUsed(16);
    return 0;
}

LRESULT CMediaControlDlg::OnMediaStopped(WPARAM wParam, LPARAM) {
    // The reason for the stop: 1 leaves the bar as it is, 2 resets it and plays the next video,
    // and other values just reset it.
    if (wParam == 1) return 0;
    const CMediaControlHosts hosts = Hosts();
    if (!hosts.rightPanel.RightPanelExists()) return 1;
    SetButtonState(ID_BT_MEDIAPLAY, 0);
    SetSliderPos(Slider(IDC_MEDIA_PROGRESS), 0);
    SetTimeText(L"00:00");
    m_mediaState = kStopped;
    // Last, so that the reset above cannot overwrite what the next video's start sets.
    if (wParam == 2) hosts.media.PlayNextVideo();
    return 0;
}

LRESULT CMediaControlDlg::OnMediaPaused(WPARAM, LPARAM) {
    if (!Hosts().rightPanel.RightPanelExists()) return 1;
    if (!OnMediaPage()) return 0;
    SetButtonState(ID_BT_MEDIAPLAY, 0);
    m_mediaState = kPaused;
    return 0;
}

LRESULT CMediaControlDlg::OnMediaReset(WPARAM, LPARAM) {
    SetSliderPos(Slider(IDC_MEDIA_PROGRESS), 0);
    SetTimeText(L"00:00");
    // Not the same as kStopped: from kEnded a press on play asks nothing of the player, until
    // another status or message, such as a start, changes the state.
    m_mediaState = kEnded;
    return 0;
}

LRESULT CMediaControlDlg::OnMediaLength(WPARAM wParam, LPARAM) {
    // The information is the message's: it goes on every path, and with the message when it is dropped.
    const std::unique_ptr<MediaLengthInfo> info = ui::AdoptPayload<MediaLengthInfo>(wParam);
    if (!Hosts().rightPanel.RightPanelExists()) return 1;
    // While paused, the slider and the time stay where the user left them. A message without a
    // payload is passed over.
    if (info == nullptr || !OnMediaPage() || m_mediaState == kPaused) return 0;
    if (HWND progress = Slider(IDC_MEDIA_PROGRESS)) {
        (void)::SendMessage(progress, TBM_SETRANGEMIN, FALSE, 0);
        (void)::SendMessage(progress, TBM_SETRANGEMAX, TRUE, WholeSeconds(info->length));
        // After the range, because a trackbar keeps its position within it: with an old maximum of
        // 60, a position of 90 would end up at 60.
        SetSliderPos(progress, WholeSeconds(info->position));
    }
    SetTimeText(L"00:00");
    return 0;
}

// ---- Commands
// --------------------------------------------------------------------------------------------------

void CMediaControlDlg::OnBtnPlay() {
    const CMediaControlHosts hosts = Hosts();
    bool asked = false;
    if (hosts.rightPanel.RightPanelExists()) {
        // The state decides what a press means: paused resumes, playing pauses, and stopped starts
        // playing if the list has an entry.
        if (m_mediaState == kPaused) {
            hosts.media.ResumeMedia();
            asked = true;
        } else if (m_mediaState == kPlaying) {
            hosts.media.PauseMedia();
            asked = true;
        } else if (m_mediaState == kStopped && hosts.media.GetCurrentListCount() > 0) {
            // Sent and not posted, so the panel has handled the switch to the media player source
            // before playback is asked for.
            if (HWND panel = hosts.rightPanel.GetRightPanelWnd())
                (void)::SendMessage(panel, rightpanel::WM_USER_SWITCH_SOURCE, kMediaPlayerSource, 0);
            hosts.media.PlayOrStopVideo();
            asked = true;
        }
    }
    // The button toggled its look when pressed; when nothing was asked of the player, no status will set it
    // back, so it shows the state again.
    if (!asked) SetButtonState(ID_BT_MEDIAPLAY, m_mediaState == kPlaying ? 1 : 0);
}

void CMediaControlDlg::OnBtnStop() {
    const CMediaControlHosts hosts = Hosts();
    if (!hosts.rightPanel.RightPanelExists() || m_mediaState != kPlaying) return;
    // Stopping means switching the output to the still image. The bar neither calls the player nor
    // changes m_mediaState here; the messages that follow do that.
    if (HWND panel = hosts.rightPanel.GetRightPanelWnd())
        (void)::SendMessage(panel, rightpanel::WM_USER_SWITCH_SOURCE, kStillImageSource, 0);
}

void CMediaControlDlg::OnBtnWave() {
    IPartPlayerAdv* player = partPlayerAdv.load();
    // The button toggles before its command arrives, so state 1 means that the user has just
    // muted.
    if (GetButtonState(ID_BT_MEDIAWAVE) == 1) {
        mediaBarMute.store(1);
        // mediaBarVolume keeps its value, so muting does not lose the level.
        if (player != nullptr) player->SetMediaVolume(0.0f);
    } else {
        mediaBarMute.store(0);
        // Back to the slider's level: position 35 gives 0.35.
        mediaBarVolume.store(static_cast<float>(GetVolumePos()) / 100.0f);
        if (player != nullptr) player->SetMediaVolume(mediaBarVolume.load());
    }
    if (CMySourcePlayerDll::Exists() && CMySourcePlayerDll::Instance()->IsLoaded() != 0) {
        // This player takes the mute flag itself, 1 or 0, and not a volume. The export is tested
        // because it can be null even when the module is loaded.
        if (auto setMute = CMySourcePlayerDll::Instance()->GetExports().SetMediaWaveclose)
            setMute(mediaBarMute.load());
    }
    EnableVolume(mediaBarMute.load() == 0);
}

// Muting from code, with no press behind it, so the button's look has to be set here. Unlike
// OnBtnWave it restores the stored volume and not the slider's position, and it does not pass the
// flag to CMySourcePlayerDll.
void CMediaControlDlg::SetMute(bool on) {
    mediaBarMute.store(on ? 1 : 0);
    if (IPartPlayerAdv* player = partPlayerAdv.load())
        player->SetMediaVolume(on ? 0.0f : mediaBarVolume.load());
    SetButtonState(ID_BT_MEDIAWAVE, on ? 1 : 0);
    EnableVolume(!on);
}

void CMediaControlDlg::OnMirror() {
    m_mirrored = !m_mirrored;
    // The flag is published at each change, because the output reads it from there and not from
    // the bar.
    FrameNeighbours::PublishOutputMirrored(m_mirrored);
}

void CMediaControlDlg::OnProgressReleased(NMHDR*, LRESULT*) {
    const CMediaControlHosts hosts = Hosts();
    // The slider's range is in whole seconds, so position 90 asks for second 90.
    if (hosts.rightPanel.RightPanelExists()) hosts.media.SeekMedia(GetProgressPos());
}

void CMediaControlDlg::OnVolumeReleased(NMHDR*, LRESULT*) {
    // Stored even while muted, so the level is there when the sound comes back.
    mediaBarVolume.store(static_cast<float>(GetVolumePos()) / 100.0f);
    // The slider is disabled while muted; a release that still comes must not make the sound audible.
    if (mediaBarMute.load() != 0) return;
    if (IPartPlayerAdv* player = partPlayerAdv.load()) player->SetMediaVolume(mediaBarVolume.load());
}

// ---- The render panel's side
// ---------------------------------------------------------------------------------------

CMediaControlHosts CMediaControlDlg::Hosts() const {
    // A bar without attached hosts gets the absent ones, so the handlers need no null check and
    // their calls end up in the log.
    return m_hosts ? *m_hosts : CMediaControlHosts::Of(AbsentRenderPanelHosts());
}

CMediaControlDlg* CMediaControlDlg::CreateInPanel(CSkinDialog* panel, const wchar_t* panelSkinFile,
                                                  const CMediaControlHosts& hosts) {
    CMediaControlDlg* bar = Instance();
    // Before the window is made, because OnInitDialog starts listening to the player, and a status
    // handled without hosts would go to the absent ones. A bar that already has its window just
    // changes hosts.
    bar->AttachHosts(hosts);
    if (bar->m_hWnd == nullptr && !bar->Create(panel)) return nullptr;
    panel->AddLayout(panelSkinFile, L"MedioCtrlWndPosition", bar, TRUE);
    // Above the preview in the stacking order, so that a skin that lays the two over each other still shows
    // the bar.
    bar->SetWindowPos(&CWnd::wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    bar->ShowWindow(SW_SHOW);
    return bar;
}

void CMediaControlDlg::DeleteBar() {
    // Checked first, so that Instance() is not called when there is no bar.
    if (!Exists()) return;
    Instance()->DestroyWindow();
    Release();
    // Without the bar the output is not mirrored.
    FrameNeighbours::PublishOutputMirrored(false);
}

bool CMediaControlDlg::IsBarMirrored() {
    // Without a bar the answer is false, which agrees with what DeleteBar publishes.
    return Exists() && Instance()->IsMirrored();
}
