// The driver hand-off against a test driver side that maps the control block and the frame mapping by name
// and reads their bytes by layout: creation values, size negotiation with modules that accept or refuse,
// remapping, FrameReady, and a frame mapping too small for the picture (nothing written).
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "interfaces/ISourceModule.h"
#include "platform/base/LastError.h"
#include "platform/sys/FileMapping.h"
#include "platform/sys/Sync.h"
#include "video/DefaultPicture.h"
#include "video/DriverHandOff.h"

namespace {

// A source module that accepts or refuses proposed sizes and reports a fixed delivered size.
class FakeModule : public ISourceModule {
public:
    FakeModule(bool accept, int deliverWidth, int deliverHeight)
        : m_accept(accept), m_deliverWidth(deliverWidth), m_deliverHeight(deliverHeight) {}
    HWND CreatePanel(HWND) override { return nullptr; }
    int Stop() override { return 0; }
    int Connect(IRenderWndOperate*, ISourceAgent*, int, int) override { return 0; }
    void Release() override {}
    int Reserved5() override { return 0; }
    int GetFrameSize(int* width, int* height) override {
        *width = m_deliverWidth;
        *height = m_deliverHeight;
        return 0;
    }
    int SetFrameSize(int width, int height) override {
        proposals.push_back({width, height});
        return m_accept ? 1 : 0;
    }
    int Start() override { return 0; }
    int Close() override { return 0; }
    int IsRunning() override { return 1; }

    std::vector<std::pair<int, int>> proposals;

private:
    bool m_accept;
    int m_deliverWidth, m_deliverHeight;
};

// The driver's side: its own handles on the two mappings, read and written as plain words and bytes.
class DriverSide {
public:
    ~DriverSide() {
        CloseFrames();
        if (m_control) {
            UnmapViewOfFile(m_words);
            CloseHandle(m_control);
        }
    }
    // Creates (or opens) the control block; fresh blocks start zero-filled as the driver would leave them.
    void MapControl() {
        m_control =
            CreateFileMapping(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 16, kControlBlockName);
        ASSERT_NE(m_control, nullptr);
        m_words = static_cast<std::int32_t*>(MapViewOfFile(m_control, FILE_MAP_ALL_ACCESS, 0, 0, 16));
        ASSERT_NE(m_words, nullptr);
    }
    void CreateFrames(std::size_t bytes) {
        m_frames = CreateFileMapping(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                     static_cast<DWORD>(bytes), kFrameMappingName);
        ASSERT_NE(m_frames, nullptr);
        m_pixels = static_cast<BYTE*>(MapViewOfFile(m_frames, FILE_MAP_ALL_ACCESS, 0, 0, 0));
        ASSERT_NE(m_pixels, nullptr);
        m_frameBytes = bytes;
        std::memset(m_pixels, 0xAB, bytes);
    }
    void CloseFrames() {
        if (!m_frames) return;
        UnmapViewOfFile(m_pixels);
        CloseHandle(m_frames);
        m_frames = nullptr;
    }
    std::int32_t& Word(ControlWord word) { return m_words[static_cast<int>(word)]; }
    std::vector<BYTE> Pixels(std::size_t bytes) const { return {m_pixels, m_pixels + bytes}; }
    bool Untouched() const {
        for (std::size_t i = 0; i < m_frameBytes; ++i) {
            if (m_pixels[i] != 0xAB) return false;
        }
        return true;
    }

private:
    HANDLE m_control = nullptr;
    std::int32_t* m_words = nullptr;
    HANDLE m_frames = nullptr;
    BYTE* m_pixels = nullptr;
    std::size_t m_frameBytes = 0;
};

std::vector<BYTE> DefaultAt(int width, int height) {
    std::vector<BYTE> pixels(std::size_t(width) * height * 3);
    GetDefaultPicture(pixels.data(), width, height);
    return pixels;
}

constexpr std::size_t k480x360 = 480 * 360 * 3;

}  // namespace

