// The sound module on a private daemon (a null sink at 44.1 kHz as the speakers, a pipe source as the
// microphone), started through CInitModules as the program starts it: the device lists and the moves between
// devices, the microphone's own volume and mute, the song at half volume on the speakers and in the soft-mix
// output, where the voice goes in each mixing mode, the reverb's tail after bursts of voice, saturation of
// loud sources, a clip's statuses, listeners removed while blocks flow, and a click heard when the position
// reads its time, with and without the key shifted, and a song sung by its own sound scored through the room.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <numbers>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "audio/CInitModules.h"
#include "interfaces/IMicValueListener.h"
#include "interfaces/IPartAudio.h"
#include "interfaces/IPartBase.h"
#include "interfaces/IPartGrade.h"
#include "interfaces/IPartMixer.h"
#include "interfaces/IPartSoftMixOutput.h"
#include "interfaces/IPlayerStatusListener.h"
#include "interfaces/ISoundModuleManager.h"
#include "interfaces/IWriteSoftMixDataListener.h"
#include "interfaces/SoundParts.h"
#include "platform/audio/SoundStream.h"
#include "platform/audio/SoundSystem.h"
#include "tests/common/NeedInstalled.h"
#include "tests/common/PulseDaemon.h"
#include "tests/common/SoundModuleLoader.h"
#include "tests/common/TestClip.h"
#include "tests/common/TestSupport.h"
#include "tests/sound/SoundTestSupport.h"

