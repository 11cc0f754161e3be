// Window objects: virtual handlers and table entries (commands by id, range and code, notifications,
// WM_USER and registered messages) fire, subclasses inherit and override their bases' entries, controls
// handle reflected notifications before their parent, unhandled messages reach the previous procedure,
// handles map to objects, objects that own themselves go in PostNcDestroy, and PreTranslateMessage runs up
// the window chain.
#include <string>
#include <vector>

#include <memory>

#include "platform/mfc/CSubclassWnd.h"
#include "platform/mfc/CWinApp.h"
#include "platform/mfc/CWnd.h"
#include "platform/ui/MessageLoop.h"
#include "platform/ui/Mouse.h"
#include "platform/ui/Painting.h"
#include "tests/ui/UiTestSupport.h"

using namespace uitest;

namespace {

constexpr UINT kFrameReady = WM_USER + 5;
constexpr UINT kUnknown = WM_USER + 6;
constexpr UINT kPlayId = 1001;
constexpr UINT kStopId = 1002;
constexpr UINT kListId = 1003;
constexpr UINT kEditId = 1004;
constexpr UINT kChange = 0x0300;  // a control's notification code
constexpr UINT kItemChanged = 0xFFFFFF9B;
constexpr wchar_t kRegisteredName[] = L"CustomSetText";

// Records what each handler saw.
class CPanel : public CWnd {
public:
    std::vector<std::string> log;
    WPARAM frameWParam = 0;
    LPARAM frameLParam = 0;

    BOOL Make(HWND parent = nullptr) {
        return CreateEx(0, kClassName, L"panel", parent != nullptr ? WS_CHILD | WS_VISIBLE : WS_OVERLAPPED, 0,
                        0, 200, 100, parent, nullptr);
    }

protected:
    static const CMessageTable& MessageTable() {
        static const CMessageTable table = CMessageTable::Builder<CPanel>(&CWnd::MessageTable())
                                               .Command(kPlayId, &CPanel::OnPlay)
                                               .CommandRange(2000, 2009, &CPanel::OnPreset)
                                               .Control(kChange, kEditId, &CPanel::OnEditChange)
                                               .Notify(kItemChanged, kListId, &CPanel::OnListChanged)
                                               .Message(kFrameReady, &CPanel::OnFrameReady)
                                               .RegisteredMessage(kRegisteredName, &CPanel::OnCustomSetText)
                                               .Build();
        return table;
    }
    const CMessageTable& GetMessageTable() const override { return MessageTable(); }

    void OnPlay() { log.push_back("play"); }
    virtual void OnStop() { log.push_back("stop"); }
    void OnPreset(UINT id) { log.push_back("preset " + std::to_string(id)); }
    void OnEditChange() { log.push_back("edit change"); }
    void OnListChanged(NMHDR* header, LRESULT* result) {
        log.push_back("list changed " + std::to_string(header->idFrom));
        *result = 77;
    }
    LRESULT OnFrameReady(WPARAM wParam, LPARAM lParam) {
        frameWParam = wParam;
        frameLParam = lParam;
        log.push_back("frame");
        return 5;
    }
    LRESULT OnCustomSetText(WPARAM, LPARAM) {
        log.push_back("custom set text");
        return 9;
    }

