// Copying into and out of a circular byte buffer, for the sound path's rings (in process and in shared
// memory). The functions keep no fill level: the caller tracks its own read and write positions and
// serialises access to one ring. Any thread.
#pragma once

// Copies count bytes from source into the ring at *position, wrapping at the end, and advances *position
// modulo size. Returns the position at which the copy began; -1 (nothing changed) for a null pointer, a size
// of 0 or less, a negative count or position, a count larger than the ring or a position beyond its end.
int RingBufferWrite(void* ring, int size, int* position, const void* source, int count);

// The mirror image: copies count bytes out of the ring at *position into destination. Returns 0, or -1 for
// the same argument errors.
int RingBufferRead(const void* ring, int size, int* position, void* destination, int count);