namespace {

using sound_testing::Recording;
using sound_testing::TonePower;
using testing_support::PulseDaemon;
using testing_support::PulseSources;
using testing_support::TempDir;

constexpr int kRate = PulseDaemon::kRate;
constexpr int kBlocksToSee = 4;
// A bound on every wait for the daemon, so that a fault fails the test instead of hanging it.
constexpr auto kWaitLimit = std::chrono::seconds(20);

// A flag another thread sets; waits are bounded by kWaitLimit.
class Flag {
public:
    void Set() {
        std::lock_guard<std::mutex> lock(m_lock);
        m_set = true;
        m_changed.notify_all();
    }
    void Reset() {
        std::lock_guard<std::mutex> lock(m_lock);
        m_set = false;
    }
    [[nodiscard]] bool Wait() {
        std::unique_lock<std::mutex> lock(m_lock);
        return m_changed.wait_for(lock, kWaitLimit, [this] { return m_set; });
    }

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    bool m_set = false;
};
// The test clips' sine peaks at this share of full scale.
constexpr double kClipAmplitude = 0.3;

// The amplitude of one frequency in one channel of interleaved stereo, as a share of full scale.
double Amplitude(const std::vector<std::int16_t>& samples, double hertz) {
    const std::size_t frames = samples.size() / 2;
    if (frames == 0) return 0;
    return 2.0 * std::sqrt(TonePower(samples.data(), frames, 2, hertz, kRate));
}

// The level of a steady tone: the median amplitude of the 50 ms windows it sounds in. A busy machine starts a
// song late and leaves short gaps where the daemon ran dry; those windows carry less than the tone (or
// nothing), so neither a gap nor a late start pulls the level down, while a tone at a wrong level in most of
// the recording still shows. -1 when fewer than five windows carry the tone.
double SteadyAmplitude(const std::vector<std::int16_t>& samples, double hertz) {
    constexpr std::size_t kWindowSamples = kRate / 20 * 2;
    std::vector<double> levels;
    for (std::size_t at = 0; at + kWindowSamples <= samples.size(); at += kWindowSamples) {
        const double level = Amplitude({samples.begin() + at, samples.begin() + at + kWindowSamples}, hertz);
        if (level > 0.02) levels.push_back(level);
    }
    if (levels.size() < 5) return -1;
    std::nth_element(levels.begin(), levels.begin() + levels.size() / 2, levels.end());
    return levels[levels.size() / 2];
}

// Keeps the soft-mix blocks from the first one after Arm, up to a number of frames.
class Blocks final : public IWriteSoftMixDataListener {
public:
    void Arm(std::size_t frames) {
        std::lock_guard<std::mutex> lock(m_lock);
        m_samples.clear();
        m_wanted = frames * 2;
        m_flags = 0;
        full.Reset();
    }
    void OnWriteSoftMixData(const BYTE* data, int size, const BYTE* second, int secondSize,
                            int tag) override {
        calls.fetch_add(1);
        if (removed.load()) late.fetch_add(1);
        std::lock_guard<std::mutex> lock(m_lock);
        if (secondSize == sizeof(SoftMixBlockInfo)) {
            SoftMixBlockInfo info;
            std::memcpy(&info, second, sizeof info);
            if (static_cast<int>(info.sequence) != tag) badTags.fetch_add(1);
            m_flags |= info.flags;
        }
        if (m_samples.size() >= m_wanted) return;
        const auto* samples = reinterpret_cast<const std::int16_t*>(data);
        m_samples.insert(m_samples.end(), samples, samples + size / 2);
        if (m_samples.size() >= m_wanted) full.Set();
    }
    std::vector<std::int16_t> Samples() {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_samples;
    }
    std::uint32_t Flags() {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_flags;
    }
    Flag full;
    std::atomic<int> calls{0};
    std::atomic<int> late{0};
    std::atomic<int> badTags{0};
    std::atomic<bool> removed{false};

private:
    std::mutex m_lock;
    std::vector<std::int16_t> m_samples;
    std::size_t m_wanted = 0;
    std::uint32_t m_flags = 0;
};

class Statuses final : public IPlayerStatusListener {
public:
    void OnStatus(int status, int) override {
        std::lock_guard<std::mutex> lock(m_lock);
        m_seen.push_back(status);
        if (status == PLAYER_STATUS_END) ended.Set();
    }
    std::vector<int> Seen() {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_seen;
    }
    Flag ended;

private:
    std::mutex m_lock;
    std::vector<int> m_seen;
};

// Writes interleaved stereo 16-bit samples at the mix's rate as a WAV file.
void WriteWav(const std::string& path, const std::vector<std::int16_t>& samples) {
    auto le = [](std::string& out, std::uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    };
    const std::uint32_t dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    std::string file = "RIFF";
    le(file, 36 + dataBytes, 4);
    file += "WAVEfmt ";
    le(file, 16, 4);
    le(file, 1, 2);
    le(file, 2, 2);
    le(file, kRate, 4);
    le(file, kRate * 4, 4);
    le(file, 4, 2);
    le(file, 16, 2);
    file += "data";
    le(file, dataBytes, 4);
    file.append(reinterpret_cast<const char*>(samples.data()), dataBytes);
    testing_support::WriteFileBytes(path, file);
}

// A stereo tone: left and right hertz (0: silence) at a share of full scale, seconds long.
std::vector<std::int16_t> StereoTone(double left, double right, double share, int seconds) {
    std::vector<std::int16_t> samples(static_cast<std::size_t>(seconds) * kRate * 2);
    for (std::size_t i = 0; i < samples.size() / 2; ++i) {
        const double t = static_cast<double>(i) / kRate;
        samples[2 * i] = static_cast<std::int16_t>(32767 * share * std::sin(2 * std::numbers::pi * left * t));
        samples[2 * i + 1] =
            static_cast<std::int16_t>(32767 * share * std::sin(2 * std::numbers::pi * right * t));
    }
    return samples;
}

class MicLevels : public IMicValueListener {
public:
    void OnMicValue(int level) override {
        std::lock_guard<std::mutex> lock(m_lock);
        m_levels.push_back(level);
        if (m_levels.size() >= 20) enough.Set();
    }
    std::vector<int> Levels() {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_levels;
    }
    Flag enough;

private:
    std::mutex m_lock;
    std::vector<int> m_levels;
};

// Watches the speakers' monitor for a click and reads the song's position with every block it is handed. It
// first waits for a fifth of a second of quiet, so that what an earlier song left in the speakers' buffer (a
// busy daemon plays it late) has gone by before the song is started; then it finds the first loud frame and
// sets each position read against the song's time of the last frame heard (the click at its 2.000 s), for
// half a second or up to the first hole: the song hums under its click, so a stretch of digital silence is
// a speaker that ran dry on a busy machine, after which the frames no longer count the song's time.
class ClickWatch : public sound::ICaptureCallback {
public:
    void OnCapture(const std::int16_t* samples, int frames) override {
        if (done.load()) return;
        const double position = m_quiet ? partPlayerBase.load()->GetPosition() : -1;
        // How late the block came: the wall clock less the sound's own clock, up to a constant.
        const double late =
            std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count() -
            static_cast<double>(m_frames + frames) / kRate;
        m_earliest = std::min(m_earliest, late);
        bool hole = false;
        for (int i = 0; i < frames * 2; i += 2) {
            const int left = std::abs(static_cast<int>(samples[i]));
            const int right = std::abs(static_cast<int>(samples[i + 1]));
            const bool loud = left > 4000 || right > 4000;
            if (!m_quiet) {
                m_quietFrames = loud ? 0 : m_quietFrames + 1;
                if (m_quietFrames >= kRate / 5) {
                    m_quiet = true;
                    quiet.Set();
                }
            } else if (m_click < 0) {
                if (loud) m_click = m_frames + i / 2;
            } else if (m_frames + i / 2 - m_click >= kRate / 50) {
                m_zeros = left == 0 && right == 0 ? m_zeros + 1 : 0;
                if (m_zeros >= kRate / 500 && !hole) {
                    hole = true;
                    // The mix was held up before its hole reached the speakers, and its position with it:
                    // the readings of the last tenth of a second before the hole do not count.
                    const std::int64_t holeAt = m_frames + i / 2 - m_zeros;
                    std::erase_if(m_readings,
                                  [&](const Reading& r) { return r.frames > holeAt - kRate / 10; });
                }
            }
        }
        m_frames += frames;
        if (m_click < 0) return;
        const double heard = 2.0 + static_cast<double>(m_frames - m_click) / kRate;
        if (!hole) m_readings.push_back({position - heard, late, m_frames});
        if (hole || m_frames - m_click >= kRate / 2) {
            done.store(true);
            found.Set();
        }
    }
    // Read once found was set: how far the position reads ahead of the sound just heard, when enough blocks
    // came on time to tell. A block a busy machine hands over late finds the position further on than its
    // sound, and a mix that was held up reads behind until it has caught up, so only the blocks that came
    // within 10 ms of the earliest count; of those the median, so that a reading taken between two steps of
    // the mix does not decide.
    std::optional<double> Ahead() const {
        std::vector<double> onTime;
        for (const Reading& r : m_readings)
            if (r.late <= m_earliest + 0.010) onTime.push_back(r.ahead);
        if (onTime.size() < 5) return std::nullopt;
        std::nth_element(onTime.begin(), onTime.begin() + onTime.size() / 2, onTime.end());
        return onTime[onTime.size() / 2];
    }

