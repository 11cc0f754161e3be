// Rendered headless: a skinned dialog with its caption and push buttons, the frame pieces, and the message
// box in the types OK, OK/Cancel, Yes/No/Cancel and Yes/No with each icon. Every skin piece the ini files
// name is drawn (a probe pixel of each differs from the plain face colour) and the message box's Chinese
// text inks every glyph in the CJK face. The renders are saved as PNG files under the build folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "platform/gdi/Gdi.h"
#include "platform/ui/WindowGeometry.h"
#include "platform/ui/WindowRegion.h"
#include "platform/ui/WindowState.h"
#include "tests/common/BuildPaths.h"
#include "tests/skin/SkinTestSupport.h"
#include "tests/skin/SkinUiFixture.h"

using namespace skintest;

namespace {

std::string RenderPath(const std::string& name) {
    const std::filesystem::path dir = std::filesystem::path(testing_support::SkinRenderDir());
    std::filesystem::create_directories(dir);
    return (dir / name).string();
}

class SkinRenderTest : public SkinUiTest {
protected:
    COLORREF Face() const { return GetSysColor(COLOR_BTNFACE); }
};

TEST_F(SkinRenderTest, SkinnedDialogDrawsEveryPiece) {
    CTestSkinDlg dlg(kFullDialog);
    ASSERT_TRUE(dlg.Create(kFullDialog));
    dlg.ShowWindow(SW_SHOWNORMAL);
    dlg.SetWindowPos(nullptr, 40, 40, 420, 260, SWP_NOZORDER);
    uitest::Pump();
    ASSERT_TRUE(ui::headless::SaveWindowPng(dlg.m_hWnd, RenderPath("SkinnedDialog.png")));

    CRect client;
    dlg.GetClientRect(&client);
    const int w = client.Width(), h = client.Height();
    struct Probe {
        const char* piece;
        HWND window;
        int x, y;
    };
    const HWND d = dlg.m_hWnd;
    const Probe probes[] = {
        {"TopBmp", d, w / 2, 3},
        {"LeftBmp", d, 2, h / 2},
        {"RightBmp", d, w - 2, h / 2},
        {"BottomBmp", d, w / 2, h - 4},
        {"Background", d, w - 40, h / 2 + 20},
        {"BTN_CLOSE", dlg.GetButton(ID_SKIN_CLOSE)->m_hWnd, 3, 3},
        {"BTN_MAXRST", dlg.GetButton(ID_SKIN_MAXRESTORE)->m_hWnd, 3, 3},
        {"BTN_MINIMIZE", dlg.GetButton(ID_SKIN_MINIMIZE)->m_hWnd, 3, 3},
        {"Buttons OK", ::GetDlgItem(d, IDOK), 3, 6},
        {"Buttons Apply", ::GetDlgItem(d, kApplyId), 3, 6},
    };
    std::set<COLORREF> colours;
    for (const Probe& p : probes) {
        const COLORREF c = ui::headless::WindowPixel(p.window, p.x, p.y);
        EXPECT_NE(c, CLR_INVALID) << p.piece;
        EXPECT_NE(c, Face()) << p.piece;
        colours.insert(c);
    }
    // The pieces are not one flat fill.
    EXPECT_GE(colours.size(), 4u);

    // The frame skin paints the non-client frame: each side on the screen shows a frame piece.
    CRect window;
    dlg.GetWindowRect(&window);
    const CRect b = dlg.GetFrameSkin().GetBorders();
    const POINT frameProbes[] = {{window.left + window.Width() / 2, window.top + b.top / 2},
                                 {window.left + b.left / 2, window.top + window.Height() / 2},
                                 {window.right - 1 - b.right / 2, window.top + window.Height() / 2},
                                 {window.left + window.Width() / 2, window.bottom - 1 - b.bottom / 2}};
    for (const POINT& p : frameProbes) {
        const COLORREF c = ui::headless::ScreenPixel(p.x, p.y);
        EXPECT_NE(c, Face()) << "frame at " << p.x << "," << p.y;
        EXPECT_NE(c, CLR_INVALID) << "frame at " << p.x << "," << p.y;
        EXPECT_EQ(colours.count(c), 0u) << "frame at " << p.x << "," << p.y << " shows a client piece";
    }

    // The outline's rounded corner lets the screen through; the top band next to it is shown.
    EXPECT_EQ(ui::headless::ShownPixel(dlg.m_hWnd, 0, 0) >> 24, 0u);
    EXPECT_EQ(ui::headless::ShownPixel(dlg.m_hWnd, window.Width() / 2, 0) >> 24, 0xFFu);

    // The caption text inks the top band (light on the accent).
    int ink = 0;
    for (int x = 35; x < w / 2; ++x)
        for (int y = 0; y < 30; ++y) {
            const COLORREF c = ui::headless::WindowPixel(d, x, y);
            ink += GetRValue(c) > 220 && GetGValue(c) > 220 && GetBValue(c) > 220 ? 1 : 0;
        }
    EXPECT_GT(ink, 10);
}

TEST_F(SkinRenderTest, FramePiecesAndOutline) {
    CTestSkinDlg dlg(kFullDialog);
    ASSERT_TRUE(dlg.Create(kFullDialog));
    CSkinWin& frame = dlg.GetFrameSkin();
    ASSERT_TRUE(frame.IsLoaded());
    const int w = 300, h = 200;
    const CRect b = frame.GetBorders();
    ASSERT_GT(b.left, 0);
    ASSERT_GT(b.top, 0);
    COLORREF looks[2][4];
    for (int look = 0; look < 2; ++look) {
        Canvas canvas(w, h, Face());
        frame.DrawFrameParts(&canvas.dc, 0, 0, w, h, look, TRUE);
        const POINT probes[4] = {{w / 2, b.top / 2},
                                 {b.left / 2, h / 2},
                                 {w - 1 - b.right / 2, h / 2},
                                 {w / 2, h - 1 - b.bottom / 2}};
        for (int i = 0; i < 4; ++i) {
            looks[look][i] = canvas.At(probes[i].x, probes[i].y);
            EXPECT_NE(looks[look][i], Face()) << "look " << look << " piece " << i;
        }
        // The client area stays untouched.
        EXPECT_EQ(canvas.At(w / 2, h / 2), Face());
    }
    for (int i = 0; i < 4; ++i) EXPECT_NE(looks[0][i], looks[1][i]) << "piece " << i;

    // The window takes the outline when it is sized.
    dlg.ShowWindow(SW_SHOWNORMAL);
    dlg.SetWindowPos(nullptr, 0, 0, w, h, SWP_NOMOVE | SWP_NOZORDER);
    CRgn applied;
    applied.CreateRectRgn(0, 0, 0, 0);
    ASSERT_NE(GetWindowRgn(dlg.m_hWnd, applied), ERROR);
    EXPECT_FALSE(applied.PtInRegion(0, 0));
    EXPECT_TRUE(applied.PtInRegion(w / 2, h / 2));

    // The masks round the top corners; the rest of the window is inside.
    CRgn outline;
    outline.Attach(frame.GetSkinRegion(w, h));
    EXPECT_FALSE(outline.PtInRegion(0, 0));
    EXPECT_FALSE(outline.PtInRegion(w - 1, 0));
    for (const POINT p :
         {POINT{5, 5}, POINT{w / 2, 0}, POINT{0, h / 2}, POINT{w - 1, h - 1}, POINT{w / 2, h / 2}})
        EXPECT_TRUE(outline.PtInRegion(p.x, p.y)) << p.x << "," << p.y;
}

// The pixels of a glyph cell that are darker than mid grey, as a set of offsets.
std::set<std::pair<int, int>> GlyphInk(HWND box, const CRect& cell) {
    std::set<std::pair<int, int>> ink;
    for (int y = cell.top; y < cell.bottom; ++y)
        for (int x = cell.left; x < cell.right; ++x) {
            const COLORREF c = ui::headless::WindowPixel(box, x, y);
            if (GetRValue(c) < 128 && GetGValue(c) < 128 && GetBValue(c) < 128)
                ink.insert({x - cell.left, y - cell.top});
        }
    return ink;
}

TEST_F(SkinRenderTest, MessageBoxInEachTypeAndIcon) {
    const std::wstring text = L"请检查摄像头连接";
    struct Type {
        UINT code;
        const char* name;
        std::vector<int> buttons;
    };
    const Type types[] = {{MB_OK, "ok", {IDC_MSGBOX_OK}},
                          {MB_OKCANCEL, "okcancel", {IDC_MSGBOX_OK, IDC_MSGBOX_CANCEL}},
                          {MB_YESNOCANCEL, "yesnocancel", {IDC_MSGBOX_YES, IDC_MSGBOX_NO, IDC_MSGBOX_CANCEL}},
                          {MB_YESNO, "yesno", {IDC_MSGBOX_YES, IDC_MSGBOX_NO}}};
    const struct {
        UINT code;
        const char* name;
    } icons[] = {{MB_ICONEXCLAMATION, "exclamation"},
                 {MB_ICONQUESTION, "question"},
                 {MB_ICONINFORMATION, "information"}};
    for (const Type& type : types) {
        for (const auto& icon : icons) {
            const std::string name = std::string("MessageBox-") + type.name + "-" + icon.name;
            CMessageBoxEx::SetAutoAnswer([&](CMessageBoxEx& box) {
                uitest::Pump();
                EXPECT_TRUE(ui::headless::SaveWindowPng(box.m_hWnd, RenderPath(name + ".png"))) << name;
                EXPECT_NE(ui::headless::WindowPixel(box.m_hWnd, 15 + 15, 41 + 9), Face()) << name << " icon";
                EXPECT_NE(ui::headless::WindowPixel(box.m_hWnd, box.GetTextRect().right + 5, 5), Face())
                    << name << " caption band";
                for (int id : type.buttons)
                    EXPECT_NE(ui::headless::WindowPixel(::GetDlgItem(box.m_hWnd, id), 3, 6), Face())
                        << name << " " << id;
                // The buttons lie inside the client area, clear of the skin's bands, and below the text.
                CRect client;
                box.GetClientRect(&client);
                const CRect bands = box.GetBandMargins();
                const CRect inside(bands.left, bands.top, client.right - bands.right,
                                   client.bottom - bands.bottom);
                for (int id : type.buttons) {
                    RECT button{};
                    ::GetWindowRect(::GetDlgItem(box.m_hWnd, id), &button);
                    ::MapWindowPoints(nullptr, box.m_hWnd, reinterpret_cast<POINT*>(&button), 2);
                    EXPECT_TRUE(button.left >= inside.left && button.right <= inside.right &&
                                button.top >= box.GetTextRect().bottom && button.bottom <= inside.bottom)
                        << name << " button " << id << " at " << button.left << "," << button.top << "-"
                        << button.right << "," << button.bottom << " outside " << inside.left << ","
                        << inside.top << "-" << inside.right << "," << inside.bottom;
                }
                EXPECT_NE(ui::headless::WindowPixel(box.GetButton(ID_SKIN_CLOSE)->m_hWnd, 3, 3), Face())
                    << name << " close";

                // Every glyph of the text inks its own cell, and no two glyphs look alike (a face without
                // these characters would draw the same box for each).
                const CRect rect = box.GetTextRect();
                const int n = static_cast<int>(text.size());
                std::vector<std::set<std::pair<int, int>>> glyphs;
                for (int i = 0; i < n; ++i) {
                    const CRect cell(rect.left + i * rect.Width() / n, rect.top,
                                     rect.left + (i + 1) * rect.Width() / n, rect.bottom);
                    glyphs.push_back(GlyphInk(box.m_hWnd, cell));
                    EXPECT_GT(glyphs.back().size(), 8u) << name << " glyph " << i;
                }
                for (int i = 1; i < n; ++i) EXPECT_NE(glyphs[i], glyphs[i - 1]) << name << " glyph " << i;
                box.PressButton(type.buttons.front());
            });
            CMessageBoxEx::Show(nullptr, text.c_str(), L"警告", type.code | icon.code);
        }
    }
}

}  // namespace
