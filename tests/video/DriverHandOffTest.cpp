// The driver hand-off against a test driver side that maps the control block and the frame mapping by name
// and reads their bytes by layout: creation values, size negotiation with modules that accept or refuse,
// remapping, FrameReady, a frame mapping too small for the picture (nothing written), and the retries that
// find a usable mapping once a stale one is gone.
#include <fcntl.h>
#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>
#include <functional>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "interfaces/ISourceModule.h"
#include "platform/base/LastError.h"
#include "platform/sys/Clock.h"
#include "platform/sys/FileMapping.h"
#include "platform/sys/NamedObjects.h"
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
        // A second call lets go of the first handle: one left open would keep the mapping's name for the
        // rest of the test program.
        CloseFrames();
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
    void Mark(std::size_t at, BYTE value) { m_pixels[at] = value; }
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

// A frame mapping as a driver written from the protocol alone leaves it: plain shared memory under the
// mapping's name, no lock object, owned by its maker and never removed by the program.
class ForeignFrames {
public:
    explicit ForeignFrames(std::size_t bytes) : m_bytes(bytes) {
        m_fd = shm_open(Name().c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
        if (m_fd < 0 || ftruncate(m_fd, static_cast<off_t>(bytes)) != 0) return;
        void* view = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, m_fd, 0);
        if (view != MAP_FAILED) m_pixels = static_cast<BYTE*>(view);
    }
    ~ForeignFrames() { Remove(); }
    bool Valid() const { return m_pixels != nullptr; }
    // The maker takes it away (the program's own view, if any, keeps the memory until it lets go).
    void Remove() {
        if (m_pixels) munmap(m_pixels, m_bytes);
        m_pixels = nullptr;
        if (m_fd >= 0) {
            close(m_fd);
            shm_unlink(Name().c_str());
        }
        m_fd = -1;
    }
    std::vector<BYTE> Pixels(std::size_t bytes) const { return {m_pixels, m_pixels + bytes}; }
    // The maker grows its object in place (the program's view keeps the size it mapped).
    bool Grow(std::size_t bytes) {
        if (m_fd < 0 || ftruncate(m_fd, static_cast<off_t>(bytes)) != 0) return false;
        munmap(m_pixels, m_bytes);
        void* view = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, m_fd, 0);
        m_pixels = view != MAP_FAILED ? static_cast<BYTE*>(view) : nullptr;
        m_bytes = bytes;
        return m_pixels != nullptr;
    }

private:
    static std::string Name() { return sys::SharedObjectName(kFrameMappingName); }
    std::size_t m_bytes;
    int m_fd = -1;
    BYTE* m_pixels = nullptr;
};

// The clock driven by the test, so that the hand-off's retries come when the test says.
class DrivenClock {
public:
    DrivenClock() { sys::Clock::SetDriven(1'700'000'000'000, 5000); }
    ~DrivenClock() { sys::Clock::SetReal(); }
};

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

