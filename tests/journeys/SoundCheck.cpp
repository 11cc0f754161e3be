#include "tests/journeys/SoundCheck.h"

#include <lame/lame.h>

#include <signal.h>

#include <cmath>
#include <fstream>
#include <iterator>

#include "tests/common/FindProgram.h"
#include "tests/journeys/ChildProcess.h"

namespace journeys {
namespace {

constexpr int kRate = 44100;

}  // namespace

bool WriteToneSong(const std::filesystem::path& path, double hertz, int seconds) {
    const std::size_t count = static_cast<std::size_t>(kRate) * seconds;
    std::vector<short> tone(count);
    for (std::size_t i = 0; i < count; ++i)
        tone[i] = static_cast<short>(12000 * std::sin(2 * M_PI * hertz * static_cast<double>(i) / kRate));
    lame_global_flags* lame = lame_init();
    if (!lame) return false;
    lame_set_in_samplerate(lame, kRate);
    lame_set_num_channels(lame, 2);
    lame_set_brate(lame, 128);
    bool ok = lame_init_params(lame) >= 0;
    std::vector<unsigned char> mp3(count * 5 / 4 + 7200);
    int written = 0;
    if (ok) {
        written = lame_encode_buffer(lame, tone.data(), tone.data(), static_cast<int>(count), mp3.data(),
                                     static_cast<int>(mp3.size()));
        ok = written >= 0;
    }
    if (ok) {
        const int tail =
            lame_encode_flush(lame, mp3.data() + written, static_cast<int>(mp3.size()) - written);
        ok = tail >= 0;
        written += ok ? tail : 0;
    }
    lame_close(lame);
    if (!ok) return false;
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(mp3.data()), written);
    return static_cast<bool>(file);
}

std::vector<std::int16_t> RecordSpeakers(const std::string& server, const std::filesystem::path& scratch,
                                         int seconds) {
    const std::filesystem::path raw = scratch / "speakers.raw";
    std::filesystem::remove(raw);
    Environment environment;
    environment.Set("PULSE_SERVER", server);
    environment.Set("HOME", scratch.string());
    ChildProcess recorder;
    // The server's own recording client writes raw samples to the file; it records until it is told to stop.
    if (!recorder.Start(testing_support::FindProgram("parec"),
                        {"--device=spk.monitor", "--raw", "--format=s16le", "--rate=44100", "--channels=1",
                         "--latency-msec=20", raw.string()},
                        environment, scratch, scratch / "parec.log"))
        return {};
    // A stretch of listening: the recorder runs for the time asked (it never ends by itself).
    (void)recorder.WaitForExit(std::chrono::seconds(seconds));
    recorder.Signal(SIGINT);
    recorder.WaitForExit(std::chrono::seconds(10));
    std::ifstream file(raw, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::vector<std::int16_t> samples(bytes.size() / 2);
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<std::int16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                               (static_cast<unsigned char>(bytes[2 * i + 1]) << 8));
    return samples;
}

double ToneLevel(const std::vector<std::int16_t>& samples, double hertz, int rate) {
    if (samples.empty()) return 0;
    double re = 0;
    double im = 0;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const double phase = 2 * M_PI * hertz * static_cast<double>(i) / rate;
        re += samples[i] * std::cos(phase);
        im += samples[i] * std::sin(phase);
    }
    return 2 * std::hypot(re, im) / static_cast<double>(samples.size()) / 32768.0;
}

}  // namespace journeys
