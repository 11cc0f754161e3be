#include "skin/PictureEx.h"

#include <algorithm>
#include <cstring>

#include "core/Logger.h"
#include "platform/gdi/Gdi.h"
#include "platform/mfc/CPaintDC.h"
#include "platform/mfc/DialogDefs.h"
#include "platform/sys/Clock.h"
#include "platform/sys/ResourceRegistry.h"
#include "platform/sys/Sync.h"
#include "platform/sys/Thread.h"
#include "platform/ui/Icons.h"
#include "platform/ui/SystemMetrics.h"

namespace {

constexpr int kHeaderSize = 13;
// A surface larger than this is refused before anything is allocated: no picture of this program comes near.
constexpr int kMaxSide = 16384;
constexpr long long kMaxPixels = 64ll << 20;
constexpr DWORD kStopWaitMs = 5000;

int ColourTableSize(BYTE packed) {
    return (packed & 0x80) != 0 ? 3 * (1 << ((packed & 0x07) + 1)) : 0;
}

int ReadWord(const BYTE* p) {
    return p[0] | (p[1] << 8);
}

}  // namespace

CPictureEx::CPictureEx() {
    m_stopEvent = CreateEvent(nullptr, TRUE, FALSE, nullptr);
}

CPictureEx::~CPictureEx() {
    Unload();
    if (m_stopEvent != nullptr) CloseHandle(m_stopEvent);
}

DWORD CPictureEx::FrameDelayMs(int delay) {
    // A frame without a graphic control extension would otherwise wait for ever.
    if (delay < 5) return 100;
    return static_cast<DWORD>(delay) * 10;
}

BOOL CPictureEx::LoadFromResource(const wchar_t* name, const wchar_t* type) {
    if (name == nullptr || type == nullptr || !IS_INTRESOURCE(name)) return FALSE;
    std::vector<BYTE> bytes;
    if (!LoadResourceData(type, static_cast<UINT>(reinterpret_cast<UINT_PTR>(name)), &bytes) || bytes.empty())
        return FALSE;
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
    if (memory == nullptr) return FALSE;
    BOOL loaded = FALSE;
    if (void* p = GlobalLock(memory)) {
        std::memcpy(p, bytes.data(), bytes.size());
        GlobalUnlock(memory);
        loaded = LoadFromMemory(memory, static_cast<DWORD>(bytes.size()));
    }
    GlobalFree(memory);
    return loaded;
}

BOOL CPictureEx::LoadStill(const BYTE* data, DWORD size) {
    m_still = OleLoadPicture(data, size);
    return m_still != nullptr;
}

BOOL CPictureEx::LoadFromMemory(HGLOBAL memory, DWORD size) {
    Unload();
    const BYTE* data = static_cast<const BYTE*>(GlobalLock(memory));
    if (data == nullptr) return FALSE;
    if (size > GlobalSize(memory)) size = static_cast<DWORD>(GlobalSize(memory));
    m_dataSize = size;
    m_data = data;

    BOOL ok = FALSE;
    if (size < 3 || std::memcmp(data, "GIF", 3) != 0) {
        ok = LoadStill(data, size);
        if (ok) {
            CDC* dc = GetDC();
            const int dpiX = dc != nullptr ? dc->GetDeviceCaps(LOGPIXELSX) : 96;
            const int dpiY = dc != nullptr ? dc->GetDeviceCaps(LOGPIXELSY) : 96;
            if (dc != nullptr) ReleaseDC(dc);
            m_width = MulDiv(m_still->GetWidth(), dpiX, 2540);
            m_height = MulDiv(m_still->GetHeight(), dpiY, 2540);
        }
    } else if (size >= static_cast<DWORD>(kHeaderSize)) {
        m_gif = TRUE;
        m_globalTableSize = ColourTableSize(data[10]);
        m_width = ReadWord(data + 6);
        m_height = ReadWord(data + 8);
        m_offset = kHeaderSize + m_globalTableSize;
        int count = 0;
        while (count < 2 && AdvanceFrame()) ++count;
        m_offset = kHeaderSize + m_globalTableSize;
        if (count == 1) {
            ok = LoadStill(data, size);
        } else if (count > 1) {
            for (;;) {
                GifFrameEntry entry;
                const std::vector<BYTE> frame = ExtractFrame(entry);
                if (frame.empty()) break;
                entry.picture = OleLoadPicture(frame.data(), frame.size());
                if (entry.picture) m_frames.push_back(std::move(entry));
            }
            ok = !m_frames.empty();
        }
    }
    m_data = nullptr;
    GlobalUnlock(memory);
    if (ok) ok = PrepareSurface(m_width, m_height);
    if (!ok) Unload();
    return ok;
}

