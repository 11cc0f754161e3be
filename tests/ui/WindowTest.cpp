// Windows: creation and its failures, destruction order and re-entrancy, dead handles, the window tree,
// message-only windows, FindWindow, subclassing chains, window values, text and properties, classes.
#include <array>
#include <cwchar>
#include <string>

#include "platform/ui/UiError.h"
#include "tests/ui/UiTestSupport.h"

using namespace uitest;

namespace {

class WindowTest : public UiTest {};

using Trace = std::vector<std::pair<HWND, UINT>>;

TEST_F(WindowTest, CreationSendsNcCreateThenCreateWithTheCreationRecord) {
    int param = 7;
    const CREATESTRUCT* seen = nullptr;
    std::wstring seenName;
    Recorder::Get().On(nullptr, WM_CREATE, [&](HWND hwnd, WPARAM, LPARAM l) -> LRESULT {
        seen = reinterpret_cast<const CREATESTRUCT*>(l);
        seenName = seen->lpszName;
        EXPECT_EQ(seen->lpCreateParams, &param);
        EXPECT_EQ(seen->cx, 320);
        wchar_t text[16];
        EXPECT_EQ(InternalGetWindowText(hwnd, text, 16), 5);  // stored by the default WM_NCCREATE
        return 0;
    });
    HWND hwnd = CreateWindowEx(WS_EX_TOOLWINDOW, kClassName, L"hello", WS_POPUP, 1, 2, 320, 240, nullptr,
                               nullptr, nullptr, &param);
    ASSERT_TRUE(IsWindow(hwnd));
    EXPECT_EQ(Recorder::Get().Only({WM_NCCREATE, WM_CREATE}),
              (Trace{{hwnd, WM_NCCREATE}, {hwnd, WM_CREATE}}));
    EXPECT_EQ(seenName, L"hello");
    EXPECT_EQ(GetWindowLong(hwnd, GWL_STYLE), static_cast<LONG>(WS_POPUP));
    EXPECT_EQ(GetWindowLong(hwnd, GWL_EXSTYLE), static_cast<LONG>(WS_EX_TOOLWINDOW));
    DWORD pid = 0;
    EXPECT_EQ(GetWindowThreadProcessId(hwnd, &pid), GetCurrentThreadId());
    EXPECT_EQ(pid, GetCurrentProcessId());
}

TEST_F(WindowTest, FailedCreationLeavesNoWindowBehind) {
    struct Case {
        const char* name;
        UINT message;
        LRESULT answer;  // what the handler returns; 99 = destroy the window instead
        std::vector<UINT> expected;
    };
    const std::vector<Case> cases = {
        {"WM_NCCREATE FALSE", WM_NCCREATE, FALSE, {WM_NCCREATE, WM_NCDESTROY}},
        {"WM_CREATE -1", WM_CREATE, -1, {WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_DESTROY, WM_NCDESTROY}},
        {"destroyed in WM_CREATE",
         WM_CREATE,
         99,
         {WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_DESTROY, WM_NCDESTROY}},
    };
    for (const Case& c : cases) {
        Recorder::Get().Clear();
        Recorder::Get().On(nullptr, c.message, [&](HWND hwnd, WPARAM, LPARAM) -> LRESULT {
            if (c.answer != 99) return c.answer;
            EXPECT_TRUE(DestroyWindow(hwnd));
            return 0;
        });
        EXPECT_EQ(MakeWindow(), nullptr) << c.name;
        std::vector<UINT> messages;
        for (const Call& call : Recorder::Get().Calls()) messages.push_back(call.message);
        EXPECT_EQ(messages, c.expected) << c.name;
        EXPECT_FALSE(IsWindow(Recorder::Get().Calls().front().hwnd)) << c.name;
    }
    // No window of the class is left, or unregistering would fail.
    EXPECT_TRUE(UnregisterClass(kClassName, nullptr));
}

TEST_F(WindowTest, CreationErrors) {
    EXPECT_EQ(CreateWindowEx(0, L"NoSuchClass", L"", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr),
              nullptr);
    EXPECT_EQ(GetLastError(), ERROR_CANNOT_FIND_WND_CLASS);
    EXPECT_EQ(MakeWindow(nullptr, WS_CHILD), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_TLW_WITH_WSCHILD);
    HWND dead = MakeWindow();
    DestroyWindow(dead);
    EXPECT_EQ(MakeChild(dead), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
}

// Owned windows go first; WM_DESTROY reaches a window before its children, WM_NCDESTROY after them.
TEST_F(WindowTest, DestructionOrderCoversOwnedWindowsAndTheWholeTree) {
    HWND parent = MakeWindow();
    HWND a = MakeChild(parent, 1);
    HWND a1 = MakeChild(a, 11);
    HWND b = MakeChild(parent, 2);
    HWND owned = MakeWindow(parent, WS_POPUP);
    ASSERT_EQ(GetWindow(owned, GW_OWNER), parent);
    std::vector<BOOL> aliveAtNcDestroy;
    Recorder::Get().Clear();
    Recorder::Get().On(nullptr, WM_NCDESTROY, [&](HWND hwnd, WPARAM, LPARAM) -> LRESULT {
        aliveAtNcDestroy.push_back(IsWindow(hwnd));
        return 0;
    });

    ASSERT_TRUE(DestroyWindow(parent));

    const Trace expected = {
        {owned, WM_DESTROY}, {owned, WM_NCDESTROY},  {parent, WM_DESTROY}, {a, WM_DESTROY},
        {a1, WM_DESTROY},    {b, WM_DESTROY},        {a1, WM_NCDESTROY},   {a, WM_NCDESTROY},
        {b, WM_NCDESTROY},   {parent, WM_NCDESTROY},
    };
    EXPECT_EQ(Recorder::Get().Only({WM_DESTROY, WM_NCDESTROY}), expected);
    EXPECT_EQ(aliveAtNcDestroy, std::vector<BOOL>(5, TRUE));
    for (HWND hwnd : {parent, a, a1, b, owned}) EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_FALSE(DestroyWindow(parent));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
}

TEST_F(WindowTest, HandlersMayDestroyWindowsDuringDestruction) {
    HWND parent = MakeWindow();
    HWND a = MakeChild(parent, 1);
    HWND b = MakeChild(parent, 2);
    HWND b1 = MakeChild(b, 21);
    // The parent destroys itself again and destroys child b early; child a destroys its parent once more.
    Recorder::Get().On(parent, WM_DESTROY, [&](HWND hwnd, WPARAM, LPARAM) -> LRESULT {
        EXPECT_TRUE(DestroyWindow(hwnd));
        EXPECT_TRUE(DestroyWindow(b));
        EXPECT_FALSE(IsWindow(b));
        return 0;
    });
    Recorder::Get().On(a, WM_DESTROY, [&](HWND, WPARAM, LPARAM) -> LRESULT {
        EXPECT_TRUE(DestroyWindow(parent));
        return 0;
    });
    // WM_CLOSE reaches DefWindowProc, which destroys the window.
    SendMessage(parent, WM_CLOSE, 0, 0);

    const Trace expected = {
        {parent, WM_DESTROY}, {b, WM_DESTROY}, {b1, WM_DESTROY},  {b1, WM_NCDESTROY},
        {b, WM_NCDESTROY},    {a, WM_DESTROY}, {a, WM_NCDESTROY}, {parent, WM_NCDESTROY},
    };
    EXPECT_EQ(Recorder::Get().Only({WM_DESTROY, WM_NCDESTROY}), expected);
    EXPECT_FALSE(IsWindow(parent));
}

TEST_F(WindowTest, DestroyedHandleStaysDeadWhenItsSlotIsReused) {
    HWND first = MakeWindow();
    ASSERT_TRUE(PostMessage(first, WM_USER + 1, 0, 0));
    ASSERT_TRUE(DestroyWindow(first));
    HWND second = MakeWindow();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_FALSE(IsWindow(first));
    EXPECT_TRUE(IsWindow(second));
    SetLastError(0);
    EXPECT_FALSE(PostMessage(first, WM_USER + 2, 0, 0));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
    EXPECT_EQ(SendMessage(first, WM_USER + 3, 0, 0), 0);
    EXPECT_EQ(GetWindowLongPtr(first, GWLP_USERDATA), 0);
    // The message queued for the first window was dropped, not handed to the new one.
    EXPECT_EQ(Pump(), 0);
    EXPECT_EQ(Recorder::Get().Count(second, WM_USER + 1), 0);
    // Made-up values are recognised as well.
    for (std::intptr_t value :
         {std::intptr_t{0x1234}, std::intptr_t{-1}, std::intptr_t{0x10}, std::intptr_t{0x7FFFFFFF00000010}}) {
        EXPECT_FALSE(IsWindow(reinterpret_cast<HWND>(value))) << value;
    }
}

TEST_F(WindowTest, TreeNavigation) {
    HWND top = MakeWindow();
    HWND c1 = MakeChild(top, 10);
    HWND c2 = MakeChild(top, 20);
    HWND c3 = MakeChild(top, 30);
    HWND g = MakeChild(c2, 40);

    EXPECT_EQ(GetWindow(top, GW_CHILD), c1);
    EXPECT_EQ(GetWindow(c1, GW_HWNDNEXT), c2);
    EXPECT_EQ(GetWindow(c3, GW_HWNDNEXT), nullptr);
    EXPECT_EQ(GetWindow(c3, GW_HWNDPREV), c2);
    EXPECT_EQ(GetWindow(c2, GW_HWNDFIRST), c1);
    EXPECT_EQ(GetWindow(c1, GW_HWNDLAST), c3);
    EXPECT_EQ(GetDlgItem(top, 20), c2);
    EXPECT_EQ(GetDlgItem(top, 40), nullptr);  // direct children only
    EXPECT_EQ(GetDlgCtrlID(c3), 30);
    EXPECT_EQ(GetParent(g), c2);
    EXPECT_EQ(GetParent(top), nullptr);
    EXPECT_TRUE(IsChild(top, g));
    EXPECT_FALSE(IsChild(c1, g));
    EXPECT_FALSE(IsChild(g, top));
    EXPECT_EQ(GetAncestor(g, GA_ROOT), top);
    EXPECT_EQ(GetAncestor(top, GA_PARENT), GetDesktopWindow());

    std::vector<HWND> all;
    EnumChildWindows(
        top,
        [](HWND hwnd, LPARAM l) -> BOOL {
            reinterpret_cast<std::vector<HWND>*>(l)->push_back(hwnd);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&all));
    EXPECT_EQ(all, (std::vector<HWND>{c1, c2, g, c3}));
    std::vector<HWND> firstTwo;
    EnumChildWindows(
        top,
        [](HWND hwnd, LPARAM l) -> BOOL {
            auto* list = reinterpret_cast<std::vector<HWND>*>(l);
            list->push_back(hwnd);
            return list->size() < 2;
        },
        reinterpret_cast<LPARAM>(&firstTwo));
    EXPECT_EQ(firstTwo, (std::vector<HWND>{c1, c2}));
}

// GetParent gives the owner of a popup but nothing for an owned overlapped window, as on Windows.
TEST_F(WindowTest, OwnersAreTopLevelWindows) {
    HWND top = MakeWindow();
    HWND child = MakeChild(top);
    HWND popup = MakeWindow(child, WS_POPUP);
    HWND overlapped = MakeWindow(child, WS_OVERLAPPED);
    EXPECT_EQ(GetWindow(popup, GW_OWNER), top);
    EXPECT_EQ(GetParent(popup), top);
    EXPECT_EQ(GetWindow(overlapped, GW_OWNER), top);
    EXPECT_EQ(GetParent(overlapped), nullptr);
    EXPECT_EQ(GetAncestor(popup, GA_ROOTOWNER), top);
}

TEST_F(WindowTest, SetParentMovesASubtree) {
    HWND left = MakeWindow();
    HWND right = MakeWindow();
    HWND child = MakeChild(left, 1);
    HWND grandchild = MakeChild(child, 2);

    EXPECT_EQ(SetParent(child, right), left);
    EXPECT_EQ(GetWindow(left, GW_CHILD), nullptr);
    EXPECT_EQ(GetWindow(right, GW_CHILD), child);
    EXPECT_TRUE(IsChild(right, grandchild));

    EXPECT_EQ(SetParent(child, grandchild), nullptr);  // under its own descendant
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);

    EXPECT_EQ(SetParent(child, nullptr), right);  // to the desktop, e.g. for full screen
    EXPECT_EQ(GetAncestor(child, GA_PARENT), GetDesktopWindow());
    EXPECT_EQ(GetWindow(right, GW_CHILD), nullptr);
    DestroyWindow(right);
    EXPECT_TRUE(IsWindow(child));
}

TEST_F(WindowTest, MessageOnlyWindowsGetMessagesButAreNotFound) {
    HWND hidden = MakeWindow(HWND_MESSAGE, WS_OVERLAPPED, 0, L"channel");
    HWND shown = MakeWindow(nullptr, WS_OVERLAPPED, 0, L"channel");
    ASSERT_NE(hidden, nullptr);
    EXPECT_EQ(SendMessage(hidden, WM_GETTEXTLENGTH, 0, 0), 7);
    ASSERT_TRUE(PostMessage(hidden, WM_USER + 5, 0, 0));
    Pump();
    EXPECT_EQ(Recorder::Get().Count(hidden, WM_USER + 5), 1);
    EXPECT_EQ(GetParent(hidden), nullptr);

    EXPECT_EQ(FindWindow(kClassName, L"channel"), shown);
    EXPECT_EQ(FindWindowEx(HWND_MESSAGE, nullptr, kClassName, L"channel"), hidden);
    std::vector<HWND> top;
    EnumWindows(
        [](HWND hwnd, LPARAM l) -> BOOL {
            reinterpret_cast<std::vector<HWND>*>(l)->push_back(hwnd);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&top));
    EXPECT_EQ(top, std::vector<HWND>{shown});
}

TEST_F(WindowTest, FindWindowMatchesClassAndTitleWithoutCase) {
    HWND older = MakeWindow(nullptr, WS_OVERLAPPED, 0, L"Vexa Main");
    HWND newer = MakeWindow(nullptr, WS_OVERLAPPED, 0, L"Other");
    MakeChild(newer, 1, L"Vexa Main");  // children are not top-level windows
    struct Case {
        const wchar_t* cls;
        const wchar_t* title;
        HWND expected;
    };
    const std::array<Case, 6> cases = {{
        {kClassName, nullptr, newer},  // the topmost of the class
        {nullptr, L"vexa main", older},
        {L"RECORDINGWINDOW", L"OTHER", newer},
        {kClassName, L"Vexa", nullptr},
        {L"NoSuchClass", nullptr, nullptr},
        {nullptr, L"", nullptr},
    }};
    for (const Case& c : cases) {
        EXPECT_EQ(FindWindow(c.cls, c.title), c.expected)
            << (c.cls ? std::string(c.cls, c.cls + wcslen(c.cls)) : "-") << " / "
            << (c.title ? std::string(c.title, c.title + wcslen(c.title)) : "-");
    }
    DestroyWindow(older);
    EXPECT_EQ(FindWindow(nullptr, L"Vexa Main"), nullptr);
}

// Two subclass procedures stacked on the class procedure, each passing on to the one it replaced.
std::vector<std::string> g_chain;
WNDPROC g_innerPrevious = nullptr;
WNDPROC g_outerPrevious = nullptr;

LRESULT InnerSubclass(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != WM_USER + 7) return CallWindowProc(g_innerPrevious, hwnd, message, wParam, lParam);
    g_chain.push_back("inner");
    return CallWindowProc(g_innerPrevious, hwnd, message, wParam, lParam) + 10;
}

