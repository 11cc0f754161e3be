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
#include "video/ISourceModule.h"
#include "video/MySourceImageDll.h"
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

void CFrameLoop::StartStillSource(const CString& binFolder) {
    // The still picture comes through the still-image module, as the right panel starts that source: the
    // picture, the start, the active id and the module that answers the driver's size requests. Without the
    // module the slot holds the default picture.
    CSourceAgentCenter* center = CSourceAgentCenter::Instance();
    (void)center->CreateAgent(SOURCE_IMAGE, kPreviewWidth, kPreviewHeight);
    CMySourceImageDll* still = CMySourceImageDll::Instance();
    m_stillSourceMade = true;
    ISourceModule* module = still->Init() ? still->GetSourceModule() : nullptr;
    if (module != nullptr) {
        if (still->SetDefaultImage(binFolder + L"/still.jpg") != 0) {
            LOG_AT(LOG_ERROR, "Still picture missing in %s", binFolder.ToUtf8().c_str());
        }
        (void)module->Start();
        CFrameOutput::Instance()->SetSourceModule(module);
    }
    (void)center->SetActive(SOURCE_IMAGE);
}

bool CFrameLoop::Start(const CString& binFolder) {
    Stop();
    m_started = true;
    // Before the frame output exists: it reads the default picture once.
    m_pictureRegistered = RegisterDefaultPicture(binFolder + L"/DefaultPicture149.png");
    if (!m_pictureRegistered) LOG_AT(LOG_ERROR, "Default picture missing in %s", binFolder.ToUtf8().c_str());

    m_passes.SetGeneralEffectPool(GeneralEffectPool::Instance());
    FrameNeighbours::Install(&m_passes);
    StartStillSource(binFolder);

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
    // The module's thread writes into the registry and the frame output knows its object: it goes first.
    if (m_stillSourceMade) CMySourceImageDll::Release();
    m_stillSourceMade = false;
    CFrameOutput::Release();
    if (m_preview != nullptr) {
        DestroyWindow(m_preview);
        m_preview = nullptr;
    }
    if (m_classRegistered) UnregisterClass(kPreviewClass, nullptr);
    m_classRegistered = false;
    CSourceAgentCenter::Release();
    FrameNeighbours::Install(static_cast<IFramePasses*>(nullptr));
    // The pools go with the loop that reads them: their workers are stopped and joined here.
    m_passes.SetGeneralEffectPool(nullptr);
    if (GeneralEffectPool::Exists()) GeneralEffectPool::Instance()->SetClosing();
    GeneralEffectPool::Release();
    MaskEffectPool::Release();
    if (m_pictureRegistered) UnregisterBitmapResource(IDB_DEFAULT_PICTURE);
    m_pictureRegistered = false;
}
