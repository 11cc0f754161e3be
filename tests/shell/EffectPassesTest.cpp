// The frame loop with our effect modules: the right panel reports the camera page while a test producer
// feeds the camera's slot, and each module switched on in turn shows its effect in the working picture at
// probe pixels; with every module off the picture is the camera's; camera-only modules leave other sources
// alone; host picture-in-picture puts the inset source into the double-frame module's rectangle.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "core/UserSettings.h"
#include "effects/BackgroundVideoModules.h"
#include "effects/EfcFile.h"
#include "effects/EffectModuleWrappers.h"
#include "effects/EffectPools.h"
#include "interfaces/ISourceModule.h"
#include "platform/image/ImageLoader.h"
#include "platform/image/PixelConvert.h"
#include "platform/sys/Clock.h"
#include "platform/sys/KernelObject.h"
#include "platform/sys/Process.h"
#include "platform/ui/MessageQueue.h"
#include "shell/FrameLoop.h"
#include "tests/common/NullFrameNeighbours.h"
#include "tests/common/TestSupport.h"
#include "tests/modules/ModuleTestSupport.h"
#include "tools/EffectSamples.h"
#include "video/FrameNeighbours.h"
#include "video/FrameOutput.h"
#include "video/MySourceImageDll.h"
#include "video/SourceAgentCenter.h"

using namespace modtest;
namespace fs = std::filesystem;

namespace {

constexpr int W = 480;
constexpr int H = 360;

void Pump() {
    MSG msg{};
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
}

// The camera's picture: a red person in front of a plain blue wall.
Frame CameraPicture() {
    Frame f = Filled(W, H, kBlue);
    FillRect(f, W, W * 3 / 10, H * 3 / 10, W * 7 / 10, H * 7 / 10, kRed);
    return f;
}

class EffectPassesTest : public ::testing::Test {
protected:
    void SetUp() override {
        sys::Clock::SetDriven(1'700'000'000'000, 1000);
        WritePicture(m_app.bin() / "green.bmp", 64, 48, kGreen);
        ASSERT_TRUE(m_loop.Start(CString(m_app.bin().wstring().c_str())));
        m_camera = CSourceAgentCenter::Instance()->CreateAgent(SOURCE_CAMERA, W, H);
        ASSERT_NE(m_camera, nullptr);
    }
    void TearDown() override {
        FrameNeighbours::PublishHostPip(false);
        m_loop.Stop();
        ui::DestroyThreadMessageQueue();
        sys::Clock::SetReal();
    }

public:
    CString Green() const { return CString((m_app.bin() / "green.bmp").wstring().c_str()); }

protected:
    // Ticks with the producer putting the camera picture before each; the working picture after the last.
    // The settings the test wrote to the store reach the ticks as a page's writes do: the running loop's
    // publisher follows the store.
    const std::vector<BYTE>& Run(int ticks) {
        const Frame picture = CameraPicture();
        for (int i = 0; i < ticks; ++i) {
            (void)m_camera->PutFrame(W, H, picture.data(), int(picture.size()));
            sys::Clock::Advance(CFrameLoop::kTickMs);
            Pump();
            Pump();
        }
        return CFrameOutput::Instance()->GetSourceBuffer();
    }

