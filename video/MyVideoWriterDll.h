// The video-writer module wrapper ("Record\ScrivoDll.dll"): loads the module and resolves its fourteen
// exports. The recording (video/Recording.h) makes it when it starts and releases it when it ends, so every
// recording starts afresh. UI thread, except the audio export, which the sound mix calls on its own thread.
#pragma once

#include "core/Singleton.h"
#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"
#include "video/ModuleLibrary.h"

class CMyVideoWriterDll : public Singleton<CMyVideoWriterDll> {
    friend class Singleton<CMyVideoWriterDll>;

public:
    using ActionFn = int (*)();
    using SetFileNameFn = int (*)(const wchar_t* path);
    using SetInputFormatFn = int (*)(int width, int height);
    using SetOutputFormatFn = int (*)(int width, int height, int framesPerSecond, int quality);
    // One 480 x 360 picture, 24-bit rows bottom-up; -1 on failure.
    using PutVideoDataFn = int (*)(const BYTE* data, int length);
    using SetAudioInputFormatFn = int (*)(int sampleRate, int channels, int bitsPerSample);
    using PutAudioDataFn = int (*)(const BYTE* data, int length);

    // In the order the module's exports are resolved.
    struct Exports {
        ActionFn initialize = nullptr;
        ActionFn unInitialize = nullptr;
        SetFileNameFn setFileName = nullptr;
        SetInputFormatFn setInputFormat = nullptr;
        SetOutputFormatFn setOutputFormat = nullptr;
        ActionFn open = nullptr;
        ActionFn close = nullptr;
        ActionFn start = nullptr;
        ActionFn stop = nullptr;
        ActionFn pause = nullptr;
        ActionFn resume = nullptr;
        PutVideoDataFn putVideoData = nullptr;
        SetAudioInputFormatFn setAudioInputFormat = nullptr;
        PutAudioDataFn putAudioData = nullptr;
    };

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
