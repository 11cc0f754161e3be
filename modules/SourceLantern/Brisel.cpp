// The slide-show source module: shows pictures in turn, each for five seconds, the last second of each a
// cross-fade into the next, scaled to the size the program asks for and delivered once per frame tick while
// the source runs. Its panel lists the pictures of the list the right panel chose (VisiblePicList): row 0 the
// picture material the user picked with the file dialog (kept in the user's folder between runs), row 1 my
// photos, the photo folder, which is read
// again after every round so new photos join the show. "开始幻灯片" starts the show on the listed pictures
// and makes it the active source. The panel also makes the thumbnails of new photos in the folder's
// "PicThumb" (WM_USER_ADD_PICTURE), and with the update flag set the show makes the missing ones itself.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>
#include <vector>

#include "interfaces/PictureRecord.h"
#include "interfaces/SourcePanelMessages.h"
#include "modules/common/ExportCheck.h"
#include "modules/common/MaterialList.h"
#include "modules/common/ModuleExport.h"
#include "modules/common/PackedPicture.h"
#include "modules/common/PanelControls.h"
#include "modules/common/SourceModuleBase.h"
#include "platform/base/TextConv.h"
#include "platform/controls/ListView.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Objects.h"
#include "platform/gdi/TextHook.h"
#include "platform/gdi/TextLayout.h"
#include "platform/image/ImageEncoder.h"
#include "platform/image/ImageView.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Painting.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowGeometry.h"

namespace {

namespace fs = std::filesystem;

constexpr int kShowTicks = 120;  // five seconds a picture at the tick rate
constexpr int kFadeTicks = 24;   // of which the last second fades into the next picture
constexpr int kThumbWidth = 120;
constexpr int kThumbHeight = 90;
constexpr char kThumbFolder[] = "PicThumb";
constexpr int kAddButtonId = 1001;
constexpr int kStartButtonId = 1002;
constexpr int kListId = modules::kPictureListId;
constexpr wchar_t kPictureFilter[] = L"图片文件|*.jpg;*.jpeg;*.png;*.bmp;*.gif;*.tga||";
// The pictures the user picked, kept in the user's folder between runs.
constexpr char kMaterialListName[] = "PictureMaterial.lst";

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

void CopyRecordText(char16_t* field, const std::wstring& text) {
    const std::u16string utf16 = text::WideToUtf16(text);
    const std::size_t length = std::min<std::size_t>(utf16.size(), modules::kRecordTextUnits - 1);
    std::copy_n(utf16.begin(), length, field);
    field[length] = 0;
}

// The record a listed picture carries: its path, its name without the extension, and its thumbnail in the
// folder's "PicThumb"; state 1 once that thumbnail exists, else 0.
std::unique_ptr<modules::PictureRecord> MakeRecord(const std::wstring& wide) {
    auto record = std::make_unique<modules::PictureRecord>();
    const fs::path path(text::WideToUtf8(wide));
    const fs::path thumb = path.parent_path() / kThumbFolder / path.filename().replace_extension(".jpg");
    CopyRecordText(record->path, wide);
    CopyRecordText(record->title, text::Utf8ToWide(path.stem().string()));
    CopyRecordText(record->thumbPath, text::Utf8ToWide(thumb.string()));
    record->value = 5;
    record->category = 1000;
    std::error_code error;
    record->state = fs::exists(thumb, error) ? 1 : 0;
    return record;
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
        {
            std::lock_guard<std::mutex> lock(m_lock);
            if (folder == m_folder) return;
            m_folder = folder;
            if (m_shownRow == 1 || m_chosen.empty()) Restart();
        }
        if (m_shownRow == 1) FillList();
    }
    // The list the panel shows and the show plays: 0 the picked pictures, 1 the photo folder.
    void ShowList(int row);
    // The user's folder below the program folder: the pictures picked in an earlier run are read from it,
    // and the ones picked from now on are kept there. UI thread.
    void SetUserFolder(const std::wstring& folder);
    // The pictures picked on the panel, played while list 0 is shown.
    const std::vector<std::string>& Chosen() const { return m_chosen; }
    void SetUpdateThumbs(bool update) {
        std::lock_guard<std::mutex> lock(m_lock);
        m_updateThumbs = update;
    }

protected:
    bool ProduceFrame(std::vector<std::uint8_t>& out, int width, int height) override;
    void OnPanelCreated(HWND panel) override;
    void OnPanelSize(int width, int height) override;
    void PaintPanel(HDC dc, const RECT& client) override;
    void OnPanelCommand(int id, int code) override;

private:
    // Reads the folder again; the caller holds the lock.
    void Rescan();
    // The show begins afresh with the next picture it produces; the caller holds the lock.
    void Restart() {
        m_pictures.clear();
        m_index = 0;
        m_tick = 0;
        m_current = {};
        m_next = {};
        m_currentScaled.clear();
        m_nextScaled.clear();
    }
    void FillList();
    void AddPictures();
    // The picked pictures into the list file.
    void SaveChosen();
    void StartShow();
    // The picture at index of the current list, loaded; empty when none can be read.
    modules::PackedPicture LoadAt(std::size_t& index);

