// CDC: the class library's device context over an HDC, with the drawing members the program calls. A CDC
// deletes the DC it holds when destroyed (Detach first to keep it). SelectObject hands back the previously
// selected object as a wrapper that borrows its handle and lives as long as the CDC. One thread at a time.
#pragma once

#include <memory>
#include <vector>

#include "platform/base/CString.h"
#include "platform/base/Geometry.h"
#include "platform/gdi/Gdi.h"
#include "platform/mfc/CGdiObject.h"

// Most members forward straight to the GDI function of the same name on m_hDC and return its
// result unchanged, so failure is reported the way GDI reports it. The state kept here is the
// handle and the list of borrowed wrappers; colours, modes, clip and selections live in the DC
// itself.
class CDC {
public:
    CDC() = default;
    virtual ~CDC();
    // Two CDC objects with one handle would both delete it on destruction, so copying is ruled
    // out. Ownership is passed on with Detach and Attach instead.
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;

    // Null while no DC is held. The member is public, and a handle stored here directly is deleted
    // by the destructor just like one taken by Attach.
    HDC m_hDC = nullptr;

    operator HDC() const { return m_hDC; }
    HDC GetSafeHdc() const { return m_hDC; }
    BOOL Attach(HDC hdc);
    HDC Detach();
    BOOL CreateCompatibleDC(CDC* dc);
    BOOL DeleteDC();

    // The typed overloads return the previous object as the same class as the new one, so the
    // result can be passed back to SelectObject to restore the old selection.
    CPen* SelectObject(CPen* pen) { return Select<CPen>(pen); }
    CBrush* SelectObject(CBrush* brush) { return Select<CBrush>(brush); }
    CFont* SelectObject(CFont* font) { return Select<CFont>(font); }
    CBitmap* SelectObject(CBitmap* bitmap) { return Select<CBitmap>(bitmap); }
    CGdiObject* SelectObject(CGdiObject* object) { return Select<CGdiObject>(object); }
    // A region selects the clip and returns the region's kind.
    int SelectObject(CRgn* region) {
        // A null region removes the clip instead of selecting an empty one, so drawing is no
        // longer limited by it.
        return ::SelectClipRgn(m_hDC, region ? static_cast<HRGN>(*region) : nullptr);
    }
    // The raw overload returns the old handle as it is and makes no wrapper, so nothing is added
    // to m_borrowed.
    HGDIOBJ SelectObject(HGDIOBJ object) { return ::SelectObject(m_hDC, object); }
    CGdiObject* SelectStockObject(int index);
    // The GetCurrent members use the same wrappers as SelectObject: asking twice for an unchanged
    // selection gives the same pointer, and a null handle gives a null pointer.
    CBitmap* GetCurrentBitmap() { return Borrow<CBitmap>(::GetCurrentObject(m_hDC, OBJ_BITMAP)); }
    CFont* GetCurrentFont() { return Borrow<CFont>(::GetCurrentObject(m_hDC, OBJ_FONT)); }
    CPen* GetCurrentPen() { return Borrow<CPen>(::GetCurrentObject(m_hDC, OBJ_PEN)); }
    CBrush* GetCurrentBrush() { return Borrow<CBrush>(::GetCurrentObject(m_hDC, OBJ_BRUSH)); }

    int SaveDC() { return ::SaveDC(m_hDC); }
    // saved is the number SaveDC returned, or a negative count back from the newest state, where
    // -1 means the latest. States saved after the restored one are dropped too.
    BOOL RestoreDC(int saved) { return ::RestoreDC(m_hDC, saved); }
    CPoint SetViewportOrg(int x, int y);
    CPoint SetViewportOrg(POINT p) { return SetViewportOrg(p.x, p.y); }
    CPoint OffsetViewportOrg(int dx, int dy);
    CPoint GetViewportOrg() const;
    COLORREF SetBkColor(COLORREF c) { return ::SetBkColor(m_hDC, c); }
    COLORREF GetBkColor() const { return ::GetBkColor(m_hDC); }
    int SetBkMode(int mode) { return ::SetBkMode(m_hDC, mode); }
    int GetBkMode() const { return ::GetBkMode(m_hDC); }
    COLORREF SetTextColor(COLORREF c) { return ::SetTextColor(m_hDC, c); }
    COLORREF GetTextColor() const { return ::GetTextColor(m_hDC); }
    int SetROP2(int rop2) { return ::SetROP2(m_hDC, rop2); }
    int SetStretchBltMode(int mode) { return ::SetStretchBltMode(m_hDC, mode); }
    int SetPolyFillMode(int mode) { return ::SetPolyFillMode(m_hDC, mode); }
    COLORREF GetPixel(int x, int y) const { return ::GetPixel(m_hDC, x, y); }
    COLORREF GetPixel(POINT p) const { return ::GetPixel(m_hDC, p.x, p.y); }
    COLORREF SetPixel(int x, int y, COLORREF c) { return ::SetPixel(m_hDC, x, y, c); }
    COLORREF SetPixel(POINT p, COLORREF c) { return ::SetPixel(m_hDC, p.x, p.y, c); }
    // The answer depends on the device behind the DC; CreatePointFont uses LOGPIXELSY from here to
    // turn points into pixels.
    int GetDeviceCaps(int index) const { return ::GetDeviceCaps(m_hDC, index); }

