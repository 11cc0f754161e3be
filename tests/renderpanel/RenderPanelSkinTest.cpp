// The render panel with the skin the build draws (SkinBuilder): every button of the control bar and every
// control of the band comes from it, lies inside the panel below the preview and clear of the others; the
// media control bar lies below the preview, which shows the whole picture down to its lowest rows; the
// sliders' and the preview's own pictures are there and decode; the panel is rendered as PNG with a
// frame in its preview and a song on its line.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "core/Paths.h"
#include "core/StringTable.h"
#include "platform/controls/CommonControls.h"
#include "platform/image/ImageLoader.h"
#include "platform/mfc/DialogTemplate.h"
#include "platform/sys/Clock.h"
#include "platform/ui/HeadlessBackend.h"
#include "platform/ui/Painting.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowGeometry.h"
#include "platform/ui/WindowStyles.h"
#include "renderpanel/MediaControlDlg.h"
#include "renderpanel/RenderDlg.h"
#include "skin/SkinButton.h"
#include "skin/SkinFile.h"
#include "skin/SkinSlider.h"
#include "tests/common/BuildPaths.h"
#include "tests/common/NullPreviewHost.h"
#include "tests/common/NullRenderPanelHosts.h"
#include "tests/common/NullRenderRoles.h"
#include "tests/common/TestSupport.h"
#include "tests/ui/UiTestSupport.h"
#include "video/FrameNeighbours.h"
#include "video/FrameOutput.h"
#include "video/Recording.h"
#include "video/SourceAgentCenter.h"

namespace {

namespace fs = std::filesystem;

// A right-hand panel on a song page, so the song line shows a title.
struct SongPage : testing_support::NullRenderRoles, testing_support::NullPreviewHost {
    bool RightPanelExists() override { return true; }
    int GetRightPage() override { return 65382; }
    CString GetSongTitle() override { return L"月亮代表我的心 邓丽君"; }
    // For the preview's own pictures, as its host answers: the host double frame, an advertisement and a
    // recording clock.
    bool HostFrameExists() override { return hostFrame; }
    bool IsAdShown() override { return adShown; }
    int GetRecordSeconds() override { return seconds; }
    bool hostFrame = false;
    bool adShown = false;
    int seconds = 0;
};

class RenderPanelSkinTest : public uitest::UiTest {
protected:
    void SetUp() override {
        uitest::UiTest::SetUp();
        (void)ui::RegisterStandardControls();
        std::string error;
        ASSERT_TRUE(LoadProgramDialogTemplates(&error)) << error;
        sys::Clock::SetDriven(1'700'000'000'000, 1000);
        m_panelHosts.roles = &m_songPage;
        m_panelHosts.preview = &m_songPage;
        m_main = CreateWindowEx(0, uitest::kClassName, L"", WS_POPUP | WS_VISIBLE, 0, 0, 800, 600, nullptr,
                                nullptr, nullptr, nullptr);
        m_panel = CreateRenderPanel(CWnd::FromHandle(m_main), RECT{0, 0, 480, 432}, m_recording,
                                    m_panelHosts.Hosts());
        ASSERT_NE(m_panel, nullptr);
    }
    void TearDown() override {
        FrameNeighbours::PublishHostPip(false);
        if (CRenderDlg::Exists()) {
            CRenderDlg::Instance()->DestroyWindow();
            CRenderDlg::Release();
        }
        CFrameOutput::Release();
        CSourceAgentCenter::Release();
        DestroyWindow(m_main);
        sys::Clock::SetReal();
        uitest::UiTest::TearDown();
    }
    // A child's rectangle in the panel's client coordinates.
    CRect InPanel(HWND child) const {
        CRect rect;
        ::GetWindowRect(child, &rect);
        POINT origin{0, 0};
        ::ClientToScreen(m_panel->m_hWnd, &origin);
        rect.OffsetRect(-origin.x, -origin.y);
        return rect;
    }
    static fs::path Folder() { return fs::path(GetSkinFolder().ToUtf8()) / "RenderDlgRes"; }

