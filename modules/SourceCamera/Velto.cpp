// The camera source module: the capture devices of a device folder (a setting: [Devices] Folder= in Velto.ini
// beside the module, /dev by default), read through libv4l2, which converts every device's format to 24-bit
// BGR. Devices whose name contains a fragment of the excluded list (other programs' virtual cameras) are
// skipped. While the source runs, its thread reads the first usable device at the size the program asks for
// and delivers each picture, bottom-up and scaled to that size, into the slot.
#include <dlfcn.h>
#include <fcntl.h>
#include <libv4l2.h>
#include <linux/videodev2.h>
#include <sys/select.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include "modules/SourceCamera/DeviceFilter.h"
#include "modules/common/ExportCheck.h"
#include "modules/common/ModuleExport.h"
#include "modules/common/PackedPicture.h"
#include "modules/common/SourceModuleBase.h"
#include "platform/base/TextConv.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Objects.h"
#include "platform/gdi/Scaler.h"
#include "platform/gdi/TextHook.h"
#include "platform/gdi/TextLayout.h"
#include "platform/ui/Painting.h"
#include "platform/ui/WindowMessages.h"

namespace {

namespace fs = std::filesystem;

struct CameraDevice {
    std::string path;
    std::string name;
};

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

// The folder this module was loaded from.
fs::path ModuleFolder() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&ModuleFolder), &info) == 0 || info.dli_fname == nullptr) return {};
    return fs::path(info.dli_fname).parent_path();
}

// The device folder: "Folder=" of the [Devices] section of Velto.ini beside the module, else /dev.
std::string DeviceFolderSetting() {
    std::ifstream ini(ModuleFolder() / "Velto.ini");
    std::string line;
    bool inSection = false;
    while (std::getline(ini, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty() && line.front() == '[') {
            inSection = Lower(line) == "[devices]";
            continue;
        }
        const std::size_t equals = line.find('=');
        if (inSection && equals != std::string::npos && Lower(line.substr(0, equals)) == "folder") {
            const std::string value = line.substr(equals + 1);
            if (!value.empty()) return value;
        }
    }
    return "/dev";
}

class CV4l2Fd {
public:
    explicit CV4l2Fd(const std::string& path) : m_fd(v4l2_open(path.c_str(), O_RDWR | O_NONBLOCK)) {}
    ~CV4l2Fd() {
        if (m_fd >= 0) v4l2_close(m_fd);
    }
    CV4l2Fd(const CV4l2Fd&) = delete;
    CV4l2Fd& operator=(const CV4l2Fd&) = delete;
    int Get() const { return m_fd; }
    bool Valid() const { return m_fd >= 0; }

private:
    int m_fd;
};

int Ioctl(int fd, unsigned long request, void* argument) {
    int rc = 0;
    do {
        rc = v4l2_ioctl(fd, request, argument);
    } while (rc < 0 && errno == EINTR);
    return rc;
}

// The capture devices of folder ("video*" entries that answer as video capture devices), by path, without the
// excluded ones.
std::vector<CameraDevice> EnumerateDevices(const std::string& folder,
                                           const std::vector<std::string>& excluded) {
    std::vector<std::string> candidates;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        if (it->path().filename().string().rfind("video", 0) == 0) candidates.push_back(it->path().string());
    }
    std::sort(candidates.begin(), candidates.end());
    std::vector<CameraDevice> devices;
    for (const std::string& path : candidates) {
        CV4l2Fd fd(path);
        if (!fd.Valid()) continue;
        v4l2_capability caps{};
        if (Ioctl(fd.Get(), VIDIOC_QUERYCAP, &caps) != 0) continue;
        const std::uint32_t capabilities =
            (caps.capabilities & V4L2_CAP_DEVICE_CAPS) ? caps.device_caps : caps.capabilities;
        if (!(capabilities & V4L2_CAP_VIDEO_CAPTURE)) continue;
        const std::string name(reinterpret_cast<const char*>(caps.card),
                               strnlen(reinterpret_cast<const char*>(caps.card), sizeof caps.card));
        if (modules::IsExcludedDevice(name, excluded)) continue;
        devices.push_back({path, name});
    }
    return devices;
}

