// The device context behind an HDC: the surface it draws on (the selected bitmap of a memory DC, or a
// window's surface with a device origin and a visible region), the selected objects, colours and modes, the
// clip region and the saved-state stack. Internal to the drawing layer; a DC is used by one thread at a time.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/Region.h"
#include "platform/gdi/Surface.h"

namespace gdi {

struct DcState {
    HBITMAP hBitmap = nullptr;
    std::shared_ptr<BitmapObject> bitmap;
    HPEN hPen = nullptr;
    std::shared_ptr<PenObject> pen;
    HBRUSH hBrush = nullptr;
    std::shared_ptr<BrushObject> brush;
    HFONT hFont = nullptr;
    std::shared_ptr<FontObject> font;
    COLORREF bkColor = RGB(255, 255, 255);
    COLORREF textColor = RGB(0, 0, 0);
    int bkMode = OPAQUE;
    int rop2 = R2_COPYPEN;
    int stretchMode = BLACKONWHITE;
    int polyFillMode = ALTERNATE;
    UINT textAlign = 0;
    POINT viewportOrg;
    POINT currentPos;
    POINT brushOrg;
    std::optional<Region> clip;  // device coordinates; none means unclipped
};

class DcObject : public GdiObject {
public:
    enum class Kind { Memory, Surface, Display };

    explicit DcObject(Kind kind) : GdiObject(ObjectKind::Dc), m_kind(kind) {}
    ~DcObject() override;

    Kind DcKind() const { return m_kind; }
    DcState& State() { return m_state; }

    // Memory DCs: swaps the selected bitmap, keeping selection counts. Returns the previous handle.
    HBITMAP SelectBitmap(HBITMAP handle, std::shared_ptr<BitmapObject> bitmap);
    // Surface DCs: the surface, where device (0, 0) lies on it, and the visible part in device coordinates.
    void SetSurface(std::shared_ptr<Surface> surface, POINT origin, std::optional<Region> visible);
    void SetVisible(std::optional<Region> visible);

    // The surface drawn on; null when there is none (a display DC in the headless build).
    Surface* Target() const;
    POINT SurfaceOrigin() const { return m_kind == Kind::Surface ? m_origin : POINT{}; }
    // Device-coordinate size of the drawing surface, as GetDeviceCaps and compatible bitmaps see it.
    int Depth() const;
    // Clip ∩ visible, in device coordinates.
    const Region& EffectiveClip();
    void ClipChanged() { m_clipValid = false; }

    int Save();
    bool Restore(int level);

private:
    Kind m_kind;
    DcState m_state;
    std::vector<DcState> m_saved;
    std::shared_ptr<Surface> m_surface;
    POINT m_origin;
    std::optional<Region> m_visible;
    Region m_effective;
    bool m_clipValid = false;
};

std::shared_ptr<DcObject> FindDc(const void* handle);

// Logical to device coordinates.
inline POINT ToDevice(const DcState& s, int x, int y) {
    return POINT{x + s.viewportOrg.x, y + s.viewportOrg.y};
}

}  // namespace gdi
