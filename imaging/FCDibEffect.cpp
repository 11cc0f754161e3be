// Undo and redo, the selection, and the effects that change the picture's size or move whole rows and
// columns.
#include "imaging/FCDibEffect.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/gdi/Gdi.h"
#include "platform/gdi/ScopedGdi.h"

namespace {

// The rectangles of a region, in its own coordinates.
std::vector<RECT> RegionRects(HRGN region) {
    std::vector<RECT> rects;
    // The first call has no buffer and returns the size in bytes; the second fills a buffer of
    // that size. A failed call gives an empty list, which callers treat as nothing to copy.
    const DWORD size = GetRegionData(region, 0, nullptr);
    if (size < sizeof(RGNDATAHEADER)) return rects;
    std::vector<std::uint8_t> buffer(size);
    auto* data = reinterpret_cast<RGNDATA*>(buffer.data());
    if (GetRegionData(region, size, data) == 0) return rects;
    const auto* r = reinterpret_cast<const RECT*>(data->Buffer);
    rects.assign(r, r + data->rdh.nCount);
    return rects;
}

}  // namespace

// The flag governs the automatic snapshots of BeginEffect and BeginResize. The Push methods, Undo
// and Redo work without looking at it.
FCDibEffect::FCDibEffect(bool undoEnabled) : m_undoEnabled(undoEnabled ? 1 : 0) {}

// The region is a raw GDI handle owned by this object, so it must go through DeleteObject here;
// the undo lists own their snapshots through unique_ptr.
FCDibEffect::~FCDibEffect() {
    ClearUndo();
    ClearRedo();
    ClearSelection();
}

// ---- undo and redo ----

void FCDibEffect::PushRect(UndoList& list, const RECT& rect) {
    if (rect.right <= rect.left || rect.bottom <= rect.top) return;
    auto snapshot = std::make_unique<FCDib>();
    if (!CropTo(*snapshot, rect)) return;
    // The entry stores the corner of the clipped rectangle, because StepHistory pastes the
    // snapshot back at exactly that position. For a rectangle starting at x = -5 the position has
    // to be 0, not -5.
    RECT clipped = rect;
    ClipToPicture(clipped);
    list.push_back(
        UndoEntry{0, std::move(snapshot), static_cast<int>(clipped.left), static_cast<int>(clipped.top)});
}

void FCDibEffect::PushWhole(UndoList& list) {
    if (!IsValid()) return;
    // The snapshot is a plain FCDib, so it holds the picture without the selection or the
    // histories. Undoing therefore does not bring back a selection.
    auto snapshot = std::make_unique<FCDib>(*this);
    list.push_back(UndoEntry{1, std::move(snapshot), 0, 0});
}

// A new edit passes clearRedo as true, since redo entries describe states that no longer follow
// from the changed picture. StepHistory calls PushRect directly and so leaves the opposite list
// intact.
void FCDibEffect::PushUndoRect(const RECT& rect, bool clearRedo) {
    if (clearRedo) ClearRedo();
    PushRect(m_undoList, rect);
}

void FCDibEffect::PushUndoWhole(bool clearRedo) {
    if (clearRedo) ClearRedo();
    PushWhole(m_undoList);
}

// With a selection its bounding box is enough, because BeginEffect writes back nothing outside
// that box. This must run before the pixels change.
void FCDibEffect::SaveUndo() {
    if (HasSelection())
        PushUndoRect(m_selectionRect, true);
    else
        PushUndoWhole(true);
}

// Serves both directions: the newest entry leaves one list, the present state of the same area
// goes onto the other, and then the snapshot is restored. Saving has to come before restoring, or
// the opposite step would record the pixels just put back.
void FCDibEffect::StepHistory(UndoList& from, UndoList& to) {
    if (from.empty()) return;
    UndoEntry entry = std::move(from.back());
    from.pop_back();
    if (entry.kind == 0) {
        // The area is rebuilt from the position and the snapshot's size: a 30 x 40 snapshot at
        // (10, 20) saves the rectangle from (10, 20) to (40, 60).
        PushRect(to, RECT{entry.x, entry.y, entry.x + entry.snapshot->Width(),
                          entry.y + entry.snapshot->Height()});
        PasteFrom(*entry.snapshot, entry.x, entry.y);
    } else {
        PushWhole(to);
        Copy(*entry.snapshot);
    }
}

