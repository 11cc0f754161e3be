// The class library's drawing objects: CGdiObject owns one drawing handle and deletes it when destroyed;
// CPen, CBrush, CFont, CBitmap and CRgn create their kind. Objects are not copyable; Attach/Detach hand a
// handle in and out. One thread at a time per object.
#pragma once

#include "platform/base/Geometry.h"
#include "platform/gdi/Gdi.h"

class CDC;

// Owns at most one handle, kept in m_hObject, with null meaning empty. The Create functions of the
// derived classes make a new handle first and then pass it to Attach, so a failed creation arrives
// as null, gives FALSE and leaves the former object in place.
class CGdiObject {
public:
    CGdiObject() = default;
    // The base class does the cleanup for all the derived classes, which add no handle of their
    // own.
    virtual ~CGdiObject() { DeleteObject(); }
    CGdiObject(const CGdiObject&) = delete;
    CGdiObject& operator=(const CGdiObject&) = delete;

    HGDIOBJ GetSafeHandle() const { return m_hObject; }
    operator HGDIOBJ() const { return m_hObject; }
    // Takes over the handle and releases the one held before. The old handle goes before the new
    // one is stored, so the caller must not pass the handle this object already holds. A null
    // changes nothing. The kind of object is not checked here, though the typed operators of the
    // derived classes cast whatever is stored.
    BOOL Attach(HGDIOBJ object) {
        if (object == nullptr) return FALSE;
        DeleteObject();
        m_hObject = object;
        return TRUE;
    }
    // Gives the handle up without deleting it: the caller must delete it from then on, and the
    // destructor finds null and does nothing.
    HGDIOBJ Detach() {
        HGDIOBJ h = m_hObject;
        m_hObject = nullptr;
        return h;
    }
    // Deletes the handle unless this object only borrows it (the old objects SelectObject hands back).
    BOOL DeleteObject() {
        if (m_hObject == nullptr) return FALSE;
        // A borrowed handle counts as success without reaching the global DeleteObject. The handle
        // is forgotten even when deletion fails, so a second call returns FALSE rather than trying
        // again.
        const BOOL ok = m_borrowed ? TRUE : ::DeleteObject(m_hObject);
        m_hObject = nullptr;
        return ok;
    }
    // Asks the global GetObjectW to fill the buffer. The typed getters below pass the size of
    // their own structure, so each suits only a handle of its own kind.
    int GetObject(int size, void* buffer) const { return ::GetObjectW(m_hObject, size, buffer); }
    UINT GetObjectType() const { return static_cast<UINT>(::GetObjectType(m_hObject)); }
    BOOL CreateStockObject(int index) { return Attach(::GetStockObject(index)); }

    HGDIOBJ m_hObject = nullptr;

protected:
    // CDC needs friendship to reach m_borrowed, which is protected; the handle itself is public.
    friend class CDC;
    bool m_borrowed = false;
};

class CPen : public CGdiObject {
public:
    CPen() = default;
    // The result of CreatePen is dropped here, so a caller learns of a failure only by finding a
    // null handle.
    CPen(int style, int width, COLORREF color) { CreatePen(style, width, color); }
    BOOL CreatePen(int style, int width, COLORREF color) { return Attach(::CreatePen(style, width, color)); }
    BOOL CreatePenIndirect(const LOGPEN* pen) { return Attach(::CreatePenIndirect(pen)); }
    int GetLogPen(LOGPEN* pen) const { return GetObject(sizeof(LOGPEN), pen); }
    operator HPEN() const { return static_cast<HPEN>(m_hObject); }
};

class CBrush : public CGdiObject {
public:
    CBrush() = default;
    explicit CBrush(COLORREF color) { CreateSolidBrush(color); }
    BOOL CreateSolidBrush(COLORREF color) { return Attach(::CreateSolidBrush(color)); }
    BOOL CreateHatchBrush(int index, COLORREF color) { return Attach(::CreateHatchBrush(index, color)); }
    // Takes any CGdiObject and casts its handle to HBITMAP unchecked, so the caller must pass one
    // that holds a bitmap. A null pointer gives FALSE and keeps the present brush.
    BOOL CreatePatternBrush(CGdiObject* bitmap) {
        return bitmap != nullptr && Attach(::CreatePatternBrush(static_cast<HBITMAP>(bitmap->m_hObject)));
    }
    BOOL CreateBrushIndirect(const LOGBRUSH* brush) { return Attach(::CreateBrushIndirect(brush)); }
    // The system colour's shared brush: kept, never deleted.
    BOOL CreateSysColorBrush(int index) {
        const BOOL ok = Attach(::GetSysColorBrush(index));
        // Set after Attach, because Attach deletes the previous brush and must still see the flag
        // that belonged to it. With the flag set earlier, an owned brush would be dropped without
        // being deleted.
        m_borrowed = true;
        return ok;
    }
    int GetLogBrush(LOGBRUSH* brush) const { return GetObject(sizeof(LOGBRUSH), brush); }
    operator HBRUSH() const { return static_cast<HBRUSH>(m_hObject); }
};

