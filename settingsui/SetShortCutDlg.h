// CSetShortCutDlg: the hot-key page of the settings window (template 432, tab 65382). The user clicks into
// the record field or the exit-full-screen field and presses a combination; the page names it (modifiers in
// the order Ctrl, Alt, Shift, each followed by " + ", then the key), computes its key value (the key's code
// plus 17 for Ctrl, 18 for Alt and 16 for Shift), rejects reserved and incomplete combinations and conflicts,
// and on OK stores text and value. While the page exists the render panel's hot keys are suspended, so a
// combination pressed here reaches the field and not the panel. One page at a time (Instance / Release /
// Exists). UI thread.
#pragma once

#include "core/Singleton.h"
#include "skin/BitmapStatic.h"
#include "skin/BmpBkDlg.h"

// The page's template and control ids.
namespace shortcutid {
constexpr UINT kTemplate = 432;
constexpr int kRecordEdit = 1074, kExitEdit = 1346;
constexpr int kRecordLabel = 1604, kExitLabel = 1605;
constexpr int kDefault = 1366;
constexpr int kFirstFrame = 1576;  // eight frame statics, 1576 to 1583
constexpr int kDefaultRecordValue = 83;
constexpr int kDefaultExitValue = 27;
}  // namespace shortcutid

class CSetShortCutDlg : public CBmpBkDlg, public Singleton<CSetShortCutDlg> {
    friend class Singleton<CSetShortCutDlg>;

public:
    // Creates the page's window as a child of parent.
    BOOL Create(CWnd* parent);
    using CBmpBkDlg::Create;

    BOOL DestroyWindow() override;
    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* msg) override;
    CString GetSkinFile() override;
    void SetLanguageTexts() override {}

    // The key's name for the field (record or exit) and its capture; what the table says for keys without
    // a capture.
    void TranslateKey(int field, int vk);
    void OnKeyCaptured(const CString& name, int vk);
    bool IsHotKeyTextValid(int field) const;
    void SaveHotKeys();

    int GetCapturedRecordValue() const { return m_recordValue; }
    int GetCapturedExitValue() const { return m_exitValue; }
    const CString& GetLastValidRecordText() const { return m_lastRecordText; }
    const CString& GetLastValidExitText() const { return m_lastExitText; }

protected:
    static const CMessageTable& MessageTable();
    const CMessageTable& GetMessageTable() const override { return MessageTable(); }
    void OnOK() override;
    void OnCancel() override;
    HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) override;

private:
    CSetShortCutDlg();
    ~CSetShortCutDlg() override;

    void OnBtnDefault();
    void OnKillFocusRecordEdit();
    void OnKillFocusExitEdit();
    void SetEditText(int field, const CString& text);
    void SetEditAlignment(int field, const CString& text, int mode);
    void RestoreDefaultHotKeys();
    CString FieldText(int field) const;

    CString m_lastRecordText;
    CString m_lastExitText;
    bool m_suspendOnOpen = true;
    int m_recordValue = 0;
    int m_exitValue = 0;
    CBitmapStatic m_frames[8];
};
