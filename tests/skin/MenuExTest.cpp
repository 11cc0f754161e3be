// The owner-drawn popup menu: the conversion keeps ids and disabled states and sums the item heights, the
// items are measured and drawn in the flat look (highlight, grey disabled text, blue separator line), and a
// tracked menu returns the chosen command. The render is saved under the build folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <vector>

#include "platform/gdi/Gdi.h"
#include "platform/mfc/CGdiObject.h"
#include "platform/mfc/CImageList.h"
#include "platform/mfc/CMenu.h"
#include "platform/ui/HeadlessBackend.h"
#include "platform/ui/HeadlessInput.h"
#include "platform/ui/Menu.h"
#include "platform/ui/Painting.h"
#include "platform/ui/VirtualKeys.h"
#include "platform/ui/WindowGeometry.h"
#include "skin/MenuEx.h"
#include "tests/common/BuildPaths.h"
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

// The item record the conversion attached to the item at position.
ULONG_PTR ItemData(CMenuEx& menu, UINT position) {
    MENUITEMINFO info{};
    info.cbSize = sizeof(info);
    info.fMask = MIIM_DATA;
    EXPECT_TRUE(menu.GetMenuItemInfo(position, &info, TRUE));
    return info.dwItemData;
}

// Draws the item at position alone into the top kWidth x 20 pixels of dc.
void DrawAlone(CMenuEx& menu, UINT position, UINT state, UINT action, HDC dc) {
    DRAWITEMSTRUCT dis{};
    dis.CtlType = ODT_MENU;
    dis.itemID = menu.GetMenuItemID(static_cast<int>(position));
    dis.itemAction = action;
    dis.itemState = state;
    dis.hDC = dc;
    dis.rcItem = RECT{0, 0, kWidth, 20};
    dis.itemData = ItemData(menu, position);
    menu.DrawItem(&dis);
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
        const std::filesystem::path dir(testing_support::SkinRenderDir());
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

// The shell converts its menus again before each showing, and changes an item back to a string between
// showings (the caption menu's mode item): every item keeps its text, the changed one shows its new text,
// and no item's record is left dangling or kept twice.
TEST_F(MenuExTest, ConvertingAgainKeepsEveryText) {
    HDC screen = CreateDCW(L"DISPLAY", nullptr, nullptr, nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, kWidth, 20);
    DeleteDC(screen);
    HGDIOBJ old = SelectObject(dc, bitmap);
    // Text pixels of the item drawn alone, left and right of x = 36 (two characters end before it, four
    // after it).
    const auto ink = [&](UINT position, int left, int right) {
        DrawAlone(m_menu, position, 0, ODA_DRAWENTIRE, dc);
        int count = 0;
        for (int y = 0; y < 20; ++y)
            for (int x = left; x < right; ++x) count += GetPixel(dc, x, y) != CMenuEx::kBackground ? 1 : 0;
        return count;
    };
    struct Case {
        const char* name;
        std::function<void()> change;
        bool longLastText;
    };
    const Case cases[] = {
        {"converted once more", [] {}, false},
        {"and again", [] {}, false},
        {"the last item a string again",
         [&] { m_menu.ModifyMenu(3, MF_BYPOSITION | MF_STRING, 13, L"退出软件"); }, true},
        {"converted once more after that", [] {}, true},
    };
    for (const Case& c : cases) {
        c.change();
        m_menu.ChangeToOwnerDraw(&m_menu);
        EXPECT_EQ(m_menu.GetTotalHeight(), 3 * 20 + 10) << c.name;
        for (const UINT position : {0u, 2u, 3u}) {
            EXPECT_NE(m_menu.GetMenuState(position, MF_BYPOSITION) & MF_OWNERDRAW, 0u) << c.name;
            EXPECT_GT(ink(position, 0, 36), 20) << c.name << ": the text of item " << position;
        }
        EXPECT_EQ(ink(3, 36, kWidth) > 20, c.longLastText) << c.name;
        EXPECT_NE(m_menu.GetMenuState(2, MF_BYPOSITION) & MF_GRAYED, 0u) << c.name;
        EXPECT_EQ(m_menu.GetMenuItemID(3), 13u) << c.name;
    }
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
}

TEST_F(MenuExTest, DisabledItemIsNeverHighlighted) {
    MEASUREITEMSTRUCT mis{};
    // Draw the disabled item selected into a small bitmap.
    HDC screen = CreateDCW(L"DISPLAY", nullptr, nullptr, nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, kWidth, 20);
    DeleteDC(screen);
    HGDIOBJ old = SelectObject(dc, bitmap);
    DrawAlone(m_menu, 2, ODS_SELECTED | ODS_GRAYED, ODA_SELECT, dc);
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

// A menu with pictures: four 16 x 16 images of plain colours (the last two the checked forms), an item with
// image 0, a checked item with image 1 and an item without one, each drawn alone into a bitmap.
class MenuExImagesTest : public UiTest {
protected:
    static constexpr COLORREF kColours[4] = {RGB(200, 0, 0), RGB(0, 160, 0), RGB(0, 0, 200),
                                             RGB(200, 200, 0)};

    void SetUp() override {
        UiTest::SetUp();
        HDC screen = CreateDCW(L"DISPLAY", nullptr, nullptr, nullptr);
        m_dc = CreateCompatibleDC(screen);
        m_target = CreateCompatibleBitmap(screen, kWidth, 20);
        const HBITMAP strip = CreateCompatibleBitmap(screen, 64, 16);
        DeleteDC(screen);
        m_old = SelectObject(m_dc, strip);
        for (int i = 0; i < 4; ++i) gdi::FillSolidRect(m_dc, RECT{i * 16, 0, i * 16 + 16, 16}, kColours[i]);
        SelectObject(m_dc, m_target);
        CBitmap bitmap;
        ASSERT_TRUE(bitmap.Attach(strip));
        CImageList images;
        ASSERT_TRUE(images.Create(16, 16, ILC_COLOR32 | ILC_MASK, 4, 1));
        ASSERT_EQ(images.Add(&bitmap, RGB(255, 255, 255)), 0);

        ASSERT_TRUE(m_menu.CreatePopupMenu());
        m_menu.AppendMenu(MF_STRING, 11, L"左声道");
        m_menu.AppendMenu(MF_STRING | MF_CHECKED, 12, L"右声道");
        m_menu.AppendMenu(MF_STRING, 13, L"音频调节");
        m_menu.SetImageIndex(0, 0);
        m_menu.SetImageIndex(1, 1);
        // The menu keeps a copy: the caller's list may go at once.
        m_menu.SetImageList(&images);
        m_menu.ChangeToOwnerDraw(&m_menu);
    }
    void TearDown() override {
        SelectObject(m_dc, m_old);
        DeleteObject(m_target);
        DeleteDC(m_dc);
        UiTest::TearDown();
    }
    void Draw(UINT position, UINT state) { DrawAlone(m_menu, position, state, ODA_DRAWENTIRE, m_dc); }
    // Grey pixels (the text and the marks, smoothed or not) between the two columns; the pictures and the
    // highlight are coloured.
    int Ink(int left, int right) {
        int ink = 0;
        for (int y = 0; y < 20; ++y)
            for (int x = left; x < right; ++x) {
                const COLORREF c = GetPixel(m_dc, x, y);
                ink += GetRValue(c) == GetGValue(c) && GetGValue(c) == GetBValue(c) && GetRValue(c) < 200 ? 1
                                                                                                          : 0;
            }
        return ink;
    }

    CMenuEx m_menu{kWidth, kHeight, 30};
    HDC m_dc = nullptr;
    HBITMAP m_target = nullptr;
    HGDIOBJ m_old = nullptr;
};

TEST_F(MenuExImagesTest, ThePictureSitsLeftOfTheTextAndMovesWithTheHighlight) {
    ASSERT_TRUE(m_menu.HasImageList());
    struct Case {
        const char* name;
        UINT position;
        UINT state;
        int inset;
        COLORREF picture;
        COLORREF around;
    };
    const Case cases[] = {
        {"plain", 0, 0, 4, kColours[0], CMenuEx::kBackground},
        {"highlighted", 0, ODS_SELECTED, 3, kColours[0], CMenuEx::kHighlight},
        {"checked shows the image two places on", 1, ODS_CHECKED, 4, kColours[3], CMenuEx::kBackground},
        {"checked and grey", 1, ODS_CHECKED | ODS_GRAYED, 4, kColours[3], CMenuEx::kBackground},
    };
    for (const Case& c : cases) {
        Draw(c.position, c.state);
        EXPECT_EQ(GetPixel(m_dc, c.inset, c.inset), c.picture) << c.name;
        EXPECT_EQ(GetPixel(m_dc, c.inset + 15, c.inset + 15), c.picture) << c.name;
        EXPECT_EQ(GetPixel(m_dc, c.inset - 1, c.inset), c.around) << c.name;
        EXPECT_EQ(GetPixel(m_dc, c.inset + 16, c.inset), c.around) << c.name;
        // The text starts after the picture's room (the item's height) and five pixels.
        EXPECT_EQ(Ink(0, kHeight + 5), 0) << c.name;
    }
    // The picture shows the tick: no second mark at the right end.
    Draw(1, ODS_CHECKED);
    EXPECT_EQ(Ink(kWidth - 20, kWidth), 0);
}

TEST_F(MenuExImagesTest, AnItemWithoutAPictureKeepsTheRoomAndItsCheckMark) {
    Draw(2, 0);
    for (int x = 0; x < static_cast<int>(kHeight); ++x)
        EXPECT_EQ(GetPixel(m_dc, x, 10), CMenuEx::kBackground) << x;
    EXPECT_EQ(Ink(0, kHeight + 5), 0);
    EXPECT_GT(Ink(kHeight + 5, kWidth), 10) << "its text";
    Draw(2, ODS_CHECKED);
    EXPECT_GT(Ink(kWidth - 20, kWidth), 5) << "the mark at the right end";
    // Without the list the text moves back to the left edge.
    m_menu.SetImageList(nullptr);
    EXPECT_FALSE(m_menu.HasImageList());
    Draw(0, 0);
    EXPECT_GT(Ink(0, kHeight + 5), 5);
    EXPECT_NE(GetPixel(m_dc, 8, 8), kColours[0]);
}

TEST_F(MenuExImagesTest, AnItemWhoseTextWouldNotFitBesideThePictureIsMeasuredWider) {
    CImageList images;
    ASSERT_TRUE(images.Create(16, 16, ILC_COLOR32, 1, 1));
    CMenuEx sub(40, kHeight, 30);
    ASSERT_TRUE(sub.CreatePopupMenu());
    sub.AppendMenu(MF_STRING, 21, L"0");
    CMenuEx narrow(40, kHeight, 30);
    ASSERT_TRUE(narrow.CreatePopupMenu());
    narrow.AppendMenu(MF_STRING, 31, L"0");
    narrow.AppendMenu(MF_STRING, 32, L"升降调设置");
    narrow.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(sub.m_hMenu), L"升降调设置");
    narrow.SetImageList(&images);
    narrow.ChangeToOwnerDraw(&narrow);
    std::vector<UINT> widths;
    for (UINT position = 0; position < 3; ++position) {
        MEASUREITEMSTRUCT mis{};
        mis.CtlType = ODT_MENU;
        mis.itemID = narrow.GetMenuItemID(static_cast<int>(position));
        mis.itemData = ItemData(narrow, position);
        narrow.MeasureItem(&mis);
        EXPECT_EQ(mis.itemHeight, kHeight) << position;
        widths.push_back(mis.itemWidth);
    }
    EXPECT_EQ(widths[0], 40u) << "a text that fits keeps the menu's width";
    EXPECT_GT(widths[1], 40u + kHeight) << "five characters beside the picture's room";
    EXPECT_GT(widths[2], widths[1]) << "and the arrow's room";
    narrow.RemoveMenu(2, MF_BYPOSITION);
}

// The widest item of a menu without pictures keeps room for a check mark at its right, checked or not, so
// that neither its text nor the mark touches the menu's edge.
TEST(MenuExMarks, TheWidestItemLeavesRoomForTheCheckMark) {
    CMenuEx menu(40, kHeight, 30);
    ASSERT_TRUE(menu.CreatePopupMenu());
    menu.AppendMenu(MF_STRING | MF_CHECKED, 11, L"使用帮助");
    menu.AppendMenu(MF_STRING, 12, L"摄像头调节");
    menu.ChangeToOwnerDraw(&menu);
    HDC dc = CreateCompatibleDC(nullptr);
    for (UINT position = 0; position < 2; ++position) {
        MEASUREITEMSTRUCT mis{};
        mis.CtlType = ODT_MENU;
        mis.itemID = menu.GetMenuItemID(static_cast<int>(position));
        mis.itemData = ItemData(menu, position);
        menu.MeasureItem(&mis);
        const CString text = position == 0 ? CString(L"使用帮助") : CString(L"摄像头调节");
        SIZE extent{};
        ASSERT_TRUE(GetTextExtentPoint32W(dc, text.GetString(), text.GetLength(), &extent));
        // The mark is drawn from 16 pixels before the right end.
        EXPECT_GE(static_cast<int>(mis.itemWidth), 5 + extent.cx + 18) << position;
    }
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
        DrawAlone(menu, position, state, ODA_DRAWENTIRE, dc);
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
