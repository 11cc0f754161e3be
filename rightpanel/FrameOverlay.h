// The logo the right panel draws on every output frame of the camera: "LOGO.png" beside the executable,
// stretched to width x logo width / 480 by height x logo height / 480 of the frame (480 for both, as the logo
// was drawn for a 480-wide frame) with its bottom-right corner on the frame's. The stretched logo is made
// when the frame size changes, so a frame only pays for blending the covered corner. The frame's pixels are
// packed 24-bit rows, exactly width x height x 3 bytes; nothing outside them is read or written. It is one of
// the frame output's overlays while the panel's window lives (JoinFrameOutput, LeaveFrameOutput): the tick
// calls it on the camera's picture for users who are not members. UI thread (the frame tick).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"
#include "video/FrameLoopOverlay.h"

class IRightPanelHost;
class VideoFrameRef;

class CFrameOverlay final : public IFrameLoopOverlay {
public:
    // host decides when the logo is left off (lyrics on the video, a song open, the host picture-in-picture);
    // null: never.
    explicit CFrameOverlay(IRightPanelHost* host = nullptr) : m_host(host) {}
    ~CFrameOverlay() { LeaveFrameOutput(); }
    CFrameOverlay(const CFrameOverlay&) = delete;
    CFrameOverlay& operator=(const CFrameOverlay&) = delete;

    // Subscribes to the frame output's overlays (making the frame output when there is none yet), and leaves
    // them again (when the frame output still exists). Each is harmless when repeated.
    void JoinFrameOutput();
    void LeaveFrameOutput();

    // Loads the logo (any picture the loader reads; its alpha is kept). False, and no logo, when the file is
    // missing or not a picture.
    bool LoadLogo(const CString& path);
    // A logo of width x height from 32-bit BGRA pixels, rows top-down (for tests and the benchmark).
    void SetLogo(int width, int height, std::vector<std::uint8_t> bgra);
    bool HasLogo() const { return m_logoWidth > 0 && m_logoHeight > 0; }
    int GetLogoWidth() const { return m_logoWidth; }
    int GetLogoHeight() const { return m_logoHeight; }

    // Draws the logo on the frame unless the host says otherwise. A frame whose data is shorter than
    // width x height x 3 bytes, or whose header is not 24-bit, is left alone.
    void DrawOverlayOnFrame(VideoFrameRef& frame, int width, int height) override;
    // The same on bare pixels: length bytes at pixels, rows bottom-up unless topDown. Nothing is drawn when
    // length is below width x height x 3.
    void DrawOnPixels(BYTE* pixels, std::size_t length, int width, int height, bool topDown = false);

    // The stretched logo's size for the last frame size; 0 before the first frame.
    int GetDrawnWidth() const { return m_drawnWidth; }
    int GetDrawnHeight() const { return m_drawnHeight; }

private:
    bool IsSuppressed();
    // Recomputes the drawn size and the stretched logo for a new frame size.
    void Prepare(int width, int height);

    IRightPanelHost* m_host;
    bool m_joined = false;
    int m_logoWidth = 0;
    int m_logoHeight = 0;
    std::vector<std::uint8_t> m_logo;  // BGRA, top-down
    int m_frameWidth = -1;
    int m_frameHeight = -1;
    int m_drawnWidth = 0;
    int m_drawnHeight = 0;
    std::vector<std::uint8_t> m_drawn;  // BGRA at the drawn size, top-down
};

// "LOGO.png" in the executable's folder.
CString DefaultLogoPath();
