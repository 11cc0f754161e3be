// The render panel's client audio feed and the sound test's operations. A double of the soft-mix output part
// hands the feed a stereo sine from a thread of its own, as the sound module's delivery thread does; a client
// window of the test registered with the channel receives the block announcements, and the audio mapping is
// read by name as a client program reads it: the input block of each rate, the blocks' places in the ring and
// their tags, the sine's frequency after the conversion, the MP3 step alone while nobody wants audio, a
// refused block that counts nothing, the panel's messages to the clients around the sound test, and the
// panel destroyed while the double delivers.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <mutex>
#include <numbers>
#include <thread>
#include <vector>

#include "audio/CSharedMemory.h"
#include "audio/CVCCommWnd.h"
#include "core/StartValues.h"
#include "interfaces/IPartSoftMixOutput.h"
#include "interfaces/IWriteSoftMixDataListener.h"
#include "interfaces/SoundParts.h"
#include "karaoke/SongPlayState.h"
#include "platform/sys/ExePath.h"
#include "platform/sys/FileMapping.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowClass.h"
#include "renderpanel/ClientAudioFeed.h"
#include "tests/common/BuildPaths.h"
#include "tests/renderpanel/RecordingTestSupport.h"

namespace {

using recordingtest::fs::path;

// The sound module's mix: blocks of 2048 stereo frames.
constexpr int kMixBlockFrames = 2048;
constexpr int kMixBlockBytes = kMixBlockFrames * 4;
constexpr double kToneHz = 1000.0;
constexpr wchar_t kClientClass[] = L"ClientFeedTestClient";

// The soft-mix output part as the feed uses it: the format and the write listener. Deliver hands one block of
// a continuous stereo sine to the listener under the part's lock, as the module does; Run does the same from
// a thread of its own until the listener is removed or Halt is called.
class WriteOutput final : public IPartSoftMixOutput {
public:
    explicit WriteOutput(int rate) : m_rate(rate) {}
    ~WriteOutput() { Halt(); }

    bool GetFormat(int* rate, int* channels, int* bits, int* blockBytes, int* infoBytes) override {
        if (rate) *rate = m_rate;
        if (channels) *channels = 2;
        if (bits) *bits = 16;
        if (blockBytes) *blockBytes = kMixBlockBytes;
        if (infoBytes) *infoBytes = 16;
        return true;
    }
    void StartOutput(ISoftMixOutputListener*) override {}
    void StopOutput() override {}
    void SetWriteListener(IWriteSoftMixDataListener* listener) override {
        std::lock_guard lock(m_lock);
        m_listener = listener;
        ++sets;
    }
    void RemoveWriteListener() override {
        if (onRemove) onRemove();
        std::lock_guard lock(m_lock);
        m_listener = nullptr;
        ++removes;
    }

    // The next block of the sine, with the tag given (its sequence number by default); false without a
    // listener.
    bool Deliver(int tag = -1) {
        std::vector<std::int16_t> block(std::size_t(kMixBlockFrames) * 2);
        for (int i = 0; i < kMixBlockFrames; ++i, ++m_frame) {
            const auto value = std::int16_t(
                std::lround(12000.0 * std::sin(2.0 * std::numbers::pi * kToneHz * double(m_frame) / m_rate)));
            block[std::size_t(i) * 2] = value;
            block[std::size_t(i) * 2 + 1] = value;
        }
        return DeliverBytes(reinterpret_cast<const BYTE*>(block.data()), kMixBlockBytes, tag);
    }
    bool DeliverBytes(const BYTE* data, int size, int tag = -1) {
        std::lock_guard lock(m_lock);
        if (m_listener == nullptr) return false;
        const SoftMixBlockInfo info{m_sequence, SOFTMIX_FLAG_SONG, std::uint64_t(m_frame)};
        m_listener->OnWriteSoftMixData(data, size, reinterpret_cast<const BYTE*>(&info), sizeof info,
                                       tag >= 0 ? tag : int(m_sequence));
        ++m_sequence;
        ++delivered;
        return true;
    }
    // count blocks on a thread of their own, joined before it returns.
    void DeliverOnThread(int count) {
        std::thread thread([this, count] {
            for (int b = 0; b < count; ++b) (void)Deliver();
        });
        thread.join();
    }
    // Blocks of blockBytes of a tone, the same block again and again so that the thread spends its time in
    // the listener.
    void Run(int blockBytes = kMixBlockBytes) {
        m_thread = std::thread([this, blockBytes] {
            std::vector<std::int16_t> block(std::size_t(blockBytes) / 2);
            for (std::size_t i = 0; i < block.size(); ++i)
                block[i] = std::int16_t(std::lround(12000.0 * std::sin(double(i / 2) * 0.1)));
            while (!m_halt.load() && DeliverBytes(reinterpret_cast<const BYTE*>(block.data()), blockBytes)) {
            }
        });
    }
    // Waits (bounded, without a clock) until count blocks in all went out.
    bool WaitDelivered(int count) {
        for (int i = 0; i < 10'000'000 && delivered.load() < count; ++i) std::this_thread::yield();
        return delivered.load() >= count;
    }
    void Halt() {
        m_halt.store(true);
        if (m_thread.joinable()) m_thread.join();
    }

