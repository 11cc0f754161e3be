// The settings window: its tab handlers (each does nothing for the tab already chosen), the one page at a
// time, the highlighted tab and the lyric sub-tabs, the openers' messages, the audio tab's stop prompt, the
// wheel, the caption close button and the renders of every tab.
#include <gtest/gtest.h>

#include "lyrictools/DeskLrcSetting.h"
#include "lyrictools/LyricSettingDlg.h"
#include "platform/controls/Button.h"
#include "platform/ui/HeadlessBackend.h"
#include "platform/ui/WindowGeometry.h"
#include "renderpanel/RenderDlg.h"
#include "tests/common/NullRenderPanelHosts.h"
#include "tests/common/NullRenderRoles.h"
#include "tests/settingsui/SettingsTestSupport.h"
#include "video/Recording.h"

using namespace settingstest;
using namespace settingsid;

namespace {

// The group tab and its two sub-tabs are listed side by side because each has its own button, and
// all six start enabled while no tab is chosen.
constexpr int kAllTabs[] = {kBaseTab, kAudioTab, kLyricGroupTab, kWindowLrcTab, kDeskLrcTab, kShortCutTab};

// The render panel's roles with something recording, and the user's answer to its stop prompt.
class BusyRenderRoles final : public testing_support::NullRenderRoles {
public:
    // StopRecording clears this, so the same object reports idle once the recording has been
    // stopped.
    bool recording = true;
    // The values are the Win32 message box results: 7 is IDNO and 6 is IDYES.
    int answer = 7;  // no
    int prompts = 0;
    int stops = 0;
    bool IsRecording() override { return recording; }
    void StopRecording() override {
        ++stops;
        recording = false;
    }
    // Text, caption and flags are ignored: whatever box is shown through the roles counts as one
    // prompt and gets the prepared answer at once, so no test waits for a user.
    int ShowMessageBox(const CString&, const CString&, UINT) override {
        ++prompts;
        return answer;
    }
};

class SettingsDlgTest : public SettingsUiTest {
protected:
    // A chosen tab is shown disabled, so false normally means highlighted. An id without a button
    // also gives false, which keeps the lookup from dereferencing null.
    static bool TabEnabled(CSettingsDlg& settings, int id) {
        return settings.GetButton(id) != nullptr && settings.GetButton(id)->IsWindowEnabled() != FALSE;
    }
    // The comparison does not stop the test: if one sub-tab shows without the other, the failure
    // is recorded and the result is false.
    static bool SubTabsVisible(CSettingsDlg& settings) {
        const bool window = settings.IsButtonVisible(kWindowLrcTab) != FALSE;
        const bool desk = settings.IsButtonVisible(kDeskLrcTab) != FALSE;
        EXPECT_EQ(window, desk) << "the sub-tabs show and hide together";
        return window && desk;
    }
    // The page object that lives now: at most one.
    static int PagesAlive() {
        // Adds up the Exists results, which are 1 for a live page, so 2 would mean that an old
        // page outlived a tab change.
        return CBaseSettingsDlg::Exists() + CMixerDialog::Exists() + CSetShortCutDlg::Exists() +
               CDeskLrcSetting::Exists() + CLyricSettingDlg::Exists();
    }
    // The send runs the tab handler before returning, and the pump then delivers whatever the
    // handler posted. That can include the request to close the window, after which the settings
    // reference passed in is dead, so callers that may trigger it must ask CSettingsDlg::Exists
    // before touching the window again.
    static void Command(CSettingsDlg& settings, int id) {
        ::SendMessage(settings.m_hWnd, WM_COMMAND, static_cast<WPARAM>(id), 0);
        PumpInput();
    }
    // The frame loop's recording, which the panel's record button runs.
    CRecording m_recording;
    // The parts around the panel, absent.
    testing_support::NullRenderPanelHosts m_panelHosts;
};

TEST_F(SettingsDlgTest, OpensTopMostCentredWithoutAPageUntilTheOpenersMessage) {
    // Creates the window by hand because the fixture's Open also posts a tab message, and the
    // state before that message is what is checked here.
    CSettingsDlg* settings = CSettingsDlg::Instance();
    ASSERT_TRUE(settings->Create(CWnd::FromHandle(::GetDesktopWindow())));
    settings->ShowWindow(SW_SHOWNORMAL);
    uitest::Pump();
    // Zero is no tab's id: nothing is chosen yet, so no tab is highlighted and no page exists.
    EXPECT_EQ(settings->GetCurrentTab(), 0);
    EXPECT_EQ(PagesAlive(), 0);
    for (const int id : kAllTabs) EXPECT_TRUE(TabEnabled(*settings, id)) << id;
    EXPECT_FALSE(SubTabsVisible(*settings));
    CRect window;
    settings->GetWindowRect(&window);
    // The fixture sets the screen size this relies on: (1024 - 600) / 2 = 212 and (768 - 480) / 2
    // = 144 give the corner, and adding the size gives 812 and 624.
    EXPECT_EQ(window, CRect(212, 144, 812, 624)) << "600 x 480 in the middle of the 1024 x 768 screen";
    EXPECT_NE(::GetWindowLong(settings->m_hWnd, GWL_EXSTYLE) & WS_EX_TOPMOST, 0);
    EXPECT_EQ(Text(settings->m_hWnd), CString(L"设置"));
}

// Each handler from each starting tab: the page shown, the tab highlighted, the sub-tabs, and the handler
// that does nothing for its own tab (no rebuild: the page object stays the same one).
TEST_F(SettingsDlgTest, TabHandlersShowOnePageHighlightTheTabAndSetTheSubTabs) {
    // One row describes both a starting tab and a step to take from it, so the eight rows give 64
    // ordered pairs, a row followed by itself included.
    struct Case {
        const char* name;
        UINT message;
        WPARAM wParam;
        int current;      // the current tab afterwards
        int highlighted;  // the tab shown disabled
        // True where the handler shows the sub-tabs itself. For a command to one of the two lyric
        // sub-tabs, false means they stay as they were; for the other rows it means hidden.
        bool subTabs;
        int page;  // the page alive: a tab id
    };
    // Audio and desk lyrics appear twice, as a command and as an opener's message. For desk lyrics
    // the two differ: the message brings the sub-tabs out, the command does not.
    const Case cases[] = {
        {"base", WM_COMMAND, kBaseTab, kBaseTab, kBaseTab, false, kBaseTab},
        {"audio", WM_COMMAND, kAudioTab, kAudioTab, kAudioTab, false, kAudioTab},
        {"audio message", WM_USER_SETTINGS_AUDIO_PAGE, 0, kAudioTab, kAudioTab, false, kAudioTab},
        {"lyric group", WM_COMMAND, kLyricGroupTab, kLyricGroupTab, kWindowLrcTab, true, kWindowLrcTab},
        {"window lyrics", WM_COMMAND, kWindowLrcTab, kWindowLrcTab, kWindowLrcTab, false, kWindowLrcTab},
        {"desk lyrics", WM_COMMAND, kDeskLrcTab, kDeskLrcTab, kDeskLrcTab, false, kDeskLrcTab},
        {"desk lyrics message", WM_USER_SETTINGS_DESKLRC_PAGE, 0, kDeskLrcTab, kDeskLrcTab, true,
         kDeskLrcTab},
        {"hot keys", WM_COMMAND, kShortCutTab, kShortCutTab, kShortCutTab, false, kShortCutTab},
    };
    for (const Case& from : cases) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(from.name) + " then " + c.name);
            CSettingsDlg& settings = Open(from.message, from.wParam);
            // Read before the step is posted, since the expected visibility afterwards can depend
            // on it.
            const bool subTabsBefore = SubTabsVisible(settings);
            // Only the address is kept, as an untyped pointer because the five pages are different
            // classes. Instance is called just for a page that Exists reports, so looking does not
            // bring a page into being.
            const void* pageBefore =
                CBaseSettingsDlg::Exists()   ? static_cast<void*>(CBaseSettingsDlg::Instance())
                : CMixerDialog::Exists()     ? static_cast<void*>(CMixerDialog::Instance())
                : CSetShortCutDlg::Exists()  ? static_cast<void*>(CSetShortCutDlg::Instance())
                : CDeskLrcSetting::Exists()  ? static_cast<void*>(CDeskLrcSetting::Instance())
                : CLyricSettingDlg::Exists() ? static_cast<void*>(CLyricSettingDlg::Instance())
                                             : nullptr;
            ::PostMessage(settings.m_hWnd, c.message, c.wParam, 0);
            PumpInput();
            // Compares the current tab, not the row: audio followed by the audio message counts as
            // the same tab. Lyric group followed by window lyrics does not, although both show the
            // same page, because their current tabs differ.
            const bool same = from.current == c.current;
            EXPECT_EQ(settings.GetCurrentTab(), c.current);
            EXPECT_LE(PagesAlive(), 1);
            EXPECT_EQ(CBaseSettingsDlg::Exists() != 0, c.page == kBaseTab);
            EXPECT_EQ(CMixerDialog::Exists() != 0, c.page == kAudioTab);
            EXPECT_EQ(CSetShortCutDlg::Exists() != 0, c.page == kShortCutTab);
            EXPECT_EQ(CDeskLrcSetting::Exists() != 0, c.page == kDeskLrcTab);
            EXPECT_EQ(CLyricSettingDlg::Exists() != 0, c.page == kWindowLrcTab);
            // A handler for the tab already chosen leaves the sub-tabs alone too, so the earlier
            // state is expected here and not the row's own flag. Desk lyrics followed by its
            // message keeps them hidden even though that row says true.
            if (same) {
                const void* pageAfter =
                    CBaseSettingsDlg::Exists()   ? static_cast<void*>(CBaseSettingsDlg::Instance())
                    : CMixerDialog::Exists()     ? static_cast<void*>(CMixerDialog::Instance())
                    : CSetShortCutDlg::Exists()  ? static_cast<void*>(CSetShortCutDlg::Instance())
                    : CDeskLrcSetting::Exists()  ? static_cast<void*>(CDeskLrcSetting::Instance())
                    : CLyricSettingDlg::Exists() ? static_cast<void*>(CLyricSettingDlg::Instance())
                                                 : nullptr;
                EXPECT_EQ(pageAfter, pageBefore) << "the chosen tab again rebuilds nothing";
                EXPECT_EQ(SubTabsVisible(settings), subTabsBefore);
            } else {
                // From lyric group to window lyrics the row says false, but the step is a sub-tab
                // command and the sub-tabs were visible, so they stay visible. From base to desk
                // lyrics they were hidden and stay hidden. From lyric group to base neither half
                // holds, so they must go.
                const bool subTabsAfter =
                    c.subTabs || ((c.wParam == kWindowLrcTab || c.wParam == kDeskLrcTab) &&
                                  c.message == WM_COMMAND && subTabsBefore);
                EXPECT_EQ(SubTabsVisible(settings), subTabsAfter);
                // The group tab is left out because it does not follow this rule: it is disabled
                // together with whichever sub-tab is highlighted, and is checked on its own below.
                for (const int id : {kBaseTab, kAudioTab, kWindowLrcTab, kDeskLrcTab, kShortCutTab})
                    EXPECT_EQ(TabEnabled(settings, id), id != c.highlighted) << id;
                const bool lyricGroup = c.highlighted == kWindowLrcTab || c.highlighted == kDeskLrcTab;
                EXPECT_EQ(TabEnabled(settings, kLyricGroupTab), !lyricGroup);
            }
            if (c.page != 0) {
                CWnd* page = c.page == kBaseTab        ? static_cast<CWnd*>(CBaseSettingsDlg::Instance())
                             : c.page == kAudioTab     ? static_cast<CWnd*>(CMixerDialog::Instance())
                             : c.page == kDeskLrcTab   ? static_cast<CWnd*>(CDeskLrcSetting::Instance())
                             : c.page == kWindowLrcTab ? static_cast<CWnd*>(CLyricSettingDlg::Instance())
                                                       : static_cast<CWnd*>(CSetShortCutDlg::Instance());
                EXPECT_EQ(::GetParent(page->m_hWnd), settings.m_hWnd);
                EXPECT_TRUE(page->IsWindowVisible());
            }
            // Without the destroy and release, the next Open would reuse this window, and its
            // current tab and sub-tabs would leak into the next pair.
            settings.DestroyWindow();
            CSettingsDlg::Release();
        }
    }
}

