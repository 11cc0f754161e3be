/*
 * Chooses which video source feeds the frame output and shows the matching source page in the
 * panel. The tab buttons show a page and prepare its module, while OnSwitchSource changes what is
 * fed: it activates the new source's slot, gives its module to the frame output, publishes the
 * source command and then stops the source being left. Page, source id and source command are
 * separate state, so a page can be open while another source is on air. At start
 * SelectInitialSource reconnects modules already loaded; at the end ReleaseSources stops the
 * producers before their slots are freed.
 */
#include "rightpanel/VideoSourceSelection.h"

#include "core/Logger.h"
#include "core/StringTable.h"
#include "core/UserSettings.h"
#include "interfaces/ISourceModule.h"
#include "interfaces/SourceCommands.h"
#include "platform/controls/ListView.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/WindowState.h"
#include "rightpanel/RightDlgMessages.h"
#include "rightpanel/RightPanelHost.h"
#include "skin/SkinListCtrl.h"
#include "video/FrameNeighbours.h"
#include "video/FrameOutput.h"
#include "video/MySourceCameraDll.h"
#include "video/MySourceImageDll.h"
#include "video/MySourceLanternDll.h"
#include "video/MySourcePlayerDll.h"
#include "video/MySourceVSCapDll.h"
#include "video/SourceAgentCenter.h"

namespace {

constexpr UINT IDS_MEDIA_TYPES = 1025;
constexpr UINT IDS_PICTURE_TYPES = 1026;
constexpr wchar_t kTypeRowIndent[] = L"         ";

// Stops the module's producer when it runs, and has it let go of its slot, which goes with the registry.
template <class Wrapper>
void StopProducer() {
    // Without an existing wrapper there is nothing to stop, and asking first avoids calling
    // Instance during the release. Disconnect comes after Stop and is also done for a module that
    // is not running, because it may still hold its slot.
    if (!Wrapper::Exists()) return;
    Wrapper* wrapper = Wrapper::Instance();
    ISourceModule* module = wrapper->GetSourceModule();
    if (module != nullptr && wrapper->IsRunning() != 0) (void)module->Stop();
    wrapper->Disconnect();
}

// A module still loaded from an earlier panel gets its slot in the registry now in use.
template <class Wrapper>
void ReconnectProducer() {
    if (Wrapper::Exists()) Wrapper::Instance()->Reconnect();
}

}  // namespace

// Gives "Users/" plus the name, so abc becomes Users/abc. An empty result means the name was
// refused; callers must test for it before handing the folder to a module.
CString UserFolderForModules(const CString& userName) {
    // The name becomes one folder below Users: anything that would climb out or reach elsewhere is refused.
    if (!UserSettings::IsUsableUserName(userName)) return CString();
    return CString(L"Users/") + userName;
}

// With create false, a page whose module wrapper does not exist gives null without Instance being
// asked, so hiding or looking up a page does not bring a module in. An unknown page gives null
// either way.
HWND CVideoSourceSelection::PanelOfPage(int page, bool create) {
    switch (page) {
        case SOURCE_PAGE_CAMERA:
            if (!create && !CMySourceCameraDll::Exists()) return nullptr;
            return CMySourceCameraDll::Instance()->GetPanel();
        case SOURCE_PAGE_SLIDESHOW:
            if (!create && !CMySourceLanternDll::Exists()) return nullptr;
            return CMySourceLanternDll::Instance()->GetPanel();
        case SOURCE_PAGE_MEDIA:
            if (!create && !CMySourcePlayerDll::Exists()) return nullptr;
            return CMySourcePlayerDll::Instance()->GetPanel();
        default:
            return nullptr;
    }
}

// Changes the member and the published value together. ApplyUserFolder reads the member and the
// frame side the published one, so a source change should come through here.
void CVideoSourceSelection::SetSourceCmd(int command) {
    m_sourceCmd = command;
    FrameNeighbours::PublishVideoSource(command);
}

