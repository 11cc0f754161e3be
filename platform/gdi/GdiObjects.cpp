/*
 * Keeps the drawing objects of the process in one table and hands out handles that name a slot and
 * its generation. The Create functions build a pen, brush or font object and register it; lookups
 * turn the handle back into a shared pointer, which keeps the object alive for its user even if
 * another thread deletes the handle meanwhile. Deleting empties the slot and moves its generation
 * on, so old copies of the handle stop resolving while the slot is reused. Stock objects and
 * system colour brushes are made with the table itself and refuse removal.
 */
#include "platform/gdi/GdiObjects.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <vector>

#include "platform/gdi/Objects.h"

namespace gdi {

namespace {

// Indexes take 24 bits, which Encode places at bits 4 to 27 of a handle. Must stay a power of two,
// because Decode uses kMaxSlots - 1 as a mask.
constexpr std::uint32_t kMaxSlots = 1u << 24;
constexpr int kSysColors = 31;

// The classic light-grey desktop scheme.
constexpr COLORREF kSysColorTable[kSysColors] = {
    RGB(200, 200, 200), RGB(0, 0, 0),       RGB(153, 180, 209), RGB(191, 205, 219), RGB(240, 240, 240),
    RGB(255, 255, 255), RGB(100, 100, 100), RGB(0, 0, 0),       RGB(0, 0, 0),       RGB(0, 0, 0),
    RGB(180, 180, 180), RGB(244, 247, 252), RGB(171, 171, 171), RGB(51, 153, 255),  RGB(255, 255, 255),
    RGB(240, 240, 240), RGB(160, 160, 160), RGB(109, 109, 109), RGB(0, 0, 0),       RGB(67, 78, 84),
    RGB(255, 255, 255), RGB(105, 105, 105), RGB(227, 227, 227), RGB(0, 0, 0),       RGB(255, 255, 225),
    RGB(181, 181, 181), RGB(0, 102, 204),   RGB(185, 209, 234), RGB(215, 228, 242), RGB(51, 153, 255),
    RGB(240, 240, 240)};

// An empty object means the slot is on the free list. Generations start at 1 because Decode
// rejects 0, which also keeps the handle of slot 0 from being null.
struct Slot {
    std::shared_ptr<GdiObject> object;
    std::uint32_t generation = 1;
};

class ObjectTable {
public:
    // Built on first use; the language makes initialisation of a local static wait for one thread,
    // so other callers see the stock objects complete.
    static ObjectTable& Instance() {
        static ObjectTable table;
        return table;
    }

    // Returns null when no slot is free and the table has reached kMaxSlots; the object is then
    // released with the parameter. A reused slot already carries its new generation, set by
    // Remove.
    HGDIOBJ Add(std::shared_ptr<GdiObject> object) {
        std::lock_guard lock(m_mutex);
        std::uint32_t index;
        if (!m_free.empty()) {
            index = m_free.back();
            m_free.pop_back();
        } else {
            if (m_slots.size() >= kMaxSlots) return nullptr;
            index = static_cast<std::uint32_t>(m_slots.size());
            m_slots.emplace_back();
        }
        m_slots[index].object = std::move(object);
        return Encode(index, m_slots[index].generation);
    }

    std::shared_ptr<GdiObject> Find(const void* handle) {
        std::uint32_t index, generation;
        if (!Decode(handle, index, generation)) return nullptr;
        std::lock_guard lock(m_mutex);
        // The bounds check comes first because a value that was not issued here can still decode
        // to an index beyond the table. A deleted handle fails on the generation: after one
        // removal the slot holds 2 where the handle says 1.
        if (index >= m_slots.size() || m_slots[index].generation != generation) return nullptr;
        return m_slots[index].object;
    }

    bool Remove(const void* handle) {
        std::uint32_t index, generation;
        if (!Decode(handle, index, generation)) return false;
        // Has to be declared before the guard: locals are destroyed in reverse order, so the mutex
        // is unlocked before the last reference can run the object's destructor. Otherwise a
        // destructor that came back to this table would block on the same mutex.
        std::shared_ptr<GdiObject> dropped;  // released outside the lock
        std::lock_guard lock(m_mutex);
        if (index >= m_slots.size() || m_slots[index].generation != generation || !m_slots[index].object)
            return false;
        // Keeps the handles in m_stock and m_sysBrushes valid for as long as the table exists,
        // since they are handed out again and again.
        if (m_slots[index].object->stock) return false;
        dropped = std::move(m_slots[index].object);
        ++m_slots[index].generation;
        // After the counter overflows, 0 is skipped: a handle with generation 0 would not decode,
        // and the slot's next object could not be found.
        if (m_slots[index].generation == 0) m_slots[index].generation = 1;
        m_free.push_back(index);
        return true;
    }

