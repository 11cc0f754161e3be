// The screen-capture source's module wrapper ("SourceVSCap\Skendi.dll", source id 4): loads the module as it
// is made, hands it the membership flag, connects its object to slot 4, gives it the render panel as its
// panel's parent and the current user's folder. The render panel starts and stops captures and forwards hot
// keys through the stored exports; its capture buttons are reset when the wrapper goes. UI thread.
#pragma once

#include "core/Singleton.h"
#include "video/SourceModuleDll.h"

// The screen-capture module's exports (interfaces/SourceVSCapExports.def).
struct SourceVSCapExports {
#define MODULE_EXPORT VEXA_EXPORT_POINTER
#include "interfaces/SourceVSCapExports.def"
    ModuleExportTable Table() {
        return {
#define MODULE_EXPORT VEXA_EXPORT_ROW
#include "interfaces/SourceVSCapExports.def"
        };
    }
};

class CMySourceVSCapDll : public CSourceModuleDll, public Singleton<CMySourceVSCapDll> {
    friend class Singleton<CMySourceVSCapDll>;

public:
    // The module's exports, named as the module names them.
    using Exports = SourceVSCapExports;

    int Init() const { return m_loaded; }
    [[nodiscard]] int Load();
    void Unload();
    // The module's SetUserName with the text, when it has that export.
    void SetUserName(const CString& name);
    // The module's SetVip with the login's membership, when it has that export (the login changed).
    void SetVip(int vip);
    const Exports& GetExports() const { return m_exports; }
    // Whether the screen capture is recording: false without the wrapper or the module's export.
    static bool IsRecordingNow();

private:
    CMySourceVSCapDll();
    ~CMySourceVSCapDll();

    Exports m_exports;
};