void CVideoSourceSelection::SelectInitialSource(bool startCamera) {
    // The panel's source from its first tick: the still image's until a start below takes its place.
    FrameNeighbours::PublishVideoSource(m_sourceCmd);
    ReconnectProducer<CMySourceImageDll>();
    ReconnectProducer<CMySourceCameraDll>();
    ReconnectProducer<CMySourceLanternDll>();
    ReconnectProducer<CMySourceVSCapDll>();
    m_host.RefreshModeControls();
    if (startCamera) {
        OnBtnCamera();
        // Posted, not sent, so the camera start waits until this call has returned to the message
        // loop. The 1 is the value OnSelectCameraPage takes as a request to start.
        if (HWND panel = m_host.GetPanelWnd())
            (void)PostMessage(panel, rightpanel::WM_USER_SELECT_CAMERA_PAGE, 1, 0);
        m_host.EnableRenderSourceButton();
        // The panel starts in the effects mode, so the camera's own panel stays out of sight.
        if (HWND cameraPanel = PanelOfPage(SOURCE_PAGE_CAMERA, false)) ShowWindow(cameraPanel, SW_HIDE);
        return;
    }
    (void)CMySourceImageDll::Instance();
    (void)OnSwitchSource(SOURCE_IMAGE);
}

// Shows the camera page only; the source on air stays as it is until OnSwitchSource runs.
void CVideoSourceSelection::OnBtnCamera() {
    ShowSourcePage(SOURCE_PAGE_CAMERA, SW_SHOWNORMAL);
    m_host.MarkSourceTab(SOURCE_CMD_CAMERA);
    m_host.EnableRenderButtons();
    m_host.MovePictureSourceButton(0);
    m_host.RefreshModeControls();
}

void CVideoSourceSelection::OnBtnMediaSource() {
    m_host.LoadLyricStyle();
    // The flag rather than the pointer guards the creation, so CreateAgent is asked once and not
    // again at each press. ReleaseSources clears the flag together with the slot.
    if (!m_mediaAgentMade) {
        m_mediaAgentMade = true;
        m_mediaAgent =
            CSourceAgentCenter::Instance()->CreateAgent(SOURCE_MEDIA, kPreviewWidth, kPreviewHeight);
        // The media route stores the media file's pictures there.
        FrameNeighbours::MediaRoute().SetMediaSink(m_mediaAgent);
    }
    // Shown before the exports are used below: this asks for the panel with create true.
    ShowSourcePage(SOURCE_PAGE_MEDIA, SW_SHOWNORMAL);
    m_host.MarkSourceTab(SOURCE_CMD_MEDIA);
    m_host.EnableRenderButtons();
    UserSettings* settings = UserSettings::Instance();
    const CMySourcePlayerDll::Exports& player = CMySourcePlayerDll::Instance()->GetExports();
    // An exported function may be absent from the module, so each pointer is tested before the
    // call, here and in the other handlers.
    if (player.SetMyVideoPath != nullptr) player.SetMyVideoPath(settings->GetOutPutPath().GetString());
    // The folder is handed over once per login state kept in the flag. A refused name leaves the
    // flag false, so the next press tries again and logs again.
    if (!m_mediaUserFolder && settings->IsLoggedIn()) {
        const CString folder = UserFolderForModules(settings->GetUserNameCopy());
        if (folder.IsEmpty()) {
            LOG_AT(LOG_ERROR, "User name refused as a folder for the media module.");
        } else {
            if (player.SetUserName != nullptr) player.SetUserName(folder.GetString());
            m_mediaUserFolder = true;
        }
    }
    FillTypeList(IDC_MEDIA_TYPES, IDS_MEDIA_TYPES, m_mediaListFilled);
    // Asked after the list has been filled; the camera and picture pages pass 0 instead.
    m_host.MovePictureSourceButton(m_host.GetMediaTypeListHeight());
    m_sourceList = IDC_MEDIA_TYPES;
    m_host.RefreshModeControls();
}

