/*
 * Keeps image lists as wide pixel strips and draws single slots from them. Creating functions
 * build an ImageListObject and hand it to the ImageLists registry; the other list functions turn
 * the handle back into the object with Find and fail when it is unknown. Store converts incoming
 * bitmaps to premultiplied pixels once, so drawing needs only AlphaBlend. Dragging uses one shared
 * DragState that owns a one-image list: BeginDrag makes it, DragEnter ties it to a window, and
 * moves erase and redraw it until EndDrag destroys it.
 */
#include "platform/controls/ImageList.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/gdi/Gdi.h"
#include "platform/gdi/ScopedGdi.h"
#include "platform/gdi/Surface.h"
#include "platform/ui/Painting.h"
#include "platform/ui/UiError.h"
#include "platform/ui/Window.h"

namespace {

// One image list: its pictures side by side in one 32-bit premultiplied strip, ready for AlphaBlend.
struct ImageListObject {
    int cx = 0;
    int cy = 0;
    UINT flags = 0;
    // Slots in use, at most the strip's capacity; indexes from count upwards are refused by the
    // draw, replace and remove functions.
    int count = 0;
    COLORREF background = CLR_NONE_VALUE;
    // Indexed by overlay number 1 to 15. Each entry holds image index + 1, so 0 means no overlay
    // has been set.
    int overlays[16] = {};
    std::shared_ptr<gdi::Surface> strip;
    // A GDI view of strip: Store writes pixels through strip while ImageList_DrawEx blends from
    // this bitmap, so the two must be replaced together.
    HBITMAP stripBitmap = nullptr;

    static constexpr COLORREF CLR_NONE_VALUE = 0xFFFFFFFFu;

    ~ImageListObject() {
        if (stripBitmap != nullptr) DeleteObject(stripBitmap);
    }

    // Makes room for count images (the strip is remade and the old pixels copied).
    bool Reserve(int images) {
        // Capacity is not stored but derived from the strip: 64 pixels wide with cx 16 is 4 slots.
        // Changing cx while a strip exists would therefore falsify it.
        const int capacity = strip ? strip->Width() / std::max(1, cx) : 0;
        if (images <= capacity && strip) return true;
        // Doubling keeps repeated adds from copying the strip each time. With 4 slots, a request
        // for 5 gives max(5, 8, 4) = 8; a first request for 1 gives 4.
        const int newCapacity = std::max({images, capacity * 2, 4});
        // Created before the old strip is let go, so a failure here leaves the list as it was.
        auto bigger = gdi::Surface::Create(newCapacity * cx, cy, 32, true);
        if (!bigger) return false;
        if (strip) {
            std::vector<std::uint32_t> row(static_cast<size_t>(strip->Width()));
            for (int y = 0; y < cy; ++y) {
                gdi::LoadRow(strip->View(), 0, y, strip->Width(), row.data());
                gdi::StoreRow(bigger->View(), 0, y, strip->Width(), row.data());
            }
        }
        if (stripBitmap != nullptr) DeleteObject(stripBitmap);
        strip = bigger;
        stripBitmap = gdi::BitmapFromSurface(strip, true);
        return stripBitmap != nullptr;
    }

