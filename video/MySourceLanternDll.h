// The slide-show source's module wrapper ("SourceLantern\Brisel.dll", source id 2): loads the module, tells
// it the current user's folder, keeps its panel in the right panel and connects its object to slot 2. The
// right panel and the settings pages call the stored exports through it. UI thread.
#pragma once

#include "core/Singleton.h"
#include "video/SourceModuleDll.h"

// The slide-show module's exports (interfaces/SourceLanternExports.def).
struct SourceLanternExports {
#define MODULE_EXPORT VEXA_EXPORT_POINTER
#include "interfaces/SourceLanternExports.def"
    ModuleExportTable Table() {
        return {
#define MODULE_EXPORT VEXA_EXPORT_ROW
#include "interfaces/SourceLanternExports.def"
        };
    }
};

class CMySourceLanternDll : public CSourceModuleDll, public Singleton<CMySourceLanternDll> {
    friend class Singleton<CMySourceLanternDll>;

public:
    // The module's exports, named as the module names them.
    using Exports = SourceLanternExports;

    int Init();
    [[nodiscard]] int Load();
    void Unload();
    // The module's SetUserName with the text, when it has that export.
    void SetUserName(const CString& name);
    const Exports& GetExports() const { return m_exports; }

private:
    CMySourceLanternDll();
    ~CMySourceLanternDll();

    Exports m_exports;
};

// "Users\" and the user name while a user is logged in, else "Users\DeFault".
CString CurrentUserFolder();
