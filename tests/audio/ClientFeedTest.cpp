// The client audio feed on its own. A double of the soft-mix output part hands the feed a stereo sine from a
// thread of its own, as the sound module's delivery thread does; a client window of the test registered with
// the channel receives the block announcements, and the audio mapping is read by name as a client program
// reads it: the input block of each rate, the blocks' places in the ring and their tags, the sine's
// frequency after the conversion, the sound test's recording alone while nobody wants audio and only during
// the test's song, and a refused block that counts nothing.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "audio/CSharedMemory.h"
#include "audio/CVCCommWnd.h"
#include "audio/ClientAudioFeed.h"
#include "core/Logger.h"
#include "interfaces/SoundParts.h"
#include "platform/sys/ExePath.h"
#include "platform/sys/FileMapping.h"
#include "platform/sys/NamedObjects.h"
#include "tests/audio/ClientFeedDoubles.h"
#include "tests/common/BuildPaths.h"
#include "tests/common/TestSupport.h"

namespace {

using namespace clientfeedtest;
using std::filesystem::path;

// The audio mapping, opened by name as a client program opens it.
class AudioMappingReader {
public:
    AudioMappingReader() {
        m_mapping = OpenFileMapping(FILE_MAP_READ, FALSE, L"837C51A7-AD50-4c7e-A12C-9C2868F9F495");
        if (m_mapping)
            m_view =
                static_cast<const BYTE*>(MapViewOfFile(m_mapping, FILE_MAP_READ, 0, 0, kAudioMappingSize));
    }
    ~AudioMappingReader() {
        if (m_view) UnmapViewOfFile(m_view);
        if (m_mapping) CloseHandle(m_mapping);
    }
    AudioMappingReader(const AudioMappingReader&) = delete;
    AudioMappingReader& operator=(const AudioMappingReader&) = delete;

    bool ok() const { return m_view != nullptr; }
    // The left channel of the block that begins at ring offset, read across the ring's end.
    std::vector<std::int16_t> LeftOfBlock(DWORD offset) const {
        std::vector<BYTE> bytes(kAudioBlockBytes);
        for (int i = 0; i < kAudioBlockBytes; ++i)
            bytes[std::size_t(i)] = m_view[kAudioRingOffset + (offset + DWORD(i)) % kAudioRingSize];
        std::vector<std::int16_t> left(kAudioBlockBytes / 4);
        for (std::size_t f = 0; f < left.size(); ++f) std::memcpy(&left[f], &bytes[f * 4], 2);
        return left;
    }

private:
    HANDLE m_mapping = nullptr;
    const BYTE* m_view = nullptr;
};

// The frequency of a sine from its rising zero crossings, at 48 kHz.
double FrequencyAt48k(const std::vector<std::int16_t>& samples) {
    int first = -1, last = -1, rises = 0;
    for (std::size_t i = 1; i < samples.size(); ++i) {
        if (samples[i - 1] < 0 && samples[i] >= 0) {
            if (first < 0) first = int(i);
            last = int(i);
            ++rises;
        }
    }
    if (rises < 2) return 0;
    return double(rises - 1) * kAudioRingRate / double(last - first);
}

// The package mapping's header: its length word, its reserved word and the ring's two offsets.
std::vector<BYTE> PackageOffsets() {
    const BYTE* view = GetPackageMemory().View();
    if (view == nullptr) return {};
    return std::vector<BYTE>(view, view + 16);
}

// The feed on its own, started on a double at the given rate, with a registered client that asked for audio.
class FeedTest : public ::testing::Test {
protected:
    void SetUp() override { m_feed.SoundTest().WatchTestState(&m_testRunning, &m_testStep); }
    void Start(int rate, bool wantAudio = true) {
        m_output = std::make_unique<WriteOutput>(rate);
        partSoftMixOutput.store(m_output.get());
        ASSERT_TRUE(m_feed.Start(m_output.get()));
        ASSERT_EQ(m_output->sets.load(), 1);
        ASSERT_TRUE(m_feed.Channel().AddClient(m_client.hwnd()));
        if (wantAudio) m_feed.Channel().OnGetAudioDataStart();
    }
    void TearDown() override {
        m_feed.Stop();
        partSoftMixOutput.store(nullptr);
    }

