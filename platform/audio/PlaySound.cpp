/*
 * Turns a WAV image, from a file or from memory, into one clip on the process's default sound
 * system. The Windows-style entry point gathers the whole image into a byte vector, the parser
 * walks its RIFF chunks and fills a WaveData, and the samples are then moved into the sound
 * system. Without SND_ASYNC the caller finally waits for the clip to end. A load or parse failure
 * returns before the clip is handed over, so a sound already playing goes on.
 */
#include "platform/audio/PlaySound.h"

#include <pulse/sample.h>

#include <cstring>
#include <fstream>
#include <iterator>

#include "platform/audio/SoundSystem.h"
#include "platform/base/PlatformLog.h"
#include "platform/base/TextConv.h"

namespace sound {
namespace {

std::uint32_t Le32(const std::uint8_t* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
std::uint16_t Le16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

constexpr std::uint16_t kFormatPcm = 1;
constexpr std::uint16_t kFormatFloat = 3;
constexpr std::uint16_t kFormatExtensible = 0xFFFE;

}  // namespace

// Writes wave only on success; a failure leaves it as it was and sets why.
bool ParseWave(const std::uint8_t* bytes, std::size_t size, WaveData& wave, std::string& why) {
    if (!bytes || size < 12 || std::memcmp(bytes, "RIFF", 4) != 0 || std::memcmp(bytes + 8, "WAVE", 4) != 0) {
        why = "not a RIFF WAVE file";
        return false;
    }
    bool haveFormat = false;
    std::uint16_t tag = 0, channels = 0, bits = 0;
    std::uint32_t rate = 0;
    std::size_t at = 12;
    // at starts at 12 and never passes size, so the subtraction cannot wrap.
    while (size - at >= 8) {
        const std::uint8_t* chunk = bytes + at;
        // 64-bit arithmetic: a chunk size read from the file is not trusted.
        const std::uint64_t length = Le32(chunk + 4);
        const std::uint64_t available = size - at - 8;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (length < 16 || length > available) break;
            tag = Le16(chunk + 8);
            channels = Le16(chunk + 10);
            rate = Le32(chunk + 12);
            bits = Le16(chunk + 22);
            // The extensible header keeps the real tag in the first two bytes of its sub-format,
            // 24 bytes into the chunk body. One shorter than 40 bytes keeps kFormatExtensible,
            // which matches no format below.
            if (tag == kFormatExtensible && length >= 40) tag = Le16(chunk + 8 + 24);
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            // Sound data before the format cannot be interpreted, so the scan ends with the
            // "without a format" reason.
            if (!haveFormat) break;
            // A writer that never fixed the size up leaves it too large: the file's end is the end.
            const std::size_t count = static_cast<std::size_t>(std::min(length, available));
            // The marker is -1 because PA_SAMPLE_U8 is itself 0.
            int format = -1;
            if (tag == kFormatPcm && bits == 8) format = PA_SAMPLE_U8;
            if (tag == kFormatPcm && bits == 16) format = PA_SAMPLE_S16LE;
            if (tag == kFormatPcm && bits == 24) format = PA_SAMPLE_S24LE;
            if (tag == kFormatPcm && bits == 32) format = PA_SAMPLE_S32LE;
            if (tag == kFormatFloat && bits == 32) format = PA_SAMPLE_FLOAT32LE;
            if (format < 0 || channels < 1 || channels > 8 || rate < 1 || rate > PA_RATE_MAX) {
                why = "a WAV format that cannot be played";
                return false;
            }
            const std::size_t frame = static_cast<std::size_t>(channels) * (bits / 8);
            wave.sampleFormat = format;
            wave.rate = static_cast<int>(rate);
            wave.channels = channels;
            // Drops a cut-off last frame: 16-bit stereo has 4-byte frames, so 4099 bytes become
            // 4096.
            wave.samples.assign(chunk + 8, chunk + 8 + (count - count % frame));
            return true;
        }
        // Chunks are padded to an even length: a body of 5 bytes moves at by 14. The cap stops at
        // the end of the image.
        at += 8 + static_cast<std::size_t>(std::min(length + (length & 1), available));
    }
    why = haveFormat ? "a WAV file without sound data" : "a WAV file without a format";
    return false;
}

}  // namespace sound

BOOL PlaySound(LPCWSTR pszSound, HMODULE, DWORD fdwSound) {
    // Taken before the flags are looked at, so even a first call that only stops a sound makes the
    // connection.
    sound::SoundSystem& system = sound::SoundSystem::Default();
    if (!pszSound || (fdwSound & SND_PURGE)) {
        system.StopClip();
        return TRUE;
    }
    std::vector<std::uint8_t> bytes;
    std::string name;
    if (fdwSound & SND_MEMORY) {
        // The image says its own size in its RIFF header.
        const auto* image = reinterpret_cast<const std::uint8_t*>(pszSound);
        if (std::memcmp(image, "RIFF", 4) != 0) return FALSE;
        const std::uint32_t riffSize =
            image[4] | (image[5] << 8) | (image[6] << 16) | (static_cast<std::uint32_t>(image[7]) << 24);
        // The header's size leaves out the tag and the size field, 8 bytes together: an image of
        // 1044 bytes says 1036.
        bytes.assign(image, image + 8 + static_cast<std::size_t>(riffSize));
        name = "a sound in memory";
    } else {
        name = text::WideToUtf8(pszSound);
        std::ifstream file(name, std::ios::binary);
        if (!file) {
            platform_log::Write(platform_log::Level::Error, "cannot open the sound %s", name.c_str());
            return FALSE;
        }
        bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }
    sound::WaveData wave;
    std::string why;
    if (!sound::ParseWave(bytes.data(), bytes.size(), wave, why)) {
        platform_log::Write(platform_log::Level::Error, "cannot play %s: %s", name.c_str(), why.c_str());
        return FALSE;
    }
    if (!system.PlayClip(std::move(wave.samples), wave.sampleFormat, wave.rate, wave.channels)) return FALSE;
    if (!(fdwSound & SND_ASYNC)) system.WaitClip();
    return TRUE;
}
