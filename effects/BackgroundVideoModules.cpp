#include "effects/BackgroundVideoModules.h"

#include <cwctype>

#include "core/Logger.h"
#include "core/UserSettings.h"
#include "video/FrameNeighbours.h"

namespace {

constexpr int kInitWidth = 480;
constexpr int kInitHeight = 360;

// Each wrapper's module and the texts of its missing-module path.
constexpr EffectModuleInfo kDoubleImageModule{L"DoubleImage/Twofal.dll", 870, nullptr, "MyDoubleImageDll"};
constexpr EffectModuleInfo kXRayModule{L"XRay/OsselDll.dll", 941, "LoadLibrary OsselDll.dll error.",
                                       "MyXRAYDll"};
constexpr EffectModuleInfo kDigImageModule{L"DigImage/Quibrel.dll", 869, nullptr, "MyDigImageDll"};

std::vector<wchar_t> WritableCopy(const CString& text) {
    const wchar_t* chars = text.GetString();
    std::vector<wchar_t> copy(chars, chars + text.GetLength());
    copy.push_back(L'\0');
    return copy;
}

bool EndsWithNoCase(const CString& path, const wchar_t* suffix) {
    const int n = int(std::wcslen(suffix));
    return path.GetLength() >= n && path.Right(n).CompareNoCase(suffix) == 0;
}

}  // namespace

bool IsPictureBackground(const CString& path, bool withJpeg) {
    return EndsWithNoCase(path, L"jpg") || EndsWithNoCase(path, L"bmp") || EndsWithNoCase(path, L"gif") ||
           (withJpeg && EndsWithNoCase(path, L"jpeg"));
}

// ---- shared part

CBackgroundVideoWrapper::~CBackgroundVideoWrapper() {
    // The player holds this wrapper as its listener: the video stops before the wrapper goes.
    StopBackgroundVideo();
}

void CBackgroundVideoWrapper::SetBkVideoSize(int width, int height) {
    m_bkWidth.store(width);
    m_bkHeight.store(height);
}

void CBackgroundVideoWrapper::OnVideo(int, int, const BYTE* pixels, int size) {
    if (pixels == nullptr || !m_loaded.load()) return;
    if (!EffectEnabled()) return;
    if (WantsFrames() == 0) return;
    // The modules only read the picture; their export takes a plain pointer.
    PassFrame(const_cast<BYTE*>(pixels), size, m_bkWidth.load(), m_bkHeight.load());
}

void CBackgroundVideoWrapper::PlayBackgroundVideo(const CString& path, bool mute) {
    int width = 0, height = 0;
    CString file = path;
    (void)FrameNeighbours::Media().PlayVideoFile(file, this, &width, &height, mute);
    m_videoStarted = true;
    SetBkVideoSize(width, height);
}

void CBackgroundVideoWrapper::StopBackgroundVideo() {
    if (m_videoStarted) FrameNeighbours::Media().StopVideoFile();
    m_videoStarted = false;
}

// ---- double image

CMyDoubleImageDll::CMyDoubleImageDll() {
    m_module.AddTable(m_exports.Table());
    if (Load() == 0) m_loaded = 1;
}

CMyDoubleImageDll::~CMyDoubleImageDll() {
    StopBackgroundVideo();
    if (m_loaded && m_exports.DoubleImageUnInit != nullptr) m_exports.DoubleImageUnInit();
    Unload();
}

int CMyDoubleImageDll::Load() {
    if (!OpenEffectModule(m_module, kDoubleImageModule)) return -1;
    if (m_exports.DoubleImageInit != nullptr) (void)m_exports.DoubleImageInit(kInitWidth, kInitHeight);
    return 0;
}

int CMyDoubleImageDll::Reinit(int width, int height) {
    if ((width != m_width || height != m_height) && m_loaded) {
        if (m_exports.DoubleImageUnInit != nullptr) m_exports.DoubleImageUnInit();
        if (m_exports.DoubleImageInit != nullptr) (void)m_exports.DoubleImageInit(width, height);
        (void)ApplyMaskFile();
        ApplyBackground();
        m_width = width;
        m_height = height;
    }
    return m_loaded;
}

void CMyDoubleImageDll::Unload() {
    m_module.Close();
    m_loaded = 0;
}

int CMyDoubleImageDll::ApplyMaskFile() {
    if (!m_loaded || m_exports.DoubleImageSetMaskFileName == nullptr) return -1;
    std::vector<wchar_t> path = WritableCopy(UserSettings::Instance()->GetDoubleImageMaskPathCopy());
    return m_exports.DoubleImageSetMaskFileName(path.data());
}