void CVideoSourceSelection::OnBtnPictureSource() {
    CMySourceLanternDll* lantern = CMySourceLanternDll::Instance();
    ShowSourcePage(SOURCE_PAGE_SLIDESHOW, SW_SHOWNORMAL);
    m_host.MarkSourceTab(SOURCE_CMD_SLIDESHOW);
    m_host.EnableRenderButtons();
    UserSettings* settings = UserSettings::Instance();
    if (lantern->GetExports().SetMyPhotoPath != nullptr) {
        lantern->GetExports().SetMyPhotoPath(settings->GetMyPhotoPath().GetString());
    }
    // Works as for the media module: set once, skipped while nobody is logged in, and tried again
    // after a refused name.
    if (!m_lanternUserFolder && settings->IsLoggedIn()) {
        const CString folder = UserFolderForModules(settings->GetUserNameCopy());
        if (folder.IsEmpty()) {
            LOG_AT(LOG_ERROR, "User name refused as a folder for the slide show.");
        } else {
            lantern->SetUserName(folder);
            m_lanternUserFolder = true;
        }
    }
    FillTypeList(IDC_PICTURE_TYPES, IDS_PICTURE_TYPES, m_pictureListFilled);
    m_host.MovePictureSourceButton(0);
    m_sourceList = IDC_PICTURE_TYPES;
    m_host.RefreshModeControls();
}

// Fills a type list once from a string of names separated by semicolons and selects its first row.
// For "A;B" the first find stops at 1 and gives row A, start becomes 2, the next find fails, and
// the rest gives row B and ends the loop.
void CVideoSourceSelection::FillTypeList(int listId, UINT namesId, bool& filled) {
    CSkinListCtrl* list = m_host.GetList(listId);
    // A list that is not there yet leaves filled false, so a later press can still fill it.
    if (filled || list == nullptr) return;
    filled = true;
    CRect client;
    list->GetClientRect(&client);
    list->InsertColumn(0, L"", LVCFMT_LEFT, client.Width());
    const std::wstring names = LoadResString(namesId).GetString();
    std::size_t start = 0;
    int row = 0;
    // The test allows start to equal the length: "A;" then gives a second, blank row, and an empty
    // string gives one blank row.
    while (start <= names.size()) {
        const std::size_t end = names.find(L';', start);
        const std::wstring name =
            names.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start);
        (void)list->InsertItem(row++, (CString(kTypeRowIndent) + CString(name.c_str())).GetString());
        if (end == std::wstring::npos) break;
        start = end + 1;
    }
    if (list->GetItemCount() > 0)
        list->SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}

// Row 0 or 1 picks which of the module's video lists is visible. Other rows, such as -1 for a
// click beside the items, change nothing.
void CVideoSourceSelection::OnClickMediaType(int row) {
    const CMySourcePlayerDll::Exports& player = CMySourcePlayerDll::Instance()->GetExports();
    if (row == 0) {
        m_mediaRow = 0;
    } else if (row == 1) {
        m_mediaRow = 1;
        // The videos are loaded at the first choice of row 1 only; the flag is cleared even when
        // the module lacks the function.
        if (m_loadMyVideoOnce) {
            if (player.LoadMyVideo != nullptr) player.LoadMyVideo();
            m_loadMyVideoOnce = false;
        }
    } else {
        return;
    }
    if (player.VisibleVideoList != nullptr) player.VisibleVideoList(row);
    if (player.AdjustScrollBar != nullptr) player.AdjustScrollBar(row);
}

// Takes rows 0 and 1 only, and passes the row on as the thumbnail flag, the visible list and the
// scroll bar to adjust.
void CVideoSourceSelection::OnClickPictureType(int row) {
    if (row != 0 && row != 1) return;
    m_pictureRow = row;
    const CMySourceLanternDll::Exports& lantern = CMySourceLanternDll::Instance()->GetExports();
    if (lantern.SetUpdateThumbFlag != nullptr) lantern.SetUpdateThumbFlag(row);
    if (lantern.VisiblePicList != nullptr) lantern.VisiblePicList(row);
    if (lantern.AdjustScrollBar != nullptr) lantern.AdjustScrollBar(row);
}

