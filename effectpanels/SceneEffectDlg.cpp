/*
 * Fills the emotion list and the sound pads by category and keeps a list file for each. Opening
 * the dialog queues one loader job per category; the answers come back as messages, one per record
 * and one at the end, and are stored in m_emotions or handed to the pads. The list control is a
 * view of the current emotion category, rebuilt from m_emotions at a tab change. It holds records
 * of its own, so deletions and downloads must update both sides, matching them by file path.
 */
#include "effectpanels/SceneEffectDlg.h"

#include <cstring>

#include "core/Logger.h"
#include "core/Paths.h"
#include "core/UserSettings.h"
#include "coreui/InterfaceFont.h"
#include "effectpanels/GeneralEffectDlg.h"
#include "effectpanels/PanelNeighbours.h"
#include "effectpanels/PictureBitmap.h"
#include "effectpanels/ThumbListLook.h"
#include "effects/EfcFile.h"
#include "effects/EffectNeighbours.h"
#include "effects/ImgThreadMgr.h"
#include "effects/LoadThumbMgr.h"
#include "interfaces/MainWindowMessages.h"
#include "interfaces/RightPanelMessages.h"
#include "interfaces/SourceCommands.h"
#include "lyrics/LyricFileName.h"
#include "online/ResumeDownload.h"
#include "platform/controls/ListView.h"
#include "platform/controls/Static.h"
#include "platform/controls/Trackbar.h"
#include "platform/gdi/Bitmaps.h"
#include "platform/image/ImageLoader.h"
#include "platform/mfc/CFileDialog.h"
#include "platform/sys/Files.h"
#include "platform/ui/MessagePayload.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowState.h"

namespace {

// Entry i belongs to button ID_SCENE_EMOTION_TAB1 + i. The fifth is the personal tab, whose
// records are in m_emotions[4].
const wchar_t* const kEmotionSections[] = {L"BT_EMOTION_TAB1", L"BT_EMOTION_TAB2", L"BT_EMOTION_TAB3",
                                           L"BT_EMOTION_TAB4", L"BT_EMOTION_POSITIONEFC"};
const wchar_t* const kEmotionTexts[] = {L"表情一", L"表情二", L"表情三", L"表情四", L"个性特效"};
// Both sound arrays are indexed up to SOUND_TAB_COUNT - 1, so they must grow with that constant.
const wchar_t* const kSoundSections[] = {L"BT_SOUND_TAB1", L"BT_SOUND_TAB2", L"BT_SOUND_TAB3",
                                         L"BT_SOUND_TAB4"};
const wchar_t* const kSoundTexts[] = {L"常用", L"音效二", L"音效三", L"音效四"};

bool IsSoundCategory(int category) {
    return category >= SOUND_FIRST_CATEGORY && category < SOUND_FIRST_CATEGORY + SOUND_TAB_COUNT;
}

// A '/' is the one separator known here: "/emo/tab1/a.swf" gives "/emo/tab1", and a path without
// one gives an empty text.
CString FolderOf(const CString& path) {
    const int cut = path.ReverseFind(L'/');
    return cut >= 0 ? path.Left(cut) : CString();
}

// The last extension goes: "/x/a.b.swf" gives "a.b". A name whose sole dot comes first, such as
// ".mp3", is kept whole. Without a separator ReverseFind gives -1, so Mid starts at 0 and takes
// the whole path.
CString FileTitleOf(const CString& path) {
    CString name = path.Mid(path.ReverseFind(L'/') + 1);
    const int dot = name.ReverseFind(L'.');
    return dot > 0 ? name.Left(dot) : name;
}

bool EndsWithNoCase(const CString& text, const wchar_t* tail) {
    const int length = static_cast<int>(std::wcslen(tail));
    return text.GetLength() >= length && text.Right(length).CompareNoCase(tail) == 0;
}

// A copy of a record that another window owns.
std::unique_ptr<EffectItemRecord> CopyRecord(const EffectItemRecord& record) {
    auto copy = std::make_unique<EffectItemRecord>();
    // The record is copied byte by byte, so it must stay trivially copyable: a member owning
    // memory would end up shared by both records.
    std::memcpy(copy.get(), &record, sizeof(EffectItemRecord));
    // Every text keeps its terminator, whatever the sender left in the last unit.
    for (char16_t* text :
         {copy->FilePath, copy->Text1, copy->Title, copy->ThumbPath, copy->Text4, copy->Text6})
        text[THUMB_TEXT_UNITS - 1] = 0;
    return copy;
}

std::unique_ptr<CSceneEffectDlg>& PanelSlot() {
    static std::unique_ptr<CSceneEffectDlg> slot;
    return slot;
}

struct CategoryFolders {
    CString folder, pattern, listFile;
};

// A category that is neither personal nor a sound tab is taken for an emotion tab, so callers must
// pass a known one. Folder numbers start at 1: SOUND_FIRST_CATEGORY + 2 gives the sound path with
// "/tab3".
CategoryFolders FoldersOf(int category) {
    const UserSettings* s = UserSettings::Instance();
    if (category == SCENE_PERSONAL)
        return {s->GetEmoPath() + L"/PsnEfc", s->GetHostFilter(), SceneListFileOf(category)};
    CString tab;
    if (IsSoundCategory(category)) {
        tab.Format(L"/tab%d", category - SOUND_FIRST_CATEGORY + 1);
        return {s->GetSoundPath() + tab, s->GetSoundFilter(), SceneListFileOf(category)};
    }
    tab.Format(L"/tab%d", category - SCENE_EMOTION_FIRST + 1);
    return {s->GetEmoPath() + tab, s->GetEmoFilter(), SceneListFileOf(category)};
}

}  // namespace

