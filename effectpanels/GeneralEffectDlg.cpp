/*
 * Runs the effect page, where one list per category and one special list share the same place and
 * ShowCategory decides which is visible. A category is requested from the loader when it is shown
 * while still marked as needing it; the answers come back as window messages that add pending
 * items, give them their pictures and at last clear the mark. Clicks hand the chosen effect to the
 * panel behind PanelNeighbours, and the transparency mode is kept per category in the user
 * settings. When the window goes, the loaded lists are saved first and only then emptied.
 */
#include "effectpanels/GeneralEffectDlg.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "core/Logger.h"
#include "core/Paths.h"
#include "core/StringTable.h"
#include "core/UserSettings.h"
#include "coreui/InterfaceFont.h"
#include "effectpanels/FolderPictureList.h"
#include "effectpanels/FolderThumbs.h"
#include "effectpanels/MyXListCtrl.h"
#include "effectpanels/PanelNeighbours.h"
#include "effectpanels/ThumbListLook.h"
#include "effects/EffectListFile.h"
#include "effects/EffectModuleWrappers.h"
#include "effects/LoadThumbMgr.h"
#include "interfaces/RightPanelMessages.h"
#include "interfaces/SourceCommands.h"
#include "lyrics/LyricFileName.h"
#include "platform/controls/ListView.h"
#include "platform/controls/Trackbar.h"
#include "platform/gdi/Bitmaps.h"
#include "platform/gdi/Objects.h"
#include "platform/mfc/CFileDialog.h"
#include "platform/sys/Files.h"
#include "platform/ui/MessagePayload.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/VirtualKeys.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowState.h"
#include "platform/ui/WindowStyles.h"
#include "skin/MessageBoxEx.h"
#include "video/FrameNeighbours.h"

namespace {

// The position in this table is the category number. The message table, ListOfId and ShowCategory
// all read it, and the switches over category below rely on the same numbering.
constexpr int kListIds[GENERAL_CATEGORY_COUNT] = {1006, 1046, 1010, 1011, 1012, 1008, 1224};
// Handed to ResetItems as the index of the first ordinary item. With 1, item 0 is the entry that
// opens the download page, so loops over effects start behind it; with 0, item 0 is an effect like
// the others.
constexpr int kFirstRegular[GENERAL_CATEGORY_COUNT] = {1, 1, 1, 1, 1, 0, 0};
constexpr int kSpecialW = 100;
constexpr int kSpecialH = 75;
const wchar_t* const kMoreCaption = L"更多下载";

// The snow controls show only with the special list; the category controls only with the category lists.
constexpr int kSnowControls[] = {1299, 1237, 1305, IDC_SNOW_SLIDER};
constexpr int kCategoryControls[] = {
    IDC_BLEND_RADIO, IDC_TRANSPARENT_RADIO, IDC_ADD_EFFECT, IDC_DELETE_EFFECT, 1256, 1338, 1339};

struct CategoryFolders {
    CString folder, filter, listFile;
};

// Gives the three texts a listing job needs. Category 5 has its own folder and list file but uses
// the light filter of category 3; category 0 and unknown numbers take the default branch.
CategoryFolders FoldersOf(int category) {
    const UserSettings* s = UserSettings::Instance();
    switch (category) {
        case 1:
            return {s->GetFramePath(), s->GetFrameFilter(), s->GetEfcFrameLstPath()};
        case 2:
            return {s->GetOtherPath(), s->GetOtherFilter(), s->GetEfcOtherLstPath()};
        case 3:
            return {s->GetLightPath(), s->GetLightFilter(), s->GetEfcLightLstPath()};
        case 4:
            return {s->GetFlashPath(), s->GetFlashFilter(), s->GetEfcFlashLstPath()};
        case 5:
            return {s->GetNewPath(), s->GetLightFilter(), s->GetEfcNewLstPath()};
        case 6:
            return {s->GetHostPath(), s->GetHostFilter(), s->GetEfcHostLstPath()};
        default:
            return {s->GetEffectPath(), s->GetCartoonFilter(), s->GetEfcLstPath()};
    }
}

int GetTransparency(int category) {
    const UserSettings* s = UserSettings::Instance();
    switch (category) {
        case 1:
            return s->GetFrameIsTransparent();
        case 2:
            return s->GetOtherIsTransparent();
        case 3:
            return s->GetLightIsTransparent();
        case 4:
            return s->GetFlashIsTransparent();
        case 5:
            return s->GetNewIsTransparent();
        case 6:
            return s->GetHostIsTransparent();
        default:
            return s->GetCartoonIsTransparent();
    }
}

// Unlike GetTransparency, an unknown category does not fall back to category 0 here.
// SetTransparentMode also runs for the special list, and its mode must not overwrite the cartoon
// setting.
void StoreTransparency(int category, int mode) {
    UserSettings* s = UserSettings::Instance();
    switch (category) {
        case 0:
            return s->SetCartoonIsTransparent(mode);
        case 1:
            return s->SetFrameIsTransparent(mode);
        case 2:
            return s->SetOtherIsTransparent(mode);
        case 3:
            return s->SetLightIsTransparent(mode);
        case 4:
            return s->SetFlashIsTransparent(mode);
        case 5:
            return s->SetNewIsTransparent(mode);
        case 6:
            return s->SetHostIsTransparent(mode);
        default:
            return;
    }
}

bool HasExtensionNoCase(const CString& path, const wchar_t* extension) {
    const int length = static_cast<int>(std::wcslen(extension));
    return path.GetLength() >= length && path.Right(length).CompareNoCase(extension) == 0;
}

CString FolderOf(const CString& path) {
    const int cut = path.ReverseFind(L'/');
    return cut >= 0 ? path.Left(cut) : CString();
}

// "/a/b.c.jpg" gives "b.c". A name whose only dot comes first stays whole, so "/a/.bmp" gives
// ".bmp". Without a slash ReverseFind returns -1 and the name starts at 0, which takes the whole
// path.
CString FileTitleOf(const CString& path) {
    CString name = path.Mid(path.ReverseFind(L'/') + 1);
    const int dot = name.ReverseFind(L'.');
    return dot > 0 ? name.Left(dot) : name;
}

// "<EThumb>/<title>.jpg" with the title made a safe file name; empty when the title cannot be one.
CString EThumbPicture(const CString& title) {
    // The folder text ends in a slash, so its last character is dropped before the join.
    return JoinInsideFolder(GetEThumbFolder().Left(GetEThumbFolder().GetLength() - 1),
                            MakeFileNameComponent(title + L".jpg"));
}

CString FlashFallback() {
    return GetModuleDir() + L"/flash.bmp";
}

// The string-table picture formats name Windows paths below the program folder.
CString SpecialPicture(UINT formatId) {
    // The resource string is itself the format and receives the program folder as its argument;
    // the backslashes are then turned into the slashes that the other paths here use.
    CString path;
    path.Format(LoadResString(formatId), GetModuleDir().GetString());
    path.Replace(L'\\', L'/');
    return path;
}

}  // namespace

