// CPictureEx: a static control that shows a picture and plays it when it is a GIF of several frames. The
// control's own block reader splits the GIF into one-frame images (each decoded by the platform's picture
// loader); a worker thread draws them one after another into an off-screen surface with the file's delays and
// disposals, waiting on the program clock. Any other picture is shown still. The UI thread loads, draws,
// stops and paints; the animation thread only draws into the surface (under the surface lock) and
// invalidates the control.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/base/Geometry.h"
#include "platform/gdiplus/OlePicture.h"
#include "platform/mfc/CButton.h"
#include "platform/mfc/CDC.h"
#include "platform/mfc/CGdiObject.h"
#include "platform/sys/GlobalMemory.h"

struct GifFrameEntry {
    std::unique_ptr<IPicture> picture;
    int width = 0;
    int height = 0;
    int left = 0;
    int top = 0;
    int delay = -1;  // hundredths of a second; -1 when the frame has no graphic control extension
    int disposal = 0;
};

class CPictureEx : public CStatic {
public:
    CPictureEx();
    ~CPictureEx() override;

    // A resource of the program (for instance type "GIF"); FALSE when it is missing or cannot be shown.
    BOOL LoadFromResource(const wchar_t* name, const wchar_t* type);
    // The caller keeps and frees the memory. Unloads first; FALSE leaves the control empty.
    BOOL LoadFromMemory(HGLOBAL data, DWORD size);
    // A still picture is drawn at once (TRUE); an animated GIF starts its thread and returns FALSE, as does
    // an empty control.
    BOOL Draw();
    void Stop();
    void Unload();
    // Only while loaded: fills the whole surface with the colour (the control is not repainted).
    void SetBkColor(COLORREF colour);

    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }
    BOOL IsGif() const { return m_gif; }
    BOOL IsAnimating() const { return m_thread != nullptr; }
    int GetFrameCount() const { return static_cast<int>(m_frames.size()); }
    const GifFrameEntry& GetFrame(int index) const { return m_frames[static_cast<std::size_t>(index)]; }
    // The frame now shown, and the program tick count at which the thread drew it.
    int GetFrameIndex() const { return m_frameIndex.load(); }
    DWORD GetFrameShownAt() const { return m_frameShownAt.load(); }
    // The tick count at which the frame now shown gives way to the next.
    DWORD GetFrameDueAt() const { return m_frameDueAt.load(); }
    // The surface's pixel (for checks); CLR_INVALID when nothing is loaded.
    COLORREF GetSurfacePixel(int x, int y);

    // How long a frame stays: short and missing delays become 100 ms.
    static DWORD FrameDelayMs(int delay);

protected:
    void OnPaint() override;
    void OnDestroy() override;

private:
    // The GIF block reader. Every length is checked against the data size before a byte is read.
    int BlockLength(int offset) const;
    int SubBlocksLength(int offset) const;
    BOOL AdvanceBlock();
    BOOL AdvanceFrame();
    // One frame as a GIF image of its own; empty when the walk fails.
    std::vector<BYTE> ExtractFrame(GifFrameEntry& entry);
    BOOL LoadStill(const BYTE* data, DWORD size);
    BOOL PrepareSurface(int width, int height);
    void FillSurface(COLORREF colour);

    static DWORD ThreadProc(LPVOID self);
    void AnimateLoop();
    CRect ClippedFrameRect(const GifFrameEntry& frame) const;
    void SaveUnderFrame(const GifFrameEntry& frame);
    void DisposeFrame(const GifFrameEntry& frame);

    int m_width = 0;
    int m_height = 0;
    COLORREF m_bkColor = RGB(255, 255, 255);
    std::atomic<int> m_frameIndex{0};
    std::atomic<DWORD> m_frameShownAt{0};
    std::atomic<DWORD> m_frameDueAt{0};
    DWORD m_dataSize = 0;
    int m_offset = 0;
    int m_globalTableSize = 0;
    BOOL m_gif = FALSE;
    std::atomic<bool> m_running{false};
    std::atomic<bool> m_stopRequest{false};
    BOOL m_loaded = FALSE;
    std::mutex m_surfaceLock;
    CDC m_surface;
    CBitmap m_surfaceBitmap;
    CBitmap* m_surfaceOld = nullptr;
    CDC m_saved;
    CBitmap m_savedBitmap;
    CBitmap* m_savedOld = nullptr;
    CRect m_savedRect;
    HANDLE m_thread = nullptr;
    HANDLE m_stopEvent = nullptr;
    std::unique_ptr<IPicture> m_still;
    const BYTE* m_data = nullptr;
    std::vector<GifFrameEntry> m_frames;
};