TEST_F(SettingsDlgTest, TheLyricGroupKeepsItsOwnTabUntilTheWindowLyricsTabIsPressed) {
    CSettingsDlg& settings = Open(WM_COMMAND, kLyricGroupTab);
    EXPECT_EQ(settings.GetCurrentTab(), kLyricGroupTab);
    EXPECT_FALSE(TabEnabled(settings, kWindowLrcTab)) << "its first sub-tab shows as chosen";
    // The button is disabled at this point, but the command goes straight to the dialog and
    // reaches the handler. The handler acts because the current tab is still the group's, not the
    // window lyrics tab.
    Command(settings, kWindowLrcTab);
    EXPECT_EQ(settings.GetCurrentTab(), kWindowLrcTab);
    EXPECT_TRUE(SubTabsVisible(settings));
    Command(settings, kShortCutTab);
    EXPECT_FALSE(SubTabsVisible(settings));
}

TEST_F(SettingsDlgTest, ASecondOpeningBringsTheOneWindowForwardWithTheRequestedTab) {
    CSettingsDlg& first = Open(WM_COMMAND, kBaseTab);
    const HWND window = first.m_hWnd;
    // With the window alive, Open takes its other branch: it hides and shows the same window, then
    // posts the message. Nothing is released in between, so the first reference stays usable for
    // the comparison.
    CSettingsDlg& second = Open(WM_USER_SETTINGS_DESKLRC_PAGE, 0);
    EXPECT_EQ(&second, &first);
    EXPECT_EQ(second.m_hWnd, window);
    EXPECT_TRUE(second.IsWindowVisible());
    EXPECT_EQ(second.GetCurrentTab(), kDeskLrcTab);
    EXPECT_EQ(CBaseSettingsDlg::Exists(), 0) << "the basic page went with its tab";
    Open(WM_USER_SETTINGS_AUDIO_PAGE, 0);
    EXPECT_EQ(CSettingsDlg::Instance()->GetCurrentTab(), kAudioTab);
    EXPECT_EQ(CMixerDialog::Exists(), 1);
}