// While the output is off every tick hands the default picture on: it is copied into the mapping once, and
// again only after something else went there or at another size.
TEST(DriverHandOff, TheDefaultPictureIsCopiedOnceWhileTheMappingHoldsIt) {
    DriverSide driver;
    driver.MapControl();
    driver.CreateFrames(640 * 480 * 3);
    CDriverHandOff handOff;
    handOff.Open();
    ASSERT_TRUE(handOff.IsFrameMappingOpen());
    const std::vector<BYTE> live(k480x360, 0x11);
    const BYTE small = DefaultAt(320, 240)[0], large = DefaultAt(480, 360)[0];
    struct Step {
        const char* name;
        std::function<bool()> write;
        BYTE first;   // the first byte a copy puts there
        bool copied;  // whether it is copied
    };
    const Step steps[] = {
        {"the first default picture", [&] { return handOff.WriteDefaultFrame(480, 360); }, large, true},
        {"the same again", [&] { return handOff.WriteDefaultFrame(480, 360); }, large, false},
        {"and again", [&] { return handOff.WriteDefaultFrame(480, 360); }, large, false},
        {"at another size", [&] { return handOff.WriteDefaultFrame(320, 240); }, small, true},
        {"a live picture", [&] { return handOff.WriteFrame(live.data(), live.size()); }, 0x11, true},
        {"the default after it", [&] { return handOff.WriteDefaultFrame(480, 360); }, large, true},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        // A byte changed behind the program's back: a copy writes over it.
        driver.Mark(0, static_cast<BYTE>(s.first ^ 0xFF));
        ASSERT_TRUE(s.write());
        EXPECT_EQ(driver.Pixels(1)[0] == s.first, s.copied);
    }
    driver.Mark(0, large);
    EXPECT_EQ(driver.Pixels(k480x360), DefaultAt(480, 360));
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
    // The driver asks for the mapping's size and the module delivers a larger one.
    driver.CreateFrames(k480x360);  // same object; refill the marker bytes
    driver.Word(ControlWord::PackedSize) = PackFrameSize(480, 360);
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

TEST(DriverHandOff, ObjectsAPeerCutsShortUnderTheViewsDoNotFaultTheProgram) {
    DriverSide driver;
    driver.MapControl();
    ForeignFrames frames(k480x360);
    ASSERT_TRUE(frames.Valid());
    CDriverHandOff handOff;
    handOff.Open();
    FakeModule module(true, 480, 360);
    int width = 480, height = 360;
    (void)handOff.SyncControlBlock(&module, 1, width, height);
    const std::vector<BYTE> frame(k480x360, 0x11);
    ASSERT_TRUE(handOff.WriteFrame(frame.data(), frame.size()));

    // Another program of the user cuts both objects down to nothing, keeping their names.
    for (const wchar_t* name : {kControlBlockName, kFrameMappingName}) {
        const int fd = shm_open(sys::SharedObjectName(name).c_str(), O_RDWR, 0);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(ftruncate(fd, 0), 0);
        close(fd);
    }
    // The ticks go on: nothing is written into what is gone, and nothing faults.
    for (int tick = 0; tick < 3; ++tick) {
        (void)handOff.SyncControlBlock(&module, 1, width, height);
        handOff.SignalFrameReady();
        EXPECT_FALSE(handOff.WriteFrame(frame.data(), frame.size())) << tick;
    }
    handOff.Close(480, 360);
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

// A stale mapping too small for the picture: nothing is written and the hand-off says so, with both sizes.
// It keeps re-opening the mapping by name once a second: while the stale one stays nothing changes, once it
// is gone and a fitting one is there (made without a remap request) frames go out again, and once none is
// there it says so.
TEST(DriverHandOff, StaleSmallMappingIsReportedAndRetriedUntilAFittingOneAppears) {
    DrivenClock clock;
    DriverSide driver;
    driver.MapControl();
    auto stale = std::make_unique<ForeignFrames>(320 * 240 * 3);
    ASSERT_TRUE(stale->Valid());
    CDriverHandOff handOff;
    handOff.Open();
    ASSERT_TRUE(handOff.IsFrameMappingOpen());
    driver.Word(ControlWord::SizeRequest) = -99999;
    driver.Word(ControlWord::RemapRequest) = -99999;

    const std::vector<BYTE> frame(k480x360, 0x5C);
    int width = 480, height = 360;
    EXPECT_FALSE(handOff.WriteFrame(frame.data(), frame.size()));
    EXPECT_EQ(handOff.GetDelivery(), FrameDelivery::MappingTooSmall);
    EXPECT_EQ(handOff.UndeliveredMappingBytes(), 320u * 240 * 3);
    EXPECT_EQ(handOff.UndeliveredPictureBytes(), k480x360);

    sys::Clock::Advance(CDriverHandOff::kRetryMs);
    handOff.SyncControlBlock(nullptr, 1, width, height);
    EXPECT_EQ(handOff.GetDelivery(), FrameDelivery::MappingTooSmall) << "the stale mapping is still there";
    EXPECT_FALSE(handOff.WriteFrame(frame.data(), frame.size()));

    stale->Remove();
    ForeignFrames fitting(k480x360);
    ASSERT_TRUE(fitting.Valid());
    sys::Clock::Advance(CDriverHandOff::kRetryMs - 1);
    handOff.SyncControlBlock(nullptr, 1, width, height);
    EXPECT_FALSE(handOff.WriteFrame(frame.data(), frame.size())) << "no retry before a second has passed";
    sys::Clock::Advance(1);
    handOff.SyncControlBlock(nullptr, 1, width, height);
    EXPECT_TRUE(handOff.WriteFrame(frame.data(), frame.size()));
    EXPECT_EQ(handOff.GetDelivery(), FrameDelivery::Delivered);
    EXPECT_EQ(fitting.Pixels(k480x360), frame);

    // While frames go out, nothing is re-opened: the mapping stays the one in use even when its name goes.
    fitting.Remove();
    sys::Clock::Advance(10 * CDriverHandOff::kRetryMs);
    handOff.SyncControlBlock(nullptr, 1, width, height);
    EXPECT_TRUE(handOff.WriteFrame(frame.data(), frame.size()));
    EXPECT_EQ(handOff.GetDelivery(), FrameDelivery::Delivered);
    handOff.Close(width, height);
    EXPECT_EQ(handOff.GetDelivery(), FrameDelivery::NoMapping);
}

// No mapping at start: the hand-off looks again once a second, and a driver that made its mapping without
// asking for a remap is found; until then nothing counts as delivered.
TEST(DriverHandOff, MappingMadeAfterTheStartIsFoundWithoutARemapRequest) {
    DrivenClock clock;
    CDriverHandOff handOff;
    handOff.Open();
    ASSERT_FALSE(handOff.IsFrameMappingOpen());
    EXPECT_EQ(handOff.GetDelivery(), FrameDelivery::NoMapping);
    DriverSide driver;
    driver.CreateFrames(k480x360);
    int width = 480, height = 360;
    handOff.SyncControlBlock(nullptr, 1, width, height);
    EXPECT_FALSE(handOff.IsFrameMappingOpen());
    sys::Clock::Advance(CDriverHandOff::kRetryMs);
    handOff.SyncControlBlock(nullptr, 1, width, height);
    ASSERT_TRUE(handOff.IsFrameMappingOpen());
    const std::vector<BYTE> frame(k480x360, 0x21);
    EXPECT_TRUE(handOff.WriteFrame(frame.data(), frame.size()));
    EXPECT_EQ(driver.Pixels(k480x360), frame);
}

// A storm of size requests the frame mapping cannot hold (a peer writing the control block every few
// milliseconds): each is consumed and refused without asking the module, the output keeps its size and every
// tick's picture reaches the mapping. A request that fits is still taken, also when the driver grew its
// mapping in place before asking.
TEST(DriverHandOff, SizeRequestsTheMappingCannotHoldAreRefusedAndFramesKeepComing) {
    DrivenClock clock;
    DriverSide driver;
    driver.MapControl();
    ForeignFrames frames(k480x360);
    ASSERT_TRUE(frames.Valid());
    CDriverHandOff handOff;
    handOff.Open();
    FakeModule module(true, 480, 360);
    int width = 480, height = 360;
    (void)handOff.SyncControlBlock(&module, 1, width, height);
    module.proposals.clear();
    const std::vector<BYTE> picture(k480x360, 0x42);
    const std::pair<int, int> storm[] = {{640, 480}, {1023, 1023}, {800, 600}, {481, 360}};
    int delivered = 0;
    for (int tick = 0; tick < 40; ++tick) {
        const auto [w, h] = storm[tick % 4];
        driver.Word(ControlWord::PackedSize) = PackFrameSize(w, h);
        driver.Word(ControlWord::SizeRequest) = kControlSet;
        EXPECT_FALSE(handOff.SyncControlBlock(&module, 1, width, height)) << w << " x " << h;
        EXPECT_EQ(driver.Word(ControlWord::SizeRequest), kControlClear);
        delivered += handOff.WriteFrame(picture.data(), picture.size()) ? 1 : 0;
    }
    EXPECT_EQ(delivered, 40);
    EXPECT_EQ(width * 1000 + height, 480360);
    EXPECT_TRUE(module.proposals.empty()) << "the source was never asked to change its size";
    EXPECT_EQ(frames.Pixels(k480x360), picture);

    // Asking for what the mapping holds still works; so does a larger size once the driver grew its mapping.
    const struct {
        const char* name;
        std::size_t grow;  // 0: as it is
        int w, h;
    } cases[] = {{"a smaller size", 0, 320, 240}, {"a size after the mapping grew", 640 * 480 * 3, 640, 480}};
    for (const auto& c : cases) {
        if (c.grow > 0) {
            ASSERT_TRUE(frames.Grow(c.grow)) << c.name;
        }
        sys::Clock::Advance(CDriverHandOff::kRetryMs);
        module = FakeModule(true, c.w, c.h);
        driver.Word(ControlWord::PackedSize) = PackFrameSize(c.w, c.h);
        driver.Word(ControlWord::SizeRequest) = kControlSet;
        EXPECT_TRUE(handOff.SyncControlBlock(&module, 1, width, height)) << c.name;
        EXPECT_EQ(width * 1000 + height, c.w * 1000 + c.h) << c.name;
        const std::vector<BYTE> next(std::size_t(c.w) * c.h * 3, 0x24);
        EXPECT_TRUE(handOff.WriteFrame(next.data(), next.size())) << c.name;
        EXPECT_EQ(frames.Pixels(next.size()), next) << c.name;
    }
    handOff.Close(width, height);
}
