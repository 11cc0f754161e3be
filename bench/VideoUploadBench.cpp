// The video upload of a 200 MB file to a local peer on 127.0.0.1, against a plain streamed POST of the same
// file through platform/net. Counters: "upload_peak_growth_KiB" and "plain_peak_growth_KiB", the growth of
// the process's peak resident size during each transfer (the upload holds a few 25600-byte pieces, never the
// file); "ratio", the upload's time over the plain POST's, timed alternately in the same loop; "upload_MBps".
//
// The peer reads each request to its announced length and throws the bytes away: the service double of the
// tests keeps every body it receives (and its library holds a multipart body whole), which would measure the
// double rather than the upload.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "online/HttpPostSocket.h"
#include "platform/net/HttpClient.h"
#include "platform/sys/Sync.h"
#include "platform/ui/MessagePayload.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowClass.h"
#include "platform/ui/WindowStyles.h"

namespace {

// Serves as the size of the file written, the length the plain POST announces and the base of both
// arrival checks, so these stay in step when it changes.
constexpr std::int64_t kFileBytes = 200LL * 1000 * 1000;

// A one-thread HTTP server that takes connections one after another, counts the body bytes of each
// and answers with a fixed reply, then closes the connection. Nothing of a body is kept beyond one
// 64 KiB buffer, so the peer, which lives in the measured process, hardly adds to its resident
// size.
class DiscardingPeer {
public:
    // The port is left at 0 in the bind, so the system picks a free one and getsockname tells
    // which. The thread starts only after the socket listens; if a step fails, Port() stays 0 and
    // no thread runs.
    DiscardingPeer() {
        m_listen = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (::bind(m_listen, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(m_listen, 4) != 0 ||
            ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            return;
        }
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] { Serve(); });
    }
    // The shutdown makes the blocked accept fail, which ends Serve. The descriptor is closed only
    // after the join, so the thread never calls accept on a closed or reused number.
    ~DiscardingPeer() {
        ::shutdown(m_listen, SHUT_RDWR);
        if (m_thread.joinable()) m_thread.join();
        ::close(m_listen);
    }
    int Port() const { return m_port; }
    // The body bytes of the last request served, or -1 when its answer could not be sent.
    std::int64_t LastBodyBytes() const { return m_lastBody.load(); }

private:
    void Serve() {
        std::vector<char> buffer(1 << 16);
        for (;;) {
            const int fd = ::accept(m_listen, nullptr, nullptr);
            if (fd < 0) return;
            std::string head;
            std::int64_t body = 0;
            // Negative until the whole head has arrived and its length field has been read; from
            // then on the body's announced length.
            std::int64_t need = -1;
            while (need < 0 || body < need) {
                const ssize_t n = ::recv(fd, buffer.data(), buffer.size(), 0);
                // The client closed early or the read failed: the short count is stored below, and
                // the caller's comparison shows it.
                if (n <= 0) break;
                if (need >= 0) {
                    body += n;
                    continue;
                }
                head.append(buffer.data(), static_cast<std::size_t>(n));
                const std::size_t end = head.find("\r\n\r\n");
                const std::size_t field = head.find("\r\nContent-Length: ");
                // The length counts only when it stands before the blank line, so text inside the
                // body cannot be taken for the header.
                if (end != std::string::npos && field != std::string::npos && field < end) {
                    // The searched text, line break included, is 18 characters long; stoll stops
                    // at the carriage return after the digits.
                    need = std::stoll(head.substr(field + 18));
                    // The read that completes the head may already hold body bytes: with 300 bytes
                    // received and the blank line found at 196, 300 - 196 - 4 = 100 of them are
                    // body.
                    body = static_cast<std::int64_t>(head.size() - end - 4);
                }
            }
            // Stored before the answer goes out, so a client that has its answer reads the count
            // of its own request.
            m_lastBody.store(body);
            const std::string answer =
                "HTTP/1.1 200 OK\r\nContent-Length: 10\r\nConnection: close\r\n\r\n0-imgUrl=x";
            if (::send(fd, answer.data(), answer.size(), MSG_NOSIGNAL) < 0) m_lastBody.store(-1);
            ::close(fd);
        }
    }

    int m_listen = -1;
    int m_port = 0;
    std::thread m_thread;
    std::atomic<std::int64_t> m_lastBody{0};
};

// The number after a field of the process's status, in KiB. The field is given with its colon and
// must start the line; stoll skips the blanks and stops at the unit. Gives 0 when no line matches.
std::int64_t StatusKiB(const char* field) {
    std::ifstream in("/proc/self/status");
    for (std::string line; std::getline(in, line);) {
        if (line.rfind(field, 0) == 0) return std::stoll(line.substr(std::string(field).size()));
    }
    return 0;
}

// Resets the peak resident size to the present one, runs, and gives the peak's growth over the size before.
std::int64_t PeakGrowthKiB(const std::function<void()>& run) {
    // Writing 5 here makes Linux reset VmHWM to the present resident size. The temporary stream
    // closes at the end of the statement, so the reset has happened before the size is read.
    std::ofstream("/proc/self/clear_refs") << "5";
    const std::int64_t before = StatusKiB("VmRSS:");
    run();
    return StatusKiB("VmHWM:") - before;
}

// Set by OwnerProc and cleared at the start of each Upload, so one round's outcome does not leak
// into the next.
std::atomic<bool> g_done{false};
std::atomic<bool> g_failed{false};

