// FCDib: the in-memory picture of the effect engine, a device-independent bitmap held in a GDI DIB section.
// It keeps a 108-byte header (the 40-byte info header, the three colour masks, the rest zero), a table of row
// pointers so that row 0 is always the top row although the pixels lie bottom-up in memory, and a progress
// field the effects write. Colours handed to and from the pixel functions are colour-table words: B | G << 8
// | R << 16. Not thread-safe: one thread uses an instance (the frame tick's instance lives on the UI thread);
// only the progress field may be polled from another thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/base/GdiTypes.h"
#include "platform/base/WinTypes.h"

// The header block a picture keeps: an info header whose size field says 108, followed by the three colour
// masks (red, green, blue) and zeros.
struct FCDibHeader {
    BITMAPINFOHEADER info;
    DWORD masks[3] = {0, 0, 0};
    BYTE rest[56] = {};
};
static_assert(sizeof(FCDibHeader) == 108);

class FCDib {
public:
    FCDib();
    FCDib(const FCDib& other);
    FCDib& operator=(const FCDib& other);
    virtual ~FCDib();

    // A width, height or depth of 0 is taken from the display. masks: three DWORDs (red, green, blue) used
    // with BI_BITFIELDS. Returns 1 on success, 0 on failure (negative height, unsupported depth, no memory).
    int Create(int width, int height, int bits, DWORD compression = BI_RGB, const DWORD* masks = nullptr,
               bool grayPalette = true);
    int CreateBlank(int width, int height, int bits);
    // A null header returns 1 and does nothing; RLE compression returns 0. The colour table of depths of 8 or
    // less is read from header + its size field; pixels, when given, are pitch x height bytes.
    int CreateFromBitmapInfo(const BITMAPINFOHEADER* header, const void* pixels);
    void Unload();
    // Nothing when source is this picture or is empty.
    void Copy(const FCDib& source);

    int Width() const { return m_header.info.biWidth; }
    int Height() const { return m_header.info.biHeight; }
    int ColorBits() const { return m_header.info.biBitCount; }
    int GetPitch() const;
    // The bytes of a row that hold pixels (the pitch without its padding).
    std::size_t RowBytes() const { return (static_cast<std::size_t>(Width()) * ColorBits() + 7) / 8; }
    BYTE* GetMemStart() const { return m_bits; }
    HBITMAP GetHandle() const { return m_bitmap; }
    BYTE* GetRow(int y) const { return m_rows[static_cast<std::size_t>(y)]; }
    BYTE* GetPixelAddress(int x, int y) const;
    void GetHeader(void* destination) const;
    const FCDibHeader& Header() const { return m_header; }
    bool IsValid() const { return m_bits != nullptr; }
    bool SizeDiffers(int width, int height) const { return width != m_lastWidth || height != m_lastHeight; }
    // Copies pitch x height bytes when both the section and the source exist.
    void CopyBitsFrom(const void* pixels);
    // Row by row from or to a bottom-up buffer whose rows are rowBytes apart (width x 3 for a packed 24-bit
    // frame): a packed frame of a width whose rows are not a multiple of 4 bytes is shorter than pitch x
    // height, so it must not go through the whole-block copies.
    void CopyBitsFrom(const void* pixels, std::size_t rowBytes);
    void CopyBitsTo(void* pixels, std::size_t rowBytes) const;
    // The progress of the running effect, 0 to 100.
    int GetProgress() const;
    int* ProgressField() { return &m_progress; }

    // Pixel values are raw (palette index, 16-bit word, B | G << 8 | R << 16 for 24 bits, the whole 32-bit
    // word).
    DWORD GetPixelValue(int x, int y) const;
    void SetPixelValue(int x, int y, DWORD value);
    void SetPixelColor(int x, int y, DWORD color);
    DWORD GetPixelColor(int x, int y) const { return ValueToColor(GetPixelValue(x, y)); }
    DWORD ValueToColor(DWORD value) const;
    bool Is565() const;
    static DWORD Color565(WORD v);
    static DWORD Color555(WORD v);
    static WORD To565(DWORD color);
    static WORD To555(DWORD color);
    static int GrayLevel(int b, int g, int r) { return (r * 30 + g * 59 + b * 11) / 100; }

