// Private to platform/sys: views of memory shared with other processes survive a peer (of the same user) that
// shrinks the object under them. Touching a page past the object's new end raises SIGBUS; for a page of a
// guarded view the handler puts a private zero page in its place, marks the view cut and lets the access
// repeat, so the process goes on and its owner, asking IsCut, refuses that peer's object and makes a new one.
// A SIGBUS outside every guarded view gets the handling that was there before (a crash report, the default).
// Any thread; the handler itself takes no lock.
#pragma once

#include <cstddef>

namespace sys::detail {

// Guards [begin, begin + length) (page-aligned begin, as mmap gives it). False when the table of guarded
// views is full: the view then works unguarded.
bool GuardView(void* begin, std::size_t length, bool writable);
// Ends the guard of the view that starts at begin, before it is unmapped.
void UnguardView(const void* begin);
// Whether a page of the guarded view starting at begin was replaced since it was guarded.
bool IsCut(const void* begin);

}  // namespace sys::detail