LRESULT OuterSubclass(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != WM_USER + 7) return CallWindowProc(g_outerPrevious, hwnd, message, wParam, lParam);
    g_chain.push_back("outer");
    return CallWindowProc(g_outerPrevious, hwnd, message, wParam, lParam) + 100;
}

TEST_F(WindowTest, SubclassingChainsPassMessagesToThePreviousProcedure) {
    HWND hwnd = MakeWindow();
    Recorder::Get().On(hwnd, WM_USER + 7, [](HWND, WPARAM, LPARAM) -> LRESULT {
        g_chain.push_back("class");
        return 1;
    });
    g_chain.clear();
    g_innerPrevious = reinterpret_cast<WNDPROC>(
        SetWindowLongPtr(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(InnerSubclass)));
    g_outerPrevious = reinterpret_cast<WNDPROC>(
        SetWindowLongPtr(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(OuterSubclass)));
    EXPECT_EQ(g_innerPrevious, &RecordingProc);
    EXPECT_EQ(g_outerPrevious, &InnerSubclass);

    EXPECT_EQ(SendMessage(hwnd, WM_USER + 7, 0, 0), 111);
    EXPECT_EQ(g_chain, (std::vector<std::string>{"outer", "inner", "class"}));

    // Removing the outer layer restores the inner one; the class keeps its own procedure throughout.
    SetWindowLongPtr(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_outerPrevious));
    g_chain.clear();
    EXPECT_EQ(SendMessage(hwnd, WM_USER + 7, 0, 0), 11);
    EXPECT_EQ(g_chain, (std::vector<std::string>{"inner", "class"}));
    WNDCLASS wc;
    ASSERT_TRUE(GetClassInfo(nullptr, kClassName, &wc));
    EXPECT_EQ(wc.lpfnWndProc, &RecordingProc);
}

