#include "video/MySourceImageDll.h"

#include "core/Logger.h"
#include "core/Paths.h"
#include "core/StringTable.h"
#include "platform/base/LastError.h"
#include "interfaces/ISourceModule.h"
#include "video/SourceAgentCenter.h"

CMySourceImageDll::CMySourceImageDll() {
    (void)Init();
}

CMySourceImageDll::~CMySourceImageDll() {
    Unload();
}

int CMySourceImageDll::Init() {
    if (!m_loadTried) {
        m_loadTried = true;
        m_loaded = Load() == 0 ? 1 : 0;
    }
    return m_loaded;
}

int CMySourceImageDll::Load() {
    CString path;
    path.Format(L"%s\\%s", GetModulePath(), L"SourceImage\\Quarn.dll");
    m_module = LoadLibrary(path.GetString());
    if (m_module == nullptr) {
        const DWORD error = GetLastError();
        WriteLog(LOG_ERROR, "LoadLibrary Quarn.dll error.");
        LOG_AT(LOG_ERROR, "%s", sys::GetLastLoaderError().ToUtf8().c_str());
        CString text;
        text.Format(L"%s,错误:%d", LoadResString(1027).GetString(), static_cast<int>(error));
        ShowModuleWarning(text);
        return -1;
    }
    Resolve(m_exports.getSourceImageInterface, "GetSourceImageInterface");
    Resolve(m_exports.setDefaultImage, "SetDefaultImage");
    if (m_exports.getSourceImageInterface == nullptr) {
        LOG_AT(LOG_ERROR, "Quarn.dll has no GetSourceImageInterface.");
        Unload();
        return -1;
    }
    m_object = m_exports.getSourceImageInterface();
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
    m_exports = {};
}

int CMySourceImageDll::SetDefaultImage(const CString& path) {
    if (m_exports.setDefaultImage == nullptr) return -1;
    const CString copy = path;
    return m_exports.setDefaultImage(copy.GetString());
}
