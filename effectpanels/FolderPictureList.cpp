#include "effectpanels/FolderPictureList.h"

#include <algorithm>
#include <cstring>
#include <cwchar>
#include <cwctype>
#include <filesystem>
#include <string>
#include <vector>

#include "effectpanels/FolderThumbs.h"
#include "effects/LoadThumbMgr.h"
#include "platform/controls/ListView.h"
#include "platform/gdi/Bitmaps.h"
#include "platform/image/ImageLoader.h"

namespace {

namespace fs = std::filesystem;

std::wstring Lower(std::wstring text) {
    for (wchar_t& c : text) c = static_cast<wchar_t>(std::towlower(c));
    return text;
}

// "*.ext" patterns compare the extension without case, as the desktop's file search does.
bool Matches(const std::wstring& name, const std::wstring& pattern) {
    if (pattern.size() < 2 || pattern[0] != L'*') return Lower(name) == Lower(pattern);
    const std::wstring tail = Lower(pattern.substr(1));
    const std::wstring lower = Lower(name);
    return lower.size() >= tail.size() && lower.compare(lower.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

int AddFolderPictures(CSkinListCtrl& list, CImageList& images, const CString& folder, const wchar_t* pattern,
                      int width, int height) {
    std::vector<std::wstring> names;
    std::error_code error;
    const fs::path dir(folder.ToUtf8());
    for (fs::directory_iterator it(dir, error), end; !error && it != end; it.increment(error)) {
        if (!it->is_regular_file(error)) continue;
        const std::wstring name = CString(it->path().filename().string().c_str()).GetString();
        if (Matches(name, pattern)) names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    int added = 0;
    for (const std::wstring& name : names) {
        const CString path = folder + L"/" + name.c_str();
        bool empty = false;
        HBITMAP bitmap = MakeFolderThumb(path, width, height, &empty, true);
        if (empty) break;
        int image = -1;
        if (bitmap != nullptr) {
            CBitmap wrapped;
            wrapped.Attach(bitmap);
            image = images.Add(&wrapped, nullptr);
        }
        const int item = list.InsertItemImage(list.GetItemCount(), name.c_str(), image);
        if (item < 0) continue;
        SetFolderPicturePath(list, item, path);
        ++added;
    }
    return added;
}

void SetFolderPicturePath(CSkinListCtrl& list, int item, const CString& path) {
    auto* copy = new wchar_t[THUMB_TEXT_UNITS]{};
    std::wcsncpy(copy, path.GetString(), THUMB_TEXT_UNITS - 1);
    (void)list.SetItemData(item, copy);
}

void FreeFolderPicturePaths(CSkinListCtrl& list) {
    if (list.m_hWnd == nullptr) return;
    for (int i = 0; i < list.GetItemCount(); ++i) {
        delete[] static_cast<wchar_t*>(list.GetItemData(i));
        (void)list.SetItemData(i, nullptr);
    }
}

void ClearFolderPictureList(CSkinListCtrl& list) {
    if (list.m_hWnd == nullptr) return;
    FreeFolderPicturePaths(list);
    list.SetImageList(nullptr, LVSIL_NORMAL);
    list.DeleteAllItems();
}
