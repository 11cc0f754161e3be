// The configuration check at every start and the updater it may start. A worker thread fetches the service's
// current "Active.ini" (the configuration host's "/config/active_6.2.0.1.ini", asking every cache for a fresh
// answer), keeps it beside the executable for the next start, reads the version it announces into the URL
// configuration, and posts WM_USER_RUN_UPDATER to the main window when that version is newer than the
// installed one. The file is replaced only by a whole 2xx reply under the size cap that holds "[Main]",
// written to a temporary file and renamed into place, so an error page or a cut reply never touches it.
//
// The updater (bin/VexaModuleManager) gets "<installed version>|<address>|<reason>" as its one argument,
// started from an argument vector, never through a shell, and only for an http(s) address.
//
// Start and Stop run on the UI thread; the check runs on its own thread and touches only the file, the URL
// configuration's version and the window it posts to.
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <string>
#include <thread>

#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"
#include "platform/net/HttpClient.h"

constexpr wchar_t kActiveConfigPath[] = L"/config/active_6.2.0.1.ini";
constexpr wchar_t kActiveConfigFile[] = L"Active.ini";
constexpr std::int64_t kActiveConfigMaxBytes = 256 * 1024;
constexpr int kActiveConfigConnectMs = 13000;
constexpr wchar_t kUpdaterProgram[] = L"VexaModuleManager";
constexpr wchar_t kUpdateReasonOnline[] = L"OnlineUpdateOrBugUpdateOrChangeUpdate";
constexpr wchar_t kUpdateReasonMenu[] = L"ActiveUpdate";

// One check on the calling thread, against the given address and program folder. True when a newer version
// was announced (the caller then starts the updater); latest receives the version read (0 when nothing was
// stored). cancel, when set by another thread, stops the exchange.
bool RunActiveConfigCheck(const CString& url, const CString& programFolder, std::uint32_t installed,
                          std::uint32_t* latest, const std::atomic<bool>* cancel = nullptr);

// Writes the bytes beside the target ("<target>.part") and renames them over it, so the target is either the
// old file or the new one, never a part. False (the old file kept, the part removed) when that failed.
bool ReplaceFileContents(const std::filesystem::path& target, const std::string& bytes);

// Asks url for a file that is to replace a local one: a fresh answer (past every cache), connectTimeoutMs to
// connect, a minute in all, at most maxBytes of body; cancel, when set by another thread, stops the exchange.
// The caller keeps the body only when the reply Succeeded (a whole 2xx answer).
net::HttpResponse FetchReplacementFile(const CString& url, int connectTimeoutMs, std::int64_t maxBytes,
                                       const std::atomic<bool>* cancel);

// The updater's one argument.
CString UpdaterArgument(std::uint32_t installed, const CString& address, const CString& reason);
// Starts programFolder/VexaModuleManager with that argument, without waiting. False (with an Error line)
// when the address is not http(s) or the program could not be started. process, when given, receives the
// process handle, which the caller then closes.
bool StartUpdater(const CString& programFolder, std::uint32_t installed, const CString& address,
                  const CString& reason, HANDLE* process = nullptr);

class CActiveConfigCheck {
public:
    CActiveConfigCheck() = default;
    ~CActiveConfigCheck() { Stop(); }
    CActiveConfigCheck(const CActiveConfigCheck&) = delete;
    CActiveConfigCheck& operator=(const CActiveConfigCheck&) = delete;

    // Starts the check for the configured host (an Info line and nothing else when none is configured);
    // WM_USER_RUN_UPDATER goes to mainWnd when an update is due.
    void Start(HWND mainWnd);
    // Cancels a running exchange and waits for the thread.
    void Stop();

private:
    std::thread m_thread;
    std::atomic<bool> m_cancel{false};
};
