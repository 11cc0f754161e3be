/*
 * Runs one 16-bit playback or capture stream on a shared server connection. Starting connects a
 * libpulse stream and waits for its state callback to report the outcome; from then on the
 * server's requests reach the program's callback through static functions that get the State as
 * their user pointer. That State is shared between the program's threads and the loop thread, so
 * it is touched under the connection's lock once a stream exists. Stopping takes the stream out of
 * the State, clears its callbacks and releases it, after which it can be started again.
 */
#include "platform/audio/SoundStream.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "platform/audio/Connection.h"
#include "platform/base/PlatformLog.h"

namespace sound {

// The libpulse stream and what its callbacks need; under the loop's lock.
struct SoundStream::State {
    // Null while stopped; Start and Stop both decide by it whether there is anything to do.
    pa_stream* stream = nullptr;
    IPlaybackCallback* playback = nullptr;
    ICaptureCallback* capture = nullptr;
    // Set in Start before the data callbacks are installed, because they divide by it.
    std::size_t frameBytes = 0;
    const Connection* connection = nullptr;
    // The server plays only once its prebuffer is full, and its first request for data can fall short of
    // that: the stream would then wait for seconds. After the first write it is told to start at once.
    bool started = false;

    // Wakes the wait in Start, which then reads the new state itself.
    static void OnState(pa_stream*, void* self) { static_cast<State*>(self)->connection->Signal(); }

    // Fills the request in as many passes as the server's buffers need. With 4-byte frames, a
    // request of 10002 bytes and a buffer of 4098, the first pass writes 4096 and leaves 5906; a
    // rest smaller than a frame ends the loop.
    static void OnWrite(pa_stream* stream, std::size_t bytes, void* self) {
        auto* state = static_cast<State*>(self);
        while (bytes >= state->frameBytes) {
            void* data = nullptr;
            std::size_t size = bytes;
            // The server's own buffer: no copy and no allocation on this path.
            if (pa_stream_begin_write(stream, &data, &size) < 0 || !data) return;
            // The buffer handed back may differ in size from the one asked for; a pass stays
            // within both and ends on a whole frame.
            size = std::min(size, bytes);
            size -= size % state->frameBytes;
            // No whole frame fits. The write that was begun has to be given back, and trying again
            // here could loop without progress.
            if (size == 0) {
                pa_stream_cancel_write(stream);
                return;
            }
            // Zero is silence in signed 16-bit samples, so a callback that fills only part of the
            // buffer leaves no old data to be heard.
            std::memset(data, 0, size);
            state->playback->OnPlayback(static_cast<std::int16_t*>(data),
                                        static_cast<int>(size / state->frameBytes));
            if (pa_stream_write(stream, data, size, nullptr, 0, PA_SEEK_RELATIVE) < 0) return;
            bytes -= size;
            if (!state->started) {
                state->started = true;
                pa_operation* trigger = pa_stream_trigger(stream, nullptr, nullptr);
                // Only the reference is given up, the operation itself goes on. Waiting for it
                // here would block the thread that has to complete it.
                if (trigger != nullptr) pa_operation_unref(trigger);
            }
        }
    }

