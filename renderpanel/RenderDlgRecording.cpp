// The render panel's recording and photo members: the record button, the recording's start, stop and end as
// the user sees them (messages, the capture buttons, the recording clock with its ten-hour limit), the
// after-recording prompt and the photo dialog. The recording itself is the frame loop's (video/Recording.h).
#include <cwctype>
#include <filesystem>
#include <system_error>

#include "core/Logger.h"
#include "core/StringTable.h"
#include "karaoke/SongControl.h"
#include "platform/sys/Clock.h"
#include "platform/sys/Files.h"
#include "platform/ui/MessageQueue.h"
#include "renderpanel/CaptureStateHost.h"
#include "renderpanel/MainWindowHost.h"
#include "renderpanel/PanelNoticesHost.h"
#include "renderpanel/PhotoDlg.h"
#include "renderpanel/PreviewHost.h"
#include "renderpanel/RecordPromptDlg.h"
#include "renderpanel/RecordingNeighbours.h"
#include "renderpanel/RenderDlg.h"
#include "renderpanel/RightMenuHost.h"
#include "renderpanel/RightPanelLinkHost.h"
#include "video/Recording.h"

namespace {

constexpr UINT kYesNoQuestion = 36;
constexpr UINT kInformation = 64;
constexpr int kAnswerYes = 6;
constexpr wchar_t kMixerOpenQuestion[] = L"调音台已开启,您将无法播放或录制,是否关闭调音台?";
constexpr wchar_t kWriterUnusable[] = L"录制模块初始化失败！";
constexpr wchar_t kAudioDeviceOff[] = L"音频驱动或已禁用音频设备，请更新音频驱动或检查音频设备是否关闭！";
// The date and time the prompt puts after the prefix: month, day, hour, minute and second.
constexpr int kDefaultNameTimeLength = 10;

// The current song's name as the start of a recording's default name: without the extension a local file's
// name carries, a character a file name cannot hold becomes "_", an underscore parts it from the time, and it
// is cut so that the whole name fits the prompt.
CString RecordNamePrefix(const CString& songName) {
    CString prefix = songName;
    const int dot = prefix.ReverseFind(L'.');
    if (dot > 0 && prefix.GetLength() - dot - 1 >= 1 && prefix.GetLength() - dot - 1 <= 4) {
        bool extension = true;
        for (int i = dot + 1; i < prefix.GetLength(); ++i) extension = extension && std::iswalnum(prefix[i]);
        if (extension) prefix = prefix.Left(dot);
    }
    prefix.Trim();
    if (prefix.IsEmpty()) return prefix;
    const CString forbidden = LoadResString(845);
    for (int i = 0; i < prefix.GetLength(); ++i) {
        if (forbidden.Find(prefix[i]) >= 0 || prefix[i] < L' ') prefix.SetAt(i, L'_');
    }
    const int room = kMaxMediaNameLength - kDefaultNameTimeLength - 1;
    if (prefix.GetLength() > room) prefix = prefix.Left(room);
    return prefix + L"_";
}

}  // namespace

// ---- The record button
// -------------------------------------------------------------------------------------

void CRenderDlg::OnBtnRecord() {
    const CRenderPanelHosts& hosts = Hosts();
    IRecordingNeighbours& rec = RecordingNeighbours::Get();
    const int state = GetButtonState(ID_BT_RECORD);
    // Without the right-hand panel nothing starts; the button does not claim a recording that is not there.
    // A stop always goes through, so the ten-hour limit and a stop request end the recording in any case.
    if (state == 1 && !hosts.rightPanel.RightPanelExists()) {
        SetButtonState(ID_BT_RECORD, 0);
        return;
    }
    hosts.mainWindow.DisableAd();
    hosts.mainWindow.RemoveAdEffect();
    if (rec.IsMixerPageShown()) {
        if (hosts.notices.ShowMessageBox(kMixerOpenQuestion, LoadResString(638), kYesNoQuestion) !=
            kAnswerYes) {
            SetButtonState(ID_BT_RECORD, 0);
            return;
        }
        rec.CloseSettingsWindow();
    }
    if (hosts.captureState.IsScreenCaptureRecording()) {
        SetButtonState(ID_BT_RECORD, state == 0 ? 1 : 0);
        (void)hosts.notices.ShowMessageBox(LoadResString(1009), LoadResString(638), kInformation);
        return;
    }
    if (state == 1) {
        StartRecording();
        hosts.mainWindow.MarkFeatureUsed(12);
    } else {
        StopRecording();
    }
}

