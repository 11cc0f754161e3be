#include "login/ClientLoginDlg.h"

#include "core/Logger.h"
#include "core/Paths.h"
#include "coreui/InterfaceFont.h"
#include "interfaces/MainWindowMessages.h"
#include "login/LoginNeighbours.h"
#include "online/UrlConfig.h"
#include "platform/controls/Button.h"
#include "platform/controls/ComboBox.h"
#include "platform/controls/Edit.h"
#include "platform/mfc/CPaintDC.h"
#include "platform/sys/Profile.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/MessagePayload.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Mouse.h"
#include "platform/ui/VirtualKeys.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowGeometry.h"
#include "platform/ui/WindowRegion.h"
#include "platform/ui/WindowState.h"
#include "skin/MyBitmap.h"
#include "skin/SkinBackgroundColour.h"
#include "skin/SkinButton.h"
#include "skin/SkinFile.h"
#include "webpages/WebDialogMessages.h"

namespace {

constexpr wchar_t kAccountHint[] = L"用户名(支持Vexa帐号)";
constexpr wchar_t kPasswordHint[] = L"密码";
constexpr wchar_t kRememberedPassword[] = L"******";
constexpr wchar_t kPasswordChar = L'\u25CF';
constexpr wchar_t kWrongPassword[] = L"帐号或密码输入错误,请检查是否区分大小写!";
constexpr wchar_t kTimedOut[] = L"登录超时,请检查您的网络或者本机防火墙设置!";
constexpr wchar_t kNotConfigured[] = L"尚未配置在线服务，无法登录。";
constexpr wchar_t kNoAccount[] = L"请输入您的帐号!";
constexpr wchar_t kBadAccount[] = L"帐号不能含有 , | ; 字符!";
constexpr wchar_t kNoPassword[] = L"请输入您的密码!";
constexpr wchar_t kCapsLock[] = L"大写锁定已打开";
constexpr COLORREF kLinkColor = RGB(63, 74, 80);
constexpr int kBoxLeft = 47;
constexpr int kBoxWidth = 206;
constexpr int kBoxHeight = 21;
constexpr UINT_PTR kGifResource = 396;

void SetButtonCaption(CMyButsDlg& dlg, int id, const CString& text) {
    if (CSkinButton* button = dlg.GetButton(id)) {
        button->SetWindowText(text);
        button->Invalidate(FALSE);
    }
}

// Every way out of the dialog asks the main window to destroy it; without one (no neighbours) nothing is
// sent.
void PostCloseToMain() {
    if (const HWND main = login_neighbours::Get().MainWindow())
        ::PostMessage(main, mainwnd::WM_USER_CLOSE_LOGIN, 0, 0);
}

int ControlWidth(CWnd* wnd) {
    CRect r;
    wnd->GetWindowRect(&r);
    return r.Width();
}
int ControlHeight(CWnd* wnd) {
    CRect r;
    wnd->GetWindowRect(&r);
    return r.Height();
}

}  // namespace

const CMessageTable& CClientLoginDlg::MessageTable() {
    static const CMessageTable table =
        CMessageTable::Builder<CClientLoginDlg>(&CBmpBkDlg::MessageTable())
            .Command(ID_LOGIN_BTN_LOGIN, &CClientLoginDlg::OnBtnLogin)
            .Command(ID_LOGIN_BTN_CLOSED, &CClientLoginDlg::OnBtnClosed)
            // Enter logs in when it is released (PreTranslateMessage); Escape asks to close like the button.
            .Command(IDOK, &CClientLoginDlg::OnEnterPressed)
            .Command(IDCANCEL, &CClientLoginDlg::OnBtnClosed)
            .Command(ID_LOGIN_BTN_QQ, &CClientLoginDlg::OnBtnQq)
            .Command(ID_LOGIN_BTN_ZUNRA, &CClientLoginDlg::OnBtnZunra)
            .Command(ID_LOGIN_BTN_SHOW, &CClientLoginDlg::OnBtnShow)
            .Control(BN_CLICKED, IDC_LOGIN_REMEMBER, &CClientLoginDlg::OnRememberClicked)
            .Control(BN_CLICKED, IDC_LOGIN_AUTO, &CClientLoginDlg::OnAutoClicked)
            .Control(CBN_EDITCHANGE, IDC_LOGIN_ACCOUNT, &CClientLoginDlg::OnAccountEdited)
            .Control(CBN_SELCHANGE, IDC_LOGIN_ACCOUNT, &CClientLoginDlg::OnAccountChosen)
            .Control(CBN_SETFOCUS, IDC_LOGIN_ACCOUNT, &CClientLoginDlg::OnAccountFocus)
            .Control(CBN_KILLFOCUS, IDC_LOGIN_ACCOUNT, &CClientLoginDlg::OnAccountBlur)
            .Control(EN_SETFOCUS, IDC_LOGIN_PASSWORD, &CClientLoginDlg::OnPasswordFocus)
            .Control(EN_KILLFOCUS, IDC_LOGIN_PASSWORD, &CClientLoginDlg::OnPasswordBlur)
            .Message(WM_USER_HTTP_DONE, &CClientLoginDlg::OnHttpDone)
            .Message(WM_USER_LINK_CLICKED, &CClientLoginDlg::OnLinkNotify)
            .Message(webmsg::kPartnerLoginClosed, &CClientLoginDlg::OnPartnerClosed)
            .Message(webmsg::kShowLogin, &CClientLoginDlg::OnPartnerRegistered)
            .Build();
    return table;
}

