// Window classes made by AfxRegisterWndClass: one class per set of style, cursor, brush and icon, registered
// once, and a CWnd created with one handles its messages through its own handlers.
#include "platform/mfc/AfxWndClass.h"

#include <cstdint>
#include <string>

#include "platform/mfc/CWnd.h"
#include "tests/ui/UiTestSupport.h"

using namespace uitest;

namespace {

template <class Handle>
Handle Fake(std::uintptr_t value) {
    return reinterpret_cast<Handle>(value);
}

class CCountingWnd : public CWnd {
public:
    int sizes = 0;

protected:
    void OnSize(UINT type, int cx, int cy) override {
        ++sizes;
        CWnd::OnSize(type, cx, cy);
    }
};

TEST(AfxWndClassTest, OneClassPerStyleCursorBrushAndIcon) {
    const HCURSOR cursor = Fake<HCURSOR>(0x5150);
    const HBRUSH brush = Fake<HBRUSH>(0x6160);
    const HICON icon = Fake<HICON>(0x7170);
    const LPCWSTR plain = AfxRegisterWndClass(CS_DBLCLKS);
    const LPCWSTR full = AfxRegisterWndClass(CS_DBLCLKS, cursor, brush, icon);
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(full, nullptr);
    EXPECT_NE(std::wstring(plain), std::wstring(full));
    // The same four values give the same class, under the same pointer.
    EXPECT_EQ(AfxRegisterWndClass(CS_DBLCLKS, cursor, brush, icon), full);
    const LPCWSTR others[] = {AfxRegisterWndClass(0, cursor, brush, icon),
                              AfxRegisterWndClass(CS_DBLCLKS, nullptr, brush, icon),
                              AfxRegisterWndClass(CS_DBLCLKS, cursor, nullptr, icon),
                              AfxRegisterWndClass(CS_DBLCLKS, cursor, brush, nullptr)};
    for (LPCWSTR other : others) EXPECT_NE(std::wstring(other), std::wstring(full)) << other;

    WNDCLASS windowClass{};
    ASSERT_TRUE(GetClassInfo(nullptr, full, &windowClass));
    EXPECT_EQ(windowClass.style, static_cast<UINT>(CS_DBLCLKS));
    EXPECT_EQ(windowClass.hCursor, cursor);
    EXPECT_EQ(windowClass.hbrBackground, brush);
    EXPECT_EQ(windowClass.hIcon, icon);
}

TEST(AfxWndClassTest, AWindowOfTheClassReachesItsObjectsHandlers) {
    CCountingWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(0, AfxRegisterWndClass(0), L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
    const int before = wnd.sizes;
    wnd.SetWindowPos(nullptr, 0, 0, 30, 20, SWP_NOZORDER | SWP_NOMOVE);
    EXPECT_GT(wnd.sizes, before);
    wnd.DestroyWindow();
    ui::DestroyThreadMessageQueue();
}

}  // namespace
