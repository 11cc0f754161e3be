// CDialog: a dialog window made from a template (DialogTemplate.h, by id from res/Dialogs.rc or a template
// given directly), run modally (DoModal: a nested message loop while the owner is disabled, ended by
// EndDialog, whose result DoModal returns) or modelessly (Create). OnInitDialog runs once the controls
// exist; OnOK and OnCancel answer the IDOK and IDCANCEL commands (buttons, Enter and Escape, closing the
// window) by ending the dialog. Keyboard messages for the dialog pass through IsDialogMessage in
// PreTranslateMessage. UI thread only.
#pragma once

#include <memory>

#include "platform/mfc/CWnd.h"
#include "platform/mfc/DialogTemplate.h"
#include "platform/ui/MessageLoop.h"

class CDialog : public CWnd {
public:
    CDialog() = default;
    explicit CDialog(UINT templateId, CWnd* parent = nullptr);
    ~CDialog() override;

    // Uses this template instead of the one found by id.
    void SetTemplate(const DialogTemplate& dialogTemplate);
    UINT GetTemplateId() const { return m_nIDHelp; }

    // The dialog's result, or -1 when it could not be made.
    virtual INT_PTR DoModal();
    // A modeless dialog; visible when its template says WS_VISIBLE.
    virtual BOOL Create(UINT templateId, CWnd* parent = nullptr);
    using CWnd::Create;
    // Ends the dialog with result: a modal dialog's loop ends and DoModal returns result; a modeless
    // dialog is hidden (its owner destroys it).
    void EndDialog(int result);

    virtual BOOL OnInitDialog();
    // Called from OnInitDialog: DoModal runs the dialog's loop without showing it, and the dialog shows
    // itself when it is ready to be seen. ShowsWhenModal tells whether DoModal shows it.
    void ShowLaterWhenModal() { m_showWhenModal = false; }
    bool ShowsWhenModal() const { return m_showWhenModal; }
    virtual void OnOK();
    virtual void OnCancel();
    BOOL PreTranslateMessage(MSG* msg) override;

    void MapDialogRect(LPRECT rect) const;
    void NextDlgCtrl() const;
    void PrevDlgCtrl() const;
    void GotoDlgCtrl(CWnd* control);
    void SetDefID(UINT id);
    DWORD GetDefID() const;

    CWnd* m_pParentWnd = nullptr;
    UINT m_nIDHelp = 0;

protected:
    static const CMessageTable& MessageTable();
    const CMessageTable& GetMessageTable() const override { return MessageTable(); }
    void PostNcDestroy() override;

    int m_nModalResult = -1;

private:
    LRESULT HandleInitDialog(WPARAM wParam, LPARAM lParam);
    // The owner a modal dialog disables: the parent's top-level window, or the main window.
    HWND ModalOwner() const;
    bool LoadTemplate(UINT id, DialogTemplate* out) const;

    std::unique_ptr<DialogTemplate> m_template;
    ui::ModalLoop* m_loop = nullptr;  // the running modal loop
    bool m_ended = false;
    bool m_showWhenModal = true;
};
