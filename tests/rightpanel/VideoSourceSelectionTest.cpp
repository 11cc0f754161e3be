// Video-source selection against the program folder's still-image, slide-show, media-player and camera
// modules, the camera looking at an empty device folder: the start on the still image (its picture reaching
// the driver's frame mapping through the frame output) or on the camera; a switch to the active source doing
// nothing; the camera without a device falling back to the still image; a running screen capture letting
// the switch through and the host picture-in-picture holding the active source; the media agent made once;
// the source buttons, type lists and shortcuts; the wait picture; the modules' user folder; the panels let go
// at shut-down.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/UserSettings.h"
#include "interfaces/ISourceModule.h"
#include "platform/image/ImageEncoder.h"
#include "platform/image/ImageLoader.h"
#include "platform/image/ImageView.h"
#include "platform/image/PixelConvert.h"
#include "platform/sys/ExePath.h"
#include "platform/sys/FileMapping.h"
#include "platform/sys/Process.h"
#include "platform/sys/Sync.h"
#include "platform/ui/WindowState.h"
#include "rightpanel/VideoSourceSelection.h"
#include "tests/common/NullFrameNeighbours.h"
#include "tests/common/TestSupport.h"
#include "tests/rightpanel/PartsTestHost.h"
#include "video/DriverHandOff.h"
#include "video/FrameNeighbours.h"
#include "video/FrameOutput.h"
#include "video/FramePost.h"
#include "video/MySourceCameraDll.h"
#include "video/MySourceImageDll.h"
#include "video/MySourceLanternDll.h"
#include "video/MySourcePlayerDll.h"
#include "video/PreviewMessages.h"
#include "video/SourceAgentCenter.h"

namespace {

namespace fs = std::filesystem;
using testing_support::TempDir;

class PanelShell : public testing_support::NullFrameShell {
public:
    int ShowMessageBox(HWND, const CString& text, const CString&, UINT) override {
        boxes.push_back(text.GetString());
        return 1;
    }
    HWND GetRightPanelWnd() override { return panel; }
    HWND GetMainWnd() override { return panel; }
    HWND panel = nullptr;
    std::vector<std::wstring> boxes;
};

class SourcesTest : public parts_test::PartsTest {
protected:
    void SetUp() override {
        parts_test::PartsTest::SetUp();
        m_app = std::make_unique<testing_support::AppFolder>();
        // The camera module looks for devices in an empty folder, never /dev.
        testing_support::WriteFileBytes(m_app->bin() / "SourceCamera" / "Velto.ini",
                                        "[Devices]\nFolder=" + m_devices.path().string() + "\n");
        m_shell.panel = m_panel.m_hWnd;
        FrameNeighbours::Install(&m_shell);
        m_sources = std::make_unique<CVideoSourceSelection>(m_host);
        m_host.sources = m_sources.get();
    }
    void TearDown() override {
        m_sources.reset();
        CMySourceCameraDll::Release();
        CMySourceImageDll::Release();
        CMySourceLanternDll::Release();
        CMySourcePlayerDll::Release();
        CFrameOutput::Release();
        CSourceAgentCenter::Release();
        FrameNeighbours::Install(static_cast<IFrameShell*>(nullptr));
        CloseDriver();
        parts_test::PartsTest::TearDown();
        sys::SetExecutablePathOverride(CString());
    }

