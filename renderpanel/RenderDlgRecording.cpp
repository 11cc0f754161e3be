// The render panel's recording and photo members: the record button, the writer's start, stop and abort, the
// recording clock with its ten-hour limit, the sound mix's blocks into the recording, the after-recording
// prompt and the photo dialog.
#include <filesystem>
#include <system_error>

#include "core/Logger.h"
#include "core/StringTable.h"
#include "core/UserSettings.h"
#include "interfaces/IPartBase.h"
#include "interfaces/IPartSoftMixOutput.h"
#include "interfaces/SoundParts.h"
#include "platform/sys/Clock.h"
#include "platform/sys/Files.h"
#include "platform/ui/MessageQueue.h"
#include "renderpanel/PhotoDlg.h"
#include "renderpanel/RecordPromptDlg.h"
#include "renderpanel/RecordingNeighbours.h"
#include "renderpanel/RenderDlg.h"
#include "renderpanel/RenderNeighbours.h"
#include "video/FrameOutput.h"
#include "video/MyVideoWriterDll.h"

namespace {

constexpr UINT kYesNoQuestion = 36;
constexpr UINT kInformation = 64;
constexpr int kAnswerYes = 6;
constexpr int kRecordWidth = 480;
constexpr int kRecordHeight = 360;
constexpr int kRecordFramesPerSecond = 15;
constexpr int kRecordQuality = 1;
constexpr wchar_t kMixerOpenQuestion[] = L"调音台已开启,您将无法播放或录制,是否关闭调音台?";
constexpr wchar_t kWriterUnusable[] = L"录制模块初始化失败！";
constexpr wchar_t kAudioDeviceOff[] = L"音频驱动或已禁用音频设备，请更新音频驱动或检查音频设备是否关闭！";

bool BaseRunning() {
    IPartBase* base = partBase.load();
    return base != nullptr && base->IsRunning();
}

}  // namespace

// ---- The record button
// -------------------------------------------------------------------------------------

void CRenderDlg::OnBtnRecord() {
    IRenderNeighbours& n = RenderNeighbours::Get();
    IRecordingNeighbours& rec = RecordingNeighbours::Get();
    const int state = GetButtonState(ID_BT_RECORD);
    // Without the right-hand panel nothing starts; the button does not claim a recording that is not there.
    // A stop always goes through, so the ten-hour limit and a stop request end the recording in any case.
    if (state == 1 && !n.RightPanelExists()) {
        SetButtonState(ID_BT_RECORD, 0);
        return;
    }
    n.DisableAd();
    n.RemoveAdEffect();
    if (rec.IsMixerPageShown()) {
        if (n.ShowMessageBox(kMixerOpenQuestion, LoadResString(638), kYesNoQuestion) != kAnswerYes) {
            SetButtonState(ID_BT_RECORD, 0);
            return;
        }
        rec.CloseSettingsWindow();
    }
    if (n.IsScreenCaptureRecording()) {
        SetButtonState(ID_BT_RECORD, state == 0 ? 1 : 0);
        (void)n.ShowMessageBox(LoadResString(1009), LoadResString(638), kInformation);
        return;
    }
    if (state == 1) {
        StartRecording();
        n.MarkFeatureUsed(12);
    } else {
        StopRecording();
    }
}

void CRenderDlg::FailStart(const CString& text, const char* logLine) {
    (void)RenderNeighbours::Get().ShowMessageBox(text, LoadResString(638), kInformation);
    LOG_AT(LOG_ERROR, "%s", logLine);
    SetButtonState(ID_BT_RECORD, 0);
    ReleaseWriter();
}

void CRenderDlg::StartRecording() {
    IRenderNeighbours& n = RenderNeighbours::Get();
    if (m_song.playerState.load() == kStopped) m_recordNamePrefix.Empty();
    // No free name: nothing is handed to the writer, which would otherwise write over an existing recording.
    const CString path = ::MakeRecordFileName();
    if (path.IsEmpty()) {
        LOG_AT(LOG_ERROR, "No free name for a recording.");
        (void)n.ShowMessageBox(LoadResString(807), LoadResString(637), 0);
        SetButtonState(ID_BT_RECORD, 0);
        return;
    }
    m_recordFilePath = path;

    CMyVideoWriterDll* writer = CMyVideoWriterDll::Instance();
    const CMyVideoWriterDll::Exports& exports = writer->GetExports();
    if (exports.initialize == nullptr) {
        FailStart(kWriterUnusable, "Scrivo.dll load error.\n");
        return;
    }
    (void)exports.setFileName(m_recordFilePath.GetString());
    (void)exports.setInputFormat(kRecordWidth, kRecordHeight);
    (void)exports.setOutputFormat(kRecordWidth, kRecordHeight, kRecordFramesPerSecond, kRecordQuality);

    IPartSoftMixOutput* output = partSoftMixOutput.load();
    const bool audioOn = BaseRunning() && output != nullptr;
    if (audioOn) {
        int rate = 0, channels = 0, bits = 0, blockBytes = 0, infoBytes = 0;
        if (output->GetFormat(&rate, &channels, &bits, &blockBytes, &infoBytes))
            (void)exports.setAudioInputFormat(rate, channels, bits);
    }

    const int rc = exports.open();
    if (rc == -1) {
        FailStart(LoadResString(933), "Scrivo.dll VideoWriterOpen() fail.\n");
        const CString url = n.GetDownloadDecoderUrl();
        if (!url.IsEmpty()) n.OpenInBrowser(url);
        return;
    }
    if (rc == -2) {
        FailStart(kAudioDeviceOff, "Scrivo.dll VideoWriterOpen() fail.\n");
        return;
    }
    // Any other failure is a failed start too: the clock must not run over a writer that is not open.
    if (rc < 0) {
        FailStart(kWriterUnusable, "Scrivo.dll VideoWriterOpen() fail.\n");
        return;
    }
    (void)exports.start();
    writer->SetThumbPath(m_recordFilePath + L".jpg");
    CFrameOutput::Instance()->SetRecording(1);
    EnableButton(ID_BT_VSCAP, FALSE);
    EnableButton(ID_BT_VSCAPFAST, FALSE);
    if (audioOn) {
        m_audioWriter.store(writer);
        m_listenedOutput = output;
        output->StartOutput(&m_recordAudio);
    }
    m_elapsedSeconds = 0;
    m_recordStartTick = GetTickCount();
    (void)SetTimer(kRecordClockTimerId, kRecordClockMs, nullptr);
}

