// What the render panel's recording, its after-recording prompt and the photo dialog need of parts of the
// program that sit above them: the right-hand menu panel (its recordings tab and its photo request), the
// settings window's audio page, the main window's pending upload, login state and login label, and the two
// source modules' panels that list new videos and photos. The main window implements it whole
// (shell/ShellRecordingNeighbours.h). UI thread.
#pragma once

#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

class IRecordingNeighbours {
public:
    virtual ~IRecordingNeighbours() = default;

    // The right-hand menu panel switches to its recordings tab; the right-hand panel selects its recordings
    // list, and panel gets WM_USER_SHOW_RECORD_PROMPT, which shows the prompt.
    virtual void PressSourceTab(HWND panel) = 0;
    // The photo button: the next tick's picture goes to the panel's preview as a photo.
    virtual void RequestPhoto() = 0;

    // The settings window shows its audio page (the mixer), and its closing.
    virtual bool IsMixerPageShown() = 0;
    virtual void CloseSettingsWindow() = 0;

    // The main window's login state, its pending upload path, its login label and its upload.
    virtual bool IsLoggedIn() = 0;
    virtual void SetPendingUpload(const CString& path) = 0;
    virtual void ClickLoginLabel() = 0;
    virtual void UploadRecording(const CString& path) = 0;

    // The media-player source's panel (lists a new video, WM_USER_ADD_VIDEO) and the slide-show source's
    // panel (WM_USER_ADD_PICTURE) with its picture list, a list view whose rows carry their pictures' records
    // as item data; null when the module or its panel is absent.
    virtual HWND GetMediaPlayerPanel() = 0;
    virtual HWND GetSlideShowPanel() = 0;
    virtual HWND GetPictureList() = 0;
};

// The installed implementation (never null: before one is installed, an absent one that logs at Error the
// first time each call reaches it). Installing null restores the absent one; the installer keeps ownership
// and uninstalls before it goes.
struct RecordingNeighbours {
    static IRecordingNeighbours& Get();
    static void Install(IRecordingNeighbours* neighbours);
};
