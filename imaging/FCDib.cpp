/*
 * Holds a picture in a bottom-up DIB section and does the pixel work on it: creation, copying,
 * depth conversion, blending, channels and files. Creation goes through Create, which frees the
 * old picture, allocates the section, stores the header and builds a table of row pointers from
 * the top image row down. The pixel, region and blend methods then reach memory through that
 * table, while the colour table is read and written through the GDI surface. Depth conversions
 * that need a new buffer build it in a local picture and swap it in, so a failed allocation leaves
 * the old one standing. The free functions at the end reverse pixel runs and convert between RGB
 * and HSL.
 */
#include "imaging/FCDib.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>

#include "platform/gdi/Gdi.h"
#include "platform/gdi/ScopedGdi.h"
#include "platform/image/ImageEncoder.h"
#include "platform/image/ImageLoader.h"

namespace {

bool SupportedDepth(int bits) {
    return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

// A 40-byte info header followed by the colour table or the three masks, as the DIB calls take it.
struct InfoBlock {
    BITMAPINFOHEADER header;
    // Sized for the largest colour table because GetDIBits writes the palette here for depths up
    // to 8 bits. For bit-field pictures the first three entries carry the masks instead.
    RGBQUAD colors[256];
    BITMAPINFO* Get() { return reinterpret_cast<BITMAPINFO*>(this); }
};

inline BYTE Clamp255(int v) {
    return static_cast<BYTE>(v < 0 ? 0 : (v > 255 ? 255 : v));
}

// Packs blue into the lowest byte, so the word reads 0xAARRGGBB with the reserved byte on top.
// WordQuad is the exact inverse, and the palette surface stores its entries in this form.
inline DWORD QuadWord(const RGBQUAD& q) {
    return static_cast<DWORD>(q.rgbBlue) | static_cast<DWORD>(q.rgbGreen) << 8 |
           static_cast<DWORD>(q.rgbRed) << 16 | static_cast<DWORD>(q.rgbReserved) << 24;
}

inline RGBQUAD WordQuad(DWORD w) {
    RGBQUAD q;
    q.rgbBlue = static_cast<BYTE>(w);
    q.rgbGreen = static_cast<BYTE>(w >> 8);
    q.rgbRed = static_cast<BYTE>(w >> 16);
    q.rgbReserved = static_cast<BYTE>(w >> 24);
    return q;
}

// Only the path is lowered to small letters, and only for ASCII, so the suffix must be given in
// lower case. A path shorter than the suffix is rejected before the index could run below zero.
bool EndsWith(const std::string& s, const char* suffix) {
    const std::size_t n = std::strlen(suffix);
    if (s.size() < n) return false;
    for (std::size_t i = 0; i < n; ++i) {
        char c = s[s.size() - n + i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != suffix[i]) return false;
    }
    return true;
}

}  // namespace

// The exchange is atomic so that another thread may poll the value through GetProgress while the
// work runs. A null pointer means nobody wants progress.
void StoreProgress(int* progress, int value) {
    if (progress != nullptr) std::atomic_ref<int>(*progress).exchange(value);
}

FCDib::FCDib() = default;

FCDib::FCDib(const FCDib& other) {
    if (other.IsValid()) Copy(other);
}

// The self check must come first. Assigning from an empty picture empties this one, because Copy
// ignores an invalid source and would leave the old picture in place.
FCDib& FCDib::operator=(const FCDib& other) {
    if (this == &other) return *this;
    if (other.IsValid())
        Copy(other);
    else
        Unload();
    return *this;
}

FCDib::~FCDib() {
    Unload();
}

int FCDib::GetPitch() const {
    // Rows are padded to a multiple of four bytes. Five pixels at 24 bits are 120 bits; (120 + 31)
    // / 32 gives 4 words, so 16 bytes. The product is taken in 64 bits so that a wide row cannot
    // overflow an int.
    return static_cast<int>(((static_cast<std::int64_t>(Width()) * ColorBits() + 31) / 32) * 4);
}

BYTE* FCDib::GetPixelAddress(int x, int y) const {
    // Below 8 bits this is the byte that contains the pixel: at 1 bit, x = 10 gives byte 1.
    // Neither x nor y is checked against the picture.
    return m_rows[static_cast<std::size_t>(y)] + static_cast<std::ptrdiff_t>(x) * ColorBits() / 8;
}

void FCDib::GetHeader(void* destination) const {
    if (destination != nullptr) std::memcpy(destination, &m_header, sizeof(m_header));
}

int FCDib::GetProgress() const {
    // The cast is needed because atomic_ref takes a non-const object here; the value is only read.
    return std::atomic_ref<int>(const_cast<int&>(m_progress)).load();
}

// Returns 1 on success and 0 on failure. A negative height is refused before Unload, so the old
// picture survives that case; a later failure leaves this object empty. A zero width, height or
// depth is replaced by that of the display. The masks are used only with BI_BITFIELDS, and
// grayPalette matters only up to 8 bits.
int FCDib::Create(int width, int height, int bits, DWORD compression, const DWORD* masks, bool grayPalette) {
    if (height < 0) return 0;
    Unload();
    if (width == 0 || height == 0 || bits == 0) {
        gdi::ScopedDisplayDC display;
        if (width == 0) width = GetDeviceCaps(display.Get(), HORZRES);
        if (height == 0) height = GetDeviceCaps(display.Get(), VERTRES);
        if (bits == 0) bits = GetDeviceCaps(display.Get(), BITSPIXEL);
    }
    if (width <= 0 || height <= 0 || !SupportedDepth(bits)) return 0;
    // Refuse sizes whose pixel memory would not fit the header's 32-bit size field.
    const std::int64_t pitch = ((static_cast<std::int64_t>(width) * bits + 31) / 32) * 4;
    if (pitch * height > 0x7FFFFFFF) return 0;

    // Header and colour table lie in one zeroed block because CreateDIBSection looks for the table
    // directly after the biSize bytes of the header. Since biSize covers the whole FCDibHeader,
    // the masks count as part of the header.
    struct {
        FCDibHeader header;
        RGBQUAD colors[256];
    } block{};
    FCDibHeader& h = block.header;
    h.info.biSize = sizeof(FCDibHeader);
    h.info.biWidth = width;
    h.info.biHeight = height;
    h.info.biPlanes = 1;
    h.info.biBitCount = static_cast<WORD>(bits);
    h.info.biCompression = compression;
    if (compression == BI_BITFIELDS && masks != nullptr) std::memcpy(h.masks, masks, sizeof(h.masks));

    void* memory = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, reinterpret_cast<const BITMAPINFO*>(&block), DIB_RGB_COLORS,
                                      &memory, nullptr, 0);
    // Both results are checked, and a bitmap that came without pixel memory is deleted here, since
    // no member holds it yet and Unload could not free it.
    if (bitmap == nullptr || memory == nullptr) {
        if (bitmap != nullptr) DeleteObject(bitmap);
        return 0;
    }
    m_bitmap = bitmap;
    m_bits = static_cast<BYTE*>(memory);
    // The members are set only after the section exists. BuildRows must follow them, as it takes
    // height and pitch from m_header and the base address from m_bits.
    m_header = h;
    m_header.info.biSizeImage = static_cast<DWORD>(pitch * height);
    BuildRows();
    if (bits <= 8 && grayPalette) SetGrayPalette();
    m_lastWidth = width;
    m_lastHeight = height;
    return 1;
}