int CPictureEx::SubBlocksLength(int offset) const {
    long long pos = offset, total = 0;
    for (;;) {
        if (pos < 0 || pos >= m_dataSize) return 0;
        const int length = m_data[pos];
        total += length + 1;
        pos += length + 1;
        if (length == 0) return static_cast<int>(total);
    }
}

int CPictureEx::BlockLength(int offset) const {
    if (offset < 0 || static_cast<DWORD>(offset) >= m_dataSize) return 0;
    const BYTE* p = m_data + offset;
    const long long left = static_cast<long long>(m_dataSize) - offset;
    auto withSubBlocks = [&](int head) -> int {
        if (head >= left) return 0;
        const int chain = SubBlocksLength(offset + head);
        return chain > 0 ? head + chain : 0;
    };
    switch (p[0]) {
        case 0x21:
            if (left < 2) return 0;
            switch (p[1]) {
                case 0xFF:
                    return withSubBlocks(14);
                case 0xFE:
                    return withSubBlocks(2);
                case 0xF9:
                    return 8;
                case 0x01:
                    return withSubBlocks(15);
                default:
                    return 0;
            }
        case 0x2C: {
            if (left < 10) return 0;
            return withSubBlocks(10 + ColourTableSize(p[9]) + 1);
        }
        case 0x3B:
            return 1;
        default:
            return 0;
    }
}

BOOL CPictureEx::AdvanceBlock() {
    const int length = BlockLength(m_offset);
    if (length <= 0 || static_cast<long long>(m_offset) + length > m_dataSize) return FALSE;
    m_offset += length;
    return TRUE;
}

BOOL CPictureEx::AdvanceFrame() {
    GifFrameEntry unused;
    return !ExtractFrame(unused).empty();
}

std::vector<BYTE> CPictureEx::ExtractFrame(GifFrameEntry& entry) {
    auto label = [&](int offset) -> int {
        // The kind of block at offset: the extension label, 0x2C, 0x3B, or -1 when it does not fit.
        if (BlockLength(offset) <= 0 || static_cast<long long>(offset) + BlockLength(offset) > m_dataSize)
            return -1;
        return m_data[offset] == 0x21 ? m_data[offset + 1] : m_data[offset];
    };
    int kind = label(m_offset);
    while (kind == 0xFF || kind == 0xFE) {
        AdvanceBlock();
        kind = label(m_offset);
    }
    if (kind != 0xF9 && kind != 0x01 && kind != 0x2C) return {};
    const int start = m_offset;
    entry.delay = -1;
    entry.disposal = 0;
    if (kind == 0xF9) {
        entry.delay = ReadWord(m_data + m_offset + 4);
        entry.disposal = (m_data[m_offset + 3] >> 2) & 0x07;
        AdvanceBlock();
        kind = label(m_offset);
        while (kind != 0x01 && kind != 0x2C) {
            if (kind == -1 || kind == 0x3B) return {};
            AdvanceBlock();
            kind = label(m_offset);
        }
    }
    const int imageAt = m_offset;
    if (kind == 0x2C) {
        entry.left = ReadWord(m_data + imageAt + 1);
        entry.top = ReadWord(m_data + imageAt + 3);
        entry.width = ReadWord(m_data + imageAt + 5);
        entry.height = ReadWord(m_data + imageAt + 7);
    }
    AdvanceBlock();
    const int frameBytes = m_offset - start;
    const int head = kHeaderSize + m_globalTableSize;
    if (head > static_cast<long long>(m_dataSize)) return {};
    std::vector<BYTE> out;
    out.reserve(static_cast<std::size_t>(head) + frameBytes + 1);
    out.insert(out.end(), m_data, m_data + head);
    out.insert(out.end(), m_data + start, m_data + m_offset);
    out.push_back(0x3B);
    if (kind == 0x2C) {
        // The frame becomes a picture of its own rectangle, which the thread draws at the frame's place: the
        // copy's logical screen takes the frame's size and its image moves to the corner.
        out[6] = static_cast<BYTE>(entry.width), out[7] = static_cast<BYTE>(entry.width >> 8);
        out[8] = static_cast<BYTE>(entry.height), out[9] = static_cast<BYTE>(entry.height >> 8);
        const std::size_t image = static_cast<std::size_t>(head) + (imageAt - start);
        std::memset(&out[image + 1], 0, 4);
    }
    return out;
}

