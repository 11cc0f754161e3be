/*
 * Fills a list with numbered template pictures and turns clicks and slider releases into stored
 * settings plus a template and hue for the image-effects wrapper. OnInitDialog rebuilds the
 * selection and the slider from UserSettings, where the handlers stored them. A template click
 * goes through ClickTemplate, which turns the look on, resets the hue with OnDefault and branches
 * to RunCustom or ApplyTemplate. The order matters, because OnDefault and SetEffectOn act on
 * settings written just before they run. Template and hue share one block in the wrapper, so a
 * change to one must carry the other over.
 */
#include "effectpanels/SetColorDlg.h"

#include <algorithm>
#include <cstring>
#include <cwchar>
#include <memory>

#include "core/Logger.h"
#include "core/Paths.h"
#include "core/StringTable.h"
#include "core/UserSettings.h"
#include "coreui/InterfaceFont.h"
#include "effectpanels/ColorTemplates.h"
#include "effectpanels/FilterEffectDialog.h"
#include "effectpanels/FolderPictureList.h"
#include "effectpanels/FolderThumbs.h"
#include "effectpanels/PanelNeighbours.h"
#include "effectpanels/ThumbListLook.h"
#include "effects/EffectModuleWrappers.h"
#include "effects/LoadThumbMgr.h"
#include "platform/controls/ListView.h"
#include "platform/gdi/Bitmaps.h"
#include "platform/image/ImageLoader.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowState.h"
#include "skin/ColorStatic.h"
#include "video/FramePasses.h"

namespace {

constexpr int kThumbW = 80;
constexpr int kThumbH = 60;
constexpr COLORREF kNoteColor = RGB(143, 143, 143);

// The wrapper and its object: without them template clicks do nothing and the hue slider only moves.
CMyImageEffectsDll* ImageEffectsWithObject() {
    if (!CMyImageEffectsDll::Exists()) return nullptr;
    CMyImageEffectsDll* wrapper = CMyImageEffectsDll::Instance();
    return wrapper->HasObject() ? wrapper : nullptr;
}

// Builds the block for index with the hue the wrapper holds now, so switching templates leaves the
// hue as it was.
void SetTemplateStage(CMyImageEffectsDll& wrapper, int index) {
    wrapper.SetColorTemplate(ColorTemplateFor(index, wrapper.GetColorTemplate().hueDegrees));
}

// The slider runs from 0 to 360 but the wrapper takes a signed angle around the middle: position
// 180 gives 0 degrees, 270 gives 90 and 0 gives -180. The rest of the block is written back
// unchanged.
void SetHueStage(CMyImageEffectsDll& wrapper, int sliderPosition) {
    ColorTemplateBlock block = wrapper.GetColorTemplate();
    block.hueDegrees = sliderPosition - HUE_MIDDLE;
    wrapper.SetColorTemplate(block);
}

}  // namespace

// Does nothing when the wrapper or its object is absent.
void ClearColorTemplateStage() {
    if (CMyImageEffectsDll* wrapper = ImageEffectsWithObject())
        SetTemplateStage(*wrapper, COLOR_TEMPLATE_NONE);
}

const CMessageTable& CSetColorDlg::MessageTable() {
    static const CMessageTable table =
        CMessageTable::Builder<CSetColorDlg>(&CBmpBkDlg::MessageTable())
            .Command(ID_COLOR_DEFAULT_HUE, &CSetColorDlg::OnDefault)
            .Notify(NM_CLICK, IDC_COLOR_TEMPLATES, &CSetColorDlg::OnTemplateClick)
            .Notify(NM_RELEASEDCAPTURE, IDC_COLOR_HUE, &CSetColorDlg::OnHueReleased)
            .Command(ID_SHOW_PICTURE_FILTER, &CSetColorDlg::OnShowPictureFilter)
            .Build();
    return table;
}

CSetColorDlg::CSetColorDlg(CWnd* pParent) : CBmpBkDlg(IDD_SET_COLOR, pParent) {}

// Inside a destructor the call resolves to this class's DestroyWindow, so the list and images are
// cleared while the members still exist.
CSetColorDlg::~CSetColorDlg() {
    if (m_hWnd != nullptr) DestroyWindow();
}

