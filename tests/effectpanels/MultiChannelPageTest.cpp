// The multi-channel page with the multi-channel module of the program folder loaded (its getters show what it
// received): the people counts, the sliders' ends, the values saved and sent on release and by the default
// button, switching on through the background button and its refusals. A render of the page is kept.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "effectpanels/MutliChannel.h"
#include "effects/EffectModuleWrappers.h"
#include "interfaces/SourceCommands.h"
#include "tests/common/BuildPaths.h"
#include "tests/effectpanels/ChosenFilePage.h"
#include "tests/effectpanels/EffectPanelTestSupport.h"
#include "tests/effectpanels/LoadedModule.h"
#include "tests/effectpanels/RecordingEffectPanel.h"
#include "video/FrameNeighbours.h"

namespace paneltest {
namespace {

using TestMultiChannelPage = ChosenFilePage<CMutliChannel>;

// These tests drive the multi-channel page as a user would, by selecting, pressing and releasing
// controls through window messages, and then compare what arrived on the far side. A value can be
// seen in up to three places: the slider on the page, the stored UserSettings, and the loaded
// module, which is asked through its getters. What the page tells the effect panel is read from
// the shared recorder. The fixture loads the module before a page exists, and each test makes its
// own page with MakePage, so settings can be prepared first.
class MultiChannelPageTest : public PanelTest {
protected:
    // The recorder's video source is 0 unless set, and the page refuses to switch on with that.
    // The camera is therefore chosen here for every test, and message boxes get an answer in
    // advance so that a refusal cannot hold the test up.
    void SetUp() override {
        PanelTest::SetUp();
        ASSERT_EQ(CMyMutliChannelDll::Instance()->IsLoaded(), 1);
        ASSERT_TRUE(m_module.Open(m_app.bin() / "MutliChannel/Polkan.so"));
        effectpanel_test::Recorder().videoSource = SOURCE_CMD_CAMERA;
        AnswerBoxes(IDOK);
    }
    // The page goes first, while the module it talks to is still loaded. The picture-in-picture
    // flag is published state outside the fixture, so it is put back here and cannot reach the
    // next test.
    void TearDown() override {
        m_page.reset();
        m_module.Close();
        CMyMutliChannelDll::Release();
        FrameNeighbours::PublishHostPip(false);
        PanelTest::TearDown();
    }
    TestMultiChannelPage& MakePage() {
        m_page = std::make_unique<TestMultiChannelPage>(&m_parentWnd);
        EXPECT_TRUE(m_page->Create(IDD_MUTLI_CHANNEL, &m_parentWnd));
        m_page->MoveWindow(0, 0, 380, 290);
        m_page->ShowWindow(SW_SHOW);
        uitest::Pump();
        return *m_page;
    }
    // What the module last received, through its getter.
    int Module(const char* getter) const { return m_module.Get(getter, -1); }
    // Moving the slider and telling the page are separate steps: SetPos places the thumb, and the
    // release notification is what makes the page take the value over. The header may live on the
    // stack because SendMessage returns only after the page has handled it.
    void Release(int id, int position) {
        CBitmapSlider& slider = m_page->GetSlider(id);
        slider.SetPos(position);
        NMHDR released{slider.m_hWnd, static_cast<UINT_PTR>(id), NM_RELEASEDCAPTURE};
        m_page->SendMessage(WM_NOTIFY, static_cast<WPARAM>(id), reinterpret_cast<LPARAM>(&released));
    }
    void Press(int id) { m_page->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }
    void ChoosePeople(int index) {
        m_page->GetPeople().SetCurSel(index);
        m_page->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_MC_PEOPLE, CBN_SELCHANGE),
                            reinterpret_cast<LPARAM>(m_page->GetPeople().m_hWnd));
    }
    // Switches the effect on with a picture background chosen through the button.
    void SwitchOn(const char* name = "back.JPG") {
        const fs::path picture = m_app.root() / name;
        WriteBytes(picture, PictureBytes(32, 24, 0x3080C0));
        // The chosen path has to be in place before the press, because the button's handler runs
        // to its end inside SendMessage and takes the file from here instead of from a real
        // dialog.
        m_page->chosen = Wide(picture);
        Press(ID_MC_BACKGROUND);
    }
    UserSettings& Settings() { return *UserSettings::Instance(); }

    LoadedModule m_module;
    std::unique_ptr<TestMultiChannelPage> m_page;
};

