#include "effectpanels/FolderPictureList.h"

#include <algorithm>
#include <cstring>
#include <cwchar>
#include <cwctype>
#include <filesystem>
#include <string>
#include <vector>

#include "effects/LoadThumbMgr.h"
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

// The cell: white with the picture fitted inside its one-pixel frame. Null when the file is not a picture;
// a null bitmap with empty set when it reads as empty.
HBITMAP DrawCell(const CString& path, int width, int height, bool* empty) {
    *empty = false;
    image::Picture decoded;
    image::LoadOptions options;
    options.firstFrameOnly = true;
    if (!image::Load(path.ToUtf8(), decoded, options) || decoded.frames.empty()) return nullptr;
    if (decoded.width <= 0 || decoded.height <= 0) {
        *empty = true;
        return nullptr;
    }
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* raw = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &raw, nullptr, 0);
    if (bitmap == nullptr || raw == nullptr) return nullptr;
    auto* bits = static_cast<BYTE*>(raw);
    std::memset(bits, 0xFF, std::size_t(width) * std::size_t(height) * 4);
    const double scale = std::min(double(width - 2) / decoded.width, double(height - 2) / decoded.height);
    const int w = std::max(1, int(decoded.width * scale)), h = std::max(1, int(decoded.height * scale));
    const int left = (width - w) / 2, top = (height - h) / 2;
    const std::vector<std::uint8_t>& pixels = decoded.frames.front().pixels;
    for (int y = 0; y < h; ++y) {
        const int sy = int(std::int64_t(y) * decoded.height / h);
        for (int x = 0; x < w; ++x) {
            const int sx = int(std::int64_t(x) * decoded.width / w);
            const std::uint8_t* s = pixels.data() + (std::size_t(sy) * decoded.width + sx) * 4;
            BYTE* d = bits + (std::size_t(top + y) * width + left + x) * 4;
            const unsigned a = s[3];
            for (int c = 0; c < 3; ++c) d[c] = BYTE((s[c] * a + 255 * (255 - a) + 127) / 255);
        }
    }
    return bitmap;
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
        HBITMAP bitmap = DrawCell(path, width, height, &empty);
        if (empty) break;
        int image = -1;
        if (bitmap != nullptr) {
            CBitmap wrapped;
            wrapped.Attach(bitmap);
            image = images.Add(&wrapped, nullptr);
        }
        const int item = list.InsertItemImage(list.GetItemCount(), name.c_str(), image);
        if (item < 0) continue;
        auto* copy = new wchar_t[THUMB_TEXT_UNITS]{};
        std::wcsncpy(copy, path.GetString(), THUMB_TEXT_UNITS - 1);
        (void)list.SetItemData(item, copy);
        ++added;
    }
    return added;
}

void FreeFolderPicturePaths(CSkinListCtrl& list) {
    if (list.m_hWnd == nullptr) return;
    for (int i = 0; i < list.GetItemCount(); ++i) {
        delete[] static_cast<wchar_t*>(list.GetItemData(i));
        (void)list.SetItemData(i, nullptr);
    }
}
