#include "video/MySourceCameraDll.h"

#include "core/Logger.h"
#include "core/StringTable.h"
#include "core/UserSettings.h"
#include "interfaces/ISourceModule.h"
#include "video/FrameNeighbours.h"
#include "video/SourceAgentCenter.h"

CMySourceCameraDll::CMySourceCameraDll() {
    m_library.AddExport(m_exports.getSourceCameraInterface, "GetSourceCameraInterface");
    m_library.AddExport(m_exports.deviceNumber, "DeviceNumber");
    m_library.AddExport(m_exports.setRenderWnd, "SetRenderWnd");
    m_library.AddExport(m_exports.setExcludeDevices, "SetExcludeDevices");
    m_library.AddExport(m_exports.setVexaVirtualCameraName, "SetVexaVirtualCameraName");
    m_library.AddExport(m_exports.setUserName, "SetUserName");
    (void)Init();
}

CMySourceCameraDll::~CMySourceCameraDll() {
    Unload();
}

int CMySourceCameraDll::Init() {
    if (!m_loadTried) {
        m_loadTried = true;
        m_loaded = Load() == 0 ? 1 : 0;
    }
    return m_loaded;
}

int CMySourceCameraDll::Load() {
    if (!OpenModuleBesideExe(m_library, L"SourceCamera\\Velto.dll", "LoadLibrary Velto.dll error.",
                             LoadResString(876)))
        return -1;

    if (m_exports.setVexaVirtualCameraName != nullptr) m_exports.setVexaVirtualCameraName(L"");
    if (m_exports.setExcludeDevices != nullptr) {
        const CString excluded = FrameNeighbours::ExcludeDevices();
        m_exports.setExcludeDevices(excluded.GetString());
    }
    if (m_exports.getSourceCameraInterface == nullptr) {
        LOG_AT(LOG_ERROR, "Velto.dll has no GetSourceCameraInterface.");
        Unload();
        return -1;
    }
    m_object = m_exports.getSourceCameraInterface();
    if (m_object == nullptr) {
        LOG_AT(LOG_ERROR, "Velto.dll gave no source object.");
        Unload();
        return -1;
    }
    if (m_exports.setRenderWnd != nullptr)
        m_exports.setRenderWnd(FrameNeighbours::RenderPanel().GetRenderPanelWnd());
    ConnectToSlot(SOURCE_CAMERA);
    m_panel = m_object->CreatePanel(FrameNeighbours::Shell().GetRightPanelWnd());
    if (FrameNeighbours::Panels().GetOnlineLoginState() != 0) {
        SetUserName(UserSettings::Instance()->GetUserNameCopy());
    }
    return 0;
}

void CMySourceCameraDll::Unload() {
    UnloadModule(true);
}

void CMySourceCameraDll::SetUserName(const CString& name) {
    if (m_exports.setUserName == nullptr) return;
    const CString copy = name;
    m_exports.setUserName(copy.GetString());
}

int CMySourceCameraDll::DeviceNumber() {
    return m_exports.deviceNumber != nullptr ? m_exports.deviceNumber() : -1;
}
