// The render panel headless in a plain parent, its control bar from a small skin written by the test and a
// spy for the right-hand panel: the player messages against buttons, player state, progress and texts; the
// previous and next buttons held until the next song starts; the stop confirmation answered no at each step;
// the frame clock's ticks bringing frames into the preview; the song length freed when its message is
// dropped; the song's state told to the panel's listener, handled from the panel's own queue.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/StringTable.h"
#include "core/UserSettings.h"
#include "karaoke/SongPlayState.h"
#include "karaoke/SongStateListener.h"
#include "platform/controls/CommonControls.h"
#include "platform/image/ImageEncoder.h"
#include "platform/mfc/DialogTemplate.h"
#include "platform/mfc/DialogWindow.h"
#include "platform/sys/Clock.h"
#include "platform/ui/GlobalKeys.h"
#include "platform/ui/HeadlessBackend.h"
#include "platform/ui/HeadlessInput.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Painting.h"
#include "platform/ui/RemoteInternals.h"
#include "platform/ui/VirtualKeys.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowState.h"
#include "renderpanel/RenderDlg.h"
#include "skin/SkinButton.h"
#include "tests/common/BuildPaths.h"
#include "tests/common/NullRenderPanelHosts.h"
#include "tests/common/NullRenderRoles.h"
#include "tests/common/TestSupport.h"
#include "tests/renderpanel/RenderPanelFixture.h"
#include "tests/ui/UiTestSupport.h"
#include "video/FrameClock.h"
#include "video/FrameNeighbours.h"
#include "video/FrameOutput.h"
#include "video/SourceAgentCenter.h"

namespace {

// The test double answers the panel's questions from plain fields that a test sets beforehand and
// writes the panel's commands into lists, so a test can compare exactly what was asked and in
// which order. The null bases fill in the rest of the interfaces; songState and stateListener,
// which the tests read, are inherited from them.
struct SpyRightPanel : testing_support::NullRenderRoles,
                       testing_support::NullCaptureModuleHost,
                       testing_support::NullKeyShiftHost {
    bool RightPanelExists() override { return exists; }
    int GetRightPage() override { return page; }
    int GetSongPosition() override { return position; }
    CString GetSongTitle() override { return L"Song Singer"; }
    void ResumeSong() override { calls.push_back("resume"); }
    void PauseSongPlayer() override { calls.push_back("pause"); }
    void PlayOrStopSong() override { calls.push_back("play"); }
    void PlayPreviousSong() override { calls.push_back("previous"); }
    void PlayNextSong() override { calls.push_back("next"); }
    void StopSong() override { calls.push_back("stop"); }
    void PlaySelectedSong() override { calls.push_back("selected"); }
    int GetMediaPlayState() override { return mediaState; }
    // Changes the state as well as recording the call, so a panel that asks again after stopping
    // no longer finds the 2 or 3 the tests use for running media.
    void StopMedia() override {
        calls.push_back("stop media");
        mediaState = 1;
    }
    bool IsRecording() override { return recording; }
    void StopRecording() override {
        calls.push_back("stop recording");
        recording = false;
    }
    bool IsScreenCaptureRecording() override { return capturing; }
    void StopScreenCapture() override {
        calls.push_back("stop capture");
        capturing = false;
    }
    void PostTrackSwitch(int value) override { trackSwitches.push_back(value); }
    bool SongPlayerExists() override { return songPlayer; }
    bool IsKeyShiftOn() override { return keyShiftOn; }
    // Counts calls and not changes, so a panel that switched the key shift on while it was already
    // on would show up in the count.
    void SwitchKeyShift(bool on) override {
        keyShiftOn = on;
        ++keyShiftSwitches;
    }
    void SetKeyShift(float semitones) override { shifts.push_back(semitones); }
    void SetHostPipRect(const RECT& rect) override { hostRects.push_back(rect); }
    // The screen-capture module.
    bool Exists() override { return captureModule; }
    void Create() override { captureModule = true; }
    void SendUserFolder() override { ++userFolderSent; }
    void OnKeyStart(const CString& text, int code) override { keys.emplace_back(text, code); }
    void Start() override { calls.push_back("start capture"); }
    void FastStart() override { calls.push_back("fast capture"); }
    // Worded differently from StopScreenCapture's "stop capture", because the panel has two ways
    // to end a capture. One begun with its own buttons ends here; one it merely hears of through
    // IsScreenCaptureRecording ends there.
    void Stop() override { calls.push_back("stop capture module"); }
    CString GetDownloadDecoderUrl() override { return L"https://decoder.example/"; }
    void OpenInBrowser(const CString& url) override { opened.push_back(url); }
    // Takes the scripted answers from the front, one for each box, and falls back to IDOK when
    // none are left. A test that expects a yes/no question therefore has to fill answers first, or
    // the panel receives a value that is neither yes nor no.
    int ShowMessageBox(const CString& text, const CString& caption, UINT type) override {
        boxes.push_back(text);
        captions.push_back(caption);
        types.push_back(type);
        const int answer = answers.empty() ? IDOK : answers.front();
        if (!answers.empty()) answers.erase(answers.begin());
        return answer;
    }
    // Notes the parent and then goes through ShowMessageBox, so boxes holds both kinds of question
    // while boxParents holds just those asked over a given window. An empty boxParents thus proves
    // that the ordinary box was used.
    int ShowMessageBoxOver(HWND parent, const CString& text, const CString& caption, UINT type) override {
        boxParents.push_back(parent);
        return ShowMessageBox(text, caption, type);
    }
    HWND GetSettingsWnd() override { return settingsWnd; }
    // Really shows or hides the window besides recording the call, because the panel's next step
    // depends on whether the settings window is visible.
    void ShowSettingsWnd(bool show) override {
        calls.push_back(show ? "show settings" : "hide settings");
        ShowWindow(settingsWnd, show ? SW_SHOW : SW_HIDE);
    }

    bool exists = true;
    // The tests treat 65382 and 65383 as song pages and 65390 as a page of another kind. The panel
    // asks for the page while it handles a message, so a test must set it before sending.
    int page = 65382;
    // In seconds: 75 is one minute and fifteen seconds, which the panel shows as 01:15 once a song
    // has started.
    int position = 75;
    int mediaState = 0;
    bool recording = false;
    bool capturing = false;
    std::vector<std::string> calls;
    std::vector<CString> boxes, captions, opened;
    std::vector<UINT> types;
    std::vector<HWND> boxParents;
    HWND settingsWnd = nullptr;
    std::vector<int> answers;
    std::vector<int> trackSwitches;
    bool songPlayer = true;
    bool keyShiftOn = false;
    int keyShiftSwitches = 0;
    std::vector<float> shifts;
    std::vector<RECT> hostRects;
    bool captureModule = false;
    int userFolderSent = 0;
    std::vector<std::pair<CString, int>> keys;
};

class RenderDlgTest : public renderpaneltest::RenderPanelFixture {
protected:
    // The base is built before the member m_spy, so the base constructor gets a reference to an
    // object that does not exist yet and may keep it but not use it. The two further roles are
    // filled in here in the body, where the spy is complete.
    RenderDlgTest() : RenderPanelFixture(m_spy) {
        m_panelHosts.capture = &m_spy;
        m_panelHosts.keyShift = &m_spy;
    }

    bool Enabled(int id) { return m_panel->GetButton(id)->IsWindowEnabled() != FALSE; }
    // SendMessage returns after the panel has handled the message, so a test can check the result
    // and the state at once. Whatever is posted instead needs uitest::Pump before it shows.
    LRESULT Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
        return SendMessage(m_panel->m_hWnd, message, wParam, lParam);
    }
    // The player unlocked, as the right-hand panel does once a song list is there.
    void Unlock() { Send(WM_USER_ENABLE_PLAYER_BUTTONS, 1, 0); }

    SpyRightPanel m_spy;
};

