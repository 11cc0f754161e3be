#include "shell/FrameLoop.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "core/BitmapFunctions.h"
#include "core/Logger.h"
#include "core/Version.h"
#include "effectpanels/TextEffectDlg.h"
#include "effects/EffectPools.h"
#include "interfaces/ISourceModule.h"
#include "interfaces/SourceCommands.h"
#include "platform/gdi/Gdi.h"
#include "platform/image/ImageLoader.h"
#include "platform/image/PixelConvert.h"
#include "platform/sys/Clock.h"
#include "platform/sys/Files.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/NonClient.h"
#include "platform/ui/Painting.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowClass.h"
#include "platform/ui/WindowGeometry.h"
#include "platform/ui/WindowState.h"
#include "platform/ui/WindowStyles.h"
#include "skin/MessageBoxEx.h"
#include "video/DefaultPicture.h"
#include "video/EffectSettingsPublisher.h"
#include "video/FrameOutput.h"
#include "video/FramePost.h"
#include "video/MySourceImageDll.h"
#include "video/PreviewMessages.h"
#include "video/SourceAgentCenter.h"

namespace {

constexpr wchar_t kPreviewClass[] = L"VexaPreview";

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
        case WM_USER_PREVIEW_FRAME: {
            VideoFrameRef frame = AdoptFrameRef(wParam);
            if (loop != nullptr) {
                ++loop->m_framesShown;
                loop->m_shown = std::move(frame);
                InvalidateRect(hwnd, nullptr, FALSE);
            }
            return 0;
        }
        case WM_USER_PREVIEW_PHOTO: {
            // Photos are for the main window's gallery; the preview only lets go of it.
            VideoFrameRef frame = AdoptFrameRef(wParam);
            return 0;
        }
        case WM_ERASEBKGND:
            return 1;  // the frame covers the whole window
        case WM_PAINT:
            if (loop != nullptr) {
                loop->PaintPreview(hwnd);
                return 0;
            }
            break;
        case WM_CLOSE:
            // Closing the window ends the program as a stop signal does: the loop ends, shut-down runs.
            PostQuitMessage(0);
            return 0;
        default:
            break;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

void CFrameLoop::ReportDelivery() {
    const CDriverHandOff& handOff = CFrameOutput::Instance()->HandOff();
    const DWORD controlError = handOff.ControlBlockError();
    if (controlError != m_reportedControlError) {
        m_reportedControlError = controlError;
        if (controlError == ERROR_ACCESS_DENIED) {
            std::printf(
                "VexaVirtualCamera: no frames reach the virtual camera: the name of its control block "
                "is taken by another user of this machine\n");
        } else if (controlError != ERROR_SUCCESS) {
            std::printf(
                "VexaVirtualCamera: no frames reach the virtual camera: its control block cannot be "
                "made (error %lu)\n",
                static_cast<unsigned long>(controlError));
        }
        std::fflush(stdout);
    }
    const FrameDelivery delivery = handOff.GetDelivery();
    if (delivery == m_reportedDelivery) return;
    m_reportedDelivery = delivery;
    // A driver that is simply not there yet is the normal start; the console speaks once something went
    // wrong, and from then on about every change.
    if (delivery != FrameDelivery::MappingTooSmall && !m_deliveryFaultReported) return;
    m_deliveryFaultReported = true;
    int width = 0, height = 0;
    CFrameOutput::Instance()->GetOutputSize(width, height);
    switch (delivery) {
        case FrameDelivery::MappingTooSmall:
            std::printf(
                "VexaVirtualCamera: no frames are delivered to the virtual camera: its frame mapping holds "
                "%llu bytes and a %d x %d picture needs %llu; trying again every second\n",
                static_cast<unsigned long long>(handOff.UndeliveredMappingBytes()), width, height,
                static_cast<unsigned long long>(handOff.UndeliveredPictureBytes()));
            break;
        case FrameDelivery::NoMapping:
            std::printf(
                "VexaVirtualCamera: no frames are delivered to the virtual camera: no frame mapping is open; "
                "waiting for a reader\n");
            break;
        case FrameDelivery::Delivered:
            std::printf("VexaVirtualCamera: frames are delivered to the virtual camera again (%d x %d)\n",
                        width, height);
            break;
    }
    std::fflush(stdout);
}

void CFrameLoop::PaintPreview(HWND hwnd) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(hwnd, &paint);
    if (dc == nullptr) return;
    RECT client{};
    GetClientRect(hwnd, &client);
    const VideoFrame* frame = m_shown.Get();
    const BITMAPINFOHEADER* header = frame != nullptr ? &frame->GetHeader()->bmiHeader : nullptr;
    const BYTE* rows = frame != nullptr ? frame->GetData() : nullptr;
    bool drawn = false;
    if (header != nullptr && rows != nullptr && header->biBitCount == 24 && header->biWidth > 0 &&
        header->biHeight != 0) {
        const std::int64_t width = header->biWidth;
        const std::int64_t height = header->biHeight < 0 ? -std::int64_t{header->biHeight} : header->biHeight;
        const std::int64_t packed = width * 3;
        const std::int64_t stride = (packed + 3) / 4 * 4;
        // Pipeline frames are packed rows; a DIB's rows are padded to 4 bytes. Repack rather than let the
        // drawing read past the frame when its width needs padding.
        if (std::int64_t{frame->GetDataSize()} < packed * height) {
            // A frame shorter than its header says is not drawn.
        } else if (packed == stride) {
            drawn = true;
        } else {
            m_paddedRows.assign(static_cast<std::size_t>(stride * height), 0);
            for (std::int64_t y = 0; y < height; ++y) {
                std::memcpy(m_paddedRows.data() + y * stride, rows + y * packed,
                            static_cast<std::size_t>(packed));
            }
            rows = m_paddedRows.data();
            drawn = true;
        }
        if (drawn) {
            SetStretchBltMode(dc, COLORONCOLOR);
            StretchDIBits(dc, 0, 0, client.right, client.bottom, 0, 0, static_cast<int>(width),
                          static_cast<int>(height), rows, frame->GetHeader(), DIB_RGB_COLORS, SRCCOPY);
        }
    }
    if (!drawn) {
        HBRUSH black = CreateSolidBrush(RGB(0, 0, 0));
        FillRect(dc, &client, black);
        DeleteObject(black);
    }
    EndPaint(hwnd, &paint);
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
        const CString stillPath = binFolder + L"/still.jpg";
        if (still->SetDefaultImage(stillPath) != 0) {
            // The module answers the same for both; the user needs to know which one to mend.
            if (PathFileExists(stillPath)) {
                LOG_AT(LOG_ERROR, "Still picture %s exists but cannot be decoded as a picture",
                       stillPath.ToUtf8().c_str());
            } else {
                LOG_AT(LOG_ERROR, "Still picture %s missing", stillPath.ToUtf8().c_str());
            }
        }
        (void)module->Start();
        CFrameOutput::Instance()->SetSourceModule(module);
    }
    (void)center->SetActive(SOURCE_IMAGE);
}

