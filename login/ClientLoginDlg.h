// CClientLoginDlg: the window in which a user signs in with an account name and a password (template 389).
// It offers the saved accounts, remembers the ticked ones' digests in the secret store (LoginFlow), posts the
// login and shows the reply: on a login it tells the main window (WM_USER_LOGIN_OK) and asks to be closed
// (WM_USER_CLOSE_LOGIN); a refusal or a failure shows the info bar and gives the inputs back. Its partner
// buttons and registration link open the partner web dialog through the login neighbours. It never destroys
// itself: every way out posts WM_USER_CLOSE_LOGIN to the main window. UI thread.
#pragma once

#include <memory>

#include "login/LoginFlow.h"
#include "platform/ui/Window.h"
#include "skin/BitmapStatic.h"
#include "skin/BmpBkDlg.h"
#include "skin/InfoTip.h"
#include "skin/PictureEx.h"
#include "skin/SkinComboBox.h"
#include "skin/StaticLink.h"

constexpr UINT IDD_CLIENT_LOGIN = 389;
constexpr int IDC_LOGIN_ACCOUNT = 1100;
constexpr int IDC_LOGIN_PASSWORD = 1074;
constexpr int IDC_LOGIN_REMEMBER = 1516;
constexpr int IDC_LOGIN_AUTO = 1069;
constexpr int IDC_LOGIN_NOT_KEPT = 1557;
constexpr int IDC_LOGIN_OTHER = 1550;
constexpr int IDC_LOGIN_REGISTER = 1543;
constexpr int IDC_LOGIN_FIND_PASSWORD = 1544;
constexpr int IDC_LOGIN_LOADING = 1549;
constexpr int IDC_LOGIN_INFO_BAR = 1556;
constexpr int ID_LOGIN_BTN_QQ = 65377;
constexpr int ID_LOGIN_BTN_ZUNRA = 65378;
constexpr int ID_LOGIN_BTN_LOGIN = 65379;
constexpr int ID_LOGIN_BTN_CLOSED = 65380;
constexpr int ID_LOGIN_BTN_SHOW = 65381;

// To the main window: mainwnd::WM_USER_LOGIN_OK and mainwnd::WM_USER_CLOSE_LOGIN
// (interfaces/MainWindowMessages.h). From the partner dialog: webmsg::kPartnerLoginClosed (wParam non-zero
// shows this dialog again) and webmsg::kShowLogin (save its account and close), in
// webpages/WebDialogMessages.h.

class CClientLoginDlg : public CBmpBkDlg {
public:
    static constexpr UINT_PTR kTimerLoading = 10011;
    static constexpr UINT kLoadingDelayMs = 500;
    static constexpr COLORREF kWrongPasswordColor = RGB(178, 34, 34);
    static constexpr COLORREF kTimeoutColor = RGB(96, 96, 96);
    static constexpr COLORREF kHintColor = RGB(172, 172, 172);

    // The store keeps the remembered digests; accountsPath is the saved-accounts file.
    CClientLoginDlg(secrets::ISecretStore& store, const CString& accountsPath, CWnd* parent = nullptr);
    ~CClientLoginDlg() override;

    BOOL Create(CWnd* parent);
    using CBmpBkDlg::Create;
    CString GetSkinFile() override;
    void SetLanguageTexts() override;
    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* msg) override;

    // What the tests and the main window look at.
    LoginFlow& Flow() { return m_flow; }
    const CString& GetInfoText() const { return m_infoText; }
    COLORREF GetInfoColor() const { return m_infoColor; }
    bool IsInfoBarVisible() const;
    const CInfoTip& Balloon() const { return m_balloon; }
    COLORREF GetPasswordColor() const { return m_passwordColor; }
    // The login button as pressed: starts a login (state 1) or cancels the running one (state 0).
    void PressLogin();

protected:
    static const CMessageTable& MessageTable();
    const CMessageTable& GetMessageTable() const override { return MessageTable(); }
    HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) override;
    void OnTimer(UINT_PTR id) override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnSysCommand(UINT id, LPARAM lParam) override;
    void OnDestroy() override;
    // The window has no frame caption (a plain popup), so the title is painted into the caption band here.
    void OnPaint() override;

private:
    void LayoutControls();
    void LoadSavedAccounts();
    void SelectAccount(const CString& name);
    void ShowPasswordHint();
    void EnableInputs(BOOL enable);
    void ShowInfo(const CString& text, COLORREF colour);
    void ShowBalloonAt(int controlId, const CString& text);
    void StopLoading();
    CWnd* Item(int id) const { return CWnd::FromHandle(::GetDlgItem(m_hWnd, id)); }
    CString ItemText(int id) const;

    void OnBtnLogin();
    void OnBtnClosed();
    void OnEnterPressed();
    void OnBtnQq();
    void OnBtnZunra();
    void OnBtnShow();
    void OpenPartner(int mode, CWnd* parent);
    void OnRememberClicked();
    void OnAutoClicked();
    void OnAccountEdited();
    void OnAccountChosen();
    void OnAccountFocus();
    void OnAccountBlur();
    void OnPasswordFocus();
    void OnPasswordBlur();
    LRESULT OnHttpDone(WPARAM, LPARAM);
    LRESULT OnLinkNotify(WPARAM, LPARAM);
    LRESULT OnPartnerClosed(WPARAM, LPARAM);
    LRESULT OnPartnerRegistered(WPARAM, LPARAM);

    AccountCredentials m_credentials;
    LoginFlow m_flow;
    CSkinComboBox m_account;
    CInfoTip m_balloon;
    CPictureEx m_loading;
    CBitmapStatic m_infoBar;
    CStaticLink m_register;
    std::unique_ptr<CStaticLink> m_findPassword;
    CString m_infoText;
    COLORREF m_infoColor = 0;
    COLORREF m_passwordColor = RGB(0, 0, 0);
    bool m_loadingArmed = false;
    bool m_passwordFocused = false;
    bool m_filling = false;  // the boxes are being filled by the dialog, not typed
    COLORREF m_surfaceColor = RGB(255, 255, 255);
    CBrush m_surfaceBrush;
};