    // Copies the images of a source bitmap into slots from index on; transparency from the mask bitmap, the
    // mask colour or the source's alpha.
    int Store(int index, HBITMAP image, HBITMAP mask, const COLORREF* maskColour, int maxImages) {
        auto source = gdi::BitmapSurface(image);
        if (!source || cx <= 0 || cy <= 0) return -1;
        std::shared_ptr<gdi::Surface> maskSurface = mask != nullptr ? gdi::BitmapSurface(mask) : nullptr;
        // A source 50 pixels wide with cx 16 yields 3 images and its last 2 columns are ignored. A
        // source narrower than cx still counts as one image.
        const int images = std::min(std::max(1, source->Width() / cx), maxImages);
        // Must come before any pixel is written, because it may replace strip. Replacing an image
        // below count never grows the strip.
        if (!Reserve(index + images)) return -1;
        // Source alpha counts only when neither a mask bitmap nor a mask colour was given.
        const bool useAlpha =
            !maskSurface && !maskColour && (flags & ILC_MASK) && source->BitsPerPixel() == 32;
        const std::uint32_t key = maskColour != nullptr ? gdi::ColorToPixel(*maskColour) : 0;
        std::vector<std::uint32_t> pixels(static_cast<size_t>(cx));
        std::vector<std::uint32_t> maskPixels(static_cast<size_t>(cx));
        for (int n = 0; n < images; ++n) {
            for (int y = 0; y < cy; ++y) {
                // Both rows are cleared for every line, since a source or mask smaller than the
                // slot fills only part of them and the previous line would otherwise show through.
                std::fill(pixels.begin(), pixels.end(), 0u);
                const int width = std::min(cx, source->Width() - n * cx);
                if (y < source->Height() && width > 0)
                    gdi::LoadRow(source->View(), n * cx, y, width, pixels.data());
                std::fill(maskPixels.begin(), maskPixels.end(), 0u);
                if (maskSurface && y < maskSurface->Height()) {
                    const int mw = std::min(cx, maskSurface->Width() - n * cx);
                    if (mw > 0) gdi::LoadMonoBits(maskSurface->View(), n * cx, y, mw, maskPixels.data());
                }
                // Each pixel takes one of three ways: transparent becomes 0, alpha is
                // premultiplied, and everything else is made opaque. If a mask colour is given,
                // its test replaces the result of the mask bitmap.
                for (int x = 0; x < cx; ++x) {
                    std::uint32_t p = pixels[static_cast<size_t>(x)];
                    bool transparent = false;
                    if (maskSurface) transparent = maskPixels[static_cast<size_t>(x)] != 0;
                    if (maskColour != nullptr) transparent = (p & 0xFFFFFFu) == key;
                    if (transparent) {
                        p = 0;
                    } else if (useAlpha) {
                        const std::uint32_t a = p >> 24;
                        // AlphaBlend with AC_SRC_ALPHA expects colours already scaled by alpha.
                        // Alpha 128 with red 200 stores 200 * 128 / 255 = 100.
                        p = (a << 24) | (((p >> 16 & 0xFF) * a / 255) << 16) |
                            (((p >> 8 & 0xFF) * a / 255) << 8) | ((p & 0xFF) * a / 255);
                    } else {
                        p |= 0xFF000000u;
                    }
                    pixels[static_cast<size_t>(x)] = p;
                }
                gdi::StoreRow(strip->View(), (index + n) * cx, y, cx, pixels.data());
            }
        }
        // Replacing an existing slot leaves count alone; storing at index 3 two images raises it
        // to 5.
        count = std::max(count, index + images);
        return index;
    }
};

// The registry that owns each list. A handle is the object's own address used as a map key, so a
// stale or foreign handle is looked up and never dereferenced.
class ImageLists {
public:
    static ImageLists& Get() {
        static ImageLists lists;
        return lists;
    }
    HIMAGELIST Add(std::unique_ptr<ImageListObject> object) {
        std::lock_guard lock(m_mutex);
        // The address is read before the move, after which object is empty.
        auto* handle = reinterpret_cast<HIMAGELIST>(object.get());
        m_lists[handle] = std::move(object);
        return handle;
    }
    // The lock covers only the lookup. The returned pointer stays owned by the registry and is
    // valid until Remove is called for that handle.
    ImageListObject* Find(HIMAGELIST handle) {
        std::lock_guard lock(m_mutex);
        auto it = m_lists.find(handle);
        if (it == m_lists.end()) {
            SetLastError(ERROR_INVALID_HANDLE);
            return nullptr;
        }
        return it->second.get();
    }
    bool Remove(HIMAGELIST handle) {
        // Declared before the lock so that it is destroyed after it: the mutex is released first,
        // and the object's bitmap is deleted outside the lock.
        std::unique_ptr<ImageListObject> dying;
        std::lock_guard lock(m_mutex);
        auto it = m_lists.find(handle);
        if (it == m_lists.end()) return false;
        dying = std::move(it->second);
        m_lists.erase(it);
        return true;
    }

private:
    std::mutex m_mutex;
    std::map<HIMAGELIST, std::unique_ptr<ImageListObject>> m_lists;
};

ImageListObject* Find(HIMAGELIST list) {
    return ImageLists::Get().Find(list);
}

// The drag in progress: a private copy of the dragged image, where it is shown and over which window.
struct DragState {
    HIMAGELIST image = nullptr;
    POINT hotspot{};
    HWND lock = nullptr;
    POINT position{};
    bool shown = false;
    // The rectangle last painted, in the client coordinates of lock. It is meaningful only while
    // hasDrawn is set.
    RECT drawn{};
    bool hasDrawn = false;
};

DragState& Drag() {
    static DragState drag;
    return drag;
}

// Has the window repaint what the image covered. UpdateWindow makes that happen at once, so the
// next DrawDragImage blends over fresh content and not over the old image.
void EraseDragImage() {
    DragState& drag = Drag();
    if (!drag.hasDrawn || drag.lock == nullptr) return;
    InvalidateRect(drag.lock, &drag.drawn, TRUE);
    UpdateWindow(drag.lock);
    drag.hasDrawn = false;
}

// Draws slot 0 of the private copy with its hot spot on the pointer: position (100, 80) and hot
// spot (8, 8) put the corner at (92, 72). Does nothing while the drag is hidden or has no window.
void DrawDragImage() {
    DragState& drag = Drag();
    ImageListObject* object = Find(drag.image);
    if (!drag.shown || drag.lock == nullptr || object == nullptr) return;
    HDC dc = GetDC(drag.lock);
    if (dc == nullptr) return;
    const int x = drag.position.x - drag.hotspot.x;
    const int y = drag.position.y - drag.hotspot.y;
    ImageList_DrawEx(drag.image, 0, dc, x, y, 0, 0, CLR_INVALID, CLR_INVALID, ILD_BLEND50);
    ReleaseDC(drag.lock, dc);
    drag.drawn = {x, y, x + object->cx, y + object->cy};
    drag.hasDrawn = true;
}

}  // namespace