    // Empties the stream's queue fragment by fragment, so the byte count passed in is not needed.
    static void OnRead(pa_stream* stream, std::size_t, void* self) {
        auto* state = static_cast<State*>(self);
        for (;;) {
            const void* data = nullptr;
            std::size_t size = 0;
            // Size 0 means that the queue is empty, and then there is nothing to drop.
            if (pa_stream_peek(stream, &data, &size) < 0 || size == 0) return;
            // A hole (data null) is sound the server lost; it is skipped.
            if (data && size >= state->frameBytes) {
                state->capture->OnCapture(static_cast<const std::int16_t*>(data),
                                          static_cast<int>(size / state->frameBytes));
            }
            // Needed for holes too: without it the next peek would return the same fragment again.
            pa_stream_drop(stream);
        }
    }
};

// Only stores what Start needs; nothing is connected yet.
SoundStream::SoundStream(std::shared_ptr<Connection> connection, bool playback, std::string device,
                         const StreamFormat& format, IPlaybackCallback* playbackCallback,
                         ICaptureCallback* captureCallback)
    : m_connection(std::move(connection)),
      m_playback(playback),
      m_device(std::move(device)),
      m_format(format),
      m_state(std::make_unique<State>()) {
    m_state->playback = playbackCallback;
    m_state->capture = captureCallback;
    // Read from the member because the parameter has been moved from. The plain pointer stays
    // valid as m_connection is held for the stream's whole life.
    m_state->connection = m_connection.get();
}

SoundStream::~SoundStream() {
    Stop();
}

bool SoundStream::Start() {
    const Connection& connection = *m_connection;
    if (connection.IsNull()) return false;
    // The wait below is ended by the loop thread, so that thread must not be the one waiting.
    if (connection.InLoopThread()) return false;
    if (m_playback ? !m_state->playback : !m_state->capture) return false;
    pa_sample_spec samples{};
    samples.format = PA_SAMPLE_S16LE;
    samples.rate = static_cast<std::uint32_t>(std::max(m_format.rate, 0));
    // Clamped before narrowing: 258 channels would otherwise wrap to 2 and pass as stereo, while
    // 255 is above libpulse's limit and is refused.
    samples.channels = static_cast<std::uint8_t>(std::clamp(m_format.channels, 0, 255));
    if (!pa_sample_spec_valid(&samples)) {
        platform_log::Write(platform_log::Level::Error,
                            "a sound stream of %d Hz with %d channels is not possible", m_format.rate,
                            m_format.channels);
        return false;
    }
    Connection::Lock lock(connection);
    // Tested under the lock, so a stream still held is not overwritten by a new one.
    if (m_state->stream) return true;
    if (!connection.ContextGood()) return false;
    pa_stream* stream =
        pa_stream_new(connection.Context(), m_playback ? "Playback" : "Capture", &samples, nullptr);
    if (!stream) {
        platform_log::Write(platform_log::Level::Error, "cannot make a sound stream: %s",
                            pa_strerror(pa_context_errno(connection.Context())));
        return false;
    }
    m_state->frameBytes = pa_frame_size(&samples);
    pa_stream_set_state_callback(stream, &State::OnState, m_state.get());
    // The server sizes its buffers to the asked latency instead of its default of two seconds.
    const auto flags = static_cast<pa_stream_flags_t>(
        PA_STREAM_ADJUST_LATENCY | PA_STREAM_AUTO_TIMING_UPDATE | PA_STREAM_INTERPOLATE_TIMING);
    // The value -1 leaves a field to the server. Only the field that sets the latency for the
    // stream's direction gets a size: tlength for playback, fragsize for capture.
    pa_buffer_attr attributes{};
    attributes.maxlength = static_cast<std::uint32_t>(-1);
    attributes.prebuf = static_cast<std::uint32_t>(-1);
    attributes.minreq = static_cast<std::uint32_t>(-1);
    // At 44100 Hz, stereo and 50 ms this is 2205 frames of 4 bytes, 8820 bytes. A bufferMs below 1
    // counts as 1.
    const std::uint32_t bytes = static_cast<std::uint32_t>(
        pa_usec_to_bytes(static_cast<pa_usec_t>(std::max(m_format.bufferMs, 1)) * 1000, &samples));
    const char* device = m_device.empty() ? nullptr : m_device.c_str();
    int result;
    if (m_playback) {
        attributes.tlength = bytes;
        attributes.fragsize = static_cast<std::uint32_t>(-1);
        pa_stream_set_write_callback(stream, &State::OnWrite, m_state.get());
        result = pa_stream_connect_playback(stream, device, &attributes, flags, nullptr, nullptr);
    } else {
        attributes.tlength = static_cast<std::uint32_t>(-1);
        attributes.fragsize = bytes;
        pa_stream_set_read_callback(stream, &State::OnRead, m_state.get());
        result = pa_stream_connect_record(stream, device, &attributes, flags);
    }
    m_state->stream = stream;
    // Reset for each connection, so that a restarted stream is triggered again after its first
    // write.
    m_state->started = false;
    // Keeps this value when the connect call itself fails, so the one test for PA_STREAM_READY
    // covers that case and a refusal by the server.
    pa_stream_state_t state = PA_STREAM_UNCONNECTED;
    if (result >= 0) {
        (void)connection.WaitFor([&] {
            state = pa_stream_get_state(stream);
            return state != PA_STREAM_UNCONNECTED && state != PA_STREAM_CREATING;
        });
    }
    if (state != PA_STREAM_READY) {
        platform_log::Write(platform_log::Level::Error, "the sound server refused a %s stream on \"%s\": %s",
                            m_playback ? "playback" : "capture", device ? device : "the default device",
                            pa_strerror(pa_context_errno(connection.Context())));
        pa_stream_set_state_callback(stream, nullptr, nullptr);
        pa_stream_set_write_callback(stream, nullptr, nullptr);
        pa_stream_set_read_callback(stream, nullptr, nullptr);
        pa_stream_disconnect(stream);
        pa_stream_unref(stream);
        m_state->stream = nullptr;
        return false;
    }
    return true;
}

void SoundStream::Stop() {
    const Connection& connection = *m_connection;
    if (!connection.Context()) return;
    Connection::Lock lock(connection);
    // Emptying the member first makes a second Stop, or the destructor after a Stop, find nothing
    // to release.
    pa_stream* stream = std::exchange(m_state->stream, nullptr);
    if (!stream) return;
    // With the callbacks cleared under the lock, none runs after this.
    pa_stream_set_state_callback(stream, nullptr, nullptr);
    pa_stream_set_write_callback(stream, nullptr, nullptr);
    pa_stream_set_read_callback(stream, nullptr, nullptr);
    pa_stream_disconnect(stream);
    pa_stream_unref(stream);
}

bool SoundStream::IsRunning() const {
    const Connection& connection = *m_connection;
    if (connection.IsNull()) return false;
    Connection::Lock lock(connection);
    // A held stream can have failed since it started, so its present state is asked as well.
    return m_state->stream && pa_stream_get_state(m_state->stream) == PA_STREAM_READY;
}

double SoundStream::LatencyMs() const {
    const Connection& connection = *m_connection;
    if (connection.IsNull()) return -1;
    Connection::Lock lock(connection);
    if (!m_state->stream) return -1;
    pa_usec_t latency = 0;
    int negative = 0;
    // Fails while the stream has no timing data yet.
    if (pa_stream_get_latency(m_state->stream, &latency, &negative) < 0) return -1;
    // Microseconds to milliseconds: 23500 gives 23.5. A negative latency is reported as 0, since
    // -1 already means unknown.
    return negative ? 0.0 : static_cast<double>(latency) / 1000.0;
}

}  // namespace sound
