// CMenu: handle ownership and the handle map, and owner-drawn menus whose items a derived class measures and
// draws through the owner window's WM_MEASUREITEM and WM_DRAWITEM.
#include "platform/mfc/CMenu.h"

#include "platform/gdi/Gdi.h"
#include "platform/ui/HeadlessInput.h"
#include "platform/ui/Painting.h"
#include "platform/ui/VirtualKeys.h"
#include "platform/ui/WindowGeometry.h"
#include "tests/ui/UiTestSupport.h"

using namespace uitest;

namespace {

// Two sides of CMenu are exercised. This test closes inner scopes midway so that destructors run,
// then asks the system which handles survived. The other runs a real popup: TrackPopupMenu does
// not return until a choice is made, so messages posted beforehand drive it from inside, while
// OwnerProc passes the measure and draw requests to FixedMenu.
TEST(CMenuHandles, OwnershipAndTheHandleMap) {
    HMENU kept = nullptr;
    HMENU sub = CreatePopupMenu();
    {
        CMenu menu;
        ASSERT_TRUE(menu.CreatePopupMenu());
        EXPECT_FALSE(menu.CreatePopupMenu()) << "one handle per object";
        ASSERT_TRUE(menu.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(sub), L"Sub"));
        EXPECT_EQ(CMenu::FromHandle(menu.m_hMenu), &menu);
        // The sub-menu was made by the plain API call and no object holds it, so it has no
        // permanent entry; GetSubMenu below gives it a temporary one.
        EXPECT_EQ(CMenu::FromHandlePermanent(sub), nullptr);
        CMenu* temporary = menu.GetSubMenu(0);
        ASSERT_NE(temporary, nullptr);
        EXPECT_EQ(temporary->m_hMenu, sub);
        EXPECT_EQ(menu.GetSubMenu(0), temporary) << "one temporary object per handle";
        EXPECT_EQ(menu.GetSubMenu(5), nullptr);
        // From here on the pointer in temporary must not be used; the menu behind it still belongs
        // to its parent.
        CMenu::DeleteTempMap();
        EXPECT_TRUE(IsMenu(sub)) << "a temporary object never destroys its menu";
        kept = menu.m_hMenu;
    }
    EXPECT_FALSE(IsMenu(kept)) << "the object destroys its menu and the sub-menus";
    EXPECT_FALSE(IsMenu(sub));
    EXPECT_EQ(CMenu::FromHandlePermanent(kept), nullptr);

    HMENU detached = nullptr;
    {
        CMenu menu;
        ASSERT_TRUE(menu.CreateMenu());
        // Detach gives up ownership and the map entry, so the destructor at the end of the scope
        // leaves the menu alive for again to take over.
        detached = menu.Detach();
        EXPECT_EQ(CMenu::FromHandlePermanent(detached), nullptr);
    }
    EXPECT_TRUE(IsMenu(detached));
    CMenu again;
    EXPECT_TRUE(again.Attach(detached));
    CString text;
    again.AppendMenu(MF_STRING, 5, L"Five");
    EXPECT_EQ(again.GetMenuString(5, text, MF_BYCOMMAND), 4);
    EXPECT_EQ(text, CString(L"Five"));
    EXPECT_FALSE(again.LoadMenu(1u)) << "already holds a menu";
    CMenu none;
    EXPECT_FALSE(none.LoadMenu(65001u)) << "no such resource";
}

// A small owner-drawn menu as the skinned menus make them: fixed-size items, separators half as high.
class FixedMenu : public CMenu {
public:
    void MeasureItem(LPMEASUREITEMSTRUCT mis) override {
        mis->itemWidth = 60;
        // The separator is appended with ID 0, which tells it from the items. The three rows add
        // up to 20 + 10 + 20 = 50.
        mis->itemHeight = mis->itemID == 0 ? 10 : 20;
        ++measured;
    }
    void DrawItem(LPDRAWITEMSTRUCT dis) override {
        HBRUSH brush =
            CreateSolidBrush((dis->itemState & ODS_SELECTED) ? RGB(206, 226, 244) : RGB(255, 255, 255));
        FillRect(dis->hDC, &dis->rcItem, brush);
        DeleteObject(brush);
        ++drawn;
    }
    int measured = 0;
    int drawn = 0;
};

// Measure and draw requests go to the menu object first. Whatever is not handled there falls
// through to RecordingProc, which runs the handlers the test sets with Recorder.
LRESULT OwnerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_MEASUREITEM &&
        CMenu::DispatchMeasureItem(reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam)))
        return TRUE;
    if (message == WM_DRAWITEM && CMenu::DispatchDrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam)))
        return TRUE;
    return RecordingProc(hwnd, message, wParam, lParam);
}

class CMenuTrackTest : public UiTest {};

TEST_F(CMenuTrackTest, AnOwnerDrawnMenuIsMeasuredAndDrawnByItsObject) {
    WNDCLASS wc;
    wc.lpfnWndProc = OwnerProc;
    wc.lpszClassName = L"MenuOwner";
    RegisterClass(&wc);
    HWND owner = CreateWindowEx(0, L"MenuOwner", L"", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr, nullptr,
                                nullptr, nullptr);
    FixedMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    menu.AppendMenu(MF_OWNERDRAW, 1, nullptr);
    menu.AppendMenu(MF_OWNERDRAW | MF_SEPARATOR, 0, nullptr);
    menu.AppendMenu(MF_OWNERDRAW, 2, nullptr);
    RECT popup{};
    COLORREF highlighted = 0;
    Recorder::Get().On(owner, WM_USER + 1, [&](HWND, WPARAM, LPARAM) {
        HWND window = ui::PopupWindowOf(menu.m_hMenu);
        GetWindowRect(window, &popup);
        ui::headless::PressKey(VK_DOWN);  // highlights the first item
        // The rest waits for a second message, so the key press can be handled before the pixel is
        // read.
        PostMessage(owner, WM_USER + 2, 0, 0);
        return 0;
    });
    Recorder::Get().On(owner, WM_USER + 2, [&](HWND, WPARAM, LPARAM) {
        HWND window = ui::PopupWindowOf(menu.m_hMenu);
        // Paints what is still pending, so the pixel shows the new highlight.
        UpdateWindow(window);
        HDC dc = GetDC(window);
        // 2 pixels of border plus 10, the middle of the first item, which is 20 high.
        highlighted = GetPixel(dc, 10, 2 + 10);
        ReleaseDC(window, dc);
        ui::headless::PressKey(VK_RETURN);
        return 0;
    });
    PostMessage(owner, WM_USER + 1, 0, 0);
    const BOOL chosen = menu.TrackPopupMenu(TPM_RETURNCMD, 100, 100, owner);
    EXPECT_EQ(chosen, 1);
    EXPECT_EQ(menu.measured, 3);
    // At least one drawing per item; moving the highlight may draw some again.
    EXPECT_GE(menu.drawn, 3);
    // The widest item plus a border of 2 on both sides: 64 wide, and 54 high below.
    EXPECT_EQ(popup.right - popup.left, 60 + 4);
    EXPECT_EQ(popup.bottom - popup.top, 50 + 4);
    EXPECT_EQ(highlighted, RGB(206, 226, 244));
    DestroyWindow(owner);
}

}  // namespace
