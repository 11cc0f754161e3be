#include "platform/ui/WindowClass.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/ui/RemoteInternals.h"
#include "platform/ui/UiError.h"
#include "platform/ui/UiState.h"
#include "platform/ui/WindowMessages.h"

using ui::detail::ClassRecord;
using ui::detail::UiLock;
using ui::detail::UiState;

namespace {

ATOM Register(const WNDCLASSEX& wc) {
    // Names only: a class cannot be registered under a bare atom here.
    if (!wc.lpszClassName || ui::IsIntAtom(wc.lpszClassName) || wc.lpszClassName[0] == L'\0' ||
        wc.cbClsExtra < 0 || wc.cbWndExtra < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    UiLock lock;
    UiState& state = lock.State();
    if (state.FindClass(wc.lpszClassName)) {
        SetLastError(ERROR_CLASS_ALREADY_EXISTS);
        return 0;
    }
    auto cls = std::make_shared<ClassRecord>();
    cls->name = wc.lpszClassName;
    cls->atom = state.NextClassAtom();
    cls->style = wc.style;
    cls->proc = wc.lpfnWndProc;
    cls->clsExtra = wc.cbClsExtra;
    cls->wndExtra = wc.cbWndExtra;
    cls->instance = wc.hInstance;
    cls->icon = wc.hIcon;
    cls->iconSm = wc.hIconSm;
    cls->cursor = wc.hCursor;
    cls->background = wc.hbrBackground;
    if (wc.lpszMenuName && !ui::IsIntAtom(wc.lpszMenuName)) {
        cls->menuNameText = wc.lpszMenuName;
        cls->menuName = cls->menuNameText.c_str();
    } else {
        cls->menuName = wc.lpszMenuName;
    }
    cls->extra.assign(static_cast<std::size_t>(wc.cbClsExtra), 0);
    state.Classes().push_back(cls);
    return cls->atom;
}

void Fill(const ClassRecord& cls, WNDCLASSEX* wc) {
    wc->style = cls.style;
    wc->lpfnWndProc = cls.proc;
    wc->cbClsExtra = cls.clsExtra;
    wc->cbWndExtra = cls.wndExtra;
    wc->hInstance = cls.instance;
    wc->hIcon = cls.icon;
    wc->hIconSm = cls.iconSm;
    wc->hCursor = cls.cursor;
    wc->hbrBackground = cls.background;
    wc->lpszMenuName = cls.menuName;
    wc->lpszClassName = cls.name.c_str();
}

}  // namespace

ATOM RegisterClass(const WNDCLASS* windowClass) {
    if (!windowClass) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    WNDCLASSEX wc;
    wc.style = windowClass->style;
    wc.lpfnWndProc = windowClass->lpfnWndProc;
    wc.cbClsExtra = windowClass->cbClsExtra;
    wc.cbWndExtra = windowClass->cbWndExtra;
    wc.hInstance = windowClass->hInstance;
    wc.hIcon = windowClass->hIcon;
    wc.hCursor = windowClass->hCursor;
    wc.hbrBackground = windowClass->hbrBackground;
    wc.lpszMenuName = windowClass->lpszMenuName;
    wc.lpszClassName = windowClass->lpszClassName;
    return Register(wc);
}

ATOM RegisterClassEx(const WNDCLASSEX* windowClass) {
    if (!windowClass || windowClass->cbSize != sizeof(WNDCLASSEX)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    return Register(*windowClass);
}

BOOL UnregisterClass(LPCWSTR className, HINSTANCE /*instance*/) {
    UiLock lock;
    UiState& state = lock.State();
    std::shared_ptr<ClassRecord> cls = state.FindClass(className);
    if (!cls) {
        SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return FALSE;
    }
    if (cls->windowCount > 0) {
        SetLastError(ERROR_CLASS_HAS_WINDOWS);
        return FALSE;
    }
    auto& classes = state.Classes();
    classes.erase(std::remove(classes.begin(), classes.end(), cls), classes.end());
    return TRUE;
}

BOOL GetClassInfoEx(HINSTANCE /*instance*/, LPCWSTR className, WNDCLASSEX* windowClass) {
    UiLock lock;
    UiState& state = lock.State();
    std::shared_ptr<ClassRecord> cls = state.FindClass(className);
    if (!cls || !windowClass) {
        SetLastError(cls ? ERROR_INVALID_PARAMETER : ERROR_CLASS_DOES_NOT_EXIST);
        return FALSE;
    }
    Fill(*cls, windowClass);
    return TRUE;
}

BOOL GetClassInfo(HINSTANCE instance, LPCWSTR className, WNDCLASS* windowClass) {
    if (!windowClass) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    WNDCLASSEX wc;
    if (!GetClassInfoEx(instance, className, &wc)) return FALSE;
    windowClass->style = wc.style;
    windowClass->lpfnWndProc = wc.lpfnWndProc;
    windowClass->cbClsExtra = wc.cbClsExtra;
    windowClass->cbWndExtra = wc.cbWndExtra;
    windowClass->hInstance = wc.hInstance;
    windowClass->hIcon = wc.hIcon;
    windowClass->hCursor = wc.hCursor;
    windowClass->hbrBackground = wc.hbrBackground;
    windowClass->lpszMenuName = wc.lpszMenuName;
    windowClass->lpszClassName = wc.lpszClassName;
    return TRUE;
}

int GetClassName(HWND hwnd, LPWSTR className, int maxCount) {
    UiLock lock;
    UiState& state = lock.State();
    ui::detail::WindowRecord* record = state.Find(hwnd);
    if (!record) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    if (!className || maxCount <= 0) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    const std::wstring& name = record->cls->name;
    const int count = std::min(static_cast<int>(name.size()), maxCount - 1);
    std::wmemcpy(className, name.data(), static_cast<std::size_t>(count));
    className[count] = L'\0';
    return count;
}

namespace {

bool ExtraRange(const ClassRecord& cls, int index, std::size_t size) {
    return index >= 0 && static_cast<std::size_t>(index) + size <= cls.extra.size();
}

}  // namespace

ULONG_PTR GetClassLongPtr(HWND hwnd, int index) {
    UiLock lock;
    UiState& state = lock.State();
    ui::detail::WindowRecord* record = state.Find(hwnd);
    if (!record) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    const ClassRecord& cls = *record->cls;
    switch (index) {
        case GCLP_MENUNAME:
            return reinterpret_cast<ULONG_PTR>(cls.menuName);
        case GCLP_HBRBACKGROUND:
            return reinterpret_cast<ULONG_PTR>(cls.background);
        case GCLP_HCURSOR:
            return reinterpret_cast<ULONG_PTR>(cls.cursor);
        case GCLP_HICON:
            return reinterpret_cast<ULONG_PTR>(cls.icon);
        case GCLP_HICONSM:
            return reinterpret_cast<ULONG_PTR>(cls.iconSm);
        case GCLP_HMODULE:
            return reinterpret_cast<ULONG_PTR>(cls.instance);
        case GCL_CBWNDEXTRA:
            return static_cast<ULONG_PTR>(cls.wndExtra);
        case GCL_CBCLSEXTRA:
            return static_cast<ULONG_PTR>(cls.clsExtra);
        case GCLP_WNDPROC:
            return reinterpret_cast<ULONG_PTR>(cls.proc);
        case GCL_STYLE:
            return cls.style;
        case GCW_ATOM:
            return cls.atom;
        default:
            break;
    }
    if (!ExtraRange(cls, index, sizeof(ULONG_PTR))) {
        SetLastError(ERROR_INVALID_INDEX);
        return 0;
    }
    ULONG_PTR value = 0;
    std::memcpy(&value, cls.extra.data() + index, sizeof(value));
    return value;
}

ULONG_PTR SetClassLongPtr(HWND hwnd, int index, LONG_PTR value) {
    UiLock lock;
    UiState& state = lock.State();
    ui::detail::WindowRecord* record = state.Find(hwnd);
    if (!record || record->isRoot) {
        SetLastError(record ? ERROR_ACCESS_DENIED : ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    ClassRecord& cls = *record->cls;
    ULONG_PTR previous = 0;
    switch (index) {
        case GCLP_HBRBACKGROUND:
            previous = reinterpret_cast<ULONG_PTR>(cls.background);
            cls.background = reinterpret_cast<HBRUSH>(value);
            return previous;
        case GCLP_HCURSOR:
            previous = reinterpret_cast<ULONG_PTR>(cls.cursor);
            cls.cursor = reinterpret_cast<HCURSOR>(value);
            return previous;
        case GCLP_HICON:
            previous = reinterpret_cast<ULONG_PTR>(cls.icon);
            cls.icon = reinterpret_cast<HICON>(value);
            return previous;
        case GCLP_HICONSM:
            previous = reinterpret_cast<ULONG_PTR>(cls.iconSm);
            cls.iconSm = reinterpret_cast<HICON>(value);
            return previous;
        case GCLP_WNDPROC:
            previous = reinterpret_cast<ULONG_PTR>(cls.proc);
            cls.proc = reinterpret_cast<WNDPROC>(value);
            return previous;
        case GCL_STYLE:
            previous = cls.style;
            cls.style = static_cast<UINT>(value);
            return previous;
        default:
            break;
    }
    if (!ExtraRange(cls, index, sizeof(ULONG_PTR))) {
        SetLastError(ERROR_INVALID_INDEX);
        return 0;
    }
    std::memcpy(&previous, cls.extra.data() + index, sizeof(previous));
    std::memcpy(cls.extra.data() + index, &value, sizeof(value));
    return previous;
}

namespace ui {

BOOL AcceptMessagesFromOutside(LPCWSTR className, const UINT* messages, std::size_t count) {
    if (!className || (count > 0 && !messages)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::vector<UINT> list(messages, messages + count);
    if (std::any_of(list.begin(), list.end(),
                    [](UINT m) { return m < WM_USER && m != WM_COPYDATA && detail::CarriesPointer(m); })) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::sort(list.begin(), list.end());
    list.erase(std::unique(list.begin(), list.end()), list.end());
    UiLock lock;
    const std::shared_ptr<ClassRecord> cls = lock.State().FindClass(className);
    if (!cls) {
        SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return FALSE;
    }
    cls->fromOutside = std::move(list);
    cls->fromOutsideToSender.clear();
    return TRUE;
}

BOOL AnswerOnlyTheSender(LPCWSTR className, const UINT* messages, std::size_t count) {
    if (!className || (count > 0 && !messages)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::vector<UINT> list(messages, messages + count);
    std::sort(list.begin(), list.end());
    list.erase(std::unique(list.begin(), list.end()), list.end());
    UiLock lock;
    const std::shared_ptr<ClassRecord> cls = lock.State().FindClass(className);
    if (!cls) {
        SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return FALSE;
    }
    if (!std::includes(cls->fromOutside.begin(), cls->fromOutside.end(), list.begin(), list.end())) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    cls->fromOutsideToSender = std::move(list);
    return TRUE;
}

BOOL LetOtherProgramsShow(LPCWSTR className, BOOL allow) {
    if (!className) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    UiLock lock;
    const std::shared_ptr<ClassRecord> cls = lock.State().FindClass(className);
    if (!cls) {
        SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return FALSE;
    }
    cls->shownFromOutside = allow != FALSE;
    return TRUE;
}

}  // namespace ui

namespace ui::detail {

bool ClassAcceptsFromOutside(HWND hwnd, UINT message, bool wParamIsSendersWindow) {
    UiLock lock(hwnd);
    const WindowRecord* record = lock.Window();
    if (!record || !record->cls) return false;
    const std::vector<UINT>& list = record->cls->fromOutside;
    const std::vector<UINT>& toSender = record->cls->fromOutsideToSender;
    return std::binary_search(list.begin(), list.end(), message) &&
           (wParamIsSendersWindow || !std::binary_search(toSender.begin(), toSender.end(), message));
}

bool ClassShownFromOutside(HWND hwnd) {
    UiLock lock(hwnd);
    const WindowRecord* record = lock.Window();
    return record && record->cls && record->cls->shownFromOutside;
}

}  // namespace ui::detail