// An unknown category yields the first list's id, matching the fallback of GetCategoryList.
int GeneralCategoryListId(int category) {
    if (category == GENERAL_CATEGORY_SPECIAL) return IDC_SPECIAL_LIST;
    return category >= 0 && category < GENERAL_CATEGORY_COUNT ? kListIds[category] : kListIds[0];
}

CString GetEThumbFolder() {
    return GetRootPath() + L"Users/DeFault/EThumb/";
}

// The table is built once, on the first call, and is given the base class's table as its parent.
// The category lists share one click handler, which finds the list again from the control id in
// the notification.
const CMessageTable& CGeneralEffectDlg::MessageTable() {
    static const CMessageTable table = [] {
        auto builder = CMessageTable::Builder<CGeneralEffectDlg>(&CBmpBkDlg::MessageTable());
        for (int id : kListIds)
            builder.Notify(NM_CLICK, static_cast<UINT>(id), &CGeneralEffectDlg::OnListClick);
        builder.Notify(NM_CLICK, IDC_SPECIAL_LIST, &CGeneralEffectDlg::OnListClick)
            .Notify(NM_RELEASEDCAPTURE, IDC_SNOW_SLIDER, &CGeneralEffectDlg::OnThresholdReleased)
            .Control(BN_CLICKED, IDC_BLEND_RADIO, &CGeneralEffectDlg::OnBlend)
            .Control(BN_CLICKED, IDC_TRANSPARENT_RADIO, &CGeneralEffectDlg::OnTransparent)
            .Control(BN_CLICKED, IDC_ADD_EFFECT, &CGeneralEffectDlg::OnAddFromFile)
            .Control(BN_CLICKED, IDC_DELETE_EFFECT, &CGeneralEffectDlg::OnDeleteItem)
            .Message(WM_USER_THUMB_PICKER_ITEM, &CGeneralEffectDlg::OnListEntry)
            .Message(WM_USER_THUMB_PICKER_DONE, &CGeneralEffectDlg::OnListEnd)
            .Message(WM_USER_THUMB_CONVERTED, &CGeneralEffectDlg::OnThumbConverted)
            .Message(WM_USER_LIST_BEFORE_DELETE, &CGeneralEffectDlg::OnBeforeItemDelete)
            .Message(WM_USER_EFFECT_DL_STARTED, &CGeneralEffectDlg::OnDownloadStarted)
            .Message(WM_USER_EFFECT_DL_FINISHED, &CGeneralEffectDlg::OnDownloadFinished)
            .Message(WM_USER_EFFECT_DL_FAILED, &CGeneralEffectDlg::OnDownloadFailed);
        return builder.Build();
    }();
    return table;
}

// Any special effect already switched on in the settings clears m_specialIdle, and OnInitDialog
// then enables the snow slider.
CGeneralEffectDlg::CGeneralEffectDlg(CWnd* pParent) : CBmpBkDlg(IDD_GENERAL_EFFECT, pParent) {
    const UserSettings* settings = UserSettings::Instance();
    m_snowThreshold = settings->GetSnowingThreshold();
    if (settings->GetEnableSnowing() || settings->GetEnableMirror() || settings->GetEnableFIRE1() ||
        settings->GetEnableFIRE2())
        m_specialIdle = 0;
}

// A window that is still open is destroyed here, while the lists exist and the call still reaches
// this class's DestroyWindow, which saves them; from the base destructor it would no longer be
// dispatched here. The threshold lives only in m_snowThreshold while the page is in use and is
// written to the settings at this point.
CGeneralEffectDlg::~CGeneralEffectDlg() {
    if (m_hWnd != nullptr) DestroyWindow();
    UserSettings::Instance()->SetSnowingThreshold(m_snowThreshold);
    EffectListFile::Release();
}

CString CGeneralEffectDlg::GetSkinFile() {
    return GetSkinFolder() + L"/GeneralRes/skin.ini";
}

