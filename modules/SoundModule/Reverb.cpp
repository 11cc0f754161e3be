#include "modules/SoundModule/Reverb.h"

#include <fftw3.h>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <random>

namespace soundmodule {
namespace {

constexpr double kLn1000 = 6.907755278982137;  // -60 dB as a natural log of amplitude

struct RoomShape {
    float rt60;
    // The silent gap before the first reflection and the span of the early reflections, in seconds.
    float gap;
    float earlySpan;
    // The speed algorithm's comb lengths against Freeverb's own tuning.
    float size;
    std::uint32_t seed;
};

RoomShape Shape(ReverbRoom room) {
    switch (room) {
        case ReverbRoom::Ktv:
            return {1.2f, 0.012f, 0.050f, 1.0f, 0x4B5456u};
        case ReverbRoom::Hifi:
            return {2.2f, 0.022f, 0.080f, 1.5f, 0x48494649u};
        case ReverbRoom::Cd:
            return {0.6f, 0.008f, 0.030f, 0.7f, 0x4344u};
    }
    return {1.2f, 0.012f, 0.050f, 1.0f, 0x4B5456u};
}

// Uniform in [-1, 1) from the generator's raw output, so that the response is the same with every standard
// library (the library's distributions are not specified bit for bit).
double Uniform(std::mt19937& generator) {
    return static_cast<double>(generator()) / 2147483648.0 - 1.0;
}

// FFTW's planner is not thread-safe; executing a plan is.
std::mutex& PlannerLock() {
    static std::mutex lock;
    return lock;
}

}  // namespace

float RoomRt60(ReverbRoom room) {
    return Shape(room).rt60;
}

std::vector<float> MakeImpulseResponse(ReverbRoom room, int rate) {
    const RoomShape shape = Shape(room);
    std::mt19937 generator(shape.seed);
    const int gap = static_cast<int>(std::lround(shape.gap * rate));
    const int length = gap + static_cast<int>(std::lround(shape.rt60 * rate));
    std::vector<double> response(static_cast<std::size_t>(length), 0.0);
    const double decayPerFrame = kLn1000 / (shape.rt60 * rate);

    // The tail: noise under the room's decay, faded in across the early reflections and softened by a
    // one-pole low-pass, as walls take the highs first.
    const int fadeIn = static_cast<int>(std::lround(shape.earlySpan * rate));
    double lowPassed = 0.0;
    for (int i = gap; i < length; ++i) {
        lowPassed += 0.6 * (Uniform(generator) - lowPassed);
        const double onset = std::min(1.0, static_cast<double>(i - gap) / fadeIn);
        response[static_cast<std::size_t>(i)] = lowPassed * onset * std::exp(-decayPerFrame * (i - gap));
    }
    // Early reflections: a dozen single taps, louder than the tail around them.
    constexpr int kReflections = 12;
    for (int k = 0; k < kReflections; ++k) {
        const int at = gap + static_cast<int>((0.5 + 0.5 * Uniform(generator)) * shape.earlySpan * rate);
        const double level =
            (0.5 + 0.25 * (Uniform(generator) + 1.0)) * std::exp(-decayPerFrame * (at - gap));
        response[static_cast<std::size_t>(at)] += (generator() & 1u) ? level : -level;
    }
    // The first reflection arrives at the end of the gap.
    response[static_cast<std::size_t>(gap)] += 0.8;

    double energy = 0.0;
    for (double v : response) energy += v * v;
    const double scale = energy > 0 ? std::sqrt(0.25 / energy) : 0.0;
    std::vector<float> out(response.size());
    for (std::size_t i = 0; i < response.size(); ++i) out[i] = static_cast<float>(response[i] * scale);
    return out;
}

// ---- ConvolutionReverb ----

struct ConvolutionReverb::Fft {
    Fft(int size)
        : time(fftwf_alloc_real(static_cast<std::size_t>(size))),
          freq(fftwf_alloc_complex(static_cast<std::size_t>(size / 2 + 1))) {
        std::lock_guard<std::mutex> lock(PlannerLock());
        forward = fftwf_plan_dft_r2c_1d(size, time, freq, FFTW_ESTIMATE);
        inverse = fftwf_plan_dft_c2r_1d(size, freq, time, FFTW_ESTIMATE);
    }
    ~Fft() {
        {
            std::lock_guard<std::mutex> lock(PlannerLock());
            fftwf_destroy_plan(forward);
            fftwf_destroy_plan(inverse);
        }
        fftwf_free(time);
        fftwf_free(freq);
    }
    Fft(const Fft&) = delete;
    Fft& operator=(const Fft&) = delete;

