// Memory shared between processes by name ("file mappings" backed by the page file on Windows): POSIX shared
// memory here, created with user-only permissions, its size checked with fstat before it is mapped. The bytes
// of a mapping are exactly what the program writes, so an outside reader can map them as they are. Names and
// lifetime follow NamedObjects.h. Any thread.
#pragma once

#include <cstdint>

#include "platform/base/WinTypes.h"

constexpr DWORD PAGE_READONLY = 0x02;
constexpr DWORD PAGE_READWRITE = 0x04;
constexpr DWORD FILE_MAP_WRITE = 0x0002;
constexpr DWORD FILE_MAP_READ = 0x0004;
constexpr DWORD FILE_MAP_ALL_ACCESS = 0xF001F;

// Creates a named mapping of size bytes (zero-filled), or opens the existing one of that name (GetLastError()
// is then ERROR_ALREADY_EXISTS). An existing mapping smaller than size that only other processes hold is
// grown to size, so that a peer coming back for a larger picture is not refused while the program still holds
// its predecessor's mapping; the other processes keep the size they opened until they open the name again.
// One that this process already holds, or that a program outside this layer made, is refused with
// ERROR_INVALID_DATA. An unnamed mapping is private to the process. The file argument must be
// INVALID_HANDLE_VALUE: only memory is mapped.
HANDLE CreateFileMapping(HANDLE file, void* security, DWORD protect, DWORD sizeHigh, DWORD sizeLow,
                         LPCWSTR name);
HANDLE OpenFileMapping(DWORD access, BOOL inherit, LPCWSTR name);
// Maps bytes = 0 for the whole mapping. Null when the offset and size do not fit inside it
// (ERROR_INVALID_PARAMETER), or for FILE_MAP_WRITE when no create or open of the mapping in this process
// asked for writing (ERROR_ACCESS_DENIED: write access is granted per process, not per handle). Any offset is
// accepted; the view is released by UnmapViewOfFile with the address returned, and keeps the mapping alive
// until then, as on Windows.
void* MapViewOfFile(HANDLE mapping, DWORD access, DWORD offsetHigh, DWORD offsetLow, std::size_t bytes);
BOOL UnmapViewOfFile(const void* view);

namespace sys {
// The size in bytes of the mapping behind the handle (0 for a bad handle), read anew on every call: a peer
// that shrank a named mapping after it was opened makes it smaller, so writers check it before every copy.
std::uint64_t GetMappingSize(HANDLE mapping);
// Whether every page of the view (as MapViewOfFile returned it) still reaches the shared object: false once
// a peer shrank the object under it and this process touched a page past the new end. That access does not
// fault the process: it lands in a private page instead, so the owner checks this, refuses the peer's object
// and opens a new one. False for an address that is no view.
bool IsViewWhole(const void* view);
// Whether the name the mapping was created or opened by still names it: false when a peer removed the name
// (and perhaps made a new mapping under it, which a fresh open would reach) or for a bad handle; true for an
// unnamed mapping.
bool IsMappingNameCurrent(HANDLE mapping);
}  // namespace sys
