#include "core/MiniDump.h"

#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <ucontext.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <ctime>

#include "core/Version.h"
#include "platform/sys/Clock.h"
#include "platform/sys/ExePath.h"

// Everything the signal handler reaches is async-signal-safe: open/write/read/close, clock_gettime, getpid,
// gettid, sigaction, raise and backtrace_symbols_fd, with numbers formatted by hand into fixed buffers. Two
// compromises remain:
// - backtrace() is not on the list; it is safe once the unwinder is loaded, which Install forces by calling
// it.
// - The local time is the real-time clock plus the UTC offset taken at Install (localtime_r may lock), so a
//   report written after a daylight-saving change is off by that change.
// The listener is called from the handler and may do anything: it is the process's last act.

namespace {

constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr std::size_t kPathCapacity = 4096;
// Room for the report, the backtrace and the listener, which starts a process.
constexpr std::size_t kAltStackSize = 256 * 1024;
constexpr int kMaxFrames = 128;

// Appends to a fixed buffer without allocating; remembers when something did not fit.
class FixedText {
public:
    FixedText(char* buffer, std::size_t capacity) : m_buffer(buffer), m_capacity(capacity) {
        m_buffer[0] = '\0';
    }

    FixedText& Add(const char* text) {
        while (*text != '\0') Put(*text++);
        return *this;
    }
    FixedText& Add(const char* text, std::size_t length) {
        for (std::size_t i = 0; i < length; ++i) Put(text[i]);
        return *this;
    }
    // Decimal, zero-padded to minWidth digits.
    FixedText& Dec(long long value, int minWidth = 0) {
        char digits[24];
        int count = 0;
        unsigned long long magnitude = value < 0 ? 0ULL - static_cast<unsigned long long>(value)
                                                 : static_cast<unsigned long long>(value);
        do {
            digits[count++] = static_cast<char>('0' + magnitude % 10);
            magnitude /= 10;
        } while (magnitude != 0);
        if (value < 0) Put('-');
        for (int pad = count; pad < minWidth; ++pad) Put('0');
        while (count > 0) Put(digits[--count]);
        return *this;
    }
    // Lower-case hexadecimal, zero-padded to minWidth digits.
    FixedText& Hex(unsigned long long value, int minWidth = 0) {
        char digits[16];
        int count = 0;
        do {
            digits[count++] = "0123456789abcdef"[value & 0xF];
            value >>= 4;
        } while (value != 0);
        for (int pad = count; pad < minWidth; ++pad) Put('0');
        while (count > 0) Put(digits[--count]);
        return *this;
    }
    bool Ok() const { return !m_overflow; }

private:
    void Put(char c) {
        if (m_length + 1 >= m_capacity) {
            m_overflow = true;
            return;
        }
        m_buffer[m_length++] = c;
        m_buffer[m_length] = '\0';
    }

