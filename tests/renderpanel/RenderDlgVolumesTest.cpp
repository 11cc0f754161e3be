// The render panel's volumes, voice menus, host picture-in-picture switch and remaining control-bar actions,
// headless in a plain parent with a small skin written by the test, recording stand-ins for the sound
// module's mixer and song player parts and a recording fake of the panel's neighbours: slider positions from
// the parts and back on release (never while the thumb is dragged), the song mute restoring the last slider
// volume, the microphone button's failures shown as its tip until ten mouse events passed, the voice menu's
// items and its key-shift sub-menu chosen with the mouse, the host picture-in-picture switch on and off, the
// buttons' calls, the mixer-open prompt answered both ways and the panel installed as the audio page's and
// the sound test's neighbour. The panel and both menus are saved as PNG.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "audioui/MixerNeighbours.h"
#include "audioui/SoundTestNeighbours.h"
#include "core/StringTable.h"
#include "core/UserSettings.h"
#include "interfaces/IPartMixer.h"
#include "interfaces/IPartPlayerBase.h"
#include "interfaces/SoundParts.h"
#include "karaoke/SongPlayState.h"
#include "platform/controls/CommonControls.h"
#include "platform/controls/Trackbar.h"
#include "platform/image/ImageEncoder.h"
#include "platform/mfc/DialogTemplate.h"
#include "platform/ui/HeadlessBackend.h"
#include "platform/ui/HeadlessInput.h"
#include "platform/ui/Menu.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Mouse.h"
#include "platform/ui/Painting.h"
#include "platform/ui/VirtualKeys.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowGeometry.h"
#include "platform/ui/WindowState.h"
#include "renderpanel/RenderDlg.h"
#include "skin/SkinButton.h"
#include "tests/common/BuildPaths.h"
#include "tests/common/NullRenderPanelHosts.h"
#include "tests/common/NullRenderRoles.h"
#include "tests/common/NullSoundParts.h"
#include "tests/common/TestSupport.h"
#include "tests/ui/UiTestSupport.h"
#include "video/FrameNeighbours.h"
#include "video/Recording.h"
#include "video/SourceAgentCenter.h"

namespace {

// The mixer's microphone and the song player as the panel calls them; every call is logged as text, the
// player's others answer as the null player does.
class FakeSoundParts final : public IPartMixer, public testing_support::NullPlayerBase {
public:
    // One log for both roles, so mixer and player calls stand in the order they were made.
    // DragThumb empties it on the press and again just before the release.
    std::vector<std::string> calls;
    // GetMicVolume and GetVolume answer from these two levels, and the setters do not write them
    // back. A panel opened again in the same test therefore starts from 0.25 and 0.8, whatever its
    // sliders sent before.
    float micLevel = 0.25f;
    float playerVolume = 0.8f;
    bool muted = false;
    bool muteReadable = true;
    bool muteSettable = true;
    bool keyShiftOn = false;

    // IPartMixer
    void GetMicVolume(float* volume) override { *volume = micLevel; }
    void SetMicVolume(float volume) override { calls.push_back("SetMicVolume " + Num(volume)); }
    // The mute is written to the caller even when the read is reported as failed, so the panel has
    // to go by the returned value. In the unreadable case of the microphone test the caller gets
    // false in both.
    bool GetMicMute(bool* mute) override {
        *mute = muted;
        return muteReadable;
    }
    bool SetMicMute(bool mute) override {
        calls.push_back(std::string("SetMicMute ") + (mute ? "1" : "0"));
        // A refused change is logged above but leaves the state alone, so the next GetMicMute
        // still answers the old one, as a device that ignored the request would.
        if (muteSettable) muted = mute;
        return muteSettable;
    }
    int Reserved4() override { return 0; }
    int Reserved5() override { return 0; }
    bool CheckMicrophone(const char*) override { return true; }
    int Reserved7() override { return 0; }
    bool StartSoftMixing(const char*, DeviceList**, int*, bool*) override { return false; }
    void StopSoftMixing(bool*) override {}
    void Uninit() override {}

    // IPartPlayerBase (Reserved7 above answers for both)
    void GetVolume(float* volume) override { *volume = playerVolume; }
    void SetVolume(float volume) override { calls.push_back("SetVolume " + Num(volume)); }
    bool IsKeyShiftOn() override { return keyShiftOn; }
    void EnableKeyShift(bool on) override {
        keyShiftOn = on;
        calls.push_back(std::string("EnableKeyShift ") + (on ? "1" : "0"));
    }
    void SetKeyShift(float semitones) override { calls.push_back("SetKeyShift " + Num(semitones)); }

