#include "video/MySourceVSCapDll.h"

#include "core/Logger.h"
#include "core/StringTable.h"
#include "interfaces/ISourceModule.h"
#include "video/FrameNeighbours.h"
#include "video/MySourceLanternDll.h"
#include "video/SourceAgentCenter.h"

CMySourceVSCapDll::CMySourceVSCapDll() {
    m_library.AddExport(m_exports.getSourceVSCapInterface, "GetSourceVSCapInterface");
    m_library.AddExport(m_exports.setUserName, "SetUserName");
    m_library.AddExport(m_exports.isRecording, "IsRecording");
    m_library.AddExport(m_exports.startCapture, "StartCapture");
    m_library.AddExport(m_exports.fastCapture, "FastCapture");
    m_library.AddExport(m_exports.stopCapture, "StopCapture");
    m_library.AddExport(m_exports.onKeyStart, "OnKeyStart");
    m_library.AddExport(m_exports.setRightWnd, "SetRightWnd");
    m_loadTried = true;
    m_loaded = Load() == 0 ? 1 : 0;
}

CMySourceVSCapDll::~CMySourceVSCapDll() {
    FrameNeighbours::RenderPanel().SetCaptureButtons(0, 0);
    Unload();
}

int CMySourceVSCapDll::Load() {
    if (!OpenModuleBesideExe(m_library, L"SourceVSCap\\Skendi.dll", "LoadLibrary Skendi.dll error.",
                             LoadResString(880)))
        return -1;

    if (m_exports.getSourceVSCapInterface == nullptr) {
        LOG_AT(LOG_ERROR, "Skendi.dll has no GetSourceVSCapInterface.");
        Unload();
        return -1;
    }
    m_object = m_exports.getSourceVSCapInterface();
    if (m_object == nullptr) {
        LOG_AT(LOG_ERROR, "Skendi.dll gave no source object.");
        Unload();
        return -1;
    }
    m_library.ResolveLater(m_exports.setVip, "SetVip");
    if (m_exports.setVip == nullptr) {
        LOG_AT(LOG_ERROR, "Skendi.dll has no SetVip.");
        Unload();
        return -1;
    }
    m_exports.setVip(FrameNeighbours::VipFlag());
    ConnectToSlot(SOURCE_VSCAP);
    (void)m_object->CreatePanel(FrameNeighbours::RenderPanel().GetRenderPanelWnd());
    if (m_exports.setRightWnd != nullptr) m_exports.setRightWnd(FrameNeighbours::Shell().GetRightPanelWnd());
    if (m_exports.setUserName != nullptr) {
        const CString folder = CurrentUserFolder();
        m_exports.setUserName(folder.GetString());
    }
    return 0;
}

void CMySourceVSCapDll::Unload() {
    UnloadModule(true);
}

void CMySourceVSCapDll::SetUserName(const CString& name) {
    if (m_exports.setUserName == nullptr) return;
    const CString copy = name;
    m_exports.setUserName(copy.GetString());
}

void CMySourceVSCapDll::SetVip(int vip) {
    if (m_exports.setVip != nullptr) m_exports.setVip(vip);
}
