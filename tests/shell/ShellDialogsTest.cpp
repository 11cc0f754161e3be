// The exit prompt and the about box, run modally on the headless backend with the default skin: the
// prompt's check box writes CloseOpenDlg the moment it is clicked (so a cancelled prompt keeps the choice
// and the value reaches the ini when the settings are saved), OK and Cancel give the caller its answer, and
// the information icon is drawn with its magenta key; the about box shows the version line and the string
// table's texts, and its link opens only an http(s) home page, explaining an unconfigured one with the
// skinned box; its destructor clears g_bAboutDlgShowing. Both are rendered as PNG files for review, and
// every text control's text fits inside it and inside the client area, clear of the skin's bands.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/StringTable.h"
#include "core/UserSettings.h"
#include "online/UrlConfig.h"
#include "platform/base/TextConv.h"
#include "platform/mfc/CPaintDC.h"
#include "platform/sys/Profile.h"
#include "platform/ui/HeadlessBackend.h"
#include "platform/ui/HeadlessInput.h"
#include "platform/ui/NonClient.h"
#include "platform/ui/WindowGeometry.h"
#include "shell/CloseVirtualCameraDlg.h"
#include "shell/ServiceAddress.h"
#include "shell/VexaAboutDlg.h"
#include "skin/ColorStatic.h"
#include "tests/common/BuildPaths.h"
#include "tests/skin/SkinUiFixture.h"

// CString values print as their text in failure messages.
void PrintTo(const CString& value, std::ostream* out) {
    *out << '"' << text::WideToUtf8(value.GetString()) << '"';
}