    // A still picture of one colour for the still-image source.
    CString Picture(const std::string& name, BYTE r, BYTE g, BYTE b) {
        std::vector<std::uint8_t> pixels(480 * 360 * 4);
        for (std::size_t i = 0; i < pixels.size(); i += 4) {
            pixels[i] = b, pixels[i + 1] = g, pixels[i + 2] = r, pixels[i + 3] = 255;
        }
        const std::string path = (m_dir / name).string();
        EXPECT_TRUE(image::SavePng(path, image::ImageView::Bgra(pixels.data(), 480, 360), false));
        return CString(path.c_str());
    }
    // The driver's side: the control block and a frame mapping of 480 x 360, as the driver makes them.
    void OpenDriver() {
        m_control =
            CreateFileMapping(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 16, kControlBlockName);
        m_words = static_cast<std::int32_t*>(MapViewOfFile(m_control, FILE_MAP_ALL_ACCESS, 0, 0, 16));
        ASSERT_NE(m_words, nullptr);
        m_words[1] = PackFrameSize(480, 360);
        m_frames = CreateFileMapping(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 480 * 360 * 3,
                                     kFrameMappingName);
        m_pixels = static_cast<BYTE*>(MapViewOfFile(m_frames, FILE_MAP_ALL_ACCESS, 0, 0, 0));
        ASSERT_NE(m_pixels, nullptr);
    }
    void CloseDriver() {
        if (m_pixels != nullptr) UnmapViewOfFile(m_pixels);
        if (m_frames != nullptr) CloseHandle(m_frames);
        if (m_words != nullptr) UnmapViewOfFile(m_words);
        if (m_control != nullptr) CloseHandle(m_control);
        m_pixels = nullptr, m_frames = nullptr, m_words = nullptr, m_control = nullptr;
    }
    // The driver's picture at (x, y) from the top-left, as r, g, b.
    std::vector<int> DriverPixel(int x, int y) const {
        const BYTE* p = m_pixels + (std::size_t(359 - y) * 480 + std::size_t(x)) * 3;
        return {p[2], p[1], p[0]};
    }
    static int Active() { return CSourceAgentCenter::Instance()->GetActive(); }
    static bool Running(CSourceModuleDll& wrapper) { return wrapper.IsRunning() != 0; }

    TempDir m_devices;
    TempDir m_dir;
    std::unique_ptr<testing_support::AppFolder> m_app;
    PanelShell m_shell;
    std::unique_ptr<CVideoSourceSelection> m_sources;
    HANDLE m_control = nullptr;
    std::int32_t* m_words = nullptr;
    HANDLE m_frames = nullptr;
    BYTE* m_pixels = nullptr;
};

}  // namespace

TEST_F(SourcesTest, TheStartShowsTheStillImageWhosePictureReachesTheDriver) {
    EXPECT_EQ(m_sources->GetVideoSource(), 65385);
    EXPECT_EQ(m_sources->GetSourceId(), 5) << "no source before the start";
    m_sources->SetWaitPicturePath(Picture("wait.png", 250, 20, 30));
    m_sources->SelectInitialSource(false);
    EXPECT_EQ(Active(), SOURCE_IMAGE);
    EXPECT_EQ(m_sources->GetSourceId(), SOURCE_IMAGE);
    EXPECT_EQ(m_sources->GetVideoSource(), 65385);
    CMySourceImageDll* still = CMySourceImageDll::Instance();
    EXPECT_TRUE(Running(*still));
    EXPECT_EQ(CFrameOutput::Instance()->GetSourceModule(), still->GetSourceModule());
    EXPECT_EQ(m_host.sourceKinds, std::vector<int>{SOURCE_IMAGE});
    EXPECT_EQ(m_host.adRemovals, 1);
    EXPECT_FALSE(CMySourceCameraDll::Exists()) << "the camera is not loaded for the still image";

    OpenDriver();
    CFrameOutput* output = CFrameOutput::Instance();
    // The first ticks fade in from the default picture.
    for (int i = 0; i < kFadeTicks + 4; ++i) {
        output->Tick();
        sys::Clock::Advance(42);
        uitest::Pump();
    }
    for (auto [x, y] : {std::pair{0, 0}, std::pair{479, 359}, std::pair{240, 180}}) {
        const std::vector<int> pixel = DriverPixel(x, y);
        EXPECT_NEAR(pixel[0], 250, 4) << x << "," << y;
        EXPECT_NEAR(pixel[1], 20, 4) << x << "," << y;
        EXPECT_NEAR(pixel[2], 30, 4) << x << "," << y;
    }
}

