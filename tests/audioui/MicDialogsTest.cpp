// The microphone set-up dialogs: centring on the desktop, the mixing-mode choice and what OK posts to the
// render panel, the help-page request, the tip's two buttons, and the two-microphone choice with its level
// bars against recording fakes of the sound module's parts.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "audioui/MicDialogs.h"
#include "core/RegistryFunctions.h"
#include "core/UserSettings.h"
#include "interfaces/RenderPanelMessages.h"
#include "platform/controls/Button.h"
#include "platform/ui/HeadlessBackend.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/WindowGeometry.h"
#include "tests/audioui/AudioUiTestSupport.h"

using namespace audiouitest;

namespace {

// Both settings changed here live in the process-wide UserSettings object, so they are put to
// known values before each test and put back afterwards; otherwise one test's choice would decide
// which radio the next one finds checked.
class MicDialogsTest : public AudioUiTest {
protected:
    void SetUp() override {
        AudioUiTest::SetUp();
        // With -1 neither mixing radio is checked; tests that need a choice store their own before
        // creating the dialog.
        UserSettings::Instance()->SetMixerFirstType(-1);
        // This name comes back as the first argument of OpenDevices in the journal of the
        // one-microphone dialog.
        UserSettings::Instance()->SetMicInput(CString(L"麦克风A"));
    }
    void TearDown() override {
        UserSettings::Instance()->SetMixerFirstType(-1);
        UserSettings::Instance()->SetMicInput(CString());
        AudioUiTest::TearDown();
    }
    // Only a full check counts; an unchecked or indeterminate button gives false.
    static bool Checked(CWnd& dialog, int id) {
        return ::IsDlgButtonChecked(dialog.m_hWnd, id) == BST_CHECKED;
    }
    // Sent, not posted: the handler has finished when this returns, so a test can look at the
    // settings and posts at once. The high word of wParam is zero, which for a button means
    // BN_CLICKED.
    static void Command(CWnd& dialog, int id) { dialog.SendMessage(WM_COMMAND, static_cast<WPARAM>(id), 0); }
};

// A popup without a frame, so that its client area is its window.
class PlainPopup : public CWnd {};

TEST_F(MicDialogsTest, CentringAddsFifteenToTheClientHeightAndHalvesWithIntegers) {
    // Both sizes are odd so that the division by two leaves a remainder in each direction.
    ui::headless::SetScreenSize(1001, 767);
    PlainPopup popup;
    // The popup is 200 by 101 at (3, 5). The start position must not matter, and the height
    // becomes 101 + 15 = 116, which puts the bottom edge at 325 + 116 = 441.
    ASSERT_TRUE(popup.CreateEx(0, L"Static", L"", WS_POPUP, CRect(3, 5, 203, 106), nullptr, 0));
    CentreMicDialog(popup);
    CRect window;
    popup.GetWindowRect(&window);
    // (1001 - 200) / 2 = 400, (767 - 116) / 2 = 325: the halves are truncated.
    EXPECT_EQ(window, CRect(400, 325, 600, 441));
    popup.DestroyWindow();
}

TEST_F(MicDialogsTest, EveryDialogOpensCentredOnAnOddDesktop) {
    // An odd desktop shows the truncation again, this time through each dialog's own opening code
    // instead of a direct call of CentreMicDialog.
    ui::headless::SetScreenSize(1025, 767);
    MicList two({"USB Mic", "Line In"});
    struct Case {
        const char* name;
        std::function<std::unique_ptr<CDialog>()> make;
        UINT templateId;
    };
    const Case cases[] = {
        {"305", [] { return std::make_unique<CSetMICInputDlg>(); }, IDD_SET_MIC_INPUT},
        {"309", [] { return std::make_unique<CSetMicInputTip>(); }, IDD_SET_MIC_INPUT_TIP},
        {"311", [&] { return std::make_unique<CSetOneMicDlg>(0, &two.list); }, IDD_SET_ONE_MIC},
        {"312", [] { return std::make_unique<CSetMicInputTipWin7>(); }, IDD_SET_MIC_INPUT_TIP_WIN7},
    };
    for (const Case& c : cases) {
        std::unique_ptr<CDialog> dialog = c.make();
        ASSERT_TRUE(dialog->Create(c.templateId)) << c.name;
        CRect window;
        dialog->GetWindowRect(&window);
        // The expected position is worked out from the size the window ended up with, so no
        // template size is written down here. For a width of 300, say, left would be 725 / 2 =
        // 362.
        EXPECT_EQ(window.left, (1025 - window.Width()) / 2) << c.name;
        EXPECT_EQ(window.top, (767 - window.Height()) / 2) << c.name;
        dialog->DestroyWindow();
    }
}

TEST_F(MicDialogsTest, MixingModeChecksItsRadioAndOkStoresTheChoiceAndPostsMicSetup) {
    struct Case {
        int stored;
        int click;  // 0: no click before OK
        bool hardware, software;
        int storedAfterOk;
    };
    // The cast of 4294967295 gives -1. When no radio is checked, OK leaves the setting alone: -1
    // stays -1 and 0 stays 0. Otherwise the checked radio decides, 1 for hardware and 2 for
    // software, so a stored 2 with a click on hardware ends as 1. The checked columns describe the
    // dialog before the click.
    const Case cases[] = {
        {1, 0, true, false, 1},
        {2, 0, false, true, 2},
        {static_cast<int>(4294967295u), 0, false, false, static_cast<int>(4294967295u)},
        {0, 0, false, false, 0},
        {static_cast<int>(4294967295u), IDC_RADIO_SOFTWARE_MIX, false, false, 2},
        {2, IDC_RADIO_HARDWARE_MIX, false, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "stored " << c.stored << ", click " << c.click);
        UserSettings::Instance()->SetMixerFirstType(c.stored);
        // The panel gathers posts across the whole test, so the count of one below holds only if
        // each case starts empty.
        panel.posts.clear();
        CSetMICInputDlg dialog;
        ASSERT_TRUE(dialog.Create(IDD_SET_MIC_INPUT));
        EXPECT_EQ(Checked(dialog, IDC_RADIO_HARDWARE_MIX), c.hardware);
        EXPECT_EQ(Checked(dialog, IDC_RADIO_SOFTWARE_MIX), c.software);
        // CheckRadioButton moves the mark without sending the dialog a command, so the choice can
        // reach the settings only when OK reads the radios.
        if (c.click != 0)
            ::CheckRadioButton(dialog.m_hWnd, IDC_RADIO_SOFTWARE_MIX, IDC_RADIO_HARDWARE_MIX, c.click);
        Command(dialog, IDOK);
        EXPECT_EQ(UserSettings::Instance()->GetMixerFirstType(), c.storedAfterOk);
        // Asserted, not expected, because the next lines index the first post and an empty vector
        // has none.
        ASSERT_EQ(panel.posts.size(), 1u);
        EXPECT_EQ(panel.posts[0].message, renderpanel::WM_USER_MIC_SETUP);
        EXPECT_EQ(panel.posts[0].wParam, 1u);
        dialog.DestroyWindow();
    }
}

// The radio is moved from hardware to software first, so a Cancel that stored anything would turn
// the 1 into a 2.
TEST_F(MicDialogsTest, CancelOfTheMixingChoicePostsNothingAndStoresNothing) {
    UserSettings::Instance()->SetMixerFirstType(1);
    CSetMICInputDlg dialog;
    ASSERT_TRUE(dialog.Create(IDD_SET_MIC_INPUT));
    ::CheckRadioButton(dialog.m_hWnd, IDC_RADIO_SOFTWARE_MIX, IDC_RADIO_HARDWARE_MIX, IDC_RADIO_SOFTWARE_MIX);
    Command(dialog, IDCANCEL);
    EXPECT_EQ(UserSettings::Instance()->GetMixerFirstType(), 1);
    EXPECT_TRUE(panel.posts.empty());
}

TEST_F(MicDialogsTest, WithoutTheRenderPanelOkStillStoresAndCloses) {
    // Replaces the recording panel that the fixture installed; OK then has no window to post to
    // and must still finish its other steps.
    SoundTestNeighbours::InstallRenderPanel(nullptr);
    UserSettings::Instance()->SetMixerFirstType(2);
    CSetMICInputDlg dialog;
    ASSERT_TRUE(dialog.Create(IDD_SET_MIC_INPUT));
    Command(dialog, IDOK);
    EXPECT_EQ(UserSettings::Instance()->GetMixerFirstType(), 2);
    // Create opened the dialog without a modal loop, so there is no result to look at; that it
    // closed is seen from the window no longer being visible.
    EXPECT_FALSE(::IsWindowVisible(dialog.m_hWnd));
}

TEST_F(MicDialogsTest, NewerSystemTipPostsTheHelpRequestOnlyOnOk) {
    // Both buttons run through the same steps, with a fresh dialog and an empty post list each
    // time, so a request left from OK cannot be taken for one from Cancel.
    for (const int id : {IDOK, IDCANCEL}) {
        panel.posts.clear();
        CSetMicInputTipWin7 dialog;
        ASSERT_TRUE(dialog.Create(IDD_SET_MIC_INPUT_TIP_WIN7));
        Command(dialog, id);
        if (id == IDOK) {
            ASSERT_EQ(panel.posts.size(), 1u);
            EXPECT_EQ(panel.posts[0].message, renderpanel::WM_USER_SHOW_MIC_TIP);
        } else {
            EXPECT_TRUE(panel.posts.empty());
        }
        dialog.DestroyWindow();
    }
}

// Presses a button from inside the modal loop.
class PressingTip : public CSetMicInputTip {
public:
    explicit PressingTip(int id) : m_id(id) {}
    // The base class runs first, so the tip is fully set up before its button is pressed.
    BOOL OnInitDialog() override {
        CSetMicInputTip::OnInitDialog();
        // Posted so that it waits in the queue until DoModal's loop is running; sent from here, it
        // would end the dialog while it is still being initialised.
        PostMessage(WM_COMMAND, static_cast<WPARAM>(m_id), 0);
        return TRUE;
    }

private:
    int m_id;
};

TEST_F(MicDialogsTest, TipClosesWithEitherButton) {
    for (const int id : {IDOK, IDCANCEL}) {
        PressingTip tip(id);
        // DoModal blocks until the posted command arrives and then returns the id of the button,
        // which tells OK from Cancel.
        EXPECT_EQ(tip.DoModal(), id);
        EXPECT_EQ(tip.m_hWnd, nullptr);
    }
    // Unlike 312, this tip asks the render panel for nothing, whichever button closes it.
    EXPECT_TRUE(panel.posts.empty());
}

TEST_F(MicDialogsTest, OpenMicSetupShowsTheNewerSystemsTip) {
    // The port answers as a newer system: the render panel's choice opens 312, whose OK asks for the help
    // page.
    ASSERT_TRUE(IsVistaOrLater());
    // OpenMicSetup does not return while its dialog is open, so the test cannot press a button
    // after calling it. This helper window receives a message queued beforehand, and its handler
    // acts on the dialog from inside the modal loop.
    const HWND helper = uitest::MakeWindow();
    ASSERT_NE(helper, nullptr);
    constexpr UINT kPress = WM_USER + 200;
    CString caption;
    int items = 0;
    // Capturing the locals by reference works because the handler runs during OpenMicSetup, while
    // this function's frame is still alive.
    uitest::Recorder::Get().On(helper, kPress, [&](HWND, WPARAM, LPARAM) -> LRESULT {
        // Runs inside the dialog's modal loop.
        const HWND dialog = ::GetActiveWindow();
        wchar_t text[32] = {};
        ::GetWindowText(dialog, text, 32);
        caption = text;
        // The hardware radio tells the two dialogs apart: 305 has it, 312 does not. The number is
        // read before OK is sent, while the dialog is still open.
        items = ::GetDlgItem(dialog, IDC_RADIO_HARDWARE_MIX) != nullptr ? 305 : 312;
        ::SendMessage(dialog, WM_COMMAND, IDOK, 0);
        return 0;
    });
    ::PostMessage(helper, kPress, 0, 0);
    // The result of the modal dialog comes through unchanged, so the caller sees which button
    // closed it.
    EXPECT_EQ(OpenMicSetup(), IDOK);
    EXPECT_EQ(caption, CString(L"提示"));
    EXPECT_EQ(items, 312);
    ASSERT_EQ(panel.posts.size(), 1u);
    EXPECT_EQ(panel.posts[0].message, renderpanel::WM_USER_SHOW_MIC_TIP);
    ::DestroyWindow(helper);
}

TEST_F(MicDialogsTest, TheMixerPageReachesTheTipThroughItsOpener) {
    // Same arrangement as in the previous test: the helper's message is queued before the blocking
    // call and handled inside the tip's modal loop.
    const HWND helper = uitest::MakeWindow();
    ASSERT_NE(helper, nullptr);
    constexpr UINT kPress = WM_USER + 201;
    bool explained = false;
    uitest::Recorder::Get().On(helper, kPress, [&](HWND, WPARAM, LPARAM) -> LRESULT {
        const HWND dialog = ::GetActiveWindow();
        // 309's headings name both modes; it offers no choice.
        explained = ItemText(dialog, 1398) == CString(L"硬件混音") &&
                    ItemText(dialog, 1399) == CString(L"软件混音") &&
                    ::GetDlgItem(dialog, IDC_RADIO_SOFTWARE_MIX) == nullptr;
        ::SendMessage(dialog, WM_COMMAND, IDCANCEL, 0);
        return 0;
    });
    ::PostMessage(helper, kPress, 0, 0);
    // The opener is given no parent window, and it hands back the Cancel that the handler sent.
    EXPECT_EQ(MicInputTipOpener().OpenMicInputTip(nullptr), IDCANCEL);
    EXPECT_TRUE(explained);
    EXPECT_TRUE(panel.posts.empty());
    ::DestroyWindow(helper);
}

TEST_F(MicDialogsTest, OneMicRadiosTakeOnlyTheNamesTheListHolds) {
    // A list that exists but holds no names; the cases treat it differently from a null list.
    MicList none({});
    MicList one({"USB 麦克风"});
    MicList three({"USB Mic", "Line In", "Webcam"});
    struct Case {
        const char* name;
        const DeviceList* list;
        int inUse;
        const wchar_t* first;
        const wchar_t* second;
        bool firstChecked, secondChecked;
    };
    // A radio whose name is not in the list keeps its default label, and a third name is never
    // shown. The check follows the index, not the names: with one name and index 1 the second
    // radio is checked although it still reads "麦克风2". Index 2 and -1 check neither. An empty list
    // with index 0 checks the first radio, but a null list checks none.
    const Case cases[] = {
        {"no list", nullptr, 0, L"麦克风1", L"麦克风2", false, false},
        {"empty list", &none.list, 0, L"麦克风1", L"麦克风2", true, false},
        {"one name", &one.list, 0, L"USB 麦克风", L"麦克风2", true, false},
        {"one name, second in use", &one.list, 1, L"USB 麦克风", L"麦克风2", false, true},
        {"three names", &three.list, 0, L"USB Mic", L"Line In", true, false},
        {"three names, second in use", &three.list, 1, L"USB Mic", L"Line In", false, true},
        {"index 2", &three.list, 2, L"USB Mic", L"Line In", false, false},
        {"index -1", &three.list, -1, L"USB Mic", L"Line In", false, false},
    };
    for (const Case& c : cases) {
        CSetOneMicDlg dialog(c.inUse, c.list);
        ASSERT_TRUE(dialog.Create(IDD_SET_ONE_MIC)) << c.name;
        EXPECT_EQ(ItemText(dialog.m_hWnd, IDC_RADIO_MIC1), CString(c.first)) << c.name;
        EXPECT_EQ(ItemText(dialog.m_hWnd, IDC_RADIO_MIC2), CString(c.second)) << c.name;
        EXPECT_EQ(Checked(dialog, IDC_RADIO_MIC1), c.firstChecked) << c.name;
        EXPECT_EQ(Checked(dialog, IDC_RADIO_MIC2), c.secondChecked) << c.name;
        dialog.DestroyWindow();
    }
}

TEST_F(MicDialogsTest, OneMicOpensTheStoredDeviceAndMonitorsUntilDestroyed) {
    MicList two({"USB Mic", "Line In"});
    {
        // The inner block ends the dialog's life without a call to DestroyWindow, so the closing
        // calls in the journal come from its destructor.
        CSetOneMicDlg dialog(0, &two.list);
        ASSERT_TRUE(dialog.Create(IDD_SET_ONE_MIC));
        EXPECT_TRUE(dialog.IsMonitoring());
        // The dialog has several base classes, and the interface part may lie at another address
        // than the object itself; the cast gives the address that was registered.
        EXPECT_EQ(audio.listener, static_cast<IMicValueListener*>(&dialog));
        // Opening first runs the three stopping steps, even though nothing is being monitored yet,
        // then opens the stored device with no playback device. The listener is set before the
        // monitor starts, so the first level already has a receiver, and levels are switched on
        // last.
        const Journal opened = {"audio.EnableLevelMonitor(0)",    "audio.SetMicValueListener(null)",
                                "base.StopLevelMonitor",          "base.OpenDevices(麦克风A,null)",
                                "audio.SetMicValueListener(set)", "base.StartLevelMonitor",
                                "audio.EnableLevelMonitor(1)"};
        EXPECT_EQ(journal, opened);
        // Drops the opening calls, so that what remains after the block belongs to closing alone.
        journal.clear();
    }
    // The same three steps that begin the opening. Levels are switched off and the listener taken
    // away before the monitor stops, so the module keeps no pointer to a dialog that is going
    // away.
    const Journal closed = {"audio.EnableLevelMonitor(0)", "audio.SetMicValueListener(null)",
                            "base.StopLevelMonitor"};
    EXPECT_EQ(journal, closed);
    EXPECT_EQ(audio.listener, nullptr);
}

TEST_F(MicDialogsTest, OneMicLevelsGoToTheBarOfTheMicrophoneInUse) {
    MicList two({"USB Mic", "Line In"});
    struct Case {
        int inUse;
        int level;
        int bar1, bar2;
    };
    // Only levels from 1 to 100 move a bar: 100 is shown, while -1 and 101 are dropped. With index
    // 2 no bar belongs to the microphone, so a level of 60 leaves both at 0.
    const Case cases[] = {
        {0, 40, 40, 0}, {1, 40, 0, 40}, {0, 0, 0, 0},     {1, -1, 0, 0},
        {0, 101, 0, 0}, {2, 60, 0, 0},  {0, 100, 100, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "in use " << c.inUse << ", level " << c.level);
        CSetOneMicDlg dialog(c.inUse, &two.list);
        ASSERT_TRUE(dialog.Create(IDD_SET_ONE_MIC));
        ASSERT_NE(audio.listener, nullptr);
        audio.listener->OnMicValue(c.level);
        // The bars are read only after the queue has been worked off, because a level takes effect
        // through the dialog's messages and not inside OnMicValue.
        uitest::Pump();
        EXPECT_EQ(ProgressPos(dialog.m_hWnd, IDC_PROGRESS_MIC1), c.bar1);
        EXPECT_EQ(ProgressPos(dialog.m_hWnd, IDC_PROGRESS_MIC2), c.bar2);
        // This depends on the level alone: with index 2 and level 60 the dialog has seen a level
        // although neither bar moved.
        EXPECT_EQ(dialog.HasSeenLevel(), c.level > 0 && c.level <= 100);
        dialog.DestroyWindow();
    }
}

// The call goes straight to the system and not through the dialog's own DestroyWindow, so the
// stopping must hang on the window's destruction. The C++ object is still alive afterwards, which
// lets the test ask it whether it is monitoring.
TEST_F(MicDialogsTest, AWindowDestroyedFromOutsideStillStopsTheMonitor) {
    MicList two({"USB Mic", "Line In"});
    CSetOneMicDlg dialog(0, &two.list);
    ASSERT_TRUE(dialog.Create(IDD_SET_ONE_MIC));
    ASSERT_NE(audio.listener, nullptr);
    ::DestroyWindow(dialog.m_hWnd);
    EXPECT_EQ(audio.listener, nullptr);
    EXPECT_FALSE(dialog.IsMonitoring());
}

TEST_F(MicDialogsTest, ALevelOfZeroLeavesTheBarWhereItWas) {
    MicList two({"USB Mic", "Line In"});
    CSetOneMicDlg dialog(1, &two.list);
    ASSERT_TRUE(dialog.Create(IDD_SET_ONE_MIC));
    // Both levels are delivered before the pump. The 0 is ignored and not drawn as an empty bar,
    // so the 55 survives; in the table above a lone 0 shows 0 only because the bar began there.
    audio.listener->OnMicValue(55);
    audio.listener->OnMicValue(0);
    uitest::Pump();
    EXPECT_EQ(ProgressPos(dialog.m_hWnd, IDC_PROGRESS_MIC2), 55);
}

TEST_F(MicDialogsTest, ClickingTheOtherRadioStartsSoftMixingWithItsNameAndTheBarFollows) {
    MicList two({"USB Mic", "Line In"});
    // The mixer answers with the same list and index 1, while the dialog below starts with index
    // 0, so a change of the microphone in use can be seen.
    mixer.answerList = &two.list;
    mixer.answerIndex = 1;
    CSetOneMicDlg dialog(0, &two.list);
    ASSERT_TRUE(dialog.Create(IDD_SET_ONE_MIC));
    // Leaves out the calls made while opening, so the comparison below covers the click alone.
    journal.clear();

    // A click on the radio checks it, then its command reaches the dialog.
    ::CheckRadioButton(dialog.m_hWnd, IDC_RADIO_MIC1, IDC_RADIO_MIC2, IDC_RADIO_MIC2);
    Command(dialog, IDC_RADIO_MIC2);
    // The whole journal is compared: choosing a microphone makes this one call and neither reopens
    // the devices nor restarts the monitor.
    EXPECT_EQ(journal, Journal{"mixer.StartSoftMixing(Line In)"});
    // These are the values the dialog puts into the index and the switch before it passes their
    // addresses to the mixer: no index yet, and mixing on.
    EXPECT_EQ(mixer.presetIndex, -1);
    EXPECT_TRUE(mixer.presetOn);
    EXPECT_EQ(dialog.GetMicInUse(), 1);
    // The new index takes effect at once: the listener registered at opening is still in place,
    // and its levels now go to the second bar.
    audio.listener->OnMicValue(70);
    uitest::Pump();
    EXPECT_EQ(ProgressPos(dialog.m_hWnd, IDC_PROGRESS_MIC1), 0);
    EXPECT_EQ(ProgressPos(dialog.m_hWnd, IDC_PROGRESS_MIC2), 70);

    // The command of a radio that is not checked does nothing.
    journal.clear();
    Command(dialog, IDC_RADIO_MIC1);
    EXPECT_TRUE(journal.empty());
}

TEST_F(MicDialogsTest, AFailedChoiceKeepsTheBarAndWithoutTheMixerNothingIsCalled) {
    MicList two({"USB Mic", "Line In"});
    // A refusal together with index -1: the dialog must not take over the index, so GetMicInUse
    // stays 0 even though the second radio is now checked.
    mixer.answer = false;
    mixer.answerIndex = -1;
    CSetOneMicDlg dialog(0, &two.list);
    ASSERT_TRUE(dialog.Create(IDD_SET_ONE_MIC));
    ::CheckRadioButton(dialog.m_hWnd, IDC_RADIO_MIC1, IDC_RADIO_MIC2, IDC_RADIO_MIC2);
    Command(dialog, IDC_RADIO_MIC2);
    EXPECT_EQ(dialog.GetMicInUse(), 0);

    // The second radio is still checked from above, so this command is not turned away for lack of
    // a check; it gets as far as the null mixer pointer and ends there.
    partMixer.store(nullptr);
    journal.clear();
    Command(dialog, IDC_RADIO_MIC2);
    EXPECT_TRUE(journal.empty());
}

TEST_F(MicDialogsTest, OneMicWithoutTheSoundModuleStillOpens) {
    // All three pointers are cleared before the dialog is built, and it gets no list either, so
    // opening must manage with default labels and without any call to the module.
    partAudio.store(nullptr);
    partBase.store(nullptr);
    partMixer.store(nullptr);
    CSetOneMicDlg dialog(0, nullptr);
    ASSERT_TRUE(dialog.Create(IDD_SET_ONE_MIC));
    // Without the parts there is nothing to start, so the dialog does not report monitoring, and
    // destroying it has nothing to stop.
    EXPECT_FALSE(dialog.IsMonitoring());
    EXPECT_TRUE(journal.empty());
    dialog.DestroyWindow();
}

}  // namespace
