#include <mutex>

#include "platform/controls/CommonControls.h"
#include "platform/controls/ControlProcs.h"
#include "platform/gdi/Objects.h"
#include "platform/ui/UiError.h"
#include "platform/ui/WindowClass.h"
#include "platform/ui/WindowStyles.h"

namespace ui {
namespace {

struct ControlClass {
    const wchar_t* name;
    WNDPROC proc;
    UINT style;
};

// Every control keeps its state object in the first pointer of its extra bytes.
constexpr int kControlExtra = sizeof(void*);

const ControlClass kClasses[] = {
    {L"Button", controls::ButtonProc, CS_DBLCLKS | CS_PARENTDC},
    {L"Static", controls::StaticProc, CS_DBLCLKS | CS_PARENTDC},
    {L"msctls_trackbar32", controls::TrackbarProc, 0},
    {L"msctls_progress32", controls::ProgressProc, 0},
    {L"ScrollBar", controls::ScrollBarProc, CS_DBLCLKS | CS_PARENTDC},
    {L"Edit", controls::EditProc, CS_DBLCLKS | CS_PARENTDC},
    {L"ListBox", controls::ListBoxProc, CS_DBLCLKS | CS_PARENTDC},
    {L"ComboLBox", controls::ListBoxProc, CS_DBLCLKS | CS_SAVEBITS},
    {L"ComboBox", controls::ComboBoxProc, CS_DBLCLKS | CS_PARENTDC},
    {L"SysHeader32", controls::HeaderProc, CS_DBLCLKS},
    {L"SysListView32", controls::ListViewProc, CS_DBLCLKS},
    {L"msctls_updown32", controls::UpDownProc, 0},
    {L"tooltips_class32", controls::ToolTipProc, CS_SAVEBITS},
    {L"SysTreeView32", controls::TreeViewProc, CS_DBLCLKS},
    {L"RICHEDIT", controls::RichEditProc, CS_DBLCLKS},
    {L"RichEdit20W", controls::RichEditProc, CS_DBLCLKS},
};

BOOL RegisterAll() {
    BOOL all = TRUE;
    for (const ControlClass& entry : kClasses) {
        WNDCLASS existing;
        if (GetClassInfo(nullptr, entry.name, &existing)) {
            all = FALSE;
            continue;
        }
        WNDCLASS wc;
        wc.style = entry.style | CS_GLOBALCLASS;
        wc.lpfnWndProc = entry.proc;
        wc.cbWndExtra = kControlExtra;
        wc.lpszClassName = entry.name;
        if (RegisterClass(&wc) == 0) all = FALSE;
    }
    return all;
}

}  // namespace

BOOL RegisterStandardControls() {
    static std::once_flag once;
    static BOOL result = FALSE;
    std::call_once(once, [] { result = RegisterAll(); });
    if (!result) SetLastError(ERROR_CLASS_ALREADY_EXISTS);
    return result;
}

}  // namespace ui