// Emotion tabs are 100 to 103, sound tabs 104 to 107 and the personal effects 108. Another
// category gives a static empty text, so the returned reference stays valid; callers test for the
// empty path before touching a file.
const CString& SceneListFileOf(int category) {
    static const CString none;
    const UserSettings* s = UserSettings::Instance();
    switch (category) {
        case 100:
            return s->GetEmoTab1LstPath();
        case 101:
            return s->GetEmoTab2LstPath();
        case 102:
            return s->GetEmoTab3LstPath();
        case 103:
            return s->GetEmoTab4LstPath();
        case 104:
            return s->GetMscTab1LstPath();
        case 105:
            return s->GetMscTab2LstPath();
        case 106:
            return s->GetMscTab3LstPath();
        case 107:
            return s->GetMscTab4LstPath();
        case 108:
            return s->GetEmoPsnEfcLstPath();
        default:
            return none;
    }
}

// The two button ranges rely on consecutive ids, because their handlers subtract the first id to
// get the tab's index. Messages not listed here go on to the table of CBmpBkDlg.
const CMessageTable& CSceneEffectDlg::MessageTable() {
    static const CMessageTable table =
        CMessageTable::Builder<CSceneEffectDlg>(&CBmpBkDlg::MessageTable())
            .CommandRange(ID_SCENE_EMOTION_TAB1, ID_SCENE_PERSONAL_TAB, &CSceneEffectDlg::OnEmotionTab)
            .CommandRange(ID_SCENE_SOUND_TAB1, ID_SCENE_SOUND_TAB1 + 3, &CSceneEffectDlg::OnSoundTab)
            .Command(ID_SCENE_ADD_LOCAL_SOUND, &CSceneEffectDlg::OnAddLocalSound)
            .Message(WM_USER_THUMB_PICKER_ITEM, &CSceneEffectDlg::OnEffectListItem)
            .Message(WM_USER_THUMB_PICKER_DONE, &CSceneEffectDlg::OnEffectListEnd)
            .Message(WM_USER_LIST_BEFORE_DELETE, &CSceneEffectDlg::OnBeforeItemDelete)
            .Message(WM_USER_LIST_DELETED, &CSceneEffectDlg::OnAfterItemDelete)
            .Message(WM_USER_EFFECT_DL_STARTED, &CSceneEffectDlg::OnEffectDownloadStarted)
            .Message(WM_USER_EFFECT_DL_FINISHED, &CSceneEffectDlg::OnEffectDownloadDone)
            .Message(WM_USER_EFFECT_DL_FAILED, &CSceneEffectDlg::OnEffectDownloadFailed)
            .Message(WM_USER_SCENE_CLIP_STOP, &CSceneEffectDlg::OnClipStopReport)
            .Notify(NM_CLICK, IDC_SCENE_EMOTIONS, &CSceneEffectDlg::OnEmotionListClick)
            .Notify(NM_RELEASEDCAPTURE, IDC_SCENE_VOLUME, &CSceneEffectDlg::OnVolumeReleased)
            .Build();
    return table;
}

CSceneEffectDlg::CSceneEffectDlg(CWnd* pParent) : CBmpBkDlg(IDD_SCENE_EFFECT, pParent) {}

CSceneEffectDlg::~CSceneEffectDlg() {
    // Done here because this class's DestroyWindow still needs its members; once the base
    // destructor runs, they are gone and this override is no longer reached.
    if (m_hWnd != nullptr) DestroyWindow();
}

CSceneEffectDlg* CSceneEffectDlg::Instance() {
    std::unique_ptr<CSceneEffectDlg>& slot = PanelSlot();
    // Made without a parent; ShowPanel supplies one when it creates the window.
    if (!slot) slot = std::make_unique<CSceneEffectDlg>(nullptr);
    return slot.get();
}

bool CSceneEffectDlg::Exists() {
    return static_cast<bool>(PanelSlot());
}

void CSceneEffectDlg::Release() {
    PanelSlot().reset();
}

// The window is created when there is none yet, and parent matters only then. If creation fails
// the object is still returned, so callers must test its m_hWnd, not the pointer.
CSceneEffectDlg* CSceneEffectDlg::ShowPanel(CWnd* parent) {
    CSceneEffectDlg* panel = Instance();
    if (panel->m_hWnd == nullptr && !panel->Create(IDD_SCENE_EFFECT, parent)) return panel;
    panel->ShowWindow(SW_SHOW);
    return panel;
}

CString CSceneEffectDlg::GetSkinFile() {
    return GetSkinFolder() + L"/GeneralRes/skin.ini";
}

HWND CSceneEffectDlg::GetRightPanelWindow() {
    return PanelNeighbours::Panel().GetPanelWindow();
}