    std::mutex m_lock;
    std::string m_folder;
    // The panel's state, on the UI thread except m_shownRow and m_chosen, which the producer reads under the
    // lock.
    int m_shownRow = 0;
    std::vector<std::string> m_chosen;
    // The list file of the picked pictures (UI thread); empty: they are not kept.
    std::string m_materialFile;
    HWND m_addButton = nullptr;
    HWND m_startButton = nullptr;
    HWND m_list = nullptr;
    // The records the list's rows carry as item data (UI thread).
    std::vector<std::unique_ptr<modules::PictureRecord>> m_records;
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
    // While nothing was picked the show plays my photos, as it does before the panel was ever opened.
    if (m_shownRow == 0 && !m_chosen.empty()) {
        m_pictures = m_chosen;
        return;
    }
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
    if (m_folder.empty() && (m_shownRow == 1 || m_chosen.empty())) return false;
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

void CSlideShowSource::OnPanelCreated(HWND panel) {
    const HFONT font = PanelFont();
    m_addButton = modules::MakePanelButton(panel, kAddButtonId, L"添加图片…", font);
    m_startButton = modules::MakePanelButton(panel, kStartButtonId, L"开始幻灯片", font);
    m_list = modules::MakeFileList(panel, kListId, font);
    FillList();
}

void CSlideShowSource::OnPanelSize(int width, int height) {
    constexpr int kMargin = 8, kButtonHeight = 26, kButtonWidth = 96, kListTop = 70;
    if (m_addButton != nullptr) MoveWindow(m_addButton, kMargin, kMargin, kButtonWidth, kButtonHeight, TRUE);
    if (m_startButton != nullptr)
        MoveWindow(m_startButton, kMargin * 2 + kButtonWidth, kMargin, kButtonWidth, kButtonHeight, TRUE);
    if (m_list != nullptr) {
        MoveWindow(m_list, kMargin, kListTop, std::max(width - 2 * kMargin, 10),
                   std::max(height - kListTop - kMargin, 10), TRUE);
        modules::FitFileList(m_list);
    }
}

void CSlideShowSource::PaintPanel(HDC dc, const RECT& client) {
    const bool empty = m_list == nullptr || SendMessage(m_list, LVM_GETITEMCOUNT, 0, 0) == 0;
    const wchar_t* hint = m_shownRow == 0
                              ? (empty ? L"图片素材：点“添加图片”选择要播放的图片。" : L"图片素材：")
                              : (empty ? L"我的照片：照片文件夹里还没有图片。" : L"我的照片：");
    const HFONT font = PanelFont();
    const HGDIOBJ oldFont = font != nullptr ? SelectObject(dc, font) : nullptr;
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, modules::kPanelTextColour);
    RECT box{client.left + 8, client.top + 44, client.right - 8, client.top + 68};
    DrawText(dc, hint, -1, &box, DT_WORDBREAK);
    if (oldFont != nullptr) SelectObject(dc, oldFont);
}

void CSlideShowSource::OnPanelCommand(int id, int /*code*/) {
    if (id == kAddButtonId) AddPictures();
    if (id == kStartButtonId) StartShow();
}

void CSlideShowSource::ShowList(int row) {
    {
        std::lock_guard<std::mutex> lock(m_lock);
        if (row == m_shownRow) return;
        m_shownRow = row;
        Restart();
    }
    FillList();
}

void CSlideShowSource::FillList() {
    if (m_list == nullptr) return;
    std::vector<std::string> paths;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        paths = m_shownRow == 0 ? m_chosen : ListPictures(m_folder);
    }
    modules::ClearFileRows(m_list);
    m_records.clear();
    for (const std::string& path : paths) {
        const std::wstring wide = text::Utf8ToWide(path);
        const int row = modules::AddFileRow(m_list, modules::FileNameOf(wide), wide);
        if (row < 0) continue;
        m_records.push_back(MakeRecord(wide));
        LVITEM item{};
        item.mask = LVIF_PARAM;
        item.iItem = row;
        item.lParam = reinterpret_cast<LPARAM>(m_records.back().get());
        SendMessage(m_list, LVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&item));
    }
    if (HWND panel = GetPanelWindow()) InvalidateRect(panel, nullptr, TRUE);
}

