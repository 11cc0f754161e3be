/*
 * Loads the slide-show module, gives it the user's folder and connects its source object. The
 * constructor registers the exports and calls Init, which runs Load and keeps its outcome. Load
 * sends the folder before it creates the panel, and connects the slot after that.
 * CurrentUserFolder also serves the screen-capture wrapper, so both modules are given the same
 * folder text.
 */
#include "video/MySourceLanternDll.h"

#include "core/Logger.h"
#include "core/StringTable.h"
#include "core/UserSettings.h"
#include "interfaces/ISourceModule.h"
#include "video/FrameNeighbours.h"
#include "video/SourceAgentCenter.h"

// The result is a relative path without a trailing backslash; a login or logout changes what the
// next call returns, not a text already handed out.
CString CurrentUserFolder() {
    UserSettings* settings = UserSettings::Instance();
    if (settings->IsLoggedIn()) return CString(L"Users\\") + settings->GetUserNameCopy();
    return CString(L"Users\\DeFault");
}

CMySourceLanternDll::CMySourceLanternDll() {
    m_library.AddTable(m_exports.Table());
    (void)Init();
}

CMySourceLanternDll::~CMySourceLanternDll() {
    Unload();
}

int CMySourceLanternDll::Init() {
    if (!m_loadTried) {
        // Set first, so a failed Load leaves 0 as the answer for later Init calls.
        m_loadTried = true;
        m_loaded = Load() == 0 ? 1 : 0;
    }
    return m_loaded;
}

int CMySourceLanternDll::Load() {
    if (!OpenModuleBesideExe(m_library, L"SourceLantern\\Brisel.dll", "LoadLibrary Brisel.dll error.",
                             LoadResString(877)))
        return -1;

    if (m_exports.GetSourceLanternInterface == nullptr) {
        LOG_AT(LOG_ERROR, "Brisel.dll has no GetSourceLanternInterface.");
        // Undoes the open: a module without this export can give no source object.
        Unload();
        return -1;
    }
    m_object = m_exports.GetSourceLanternInterface();
    if (m_object == nullptr) {
        LOG_AT(LOG_ERROR, "Brisel.dll gave no source object.");
        Unload();
        return -1;
    }
    if (m_exports.SendCurrentUserName != nullptr) {
        // Held in a local so that the pointer stays valid throughout the call.
        const CString folder = CurrentUserFolder();
        m_exports.SendCurrentUserName(folder.GetString());
    }
    m_panel = m_object->CreatePanel(FrameNeighbours::Shell().GetRightPanelWnd());
    ConnectToSlot(SOURCE_LANTERN);
    if (FrameNeighbours::Panels().GetOnlineLoginState() != 0) {
        // This passes the bare user name, whereas SendCurrentUserName above received the folder.
        SetUserName(UserSettings::Instance()->GetUserNameCopy());
    }
    return 0;
}

void CMySourceLanternDll::Unload() {
    UnloadModule(true);
}

void CMySourceLanternDll::SetUserName(const CString& name) {
    if (m_exports.SetUserName == nullptr) return;
    const CString copy = name;
    m_exports.SetUserName(copy.GetString());
}
