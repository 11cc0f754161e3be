// The crash-report writer: when the process meets a fatal signal (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT)
// it writes a readable crash report into the log folder and an Error line naming it into the day log, tells a
// listener where the report lies, and lets the process die by the signal as it would have. Install once at
// start-up on the main thread, before other threads start; MakeDumpFileName and WriteDumpNow may be called
// from any thread.
//
// The report holds the signal, its code, the faulting address, the registers of the faulting thread, a
// backtrace, the process and thread ids and the local time. Nothing in any library is patched: the handler is
// an ordinary sigaction, so a module that installs its own handler for one of these signals later replaces
// ours for that signal (IsInstalled tells whether ours is still in place).
//
// The handler runs on an alternate signal stack that Install gives the installing thread, so a stack overflow
// there is still reported; other threads run it on their own stack, and a stack overflow on one of them ends
// the process without a report.
#pragma once

#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

class CMiniDump {
public:
    class IListener {
    public:
        virtual ~IListener() = default;
        // Called once after each report was written, on the thread that wrote it. After a crash this is the
        // process's last act: the signal's default action follows when it returns.
        virtual void OnDumpWritten(const CString& dumpPath) = 0;
    };

    // Keeps the listener (may be null) and installs the fatal-signal handler. A second call only replaces the
    // listener and installs the handler again where another module had replaced it.
    static void Install(IListener* listener);
    // Whether our handler is still the one for every fatal signal.
    static bool IsInstalled();
    // Writes a report of the calling thread without signal information; FALSE when the file could not be
    // created (the listener is then not called).
    static BOOL WriteDumpNow();
    // When on, every report is also written to "<exe path>_fulldumpfile.dmp" together with the process's
    // memory map.
    static void SetFullDump(bool on);
    // "<log folder>/<exe base name>--ZAQOVI<version>-_<yyyymmdd>_<hhmmss>_<pid>_<counter>.dmp" with the local
    // time; every call takes the next counter value.
    static CString MakeDumpFileName();
};