TEST_F(MultiChannelPageTest, PeopleCountsSendThreeFiveSevenAndNineChannels) {
    TestMultiChannelPage& page = MakePage();
    ASSERT_EQ(page.GetPeople().GetCount(), 4);
    const int channels[] = {3, 5, 7, 9};
    // The order is mixed so that every selection is a change in value. Index 1 gives 5 channels, 3
    // gives 9, 0 gives 3 and 2 gives 7, while the setting keeps the index and not the number of
    // channels.
    for (int index : {1, 3, 0, 2}) {
        ChoosePeople(index);
        EXPECT_EQ(Module("MultChannel_GetChannels"), channels[index]) << index;
        EXPECT_EQ(Settings().GetMutliChannelNumber(), index);
    }
    // An index outside 0 to 3 falls back to 3 channels, the count of the first entry.
    for (int other : {-1, 4, 99}) EXPECT_EQ(CMutliChannel::ChannelCount(other), 3) << other;
}

TEST_F(MultiChannelPageTest, TheSlidersStopAtTheirEndsAndAStrayLayoutEntryIsSkipped) {
    TestMultiChannelPage& page = MakePage();
    // The side pictures' size starts at 1 where the other sliders start at 0, and the offset ends
    // at 80 instead of 100.
    const struct {
        int id, low, high;
    } cases[] = {{IDC_MC_OFFSET, 0, 80},
                 {IDC_MC_ALPHA, 0, 100},
                 {IDC_MC_MAIN_SIZE, 0, 100},
                 {IDC_MC_SIDE_SIZE, 1, 100}};
    for (const auto& c : cases) {
        EXPECT_EQ(page.GetSlider(c.id).GetRangeMin(), c.low) << c.id;
        EXPECT_EQ(page.GetSlider(c.id).GetRangeMax(), c.high) << c.id;
    }
    // The skin places a label 1091 the page does not have; no window of that id appears.
    EXPECT_EQ(page.GetDlgItem(1091), nullptr);
    EXPECT_FALSE(page.GetDlgItem(IDC_MC_CAMERA_NOTE)->IsWindowEnabled());
    const fs::path dir(testing_support::SkinRenderDir());
    fs::create_directories(dir);
    // The whole page with its child windows is painted at once, so the saved picture shows
    // finished controls.
    page.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    uitest::Pump();
    EXPECT_TRUE(ui::headless::SaveWindowPng(page.m_hWnd, (dir / "MultiChannelPage.png").string()));
}

TEST_F(MultiChannelPageTest, SwitchingOnShowsAndSendsTheSavedValues) {
    // The values are stored before the page exists. They differ from what the default button sets,
    // so finding them in the module proves that they came from the settings.
    Settings().SetMutliChannelNumber(2);
    Settings().SetMutliChannelHorizontal(10);
    Settings().SetMutliChannelAlpha(60);
    Settings().SetMutliChannelMasterSize(70);
    Settings().SetMutliChannelMinSize(20);
    TestMultiChannelPage& page = MakePage();
    EXPECT_FALSE(page.GetSlider(IDC_MC_ALPHA).IsWindowEnabled());
    SwitchOn("back.JPG");
    EXPECT_EQ(page.dialogs, 1);
    EXPECT_TRUE(m_boxTexts.empty());
    const struct {
        int id;
        const char* getter;
        int value;
    } cases[] = {{IDC_MC_OFFSET, "MultChannel_GetOffset", 10},
                 {IDC_MC_ALPHA, "MultChannel_GetAlpha", 60},
                 {IDC_MC_MAIN_SIZE, "MultChannel_GetMainImageSize", 70},
                 {IDC_MC_SIDE_SIZE, "MultChannel_GetSubImageSize", 20}};
    for (const auto& c : cases) {
        EXPECT_EQ(page.GetSlider(c.id).GetPos(), c.value) << c.getter;
        EXPECT_EQ(Module(c.getter), c.value) << c.getter;
        EXPECT_TRUE(page.GetSlider(c.id).IsWindowEnabled()) << c.getter;
    }
    // The stored people index 2 reaches the module as 7 channels.
    EXPECT_EQ(Module("MultChannel_GetChannels"), 7);
    EXPECT_EQ(Module("MultChannel_HasBackImage"), 1);
    EXPECT_EQ(Settings().GetMutliChannelBGPath(), page.chosen);
    EXPECT_EQ(Settings().GetEnableMutliChannel(), 1);
    const auto adds = effectpanel_test::Recorder().CallsOf(L"add");
    // The size is asserted first because the next lines read the first element, which an empty
    // list does not have.
    ASSERT_EQ(adds.size(), 1u);
    EXPECT_EQ(adds[0].number, MULTI_CHANNEL_SPECIAL);
    EXPECT_EQ(adds[0].path, CString(L"多人通道"));
    const auto specials = effectpanel_test::Recorder().CallsOf(L"special");
    ASSERT_EQ(specials.size(), 1u);
    EXPECT_EQ(specials[0].number, MULTI_CHANNEL_SPECIAL);
}

