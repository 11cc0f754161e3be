// The double-image page with the double-image module of the program folder loaded (its getters show what it
// received), the media route over a recording background-video player and a panel stand-in that switches the
// page's controls as the right-hand panel does: the motion modes and slider rules, the slider values sent,
// the default button, masks switching the effect on, picture and video backgrounds with the sound radios,
// the refusals, a mask file that is gone, and opening the page with the effect on. A render is kept.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "effectpanels/DoubleImageDlg.h"
#include "effects/BackgroundVideoModules.h"
#include "interfaces/IPartPlayerAdv.h"
#include "interfaces/SoundParts.h"
#include "tests/common/BuildPaths.h"
#include "tests/common/NullSoundParts.h"
#include "tests/effectpanels/ChosenFilePage.h"
#include "tests/effectpanels/EffectPanelTestSupport.h"
#include "tests/effectpanels/LoadedModule.h"
#include "tests/effectpanels/RecordingEffectPanel.h"
#include "video/FrameNeighbours.h"

namespace paneltest {
namespace {

// The sound module's background-video player as the media route calls it; the other players refuse to
// start and everything else is inert.
class VideoPlayer final : public testing_support::NullPlayerAdv {
public:
    // Paths in the order they were opened. The tests compare the whole vector, so a video opened
    // twice fails as surely as one not opened.
    std::vector<std::string> opened;
    bool muted = false;
    float volume = 1.0f;
    // Counts StopVideo calls, so a test can tell a background change that stopped the video from
    // one that left it alone.
    int stops = 0;

    // Succeeds without touching the file and reports 320 by 240. The mask test finds that width
    // again in the module wrapper, which shows that the size reported here is passed on.
    int OpenVideo(const char* path, IPlayerVideoListener*, int* width, int* height, int, float,
                  float) override {
        opened.push_back(path);
        *width = 320;
        *height = 240;
        return 0;
    }
    void SetVideoMute(bool mute) override { muted = mute; }
    void StopVideo() override { ++stops; }
    void GetVideoVolume(float* value) override { *value = volume; }
    void SetVideoVolume(float value) override { volume = value; }

