// The frame tick end to end against a test driver side and a headless preview window: the cross-fade in both
// directions, the picture the driver gets with output off, the preview post and its counted handle, and one
// FrameReady per tick on a driven clock; the module hand-off between a switching thread and a ticking one,
// the switches read once per tick, the overlays drawn on the camera's picture, and the effect settings
// followed as published, never read from the store.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/BitmapFunctions.h"
#include "core/UserSettings.h"
#include "interfaces/ISourceModule.h"
#include "interfaces/SourceCommands.h"
#include "platform/sys/Clock.h"
#include "platform/sys/FileMapping.h"
#include "platform/sys/Sync.h"
#include "tests/common/NullFrameNeighbours.h"
#include "tests/ui/UiTestSupport.h"
#include "video/DefaultPicture.h"
#include "video/DriverHandOff.h"
#include "video/EffectSettingsPublisher.h"
#include "video/FrameNeighbours.h"
#include "video/FrameOutput.h"
#include "video/FramePasses.h"
#include "video/FramePost.h"
#include "video/PreviewMessages.h"
#include "video/SourceAgentCenter.h"

using namespace uitest;

namespace {

constexpr int kLength = 480 * 360 * 3;

// The media control bar's output mirror, switched on for the life of the object as the bar pushes it.
struct Mirroring {
    Mirroring() { FrameNeighbours::PublishOutputMirrored(true); }
    ~Mirroring() { FrameNeighbours::PublishOutputMirrored(false); }
    Mirroring(const Mirroring&) = delete;
    Mirroring& operator=(const Mirroring&) = delete;
};

class FrameOutputTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        sys::Clock::SetDriven(1'700'000'000'000, 1000);
        // The driver is up before the program: control block and a frame mapping of 480 x 360.
        m_control =
            CreateFileMapping(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 16, kControlBlockName);
        m_words = static_cast<std::int32_t*>(MapViewOfFile(m_control, FILE_MAP_ALL_ACCESS, 0, 0, 16));
        m_words[1] = PackFrameSize(480, 360);
        m_frames =
            CreateFileMapping(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, kLength, kFrameMappingName);
        m_pixels = static_cast<BYTE*>(MapViewOfFile(m_frames, FILE_MAP_ALL_ACCESS, 0, 0, 0));
        ASSERT_NE(m_words, nullptr);
        ASSERT_NE(m_pixels, nullptr);

        m_live.assign(kLength, 200);
        m_default.resize(kLength);
        GetDefaultPicture(m_default.data(), 480, 360);
        CSourceAgent* slot = CSourceAgentCenter::Instance()->CreateAgent(SOURCE_IMAGE, 480, 360);
        ASSERT_EQ(slot->PutFrame(480, 360, m_live.data(), kLength), 0);
        ASSERT_EQ(CSourceAgentCenter::Instance()->SetActive(SOURCE_IMAGE), 0);

        m_preview = MakeWindow();
        Recorder::Get().On(m_preview, WM_USER_PREVIEW_FRAME, [this](HWND, WPARAM w, LPARAM) -> LRESULT {
            VideoFrameRef frame = AdoptFrameRef(w);
            m_previewFrames.push_back(
                std::vector<BYTE>(frame->GetData(), frame->GetData() + frame->GetDataSize()));
            return 0;
        });
        m_output = CFrameOutput::Instance();
        m_output->AttachRenderWnd(m_preview);
    }
    void TearDown() override {
        // A test that had the publisher follow the store leaves the next one to publish for itself.
        UserSettings::Instance()->SetChangeHook(nullptr, {});
        CFrameOutput::Release();
        CSourceAgentCenter::Release();
        FrameNeighbours::Install(static_cast<IFrameRenderPanel*>(nullptr));
        UnmapViewOfFile(m_pixels);
        CloseHandle(m_frames);
        UnmapViewOfFile(m_words);
        CloseHandle(m_control);
        UiTest::TearDown();
        sys::Clock::SetReal();
    }
    void TickAndPump() {
        m_output->Tick();
        sys::Clock::Advance(42);
        Pump();
    }
    std::vector<BYTE> DriverPicture() const { return {m_pixels, m_pixels + kLength}; }

    HANDLE m_control = nullptr;
    std::int32_t* m_words = nullptr;
    HANDLE m_frames = nullptr;
    BYTE* m_pixels = nullptr;
    std::vector<BYTE> m_live, m_default;
    HWND m_preview = nullptr;
    CFrameOutput* m_output = nullptr;
    std::vector<std::vector<BYTE>> m_previewFrames;
};

}  // namespace

