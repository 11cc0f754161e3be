#include "shell/FrameLoop.h"

#include <cstring>
#include <vector>

#include "core/BitmapFunctions.h"
#include "core/Logger.h"
#include "effects/EffectPools.h"
#include "platform/image/ImageLoader.h"
#include "platform/image/PixelConvert.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Timer.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowClass.h"
#include "video/DefaultPicture.h"
#include "video/FrameOutput.h"
#include "video/FramePost.h"
#include "video/PreviewMessages.h"
#include "video/SourceAgentCenter.h"

namespace {

constexpr wchar_t kPreviewClass[] = L"VexaPreviewStandIn";

// A picture file as packed 24-bit rows at width x height, scaled when its own size differs; empty when the
// file cannot be read.
std::vector<BYTE> LoadPacked(const CString& path, int width, int height) {
    image::Picture picture;
    if (!image::Load(path.ToUtf8(), picture) || picture.Empty()) return {};
    std::vector<BYTE> own;
    if (!image::ToBgr24BottomUp(picture.View(), own)) return {};
    if (picture.width == width && picture.height == height) return own;
    std::vector<BYTE> scaled(image::Bgr24PackedSize(width, height));
    StretchDib(scaled.data(), width, height, own.data(), picture.width, picture.height);
    return scaled;
}

// Registers the default picture as a packed DIB (header, then rows; 480 x 3 bytes need no padding).
bool RegisterDefaultPicture(const CString& path) {
    const std::vector<BYTE> pixels = LoadPacked(path, kDefaultPictureWidth, kDefaultPictureHeight);
    if (pixels.empty()) return false;
    BITMAPINFO info{};
    InitBitmapInfoHeader(&info, kDefaultPictureWidth, kDefaultPictureHeight, 24);
    std::vector<BYTE> dib(sizeof(BITMAPINFOHEADER) + pixels.size());
    std::memcpy(dib.data(), &info.bmiHeader, sizeof(BITMAPINFOHEADER));
    std::memcpy(dib.data() + sizeof(BITMAPINFOHEADER), pixels.data(), pixels.size());
    RegisterBitmapResource(IDB_DEFAULT_PICTURE, dib.data(), dib.size());
    return true;
}

}  // namespace

LRESULT CFrameLoop::PreviewProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* loop = reinterpret_cast<CFrameLoop*>(GetWindowLongPtr(hwnd, GWLP_USERDATA));
    switch (message) {
        case WM_TIMER:
            if (wParam == kTickTimerId && CFrameOutput::Exists()) CFrameOutput::Instance()->Tick();
            return 0;
        case WM_USER_PREVIEW_FRAME:
        case WM_USER_PREVIEW_PHOTO: {
            // The frame is adopted and released: this stand-in shows nothing.
            VideoFrameRef frame = AdoptFrameRef(wParam);
            if (loop != nullptr && message == WM_USER_PREVIEW_FRAME) ++loop->m_framesShown;
            return 0;
        }
        default:
            return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

bool CFrameLoop::Start(const CString& binFolder) {
    Stop();
    m_started = true;
    // Before the frame output exists: it reads the default picture once.
    m_pictureRegistered = RegisterDefaultPicture(binFolder + L"/DefaultPicture149.png");
    if (!m_pictureRegistered) LOG_AT(LOG_ERROR, "Default picture missing in %s", binFolder.ToUtf8().c_str());

    m_passes.SetGeneralEffectPool(GeneralEffectPool::Instance());
    m_modules.Install(m_passes);
    FrameNeighbours::Install(&m_passes);
    FrameNeighbours::Install(&m_panel);
    CSourceAgentCenter* center = CSourceAgentCenter::Instance();
    CSourceAgent* still = center->CreateAgent(SOURCE_IMAGE, kPreviewWidth, kPreviewHeight);
    const std::vector<BYTE> picture = LoadPacked(binFolder + L"/still.jpg", kPreviewWidth, kPreviewHeight);
    if (picture.empty()) {
        LOG_AT(LOG_ERROR, "Still picture missing in %s", binFolder.ToUtf8().c_str());
    } else if (still != nullptr) {
        (void)still->PutFrame(kPreviewWidth, kPreviewHeight, picture.data(), int(picture.size()));
    }
    (void)center->SetActive(SOURCE_IMAGE);

    WNDCLASS windowClass{};
    windowClass.lpfnWndProc = &CFrameLoop::PreviewProc;
    windowClass.lpszClassName = kPreviewClass;
    m_classRegistered = RegisterClass(&windowClass) != 0;
    m_preview = CreateWindowEx(0, kPreviewClass, L"Preview", 0, 0, 0, kPreviewWidth, kPreviewHeight,
                               HWND_MESSAGE, nullptr, nullptr, nullptr);
    if (m_preview == nullptr) {
        Stop();
        return false;
    }
    SetWindowLongPtr(m_preview, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    CFrameOutput::Instance()->AttachRenderWnd(m_preview);
    if (SetTimer(m_preview, kTickTimerId, kTickMs, nullptr) == 0) {
        Stop();
        return false;
    }
    return true;
}

void CFrameLoop::Stop() {
    if (!m_started) return;
    m_started = false;
    if (m_preview != nullptr) KillTimer(m_preview, kTickTimerId);
    CFrameOutput::Release();
    if (m_preview != nullptr) {
        DestroyWindow(m_preview);
        m_preview = nullptr;
    }
    if (m_classRegistered) UnregisterClass(kPreviewClass, nullptr);
    m_classRegistered = false;
    CSourceAgentCenter::Release();
    FrameNeighbours::Install(static_cast<IFramePasses*>(nullptr));
    FrameNeighbours::Install(static_cast<IFrameShell*>(nullptr));
    m_panel.m_source = 0;
    // The effect modules go before the mask pool their face tracker reads.
    m_modules.Uninstall();
    // The pools go with the loop that reads them: their workers are stopped and joined here.
    m_passes.SetGeneralEffectPool(nullptr);
    if (GeneralEffectPool::Exists()) GeneralEffectPool::Instance()->SetClosing();
    GeneralEffectPool::Release();
    MaskEffectPool::Release();
    if (m_pictureRegistered) UnregisterBitmapResource(IDB_DEFAULT_PICTURE);
    m_pictureRegistered = false;
}

void CFrameLoop::ShowCameraPage(bool camera) {
    m_panel.m_source = camera ? RIGHT_SOURCE_CAMERA : 0;
    (void)CSourceAgentCenter::Instance()->SetActive(camera ? SOURCE_CAMERA : SOURCE_IMAGE);
}