TEST_F(WindowTest, WindowValuesAndExtraBytes) {
    HWND top = MakeWindow();
    HWND hwnd = MakeChild(top, 5);
    int anything = 0;
    struct Case {
        int index;
        LONG_PTR value;
    };
    const std::array<Case, 6> cases = {{
        {GWL_STYLE, static_cast<LONG>(WS_CHILD | WS_DISABLED)},
        {GWL_EXSTYLE, static_cast<LONG>(WS_EX_LAYERED)},
        {GWLP_ID, 1234},
        {GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&anything)},
        {0, -5},
        {kWindowExtra - static_cast<int>(sizeof(LONG_PTR)), 0x1122334455667788},
    }};
    for (const Case& c : cases) {
        const LONG_PTR before = GetWindowLongPtr(hwnd, c.index);
        EXPECT_EQ(SetWindowLongPtr(hwnd, c.index, c.value), before) << c.index;
        EXPECT_EQ(GetWindowLongPtr(hwnd, c.index), c.value) << c.index;
    }
    EXPECT_EQ(GetDlgItem(top, 1234), hwnd);
    SetLastError(0);
    EXPECT_EQ(GetWindowLongPtr(hwnd, kWindowExtra - 4), 0);  // would read past the extra bytes
    EXPECT_EQ(GetLastError(), ERROR_INVALID_INDEX);
    SetLastError(0);
    EXPECT_EQ(GetWindowLong(hwnd, GWLP_WNDPROC), 0);  // a pointer does not fit
    EXPECT_EQ(GetLastError(), ERROR_INVALID_INDEX);
    EXPECT_EQ(SetWindowLong(hwnd, kWindowExtra - 4, 9), 0x11223344);  // the upper half of the value above
    EXPECT_EQ(GetWindowLong(hwnd, kWindowExtra - 4), 9);
}