    // Colour table (depths of 8 or less; otherwise 0 entries).
    int GetColorTable(int start, int count, RGBQUAD* out) const;
    int SetColorTable(int start, int count, const RGBQUAD* entries);
    int ColorTableEntries() const { return ColorBits() <= 8 && IsValid() ? 1 << ColorBits() : 0; }
    bool CopyPaletteFrom(const FCDib& other);
    void SetGrayPalette();
    bool IsGrayPalette() const;

    // Device-dependent bitmaps. The caller deletes the bitmap GetDDB returns.
    HBITMAP GetDDB(HDC hdc = nullptr) const;
    bool CreateFromDDB(HBITMAP bitmap, int bits);
    bool CaptureScreen(const RECT* rect = nullptr);
    bool ConvertDepthByDDB(int bits);

    // The clipboard. Copy puts the picture (or its part in rect) there as CF_BITMAP. Paste takes CF_BITMAP
    // (made 32-bit, or of this picture's depth when a point is given), else CF_DIB; with a point it goes onto
    // this picture there, without it replaces this picture. Both tell success.
    bool CopyToClipboard(const RECT* rect = nullptr) const;
    static bool IsClipboardImageAvailable();
    bool PasteFromClipboard(const POINT* point = nullptr);

    // Depth conversions.
    void ConvertToGray();
    void ConvertTo16Bit();
    void ConvertToTrueColor(int bits);
    void ConvertTo24Bit() { ConvertToTrueColor(24); }

    // Colour statistics.
    int CountColors() const;
    bool FindUnusedColor(DWORD& color) const;

    // Regions of pixels (depths of 8 bits or more). Rectangles are in picture coordinates, row 0 at the top.
    bool CropTo(FCDib& destination, const RECT& rect) const;
    bool PasteFrom(const FCDib& source, int x, int y);
    bool Fill(DWORD color, const RECT* rect = nullptr);
    bool CombineWith(const FCDib& source, int mode, int x, int y);
    bool BlendWith(const FCDib& source, int alpha, int x, int y);
    bool AlphaBlendWith(const FCDib& source, int x, int y);
    bool StretchTo(FCDib& destination, int width, int height, const RECT* sourceRect = nullptr) const;

    // Channels (24 or 32 bits). Pointers may be null.
    bool SplitChannels(FCDib* red, FCDib* green, FCDib* blue, FCDib* alpha) const;
    bool MergeChannels(const FCDib* red, const FCDib* green, const FCDib* blue, const FCDib* alpha);
    bool SetAlphaChannel(const FCDib& alpha);
    bool InvertAlpha();

    // Picture files. Load gives a 24-bit picture, or 32 bits when the file has transparency. Save picks the
    // format from the extension (.jpg/.jpeg, .png, .bmp); 24 and 32 bits only.
    bool Load(const std::string& path);
    bool Save(const std::string& path, int jpegQuality = 90) const;

protected:
    // Limits rect to the picture; false when nothing is left.
    bool ClipToPicture(RECT& rect) const;
    // Exchanges the whole picture with other (header, section, rows, last size); progress stays.
    void SwapPicture(FCDib& other);

    int m_progress = 0;

private:
    void BuildRows();

    FCDibHeader m_header;
    HBITMAP m_bitmap = nullptr;
    BYTE* m_bits = nullptr;
    std::vector<BYTE*> m_rows;
    int m_lastWidth = 480;
    int m_lastHeight = 360;
};

// Reverse the order of count items of 1, 2, 3 or 4 bytes in place; a count below 2 does nothing.
void ReversePixels8(BYTE* start, int count);
void ReversePixels16(BYTE* start, int count);
void ReversePixels24(BYTE* start, int count);
void ReversePixels32(BYTE* start, int count);

// Colour space: rgb is B | G << 8 | R << 16; hue, lightness and saturation are 0..1.
void RGBtoHSL(DWORD rgb, double& hue, double& lightness, double& saturation);
double HueToRGB(double p, double q, double t);
// Writes blue, green and red to out[0], out[1], out[2].
void HSLtoRGB(double hue, double lightness, double saturation, BYTE* out);

// Stores value into a progress field with an atomic exchange so that another thread may poll it.
void StoreProgress(int* progress, int value);
