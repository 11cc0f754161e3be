// The other process of the cross-process tests. Runs the steps given as its arguments, in order, each
// "verb:field:field...", on named objects it keeps by name:
//   create-event:NAME:MANUAL:INITIAL   open-event:NAME   set:NAME
//   create-mutex:NAME:OWNED            open-mutex:NAME   release:NAME
//   create-mapping:NAME:SIZE           open-mapping:NAME
//   write:NAME:OFFSET:TEXT             expect:NAME:OFFSET:TEXT      (through a view of a mapping)
//   expect-error:CODE                  the last error left by the latest create or open
//   wait:NAME:MS:RESULT                WaitForSingleObject must return RESULT
//   close:NAME   hold (wait to be killed)   exit-process:CODE   raise:SIGNAL
//   expect-cwd:PATH   expect-null-stdio   print:TEXT (a line on stdout)
//   write-args:FILE (writes the remaining arguments, one a line, and ends)
//   write-exe-path:FILE (writes the program's own path as sys::GetExecutablePath gives it)
// Exits 0 when every step succeeded, 100 + the step's index when one failed (saying why on stderr).
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "platform/base/LastError.h"
#include "platform/base/TextConv.h"
#include "platform/sys/Clock.h"
#include "platform/sys/ExePath.h"
#include "platform/sys/FileMapping.h"
#include "platform/sys/Process.h"
#include "platform/sys/Sync.h"

namespace {

// Splits "a:b:c" into at most maxFields fields; the last one keeps any further colons.
std::vector<std::string> Split(const std::string& step, std::size_t maxFields) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    while (fields.size() + 1 < maxFields) {
        const std::size_t colon = step.find(':', start);
        if (colon == std::string::npos) break;
        fields.push_back(step.substr(start, colon - start));
        start = colon + 1;
    }
    fields.push_back(step.substr(start));
    return fields;
}

class Peer {
public:
    // Runs one step; false (with a reason on stderr) when it failed.
    bool Run(const std::vector<std::string>& f) {
        const std::string& verb = f[0];
        if (verb == "create-event" && f.size() == 4) {
            return Keep(f[1], CreateEvent(nullptr, f[2] == "1", f[3] == "1", Wide(f[1]).c_str()));
        }
        if (verb == "open-event" && f.size() == 2)
            return Keep(f[1], OpenEvent(EVENT_ALL_ACCESS, FALSE, Wide(f[1]).c_str()));
        if (verb == "set" && f.size() == 2) return SetEvent(m_handles[f[1]]) != FALSE;
        if (verb == "create-mutex" && f.size() == 3) {
            return Keep(f[1], CreateMutex(nullptr, f[2] == "1", Wide(f[1]).c_str()));
        }
        if (verb == "open-mutex" && f.size() == 2)
            return Keep(f[1], OpenMutex(MUTEX_ALL_ACCESS, FALSE, Wide(f[1]).c_str()));
        if (verb == "release" && f.size() == 2) return ReleaseMutex(m_handles[f[1]]) != FALSE;
        if (verb == "create-mapping" && f.size() == 3) {
            return Keep(f[1], CreateFileMapping(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                                static_cast<DWORD>(std::stoul(f[2])), Wide(f[1]).c_str()));
        }
        if (verb == "open-mapping" && f.size() == 2) {
            return Keep(f[1], OpenFileMapping(FILE_MAP_ALL_ACCESS, FALSE, Wide(f[1]).c_str()));
        }
        if ((verb == "write" || verb == "expect") && f.size() == 4)
            return Bytes(verb == "write", f[1], f[2], f[3]);
        if (verb == "expect-error" && f.size() == 2) {
            if (m_lastError == std::stoul(f[1])) return true;
            std::fprintf(stderr, "last error %u\n", m_lastError);
            return false;
        }
        if (verb == "wait" && f.size() == 4) {
            const DWORD result = WaitForSingleObject(m_handles[f[1]], static_cast<DWORD>(std::stoul(f[2])));
            if (result == std::stoul(f[3])) return true;
            std::fprintf(stderr, "wait returned %u\n", result);
            return false;
        }
        if (verb == "close" && f.size() == 2) return CloseHandle(m_handles[f[1]]) != FALSE;
        if (verb == "hold" && f.size() == 1) {
            Sleep(INFINITE);
            return true;
        }
        if (verb == "exit-process" && f.size() == 2) ExitProcess(static_cast<UINT>(std::stoul(f[1])));
        if (verb == "raise" && f.size() == 2) return ::raise(std::stoi(f[1])) == 0;
        if (verb == "print" && f.size() == 2) return std::printf("%s\n", f[1].c_str()) > 0;
        if (verb == "expect-cwd" && f.size() == 2) {
            char folder[4096] = {};
            return ::getcwd(folder, sizeof folder) && f[1] == folder;
        }
        if (verb == "expect-null-stdio" && f.size() == 1) {
            struct stat null {};
            if (::stat("/dev/null", &null) != 0) return false;
            for (int fd = 0; fd <= 2; ++fd) {
                struct stat info {};
                if (::fstat(fd, &info) != 0 || info.st_rdev != null.st_rdev || !S_ISCHR(info.st_mode))
                    return false;
            }
            return true;
        }
        if (verb == "write-exe-path" && f.size() == 2) {
            std::ofstream out(f[1], std::ios::binary);
            out << sys::GetExecutablePath().ToUtf8();
            return static_cast<bool>(out);
        }
        std::fprintf(stderr, "unknown step\n");
        return false;
    }

private:
    static std::wstring Wide(const std::string& utf8) { return text::Utf8ToWide(utf8); }

    bool Keep(const std::string& name, HANDLE handle) {
        m_lastError = GetLastError();
        if (!handle) {
            std::fprintf(stderr, "no handle, last error %u\n", m_lastError);
            return false;
        }
        m_handles[name] = handle;
        return true;
    }

    bool Bytes(bool write, const std::string& name, const std::string& offset, const std::string& text) {
        char* view = static_cast<char*>(
            MapViewOfFile(m_handles[name], write ? FILE_MAP_WRITE : FILE_MAP_READ, 0, 0, 0));
        if (!view) return false;
        const std::size_t at = std::stoul(offset);
        bool ok = true;
        if (write) {
            std::memcpy(view + at, text.data(), text.size());
        } else {
            ok = std::memcmp(view + at, text.data(), text.size()) == 0;
            if (!ok) std::fprintf(stderr, "found \"%.*s\"\n", static_cast<int>(text.size()), view + at);
        }
        UnmapViewOfFile(view);
        return ok;
    }

    std::map<std::string, HANDLE> m_handles;
    DWORD m_lastError = 0;
};

}  // namespace

int main(int argc, char** argv) {
    Peer peer;
    for (int i = 1; i < argc; ++i) {
        const std::string step = argv[i];
        if (step.starts_with("write-args:")) {
            std::ofstream out(step.substr(std::strlen("write-args:")), std::ios::binary);
            for (int j = i + 1; j < argc; ++j) out << argv[j] << '\n';
            return out ? 0 : 100 + i;
        }
        if (!peer.Run(Split(step, step.starts_with("write:") || step.starts_with("expect:") ? 4 : 8))) {
            std::fprintf(stderr, "sys_peer: step %d \"%s\" failed\n", i, argv[i]);
            return 100 + i;
        }
    }
    return 0;
}
