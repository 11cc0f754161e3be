/*
 * Keeps the state behind an HDC and answers the calls that create, select into, save, clip and
 * query it. A call finds the DcObject by its handle, then reads or changes its DcState; a handle
 * that is no DC gives the call's failure value. Positions arrive in logical coordinates and are
 * shifted by the viewport origin, while the clip is stored in device coordinates. Whatever changes
 * the bitmap, surface, visible part or clip must mark the cached clip stale, and EffectiveClip
 * rebuilds it on the next use.
 */
#include "platform/gdi/DeviceContext.h"

#include <algorithm>
#include <atomic>
#include <cwchar>

#include "platform/gdi/DcObject.h"
#include "platform/gdi/Objects.h"
#include "platform/gdi/Painter.h"
#include "platform/gdi/ScreenPixels.h"

namespace gdi {

namespace {
// This size stands until SetDisplaySize is called. It belongs to no DC and so is not covered by
// the rule of one thread per DC, hence the atomics.
std::atomic<int> g_displayWidth{1920};
std::atomic<int> g_displayHeight{1080};

// Handle and object are set as a pair here, as in SelectObject: the handle is what callers get
// back as the previous selection, the object is what drawing uses, and the shared pointer keeps it
// alive.
void SelectDefaults(DcState& s) {
    s.hPen = static_cast<HPEN>(GetStockObject(BLACK_PEN));
    s.pen = FindPen(s.hPen);
    s.hBrush = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    s.brush = FindBrush(s.hBrush);
    s.hFont = static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
    s.font = FindFont(s.hFont);
}

// The defaults go in before registration, so no handle ever leads to a DC without a pen, brush and
// font selected.
HDC RegisterDc(std::shared_ptr<DcObject> dc) {
    SelectDefaults(dc->State());
    return static_cast<HDC>(RegisterObject(std::move(dc)));
}
}  // namespace

void SetDisplaySize(int width, int height) {
    g_displayWidth = width;
    g_displayHeight = height;
}

SIZE DisplaySize() {
    return SIZE{g_displayWidth.load(), g_displayHeight.load()};
}

// Callers hold the returned pointer for the length of their call, which keeps the DC alive even if
// its handle is unregistered meanwhile.
std::shared_ptr<DcObject> FindDc(const void* handle) {
    return FindAs<DcObject>(handle, ObjectKind::Dc);
}

DcObject::~DcObject() {
    if (m_state.bitmap) --m_state.bitmap->selections;
}

// The count goes down for the old bitmap and up for the new one, so selecting the same bitmap
// again leaves it unchanged. The clip is marked stale because a memory DC's drawable area is the
// size of its bitmap.
HBITMAP DcObject::SelectBitmap(HBITMAP handle, std::shared_ptr<BitmapObject> bitmap) {
    HBITMAP previous = m_state.hBitmap;
    if (m_state.bitmap) --m_state.bitmap->selections;
    m_state.hBitmap = handle;
    m_state.bitmap = std::move(bitmap);
    if (m_state.bitmap) ++m_state.bitmap->selections;
    m_clipValid = false;
    return previous;
}

void DcObject::SetSurface(std::shared_ptr<Surface> surface, POINT origin, std::optional<Region> visible) {
    m_surface = std::move(surface);
    m_origin = origin;
    m_visible = std::move(visible);
    m_clipValid = false;
}

void DcObject::SetVisible(std::optional<Region> visible) {
    m_visible = std::move(visible);
    m_clipValid = false;
}

// Null for a display DC and for a memory DC without a bitmap; callers must test for it.
Surface* DcObject::Target() const {
    switch (m_kind) {
        case Kind::Memory:
            return m_state.bitmap ? m_state.bitmap->surface.get() : nullptr;
        case Kind::Surface:
            return m_surface.get();
        case Kind::Display:
            return nullptr;
    }
    return nullptr;
}

// A DC without a surface reports 32 bits.
int DcObject::Depth() const {
    if (m_kind == Kind::Display) return 32;
    const Surface* s = Target();
    return s != nullptr ? s->BitsPerPixel() : 32;
}

// Built on demand and kept until something clears m_clipValid. The returned reference is to the
// cached member, so its content changes when the clip is next rebuilt.
const Region& DcObject::EffectiveClip() {
    if (m_clipValid) return m_effective;
    m_clipValid = true;
    const Surface* s = Target();
    // No surface gives an empty region, so nothing counts as visible.
    if (s == nullptr) {
        m_effective = Region();
        return m_effective;
    }
    const POINT o = SurfaceOrigin();
    // A surface position is the device position plus the origin, so the surface spans -o to size -
    // o in device coordinates. With origin (10, 20), a surface of 100 by 80 covers x from -10 to
    // 90 and y from -20 to 60.
    Region visible(RECT{-o.x, -o.y, s->Width() - o.x, s->Height() - o.y});
    if (m_kind == Kind::Surface && m_visible) visible = visible.Combine(*m_visible, RegionOp::And);
    m_effective = m_state.clip ? visible.Combine(*m_state.clip, RegionOp::And) : visible;
    return m_effective;
}

// Returns the new depth, so the first save gives 1. The stored copy counts as a selection of its
// own: the bitmap stays taken even if another one is selected afterwards. Surface, origin and
// visible part are not in DcState, so a later Restore leaves them as they are.
int DcObject::Save() {
    m_saved.push_back(m_state);
    if (m_state.bitmap) ++m_state.bitmap->selections;
    return static_cast<int>(m_saved.size());
}

bool DcObject::Restore(int level) {
    const int count = static_cast<int>(m_saved.size());
    // Negative levels count back from the newest: with three states saved, -1 becomes 3 and -3
    // becomes 1. Level 0, or -4 here, falls outside the range and is refused with nothing changed.
    if (level < 0) level = count + 1 + level;
    if (level < 1 || level > count) return false;
    // States saved after the wanted one are dropped, each giving back its bitmap selection. The
    // wanted one is then at the back.
    while (static_cast<int>(m_saved.size()) > level) {
        if (m_saved.back().bitmap) --m_saved.back().bitmap->selections;
        m_saved.pop_back();
    }
    // The saved state's bitmap selection count passes to the current state.
    if (m_state.bitmap) --m_state.bitmap->selections;
    m_state = std::move(m_saved.back());
    m_saved.pop_back();
    // Both the bitmap and the clip may have changed with the state.
    m_clipValid = false;
    return true;
}

HDC CreateSurfaceDC(std::shared_ptr<Surface> surface, POINT origin, std::optional<Region> visible) {
    if (!surface) return nullptr;
    auto dc = std::make_shared<DcObject>(DcObject::Kind::Surface);
    dc->SetSurface(std::move(surface), origin, std::move(visible));
    return RegisterDc(dc);
}

// Silently ignored for other kinds of DC, whose clip takes no account of a visible part.
void SetSurfaceDCVisible(HDC hdc, std::optional<Region> visible) {
    if (auto dc = FindDc(hdc); dc && dc->DcKind() == DcObject::Kind::Surface)
        dc->SetVisible(std::move(visible));
}

// The DC's brush and drawing mode play no part: the fill is made from the given colour with
// R2_COPYPEN.
void FillSolidRect(HDC hdc, const RECT& rect, COLORREF color) {
    auto dc = FindDc(hdc);
    PaintTarget t;
    if (!dc || !PaintTarget::From(*dc, t)) return;
    const POINT a = ToDevice(dc->State(), rect.left, rect.top);
    const POINT b = ToDevice(dc->State(), rect.right, rect.bottom);
    // Normalised, so that a negative extent fills towards the origin.
    FillDeviceRect(t, RECT{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)},
                   SolidFill(color, t.mono, R2_COPYPEN));
}

}  // namespace gdi

