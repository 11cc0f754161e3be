// The client audio feed: every mixed block the sound module hands its write listener goes to the sound
// test's recorder (SoundTestRecorder.h), which keeps it while the test records its song, and, while a client
// program of the channel asked for audio, is resampled to 48 kHz, cut into 13824-byte blocks that go into
// the channel's audio ring (each announced to the clients with WM_USER+106, its ring offset and the block's
// tag) and written whole with its description into the package ring.
//
// Threads: Start, Stop, WatchAppClosing and the channel's window on the UI thread; OnWriteSoftMixData on the
// sound module's delivery thread, never concurrently with itself. The resampling state (rings, positions,
// fill counters, resampler) is touched only there; Stop removes the listener first (no call runs or follows
// once the removal returned), and frees that state only after. The sound test's recorder may be opened and
// closed on the UI thread while a block is being encoded.
#pragma once

#include <atomic>
#include <memory>

#include "audio/CAudioResampler.h"
#include "audio/CVCCommWnd.h"
#include "audio/SoundTestRecorder.h"
#include "interfaces/IWriteSoftMixDataListener.h"

class IPartSoftMixOutput;

class CClientAudioFeed final : public IWriteSoftMixDataListener {
public:
    // The collecting rings: four output blocks of input, two of converted output.
    static constexpr int kInputRingBytes = 4 * kAudioBlockBytes;
    static constexpr int kOutputRingBytes = 2 * kAudioBlockBytes;
    static_assert(kInputRingBytes == 55296 && kOutputRingBytes == 27648);

    CClientAudioFeed();
    ~CClientAudioFeed();
    CClientAudioFeed(const CClientAudioFeed&) = delete;
    CClientAudioFeed& operator=(const CClientAudioFeed&) = delete;

    // The input block of a mix at sampleRate: the bytes that give one 13824-byte block at 48 kHz.
    static int InputBlockBytes(int sampleRate) {
        return static_cast<int>(static_cast<long long>(sampleRate) * kAudioBlockBytes / kAudioRingRate);
    }

    // Starts the channel with output's format and registers as its write listener, with the resampler and
    // the buffers for that format. False (nothing registered) without output, when the format is refused or
    // the channel does not start.
    [[nodiscard]] bool Start(IPartSoftMixOutput* output);
    // Removes the write listener from the part it was registered with (unless that part has gone from the
    // process meanwhile), stops the audio, ends the channel, then frees the resampler and the buffers.
    void Stop();
    // The channel started and the feed runs.
    bool IsReady() const { return m_ready.load(); }
    // The program's closing flag (the one the main window pushes to the frame loop; borrowed for the feed's
    // life): no block is handled while it is set.
    void WatchAppClosing(const std::atomic<bool>* closing) { m_appClosing.store(closing); }

    CVCCommWnd& Channel() { return m_channel; }
    // The sound test's recording of the mix.
    CSoundTestRecorder& SoundTest() { return m_soundTest; }
    int GetInputBlockBytes() const { return m_inBlock; }
    // The resampler is open and the collecting buffers are there (UI thread).
    bool HasConverter() const { return m_resampler != nullptr && m_resampler->Ratio() > 0 && m_inputRing; }
    // Blocks (input or converted) that a collecting ring refused and that were dropped; delivery thread's
    // count, read once it stopped.
    int GetDroppedBlocks() const { return m_dropped.load(); }

    void OnWriteSoftMixData(const BYTE* data, int size, const BYTE* second, int secondSize, int tag) override;

private:
    // Appends count bytes to a collecting ring whose fill is *fill; false (nothing counted) when the ring
    // refuses them or they would overwrite what was not read yet.
    bool Collect(BYTE* ring, int ringBytes, int* writePosition, int* fill, const BYTE* bytes, int count);
    void FreeBuffers();

    CVCCommWnd m_channel;
    CSoundTestRecorder m_soundTest;
    IPartSoftMixOutput* m_output = nullptr;
    std::atomic<bool> m_ready{false};
    std::atomic<const std::atomic<bool>*> m_appClosing{nullptr};
    std::atomic<int> m_dropped{0};

    // Set by the first package the ring refused and cleared by the next one it takes, so that a mapping a
    // peer cut short is logged once, not once a block (delivery thread).
    bool m_packagesFailing = false;

    std::unique_ptr<CAudioResampler> m_resampler;
    int m_inBlock = 0;
    std::unique_ptr<short[]> m_inputBlock;  // m_inBlock bytes
    std::unique_ptr<short[]> m_converted;   // 13824 bytes
    std::unique_ptr<BYTE[]> m_outputBlock;  // 13824 bytes
    std::unique_ptr<BYTE[]> m_inputRing;    // kInputRingBytes
    std::unique_ptr<BYTE[]> m_outputRing;   // kOutputRingBytes
    int m_inRead = 0, m_inWrite = 0, m_inFill = 0;
    int m_outRead = 0, m_outWrite = 0, m_outFill = 0;
};
