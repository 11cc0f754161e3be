// CStaticEx: the child window that shows live video. It paints the newest frame the frame tick posts to it
// and draws over it the advertisement's close button, the host picture-in-picture's two float buttons and the
// recording clock; a double click toggles a full screen over the whole desktop. Overlay items (the text
// effect's band) can be dragged, the advertisement can be clicked, the picture-in-picture border can be drawn
// into outgoing frames, and any frame can be saved as a JPEG file. What it needs of the windows above it (the
// main window, the advertisement, the recording clock, the photo dialog) it asks the host its maker hands it.
// UI thread only; frames arrive as posted VideoFrameRef handles.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/CString.h"
#include "platform/base/Geometry.h"
#include "platform/gdiplus/Image.h"
#include "platform/mfc/CWnd.h"
#include "video/PreviewMessages.h"
#include "video/VideoFrame.h"

// The preview's own messages besides the frame, photo and restore messages (each handler returns 0).
constexpr UINT WM_USER_PREVIEW_FRAME_SIZE = WM_USER + 22;   // wParam width, lParam height
constexpr UINT WM_USER_PREVIEW_SIZE_SOURCE = WM_USER + 23;  // wParam: base size from the default picture
constexpr UINT WM_USER_PREVIEW_ZOOM_HALF = WM_USER + 24;
constexpr UINT WM_USER_PREVIEW_ZOOM_ACTUAL = WM_USER + 25;
constexpr UINT WM_USER_PREVIEW_ZOOM_DOUBLE = WM_USER + 26;
constexpr UINT WM_USER_PREVIEW_ZOOM_FIT = WM_USER + 27;

constexpr int kPreviewTextItemId = 9;

// An overlay item; the preview owns it once AddItem accepts it.
struct PreviewItem {
    int x = 0;
    int y = 0;
    int height = 0;
    int width = 0;
    int id = 0;
    wchar_t name[512] = {};
    unsigned priority = 0;
    bool selected = false;
};

class IMessageBoxHost;
class IPreviewHost;

class CStaticEx : public CWnd {
public:
    enum DisplayMode { kHalf = 0, kActual = 1, kDouble = 2, kFit = 3 };
    enum HoverState { kHoverResize = 0, kHoverSwap = 1, kHoverNone = 2 };

    // host is borrowed and outlives the control. Pictures (flashclose.png, HostFloatBtn0..5.png) are read
    // from imageFolder, which ends with a separator; empty means the skin's RenderDlgRes folder.
    explicit CStaticEx(IPreviewHost& host, const CString& imageFolder = CString());
    // A control whose owner hands its host later (AttachHost); until then it answers as if none of the
    // windows above it were there (AbsentPreviewHost), logging each kind of call once.
    CStaticEx();
    ~CStaticEx() override;

    // The host from now on (borrowed: it outlives the control).
    void AttachHost(IPreviewHost& host) { m_host = &host; }

    BOOL Create(LPCTSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id);
    using CWnd::Create;

    void SetFullScreenEnabled(int enabled) { m_fullScreenEnabled = enabled; }
    bool AddItem(PreviewItem* item, const CString& key);
    bool RemoveItem(const CString& key, const PreviewItem* item);
    bool SetItemRect(const RECT& rect, const CString& name, int id);
    PreviewItem* FindItem(const CString& name, int id);

    void GetFrameSize(int& width, int& height) const;
    // Copies len bytes of the held frame's pixels; -1 when dst is null, no frame is held or the frame holds
    // fewer than len bytes.
    int CopyFrameBits(BYTE* dst, int len) const;

    void SetRegionRect(int left, int top, int right, int bottom, float scale);
    void LayoutRegion();
    void ToggleRegionSize();
    // Draws the picture-in-picture border into the frame's pixels (width x height, the frame's own header).
    void DrawRegionRect(VideoFrameRef& frame, int width, int height);

    // Writes the frame as a JPEG of quality 100 through a temporary file renamed into place, so no partial
    // file is left; on failure boxes shows string 696 with the path, and false is returned.
    static bool SaveJpeg(const VideoFrameRef& frame, const CString& path, IMessageBoxHost& boxes);

    // Leaves full screen when in it.
    void RestoreFromFullScreen();

