// CMessageBoxEx: the program's message box, a skinned modal dialog (template 153) that shows a text, an icon
// picture from the skin and the buttons a message-box type code asks for, sizes itself to its text and
// returns the standard result codes. Every prompt of the program goes through CMessageBoxEx::Show. Tests
// set an automatic answer so that a modal box never waits for a user. UI thread.
#pragma once

#include "skin/AutoAnswered.h"
#include "skin/BmpBkDlg.h"
#include "skin/MyBitmap.h"

// The type code's buttons (low four bits) and icons (bits 0xF0).
constexpr UINT MB_OK = 0x00000000;
constexpr UINT MB_OKCANCEL = 0x00000001;
constexpr UINT MB_ABORTRETRYIGNORE = 0x00000002;
constexpr UINT MB_YESNOCANCEL = 0x00000003;
constexpr UINT MB_YESNO = 0x00000004;
constexpr UINT MB_RETRYCANCEL = 0x00000005;
constexpr UINT MB_ICONHAND = 0x00000010;
constexpr UINT MB_ICONSTOP = MB_ICONHAND;
constexpr UINT MB_ICONERROR = MB_ICONHAND;
constexpr UINT MB_ICONQUESTION = 0x00000020;
constexpr UINT MB_ICONEXCLAMATION = 0x00000030;
constexpr UINT MB_ICONWARNING = MB_ICONEXCLAMATION;
constexpr UINT MB_ICONASTERISK = 0x00000040;
constexpr UINT MB_ICONINFORMATION = MB_ICONASTERISK;

// The box's template and controls.
constexpr UINT IDD_MESSAGEBOX = 153;
constexpr int IDC_MSGBOX_OK = 1063;
constexpr int IDC_MSGBOX_YES = 1064;
constexpr int IDC_MSGBOX_NO = 1065;
constexpr int IDC_MSGBOX_CANCEL = 1066;
constexpr int IDC_MSGBOX_NOREMIND = 1213;

class CMessageBoxEx : public CBmpBkDlg, public CAutoAnswered<CMessageBoxEx> {
public:
    CMessageBoxEx(CWnd* pParent, const wchar_t* text, const wchar_t* caption, UINT type, BOOL showCheckBox);
    explicit CMessageBoxEx(CWnd* pParent);
    ~CMessageBoxEx() override;

    // Runs a box modally and returns IDOK, IDCANCEL, IDYES or IDNO. A box that is not shown answers at once
    // with the button that leaves things as they are (IDOK for an information box, else IDNO or IDCANCEL):
    // without a display and without an automatic answer its text goes to the console and the log instead,
    // and another program's request gets no box while one that such a request opened is up.
    static int Show(HWND hParent, const wchar_t* text, const wchar_t* caption, UINT type);

    // The automatic answer (CAutoAnswered) may inspect the box and answer it (PressButton, or closing it);
    // without one, boxes wait for the user.

    CString GetSkinFile() override;
    void SetLanguageTexts() override;
    BOOL OnInitDialog() override;

    // Presses one of the box's buttons (as a click would).
    void PressButton(int id);
    BOOL GetNoRemind() const { return m_noRemind; }
    CSize GetTextSize() const { return CSize(m_textWidth, m_textHeight); }
    CSize GetIconSize() const { return CSize(m_icon.Width(), m_icon.Height()); }
    const CString& GetText() const { return m_text; }
    CRect GetTextRect() const;

protected:
    static const CMessageTable& MessageTable();
    const CMessageTable& GetMessageTable() const override { return MessageTable(); }
    void OnPaint() override;
    void OnSize(UINT type, int cx, int cy) override;

private:
    void MeasureText();
    void PlaceWindow();
    // Puts the buttons and the check box into the client area as it is now, clear of the skin's bands.
    void LayoutControls();
    // The height the box's buttons draw at.
    int ButtonHeight() const;
    void OnOkButton();
    void OnYesButton();
    void OnNoButton();
    void OnCancelButton();
    LRESULT OnAutoAnswer(WPARAM wParam, LPARAM lParam);

    BOOL m_noRemind = FALSE;
    CWnd* m_ok = nullptr;
    CWnd* m_yes = nullptr;
    CWnd* m_no = nullptr;
    CWnd* m_cancel = nullptr;
    CWnd* m_check = nullptr;
    BOOL m_showCheckBox = FALSE;
    UINT m_type = MB_ICONINFORMATION;
    CString m_caption;
    CString m_text;
    int m_textWidth = 0;
    int m_textHeight = 0;
    CMyBitmap m_icon;
    CWnd* m_parent = nullptr;
};