    float* time;
    fftwf_complex* freq;
    fftwf_plan forward = nullptr;
    fftwf_plan inverse = nullptr;
};

ConvolutionReverb::ConvolutionReverb(const std::vector<float>& response, int blockFrames, bool splitTail)
    : m_block(std::max(1, blockFrames)), m_bins(m_block + 1), m_fft(std::make_unique<Fft>(2 * m_block)) {
    int length = static_cast<int>(response.size());
    const int tailStart = kTailBlocks * m_block;
    if (splitTail && length > 2 * tailStart) {
        // The rest from tailStart on, in blocks of tailStart: its own first block is silent, so it is all
        // partitioned, and its output lines up with this one's. A rest long enough is cut again the same way.
        std::vector<float> rest(response);
        std::fill(rest.begin(), rest.begin() + tailStart, 0.0f);
        m_tail = std::make_unique<ConvolutionReverb>(rest, tailStart, true);
        m_tailWet.assign(static_cast<std::size_t>(m_block), 0.0f);
        length = tailStart;
    }
    m_head.assign(static_cast<std::size_t>(m_block), 0.0f);
    for (int i = 0; i < std::min(length, m_block); ++i) m_head[static_cast<std::size_t>(i)] = response[i];
    m_headSilent = std::all_of(m_head.begin(), m_head.end(), [](float v) { return v == 0.0f; });
    m_history.assign(static_cast<std::size_t>(m_block), 0.0f);

    const int rest = std::max(0, length - m_block);
    m_partitions = std::max(1, (rest + m_block - 1) / m_block);
    const std::size_t spectrum = static_cast<std::size_t>(m_bins) * 2;
    m_responseSpectra.assign(spectrum * m_partitions, 0.0f);
    m_inputSpectra.assign(spectrum * m_partitions, 0.0f);
    m_accumulated.assign(spectrum, 0.0f);
    // The result is scaled here once: FFTW's transforms leave the factor of the size to the caller.
    const float norm = 1.0f / static_cast<float>(2 * m_block);
    for (int p = 0; p < m_partitions; ++p) {
        std::fill(m_fft->time, m_fft->time + 2 * m_block, 0.0f);
        for (int j = 0; j < m_block; ++j) {
            const int at = m_block + p * m_block + j;
            if (at < length) m_fft->time[j] = response[static_cast<std::size_t>(at)] * norm;
        }
        fftwf_execute(m_fft->forward);
        float* to = m_responseSpectra.data() + spectrum * p;
        for (int k = 0; k < m_bins; ++k) {
            to[2 * k] = m_fft->freq[k][0];
            to[2 * k + 1] = m_fft->freq[k][1];
        }
    }
    m_input.assign(static_cast<std::size_t>(2 * m_block), 0.0f);
    m_output.assign(static_cast<std::size_t>(m_block), 0.0f);
}

ConvolutionReverb::~ConvolutionReverb() = default;

void ConvolutionReverb::Process(const float* in, float* wet, int frames) {
    // In pieces that end where a block does, the long blocks' output for a piece first. A piece's input is
    // copied before its wet samples are written, so wet may be in.
    for (int done = 0; done < frames;) {
        const int n = std::min(frames - done, m_block - m_filled);
        if (m_tail) m_tail->Process(in + done, m_tailWet.data(), n);
        float* input = m_input.data() + m_block + m_filled;
        std::copy(in + done, in + done + n, input);
        const float* output = m_output.data() + m_filled;
        float* out = wet + done;
        if (m_tail) {
            for (int i = 0; i < n; ++i) out[i] = output[i] + m_tailWet[static_cast<std::size_t>(i)];
        } else {
            std::copy(output, output + n, out);
        }
        if (!m_headSilent) {
            for (int i = 0; i < n; ++i) {
                m_history[static_cast<std::size_t>(m_historyAt)] = input[i];
                int at = m_historyAt;
                float y = 0.0f;
                for (int k = 0; k < m_block; ++k) {
                    y += m_head[static_cast<std::size_t>(k)] * m_history[static_cast<std::size_t>(at)];
                    at = at == 0 ? m_block - 1 : at - 1;
                }
                out[i] += y;
                m_historyAt = m_historyAt + 1 == m_block ? 0 : m_historyAt + 1;
            }
        }
        m_filled += n;
        if (m_filled == m_block) {
            RunBlock();
            m_filled = 0;
        }
        done += n;
    }
}

void ConvolutionReverb::Reset() {
    std::fill(m_inputSpectra.begin(), m_inputSpectra.end(), 0.0f);
    std::fill(m_history.begin(), m_history.end(), 0.0f);
    std::fill(m_input.begin(), m_input.end(), 0.0f);
    std::fill(m_output.begin(), m_output.end(), 0.0f);
    m_filled = 0;
    m_historyAt = 0;
    if (m_tail) m_tail->Reset();
}

void ConvolutionReverb::RunBlock() {
    const std::size_t spectrum = static_cast<std::size_t>(m_bins) * 2;
    std::copy(m_input.begin(), m_input.end(), m_fft->time);
    fftwf_execute(m_fft->forward);
    m_newest = m_newest + 1 == m_partitions ? 0 : m_newest + 1;
    float* newest = m_inputSpectra.data() + spectrum * m_newest;
    for (int k = 0; k < m_bins; ++k) {
        newest[2 * k] = m_fft->freq[k][0];
        newest[2 * k + 1] = m_fft->freq[k][1];
    }
    // Partition p of the response meets the input block p blocks old.
    std::fill(m_accumulated.begin(), m_accumulated.end(), 0.0f);
    float* acc = m_accumulated.data();
    int slot = m_newest;
    for (int p = 0; p < m_partitions; ++p) {
        const float* x = m_inputSpectra.data() + spectrum * slot;
        const float* h = m_responseSpectra.data() + spectrum * p;
        for (int k = 0; k < m_bins; ++k) {
            const float xr = x[2 * k], xi = x[2 * k + 1], hr = h[2 * k], hi = h[2 * k + 1];
            acc[2 * k] += xr * hr - xi * hi;
            acc[2 * k + 1] += xr * hi + xi * hr;
        }
        slot = slot == 0 ? m_partitions - 1 : slot - 1;
    }
    for (int k = 0; k < m_bins; ++k) {
        m_fft->freq[k][0] = acc[2 * k];
        m_fft->freq[k][1] = acc[2 * k + 1];
    }
    fftwf_execute(m_fft->inverse);
    // Overlap-save: the second half is the block's linear convolution.
    std::copy(m_fft->time + m_block, m_fft->time + 2 * m_block, m_output.begin());
    std::copy(m_input.begin() + m_block, m_input.end(), m_input.begin());
}

// ---- FreeverbReverb ----

namespace {
// Freeverb's tuning at 44100 Hz.
constexpr int kCombTuning[] = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
constexpr int kAllpassTuning[] = {556, 441, 341, 225};
constexpr float kAllpassFeedback = 0.5f;
constexpr float kInputGain = 0.015f;
}  // namespace

FreeverbReverb::FreeverbReverb(ReverbRoom room, int rate) {
    const RoomShape shape = Shape(room);
    const double stretch = shape.size * rate / 44100.0;
    // Light damping: the highs die a little sooner, while the room's time still holds for the whole band
    // (heavier damping shortens the broadband decay well below it).
    m_damp = 0.02f;
    for (int tuning : kCombTuning) {
        Comb comb;
        const int length = std::max(1, static_cast<int>(std::lround(tuning * stretch)));
        comb.line.assign(static_cast<std::size_t>(length), 0.0f);
        // Each pass through the comb loses its share of 60 dB over the RT60.
        comb.feedback = static_cast<float>(std::exp(-kLn1000 * length / (shape.rt60 * rate)));
        m_combs.push_back(std::move(comb));
    }
    for (int tuning : kAllpassTuning) {
        Allpass allpass;
        allpass.line.assign(static_cast<std::size_t>(std::max(1L, std::lround(tuning * rate / 44100.0))),
                            0.0f);
        m_allpasses.push_back(std::move(allpass));
    }
    // The loudest sample of the response sets the scale; it comes with the first echoes of the combs.
    float peak = 0.0f;
    const int probe = rate / 2;
    for (int i = 0; i < probe; ++i) peak = std::max(peak, std::fabs(Step(i == 0 ? 1.0f : 0.0f)));
    m_scale = peak > 0 ? 0.70710678f / peak : 1.0f;
    Reset();
}

void FreeverbReverb::Reset() {
    for (Comb& comb : m_combs) {
        std::fill(comb.line.begin(), comb.line.end(), 0.0f);
        comb.at = 0;
        comb.store = 0;
    }
    for (Allpass& allpass : m_allpasses) {
        std::fill(allpass.line.begin(), allpass.line.end(), 0.0f);
        allpass.at = 0;
    }
}

float FreeverbReverb::Step(float in) {
    const float input = in * kInputGain;
    float out = 0.0f;
    for (Comb& comb : m_combs) {
        float& slot = comb.line[static_cast<std::size_t>(comb.at)];
        const float delayed = slot;
        comb.store = delayed * (1.0f - m_damp) + comb.store * m_damp;
        slot = input + comb.store * comb.feedback;
        if (++comb.at == static_cast<int>(comb.line.size())) comb.at = 0;
        out += delayed;
    }
    for (Allpass& allpass : m_allpasses) {
        float& slot = allpass.line[static_cast<std::size_t>(allpass.at)];
        const float delayed = slot;
        slot = out + delayed * kAllpassFeedback;
        out = delayed - out;
        if (++allpass.at == static_cast<int>(allpass.line.size())) allpass.at = 0;
    }
    return out;
}

void FreeverbReverb::Process(const float* in, float* wet, int frames) {
    for (int i = 0; i < frames; ++i) wet[i] = Step(in[i]) * m_scale;
}

std::unique_ptr<ReverbEngine> MakeReverbEngine(ReverbRoom room, ReverbAlgorithm algorithm, int rate) {
    if (algorithm == ReverbAlgorithm::Quality)
        return std::make_unique<ConvolutionReverb>(MakeImpulseResponse(room, rate));
    return std::make_unique<FreeverbReverb>(room, rate);
}

// ---- ReverbStage ----

ReverbStage::ReverbStage(int maxFrames, int fadeFrames)
    : m_maxFrames(std::max(1, maxFrames)),
      m_fadeFrames(std::max(1, fadeFrames)),
      m_wetBlock(static_cast<std::size_t>(m_maxFrames)),
      m_fadeBlock(static_cast<std::size_t>(m_maxFrames)) {}

ReverbStage::~ReverbStage() {
    delete m_pending.exchange(nullptr);
    delete m_retired.exchange(nullptr);
    delete m_current;
    delete m_fading;
    delete m_toRetire;
}

void ReverbStage::Publish(std::unique_ptr<ReverbEngine> engine) {
    Collect();
    // One not yet taken by the audio thread was never seen there: it is replaced and freed here.
    delete m_pending.exchange(engine.release());
}

void ReverbStage::Collect() {
    delete m_retired.exchange(nullptr);
}

void ReverbStage::TakePublished() {
    if (m_fadeActive || m_toRetire) return;
    ReverbEngine* next = m_pending.exchange(nullptr);
    if (!next) return;
    m_fading = m_current;
    m_current = next;
    m_fadeActive = true;
    m_fadeAt = 0;
}

void ReverbStage::HandBack() {
    if (!m_toRetire) return;
    ReverbEngine* empty = nullptr;
    if (m_retired.compare_exchange_strong(empty, m_toRetire)) m_toRetire = nullptr;
}

void ReverbStage::Reset() {
    if (m_current) m_current->Reset();
    if (m_fadeActive) {
        m_fadeActive = false;
        if (m_fading) {
            m_toRetire = m_fading;
            m_fading = nullptr;
            HandBack();
        }
    }
}

void ReverbStage::Process(float* voice, int frames) {
    for (int done = 0; done < frames;) {
        const int chunk = std::min(m_maxFrames, frames - done);
        ProcessChunk(voice + done, chunk);
        done += chunk;
    }
}

void ReverbStage::ProcessChunk(float* voice, int frames) {
    HandBack();
    TakePublished();
    float* wet = m_wetBlock.data();
    if (m_current) {
        m_current->Process(voice, wet, frames);
    } else {
        std::fill(wet, wet + frames, 0.0f);
    }
    if (m_fadeActive) {
        float* old = m_fadeBlock.data();
        if (m_fading) {
            m_fading->Process(voice, old, frames);
        } else {
            std::fill(old, old + frames, 0.0f);
        }
        for (int i = 0; i < frames; ++i) {
            const float f = std::min(1.0f, static_cast<float>(m_fadeAt + i + 1) / m_fadeFrames);
            wet[i] = f * wet[i] + (1.0f - f) * old[i];
        }
        m_fadeAt += frames;
        if (m_fadeAt >= m_fadeFrames) {
            m_fadeActive = false;
            m_toRetire = m_fading;
            m_fading = nullptr;
            HandBack();
        }
    }
    // The gains move to their targets across the block.
    const float dryTarget = m_dryTarget.load(std::memory_order_relaxed);
    const float wetTarget = m_wetTarget.load(std::memory_order_relaxed);
    const float dryStep = (dryTarget - m_dry) / frames;
    const float wetStep = (wetTarget - m_wet) / frames;
    for (int i = 0; i < frames; ++i) {
        const float dry = m_dry + dryStep * (i + 1);
        const float wetGain = m_wet + wetStep * (i + 1);
        voice[i] = dry * voice[i] + wetGain * wet[i];
    }
    m_dry = dryTarget;
    m_wet = wetTarget;
}

}  // namespace soundmodule