TEST_F(RenderDlgTest, StartsWithThePlayerButtonsOffAndInstallsItself) {
    EXPECT_EQ(m_panel->GetPlayState(), CRenderDlg::kStopped);
    for (int id : {ID_BT_PLAY, ID_BT_STOP, ID_BT_LAST, ID_BT_NEXT, ID_BT_BALANCE})
        EXPECT_FALSE(Enabled(id)) << id;
    // The lyric button is not among the buttons that wait for the player to be unlocked, so it
    // works from the start.
    EXPECT_TRUE(Enabled(ID_BT_LYRIC));
    // The panel makes its window known to the frame code by itself as it is created; nothing in
    // the test registers it.
    EXPECT_EQ(FrameNeighbours::RenderPanel().GetRenderPanelWnd(), m_panel->m_hWnd);
    EXPECT_EQ(GetParent(m_panel->Preview().m_hWnd), m_panel->m_hWnd);
    EXPECT_EQ(GetDlgCtrlID(m_panel->Preview().m_hWnd), static_cast<int>(IDC_PREVIEW));
    Unlock();
    for (int id : {ID_BT_PLAY, ID_BT_STOP, ID_BT_LAST, ID_BT_NEXT, ID_BT_BALANCE})
        EXPECT_TRUE(Enabled(id)) << id;
}

// The panel asks the parts it was handed as it was made, its play state among them; its window made again
// with other parts (the panel outlives its window), it asks those and no longer the first.
TEST_F(RenderDlgTest, MadeAgainWithOtherPartsItAsksThoseAndNotTheFirst) {
    // Compares addresses, not contents: the panel must work on the song state that belongs to its
    // hosts and not on a copy, or changes made by the player would not reach it.
    EXPECT_EQ(&m_panel->SongState(), &m_spy.songState);
    SpyRightPanel other;
    other.recording = true;
    // Only the window goes here. Without CRenderDlg::Release the panel object stays and has to
    // take the new hosts when its window is made again, which is the case under test.
    m_panel->DestroyWindow();
    m_panelHosts.roles = &other;
    m_panel =
        CreateRenderPanel(CWnd::FromHandle(m_main), RECT{0, 0, 480, 420}, m_recording, m_panelHosts.Hosts());
    ASSERT_NE(m_panel, nullptr);
    EXPECT_EQ(&m_panel->SongState(), &other.songState);
    // Gives StopAll a running song to find. With recording also set and the media state at 0 and
    // no capture, two stops remain: first the recording, then the song.
    other.songState.playerState.store(CSongPlayState::kPlaying);
    m_spy.calls.clear();
    m_panel->StopAll();
    EXPECT_EQ(other.calls, (std::vector<std::string>{"stop recording", "stop"}));
    EXPECT_TRUE(m_spy.calls.empty());
    // The panel goes before the parts it was handed.
    m_panel->DestroyWindow();
    // The local parts die at the end of this body, before the fixture's TearDown runs, so the
    // panel cannot be left for TearDown to release.
    CRenderDlg::Release();
}

// Handed other parts while its window lives (as when the main window that made them goes), the panel leaves
// the first song and hears the one it is handed now.
TEST_F(RenderDlgTest, HandedOtherPartsWhileItLivesItHearsTheSongTheyHand) {
    ASSERT_NE(m_spy.stateListener, nullptr) << "subscribed as the panel was made";
    SpyRightPanel other;
    m_panelHosts.roles = &other;
    // Swaps the hosts under a living window. The panel has to unsubscribe from the old song before
    // it loses sight of it, otherwise that song would keep a listener that no longer belongs to
    // it.
    m_panel->AttachHosts(m_panelHosts.Hosts());
    EXPECT_EQ(m_spy.stateListener, nullptr) << "left the first song";
    ASSERT_NE(other.stateListener, nullptr) << "subscribed to the song handed now";
    other.stateListener->OnSongOpening();
    uitest::Pump();
    EXPECT_EQ(m_panel->GetPlayState(), CRenderDlg::kOpening);
    // The panel goes before the parts it was handed.
    m_panel->DestroyWindow();
    EXPECT_EQ(other.stateListener, nullptr) << "taken back as the window goes";
    CRenderDlg::Release();
    // Takes up what is still queued while the local parts exist, so nothing from this test is
    // handled after they are gone.
    uitest::Pump();
}

// One panel goes through the whole table, so a row starts from the state the row before it left,
// and rows cannot be moved or removed without looking at their neighbours.
TEST_F(RenderDlgTest, PlayerMessagesDriveStateButtonsAndTexts) {
    Unlock();
    struct Step {
        const char* name;
        UINT message;
        WPARAM wParam;
        int page;
        LRESULT result;
        int state;
        int playButton;         // -1: not checked
        int stopEnabled;        // -1: not checked
        const wchar_t* length;  // null: not checked
    };
    // The pause on page 65390 comes after a resume and must leave the panel playing, with the play
    // button still at 1. A stop with 1 likewise changes nothing, while a stop with 0 resets the
    // text to 00:00. The first start shows 01:15 from the spy's position of 75.
    const Step steps[] = {
        {"opening", WM_USER_SONG_OPENING, 0, 65382, 0, CRenderDlg::kOpening, -1, -1, nullptr},
        {"started", WM_USER_SONG_STARTED, 1, 65382, 0, CRenderDlg::kPlaying, 1, 1, L"01:15"},
        {"paused", WM_USER_SONG_PAUSED, 0, 65382, 0, CRenderDlg::kPaused, 0, 1, nullptr},
        {"resumed", WM_USER_SONG_STARTED, 0, 65382, 0, CRenderDlg::kPlaying, 1, 1, nullptr},
        {"paused off the song pages", WM_USER_SONG_PAUSED, 0, 65390, 0, CRenderDlg::kPlaying, 1, 1, nullptr},
        {"stopped 1 changes nothing", WM_USER_SONG_STOPPED, 1, 65382, 0, CRenderDlg::kPlaying, 1, 1, nullptr},
        {"stopped", WM_USER_SONG_STOPPED, 0, 65382, 0, CRenderDlg::kStopped, 0, 0, L"00:00"},
        {"started again", WM_USER_SONG_STARTED, 1, 65382, 0, CRenderDlg::kPlaying, 1, 1, nullptr},
        {"ended", WM_USER_PROGRESS_RESET, 0, 65382, 0, CRenderDlg::kEnded, -1, -1, L"00:00"},
    };
    for (const Step& s : steps) {
        // Set before the message goes out, since the panel asks for the page during the handling.
        m_spy.page = s.page;
        EXPECT_EQ(Send(s.message, s.wParam), s.result) << s.name;
        EXPECT_EQ(m_panel->GetPlayState(), s.state) << s.name;
        if (s.playButton >= 0) {
            EXPECT_EQ(m_panel->GetButtonState(ID_BT_PLAY), s.playButton) << s.name;
        }
        if (s.stopEnabled >= 0) {
            EXPECT_EQ(Enabled(ID_BT_STOP), s.stopEnabled == 1) << s.name;
        }
        if (s.length != nullptr) {
            EXPECT_EQ(std::wstring(m_panel->GetPlayLengthText().GetString()), std::wstring(s.length))
                << s.name;
        }
    }
}

// The stop message carries its reason in wParam: 0 stops, 1 is ignored and 2 goes on to play the
// selected song. When the right-hand panel is gone, stop and pause return 1 and leave the state
// alone, but a start still counts, which is why the test ends in the playing state.
TEST_F(RenderDlgTest, StoppedWithTwoPlaysTheSelectedSongAndWithoutThePanelReportsFailure) {
    Unlock();
    Send(WM_USER_SONG_STARTED, 1);
    Send(WM_USER_SONG_STOPPED, 2);
    EXPECT_EQ(m_spy.calls, std::vector<std::string>{"selected"});
    m_spy.exists = false;
    Send(WM_USER_SONG_STARTED, 1);
    EXPECT_EQ(Send(WM_USER_SONG_STOPPED, 0), 1);
    EXPECT_EQ(Send(WM_USER_SONG_PAUSED, 0), 1);
    EXPECT_EQ(m_panel->GetPlayState(), CRenderDlg::kPlaying);
}