    std::atomic<bool> done{false};
    Flag quiet;
    Flag found;

private:
    struct Reading {
        double ahead, late;
        std::int64_t frames;
    };
    // The capture thread's alone until found is set.
    bool m_quiet = false;
    int m_quietFrames = 0;
    int m_zeros = 0;
    std::int64_t m_frames = 0;
    std::int64_t m_click = -1;
    double m_earliest = 1e300;
    std::vector<Reading> m_readings;
};

// Keeps everything the speakers' monitor hands it, up to a minute; a test waits until it holds enough.
class Tape : public sound::ICaptureCallback {
public:
    void OnCapture(const std::int16_t* samples, int frames) override {
        std::lock_guard<std::mutex> lock(m_lock);
        if (m_samples.size() < 60u * kRate * 2)
            m_samples.insert(m_samples.end(), samples, samples + frames * 2);
        m_grown.notify_all();
    }
    [[nodiscard]] bool WaitForFrames(std::size_t frames) {
        std::unique_lock<std::mutex> lock(m_lock);
        return m_grown.wait_for(lock, kWaitLimit, [&] { return m_samples.size() >= frames * 2; });
    }
    std::size_t Frames() {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_samples.size() / 2;
    }
    std::vector<std::int16_t> Samples() {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_samples;
    }

private:
    std::mutex m_lock;
    std::condition_variable m_grown;
    std::vector<std::int16_t> m_samples;
};

// Interleaved stereo without its holes of digital silence (both channels zero for 2 ms or more). A speaker
// that ran dry on a busy machine plays silence and then the rest of the sound late; the hole is the
// machine's, not the sound's.
std::vector<std::int16_t> WithoutHoles(const std::vector<std::int16_t>& samples) {
    constexpr std::size_t kHoleFrames = kRate / 500;
    std::vector<std::int16_t> kept;
    std::size_t zeros = 0;
    for (std::size_t i = 0; i + 1 < samples.size(); i += 2) {
        if (samples[i] == 0 && samples[i + 1] == 0) {
            ++zeros;
            continue;
        }
        if (zeros > 0 && zeros < kHoleFrames) kept.insert(kept.end(), zeros * 2, 0);
        zeros = 0;
        kept.push_back(samples[i]);
        kept.push_back(samples[i + 1]);
    }
    if (zeros > 0 && zeros < kHoleFrames) kept.insert(kept.end(), zeros * 2, 0);
    return kept;
}

std::vector<std::string> ListNames(DeviceList* list) {
    std::vector<std::string> names;
    if (!list) return names;
    for (int i = 0; i < list->count; ++i) names.emplace_back(list->names[i]);
    return names;
}

class SoundModuleDaemonTest : public ::testing::Test {
protected:
    void StartDaemon(const PulseSources& sources) {
        VEXA_NEED_INSTALLED(PulseDaemon::Installed(), "pulseaudio");
        ASSERT_TRUE(m_daemon.Start(sources)) << m_daemon.Failure();
        ASSERT_EQ(CInitModules::Instance()->Init(testing_support::LoadSoundModule()), 0);
        ASSERT_NE(partBase.load(), nullptr);
        ASSERT_NE(partMixer.load(), nullptr) << "the mixer starts with a server";
    }
    void TearDown() override {
        CInitModules::Release();
        m_daemon.Stop();
    }
    // Records the speakers' monitor: frames after skipping the first skip frames.
    std::vector<std::int16_t> RecordSpeakers(std::size_t frames, std::size_t skip) {
        sound::SoundSystem system(m_daemon.Server());
        Recording recording(frames, 2, skip);
        auto stream = system.CreateCapture(std::string(PulseDaemon::kSink) + ".monitor",
                                           sound::StreamFormat{kRate, 2, 20}, &recording);
        EXPECT_TRUE(stream->Start());
        recording.full.Wait();
        stream->Stop();
        return recording.Samples();
    }
    // The capture streams the daemon lists (the module's, and a remapped source's own).
    int CaptureStreams() {
        std::istringstream lines(m_daemon.Pactl("list short source-outputs"));
        std::string line;
        int count = 0;
        while (std::getline(lines, line)) count += line.empty() ? 0 : 1;
        return count;
    }
    // The capture streams once the daemon agrees with expected, or after a limit: the server drops a closed
    // stream on its own time.
    int CaptureStreamsSettleAt(int expected) {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        int seen = CaptureStreams();
        while (seen != expected && std::chrono::steady_clock::now() < limit) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            seen = CaptureStreams();
        }
        return seen;
    }
    // The sink index each playback stream of the module is on, as the daemon lists them.
    std::vector<std::string> SinkInputSinks() {
        std::vector<std::string> sinks;
        std::istringstream lines(m_daemon.Pactl("list short sink-inputs"));
        std::string line;
        while (std::getline(lines, line)) {
            std::istringstream fields(line);
            std::string index, sink;
            if (fields >> index >> sink) sinks.push_back(sink);
        }
        return sinks;
    }
    std::string SinkIndex(const std::string& name) {
        std::istringstream lines(m_daemon.Pactl("list short sinks"));
        std::string line;
        while (std::getline(lines, line)) {
            std::istringstream fields(line);
            std::string index, sinkName;
            if (fields >> index >> sinkName && sinkName == name) return index;
        }
        return {};
    }
    // A clip of a steady tone, seconds long.
    std::string ToneClip(const char* name, double hertz, int seconds) {
        testing_support::ClipSpec clipSpec;
        clipSpec.tone = hertz;
        clipSpec.frames = seconds * clipSpec.fps;
        const std::string path = (m_dir / name).string();
        std::string error;
        EXPECT_TRUE(testing_support::WriteTestClip(path, clipSpec, &error)) << error;
        return path;
    }

    PulseDaemon m_daemon;
    TempDir m_dir;
};

TEST_F(SoundModuleDaemonTest, DeviceListsAreTheServersWithoutMonitorsAndNamesPickOneDevice) {
    StartDaemon(PulseSources{true, {}, true});
    for (const char* sink : {"twin_a", "twin_b"}) {
        int status = -1;
        m_daemon.Pactl(std::string("load-module module-null-sink rate=44100 sink_name=") + sink +
                           " sink_properties=device.description=Twin",
                       &status);
        ASSERT_EQ(status, 0);
    }
    IPartAudio* audio = partAudio;
    DeviceList* list = nullptr;
    ASSERT_EQ(audio->GetPlaybackDevices(&list), 0);
    std::vector<std::string> sinks = ListNames(list);
    std::sort(sinks.begin(), sinks.end());
    EXPECT_EQ(sinks, (std::vector<std::string>{"Test_Speakers", "Twin", "Twin (2)"}));
    ASSERT_EQ(audio->GetCaptureDevices(&list), 0);
    std::vector<std::string> sources = ListNames(list);
    std::sort(sources.begin(), sources.end());
    EXPECT_EQ(sources, (std::vector<std::string>{"Pipe_Microphone", "Test_Microphone"}))
        << "the sinks' monitors stay out";

    // The streams follow a listed name; an unlisted one changes nothing.
    IPartBase* base = partBase;
    ASSERT_EQ(base->Start(1), 0);
    EXPECT_TRUE(base->IsRunning());
    EXPECT_EQ(SinkInputSinks(), std::vector<std::string>{SinkIndex(PulseDaemon::kSink)});
    ASSERT_EQ(base->OpenDevices(nullptr, "Twin (2)"), 0);
    EXPECT_EQ(SinkInputSinks(), std::vector<std::string>{SinkIndex("twin_b")});
    EXPECT_NE(base->OpenDevices("No such microphone", nullptr), 0);
    EXPECT_NE(base->OpenDevices(nullptr, "Twin (3)"), 0);
    EXPECT_EQ(SinkInputSinks(), std::vector<std::string>{SinkIndex("twin_b")});
    base->Stop();
    EXPECT_FALSE(base->IsRunning());
    EXPECT_TRUE(SinkInputSinks().empty());
}

