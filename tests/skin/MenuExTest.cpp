// The owner-drawn popup menu: the conversion keeps ids and disabled states and sums the item heights, the
// items are measured and drawn in the flat look (highlight, grey disabled text, blue separator line), and a
// tracked menu returns the chosen command. The render is saved under the build folder.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/gdi/Gdi.h"
#include "platform/mfc/CMenu.h"
#include "platform/ui/HeadlessBackend.h"
#include "platform/ui/HeadlessInput.h"
#include "platform/ui/Menu.h"
#include "platform/ui/Painting.h"
#include "platform/ui/VirtualKeys.h"
#include "platform/ui/WindowGeometry.h"
#include "skin/MenuEx.h"
#include "tests/ui/UiTestSupport.h"

using namespace uitest;

namespace {

constexpr int kWidth = 90;
constexpr UINT kHeight = 20;
constexpr int kBorder = 2;  // the popup window's own frame around the items

LRESULT MenuOwnerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_MEASUREITEM &&
        CMenu::DispatchMeasureItem(reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam)))
        return TRUE;
    if (message == WM_DRAWITEM && CMenu::DispatchDrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam)))
        return TRUE;
    return RecordingProc(hwnd, message, wParam, lParam);
}

class MenuExTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        WNDCLASS wc{};
        wc.lpfnWndProc = MenuOwnerProc;
        wc.lpszClassName = L"MenuExOwner";
        RegisterClass(&wc);
        m_owner = CreateWindowEx(0, L"MenuExOwner", L"", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr,
                                 nullptr, nullptr, nullptr);
        ASSERT_NE(m_owner, nullptr);
        // Play, a separator, a disabled Record, Close.
        ASSERT_TRUE(m_menu.CreatePopupMenu());
        m_menu.AppendMenu(MF_STRING, 11, L"播放");
        m_menu.AppendMenu(MF_SEPARATOR, 0, nullptr);
        m_menu.AppendMenu(MF_STRING | MF_GRAYED, 12, L"录制");
        m_menu.AppendMenu(MF_STRING, 13, L"关闭");
        m_font = CreateFontW(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0,
                             L"WenQuanYi Micro Hei");
        m_menu.SetFont(m_font);
        m_menu.ChangeToOwnerDraw(&m_menu);
    }
    void TearDown() override {
        DestroyWindow(m_owner);
        DeleteObject(m_font);
        ui::headless::ResetInput();
        UiTest::TearDown();
    }
    // The top of item i inside the popup window.
    static int ItemTop(int index) {
        const int tops[] = {0, 20, 30, 50};
        return kBorder + tops[index];
    }

    HWND m_owner = nullptr;
    HFONT m_font = nullptr;
    CMenuEx m_menu{kWidth, kHeight, 30};
};

TEST_F(MenuExTest, ConversionKeepsIdsAndStatesAndSumsTheHeights) {
    EXPECT_EQ(m_menu.GetTotalHeight(), 3 * 20 + 10);
    EXPECT_EQ(m_menu.GetMenuItemCount(), 4u);
    const UINT ids[] = {11, 0, 12, 13};
    for (UINT i = 0; i < 4; ++i) {
        EXPECT_EQ(m_menu.GetMenuItemID(static_cast<int>(i)), ids[i]) << i;
        EXPECT_NE(m_menu.GetMenuState(i, MF_BYPOSITION) & MF_OWNERDRAW, 0u) << i;
    }
    EXPECT_NE(m_menu.GetMenuState(2, MF_BYPOSITION) & MF_GRAYED, 0u);
    EXPECT_EQ(m_menu.GetMenuState(3, MF_BYPOSITION) & MF_GRAYED, 0u);
}

TEST_F(MenuExTest, TrackedMenuIsDrawnInTheFlatLookAndReturnsTheChoice) {
    RECT popup{};
    COLORREF highlight = CLR_INVALID, plain = CLR_INVALID, separator = CLR_INVALID;
    int ink = 0, greyInk = 0;
    Recorder::Get().On(m_owner, WM_USER + 1, [&](HWND, WPARAM, LPARAM) {
        const HWND window = ui::PopupWindowOf(m_menu.m_hMenu);
        GetWindowRect(window, &popup);
        // Over the last item: it is highlighted.
        ui::headless::MouseMove(popup.left + 40, popup.top + ItemTop(3) + 10);
        PostMessage(m_owner, WM_USER + 2, 0, 0);
        return 0;
    });
    Recorder::Get().On(m_owner, WM_USER + 2, [&](HWND, WPARAM, LPARAM) {
        const HWND window = ui::PopupWindowOf(m_menu.m_hMenu);
        UpdateWindow(window);
        HDC dc = GetDC(window);
        highlight = GetPixel(dc, kWidth - 4, ItemTop(3) + 2);
        plain = GetPixel(dc, kWidth - 4, ItemTop(0) + 2);
        separator = GetPixel(dc, kWidth / 2, ItemTop(1) + 5);
        for (int y = ItemTop(0); y < ItemTop(0) + 20; ++y)
            for (int x = kBorder; x < kBorder + 40; ++x)
                ink += GetPixel(dc, x, y) != RGB(255, 255, 255) ? 1 : 0;
        for (int y = ItemTop(2); y < ItemTop(2) + 20; ++y)
            for (int x = kBorder; x < kBorder + 40; ++x) {
                const COLORREF c = GetPixel(dc, x, y);
                greyInk += c != RGB(255, 255, 255) && GetRValue(c) > 150 ? 1 : 0;
            }
        ReleaseDC(window, dc);
        const std::filesystem::path dir(VEXA_SKIN_RENDER_DIR);
        std::filesystem::create_directories(dir);
        EXPECT_TRUE(ui::headless::SaveWindowPng(window, (dir / "PopupMenu.png").string()));
        ui::headless::Click();
        return 0;
    });
    PostMessage(m_owner, WM_USER + 1, 0, 0);
    const BOOL chosen = m_menu.TrackPopupMenu(TPM_RETURNCMD, 100, 100, m_owner);
    EXPECT_EQ(chosen, 13);
    EXPECT_EQ(popup.right - popup.left, kWidth + 2 * kBorder);
    EXPECT_EQ(popup.bottom - popup.top, m_menu.GetTotalHeight() + 2 * kBorder);
    EXPECT_EQ(highlight, CMenuEx::kHighlight);
    EXPECT_EQ(plain, CMenuEx::kBackground);
    EXPECT_EQ(separator, CMenuEx::kSeparator);
    EXPECT_GT(ink, 20);      // the text of the first item
    EXPECT_GT(greyInk, 10);  // the disabled item in grey
}

