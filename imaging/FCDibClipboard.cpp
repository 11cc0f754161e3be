// FCDib and the clipboard.
#include <cstring>
#include <vector>

#include "imaging/FCDib.h"
#include "platform/gdi/Gdi.h"
#include "platform/ui/Clipboard.h"

namespace {

// A packed DIB from the clipboard (another program may have put it there): its size is checked against the
// block before anything is read, a short colour table is completed with black, and top-down rows are
// turned the picture's way.
bool ReadPackedDib(FCDib& picture, HGLOBAL memory) {
    const std::size_t available = GlobalSize(memory);
    const auto* bytes = static_cast<const BYTE*>(GlobalLock(memory));
    if (!bytes) return false;
    std::size_t headerBytes = 0;
    std::size_t total = 0;
    bool ok = ui::MeasurePackedDib(bytes, available, &headerBytes, &total);
    if (ok) {
        BITMAPINFOHEADER header;
        std::memcpy(&header, bytes, sizeof(header));
        const bool topDown = header.biHeight < 0;
        const int height = topDown ? -header.biHeight : header.biHeight;
        // The header as read, with a whole colour table after it and a positive height.
        const std::size_t tableEntries = header.biBitCount <= 8 ? (std::size_t{1} << header.biBitCount) : 0;
        // The header's bytes as they came (the measure guarantees at least biSize of them, all inside the
        // block); the rest, a colour table completed with black and room for masks, starts out zero. Copying
        // by range leaves no count that could be negative.
        std::vector<BYTE> info(bytes, bytes + headerBytes);
        info.resize(headerBytes + tableEntries * sizeof(RGBQUAD) + 12, 0);
        auto* copy = reinterpret_cast<BITMAPINFOHEADER*>(info.data());
        copy->biHeight = height;
        if (tableEntries) copy->biClrUsed = 0;
        ok = picture.CreateFromBitmapInfo(copy, nullptr) == 1;
        if (ok) {
            const std::size_t stride =
                ((static_cast<std::size_t>(header.biWidth) * header.biBitCount + 31) / 32) * 4;
            const std::size_t rowBytes =
                std::min<std::size_t>(stride, static_cast<std::size_t>(picture.GetPitch()));
            const BYTE* pixels = bytes + headerBytes;
            for (int y = 0; y < height; ++y) {
                // Row y from the top lies at y in a top-down DIB, at height - 1 - y in a bottom-up one.
                const std::size_t source = static_cast<std::size_t>(topDown ? y : height - 1 - y);
                std::memcpy(picture.GetRow(y), pixels + source * stride, rowBytes);
            }
        }
    }
    GlobalUnlock(memory);
    return ok;
}

}  // namespace

bool FCDib::CopyToClipboard(const RECT* rect) const {
    if (rect) {
        FCDib part;
        return CropTo(part, *rect) && part.CopyToClipboard(nullptr);
    }
    if (!IsValid() || !OpenClipboard(nullptr)) return false;
    bool ok = false;
    if (EmptyClipboard()) {
        HBITMAP ddb = GetDDB();
        ok = ddb && SetClipboardData(CF_BITMAP, reinterpret_cast<HANDLE>(ddb));
        // Handed over, the bitmap is the clipboard's.
        if (!ok && ddb) DeleteObject(ddb);
    }
    CloseClipboard();
    return ok;
}

bool FCDib::IsClipboardImageAvailable() {
    return IsClipboardFormatAvailable(CF_BITMAP) || IsClipboardFormatAvailable(CF_DIB);
}

bool FCDib::PasteFromClipboard(const POINT* point) {
    if (!OpenClipboard(nullptr)) return false;
    FCDib pasted;
    bool ok = false;
    if (HANDLE bitmap = GetClipboardData(CF_BITMAP)) {
        ok = pasted.CreateFromDDB(reinterpret_cast<HBITMAP>(bitmap), point ? ColorBits() : 32);
    } else if (HANDLE dib = GetClipboardData(CF_DIB)) {
        ok = ReadPackedDib(pasted, dib);
    }
    CloseClipboard();
    if (!ok) return false;
    if (point) return PasteFrom(pasted, point->x, point->y);
    SwapPicture(pasted);
    return true;
}