int CMyDoubleImageDll::SetBGFileName(const CString& path) {
    if (!m_loaded || m_exports.DoubleImageSetBGFileName == nullptr) return -1;
    std::vector<wchar_t> copy = WritableCopy(path);
    return m_exports.DoubleImageSetBGFileName(copy.data());
}

void CMyDoubleImageDll::SetIsSetBKFrame(int on) {
    if (m_loaded && m_exports.DoubleImageSetIsSetBKFrame != nullptr) m_exports.DoubleImageSetIsSetBKFrame(on);
}

void CMyDoubleImageDll::ApplyBackground() {
    if (!m_loaded) return;
    UserSettings* settings = UserSettings::Instance();
    const CString path = settings->GetDoubleImageBGPathCopy();
    // An empty path is neither a picture nor a video: nothing is played for it.
    if (path.IsEmpty()) return;
    if (IsPictureBackground(path, false)) {
        std::vector<wchar_t> copy = WritableCopy(path);
        const int result = m_exports.DoubleImageSetBGFileName != nullptr
                               ? m_exports.DoubleImageSetBGFileName(copy.data())
                               : -1;
        if (m_exports.DoubleImageSetIsSetBKFrame != nullptr) m_exports.DoubleImageSetIsSetBKFrame(0);
        settings->SetDoubleImageIsSetBKFrame(0);
        if (result == 0) {
            FrameNeighbours::Media().StopVideoFile();
            SetBkVideoSize(0, 0);
        }
    } else {
        if (m_exports.DoubleImageSetIsSetBKFrame != nullptr) m_exports.DoubleImageSetIsSetBKFrame(1);
        settings->SetDoubleImageIsSetBKFrame(1);
        PlayBackgroundVideo(path, settings->GetBGMute() == 1);
    }
}

void CMyDoubleImageDll::GetFrame(BYTE* pixels) {
    if (m_loaded && m_exports.DoubleImageGetFrame != nullptr) m_exports.DoubleImageGetFrame(pixels);
}
void CMyDoubleImageDll::SetMode(int mode) {
    if (m_loaded && m_exports.DoubleImageSetMode != nullptr) m_exports.DoubleImageSetMode(mode);
}
void CMyDoubleImageDll::SetHorizontalAddValue(int value) {
    if (m_loaded && m_exports.DoubleImageSetHorizontalAddValue != nullptr)
        m_exports.DoubleImageSetHorizontalAddValue(value);
}
void CMyDoubleImageDll::SetVerticalAddValue(int value) {
    if (m_loaded && m_exports.DoubleImageSetVerticalAddValue != nullptr)
        m_exports.DoubleImageSetVerticalAddValue(value);
}
void CMyDoubleImageDll::SetZoomValue(int value) {
    if (m_loaded && m_exports.DoubleImageSetZoomValue != nullptr) m_exports.DoubleImageSetZoomValue(value);
}
void CMyDoubleImageDll::SetAlphaValue(int value) {
    if (m_loaded && m_exports.DoubleImageSetAlphaValue != nullptr) m_exports.DoubleImageSetAlphaValue(value);
}
int CMyDoubleImageDll::GetIsSetBKFrame() {
    return m_loaded && m_exports.DoubleImageGetIsSetBKFrame != nullptr
               ? m_exports.DoubleImageGetIsSetBKFrame()
               : 0;
}
bool CMyDoubleImageDll::EffectEnabled() const {
    return UserSettings::Instance()->GetEnableDoubleImage() != 0;
}
int CMyDoubleImageDll::WantsFrames() {
    return GetIsSetBKFrame();
}
void CMyDoubleImageDll::PassFrame(BYTE* pixels, int size, int width, int height) {
    if (m_exports.DoubleImageSetBkFrame != nullptr)
        m_exports.DoubleImageSetBkFrame(pixels, size, width, height);
}

// ---- x-ray

CMyXRAYDll::CMyXRAYDll() {
    m_module.AddTable(m_exports.Table());
    if (Load() == 0) m_loaded = 1;
}

CMyXRAYDll::~CMyXRAYDll() {
    StopBackgroundVideo();
    if (m_loaded && m_exports.XRay_UnInitialize != nullptr) m_exports.XRay_UnInitialize();
    Unload();
}

int CMyXRAYDll::Load() {
    if (!OpenEffectModule(m_module, kXRayModule)) return -1;
    if (m_exports.XRay_Initialize != nullptr) (void)m_exports.XRay_Initialize(kInitWidth, kInitHeight);
    return 0;
}

