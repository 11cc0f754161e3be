// The picture filter dialog reached through the colour page's command 1366: made once and shown again, the
// presets, the adjustment rows (slider, edit box and spin over the settings store, typed numbers not
// clamped), custom mode and closing. A render of the dialog is kept for review.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "effectpanels/FilterEffectDialog.h"
#include "effectpanels/SetColorDlg.h"
#include "effects/EffectModuleWrappers.h"
#include "tests/common/BuildPaths.h"
#include "tests/effectpanels/EffectPanelTestSupport.h"

namespace paneltest {
namespace {

// Row numbers as GetSlider, EditId, SliderId and SpinId take them. A row's stored value is its
// position less an offset: 180 for hue and 100 for brightness.
constexpr int kHueRow = 1;
constexpr int kBrightnessRow = 6;
constexpr int kSmoothRow = 9;

class FilterDialogTest : public PanelTest {
protected:
    // The page is created after the base set-up, which loads the dialog templates and makes the
    // parent window.
    void SetUp() override {
        PanelTest::SetUp();
        m_page = std::make_unique<CSetColorDlg>(&m_parentWnd);
        ASSERT_TRUE(m_page->Create(IDD_SET_COLOR, &m_parentWnd));
        m_page->ShowWindow(SW_SHOW);
        uitest::Pump();
    }
    // The dialog is a single shared instance reached through the page, so it is released before
    // the page. Both go before the base releases the settings.
    void TearDown() override {
        CFilterEffectDialog::Release();
        m_page.reset();
        CMyImageEffectsDll::Release();
        PanelTest::TearDown();
    }
    // Goes through the page's command as a user would. Exists is asked first, so Instance(nullptr)
    // fetches the dialog the command made and cannot make one itself; null means that the command
    // made none.
    CFilterEffectDialog* Open() {
        m_page->SendMessage(WM_COMMAND, MAKEWPARAM(ID_SHOW_PICTURE_FILTER, 0), 0);
        uitest::Pump();
        return CFilterEffectDialog::Exists() ? CFilterEffectDialog::Instance(nullptr) : nullptr;
    }
    // The edit box tells the dialog of the change itself (EN_CHANGE).
    static void Type(CWnd& dialog, int edit, const wchar_t* text) { dialog.SetDlgItemText(edit, text); }
    static CString Text(CWnd& dialog, int id) {
        CString text;
        dialog.GetDlgItemText(id, text);
        return text;
    }
    // Sends the click notification without changing the check state, so a test that needs a box
    // checked sets that beforehand.
    static void Click(CWnd& dialog, int id) {
        dialog.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                           reinterpret_cast<LPARAM>(dialog.GetDlgItem(id)->m_hWnd));
    }
    static bool Enabled(CWnd& dialog, int id) { return dialog.GetDlgItem(id)->IsWindowEnabled() != FALSE; }
    UserSettings& Settings() { return *UserSettings::Instance(); }