    // Called by RemoveWriteListener before the listener goes (the remover's thread).
    std::function<void()> onRemove;
    std::atomic<int> sets{0};
    std::atomic<int> removes{0};
    std::atomic<int> delivered{0};

private:
    int m_rate;
    std::mutex m_lock;
    IWriteSoftMixDataListener* m_listener = nullptr;
    std::int64_t m_frame = 0;
    std::uint32_t m_sequence = 0;
    std::atomic<bool> m_halt{false};
    std::thread m_thread;
};

struct Posted {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

// A message-only window of the test that collects what the channel posts to it.
class ClientWindow {
public:
    ClientWindow() {
        WNDCLASS wc{};
        wc.lpfnWndProc = DefWindowProc;
        wc.lpszClassName = kClientClass;
        (void)RegisterClass(&wc);
        m_hwnd = CreateWindowEx(0, kClientClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    }
    ~ClientWindow() {
        if (m_hwnd) DestroyWindow(m_hwnd);
    }
    ClientWindow(const ClientWindow&) = delete;
    ClientWindow& operator=(const ClientWindow&) = delete;

    HWND hwnd() const { return m_hwnd; }
    // Everything queued for the window so far, in order.
    std::vector<Posted> Take() {
        std::vector<Posted> taken;
        MSG msg{};
        while (PeekMessage(&msg, m_hwnd, 0, 0, PM_REMOVE))
            taken.push_back({msg.message, msg.wParam, msg.lParam});
        return taken;
    }
    std::vector<Posted> Take(UINT message) {
        std::vector<Posted> matching;
        for (const Posted& p : Take())
            if (p.message == message) matching.push_back(p);
        return matching;
    }

private:
    HWND m_hwnd = nullptr;
};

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
    CSongPlayState m_song;
    CClientAudioFeed m_feed{m_song};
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
    ASSERT_EQ(m_feed.MixWriter().OpenMp3(CString(mp3.c_str())), 0);
    m_song.soundTestRecording.store(true);
    m_song.soundTestState.store(3);
    const std::vector<BYTE> packagesBefore = PackageOffsets();

    m_output->DeliverOnThread(30);
    EXPECT_TRUE(m_client.Take(VCCOMMWND_MSG_AUDIODATA).empty());
    EXPECT_EQ(m_feed.Channel().GetAudioWriteOffset(), 0u);
    EXPECT_EQ(PackageOffsets(), packagesBefore) << "no package either";
    ASSERT_EQ(m_feed.MixWriter().CloseMp3(), 0);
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
        ASSERT_EQ(m_feed.MixWriter().OpenMp3(CString(mp3.c_str())), 0);
        m_song.soundTestRecording.store(c.recording != 0);
        m_song.soundTestState.store(c.state);
        closing.store(c.appClosing);
        m_output->DeliverOnThread(20);
        const bool fed = !m_client.Take(VCCOMMWND_MSG_AUDIODATA).empty();
        EXPECT_EQ(fed, !c.appClosing) << "a closing program feeds nobody";
        (void)m_feed.MixWriter().CloseMp3();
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

// The panel with the double installed before it starts, so that its initialisation starts the feed.
class PanelFeedTest : public recordingtest::RecordingFixture {
protected:
    void SetUp() override {
        m_mix = std::make_unique<WriteOutput>(44100);
        partSoftMixOutput.store(m_mix.get());
        recordingtest::RecordingFixture::SetUp();
    }
    void TearDown() override {
        m_mix->Halt();
        recordingtest::RecordingFixture::TearDown();
    }
    CClientAudioFeed& Feed() { return *m_panel->GetClientFeed(); }
    // The song's play state the panel was given.
    CSongPlayState& Song() { return m_panel->SongState(); }