void CGeneralEffectDlg::SetLanguageTexts() {
    SetDlgItemText(IDC_BLEND_RADIO, LoadResString(790));
    SetDlgItemText(IDC_TRANSPARENT_RADIO, LoadResString(791));
    SetDlgItemText(IDC_ADD_EFFECT, LoadResString(795));
}

// An index outside the table is replaced by 0, so callers always get a list. Where that would be
// the wrong list, as in OnThumbConverted, the range has to be tested before the call.
CVorListCtrl& CGeneralEffectDlg::GetCategoryList(int category) {
    const int index = category >= 0 && category < GENERAL_CATEGORY_COUNT ? category : 0;
    return m_lists[static_cast<std::size_t>(index)];
}

// Null tells OnListClick that the notification came from a control that is no category list.
CVorListCtrl* CGeneralEffectDlg::ListOfId(int id) {
    for (int i = 0; i < GENERAL_CATEGORY_COUNT; ++i)
        if (kListIds[i] == id) return &m_lists[static_cast<std::size_t>(i)];
    return nullptr;
}

// Lists are told apart by address, so the pointer must be one of m_lists; any other pointer gives
// 0.
int CGeneralEffectDlg::CategoryOfList(const CVorListCtrl* list) const {
    for (int i = 0; i < GENERAL_CATEGORY_COUNT; ++i)
        if (&m_lists[static_cast<std::size_t>(i)] == list) return i;
    return 0;
}

BOOL CGeneralEffectDlg::OnInitDialog() {
    // The page's own controls are bound before the skinned base wraps the rest.
    for (int i = 0; i < GENERAL_CATEGORY_COUNT; ++i)
        (void)m_lists[static_cast<std::size_t>(i)].SubclassDlgItem(static_cast<UINT>(kListIds[i]), this);
    (void)m_specialList.SubclassDlgItem(IDC_SPECIAL_LIST, this);
    (void)m_slider.SubclassDlgItem(IDC_SNOW_SLIDER, this);

    m_iniFile = GetSkinFolder() + L"/RightDlgRes/GeneralEffectDlgSkin.ini";
    CBmpBkDlg::OnInitDialog();
    LoadBackground(m_iniFile);
    m_slider.LoadSkin(GetSkinFile());

    const CString listSkin = GetSkinFolder() + L"/GeneralRes/skin.ini";
    for (CVorListCtrl& list : m_lists) {
        // A list whose control could not be bound has no window and gets neither skin, menu
        // entries nor layout.
        if (list.m_hWnd == nullptr) continue;
        SetUpThumbList(list, listSkin, 90, 80);
        list.AddMenuItem(ID_LIST_OPEN_FOLDER);
        list.AddMenuItem(ID_LIST_DELETE);
        AddLayout(m_iniFile, L"LV_EFFECT", &list, TRUE);
    }
    if (m_specialList.m_hWnd != nullptr) {
        SetUpThumbList(m_specialList, listSkin, 118, 100);
        AddLayout(m_iniFile, L"LV_SPECIALEFFECT", &m_specialList, TRUE);
    }
    const struct {
        int id;
        const wchar_t* section;
    } layouts[] = {{1253, L"ST_TIP_CURSEL"},
                   {IDC_BLEND_RADIO, L"BT_OPAQUE"},
                   {IDC_TRANSPARENT_RADIO, L"BT_TRANSPARENT"},
                   {IDC_ADD_EFFECT, L"BTN_ADDEFFECT_POSITION"},
                   {IDC_DELETE_EFFECT, L"BTN_DELEFFECT_POSITION"},
                   {1256, L"ST_EFFECT_CURSEL"}};
    for (const auto& layout : layouts) AddLayout(m_iniFile, layout.section, GetDlgItem(layout.id), FALSE);
    ApplyLayouts();

    ::EnumChildWindows(m_hWnd, ApplyFontToChildren, reinterpret_cast<LPARAM>(this));
    for (CVorListCtrl& list : m_lists)
        if (list.GetMenu() != nullptr) list.GetMenu()->SetFont(GetInterfaceGdiFont());

    (void)m_specialImages.Create(kSpecialW, kSpecialH, ILC_COLOR32, 0, 1);
    (void)m_specialImages.SetImageCount(6);
    // Six image slots exist by now, so AddSpecialItem can replace the slot of its own index
    // instead of appending. A picture that cannot be read then leaves the numbering of the others
    // unchanged.
    if (m_specialList.m_hWnd != nullptr) m_specialList.SetImageList(&m_specialImages, LVSIL_NORMAL);

    // Positions 0 to 110 stand for thresholds 50 to 160. A threshold of 80 puts the slider at 30,
    // and OnThresholdReleased adds the 50 again.
    m_slider.SetRange(0, 110);
    m_slider.SetPos(m_snowThreshold - 50);
    EnableSnowThreshold(m_specialIdle == 0);

    SetLanguageTexts();
    // Created once per window and released in DestroyWindow; without it Convert reports failure.
    if (!m_converter) m_converter = CreateConvertObject();
    return TRUE;
}

void CGeneralEffectDlg::EnableSnowThreshold(BOOL enable) {
    if (CWnd* slider = GetDlgItem(IDC_SNOW_SLIDER)) slider->EnableWindow(enable);
}

// Brings the slider back in line with the current threshold. Here only the snow setting enables
// it, while OnInitDialog accepts any of the special effects.
void CGeneralEffectDlg::RefreshSnowSlider() {
    m_slider.SetRange(0, 110);
    m_slider.SetPos(m_snowThreshold - 50);
    EnableSnowThreshold(UserSettings::Instance()->GetEnableSnowing() != 0);
}

