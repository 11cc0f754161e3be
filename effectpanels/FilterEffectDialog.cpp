#include "effectpanels/FilterEffectDialog.h"

#include <cwchar>
#include <memory>

#include "core/Paths.h"
#include "core/UserSettings.h"
#include "coreui/InterfaceFont.h"
#include "effectpanels/PageSlider.h"
#include "platform/controls/CommonControls.h"
#include "platform/controls/UpDown.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowState.h"
#include "skin/SkinFile.h"

namespace {

struct PresetRow {
    int id;
    const wchar_t* section;
    int index;
};

// Index 4 belongs to radio 1090, which was added after the others.
const PresetRow kPresets[] = {
    {1081, L"RADIO_NONE", 0},     {1082, L"RADIO_CLASSLOMO", 1},    {1083, L"RADIO_SUNSHINE", 2},
    {1084, L"RADIO_LIGHTING", 3}, {1090, L"RADIO_SOFTLIGHTING", 4}, {1085, L"RADIO_GLASSWATER", 5},
    {1086, L"RADIO_MEMORIES", 6}, {1087, L"RADIO_FLEETINGTIME", 7}, {1088, L"RADIO_GOTHICSTYLE", 8},
    {1089, L"RADIO_OLDPHOTO", 9}, {1091, L"RADIO_REVERNEGA", 10},
};

using Getter = int (*)();
using Setter = void (*)(int);

struct AdjustmentRow {
    int slider, edit, spin;
    const wchar_t *sliderSection, *editSection, *spinSection;
    int high;    // the range is 0..high
    int offset;  // stored value = position - offset
    Getter get;
    Setter set;
};

UserSettings& S() {
    return *UserSettings::Instance();
}

const AdjustmentRow kRows[FILTER_ADJUSTMENT_COUNT] = {
    {1477, 1074, 1481, L"SLIDER_TRANS", L"EDIT_ALPHA", L"SPIN_ALPHA", 100, 0,
     [] { return S().GetImgFilterAlpha(); }, [](int v) { S().SetImgFilterAlpha(v); }},
    {1483, 1076, 1485, L"SLIDER_HUE", L"EDIT_HUE", L"SPIN_HUE", 360, 180,
     [] { return S().GetImgFilterHue(); }, [](int v) { S().SetImgFilterHue(v); }},
    {1479, 1075, 1482, L"SLIDER_SATU", L"EDIT_SATU", L"SPIN_SATU", 200, 100,
     [] { return S().GetImgFilterSaturation(); }, [](int v) { S().SetImgFilterSaturation(v); }},
    {1489, 1078, 1491, L"SLIDER_RED_BALANCE", L"EDIT_RED_BALAN", L"SPIN_RED_BALANCE", 200, 100,
     [] { return S().GetImgFilterRed(); }, [](int v) { S().SetImgFilterRed(v); }},
    {1486, 1077, 1488, L"SLIDER_GREEN_BALANCE", L"EDIT_GREEN_BALAN", L"SPIN_GREEN_BALANCE", 200, 100,
     [] { return S().GetImgFilterGreen(); }, [](int v) { S().SetImgFilterGreen(v); }},
    {1492, 1079, 1494, L"SLIDER_BLUE_BALANCE", L"EDIT_BLUE_BALAN", L"SPIN_BLUE_BALANCE", 200, 100,
     [] { return S().GetImgFilterBlue(); }, [](int v) { S().SetImgFilterBlue(v); }},
    {1501, 1080, 1503, L"SLIDER_BRIGHTNESS", L"EDIT_BRIGHTNESS", L"SPIN_BRIGHTNESS", 200, 100,
     [] { return S().GetImgFilterBrightness(); }, [](int v) { S().SetImgFilterBrightness(v); }},
    {1283, 1092, 1506, L"SLIDER_CONTRAST", L"EDIT_CONTRAST", L"SPIN_CONTRAST", 200, 100,
     [] { return S().GetImgFilterContrast(); }, [](int v) { S().SetImgFilterContrast(v); }},
    {1284, 1093, 1508, L"SLIDER_ANGLE", L"EDIT_ANGLE", L"SPIN_ANGLE", 360, 180,
     [] { return S().GetImgFilterRotation(); }, [](int v) { S().SetImgFilterRotation(v); }},
    {1510, 1094, 1512, L"SLIDER_SMOOTH", L"EDIT_SMOOTH", L"SPIN_SMOOTH", 10, 0,
     [] { return S().GetFilterSmooth(); }, [](int v) { S().SetFilterSmooth(v); }},
    {1285, 1095, 1514, L"SLIDER_SHARPEN", L"EDIT_SHARPEN", L"SPIN_SHARPEN", 10, 0,
     [] { return S().GetFilterSharpen(); }, [](int v) { S().SetFilterSharpen(v); }},
};

const wchar_t* const kBlendModes[] = {
    L"叠加", L"正片叠底", L"滤色", L"线性减淡", L"线性加深", L"颜色减淡", L"颜色加深", L"实色混合",
    L"柔光", L"强光",     L"亮光", L"点光",     L"线性光",   L"变暗",     L"变亮",     L"排除"};
const wchar_t* const kMasks[] = {L"经典lomo.jpg", L"回忆lomo.jpg", L"旧时光lomo.jpg", L"炫彩lomo.jpg",
                                 L"光照.jpg",     L"阳光.jpg",     L"玻璃水珠.jpg",   L"回忆.jpg",
                                 L"流年.jpg",     L"流年2.jpg",    L"彩虹.jpg",       L"彩虹2.jpg",
                                 L"彩色气泡.jpg", L"彩色气泡2.jpg"};

const struct {
    int id;
    const wchar_t* section;
} kOtherControls[] = {
    {IDC_FILTER_BLEND, L"CMB_COMMIX"},
    {IDC_FILTER_MASK, L"CMB_IMAGE_MASK"},
    {IDC_FILTER_CUSTOM, L"CHECK_SET"},
    {1031, L"BT_HOR_FLIP"},
    {1033, L"BT_VER_FLIP"},
    {1034, L"BT_HORVER_FLIP"},
    {IDC_FILTER_CLOSE, L"BT_BUTEXIT"},
    {1475, L"STAITC_IMGMIX"},
    {1476, L"STAITC_MIXD"},
    {1478, L"STAITC_TRANS"},
    {1515, L"STAITC_MASK"},
    {1495, L"STAITC_COLORMIX"},
    {1484, L"STAITC_HUE"},
    {1480, L"STAITC_SATU"},
    {1496, L"STAITC_COLORBALANCE"},
    {1490, L"STAITC_CYAN"},
    {1498, L"STAITC_RED"},
    {1487, L"STAITC_PURPLE"},
    {1497, L"STAITC_GREEN"},
    {1493, L"STAITC_YELLOW"},
    {1499, L"STAITC_BLUE"},
    {1500, L"STAITC_IMGBRIGHTNESS"},
    {1502, L"STAITC_BRIGHTNESS"},
    {1505, L"STAITC_CONTRAST"},
    {1504, L"STAITC_TURN"},
    {1507, L"STAITC_ANGLE"},
    {1509, L"STAITC_SMOOTH"},
    {1511, L"STAITC_SMOOTHNESS"},
    {1513, L"STAITC_CLARITY"},
};

constexpr int kFlipButtons[] = {1031, 1033, 1034};

}  // namespace