    std::unique_ptr<WriteOutput> m_mix;
    ClientWindow m_client;
};

// The right-hand panel's side of the sound test, recorded.
struct SoundTestSpy : recordingtest::SpyNeighbours {
    void PlayPromptSong() override { ++prompts; }
    void PlayMediaFile(const CString& file) override { played.push_back(file); }
    void PostSelectCameraPage(int flag) override { cameraPages.push_back(flag); }
    void ShowSettingsDialog() override { ++settingsShown; }
    int prompts = 0;
    std::vector<CString> played;
    std::vector<int> cameraPages;
    int settingsShown = 0;
};

class PanelSoundTestTest : public PanelFeedTest {
protected:
    void SetUp() override {
        PanelFeedTest::SetUp();
        m_soundSpy.mainWnd = m_main;
        RenderNeighbours::Install(&m_soundSpy);
    }
    SoundTestSpy m_soundSpy;
};

TEST_F(PanelFeedTest, TheSoundTestsStartAndEndAreToldToTheClients) {
    ASSERT_NE(m_panel->GetClientFeed(), nullptr);
    ASSERT_TRUE(Feed().IsReady());
    EXPECT_EQ(m_mix->sets.load(), 1);
    // A client registers through the channel's window, as a client program does.
    ::SendMessage(Feed().Channel().GetWindow(), VCCOMMWND_MSG_REGISTER,
                  reinterpret_cast<WPARAM>(m_client.hwnd()), 0);
    (void)m_client.Take();

    m_panel->StopAll();
    std::vector<Posted> told = m_client.Take(VCCOMMWND_MSG_SOUNDTEST_STATE);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].lParam, 1);
    EXPECT_TRUE(Song().soundTestStopAll.load());

    Song().soundTestRecording.store(true);
    m_panel->RunSoftMixTest(false);
    told = m_client.Take(VCCOMMWND_MSG_SOUNDTEST_STATE);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].lParam, 0);
    EXPECT_FALSE(Song().soundTestStopAll.load());
    EXPECT_FALSE(Song().soundTestRecording.load());
}

TEST_F(PanelSoundTestTest, TheSoundTestRecordsTheMixPlaysItBackAndDeletesIt) {
    SoundTestSpy& spy = m_soundSpy;
    // Steps 1 and 2: the flag is set once, the prompt plays once.
    m_panel->DeleteSoftMixTestFile();
    m_panel->DeleteSoftMixTestFile();
    EXPECT_TRUE(Song().soundTestRecording.load());
    EXPECT_EQ(spy.prompts, 1);

    // Step 3: the test's song plays and the mix is recorded into a new file of the output folder.
    m_panel->StartMixRecording();
    const path mp3(m_panel->GetSoftMixTestFile().ToUtf8());
    EXPECT_EQ(mp3.parent_path(), m_output) << mp3;
    EXPECT_EQ(mp3.filename().string().rfind("SoftMixWave", 0), 0u) << mp3;
    Song().soundTestState.store(3);
    m_mix->DeliverOnThread(30);
    m_panel->StopMixRecording();
    Song().soundTestState.store(4);
    EXPECT_GT(std::filesystem::file_size(mp3), 10000u);

    // Step 4 plays it back; the end deletes it.
    m_panel->RunSoftMixTest(true);
    ASSERT_EQ(spy.played.size(), 1u);
    EXPECT_EQ(spy.played[0], m_panel->GetSoftMixTestFile());
    m_panel->RunSoftMixTest(false);
    EXPECT_FALSE(std::filesystem::exists(mp3));
    EXPECT_FALSE(Song().soundTestRecording.load());

    // A new test deletes an earlier recording that was left behind.
    testing_support::WriteFileBytes(mp3, "left over");
    m_panel->DeleteSoftMixTestFile();
    EXPECT_FALSE(std::filesystem::exists(mp3));
    EXPECT_EQ(spy.prompts, 2);

    // Without the right-hand panel the playback and the end do nothing.
    spy.rightPanel = false;
    m_panel->RunSoftMixTest(true);
    m_panel->RunSoftMixTest(false);
    EXPECT_EQ(spy.played.size(), 1u);
    EXPECT_TRUE(Song().soundTestRecording.load());
}

