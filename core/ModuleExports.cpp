#include "core/ModuleExports.h"

#include <utility>

#include "platform/sys/Module.h"

std::vector<const char*> ResolveEachExport(HMODULE module, const ModuleExportTable& table) {
    std::vector<const char*> missing;
    for (const ModuleExport& entry : table) {
        const FARPROC function = module != nullptr ? GetProcAddress(module, entry.name) : nullptr;
        entry.assign(entry.slot, function);
        if (function == nullptr) missing.push_back(entry.name);
    }
    return missing;
}

bool ResolveModuleExports(HMODULE module, const ModuleExportTable& table, std::vector<const char*>* missing) {
    std::vector<const char*> absent = ResolveEachExport(module, table);
    const bool complete = absent.empty();
    if (!complete) ClearModuleExports(table);
    if (missing != nullptr) *missing = std::move(absent);
    return complete;
}

void ClearModuleExports(const ModuleExportTable& table) {
    for (const ModuleExport& entry : table) entry.assign(entry.slot, nullptr);
}
