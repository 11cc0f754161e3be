#include "settingsui/SetShortCutDlg.h"

#include "core/Paths.h"
#include "core/UserSettings.h"
#include "platform/controls/Edit.h"
#include "platform/mfc/CDC.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/VirtualKeys.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowState.h"
#include "renderpanel/RenderDlg.h"
#include "settingsui/SettingsNeighbours.h"

using namespace shortcutid;

namespace {

constexpr wchar_t kNone[] = L"无";
constexpr wchar_t kDefaultRecordText[] = L"Alt + A";
constexpr wchar_t kDefaultExitText[] = L"Esc";

struct FramePiece {
    const wchar_t* bitmap;
    const wchar_t* section;
};
// Statics 1576 to 1583 in id order.
constexpr FramePiece kFrames[8] = {
    {L"EDITTOP.bmp", L"BMPETTOP_RS"},   {L"EDITBOTTOM.bmp", L"BMPETBOTTOM_RS"},
    {L"EDITLEFT.bmp", L"BMPETLEFT_RS"}, {L"EDITRIGHT.BMP", L"BMPETRIGHT_RS"},
    {L"EDITTOP.bmp", L"BMPETTOP_FS"},   {L"EDITBOTTOM.bmp", L"BMPETBOTTOM_FS"},
    {L"EDITLEFT.bmp", L"BMPETLEFT_FS"}, {L"EDITRIGHT.BMP", L"BMPETRIGHT_FS"},
};

struct LayoutEntry {
    const wchar_t* section;
    int id;
};
constexpr LayoutEntry kLayouts[] = {
    {L"RECOD_CUT_EDIT", kRecordEdit},
    {L"EXIT_FULLSCREEN_EDIT", kExitEdit},
    {L"RECORD_CUT_STATIC", kRecordLabel},
    {L"EXIT_FULLSCREEN_STATIC", kExitLabel},
    {L"DEFAULT_BT", kDefault},
    {L"IDOK_BT", IDOK},
    {L"IDCANCEL_BT", IDCANCEL},
    {L"BMPETBOTTOM_RS", 1577},
    {L"BMPETTOP_RS", 1576},
    {L"BMPETLEFT_RS", 1578},
    {L"BMPETRIGHT_RS", 1579},
    {L"BMPETBOTTOM_FS", 1581},
    {L"BMPETTOP_FS", 1580},
    {L"BMPETLEFT_FS", 1582},
    {L"BMPETRIGHT_FS", 1583},
};

// Texts that name no complete combination: a modifier without a key, a blank field and the refusal marker.
constexpr const wchar_t* kInvalidTexts[] = {
    L"Ctrl + ",        L"Ctrl + Shift + ", L"Shift + ", L"Alt + ", L"Ctrl + Alt + Shift + ",
    L"Alt + Shift + ", L"Ctrl + Alt + ",   L" ",        L"",       kNone,
};

constexpr const wchar_t* kReservedTexts[] = {
    L"Ctrl + Alt + Z", L"Ctrl + Alt + A", L"Ctrl + Alt + S", L"Ctrl + Alt + T", L"Ctrl + Alt + Num 1",
};

bool Held(SHORT state) {
    return (static_cast<unsigned short>(state) & 0x8000) != 0;
}

}  // namespace

CSetShortCutDlg::CSetShortCutDlg() : CBmpBkDlg(kTemplate, nullptr) {}

CSetShortCutDlg::~CSetShortCutDlg() {
    if (m_hWnd != nullptr) DestroyWindow();
}

BOOL CSetShortCutDlg::Create(CWnd* parent) {
    return CDialog::Create(kTemplate, parent);
}

// However the page goes (tab switch, OK, Cancel, the settings window closing) the hot keys come back.
BOOL CSetShortCutDlg::DestroyWindow() {
    if (m_hWnd != nullptr) settingspages::PostHotKeysChanged(3);
    return CBmpBkDlg::DestroyWindow();
}

CString CSetShortCutDlg::GetSkinFile() {
    return GetSkinFolder() + L"/GeneralRes/skin.ini";
}

const CMessageTable& CSetShortCutDlg::MessageTable() {
    static const CMessageTable table =
        CMessageTable::Builder<CSetShortCutDlg>(&CBmpBkDlg::MessageTable())
            .Command(kDefault, &CSetShortCutDlg::OnBtnDefault)
            .Control(EN_KILLFOCUS, kRecordEdit, &CSetShortCutDlg::OnKillFocusRecordEdit)
            .Control(EN_KILLFOCUS, kExitEdit, &CSetShortCutDlg::OnKillFocusExitEdit)
            .Build();
    return table;
}