int CMyXRAYDll::Reinit(int width, int height) {
    if ((width != m_width || height != m_height) && m_loaded) {
        if (m_exports.XRay_UnInitialize != nullptr) m_exports.XRay_UnInitialize();
        if (m_exports.XRay_Initialize != nullptr) (void)m_exports.XRay_Initialize(width, height);
        ApplyBackground();
        m_width = width;
        m_height = height;
    }
    return m_loaded;
}

void CMyXRAYDll::Unload() {
    m_module.Close();
    m_loaded = 0;
}

void CMyXRAYDll::ApplyBackground() {
    if (!m_loaded) return;
    UserSettings* settings = UserSettings::Instance();
    const CString path = settings->GetEnableyBGPathCopy();
    if (path.IsEmpty()) return;
    if (IsPictureBackground(path, true)) {
        std::vector<wchar_t> copy = WritableCopy(path);
        if (m_exports.XRay_SetBackImage != nullptr) (void)m_exports.XRay_SetBackImage(copy.data());
        settings->SetEnableyBGPath(path);
        if (m_exports.XRay_SetIsSetBKFrame != nullptr) m_exports.XRay_SetIsSetBKFrame(0);
        settings->SetXRAYIsBkframe(0);
        FrameNeighbours::Media().StopVideoFile();
        SetBkVideoSize(0, 0);
    } else {
        if (m_exports.XRay_SetIsSetBKFrame != nullptr) m_exports.XRay_SetIsSetBKFrame(1);
        settings->SetXRAYIsBkframe(1);
        settings->SetEnableyBGPath(path);
        PlayBackgroundVideo(path, true);
    }
}

void CMyXRAYDll::GetFrame(BYTE* pixels) {
    if (m_loaded && m_exports.XRay_GetFrame != nullptr) m_exports.XRay_GetFrame(pixels);
}
void CMyXRAYDll::Reverse(int on) {
    if (m_loaded && m_exports.XRay_Reverse != nullptr) m_exports.XRay_Reverse(on);
}
void CMyXRAYDll::SetAlpha(int value) {
    if (m_loaded && m_exports.XRay_SetAlpha != nullptr) m_exports.XRay_SetAlpha(value);
}
void CMyXRAYDll::SetModel(int model, int a, int b, int c) {
    if (m_loaded && m_exports.XRay_SetModel != nullptr) m_exports.XRay_SetModel(model, a, b, c);
}
void CMyXRAYDll::SetProperty1(int value) {
    if (m_loaded && m_exports.XRay_SetProperty1 != nullptr) m_exports.XRay_SetProperty1(value);
}
void CMyXRAYDll::SetProperty2(int value) {
    if (m_loaded && m_exports.XRay_SetProperty2 != nullptr) m_exports.XRay_SetProperty2(value);
}
void CMyXRAYDll::SetProperty3(int value) {
    if (m_loaded && m_exports.XRay_SetProperty3 != nullptr) m_exports.XRay_SetProperty3(value);
}
int CMyXRAYDll::GetIsSetBKFrame() {
    return m_loaded && m_exports.XRay_GetIsSetBKFrame != nullptr ? m_exports.XRay_GetIsSetBKFrame() : 0;
}
bool CMyXRAYDll::EffectEnabled() const {
    return UserSettings::Instance()->GetEnableXRAY() != 0;
}
int CMyXRAYDll::WantsFrames() {
    return GetIsSetBKFrame();
}
void CMyXRAYDll::PassFrame(BYTE* pixels, int size, int width, int height) {
    if (m_exports.XRay_SetBkFrame != nullptr) m_exports.XRay_SetBkFrame(pixels, size, width, height);
}

// ---- background replacement

CMyDigImageDll::CMyDigImageDll() {
    m_module.AddTable(m_exports.Table());
    if (Load() == 0) m_loaded = 1;
}

CMyDigImageDll::~CMyDigImageDll() {
    StopBackgroundVideo();
    if (m_loaded && m_exports.DigImageUnInit != nullptr) m_exports.DigImageUnInit();
    Unload();
}

int CMyDigImageDll::Load() {
    if (!OpenEffectModule(m_module, kDigImageModule)) return -1;
    if (m_exports.DigImageInit != nullptr) (void)m_exports.DigImageInit(kInitWidth, kInitHeight);
    return 0;
}

int CMyDigImageDll::Reinit(int width, int height) {
    if ((width != m_width || height != m_height) && m_loaded) {
        if (m_exports.DigImageUnInit != nullptr) m_exports.DigImageUnInit();
        if (m_exports.DigImageInit != nullptr) (void)m_exports.DigImageInit(width, height);
        m_width = width;
        m_height = height;
        ApplyBackground();
    }
    return m_loaded;
}

void CMyDigImageDll::Unload() {
    m_module.Close();
    m_loaded = 0;
}

