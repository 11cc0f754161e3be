// The slide-show source module: shows the pictures of the photo folder in turn, each for five seconds, the
// last second of each a cross-fade into the next, scaled to the size the program asks for and delivered once
// per frame tick while the source runs. The folder is read again after every round, so new photos join the
// show. Its panel makes the thumbnails of new photos in the folder's "PicThumb" (WM_USER_ADD_PICTURE), and
// with the update flag set the show makes the missing ones itself.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <mutex>
#include <string>
#include <system_error>
#include <vector>

#include "interfaces/PictureRecord.h"
#include "modules/common/ModuleExport.h"
#include "modules/common/PackedPicture.h"
#include "modules/common/SourceModuleBase.h"
#include "platform/base/TextConv.h"
#include "platform/image/ImageEncoder.h"
#include "platform/image/ImageView.h"
#include "platform/ui/Window.h"

namespace {

namespace fs = std::filesystem;

constexpr int kShowTicks = 120;  // five seconds a picture at the tick rate
constexpr int kFadeTicks = 24;   // of which the last second fades into the next picture
constexpr int kThumbWidth = 120;
constexpr int kThumbHeight = 90;
constexpr char kThumbFolder[] = "PicThumb";

bool IsPictureName(const fs::path& path) {
    std::string ext = path.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return ext == ".jpg" || ext == ".jpeg" || ext == ".png" || ext == ".bmp" || ext == ".gif" ||
           ext == ".tga";
}

// The pictures directly in folder, by name.
std::vector<std::string> ListPictures(const std::string& folder) {
    std::vector<std::string> pictures;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        std::error_code typeError;
        if (it->is_regular_file(typeError) && IsPictureName(it->path()))
            pictures.push_back(it->path().string());
    }
    std::sort(pictures.begin(), pictures.end());
    return pictures;
}

// A thumbnail of the picture at source, written as a JPEG at target (its folder made when missing).
bool WriteThumbnail(const std::string& source, const std::string& target) {
    modules::PackedPicture picture;
    if (!modules::LoadPackedPicture(source, picture)) return false;
    std::vector<std::uint8_t> thumb(std::size_t(kThumbWidth) * kThumbHeight * 3);
    if (!modules::ScalePackedPicture(picture, kThumbWidth, kThumbHeight, thumb.data())) return false;
    std::error_code error;
    fs::create_directories(fs::path(target).parent_path(), error);
    const auto view = image::ImageView::Bgr24BottomUp(thumb.data(), kThumbWidth, kThumbHeight);
    return static_cast<bool>(image::SaveJpeg(target, view, 90));
}

std::string RecordText(const char16_t* text) {
    std::size_t length = 0;
    while (length < modules::kRecordTextUnits && text[length] != 0) ++length;
    const std::wstring wide = text::Utf16ToWide(std::u16string_view(text, length));
    return modules::ModulePathText(wide.c_str());
}

LRESULT PanelProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

class CSlideShowSource : public modules::CSourceModuleBase {
public:
    CSlideShowSource() : CSourceModuleBase(L"BriselPanel", &PanelProc) {}

    void Release() override;

    void SetPhotoFolder(const std::string& folder) {
        std::lock_guard<std::mutex> lock(m_lock);
        if (folder == m_folder) return;
        m_folder = folder;
        m_pictures.clear();
        m_index = 0;
        m_tick = 0;
        m_current = {};
        m_next = {};
    }
    void SetUpdateThumbs(bool update) {
        std::lock_guard<std::mutex> lock(m_lock);
        m_updateThumbs = update;
    }

protected:
    bool ProduceFrame(std::vector<std::uint8_t>& out, int width, int height) override;

private:
    // Reads the folder again; the caller holds the lock.
    void Rescan();
    // The picture at index of the current list, loaded; empty when none can be read.
    modules::PackedPicture LoadAt(std::size_t& index);

    std::mutex m_lock;
    std::string m_folder;
    bool m_updateThumbs = false;
    std::vector<std::string> m_pictures;
    std::size_t m_index = 0;
    int m_tick = 0;
    modules::PackedPicture m_current;
    modules::PackedPicture m_next;
    std::vector<std::uint8_t> m_currentScaled;
    std::vector<std::uint8_t> m_nextScaled;
};

void CSlideShowSource::Rescan() {
    m_pictures = ListPictures(m_folder);
    if (!m_updateThumbs) return;
    for (const std::string& picture : m_pictures) {
        const fs::path path(picture);
        const fs::path thumb = path.parent_path() / kThumbFolder / path.filename().replace_extension(".jpg");
        std::error_code error;
        if (!fs::exists(thumb, error)) (void)WriteThumbnail(picture, thumb.string());
    }
}

modules::PackedPicture CSlideShowSource::LoadAt(std::size_t& index) {
    // A file that cannot be read is passed over.
    for (std::size_t tried = 0; tried < m_pictures.size(); ++tried) {
        index %= m_pictures.size();
        modules::PackedPicture picture;
        if (modules::LoadPackedPicture(m_pictures[index], picture)) return picture;
        ++index;
    }
    return {};
}

