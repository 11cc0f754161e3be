#include "modules/SoundModule/VoiceChain.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/base/PlatformLog.h"

#if defined(__x86_64__) || defined(__i386__)
#include <xmmintrin.h>
#endif

namespace soundmodule {
namespace {

// While the chain runs, results and inputs too small to be heard count as zero: the filters' and the
// compressor's memory fade towards nothing, and numbers that small take the processor many times longer. The
// thread's own mode comes back afterwards, as the sound layer set it.
class FlushToZero {
public:
#if defined(__x86_64__) || defined(__i386__)
    // Flush to zero (bit 15) and denormals are zero (bit 6).
    FlushToZero() : m_saved(_mm_getcsr()) {
        _mm_setcsr(m_saved | 0x8040u);
    }
    ~FlushToZero() {
        _mm_setcsr(m_saved);
    }

private:
    unsigned m_saved;
#elif defined(__aarch64__)
    // The control register's flush-to-zero bit (24).
    FlushToZero() {
        __asm__ volatile("mrs %0, fpcr" : "=r"(m_saved));
        const std::uint64_t flushing = m_saved | (std::uint64_t{1} << 24);
        __asm__ volatile("msr fpcr, %0" : : "r"(flushing));
    }
    ~FlushToZero() {
        __asm__ volatile("msr fpcr, %0" : : "r"(m_saved));
    }

private:
    std::uint64_t m_saved = 0;
#else
    FlushToZero() = default;
#endif
    FlushToZero(const FlushToZero&) = delete;
    FlushToZero& operator=(const FlushToZero&) = delete;
};

// A reverb or algorithm change cross-fades over this long.
constexpr int kReverbFadeMs = 10;

bool IsSwitch(float value) {
    return value == 0.0f || value == 1.0f;
}

bool InRange(float value, float low, float high) {
    return std::isfinite(value) && value >= low && value <= high;
}

float FromDb(float db) {
    return std::pow(10.0f, db / 20.0f);
}

}  // namespace

VoiceChain::VoiceChain(int rate, int maxFrames)
    : m_rate(rate),
      m_maxFrames(std::max(1, maxFrames)),
      m_stages(rate),
      m_reverb(m_maxFrames, rate * kReverbFadeMs / 1000),
      m_mono(static_cast<std::size_t>(m_maxFrames)) {
    std::lock_guard<std::mutex> lock(m_lock);
    BuildReverb(m_room, m_algorithm);
    ApplyGains();
}

int VoiceChain::SetParameter(const char* name, float value) {
    if (!name) return 1;
    std::lock_guard<std::mutex> lock(m_lock);
    if (std::strcmp(name, "LINE_enableReverb") == 0) {
        if (!IsSwitch(value)) return 1;
        m_reverbOn.store(value != 0.0f);
        return 0;
    }
    if (std::strcmp(name, "LINE_reverbType") == 0) {
        if (!IsSwitch(value)) return 1;
        const ReverbAlgorithm algorithm = value != 0.0f ? ReverbAlgorithm::Quality : ReverbAlgorithm::Speed;
        if (algorithm != m_algorithm) BuildReverb(m_room, algorithm);
        ApplyGains();
        return 0;
    }
    struct Gain {
        const char* name;
        float low, high;
        float* stored;
    };
    const Gain gains[] = {
        {"LINE_dryVolume", 0, 200, &m_dryPercent},
        {"LINE_reverbVolume", 0, 200, &m_wetPercent},
        {"LINE_Reverb_dryDB", -50, 0, &m_dryDb},
        {"LINE_Reverb_wetDB", -50, 0, &m_wetDb},
    };
    for (const Gain& gain : gains) {
        if (std::strcmp(name, gain.name) != 0) continue;
        if (!InRange(value, gain.low, gain.high)) return 1;
        *gain.stored = value;
        ApplyGains();
        return 0;
    }
    // The other stages' names are checked and applied by their own entry; a name neither knows is refused.
    return m_stages.Set(name, value) == VoiceParameters::kApplied ? 0 : 1;
}

int VoiceChain::SetStringParameter(const char* name, const char* value) {
    if (!name || !value || std::strcmp(name, "LINE_reverbIRSelect") != 0) return 1;
    ReverbRoom room;
    if (std::strcmp(value, "KTV") == 0) {
        room = ReverbRoom::Ktv;
    } else if (std::strcmp(value, "HIFI") == 0) {
        room = ReverbRoom::Hifi;
    } else if (std::strcmp(value, "CD") == 0) {
        room = ReverbRoom::Cd;
    } else {
        platform_log::Write(platform_log::Level::Error,
                            "Sound module: reverb environment <%s> is not known (KTV, HIFI or CD).", value);
        return 1;
    }
    std::lock_guard<std::mutex> lock(m_lock);
    if (room != m_room) BuildReverb(room, m_algorithm);
    return 0;
}

void VoiceChain::ApplyGains() {
    if (m_algorithm == ReverbAlgorithm::Quality) {
        m_reverb.SetGains(m_dryPercent / 100.0f, m_wetPercent / 100.0f);
    } else {
        m_reverb.SetGains(FromDb(m_dryDb), FromDb(m_wetDb));
    }
}

void VoiceChain::BuildReverb(ReverbRoom room, ReverbAlgorithm algorithm) {
    m_reverb.Publish(MakeReverbEngine(room, algorithm, m_rate));
    m_room = room;
    m_algorithm = algorithm;
}

void VoiceChain::Process(std::int16_t* samples, int frames, int channels) {
    const bool effects = m_effects.load(std::memory_order_relaxed);
    IVoiceTap* tap = m_tap.load(std::memory_order_acquire);
    if (tap && !tap->Listening()) tap = nullptr;
    if (!effects && !tap) {
        // The voice reaches the mix as captured and nothing else takes it.
        Rest();
        return;
    }
    // With effects off the tap alone takes the voice: the stages rest, and start from silence when the
    // effects come back.
    if (!effects) Rest();
    const FlushToZero flush;
    for (int done = 0; done < frames;) {
        const int chunk = std::min(m_maxFrames, frames - done);
        std::int16_t* block = samples + static_cast<std::size_t>(done) * channels;
        for (int i = 0; i < chunk; ++i) {
            float sum = 0.0f;
            for (int c = 0; c < channels; ++c) sum += block[i * channels + c];
            m_mono[static_cast<std::size_t>(i)] = sum / (32768.0f * channels);
        }
        if (!effects) {
            // The tap hears the voice as captured, and so does the mix.
            tap->OnVoice(m_mono.data(), chunk);
        } else {
            ProcessMono(m_mono.data(), chunk);
            for (int i = 0; i < chunk; ++i) {
                const float scaled = std::round(m_mono[static_cast<std::size_t>(i)] * 32768.0f);
                const auto value = static_cast<std::int16_t>(std::clamp(scaled, -32768.0f, 32767.0f));
                for (int c = 0; c < channels; ++c) block[i * channels + c] = value;
            }
        }
        done += chunk;
    }
}

void VoiceChain::ProcessMono(float* voice, int frames) {
    const FlushToZero flush;
    // The scoring hears the voice as sung: the noise suppression takes a note held long enough for the
    // room's steady noise and pulls it down towards silence.
    if (IVoiceTap* tap = m_tap.load(std::memory_order_acquire)) tap->OnVoice(voice, frames);
    m_stages.ProcessNoise(voice, frames);
    const bool effects = m_effects.load(std::memory_order_relaxed);
    const bool reverb = effects && m_reverbOn.load(std::memory_order_relaxed);
    if (reverb && !m_reverbRan) {
        // The echo and the room come back silent, not with what they held when they stopped.
        m_stages.ResetEcho();
        m_reverb.Reset();
    }
    m_reverbRan = reverb;
    if (!effects) return;
    m_stages.ProcessTone(voice, frames);
    if (reverb) {
        m_stages.ProcessEcho(voice, frames);
        m_reverb.Process(voice, frames);
    }
}

}  // namespace soundmodule
