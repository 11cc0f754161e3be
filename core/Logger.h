// The program-wide log. Every diagnostic line goes through `LogAt` (which records the caller's source
// location) and `WriteLog` (level, printf-style narrow format). Lines carry a time stamp, the thread id and a
// level name and go to the sinks switched on: console, the debugger stream, a daily file in the program's
// "Log" folder, and a named shared-memory ring that an outside viewer can follow. Any thread may log once the
// logger exists (the application creates it first thing at start-up, on the UI thread).
#pragma once

#include <atomic>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "core/LogShareMemory.h"
#include "core/Singleton.h"
#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"
#include "platform/sys/CriticalSection.h"

// Log levels, one bit each.
constexpr DWORD LOG_STARTUP = 1;
constexpr DWORD LOG_SHUTDOWN = 2;
constexpr DWORD LOG_INFO = 4;
constexpr DWORD LOG_WARNING = 8;
constexpr DWORD LOG_TRACE = 16;
constexpr DWORD LOG_ERROR = 32;
constexpr DWORD LOG_DEBUG = 64;

// Sink bits.
constexpr DWORD LOG_SINK_CONSOLE = 1;
constexpr DWORD LOG_SINK_FILE = 2;
constexpr DWORD LOG_SINK_SHARED_MEMORY = 8;
constexpr DWORD LOG_SINK_DEBUGGER = 16;

// Prefix bits.
constexpr DWORD LOG_PREFIX_TIME = 1;
constexpr DWORD LOG_PREFIX_THREAD = 2;
constexpr DWORD LOG_PREFIX_LOCATION = 4;

using WriteLogFunction = void (*)(DWORD level, const char* format, ...);

// Records the caller's file and line as the location of the next line and returns WriteLog.
WriteLogFunction LogAt(const char* file, int line);
// Creates the logger on first use and writes one line.
void WriteLog(DWORD level, const char* format, ...);

// LOG_AT(LOG_ERROR, "Mgr Init Failed.") logs with the caller's location.
#define LOG_AT LogAt(__FILE__, __LINE__)

class CLogger : public Singleton<CLogger> {
    friend class Singleton<CLogger>;

public:
    void SetSinks(DWORD flags);
    void SetLevelMask(DWORD mask);
    // Prefix bits (LOG_PREFIX_*); the program keeps the default, time and thread id.
    void SetPrefixes(DWORD flags);
    DWORD GetSinks() const;
    DWORD GetLevelMask() const;
    void SetSourceLocation(const char* file, int line);
    void WriteLine(DWORD level, const char* format, va_list args);
    void DeleteOldLogs(DWORD days);
    static void FindFiles(const CString& folder, const CString& pattern, bool withSubFolders,
                          std::vector<CString>& out);
    static const char* GetLevelName(DWORD level);

    const CString& GetLogFolder() const { return m_logFolder; }
    const CString& GetLogName() const { return m_logName; }

private:
    CLogger();
    ~CLogger();
    void WriteToFile(const SYSTEMTIME& now);

    // A line's text (prefixes and formatted text, without the newline) is at most this many bytes.
    static constexpr std::size_t kLineTextMax = 2042;
    // Repeats of one line (same level and text) written in each window; more are counted, not written.
    static constexpr int kRepeatBurst = 10;
    static constexpr std::uint64_t kRepeatWindowMs = 10000;
    static constexpr std::size_t kRepeatKeysMax = 512;
    struct RepeatCount {
        std::uint64_t windowStartMs = 0;
        int written = 0;
        int leftOut = 0;
    };

public:
    // The most one day's file grows to.
    static constexpr std::uint64_t kDayFileMaxBytes = 32ull << 20;

private:
    mutable CRITICAL_SECTION m_lock;
    DWORD m_sinks = 0x1A;
    DWORD m_prefixes = 3;
    // Read without the lock so that a filtered line costs one load and one bit test.
    std::atomic<DWORD> m_levelMask{0x3F};
    DWORD m_daysKept = 30;
    char m_sourceFile[260] = {};
    int m_sourceLine = 0;
    LogShareMemory m_shareMemory;
    CString m_logName;
    CString m_logFolder;
    char m_currentDateName[24] = {};  // "yyyymmdd.log" of the open day file; empty before the first file line
    char m_nextDateName[24] = {};
    char m_line[kLineTextMax + 2] = {};  // the line being written, with its newline and NUL
    bool m_debuggerOn = false;           // the debugger sink writes to stderr only when VEXA_DEBUG_LOG is set
    std::FILE* m_file = nullptr;         // the open day file
    std::uint64_t m_fileBytes = 0;       // its size
    bool m_fileFull = false;             // it reached kDayFileMaxBytes
    std::map<std::string, RepeatCount> m_repeats;
};
