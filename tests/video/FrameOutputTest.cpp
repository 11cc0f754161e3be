// The frame tick end to end against a test driver side and a headless preview window: the cross-fade in both
// directions, the picture the driver gets with output off, the preview post and its counted handle, and one
// FrameReady per tick on a driven clock.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/sys/Clock.h"
#include "platform/sys/FileMapping.h"
#include "platform/sys/Sync.h"
#include "tests/ui/UiTestSupport.h"
#include "video/DefaultPicture.h"
#include "video/DriverHandOff.h"
#include "video/FrameNeighbours.h"
#include "video/FrameOutput.h"
#include "video/FramePost.h"
#include "video/PreviewMessages.h"
#include "video/SourceAgentCenter.h"

using namespace uitest;

namespace {

constexpr int kLength = 480 * 360 * 3;

class MirroringPanel : public IFrameRenderPanel {
public:
    bool IsOutputMirrored() override { return true; }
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
    MirroringPanel mirroring;
    FrameNeighbours::Install(&mirroring);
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
    MirroringPanel mirroring;
    FrameNeighbours::Install(&mirroring);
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