using namespace gdi;

HDC CreateCompatibleDC(HDC hdc) {
    // Null is accepted, but a non-null handle must be a DC. It is only checked; the new DC takes
    // nothing from it.
    if (hdc != nullptr && !FindDc(hdc)) return nullptr;
    auto dc = std::make_shared<DcObject>(DcObject::Kind::Memory);
    // A new memory DC starts on the default bitmap, so it has a surface before the caller selects
    // one.
    const HBITMAP bitmap = DefaultBitmap();
    dc->SelectBitmap(bitmap, FindBitmap(bitmap));
    return RegisterDc(dc);
}

HDC CreateDCW(LPCWSTR driver, LPCWSTR, LPCWSTR, const void*) {
    // The name must match exactly, including case. The resulting DC has no surface to draw on, but
    // GetPixel and StretchBlt can read the screen through it.
    if (driver == nullptr || std::wcscmp(driver, L"DISPLAY") != 0) return nullptr;
    return RegisterDc(std::make_shared<DcObject>(DcObject::Kind::Display));
}

HDC CreateICW(LPCWSTR driver, LPCWSTR device, LPCWSTR output, const void* devMode) {
    return CreateDCW(driver, device, output, devMode);
}

BOOL DeleteDC(HDC hdc) {
    // Checked first, so that a handle of another kind of object is not unregistered through this
    // call.
    if (!FindDc(hdc)) return FALSE;
    return UnregisterObject(hdc) ? TRUE : FALSE;
}