// The order matters: the buttons exist before the tabs enable and disable them, and the pads and
// the list are set up before the loader is asked for records that go into them.
BOOL CSceneEffectDlg::OnInitDialog() {
    (void)m_slider.SubclassDlgItem(IDC_SCENE_VOLUME, this);
    (void)m_list.SubclassDlgItem(IDC_SCENE_EMOTIONS, this);
    m_iniFile = GetSkinFolder() + L"/MainDlgRes/SceneEffectDlgSkin.ini";
    CBmpBkDlg::OnInitDialog();
    LoadBackground(m_iniFile);

    if (HWND main = EffectNeighbours::Shell().GetMainWindow()) {
        RECT rect{};
        ::GetWindowRect(main, &rect);
        // Sets the panel against the main window's right edge with the bottoms level: a main
        // window ending at (1000, 700) puts the top left corner at x 1000, y 700 - SCENE_HEIGHT.
        MoveWindow(rect.right, rect.bottom - SCENE_HEIGHT, SCENE_WIDTH, SCENE_HEIGHT);
    } else {
        SetWindowPos(nullptr, 0, 0, SCENE_WIDTH, SCENE_HEIGHT, SWP_NOMOVE | SWP_NOZORDER);
    }
    // A width of 0 marks a control that is moved but keeps its size. So 1570 becomes 440 x 2 at
    // (15, 88), while 1563 just moves to (15, 40).
    const struct {
        int id, x, y, w, h;
    } places[] = {{1570, 15, 88, 440, 2}, {1571, 15, 288, 440, 2},
                  {1563, 15, 40, 0, 0},   {1564, 15, 240, 0, 0},
                  {1565, 78, 47, 0, 0},   {1566, 78, 247, 0, 0},
                  {1567, 354, 40, 0, 0},  {IDC_SCENE_VOLUME, 372, 40, 0, 0}};
    for (const auto& place : places) {
        CWnd* control = GetDlgItem(place.id);
        if (control == nullptr) continue;
        if (place.w > 0)
            control->MoveWindow(place.x, place.y, place.w, place.h);
        else
            control->SetWindowPos(nullptr, place.x, place.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    }
    const CString mainRes = GetSkinFolder() + L"/MainDlgRes/";
    SetStaticPicture(1570, mainRes + L"SceneLine.bmp");
    SetStaticPicture(1571, mainRes + L"SceneLine.bmp");
    SetStaticPicture(1567, mainRes + L"SceneVolume.bmp");

    m_slider.LoadSkin(mainRes + L"SoundSliderSkin.ini");
    // The slider ends inside the right edge, whatever its picture's width, and is as tall as its track
    // picture (centred on the row), so no part of it is left unpainted.
    if (m_slider.m_hWnd != nullptr) {
        CRect slider;
        m_slider.GetWindowRect(&slider);
        // Without a track picture the control keeps its present height.
        const int height = m_slider.GetTrack().Height() > 0 ? m_slider.GetTrack().Height() : slider.Height();
        // A control 24 high with a track 16 high goes to y = 40 + (24 - 16) / 2 = 44. The width is
        // fixed at 80, so it ends at x 452.
        m_slider.MoveWindow(372, 40 + (slider.Height() - height) / 2, 80, height);
    }
    const int percent = UserSettings::Instance()->GetSoundEffectVolumeValue();
    // The range is set first so that the stored percent is placed on a scale of 0 to 100.
    m_slider.SetRange(0, 100);
    m_slider.SetPos(percent);

    // All buttons are added before the single CreateButtons call and looked up only after it.
    for (int i = 0; i < 5; ++i) AddButton(ID_SCENE_EMOTION_TAB1 + i, kEmotionSections[i], kEmotionTexts[i]);
    for (int i = 0; i < SOUND_TAB_COUNT; ++i)
        AddButton(ID_SCENE_SOUND_TAB1 + i, kSoundSections[i], kSoundTexts[i]);
    AddButton(ID_SCENE_ADD_LOCAL_SOUND, L"BT_ADDLOCAL_SOUND", L"添加本地");
    CreateButtons(this, m_iniFile);
    // The tab buttons share one plain picture and draw their window texts.
    for (int i = 0; i < 5; ++i)
        if (CSkinButton* button = GetButton(ID_SCENE_EMOTION_TAB1 + i))
            button->SetWindowText(kEmotionTexts[i]);
    for (int i = 0; i < SOUND_TAB_COUNT; ++i)
        if (CSkinButton* button = GetButton(ID_SCENE_SOUND_TAB1 + i)) button->SetWindowText(kSoundTexts[i]);
    if (CSkinButton* button = GetButton(ID_SCENE_ADD_LOCAL_SOUND)) button->SetWindowText(L"添加本地");

    if (!m_clip) m_clip = std::make_unique<CSceneClipPlayer>(m_hWnd, WM_USER_SCENE_CLIP_STOP);
    if (!m_pads) {
        // The pads take this dialog twice, as the object they call back and as their parent
        // window.
        m_pads = std::make_unique<CSoundDlg>(*this, this);
        if (m_pads->Create(IDD_SOUND_PADS, this)) {
            m_pads->ShowWindow(SW_SHOW);
            m_pads->MoveWindow(15, 95, SOUND_PAGE_WIDTH, SOUND_PAGE_HEIGHT);
        }
    }
    m_clip->Register();

    if (m_list.m_hWnd != nullptr) {
        SetUpThumbList(m_list, GetSkinFolder() + L"/GeneralRes/Skin.ini", 95, 80);
        m_list.AddMenuItem(ID_LIST_DELETE);
    }
    m_morePicture = GetSkinFolder() + L"/GeneralRes/moreXRay.bmp";
    AddLayout(m_iniFile, L"EMOTION_EFFECT", &m_list, TRUE);
    ApplyLayouts();
    ::EnumChildWindows(m_hWnd, ApplyFontToChildren, reinterpret_cast<LPARAM>(this));
    if (m_list.GetMenu() != nullptr) m_list.GetMenu()->SetFont(GetInterfaceGdiFont());

    if (!m_converter) m_converter = CreateConvertObject();
    // The answers reach this window as messages. The two tabs shown next set the current
    // categories, against which the handlers compare each record's category.
    RequestAllLists();
    ShowSoundTab(SOUND_FIRST_CATEGORY);
    ShowEmotionTab(SCENE_EMOTION_FIRST);
    return TRUE;
}

// The static merely shows the bitmap; m_pictures owns it until DestroyWindow has taken the window
// down. A missing control or an unreadable picture leaves things unchanged.
void CSceneEffectDlg::SetStaticPicture(int id, const CString& picture) {
    CWnd* control = GetDlgItem(id);
    if (control == nullptr) return;
    HBITMAP bitmap = LoadPictureBitmap(picture);
    if (bitmap == nullptr) return;
    m_pictures.push_back(bitmap);
    control->SendMessage(STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap));
}