class CFont : public CGdiObject {
public:
    BOOL CreateFontIndirect(const LOGFONTW* font) { return Attach(::CreateFontIndirectW(font)); }
    BOOL CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic,
                    BYTE underline, BYTE strikeOut, BYTE charSet, BYTE outPrecision, BYTE clipPrecision,
                    BYTE quality, BYTE pitchAndFamily, LPCTSTR faceName) {
        return Attach(::CreateFontW(height, width, escapement, orientation, weight, italic, underline,
                                    strikeOut, charSet, outPrecision, clipPrecision, quality, pitchAndFamily,
                                    faceName));
    }
    // pointSize in tenths of a point, at 96 pixels per inch.
    BOOL CreatePointFont(int pointSize, LPCTSTR faceName, CDC* dc = nullptr);
    int GetLogFont(LOGFONTW* font) const { return GetObject(sizeof(LOGFONTW), font); }
    operator HFONT() const { return static_cast<HFONT>(m_hObject); }
};

class CBitmap : public CGdiObject {
public:
    BOOL CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits) {
        return Attach(::CreateBitmap(width, height, planes, bitsPerPixel, bits));
    }
    BOOL CreateCompatibleBitmap(CDC* dc, int width, int height);
    int GetBitmap(BITMAP* bitmap) const { return GetObject(sizeof(BITMAP), bitmap); }
    // The buffer must have room for size bytes; the casts only fit the signed and unsigned types
    // of the global function.
    DWORD GetBitmapBits(DWORD size, void* bits) const {
        return static_cast<DWORD>(
            ::GetBitmapBits(static_cast<HBITMAP>(m_hObject), static_cast<LONG>(size), bits));
    }
    DWORD SetBitmapBits(DWORD size, const void* bits) {
        return static_cast<DWORD>(::SetBitmapBits(static_cast<HBITMAP>(m_hObject), size, bits));
    }
    operator HBITMAP() const { return static_cast<HBITMAP>(m_hObject); }
};

// The Create functions replace the handle, while CombineRgn, CopyRgn, OffsetRgn and SetRectRgn
// change the region already held. Those need a region created or attached beforehand.
class CRgn : public CGdiObject {
public:
    BOOL CreateRectRgn(int l, int t, int r, int b) { return Attach(::CreateRectRgn(l, t, r, b)); }
    BOOL CreateRectRgnIndirect(LPCRECT rect) { return Attach(::CreateRectRgnIndirect(rect)); }
    BOOL CreateRoundRectRgn(int l, int t, int r, int b, int w, int h) {
        return Attach(::CreateRoundRectRgn(l, t, r, b, w, h));
    }
    BOOL CreateEllipticRgn(int l, int t, int r, int b) { return Attach(::CreateEllipticRgn(l, t, r, b)); }
    BOOL CreateEllipticRgnIndirect(LPCRECT rect) { return Attach(::CreateEllipticRgnIndirect(rect)); }
    BOOL CreatePolygonRgn(const POINT* points, int count, int fillMode) {
        return Attach(::CreatePolygonRgn(points, count, fillMode));
    }
    BOOL CreateFromData(const void* transform, int count, const RGNDATA* data) {
        return Attach(::ExtCreateRegion(transform, static_cast<DWORD>(count), data));
    }
    // Writes the combination of a and b into this object's existing region, which may itself be a
    // source. A null source is passed on as a null handle, which suits only a mode that does not
    // read it, as in CopyRgn.
    int CombineRgn(const CRgn* a, const CRgn* b, int mode) {
        return ::CombineRgn(*this, a != nullptr ? static_cast<HRGN>(*a) : nullptr,
                            b != nullptr ? static_cast<HRGN>(*b) : nullptr, mode);
    }
    // RGN_COPY reads only the first source, hence the null second one. This object must already
    // hold a region, for instance an empty one from CreateRectRgn(0, 0, 0, 0), whose shape is then
    // overwritten.
    int CopyRgn(const CRgn* source) { return CombineRgn(source, nullptr, RGN_COPY); }
    // A null other gives FALSE before it is dereferenced.
    BOOL EqualRgn(const CRgn* other) const { return other != nullptr && ::EqualRgn(*this, *other); }
    int OffsetRgn(int dx, int dy) { return ::OffsetRgn(*this, dx, dy); }
    int OffsetRgn(POINT p) { return ::OffsetRgn(*this, p.x, p.y); }
    // Reshapes the existing region and keeps its handle, unlike CreateRectRgn, which deletes the
    // old region and stores a new one.
    void SetRectRgn(int l, int t, int r, int b) { ::SetRectRgn(*this, l, t, r, b); }
    BOOL PtInRegion(int x, int y) const { return ::PtInRegion(*this, x, y); }
    BOOL PtInRegion(POINT p) const { return ::PtInRegion(*this, p.x, p.y); }
    BOOL RectInRegion(LPCRECT rect) const { return ::RectInRegion(*this, rect); }
    int GetRgnBox(LPRECT rect) const { return ::GetRgnBox(*this, rect); }
    int GetRegionData(RGNDATA* data, int count) const {
        return static_cast<int>(::GetRegionData(*this, static_cast<DWORD>(count), data));
    }
    operator HRGN() const { return static_cast<HRGN>(m_hObject); }
};
