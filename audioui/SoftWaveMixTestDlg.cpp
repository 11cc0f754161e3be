/*
 * Runs the sound test's dialog: opening it has the render panel stop everything else and then
 * starts a test, which registers the dialog as the microphone listener. A level travels from the
 * module's thread through a posted message to OnMicLevel, which moves the bar on the UI thread.
 * Meanwhile the timer that SetDrawing starts asks the song clock and the lyric timing what the
 * graph has to show. The render panel's running flag refuses a second start until SetPlayButton
 * clears it. Closing through DestroyWindow ends the test and detaches the listener before the
 * window goes.
 */
#include "audioui/SoftWaveMixTestDlg.h"

#include "audioui/SoundTestNeighbours.h"
#include "core/Paths.h"
#include "interfaces/IPartAudio.h"
#include "interfaces/IPartBase.h"
#include "interfaces/SoundParts.h"
#include "platform/controls/Progress.h"
#include "platform/mfc/CWinApp.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowState.h"
#include "skin/SkinFile.h"
#include "skin/WindowPlace.h"

namespace {

constexpr wchar_t kSkinIni[] = L"/GeneralRes/SoftWaveMixTestDlgSkin.ini";
constexpr COLORREF kGuideBackground = RGB(240, 247, 253);
// The lyric timer looks this far ahead of the player's position.
constexpr double kLyricLead = 0.2;
// A first line later than this shows this long before it starts.
constexpr double kLyricPreview = 4.0;
// Levels of 0 in a row after which the bar drops to 0.
constexpr int kSilenceLimit = 25;

}  // namespace

const CMessageTable& CSoftWaveMixTestDlg::MessageTable() {
    static const CMessageTable table = CMessageTable::Builder<CSoftWaveMixTestDlg>(&CBmpBkDlg::MessageTable())
                                           .Command(IDC_TEST_PLAY, &CSoftWaveMixTestDlg::OnPlay)
                                           .Command(IDC_TEST_PLAY_COMMAND, &CSoftWaveMixTestDlg::OnPlay)
                                           .Message(WM_USER_TEST_MIC_LEVEL, &CSoftWaveMixTestDlg::OnMicLevel)
                                           .Build();
    return table;
}

CSoftWaveMixTestDlg::CSoftWaveMixTestDlg() : CBmpBkDlg(IDD_SOFT_WAVE_MIX_TEST, nullptr) {}

CSoftWaveMixTestDlg::~CSoftWaveMixTestDlg() {
    // A virtual call made here still reaches this class's own DestroyWindow while its members are
    // alive; the base destructor could no longer end the test or detach the listener.
    if (m_hWnd != nullptr) DestroyWindow();
}

CString CSoftWaveMixTestDlg::GetSkinFile() {
    return GetSkinFolder() + L"/GeneralRes/skin.ini";
}

BOOL CSoftWaveMixTestDlg::OnInitDialog() {
    // The lyric display and the guide picture are ours before the skin wraps the template's controls.
    (void)m_graph.SubclassDlgItem(IDC_TEST_SONG_LYRIC, this);
    (void)m_guide.SubclassDlgItem(IDC_TEST_GUIDE, this);
    (void)m_micPicture.SubclassDlgItem(IDC_TEST_MIC_PICTURE, this);
    CBmpBkDlg::OnInitDialog();
    const CString ini = GetSkinFolder() + kSkinIni;
    LoadBackground(ini);
    const CString micPicture = SkinReadString(ini, L"BMP_MIC", L"Bitmap");
    if (!micPicture.IsEmpty()) m_micPicture.SetBitmapPath(GetSkinFolder() + L"/GeneralRes/" + micPicture);
    // Set before StartTest registers the listener, because OnMicValue drops every level while this
    // is null.
    m_target.store(m_hWnd);

    (void)AddButton(IDC_TEST_PLAY, L"BT_PLAY", L"");
    AddLayout(ini, L"STATIC_DRAWTESTSING", &m_graph, TRUE);
    AddLayout(ini, L"BMP_MIC", &m_micPicture, TRUE);
    AddLayout(ini, L"PRO_MIC", GetDlgItem(IDC_TEST_MIC_LEVEL), FALSE);
    AddLayout(ini, L"STATIC_GUIDE", &m_guide, TRUE);
    if (CWnd* warning = GetDlgItem(IDC_TEST_MIC_WARNING)) warning->ShowWindow(SW_HIDE);
    CreateButtons(this, ini);
    ApplyLayouts();
    PlaceOverMainWindow();

    // Has to come before StartTest below, or it would stop the prompt that the new test has just
    // begun.
    if (ISoundTestRenderPanel* panel = SoundTestNeighbours::RenderPanel()) panel->StopAll();

    if (m_guide.LoadFromResource(MAKEINTRESOURCE(IDR_TEST_GUIDE_GIF), L"GIF")) {
        m_guide.SetBkColor(kGuideBackground);
        (void)m_guide.Draw();
    }
    StartTest();
    return TRUE;
}