    // Volumes are compared as text, so the fake's log and the tests' expected strings must both be
    // made here. %g drops trailing zeros and keeps six digits: 1.0f gives "1", 0.25f gives "0.25"
    // and 0.0f gives "0".
    static std::string Num(float value) {
        char text[32];
        std::snprintf(text, sizeof(text), "%g", static_cast<double>(value));
        return text;
    }
};

// The panel's neighbours: what they were asked, and the answers the test sets.
struct FakeNeighbours : testing_support::NullRenderRoles,
                        testing_support::NullKeyShiftHost,
                        testing_support::NullRightMenuHost,
                        testing_support::NullSceneEffectHost {
    void Log(std::string call) { calls.push_back(std::move(call)); }

    bool RightPanelExists() override { return rightPanel; }
    int GetRightPage() override { return page; }
    int GetMediaPlayState() override { return mediaState; }
    void StopMedia() override { Log("StopMedia"); }
    bool IsRecording() override { return recording; }
    // The flag falls with the call, so a later step that asks IsRecording finds nothing left to
    // stop. In the microphone set-up steps this is what lets OpenMicSetup(0) log RunMicSetup alone
    // after OpenMicSetup(1) stopped the recording.
    void StopRecording() override {
        Log("StopRecording");
        recording = false;
    }
    void StopSong() override { Log("StopSong"); }
    void MarkFeatureUsed(int feature) override { Log("MarkFeatureUsed " + std::to_string(feature)); }
    // Answers are used up from the front, one for each box, and a box without a prepared answer
    // gets IDOK. Text and type go to the same index of boxes and types, so both lists must be
    // cleared together. The caption is not kept.
    int ShowMessageBox(const CString& text, const CString&, UINT type) override {
        boxes.push_back(text);
        types.push_back(type);
        const int answer = answers.empty() ? IDOK : answers.front();
        if (!answers.empty()) answers.erase(answers.begin());
        return answer;
    }
    void DisableAd() override { Log("DisableAd"); }
    void PostSelectCameraPage(int wParam) override { Log("PostSelectCameraPage " + std::to_string(wParam)); }
    void SendSwitchSource(int wParam) override { Log("SendSwitchSource " + std::to_string(wParam)); }
    void ClearSelectedEffects() override { Log("ClearSelectedEffects"); }
    bool HostFrameExists() override { return hostFrame; }
    // The frame counts as existing even when the call reports failure. The panel then has to
    // delete it, which is why the failing case expects CreateHostFrame followed by
    // DeleteHostFrame.
    bool CreateHostFrame() override {
        Log("CreateHostFrame");
        hostFrame = true;
        return hostModuleLoads;
    }
    void DeleteHostFrame() override {
        Log("DeleteHostFrame");
        hostFrame = false;
    }
    void SetHostPipRect(const RECT& rect) override { hostRects.push_back(rect); }
    // The answer comes from songLoading, and while it is true the letting go of the progress
    // slider is expected to log no SeekSong.
    bool IsSongLoaded() override { return songLoading; }
    void SeekSong(int seconds) override { Log("SeekSong " + std::to_string(seconds)); }
    bool DesktopLyricsExists() override { return lyrics; }
    void CreateDesktopLyrics() override {
        Log("CreateDesktopLyrics");
        lyrics = true;
    }
    void DestroyDesktopLyrics() override {
        Log("DestroyDesktopLyrics");
        lyrics = false;
    }
    void SetLyricsHidden(bool hidden) override {
        Log(std::string("SetLyricsHidden ") + (hidden ? "1" : "0"));
    }
    void SetSongTimer(int on) override { Log("SetSongTimer " + std::to_string(on)); }
    bool IsRightMenuShown() override { return rightMenu; }
    // The new state is remembered, so a second press of a list button finds the menu as the first
    // press left it. TheListButtonsTurnOverTogether presses twice and relies on this.
    void ShowRightMenu(bool show) override {
        Log(std::string("ShowRightMenu ") + (show ? "1" : "0"));
        rightMenu = show;
    }
    void DockRightMenu() override { Log("DockRightMenu"); }
    void PostRightMenuCommand(int id) override { Log("PostRightMenuCommand " + std::to_string(id)); }
    void UpdateModeMenuItem() override { Log("UpdateModeMenuItem"); }
    bool SceneEffectExists() override { return sceneEffect; }
    bool IsSceneEffectVisible() override { return sceneEffectVisible; }
    // The scene-effect calls are logged but change neither sceneEffect nor sceneEffectVisible, so
    // a test has to set those flags itself before each press.
    void ShowSceneEffectDocked() override { Log("ShowSceneEffectDocked"); }
    void CreateSceneEffect() override { Log("CreateSceneEffect"); }
    void DestroySceneEffect() override { Log("DestroySceneEffect"); }
    HWND GetSettingsWnd() override { return settings; }
    int GetSettingsTab() override { return settingsTab; }
    void CloseSettingsDialog() override { Log("CloseSettingsDialog"); }
    void ShowSettingsDialog() override { Log("ShowSettingsDialog"); }
    void RunMicSetup() override { Log("RunMicSetup"); }
    bool IsScreenCaptureRecording() override { return false; }
    void ShowMicTip() override { Log("ShowMicTip"); }
    void SendSelectCameraPage(int wParam) override { Log("SendSelectCameraPage " + std::to_string(wParam)); }
    void SetToolbarPlayButton(int state) override { Log("ToolbarPlay " + std::to_string(state)); }
    void SetToolbarTrackButton(int state) override { Log("ToolbarTrack " + std::to_string(state)); }
    void EnableToolbarRecordButton(bool on) override {
        Log(std::string("ToolbarRecord ") + (on ? "1" : "0"));
    }
    int GetSongPosition() override { return songPosition; }
    void PauseSong(int on) override { Log("PauseSong " + std::to_string(on)); }
    bool SongPlayerExists() override { return songPlayer; }
    bool IsKeyShiftOn() override { return keyShiftOn; }
    void SwitchKeyShift(bool on) override {
        keyShiftOn = on;
        Log(std::string("SwitchKeyShift ") + (on ? "1" : "0"));
    }
    // The same %g form as FakeSoundParts::Num, so a shift of 1.0f reads "SetKeyShift 1". This role
    // logs here and not in the sound parts, which is why the key-shift test looks in m_fake.calls.
    void SetKeyShift(float semitones) override {
        char text[32];
        std::snprintf(text, sizeof(text), "SetKeyShift %g", static_cast<double>(semitones));
        Log(text);
    }

    // The four panel roles are played by one object, so calls to different neighbours share this
    // list and the tests can check their order across roles.
    std::vector<std::string> calls;
    std::vector<CString> boxes;
    std::vector<UINT> types;
    // Set by a test just before the step that asks. Answers left over would be given to the next
    // box, so table tests assign or clear the list for each case.
    std::vector<int> answers;
    // One entry for each SetHostPipRect. These calls are not written to the call log, so a test
    // has to look here to see that the picture was placed.
    std::vector<RECT> hostRects;
    bool rightPanel = true;
    int mediaState = 0;
    bool recording = false;
    bool hostFrame = false;
    bool hostModuleLoads = true;
    bool songLoading = false;
    bool songPlayer = true;
    bool keyShiftOn = false;
    bool lyrics = false;
    bool rightMenu = false;
    bool sceneEffect = false;
    bool sceneEffectVisible = false;
    HWND settings = nullptr;
    int settingsTab = 0;
    int songPosition = 0;
    int page = 0;
};

// The colour is written as 0xAARRGGBB. On a little-endian machine 0xFF3060A0 lies in memory as A0
// 60 30 FF, which is the blue, green, red, alpha order the view expects. The view only points into
// the vector, so the vector must live until the save is done. A failed save ends this helper and
// marks the test failed, but the caller goes on.
void SavePicture(const std::filesystem::path& file, int width, int height, std::uint32_t colour) {
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width * height), colour);
    const image::ImageView view =
        image::ImageView::Bgra(reinterpret_cast<const std::uint8_t*>(pixels.data()), width, height);
    ASSERT_TRUE(image::SaveBmp(file.string(), view, 24).ok());
}

// The control bar as the panel's real skin lays it: 18 buttons of 24 x 20 in a row under the preview, each
// its own strip of three states; the two volume sliders' pictures.
void WriteSkin(const std::filesystem::path& skinFolder) {
    // The panel reads its skin from this subfolder when it is created, so the files must be
    // written before Open.
    const std::filesystem::path folder = skinFolder / "RenderDlgRes";
    std::filesystem::create_directories(folder);
    const char* keys[] = {"BT_GRABFRAME", "BT_CAMERA",  "BT_RECORD",     "BT_PLAY",      "BT_LAST",
                          "BT_NEXT",      "BT_STOP",    "BT_LYRIC",      "BT_BALANCE",   "BT_KTVLIST",
                          "BT_KTVLISTB",  "BT_PHONE",   "BT_WAVE",       "BT_VOICELINE", "BT_VSCAP",
                          "BT_VSCAPFAST", "BT_HOSTPIP", "BT_SCENEEFFECT"};
    std::string ini;
    int x = 2;
    for (const char* key : keys) {
        // The picture is 120 x 60, room for three rows of the 20 high button named in the section
        // below. It is of one colour throughout, so the result does not depend on which cell is
        // cut from it.
        SavePicture(folder / (std::string(key) + ".bmp"), 24 * 5, 20 * 3, 0xFF3060A0u);
        ini += std::string("[") + key + "]\nResource=" + key + ".bmp\nStatCnt=3\nx=" + std::to_string(x) +
               "\ny=376\nWidth=24\nHeight=20\nHasText=0\nHasLanguage=0\n\n";
        // A step of 26 leaves a gap of 2 between buttons 24 wide. The first stands at 2 and the
        // eighteenth at 2 + 17 * 26 = 444, ending at 468, so the row fits the panel's width of
        // 480. A nineteenth would end at 494 and stick out.
        x += 26;
    }
    testing_support::WriteFileBytes(folder / "RenderDlgSkin.ini", ini);
    // The height of 6 is what the first test reads back from the track's rectangle to show that
    // this picture was used, so the two must change together.
    SavePicture(folder / "SliderTrack.bmp", 20, 6, 0xFF606060u);
    SavePicture(folder / "SliderFill.bmp", 20, 6, 0xFFE0A040u);
    SavePicture(folder / "SliderThumb.bmp", 8, 12, 0xFFF0F0F0u);
    // Both sliders share this text, and the thumb has one picture for normal and pressed. The
    // pictures named here have to be the files saved just above in the same folder.
    const std::string slider =
        "[SliderCtrl]\nSliderCtrlBmp1=SliderTrack.bmp\nSliderCtrlBmp2=SliderFill.bmp\n"
        "SliderThumbNormalBmp=SliderThumb.bmp\nSliderThumbDownBmp=SliderThumb.bmp\nSliderCtrlStart=2\n"
        "SliderCtrlEnd=2\n";
    testing_support::WriteFileBytes(folder / "MicSliderSkin.ini", slider);
    testing_support::WriteFileBytes(folder / "WaveSliderSkin.ini", slider);
}