// Makes page the current source page and lays its panel out with the given show value. With
// SW_HIDE the panel is still created and laid out but stays out of sight, and the page the panel
// shows now is left alone.
void CVideoSourceSelection::ShowSourcePage(int page, int show) {
    if (show == SW_SHOWNORMAL) {
        m_host.HidePage(m_host.GetShownPage());
        // The media panel is checked by its real visibility, so it is hidden even when
        // m_sourcePage does not name it.
        HWND media = PanelOfPage(SOURCE_PAGE_MEDIA, false);
        if (page != SOURCE_PAGE_MEDIA && media != nullptr && IsWindowVisible(media))
            HideSourcePage(SOURCE_PAGE_MEDIA);
    }
    // The old panel leaves the layout before the new one joins, so the two are not laid out
    // together. The new page is remembered even if its panel turns out to be null below.
    if (page != m_sourcePage) {
        if (HWND old = PanelOfPage(m_sourcePage, false)) {
            m_host.RemoveChildLayout(old);
            ShowWindow(old, SW_HIDE);
        }
        m_sourcePage = page;
    }
    HWND panel = PanelOfPage(page, true);
    if (panel == nullptr) return;
    ShowWindow(panel, show);
    m_host.AddChildLayout(panel);
    m_host.ApplyLayouts();
}

void CVideoSourceSelection::HideSourcePage(int page) {
    if (HWND panel = PanelOfPage(page, false)) ShowWindow(panel, SW_HIDE);
}

// Closes the slide show and camera panels, except the one named by keep; the media panel is not
// closed here. A module without a panel is skipped.
void CVideoSourceSelection::ReleaseSourcePanels(int keep) {
    if (keep != SOURCE_PAGE_SLIDESHOW && CMySourceLanternDll::Exists()) {
        CMySourceLanternDll* lantern = CMySourceLanternDll::Instance();
        if (ISourceModule* module = lantern->GetSourceModule();
            module != nullptr && lantern->GetPanel() != nullptr) {
            // The layout must drop the window while its handle is still known: Close comes next,
            // and ForgetPanel then clears the wrapper's handle.
            m_host.RemoveChildLayout(lantern->GetPanel());
            (void)module->Close();
            lantern->ForgetPanel();
        }
    }
    if (keep != SOURCE_PAGE_CAMERA && CMySourceCameraDll::Exists()) {
        CMySourceCameraDll* camera = CMySourceCameraDll::Instance();
        if (ISourceModule* module = camera->GetSourceModule();
            module != nullptr && camera->GetPanel() != nullptr) {
            // Same order as for the slide show: out of the layout, closed, then forgotten.
            m_host.RemoveChildLayout(camera->GetPanel());
            (void)module->Close();
            camera->ForgetPanel();
        }
    }
}

// Ends all feeding in a fixed order: producers stopped, media sink cleared, registry released,
// source 0 published. The sink is cleared only if it is still this object's agent, so one set by
// someone else stays.
void CVideoSourceSelection::ReleaseSources() {
    // A producer writes into its slot on its own thread; a slot freed under it would be written after free.
    StopProducer<CMySourceImageDll>();
    StopProducer<CMySourceCameraDll>();
    StopProducer<CMySourceLanternDll>();
    StopProducer<CMySourcePlayerDll>();
    StopProducer<CMySourceVSCapDll>();
    // Before the slot goes: once the sink is cleared the player's thread writes into it no more.
    if (m_mediaAgent != nullptr && FrameNeighbours::MediaRoute().GetMediaSink() == m_mediaAgent)
        FrameNeighbours::MediaRoute().SetMediaSink(nullptr);
    // Pointer and flag are reset together, so the next OnBtnMediaSource makes an agent in the new
    // registry instead of using the freed one.
    m_mediaAgent = nullptr;
    m_mediaAgentMade = false;
    CSourceAgentCenter::Release();
    // No source of this panel's feeds the frame loop any more.
    FrameNeighbours::PublishVideoSource(0);
}