    // This and the other -1 results make a call that strays to the music, media or clip player
    // fail, while OpenVideo returns 0.
    int StartTestPlay(const char*, IMusicValueListener*, IMusicTestPlayEndListener*) override { return -1; }
    int OpenMedia(const char*, int, float, float) override { return -1; }
    int PlayMedia() override { return -1; }
    void GetMediaVolume(float* value) override { *value = 0; }
    int OpenClip(const char*, int, float, float) override { return -1; }
    int PlayClip() override { return -1; }
};

// Records like the stand-in and, as the right-hand panel does for special effect 4, turns the others off,
// calls the page back and sets the effect's flag.
class SwitchingPanel : public CRecordingEffectPanel {
public:
    // The call is recorded before the filter, so other effect kinds still show up in the record.
    // For the double image the page is called back inside its own request, and the flag is set
    // only after its controls have been switched. A page must therefore cope with EnableControls
    // arriving while the setting is still 0.
    void EnableSpecialEffect(int kind) override {
        CRecordingEffectPanel::EnableSpecialEffect(kind);
        if (kind != DOUBLE_IMAGE_SPECIAL) return;
        if (page != nullptr) page->EnableControls(TRUE);
        UserSettings::Instance()->SetEnableDoubleImage(1);
    }
    // Not owned. MakePage sets it; until then a call is recorded and the flag set, but no page is
    // called back.
    CDoubleImageDlg* page = nullptr;
};

using TestDoubleImagePage = ChosenFilePage<CDoubleImageDlg>;

class DoubleImagePageTest : public PanelTest {
protected:
    // The base set-up comes first because it provides the program folder and installs the shared
    // recorder that m_panel then replaces.
    void SetUp() override {
        PanelTest::SetUp();
        ASSERT_EQ(CMyDoubleImageDll::Instance()->IsLoaded(), 1);
        // A handle of the test's own on the module file, used to read the getters. The tests rely
        // on it seeing the state that the wrapper's calls left behind.
        ASSERT_TRUE(m_module.Open(m_app.bin() / "DoubleImage/Twofal.so"));
        // A global pointer to a member of this fixture, so TearDown has to clear it before the
        // fixture goes away.
        partPlayerAdv = &m_player;
        PanelNeighbours::Install(&m_panel);
        // The volume outlives a page: the mute test ends with 0.4 remembered. Setting it here
        // keeps the tests independent of their order.
        SetBackgroundVideoVolume(1.0f);
        AnswerBoxes(IDOK);
        // The test's own two masks in place of the shapes the program folder ships.
        m_masks = m_app.bin() / "DoubleImage/DoubleImage";
        // The folder is emptied first because the mask list is expected to hold exactly two rows,
        // a.bmp as row 0 and b.jpg as row 1.
        fs::remove_all(m_masks);
        fs::create_directories(m_masks);
        WriteBytes(m_masks / "a.bmp", PictureBytes(60, 40, 0x000000, false));
        // PictureBytes writes PNG unless told otherwise, so this .jpg name covers PNG data. The
        // click on row 1 shows that the mask is accepted all the same.
        WriteBytes(m_masks / "b.jpg", PictureBytes(60, 40, 0xFFFFFF));
        m_video = m_app.root() / "clip.avi";
        WriteBytes(m_video, {'R', 'I', 'F', 'F'});
    }
    // The page goes first, while the module, the panel and the player it may call are still in
    // place. The globals that point into this fixture are put back after that, and the base tears
    // down the settings and the parent window last.
    void TearDown() override {
        m_page.reset();
        m_module.Close();
        CMyDoubleImageDll::Release();
        PanelNeighbours::Install(&effectpanel_test::Recorder());
        partPlayerAdv = nullptr;
        // Clears the flag again in case a test ended with it set, so the next one does not start
        // with its masks refused.
        FrameNeighbours::PublishHostPip(false);
        PanelTest::TearDown();
    }
    // Settings that a test wants the page to open with must be stored before this call. The parent
    // is made 460 high because the base's 360 would not hold a page of 430.
    TestDoubleImagePage& MakePage() {
        SetWindowPos(m_parent, nullptr, 0, 0, 400, 460, SWP_NOZORDER);
        m_page = std::make_unique<TestDoubleImagePage>(&m_parentWnd);
        // Set before Create, so that a page opening with the effect on can already be called back
        // by the panel.
        m_panel.page = m_page.get();
        EXPECT_TRUE(m_page->Create(IDD_DOUBLE_IMAGE, &m_parentWnd));
        m_page->MoveWindow(0, 0, 380, 430);
        m_page->ShowWindow(SW_SHOW);
        uitest::Pump();
        return *m_page;
    }
    // The fallback -9999 lies outside the values the tests expect, so it cannot pass for a real
    // answer.
    int Module(const char* getter) const { return m_module.Get(getter, -9999); }
    // Plays the end of a drag. The position is set first because the notification carries only the
    // sender and the code, leaving the page to read the value from the slider.
    void Release(CDoubleImageDlg& page, int id, int position) {
        CBitmapSlider& slider = page.GetSlider(id);
        slider.SetPos(position);
        NMHDR released{slider.m_hWnd, static_cast<UINT_PTR>(id), NM_RELEASEDCAPTURE};
        page.SendMessage(WM_NOTIFY, static_cast<WPARAM>(id), reinterpret_cast<LPARAM>(&released));
    }
    // Sends the command alone and leaves the check state of a radio button as it was.
    static void Press(CWnd& page, int id) { page.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }
    // Selecting a combo entry from code sends no CBN_SELCHANGE, so the notification a user's
    // choice would cause is sent by hand.
    static void ChooseMode(CDoubleImageDlg& page, int mode) {
        page.GetModeCombo().SetCurSel(mode);
        page.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_DI_MODE, CBN_SELCHANGE),
                         reinterpret_cast<LPARAM>(page.GetModeCombo().m_hWnd));
    }
    // The item is the row in the list, which here follows the file names: 0 is a.bmp and 1 is
    // b.jpg.
    static void ClickMask(CDoubleImageDlg& page, int item) {
        NMITEMACTIVATE click{};
        click.hdr.hwndFrom = page.GetMaskList().m_hWnd;
        click.hdr.idFrom = IDC_DI_MASKS;
        click.hdr.code = NM_CLICK;
        click.iItem = item;
        page.SendMessage(WM_NOTIFY, IDC_DI_MASKS, reinterpret_cast<LPARAM>(&click));
    }
    static bool Enabled(CWnd& control) { return control.IsWindowEnabled() != FALSE; }
    UserSettings& Settings() { return *UserSettings::Instance(); }

