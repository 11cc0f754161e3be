// The program's answers to what the right-hand panel and its tab bar ask of their neighbours
// (IRightNeighbours): the colour page's filter dialog, the background modules, the sound test, the online
// library page, the effect catalogue, the lyric search window, the render panel's song-list button, and the
// main window's advertisement effect, usage marks and quit event. The shell installs it while the tab bar
// lives. UI thread.
#pragma once

#include "rightpanel/RightNeighbours.h"

#include "shell/MainWindowHosts.h"

class CShellRightNeighbours : public IRightNeighbours {
public:
    explicit CShellRightNeighbours(const CMainWindowHosts& hosts) : m_hosts(hosts) {}

    void ReleaseFilterDialog() override;
    void ReinitPageModule(int pageId) override;
    void ReleaseSoundTest() override;
    void RunSoundTest(HWND owner) override;
    HWND GetLibraryWindow() override;
    HWND CreateLibraryWindow(HWND parent, const RECT& body) override;
    void DestroyLibraryWindow() override;
    void LibraryGoBack() override;
    void LibraryRefresh() override;
    void LibraryNavigate(const CString& url) override;
    void OpenEffectDownloadPage(CWnd* parent, const CString& url,
                                const EffectDownloadTarget& target) override;
    bool LyricSearchExists() override;
    void CloseLyricSearch() override;
    void OpenLyricSearch(HWND parent, const LyricSearchRequest* song, int flag, bool showAgain) override;
    void OnBtnKtvListB() override;
    void SetAdEffectDisabled(int disabled) override;
    void RemoveAdEffect() override;
    void MarkFeatureUsed(int index) override;
    // Also on a stop signal, which ends the main window without its exit command: the downloads are told
    // here, and keep being told after the panel's window and stop event have gone (ShellTabBar.cpp).
    void SetQuitEvent() override;
    void OpenInBrowser(const CString& url) override;

private:
    CMainWindowHosts m_hosts;
};