TEST(DriverHandOff, FirstStartWithoutDriverCreatesTheBlockAndConsumesNothing) {
    CDriverHandOff handOff;
    handOff.Open();
    ASSERT_TRUE(handOff.HasControlBlock());
    EXPECT_FALSE(handOff.IsFrameMappingOpen());

    DriverSide driver;
    driver.MapControl();
    EXPECT_EQ(driver.Word(ControlWord::SizeRequest), 369120);
    EXPECT_EQ(driver.Word(ControlWord::PackedSize), 369120);
    EXPECT_EQ(driver.Word(ControlWord::RemapRequest), -99999);
    EXPECT_EQ(driver.Word(ControlWord::FrameReady), 0);
    EXPECT_EQ(PackFrameSize(480, 360), 369120);

    FakeModule module(true, 640, 480);
    int width = 480, height = 360;
    EXPECT_FALSE(handOff.SyncControlBlock(&module, 1, width, height));
    EXPECT_EQ(driver.Word(ControlWord::SizeRequest), 369120) << "the request waits for the frame mapping";
    EXPECT_TRUE(module.proposals.empty());
    EXPECT_FALSE(handOff.WriteFrame(DefaultAt(480, 360).data(), k480x360));
}

TEST(DriverHandOff, DriverFirstGetsTheDefaultPictureAtItsPackedSize) {
    DriverSide driver;
    driver.MapControl();
    driver.Word(ControlWord::PackedSize) = PackFrameSize(320, 240);
    driver.Word(ControlWord::SizeRequest) = -99999;
    driver.CreateFrames(320 * 240 * 3);

    CDriverHandOff handOff;
    handOff.Open();
    EXPECT_TRUE(handOff.IsFrameMappingOpen());
    EXPECT_EQ(driver.Word(ControlWord::SizeRequest), 369120);
    EXPECT_EQ(driver.Pixels(320 * 240 * 3), DefaultAt(320, 240));

    handOff.Close(480, 360);  // the output is larger than this mapping: nothing written at shut-down
    EXPECT_EQ(driver.Pixels(320 * 240 * 3), DefaultAt(320, 240));
}

TEST(DriverHandOff, SizeRequestIsNegotiatedWithTheActiveModule) {
    struct Case {
        const char* name;
        bool hasModule, accept;
        int deliverWidth, deliverHeight;
        int requestWidth, requestHeight;
        int expectWidth, expectHeight;
        std::int32_t expectPacked;
    };
    const Case cases[] = {
        {"accepts and delivers it", true, true, 640, 480, 640, 480, 640, 480, PackFrameSize(640, 480)},
        {"accepts and delivers another size", true, true, 320, 240, 800, 600, 320, 240,
         PackFrameSize(320, 240)},
        {"refuses", true, false, 0, 0, 640, 480, 480, 360, PackFrameSize(640, 480)},
        {"no module", false, false, 0, 0, 640, 480, 480, 360, PackFrameSize(640, 480)},
        {"reports a size it cannot describe", true, true, 2000, 480, 640, 480, 480, 360,
         PackFrameSize(640, 480)},
    };
    for (const Case& c : cases) {
        DriverSide driver;
        driver.MapControl();
        driver.CreateFrames(1023 * 1023 * 3);
        CDriverHandOff handOff;
        handOff.Open();
        FakeModule module(c.accept, c.deliverWidth, c.deliverHeight);
        ISourceModule* active = c.hasModule ? &module : nullptr;

        driver.Word(ControlWord::PackedSize) = PackFrameSize(c.requestWidth, c.requestHeight);
        handOff.RequestResize();
        int width = 480, height = 360;
        const bool resized = handOff.SyncControlBlock(active, 1, width, height);
        EXPECT_EQ(resized, c.expectWidth != 480) << c.name;
        EXPECT_EQ(width, c.expectWidth) << c.name;
        EXPECT_EQ(height, c.expectHeight) << c.name;
        EXPECT_EQ(driver.Word(ControlWord::SizeRequest), -99999) << c.name;
        EXPECT_EQ(driver.Word(ControlWord::PackedSize), c.expectPacked) << c.name;
        if (c.hasModule) {
            ASSERT_EQ(module.proposals.size(), 1u) << c.name;
            EXPECT_EQ(module.proposals[0], std::make_pair(c.requestWidth, c.requestHeight)) << c.name;
        }

        // Nothing pending: a later sync leaves everything as it is.
        EXPECT_FALSE(handOff.SyncControlBlock(active, 1, width, height)) << c.name;
        EXPECT_EQ(width, c.expectWidth) << c.name;
        handOff.Close(width, height);
    }
}

