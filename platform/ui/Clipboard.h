// The clipboard: one store per process (a display backend may bridge it to the desktop's, see
// ClipboardBridge), opened by one thread at a time. Data is handed over as handles the clipboard then owns:
// global memory (GlobalMemory.h) for CF_TEXT (UTF-8, this port's code page), CF_UNICODETEXT (the program's
// wide text: wchar_t characters up to a NUL) and CF_DIB (a packed DIB: header, colours or masks, rows), and a
// bitmap for CF_BITMAP. The other form of text or picture is made on demand when only one was set. Any
// thread.
#pragma once

#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

#include "platform/base/WinTypes.h"
#include "platform/sys/GlobalMemory.h"

constexpr UINT CF_TEXT = 1;
constexpr UINT CF_BITMAP = 2;
constexpr UINT CF_DIB = 8;
constexpr UINT CF_UNICODETEXT = 13;

// FALSE with ERROR_ACCESS_DENIED while another thread has it open.
BOOL OpenClipboard(HWND owner);
// Needs the clipboard open; frees what it held; the window that opened it becomes its owner.
BOOL EmptyClipboard();
// Needs the clipboard open (else null with ERROR_CLIPBOARD_NOT_OPEN). The clipboard owns data from now on
// and frees the format's previous data. A null handle (rendering on request) is not supported: null.
HANDLE SetClipboardData(UINT format, HANDLE data);
// Needs the clipboard open by this thread. The handle stays the clipboard's; null when the format is absent.
HANDLE GetClipboardData(UINT format);
BOOL CloseClipboard();
BOOL IsClipboardFormatAvailable(UINT format);
int CountClipboardFormats();
HWND GetClipboardOwner();

namespace ui {

// The formats as bytes, as a bridge exchanges them with other programs (CF_BITMAP travels as CF_DIB).
using ClipboardContent = std::vector<std::pair<UINT, std::vector<BYTE>>>;

// Joins the clipboard to the desktop's (the X11 CLIPBOARD selection). Calls come without the clipboard's
// lock, on the thread that uses the clipboard.
class ClipboardBridge {
public:
    virtual ~ClipboardBridge() = default;
    // The program changed the content (EmptyClipboard, then CloseClipboard): announce it to the desktop.
    virtual void LocalContentChanged() = 0;
    // The program opens the clipboard: content another program owns may be put in with
    // ReplaceClipboardContent.
    virtual void BeforeOpen() = 0;
};
void SetClipboardBridge(std::unique_ptr<ClipboardBridge> bridge);

// A copy of the content (for a bridge to serve requests), and its replacement by outside content.
ClipboardContent ReadClipboardContent();
void ReplaceClipboardContent(const ClipboardContent& content);

// The size of a packed DIB's header and colour table or masks, and of the whole DIB, checked against the
// bytes there are; false when the header does not describe a picture that fits.
[[nodiscard]] bool MeasurePackedDib(const void* dib, std::size_t available, std::size_t* headerBytes,
                                    std::size_t* totalBytes);

}  // namespace ui
