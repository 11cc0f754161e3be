// CShellRecordingNeighbours: what the render panel's recording, its after-recording prompt and the photo
// dialog ask of the windows around them, answered by the main window, which installs it
// (RecordingNeighbours::Install) while it lives. The recordings tab goes through the tab bar window to the
// right-hand panel's media-file page; the mixer page and its closing are the settings window's; the pending
// upload and the login label are the main window's. The source modules' panels, their picture list and the
// login state keep their defaults. UI thread.
#pragma once

#include "platform/base/WinTypes.h"
#include "renderpanel/RecordingNeighbours.h"

class CVexaDlg;
class IShellNeighbours;

class CShellRecordingNeighbours : public IRecordingNeighbours {
public:
    // Both are borrowed and outlive this object.
    CShellRecordingNeighbours(CVexaDlg& mainWnd, IShellNeighbours& shell) : m_main(mainWnd), m_shell(shell) {}

    // The tab bar opens the right-hand panel's media-file page with the recordings; the prompt message is
    // then posted to panel as the default does, because the right-hand panel does not send it yet. The
    // panel takes its prompt out on the first message, so a second one finds none and shows nothing.
    void PressSourceTab(HWND panel) override;
    // The settings window is there, visible and on its audio page.
    bool IsMixerPageShown() override;
    void CloseSettingsWindow() override;
    // "Save and publish" without a login: the main window keeps the recording's path and its login label is
    // clicked, which opens the login; a login that succeeds then answers the upload.
    void SetPendingUpload(const CString& path) override;
    void ClickLoginLabel() override;

private:
    CVexaDlg& m_main;
    IShellNeighbours& m_shell;
};
