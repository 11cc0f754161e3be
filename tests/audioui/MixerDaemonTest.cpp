// The audio page with the real sound module on a private PulseAudio daemon whose microphones are two sine
// sources: choosing the second one in the input list moves the module's capture stream to it (as the
// daemon reports), and its level reaches the page's microphone meter. With a pipe as the microphone: the
// page plays the voice through to the speakers at the level it was captured, and its meter falls back to
// zero when the voice stops.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "audio/CInitModules.h"
#include "platform/audio/SoundStream.h"
#include "platform/audio/SoundSystem.h"
#include "tests/audioui/MixerTestSupport.h"
#include "tests/common/NeedInstalled.h"
#include "tests/common/PulseDaemon.h"
#include "tests/common/SoundModuleLoader.h"

using namespace mixertest;
using namespace mixerid;
using testing_support::PulseDaemon;
using testing_support::PulseSources;

namespace {

class MixerDaemonTest : public MixerPageTest {
protected:
    void TearDown() override {
        CMixerDialog::Release();
        uitest::Pump();
        CInitModules::Release();
        MixerPageTest::TearDown();
        m_daemon.Stop();
    }
    // The value of a "Key: value" line in the daemon's long listing of a kind, for the entry named name.
    std::string Describe(const std::string& kind, const std::string& name, const std::string& key) {
        std::istringstream lines(m_daemon.Pactl("list " + kind));
        std::string line;
        bool inside = false;
        while (std::getline(lines, line)) {
            const std::size_t start = line.find_first_not_of(" \t");
            if (start == std::string::npos) continue;
            const std::string text = line.substr(start);
            if (text.rfind("Name: ", 0) == 0) inside = text.substr(6) == name;
            if (inside && text.rfind(key + ": ", 0) == 0) return text.substr(key.size() + 2);
        }
        return {};
    }
    // The daemon's source index of every capture stream.
    std::vector<std::string> CaptureSources() {
        std::vector<std::string> sources;
        std::istringstream lines(m_daemon.Pactl("list short source-outputs"));
        std::string line;
        while (std::getline(lines, line)) {
            std::istringstream fields(line);
            std::string index, source;
            if (fields >> index >> source) sources.push_back(source);
        }
        return sources;
    }
    std::string SourceIndex(const std::string& name) {
        std::istringstream lines(m_daemon.Pactl("list short sources"));
        std::string line;
        while (std::getline(lines, line)) {
            std::istringstream fields(line);
            std::string index, sourceName;
            if (fields >> index >> sourceName && sourceName == name) return index;
        }
        return {};
    }
    // Handles the page's messages until done() holds or 20 seconds pass; false on the time-out.
    template <typename Done>
    bool PumpUntil(Done done) {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done()) {
            if (std::chrono::steady_clock::now() > limit) return false;
            ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 100, QS_ALLINPUT);
            uitest::Pump();
        }
        return true;
    }

    PulseDaemon m_daemon;
};

