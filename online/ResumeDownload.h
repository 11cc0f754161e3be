// The resumable effect download: one thread per effect record fetches the record's thumbnail and then its
// effect file, each continuing from a side file ("<target>.cfg", 10 bytes: the received count in decimal
// digits, zero bytes after) that exists only while that target is unfinished. The thread reports to the
// right-hand panel's window with SendMessage (it waits for each answer); a non-zero answer to a progress
// message stops the download quietly, leaving both files for a later resume. Targets must lie below the
// program's effect folders (OnlineNeighbours), and only http(s) addresses are fetched.
#pragma once

#include <cstdint>

#include "core/ThumbRecords.h"
#include "platform/base/WinTypes.h"
#include "platform/ui/WindowMessages.h"

// To the right-hand panel, lParam the record. Started (wParam 0); progress of the effect file (wParam the
// percentage, at most 100); the effect file is complete (wParam 0); failed (wParam the failure code).
constexpr UINT WM_USER_EFFECT_DL_STARTED = WM_USER + 801;
constexpr UINT WM_USER_EFFECT_DL_PROGRESS = WM_USER + 802;
constexpr UINT WM_USER_EFFECT_DL_FINISHED = WM_USER + 803;
constexpr UINT WM_USER_EFFECT_DL_FAILED = WM_USER + 804;

// Failure codes of WM_USER_EFFECT_DL_FAILED.
enum EffectDownloadFailure : int {
    EFFECT_DL_NO_SESSION = 0,   // no session could be opened
    EFFECT_DL_OPEN_FAILED = 1,  // the address could not be opened (also: refused address or target)
    EFFECT_DL_NO_STATUS = 2,    // no status arrived
    EFFECT_DL_HTTP_ERROR = 3,   // a status from 400 to 599
    EFFECT_DL_NO_LENGTH = 4,    // the answer announced no length
    EFFECT_DL_TRANSFER = 5,     // zero length, quit, a read or write error, a body shorter than announced
};

constexpr int kEffectDownloadBlockBytes = 51200;
constexpr int kEffectSideFileBytes = 10;

// The most a thumbnail and an effect file may hold, whole (resumed bytes included): what the answer announces
// is checked before the body, and the bytes as they arrive. A target that would pass its cap is removed with
// its side file (a resume would only meet the cap again) and the download fails with EFFECT_DL_TRANSFER.
// The effect file's cap is far above any effect package and below what the side file's ten digits can count.
constexpr std::int64_t kThumbnailMaxBytes = 16LL << 20;
constexpr std::int64_t kEffectFileMaxBytes = 512LL << 20;
// Slower than kEffectMinBytesPerSecond over kEffectStallMs counts as stalled; a thumbnail, a small picture,
// has kThumbnailTotalMs in all besides.
constexpr int kEffectStallMs = 30000;
constexpr std::int64_t kEffectMinBytesPerSecond = 1024;
constexpr int kThumbnailTotalMs = 120000;

// The thread routine; its argument is a heap EffectItemRecord that the thread owns and deletes. Returns 0
// when the last download succeeded, (DWORD)-1 otherwise (and for a null record).
DWORD ResumeDownloadThreadProc(LPVOID record);
// One target of the record: the thumbnail (strings 4 and 5) or the effect file (strings 1 and 2).
bool ResumeDownloadFile(EffectItemRecord* record, bool isThumbnail);