class RenderDlgVolumesTest : public uitest::UiTest {
protected:
    // The order matters. Dialog templates, skin, neighbours, sound parts and parent window are all
    // in place before Open, because the panel takes its layout and its first slider positions from
    // them while it is being created. A fatal failure on the way skips the test's body, but
    // TearDown still runs.
    void SetUp() override {
        uitest::UiTest::SetUp();
        (void)ui::RegisterStandardControls();
        std::string error;
        ASSERT_TRUE(LoadProgramDialogTemplates(&error)) << error;
        WriteSkin(m_app.root() / "SkinFile");
        // The roles share one fake, so whichever role the panel calls through, the call ends up in
        // the same log.
        m_panelHosts.keyShift = &m_fake;
        m_panelHosts.rightMenu = &m_fake;
        m_panelHosts.sceneEffect = &m_fake;
        m_panelHosts.roles = &m_fake;
        // The panel finds the mixer and the player through these two process-wide pointers. Both
        // point at m_parts, each through its own base class, and a test stores null in one of them
        // to play a missing part.
        partMixer.store(&m_parts);
        partPlayerBase.store(&m_parts);
        // The parent is larger than the panel, and it also serves as the target of the messages
        // with which the key-shift test drives the open menus.
        m_main = CreateWindowEx(0, uitest::kClassName, L"", WS_POPUP | WS_VISIBLE, 0, 0, 800, 600, nullptr,
                                nullptr, nullptr, nullptr);
        Open();
    }
    // The panel goes first, while its parent and the sound parts are still there to be called. The
    // rest clears state that outlives a fixture: the part pointers, the host picture flags, the
    // source centre, the user settings and the simulated input. Whatever is left set here would
    // reach the next test.
    void TearDown() override {
        Close();
        DestroyWindow(m_main);
        partMixer.store(nullptr);
        partPlayerBase.store(nullptr);
        // Both flags are process-wide, and a test that stops half way through the host picture
        // steps can leave them on, so they are cleared without looking at their state.
        FrameNeighbours::PublishHostPip(false);
        FrameNeighbours::PublishHostPipSwapped(false);
        CSourceAgentCenter::Release();
        UserSettings::Release();
        ui::headless::ResetInput();
        uitest::UiTest::TearDown();
    }
    // Also called by tests after Close, to see how the panel starts under changed conditions. The
    // checks inside end only this function when they fail and not the test that called it,
    // although the test is still marked failed.
    void Open() {
        m_panel = CreateRenderPanel(CWnd::FromHandle(m_main), RECT{0, 0, 480, 420}, m_recording,
                                    m_panelHosts.Hosts());
        ASSERT_NE(m_panel, nullptr);
        ASSERT_NE(m_panel->GetButton(ID_BT_PHONE), nullptr) << "the control bar's skin was read";
        // The start's own calls (the player buttons locked) are not the tests' business.
        m_fake.calls.clear();
    }
    // Does nothing when no panel lives, so TearDown may call it after a test has already closed
    // the panel. The window is destroyed before the object is released. m_panel is not reset, so
    // it must not be used again until Open has set it.
    void Close() {
        if (!CRenderDlg::Exists()) return;
        CRenderDlg::Instance()->DestroyWindow();
        CRenderDlg::Release();
    }
    // The song's play state the panel shows and sets (the fake neighbours' own).
    CSongPlayState& Song() { return m_fake.songState; }
    // SendMessage returns after the panel's handler has run, so the effects can be checked on the
    // next line. The command goes straight to the panel and does not pass through the button: the
    // button's state is not turned over, and a disabled button would not hold the command back.
    void Command(int id) { SendMessage(m_panel->m_hWnd, WM_COMMAND, static_cast<WPARAM>(id), 0); }
    // A press of a two-state button: its state turns over, then its command runs.
    void Toggle(int id) {
        // Command alone leaves the button's state as it was, while a two-state handler reads the
        // state the press has already produced. The flip therefore comes first: 1 becomes 0, and
        // anything else becomes 1.
        m_panel->SetButtonState(id, m_panel->GetButtonState(id) == 1 ? 0 : 1);
        Command(id);
    }
    bool Enabled(int id) { return m_panel->GetButton(id)->IsWindowEnabled() != FALSE; }
    // Hands the log over and leaves it empty, so the next step is checked against its own calls
    // only.
    std::vector<std::string> TakeCalls(std::vector<std::string>& calls) {
        std::vector<std::string> taken;
        taken.swap(calls);
        return taken;
    }
    // The slider's thumb pressed, moved by dx and let go, with the calls logged while it was held.
    std::vector<std::string> DragThumb(CSkinSlider* slider, int dx) {
        CRect thumb;
        slider->GetThumbRect(&thumb);
        // The press must land on the thumb to start a drag, so its place is read from the slider
        // at the time and not worked out from the skin's numbers.
        const int x = thumb.CenterPoint().x, y = thumb.CenterPoint().y;
        m_parts.calls.clear();
        SendMessage(slider->m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
        SendMessage(slider->m_hWnd, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x + dx, y));
        // The log is taken between the last move and the release. The returned list shows what was
        // sent while dragging, and what stays in m_parts.calls afterwards belongs to the release
        // alone. Callers check the two separately.
        std::vector<std::string> held = TakeCalls(m_parts.calls);
        SendMessage(slider->m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(x + dx, y));
        return held;
    }

    testing_support::AppFolder m_app;
    FakeSoundParts m_parts;
    FakeNeighbours m_fake;
    HWND m_main = nullptr;
    // The frame loop's recording, which the panel's record button runs.
    CRecording m_recording;
    // The parts around the panel, absent but for the fake's.
    testing_support::NullRenderPanelHosts m_panelHosts;
    // Borrowed: the object belongs to CRenderDlg and is freed by Close through
    // CRenderDlg::Release, so the fixture must not delete it.
    CRenderDlg* m_panel = nullptr;
};

// The parts' levels become positions by the slider's range: 0.25 of 1000 is 250 for the microphone
// and 0.8 of 100 is 80 for the song. The second half shows that without a mixer the microphone
// slider stands at 50.
TEST_F(RenderDlgVolumesTest, SlidersStartFromTheSoundPartsAndFiftyWithoutTheMixer) {
    ASSERT_NE(m_panel->GetMicSlider(), nullptr);
    ASSERT_NE(m_panel->GetWaveSlider(), nullptr);
    EXPECT_EQ(m_panel->GetMicSlider()->GetRangeMax(), 1000);
    EXPECT_EQ(m_panel->GetMicSlider()->GetPos(), 250);
    EXPECT_EQ(m_panel->GetWaveSlider()->GetRangeMax(), 100);
    EXPECT_EQ(m_panel->GetWaveSlider()->GetPos(), 80);
    EXPECT_EQ(m_panel->GetMicSlider()->GetTrack().Height(), 6) << "its own skin";

    // The start position is chosen while the panel is created, so the mixer has to be withdrawn
    // between Close and Open. Withdrawing it under a living panel would not show the start value.
    Close();
    partMixer.store(nullptr);
    Open();
    EXPECT_EQ(m_panel->GetMicSlider()->GetPos(), 50);
}

