// The video-writer module wrapper ("Record\ScrivoDll.dll"): loads the module and resolves its fourteen
// exports. The recording (video/Recording.h) makes it when it starts and releases it when it ends, so every
// recording starts afresh. UI thread, except the audio export, which the sound mix calls on its own thread.
#pragma once

#include "core/Singleton.h"
#include "interfaces/ModuleExportTable.h"
#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"
#include "video/ModuleLibrary.h"

// The video writer's exports (interfaces/VideoWriterExports.def).
struct VideoWriterExports {
#define MODULE_EXPORT VEXA_EXPORT_POINTER
#include "interfaces/VideoWriterExports.def"
    ModuleExportTable Table() {
        return {
#define MODULE_EXPORT VEXA_EXPORT_ROW
#include "interfaces/VideoWriterExports.def"
        };
    }
};

class CMyVideoWriterDll : public Singleton<CMyVideoWriterDll> {
    friend class Singleton<CMyVideoWriterDll>;

public:
    // The module's exports, named as the module names them.
    using Exports = VideoWriterExports;
    using PutAudioDataFn = decltype(Exports::VideoWriterPutAudioData);

    int Init();
    // 0 success; -1 when the module or one of its exports is missing (the module is not kept).
    [[nodiscard]] int Load();
    void Unload();
    const Exports& GetExports() const { return m_exports; }
    HMODULE GetModule() const { return m_library.Handle(); }
    // A 480 x 360 picture to the writer; -1 (the recording must end) also when the export is missing.
    int PutVideoData(const BYTE* picture, int length);

private:
    CMyVideoWriterDll();
    ~CMyVideoWriterDll();

    Exports m_exports;
    CModuleLibrary m_library;
    int m_loaded = 0;
    bool m_loadTried = false;
};