    int SelectClipRgn(CRgn* region) {
        return ::SelectClipRgn(m_hDC, region ? static_cast<HRGN>(*region) : nullptr);
    }
    int SelectClipRgn(CRgn* region, int mode) {
        // mode says how the region is combined with the present clip, for example RGN_AND to
        // narrow it. A null region goes with RGN_COPY, which then resets the clip.
        return ::ExtSelectClipRgn(m_hDC, region ? static_cast<HRGN>(*region) : nullptr, mode);
    }
    int IntersectClipRect(int l, int t, int r, int b) { return ::IntersectClipRect(m_hDC, l, t, r, b); }
    int IntersectClipRect(LPCRECT r) {
        return ::IntersectClipRect(m_hDC, r->left, r->top, r->right, r->bottom);
    }
    int ExcludeClipRect(int l, int t, int r, int b) { return ::ExcludeClipRect(m_hDC, l, t, r, b); }
    int ExcludeClipRect(LPCRECT r) { return ::ExcludeClipRect(m_hDC, r->left, r->top, r->right, r->bottom); }
    int GetClipBox(LPRECT rect) const { return ::GetClipBox(m_hDC, rect); }

    void FillRect(LPCRECT rect, CBrush* brush) {
        ::FillRect(m_hDC, rect, brush ? static_cast<HBRUSH>(*brush) : nullptr);
    }
    void FillSolidRect(LPCRECT rect, COLORREF color) { gdi::FillSolidRect(m_hDC, *rect, color); }
    void FillSolidRect(int x, int y, int cx, int cy, COLORREF color) {
        // Turns position and size into edges: (10, 20, 5, 1) fills the rectangle from 10, 20 to
        // 15, 21. A negative size puts the far edge before the near one, a form that Draw3dRect
        // relies on for its right and bottom lines.
        gdi::FillSolidRect(m_hDC, RECT{x, y, x + cx, y + cy}, color);
    }
    void FrameRect(LPCRECT rect, CBrush* brush) {
        ::FrameRect(m_hDC, rect, brush ? static_cast<HBRUSH>(*brush) : nullptr);
    }
    void InvertRect(LPCRECT rect) { ::InvertRect(m_hDC, rect); }
    void DrawFocusRect(LPCRECT rect) { ::DrawFocusRect(m_hDC, rect); }
    void Draw3dRect(LPCRECT rect, COLORREF topLeft, COLORREF bottomRight);
    void Draw3dRect(int x, int y, int cx, int cy, COLORREF topLeft, COLORREF bottomRight);
    BOOL Rectangle(int l, int t, int r, int b) { return ::Rectangle(m_hDC, l, t, r, b); }
    BOOL Rectangle(LPCRECT r) { return ::Rectangle(m_hDC, r->left, r->top, r->right, r->bottom); }
    BOOL RoundRect(int l, int t, int r, int b, int w, int h) { return ::RoundRect(m_hDC, l, t, r, b, w, h); }
    BOOL RoundRect(LPCRECT r, POINT corner) {
        return ::RoundRect(m_hDC, r->left, r->top, r->right, r->bottom, corner.x, corner.y);
    }
    BOOL Ellipse(int l, int t, int r, int b) { return ::Ellipse(m_hDC, l, t, r, b); }
    BOOL Ellipse(LPCRECT r) { return ::Ellipse(m_hDC, r->left, r->top, r->right, r->bottom); }
    BOOL Polygon(const POINT* points, int count) { return ::Polygon(m_hDC, points, count); }
    BOOL Polyline(const POINT* points, int count) { return ::Polyline(m_hDC, points, count); }
    CPoint MoveTo(int x, int y);
    CPoint MoveTo(POINT p) { return MoveTo(p.x, p.y); }
    BOOL LineTo(int x, int y) { return ::LineTo(m_hDC, x, y); }
    BOOL LineTo(POINT p) { return ::LineTo(m_hDC, p.x, p.y); }
    // The region members dereference their arguments without a test, so region and brush must not
    // be null here, unlike the brush of FillRect and FrameRect.
    BOOL FillRgn(CRgn* region, CBrush* brush) { return ::FillRgn(m_hDC, *region, *brush); }
    BOOL FrameRgn(CRgn* region, CBrush* brush, int w, int h) {
        return ::FrameRgn(m_hDC, *region, *brush, w, h);
    }
    BOOL PaintRgn(CRgn* region) { return ::PaintRgn(m_hDC, *region); }