LRESULT OwnerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_USER_UPLOAD_ERROR) {
        ui::AdoptPayload<CString>(wParam);
        g_failed = true;
        return 0;
    }
    if (message == WM_USER_UPLOAD_DONE) {
        g_done = true;
        return 0;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

// Runs one upload to its end, dispatching the owner window's messages meanwhile; true only when
// the done message came and no error message did.
bool Upload(HWND owner, const std::string& url, const std::string& path) {
    g_done = false;
    g_failed = false;
    CHttpPostSocket socket;
    socket.SetPageOpener([](const CString&) { return true; });
    if (!socket.SetUrl(CString(url))) return false;
    socket.SetOwner(owner);
    if (!socket.ConnectServer()) return false;
    socket.AddFile(CString(path));
    HANDLE worker = socket.GetWorker();
    if (!worker) return false;
    for (;;) {
        const DWORD woke = MsgWaitForMultipleObjects(1, &worker, FALSE, INFINITE, QS_ALLINPUT);
        MSG msg;
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
        // Tested after the queue is drained, so a done or error message posted before the worker
        // ended still reaches OwnerProc.
        if (woke == WAIT_OBJECT_0) break;
    }
    return g_done && !g_failed;
}

bool PlainPost(const std::string& url, const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return false;
    net::HttpRequest request;
    request.url = url;
    request.method = "POST";
    request.contentType = "application/octet-stream";
    request.bodyLength = kFileBytes;
    // Gives the bytes read, 0 at the end of the file and -1 on a read error. It holds the bare
    // FILE pointer, so the file is closed only after Perform returns.
    request.bodySource = [file](char* buffer, std::size_t size) -> std::int64_t {
        const std::size_t n = std::fread(buffer, 1, size, file);
        return n == 0 && std::ferror(file) ? -1 : static_cast<std::int64_t>(n);
    };
    const net::HttpResponse response = net::Perform(request);
    std::fclose(file);
    return response.Succeeded();
}

void BM_VideoUpload200MBAgainstPlainPost(benchmark::State& state) {
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("vexa-upload-bench-" + std::to_string(::getpid()) + ".avi");
    {
        std::ofstream out(path, std::ios::binary);
        std::vector<char> block(1 << 20);
        for (std::size_t i = 0; i < block.size(); ++i) block[i] = static_cast<char>(i * 31);
        // The size is no multiple of the 1 MiB block: 190 full blocks make 199,229,440 bytes and
        // the last write is cut to 770,560.
        for (std::int64_t done = 0; done < kFileBytes; done += static_cast<std::int64_t>(block.size())) {
            out.write(block.data(),
                      static_cast<std::streamsize>(std::min<std::int64_t>(block.size(), kFileBytes - done)));
        }
    }
    WNDCLASS wc{};
    wc.lpfnWndProc = OwnerProc;
    wc.lpszClassName = L"UploadBenchOwner";
    RegisterClass(&wc);
    HWND owner = CreateWindowEx(0, L"UploadBenchOwner", L"", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr,
                                nullptr, nullptr);
    DiscardingPeer peer;
    const std::string url = "http://127.0.0.1:" + std::to_string(peer.Port()) + "/ashx/UploadHandler.ashx";

    // One round before measuring, so that the HTTP and TLS libraries' one-time set-up is not counted.
    if (!Upload(owner, url, path.string()) || !PlainPost(url, path.string())) {
        // No return here: the library skips the loop after an error, and the window and the file
        // are still cleaned up below.
        state.SkipWithError("the warm-up round failed");
    }
    const auto nameBytes = static_cast<std::int64_t>(path.filename().string().size());
    double uploadSeconds = 0;
    double plainSeconds = 0;
    std::int64_t uploadGrowth = 0;
    std::int64_t plainGrowth = 0;
    for (auto _ : state) {
        bool ok = false;
        auto start = std::chrono::steady_clock::now();
        uploadGrowth = std::max(uploadGrowth, PeakGrowthKiB([&] { ok = Upload(owner, url, path.string()); }));
        uploadSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // The upload's body is longer than the file by 514 bytes plus the file name's length
        // twice: a 30-byte name gives 200,000,574. The name holds the process id, so its length is
        // taken at run time.
        if (!ok || peer.LastBodyBytes() != kFileBytes + 514 + 2 * nameBytes) {
            state.SkipWithError("the upload failed or arrived short");
            break;
        }
        start = std::chrono::steady_clock::now();
        plainGrowth = std::max(plainGrowth, PeakGrowthKiB([&] { ok = PlainPost(url, path.string()); }));
        plainSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (!ok || peer.LastBodyBytes() != kFileBytes) {
            state.SkipWithError("the plain POST failed or arrived short");
            break;
        }
    }
    state.counters["upload_peak_growth_KiB"] = static_cast<double>(uploadGrowth);
    state.counters["plain_peak_growth_KiB"] = static_cast<double>(plainGrowth);
    state.counters["ratio"] = plainSeconds > 0 ? uploadSeconds / plainSeconds : 0;
    state.counters["upload_MBps"] =
        uploadSeconds > 0 ? static_cast<double>(state.iterations()) * kFileBytes / 1e6 / uploadSeconds : 0;
    DestroyWindow(owner);
    std::filesystem::remove(path);
}
BENCHMARK(BM_VideoUpload200MBAgainstPlainPost)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
