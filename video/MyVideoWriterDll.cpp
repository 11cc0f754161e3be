#include "video/MyVideoWriterDll.h"

#include "core/Logger.h"
#include "core/Paths.h"
#include "platform/sys/Module.h"
#include "video/SourceModuleDll.h"

namespace {

template <typename F>
bool ResolveInto(HMODULE module, F& fn, const char* name) {
    fn = reinterpret_cast<F>(GetProcAddress(module, name));
    if (fn == nullptr) LOG_AT(LOG_ERROR, "ScrivoDll.dll has no %s.", name);
    return fn != nullptr;
}

}  // namespace

CMyVideoWriterDll::CMyVideoWriterDll() {
    FrameNeighbours::Install(static_cast<IFrameRecorder*>(this));
    (void)Init();
}

CMyVideoWriterDll::~CMyVideoWriterDll() {
    if (&FrameNeighbours::Recorder() == this) FrameNeighbours::Install(static_cast<IFrameRecorder*>(nullptr));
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
    CString path;
    path.Format(L"%s\\%s", GetModulePath(), L"Record\\ScrivoDll.dll");
    m_module = LoadLibrary(path.GetString());
    if (m_module == nullptr) {
        LOG_AT(LOG_ERROR, "LoadLibrary ScrivoDll.dll error: %s", sys::GetLastLoaderError().ToUtf8().c_str());
        ShowModuleWarning(L"无法加载Scrivo.dll，请重新下载安装程序！");
        return -1;
    }
    bool all = true;
    all &= ResolveInto(m_module, m_exports.initialize, "VideoWriterInitialize");
    all &= ResolveInto(m_module, m_exports.unInitialize, "VideoWriterUnInitialize");
    all &= ResolveInto(m_module, m_exports.setFileName, "VideoWriterSetFileName");
    all &= ResolveInto(m_module, m_exports.setInputFormat, "VideoWriterSetInputFormat");
    all &= ResolveInto(m_module, m_exports.setOutputFormat, "VideoWriterSetOutputFormat");
    all &= ResolveInto(m_module, m_exports.open, "VideoWriterOpen");
    all &= ResolveInto(m_module, m_exports.close, "VideoWriterClose");
    all &= ResolveInto(m_module, m_exports.start, "VideoWriterStart");
    all &= ResolveInto(m_module, m_exports.stop, "VideoWriterStop");
    all &= ResolveInto(m_module, m_exports.pause, "VideoWriterPause");
    all &= ResolveInto(m_module, m_exports.resume, "VideoWriterResume");
    all &= ResolveInto(m_module, m_exports.putVideoData, "VideoWriterPutVideoData");
    all &= ResolveInto(m_module, m_exports.setAudioInputFormat, "VideoWriterSetAudioInputFormat");
    all &= ResolveInto(m_module, m_exports.putAudioData, "VideoWriterPutAudioData");
    if (!all) {
        ShowModuleWarning(L"加载Scrivo.dll函数出错，请重新下载安装程序！");
        // Nothing of a half-resolved module is kept: the render panel tests the Initialize export before it
        // records, and no tick may call into a freed module.
        m_exports = {};
        (void)FreeLibrary(m_module);
        m_module = nullptr;
        return -1;
    }
    (void)m_exports.initialize();
    return 0;
}

void CMyVideoWriterDll::Unload() {
    if (m_module == nullptr) return;
    if (m_exports.unInitialize != nullptr) (void)m_exports.unInitialize();
    m_exports = {};
    (void)FreeLibrary(m_module);
    m_module = nullptr;
    m_loaded = 0;
}

int CMyVideoWriterDll::PutVideoData(BYTE* picture, int length) {
    if (m_exports.putVideoData == nullptr) return -1;
    return m_exports.putVideoData(picture, length);
}
