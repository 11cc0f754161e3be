// CWnd: the class library's window object. A CWnd is bound to one HWND (m_hWnd) and, while bound as a
// permanent object, receives the window's messages in CWnd::WindowProc, which dispatches them to the
// message table (MessageTable.h) and to the virtual handlers below; what a class does not handle goes to
// the window procedure that was there before (the class's own, for a subclassed control) or DefWindowProc.
//
// Objects are found from handles through a per-thread map: FromHandlePermanent gives the bound object or
// null; FromHandle also gives a temporary object for a window that has none (deleted by DeleteTempMap, which
// the application's idle time calls; do not keep such a pointer). A window's object lives on its thread.
//
// The message being handled is kept per thread (the last-sent-message record) for Default() and for
// window-procedure hooks that pass a message on (CSubclassWnd).
//
// UI thread of the window only.
#pragma once

#include "platform/base/CString.h"
#include "platform/base/GdiTypes.h"
#include "platform/base/Geometry.h"
#include "platform/base/WinTypes.h"
#include "platform/controls/ScrollBar.h"
#include "platform/mfc/MessageTable.h"
#include "platform/ui/UiTypes.h"
#include "platform/ui/WindowGeometry.h"

class CDC;
class CFont;
class CRgn;

// Records whose definitions belong to the window system's non-client, owner-draw and cross-process parts;
// the handlers only pass pointers to them on.
struct MINMAXINFO;
struct NCCALCSIZE_PARAMS;
struct DRAWITEMSTRUCT;
struct MEASUREITEMSTRUCT;
struct COPYDATASTRUCT;
using LPDRAWITEMSTRUCT = DRAWITEMSTRUCT*;
using LPMEASUREITEMSTRUCT = MEASUREITEMSTRUCT*;

// OnCtlColor's control kinds (the WM_CTLCOLOR* message minus WM_CTLCOLORMSGBOX).
constexpr UINT CTLCOLOR_MSGBOX = 0;
constexpr UINT CTLCOLOR_EDIT = 1;
constexpr UINT CTLCOLOR_LISTBOX = 2;
constexpr UINT CTLCOLOR_BTN = 3;
constexpr UINT CTLCOLOR_DLG = 4;
constexpr UINT CTLCOLOR_SCROLLBAR = 5;
constexpr UINT CTLCOLOR_STATIC = 6;

class CWnd {
public:
    CWnd() = default;
    // Destroys the window when this object is still bound to one.
    virtual ~CWnd();
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;

    HWND m_hWnd = nullptr;

    // The special places SetWindowPos takes as the window to go after (&CWnd::wndTopMost ...).
    static const CWnd wndTop;
    static const CWnd wndBottom;
    static const CWnd wndTopMost;
    static const CWnd wndNoTopMost;

    operator HWND() const { return m_hWnd; }
    HWND GetSafeHwnd() const { return m_hWnd; }
    bool operator==(const CWnd& other) const { return m_hWnd == other.m_hWnd; }

    static CWnd* FromHandle(HWND hwnd);
    static CWnd* FromHandlePermanent(HWND hwnd);
    static void DeleteTempMap();

    // Binds the object to a window without taking its messages. FALSE when already bound, for a null
    // handle or when the window has a permanent object.
    BOOL Attach(HWND hwnd);
    HWND Detach();
    // Binds and takes the window's messages; the previous procedure handles what this class does not.
    BOOL SubclassWindow(HWND hwnd);
    BOOL SubclassDlgItem(UINT id, CWnd* parent);
    // Gives the window its previous procedure back and unbinds; the handle.
    HWND UnsubclassWindow();

    // Creates the window bound to this object from its first message on.
    virtual BOOL CreateEx(DWORD exStyle, LPCTSTR className, LPCTSTR windowName, DWORD style, int x, int y,
                          int width, int height, HWND parent, HMENU menuOrId, LPVOID param = nullptr);
    BOOL CreateEx(DWORD exStyle, LPCTSTR className, LPCTSTR windowName, DWORD style, const RECT& rect,
                  CWnd* parent, UINT id, LPVOID param = nullptr);
    virtual BOOL Create(LPCTSTR className, LPCTSTR windowName, DWORD style, const RECT& rect, CWnd* parent,
                        UINT id, LPVOID param = nullptr);
    virtual BOOL DestroyWindow();