CString CSetColorDlg::GetSkinFile() {
    return GetSkinFolder() + L"/GeneralRes/skin.ini";
}

BOOL CSetColorDlg::OnInitDialog() {
    (void)m_list.SubclassDlgItem(IDC_COLOR_TEMPLATES, this);
    (void)m_hue.SubclassDlgItem(IDC_COLOR_HUE, this);
    const CString ini = GetSkinFolder() + L"/RightDlgRes/SetColorDlgSkin.ini";
    CBmpBkDlg::OnInitDialog();
    LoadBackground(ini);
    m_hue.LoadSkin(GetSkinFile());

    if (m_list.m_hWnd != nullptr) {
        SetUpThumbList(m_list, GetSkinFile(), 90, 90);
        m_list.ShowScrollBars(FALSE);
    }
    (void)m_images.Create(kThumbW, kThumbH, ILC_COLOR32, 0, 1);
    if (m_list.m_hWnd != nullptr) m_list.SetImageList(&m_images, LVSIL_NORMAL);
    CString names = LoadResString(924);
    // Resource string 924 holds the names separated by semicolons. "A;B" yields A, then B, then an
    // empty name with nothing left, which ends the loop before 15. An empty name in the middle, as
    // in "A;;B", still gets its item because text remains after it.
    for (int index = 0; index < COLOR_TEMPLATE_COUNT; ++index) {
        const int cut = names.Find(L';');
        const CString name = cut >= 0 ? names.Left(cut) : names;
        names = cut >= 0 ? names.Mid(cut + 1) : CString();
        if (name.IsEmpty() && names.IsEmpty()) break;
        CString picture;
        picture.Format(L"%s/SetColor/c%d.bmp", GetModuleDir().GetString(), index);
        AddTemplateItem(index, name, picture);
    }

    const struct {
        int id;
        const wchar_t* section;
    } layouts[] = {{IDC_COLOR_TEMPLATES, L"LV_COLORTEMPLET"},
                   {IDC_COLOR_TIP, L"BMP_SELECTTEMPLATE_TIP"},
                   {IDC_COLOR_NOTE, L"STAT_PRPMPT"},
                   {IDC_COLOR_HUE_LABEL, L"STAT_NOSEARCHWARN"},
                   {IDC_COLOR_HUE, L"SLID_DISCOLORATION"}};
    for (const auto& layout : layouts)
        AddLayout(ini, layout.section, GetDlgItem(layout.id), layout.id == IDC_COLOR_TEMPLATES);
    ApplyLayouts();

    AddButton(ID_COLOR_DEFAULT_HUE, L"BT_DEFAULT", LoadResString(987));
    CreateButtons(this, ini);
    // A one-look button draws its window text.
    if (CSkinButton* button = GetButton(ID_COLOR_DEFAULT_HUE)) button->SetWindowText(LoadResString(987));
    ::EnumChildWindows(m_hWnd, ApplyFontToChildren, reinterpret_cast<LPARAM>(this));

    const int stored = UserSettings::Instance()->GetSetColorIndex();
    // The stored index is checked against the items really inserted, since the list can hold fewer
    // than 15.
    if (m_list.m_hWnd != nullptr && stored >= 0 && stored < m_list.GetItemCount()) {
        (void)m_list.EnsureVisible(stored, FALSE);
        (void)m_list.SetItemState(stored, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    }
    // The range is set before the stored position, so that positions above a slider's default
    // maximum are accepted.
    m_hue.SetRange(0, 360);
    m_hue.SetPos(UserSettings::Instance()->GetSetColorHue());
    if (CWnd* note = GetDlgItem(IDC_COLOR_NOTE))
        if (auto* label = dynamic_cast<CColorStatic*>(GetWrapper(note->m_hWnd)))
            label->SetTextColor(kNoteColor);
    return TRUE;
}

// Makes one list item from a picture file. A picture reported as empty adds no item, while one
// that merely fails to load is logged and still gets an item, with image -1, so its template stays
// clickable. The path is attached to the item and released through ClearFolderPictureList in
// DestroyWindow.
void CSetColorDlg::AddTemplateItem(int index, const CString& name, const CString& picture) {
    bool empty = false;
    HBITMAP bitmap = MakeFolderThumb(picture, kThumbW, kThumbH, &empty, true);
    if (empty) return;
    int image = -1;
    if (bitmap != nullptr) {
        CBitmap wrapped;
        wrapped.Attach(bitmap);
        image = m_images.Add(&wrapped, nullptr);
    } else {
        LOG_AT(LOG_WARNING, "SetColorDlg: no picture %s.", picture.ToUtf8().c_str());
    }
    const int item = m_list.InsertItemImage(index, name, image);
    if (item >= 0) SetFolderPicturePath(m_list, item, picture);
}

BOOL CSetColorDlg::DestroyWindow() {
    if (m_hWnd == nullptr) return FALSE;
    // The list is cleared first, while its window still exists; the base call takes the child
    // windows down.
    ClearFolderPictureList(m_list);
    m_images.DeleteImageList();
    return CBmpBkDlg::DestroyWindow();
}

// The caption is also the key for removal, so adding and removing must use the same string.
void CSetColorDlg::SetEffectOn() {
    IEffectPanel& panel = PanelNeighbours::Panel();
    const CString caption = LoadResString(IDS_COLOR_EFFECT);
    if (UserSettings::Instance()->GetEnableSetColor()) {
        panel.AddSelectedEffect(COLOR_EFFECT_KIND, caption, caption);
        panel.EnableSpecialEffect(COLOR_EFFECT_KIND);
    } else {
        panel.RemoveSelectedEffect(caption);
    }
}

void CSetColorDlg::OnTemplateClick(NMHDR* header, LRESULT* result) {
    *result = 0;
    ClickTemplate(reinterpret_cast<NMITEMACTIVATE*>(header)->iItem);
}

void CSetColorDlg::ClickTemplate(int index) {
    // A click on the list's blank area arrives as index -1 and is ignored. With no wrapper object
    // nothing is stored either.
    if (ImageEffectsWithObject() == nullptr || index < 0) return;
    UserSettings* settings = UserSettings::Instance();
    int previousMode = 0;
    {
        const UserSettings::ChangeBatch batch;
        settings->SetEnableSetColor(1);
        // The old mode has to be read before the next line overwrites it, because RunCustom needs
        // it to undo a cancelled dialog.
        previousMode = settings->GetSetColorMode();
        settings->SetCustomColorOn(1);
    }
    // Saved before OnDefault moves the slider. The mode is already 1 by then, which keeps
    // OnDefault from switching the look off again.
    const int previousHue = m_hue.GetPos();
    OnDefault();
    if (index == COLOR_TEMPLATE_CUSTOM) {
        RunCustom(previousMode, previousHue);
        return;
    }
    // A provisional mode: ApplyTemplate replaces it with 0 for the plain picture and 2 for the hue
    // cycle, and leaves it for the other templates.
    settings->SetCustomColorOn(COLOR_MODE_TEMPLATE);
    ApplyTemplate(index);
    SetEffectOn();
    settings->SetSetColorIndex(index);
}

void CSetColorDlg::ApplyTemplate(int index) {
    UserSettings* settings = UserSettings::Instance();
    // Dereferenced without a check because ClickTemplate, the sole caller, has already found the
    // wrapper and its object.
    CMyImageEffectsDll& wrapper = *ImageEffectsWithObject();
    switch (index) {
        case COLOR_TEMPLATE_NONE: {
            {
                const UserSettings::ChangeBatch batch;
                settings->SetEnableSetColor(0);
                settings->SetCustomColorOn(0);
            }
            SetTemplateStage(wrapper, COLOR_TEMPLATE_NONE);
            break;
        }
        case COLOR_TEMPLATE_HUE_CYCLE: {
            SetTemplateStage(wrapper, COLOR_TEMPLATE_NONE);
            // The mode changes together with the values.
            const UserSettings::ChangeBatch batch;
            settings->SetCustomColorOn(2);
            StoreCustomColorValues(kCustomColorDefaults);
            break;
        }
        default:
            // Indexes past the end use the last template, so 20 becomes 14.
            SetTemplateStage(wrapper, std::min(index, COLOR_TEMPLATE_COUNT - 1));
            break;
    }
}

// Runs the custom dialog after ClickTemplate has turned the look on and reset the hue. OK keeps or
// drops the look according to the dialog's active flag, and either way the custom item becomes the
// stored selection. Cancel puts the earlier hue and mode back; the template stage needs no
// restoring, as only the hue was changed.
void CSetColorDlg::RunCustom(int previousMode, int previousHue) {
    UserSettings* settings = UserSettings::Instance();
    const std::unique_ptr<CCustomColorDlg> dialog = MakeCustomDialog();
    if (dialog->DoModal() == IDOK) {
        m_customActive = dialog->GetCustomActive();
        if (m_customActive) {
            settings->SetCustomColorOn(1);
        } else {
            const UserSettings::ChangeBatch batch;
            settings->SetEnableSetColor(0);
            settings->SetCustomColorOn(0);
        }
        SetEffectOn();
        ClearColorTemplateStage();
        settings->SetSetColorIndex(COLOR_TEMPLATE_CUSTOM);
        return;
    }
    // Mode 0 with a centred hue means no colour change was in effect, so the look goes off again.
    // With mode 0 and hue 200 it stays on, and the wrapper gets 20 degrees back.
    if (previousMode == 0 && previousHue == HUE_MIDDLE) {
        settings->SetEnableSetColor(0);
    } else if (previousHue != HUE_MIDDLE) {
        if (CMyImageEffectsDll* wrapper = ImageEffectsWithObject()) SetHueStage(*wrapper, previousHue);
        settings->SetSetColorHue(previousHue);
        m_hue.SetPos(previousHue);
    }
    settings->SetCustomColorOn(previousMode);
}

void CSetColorDlg::OnDefault() {
    // With the slider already in the middle nothing is touched, neither the settings nor the
    // wrapper.
    if (m_hue.GetPos() == HUE_MIDDLE) return;
    UserSettings* settings = UserSettings::Instance();
    m_hue.SetRange(0, 360);
    m_hue.SetPos(HUE_MIDDLE);
    settings->SetSetColorHue(HUE_MIDDLE);
    if (CMyImageEffectsDll* wrapper = ImageEffectsWithObject()) SetHueStage(*wrapper, HUE_MIDDLE);
    // In mode 0 the hue was the only adjustment, so centring it ends the whole look. In other
    // modes the look stays on.
    if (settings->GetSetColorMode() == 0) {
        settings->SetEnableSetColor(0);
        PanelNeighbours::Panel().RemoveSelectedEffect(LoadResString(IDS_COLOR_EFFECT));
    }
}

void CSetColorDlg::OnHueReleased(NMHDR*, LRESULT* result) {
    *result = 0;
    CMyImageEffectsDll* wrapper = ImageEffectsWithObject();
    if (wrapper == nullptr) return;
    UserSettings* settings = UserSettings::Instance();
    // Moving the hue alone is enough to turn the look on; the mode is left as it is.
    if (!settings->GetEnableSetColor()) {
        settings->SetEnableSetColor(1);
        const CString caption = LoadResString(IDS_COLOR_EFFECT);
        PanelNeighbours::Panel().AddSelectedEffect(COLOR_EFFECT_KIND, caption, caption);
        PanelNeighbours::Panel().EnableSpecialEffect(COLOR_EFFECT_KIND);
    }
    const int position = m_hue.GetPos();
    SetHueStage(*wrapper, position);
    // The setting keeps the raw slider position, not the signed angle, so OnInitDialog can pass it
    // straight to SetPos.
    settings->SetSetColorHue(position);
}

void CSetColorDlg::OnShowPictureFilter() {
    CFilterEffectDialog* dialog = CFilterEffectDialog::Instance(this);
    if (dialog->m_hWnd != nullptr) {
        dialog->ShowWindow(SW_SHOW);
        return;
    }
    if (!dialog->Create(IDD_PICTURE_FILTER, this)) {
        LOG_AT(LOG_ERROR, "SetColorDlg: the picture filter dialog could not be made.");
        // After a failed Create the instance is released instead of being kept without a window.
        CFilterEffectDialog::Release();
        return;
    }
    dialog->ShowWindow(SW_SHOWNORMAL);
}