TEST_F(SettingsDlgTest, MessagesAnswerZero) {
    CSettingsDlg& settings = Open(WM_COMMAND, kBaseTab);
    // Sent, not posted, because a posted message has no result to look at. Starting from the basic
    // tab, both messages change the tab, so the zero comes from handlers that did their work.
    EXPECT_EQ(::SendMessage(settings.m_hWnd, WM_USER_SETTINGS_DESKLRC_PAGE, 0, 0), 0);
    EXPECT_EQ(::SendMessage(settings.m_hWnd, WM_USER_SETTINGS_AUDIO_PAGE, 0, 0), 0);
    EXPECT_EQ(settings.GetCurrentTab(), kAudioTab);
}

// Without a render panel nothing plays or records: no prompt, and no render panel is made by asking.
TEST_F(SettingsDlgTest, TheAudioTabWithoutARenderPanelOpensThePageWithoutMakingOne) {
    CSettingsDlg& settings = Open(WM_COMMAND, kBaseTab);
    Command(settings, kAudioTab);
    EXPECT_EQ(settings.GetCurrentTab(), kAudioTab);
    EXPECT_EQ(CMixerDialog::Exists(), 1);
    EXPECT_EQ(CRenderDlg::Exists(), 0);
}

// The idle row also carries the answer 7, which must have no effect because no prompt appears.
// Refusing the prompt closes the whole settings window, while agreeing stops the recording and
// opens the page.
TEST_F(SettingsDlgTest, TheAudioTabAsksABusyRenderPanelAndClosesOnNo) {
    struct Case {
        const char* name;
        bool recording;
        int answer;
        int prompts;
        bool pageOpen;
        bool closed;
    };
    const Case cases[] = {
        {"idle", false, 7, 0, true, false},
        {"busy, no", true, 7, 1, false, true},
        {"busy, yes", true, 6, 1, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BusyRenderRoles render;
        render.recording = c.recording;
        render.answer = c.answer;
        // Has to be set before Hosts is called for the new panel below, so that the panel is made
        // with this case's roles.
        m_panelHosts.roles = &render;
        CRenderDlg* panel = CreateRenderPanel(CWnd::FromHandle(m_main), RECT{0, 0, 480, 420}, m_recording,
                                              m_panelHosts.Hosts());
        ASSERT_NE(panel, nullptr);
        // The recorder keeps counting through all the cases of this test, so each case looks at
        // the difference.
        const int closesBefore = Closes();
        CSettingsDlg& settings = Open(WM_COMMAND, kBaseTab);
        // In the "busy, no" case the window is destroyed and released during this call, so the
        // settings reference is not used past this point.
        Command(settings, kAudioTab);
        EXPECT_EQ(render.prompts, c.prompts);
        EXPECT_EQ(CMixerDialog::Exists() != 0, c.pageOpen);
        EXPECT_EQ(Closes() - closesBefore, c.closed ? 1 : 0);
        EXPECT_EQ(CSettingsDlg::Exists() == 0, c.closed) << "closed through the main window";
        EXPECT_EQ(render.stops, c.recording && c.answer == 6 ? 1 : 0);
        // After a refusal the main window has already done this. Calling Instance then would work
        // on a new object that has no window.
        if (CSettingsDlg::Exists() != 0) {
            CSettingsDlg::Instance()->DestroyWindow();
            CSettingsDlg::Release();
        }
        panel->DestroyWindow();
        CRenderDlg::Release();
        // The hosts belong to the fixture and outlive this case's roles, which end with the loop
        // body. The panel goes first and the pointer is put back after it, so neither is left
        // pointing at a dead object.
        m_panelHosts.roles = &m_panelHosts.nullRoles;
        PumpInput();
    }
}

TEST_F(SettingsDlgTest, TheWheelScrollsTheAudioPageOnly) {
    CSettingsDlg& settings = Open(WM_COMMAND, kBaseTab);
    // No audio page: nothing to scroll, nothing made.
    ::SendMessage(settings.m_hWnd, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-120)), 0);
    EXPECT_EQ(CMixerDialog::Exists(), 0);
    Command(settings, kAudioTab);
    CMixerDialog* page = CMixerDialog::Instance();
    // The wheel scrolls only while the advanced area is open.
    ::SendMessage(page->m_hWnd, WM_COMMAND, mixerid::kAdvancedSet, 0);
    PumpInput();
    // Stops the test here, since the positions compared below mean nothing while the area is
    // closed.
    ASSERT_TRUE(page->IsAdvancedOpen());
    // Opening the advanced area scrolls to its end; the wheel goes back up and down again.
    const int start = page->GetScrollPosition();
    ::SendMessage(settings.m_hWnd, WM_MOUSEWHEEL, MAKEWPARAM(0, 120), 0);
    PumpInput();
    const int up = page->GetScrollPosition();
    ::SendMessage(settings.m_hWnd, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-120)), 0);
    PumpInput();
    EXPECT_LT(up, start) << "a positive delta scrolls up";
    // Compared with the raised position and not with the start, so the wheel need not land exactly
    // where it began.
    EXPECT_GT(page->GetScrollPosition(), up) << "a negative delta scrolls down";
}