void CRenderDlg::AttachRecording(CRecording& recording) {
    if (m_recording != nullptr && m_recording != &recording) m_recording->SetListener(nullptr);
    m_recording = &recording;
    m_recording->SetListener(this);
}

void CRenderDlg::FailStart(const CString& text) {
    (void)Hosts().notices.ShowMessageBox(text, LoadResString(638), kInformation);
    SetButtonState(ID_BT_RECORD, 0);
}

void CRenderDlg::StartRecording() {
    const CRenderPanelHosts& hosts = Hosts();
    if (m_recording == nullptr) {
        LOG_AT(LOG_ERROR, "The render panel has no recording to start.");
        SetButtonState(ID_BT_RECORD, 0);
        return;
    }
    // While a song is loaded its name starts the recording's default name.
    const int playerState = m_song->playerState.load();
    const bool songLoaded = playerState != 0 && playerState != kStopped;
    m_recording->SetNamePrefix(songLoaded ? RecordNamePrefix(hosts.songControl.GetSongName()) : CString());
    switch (m_recording->Start()) {
        case CRecording::StartResult::Started:
            break;
        case CRecording::StartResult::NoFreeName:
            (void)hosts.notices.ShowMessageBox(LoadResString(807), LoadResString(637), 0);
            SetButtonState(ID_BT_RECORD, 0);
            return;
        case CRecording::StartResult::WriterUnusable:
        case CRecording::StartResult::OpenFailed:
            FailStart(kWriterUnusable);
            return;
        case CRecording::StartResult::OpenNeedsDecoder: {
            FailStart(LoadResString(933));
            const CString url = hosts.mainWindow.GetDownloadDecoderUrl();
            if (!url.IsEmpty()) hosts.mainWindow.OpenInBrowser(url);
            return;
        }
        case CRecording::StartResult::OpenNoSoundDevice:
            FailStart(kAudioDeviceOff);
            return;
    }
    EnableButton(ID_BT_VSCAP, FALSE);
    EnableButton(ID_BT_VSCAPFAST, FALSE);
    m_elapsedSeconds = 0;
    (void)SetTimer(kRecordClockTimerId, kRecordClockMs, nullptr);
}

void CRenderDlg::EndRecordingUi() {
    m_elapsedSeconds = 0;
    EnableButton(ID_BT_VSCAP, TRUE);
    EnableButton(ID_BT_VSCAPFAST, TRUE);
    KillTimer(kRecordClockTimerId);
}

void CRenderDlg::StopRecording() {
    if (m_recording != nullptr) m_recording->Stop();
    EndRecordingUi();
    const int playerState = m_song->playerState.load();
    const bool songLoaded = playerState != 0 && playerState != kStopped;
    const CString path = m_recording != nullptr ? m_recording->GetFilePath() : CString();
    const CString prefix = songLoaded && m_recording != nullptr ? m_recording->GetNamePrefix() : CString();
    ShowRecordPrompt(path, prefix);
}

void CRenderDlg::OnRecordingAborted() {
    EndRecordingUi();
    // The button stays on: the user's next press stops, finds no writer and prompts for the partial file.
    (void)Hosts().notices.ShowMessageBox(LoadResString(807), LoadResString(637), 0);
}

bool CRenderDlg::IsRecording() {
    return GetButtonState(ID_BT_RECORD) != 0;
}