// Each slider is dragged 20 pixels to the left and let go. Nothing may reach the sound part during
// the drag, and exactly one call must follow the release. The song's play state is read at the
// end, since the new volumes have to arrive there too.
TEST_F(RenderDlgVolumesTest, ReleasedSlidersSetTheVolumesButNotWhileTheThumbIsDragged) {
    struct Case {
        const char* name;
        CSkinSlider* slider;
        const char* call;
    };
    const Case cases[] = {{"microphone", m_panel->GetMicSlider(), "SetMicVolume"},
                          {"song", m_panel->GetWaveSlider(), "SetVolume"}};
    for (const Case& c : cases) {
        ASSERT_NE(c.slider, nullptr) << c.name;
        const int before = c.slider->GetPos();
        EXPECT_TRUE(DragThumb(c.slider, -20).empty()) << c.name << ": nothing while the thumb is held";
        const int after = c.slider->GetPos();
        // Shows that the thumb really moved. Without it a press that missed the thumb would also
        // leave the log empty during the drag.
        ASSERT_LT(after, before) << c.name;
        // Turns the position back into a level from 0 to 1. The two sliders differ in range, so
        // position 80 would mean 0.08 for the microphone but 0.8 for the song.
        const float scale = c.slider->GetRangeMax() == 1000 ? 1000.0f : 100.0f;
        ASSERT_EQ(m_parts.calls.size(), 1u) << c.name << ": the release";
        EXPECT_EQ(m_parts.calls[0], std::string(c.call) + " " + FakeSoundParts::Num(after / scale)) << c.name;
    }
    EXPECT_FLOAT_EQ(Song().micVolume.load(), m_panel->GetMicSlider()->GetPos() / 1000.0f);
    EXPECT_FLOAT_EQ(Song().songVolume.load(), m_panel->GetWaveSlider()->GetPos() / 100.0f);
}

// The mute is a volume of 0 sent to the player, while the chosen volume stays in the play state
// and is sent again on unmuting. The slider is first dragged below its start, so that a restored
// start value of 0.8 or a full volume could not pass for the right one.
TEST_F(RenderDlgVolumesTest, UnmutingTheSongRestoresTheLastSliderVolume) {
    CSkinSlider* wave = m_panel->GetWaveSlider();
    ASSERT_NE(wave, nullptr);
    (void)DragThumb(wave, -30);
    const float set = Song().songVolume.load();
    ASSERT_LT(set, 0.8f);
    m_parts.calls.clear();

    Toggle(ID_BT_WAVE);
    EXPECT_EQ(m_parts.calls, std::vector<std::string>{"SetVolume 0"});
    EXPECT_TRUE(Song().songMute.load());
    EXPECT_FALSE(wave->IsWindowEnabled());
    EXPECT_FLOAT_EQ(Song().songVolume.load(), set) << "the mute keeps the volume";

    Toggle(ID_BT_WAVE);
    // Only the last call is compared, so the unmuting may send others before it. What counts is
    // the volume the player is left with.
    EXPECT_EQ(m_parts.calls.back(), "SetVolume " + FakeSoundParts::Num(set)) << "not full volume";
    EXPECT_FALSE(Song().songMute.load());
    EXPECT_TRUE(wave->IsWindowEnabled());

    // Without the song player the button only follows the slider.
    partPlayerBase.store(nullptr);
    m_parts.calls.clear();
    Toggle(ID_BT_WAVE);
    EXPECT_TRUE(m_parts.calls.empty());
    EXPECT_FALSE(Song().songMute.load());
}

// The press turns the button over first, and the command then compares the wanted state with the
// mixer's. If they agree, nothing is sent. If the mixer refuses, the button goes back to the real
// state and a tip appears. For example, "mute refused" starts unmuted and is pressed to 1:
// SetMicMute 1 is logged and fails, the button returns to 0, the slider stays enabled and the tip
// is string 972.
TEST_F(RenderDlgVolumesTest, TheMicrophoneButtonMutesAndShowsItsFailuresAsTheTip) {
    const CString cantClose = LoadResString(972), cantOpen = LoadResString(971);
    const struct {
        const char* name;
        bool muted, readable, settable;
        int pressedTo;  // the button's state after the press
        std::vector<std::string> calls;
        int state;
        bool sliderEnabled;
        const CString* tip;  // null: no failure tip
    } cases[] = {
        {"switched off", false, true, true, 1, {"SetMicMute 1"}, 1, false, nullptr},
        {"switched on", true, true, true, 0, {"SetMicMute 0"}, 0, true, nullptr},
        {"already off", true, true, true, 1, {}, 1, false, nullptr},
        {"mute refused", false, true, false, 1, {"SetMicMute 1"}, 0, true, &cantClose},
        {"unmute refused", true, true, false, 0, {"SetMicMute 0"}, 1, false, &cantOpen},
        {"state unreadable", false, false, true, 1, {}, 0, true, &cantClose},
    };
    for (const auto& c : cases) {
        m_parts.muted = c.muted;
        m_parts.muteReadable = c.readable;
        m_parts.muteSettable = c.settable;
        m_parts.calls.clear();
        // Ten mouse events take an earlier tip away.
        for (int i = 0; i < 10; ++i) {
            // The messages are built by hand and given to PreTranslateMessage directly, because
            // that is where the events are counted. Nothing has to be dispatched to a window.
            // Exactly ten are sent, so a longer-lived tip would fail the check below.
            MSG msg{m_panel->m_hWnd, WM_MOUSEMOVE, 0, 0, 0, {}};
            (void)m_panel->PreTranslateMessage(&msg);
        }
        ASSERT_TRUE(m_panel->GetMicTip().IsEmpty()) << c.name;
        // Sets the state outright instead of using Toggle, since the cases must not depend on the
        // state the previous one left on the button.
        m_panel->SetButtonState(ID_BT_PHONE, c.pressedTo);
        Command(ID_BT_PHONE);
        EXPECT_EQ(m_parts.calls, c.calls) << c.name;
        EXPECT_EQ(m_panel->GetButtonState(ID_BT_PHONE), c.state) << c.name;
        // When the mixer's state cannot be read, the slider is left unchecked and only the button
        // and the tip are compared.
        if (c.readable) {
            EXPECT_EQ(m_panel->GetMicSlider()->IsWindowEnabled() != FALSE, c.sliderEnabled) << c.name;
        }
        EXPECT_EQ(m_panel->GetMicTip(), c.tip != nullptr ? *c.tip : CString()) << c.name;
    }
    // Relies on the last case of the table, which leaves muteReadable false. A case added after it
    // has to do the same, or this check no longer tests the failure.
    EXPECT_FALSE(m_panel->RefreshMicButton()) << "the state cannot be read";
    m_parts.muteReadable = true;
    m_parts.muted = false;
    EXPECT_TRUE(m_panel->RefreshMicButton());
}