TEST_F(FrameOutputTest, TicksDeliverTheLivePictureWithOneFrameReadyEach) {
    int handshakes = 0;
    for (int tick = 0; tick < 240; ++tick) {
        m_words[3] = 0;  // the driver takes the frame
        TickAndPump();
        handshakes += m_words[3] == 369120 ? 1 : 0;
    }
    EXPECT_EQ(handshakes, 240);
    EXPECT_EQ(m_words[0], -99999) << "the start-up size request was consumed";
    EXPECT_EQ(DriverPicture(), m_live);
    ASSERT_EQ(m_previewFrames.size(), 240u);
    EXPECT_EQ(m_previewFrames.back(), m_live);
}

TEST_F(FrameOutputTest, CrossFadeInThenOutAndHold) {
    m_output->StartTransition(1);
    TickAndPump();
    EXPECT_EQ(DriverPicture(), m_default) << "fade in starts at the default picture";
    for (int tick = 1; tick < 25; ++tick) TickAndPump();
    EXPECT_EQ(DriverPicture(), m_live) << "the 25th tick shows the live picture";
    EXPECT_EQ(m_output->GetFadeState(), 0);

    m_output->StartTransition(0);
    TickAndPump();
    EXPECT_EQ(DriverPicture(), m_live) << "fade out starts at the live picture";
    for (int tick = 1; tick < 60; ++tick) TickAndPump();
    EXPECT_EQ(DriverPicture(), m_default) << "and holds the default picture";
    EXPECT_EQ(m_output->GetFadeState(), 2);
}

TEST_F(FrameOutputTest, OutputOffSendsTheDefaultPictureEvenWhenMirrored) {
    const Mirroring mirroring;
    m_output->SetOutputEnabled(0);
    TickAndPump();
    EXPECT_EQ(DriverPicture(), m_default);
    ASSERT_EQ(m_previewFrames.size(), 1u);
    EXPECT_EQ(m_previewFrames[0], m_live) << "the preview keeps the live picture";
}

TEST_F(FrameOutputTest, MirroredOutputFlipsOnlyTheDriversPicture) {
    std::vector<BYTE> picture(kLength);
    for (int i = 0; i < kLength; ++i) picture[i] = static_cast<BYTE>(i / 3 % 480);  // x as the grey level
    CSourceAgentCenter::Instance()->FindAgent(SOURCE_IMAGE)->PutFrame(480, 360, picture.data(), kLength);
    const Mirroring mirroring;
    TickAndPump();
    const std::vector<BYTE> driver = DriverPicture();
    for (int row : {0, 359}) {
        for (int x : {0, 1, 239, 479}) {
            const std::size_t at = (std::size_t(row) * 480 + x) * 3;
            const std::size_t mirrored = (std::size_t(row) * 480 + (479 - x)) * 3;
            EXPECT_EQ(driver[at], picture[mirrored]) << "row " << row << " x " << x;
            EXPECT_EQ(driver[at + 2], picture[mirrored + 2]) << "row " << row << " x " << x;
        }
    }
    ASSERT_EQ(m_previewFrames.size(), 1u);
    EXPECT_EQ(m_previewFrames[0], picture);
}

TEST_F(FrameOutputTest, PostsToAMissingPreviewReleaseTheirFrames) {
    DestroyWindow(m_preview);
    m_output->RequestPhoto();
    m_words[3] = 0;
    TickAndPump();  // LeakSanitizer reports the tick frame or the photo copy if either is kept
    EXPECT_TRUE(m_previewFrames.empty());
    EXPECT_EQ(m_words[3], 0) << "no preview, no FrameReady";
    EXPECT_EQ(DriverPicture(), m_live);
}

namespace {

// A source module that counts the calls it gets after its release. The size calls yield a little, so that
// a switch on another thread lands while the tick is inside the module.
class ReleaseCheckingModule final : public ISourceModule {
public:
    explicit ReleaseCheckingModule(std::atomic<int>& lateCalls) : m_lateCalls(lateCalls) {}
    HWND CreatePanel(HWND) override { return Call(nullptr); }
    int Stop() override { return Call(0); }
    int Connect(IRenderWndOperate*, ISourceAgent*, int, int) override { return Call(0); }
    void Release() override { m_released = true; }
    int Reserved5() override { return Call(0); }
    int GetFrameSize(int* width, int* height) override {
        *width = 480;
        *height = 360;
        return Call(1);
    }
    int SetFrameSize(int, int) override {
        for (int i = 0; i < 20; ++i) std::this_thread::yield();
        return Call(1);
    }
    int Start() override { return Call(0); }
    int Close() override { return Call(0); }
    int IsRunning() override { return Call(0); }

