// VirtualCameraReader: plays the virtual-camera driver's side of the program's output. It creates the frame
// mapping, opens or creates the control block, asks for an output size, tells a running program to re-open
// the frame mapping, and reads a frame every time the program raises FrameReady. It prints one line per
// second and, at the end, "frames=N width=W height=H".
//
//   VirtualCameraReader [--frames N] [--seconds S] [--size WxH] [--save FOLDER]
//
// --frames stops after N frames, --seconds after S seconds (both may be given; without either it runs until
// interrupted), --size asks the program for W x H (1-1023 each), --save writes every frame read as
// FOLDER/frame_NNNNN.png (the folder is created when missing). The frame size reported is the driver's packed
// size once the program has consumed the request; the protocol does not tell a refused request apart, so with
// a source that refuses it the size shown is the one asked for. --help prints the options on stdout. Exit
// status 0 when at least one frame was read (and after --help), 1 otherwise, 2 on bad arguments; every
// failure is said in words on stderr.
#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/base/LastError.h"
#include "platform/image/ImageEncoder.h"
#include "platform/sys/Clock.h"
#include "platform/sys/FileMapping.h"
#include "platform/sys/Sync.h"
#include "video/DriverHandOff.h"

namespace {

volatile std::sig_atomic_t g_stop = 0;

void OnSignal(int) {
    g_stop = 1;
}

struct Options {
    long frames = 0;   // 0 = no limit
    long seconds = 0;  // 0 = no limit
    int width = 480;
    int height = 360;
    bool sizeGiven = false;
    std::string saveFolder;
};

bool ParseLong(const char* text, long& value) {
    char* end = nullptr;
    const long parsed = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || parsed < 0) return false;
    value = parsed;
    return true;
}

bool ParseSize(const char* text, int& width, int& height) {
    char* end = nullptr;
    const long w = std::strtol(text, &end, 10);
    if (end == text || (*end != 'x' && *end != 'X')) return false;
    const char* rest = end + 1;
    const long h = std::strtol(rest, &end, 10);
    if (end == rest || *end != '\0') return false;
    if (w < 1 || w > 1023 || h < 1 || h > 1023) return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

constexpr char kUsage[] =
    "usage: VirtualCameraReader [--frames N] [--seconds S] [--size WxH] [--save FOLDER]\n";

constexpr char kHelp[] =
    "Plays the virtual-camera driver's side of VexaVirtualCamera: reads the frames the program hands to the\n"
    "virtual camera and prints one line a second, then \"frames=N width=W height=H\" at the end.\n"
    "\n"
    "Options:\n"
    "  --frames N      stop after N frames\n"
    "  --seconds S     stop after S seconds (without --frames or --seconds: run until Ctrl-C)\n"
    "  --size WxH      ask the program for frames of W x H pixels (1-1023 each; default 480x360)\n"
    "  --save FOLDER   write every frame as FOLDER/frame_NNNNN.png (the folder is made when missing)\n"
    "  --help          show this text\n"
    "\n"
    "Exit status: 0 when at least one frame was read, 1 when none was, 2 on a wrong argument.\n";

enum class Parsed { Run, Help, Wrong };

// Says what is wrong with the arguments on stderr.
Parsed Wrong(const std::string& what) {
    std::fprintf(stderr, "VirtualCameraReader: %s\n%s", what.c_str(), kUsage);
    return Parsed::Wrong;
}

Parsed ParseArguments(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") return Parsed::Help;
        const bool takesValue = arg == "--frames" || arg == "--seconds" || arg == "--size" || arg == "--save";
        if (!takesValue) return Wrong("unknown argument \"" + arg + "\" (--help lists the options)");
        if (i + 1 >= argc) return Wrong(arg + " needs a value");
        const char* value = argv[++i];
        if (arg == "--frames") {
            if (!ParseLong(value, options.frames))
                return Wrong("--frames wants a whole number of frames, not \"" + std::string(value) + "\"");
        } else if (arg == "--seconds") {
            if (!ParseLong(value, options.seconds))
                return Wrong("--seconds wants a whole number of seconds, not \"" + std::string(value) + "\"");
        } else if (arg == "--size") {
            if (!ParseSize(value, options.width, options.height))
                return Wrong("--size wants WxH with each side 1-1023, not \"" + std::string(value) + "\"");
            options.sizeGiven = true;
        } else {
            options.saveFolder = value;
        }
    }
    return Parsed::Run;
}

// What a failed call into the shared objects means, for the line that reports it.
std::string DescribeError(DWORD error) {
    std::string words;
    switch (error) {
        case ERROR_ACCESS_DENIED:
            words = "access denied (the object belongs to another user, or its permissions keep us out)";
            break;
        case ERROR_INVALID_DATA:
            words = "an object of that name exists at a smaller size (left by another reader or program)";
            break;
        case ERROR_NOT_ENOUGH_MEMORY:
            words = "not enough shared memory";
            break;
        case ERROR_INVALID_NAME:
            words = "the name is not valid";
            break;
        case ERROR_INVALID_PARAMETER:
            words = "the size is not valid";
            break;
        case ERROR_FILE_NOT_FOUND:
            words = "it does not exist";
            break;
        default:
            words = "system error";
    }
    return words + " [error " + std::to_string(error) + "]";
}

