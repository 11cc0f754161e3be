/*
 * Keeps one libpulse context on its own thread and plays one short clip at a time over it. The
 * constructor blocks until the server is ready or the time is up; on failure, or when the server
 * goes away later, the object turns "null" and the clip calls return at once without sound.
 * Callers take the loop's lock and wait, while the callbacks on the loop's thread change the state
 * and call Signal to wake them. Every ending of a clip, whether played out, stopped, replaced or
 * failed, goes through EndClip.
 */
#include "platform/audio/Connection.h"

#include <algorithm>
#include <utility>

#include "platform/audio/SoundSystem.h"
#include "platform/base/PlatformLog.h"

namespace sound {

// libpulse forbids taking this lock on the loop's own thread. There, and when no loop exists, the
// member stays null and the destructor unlocks nothing.
Connection::Lock::Lock(const Connection& connection) {
    if (connection.m_loop && !connection.InLoopThread()) {
        m_loop = connection.m_loop;
        pa_threaded_mainloop_lock(m_loop);
    }
}

Connection::Lock::~Lock() {
    if (m_loop) pa_threaded_mainloop_unlock(m_loop);
}

Connection::Connection(const std::string& server, int timeoutMs) {
    // The message is written before Shutdown, which releases the context the error was read from.
    auto giveUp = [&](const char* why) {
        platform_log::Write(platform_log::Level::Warning,
                            "no sound server answers (%s); the program stays silent", why);
        Shutdown();
    };
    m_loop = pa_threaded_mainloop_new();
    if (!m_loop) {
        giveUp("cannot make the sound thread");
        return;
    }
    m_context = pa_context_new(pa_threaded_mainloop_get_api(m_loop), "VexaVirtualCamera");
    if (!m_context) {
        giveUp("cannot make a sound context");
        return;
    }
    // Set before connecting so that no state change is missed. The loop's thread does not run yet,
    // so no lock is needed up to its start.
    pa_context_set_state_callback(m_context, &Connection::OnContextState, this);
    // Without NOAUTOSPAWN a client on a desktop without a running server would start one of its own.
    if (pa_context_connect(m_context, server.empty() ? nullptr : server.c_str(), PA_CONTEXT_NOAUTOSPAWN,
                           nullptr) < 0) {
        giveUp(pa_strerror(pa_context_errno(m_context)));
        return;
    }
    if (pa_threaded_mainloop_start(m_loop) < 0) {
        giveUp("cannot start the sound thread");
        return;
    }

    bool timedOut = false;
    pa_context_state_t state;
    {
        Lock lock(*this);
        // A server that takes the connection but never answers must not hold the program's start.
        struct Deadline {
            const Connection* self;
            bool* timedOut;
        } deadline{this, &timedOut};
        // Milliseconds become microseconds: 3000 gives 3,000,000, and zero or a negative value
        // counts as 1 ms.
        pa_time_event* timer = pa_context_rttime_new(
            m_context, pa_rtclock_now() + static_cast<pa_usec_t>(std::max(timeoutMs, 1)) * 1000,
            [](pa_mainloop_api*, pa_time_event*, const struct timeval*, void* user) {
                auto* d = static_cast<Deadline*>(user);
                *d->timedOut = true;
                d->self->Signal();
            },
            &deadline);
        // The state is read before waiting, because it may have changed before the lock was taken.
        // Waiting releases the lock so that the callbacks can run, and each wake-up checks again.
        for (;;) {
            state = pa_context_get_state(m_context);
            if (state == PA_CONTEXT_READY || !PA_CONTEXT_IS_GOOD(state) || timedOut) break;
            pa_threaded_mainloop_wait(m_loop);
        }
        // The timer points at local variables, so it has to be freed before they go; under the
        // lock its callback cannot be running.
        if (timer) pa_threaded_mainloop_get_api(m_loop)->time_free(timer);
        if (state == PA_CONTEXT_READY) {
            pa_context_set_subscribe_callback(m_context, &Connection::OnEvent, this);
            const auto mask = static_cast<pa_subscription_mask_t>(
                PA_SUBSCRIPTION_MASK_SINK | PA_SUBSCRIPTION_MASK_SOURCE | PA_SUBSCRIPTION_MASK_SERVER);
            if (pa_operation* operation = pa_context_subscribe(m_context, mask, nullptr, nullptr))
                pa_operation_unref(operation);
            // The only place that turns sound on. Until here the object counts as null, which also
            // keeps OnContextState from logging a lost server during a failed start.
            m_null.store(false);
        }
    }
    // Done after the lock's scope, because Shutdown stops the loop's thread and that must not
    // happen with the lock held.
    if (state != PA_CONTEXT_READY) giveUp(timedOut ? "timed out" : pa_strerror(pa_context_errno(m_context)));
}

Connection::~Connection() {
    Shutdown();
}

// Can run twice, from a failed constructor and again from the destructor; the pointers are
// cleared, so the second run does nothing.
void Connection::Shutdown() {
    m_null.store(true);
    if (m_loop) {
        {
            Lock lock(*this);
            EndClip();
            if (m_context) {
                // Removed before disconnecting, since the disconnect itself changes the state and
                // would call back into this object.
                pa_context_set_state_callback(m_context, nullptr, nullptr);
                pa_context_set_subscribe_callback(m_context, nullptr, nullptr);
                pa_context_disconnect(m_context);
            }
        }
        // Waits for the thread to end, and the thread may need the lock to get there, so the lock
        // is already released. The context is let go only afterwards, and before the loop it runs
        // on.
        pa_threaded_mainloop_stop(m_loop);
    }
    if (m_context) pa_context_unref(m_context);
    m_context = nullptr;
    if (m_loop) pa_threaded_mainloop_free(m_loop);
    m_loop = nullptr;
}

bool Connection::ContextGood() const {
    return m_context && pa_context_get_state(m_context) == PA_CONTEXT_READY;
}

bool Connection::Wait(pa_operation* operation) const {
    if (!operation) return false;
    // Any Signal ends a wait, including one meant for something else, so the state is checked each
    // time. A lost connection also signals, which keeps this from waiting for an answer that
    // cannot come.
    while (pa_operation_get_state(operation) == PA_OPERATION_RUNNING) {
        if (!ContextGood()) {
            pa_operation_cancel(operation);
            break;
        }
        pa_threaded_mainloop_wait(m_loop);
    }
    const bool done = pa_operation_get_state(operation) == PA_OPERATION_DONE;
    // The caller's reference is released on both outcomes, so the operation must not be used after
    // Wait.
    pa_operation_unref(operation);
    return done;
}

void Connection::OnContextState(pa_context* context, void* self) {
    auto* connection = static_cast<Connection*>(self);
    const pa_context_state_t state = pa_context_get_state(context);
    // exchange lets only the first failure write the message; later state changes find the flag
    // already set.
    if (!PA_CONTEXT_IS_GOOD(state) && !connection->m_null.exchange(true)) {
        platform_log::Write(platform_log::Level::Warning, "the sound server went away (%s); sound is off",
                            pa_strerror(pa_context_errno(context)));
    }
    connection->Signal();
}

void Connection::SetListener(IDeviceListener* listener) {
    // The same mutex is held while the listener is called. After SetListener(nullptr) returns, the
    // old listener is no longer running and can be destroyed; a listener must not call SetListener
    // from inside OnDevicesChanged, as that would block on itself.
    std::lock_guard<std::mutex> lock(m_listenerLock);
    m_listener = listener;
}

void Connection::OnEvent(pa_context*, pa_subscription_event_type_t, std::uint32_t, void* self) {
    auto* connection = static_cast<Connection*>(self);
    std::lock_guard<std::mutex> lock(connection->m_listenerLock);
    if (connection->m_listener) connection->m_listener->OnDevicesChanged();
}

// ---- Short sounds ----

bool Connection::PlayClip(std::vector<std::uint8_t> bytes, const pa_sample_spec& samples) {
    // Without a server this reports success, so silence is not an error for the caller. False
    // means that a live connection could not make or start the stream.
    if (IsNull()) return true;
    Lock lock(*this);
    EndClip();
    if (!ContextGood()) return true;
    pa_stream* stream = pa_stream_new(m_context, "Short sound", &samples, nullptr);
    if (!stream) {
        platform_log::Write(platform_log::Level::Error, "cannot make a stream for a short sound: %s",
                            pa_strerror(pa_context_errno(m_context)));
        return false;
    }
    // The clip's state is complete before the stream connects, because the write callback reads
    // it.
    m_clip = stream;
    m_clipBytes = std::move(bytes);
    m_clipWritten = 0;
    m_clipDraining = false;
    pa_stream_set_state_callback(stream, &Connection::OnClipState, this);
    pa_stream_set_write_callback(stream, &Connection::OnClipWrite, this);
    if (pa_stream_connect_playback(stream, nullptr, nullptr, PA_STREAM_NOFLAGS, nullptr, nullptr) < 0) {
        platform_log::Write(platform_log::Level::Error, "cannot play a short sound: %s",
                            pa_strerror(pa_context_errno(m_context)));
        EndClip();
        return false;
    }
    return true;
}

void Connection::StopClip() {
    if (IsNull()) return;
    Lock lock(*this);
    EndClip();
}

bool Connection::IsClipPlaying() const {
    if (IsNull()) return false;
    Lock lock(*this);
    return m_clip != nullptr;
}

void Connection::WaitClip() const {
    if (IsNull()) return;
    Lock lock(*this);
    (void)WaitFor([&] { return m_clip == nullptr; });
}

void Connection::EndClip() {
    if (!m_clip) return;
    // Without the callbacks removed, the disconnect could report the stream's end to OnClipState
    // and enter this function again.
    pa_stream_set_state_callback(m_clip, nullptr, nullptr);
    pa_stream_set_write_callback(m_clip, nullptr, nullptr);
    pa_stream_disconnect(m_clip);
    pa_stream_unref(m_clip);
    m_clip = nullptr;
    m_clipBytes = {};
    m_clipWritten = 0;
    m_clipDraining = false;
    // Wakes WaitClip, which waits for the clip to become null.
    Signal();
}

void Connection::OnClipWrite(pa_stream* stream, std::size_t bytes, void* self) {
    auto* connection = static_cast<Connection*>(self);
    if (stream != connection->m_clip) return;
    const std::size_t left = connection->m_clipBytes.size() - connection->m_clipWritten;
    // The server asks for as much as it has room for, and the last piece is cut to what is left. A
    // clip of 10000 bytes asked for in steps of 4096 goes out as 4096, 4096 and 1808.
    const std::size_t count = std::min(bytes, left);
    if (count > 0) {
        // Copied by the server library (no free callback), so the buffer stays ours.
        pa_stream_write(stream, connection->m_clipBytes.data() + connection->m_clipWritten, count, nullptr, 0,
                        PA_SEEK_RELATIVE);
        connection->m_clipWritten += count;
    }
    // Draining lets the buffered sound play out before the clip ends. The flag keeps further
    // requests from starting a second drain; an empty clip drains at its first request.
    if (connection->m_clipWritten == connection->m_clipBytes.size() && !connection->m_clipDraining) {
        connection->m_clipDraining = true;
        if (pa_operation* operation = pa_stream_drain(stream, &Connection::OnClipDrained, connection))
            pa_operation_unref(operation);
    }
}

void Connection::OnClipDrained(pa_stream* stream, int, void* self) {
    auto* connection = static_cast<Connection*>(self);
    // A clip that was replaced meanwhile is no longer m_clip, so its late answer does not end the
    // new one. The success value is ignored: a failed drain ends the clip as well.
    if (stream == connection->m_clip) connection->EndClip();
}

void Connection::OnClipState(pa_stream* stream, void* self) {
    auto* connection = static_cast<Connection*>(self);
    const pa_stream_state_t state = pa_stream_get_state(stream);
    // A stream that fails would not reach its drain, so the clip is ended here and WaitClip is
    // released.
    if ((state == PA_STREAM_FAILED || state == PA_STREAM_TERMINATED) && stream == connection->m_clip)
        connection->EndClip();
}

}  // namespace sound