    int Calls() const { return m_calls; }

private:
    template <class Result>
    Result Call(Result result) {
        ++m_calls;
        if (m_released) ++m_lateCalls;
        return result;
    }

    std::atomic<int>& m_lateCalls;
    std::atomic<bool> m_released{false};
    std::atomic<int> m_calls{0};
};

}  // namespace

// The modules are swapped and released on this thread while another ticks, the driver asking for a size
// before every tick (so every tick calls the module). The two ways a module goes: replaced by the next one
// and then released, or forgotten while it is still the source module (its wrapper unloads it).
TEST_F(FrameOutputTest, AReleasedModuleIsNeverCalledByATickOnAnotherThread) {
    DestroyWindow(m_preview);  // the ticking thread posts nothing to this thread's window
    std::atomic<int> lateCalls{0};
    std::vector<std::unique_ptr<ReleaseCheckingModule>> modules;
    modules.push_back(std::make_unique<ReleaseCheckingModule>(lateCalls));
    m_output->SetSourceModule(modules.back().get());

    std::atomic<bool> stop{false};
    std::atomic<int> ticks{0};
    std::thread ticker([&] {
        while (!stop) {
            m_words[0] = kControlSet;
            m_output->Tick();
            ++ticks;
        }
    });
    for (int swap = 0; swap < 300; ++swap) {
        ReleaseCheckingModule* old = modules.back().get();
        modules.push_back(std::make_unique<ReleaseCheckingModule>(lateCalls));
        if (swap % 2 == 0) {
            m_output->SetSourceModule(modules.back().get());
            m_output->ForgetSourceModule(old);
            old->Release();
        } else {
            m_output->ForgetSourceModule(old);
            old->Release();
            m_output->SetSourceModule(modules.back().get());
        }
        // Let a tick or two run with the new module.
        const int seen = ticks;
        while (ticks < seen + 1) std::this_thread::yield();
    }
    stop = true;
    ticker.join();

    EXPECT_EQ(lateCalls.load(), 0);
    int calls = 0;
    for (const auto& module : modules) calls += module->Calls();
    EXPECT_GE(calls, 300) << "the ticks called the modules";
    EXPECT_EQ(m_output->GetSourceModule(), modules.back().get());
}

TEST_F(FrameOutputTest, ForgettingAModuleThatIsNotTheSourceKeepsTheSource) {
    std::atomic<int> lateCalls{0};
    ReleaseCheckingModule source(lateCalls), other(lateCalls);
    m_output->SetSourceModule(&source);
    m_output->ForgetSourceModule(&other);
    EXPECT_EQ(m_output->GetSourceModule(), &source);
    m_output->ForgetSourceModule(&source);
    EXPECT_EQ(m_output->GetSourceModule(), nullptr);
}

namespace {

// Passes that record which steps ran, and whose image-effects step switches host picture-in-picture on, as
// the UI thread could while another thread ticks.
class SwitchingPasses : public testing_support::NullFramePasses {
public:
    void BeginTick(const FrameTickFlags& flags) override {
        steps.push_back(flags.hostPipActive ? "begin pip" : "begin");
    }
    void ImageEffects(VideoFrameRef&) override {
        steps.push_back("image effects");
        FrameNeighbours::PublishHostPip(true);
    }
    void GeneralEffects(VideoFrameRef&) override { steps.push_back("general effects"); }
    bool HostFrameLoaded() override {
        steps.push_back("host frame");
        return false;
    }
    std::vector<std::string> steps;
};

}  // namespace

TEST_F(FrameOutputTest, TheSwitchesAreReadOnceAtTheStartOfATick) {
    SwitchingPasses passes;
    FrameNeighbours::Install(&passes);
    m_output->Tick();
    // The whole first tick follows the mode it started in; the next one sees the switch.
    const std::vector<std::string> first = {"begin", "image effects", "general effects"};
    EXPECT_EQ(passes.steps, first);
    passes.steps.clear();
    m_output->Tick();
    const std::vector<std::string> second = {"begin pip", "host frame"};
    EXPECT_EQ(passes.steps, second);
    FrameNeighbours::Install(static_cast<IFramePasses*>(nullptr));
    FrameNeighbours::PublishHostPip(false);
}