    // Reads without the lock, as m_stock is filled in the constructor and not changed afterwards.
    // Indexes inside the range that the constructor leaves unset give null, like those outside it.
    HGDIOBJ Stock(int index) const {
        if (index < 0 || index >= static_cast<int>(m_stock.size())) return nullptr;
        return m_stock[static_cast<std::size_t>(index)];
    }
    HGDIOBJ SysBrush(int index) const {
        if (index < 0 || index >= kSysColors) return nullptr;
        return m_sysBrushes[static_cast<std::size_t>(index)];
    }
    HGDIOBJ DefaultBitmap() const { return m_defaultBitmap; }

private:
    ObjectTable() {
        // These helpers call Add on this object directly. Going through RegisterObject would enter
        // Instance() again while its static is still being initialised.
        auto brush = [this](UINT style, COLORREF c) {
            auto b = std::make_shared<BrushObject>();
            b->style = style;
            b->color = c;
            b->stock = true;
            return Add(b);
        };
        auto pen = [this](UINT style, COLORREF c) {
            auto p = std::make_shared<PenObject>();
            p->style = style;
            p->color = c;
            p->stock = true;
            return Add(p);
        };
        auto font = [this](LONG height, LONG weight, const wchar_t* face) {
            auto f = std::make_shared<FontObject>();
            f->logFont.lfHeight = height;
            f->logFont.lfWeight = weight;
            f->logFont.lfCharSet = DEFAULT_CHARSET;
            std::wcsncpy(f->logFont.lfFaceName, face, LF_FACESIZE - 1);
            f->stock = true;
            return Add(f);
        };
        m_stock.assign(DC_PEN + 1, nullptr);
        m_stock[WHITE_BRUSH] = brush(BS_SOLID, RGB(255, 255, 255));
        m_stock[LTGRAY_BRUSH] = brush(BS_SOLID, RGB(192, 192, 192));
        m_stock[GRAY_BRUSH] = brush(BS_SOLID, RGB(128, 128, 128));
        m_stock[DKGRAY_BRUSH] = brush(BS_SOLID, RGB(64, 64, 64));
        m_stock[BLACK_BRUSH] = brush(BS_SOLID, RGB(0, 0, 0));
        m_stock[NULL_BRUSH] = brush(BS_NULL, 0);
        m_stock[WHITE_PEN] = pen(PS_SOLID, RGB(255, 255, 255));
        m_stock[BLACK_PEN] = pen(PS_SOLID, RGB(0, 0, 0));
        m_stock[NULL_PEN] = pen(PS_NULL, 0);
        // By the GDI convention a positive height is the cell height and a negative one the
        // character height, so 16 and -12 are measured differently.
        m_stock[SYSTEM_FONT] = font(16, FW_BOLD, L"System");
        m_stock[DEFAULT_GUI_FONT] = font(-12, FW_NORMAL, L"SimSun");
        auto palette = std::make_shared<PaletteObject>();
        palette->stock = true;
        m_stock[DEFAULT_PALETTE] = Add(palette);
        m_stock[DC_BRUSH] = brush(BS_SOLID, RGB(255, 255, 255));
        m_stock[DC_PEN] = pen(PS_SOLID, RGB(0, 0, 0));
        for (int i = 0; i < kSysColors; ++i)
            m_sysBrushes[static_cast<std::size_t>(i)] = brush(BS_SOLID, kSysColorTable[i]);
        auto bitmap = std::make_shared<BitmapObject>();
        bitmap->surface = Surface::Create(1, 1, 1, false);
        bitmap->stock = true;
        m_defaultBitmap = Add(bitmap);
    }

    // Index 5 in generation 2 becomes 0x0000000200000050: the generation in the upper half, the
    // index shifted left by 4. Needs 64-bit pointers, or the generation would be cut off.
    static HGDIOBJ Encode(std::uint32_t index, std::uint32_t generation) {
        const std::uint64_t v =
            (static_cast<std::uint64_t>(generation) << 32) | (static_cast<std::uint64_t>(index) << 4);
        return reinterpret_cast<HGDIOBJ>(static_cast<std::uintptr_t>(v));
    }
    static bool Decode(const void* handle, std::uint32_t& index, std::uint32_t& generation) {
        const std::uint64_t v = reinterpret_cast<std::uintptr_t>(handle);
        generation = static_cast<std::uint32_t>(v >> 32);
        index = static_cast<std::uint32_t>(v >> 4) & (kMaxSlots - 1);
        // Only bit patterns that Encode can produce pass: a generation other than 0, and bits 0 to
        // 3 and 28 to 31 clear. Null and small integers used in place of handles therefore fail
        // without a table lookup.
        return generation != 0 && (v & 0xF) == 0 && (v & 0xF0000000u) == 0;
    }