void CSceneEffectDlg::RequestAllLists() {
    // The sound tabs are asked for first, but the handlers sort by the category in the record, so
    // they do not depend on this order.
    for (int category : {104, 105, 106, 107, 100, 101, 102, 103, 108}) {
        const CategoryFolders folders = FoldersOf(category);
        RequestEffectList(folders.folder, folders.pattern, folders.listFile, category);
    }
}

void CSceneEffectDlg::RequestEffectList(const CString& folder, const CString& pattern,
                                        const CString& listFile, int category) {
    auto job = std::make_unique<ThumbJobRecord>();
    SetRecordText(job->Folder, folder);
    SetRecordText(job->Filter, pattern);
    SetRecordText(job->ListPath, listFile);
    job->Category = category;
    // The loader takes the job over only when PostCommand returns 0. After a refusal the
    // unique_ptr still owns the job and frees it, and this request brings no records.
    if (CLoadThumbMgr::Instance()->PostCommand(THUMB_CMD_SCENE_LIST, reinterpret_cast<UINT_PTR>(m_hWnd),
                                               job.get(), CMD_FLAG_TAIL) != 0) {
        LOG_AT(LOG_INFO, "CLoadThumbMgr CMyXListCtrl.");
        return;
    }
    (void)job.release();
}

// The first four emotion categories map to slots 0 to 3 and the personal one to slot 4. Null means
// a sound or unknown category, and callers use that as their test for an emotion category.
CSceneEffectDlg::RecordList* CSceneEffectDlg::EmotionRecords(int category) {
    if (category == SCENE_PERSONAL) return &m_emotions[4];
    if (category >= SCENE_EMOTION_FIRST && category < SCENE_EMOTION_FIRST + 4)
        return &m_emotions[static_cast<std::size_t>(category - SCENE_EMOTION_FIRST)];
    return nullptr;
}

// Shares the lookup of the non-const method, which changes nothing. An unknown category gives a
// static empty list, so the reference is valid in either case.
const std::vector<std::unique_ptr<EffectItemRecord>>& CSceneEffectDlg::GetEmotionRecords(int category) const {
    static const RecordList none;
    return const_cast<CSceneEffectDlg*>(this)->EmotionRecords(category) != nullptr
               ? *const_cast<CSceneEffectDlg*>(this)->EmotionRecords(category)
               : none;
}

void CSceneEffectDlg::ShowEmotionTab(int category) {
    RecordList* records = EmotionRecords(category);
    if (records == nullptr) return;
    // The button of the tab being shown is disabled and the other four are enabled, so the current
    // tab cannot be pressed again.
    for (int i = 0; i < 5; ++i) {
        const int tabCategory = i < 4 ? SCENE_EMOTION_FIRST + i : SCENE_PERSONAL;
        EnableButton(ID_SCENE_EMOTION_TAB1 + i, tabCategory == category ? FALSE : TRUE);
    }
    // Set before the window test, so the current category is right even without a list control;
    // the click, delete and download handlers work from it.
    m_emotionCategory = category;
    if (m_list.m_hWnd == nullptr) return;
    // Leaves one leading item that stands for no record, which is why the loops over records start
    // at item 1.
    m_list.ResetItems(1, L"", m_morePicture);
    for (const auto& record : *records) {
        if (category == SCENE_PERSONAL)
            AddPersonalItem(*record);
        else
            AddEmotionItem(*record);
    }
    // Pictures are loaded in a second pass, once all items are in place.
    ShowPendingThumbnails();
}

