#include "effectpanels/MaskEffectDlg.h"

#include <memory>

#include "core/Paths.h"
#include "core/StringTable.h"
#include "core/UserSettings.h"
#include "coreui/InterfaceFont.h"
#include "effectpanels/PanelNeighbours.h"
#include "effectpanels/ThumbListLook.h"
#include "effects/EfcFile.h"
#include "effects/EffectModuleWrappers.h"
#include "platform/controls/ListView.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/VirtualKeys.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowState.h"
#include "platform/ui/WindowStyles.h"
#include "skin/MessageBoxEx.h"
#include "video/FrameNeighbours.h"

const CMessageTable& CMaskEffectDlg::MessageTable() {
    static const CMessageTable table = CMessageTable::Builder<CMaskEffectDlg>(&CBmpBkDlg::MessageTable())
                                           .Notify(NM_CLICK, IDC_MASK_LIST, &CMaskEffectDlg::OnListClick)
                                           .Build();
    return table;
}

CMaskEffectDlg::CMaskEffectDlg(CWnd* pParent) : CBmpBkDlg(IDD_MASK_EFFECT, pParent) {}

CMaskEffectDlg::~CMaskEffectDlg() {
    if (m_hWnd != nullptr) DestroyWindow();
}

CString CMaskEffectDlg::GetSkinFile() {
    return GetSkinFolder() + L"/GeneralRes/skin.ini";
}

CString CMaskEffectDlg::GetMaskFolder() {
    return UserSettings::Instance()->GetEffectBasePath() + L"/" + GetEfcCategoryName(2);
}

BOOL CMaskEffectDlg::OnInitDialog() {
    (void)m_list.SubclassDlgItem(IDC_MASK_LIST, this);
    const CString ini = GetSkinFolder() + L"/RightDlgRes/MaskEffectDlgSkin.ini";
    CBmpBkDlg::OnInitDialog();
    LoadBackground(ini);
    SetLanguageTexts();
    AddLayout(ini, L"LV_MASKEFC", &m_list, TRUE);
    AddLayout(ini, L"ST_MASKEFC", GetDlgItem(IDC_MASK_NOTE), FALSE);
    ApplyLayouts();
    ::EnumChildWindows(m_hWnd, ApplyFontToChildren, reinterpret_cast<LPARAM>(this));
    if (m_list.m_hWnd != nullptr) SetUpThumbList(m_list, GetSkinFolder() + L"/GeneralRes/skin.ini", 90, 80);
    CreateButtons(this, ini);
    (void)CMyFaceTracker::Instance();
    LoadMasks();
    return TRUE;
}

void CMaskEffectDlg::LoadMasks() {
    const CString folder = GetMaskFolder();
    (void)CreateFolderTree(folder);
    (void)m_list.LoadFolder(folder, UserSettings::Instance()->GetCartoonFilter());
}

void CMaskEffectDlg::OnListClick(NMHDR* header, LRESULT* result) {
    *result = 0;
    if (FrameNeighbours::HostPipActive()) {
        CMessageBoxEx::Show(m_hWnd, LoadResString(1008), LoadResString(637), 64);
        return;
    }
    const ThumbFileRecord* record = m_list.GetRecord(reinterpret_cast<NMITEMACTIVATE*>(header)->iItem);
    if (record == nullptr) return;
    const CString path = GetRecordText(record->Path);
    if (path.IsEmpty()) return;
    CString name = GetRecordText(record->Name);
    if (name.IsEmpty()) name = FileNameOfPath(path);
    PanelNeighbours::Panel().AddSelectedEffect(SELECTED_KIND_MASK, path, name);
}

BOOL CMaskEffectDlg::DestroyWindow() {
    if (m_hWnd == nullptr) return FALSE;
    m_list.ClearItems();
    return CBmpBkDlg::DestroyWindow();
}
