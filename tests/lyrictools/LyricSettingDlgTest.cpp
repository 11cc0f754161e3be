// The lyric style page as a window with the default skin: its starting values from the settings store (a
// size of -1, an uninstalled face), the spin's limits, the templates and their frame, the scoring pictures,
// the font download by membership, and OK and Cancel through the recorded host. Rendered for review.
#include <gtest/gtest.h>

#include <vector>

#include "core/UserSettings.h"
#include "lyrictools/LyricSettingDlg.h"
#include "online/UrlConfig.h"
#include "platform/controls/UpDown.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowState.h"
#include "tests/lyrictools/SettingsPageFixture.h"

using namespace lyricpageid;

namespace {

struct AppliedStyle {
    int showType;
    CString face;
    int size, scrollColour, fontColour, lines, textTop, bold, borderAlpha, penBorder, pastBorder, changed;
};

class RecordingPageHost : public lyrictools::ILyricPageHost, public lyrictools::ILyricStyleTarget {
public:
    lyrictools::ILyricStyleTarget* StyleTarget() override { return this; }
    bool IsMember() override { return member; }
    void OpenInBrowser(const CString& url) override { opened.push_back(url); }
    void ShowMemberNotice(CWnd*) override { ++notices; }
    void CloseSettings() override { ++closes; }
    void ApplyLyricStyle(int showType, const CString& face, int size, int scrollColour, int fontColour,
                         int lines, int textTop, int bold, int borderAlpha, int penBorder, int pastBorder,
                         int changed) override {
        applied.push_back(AppliedStyle{showType, face, size, scrollColour, fontColour, lines, textTop, bold,
                                       borderAlpha, penBorder, pastBorder, changed});
    }

    bool member = false;
    std::vector<CString> opened;
    int notices = 0;
    int closes = 0;
    std::vector<AppliedStyle> applied;
};

class LyricSettingDlgTest : public lyrictoolstest::SettingsPageTest<CLyricSettingDlg, RecordingPageHost> {
protected:
    void SetUp() override {
        SettingsPageTest::SetUp();
        UserSettings& settings = *UserSettings::Instance();
        settings.SetLyricFontSize(-1);
        settings.SetLyricStrFontType(L"Not Installed Face");
        settings.SetLyricShowType(1);
        settings.SetGradeviewType(0);
        settings.SetTemplateBtn(2);
        settings.SetLyricTextTop(30);
    }
    void TearDown() override {
        UrlConfig::Global().DownLoadFontType = CString();
        SettingsPageTest::TearDown();
    }
    static void Spin(CLyricSettingDlg& page, int delta) {
        NMUPDOWN change{};
        change.hdr.hwndFrom = ::GetDlgItem(page.m_hWnd, kSpin);
        change.hdr.idFrom = kSpin;
        change.hdr.code = UDN_DELTAPOS;
        change.iDelta = delta;
        ::SendMessage(page.m_hWnd, WM_NOTIFY, kSpin, reinterpret_cast<LPARAM>(&change));
    }
    static CString Text(CLyricSettingDlg& page, int id) {
        CString text;
        page.GetDlgItemText(id, text);
        return text;
    }
};

}  // namespace