// Opens the camera page and starts the camera when open is 1; any other value stops it. The page
// is visible only in the sources mode, otherwise its panel is made but kept hidden.
LRESULT CVideoSourceSelection::OnSelectCameraPage(WPARAM open) {
    const bool sources = m_host.GetMode() == RIGHT_MODE_SOURCES;
    ShowSourcePage(SOURCE_PAGE_CAMERA, sources ? SW_SHOWNORMAL : SW_HIDE);
    if (sources) m_host.RefreshModeControls();
    m_host.MarkSourceTab(SOURCE_CMD_CAMERA);
    m_host.MovePictureSourceButton(0);
    CMySourceCameraDll* camera = CMySourceCameraDll::Instance();
    ISourceModule* module = camera->GetSourceModule();
    if (open == 1) {
        if (module != nullptr) (void)module->Start();
        // The result of Start is dropped and the running state asked instead, so a camera that did
        // not start leaves the source as it was. While the host's picture-in-picture is on, the
        // source is not switched either, but the camera-off mark is still cleared.
        if (camera->IsRunning() != 0) {
            if (!m_host.IsHostPipOn()) (void)OnSwitchSource(SOURCE_CAMERA);
            CFrameOutput::Instance()->SetCameraOff(0);
        }
    } else {
        if (module != nullptr) (void)module->Stop();
        // The camera has stopped by now, so OnSwitchSource finds it not running and does not stop
        // it a second time.
        if (camera->IsRunning() == 0) {
            if (!m_host.IsHostPipOn()) (void)OnSwitchSource(SOURCE_IMAGE);
            CFrameOutput::Instance()->SetCameraOff(1);
        }
    }
    m_host.EnableRenderButtons();
    return 0;
}

// Brings up the page and its tab only; unlike the camera page it neither starts a module nor
// switches the source.
LRESULT CVideoSourceSelection::OnSelectSlideShowPage() {
    const bool sources = m_host.GetMode() == RIGHT_MODE_SOURCES;
    ShowSourcePage(SOURCE_PAGE_SLIDESHOW, sources ? SW_SHOWNORMAL : SW_HIDE);
    if (sources) m_host.RefreshModeControls();
    m_host.MarkSourceTab(SOURCE_CMD_SLIDESHOW);
    m_host.EnableRenderButtons();
    return 0;
}

// Gives -1 while the camera module does not exist. OnSwitchSource tests for less than 1, so that
// counts as no device too.
int CVideoSourceSelection::GetCameraDeviceCount() {
    return CMySourceCameraDll::Exists() ? CMySourceCameraDll::Instance()->DeviceNumber() : -1;
}