    testing_support::AppFolder m_app;
    CFrameLoop m_loop;
    CSourceAgent* m_camera = nullptr;
};

int CountNear(const std::vector<BYTE>& f, Bgr c, int tolerance) {
    int n = 0;
    for (std::size_t i = 0; i + 2 < f.size(); i += 3) n += Near(Bgr{f[i], f[i + 1], f[i + 2]}, c, tolerance);
    return n;
}

struct ModuleCase {
    const char* name;
    std::function<void(EffectPassesTest&, UserSettings&)> switchOn;
    std::function<void(const Frame&)> check;
};

TEST_F(EffectPassesTest, EachModuleSwitchedOnInTurnShowsItsEffect) {
    m_loop.ShowCameraPage(true);
    UserSettings& s = *UserSettings::Instance();
    const Frame camera = CameraPicture();
    EXPECT_EQ(Frame(Run(2)), camera) << "every module off: the camera's picture as it is";

    const ModuleCase cases[] = {
        {"snow", [](EffectPassesTest&, UserSettings& u) { u.SetEnableSnowing(1); },
         [](const Frame& f) {
             EXPECT_GT(CountNear(f, Bgr{250, 250, 250}, 60), 20) << "flakes";
         }},
        {"fire", [](EffectPassesTest&, UserSettings& u) { u.SetEnableFIRE1(1), u.SetFireColor(0); },
         [&](const Frame& f) {
             long red = 0;
             for (int x = 0; x < W; ++x) red += Pixel(f, W, x, 2).r;
             EXPECT_GT(red / W, 80) << "flames along the bottom";
             EXPECT_TRUE(Near(Pixel(f, W, W / 2, H - 5), kBlue, 0)) << "the top untouched";
         }},
        {"x-ray",
         [](EffectPassesTest& t, UserSettings& u) {
             u.SetEnableXRAY(1), u.SetEnableyBGPath(t.Green());
             CMyXRAYDll::Instance()->ApplyBackground();
         },
         [](const Frame& f) {
             EXPECT_TRUE(Near(Pixel(f, W, 5, 5), kGreen)) << Str(Pixel(f, W, 5, 5));
             EXPECT_TRUE(Near(Pixel(f, W, W / 2, H / 2), kRed));
         }},
        {"multi-channel",
         [](EffectPassesTest& t, UserSettings& u) {
             u.SetEnableMutliChannel(1), u.SetMutliChannelBGPath(t.Green()), u.SetMutliChannelMasterSize(0);
             u.SetMutliChannelMinSize(30), u.SetMutliChannelNumber(1);
             CMyMutliChannelDll::Instance()->ApplySettings();
         },
         [](const Frame& f) {
             // Five copies: four side copies crossed halfway up, the main one in the middle.
             int runs = 0;
             bool inside = false;
             const int y = H * 40 / 100 * 30 / 100 / 2;
             for (int x = 0; x < W; ++x) {
                 const bool red = Near(Pixel(f, W, x, y), kRed, 40);
                 runs += red && !inside;
                 inside = red;
             }
             EXPECT_EQ(runs, 4);
             EXPECT_TRUE(Near(Pixel(f, W, W / 2, H * 40 / 100 / 2), kRed));
             EXPECT_TRUE(Near(Pixel(f, W, 3, H - 3), kGreen));
         }},
        {"mirror", [](EffectPassesTest&, UserSettings& u) { u.SetEnableMirror(1); },
         [](const Frame& f) {
             for (int x : {0, 100, 143, 200, 239}) {
                 EXPECT_TRUE(Near(Pixel(f, W, x, 150), Pixel(f, W, W - 1 - x, 150), 0)) << x;
             }
         }},
        {"background replacement",
         [](EffectPassesTest& t, UserSettings& u) {
             u.SetEnableDigImage(1), u.SetDigImageBGPath(t.Green());
             const Frame empty = Filled(W, H, kBlue);
             u.SetDigImageCapBG(empty.data(), empty.size());
             CMyDigImageDll::Instance()->ApplyBackground();
         },
         [](const Frame& f) {
             EXPECT_TRUE(Near(Pixel(f, W, 5, 5), kGreen)) << Str(Pixel(f, W, 5, 5));
             EXPECT_TRUE(Near(Pixel(f, W, W / 2, H / 2), kRed));
         }},
        {"double image",
         [](EffectPassesTest& t, UserSettings& u) {
             u.SetEnableDoubleImage(1), u.SetDoubleImageBGPath(t.Green());
             CMyDoubleImageDll::Instance()->ApplyBackground();
         },
         [](const Frame& f) {
             EXPECT_TRUE(Near(Pixel(f, W, 5, 5), kGreen)) << Str(Pixel(f, W, 5, 5));
             EXPECT_TRUE(Near(Pixel(f, W, W / 2, H / 2), kRed));
         }},
    };
    for (const ModuleCase& c : cases) {
        SCOPED_TRACE(c.name);
        c.switchOn(*this, s);
        c.check(Frame(Run(3)));
        // Off again: the next picture is the camera's.
        s.SetEnableSnowing(0), s.SetEnableFIRE1(0), s.SetEnableXRAY(0), s.SetEnableMutliChannel(0);
        s.SetEnableMirror(0), s.SetEnableDigImage(0), s.SetEnableDoubleImage(0);
        EXPECT_EQ(Frame(Run(1)), camera);
    }
    // Switched off with no settings page open, the wrappers were released.
    EXPECT_FALSE(CMySnowDll::Exists());
    EXPECT_FALSE(CMyXRAYDll::Exists());
    EXPECT_FALSE(CMyMirrorDll::Exists());
}

TEST_F(EffectPassesTest, CameraOnlyModulesLeaveOtherSourcesAlone) {
    m_loop.ShowCameraPage(false);
    UserSettings& s = *UserSettings::Instance();
    const Frame before(Run(1));
    s.SetEnableSnowing(1);
    s.SetEnableFIRE1(1);
    EXPECT_EQ(Frame(Run(2)), before);
    EXPECT_FALSE(CMySnowDll::Exists()) << "never made for another source";
    s.SetEnableMirror(1);
    const Frame f(Run(1));
    EXPECT_TRUE(Near(Pixel(f, W, 10, 100), Pixel(f, W, W - 11, 100), 0)) << "mirror works on every source";
    s.SetEnableSnowing(0);
    s.SetEnableFIRE1(0);
    s.SetEnableMirror(0);
}

// The render panel's part of the tick: it is handed the composed picture to draw the inset's border on.
class BorderPanel final : public testing_support::NullFrameRenderPanel {
public:
    void DrawHostPipBorder(VideoFrameRef& frame, int width, int height) override {
        if (width != W || height != H || frame.IsEmpty() || frame->GetData() == nullptr) return;
        ++calls;
        BYTE* p = frame->GetData();
        p[0] = p[1] = p[2] = 235;
    }
    int calls = 0;
};

TEST_F(EffectPassesTest, HostPictureInPictureComposesTheInsetThroughTheDoubleFrameModule) {
    m_loop.ShowCameraPage(true);
    // The inset source (the still picture's slot) shows green; the still-image module that fills the slot
    // stops first, so that its pictures do not overwrite the green.
    if (ISourceModule* module = CMySourceImageDll::Instance()->GetSourceModule()) module->Stop();
    const Frame green = Filled(W, H, kGreen);
    CSourceAgent* still = CSourceAgentCenter::Instance()->CreateAgent(SOURCE_IMAGE, W, H);
    ASSERT_NE(still, nullptr);
    (void)still->PutFrame(W, H, green.data(), int(green.size()));
    ASSERT_EQ(CMyHostDoubleFrameDll::Instance()->IsLoaded(), 1);
    CMyHostDoubleFrameDll::Instance()->SetRect(300, 20, 450, 130);
    BorderPanel panel;
    FrameNeighbours::Install(&panel);
    FrameNeighbours::PublishHostPip(true);
    const Frame f(Run(2));
    FrameNeighbours::Install(static_cast<IFrameRenderPanel*>(nullptr));
    EXPECT_TRUE(Near(Pixel(f, W, 375, 75), kGreen, 0)) << "inside the inset";
    EXPECT_TRUE(Near(Pixel(f, W, 5, 5), kBlue, 0)) << "the camera around it";
    EXPECT_TRUE(Near(Pixel(f, W, W / 2, H / 2), kRed, 0));
    EXPECT_EQ(panel.calls, 2) << "once a tick";
    EXPECT_TRUE(Near(Bgr{f[0], f[1], f[2]}, Bgr{235, 235, 235}, 0))
        << "the border lands in the picture that goes out";
    FrameNeighbours::PublishHostPip(false);
}

// The driver's side: the reader tool beside the loop receives the frames through the frame mapping and saves
// them; the saved pictures show the effect at probe pixels.
TEST_F(EffectPassesTest, TheVirtualCameraReaderReceivesTheFramesWithTheEffect) {
    m_loop.ShowCameraPage(true);
    UserSettings& s = *UserSettings::Instance();
    s.SetEnableXRAY(1);
    s.SetEnableyBGPath(Green());
    CMyXRAYDll::Instance()->ApplyBackground();
    s.SetEnableMirror(1);

    const fs::path saved = m_app.root() / "saved";
    sys::ProcessStart start;
    start.program = CString((m_app.bin() / "VirtualCameraReader").string().c_str());
    start.arguments = {CString(L"--frames"), CString(L"4"),      CString(L"--seconds"),
                       CString(L"60"),       CString(L"--save"), CString(saved.string().c_str())};
    start.workingFolder = CString(m_app.bin().string().c_str());
    start.stdoutFile = CString((m_app.root() / "reader.txt").string().c_str());
    HANDLE reader = sys::StartProcess(start);
    ASSERT_NE(reader, nullptr);
    // Ticks run until the reader has its frames and ends. The test clock is driven, so the reader is polled
    // between ticks rather than waited on.
    const Frame picture = CameraPicture();
    bool ended = false;
    for (int i = 0; i < 20000 && !ended; ++i) {
        (void)m_camera->PutFrame(W, H, picture.data(), int(picture.size()));
        sys::Clock::Advance(CFrameLoop::kTickMs);
        Pump();
        Pump();
        ended = WaitForSingleObject(reader, 0) == WAIT_OBJECT_0;
    }
    if (!ended) TerminateProcess(reader, 1);
    DWORD code = 1;
    GetExitCodeProcess(reader, &code);
    CloseHandle(reader);
    ASSERT_TRUE(ended);
    EXPECT_EQ(code, 0u) << testing_support::ReadFileBytes(m_app.root() / "reader.txt");
    s.SetEnableXRAY(0);
    s.SetEnableMirror(0);

    // The hand-off has no lock: the reader may take a frame while a tick is still writing it into the new
    // mapping, so a saved frame can be partly the mapping's first, empty (black) content. No frame ever
    // shows the camera's own blue wall, and whole frames show the effect at every probe.
    int whole = 0, frames = 0;
    for (const auto& entry : fs::directory_iterator(saved)) {
        image::Picture png;
        ASSERT_TRUE(image::Load(entry.path().string(), png)) << entry.path();
        Frame f;
        ASSERT_TRUE(image::ToBgr24BottomUp(png.View(), f));
        ASSERT_EQ(png.width, W);
        ++frames;
        EXPECT_EQ(CountNear(f, kBlue, 30), 0) << entry.path() << ": the camera's wall without the effect";
        if (CountNear(f, Bgr{0, 0, 0}, 0) > 0) continue;
        // The red person keyed in front of the green background, the picture mirrored about its middle.
        EXPECT_TRUE(Near(Pixel(f, W, 5, 5), kGreen)) << entry.path() << " " << Str(Pixel(f, W, 5, 5));
        EXPECT_TRUE(Near(Pixel(f, W, W / 2, H / 2), kRed)) << entry.path();
        EXPECT_TRUE(Near(Pixel(f, W, 100, 150), Pixel(f, W, W - 101, 150), 0)) << entry.path();
        ++whole;
    }
    EXPECT_EQ(frames, 4);
    EXPECT_GE(whole, 1);
}

TEST_F(EffectPassesTest, FaceMasksAreDrawnOverTheFaceWhileTheMaskPoolHoldsOne) {
    m_loop.ShowCameraPage(true);
    // A skin-coloured oval face on a dark wall.
    Frame face = Filled(W, H, Bgr{30, 30, 30});
    for (int ty = 90; ty < 270; ++ty) {
        for (int x = 180; x < 300; ++x) {
            const double dx = (x - 240) / 60.0, dy = (ty - 180) / 90.0;
            if (dx * dx + dy * dy <= 1.0) FillRect(face, W, x, H - 1 - ty, x + 1, H - ty, Bgr{120, 150, 210});
        }
    }
    auto run = [&](int ticks) {
        for (int i = 0; i < ticks; ++i) {
            (void)m_camera->PutFrame(W, H, face.data(), int(face.size()));
            sys::Clock::Advance(CFrameLoop::kTickMs);
            Pump();
            Pump();
        }
        return Frame(CFrameOutput::Instance()->GetSourceBuffer());
    };
    EXPECT_EQ(run(1), face) << "no masks: nothing drawn";

    // The sample sequence's pictures: a red block at the top left, then a cyan one at the bottom right.
    ASSERT_TRUE(samples::WriteSamplePackages((m_app.root() / "masks").string()));
    const std::string path = (m_app.root() / "masks" / "SampleSequence.efc").string();
    auto* file = new CEfcFile;
    ASSERT_TRUE(file->OpenRead(CString(path.c_str())));
    ASSERT_TRUE(file->ReadExtension());
    ASSERT_TRUE(file->ReadImg());
    const EfcFileRef package(file);
    ASSERT_EQ(MaskEffectPool::Instance()->Add(package, CString(path.c_str())), 1);
    int w = 0, h = 0;
    ASSERT_EQ(MaskEffectPool::Instance()->GetWorker(file->Header().ItemId())->GetSourceSize(w, h), 1);

    const Frame f = run(2);
    const int marked = CountNear(f, Bgr{0, 0, 255}, 10) + CountNear(f, Bgr{255, 255, 0}, 10);
    EXPECT_GT(marked, 500) << "a mask block over the face";
    // Every marked pixel lies around the face, none near the frame's edges.
    for (int y = 0; y < H; ++y) {
        for (int x : {5, W - 6}) EXPECT_TRUE(Near(Pixel(f, W, x, y), Bgr{30, 30, 30}, 0)) << x << "," << y;
    }
    MaskEffectPool::Instance()->RemoveAll();
    EXPECT_EQ(run(1), face) << "an empty pool: the tracker is released and nothing is drawn";
    EXPECT_FALSE(CMyFaceTracker::Exists());
}

}  // namespace