TEST_F(SoundModuleDaemonTest, LongDescriptionsAreCutAtACharacterBoundary) {
    StartDaemon(PulseSources{true, {}, false});
    std::string cyrillic, euros = "a";
    for (int i = 0; i < 200; ++i) cyrillic += "\u0416";  // two bytes each
    for (int i = 0; i < 100; ++i) euros += "\u20ac";     // three bytes each
    const std::pair<const char*, std::string> sinks[] = {
        {"long_a", cyrillic}, {"long_b", cyrillic}, {"euros", euros}};
    for (const auto& [name, description] : sinks) {
        int status = -1;
        m_daemon.Pactl(std::string("load-module module-null-sink rate=44100 sink_name=") + name +
                           " sink_properties=device.description=" + description,
                       &status);
        ASSERT_EQ(status, 0);
    }
    auto repeat = [](const char* piece, int times) {
        std::string text;
        for (int i = 0; i < times; ++i) text += piece;
        return text;
    };
    DeviceList* list = nullptr;
    ASSERT_EQ(partAudio.load()->GetPlaybackDevices(&list), 0);
    std::vector<std::string> names = ListNames(list);
    std::sort(names.begin(), names.end());
    std::vector<std::string> expected = {
        "Test_Speakers", repeat("\u0416", 127),  // 254 bytes: the 128th character would end past 255
        repeat("\u0416", 125) + " (2)",          // the number kept inside the limit
        "a" + repeat("\u20ac", 84),              // 253 bytes
    };
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names, expected);
    ASSERT_EQ(partBase.load()->OpenDevices(nullptr, expected[1].c_str()), 0)
        << "a cut name still picks its device";
}

TEST_F(SoundModuleDaemonTest, TheMicrophonesVolumeAndMuteAreTheDevicesOwn) {
    StartDaemon(PulseSources{true, {}, false});
    IPartMixer* mixer = partMixer;
    sound::SoundSystem observer(m_daemon.Server());
    for (const float volume : {0.25f, 0.8f}) {
        mixer->SetMicVolume(volume);
        float read = -1;
        mixer->GetMicVolume(&read);
        EXPECT_NEAR(read, volume, 0.01);
        // The device's own volume, as another client of the daemon reads it.
        float theirs = -1;
        bool muted = true;
        ASSERT_TRUE(observer.GetVolume(sound::DeviceKind::Source, PulseDaemon::kPipeSource, theirs, muted));
        EXPECT_NEAR(theirs, volume, 0.01);
    }
    for (const bool mute : {true, false}) {
        ASSERT_TRUE(mixer->SetMicMute(mute));
        bool read = !mute;
        ASSERT_TRUE(mixer->GetMicMute(&read));
        EXPECT_EQ(read, mute);
        float volume = 0;
        bool theirs = !mute;
        ASSERT_TRUE(observer.GetVolume(sound::DeviceKind::Source, PulseDaemon::kPipeSource, volume, theirs));
        EXPECT_EQ(theirs, mute);
    }
    EXPECT_TRUE(mixer->CheckMicrophone(nullptr));
    EXPECT_TRUE(mixer->CheckMicrophone("Pipe_Microphone"));
    EXPECT_FALSE(mixer->CheckMicrophone("No such microphone"));

    DeviceList* list = nullptr;
    int index = -1;
    bool on = false;
    EXPECT_FALSE(mixer->StartSoftMixing("No such microphone", &list, &index, &on));
    EXPECT_FALSE(on);
    ASSERT_TRUE(mixer->StartSoftMixing(nullptr, &list, &index, &on));
    EXPECT_TRUE(on);
    ASSERT_GE(index, 0);
    EXPECT_STREQ(list->names[index], "Pipe_Microphone");
    mixer->StopSoftMixing(&on);
    EXPECT_FALSE(on);
}

TEST_F(SoundModuleDaemonTest, ASongAtHalfVolumeIsHeardSixDecibelsDown) {
    StartDaemon(PulseSources{true, {}, false});
    const std::string song = ToneClip("song.mp4", 1000, 12);
    Blocks blocks;
    blocks.Arm(kRate);
    partSoftMixOutput.load()->SetWriteListener(&blocks);
    IPartPlayerBase* player = partPlayerBase;
    player->SetVolume(0.5f);
    ASSERT_EQ(player->Open(song.c_str(), 1, 0, 0.0f, 0.0f), PLAYER_OPEN_OK);
    ASSERT_EQ(player->Play(), 0);
    EXPECT_TRUE(partBase.load()->IsRunning()) << "playing starts the streams";
    // Half a second in, past the start of the sound; two seconds, so that the level is read from enough
    // windows however late a busy machine starts the song.
    const std::vector<std::int16_t> heard = RecordSpeakers(2 * kRate, kRate / 2);
    blocks.Arm(kRate);
    ASSERT_TRUE(blocks.full.Wait());
    player->Stop();
    partSoftMixOutput.load()->RemoveWriteListener();

    for (const auto& [what, samples] :
         {std::pair{"speakers", heard}, std::pair{"soft-mix output", blocks.Samples()}}) {
        SCOPED_TRACE(what);
        const double level = SteadyAmplitude(samples, 1000);
        ASSERT_GT(level, 0) << "the song is not heard";
        EXPECT_NEAR(20 * std::log10(level / kClipAmplitude), -6.02, 0.5);
    }
    EXPECT_NE(blocks.Flags() & SOFTMIX_FLAG_SONG, 0u);
    EXPECT_EQ(blocks.badTags.load(), 0);
}