namespace {

// Makes the folder on each call, so a picture can be saved whichever test runs first; a folder
// that already exists is left as it is.
std::string RenderPath(const std::string& name) {
    const std::filesystem::path dir = std::filesystem::path(testing_support::SkinRenderDir());
    std::filesystem::create_directories(dir);
    return (dir / name).string();
}

// A real click in the middle of a control, handled before the call returns.
void ClickControl(CWnd& dlg, int id) {
    CWnd* control = dlg.GetDlgItem(id);
    // A fatal assertion in a void helper leaves the helper alone: the calling test goes on without
    // the click and then fails on its own checks as well.
    ASSERT_NE(control, nullptr) << id;
    CRect r;
    control->GetWindowRect(&r);
    ui::headless::MouseMove(r.left + r.Width() / 2, r.top + r.Height() / 2);
    ui::headless::Click();
    uitest::Pump();
}

// The text a control shows: a skinned label draws its own text while its window text keeps the template's.
CString TextOf(CWnd& dlg, int id) {
    CWnd* control = dlg.GetDlgItem(id);
    // A missing control gives an empty text, so the caller's comparison fails instead of the test
    // crashing on a null pointer.
    if (control == nullptr) return L"";
    // GetDlgItem may hand back a temporary CWnd for a control, whose dynamic type says nothing
    // about its class. The permanent map gives the object the dialog itself attached, so the cast
    // can tell a skinned label from a plain control.
    if (auto* label = dynamic_cast<CColorStatic*>(CWnd::FromHandlePermanent(control->m_hWnd)))
        return label->GetText();
    CString text;
    control->GetWindowText(text);
    return text;
}

// Reads the check box itself and not the setting, so that a test can hold the two against one
// another.
BOOL Ticked(CWnd& dlg) {
    return dlg.IsDlgButtonChecked(IDC_CLOSE_ALWAYS_ASK) == BST_CHECKED;
}

// Every listed control lies inside the client area clear of the skin's bands, and its text fits its width.
void ExpectControlsFit(CBmpBkDlg& dlg, std::initializer_list<int> ids) {
    CRect client;
    dlg.GetClientRect(&client);
    const CRect bands = dlg.GetBandMargins();
    const CRect inner(bands.left, bands.top, client.right - bands.right, client.bottom - bands.bottom);
    CClientDC dc(&dlg);
    const HFONT font = GetInterfaceGdiFont();
    // Texts are measured with the interface font. Without one the context keeps its default font,
    // and old stays null so that nothing is selected back at the end.
    HGDIOBJ old = font != nullptr ? dc.SelectObject(static_cast<HGDIOBJ>(font)) : nullptr;
    for (int id : ids) {
        CWnd* control = dlg.GetDlgItem(id);
        ASSERT_NE(control, nullptr) << id;
        CRect r;
        control->GetWindowRect(&r);
        // GetWindowRect answers in screen coordinates, while the inner rectangle is in the
        // dialog's client coordinates; the bounds below compare only after this conversion.
        dlg.ScreenToClient(&r);
        EXPECT_GE(r.left, inner.left) << id;
        EXPECT_GE(r.top, inner.top) << id;
        EXPECT_LE(r.right, inner.right) << id;
        EXPECT_LE(r.bottom, inner.bottom) << id;
        CString text = TextOf(dlg, id);
        const int cut = text.Find(L'\n');
        if (cut >= 0) text = text.Left(cut);
        const int box = id == IDC_CLOSE_ALWAYS_ASK ? 18 : 0;  // the check mark left of the text
        EXPECT_LE(dc.GetTextExtent(text).cx + box, r.Width())
            << id << " " << text::WideToUtf8(text.GetString());
        // An extent of zero would pass both upper bounds, so a measurement that gave nothing is
        // caught here.
        EXPECT_GE(dc.GetTextExtent(text).cy, 1) << id;
        // Two pixels of overhang are allowed: a control 12 pixels high takes a text line of up to
        // 14.
        EXPECT_LE(dc.GetTextExtent(text).cy, r.Height() + 2) << id;
    }
    if (old != nullptr) dc.SelectObject(old);
}

// Keeps the boxes' outside effects inside the test: addresses to open and message box texts are
// recorded, and the shared home page address is put back. Each test scripts the prompt or the
// about box itself through SetAutoAnswer, whose function gets the live dialog while DoModal runs
// and has to send the command that ends it.
class ShellDialogsTest : public skintest::SkinUiTest {
protected:
    void SetUp() override {
        skintest::SkinUiTest::SetUp();
        UserSettings::Instance()->Load();
        // The configuration is one object shared by the whole process, and tests overwrite the
        // address in it; TearDown restores this copy for the tests that follow.
        m_savedHomepage = UrlConfig::Global().HomepageURL;
        // Takes the place of the real opener, so no browser starts; returning true tells the
        // caller that the address was opened.
        shell::SetAddressOpener([this](const CString& address) {
            m_opened.push_back(address);
            return true;
        });
        // A skinned message box is modal too: its text is noted first, then OK is pressed so that
        // the test does not wait for a user.
        CMessageBoxEx::SetAutoAnswer([this](CMessageBoxEx& box) {
            m_boxTexts.push_back(box.GetText());
            box.PressButton(IDC_MSGBOX_OK);
        });
    }
    void TearDown() override {
        // The scripts are held statically and mostly capture a test's local variables by
        // reference. Those are gone by now, so the scripts must be removed before another test
        // shows a box.
        CCloseVirtualCameraDlg::SetAutoAnswer(nullptr);
        CVexaAboutDlg::SetAutoAnswer(nullptr);
        shell::SetAddressOpener(nullptr);
        UrlConfig::Global().HomepageURL = m_savedHomepage;
        UserSettings::Release();
        skintest::SkinUiTest::TearDown();
    }
    // Goes through the singleton on each call, so it reads the current object even after a test
    // has released the settings and loaded them anew.
    static int CloseOpenDlg() { return UserSettings::Instance()->GetCloseOpenDlg(); }