void CMyDigImageDll::ApplyBackground() {
    if (!m_loaded) return;
    UserSettings* settings = UserSettings::Instance();
    const CString path = settings->GetDigImageBGPathCopy();
    if (path.IsEmpty()) return;
    // The captured scene is handed on only when it holds a whole picture of the module's size: the module
    // reads width x height x 3 bytes from it.
    const BYTE* captured = settings->GetDigImageCapBG();
    const std::uint64_t needed = std::uint64_t(m_width) * std::uint64_t(m_height) * 3;
    if (captured != nullptr && m_exports.DigImageSetCapBG != nullptr) {
        if (std::uint64_t(settings->GetDigImageCapBGSize()) >= needed) {
            m_exports.DigImageSetCapBG(const_cast<BYTE*>(captured), m_width, m_height);
        } else {
            LOG_AT(LOG_ERROR, "MyDigImageDll: the captured scene (%zu bytes) is not a %d x %d picture.",
                   settings->GetDigImageCapBGSize(), m_width, m_height);
        }
    }
    if (IsPictureBackground(path, false)) {
        std::vector<wchar_t> copy = WritableCopy(path);
        const int result =
            m_exports.DigImageSetBGFileName != nullptr ? m_exports.DigImageSetBGFileName(copy.data()) : -1;
        if (result == 0) {
            if (m_exports.DigImageSetIsSetBKFrame != nullptr) m_exports.DigImageSetIsSetBKFrame(0);
            FrameNeighbours::Media().StopVideoFile();
            SetBkVideoSize(0, 0);
            m_backgroundReady = 1;
        }
    } else {
        if (m_exports.DigImageSetIsSetBKFrame != nullptr) m_exports.DigImageSetIsSetBKFrame(1);
        PlayBackgroundVideo(path, true);
    }
}

void CMyDigImageDll::GetFrame(BYTE* pixels) {
    if (m_loaded && m_exports.DigImageGetFrame != nullptr) m_exports.DigImageGetFrame(pixels);
}
void CMyDigImageDll::SetThresholdValue(int value) {
    if (m_loaded && m_exports.DigImageSetThresholdValue != nullptr)
        m_exports.DigImageSetThresholdValue(value);
}
void CMyDigImageDll::SetVirtualValue(int value) {
    if (m_loaded && m_exports.DigImageSetVirtualValue != nullptr) m_exports.DigImageSetVirtualValue(value);
}
void CMyDigImageDll::SetAlphaValue(int value) {
    if (m_loaded && m_exports.DigImageSetAlphaValue != nullptr) m_exports.DigImageSetAlphaValue(value);
}
void CMyDigImageDll::SetQuality(int value) {
    if (m_loaded && m_exports.DigImageSetQuality != nullptr) m_exports.DigImageSetQuality(value);
}
void CMyDigImageDll::SetDelShadow(int value) {
    if (m_loaded && m_exports.DigImageSetDelShadow != nullptr) m_exports.DigImageSetDelShadow(value);
}
int CMyDigImageDll::GetIsSetBKFrame() {
    return m_loaded && m_exports.DigImageGetIsSetBKFrame != nullptr ? m_exports.DigImageGetIsSetBKFrame() : 0;
}
void CMyDigImageDll::SetIsSetBKFrame(int video) {
    if (m_loaded && m_exports.DigImageSetIsSetBKFrame != nullptr) m_exports.DigImageSetIsSetBKFrame(video);
}
int CMyDigImageDll::SetBGFileName(const CString& path) {
    if (!m_loaded || m_exports.DigImageSetBGFileName == nullptr) return -1;
    std::vector<wchar_t> copy = WritableCopy(path);
    return m_exports.DigImageSetBGFileName(copy.data());
}
int CMyDigImageDll::SetCapBG(const BYTE* pixels, std::size_t size, int width, int height) {
    if (!m_loaded || m_exports.DigImageSetCapBG == nullptr || pixels == nullptr || width <= 0 || height <= 0)
        return -1;
    if (std::uint64_t(size) != std::uint64_t(width) * std::uint64_t(height) * 3) return -1;
    m_exports.DigImageSetCapBG(const_cast<BYTE*>(pixels), width, height);
    return 0;
}
bool CMyDigImageDll::EffectEnabled() const {
    return UserSettings::Instance()->GetEnableDigImage() != 0;
}
int CMyDigImageDll::WantsFrames() {
    return GetIsSetBKFrame();
}
void CMyDigImageDll::PassFrame(BYTE* pixels, int size, int width, int height) {
    if (m_exports.DigImageSetBkFrame != nullptr) m_exports.DigImageSetBkFrame(pixels, size, width, height);
}