void CSlideShowSource::SetUserFolder(const std::wstring& folder) {
    const std::string file = modules::MaterialListPath(folder, kMaterialListName);
    if (file == m_materialFile) return;
    m_materialFile = file;
    std::vector<std::string> chosen = modules::ReadMaterialList(file);
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_chosen = std::move(chosen);
        if (m_shownRow == 0) Restart();
    }
    if (m_shownRow == 0) FillList();
}

void CSlideShowSource::SaveChosen() {
    std::vector<std::string> chosen;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        chosen = m_chosen;
    }
    if (!m_materialFile.empty()) (void)modules::WriteMaterialList(m_materialFile, chosen);
}

void CSlideShowSource::AddPictures() {
    const std::vector<std::wstring> picked =
        modules::ChooseFiles(GetPanelWindow(), L"选择幻灯片图片", kPictureFilter, true);
    if (picked.empty()) return;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        for (const std::wstring& wide : picked) {
            const std::string path = text::WideToUtf8(wide);
            if (std::find(m_chosen.begin(), m_chosen.end(), path) == m_chosen.end()) m_chosen.push_back(path);
        }
        if (m_shownRow == 0) Restart();
    }
    SaveChosen();
    FillList();
}

void CSlideShowSource::StartShow() {
    HWND panel = GetPanelWindow();
    if (panel == nullptr) return;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        Restart();
    }
    // The show runs first, so the right panel finds it running as it makes it the active source.
    (void)Start();
    SendMessage(GetParent(panel), modules::WM_USER_PANEL_SWITCH_SOURCE, modules::kPanelSourceSlideShow, 0);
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
        g_object->SetUserFolder(g_userFolder);
    }
    return g_object;
}

// The user's folder below the program folder ("Users\<name>"), and the logged-in user's name. The show keeps
// them for the user's own pictures; the photo folder is what it shows.
VEXA_MODULE_EXPORT void SendCurrentUserName(const wchar_t* folder) {
    CSlideShowSource* object = nullptr;
    std::wstring userFolder;
    {
        std::lock_guard<std::mutex> lock(g_objectLock);
        g_userFolder = folder != nullptr ? folder : L"";
        userFolder = g_userFolder;
        object = g_object;
    }
    // The picked pictures of that user come back on the caller's (UI) thread, outside the module's lock.
    if (object != nullptr) object->SetUserFolder(userFolder);
}

VEXA_MODULE_EXPORT void SetUserName(const wchar_t* name) {
    std::lock_guard<std::mutex> lock(g_objectLock);
    g_userName = name != nullptr ? name : L"";
}

VEXA_MODULE_EXPORT void SetMyPhotoPath(const wchar_t* folder) {
    CSlideShowSource* object = nullptr;
    std::string photoFolder;
    {
        std::lock_guard<std::mutex> lock(g_objectLock);
        g_photoFolder = modules::ModulePathText(folder);
        photoFolder = g_photoFolder;
        object = g_object;
    }
    // The panel's list is refilled on the caller's (UI) thread, outside the module's lock.
    if (object != nullptr) object->SetPhotoFolder(photoFolder);
}

// The list the panel shows and the show plays (row 0: the picked pictures, 1: my photos). UI thread.
VEXA_MODULE_EXPORT void VisiblePicList(int row) {
    if (row != 0 && row != 1) return;
    CSlideShowSource* object = nullptr;
    {
        std::lock_guard<std::mutex> lock(g_objectLock);
        object = g_object;
    }
    if (object != nullptr) object->ShowList(row);
}

// The panel's list scrolls itself; nothing to adjust.
VEXA_MODULE_EXPORT void AdjustScrollBar(int /*row*/) {}

// Non-zero: the show makes the missing thumbnails of the photo folder each time it reads the folder.
VEXA_MODULE_EXPORT void SetUpdateThumbFlag(int update) {
    std::lock_guard<std::mutex> lock(g_objectLock);
    g_updateThumbs = update != 0;
    if (g_object != nullptr) g_object->SetUpdateThumbs(g_updateThumbs);
}

// Every export of the list is defined here with its listed type.
#define MODULE_EXPORT VEXA_CHECK_EXPORT
#include "interfaces/SourceLanternExports.def"
