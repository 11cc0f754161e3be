/*
 * Blends a logo into the bottom-right corner of packed 24-bit frames. Loading or setting a logo
 * resets the remembered frame size, which makes the next drawn frame rebuild the stretched copy
 * through Prepare. Later frames of the same size reuse that copy and pay only for the blend. The
 * overlay registers itself by raw pointer with the frame output, so it has to leave before it is
 * destroyed, which the destructor sees to.
 */
#include "rightpanel/FrameOverlay.h"

#include <algorithm>
#include <cmath>

#include "platform/image/ImageLoader.h"
#include "platform/sys/ExePath.h"
#include "rightpanel/RightPanelHost.h"
#include "video/FrameOutput.h"
#include "video/VideoFrame.h"

namespace {
// The logo was laid out for a frame 480 pixels wide; the height scales by the same width on purpose.
constexpr double kLogoReference = 480.0;
}  // namespace

CString DefaultLogoPath() {
    std::wstring exe = sys::GetExecutablePath().GetString();
    const std::size_t slash = exe.find_last_of(L'/');
    // "/opt/app/run" gives "/opt/app/LOGO.png"; a path without a slash falls back to the current
    // directory.
    const std::wstring folder = slash == std::wstring::npos ? std::wstring(L".") : exe.substr(0, slash);
    return CString((folder + L"/LOGO.png").c_str());
}

void CFrameOverlay::JoinFrameOutput() {
    CFrameOutput::Instance()->AddOverlay(this);
    m_joined = true;
}

void CFrameOverlay::LeaveFrameOutput() {
    if (!m_joined) return;
    m_joined = false;
    // Exists is checked first because Instance would make a new frame output, for instance during
    // shutdown, merely to leave it.
    if (CFrameOutput::Exists()) CFrameOutput::Instance()->RemoveOverlay(this);
}

bool CFrameOverlay::LoadLogo(const CString& path) {
    // The old logo goes before the load is tried, so a failed load leaves no logo and not the
    // previous one.
    m_logo.clear();
    m_logoWidth = m_logoHeight = 0;
    m_frameWidth = m_frameHeight = -1;
    image::Picture picture;
    image::LoadOptions options;
    options.firstFrameOnly = true;
    if (path.IsEmpty() || !image::Load(path.ToUtf8(), picture, options) || picture.Empty()) return false;
    SetLogo(picture.width, picture.height, std::move(picture.frames.front().pixels));
    return true;
}

void CFrameOverlay::SetLogo(int width, int height, std::vector<std::uint8_t> bgra) {
    // A buffer longer than needed is accepted; a shorter one counts as no logo, since Prepare
    // reads width x height x 4 bytes from it.
    const bool valid = width > 0 && height > 0 && bgra.size() >= std::size_t(width) * std::size_t(height) * 4;
    m_logoWidth = valid ? width : 0;
    m_logoHeight = valid ? height : 0;
    m_logo = valid ? std::move(bgra) : std::vector<std::uint8_t>();
    m_frameWidth = m_frameHeight = -1;
}

bool CFrameOverlay::IsSuppressed() {
    if (m_host == nullptr) return false;
    if (m_host->GetLyricShowType() == 2) return true;
    const int state = m_host->GetSongPlayerState();
    // Only player states 0 and 1 let the logo show.
    if (state != 0 && state != 1) return true;
    return m_host->IsHostPipOn();
}