// The driver's side as a process of its own: the reader program reads the still picture that the frame
// output, ticked here on the driven clock, hands off. The reader is polled between ticks, never waited on.
// FrameReady follows the picture posted to the preview, so the output has a preview as in the program:
// without one the frames reach the mapping but none is announced, and the reader reads none.
TEST_F(SourcesTest, TheReaderProgramReadsTheStillPictureTheFrameOutputHandsOff) {
    m_sources->SetWaitPicturePath(Picture("wait.png", 250, 20, 30));
    m_sources->SelectInitialSource(false);
    CFrameOutput* output = CFrameOutput::Instance();
    const HWND preview = CreateWindowEx(0, uitest::kClassName, L"preview", WS_CHILD | WS_VISIBLE, 0, 0, 480,
                                        360, m_panel.m_hWnd, nullptr, nullptr, nullptr);
    ASSERT_NE(preview, nullptr);
    uitest::Recorder::Get().On(preview, WM_USER_PREVIEW_FRAME, [](HWND, WPARAM w, LPARAM) -> LRESULT {
        (void)AdoptFrameRef(w);
        return 0;
    });
    output->AttachRenderWnd(preview);
    // Past the fade-in from the default picture, so that every frame handed off is the still picture.
    for (int i = 0; i < kFadeTicks + 4; ++i) {
        output->Tick();
        sys::Clock::Advance(42);
        uitest::Pump();
    }
    const fs::path saved = m_dir.path() / "saved";
    sys::ProcessStart start;
    start.program = CString((m_app->bin() / "VirtualCameraReader").string().c_str());
    start.arguments = {CString(L"--frames"), CString(L"3"),      CString(L"--seconds"),
                       CString(L"60"),       CString(L"--save"), CString(saved.string().c_str())};
    start.stdoutFile = CString((m_dir.path() / "reader.txt").string().c_str());
    HANDLE reader = sys::StartProcess(start);
    ASSERT_NE(reader, nullptr);
    bool ended = false;
    for (int i = 0; i < 200000 && !ended; ++i) {
        output->Tick();
        sys::Clock::Advance(42);
        uitest::Pump();
        ended = WaitForSingleObject(reader, 0) == WAIT_OBJECT_0;
    }
    if (!ended) TerminateProcess(reader, 1);
    DWORD code = 1;
    GetExitCodeProcess(reader, &code);
    CloseHandle(reader);
    output->AttachRenderWnd(nullptr);
    DestroyWindow(preview);
    uitest::Pump();
    ASSERT_TRUE(ended) << testing_support::ReadFileBytes(m_dir.path() / "reader.txt");
    EXPECT_EQ(code, 0u);
    // The hand-off has no lock: a frame may be partly the new mapping's first, black content (torn at any
    // byte), but no byte is anything else, and whole frames come through.
    int frames = 0, whole = 0;
    for (const auto& entry : fs::directory_iterator(saved)) {
        image::Picture png;
        ASSERT_TRUE(image::Load(entry.path().string(), png)) << entry.path();
        std::vector<std::uint8_t> bgr;
        ASSERT_TRUE(image::ToBgr24BottomUp(png.View(), bgr));
        ASSERT_EQ(png.width, 480);
        ASSERT_EQ(png.height, 360);
        ++frames;
        const int expected[3] = {30, 20, 250};
        std::size_t still = 0, other = 0;
        for (std::size_t i = 0; i < bgr.size(); ++i) {
            const bool near = std::abs(bgr[i] - expected[i % 3]) <= 4;
            still += near ? 1 : 0;
            other += !near && bgr[i] != 0 ? 1 : 0;
        }
        EXPECT_EQ(other, 0u) << entry.path();
        whole += still == bgr.size() ? 1 : 0;
    }
    EXPECT_EQ(frames, 3);
    EXPECT_GE(whole, 1);
}