HIMAGELIST ImageList_Create(int cx, int cy, UINT flags, int initial, int /*grow*/) {
    if (cx <= 0 || cy <= 0 || cx > 4096 || cy > 4096) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto object = std::make_unique<ImageListObject>();
    object->cx = cx;
    object->cy = cy;
    object->flags = flags;
    // The hint is held to 1..256, so even a zero or negative value creates a strip and later code
    // can rely on one being there.
    if (!object->Reserve(std::clamp(initial, 1, 256))) return nullptr;
    return ImageLists::Get().Add(std::move(object));
}

BOOL ImageList_Destroy(HIMAGELIST list) {
    // The drag owns its list and only ImageList_EndDrag may free it. The null test matters because
    // Drag().image is null when nothing is being dragged.
    if (list != nullptr && list == Drag().image) return FALSE;
    return ImageLists::Get().Remove(list) ? TRUE : FALSE;
}

HIMAGELIST ImageList_Duplicate(HIMAGELIST list) {
    const ImageListObject* source = Find(list);
    if (source == nullptr) return nullptr;
    auto copy = std::make_unique<ImageListObject>();
    copy->cx = source->cx;
    copy->cy = source->cy;
    copy->flags = source->flags;
    copy->background = source->background;
    std::copy(std::begin(source->overlays), std::end(source->overlays), std::begin(copy->overlays));
    // Sized by the images in use, not by the source's capacity, and at least 1 so an empty list
    // also gets a strip.
    if (!copy->Reserve(std::max(1, source->count))) return nullptr;
    const int width = source->cx * source->count;
    if (width > 0) {
        std::vector<std::uint32_t> row(static_cast<size_t>(width));
        for (int y = 0; y < source->cy; ++y) {
            gdi::LoadRow(source->strip->View(), 0, y, width, row.data());
            gdi::StoreRow(copy->strip->View(), 0, y, width, row.data());
        }
    }
    copy->count = source->count;
    return ImageLists::Get().Add(std::move(copy));
}

int ImageList_GetImageCount(HIMAGELIST list) {
    ImageListObject* object = Find(list);
    return object != nullptr ? object->count : 0;
}