    CString m_savedHomepage;
    // Addresses handed to the opener, in the order they came. The link test empties this list and
    // the next one before each of its cases.
    std::vector<CString> m_opened;
    std::vector<CString> m_boxTexts;
};

// For the case "unticked then cancelled", the setting starts at 1 and the box comes up ticked; the
// one click leaves ticks {FALSE} and seen {0}; Cancel ends the prompt with IDCANCEL, and the
// setting is still 0 afterwards.
TEST_F(ShellDialogsTest, TheCheckBoxWritesTheSettingAtOnceAndTheButtonsAnswerTheCaller) {
    struct Case {
        const char* name;
        int before;                // CloseOpenDlg when the prompt comes up
        // The number of entries is what counts, as their values are not read: {1, 1} means two
        // clicks, off and on again.
        std::vector<int> toggles;  // check-box clicks, each checked against the setting at once
        int press;                 // the button that ends the prompt
        INT_PTR result;
    };
    const Case cases[] = {
        {"OK untouched quits", 1, {}, IDOK, IDOK},
        {"unticked then cancelled stays and no longer asks", 1, {1}, IDCANCEL, IDCANCEL},
        {"ticked again before OK keeps asking", 1, {1, 1}, IDOK, IDOK},
        {"the caption's close button stays", 1, {1}, ID_SKIN_CLOSE, IDCANCEL},
        {"shown with the question off, ticking turns it on", 0, {1}, IDOK, IDOK},
    };
    for (const Case& c : cases) {
        UserSettings::Instance()->SetCloseOpenDlg(c.before);
        // Neither TRUE nor FALSE, so the comparison after DoModal fails if the script did not run.
        BOOL tickedAtStart = -1;
        std::vector<int> seen;
        std::vector<BOOL> ticks;
        // The script only collects values; they are checked after DoModal has returned, when the
        // case's result is known too.
        CCloseVirtualCameraDlg::SetAutoAnswer([&](CCloseVirtualCameraDlg& dlg) {
            tickedAtStart = Ticked(dlg);
            for (std::size_t i = 0; i < c.toggles.size(); ++i) {
                ClickControl(dlg, IDC_CLOSE_ALWAYS_ASK);
                ticks.push_back(Ticked(dlg));
                seen.push_back(CloseOpenDlg());
            }
            dlg.SendMessage(WM_COMMAND, MAKEWPARAM(c.press, BN_CLICKED), 0);
        });
        CCloseVirtualCameraDlg dlg(nullptr);
        EXPECT_EQ(dlg.DoModal(), c.result) << c.name;
        EXPECT_EQ(tickedAtStart, c.before != 0) << c.name;
        // Fatal, because the loop below indexes the case's clicks by what was recorded; a script
        // that did not run leaves both lists empty.
        ASSERT_EQ(seen.size(), c.toggles.size()) << c.name;
        for (std::size_t i = 0; i < seen.size(); ++i) {
            // Two rules for each click: the setting equals the box's new state, and that state is
            // the reverse of the one before it, which for the first click is the starting setting.
            // With before 1 and two clicks, ticks are FALSE, TRUE and seen is 0, 1.
            EXPECT_EQ(seen[i], ticks[i] ? 1 : 0) << c.name << ", click " << i;
            EXPECT_NE(ticks[i], i == 0 ? c.before != 0 : ticks[i - 1]) << c.name << ", click " << i;
        }
        const int expected = seen.empty() ? c.before : seen.back();
        EXPECT_EQ(CloseOpenDlg(), expected) << c.name << ": the button does not change the setting";
    }
}

// ConfirmExit is the whole question as the exit path asks it: it reads the setting, shows the
// prompt if needed and turns the answer into quit or stay. Counting the script's calls shows
// whether a prompt came up at all.
TEST_F(ShellDialogsTest, TheExitPathAsksOnlyWhileTheSettingIsOnAndQuitsOnlyOnOk) {
    struct Case {
        const char* name;
        int setting;
        int press;  // 0: the prompt must not come up
        BOOL quits;
        int after;  // CloseOpenDlg afterwards
        bool untick;
    };
    const Case cases[] = {
        {"off: quits without asking", 0, 0, TRUE, 0, false},
        {"on, OK quits", 1, IDOK, TRUE, 1, false},
        {"on, Cancel stays", 1, IDCANCEL, FALSE, 1, false},
        {"on, unticked and cancelled: stays, and the next exit does not ask", 1, IDCANCEL, FALSE, 0, true},
    };
    for (const Case& c : cases) {
        UserSettings::Instance()->SetCloseOpenDlg(c.setting);
        int prompts = 0;
        CCloseVirtualCameraDlg::SetAutoAnswer([&](CCloseVirtualCameraDlg& dlg) {
            ++prompts;
            if (c.untick) ClickControl(dlg, IDC_CLOSE_ALWAYS_ASK);
            // A case with press 0 expects no prompt. Should one come up all the same, OK ends it,
            // so the test fails on the count instead of hanging in the modal loop.
            dlg.SendMessage(WM_COMMAND, MAKEWPARAM(c.press != 0 ? c.press : IDOK, BN_CLICKED), 0);
        });
        EXPECT_EQ(CCloseVirtualCameraDlg::ConfirmExit(), c.quits) << c.name;
        EXPECT_EQ(prompts, c.press != 0 ? 1 : 0) << c.name;
        EXPECT_EQ(CloseOpenDlg(), c.after) << c.name;
        // The cancelled prompt left the setting at 0, so a second exit quits at once. The script
        // is still installed and would raise the count to 2 if the prompt came up again.
        if (c.untick) {
            EXPECT_TRUE(CCloseVirtualCameraDlg::ConfirmExit()) << c.name;
            EXPECT_EQ(prompts, 1) << c.name;
        }
    }
}

// The settings window is topmost at the centre of the screen, where the prompt comes: the prompt comes over
// it, and a click on its buttons reaches them.
TEST_F(ShellDialogsTest, ThePromptComesOverATopmostWindowOfTheProgram) {
    UserSettings::Instance()->SetCloseOpenDlg(1);
    // Windows keeps topmost windows above ordinary ones, so a prompt without the topmost style
    // would open beneath this popup, which covers 1024 by 768 pixels from the screen's origin.
    const HWND settings = CreateWindowEx(WS_EX_TOPMOST, uitest::kClassName, L"", WS_POPUP | WS_VISIBLE, 0, 0,
                                         1024, 768, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(settings, nullptr);
    HWND prompt = nullptr;
    HWND under = nullptr;
    bool topmost = false;
    CCloseVirtualCameraDlg::SetAutoAnswer([&](CCloseVirtualCameraDlg& dlg) {
        CRect ok;
        dlg.GetDlgItem(IDOK)->GetWindowRect(&ok);
        prompt = dlg.m_hWnd;
        // WindowFromPoint gives the innermost window at the point, here the button; its root is
        // the top-level window a click there would reach. If the popup were above, its handle
        // would come back instead of the prompt's.
        under = ::GetAncestor(::WindowFromPoint(ok.CenterPoint()), GA_ROOT);
        topmost = (dlg.GetExStyle() & WS_EX_TOPMOST) != 0;
        dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    });
    CCloseVirtualCameraDlg dlg(nullptr);
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_TRUE(topmost);
    ASSERT_NE(prompt, nullptr);
    // The prompt's window is gone by now; both handles are compared as plain values and not used
    // again.
    EXPECT_EQ(under, prompt);
    ::DestroyWindow(settings);
}

// Follows the choice from a cancelled prompt through the saved ini into a freshly loaded settings
// object.
TEST_F(ShellDialogsTest, AnUntickedPromptReachesTheUsersIniWhenTheSettingsAreSaved) {
    UserSettings::Instance()->SetCloseOpenDlg(1);
    CCloseVirtualCameraDlg::SetAutoAnswer([](CCloseVirtualCameraDlg& dlg) {
        ClickControl(dlg, IDC_CLOSE_ALWAYS_ASK);
        dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    });
    CCloseVirtualCameraDlg dlg(nullptr);
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    ASSERT_TRUE(UserSettings::Instance()->Save())
        << text::WideToUtf8(UserSettings::Instance()->GetSaveFailure().GetString());
    const CString ini = UserSettings::Instance()->GetUserIniPath();
    ASSERT_FALSE(ini.IsEmpty());
    // The default 7 is a value these tests do not write, so a missing key or file fails the check
    // instead of passing as 0.
    EXPECT_EQ(GetPrivateProfileInt(L"General", L"CloseOpenDlg", 7, ini), 0u);

    // Dropping the object first makes the 0 below come from the file and not from the value still
    // held in memory.
    UserSettings::Release();
    UserSettings::Instance()->Load();
    EXPECT_EQ(CloseOpenDlg(), 0) << "the next start no longer asks";
}

// Compares single pixels of the painted prompt. The icon's top-left corner is at 22, 48 and it is
// 32 pixels wide, so the other points are given as offsets from there.
TEST_F(ShellDialogsTest, ThePromptDrawsItsIconWithTheKeyTransparentAndIsRendered) {
    UserSettings::Instance()->SetCloseOpenDlg(1);
    COLORREF centre = CLR_INVALID, corner = CLR_INVALID, background = CLR_INVALID;
    bool iconLoaded = false;
    std::vector<COLORREF> labelTails;
    CCloseVirtualCameraDlg::SetAutoAnswer([&](CCloseVirtualCameraDlg& dlg) {
        // Lets the pending paint messages run, as the pixels read below would otherwise be those
        // of an unpainted window.
        uitest::Pump();
        iconLoaded = dlg.GetInfoIcon().Width() == 32;
        centre = ui::headless::WindowPixel(dlg.m_hWnd, 22 + 16, 48 + 20);  // the white stroke of the "i"
        corner = ui::headless::WindowPixel(dlg.m_hWnd, 22, 48);            // outside the disc: the key colour
        // Ten pixels from the left edge lies left of the icon, which begins at 22, so this point
        // shows the bare dialog background.
        background = ui::headless::WindowPixel(dlg.m_hWnd, 10, 100);
        // The labels wider than their texts show the dialog's background past the text, not a band.
        for (int id : {IDC_CLOSE_QUESTION, IDC_CLOSE_ALWAYS_ASK}) {
            CRect r;
            dlg.GetDlgItem(id)->GetWindowRect(&r);
            dlg.ScreenToClient(&r);
            // Sampled two pixels inside the right edge at half height: a label reaching from 60 to
            // 260 is read at 258, past the end of a shorter text.
            labelTails.push_back(ui::headless::WindowPixel(dlg.m_hWnd, r.right - 2, r.top + r.Height() / 2));
        }
        EXPECT_TRUE(ui::headless::SaveWindowPng(dlg.m_hWnd, RenderPath("ExitPrompt.png")));
        ExpectControlsFit(dlg, {IDC_CLOSE_QUESTION, IDC_CLOSE_ALWAYS_ASK, IDOK, IDCANCEL});
        EXPECT_NE(dlg.GetButton(ID_SKIN_CLOSE), nullptr) << "the close button of the mini page skin";
        dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    });
    CCloseVirtualCameraDlg dlg(nullptr);
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_TRUE(iconLoaded);
    EXPECT_EQ(centre, RGB(255, 255, 255));
    // Checked apart from the next line, which alone would also pass if the background itself were
    // magenta.
    EXPECT_NE(corner, RGB(255, 0, 255)) << "magenta is transparent";
    EXPECT_EQ(corner, background);
    // Comparing whole lists also proves that both labels were sampled.
    EXPECT_EQ(labelTails, std::vector<COLORREF>(2, background));
}

TEST_F(ShellDialogsTest, APromptWithoutItsIconFileStillAsks) {
    // The file has to be gone before the prompt is created, so that loading the icon finds
    // nothing.
    std::filesystem::remove(m_app.root() / "SkinFile/Images/IconInformation.bmp");
    COLORREF corner = CLR_INVALID, background = CLR_INVALID;
    bool iconEmpty = false;
    CCloseVirtualCameraDlg::SetAutoAnswer([&](CCloseVirtualCameraDlg& dlg) {
        uitest::Pump();
        iconEmpty = dlg.GetInfoIcon().Width() == 0;
        // The middle of the icon's place, not its corner: the corner shows the background even
        // with the icon loaded, because the key colour is transparent there.
        corner = ui::headless::WindowPixel(dlg.m_hWnd, 22 + 16, 48 + 16);
        background = ui::headless::WindowPixel(dlg.m_hWnd, 10, 100);
        dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    });
    CCloseVirtualCameraDlg dlg(nullptr);
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_TRUE(iconEmpty);
    EXPECT_EQ(corner, background) << "the icon's place stays empty";
    EXPECT_TRUE(m_boxTexts.empty()) << "nothing is reported";
}

// The texts are collected while the box is open, since its controls are gone once DoModal returns,
// and compared afterwards.
TEST_F(ShellDialogsTest, TheAboutBoxShowsTheVersionLineAndTheStringTablesTexts) {
    EXPECT_EQ(CVexaAboutDlg::GetVersionText(), CString(L"6.2.0.1"));
    EXPECT_EQ(CVexaAboutDlg::FormatVersionLine(L"6.2.0.1"), CString(L"QOVI 6.2.0.1 版\n\n."));
    // An empty address stands for a service that is not configured, the case in which the link
    // keeps its own text.
    UrlConfig::Global().HomepageURL = L"";
    CString version, caption, site, ok, link;
    HICON icon = nullptr;
    CVexaAboutDlg::SetAutoAnswer([&](CVexaAboutDlg& dlg) {
        version = TextOf(dlg, IDC_ABOUT_VERSION);
        dlg.GetWindowText(caption);
        site = TextOf(dlg, IDC_ABOUT_SITE_LABEL);
        ok = TextOf(dlg, IDOK);
        link = TextOf(dlg, IDC_ABOUT_HOMEPAGE);
        EXPECT_NE(
            dynamic_cast<CStaticLink*>(CWnd::FromHandlePermanent(dlg.GetDlgItem(IDC_ABOUT_HOMEPAGE)->m_hWnd)),
            nullptr)
            << "the link is the box's own, not a skinned label";
        icon = reinterpret_cast<HICON>(dlg.SendMessage(WM_GETICON, ICON_BIG, 0));
        EXPECT_EQ(dlg.GetButton(ID_SKIN_CLOSE), nullptr) << "the box registers no caption buttons";
        // Its frame is the skin's, painted by the box: without it no frame is drawn where no window manager
        // draws one.
        EXPECT_TRUE(dlg.GetFrameSkin().IsLoaded()) << "the box has no frame skin";
        EXPECT_TRUE(ui::IsFrameDrawnByProgram(dlg.m_hWnd));
        dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    });
    CVexaAboutDlg dlg(nullptr);
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(version, CString(L"QOVI 6.2.0.1 版\n\n."));
    // The expected texts are looked up in the string table by number, so rewording an entry does
    // not break the test.
    EXPECT_EQ(caption, LoadResString(611));
    EXPECT_EQ(site, LoadResString(613));
    EXPECT_EQ(ok, LoadResString(544));
    EXPECT_EQ(link, CString(L"QOVI 主页")) << "without a service the link keeps its template text";
    EXPECT_NE(icon, nullptr);
    // The box object outlives its window, so it can still be asked for the icon that WM_GETICON
    // reported while the window was open.
    EXPECT_EQ(icon, dlg.GetIcon());
}

TEST_F(ShellDialogsTest, TheHomePageLinkOpensOnlyAConfiguredWebAddress) {
    struct Case {
        const wchar_t* homepage;
        bool opens;
        bool explains;  // the "service not configured" box
    };
    const Case cases[] = {
        {L"", false, true},
        {L"https://www.qovi.test/", true, false},
        {L"HTTP://www.qovi.test/home?a=1", true, false},
        {L"file:///etc/passwd", false, false},
        {L"javascript:alert(1)", false, false},
        {L"www.qovi.test", false, false},
    };
    for (const Case& c : cases) {
        // Both lists gather over the whole test, so they are emptied for the counts below to
        // belong to this case alone.
        m_opened.clear();
        m_boxTexts.clear();
        UrlConfig::Global().HomepageURL = c.homepage;
        CString shown;
        CVexaAboutDlg::SetAutoAnswer([&](CVexaAboutDlg& dlg) {
            shown = TextOf(dlg, IDC_ABOUT_HOMEPAGE);
            ClickControl(dlg, IDC_ABOUT_HOMEPAGE);
            dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        });
        CVexaAboutDlg dlg(nullptr);
        EXPECT_EQ(dlg.DoModal(), IDOK);
        const std::string name = text::WideToUtf8(c.homepage);
        // The box reports the configured address unchanged, even one that its link refuses to
        // open.
        EXPECT_EQ(dlg.GetHomepageUrl(), CString(c.homepage)) << name;
        if (c.opens) {
            ASSERT_EQ(m_opened.size(), 1u) << name;
            EXPECT_EQ(m_opened[0], CString(c.homepage)) << name;
        } else {
            EXPECT_TRUE(m_opened.empty()) << name;
        }
        // Fatal, because the text is read from the first entry just below.
        ASSERT_EQ(m_boxTexts.size(), c.explains ? 1u : 0u) << name;
        if (c.explains) {
            EXPECT_EQ(m_boxTexts[0], LoadResString(IDS_SERVICE_NOT_CONFIGURED));
        }
        // The link shows only an address it would open; its own keyboard path opens what it shows.
        EXPECT_EQ(shown, c.opens ? CString(c.homepage) : CString(L"QOVI 主页")) << name;
    }
}

// Covers a box that is built but not shown and one that is run to its end. The inner blocks set
// the moment of destruction, so the flag can be checked on either side of it.
TEST_F(ShellDialogsTest, TheAboutBoxsDestructorClearsTheShowingFlag) {
    g_bAboutDlgShowing = true;
    {
        CVexaAboutDlg dlg(nullptr);
        EXPECT_TRUE(g_bAboutDlgShowing) << "construction leaves the flag to the main window";
    }
    EXPECT_FALSE(g_bAboutDlgShowing);

    // Set again because the first box's destructor has just cleared it.
    g_bAboutDlgShowing = true;
    CVexaAboutDlg::SetAutoAnswer(
        [](CVexaAboutDlg& dlg) { dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0); });
    {
        CVexaAboutDlg dlg(nullptr);
        EXPECT_EQ(dlg.DoModal(), IDOK);
        EXPECT_TRUE(g_bAboutDlgShowing) << "the flag holds until the box object goes";
    }
    EXPECT_FALSE(g_bAboutDlgShowing);
}

TEST_F(ShellDialogsTest, TheAboutBoxIsRenderedWithItsIconAndTextsInside) {
    // The link shows its template text in the first round and the address in the second; the two
    // differ in width, so the fit is checked for both.
    for (const wchar_t* homepage : {L"", L"https://www.qovi.test/"}) {
        UrlConfig::Global().HomepageURL = homepage;
        // Both start with the same value, so the final inequality fails if the script did not run.
        COLORREF iconPixel = CLR_INVALID, background = CLR_INVALID;
        CVexaAboutDlg::SetAutoAnswer([&](CVexaAboutDlg& dlg) {
            uitest::Pump();
            iconPixel = ui::headless::WindowPixel(dlg.m_hWnd, 22 + 16, 48 + 16);
            background = ui::headless::WindowPixel(dlg.m_hWnd, 10, 100);
            // Separate file names keep the second round from overwriting the first picture.
            const std::string name = *homepage == L'\0' ? "AboutBox.png" : "AboutBoxWithHomePage.png";
            EXPECT_TRUE(ui::headless::SaveWindowPng(dlg.m_hWnd, RenderPath(name)));
            ExpectControlsFit(dlg, {IDC_ABOUT_VERSION, IDC_ABOUT_SITE_LABEL, IDC_ABOUT_HOMEPAGE, IDOK});
            dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        });
        CVexaAboutDlg dlg(nullptr);
        EXPECT_EQ(dlg.DoModal(), IDOK);
        EXPECT_NE(iconPixel, background) << "the application icon is drawn";
    }
}

TEST_F(ShellDialogsTest, WithoutAUserOrAScriptedAnswerTheBoxesAnswerOkThemselves) {
    // Removes the answer the fixture installed. No script is set for the prompt or the about box
    // here either, so each must end by itself or the test would hang.
    CMessageBoxEx::SetAutoAnswer(nullptr);
    UserSettings::Instance()->SetCloseOpenDlg(1);
    {
        CCloseVirtualCameraDlg dlg(nullptr);
        EXPECT_EQ(dlg.DoModal(), IDOK) << "the headless program quits as asked";
    }
    EXPECT_EQ(CloseOpenDlg(), 1);
    {
        CVexaAboutDlg dlg(nullptr);
        EXPECT_EQ(dlg.DoModal(), IDOK);
    }
    EXPECT_EQ(shell::OpenServiceAddress(nullptr, L""), shell::OpenAddressResult::NotConfigured)
        << "the explanation goes to the log without waiting";
    // The fixture's recording opener is still in place, so the empty address is seen to stop
    // before it.
    EXPECT_TRUE(m_opened.empty());
}

TEST(ServiceAddressTest, OnlyHttpAndHttpsAddressesAreWebAddresses) {
    const struct {
        const wchar_t* address;
        bool web;
    } cases[] = {
        {L"http://a", true},
        {L"HTTPS://a.test/x", true},
        {L"https://", false},
        {L"http://", false},
        {L"https:/a.test", false},
        {L"ftp://a.test", false},
        {L"", false},
        {L" http://a.test", false},
        {L"file:///etc/passwd", false},
        {L"javascript:x", false},
        {L"httpx://a", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(shell::IsWebAddress(c.address), c.web) << text::WideToUtf8(c.address);
}

}  // namespace