int FCDib::CreateBlank(int width, int height, int bits) {
    return Create(width, height, bits, BI_RGB, nullptr, true);
}

// Copies a packed DIB given by its header. Masks are read 40 bytes in, right after the basic
// header, and the colour table biSize bytes in. The table is read in full, so 2, 16 or 256 entries
// must follow the header for 1, 4 or 8 bits. Run-length data is refused because the pixels are
// copied as plain rows. A null header returns 1 and leaves the picture as it was.
int FCDib::CreateFromBitmapInfo(const BITMAPINFOHEADER* header, const void* pixels) {
    if (header == nullptr) return 1;
    if (header->biCompression == BI_RLE8 || header->biCompression == BI_RLE4) return 0;
    const auto* masks = reinterpret_cast<const DWORD*>(reinterpret_cast<const BYTE*>(header) + 40);
    const int height = header->biHeight < 0 ? -header->biHeight : header->biHeight;
    const bool withMasks = header->biCompression == BI_BITFIELDS;
    if (!Create(header->biWidth, height, header->biBitCount, header->biCompression,
                withMasks ? masks : nullptr, true))
        return 0;
    if (ColorBits() <= 8) {
        const auto* table =
            reinterpret_cast<const RGBQUAD*>(reinterpret_cast<const BYTE*>(header) + header->biSize);
        SetColorTable(0, 1 << ColorBits(), table);
    }
    // The pixel block must hold pitch times height bytes, with rows padded to four bytes as
    // GetPitch computes them. With null pixels only the header and colour table are taken over.
    if (pixels != nullptr)
        std::memcpy(m_bits, pixels,
                    static_cast<std::size_t>(GetPitch()) * static_cast<std::size_t>(Height()));
    return 1;
}

// The section owns the pixel memory, so deleting the bitmap frees it and makes m_bits and the row
// pointers invalid; they are cleared together. The progress value is left alone. Calling this on
// an empty picture does no harm, which Create and the destructor rely on.
void FCDib::Unload() {
    m_rows.clear();
    m_rows.shrink_to_fit();
    if (m_bitmap != nullptr) DeleteObject(m_bitmap);
    m_bitmap = nullptr;
    m_bits = nullptr;
    m_lastWidth = 480;
    m_lastHeight = 360;
    m_header = FCDibHeader{};
}

void FCDib::Copy(const FCDib& source) {
    if (&source == this || !source.IsValid()) return;
    // Passing the compression and masks keeps a 5-6-5 picture in 5-6-5 form. No gray palette is
    // asked for, since the source's palette is copied below. If Create fails, this object has
    // already been unloaded and stays empty.
    if (!Create(source.Width(), source.Height(), source.ColorBits(), source.m_header.info.biCompression,
                source.m_header.masks, false))
        return;
    std::memcpy(m_bits, source.m_bits,
                static_cast<std::size_t>(GetPitch()) * static_cast<std::size_t>(Height()));
    if (ColorBits() <= 8) CopyPaletteFrom(source);
}

// Index 0 is the top image row, which lies last in memory. With height 3 and pitch 16 the rows
// start at offsets 32, 16 and 0. The table must be rebuilt whenever m_bits, the height or the
// pitch changes.
void FCDib::BuildRows() {
    const int h = Height();
    const std::ptrdiff_t pitch = GetPitch();
    m_rows.assign(static_cast<std::size_t>(h), nullptr);
    if (h == 0) return;
    m_rows[0] = m_bits + (h - 1) * pitch;
    for (int k = 1; k < h; ++k)
        m_rows[static_cast<std::size_t>(k)] = m_rows[static_cast<std::size_t>(k - 1)] - pitch;
}

// Exchanges everything that describes the picture, so the row tables stay with the memory they
// point into. Conversions use it to take over a finished result; the old bitmap is then freed by
// the local picture's destructor. The progress value stays with its object.
void FCDib::SwapPicture(FCDib& other) {
    std::swap(m_header, other.m_header);
    std::swap(m_bitmap, other.m_bitmap);
    std::swap(m_bits, other.m_bits);
    std::swap(m_rows, other.m_rows);
    std::swap(m_lastWidth, other.m_lastWidth);
    std::swap(m_lastHeight, other.m_lastHeight);
}

// Expects the same layout as the section: padded rows, bottom image row first, pitch times height
// bytes in all.
void FCDib::CopyBitsFrom(const void* pixels) {
    if (m_bits == nullptr || pixels == nullptr) return;
    std::memcpy(m_bits, pixels, static_cast<std::size_t>(GetPitch()) * static_cast<std::size_t>(Height()));
}

