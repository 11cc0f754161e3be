// Writes the sound test's files into the program folder's TestSong folder: the two spoken-prompt stand-ins
// (a rising and a falling three-note chime), the ring between the steps (a two-tone chime), a short
// accompaniment in four chords that the user sings to, and its lyric. The lyric is RsLyric XML kept as plain
// text, which the lyric manager reads whatever key table the installed program holds; its lines fall on the
// accompaniment's bars. Run by the build:
//   MakeTestSong <TestSong folder>
// Exit status 0 when every file was written, 1 otherwise (named on stderr).
#include <lame/lame.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/base/TextConv.h"

namespace {

constexpr int kRate = 44100;
constexpr double kPi = 3.14159265358979323846;

// Stereo samples as floats in -1..1, both channels alike.
using Mono = std::vector<float>;

double NoteHz(int midi) {
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

// A bell-like note: a sine with a quieter octave, a quick attack and an exponential decay.
void AddChime(Mono& out, double at, double hz, double length, double gain) {
    const std::size_t first = static_cast<std::size_t>(at * kRate);
    const std::size_t count = static_cast<std::size_t>(length * kRate);
    for (std::size_t i = 0; i < count && first + i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double envelope = std::min(1.0, t / 0.005) * std::exp(-t * 3.5);
        const double wave = std::sin(2 * kPi * hz * t) + 0.3 * std::sin(2 * kPi * 2 * hz * t);
        out[first + i] += static_cast<float>(gain * envelope * wave);
    }
}

// A soft pad note: slow attack and release, two slightly detuned sines.
void AddPad(Mono& out, double at, double hz, double length, double gain) {
    const std::size_t first = static_cast<std::size_t>(at * kRate);
    const std::size_t count = static_cast<std::size_t>(length * kRate);
    for (std::size_t i = 0; i < count && first + i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double envelope = std::min({1.0, t / 0.08, (length - t) / 0.15});
        const double wave = std::sin(2 * kPi * hz * t) + std::sin(2 * kPi * hz * 1.003 * t);
        out[first + i] += static_cast<float>(gain * 0.5 * std::max(0.0, envelope) * wave);
    }
}

// A kick: a falling sine with a fast decay.
void AddKick(Mono& out, double at, double gain) {
    const std::size_t first = static_cast<std::size_t>(at * kRate);
    double phase = 0;
    for (std::size_t i = 0; i < kRate / 5 && first + i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        phase += 2 * kPi * (50 + 90 * std::exp(-t * 30)) / kRate;
        out[first + i] += static_cast<float>(gain * std::exp(-t * 18) * std::sin(phase));
    }
}

bool WriteMp3(const std::filesystem::path& path, const Mono& samples) {
    lame_global_flags* lame = lame_init();
    if (lame == nullptr) return false;
    lame_set_in_samplerate(lame, kRate);
    lame_set_num_channels(lame, 2);
    lame_set_brate(lame, 128);
    lame_set_quality(lame, 5);
    bool ok = lame_init_params(lame) >= 0;
    std::vector<short> left(samples.size());
    for (std::size_t i = 0; i < samples.size(); ++i)
        left[i] = static_cast<short>(std::lround(std::clamp(samples[i], -1.0f, 1.0f) * 32000.0f));
    std::vector<unsigned char> mp3(samples.size() * 5 / 4 + 7200);
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    ok = ok && static_cast<bool>(file);
    if (ok) {
        const int n = lame_encode_buffer(lame, left.data(), left.data(), static_cast<int>(left.size()),
                                         mp3.data(), static_cast<int>(mp3.size()));
        ok = n >= 0;
        if (ok) file.write(reinterpret_cast<const char*>(mp3.data()), n);
        const int tail = ok ? lame_encode_flush(lame, mp3.data(), static_cast<int>(mp3.size())) : -1;
        ok = ok && tail >= 0;
        if (ok) file.write(reinterpret_cast<const char*>(mp3.data()), tail);
    }
    lame_close(lame);
    return ok && static_cast<bool>(file);
}

Mono Silence(double seconds) {
    return Mono(static_cast<std::size_t>(seconds * kRate), 0.0f);
}

Mono Prompt(bool rising) {
    Mono out = Silence(1.8);
    const int notes[3] = {72, 76, 79};
    for (int i = 0; i < 3; ++i) AddChime(out, 0.1 + i * 0.3, NoteHz(notes[rising ? i : 2 - i]), 1.2, 0.3);
    return out;
}

Mono Ring() {
    Mono out = Silence(1.4);
    AddChime(out, 0.05, NoteHz(88), 1.2, 0.35);
    AddChime(out, 0.35, NoteHz(84), 1.0, 0.35);
    return out;
}

// The accompaniment: 96 beats a minute, one chord a bar (C, G, Am, F) twice, with a count-in bar first.
constexpr double kBar = 2.5;
constexpr int kBars = 9;

Mono Accompaniment() {
    Mono out = Silence(kBars * kBar + 0.5);
    const int chords[4][3] = {{60, 64, 67}, {55, 59, 62}, {57, 60, 64}, {53, 57, 60}};
    for (int bar = 0; bar < kBars; ++bar) {
        const double at = bar * kBar;
        for (int beat = 0; beat < 4; ++beat) AddKick(out, at + beat * kBar / 4, bar == 0 ? 0.5 : 0.35);
        if (bar == 0) continue;
        const int* chord = chords[(bar - 1) % 4];
        for (int k = 0; k < 3; ++k) AddPad(out, at, NoteHz(chord[k]), kBar, 0.08);
        AddPad(out, at, NoteHz(chord[0] - 24), kBar, 0.12);
    }
    return out;
}

// One lyric line a bar after the count-in, each character a word of equal share.
std::string LyricXml() {
    const wchar_t* lines[] = {L"美声美色畅享视听", L"跟着节拍一起唱", L"麦克风里传出歌声",
                              L"音乐混进你的声音", L"录下来再听一遍", L"唱得真好再来一次",
                              L"谢谢你的参与",     L"试唱到此结束"};
    std::string xml =
        "<RsLyric Version=\"1.0\"><SongInfo><name va=\"试唱\"/><singer va=\"Vexa\"/></SongInfo><lyric>";
    char number[64];
    for (int i = 0; i < 8; ++i) {
        const std::wstring text = lines[i];
        const double start = (i + 1) * kBar;
        const double share = (kBar - 0.3) / static_cast<double>(text.size());
        xml += "<line>";
        for (std::size_t k = 0; k < text.size(); ++k) {
            const double b = start + static_cast<double>(k) * share;
            std::snprintf(number, sizeof number, "\" b=\"%.3f\" e=\"%.3f\"/>", b, b + share);
            xml += "<word ly=\"" + text::WideToUtf8(text.substr(k, 1)) + number;
        }
        xml += "</line>";
    }
    xml += "</lyric></RsLyric>";
    return xml;
}

bool WriteLyric(const std::filesystem::path& path) {
    const std::string xml = LyricXml();
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(xml.data(), static_cast<std::streamsize>(xml.size()));
    return static_cast<bool>(file);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: MakeTestSong <TestSong folder>\n");
        return 1;
    }
    const std::filesystem::path folder = argv[1];
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    bool ok = true;
    const auto check = [&ok](bool written, const std::filesystem::path& path) {
        if (!written) {
            std::fprintf(stderr, "MakeTestSong: cannot write %s\n", path.string().c_str());
            ok = false;
        }
    };
    check(WriteMp3(folder / "Prompt1.mp3", Prompt(true)), folder / "Prompt1.mp3");
    check(WriteMp3(folder / "Prompt2.mp3", Prompt(false)), folder / "Prompt2.mp3");
    check(WriteMp3(folder / "Ring.mp3", Ring()), folder / "Ring.mp3");
    check(WriteMp3(folder / "SoftMixWave.mp3", Accompaniment()), folder / "SoftMixWave.mp3");
    check(WriteLyric(folder / "SoftMixWave.rar"), folder / "SoftMixWave.rar");
    return ok ? 0 : 1;
}