void CFrameOverlay::Prepare(int width, int height) {
    // Remembered even if the drawn size comes out as 0, so a frame too small for the logo does not
    // run this again on each tick.
    m_frameWidth = width;
    m_frameHeight = height;
    // A 96 x 48 logo on a 1280 x 720 frame becomes 256 x 72: 1280 x 96 / 480 and 720 x 48 / 480.
    m_drawnWidth = int(std::lround(double(width) * m_logoWidth / kLogoReference));
    m_drawnHeight = int(std::lround(double(height) * m_logoHeight / kLogoReference));
    m_drawn.assign(std::size_t(std::max(m_drawnWidth, 0)) * std::size_t(std::max(m_drawnHeight, 0)) * 4, 0);
    if (m_drawnWidth <= 0 || m_drawnHeight <= 0) return;
    // Nearest-neighbour stretch, sampled at each target pixel's centre.
    std::vector<int> columns(static_cast<std::size_t>(m_drawnWidth));
    // Source columns are worked out once and reused for each row. Stretching 2 pixels to 4 gives
    // columns 0, 0, 1, 1; the 64-bit products keep large sizes from overflowing.
    for (int x = 0; x < m_drawnWidth; ++x) {
        columns[std::size_t(x)] = std::min(
            m_logoWidth - 1, int((std::int64_t(x) * 2 + 1) * m_logoWidth / (std::int64_t(m_drawnWidth) * 2)));
    }
    for (int y = 0; y < m_drawnHeight; ++y) {
        const int sy = std::min(m_logoHeight - 1, int((std::int64_t(y) * 2 + 1) * m_logoHeight /
                                                      (std::int64_t(m_drawnHeight) * 2)));
        const std::uint8_t* source = m_logo.data() + std::size_t(sy) * std::size_t(m_logoWidth) * 4;
        std::uint8_t* target = m_drawn.data() + std::size_t(y) * std::size_t(m_drawnWidth) * 4;
        for (int x = 0; x < m_drawnWidth; ++x) {
            std::copy_n(source + std::size_t(columns[std::size_t(x)]) * 4, 4, target + std::size_t(x) * 4);
        }
    }
}

void CFrameOverlay::DrawOverlayOnFrame(VideoFrameRef& frame, int width, int height) {
    VideoFrame* f = frame.Get();
    if (f == nullptr || f->GetData() == nullptr) return;
    const BITMAPINFOHEADER& header = f->GetHeader()->bmiHeader;
    if (header.biBitCount != 24) return;
    // A negative biHeight marks a DIB whose first row in memory is the top one.
    DrawOnPixels(f->GetData(), f->GetDataSize(), width, height, header.biHeight < 0);
}

void CFrameOverlay::DrawOnPixels(BYTE* pixels, std::size_t length, int width, int height, bool topDown) {
    if (pixels == nullptr || width <= 0 || height <= 0 || !HasLogo() || IsSuppressed()) return;
    // Pipeline frames have packed rows: the frame is exactly this long, never a padded bitmap's length.
    const std::size_t stride = std::size_t(width) * 3;
    // With this check, the row and column limits below keep every write inside the buffer; a 640 x
    // 480 frame needs 921600 bytes.
    if (length < stride * std::size_t(height)) return;
    if (width != m_frameWidth || height != m_frameHeight) Prepare(width, height);
    if (m_drawnWidth <= 0 || m_drawnHeight <= 0) return;

    // The logo's top-left corner in top-down frame coordinates; it may lie left of or above the frame.
    const int left = width - m_drawnWidth;
    const int top = height - m_drawnHeight;
    // A logo wider than 480 pixels sticks out on the left. At 600 wide on a 640-pixel frame it is
    // drawn 800 wide, left is -160, and each row starts 160 logo pixels in.
    const int firstColumn = std::max(left, 0);
    const int firstRow = std::max(top, 0);
    const std::size_t columns = std::size_t(width - firstColumn);
    for (int y = firstRow; y < height; ++y) {
        const std::uint8_t* logo =
            m_drawn.data() +
            (std::size_t(y - top) * std::size_t(m_drawnWidth) + std::size_t(firstColumn - left)) * 4;
        // The logo is walked top-down; in a bottom-up frame the lowest picture row, y = height -
        // 1, is memory row 0.
        const int memoryRow = topDown ? y : height - 1 - y;
        BYTE* target = pixels + std::size_t(memoryRow) * stride + std::size_t(firstColumn) * 3;
        for (std::size_t x = 0; x < columns; ++x, logo += 4, target += 3) {
            const unsigned alpha = logo[3];
            if (alpha == 0) continue;
            if (alpha == 255) {
                target[0] = logo[0];
                target[1] = logo[1];
                target[2] = logo[2];
                continue;
            }
            const unsigned rest = 255 - alpha;
            // Colours are not premultiplied by alpha, and adding 127 rounds to the nearest value:
            // logo 200 over 100 at alpha 128 gives 38427 / 255 = 150. The shortcuts for 0 and 255
            // give the same results as this formula.
            for (int c = 0; c < 3; ++c) target[c] = BYTE((logo[c] * alpha + target[c] * rest + 127) / 255);
        }
    }
}