    LoadedModule m_module;
    VideoPlayer m_player;
    SwitchingPanel m_panel;
    fs::path m_masks;
    fs::path m_video;
    // Declared after the player and the panel, so it is also destroyed before them.
    std::unique_ptr<TestDoubleImagePage> m_page;
};

TEST_F(DoubleImagePageTest, MotionModesEnableTheSlidersTheyUseAndReachTheModule) {
    // The effect is on before the page opens, so what disables a slider below is the mode and not
    // the effect being off.
    Settings().SetEnableDoubleImage(1);
    TestDoubleImagePage& page = MakePage();
    ASSERT_EQ(page.GetModeCombo().GetCount(), 6);
    EXPECT_EQ(page.GetModeCombo().GetCurSel(), 1);
    // The position sliders belong to mode 1 alone, and the zoom slider is off in mode 2 alone. The
    // alpha slider stays enabled in each of the six modes.
    const struct {
        int mode;
        bool position, size;
    } cases[] = {{0, false, true}, {1, true, true},  {2, false, false},
                 {3, false, true}, {4, false, true}, {5, false, true}};
    for (const auto& c : cases) {
        // The combo index doubles as the mode number, so choosing entry 3 must make the module
        // report 3.
        ChooseMode(page, c.mode);
        EXPECT_EQ(Module("DoubleImageGetMode"), c.mode);
        EXPECT_EQ(Enabled(page.GetSlider(IDC_DI_HORIZONTAL)), c.position) << c.mode;
        EXPECT_EQ(Enabled(page.GetSlider(IDC_DI_VERTICAL)), c.position) << c.mode;
        EXPECT_EQ(Enabled(page.GetSlider(IDC_DI_ZOOM)), c.size) << c.mode;
        EXPECT_TRUE(Enabled(page.GetSlider(IDC_DI_ALPHA))) << c.mode;
    }
    page.DestroyWindow();
    // The loop ended on mode 5, and that is the mode found in the settings once the window is
    // destroyed.
    EXPECT_EQ(Settings().GetDoubleImageMode(), 5);
}

TEST_F(DoubleImagePageTest, PositionSlidersSendTheirValueLessTwoHundredAndTheValuesAreSavedOnClosing) {
    Settings().SetEnableDoubleImage(1);
    TestDoubleImagePage& page = MakePage();
    // The two position sliders run from 0 to 400 with the middle at 200, so 0 is sent as -200, 200
    // as 0 and 400 as 200. Zoom and alpha are sent unchanged. The order matters: the last row for
    // each slider leaves the position checked after closing.
    const struct {
        int id, position;
        const char* getter;
        int sent;
    } cases[] = {{IDC_DI_HORIZONTAL, 0, "DoubleImageGetHorizontalAddValue", -200},
                 {IDC_DI_HORIZONTAL, 400, "DoubleImageGetHorizontalAddValue", 200},
                 {IDC_DI_HORIZONTAL, 200, "DoubleImageGetHorizontalAddValue", 0},
                 {IDC_DI_VERTICAL, 400, "DoubleImageGetVerticalAddValue", 200},
                 {IDC_DI_VERTICAL, 0, "DoubleImageGetVerticalAddValue", -200},
                 {IDC_DI_ZOOM, 55, "DoubleImageGetZoomValue", 55},
                 {IDC_DI_ALPHA, 30, "DoubleImageGetAlphaValue", 30}};
    for (const auto& c : cases) {
        Release(page, c.id, c.position);
        EXPECT_EQ(Module(c.getter), c.sent) << c.getter << " " << c.position;
    }
    EXPECT_EQ(Settings().GetDoubleImageHorizontal(), 200);
    page.DestroyWindow();
    // The settings keep the slider position and not the value sent: the horizontal slider ends at
    // 200 although the module got 0, and the vertical one is saved as 0 although the module got
    // -200.
    EXPECT_EQ(Settings().GetDoubleImageHorizontal(), 200);
    EXPECT_EQ(Settings().GetDoubleImageVertical(), 0);
    EXPECT_EQ(Settings().GetDoubleImageZoom(), 55);
    EXPECT_EQ(Settings().GetDoubleImageAlpha(), 30);
}