// Passes the texts and numbers rather than the record itself, which stays owned by m_emotions.
void CSceneEffectDlg::AddEmotionItem(const EffectItemRecord& record) {
    (void)m_list.AddItem(L"", GetRecordText(record.FilePath), GetRecordText(record.Text1),
                         GetRecordText(record.ThumbPath), GetRecordText(record.Text4), record.Value, 2,
                         record.Category, GetRecordText(record.Text6));
}

// The thumbnail path is left empty because the picture is inside the package and
// SetPersonalThumbnail reads it from there. The label is the file's title, where an emotion item
// has none.
void CSceneEffectDlg::AddPersonalItem(const EffectItemRecord& record) {
    const CString path = GetRecordText(record.FilePath);
    (void)m_list.AddItem(FileTitleOf(path), path, GetRecordText(record.Text1), L"", L"", record.Value, 2,
                         record.Category, GetRecordText(record.Text6));
}

// A package that cannot be opened, or has no thumbnail, leaves the item's picture as it is.
void CSceneEffectDlg::SetPersonalThumbnail(const CString& path, int item) {
    CEfcFile package;
    if (!package.OpenRead(path) || !package.ReadThumb() || package.Thumb().empty()) return;
    (void)m_list.SetItemImageFromMemory(package.Thumb().data(), static_cast<int>(package.Thumb().size()),
                                        item);
}

void CSceneEffectDlg::ShowPendingThumbnails() {
    for (int item = 1; item < m_list.GetItemCount(); ++item) {
        const EffectItemRecord* record = m_list.GetRecord(item);
        // Items whose Value2 is not 2 are passed over, so the method can be called again at the
        // end of a load without touching them.
        if (record == nullptr || record->Value2 != 2) continue;
        if (m_emotionCategory == SCENE_PERSONAL)
            SetPersonalThumbnail(GetRecordText(record->FilePath), item);
        else
            (void)m_list.SetItemThumb(GetRecordText(record->ThumbPath), item);
    }
}

void CSceneEffectDlg::ShowSoundTab(int category) {
    if (!IsSoundCategory(category)) return;
    for (int i = 0; i < SOUND_TAB_COUNT; ++i)
        EnableButton(ID_SCENE_SOUND_TAB1 + i, SOUND_FIRST_CATEGORY + i == category ? FALSE : TRUE);
    // The category is kept even while the pads have no window. They count tabs from 0, hence the
    // subtraction.
    m_soundCategory = category;
    if (m_pads && m_pads->m_hWnd != nullptr) m_pads->ShowTab(category - SOUND_FIRST_CATEGORY);
}

// Indexes 0 to 3 follow SCENE_EMOTION_FIRST. Index 4 needs its own case, because the sound
// categories lie between the emotion tabs and the personal one.
void CSceneEffectDlg::OnEmotionTab(UINT id) {
    const int index = static_cast<int>(id) - ID_SCENE_EMOTION_TAB1;
    ShowEmotionTab(index < 4 ? SCENE_EMOTION_FIRST + index : SCENE_PERSONAL);
}

void CSceneEffectDlg::OnSoundTab(UINT id) {
    ShowSoundTab(SOUND_FIRST_CATEGORY + static_cast<int>(id) - ID_SCENE_SOUND_TAB1);
}

int CSceneEffectDlg::Convert(const CString& source, const CString& destination) {
    // Without a converter nothing is written and the answer is 1.
    if (!m_converter) return 1;
    return m_converter->Convert(source.ToUtf8(), destination.ToUtf8(), 0);
}

// Chooses the record's picture in a fixed order: the path it already has, if that file exists; a
// .jpg beside the effect file; a picture in the same folder named after the address in Text4, or
// after the title when there is no address; the effect file itself unless it is a swf; and last
// the shared flash.bmp. The third and fourth are converted into the cache folder, and the record
// then names the cache file.
void CSceneEffectDlg::SettleThumbnail(EffectItemRecord& record) {
    const CString current = GetRecordText(record.ThumbPath);
    if (!current.IsEmpty() && PathFileExists(current)) return;
    const CString path = GetRecordText(record.FilePath);
    CString title = GetRecordText(record.Title);
    if (title.IsEmpty()) title = FileTitleOf(path);
    (void)CreateFolderTree(GetEThumbFolder());
    // The title comes from list files and downloads: it only ever names a file inside the cache folder.
    const CString cache = JoinInsideFolder(GetEThumbFolder().Left(GetEThumbFolder().GetLength() - 1),
                                           MakeFileNameComponent(title + L".jpg"));
    const int dot = path.ReverseFind(L'.');
    // The dot counts only after the last separator: "/emo/a.swf" gives "/emo/a.jpg", while
    // "/emo.v2/a" gives "/emo.v2/a.jpg" and not "/emo.jpg".
    const CString beside = (dot > path.ReverseFind(L'/') ? path.Left(dot) : path) + L".jpg";
    CString thumb;
    if (PathFileExists(beside)) {
        thumb = beside;
    } else {
        const CString address = GetRecordText(record.Text4);
        CString candidate;
        if (!address.IsEmpty()) {
            // Either kind of slash ends the folder part, so "x/y/pic.png" gives "pic.png". With
            // neither, cut is -1 and the whole text is the name.
            const int cut = std::max(address.ReverseFind(L'\\'), address.ReverseFind(L'/'));
            candidate = JoinInsideFolder(FolderOf(path), MakeFileNameComponent(address.Mid(cut + 1)));
        } else {
            candidate = JoinInsideFolder(FolderOf(path), MakeFileNameComponent(title + L".jpg"));
        }
        if (!candidate.IsEmpty() && PathFileExists(candidate)) {
            thumb = cache;
            // An empty cache path skips the conversion and leaves the record without a thumbnail
            // path.
            if (!cache.IsEmpty()) (void)Convert(candidate, cache);
        } else if (!EndsWithNoCase(path, L"swf")) {
            thumb = cache;
            if (!cache.IsEmpty()) (void)Convert(path, cache);
        } else {
            thumb = GetModuleDir() + L"/flash.bmp";
        }
    }
    SetRecordText(record.ThumbPath, thumb);
}

