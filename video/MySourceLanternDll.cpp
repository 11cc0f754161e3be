#include "video/MySourceLanternDll.h"

#include "core/Logger.h"
#include "core/StringTable.h"
#include "core/UserSettings.h"
#include "interfaces/ISourceModule.h"
#include "video/FrameNeighbours.h"
#include "video/SourceAgentCenter.h"

CString CurrentUserFolder() {
    UserSettings* settings = UserSettings::Instance();
    if (settings->IsLoggedIn()) return CString(L"Users\\") + settings->GetUserNameCopy();
    return CString(L"Users\\DeFault");
}

CMySourceLanternDll::CMySourceLanternDll() {
    m_library.AddExport(m_exports.getSourceLanternInterface, "GetSourceLanternInterface");
    m_library.AddExport(m_exports.setUserName, "SetUserName");
    m_library.AddExport(m_exports.sendCurrentUserName, "SendCurrentUserName");
    m_library.AddExport(m_exports.setMyPhotoPath, "SetMyPhotoPath");
    m_library.AddExport(m_exports.visiblePicList, "VisiblePicList");
    m_library.AddExport(m_exports.adjustScrollBar, "AdjustScrollBar");
    m_library.AddExport(m_exports.setUpdateThumbFlag, "SetUpdateThumbFlag");
    (void)Init();
}

CMySourceLanternDll::~CMySourceLanternDll() {
    Unload();
}

int CMySourceLanternDll::Init() {
    if (!m_loadTried) {
        m_loadTried = true;
        m_loaded = Load() == 0 ? 1 : 0;
    }
    return m_loaded;
}

int CMySourceLanternDll::Load() {
    if (!OpenModuleBesideExe(m_library, L"SourceLantern\\Brisel.dll", "LoadLibrary Brisel.dll error.",
                             LoadResString(877)))
        return -1;

    if (m_exports.getSourceLanternInterface == nullptr) {
        LOG_AT(LOG_ERROR, "Brisel.dll has no GetSourceLanternInterface.");
        Unload();
        return -1;
    }
    m_object = m_exports.getSourceLanternInterface();
    if (m_object == nullptr) {
        LOG_AT(LOG_ERROR, "Brisel.dll gave no source object.");
        Unload();
        return -1;
    }
    if (m_exports.sendCurrentUserName != nullptr) {
        const CString folder = CurrentUserFolder();
        m_exports.sendCurrentUserName(folder.GetString());
    }
    m_panel = m_object->CreatePanel(FrameNeighbours::Shell().GetRightPanelWnd());
    ConnectToSlot(SOURCE_LANTERN);
    if (FrameNeighbours::Panels().GetOnlineLoginState() != 0) {
        SetUserName(UserSettings::Instance()->GetUserNameCopy());
    }
    return 0;
}

void CMySourceLanternDll::Unload() {
    UnloadModule(true);
}

void CMySourceLanternDll::SetUserName(const CString& name) {
    if (m_exports.setUserName == nullptr) return;
    const CString copy = name;
    m_exports.setUserName(copy.GetString());
}
