// The media-player source's module wrapper ("Player\Dumaro.dll", source id 3): loads the module, hands it the
// decoder download page, the right panel and the main window, and keeps its (hidden) panel in the right
// panel. It makes no registry slot: the right panel feeds slot 3 from its own player. The right panel and the
// media bar call the stored exports through it. UI thread.
#pragma once

#include "core/Singleton.h"
#include "video/SourceModuleDll.h"

// The media-player module's exports (interfaces/SourcePlayerExports.def).
struct SourcePlayerExports {
#define MODULE_EXPORT VEXA_EXPORT_POINTER
#include "interfaces/SourcePlayerExports.def"
    ModuleExportTable Table() {
        return {
#define MODULE_EXPORT VEXA_EXPORT_ROW
#include "interfaces/SourcePlayerExports.def"
        };
    }
};

class CMySourcePlayerDll : public CSourceModuleDll, public Singleton<CMySourcePlayerDll> {
    friend class Singleton<CMySourcePlayerDll>;

public:
    // The module's exports, named as the module names them.
    using Exports = SourcePlayerExports;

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
