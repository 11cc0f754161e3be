// CCloseVirtualCameraDlg: the exit prompt ("您确定要退出QOVI吗?"). The main window runs it modally before it
// quits while the CloseOpenDlg setting is on: IDOK means quit, anything else stay. Its check box writes
// CloseOpenDlg at once when clicked, so the choice holds even when the prompt is cancelled. UI thread.
#pragma once

#include "skin/AutoAnswered.h"
#include "skin/BmpBkDlg.h"
#include "skin/MyBitmap.h"

constexpr UINT IDD_CLOSE_VIRTUAL_CAMERA = 324;
constexpr int IDC_CLOSE_QUESTION = 1429;
constexpr int IDC_CLOSE_ALWAYS_ASK = 1430;

class CCloseVirtualCameraDlg : public CBmpBkDlg, public CAutoAnswered<CCloseVirtualCameraDlg> {
public:
    explicit CCloseVirtualCameraDlg(CWnd* pParent);
    ~CCloseVirtualCameraDlg() override;

    // Without an automatic answer (CAutoAnswered) the prompt waits for the user on a display, and answers
    // IDOK itself (with an Info line) where there is none.

    // The exit path's question as the main window's close and exit commands ask it: TRUE to quit. While
    // CloseOpenDlg is on the prompt runs modally with the desktop window as parent and only IDOK quits;
    // with it off the answer is TRUE without a prompt.
    static BOOL ConfirmExit();

    CString GetSkinFile() override;
    void SetLanguageTexts() override;
    BOOL OnInitDialog() override;

    // The information icon as loaded (empty when the skin has none).
    const CMyBitmap& GetInfoIcon() const { return m_infoIcon; }

protected:
    static const CMessageTable& MessageTable();
    const CMessageTable& GetMessageTable() const override { return MessageTable(); }
    void OnPaint() override;

private:
    void OnCheckAlwaysAsk();
    void OnBtnOk();
    void OnBtnCancel();
    LRESULT OnAutoAnswer(WPARAM wParam, LPARAM lParam);

    CMyBitmap m_infoIcon;
};
