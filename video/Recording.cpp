#include "video/Recording.h"

#include <mutex>
#include <string>

#include "core/Logger.h"
#include "core/UserSettings.h"
#include "interfaces/IPartBase.h"
#include "interfaces/IPartSoftMixOutput.h"
#include "interfaces/SoundParts.h"
#include "platform/image/ImageEncoder.h"
#include "platform/sys/Clock.h"
#include "video/FrameOutput.h"
#include "video/MyVideoWriterDll.h"

namespace {

bool BaseRunning() {
    IPartBase* base = partBase.load();
    return base != nullptr && base->IsRunning();
}

// The recording whose writer is open, and the lock that keeps its writer alive while a picture goes to it or
// another thread finishes its file.
std::mutex g_writing;
CRecording* g_running = nullptr;

}  // namespace

CRecording::~CRecording() {
    if (m_running) Stop();
}

CRecording::StartResult CRecording::Fail(StartResult result, const char* logLine) {
    LOG_AT(LOG_ERROR, "%s", logLine);
    Release();
    return result;
}

CRecording::StartResult CRecording::Start() {
    if (m_running) Stop();
    const CString path = ::MakeRecordFileName();
    if (path.IsEmpty()) {
        LOG_AT(LOG_ERROR, "No free name for a recording.");
        return StartResult::NoFreeName;
    }
    m_filePath = path;

    CMyVideoWriterDll* writer = CMyVideoWriterDll::Instance();
    const CMyVideoWriterDll::Exports& exports = writer->GetExports();
    if (exports.VideoWriterInitialize == nullptr)
        return Fail(StartResult::WriterUnusable, "Scrivo.dll load error.\n");
    (void)exports.VideoWriterSetFileName(m_filePath.GetString());
    (void)exports.VideoWriterSetInputFormat(kWidth, kHeight);
    (void)exports.VideoWriterSetOutputFormat(kWidth, kHeight, kFramesPerSecond, kQuality);

    IPartSoftMixOutput* output = partSoftMixOutput.load();
    const bool audioOn = BaseRunning() && output != nullptr;
    if (audioOn) {
        int rate = 0, channels = 0, bits = 0, blockBytes = 0, infoBytes = 0;
        if (output->GetFormat(&rate, &channels, &bits, &blockBytes, &infoBytes))
            (void)exports.VideoWriterSetAudioInputFormat(rate, channels, bits);
    }

    const int rc = exports.VideoWriterOpen();
    if (rc == -1) return Fail(StartResult::OpenNeedsDecoder, "Scrivo.dll VideoWriterOpen() fail.\n");
    if (rc == -2) return Fail(StartResult::OpenNoSoundDevice, "Scrivo.dll VideoWriterOpen() fail.\n");
    // Any other failure is a failed start too: nothing may feed a writer that is not open.
    if (rc < 0) return Fail(StartResult::OpenFailed, "Scrivo.dll VideoWriterOpen() fail.\n");
    (void)exports.VideoWriterStart();
    m_thumbPath = m_filePath + L".jpg";
    m_frameCounter = 0;
    m_thumbWritten = false;
    m_running = true;
    {
        std::lock_guard lock(g_writing);
        m_finished = false;
        g_running = this;
    }
    CFrameOutput::Instance()->AddOutput(this);
    if (audioOn) {
        m_audioWriter.store(writer);
        m_listenedOutput = output;
        output->StartOutput(this);
    }
    m_startTick = GetTickCount();
    return StartResult::Started;
}

void CRecording::Release() {
    // The listener goes first, whatever the base part reports now: once removal returns the sound mix no
    // longer calls it, so the writer may go.
    if (m_listenedOutput != nullptr) {
        // A sound module released meanwhile took its listeners with it.
        if (partSoftMixOutput.load() == m_listenedOutput) m_listenedOutput->StopOutput();
        m_listenedOutput = nullptr;
    }
    m_audioWriter.store(nullptr);
    // A frame output already gone took its outputs with it.
    if (CFrameOutput::Exists()) CFrameOutput::Instance()->RemoveOutput(this);
    m_running = false;
    bool finished = false;
    {
        std::lock_guard lock(g_writing);
        if (g_running == this) g_running = nullptr;
        finished = m_finished;
        m_finished = false;
    }
    if (!CMyVideoWriterDll::Exists()) return;
    const CMyVideoWriterDll::Exports& exports = CMyVideoWriterDll::Instance()->GetExports();
    if (!finished && exports.VideoWriterStop != nullptr) (void)exports.VideoWriterStop();
    if (!finished && exports.VideoWriterClose != nullptr) (void)exports.VideoWriterClose();
    CMyVideoWriterDll::Release();
}

bool CRecording::FinishRunning() {
    std::lock_guard lock(g_writing);
    if (g_running == nullptr || g_running->m_finished) return false;
    g_running->FinishLocked();
    return true;
}

void CRecording::FinishLocked() {
    m_finished = true;
    // A block the mix is handing over right now meets a closed writer, which refuses it.
    m_audioWriter.store(nullptr);
    if (!CMyVideoWriterDll::Exists()) return;
    const CMyVideoWriterDll::Exports& exports = CMyVideoWriterDll::Instance()->GetExports();
    if (exports.VideoWriterStop != nullptr) (void)exports.VideoWriterStop();
    if (exports.VideoWriterClose != nullptr) (void)exports.VideoWriterClose();
}

void CRecording::Stop() {
    Release();
}

DWORD CRecording::GetElapsedMs() const {
    return GetTickCount() - m_startTick;
}

void CRecording::TakeFrame(const BYTE* picture, int length) {
    if (!m_running) return;
    int put = 0;
    {
        std::lock_guard lock(g_writing);
        if (m_finished || !CMyVideoWriterDll::Exists()) return;
        put = CMyVideoWriterDll::Instance()->PutVideoData(picture, length);
    }
    if (put == -1) {
        // The file written so far stays; the one who started the recording says so.
        Release();
        if (m_listener != nullptr) m_listener->OnRecordingAborted();
        return;
    }
    if (m_thumbWritten || m_frameCounter++ <= 2) return;
    const auto view = image::ImageView::Bgr24BottomUp(picture, kWidth, kHeight);
    const std::string path = m_thumbPath.ToUtf8();
    // A thumbnail that could not be written is tried again with the next picture.
    if (!path.empty() && image::SaveJpeg(path, view, 100)) m_thumbWritten = true;
}

void CRecording::OnSoftMixOutput(int, int, const BYTE* data, int size) {
    CMyVideoWriterDll* writer = m_audioWriter.load();
    if (writer == nullptr || !BaseRunning()) return;
    const CMyVideoWriterDll::PutAudioDataFn put = writer->GetExports().VideoWriterPutAudioData;
    if (put != nullptr) (void)put(data, size);
}
