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
// a source that refuses it the size shown is the one asked for. Exit status 0 when at least one frame was
// read, 1 otherwise, 2 on bad arguments.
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

bool ParseArguments(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--frames" && hasValue) {
            if (!ParseLong(argv[++i], options.frames)) return false;
        } else if (arg == "--seconds" && hasValue) {
            if (!ParseLong(argv[++i], options.seconds)) return false;
        } else if (arg == "--size" && hasValue) {
            if (!ParseSize(argv[++i], options.width, options.height)) return false;
            options.sizeGiven = true;
        } else if (arg == "--save" && hasValue) {
            options.saveFolder = argv[++i];
        } else {
            return false;
        }
    }
    return true;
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
    if (!ParseArguments(argc, argv, options)) {
        std::fprintf(stderr,
                     "usage: VirtualCameraReader [--frames N] [--seconds S] [--size WxH] [--save FOLDER]\n");
        return 2;
    }
    if (!options.saveFolder.empty()) {
        std::error_code error;
        std::filesystem::create_directories(options.saveFolder, error);
        if (error) {
            std::fprintf(stderr, "VirtualCameraReader: cannot create %s\n", options.saveFolder.c_str());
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
        std::fprintf(stderr, "VirtualCameraReader: control block unavailable (error %lu)\n",
                     static_cast<unsigned long>(GetLastError()));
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
        std::fprintf(stderr, "VirtualCameraReader: frame mapping unavailable (error %lu)\n",
                     static_cast<unsigned long>(GetLastError()));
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
