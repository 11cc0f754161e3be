// Handing a web address, a document or a folder to the desktop to show: the one way the program opens
// anything in another program. The desktop's opener (xdg-open, found on PATH) is started with an argument
// vector and a single argument, never through a shell. Only http(s) addresses and local files and folders
// that exist are opened; anything else is refused with an Error line. Any thread.
#pragma once

#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

namespace sys {

enum class OpenKind {
    Open,          // the address, file or folder itself
    ShowInFolder,  // the folder that holds the file or folder
};

// Starts the opener for target: an http or https address, a file URI of this host, or a local path (relative
// paths against the current folder). Local paths reach the opener as encoded file URIs. When process is given
// it receives the opener's process handle (the caller closes it). False, with an Error line, when refused.
[[nodiscard]] bool ShellOpen(const CString& target, OpenKind kind = OpenKind::Open,
                             HANDLE* process = nullptr);

}  // namespace sys

constexpr int SE_ERR_ACCESSDENIED = 5;
constexpr int SE_ERR_NOASSOC = 31;

// The shell's "open" as the program calls it: the verb is empty or "open"; the file is a document, folder or
// address, or the browser program ("iexplore") with the address as its parameter, or "explorer" with the
// parameters "/e,/select,<path>" (opens the folder that holds path) or a folder. Returns a value above 32
// when the opener started, SE_ERR_NOASSOC or SE_ERR_ACCESSDENIED otherwise. The owner and show command are
// unused.
HINSTANCE ShellExecute(HWND owner, LPCWSTR operation, LPCWSTR file, LPCWSTR parameters, LPCWSTR directory,
                       int show);
inline HINSTANCE ShellExecuteW(HWND owner, LPCWSTR operation, LPCWSTR file, LPCWSTR parameters,
                               LPCWSTR directory, int show) {
    return ShellExecute(owner, operation, file, parameters, directory, show);
}
