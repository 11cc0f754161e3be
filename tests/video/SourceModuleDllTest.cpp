// The module wrappers against the program folder's modules and against broken ones: every export resolved and
// every source slot made, the module freed again on release and every export cleared on unload; a missing
// module shows its warning box and leaves the wrapper unloaded; a missing optional export is tolerated, a
// required one fails the load and frees the module; the slide show learns the default user folder before a
// login; and a recording fed by the driven tick gets its ".jpg" thumbnail on the fourth frame and a ".wmv"
// with every frame.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/UserSettings.h"
#include "platform/sys/Clock.h"
#include "platform/sys/ExePath.h"
#include "platform/ui/WindowState.h"
#include "tests/common/BuildPaths.h"
#include "tests/common/MediaReadBack.h"
#include "tests/common/NullFrameNeighbours.h"
#include "tests/common/TestSupport.h"
#include "tests/ui/UiTestSupport.h"
#include "video/FrameNeighbours.h"
#include "video/FrameOutput.h"
#include "video/MySourceCameraDll.h"
#include "video/MySourceImageDll.h"
#include "video/MySourceLanternDll.h"
#include "video/MySourcePlayerDll.h"
#include "video/MySourceVSCapDll.h"
#include "video/MyVideoWriterDll.h"
#include "video/Recording.h"
#include "video/SourceAgentCenter.h"

using namespace uitest;

namespace {

namespace fs = std::filesystem;
using testing_support::TempDir;

struct Box {
    std::wstring caption;
    std::wstring text;
};

class RecordingShell : public testing_support::NullFrameShell {
public:
    int ShowMessageBox(HWND, const CString& text, const CString& caption, UINT) override {
        boxes.push_back({caption.GetString(), text.GetString()});
        return 1;
    }
    HWND GetRightPanelWnd() override { return rightPanel; }
    HWND GetMainWnd() override { return mainWnd; }

    std::vector<Box> boxes;
    HWND rightPanel = nullptr;
    HWND mainWnd = nullptr;
};

class RecordingRenderPanel : public testing_support::NullFrameRenderPanel {
public:
    HWND GetRenderPanelWnd() override { return renderPanel; }
    void SetCaptureButtons(int record, int fast) override { captureButtons.push_back({record, fast}); }
    void DrawHostPipBorder(VideoFrameRef&, int, int) override {}

    HWND renderPanel = nullptr;
    std::vector<std::pair<int, int>> captureButtons;
};

// True while the shared library at path is mapped into this process.
bool IsMapped(const fs::path& path) {
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (handle == nullptr) return false;
    dlclose(handle);
    return true;
}

void ReleaseWrappers() {
    CMySourceCameraDll::Release();
    CMySourceImageDll::Release();
    CMySourceLanternDll::Release();
    CMySourcePlayerDll::Release();
    CMySourceVSCapDll::Release();
    CMyVideoWriterDll::Release();
}

class ModuleWrapperTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        m_shell.rightPanel = MakeWindow();
        m_shell.mainWnd = MakeWindow();
        m_render.renderPanel = MakeWindow();
        FrameNeighbours::Install(&m_shell);
        FrameNeighbours::Install(&m_render);
    }
    void TearDown() override {
        ReleaseWrappers();
        CFrameOutput::Release();
        CSourceAgentCenter::Release();
        UserSettings::Release();
        FrameNeighbours::Install(static_cast<IFrameShell*>(nullptr));
        FrameNeighbours::Install(static_cast<IFrameRenderPanel*>(nullptr));
        sys::SetExecutablePathOverride(CString());
        UiTest::TearDown();
    }

    // A copy of the program folder whose camera module looks for devices in an empty folder, never /dev.
    fs::path UseProgramFolder() {
        m_app = std::make_unique<testing_support::AppFolder>();
        testing_support::WriteFileBytes(m_app->bin() / "SourceCamera" / "Velto.ini",
                                        "[Devices]\nFolder=" + m_devices.path().string() + "\n");
        return m_app->bin();
    }
    // An empty program folder; modules are copied into it by the test.
    fs::path UseEmptyFolder() {
        const fs::path bin = m_empty / "bin";
        fs::create_directories(bin);
        sys::SetExecutablePathOverride(CString((bin / "VexaVirtualCamera").string().c_str()));
        return bin;
    }
    // The broken module built for caseName, placed in bin as folder/base.so.
    static fs::path PlaceFake(const fs::path& bin, const std::string& caseName, const std::string& folder,
                              const std::string& base) {
        const fs::path target = bin / folder / (base + ".so");
        fs::create_directories(target.parent_path());
        fs::copy_file(
            fs::path(testing_support::BuildFile("FAKE_MODULE_DIR")) / caseName / folder / (base + ".so"),
            target);
        return target;
    }

    RecordingShell m_shell;
    RecordingRenderPanel m_render;
    TempDir m_devices;
    TempDir m_empty;
    std::unique_ptr<testing_support::AppFolder> m_app;
};