// The current category is set first because the steps below depend on it: RequestThumbnails copies
// it into the job, and SetTransparentMode stores the mode under it. Returns the mode that was set.
int CGeneralEffectDlg::ShowCategory(int category) {
    m_currentCategory = category;
    for (int id : {IDC_ADD_EFFECT, IDC_DELETE_EFFECT})
        if (CWnd* button = GetDlgItem(id)) button->EnableWindow(TRUE);
    // These values hold when no branch below applies: mode 1, and list id 0, which matches no
    // list, so an unknown category hides them all. The special list has no stored mode and keeps
    // the 1.
    int mode = 1;
    int listId = 0;
    if (category >= 0 && category < GENERAL_CATEGORY_COUNT) {
        listId = kListIds[category];
        // The mark is cleared by OnListEnd and not here, so a category whose listing has not ended
        // yet is emptied and requested again when it is shown again. The list is reset before the
        // job is posted, so that the new entries arrive in a fresh list.
        if (m_needsLoading[static_cast<std::size_t>(category)]) {
            m_lists[static_cast<std::size_t>(category)].ResetItems(kFirstRegular[category], kMoreCaption,
                                                                   L"");
            const CategoryFolders folders = FoldersOf(category);
            RequestThumbnails(folders.folder, folders.filter, folders.listFile);
        }
        // The user cannot add to or delete from category 5 with these buttons. They were enabled
        // above for every category, which undoes this when another one is chosen.
        if (category == 5)
            for (int id : {IDC_ADD_EFFECT, IDC_DELETE_EFFECT})
                if (CWnd* button = GetDlgItem(id)) button->EnableWindow(FALSE);
        mode = GetTransparency(category);
    } else if (category == GENERAL_CATEGORY_SPECIAL) {
        listId = IDC_SPECIAL_LIST;
        // The special items are added once and stay until the window goes.
        if (m_specialList.GetItemCount() == 0) {
            // Each row holds the string ids of the picture path format and of the caption. The row
            // number becomes the image index and the item index, and OnSpecialClick looks that
            // index up in kSpecials, so both tables must keep the same order.
            const struct {
                UINT picture, caption;
            } items[] = {{857, 833}, {858, 834}, {948, 950}, {949, 951}, {974, 1018}, {975, 1019}};
            for (int i = 0; i < 6; ++i)
                AddSpecialItem(LoadResString(items[i].caption), SpecialPicture(items[i].picture), i);
            RefreshSnowSlider();
        }
    }
    ShowControls(listId);
    // The mode just read is also stored back and sent to the panel, so radio buttons, setting and
    // panel agree after every switch.
    return SetTransparentMode(mode);
}

// Shows the one list with this id and hides the rest. The snow controls and the category controls
// exclude each other; any id but the special list's brings up the category controls.
void CGeneralEffectDlg::ShowControls(int listId) {
    for (int i = 0; i < GENERAL_CATEGORY_COUNT; ++i)
        ShowControl(&m_lists[static_cast<std::size_t>(i)], kListIds[i] == listId ? SW_SHOW : SW_HIDE);
    ShowControl(&m_specialList, listId == IDC_SPECIAL_LIST ? SW_SHOW : SW_HIDE);
    const bool special = listId == IDC_SPECIAL_LIST;
    for (int id : kSnowControls)
        if (CWnd* control = GetDlgItem(id)) control->ShowWindow(special ? SW_SHOW : SW_HIDE);
    for (int id : kCategoryControls)
        if (CWnd* control = GetDlgItem(id)) control->ShowWindow(special ? SW_HIDE : SW_SHOW);
    Invalidate();
}

// Posts a listing job whose results come back to this window as messages. The category is written
// into the record because the user may have moved to another one by the time the entries arrive.
void CGeneralEffectDlg::RequestThumbnails(const CString& folder, const CString& filter,
                                          const CString& listFile) {
    auto job = std::make_unique<ThumbJobRecord>();
    SetRecordText(job->Folder, folder);
    SetRecordText(job->Filter, filter);
    SetRecordText(job->ListPath, listFile);
    job->Category = m_currentCategory;
    // A result other than 0 leaves the job with this function, and the unique_ptr frees it on
    // return. With 0 the record belongs to the loader and must be released, or it would be freed
    // twice.
    if (CLoadThumbMgr::Instance()->PostCommand(THUMB_CMD_LIST, reinterpret_cast<UINT_PTR>(m_hWnd), job.get(),
                                               CMD_FLAG_TAIL) != 0) {
        LOG_AT(LOG_INFO, "CLoadThumbMgr CMyXListCtrl.");
        return;
    }
    (void)job.release();
}

void CGeneralEffectDlg::AddSpecialItem(const CString& caption, const CString& picture, int index) {
    // White box, the picture fitted inside it up to the edges: aspect kept, centred, never enlarged.
    bool empty = false;
    HBITMAP bitmap = MakeFolderThumb(picture, kSpecialW, kSpecialH, &empty, false, 0);
    // Only a picture with an empty size drops the item. One that cannot be read gives a null
    // bitmap, and its item is added with the slot left as it was.
    if (empty) return;
    if (bitmap != nullptr) {
        // The wrapper takes over the bitmap and deletes it at the end of the block, after the
        // image list has copied the pixels.
        CBitmap wrapped;
        wrapped.Attach(bitmap);
        (void)m_specialImages.Replace(index, &wrapped, nullptr);
    }
    const int item = m_specialList.InsertItemImage(index, caption, index);
    // The item now holds a heap copy of the path, which ClearFolderPictureList frees in
    // DestroyWindow.
    if (item >= 0) SetFolderPicturePath(m_specialList, item, picture);
}