TEST_F(SettingsDlgTest, TheCaptionCloseAsksTheMainWindowAndClosingDestroysEveryPage) {
    CSettingsDlg& settings = Open(WM_COMMAND, kShortCutTab);
    ASSERT_EQ(CSetShortCutDlg::Exists(), 1);
    // The handle is saved now because the page object is gone by the time the window is checked.
    const HWND page = CSetShortCutDlg::Instance()->m_hWnd;
    ::SendMessage(settings.m_hWnd, WM_SYSCOMMAND, SC_CLOSE, 0);
    // The close command only queues a request to the main window. The pump below delivers it, and
    // the fixture's handler there destroys and releases the settings window, so the settings
    // reference must not be used after that.
    EXPECT_EQ(CSettingsDlg::Exists(), 1) << "only the main window closes it";
    PumpInput();
    EXPECT_EQ(Closes(), 1);
    EXPECT_EQ(CSettingsDlg::Exists(), 0);
    EXPECT_EQ(CSetShortCutDlg::Exists(), 0);
    EXPECT_FALSE(::IsWindow(page));
    // The next opening builds everything anew.
    CSettingsDlg& again = Open(WM_COMMAND, kBaseTab);
    EXPECT_EQ(again.GetCurrentTab(), kBaseTab);
    EXPECT_EQ(CBaseSettingsDlg::Exists(), 1);
}

