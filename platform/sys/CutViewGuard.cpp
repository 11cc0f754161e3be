/*
 * Lets the program survive touching a mapped view whose file has become shorter, which raises
 * SIGBUS. GuardView enters the view's address range in a fixed table; on a fault inside it the
 * handler puts an anonymous zero page in place of the missing one, marks the slot as cut and
 * returns, so the access repeats and succeeds. Data read from a view therefore counts only after
 * IsCut has been asked, and that must happen before UnguardView frees the slot.
 */
#include "platform/sys/CutViewGuard.h"

#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>

namespace sys::detail {
namespace {

struct Slot {
    // 0 marks a free slot; end is the first address past the view. The fields are atomic because
    // the handler may read them while another thread changes the table.
    std::atomic<std::uintptr_t> begin{0};
    std::atomic<std::uintptr_t> end{0};
    std::atomic<int> protection{PROT_READ};
    std::atomic<bool> cut{false};
};

// Plenty for the program's handful of shared views; the handler reads it without a lock.
std::array<Slot, 128> g_slots;
std::mutex g_slotsMutex;  // writers only
struct sigaction g_previous {};
std::uintptr_t g_pageSize = 4096;

void OnBusError(int signal, siginfo_t* info, void* context) {
    const auto address = reinterpret_cast<std::uintptr_t>(info->si_addr);
    for (Slot& slot : g_slots) {
        const std::uintptr_t begin = slot.begin.load(std::memory_order_acquire);
        if (begin == 0 || address < begin || address >= slot.end.load(std::memory_order_acquire)) continue;
        // Rounds down to the page start, which needs a power of two: with 4096, address 0x12345
        // gives 0x12000. Only this page is replaced, and writes to it no longer reach the file.
        void* page = reinterpret_cast<void*>(address & ~(g_pageSize - 1));
        if (::mmap(page, g_pageSize, slot.protection.load(std::memory_order_relaxed),
                   MAP_FIXED | MAP_PRIVATE | MAP_ANONYMOUS, -1, 0) != MAP_FAILED) {
            slot.cut.store(true, std::memory_order_release);
            return;
        }
        break;
    }
    // Not a view of ours, or its page could not be replaced: the earlier handling takes the fault when the
    // access repeats.
    if (g_previous.sa_flags & SA_SIGINFO) {
        if (g_previous.sa_sigaction != nullptr) {
            g_previous.sa_sigaction(signal, info, context);
            return;
        }
    } else if (g_previous.sa_handler != SIG_DFL && g_previous.sa_handler != SIG_IGN &&
               g_previous.sa_handler != nullptr) {
        g_previous.sa_handler(signal);
        return;
    }
    ::signal(SIGBUS, SIG_DFL);
}

void InstallOnce() {
    static std::once_flag once;
    std::call_once(once, [] {
        // The handler uses the page size, so it is set before the handler is installed.
        g_pageSize = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
        struct sigaction action {};
        action.sa_sigaction = &OnBusError;
        action.sa_flags = SA_SIGINFO;
        sigemptyset(&action.sa_mask);
        ::sigaction(SIGBUS, &action, &g_previous);
    });
}

}  // namespace

bool GuardView(void* begin, std::size_t length, bool writable) {
    InstallOnce();
    std::lock_guard lock(g_slotsMutex);
    for (Slot& slot : g_slots) {
        if (slot.begin.load(std::memory_order_relaxed) != 0) continue;
        // A reused slot may still carry the mark of its former view.
        slot.cut.store(false, std::memory_order_relaxed);
        slot.protection.store(writable ? PROT_READ | PROT_WRITE : PROT_READ, std::memory_order_relaxed);
        slot.end.store(reinterpret_cast<std::uintptr_t>(begin) + length, std::memory_order_release);
        // Stored last, with release order: a handler that sees this start also sees the end,
        // protection and mark stored before it.
        slot.begin.store(reinterpret_cast<std::uintptr_t>(begin), std::memory_order_release);
        return true;
    }
    // All 128 slots are taken; the view stays unguarded and the caller has to deal with that.
    return false;
}

// Belongs before the unmapping: afterwards the addresses may be given to another mapping, whose
// faults would match this slot.
void UnguardView(const void* begin) {
    std::lock_guard lock(g_slotsMutex);
    for (Slot& slot : g_slots) {
        if (slot.begin.load(std::memory_order_relaxed) != reinterpret_cast<std::uintptr_t>(begin)) continue;
        // Cleared first, so that the handler stops matching the slot before its end goes.
        slot.begin.store(0, std::memory_order_release);
        slot.end.store(0, std::memory_order_release);
        return;
    }
}

// Takes the exact start given to GuardView. False can also mean that no such view is guarded.
bool IsCut(const void* begin) {
    for (const Slot& slot : g_slots) {
        if (slot.begin.load(std::memory_order_acquire) == reinterpret_cast<std::uintptr_t>(begin))
            return slot.cut.load(std::memory_order_acquire);
    }
    return false;
}

}  // namespace sys::detail
