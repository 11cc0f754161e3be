#include "lyrictools/LyricToolNeighbours.h"

#include "platform/mfc/CFileDialog.h"

namespace lyrictools {

bool ILyricToolNeighbours::ChooseLyricFile(CWnd* parent, const wchar_t* filter, CString& path) {
    CFileDialog dialog(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_EXPLORER, filter, parent);
    dialog.m_ofn.lpstrTitle = L"添加歌词";
    if (dialog.DoModal() != IDOK) return false;
    path = dialog.GetPathName();
    return true;
}

namespace LyricToolNeighbours {

namespace {
ILyricToolNeighbours g_defaults;
ILyricToolNeighbours* g_installed = nullptr;
}  // namespace

ILyricToolNeighbours& Get() {
    return g_installed != nullptr ? *g_installed : g_defaults;
}

void Install(ILyricToolNeighbours* neighbours) {
    g_installed = neighbours;
}

}  // namespace LyricToolNeighbours

}  // namespace lyrictools
