// The screen-capture source's module wrapper ("SourceVSCap\Skendi.dll", source id 4): loads the module as it
// is made, hands it the membership flag, connects its object to slot 4, gives it the render panel as its
// panel's parent and the current user's folder. The render panel starts and stops captures and forwards hot
// keys through the stored exports; its capture buttons are reset when the wrapper goes. UI thread.
#pragma once

#include "core/Singleton.h"
#include "video/SourceModuleDll.h"

class CMySourceVSCapDll : public CSourceModuleDll, public Singleton<CMySourceVSCapDll> {
    friend class Singleton<CMySourceVSCapDll>;

public:
    using GetInterfaceFn = ISourceModule* (*)();
    using SetTextFn = void (*)(const wchar_t*);
    using GetIntFn = int (*)();
    // The capture actions answer 0, or -1 when there is no capture object; the panel does not read it.
    using ActionFn = int (*)();
    using OnKeyStartFn = void (*)(const wchar_t* keyText, int packedCode);
    using SetWindowFn = void (*)(HWND);
    using SetIntFn = void (*)(int);

    struct Exports {
        GetInterfaceFn getSourceVSCapInterface = nullptr;
        SetTextFn setUserName = nullptr;
        // Non-zero while a capture runs.
        GetIntFn isRecording = nullptr;
        ActionFn startCapture = nullptr;
        ActionFn fastCapture = nullptr;
        ActionFn stopCapture = nullptr;
        OnKeyStartFn onKeyStart = nullptr;
        SetWindowFn setRightWnd = nullptr;
        SetIntFn setVip = nullptr;
    };

    int Init() const { return m_loaded; }
    [[nodiscard]] int Load();
    void Unload();
    // The module's SetUserName with the text, when it has that export.
    void SetUserName(const CString& name);
    // The module's SetVip with the login's membership, when it has that export (the login changed).
    void SetVip(int vip);
    const Exports& GetExports() const { return m_exports; }

private:
    CMySourceVSCapDll();
    ~CMySourceVSCapDll();

    Exports m_exports;
};
