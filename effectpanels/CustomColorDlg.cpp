/*
 * Edits six colour values that live in the settings, with no working copy between slider and
 * store. The constructor keeps the values it finds, OnInitDialog shows the stored ones, and a
 * released slider replaces one of them. Because changes are stored at once, Cancel has to write
 * the kept values back, while Apply only works out the result for the caller.
 */
#include "effectpanels/CustomColorDlg.h"

#include "core/Paths.h"
#include "core/UserSettings.h"
#include "coreui/InterfaceFont.h"
#include "platform/controls/CommonControls.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowState.h"

namespace {

// The ids, the maxima, m_sliders and CustomColorValues share one order, so index 3 is red in all
// four.
constexpr int kSliderIds[6] = {IDC_CUSTOM_BRIGHT, IDC_CUSTOM_CONTRAST, IDC_CUSTOM_SATURATION,
                               IDC_CUSTOM_RED,    IDC_CUSTOM_GREEN,    IDC_CUSTOM_BLUE};
constexpr int kSliderMax[6] = {200, 200, 200, 255, 255, 255};

}  // namespace

CustomColorValues ReadCustomColorValues() {
    const UserSettings* s = UserSettings::Instance();
    return {s->GetSetColorBright(), s->GetSetColorContrast(), s->GetSetColorSturation(),
            s->GetSetColorRed(),    s->GetSetColorGreen(),    s->GetSetColorBlue()};
}

// The batch object lives until the function returns, so all six stores fall within its lifetime.
void StoreCustomColorValues(const CustomColorValues& values) {
    UserSettings* s = UserSettings::Instance();
    const UserSettings::ChangeBatch batch;
    s->SetSetColorBright(values[0]);
    s->SetSetColorContrast(values[1]);
    s->SetSetColorSturation(values[2]);
    s->SetSetColorRed(values[3]);
    s->SetSetColorGreen(values[4]);
    s->SetSetColorBlue(values[5]);
}

const CMessageTable& CCustomColorDlg::MessageTable() {
    static const CMessageTable table = [] {
        auto builder = CMessageTable::Builder<CCustomColorDlg>(&CBmpBkDlg::MessageTable());
        for (int id : kSliderIds)
            builder.Notify(NM_RELEASEDCAPTURE, static_cast<UINT>(id), &CCustomColorDlg::OnSliderReleased);
        builder.Control(BN_CLICKED, IDC_CUSTOM_APPLY, &CCustomColorDlg::OnApply)
            .Control(BN_CLICKED, IDC_CUSTOM_CANCEL, &CCustomColorDlg::OnCancel)
            .Control(BN_CLICKED, IDC_CUSTOM_DEFAULTS, &CCustomColorDlg::OnDefaults);
        return builder.Build();
    }();
    return table;
}

// Read before the window exists, and so before any slider can change a value; this is what
// OnCancel restores.
CCustomColorDlg::CCustomColorDlg(CWnd* pParent)
    : CBmpBkDlg(IDD_CUSTOM_COLOR, pParent), m_initial(ReadCustomColorValues()) {}

CCustomColorDlg::~CCustomColorDlg() {
    if (m_hWnd != nullptr) DestroyWindow();
}

CString CCustomColorDlg::GetSkinFile() {
    return GetSkinFolder() + L"/GeneralRes/skin.ini";
}

BOOL CCustomColorDlg::OnInitDialog() {
    for (std::size_t i = 0; i < m_sliders.size(); ++i)
        (void)m_sliders[i].SubclassDlgItem(static_cast<UINT>(kSliderIds[i]), this);
    const CString ini = GetSkinFolder() + L"/GeneralRes/GeneralDlgSkin.ini";
    CBmpBkDlg::OnInitDialog();
    LoadBackground(ini);
    const CustomColorValues stored = ReadCustomColorValues();
    for (std::size_t i = 0; i < m_sliders.size(); ++i) {
        m_sliders[i].LoadSkin(GetSkinFile());
        // The range must come before the position: a trackbar still limited to 100 would cut a
        // stored red of 255.
        m_sliders[i].SetRange(0, kSliderMax[i]);
        m_sliders[i].SetPos(stored[i]);
    }
    ::EnumChildWindows(m_hWnd, ApplyFontToChildren, reinterpret_cast<LPARAM>(this));
    CreateButtons(this, ini);
    return TRUE;
}

// Rereads all six values and replaces only the one whose slider was released. A release at the
// stored position writes nothing.
void CCustomColorDlg::OnSliderReleased(NMHDR* header, LRESULT* result) {
    *result = 0;
    CustomColorValues values = ReadCustomColorValues();
    for (std::size_t i = 0; i < m_sliders.size(); ++i) {
        if (static_cast<int>(header->idFrom) != kSliderIds[i]) continue;
        const int position = m_sliders[i].GetPos();
        if (position == values[i]) return;
        values[i] = position;
        StoreCustomColorValues(values);
        return;
    }
}

// Stored values of 100, 100, 120, 0, 0, 0 differ from the defaults in one place and give 1.
void CCustomColorDlg::OnApply() {
    if (!m_defaultsPressed) m_customActive = ReadCustomColorValues() != kCustomColorDefaults ? 1 : 0;
    EndDialog(IDOK);
}

void CCustomColorDlg::OnCancel() {
    StoreCustomColorValues(m_initial);
    EndDialog(IDCANCEL);
}

void CCustomColorDlg::OnDefaults() {
    StoreCustomColorValues(kCustomColorDefaults);
    for (std::size_t i = 0; i < m_sliders.size(); ++i) m_sliders[i].SetPos(kCustomColorDefaults[i]);
    m_defaultsPressed = 1;
}

// The system uses the low four bits of the command itself, so they are masked off: 0xF063 still
// counts as SC_CLOSE, 0xF060. Closing goes through OnCancel so that the kept values are restored.
void CCustomColorDlg::OnSysCommand(UINT id, LPARAM lParam) {
    if ((id & 0xFFF0) == SC_CLOSE) {
        OnCancel();
        return;
    }
    CBmpBkDlg::OnSysCommand(id, lParam);
}