const CMessageTable& CFilterEffectDialog::MessageTable() {
    static const CMessageTable table = [] {
        CMessageTable::Builder<CFilterEffectDialog> builder(&CBmpBkDlg::MessageTable());
        builder.CommandRange(IDC_FILTER_FIRST_PRESET, IDC_FILTER_LAST_PRESET, &CFilterEffectDialog::OnPreset)
            .Control(CBN_SELCHANGE, IDC_FILTER_BLEND, &CFilterEffectDialog::OnBlendModeChange)
            .Control(CBN_SELCHANGE, IDC_FILTER_MASK, &CFilterEffectDialog::OnMaskChange)
            .Command(IDC_FILTER_CUSTOM, &CFilterEffectDialog::OnCustomCheck)
            .Command(IDC_FILTER_CLOSE, &CFilterEffectDialog::OnExit);
        for (const AdjustmentRow& row : kRows)
            builder.Notify(NM_RELEASEDCAPTURE, static_cast<UINT>(row.slider),
                           &CFilterEffectDialog::OnSliderReleased);
        return builder.Build();
    }();
    return table;
}

CFilterEffectDialog::CFilterEffectDialog(CWnd* pParent) : CBmpBkDlg(IDD_PICTURE_FILTER, pParent) {}

CFilterEffectDialog::~CFilterEffectDialog() {
    if (m_hWnd != nullptr) DestroyWindow();
}