namespace {

// A module that takes whatever size the driver asks for.
class AnySizeModule final : public ISourceModule {
public:
    HWND CreatePanel(HWND) override { return nullptr; }
    int Stop() override { return 0; }
    int Connect(IRenderWndOperate*, ISourceAgent*, int, int) override { return 0; }
    void Release() override {}
    int Reserved5() override { return 0; }
    int GetFrameSize(int* width, int* height) override {
        *width = m_width;
        *height = m_height;
        return 0;
    }
    int SetFrameSize(int width, int height) override {
        m_width = width;
        m_height = height;
        return 1;
    }
    int Start() override { return 0; }
    int Close() override { return 0; }
    int IsRunning() override { return 1; }

private:
    int m_width = 480;
    int m_height = 360;
};

// An effect module and a lyric painter that draw a mark of their own while switched on.
class MarkingEffect final : public IFrameEffectModule {
public:
    bool Exists() override { return true; }
    bool Ready(int, int) override { return true; }
    void GetFrame(BYTE* picture, int width, int, VideoFrameRef&, DWORD) override { Mark(picture, width); }
    void Release() override {}
    bool PageExists() override { return true; }
    // The bottom row goes black.
    static void Mark(BYTE* picture, int width) { std::memset(picture, 0, std::size_t(width) * 3); }
};

class MarkingLyrics final : public IFrameLyricOverlay {
public:
    bool DrawLyricOverlay(VideoFrameRef& frame, int width, int height) override {
        if (!on) return false;
        Mark(frame->GetData(), width, height);
        return true;
    }
    void KeepClearOfBand(int, int) override {}
    // The top row goes white.
    static void Mark(BYTE* picture, int width, int height) {
        std::memset(picture + std::size_t(height - 1) * width * 3, 255, std::size_t(width) * 3);
    }
    bool on = false;
};

// A picture whose every row and column differ, so a stale or misplaced copy shows.
std::vector<BYTE> Gradient(int width, int height, int seed) {
    std::vector<BYTE> picture(std::size_t(width) * height * 3);
    for (std::size_t i = 0; i < picture.size(); ++i) picture[i] = static_cast<BYTE>((i * 7 + seed) % 251);
    return picture;
}

// Each row mirrored left to right, as the driver gets the picture with the output mirrored.
void FlipRowsForTest(std::vector<BYTE>& picture, int width, int height) {
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width / 2; ++x) {
            BYTE* left = picture.data() + (std::size_t(y) * width + x) * 3;
            BYTE* right = picture.data() + (std::size_t(y) * width + (width - 1 - x)) * 3;
            std::swap_ranges(left, left + 3, right);
        }
    }
}

std::vector<BYTE> Stretched(const std::vector<BYTE>& picture, int fromWidth, int fromHeight, int width,
                            int height) {
    std::vector<BYTE> out(std::size_t(width) * height * 3);
    StretchDib(out.data(), width, height, picture.data(), fromWidth, fromHeight);
    return out;
}

}  // namespace