void FCDib::CopyBitsFrom(const void* pixels, std::size_t rowBytes) {
    if (m_bits == nullptr || pixels == nullptr) return;
    const std::size_t pitch = static_cast<std::size_t>(GetPitch());
    // Copies only what both layouts have. A packed 24-bit row of 5 pixels has 15 bytes against a
    // pitch of 16, so the padding byte is left as it was. Rows are taken in memory order, without
    // flipping.
    const std::size_t n = std::min(rowBytes, pitch);
    for (int y = 0; y < Height(); ++y)
        std::memcpy(m_bits + pitch * y, static_cast<const BYTE*>(pixels) + rowBytes * y, n);
}

void FCDib::CopyBitsTo(void* pixels, std::size_t rowBytes) const {
    if (m_bits == nullptr || pixels == nullptr) return;
    const std::size_t pitch = static_cast<std::size_t>(GetPitch());
    const std::size_t n = std::min(rowBytes, pitch);
    for (int y = 0; y < Height(); ++y)
        std::memcpy(static_cast<BYTE*>(pixels) + rowBytes * y, m_bits + pitch * y, n);
}

// Trims the rectangle in place and reports whether something is left. It is changed even when the
// answer is false, so callers that still need the original pass a copy.
bool FCDib::ClipToPicture(RECT& rect) const {
    rect.left = std::max<LONG>(rect.left, 0);
    rect.top = std::max<LONG>(rect.top, 0);
    rect.right = std::min<LONG>(rect.right, Width());
    rect.bottom = std::min<LONG>(rect.bottom, Height());
    return IsValid() && rect.left < rect.right && rect.top < rect.bottom;
}

// ---- pixels ----

DWORD FCDib::GetPixelValue(int x, int y) const {
    const BYTE* row = m_rows[static_cast<std::size_t>(y)];
    switch (ColorBits()) {
        case 1:
            // The leftmost pixel sits in the highest bit: x = 10 reads byte 1 shifted right by 5.
            // At 4 bits an even x takes the high half of its byte.
            return (row[x / 8] >> (7 - x % 8)) & 1u;
        case 4:
            return (x % 2 == 0) ? (row[x / 2] >> 4) : (row[x / 2] & 0x0Fu);
        case 8:
            return row[x];
        case 16: {
            WORD w;
            // The copy by memcpy avoids reading a byte buffer through a wider pointer type.
            std::memcpy(&w, row + x * 2, 2);
            return w;
        }
        case 24: {
            const BYTE* p = row + x * 3;
            return p[0] | static_cast<DWORD>(p[1]) << 8 | static_cast<DWORD>(p[2]) << 16;
        }
        case 32: {
            DWORD d;
            std::memcpy(&d, row + x * 4, 4);
            return d;
        }
        default:
            return 0;
    }
}

// Writes the raw value: a palette index up to 8 bits, a packed word at 16, and blue, green, red
// from the low byte up beyond that. Pixels that share a byte are preserved by masking. At 32 bits
// the fourth byte is overwritten too. Coordinates are not checked.
void FCDib::SetPixelValue(int x, int y, DWORD value) {
    BYTE* row = m_rows[static_cast<std::size_t>(y)];
    switch (ColorBits()) {
        case 1: {
            const BYTE bit = static_cast<BYTE>(0x80 >> (x % 8));
            row[x / 8] = static_cast<BYTE>((value & 1) ? (row[x / 8] | bit) : (row[x / 8] & ~bit));
            break;
        }
        case 4: {
            BYTE& b = row[x / 2];
            b = (x % 2 == 0) ? static_cast<BYTE>((b & 0x0F) | (value & 0x0F) << 4)
                             : static_cast<BYTE>((b & 0xF0) | (value & 0x0F));
            break;
        }
        case 8:
            row[x] = static_cast<BYTE>(value);
            break;
        case 16: {
            const WORD w = static_cast<WORD>(value);
            std::memcpy(row + x * 2, &w, 2);
            break;
        }
        case 24: {
            BYTE* p = row + x * 3;
            p[0] = static_cast<BYTE>(value), p[1] = static_cast<BYTE>(value >> 8),
            p[2] = static_cast<BYTE>(value >> 16);
            break;
        }
        case 32:
            std::memcpy(row + x * 4, &value, 4);
            break;
        default:
            break;
    }
}

bool FCDib::Is565() const {
    // A 16-bit picture without bit fields is 5-5-5 by definition. With them, the green mask
    // decides, because 0x3E0 is the five-bit green of the 5-5-5 layout.
    return m_header.info.biCompression == BI_BITFIELDS && m_header.masks[1] != 0x3E0;
}

// Each channel moves to the top of its byte and the low bits stay zero, so white 0xFFFF becomes
// 0xF8FCF8, not 0xFFFFFF.
DWORD FCDib::Color565(WORD v) {
    return (static_cast<DWORD>((v & 0xF800) >> 8) << 16) | (static_cast<DWORD>((v & 0x7E0) >> 3) << 8) |
           static_cast<DWORD>((v & 0x1F) << 3);
}
DWORD FCDib::Color555(WORD v) {
    return (static_cast<DWORD>((v & 0x7C00) >> 7) << 16) | (static_cast<DWORD>((v & 0x3E0) >> 2) << 8) |
           static_cast<DWORD>((v & 0x1F) << 3);
}
// Drops the low bits without rounding. 0xFF8040 gives red 31, green 32 and blue 8, packed as
// 0xFC08; To555 keeps green 16 instead and gives 0x7E08.
WORD FCDib::To565(DWORD c) {
    const DWORD r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
    return static_cast<WORD>((r >> 3) << 11 | (g >> 2) << 5 | b >> 3);
}
WORD FCDib::To555(DWORD c) {
    const DWORD r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
    return static_cast<WORD>((r >> 3) << 10 | (g >> 3) << 5 | b >> 3);
}