TEST_F(SoundModuleDaemonTest, TheVoiceJoinsTheMixOnlyWhenSoftwareMixingOrListeningThrough) {
    StartDaemon(PulseSources{true, {}, false});
    constexpr double kVoiceHertz = 3000;
    struct Case {
        const char* what;
        bool software, listen;
        bool onSpeakers, inOutput;
    };
    const Case cases[] = {
        {"hardware mixing", false, false, false, false},
        {"hardware mixing, listening through", false, true, true, false},
        {"software mixing", true, false, true, true},
    };
    Blocks blocks;
    partSoftMixOutput.load()->SetWriteListener(&blocks);
    ASSERT_EQ(partBase.load()->Start(1), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        partBase.load()->SetMicMode(c.software);
        ASSERT_EQ(partAudio.load()->EnableLevelMonitor(c.listen), 0);
        // The voice goes on until both places have been measured, however slowly a busy machine gets there.
        std::vector<std::int16_t> voice(30 * kRate);
        for (std::size_t i = 0; i < voice.size(); ++i)
            voice[i] =
                static_cast<std::int16_t>(10000 * std::sin(2 * std::numbers::pi * kVoiceHertz * i / kRate));
        m_daemon.PipeWrite(voice);
        // Long enough that a voice a busy machine lets through late still fills enough windows.
        const std::vector<std::int16_t> heard = RecordSpeakers(2 * kRate, kRate / 2);
        blocks.Arm(kRate / 2);
        ASSERT_TRUE(blocks.full.Wait());
        EXPECT_EQ(SteadyAmplitude(heard, kVoiceHertz) > 0.1, c.onSpeakers);
        EXPECT_EQ(SteadyAmplitude(blocks.Samples(), kVoiceHertz) > 0.1, c.inOutput);
        EXPECT_EQ((blocks.Flags() & SOFTMIX_FLAG_SOFT_MIXING) != 0, c.software);
        m_daemon.PipeClear();
    }
    partSoftMixOutput.load()->RemoveWriteListener();
}

// Tone bursts through the microphone with software mixing: in the KTV room each burst rings on after it ends
// on the speakers; with the reverb switched off the speakers fall silent with the voice.
TEST_F(SoundModuleDaemonTest, TheReverbRingsOnAfterEachBurstOfVoiceOnlyWhileItIsOn) {
    StartDaemon(PulseSources{true, {}, false});
    partBase.load()->SetMicMode(true);
    ASSERT_EQ(partBase.load()->Start(1), 0);
    IPartAudio* audio = partAudio;
    audio->EnableEffects(true);
    ASSERT_EQ(audio->SetStringParameter("LINE_reverbIRSelect", "KTV"), 0);
    ASSERT_EQ(audio->SetParameter("LINE_reverbType", 1.0f), 0);
    struct Case {
        const char* what;
        float reverb;
        bool ringsOn;
    };
    // Off first, so that no tail of the room is left over when it is measured.
    const Case cases[] = {{"reverb off", 0.0f, false}, {"KTV reverb", 1.0f, true}};
    constexpr int kWindow = kRate / 100;
    sound::SoundSystem observer(m_daemon.Server());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(audio->SetParameter("LINE_enableReverb", c.reverb), 0);
        // The speakers are recorded from before the voice starts until a second after the last of it has gone
        // into the microphone, however late a busy machine gets it there.
        Tape tape;
        auto stream = observer.CreateCapture(std::string(PulseDaemon::kSink) + ".monitor",
                                             sound::StreamFormat{kRate, 2, 20}, &tape);
        ASSERT_TRUE(stream->Start());
        ASSERT_TRUE(tape.WaitForFrames(1));
        // Four bursts: 200 ms of 1 kHz, then 600 ms of silence.
        std::vector<std::int16_t> voice;
        for (int burst = 0; burst < 4; ++burst) {
            for (int i = 0; i < kRate / 5; ++i)
                voice.push_back(
                    static_cast<std::int16_t>(10000 * std::sin(2 * std::numbers::pi * 1000 * i / kRate)));
            voice.insert(voice.end(), kRate * 3 / 5, 0);
        }
        m_daemon.PipeWrite(voice);
        for (const auto until = std::chrono::steady_clock::now() + kWaitLimit;
             !m_daemon.PipeIdle() && std::chrono::steady_clock::now() < until;)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ASSERT_TRUE(m_daemon.PipeIdle());
        ASSERT_TRUE(tape.WaitForFrames(tape.Frames() + kRate));
        stream->Stop();
        // Where the room rings, digital silence is only ever a hole the machine left, and it is left out: the
        // bursts of a room that does not ring run together then, with no end to find.
        const std::vector<std::int16_t> heard = c.ringsOn ? WithoutHoles(tape.Samples()) : tape.Samples();
        // The left channel's level in 10 ms windows. A burst ends where a loud window is followed by 200 ms
        // without one (a hole from a busy machine inside a burst is not an end).
        std::vector<double> level;
        for (std::size_t at = 0; at + kWindow <= heard.size() / 2; at += kWindow) {
            double sum = 0;
            for (std::size_t i = at; i < at + kWindow; ++i)
                sum += static_cast<double>(heard[2 * i]) * heard[2 * i];
            level.push_back(std::sqrt(sum / kWindow));
        }
        constexpr double kLoud = 5000;
        int ends = 0;
        for (std::size_t w = 1; w + 20 < level.size(); ++w) {
            if (level[w - 1] < kLoud) continue;
            if (std::any_of(level.begin() + static_cast<std::ptrdiff_t>(w),
                            level.begin() + static_cast<std::ptrdiff_t>(w + 20),
                            [](double l) { return l >= kLoud; }))
                continue;
            ++ends;
            // 50 to 150 ms after the burst: -50 dBFS is a tail, digital silence is none.
            double after = 0;
            for (std::size_t k = w + 5; k <= w + 15; ++k) after = std::max(after, level[k]);
            if (c.ringsOn) {
                EXPECT_GT(after, 100.0) << "burst end at window " << w;
            } else {
                EXPECT_LT(after, 10.0) << "burst end at window " << w;
            }
        }
        EXPECT_GE(ends, 2) << "bursts heard apart (with no tail between them they run together)";
    }
}