// Acts by the object's own kind and returns the previous handle of that kind, for the caller to
// select back later. The kind is also what makes the static casts below valid.
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ object) {
    auto dc = FindDc(hdc);
    std::shared_ptr<GdiObject> o = FindObject(object);
    if (!dc || !o) return nullptr;
    DcState& s = dc->State();
    switch (o->kind) {
        case ObjectKind::Pen: {
            HGDIOBJ previous = s.hPen;
            s.hPen = static_cast<HPEN>(object);
            s.pen = std::static_pointer_cast<PenObject>(o);
            return previous;
        }
        case ObjectKind::Brush: {
            HGDIOBJ previous = s.hBrush;
            s.hBrush = static_cast<HBRUSH>(object);
            s.brush = std::static_pointer_cast<BrushObject>(o);
            return previous;
        }
        case ObjectKind::Font: {
            HGDIOBJ previous = s.hFont;
            s.hFont = static_cast<HFONT>(object);
            s.font = std::static_pointer_cast<FontObject>(o);
            return previous;
        }
        case ObjectKind::Bitmap: {
            if (dc->DcKind() != DcObject::Kind::Memory) return nullptr;
            auto bitmap = std::static_pointer_cast<BitmapObject>(o);
            // A bitmap lives in one memory DC at a time (the shared default bitmap excepted).
            if (bitmap->selections.load() > 0 && !bitmap->stock && s.bitmap != bitmap) return nullptr;
            return dc->SelectBitmap(static_cast<HBITMAP>(object), std::move(bitmap));
        }
        case ObjectKind::Region: {
            // Selecting a region sets the clip to a copy of it and reports the region's kind, as a
            // handle-sized value.
            const int kind = SelectClipRgn(hdc, static_cast<HRGN>(object));
            return reinterpret_cast<HGDIOBJ>(static_cast<std::intptr_t>(kind));
        }
        default:
            return nullptr;
    }
}

HGDIOBJ GetCurrentObject(HDC hdc, UINT type) {
    auto dc = FindDc(hdc);
    if (!dc) return nullptr;
    const DcState& s = dc->State();
    switch (type) {
        case OBJ_PEN:
            return s.hPen;
        case OBJ_BRUSH:
            return s.hBrush;
        case OBJ_FONT:
            return s.hFont;
        case OBJ_BITMAP:
            return s.hBitmap;
        // No palette is kept per DC, so the stock one is the answer for any DC.
        case OBJ_PAL:
            return GetStockObject(DEFAULT_PALETTE);
        default:
            return nullptr;
    }
}

