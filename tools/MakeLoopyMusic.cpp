// Writes the audio settings page's test sound: a few seconds of a plucked four-chord loop over a soft bass,
// 16-bit stereo at 44.1 kHz, made at build time so that no recording is kept in the tree.
//   MakeLoopyMusic <output.wav>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <vector>

namespace {

constexpr int kRate = 44100;
constexpr double kPi = 3.14159265358979323846;

void PutLe(std::ofstream& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.put(static_cast<char>((value >> (8 * i)) & 0xFF));
}

double Midi(int note) {
    return 440.0 * std::pow(2.0, (note - 69) / 12.0);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: MakeLoopyMusic <output.wav>\n");
        return 2;
    }
    // Four bars of four beats at 120 beats a minute; each bar a chord, arpeggiated in eighths.
    const int chords[4][3] = {{60, 64, 67}, {57, 60, 64}, {53, 57, 60}, {55, 59, 62}};
    const double beat = 0.5;
    const int total = static_cast<int>(16 * beat * kRate);
    std::vector<std::int16_t> samples(static_cast<std::size_t>(total) * 2);
    for (int i = 0; i < total; ++i) {
        const double t = static_cast<double>(i) / kRate;
        const int bar = static_cast<int>(t / (4 * beat)) % 4;
        const int eighth = static_cast<int>(t / (beat / 2));
        const double sinceEighth = t - eighth * (beat / 2);
        const double sinceBar = t - std::floor(t / (4 * beat)) * (4 * beat);
        const double pluck =
            std::sin(2 * kPi * Midi(chords[bar][eighth % 3] + 12) * t) * std::exp(-sinceEighth * 9);
        const double bass =
            std::sin(2 * kPi * Midi(chords[bar][0] - 12) * t) * (0.6 + 0.4 * std::exp(-sinceBar * 2));
        const double left = 0.45 * pluck + 0.35 * bass;
        const double right = 0.30 * pluck + 0.35 * bass;
        samples[2 * i] = static_cast<std::int16_t>(std::lround(left * 26000));
        samples[2 * i + 1] = static_cast<std::int16_t>(std::lround(right * 26000));
    }
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    const std::uint32_t dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    out.write("RIFF", 4);
    PutLe(out, 36 + dataBytes, 4);
    out.write("WAVEfmt ", 8);
    PutLe(out, 16, 4);
    PutLe(out, 1, 2);
    PutLe(out, 2, 2);
    PutLe(out, kRate, 4);
    PutLe(out, kRate * 4, 4);
    PutLe(out, 4, 2);
    PutLe(out, 16, 2);
    out.write("data", 4);
    PutLe(out, dataBytes, 4);
    for (std::int16_t s : samples) PutLe(out, static_cast<std::uint16_t>(s), 2);
    if (!out) {
        std::fprintf(stderr, "MakeLoopyMusic: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
