// Another program of the user (ShellPeer.cpp) for the shell's tests through the real window socket; the test
// thread runs its messages until the peer's output ends. UI thread of the test.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/base/LastError.h"
#include "platform/sys/NamedObjects.h"
#include "platform/sys/RuntimeFolder.h"
#include "platform/sys/UnixSocket.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/RemoteWindows.h"
#include "platform/ui/RemoteWire.h"
#include "platform/ui/WindowMessages.h"
#include "tests/common/BuildPaths.h"
#include "tests/common/TestSupport.h"

extern char** environ;

namespace shelltest {

// Another program of the user (ShellPeer.cpp), its output read on a thread of its own; when the output ends
// that thread posts a message to a window of this thread, so that the test runs its messages (the peer's
// sends among them) until then.
class ShellPeerProcess {
public:
    ShellPeerProcess(const std::vector<std::string>& arguments, HWND notify, UINT doneMessage) {
        int out[2];
        if (::pipe2(out, O_CLOEXEC) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        std::vector<std::string> texts{testing_support::BuildFile("SHELL_PEER")};
        texts.insert(texts.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        for (std::string& text : texts) argv.push_back(text.data());
        argv.push_back(nullptr);
        if (posix_spawn(&m_pid, testing_support::BuildFile("SHELL_PEER"), &actions, nullptr, argv.data(),
                        environ) != 0)
            m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        m_reader = std::thread([this, fd = out[0], notify, doneMessage] {
            FILE* input = ::fdopen(fd, "r");
            char line[512];
            while (input != nullptr && std::fgets(line, sizeof line, input) != nullptr) {
                std::string text = line;
                if (!text.empty() && text.back() == '\n') text.pop_back();
                m_lines.push_back(text);
            }
            if (input != nullptr) std::fclose(input);
            PostMessage(notify, doneMessage, 0, 0);
        });
    }
    ~ShellPeerProcess() {
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            (void)Wait();
        }
        if (m_reader.joinable()) m_reader.join();
    }
    ShellPeerProcess(const ShellPeerProcess&) = delete;
    ShellPeerProcess& operator=(const ShellPeerProcess&) = delete;

    pid_t Pid() const { return m_pid; }
    // The exit code once the process has ended (-1 when it did not exit by itself).
    int Wait() {
        int status = 0;
        if (m_pid > 0 && ::waitpid(m_pid, &status, 0) == m_pid) m_pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    // Every line, once the output has ended.
    const std::vector<std::string>& Lines() {
        if (m_reader.joinable()) m_reader.join();
        return m_lines;
    }

private:
    pid_t m_pid = -1;
    std::thread m_reader;
    std::vector<std::string> m_lines;
};

// Publishes this process's windows in a private runtime folder (the peer inherits it) for as long as it
// lives.
class PrivateWindowSocket {
public:
    PrivateWindowSocket() {
        if (const char* old = std::getenv("XDG_RUNTIME_DIR")) m_old = old;
        ::chmod(m_runtime.path().c_str(), 0700);
        ::setenv("XDG_RUNTIME_DIR", m_runtime.path().c_str(), 1);
        m_published = ui::PublishWindows() != FALSE;
    }
    ~PrivateWindowSocket() {
        ui::StopPublishingWindows();
        if (m_old) {
            ::setenv("XDG_RUNTIME_DIR", m_old->c_str(), 1);
        } else {
            ::unsetenv("XDG_RUNTIME_DIR");
        }
    }
    bool Published() const { return m_published; }

private:
    testing_support::TempDir m_runtime;
    std::optional<std::string> m_old;
    bool m_published = false;
};

// Runs the peer with the arguments, running this thread's messages until its output ends; its lines.
inline std::vector<std::string> RunShellPeer(const std::vector<std::string>& arguments, HWND notify) {
    constexpr UINT kPeerDone = WM_USER + 78;
    ShellPeerProcess peer(arguments, notify, kPeerDone);
    if (peer.Pid() <= 0) return {"not started"};
    MSG msg{};
    while (GetMessage(&msg, nullptr, 0, 0) > 0) {
        if (msg.hwnd == notify && msg.message == kPeerDone) break;
        DispatchMessage(&msg);
    }
    std::vector<std::string> lines = peer.Lines();
    lines.push_back("exit " + std::to_string(peer.Wait()));
    return lines;
}

// What an outside program that learnt a window's handle can do without finding it: speak the window socket
// by hand (from a thread here, as this process's own peer) and send the window each message with the
// wParam given and a made-up address as lParam. Runs this thread's messages until the last answer; one
// line per message, "sent <number> <result> <error>", or "no connection".
inline std::vector<std::string> SendFromOutside(HWND target,
                                                const std::vector<std::pair<UINT, WPARAM>>& sends,
                                                HWND notify) {
    constexpr UINT kDone = WM_USER + 79;
    std::vector<std::string> lines;
    std::thread peer([&] {
        const std::string path = sys::ProgramRuntimeFolder() + "/" + sys::NamespacePrefix() + "win-" +
                                 std::to_string(::getpid()) + ".sock";
        bool refused = false;
        sys::UnixSocket socket = sys::UnixSocket::Connect(path, &refused);
        const auto readFrame = [&socket](ui::wire::Header* header, std::string* payload) {
            unsigned char bytes[ui::wire::kHeaderSize];
            if (!socket.ReadAll(bytes, sizeof bytes)) return false;
            const auto decoded = ui::wire::DecodeHeader(bytes);
            if (!decoded) return false;
            *header = *decoded;
            payload->resize(header->length);
            return socket.ReadAll(payload->data(), payload->size());
        };
        ui::wire::Header header;
        std::string payload;
        ui::wire::Hello hello;
        hello.processId = static_cast<std::uint32_t>(::getpid());
        const std::string greeting = ui::wire::Encode(hello);
        if (!socket.IsValid() || !readFrame(&header, &payload) ||
            !socket.WriteAll(greeting.data(), greeting.size())) {
            lines.push_back("no connection");
        } else {
            std::uint64_t id = 0;
            for (const auto& [message, wParam] : sends) {
                ui::wire::Send send;
                send.id = ++id;
                send.message.window = reinterpret_cast<std::uintptr_t>(target);
                send.message.message = message;
                send.message.wParam = wParam;
                send.message.lParam = 0x6543210;
                const std::string frame = ui::wire::Encode(send);
                std::optional<ui::wire::SendReply> reply;
                if (socket.WriteAll(frame.data(), frame.size()) && readFrame(&header, &payload))
                    reply = ui::wire::DecodeSendReply(payload);
                lines.push_back(reply ? "sent " + std::to_string(message) + " " +
                                            std::to_string(reply->result) + " " + std::to_string(reply->error)
                                      : "no answer");
                if (!reply) break;
            }
        }
        PostMessage(notify, kDone, 0, 0);
    });
    MSG msg{};
    while (GetMessage(&msg, nullptr, 0, 0) > 0) {
        if (msg.hwnd == notify && msg.message == kDone) break;
        DispatchMessage(&msg);
    }
    peer.join();
    return lines;
}

}  // namespace shelltest
