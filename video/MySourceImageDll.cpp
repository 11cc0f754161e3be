/*
 * Loads the still-image module, connects its source object and passes pictures on to it. The
 * constructor fills the export table and calls Init, which runs Load and keeps the result as 1 or
 * 0. Load opens the library directly and builds its own warning, so that the user also sees the
 * system error number.
 */
#include "video/MySourceImageDll.h"

#include "core/Logger.h"
#include "core/StringTable.h"
#include "interfaces/ISourceModule.h"
#include "platform/base/LastError.h"
#include "video/SourceAgentCenter.h"

CMySourceImageDll::CMySourceImageDll() {
    m_library.AddTable(m_exports.Table());
    (void)Init();
}

CMySourceImageDll::~CMySourceImageDll() {
    Unload();
}

int CMySourceImageDll::Init() {
    if (!m_loadTried) {
        // Set ahead of Load, so one failure, with its warning box, is not repeated by the next
        // Init.
        m_loadTried = true;
        m_loaded = Load() == 0 ? 1 : 0;
    }
    return m_loaded;
}

int CMySourceImageDll::Load() {
    if (!m_library.Open(L"SourceImage\\Quarn.dll")) {
        // Read straight after Open, since the logging calls below may change the thread's last
        // error.
        const DWORD error = GetLastError();
        WriteLog(LOG_ERROR, "LoadLibrary Quarn.dll error.");
        LOG_AT(LOG_ERROR, "%s", sys::GetLastLoaderError().ToUtf8().c_str());
        CString text;
        // With error 126, for instance, the warning ends in "错误:126".
        text.Format(L"%s,错误:%d", LoadResString(1027).GetString(), static_cast<int>(error));
        ShowModuleWarning(text);
        return -1;
    }
    (void)m_library.ResolveExports();
    // A missing export leaves its slot null, and this is the one that Load cannot do without.
    if (m_exports.GetSourceImageInterface == nullptr) {
        LOG_AT(LOG_ERROR, "Quarn.dll has no GetSourceImageInterface.");
        Unload();
        return -1;
    }
    m_object = m_exports.GetSourceImageInterface();
    if (m_object == nullptr) {
        LOG_AT(LOG_ERROR, "Quarn.dll gave no source object.");
        Unload();
        return -1;
    }
    ConnectToSlot(SOURCE_IMAGE);
    return 0;
}

void CMySourceImageDll::Unload() {
    // The still image is released without a stop first.
    UnloadModule(false);
}

int CMySourceImageDll::SetDefaultImage(const CString& path) {
    if (m_exports.SetDefaultImage == nullptr) return -1;
    const CString copy = path;
    return m_exports.SetDefaultImage(copy.GetString());
}