TEST_F(SourcesTest, TheCameraStartOpensTheCameraPageHiddenAndAsksForTheCamera) {
    m_sources->SelectInitialSource(true);
    EXPECT_EQ(m_sources->GetSourcePage(), SOURCE_PAGE_CAMERA);
    EXPECT_EQ(m_host.sourceTab, 65383);
    EXPECT_EQ(m_host.renderSourceButton, 1);
    ASSERT_TRUE(CMySourceCameraDll::Exists());
    EXPECT_FALSE(IsWindowVisible(CMySourceCameraDll::Instance()->GetPanel()))
        << "the panel starts on effects";
    uitest::Pump();
    const auto calls = uitest::Recorder::Get().Only({WM_USER + 1});
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].first, m_panel.m_hWnd);
    EXPECT_EQ(m_sources->GetSourceId(), 5) << "the source changes when the camera page message is handled";
}

TEST_F(SourcesTest, SwitchingToTheActiveSourceDoesNothingNotEvenTheAdvertisement) {
    m_sources->SelectInitialSource(false);
    const int removals = m_host.adRemovals;
    EXPECT_EQ(m_sources->OnSwitchSource(SOURCE_IMAGE), 0);
    EXPECT_EQ(m_host.adRemovals, removals);
    EXPECT_EQ(m_host.sourceKinds.size(), 1u);
    // An unknown id starts nothing but stops the source left.
    EXPECT_EQ(m_sources->OnSwitchSource(7), 0);
    EXPECT_EQ(m_sources->GetSourceId(), 7);
    EXPECT_EQ(Active(), SOURCE_IMAGE);
    EXPECT_FALSE(Running(*CMySourceImageDll::Instance()));
}

TEST_F(SourcesTest, TheCameraWithoutADeviceFallsBackToTheStillImageAndLeavesTheSlideShowRunning) {
    m_sources->SelectInitialSource(false);
    m_sources->OnSwitchSource(SOURCE_LANTERN);
    EXPECT_EQ(Active(), SOURCE_LANTERN);
    EXPECT_EQ(m_sources->GetVideoSource(), 65384);
    EXPECT_FALSE(Running(*CMySourceImageDll::Instance())) << "the still image was left";
    CMySourceLanternDll* lantern = CMySourceLanternDll::Instance();
    ASSERT_EQ(lantern->GetSourceModule()->Start(), 0);
    CMySourceCameraDll* camera = CMySourceCameraDll::Instance();
    ASSERT_EQ(camera->GetSourceModule()->Start(), 0);

    m_sources->OnSwitchSource(SOURCE_CAMERA);
    EXPECT_EQ(m_sources->GetCameraDeviceCount(), 0);
    EXPECT_EQ(Active(), SOURCE_IMAGE);
    EXPECT_EQ(m_sources->GetSourceId(), SOURCE_IMAGE);
    EXPECT_EQ(m_sources->GetVideoSource(), 65385);
    EXPECT_TRUE(Running(*CMySourceImageDll::Instance()));
    EXPECT_FALSE(Running(*camera)) << "the camera is the source that was stopped";
    EXPECT_TRUE(Running(*lantern)) << "the slide show is not stopped";
    EXPECT_EQ(m_host.sourceKinds.back(), SOURCE_IMAGE);
}

// The media file is stopped whenever its source is left, the camera's fallback to the still image included:
// a media file left playing there would go on counting and looping on its bar while the still picture shows.
TEST_F(SourcesTest, TheCameraWithoutADeviceStopsTheMediaFileItLeaves) {
    m_sources->SelectInitialSource(false);
    m_sources->OnBtnMediaSource();
    const struct {
        int from;
        int mediaStops;
    } cases[] = {{SOURCE_MEDIA, 1}, {SOURCE_LANTERN, 0}, {SOURCE_IMAGE, 0}};
    for (const auto& c : cases) {
        m_sources->OnSwitchSource(c.from);
        const int before = m_host.mediaStops;
        m_sources->OnSwitchSource(SOURCE_CAMERA);
        EXPECT_EQ(m_sources->GetSourceId(), SOURCE_IMAGE) << "from " << c.from;
        EXPECT_EQ(m_host.mediaStops - before, c.mediaStops) << "from " << c.from;
        m_sources->OnSwitchSource(SOURCE_LANTERN);
    }
}