// Changes the source on air in two steps: the first switch activates the new source, the second
// stops the one being left. That order keeps a stopped source from staying the active one. A
// camera without a device turns into the still image on the way, so newId, not sourceId, is what
// gets recorded and reported at the end.
LRESULT CVideoSourceSelection::OnSwitchSource(int sourceId) {
    if (sourceId == m_sourceId) return 0;
    // A running screen capture does not hold the switch back: the frame tick shows the captured area over
    // whichever source is active while it runs, and the source chosen meanwhile is the one shown after it.
    // Held back, the source being left would stop below while its slot stayed the active one, and its last
    // picture would stay on the camera and the preview for good.
    CSourceAgentCenter* center = CSourceAgentCenter::Instance();
    int newId = sourceId;
    // The media file goes on playing only while it is the source shown: left for a camera without a
    // device, it is stopped beside the camera, or its bar would count on and loop while the still picture
    // shows (a slide show left that way keeps running, as before).
    bool stopMediaToo = false;
    if (newId == SOURCE_CAMERA) {
        // Instance comes before the device count, which would answer -1 if the wrapper did not
        // exist yet.
        CMySourceCameraDll* camera = CMySourceCameraDll::Instance();
        (void)center->SetActive(SOURCE_CAMERA);
        CFrameOutput::Instance()->SetSourceModule(camera->GetSourceModule());
        CFrameOutput::Instance()->RequestResize();
        SetSourceCmd(SOURCE_CMD_CAMERA);
        // Example: media is on air and the camera has no device. stopMediaToo becomes true,
        // m_sourceId becomes the camera and newId the still image; the image is activated, the
        // camera stopped if it runs, then the media file. The camera can be asked for again later,
        // since the recorded source is the image.
        if (GetCameraDeviceCount() < 1) {
            // Without a device the still image takes over, and the camera is the source that gets stopped.
            stopMediaToo = m_sourceId == SOURCE_MEDIA;
            m_sourceId = SOURCE_CAMERA;
            newId = SOURCE_IMAGE;
        }
    }
    switch (newId) {
        case SOURCE_IMAGE: {
            CMySourceImageDll* still = CMySourceImageDll::Instance();
            ISourceModule* module = still->GetSourceModule();
            // Slot, frame output and source command change together under one test, so a module
            // that cannot show the picture does not become active halfway.
            if (still->GetExports().SetDefaultImage != nullptr && module != nullptr) {
                (void)still->SetDefaultImage(m_waitPicture);
                (void)module->Start();
                (void)center->SetActive(SOURCE_IMAGE);
                CFrameOutput::Instance()->SetSourceModule(module);
                SetSourceCmd(SOURCE_CMD_IMAGE);
            }
            break;
        }
        case SOURCE_LANTERN: {
            CMySourceLanternDll* lantern = CMySourceLanternDll::Instance();
            UserSettings* settings = UserSettings::Instance();
            // Set at each switch to the slide show, whatever m_lanternUserFolder says, so a
            // changed user is picked up here. A refused name leaves the module's present folder.
            if (settings->IsLoggedIn()) {
                const CString folder = UserFolderForModules(settings->GetUserNameCopy());
                if (!folder.IsEmpty()) {
                    lantern->SetUserName(folder);
                    if (lantern->GetExports().SetMyPhotoPath != nullptr) {
                        lantern->GetExports().SetMyPhotoPath(settings->GetMyPhotoPath().GetString());
                    }
                    m_lanternUserFolder = true;
                }
            }
            (void)center->SetActive(SOURCE_LANTERN);
            CFrameOutput::Instance()->SetSourceModule(lantern->GetSourceModule());
            SetSourceCmd(SOURCE_CMD_SLIDESHOW);
            break;
        }
        case SOURCE_MEDIA:
            (void)center->SetActive(SOURCE_MEDIA);
            if (CMySourcePlayerDll::Exists())
                CFrameOutput::Instance()->SetSourceModule(CMySourcePlayerDll::Instance()->GetSourceModule());
            SetSourceCmd(SOURCE_CMD_MEDIA);
            break;
        default:
            break;
    }

    switch (m_sourceId) {
        case SOURCE_IMAGE:
            if (CMySourceImageDll::Exists() && CMySourceImageDll::Instance()->IsRunning() != 0) {
                (void)CMySourceImageDll::Instance()->GetSourceModule()->Stop();
            }
            break;
        case SOURCE_CAMERA:
            // While the host's picture-in-picture is on, the camera is left running although it is
            // no longer the main source.
            if (!m_host.IsHostPipOn() && CMySourceCameraDll::Exists() &&
                CMySourceCameraDll::Instance()->IsRunning() != 0) {
                (void)CMySourceCameraDll::Instance()->GetSourceModule()->Stop();
            }
            break;
        case SOURCE_LANTERN:
            if (CMySourceLanternDll::Exists() && CMySourceLanternDll::Instance()->IsRunning() != 0) {
                (void)CMySourceLanternDll::Instance()->GetSourceModule()->Stop();
            }
            break;
        case SOURCE_MEDIA:
            // The media file is stopped through the host, not through the module's Stop as the
            // other sources are.
            m_host.StopMedia();
            break;
        default:
            break;
    }
    if (stopMediaToo) m_host.StopMedia();
    // Recording newId makes the early return at the top compare with the source really shown.
    m_sourceId = newId;
    m_host.RemoveAdEffect();
    m_host.NotifySourceKind(newId);
    return 0;
}

