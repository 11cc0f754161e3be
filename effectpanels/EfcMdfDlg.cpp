#include "effectpanels/EfcMdfDlg.h"

#include "core/Paths.h"
#include "core/StringTable.h"
#include "coreui/InterfaceFont.h"
#include "effects/EffectModuleWrappers.h"
#include "effects/EffectPools.h"
#include "platform/controls/CommonControls.h"
#include "platform/mfc/CButton.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/VirtualKeys.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowState.h"
#include "platform/ui/WindowStyles.h"

const CMessageTable& CEfcMdfDlg::MessageTable() {
    static const CMessageTable table =
        CMessageTable::Builder<CEfcMdfDlg>(&CBmpBkDlg::MessageTable())
            .Notify(NM_RELEASEDCAPTURE, IDC_EFC_SIZE, &CEfcMdfDlg::OnSizeReleased)
            .Notify(NM_RELEASEDCAPTURE, IDC_EFC_POSITION, &CEfcMdfDlg::OnPositionReleased)
            .Notify(NM_RELEASEDCAPTURE, IDC_EFC_DELAY, &CEfcMdfDlg::OnDelayReleased)
            .Control(BN_CLICKED, IDC_EFC_BLEND, &CEfcMdfDlg::OnBlend)
            .Control(BN_CLICKED, IDC_EFC_SAVE, &CEfcMdfDlg::OnSave)
            .Build();
    return table;
}

CEfcMdfDlg::CEfcMdfDlg(std::uint64_t itemId, CWnd* pParent)
    : CBmpBkDlg(IDD_EFC_MODIFY, pParent), m_itemId(itemId) {
    (void)CMyFaceTracker::Instance();
    m_filePath = MaskEffectPool::Instance()->GetPath(itemId);
}

CEfcMdfDlg::~CEfcMdfDlg() {
    if (m_hWnd != nullptr) DestroyWindow();
}

CString CEfcMdfDlg::GetSkinFile() {
    return GetSkinFolder() + L"/GeneralRes/skin.ini";
}

void CEfcMdfDlg::SetLanguageTexts() {
    SetWindowText(LoadResString(614));
    SetDlgItemText(1189, LoadResString(615));
    SetDlgItemText(1190, LoadResString(616));
    SetDlgItemText(1191, LoadResString(617));
    SetDlgItemText(IDC_EFC_SAVE, LoadResString(581));
    SetDlgItemText(IDCANCEL, LoadResString(545));
}

BOOL CEfcMdfDlg::OnInitDialog() {
    (void)m_size.SubclassDlgItem(IDC_EFC_SIZE, this);
    (void)m_position.SubclassDlgItem(IDC_EFC_POSITION, this);
    (void)m_delay.SubclassDlgItem(IDC_EFC_DELAY, this);
    const CString ini = GetSkinFolder() + L"/GeneralRes/GeneralDlgSkin.ini";
    CBmpBkDlg::OnInitDialog();
    LoadBackground(ini);
    SetLanguageTexts();
    for (CBitmapSlider* slider : {&m_size, &m_position, &m_delay}) slider->LoadSkin(GetSkinFile());
    ::EnumChildWindows(m_hWnd, ApplyFontToChildren, reinterpret_cast<LPARAM>(this));

    m_size.SetRange(1, 90);
    m_position.SetRange(1, 199);
    m_delay.SetRange(1, 2000);

    m_package = EfcFileRef(new CEfcFile);
    if (m_editable) {
        CEfcFile* package = m_package.Get();
        if (!m_filePath.IsEmpty() && package->OpenRead(m_filePath)) {
            (void)package->ReadThumb();
            (void)package->ReadImg();
            LoadControls();
        } else {
            m_editable = 0;
        }
    }
    CreateButtons(this, ini);
    return TRUE;
}

void CEfcMdfDlg::LoadControls() {
    const CEfcFile* package = m_package.Get();
    if (!package->Thumb().empty() &&
        m_thumb.LoadFromBuffer(package->Thumb().data(), static_cast<int>(package->Thumb().size()))) {
        SendDlgItemMessage(IDC_EFC_THUMB, STM_SETIMAGE, IMAGE_BITMAP,
                           reinterpret_cast<LPARAM>(m_thumb.m_hObject));
    }
    const EfcHeader& header = package->Header();
    m_size.SetPos(static_cast<int>(header.F32(EfcHeader::kSize) * 10));
    m_position.SetPos(static_cast<int>(header.F32(EfcHeader::kPosition)));
    m_delay.SetPos(static_cast<int>(header.Delay()));
    CheckDlgButton(IDC_EFC_BLEND, header.Blend() != 0 ? BST_CHECKED : BST_UNCHECKED);
}

void CEfcMdfDlg::OnSizeReleased(NMHDR*, LRESULT* result) {
    *result = 1;
    if (!m_editable) return;
    Header().SetF32(EfcHeader::kSize, static_cast<float>(m_size.GetPos()) / 10.0f);
    (void)MaskEffectPool::Instance()->UpdateParams(Header());
}

void CEfcMdfDlg::OnPositionReleased(NMHDR*, LRESULT* result) {
    *result = 1;
    if (!m_editable) return;
    Header().SetF32(EfcHeader::kPosition, static_cast<float>(m_position.GetPos()));
    (void)MaskEffectPool::Instance()->UpdateParams(Header());
}

void CEfcMdfDlg::OnDelayReleased(NMHDR*, LRESULT* result) {
    *result = 1;
    if (!m_editable) return;
    Header().SetU32(EfcHeader::kDelay, static_cast<std::uint32_t>(m_delay.GetPos()));
    (void)MaskEffectPool::Instance()->SetDelay(m_itemId, static_cast<DWORD>(m_delay.GetPos()));
}

void CEfcMdfDlg::OnBlend() {
    if (!m_editable) return;
    Header().SetU32(EfcHeader::kBlend, IsDlgButtonChecked(IDC_EFC_BLEND) == BST_CHECKED ? 1 : 0);
    (void)MaskEffectPool::Instance()->UpdateParams(Header());
}

void CEfcMdfDlg::OnSave() {
    if (m_editable) {
        EfcHeader& header = Header();
        header.SetU32(EfcHeader::kDelay, static_cast<std::uint32_t>(m_delay.GetPos()));
        header.SetF32(EfcHeader::kSize, static_cast<float>(m_size.GetPos()) / 10.0f);
        header.SetF32(EfcHeader::kPosition, static_cast<float>(m_position.GetPos()));
        header.SetU32(EfcHeader::kBlend, IsDlgButtonChecked(IDC_EFC_BLEND) == BST_CHECKED ? 1 : 0);
        (void)m_package.Get()->Write();
    }
    EndDialog(IDOK);
}