int SaveDC(HDC hdc) {
    auto dc = FindDc(hdc);
    return dc ? dc->Save() : 0;
}

BOOL RestoreDC(HDC hdc, int savedDc) {
    auto dc = FindDc(hdc);
    return dc && dc->Restore(savedDc) ? TRUE : FALSE;
}

// The clip is kept in device coordinates, so moving the origin leaves it where it was and the
// cached clip stays valid. The old origin is handed out before it is overwritten.
BOOL SetViewportOrgEx(HDC hdc, int x, int y, LPPOINT previous) {
    auto dc = FindDc(hdc);
    if (!dc) return FALSE;
    if (previous) *previous = dc->State().viewportOrg;
    dc->State().viewportOrg = POINT{x, y};
    return TRUE;
}

BOOL OffsetViewportOrgEx(HDC hdc, int dx, int dy, LPPOINT previous) {
    auto dc = FindDc(hdc);
    if (!dc) return FALSE;
    if (previous) *previous = dc->State().viewportOrg;
    dc->State().viewportOrg.x += dx;
    dc->State().viewportOrg.y += dy;
    return TRUE;
}

BOOL GetViewportOrgEx(HDC hdc, LPPOINT origin) {
    auto dc = FindDc(hdc);
    if (!dc || origin == nullptr) return FALSE;
    *origin = dc->State().viewportOrg;
    return TRUE;
}

BOOL SetBrushOrgEx(HDC hdc, int x, int y, LPPOINT previous) {
    auto dc = FindDc(hdc);
    if (!dc) return FALSE;
    if (previous) *previous = dc->State().brushOrg;
    dc->State().brushOrg = POINT{x, y};
    return TRUE;
}

namespace {
// Stores value in the field and returns what was there, or failure for an unknown handle. field
// must return a reference, which is why the lambdas passed in spell out their return type; a plain
// lambda would return a copy, and the slot could not bind to it.
template <class T, class F>
T SwapField(HDC hdc, T failure, F&& field, T value) {
    auto dc = FindDc(hdc);
    if (!dc) return failure;
    T& slot = field(dc->State());
    const T previous = slot;
    slot = value;
    return previous;
}
template <class T, class F>
T ReadField(HDC hdc, T failure, F&& field) {
    auto dc = FindDc(hdc);
    return dc ? field(dc->State()) : failure;
}
}  // namespace

