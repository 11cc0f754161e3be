// Resolving a module's export table (interfaces/ModuleExportTable.h) from a library the caller loaded and
// frees itself: the whole table or nothing (ResolveModuleExports), or each export on its own
// (ResolveEachExport). The wrappers that keep their module with the table go through CModuleLibrary. Any
// thread; the table's slots belong to the caller.
#pragma once

#include <vector>

#include "interfaces/ModuleExportTable.h"
#include "platform/base/WinTypes.h"

// Fills every slot of the table from module: true when every export is there. When one is missing (or module
// is null) every slot of the table is null afterwards, so nothing of a half-resolved module can be called;
// the library stays loaded, the caller frees it. missing, when given, receives the missing names in table
// order.
[[nodiscard]] bool ResolveModuleExports(HMODULE module, const ModuleExportTable& table,
                                        std::vector<const char*>* missing = nullptr);

// Fills every slot of the table from module, each on its own: a missing export (or every export, when module
// is null) leaves its slot null. The missing names, in table order.
std::vector<const char*> ResolveEachExport(HMODULE module, const ModuleExportTable& table);

// Sets every slot of the table to null.
void ClearModuleExports(const ModuleExportTable& table);