// The picture is kept as well as applied, because OnSwitchSource hands m_waitPicture over again
// each time the still image takes over. A null path leaves the present picture.
LRESULT CVideoSourceSelection::OnSetWaitPicture(const CString* path) {
    if (path == nullptr) return 0;
    m_waitPicture = *path;
    (void)CMySourceImageDll::Instance()->SetDefaultImage(m_waitPicture);
    return 0;
}

// Chooses row 1 of a type list as a click would. It returns false when the list is missing, has
// fewer than two rows or already has row 1 selected, so the click's work is not repeated.
bool CVideoSourceSelection::ChooseSecondRow(int listId) {
    CSkinListCtrl* list = m_host.GetList(listId);
    if (list == nullptr || list->GetItemCount() < 2) return false;
    if ((list->GetItemState(1, LVIS_SELECTED) & LVIS_SELECTED) != 0) return false;
    if (listId == IDC_MEDIA_TYPES) {
        OnClickMediaType(1);
    } else {
        OnClickPictureType(1);
    }
    list->SetItemState(1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    return true;
}

LRESULT CVideoSourceSelection::OnOpenMediaSource() {
    m_host.SetMode(RIGHT_MODE_SOURCES);
    // Must come before ChooseSecondRow: it fills the list, which would otherwise have no second
    // row at the first opening.
    OnBtnMediaSource();
    (void)ChooseSecondRow(IDC_MEDIA_TYPES);
    m_host.InvalidatePanel();
    m_host.CloseRenderPopup();
    return 0;
}

LRESULT CVideoSourceSelection::OnOpenSlideShowSource() {
    m_host.SetMode(RIGHT_MODE_SOURCES);
    // Fills the list first, as in OnOpenMediaSource, so that row 1 exists when it is chosen.
    OnBtnPictureSource();
    (void)ChooseSecondRow(IDC_PICTURE_TYPES);
    return 0;
}

LRESULT CVideoSourceSelection::OnExternalEffectUsed() {
    m_host.SetAdEffectDisabled(1);
    m_host.MarkFeatureUsed(15);
    return 0;
}

// Gives the current user's folder to the module behind the current source command; the other
// modules are not told here. Logged out, or with a refused name, the default folder is used.
void CVideoSourceSelection::ApplyUserFolder() {
    UserSettings* settings = UserSettings::Instance();
    CString folder = L"Users/DeFault";
    if (settings->IsLoggedIn()) {
        const CString own = UserFolderForModules(settings->GetUserNameCopy());
        // A name that would leave the users folder is never handed on; the default folder stands.
        if (!own.IsEmpty()) folder = own;
    } else {
        // Cleared on logout, so that OnBtnPictureSource hands over the folder of whoever logs in
        // next.
        m_lanternUserFolder = false;
    }
    switch (m_sourceCmd) {
        case SOURCE_CMD_MEDIA:
            if (CMySourcePlayerDll::Exists()) {
                const CMySourcePlayerDll::Exports& player = CMySourcePlayerDll::Instance()->GetExports();
                if (player.SetUserName != nullptr) player.SetUserName(folder.GetString());
                if (player.SetMyVideoPath != nullptr)
                    player.SetMyVideoPath(settings->GetOutPutPath().GetString());
                m_mediaUserFolder = true;
            }
            break;
        case SOURCE_CMD_SLIDESHOW:
            if (CMySourceLanternDll::Exists()) {
                CMySourceLanternDll* lantern = CMySourceLanternDll::Instance();
                lantern->SetUserName(folder);
                if (lantern->GetExports().SetMyPhotoPath != nullptr)
                    lantern->GetExports().SetMyPhotoPath(settings->GetMyPhotoPath().GetString());
                m_lanternUserFolder = true;
            }
            break;
        // Every command other than media and slide show lands here, the still image included, and
        // the folder then goes to the camera module if it exists.
        default:
            if (CMySourceCameraDll::Exists()) CMySourceCameraDll::Instance()->SetUserName(folder);
            break;
    }
}
