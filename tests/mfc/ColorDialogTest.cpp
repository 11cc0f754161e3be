// The colour dialog: a colour picked from the basic grid or typed into the red, green and blue edits comes
// back on OK (the hue, saturation and luminance edits follow), Cancel keeps the caller's colour, the field
// and the luminance bar pick by position, "Add to custom colours" fills the caller's slots, and the
// conversion between RGB and the 0..240 hue/luminance/saturation scales.
#include <string>

#include "platform/controls/Edit.h"
#include "platform/mfc/CColorDialog.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/VirtualKeys.h"
#include "platform/ui/WindowState.h"
#include "tests/mfc/ScriptedDialog.h"
#include "tests/ui/UiTestSupport.h"

using namespace uitest;
using mfctest::CScripted;

namespace {

using Dialog = CScripted<CColorDialog>;

// The dialog tests hand a scripted dialog a list of steps and call DoModal, which blocks while the
// steps run in order inside it. Steps act through clicks, typed text and button messages, as a
// user would, and copy what the edits show into locals of the test, because the controls are gone
// once DoModal returns; the checks follow afterwards. The last step has to close the dialog, with
// Enter on OK or with Escape. The colour conversion is also tested directly, without a dialog.
class ColorDialogTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        sys::Clock::SetDriven(1700000000000);
    }
    // Undoes the set-up in reverse: leftover input is dropped while the UI is still up, and the
    // real clock comes back last, so later tests do not inherit the driven one.
    void TearDown() override {
        ui::headless::ResetInput();
        UiTest::TearDown();
        sys::Clock::SetReal();
    }
};

// The rectangle of a painted area's frame in the dialog's client coordinates.
RECT AreaRect(HWND dialog, int id) {
    RECT r{};
    GetWindowRect(GetDlgItem(dialog, id), &r);
    // A RECT is passed as two points, its top left and bottom right corners; the null source
    // window means screen coordinates.
    MapWindowPoints(nullptr, dialog, reinterpret_cast<LPPOINT>(&r), 2);
    return r;
}

// Multiplies before dividing, so neighbouring cells share an edge and the last one ends exactly at
// the area's edge. With a width of 100 and 8 columns, column 0 is 0 to 12, column 1 is 12 to 25
// and column 7 ends at 100.
RECT GridCell(const RECT& area, int columns, int rows, int column, int row) {
    const int w = area.right - area.left;
    const int h = area.bottom - area.top;
    return RECT{area.left + column * w / columns, area.top + row * h / rows,
                area.left + (column + 1) * w / columns, area.top + (row + 1) * h / rows};
}

int EditValue(HWND dialog, int id) {
    wchar_t text[16] = {};
    GetWindowText(GetDlgItem(dialog, id), text, 16);
    // The leading zero makes an empty edit read as 0, where std::stoi would throw for want of a
    // digit; "18" becomes "018", still 18 in base ten.
    return std::stoi(std::wstring(L"0") + text);
}

void TypeInto(HWND dialog, int id, const std::wstring& text) {
    const HWND edit = GetDlgItem(dialog, id);
    SetFocus(edit);
    // Selects the whole text, so the typing replaces the old value instead of adding to it.
    SendMessage(edit, EM_SETSEL, 0, -1);
    ui::headless::TypeText(text);
}

TEST_F(ColorDialogTest, ColourPickedFromTheBasicGrid) {
    struct Case {
        int column;
        int row;
    };
    // Cells count row by row: with 8 columns, column 0 of row 2 is colour 16, column 5 of row 0 is
    // colour 5, and column 7 of row 5 is colour 47, the last of six rows.
    for (const Case c : {Case{0, 2}, Case{5, 0}, Case{7, 5}}) {
        Dialog dialog(RGB(1, 2, 3), CC_FULLOPEN);
        int red = -1;
        dialog.steps = {
            [&](Dialog& d) {
                const RECT basic = AreaRect(d, IDC_COLORDLG_BASIC);
                mfctest::ClickAt(d, GridCell(basic, CColorDialog::kBasicColumns, CColorDialog::kBasicRows,
                                             c.column, c.row));
            },
            [&](Dialog& d) {
                // Read one step after the click, to show that picking a cell also updates the
                // edits before OK is pressed.
                red = EditValue(d, IDC_COLORDLG_RED);
                SetFocus(GetDlgItem(d, IDOK));
                ui::headless::PressKey(VK_RETURN);
            },
        };
        ASSERT_EQ(dialog.DoModal(), IDOK) << c.column << "," << c.row;
        const COLORREF expected = CColorDialog::BasicColor(c.row * CColorDialog::kBasicColumns + c.column);
        EXPECT_EQ(dialog.GetColor(), expected) << c.column << "," << c.row;
        EXPECT_EQ(red, GetRValue(expected)) << c.column << "," << c.row;
    }
    // The third row is the full-strength hues, red first.
    EXPECT_EQ(CColorDialog::BasicColor(2 * CColorDialog::kBasicColumns), RGB(255, 0, 0));
}