TEST_F(DoubleImagePageTest, DefaultValuesSelectFixedModeAndEnableTheThreeSliders) {
    TestDoubleImagePage& page = MakePage();
    // With the effect off the button answers with one message box. The whole list is compared, so
    // a second box would fail too.
    Press(page, ID_DI_DEFAULT);
    EXPECT_EQ(m_boxTexts, std::vector<CString>{LoadResString(841)});

    Settings().SetEnableDoubleImage(1);
    // Stands in for the panel, which would normally switch the controls on together with the flag.
    page.EnableControls(TRUE);
    // Mode 2 disables the position and zoom sliders, so finding them enabled later proves that the
    // default button did it.
    ChooseMode(page, 2);
    Release(page, IDC_DI_ALPHA, 10);
    // The slider is disabled in this mode, but the notification goes straight to the page, so the
    // position still moves away from the default.
    Release(page, IDC_DI_HORIZONTAL, 30);
    ASSERT_FALSE(Enabled(page.GetSlider(IDC_DI_ZOOM)));
    Press(page, ID_DI_DEFAULT);
    EXPECT_EQ(page.GetModeCombo().GetCurSel(), 1);
    EXPECT_EQ(Module("DoubleImageGetMode"), 1);
    for (int id : {IDC_DI_HORIZONTAL, IDC_DI_VERTICAL, IDC_DI_ZOOM})
        EXPECT_TRUE(Enabled(page.GetSlider(id))) << id;
    // Position 200 is the middle, which is why the module is expected to hold 0 for both
    // directions.
    EXPECT_EQ(page.GetSlider(IDC_DI_HORIZONTAL).GetPos(), 200);
    EXPECT_EQ(page.GetSlider(IDC_DI_ALPHA).GetPos(), 100);
    EXPECT_EQ(Module("DoubleImageGetHorizontalAddValue"), 0);
    EXPECT_EQ(Module("DoubleImageGetVerticalAddValue"), 0);
    EXPECT_EQ(Module("DoubleImageGetZoomValue"), 100);
    EXPECT_EQ(Module("DoubleImageGetAlphaValue"), 100);
}

