// The notice configuration fetched once, eight seconds after start (timer 1006): the service's
// "ADNotify.ini" (NOTIFYINIURL of the address configuration) is kept beside the executable and read for the
// promotion button, the advertisement laid over the video, the notice page, the timed mini page, the second
// advertisement and the grade view's two values. The file is replaced only by a whole 2xx reply under the
// size cap, written to a temporary file and renamed into place, so an error page or a cut reply leaves the
// notices of the last good answer; when no answer arrives at all nothing is done in that run.
//
// The fetch runs on a thread of its own and talks to the main window only by posted messages: the sign-show
// switch, the advertisement record, the notice, and WM_USER_AD_TIMERS for the two timers the window arms on
// its own thread. Start and Stop run on the UI thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <thread>

#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"
#include "shell/AdRecord.h"

constexpr wchar_t kAdNotifyFile[] = L"ADNotify.ini";
constexpr std::int64_t kAdNotifyMaxBytes = 256 * 1024;
constexpr int kAdNotifyConnectMs = 13000;
// RADMod 2 shows the notice within this many seconds after NotifyOnce; RADMod 3 counts in these steps.
constexpr std::int64_t kNoticeWindowSeconds = 600;
constexpr std::int64_t kNoticeRepeatStart = 999999999;

// The keys of [Settings] in "ADNotify.ini", with their defaults.
struct AdNotifyConfig {
    int miniOnOff = 1;
    int miniDelayMs = 300000;
    int radMod = 0;
    std::int64_t notifyOnce = 0;
    std::int64_t notifyRepeatTimer = 0;
    int newOnAndOff = 0;
    CString notifyUrl;
    CString notifyTitle;
    int signOnAndOff = 0;
    CString signShowUrl;
    AdRecord firstRecord;  // the "First..." keys, for the first run
    AdRecord record;       // the others
    int gradeViewOwner = 1;
    float gradeViewScore = 0.0f;
};

// Reads the file's [Settings]; a missing file gives the defaults. Texts keep at most 499 characters.
AdNotifyConfig ReadAdNotifyConfig(const CString& iniPath);

enum class AdNotifyFetch {
    Replaced,  // a whole 2xx reply replaced the file
    KeptOld,   // the server answered, but not with a whole 2xx reply under the cap: the old file stays
    NoAnswer,  // no answer at all (or cancelled): this run does nothing
};
// Fetches the address (fresh, never from a cache) into programFolder/ADNotify.ini.
AdNotifyFetch FetchAdNotifyFile(const CString& url, const CString& programFolder,
                                const std::atomic<bool>* cancel = nullptr);

// What one run remembers between fetches (one fetch per run today).
struct NoticeRunState {
    bool shownOnce = false;
    std::int64_t repeatCounter = kNoticeRepeatStart;
};
// True when the notice is due by RADMod; updates the run state as each mode says.
bool NoticeDue(const AdNotifyConfig& config, NoticeRunState& state, std::int64_t nowSeconds);

// True while the default user has no settings file yet (GetRootPath() + "Users/DeFault/..."), which is
// the first run.
bool IsFirstRun(const CString& rootPath);
// The advertisement record of this run: the "First..." keys on the first run, else the others.
AdRecord AdRecordForRun(const AdNotifyConfig& config, bool firstRun);

// Everything after the fetch, on the calling thread: reads the kept file and posts to the window (the
// sign-show switch and address, the advertisement record, the notice when due, the timers), hands the grade
// view its two values when the sound modules exist, and stores the switches in the process-wide values.
void ApplyAdNotify(HWND mainWnd, const CString& iniPath, const CString& rootPath, NoticeRunState& state,
                   std::int64_t nowSeconds);

// The process-wide values the fetch sets: the sign-show switch, the second-advertisement switch and the
// grade-view owner value (0 until a fetch has been applied), which the scoring overlay reads through the song
// feeds' neighbours.
extern std::atomic<int> signShowSwitch;
extern std::atomic<int> secondAdSwitch;
extern std::atomic<int> gradeViewOwner;

class CAdNotifyCheck {
public:
    CAdNotifyCheck() = default;
    ~CAdNotifyCheck() { Stop(); }
    CAdNotifyCheck(const CAdNotifyCheck&) = delete;
    CAdNotifyCheck& operator=(const CAdNotifyCheck&) = delete;

    // Starts the fetch for the configured address (an Info line and nothing else when none is configured).
    // A second start while one runs does nothing.
    void Start(HWND mainWnd);
    // Cancels a running exchange and waits for the thread.
    void Stop();
    // Waits for a running fetch to end by itself (its exchange has its own time limits).
    void Join();

private:
    std::thread m_thread;
    std::atomic<bool> m_cancel{false};
    NoticeRunState m_state;
};