// Every tab rendered: nothing outside the window, the page inside the client area clear of the tab column.
TEST_F(SettingsDlgTest, RendersEachTab) {
    const struct {
        const char* file;
        UINT message;
        WPARAM wParam;
    } tabs[] = {
        {"SettingsBase.png", WM_COMMAND, kBaseTab},
        {"SettingsAudio.png", WM_USER_SETTINGS_AUDIO_PAGE, 0},
        {"SettingsLyricGroup.png", WM_COMMAND, kLyricGroupTab},
        {"SettingsDeskLyrics.png", WM_USER_SETTINGS_DESKLRC_PAGE, 0},
        {"SettingsHotKeys.png", WM_COMMAND, kShortCutTab},
    };
    for (const auto& tab : tabs) {
        SCOPED_TRACE(tab.file);
        CSettingsDlg& settings = Open(tab.message, tab.wParam);
        PumpInput();
        ASSERT_TRUE(ui::headless::SaveWindowPng(settings.m_hWnd, RenderPath(tab.file)));
        CRect client;
        settings.GetClientRect(&client);
        CWnd* page = CBaseSettingsDlg::Exists()   ? static_cast<CWnd*>(CBaseSettingsDlg::Instance())
                     : CMixerDialog::Exists()     ? static_cast<CWnd*>(CMixerDialog::Instance())
                     : CSetShortCutDlg::Exists()  ? static_cast<CWnd*>(CSetShortCutDlg::Instance())
                     : CDeskLrcSetting::Exists()  ? static_cast<CWnd*>(CDeskLrcSetting::Instance())
                     : CLyricSettingDlg::Exists() ? static_cast<CWnd*>(CLyricSettingDlg::Instance())
                                                  : nullptr;
        // Hides the table of the same name for the rest of the loop body.
        CRect tabs;
        settings.GetButtonRect(kBaseTab, &tabs);
        if (page != nullptr) {
            CRect place;
            page->GetWindowRect(&place);
            // Brings the page's screen rectangle into the window's client coordinates, the ones
            // the client rectangle uses.
            settings.ScreenToClient(&place);
            CRect inside;
            // The intersection equals the page's rectangle only if nothing was cut off. A page
            // reaching 10 pixels past the right edge would come back 10 pixels narrower and fail.
            EXPECT_TRUE(inside.IntersectRect(place, client) && inside == place) << "the page lies inside";
            // A rectangle's right edge lies just outside it, so equal values mean the page touches
            // the tab column without covering it.
            EXPECT_GE(place.left, tabs.right) << "beside the tab column";
        }
        settings.DestroyWindow();
        CSettingsDlg::Release();
    }
}

}  // namespace
