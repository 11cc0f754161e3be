// The sources mode of the right panel: which video source feeds the frame loop (set on the source registry
// and the frame output, and published to the frame loop's tick), which source module's panel is shown inside
// the right panel, the source buttons and the two source type lists, and the messages with which other
// windows open or close the camera and jump to a source page. Sources: 0 camera, 1 still image, 2 slide
// show, 3 media file (4, the screen capture, is started from the render panel and never chosen here; 5 is
// none). UI thread.
#pragma once

#include "interfaces/SourceCommands.h"
#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

class IRightPanelHost;
class ISourceAgent;

// The source command ids kept as the active source (GetVideoSource) and the source panels' page ids.
constexpr int SOURCE_PAGE_SLIDESHOW = 135;
constexpr int SOURCE_PAGE_CAMERA = 146;
constexpr int SOURCE_PAGE_MEDIA = 265;

// The module's user folder for a logged-in user: "Users/" and the name. Empty when the name would leave the
// users folder (a separator, dots only) or is empty.
CString UserFolderForModules(const CString& userName);

class CVideoSourceSelection {
public:
    explicit CVideoSourceSelection(IRightPanelHost& host) : m_host(host) {}
    CVideoSourceSelection(const CVideoSourceSelection&) = delete;
    CVideoSourceSelection& operator=(const CVideoSourceSelection&) = delete;

    int GetVideoSource() const { return m_sourceCmd; }
    int GetSourceId() const { return m_sourceId; }
    int GetSourcePage() const { return m_sourcePage; }
    int GetSourceList() const { return m_sourceList; }
    // The row last clicked in the media and picture type lists.
    int GetMediaTypeRow() const { return m_mediaRow; }
    int GetPictureTypeRow() const { return m_pictureRow; }
    ISourceAgent* GetMediaAgent() const { return m_mediaAgent; }
    const CString& GetWaitPicture() const { return m_waitPicture; }
    void SetWaitPicturePath(const CString& path) { m_waitPicture = path; }

    // Once, at the panel's start: the camera with startCamera ("-v"), else the still image.
    void SelectInitialSource(bool startCamera);

    // The source buttons.
    void OnBtnCamera();
    void OnBtnMediaSource();
    void OnBtnPictureSource();
    // A click on a row of the source type lists (-1: outside the rows).
    void OnClickMediaType(int row);
    void OnClickPictureType(int row);

    // Shows a source module's panel (SW_SHOWNORMAL or SW_HIDE), letting the one shown before go.
    void ShowSourcePage(int page, int show);
    void HideSourcePage(int page);
    // Shut-down: the slide-show and camera panels leave the layout, their modules are closed and the wrappers
    // forget their panels; keep is left alone.
    void ReleaseSourcePanels(int keep);
    // Shut-down: the source registry goes. Every source module still delivering into its slot stops first
    // (the slots go with the registry), and the media slot is forgotten.
    void ReleaseSources();

    // The messages; each answers 0.
    LRESULT OnSelectCameraPage(WPARAM open);
    LRESULT OnSelectSlideShowPage();
    LRESULT OnSwitchSource(int sourceId);
    // wParam: a string object with the picture's path, or null.
    LRESULT OnSetWaitPicture(const CString* path);
    LRESULT OnOpenMediaSource();
    LRESULT OnOpenSlideShowSource();
    LRESULT OnExternalEffectUsed();

    // After a change of user: the active source's module learns the user folder ("Users/DeFault" while
    // nobody is logged in), each only when its wrapper exists; the media player also its video folder and the
    // slide show its photo folder. Nobody logged in clears the slide show's sent-folder flag.
    void ApplyUserFolder();

    // The camera module's device count; -1 without the module.
    int GetCameraDeviceCount();

private:
    // The active source changes: the frame loop learns it at once.
    void SetSourceCmd(int command);
    void FillTypeList(int listId, UINT namesId, bool& filled);
    // Row 1 of a type list clicked and selected unless it is selected already; false when it was.
    bool ChooseSecondRow(int listId);
    HWND PanelOfPage(int page, bool create);

    IRightPanelHost& m_host;
    int m_sourceId = 5;
    int m_sourceCmd = SOURCE_CMD_IMAGE;
    int m_sourcePage = 0;
    int m_sourceList = 0;
    int m_mediaRow = 0;
    int m_pictureRow = 0;
    bool m_loadMyVideoOnce = true;
    bool m_mediaListFilled = false;
    bool m_pictureListFilled = false;
    bool m_mediaUserFolder = false;
    bool m_lanternUserFolder = false;
    bool m_mediaAgentMade = false;
    ISourceAgent* m_mediaAgent = nullptr;
    CString m_waitPicture;
};