TEST_F(ColorDialogTest, ColourTypedInTheRgbEditsAndTheHlsEditsFollow) {
    Dialog dialog(0, CC_FULLOPEN);
    int hue = -1, sat = -1, lum = -1;
    dialog.steps = {
        [&](Dialog& d) { TypeInto(d, IDC_COLORDLG_RED, L"18"); },
        [&](Dialog& d) { TypeInto(d, IDC_COLORDLG_GREEN, L"52"); },
        [&](Dialog& d) { TypeInto(d, IDC_COLORDLG_BLUE, L"86"); },
        [&](Dialog& d) {
            hue = EditValue(d, IDC_COLORDLG_HUE);
            sat = EditValue(d, IDC_COLORDLG_SAT);
            lum = EditValue(d, IDC_COLORDLG_LUM);
            SetFocus(GetDlgItem(d, IDOK));
            ui::headless::PressKey(VK_RETURN);
        },
    };
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.GetColor(), RGB(18, 52, 86));
    // The expected values come from the conversion itself, so this checks that the dialog agrees
    // with RgbToHls; the conversion has its own test below.
    const mfc::Hls hls = mfc::RgbToHls(RGB(18, 52, 86));
    EXPECT_EQ(hue, hls.hue);
    EXPECT_EQ(sat, hls.sat);
    EXPECT_EQ(lum, hls.lum);
}

TEST_F(ColorDialogTest, TypedValuesBeyondTheScaleAreHeldAtItsEnd) {
    Dialog dialog(0, CC_FULLOPEN);
    dialog.steps = {
        [&](Dialog& d) { TypeInto(d, IDC_COLORDLG_RED, L"999"); },
        [&](Dialog& d) {
            SetFocus(GetDlgItem(d, IDOK));
            ui::headless::PressKey(VK_RETURN);
        },
    };
    ASSERT_EQ(dialog.DoModal(), IDOK);
    // Red is held at 255; green and blue keep the 0 of the starting colour.
    EXPECT_EQ(dialog.GetColor(), RGB(255, 0, 0));
}

TEST_F(ColorDialogTest, CancelKeepsTheCallersColour) {
    Dialog dialog(RGB(10, 20, 30), CC_FULLOPEN);
    dialog.steps = {
        [&](Dialog& d) { mfctest::ClickAt(d, GridCell(AreaRect(d, IDC_COLORDLG_BASIC), 8, 6, 0, 0)); },
        [&](Dialog&) { ui::headless::PressKey(VK_ESCAPE); },
    };
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(dialog.GetColor(), RGB(10, 20, 30));
}

TEST_F(ColorDialogTest, FieldAndLuminanceBarPickByPositionAndCustomSlotsFill) {
    COLORREF custom[CColorDialog::kCustomCount] = {};
    Dialog dialog(0, CC_FULLOPEN);
    // The dialog writes through this pointer, so the array has to outlive it; being declared
    // first, it does.
    dialog.m_cc.lpCustColors = custom;
    mfc::Hls afterField{}, afterBar{};
    dialog.steps = {
        [&](Dialog& d) {
            // Middle luminance first, so that the field's hue and saturation show.
            TypeInto(d, IDC_COLORDLG_LUM, L"120");
        },
        [&](Dialog& d) {
            const RECT field = AreaRect(d, IDC_COLORDLG_FIELD);
            // The left edge at the top: hue 0, full saturation.
            mfctest::ClickAt(d, RECT{field.left, field.top, field.left + 1, field.top + 1});
        },
        [&](Dialog& d) {
            // Hls is filled in the order hue, luminance, saturation, not the order of its name in
            // the edits' layout; swapping two would mix up the checks below.
            afterField = {EditValue(d, IDC_COLORDLG_HUE), EditValue(d, IDC_COLORDLG_LUM),
                          EditValue(d, IDC_COLORDLG_SAT)};
            const RECT bar = AreaRect(d, IDC_COLORDLG_LUMBAR);
            // The top of the bar: full luminance.
            mfctest::ClickAt(d, RECT{bar.left, bar.top, bar.right, bar.top + 1});
        },
        [&](Dialog& d) {
            afterBar = {EditValue(d, IDC_COLORDLG_HUE), EditValue(d, IDC_COLORDLG_LUM),
                        EditValue(d, IDC_COLORDLG_SAT)};
            // The top of the bar has made the colour white, so red 200 leaves 200, 255, 255, the
            // value expected in the first custom slot.
            TypeInto(d, IDC_COLORDLG_RED, L"200");
        },
        [&](Dialog& d) { SendMessage(GetDlgItem(d, IDC_COLORDLG_ADD), BM_CLICK, 0, 0); },
        [&](Dialog&) { ui::headless::PressKey(VK_ESCAPE); },
    };
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(afterField.hue, 0);
    EXPECT_EQ(afterField.sat, 240);
    EXPECT_EQ(afterField.lum, 120);
    EXPECT_EQ(afterBar.lum, 240);
    // The slot stays filled although the dialog was cancelled: Cancel discards the chosen colour,
    // not the added custom ones. One Add fills one slot, so the second is still 0.
    EXPECT_EQ(custom[0], RGB(200, 255, 255));
    EXPECT_EQ(custom[1], 0u);
}

