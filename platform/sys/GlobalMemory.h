// Global memory handles: blocks addressed by a handle and reached through GlobalLock, as the clipboard hands
// data over. A handle is a number from a range of its own (never a kernel handle, never reused); the block
// stays where it is for its whole life, so a locked pointer stays valid until GlobalFree. Any thread.
#pragma once

#include <cstddef>

#include "platform/base/WinTypes.h"

using HGLOBAL = HANDLE;

constexpr UINT GMEM_FIXED = 0x0000;
constexpr UINT GMEM_MOVEABLE = 0x0002;
constexpr UINT GMEM_ZEROINIT = 0x0040;
constexpr UINT GMEM_DDESHARE = 0x2000;
constexpr UINT GMEM_SHARE = GMEM_DDESHARE;
constexpr UINT GHND = GMEM_MOVEABLE | GMEM_ZEROINIT;
constexpr UINT GPTR = GMEM_FIXED | GMEM_ZEROINIT;

// A block of size bytes (zeroed with GMEM_ZEROINIT; a fixed block is a handle as well, not its pointer).
// Null with ERROR_NOT_ENOUGH_MEMORY when it cannot be had.
HGLOBAL GlobalAlloc(UINT flags, std::size_t size);
// The block's first byte (null for a bad handle or an empty block); every lock is matched by an unlock.
LPVOID GlobalLock(HGLOBAL memory);
// TRUE while the block stays locked by other calls.
BOOL GlobalUnlock(HGLOBAL memory);
// Null on success; the handle back when it is not a live block.
HGLOBAL GlobalFree(HGLOBAL memory);
// The block's size; 0 for a bad handle.
std::size_t GlobalSize(HGLOBAL memory);