void FCDibEffect::Undo() {
    StepHistory(m_undoList, m_redoList);
}
void FCDibEffect::Redo() {
    StepHistory(m_redoList, m_undoList);
}

// Call this after the arguments are checked and before the size changes: a refused call then
// leaves history and selection alone, and the snapshot still shows the old picture.
void FCDibEffect::BeginResize() {
    if (m_undoEnabled) PushUndoWhole(true);
    ClearSelection();
}

// ---- selection ----

bool FCDibEffect::HasSelection() const {
    // A region handle can exist and yet be empty, for example after subtracting the whole
    // selection or moving it off the picture. The box decides, so such a region counts as no
    // selection.
    return m_selectionRegion != nullptr && m_selectionRect.right > m_selectionRect.left &&
           m_selectionRect.bottom > m_selectionRect.top;
}

// Keeps the region inside the picture and the box equal to the region's bounds; the row copies in
// PasteInRegion and ExportScaled index pixels relying on this. What is cut off is lost: in a
// picture 100 wide, columns 80 to 99 moved right by 10 become 90 to 99, and moved back they are 80
// to 89.
void FCDibEffect::ClipSelection() {
    if (m_selectionRegion == nullptr) return;
    gdi::ScopedObject<HRGN> picture(CreateRectRgn(0, 0, Width(), Height()));
    CombineRgn(m_selectionRegion, m_selectionRegion, picture.Get(), RGN_AND);
    RECT box{};
    if (GetRgnBox(m_selectionRegion, &box) == NULLREGION) box = RECT{};
    m_selectionRect = box;
}

// Takes ownership of shape: it is either merged and deleted or kept as the new region, so callers
// must not delete it. A null shape leaves the selection as it was. When nothing is selected the
// shape is taken whole, whatever the mode.
void FCDibEffect::SetSelection(HRGN shape, int mode) {
    if (shape == nullptr) return;
    if (HasSelection() && mode != 0) {
        CombineRgn(m_selectionRegion, m_selectionRegion, shape, mode == 1 ? RGN_OR : RGN_DIFF);
        DeleteObject(shape);
    } else {
        // Even without a usable selection an empty region may still be held here, and it has to be
        // released before the handle is replaced.
        if (m_selectionRegion != nullptr) DeleteObject(m_selectionRegion);
        m_selectionRegion = shape;
    }
    ClipSelection();
}

void FCDibEffect::SelectRect(int left, int top, int right, int bottom, int mode) {
    // The right and bottom edges are exclusive, so 0, 0, 10, 10 selects columns and rows 0 to 9.
    SetSelection(CreateRectRgn(left, top, right, bottom), mode);
}

void FCDibEffect::SelectEllipse(int left, int top, int right, int bottom, int mode) {
    // GDI's elliptic and rounded regions end one pixel short on the right and bottom, so one is
    // added there to match the extent SelectRect gives for the same arguments.
    SetSelection(CreateEllipticRgn(left, top, right + 1, bottom + 1), mode);
}

void FCDibEffect::SelectRoundRect(int left, int top, int right, int bottom, int cornerWidth, int cornerHeight,
                                  int mode) {
    SetSelection(CreateRoundRectRgn(left, top, right + 1, bottom + 1, cornerWidth, cornerHeight), mode);
}

void FCDibEffect::SelectPolygon(const POINT* points, int count, int fillMode, int mode) {
    // Fewer than three points enclose no area; the current selection is then kept, even in mode 0.
    if (points == nullptr || count < 3) return;
    SetSelection(CreatePolygonRgn(points, count, fillMode), mode);
}