class CCameraSource : public modules::CSourceModuleBase {
public:
    CCameraSource() : CSourceModuleBase(L"VeltoPanel", nullptr) {}

    void Release() override;

    void SetDevices(std::vector<CameraDevice> devices) {
        {
            std::lock_guard<std::mutex> lock(m_lock);
            m_devices = std::move(devices);
        }
        if (HWND panel = GetPanelWindow()) InvalidateRect(panel, nullptr, TRUE);
    }

protected:
    void PaintPanel(HDC dc, const RECT& client) override;
    bool OnPanelMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
    void OnProducerStart() override { OpenDevice(); }
    void OnProducerEnd() override { m_device.reset(); }
    bool ProduceFrame(std::vector<std::uint8_t>& out, int width, int height) override;

private:
    void OpenDevice();

    std::mutex m_lock;
    std::vector<CameraDevice> m_devices;
    std::unique_ptr<CV4l2Fd> m_device;
    int m_deviceWidth = 0;
    int m_deviceHeight = 0;
    int m_deviceStride = 0;
    std::vector<std::uint8_t> m_raw;
    std::vector<std::uint8_t> m_bottomUp;
};

void CCameraSource::OpenDevice() {
    std::string path;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        if (m_devices.empty()) return;
        path = m_devices.front().path;
    }
    auto device = std::make_unique<CV4l2Fd>(path);
    if (!device->Valid()) return;
    int width = 0, height = 0;
    GetFrameSize(&width, &height);
    v4l2_format format{};
    format.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    format.fmt.pix.width = static_cast<std::uint32_t>(width);
    format.fmt.pix.height = static_cast<std::uint32_t>(height);
    format.fmt.pix.pixelformat = V4L2_PIX_FMT_BGR24;
    format.fmt.pix.field = V4L2_FIELD_ANY;
    if (Ioctl(device->Get(), VIDIOC_S_FMT, &format) != 0 ||
        format.fmt.pix.pixelformat != V4L2_PIX_FMT_BGR24) {
        return;
    }
    // The device may give another size than asked; the pictures are scaled to the slot's size.
    m_deviceWidth = static_cast<int>(format.fmt.pix.width);
    m_deviceHeight = static_cast<int>(format.fmt.pix.height);
    m_deviceStride = std::max<int>(static_cast<int>(format.fmt.pix.bytesperline), m_deviceWidth * 3);
    if (m_deviceWidth < 1 || m_deviceHeight < 1) return;
    const std::size_t imageSize =
        std::max<std::size_t>(format.fmt.pix.sizeimage, std::size_t(m_deviceStride) * m_deviceHeight);
    m_raw.assign(imageSize, 0);
    m_bottomUp.assign(std::size_t(m_deviceWidth) * m_deviceHeight * 3, 0);
    m_device = std::move(device);
}

bool CCameraSource::ProduceFrame(std::vector<std::uint8_t>& out, int width, int height) {
    if (!m_device) return false;
    // Waits at most one tick for the next picture, so a stop is never held up.
    fd_set readable;
    FD_ZERO(&readable);
    FD_SET(m_device->Get(), &readable);
    timeval timeout{0, modules::kTickMs * 1000};
    if (select(m_device->Get() + 1, &readable, nullptr, nullptr, &timeout) <= 0) return false;
    const ssize_t got = v4l2_read(m_device->Get(), m_raw.data(), m_raw.size());
    if (got < static_cast<ssize_t>(std::size_t(m_deviceStride) * (m_deviceHeight - 1) + m_deviceWidth * 3)) {
        return false;
    }
    const std::size_t row = std::size_t(m_deviceWidth) * 3;
    for (int y = 0; y < m_deviceHeight; ++y) {
        std::memcpy(m_bottomUp.data() + std::size_t(m_deviceHeight - 1 - y) * row,
                    m_raw.data() + std::size_t(y) * m_deviceStride, row);
    }
    if (m_deviceWidth == width && m_deviceHeight == height) {
        std::memcpy(out.data(), m_bottomUp.data(), out.size());
        return true;
    }
    return gdi::ScalePackedBgr24(m_bottomUp.data(), m_deviceWidth, m_deviceHeight, out.data(), width, height,
                                 gdi::PackedScale::Smooth);
}

