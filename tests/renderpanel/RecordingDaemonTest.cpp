// A recording with the real sound module on a private PulseAudio daemon whose microphone is a 440 Hz sine:
// with software mixing on, the voice joins the mix, and the recording's sound stream is not silent. The
// module delivers its blocks in real time, so this test runs on the real clock and waits (never longer than
// its limit) until the panel's listener has had a second of them, half a second of them with the voice in
// (on a busy machine the capture may start well after the mix). Video and sound both last as long as the
// recording did, however late the mix's blocks came.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>

#include "audio/CInitModules.h"
#include "platform/sys/Clock.h"
#include "platform/ui/MessageQueue.h"
#include "tests/common/MediaReadBack.h"
#include "tests/common/NeedInstalled.h"
#include "tests/common/PulseDaemon.h"
#include "tests/common/SoundModuleLoader.h"
#include "tests/renderpanel/RecordingTestSupport.h"

using namespace recordingtest;
using testing_support::PulseDaemon;
using testing_support::PulseSources;

namespace {

// Stands between the panel and the module's soft-mix output and counts the blocks the panel receives.
class CountingOutput final : public IPartSoftMixOutput, public ISoftMixOutputListener {
public:
    explicit CountingOutput(IPartSoftMixOutput* real) : m_real(real) {}
    bool GetFormat(int* rate, int* channels, int* bits, int* blockBytes, int* infoBytes) override {
        return m_real->GetFormat(rate, channels, bits, blockBytes, infoBytes);
    }
    void StartOutput(ISoftMixOutputListener* listener) override {
        m_listener.store(listener);
        m_real->StartOutput(this);
    }
    void StopOutput() override {
        m_real->StopOutput();
        m_listener.store(nullptr);
    }
    void SetWriteListener(IWriteSoftMixDataListener* listener) override {
        m_real->SetWriteListener(listener);
    }
    void RemoveWriteListener() override { m_real->RemoveWriteListener(); }
    void OnSoftMixOutput(int sequence, int flags, const BYTE* data, int size) override {
        if (ISoftMixOutputListener* listener = m_listener.load()) {
            listener->OnSoftMixOutput(sequence, flags, data, size);
            bytes += size;
            if ((std::uint32_t(flags) & SOFTMIX_FLAG_VOICE) != 0) voicedBytes += size;
        }
    }

    std::atomic<long> bytes{0};
    std::atomic<long> voicedBytes{0};

private:
    IPartSoftMixOutput* m_real;
    std::atomic<ISoftMixOutputListener*> m_listener{nullptr};
};

class RecordingDaemonTest : public RecordingFixture {
protected:
    void SetUp() override {
        RecordingFixture::SetUp();
        sys::Clock::SetReal();
        VEXA_NEED_INSTALLED(PulseDaemon::Installed(), "pulseaudio");
        ASSERT_TRUE(m_daemon.Start(PulseSources{false, {440}, false})) << m_daemon.Failure();
        ASSERT_EQ(CInitModules::Instance()->Init(testing_support::LoadSoundModule()), 0);
        ASSERT_NE(partBase.load(), nullptr);
        ASSERT_NE(partSoftMixOutput.load(), nullptr);
    }
    void TearDown() override {
        if (CRenderDlg::Exists()) {
            CRenderDlg::Instance()->DestroyWindow();
            CRenderDlg::Release();
        }
        CMyVideoWriterDll::Release();
        CInitModules::Release();
        m_daemon.Stop();
        RecordingFixture::TearDown();
    }