CClientLoginDlg::CClientLoginDlg(secrets::ISecretStore& store, const CString& accountsPath, CWnd* parent)
    : CBmpBkDlg(IDD_CLIENT_LOGIN, parent), m_credentials(store), m_flow(m_credentials, accountsPath) {}

CClientLoginDlg::~CClientLoginDlg() {
    if (m_hWnd != nullptr) DestroyWindow();
}

BOOL CClientLoginDlg::Create(CWnd* parent) {
    return CBmpBkDlg::Create(IDD_CLIENT_LOGIN, parent);
}

CString CClientLoginDlg::GetSkinFile() {
    return GetSkinFolder() + L"/GeneralRes/ClientLogin.ini";
}

// The template's texts are the dialog's only language.
void CClientLoginDlg::SetLanguageTexts() {}

BOOL CClientLoginDlg::OnInitDialog() {
    (void)m_account.SubclassDlgItem(IDC_LOGIN_ACCOUNT, this);
    (void)m_loading.SubclassDlgItem(IDC_LOGIN_LOADING, this);
    (void)m_infoBar.SubclassDlgItem(IDC_LOGIN_INFO_BAR, this);
    (void)m_register.SubclassDlgItem(IDC_LOGIN_REGISTER, this);
    m_findPassword = std::make_unique<CStaticLink>(UrlConfig::Global().FindPassWord.GetString());
    (void)m_findPassword->SubclassDlgItem(IDC_LOGIN_FIND_PASSWORD, this);

    const CString skinIni = GetSkinFile();
    CBmpBkDlg::OnInitDialog();
    LoadBackground(skinIni);
    const COLORREF surface = SkinBackgroundColour(skinIni);
    if (surface != CLR_INVALID) {
        m_surfaceColor = surface;
        m_surfaceBrush.CreateSolidBrush(surface);
    }
    m_account.LoadSkin(GetSkinFolder() + L"/GeneralRes/skin.ini");
    AddButton(ID_LOGIN_BTN_QQ, L"BTN_QQ", L"使用QQ帐号登录");
    AddButton(ID_LOGIN_BTN_ZUNRA, L"BTN_ZUNRA", L"使用PelkZunra帐号登录");
    AddButton(ID_LOGIN_BTN_LOGIN, L"BTN_LOGIN", L"");
    AddButton(ID_LOGIN_BTN_CLOSED, L"BTN_CLOSED", L"关闭");
    AddButton(ID_LOGIN_BTN_SHOW, L"BTN_SHOW", L"");
    CreateButtons(this, skinIni);
    SetButtonCaption(*this, ID_LOGIN_BTN_LOGIN, L"登  录");
    SetButtonCaption(*this, ID_LOGIN_BTN_QQ, L"QQ");
    SetButtonCaption(*this, ID_LOGIN_BTN_ZUNRA, L"Zunra");
    SetButtonCaption(*this, ID_LOGIN_BTN_SHOW, L"秀场");
    ::EnumChildWindows(m_hWnd, ApplyFontToChildren, reinterpret_cast<LPARAM>(this));

    const int width = static_cast<int>(::GetPrivateProfileInt(L"BackGround", L"Width", 300, skinIni));
    const int height = static_cast<int>(::GetPrivateProfileInt(L"BackGround", L"Height", 270, skinIni));
    CRect desktop;
    ::GetWindowRect(::GetDesktopWindow(), &desktop);
    SetWindowPos(nullptr, desktop.left + (desktop.Width() - width) / 2,
                 desktop.top + (desktop.Height() - height) / 2, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
    ::SetWindowRgn(m_hWnd, ::CreateRoundRectRgn(0, 0, width + 1, height + 1, 5, 5), TRUE);
    LayoutControls();
    (void)m_balloon.Create(this);
    m_balloon.SetTextColor(RGB(5, 5, 5));
    // Without a keyring a ticked box keeps nothing; the note beside it says so.
    Item(IDC_LOGIN_NOT_KEPT)->ShowWindow(m_flow.Remembers() ? SW_HIDE : SW_SHOW);
    LoadSavedAccounts();
    if (ItemText(IDC_LOGIN_ACCOUNT).IsEmpty()) {
        m_account.SetEditTextColor(kHintColor);
        m_filling = true;
        m_account.SetWindowText(kAccountHint);
        m_filling = false;
    }
    const CString password = ItemText(IDC_LOGIN_PASSWORD);
    if (password.IsEmpty() || password == kPasswordHint) ShowPasswordHint();
    SetWindowText(L"登录");
    return TRUE;
}

void CClientLoginDlg::LayoutControls() {
    CRect client;
    GetClientRect(&client);
    const int w = client.Width();
    const int h = client.Height();
    // The bottom row's label and links take their texts' widths, so that the partner buttons follow the label
    // and the links keep clear of them.
    const auto fitToText = [](CWnd* wnd) {
        CClientDC dc(wnd);
        CFont* font = wnd->GetFont();
        CFont* old = font != nullptr ? dc.SelectObject(font) : nullptr;
        CString text;
        wnd->GetWindowText(text);
        const CSize extent = dc.GetTextExtent(text);
        if (old != nullptr) dc.SelectObject(old);
        wnd->SetWindowPos(nullptr, 0, 0, extent.cx + 2, ControlHeight(wnd), SWP_NOMOVE | SWP_NOZORDER);
    };
    CWnd* other = Item(IDC_LOGIN_OTHER);
    fitToText(other);
    fitToText(&m_register);
    fitToText(m_findPassword.get());
    other->SetWindowPos(nullptr, 6, h - ControlHeight(other) - 15, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    int qqWidth = 0, qqHeight = 0;
    GetButtonSize(ID_LOGIN_BTN_QQ, &qqWidth, &qqHeight);
    SetButtonPos(ID_LOGIN_BTN_QQ, ControlWidth(other) + 6, h - qqHeight - 8);
    SetButtonPos(ID_LOGIN_BTN_ZUNRA, ControlWidth(other) + qqWidth + 7, h - qqHeight - 8);
    RepositionButton(ID_LOGIN_BTN_QQ);
    RepositionButton(ID_LOGIN_BTN_ZUNRA);

    LOGFONTW linkFont{};
    linkFont.lfHeight = -12;
    linkFont.lfWeight = 400;
    wcscpy(linkFont.lfFaceName, L"宋体");
    CWnd* find = m_findPassword.get();
    find->SetWindowPos(nullptr, w - ControlWidth(find) - 6, h - ControlHeight(find) - 15, 0, 0,
                       SWP_NOSIZE | SWP_NOZORDER);
    m_findPassword->m_textColor = kLinkColor;
    m_findPassword->m_underline = FALSE;
    m_findPassword->CreateLinkFont(&linkFont);
    m_register.SetWindowPos(nullptr, w - ControlWidth(&m_register) - 70, h - ControlHeight(&m_register) - 15,
                            0, 0, SWP_NOSIZE | SWP_NOZORDER);
    m_register.m_textColor = kLinkColor;
    m_register.m_underline = FALSE;
    m_register.m_openOnClick = FALSE;
    m_register.m_notifyParent = TRUE;
    m_register.CreateLinkFont(&linkFont);

    m_account.SetWindowPos(nullptr, kBoxLeft, 63, kBoxWidth, kBoxHeight, SWP_NOZORDER);
    Item(IDC_LOGIN_PASSWORD)->SetWindowPos(nullptr, kBoxLeft, 95, kBoxWidth, kBoxHeight, SWP_NOZORDER);
    Item(IDC_LOGIN_REMEMBER)->SetWindowPos(nullptr, kBoxLeft, 124, 80, 16, SWP_NOZORDER);
    Item(IDC_LOGIN_AUTO)->SetWindowPos(nullptr, kBoxLeft + 110, 124, 80, 16, SWP_NOZORDER);
    Item(IDC_LOGIN_NOT_KEPT)->SetWindowPos(nullptr, kBoxLeft, 142, kBoxWidth, 14, SWP_NOZORDER);

    CRect login;
    GetButtonRect(ID_LOGIN_BTN_LOGIN, &login);
    if (m_loading.LoadFromResource(MAKEINTRESOURCE(kGifResource), L"GIF")) {
        m_loading.SetWindowPos(nullptr, w / 2 - 10, login.bottom + 2, m_loading.GetWidth(),
                               m_loading.GetHeight(), SWP_NOZORDER);
    }
    m_loading.ShowWindow(SW_HIDE);
    m_infoBar.SetBitmapPath(GetSkinFolder() + L"/GeneralRes/Prompt.bmp");
    LOGFONTW infoFont = linkFont;
    infoFont.lfWeight = 350;
    m_infoBar.SetTextFont(&infoFont);
    m_infoBar.SetTextX(42);
    m_infoBar.SetTextY(7);
    m_infoBar.SetWindowPos(nullptr, 1, login.bottom, w - 2, 23, SWP_NOZORDER);
    m_infoBar.ShowWindow(SW_HIDE);
}

void CClientLoginDlg::OnPaint() {
    CPaintDC dc(this);
    PaintBackground(&dc);
    CString title;
    GetWindowText(title);
    if (title.IsEmpty()) return;
    // The same face, colour and place as the title of the dialogs with a frame caption.
    CFont font;
    font.CreateFont(14, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                    DEFAULT_QUALITY, FF_SWISS, L"Arial");
    CFont* old = dc.SelectObject(&font);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(GetTitleColor());
    CRect client;
    GetClientRect(&client);
    // Centred on the close button, which sits in the band's first row.
    CRect close;
    GetButtonRect(ID_LOGIN_BTN_CLOSED, &close);
    const int bottom = close.bottom > 0 ? close.bottom + close.top : GetTopHeight();
    CRect band(35, 0, close.left > 35 ? close.left : client.right, bottom);
    dc.DrawText(title, &band, DT_SINGLELINE | DT_VCENTER | DT_WORD_ELLIPSIS);
    dc.SelectObject(old);
}

CString CClientLoginDlg::ItemText(int id) const {
    CString text;
    if (CWnd* item = Item(id)) item->GetWindowText(text);
    return text;
}

void CClientLoginDlg::LoadSavedAccounts() {
    CWnd* password = Item(IDC_LOGIN_PASSWORD);
    password->SendMessage(EM_SETPASSWORDCHAR, kPasswordChar);
    m_passwordColor = RGB(0, 0, 0);
    m_flow.LoadAccounts();
    const auto& saved = m_flow.SavedAccounts();
    if (saved.empty()) {
        SelectAccount(CString());
        return;
    }
    for (const SavedAccount& account : saved) m_account.AddString(account.user);
    m_filling = true;
    m_account.SetCurSel(0);
    m_filling = false;
    SelectAccount(saved.front().user);
}

void CClientLoginDlg::SelectAccount(const CString& name) {
    const SavedAccount& current = m_flow.SelectAccount(name);
    CWnd* password = Item(IDC_LOGIN_PASSWORD);
    m_filling = true;
    if (current.remember == 1) {
        password->SendMessage(EM_SETPASSWORDCHAR, kPasswordChar);
        m_passwordColor = RGB(0, 0, 0);
        password->SetWindowText(kRememberedPassword);
    } else if (!m_passwordFocused) {
        ShowPasswordHint();
    }
    m_filling = false;
    CheckDlgButton(IDC_LOGIN_REMEMBER, current.remember == 1 ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_LOGIN_AUTO, current.autoLogin == 1 ? BST_CHECKED : BST_UNCHECKED);
}

void CClientLoginDlg::ShowPasswordHint() {
    CWnd* password = Item(IDC_LOGIN_PASSWORD);
    password->SendMessage(EM_SETPASSWORDCHAR, 0);
    m_passwordColor = kHintColor;
    password->SetWindowText(kPasswordHint);
    password->Invalidate();
}

void CClientLoginDlg::EnableInputs(BOOL enable) {
    for (int id : {IDC_LOGIN_AUTO, IDC_LOGIN_PASSWORD, IDC_LOGIN_ACCOUNT, IDC_LOGIN_REMEMBER,
                   IDC_LOGIN_REGISTER, IDC_LOGIN_FIND_PASSWORD}) {
        Item(id)->EnableWindow(enable);
    }
    for (int id : {ID_LOGIN_BTN_QQ, ID_LOGIN_BTN_ZUNRA, ID_LOGIN_BTN_SHOW}) EnableButton(id, enable);
}

bool CClientLoginDlg::IsInfoBarVisible() const {
    return m_infoBar.IsWindowVisible() != FALSE;
}

void CClientLoginDlg::ShowInfo(const CString& text, COLORREF colour) {
    m_infoText = text;
    m_infoColor = colour;
    m_infoBar.SetText(text);
    m_infoBar.SetTextColor(colour);
    m_infoBar.ShowWindow(SW_SHOW);
    m_infoBar.Invalidate();
}

void CClientLoginDlg::ShowBalloonAt(int controlId, const CString& text) {
    CRect r;
    Item(controlId)->GetWindowRect(&r);
    const CPoint at(r.left, r.bottom);
    m_balloon.Show(text, &at);
}

void CClientLoginDlg::StopLoading() {
    if (m_loadingArmed) KillTimer(kTimerLoading);
    m_loadingArmed = false;
    m_loading.Stop();
    m_loading.ShowWindow(SW_HIDE);
}

void CClientLoginDlg::PressLogin() {
    SetButtonState(ID_LOGIN_BTN_LOGIN, GetButtonState(ID_LOGIN_BTN_LOGIN) == 0 ? 1 : 0);
    OnBtnLogin();
}

void CClientLoginDlg::OnBtnLogin() {
    if (GetButtonState(ID_LOGIN_BTN_LOGIN) == 0) {
        m_flow.Cancel(GetLoginState());
        StopLoading();
        EnableInputs(TRUE);
        SetButtonCaption(*this, ID_LOGIN_BTN_LOGIN, L"登  录");
        return;
    }
    m_infoBar.ShowWindow(SW_HIDE);
    LoginInput input;
    input.account = ItemText(IDC_LOGIN_ACCOUNT);
    if (input.account.CompareNoCase(kAccountHint) == 0) input.account.Empty();
    input.password = ItemText(IDC_LOGIN_PASSWORD);
    input.passwordEdited = Item(IDC_LOGIN_PASSWORD)->SendMessage(EM_GETMODIFY) != 0;
    input.remember = IsDlgButtonChecked(IDC_LOGIN_REMEMBER) == BST_CHECKED;
    input.autoLogin = IsDlgButtonChecked(IDC_LOGIN_AUTO) == BST_CHECKED;
    const LoginStart started = m_flow.Start(input, m_hWnd, login_neighbours::Get().AccountServerBase());
    switch (started) {
        case LoginStart::Started:
            SetTimer(kTimerLoading, kLoadingDelayMs);
            m_loadingArmed = true;
            EnableInputs(FALSE);
            SetButtonCaption(*this, ID_LOGIN_BTN_LOGIN, L"取  消");
            return;
        case LoginStart::NoAccount:
            ShowBalloonAt(IDC_LOGIN_ACCOUNT, kNoAccount);
            break;
        case LoginStart::BadAccountName:
            ShowBalloonAt(IDC_LOGIN_ACCOUNT, kBadAccount);
            break;
        case LoginStart::NoPassword:
            ShowBalloonAt(IDC_LOGIN_PASSWORD, kNoPassword);
            break;
        case LoginStart::Busy:
            return;
        case LoginStart::NotConfigured:
            ShowInfo(kNotConfigured, kTimeoutColor);
            break;
        case LoginStart::NoServer:
            ShowInfo(kTimedOut, kTimeoutColor);
            break;
    }
    SetButtonState(ID_LOGIN_BTN_LOGIN, 0);
}

LRESULT CClientLoginDlg::OnHttpDone(WPARAM, LPARAM) {
    if (m_flow.Task() == nullptr) return static_cast<LRESULT>(-1);
    StopLoading();
    LoginState& state = GetLoginState();
    const bool remember = IsDlgButtonChecked(IDC_LOGIN_REMEMBER) == BST_CHECKED;
    const bool autoLogin = IsDlgButtonChecked(IDC_LOGIN_AUTO) == BST_CHECKED;
    switch (m_flow.Finish(state, remember, autoLogin)) {
        case LoginOutcome::LoggedIn: {
            ShowWindow(SW_HIDE);
            if (const HWND main = login_neighbours::Get().MainWindow()) {
                (void)ui::PostOwnedLParam(main, mainwnd::WM_USER_LOGIN_OK,
                                          reinterpret_cast<WPARAM>(&state.nickname),
                                          std::make_unique<CString>(m_flow.Current().user));
            }
            PostCloseToMain();
            break;
        }
        case LoginOutcome::WrongPassword:
            ShowInfo(kWrongPassword, kWrongPasswordColor);
            EnableInputs(TRUE);
            SetButtonState(ID_LOGIN_BTN_LOGIN, 0);
            SetButtonCaption(*this, ID_LOGIN_BTN_LOGIN, L"登  录");
            Item(IDC_LOGIN_PASSWORD)->SetFocus();
            break;
        case LoginOutcome::TimedOut:
        case LoginOutcome::NoRequest:
            ShowInfo(kTimedOut, kTimeoutColor);
            EnableInputs(TRUE);
            SetButtonState(ID_LOGIN_BTN_LOGIN, 0);
            SetButtonCaption(*this, ID_LOGIN_BTN_LOGIN, L"登  录");
            break;
    }
    return 0;
}

void CClientLoginDlg::OnTimer(UINT_PTR id) {
    if (id == kTimerLoading) {
        KillTimer(kTimerLoading);
        m_loadingArmed = false;
        m_loading.Draw();
        m_loading.ShowWindow(SW_SHOW);
        return;
    }
    CBmpBkDlg::OnTimer(id);
}

void CClientLoginDlg::OnRememberClicked() {
    if (IsDlgButtonChecked(IDC_LOGIN_REMEMBER) != BST_CHECKED) CheckDlgButton(IDC_LOGIN_AUTO, BST_UNCHECKED);
}

void CClientLoginDlg::OnAutoClicked() {
    if (IsDlgButtonChecked(IDC_LOGIN_AUTO) == BST_CHECKED) CheckDlgButton(IDC_LOGIN_REMEMBER, BST_CHECKED);
}

void CClientLoginDlg::OnAccountEdited() {
    if (!m_filling) SelectAccount(ItemText(IDC_LOGIN_ACCOUNT));
}

void CClientLoginDlg::OnAccountChosen() {
    if (m_filling) return;
    const int row = m_account.GetCurSel();
    if (row < 0) return;
    CString text;
    m_account.GetLBText(row, text);
    SelectAccount(text);
}

void CClientLoginDlg::OnAccountFocus() {
    if (ItemText(IDC_LOGIN_ACCOUNT) != kAccountHint) return;
    m_filling = true;
    m_account.SetWindowText(L"");
    m_filling = false;
    m_account.SetEditTextColor(RGB(0, 0, 0));
    m_account.Invalidate();
}

void CClientLoginDlg::OnAccountBlur() {
    if (!ItemText(IDC_LOGIN_ACCOUNT).IsEmpty()) return;
    m_account.SetEditTextColor(kHintColor);
    m_filling = true;
    m_account.SetWindowText(kAccountHint);
    m_filling = false;
    m_account.Invalidate();
}

void CClientLoginDlg::OnPasswordFocus() {
    CWnd* password = Item(IDC_LOGIN_PASSWORD);
    if (ItemText(IDC_LOGIN_PASSWORD) == kPasswordHint) {
        password->SetWindowText(L"");
        password->SendMessage(EM_SETPASSWORDCHAR, kPasswordChar);
        m_passwordColor = RGB(0, 0, 0);
        password->Invalidate();
    }
    if ((::GetKeyState(VK_CAPITAL) & 1) != 0) ShowBalloonAt(IDC_LOGIN_PASSWORD, kCapsLock);
    m_passwordFocused = true;
}

void CClientLoginDlg::OnPasswordBlur() {
    m_passwordFocused = false;
    if (ItemText(IDC_LOGIN_PASSWORD).IsEmpty()) ShowPasswordHint();
}

BOOL CClientLoginDlg::PreTranslateMessage(MSG* msg) {
    if (m_balloon.m_hWnd != nullptr) m_balloon.RelayEvent(msg);
    if (msg->message == WM_KEYUP && msg->wParam == VK_CAPITAL && m_passwordFocused) {
        if ((::GetKeyState(VK_CAPITAL) & 1) != 0) {
            ShowBalloonAt(IDC_LOGIN_PASSWORD, kCapsLock);
            Item(IDC_LOGIN_PASSWORD)->SetFocus();
        } else {
            m_balloon.ShowWindow(SW_HIDE);
        }
    }
    if (msg->message == WM_KEYUP && msg->wParam == VK_RETURN) {
        PressLogin();
        return TRUE;
    }
    return CBmpBkDlg::PreTranslateMessage(msg);
}

HBRUSH CClientLoginDlg::OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) {
    HBRUSH brush = CBmpBkDlg::OnCtlColor(dc, wnd, ctlColor);
    if (wnd != nullptr && wnd->GetDlgCtrlID() == IDC_LOGIN_PASSWORD) dc->SetTextColor(m_passwordColor);
    if ((ctlColor == CTLCOLOR_STATIC || ctlColor == CTLCOLOR_BTN) &&
        m_surfaceBrush.GetSafeHandle() != nullptr) {
        dc->SetBkColor(m_surfaceColor);
        brush = static_cast<HBRUSH>(m_surfaceBrush.GetSafeHandle());
    }
    if (wnd != nullptr &&
        (wnd->GetDlgCtrlID() == IDC_LOGIN_REGISTER || wnd->GetDlgCtrlID() == IDC_LOGIN_FIND_PASSWORD)) {
        if (HBRUSH link = static_cast<CStaticLink*>(wnd == &m_register ? &m_register : m_findPassword.get())
                              ->CtlColor(dc))
            return link;
    }
    return brush;
}

void CClientLoginDlg::OnLButtonDown(UINT flags, CPoint point) {
    PostMessage(WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(point.x, point.y));
    CBmpBkDlg::OnLButtonDown(flags, point);
}

void CClientLoginDlg::OnSysCommand(UINT id, LPARAM lParam) {
    if ((id & 0xFFF0) == SC_CLOSE) {
        OnBtnClosed();
        return;
    }
    CBmpBkDlg::OnSysCommand(id, lParam);
}

void CClientLoginDlg::OnEnterPressed() {}

void CClientLoginDlg::OnBtnClosed() {
    PostCloseToMain();
}

void CClientLoginDlg::OpenPartner(int mode, CWnd* parent) {
    ILoginNeighbours& neighbours = login_neighbours::Get();
    if (neighbours.PartnerDialogExists()) return;
    neighbours.OpenPartnerDialog(mode, parent);
}

void CClientLoginDlg::OnBtnQq() {
    if (login_neighbours::Get().PartnerDialogExists()) return;
    ShowWindow(SW_HIDE);
    OpenPartner(kPartnerModeQq, nullptr);
}

void CClientLoginDlg::OnBtnZunra() {
    if (login_neighbours::Get().PartnerDialogExists()) return;
    ShowWindow(SW_HIDE);
    OpenPartner(kPartnerModeZunra, nullptr);
}

void CClientLoginDlg::OnBtnShow() {
    if (login_neighbours::Get().PartnerDialogExists()) return;
    ShowWindow(SW_HIDE);
    OpenPartner(kPartnerModeShow, nullptr);
}

LRESULT CClientLoginDlg::OnLinkNotify(WPARAM, LPARAM) {
    OpenPartner(kPartnerModeRegister, this);
    return 0;
}

LRESULT CClientLoginDlg::OnPartnerClosed(WPARAM wParam, LPARAM) {
    login_neighbours::Get().ReleasePartnerDialog();
    if (wParam != 0) {
        ShowWindow(SW_SHOW);
    } else {
        PostCloseToMain();
    }
    return 0;
}

LRESULT CClientLoginDlg::OnPartnerRegistered(WPARAM, LPARAM) {
    ILoginNeighbours& neighbours = login_neighbours::Get();
    m_flow.SaveExternalAccount(neighbours.PartnerAccount());
    neighbours.ReleasePartnerDialog();
    PostCloseToMain();
    return 0;
}

void CClientLoginDlg::OnDestroy() {
    StopLoading();
    m_loading.Unload();
    if (m_balloon.m_hWnd != nullptr) m_balloon.DestroyWindow();
    CBmpBkDlg::OnDestroy();
}