TEST_F(SoundModuleDaemonTest, LoudSourcesTogetherSaturateAndNeverWrap) {
    StartDaemon(PulseSources{true, {}, false});
    const std::string song = ToneClip("song.mp4", 1000, 12);
    Blocks blocks;
    partSoftMixOutput.load()->SetWriteListener(&blocks);
    partBase.load()->SetMicMode(true);
    ASSERT_EQ(partPlayerBase.load()->Open(song.c_str(), 1, 0, 0.0f, 0.0f), PLAYER_OPEN_OK);
    ASSERT_EQ(partPlayerBase.load()->Play(), 0);
    // A voice at nearly full scale: with the song on top the sum passes both ends of the range.
    std::vector<std::int16_t> voice(10 * kRate);
    for (std::size_t i = 0; i < voice.size(); ++i)
        voice[i] = static_cast<std::int16_t>(30000 * std::sin(2 * std::numbers::pi * 3000.0 * i / kRate));
    m_daemon.PipeWrite(voice);
    const std::vector<std::int16_t> heard = RecordSpeakers(kRate / 2, kRate);
    blocks.Arm(kRate / 4);
    ASSERT_TRUE(blocks.full.Wait());
    partPlayerBase.load()->Stop();
    partSoftMixOutput.load()->RemoveWriteListener();
    for (const auto& [what, samples] :
         {std::pair{"speakers", heard}, std::pair{"soft-mix output", blocks.Samples()}}) {
        SCOPED_TRACE(what);
        const auto [low, high] = std::minmax_element(samples.begin(), samples.end());
        EXPECT_EQ(*high, 32767) << "the sum is held at the top";
        EXPECT_EQ(*low, -32768) << "and at the bottom";
        // A wrapped sum jumps across the range from one sample to the next of its channel at every peak that
        // passes an end: thousands of times a second. Voice samples a busy machine dropped make a few single
        // jumps where the sine goes on at another phase.
        int jumps = 0;
        for (std::size_t i = 2; i < samples.size(); ++i)
            if (std::abs(samples[i] - samples[i - 2]) > 40000) ++jumps;
        EXPECT_LT(jumps, 10);
    }
}

TEST_F(SoundModuleDaemonTest, WhileASongPlaysTheMediaFilesSoundStaysOut) {
    StartDaemon(PulseSources{true, {}, false});
    const std::string media = ToneClip("media.mp4", 1000, 12);
    Blocks blocks;
    partSoftMixOutput.load()->SetWriteListener(&blocks);
    IPartPlayerAdv* player = partPlayerAdv;
    ASSERT_EQ(player->OpenMedia(media.c_str(), 0, 0.0f, 0.0f), PLAYER_OPEN_OK);
    ASSERT_EQ(player->PlayMedia(), 0);
    for (const bool idle : {true, false, true}) {
        SCOPED_TRACE(idle ? "no song" : "a song plays");
        player->SetSongIdle(idle);
        // Past what was mixed before the change.
        blocks.Arm(kRate / 2);
        ASSERT_TRUE(blocks.full.Wait());
        blocks.Arm(kRate / 2);
        ASSERT_TRUE(blocks.full.Wait());
        EXPECT_EQ(SteadyAmplitude(blocks.Samples(), 1000) > 0.1, idle);
    }
    player->StopMedia();
    partSoftMixOutput.load()->RemoveWriteListener();
}

TEST_F(SoundModuleDaemonTest, AClipReportsItsEndAndStopsOnItsPad) {
    StartDaemon(PulseSources{true, {}, false});
    const std::string clip = ToneClip("clip.mp4", 440, 1);
    IPartPlayerAdv* player = partPlayerAdv;
    Statuses statuses;
    player->SetClipStatusListener(&statuses);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_EQ(player->OpenClip(clip.c_str(), 0, 0.0f, 0.0f), 0);
        ASSERT_EQ(player->PlayClip(), 0);
        ASSERT_TRUE(statuses.ended.Wait());
        statuses.ended.Reset();
        player->StopClip();
    }
    player->SetClipStatusListener(nullptr);
    const std::vector<int> once = {PLAYER_STATUS_OPENING, PLAYER_STATUS_STARTED, PLAYER_STATUS_END,
                                   PLAYER_STATUS_STOPPED};
    std::vector<int> expected = once;
    expected.insert(expected.end(), once.begin(), once.end());
    EXPECT_EQ(statuses.Seen(), expected);
}

TEST_F(SoundModuleDaemonTest, ListenersRemovedWhileBlocksFlowAreNeverCalledAgain) {
    StartDaemon(PulseSources{true, {}, false});
    auto going = std::make_unique<Blocks>();
    Blocks staying;
    IPartSoftMixOutput* output = partSoftMixOutput;
    output->SetWriteListener(going.get());
    ASSERT_EQ(partBase.load()->Start(1), 0);
    going->Arm(kBlocksToSee * 2048);
    ASSERT_TRUE(going->full.Wait());
    output->SetWriteListener(&staying);
    going->removed = true;
    EXPECT_EQ(going->late.load(), 0);
    going.reset();
    staying.Arm(kBlocksToSee * 2048);
    ASSERT_TRUE(staying.full.Wait());
    output->RemoveWriteListener();
}

TEST_F(SoundModuleDaemonTest, TheVocalSwitchOfAModeZeroSongPicksASide) {
    StartDaemon(PulseSources{true, {}, false});
    // The vocal on the left, the accompaniment on the right.
    const std::string song = (m_dir / "song.wav").string();
    WriteWav(song, StereoTone(500, 1500, 0.3, 8));
    IPartPlayerBase* player = partPlayerBase;
    player->SetInitialState(0);
    ASSERT_EQ(player->Open(song.c_str(), 0, 0, 0.0f, 0.0f), PLAYER_OPEN_OK);
    ASSERT_EQ(player->Play(), 0);
    for (const bool accompaniment : {false, true, false}) {
        SCOPED_TRACE(accompaniment ? "accompaniment" : "vocal");
        player->SetPause(accompaniment);
        // Past what was queued before the switch.
        const std::vector<std::int16_t> heard = RecordSpeakers(kRate / 4, kRate / 2);
        const double wanted = accompaniment ? 1500 : 500, other = accompaniment ? 500 : 1500;
        EXPECT_TRUE(sound_testing::ToneDominates(heard, 2, kRate, wanted, {other}));
    }
    player->Stop();
}

