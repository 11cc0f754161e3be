/*
 * Loads the camera module and keeps it ready as a source. The constructor registers the export
 * slots and runs Init, which calls Load and stores the outcome. Load configures the module,
 * fetches its source object, connects it to its slot and then makes the panel. Apart from the
 * source object's getter, an export Load uses may be missing, so it is tested before the call.
 */
#include "video/MySourceCameraDll.h"

#include "core/Logger.h"
#include "core/StringTable.h"
#include "core/UserSettings.h"
#include "interfaces/ISourceModule.h"
#include "video/FrameNeighbours.h"
#include "video/SourceAgentCenter.h"

CMySourceCameraDll::CMySourceCameraDll() {
    // The slots must be in the table before Init runs, because resolving fills only those added by
    // then.
    m_library.AddTable(m_exports.Table());
    (void)Init();
}

CMySourceCameraDll::~CMySourceCameraDll() {
    Unload();
}

int CMySourceCameraDll::Init() {
    if (!m_loadTried) {
        // Raised before Load, so a failed load is not tried again: Load's -1 becomes 0 here, and
        // the next Init returns that 0.
        m_loadTried = true;
        m_loaded = Load() == 0 ? 1 : 0;
    }
    return m_loaded;
}

int CMySourceCameraDll::Load() {
    if (!OpenModuleBesideExe(m_library, L"SourceCamera\\Velto.dll", "LoadLibrary Velto.dll error.",
                             LoadResString(876)))
        return -1;

    if (m_exports.SetVexaVirtualCameraName != nullptr) m_exports.SetVexaVirtualCameraName(L"");
    if (m_exports.SetExcludeDevices != nullptr) {
        // The named copy keeps the text alive for the whole call that takes its pointer.
        const CString excluded = FrameNeighbours::ExcludeDevices();
        m_exports.SetExcludeDevices(excluded.GetString());
    }
    if (m_exports.GetSourceCameraInterface == nullptr) {
        LOG_AT(LOG_ERROR, "Velto.dll has no GetSourceCameraInterface.");
        // The module is already open at this point, so a failure has to unload it, unlike the
        // failed open above.
        Unload();
        return -1;
    }
    m_object = m_exports.GetSourceCameraInterface();
    if (m_object == nullptr) {
        LOG_AT(LOG_ERROR, "Velto.dll gave no source object.");
        Unload();
        return -1;
    }
    if (m_exports.SetRenderWnd != nullptr)
        m_exports.SetRenderWnd(FrameNeighbours::RenderPanel().GetRenderPanelWnd());
    ConnectToSlot(SOURCE_CAMERA);
    m_panel = m_object->CreatePanel(FrameNeighbours::Shell().GetRightPanelWnd());
    // A user who is already logged in when the module loads is announced here.
    if (FrameNeighbours::Panels().GetOnlineLoginState() != 0) {
        SetUserName(UserSettings::Instance()->GetUserNameCopy());
    }
    return 0;
}

void CMySourceCameraDll::Unload() {
    UnloadModule(true);
}

void CMySourceCameraDll::SetUserName(const CString& name) {
    if (m_exports.SetUserName == nullptr) return;
    const CString copy = name;
    m_exports.SetUserName(copy.GetString());
}

int CMySourceCameraDll::DeviceNumber() {
    // The -1 keeps a missing export apart from a real count of 0.
    return m_exports.DeviceNumber != nullptr ? m_exports.DeviceNumber() : -1;
}