BOOL ImageList_SetImageCount(HIMAGELIST list, UINT count) {
    ImageListObject* object = Find(list);
    // The upper bound is tested before the cast to int. Lowering the count keeps the strip, so its
    // slots can be reused without a new allocation.
    if (object == nullptr || count > 65536 || !object->Reserve(static_cast<int>(count))) return FALSE;
    object->count = static_cast<int>(count);
    return TRUE;
}

BOOL ImageList_GetIconSize(HIMAGELIST list, int* cx, int* cy) {
    ImageListObject* object = Find(list);
    if (object == nullptr) return FALSE;
    if (cx != nullptr) *cx = object->cx;
    if (cy != nullptr) *cy = object->cy;
    return TRUE;
}

BOOL ImageList_SetIconSize(HIMAGELIST list, int cx, int cy) {
    ImageListObject* object = Find(list);
    if (object == nullptr || cx <= 0 || cy <= 0 || cx > 4096 || cy > 4096) return FALSE;
    // The old strip has to go before cx and cy change: Reserve would otherwise work out its
    // capacity with the new width and copy rows by the new height.
    if (object->stripBitmap != nullptr) DeleteObject(object->stripBitmap);
    object->stripBitmap = nullptr;
    object->strip.reset();
    object->cx = cx;
    object->cy = cy;
    object->count = 0;
    return object->Reserve(4) ? TRUE : FALSE;
}

int ImageList_Add(HIMAGELIST list, HBITMAP image, HBITMAP mask) {
    ImageListObject* object = Find(list);
    if (object == nullptr) return -1;
    return object->Store(object->count, image, mask, nullptr, 4096);
}

int ImageList_AddMasked(HIMAGELIST list, HBITMAP image, COLORREF mask) {
    ImageListObject* object = Find(list);
    if (object == nullptr) return -1;
    return object->Store(object->count, image, nullptr, &mask, 4096);
}

BOOL ImageList_Replace(HIMAGELIST list, int index, HBITMAP image, HBITMAP mask) {
    ImageListObject* object = Find(list);
    if (object == nullptr || index < 0 || index >= object->count) return FALSE;
    // A limit of 1 stops a wide bitmap from running over the slots after index.
    return object->Store(index, image, mask, nullptr, 1) >= 0 ? TRUE : FALSE;
}

BOOL ImageList_Remove(HIMAGELIST list, int index) {
    ImageListObject* object = Find(list);
    if (object == nullptr) return FALSE;
    if (index == -1) {
        // Only the count is reset; the strip stays for later adds.
        object->count = 0;
        return TRUE;
    }
    if (index < 0 || index >= object->count) return FALSE;
    // The images after it move one slot to the left.
    const int cx = object->cx;
    std::vector<std::uint32_t> row(static_cast<size_t>(cx) * static_cast<size_t>(object->count));
    for (int y = 0; y < object->cy; ++y) {
        gdi::LoadRow(object->strip->View(), 0, y, cx * object->count, row.data());
        // With cx 16, 4 images and index 1, pixels 32..63 move to 16..47 and 48 pixels are written
        // back. A forward copy is right for this overlap because the target begins before the
        // source.
        std::copy(row.begin() + static_cast<std::ptrdiff_t>(index + 1) * cx, row.end(),
                  row.begin() + static_cast<std::ptrdiff_t>(index) * cx);
        gdi::StoreRow(object->strip->View(), 0, y, cx * (object->count - 1), row.data());
    }
    --object->count;
    return TRUE;
}

COLORREF ImageList_SetBkColor(HIMAGELIST list, COLORREF colour) {
    ImageListObject* object = Find(list);
    if (object == nullptr) return CLR_INVALID;
    const COLORREF old = object->background;
    object->background = colour;
    return old;
}

COLORREF ImageList_GetBkColor(HIMAGELIST list) {
    ImageListObject* object = Find(list);
    return object != nullptr ? object->background : CLR_INVALID;
}

BOOL ImageList_SetOverlayImage(HIMAGELIST list, int image, int overlay) {
    ImageListObject* object = Find(list);
    if (object == nullptr || overlay < 1 || overlay > 15 || image < 0 || image >= object->count) return FALSE;
    object->overlays[overlay] = image + 1;
    return TRUE;
}