    // Guards m_slots and m_free. The members below those two are written during construction only.
    std::mutex m_mutex;
    std::vector<Slot> m_slots;
    std::vector<std::uint32_t> m_free;
    std::vector<HGDIOBJ> m_stock;
    std::array<HGDIOBJ, kSysColors> m_sysBrushes{};
    HGDIOBJ m_defaultBitmap = nullptr;
};

}  // namespace

HGDIOBJ RegisterObject(std::shared_ptr<GdiObject> object) {
    return ObjectTable::Instance().Add(std::move(object));
}
std::shared_ptr<GdiObject> FindObject(const void* handle) {
    return ObjectTable::Instance().Find(handle);
}
bool UnregisterObject(const void* handle) {
    return ObjectTable::Instance().Remove(handle);
}
HBITMAP DefaultBitmap() {
    return static_cast<HBITMAP>(ObjectTable::Instance().DefaultBitmap());
}

// Also accepts a system colour index plus one in place of a handle, as Windows does for window
// class backgrounds. The value 6 means index 5, RGB(255, 255, 255). The two forms can't collide,
// since a real handle has a generation of at least 1 and so is 0x100000000 or more.
std::shared_ptr<BrushObject> FindBrush(const void* h) {
    const std::uintptr_t v = reinterpret_cast<std::uintptr_t>(h);
    if (v >= 1 && v <= static_cast<std::uintptr_t>(kSysColors))
        return FindAs<BrushObject>(ObjectTable::Instance().SysBrush(static_cast<int>(v) - 1),
                                   ObjectKind::Brush);
    return FindAs<BrushObject>(h, ObjectKind::Brush);
}

}  // namespace gdi

using namespace gdi;

BOOL DeleteObject(HGDIOBJ object) {
    std::shared_ptr<GdiObject> o = FindObject(object);
    if (!o || o->kind == ObjectKind::Dc || o->kind == ObjectKind::Icon) return FALSE;
    // Reports success but removes nothing, so code that deletes each brush it was given can do so
    // with a stock one. Tested before the selection count, so a stock bitmap gives TRUE even while
    // selected.
    if (o->stock) return TRUE;
    // A bitmap still selected into a DC stays; the caller must select it out first.
    if (o->kind == ObjectKind::Bitmap && o->selections.load() > 0) return FALSE;
    // Can still fail when another thread deleted the same handle since the lookup; only one of the
    // two calls gets TRUE.
    return UnregisterObject(object) ? TRUE : FALSE;
}

DWORD GetObjectType(HGDIOBJ object) {
    std::shared_ptr<GdiObject> o = FindObject(object);
    if (!o || o->kind == ObjectKind::Icon) return 0;
    // The numeric values of ObjectKind go straight to the caller, so renumbering the enum changes
    // this function's results.
    return static_cast<DWORD>(o->kind);
}