// A running screen capture does not hold a switch back: the tick shows the captured area over the active
// source by its own flag, and a source chosen meanwhile (a media file added while the slide show ran) becomes
// the active one, so that the slide show's last picture does not stay on the camera once it stopped.
TEST_F(SourcesTest, AScreenCaptureDoesNotHoldTheSourceChosenMeanwhileBack) {
    m_sources->SelectInitialSource(false);
    m_sources->OnSwitchSource(SOURCE_LANTERN);
    // The media page makes the media file's slot.
    m_sources->OnBtnMediaSource();
    m_host.screenCapture = true;
    const struct {
        int to;
        int active, command;
        int mediaStops;
    } steps[] = {
        {SOURCE_MEDIA, SOURCE_MEDIA, 65382, 0},     {SOURCE_LANTERN, SOURCE_LANTERN, 65384, 1},
        {SOURCE_MEDIA, SOURCE_MEDIA, 65382, 1},     {SOURCE_IMAGE, SOURCE_IMAGE, 65385, 2},
        {SOURCE_LANTERN, SOURCE_LANTERN, 65384, 2},
    };
    for (const auto& s : steps) {
        m_sources->OnSwitchSource(s.to);
        EXPECT_EQ(m_sources->GetSourceId(), s.to) << "to " << s.to;
        EXPECT_EQ(Active(), s.active) << "to " << s.to;
        EXPECT_EQ(m_sources->GetVideoSource(), s.command) << "to " << s.to;
        EXPECT_EQ(FrameNeighbours::VideoSource(), s.command) << "the media route follows the switch";
        EXPECT_EQ(m_host.mediaStops, s.mediaStops) << "to " << s.to;
    }
}

TEST_F(SourcesTest, TheHostPictureInPictureKeepsTheSourceAndTheCamera) {
    m_sources->SelectInitialSource(false);
    // Leaving the camera source stops the camera unless the host picture-in-picture is on.
    for (bool pip : {false, true}) {
        m_host.hostPip = pip;
        CMySourceCameraDll* camera = CMySourceCameraDll::Instance();
        ASSERT_EQ(camera->GetSourceModule()->Start(), 0);
        m_sources->OnSwitchSource(SOURCE_LANTERN);
        m_sources->OnSwitchSource(SOURCE_CAMERA);
        EXPECT_EQ(m_sources->GetSourceId(), SOURCE_IMAGE) << pip;
        EXPECT_EQ(Running(*camera), pip) << pip;
    }

    // Opening and closing the camera never switches the source then; the camera-off flag follows.
    m_host.hostPip = true;
    m_sources->OnSwitchSource(SOURCE_LANTERN);
    const std::size_t kinds = m_host.sourceKinds.size();
    EXPECT_EQ(CFrameOutput::Instance()->GetCameraOff(), 1) << "off until the camera is first opened";
    m_sources->OnSelectCameraPage(1);
    EXPECT_TRUE(Running(*CMySourceCameraDll::Instance()));
    EXPECT_EQ(m_sources->GetSourceId(), SOURCE_LANTERN);
    EXPECT_EQ(CFrameOutput::Instance()->GetCameraOff(), 0);
    m_sources->OnSelectCameraPage(0);
    EXPECT_FALSE(Running(*CMySourceCameraDll::Instance()));
    EXPECT_EQ(m_sources->GetSourceId(), SOURCE_LANTERN);
    EXPECT_EQ(CFrameOutput::Instance()->GetCameraOff(), 1);
    EXPECT_EQ(m_host.sourceKinds.size(), kinds);

    // Without it, opening a camera that has no device ends on the still image, the camera stopped.
    m_host.hostPip = false;
    m_sources->OnSelectCameraPage(1);
    EXPECT_EQ(m_sources->GetSourceId(), SOURCE_IMAGE);
    EXPECT_EQ(Active(), SOURCE_IMAGE);
    EXPECT_FALSE(Running(*CMySourceCameraDll::Instance()));
    EXPECT_EQ(CFrameOutput::Instance()->GetCameraOff(), 0) << "the camera ran when it was asked";
}