CString CFilterEffectDialog::GetSkinFile() {
    return GetSkinFolder() + L"/GeneralRes/skin.ini";
}

int CFilterEffectDialog::EditId(int row) {
    return kRows[row].edit;
}
int CFilterEffectDialog::SpinId(int row) {
    return kRows[row].spin;
}
int CFilterEffectDialog::SliderId(int row) {
    return kRows[row].slider;
}

BOOL CFilterEffectDialog::OnInitDialog() {
    m_updating = true;
    for (int i = 0; i < FILTER_ADJUSTMENT_COUNT; ++i)
        (void)m_sliders[i].SubclassDlgItem(kRows[i].slider, this);
    (void)m_blend.SubclassDlgItem(IDC_FILTER_BLEND, this);
    (void)m_masks.SubclassDlgItem(IDC_FILTER_MASK, this);
    const CString ini = GetSkinFolder() + L"/GeneralRes/FilterDigSkin.ini";
    CBmpBkDlg::OnInitDialog();
    LoadBackground(ini);

    for (const PresetRow& preset : kPresets) AddLayout(ini, preset.section, GetDlgItem(preset.id), FALSE);
    for (const AdjustmentRow& row : kRows) {
        AddLayout(ini, row.sliderSection, GetDlgItem(row.slider), FALSE);
        AddLayout(ini, row.editSection, GetDlgItem(row.edit), FALSE);
        AddLayout(ini, row.spinSection, GetDlgItem(row.spin), FALSE);
    }
    for (const auto& control : kOtherControls) AddLayout(ini, control.section, GetDlgItem(control.id), FALSE);

    const int width = SkinReadInt(ini, L"MainWndPosition", L"Width", 0);
    const int height = SkinReadInt(ini, L"MainWndPosition", L"Height", 0);
    if (width > 0 && height > 0) {
        RECT screen{};
        ::GetWindowRect(::GetDesktopWindow(), &screen);
        const int x = (screen.right - screen.left - width) / 2 + 50;
        const int y = (screen.bottom - screen.top - height) / 2;
        MoveWindow(x, y, width, height);
    }

    if (m_blend.m_hWnd != nullptr) {
        m_blend.ResetContent();
        for (const wchar_t* mode : kBlendModes) (void)m_blend.AddString(mode);
        (void)m_blend.SetCurSel(0);
    }
    if (m_masks.m_hWnd != nullptr) {
        m_masks.ResetContent();
        for (const wchar_t* mask : kMasks) (void)m_masks.AddString(mask);
        (void)m_masks.SetCurSel(0);
    }
    for (int i = 0; i < FILTER_ADJUSTMENT_COUNT; ++i) {
        const AdjustmentRow& row = kRows[i];
        CBitmapSlider& slider = m_sliders[i];
        (void)SetUpPageSlider(slider, GetSkinFile(), 0, row.high, row.get() + row.offset);
        if (CWnd* spin = GetDlgItem(row.spin)) {
            spin->SendMessage(UDM_SETRANGE32, 0, row.high);
            CWnd* edit = GetDlgItem(row.edit);
            spin->SendMessage(UDM_SETBUDDY,
                              reinterpret_cast<WPARAM>(edit != nullptr ? edit->m_hWnd : nullptr));
            spin->SendMessage(UDM_SETPOS32, 0, slider.GetPos());
        }
    }
    for (const PresetRow& preset : kPresets)
        if (preset.index == UserSettings::Instance()->GetImgFilterPreset())
            CheckDlgButton(preset.id, BST_CHECKED);
    ApplyLayouts();
    ::EnumChildWindows(m_hWnd, ApplyFontToChildren, reinterpret_cast<LPARAM>(this));
    EnablePresetMode(true);
    m_updating = false;
    return TRUE;
}