    ClientWindow m_client;
    // The sound test's run flag and step as the song player keeps them; they outlive the feed that reads
    // them.
    std::atomic<bool> m_testRunning{false};
    std::atomic<int> m_testStep{0};
    CClientAudioFeed m_feed;
    std::unique_ptr<WriteOutput> m_output;
};

TEST_F(FeedTest, BlocksLandInTurnAroundTheRingWithTheirTagsAndTheSineKeepsItsFrequency) {
    struct Case {
        int rate;
        int inputBlock;
    };
    for (const Case c : {Case{44100, 12700}, Case{48000, 13824}}) {
        SCOPED_TRACE(c.rate);
        Start(c.rate);
        EXPECT_EQ(m_feed.GetInputBlockBytes(), c.inputBlock);
        const std::vector<BYTE> packagesBefore = PackageOffsets();
        // More than a ring's worth of 48 kHz audio, so that the blocks wrap at its end.
        const int mixBlocks = 80;
        m_output->DeliverOnThread(mixBlocks);
        const std::vector<Posted> blocks = m_client.Take(VCCOMMWND_MSG_AUDIODATA);

        // Every whole input block gave one converted block; only a last partial one is still collected.
        const int inputBlocks = mixBlocks * kMixBlockBytes / c.inputBlock;
        ASSERT_GE(int(blocks.size()), inputBlocks - 1);
        ASSERT_LE(int(blocks.size()), inputBlocks);
        ASSERT_GT(blocks.size() * kAudioBlockBytes, std::size_t(kAudioRingSize)) << "the ring wrapped";
        // The mix block by whose end `inputs` whole input blocks had arrived.
        const auto completing = [&](std::size_t inputs) {
            return LPARAM((inputs * std::size_t(c.inputBlock) + kMixBlockBytes - 1) / kMixBlockBytes - 1);
        };
        for (std::size_t k = 0; k < blocks.size(); ++k) {
            EXPECT_EQ(blocks[k].wParam, WPARAM(k * kAudioBlockBytes % kAudioRingSize)) << "block " << k;
            // The tag is that of the mix block that completed the converted block: block k needs k + 1 input
            // blocks, and a converted input block is never short by half a block.
            EXPECT_GE(blocks[k].lParam, completing(k + 1)) << "block " << k;
            EXPECT_LE(blocks[k].lParam, completing(k + 2)) << "block " << k;
        }
        EXPECT_EQ(m_feed.Channel().GetAudioWriteOffset(), blocks.size() * kAudioBlockBytes % kAudioRingSize);
        EXPECT_EQ(m_feed.GetDroppedBlocks(), 0);
        EXPECT_NE(PackageOffsets(), packagesBefore) << "the mix blocks went to the package ring";

        // The ring holds the last blocks whole; their sound is still the sine.
        AudioMappingReader reader;
        ASSERT_TRUE(reader.ok());
        std::vector<std::int16_t> left;
        const std::size_t kept = kAudioRingSize / kAudioBlockBytes;
        for (std::size_t k = blocks.size() - kept; k < blocks.size(); ++k) {
            const std::vector<std::int16_t> part = reader.LeftOfBlock(DWORD(blocks[k].wParam));
            left.insert(left.end(), part.begin(), part.end());
        }
        EXPECT_NEAR(FrequencyAt48k(left), kToneHz, kToneHz * 0.005);
        m_feed.Stop();
        EXPECT_EQ(m_output->removes.load(), 1);
    }
}

TEST_F(FeedTest, NobodyWantingAudioLeavesOnlyTheTestRecording) {
    Start(44100, /*wantAudio=*/false);
    // The program folder's encoder library.
    sys::SetExecutablePathOverride(
        CString((path(testing_support::BuildAppDir()) / "bin" / "VexaVirtualCamera").c_str()));
    testing_support::TempDir temp;
    const path mp3 = temp.path() / "SoftMixWave1.mp3";
    ASSERT_EQ(m_feed.SoundTest().Open(CString(mp3.c_str())), 0);
    m_testRunning.store(true);
    m_testStep.store(CSoundTestRecorder::kSongStep);
    const std::vector<BYTE> packagesBefore = PackageOffsets();

    m_output->DeliverOnThread(30);
    EXPECT_TRUE(m_client.Take(VCCOMMWND_MSG_AUDIODATA).empty());
    EXPECT_EQ(m_feed.Channel().GetAudioWriteOffset(), 0u);
    EXPECT_EQ(PackageOffsets(), packagesBefore) << "no package either";
    ASSERT_EQ(m_feed.SoundTest().Close(), 0);
    EXPECT_GT(std::filesystem::file_size(mp3), 10000u) << "30 blocks of the mix were encoded";
    sys::SetExecutablePathOverride(CString());
}

TEST_F(FeedTest, TheTestRecordingTakesOnlyTheTestSongsStep) {
    sys::SetExecutablePathOverride(
        CString((path(testing_support::BuildAppDir()) / "bin" / "VexaVirtualCamera").c_str()));
    struct Case {
        int recording, state;
        bool appClosing;
        bool encoded;
    };
    const Case cases[] = {
        {1, 3, false, true},  {0, 3, false, false}, {1, 2, false, false},
        {1, 4, false, false}, {1, 3, true, false},
    };
    // Outlives the feed whatever stops the test.
    static std::atomic<bool> closing;
    closing.store(false);
    m_feed.WatchAppClosing(&closing);
    Start(44100);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.recording << " " << c.state << " " << c.appClosing);
        testing_support::TempDir temp;
        const path mp3 = temp.path() / "SoftMixWave1.mp3";
        ASSERT_EQ(m_feed.SoundTest().Open(CString(mp3.c_str())), 0);
        m_testRunning.store(c.recording != 0);
        m_testStep.store(c.state);
        closing.store(c.appClosing);
        m_output->DeliverOnThread(20);
        const bool fed = !m_client.Take(VCCOMMWND_MSG_AUDIODATA).empty();
        EXPECT_EQ(fed, !c.appClosing) << "a closing program feeds nobody";
        (void)m_feed.SoundTest().Close();
        // 20 blocks are half a second of MP3; an empty encoder's flush leaves a frame at most.
        if (c.encoded)
            EXPECT_GT(std::filesystem::file_size(mp3), 4000u);
        else
            EXPECT_LT(std::filesystem::file_size(mp3), 2000u);
    }
    m_feed.WatchAppClosing(nullptr);
    sys::SetExecutablePathOverride(CString());
}

