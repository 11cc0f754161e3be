#include "core/Logger.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/Version.h"
#include "platform/base/Format.h"
#include "platform/base/TextConv.h"
#include "platform/sys/Clock.h"
#include "platform/sys/ExePath.h"
#include "platform/sys/Files.h"
#include "platform/sys/Thread.h"

namespace {

constexpr std::int64_t kMsPerDay = 24LL * 60 * 60 * 1000;

}  // namespace

WriteLogFunction LogAt(const char* file, int line) {
    CLogger::Instance()->SetSourceLocation(file, line);
    return &WriteLog;
}

void WriteLog(DWORD level, const char* format, ...) {
    va_list args;
    va_start(args, format);
    CLogger::Instance()->WriteLine(level, format, args);
    va_end(args);
}

CLogger::CLogger() {
    InitializeCriticalSection(&m_lock);
    m_debuggerOn = std::getenv("VEXA_DEBUG_LOG") != nullptr;

    const CString exePath = sys::GetExecutablePath();
    const int slash = exePath.ReverseFind(L'/');
    m_logFolder = (slash >= 0 ? exePath.Left(slash) : CString()) + L"/Log";
    m_logName = product::kName;

    // Failures are not reported: nothing in the logger reports through the logger. A missing folder only
    // leaves the file sink silent.
    CreateDirectory(m_logFolder, nullptr);
    m_shareMemory.Open(m_logName, false);
}

CLogger::~CLogger() {
    if (m_file != nullptr) {
        std::fclose(m_file);
        m_file = nullptr;
    }
    m_shareMemory.Close();
    DeleteCriticalSection(&m_lock);
}

void CLogger::SetSinks(DWORD flags) {
    CritSecGuard guard(&m_lock);
    m_sinks = flags;
}

void CLogger::SetLevelMask(DWORD mask) {
    m_levelMask.store(mask, std::memory_order_relaxed);
}

void CLogger::SetPrefixes(DWORD flags) {
    CritSecGuard guard(&m_lock);
    m_prefixes = flags;
}

DWORD CLogger::GetSinks() const {
    CritSecGuard guard(&m_lock);
    return m_sinks;
}

DWORD CLogger::GetLevelMask() const {
    return m_levelMask.load(std::memory_order_relaxed);
}

void CLogger::SetSourceLocation(const char* file, int line) {
    CritSecGuard guard(&m_lock);
    m_sourceFile[0] = '\0';
    if (file != nullptr) {
        const std::size_t length = text::CutUtf8Length(file, sizeof(m_sourceFile) - 1);
        std::memcpy(m_sourceFile, file, length);
        m_sourceFile[length] = '\0';
    }
    m_sourceLine = line;
}

void CLogger::WriteLine(DWORD level, const char* format, va_list args) {
    if ((level & m_levelMask.load(std::memory_order_relaxed)) == 0) return;

    CritSecGuard guard(&m_lock);
    SYSTEMTIME now;
    GetLocalTime(&now);

    // Every prefix fits (the source name is at most 259 bytes), so snprintf never cuts here; the guard
    // against it is for the arithmetic, not for a case that happens.
    std::size_t used = 0;
    auto append = [&used](int written) {
        if (written > 0) used = std::min(used + static_cast<std::size_t>(written), kLineTextMax);
    };
    if (m_prefixes & LOG_PREFIX_TIME) {
        append(std::snprintf(m_line + used, kLineTextMax + 1 - used, "[%02u:%02u:%02u.%03u]|",
                             static_cast<unsigned>(now.wHour), static_cast<unsigned>(now.wMinute),
                             static_cast<unsigned>(now.wSecond), static_cast<unsigned>(now.wMilliseconds)));
    }
    if (m_prefixes & LOG_PREFIX_THREAD) {
        append(std::snprintf(m_line + used, kLineTextMax + 1 - used, "[%04x]|",
                             static_cast<unsigned>(GetCurrentThreadId())));
    }
    if (m_prefixes & LOG_PREFIX_LOCATION) {
        append(std::snprintf(m_line + used, kLineTextMax + 1 - used, "[%s:%d]|", m_sourceFile, m_sourceLine));
    }
    append(std::snprintf(m_line + used, kLineTextMax + 1 - used, "[%s]|", GetLevelName(level)));

    std::string text = text::FormatNarrowV(format, args);
    // The same line again and again (a failure met on every tick) is written kRepeatBurst times in each
    // kRepeatWindowMs; the next one written says how many were left out.
    const std::uint64_t nowMs = GetTickCount64();
    if (m_repeats.size() > kRepeatKeysMax) m_repeats.clear();
    RepeatCount& repeat = m_repeats[std::to_string(level) + '|' + text];
    if (repeat.written == 0 || nowMs - repeat.windowStartMs >= kRepeatWindowMs) {
        repeat.windowStartMs = nowMs;
        repeat.written = 0;
    }
    if (repeat.written >= kRepeatBurst) {
        ++repeat.leftOut;
        return;
    }
    ++repeat.written;
    if (repeat.leftOut > 0) {
        text += " (" + std::to_string(repeat.leftOut) + " like lines left out)";
        repeat.leftOut = 0;
    }
    const std::size_t length = text::CutUtf8Length(text.c_str(), kLineTextMax - used);
    std::memcpy(m_line + used, text.data(), length);
    used += length;
    m_line[used] = '\n';
    m_line[used + 1] = '\0';

    if (m_sinks & LOG_SINK_CONSOLE) {
        std::fputs(m_line, stdout);
        std::fflush(stdout);
    }
    if ((m_sinks & LOG_SINK_DEBUGGER) && m_debuggerOn) std::fputs(m_line, stderr);
    if (m_sinks & LOG_SINK_FILE) WriteToFile(now);
    if (m_sinks & LOG_SINK_SHARED_MEMORY) m_shareMemory.Write(level, m_line);
}