// Takes over the record in lParam at once, so every early return frees it. A record whose file no
// longer exists is dropped.
LRESULT CSceneEffectDlg::OnEffectListItem(WPARAM wParam, LPARAM lParam) {
    std::unique_ptr<EffectItemRecord> record = ui::AdoptPayload<EffectItemRecord>(lParam);
    if (!record || !PathFileExists(GetRecordText(record->FilePath))) return 0;
    // A folder scan names no download address; the loader puts the file's title in its place.
    if (wParam == 0) {
        if (GetRecordText(record->Title).IsEmpty())
            SetRecordText(record->Title, GetRecordText(record->Text1));
        SetRecordText(record->Text1, L"");
    }
    // The file's title is the last resort, so SettleThumbnail and the click handler find a title
    // even when the sender gave none.
    if (GetRecordText(record->Title).IsEmpty())
        SetRecordText(record->Title, FileTitleOf(GetRecordText(record->FilePath)));
    const int category = record->Category;
    if (category == SCENE_PERSONAL) {
        // Personal records are just stored here; they enter the list when ShowEmotionTab rebuilds
        // it.
        m_emotions[4].push_back(std::move(record));
    } else if (RecordList* records = EmotionRecords(category)) {
        SettleThumbnail(*record);
        // Must come before the move below, which leaves record empty.
        if (category == m_emotionCategory && m_list.m_hWnd != nullptr) AddEmotionItem(*record);
        records->push_back(std::move(record));
    } else if (IsSoundCategory(category) && m_pads) {
        // The pads take the record over. One with an unknown category, or a sound without pads, is
        // freed on return.
        m_pads->AddTabRecord(category - SOUND_FIRST_CATEGORY, std::move(record));
    }
    return 0;
}

// Rewrites the whole list from m_emotions: clear, add every record in order, save. SaveEffectList
// reports failure with 0, the reverse of PostCommand, where 0 is success.
void CSceneEffectDlg::WriteEmotionList(int category) {
    RecordList* records = EmotionRecords(category);
    if (records == nullptr) return;
    CLoadThumbMgr* loader = CLoadThumbMgr::Instance();
    loader->ClearEffectList(category);
    for (const auto& record : *records) loader->AddEffectListEntry(*record);
    if (loader->SaveEffectList(category) == 0)
        LOG_AT(LOG_WARNING, "The scene list %d was not saved.", category);
}

void CSceneEffectDlg::WriteSoundList(int tab) {
    if (!m_pads) return;
    const int category = SOUND_FIRST_CATEGORY + tab;
    CLoadThumbMgr* loader = CLoadThumbMgr::Instance();
    loader->ClearEffectList(category);
    // The sound records belong to the pads, so the pads add them between the clear and the save.
    m_pads->AddTabRecordsToList(tab);
    if (loader->SaveEffectList(category) == 0)
        LOG_AT(LOG_WARNING, "The scene list %d was not saved.", category);
}

// lParam is the category whose records have all been sent. A list file that exists is left alone;
// a missing one is written from what arrived, except for an emotion tab that got no records.
LRESULT CSceneEffectDlg::OnEffectListEnd(WPARAM, LPARAM lParam) {
    const int category = static_cast<int>(lParam);
    const CString& listFile = SceneListFileOf(category);
    if (RecordList* records = EmotionRecords(category)) {
        if (!listFile.IsEmpty() && !PathFileExists(listFile) && !records->empty()) WriteEmotionList(category);
    } else if (IsSoundCategory(category)) {
        // A sound tab's list file is written even when the tab is empty, so the next opening scans nothing.
        if (!listFile.IsEmpty() && !PathFileExists(listFile)) WriteSoundList(category - SOUND_FIRST_CATEGORY);
    }
    // Only a category that is on show needs its view refreshed; another is drawn when its tab is
    // chosen.
    if (category == m_emotionCategory) {
        ShowPendingThumbnails();
    } else if (category == m_soundCategory && m_pads && m_pads->m_hWnd != nullptr) {
        m_pads->ShowTab(category - SOUND_FIRST_CATEGORY);
    }
    return 0;
}