// The song session tells the panel's listener, subscribed while the panel's window lives; the panel takes
// each call up from its own queue after the session's call has returned, in the order told (a stop for the
// next song plays it only then, outside the session's own work). A call told as the window goes is dropped
// with its length record.
TEST_F(RenderDlgTest, TheSongsStateReachesThePanelThroughItsListenerAfterEachCall) {
    Unlock();
    m_spy.page = 65382;
    ISongStateListener* listener = m_spy.stateListener;
    ASSERT_NE(listener, nullptr) << "subscribed as the panel was made";
    using Tell = void (*)(ISongStateListener&);
    // The lambdas capture nothing, so they convert to plain function pointers and a table row can
    // hold one. The second argument of OnSongPlayState is what sets the local-media flag: 1 turns
    // it on, 0 turns it off.
    const Tell localFile = [](ISongStateListener& l) { l.OnSongPlayState(0, 1); };
    const Tell download = [](ISongStateListener& l) { l.OnSongPlayState(0, 0); };
    const Tell opening = [](ISongStateListener& l) { l.OnSongOpening(); };
    const Tell length = [](ISongStateListener& l) { l.OnSongLength(245.7, 12.4); };
    const Tell started = [](ISongStateListener& l) { l.OnSongStarted(); };
    const Tell progress = [](ISongStateListener& l) { l.OnSongProgress(); };
    const Tell paused = [](ISongStateListener& l) { l.OnSongPaused(); };
    const Tell stopped = [](ISongStateListener& l) { l.OnSongStopped(SongStopReason::kStopped); };
    const Tell next = [](ISongStateListener& l) { l.OnSongStopped(SongStopReason::kPlayNext); };
    struct Step {
        const char* name;
        Tell tell;
        int state;
        int playButton;  // -1: not checked
        int localMedia;  // the play state's local-media flag; -1: not checked
        std::vector<std::string> calls;
    };
    // The rows build on each other. The tick after the pause is the odd one: progress arriving
    // while the panel believes it is paused brings it back to playing, with the play button at 1
    // again.
    const Step steps[] = {
        {"a local file's play state", localFile, CRenderDlg::kStopped, -1, 1, {}},
        {"a downloaded song's play state", download, CRenderDlg::kStopped, -1, 0, {}},
        {"opening", opening, CRenderDlg::kOpening, -1, -1, {}},
        {"length", length, CRenderDlg::kLengthKnown, -1, -1, {}},
        {"started", started, CRenderDlg::kPlaying, 1, -1, {}},
        {"paused", paused, CRenderDlg::kPaused, 0, -1, {}},
        {"a tick after the pause", progress, CRenderDlg::kPlaying, 1, -1, {}},
        {"stopped", stopped, CRenderDlg::kStopped, 0, -1, {}},
        {"started again", started, CRenderDlg::kPlaying, 1, -1, {}},
        {"stopped for the next song", next, CRenderDlg::kStopped, 0, -1, {"selected"}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        // Kept so that the check right after the call can show that the panel has not moved yet.
        // Handling the call at once would run panel code inside the session, which is what posting
        // avoids.
        const int before = m_panel->GetPlayState();
        m_spy.calls.clear();
        s.tell(*listener);
        EXPECT_EQ(m_panel->GetPlayState(), before) << "nothing is handled inside the session's call";
        EXPECT_TRUE(m_spy.calls.empty());
        uitest::Pump();
        EXPECT_EQ(m_panel->GetPlayState(), s.state);
        if (s.playButton >= 0) {
            EXPECT_EQ(m_panel->GetButtonState(ID_BT_PLAY), s.playButton);
        }
        if (s.localMedia >= 0) {
            EXPECT_EQ(m_panel->SongState().localMtvItem.load(), s.localMedia == 1);
        }
        EXPECT_EQ(m_spy.calls, s.calls);
    }
    // The length told was 245.7 and the bar's maximum is 245, so the fraction is cut off and not
    // rounded up.
    EXPECT_EQ(m_panel->GetProgressMax(), 245) << "the length set the progress bar";

    // Left in the queue on purpose: the window is destroyed before the message is pumped, so the
    // length record has to be freed by the dropping of the message and not by the panel's handler.
    listener->OnSongLength(100, 1);
    m_panel->DestroyWindow();
    EXPECT_EQ(m_spy.stateListener, nullptr) << "taken back as the window goes";
    uitest::Pump();
}

// Three things are told apart here. On a song page the length fills the bar and the song label; on
// another page the message succeeds but touches neither; without the right-hand panel it also
// reports 1. The play state becomes kLengthKnown in all three cases.
TEST_F(RenderDlgTest, SongLengthOnAndOffTheSongPages) {
    const struct {
        const char* name;
        bool panel;
        int page;
        LRESULT result;
        int max, pos;
        const wchar_t* info;
    } cases[] = {
        {"song page", true, 65383, 0, 245, 12, L"Song Singer"},
        // Off the song pages the label keeps the panel's greeting.
        {"another page", true, 65390, 0, 100, 0, L"美声美色，畅享视听新体验！"},
        {"no right panel", false, 65383, 1, 100, 0, L"美声美色，畅享视听新体验！"},
    };
    for (const auto& c : cases) {
        // Destroying the window and releasing the object gives a new panel for each row, so the
        // bar's untouched values of 100 and 0 and the greeting are really the initial ones and not
        // left over from the row before.
        m_panel->DestroyWindow();
        CRenderDlg::Release();
        m_panel = CreateRenderPanel(CWnd::FromHandle(m_main), RECT{0, 0, 480, 420}, m_recording,
                                    m_panelHosts.Hosts());
        m_spy.exists = c.panel;
        m_spy.page = c.page;
        // Ownership goes to the panel with the message: the test does not delete the record, even
        // when the panel answers 1. On the song page 245.7 and 12.4 become a maximum of 245 and a
        // position of 12.
        auto* info = new SongLengthInfo{245.7, 12.4};
        EXPECT_EQ(Send(WM_USER_SONG_LENGTH, reinterpret_cast<WPARAM>(info)), c.result) << c.name;
        EXPECT_EQ(m_panel->GetPlayState(), CRenderDlg::kLengthKnown) << c.name;
        EXPECT_EQ(m_panel->GetProgressMax(), c.max) << c.name;
        EXPECT_EQ(m_panel->GetProgressPos(), c.pos) << c.name;
        EXPECT_EQ(std::wstring(m_panel->GetSongInfoText().GetString()), std::wstring(c.info)) << c.name;
    }
}

TEST_F(RenderDlgTest, APostedSongLengthIsFreedWhenTheMessageIsDropped) {
    // Posted and then dropped with the window: the sanitizer's leak check would name the information.
    const HWND panel = m_panel->m_hWnd;
    // PostSongLength makes the heap record itself and returns whether the post succeeded. After a
    // successful post the record belongs to the queued message.
    ASSERT_TRUE(PostSongLength(panel, 100, 1));
    m_panel->DestroyWindow();
    uitest::Pump();
    // The handle is now stale, so the post fails and no message exists that could own the record;
    // the function has to free it before it returns false.
    EXPECT_FALSE(PostSongLength(panel, 100, 1)) << "freed at once when the post fails";
}

// Which messages other processes may send is decided for a window class, not for a single window.
// The panel therefore needs its own class name, or opening its messages would open them for the
// program's other dialogs too.
TEST_F(RenderDlgTest, OtherProcessesAreJudgedByThePanelsOwnList) {
    // The panel has a class of its own, so its list is not the one of every other dialog.
    wchar_t className[64] = {};
    ASSERT_GT(GetClassName(m_panel->m_hWnd, className, 64), 0);
    EXPECT_EQ(std::wstring(className), std::wstring(kRenderPanelClass));
    for (const UINT message : renderpanel::kAcceptedFromOutside)
        EXPECT_TRUE(ui::detail::ClassAcceptsFromOutside(m_panel->m_hWnd, message)) << message;
    // The song length travels as a heap object: only this process may send it.
    EXPECT_FALSE(ui::detail::ClassAcceptsFromOutside(m_panel->m_hWnd, WM_USER_SONG_LENGTH));
    // Another dialog of the program takes none of the panel's messages.
    const HWND plain =
        CreateWindowEx(0, kDialogClassName, L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(plain, nullptr);
    EXPECT_FALSE(ui::detail::ClassAcceptsFromOutside(plain, WM_USER_SONG_STARTED));
    DestroyWindow(plain);
}

// The two buttons turn themselves off when pressed, so that a second press cannot ask for another
// song while the first change is under way. The started message releases them, also with wParam 0
// as sent here.
TEST_F(RenderDlgTest, PreviousAndNextAreHeldUntilTheNextSongStarts) {
    Unlock();
    Send(WM_USER_SONG_STARTED, 1);
    for (int id : {ID_BT_LAST, ID_BT_NEXT}) {
        // A zero high word in wParam is BN_CLICKED, so the bare button id is enough for the panel
        // to see a click.
        SendMessage(m_panel->m_hWnd, WM_COMMAND, static_cast<WPARAM>(id), 0);
        EXPECT_FALSE(Enabled(id)) << id;
        Send(WM_USER_SONG_STARTED, 0);
        EXPECT_TRUE(Enabled(id)) << id;
    }
    EXPECT_EQ(m_spy.calls, (std::vector<std::string>{"previous", "next"}));
}

// One button has three meanings, chosen by the play state: play when stopped, pause when playing,
// resume when paused. While a song is opening it does nothing, so an impatient click cannot start
// a second one.
TEST_F(RenderDlgTest, PlayButtonFollowsThePlayerState) {
    const struct {
        const char* name;
        UINT setup;
        bool unlock;
        std::vector<std::string> calls;
    } cases[] = {
        {"stopped and locked", 0, false, {}},
        {"stopped", 0, true, {"play"}},
        {"playing", WM_USER_SONG_STARTED, true, {"pause"}},
        {"paused", WM_USER_SONG_PAUSED, true, {"resume"}},
        {"opening", WM_USER_SONG_OPENING, true, {}},
    };
    for (const auto& c : cases) {
        Send(WM_USER_ENABLE_PLAYER_BUTTONS, c.unlock ? 1 : 0, 0);
        m_spy.calls.clear();
        // A pause only makes sense from a playing song, so that row starts one first.
        if (c.setup == WM_USER_SONG_PAUSED) Send(WM_USER_SONG_STARTED, 1);
        if (c.setup != 0) Send(c.setup, 1);
        // Cleared again after the setup, so the comparison below sees only what the button itself
        // caused.
        m_spy.calls.clear();
        // Called directly and not through the button window. In the locked row this shows that the
        // handler itself refuses, and not merely that a disabled button cannot be clicked.
        m_panel->OnBtnPlay();
        EXPECT_EQ(m_spy.calls, c.calls) << c.name;
        // Back to stopped, from where the next row sets up its own state.
        Send(WM_USER_SONG_STOPPED, 0);
    }
}

// Codes 1 to 5 each have a text of their own. Code 4 is the one that asks, with type 1
// (MB_OKCANCEL) where the others use 0 (MB_OK), and OK opens the decoder's page.
TEST_F(RenderDlgTest, PlayErrorsShowTheirTextAndCodeFourOffersTheDecoder) {
    const struct {
        WPARAM code;
        UINT text;
        UINT type;
    } cases[] = {{1, 966, 0}, {2, 965, 0}, {3, 970, 0}, {4, 893, 1}, {5, 1020, 0}};
    for (const auto& c : cases) {
        m_spy.boxes.clear();
        Send(WM_USER_PLAY_ERROR, c.code);
        ASSERT_EQ(m_spy.boxes.size(), 1u) << c.code;
        EXPECT_EQ(m_spy.boxes[0], LoadResString(c.text)) << c.code;
        EXPECT_EQ(m_spy.captions[0], LoadResString(637)) << c.code;
        EXPECT_EQ(m_spy.types.back(), c.type) << c.code;
    }
    // No answer was scripted, so the spy returned IDOK for every box; a single opened page shows
    // that codes other than 4 open nothing even when they are answered with OK.
    EXPECT_EQ(m_spy.opened, std::vector<CString>{CString(L"https://decoder.example/")});
    m_spy.boxes.clear();
    m_spy.answers = {IDCANCEL};
    Send(WM_USER_PLAY_ERROR, 4);
    EXPECT_EQ(m_spy.opened.size(), 1u) << "cancelled";
    for (WPARAM code : {0, 6, 9}) Send(WM_USER_PLAY_ERROR, code);
    // The one box left is the cancelled question from code 4; the codes 0, 6 and 9 added none.
    EXPECT_EQ(m_spy.boxes.size(), 1u) << "other codes show nothing";
}

TEST_F(RenderDlgTest, PlayStateSetsTheTrackButtonAndThePlayButton) {
    const struct {
        LPARAM lParam;
        bool balanceEnabled;
    } cases[] = {{0, true}, {1, false}, {2, true}, {3, true}};
    for (const auto& c : cases) {
        // Locks the buttons first, so a button found enabled afterwards was enabled by the
        // play-state message and not by an earlier row.
        Send(WM_USER_ENABLE_PLAYER_BUTTONS, 0, 0);
        Send(WM_USER_PLAY_STATE, 1, c.lParam);
        EXPECT_EQ(Enabled(ID_BT_BALANCE), c.balanceEnabled) << c.lParam;
        EXPECT_TRUE(Enabled(ID_BT_PLAY)) << c.lParam;
    }
}

// The order of the questions is recording, media, song, screen capture. The first of them that is
// running asks, and a yes there covers the remaining stops without further boxes.
TEST_F(RenderDlgTest, ConfirmStopAllAnsweredNoAtEachStepLeavesTheRestRunning) {
    // These are the values of IDNO and IDYES.
    const int kNo = 7, kYes = 6;
    const struct {
        const char* name;
        std::vector<int> answers;
        bool refused;
        std::vector<std::string> calls;
    } cases[] = {
        {"no to the recording", {kNo}, true, {}},
        {"yes stops everything without asking again",
         {kYes},
         false,
         {"stop recording", "stop media", "stop", "stop capture"}},
    };
    for (const auto& c : cases) {
        Unlock();
        Send(WM_USER_SONG_STARTED, 1);
        m_spy.recording = m_spy.capturing = true;
        m_spy.mediaState = 3;
        m_spy.calls.clear();
        m_spy.boxes.clear();
        m_spy.answers = c.answers;
        // True means that the user refused and the caller must not go on; false means that
        // everything is stopped or nothing was running.
        EXPECT_EQ(m_panel->ConfirmStopAll(0), c.refused) << c.name;
        EXPECT_EQ(m_spy.calls, c.calls) << c.name;
        EXPECT_EQ(m_spy.boxes.size(), 1u) << c.name;
        Send(WM_USER_SONG_STOPPED, 0);
    }
    // Without a recording, each later step asks in its turn; no stops there.
    const struct {
        const char* name;
        bool media, song, capture;
        UINT text;
    } steps[] = {
        {"media", true, true, true, 1013},
        {"song", false, true, true, 1013},
        {"capture", false, false, true, 1009},
    };
    // Each row switches off what comes earlier in the order, so the question reached first is the
    // one the row names. Media and song share text 1013, the capture has 1009.
    for (const auto& s : steps) {
        m_spy.recording = false;
        m_spy.mediaState = s.media ? 2 : 0;
        m_spy.capturing = s.capture;
        if (s.song) Send(WM_USER_SONG_STARTED, 1);
        m_spy.calls.clear();
        m_spy.boxes.clear();
        m_spy.answers = {kNo};
        EXPECT_TRUE(m_panel->ConfirmStopAll(0)) << s.name;
        EXPECT_TRUE(m_spy.calls.empty()) << s.name;
        ASSERT_EQ(m_spy.boxes.size(), 1u) << s.name;
        EXPECT_EQ(m_spy.boxes[0], LoadResString(s.text)) << s.name;
        // 36 is MB_YESNO (4) plus MB_ICONQUESTION (32).
        EXPECT_EQ(m_spy.types[0], 36u) << s.name;
        Send(WM_USER_SONG_STOPPED, 0);
    }
    // The loop has already left the recording and the media off and the song stopped; the capture
    // was the last thing still running.
    m_spy.capturing = false;
    m_spy.boxes.clear();
    EXPECT_FALSE(m_panel->ConfirmStopAll(0)) << "nothing running";
    EXPECT_TRUE(m_spy.boxes.empty());
}

// The settings window would cover or block what the stops bring up, so it is hidden before a stop
// and shown after it. The argument of ConfirmStopAll decides just the parent of the question; the
// hiding happens in both rows.
TEST_F(RenderDlgTest, ConfirmStopAllAsksOverTheSettingsWindowAndMovesItAsideForEachStop) {
    // Created visible, because the panel moves aside only a window that is showing, as the last
    // part of this test checks.
    m_spy.settingsWnd = CreateWindowEx(0, uitest::kClassName, L"", WS_POPUP | WS_VISIBLE, 100, 100, 200, 100,
                                       nullptr, nullptr, nullptr, nullptr);
    const int kYes = 6;
    const struct {
        const char* name;
        int useSettingsParent;
        HWND parent;  // the box asked over the settings window, or null for the ordinary box
    } cases[] = {
        {"settings parent", 1, m_spy.settingsWnd},
        {"panel parent", 0, nullptr},
    };
    for (const auto& c : cases) {
        Unlock();
        Send(WM_USER_SONG_STARTED, 1);
        m_spy.recording = m_spy.capturing = true;
        m_spy.mediaState = 3;
        m_spy.calls.clear();
        m_spy.boxes.clear();
        m_spy.boxParents.clear();
        m_spy.answers = {kYes};
        EXPECT_FALSE(m_panel->ConfirmStopAll(c.useSettingsParent)) << c.name;
        EXPECT_EQ(m_spy.boxes.size(), 1u) << c.name;
        if (c.parent != nullptr) {
            EXPECT_EQ(m_spy.boxParents, std::vector<HWND>{c.parent}) << c.name;
        } else {
            EXPECT_TRUE(m_spy.boxParents.empty()) << c.name;
        }
        // Four stops with a hide before and a show after each make twelve calls. One pair around
        // all four stops would fail here.
        const std::vector<std::string> expected = {"hide settings", "stop recording", "show settings",
                                                   "hide settings", "stop media",     "show settings",
                                                   "hide settings", "stop",           "show settings",
                                                   "hide settings", "stop capture",   "show settings"};
        EXPECT_EQ(m_spy.calls, expected) << c.name;
        EXPECT_TRUE(IsWindowVisible(m_spy.settingsWnd)) << c.name;
        Send(WM_USER_SONG_STOPPED, 0);
    }
    // A hidden settings window is left hidden.
    ShowWindow(m_spy.settingsWnd, SW_HIDE);
    // The earlier stops left the media state at 1, the capture off and the song stopped, so the
    // recording is the one thing left to stop and a single call is expected.
    m_spy.recording = true;
    m_spy.calls.clear();
    m_spy.answers = {kYes};
    EXPECT_FALSE(m_panel->ConfirmStopAll(1));
    EXPECT_EQ(m_spy.calls, std::vector<std::string>{"stop recording"});
    EXPECT_FALSE(IsWindowVisible(m_spy.settingsWnd));
    DestroyWindow(m_spy.settingsWnd);
    // The handle is dead now; cleared so that nothing that still asks the spy for the settings
    // window gets it.
    m_spy.settingsWnd = nullptr;
}

// The command id gives the shift as (id - 7) / 2: 13 gives 3.0, 8 gives 0.5 and 1 gives -3.0. Id 7
// is no shift at all, so it also switches the key shift off.
TEST_F(RenderDlgTest, KeyShiftSevenSwitchesOffAndOthersShiftByHalfSteps) {
    const struct {
        UINT id;
        float shift;
        bool on;
        // 13 switches on (1), 8 finds it on and does not switch again (1), 7 switches off (2) and
        // 1 switches on once more (3).
        int switches;  // switch calls so far
    } cases[] = {{13, 3.0f, true, 1}, {8, 0.5f, true, 1}, {7, 0.0f, false, 2}, {1, -3.0f, true, 3}};
    for (const auto& c : cases) {
        SendMessage(m_panel->m_hWnd, WM_COMMAND, c.id, 0);
        ASSERT_FALSE(m_spy.shifts.empty());
        EXPECT_FLOAT_EQ(m_spy.shifts.back(), c.shift) << c.id;
        EXPECT_EQ(m_spy.keyShiftOn, c.on) << c.id;
        EXPECT_EQ(m_spy.keyShiftSwitches, c.switches) << c.id;
        EXPECT_EQ(m_panel->GetKeyShiftId(), static_cast<int>(c.id));
    }
    m_spy.songPlayer = false;
    // Compares the count and not the last value, since a shift sent for id 9 is what must not
    // appear.
    const std::size_t before = m_spy.shifts.size();
    SendMessage(m_panel->m_hWnd, WM_COMMAND, 9, 0);
    EXPECT_EQ(m_spy.shifts.size(), before) << "nothing without the song player";
}

// 65294 depends on where it starts: with side 1 it chooses channel 1, with side 0 channel 2. The
// other ids choose a fixed channel, and channel 1 and channel 2 also set the side to 1 and 0.
TEST_F(RenderDlgTest, ChannelCommandsChooseTheSideAndTellTheSongPlayer) {
    const struct {
        UINT id;
        int startSide;
        int channel, value, side;
    } cases[] = {
        {65290, 1, 0, 0, 1}, {65291, 0, 1, 1, 1}, {65292, 1, 2, 2, 0},
        {65293, 1, 0, 0, 1}, {65294, 1, 1, 1, 1}, {65294, 0, 2, 2, 0},
    };
    for (const auto& c : cases) {
        // The play-state message carries the starting side in wParam, so a row does not depend on
        // the side the row before it ended with.
        Send(WM_USER_PLAY_STATE, c.startSide, 9);
        SendMessage(m_panel->m_hWnd, WM_COMMAND, c.id, 0);
        EXPECT_EQ(m_panel->GetChannel(), c.channel) << c.id;
        ASSERT_FALSE(m_spy.trackSwitches.empty());
        EXPECT_EQ(m_spy.trackSwitches.back(), c.value) << c.id;
        EXPECT_EQ(m_panel->GetSideIsLeft(), c.side) << c.id;
    }
}

// At 480 by 360 the small rectangle is 180 by 135 and the large one 260 by 195, both against the
// right edge. At 960 by 720 the small one doubles in size and in its top margin, from 1 to 2.
TEST_F(RenderDlgTest, HostRectangleFollowsThePreviewsSizeAndMoves) {
    const struct {
        int width, height;
        bool small;
        RECT expected;
    } cases[] = {
        {480, 360, true, {300, 1, 480, 136}},
        {960, 720, true, {600, 2, 960, 272}},
        {480, 360, false, {220, 1, 480, 196}},
    };
    for (const auto& c : cases) {
        // The button toggles, so it is pressed only when the preview does not already have the
        // row's size.
        if ((m_panel->Preview().IsPipSmall() != 0) != c.small) {
            // The preview's resize button switches the size.
            m_panel->Preview().SetRegionRect(0, 0, 100, 100, 1.0f);
            // The button's rectangle is empty until the preview has a region to place it in, hence
            // the region set just above and the check below.
            const CRect resize = m_panel->Preview().GetResizeButtonRect();
            ASSERT_FALSE(resize.IsRectEmpty());
            // The release alone triggers the button. One pixel in from the corner lies inside the
            // rectangle for certain.
            SendMessage(m_panel->Preview().m_hWnd, WM_LBUTTONUP, 0,
                        MAKELPARAM(resize.left + 1, resize.top + 1));
        }
        ASSERT_EQ(m_panel->Preview().IsPipSmall() != 0, c.small);
        m_panel->LayoutHostPip(c.width, c.height);
        const RECT r = m_panel->GetHostPipRect();
        EXPECT_EQ(r.left, c.expected.left) << c.width << (c.small ? " small" : " large");
        EXPECT_EQ(r.top, c.expected.top);
        EXPECT_EQ(r.right, c.expected.right);
        EXPECT_EQ(r.bottom, c.expected.bottom);
        ASSERT_FALSE(m_spy.hostRects.empty());
        EXPECT_EQ(m_spy.hostRects.back().left, c.expected.left);
        // The preview's rectangle counts rows from the bottom.
        EXPECT_EQ(m_panel->Preview().GetRegionRect().top, c.height - c.expected.bottom);
    }
    // Growing at 480 wide moves the left edge 80 and the bottom 60.
    m_panel->LayoutHostPip(480, 360);
    // The preview is still large from the last row, so this is left 220 and bottom 196. Growing
    // takes them to 140 and 256, and shrinking brings them back exactly, so repeated changes do
    // not drift.
    const RECT before = m_panel->GetHostPipRect();
    m_panel->MoveHostPip(1);
    EXPECT_EQ(m_panel->GetHostPipRect().left, before.left - 80);
    EXPECT_EQ(m_panel->GetHostPipRect().bottom, before.bottom + 60);
    m_panel->MoveHostPip(0);
    EXPECT_EQ(m_panel->GetHostPipRect().left, before.left);
    EXPECT_EQ(m_panel->GetHostPipRect().bottom, before.bottom);
}

// A plain TEST without the fixture: the three functions are static and need neither a window nor
// the spy.
TEST(RenderDlgKeys, KeyNamesAndModifierPrefixes) {
    // The first and last codes of the letter, digit, number-pad and function-key ranges are
    // checked, plus codes that have no name. 108 is such a gap inside the number pad, and an
    // unnamed code yields an empty text, not a placeholder.
    const struct {
        int key;
        const wchar_t* name;
    } names[] = {{27, L"Esc"},   {65, L"A"},      {90, L"Z"},      {48, L"0"},      {57, L"9"},
                 {96, L"Num 0"}, {105, L"Num 9"}, {106, L"Num *"}, {111, L"Num /"}, {112, L"F1"},
                 {123, L"F12"},  {192, L"`"},     {220, L"\\"},    {35, L"END"},    {41, L""},
                 {108, L""},     {223, L""},      {124, L""}};
    for (const auto& n : names)
        EXPECT_EQ(std::wstring(CRenderDlg::KeyCodeToText(n.key).GetString()), std::wstring(n.name)) << n.key;
    // The sum adds the virtual-key codes 17 for Ctrl, 18 for Alt and 16 for Shift, so all three
    // give 51. The prefix names them in the fixed order Ctrl, Alt, Shift, which the stored
    // shortcut texts have to follow to compare equal.
    const struct {
        bool ctrl, alt, shift;
        const wchar_t* prefix;
        int sum;
    } prefixes[] = {{true, true, true, L"Ctrl + Alt + Shift + ", 51},
                    {true, true, false, L"Ctrl + Alt + ", 35},
                    {false, true, true, L"Alt + Shift + ", 34},
                    {true, false, true, L"Ctrl + Shift + ", 33},
                    {false, true, false, L"Alt + ", 18},
                    {true, false, false, L"Ctrl + ", 17},
                    {false, false, true, L"Shift + ", 16},
                    {false, false, false, L"", 0}};
    for (const auto& p : prefixes) {
        EXPECT_EQ(std::wstring(CRenderDlg::ModifierPrefix(p.ctrl, p.alt, p.shift).GetString()),
                  std::wstring(p.prefix));
        EXPECT_EQ(CRenderDlg::ModifierSum(p.ctrl, p.alt, p.shift), p.sum) << p.prefix;
    }
}

// Stores a record key and an exit key for the tests below. A combination is kept twice, as a
// number and as a text: Ctrl + Shift + S is 17 + 16 + 83 = 116. The number alone is ambiguous, so
// the panel has to match both.
class RenderDlgHotKeyTest : public RenderDlgTest {
protected:
    void SetUp() override {
        RenderDlgTest::SetUp();
        UserSettings* settings = UserSettings::Instance();
        settings->SetRecordScreenKeyValue(116);
        settings->SetRecordScreenShortCutKey(L"Ctrl + Shift + S");
        settings->SetExitFullScreenKeyValue(27);
        settings->SetExitFullScreenShortCutKey(L"Esc");
        SetFocus(m_panel->m_hWnd);
        m_spy.captureModule = true;
    }
    void TearDown() override {
        ui::headless::ResetInput();
        // The capture flag is shared through static functions and outlives the panel, so a test
        // that ends during a capture would otherwise hand it to the next one.
        FrameNeighbours::PublishScreenCapture(false);
        UserSettings::Release();
        RenderDlgTest::TearDown();
    }
    // The hook's message for key with the modifiers held. The modifiers pressed reach the panel through the
    // hook module as keys of their own.
    void Press(int key, std::initializer_list<int> modifiers = {}) {
        // Pumped after each key, so that a modifier is handled while exactly those before it are
        // held.
        for (int m : modifiers) {
            ui::headless::KeyDown(m);
            uitest::Pump();
        }
        // wParam 0 marks an ordinary key, and the key code travels in the high word of lParam. The
        // modifiers are not part of the message; the panel finds them in the keyboard state.
        PostMessage(m_panel->m_hWnd, CRenderDlg::KeyStartMessage(), 0, static_cast<LPARAM>(key) << 16);
        uitest::Pump();
        // Released only after the pump, because the panel looks at the modifiers when it handles
        // the message, not when the message is posted.
        for (int m : modifiers) ui::headless::KeyUp(m);
        uitest::Pump();
    }
    // The keys forwarded to the capture module that have a name (a modifier alone has none).
    std::vector<std::pair<CString, int>> NamedKeys() const {
        // Modifiers pressed on the way to a combination are forwarded too, with a text that is
        // empty or ends in "+ ". Leaving them out lets a test count the finished combinations.
        std::vector<std::pair<CString, int>> named;
        for (const auto& key : m_spy.keys)
            if (!key.first.IsEmpty() && key.first.Right(2) != L"+ ") named.push_back(key);
        return named;
    }
};

TEST_F(RenderDlgHotKeyTest, CtrlShiftSStartsACaptureAndTellsTheModule) {
    Press('S', {VK_CONTROL, VK_SHIFT});
    EXPECT_EQ(std::wstring(m_panel->GetKeyText().GetString()), L"Ctrl + Shift + S");
    EXPECT_TRUE(FrameNeighbours::ScreenCaptureActive());
    EXPECT_EQ(m_panel->GetButtonState(ID_BT_VSCAP), 1);
    ASSERT_EQ(NamedKeys().size(), 1u);
    EXPECT_EQ(NamedKeys()[0].first, CString(L"Ctrl + Shift + S"));
    // The high word is the combination pressed and the low word the stored record key. Both are
    // 116 here because the record key itself was pressed; the Q below gives 81 in the high word
    // beside the same 116.
    EXPECT_EQ(NamedKeys()[0].second, (116 << 16) | 116);
    EXPECT_EQ(m_spy.userFolderSent, 1);

    // During the capture other keys reach the module, the folder sent once.
    Press('Q');
    ASSERT_EQ(NamedKeys().size(), 2u);
    EXPECT_EQ(NamedKeys()[1].second, (81 << 16) | 116);
    EXPECT_EQ(m_spy.userFolderSent, 1);

    // The record key again ends the capture as the button does, without reaching the module as a key.
    m_spy.calls.clear();
    // The same combination works as a switch. It is caught before forwarding, so the module is
    // told to stop and does not see the key as well.
    Press('S', {VK_CONTROL, VK_SHIFT});
    EXPECT_EQ(NamedKeys().size(), 2u);
    EXPECT_FALSE(FrameNeighbours::ScreenCaptureActive());
    EXPECT_EQ(m_panel->GetButtonState(ID_BT_VSCAP), 0);
    EXPECT_TRUE(Enabled(ID_BT_VSCAPFAST));
    EXPECT_EQ(m_spy.calls, std::vector<std::string>{"stop capture module"});
    // And once more starts a new one.
    Press('S', {VK_CONTROL, VK_SHIFT});
    EXPECT_TRUE(FrameNeighbours::ScreenCaptureActive());
    EXPECT_EQ(m_panel->GetButtonState(ID_BT_VSCAP), 1);
}

TEST_F(RenderDlgHotKeyTest, AMatchingCodeWithAnotherTextDoesNothing) {
    // Alt + F12 (18 + 123 = 141) configured; Ctrl + Shift + code 108 sums to 141 as well.
    UserSettings::Instance()->SetRecordScreenKeyValue(141);
    // Text and number are changed together, as the panel compares both.
    UserSettings::Instance()->SetRecordScreenShortCutKey(L"Alt + F12");
    // A true match first, which leaves the name F12 behind in the panel. The second press has a
    // code without a name, and its text must not pick up the old one.
    Press(VK_F12, {VK_MENU});
    m_spy.keys.clear();
    // Clears the flag the first press may have set, so that a capture seen afterwards could come
    // only from the second press.
    FrameNeighbours::PublishScreenCapture(false);
    // 108 + 17 + 16 = 141 equals the stored number, but the text is "Ctrl + Shift + " and not "Alt
    // + F12", so no capture may start.
    Press(108, {VK_CONTROL, VK_SHIFT});
    EXPECT_EQ(std::wstring(m_panel->GetKeyText().GetString()), L"Ctrl + Shift + ") << "no stale name";
    EXPECT_FALSE(FrameNeighbours::ScreenCaptureActive());
    for (const auto& key : m_spy.keys)
        EXPECT_NE(key.second >> 16, 141) << "the matching code is not forwarded";
}

TEST_F(RenderDlgHotKeyTest, TheExitKeyOutsideFullScreenAndCaptureDoesNothing) {
    // The exit key has a job only in full screen or during a capture. Outside both it is neither
    // acted on nor passed to the module.
    Press(VK_ESCAPE);
    EXPECT_TRUE(m_spy.keys.empty());
    EXPECT_FALSE(m_panel->Preview().IsFullScreen());
    // In full screen it brings the preview back.
    SendMessage(m_panel->Preview().m_hWnd, WM_LBUTTONDBLCLK, 0, 0);
    ASSERT_TRUE(m_panel->Preview().IsFullScreen());
    Press(VK_ESCAPE);
    EXPECT_FALSE(m_panel->Preview().IsFullScreen());
}

TEST_F(RenderDlgHotKeyTest, SuspendedKeysAreNotForwarded) {
    // wParam 1 suspends the keys, and 3 further down lets them through again; neither message
    // carries a key of its own.
    PostMessage(m_panel->m_hWnd, CRenderDlg::KeyStartMessage(), 1, 0);
    uitest::Pump();
    EXPECT_TRUE(m_panel->AreHotKeysSuspended());
    Press('Q');
    Press('S', {VK_CONTROL, VK_SHIFT});
    EXPECT_TRUE(m_spy.keys.empty()) << "not even the modifiers";
    EXPECT_FALSE(FrameNeighbours::ScreenCaptureActive());
    PostMessage(m_panel->m_hWnd, CRenderDlg::KeyStartMessage(), 3, 0);
    uitest::Pump();
    Press('Q');
    // Exactly one: the Q pressed after resuming. The keys pressed while suspended are dropped and
    // not delivered late.
    EXPECT_EQ(m_spy.keys.size(), 1u);
}

// A video recording and a screen capture exclude each other, so the record key brings up a notice
// and leaves the recording running.
TEST_F(RenderDlgHotKeyTest, TheRecordKeyWhileRecordingVideoWarnsInstead) {
    m_spy.recording = true;
    Press('S', {VK_CONTROL, VK_SHIFT});
    EXPECT_FALSE(FrameNeighbours::ScreenCaptureActive());
    ASSERT_EQ(m_spy.boxes.size(), 1u);
    EXPECT_EQ(m_spy.boxes[0], LoadResString(844));
    // 64 is MB_ICONINFORMATION with a plain OK button.
    EXPECT_EQ(m_spy.types[0], 64u);
    // Checked through NamedKeys, since Ctrl and Shift on their own are still forwarded here; only
    // the finished combination is held back.
    EXPECT_TRUE(NamedKeys().empty());
}

// The other tests post the hook's message themselves. Here the keys go in at the headless display,
// so the loaded hook module has to produce that message.
TEST_F(RenderDlgHotKeyTest, KeysOnTheDisplayReachThePanelThroughTheHookModule) {
    ASSERT_TRUE(m_panel->IsHookModuleLoaded()) << "bin/hookkey/Tessil.so";
    // Each key is handled as it comes, while the modifiers before it are held.
    for (int key : {VK_CONTROL, VK_SHIFT}) {
        ui::headless::KeyDown(key);
        uitest::Pump();
    }
    ui::headless::PressKey('S');
    uitest::Pump();
    ui::headless::KeyUp(VK_SHIFT);
    ui::headless::KeyUp(VK_CONTROL);
    uitest::Pump();
    EXPECT_TRUE(FrameNeighbours::ScreenCaptureActive()) << "the record key started a capture";
    ASSERT_EQ(NamedKeys().size(), 1u);
    EXPECT_EQ(NamedKeys()[0].first, CString(L"Ctrl + Shift + S"));
    EXPECT_EQ(NamedKeys()[0].second, (116 << 16) | 116);
    ASSERT_EQ(m_spy.keys.size(), 3u) << "Ctrl, then Shift with Ctrl held, then S";
    // The second key is Shift (16) while Ctrl (17) is held, so its high word is 33: modifiers are
    // summed like any other key.
    EXPECT_EQ(m_spy.keys[1].second >> 16, 16 + 17);
}

// A display that records what the global keys ask it to own.
struct SpyKeySource : ui::GlobalKeySource {
    // Keeps a pointer to the test's list and does not own it, so the list has to outlive this
    // source.
    explicit SpyKeySource(std::vector<std::vector<ui::KeyCombination>>* owned) : owned(owned) {}
    // Adds one entry for each request, so the last entry is the set asked for most recently.
    std::vector<ui::KeyCombination> Own(const std::vector<ui::KeyCombination>& combinations) override {
        owned->push_back(combinations);
        return {};
    }
    std::vector<std::vector<ui::KeyCombination>>* owned;
};

TEST_F(RenderDlgHotKeyTest, TheStoredCombinationsAreOwnedFromThePanelsStart) {
    std::vector<std::vector<ui::KeyCombination>> owned;
    (void)ui::WatchGlobalKeys({});
    // The global keys take ownership of the source, while the list stays with the test.
    ui::SetGlobalKeySource(std::make_unique<SpyKeySource>(&owned));
    // A fresh panel with the fixture's stored keys; the hot-key page is never opened.
    CRenderDlg::Instance()->DestroyWindow();
    CRenderDlg::Release();
    // Drops what the old panel asked for as it went, so that the entries below come from the new
    // panel alone.
    owned.clear();
    m_panel =
        CreateRenderPanel(CWnd::FromHandle(m_main), RECT{0, 0, 480, 420}, m_recording, m_panelHosts.Hosts());
    ASSERT_NE(m_panel, nullptr);
    // The stored number 116 has to be taken apart again: without Ctrl (17) and Shift (16) it
    // leaves 83, the letter S. The exit key 27 is Esc without modifiers.
    const std::vector<ui::KeyCombination> expected = {{'S', MOD_CONTROL | MOD_SHIFT}, {VK_ESCAPE, 0}};
    ASSERT_FALSE(owned.empty()) << "nothing owned at the start";
    EXPECT_EQ(owned.back(), expected);
    (void)ui::WatchGlobalKeys({});
    // Removes the source before the list it points to goes out of scope.
    ui::SetGlobalKeySource(nullptr);
}

// While one capture runs, the other capture's button is disabled but its own stays usable, since
// that is the button that stops it.
TEST_F(RenderDlgHotKeyTest, CaptureButtonsStartAndStopAndTheEndResetsThem) {
    const struct {
        const char* name;
        int button;
        int state;  // the button's state after its click
        std::vector<std::string> calls;
        int active, vscap, fast;
        bool vscapEnabled, fastEnabled;
    } steps[] = {
        {"record the screen", ID_BT_VSCAP, 1, {"start capture"}, 1, 1, 0, true, false},
        {"stop it", ID_BT_VSCAP, 0, {"stop capture module"}, 0, 0, 0, true, true},
        {"capture fast", ID_BT_VSCAPFAST, 1, {"fast capture"}, 1, 0, 1, false, true},
        {"stop it", ID_BT_VSCAPFAST, 0, {"stop capture module"}, 0, 0, 0, true, true},
    };
    for (const auto& s : steps) {
        m_spy.calls.clear();
        // The command is sent without a real click, so the state a click would have left on the
        // button is set by hand first.
        m_panel->SetButtonState(s.button, s.state);
        SendMessage(m_panel->m_hWnd, WM_COMMAND, static_cast<WPARAM>(s.button), 0);
        EXPECT_EQ(m_spy.calls, s.calls) << s.name;
        EXPECT_EQ(FrameNeighbours::ScreenCaptureActive(), s.active != 0) << s.name;
        EXPECT_EQ(m_panel->GetButtonState(ID_BT_VSCAP), s.vscap) << s.name;
        EXPECT_EQ(m_panel->GetButtonState(ID_BT_VSCAPFAST), s.fast) << s.name;
        EXPECT_EQ(Enabled(ID_BT_VSCAP), s.vscapEnabled) << s.name;
        EXPECT_EQ(Enabled(ID_BT_VSCAPFAST), s.fastEnabled) << s.name;
    }
    EXPECT_EQ(m_spy.userFolderSent, 1) << "the user folder goes once";

    // Stopped before the sound test, either capture ends as its own button ends it: both buttons off and
    // usable again.
    for (const int button : {ID_BT_VSCAP, ID_BT_VSCAPFAST}) {
        m_panel->SetButtonState(button, 1);
        SendMessage(m_panel->m_hWnd, WM_COMMAND, static_cast<WPARAM>(button), 0);
        // Both signs of a capture are now present, the panel's own and the one from
        // IsScreenCaptureRecording. StopAll must stop it once, through the module, and not a
        // second time through StopScreenCapture.
        m_spy.capturing = true;
        m_spy.calls.clear();
        m_panel->StopAll();
        // Reset by hand, because the spy clears this flag in StopScreenCapture, which was not
        // called.
        m_spy.capturing = false;
        EXPECT_EQ(m_spy.calls, std::vector<std::string>{"stop capture module"}) << button;
        EXPECT_FALSE(FrameNeighbours::ScreenCaptureActive()) << button;
        for (int id : {ID_BT_VSCAP, ID_BT_VSCAPFAST}) {
            EXPECT_EQ(m_panel->GetButtonState(id), 0) << button << " " << id;
            EXPECT_TRUE(Enabled(id)) << button << " " << id;
        }
    }
    // StopAll also leaves this flag set in the shared song state, where other code can see that
    // the sound test caused the stop.
    EXPECT_TRUE(m_panel->SongState().soundTestStopAll.load());

    // The module ends the capture by itself.
    m_panel->SetButtonState(ID_BT_VSCAP, 1);
    SendMessage(m_panel->m_hWnd, WM_COMMAND, ID_BT_VSCAP, 0);
    EXPECT_EQ(Send(WM_USER_CAPTURE_ENDED), 0);
    EXPECT_FALSE(FrameNeighbours::ScreenCaptureActive());
    EXPECT_EQ(m_panel->GetButtonState(ID_BT_VSCAP), 0);
    EXPECT_TRUE(Enabled(ID_BT_VSCAPFAST));
    m_spy.exists = false;
    EXPECT_EQ(Send(WM_USER_CAPTURE_ENDED), 1) << "no right-hand panel";

    // While a video recording runs the capture is refused.
    m_spy.recording = true;
    m_spy.calls.clear();
    m_panel->SetButtonState(ID_BT_VSCAP, 1);
    SendMessage(m_panel->m_hWnd, WM_COMMAND, ID_BT_VSCAP, 0);
    EXPECT_TRUE(m_spy.calls.empty());
    // The refused click had already switched the button on, so the panel has to switch it back, or
    // the button would show a capture that is not running.
    EXPECT_EQ(m_panel->GetButtonState(ID_BT_VSCAP), 0);
    EXPECT_EQ(m_spy.boxes.size(), 1u);
}

TEST_F(RenderDlgHotKeyTest, TheCaptureClockCountsSecondsWhileRunning) {
    // The clock is driven before the panel is made again, so the new panel lives on driven time
    // from its start and the seconds counted do not depend on how fast the test runs.
    sys::Clock::SetDriven(1'700'000'000'000, 1000);
    m_panel->DestroyWindow();
    CRenderDlg::Release();
    m_panel =
        CreateRenderPanel(CWnd::FromHandle(m_main), RECT{0, 0, 480, 420}, m_recording, m_panelHosts.Hosts());
    Send(WM_USER_CAPTURE_CLOCK, 0, 1);
    // Advances and pumps one second at a time, so that each second's tick is handled before the
    // next one falls due.
    for (int i = 0; i < 3; ++i) {
        sys::Clock::Advance(1000);
        uitest::Pump();
    }
    EXPECT_EQ(m_panel->GetElapsedSeconds(), 3);
    // The pause message takes 1 to pause and 0 to go on. The two seconds that pass in between are
    // not made up later: the count goes from 3 to 4 after one more second.
    Send(WM_USER_CAPTURE_CLOCK_PAUSE, 0, 1);
    sys::Clock::Advance(2000);
    uitest::Pump();
    EXPECT_EQ(m_panel->GetElapsedSeconds(), 3) << "paused";
    Send(WM_USER_CAPTURE_CLOCK_PAUSE, 0, 0);
    sys::Clock::Advance(1000);
    uitest::Pump();
    EXPECT_EQ(m_panel->GetElapsedSeconds(), 4);
    // Only wParam 0 addresses this clock. With it, lParam 1 starts the count and lParam 0 stops it
    // and sets it back to 0.
    Send(WM_USER_CAPTURE_CLOCK, 1, 0);
    EXPECT_EQ(m_panel->GetElapsedSeconds(), 4) << "wParam 1 leaves the clock";
    Send(WM_USER_CAPTURE_CLOCK, 0, 0);
    EXPECT_EQ(m_panel->GetElapsedSeconds(), 0);
    sys::Clock::Advance(3000);
    uitest::Pump();
    EXPECT_EQ(m_panel->GetElapsedSeconds(), 0) << "stopped";
    // The panel goes while the clock is still driven, so its timers do not carry over to real
    // time.
    m_panel->DestroyWindow();
    CRenderDlg::Release();
    sys::Clock::SetReal();
}

// The panel's preview shows what the frame clock's ticks post to it; the panel itself drives no tick.
TEST_F(RenderDlgTest, TheFrameClocksTicksBringFramesIntoThePreview) {
    m_panel->DestroyWindow();
    CRenderDlg::Release();
    sys::Clock::SetDriven(1'700'000'000'000, 1000);
    // Three bytes for each pixel, without padding between rows.
    std::vector<BYTE> live(480 * 360 * 3, 0);
    // Every pixel gets the same three different values, so a swapped byte order would show in a
    // single pixel.
    for (std::size_t i = 0; i < live.size(); i += 3) live[i] = 30, live[i + 1] = 90, live[i + 2] = 160;
    CSourceAgent* slot = CSourceAgentCenter::Instance()->CreateAgent(SOURCE_IMAGE, 480, 360);
    ASSERT_EQ(slot->PutFrame(480, 360, live.data(), static_cast<int>(live.size())), 0);
    ASSERT_EQ(CSourceAgentCenter::Instance()->SetActive(SOURCE_IMAGE), 0);
    (void)CFrameOutput::Instance();
    m_panel =
        CreateRenderPanel(CWnd::FromHandle(m_main), RECT{0, 0, 480, 420}, m_recording, m_panelHosts.Hosts());
    ASSERT_NE(m_panel, nullptr);
    // A full second passes with a live source and a frame output in place, and still nothing
    // arrives: the ticks have to come from the frame clock.
    sys::Clock::Advance(1000);
    uitest::Pump();
    EXPECT_TRUE(m_panel->Preview().GetFrame().IsEmpty()) << "no tick without the frame clock";

    CFrameClock clock(42);
    ASSERT_TRUE(clock.Start(nullptr));
    // Exactly one period of the clock, so one tick falls due.
    sys::Clock::Advance(42);
    // The tick posts its frame to the preview and does not draw it directly, so a second pump
    // follows for whatever the first one left queued.
    uitest::Pump();
    uitest::Pump();
    ASSERT_FALSE(m_panel->Preview().GetFrame().IsEmpty()) << "the tick posted a frame";
    // Stopped before the picture is read, so no later tick can replace it during the checks.
    clock.Stop();
    std::vector<BYTE> shown(live.size());
    EXPECT_EQ(m_panel->Preview().CopyFrameBits(shown.data(), static_cast<int>(shown.size())), 0);
    // First and third byte of the first pixel: 30 and 160 in their old places show that the order
    // was kept on the way through.
    EXPECT_EQ(shown[0], 30);
    EXPECT_EQ(shown[2], 160);
    Send(WM_USER_SONG_STARTED, 1);
    const std::filesystem::path dir(testing_support::SkinRenderDir());
    std::filesystem::create_directories(dir);
    // Paints what is still pending, so the saved picture shows the playing state set just before.
    UpdateWindow(m_panel->m_hWnd);
    EXPECT_TRUE(ui::headless::SaveWindowPng(m_panel->m_hWnd, (dir / "RenderPanelTestSkin.png").string()));

    // The panel goes first, then the frame output that feeds it, then the sources the output reads
    // from; the real clock returns last, when nothing is left that runs on the driven one.
    m_panel->DestroyWindow();
    CRenderDlg::Release();
    CFrameOutput::Release();
    CSourceAgentCenter::Release();
    sys::Clock::SetReal();
}

}  // namespace