// Dropping the high byte means a stored colour can never equal CLR_INVALID, so the returned
// previous colour is not mistaken for a failure. SetTextColor does the same.
COLORREF SetBkColor(HDC hdc, COLORREF c) {
    return SwapField(
        hdc, CLR_INVALID, [](DcState& s) -> COLORREF& { return s.bkColor; }, c & 0xFFFFFF);
}
COLORREF GetBkColor(HDC hdc) {
    return ReadField(hdc, CLR_INVALID, [](DcState& s) { return s.bkColor; });
}
// Valid modes are non-zero, so 0 can stand for failure; the other mode setters that check their
// argument rely on this as well.
int SetBkMode(HDC hdc, int mode) {
    if (mode != TRANSPARENT && mode != OPAQUE) return 0;
    return SwapField(
        hdc, 0, [](DcState& s) -> int& { return s.bkMode; }, mode);
}
int GetBkMode(HDC hdc) {
    return ReadField(hdc, 0, [](DcState& s) { return s.bkMode; });
}
COLORREF SetTextColor(HDC hdc, COLORREF c) {
    return SwapField(
        hdc, CLR_INVALID, [](DcState& s) -> COLORREF& { return s.textColor; }, c & 0xFFFFFF);
}
COLORREF GetTextColor(HDC hdc) {
    return ReadField(hdc, CLR_INVALID, [](DcState& s) { return s.textColor; });
}
int SetROP2(HDC hdc, int rop2) {
    if (rop2 < R2_BLACK || rop2 > R2_WHITE) return 0;
    return SwapField(
        hdc, 0, [](DcState& s) -> int& { return s.rop2; }, rop2);
}
int GetROP2(HDC hdc) {
    return ReadField(hdc, 0, [](DcState& s) { return s.rop2; });
}
// Any mode in the range is stored, but Stretch only asks whether it is HALFTONE; the others all
// pick the nearest pixel.
int SetStretchBltMode(HDC hdc, int mode) {
    if (mode < BLACKONWHITE || mode > HALFTONE) return 0;
    return SwapField(
        hdc, 0, [](DcState& s) -> int& { return s.stretchMode; }, mode);
}
int GetStretchBltMode(HDC hdc) {
    return ReadField(hdc, 0, [](DcState& s) { return s.stretchMode; });
}
int SetPolyFillMode(HDC hdc, int mode) {
    if (mode != ALTERNATE && mode != WINDING) return 0;
    return SwapField(
        hdc, 0, [](DcState& s) -> int& { return s.polyFillMode; }, mode);
}
int GetPolyFillMode(HDC hdc) {
    return ReadField(hdc, 0, [](DcState& s) { return s.polyFillMode; });
}
// Unlike the mode setters, this takes any value as it is.
UINT SetTextAlign(HDC hdc, UINT align) {
    return SwapField(
        hdc, GDI_ERROR, [](DcState& s) -> UINT& { return s.textAlign; }, align);
}
UINT GetTextAlign(HDC hdc) {
    return ReadField(hdc, GDI_ERROR, [](DcState& s) { return s.textAlign; });
}

COLORREF GetPixel(HDC hdc, int x, int y) {
    auto dc = FindDc(hdc);
    if (dc && dc->DcKind() == DcObject::Kind::Display) {
        const POINT d = ToDevice(dc->State(), x, y);
        const SIZE screen = DisplaySize();
        // A display DC has no clip to test against, so the screen size sets the limits.
        if (d.x < 0 || d.y < 0 || d.x >= screen.cx || d.y >= screen.cy) return CLR_INVALID;
        // One pixel is copied out as a 1 by 1 surface and read at its (0, 0).
        std::shared_ptr<Surface> pixel = ReadScreen(RECT{d.x, d.y, d.x + 1, d.y + 1});
        if (!pixel) return CLR_INVALID;
        std::uint32_t p = 0;
        LoadRow(pixel->View(), 0, 0, 1, &p);
        return PixelToColor(p & 0xFFFFFF);
    }
    PaintTarget t;
    if (!dc || !PaintTarget::From(*dc, t)) return CLR_INVALID;
    const POINT d = ToDevice(dc->State(), x, y);
    // A pixel outside the clip reads as CLR_INVALID even if the surface has it. Only after this
    // test is the position known to be on the surface.
    if (!t.clip->Contains(d.x, d.y)) return CLR_INVALID;
    std::uint32_t p = 0;
    LoadRow(t.view, d.x + t.ox, d.y + t.oy, 1, &p);
    return PixelToColor(p & 0xFFFFFF);
}

COLORREF SetPixel(HDC hdc, int x, int y, COLORREF color) {
    auto dc = FindDc(hdc);
    PaintTarget t;
    if (!dc || !PaintTarget::From(*dc, t)) return CLR_INVALID;
    const POINT d = ToDevice(dc->State(), x, y);
    if (!t.clip->Contains(d.x, d.y)) return CLR_INVALID;
    std::uint32_t p = t.mono ? MonoOf(ColorToPixel(color)) : ColorToPixel(color & 0xFFFFFF);
    StoreRow(t.view, d.x + t.ox, d.y + t.oy, 1, &p);
    // Read back so that the caller learns the colour the surface really holds, which may differ
    // from the one given: on a mono surface it is one of two.
    LoadRow(t.view, d.x + t.ox, d.y + t.oy, 1, &p);
    return PixelToColor(p & 0xFFFFFF);
}