TEST_F(MultiChannelPageTest, AfterTheDefaultsMovingASliderBackToItsOldValueSendsIt) {
    MakePage();
    SwitchOn();
    // Each row names a slider, the getter for the module's side, an ordinary value, the default,
    // and the settings getter as a member pointer, so one loop can check all three places.
    const struct {
        int id;
        const char* getter;
        int old, def;
        int (UserSettings::*stored)() const;
    } cases[] = {
        {IDC_MC_OFFSET, "MultChannel_GetOffset", 70, 40, &UserSettings::GetMutliChannelHorizontal},
        {IDC_MC_ALPHA, "MultChannel_GetAlpha", 30, 100, &UserSettings::GetMutliChannelAlpha},
        {IDC_MC_MAIN_SIZE, "MultChannel_GetMainImageSize", 55, 100, &UserSettings::GetMutliChannelMasterSize},
        {IDC_MC_SIDE_SIZE, "MultChannel_GetSubImageSize", 1, 50, &UserSettings::GetMutliChannelMinSize}};
    for (const auto& c : cases) {
        Release(c.id, c.old);
        EXPECT_EQ(Module(c.getter), c.old) << c.getter;
        EXPECT_EQ((Settings().*c.stored)(), c.old) << c.getter;
    }
    // The default button resets the four sliders only. The people choice made here, index 3, must
    // still be stored afterwards.
    ChoosePeople(3);
    Press(ID_MC_DEFAULT);
    EXPECT_EQ(Settings().GetMutliChannelNumber(), 3);
    for (const auto& c : cases) {
        EXPECT_EQ(m_page->GetSlider(c.id).GetPos(), c.def) << c.getter;
        EXPECT_EQ(Module(c.getter), c.def) << c.getter;
        EXPECT_EQ((Settings().*c.stored)(), c.def) << c.getter;
        // Going back to the earlier value catches a page that skips values equal to the last one
        // it sent. Alpha goes 30, 100 by default, then 30 again; if the default did not update the
        // remembered value, the second 30 would be taken for no change and the module would stay
        // at 100.
        Release(c.id, c.old);
        EXPECT_EQ(Module(c.getter), c.old) << c.getter;
        EXPECT_EQ((Settings().*c.stored)(), c.old) << c.getter;
    }
}

TEST_F(MultiChannelPageTest, RefusalsShowTheirMessageAndChangeNothing) {
    TestMultiChannelPage& page = MakePage();
    // The default button works while the effect is off: the offset is stored as 40, and no message
    // is shown, since the three boxes counted below all belong to the refusals.
    Press(ID_MC_DEFAULT);
    EXPECT_EQ(Settings().GetMutliChannelHorizontal(), 40);

    // With no video source the refusal comes before the file dialog, so the dialog count stays 0.
    effectpanel_test::Recorder().videoSource = 0;
    SwitchOn();
    EXPECT_EQ(page.dialogs, 0);
    FrameNeighbours::PublishHostPip(true);
    // The camera is back, which leaves the published picture-in-picture as the only reason for
    // this second refusal.
    effectpanel_test::Recorder().videoSource = SOURCE_CMD_CAMERA;
    SwitchOn();
    EXPECT_EQ(page.dialogs, 0);
    FrameNeighbours::PublishHostPip(false);
    // This file has the same bytes as the accepted back.JPG and differs only in its name, so the
    // refusal follows from the name. It comes after the choice, which is why one dialog is
    // counted.
    SwitchOn("back.png");
    EXPECT_EQ(page.dialogs, 1);
    ASSERT_EQ(m_boxTexts.size(), 3u);
    EXPECT_EQ(m_boxTexts[0], LoadResString(988));
    EXPECT_EQ(m_boxTexts[1], LoadResString(1008));
    EXPECT_EQ(m_boxTexts[2], LoadResString(935));
    EXPECT_EQ(Settings().GetEnableMutliChannel(), 0);
    EXPECT_FALSE(page.IsOn());
    // None of the three attempts may have left a trace: no call to the panel here, and no
    // background picture in the module below.
    EXPECT_TRUE(effectpanel_test::Recorder().calls.empty());
    EXPECT_EQ(Module("MultChannel_HasBackImage"), 0);
}

}  // namespace
}  // namespace paneltest