    testing_support::AppFolder m_app;
    SongPage m_songPage;
    HWND m_main = nullptr;
    // The frame loop's recording, which the panel's record button runs.
    CRecording m_recording;
    // The parts around the panel, absent.
    testing_support::NullRenderPanelHosts m_panelHosts;
    CRenderDlg* m_panel = nullptr;
};

TEST_F(RenderPanelSkinTest, EveryControlSitsInsideThePanelBelowThePreviewAndClearOfTheOthers) {
    CRect client;
    m_panel->GetClientRect(&client);
    const CRect preview = InPanel(m_panel->Preview().m_hWnd);
    ASSERT_TRUE(CMediaControlDlg::Exists());
    const CRect bar = InPanel(CMediaControlDlg::Instance()->m_hWnd);
    // The picture's place is shared by the preview and the media control bar at its foot.
    EXPECT_EQ(preview, CRect(0, 0, 480, 360 - bar.Height()));
    EXPECT_EQ(bar, CRect(0, preview.bottom, 480, 360));

    std::vector<std::pair<std::string, CRect>> placed{{"media control bar", bar}};
    for (int id = ID_BT_GRABFRAME; id <= ID_BT_SCENEEFFECT; ++id) {
        CSkinButton* button = m_panel->GetButton(id);
        ASSERT_NE(button, nullptr) << id << ": the built skin has no button for it";
        EXPECT_TRUE(button->IsWindowVisible()) << id;
        placed.emplace_back("button " + std::to_string(id), InPanel(button->m_hWnd));
    }
    for (const UINT id : {IDC_PLAY_PROGRESS, 1225u, 1230u, IDC_SONG_INFO, IDC_PLAY_LENGTH}) {
        const HWND control = ::GetDlgItem(m_panel->m_hWnd, static_cast<int>(id));
        ASSERT_NE(control, nullptr) << id;
        placed.emplace_back("control " + std::to_string(id), InPanel(control));
    }
    for (std::size_t i = 0; i < placed.size(); ++i) {
        const auto& [name, rect] = placed[i];
        EXPECT_FALSE(rect.IsRectEmpty()) << name;
        EXPECT_GE(rect.left, client.left) << name;
        EXPECT_LE(rect.right, client.right) << name;
        EXPECT_GE(rect.top, preview.bottom) << name;
        EXPECT_LE(rect.bottom, client.bottom) << name;
        for (std::size_t j = i + 1; j < placed.size(); ++j) {
            CRect overlap;
            EXPECT_FALSE(overlap.IntersectRect(rect, placed[j].second)) << name << " and " << placed[j].first;
        }
    }
}

// A picture whose lowest rows hold the sung lyric line: the preview shows it whole, upright and at its own
// proportions, and the media control bar covers none of it.
TEST_F(RenderPanelSkinTest, ThePreviewShowsTheWholePictureAboveTheMediaControlBar) {
    m_panel->DestroyWindow();
    CRenderDlg::Release();
    constexpr int kLyricRows = 12;
    std::vector<BYTE> live(480 * 360 * 3, 128);
    for (int y = 0; y < kLyricRows; ++y)  // rows run bottom-up: these are the lowest
        for (int x = 0; x < 480; ++x) {
            BYTE* p = &live[(static_cast<std::size_t>(y) * 480 + x) * 3];
            p[0] = 0, p[1] = 0, p[2] = 255;
        }
    CSourceAgent* slot = CSourceAgentCenter::Instance()->CreateAgent(SOURCE_IMAGE, 480, 360);
    ASSERT_EQ(slot->PutFrame(480, 360, live.data(), static_cast<int>(live.size())), 0);
    ASSERT_EQ(CSourceAgentCenter::Instance()->SetActive(SOURCE_IMAGE), 0);
    (void)CFrameOutput::Instance();
    m_panel =
        CreateRenderPanel(CWnd::FromHandle(m_main), RECT{0, 0, 480, 432}, m_recording, m_panelHosts.Hosts());
    ASSERT_NE(m_panel, nullptr);
    CFrameOutput::Instance()->Tick();  // one tick of the frame loop
    uitest::Pump();
    uitest::Pump();
    ASSERT_FALSE(m_panel->Preview().GetFrame().IsEmpty());
    UpdateWindow(m_panel->m_hWnd);

    const CRect preview = InPanel(m_panel->Preview().m_hWnd);
    const CRect bar = InPanel(CMediaControlDlg::Instance()->m_hWnd);
    ASSERT_TRUE(CMediaControlDlg::Instance()->IsWindowVisible());
    CRect overlap;
    EXPECT_FALSE(overlap.IntersectRect(preview, bar)) << "the bar lies over the preview";
    CRect shown = m_panel->Preview().GetDisplayRect();
    shown.OffsetRect(preview.left, preview.top);
    EXPECT_TRUE(shown.left >= preview.left && shown.right <= preview.right && shown.top >= preview.top &&
                shown.bottom <= preview.bottom)
        << "the picture is drawn inside the preview, none of it under the bar";
    EXPECT_NEAR(double(shown.Width()) / shown.Height(), 480.0 / 360.0, 0.02) << "at its own proportions";

    // The lyric rows reach the panel's pixels just above the bar, across the picture.
    const int lyricY = shown.bottom - 1 - kLyricRows * shown.Height() / 360 / 2;
    for (const int x : {shown.left + 2, shown.CenterPoint().x, shown.right - 3}) {
        const COLORREF pixel = ui::headless::WindowPixel(m_panel->m_hWnd, x, lyricY);
        EXPECT_GT(GetRValue(pixel), 200) << x << "," << lyricY;
        EXPECT_LT(GetBValue(pixel), 60) << x << "," << lyricY;
    }
}

// The volume sliders' skins name pictures of the panel's folder; the preview's float buttons are six
// pictures of one size and its advertisement close button one more.
TEST_F(RenderPanelSkinTest, TheSlidersAndThePreviewFindTheirPictures) {
    for (const char* ini : {"ProgressSliderSkin.ini", "MicSliderSkin.ini", "WaveSliderSkin.ini"}) {
        const CString file((Folder() / ini).string().c_str());
        for (const wchar_t* key :
             {L"SliderCtrlBmp1", L"SliderCtrlBmp2", L"SliderThumbNormalBmp", L"SliderThumbDownBmp"}) {
            const CString picture = SkinReadString(file.GetString(), L"SliderCtrl", key);
            ASSERT_FALSE(picture.IsEmpty()) << ini;
            image::Picture loaded;
            EXPECT_TRUE(image::Load((Folder() / picture.ToUtf8()).string(), loaded))
                << ini << " " << picture.ToUtf8();
        }
    }
    // The panel draws all three from them, the progress slider too, rather than as a plain trackbar.
    const std::pair<const char*, CSkinSlider*> sliders[] = {{"progress", m_panel->GetProgressSlider()},
                                                            {"microphone", m_panel->GetMicSlider()},
                                                            {"accompaniment", m_panel->GetWaveSlider()}};
    for (const auto& [name, slider] : sliders) {
        ASSERT_NE(slider, nullptr) << name;
        EXPECT_GT(slider->GetTrack().Width(), 0) << name << ": its track picture was loaded";
    }
    image::Picture first;
    ASSERT_TRUE(image::Load((Folder() / "HostFloatBtn0.png").string(), first));
    for (int i = 1; i < 6; ++i) {
        image::Picture other;
        ASSERT_TRUE(image::Load((Folder() / ("HostFloatBtn" + std::to_string(i) + ".png")).string(), other))
            << i;
        EXPECT_EQ(other.width, first.width) << i;
        EXPECT_EQ(other.height, first.height) << i;
    }
    image::Picture close;
    EXPECT_TRUE(image::Load((Folder() / "flashclose.png").string(), close));
}

TEST_F(RenderPanelSkinTest, IsRenderedWithAFrameAndASong) {
    m_panel->DestroyWindow();
    CRenderDlg::Release();
    // A picture with a light sky over a darker floor, so the preview reads as one.
    std::vector<BYTE> live(480 * 360 * 3);
    for (int y = 0; y < 360; ++y)
        for (int x = 0; x < 480; ++x) {
            BYTE* p = &live[(static_cast<std::size_t>(y) * 480 + x) * 3];
            const bool floor = y < 120;  // rows run bottom-up
            p[0] = static_cast<BYTE>(floor ? 60 : 200 - y / 4);
            p[1] = static_cast<BYTE>(floor ? 70 : 160 - y / 6);
            p[2] = static_cast<BYTE>(floor ? 90 : 120);
        }
    CSourceAgent* slot = CSourceAgentCenter::Instance()->CreateAgent(SOURCE_IMAGE, 480, 360);
    ASSERT_EQ(slot->PutFrame(480, 360, live.data(), static_cast<int>(live.size())), 0);
    ASSERT_EQ(CSourceAgentCenter::Instance()->SetActive(SOURCE_IMAGE), 0);
    (void)CFrameOutput::Instance();
    m_panel =
        CreateRenderPanel(CWnd::FromHandle(m_main), RECT{0, 0, 480, 432}, m_recording, m_panelHosts.Hosts());
    ASSERT_NE(m_panel, nullptr);
    CFrameOutput::Instance()->Tick();  // one tick of the frame loop
    uitest::Pump();
    uitest::Pump();
    ASSERT_FALSE(m_panel->Preview().GetFrame().IsEmpty());
    ::SendMessage(m_panel->m_hWnd, WM_USER_ENABLE_PLAYER_BUTTONS, 1, 0);
    ASSERT_TRUE(PostSongLength(m_panel->m_hWnd, 245, 0));
    uitest::Pump();
    ::SendMessage(m_panel->m_hWnd, WM_USER_SONG_STARTED, 1, 0);
    EXPECT_EQ(m_panel->GetSongInfoText(), CString(L"月亮代表我的心 邓丽君"));
    UpdateWindow(m_panel->m_hWnd);
    const fs::path dir(testing_support::SkinRenderDir());
    fs::create_directories(dir);
    EXPECT_TRUE(ui::headless::SaveWindowPng(m_panel->m_hWnd, (dir / "RenderPanel.png").string()));

    // The preview with the recording clock, the advertisement's close button and, under the mouse, the host
    // picture-in-picture's float buttons, all from the built pictures.
    m_songPage.hostFrame = true;
    m_songPage.adShown = true;
    m_songPage.seconds = 3725;
    FrameNeighbours::PublishHostPip(true);
    CStaticEx& preview = m_panel->Preview();
    preview.SetRegionRect(220, 1, 480, 196, 1.0f);
    ::SendMessage(preview.m_hWnd, WM_MOUSEMOVE, 0, MAKELPARAM(400, 100));
    ASSERT_TRUE(preview.IsMouseOverRegion());
    const CRect swap = preview.GetSwapButtonRect(), resize = preview.GetResizeButtonRect();
    EXPECT_EQ(swap.Width(), 24);
    EXPECT_EQ(swap.Height(), 20);
    EXPECT_EQ(resize.left, swap.right) << "side by side";
    EXPECT_TRUE(preview.GetRegionRect().PtInRect(swap.TopLeft()));
    UpdateWindow(preview.m_hWnd);
    EXPECT_FALSE(preview.GetAdCloseRect().IsRectEmpty()) << "the close button's picture was found";
    EXPECT_TRUE(ui::headless::SaveWindowPng(preview.m_hWnd, (dir / "PreviewFloatButtons.png").string()));
}

}  // namespace