void CFrameLoop::StartPipeline(const CString& binFolder) {
    Stop();
    m_started = true;
    // Before the frame output exists: it reads the default picture once.
    m_pictureRegistered = RegisterDefaultPicture(binFolder + L"/DefaultPicture149.png");
    if (!m_pictureRegistered) LOG_AT(LOG_ERROR, "Default picture missing in %s", binFolder.ToUtf8().c_str());

    m_passes.SetGeneralEffectPool(GeneralEffectPool::Instance());
    // The text page draws while it exists and its effect is on; the hook asks it on every tick.
    m_passes.SetTextEffect(TextEffectFrameHook());
    // The scene panel's effects are drawn over every frame while they play.
    m_passes.SetSceneEffect(&m_sceneHook);
    m_modules.Install(m_passes);
    FrameNeighbours::Install(&m_passes);
    FrameNeighbours::Install(&m_panel);
    FrameNeighbours::Install(&m_login);
    StartPublishingEffectSettings();
    StartStillSource(binFolder);
}

bool CFrameLoop::StartForPanel(const CString& binFolder) {
    StartPipeline(binFolder);
    // Without the still-image module nothing above made the frame output; the panel's preview needs it.
    (void)CFrameOutput::Instance();
    if (!m_clock.Start(this)) {
        Stop();
        return false;
    }
    return true;
}