    PulseDaemon m_daemon;
};

TEST_F(RecordingDaemonTest, TheMicrophonesSineReachesTheRecording) {
    IPartSoftMixOutput* real = partSoftMixOutput.load();
    CountingOutput counting(real);
    partSoftMixOutput.store(&counting);
    partBase.load()->SetMicMode(true);
    ASSERT_EQ(partBase.load()->Start(1), 0);
    ASSERT_TRUE(partBase.load()->IsRunning());
    int rate = 0, channels = 0, bits = 0;
    ASSERT_TRUE(counting.GetFormat(&rate, &channels, &bits, nullptr, nullptr));

    const ULONGLONG pressed = GetTickCount64();
    PressRecord();
    ASSERT_EQ(RecordState(), 1);
    const fs::path file(m_recording.GetFilePath().ToUtf8());
    const long second = long(rate) * channels * bits / 8;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(40);
    while ((counting.bytes.load() < second || counting.voicedBytes.load() < second / 2) &&
           std::chrono::steady_clock::now() < end) {
        (void)::MsgWaitForMultipleObjects(0, nullptr, FALSE, 66, QS_ALLINPUT);
        Ticks(1);
        uitest::Pump();
    }
    EXPECT_GE(counting.bytes.load(), second) << "a second of the mix reached the panel";
    EXPECT_GE(counting.voicedBytes.load(), second / 2) << "half a second of it with the voice in";
    const double recordedMs = double(GetTickCount64() - pressed);
    PressRecord();
    partSoftMixOutput.store(real);
    partBase.load()->Stop();
    uitest::Pump();

    // The sound stream, decoded: its loudest tenth of a second is louder than silence (what came before
    // the capture started is silent).
    AVFormatContext* raw = nullptr;
    ASSERT_GE(avformat_open_input(&raw, file.string().c_str(), nullptr, nullptr), 0);
    media::InputFormatPtr input(raw);
    ASSERT_GE(avformat_find_stream_info(input.get(), nullptr), 0);
    const int index = av_find_best_stream(input.get(), AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    ASSERT_GE(index, 0) << "the recording has a sound stream";
    const AVCodec* codec = avcodec_find_decoder(input->streams[index]->codecpar->codec_id);
    media::CodecContextPtr decoder(avcodec_alloc_context3(codec));
    ASSERT_GE(avcodec_parameters_to_context(decoder.get(), input->streams[index]->codecpar), 0);
    ASSERT_GE(avcodec_open2(decoder.get(), codec, nullptr), 0);
    media::PacketPtr packet = media::MakePacket();
    media::FramePtr frame = media::MakeFrame();
    const long window = rate / 10;
    double sum = 0, loudest = 0;
    long count = 0, inWindow = 0;
    while (av_read_frame(input.get(), packet.get()) >= 0) {
        if (packet->stream_index == index && avcodec_send_packet(decoder.get(), packet.get()) >= 0) {
            while (avcodec_receive_frame(decoder.get(), frame.get()) == 0) {
                if (frame->format != AV_SAMPLE_FMT_FLTP) continue;
                const auto* samples = reinterpret_cast<const float*>(frame->data[0]);
                for (int i = 0; i < frame->nb_samples; ++i) {
                    sum += double(samples[i]) * samples[i];
                    if (++inWindow == window) {
                        loudest = std::max(loudest, std::sqrt(sum / double(window)));
                        sum = 0;
                        inWindow = 0;
                    }
                }
                count += frame->nb_samples;
            }
        }
        av_packet_unref(packet.get());
    }
    ASSERT_GT(count, rate / 2);
    EXPECT_GT(loudest, 0.01) << "not silent";

    // The recording's length is known only to a few ticks here: the presses are a message away from the
    // writer, and the pictures come with the ticks this test makes, which a loaded machine delays. A late
    // start only makes the file shorter than the time between the presses; a file stamped slower than the
    // clock (slow motion) is longer. The two streams agree to a frame.
    const auto back = testing_support::ReadMediaBack(file.string());
    const auto* video = back.First(AVMEDIA_TYPE_VIDEO);
    const auto* audio = back.First(AVMEDIA_TYPE_AUDIO);
    ASSERT_TRUE(video != nullptr && audio != nullptr && !video->packetMs.empty() && !audio->packetMs.empty());
    constexpr double kFrameMs = 1000.0 / 15;
    // Both from the first picture: the sound's first packet lies one codec frame earlier, the encoder's
    // priming, and its content starts with the picture.
    const double videoMs = video->endMs - double(video->packetMs.front());
    const double audioMs = audio->endMs - double(video->packetMs.front());
    constexpr double kLateStartMs = 600;
    EXPECT_LE(videoMs, recordedMs + 3 * kFrameMs) << "video longer than the time recorded";
    EXPECT_GE(videoMs, recordedMs - kLateStartMs) << "video short of the time recorded";
    EXPECT_LE(audioMs, recordedMs + 3 * kFrameMs) << "sound longer than the time recorded";
    EXPECT_GE(audioMs, recordedMs - kLateStartMs) << "sound short of the time recorded";
    // Each stream ends on its own codec's grid: a picture lasts a frame, and the sound's last block holds
    // 2048 samples; at most one of each apart.
    const double soundBlockMs = 2048 * 1000.0 / rate;
    EXPECT_NEAR(videoMs, audioMs, kFrameMs + soundBlockMs) << "video against sound";
}

}  // namespace
