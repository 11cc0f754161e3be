// What the render panel's recording, its after-recording prompt and the photo dialog need of parts of the
// program that are built elsewhere or sit above them: the right-hand menu panel (its recordings tab and its
// photo request), the settings window's audio page, the main window's pending upload and login label, and the
// two source modules' panels that list new videos and photos. Each default stands in for a part not yet
// built: the recordings tab posts the prompt message straight back, the photo request goes to the frame
// output, the upload, login and settings calls answer "absent", and the panels are the source wrappers' own.
// UI thread.
#pragma once

#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

class IRecordingNeighbours {
public:
    virtual ~IRecordingNeighbours() = default;

    // The right-hand menu panel switches to its recordings tab; the right-hand panel selects its recordings
    // list and then sends panel WM_USER_SHOW_RECORD_PROMPT. The default posts that message to panel itself.
    virtual void PressSourceTab(HWND panel);
    // The photo button's way to the beauty page's photo button; the default asks the frame output directly.
    virtual void RequestPhoto();

    // The settings window shows its audio page (the mixer), and its closing.
    virtual bool IsMixerPageShown() { return false; }
    virtual void CloseSettingsWindow() {}

    // The main window's login state, its pending upload path, its login label and its upload.
    virtual bool IsLoggedIn();
    virtual void SetPendingUpload(const CString& /*path*/) {}
    virtual void ClickLoginLabel() {}
    // Sends the main window WM_USER_UPLOAD_RECORDING with the path.
    virtual void UploadRecording(const CString& path);

    // The media-player source's panel (lists a new video, WM_USER_ADD_VIDEO) and the slide-show source's
    // panel (WM_USER_ADD_PICTURE) with its picture list, a list view whose rows carry their pictures' records
    // as item data; null when the module or its panel is absent. The default list is the one inside the
    // slide-show panel.
    virtual HWND GetMediaPlayerPanel();
    virtual HWND GetSlideShowPanel();
    virtual HWND GetPictureList();
};

// The installed implementation (never null: the defaults above until one is installed). Installing null
// restores the defaults; the installer keeps ownership and uninstalls before it goes.
struct RecordingNeighbours {
    static IRecordingNeighbours& Get();
    static void Install(IRecordingNeighbours* neighbours);
};
