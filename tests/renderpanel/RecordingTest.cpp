// Recording through the render panel, headless: the program folder's writer module and a soft-mix output that
// delivers a stereo sine from its own thread. The file is read back through FFmpeg (ASF, WMV2 480 x 360 at
// 15 fps from the program's faster tick, a WMA2 stream that carries the sine), the thumbnail is a 480 x 360
// JPEG and the prompt holds the size text and the default name; a longer recording lasts, in video and in
// sound, as long as the time recorded. Then the failures, each against a writer the test
// controls: a missing export, the open's results, no free name, a refused frame, the record error message
// and a running screen capture; and the ten-hour stop on the driven clock across a tick-count wrap.
#include <dlfcn.h>

#include <cmath>
#include <functional>
#include <thread>

#include "platform/base/TextConv.h"
#include "platform/image/ImageLoader.h"
#include "platform/sys/Clock.h"
#include "renderpanel/RecordPromptDlg.h"
#include "tests/common/BuildPaths.h"
#include "tests/common/MediaReadBack.h"
#include "tests/renderpanel/RecordingTestSupport.h"

using namespace recordingtest;

namespace {

// The first audio stream decoded to floats, first channel only; empty when there is none.
std::vector<float> DecodeFirstChannel(const std::string& path, int* rate) {
    std::vector<float> samples;
    AVFormatContext* raw = nullptr;
    if (avformat_open_input(&raw, path.c_str(), nullptr, nullptr) < 0) return samples;
    media::InputFormatPtr input(raw);
    if (avformat_find_stream_info(input.get(), nullptr) < 0) return samples;
    const int index = av_find_best_stream(input.get(), AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    if (index < 0) return samples;
    const AVCodecParameters* parameters = input->streams[index]->codecpar;
    const AVCodec* codec = avcodec_find_decoder(parameters->codec_id);
    media::CodecContextPtr decoder(codec ? avcodec_alloc_context3(codec) : nullptr);
    if (!decoder || avcodec_parameters_to_context(decoder.get(), parameters) < 0 ||
        avcodec_open2(decoder.get(), codec, nullptr) < 0) {
        return samples;
    }
    *rate = decoder->sample_rate;
    media::PacketPtr packet = media::MakePacket();
    media::FramePtr frame = media::MakeFrame();
    auto drain = [&] {
        while (avcodec_receive_frame(decoder.get(), frame.get()) == 0) {
            if (frame->format != AV_SAMPLE_FMT_FLTP) continue;
            const auto* data = reinterpret_cast<const float*>(frame->data[0]);
            samples.insert(samples.end(), data, data + frame->nb_samples);
        }
    };
    while (av_read_frame(input.get(), packet.get()) >= 0) {
        if (packet->stream_index == index && avcodec_send_packet(decoder.get(), packet.get()) >= 0) drain();
        av_packet_unref(packet.get());
    }
    if (avcodec_send_packet(decoder.get(), nullptr) >= 0) drain();
    return samples;
}

// Upward zero crossings per second over the middle of the samples (the codec's start and end are left out).
double MeasuredFrequency(const std::vector<float>& samples, int rate) {
    const std::size_t from = samples.size() / 4, to = samples.size() * 3 / 4;
    int crossings = 0;
    for (std::size_t i = from + 1; i < to; ++i)
        if (samples[i - 1] < 0.0f && samples[i] >= 0.0f) ++crossings;
    return crossings * double(rate) / double(to - from);
}

class RecordingTest : public RecordingFixture {
protected:
    void TearDown() override {
        CRecordVideoPromptDlg::SetAutoAnswer(nullptr);
        RecordingFixture::TearDown();
    }
    // Runs the pending prompt (the default neighbour posted its turn) and returns what it showed.
    struct PromptSeen {
        bool shown = false;
        CString message;
        CString defaultName;
        ULONGLONG size = 0;
    };
    // A recording of one second of the sine at rate and fifteen frames, read back.
    void RecordOneSecond(int rate);
    PromptSeen RunPrompt() {
        PromptSeen seen;
        CRecordVideoPromptDlg::SetAutoAnswer([&](CRecordVideoPromptDlg& dlg) {
            seen.shown = true;
            seen.message = dlg.GetMessageText();
            seen.defaultName = dlg.GetDefaultName();
            seen.size = dlg.GetFileSize();
            dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        });
        uitest::Pump();
        CRecordVideoPromptDlg::SetAutoAnswer(nullptr);
        return seen;
    }
};

TEST_F(RecordingTest, RecordsTheFedFramesAndTheSoftMixSineIntoAnAsfFile) {
    for (const int rate : {44100, 48000}) {
        SCOPED_TRACE(rate);
        RecordOneSecond(rate);
        // A fresh second for the next recording's name.
        sys::Clock::Advance(1000);
        m_spy.features.clear();
        m_spy.sourceTabPresses = 0;
    }
}

void RecordingTest::RecordOneSecond(int rate) {
    FakeBase base;
    // One second of sound in blocks of 20 ms, a 440 Hz sine.
    SineSoftMixOutput output(rate, 440.0, 50, rate / 50);
    partBase.store(&base);
    partSoftMixOutput.store(&output);
    // The parts are the test's: gone with it.
    struct Unset {
        ~Unset() {
            partSoftMixOutput.store(nullptr);
            partBase.store(nullptr);
        }
    } unset;

    const std::string name = ExpectedRecordName();
    PressRecord();
    ASSERT_EQ(RecordState(), 1);
    ASSERT_TRUE(m_spy.boxes.empty()) << text::WideToUtf8(m_spy.boxes[0].GetString());
    EXPECT_EQ(m_spy.features, std::vector<int>{12});
    EXPECT_TRUE(m_panel->IsRecording());
    const fs::path file = m_output / name;
    EXPECT_EQ(fs::path(m_recording.GetFilePath().ToUtf8()), file);
    EXPECT_TRUE(fs::exists(file)) << name;
    EXPECT_FALSE(m_panel->GetButton(ID_BT_VSCAP)->IsWindowEnabled());
    EXPECT_TRUE(CFrameOutput::Instance()->HasOutput(&m_recording)) << "the recording takes the frames";
    EXPECT_EQ(output.starts.load(), 1);
    ASSERT_TRUE(output.WaitDelivered());

    // One second of the program's ticks: 24 pictures, which the clock makes 15 frames.
    constexpr int kFrames = 15;
    for (int i = 0; i < 24; ++i) {
        Ticks(1);
        sys::Clock::Advance(kFrameTickMs);
    }
    EXPECT_TRUE(fs::exists(fs::path(file.string() + ".jpg"))) << "the thumbnail after the fourth frame";

    PressRecord();
    EXPECT_EQ(RecordState(), 0);
    EXPECT_EQ(output.stops.load(), 1) << "the listener was removed";
    EXPECT_FALSE(CMyVideoWriterDll::Exists()) << "the writer was released";
    EXPECT_FALSE(CFrameOutput::Instance()->HasOutput(&m_recording));
    EXPECT_TRUE(m_panel->GetButton(ID_BT_VSCAP)->IsWindowEnabled());
    EXPECT_EQ(m_spy.sourceTabPresses, 1);
    const PromptSeen prompt = RunPrompt();
    ASSERT_TRUE(prompt.shown);
    const auto size = fs::file_size(file);
    EXPECT_EQ(prompt.size, size);
    CString sizeText;
    sizeText.Format(LoadResString(726), double(size) / 1048576.0);
    EXPECT_EQ(prompt.message, sizeText);
    SYSTEMTIME local;
    GetLocalTime(&local);
    CString month;
    month.Format(L"%02d", local.wMonth);
    EXPECT_EQ(prompt.defaultName.Left(2), month) << "no song plays: the name starts with the month";
    EXPECT_EQ(prompt.defaultName.GetLength(), 10);

    const auto back = testing_support::ReadMediaBack(file.string());
    ASSERT_TRUE(back.opened);
    EXPECT_EQ(back.container, "asf");
    const auto* video = back.First(AVMEDIA_TYPE_VIDEO);
    ASSERT_NE(video, nullptr);
    EXPECT_EQ(video->codec, AV_CODEC_ID_WMV2);
    EXPECT_EQ(video->width, 480);
    EXPECT_EQ(video->height, 360);
    EXPECT_EQ(video->decodedFrames, kFrames);
    ASSERT_EQ(video->packetMs.size(), std::size_t(kFrames));
    EXPECT_NEAR(double(video->packetMs.back() - video->packetMs.front()), (kFrames - 1) * 1000.0 / 15, 1.0);
    const auto* audio = back.First(AVMEDIA_TYPE_AUDIO);
    ASSERT_NE(audio, nullptr);
    EXPECT_EQ(audio->codec, AV_CODEC_ID_WMAV2);
    int decodedRate = 0;
    const std::vector<float> samples = DecodeFirstChannel(file.string(), &decodedRate);
    EXPECT_EQ(decodedRate, rate);
    EXPECT_NEAR(double(samples.size()), double(rate), rate * 0.1) << "about one second of sound";
    EXPECT_NEAR(MeasuredFrequency(samples, decodedRate), 440.0, 10.0);

    image::Picture thumb;
    EXPECT_TRUE(image::Load(file.string() + ".jpg", thumb).ok());
    EXPECT_EQ(thumb.format, image::ImageFormat::Jpeg);
    EXPECT_EQ(thumb.width, 480);
    EXPECT_EQ(thumb.height, 360);
}

// The soft-mix output delivering its blocks when the test says, on the test's thread.
class ClockedSoftMixOutput final : public IPartSoftMixOutput {
public:
    bool GetFormat(int* rate, int* channels, int* bits, int* blockBytes, int* infoBytes) override {
        if (rate) *rate = kRate;
        if (channels) *channels = 2;
        if (bits) *bits = 16;
        if (blockBytes) *blockBytes = kBlockSamples * 4;
        if (infoBytes) *infoBytes = 16;
        return true;
    }
    void StartOutput(ISoftMixOutputListener* listener) override { m_listener = listener; }
    void StopOutput() override { m_listener = nullptr; }
    void SetWriteListener(IWriteSoftMixDataListener*) override {}
    void RemoveWriteListener() override {}
    void DeliverBlock() {
        if (m_listener == nullptr) return;
        m_listener->OnSoftMixOutput(m_sequence++, SOFTMIX_FLAG_SONG,
                                    reinterpret_cast<const BYTE*>(m_block.data()), int(m_block.size() * 2));
    }

    static constexpr int kRate = 44100;
    static constexpr int kBlockSamples = 441;  // 10 ms

private:
    ISoftMixOutputListener* m_listener = nullptr;
    std::vector<std::int16_t> m_block = std::vector<std::int16_t>(kBlockSamples * 2, 3000);
    int m_sequence = 0;
};

// The recording: ten seconds and a bit through the panel, the program's 42 ms ticks and the mix's
// blocks as the clock brings them. The file's video and sound both last as long as the recording did (the
// time between the two presses), within one frame, and so within one frame of each other.
TEST_F(RecordingTest, ARecordingLastsAsLongAsTheTimeRecordedInVideoAndSound) {
    FakeBase base;
    ClockedSoftMixOutput output;
    partBase.store(&base);
    partSoftMixOutput.store(&output);
    struct Unset {
        ~Unset() {
            partSoftMixOutput.store(nullptr);
            partBase.store(nullptr);
        }
    } unset;

    const ULONGLONG pressed = GetTickCount64();
    PressRecord();
    ASSERT_EQ(RecordState(), 1);
    const fs::path file(m_recording.GetFilePath().ToUtf8());
    constexpr ULONGLONG kRecordMs = 10'400;
    ULONGLONG nextTick = pressed;
    ULONGLONG nextBlock = pressed + 10;
    while (GetTickCount64() - pressed < kRecordMs) {
        const ULONGLONG now = GetTickCount64();
        if (now >= nextTick) {
            Ticks(1);
            nextTick += kFrameTickMs;
        }
        for (; now >= nextBlock; nextBlock += 10) output.DeliverBlock();
        sys::Clock::Advance(1);
    }
    const double recordedMs = double(GetTickCount64() - pressed);
    PressRecord();
    ASSERT_EQ(RecordState(), 0);
    (void)RunPrompt();

    const auto back = testing_support::ReadMediaBack(file.string());
    ASSERT_TRUE(back.opened);
    const auto* video = back.First(AVMEDIA_TYPE_VIDEO);
    const auto* audio = back.First(AVMEDIA_TYPE_AUDIO);
    ASSERT_NE(video, nullptr);
    ASSERT_NE(audio, nullptr);
    ASSERT_FALSE(video->packetMs.empty());
    ASSERT_FALSE(audio->packetMs.empty());
    constexpr double kFrameMs = 1000.0 / 15;
    // Both from the first picture: the sound's first packet lies one codec frame earlier, the encoder's
    // priming, and its content starts with the picture.
    const double videoMs = video->endMs - double(video->packetMs.front());
    const double audioMs = audio->endMs - double(video->packetMs.front());
    EXPECT_NEAR(videoMs, recordedMs, kFrameMs) << "video against the time recorded";
    EXPECT_NEAR(audioMs, recordedMs, kFrameMs) << "sound against the time recorded";
    EXPECT_NEAR(videoMs, audioMs, kFrameMs) << "video against sound";
    EXPECT_NEAR(double(video->decodedFrames), recordedMs / kFrameMs, 2.0) << "15 frames a second";
}

// The program ending while a recording runs, from a thread that is not the UI thread (the display went away
// under it): the file is finished at once, whole, with the length recorded in its header, while the sound mix
// goes on delivering; later pictures go nowhere, and the UI thread's stop afterwards only lets go of what the
// recording holds, without a word to the user and without touching the file again.
TEST_F(RecordingTest, FinishedFromAnotherThreadTheFileIsWholeAndTheLaterStopLeavesItAsItIs) {
    FakeBase base;
    ClockedSoftMixOutput output;
    partBase.store(&base);
    partSoftMixOutput.store(&output);
    struct Unset {
        ~Unset() {
            partSoftMixOutput.store(nullptr);
            partBase.store(nullptr);
        }
    } unset;
    EXPECT_FALSE(CRecording::FinishRunning()) << "nothing runs yet";

    PressRecord();
    ASSERT_EQ(RecordState(), 1);
    const fs::path file(m_recording.GetFilePath().ToUtf8());
    const ULONGLONG started = GetTickCount64();
    for (int tick = 0; tick < 48; ++tick) {
        Ticks(1);
        for (int block = 0; block < 4; ++block) output.DeliverBlock();
        sys::Clock::Advance(kFrameTickMs);
    }
    const double recordedMs = double(GetTickCount64() - started);
    // The mix hands over its last blocks on its own thread while the file is finished.
    std::thread mix([&output] {
        for (int block = 0; block < 3; ++block) output.DeliverBlock();
    });
    bool finished = false;
    std::thread([&finished] { finished = CRecording::FinishRunning(); }).join();
    mix.join();
    EXPECT_TRUE(finished);
    EXPECT_FALSE(CRecording::FinishRunning()) << "a file is finished once";
    std::error_code error;
    const std::uintmax_t finishedSize = fs::file_size(file, error);
    ASSERT_FALSE(error);
    Ticks(10);
    sys::Clock::Advance(1000);

    const auto back = testing_support::ReadMediaBack(file.string());
    ASSERT_TRUE(back.opened);
    constexpr double kFrameMs = 1000.0 / 15;
    EXPECT_NEAR(back.headerMs, recordedMs, 2 * kFrameMs) << "the header's length";
    const auto* video = back.First(AVMEDIA_TYPE_VIDEO);
    const auto* audio = back.First(AVMEDIA_TYPE_AUDIO);
    ASSERT_TRUE(video != nullptr && !video->packetMs.empty());
    ASSERT_TRUE(audio != nullptr && !audio->packetMs.empty());
    const double videoMs = video->endMs - double(video->packetMs.front());
    EXPECT_NEAR(videoMs, recordedMs, kFrameMs) << "pictures to the end";
    EXPECT_NEAR(audio->endMs - double(video->packetMs.front()), recordedMs, kFrameMs) << "sound to the end";
    EXPECT_NEAR(double(video->decodedFrames), recordedMs / kFrameMs, 2.0);

    PressRecord();
    ASSERT_EQ(RecordState(), 0);
    EXPECT_FALSE(CMyVideoWriterDll::Exists()) << "the writer goes with the stop";
    EXPECT_TRUE(m_spy.boxes.empty()) << "no message: the recording was not aborted";
    EXPECT_EQ(fs::file_size(file, error), finishedSize) << "the stop wrote to the finished file";
    (void)RunPrompt();
}

TEST_F(RecordingTest, WithoutTheBasePartRunningTheRecordingHasNoSoundAndNoListener) {
    for (const bool basePresent : {false, true}) {
        SCOPED_TRACE(basePresent ? "the base part stopped" : "no base part");
        FakeBase base;
        base.running = false;
        SineSoftMixOutput output(44100, 440.0, 10, 882);
        partBase.store(basePresent ? &base : nullptr);
        partSoftMixOutput.store(&output);
        PressRecord();
        ASSERT_EQ(RecordState(), 1);
        const fs::path file(m_recording.GetFilePath().ToUtf8());
        Ticks(6);
        PressRecord();
        EXPECT_EQ(output.starts.load(), 0);
        EXPECT_EQ(output.stops.load(), 0);
        (void)RunPrompt();
        partSoftMixOutput.store(nullptr);
        partBase.store(nullptr);
        const auto back = testing_support::ReadMediaBack(file.string());
        ASSERT_TRUE(back.opened);
        EXPECT_NE(back.First(AVMEDIA_TYPE_VIDEO), nullptr);
        EXPECT_EQ(back.First(AVMEDIA_TYPE_AUDIO), nullptr);
        sys::Clock::Advance(1000);
    }
}

// While a song is loaded, the prompt's default name starts with the song's name (a local file's without its
// extension, the characters a file name cannot hold replaced, a long name cut so that the whole still fits);
// once the song stopped, with the time alone.
TEST_F(RecordingTest, TheDefaultNameStartsWithTheNameOfTheSongLoaded) {
    const CString longName(std::wstring(200, L'长').c_str());
    const struct {
        const char* name;
        int playerState;
        CString songName;
        CString expectedPrefix;
    } cases[] = {
        {"a song plays", CSongPlayState::kPlaying, L"月亮代表我的心", L"月亮代表我的心_"},
        {"a paused song", CSongPlayState::kPaused, L"Scale", L"Scale_"},
        {"a local file", CSongPlayState::kPlaying, L"Recording Tone.mp3", L"Recording Tone_"},
        {"a dot that is no extension", CSongPlayState::kPlaying, L"Mr. Brightside", L"Mr. Brightside_"},
        {"a name a file cannot carry", CSongPlayState::kPlaying, L"AC/DC: T.N.T?", L"AC_DC_ T.N.T__"},
        {"a long name", CSongPlayState::kPlaying, longName, longName.Left(117) + L"_"},
        {"the song stopped", CSongPlayState::kStopped, L"Scale", L""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_spy.songName = c.songName;
        m_panel->SongState().playerState.store(c.playerState);
        PressRecord();
        ASSERT_EQ(RecordState(), 1);
        Ticks(2);
        PressRecord();
        const PromptSeen prompt = RunPrompt();
        ASSERT_TRUE(prompt.shown);
        EXPECT_EQ(prompt.defaultName.Left(c.expectedPrefix.GetLength()), c.expectedPrefix)
            << text::WideToUtf8(prompt.defaultName.GetString());
        EXPECT_EQ(prompt.defaultName.GetLength(), c.expectedPrefix.GetLength() + 10);
        EXPECT_LE(prompt.defaultName.GetLength(), kMaxMediaNameLength);
        sys::Clock::Advance(1000);
    }
    m_panel->SongState().playerState.store(CSongPlayState::kStopped);
}

TEST_F(RecordingTest, TheListenerGoesEvenWhenTheBasePartStoppedDuringTheRecording) {
    FakeBase base;
    SineSoftMixOutput output(44100, 440.0, 10, 882);
    partBase.store(&base);
    partSoftMixOutput.store(&output);
    PressRecord();
    ASSERT_EQ(output.starts.load(), 1);
    base.running = false;
    PressRecord();
    EXPECT_EQ(output.stops.load(), 1) << "removed whenever it was registered";
    (void)RunPrompt();
}

TEST_F(RecordingTest, DestroyingThePanelWhileTheSoundMixDeliversTakesTheListenerOffFirst) {
    FakeBase base;
    SineSoftMixOutput output(48000, 440.0, -1, 960);
    partBase.store(&base);
    partSoftMixOutput.store(&output);
    PressRecord();
    ASSERT_EQ(RecordState(), 1);
    ASSERT_TRUE(output.WaitSent(5));
    m_panel->DestroyWindow();
    CRenderDlg::Release();
    EXPECT_EQ(output.stops.load(), 1);
    EXPECT_FALSE(CMyVideoWriterDll::Exists());
}

TEST_F(RecordingTest, APromptForAMissingFileSwitchesTheTabButBuildsNothing) {
    m_panel->ShowRecordPrompt(CString((m_output / "gone.wmv").string().c_str()), CString());
    EXPECT_EQ(m_spy.sourceTabPresses, 1);
    EXPECT_EQ(m_panel->GetRecordPrompt(), nullptr);
    EXPECT_FALSE(RunPrompt().shown);
}

TEST_F(RecordingTest, ASecondPromptReplacesTheFirstBeforeItWasShown) {
    const fs::path first = m_output / "first.wmv", second = m_output / "second.wmv";
    testing_support::WriteFileBytes(first, "one");
    testing_support::WriteFileBytes(second, "second");
    m_panel->ShowRecordPrompt(CString(first.string().c_str()), L"歌");
    m_panel->ShowRecordPrompt(CString(second.string().c_str()), CString());
    // Both turns arrive; the second finds nothing left to run.
    const PromptSeen seen = RunPrompt();
    ASSERT_TRUE(seen.shown);
    EXPECT_EQ(seen.size, 6u);
    EXPECT_EQ(m_panel->GetRecordPrompt(), nullptr);
}

// ---- Failures ------------------------------------------------------------------------------------------

// The writer module the test controls, placed in the program folder and kept mapped by the test.
class RecordingFailureTest : public RecordingTest {
protected:
    void UseWriter(const char* source) {
        const fs::path target = m_app.bin() / "Record" / "ScrivoDll.so";
        fs::remove(target);
        fs::copy_file(source, target);
        m_writer = dlopen(target.c_str(), RTLD_NOW);
        ASSERT_NE(m_writer, nullptr) << dlerror();
    }
    void SetResults(int openResult, int putResult) {
        auto set = reinterpret_cast<void (*)(int, int)>(dlsym(m_writer, "FakeWriterSetResults"));
        ASSERT_NE(set, nullptr);
        set(openResult, putResult);
    }
    void TearDown() override {
        RecordingTest::TearDown();
        if (m_writer != nullptr) dlclose(m_writer);
    }
    // The panel back at rest: button off, no writer, no clock, the frame output not recording.
    void ExpectIdle(const char* name) {
        EXPECT_EQ(RecordState(), 0) << name;
        EXPECT_FALSE(CMyVideoWriterDll::Exists()) << name;
        EXPECT_EQ(m_panel->GetElapsedSeconds(), 0) << name;
        sys::Clock::Advance(5000);
        uitest::Pump();
        EXPECT_EQ(m_panel->GetElapsedSeconds(), 0) << name << ": no clock runs";
    }

    void* m_writer = nullptr;
};

TEST_F(RecordingFailureTest, AFailedStartLeavesThePanelIdleWithItsMessage) {
    UseWriter(testing_support::BuildFile("RECORDING_FAKE_WRITER"));
    struct Case {
        const char* name;
        int openResult;
        CString text;
        bool decoderPage;
    };
    const Case cases[] = {
        {"open -1 asks for the decoder", -1, LoadResString(933), true},
        {"open -2 names the sound device", -2,
         L"音频驱动或已禁用音频设备，请更新音频驱动或检查音频设备是否关闭！", false},
        {"open -3 is a failed start too", -3, L"录制模块初始化失败！", false},
    };
    for (const Case& c : cases) {
        m_spy.boxes.clear();
        m_spy.opened.clear();
        SetResults(c.openResult, 0);
        PressRecord();
        ASSERT_EQ(m_spy.boxes.size(), 1u) << c.name;
        EXPECT_EQ(m_spy.boxes[0], c.text) << c.name;
        EXPECT_EQ(m_spy.captions[0], LoadResString(638)) << c.name;
        EXPECT_EQ(m_spy.types[0], 64u) << c.name;
        EXPECT_EQ(m_spy.opened,
                  c.decoderPage ? std::vector<CString>{L"https://decoder.example/"} : std::vector<CString>{})
            << c.name;
        ExpectIdle(c.name);
    }
}

TEST_F(RecordingFailureTest, AWriterWithoutOneExportCannotStart) {
    UseWriter(testing_support::BuildFile("WRITER_NO_RESUME"));
    PressRecord();
    // The wrapper's own warning goes to the frame loop's shell; the panel's follows.
    ASSERT_EQ(m_spy.boxes.size(), 1u);
    EXPECT_EQ(m_spy.boxes[0], CString(L"录制模块初始化失败！"));
    ExpectIdle("missing export");
}

TEST_F(RecordingFailureTest, NoFreeNameFailsBeforeTheWriter) {
    UseWriter(testing_support::BuildFile("RECORDING_FAKE_WRITER"));
    SetResults(0, 0);
    // Every name the start would try: five 100 ms apart, then the fifth's number counting up.
    SYSTEMTIME now;
    GetSystemTime(&now);
    const std::int64_t start = sys::Clock::UnixNowMs();
    std::uint32_t number = 0;
    for (int attempt = 0; attempt < 5; ++attempt) {
        const SYSTEMTIME at = sys::UnixMsToSystemTime(start + attempt * 100);
        number = at.wMinute * 16777216u + at.wSecond * 65536u + at.wMilliseconds;
        testing_support::WriteFileBytes(m_output / ("Vexa_" + std::to_string(number) + ".wmv"), "");
    }
    for (std::uint32_t step = 1; step <= 1000; ++step)
        testing_support::WriteFileBytes(m_output / ("Vexa_" + std::to_string(number + step) + ".wmv"), "");
    const auto before = OutputFiles();
    PressRecord();
    ASSERT_EQ(m_spy.boxes.size(), 1u);
    EXPECT_EQ(m_spy.boxes[0], LoadResString(807));
    EXPECT_EQ(OutputFiles(), before) << "nothing was written over";
    ExpectIdle("no free name");
}

TEST_F(RecordingFailureTest, ARefusedFrameEndsTheWriterAndTheNextPressPromptsForThePartialFile) {
    UseWriter(testing_support::BuildFile("RECORDING_FAKE_WRITER"));
    SetResults(0, -1);
    FakeBase base;
    SineSoftMixOutput output(44100, 440.0, 1, 882);
    partBase.store(&base);
    partSoftMixOutput.store(&output);
    PressRecord();
    ASSERT_EQ(RecordState(), 1);
    ASSERT_TRUE(output.WaitDelivered());
    Ticks(1);
    ASSERT_EQ(m_spy.boxes.size(), 1u);
    EXPECT_EQ(m_spy.boxes[0], LoadResString(807));
    EXPECT_EQ(m_spy.captions[0], LoadResString(637));
    EXPECT_FALSE(CMyVideoWriterDll::Exists()) << "the writer is gone";
    EXPECT_FALSE(CFrameOutput::Instance()->HasOutput(&m_recording)) << "and the frames go nowhere";
    EXPECT_EQ(output.stops.load(), 1) << "its listener first";
    EXPECT_EQ(RecordState(), 1) << "the button keeps its state";
    Ticks(3);
    auto pictures = reinterpret_cast<int (*)()>(dlsym(m_writer, "FakeWriterPictures"));
    EXPECT_EQ(pictures(), 1) << "no frame after the abort";
    PressRecord();
    const PromptSeen prompt = RunPrompt();
    ASSERT_TRUE(prompt.shown) << "the prompt for the file written so far";
    EXPECT_EQ(prompt.size, 17u);
}

TEST_F(RecordingFailureTest, TheRecordErrorMessageStopsOnlyARunningRecording) {
    UseWriter(testing_support::BuildFile("RECORDING_FAKE_WRITER"));
    SetResults(0, 0);
    m_panel->SendMessage(WM_USER_RECORD_ERROR, 0, 0);
    EXPECT_TRUE(m_spy.boxes.empty()) << "not recording: nothing";
    PressRecord();
    ASSERT_EQ(RecordState(), 1);
    m_panel->SendMessage(WM_USER_RECORD_ERROR, 0, 0);
    ASSERT_EQ(m_spy.boxes.size(), 1u);
    EXPECT_EQ(m_spy.boxes[0], LoadResString(807));
    ExpectIdle("record error");
}

TEST_F(RecordingFailureTest, ARunningScreenCaptureRefusesEitherWay) {
    UseWriter(testing_support::BuildFile("RECORDING_FAKE_WRITER"));
    SetResults(0, 0);
    m_spy.capturing = true;
    PressRecord();
    EXPECT_EQ(RecordState(), 0) << "back to its previous state";
    ASSERT_EQ(m_spy.boxes.size(), 1u);
    EXPECT_EQ(m_spy.boxes[0], LoadResString(1009));
    EXPECT_FALSE(CMyVideoWriterDll::Exists());
    // While a recording runs the capture's refusal keeps it running.
    m_spy.capturing = false;
    PressRecord();
    ASSERT_EQ(RecordState(), 1);
    m_spy.capturing = true;
    PressRecord();
    EXPECT_EQ(RecordState(), 1);
    EXPECT_TRUE(CMyVideoWriterDll::Exists());
}

TEST_F(RecordingFailureTest, TheMixerPageIsClosedOnlyWhenTheUserAgrees) {
    UseWriter(testing_support::BuildFile("RECORDING_FAKE_WRITER"));
    SetResults(0, 0);
    m_spy.mixerShown = true;
    m_spy.answers = {7};
    PressRecord();
    EXPECT_EQ(RecordState(), 0);
    EXPECT_EQ(m_spy.settingsClosed, 0);
    EXPECT_FALSE(CMyVideoWriterDll::Exists());
    m_spy.answers = {6};
    PressRecord();
    EXPECT_EQ(m_spy.settingsClosed, 1);
    EXPECT_EQ(RecordState(), 1);
    EXPECT_TRUE(CMyVideoWriterDll::Exists());
}

TEST_F(RecordingTest, TheDisableMessageTurnsTheRecordButtonOff) {
    EXPECT_TRUE(m_panel->GetButton(ID_BT_RECORD)->IsWindowEnabled());
    m_panel->SendMessage(WM_USER_DISABLE_RECORD, 0, 0);
    EXPECT_FALSE(m_panel->GetButton(ID_BT_RECORD)->IsWindowEnabled());
}

TEST_F(RecordingFailureTest, WithoutTheRightHandPanelNothingStarts) {
    UseWriter(testing_support::BuildFile("RECORDING_FAKE_WRITER"));
    SetResults(0, 0);
    m_spy.rightPanel = false;
    PressRecord();
    EXPECT_EQ(RecordState(), 0);
    EXPECT_FALSE(CMyVideoWriterDll::Exists());
    EXPECT_TRUE(OutputFiles().empty());
}

TEST_F(RecordingFailureTest, TenHoursStopAtTheFirstClockTickPastTheLimitAcrossATickCountWrap) {
    UseWriter(testing_support::BuildFile("RECORDING_FAKE_WRITER"));
    SetResults(0, 0);
    // The tick count wraps three seconds into the recording.
    sys::Clock::SetDriven(1'700'000'000'000, 0xFFFFFFFFu - 3000u);
    PressRecord();
    ASSERT_EQ(RecordState(), 1);
    sys::Clock::Advance(CRecording::kLimitMs - 500);
    uitest::Pump();
    EXPECT_EQ(RecordState(), 1) << "short of ten hours";
    EXPECT_EQ(m_panel->GetElapsedSeconds(), 35999);
    // The next clock tick comes late, past the limit; the stop's prompt runs in the same pass.
    bool prompted = false;
    CRecordVideoPromptDlg::SetAutoAnswer([&](CRecordVideoPromptDlg& dlg) {
        prompted = true;
        dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    });
    sys::Clock::Advance(1200);
    uitest::Pump();
    EXPECT_EQ(RecordState(), 0) << "stopped at the first tick past ten hours";
    EXPECT_FALSE(CMyVideoWriterDll::Exists());
    EXPECT_EQ(m_panel->GetElapsedSeconds(), 0);
    EXPECT_TRUE(prompted);
}

}  // namespace