BOOL CPictureEx::PrepareSurface(int width, int height) {
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide ||
        static_cast<long long>(width) * height > kMaxPixels)
        return FALSE;
    if (m_hWnd != nullptr) SetWindowPos(nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER);
    HDC screen = m_hWnd != nullptr ? ::GetDC(m_hWnd) : CreateDCW(L"DISPLAY", nullptr, nullptr, nullptr);
    const BOOL made = m_surface.Attach(CreateCompatibleDC(screen)) &&
                      m_surfaceBitmap.Attach(CreateCompatibleBitmap(screen, width, height));
    if (m_hWnd != nullptr) {
        ::ReleaseDC(m_hWnd, screen);
    } else {
        DeleteDC(screen);
    }
    if (!made) return FALSE;
    m_surfaceOld = m_surface.SelectObject(&m_surfaceBitmap);
    m_bkColor = GetSysColor(COLOR_BTNFACE);
    m_surface.FillSolidRect(0, 0, width, height, GetSysColor(COLOR_MENU));
    m_loaded = TRUE;
    return TRUE;
}

void CPictureEx::FillSurface(COLORREF colour) {
    m_surface.FillSolidRect(0, 0, m_width, m_height, colour);
}

void CPictureEx::SetBkColor(COLORREF colour) {
    if (!m_loaded) return;
    std::lock_guard lock(m_surfaceLock);
    m_bkColor = colour;
    FillSurface(colour);
}

COLORREF CPictureEx::GetSurfacePixel(int x, int y) {
    if (!m_loaded) return CLR_INVALID;
    std::lock_guard lock(m_surfaceLock);
    return m_surface.GetPixel(x, y);
}

BOOL CPictureEx::Draw() {
    if (!m_loaded) return FALSE;
    if (m_gif && m_frames.size() > 1) {
        // One thread per surface: a second Draw while it runs changes nothing.
        if (m_thread == nullptr)
            m_thread = CreateThread(nullptr, 0, &CPictureEx::ThreadProc, this, 0, nullptr);
        return FALSE;
    }
    if (!m_still) return FALSE;
    BOOL drawn;
    {
        std::lock_guard lock(m_surfaceLock);
        drawn = m_still->Render(m_surface.m_hDC, 0, 0, m_width, m_height, 0, m_still->GetHeight(),
                                m_still->GetWidth(), -m_still->GetHeight());
    }
    if (drawn && m_hWnd != nullptr) Invalidate(FALSE);
    return drawn;
}

DWORD CPictureEx::ThreadProc(LPVOID self) {
    auto* control = static_cast<CPictureEx*>(self);
    control->m_running = true;
    control->AnimateLoop();
    control->m_running = false;
    return 0;
}

CRect CPictureEx::ClippedFrameRect(const GifFrameEntry& frame) const {
    // A frame may reach beyond the logical screen; only its part on the surface is saved, cleared or
    // restored.
    const long long right = std::min<long long>(static_cast<long long>(frame.left) + frame.width, m_width);
    const long long bottom = std::min<long long>(static_cast<long long>(frame.top) + frame.height, m_height);
    if (frame.left >= m_width || frame.top >= m_height || right <= frame.left || bottom <= frame.top)
        return CRect();
    return CRect(frame.left, frame.top, static_cast<int>(right), static_cast<int>(bottom));
}

void CPictureEx::SaveUnderFrame(const GifFrameEntry& frame) {
    const CRect area = ClippedFrameRect(frame);
    if (area.IsRectEmpty() || m_saved.m_hDC != nullptr) return;
    if (!m_saved.Attach(CreateCompatibleDC(m_surface.m_hDC))) return;
    if (!m_savedBitmap.Attach(CreateCompatibleBitmap(m_surface.m_hDC, area.Width(), area.Height()))) {
        m_saved.DeleteDC();
        return;
    }
    m_savedOld = m_saved.SelectObject(&m_savedBitmap);
    m_saved.BitBlt(0, 0, area.Width(), area.Height(), &m_surface, area.left, area.top, SRCCOPY);
    m_savedRect = area;
}