// Three things are covered: the menus' structure as created, the graying and checking of the
// channel items, and the check mark of the key shift. The marks are brought up to date by
// PrepareVoiceMenu, so it has to run before the menu states are read.
TEST_F(RenderDlgVolumesTest, TheVoiceMenuHoldsTheChannelsTheSettingsAndTheKeyShift) {
    CMenuEx* voice = m_panel->GetVoiceMenu();
    CMenuEx* keys = m_panel->GetKeyShiftMenu();
    ASSERT_NE(voice, nullptr);
    ASSERT_NE(keys, nullptr);
    const struct {
        UINT id;
        UINT text;
    } items[] = {{65290, 811}, {65291, 809}, {65292, 810}, {0, 0}, {65282, 516}};
    ASSERT_EQ(voice->GetMenuItemCount(), 6u);
    // The loop stops at five because the sixth item opens a sub-menu and has no command of its
    // own. It is checked by its handle below.
    for (UINT i = 0; i < 5; ++i) EXPECT_EQ(voice->GetMenuItemID(static_cast<int>(i)), items[i].id) << i;
    CMenu* sub = voice->GetSubMenu(5);
    ASSERT_NE(sub, nullptr) << "the key shift hangs under the last item";
    // The sub-menu is the very menu GetKeyShiftMenu returns and not a copy of it, so marks read
    // through keys are those the user sees under the voice menu.
    EXPECT_EQ(sub->m_hMenu, keys->m_hMenu);
    ASSERT_EQ(keys->GetMenuItemCount(), 13u);
    // The commands run downwards: position p holds command 13 - p, so the top item is 13, the
    // middle one 7 and the last one 1. The mouse test depends on this, as its fifth item at
    // position 4 is command 9.
    EXPECT_EQ(keys->GetMenuItemID(0), 13u);
    EXPECT_EQ(keys->GetMenuItemID(6), 7u);
    EXPECT_EQ(keys->GetMenuItemID(12), 1u);
    for (UINT i = 0; i < 6; ++i)
        EXPECT_NE(voice->GetMenuState(i, MF_BYPOSITION) & MF_OWNERDRAW, 0u) << "owner-drawn " << i;
    EXPECT_TRUE(voice->HasImageList()) << "the menu pictures were loaded";
    EXPECT_TRUE(keys->HasImageList());

    // The channels are offered while a two-track song or a media file plays, with the chosen one checked.
    const struct {
        const char* name;
        LPARAM playState;  // WM_USER_PLAY_STATE's lParam; 1 sets the stop flag
        int media;
        bool enabled;
    } cases[] = {{"nothing plays", 0, 0, false}, {"two tracks", 1, 0, true}, {"media plays", 0, 3, true}};
    for (const auto& c : cases) {
        SendMessage(m_panel->m_hWnd, WM_USER_PLAY_STATE, 0, c.playState);
        m_fake.mediaState = c.media;
        // The right channel is chosen again in each case, also when nothing plays. The mark is
        // expected only while the channels are enabled, so the choice alone must not show on a
        // grayed menu.
        Command(ID_VOICE_RIGHT);
        m_panel->PrepareVoiceMenu();
        for (UINT id = 65290; id <= 65292; ++id) {
            const UINT state = voice->GetMenuState(id, MF_BYCOMMAND);
            EXPECT_EQ((state & MF_GRAYED) == 0, c.enabled) << c.name << " " << id;
            EXPECT_EQ((state & MF_CHECKED) != 0, c.enabled && id == 65292) << c.name << " " << id;
        }
    }
    // Items 1 to 13 behave as one group: after command 4 that item is checked and the other twelve
    // are not.
    Command(4);
    m_panel->PrepareVoiceMenu();
    for (UINT id = 1; id <= 13; ++id)
        EXPECT_EQ((keys->GetMenuState(id, MF_BYCOMMAND) & MF_CHECKED) != 0, id == 4) << id;
}

// The menu runs its own message loop inside OnBtnVoiceLine, so the test cannot act after that
// call. The steps are posted to the main window and handled while the menu is open: the first
// clicks the key-shift item and posts the second, which clicks in the sub-menu and so ends the
// loop.
TEST_F(RenderDlgVolumesTest, KeyShiftChosenFromTheMenuGoesToTheSongPlayer) {
    const std::filesystem::path dir(testing_support::SkinRenderDir());
    std::filesystem::create_directories(dir);
    HWND voiceWindow = nullptr, keyWindow = nullptr;
    RECT voiceRect{};
    // The handlers write to local variables of this test through references, so their messages
    // must be handled before the test returns.
    uitest::Recorder::Get().On(m_main, WM_USER + 1, [&](HWND, WPARAM, LPARAM) {
        voiceWindow = ui::PopupWindowOf(m_panel->GetVoiceMenu()->m_hMenu);
        if (voiceWindow == nullptr) return LRESULT{0};
        GetWindowRect(voiceWindow, &voiceRect);
        UpdateWindow(voiceWindow);
        EXPECT_TRUE(ui::headless::SaveWindowPng(voiceWindow, (dir / "RenderVoiceMenu.png").string()));
        // Onto the key-shift item: three channels, the separator and the settings item above it.
        ui::headless::MouseMove(voiceRect.left + 30, voiceRect.top + 2 + 3 * 20 + 10 + 20 + 10);
        ui::headless::Click();
        // The second step is posted and not run here, so that the menu's loop can deal with the
        // click and open the sub-menu first.
        PostMessage(m_main, WM_USER + 2, 0, 0);
        return LRESULT{0};
    });
    uitest::Recorder::Get().On(m_main, WM_USER + 2, [&](HWND, WPARAM, LPARAM) {
        keyWindow = ui::PopupWindowOf(m_panel->GetKeyShiftMenu()->m_hMenu);
        // Without the sub-menu there is nothing to choose, and the voice menu would keep its loop
        // running. Escape closes it, so the test fails at the check on keyWindow instead of
        // hanging.
        if (keyWindow == nullptr) {
            ui::headless::PressKey(VK_ESCAPE);
            return LRESULT{0};
        }
        RECT keysRect{};
        GetWindowRect(keyWindow, &keysRect);
        UpdateWindow(keyWindow);
        EXPECT_TRUE(ui::headless::SaveWindowPng(keyWindow, (dir / "RenderKeyShiftMenu.png").string()));
        // "2#" is the fifth item: command 9, one semitone up.
        ui::headless::MouseMove(keysRect.left + 20, keysRect.top + 2 + 4 * 20 + 10);
        ui::headless::Click();
        return LRESULT{0};
    });
    // Must be posted before the menu opens, because OnBtnVoiceLine does not return until the menu
    // is closed.
    PostMessage(m_main, WM_USER + 1, 0, 0);
    m_panel->OnBtnVoiceLine();
    uitest::Pump();
    ASSERT_NE(voiceWindow, nullptr) << "the voice menu was shown";
    ASSERT_NE(keyWindow, nullptr) << "the key-shift menu opened from it";
    CRect button;
    m_panel->GetButtonRect(ID_BT_VOICELINE, &button);
    POINT corner{button.left, button.bottom};
    // The button's rectangle is in the panel's client coordinates and the menu window's is in
    // screen coordinates, so the corner is converted before the two are compared.
    ClientToScreen(m_panel->m_hWnd, &corner);
    EXPECT_EQ(voiceRect.left, corner.x) << "at the button's bottom-left corner";
    EXPECT_EQ(m_panel->GetKeyShiftId(), 9);
    // The shift is switched on before the value is sent, and the order is part of the check.
    // Command 9 arrives as a shift of 1.
    EXPECT_EQ(m_fake.calls, (std::vector<std::string>{"SwitchKeyShift 1", "SetKeyShift 1"}));
}