TEST(ColorSpace, RgbAndHlsOnTheDialogScales) {
    struct Case {
        COLORREF rgb;
        mfc::Hls hls;
    };
    // The circle of hues is 240 steps long, so 60 degrees are 40: yellow is 40, green 80 and blue
    // 160. Greys have no hue of their own and are given 160 with saturation 0. Luminance is the
    // mean of the largest and smallest channel on the same scale: for pure red, 255 / 510 x 240 =
    // 120.
    const Case cases[] = {
        {RGB(255, 0, 0), {0, 120, 240}},     {RGB(0, 255, 0), {80, 120, 240}},
        {RGB(0, 0, 255), {160, 120, 240}},   {RGB(255, 255, 0), {40, 120, 240}},
        {RGB(0, 0, 0), {160, 0, 0}},         {RGB(255, 255, 255), {160, 240, 0}},
        {RGB(128, 128, 128), {160, 120, 0}},
    };
    for (const Case& c : cases) {
        const mfc::Hls got = mfc::RgbToHls(c.rgb);
        EXPECT_EQ(got.hue, c.hls.hue) << std::hex << c.rgb;
        EXPECT_EQ(got.lum, c.hls.lum) << std::hex << c.rgb;
        EXPECT_EQ(got.sat, c.hls.sat) << std::hex << c.rgb;
    }
    EXPECT_EQ(mfc::HlsToRgb({0, 120, 240}), RGB(255, 0, 0));
    EXPECT_EQ(mfc::HlsToRgb({80, 120, 240}), RGB(0, 255, 0));
    // Out-of-scale values are held at the scale's ends.
    EXPECT_EQ(mfc::HlsToRgb({-5, 500, 0}), RGB(255, 255, 255));
    // A round trip through the coarser scale stays within a few steps per channel.
    for (int r = 0; r < 256; r += 51)
        for (int g = 0; g < 256; g += 17)
            for (int b = 0; b < 256; b += 85) {
                // The steps of 51, 17 and 85 all divide 255, so both ends of every channel are
                // covered, in 6 x 16 x 4 = 384 colours. The scale has fewer levels than a channel
                // has values, so an exact return cannot be asked for.
                const COLORREF back = mfc::HlsToRgb(mfc::RgbToHls(RGB(r, g, b)));
                EXPECT_LE(std::abs(GetRValue(back) - r), 4) << r << "," << g << "," << b;
                EXPECT_LE(std::abs(GetGValue(back) - g), 4) << r << "," << g << "," << b;
                EXPECT_LE(std::abs(GetBValue(back) - b), 4) << r << "," << g << "," << b;
            }
}

}  // namespace

namespace {

TEST_F(ColorDialogTest, CompactDialogOpensInFullOnDefineUnlessPrevented) {
    struct Case {
        DWORD flags;
        bool opens;
    };
    // Neither case passes CC_FULLOPEN, so both start compact; they differ in whether the Define
    // button may open the rest.
    for (const Case c : {Case{0, true}, Case{CC_PREVENTFULLOPEN, false}}) {
        Dialog dialog(0, c.flags);
        bool hiddenAtFirst = false;
        bool shownAfter = false;
        dialog.steps = {
            [&](Dialog& d) {
                // The controls of the full part exist from the start and are merely hidden, so
                // visibility is what to test.
                hiddenAtFirst = !IsWindowVisible(GetDlgItem(d, IDC_COLORDLG_RED)) &&
                                !IsWindowVisible(GetDlgItem(d, IDC_COLORDLG_ADD));
                SendMessage(GetDlgItem(d, IDC_COLORDLG_DEFINE), BM_CLICK, 0, 0);
            },
            [&](Dialog& d) {
                shownAfter = IsWindowVisible(GetDlgItem(d, IDC_COLORDLG_RED)) != FALSE;
                ui::headless::PressKey(VK_ESCAPE);
            },
        };
        EXPECT_EQ(dialog.DoModal(), IDCANCEL);
        EXPECT_TRUE(hiddenAtFirst) << c.flags;
        EXPECT_EQ(shownAfter, c.opens) << c.flags;
        // Two dialogs run within one test, and TearDown comes only after both, so the input state
        // left by the first is cleared here.
        ui::headless::ResetInput();
    }
}

}  // namespace
