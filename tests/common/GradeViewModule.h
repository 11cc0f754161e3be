// The grade-view module of an assembled program folder and its exports, for the tests and benchmarks that
// draw with the real module.
#pragma once

#include <string>

#include "interfaces/IGradeModule.h"
#include "platform/base/CString.h"
#include "platform/sys/Module.h"

namespace testing_support {

struct GradeViewModule {
    HMODULE module = nullptr;
    InitGradeViewDllFunc init = nullptr;
    UnInitGradeViewDllFunc uninit = nullptr;
    CreateGradeViewObjectFunc create = nullptr;

    bool Complete() const { return init != nullptr && uninit != nullptr && create != nullptr; }

    // Loads VexaGradeView.so from the bin folder (again: the loader hands back the module already mapped)
    // and looks up its exports; those it lacks, or all when it cannot be loaded, stay null.
    static GradeViewModule Load(const std::string& bin) {
        GradeViewModule m;
        m.module = LoadLibrary(CString(bin + "/VexaGradeView.so").GetString());
        if (m.module == nullptr) return m;
        m.init = reinterpret_cast<InitGradeViewDllFunc>(GetProcAddress(m.module, "InitGradeViewDll"));
        m.uninit = reinterpret_cast<UnInitGradeViewDllFunc>(GetProcAddress(m.module, "UnInitGradeViewDll"));
        m.create =
            reinterpret_cast<CreateGradeViewObjectFunc>(GetProcAddress(m.module, "CreateGradeViewObject"));
        return m;
    }
};

}  // namespace testing_support