// The same command switches on and off, so each press depends on what the previous one left. There
// are four parts: on, off with the camera page shown, on and off with the pictures swapped, and a
// module that fails to load.
TEST_F(RenderDlgVolumesTest, HostPictureInPictureSwitchesOnAndOff) {
    // The camera is created and made active first, so that there is a current source when the host
    // picture is switched on and the output is 480 x 360.
    CSourceAgentCenter::Instance()->CreateAgent(SOURCE_CAMERA, 480, 360);
    ASSERT_EQ(CSourceAgentCenter::Instance()->SetActive(SOURCE_CAMERA), 0);
    Command(ID_BT_HOSTPIP);
    EXPECT_EQ(TakeCalls(m_fake.calls),
              (std::vector<std::string>{"CreateHostFrame", "ClearSelectedEffects", "SendSwitchSource 1"}));
    EXPECT_TRUE(FrameNeighbours::HostPipActive());
    EXPECT_TRUE(m_panel->IsHostPipPending());
    EXPECT_TRUE(m_panel->HasHostPipSwitchedSource());
    ASSERT_EQ(m_fake.hostRects.size(), 1u);
    // The preview starts with the small picture: the rectangle of a 480 x 360 output.
    ASSERT_NE(m_panel->Preview().IsPipSmall(), 0);
    // The rectangle is 180 x 135, three eighths of 480 x 360 in both directions, and it touches
    // the right edge at 480.
    EXPECT_EQ(m_fake.hostRects[0].left, 300);
    EXPECT_EQ(m_fake.hostRects[0].top, 1);
    EXPECT_EQ(m_fake.hostRects[0].right, 480);
    EXPECT_EQ(m_fake.hostRects[0].bottom, 136);

    // Off again; the camera's page was on, so the panel leaves it.
    m_panel->SetButtonState(ID_BT_CAMERA, 1);
    Command(ID_BT_HOSTPIP);
    EXPECT_EQ(TakeCalls(m_fake.calls),
              (std::vector<std::string>{"DeleteHostFrame", "PostSelectCameraPage 0"}));
    EXPECT_EQ(m_panel->GetButtonState(ID_BT_CAMERA), 0);
    EXPECT_FALSE(FrameNeighbours::HostPipActive());
    EXPECT_FALSE(m_panel->IsHostPipPending());
    EXPECT_FALSE(m_panel->HasHostPipSwitchedSource());

    // With the two pictures swapped, the source goes back by the camera button.
    Command(ID_BT_HOSTPIP);
    // Published after the host picture is on, since it describes how the two running pictures lie.
    // With it set, switching off sends SendSwitchSource 1 where the earlier round posted
    // PostSelectCameraPage 0, and the flag is expected to be cleared.
    FrameNeighbours::PublishHostPipSwapped(true);
    m_fake.calls.clear();
    Command(ID_BT_HOSTPIP);
    EXPECT_EQ(TakeCalls(m_fake.calls), (std::vector<std::string>{"DeleteHostFrame", "SendSwitchSource 1"}));
    EXPECT_FALSE(FrameNeighbours::HostPipSwapped());

    // A module that does not load changes nothing.
    m_fake.hostModuleLoads = false;
    Command(ID_BT_HOSTPIP);
    EXPECT_EQ(TakeCalls(m_fake.calls), (std::vector<std::string>{"CreateHostFrame", "DeleteHostFrame"}));
    EXPECT_FALSE(FrameNeighbours::HostPipActive());
    EXPECT_FALSE(m_panel->IsHostPipPending());
}

// The cases run one after another on the same panel. The fake's flags are put back before each
// one, but what a press changes in the panel itself carries over, so a new case has to fit the
// place where it is inserted.
TEST_F(RenderDlgVolumesTest, ButtonsCallTheirNeighbours) {
    const struct {
        const char* name;
        int id;
        int stateBefore;  // -1: left as it is
        std::function<void(FakeNeighbours&)> setup;
        std::vector<std::string> calls;
    } cases[] = {
        {"camera", ID_BT_CAMERA, 1, nullptr, {"DisableAd", "PostSelectCameraPage 1", "MarkFeatureUsed 0"}},
        {"camera without the right panel",
         ID_BT_CAMERA,
         1,
         [](FakeNeighbours& n) { n.rightPanel = false; },
         {}},
        {"desktop lyrics",
         ID_BT_LYRIC,
         -1,
         nullptr,
         {"SetLyricsHidden 0", "CreateDesktopLyrics", "SetSongTimer 1", "MarkFeatureUsed 18"}},
        {"desktop lyrics again",
         ID_BT_LYRIC,
         -1,
         [](FakeNeighbours& n) { n.lyrics = true; },
         {"SetLyricsHidden 1"}},
        {"song list shown",
         ID_BT_KTVLIST,
         -1,
         nullptr,
         {"ShowRightMenu 1", "DockRightMenu", "UpdateModeMenuItem", "PostRightMenuCommand 65379"}},
        {"right panel hidden",
         ID_BT_KTVLISTB,
         -1,
         [](FakeNeighbours& n) { n.rightMenu = true; },
         {"ShowRightMenu 0", "UpdateModeMenuItem"}},
        {"right panel shown",
         ID_BT_KTVLISTB,
         -1,
         nullptr,
         {"ShowRightMenu 1", "DockRightMenu", "UpdateModeMenuItem", "PostRightMenuCommand 65377"}},
        {"scene effects made", ID_BT_SCENEEFFECT, -1, nullptr, {"CreateSceneEffect"}},
        {"scene effects hidden",
         ID_BT_SCENEEFFECT,
         -1,
         [](FakeNeighbours& n) { n.sceneEffect = true; },
         {"ShowSceneEffectDocked"}},
        {"scene effects visible",
         ID_BT_SCENEEFFECT,
         -1,
         [](FakeNeighbours& n) { n.sceneEffect = n.sceneEffectVisible = true; },
         {}},
        {"audio settings", ID_AUDIO_ADJUST, -1, nullptr, {"ShowSettingsDialog"}},
        {"audio settings refused while recording",
         ID_AUDIO_ADJUST,
         -1,
         [](FakeNeighbours& n) {
             // The panel asks before opening the settings during a recording. With the answer no,
             // neither StopRecording nor ShowSettingsDialog may be logged.
             n.recording = true;
             n.answers = {IDNO};
         },
         {}},
    };
    for (const auto& c : cases) {
        m_fake.rightPanel = true;
        m_fake.lyrics = m_fake.rightMenu = m_fake.sceneEffect = m_fake.sceneEffectVisible = false;
        m_fake.recording = false;
        m_fake.answers.clear();
        // An empty setup means the defaults set above are enough. It runs after they are restored,
        // so a case names only what differs from them.
        if (c.setup) c.setup(m_fake);
        if (c.stateBefore >= 0) m_panel->SetButtonState(c.id, c.stateBefore);
        // Cleared after the button state is set and right before the command, so the comparison
        // covers the calls of the command alone.
        m_fake.calls.clear();
        Command(c.id);
        EXPECT_EQ(m_fake.calls, c.calls) << c.name;
    }
}

// The two list buttons show opposite states. The first press leaves 1 and 0, the second 0 and 1,
// and the tool text of the first changes with them from string 1022 to 1024.
TEST_F(RenderDlgVolumesTest, TheListButtonsTurnOverTogether) {
    EXPECT_EQ(m_panel->GetButtonState(ID_BT_KTVLIST), 1) << "DisplayTips off at the start";
    const CString open = LoadResString(1022), close = LoadResString(1024);
    EXPECT_EQ(m_panel->GetButton(ID_BT_KTVLIST)->GetToolText(), open);
    Command(ID_BT_KTVLIST);
    EXPECT_EQ(m_panel->GetButtonState(ID_BT_KTVLIST), 1);
    EXPECT_EQ(m_panel->GetButtonState(ID_BT_KTVLISTB), 0);
    Command(ID_BT_KTVLIST);
    EXPECT_EQ(m_panel->GetButtonState(ID_BT_KTVLIST), 0);
    EXPECT_EQ(m_panel->GetButtonState(ID_BT_KTVLISTB), 1);
    EXPECT_EQ(m_panel->GetButton(ID_BT_KTVLIST)->GetToolText(), close);
    m_panel->SetKtvListButtonState(0);
    EXPECT_FALSE(Enabled(ID_BT_KTVLIST));

    // With DisplayTips set the panel starts with the right-panel button pressed.
    Close();
    // Set while no panel lives, because the buttons' first state is taken from the settings during
    // creation. TearDown releases the settings, so the value does not reach the next test.
    UserSettings::Instance()->SetDisplayTips(1);
    Open();
    EXPECT_EQ(m_panel->GetButtonState(ID_BT_KTVLISTB), 1);
    EXPECT_EQ(m_panel->GetButtonState(ID_BT_KTVLIST), 0);
}

