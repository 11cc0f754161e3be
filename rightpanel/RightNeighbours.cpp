/*
 * Keeps one process-wide pointer to the installed neighbours and hands out either that object or a
 * fallback whose methods only log. Install writes the pointer and Get reads it on every call, so
 * callers always receive a reference and need no null test. The address check at the end is
 * independent of that state.
 */
#include "rightpanel/RightNeighbours.h"

#include <cwchar>

#include "core/AbsentNeighbour.h"

namespace {

// The neighbours while the shell has none installed: a panel made without the main window, or a call that
// comes after the tab bar went. Nothing is made, opened or marked; each kind of call says once in the error
// log that it reached nobody.
class CAbsentRightNeighbours final : public IRightNeighbours {
public:
    void ReleaseFilterDialog() override { Absent("ReleaseFilterDialog"); }
    void ReinitPageModule(int) override { Absent("ReinitPageModule"); }
    void ReleaseSoundTest() override { Absent("ReleaseSoundTest"); }
    void RunSoundTest(HWND) override { Absent("RunSoundTest"); }
    // The calls with a result answer as if no window existed: null here and from
    // CreateLibraryWindow, false from LyricSearchExists.
    HWND GetLibraryWindow() override {
        Absent("GetLibraryWindow");
        return nullptr;
    }
    HWND CreateLibraryWindow(HWND, const RECT&) override {
        Absent("CreateLibraryWindow");
        return nullptr;
    }
    void DestroyLibraryWindow() override { Absent("DestroyLibraryWindow"); }
    void LibraryGoBack() override { Absent("LibraryGoBack"); }
    void LibraryRefresh() override { Absent("LibraryRefresh"); }
    void LibraryNavigate(const CString&) override { Absent("LibraryNavigate"); }
    void OpenEffectDownloadPage(CWnd*, const CString&, const EffectDownloadTarget&) override {
        Absent("OpenEffectDownloadPage");
    }
    bool LyricSearchExists() override {
        Absent("LyricSearchExists");
        return false;
    }
    void CloseLyricSearch() override { Absent("CloseLyricSearch"); }
    void OpenLyricSearch(HWND, const LyricSearchRequest*, int, bool) override { Absent("OpenLyricSearch"); }
    void OnBtnKtvListB() override { Absent("OnBtnKtvListB"); }
    void SetAdEffectDisabled(int) override { Absent("SetAdEffectDisabled"); }
    void RemoveAdEffect() override { Absent("RemoveAdEffect"); }
    void MarkFeatureUsed(int) override { Absent("MarkFeatureUsed"); }
    void SetQuitEvent() override { Absent("SetQuitEvent"); }
    void OpenInBrowser(const CString&) override { Absent("OpenInBrowser"); }

private:
    static void Absent(const char* call) { LogAbsentNeighbour("IRightNeighbours", call); }
};

// Returns a reference to the pointer itself, so Install can assign through it; it starts null on
// first use.
IRightNeighbours*& Installed() {
    static IRightNeighbours* installed = nullptr;
    return installed;
}

}  // namespace

// A reference kept by a caller does not follow a later Install and dangles once the installed
// object is destroyed, so fetch it anew for each use.
IRightNeighbours& RightNeighbours::Get() {
    static CAbsentRightNeighbours absent;
    IRightNeighbours* installed = Installed();
    return installed != nullptr ? *installed : absent;
}

// The previous object is not deleted. The new one must live until it is replaced or null is
// installed.
void RightNeighbours::Install(IRightNeighbours* neighbours) {
    Installed() = neighbours;
}

bool IsWebAddress(const CString& url) {
    for (const wchar_t* scheme : {L"http://", L"https://"}) {
        const int length = static_cast<int>(std::wcslen(scheme));
        if (url.GetLength() > length && url.Left(length).CompareNoCase(scheme) == 0) return true;
    }
    return false;
}
