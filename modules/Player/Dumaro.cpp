// The media-player source module: its panel and the settings the program hands it. The panel holds two file
// lists, which it announces to the right panel (WM_USER_PANEL_MEDIA_LISTS): the video material, led by an
// add row that opens the file dialog and kept in the user's folder between runs, and my recordings, the files
// of the video folder (LoadMyVideo) and each recording saved since (WM_USER_ADD_VIDEO). The right panel
// chooses which list shows (VisibleVideoList). A file picked in the dialog, or a row double-clicked, becomes
// the focused row; the panel makes the media file the active source and asks the right panel to play that row
// (WM_USER_PANEL_MEDIA_PLAY_ROW). The media source's pictures do not come from here: the right panel plays
// the chosen file on the shared media player and feeds slot 3 itself, so this module's object delivers
// nothing.
#include <algorithm>
#include <array>
#include <filesystem>
#include <mutex>
#include <string>
#include <system_error>
#include <vector>

#include "interfaces/SourcePanelMessages.h"
#include "modules/common/ExportCheck.h"
#include "modules/common/MaterialList.h"
#include "modules/common/ModuleExport.h"
#include "modules/common/PanelControls.h"
#include "modules/common/SourceModuleBase.h"
#include "platform/base/TextConv.h"
#include "platform/base/WinTypes.h"
#include "platform/controls/CommonControls.h"
#include "platform/controls/ListView.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowGeometry.h"
#include "platform/ui/WindowMessages.h"
#include "platform/ui/WindowState.h"

namespace {

constexpr int kAddButtonId = 1001;
constexpr int kMaterialListId = 1002;
constexpr int kRecordingsListId = 1003;
constexpr wchar_t kAddRowText[] = L"＋ 添加媒体文件…";
// The media files the user added, kept in the user's folder between runs; the folder of a user who is not
// logged in.
constexpr char kMaterialListName[] = "MediaMaterial.lst";
constexpr wchar_t kDefaultUserFolder[] = L"Users\\DeFault";
constexpr wchar_t kMediaFilter[] =
    L"媒体文件|*.mp4;*.avi;*.wmv;*.asf;*.mkv;*.mov;*.flv;*.mpg;*.mpeg;*.webm;*.3gp;*.mp3;*.wav||";

bool IsMediaName(const std::filesystem::path& path) {
    std::string ext = path.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    static const std::array<const char*, 12> kVideo = {".mp4", ".avi", ".wmv",  ".asf",  ".mkv", ".mov",
                                                       ".flv", ".mpg", ".mpeg", ".webm", ".3gp", ".mp3"};
    return std::find(kVideo.begin(), kVideo.end(), ext) != kVideo.end();
}

class CMediaPlayerSource : public modules::CSourceModuleBase {
public:
    CMediaPlayerSource() : CSourceModuleBase(L"DumaroPanel", nullptr) {}

    void Release() override;

    // UI thread.
    void ShowList(int row);
    void LoadRecordings(const std::wstring& folder);
    // A recording saved while the program runs joins my recordings (once); rows whose file has gone leave.
    void AddRecording(const std::wstring& path);
    // The user's folder below the program folder (empty: the default user's): the media files added in an
    // earlier run are listed from it, and the ones added from now on are kept there.
    void SetUserFolder(const std::wstring& folder);

protected:
    bool ProduceFrame(std::vector<std::uint8_t>& /*out*/, int /*width*/, int /*height*/) override {
        return false;
    }
    void OnPanelCreated(HWND panel) override;
    void OnPanelSize(int width, int height) override;
    void OnPanelCommand(int id, int code) override;
    bool OnPanelMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

private:
    void AddFiles();
    // The material list's files into the list file.
    void SaveMaterial();
    // The row of list becomes the one to play; the media file becomes the active source.
    void Play(HWND list, int row);