    // State for the owner and the tests.
    int GetDisplayMode() const { return m_displayMode; }
    CRect GetDisplayRect() const { return m_displayRect; }
    bool IsFullScreen() const { return m_fullScreen != 0; }
    bool IsDragging() const { return m_dragging; }
    int GetHoverState() const { return m_hoverState; }
    int IsPipSmall() const { return m_pipSmall; }
    bool IsMouseOverRegion() const { return m_mouseOverRegion != 0; }
    CRect GetRegionRect() const { return m_regionRect; }
    CRect GetSwapButtonRect() const { return m_swapButtonRect; }
    CRect GetResizeButtonRect() const { return m_resizeButtonRect; }
    CRect GetFullScreenRegionRect() const { return m_fullScreenRegionRect; }
    CRect GetAdCloseRect() const { return m_adCloseRect; }
    const VideoFrameRef& GetFrame() const { return m_frame; }
    // The clock's text for a number of seconds: " mm:ss " below an hour, " hh:mm:ss " from an hour on.
    static CString FormatClock(int seconds);

protected:
    static const CMessageTable& MessageTable();
    const CMessageTable& GetMessageTable() const override { return MessageTable(); }

    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* dc) override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    void OnLButtonDblClk(UINT flags, CPoint point) override;
    void OnMouseMove(UINT flags, CPoint point) override;
    void OnMouseLeave() override;

private:
    LRESULT OnFrame(WPARAM wParam, LPARAM lParam);
    LRESULT OnFrameSize(WPARAM wParam, LPARAM lParam);
    LRESULT OnSizeSource(WPARAM wParam, LPARAM lParam);
    LRESULT OnZoomHalf(WPARAM, LPARAM) { return OnZoom(kHalf); }
    LRESULT OnZoomActual(WPARAM, LPARAM) { return OnZoom(kActual); }
    LRESULT OnZoomDouble(WPARAM, LPARAM) { return OnZoom(kDouble); }
    LRESULT OnZoomFit(WPARAM, LPARAM) { return OnZoom(kFit); }
    LRESULT OnZoom(int mode);
    LRESULT OnPhoto(WPARAM wParam, LPARAM lParam);
    LRESULT OnRestore(WPARAM wParam, LPARAM lParam);

    void UpdateDisplayRect();
    void FitToClient();
    // Steps 1 to 4 of the display rectangle: the picture's size in the mode and its centred place. False
    // when a size is 0 (nothing to place).
    bool PlacePicture(int& w, int& h, int& overflowX, int& overflowY);
    void EnterFullScreen();
    void LeaveFullScreen();
    CRect CurrentRegion() const;
    void OpenAdLink();
    void DrawFloatButtons(HDC dc);
    // The held frame's rows as a DIB can take them (padded when the width needs it); null when the frame
    // cannot be drawn.
    const BYTE* FrameRows(int& width, int& height);
    // True when the held frame would paint something else than the last frame that asked for a paint; it
    // then becomes that frame.
    bool FrameChangesPicture();

    // What a frame's paint depends on besides its pixels.
    struct PaintedKey {
        LONG width = 0;
        LONG height = 0;
        WORD bits = 0;
        int recordSeconds = 0;
        bool adShown = false;
        bool operator==(const PaintedKey&) const = default;
    };

    IPreviewHost* m_host;
    int m_hoverState = kHoverNone;
    VideoFrameRef m_frame;
    std::map<std::wstring, std::unique_ptr<PreviewItem>> m_items;
    bool m_dragging = false;
    int m_sizeFromPicture = 1;
    int m_skipNextSize = 0;
    std::vector<BYTE> m_defaultPicture;  // 480 x 360, 24-bit bottom-up
    int m_displayMode = kFit;
    int m_savedX = 0;
    int m_savedY = 0;
    int m_frameWidth = 480;
    int m_frameHeight = 360;
    CRect m_displayRect;
    int m_savedWidth = 0;
    int m_savedHeight = 0;
    int m_fullScreen = 0;
    HWND m_savedParent = nullptr;
    int m_fullScreenEnabled = 1;
    std::unique_ptr<Gdiplus::Bitmap> m_adCloseImage;
    std::unique_ptr<Gdiplus::Bitmap> m_floatButtonImages[6];
    CRect m_adCloseRect;
    CRect m_regionRect;
    CRect m_swapButtonRect;
    CRect m_resizeButtonRect;
    CRect m_fullScreenRegionRect;
    int m_mouseOverRegion = 0;
    int m_trackMouse = 1;
    int m_pipSmall = 1;
    int m_floatButtonWidth = 0;
    int m_floatButtonHeight = 0;
    double m_fullScreenScaleX = 0.0;
    double m_fullScreenScaleY = 0.0;
    float m_regionScale = 1.0f;
    std::vector<BYTE> m_paddedRows;
    PaintedKey m_paintedKey;
    std::vector<BYTE> m_paintedPixels;  // a copy: a tick's frame does not own its rows
    bool m_paintedValid = false;
    // The pixels the last frame looked at (their place and their producer's version of them).
    const BYTE* m_paintedData = nullptr;
    std::uint64_t m_paintedVersion = 0;
};