WNDPROC g_textPrevious = nullptr;
LRESULT FixedTextSubclass(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_GETTEXT) {
        const std::wstring text = L"shown";
        const auto count = std::min<std::size_t>(text.size(), wParam - 1);
        std::wmemcpy(reinterpret_cast<LPWSTR>(lParam), text.data(), count);
        reinterpret_cast<LPWSTR>(lParam)[count] = L'\0';
        return static_cast<LRESULT>(count);
    }
    return CallWindowProc(g_textPrevious, hwnd, message, wParam, lParam);
}

TEST_F(WindowTest, WindowTextGoesThroughTheProcedure) {
    HWND hwnd = MakeWindow(nullptr, WS_OVERLAPPED, 0, L"start");
    Recorder::Get().Clear();
    ASSERT_TRUE(SetWindowText(hwnd, L"stored text"));
    EXPECT_EQ(Recorder::Get().Count(hwnd, WM_SETTEXT), 1);
    wchar_t buffer[32];
    EXPECT_EQ(GetWindowText(hwnd, buffer, 32), 11);
    EXPECT_STREQ(buffer, L"stored text");
    EXPECT_EQ(GetWindowTextLength(hwnd), 11);
    EXPECT_EQ(GetWindowText(hwnd, buffer, 4), 3);  // cut to the buffer, terminated
    EXPECT_STREQ(buffer, L"sto");

    g_textPrevious = reinterpret_cast<WNDPROC>(
        SetWindowLongPtr(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(FixedTextSubclass)));
    EXPECT_EQ(GetWindowText(hwnd, buffer, 32), 5);
    EXPECT_STREQ(buffer, L"shown");
    EXPECT_EQ(InternalGetWindowText(hwnd, buffer, 32), 11);
    EXPECT_STREQ(buffer, L"stored text");
    EXPECT_EQ(FindWindow(nullptr, L"stored text"), hwnd);  // FindWindow reads the stored text
}