// The question is asked only when the settings window exists, is visible and shows page 65378. The
// message answers 0 when the mixer may be opened, either because nothing is in the way or because
// the user agreed to close the settings, and 1 when the user keeps them.
TEST_F(RenderDlgVolumesTest, TheMixerOpenPromptAnsweredBothWays) {
    HWND settings = CreateWindowEx(0, uitest::kClassName, L"", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, nullptr,
                                   nullptr, nullptr, nullptr);
    const struct {
        const char* name;
        HWND window;
        int tab;
        std::vector<int> answers;
        LRESULT result;
        std::vector<std::string> calls;
        std::size_t boxes;
    } cases[] = {
        {"no settings window", nullptr, 65378, {}, 0, {}, 0},
        {"another page", settings, 65377, {}, 0, {}, 0},
        {"yes closes the settings", settings, 65378, {IDYES}, 0, {"CloseSettingsDialog"}, 1},
        {"no keeps them", settings, 65378, {IDNO}, 1, {}, 1},
    };
    for (const auto& c : cases) {
        m_fake.settings = c.window;
        m_fake.settingsTab = c.tab;
        m_fake.answers = c.answers;
        m_fake.calls.clear();
        m_fake.boxes.clear();
        // Cleared together with boxes, since types[0] below has to belong to this case's box.
        m_fake.types.clear();
        EXPECT_EQ(SendMessage(m_panel->m_hWnd, WM_USER_MIXER_OPEN_PROMPT, 0, 0), c.result) << c.name;
        EXPECT_EQ(m_fake.calls, c.calls) << c.name;
        ASSERT_EQ(m_fake.boxes.size(), c.boxes) << c.name;
        if (c.boxes != 0) {
            EXPECT_EQ(m_fake.types[0], 36u) << c.name;
        }
    }
    // The fake still holds the last case, with the same window and the page that led to a
    // question. Only the visibility differs, so the missing question can be put down to the
    // hiding.
    ShowWindow(settings, SW_HIDE);
    m_fake.calls.clear();
    EXPECT_EQ(SendMessage(m_panel->m_hWnd, WM_USER_MIXER_OPEN_PROMPT, 0, 0), 0);
    EXPECT_TRUE(m_fake.calls.empty()) << "a hidden settings window is not asked about";
    DestroyWindow(settings);
}

TEST_F(RenderDlgVolumesTest, SeekHotKeysMicSetupAndStopAll) {
    // The progress slider seeks when let go, not while the song loads.
    const HWND progress = GetDlgItem(m_panel->m_hWnd, IDC_PLAY_PROGRESS);
    ASSERT_NE(progress, nullptr);
    // The player's controls start locked. They are released first, and the calls this causes are
    // cleared, so that the seek is seen alone.
    SendMessage(m_panel->m_hWnd, WM_USER_ENABLE_PLAYER_BUTTONS, 1, 0);
    m_fake.calls.clear();
    // Setting the position by message does not tell the parent anything, so the notification a
    // user's release would cause is built and sent by hand below.
    SendMessage(progress, TBM_SETPOS, TRUE, 40);
    NMHDR header{progress, IDC_PLAY_PROGRESS, NM_RELEASEDCAPTURE};
    SendMessage(m_panel->m_hWnd, WM_NOTIFY, IDC_PLAY_PROGRESS, reinterpret_cast<LPARAM>(&header));
    EXPECT_EQ(TakeCalls(m_fake.calls), std::vector<std::string>{"SeekSong 40"});
    m_fake.songLoading = true;
    SendMessage(m_panel->m_hWnd, WM_NOTIFY, IDC_PLAY_PROGRESS, reinterpret_cast<LPARAM>(&header));
    EXPECT_TRUE(m_fake.calls.empty());

    // The settings window suspends and resumes the hot keys through the panel's own key message.
    const struct {
        WPARAM wParam;
        bool suspended;
    } keys[] = {{1, true}, {2, true}, {3, false}};
    for (const auto& k : keys) {
        SendMessage(m_panel->m_hWnd, WM_USER_HOTKEYS_CHANGED, k.wParam, 0);
        // The suspension takes effect through a message the panel has queued for itself, so the
        // queue is emptied before the state is read.
        uitest::Pump();
        EXPECT_EQ(m_panel->AreHotKeysSuspended(), k.suspended) << k.wParam;
    }

    // The microphone set-up: mode 1 only asks to stop what runs.
    m_fake.recording = true;
    m_fake.answers = {IDNO};
    // After the answer no the recording is still on, so the next call asks again and takes the
    // answer yes. That second call stops it and returns true without starting the set-up.
    EXPECT_FALSE(m_panel->OpenMicSetup(1));
    m_fake.answers = {IDYES};
    EXPECT_TRUE(m_panel->OpenMicSetup(1));
    EXPECT_EQ(TakeCalls(m_fake.calls), std::vector<std::string>{"StopRecording"});
    EXPECT_TRUE(m_panel->OpenMicSetup(0));
    EXPECT_EQ(TakeCalls(m_fake.calls), std::vector<std::string>{"RunMicSetup"});

    // Before the sound test everything stops without a question.
    HWND settings = CreateWindowEx(0, uitest::kClassName, L"", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, nullptr,
                                   nullptr, nullptr, nullptr);
    m_fake.settings = settings;
    m_fake.recording = true;
    m_fake.mediaState = 3;
    // Gives StopAll a running song to stop, beside the recording, the playing media and the open
    // settings window set up above.
    SendMessage(m_panel->m_hWnd, WM_USER_SONG_STARTED, 1, 0);
    m_fake.boxes.clear();
    m_fake.calls.clear();
    SoundTestNeighbours::RenderPanel()->StopAll();
    // The order is fixed: recording, song, media, then the settings window. No answers are
    // prepared, and the empty box list below shows that none was asked for.
    EXPECT_EQ(TakeCalls(m_fake.calls),
              (std::vector<std::string>{"StopRecording", "StopSong", "StopMedia", "CloseSettingsDialog"}));
    EXPECT_TRUE(m_fake.boxes.empty());
    EXPECT_TRUE(Song().soundTestStopAll.load());
    DestroyWindow(settings);
}

// The panel registers itself with two other parts on creation and withdraws on destruction. After
// Close the test asks for the pointer again instead of using the one it kept, which no longer
// points at a living panel.
TEST_F(RenderDlgVolumesTest, ThePanelIsTheAudioPagesAndTheSoundTestsNeighbourWhileItLives) {
    EXPECT_TRUE(mixerpage::Neighbours().RenderPanelExists());
    EXPECT_EQ(mixerpage::Neighbours().MainWindow(), nullptr) << "the main window as the neighbours know it";
    ISoundTestRenderPanel* test = SoundTestNeighbours::RenderPanel();
    ASSERT_NE(test, nullptr);
    EXPECT_FALSE(test->IsSoundTestRunning());
    test->DeleteSoftMixTestFile();
    // The running state follows from the calls and not from their names: deleting the test file
    // turns it on, and RunSoftMixTest(false) turns it off again.
    EXPECT_TRUE(test->IsSoundTestRunning());
    test->RunSoftMixTest(false);
    EXPECT_FALSE(test->IsSoundTestRunning());
    test->Post(WM_USER_CLOSE_DESKTOP_LYRICS, 0, 0);
    test->Post(renderpanel::WM_USER_SHOW_MIC_TIP, 0, 0);
    // Post only queues, so the flag can still be set after the two posts. The messages are handled
    // in Pump, in the order they were posted, and that order is what the log shows.
    m_fake.lyrics = true;
    uitest::Pump();
    EXPECT_EQ(TakeCalls(m_fake.calls), (std::vector<std::string>{"DestroyDesktopLyrics", "ShowMicTip"}))
        << "posted to the panel";

    Close();
    EXPECT_FALSE(mixerpage::Neighbours().RenderPanelExists());
    EXPECT_EQ(SoundTestNeighbours::RenderPanel(), nullptr);
}

