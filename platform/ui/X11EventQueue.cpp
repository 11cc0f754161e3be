// Xlib's private header, for the queue's free list; kept apart, as its macros (min, max ...) clash with the
// rest of the backend.
#include <X11/Xlibint.h>

#include "platform/ui/X11EventQueue.h"

namespace ui::detail {

namespace {

// Entries kept for the events that come in ordinary use.
constexpr int kReserve = 64;

}  // namespace

void GiveBackSpareEventRoom(Display* display) {
    if (display->head != nullptr) return;
    _XSQEvent* kept = display->qfree;
    for (int i = 1; kept != nullptr && i < kReserve; ++i) kept = kept->next;
    if (kept == nullptr) return;
    _XSQEvent* spare = kept->next;
    kept->next = nullptr;
    while (spare != nullptr) {
        _XSQEvent* next = spare->next;
        Xfree(spare);
        spare = next;
    }
}

}  // namespace ui::detail