    BOOL BitBlt(int x, int y, int w, int h, CDC* src, int sx, int sy, DWORD rop) {
        // src may be null for raster operations that read no source, such as BLACKNESS.
        return ::BitBlt(m_hDC, x, y, w, h, src ? src->m_hDC : nullptr, sx, sy, rop);
    }
    BOOL PatBlt(int x, int y, int w, int h, DWORD rop) { return ::PatBlt(m_hDC, x, y, w, h, rop); }
    BOOL StretchBlt(int x, int y, int w, int h, CDC* src, int sx, int sy, int sw, int sh, DWORD rop) {
        return ::StretchBlt(m_hDC, x, y, w, h, src ? src->m_hDC : nullptr, sx, sy, sw, sh, rop);
    }
    BOOL TransparentBlt(int x, int y, int w, int h, CDC* src, int sx, int sy, int sw, int sh, UINT key) {
        return ::TransparentBlt(m_hDC, x, y, w, h, src ? src->m_hDC : nullptr, sx, sy, sw, sh, key);
    }
    BOOL AlphaBlend(int x, int y, int w, int h, CDC* src, int sx, int sy, int sw, int sh,
                    BLENDFUNCTION blend) {
        return ::AlphaBlend(m_hDC, x, y, w, h, src ? src->m_hDC : nullptr, sx, sy, sw, sh, blend);
    }

    BOOL TextOut(int x, int y, LPCTSTR text, int count) { return ::TextOutW(m_hDC, x, y, text, count); }
    BOOL TextOut(int x, int y, const CString& text) {
        // The stored length is passed, so the text is not scanned for its end.
        return ::TextOutW(m_hDC, x, y, text.GetString(), text.GetLength());
    }
    int DrawText(LPCTSTR text, int count, LPRECT rect, UINT format) {
        // rect is not const because DT_CALCRECT makes the call write the measured size into it
        // instead of drawing.
        return ::DrawTextW(m_hDC, text, count, rect, format);
    }
    int DrawText(const CString& text, LPRECT rect, UINT format) {
        return ::DrawTextW(m_hDC, text.GetString(), text.GetLength(), rect, format);
    }
    CSize GetTextExtent(LPCTSTR text, int count) const;
    CSize GetTextExtent(const CString& text) const {
        return GetTextExtent(text.GetString(), text.GetLength());
    }

private:
    // A wrapper for handle that does not own it, reused while this CDC lives.
    template <class T>
    T* Borrow(HGDIOBJ handle) {
        // GDI returns null when a selection fails or there is no current object, so callers get a
        // null pointer instead of a wrapper around nothing.
        if (handle == nullptr) return nullptr;
        // Both handle and type must fit. A handle first wrapped as a plain CGdiObject and later
        // asked for as a CPen fails the cast and gets a second wrapper, while a CPen wrapper also
        // serves a request for CGdiObject.
        for (const auto& b : m_borrowed)
            if (b->m_hObject == handle)
                if (auto* typed = dynamic_cast<T*>(b.get())) return typed;
        auto wrapper = std::make_unique<T>();
        wrapper->m_hObject = handle;
        // Marks the handle as not owned. Without this the wrapper would count as the owner of an
        // object that belongs to someone else.
        wrapper->m_borrowed = true;
        T* raw = wrapper.get();
        m_borrowed.push_back(std::move(wrapper));
        return raw;
    }
    template <class T>
    T* Select(T* object) {
        // A null object leaves the selection as it is and returns null, which the caller cannot
        // tell from a failed selection.
        if (object == nullptr || m_hDC == nullptr) return nullptr;
        HGDIOBJ old = ::SelectObject(m_hDC, object->m_hObject);
        return Borrow<T>(old);
    }

    // Holding the wrappers by unique_ptr keeps their addresses fixed while the vector grows, so
    // pointers handed out earlier stay valid. The list is only added to, and it is released after
    // the destructor body has deleted the DC.
    std::vector<std::unique_ptr<CGdiObject>> m_borrowed;
};
