// A closed module's export list (interfaces/<Name>Exports.def) turned into what its wrapper holds: one
// function pointer per export, named as the export and typed as the list says, and a table of the exports'
// names with the pointer each one fills. A wrapper writes its list's struct once:
//
//     struct SnowExports {
//     #define MODULE_EXPORT VEXA_EXPORT_POINTER
//     #include "interfaces/SnowExports.def"
//         ModuleExportTable Table() {
//             return {
//     #define MODULE_EXPORT VEXA_EXPORT_ROW
//     #include "interfaces/SnowExports.def"
//             };
//         }
//     };
//
// and hands Table() to whatever loads the module (CModuleLibrary::AddTable, ResolveModuleExports). The table
// points into the struct: it is made where the struct lives and must not outlive it. Any thread; a table and
// its struct belong to the wrapper's thread.
#pragma once

#include <vector>

#include "platform/base/WinTypes.h"

// One export: its name and the pointer its address goes to.
struct ModuleExport {
    const char* name;
    void* slot;
    // Stores the export's address (or null) into the slot with the slot's own function type.
    void (*assign)(void* slot, FARPROC function);

    template <typename F>
    static ModuleExport Of(F& slot, const char* name) {
        return ModuleExport{name, &slot, &Assign<F>};
    }

private:
    template <typename F>
    static void Assign(void* slot, FARPROC function) {
        *static_cast<F*>(slot) = reinterpret_cast<F>(function);
    }
};

// A module's exports in the order of its list.
using ModuleExportTable = std::vector<ModuleExport>;

// One member per export: a null pointer of the export's type, named as the export.
#define VEXA_EXPORT_POINTER(name, result, parameters) result(*name) parameters = nullptr;
// One row of the table per export: its name and that member.
#define VEXA_EXPORT_ROW(name, result, parameters) ModuleExport::Of(name, #name),