    std::array<HWND, 2> m_lists{};
    HWND m_addButton = nullptr;
    int m_shownList = 0;
    std::wstring m_userFolder;
    // The list file of the material (empty: it is not kept).
    std::string m_materialFile;
};

void CMediaPlayerSource::OnPanelCreated(HWND panel) {
    const HFONT font = PanelFont();
    m_addButton = modules::MakePanelButton(panel, kAddButtonId, L"添加文件…", font);
    m_lists[0] = modules::MakeFileList(panel, kMaterialListId, font);
    m_lists[1] = modules::MakeFileList(panel, kRecordingsListId, font);
    if (m_lists[0] != nullptr) (void)modules::AddFileRow(m_lists[0], kAddRowText, L"");
    if (m_lists[1] != nullptr) ShowWindow(m_lists[1], SW_HIDE);
    m_materialFile.clear();
    SetUserFolder(m_userFolder);
    // The right panel learns the lists it plays from; a list that could not be made is announced as none,
    // which it reports.
    const HWND parent = GetParent(panel);
    for (int which = 0; which < 2; ++which) {
        SendMessage(parent, modules::WM_USER_PANEL_MEDIA_LISTS, static_cast<WPARAM>(which),
                    reinterpret_cast<LPARAM>(m_lists[static_cast<std::size_t>(which)]));
    }
}

void CMediaPlayerSource::OnPanelSize(int width, int height) {
    constexpr int kMargin = 8, kButtonHeight = 26, kButtonWidth = 96;
    if (m_addButton != nullptr) MoveWindow(m_addButton, kMargin, kMargin, kButtonWidth, kButtonHeight, TRUE);
    const int top = kMargin * 2 + kButtonHeight;
    for (HWND list : m_lists) {
        if (list == nullptr) continue;
        MoveWindow(list, kMargin, top, std::max(width - 2 * kMargin, 10),
                   std::max(height - top - kMargin, 10), TRUE);
        modules::FitFileList(list);
    }
}

void CMediaPlayerSource::OnPanelCommand(int id, int /*code*/) {
    if (id == kAddButtonId) AddFiles();
}

bool CMediaPlayerSource::OnPanelMessage(UINT message, WPARAM /*wParam*/, LPARAM lParam, LRESULT& result) {
    if (message == modules::WM_USER_ADD_VIDEO) {
        const auto* path = reinterpret_cast<const wchar_t*>(lParam);
        if (path != nullptr) AddRecording(path);
        result = 0;
        return true;
    }
    if (message != WM_NOTIFY) return false;
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header == nullptr || header->code != NM_DBLCLK) return false;
    const auto* activate = reinterpret_cast<const NMITEMACTIVATE*>(lParam);
    const HWND list = header->hwndFrom;
    if (list != m_lists[0] && list != m_lists[1]) return false;
    result = 0;
    if (activate->iItem < 0) return true;
    if (modules::FileRowPath(list, activate->iItem).empty()) {
        // The add row of the material list.
        if (list == m_lists[0]) AddFiles();
        return true;
    }
    Play(list, activate->iItem);
    return true;
}

void CMediaPlayerSource::ShowList(int row) {
    if (row != 0 && row != 1) return;
    m_shownList = row;
    for (int which = 0; which < 2; ++which) {
        if (HWND list = m_lists[static_cast<std::size_t>(which)])
            ShowWindow(list, which == row ? SW_SHOWNORMAL : SW_HIDE);
    }
}

void CMediaPlayerSource::LoadRecordings(const std::wstring& folder) {
    HWND list = m_lists[1];
    if (list == nullptr) return;
    std::vector<std::filesystem::path> files;
    std::error_code error;
    const std::filesystem::path root(text::WideToUtf8(folder));
    for (std::filesystem::directory_iterator it(root, error), end; !error && it != end; it.increment(error)) {
        std::error_code typeError;
        if (it->is_regular_file(typeError) && IsMediaName(it->path())) files.push_back(it->path());
    }
    std::sort(files.begin(), files.end());
    modules::ClearFileRows(list);
    for (const auto& file : files) {
        const std::wstring wide = text::Utf8ToWide(file.string());
        (void)modules::AddFileRow(list, modules::FileNameOf(wide), wide);
    }
}

void CMediaPlayerSource::AddRecording(const std::wstring& path) {
    HWND list = m_lists[1];
    if (list == nullptr || path.empty()) return;
    // A recording is listed under the name it was written with as soon as it ends and renamed when the user
    // saves it: the row of the name that has gone goes with it.
    const int rows = static_cast<int>(SendMessage(list, LVM_GETITEMCOUNT, 0, 0));
    for (int row = rows - 1; row >= 0; --row) {
        const std::wstring listed = modules::FileRowPath(list, row);
        std::error_code error;
        if (!listed.empty() && !std::filesystem::exists(text::WideToUtf8(listed), error))
            (void)SendMessage(list, LVM_DELETEITEM, static_cast<WPARAM>(row), 0);
    }
    if (modules::FindFileRow(list, path) < 0)
        (void)modules::AddFileRow(list, modules::FileNameOf(path), path);
}

void CMediaPlayerSource::SetUserFolder(const std::wstring& folder) {
    m_userFolder = folder;
    const std::string file = modules::MaterialListPath(
        folder.empty() ? std::wstring(kDefaultUserFolder) : folder, kMaterialListName);
    HWND list = m_lists[0];
    if (file == m_materialFile || list == nullptr) return;
    m_materialFile = file;
    // The add row stays; the rest is the user's material.
    modules::ClearFileRows(list);
    (void)modules::AddFileRow(list, kAddRowText, L"");
    for (const std::string& path : modules::ReadMaterialList(file)) {
        const std::wstring wide = text::Utf8ToWide(path);
        (void)modules::AddFileRow(list, modules::FileNameOf(wide), wide);
    }
}

void CMediaPlayerSource::SaveMaterial() {
    if (m_materialFile.empty() || m_lists[0] == nullptr) return;
    std::vector<std::string> paths;
    for (const std::wstring& path : modules::FileRowPaths(m_lists[0]))
        paths.push_back(text::WideToUtf8(path));
    (void)modules::WriteMaterialList(m_materialFile, paths);
}