// Every change of mode goes through here: 0 checks the blend button, 1 the transparent one. The
// mode is stored under m_currentCategory, so that must already name the category meant.
int CGeneralEffectDlg::SetTransparentMode(int mode) {
    CheckDlgButton(IDC_BLEND_RADIO, mode == 0 ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_TRANSPARENT_RADIO, mode == 1 ? BST_CHECKED : BST_UNCHECKED);
    StoreTransparency(m_currentCategory, mode);
    PanelNeighbours::Panel().SetEffectTransparency(m_currentCategory, mode);
    return mode;
}

void CGeneralEffectDlg::OnBlend() {
    (void)SetTransparentMode(0);
}

void CGeneralEffectDlg::OnTransparent() {
    (void)SetTransparentMode(1);
}

// Callers read 0 as success, so a missing converter is answered with 1.
int CGeneralEffectDlg::Convert(const CString& source, const CString& destination) {
    if (!m_converter) return 1;
    return m_converter->Convert(source.ToUtf8(), destination.ToUtf8(), 0);
}

// Adds one effect found by the loader. Its thumbnail is the first of these that applies: the
// record's own if the file exists, for category 4 the "Thumb.jpg" companion of the effect, a
// picture beside the effect converted into the EThumb folder, the effect itself converted, or for
// a .swf file the common flash picture. The item starts as pending and gets its picture in
// OnListEnd.
LRESULT CGeneralEffectDlg::OnListEntry(WPARAM wParam, LPARAM lParam) {
    // The record is owned from here on and freed on every return.
    std::unique_ptr<EffectItemRecord> record = ui::AdoptPayload<EffectItemRecord>(lParam);
    if (!record) return 0;
    const CString path = GetRecordText(record->FilePath);
    if (!PathFileExists(path)) return 0;
    CString title = GetRecordText(record->Title);
    // A folder scan names no download address; the loader's record carries the file's title in its place.
    const CString url = wParam != 0 ? GetRecordText(record->Text1) : CString();
    if (title.IsEmpty()) title = FileTitleOf(path);
    const int category = record->Category;

    CString thumb = GetRecordText(record->ThumbPath);
    // The folder must exist before Convert writes into it below.
    if (thumb.IsEmpty() || !PathFileExists(thumb)) {
        (void)CreateFolderTree(GetEThumbFolder());
        if (category == 4 && PathFileExists(path + L"Thumb.jpg")) {
            thumb = path + L"Thumb.jpg";
        } else {
            const CString address = GetRecordText(record->Text4);
            CString candidate;
            if (!address.IsEmpty()) {
                // The last part of the address names a picture expected beside the effect,
                // whichever slash the address uses: "a/b/x.jpg" looks for x.jpg in the effect's
                // folder. With no slash cut is -1 and the whole text is the name.
                const int cut = std::max(address.ReverseFind(L'\\'), address.ReverseFind(L'/'));
                candidate = JoinInsideFolder(FolderOf(path), MakeFileNameComponent(address.Mid(cut + 1)));
            } else {
                candidate = JoinInsideFolder(FolderOf(path), MakeFileNameComponent(title + L".jpg"));
            }
            // A title that cannot be a file name gives an empty target; nothing is converted then
            // and the thumbnail path stays empty.
            const CString target = EThumbPicture(title);
            if (!candidate.IsEmpty() && PathFileExists(candidate)) {
                thumb = target;
                if (!target.IsEmpty()) (void)Convert(candidate, target);
            } else if (!HasExtensionNoCase(path, L".swf")) {
                thumb = target;
                if (!target.IsEmpty()) (void)Convert(path, target);
            } else {
                thumb = FlashFallback();
            }
        }
    }
    // The record's own category picks the list, not the one on screen, which may have changed
    // since the request.
    CVorListCtrl& list = GetCategoryList(category);
    (void)list.AddItem(title, path, url, thumb, GetRecordText(record->Text4), 0, THUMB_STATE_PENDING,
                       category, GetRecordText(record->Text6));
    return 0;
}

// Ends the listing of the category in lParam. Clearing the mark has two effects: ShowCategory no
// longer requests this category, and SaveEffectLists begins to write it.
LRESULT CGeneralEffectDlg::OnListEnd(WPARAM, LPARAM lParam) {
    const int category = lParam >= 0 && lParam < GENERAL_CATEGORY_COUNT ? static_cast<int>(lParam) : 0;
    m_needsLoading[static_cast<std::size_t>(category)] = 0;
    CVorListCtrl& list = GetCategoryList(category);
    // Starts behind the download entry, if the list has one, and gives the items still pending the
    // picture chosen in OnListEntry.
    for (int i = list.GetFirstRegularItem(); i < list.GetItemCount(); ++i) {
        const EffectItemRecord* record = list.GetRecord(i);
        if (record != nullptr && record->Value2 == THUMB_STATE_PENDING)
            (void)list.SetItemThumb(GetRecordText(record->ThumbPath), i);
    }
    return 0;
}