bool CSlideShowSource::ProduceFrame(std::vector<std::uint8_t>& out, int width, int height) {
    std::lock_guard<std::mutex> lock(m_lock);
    if (m_folder.empty()) return false;
    if (m_current.Empty()) {
        Rescan();
        if (m_pictures.empty()) return false;
        m_index = 0;
        m_current = LoadAt(m_index);
        if (m_current.Empty()) return false;
        m_currentScaled.clear();
        m_next = {};
        m_tick = 0;
    }
    if (m_tick >= kShowTicks) {
        // The next picture takes over; after the last one the folder is read again.
        m_current = std::move(m_next);
        m_currentScaled = std::move(m_nextScaled);
        m_next = {};
        m_nextScaled.clear();
        m_tick = 0;
        if (m_current.Empty()) return false;
    }
    const std::size_t length = out.size();
    if (m_currentScaled.size() != length) {
        m_currentScaled.resize(length);
        if (!modules::ScalePackedPicture(m_current, width, height, m_currentScaled.data())) return false;
    }
    const int fadeStart = kShowTicks - kFadeTicks;
    if (m_tick == fadeStart && m_next.Empty()) {
        std::size_t next = m_index + 1;
        if (next >= m_pictures.size()) {
            Rescan();
            next = 0;
        }
        if (!m_pictures.empty()) {
            m_next = LoadAt(next);
            m_index = next;
        }
        m_nextScaled.clear();
    }
    ++m_tick;
    if (m_tick <= fadeStart || m_next.Empty()) {
        std::copy(m_currentScaled.begin(), m_currentScaled.end(), out.begin());
        // A single picture simply stays.
        if (m_tick >= kShowTicks && m_next.Empty()) m_tick = fadeStart;
        return true;
    }
    if (m_nextScaled.size() != length) {
        m_nextScaled.resize(length);
        if (!modules::ScalePackedPicture(m_next, width, height, m_nextScaled.data()))
            m_nextScaled.assign(length, 0);
    }
    // A smooth (cosine) blend from the current picture to the next.
    const double d = double(m_tick - fadeStart) / kFadeTicks;
    const double f = (1.0 - std::cos(std::min(d, 1.0) * 3.14159265358979)) * 0.5;
    const int weight = static_cast<int>(f * 256.0 + 0.5);
    const std::uint8_t* from = m_currentScaled.data();
    const std::uint8_t* to = m_nextScaled.data();
    for (std::size_t i = 0; i < length; ++i) {
        out[i] = static_cast<std::uint8_t>((from[i] * (256 - weight) + to[i] * weight) >> 8);
    }
    return true;
}

std::mutex g_objectLock;
CSlideShowSource* g_object = nullptr;
std::string g_photoFolder;
bool g_updateThumbs = false;
std::wstring g_userFolder;
std::wstring g_userName;

void CSlideShowSource::Release() {
    {
        std::lock_guard<std::mutex> lock(g_objectLock);
        g_object = nullptr;
    }
    CSourceModuleBase::Release();
}

LRESULT PanelProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == modules::WM_USER_ADD_PICTURE) {
        const auto* record = reinterpret_cast<const modules::PictureRecord*>(lParam);
        if (record == nullptr) return 0;
        const std::string path = RecordText(record->path);
        const std::string thumb = RecordText(record->thumbPath);
        if (path.empty() || thumb.empty()) return 0;
        return WriteThumbnail(path, thumb) ? 1 : 0;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

}  // namespace

VEXA_MODULE_EXPORT ISourceModule* GetSourceLanternInterface() {
    std::lock_guard<std::mutex> lock(g_objectLock);
    if (g_object == nullptr) {
        g_object = new CSlideShowSource();
        g_object->SetPhotoFolder(g_photoFolder);
        g_object->SetUpdateThumbs(g_updateThumbs);
    }
    return g_object;
}

// The user's folder below the program folder ("Users\<name>"), and the logged-in user's name. The show keeps
// them for the user's own pictures; the photo folder is what it shows.
VEXA_MODULE_EXPORT void SendCurrentUserName(const wchar_t* folder) {
    std::lock_guard<std::mutex> lock(g_objectLock);
    g_userFolder = folder != nullptr ? folder : L"";
}

VEXA_MODULE_EXPORT void SetUserName(const wchar_t* name) {
    std::lock_guard<std::mutex> lock(g_objectLock);
    g_userName = name != nullptr ? name : L"";
}

VEXA_MODULE_EXPORT void SetMyPhotoPath(const wchar_t* folder) {
    std::lock_guard<std::mutex> lock(g_objectLock);
    g_photoFolder = modules::ModulePathText(folder);
    if (g_object != nullptr) g_object->SetPhotoFolder(g_photoFolder);
}

// The panel's list of pictures shown (row 0: the program's pictures, 1: my photos) and its scroll bar: the
// panel is a plain window for now, so there is nothing to show or adjust.
VEXA_MODULE_EXPORT void VisiblePicList(int /*row*/) {}
VEXA_MODULE_EXPORT void AdjustScrollBar(int /*row*/) {}

// Non-zero: the show makes the missing thumbnails of the photo folder each time it reads the folder.
VEXA_MODULE_EXPORT void SetUpdateThumbFlag(int update) {
    std::lock_guard<std::mutex> lock(g_objectLock);
    g_updateThumbs = update != 0;
    if (g_object != nullptr) g_object->SetUpdateThumbs(g_updateThumbs);
}
