// The hot-key page: combinations pressed through the headless input (the page's own edge cases), the naming
// of every key, the click that restores an invalid field, OK and Cancel with the store, and the render
// panel's hot keys suspended while the page lives and resumed however it goes.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/controls/Edit.h"
#include "platform/ui/GlobalKeys.h"
#include "platform/ui/HeadlessInput.h"
#include "renderpanel/RenderDlg.h"
#include "tests/common/NullRenderPanelHosts.h"
#include "tests/settingsui/SettingsTestSupport.h"
#include "video/Recording.h"

using namespace settingstest;
using namespace shortcutid;

namespace {

// Drives the hot-key page of the settings window through simulated keys and posted or sent
// messages, then checks the field texts, the captured values, the user settings and the render
// panel. SetUp stores a known pair of combinations, OpenPage selects the page's tab, and Press
// plays the user's keys on one of its two fields. The settings, the input state, the watched
// global keys and the dialogs are shared by the whole process, so TearDown puts them back and
// loops that reopen the page first get rid of the old window.
class SetShortCutDlgTest : public SettingsUiTest {
protected:
    void SetUp() override {
        SettingsUiTest::SetUp();
        UserSettings* settings = UserSettings::Instance();
        settings->SetRecordScreenShortCutKey(L"Ctrl + Shift + S");
        // A stored value is the key's code plus the codes of its modifiers: S is 83, Ctrl 17 and
        // Shift 16, which makes 116. Different combinations can share a sum, as F5 alone is also
        // 116, so the value has a meaning only beside its text.
        settings->SetRecordScreenKeyValue(116);
        settings->SetExitFullScreenShortCutKey(L"Esc");
        settings->SetExitFullScreenKeyValue(27);
    }
    // Input is reset first so that no key stays held for the next test. The panel goes before the
    // base tear-down because its parent is the fixture's main window, and before the fixture's
    // members because it was given the recording and the hosts.
    void TearDown() override {
        ui::headless::ResetInput();
        // Exists is asked before Instance, which would otherwise make a panel just to destroy it
        // in the tests that never had one.
        if (CRenderDlg::Exists() != 0) {
            CRenderDlg::Instance()->DestroyWindow();
            CRenderDlg::Release();
        }
        // Suspension and the watch list are global state, so a test that failed halfway through
        // could leave the keys suspended or watched for the next one.
        ui::SuspendGlobalKeys(false);
        ui::WatchGlobalKeys({});
        SettingsUiTest::TearDown();
    }