// Answers a conversion job posted by AddFiles. The item is found by its file path, since its
// position may have changed while the job was waiting; the first pending match takes the picture
// and ends the search.
LRESULT CGeneralEffectDlg::OnThumbConverted(WPARAM wParam, LPARAM lParam) {
    std::unique_ptr<EffectItemRecord> record = ui::AdoptPayload<EffectItemRecord>(lParam);
    // With the special list in front the current category is out of range, and GetCategoryList
    // would silently answer with list 0.
    if (!record || m_currentCategory < 0 || m_currentCategory >= GENERAL_CATEGORY_COUNT) return 0;
    // wParam points at the record's own thumbnail path.
    const CString thumb = GetRecordText(record->ThumbPath);
    (void)wParam;
    const CString path = GetRecordText(record->FilePath);
    CVorListCtrl& list = GetCategoryList(m_currentCategory);
    for (int i = list.GetFirstRegularItem(); i < list.GetItemCount(); ++i) {
        const EffectItemRecord* item = list.GetRecord(i);
        if (item == nullptr || item->Value2 != THUMB_STATE_PENDING || GetRecordText(item->FilePath) != path)
            continue;
        if (list.SetItemThumb(thumb, i)) {
            list.Invalidate();
            list.EnsureVisible(i, FALSE);
        } else {
            LOG_AT(LOG_ERROR, "特效缩略图添加到列表失败.");
        }
        break;
    }
    return 0;
}

// Cancelling the dialog gives an empty vector, and AddFiles then does nothing.
std::vector<CString> CGeneralEffectDlg::ChooseFiles() {
    const wchar_t* filter =
        L"Picture Files (*.gif;*.jpg;*.bmp;*.png;*.swf;*.pkg)|*.gif;*.jpg;*.bmp;*.png;*.swf;*.pkg||";
    CFileDialog dialog(TRUE, L"*.gif;*.jpg;*.bmp;*.png;*.swf;*.pkg", nullptr,
                       OFN_HIDEREADONLY | OFN_ALLOWMULTISELECT | OFN_EXPLORER, filter, this);
    std::vector<CString> files;
    if (dialog.DoModal() != IDOK) return files;
    for (POSITION pos = dialog.GetStartPosition(); pos != nullptr;)
        files.push_back(dialog.GetNextPathName(pos));
    return files;
}

void CGeneralEffectDlg::OnAddFromFile() {
    AddFiles(ChooseFiles());
}

// Adds each file as a pending item and posts a copy of its record for conversion. A file of
// another type shows a message and ends the batch, while the files before it stay added.
void CGeneralEffectDlg::AddFiles(const std::vector<CString>& files) {
    static const wchar_t* const kTypes[] = {L"gif", L"jpg", L"bmp", L"png", L"swf", L"pkg"};
    const int category = m_currentCategory;
    for (const CString& path : files) {
        // The extension is compared without case; the path itself is kept as it is.
        const CString extension = path.Right(3);
        if (std::none_of(std::begin(kTypes), std::end(kTypes),
                         [&](const wchar_t* type) { return extension.CompareNoCase(type) == 0; })) {
            CMessageBoxEx::Show(m_hWnd, LoadResString(540), LoadResString(638), 64);
            return;
        }
        const CString title = FileTitleOf(path);
        const bool swf = extension.CompareNoCase(L"swf") == 0;
        CString thumb;
        // For these categories the EThumb path is entered without asking whether the file exists,
        // as the conversion job comes later. Otherwise an existing picture is looked for: first
        // the companion beside the effect, then one in EThumb, and last the common flash picture.
        if (category >= 0 && category <= 3 && !swf) {
            thumb = EThumbPicture(title);
        } else if (PathFileExists(path + L"Thumb.jpg")) {
            thumb = path + L"Thumb.jpg";
        } else {
            thumb = EThumbPicture(title);
            if (thumb.IsEmpty() || !PathFileExists(thumb)) thumb = FlashFallback();
        }
        CVorListCtrl& list = GetCategoryList(category);
        const int item = list.AddItem(title, path, L"", thumb, L"", 0, THUMB_STATE_PENDING, category, L"");
        // A file the list did not take has no record to copy, so no job is posted for it.
        if (item < 0) continue;
        // The loader gets its own copy because the list keeps its record and may drop it before
        // the job runs. As in RequestThumbnails, the copy is let go only after a result of 0.
        auto copy = std::make_unique<EffectItemRecord>(*list.GetRecord(item));
        if (CLoadThumbMgr::Instance()->PostCommand(THUMB_CMD_CONVERT, reinterpret_cast<UINT_PTR>(m_hWnd),
                                                   copy.get(), CMD_FLAG_TAIL) != 0) {
            LOG_AT(LOG_INFO, "CLoadThumbMgr CmdUpdateThumb.");
            continue;
        }
        (void)copy.release();
    }
}

// Collects the selection before anything is deleted, because removing items would disturb the walk
// over the selected positions. The panel drops each effect as well, so a deleted one does not stay
// selected there.
void CGeneralEffectDlg::OnDeleteItem() {
    CVorListCtrl& list = GetCategoryList(m_currentCategory);
    std::vector<int> selected;
    for (POSITION pos = list.GetFirstSelectedItemPosition(); pos != nullptr;) {
        const int item = list.GetNextSelectedItem(pos);
        // The download entry at index 0 is never deleted, even when it is selected.
        if (item >= list.GetFirstRegularItem()) selected.push_back(item);
    }
    if (selected.empty()) {
        CMessageBoxEx::Show(m_hWnd, LoadResString(998), LoadResString(637), 64);
        return;
    }
    if (CMessageBoxEx::Show(m_hWnd, LoadResString(861), LoadResString(638), 68) != IDYES) return;
    // Highest index first: deleting 5 and then 2 leaves both indexes valid, while deleting 2 first
    // would move item 5 to 4.
    std::sort(selected.rbegin(), selected.rend());
    for (int item : selected) {
        // The path must be read before DeleteItem, as the record goes with its item.
        if (const EffectItemRecord* record = list.GetRecord(item))
            PanelNeighbours::Panel().RemoveSelectedEffect(GetRecordText(record->FilePath));
        (void)list.DeleteItem(item);
    }
    list.Rebuild();
    list.FixScrollAfterDelete();
}