class ControlBlock {
public:
    explicit ControlBlock(std::int32_t* words) : m_words(words) {}
    std::int32_t Read(ControlWord word) const {
        return __atomic_load_n(m_words + static_cast<int>(word), __ATOMIC_ACQUIRE);
    }
    void Write(ControlWord word, std::int32_t value) {
        __atomic_store_n(m_words + static_cast<int>(word), value, __ATOMIC_RELEASE);
    }

private:
    std::int32_t* m_words;
};

}  // namespace

int main(int argc, char** argv) {
    Options options;
    switch (ParseArguments(argc, argv, options)) {
        case Parsed::Help:
            std::fputs(kUsage, stdout);
            std::fputs(kHelp, stdout);
            return 0;
        case Parsed::Wrong:
            return 2;
        case Parsed::Run:
            break;
    }
    if (!options.saveFolder.empty()) {
        std::error_code error;
        std::filesystem::create_directories(options.saveFolder, error);
        if (error) {
            std::fprintf(stderr, "VirtualCameraReader: cannot create the folder %s: %s\n",
                         options.saveFolder.c_str(), error.message().c_str());
            return 2;
        }
    }
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);

    HANDLE control = CreateFileMapping(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                       static_cast<DWORD>(kControlBlockSize), kControlBlockName);
    const bool programRunning = control != nullptr && GetLastError() == ERROR_ALREADY_EXISTS;
    void* controlView =
        control ? MapViewOfFile(control, FILE_MAP_ALL_ACCESS, 0, 0, kControlBlockSize) : nullptr;
    if (controlView == nullptr) {
        const std::string why = DescribeError(GetLastError());
        std::fprintf(stderr,
                     "VirtualCameraReader: cannot open the control block shared with the program: %s\n",
                     why.c_str());
        return 1;
    }
    ControlBlock block(static_cast<std::int32_t*>(controlView));

    // The frame mapping holds one picture of the size asked for, and never less than the program's starting
    // 480 x 360: a program whose source refuses the request keeps that size, and writes only pictures that
    // fit.
    const std::size_t mappingSize =
        std::max<std::size_t>(std::size_t(options.width) * options.height * 3, std::size_t(480) * 360 * 3);
    HANDLE frames = CreateFileMapping(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                      static_cast<DWORD>(mappingSize), kFrameMappingName);
    const BYTE* frameView =
        frames ? static_cast<const BYTE*>(MapViewOfFile(frames, FILE_MAP_READ, 0, 0, 0)) : nullptr;
    if (frameView == nullptr) {
        const std::string why = DescribeError(GetLastError());
        std::fprintf(stderr, "VirtualCameraReader: cannot create the frame mapping of %zu bytes: %s\n",
                     mappingSize, why.c_str());
        return 1;
    }

    block.Write(ControlWord::PackedSize, PackFrameSize(options.width, options.height));
    block.Write(ControlWord::SizeRequest, kControlSet);
    // A running program opened no frame mapping (there was none): tell it to open ours.
    block.Write(ControlWord::RemapRequest, programRunning ? kControlSet : kControlClear);
    block.Write(ControlWord::FrameReady, 0);

    std::vector<BYTE> picture;
    long frameCount = 0, framesThisSecond = 0;
    int width = 0, height = 0;
    const DWORD start = GetTickCount();
    DWORD lastReport = start;
    bool warnedTooLarge = false;
    while (!g_stop) {
        const DWORD now = GetTickCount();
        if (options.seconds > 0 && now - start >= static_cast<DWORD>(options.seconds) * 1000) break;
        if (now - lastReport >= 1000) {
            std::printf("t=%lus frames=%ld fps=%ld width=%d height=%d\n",
                        static_cast<unsigned long>((now - start) / 1000), frameCount, framesThisSecond, width,
                        height);
            std::fflush(stdout);
            framesThisSecond = 0;
            lastReport += 1000;
        }
        if (block.Read(ControlWord::FrameReady) != kControlSet) {
            Sleep(2);
            continue;
        }
        block.Write(ControlWord::FrameReady, 0);
        // The size in force is the packed size once the program has consumed the request.
        if (block.Read(ControlWord::SizeRequest) == kControlSet) continue;
        const std::int32_t packed = block.Read(ControlWord::PackedSize);
        const int w = PackedWidth(packed), h = PackedHeight(packed);
        const std::size_t length = std::size_t(w) * h * 3;
        if (w == 0 || h == 0 || length > mappingSize) {
            if (!warnedTooLarge) {
                std::fprintf(stderr,
                             "VirtualCameraReader: the program's size %d x %d does not fit the mapping\n", w,
                             h);
                warnedTooLarge = true;
            }
            continue;
        }
        picture.assign(frameView, frameView + length);
        width = w;
        height = h;
        ++frameCount;
        ++framesThisSecond;
        if (!options.saveFolder.empty()) {
            char name[32];
            std::snprintf(name, sizeof name, "/frame_%05ld.png", frameCount);
            const auto view = image::ImageView::Bgr24BottomUp(picture.data(), w, h);
            if (!image::SavePng(options.saveFolder + name, view, false)) {
                std::fprintf(stderr, "VirtualCameraReader: cannot write %s%s\n", options.saveFolder.c_str(),
                             name);
            }
        }
        if (options.frames > 0 && frameCount >= options.frames) break;
    }

    std::printf("frames=%ld width=%d height=%d\n", frameCount, width, height);
    UnmapViewOfFile(frameView);
    CloseHandle(frames);
    UnmapViewOfFile(controlView);
    CloseHandle(control);
    return frameCount > 0 ? 0 : 1;
}
