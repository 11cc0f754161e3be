#include "skin/MessageBoxEx.h"

#include <algorithm>
#include <cstdio>

#include "core/Logger.h"
#include "core/Paths.h"
#include "core/StringTable.h"
#include "core/TextFunctions.h"
#include "coreui/InterfaceFont.h"
#include "platform/mfc/CPaintDC.h"
#include "platform/mfc/DialogDefs.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowGeometry.h"
#include "platform/ui/WindowMessages.h"
#include "platform/ui/WindowState.h"
#include "platform/ui/WindowStyles.h"
#include "skin/StateBitmap.h"

namespace {

constexpr COLORREF kIconKey = 0xFF00FF;

// The answer of a box that is not shown: its only button for an information box, else the one that leaves
// things as they are.
int UnshownAnswer(UINT type) {
    switch (type & 0x0F) {
        case MB_OK:
            return IDOK;
        case MB_YESNO:
            return IDNO;
        case MB_ABORTRETRYIGNORE:
            return IDABORT;
        default:
            return IDCANCEL;
    }
}

// Without a display nobody could see a box, and its loop would hold up all that waits on the UI thread
// (another program's copied songs among it): the text goes to the console and the log instead. A box that
// repeats the one before is counted, not said again, so that a storm of one message is one line.
void SayWithoutDisplay(const wchar_t* text, const wchar_t* caption) {
    static CString lastText;
    static CString lastCaption;
    static unsigned repeats = 0;
    const CString said(text != nullptr ? text : L"");
    const CString title(caption != nullptr ? caption : L"");
    if (said == lastText && title == lastCaption) {
        ++repeats;
        return;
    }
    if (repeats > 0) {
        LOG_AT(LOG_ERROR, "The message before came %u more times.", repeats);
        std::printf("VexaVirtualCamera: (the message before came %u more times)\n", repeats);
    }
    lastText = said;
    lastCaption = title;
    repeats = 0;
    LOG_AT(LOG_ERROR, "Message box %s: %s (no display: not shown)", title.ToUtf8().c_str(),
           said.ToUtf8().c_str());
    std::printf("VexaVirtualCamera: %s: %s\n", title.ToUtf8().c_str(), said.ToUtf8().c_str());
    std::fflush(stdout);
}

}  // namespace

const CMessageTable& CMessageBoxEx::MessageTable() {
    static const CMessageTable table = CMessageTable::Builder<CMessageBoxEx>(&CBmpBkDlg::MessageTable())
                                           .Command(IDC_MSGBOX_OK, &CMessageBoxEx::OnOkButton)
                                           .Command(IDC_MSGBOX_YES, &CMessageBoxEx::OnYesButton)
                                           .Command(IDC_MSGBOX_NO, &CMessageBoxEx::OnNoButton)
                                           .Command(IDC_MSGBOX_CANCEL, &CMessageBoxEx::OnCancelButton)
                                           .Message(kAutoAnswerMessage, &CMessageBoxEx::OnAutoAnswer)
                                           .Build();
    return table;
}

CMessageBoxEx::CMessageBoxEx(CWnd* pParent, const wchar_t* text, const wchar_t* caption, UINT type,
                             BOOL showCheckBox)
    : CBmpBkDlg(IDD_MESSAGEBOX, pParent),
      m_showCheckBox(showCheckBox),
      m_type(type),
      m_caption(caption ? caption : L""),
      m_text(text ? text : L""),
      m_parent(pParent) {
    m_text.Replace(L"\r\n", L"\n");
}

CMessageBoxEx::CMessageBoxEx(CWnd* pParent) : CBmpBkDlg(IDD_MESSAGEBOX, pParent), m_parent(pParent) {}

CMessageBoxEx::~CMessageBoxEx() {
    if (m_hWnd != nullptr) DestroyWindow();
}

int CMessageBoxEx::Show(HWND hParent, const wchar_t* text, const wchar_t* caption, UINT type) {
    if (!HasAutoAnswer() && !ui::CurrentBackend().IsInteractive()) {
        SayWithoutDisplay(text, caption);
        return UnshownAnswer(type);
    }
    CMessageBoxEx box(hParent != nullptr ? CWnd::FromHandle(hParent) : nullptr, text, caption, type, FALSE);
    const INT_PTR answer = box.DoModal();
    // Not made: refused to another program's request while a box of such a request is up
    // (OutsideRequests.h), or its template is missing.
    return answer == -1 ? UnshownAnswer(type) : static_cast<int>(answer);
}

CString CMessageBoxEx::GetSkinFile() {
    return GetSkinFolder() + L"/GeneralRes/skin.ini";
}

void CMessageBoxEx::SetLanguageTexts() {
    SetDlgItemText(IDC_MSGBOX_OK, LoadResString(544));
    SetDlgItemText(IDC_MSGBOX_CANCEL, LoadResString(545));
    SetDlgItemText(IDC_MSGBOX_YES, LoadResString(546));
    SetDlgItemText(IDC_MSGBOX_NO, LoadResString(547));
}