BOOL CSetShortCutDlg::OnInitDialog() {
    const CString skinFolder = GetSkinFolder();
    const CString ini = skinFolder + L"/SettingsDlgRes/SetShortCutDlgSkin.ini";
    CBmpBkDlg::OnInitDialog();
    LoadBackground(ini);
    for (int i = 0; i < 8; ++i) {
        m_frames[i].SubclassDlgItem(static_cast<UINT>(kFirstFrame + i), this);
        m_frames[i].SetBitmapPath(skinFolder + L"/SettingsDlgRes/" + kFrames[i].bitmap);
    }
    for (const LayoutEntry& entry : kLayouts) AddLayout(ini, entry.section, GetDlgItem(entry.id), TRUE);
    ApplyLayouts();

    CWnd* record = GetDlgItem(kRecordEdit);
    CWnd* exit = GetDlgItem(kExitEdit);
    if (record != nullptr) record->ModifyStyle(0, ES_CENTER);
    if (exit != nullptr) exit->ModifyStyle(0, ES_CENTER);
    UserSettings* settings = UserSettings::Instance();
    SetDlgItemText(kExitEdit, settings->GetExitFullScreenShortCutKey());
    SetDlgItemText(kRecordEdit, settings->GetRecordScreenShortCutKey());
    // One typed character at most, so typing never adds to a field that shows a key: the page alone sets
    // their texts.
    if (record != nullptr) record->SendMessage(EM_LIMITTEXT, 1, 0);
    if (exit != nullptr) exit->SendMessage(EM_LIMITTEXT, 1, 0);
    m_lastRecordText = FieldText(kRecordEdit);
    m_lastExitText = FieldText(kExitEdit);
    if (m_suspendOnOpen) {
        settingspages::PostHotKeysChanged(1);
        m_suspendOnOpen = false;
    }
    return TRUE;
}

CString CSetShortCutDlg::FieldText(int field) const {
    CString text;
    GetDlgItemText(field, text);
    return text;
}

BOOL CSetShortCutDlg::PreTranslateMessage(MSG* msg) {
    const HWND record = ::GetDlgItem(m_hWnd, kRecordEdit);
    const HWND exit = ::GetDlgItem(m_hWnd, kExitEdit);
    if (msg->hwnd != nullptr && (msg->hwnd == record || msg->hwnd == exit)) {
        const int field = msg->hwnd == record ? kRecordEdit : kExitEdit;
        const int other = field == kRecordEdit ? kExitEdit : kRecordEdit;
        if (msg->message == WM_LBUTTONDOWN) {
            SetEditAlignment(field, CString(), 1);
            if (!IsHotKeyTextValid(other))
                SetEditAlignment(other, other == kRecordEdit ? m_lastRecordText : m_lastExitText, 0);
        } else if (msg->message == WM_KEYDOWN || msg->message == WM_SYSKEYDOWN) {
            TranslateKey(field, static_cast<int>(msg->wParam));
        }
    }
    return CBmpBkDlg::PreTranslateMessage(msg);
}

void CSetShortCutDlg::TranslateKey(int field, int vk) {
    CString name;
    int code = vk;
    switch (vk) {
        case 8:
        case 13:
        case 19:
        case 32:
        case 108:
            SetDlgItemText(field, L" ");
            return;
        case 46:
        case 91:
        case 92:
            code = 0;
            break;
        case 16:
        case 17:
        case 18:
            break;
        case 27:
            if (field == kRecordEdit) {
                SetDlgItemText(field, kNone);
                return;
            }
            name = L"Esc";
            break;
        case 20:
            name = L"Caps Lock";
            break;
        default:
            if ((vk >= 33 && vk <= 40) || vk == 45 || (vk >= 48 && vk <= 57) || (vk >= 65 && vk <= 90) ||
                vk == 93 || (vk >= 96 && vk <= 107) || (vk >= 109 && vk <= 123) || (vk >= 186 && vk <= 192) ||
                (vk >= 219 && vk <= 222)) {
                name = CRenderDlg::KeyCodeToText(vk);
            } else if ((vk >= 41 && vk <= 44) || vk == 223) {
                // A key without a name of its own: captured with an empty name.
            } else {
                return;
            }
            break;
    }
    OnKeyCaptured(name, code);
}

void CSetShortCutDlg::OnKeyCaptured(const CString& name, int vk) {
    const bool shift = Held(::GetKeyState(VK_SHIFT));
    const bool alt = Held(::GetAsyncKeyState(VK_MENU));
    const bool ctrl = Held(::GetAsyncKeyState(VK_CONTROL));
    const HWND focus = ::GetFocus();
    const HWND record = ::GetDlgItem(m_hWnd, kRecordEdit);
    const HWND exit = ::GetDlgItem(m_hWnd, kExitEdit);
    const CString recordText = FieldText(kRecordEdit);
    const CString exitText = FieldText(kExitEdit);
    const int focusField = focus == nullptr  ? 0
                           : focus == record ? kRecordEdit
                           : focus == exit   ? kExitEdit
                                             : 0;
    const auto refuse = [&] {
        if (focusField != 0) SetEditText(focusField, kNone);
    };

    if (vk >= 96 && vk <= 105 && shift) {
        refuse();
        return;
    }
    const CString text = CRenderDlg::ModifierPrefix(ctrl, alt, shift) + name;
    const int value = vk + CRenderDlg::ModifierSum(ctrl, alt, shift);
    if (ctrl && alt) {
        for (const wchar_t* reserved : kReservedTexts) {
            if (text.CompareNoCase(reserved) == 0) {
                refuse();
                return;
            }
        }
    }
    if ((ctrl || alt || shift) && name == L"Esc") {
        refuse();
        return;
    }
    if (focusField == 0) return;
    const bool isRecord = focusField == kRecordEdit;
    const CString& other = isRecord ? exitText : recordText;
    if (text.CompareNoCase(other) == 0) {
        // The other field's combination: this field keeps the text it had before the key.
        SetEditText(focusField, isRecord ? recordText : exitText);
        return;
    }
    SetEditText(focusField, text);
    if (!IsHotKeyTextValid(focusField)) return;
    if (isRecord) {
        m_recordValue = value;
        m_lastRecordText = text;
    } else {
        m_exitValue = value;
        m_lastExitText = text;
    }
}