BOOL SetPixelV(HDC hdc, int x, int y, COLORREF color) {
    return SetPixel(hdc, x, y, color) != CLR_INVALID;
}

int GetDeviceCaps(HDC hdc, int index) {
    auto dc = FindDc(hdc);
    if (!dc) return 0;
    const SIZE display = DisplaySize();
    switch (index) {
        case HORZRES:
            return display.cx;
        case VERTRES:
            return display.cy;
        case HORZSIZE:
            // Millimetres at 96 pixels per inch, 25.4 mm each: 1920 * 254 / 960 = 508. Multiplying
            // first keeps the integer division from losing precision; a height of 1080 gives 285.
            return display.cx * 254 / 960;
        case VERTSIZE:
            return display.cy * 254 / 960;
        case LOGPIXELSX:
        case LOGPIXELSY:
            return 96;
        case BITSPIXEL:
            // Depends on the DC's surface, whereas the sizes above are the display's for any DC.
            return dc->Depth();
        case PLANES:
            return 1;
        case NUMCOLORS:
            return -1;
        case SIZEPALETTE:
            return 0;
        case TECHNOLOGY:
            return 1;  // raster display
        case RASTERCAPS:
            return RC_BITBLT | RC_STRETCHBLT | RC_DI_BITMAP | RC_STRETCHDIB;
        default:
            return 0;
    }
}