bool CFrameLoop::Start(const CString& binFolder) {
    StartPipeline(binFolder);
    WNDCLASS windowClass{};
    windowClass.lpfnWndProc = &CFrameLoop::PreviewProc;
    windowClass.lpszClassName = kPreviewClass;
    m_classRegistered = RegisterClass(&windowClass) != 0;
    constexpr DWORD kStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
    // The frame's client area is the preview's size.
    RECT window{0, 0, kPreviewWidth, kPreviewHeight};
    (void)AdjustWindowRectEx(&window, kStyle, FALSE, 0);
    m_preview = CreateWindowEx(0, kPreviewClass, product::kName, kStyle, CW_USEDEFAULT, CW_USEDEFAULT,
                               window.right - window.left, window.bottom - window.top, nullptr, nullptr,
                               nullptr, nullptr);
    if (m_preview == nullptr) {
        Stop();
        return false;
    }
    SetWindowLongPtr(m_preview, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    ShowWindow(m_preview, SW_SHOW);
    CFrameOutput::Instance()->AttachRenderWnd(m_preview);
    // On its own the loop has no render panel; the frame output's questions to one get the panel-less
    // answers.
    LOG_AT(LOG_INFO, "The frame loop runs without a render panel: frames go to its own preview window");
    FrameNeighbours::Install(&m_noRenderPanel);
    m_noRenderPanelInstalled = true;
    if (!m_clock.Start(this)) {
        Stop();
        return false;
    }
    return true;
}

void CFrameLoop::Stop() {
    if (!m_started) return;
    m_started = false;
    m_clock.Stop();
    m_recording.Stop();
    // The module's thread writes into the registry and the frame output knows its object: it goes first.
    if (m_stillSourceMade) CMySourceImageDll::Release();
    m_stillSourceMade = false;
    CFrameOutput::Release();
    if (m_preview != nullptr) {
        DestroyWindow(m_preview);
        m_preview = nullptr;
    }
    m_shown.Release();
    if (m_classRegistered) UnregisterClass(kPreviewClass, nullptr);
    m_classRegistered = false;
    CSourceAgentCenter::Release();
    FrameNeighbours::Install(static_cast<IFramePasses*>(nullptr));
    FrameNeighbours::Install(static_cast<IFrameShell*>(nullptr));
    FrameNeighbours::Install(static_cast<IFramePanels*>(nullptr));
    if (m_noRenderPanelInstalled && &FrameNeighbours::RenderPanel() == &m_noRenderPanel)
        FrameNeighbours::Install(static_cast<IFrameRenderPanel*>(nullptr));
    m_noRenderPanelInstalled = false;
    if (m_cameraPageShown) FrameNeighbours::PublishVideoSource(0);
    m_cameraPageShown = false;
    // The effect modules go before the mask pool their face tracker reads.
    m_modules.Uninstall();
    // The pools go with the loop that reads them: their workers are stopped and joined here.
    m_passes.SetGeneralEffectPool(nullptr);
    m_passes.SetTextEffect(nullptr);
    m_passes.SetSceneEffect(nullptr);
    if (GeneralEffectPool::Exists()) GeneralEffectPool::Instance()->SetClosing();
    GeneralEffectPool::Release();
    MaskEffectPool::Release();
    if (m_pictureRegistered) UnregisterBitmapResource(IDB_DEFAULT_PICTURE);
    m_pictureRegistered = false;
}

int CFrameLoop::CPanelStandIn::ShowMessageBox(HWND parent, const CString& text, const CString& caption,
                                              UINT type) {
    LOG_AT(LOG_ERROR, "Message box %s: %s", caption.ToUtf8().c_str(), text.ToUtf8().c_str());
    return CMessageBoxEx::Show(parent, text.GetString(), caption.GetString(), type);
}

void CFrameLoop::ShowCameraPage(bool camera) {
    m_cameraPageShown = camera;
    FrameNeighbours::PublishVideoSource(camera ? SOURCE_CMD_CAMERA : 0);
    (void)CSourceAgentCenter::Instance()->SetActive(camera ? SOURCE_CAMERA : SOURCE_IMAGE);
}