void CSceneEffectDlg::OnEmotionListClick(NMHDR* header, LRESULT* result) {
    *result = 0;
    const int item = reinterpret_cast<NMITEMACTIVATE*>(header)->iItem;
    // The leading item has no effect behind it: it asks the right-hand panel to open the source
    // for the current category.
    if (item == 0) {
        if (HWND panel = GetRightPanelWindow())
            ::PostMessage(panel, rightpanel::WM_USER_OPEN_EFFECT_SOURCE, WPARAM(m_emotionCategory), 0);
        return;
    }
    const EffectItemRecord* record = m_list.GetRecord(item);
    if (record == nullptr) return;
    // The worker is started by the first click on an effect. Its output size is posted before any
    // file; 480 travels in the integer argument and 360 in the pointer argument, which is not an
    // address here.
    if (!CSceneEffectMgr::Exists()) {
        CSceneEffectMgr* worker = CSceneEffectMgr::Instance();
        (void)worker->Create(4);
        if (worker->PostCommand(IMG_CMD_SET_OUTPUT_SIZE, 480, reinterpret_cast<void*>(intptr_t(360)),
                                CMD_FLAG_TAIL) != 0)
            LOG_AT(LOG_WARNING, "The scene-effect worker refused its size.");
    }
    const CString path = GetRecordText(record->FilePath);
    // The file may have gone since the list was filled.
    if (path.IsEmpty() || !PathFileExists(path)) return;
    if (m_emotionCategory != SCENE_PERSONAL) {
        // The command gets its own heap copy because it waits in a queue while the list's record
        // can be deleted. The worker owns the copy once PostCommand returns 0; otherwise it is
        // freed here.
        auto copy = std::make_unique<CString>(path);
        if (CSceneEffectMgr::Instance()->PostCommand(IMG_CMD_RELOAD_FLASH, 0, copy.get(), CMD_FLAG_TAIL) == 0)
            (void)copy.release();
        EffectNeighbours::Shell().MarkFeatureUsed(FEATURE_SCENE_EMOTION);
        return;
    }
    IEffectPanel& panel = PanelNeighbours::Panel();
    // A personal effect starts only while the camera is the video source; with another source the
    // click does nothing.
    if (panel.GetVideoSource() == SOURCE_CMD_CAMERA)
        panel.AddSelectedEffect(SCENE_PERSONAL_KIND, path, GetRecordText(record->Title));
}

void CSceneEffectDlg::OnVolumeReleased(NMHDR*, LRESULT* result) {
    *result = 0;
    // Handled at the release of the slider, so a drag stores the setting and sends the volume
    // once, not at each step.
    if (m_clip) m_clip->SetVolumePercent(m_slider.GetPos());
}

LRESULT CSceneEffectDlg::OnClipStopReport(WPARAM, LPARAM) {
    // Runs on the UI thread for the player's posted report 4 and stops the clip from there.
    if (m_clip) m_clip->OnStopReport();
    return 0;
}

// Comes while the item is still in the list, so its record can be read. The first stored record
// with the same path is removed and the list file is rewritten, while the item itself is left to
// the list.
LRESULT CSceneEffectDlg::OnBeforeItemDelete(WPARAM wParam, LPARAM) {
    const int item = static_cast<int>(wParam);
    if (item < 0 || item >= m_list.GetItemCount()) return 0;
    const EffectItemRecord* record = m_list.GetRecord(item);
    RecordList* records = EmotionRecords(m_emotionCategory);
    if (record == nullptr || records == nullptr) return 0;
    const CString path = GetRecordText(record->FilePath);
    for (auto it = records->begin(); it != records->end(); ++it) {
        // Compared by path, ignoring case, because the list's record and the stored one are
        // separate objects.
        if (GetRecordText((*it)->FilePath).CompareNoCase(path) == 0) {
            records->erase(it);
            break;
        }
    }
    WriteEmotionList(m_emotionCategory);
    return 0;
}

// On the personal tab the thumbnails of the remaining items are read again from their packages;
// the other tabs need nothing here.
LRESULT CSceneEffectDlg::OnAfterItemDelete(WPARAM, LPARAM) {
    if (m_emotionCategory != SCENE_PERSONAL) return 0;
    for (int item = 1; item < m_list.GetItemCount(); ++item)
        if (const EffectItemRecord* record = m_list.GetRecord(item))
            SetPersonalThumbnail(GetRecordText(record->FilePath), item);
    m_list.Invalidate();
    return 0;
}

// The record in lParam still belongs to the sender, so it is copied and never freed here. An
// emotion download needs two copies, one for m_emotions and one for the list.
LRESULT CSceneEffectDlg::OnEffectDownloadStarted(WPARAM, LPARAM lParam) {
    const auto* relayed = reinterpret_cast<const EffectItemRecord*>(lParam);
    if (relayed == nullptr) return 0;
    std::unique_ptr<EffectItemRecord> copy = CopyRecord(*relayed);
    const int category = copy->Category;
    if (RecordList* records = EmotionRecords(category)) {
        // Taken before copy is moved into the list, because the thumbnail step still needs the
        // path.
        const CString path = GetRecordText(copy->FilePath);
        // A path already stored ends the handler, so a second start message for the same file adds
        // no second item.
        for (const auto& record : *records)
            if (GetRecordText(record->FilePath).CompareNoCase(path) == 0) return 0;
        records->push_back(CopyRecord(*copy));
        if (category == m_emotionCategory && m_list.m_hWnd != nullptr) {
            (void)m_list.AddDownloadItem(std::move(copy));
            // Counts on the new item being the last one: with five items after the add, it is item
            // 4.
            if (category == SCENE_PERSONAL) SetPersonalThumbnail(path, m_list.GetItemCount() - 1);
        }
    } else if (IsSoundCategory(category) && m_pads) {
        m_pads->OnDownloadStarted(category - SOUND_FIRST_CATEGORY, *copy);
    }
    return 0;
}

