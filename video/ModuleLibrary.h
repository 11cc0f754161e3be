// One closed module loaded from the program folder, with the table of the exports its wrapper calls. A
// wrapper hands in its module's export list once (AddTable, interfaces/ModuleExportTable.h); the table
// resolves the exports in that order and clears every one of them before the library is freed, so no pointer
// outlives the code it points into. Used by the effect, source and writer module wrappers; the thread of the
// owning wrapper (the UI thread).
#pragma once

#include <vector>

#include "interfaces/ModuleExportTable.h"
#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"
#include "platform/sys/Module.h"

class CModuleLibrary {
public:
    CModuleLibrary() = default;
    // Frees the module without touching the slots: they belong to the owner, which is going too.
    ~CModuleLibrary();
    CModuleLibrary(const CModuleLibrary&) = delete;
    CModuleLibrary& operator=(const CModuleLibrary&) = delete;

    // "<program folder>/<relativePath>"; the relative path may keep the Windows program's "\" and ".dll",
    // which the loader maps.
    static CString PathBesideExe(const wchar_t* relativePath);

    // Adds slot to the table under the export's name; ResolveExports fills the slots in the order they were
    // added. The slot must outlive this object.
    template <typename F>
    void AddExport(F& slot, const char* name) {
        m_exports.push_back(Entry{ModuleExport::Of(slot, name), false});
    }
    // Adds every export of a module's list, in the list's order. The slots must outlive this object.
    void AddTable(const ModuleExportTable& table);

    // Loads the module beside the executable in place of the one held. False when it cannot be loaded: the
    // last error and the loader's text are then the loader's, and every slot of the table is null.
    [[nodiscard]] bool Open(const wchar_t* relativePath);
    // Resolves every export of the table, in order; a missing one leaves its slot null. The names of the
    // missing exports, in the same order.
    std::vector<const char*> ResolveExports();
    // Resolves one export at a later step of the wrapper's load and adds it to the table, so that Close
    // clears it too; ResolveExports leaves such an export to this call. The slot is null when the module or
    // the export is missing.
    template <typename F>
    void ResolveLater(F& slot, const char* name) {
        Entry* entry = Find(&slot);
        if (entry == nullptr) {
            m_exports.push_back(Entry{ModuleExport::Of(slot, name), true});
            entry = &m_exports.back();
        }
        (void)Resolve(*entry);
    }
    // Every slot of the table to null, then the module is freed.
    void Close();

    bool IsOpen() const { return m_handle != nullptr; }
    HMODULE Handle() const { return m_handle; }

private:
    struct Entry {
        ModuleExport exported;
        bool later;
    };

    Entry* Find(const void* slot);
    // True when the export was there.
    bool Resolve(const Entry& entry) const;

    HMODULE m_handle = nullptr;
    std::vector<Entry> m_exports;
};