BOOL ImageList_Draw(HIMAGELIST list, int index, HDC hdc, int x, int y, UINT style) {
    return ImageList_DrawEx(list, index, hdc, x, y, 0, 0, CLR_INVALID, CLR_INVALID, style);
}

BOOL ImageList_DrawEx(HIMAGELIST list, int index, HDC hdc, int x, int y, int dx, int dy, COLORREF background,
                      COLORREF foreground, UINT style) {
    ImageListObject* object = Find(list);
    if (object == nullptr || index < 0 || index >= object->count || hdc == nullptr) return FALSE;
    // dx and dy crop the image, they never stretch it: 0 or less means full size, and larger
    // values are cut to the slot so the blend cannot reach into the neighbouring image.
    const int width = dx > 0 ? std::min(dx, object->cx) : object->cx;
    const int height = dy > 0 ? std::min(dy, object->cy) : object->cy;
    const COLORREF fill = background != CLR_INVALID ? background : object->background;
    // The background is laid down first, and only if a real colour is set and the caller did not
    // ask for ILD_TRANSPARENT.
    if (!(style & ILD_TRANSPARENT) && fill != ImageListObject::CLR_NONE_VALUE && fill != CLR_INVALID) {
        gdi::FillSolidRect(hdc, {x, y, x + width, y + height}, fill);
    }
    gdi::ScopedBitmapDC source(object->stripBitmap);
    if (source.Get() == nullptr) return FALSE;
    BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    AlphaBlend(hdc, x, y, width, height, source.Get(), index * object->cx, 0, width, height, blend);
    // INDEXTOOVERLAYMASK(2) is 0x200, which gives 2 here. The four mask bits cannot exceed 15, so
    // the value always fits the 16 entries.
    const UINT overlay = (style & ILD_OVERLAYMASK) >> 8;
    if (overlay > 0 && object->overlays[overlay] > 0) {
        AlphaBlend(hdc, x, y, width, height, source.Get(), (object->overlays[overlay] - 1) * object->cx, 0,
                   width, height, blend);
    }
    // Selected and focused images are tinted towards the highlight colour.
    if (style & (ILD_BLEND50 | ILD_BLEND25)) {
        const COLORREF tint = (foreground != CLR_INVALID && foreground != ImageListObject::CLR_NONE_VALUE)
                                  ? foreground
                                  : GetSysColor(COLOR_HIGHLIGHT);
        // The tint is built as a picture with the image's own outline, so the background around it
        // stays untouched. If this surface cannot be made, the untinted image still counts as
        // drawn.
        auto tintSurface = gdi::Surface::Create(width, height, 32, true);
        if (tintSurface) {
            // Used as the constant alpha of the blend: 128 of 255 is about half, 64 about a
            // quarter. ILD_BLEND50 wins when both bits are set.
            const BYTE amount = (style & ILD_BLEND50) ? 128 : 64;
            std::vector<std::uint32_t> row(static_cast<size_t>(width));
            std::vector<std::uint32_t> mask(static_cast<size_t>(width));
            const std::uint32_t p = gdi::ColorToPixel(tint);
            for (int ry = 0; ry < height; ++ry) {
                // The strip's alpha serves as the outline: any nonzero alpha gives a fully opaque
                // tint pixel, zero gives none.
                gdi::LoadRow(object->strip->View(), index * object->cx, ry, width, mask.data());
                for (int rx = 0; rx < width; ++rx)
                    row[static_cast<size_t>(rx)] =
                        (mask[static_cast<size_t>(rx)] >> 24) ? (p | 0xFF000000u) : 0u;
                gdi::StoreRow(tintSurface->View(), 0, ry, width, row.data());
            }
            HBITMAP tintBitmap = gdi::BitmapFromSurface(tintSurface, true);
            {
                gdi::ScopedBitmapDC tintDc(tintBitmap);
                BLENDFUNCTION half{AC_SRC_OVER, 0, amount, AC_SRC_ALPHA};
                if (tintDc.Get() != nullptr)
                    AlphaBlend(hdc, x, y, width, height, tintDc.Get(), 0, 0, width, height, half);
            }
            DeleteObject(tintBitmap);
        }
    }
    return TRUE;
}