// Only the 16-bit case converts. Up to 8 bits the argument is stored as a palette index; no
// nearest colour is searched for.
void FCDib::SetPixelColor(int x, int y, DWORD color) {
    if (ColorBits() == 16)
        SetPixelValue(x, y, Is565() ? To565(color) : To555(color));
    else
        SetPixelValue(x, y, color);
}

// The inverse direction for a raw pixel value. Indexed depths look the entry up in the live colour
// table and give 0 when it cannot be read. At 32 bits the fourth byte passes through.
DWORD FCDib::ValueToColor(DWORD value) const {
    switch (ColorBits()) {
        case 1:
        case 4:
        case 8: {
            RGBQUAD q;
            if (GetColorTable(static_cast<int>(value), 1, &q) != 1) return 0;
            return QuadWord(q);
        }
        case 16:
            return Is565() ? Color565(static_cast<WORD>(value)) : Color555(static_cast<WORD>(value));
        default:
            return value;
    }
}

// ---- colour table ----

int FCDib::GetColorTable(int start, int count, RGBQUAD* out) const {
    const int n = ColorTableEntries();
    if (n == 0 || out == nullptr || start < 0 || start >= n || count <= 0) return 0;
    auto surface = gdi::BitmapSurface(m_bitmap);
    if (!surface) return 0;
    count = std::min(count, n - start);
    for (int i = 0; i < count; ++i)
        out[i] = WordQuad(surface->Palette()[static_cast<std::size_t>(start + i)]);
    return count;
}

// Follows the same clamping and return rules as GetColorTable. The entries go to the bitmap's
// surface and not to m_header, so they must be set again after each Create.
int FCDib::SetColorTable(int start, int count, const RGBQUAD* entries) {
    const int n = ColorTableEntries();
    if (n == 0 || entries == nullptr || start < 0 || start >= n || count <= 0) return 0;
    auto surface = gdi::BitmapSurface(m_bitmap);
    if (!surface) return 0;
    count = std::min(count, n - start);
    for (int i = 0; i < count; ++i)
        surface->Palette()[static_cast<std::size_t>(start + i)] = QuadWord(entries[i]);
    return count;
}

// Succeeds only between pictures of equal depth that have a colour table, and only when all
// entries read were also written.
bool FCDib::CopyPaletteFrom(const FCDib& other) {
    if (other.ColorBits() != ColorBits() || ColorTableEntries() == 0) return false;
    RGBQUAD table[256];
    const int n = other.GetColorTable(0, other.ColorTableEntries(), table);
    return n > 0 && SetColorTable(0, n, table) == n;
}

void FCDib::SetGrayPalette() {
    const int n = ColorTableEntries();
    if (n < 2) return;
    RGBQUAD table[256];
    for (int i = 0; i < n; ++i) {
        // The step spreads the levels evenly from 0 to 255: 255 for 2 entries, 17 for 16 entries
        // and 1 for 256, each without remainder.
        const BYTE g = static_cast<BYTE>(i * (255 / (n - 1)));
        table[i] = RGBQUAD{g, g, g, 0};
    }
    SetColorTable(0, n, table);
}

bool FCDib::IsGrayPalette() const {
    // A picture without a colour table has no gray palette (a vacuous "yes" would stop ConvertToGray).
    const int n = ColorTableEntries();
    if (n == 0) return false;
    RGBQUAD table[256];
    GetColorTable(0, n, table);
    for (int i = 0; i < n; ++i)
        if (table[i].rgbBlue != table[i].rgbGreen || table[i].rgbGreen != table[i].rgbRed) return false;
    return true;
}

// ---- device-dependent bitmaps ----

HBITMAP FCDib::GetDDB(HDC hdc) const {
    if (!IsValid()) return nullptr;
    InfoBlock info{};
    info.header = m_header.info;
    // The size is cut back to the basic header so that GDI finds the palette or masks directly
    // behind it, where InfoBlock keeps them.
    info.header.biSize = sizeof(BITMAPINFOHEADER);
    if (ColorBits() <= 8)
        GetColorTable(0, ColorTableEntries(), info.colors);
    else if (m_header.info.biCompression == BI_BITFIELDS)
        std::memcpy(info.colors, m_header.masks, sizeof(m_header.masks));
    gdi::ScopedDisplayDC display;
    return CreateDIBitmap(hdc != nullptr ? hdc : display.Get(), &info.header, CBM_INIT, m_bits, info.Get(),
                          DIB_RGB_COLORS);
}

// The given bitmap must not be this picture's own section, because CreateBlank deletes that before
// GetDIBits reads. If reading fails, the old picture is already gone and the new blank one
// remains.
bool FCDib::CreateFromDDB(HBITMAP bitmap, int bits) {
    BITMAP bm;
    if (bitmap == nullptr || GetObject(bitmap, sizeof(bm), &bm) == 0) return false;
    if (!CreateBlank(bm.bmWidth, bm.bmHeight < 0 ? -bm.bmHeight : bm.bmHeight, bits)) return false;
    InfoBlock info{};
    info.header = m_header.info;
    info.header.biSize = sizeof(BITMAPINFOHEADER);
    gdi::ScopedDisplayDC display;
    if (GetDIBits(display.Get(), bitmap, 0, static_cast<UINT>(Height()), m_bits, info.Get(),
                  DIB_RGB_COLORS) == 0)
        return false;
    // GetDIBits chose the palette for the converted pixels and left it in the info block; without
    // this step the indexes would be shown through the gray palette from CreateBlank.
    if (ColorBits() <= 8) SetColorTable(0, ColorTableEntries(), info.colors);
    return true;
}