    std::unique_ptr<CSetColorDlg> m_page;
};

TEST_F(FilterDialogTest, TheColourPageCommandMakesTheDialogOnceAndShowsItAgainAfterClosing) {
    CFilterEffectDialog* dialog = Open();
    ASSERT_NE(dialog, nullptr);
    ASSERT_NE(dialog->m_hWnd, nullptr);
    EXPECT_TRUE(dialog->IsWindowVisible());
    // Kept to show that closing hides the window: the second opening must give the same object and
    // the same window handle.
    const HWND first = dialog->m_hWnd;
    RECT window{};
    ::GetWindowRect(first, &window);
    EXPECT_EQ(window.right - window.left, 520);
    EXPECT_EQ(window.bottom - window.top, 30 + 8 + 504);

    Click(*dialog, IDC_FILTER_CLOSE);
    EXPECT_FALSE(dialog->IsWindowVisible());
    EXPECT_EQ(Open(), dialog);
    EXPECT_EQ(dialog->m_hWnd, first);
    EXPECT_TRUE(dialog->IsWindowVisible());

    const fs::path dir(testing_support::SkinRenderDir());
    fs::create_directories(dir);
    dialog->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    uitest::Pump();
    EXPECT_TRUE(ui::headless::SaveWindowPng(first, (dir / "PictureFilterDialog.png").string()));
}

TEST_F(FilterDialogTest, AdjustmentsStorePositionLessOffsetAndTypedNumbersAreNotClamped) {
    CFilterEffectDialog& dialog = *Open();
    Click(dialog, IDC_FILTER_CUSTOM);

    CBitmapSlider& brightness = dialog.GetSlider(kBrightnessRow);
    // Moving the slider from code is followed by the scroll message a drag would send. Position
    // 150 is stored as 150 - 100 = 50, while the edit box shows the position itself.
    brightness.SetPos(150);
    dialog.SendMessage(WM_HSCROLL, MAKEWPARAM(TB_THUMBTRACK, 150),
                       reinterpret_cast<LPARAM>(brightness.m_hWnd));
    EXPECT_EQ(Settings().GetImgFilterBrightness(), 50);
    EXPECT_EQ(Text(dialog, CFilterEffectDialog::EditId(kBrightnessRow)), CString(L"150"));

    // 500 is stored as 500 - 180 = 320, and the slider reports 500 as well, so neither side cuts
    // the typed number.
    Type(dialog, CFilterEffectDialog::EditId(kHueRow), L"500");
    EXPECT_EQ(Settings().GetImgFilterHue(), 320);
    EXPECT_EQ(dialog.GetSlider(kHueRow).GetPos(), 500);

    // A release stores the position when it differs from the stored value.
    CBitmapSlider& hue = dialog.GetSlider(kHueRow);
    // The store still holds 320 from the typed number. Position 90 stands for 90 - 180 = -90,
    // which differs, so the release writes it and updates the edit box.
    hue.SetPos(90);
    NMHDR released{hue.m_hWnd, static_cast<UINT_PTR>(CFilterEffectDialog::SliderId(kHueRow)),
                   NM_RELEASEDCAPTURE};
    dialog.SendMessage(WM_NOTIFY, released.idFrom, reinterpret_cast<LPARAM>(&released));
    EXPECT_EQ(Settings().GetImgFilterHue(), -90);
    EXPECT_EQ(Text(dialog, CFilterEffectDialog::EditId(kHueRow)), CString(L"90"));
}

TEST_F(FilterDialogTest, AStoredSmoothingAboveTheRangeShowsAtTheSliderEndAndIsKept) {
    // Stored before the dialog is made, so that it opens with a value beyond the slider's maximum
    // of 10.
    Settings().SetFilterSmooth(15);
    CFilterEffectDialog& dialog = *Open();
    CBitmapSlider& smooth = dialog.GetSlider(kSmoothRow);
    EXPECT_EQ(smooth.GetRangeMax(), 10);
    EXPECT_EQ(Text(dialog, CFilterEffectDialog::EditId(kSmoothRow)), CString(L"10"));
    // Compares where the thumb was drawn for the stored 15 with where it is drawn for 10. Equal
    // rectangles mean that it stood at the end of the track.
    CRect shown, end;
    smooth.GetThumbRect(&shown);
    smooth.SetPos(10);
    smooth.GetThumbRect(&end);
    EXPECT_EQ(shown, end);
    // Neither showing 10 in the edit box nor moving the slider to 10 may write over the stored 15.
    EXPECT_EQ(Settings().GetFilterSmooth(), 15);
}

TEST_F(FilterDialogTest, PresetsAndCustomModeEnableTheirControls) {
    CFilterEffectDialog& dialog = *Open();
    dialog.CheckDlgButton(1090, BST_CHECKED);
    Click(dialog, 1090);
    EXPECT_EQ(Settings().GetImgFilterPreset(), 4);
    // Preset numbers do not follow the order of the control ids: 1090 stores 4 and the lower 1085
    // stores 5. This button is clicked without being checked, so the click alone selects the
    // preset.
    Click(dialog, 1085);
    EXPECT_EQ(Settings().GetImgFilterPreset(), 5);

    // The controls that belong to custom mode: five single ones, then a slider, an edit box and a
    // spin for each adjustment row.
    std::vector<int> custom = {IDC_FILTER_BLEND, IDC_FILTER_MASK, 1031, 1033, 1034};
    for (int row = 0; row < FILTER_ADJUSTMENT_COUNT; ++row) {
        custom.push_back(CFilterEffectDialog::SliderId(row));
        custom.push_back(CFilterEffectDialog::EditId(row));
        custom.push_back(CFilterEffectDialog::SpinId(row));
    }
    // Presets and custom controls are never enabled together, so one flag describes both groups.
    // The custom box and the close button must work in either mode, or there would be no way back.
    const auto expect = [&](bool presets) {
        for (int id = IDC_FILTER_FIRST_PRESET; id <= IDC_FILTER_LAST_PRESET; ++id)
            EXPECT_EQ(Enabled(dialog, id), presets) << id;
        for (int id : custom) EXPECT_EQ(Enabled(dialog, id), !presets) << id;
        EXPECT_TRUE(Enabled(dialog, IDC_FILTER_CUSTOM));
        EXPECT_TRUE(Enabled(dialog, IDC_FILTER_CLOSE));
    };
    expect(true);
    // The check state is set first because the click does not change it. The same click turns
    // custom mode on here and off below, depending on that state.
    dialog.CheckDlgButton(IDC_FILTER_CUSTOM, BST_CHECKED);
    Click(dialog, IDC_FILTER_CUSTOM);
    expect(false);
    EXPECT_EQ(Settings().GetImgFilterCustom(), 1);
    dialog.CheckDlgButton(IDC_FILTER_CUSTOM, BST_UNCHECKED);
    Click(dialog, IDC_FILTER_CUSTOM);
    expect(true);
    EXPECT_EQ(Settings().GetImgFilterCustom(), 0);
}

TEST_F(FilterDialogTest, BlendModeAndMaskAreStoredFromTheCombos) {
    CFilterEffectDialog& dialog = *Open();
    CWnd& blend = *dialog.GetDlgItem(IDC_FILTER_BLEND);
    CWnd& masks = *dialog.GetDlgItem(IDC_FILTER_MASK);
    EXPECT_EQ(blend.SendMessage(CB_GETCOUNT), 16);
    EXPECT_EQ(masks.SendMessage(CB_GETCOUNT), 14);
    // Selecting from code sends no notification, so CBN_SELCHANGE follows by hand. The blend mode
    // is stored as the index, here 8 of 0 to 15.
    blend.SendMessage(CB_SETCURSEL, 8);
    dialog.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_FILTER_BLEND, CBN_SELCHANGE),
                       reinterpret_cast<LPARAM>(blend.m_hWnd));
    EXPECT_EQ(Settings().GetImgFilterBlendMode(), 8);
    // Index 13 is the last of the 14 entries. Unlike the blend mode, the mask is stored as a file
    // name and not as a number.
    masks.SendMessage(CB_SETCURSEL, 13);
    dialog.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_FILTER_MASK, CBN_SELCHANGE),
                       reinterpret_cast<LPARAM>(masks.m_hWnd));
    EXPECT_EQ(Settings().GetImgFilterMask(), CString(L"彩色气泡2.jpg"));
}

}  // namespace
}  // namespace paneltest