BOOL CMessageBoxEx::OnInitDialog() {
    const CString skinFolder = GetSkinFolder();
    const CString skinIni = skinFolder + L"/GeneralRes/GeneralDlgSkin.ini";
    CBmpBkDlg::OnInitDialog();
    LoadBackground(skinIni);
    SendMessage(WM_SETICON, 0, reinterpret_cast<LPARAM>(m_hIcon));
    SendMessage(WM_SETICON, 1, reinterpret_cast<LPARAM>(m_hIcon));
    SetLanguageTexts();

    m_ok = GetDlgItem(IDC_MSGBOX_OK);
    m_yes = GetDlgItem(IDC_MSGBOX_YES);
    m_no = GetDlgItem(IDC_MSGBOX_NO);
    m_cancel = GetDlgItem(IDC_MSGBOX_CANCEL);
    m_check = GetDlgItem(IDC_MSGBOX_NOREMIND);
    for (CWnd* control : {m_ok, m_yes, m_no, m_cancel, m_check})
        if (control != nullptr) control->ShowWindow(SW_HIDE);

    const UINT icon = m_type & 0xF0;
    const wchar_t* picture = icon == MB_ICONEXCLAMATION ? L"/Images/IconExclamation.bmp"
                             : icon == MB_ICONQUESTION  ? L"/Images/IconQuestion.bmp"
                                                        : L"/Images/IconInformation.bmp";
    (void)m_icon.ReloadImage(skinFolder + picture);

    const auto show = [](CWnd* control) {
        if (control != nullptr) control->ShowWindow(SW_SHOWNORMAL);
    };
    switch (m_type & 0x0F) {
        case MB_OK:
            show(m_ok);
            break;
        case MB_OKCANCEL:
            show(m_ok);
            show(m_cancel);
            break;
        case MB_YESNOCANCEL:
            show(m_yes);
            show(m_no);
            show(m_cancel);
            break;
        case MB_YESNO:
            show(m_yes);
            show(m_no);
            break;
        default:  // no button: the box closes only through its caption close button
            break;
    }
    if (m_showCheckBox) show(m_check);

    ::EnumChildWindows(m_hWnd, ApplyFontToChildren, reinterpret_cast<LPARAM>(this));
    SetWindowText(m_caption);
    MeasureText();
    PlaceWindow();
    CreateButtons(this, skinIni);
    RequestAutoAnswer(*this, false);
    return TRUE;
}

LRESULT CMessageBoxEx::OnAutoAnswer(WPARAM, LPARAM) {
    (void)RunAutoAnswer(*this);
    return 0;
}

void CMessageBoxEx::MeasureText() {
    m_textWidth = m_textHeight = 0;
    CClientDC dc(this);
    if (dc.m_hDC == nullptr) return;
    const HFONT font = GetInterfaceGdiFont();
    HGDIOBJ old = font != nullptr ? dc.SelectObject(static_cast<HGDIOBJ>(font)) : nullptr;
    CStringArray lines;
    SplitString(m_text, L'\n', lines);
    CSize last(0, 0);
    for (INT_PTR i = 0; i < lines.GetSize(); ++i) {
        last = dc.GetTextExtent(lines[i]);
        if (last.cx > m_textWidth) m_textWidth = last.cx;
    }
    m_textHeight = static_cast<int>(lines.GetSize()) * last.cy;
    if (old != nullptr) dc.SelectObject(old);
}

CRect CMessageBoxEx::GetTextRect() const {
    CRect client;
    GetClientRect(&client);
    const int iw = m_icon.Width(), ih = m_icon.Height();
    const int left = iw + (client.Width() - 15 - iw - m_textWidth) / 2 + 15;
    int top = (ih - m_textHeight) / 2 + 41;
    if (top < 10) top = 10;
    return CRect(left, top, left + m_textWidth, top + m_textHeight);
}

namespace {

constexpr int kButtonW = 73;
constexpr int kButtonH = 20;
constexpr int kGap = 5;  // between the bottom band, the buttons, the check box and the text

// The number of buttons of a box type and the distance from one button's left edge to the next one's.
void ButtonRow(UINT type, int& count, int& pitch) {
    count = 0;
    pitch = 0;
    switch (type & 0x0F) {
        case MB_OK:
            count = 1;
            break;
        case MB_OKCANCEL:
        case MB_YESNO:
            count = 2;
            pitch = 103;
            break;
        case MB_YESNOCANCEL:
            count = 3;
            pitch = 93;
            break;
        default:
            break;
    }
}

}  // namespace

int CMessageBoxEx::ButtonHeight() const {
    // A skinned button takes the height of its picture's cells: laid out at another height, it corrects its
    // height while it paints, so that its first picture is cut at the bottom and the rest comes with a later
    // paint.
    if (const CStateBitmap* strip = GetButtonStrip()) {
        CRect cell;
        strip->GetCellSize(&cell);
        if (cell.Height() > 0) return cell.Height();
    }
    return kButtonH;
}

void CMessageBoxEx::OnSize(UINT type, int cx, int cy) {
    CBmpBkDlg::OnSize(type, cx, cy);
    LayoutControls();
}