namespace {
// Describes the clip after it is cut to the surface and visible part, not the region the caller
// passed. Callers must have called ClipChanged first, or the old cached clip is described.
int ClipResult(DcObject& dc) {
    return dc.EffectiveClip().Complexity();
}

// Corners given in the wrong order are swapped, so the result has left <= right and top <= bottom.
RECT DeviceRect(const DcState& s, int left, int top, int right, int bottom) {
    const POINT a = ToDevice(s, left, top), b = ToDevice(s, right, bottom);
    return RECT{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

// The region everything is inside, for combining with "no clip".
Region Everything() {
    // The bounds are far larger than a surface but well inside the int range, so its width of 1 <<
    // 28 and moderate offsets still fit.
    return Region(RECT{-(1 << 27), -(1 << 27), 1 << 27, 1 << 27});
}
}  // namespace

// The region is taken in device coordinates and copied, so later changes to it do not reach the
// DC. Failures return before the clip is touched.
int ExtSelectClipRgn(HDC hdc, HRGN region, int mode) {
    auto dc = FindDc(hdc);
    if (!dc) return ERROR;
    DcState& s = dc->State();
    if (region == nullptr) {
        // A null region means "no clip" and makes sense only for a copy; the other modes need
        // something to combine.
        if (mode != RGN_COPY) return ERROR;
        s.clip.reset();
        dc->ClipChanged();
        return ClipResult(*dc);
    }
    auto r = FindRegion(region);
    if (!r) return ERROR;
    switch (mode) {
        case RGN_COPY:
            s.clip = r->region;
            break;
        case RGN_AND:
            s.clip = (s.clip ? *s.clip : Everything()).Combine(r->region, RegionOp::And);
            break;
        case RGN_OR:
            s.clip = (s.clip ? *s.clip : Everything()).Combine(r->region, RegionOp::Or);
            break;
        case RGN_XOR:
            s.clip = (s.clip ? *s.clip : Everything()).Combine(r->region, RegionOp::Xor);
            break;
        case RGN_DIFF:
            // With no clip set, taking a region away leaves everything but that region, which is
            // why an absent clip has to be replaced by a real region first.
            s.clip = (s.clip ? *s.clip : Everything()).Combine(r->region, RegionOp::Diff);
            break;
        default:
            return ERROR;
    }
    dc->ClipChanged();
    return ClipResult(*dc);
}

int SelectClipRgn(HDC hdc, HRGN region) {
    return ExtSelectClipRgn(hdc, region, RGN_COPY);
}

int IntersectClipRect(HDC hdc, int left, int top, int right, int bottom) {
    auto dc = FindDc(hdc);
    if (!dc) return ERROR;
    DcState& s = dc->State();
    const Region r(DeviceRect(s, left, top, right, bottom));
    // Without a clip the rectangle itself is the intersection, so Everything is not needed here.
    s.clip = s.clip ? s.clip->Combine(r, RegionOp::And) : r;
    dc->ClipChanged();
    return ClipResult(*dc);
}

int ExcludeClipRect(HDC hdc, int left, int top, int right, int bottom) {
    auto dc = FindDc(hdc);
    if (!dc) return ERROR;
    DcState& s = dc->State();
    const Region r(DeviceRect(s, left, top, right, bottom));
    s.clip = (s.clip ? *s.clip : Everything()).Combine(r, RegionOp::Diff);
    dc->ClipChanged();
    return ClipResult(*dc);
}

int OffsetClipRgn(HDC hdc, int dx, int dy) {
    auto dc = FindDc(hdc);
    if (!dc) return ERROR;
    // With no clip there is nothing to move, and the DC stays unclipped. The offsets serve as
    // device units, as logical units differ only by a shift.
    if (dc->State().clip) dc->State().clip->Offset(dx, dy);
    dc->ClipChanged();
    return ClipResult(*dc);
}

int GetClipBox(HDC hdc, LPRECT rect) {
    auto dc = FindDc(hdc);
    if (!dc || rect == nullptr) return ERROR;
    const Region& clip = dc->EffectiveClip();
    RECT b = clip.Bounds();
    const POINT vp = dc->State().viewportOrg;
    // Back to logical coordinates: with a viewport origin of x = 10, a clip from 10 to 60 is
    // reported as 0 to 50. An empty clip's box is not shifted.
    if (!clip.IsEmpty()) b.left -= vp.x, b.right -= vp.x, b.top -= vp.y, b.bottom -= vp.y;
    *rect = b;
    return clip.Complexity();
}

// Hands out only the clip set by the caller, in device coordinates and not cut to the surface,
// unlike GetClipBox. 1 means copied, 0 means no clip is set and the region is left as it was, -1
// means a bad handle.
int GetClipRgn(HDC hdc, HRGN region) {
    auto dc = FindDc(hdc);
    auto r = FindRegion(region);
    if (!dc || !r) return -1;
    if (!dc->State().clip) return 0;
    r->region = *dc->State().clip;
    return 1;
}

BOOL PtVisible(HDC hdc, int x, int y) {
    auto dc = FindDc(hdc);
    if (!dc) return FALSE;
    const POINT d = ToDevice(dc->State(), x, y);
    return dc->EffectiveClip().Contains(d.x, d.y) ? TRUE : FALSE;
}

// True as soon as part of the rectangle meets the clip. The corners may come in any order.
BOOL RectVisible(HDC hdc, const RECT* rect) {
    auto dc = FindDc(hdc);
    if (!dc || rect == nullptr) return FALSE;
    return dc->EffectiveClip().Intersects(
               DeviceRect(dc->State(), rect->left, rect->top, rect->right, rect->bottom))
               ? TRUE
               : FALSE;
}

// The palette argument is ignored; a valid DC gets the stock palette back as its previous one.
HPALETTE SelectPalette(HDC hdc, HPALETTE, BOOL) {
    return FindDc(hdc) ? static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE)) : nullptr;
}

UINT RealizePalette(HDC hdc) {
    // No entries are ever remapped, so a valid DC gets 0, distinct from the failure value.
    return FindDc(hdc) ? 0 : GDI_ERROR;
}
