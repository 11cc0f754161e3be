// Plays a client of the program's audio and score channel: finds the channel's message-only window, registers
// its own window, asks for the audio, writes every 48 kHz block it is told of to a WAV file, checks the
// marker of the most recent package and prints the score block when it changes. What it receives goes to
// standard output, one line each:
//   soundtest <flag>                       blocksize <bytes>
//   block <ring offset> <tag>              package <start> <L1> <L2>   or   package bad <start>
//   score <v1> <v2> <v3> <v4> <v5> <v6> <name>
// Lines on standard input drive it: "register", "unregister", "start", "stop", the requests a client makes
// of the program's windows, "showsource" (the song page) and "showsoundtest" (the sound test), and the
// mixing switch, "softmixon" (the voice mixed into what the clients take) and "softmixoff", each answered
// with "done <command>" once it is posted; at the input's end it unregisters, stops the feed,
// finishes the WAV file and exits.
//
// usage: ClientAudioReader [--wav FILE] [--no-start]
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "platform/sys/FileMapping.h"
#include "platform/sys/Sync.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowClass.h"
#include "platform/ui/WindowMessages.h"

namespace {

constexpr UINT kRegister = WM_USER + 100;
constexpr UINT kUnregister = WM_USER + 101;
constexpr UINT kStart = WM_USER + 102;
constexpr UINT kBlockSize = WM_USER + 103;
constexpr UINT kStop = WM_USER + 104;
constexpr UINT kAudioData = WM_USER + 106;
constexpr UINT kTotalGrade = WM_USER + 109;
constexpr UINT kSoundTestState = WM_USER + 110;
constexpr UINT kSoftMix = WM_USER + 111;
constexpr UINT kShowSource = WM_USER + 112;
constexpr UINT kShowSoundTest = WM_USER + 113;
// Commands from the standard input thread to the window.
constexpr UINT kCommand = WM_APP + 1;
constexpr UINT kInputEnded = WM_APP + 2;

constexpr DWORD kPackageSize = 882000;
constexpr DWORD kPackageHeader = 856;
constexpr DWORD kAudioSize = 718204;
constexpr DWORD kAudioRing = 334204;
constexpr DWORD kAudioRingSize = 384000;
constexpr DWORD kBlock = 13824;

struct Reader {
    HWND self = nullptr;
    HWND channel = nullptr;
    const BYTE* packages = nullptr;
    const BYTE* audio = nullptr;
    std::vector<BYTE> samples;
};
Reader reader;

void Say(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

std::uint32_t Word(const BYTE* at) {
    std::uint32_t value;
    std::memcpy(&value, at, 4);
    return value;
}

// Bytes of the package ring from a ring offset, across its end.
void ReadRing(const BYTE* ring, DWORD ringSize, std::uint64_t at, BYTE* out, DWORD count) {
    for (DWORD i = 0; i < count; ++i) out[i] = ring[(at + i) % ringSize];
}

void CheckPackage() {
    const BYTE* ring = reader.packages + kPackageHeader;
    const DWORD ringSize = kPackageSize - kPackageHeader;
    const std::uint32_t start = Word(reader.packages + 8);
    if (Word(reader.packages + 12) == 0 && start == 0) return;  // nothing written yet
    if (start >= ringSize) {
        Say("package bad " + std::to_string(start));
        return;
    }
    BYTE head[12];
    ReadRing(ring, ringSize, start, head, sizeof head);
    if (std::memcmp(head, "PIDAUDIO", 8) != 0) {
        Say("package bad " + std::to_string(start));
        return;
    }
    const std::uint32_t first = Word(head + 8);
    BYTE second[4];
    ReadRing(ring, ringSize, std::uint64_t{start} + 12 + first, second, 4);
    Say("package " + std::to_string(start) + " " + std::to_string(first) + " " +
        std::to_string(Word(second)));
}

void PrintScore() {
    const BYTE* score = reader.packages + 36;
    std::string line = "score";
    for (int i = 0; i < 6; ++i) line += " " + std::to_string(static_cast<std::int32_t>(Word(score + 4 * i)));
    char name[261] = {};
    std::memcpy(name, reader.packages + 60, 260);
    Say(line + " " + name);
}

const char* const kCommands[] = {"register",   "unregister",    "start",     "stop",
                                 "showsource", "showsoundtest", "softmixon", "softmixoff"};
const UINT kCommandMessages[] = {kRegister,   kUnregister,    kStart,   kStop,
                                 kShowSource, kShowSoundTest, kSoftMix, kSoftMix};
// The commands that name this program's window in wParam, and the switch's setting in lParam.
constexpr bool kNamesSelf[] = {true, true, true, false, false, false, false, false};
constexpr LPARAM kSetting[] = {0, 0, 0, 0, 0, 0, 1, 0};

// Posted, never sent: the channel's thread may itself be waiting for this program's output.
void Command(std::size_t index) {
    const WPARAM self = kNamesSelf[index] ? reinterpret_cast<WPARAM>(reader.self) : 0;
    if (!PostMessage(reader.channel, kCommandMessages[index], self, kSetting[index]))
        std::fprintf(stderr, "could not post %s to the channel\n", kCommands[index]);
}

LRESULT ReaderProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case kSoundTestState:
            Say("soundtest " + std::to_string(lParam));
            return 0;
        case kBlockSize:
            Say("blocksize " + std::to_string(lParam));
            return 0;
        case kAudioData: {
            const std::uint64_t at = wParam;
            if (at >= kAudioRingSize) {
                Say("block bad " + std::to_string(at));
                return 0;
            }
            const std::size_t old = reader.samples.size();
            reader.samples.resize(old + kBlock);
            ReadRing(reader.audio + kAudioRing, kAudioRingSize, at, reader.samples.data() + old, kBlock);
            Say("block " + std::to_string(at) + " " + std::to_string(lParam));
            CheckPackage();
            return 0;
        }
        case kTotalGrade:
            PrintScore();
            return 0;
        case kCommand:
            Command(static_cast<std::size_t>(wParam));
            Say(std::string("done ") + kCommands[wParam]);
            return 0;
        case kInputEnded:
            PostQuitMessage(0);
            return 0;
        default:
            return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

bool WriteWav(const char* path, const std::vector<BYTE>& data, WORD channels) {
    FILE* file = std::fopen(path, "wb");
    if (!file) return false;
    const auto size = static_cast<std::uint32_t>(data.size());
    const std::uint32_t rate = 48000, byteRate = rate * channels * 2, chunk = 36 + size, fmtSize = 16;
    const WORD pcm = 1, align = static_cast<WORD>(channels * 2), bits = 16;
    bool ok = std::fwrite("RIFF", 1, 4, file) == 4 && std::fwrite(&chunk, 4, 1, file) == 1 &&
              std::fwrite("WAVEfmt ", 1, 8, file) == 8 && std::fwrite(&fmtSize, 4, 1, file) == 1 &&
              std::fwrite(&pcm, 2, 1, file) == 1 && std::fwrite(&channels, 2, 1, file) == 1 &&
              std::fwrite(&rate, 4, 1, file) == 1 && std::fwrite(&byteRate, 4, 1, file) == 1 &&
              std::fwrite(&align, 2, 1, file) == 1 && std::fwrite(&bits, 2, 1, file) == 1 &&
              std::fwrite("data", 1, 4, file) == 4 && std::fwrite(&size, 4, 1, file) == 1 &&
              (data.empty() || std::fwrite(data.data(), 1, data.size(), file) == data.size());
    ok = std::fclose(file) == 0 && ok;
    return ok;
}

const void* MapNamed(const wchar_t* name, DWORD size) {
    HANDLE mapping = OpenFileMapping(FILE_MAP_READ, FALSE, name);
    if (!mapping) return nullptr;
    if (sys::GetMappingSize(mapping) < size) return nullptr;
    return MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, size);
}

}  // namespace