std::vector<CameraDevice> CurrentDevices();

// The panel says which camera feeds the source, or plainly that none was found.
void CCameraSource::PaintPanel(HDC dc, const RECT& client) {
    std::wstring notice;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        if (m_devices.empty()) {
            notice =
                L"没有找到摄像头。\n请连接摄像头后再点预览画面下方的“打开摄像头”按钮，或改用图片、媒体文件。";
        } else {
            notice = L"摄像头：" + text::Utf8ToWide(m_devices.front().name);
        }
    }
    const HFONT font = PanelFont();
    const HGDIOBJ oldFont = font != nullptr ? SelectObject(dc, font) : nullptr;
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, modules::kPanelTextColour);
    RECT box{client.left + 12, client.top + 16, client.right - 12, client.bottom - 12};
    DrawText(dc, notice.c_str(), -1, &box, DT_WORDBREAK);
    if (oldFont != nullptr) SelectObject(dc, oldFont);
}

bool CCameraSource::OnPanelMessage(UINT message, WPARAM wParam, LPARAM /*lParam*/, LRESULT& /*result*/) {
    // Each time the page is shown the devices are counted again, so a camera plugged in since shows up.
    if (message == WM_SHOWWINDOW && wParam != 0) SetDevices(CurrentDevices());
    return false;
}

std::mutex g_objectLock;
CCameraSource* g_object = nullptr;
std::string g_excluded;
std::wstring g_userName;
HWND g_renderWnd = nullptr;

std::vector<CameraDevice> CurrentDevices() {
    std::string excluded;
    {
        std::lock_guard<std::mutex> lock(g_objectLock);
        excluded = g_excluded;
    }
    return EnumerateDevices(DeviceFolderSetting(), modules::SplitDeviceFragments(excluded));
}

void CCameraSource::Release() {
    {
        std::lock_guard<std::mutex> lock(g_objectLock);
        g_object = nullptr;
    }
    CSourceModuleBase::Release();
}

}  // namespace

VEXA_MODULE_EXPORT ISourceModule* GetSourceCameraInterface() {
    std::vector<CameraDevice> devices = CurrentDevices();
    std::lock_guard<std::mutex> lock(g_objectLock);
    if (g_object == nullptr) g_object = new CCameraSource();
    g_object->SetDevices(std::move(devices));
    return g_object;
}

// The number of usable capture devices, counted afresh.
VEXA_MODULE_EXPORT int DeviceNumber() {
    std::vector<CameraDevice> devices = CurrentDevices();
    const int count = static_cast<int>(devices.size());
    std::lock_guard<std::mutex> lock(g_objectLock);
    if (g_object != nullptr) g_object->SetDevices(std::move(devices));
    return count;
}

// The render panel, where a full camera module would show its own messages.
VEXA_MODULE_EXPORT void SetRenderWnd(HWND renderWnd) {
    std::lock_guard<std::mutex> lock(g_objectLock);
    g_renderWnd = renderWnd;
}

VEXA_MODULE_EXPORT void SetExcludeDevices(const wchar_t* fragments) {
    std::string list = modules::ModulePathText(fragments);
    std::lock_guard<std::mutex> lock(g_objectLock);
    g_excluded = std::move(list);
}

// The name under which our own virtual camera would appear among the devices; nothing to skip here, as ours
// is no capture device of this machine.
VEXA_MODULE_EXPORT void SetVexaVirtualCameraName(const wchar_t* /*name*/) {}

VEXA_MODULE_EXPORT void SetUserName(const wchar_t* name) {
    std::lock_guard<std::mutex> lock(g_objectLock);
    g_userName = name != nullptr ? name : L"";
}

// Every export of the list is defined here with its listed type.
#define MODULE_EXPORT VEXA_CHECK_EXPORT
#include "interfaces/SourceCameraExports.def"
