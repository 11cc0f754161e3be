// The camera source's module wrapper ("SourceCamera\Velto.dll", source id 0): loads the module, hands it the
// excluded devices and the render panel, connects its object to slot 0 and keeps its panel in the right
// panel. The right and render panels call the stored exports through it. UI thread.
#pragma once

#include "core/Singleton.h"
#include "video/SourceModuleDll.h"

// The camera module's exports (interfaces/SourceCameraExports.def).
struct SourceCameraExports {
#define MODULE_EXPORT VEXA_EXPORT_POINTER
#include "interfaces/SourceCameraExports.def"
    ModuleExportTable Table() {
        return {
#define MODULE_EXPORT VEXA_EXPORT_ROW
#include "interfaces/SourceCameraExports.def"
        };
    }
};

class CMySourceCameraDll : public CSourceModuleDll, public Singleton<CMySourceCameraDll> {
    friend class Singleton<CMySourceCameraDll>;

public:
    // The module's exports, named as the module names them.
    using Exports = SourceCameraExports;

    // Loads once; the loaded flag.
    int Init();
    // 0 success, -1 failure (the module is not kept).
    [[nodiscard]] int Load();
    void Unload();
    // The module's SetUserName with the text, when it has that export.
    void SetUserName(const CString& name);
    // The module's device count; -1 without the export.
    int DeviceNumber();
    const Exports& GetExports() const { return m_exports; }

private:
    CMySourceCameraDll();
    ~CMySourceCameraDll();

    Exports m_exports;
};