int main(int argc, char** argv) {
    const char* wav = nullptr;
    bool start = true;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--wav" && i + 1 < argc) {
            wav = argv[++i];
        } else if (argument == "--no-start") {
            start = false;
        } else {
            std::fprintf(stderr,
                         "unknown argument \"%s\"\nusage: ClientAudioReader [--wav FILE] [--no-start]\n",
                         argv[i]);
            return 2;
        }
    }
    reader.channel = FindWindowEx(HWND_MESSAGE, nullptr, L"575CC512-35C6-458b-8D53-64686F97433F",
                                  L"87BED611-5FA3-40e5-96B1-AAAC3EB11EC2");
    reader.packages =
        static_cast<const BYTE*>(MapNamed(L"8598F863-FC74-4801-B455-B5CA0443F70D", kPackageSize));
    reader.audio = static_cast<const BYTE*>(MapNamed(L"837C51A7-AD50-4c7e-A12C-9C2868F9F495", kAudioSize));
    if (!reader.channel || !reader.packages || !reader.audio) {
        std::fprintf(stderr, "no client audio channel is running\n");
        return 3;
    }
    WNDCLASS wc;
    wc.lpfnWndProc = ReaderProc;
    wc.lpszClassName = L"VexaClientAudioReader";
    if (!RegisterClass(&wc)) return 4;
    // What the channel sends this window from the program's process.
    constexpr UINT kFromChannel[] = {kBlockSize, kAudioData, kTotalGrade, kSoundTestState};
    (void)ui::AcceptMessagesFromOutside(L"VexaClientAudioReader", kFromChannel, std::size(kFromChannel));
    reader.self = CreateWindowEx(0, L"VexaClientAudioReader", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                 nullptr, nullptr);
    if (!reader.self) return 4;
    Command(0);
    if (start) Command(2);
    Say("ready");

    std::thread input([] {
        char line[256];
        while (std::fgets(line, sizeof line, stdin)) {
            std::string text = line;
            while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
            for (WPARAM i = 0; i < std::size(kCommands); ++i) {
                if (text == kCommands[i]) (void)PostMessage(reader.self, kCommand, i, 0);
            }
        }
        (void)PostMessage(reader.self, kInputEnded, 0, 0);
    });
    MSG msg;
    while (GetMessage(&msg, nullptr, 0, 0) > 0) DispatchMessage(&msg);
    input.join();
    Command(1);
    Command(3);
    DestroyWindow(reader.self);
    WORD channels = 0;
    std::memcpy(&channels, reader.audio, 2);
    if (wav && !WriteWav(wav, reader.samples, channels)) {
        std::fprintf(stderr, "could not write %s\n", wav);
        return 5;
    }
    return 0;
}