template <typename Exports>
int NullExports(const Exports& exports) {
    // Every member of an exports block is a function pointer.
    const auto* slots = reinterpret_cast<void* const*>(&exports);
    int nulls = 0;
    for (std::size_t i = 0; i < sizeof(Exports) / sizeof(void*); ++i) nulls += slots[i] == nullptr ? 1 : 0;
    return nulls;
}

template <typename Exports>
constexpr int kExportCount = int(sizeof(Exports) / sizeof(void*));

}  // namespace

TEST_F(ModuleWrapperTest, LoadsEveryModuleResolvesEveryExportAndFreesItOnRelease) {
    const fs::path bin = UseProgramFolder();
    struct Case {
        const char* name;
        fs::path module;
        int slot;                   // -1: the wrapper makes no slot
        std::function<int()> load;  // the loaded flag; the wrapper's exports checked
        std::function<void()> release;
    };
    const std::vector<Case> cases = {
        {"camera", bin / "SourceCamera/Velto.so", SOURCE_CAMERA,
         [] {
             auto* w = CMySourceCameraDll::Instance();
             EXPECT_EQ(NullExports(w->GetExports()), 0);
             EXPECT_EQ(w->DeviceNumber(), 0) << "the device folder is empty";
             EXPECT_TRUE(IsWindow(w->GetPanel()));
             return w->Init();
         },
         [] { CMySourceCameraDll::Release(); }},
        {"still image", bin / "SourceImage/Quarn.so", SOURCE_IMAGE,
         [] {
             auto* w = CMySourceImageDll::Instance();
             EXPECT_EQ(NullExports(w->GetExports()), 0);
             return w->Init();
         },
         [] { CMySourceImageDll::Release(); }},
        {"slide show", bin / "SourceLantern/Brisel.so", SOURCE_LANTERN,
         [] {
             auto* w = CMySourceLanternDll::Instance();
             EXPECT_EQ(NullExports(w->GetExports()), 0);
             EXPECT_TRUE(IsWindow(w->GetPanel()));
             return w->Init();
         },
         [] { CMySourceLanternDll::Release(); }},
        {"media player", bin / "Player/Dumaro.so", -1,
         [] {
             auto* w = CMySourcePlayerDll::Instance();
             EXPECT_EQ(NullExports(w->GetExports()), 0);
             EXPECT_TRUE(IsWindow(w->GetPanel()));
             EXPECT_FALSE(IsWindowVisible(w->GetPanel())) << "the player's panel is kept hidden";
             return w->Init();
         },
         [] { CMySourcePlayerDll::Release(); }},
        {"screen capture", bin / "SourceVSCap/Skendi.so", SOURCE_VSCAP,
         [] {
             auto* w = CMySourceVSCapDll::Instance();
             EXPECT_EQ(NullExports(w->GetExports()), 0);
             return w->Init();
         },
         [] { CMySourceVSCapDll::Release(); }},
        {"video writer", bin / "Record/ScrivoDll.so", -1,
         [] {
             auto* w = CMyVideoWriterDll::Instance();
             EXPECT_EQ(NullExports(w->GetExports()), 0);
             return w->Init();
         },
         [] { CMyVideoWriterDll::Release(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.load(), 1);
        EXPECT_TRUE(IsMapped(c.module));
        if (c.slot >= 0) {
            EXPECT_NE(CSourceAgentCenter::Instance()->FindAgent(c.slot), nullptr);
        }
        c.release();
        EXPECT_FALSE(IsMapped(c.module)) << "released wrappers free their module";
    }
    EXPECT_EQ(CSourceAgentCenter::Instance()->FindAgent(SOURCE_MEDIA), nullptr)
        << "slot 3 is the right panel's";
    EXPECT_TRUE(m_shell.boxes.empty());
    EXPECT_EQ(m_render.captureButtons, (std::vector<std::pair<int, int>>{{0, 0}}))
        << "the screen-capture wrapper resets the capture buttons as it goes";
}

TEST_F(ModuleWrapperTest, UnloadClearsEveryExportAndFreesTheModule) {
    const fs::path bin = UseProgramFolder();
    struct Case {
        const char* name;
        fs::path module;
        std::function<int()> nullExports;  // how many exports of the wrapper are null
        int exportCount;
        std::function<void()> unload;
        std::function<HMODULE()> handle;
    };
    const std::vector<Case> cases = {
        {"camera", bin / "SourceCamera/Velto.so",
         [] { return NullExports(CMySourceCameraDll::Instance()->GetExports()); },
         kExportCount<CMySourceCameraDll::Exports>, [] { CMySourceCameraDll::Instance()->Unload(); },
         [] { return CMySourceCameraDll::Instance()->GetModule(); }},
        {"still image", bin / "SourceImage/Quarn.so",
         [] { return NullExports(CMySourceImageDll::Instance()->GetExports()); },
         kExportCount<CMySourceImageDll::Exports>, [] { CMySourceImageDll::Instance()->Unload(); },
         [] { return CMySourceImageDll::Instance()->GetModule(); }},
        {"slide show", bin / "SourceLantern/Brisel.so",
         [] { return NullExports(CMySourceLanternDll::Instance()->GetExports()); },
         kExportCount<CMySourceLanternDll::Exports>, [] { CMySourceLanternDll::Instance()->Unload(); },
         [] { return CMySourceLanternDll::Instance()->GetModule(); }},
        {"media player", bin / "Player/Dumaro.so",
         [] { return NullExports(CMySourcePlayerDll::Instance()->GetExports()); },
         kExportCount<CMySourcePlayerDll::Exports>, [] { CMySourcePlayerDll::Instance()->Unload(); },
         [] { return CMySourcePlayerDll::Instance()->GetModule(); }},
        // SetVip is resolved after the module's object is made; it is cleared with the others.
        {"screen capture", bin / "SourceVSCap/Skendi.so",
         [] { return NullExports(CMySourceVSCapDll::Instance()->GetExports()); },
         kExportCount<CMySourceVSCapDll::Exports>, [] { CMySourceVSCapDll::Instance()->Unload(); },
         [] { return CMySourceVSCapDll::Instance()->GetModule(); }},
        {"video writer", bin / "Record/ScrivoDll.so",
         [] { return NullExports(CMyVideoWriterDll::Instance()->GetExports()); },
         kExportCount<CMyVideoWriterDll::Exports>, [] { CMyVideoWriterDll::Instance()->Unload(); },
         [] { return CMyVideoWriterDll::Instance()->GetModule(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(c.nullExports(), 0);
        ASSERT_TRUE(IsMapped(c.module));
        c.unload();
        EXPECT_EQ(c.nullExports(), c.exportCount) << "no export outlives its module";
        EXPECT_EQ(c.handle(), nullptr);
        EXPECT_FALSE(IsMapped(c.module));
    }
    ReleaseWrappers();
}

TEST_F(ModuleWrapperTest, MissingModulesWarnAndLeaveTheirWrappersUnloaded) {
    (void)UseEmptyFolder();
    struct Case {
        const char* name;
        std::function<int()> load;  // the loaded flag after the attempt
        const wchar_t* text;
    };
    const std::vector<Case> cases = {
        {"camera",
         [] {
             EXPECT_EQ(CMySourceCameraDll::Instance()->IsRunning(), 0);
             EXPECT_EQ(CMySourceCameraDll::Instance()->DeviceNumber(), -1);
             return CMySourceCameraDll::Instance()->Init();
         },
         L"无法加载Velto.dll，请重新下载安装程序！"},
        {"still image", [] { return CMySourceImageDll::Instance()->Init(); },
         L"无法加载Quarn.dll，请重新下载安装程序！,错误:126"},
        {"slide show", [] { return CMySourceLanternDll::Instance()->Init(); },
         L"无法加载Brisel.dll，请重新下载安装程序！"},
        {"media player", [] { return CMySourcePlayerDll::Instance()->Init(); },
         L"无法加载Dumaro.dll，请重新下载安装程序！"},
        {"screen capture", [] { return CMySourceVSCapDll::Instance()->Init(); },
         L"无法加载Skendi.dll，请重新下载安装程序！"},
        {"video writer", [] { return CMyVideoWriterDll::Instance()->Init(); },
         L"无法加载Scrivo.dll，请重新下载安装程序！"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_shell.boxes.clear();
        EXPECT_EQ(c.load(), 0);
        EXPECT_EQ(c.load(), 0) << "a second Init does not try again";
        ASSERT_EQ(m_shell.boxes.size(), 1u);
        EXPECT_EQ(m_shell.boxes[0].caption, L"警告");
        EXPECT_EQ(m_shell.boxes[0].text, c.text);
    }
    EXPECT_EQ(CSourceAgentCenter::Instance()->FindAgent(SOURCE_CAMERA), nullptr);
}

TEST_F(ModuleWrapperTest, OptionalExportsMayBeMissingRequiredOnesFailTheLoad) {
    const fs::path bin = UseEmptyFolder();
    struct Case {
        const char* name;
        fs::path module;
        std::function<int()> load;
        const wchar_t* warning;  // null: no box
    };
    const std::vector<Case> cases = {
        {"camera without SetRenderWnd", PlaceFake(bin, "camera_no_renderwnd", "SourceCamera", "Velto"),
         [] {
             const int loaded = CMySourceCameraDll::Instance()->Init();
             EXPECT_EQ(CMySourceCameraDll::Instance()->GetExports().SetRenderWnd, nullptr);
             EXPECT_NE(CMySourceCameraDll::Instance()->GetSourceModule(), nullptr);
             return loaded;
         },
         nullptr},
        {"screen capture without SetVip", PlaceFake(bin, "vscap_no_setvip", "SourceVSCap", "Skendi"),
         [] {
             EXPECT_EQ(CMySourceVSCapDll::Instance()->GetSourceModule(), nullptr);
             EXPECT_EQ(CSourceAgentCenter::Instance()->FindAgent(SOURCE_VSCAP), nullptr);
             EXPECT_EQ(NullExports(CMySourceVSCapDll::Instance()->GetExports()),
                       kExportCount<CMySourceVSCapDll::Exports>);
             return CMySourceVSCapDll::Instance()->Init();
         },
         nullptr},
        {"writer without VideoWriterResume", PlaceFake(bin, "writer_no_resume", "Record", "ScrivoDll"),
         [] {
             EXPECT_EQ(CMyVideoWriterDll::Instance()->GetExports().VideoWriterPutVideoData, nullptr)
                 << "nothing of a half-resolved writer reaches the tick";
             EXPECT_EQ(CMyVideoWriterDll::Instance()->GetExports().VideoWriterInitialize, nullptr);
             EXPECT_EQ(NullExports(CMyVideoWriterDll::Instance()->GetExports()),
                       kExportCount<CMyVideoWriterDll::Exports>);
             return CMyVideoWriterDll::Instance()->Init();
         },
         L"加载Scrivo.dll函数出错，请重新下载安装程序！"},
        {"still image without its interface export",
         PlaceFake(bin, "image_no_interface", "SourceImage", "Quarn"),
         [] {
             EXPECT_EQ(CMySourceImageDll::Instance()->GetSourceModule(), nullptr);
             EXPECT_EQ(NullExports(CMySourceImageDll::Instance()->GetExports()),
                       kExportCount<CMySourceImageDll::Exports>);
             EXPECT_EQ(CMySourceImageDll::Instance()->SetDefaultImage(L"x.png"), -1)
                 << "no export is kept from a module that was freed";
             EXPECT_EQ(CMySourceImageDll::Instance()->IsRunning(), 0);
             return CMySourceImageDll::Instance()->Init();
         },
         nullptr},
    };
    const std::vector<int> expectLoaded = {1, 0, 0, 0};
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        m_shell.boxes.clear();
        EXPECT_EQ(c.load(), expectLoaded[i]);
        EXPECT_EQ(IsMapped(c.module), expectLoaded[i] == 1) << "a failed load frees the module again";
        if (c.warning == nullptr) {
            EXPECT_TRUE(m_shell.boxes.empty());
        } else {
            ASSERT_EQ(m_shell.boxes.size(), 1u);
            EXPECT_EQ(m_shell.boxes[0].caption, L"警告");
            EXPECT_EQ(m_shell.boxes[0].text, c.warning);
        }
    }
}

TEST_F(ModuleWrapperTest, SlideShowLoadedBeforeALoginGetsTheDefaultUserFolder) {
    const fs::path bin = UseEmptyFolder();
    (void)PlaceFake(bin, "lantern_recorder", "SourceLantern", "Brisel");
    ASSERT_EQ(CMySourceLanternDll::Instance()->Init(), 1);
    using SentFn = const wchar_t* (*)();
    auto sent = reinterpret_cast<SentFn>(
        GetProcAddress(CMySourceLanternDll::Instance()->GetModule(), "FakeSentUserFolder"));
    ASSERT_NE(sent, nullptr);
    EXPECT_STREQ(sent(), L"Users\\DeFault");
}

// The media route fits the media file's pictures as the loaded media-player module says (the program's own
// module: with borders, in black), and stretches them again once the module is gone.
TEST_F(ModuleWrapperTest, TheMediaPlayersModuleTellsTheMediaRouteHowToFitAPicture) {
    (void)UseProgramFolder();
    int mode = -1;
    COLORREF colour = RGB(1, 2, 3);
    EXPECT_FALSE(CMySourcePlayerDll::LoadedFill(mode, colour)) << "no module is loaded yet";
    ASSERT_EQ(CMySourcePlayerDll::Instance()->Init(), 1);
    ASSERT_TRUE(CMySourcePlayerDll::LoadedFill(mode, colour));
    EXPECT_EQ(mode, 0) << "a picture of another shape keeps it, with borders";
    EXPECT_EQ(colour, RGB(0, 0, 0));
    CMySourcePlayerDll::Release();
    EXPECT_FALSE(CMySourcePlayerDll::LoadedFill(mode, colour)) << "the released module still answers";
}

// The recording as an output of the frame loop: every tick's picture goes into the file, the thumbnail is
// written on the fourth, and the next recording starts its own count (a thumbnail of its own).
TEST_F(ModuleWrapperTest, ARecordingTakesEveryTickAndWritesItsThumbnailOnTheFourthFrame) {
    sys::Clock::SetDriven(1'700'000'000'000, 1000);
    (void)UseProgramFolder();
    TempDir out;
    UserSettings::Instance()->SetOutPutPath(CString(out.path().string().c_str()));

    std::vector<BYTE> live(480 * 360 * 3, 90);
    CSourceAgent* slot = CSourceAgentCenter::Instance()->CreateAgent(SOURCE_IMAGE, 480, 360);
    ASSERT_EQ(slot->PutFrame(480, 360, live.data(), int(live.size())), 0);
    ASSERT_EQ(CSourceAgentCenter::Instance()->SetActive(SOURCE_IMAGE), 0);
    CFrameOutput* output = CFrameOutput::Instance();

    CRecording recording;
    for (const char* name : {"first recording", "second recording"}) {
        SCOPED_TRACE(name);
        ASSERT_EQ(recording.Start(), CRecording::StartResult::Started);
        EXPECT_TRUE(output->HasOutput(&recording));
        const fs::path video(recording.GetFilePath().ToUtf8());
        const fs::path thumb(video.string() + ".jpg");

        // The writer takes its time from the clock: ticks at its output rate make a frame each.
        constexpr int kFrameMs = 67;
        for (int frame = 1; frame <= 3; ++frame) {
            output->Tick();
            sys::Clock::Advance(kFrameMs);
            EXPECT_FALSE(fs::exists(thumb)) << "frame " << frame;
        }
        output->Tick();
        sys::Clock::Advance(kFrameMs);
        EXPECT_TRUE(fs::exists(thumb)) << "the fourth frame writes the thumbnail";
        for (int frame = 5; frame <= 20; ++frame) {
            output->Tick();
            sys::Clock::Advance(kFrameMs);
        }

        recording.Stop();
        EXPECT_FALSE(output->HasOutput(&recording));
        EXPECT_FALSE(CMyVideoWriterDll::Exists()) << "the writer goes with the recording";
        output->Tick();

        const auto back = testing_support::ReadMediaBack(video.string());
        ASSERT_TRUE(back.opened);
        EXPECT_EQ(back.container, "asf");
        const auto* stream = back.First(AVMEDIA_TYPE_VIDEO);
        ASSERT_NE(stream, nullptr);
        EXPECT_EQ(stream->codec, AV_CODEC_ID_WMV2);
        EXPECT_EQ(stream->decodedFrames, 20) << "no picture after the stop";
        ASSERT_EQ(stream->packetMs.size(), 20u);
        EXPECT_NEAR(double(stream->packetMs.back() - stream->packetMs.front()), 19 * 1000.0 / 15, 1.0)
            << "one frame every 1/15 s";
        // A fresh second for the next recording's name.
        sys::Clock::Advance(1000);
    }
    sys::Clock::SetReal();
}