HIMAGELIST ImageListFromBitmap(HBITMAP bitmap32) {
    BITMAP info{};
    if (GetObject(bitmap32, sizeof(info), &info) == 0 || info.bmWidth <= 0 || info.bmHeight <= 0)
        return nullptr;
    HIMAGELIST list = ImageList_Create(info.bmWidth, info.bmHeight, ILC_COLOR32 | ILC_MASK, 1, 0);
    if (list == nullptr) return nullptr;
    if (ImageList_Add(list, bitmap32, nullptr) < 0) {
        // The list is already registered at this point, so it must be taken out again or it would
        // stay in the registry.
        ImageList_Destroy(list);
        return nullptr;
    }
    return list;
}

BOOL ImageList_BeginDrag(HIMAGELIST track, int index, int dxHotspot, int dyHotspot) {
    ImageListObject* object = Find(track);
    if (object == nullptr || index < 0 || index >= object->count) return FALSE;
    // Comes after the index check, so a call that fails that check leaves a running drag alone.
    ImageList_EndDrag();
    HIMAGELIST copy = ImageList_Create(object->cx, object->cy, ILC_COLOR32 | ILC_MASK, 1, 0);
    ImageListObject* target = Find(copy);
    // Also covers a failed create, because a null handle is not in the registry.
    if (target == nullptr) return FALSE;
    std::vector<std::uint32_t> row(static_cast<size_t>(object->cx));
    for (int y = 0; y < object->cy; ++y) {
        // Pixels are copied as stored, already premultiplied. The copy lets the drag go on when
        // the source list is changed or destroyed.
        gdi::LoadRow(object->strip->View(), index * object->cx, y, object->cx, row.data());
        gdi::StoreRow(target->strip->View(), 0, y, object->cx, row.data());
    }
    target->count = 1;
    DragState& drag = Drag();
    drag = DragState{};
    drag.image = copy;
    drag.hotspot = {dxHotspot, dyHotspot};
    return TRUE;
}

BOOL ImageList_DragEnter(HWND lock, int x, int y) {
    DragState& drag = Drag();
    if (drag.image == nullptr) return FALSE;
    // Must run while drag.lock still names the previous window, which is the one that has to
    // repaint.
    EraseDragImage();
    drag.lock = lock != nullptr ? lock : GetDesktopWindow();
    drag.position = {x, y};
    drag.shown = true;
    DrawDragImage();
    return TRUE;
}

BOOL ImageList_DragMove(int x, int y) {
    DragState& drag = Drag();
    if (drag.image == nullptr) return FALSE;
    // The position is stored even while hidden, so showing the image again puts it where the
    // pointer is now.
    drag.position = {x, y};
    if (!drag.shown) return TRUE;
    EraseDragImage();
    DrawDragImage();
    return TRUE;
}

BOOL ImageList_DragShowNolock(BOOL show) {
    DragState& drag = Drag();
    if (drag.image == nullptr) return FALSE;
    // Erasing comes before the flag changes and drawing after it, because DrawDragImage does
    // nothing unless shown is set.
    if (!show) EraseDragImage();
    drag.shown = show != FALSE;
    if (show) DrawDragImage();
    return TRUE;
}

BOOL ImageList_DragLeave(HWND /*lock*/) {
    DragState& drag = Drag();
    if (drag.image == nullptr) return FALSE;
    // Needs drag.lock, so it precedes the reset. The image itself is kept, and a later DragEnter
    // can show it over another window.
    EraseDragImage();
    drag.shown = false;
    drag.lock = nullptr;
    return TRUE;
}

void ImageList_EndDrag() {
    DragState& drag = Drag();
    if (drag.image == nullptr) return;
    // Uses the window and rectangle that the next lines clear. The handle is saved first because
    // resetting the state forgets it.
    EraseDragImage();
    HIMAGELIST image = drag.image;
    drag = DragState{};
    ImageLists::Get().Remove(image);
}

// Either pointer may be null. Returns null when no drag is in progress.
HIMAGELIST ImageList_GetDragImage(POINT* position, POINT* hotspot) {
    DragState& drag = Drag();
    if (position != nullptr) *position = drag.position;
    if (hotspot != nullptr) *hotspot = drag.hotspot;
    return drag.image;
}