void CRenderDlg::OnRecordClock() {
    if (m_recording == nullptr) return;
    m_elapsedSeconds = static_cast<int>(m_recording->GetElapsedMs() / 1000);
    // At least ten hours: a tick that comes late still stops the recording.
    if (m_recording->PastLimit()) {
        SetButtonState(ID_BT_RECORD, 0);
        OnBtnRecord();
    }
}

LRESULT CRenderDlg::OnRecordError(WPARAM, LPARAM) {
    if (GetButtonState(ID_BT_RECORD) == 0) return 0;
    SetButtonState(ID_BT_RECORD, 0);
    // With the button off nothing else would end the recording: the writer and the sound listener go too,
    // and the file written so far stays where it is.
    if (m_recording != nullptr) m_recording->Stop();
    EndRecordingUi();
    (void)Hosts().notices.ShowMessageBox(LoadResString(807), LoadResString(637), 0);
    return 0;
}

LRESULT CRenderDlg::OnStopRecordingMsg(WPARAM, LPARAM) {
    SetButtonState(ID_BT_RECORD, 0);
    OnBtnRecord();
    return 0;
}

LRESULT CRenderDlg::OnRecordButtonOff(WPARAM, LPARAM) {
    EnableButton(ID_BT_RECORD, FALSE);
    return 0;
}

// ---- The after-recording prompt
// ----------------------------------------------------------------------------

void CRenderDlg::ShowRecordPrompt(const CString& path, const CString& namePrefix) {
    RecordingNeighbours::Get().PressSourceTab(m_hWnd);
    std::error_code error;
    const std::filesystem::path file(path.ToUtf8());
    if (path.IsEmpty() || !std::filesystem::is_regular_file(file, error)) return;
    // The whole size: ten hours of video pass 4 GiB.
    const std::uintmax_t size = std::filesystem::file_size(file, error);
    if (error) return;

    SYSTEMTIME now;
    GetLocalTime(&now);
    CString defaultName;
    defaultName.Format(L"%s%02d%02d%02d%02d%02d", namePrefix.GetString(), now.wMonth, now.wDay, now.wHour,
                       now.wMinute, now.wSecond);
    CString sizeText;
    sizeText.Format(LoadResString(726), static_cast<double>(size) / 1048576.0);

    m_recordFilePath = path;
    m_recordPrompt = std::make_unique<CRecordVideoPromptDlg>(
        this, sizeText, LoadResString(637), defaultName, &m_recordFilePath, kInformation,
        static_cast<ULONGLONG>(size), 1, Hosts().preview);
}

LRESULT CRenderDlg::RunRecordPrompt(WPARAM, LPARAM) {
    // Taken out first: a recording that ends while this one's prompt is up builds its own prompt beside it.
    std::unique_ptr<CRecordVideoPromptDlg> prompt = std::move(m_recordPrompt);
    if (prompt != nullptr) (void)prompt->DoModal();
    return 0;
}

// ---- Photos
// ------------------------------------------------------------------------------------------------

void CRenderDlg::OnBtnGrabFrame() {
    const CRenderPanelHosts& hosts = Hosts();
    hosts.mainWindow.DisableAd();
    hosts.mainWindow.RemoveAdEffect();
    // Photos are taken on the beauty page, which the tab bar opens for this button; shown if it was hidden.
    // Without a tab bar (no display) the photo is taken at once.
    IRightMenuHost& menu = Hosts().rightMenu;
    if (!menu.RightMenuExists()) {
        RecordingNeighbours::Get().RequestPhoto();
        return;
    }
    if (!menu.IsRightMenuShown()) ToggleKtvList();
    menu.OpenBeautyPage();
}

void CRenderDlg::ShowPhotoDialog(const VideoFrameRef& frame) {
    CPhotoDlg dialog(frame, this, Hosts().preview);
    (void)dialog.DoModal();
}
