// The still-image source's module wrapper ("SourceImage\Quarn.dll", source id 1): loads the module and
// connects its object to slot 1. The right panel hands it the picture to show through SetDefaultImage. UI
// thread.
#pragma once

#include "core/Singleton.h"
#include "video/SourceModuleDll.h"

class CMySourceImageDll : public CSourceModuleDll, public Singleton<CMySourceImageDll> {
    friend class Singleton<CMySourceImageDll>;

public:
    using GetInterfaceFn = ISourceModule* (*)();
    using SetDefaultImageFn = int (*)(const wchar_t*);

    struct Exports {
        GetInterfaceFn getSourceImageInterface = nullptr;
        SetDefaultImageFn setDefaultImage = nullptr;
    };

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