TEST_F(MenuExTest, DisabledItemIsNeverHighlighted) {
    MEASUREITEMSTRUCT mis{};
    DRAWITEMSTRUCT dis{};
    // Draw the disabled item selected into a small bitmap.
    HDC screen = CreateDCW(L"DISPLAY", nullptr, nullptr, nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, kWidth, 20);
    DeleteDC(screen);
    HGDIOBJ old = SelectObject(dc, bitmap);
    MENUITEMINFO info{};
    info.cbSize = sizeof(info);
    info.fMask = MIIM_DATA;
    ASSERT_TRUE(m_menu.GetMenuItemInfo(2, &info, TRUE));
    dis.CtlType = ODT_MENU;
    dis.itemID = 12;
    dis.itemAction = ODA_SELECT;
    dis.itemState = ODS_SELECTED | ODS_GRAYED;
    dis.hDC = dc;
    dis.rcItem = RECT{0, 0, kWidth, 20};
    dis.itemData = info.dwItemData;
    m_menu.DrawItem(&dis);
    EXPECT_EQ(GetPixel(dc, kWidth - 3, 2), CMenuEx::kBackground);
    mis.itemID = 0;
    mis.itemData = 0;
    m_menu.MeasureItem(&mis);
    EXPECT_EQ(mis.itemHeight, kHeight / 2);
    EXPECT_EQ(mis.itemWidth, static_cast<UINT>(kWidth));
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
}

TEST(MenuExMarks, CheckedItemsAndSubMenusAreMarkedAtTheRightAndTheSubMenuIsKept) {
    CMenuEx sub(kWidth, kHeight, 30);
    ASSERT_TRUE(sub.CreatePopupMenu());
    sub.AppendMenu(MF_STRING, 21, L"0");
    CMenuEx menu(kWidth, kHeight, 30);
    ASSERT_TRUE(menu.CreatePopupMenu());
    menu.AppendMenu(MF_STRING | MF_CHECKED, 11, L"on");
    menu.AppendMenu(MF_STRING, 12, L"off");
    menu.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(sub.m_hMenu), L"more");
    menu.ChangeToOwnerDraw(&menu);
    ASSERT_NE(menu.GetSubMenu(2), nullptr) << "the conversion keeps the sub-menu";
    EXPECT_EQ(menu.GetSubMenu(2)->m_hMenu, sub.m_hMenu);

    HDC screen = CreateDCW(L"DISPLAY", nullptr, nullptr, nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, kWidth, 20);
    DeleteDC(screen);
    HGDIOBJ old = SelectObject(dc, bitmap);
    // Ink in the right-hand 20 pixels of each item drawn alone.
    const auto inkAtRight = [&](UINT position, UINT state) {
        MENUITEMINFO info{};
        info.cbSize = sizeof(info);
        info.fMask = MIIM_DATA;
        EXPECT_TRUE(menu.GetMenuItemInfo(position, &info, TRUE));
        DRAWITEMSTRUCT dis{};
        dis.CtlType = ODT_MENU;
        dis.itemID = menu.GetMenuItemID(static_cast<int>(position));
        dis.itemAction = ODA_DRAWENTIRE;
        dis.itemState = state;
        dis.hDC = dc;
        dis.rcItem = RECT{0, 0, kWidth, 20};
        dis.itemData = info.dwItemData;
        menu.DrawItem(&dis);
        int ink = 0;
        for (int y = 0; y < 20; ++y)
            for (int x = kWidth - 20; x < kWidth; ++x) ink += GetPixel(dc, x, y) == CMenuEx::kText ? 1 : 0;
        return ink;
    };
    EXPECT_GT(inkAtRight(0, ODS_CHECKED), 5) << "checked";
    EXPECT_EQ(inkAtRight(1, 0), 0) << "plain";
    EXPECT_GT(inkAtRight(2, 0), 5) << "opens a sub-menu";
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    // The sub-menu hangs in the menu: it is taken out before each object ends its own.
    menu.RemoveMenu(2, MF_BYPOSITION);
}

}  // namespace