TEST_F(DoubleImagePageTest, AMaskSwitchesTheEffectOnAndAMutedVideoGetsItsSoundBack) {
    // A video background is stored while the effect is off. Opening the page must leave it
    // unplayed until a mask is clicked.
    Settings().SetDoubleImageIsSetBKFrame(1);
    Settings().SetDoubleImageBGPath(Wide(m_video));
    TestDoubleImagePage& page = MakePage();
    ASSERT_EQ(page.GetMaskList().GetItemCount(), 2);
    EXPECT_EQ(page.GetMaskList().GetItemText(0, 0), CString(L"a.bmp"));
    EXPECT_EQ(page.GetMaskList().GetItemText(1, 0), CString(L"b.jpg"));
    EXPECT_TRUE(m_player.opened.empty());
    EXPECT_FALSE(Enabled(page.GetSlider(IDC_DI_VOLUME)));
    EXPECT_EQ(page.IsDlgButtonChecked(IDC_DI_SOUND_OFF), UINT(BST_CHECKED));

    // One click has to store the mask path, set the flag, add one entry to the panel, ask once for
    // the special effect and start the stored video.
    ClickMask(page, 1);
    EXPECT_EQ(Settings().GetDoubleImageMaskPathCopy(), Wide(m_masks / "b.jpg"));
    EXPECT_EQ(Settings().GetEnableDoubleImage(), 1);
    EXPECT_TRUE(page.IsOn());
    const auto adds = m_panel.CallsOf(L"add");
    ASSERT_EQ(adds.size(), 1u);
    EXPECT_EQ(adds[0].number, DOUBLE_IMAGE_SELECTED_KIND);
    EXPECT_EQ(adds[0].path, CString(L"画中画"));
    EXPECT_EQ(m_panel.CallsOf(L"special").size(), 1u);
    ASSERT_EQ(m_player.opened, std::vector<std::string>{m_video.string()});
    // The page opened with sound off checked, so the video starts muted.
    EXPECT_TRUE(m_player.muted);
    EXPECT_EQ(Module("DoubleImageGetIsSetBKFrame"), 1);
    EXPECT_EQ(CMyDoubleImageDll::Instance()->GetBkVideoWidth(), 320);

    // Sound on lifts the mute, restores the volume of 1.0 set in SetUp and enables the volume
    // slider.
    Press(page, IDC_DI_SOUND_ON);
    EXPECT_FALSE(m_player.muted);
    EXPECT_FLOAT_EQ(m_player.volume, 1.0f);
    EXPECT_EQ(Settings().GetBGMute(), 0);
    EXPECT_TRUE(Enabled(page.GetSlider(IDC_DI_VOLUME)));
    // The slider counts in hundredths, so 40 reaches the player as 0.4.
    Release(page, IDC_DI_VOLUME, 40);
    EXPECT_FLOAT_EQ(m_player.volume, 0.4f);
    Press(page, IDC_DI_SOUND_OFF);
    EXPECT_FLOAT_EQ(m_player.volume, 0.0f);
    EXPECT_EQ(Settings().GetBGMute(), 1);
    // Sound off sets the player to 0, yet the remembered volume stays at 0.4.
    EXPECT_FLOAT_EQ(GetBackgroundVideoVolume(), 0.4f);
    EXPECT_TRUE(m_boxTexts.empty());
    const fs::path dir(testing_support::SkinRenderDir());
    fs::create_directories(dir);
    page.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    uitest::Pump();
    EXPECT_TRUE(ui::headless::SaveWindowPng(page.m_hWnd, (dir / "DoubleImagePage.png").string()));
}

TEST_F(DoubleImagePageTest, PictureBackgroundsGoToTheModuleAndOnlyAnAcceptedOneStopsTheVideo) {
    TestDoubleImagePage& page = MakePage();
    // A background is refused until a mask has been chosen, so the mask comes first.
    ClickMask(page, 0);
    ASSERT_TRUE(page.IsOn());
    // The upper-case extension checks that a picture is recognised whatever the case of its name.
    const fs::path picture = m_app.root() / "BACK.BMP";
    WriteBytes(picture, PictureBytes(32, 24, 0x00FF00, false));
    page.chosen = Wide(picture);
    Press(page, ID_DI_BACKGROUND);
    EXPECT_EQ(page.dialogs, 1);
    EXPECT_EQ(Settings().GetDoubleImageBGPathCopy(), Wide(picture));
    EXPECT_EQ(Settings().GetDoubleImageIsSetBKFrame(), 0);
    EXPECT_EQ(Module("DoubleImageGetIsSetBKFrame"), 0);
    EXPECT_EQ(m_player.stops, 1);
    EXPECT_TRUE(m_player.opened.empty());

    // A picture the module refuses is stored anyway and keeps a running video.
    const fs::path broken = m_app.root() / "broken.jpg";
    WriteBytes(broken, {'n', 'o'});
    page.chosen = Wide(broken);
    Press(page, ID_DI_BACKGROUND);
    EXPECT_EQ(Settings().GetDoubleImageBGPathCopy(), Wide(broken));
    // Still the one stop from the accepted picture: the refused file changed the stored path but
    // did not stop the video again.
    EXPECT_EQ(m_player.stops, 1);

    // Anything else is a video, played at once while the page is on.
    page.chosen = Wide(m_video);
    Press(page, ID_DI_BACKGROUND);
    EXPECT_EQ(Settings().GetDoubleImageIsSetBKFrame(), 1);
    EXPECT_EQ(m_player.opened, std::vector<std::string>{m_video.string()});
    EXPECT_TRUE(m_boxTexts.empty());
}