    // The returned reference is good only while the page lives: OK, Cancel, another tab or
    // destroying the settings window ends it, and the page must then be opened again.
    CSetShortCutDlg& OpenPage() {
        Open(WM_COMMAND, settingsid::kShortCutTab);
        EXPECT_EQ(CSetShortCutDlg::Exists(), 1);
        return *CSetShortCutDlg::Instance();
    }
    static HWND Field(CSetShortCutDlg& page, int id) { return ::GetDlgItem(page.m_hWnd, id); }
    static CString FieldText(CSetShortCutDlg& page, int id) { return Text(Field(page, id)); }
    static bool Centred(CSetShortCutDlg& page, int id) {
        return (::GetWindowLong(Field(page, id), GWL_STYLE) & ES_CENTER) != 0;
    }
    // The user's keys: the field focused, the modifiers held, the key pressed, all let go.
    static void Press(CSetShortCutDlg& page, int field, const std::vector<int>& held, int key) {
        ::SetFocus(Field(page, field));
        // The queue is emptied after each step, so every key message is handled while exactly the
        // modifiers pressed so far are down.
        PumpInput();
        for (const int m : held) {
            ui::headless::KeyDown(m);
            PumpInput();
        }
        // A key of 0 presses the modifiers alone, which is how the tests leave an unfinished text
        // such as "Ctrl + " in a field.
        if (key != 0) {
            ui::headless::KeyDown(key);
            PumpInput();
            ui::headless::KeyUp(key);
            PumpInput();
        }
        // The modifiers are released in the reverse of the order in which they went down.
        for (auto it = std::rbegin(held); it != std::rend(held); ++it) {
            ui::headless::KeyUp(*it);
            PumpInput();
        }
    }
    // The panel is not released here: TearDown destroys it, so a test may call this and leave the
    // panel standing.
    CRenderDlg* MakeRenderPanel() {
        CRenderDlg* panel = CreateRenderPanel(CWnd::FromHandle(m_main), RECT{0, 0, 480, 420}, m_recording,
                                              m_panelHosts.Hosts());
        EXPECT_NE(panel, nullptr);
        return panel;
    }
    // The frame loop's recording, which the panel's record button runs.
    CRecording m_recording;
    // The parts around the panel, absent.
    testing_support::NullRenderPanelHosts m_panelHosts;
};

TEST_F(SetShortCutDlgTest, OpensWithTheStoredTextsCentredAndLimitedToOneTypedCharacter) {
    CSetShortCutDlg& page = OpenPage();
    EXPECT_EQ(FieldText(page, kRecordEdit), CString(L"Ctrl + Shift + S"));
    EXPECT_EQ(FieldText(page, kExitEdit), CString(L"Esc"));
    EXPECT_TRUE(Centred(page, kRecordEdit));
    EXPECT_TRUE(Centred(page, kExitEdit));
    EXPECT_EQ(page.GetLastValidRecordText(), CString(L"Ctrl + Shift + S"));
    // The captured value stays 0 although 116 is stored, because it reports only what was pressed
    // on this page.
    EXPECT_EQ(page.GetCapturedRecordValue(), 0) << "nothing captured yet";
    // The limit applies to typing and not to text set by the program, which is why the field can
    // still show "Ctrl + Shift + S".
    EXPECT_EQ(::SendMessage(Field(page, kRecordEdit), EM_GETLIMITTEXT, 0, 0), 1);
}

// The page's edge cases, each from a fresh page.
TEST_F(SetShortCutDlgTest, CombinationsPressedInTheFields) {
    struct Case {
        const char* name;
        int field;
        std::vector<int> held;
        int key;
        const wchar_t* text;  // the field afterwards
        int captured;         // the field's captured value afterwards (0: none)
    };
    // Captured values add up as the stored ones do: Alt+A is 65 + 18 = 83, F9 with Ctrl and Shift
    // is 120 + 17 + 16 = 153, and Z with all three is 90 + 17 + 18 + 16 = 141. A refused or
    // incomplete combination captures 0, whatever text it leaves in the field.
    const Case cases[] = {
        {"Alt+A in the record field", kRecordEdit, {VK_MENU}, 'A', L"Alt + A", 83},
        {"Ctrl+Alt+A is reserved", kRecordEdit, {VK_CONTROL, VK_MENU}, 'A', L"无", 0},
        {"Ctrl+Alt+Num 1 is reserved", kExitEdit, {VK_CONTROL, VK_MENU}, VK_NUMPAD0 + 1, L"无", 0},
        {"Esc in the exit field", kExitEdit, {}, VK_ESCAPE, L"Esc", 27},
        {"Esc in the record field", kRecordEdit, {}, VK_ESCAPE, L"无", 0},
        {"Shift+Esc in the record field", kRecordEdit, {VK_SHIFT}, VK_ESCAPE, L"无", 0},
        {"Shift+Esc in the exit field", kExitEdit, {VK_SHIFT}, VK_ESCAPE, L"无", 0},
        {"Ctrl alone", kRecordEdit, {VK_CONTROL}, 0, L"Ctrl + ", 0},
        {"Shift with a keypad digit", kRecordEdit, {VK_SHIFT}, VK_NUMPAD0 + 3, L"无", 0},
        {"Ctrl+Shift+F9", kExitEdit, {VK_CONTROL, VK_SHIFT}, VK_F9, L"Ctrl + Shift + F9", 120 + 33},
        {"all three with Z",
         kRecordEdit,
         {VK_CONTROL, VK_MENU, VK_SHIFT},
         'Z',
         L"Ctrl + Alt + Shift + Z",
         141},
        {"Space blanks the field", kRecordEdit, {}, VK_SPACE, L" ", 0},
        {"Delete has no name", kExitEdit, {}, VK_DELETE, L"", 0},
        {"Ctrl+Delete names only the modifier", kExitEdit, {VK_CONTROL}, VK_DELETE, L"Ctrl + ", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CSetShortCutDlg& page = OpenPage();
        Press(page, c.field, c.held, c.key);
        EXPECT_EQ(FieldText(page, c.field), CString(c.text));
        const int captured =
            c.field == kRecordEdit ? page.GetCapturedRecordValue() : page.GetCapturedExitValue();
        EXPECT_EQ(captured, c.captured);
        // The page was opened with the stored texts as its last valid ones, and a press that
        // captures nothing must leave them so.
        if (c.captured == 0) {
            // What the field shows now is not its last valid text.
            const CString& last =
                c.field == kRecordEdit ? page.GetLastValidRecordText() : page.GetLastValidExitText();
            EXPECT_EQ(last, c.field == kRecordEdit ? CString(L"Ctrl + Shift + S") : CString(L"Esc"));
        }
        // The window is destroyed without OK, so nothing captured reaches the settings and the
        // next case starts from the same stored texts.
        CSettingsDlg::Instance()->DestroyWindow();
        CSettingsDlg::Release();
        ui::headless::ResetInput();
    }
}

TEST_F(SetShortCutDlgTest, AFieldKeepsItsTextWhenTheCombinationIsTheOtherFieldsOne) {
    CSetShortCutDlg& page = OpenPage();
    // F5 has the code 116, equal to the stored sum of Ctrl+Shift+S in the record field, and is
    // still accepted: equal sums with different texts are no clash.
    Press(page, kExitEdit, {}, VK_F5);
    ASSERT_EQ(FieldText(page, kExitEdit), CString(L"F5"));
    Press(page, kRecordEdit, {}, VK_F5);
    EXPECT_EQ(FieldText(page, kRecordEdit), CString(L"Ctrl + Shift + S"));
    EXPECT_EQ(page.GetCapturedRecordValue(), 0);
    // Adding Alt makes the combination differ from the exit field's F5, so it is taken and
    // captured as 116 + 18 = 134.
    Press(page, kRecordEdit, {VK_MENU}, VK_F5);
    EXPECT_EQ(FieldText(page, kRecordEdit), CString(L"Alt + F5"));
    EXPECT_EQ(page.GetCapturedRecordValue(), 116 + 18);
}

TEST_F(SetShortCutDlgTest, NamesEveryKeyAsTheTableSays) {
    CSetShortCutDlg& page = OpenPage();
    const HWND record = Field(page, kRecordEdit);
    ::SetFocus(record);
    PumpInput();
    struct Case {
        int vk;
        // An empty string means the key clears the field, which is a different result from null,
        // where the text is not touched at all.
        const wchar_t* text;  // null: the field is left as it was
    };
    const Case cases[] = {
        {8, L" "},          {13, L" "},      {19, L" "},      {32, L" "},         {108, L" "},
        {46, L""},          {91, L""},       {92, L""},       {20, L"Caps Lock"}, {33, L"Page Up"},
        {34, L"Page Down"}, {35, L"END"},    {36, L"Home"},   {37, L"Left"},      {38, L"Up"},
        {39, L"Right"},     {40, L"Down"},   {41, L""},       {44, L""},          {45, L"Insert"},
        {48, L"0"},         {57, L"9"},      {65, L"A"},      {90, L"Z"},         {93, L"Application"},
        {96, L"Num 0"},     {105, L"Num 9"}, {106, L"Num *"}, {107, L"Num +"},    {109, L"Num -"},
        {110, L"Num Del"},  {111, L"Num /"}, {112, L"F1"},    {123, L"F12"},      {186, L";"},
        {187, L"="},        {188, L","},     {189, L"-"},     {190, L"."},        {191, L"/"},
        {192, L"`"},        {219, L"["},     {220, L"\\"},    {221, L"]"},        {222, L"'"},
        {223, L""},         {124, nullptr},  {47, nullptr},   {255, nullptr},     {0, nullptr},
    };
    for (const Case& c : cases) {
        ::SetWindowText(record, L"before");
        // The key is translated directly, without the simulated keyboard, so codes that no real
        // key sends, such as 0 and 255, can be tried too. The field is set to "before" each time,
        // which tells a cleared field from an untouched one.
        page.TranslateKey(kRecordEdit, c.vk);
        EXPECT_EQ(Text(record), CString(c.text != nullptr ? c.text : L"before")) << "key " << c.vk;
    }
}

TEST_F(SetShortCutDlgTest, ClickingAFieldGivesTheOtherInvalidFieldItsLastValidText) {
    CSetShortCutDlg& page = OpenPage();
    // Ctrl alone leaves the exit field with a text that is no complete combination, the state the
    // click on the other field has to repair.
    Press(page, kExitEdit, {VK_CONTROL}, 0);
    ASSERT_EQ(FieldText(page, kExitEdit), CString(L"Ctrl + "));
    ::PostMessage(Field(page, kRecordEdit), WM_LBUTTONDOWN, 0, 0);
    PumpInput();
    EXPECT_FALSE(Centred(page, kRecordEdit)) << "the clicked field aligns left";
    EXPECT_EQ(FieldText(page, kExitEdit), CString(L"Esc"));
    EXPECT_TRUE(Centred(page, kExitEdit));
}

TEST_F(SetShortCutDlgTest, OkStoresValidTextsWithTheirCapturedValuesAndCancelNothing) {
    UserSettings* settings = UserSettings::Instance();
    struct Case {
        const char* name;
        std::function<void(CSetShortCutDlg&)> act;
        int button;
        const wchar_t* recordText;
        int recordValue;
        const wchar_t* exitText;
        int exitValue;
    };
    // Alt+Q is stored as 81 + 18 = 99. Where the record value stays 999, OK or Cancel has left the
    // setting alone. In the last case the F7 capture, 118, must not survive the defaults, so the
    // exit value is 27 again.
    const Case cases[] = {
        {"captured, OK", [](CSetShortCutDlg& p) { Press(p, kRecordEdit, {VK_MENU}, 'Q'); }, IDOK, L"Alt + Q",
         81 + 18, L"Esc", 27},
        {"captured, Cancel", [](CSetShortCutDlg& p) { Press(p, kRecordEdit, {VK_MENU}, 'Q'); }, IDCANCEL,
         L"Ctrl + Shift + S", 999, L"Esc", 27},
        {"unchanged, OK keeps the values", [](CSetShortCutDlg&) {}, IDOK, L"Ctrl + Shift + S", 999, L"Esc",
         27},
        {"a modifier alone is not stored", [](CSetShortCutDlg& p) { Press(p, kExitEdit, {VK_CONTROL}, 0); },
         IDOK, L"Ctrl + Shift + S", 999, L"Esc", 27},
        {"defaults win over a capture",
         [](CSetShortCutDlg& p) {
             Press(p, kExitEdit, {}, VK_F7);
             ::SendMessage(p.m_hWnd, WM_COMMAND, kDefault, 0);
         },
         IDOK, L"Alt + A", 83, L"Esc", 27},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        settings->SetRecordScreenShortCutKey(L"Ctrl + Shift + S");
        // A stale value: only a capture on the page replaces it.
        settings->SetRecordScreenKeyValue(999);
        settings->SetExitFullScreenShortCutKey(L"Esc");
        settings->SetExitFullScreenKeyValue(27);
        CSetShortCutDlg& page = OpenPage();
        c.act(page);
        // The count runs on through the cases, so it is read just before the button and compared
        // by its difference.
        const int closes = Closes();
        ::SendMessage(page.m_hWnd, WM_COMMAND, static_cast<WPARAM>(c.button), 0);
        PumpInput();
        EXPECT_EQ(Closes(), closes + 1) << "OK and Cancel close the settings window";
        // The page has gone with the settings window, so the checks from here on read the settings
        // and no longer use the page reference.
        EXPECT_EQ(CSettingsDlg::Exists(), 0);
        EXPECT_EQ(settings->GetRecordScreenShortCutKey(), CString(c.recordText));
        EXPECT_EQ(settings->GetRecordScreenKeyValue(), c.recordValue);
        EXPECT_EQ(settings->GetExitFullScreenShortCutKey(), CString(c.exitText));
        EXPECT_EQ(settings->GetExitFullScreenKeyValue(), c.exitValue);
        ui::headless::ResetInput();
    }
}

// Asking a render panel that does not exist would make one with no window.
TEST_F(SetShortCutDlgTest, WithoutARenderPanelNoneIsMade) {
    CSetShortCutDlg& page = OpenPage();
    ::SendMessage(page.m_hWnd, WM_COMMAND, IDCANCEL, 0);
    PumpInput();
    EXPECT_EQ(CRenderDlg::Exists(), 0);
}

// Opening suspends the panel's hot keys (and nothing is owned on the display); every way out resumes them.
TEST_F(SetShortCutDlgTest, TheRenderPanelsHotKeysRestWhileThePageLives) {
    const struct {
        const char* name;
        // Each way looks up its window when it is called, because every round of the loop opens a
        // new settings window and a handle kept from earlier would be stale.
        std::function<void()> leave;
    } ways[] = {
        {"OK", [] { ::SendMessage(CSetShortCutDlg::Instance()->m_hWnd, WM_COMMAND, IDOK, 0); }},
        {"Cancel", [] { ::SendMessage(CSetShortCutDlg::Instance()->m_hWnd, WM_COMMAND, IDCANCEL, 0); }},
        {"another tab",
         [] { ::SendMessage(CSettingsDlg::Instance()->m_hWnd, WM_COMMAND, settingsid::kBaseTab, 0); }},
        {"the caption close",
         [] { ::SendMessage(CSettingsDlg::Instance()->m_hWnd, WM_SYSCOMMAND, SC_CLOSE, 0); }},
        {"the window destroyed",
         [] {
             CSettingsDlg::Instance()->DestroyWindow();
             CSettingsDlg::Release();
         }},
    };
    // One panel serves all the rounds, so a way out that failed to resume its hot keys would show
    // at the end of its own round.
    CRenderDlg* panel = MakeRenderPanel();
    ASSERT_NE(panel, nullptr);
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        OpenPage();
        PumpInput();
        EXPECT_TRUE(panel->AreHotKeysSuspended());
        EXPECT_TRUE(ui::GlobalKeysSuspended());
        // A hot key reported now is not acted on.
        ::PostMessage(panel->m_hWnd, CRenderDlg::KeyStartMessage(), 0, static_cast<LPARAM>('S') << 16);
        // The message carries the key's code in the high word of its second parameter. It is
        // handled here, while the page is still open, and must leave the panel's key text empty.
        PumpInput();
        EXPECT_TRUE(panel->GetKeyText().IsEmpty());
        way.leave();
        PumpInput();
        EXPECT_EQ(CSetShortCutDlg::Exists(), 0);
        EXPECT_FALSE(panel->AreHotKeysSuspended());
        EXPECT_FALSE(ui::GlobalKeysSuspended());
        // Changing the tab ends the page but not the settings window, so a window that is still
        // there is removed before the next round opens its own.
        if (CSettingsDlg::Exists() != 0) {
            CSettingsDlg::Instance()->DestroyWindow();
            CSettingsDlg::Release();
            PumpInput();
        }
    }
    ::PostMessage(panel->m_hWnd, CRenderDlg::KeyStartMessage(), 0, static_cast<LPARAM>('S') << 16);
    // The same message now sets the key text, which shows that the empty text inside the loop came
    // from the suspension and not from a message the panel does not know.
    PumpInput();
    EXPECT_EQ(panel->GetKeyText(), CString(L"S")) << "acted on again";
}

TEST_F(SetShortCutDlgTest, ResumingWatchesTheStoredCombinations) {
    UserSettings* settings = UserSettings::Instance();
    settings->SetRecordScreenShortCutKey(L"Ctrl + Alt + Shift + Z");
    settings->SetRecordScreenKeyValue(90 + 51);
    settings->SetExitFullScreenShortCutKey(L"Shift + F2");
    settings->SetExitFullScreenKeyValue(113 + 16);
    // Taking the modifiers off the sums gives back the keys: 141 - 51 is 90, the code of Z, and
    // 129 - 16 is 113, the code of F2. The record combination comes first.
    const std::vector<ui::KeyCombination> expected = {{'Z', MOD_CONTROL | MOD_ALT | MOD_SHIFT},
                                                      {VK_F2, MOD_SHIFT}};
    EXPECT_EQ(CRenderDlg::StoredHotKeys(), expected);
    // A value that does not fit its text names no key.
    settings->SetExitFullScreenKeyValue(3);
    // With "Shift + F2" as its text, 3 is less than the 16 that Shift alone adds, so only the
    // record combination is left.
    EXPECT_EQ(CRenderDlg::StoredHotKeys().size(), 1u);
}

TEST_F(SetShortCutDlgTest, Renders) {
    CSetShortCutDlg& page = OpenPage();
    PumpInput();
    // Only the saving of the picture is checked; its content is not compared with anything.
    ASSERT_TRUE(ui::headless::SaveWindowPng(page.m_hWnd, RenderPath("SettingsHotKeyPage.png")));
}

}  // namespace
