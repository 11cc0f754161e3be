// The song download: one thread per song fetches one address into one file below the panel's song folder,
// resuming from a side file ("<target>.cfg", exactly 4 bytes: the received count as a little-endian 32-bit
// number, flushed after every piece) that exists while the download is unfinished. Progress, completion and
// failure are posted to the owner window (online/SongDownloadMessages.h); the main window's quit event ends
// the thread without a word, the song-download stop event ends it with a failure whose wParam is 0. Only
// answers of 200 and 206 are written, and no content coding is asked for, so what lands in the file is the
// song itself.
#pragma once

#include <cstdint>

#include "online/SongDownloadMessages.h"
#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

constexpr int kSongPieceBytes = 20480;
constexpr int kSongStallMs = 30000;
// Slower than this over kSongStallMs counts as stalled: a server that drips the song cannot hold it.
constexpr std::int64_t kSongMinBytesPerSecond = 1024;

// Made on the heap by the right-hand panel; the thread only reads it, the receiver of the final message frees
// it.
struct SongDownloadTask {
    CString url;
    CString targetPath;
    HWND owner = nullptr;
    int spare = 0;
};

// The thread routine; its argument is the task. Returns 0.
DWORD KtvDownloadSongThread(LPVOID task);