TEST_F(SourcesTest, TheCameraPageShowsOnlyInTheSourcesMode) {
    const struct {
        int mode;
        bool visible;
    } cases[] = {{RIGHT_MODE_EFFECTS, false}, {RIGHT_MODE_SOURCES, true}, {RIGHT_MODE_MYMUSIC, false}};
    for (const auto& c : cases) {
        m_host.mode = c.mode;
        const int refreshes = m_host.refreshes;
        m_sources->OnSelectCameraPage(0);
        HWND panel = CMySourceCameraDll::Instance()->GetPanel();
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(IsWindowVisible(panel) != 0, c.visible) << c.mode;
        EXPECT_EQ(m_host.refreshes - refreshes, c.visible ? 1 : 0) << c.mode;
        EXPECT_EQ(m_host.sourceTab, 65383);
        EXPECT_EQ(m_host.pictureButtonExtra, 0);
    }
    // The slide-show page likewise, without touching the source.
    // Closing the camera fell back to the still image.
    EXPECT_EQ(m_sources->GetSourceId(), SOURCE_IMAGE);
    m_host.mode = RIGHT_MODE_SOURCES;
    m_sources->OnSelectSlideShowPage();
    EXPECT_TRUE(IsWindowVisible(CMySourceLanternDll::Instance()->GetPanel()));
    EXPECT_FALSE(IsWindowVisible(CMySourceCameraDll::Instance()->GetPanel())) << "the page shown before goes";
    EXPECT_EQ(m_sources->GetSourceId(), SOURCE_IMAGE);
    EXPECT_EQ(m_host.sourceTab, 65384);
}

TEST_F(SourcesTest, SourceButtonsTypeListsAndTheMediaAgentMadeOnce) {
    m_host.mode = RIGHT_MODE_SOURCES;
    m_host.shownPage = 133;
    m_sources->OnBtnMediaSource();
    ISourceAgent* agent = m_sources->GetMediaAgent();
    ASSERT_NE(agent, nullptr);
    EXPECT_EQ(static_cast<ISourceAgent*>(CSourceAgentCenter::Instance()->FindAgent(SOURCE_MEDIA)), agent);
    EXPECT_EQ(m_host.hiddenPages, std::vector<int>{133}) << "the effect page shown last is hidden";
    EXPECT_EQ(Rows(IDC_MEDIA_TYPES), (std::vector<std::wstring>{L"视频素材", L"我的录像"}));
    EXPECT_EQ(List(IDC_MEDIA_TYPES).GetItemState(0, LVIS_SELECTED), LVIS_SELECTED);
    EXPECT_EQ(m_sources->GetSourceList(), IDC_MEDIA_TYPES);
    EXPECT_EQ(m_host.pictureButtonExtra, 40) << "list 1223 opens between the media and picture buttons";
    EXPECT_EQ(m_host.sourceTab, 65382);
    EXPECT_EQ(m_host.lyricStyleLoads, 1);
    HWND media = CMySourcePlayerDll::Instance()->GetPanel();
    EXPECT_TRUE(IsWindowVisible(media));
    EXPECT_EQ(m_host.layout, std::vector<HWND>{media});

    m_sources->OnBtnPictureSource();
    EXPECT_EQ(Rows(IDC_PICTURE_TYPES), (std::vector<std::wstring>{L"图片素材", L"我的照片"}));
    EXPECT_EQ(m_sources->GetSourceList(), IDC_PICTURE_TYPES);
    EXPECT_EQ(m_host.pictureButtonExtra, 0);
    EXPECT_FALSE(IsWindowVisible(media));
    EXPECT_EQ(m_host.layout, std::vector<HWND>{CMySourceLanternDll::Instance()->GetPanel()});

    m_sources->OnBtnMediaSource();
    EXPECT_EQ(m_sources->GetMediaAgent(), agent) << "made once, then reused";
    EXPECT_EQ(Rows(IDC_MEDIA_TYPES).size(), 2u) << "filled once";
    EXPECT_EQ(m_sources->GetSourceId(), 5) << "neither button switches the source";

    // Type rows: 0 and 1 are remembered, anything else is ignored.
    for (int row : {1, 0, 5, -1}) {
        m_sources->OnClickMediaType(row);
        m_sources->OnClickPictureType(row);
        const int expected = row == 1 ? 1 : 0;
        EXPECT_EQ(m_sources->GetMediaTypeRow(), expected) << row;
        EXPECT_EQ(m_sources->GetPictureTypeRow(), expected) << row;
    }
}