TEST_F(MixerDaemonTest, ChoosingTheSecondMicrophoneMovesTheCaptureAndFeedsTheMeter) {
    VEXA_NEED_INSTALLED(PulseDaemon::Installed(), "pulseaudio");
    // The daemon and the module run on real time.
    sys::Clock::SetReal();
    ASSERT_TRUE(m_daemon.Start(PulseSources{false, {440, 880}, false})) << m_daemon.Failure();
    ASSERT_EQ(CInitModules::Instance()->Init(testing_support::LoadSoundModule()), 0);
    ASSERT_NE(partAudio.load(), nullptr);
    const std::string second = Describe("sources", PulseDaemon::SineName(880), "Description");
    ASSERT_FALSE(second.empty());

    CMixerDialog& page = OpenPage();
    const int count = static_cast<int>(::SendMessage(Item(page, kInputCombo), CB_GETCOUNT, 0, 0));
    int secondIndex = -1;
    for (int i = 0; i < count; ++i) {
        wchar_t text[300] = {};
        ::SendMessage(Item(page, kInputCombo), CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
        if (CString(text) == CString(second.c_str())) secondIndex = i;
    }
    ASSERT_GE(secondIndex, 0) << second;
    ASSERT_NE(ComboIndex(page, kInputCombo), secondIndex) << "the first microphone is chosen at start";

    ChooseCombo(page, kInputCombo, secondIndex);
    EXPECT_EQ(UserSettings::Instance()->GetMicInput(), CString(second.c_str()));
    const std::string wanted = SourceIndex(PulseDaemon::SineName(880));
    EXPECT_TRUE(PumpUntil([&] {
        const auto sources = CaptureSources();
        return !sources.empty() && sources.front() == wanted;
    })) << "the capture stream is on source "
        << (CaptureSources().empty() ? "none" : CaptureSources().front());
    EXPECT_TRUE(PumpUntil([&] { return ::SendMessage(Item(page, kMicMeter), PBM_GETPOS, 0, 0) > 0; }))
        << "the meter never moved";
    CMixerDialog::Release();
    uitest::Pump();
    CInitModules::Release();
}

// The loudest sample the speakers' monitor carries, kept from a capture callback.
class PeakMeter final : public sound::ICaptureCallback {
public:
    void OnCapture(const std::int16_t* samples, int frames) override {
        int peak = 0;
        for (int i = 0; i < frames * 2; ++i) peak = std::max(peak, std::abs(static_cast<int>(samples[i])));
        int seen = m_peak.load();
        while (peak > seen && !m_peak.compare_exchange_weak(seen, peak)) {
        }
    }
    int Take() { return m_peak.exchange(0); }

private:
    std::atomic<int> m_peak{0};
};

TEST_F(MixerDaemonTest, TheVoicePlaysThroughAtItsLevelAndTheMeterFallsWhenItStops) {
    VEXA_NEED_INSTALLED(PulseDaemon::Installed(), "pulseaudio");
    sys::Clock::SetReal();
    ASSERT_TRUE(m_daemon.Start(PulseSources{true, {}, false})) << m_daemon.Failure();
    ASSERT_EQ(CInitModules::Instance()->Init(testing_support::LoadSoundModule()), 0);
    ASSERT_NE(partAudio.load(), nullptr);
    // Hardware mixing: the page's meter plays the voice through, untouched by the voice effects.
    UserSettings::Instance()->SetMixerFirstType(1);
    CMixerDialog& page = OpenPage();
    ASSERT_TRUE(page.IsMonitorRunning());

    sound::SoundSystem observer(m_daemon.Server());
    PeakMeter speakers;
    auto stream = observer.CreateCapture(std::string(PulseDaemon::kSink) + ".monitor",
                                         sound::StreamFormat{PulseDaemon::kRate, 2, 20}, &speakers);
    ASSERT_TRUE(stream != nullptr && stream->Start());

    // A voice at a quarter of full scale, long enough for however slowly a busy machine gets there.
    constexpr int kVoicePeak = 8192;
    std::vector<std::int16_t> voice(30 * PulseDaemon::kRate);
    for (std::size_t i = 0; i < voice.size(); ++i)
        voice[i] = static_cast<std::int16_t>(
            std::lround(kVoicePeak * std::sin(2 * std::numbers::pi * 1000.0 * i / PulseDaemon::kRate)));
    m_daemon.PipeWrite(voice);
    auto meter = [&] { return static_cast<int>(::SendMessage(Item(page, kMicMeter), PBM_GETPOS, 0, 0)); };
    ASSERT_TRUE(PumpUntil([&] { return meter() >= 20; })) << "the meter shows " << meter();
    // Once the voice is heard, the speakers carry it at its own level: never louder, never near full scale.
    int heard = 0;
    ASSERT_TRUE(PumpUntil([&] {
        heard = std::max(heard, speakers.Take());
        return heard >= kVoicePeak * 9 / 10;
    })) << "the speakers' loudest sample was "
        << heard;
    speakers.Take();
    for (int i = 0; i < 5; ++i) {
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 100, QS_ALLINPUT);
        uitest::Pump();
        heard = std::max(heard, speakers.Take());
    }
    EXPECT_LE(heard, kVoicePeak * 11 / 10) << "the voice was played louder than it was captured";
    // A quarter of full scale reads about 25 (a report from a moment the capture delivered nothing reads 0).
    EXPECT_TRUE(PumpUntil([&] { return std::abs(meter() - 25) <= 3; })) << "the meter shows " << meter();

    // The voice stops: the pipe goes silent and the meter falls back to zero.
    m_daemon.PipeClear();
    EXPECT_TRUE(PumpUntil([&] { return meter() == 0; })) << "the meter stays at " << meter();
    stream->Stop();
    CMixerDialog::Release();
    uitest::Pump();
    CInitModules::Release();
}

}  // namespace

namespace {

class MixerNullBackendTest : public MixerPageTest {
protected:
    void TearDown() override {
        CMixerDialog::Release();
        uitest::Pump();
        testing_support::StopSoundModule();
        MixerPageTest::TearDown();
    }
};

TEST_F(MixerNullBackendTest, ThePageRunsOnTheModuleWithoutASoundServer) {
    ASSERT_TRUE(testing_support::StartSoundModule());
    ASSERT_NE(partAudio.load(), nullptr);
    UserSettings::Instance()->SetMixerFirstType(2);
    UserSettings::Instance()->SetMicAdvanced(1);
    CMixerDialog& page = OpenPage();
    // Without a server the lists are empty: nothing to choose, no warning, the meter listens all the same.
    EXPECT_EQ(::SendMessage(Item(page, kInputCombo), CB_GETCOUNT, 0, 0), 0);
    EXPECT_EQ(::SendMessage(Item(page, kOutputCombo), CB_GETCOUNT, 0, 0), 0);
    EXPECT_FALSE(Visible(page, kMicWarning));
    EXPECT_FALSE(Visible(page, kSpeakerWarning));
    EXPECT_TRUE(page.IsMonitorRunning());
    // The module takes every parameter name the page sends: the values are stored.
    ReleaseSlider(page, kCompressorRatio, 9);
    EXPECT_EQ(UserSettings::Instance()->GetMicCompressorRatio(), 10);
    ReleaseSlider(page, kBands[0], 150);
    EXPECT_EQ(UserSettings::Instance()->GetMicEQSetting().Left(4), CString(L"5.0,"));
    ChooseCombo(page, kReverbEnvCombo, 2);
    EXPECT_EQ(UserSettings::Instance()->GetMicReverbIRSelect(), CString(L"CD"));
    Click(page, kFastRadio);
    EXPECT_EQ(UserSettings::Instance()->GetMicReverbType(), 0);
    // The test sound either plays or, refused, leaves the button ready for another try.
    Click(page, kTestSound);
    if (!page.IsTestPlaying()) {
        Click(page, kTestSound);
    }
    ChooseCombo(page, kMixModeCombo, 0);
    EXPECT_EQ(UserSettings::Instance()->GetMixerFirstType(), 1);
    EXPECT_FALSE(Visible(page, kReverbEnvCombo));
}

}  // namespace