void CRenderDlg::ReleaseWriter() {
    // The listener goes first, whatever the base part reports now: once removal returns the sound mix no
    // longer calls it, so the writer may go.
    if (m_listenedOutput != nullptr) {
        // A sound module released meanwhile took its listeners with it.
        if (partSoftMixOutput.load() == m_listenedOutput) m_listenedOutput->StopOutput();
        m_listenedOutput = nullptr;
    }
    m_audioWriter.store(nullptr);
    if (!CMyVideoWriterDll::Exists()) return;
    const CMyVideoWriterDll::Exports& exports = CMyVideoWriterDll::Instance()->GetExports();
    if (exports.stop != nullptr) (void)exports.stop();
    if (exports.close != nullptr) (void)exports.close();
    CMyVideoWriterDll::Release();
}

void CRenderDlg::StopRecording() {
    m_elapsedSeconds = 0;
    if (CFrameOutput::Exists()) CFrameOutput::Instance()->SetRecording(0);
    EnableButton(ID_BT_VSCAP, TRUE);
    EnableButton(ID_BT_VSCAPFAST, TRUE);
    ReleaseWriter();
    KillTimer(kRecordClockTimerId);
    const bool songLoaded = m_song.playerState.load() != 0 && m_song.playerState.load() != kStopped;
    ShowRecordPrompt(m_recordFilePath, songLoaded ? m_recordNamePrefix : CString());
}

void CRenderDlg::AbortRecording() {
    m_elapsedSeconds = 0;
    if (CFrameOutput::Exists()) CFrameOutput::Instance()->SetRecording(0);
    EnableButton(ID_BT_VSCAP, TRUE);
    EnableButton(ID_BT_VSCAPFAST, TRUE);
    ReleaseWriter();
    KillTimer(kRecordClockTimerId);
    // The button stays on: the user's next press stops, finds no writer and prompts for the partial file.
    (void)RenderNeighbours::Get().ShowMessageBox(LoadResString(807), LoadResString(637), 0);
}

bool CRenderDlg::IsRecording() {
    return GetButtonState(ID_BT_RECORD) != 0;
}

void CRenderDlg::OnRecordClock() {
    // Unsigned difference: a wrap of the tick count between start and now does no harm.
    const DWORD elapsed = GetTickCount() - m_recordStartTick;
    m_elapsedSeconds = static_cast<int>(elapsed / 1000);
    // At least ten hours: a tick that comes late still stops the recording.
    if (elapsed >= kRecordLimitMs) {
        SetButtonState(ID_BT_RECORD, 0);
        OnBtnRecord();
    }
}

void CRenderDlg::OnSoftMixOutput(int, int, const BYTE* data, int size) {
    CMyVideoWriterDll* writer = m_audioWriter.load();
    if (writer == nullptr || !BaseRunning()) return;
    const CMyVideoWriterDll::PutAudioDataFn put = writer->GetExports().putAudioData;
    if (put != nullptr) (void)put(data, size);
}

LRESULT CRenderDlg::OnRecordError(WPARAM, LPARAM) {
    if (GetButtonState(ID_BT_RECORD) == 0) return 0;
    KillTimer(kRecordClockTimerId);
    SetButtonState(ID_BT_RECORD, 0);
    // With the button off nothing else would end the recording: the writer and the sound listener go too,
    // and the file written so far stays where it is.
    m_elapsedSeconds = 0;
    if (CFrameOutput::Exists()) CFrameOutput::Instance()->SetRecording(0);
    EnableButton(ID_BT_VSCAP, TRUE);
    EnableButton(ID_BT_VSCAPFAST, TRUE);
    ReleaseWriter();
    (void)RenderNeighbours::Get().ShowMessageBox(LoadResString(807), LoadResString(637), 0);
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
    m_recordPrompt = std::make_unique<CRecordVideoPromptDlg>(this, sizeText, LoadResString(637), defaultName,
                                                             &m_recordFilePath, kInformation,
                                                             static_cast<ULONGLONG>(size), 1);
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
    IRenderNeighbours& n = RenderNeighbours::Get();
    n.DisableAd();
    n.RemoveAdEffect();
    RecordingNeighbours::Get().RequestPhoto();
}

void CRenderDlg::ShowPhotoDialog(const VideoFrameRef& frame) {
    CPhotoDlg dialog(frame, this);
    (void)dialog.DoModal();
}