TEST_F(RenderDlgVolumesTest, LanguageTextsAndLabelsAndTheRender) {
    m_panel->SetLanguageTexts();
    EXPECT_EQ(m_panel->GetButton(ID_BT_GRABFRAME)->GetToolText(), LoadResString(551));
    EXPECT_EQ(m_panel->GetButton(ID_BT_STOP)->GetToolText(), LoadResString(607));
    EXPECT_EQ(m_panel->GetButton(ID_BT_SCENEEFFECT)->GetToolText(), LoadResString(947)) << "left as it was";

    // The labels are marquees: the song information scrolls while a song plays.
    EXPECT_EQ(m_panel->SongInfoLabel().GetText(), CString(L"美声美色，畅享视听新体验！"));
    EXPECT_EQ(m_panel->PlayLengthLabel().GetText(), CString(L"00:00"));
    SendMessage(m_panel->m_hWnd, WM_USER_ENABLE_PLAYER_BUTTONS, 1, 0);
    SendMessage(m_panel->m_hWnd, WM_USER_SONG_STARTED, 1, 0);
    EXPECT_EQ(m_panel->PlayLengthLabel().GetText(), CString(L"00:00"));

    const std::filesystem::path dir(testing_support::SkinRenderDir());
    std::filesystem::create_directories(dir);
    // Waiting messages are handled first and the painting is then forced, so the picture shows the
    // panel after the play messages above. The test checks that the file was written and not what
    // it shows.
    uitest::Pump();
    UpdateWindow(m_panel->m_hWnd);
    EXPECT_TRUE(ui::headless::SaveWindowPng(m_panel->m_hWnd, (dir / "RenderPanelVolumes.png").string()));
}

// The steps form one story and build on each other, from unlocked over paused and resumed to
// locked. Their order must stay, and an added step changes what the later ones start from. Start
// and resume are expected to mark the feature alike.
TEST_F(RenderDlgVolumesTest, ThePlayerMirrorReachesTheLyricToolbar) {
    const struct {
        const char* name;
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
        std::vector<std::string> calls;
    } steps[] = {
        {"unlocked", WM_USER_ENABLE_PLAYER_BUTTONS, 1, 0, {"ToolbarRecord 1"}},
        {"started", WM_USER_SONG_STARTED, 1, 0, {"ToolbarPlay 1", "MarkFeatureUsed 17"}},
        {"paused", WM_USER_SONG_PAUSED, 0, 0, {"ToolbarPlay 0"}},
        {"resumed", WM_USER_SONG_STARTED, 0, 0, {"ToolbarPlay 1", "MarkFeatureUsed 17"}},
        {"two tracks", WM_USER_PLAY_STATE, 0, 1, {"ToolbarRecord 0"}},
        {"vocal track", WM_USER_PLAY_STATE, 0, 2, {"PauseSong 1", "ToolbarTrack 0", "ToolbarRecord 1"}},
        {"stopped", WM_USER_SONG_STOPPED, 0, 0, {"ToolbarPlay 0"}},
        {"locked", WM_USER_ENABLE_PLAYER_BUTTONS, 0, 0, {"ToolbarRecord 0"}},
    };
    m_fake.page = 65382;
    for (const auto& st : steps) {
        m_fake.calls.clear();
        SendMessage(m_panel->m_hWnd, st.message, st.wParam, st.lParam);
        EXPECT_EQ(m_fake.calls, st.calls) << st.name;
    }
    // The track button itself: pressed (1) switches the vocal track off, else on.
    m_panel->SetButtonState(ID_BT_BALANCE, 1);
    m_fake.calls.clear();
    // The command is sent to the panel itself, so it works although the last step locked the
    // player's buttons.
    Command(ID_BT_BALANCE);
    EXPECT_EQ(m_fake.calls, (std::vector<std::string>{"PauseSong 0", "ToolbarTrack 1"}));
}

TEST_F(RenderDlgVolumesTest, ASongThatCannotBeSoughtKeepsItsOwnControls) {
    // The flag must be set before the play-state message, as the handler decides from it whether
    // the play button is released.
    Song().scoringSong.store(true);
    SendMessage(m_panel->m_hWnd, WM_USER_PLAY_STATE, 0, 0);
    EXPECT_FALSE(Enabled(ID_BT_PLAY)) << "the play button stays off";
    // The thumb goes back to the playing position instead of seeking.
    const HWND progress = GetDlgItem(m_panel->m_hWnd, IDC_PLAY_PROGRESS);
    SendMessage(progress, TBM_SETPOS, TRUE, 70);
    // Chosen to differ from the 70 set on the slider. A thumb at 12 afterwards can only have come
    // from the song's position, and the empty log shows that no seek was sent.
    m_fake.songPosition = 12;
    m_fake.calls.clear();
    NMHDR header{progress, IDC_PLAY_PROGRESS, NM_RELEASEDCAPTURE};
    SendMessage(m_panel->m_hWnd, WM_NOTIFY, IDC_PLAY_PROGRESS, reinterpret_cast<LPARAM>(&header));
    EXPECT_TRUE(m_fake.calls.empty());
    EXPECT_EQ(m_panel->GetProgressPos(), 12);
    // Stop asks the song to end and gives the play button back.
    Command(ID_BT_STOP);
    EXPECT_TRUE(Enabled(ID_BT_PLAY));
    // The log was empty before the press, so StopSong is the one call the stop button made.
    EXPECT_EQ(m_fake.calls, std::vector<std::string>{"StopSong"});
}

// With a right panel the message selects the page and sets the camera button to the camera's real
// state, 0 here as none runs. Without one neither happens, and the button keeps the 1 it was
// given.
TEST_F(RenderDlgVolumesTest, TheCameraPageMessageShowsThePageAndTheCamerasState) {
    m_panel->SetButtonState(ID_BT_CAMERA, 1);
    EXPECT_EQ(SendMessage(m_panel->m_hWnd, WM_USER_SHOW_CAMERA_PAGE, 0, 0), 0);
    EXPECT_EQ(m_fake.calls, std::vector<std::string>{"SendSelectCameraPage 1"});
    EXPECT_EQ(m_panel->GetButtonState(ID_BT_CAMERA), 0) << "no camera runs";
    m_fake.rightPanel = false;
    m_fake.calls.clear();
    m_panel->SetButtonState(ID_BT_CAMERA, 1);
    SendMessage(m_panel->m_hWnd, WM_USER_SHOW_CAMERA_PAGE, 0, 0);
    EXPECT_TRUE(m_fake.calls.empty());
    EXPECT_EQ(m_panel->GetButtonState(ID_BT_CAMERA), 1);
}

TEST_F(RenderDlgVolumesTest, TheSkinPlacesTheLabelsAndSlidersAndAMissingSectionKeepsTheTemplatesPlace) {
    // Taken from a panel whose skin has no section for this label, in client coordinates, so that
    // it can be compared with the second panel's.
    CRect before;
    m_panel->PlayLengthLabel().GetWindowRect(&before);
    m_panel->ScreenToClient(&before);
    Close();
    const std::filesystem::path ini = m_app.root() / "SkinFile" / "RenderDlgRes" / "RenderDlgSkin.ini";
    const std::string layout = "[ST_SONGINFO]\nLeft=4\nTop=402\nWidth=200\nHeight=14\nAlign=LT\n\n";
    // The section is appended, so the buttons and sliders keep their skin. The file is changed
    // between Close and Open because the layout is read during creation.
    testing_support::WriteFileBytes(ini, testing_support::ReadFileBytes(ini) + layout);
    Open();
    CRect info, length;
    m_panel->SongInfoLabel().GetWindowRect(&info);
    m_panel->ScreenToClient(&info);
    // Left 4 and width 200 give the right edge 204, top 402 and height 14 give the bottom 416.
    EXPECT_EQ(info, CRect(4, 402, 204, 416));
    m_panel->PlayLengthLabel().GetWindowRect(&length);
    m_panel->ScreenToClient(&length);
    EXPECT_EQ(length, before);
}

}  // namespace