TEST_F(SoundModuleDaemonTest, AClickIsHeardWhenThePositionReadsItsTime) {
    StartDaemon(PulseSources{true, {}, false});
    // Two milliseconds of a loud square at 2.000 s after silence, and a soft hum from 10 ms later on, in
    // which a hole shows. (Under a hum before it, the key shift can smooth the click away.)
    std::vector<std::int16_t> samples = StereoTone(500, 500, 0.05, 4);
    std::fill(samples.begin(), samples.begin() + (2 * kRate + kRate / 100) * 2, 0);
    for (int i = 0; i < kRate / 500; ++i) {
        const std::int16_t value = (i / 20) % 2 ? 24000 : -24000;
        samples[(2 * kRate + i) * 2] = value;
        samples[(2 * kRate + i) * 2 + 1] = value;
    }
    const std::string song = (m_dir / "click.wav").string();
    WriteWav(song, samples);

    // With the key shifted the click comes through SoundTouch, which holds some of the song back: the
    // position still reads the click's time when it is heard.
    struct Case {
        const char* what;
        bool shift;
        float semitones;
    };
    const Case cases[] = {{"as recorded", false, 0.0f},
                          {"two semitones up", true, 2.0f},
                          {"three semitones down", true, -3.0f}};
    sound::SoundSystem observer(m_daemon.Server());
    IPartPlayerBase* player = partPlayerBase;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        player->EnableKeyShift(c.shift);
        player->SetKeyShift(c.semitones);
        EXPECT_EQ(player->IsKeyShiftOn(), c.shift);
        // The song is played again while a busy machine leaves too few blocks on time to tell.
        std::optional<double> ahead;
        for (int play = 0; play < 5 && !ahead; ++play) {
            ClickWatch watch;
            auto stream = observer.CreateCapture(std::string(PulseDaemon::kSink) + ".monitor",
                                                 sound::StreamFormat{kRate, 2, 5}, &watch);
            ASSERT_TRUE(stream->Start());
            ASSERT_TRUE(watch.quiet.Wait());
            ASSERT_EQ(player->Open(song.c_str(), 1, 0, 0.0f, 0.0f), PLAYER_OPEN_OK);
            ASSERT_EQ(player->Play(), 0);
            ASSERT_TRUE(watch.found.Wait());
            stream->Stop();
            player->Stop();
            ahead = watch.Ahead();
        }
        ASSERT_TRUE(ahead) << "the click was never heard with enough blocks on time";
        EXPECT_NEAR(*ahead, 0.0, 0.05) << "seconds the position reads ahead of the click heard";
    }
    player->SetInitialState(0);
    EXPECT_FALSE(player->IsKeyShiftOn());
}

TEST_F(SoundModuleDaemonTest, TheMicrophoneLevelIsItsPeakInHundredths) {
    StartDaemon(PulseSources{true, {}, false});
    MicLevels levels;
    partAudio.load()->SetMicValueListener(&levels);
    partBase.load()->StartLevelMonitor();
    std::vector<std::int16_t> voice(3 * kRate);
    for (std::size_t i = 0; i < voice.size(); ++i)
        voice[i] = static_cast<std::int16_t>(16384 * std::sin(2 * std::numbers::pi * 440.0 * i / kRate));
    m_daemon.PipeWrite(voice);
    ASSERT_TRUE(levels.enough.Wait());
    partAudio.load()->SetMicValueListener(nullptr);
    partBase.load()->StopLevelMonitor();
    const std::vector<int> seen = levels.Levels();
    EXPECT_NEAR(*std::max_element(seen.begin(), seen.end()), 50, 1);
    EXPECT_FALSE(partBase.load()->IsRunning()) << "the meter runs without the mix";
}

// Keeps the grade part's song records and the row scores its line records carry.
class SongGrades : public IAvGradeListener {
public:
    void OnLineGrade(const LineGradeRecord* record) override {
        std::lock_guard<std::mutex> lock(m_lock);
        if (record->scoredRow >= 0) rowScores.push_back(record->rowScore);
    }
    void OnSongGrade(const SongGradeRecord* record) override {
        std::lock_guard<std::mutex> lock(m_lock);
        songs.push_back(*record);
        done.Set();
    }
    std::vector<SongGradeRecord> Songs() {
        std::lock_guard<std::mutex> lock(m_lock);
        return songs;
    }
    std::vector<float> RowScores() {
        std::lock_guard<std::mutex> lock(m_lock);
        return rowScores;
    }
    Flag done;

private:
    std::mutex m_lock;
    std::vector<SongGradeRecord> songs;
    std::vector<float> rowScores;
};