TEST_F(SourcesTest, TheShortcutsChooseTheSecondRowOnlyWhenItIsNotChosen) {
    m_sources->OnOpenMediaSource();
    EXPECT_EQ(m_host.mode, RIGHT_MODE_SOURCES);
    EXPECT_EQ(m_sources->GetMediaTypeRow(), 1);
    EXPECT_EQ(List(IDC_MEDIA_TYPES).GetItemState(1, LVIS_SELECTED), LVIS_SELECTED);
    EXPECT_EQ(m_host.popupCloses, 1);
    EXPECT_EQ(m_host.invalidations, 1);
    // My recordings already chosen: no click (the remembered row stays), the prompt still closes.
    m_sources->OnClickMediaType(0);
    m_sources->OnOpenMediaSource();
    EXPECT_EQ(m_sources->GetMediaTypeRow(), 0);
    EXPECT_EQ(m_host.popupCloses, 2);

    m_host.mode = RIGHT_MODE_EFFECTS;
    m_sources->OnOpenSlideShowSource();
    EXPECT_EQ(m_host.mode, RIGHT_MODE_SOURCES);
    EXPECT_EQ(m_sources->GetPictureTypeRow(), 1);
    EXPECT_EQ(List(IDC_PICTURE_TYPES).GetItemState(1, LVIS_SELECTED), LVIS_SELECTED);
    EXPECT_EQ(m_host.popupCloses, 2) << "the slide show closes no prompt";
}

TEST_F(SourcesTest, TheWaitPictureChangesWithoutSwitchingAndTheExternalEffectMarks) {
    m_sources->SelectInitialSource(false);
    m_sources->OnSwitchSource(SOURCE_LANTERN);
    const CString picture = Picture("other.png", 1, 2, 3);
    EXPECT_EQ(m_sources->OnSetWaitPicture(nullptr), 0);
    EXPECT_TRUE(m_sources->GetWaitPicture().IsEmpty());
    EXPECT_EQ(m_sources->OnSetWaitPicture(&picture), 0);
    EXPECT_EQ(m_sources->GetWaitPicture(), picture);
    EXPECT_EQ(Active(), SOURCE_LANTERN);

    EXPECT_EQ(m_sources->OnExternalEffectUsed(), 0);
    EXPECT_EQ(m_host.adDisabled, std::vector<int>{1});
    EXPECT_EQ(m_host.marks, std::vector<int>{15});
}