void CSetShortCutDlg::SetEditText(int field, const CString& text) {
    SetDlgItemText(field, text);
    if (CWnd* edit = GetDlgItem(field))
        edit->SendMessage(EM_SETSEL, static_cast<WPARAM>(text.GetLength()),
                          static_cast<LPARAM>(text.GetLength()));
}

bool CSetShortCutDlg::IsHotKeyTextValid(int field) const {
    const CString text = FieldText(field);
    for (const wchar_t* invalid : kInvalidTexts)
        if (text.CompareNoCase(invalid) == 0) return false;
    return true;
}

void CSetShortCutDlg::SetEditAlignment(int field, const CString& text, int mode) {
    CWnd* edit = GetDlgItem(field);
    if (edit == nullptr) return;
    if (mode == 0) edit->ModifyStyle(0, ES_CENTER);
    if (mode == 1) edit->ModifyStyle(ES_CENTER, 0);
    // Setting the text again makes the alignment change visible.
    SetDlgItemText(field, text.IsEmpty() ? FieldText(field) : text);
}

void CSetShortCutDlg::OnKillFocusRecordEdit() {
    SetEditAlignment(kRecordEdit, CString(), 0);
}

void CSetShortCutDlg::OnKillFocusExitEdit() {
    SetEditAlignment(kExitEdit, CString(), 0);
}

void CSetShortCutDlg::OnBtnDefault() {
    SetEditAlignment(kExitEdit, kDefaultExitText, 0);
    SetEditAlignment(kRecordEdit, kDefaultRecordText, 0);
    m_lastRecordText = kDefaultRecordText;
    m_recordValue = kDefaultRecordValue;
    m_lastExitText = kDefaultExitText;
    m_exitValue = kDefaultExitValue;
}

void CSetShortCutDlg::RestoreDefaultHotKeys() {
    UserSettings* settings = UserSettings::Instance();
    settings->SetRecordScreenShortCutKey(kDefaultRecordText);
    settings->SetExitFullScreenShortCutKey(kDefaultExitText);
    settings->SetRecordScreenKeyValue(kDefaultRecordValue);
    settings->SetExitFullScreenKeyValue(kDefaultExitValue);
}

void CSetShortCutDlg::SaveHotKeys() {
    const CString recordText = FieldText(kRecordEdit);
    const CString exitText = FieldText(kExitEdit);
    if (recordText.CompareNoCase(exitText) == 0) return;
    if (recordText.CompareNoCase(kDefaultRecordText) == 0 && exitText.CompareNoCase(kDefaultExitText) == 0)
        RestoreDefaultHotKeys();
    UserSettings* settings = UserSettings::Instance();
    if (IsHotKeyTextValid(kRecordEdit)) {
        settings->SetRecordScreenShortCutKey(recordText);
        if (m_recordValue != 0) settings->SetRecordScreenKeyValue(m_recordValue);
    }
    if (IsHotKeyTextValid(kExitEdit)) {
        settings->SetExitFullScreenShortCutKey(exitText);
        if (m_exitValue != 0) settings->SetExitFullScreenKeyValue(m_exitValue);
    }
}

void CSetShortCutDlg::OnOK() {
    SaveHotKeys();
    m_suspendOnOpen = true;
    settingspages::PostHotKeysChanged(3);
    settingspages::PostCloseSettings();
}

void CSetShortCutDlg::OnCancel() {
    m_suspendOnOpen = true;
    settingspages::PostHotKeysChanged(3);
    settingspages::PostCloseSettings();
}

HBRUSH CSetShortCutDlg::OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) {
    const HBRUSH brush = CBmpBkDlg::OnCtlColor(dc, wnd, ctlColor);
    if (wnd != nullptr) {
        const int id = wnd->GetDlgCtrlID();
        if (id == kRecordEdit || id == kExitEdit) {
            dc->SetBkColor(RGB(245, 245, 245));
            dc->SetBkMode(TRANSPARENT);
            dc->SetTextColor(RGB(0, 0, 0));
        }
    }
    return brush;
}
