// The still-image source's module wrapper ("SourceImage\Quarn.dll", source id 1): loads the module and
// connects its object to slot 1. The right panel hands it the picture to show through SetDefaultImage. UI
// thread.
#pragma once

#include "core/Singleton.h"
#include "video/SourceModuleDll.h"

// The still-image module's exports (interfaces/SourceImageExports.def).
struct SourceImageExports {
#define MODULE_EXPORT VEXA_EXPORT_POINTER
#include "interfaces/SourceImageExports.def"
    ModuleExportTable Table() {
        return {
#define MODULE_EXPORT VEXA_EXPORT_ROW
#include "interfaces/SourceImageExports.def"
        };
    }
};

class CMySourceImageDll : public CSourceModuleDll, public Singleton<CMySourceImageDll> {
    friend class Singleton<CMySourceImageDll>;

public:
    // The module's exports, named as the module names them.
    using Exports = SourceImageExports;

    int Init();
    [[nodiscard]] int Load();
    void Unload();
    // The module's SetDefaultImage; -1 without the export, else its answer (0 when the picture was taken).
    int SetDefaultImage(const CString& path);
    const Exports& GetExports() const { return m_exports; }

private:
    CMySourceImageDll();
    ~CMySourceImageDll();

    Exports m_exports;
};