LRESULT CSceneEffectDlg::OnEffectDownloadDone(WPARAM, LPARAM lParam) {
    const auto* relayed = reinterpret_cast<const EffectItemRecord*>(lParam);
    if (relayed == nullptr) return 0;
    const int category = relayed->Category;
    // Sound downloads stop here; this handler serves emotion and personal records.
    if (EmotionRecords(category) == nullptr) return 0;
    const CString path = GetRecordText(relayed->FilePath);
    if (m_list.m_hWnd != nullptr) {
        // The search covers the tab on show. When the path is not there, nothing changes on screen
        // and the list file is still written below.
        for (int item = 1; item < m_list.GetItemCount(); ++item) {
            const EffectItemRecord* record = m_list.GetRecord(item);
            if (record == nullptr || GetRecordText(record->FilePath).CompareNoCase(path) != 0) continue;
            if (category == SCENE_PERSONAL) {
                SetPersonalThumbnail(path, item);
            } else {
                (void)m_list.SetItemThumb(GetRecordText(record->ThumbPath), item);
                (void)m_list.SetItemState(item, LVIS_SELECTED, LVIS_SELECTED);
            }
            m_list.Invalidate();
            break;
        }
    }
    // Saved now because OnEffectDownloadStarted stored the record without writing the file.
    WriteEmotionList(category);
    return 0;
}

LRESULT CSceneEffectDlg::OnEffectDownloadFailed(WPARAM, LPARAM) {
    return 0;
}

std::vector<CString> CSceneEffectDlg::ChooseSoundFiles() {
    CFileDialog dialog(TRUE, L"*.mp3;*.wma", nullptr, OFN_ALLOWMULTISELECT | OFN_FILEMUSTEXIST,
                       L"音频文件（mp3, wma类型）|*.mp3;*.wma||", this);
    std::vector<CString> files;
    // Cancelling gives an empty vector, with which AddLocalSounds adds nothing and writes nothing.
    if (dialog.DoModal() != IDOK) return files;
    POSITION position = dialog.GetStartPosition();
    while (position != nullptr) files.push_back(dialog.GetNextPathName(position));
    return files;
}

void CSceneEffectDlg::OnAddLocalSound() {
    AddLocalSounds(ChooseSoundFiles());
}

void CSceneEffectDlg::AddLocalSounds(const std::vector<CString>& files) {
    const int tab = m_soundCategory - SOUND_FIRST_CATEGORY;
    if (m_pads) {
        for (const CString& file : files) (void)m_pads->AddLocalSound(tab, file);
        const CString& listFile = SceneListFileOf(m_soundCategory);
        // A missing list file is left to OnEffectListEnd. Writing it while the folder is still
        // loading would make that handler find a file and skip its own write, losing the records
        // that arrive later.
        if (!files.empty() && !listFile.IsEmpty() && PathFileExists(listFile)) WriteSoundList(tab);
        if (m_pads->m_hWnd != nullptr) m_pads->ShowTab(tab);
    }
}

void CSceneEffectDlg::OnMove(int x, int y) {
    CBmpBkDlg::OnMove(x, y);
    HWND main = EffectNeighbours::Shell().GetMainWindow();
    // Moves of a hidden panel are not reported. The message carries no position, so the receiver
    // has to read it from the window.
    if (main != nullptr && IsWindowVisible()) ::PostMessage(main, mainwnd::WM_USER_SCENE_DLG_MOVED, 0, 0);
}

BOOL CSceneEffectDlg::OnMouseWheel(UINT flags, short delta, CPoint point) {
    // A negative delta, the wheel turned towards the user, is passed as true. The base class still
    // gets the message afterwards.
    if (m_pads && m_pads->m_hWnd != nullptr) m_pads->ScrollByWheel(delta < 0);
    return CBmpBkDlg::OnMouseWheel(flags, delta, point);
}

// Takes things down in order: the clip's listener is withdrawn while this window still exists, so
// no report is posted to a dead handle, and the pads go before their parent window.
BOOL CSceneEffectDlg::DestroyWindow() {
    for (RecordList& records : m_emotions) records.clear();
    m_converter.reset();
    if (CSceneEffectMgr::Exists()) CSceneEffectMgr::Instance()->CloseFlarix();
    if (m_clip) m_clip->Unregister();
    if (m_pads) {
        if (m_pads->m_hWnd != nullptr) m_pads->DestroyWindow();
        m_pads.reset();
    }
    const BOOL result = CBmpBkDlg::DestroyWindow();
    // Freed only after the window is gone, because the statics show these bitmaps until then.
    for (HBITMAP bitmap : m_pictures) DeleteObject(bitmap);
    m_pictures.clear();
    return result;
}
