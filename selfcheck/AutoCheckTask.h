// The record of one component repair (the decoder pack or the font pack) and the run they share: what the
// configuration said about the pack, where it is kept, how far its download got, and the stop flag of the
// self-check. The dialog creates a task on the first press of a repair and shares it with each thread of the
// repair; a thread writes the configuration fields before it posts WM_USER_PACK_CONFIG_READY and the UI
// thread reads them after that message arrives, so the post orders the two. Counters that the UI thread
// reads while a thread runs are atomics.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"
#include "platform/ui/WindowMessages.h"

// Step messages posted to the self-check dialog. wParam carries the task's kind (0 decoder, 1 font) rather
// than a pointer, so a message that arrives late can never reach a task that has gone; the failure and the
// abort carry it too, so the dialog shows them in the repair's own row.
constexpr UINT WM_USER_PACK_DL_STARTED = WM_USER + 802;
constexpr UINT WM_USER_PACK_DL_PROGRESS = WM_USER + 803;  // lParam: FileSize
constexpr UINT WM_USER_PACK_DL_DONE = WM_USER + 804;
constexpr UINT WM_USER_PACK_FAILED = WM_USER + 805;  // lParam: a PackFailure
constexpr UINT WM_USER_PACK_CONFIG_READY = WM_USER + 806;
constexpr UINT WM_USER_CODEC_REGISTERED = WM_USER + 807;  // lParam: heap CodecRegistered
constexpr UINT WM_USER_PACK_ABORT = WM_USER + 808;
constexpr UINT WM_USER_PACK_OUTDATED = WM_USER + 809;
// The font pack is unpacked and current: the UI thread installs the font (it tells the windows).
constexpr UINT WM_USER_FONT_PACK_READY = WM_USER + 810;

// The payload of WM_USER_CODEC_REGISTERED: the file and the share of the list done with it, carried
// together so that a late message still shows its own percentage, and whether registering it worked.
struct CodecRegistered {
    CString file;
    int percent = 0;
    bool registered = true;
};

// Codes of WM_USER_PACK_FAILED.
enum PackFailure : int {
    PACK_FAIL_READ = 0,         // the configuration request failed, or reading pack data failed
    PACK_FAIL_EMPTY = 1,        // the reply announced no data
    PACK_FAIL_OPEN = 2,         // the address could not be opened or is not allowed
    PACK_FAIL_HTTP_STATUS = 3,  // a status from 400 to 599
    PACK_FAIL_SHORT = 4,        // the data ended before FileSize bytes
    PACK_FAIL_VERIFY = 5,  // too large, more bytes than FileSize, or a digest other than the configuration's
};

enum PackKind : int { PACK_DECODER = 0, PACK_FONT = 1, PACK_FLASH = 2, PACK_MEDIA_PLAYER = 3 };

constexpr wchar_t kDecoderPackName[] = L"VideoDecoder62.7z";
constexpr wchar_t kFontPackName[] = L"XFont.7z";
constexpr wchar_t kServiceConfigName[] = L"DowmCodecActive6.2.ini";
constexpr wchar_t kLocalConfigName[] = L"DowmCodec6.2.ini";
// A pack larger than this is never fetched, whatever the configuration says.
constexpr std::uint64_t kDefaultMaxPackBytes = 256ull << 20;

// What every repair of one dialog run shares.
struct SelfCheckRun {
    // Set by the dialog when it closes; threads look at it between blocks and sections, and the HTTP client
    // looks at it while it waits, so a stalled server does not hold the close.
    std::atomic<bool> stop{false};
    // Serialises the writing and reading of the local configuration copy between the two repairs.
    std::mutex configLock;
    CString programFolder;  // the executable's folder, without a trailing "/"
    CString configBase;     // the configuration folder's address ending in "/"; empty: no request
    CString packFolder;     // where packs are kept ($XDG_DATA_HOME/ZAQOVI)
    std::uint64_t maxPackBytes = kDefaultMaxPackBytes;
    // Whether the component is already present (the settings flags), asked by the configuration step.
    std::function<bool(int kind)> installed;
    // Stands in for registering one codec file; false when it could not be done.
    std::function<bool(const CString& file)> registrar;
};

struct AutoCheckTask {
    int kind = PACK_DECODER;
    CString packPath;
    CString serviceConfigName = kServiceConfigName;
    CString localConfigName = kLocalConfigName;
    HWND dialog = nullptr;
    POINT barOrigin{};
    POINT drawOrigin{};

    // From the configuration.
    CString updateUrl;
    std::uint32_t fileSize = 0;
    CString ver;
    std::string md5;

    std::atomic<std::int64_t> bytesDownloaded{0};
    std::atomic<int> registrationPercent{0};
    // Set once a pack found outdated was fetched again: a second outdated pack ends the repair.
    std::atomic<bool> refetched{false};
};

CString PackSideFile(const CString& packPath);