int GetObjectW(HGDIOBJ object, int size, LPVOID buffer) {
    std::shared_ptr<GdiObject> o = FindObject(object);
    if (!o) return 0;
    // A null buffer asks for the size needed, a buffer that is too small gets nothing and 0, and a
    // larger one is filled only up to the record's size.
    auto copy = [&](const void* record, int recordSize) -> int {
        if (buffer == nullptr) return recordSize;
        if (size < recordSize) return 0;
        std::memcpy(buffer, record, static_cast<std::size_t>(recordSize));
        return recordSize;
    };
    switch (o->kind) {
        case ObjectKind::Bitmap: {
            const Surface& s = *static_cast<BitmapObject&>(*o).surface;
            DIBSECTION ds;
            ds.dsBm.bmWidth = s.Width();
            ds.dsBm.bmHeight = s.Height();
            ds.dsBm.bmPlanes = 1;
            ds.dsBm.bmBitsPixel = static_cast<WORD>(s.BitsPerPixel());
            // In the device bitmap branch, a row of 17 pixels at 1 bit each takes (17 + 15) / 16 *
            // 2 = 4 bytes.
            if (s.IsDibSection()) {
                ds.dsBm.bmWidthBytes = s.Stride();
                ds.dsBm.bmBits = s.Bits();
                ds.dsBmih.biSize = sizeof(BITMAPINFOHEADER);
                ds.dsBmih.biWidth = s.Width();
                ds.dsBmih.biHeight = s.TopDown() ? -s.Height() : s.Height();
                ds.dsBmih.biPlanes = 1;
                ds.dsBmih.biBitCount = static_cast<WORD>(s.BitsPerPixel());
                ds.dsBmih.biSizeImage = static_cast<DWORD>(s.ByteSize());
                // The caller's size selects the record: with room for a DIBSECTION it gets the
                // whole one, otherwise just the BITMAP part below. A null buffer is therefore
                // answered with sizeof(BITMAP) for a DIB section too.
                if (buffer != nullptr && size >= static_cast<int>(sizeof(DIBSECTION)))
                    return copy(&ds, sizeof(DIBSECTION));
            } else {
                // A device bitmap reports word-aligned rows and no bits, as device bitmaps do.
                ds.dsBm.bmWidthBytes = ((s.Width() * s.BitsPerPixel() + 15) / 16) * 2;
            }
            return copy(&ds.dsBm, sizeof(BITMAP));
        }
        case ObjectKind::Pen: {
            const PenObject& p = static_cast<PenObject&>(*o);
            LOGPEN lp;
            lp.lopnStyle = p.style;
            lp.lopnWidth.x = p.width;
            lp.lopnColor = p.color;
            return copy(&lp, sizeof(LOGPEN));
        }
        case ObjectKind::Brush: {
            const BrushObject& b = static_cast<BrushObject&>(*o);
            LOGBRUSH lb;
            lb.lbStyle = b.style;
            lb.lbColor = b.color;
            lb.lbHatch = static_cast<std::uintptr_t>(b.hatch);
            return copy(&lb, sizeof(LOGBRUSH));
        }
        case ObjectKind::Font:
            return copy(&static_cast<FontObject&>(*o).logFont, sizeof(LOGFONTW));
        case ObjectKind::Palette: {
            const WORD entries = 0;
            return copy(&entries, sizeof(WORD));
        }
        default:
            return 0;
    }
}

HGDIOBJ GetStockObject(int index) {
    return ObjectTable::Instance().Stock(index);
}

HPEN CreatePen(int style, int width, COLORREF color) {
    auto p = std::make_shared<PenObject>();
    p->style = static_cast<UINT>(style) & PS_STYLE_MASK;
    if (p->style > PS_INSIDEFRAME) return nullptr;
    // A width of 0 or less becomes one pixel.
    p->width = std::max(width, 1);
    // Styled lines are drawn one pixel wide only; wider styled pens draw solid.
    if (p->width > 1 && p->style >= PS_DASH && p->style <= PS_DASHDOTDOT) p->style = PS_SOLID;
    // Drops the top byte, where COLORREF macros such as PALETTERGB put their flags, and keeps the
    // three colour bytes.
    p->color = color & 0xFFFFFF;
    return static_cast<HPEN>(RegisterObject(p));
}

HPEN CreatePenIndirect(const LOGPEN* pen) {
    if (pen == nullptr) return nullptr;
    return CreatePen(static_cast<int>(pen->lopnStyle), pen->lopnWidth.x, pen->lopnColor);
}

HBRUSH CreateSolidBrush(COLORREF color) {
    auto b = std::make_shared<BrushObject>();
    b->color = color & 0xFFFFFF;
    return static_cast<HBRUSH>(RegisterObject(b));
}

HBRUSH CreateHatchBrush(int hatch, COLORREF color) {
    if (hatch < HS_HORIZONTAL || hatch > HS_DIAGCROSS) return nullptr;
    auto b = std::make_shared<BrushObject>();
    b->style = BS_HATCHED;
    b->color = color & 0xFFFFFF;
    b->hatch = hatch;
    b->monoPattern = true;
    // Fills an 8 by 8 tile row by row, y growing downwards. HS_HORIZONTAL marks y == 4, entries 32
    // to 39; HS_FDIAGONAL marks x == y, falling to the right, with entry 18 for row 2.
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            bool line = false;
            switch (hatch) {
                case HS_HORIZONTAL:
                    line = y == 4;
                    break;
                case HS_VERTICAL:
                    line = x == 4;
                    break;
                case HS_FDIAGONAL:
                    line = x == y;
                    break;
                case HS_BDIAGONAL:
                    line = x == 7 - y;
                    break;
                case HS_CROSS:
                    line = x == 4 || y == 4;
                    break;
                case HS_DIAGCROSS:
                    line = x == y || x == 7 - y;
                    break;
                default:
                    break;
            }
            // Hatch lines are the "text" side (0) of a mono pattern: they take the brush colour.
            b->pattern[static_cast<std::size_t>(y * 8 + x)] = line ? 0u : 0xFFFFFFu;
        }
    }
    return static_cast<HBRUSH>(RegisterObject(b));
}

