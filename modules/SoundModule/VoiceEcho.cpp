#include "modules/SoundModule/VoiceEcho.h"

#include <algorithm>
#include <cmath>

namespace soundmodule {

VoiceEcho::VoiceEcho(double rate)
    : m_rate(rate), m_line(static_cast<size_t>(std::ceil(kMaxInterval * rate)) + 1, 0.0f) {
    PublishSettings();
}

bool VoiceEcho::SetInterval(float seconds) {
    if (!std::isfinite(seconds) || seconds < kMinInterval || seconds > kMaxInterval) return false;
    m_interval = seconds;
    PublishSettings();
    return true;
}

bool VoiceEcho::SetLength(float seconds) {
    if (!std::isfinite(seconds) || seconds < kMinLength || seconds > kMaxLength) return false;
    m_length = seconds;
    PublishSettings();
    return true;
}

void VoiceEcho::PublishSettings() {
    m_control.delay = static_cast<int>(std::lround(m_interval * m_rate));
    // The k-th repeat has the level feedback^k; at the echo's length it is down by 60 dB.
    m_control.feedback = static_cast<float>(std::pow(10.0, -3.0 * m_interval / m_length));
    m_settings.Publish(m_control);
}

void VoiceEcho::Process(float* samples, int count) {
    const Settings& settings = m_settings.Current();
    const int size = static_cast<int>(m_line.size());
    for (int i = 0; i < count; ++i) {
        int read = m_write - settings.delay;
        if (read < 0) read += size;
        const float echo = settings.feedback * m_line[read];
        float out = samples[i] + echo;
        // A tail fading in the loop would otherwise end in denormal numbers, which are slow on the audio
        // thread.
        if (std::fabs(out) < 1e-20f) out = 0.0f;
        m_line[m_write] = out;
        samples[i] = out;
        if (++m_write == size) m_write = 0;
    }
}

void VoiceEcho::Reset() {
    std::fill(m_line.begin(), m_line.end(), 0.0f);
    m_write = 0;
}

}  // namespace soundmodule
