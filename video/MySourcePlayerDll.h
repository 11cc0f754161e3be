// The media-player source's module wrapper ("Player\Dumaro.dll", source id 3): loads the module, hands it the
// decoder download page, the right panel and the main window, and keeps its (hidden) panel in the right
// panel. It makes no registry slot: the right panel feeds slot 3 from its own player. The right panel and the
// media bar call the stored exports through it. UI thread.
#pragma once

#include "core/Singleton.h"
#include "video/SourceModuleDll.h"

class CMySourcePlayerDll : public CSourceModuleDll, public Singleton<CMySourcePlayerDll> {
    friend class Singleton<CMySourcePlayerDll>;

public:
    using GetInterfaceFn = ISourceModule* (*)();
    using SetWindowFn = void (*)(HWND);
    using SetTextFn = void (*)(const wchar_t*);
    using SetIntFn = void (*)(int);
    using GetBrushFn = HBRUSH (*)();
    using GetIntFn = int (*)();
    using GetColorFn = COLORREF (*)();
    using ActionFn = void (*)();

    struct Exports {
        GetInterfaceFn getSourcePlayerInterface = nullptr;
        SetWindowFn setRightWnd = nullptr;
        SetWindowFn setVexaDlg = nullptr;
        SetTextFn setDownloadDecoderUrl = nullptr;
        GetBrushFn getBrush = nullptr;
        // The fill mode of a video that does not fill the frame: 0 fit with borders, 1 stretch, 2 crop to
        // 4:3.
        GetIntFn getType = nullptr;
        // The colour of the borders.
        GetColorFn geCLRBrush = nullptr;
        SetTextFn setUserName = nullptr;
        SetTextFn setMyVideoPath = nullptr;
        SetIntFn setMediaWaveclose = nullptr;
        SetIntFn visibleVideoList = nullptr;
        SetIntFn adjustScrollBar = nullptr;
        ActionFn loadMyVideo = nullptr;
    };

    int Init();
    [[nodiscard]] int Load();
    void Unload();
    const Exports& GetExports() const { return m_exports; }
    // The loaded module's fill mode and border colour, read once at its load (the media route's fill query,
    // which it installs); false while no module is loaded. Any thread.
    static bool LoadedFill(int& mode, COLORREF& colour);

private:
    CMySourcePlayerDll();
    ~CMySourcePlayerDll();

    Exports m_exports;
};