    char* m_buffer;
    std::size_t m_capacity;
    std::size_t m_length = 0;
    bool m_overflow = false;
};

// The parts of the report's file names that come from the executable's path, made in advance so that the
// handler only copies them.
struct DumpNames {
    char logFolder[kPathCapacity];
    char baseName[kPathCapacity];
    char fullDumpPath[kPathCapacity];
    // The day log's name before its date, as the logger names it.
    char dayLogName[64];
    bool valid;
};

struct LocalDateTime {
    long long year;
    int month, day, hour, minute, second;
    int millisecond;
};

// The handler's state; Install writes it before the handler can run and nothing changes it afterwards, except
// the listener, the switch and the counter, which are atomic.
DumpNames g_names;
long g_utcOffsetSeconds = 0;
char g_dumpPath[kPathCapacity];
char g_dayLogPath[kPathCapacity];
char g_dayLogLine[kPathCapacity + 256];
void* g_altStack = nullptr;
bool g_prepared = false;
std::atomic<CMiniDump::IListener*> g_listener{nullptr};
std::atomic<int> g_counter{0};
std::atomic<bool> g_fullDump{false};
std::atomic<pid_t> g_reportingThread{0};

void MakeNames(const char* exePath, DumpNames* names) {
    names->valid = false;
    const char* slash = std::strrchr(exePath, '/');
    const char* fileName = slash ? slash + 1 : exePath;
    const char* dot = std::strchr(fileName, '.');
    const std::size_t baseLength = dot ? static_cast<std::size_t>(dot - fileName) : std::strlen(fileName);

    FixedText folder(names->logFolder, sizeof names->logFolder);
    if (slash)
        folder.Add(exePath, static_cast<std::size_t>(slash - exePath)).Add("/Log");
    else
        folder.Add("Log");
    FixedText base(names->baseName, sizeof names->baseName);
    base.Add(fileName, baseLength);
    FixedText full(names->fullDumpPath, sizeof names->fullDumpPath);
    full.Add(exePath).Add("_fulldumpfile.dmp");
    FixedText dayLog(names->dayLogName, sizeof names->dayLogName);
    dayLog.Add(CString(product::kName).ToUtf8().c_str());
    names->valid = folder.Ok() && base.Ok() && full.Ok() && dayLog.Ok();
}

bool FormatDumpName(char* out, std::size_t capacity, const DumpNames& names, const LocalDateTime& time,
                    long pid, int counter) {
    FixedText text(out, capacity);
    text.Add(names.logFolder).Add("/").Add(names.baseName).Add("--ZAQOVI").Add(product::kVersion).Add("-_");
    text.Dec(time.year, 4).Dec(time.month, 2).Dec(time.day, 2).Add("_");
    text.Dec(time.hour, 2).Dec(time.minute, 2).Dec(time.second, 2).Add("_");
    text.Dec(pid).Add("_").Dec(counter).Add(".dmp");
    return text.Ok();
}

// Seconds since 1970 to a calendar date and time, in the proleptic Gregorian calendar.
LocalDateTime BreakDown(long long seconds) {
    long long days = seconds / 86400;
    long long rest = seconds % 86400;
    if (rest < 0) {
        rest += 86400;
        --days;
    }
    days += 719468;
    const long long era = (days >= 0 ? days : days - 146096) / 146097;
    const long long dayOfEra = days - era * 146097;
    const long long yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const long long dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const long long shiftedMonth = (5 * dayOfYear + 2) / 153;
    LocalDateTime result{};
    result.day = static_cast<int>(dayOfYear - (153 * shiftedMonth + 2) / 5 + 1);
    result.month = static_cast<int>(shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9);
    result.year = yearOfEra + era * 400 + (result.month <= 2 ? 1 : 0);
    result.hour = static_cast<int>(rest / 3600);
    result.minute = static_cast<int>(rest / 60 % 60);
    result.second = static_cast<int>(rest % 60);
    return result;
}

LocalDateTime HandlerLocalTime() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    LocalDateTime local = BreakDown(static_cast<long long>(now.tv_sec) + g_utcOffsetSeconds);
    local.millisecond = static_cast<int>(now.tv_nsec / 1000000);
    return local;
}

LocalDateTime ClockLocalTime() {
    SYSTEMTIME local;
    GetLocalTime(&local);
    return LocalDateTime{local.wYear,   local.wMonth,  local.wDay,         local.wHour,
                         local.wMinute, local.wSecond, local.wMilliseconds};
}

long CurrentUtcOffset() {
    const time_t now = std::time(nullptr);
    tm local{};
    if (localtime_r(&now, &local) == nullptr) return 0;
    return local.tm_gmtoff;
}

pid_t CurrentThreadId() {
    return static_cast<pid_t>(::syscall(SYS_gettid));
}

void WriteAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return;  // nothing more can be done about a full disk here
        data += written;
        size -= static_cast<std::size_t>(written);
    }
}

// Writes the report text to the main file and, when open, the full file, through one small buffer.
class ReportWriter {
public:
    ReportWriter(int mainFd, int fullFd) : m_fds{mainFd, fullFd} {}
    ~ReportWriter() { Flush(); }

    ReportWriter& Text(const char* text) {
        while (*text != '\0') Put(*text++);
        return *this;
    }
    ReportWriter& Dec(long long value) {
        char digits[24];
        FixedText(digits, sizeof digits).Dec(value);
        return Text(digits);
    }
    ReportWriter& Hex(unsigned long long value) {
        char digits[19] = "0x";
        for (int i = 0; i < 16; ++i) digits[2 + i] = "0123456789abcdef"[(value >> (60 - 4 * i)) & 0xF];
        digits[18] = '\0';
        return Text(digits);
    }
    void Flush() {
        for (int fd : m_fds) {
            if (fd >= 0) WriteAll(fd, m_buffer, m_length);
        }
        m_length = 0;
    }
    int MainFd() const { return m_fds[0]; }
    int FullFd() const { return m_fds[1]; }

private:
    void Put(char c) {
        if (m_length == sizeof m_buffer) Flush();
        m_buffer[m_length++] = c;
    }

    int m_fds[2];
    char m_buffer[512];
    std::size_t m_length = 0;
};