    // Called before the window is created (may change the creation values; FALSE cancels) and when an
    // existing window is subclassed.
    virtual BOOL PreCreateWindow(CREATESTRUCT& cs);
    virtual void PreSubclassWindow() {}
    // Called after WM_NCDESTROY, once the object is unbound; an object that owns itself deletes itself here.
    virtual void PostNcDestroy() {}

    // Message loops offer every message to the windows from its target up to the top-level window (or
    // stop) before dispatching it; TRUE consumes it.
    virtual BOOL PreTranslateMessage(MSG* msg);
    static BOOL WalkPreTranslateTree(HWND stop, MSG* msg);

    // The message now being handled on this thread and its default handling.
    static const MSG* GetCurrentMessage();
    LRESULT Default();
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // The previous window procedure, or the system's default handling.
    virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // The dispatcher behind WindowProc: TRUE with *result when this class handled the message.
    virtual BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
    // WM_COMMAND and WM_NOTIFY: a control's own reflected handler first, then this class's table.
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
    virtual BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result);
    // A notification of this control that its parent passes back first (WM_COMMAND, WM_NOTIFY,
    // WM_DRAWITEM, WM_MEASUREITEM, WM_CTLCOLOR*, WM_HSCROLL, WM_VSCROLL). TRUE with *result when handled.
    virtual BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
    // Passes a notification to the control it came from; TRUE when the control handled it.
    static BOOL ReflectChildNotify(HWND child, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);

    // Window members.
    CWnd* GetParent() const;
    CWnd* GetOwner() const;
    CWnd* GetTopLevelParent() const;
    CWnd* GetDlgItem(int id) const;
    HWND GetDlgItem(int id, HWND* out) const;
    int GetDlgCtrlID() const;
    int SetDlgCtrlID(int id);
    CWnd* GetWindow(UINT command) const;
    CWnd* SetParent(CWnd* parent);
    BOOL IsWindow() const;
    BOOL IsChild(const CWnd* wnd) const;
    void GetClientRect(LPRECT rect) const;
    void GetWindowRect(LPRECT rect) const;
    void ClientToScreen(LPPOINT point) const;
    void ClientToScreen(LPRECT rect) const;
    void ScreenToClient(LPPOINT point) const;
    void ScreenToClient(LPRECT rect) const;
    void MapWindowPoints(CWnd* to, LPRECT rect) const;
    void MapWindowPoints(CWnd* to, LPPOINT points, UINT count) const;
    void MoveWindow(int x, int y, int width, int height, BOOL repaint = TRUE);
    void MoveWindow(LPCRECT rect, BOOL repaint = TRUE);
    BOOL SetWindowPos(const CWnd* insertAfter, int x, int y, int cx, int cy, UINT flags);
    // Centres on the owner (or the given window; the screen when there is none).
    void CenterWindow(CWnd* alternateOwner = nullptr);
    BOOL ShowWindow(int command);
    BOOL IsWindowVisible() const;
    BOOL IsIconic() const;
    BOOL IsZoomed() const;
    BOOL EnableWindow(BOOL enable = TRUE);
    BOOL IsWindowEnabled() const;
    void Invalidate(BOOL erase = TRUE);
    void InvalidateRect(LPCRECT rect, BOOL erase = TRUE);
    void InvalidateRgn(HRGN region, BOOL erase = TRUE);
    void ValidateRect(LPCRECT rect);
    void UpdateWindow();
    BOOL RedrawWindow(LPCRECT rect = nullptr, HRGN region = nullptr, UINT flags = 0x0105);
    void SetWindowText(LPCTSTR text);
    int GetWindowText(LPTSTR text, int maxCount) const;
    void GetWindowText(CString& text) const;
    int GetWindowTextLength() const;
    void SetFont(CFont* font, BOOL redraw = TRUE);
    void SetFont(HFONT font, BOOL redraw = TRUE);
    // The window's font as a temporary wrapper that does not own it (null when it has none).
    CFont* GetFont() const;
    UINT_PTR SetTimer(UINT_PTR id, UINT elapseMs, TIMERPROC proc = nullptr);
    BOOL KillTimer(UINT_PTR id);
    // The values of the window's own bars (SB_HORZ, SB_VERT). GetScrollLimit is the highest position the
    // thumb can reach: the range's maximum less the page size minus one.
    int GetScrollPos(int bar) const;
    int SetScrollPos(int bar, int pos, BOOL redraw = TRUE);
    void GetScrollRange(int bar, int* minPos, int* maxPos) const;
    void SetScrollRange(int bar, int minPos, int maxPos, BOOL redraw = TRUE);
    BOOL GetScrollInfo(int bar, LPSCROLLINFO info, UINT mask = SIF_ALL);
    BOOL SetScrollInfo(int bar, LPSCROLLINFO info, BOOL redraw = TRUE);
    int GetScrollLimit(int bar);
    void ScrollWindow(int dx, int dy, LPCRECT scroll = nullptr, LPCRECT clip = nullptr);
    int ScrollWindowEx(int dx, int dy, LPCRECT scroll, LPCRECT clip, CRgn* update, LPRECT updateRect,
                       UINT flags);
    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
    BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
    void SendMessageToDescendants(UINT message, WPARAM wParam = 0, LPARAM lParam = 0, BOOL deep = TRUE);
    CWnd* SetFocus();
    static CWnd* GetFocus();
    CWnd* SetActiveWindow();
    BOOL SetForegroundWindow();
    CWnd* SetCapture();
    static CWnd* GetCapture();
    static BOOL ReleaseCapture();
    DWORD GetStyle() const;
    DWORD GetExStyle() const;
    // Removes then adds style bits; with flags, SetWindowPos(flags | SWP_NOSIZE | SWP_NOMOVE |
    // SWP_NOZORDER | SWP_NOACTIVATE) applies the change. FALSE when nothing changed.
    BOOL ModifyStyle(DWORD remove, DWORD add, UINT flags = 0);
    BOOL ModifyStyleEx(DWORD remove, DWORD add, UINT flags = 0);
    CDC* GetDC();
    int ReleaseDC(CDC* dc);
    CDC* GetWindowDC();
    HICON SetIcon(HICON icon, BOOL bigIcon);
    HICON GetIcon(BOOL bigIcon) const;
    int GetDlgItemText(int id, LPTSTR text, int maxCount) const;
    int GetDlgItemText(int id, CString& text) const;
    void SetDlgItemText(int id, LPCTSTR text);
    UINT GetDlgItemInt(int id, BOOL* translated = nullptr, BOOL isSigned = TRUE) const;
    void SetDlgItemInt(int id, UINT value, BOOL isSigned = TRUE);
    void CheckDlgButton(int id, UINT check);
    UINT IsDlgButtonChecked(int id) const;
    void CheckRadioButton(int firstId, int lastId, int checkId);
    LRESULT SendDlgItemMessage(int id, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;

protected:
    // This class's table; every class with entries declares both, the virtual one returning the static.
    static const CMessageTable& MessageTable();
    virtual const CMessageTable& GetMessageTable() const { return MessageTable(); }

    // The handlers. Each default passes the message on (Default()).
    virtual int OnCreate(LPCREATESTRUCT create);
    virtual void OnDestroy();
    // Default handling, then the object is unbound and PostNcDestroy runs. The application's main window
    // ends the program's message loop (WM_QUIT, code 0) as it goes.
    virtual void OnNcDestroy();
    virtual void OnClose();
    virtual void OnPaint();
    virtual BOOL OnEraseBkgnd(CDC* dc);
    virtual void OnLButtonDown(UINT flags, CPoint point);
    virtual void OnLButtonUp(UINT flags, CPoint point);
    virtual void OnLButtonDblClk(UINT flags, CPoint point);
    virtual void OnRButtonDown(UINT flags, CPoint point);
    virtual void OnRButtonUp(UINT flags, CPoint point);
    virtual void OnRButtonDblClk(UINT flags, CPoint point);
    virtual void OnMButtonDown(UINT flags, CPoint point);
    virtual void OnMButtonUp(UINT flags, CPoint point);
    virtual void OnMouseMove(UINT flags, CPoint point);
    virtual void OnMouseLeave();
    virtual void OnMouseHover(UINT flags, CPoint point);
    // point in screen coordinates.
    virtual BOOL OnMouseWheel(UINT flags, short delta, CPoint point);
    virtual int OnMouseActivate(CWnd* topLevel, UINT hitTest, UINT message);
    virtual BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message);
    virtual void OnTimer(UINT_PTR id);
    virtual void OnSize(UINT type, int cx, int cy);
    virtual void OnSizing(UINT side, LPRECT rect);
    virtual void OnMove(int x, int y);
    virtual void OnMoving(UINT side, LPRECT rect);
    virtual void OnEnterSizeMove();
    virtual void OnExitSizeMove();
    virtual void OnGetMinMaxInfo(MINMAXINFO* info);
    virtual void OnWindowPosChanging(WINDOWPOS* pos);
    virtual void OnWindowPosChanged(WINDOWPOS* pos);
    virtual void OnShowWindow(BOOL show, UINT status);
    virtual void OnEnable(BOOL enable);
    virtual void OnSetFocus(CWnd* oldFocus);
    virtual void OnKillFocus(CWnd* newFocus);
    virtual void OnKeyDown(UINT key, UINT repeat, UINT flags);
    virtual void OnKeyUp(UINT key, UINT repeat, UINT flags);
    virtual void OnChar(UINT ch, UINT repeat, UINT flags);
    virtual void OnSysKeyDown(UINT key, UINT repeat, UINT flags);
    virtual void OnSysKeyUp(UINT key, UINT repeat, UINT flags);
    virtual UINT OnGetDlgCode();
    // ctlColor: CTLCOLOR_*; the brush paints the control's background.
    virtual HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor);
    virtual void OnDrawItem(int id, LPDRAWITEMSTRUCT item);
    virtual void OnMeasureItem(int id, LPMEASUREITEMSTRUCT item);
    // bar: the scroll bar or control that scrolled, null for the window's own scroll bars.
    virtual void OnHScroll(UINT code, UINT pos, CWnd* bar);
    virtual void OnVScroll(UINT code, UINT pos, CWnd* bar);
    virtual void OnActivate(UINT state, CWnd* other, BOOL minimized);
    virtual void OnActivateApp(BOOL active, DWORD threadId);
    virtual void OnCaptureChanged(CWnd* wnd);
    virtual void OnCancelMode();
    virtual void OnContextMenu(CWnd* wnd, CPoint point);
    virtual BOOL OnCopyData(CWnd* from, COPYDATASTRUCT* data);
    virtual void OnDropFiles(HANDLE drop);
    virtual void OnSysCommand(UINT id, LPARAM lParam);
    virtual HCURSOR OnQueryDragIcon();
    virtual LRESULT OnNcHitTest(CPoint point);
    virtual void OnNcPaint();
    virtual void OnNcCalcSize(BOOL calcValidRects, NCCALCSIZE_PARAMS* params);
    virtual BOOL OnNcActivate(BOOL active);
    virtual void OnNcMouseMove(UINT hitTest, CPoint point);
    virtual void OnNcLButtonDown(UINT hitTest, CPoint point);
    virtual void OnNcLButtonUp(UINT hitTest, CPoint point);
    virtual void OnNcLButtonDblClk(UINT hitTest, CPoint point);
    virtual void OnNcRButtonDown(UINT hitTest, CPoint point);
    virtual void OnNcRButtonUp(UINT hitTest, CPoint point);

    // The procedure that handled the window's messages before this object took them (null: DefWindowProc).
    WNDPROC m_pfnSuper = nullptr;

private:
    friend struct CWndAccess;
    struct SpecialPlace {};
    CWnd(SpecialPlace, HWND place) : m_hWnd(place) {}
    static LRESULT StandardProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    static void CreationHook(HWND hwnd, CREATESTRUCT* create, void* context);
    BOOL DispatchStandard(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
    void Unbind();
    bool m_subclassed = false;
};

namespace mfc {

// The last-sent-message record of the calling thread: the message the class library is handling now.
MSG& LastSentMessage();

// The procedure the class library puts on the windows its objects take over.
WNDPROC StandardWindowProc();

// Binds obj to the next window the calling thread creates (before its first message), as CreateEx does;
// for code that creates windows through another function (dialogs). Cleared by the creation or by
// EndCreationHook.
void BeginCreationHook(CWnd* obj);
void EndCreationHook();

}  // namespace mfc
