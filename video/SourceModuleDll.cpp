#include "video/SourceModuleDll.h"

#include "core/Logger.h"
#include "core/StringTable.h"
#include "interfaces/ISourceModule.h"
#include "platform/base/LastError.h"
#include "video/FrameNeighbours.h"
#include "video/FrameOutput.h"
#include "video/SourceAgentCenter.h"

namespace {
constexpr UINT IDS_WARNING_CAPTION = 638;
constexpr UINT MB_ICONWARNING_TYPE = 0x30;
}  // namespace

void ShowModuleWarning(const CString& text) {
    (void)FrameNeighbours::Shell().ShowMessageBox(nullptr, text, LoadResString(IDS_WARNING_CAPTION),
                                                  MB_ICONWARNING_TYPE);
}

bool OpenModuleBesideExe(CModuleLibrary& library, const wchar_t* relativePath, const char* logText,
                         const CString& warning) {
    if (!library.Open(relativePath)) {
        const DWORD error = GetLastError();
        WriteLog(LOG_ERROR, "%s", logText);
        LOG_AT(LOG_ERROR, "%s", sys::GetLastLoaderError().ToUtf8().c_str());
        ShowModuleWarning(warning);
        SetLastError(error);
        return false;
    }
    (void)library.ResolveExports();
    return true;
}

int CSourceModuleDll::IsRunning() {
    return m_object != nullptr ? m_object->IsRunning() : 0;
}

void CSourceModuleDll::Disconnect() {
    if (m_object != nullptr && m_slotId >= 0) (void)m_object->Connect(nullptr, nullptr, 0, 0);
}

void CSourceModuleDll::Reconnect() {
    if (m_object != nullptr && m_slotId >= 0) ConnectToSlot(m_slotId);
}

void CSourceModuleDll::ConnectToSlot(int sourceId) {
    m_slotId = sourceId;
    CSourceAgent* slot = CSourceAgentCenter::Instance()->CreateAgent(sourceId, kPreviewWidth, kPreviewHeight);
    (void)m_object->Connect(CFrameOutput::Instance(), slot, kPreviewWidth, kPreviewHeight);
}

void CSourceModuleDll::UnloadModule(bool stopFirst) {
    if (m_object != nullptr) {
        // A tick that is using the object finishes with it first.
        if (CFrameOutput::Exists()) CFrameOutput::Instance()->ForgetSourceModule(m_object);
        if (stopFirst) (void)m_object->Stop();
        m_object->Release();
        m_object = nullptr;
    }
    m_panel = nullptr;
    m_library.Close();
    m_loaded = 0;
}
