// The voice's reverb: three rooms, each in two algorithms, and the stage that runs one of them beside the dry
// voice. Everything works on mono float blocks at the mix's rate.
//
// - ConvolutionReverb (the quality algorithm) convolves with a room's impulse response, uniformly partitioned
//   in the frequency domain; FreeverbReverb (the speed algorithm) is a bank of damped combs and allpasses
//   tuned to the same room. Both are built off the audio thread (they allocate there) and then process blocks
//   of any length without allocating.
// - ReverbStage is called on the audio thread. A new room or algorithm is built by the caller's thread and
//   handed over through an atomic slot; the stage cross-fades from the old one to the new over 10 ms and
//   hands the old one back through a second slot, where the control side frees it. Gains are atomics that the
//   stage ramps to over a block, so that a slider never clicks.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace soundmodule {

enum class ReverbRoom { Ktv, Hifi, Cd };
enum class ReverbAlgorithm { Speed = 0, Quality = 1 };

// A room's reverberation time (to -60 dB), in seconds: KTV a small room 1.2, HIFI a concert hall 2.2, CD a
// studio 0.6.
float RoomRt60(ReverbRoom room);

// The room's impulse response at rate, made from a fixed seed, so that every run hears the same room: a
// silent gap while the sound travels, a dozen early reflections, then a decaying noise tail that reaches -60
// dB at the room's RT60. Its energy is a quarter of the direct sound's (-6 dB), so that 100 percent wet sits
// below the dry voice.
std::vector<float> MakeImpulseResponse(ReverbRoom room, int rate);

// One reverb algorithm with its own state: fills wet with the reverberated input (wet only, no dry).
class ReverbEngine {
public:
    virtual ~ReverbEngine() = default;
    virtual void Process(const float* in, float* wet, int frames) = 0;
    // Forgets every sound it has heard, without allocating.
    virtual void Reset() = 0;
};

// Partitioned overlap-save convolution. The part of the response that falls inside the first block is
// convolved directly, so that the result has no delay of its own; our rooms start with a silent gap longer
// than a block, which skips that work. A long response is cut in levels: its start in blocks of blockFrames,
// the rest (from kTailBlocks blocks on) by a second convolution in blocks kTailBlocks times as long, which
// cuts its own rest the same way while it is long enough; each level needs that many times fewer products per
// sample, and reads that many times fewer spectra per second (the work is bound by reading them, cold from
// memory after the sound thread's sleep). The levels' outputs are summed, so the result is the same
// convolution.
class ConvolutionReverb final : public ReverbEngine {
public:
    static constexpr int kTailBlocks = 8;

    explicit ConvolutionReverb(const std::vector<float>& response, int blockFrames = 256,
                               bool splitTail = true);
    ~ConvolutionReverb() override;
    ConvolutionReverb(const ConvolutionReverb&) = delete;
    ConvolutionReverb& operator=(const ConvolutionReverb&) = delete;

    void Process(const float* in, float* wet, int frames) override;
    void Reset() override;

private:
    void RunBlock();

    struct Fft;
    int m_block;
    int m_bins;
    int m_partitions;
    std::unique_ptr<Fft> m_fft;
    // Partition spectra of the response, then the spectra of past input blocks (a ring, newest at m_newest),
    // each m_bins complex values stored as re, im pairs.
    std::vector<float> m_responseSpectra;
    std::vector<float> m_inputSpectra;
    int m_newest = 0;
    std::vector<float> m_accumulated;
    // The response's first block, convolved directly, and the input history it needs.
    std::vector<float> m_head;
    bool m_headSilent = true;
    std::vector<float> m_history;
    int m_historyAt = 0;
    // The block being gathered and the wet output of the previous one.
    std::vector<float> m_input;
    std::vector<float> m_output;
    int m_filled = 0;
    // The long blocks' convolution of the response's rest, and the room for its output.
    std::unique_ptr<ConvolutionReverb> m_tail;
    std::vector<float> m_tailWet;
};

// A Freeverb-style reverb: eight parallel damped combs and four series allpasses, the combs' lengths scaled
// by the room's size and their feedback set for its RT60. Its wet output is scaled once, when it is built, so
// that the loudest sample of its response is -3 dB.
class FreeverbReverb final : public ReverbEngine {
public:
    FreeverbReverb(ReverbRoom room, int rate);

    void Process(const float* in, float* wet, int frames) override;
    void Reset() override;

private:
    struct Comb {
        std::vector<float> line;
        int at = 0;
        float feedback = 0;
        float store = 0;
    };
    struct Allpass {
        std::vector<float> line;
        int at = 0;
    };
    float Step(float in);

    std::vector<Comb> m_combs;
    std::vector<Allpass> m_allpasses;
    float m_damp = 0;
    float m_scale = 1;
};

// Builds the engine for a room and an algorithm (allocates; never on the audio thread).
std::unique_ptr<ReverbEngine> MakeReverbEngine(ReverbRoom room, ReverbAlgorithm algorithm, int rate);

class ReverbStage {
public:
    // The longest block the audio thread passes at once, and the length of a cross-fade, in frames.
    explicit ReverbStage(int maxFrames, int fadeFrames);
    ~ReverbStage();
    ReverbStage(const ReverbStage&) = delete;
    ReverbStage& operator=(const ReverbStage&) = delete;

    // Control side (one thread at a time): hands a built engine to the audio thread, and frees the engines it
    // has finished with.
    void Publish(std::unique_ptr<ReverbEngine> engine);
    void Collect();
    // Linear gains of the dry voice and of the reverb.
    void SetGains(float dry, float wet) {
        m_dryTarget.store(dry);
        m_wetTarget.store(wet);
    }

    // Audio thread: voice becomes dry x voice + wet x reverb.
    void Process(float* voice, int frames);
    // Audio thread: the room falls silent (the stage comes back after a pause); a cross-fade under way ends.
    void Reset();

private:
    void TakePublished();
    void HandBack();
    void ProcessChunk(float* voice, int frames);

    int m_maxFrames;
    int m_fadeFrames;
    std::atomic<ReverbEngine*> m_pending{nullptr};
    std::atomic<ReverbEngine*> m_retired{nullptr};
    std::atomic<float> m_dryTarget{1.0f};
    std::atomic<float> m_wetTarget{0.0f};
    // The audio thread's.
    ReverbEngine* m_current = nullptr;
    ReverbEngine* m_fading = nullptr;
    ReverbEngine* m_toRetire = nullptr;
    bool m_fadeActive = false;
    int m_fadeAt = 0;
    float m_dry = 1.0f;
    float m_wet = 0.0f;
    std::vector<float> m_wetBlock;
    std::vector<float> m_fadeBlock;
};

}  // namespace soundmodule
