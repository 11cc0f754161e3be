// CShellRecordingNeighbours: what the render panel's recording, its after-recording prompt and the photo
// dialog ask of the windows around them, answered by the main window, which installs it
// (RecordingNeighbours::Install) while it lives. The recordings tab goes through the tab bar window to the
// right-hand panel's media-file page; the mixer page and its closing are the settings window's; the pending
// upload, the login label and the upload are the main window's; the login state is the settings store's; the
// source modules' panels are their wrappers'. UI thread.
#pragma once

#include "platform/base/WinTypes.h"
#include "renderpanel/RecordingNeighbours.h"

class CVexaDlg;
class ISettingsWindowHost;

class CShellRecordingNeighbours : public IRecordingNeighbours {
public:
    // Both are borrowed and outlive this object.
    CShellRecordingNeighbours(CVexaDlg& mainWnd, ISettingsWindowHost& settings)
        : m_main(mainWnd), m_settings(settings) {}

    // The tab bar opens the right-hand panel's media-file page with the recordings; the prompt message is
    // then posted to panel, because the right-hand panel does not send it. The panel takes its prompt out
    // on the first message, so a second one finds none and shows nothing.
    void PressSourceTab(HWND panel) override;
    // The frame output's next tick posts its picture to the panel's preview, which opens the photo dialog.
    void RequestPhoto() override;
    // The settings window is there, visible and on its audio page.
    bool IsMixerPageShown() override;
    void CloseSettingsWindow() override;
    bool IsLoggedIn() override;
    // "Save and publish" without a login: the main window keeps the recording's path and its login label is
    // clicked, which opens the login; a login that succeeds then answers the upload.
    void SetPendingUpload(const CString& path) override;
    void ClickLoginLabel() override;
    // Sends the main window WM_USER_UPLOAD_RECORDING with the path.
    void UploadRecording(const CString& path) override;
    HWND GetMediaPlayerPanel() override;
    HWND GetSlideShowPanel() override;
    // The list view inside the slide-show panel.
    HWND GetPictureList() override;

private:
    CVexaDlg& m_main;
    ISettingsWindowHost& m_settings;
};
