// Renders of the microphone dialogs 305, 309, 311 and 312, saved for review: every control lies inside the
// client area clear of the skin's bands, and every Chinese text of a static or radio inks each of its glyphs.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>

#include "audioui/MicDialogs.h"
#include "core/UserSettings.h"
#include "platform/controls/Button.h"
#include "platform/controls/Static.h"
#include "platform/ui/HeadlessBackend.h"
#include "platform/ui/Icons.h"
#include "platform/ui/Painting.h"
#include "platform/ui/WindowClass.h"
#include "platform/ui/WindowGeometry.h"
#include "tests/audioui/AudioUiTestSupport.h"
#include "tests/common/BuildPaths.h"

using namespace audiouitest;

namespace {

// Creates the directory before handing out the path, so the first picture saved in a fresh tree
// has somewhere to go; a directory that already exists is left as it is.
std::string RenderPath(const std::string& name) {
    const std::filesystem::path dir(testing_support::SkinRenderDir());
    std::filesystem::create_directories(dir);
    return (dir / name).string();
}

// Takes the range 4E00 to 9FA5 only, so Latin letters, digits, spaces and Chinese punctuation all
// answer false. A text holding one of them is left out of the glyph check below.
bool IsHan(wchar_t c) {
    return c >= 0x4E00 && c <= 0x9FA5;
}

// The dark pixels of a cell of a window.
std::set<std::pair<int, int>> Ink(HWND window, const CRect& cell) {
    // Positions are stored relative to the cell's corner, and a set holds each pixel once, so its
    // size is the number of dark pixels.
    std::set<std::pair<int, int>> ink;
    for (int y = cell.top; y < cell.bottom; ++y)
        for (int x = cell.left; x < cell.right; ++x) {
            const COLORREF c = ui::headless::WindowPixel(window, x, y);
            // All three channels must be below 140: strong red (255, 0, 0) is not ink, nor is a
            // pale smoothed edge of a glyph.
            if (GetRValue(c) < 140 && GetGValue(c) < 140 && GetBValue(c) < 140)
                ink.insert({x - cell.left, y - cell.top});
        }
    return ink;
}

class MicDialogsRenderTest : public AudioUiTest {};

TEST_F(MicDialogsRenderTest, DialogsRenderInsideTheirClientAreaAndInkEveryGlyph) {
    ui::headless::SetScreenSize(1024, 768);
    // A stored 2 makes 305 open with its software radio checked.
    UserSettings::Instance()->SetMixerFirstType(2);
    // Declared ahead of the cases because the maker of 311 captures it by reference and passes on
    // a pointer to its list.
    MicList two({"USB 麦克风", "线路输入"});
    struct Case {
        const char* file;
        // A maker instead of a finished dialog, so that each dialog exists only during its own
        // turn of the loop.
        std::function<std::unique_ptr<CBmpBkDlg>()> make;
        UINT templateId;
    };
    const Case cases[] = {
        {"MicSetup305.png", [] { return std::make_unique<CSetMICInputDlg>(); }, IDD_SET_MIC_INPUT},
        {"MicInputTip309.png", [] { return std::make_unique<CSetMicInputTip>(); }, IDD_SET_MIC_INPUT_TIP},
        {"OneMic311.png", [&] { return std::make_unique<CSetOneMicDlg>(1, &two.list); }, IDD_SET_ONE_MIC},
        {"MicInputTipWin7_312.png", [] { return std::make_unique<CSetMicInputTipWin7>(); },
         IDD_SET_MIC_INPUT_TIP_WIN7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        std::unique_ptr<CBmpBkDlg> dialog = c.make();
        ASSERT_TRUE(dialog->Create(c.templateId));
        dialog->ShowWindow(SW_SHOWNORMAL);
        if (c.templateId == IDD_SET_ONE_MIC) {
            // The listener is the dialog itself, registered while it was created. Index 1 is in
            // use, so the level belongs to the second bar.
            audio.listener->OnMicValue(65);
        }
        // Pending messages are handled before the picture is taken; without this the level would
        // not show in the bar yet.
        uitest::Pump();
        ASSERT_TRUE(ui::headless::SaveWindowPng(dialog->m_hWnd, RenderPath(c.file)));

        if (c.templateId == IDD_SET_MIC_INPUT_TIP) {
            // Both separators show the picture: a line darker than the background.
            for (const int id : {IDC_MIC_TIP_SEPARATOR1, IDC_MIC_TIP_SEPARATOR2}) {
                const HWND separator = ::GetDlgItem(dialog->m_hWnd, id);
                EXPECT_NE(::SendMessage(separator, STM_GETIMAGE, IMAGE_BITMAP, 0), 0) << id;
                CRect r;
                ::GetClientRect(separator, &r);
                EXPECT_EQ(r.Width(), 200) << id;
                EXPECT_TRUE(::IsWindowVisible(separator)) << id;
                // Samples the middle of the 200 pixel wide separator in its top row; the dialog's
                // pixel at (300, 50) serves as the background.
                const COLORREF c0 = ui::headless::WindowPixel(separator, 100, 0);
                const COLORREF bg = ui::headless::WindowPixel(dialog->m_hWnd, 300, 50);
                EXPECT_NE(c0, bg) << id;
            }
        }
        CRect client;
        dialog->GetClientRect(&client);
        const CRect bands = dialog->GetBandMargins();
        // The margins are widths, so the right and bottom ones are taken off the client size while
        // the left and top ones are used as they are.
        const CRect inside(bands.left, bands.top, client.right - bands.right, client.bottom - bands.bottom);
        for (HWND child = ::GetWindow(dialog->m_hWnd, GW_CHILD); child != nullptr;
             child = ::GetWindow(child, GW_HWNDNEXT)) {
            if (!::IsWindowVisible(child)) continue;
            // GetWindowRect answers in screen coordinates; mapping the two corners to the dialog
            // makes them comparable with the inside rectangle.
            CRect r;
            ::GetWindowRect(child, &r);
            ::MapWindowPoints(nullptr, dialog->m_hWnd, reinterpret_cast<POINT*>(&r), 2);
            const int id = ::GetDlgCtrlID(child);
            // The caption buttons sit in the caption band by design.
            if (id >= ID_SKIN_CLOSE && id <= ID_SKIN_MINIMIZE) continue;
            EXPECT_TRUE(r.left >= inside.left && r.right <= inside.right && r.top >= inside.top &&
                        r.bottom <= inside.bottom)
                << "control " << id << " at " << r.left << "," << r.top << "-" << r.right << "," << r.bottom;

            // Texts made of Chinese characters only: each character's share of the text inks its cell.
            wchar_t className[32] = {};
            ::GetClassName(child, className, 32);
            // The button type is a number in the low style bits, not a flag, so it is masked out
            // and compared whole.
            const bool radio = std::wstring(className) == L"Button" &&
                               (::GetWindowLong(child, GWL_STYLE) & BS_TYPEMASK) == BS_AUTORADIOBUTTON;
            if (!radio && std::wstring(className) != L"Static") continue;
            wchar_t text[128] = {};
            ::GetWindowText(child, text, 128);
            const std::wstring s = text;
            if (s.empty()) continue;
            std::wstring han;
            for (wchar_t ch : s)
                if (IsHan(ch)) han += ch;
            // Mixed texts have glyphs of different widths and cannot be cut into equal cells. In
            // 311 the radio "USB 麦克风" is passed over here, while "线路输入" is measured.
            if (han.size() != s.size()) continue;
            CRect own;
            ::GetClientRect(child, &own);
            // A glyph is taken as a square of 12 pixels, or of the control's height when that is
            // less.
            const int glyph = own.Height() >= 12 ? 12 : own.Height();
            // Radio buttons draw their mark (13 pixels) first; their text starts at the first ink after it.
            int x0 = 0;
            if (radio) {
                // Starts two pixels beyond the 13 pixel mark and moves right one column at a time;
                // the width bound ends the search in a control without ink.
                x0 = 15;
                while (x0 < own.Width() && Ink(child, CRect(x0, 0, x0 + 1, own.Height())).empty()) ++x0;
            }
            for (std::size_t i = 0; i < s.size(); ++i) {
                // Cells lie side by side: with 12 pixel glyphs and x0 at 0, the third character
                // covers columns 24 to 35.
                const CRect cell(x0 + static_cast<int>(i) * glyph, 0, x0 + static_cast<int>(i + 1) * glyph,
                                 own.Height());
                // At least seven dark pixels are needed, so a blank cell or a few stray dots fail.
                EXPECT_GT(Ink(child, cell).size(), 6u) << "control " << id << " glyph " << i;
            }
        }
        dialog->DestroyWindow();
    }
}

}  // namespace