TEST(DriverHandOff, RemapOpensTheNewMappingAndTakesTheSizeRequestInTheSameTick) {
    CDriverHandOff handOff;
    handOff.Open();
    ASSERT_FALSE(handOff.IsFrameMappingOpen());

    DriverSide driver;
    driver.MapControl();
    driver.CreateFrames(640 * 480 * 3);
    driver.Word(ControlWord::PackedSize) = PackFrameSize(640, 480);
    driver.Word(ControlWord::SizeRequest) = 369120;
    driver.Word(ControlWord::RemapRequest) = 369120;

    FakeModule module(true, 640, 480);
    int width = 480, height = 360;
    EXPECT_TRUE(handOff.SyncControlBlock(&module, 1, width, height));
    EXPECT_TRUE(handOff.IsFrameMappingOpen());
    EXPECT_EQ(driver.Word(ControlWord::RemapRequest), -99999);
    EXPECT_EQ(driver.Word(ControlWord::SizeRequest), -99999);
    EXPECT_EQ(width * 1000 + height, 640480);

    // From then on every frame is the new size, and FrameReady follows each one.
    std::vector<BYTE> frame(640 * 480 * 3, 0x33);
    EXPECT_TRUE(handOff.WriteFrame(frame.data(), frame.size()));
    handOff.SignalFrameReady();
    EXPECT_EQ(driver.Pixels(frame.size()), frame);
    EXPECT_EQ(driver.Word(ControlWord::FrameReady), 369120);
}

TEST(DriverHandOff, MappingSmallerThanTheOutputIsNeverWritten) {
    DriverSide driver;
    driver.MapControl();
    driver.CreateFrames(k480x360);
    CDriverHandOff handOff;
    handOff.Open();
    // The driver asks for 640 x 480 without making a mapping of that size.
    driver.CreateFrames(k480x360);  // same object; refill the marker bytes
    driver.Word(ControlWord::PackedSize) = PackFrameSize(640, 480);
    handOff.RequestResize();
    FakeModule module(true, 640, 480);
    int width = 480, height = 360;
    ASSERT_TRUE(handOff.SyncControlBlock(&module, 1, width, height));

    std::vector<BYTE> frame(640 * 480 * 3, 0x11);
    EXPECT_FALSE(handOff.WriteFrame(frame.data(), frame.size()));
    EXPECT_FALSE(handOff.WriteDefaultFrame(640, 480));
    handOff.Close(640, 480);
    EXPECT_TRUE(driver.Untouched());
}

TEST(DriverHandOff, NewActiveSourceLearnsTheOutputSizeOnce) {
    DriverSide driver;
    driver.MapControl();
    driver.CreateFrames(k480x360);
    CDriverHandOff handOff;
    handOff.Open();
    FakeModule module(true, 480, 360);
    int width = 480, height = 360;
    handOff.SyncControlBlock(&module, 1, width, height);  // consumes the start-up request
    module.proposals.clear();

    handOff.SyncControlBlock(&module, 0, width, height);
    handOff.SyncControlBlock(&module, 0, width, height);
    ASSERT_EQ(module.proposals.size(), 1u);
    EXPECT_EQ(module.proposals[0], std::make_pair(480, 360));
}
