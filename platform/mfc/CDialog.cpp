#include "platform/mfc/CDialog.h"

#include "platform/mfc/CWinApp.h"
#include "platform/mfc/DialogWindow.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/OutsideRequests.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowGeometry.h"
#include "platform/ui/WindowState.h"
#include "platform/ui/WindowStyles.h"

const CMessageTable& CDialog::MessageTable() {
    static const CMessageTable table = CMessageTable::Builder<CDialog>(&CWnd::MessageTable())
                                           .Message(WM_INITDIALOG, &CDialog::HandleInitDialog)
                                           .Command(IDOK, &CDialog::OnOK)
                                           .Command(IDCANCEL, &CDialog::OnCancel)
                                           .Build();
    return table;
}

CDialog::CDialog(UINT templateId, CWnd* parent) : m_pParentWnd(parent), m_nIDHelp(templateId) {}

CDialog::~CDialog() {
    // A dialog still shown when its object goes away is destroyed here, while the object is a CDialog.
    if (m_hWnd != nullptr) DestroyWindow();
}

void CDialog::SetTemplate(const DialogTemplate& dialogTemplate) {
    m_template = std::make_unique<DialogTemplate>(dialogTemplate);
}

bool CDialog::LoadTemplate(UINT id, DialogTemplate* out) const {
    if (m_template != nullptr) {
        *out = *m_template;
        return true;
    }
    return FindDialogTemplate(id, out);
}

HWND CDialog::ModalOwner() const {
    HWND owner = m_pParentWnd != nullptr ? m_pParentWnd->m_hWnd : nullptr;
    if (owner == nullptr) {
        CWnd* main = AfxGetMainWnd();
        owner = main != nullptr ? main->m_hWnd : nullptr;
    }
    // A child window's dialog is owned by its top-level window.
    while (owner != nullptr && (GetWindowLong(owner, GWL_STYLE) & static_cast<LONG>(WS_CHILD)) != 0)
        owner = ::GetParent(owner);
    return owner;
}

INT_PTR CDialog::DoModal() {
    DialogTemplate dialogTemplate;
    if (m_hWnd != nullptr || !LoadTemplate(m_nIDHelp, &dialogTemplate)) return -1;
    // Another program's requests never stack modal dialogs (OutsideRequests.h): refused, this one is not made
    // and answers as a dialog that could not be made.
    const ui::ModalUiScope modalUi;
    if (!modalUi.Admitted()) return -1;
    mfc::InstallPreTranslateHook();

    const HWND owner = ModalOwner();
    const bool enableOwner = owner != nullptr && ::IsWindowEnabled(owner);
    m_nModalResult = -1;
    m_ended = false;
    m_showWhenModal = true;
    ui::ModalLoop loop;
    m_loop = &loop;

    // The owner is disabled from before the dialog's first message until the dialog is gone; a dialog that
    // cannot be made gives it back at once.
    if (enableOwner) ::EnableWindow(owner, FALSE);
    mfc::BeginCreationHook(this);
    const HWND dialog = CreateDialogFromTemplate(dialogTemplate, owner, 0, false);
    mfc::EndCreationHook();
    if (dialog == nullptr && enableOwner) ::EnableWindow(owner, TRUE);
    if (dialog != nullptr) {
        if (!m_ended) {
            if (m_showWhenModal) ShowWindow(SW_SHOWNORMAL);
            loop.Run();
        }
        // The owner comes back before the dialog goes, so that it can take the activation.
        if (enableOwner) ::EnableWindow(owner, TRUE);
        if (m_hWnd != nullptr) {
            ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0,
                           SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
            if (owner != nullptr && ::IsWindow(owner) && ::GetActiveWindow() == nullptr)
                ::SetActiveWindow(owner);
        }
        m_loop = nullptr;
        if (m_hWnd != nullptr) DestroyWindow();
    }
    m_loop = nullptr;
    return m_nModalResult;
}

BOOL CDialog::Create(UINT templateId, CWnd* parent) {
    if (m_hWnd != nullptr) return FALSE;
    m_nIDHelp = templateId;
    if (parent != nullptr) m_pParentWnd = parent;
    DialogTemplate dialogTemplate;
    if (!LoadTemplate(templateId, &dialogTemplate)) return FALSE;
    mfc::InstallPreTranslateHook();
    HWND owner = m_pParentWnd != nullptr ? m_pParentWnd->m_hWnd : nullptr;
    if (owner == nullptr && (dialogTemplate.style & WS_CHILD) == 0) {
        CWnd* main = AfxGetMainWnd();
        owner = main != nullptr ? main->m_hWnd : nullptr;
    }
    m_ended = false;
    mfc::BeginCreationHook(this);
    const HWND dialog = CreateDialogFromTemplate(dialogTemplate, owner, 0, true);
    mfc::EndCreationHook();
    return dialog != nullptr ? TRUE : FALSE;
}

void CDialog::EndDialog(int result) {
    m_nModalResult = result;
    m_ended = true;
    if (m_loop != nullptr) {
        m_loop->End(result);
    } else if (m_hWnd != nullptr) {
        ShowWindow(SW_HIDE);
    }
}

LRESULT CDialog::HandleInitDialog(WPARAM, LPARAM) {
    return OnInitDialog();
}

BOOL CDialog::OnInitDialog() {
    return TRUE;
}

void CDialog::OnOK() {
    EndDialog(IDOK);
}

void CDialog::OnCancel() {
    EndDialog(IDCANCEL);
}

BOOL CDialog::PreTranslateMessage(MSG* msg) {
    if (m_hWnd == nullptr || msg->message < WM_KEYFIRST || msg->message > WM_KEYLAST) return FALSE;
    return ::IsDialogMessage(m_hWnd, msg);
}

void CDialog::PostNcDestroy() {
    // A modal dialog destroyed from outside its loop ends the loop, with the result it has.
    if (m_loop != nullptr) m_loop->End(m_nModalResult);
}

void CDialog::MapDialogRect(LPRECT rect) const {
    ::MapDialogRect(m_hWnd, rect);
}

void CDialog::NextDlgCtrl() const {
    const HWND next = ::GetNextDlgTabItem(m_hWnd, ::GetFocus(), FALSE);
    if (next != nullptr) ::SetFocus(next);
}

void CDialog::PrevDlgCtrl() const {
    const HWND previous = ::GetNextDlgTabItem(m_hWnd, ::GetFocus(), TRUE);
    if (previous != nullptr) ::SetFocus(previous);
}

void CDialog::GotoDlgCtrl(CWnd* control) {
    if (control != nullptr) ::SetFocus(control->m_hWnd);
}

void CDialog::SetDefID(UINT id) {
    SendMessage(DM_SETDEFID, id, 0);
}

DWORD CDialog::GetDefID() const {
    return static_cast<DWORD>(SendMessage(DM_GETDEFID, 0, 0));
}
