#include "skin/TransparentBitmap.h"

#include "platform/gdi/Gdi.h"

void DrawTransparentBitmap(HDC hdc, int x, int y, int width, int height, HBITMAP bitmap, int srcX, int srcY,
                           COLORREF transparent, HPALETTE palette) {
    if (hdc == nullptr || bitmap == nullptr || width <= 0 || height <= 0) return;
    HDC copyDC = CreateCompatibleDC(hdc);
    HDC maskDC = CreateCompatibleDC(hdc);
    HDC srcDC = CreateCompatibleDC(hdc);
    HBITMAP copy = CreateCompatibleBitmap(hdc, width, height);
    HBITMAP mask = CreateBitmap(width, height, 1, 1, nullptr);
    if (copyDC != nullptr && maskDC != nullptr && srcDC != nullptr && copy != nullptr && mask != nullptr) {
        HGDIOBJ oldSrc = SelectObject(srcDC, bitmap);
        HGDIOBJ oldCopy = SelectObject(copyDC, copy);
        HGDIOBJ oldMask = SelectObject(maskDC, mask);
        HPALETTE oldPalette = nullptr, oldCopyPalette = nullptr;
        if ((GetDeviceCaps(hdc, RASTERCAPS) & RC_PALETTE) != 0 && palette != nullptr) {
            oldPalette = SelectPalette(hdc, palette, FALSE);
            RealizePalette(hdc);
            oldCopyPalette = SelectPalette(copyDC, palette, FALSE);
        }

        BitBlt(copyDC, 0, 0, width, height, srcDC, srcX, srcY, SRCCOPY);
        // Pixels of the transparent colour become 1 (white) in the mask.
        SetBkColor(copyDC, transparent);
        BitBlt(maskDC, 0, 0, width, height, copyDC, 0, 0, SRCCOPY);
        // Black out the transparent pixels of the copy.
        SetBkColor(copyDC, RGB(0, 0, 0));
        SetTextColor(copyDC, RGB(255, 255, 255));
        BitBlt(copyDC, 0, 0, width, height, maskDC, 0, 0, SRCAND);
        // Clear the opaque area on the target, then fill it.
        SetBkColor(hdc, RGB(255, 255, 255));
        SetTextColor(hdc, RGB(0, 0, 0));
        BitBlt(hdc, x, y, width, height, maskDC, 0, 0, SRCAND);
        BitBlt(hdc, x, y, width, height, copyDC, 0, 0, SRCPAINT);

        if (oldCopyPalette != nullptr) SelectPalette(copyDC, oldCopyPalette, FALSE);
        if (oldPalette != nullptr) SelectPalette(hdc, oldPalette, FALSE);
        SelectObject(maskDC, oldMask);
        SelectObject(copyDC, oldCopy);
        SelectObject(srcDC, oldSrc);
    }
    if (mask != nullptr) DeleteObject(mask);
    if (copy != nullptr) DeleteObject(copy);
    if (srcDC != nullptr) DeleteDC(srcDC);
    if (maskDC != nullptr) DeleteDC(maskDC);
    if (copyDC != nullptr) DeleteDC(copyDC);
}