void CPictureEx::DisposeFrame(const GifFrameEntry& frame) {
    std::lock_guard lock(m_surfaceLock);
    if (frame.disposal == 2) {
        const CRect area = ClippedFrameRect(frame);
        if (!area.IsRectEmpty()) m_surface.FillSolidRect(&area, m_bkColor);
    } else if (frame.disposal == 3 && m_saved.m_hDC != nullptr) {
        m_surface.BitBlt(m_savedRect.left, m_savedRect.top, m_savedRect.Width(), m_savedRect.Height(),
                         &m_saved, 0, 0, SRCCOPY);
        m_saved.SelectObject(m_savedOld);
        m_savedBitmap.DeleteObject();
        m_saved.DeleteDC();
        m_savedOld = nullptr;
    }
}

void CPictureEx::AnimateLoop() {
    const HWND window = m_hWnd;
    int index = m_frameIndex.load();
    if (index >= static_cast<int>(m_frames.size())) index = 0;
    DisposeFrame(m_frames[static_cast<std::size_t>(index)]);
    while (!m_stopRequest.load()) {
        const GifFrameEntry& frame = m_frames[static_cast<std::size_t>(index)];
        if (frame.picture) {
            BOOL drawn;
            {
                std::lock_guard lock(m_surfaceLock);
                if (frame.disposal == 3) SaveUnderFrame(frame);
                drawn = frame.picture->Render(m_surface.m_hDC, frame.left, frame.top, frame.width,
                                              frame.height, 0, frame.picture->GetHeight(),
                                              frame.picture->GetWidth(), -frame.picture->GetHeight());
            }
            // The due time and the index are published before the time shown, which tells an observer that a
            // new frame is up.
            const DWORD now = GetTickCount();
            const DWORD wait = FrameDelayMs(frame.delay);
            m_frameDueAt = now + wait;
            m_frameIndex = index;
            m_frameShownAt = now;
            if (drawn && window != nullptr) ::InvalidateRect(window, nullptr, FALSE);
            if (m_stopRequest.load()) break;
            WaitForSingleObject(m_stopEvent, wait);
            if (m_stopRequest.load()) break;
            DisposeFrame(frame);
        }
        if (++index >= static_cast<int>(m_frames.size())) {
            index = 0;
            std::lock_guard lock(m_surfaceLock);
            FillSurface(m_bkColor);
        }
    }
}

void CPictureEx::Stop() {
    m_running = false;
    m_stopRequest = true;
    if (m_stopEvent != nullptr) SetEvent(m_stopEvent);
    if (m_thread != nullptr) {
        if (WaitForSingleObject(m_thread, kStopWaitMs) != WAIT_OBJECT_0) {
            // The surface and the frames belong to the thread until it has ended, so the control waits on.
            WriteLog(LOG_ERROR, "Picture animation did not stop within %u ms.", kStopWaitMs);
            WaitForSingleObject(m_thread, INFINITE);
        }
        CloseHandle(m_thread);
        m_thread = nullptr;
    }
    if (m_stopEvent != nullptr) ResetEvent(m_stopEvent);
    m_stopRequest = false;
}

void CPictureEx::Unload() {
    Stop();
    m_still.reset();
    m_frames.clear();
    if (m_saved.m_hDC != nullptr) {
        m_saved.SelectObject(m_savedOld);
        m_saved.DeleteDC();
    }
    m_savedBitmap.DeleteObject();
    m_savedOld = nullptr;
    if (m_surface.m_hDC != nullptr) {
        m_surface.SelectObject(m_surfaceOld);
        m_surface.DeleteDC();
    }
    m_surfaceBitmap.DeleteObject();
    m_surfaceOld = nullptr;
    m_width = m_height = 0;
    m_gif = FALSE;
    m_loaded = FALSE;
    m_frameIndex = 0;
    m_dataSize = 0;
    m_offset = 0;
    m_globalTableSize = 0;
    m_data = nullptr;
    m_bkColor = RGB(255, 255, 255);
}

void CPictureEx::OnPaint() {
    CPaintDC dc(this);
    if (!m_loaded) return;
    std::lock_guard lock(m_surfaceLock);
    dc.BitBlt(0, 0, m_width, m_height, &m_surface, 0, 0, SRCCOPY);
}

void CPictureEx::OnDestroy() {
    Stop();
    CStatic::OnDestroy();
}
