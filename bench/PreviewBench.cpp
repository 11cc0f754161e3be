// The preview control's paint against plain paints of the same size, timed alternately; `ratio` is the
// preview's time over the reference's. At 1:1 the reference is what the frame loop's present preview window
// does per frame (one COLORONCOLOR StretchDIBits of a 480 x 360 frame over its client area); the preview adds
// its memory bitmap and the copy to the window. In fit mode at 1920 x 1080 the preview scales the frame with
// HALFTONE and the reference with COLORONCOLOR.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "platform/gdi/Gdi.h"
#include "platform/mfc/CWnd.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Painting.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowClass.h"
#include "platform/ui/WindowStyles.h"
#include "renderpanel/StaticEx.h"
#include "video/FramePost.h"

namespace {

// Builds one synthetic 24-bit frame, shows it in a CStaticEx and in a plain window that stretches
// it straight onto its client area, and times forced repaints of the two in turn. The plain
// window's procedure finds the frame through this global, so it is set before the windows exist
// and released after they are destroyed. The preview is handed the same frame by a posted message,
// which must be dispatched before the timing starts.
VideoFrameRef g_frame;

VideoFrameRef MakeFrame(int width, int height) {
    // No row padding is added, though DIB rows must fill whole 4-byte units. That holds for 480
    // pixels (1440 bytes a row, 518,400 in all); a width of 481 would need 1444 bytes a row
    // instead of 1443.
    const DWORD size = static_cast<DWORD>(width) * 3 * static_cast<DWORD>(height);
    BYTE* data = new BYTE[size];
    // The cast wraps at 256, so byte 37 holds 259 - 256 = 3 and neighbouring pixels differ.
    for (DWORD i = 0; i < size; ++i) data[i] = static_cast<BYTE>(i * 7);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    auto* frame = new VideoFrame(true);
    frame->SetHeader(info).SetData(data).SetDataSize(size);
    return VideoFrameRef(frame);
}

LRESULT ReferenceProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != WM_PAINT) return DefWindowProc(hwnd, message, wParam, lParam);
    PAINTSTRUCT paint;
    // BeginPaint also clears the update region. Without it the window would stay invalid and the
    // message loop before the timing would keep getting WM_PAINT.
    HDC dc = BeginPaint(hwnd, &paint);
    RECT client{};
    GetClientRect(hwnd, &client);
    const BITMAPINFO* info = g_frame->GetHeader();
    SetStretchBltMode(dc, COLORONCOLOR);
    StretchDIBits(dc, 0, 0, client.right, client.bottom, 0, 0, info->bmiHeader.biWidth,
                  info->bmiHeader.biHeight, g_frame->GetData(), info, DIB_RGB_COLORS, SRCCOPY);
    EndPaint(hwnd, &paint);
    return 0;
}

HWND MakeWindow(const wchar_t* name, WNDPROC proc, HWND parent, int width, int height) {
    WNDCLASS wc{};
    wc.lpfnWndProc = proc;
    wc.lpszClassName = name;
    RegisterClass(&wc);
    // A window without a parent cannot be a child, so the outer one is a popup.
    const DWORD style = parent != nullptr ? WS_CHILD | WS_VISIBLE : WS_POPUP | WS_VISIBLE;
    return CreateWindowEx(0, name, L"", style, 0, 0, width, height, parent, nullptr, nullptr, nullptr);
}

double PaintSeconds(HWND hwnd) {
    const auto start = std::chrono::steady_clock::now();
    // UpdateWindow does nothing when the update region is empty, so the whole client area is
    // marked first. It then calls the window procedure directly, past the queue, and the paint is
    // over when the clock is read again.
    InvalidateRect(hwnd, nullptr, TRUE);
    UpdateWindow(hwnd);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void PreviewAgainstReference(benchmark::State& state, int frameW, int frameH, int clientW, int clientH) {
    g_frame = MakeFrame(frameW, frameH);
    // Twice the height gives each child its own half: with a client height of 360 the reference
    // covers rows 0 to 359 and the preview 360 to 719, so neither hides the other.
    HWND parent = MakeWindow(L"PreviewBenchParent", DefWindowProc, nullptr, clientW, clientH * 2);
    HWND reference = MakeWindow(L"PreviewBenchReference", ReferenceProc, parent, clientW, clientH);
    CStaticEx preview;
    preview.Create(L"", WS_CHILD | WS_VISIBLE, RECT{0, clientH, clientW, clientH * 2},
                   CWnd::FromHandle(parent), 1024);
    SendMessage(preview.m_hWnd, WM_USER_PREVIEW_ZOOM_FIT, 0, 0);
    (void)PostFrameRef(preview.m_hWnd, WM_USER_PREVIEW_FRAME, g_frame);
    // Delivers the posted frame, and any first paints still pending, outside the timed part.
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
    double previewSeconds = 0;
    double referenceSeconds = 0;
    for (auto _ : state) {
        previewSeconds += PaintSeconds(preview.m_hWnd);
        referenceSeconds += PaintSeconds(reference);
    }
    state.counters["ratio"] = referenceSeconds > 0 ? previewSeconds / referenceSeconds : 0;
    // Children go before the parent, whose destruction would take them along and leave their
    // handles stale.
    preview.DestroyWindow();
    DestroyWindow(reference);
    DestroyWindow(parent);
    g_frame.Release();
}

void BM_PreviewPaint480x360AgainstFrameLoopPaint(benchmark::State& state) {
    PreviewAgainstReference(state, 480, 360, 480, 360);
}
BENCHMARK(BM_PreviewPaint480x360AgainstFrameLoopPaint)->Unit(benchmark::kMillisecond);

// The reference stretches the 480 x 360 frame 4 times across and 3 times down to fill this client
// area.
void BM_PreviewFitPaint1920x1080AgainstColorOnColor(benchmark::State& state) {
    PreviewAgainstReference(state, 480, 360, 1920, 1080);
}
BENCHMARK(BM_PreviewFitPaint1920x1080AgainstColorOnColor)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