// Handle and box are reset together, so HasSelection and the next SetSelection never see a deleted
// region.
void FCDibEffect::ClearSelection() {
    if (m_selectionRegion != nullptr) DeleteObject(m_selectionRegion);
    m_selectionRegion = nullptr;
    m_selectionRect = RECT{};
}

void FCDibEffect::OffsetSelection(int dx, int dy) {
    if (m_selectionRegion == nullptr) return;
    OffsetRgn(m_selectionRegion, dx, dy);
    ClipSelection();
}

// Draws through GDI with the region as the shape. The brush stays the caller's, and no undo step
// is recorded, so a caller that wants one must call SaveUndo first.
void FCDibEffect::FillSelection(HBRUSH brush) {
    if (!IsValid() || !HasSelection()) return;
    gdi::ScopedBitmapDC dc(GetHandle());
    FillRgn(dc.Get(), m_selectionRegion, brush);
}

void FCDibEffect::FrameSelection(HBRUSH brush) {
    if (!IsValid() || !HasSelection()) return;
    gdi::ScopedBitmapDC dc(GetHandle());
    // The frame is one pixel wide and lies along the inside of the region's edge.
    FrameRgn(dc.Get(), m_selectionRegion, brush, 1, 1);
}

// The order matters: the pixels are cropped before the old place is painted white, and the region
// moves before the paste, so that it masks the new place. No undo step is recorded here.
void FCDibEffect::MoveSelection(int dx, int dy, bool keepSource) {
    if (!IsValid() || !HasSelection()) return;
    FCDib part;
    // A copy is needed because OffsetSelection clips the box. With the left edge at 10 and dx =
    // -20 the clipped box starts at 0, but the pixels must be pasted at -10 to stay aligned with
    // the moved region.
    const RECT box = m_selectionRect;
    if (!CropTo(part, box)) return;
    if (!keepSource) FillSelection(static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    OffsetSelection(dx, dy);
    PasteInRegion(part, box.left + dx, box.top + dy);
}

// Both pictures need the same depth of at least 8 bits, because whole bytes are copied without
// conversion.
bool FCDibEffect::PasteInRegion(const FCDib& source, int x, int y) {
    if (!source.IsValid() || &source == this || ColorBits() < 8 || source.ColorBits() != ColorBits())
        return false;
    if (m_selectionRegion == nullptr) return PasteFrom(source, x, y);
    // The region's rectangles are copied byte for byte, so palette indices and alpha bytes arrive unchanged.
    gdi::ScopedObject<HRGN> area(CreateRectRgn(std::max(x, 0), std::max(y, 0),
                                               std::min(x + source.Width(), Width()),
                                               std::min(y + source.Height(), Height())));
    // An empty overlap counts as success: there was simply nothing to copy.
    if (CombineRgn(area.Get(), area.Get(), m_selectionRegion, RGN_AND) == NULLREGION) return true;
    const int bpp = ColorBits() / 8;
    // The area is bounded by the picture and the source, so both row indexes stay in range. With x
    // = -3 the area starts at picture column 0, which reads source column 3.
    for (const RECT& r : RegionRects(area.Get())) {
        for (int row = r.top; row < r.bottom; ++row)
            std::memcpy(GetRow(row) + static_cast<std::ptrdiff_t>(r.left) * bpp,
                        source.GetRow(row - y) + static_cast<std::ptrdiff_t>(r.left - x) * bpp,
                        static_cast<std::size_t>(r.right - r.left) * bpp);
    }
    return true;
}

// ---- size changes ----

void FCDibEffect::DoStretch(int width, int height) {
    // The new picture is built apart and swapped in at the end, so a failed scaling leaves the old
    // one in place. The other size changes follow the same pattern.
    FCDib scaled;
    if (!StretchTo(scaled, width, height)) return;
    SwapPicture(scaled);
}

void FCDibEffect::Stretch(int width, int height, bool keepAspect) {
    if (!IsValid() || width <= 0 || height <= 0) return;
    // The smaller ratio wins, so the result fits inside the requested size: 400 x 200 into 100 x
    // 100 gives f = 0.25 and 100 x 50. The lower limit of 1 keeps a very thin picture from
    // truncating to zero.
    if (keepAspect) {
        const double f =
            std::min(static_cast<double>(width) / Width(), static_cast<double>(height) / Height());
        width = std::max(1, static_cast<int>(Width() * f));
        height = std::max(1, static_cast<int>(Height() * f));
    }
    BeginResize();
    DoStretch(width, height);
}

void FCDibEffect::DoAddMargins(int left, int top, int right, int bottom) {
    FCDib bigger;
    // Compression and colour masks are passed on so that the pixel layout stays the same; pictures
    // of up to 8 bits also need their palette copied, since their pixels are indices.
    const FCDibHeader& h = Header();
    if (!bigger.Create(Width() + left + right, Height() + top + bottom, ColorBits(), h.info.biCompression,
                       h.masks, false))
        return;
    if (ColorBits() <= 8) bigger.CopyPaletteFrom(*this);
    bigger.PasteFrom(*this, left, top);
    SwapPicture(bigger);
}

void FCDibEffect::AddMargins(int left, int top, int right, int bottom) {
    if (!IsValid() || ColorBits() < 8 || left < 0 || top < 0 || right < 0 || bottom < 0) return;
    BeginResize();
    DoAddMargins(left, top, right, bottom);
}

void FCDibEffect::DoCutMargins(int left, int top, int right, int bottom) {
    FCDib smaller;
    if (!CropTo(smaller, RECT{left, top, Width() - right, Height() - bottom})) return;
    SwapPicture(smaller);
}

void FCDibEffect::CutMargins(int left, int top, int right, int bottom) {
    if (!IsValid() || ColorBits() < 8 || left < 0 || top < 0 || right < 0 || bottom < 0) return;
    // At least one column and one row must remain: of 100 columns, cutting 60 and 39 leaves one,
    // while 60 and 40 is refused before any snapshot is taken.
    if (left + right >= Width() || top + bottom >= Height()) return;
    BeginResize();
    DoCutMargins(left, top, right, bottom);
}

void FCDibEffect::DoExtendEdges(int left, int top, int right, int bottom) {
    // The old size is read first because DoAddMargins changes Width and Height. With w = 10, left
    // = 2 and right = 3, columns 0 and 1 repeat column 2, and columns 12 to 14 repeat column 11.
    const int w = Width(), h = Height();
    DoAddMargins(left, top, right, bottom);
    const int bpp = ColorBits() / 8;
    const int nw = Width();
    // Edge columns outward on the picture's own rows, then whole rows up and down (which fills the corners
    // with the corner pixels).
    for (int y = top; y < top + h; ++y) {
        BYTE* row = GetRow(y);
        for (int x = 0; x < left; ++x)
            std::memcpy(row + x * bpp, row + left * bpp, static_cast<std::size_t>(bpp));
        for (int x = left + w; x < nw; ++x)
            std::memcpy(row + x * bpp, row + (left + w - 1) * bpp, static_cast<std::size_t>(bpp));
    }
    const std::size_t rowBytes = static_cast<std::size_t>(nw) * bpp;
    for (int y = 0; y < top; ++y) std::memcpy(GetRow(y), GetRow(top), rowBytes);
    for (int y = top + h; y < Height(); ++y) std::memcpy(GetRow(y), GetRow(top + h - 1), rowBytes);
}

void FCDibEffect::ExtendEdges(int left, int top, int right, int bottom) {
    if (!IsValid() || ColorBits() < 24 || left < 0 || top < 0 || right < 0 || bottom < 0) return;
    BeginResize();
    DoExtendEdges(left, top, right, bottom);
}

void FCDibEffect::Rotate90() {
    DoQuarterTurn(true);
}

void FCDibEffect::Rotate270() {
    DoQuarterTurn(false);
}

// Turning by 90 is clockwise, by 270 counter-clockwise. A 3 x 2 picture becomes 2 x 3; for 90 its
// first row is old column 0 read from row 1 to row 0, so the old top left pixel ends at the top
// right.
void FCDibEffect::DoQuarterTurn(bool by90) {
    if (!IsValid() || ColorBits() < 8) return;
    BeginResize();
    const int ow = Width(), oh = Height(), bpp = ColorBits() / 8;
    FCDib turned;
    if (!turned.Create(oh, ow, ColorBits(), Header().info.biCompression, Header().masks, false)) return;
    if (ColorBits() <= 8) turned.CopyPaletteFrom(*this);
    // Row y of the turned picture is column y of this one read from its last row up (90), or column
    // ow - 1 - y read from its first row down (270).
    for (int y = 0; y < ow; ++y) {
        BYTE* d = turned.GetRow(y);
        const int column = (by90 ? y : ow - 1 - y) * bpp;
        for (int x = 0; x < oh; ++x, d += bpp)
            std::memcpy(d, GetRow(by90 ? oh - 1 - x : x) + column, static_cast<std::size_t>(bpp));
    }
    SwapPicture(turned);
}

void FCDibEffect::RotateAngle(int degrees) {
    if (!IsValid() || ColorBits() < 8 || degrees < 1 || degrees > 89) return;
    BeginResize();
    const double a = degrees * 3.14159265358979323846 / 180.0;
    const double c = std::cos(a), s = std::sin(a);
    const int ow = Width(), oh = Height(), bpp = ColorBits() / 8;
    // Between 1 and 89 degrees sine and cosine are both positive, so these sums are the bounding
    // box without absolute values. A 100 x 50 picture turned by 30 degrees needs 111.6 x 93.3,
    // rounded up to 112 x 94.
    const int nw = static_cast<int>(std::ceil(ow * c + oh * s));
    const int nh = static_cast<int>(std::ceil(ow * s + oh * c));
    FCDib turned;
    if (!turned.Create(nw, nh, ColorBits(), Header().info.biCompression, Header().masks, false)) return;
    if (ColorBits() <= 8) turned.CopyPaletteFrom(*this);
    // Clockwise about the centre; each new pixel reads its nearest source pixel, white where there is none.
    const double ocx = ow / 2.0, ocy = oh / 2.0, ncx = nw / 2.0, ncy = nh / 2.0;
    // Walking over the new pixels and turning each one back into the old picture leaves no holes,
    // which copying old pixels forward could. The added 0.5 measures from pixel centres.
    for (int y = 0; y < nh; ++y) {
        BYTE* d = turned.GetRow(y);
        std::memset(d, 255, static_cast<std::size_t>(nw) * bpp);
        const double dy = y + 0.5 - ncy;
        for (int x = 0; x < nw; ++x) {
            const double dx = x + 0.5 - ncx;
            // Rounding down matters left of and above the old picture: a plain cast would turn
            // -0.4 into 0 and repeat the edge pixel outside it.
            const int sx = static_cast<int>(std::floor(dx * c + dy * s + ocx));
            const int sy = static_cast<int>(std::floor(-dx * s + dy * c + ocy));
            if (sx >= 0 && sx < ow && sy >= 0 && sy < oh)
                std::memcpy(d + x * bpp, GetRow(sy) + sx * bpp, static_cast<std::size_t>(bpp));
        }
    }
    SwapPicture(turned);
}

// ---- shifts ----

void FCDibEffect::ShiftLeft(int pixels) {
    if (!IsValid() || ColorBits() < 8 || pixels < 1 || pixels >= Width()) return;
    // With a selection, the same method runs on a cropped copy that has neither selection nor
    // undo, so the nesting ends after one level. The range check is then made against the box: a
    // shift of 20 in a box 15 wide changes nothing.
    if (!BeginEffect([&](FCDibEffect& part) { part.ShiftLeft(pixels); })) return;
    const int bpp = ColorBits() / 8;
    const std::size_t keep = static_cast<std::size_t>(Width() - pixels) * bpp;
    for (int y = 0; y < Height(); ++y) {
        BYTE* row = GetRow(y);
        // Source and target overlap within the row, hence memmove. At 24 bits, a width of 10 and a
        // shift of 3 keep 21 bytes and fill the last 9 with 255.
        std::memmove(row, row + pixels * bpp, keep);
        std::memset(row + keep, 255, static_cast<std::size_t>(pixels) * bpp);
    }
}

void FCDibEffect::ShiftRight(int pixels) {
    if (!IsValid() || ColorBits() < 8 || pixels < 1 || pixels >= Width()) return;
    if (!BeginEffect([&](FCDibEffect& part) { part.ShiftRight(pixels); })) return;
    const int bpp = ColorBits() / 8;
    const std::size_t keep = static_cast<std::size_t>(Width() - pixels) * bpp;
    for (int y = 0; y < Height(); ++y) {
        BYTE* row = GetRow(y);
        // The move must come before the fill, which overwrites the first pixels of the row.
        std::memmove(row + pixels * bpp, row, keep);
        std::memset(row, 255, static_cast<std::size_t>(pixels) * bpp);
    }
}

// Rows are copied from the top down, so each source row is read before it is overwritten. Callers
// guarantee that rows lies between 1 and Height() - 1.
void FCDibEffect::DoShiftUp(int rows) {
    const std::size_t bytes = RowBytes();
    for (int y = 0; y + rows < Height(); ++y) std::memcpy(GetRow(y), GetRow(y + rows), bytes);
    for (int y = Height() - rows; y < Height(); ++y) std::memset(GetRow(y), 255, bytes);
}

void FCDibEffect::ShiftUp(int rows) {
    if (!IsValid() || rows < 1 || rows >= Height()) return;
    if (!BeginEffect([&](FCDibEffect& part) { part.ShiftUp(rows); })) return;
    DoShiftUp(rows);
}

void FCDibEffect::ShiftDown(int rows) {
    if (!IsValid() || rows < 1 || rows >= Height()) return;
    if (!BeginEffect([&](FCDibEffect& part) { part.ShiftDown(rows); })) return;
    const std::size_t bytes = RowBytes();
    // Runs from the bottom up for the same reason: going down with rows = 1 would spread row 0
    // over the whole picture.
    for (int y = Height() - 1; y >= rows; --y) std::memcpy(GetRow(y), GetRow(y - rows), bytes);
    for (int y = 0; y < rows; ++y) std::memset(GetRow(y), 255, bytes);
}

// Leaves this picture untouched. Without a selection any depth is handed to StretchTo, but masking
// copies whole bytes per pixel, so with a selection a depth below 8 bits returns false.
bool FCDibEffect::ExportScaled(FCDib& destination, int width, int height) const {
    if (!IsValid() || &destination == this) return false;
    if (!HasSelection()) return StretchTo(destination, width, height);
    if (ColorBits() < 8) return false;
    FCDib box;
    if (!CropTo(box, m_selectionRect)) return false;
    // The unselected parts of the box turn white: start from white and copy the region's rectangles back.
    FCDib masked(box);
    for (int y = 0; y < masked.Height(); ++y)
        std::memset(masked.GetRow(y), 255, static_cast<std::size_t>(masked.GetPitch()));
    const int bpp = ColorBits() / 8;
    // The region is in picture coordinates while both copies start at the box's corner, so that
    // corner is subtracted: with the box at (40, 30), picture pixel (50, 35) is column 10, row 5.
    for (const RECT& r : RegionRects(m_selectionRegion)) {
        for (int row = r.top; row < r.bottom; ++row)
            std::memcpy(masked.GetRow(row - m_selectionRect.top) +
                            static_cast<std::ptrdiff_t>(r.left - m_selectionRect.left) * bpp,
                        box.GetRow(row - m_selectionRect.top) +
                            static_cast<std::ptrdiff_t>(r.left - m_selectionRect.left) * bpp,
                        static_cast<std::size_t>(r.right - r.left) * bpp);
    }
    return masked.StretchTo(destination, width, height);
}