// A null rect captures the whole screen; a given one is cut to the screen first. Palette displays
// are refused. The picture takes the display's own depth.
bool FCDib::CaptureScreen(const RECT* rect) {
    gdi::ScopedDisplayDC display;
    if (display.Get() == nullptr || GetDeviceCaps(display.Get(), BITSPIXEL) <= 8) return false;
    RECT area{0, 0, GetDeviceCaps(display.Get(), HORZRES), GetDeviceCaps(display.Get(), VERTRES)};
    if (rect != nullptr) {
        area.left = std::max(area.left, rect->left), area.top = std::max(area.top, rect->top);
        area.right = std::min(area.right, rect->right), area.bottom = std::min(area.bottom, rect->bottom);
    }
    if (area.right <= area.left || area.bottom <= area.top) return false;
    if (!CreateBlank(area.right - area.left, area.bottom - area.top, GetDeviceCaps(display.Get(), BITSPIXEL)))
        return false;
    gdi::ScopedBitmapDC dc(m_bitmap);
    return BitBlt(dc.Get(), 0, 0, Width(), Height(), display.Get(), area.left, area.top, SRCCOPY) != FALSE;
}

bool FCDib::ConvertDepthByDDB(int bits) {
    if (!IsValid() || bits == ColorBits()) return false;
    // The device bitmap is a separate copy of the pixels, which is needed because CreateFromDDB
    // unloads this picture before it reads them back.
    HBITMAP ddb = GetDDB();
    if (ddb == nullptr) return false;
    const bool ok = CreateFromDDB(ddb, bits);
    DeleteObject(ddb);
    return ok;
}

// ---- depth conversions ----

void FCDib::ConvertToGray() {
    if (!IsValid() || IsGrayPalette()) return;
    const int w = Width(), h = Height();
    if (ColorBits() > 8) {
        FCDib gray;
        if (!gray.CreateBlank(w, h, 8)) return;
        for (int y = 0; y < h; ++y) {
            BYTE* out = gray.GetRow(y);
            for (int x = 0; x < w; ++x) {
                const DWORD c = GetPixelColor(x, y);
                out[x] = static_cast<BYTE>(GrayLevel(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF));
            }
        }
        SwapPicture(gray);
        return;
    }
    RGBQUAD table[256];
    const int n = GetColorTable(0, ColorTableEntries(), table);
    if (ColorBits() == 8) {
        // One level per palette entry is computed up front, so each pixel needs only a lookup.
        // Afterwards the pixel value is itself the gray level, which is why the even gray palette
        // must replace the old one.
        BYTE level[256];
        for (int i = 0; i < n; ++i)
            level[i] = static_cast<BYTE>(GrayLevel(table[i].rgbBlue, table[i].rgbGreen, table[i].rgbRed));
        for (int y = 0; y < h; ++y) {
            BYTE* row = GetRow(y);
            for (int x = 0; x < w; ++x) row[x] = level[row[x]];
        }
        SetGrayPalette();
        return;
    }
    // A small table cannot hold 256 levels, so the indexes stay as they are and each entry takes
    // its own gray.
    for (int i = 0; i < n; ++i) {
        const BYTE g = static_cast<BYTE>(GrayLevel(table[i].rgbBlue, table[i].rgbGreen, table[i].rgbRed));
        table[i].rgbBlue = table[i].rgbGreen = table[i].rgbRed = g;
    }
    SetColorTable(0, n, table);
}

// The result is 5-5-5. A picture that already has 16 bits is left alone, even in 5-6-5 form.
void FCDib::ConvertTo16Bit() {
    if (!IsValid() || ColorBits() == 16) return;
    FCDib out;
    if (!out.Create(Width(), Height(), 16, BI_RGB, nullptr, false)) return;
    for (int y = 0; y < Height(); ++y)
        for (int x = 0; x < Width(); ++x) out.SetPixelValue(x, y, To555(GetPixelColor(x, y)));
    SwapPicture(out);
}

void FCDib::ConvertToTrueColor(int bits) {
    if (!IsValid() || (bits != 24 && bits != 32) || bits == ColorBits()) return;
    FCDib out;
    if (!out.Create(Width(), Height(), bits, BI_RGB, nullptr, false)) return;
    // Only from 8 to 32 bits does the palette entry's reserved byte survive as the fourth byte.
    // The other conversions clear it.
    const bool wholeEntry = ColorBits() == 8 && bits == 32;
    for (int y = 0; y < Height(); ++y) {
        for (int x = 0; x < Width(); ++x) {
            const DWORD c = GetPixelColor(x, y);
            out.SetPixelValue(x, y, wholeEntry ? c : (c & 0xFFFFFF));
        }
    }
    SwapPicture(out);
}

// ---- colour statistics ----

int FCDib::CountColors() const {
    if (!IsValid()) return 0;
    // Small palettes are expanded first so that two entries of equal colour count once. An 8-bit
    // picture is not expanded, so there the result is the number of different indexes in use.
    if (ColorBits() <= 4) {
        FCDib copy(*this);
        copy.ConvertTo24Bit();
        return copy.CountColors();
    }
    const int bits = std::min(ColorBits(), 24);
    const std::size_t possible = std::size_t{1} << bits;
    // One flag byte per possible value: 256, 65536 or about 16.8 million. The allocation returns
    // null instead of throwing, and the count is then 0.
    std::unique_ptr<BYTE[]> seen(new (std::nothrow) BYTE[possible + 1]());
    if (!seen) return 0;
    // At 32 bits the mask drops the fourth byte, so pixels that differ only there count as one
    // colour.
    const DWORD mask = static_cast<DWORD>(possible - 1);
    std::size_t count = 0;
    for (int y = 0; y < Height() && count < possible; ++y) {
        for (int x = 0; x < Width(); ++x) {
            const DWORD v = GetPixelValue(x, y) & mask;
            if (!seen[v]) {
                seen[v] = 1;
                if (++count == possible) break;
            }
        }
    }
    return static_cast<int>(count);
}