struct SignalContext {
    int signal;
    const siginfo_t* info;
    const ucontext_t* context;
};

const char* SignalName(int signal) {
    switch (signal) {
        case SIGSEGV:
            return "SIGSEGV";
        case SIGBUS:
            return "SIGBUS";
        case SIGFPE:
            return "SIGFPE";
        case SIGILL:
            return "SIGILL";
        case SIGABRT:
            return "SIGABRT";
        default:
            return "?";
    }
}

const char* SignalCodeName(int signal, int code) {
    switch (code) {
        case SI_USER:
            return "SI_USER";
        case SI_KERNEL:
            return "SI_KERNEL";
        case SI_QUEUE:
            return "SI_QUEUE";
        case SI_TKILL:
            return "SI_TKILL";
        default:
            break;
    }
    if (signal == SIGSEGV) {
        if (code == SEGV_MAPERR) return "SEGV_MAPERR";
        if (code == SEGV_ACCERR) return "SEGV_ACCERR";
    } else if (signal == SIGBUS) {
        if (code == BUS_ADRALN) return "BUS_ADRALN";
        if (code == BUS_ADRERR) return "BUS_ADRERR";
        if (code == BUS_OBJERR) return "BUS_OBJERR";
    } else if (signal == SIGFPE) {
        static const char* const kNames[] = {"FPE_INTDIV", "FPE_INTOVF", "FPE_FLTDIV", "FPE_FLTOVF",
                                             "FPE_FLTUND", "FPE_FLTRES", "FPE_FLTINV", "FPE_FLTSUB"};
        if (code >= FPE_INTDIV && code <= FPE_FLTSUB) return kNames[code - FPE_INTDIV];
    } else if (signal == SIGILL) {
        static const char* const kNames[] = {"ILL_ILLOPC", "ILL_ILLOPN", "ILL_ILLADR", "ILL_ILLTRP",
                                             "ILL_PRVOPC", "ILL_PRVREG", "ILL_COPROC", "ILL_BADSTK"};
        if (code >= ILL_ILLOPC && code <= ILL_BADSTK) return kNames[code - ILL_ILLOPC];
    }
    return "?";
}

void WriteRegisters(ReportWriter& out, const ucontext_t* context) {
    out.Text("Registers:\n");
#if defined(__x86_64__)
    struct Register {
        const char* name;
        int index;
    };
    static const Register kRegisters[] = {
        {"RAX", REG_RAX}, {"RBX", REG_RBX}, {"RCX", REG_RCX}, {"RDX", REG_RDX}, {"RSI", REG_RSI},
        {"RDI", REG_RDI}, {"RBP", REG_RBP}, {"RSP", REG_RSP}, {"R8", REG_R8},   {"R9", REG_R9},
        {"R10", REG_R10}, {"R11", REG_R11}, {"R12", REG_R12}, {"R13", REG_R13}, {"R14", REG_R14},
        {"R15", REG_R15}, {"RIP", REG_RIP}, {"EFL", REG_EFL}, {"ERR", REG_ERR}, {"TRAPNO", REG_TRAPNO},
        {"CR2", REG_CR2},
    };
    int column = 0;
    for (const Register& reg : kRegisters) {
        out.Text(reg.name).Text(" ").Hex(
            static_cast<unsigned long long>(context->uc_mcontext.gregs[reg.index]));
        out.Text(++column % 3 == 0 ? "\n" : "  ");
    }
    if (column % 3 != 0) out.Text("\n");
#elif defined(__aarch64__)
    for (int i = 0; i < 31; ++i) {
        out.Text("X").Dec(i).Text(" ").Hex(context->uc_mcontext.regs[i]).Text(i % 3 == 2 ? "\n" : "  ");
    }
    out.Text("SP ").Hex(context->uc_mcontext.sp).Text("  PC ").Hex(context->uc_mcontext.pc);
    out.Text("  PSTATE ").Hex(context->uc_mcontext.pstate).Text("\n");
#else
    (void)context;
    out.Text("(not recorded on this architecture)\n");
#endif
}