void CFilterEffectDialog::EnablePresetMode(bool presets) {
    const auto enable = [this](int id, bool on) {
        if (CWnd* control = GetDlgItem(id)) control->EnableWindow(on ? TRUE : FALSE);
    };
    for (const PresetRow& preset : kPresets) enable(preset.id, presets);
    enable(IDC_FILTER_BLEND, !presets);
    enable(IDC_FILTER_MASK, !presets);
    for (const AdjustmentRow& row : kRows) {
        enable(row.slider, !presets);
        enable(row.edit, !presets);
        enable(row.spin, !presets);
    }
    for (const int id : kFlipButtons) enable(id, !presets);
}

void CFilterEffectDialog::OnPreset(UINT id) {
    if (!UserSettings::Exists()) return;
    for (const PresetRow& preset : kPresets)
        if (preset.id == static_cast<int>(id)) UserSettings::Instance()->SetImgFilterPreset(preset.index);
}

int CFilterEffectDialog::RowOfSlider(int id) const {
    for (int i = 0; i < FILTER_ADJUSTMENT_COUNT; ++i)
        if (kRows[i].slider == id) return i;
    return -1;
}

void CFilterEffectDialog::SetSpin(int row, int position) {
    CWnd* spin = GetDlgItem(kRows[row].spin);
    if (spin == nullptr) return;
    const bool was = m_updating;
    m_updating = true;
    spin->SendMessage(UDM_SETPOS32, 0, position);
    m_updating = was;
}

void CFilterEffectDialog::OnHScroll(UINT code, UINT pos, CWnd* bar) {
    const int row = bar != nullptr ? RowOfSlider(bar->GetDlgCtrlID()) : -1;
    if (row >= 0) {
        const int position = m_sliders[row].GetPos();
        if (UserSettings::Exists()) kRows[row].set(position - kRows[row].offset);
        SetSpin(row, position);
    }
    CBmpBkDlg::OnHScroll(code, pos, bar);
}

void CFilterEffectDialog::OnSliderReleased(NMHDR* header, LRESULT* result) {
    *result = 0;
    const int row = RowOfSlider(static_cast<int>(header->idFrom));
    if (row < 0) return;
    const int position = m_sliders[row].GetPos();
    if (position != kRows[row].get() + kRows[row].offset) kRows[row].set(position - kRows[row].offset);
    SetSpin(row, position);
}

BOOL CFilterEffectDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (HIWORD(wParam) == EN_CHANGE) {
        for (const AdjustmentRow& row : kRows) {
            if (row.edit == LOWORD(wParam)) {
                OnEditChange(LOWORD(wParam));
                return TRUE;
            }
        }
    }
    return CBmpBkDlg::OnCommand(wParam, lParam);
}

void CFilterEffectDialog::OnEditChange(UINT id) {
    if (m_updating) return;
    for (int i = 0; i < FILTER_ADJUSTMENT_COUNT; ++i) {
        const AdjustmentRow& row = kRows[i];
        if (row.edit != static_cast<int>(id)) continue;
        CString text;
        GetDlgItemText(row.edit, text);
        const int number = static_cast<int>(std::wcstol(text.GetString(), nullptr, 10));
        if (number == row.get() + row.offset) return;
        SetSpin(i, number);
        m_sliders[i].SetPos(number);
        row.set(number - row.offset);
        return;
    }
}

void CFilterEffectDialog::OnBlendModeChange() {
    if (m_blend.m_hWnd == nullptr) return;
    const int index = m_blend.GetCurSel();
    if (index != UserSettings::Instance()->GetImgFilterBlendMode())
        UserSettings::Instance()->SetImgFilterBlendMode(index);
}

void CFilterEffectDialog::OnMaskChange() {
    if (m_masks.m_hWnd == nullptr || m_masks.GetCurSel() < 0) return;
    CString name;
    m_masks.GetLBText(m_masks.GetCurSel(), name);
    if (name.CompareNoCase(UserSettings::Instance()->GetImgFilterMask()) != 0)
        UserSettings::Instance()->SetImgFilterMask(name);
}

void CFilterEffectDialog::OnCustomCheck() {
    const bool custom = IsDlgButtonChecked(IDC_FILTER_CUSTOM) == BST_CHECKED;
    EnablePresetMode(!custom);
    UserSettings::Instance()->SetImgFilterCustom(custom ? 1 : 0);
}

void CFilterEffectDialog::OnExit() {
    ShowWindow(SW_HIDE);
}