// Marks the values in use, then takes the lowest unmarked one. The argument is written only on
// success; false also covers a failed allocation and a picture that uses every value.
bool FCDib::FindUnusedColor(DWORD& color) const {
    if (!IsValid() || ColorBits() <= 8) return false;
    const int bits = std::min(ColorBits(), 24);
    const std::size_t possible = std::size_t{1} << bits;
    std::unique_ptr<BYTE[]> seen(new (std::nothrow) BYTE[possible + 1]());
    if (!seen) return false;
    const DWORD mask = static_cast<DWORD>(possible - 1);
    for (int y = 0; y < Height(); ++y)
        for (int x = 0; x < Width(); ++x) seen[GetPixelValue(x, y) & mask] = 1;
    for (std::size_t v = 0; v < possible; ++v) {
        if (!seen[v]) {
            color = ValueToColor(static_cast<DWORD>(v));
            return true;
        }
    }
    return false;
}

// ---- regions of pixels ----

bool FCDib::CropTo(FCDib& destination, const RECT& rect) const {
    if (&destination == this || ColorBits() < 8) return false;
    RECT r = rect;
    if (!ClipToPicture(r)) return false;
    const int w = r.right - r.left, h = r.bottom - r.top;
    if (!destination.Create(w, h, ColorBits(), m_header.info.biCompression, m_header.masks, false))
        return false;
    const int bpp = ColorBits() / 8;
    for (int y = 0; y < h; ++y)
        std::memcpy(destination.GetRow(y), GetRow(r.top + y) + static_cast<std::ptrdiff_t>(r.left) * bpp,
                    static_cast<std::size_t>(w) * bpp);
    if (ColorBits() <= 8) destination.CopyPaletteFrom(*this);
    return true;
}

// Copies raw values after checking only that the depths agree; palettes and 16-bit layouts must
// already match. Parts outside this picture are cut off: a source 50 wide at x = -10 covers
// columns 0 to 39 here and is read from its column 10.
bool FCDib::PasteFrom(const FCDib& source, int x, int y) {
    if (&source == this || !source.IsValid() || ColorBits() < 8 || source.ColorBits() != ColorBits())
        return false;
    RECT r{x, y, x + source.Width(), y + source.Height()};
    if (!ClipToPicture(r)) return false;
    const int bpp = ColorBits() / 8;
    for (int row = r.top; row < r.bottom; ++row)
        std::memcpy(GetRow(row) + static_cast<std::ptrdiff_t>(r.left) * bpp,
                    source.GetRow(row - y) + static_cast<std::ptrdiff_t>(r.left - x) * bpp,
                    static_cast<std::size_t>(r.right - r.left) * bpp);
    return true;
}

bool FCDib::Fill(DWORD color, const RECT* rect) {
    if (!IsValid() || ColorBits() < 16) return false;
    RECT r{0, 0, Width(), Height()};
    if (rect != nullptr) {
        r = *rect;
        if (!ClipToPicture(r)) return false;
    }
    // A 5-6-5 picture takes the 5-6-5 form; the 5-5-5 form would give it wrong colours.
    const DWORD value = ColorBits() == 16 ? (Is565() ? To565(color) : To555(color)) : color;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) SetPixelValue(x, y, value);
    return true;
}

namespace {

// The rectangle of this picture that a source placed at (x, y) covers.
bool Overlap(const FCDib& d, const FCDib& s, int x, int y, RECT& r) {
    r = RECT{std::max(x, 0), std::max(y, 0), std::min(x + s.Width(), d.Width()),
             std::min(y + s.Height(), d.Height())};
    return r.left < r.right && r.top < r.bottom;
}

bool TrueColor(const FCDib& d) {
    return d.IsValid() && (d.ColorBits() == 24 || d.ColorBits() == 32);
}

}  // namespace

// The mode numbers are those of the BLEND constants for and, or, xor, add, subtract and multiply;
// one of them must be given exactly, not a combination. The two pictures may differ in depth
// between 24 and 32 bits. A fourth destination byte is not changed.
bool FCDib::CombineWith(const FCDib& source, int mode, int x, int y) {
    if (!TrueColor(*this) || !TrueColor(source)) return false;
    if (mode != 1 && mode != 2 && mode != 4 && mode != 8 && mode != 16 && mode != 32) return false;
    RECT r;
    if (!Overlap(*this, source, x, y, r)) return false;
    const int db = ColorBits() / 8, sb = source.ColorBits() / 8;
    for (int row = r.top; row < r.bottom; ++row) {
        BYTE* d = GetRow(row) + static_cast<std::ptrdiff_t>(r.left) * db;
        const BYTE* s = source.GetRow(row - y) + static_cast<std::ptrdiff_t>(r.left - x) * sb;
        for (int i = r.left; i < r.right; ++i, d += db, s += sb) {
            for (int c = 0; c < 3; ++c) {
                const int dv = d[c], sv = s[c];
                int v = dv;
                switch (mode) {
                    case 1:
                        v = dv & sv;
                        break;
                    case 2:
                        v = dv | sv;
                        break;
                    case 4:
                        v = dv ^ sv;
                        break;
                    case 8:
                        v = std::min(dv + sv, 255);
                        break;
                    case 16:
                        // The destination is taken from the source, not the reverse: source 50
                        // over destination 80 gives 0.
                        v = std::max(sv - dv, 0);
                        break;
                    case 32:
                        v = std::min(dv * sv, 255);
                        break;
                    default:
                        break;
                }
                d[c] = static_cast<BYTE>(v);
            }
        }
    }
    return true;
}

bool FCDib::BlendWith(const FCDib& source, int alpha, int x, int y) {
    if (!TrueColor(*this) || !TrueColor(source) || alpha < 0 || alpha > 255) return false;
    RECT r;
    if (!Overlap(*this, source, x, y, r)) return false;
    const int db = ColorBits() / 8, sb = source.ColorBits() / 8;
    for (int row = r.top; row < r.bottom; ++row) {
        BYTE* d = GetRow(row) + static_cast<std::ptrdiff_t>(r.left) * db;
        const BYTE* s = source.GetRow(row - y) + static_cast<std::ptrdiff_t>(r.left - x) * sb;
        // Moves each channel towards the source by alpha / 255. With alpha 128, source 200 and
        // destination 100, 12800 / 255 is 50 and the result 150. Alpha 0 keeps the destination and
        // 255 gives the source exactly. The difference must stay signed, as the source may be
        // darker.
        for (int i = r.left; i < r.right; ++i, d += db, s += sb)
            for (int c = 0; c < 3; ++c) d[c] = Clamp255(alpha * (s[c] - d[c]) / 255 + d[c]);
    }
    return true;
}