void CMessageBoxEx::LayoutControls() {
    if (m_hWnd == nullptr) return;
    int count = 0, pitch = 0;
    ButtonRow(m_type, count, pitch);
    const int rowWidth = count > 0 ? (count - 1) * pitch + kButtonW : 0;
    CRect client;
    GetClientRect(&client);
    const CRect bands = GetBandMargins();
    const int buttonH = ButtonHeight();
    const int y = client.bottom - bands.bottom - kGap - buttonH;
    // The row is centred between the side bands.
    const int rowLeft = bands.left + (client.Width() - bands.left - bands.right - rowWidth) / 2;
    const auto place = [&](CWnd* button, int slot) {
        if (button != nullptr) button->MoveWindow(rowLeft + slot * pitch, y, kButtonW, buttonH, TRUE);
    };
    switch (m_type & 0x0F) {
        case MB_OK:
            place(m_ok, 0);
            break;
        case MB_OKCANCEL:
            place(m_ok, 0);
            place(m_cancel, 1);
            break;
        case MB_YESNO:
            place(m_yes, 0);
            place(m_no, 1);
            break;
        case MB_YESNOCANCEL:
            place(m_yes, 0);
            place(m_no, 1);
            place(m_cancel, 2);
            break;
        default:
            break;
    }
    if (m_showCheckBox && m_check != nullptr) {
        CRect check;
        m_check->GetWindowRect(&check);
        m_check->MoveWindow(m_icon.Width() + 35, y - 2 * kGap - check.Height(), check.Width(), check.Height(),
                            TRUE);
    }
}

void CMessageBoxEx::PlaceWindow() {
    const CRect text = GetTextRect();
    const int iw = m_icon.Width(), ih = m_icon.Height();
    int count = 0, pitch = 0;
    ButtonRow(m_type, count, pitch);
    const int rowWidth = count > 0 ? (count - 1) * pitch + kButtonW : 0;
    CRect window, client;
    GetWindowRect(&window);
    GetClientRect(&client);
    const CRect bands = GetBandMargins();
    int w = iw + m_textWidth + 55;
    if (w < 220) w = 220;
    // A row of three buttons is wider than the smallest box: the box widens to hold it between the bands.
    w = std::max(w, rowWidth + bands.left + bands.right + 4 * kGap + window.Width() - client.Width());
    int h = ih + 41 > text.bottom ? ih + 91 : text.bottom + 50;
    if (m_showCheckBox && m_check != nullptr) {
        CRect check;
        m_check->GetWindowRect(&check);
        h += check.Height() + 20;
    }

    CRect desktop;
    ::GetWindowRect(::GetDesktopWindow(), &desktop);
    int x = (desktop.Width() - w) / 2;
    int top = (desktop.Height() - h) / 2;
    if (m_parent != nullptr && m_parent->m_hWnd != nullptr) {
        // Centred over the window the box speaks for: the top-level window of its parent, since the parent is
        // often a page or control deep inside a panel, over which the box would sit half outside.
        HWND owner = m_parent->m_hWnd;
        while ((::GetWindowLong(owner, GWL_STYLE) & static_cast<LONG>(WS_CHILD)) != 0 &&
               ::GetParent(owner) != nullptr)
            owner = ::GetParent(owner);
        CRect p;
        ::GetWindowRect(owner, &p);
        const int px = p.left + (p.Width() - w) / 2;
        const int py = p.top + (p.Height() - h) / 2;
        const bool offDesktop = px < 0 || py < 0 || px + w > desktop.Width() || py + h > desktop.Height() ||
                                p.Width() < w || p.Height() < h;
        if (!offDesktop) {
            x = px;
            top = py;
        }
    }
    SetWindowPos(&CWnd::wndTopMost, x, top, w, h, 0);
    // The size may be the one the box already had, which sends no WM_SIZE.
    LayoutControls();
}

void CMessageBoxEx::OnPaint() {
    CBmpBkDlg::OnPaint();
    CClientDC dc(this);
    m_icon.DrawTransparent(&dc, 15, 41, kIconKey);
    const HFONT font = GetInterfaceGdiFont();
    HGDIOBJ old = font != nullptr ? dc.SelectObject(static_cast<HGDIOBJ>(font)) : nullptr;
    dc.SetBkMode(TRANSPARENT);
    CRect rect = GetTextRect();
    dc.DrawText(m_text, &rect, 0);
    if (old != nullptr) dc.SelectObject(old);
}

void CMessageBoxEx::PressButton(int id) {
    SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
}

void CMessageBoxEx::OnOkButton() {
    if (m_check != nullptr && m_check->SendMessage(BM_GETCHECK) == BST_CHECKED) m_noRemind = TRUE;
    EndDialog(IDOK);
}

void CMessageBoxEx::OnYesButton() {
    EndDialog(IDYES);
}

void CMessageBoxEx::OnNoButton() {
    EndDialog(IDNO);
}

void CMessageBoxEx::OnCancelButton() {
    EndDialog(IDCANCEL);
}