TEST_F(LyricSettingDlgTest, StartsFromTheStoreWithASizeOfMinusOneAndAnUninstalledFace) {
    CLyricSettingDlg& page = OpenPage();
    // -1 becomes 16, which is written back and lies below the list: nothing is selected, the size is 0.
    EXPECT_EQ(UserSettings::Instance()->GetLyricFontSize(), 16);
    EXPECT_EQ(Item(page, kSizeList, CB_GETCOUNT), 15);
    EXPECT_EQ(Item(page, kSizeList, CB_GETCURSEL), -1);
    EXPECT_EQ(page.Values().style.size, 0);
    // The face keeps its stored name while the list shows the default face.
    EXPECT_EQ(page.Values().style.face, L"Not Installed Face");
    EXPECT_EQ(Item(page, kFontList, CB_GETCURSEL), lyrictools::FontListIndex(page.Fonts(), L"黑体"));
    EXPECT_EQ(Item(page, kLineList, CB_GETCOUNT), 2);
    EXPECT_EQ(Item(page, kLineList, CB_GETCURSEL), 1);
    EXPECT_EQ(Text(page, kTextTop), L"30");
    EXPECT_EQ(page.IsDlgButtonChecked(kShow), BST_CHECKED);
    EXPECT_EQ(page.IsDlgButtonChecked(kKtvRadio), BST_CHECKED);
    EXPECT_EQ(page.CurrentTemplateButton(), kFirstTemplate + 2);

    // The frame is closed and its notch points at the current template button.
    const std::vector<POINT> frame = page.FramePoints();
    ASSERT_EQ(frame.size(), 13u);
    EXPECT_EQ(frame.front().x, frame.back().x);
    EXPECT_EQ(frame.front().y, frame.back().y);
    CRect button;
    page.GetButtonRect(kFirstTemplate + 2, &button);
    EXPECT_EQ(frame[1].x, button.left + button.Width() / 2 - 5);
    EXPECT_EQ(frame[2].y, button.bottom + 4);

    // A size in the list and no offset, so the preview shows its whole sample for the render.
    page.SetDlgItemText(kTextTop, L"0");
    Spin(page, 0);
    Item(page, kSizeList, CB_SETCURSEL, 24 - 20);
    ::SendMessage(page.m_hWnd, WM_COMMAND, MAKEWPARAM(kSizeList, CBN_SELCHANGE),
                  reinterpret_cast<LPARAM>(::GetDlgItem(page.m_hWnd, kSizeList)));
    ShowInParent(page);
    EXPECT_GT(page.Preview().paints, 0);
    SaveRender(page, "LyricSettingDlg274.png");
}

TEST_F(LyricSettingDlgTest, TheSpinKeepsTheTextTopWithinItsRange) {
    CLyricSettingDlg& page = OpenPage();
    const struct {
        const wchar_t* edit;
        int delta;
        const wchar_t* after;
    } cases[] = {
        {L"30", -5, L"35"}, {L"3", 10, L"0"}, {L"220", -5, L"222"}, {L"abc", -4, L"4"}, {L"", 1, L"0"},
    };
    for (const auto& c : cases) {
        page.SetDlgItemText(kTextTop, c.edit);
        Spin(page, c.delta);
        EXPECT_EQ(Text(page, kTextTop), c.after) << CString(c.edit).ToUtf8() << " " << c.delta;
    }
    EXPECT_EQ(page.Values().style.textTop, 0);
}

TEST_F(LyricSettingDlgTest, TemplatesApplyTheirPresetOnceAndTheCurrentOneOnlyRepaints) {
    CLyricSettingDlg& page = OpenPage();
    m_parent.ShowWindow(SW_SHOW);
    page.ShowWindow(SW_SHOW);
    Click(page, kFirstTemplate + 4);
    EXPECT_EQ(page.CurrentTemplateButton(), kFirstTemplate + 4);
    lyrictools::LyricStyle style = page.Values().style;
    EXPECT_EQ(style.scrollColour, 255);  // ",255," without a blank
    EXPECT_EQ(style.fontColour, 16777215);
    EXPECT_EQ(style.size, 24);
    EXPECT_EQ(style.face, L"黑体");
    EXPECT_EQ(style.borderAlpha, 255);
    EXPECT_EQ(page.Values().templateIndex, 4);
    EXPECT_EQ(Item(page, kSizeList, CB_GETCURSEL), 4);
    CRect button;
    page.GetButtonRect(kFirstTemplate + 4, &button);
    EXPECT_EQ(page.FramePoints()[1].x, button.left + button.Width() / 2 - 5);

    // A manual change, then the current template again: only the preview is drawn again.
    page.CheckDlgButton(kBold, BST_CHECKED);
    Click(page, kBold);
    uitest::Pump();
    const int paints = page.Preview().paints;
    Click(page, kFirstTemplate + 4);
    uitest::Pump();
    EXPECT_EQ(page.Values().style.bold, 1);
    EXPECT_GT(page.Preview().paints, paints);

    // The built-in template writes its text top at once, before any OK.
    page.SetDlgItemText(kTextTop, L"50");
    Spin(page, 0);
    Click(page, kFirstTemplate);
    EXPECT_EQ(page.Values().style.scrollColour, 14877444);
    EXPECT_EQ(page.Values().style.borderAlpha, 196);
    EXPECT_EQ(Text(page, kTextTop), L"0");
    EXPECT_EQ(UserSettings::Instance()->GetLyricTextTop(), 0);
}