bool FCDib::AlphaBlendWith(const FCDib& source, int x, int y) {
    if (!TrueColor(*this) || !source.IsValid() || source.ColorBits() != 32) return false;
    RECT r;
    if (!Overlap(*this, source, x, y, r)) return false;
    const int db = ColorBits() / 8;
    for (int row = r.top; row < r.bottom; ++row) {
        BYTE* d = GetRow(row) + static_cast<std::ptrdiff_t>(r.left) * db;
        const BYTE* s = source.GetRow(row - y) + static_cast<std::ptrdiff_t>(r.left - x) * 4;
        // The same formula with the source pixel's own fourth byte as weight. The colours are
        // taken as not premultiplied by alpha.
        for (int i = r.left; i < r.right; ++i, d += db, s += 4)
            for (int c = 0; c < 3; ++c) d[c] = Clamp255((s[c] - d[c]) * s[3] / 255 + d[c]);
    }
    return true;
}

// The destination is created anew at this picture's depth, in 5-5-5 form when that is 16 bits, and
// must be another object. A null sourceRect means the whole picture.
bool FCDib::StretchTo(FCDib& destination, int width, int height, const RECT* sourceRect) const {
    if (&destination == this || !IsValid() || width <= 0 || height <= 0) return false;
    if (!destination.CreateBlank(width, height, ColorBits())) return false;
    if (ColorBits() <= 8) destination.CopyPaletteFrom(*this);
    RECT src = sourceRect != nullptr ? *sourceRect : RECT{0, 0, Width(), Height()};
    gdi::ScopedBitmapDC from(m_bitmap);
    gdi::ScopedBitmapDC to(destination.m_bitmap);
    // This mode drops surplus rows and columns instead of combining them, so no colours arise that
    // the source did not have.
    SetStretchBltMode(to.Get(), COLORONCOLOR);
    return StretchBlt(to.Get(), 0, 0, width, height, from.Get(), src.left, src.top, src.right - src.left,
                      src.bottom - src.top, SRCCOPY) != FALSE;
}

// ---- channels ----

bool FCDib::SplitChannels(FCDib* red, FCDib* green, FCDib* blue, FCDib* alpha) const {
    if (!TrueColor(*this)) return false;
    const int bpp = ColorBits() / 8;
    // The order follows the bytes of a pixel in memory, so the loop index is also the byte offset.
    // Alpha is skipped for a 24-bit picture.
    FCDib* targets[4] = {blue, green, red, ColorBits() == 32 ? alpha : nullptr};
    for (int c = 0; c < 4; ++c) {
        FCDib* t = targets[c];
        // Null targets are not wanted. This picture is skipped as a target because CreateBlank
        // would destroy the pixels being read.
        if (t == nullptr || t == this) continue;
        if (!t->CreateBlank(Width(), Height(), 8)) return false;
        for (int y = 0; y < Height(); ++y) {
            const BYTE* s = GetRow(y) + c;
            BYTE* d = t->GetRow(y);
            for (int x = 0; x < Width(); ++x, s += bpp) d[x] = *s;
        }
    }
    return true;
}

// Builds a 24-bit picture, or a 32-bit one when alpha is given. Null channels are allowed as long
// as one is present; their bytes stay as Create left them. This object cannot be a source, since
// Create unloads it first.
bool FCDib::MergeChannels(const FCDib* red, const FCDib* green, const FCDib* blue, const FCDib* alpha) {
    const FCDib* sources[4] = {blue, green, red, alpha};
    int w = 0, h = 0;
    for (const FCDib* s : {red, green, blue, alpha}) {
        if (s == nullptr) continue;
        if (s == this) return false;
        w = s->Width(), h = s->Height();
    }
    if (w == 0 || h == 0) return false;
    // Every given channel must be an 8-bit picture of that size, or the copy would read past its rows.
    for (const FCDib* s : sources)
        if (s != nullptr && (!s->IsValid() || s->ColorBits() != 8 || s->Width() != w || s->Height() != h))
            return false;
    const int bits = alpha != nullptr ? 32 : 24;
    if (!Create(w, h, bits, BI_RGB, nullptr, false)) return false;
    const int bpp = bits / 8;
    for (int c = 0; c < bpp; ++c) {
        if (sources[c] == nullptr) continue;
        for (int y = 0; y < h; ++y) {
            const BYTE* s = sources[c]->GetRow(y);
            BYTE* d = GetRow(y) + c;
            for (int x = 0; x < w; ++x, d += bpp) *d = s[x];
        }
    }
    return true;
}

// Needs a 32-bit picture and an 8-bit one of equal size. The raw 8-bit values become the alpha
// bytes; the mask's palette is not consulted.
bool FCDib::SetAlphaChannel(const FCDib& alpha) {
    if (!IsValid() || ColorBits() != 32 || !alpha.IsValid() || alpha.ColorBits() != 8 ||
        alpha.Width() != Width() || alpha.Height() != Height())
        return false;
    for (int y = 0; y < Height(); ++y) {
        const BYTE* s = alpha.GetRow(y);
        BYTE* d = GetRow(y) + 3;
        for (int x = 0; x < Width(); ++x, d += 4) *d = s[x];
    }
    return true;
}

bool FCDib::InvertAlpha() {
    if (!IsValid() || ColorBits() != 32) return false;
    for (int y = 0; y < Height(); ++y) {
        BYTE* d = GetRow(y) + 3;
        for (int x = 0; x < Width(); ++x, d += 4) *d = static_cast<BYTE>(255 - *d);
    }
    return true;
}

