/*
 * Loads the video writer on an all-or-nothing basis and forwards pictures to it. The constructor
 * registers the exports and calls Init, which runs Load and records the result. If a single export
 * is missing, Load closes the module again, which nulls the whole table. Callers can therefore
 * tell a failed load by a null export.
 */
#include "video/MyVideoWriterDll.h"

#include <vector>

#include "core/Logger.h"
#include "platform/sys/Module.h"
#include "video/SourceModuleDll.h"

CMyVideoWriterDll::CMyVideoWriterDll() {
    m_library.AddTable(m_exports.Table());
    (void)Init();
}

CMyVideoWriterDll::~CMyVideoWriterDll() {
    Unload();
}

int CMyVideoWriterDll::Init() {
    if (!m_loadTried) {
        m_loadTried = true;
        m_loaded = Load() == 0 ? 1 : 0;
    }
    return m_loaded;
}

int CMyVideoWriterDll::Load() {
    if (!m_library.Open(L"Record\\ScrivoDll.dll")) {
        LOG_AT(LOG_ERROR, "LoadLibrary ScrivoDll.dll error: %s", sys::GetLastLoaderError().ToUtf8().c_str());
        ShowModuleWarning(L"无法加载Scrivo.dll，请重新下载安装程序！");
        return -1;
    }
    const std::vector<const char*> missing = m_library.ResolveExports();
    // Each missing name is logged, but the user gets one warning: two absent exports give two log
    // lines and one box.
    for (const char* name : missing) LOG_AT(LOG_ERROR, "ScrivoDll.dll has no %s.", name);
    if (!missing.empty()) {
        ShowModuleWarning(L"加载Scrivo.dll函数出错，请重新下载安装程序！");
        // Nothing of a half-resolved module is kept: the render panel tests the Initialize export before it
        // records, and no tick may call into a freed module.
        m_library.Close();
        return -1;
    }
    (void)m_exports.VideoWriterInitialize();
    return 0;
}

void CMyVideoWriterDll::Unload() {
    // With no module open there is nothing to undo, so the destructor may follow an explicit
    // Unload.
    if (!m_library.IsOpen()) return;
    // This has to precede Close, which clears the slot and frees the code behind it.
    if (m_exports.VideoWriterUnInitialize != nullptr) (void)m_exports.VideoWriterUnInitialize();
    m_library.Close();
    m_loaded = 0;
}

int CMyVideoWriterDll::PutVideoData(const BYTE* picture, int length) {
    // The slot is null after a failed load or an Unload, so a late picture gets -1 instead of a
    // call into freed code.
    if (m_exports.VideoWriterPutVideoData == nullptr) return -1;
    return m_exports.VideoWriterPutVideoData(picture, length);
}