// Called under the lock with the line in m_line.
void CLogger::WriteToFile(const SYSTEMTIME& now) {
    std::snprintf(m_nextDateName, sizeof(m_nextDateName), "%04u%02u%02u.log",
                  static_cast<unsigned>(now.wYear), static_cast<unsigned>(now.wMonth),
                  static_cast<unsigned>(now.wDay));
    if (std::strcmp(m_nextDateName, m_currentDateName) != 0) {
        if (m_file != nullptr) {
            std::fclose(m_file);
            m_file = nullptr;
        }
        DeleteOldLogs(m_daysKept);
        const std::string path = m_logFolder.ToUtf8() + "/" + m_logName.ToUtf8() + m_nextDateName;
        // "e": the day file is not handed down to child processes.
        m_file = std::fopen(path.c_str(), "a+e");
        // Stored even when the open failed, so that a folder that cannot be written is not retried per line.
        std::memcpy(m_currentDateName, m_nextDateName, sizeof(m_currentDateName));
        m_fileBytes = 0;
        m_fileFull = false;
        if (m_file != nullptr && std::fseek(m_file, 0, SEEK_END) == 0) {
            const long size = std::ftell(m_file);
            if (size > 0) m_fileBytes = static_cast<std::uint64_t>(size);
        }
    }
    if (m_file == nullptr || m_fileFull) return;
    const std::size_t length = std::strlen(m_line);
    if (m_fileBytes + length > kDayFileMaxBytes) {
        // A day's file stops at its limit, with a last line that says so, so that a flood cannot fill the
        // disk.
        std::fputs("[Error]|The day log reached its size limit; no more lines are written to it today.\n",
                   m_file);
        std::fflush(m_file);
        m_fileFull = true;
        return;
    }
    std::fputs(m_line, m_file);
    std::fflush(m_file);
    m_fileBytes += length;
}

void CLogger::DeleteOldLogs(DWORD days) {
    CritSecGuard guard(&m_lock);
    std::vector<CString> files;
    FindFiles(m_logFolder, m_logName + L"*.log", false, files);
    if (files.empty()) return;

    // Whole days back on the calendar of the local date, as the day files are named.
    SYSTEMTIME now;
    GetLocalTime(&now);
    const SYSTEMTIME cut = sys::UnixMsToSystemTime(sys::SystemTimeToUnixMs(now) - kMsPerDay * days);
    CString cutPath;
    cutPath.Format(L"%s/%s%04u%02u%02u.log", m_logFolder.GetString(), m_logName.GetString(),
                   static_cast<unsigned>(cut.wYear), static_cast<unsigned>(cut.wMonth),
                   static_cast<unsigned>(cut.wDay));
    for (const CString& file : files) {
        if (file.Compare(cutPath) < 0) DeleteFile(file);
    }
}

void CLogger::FindFiles(const CString& folder, const CString& pattern, bool withSubFolders,
                        std::vector<CString>& out) {
    const CString prefix =
        (!folder.IsEmpty() && folder[folder.GetLength() - 1] == L'/') ? folder : folder + L"/";
    CFileFind finder;
    BOOL more = finder.FindFile(prefix + pattern);
    while (more) {
        more = finder.FindNextFile();
        if (finder.IsDots()) continue;
        out.push_back(prefix + finder.GetFileName());
    }
    if (!withSubFolders) return;
    CFileFind folders;
    more = folders.FindFile(prefix + L"*");
    while (more) {
        more = folders.FindNextFile();
        if (folders.IsDots() || !folders.IsDirectory()) continue;
        FindFiles(prefix + folders.GetFileName(), pattern, false, out);
    }
}

const char* CLogger::GetLevelName(DWORD level) {
    switch (level) {
        case LOG_STARTUP:
            return "Startup";
        case LOG_SHUTDOWN:
            return "Shutdown";
        case LOG_INFO:
            return "Info";
        case LOG_WARNING:
            return "Warning";
        case LOG_TRACE:
            return "Trace";
        case LOG_ERROR:
            return "Error";
        case LOG_DEBUG:
            return "Debug";
        default:
            return "Unkown";  // spelled so in every log written so far
    }
}