TEST_F(LyricSettingDlgTest, OkStoresAndHandsOverAndTheScoringViewAloneLeavesTheShowType) {
    CLyricSettingDlg& page = OpenPage();
    // The game picture checks its radio and sends the radio's click.
    Click(page, kGamePicture);
    uitest::Pump();
    EXPECT_EQ(page.IsDlgButtonChecked(kGameRadio), BST_CHECKED);
    EXPECT_EQ(page.IsDlgButtonChecked(kKtvRadio), BST_UNCHECKED);
    EXPECT_EQ(page.Values().scoringView, 1);
    // Something else changes the stored show type meanwhile: an OK that did not touch it keeps it.
    UserSettings::Instance()->SetLyricShowType(2);
    Click(page, IDOK);
    EXPECT_EQ(m_host.closes, 1);
    EXPECT_EQ(UserSettings::Instance()->GetGradeviewType(), 1);
    EXPECT_EQ(UserSettings::Instance()->GetLyricShowType(), 2);
    ASSERT_EQ(m_host.applied.size(), 1u);
    const AppliedStyle& first = m_host.applied[0];
    EXPECT_EQ(first.showType, 1);
    EXPECT_EQ(first.changed, 0);
    EXPECT_EQ(first.face, L"Not Installed Face");
    EXPECT_EQ(first.size, 0);
    EXPECT_EQ(first.textTop, 30);
    EXPECT_EQ(first.lines, 2);

    Click(page, kHide);
    Click(page, kFirstTemplate + 1);
    ::SendMessage(page.m_hWnd, WM_COMMAND, MAKEWPARAM(kOkCommand, 0), 0);
    EXPECT_EQ(m_host.closes, 2);
    EXPECT_EQ(UserSettings::Instance()->GetLyricShowType(), 2);
    EXPECT_EQ(UserSettings::Instance()->GetTemplateBtn(), 1);
    EXPECT_EQ(UserSettings::Instance()->GetLyricScrollColor(), 14945678);
    ASSERT_EQ(m_host.applied.size(), 2u);
    const AppliedStyle& second = m_host.applied[1];
    EXPECT_EQ(second.showType, 2);
    EXPECT_EQ(second.changed, 1);
    EXPECT_EQ(second.face, L"微软雅黑");
    EXPECT_EQ(second.size, 24);
    EXPECT_EQ(second.scrollColour, 14945678);
    EXPECT_EQ(second.borderAlpha, 255);
}

TEST_F(LyricSettingDlgTest, CancelOnlyClosesAndTheFontDownloadNeedsAMemberAndAWebAddress) {
    CLyricSettingDlg& page = OpenPage();
    Click(page, kFirstTemplate + 3);
    Click(page, IDCANCEL);
    EXPECT_EQ(m_host.closes, 1);
    EXPECT_TRUE(m_host.applied.empty());
    EXPECT_EQ(UserSettings::Instance()->GetTemplateBtn(), 2);

    const struct {
        bool member;
        const wchar_t* url;
        size_t opened;
        int notices;
    } cases[] = {
        {false, L"http://fonts.example/", 0, 1},
        {true, L"https://fonts.example/", 1, 1},
        {true, L"file:///etc/passwd", 1, 1},
        {true, L"", 1, 1},
    };
    for (const auto& c : cases) {
        m_host.member = c.member;
        UrlConfig::Global().DownLoadFontType = c.url;
        Click(page, kDownloadFont);
        EXPECT_EQ(m_host.opened.size(), c.opened) << CString(c.url).ToUtf8();
        EXPECT_EQ(m_host.notices, c.notices) << CString(c.url).ToUtf8();
    }
    EXPECT_EQ(m_host.opened[0], L"https://fonts.example/");
}