TEST_F(SourcesTest, TheModulesUserFolderStaysInsideUsers) {
    const struct {
        const wchar_t* name;
        const wchar_t* folder;
    } cases[] = {{L"alice", L"Users/alice"},
                 {L"张三", L"Users/张三"},
                 {L"a.b", L"Users/a.b"},
                 {L"..", L""},
                 {L"../etc", L""},
                 {L"a/b", L""},
                 {L"a\\b", L""},
                 {L"", L""},
                 {L"...", L""}};
    for (const auto& c : cases) {
        EXPECT_EQ(std::wstring(UserFolderForModules(CString(c.name)).GetString()), c.folder)
            << CString(c.name).ToUtf8();
    }
    // A logged-in user whose name would leave the folder is not handed to the modules, and the panels work.
    UserSettings::Instance()->SetUserName(CString(L"../../x"));
    UserSettings::Instance()->SetLoggedIn(1);
    m_sources->OnBtnPictureSource();
    m_sources->OnSwitchSource(SOURCE_LANTERN);
    EXPECT_EQ(Active(), SOURCE_LANTERN);
}

TEST_F(SourcesTest, AtShutDownTheSlideShowAndCameraPanelsAreLetGo) {
    m_host.mode = RIGHT_MODE_SOURCES;
    m_sources->OnBtnCamera();
    m_sources->OnBtnPictureSource();
    ASSERT_NE(CMySourceCameraDll::Instance()->GetPanel(), nullptr);
    ASSERT_NE(CMySourceLanternDll::Instance()->GetPanel(), nullptr);
    m_sources->ReleaseSourcePanels(SOURCE_PAGE_CAMERA);
    EXPECT_EQ(CMySourceLanternDll::Instance()->GetPanel(), nullptr);
    EXPECT_NE(CMySourceCameraDll::Instance()->GetPanel(), nullptr) << "the page kept";
    m_sources->ReleaseSourcePanels(0);
    EXPECT_EQ(CMySourceCameraDll::Instance()->GetPanel(), nullptr);
    EXPECT_TRUE(m_host.layout.empty());
}

TEST_F(SourcesTest, AtShutDownEveryProducerStopsBeforeTheRegistryGoes) {
    m_sources->SelectInitialSource(false);
    m_sources->OnBtnMediaSource();
    ASSERT_NE(m_sources->GetMediaAgent(), nullptr);
    CMySourceLanternDll* lantern = CMySourceLanternDll::Instance();
    ASSERT_EQ(lantern->GetSourceModule()->Start(), 0);
    CMySourceCameraDll* camera = CMySourceCameraDll::Instance();
    ASSERT_EQ(camera->GetSourceModule()->Start(), 0);
    ASSERT_TRUE(Running(*CMySourceImageDll::Instance()));
    m_sources->ReleaseSources();
    // A producer left running would write into its freed slot (the address sanitizer names it).
    EXPECT_FALSE(Running(*CMySourceImageDll::Instance()));
    EXPECT_FALSE(Running(*lantern));
    EXPECT_FALSE(Running(*camera));
    EXPECT_FALSE(CSourceAgentCenter::Exists());
    EXPECT_EQ(m_sources->GetMediaAgent(), nullptr);
    // The panels are let go after it, as the shut-down does.
    m_sources->ReleaseSourcePanels(0);
    EXPECT_FALSE(CSourceAgentCenter::Exists());
}

TEST_F(SourcesTest, AMissingStillImageModuleStartsNothing) {
    fs::remove(m_app->bin() / "SourceImage" / "Quarn.so");
    m_sources->SelectInitialSource(false);
    EXPECT_EQ(m_shell.boxes.size(), 1u) << "the wrapper's warning";
    EXPECT_EQ(Active(), SOURCE_NONE);
    EXPECT_EQ(m_sources->GetVideoSource(), 65385);
    EXPECT_EQ(CFrameOutput::Instance()->GetSourceModule(), nullptr);
    // The switch itself happened: the id moved, and the next switch stops nothing that is missing.
    EXPECT_EQ(m_sources->GetSourceId(), SOURCE_IMAGE);
    m_sources->OnSwitchSource(SOURCE_LANTERN);
    EXPECT_EQ(Active(), SOURCE_LANTERN);
    const CString picture = Picture("p.png", 1, 1, 1);
    EXPECT_EQ(m_sources->OnSetWaitPicture(&picture), 0);
    EXPECT_EQ(m_sources->GetWaitPicture(), picture);
}
