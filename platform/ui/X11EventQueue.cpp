// Xlib's private header, for the queue's free list and the connection's own lock; kept apart, as its macros
// (min, max ...) clash with the rest of the backend.
#include <X11/Xlibint.h>
#include <malloc.h>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#include <sanitizer/allocator_interface.h>
#define VEXA_SANITIZER_ALLOCATOR 1
#endif
#endif

#include "platform/ui/X11EventQueue.h"

namespace ui::detail {

namespace {

// Entries kept for the events that come in ordinary use.
constexpr int kReserve = 64;
// Entries given back at once that tell of a flood: the heap it grew is handed back to the system as well.
constexpr long kFlood = 4096;

Bool AnyEvent(Display*, XEvent*, XPointer) {
    return True;
}

}  // namespace

bool TakeEvent(Display* display, XEvent* event) {
    // Looks at the queue, reads what the socket holds without waiting, and looks again.
    return XCheckIfEvent(display, event, AnyEvent, nullptr) != False;
}

void GiveBackSpareEventRoom(Display* display) {
    long freed = 0;
    // Xlib's own lock, not the user lock: a thread coming back from a reply puts events into the queue under
    // this one alone.
    LockDisplay(display);
    _XSQEvent* kept = display->qfree;
    for (int i = 1; kept != nullptr && i < kReserve; ++i) kept = kept->next;
    if (kept != nullptr) {
        _XSQEvent* spare = kept->next;
        kept->next = nullptr;
        while (spare != nullptr) {
            _XSQEvent* next = spare->next;
            Xfree(spare);
            spare = next;
            ++freed;
        }
    }
    UnlockDisplay(display);
    // The allocator keeps freed blocks for itself (a thread's heap grown by the flood stays as large), and a
    // sanitizer's allocator does the same: the whole pages among them go back.
    if (freed < kFlood) return;
#if defined(VEXA_SANITIZER_ALLOCATOR)
    __sanitizer_purge_allocator();
#elif defined(__GLIBC__)
    malloc_trim(0);
#endif
}

}  // namespace ui::detail