// An idle mix keeps the microphone closed; each place the voice can go opens it while it takes the voice, and
// it closes again when the last of them lets go.
TEST_F(SoundModuleDaemonTest, TheMicrophoneIsOpenOnlyWhileItsVoiceGoesSomewhere) {
    StartDaemon(PulseSources{true, {}, false});
    const auto settlesAt = [&](int expected) { return CaptureStreamsSettleAt(expected); };
    IPartBase* base = partBase.load();
    IPartAudio* audio = partAudio.load();
    ISoundModuleManager* manager = soundModuleManager.load();
    ASSERT_EQ(base->Start(1), 0);
    EXPECT_EQ(settlesAt(0), 0) << "an idle mix";
    MicLevels levels;
    SongGrades grades;
    // The scoring wants the voice only while it has a song to score.
    const std::string pitchFile = (m_dir / "song.dat").string();
    testing_support::WriteFileBytes(pitchFile,
                                    "VEXAPITCH 1\nrow 100 500\nword 100 500 la\nnote 100 500 60\n");
    ASSERT_EQ(manager->InitGradeModule(&grades, m_dir.path().string().c_str()), 0);
    ASSERT_EQ(manager->GetIPartGrade()->Enable(1), 0);
    EXPECT_EQ(settlesAt(0), 0) << "the grade module with nothing to score";
    manager->UninitGradeModule();
    struct Case {
        const char* what;
        std::function<void()> open, close;
    };
    const Case cases[] = {
        {"software mixing", [&] { base->SetMicMode(true); }, [&] { base->SetMicMode(false); }},
        {"listening through", [&] { ASSERT_EQ(audio->EnableLevelMonitor(true), 0); },
         [&] { ASSERT_EQ(audio->EnableLevelMonitor(false), 0); }},
        {"the microphone's level", [&] { audio->SetMicValueListener(&levels); },
         [&] { audio->SetMicValueListener(nullptr); }},
        {"the meter", [&] { base->StartLevelMonitor(); }, [&] { base->StopLevelMonitor(); }},
        {"the scoring, with a song to score",
         [&] {
             ASSERT_EQ(manager->InitGradeModule(&grades, m_dir.path().string().c_str()), 0);
             ASSERT_EQ(manager->GetIPartGrade()->Enable(1), 0);
             SongGradeData* handle = nullptr;
             ASSERT_EQ(manager->GetIPartGrade()->LoadPitchData(pitchFile.c_str(), &handle), 0);
         },
         [&] { manager->UninitGradeModule(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.open();
        EXPECT_EQ(settlesAt(1), 1);
        c.close();
        EXPECT_EQ(settlesAt(0), 0);
    }
    // Two at once: the microphone stays open until the second lets go.
    base->SetMicMode(true);
    audio->SetMicValueListener(&levels);
    base->SetMicMode(false);
    EXPECT_EQ(settlesAt(1), 1);
    audio->SetMicValueListener(nullptr);
    EXPECT_EQ(settlesAt(0), 0);
}

// The singer heard through the room: the song's own sound is a voice singing the song's notes, and the
// microphone is the speakers' monitor. With hardware mixing the voice is not played again, so what the grade
// part hears is the song as played, late by the way out and back in; it must still score as sung in time.
TEST_F(SoundModuleDaemonTest, ASongSungByItsOwnSoundScoresHighThroughTheRoom) {
    StartDaemon(PulseSources{false, {}, true});
    struct Note {
        int start, end;
        double midi;
    };
    // Three rows after a second of silence (the monitor loses the start of a stream).
    const std::vector<std::vector<Note>> rows = {
        {{1000, 1400, 57}, {1400, 1800, 60}, {1800, 2200, 62}, {2200, 2800, 64}},
        {{3200, 3600, 64}, {3600, 4000, 62}, {4000, 4400, 60}, {4400, 5000, 57}},
        {{5400, 6000, 59}, {6000, 6800, 55}},
    };
    std::string pitchText = "VEXAPITCH 1\n";
    for (const auto& row : rows) {
        pitchText += "row " + std::to_string(row.front().start) + " " + std::to_string(row.back().end) + "\n";
        for (const Note& n : row) {
            pitchText += "word " + std::to_string(n.start) + " " + std::to_string(n.end) + " la\n";
            pitchText += "note " + std::to_string(n.start) + " " + std::to_string(n.end) + " " +
                         std::to_string(static_cast<int>(n.midi)) + "\n";
        }
    }
    const std::string pitchFile = (m_dir / "song.dat").string();
    testing_support::WriteFileBytes(pitchFile, pitchText);
    // The voice: a fundamental with three harmonics and a 5 Hz vibrato of +/-15 cents, on both channels.
    std::vector<std::int16_t> samples(static_cast<std::size_t>(8 * kRate) * 2, 0);
    double phase = 0;
    for (std::size_t i = 0; i < samples.size() / 2; ++i) {
        const double ms = i * 1000.0 / kRate;
        double midi = 0;
        for (const auto& row : rows)
            for (const Note& n : row)
                if (ms >= n.start && ms < n.end) midi = n.midi;
        if (midi == 0) continue;
        const double vibrato = 0.15 * std::sin(2 * std::numbers::pi * 5.0 * ms / 1000.0);
        phase += 2 * std::numbers::pi * 440.0 * std::pow(2.0, (midi + vibrato - 69.0) / 12.0) / kRate;
        const double value = 0.3 * (std::sin(phase) + 0.5 * std::sin(2 * phase) + 0.3 * std::sin(3 * phase) +
                                    0.2 * std::sin(4 * phase));
        samples[2 * i] = samples[2 * i + 1] = static_cast<std::int16_t>(32767 * value);
    }
    const std::string song = (m_dir / "sung.wav").string();
    WriteWav(song, samples);

    ISoundModuleManager* manager = soundModuleManager.load();
    ASSERT_NE(manager, nullptr);
    // The microphone here is a remapped monitor, whose own stream the daemon lists.
    const int idleCaptures = CaptureStreams();
    SongGrades grades;
    ASSERT_EQ(manager->InitGradeModule(&grades, m_dir.path().string().c_str()), 0);
    IPartGrade* grade = manager->GetIPartGrade();
    ASSERT_NE(grade, nullptr);
    ASSERT_EQ(grade->Enable(1), 0);
    SongGradeData* handle = nullptr;
    ASSERT_EQ(grade->LoadPitchData(pitchFile.c_str(), &handle), 0);
    partBase.load()->SetMicMode(false);
    ASSERT_EQ(partBase.load()->Start(1), 0);
    IPartPlayerBase* player = partPlayerBase;
    ASSERT_EQ(player->Open(song.c_str(), 1, 0, 0.0f, 0.0f), PLAYER_OPEN_OK);
    ASSERT_EQ(player->Play(), 0);
    const bool graded = grades.done.Wait();
    // Scored whole, the song needs the microphone no more (the grade module stays).
    EXPECT_EQ(CaptureStreamsSettleAt(idleCaptures), idleCaptures);
    player->Stop();
    manager->UninitGradeModule();
    ASSERT_TRUE(graded) << "no song record";

    const std::vector<SongGradeRecord> songs = grades.Songs();
    ASSERT_EQ(songs.size(), 1u);
    std::ostringstream rowText;
    for (float score : grades.RowScores()) rowText << score << " ";
    EXPECT_EQ(songs[0].rowsScored, 3) << rowText.str();
    EXPECT_GE(songs[0].total, 850.0f) << "rows: " << rowText.str();
}

}  // namespace
