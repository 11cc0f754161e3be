// CVipMsgDlg (template 395): the modal notice that a feature is for members only, with the information icon,
// a "登录" skin button (65377) inside its sentence, "查看如何成为VIP" (1, opens the member help page in the
// desktop's browser and stays) and "关闭" (2). The login button brings the login dialog forward or asks the
// main window to open it, then ends the notice with OK. No browser. UI thread only.
#pragma once

#include "skin/BmpBkDlg.h"
#include "skin/MyBitmap.h"

constexpr UINT IDD_VIP_MSG = 395;
constexpr int IDC_VIP_MSG_LOGIN = 65377;

class CVipMsgDlg : public CBmpBkDlg {
public:
    static constexpr int kIconX = 15;
    static constexpr int kIconY = 41;

    explicit CVipMsgDlg(CWnd* parent);
    ~CVipMsgDlg() override;

    CString GetSkinFile() override;
    void SetLanguageTexts() override {}
    void UpdateCaptionState() override;
    BOOL OnInitDialog() override;
    bool HasIcon() const { return m_iconLoaded; }

protected:
    static const CMessageTable& MessageTable();
    const CMessageTable& GetMessageTable() const override { return MessageTable(); }
    void OnPaint() override;
    void OnOK() override;

private:
    void OnVipLogin();

    CMyBitmap m_icon;
    bool m_iconLoaded = false;
};