void CopyMemoryMap(int fd) {
    const int maps = ::open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
    if (maps < 0) return;
    char buffer[1024];
    for (;;) {
        const ssize_t got = ::read(maps, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        WriteAll(fd, buffer, static_cast<std::size_t>(got));
    }
    ::close(maps);
}

void WriteReport(ReportWriter& out, const DumpNames& names, const LocalDateTime& time,
                 const SignalContext* crash) {
    out.Text("Crash report of ").Text(names.baseName).Text(" ").Text(product::kVersion).Text("\n");
    char stamp[40];
    FixedText(stamp, sizeof stamp)
        .Dec(time.year, 4)
        .Add("-")
        .Dec(time.month, 2)
        .Add("-")
        .Dec(time.day, 2)
        .Add(" ")
        .Dec(time.hour, 2)
        .Add(":")
        .Dec(time.minute, 2)
        .Add(":")
        .Dec(time.second, 2);
    out.Text("Time: ").Text(stamp).Text(" (local)\n");
    out.Text("Process id: ").Dec(::getpid()).Text("\n");
    out.Text("Thread id: ").Dec(CurrentThreadId()).Text("\n");
    if (crash == nullptr) {
        out.Text("Signal: none (written on request)\n");
    } else {
        const int code = crash->info->si_code;
        out.Text("Signal: ").Dec(crash->signal).Text(" (").Text(SignalName(crash->signal)).Text(")\n");
        out.Text("si_code: ").Dec(code).Text(" (").Text(SignalCodeName(crash->signal, code)).Text(")\n");
        if (code <= 0) {
            // Sent by kill, raise or abort: there is no faulting address, only a sender.
            out.Text("Sent by process: ").Dec(crash->info->si_pid).Text("\n");
        } else {
            out.Text("Fault address: ")
                .Hex(reinterpret_cast<std::uintptr_t>(crash->info->si_addr))
                .Text("\n");
        }
        WriteRegisters(out, crash->context);
    }

    void* frames[kMaxFrames];
    const int frameCount = ::backtrace(frames, kMaxFrames);
    out.Text("Backtrace (").Dec(frameCount).Text(" frames):\n");
    out.Flush();
    ::backtrace_symbols_fd(frames, frameCount, out.MainFd());
    if (out.FullFd() >= 0) {
        ::backtrace_symbols_fd(frames, frameCount, out.FullFd());
        WriteAll(out.FullFd(), "Memory map:\n", 12);
        CopyMemoryMap(out.FullFd());
    }
}

// Makes the next name into pathOut and writes the report files. False when a file could not be created.
bool WriteReportFiles(const DumpNames& names, const LocalDateTime& time, const SignalContext* crash,
                      char* pathOut) {
    if (!names.valid) return false;
    const int counter = g_counter.fetch_add(1);
    if (!FormatDumpName(pathOut, kPathCapacity, names, time, ::getpid(), counter)) return false;

    constexpr int kCreateFlags = O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC;
    const int mainFd = ::open(pathOut, kCreateFlags, 0644);
    if (mainFd < 0) return false;
    int fullFd = -1;
    if (g_fullDump.load()) {
        fullFd = ::open(names.fullDumpPath, kCreateFlags, 0644);
        if (fullFd < 0) {
            ::close(mainFd);
            return false;
        }
    }
    {
        ReportWriter out(mainFd, fullFd);
        WriteReport(out, names, time, crash);
    }
    ::close(mainFd);
    if (fullFd >= 0) ::close(fullFd);
    return true;
}

// Appends the crash's Error line to the day log, in the logger's own format ("[time]|[thread]|[Error]|text"),
// with plain system calls: the logger takes locks and allocates, which the handler must not. reportPath is
// null when no report could be written.
void WriteCrashLogLine(const DumpNames& names, const LocalDateTime& time, int signal,
                       const char* reportPath) {
    FixedText path(g_dayLogPath, sizeof g_dayLogPath);
    path.Add(names.logFolder).Add("/").Add(names.dayLogName);
    path.Dec(time.year, 4).Dec(time.month, 2).Dec(time.day, 2).Add(".log");
    FixedText line(g_dayLogLine, sizeof g_dayLogLine);
    line.Add("[").Dec(time.hour, 2).Add(":").Dec(time.minute, 2).Add(":").Dec(time.second, 2).Add(".");
    line.Dec(time.millisecond, 3).Add("]|[").Hex(static_cast<unsigned long long>(CurrentThreadId()), 4);
    line.Add("]|[Error]|The program crashed: signal ")
        .Dec(signal)
        .Add(" (")
        .Add(SignalName(signal))
        .Add("); ");
    if (reportPath != nullptr) {
        line.Add("crash report ").Add(reportPath);
    } else {
        line.Add("no crash report could be written in ").Add(names.logFolder);
    }
    line.Add("\n");
    if (!names.valid || !path.Ok()) return;
    // A line cut short for the buffer still ends as a line.
    if (!line.Ok()) {
        g_dayLogLine[sizeof g_dayLogLine - 2] = '\n';
        g_dayLogLine[sizeof g_dayLogLine - 1] = '\0';
    }
    const int fd = ::open(g_dayLogPath, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return;
    WriteAll(fd, g_dayLogLine, std::strlen(g_dayLogLine));
    ::close(fd);
}

// Ends the process by the signal's default action: raised now, it is delivered at the latest when the handler
// returns and the signal is unblocked; a fault would meet the default action anyway on its instruction's
// rerun.
void DieBy(int signal) {
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    ::sigaction(signal, &action, nullptr);
    ::raise(signal);
}

void OnFatalSignal(int signal, siginfo_t* info, void* context) {
    const pid_t self = CurrentThreadId();
    pid_t reporting = 0;
    if (!g_reportingThread.compare_exchange_strong(reporting, self)) {
        // A second signal on the reporting thread (the listener failed) ends the process at once; another
        // thread that crashes meanwhile waits for the reporting thread to end the process.
        if (reporting == self) {
            DieBy(signal);
            return;
        }
        for (;;) ::pause();
    }
    const SignalContext crash{signal, info, static_cast<const ucontext_t*>(context)};
    const LocalDateTime now = HandlerLocalTime();
    const bool written = WriteReportFiles(g_names, now, &crash, g_dumpPath);
    // Before the listener, which may not come back.
    WriteCrashLogLine(g_names, now, signal, written ? g_dumpPath : nullptr);
    if (written) {
        if (CMiniDump::IListener* listener = g_listener.load()) listener->OnDumpWritten(CString(g_dumpPath));
    }
    DieBy(signal);
}

void GiveThreadAltStack() {
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    const std::size_t page = pageSize > 0 ? static_cast<std::size_t>(pageSize) : 4096;
    // One inaccessible page below the stack, so that overrunning it faults instead of corrupting memory.
    void* memory =
        ::mmap(nullptr, kAltStackSize + page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED) return;
    ::mprotect(memory, page, PROT_NONE);
    g_altStack = memory;
    stack_t stack{};
    stack.ss_sp = static_cast<char*>(memory) + page;
    stack.ss_size = kAltStackSize;
    stack.ss_flags = 0;
    ::sigaltstack(&stack, nullptr);
}

bool IsOurs(const struct sigaction& action) {
    return (action.sa_flags & SA_SIGINFO) != 0 && action.sa_sigaction == &OnFatalSignal;
}

}  // namespace

void CMiniDump::Install(IListener* listener) {
    g_listener.store(listener);
    if (!g_prepared) {
        g_prepared = true;
        MakeNames(sys::GetExecutablePath().ToUtf8().c_str(), &g_names);
        g_utcOffsetSeconds = CurrentUtcOffset();
        // The first backtrace loads the unwinder library, which must not happen inside the handler.
        void* frames[4];
        ::backtrace(frames, 4);
        // The stack is never freed: the handler may need it until the process ends.
        GiveThreadAltStack();
    }

    struct sigaction action {};
    action.sa_sigaction = &OnFatalSignal;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    // While one report is written, a fault of another kind on the same thread ends the process at once.
    sigemptyset(&action.sa_mask);
    for (int signal : kFatalSignals) sigaddset(&action.sa_mask, signal);
    for (int signal : kFatalSignals) {
        struct sigaction current {};
        if (::sigaction(signal, nullptr, &current) == 0 && IsOurs(current)) continue;
        ::sigaction(signal, &action, nullptr);
    }
}

bool CMiniDump::IsInstalled() {
    for (int signal : kFatalSignals) {
        struct sigaction current {};
        if (::sigaction(signal, nullptr, &current) != 0 || !IsOurs(current)) return false;
    }
    return true;
}

BOOL CMiniDump::WriteDumpNow() {
    DumpNames names;
    MakeNames(sys::GetExecutablePath().ToUtf8().c_str(), &names);
    char path[kPathCapacity];
    if (!WriteReportFiles(names, ClockLocalTime(), nullptr, path)) return FALSE;
    if (IListener* listener = g_listener.load()) listener->OnDumpWritten(CString(path));
    return TRUE;
}

void CMiniDump::SetFullDump(bool on) {
    g_fullDump.store(on);
}

CString CMiniDump::MakeDumpFileName() {
    DumpNames names;
    MakeNames(sys::GetExecutablePath().ToUtf8().c_str(), &names);
    char path[kPathCapacity];
    if (!names.valid) return CString();
    if (!FormatDumpName(path, sizeof path, names, ClockLocalTime(), ::getpid(), g_counter.fetch_add(1))) {
        return CString();
    }
    return CString(path);
}
