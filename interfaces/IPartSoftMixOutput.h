// The sound module's mixed output as the client channel and the sound test take it: the format, and two
// listeners that receive every mixed block (music plus processed voice while software mixing is on, music
// only otherwise). Any thread; the listeners are called from the module's delivery thread and never after
// their removal returned.
#pragma once

#include <cstdint>

class ISoftMixOutputListener;
class IWriteSoftMixDataListener;

// Flags of a block.
constexpr std::uint32_t SOFTMIX_FLAG_SOFT_MIXING = 1;
constexpr std::uint32_t SOFTMIX_FLAG_SONG = 2;
constexpr std::uint32_t SOFTMIX_FLAG_VOICE = 4;

// The second block handed with each PCM block to IWriteSoftMixDataListener, 16 bytes.
struct SoftMixBlockInfo {
    std::uint32_t sequence;
    std::uint32_t flags;
    // The block's first frame counted from the start of the mix.
    std::uint64_t firstFrame;
};
static_assert(sizeof(SoftMixBlockInfo) == 16);

class IPartSoftMixOutput {
public:
    // Sample rate, channels, bits per sample, bytes per block, bytes of the second block. Null pointers are
    // skipped; true.
    virtual bool GetFormat(int* rate, int* channels, int* bits, int* blockBytes, int* infoBytes) = 0;
    virtual void StartOutput(ISoftMixOutputListener* listener) = 0;
    virtual void StopOutput() = 0;
    virtual void SetWriteListener(IWriteSoftMixDataListener* listener) = 0;
    virtual void RemoveWriteListener() = 0;

protected:
    ~IPartSoftMixOutput() = default;
};