void CSoftWaveMixTestDlg::PlaceOverMainWindow() {
    // The template has no place of its own: it would open at the corner of the panel that asked for it.
    const CRect screen = ScreenArea();
    CRect over = screen;
    CWnd* main = AfxGetMainWnd();
    // A hidden or minimised main window is passed over, and so is this dialog itself; the screen
    // area then stays the rectangle to centre over.
    if (main != nullptr && main->m_hWnd != nullptr && main != this && main->IsWindowVisible() &&
        !main->IsIconic())
        main->GetWindowRect(&over);
    CRect window;
    GetWindowRect(&window);
    const CRect placed = CentreOver(window, over, screen);
    SetWindowPos(nullptr, placed.left, placed.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CSoftWaveMixTestDlg::StartTest() {
    ISoundTestRenderPanel* panel = SoundTestNeighbours::RenderPanel();
    // A press of Play during a running test changes nothing, and without a panel neither the
    // button nor the microphone is touched.
    if (panel == nullptr || panel->IsSoundTestRunning()) return;
    panel->DeleteSoftMixTestFile();
    (void)EnableButton(IDC_TEST_PLAY, FALSE);
    StartMicMonitor();
    m_guide.Stop();
    (void)m_guide.Draw();
}

void CSoftWaveMixTestDlg::OnPlay() {
    StartTest();
}

void CSoftWaveMixTestDlg::SetDrawing(bool on) {
    if (on) {
        SetTimer(kTestLyricTimer, kTestLyricTimerMs);
        m_graph.SetIdle(false);
    } else {
        // Only switching off touches the microphone: StartTest attached the listener, and
        // switching on leaves it as it is.
        StopMicMonitor();
        KillTimer(kTestLyricTimer);
        m_graph.SetIdle(true);
    }
}

void CSoftWaveMixTestDlg::SetPlayButton(int state) {
    // Zero changes nothing, it does not disable the button. Any other state clears the running
    // flag, without which StartTest would refuse the next press.
    if (state == 0) return;
    if (ISoundTestRenderPanel* panel = SoundTestNeighbours::RenderPanel()) panel->SetSoundTestRunning(false);
    (void)EnableButton(IDC_TEST_PLAY, TRUE);
}

void CSoftWaveMixTestDlg::StartMicMonitor() {
    IPartAudio* audio = partAudio.load();
    if (audio == nullptr || partBase.load() == nullptr) return;
    audio->SetMicValueListener(this);
    // Set only once the listener is registered, so OnDestroy can tell whether there is one to
    // detach.
    m_listening = true;
}

void CSoftWaveMixTestDlg::StopMicMonitor() {
    IPartAudio* audio = partAudio.load();
    if (audio == nullptr || partBase.load() == nullptr) return;
    audio->SetMicValueListener(nullptr);
    m_listening = false;
    m_levelSeen = 0;
    m_silenceCount = 0;
    SetLevelBar(0);
}

void CSoftWaveMixTestDlg::OnMicValue(int level) {
    if (level < 0 || level > 100) return;
    const HWND target = m_target.load();
    // Posting does not wait for the UI thread, and it keeps the bar and the plain, non-atomic
    // counters on that thread alone.
    if (target != nullptr) ::PostMessage(target, WM_USER_TEST_MIC_LEVEL, static_cast<WPARAM>(level), 0);
}

void CSoftWaveMixTestDlg::SetLevelBar(int level) {
    if (m_hWnd == nullptr) return;
    ::SendMessage(::GetDlgItem(m_hWnd, IDC_TEST_MIC_LEVEL), PBM_SETPOS, static_cast<WPARAM>(level), 0);
}

LRESULT CSoftWaveMixTestDlg::OnMicLevel(WPARAM wParam, LPARAM) {
    const int level = static_cast<int>(wParam);
    m_levelSeen = 1;
    // A sound sets the count to 0 and the increment at the end makes it 1. The next 25 zeros raise
    // it to 26 while the bar keeps its last level; the 26th zero finds 26 > 25, drops the bar and
    // restarts the count at 0. A short pause between words therefore does not make the bar
    // flicker.
    if (level > 0) {
        SetLevelBar(level);
        if (CWnd* warning = GetDlgItem(IDC_TEST_MIC_WARNING)) warning->ShowWindow(SW_HIDE);
        m_silenceCount = 0;
    } else if (m_silenceCount > kSilenceLimit) {
        m_silenceCount = 0;
        SetLevelBar(0);
        return 0;
    }
    if (m_levelSeen != 0) ++m_silenceCount;
    return 0;
}

bool CSoftWaveMixTestDlg::IsLyricDue(double firstLineStart, double t) {
    // With a first line at 10 s this turns true at t = 6, which is song position 5.8 after the
    // timer's lead of 0.2. A first line at 3 s waits for t = 3, and one at exactly 4 s also counts
    // as early and waits for its start.
    if (firstLineStart > kLyricPreview) return firstLineStart <= t + kLyricPreview;
    return firstLineStart <= t;
}

void CSoftWaveMixTestDlg::OnTimer(UINT_PTR id) {
    if (id != kTestLyricTimer) {
        CBmpBkDlg::OnTimer(id);
        return;
    }
    ISoundTestSongClock* clock = SoundTestNeighbours::SongClock();
    // Without a clock the position counts as 0, so t stays at 0.2.
    const double t = (clock != nullptr ? clock->GetSongPosition() : 0.0) + kLyricLead;
    ISoundTestLyricTiming& timing = SoundTestNeighbours::LyricTiming();
    CString current, next;
    int index = 0, nextLine = 0;
    double progress = 0;
    if (IsLyricDue(timing.GetTimeValue(), t)) {
        // No line at t leaves the graph with the lines it last received. Before the first line is
        // due, by contrast, the call below passes empty texts and zeros.
        if (timing.GetLineAtTime(t, current, index, progress) == 0) return;
        nextLine = timing.GetNextLine(next);
    }
    m_graph.SetLines(current, next, index, nextLine, static_cast<float>(progress));
}

void CSoftWaveMixTestDlg::OnDestroy() {
    // After DestroyWindow has detached the listener this is already false, so the module is not
    // called a second time.
    if (m_listening) StopMicMonitor();
    m_target.store(nullptr);
    CBmpBkDlg::OnDestroy();
}

BOOL CSoftWaveMixTestDlg::DestroyWindow() {
    if (ISoundTestRenderPanel* panel = SoundTestNeighbours::RenderPanel()) panel->RunSoftMixTest(false);
    KillTimer(kTestLyricTimer);
    m_guide.Unload();
    StopMicMonitor();
    // Cleared before the base call destroys the window, so a late OnMicValue finds null and posts
    // nothing to a dead handle.
    m_target.store(nullptr);
    return CBmpBkDlg::DestroyWindow();
}