// Handles a deletion announced by the list itself, with the item index in wParam and the list in
// lParam. The record can still be read at this moment, so the panel can be told which effect goes.
LRESULT CGeneralEffectDlg::OnBeforeItemDelete(WPARAM wParam, LPARAM lParam) {
    const auto* list = reinterpret_cast<const CVorListCtrl*>(lParam);
    if (list == nullptr) return 0;
    if (const EffectItemRecord* record = list->GetRecord(static_cast<int>(wParam)))
        PanelNeighbours::Panel().RemoveSelectedEffect(GetRecordText(record->FilePath));
    return 0;
}

// The request is posted, so the click handler returns without waiting for the panel; with no panel
// window nothing happens.
void CGeneralEffectDlg::OpenDownloadPage(int category) {
    const HWND panel = PanelNeighbours::Panel().GetPanelWindow();
    if (panel != nullptr)
        ::PostMessage(panel, rightpanel::WM_USER_OPEN_EFFECT_SOURCE, static_cast<WPARAM>(category), 0);
}

// Keeps one usage entry per category: a second choice in the same category overwrites file and
// title of the first, and other categories are untouched. The panel is told in both cases.
void CGeneralEffectDlg::AddEffect(int category, const CString& path, const CString& title) {
    std::vector<EffectEntry>& usage = PanelNeighbours::Panel().GetUsageList();
    auto entry =
        std::find_if(usage.begin(), usage.end(), [&](const EffectEntry& e) { return e.Type == category; });
    if (entry != usage.end()) {
        entry->File = path;
        entry->DisplayName = title;
    } else {
        usage.push_back(EffectEntry{category, 0, 0, path, title});
    }
    PanelNeighbours::Panel().AddSelectedEffect(category, path, title);
}

// Item 0 has two meanings: the download entry when the first regular item is 1, else an effect
// that only needs its file to exist. The later items must also be in the right state and have no
// download running.
void CGeneralEffectDlg::OnListClick(NMHDR* header, LRESULT* result) {
    *result = 0;
    const int item = reinterpret_cast<NMITEMACTIVATE*>(header)->iItem;
    if (header->idFrom == IDC_SPECIAL_LIST) {
        OnSpecialClick(item);
        return;
    }
    CVorListCtrl* list = ListOfId(static_cast<int>(header->idFrom));
    if (list == nullptr) return;
    const int category = CategoryOfList(list);
    EffectItemRecord* record = list->GetRecord(item);
    if (record == nullptr) return;
    const CString path = GetRecordText(record->FilePath);
    // Item 0 may pass without a path because it can be the download entry, which is handled below.
    if (item != 0 && path.IsEmpty()) return;
    CString title = GetRecordText(record->Title);
    if (title.IsEmpty()) title = path.Mid(path.ReverseFind(L'/') + 1);

    // Tested before any file check, since this entry stands for no effect file.
    if (item == 0 && list->GetFirstRegularItem() == 1) {
        OpenDownloadPage(category);
        return;
    }
    if (item == 0) {
        if (!PathFileExists(path)) {
            (void)list->MarkItemMissing(item);
            list->Invalidate();
            return;
        }
        AddEffect(category, path, title);
        return;
    }
    // Pending items and those in any other state ignore the click; only THUMB_STATE_OWN lets an
    // effect be applied.
    if (record->Value2 != THUMB_STATE_OWN) return;
    // The file may have been removed since it was listed. The item is then marked and redrawn
    // instead of being applied.
    if (!PathFileExists(path)) {
        (void)list->MarkItemMissing(item);
        list->Invalidate();
        return;
    }
    // A download still running keeps its resume file beside the effect.
    if (PathFileExists(path + L".cfg")) return;
    AddEffect(category, path, title);
}

// Applies one of the six special effects. While the host picture-in-picture is active, or when the
// effect needs the camera and another source is running, a message is shown and nothing changes.
void CGeneralEffectDlg::OnSpecialClick(int item) {
    if (FrameNeighbours::HostPipActive()) {
        CMessageBoxEx::Show(m_hWnd, LoadResString(1008), LoadResString(637), 64);
        return;
    }
    struct Special {
        int kind;
        UINT id, name;
        int special;
        UINT cameraMessage;  // 0: any source
        int fireColor;       // -1: none
    };
    // One row per item, in the order in which ShowCategory adds them. Rows 0, 2 and 3 name a
    // message and so require the camera as source; only rows 2 and 3 set a fire colour, 0 and 1.
    static const Special kSpecials[] = {{8, 859, 833, 1, 903, -1},   {8, 860, 834, 2, 0, -1},
                                        {8, 977, 950, 6, 943, 0},    {8, 978, 951, 7, 943, 1},
                                        {11, 1018, 1018, 11, 0, -1}, {12, 1019, 1019, 12, 0, -1}};
    // A click beside the items arrives as -1 and is dropped here.
    if (item < 0 || item >= 6) return;
    const Special& special = kSpecials[item];
    IEffectPanel& panel = PanelNeighbours::Panel();
    if (special.cameraMessage != 0 && panel.GetVideoSource() != SOURCE_CMD_CAMERA) {
        CMessageBoxEx::Show(m_hWnd, LoadResString(special.cameraMessage), LoadResString(637), 64);
        return;
    }
    panel.AddSelectedEffect(special.kind, LoadResString(special.id), LoadResString(special.name));
    // Only the snow item uses the threshold. It is handed over before the effect is enabled, so
    // the effect starts with the slider's value.
    if (item == 0) CMySnowDll::Instance()->SetThreshold(m_snowThreshold);
    panel.EnableSpecialEffect(special.special);
    if (special.fireColor >= 0) UserSettings::Instance()->SetFireColor(special.fireColor);
    m_specialIdle = 0;
}