// ---- picture files ----

bool FCDib::Load(const std::string& path) {
    image::Picture picture;
    if (!image::Load(path, picture).ok() || picture.Empty()) return false;
    const image::ImageView view = picture.View(0);
    const int bits = picture.hasAlpha ? 32 : 24;
    if (!Create(view.width, view.height, bits, BI_RGB, nullptr, false)) return false;
    const int bpp = bits / 8;
    for (int y = 0; y < view.height; ++y) {
        const BYTE* s = view.Row(y);
        BYTE* d = GetRow(y);
        // The loader's rows have four bytes per pixel, so without alpha the fourth byte is dropped
        // pixel by pixel. Going through GetRow puts the top view row last in memory.
        if (bpp == 4) {
            std::memcpy(d, s, static_cast<std::size_t>(view.width) * 4);
        } else {
            for (int x = 0; x < view.width; ++x, s += 4, d += 3) d[0] = s[0], d[1] = s[1], d[2] = s[2];
        }
    }
    return true;
}

// The extension, in either letter case, chooses the format; an unknown one gives false before a
// file is written. Palette and 16-bit pictures are refused. The quality matters only for JPEG.
bool FCDib::Save(const std::string& path, int jpegQuality) const {
    if (!TrueColor(*this)) return false;
    const image::ImageView view = image::ImageView::Dib(m_bits, Width(), Height(), ColorBits());
    image::ImageStatus status =
        image::ImageStatus::Fail(image::ImageError::InvalidArgument, "unknown extension");
    if (EndsWith(path, ".jpg") || EndsWith(path, ".jpeg"))
        status = image::SaveJpeg(path, view, jpegQuality);
    else if (EndsWith(path, ".png"))
        status = image::SavePng(path, view, ColorBits() == 32);
    else if (EndsWith(path, ".bmp"))
        status = image::SaveBmp(path, view, ColorBits());
    else
        return false;
    return status.ok();
}

// ---- pixel runs and colour space ----

namespace {

// Swaps whole items of N bytes from both ends inward, so the bytes inside a pixel keep their
// order. With an odd count the middle item stays in place.
template <int N>
void ReverseItems(BYTE* start, int count) {
    if (start == nullptr || count < 2) return;
    BYTE* a = start;
    BYTE* b = start + static_cast<std::ptrdiff_t>(count - 1) * N;
    while (a < b) {
        for (int i = 0; i < N; ++i) std::swap(a[i], b[i]);
        a += N;
        b -= N;
    }
}

}  // namespace

void ReversePixels8(BYTE* start, int count) {
    ReverseItems<1>(start, count);
}
void ReversePixels16(BYTE* start, int count) {
    ReverseItems<2>(start, count);
}
void ReversePixels24(BYTE* start, int count) {
    ReverseItems<3>(start, count);
}
void ReversePixels32(BYTE* start, int count) {
    ReverseItems<4>(start, count);
}

// All three results lie in 0 to 1, with lightness before saturation in the argument list. Pure
// red, 0xFF0000, gives hue 0, lightness 0.5 and saturation 1.
void RGBtoHSL(DWORD rgb, double& hue, double& lightness, double& saturation) {
    const double b = static_cast<double>(rgb & 0xFF) / 255.0;
    const double g = static_cast<double>((rgb >> 8) & 0xFF) / 255.0;
    const double r = static_cast<double>((rgb >> 16) & 0xFF) / 255.0;
    const double mx = std::max(r, std::max(g, b));
    const double mn = std::min(r, std::min(g, b));
    lightness = (mx + mn) / 2.0;
    // Grays have no hue, and returning here also avoids dividing by a zero difference below.
    if (mx == mn) {
        saturation = 0.0;
        hue = 0.0;
        return;
    }
    const double d = mx - mn;
    saturation = lightness < 0.5 ? d / (mx + mn) : d / (2.0 - mx - mn);
    double h;
    if (r == mx)
        h = (g - b) / d;
    else if (g == mx)
        h = (b - r) / d + 2.0;
    else
        h = (r - g) / d + 4.0;
    h /= 6.0;
    // Reds that lean towards blue come out negative: 0xFF0080 gives about -0.084, which wraps to
    // 0.916.
    if (h < 0.0) h += 1.0;
    hue = h;
}

// Gives one channel from its place t on the colour circle: rising from p to q in the first sixth,
// q up to one half, falling until two thirds, then p. t is wrapped only once, so it must lie
// within one turn of the 0 to 1 range.
double HueToRGB(double p, double q, double t) {
    if (t < 0.0) t += 1.0;
    if (t > 1.0) t -= 1.0;
    if (6.0 * t < 1.0) return p + (q - p) * 6.0 * t;
    if (2.0 * t < 1.0) return q;
    if (3.0 * t < 2.0) return p + (q - p) * (2.0 / 3.0 - t) * 6.0;
    return p;
}

namespace {
inline BYTE UnitToByte(double v) {
    const double scaled = v * 255.0;
    // Written as a negated test so that a NaN also ends up as 0 instead of reaching the cast.
    // Values in between are truncated: 0.5 gives 127.
    if (!(scaled > 0.0)) return 0;
    if (scaled >= 255.0) return 255;
    return static_cast<BYTE>(static_cast<int>(scaled));
}
}  // namespace

void HSLtoRGB(double hue, double lightness, double saturation, BYTE* out) {
    if (saturation == 0.0) {
        out[0] = out[1] = out[2] = UnitToByte(lightness);
        return;
    }
    const double q =
        lightness <= 0.5 ? lightness * (1.0 + saturation) : lightness + saturation - lightness * saturation;
    const double p = 2.0 * lightness - q;
    out[2] = UnitToByte(HueToRGB(p, q, hue + 1.0 / 3.0));
    out[1] = UnitToByte(HueToRGB(p, q, hue));
    out[0] = UnitToByte(HueToRGB(p, q, hue - 1.0 / 3.0));
}