// A still picture goes out unchanged tick after tick; whatever then changes the picture the driver or the
// preview gets must reach them on the very next tick, and so must the still picture once the change is
// undone.
TEST_F(FrameOutputTest, ChangesAfterAStillPictureReachTheDriverAndThePreviewAtTheNextTick) {
    const std::vector<BYTE> still = Gradient(480, 360, 1);
    const std::vector<BYTE> other = Gradient(480, 360, 2);
    const std::vector<BYTE> small = Stretched(still, 480, 360, 320, 240);
    CSourceAgent* slot = CSourceAgentCenter::Instance()->FindAgent(SOURCE_IMAGE);
    ASSERT_EQ(slot->PutFrame(480, 360, still.data(), kLength), 0);
    CSourceAgent* second = CSourceAgentCenter::Instance()->CreateAgent(SOURCE_LANTERN, 480, 360);
    ASSERT_EQ(second->PutFrame(480, 360, other.data(), kLength), 0);

    AnySizeModule module;
    m_output->SetSourceModule(&module);
    CFramePasses passes;
    MarkingEffect effect;
    MarkingLyrics lyrics;
    passes.SetEffectModule(EFFECT_ROW_MIRROR, &effect);
    passes.SetLyricOverlay(&lyrics);
    FrameNeighbours::Install(&passes);

    std::vector<BYTE> withEffect = still, withLyrics = still, mirrored = still;
    MarkingEffect::Mark(withEffect.data(), 480);
    MarkingLyrics::Mark(withLyrics.data(), 480, 360);
    FlipRowsForTest(mirrored, 480, 360);
    const auto askForSize = [&](int width, int height) {
        m_words[1] = PackFrameSize(width, height);
        m_words[0] = kControlSet;
    };
    const struct {
        const char* what;
        std::function<void()> change;
        std::function<void()> undo;
        std::vector<BYTE> driver;   // the mapping's first bytes after the change
        std::vector<BYTE> preview;  // the preview's frame after the change
    } cases[] = {
        {"the source delivers another picture", [&] { slot->PutFrame(480, 360, other.data(), kLength); },
         [&] { slot->PutFrame(480, 360, still.data(), kLength); }, other, other},
        {"an effect is switched on",
         [] {
             UserSettings::Instance()->SetEnableMirror(1);
             PublishStoredEffectSettings();
         },
         [] {
             UserSettings::Instance()->SetEnableMirror(0);
             PublishStoredEffectSettings();
         },
         withEffect, withEffect},
        {"a lyric line appears", [&] { lyrics.on = true; }, [&] { lyrics.on = false; }, withLyrics,
         withLyrics},
        {"another source becomes active", [] { CSourceAgentCenter::Instance()->SetActive(SOURCE_LANTERN); },
         [] { CSourceAgentCenter::Instance()->SetActive(SOURCE_IMAGE); }, other, other},
        {"the driver asks for another size", [&] { askForSize(320, 240); }, [&] { askForSize(480, 360); },
         small, Stretched(small, 320, 240, 480, 360)},
        {"the output is mirrored", [] { FrameNeighbours::PublishOutputMirrored(true); },
         [] { FrameNeighbours::PublishOutputMirrored(false); }, mirrored, still},
        {"the output is switched off", [&] { m_output->SetOutputEnabled(0); },
         [&] { m_output->SetOutputEnabled(1); }, m_default, still},
        {"the driver clears its mapping and asks for it to be opened again",
         [&] {
             std::memset(m_pixels, 0xAB, kLength);
             m_words[2] = kControlSet;
         },
         [] {}, still, still},
    };
    const auto tick = [&](const char* what, const char* when, const std::vector<BYTE>& driver,
                          const std::vector<BYTE>& preview) {
        m_words[3] = 0;
        m_previewFrames.clear();
        TickAndPump();
        EXPECT_EQ(m_words[3], kControlSet) << what << ", " << when << ": the tick signals its frame";
        EXPECT_TRUE(std::equal(driver.begin(), driver.end(), m_pixels)) << what << ", " << when;
        ASSERT_EQ(m_previewFrames.size(), 1u) << what << ", " << when;
        EXPECT_EQ(m_previewFrames[0], preview) << what << ", " << when;
    };
    for (const auto& c : cases) {
        for (int i = 0; i < 3; ++i) tick(c.what, "still before", still, still);
        c.change();
        tick(c.what, "changed", c.driver, c.preview);
        tick(c.what, "changed, next tick", c.driver, c.preview);
        c.undo();
        tick(c.what, "undone", still, still);
        tick(c.what, "undone, next tick", still, still);
    }
    FrameNeighbours::Install(static_cast<IFramePasses*>(nullptr));
    m_output->SetSourceModule(nullptr);
}

namespace {

// An overlay that paints the picture's bottom-left pixel and counts its calls; it may leave the frame output
// from inside its call.
class MarkingOverlay final : public IFrameLoopOverlay {
public:
    void DrawOverlayOnFrame(VideoFrameRef& frame, int, int) override {
        ++calls;
        std::memset(frame->GetData(), 7, 3);
        if (leaveWhenCalled) CFrameOutput::Instance()->RemoveOverlay(this);
    }
    int calls = 0;
    bool leaveWhenCalled = false;
};

// The window state the overlays follow, restored when the object goes.
struct ShownSource {
    ShownSource(int source, int vip) {
        FrameNeighbours::PublishVideoSource(source);
        FrameNeighbours::PublishVipFlag(vip);
    }
    ~ShownSource() {
        FrameNeighbours::PublishVideoSource(0);
        FrameNeighbours::PublishVipFlag(0);
    }
    ShownSource(const ShownSource&) = delete;
    ShownSource& operator=(const ShownSource&) = delete;
};

}  // namespace