// Takes the slider value when the mouse lets go, not during the drag: position 30 becomes
// threshold 80. It is passed on at once only while snowing is enabled; otherwise it waits in
// m_snowThreshold until OnSpecialClick uses it.
void CGeneralEffectDlg::OnThresholdReleased(NMHDR*, LRESULT* result) {
    *result = 0;
    const int value = m_slider.GetPos() + 50;
    if (value == m_snowThreshold) return;
    m_snowThreshold = value;
    if (UserSettings::Instance()->GetEnableSnowing()) CMySnowDll::Instance()->SetThreshold(value);
}

// The record is only read and not adopted, unlike in OnListEntry, so the list is given its own
// copy.
LRESULT CGeneralEffectDlg::OnDownloadStarted(WPARAM, LPARAM lParam) {
    const auto* record = reinterpret_cast<const EffectItemRecord*>(lParam);
    if (record == nullptr) return 0;
    (void)GetCategoryList(record->Category).AddDownloadItem(std::make_unique<EffectItemRecord>(*record));
    return 0;
}

// Gives a finished download its thumbnail, selects the item and scrolls to it. Returns 1 when no
// thumbnail can be named or converted, and 0 otherwise, even if no item has this path.
LRESULT CGeneralEffectDlg::OnDownloadFinished(WPARAM, LPARAM lParam) {
    const auto* record = reinterpret_cast<const EffectItemRecord*>(lParam);
    if (record == nullptr) return 0;
    (void)CreateFolderTree(GetEThumbFolder());
    const CString thumbSource = GetRecordText(record->ThumbPath);
    const CString path = GetRecordText(record->FilePath);
    // The target keeps the file name of the downloaded thumbnail, not the effect's title as in
    // EThumbPicture.
    const CString target = JoinInsideFolder(GetEThumbFolder().Left(GetEThumbFolder().GetLength() - 1),
                                            MakeFileNameComponent(FileNameOfPath(thumbSource)));
    if (target.IsEmpty()) return 1;
    // A thumbnail already in the folder is reused. Otherwise the downloaded picture is converted,
    // or the effect file itself if that picture does not exist.
    if (!PathFileExists(target) && Convert(PathFileExists(thumbSource) ? thumbSource : path, target) != 0)
        return 1;
    CVorListCtrl& list = GetCategoryList(record->Category);
    for (int i = list.GetFirstRegularItem(); i < list.GetItemCount(); ++i) {
        const EffectItemRecord* item = list.GetRecord(i);
        // Paths are compared without case here, and the first match ends the search.
        if (item == nullptr || GetRecordText(item->FilePath).CompareNoCase(path) != 0) continue;
        (void)list.SetItemThumb(target, i);
        list.SetItemState(i, LVIS_SELECTED, LVIS_SELECTED);
        list.EnsureVisible(i, FALSE);
        break;
    }
    return 0;
}

LRESULT CGeneralEffectDlg::OnDownloadFailed(WPARAM, LPARAM) {
    return 0;
}

// Rebuilds the loader's list of each category from the items on the page and saves it. It needs
// the records, so it must run before the lists are reset. A category that fails is logged and the
// others still follow.
void CGeneralEffectDlg::SaveEffectLists() {
    CLoadThumbMgr* loader = CLoadThumbMgr::Instance();
    for (int category = 0; category < GENERAL_CATEGORY_COUNT; ++category) {
        // A category that was never loaded, or is still loading, has an incomplete list here;
        // saving it would replace the stored one with too few entries.
        if (m_needsLoading[static_cast<std::size_t>(category)]) continue;
        CVorListCtrl& list = m_lists[static_cast<std::size_t>(category)];
        loader->ClearEffectList(category);
        // The download entry is not an effect and is left out of the saved list.
        for (int i = list.GetFirstRegularItem(); i < list.GetItemCount(); ++i)
            if (const EffectItemRecord* record = list.GetRecord(i)) loader->AddEffectListEntry(*record);
        if (loader->SaveEffectList(category) == 0)
            LOG_AT(LOG_ERROR, "Saving the effect list of category %d failed.", category);
    }
}

// The order matters: the lists are saved while their records exist, then emptied, and the special
// list lets go of its image list before that is deleted. Without a window it returns at once, so a
// repeated call does not save emptied lists.
BOOL CGeneralEffectDlg::DestroyWindow() {
    if (m_hWnd == nullptr) return FALSE;
    SaveEffectLists();
    for (CVorListCtrl& list : m_lists)
        if (list.m_hWnd != nullptr) list.ResetItems(0, L"", L"");
    ClearFolderPictureList(m_specialList);
    m_specialImages.DeleteImageList();
    m_converter.reset();
    return CBmpBkDlg::DestroyWindow();
}
