// The messages the standard controls answer alike, class by class: which keep a font and report it, which
// repaint when asked to on WM_SETFONT or when enabled and disabled, and which leave the background to their
// WM_PAINT.
#include <cwchar>
#include <string>

#include "platform/controls/Button.h"
#include "platform/controls/ComboBox.h"
#include "platform/controls/Edit.h"
#include "platform/controls/Header.h"
#include "platform/controls/ListBox.h"
#include "platform/controls/ListView.h"
#include "platform/controls/Progress.h"
#include "platform/controls/RichEdit.h"
#include "platform/controls/ScrollBar.h"
#include "platform/controls/Static.h"
#include "platform/controls/ToolTip.h"
#include "platform/controls/Trackbar.h"
#include "platform/controls/TreeView.h"
#include "platform/controls/UpDown.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/ScopedGdi.h"
#include "platform/ui/WindowState.h"
#include "tests/controls/ControlTestSupport.h"

using namespace controltest;

namespace {

class CommonMessageTest : public ControlTest {};

struct ClassCase {
    const wchar_t* cls;
    bool reportsFont;     // WM_GETFONT answers the stock GUI font, then the font set; else 0 throughout
    bool quietSetPaints;  // WM_SETFONT without its redraw flag repaints all the same (a relayout)
    bool setPaints;       // WM_SETFONT with its redraw flag repaints
    bool enablePaints;    // WM_ENABLE repaints in the new look
    bool erases;          // WM_ERASEBKGND paints the background; else WM_PAINT covers every pixel
};

TEST_F(CommonMessageTest, EachClassAnswersTheCommonMessages) {
    const ClassCase cases[] = {
        {WC_BUTTON, true, false, true, true, false},
        {WC_STATIC, true, false, true, true, false},
        // The trackbar keeps a font it never draws with and does not report it.
        {TRACKBAR_CLASS, false, false, true, true, false},
        {PROGRESS_CLASS, false, false, false, false, false},
        {WC_SCROLLBAR, false, false, false, true, false},
        {WC_EDIT, true, false, true, true, false},
        {WC_LISTBOX, true, false, true, false, false},
        {WC_COMBOBOX, true, false, true, true, false},
        {WC_HEADER, true, false, true, false, false},
        {WC_LISTVIEW, true, true, true, true, true},
        {UPDOWN_CLASS, false, false, false, true, false},
        {TOOLTIPS_CLASS, true, false, true, false, false},
        {WC_TREEVIEW, true, true, true, false, false},
        {RICHEDIT_CLASS, true, false, true, false, false},
    };
    const auto stock = reinterpret_cast<LRESULT>(GetStockObject(DEFAULT_GUI_FONT));
    gdi::ScopedObject<HFONT> font(
        CreateFont(-15, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, DEFAULT_CHARSET, 0, 0, 0, 0, L"SimSun"));
    const auto fontAnswer = reinterpret_cast<LRESULT>(font.Get());
    constexpr COLORREF kPaper = RGB(1, 2, 3);
    gdi::ScopedObject<HBITMAP> paper(CreateBitmap(8, 8, 1, 32, nullptr));
    gdi::ScopedBitmapDC dc(paper.Get());
    RECT update{};
    for (const ClassCase& c : cases) {
        const std::string name(c.cls, c.cls + std::wcslen(c.cls));
        HWND control = Make(c.cls, L"", 0, 10, 10, 120, 60, 1);
        ASSERT_NE(control, nullptr) << name;
        uitest::Pump();
        EXPECT_EQ(SendMessage(control, WM_GETFONT, 0, 0), c.reportsFont ? stock : 0) << name;
        SendMessage(control, WM_SETFONT, reinterpret_cast<WPARAM>(font.Get()), FALSE);
        EXPECT_EQ(GetUpdateRect(control, &update, FALSE) != FALSE, c.quietSetPaints) << name;
        EXPECT_EQ(SendMessage(control, WM_GETFONT, 0, 0), c.reportsFont ? fontAnswer : 0) << name;
        uitest::Pump();
        EXPECT_EQ(SendMessage(control, WM_SETFONT, reinterpret_cast<WPARAM>(font.Get()), TRUE), 0) << name;
        EXPECT_EQ(GetUpdateRect(control, &update, FALSE) != FALSE, c.setPaints) << name;
        uitest::Pump();
        EnableWindow(control, FALSE);
        EXPECT_EQ(GetUpdateRect(control, &update, FALSE) != FALSE, c.enablePaints) << name;
        gdi::FillSolidRect(dc.Get(), {0, 0, 8, 8}, kPaper);
        EXPECT_EQ(SendMessage(control, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc.Get()), 0), 1) << name;
        EXPECT_EQ(GetPixel(dc.Get(), 4, 4) != kPaper, c.erases) << name;
        DestroyWindow(control);
    }
}

}  // namespace
