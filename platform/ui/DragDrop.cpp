#include "platform/ui/DragDrop.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <mutex>
#include <utility>

#include "platform/base/Geometry.h"
#include "platform/ui/MessagePayload.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowGeometry.h"
#include "platform/ui/WindowMessages.h"
#include "platform/ui/WindowStyles.h"

namespace {

struct Drop {
    std::vector<CString> files;
    POINT client{};
    bool inClient = false;
};

// Drops live in a table of their own, so that a handle released twice or never issued is recognised.
struct DropTable {
    std::mutex mutex;
    std::map<std::uintptr_t, Drop> drops;
    std::uintptr_t next = 1;
};

DropTable& Drops() {
    static DropTable table;
    return table;
}

std::uintptr_t Key(HDROP drop) {
    return reinterpret_cast<std::uintptr_t>(drop);
}

}  // namespace

void DragAcceptFiles(HWND hwnd, BOOL accept) {
    const LONG exStyle = GetWindowLong(hwnd, GWL_EXSTYLE);
    const LONG wanted = accept ? (exStyle | static_cast<LONG>(WS_EX_ACCEPTFILES))
                               : (exStyle & ~static_cast<LONG>(WS_EX_ACCEPTFILES));
    if (wanted != exStyle) SetWindowLong(hwnd, GWL_EXSTYLE, wanted);
}

UINT DragQueryFile(HDROP drop, UINT index, LPWSTR file, UINT size) {
    DropTable& table = Drops();
    std::lock_guard lock(table.mutex);
    const auto it = table.drops.find(Key(drop));
    if (it == table.drops.end()) return 0;
    const std::vector<CString>& files = it->second.files;
    if (index == 0xFFFFFFFFu) return static_cast<UINT>(files.size());
    if (index >= files.size()) return 0;
    const CString& name = files[index];
    if (!file) return static_cast<UINT>(name.GetLength());
    if (size == 0) return 0;
    const UINT copied = std::min<UINT>(size - 1, static_cast<UINT>(name.GetLength()));
    std::copy_n(name.GetString(), copied, file);
    file[copied] = L'\0';
    return copied;
}

BOOL DragQueryPoint(HDROP drop, POINT* point) {
    DropTable& table = Drops();
    std::lock_guard lock(table.mutex);
    const auto it = table.drops.find(Key(drop));
    if (it == table.drops.end()) return FALSE;
    if (point) *point = it->second.client;
    return it->second.inClient ? TRUE : FALSE;
}

void DragFinish(HDROP drop) {
    DropTable& table = Drops();
    std::lock_guard lock(table.mutex);
    table.drops.erase(Key(drop));
}

namespace ui {

HWND DropTargetAt(POINT screen) {
    for (HWND hwnd = WindowFromPoint(screen); hwnd; hwnd = GetParent(hwnd)) {
        if (GetWindowLong(hwnd, GWL_EXSTYLE) & WS_EX_ACCEPTFILES) return hwnd;
        if (!(GetWindowLong(hwnd, GWL_STYLE) & WS_CHILD)) break;
    }
    return nullptr;
}

bool DropFiles(POINT screen, std::vector<CString> files) {
    const HWND target = DropTargetAt(screen);
    if (!target || files.empty()) return false;
    Drop record;
    record.files = std::move(files);
    record.client = screen;
    ScreenToClient(target, &record.client);
    CRect client;
    GetClientRect(target, &client);
    record.inClient = client.PtInRect(record.client);

    DropTable& table = Drops();
    HDROP drop = nullptr;
    {
        std::lock_guard lock(table.mutex);
        const std::uintptr_t key = table.next++;
        table.drops.emplace(key, std::move(record));
        drop = reinterpret_cast<HDROP>(key);
    }
    const auto dispose = [](WPARAM wParam, LPARAM) { DragFinish(reinterpret_cast<HDROP>(wParam)); };
    if (!PostMessageWithPayload(target, WM_DROPFILES, reinterpret_cast<WPARAM>(drop), 0, dispose)) {
        DragFinish(drop);
        return false;
    }
    return true;
}

}  // namespace ui
