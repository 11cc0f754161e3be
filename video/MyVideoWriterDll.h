// The video-writer module wrapper ("Record\ScrivoDll.dll"): loads the module and resolves its fourteen
// exports, and keeps the state of one recording that the frame tick needs (frame counter, thumbnail-written
// flag, thumbnail path). The render panel makes it when a recording starts and releases it when the recording
// ends, so every recording starts afresh. While it exists it is the frame output's recorder. UI thread,
// except the audio export, which the sound mix calls on its own thread.
#pragma once

#include "core/Singleton.h"
#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"
#include "video/FrameNeighbours.h"
#include "video/ModuleLibrary.h"

class CMyVideoWriterDll : public IFrameRecorder, public Singleton<CMyVideoWriterDll> {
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

    void SetThumbPath(const CString& path) { m_thumbPath = path; }
    int GetFrameCounter() const { return m_frameCounter; }

    // IFrameRecorder, for the frame tick.
    bool HasPutVideoData() override { return m_exports.putVideoData != nullptr; }
    int PutVideoData(BYTE* picture, int length) override;
    bool IsThumbWritten() override { return m_thumbWritten != 0; }
    void SetThumbWritten() override { m_thumbWritten = 1; }
    int TakeFrameCounter() override { return m_frameCounter++; }
    CString GetThumbPath() override { return m_thumbPath; }

private:
    CMyVideoWriterDll();
    ~CMyVideoWriterDll() override;

    Exports m_exports;
    CModuleLibrary m_library;
    int m_frameCounter = 0;
    int m_thumbWritten = 0;
    CString m_thumbPath;
    int m_loaded = 0;
    bool m_loadTried = false;
};