TEST_F(FrameOutputTest, SubscribedOverlaysDrawOnTheCameraPictureForNonMembersOnly) {
    const struct {
        const char* what;
        int source;
        int vip;
        bool subscribed;
        bool drawn;
    } cases[] = {
        {"the camera, nobody a member", SOURCE_CMD_CAMERA, 0, true, true},
        {"the camera for a member", SOURCE_CMD_CAMERA, 1, true, false},
        {"another source", 65384, 0, true, false},
        {"no panel's source", 0, 0, true, false},
        {"the camera, the overlay unsubscribed", SOURCE_CMD_CAMERA, 0, false, false},
    };
    for (const auto& c : cases) {
        MarkingOverlay overlay;
        if (c.subscribed) m_output->AddOverlay(&overlay);
        ShownSource shown(c.source, c.vip);
        m_previewFrames.clear();
        TickAndPump();
        m_output->RemoveOverlay(&overlay);
        EXPECT_EQ(overlay.calls, c.drawn ? 1 : 0) << c.what;
        const BYTE expected = c.drawn ? 7 : 200;
        EXPECT_EQ(m_pixels[0], expected) << c.what << ": the driver's picture";
        ASSERT_EQ(m_previewFrames.size(), 1u) << c.what;
        EXPECT_EQ(m_previewFrames[0][0], expected) << c.what << ": the preview";
        EXPECT_EQ(m_pixels[kLength - 1], 200) << c.what << ": the rest of the picture is the source's";
    }
}

TEST_F(FrameOutputTest, AnOverlayThatLeavesDuringItsCallIsNotCalledAgain) {
    ShownSource shown(SOURCE_CMD_CAMERA, 0);
    MarkingOverlay leaving, staying;
    leaving.leaveWhenCalled = true;
    m_output->AddOverlay(&leaving);
    m_output->AddOverlay(&staying);
    m_output->AddOverlay(&staying);  // once only
    TickAndPump();
    TickAndPump();
    EXPECT_EQ(leaving.calls, 1);
    EXPECT_EQ(staying.calls, 2);
    EXPECT_FALSE(m_output->HasOverlay(&leaving));
    EXPECT_TRUE(m_output->HasOverlay(&staying));
    m_output->RemoveOverlay(&staying);
}

// The tick follows the effect settings as they were last published: a value written to the store reaches
// the picture at the next tick after its writer publishes it, and not before.
TEST_F(FrameOutputTest, AnEffectSettingReachesTheTickWhenPublishedAndTheTickDoesNotReadTheStore) {
    CFramePasses passes;
    MarkingEffect effect;
    passes.SetEffectModule(EFFECT_ROW_MIRROR, &effect);
    FrameNeighbours::Install(&passes);
    UserSettings* settings = UserSettings::Instance();
    settings->SetEnableMirror(0);
    PublishStoredEffectSettings();
    const auto marked = [&] {
        TickAndPump();
        return m_pixels[0] == 0;
    };
    ASSERT_FALSE(marked());

    settings->SetEnableMirror(1);
    EXPECT_FALSE(marked()) << "written to the store only";
    PublishStoredEffectSettings();
    EXPECT_TRUE(marked()) << "published";
    EXPECT_TRUE(FrameNeighbours::EffectSettings().mirror);

    settings->SetEnableMirror(0);
    EXPECT_TRUE(marked()) << "switched off in the store only";
    PublishStoredEffectSettings();
    EXPECT_FALSE(marked()) << "switched off and published";
    FrameNeighbours::Install(static_cast<IFramePasses*>(nullptr));
}

// Once the publisher follows the store (as the frame loop has it from its start), a writer's setter is all it
// takes: the next tick draws the effect, and stops drawing it when it is switched off.
TEST_F(FrameOutputTest, AnEffectSwitchedInTheStoreReachesTheNextTickOnceThePublisherFollowsTheStore) {
    CFramePasses passes;
    MarkingEffect effect;
    passes.SetEffectModule(EFFECT_ROW_MIRROR, &effect);
    FrameNeighbours::Install(&passes);
    UserSettings* settings = UserSettings::Instance();
    settings->SetEnableMirror(0);
    StartPublishingEffectSettings();
    const auto marked = [&] {
        TickAndPump();
        return m_pixels[0] == 0;
    };
    ASSERT_FALSE(marked());

    settings->SetEnableMirror(1);
    EXPECT_TRUE(marked()) << "switched on";
    settings->SetEnableMirror(0);
    EXPECT_FALSE(marked()) << "switched off";

    FrameNeighbours::Install(static_cast<IFramePasses*>(nullptr));
}