TEST_F(FeedTest, ARefusedBlockCountsNothingAndTheFollowingBlocksLandAsBefore) {
    Start(48000);
    // One mix block and a block larger than the whole collecting ring: refused, the first stays collected.
    ASSERT_TRUE(m_output->Deliver());
    std::vector<BYTE> huge(CClientAudioFeed::kInputRingBytes + 4, 0x55);
    ASSERT_TRUE(m_output->DeliverBytes(huge.data(), int(huge.size())));
    EXPECT_EQ(m_feed.GetDroppedBlocks(), 1);
    EXPECT_TRUE(m_client.Take(VCCOMMWND_MSG_AUDIODATA).empty());
    // A block that fits the ring but not beside what waits in it would overwrite the collected block.
    std::vector<BYTE> filling(CClientAudioFeed::kInputRingBytes - kMixBlockBytes + 4, 0x55);
    ASSERT_TRUE(m_output->DeliverBytes(filling.data(), int(filling.size())));
    EXPECT_EQ(m_feed.GetDroppedBlocks(), 2);

    // The sine goes on: the first converted block holds the first mix block and the next ones, no refused
    // bytes, and the blocks start at the ring's beginning.
    for (int b = 0; b < 6; ++b) ASSERT_TRUE(m_output->Deliver());
    const std::vector<Posted> blocks = m_client.Take(VCCOMMWND_MSG_AUDIODATA);
    ASSERT_EQ(blocks.size(), std::size_t(7 * kMixBlockBytes / kAudioBlockBytes));
    EXPECT_EQ(blocks[0].wParam, 0u);
    AudioMappingReader reader;
    ASSERT_TRUE(reader.ok());
    for (const Posted& block : blocks) {
        for (std::int16_t sample : reader.LeftOfBlock(DWORD(block.wParam)))
            ASSERT_NE(sample, std::int16_t(0x5555)) << "a refused block's bytes reached the ring";
    }
}

// A package mapping a peer cut short refuses every package from then on: the log says so once, not once a
// block.
TEST_F(FeedTest, APackageMappingCutShortIsLoggedOnce) {
    Start(48000);
    ASSERT_TRUE(m_output->Deliver());
    const std::string shared = sys::SharedObjectName(
        std::wstring(kPackageMappingName, kPackageMappingName + std::strlen(kPackageMappingName)).c_str());
    const int fd = ::shm_open(shared.c_str(), O_RDWR, 0);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, 0), 0);
    ::close(fd);
    CLogger::Instance()->SetSinks(LOG_SINK_CONSOLE);
    testing::internal::CaptureStdout();
    for (int b = 0; b < 10; ++b) ASSERT_TRUE(m_output->Deliver());
    const std::string log = testing::internal::GetCapturedStdout();
    CLogger::Release();
    std::size_t lines = 0;
    for (std::size_t at = log.find("WritePackage error"); at != std::string::npos;
         at = log.find("WritePackage error", at + 1))
        ++lines;
    EXPECT_EQ(lines, 1u) << log;
}

TEST_F(FeedTest, AStoppedFeedIsNoLongerCalledAndStartsAgain) {
    Start(44100);
    m_feed.Stop();
    EXPECT_EQ(m_output->removes.load(), 1);
    EXPECT_FALSE(m_feed.IsReady());
    EXPECT_FALSE(m_output->Deliver()) << "the listener went with the stop";
    // The channel starts again with its mappings.
    ASSERT_TRUE(m_feed.Start(m_output.get()));
    ASSERT_TRUE(m_feed.Channel().AddClient(m_client.hwnd()));
    m_feed.Channel().OnGetAudioDataStart();
    m_output->DeliverOnThread(10);
    EXPECT_FALSE(m_client.Take(VCCOMMWND_MSG_AUDIODATA).empty());
}

}  // namespace