TEST_F(DoubleImagePageTest, BackgroundsAreRefusedBeforeAMaskWithHostPictureInPictureAndForFlash) {
    TestDoubleImagePage& page = MakePage();
    page.chosen = Wide(m_video);
    // No mask yet, so the first box appears and the file dialog is not opened.
    Press(page, ID_DI_BACKGROUND);
    EXPECT_EQ(page.dialogs, 0);
    // While the host's picture-in-picture is on, the mask click and the background button are each
    // refused with the same text, giving boxes 1 and 2.
    FrameNeighbours::PublishHostPip(true);
    ClickMask(page, 0);
    Press(page, ID_DI_BACKGROUND);
    FrameNeighbours::PublishHostPip(false);
    EXPECT_EQ(page.dialogs, 0);
    EXPECT_FALSE(page.IsOn());
    // The earlier click was refused and left the effect off, so the mask is clicked again before a
    // background can be chosen.
    ClickMask(page, 0);
    // The file is never created, so the refusal cannot depend on its contents. Unlike the earlier
    // refusals, this one comes after the dialog has been opened.
    page.chosen = Wide(m_app.root() / "movie.swf");
    Press(page, ID_DI_BACKGROUND);
    EXPECT_EQ(page.dialogs, 1);
    ASSERT_EQ(m_boxTexts.size(), 4u);
    EXPECT_EQ(m_boxTexts[0], LoadResString(1007));
    EXPECT_EQ(m_boxTexts[1], LoadResString(1008));
    EXPECT_EQ(m_boxTexts[2], LoadResString(1008));
    EXPECT_EQ(m_boxTexts[3], LoadResString(936));
    EXPECT_NE(Settings().GetDoubleImageBGPathCopy(), page.chosen);
}

TEST_F(DoubleImagePageTest, AMaskFileThatIsGoneLeavesTheEffectOffSilently) {
    // The stored video is there so that a click which wrongly went ahead would show up as an
    // opened path.
    Settings().SetDoubleImageIsSetBKFrame(1);
    Settings().SetDoubleImageBGPath(Wide(m_video));
    TestDoubleImagePage& page = MakePage();
    // Removed after the page has filled its list, so row 0 still stands for a file that no longer
    // exists.
    fs::remove(m_masks / "a.bmp");
    ClickMask(page, 0);
    EXPECT_EQ(Settings().GetEnableDoubleImage(), 0);
    EXPECT_TRUE(m_panel.calls.empty());
    EXPECT_TRUE(m_boxTexts.empty());
    EXPECT_TRUE(m_player.opened.empty());
}

TEST_F(DoubleImagePageTest, OpeningThePageWithTheEffectOnAppliesMaskAndBackgroundAgain) {
    Settings().SetEnableDoubleImage(1);
    // Together with the flag these settings are what an earlier session would have left; no mask
    // is clicked in this test.
    Settings().SetDoubleImageMaskPath(Wide(m_masks / "a.bmp"));
    Settings().SetDoubleImageIsSetBKFrame(1);
    Settings().SetDoubleImageBGPath(Wide(m_video));
    TestDoubleImagePage& page = MakePage();
    EXPECT_TRUE(page.IsOn());
    EXPECT_TRUE(page.IsMaskChosen());
    // Opening the page adds the entry once, although both a mask and a background are applied.
    EXPECT_EQ(m_panel.CallsOf(L"add").size(), 1u);
    EXPECT_EQ(m_player.opened, std::vector<std::string>{m_video.string()});
    EXPECT_EQ(Module("DoubleImageGetIsSetBKFrame"), 1);
    EXPECT_TRUE(Enabled(page.GetModeCombo()));
}

}  // namespace
}  // namespace paneltest
