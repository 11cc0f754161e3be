/*
 * Loads the screen-capture module as the wrapper is constructed and relays the user name and
 * membership flag to it. Load requires three things in turn: the interface export, a source object
 * and SetVip; a failure at any of them unloads the module. Only then is the slot connected and the
 * panel created. IsRecordingNow can be asked whether or not the wrapper exists.
 */
#include "video/MySourceVSCapDll.h"

#include "core/Logger.h"
#include "core/StringTable.h"
#include "interfaces/ISourceModule.h"
#include "video/FrameNeighbours.h"
#include "video/MySourceLanternDll.h"
#include "video/SourceAgentCenter.h"

CMySourceVSCapDll::CMySourceVSCapDll() {
    m_library.AddTable(m_exports.Table());
    m_loadTried = true;
    // Load runs only here within the class; Init just returns this flag, 1 after a Load of 0 and 0
    // after -1.
    m_loaded = Load() == 0 ? 1 : 0;
}

CMySourceVSCapDll::~CMySourceVSCapDll() {
    // Done whether or not the module loaded, and before it is unloaded.
    FrameNeighbours::RenderPanel().SetCaptureButtons(0, 0);
    Unload();
}

int CMySourceVSCapDll::Load() {
    if (!OpenModuleBesideExe(m_library, L"SourceVSCap\\Skendi.dll", "LoadLibrary Skendi.dll error.",
                             LoadResString(880)))
        return -1;

    if (m_exports.GetSourceVSCapInterface == nullptr) {
        LOG_AT(LOG_ERROR, "Skendi.dll has no GetSourceVSCapInterface.");
        Unload();
        return -1;
    }
    m_object = m_exports.GetSourceVSCapInterface();
    if (m_object == nullptr) {
        LOG_AT(LOG_ERROR, "Skendi.dll gave no source object.");
        Unload();
        return -1;
    }
    // SetVip is resolved only once the source object exists, and unlike SetRightWnd and
    // SetUserName it is mandatory.
    m_library.ResolveLater(m_exports.SetVip, "SetVip");
    if (m_exports.SetVip == nullptr) {
        LOG_AT(LOG_ERROR, "Skendi.dll has no SetVip.");
        Unload();
        return -1;
    }
    // The module knows the membership before its source is connected to the slot.
    m_exports.SetVip(FrameNeighbours::VipFlag());
    ConnectToSlot(SOURCE_VSCAP);
    (void)m_object->CreatePanel(FrameNeighbours::RenderPanel().GetRenderPanelWnd());
    if (m_exports.SetRightWnd != nullptr) m_exports.SetRightWnd(FrameNeighbours::Shell().GetRightPanelWnd());
    if (m_exports.SetUserName != nullptr) {
        // The module's SetUserName receives a folder here, "Users\DeFault" when nobody is logged
        // in.
        const CString folder = CurrentUserFolder();
        m_exports.SetUserName(folder.GetString());
    }
    return 0;
}

void CMySourceVSCapDll::Unload() {
    UnloadModule(true);
}

void CMySourceVSCapDll::SetUserName(const CString& name) {
    if (m_exports.SetUserName == nullptr) return;
    const CString copy = name;
    m_exports.SetUserName(copy.GetString());
}

void CMySourceVSCapDll::SetVip(int vip) {
    if (m_exports.SetVip != nullptr) m_exports.SetVip(vip);
}

bool CMySourceVSCapDll::IsRecordingNow() {
    // Tested before Instance() is used, so the question is answered without needing a wrapper.
    if (Exists() == 0) return false;
    // One copy of the pointer is both tested and called.
    const auto isRecording = Instance()->GetExports().IsRecording;
    return isRecording != nullptr && isRecording() != 0;
}