TEST_F(WindowTest, PropertiesAreNamedWithoutCaseAndDieWithTheWindow) {
    HWND hwnd = MakeWindow();
    const auto value = [](std::intptr_t v) { return reinterpret_cast<HANDLE>(v); };
    ASSERT_TRUE(SetProp(hwnd, L"Instance", value(1)));
    EXPECT_EQ(GetProp(hwnd, L"INSTANCE"), value(1));
    ASSERT_TRUE(SetProp(hwnd, L"instance", value(2)));
    EXPECT_EQ(GetProp(hwnd, L"Instance"), value(2));
    ASSERT_TRUE(SetProp(hwnd, MAKEINTATOM(77), value(3)));
    EXPECT_EQ(GetProp(hwnd, MAKEINTATOM(77)), value(3));
    EXPECT_EQ(GetProp(hwnd, L"Missing"), nullptr);
    EXPECT_EQ(RemoveProp(hwnd, L"INSTANCE"), value(2));
    EXPECT_EQ(GetProp(hwnd, L"Instance"), nullptr);
    DestroyWindow(hwnd);
    EXPECT_EQ(GetProp(hwnd, MAKEINTATOM(77)), nullptr);
    EXPECT_FALSE(SetProp(hwnd, L"Instance", value(1)));
}

TEST_F(WindowTest, WindowClasses) {
    WNDCLASSEX wc;
    wc.lpfnWndProc = DefWindowProc;
    wc.cbWndExtra = 8;
    wc.style = CS_DBLCLKS;
    wc.lpszClassName = L"ColorPalette";
    const ATOM atom = RegisterClassEx(&wc);
    ASSERT_NE(atom, 0);
    wc.lpszClassName = L"colorpalette";
    EXPECT_EQ(RegisterClassEx(&wc), 0);
    EXPECT_EQ(GetLastError(), ERROR_CLASS_ALREADY_EXISTS);

    WNDCLASS info;
    ASSERT_TRUE(GetClassInfo(nullptr, L"COLORPALETTE", &info));
    EXPECT_EQ(info.lpfnWndProc, &DefWindowProc);
    EXPECT_EQ(info.cbWndExtra, 8);
    EXPECT_EQ(info.style, CS_DBLCLKS);
    EXPECT_STREQ(info.lpszClassName, L"ColorPalette");

    HWND hwnd = CreateWindowEx(0, MAKEINTATOM(atom), L"", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(hwnd, nullptr);
    wchar_t name[8];
    EXPECT_EQ(GetClassName(hwnd, name, 8), 7);  // cut and terminated
    EXPECT_STREQ(name, L"ColorPa");
    EXPECT_EQ(GetClassLongPtr(hwnd, GCW_ATOM), atom);
    EXPECT_FALSE(UnregisterClass(L"ColorPalette", nullptr));
    EXPECT_EQ(GetLastError(), ERROR_CLASS_HAS_WINDOWS);
    DestroyWindow(hwnd);
    EXPECT_TRUE(UnregisterClass(L"ColorPalette", nullptr));
    EXPECT_FALSE(GetClassInfo(nullptr, L"ColorPalette", &info));
}

// The creation hook lets a class library attach its procedure before the first message.
std::vector<UINT> g_hookedMessages;
WNDPROC g_hookedPrevious = nullptr;
LRESULT HookedProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    g_hookedMessages.push_back(message);
    return CallWindowProc(g_hookedPrevious, hwnd, message, wParam, lParam);
}

TEST_F(WindowTest, CreateHookRunsBeforeTheFirstMessage) {
    g_hookedMessages.clear();
    int context = 0;
    const ui::WindowCreateHookEntry previous =
        ui::SetWindowCreateHook({[](HWND hwnd, CREATESTRUCT* create, void* ctx) {
                                     ++*static_cast<int*>(ctx);
                                     EXPECT_STREQ(create->lpszName, L"hooked");
                                     g_hookedPrevious = reinterpret_cast<WNDPROC>(SetWindowLongPtr(
                                         hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(HookedProc)));
                                 },
                                 &context});
    HWND hwnd = MakeWindow(nullptr, WS_OVERLAPPED, 0, L"hooked");
    ui::SetWindowCreateHook(previous);
    ASSERT_NE(hwnd, nullptr);
    EXPECT_EQ(context, 1);
    ASSERT_FALSE(g_hookedMessages.empty());
    EXPECT_EQ(g_hookedMessages.front(), WM_NCCREATE);
}

}  // namespace
