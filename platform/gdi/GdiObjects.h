// The object table behind every drawing handle. A handle is a slot index and a generation packed into the
// handle value (always above 2^32, so it never meets the small integers callers pass as colour-index
// brushes); a deleted or stale handle finds nothing. The table hands out shared references, so a DC that has
// an object selected keeps it alive even after the handle is deleted. The table is safe on any thread; an
// object itself is used by one thread at a time.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>

#include "platform/base/GdiTypes.h"
#include "platform/base/WinTypes.h"
#include "platform/gdi/Region.h"
#include "platform/gdi/Surface.h"

namespace gdi {

enum class ObjectKind : std::uint8_t {
    Pen = OBJ_PEN,
    Brush = OBJ_BRUSH,
    Dc = OBJ_DC,
    Palette = OBJ_PAL,
    Font = OBJ_FONT,
    Bitmap = OBJ_BITMAP,
    Region = OBJ_REGION,
    // Icons and cursors share the table but are no GDI object to DeleteObject or GetObjectType.
    Icon = 0x40,
};

struct GdiObject {
    explicit GdiObject(ObjectKind k) : kind(k) {}
    virtual ~GdiObject() = default;
    GdiObject(const GdiObject&) = delete;
    GdiObject& operator=(const GdiObject&) = delete;

    const ObjectKind kind;
    bool stock = false;
    // How many DCs hold this bitmap selected; a selected bitmap cannot be deleted.
    std::atomic<int> selections{0};
};

struct PenObject : GdiObject {
    PenObject() : GdiObject(ObjectKind::Pen) {}
    UINT style = PS_SOLID;
    int width = 1;
    COLORREF color = 0;
};

// An 8x8 pattern in device coordinates. For a mono pattern (a mono bitmap or a hatch) the words are 0 or
// 0xFFFFFF and take the DC's text and background colours (hatches: the brush colour and the background) when
// drawn.
struct BrushObject : GdiObject {
    BrushObject() : GdiObject(ObjectKind::Brush) {}
    UINT style = BS_SOLID;
    COLORREF color = 0;
    int hatch = 0;
    bool monoPattern = false;
    std::array<std::uint32_t, 64> pattern{};
};

struct FontObject : GdiObject {
    FontObject() : GdiObject(ObjectKind::Font) {}
    LOGFONTW logFont;
};

struct BitmapObject : GdiObject {
    BitmapObject() : GdiObject(ObjectKind::Bitmap) {}
    std::shared_ptr<Surface> surface;
};

struct RegionObject : GdiObject {
    RegionObject() : GdiObject(ObjectKind::Region) {}
    Region region;
};

struct PaletteObject : GdiObject {
    PaletteObject() : GdiObject(ObjectKind::Palette) {}
};

// Adds an object; returns its handle (nullptr when the table is full).
HGDIOBJ RegisterObject(std::shared_ptr<GdiObject> object);
// The object behind a handle, or nullptr for a deleted, stale or foreign handle.
std::shared_ptr<GdiObject> FindObject(const void* handle);
// Drops the table's reference; false for stale handles and stock objects.
bool UnregisterObject(const void* handle);

template <class T>
std::shared_ptr<T> FindAs(const void* handle, ObjectKind kind) {
    std::shared_ptr<GdiObject> o = FindObject(handle);
    if (!o || o->kind != kind) return nullptr;
    return std::static_pointer_cast<T>(o);
}

inline std::shared_ptr<BitmapObject> FindBitmap(const void* h) {
    return FindAs<BitmapObject>(h, ObjectKind::Bitmap);
}
inline std::shared_ptr<PenObject> FindPen(const void* h) {
    return FindAs<PenObject>(h, ObjectKind::Pen);
}
inline std::shared_ptr<FontObject> FindFont(const void* h) {
    return FindAs<FontObject>(h, ObjectKind::Font);
}
inline std::shared_ptr<RegionObject> FindRegion(const void* h) {
    return FindAs<RegionObject>(h, ObjectKind::Region);
}
// Brushes also come as a system colour index + 1 in place of a handle, as window classes and FillRect take
// them.
std::shared_ptr<BrushObject> FindBrush(const void* h);

// The 1x1 mono bitmap every new memory DC starts with.
HBITMAP DefaultBitmap();

}  // namespace gdi