    int OnCreate(LPCREATESTRUCT create) override {
        log.push_back("create " + std::string(create->lpszName != nullptr ? "named" : "unnamed"));
        return CWnd::OnCreate(create);
    }
    void OnSize(UINT, int cx, int cy) override {
        log.push_back("size " + std::to_string(cx) + "x" + std::to_string(cy));
    }
    void OnTimer(UINT_PTR id) override { log.push_back("timer " + std::to_string(id)); }
    void OnLButtonDown(UINT, CPoint point) override {
        log.push_back("lbutton " + std::to_string(point.x) + "," + std::to_string(point.y));
    }
    BOOL OnEraseBkgnd(CDC* dc) override {
        log.push_back(dc != nullptr ? "erase with dc" : "erase without dc");
        return TRUE;
    }
    void OnDestroy() override {
        log.push_back("destroy");
        CWnd::OnDestroy();
    }
};

// Adds an entry of its own, overrides one of its base's and inherits the rest.
class CDerivedPanel : public CPanel {
protected:
    static const CMessageTable& MessageTable() {
        static const CMessageTable table = CMessageTable::Builder<CDerivedPanel>(&CPanel::MessageTable())
                                               .Command(kStopId, &CDerivedPanel::OnStop)
                                               .Message(kFrameReady, &CDerivedPanel::OnOwnFrame)
                                               .Build();
        return table;
    }
    const CMessageTable& GetMessageTable() const override { return MessageTable(); }
    void OnStop() override { log.push_back("derived stop"); }
    LRESULT OnOwnFrame(WPARAM, LPARAM) {
        log.push_back("derived frame");
        return 6;
    }
};

// A control that handles its own notifications when its parent reflects them.
class CSelfDrawnList : public CWnd {
public:
    int reflected = 0;

protected:
    static const CMessageTable& MessageTable() {
        static const CMessageTable table = CMessageTable::Builder<CSelfDrawnList>(&CWnd::MessageTable())
                                               .ReflectNotify(kItemChanged, &CSelfDrawnList::OnItemChanged)
                                               .Build();
        return table;
    }
    const CMessageTable& GetMessageTable() const override { return MessageTable(); }
    void OnItemChanged(NMHDR*, LRESULT* result) {
        ++reflected;
        *result = 11;
    }
};

class WndTest : public UiTest {};

LRESULT SendNotify(HWND to, HWND from, UINT id, UINT code) {
    NMHDR header;
    header.hwndFrom = from;
    header.idFrom = id;
    header.code = code;
    return SendMessage(to, WM_NOTIFY, id, reinterpret_cast<LPARAM>(&header));
}

TEST_F(WndTest, VirtualHandlersReceiveTheirMessages) {
    CPanel panel;
    ASSERT_TRUE(panel.Make());
    EXPECT_EQ(CWnd::FromHandlePermanent(panel.m_hWnd), &panel);
    panel.MoveWindow(0, 0, 120, 80, FALSE);
    panel.SetTimer(3, 10);
    SendMessage(panel, WM_TIMER, 3, 0);
    SendMessage(panel, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(-4, 9));
    const HDC dc = GetDC(panel);
    SendMessage(panel, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
    ReleaseDC(panel, dc);
    panel.DestroyWindow();
    EXPECT_EQ(panel.log, (std::vector<std::string>{"create named", "size 120x80", "timer 3", "lbutton -4,9",
                                                   "erase with dc", "destroy"}));
    EXPECT_EQ(panel.m_hWnd, nullptr);
}

TEST_F(WndTest, TableEntriesFireByIdCodeNumberAndName) {
    CPanel panel;
    ASSERT_TRUE(panel.Make());
    const HWND control = MakeChild(panel, kEditId);
    struct Case {
        const char* name;
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
        LRESULT result;
        std::vector<std::string> log;
    };
    const UINT registered = RegisterWindowMessage(kRegisteredName);
    const Case cases[] = {
        {"menu command", WM_COMMAND, kPlayId, 0, 1, {"play"}},
        {"accelerator command", WM_COMMAND, MAKEWPARAM(kPlayId, 1), 0, 1, {"play"}},
        {"button click", WM_COMMAND, MAKEWPARAM(kPlayId, 0), reinterpret_cast<LPARAM>(control), 1, {"play"}},
        {"other code from a control is not a command",
         WM_COMMAND,
         MAKEWPARAM(kPlayId, kChange),
         reinterpret_cast<LPARAM>(control),
         0,
         {}},
        {"range start", WM_COMMAND, 2000, 0, 1, {"preset 2000"}},
        {"range end", WM_COMMAND, 2009, 0, 1, {"preset 2009"}},
        {"past the range", WM_COMMAND, 2010, 0, 0, {}},
        {"control code",
         WM_COMMAND,
         MAKEWPARAM(kEditId, kChange),
         reinterpret_cast<LPARAM>(control),
         1,
         {"edit change"}},
        {"unknown command", WM_COMMAND, 4242, 0, 0, {}},
        {"user message", kFrameReady, 12, 34, 5, {"frame"}},
        {"registered message", registered, 0, 0, 9, {"custom set text"}},
        {"message without entry", kUnknown, 0, 0, 0, {}},
    };
    for (const Case& c : cases) {
        panel.log.clear();
        EXPECT_EQ(SendMessage(panel, c.message, c.wParam, c.lParam), c.result) << c.name;
        EXPECT_EQ(panel.log, c.log) << c.name;
    }
    EXPECT_EQ(panel.frameWParam, 12u);
    EXPECT_EQ(panel.frameLParam, 34);

    panel.log.clear();
    EXPECT_EQ(SendNotify(panel, control, kListId, kItemChanged), 77);
    EXPECT_EQ(SendNotify(panel, control, kListId, kItemChanged + 1), 0);
    EXPECT_EQ(SendNotify(panel, control, kListId + 1, kItemChanged), 0);
    EXPECT_EQ(panel.log, (std::vector<std::string>{"list changed 1003"}));
}

TEST_F(WndTest, SubclassesInheritAndOverrideEntries) {
    CDerivedPanel panel;
    ASSERT_TRUE(panel.Make());
    SendMessage(panel, WM_COMMAND, kPlayId, 0);           // inherited
    SendMessage(panel, WM_COMMAND, kStopId, 0);           // own entry, virtual handler
    EXPECT_EQ(SendMessage(panel, kFrameReady, 0, 0), 6);  // own entry before the base's
    EXPECT_EQ(SendMessage(panel, RegisterWindowMessage(kRegisteredName), 0, 0), 9);
    EXPECT_EQ(panel.log, (std::vector<std::string>{"create named", "play", "derived stop", "derived frame",
                                                   "custom set text"}));
}

TEST_F(WndTest, ControlsHandleReflectedNotificationsFirst) {
    CPanel panel;
    ASSERT_TRUE(panel.Make());
    CSelfDrawnList list;
    ASSERT_TRUE(list.SubclassWindow(MakeChild(panel, kListId)));
    panel.log.clear();
    EXPECT_EQ(SendNotify(panel, list, kListId, kItemChanged), 11);
    EXPECT_EQ(list.reflected, 1);
    EXPECT_TRUE(panel.log.empty());
    // Codes the control has no entry for go on to the parent's table.
    EXPECT_EQ(SendNotify(panel, list, kListId, kItemChanged + 1), 0);
    EXPECT_EQ(list.reflected, 1);
    // Without an object the parent handles it.
    list.UnsubclassWindow();
    EXPECT_EQ(SendNotify(panel, GetDlgItem(panel, kListId), kListId, kItemChanged), 77);
}

TEST_F(WndTest, SubclassingPassesUnhandledMessagesToThePreviousProcedure) {
    const HWND hwnd = MakeWindow();
    Recorder::Get().On(hwnd, kUnknown, [](HWND, WPARAM, LPARAM) -> LRESULT { return 31; });
    CPanel panel;
    ASSERT_TRUE(panel.SubclassWindow(hwnd));
    EXPECT_FALSE(CPanel().SubclassWindow(hwnd));  // one permanent object per window
    EXPECT_EQ(CWnd::FromHandlePermanent(hwnd), &panel);
    EXPECT_EQ(SendMessage(hwnd, kFrameReady, 0, 0), 5);
    EXPECT_EQ(Recorder::Get().Count(hwnd, kFrameReady), 0);
    EXPECT_EQ(SendMessage(hwnd, kUnknown, 0, 0), 31);
    // Virtual handlers pass on what they do not override.
    SendMessage(hwnd, WM_SETCURSOR, reinterpret_cast<WPARAM>(hwnd), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    EXPECT_EQ(Recorder::Get().Count(hwnd, WM_SETCURSOR), 1);

    EXPECT_EQ(panel.UnsubclassWindow(), hwnd);
    EXPECT_EQ(panel.m_hWnd, nullptr);
    EXPECT_EQ(CWnd::FromHandlePermanent(hwnd), nullptr);
    EXPECT_EQ(SendMessage(hwnd, kFrameReady, 0, 0), 0);
    EXPECT_EQ(Recorder::Get().Count(hwnd, kFrameReady), 1);
    DestroyWindow(hwnd);
}

TEST_F(WndTest, TemporaryObjectsStandInForWindowsWithoutOne) {
    const HWND hwnd = MakeWindow();
    CWnd* temporary = CWnd::FromHandle(hwnd);
    ASSERT_NE(temporary, nullptr);
    EXPECT_EQ(temporary->m_hWnd, hwnd);
    EXPECT_EQ(CWnd::FromHandle(hwnd), temporary);
    EXPECT_EQ(CWnd::FromHandlePermanent(hwnd), nullptr);
    EXPECT_EQ(CWnd::FromHandle(nullptr), nullptr);
    // A permanent object takes precedence; dropping the temporaries leaves the window alone.
    CWnd attached;
    ASSERT_TRUE(attached.Attach(hwnd));
    EXPECT_EQ(CWnd::FromHandle(hwnd), &attached);
    CWnd::DeleteTempMap();
    EXPECT_TRUE(IsWindow(hwnd));
    EXPECT_EQ(attached.Detach(), hwnd);
    EXPECT_TRUE(IsWindow(hwnd));
    DestroyWindow(hwnd);
}

// Deletes itself once its window is gone, as pop-up objects made with new do.
class CSelfOwned : public CWnd {
public:
    explicit CSelfOwned(bool* deleted) : m_deleted(deleted) {}
    ~CSelfOwned() override { *m_deleted = true; }

protected:
    void PostNcDestroy() override { delete this; }

private:
    bool* m_deleted;
};

TEST_F(WndTest, ObjectsThatOwnThemselvesGoAfterTheirWindow) {
    bool deleted = false;
    auto* wnd = new CSelfOwned(&deleted);
    ASSERT_TRUE(wnd->CreateEx(0, kClassName, L"", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr));
    const HWND hwnd = wnd->m_hWnd;
    PostMessage(hwnd, WM_CLOSE, 0, 0);
    Pump();
    EXPECT_TRUE(deleted);
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_EQ(CWnd::FromHandlePermanent(hwnd), nullptr);
}

TEST_F(WndTest, DestroyingTheObjectDestroysItsWindow) {
    HWND hwnd = nullptr;
    {
        CPanel panel;
        ASSERT_TRUE(panel.Make());
        hwnd = panel.m_hWnd;
    }
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_EQ(CWnd::FromHandlePermanent(hwnd), nullptr);
}

TEST_F(WndTest, WindowsFreedWithTheirQueueLeaveObjectsSafeToDestroy) {
    // The thread's queue ends (as when a thread ends) and takes its windows without messages; the objects
    // and hooks that still name them go later without touching them.
    auto panel = std::make_unique<CPanel>();
    ASSERT_TRUE(panel->Make());
    const HWND hwnd = panel->m_hWnd;
    auto hook = std::make_unique<CSubclassWnd>();
    hook->HookWindow(panel.get());
    ui::DestroyThreadMessageQueue();
    EXPECT_FALSE(IsWindow(hwnd));
    hook.reset();
    panel.reset();
    EXPECT_EQ(CWnd::FromHandlePermanent(hwnd), nullptr);
}

TEST_F(WndTest, FailedCreationLeavesTheObjectUnbound) {
    CPanel panel;
    EXPECT_FALSE(panel.CreateEx(0, L"NoSuchClass", L"", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr));
    EXPECT_EQ(panel.m_hWnd, nullptr);
    // The hook is gone: the next window made without an object stays without one.
    const HWND plain = MakeWindow();
    EXPECT_EQ(CWnd::FromHandlePermanent(plain), nullptr);
    DestroyWindow(plain);
}

// Swallows one key and records where the walk went.
class CKeyFilter : public CWnd {
public:
    std::vector<HWND>* seen = nullptr;
    WPARAM swallow = 0;
    BOOL PreTranslateMessage(MSG* msg) override {
        seen->push_back(m_hWnd);
        return msg->message == WM_KEYDOWN && msg->wParam == swallow;
    }
};

TEST_F(WndTest, PreTranslateRunsFromTheTargetUpTheParents) {
    std::vector<HWND> seen;
    CKeyFilter top;
    CKeyFilter middle;
    CKeyFilter leaf;
    for (CKeyFilter* f : {&top, &middle, &leaf}) f->seen = &seen;
    top.swallow = 'T';
    ASSERT_TRUE(top.CreateEx(0, kClassName, L"", WS_OVERLAPPED, 0, 0, 100, 100, nullptr, nullptr));
    ASSERT_TRUE(middle.SubclassWindow(MakeChild(top)));
    const HWND plain = MakeChild(middle);  // no object: skipped
    ASSERT_TRUE(leaf.SubclassWindow(MakeChild(plain)));

    MSG msg{};
    msg.hwnd = leaf;
    msg.message = WM_KEYDOWN;
    msg.wParam = 'T';
    EXPECT_TRUE(CWnd::WalkPreTranslateTree(nullptr, &msg));
    EXPECT_EQ(seen, (std::vector<HWND>{leaf, middle, top}));

    seen.clear();
    EXPECT_FALSE(CWnd::WalkPreTranslateTree(middle, &msg));  // stops at middle
    EXPECT_EQ(seen, (std::vector<HWND>{leaf, middle}));

    // The message loops ask the application object, which walks up to its main window.
    CWinApp app;
    app.m_pMainWnd = &top;
    seen.clear();
    msg.wParam = 'X';
    EXPECT_FALSE(ui::PreTranslate(&msg));
    EXPECT_EQ(seen, (std::vector<HWND>{leaf, middle, top}));
    msg.wParam = 'T';
    EXPECT_TRUE(ui::PreTranslate(&msg));
}

TEST_F(WndTest, ApplicationIdlesWhenTheQueueIsEmptyAndEndsOnQuit) {
    class CApp : public CWinApp {
    public:
        int idleCalls = 0;
        int dispatched = 0;
        BOOL InitInstance() override {
            PostThreadMessage(GetCurrentThreadId(), WM_USER, 0, 0);
            return TRUE;
        }
        BOOL PreTranslateMessage(MSG* msg) override {
            if (msg->message == WM_USER) ++dispatched;
            return CWinApp::PreTranslateMessage(msg);
        }
        BOOL OnIdle(LONG count) override {
            // Idle time starts only once the waiting message was handled.
            EXPECT_EQ(dispatched, 1);
            if (++idleCalls == 1) PostQuitMessage(12);
            return CWinApp::OnIdle(count);
        }
    } app;
    EXPECT_EQ(AfxGetApp(), &app);
    EXPECT_EQ(AfxWinMain(app), 12);
    EXPECT_EQ(app.idleCalls, 1);
}

TEST_F(WndTest, DestroyingTheMainWindowEndsTheApplication) {
    class CApp : public CWinApp {
    public:
        CWnd main;
        BOOL InitInstance() override {
            if (!main.CreateEx(0, kClassName, L"main", WS_OVERLAPPED, 0, 0, 50, 50, nullptr, nullptr))
                return FALSE;
            m_pMainWnd = &main;
            main.PostMessage(WM_CLOSE);
            return TRUE;
        }
    } app;
    EXPECT_EQ(AfxWinMain(app), 0);
    EXPECT_EQ(app.m_pMainWnd, nullptr);
    EXPECT_EQ(app.main.m_hWnd, nullptr);
}

TEST_F(WndTest, PlacementMembers) {
    CWnd owner;
    ASSERT_TRUE(
        owner.CreateEx(0, kClassName, L"", WS_POPUP | WS_VISIBLE, 100, 100, 300, 200, nullptr, nullptr));
    CWnd popup;
    ASSERT_TRUE(popup.CreateEx(0, kClassName, L"", WS_POPUP, 0, 0, 100, 50, owner, nullptr));
    popup.CenterWindow();
    CRect rect;
    popup.GetWindowRect(&rect);
    EXPECT_EQ(rect, CRect(200, 175, 300, 225));
    // A child centres in its parent's client area.
    CWnd child;
    ASSERT_TRUE(child.CreateEx(0, kClassName, L"", WS_CHILD | WS_VISIBLE, 0, 0, 40, 20, owner, nullptr));
    child.CenterWindow();
    child.GetWindowRect(&rect);
    owner.ScreenToClient(&rect);
    EXPECT_EQ(rect, CRect(130, 90, 170, 110));

    EXPECT_TRUE(popup.ModifyStyle(0, WS_DISABLED));
    EXPECT_FALSE(popup.ModifyStyle(0, WS_DISABLED));  // nothing changed
    EXPECT_FALSE(popup.IsWindowEnabled());
    EXPECT_TRUE(popup.ModifyStyleEx(0, WS_EX_TOOLWINDOW));
    EXPECT_NE(popup.GetExStyle() & WS_EX_TOOLWINDOW, 0u);

    EXPECT_TRUE(popup.SetWindowPos(&CWnd::wndTopMost, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE));
    EXPECT_NE(popup.GetExStyle() & WS_EX_TOPMOST, 0u);
    EXPECT_TRUE(
        popup.SetWindowPos(&CWnd::wndNoTopMost, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE));
    EXPECT_EQ(popup.GetExStyle() & WS_EX_TOPMOST, 0u);
}

TEST_F(WndTest, DialogItemHelpers) {
    CPanel panel;
    ASSERT_TRUE(panel.Make());
    const HWND edit = MakeChild(panel, kEditId, L"  -42 ");
    int translated = 0;
    EXPECT_EQ(static_cast<int>(panel.GetDlgItemInt(kEditId, &translated)), -42);
    EXPECT_TRUE(translated);
    SetWindowText(edit, L"12abc");
    EXPECT_EQ(panel.GetDlgItemInt(kEditId, &translated), 0u);
    EXPECT_FALSE(translated);
    SetWindowText(edit, L"-1");
    EXPECT_EQ(panel.GetDlgItemInt(kEditId, &translated, FALSE), 0u);  // unsigned: no sign
    EXPECT_FALSE(translated);
    panel.SetDlgItemInt(kEditId, 305);
    CString text;
    EXPECT_EQ(panel.GetDlgItemText(kEditId, text), 3);
    EXPECT_EQ(text, CString(L"305"));
    EXPECT_EQ(panel.GetDlgItem(kEditId)->m_hWnd, edit);
    EXPECT_EQ(panel.GetDlgItem(9999), nullptr);
}

TEST_F(WndTest, ScrollValuesOfTheWindowsOwnBars) {
    CWnd view;
    ASSERT_TRUE(view.CreateEx(0, kClassName, L"", WS_POPUP | WS_VSCROLL | WS_HSCROLL, 0, 0, 100, 100, nullptr,
                              nullptr));
    // The limit is the highest position the thumb reaches; an empty page must not count as one of
    // UINT_MAX lines, and a page larger than the range is cut to it.
    struct Case {
        const char* name;
        int min, max;
        UINT page;
        int limit;
    } cases[] = {
        {"page of ten", 0, 100, 10, 91},      {"no page", 0, 100, 0, 100},
        {"page of one", 0, 100, 1, 100},      {"page wider than the range", -5, 5, 20, -5},
        {"negative range", -50, -10, 5, -14},
    };
    for (const Case& c : cases) {
        SCROLLINFO info;
        info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
        info.nMin = c.min;
        info.nMax = c.max;
        info.nPage = c.page;
        info.nPos = c.max;  // past the limit: kept to it
        EXPECT_TRUE(view.SetScrollInfo(SB_VERT, &info));
        EXPECT_EQ(view.GetScrollLimit(SB_VERT), c.limit) << c.name;
        EXPECT_EQ(view.GetScrollPos(SB_VERT), c.limit) << c.name;
        int min = 0, max = 0;
        view.GetScrollRange(SB_VERT, &min, &max);
        EXPECT_EQ(min, c.min) << c.name;
        EXPECT_EQ(max, c.max) << c.name;
    }
    // The horizontal bar keeps its own values.
    view.SetScrollRange(SB_HORZ, 0, 40);
    EXPECT_EQ(view.SetScrollPos(SB_HORZ, 25), 0);
    EXPECT_EQ(view.GetScrollPos(SB_HORZ), 25);
    EXPECT_EQ(view.GetScrollLimit(SB_HORZ), 40);
    EXPECT_EQ(view.GetScrollPos(SB_VERT), -14);
    SCROLLINFO read;
    ASSERT_TRUE(view.GetScrollInfo(SB_HORZ, &read, SIF_POS));
    EXPECT_EQ(read.nPos, 25);
}

}  // namespace
