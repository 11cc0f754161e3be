// CToolTipCtrl: the class library's object over a tooltip ("tooltips_class32", platform/controls/ToolTip.h):
// tools over windows or rectangles, relayed pointer messages, tracking tips and delays. The tip is a pop-up
// owned by the window given to Create. UI thread of the control only.
#pragma once

#include "platform/controls/ToolTip.h"
#include "platform/mfc/CWnd.h"

class CToolTipCtrl : public CWnd {
public:
    CToolTipCtrl() = default;

    // A pop-up tip owned by parent.
    BOOL Create(CWnd* parent, DWORD style = 0);
    using CWnd::Create;

    // A tool over the whole of wnd (or over rect of it with a non-zero id); text may be LPSTR_TEXTCALLBACK.
    BOOL AddTool(CWnd* wnd, LPCTSTR text = LPSTR_TEXTCALLBACK, LPCRECT rect = nullptr, UINT_PTR toolId = 0);
    BOOL AddTool(TOOLINFO* info) { return SendMessage(TTM_ADDTOOL, 0, reinterpret_cast<LPARAM>(info)) != 0; }
    void DelTool(CWnd* wnd, UINT_PTR toolId = 0);
    BOOL GetToolInfo(TOOLINFO& info, CWnd* wnd, UINT_PTR toolId = 0) const;
    void SetToolInfo(TOOLINFO* info) { SendMessage(TTM_SETTOOLINFO, 0, reinterpret_cast<LPARAM>(info)); }
    void UpdateTipText(LPCTSTR text, CWnd* wnd, UINT_PTR toolId = 0);
    void SetToolRect(CWnd* wnd, UINT_PTR toolId, LPCRECT rect);
    int GetToolCount() const { return static_cast<int>(SendMessage(TTM_GETTOOLCOUNT)); }

    void Activate(BOOL activate) { SendMessage(TTM_ACTIVATE, activate); }
    void RelayEvent(MSG* msg) { SendMessage(TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(msg)); }
    void Pop() { SendMessage(TTM_POP); }
    void Popup() { SendMessage(TTM_POPUP); }
    void Update() { SendMessage(TTM_UPDATE); }
    // Shows (or hides) a tool's tip at once.
    void TrackActivate(BOOL activate, TOOLINFO* info) {
        SendMessage(TTM_TRACKACTIVATE, activate, reinterpret_cast<LPARAM>(info));
    }
    // Screen coordinates.
    void TrackPosition(int x, int y) { SendMessage(TTM_TRACKPOSITION, 0, MAKELPARAM(x, y)); }

    void SetDelayTime(UINT delayMs) {
        SendMessage(TTM_SETDELAYTIME, TTDT_AUTOMATIC, static_cast<LPARAM>(delayMs));
    }
    void SetDelayTime(DWORD which, int delayMs) { SendMessage(TTM_SETDELAYTIME, which, delayMs); }
    int GetDelayTime(DWORD which) const { return static_cast<int>(SendMessage(TTM_GETDELAYTIME, which)); }
    int SetMaxTipWidth(int width) { return static_cast<int>(SendMessage(TTM_SETMAXTIPWIDTH, 0, width)); }
    int GetMaxTipWidth() const { return static_cast<int>(SendMessage(TTM_GETMAXTIPWIDTH)); }
    void SetTipBkColor(COLORREF colour) { SendMessage(TTM_SETTIPBKCOLOR, colour); }
    void SetTipTextColor(COLORREF colour) { SendMessage(TTM_SETTIPTEXTCOLOR, colour); }
    COLORREF GetTipBkColor() const { return static_cast<COLORREF>(SendMessage(TTM_GETTIPBKCOLOR)); }
    COLORREF GetTipTextColor() const { return static_cast<COLORREF>(SendMessage(TTM_GETTIPTEXTCOLOR)); }
    void SetMargin(LPRECT rect) { SendMessage(TTM_SETMARGIN, 0, reinterpret_cast<LPARAM>(rect)); }
};