void CMediaPlayerSource::AddFiles() {
    HWND list = m_lists[0];
    if (list == nullptr) return;
    const std::vector<std::wstring> picked =
        modules::ChooseFiles(GetPanelWindow(), L"选择媒体文件", kMediaFilter, false);
    if (picked.empty()) return;
    int first = -1;
    for (const std::wstring& path : picked) {
        int row = modules::FindFileRow(list, path);
        if (row < 0) row = modules::AddFileRow(list, modules::FileNameOf(path), path);
        if (first < 0) first = row;
    }
    SaveMaterial();
    ShowList(0);
    if (first >= 0) Play(list, first);
}

void CMediaPlayerSource::Play(HWND list, int row) {
    HWND panel = GetPanelWindow();
    if (panel == nullptr) return;
    modules::ChooseFileRow(list, row);
    const HWND parent = GetParent(panel);
    SendMessage(parent, modules::WM_USER_PANEL_SWITCH_SOURCE, modules::kPanelSourceMedia, 0);
    SendMessage(parent, modules::WM_USER_PANEL_MEDIA_PLAY_ROW, 0, reinterpret_cast<LPARAM>(list));
}

struct PlayerSettings {
    HWND rightWnd = nullptr;
    HWND mainWnd = nullptr;
    std::wstring decoderUrl;
    std::wstring userFolder;
    std::wstring videoFolder;
    int muted = 0;
    int videoList = 0;
};

std::mutex g_lock;
CMediaPlayerSource* g_object = nullptr;
PlayerSettings g_settings;

// How a video that does not fill the frame is fitted: 0 with borders (aspect kept), 1 stretched, 2 cropped to
// 4:3; and the colour of the borders.
constexpr int kFillMode = 0;
constexpr COLORREF kBorderColor = RGB(0, 0, 0);

void CMediaPlayerSource::Release() {
    {
        std::lock_guard<std::mutex> lock(g_lock);
        g_object = nullptr;
    }
    CSourceModuleBase::Release();
}

}  // namespace

VEXA_MODULE_EXPORT ISourceModule* GetSourcePlayerInterface() {
    std::lock_guard<std::mutex> lock(g_lock);
    if (g_object == nullptr) {
        g_object = new CMediaPlayerSource();
        g_object->SetUserFolder(g_settings.userFolder);
    }
    return g_object;
}

VEXA_MODULE_EXPORT void SetRightWnd(HWND rightWnd) {
    std::lock_guard<std::mutex> lock(g_lock);
    g_settings.rightWnd = rightWnd;
}

VEXA_MODULE_EXPORT void SetVexaDlg(HWND mainWnd) {
    std::lock_guard<std::mutex> lock(g_lock);
    g_settings.mainWnd = mainWnd;
}

VEXA_MODULE_EXPORT void SetDownloadDecoderUrl(const wchar_t* url) {
    std::lock_guard<std::mutex> lock(g_lock);
    g_settings.decoderUrl = url != nullptr ? url : L"";
}

// The panel's background brush: the plain panel paints with its class's default, so there is none.
VEXA_MODULE_EXPORT HBRUSH GetBrush() {
    return nullptr;
}

VEXA_MODULE_EXPORT int GetType() {
    return kFillMode;
}

VEXA_MODULE_EXPORT COLORREF GeCLRBrush() {
    return kBorderColor;
}

// The logged-in user's folder below the program folder ("Users/<name>"). UI thread.
VEXA_MODULE_EXPORT void SetUserName(const wchar_t* folder) {
    CMediaPlayerSource* object = nullptr;
    std::wstring userFolder;
    {
        std::lock_guard<std::mutex> lock(g_lock);
        g_settings.userFolder = folder != nullptr ? folder : L"";
        userFolder = g_settings.userFolder;
        object = g_object;
    }
    if (object != nullptr) object->SetUserFolder(userFolder);
}

VEXA_MODULE_EXPORT void SetMyVideoPath(const wchar_t* folder) {
    std::lock_guard<std::mutex> lock(g_lock);
    g_settings.videoFolder = folder != nullptr ? folder : L"";
}

// Non-zero: the video's sound is off.
VEXA_MODULE_EXPORT void SetMediaWaveclose(int muted) {
    std::lock_guard<std::mutex> lock(g_lock);
    g_settings.muted = muted;
}

// The list the panel shows (0: the video material, 1: my recordings). UI thread.
VEXA_MODULE_EXPORT void VisibleVideoList(int row) {
    CMediaPlayerSource* object = nullptr;
    {
        std::lock_guard<std::mutex> lock(g_lock);
        g_settings.videoList = row;
        object = g_object;
    }
    if (object != nullptr) object->ShowList(row);
}

// The lists scroll themselves; nothing to adjust.
VEXA_MODULE_EXPORT void AdjustScrollBar(int /*row*/) {}

// Fills my recordings from the video folder. UI thread.
VEXA_MODULE_EXPORT void LoadMyVideo() {
    CMediaPlayerSource* object = nullptr;
    std::wstring folder;
    {
        std::lock_guard<std::mutex> lock(g_lock);
        object = g_object;
        folder = g_settings.videoFolder;
    }
    if (object != nullptr) object->LoadRecordings(folder);
}

// Every export of the list is defined here with its listed type.
#define MODULE_EXPORT VEXA_CHECK_EXPORT
#include "interfaces/SourcePlayerExports.def"