HBRUSH CreatePatternBrush(HBITMAP bitmap) {
    std::shared_ptr<BitmapObject> bm = FindBitmap(bitmap);
    if (!bm || !bm->surface) return nullptr;
    const Surface& s = *bm->surface;
    auto b = std::make_shared<BrushObject>();
    b->style = BS_PATTERN;
    // A 1-bit DIB section has colours of its own and is loaded as colour; a 1-bit device bitmap
    // has none, so its bits are kept as a mono pattern.
    b->monoPattern = s.BitsPerPixel() == 1 && !s.IsDibSection();
    std::uint32_t row[8];
    for (int y = 0; y < 8; ++y) {
        const int sy = y % s.Height();
        // Only the top left 8 by 8 pixels of a larger bitmap are used, and a smaller one is
        // repeated: at width 3 the columns read 0 1 2 0 1 2 0 1. Pixels are copied, so the brush
        // doesn't depend on the bitmap afterwards.
        const int n = std::min(8, s.Width());
        if (b->monoPattern)
            LoadMonoBits(s.View(), 0, sy, n, row);
        else
            LoadRow(s.View(), 0, sy, n, row);
        for (int x = 0; x < 8; ++x) b->pattern[static_cast<std::size_t>(y * 8 + x)] = row[x % n] & 0xFFFFFF;
    }
    return static_cast<HBRUSH>(RegisterObject(b));
}

HBRUSH CreateBrushIndirect(const LOGBRUSH* brush) {
    if (brush == nullptr) return nullptr;
    switch (brush->lbStyle) {
        case BS_SOLID:
            return CreateSolidBrush(brush->lbColor);
        case BS_NULL:
            // Gives the shared stock brush instead of a new object.
            return static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
        case BS_HATCHED:
            return CreateHatchBrush(static_cast<int>(brush->lbHatch), brush->lbColor);
        case BS_PATTERN:
            // For this style lbHatch carries a bitmap handle, not a hatch number.
            return CreatePatternBrush(reinterpret_cast<HBITMAP>(brush->lbHatch));
        default:
            return nullptr;
    }
}

HFONT CreateFontIndirectW(const LOGFONTW* font) {
    if (font == nullptr) return nullptr;
    auto f = std::make_shared<FontObject>();
    f->logFont = *font;
    // The caller's array may be full with no terminator; this cuts such a name by one character,
    // so later readers find its end.
    f->logFont.lfFaceName[LF_FACESIZE - 1] = 0;
    return static_cast<HFONT>(RegisterObject(f));
}

HFONT CreateFontW(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                  DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision,
                  DWORD quality, DWORD pitchAndFamily, LPCWSTR faceName) {
    LOGFONTW lf;
    lf.lfHeight = height;
    lf.lfWidth = width;
    lf.lfEscapement = escapement;
    lf.lfOrientation = orientation;
    lf.lfWeight = weight;
    lf.lfItalic = static_cast<BYTE>(italic);
    lf.lfUnderline = static_cast<BYTE>(underline);
    lf.lfStrikeOut = static_cast<BYTE>(strikeOut);
    lf.lfCharSet = static_cast<BYTE>(charSet);
    lf.lfOutPrecision = static_cast<BYTE>(outPrecision);
    lf.lfClipPrecision = static_cast<BYTE>(clipPrecision);
    lf.lfQuality = static_cast<BYTE>(quality);
    lf.lfPitchAndFamily = static_cast<BYTE>(pitchAndFamily);
    // A null name leaves the face name as LOGFONTW initialises it. A long one is cut, and
    // CreateFontIndirectW sets the final terminator.
    if (faceName != nullptr) std::wcsncpy(lf.lfFaceName, faceName, LF_FACESIZE - 1);
    return CreateFontIndirectW(&lf);
}

COLORREF GetSysColor(int index) {
    // An index out of range gives 0, which can't be told from black; GetSysColorBrush returns null
    // for it.
    if (index < 0 || index >= kSysColors) return 0;
    return kSysColorTable[index];
}

// Takes the plain index, not the index plus one that FindBrush accepts.
HBRUSH GetSysColorBrush(int index) {
    return static_cast<HBRUSH>(ObjectTable::Instance().SysBrush(index));
}
