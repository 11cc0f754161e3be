#include "lyrictools/LyricToolNeighbours.h"

#include "core/AbsentNeighbour.h"

namespace lyrictools {

namespace LyricToolNeighbours {

namespace {

// Before the shell installed its tools: no panel keeps an offset, and no file dialog is offered.
class CAbsentLyricToolNeighbours final : public ILyricToolNeighbours {
public:
    void ShiftLyricOffset(double) override { LogAbsentNeighbour("ILyricToolNeighbours", "ShiftLyricOffset"); }
    bool ChooseLyricFile(CWnd*, const wchar_t*, CString&) override {
        LogAbsentNeighbour("ILyricToolNeighbours", "ChooseLyricFile");
        return false;
    }
};

CAbsentLyricToolNeighbours g_absent;
ILyricToolNeighbours* g_installed = nullptr;

}  // namespace

ILyricToolNeighbours& Get() {
    return g_installed != nullptr ? *g_installed : g_absent;
}

void Install(ILyricToolNeighbours* neighbours) {
    g_installed = neighbours;
}

}  // namespace LyricToolNeighbours

}  // namespace lyrictools
