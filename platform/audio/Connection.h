// Inside the sound layer: one connection to the server with its threaded main loop, shared by a SoundSystem
// and the streams it made (a stream keeps the connection alive). The loop's lock guards every libpulse
// object; callbacks run on the loop's thread with the lock held. Not part of the layer's interface.
#pragma once

#include <pulse/pulseaudio.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace sound {

class IDeviceListener;

class Connection {
public:
    Connection(const std::string& server, int timeoutMs);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    bool IsNull() const { return m_null.load(); }
    pa_context* Context() const { return m_context; }
    bool InLoopThread() const { return m_loop && pa_threaded_mainloop_in_thread(m_loop); }

    // Holds the loop's lock; from the loop's own thread (a callback) the lock is already held and not taken.
    class Lock {
    public:
        explicit Lock(const Connection& connection);
        ~Lock();
        Lock(const Lock&) = delete;
        Lock& operator=(const Lock&) = delete;

    private:
        pa_threaded_mainloop* m_loop = nullptr;
    };

    // Under the lock: waits until the operation ends (done, cancelled, or the connection failed) and releases
    // it; false when it did not complete. Null operations count as failed.
    bool Wait(pa_operation* operation) const;
    // Under the lock: waits until done() is true or the connection failed. The callbacks that change what
    // done() reads call Signal.
    template <typename Done>
    bool WaitFor(Done done) const {
        while (!done()) {
            if (!ContextGood()) return false;
            pa_threaded_mainloop_wait(m_loop);
        }
        return true;
    }
    void Signal() const { pa_threaded_mainloop_signal(m_loop, 0); }
    bool ContextGood() const;

    void SetListener(IDeviceListener* listener);

    // The short-sound player (SoundSystem::PlayClip).
    bool PlayClip(std::vector<std::uint8_t> bytes, const pa_sample_spec& samples);
    void StopClip();
    bool IsClipPlaying() const;
    void WaitClip() const;

private:
    static void OnContextState(pa_context* context, void* self);
    static void OnEvent(pa_context* context, pa_subscription_event_type_t type, std::uint32_t index,
                        void* self);
    static void OnClipWrite(pa_stream* stream, std::size_t bytes, void* self);
    static void OnClipState(pa_stream* stream, void* self);
    static void OnClipDrained(pa_stream* stream, int success, void* self);
    void Shutdown();
    // Under the lock.
    void EndClip();

    pa_threaded_mainloop* m_loop = nullptr;
    pa_context* m_context = nullptr;
    std::atomic<bool> m_null{true};

    std::mutex m_listenerLock;
    IDeviceListener* m_listener = nullptr;

    // The clip: under the loop's lock.
    pa_stream* m_clip = nullptr;
    std::vector<std::uint8_t> m_clipBytes;
    std::size_t m_clipWritten = 0;
    bool m_clipDraining = false;
};

}  // namespace sound
