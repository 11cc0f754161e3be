// Doubles for the client feed's tests: the soft-mix output part as the feed uses it, handing a continuous
// stereo sine to its write listener (from the test's thread or one of its own), and a client window of the
// test that collects what the channel posts to it. Test thread, except the double's delivery thread.
#pragma once

#include <atomic>
#include <cmath>
#include <cstdint>
#include <functional>
#include <mutex>
#include <numbers>
#include <thread>
#include <vector>

#include "interfaces/IPartSoftMixOutput.h"
#include "interfaces/IWriteSoftMixDataListener.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowClass.h"

namespace clientfeedtest {

// The sound module's mix: blocks of 2048 stereo frames.
constexpr int kMixBlockFrames = 2048;
constexpr int kMixBlockBytes = kMixBlockFrames * 4;
constexpr double kToneHz = 1000.0;
constexpr wchar_t kClientClass[] = L"ClientFeedTestClient";

// The soft-mix output part as the feed uses it: the format and the write listener. Deliver hands one block of
// a continuous stereo sine to the listener under the part's lock, as the module does; Run does the same from
// a thread of its own until the listener is removed or Halt is called.
class WriteOutput final : public IPartSoftMixOutput {
public:
    explicit WriteOutput(int rate) : m_rate(rate) {}
    ~WriteOutput() { Halt(); }

    bool GetFormat(int* rate, int* channels, int* bits, int* blockBytes, int* infoBytes) override {
        if (rate) *rate = m_rate;
        if (channels) *channels = 2;
        if (bits) *bits = 16;
        if (blockBytes) *blockBytes = kMixBlockBytes;
        if (infoBytes) *infoBytes = 16;
        return true;
    }
    void StartOutput(ISoftMixOutputListener*) override {}
    void StopOutput() override {}
    void SetWriteListener(IWriteSoftMixDataListener* listener) override {
        std::lock_guard lock(m_lock);
        m_listener = listener;
        ++sets;
    }
    void RemoveWriteListener() override {
        if (onRemove) onRemove();
        std::lock_guard lock(m_lock);
        m_listener = nullptr;
        ++removes;
    }

    // The next block of the sine, with the tag given (its sequence number by default); false without a
    // listener.
    bool Deliver(int tag = -1) {
        std::vector<std::int16_t> block(std::size_t(kMixBlockFrames) * 2);
        for (int i = 0; i < kMixBlockFrames; ++i, ++m_frame) {
            const auto value = std::int16_t(
                std::lround(12000.0 * std::sin(2.0 * std::numbers::pi * kToneHz * double(m_frame) / m_rate)));
            block[std::size_t(i) * 2] = value;
            block[std::size_t(i) * 2 + 1] = value;
        }
        return DeliverBytes(reinterpret_cast<const BYTE*>(block.data()), kMixBlockBytes, tag);
    }
    bool DeliverBytes(const BYTE* data, int size, int tag = -1) {
        std::lock_guard lock(m_lock);
        if (m_listener == nullptr) return false;
        const SoftMixBlockInfo info{m_sequence, SOFTMIX_FLAG_SONG, std::uint64_t(m_frame)};
        m_listener->OnWriteSoftMixData(data, size, reinterpret_cast<const BYTE*>(&info), sizeof info,
                                       tag >= 0 ? tag : int(m_sequence));
        ++m_sequence;
        ++delivered;
        return true;
    }
    // count blocks on a thread of their own, joined before it returns.
    void DeliverOnThread(int count) {
        std::thread thread([this, count] {
            for (int b = 0; b < count; ++b) (void)Deliver();
        });
        thread.join();
    }
    // Blocks of blockBytes of a tone, the same block again and again so that the thread spends its time in
    // the listener.
    void Run(int blockBytes = kMixBlockBytes) {
        m_thread = std::thread([this, blockBytes] {
            std::vector<std::int16_t> block(std::size_t(blockBytes) / 2);
            for (std::size_t i = 0; i < block.size(); ++i)
                block[i] = std::int16_t(std::lround(12000.0 * std::sin(double(i / 2) * 0.1)));
            while (!m_halt.load() && DeliverBytes(reinterpret_cast<const BYTE*>(block.data()), blockBytes)) {
            }
        });
    }
    // Waits (bounded, without a clock) until count blocks in all went out.
    bool WaitDelivered(int count) {
        for (int i = 0; i < 10'000'000 && delivered.load() < count; ++i) std::this_thread::yield();
        return delivered.load() >= count;
    }
    void Halt() {
        m_halt.store(true);
        if (m_thread.joinable()) m_thread.join();
    }

    // Called by RemoveWriteListener before the listener goes (the remover's thread).
    std::function<void()> onRemove;
    std::atomic<int> sets{0};
    std::atomic<int> removes{0};
    std::atomic<int> delivered{0};

private:
    int m_rate;
    std::mutex m_lock;
    IWriteSoftMixDataListener* m_listener = nullptr;
    std::int64_t m_frame = 0;
    std::uint32_t m_sequence = 0;
    std::atomic<bool> m_halt{false};
    std::thread m_thread;
};

struct Posted {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

// A message-only window of the test that collects what the channel posts to it.
class ClientWindow {
public:
    ClientWindow() {
        WNDCLASS wc{};
        wc.lpfnWndProc = DefWindowProc;
        wc.lpszClassName = kClientClass;
        (void)RegisterClass(&wc);
        m_hwnd = CreateWindowEx(0, kClientClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    }
    ~ClientWindow() {
        if (m_hwnd) DestroyWindow(m_hwnd);
    }
    ClientWindow(const ClientWindow&) = delete;
    ClientWindow& operator=(const ClientWindow&) = delete;

    HWND hwnd() const { return m_hwnd; }
    // Everything queued for the window so far, in order.
    std::vector<Posted> Take() {
        std::vector<Posted> taken;
        MSG msg{};
        while (PeekMessage(&msg, m_hwnd, 0, 0, PM_REMOVE))
            taken.push_back({msg.message, msg.wParam, msg.lParam});
        return taken;
    }
    std::vector<Posted> Take(UINT message) {
        std::vector<Posted> matching;
        for (const Posted& p : Take())
            if (p.message == message) matching.push_back(p);
        return matching;
    }

private:
    HWND m_hwnd = nullptr;
};

}  // namespace clientfeedtest