TEST_F(PanelFeedTest, TheTestRecordingClosesWhileTheMixIsEncoded) {
    Song().soundTestRecording.store(true);
    Song().soundTestState.store(3);
    m_mix->Run();
    // The UI thread opens and closes the test's recording while the delivery thread encodes into it.
    for (int i = 0; i < 20; ++i) {
        m_panel->StartMixRecording();
        ASSERT_TRUE(m_mix->WaitDelivered(m_mix->delivered.load() + 3));
        m_panel->StopMixRecording();
        EXPECT_GT(std::filesystem::file_size(path(m_panel->GetSoftMixTestFile().ToUtf8())), 0u) << i;
    }
    m_mix->Halt();
}

TEST_F(PanelFeedTest, DestroyingThePanelWhileTheMixIsDeliveredEndsTheCallsFirst) {
    ::SendMessage(Feed().Channel().GetWindow(), VCCOMMWND_MSG_REGISTER,
                  reinterpret_cast<WPARAM>(m_client.hwnd()), 0);
    ::SendMessage(Feed().Channel().GetWindow(), VCCOMMWND_MSG_GETVCAUDIODATA_START,
                  reinterpret_cast<WPARAM>(m_client.hwnd()), 0);
    Song().soundTestRecording.store(true);
    Song().soundTestState.store(3);
    m_panel->StartMixRecording();
    // Blocks of three input blocks each: the delivery thread is inside the feed nearly all the time.
    m_mix->Run(3 * 12700 + 4);
    ASSERT_TRUE(m_mix->WaitDelivered(20));

    // Whatever the listener uses is still there when it is removed.
    bool whole = false;
    CClientAudioFeed* feed = m_panel->GetClientFeed();
    m_mix->onRemove = [&] {
        whole = feed->IsReady() && feed->HasConverter() && feed->Channel().IsInitialised();
    };
    m_panel->DestroyWindow();
    CRenderDlg::Release();
    EXPECT_EQ(m_mix->removes.load(), 1);
    EXPECT_TRUE(whole);
    // The delivery thread found no listener any more and ended by itself.
    m_mix->Halt();
    EXPECT_FALSE(m_mix->Deliver());
    EXPECT_FALSE(m_client.Take(VCCOMMWND_MSG_AUDIODATA).empty()) << "the feed ran until then";
}

TEST_F(PanelSoundTestTest, TheClientsRequestsReachThePanelAndItsNeighbours) {
    const HWND channel = Feed().Channel().GetWindow();
    ASSERT_NE(channel, nullptr);
    UserSettings& settings = *UserSettings::Instance();
    settings.SetMixerFirstType(1);
    ::SendMessage(channel, VCCOMMWND_MSG_SOFTMIX, 0, 1);
    EXPECT_EQ(settings.GetMixerFirstType(), 2);
    EXPECT_EQ(settings.GetSoftMixOn(), 1);
    ::SendMessage(channel, VCCOMMWND_MSG_SOFTMIX, 0, 0);
    EXPECT_EQ(settings.GetMixerFirstType(), 1);

    ::SendMessage(channel, VCCOMMWND_MSG_SOUNDTEST_STATE, 0, 1);
    EXPECT_EQ(m_soundSpy.cameraPages, std::vector<int>{1});

    // Nothing runs, so nothing is asked and the settings window opens.
    ::SendMessage(channel, VCCOMMWND_MSG_SHOW_SETTINGS, 0, 0);
    EXPECT_EQ(m_soundSpy.settingsShown, 1);
    EXPECT_TRUE(m_soundSpy.boxes.empty());

    // A client registering hears the sound test's start flag.
    const BYTE before = startSoundTest;
    startSoundTest = 1;
    ::SendMessage(channel, VCCOMMWND_MSG_REGISTER, reinterpret_cast<WPARAM>(m_client.hwnd()), 0);
    startSoundTest = before;
    const std::vector<Posted> told = m_client.Take(VCCOMMWND_MSG_SOUNDTEST_STATE);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].lParam, 1);
}

}  // namespace
