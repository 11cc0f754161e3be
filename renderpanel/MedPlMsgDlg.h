// CMedPlMsgDlg (template 426): the small notice that tells the user how to switch the system's media player
// component on. The self-check dialog runs it modally; "查看详情" ends it with IDOK, "关闭" with IDCANCEL. It
// is 383 x 280, top-most and centred on the desktop. UI thread.
#pragma once

#include "skin/BmpBkDlg.h"
#include "skin/ColorStatic.h"
#include "skin/MyBitmap.h"
#include "skin/StaticColorText.h"

constexpr UINT IDD_MEDIA_PLAYER_NOTICE = 426;
constexpr int IDC_NOTICE_DETAILS = 1366;
constexpr int IDC_NOTICE_CLOSE = 1031;
constexpr int IDC_NOTICE_METHOD = 1590;
constexpr int IDC_NOTICE_TITLE = 1591;

class CMedPlMsgDlg : public CBmpBkDlg {
public:
    static constexpr int kWidth = 383;
    static constexpr int kHeight = 280;

    explicit CMedPlMsgDlg(CWnd* parent);
    ~CMedPlMsgDlg() override;

    CString GetSkinFile() override;
    void SetLanguageTexts() override {}
    BOOL OnInitDialog() override;

    const CColorStatic& MethodText() const { return m_methodText; }

protected:
    static const CMessageTable& MessageTable();
    const CMessageTable& GetMessageTable() const override { return MessageTable(); }
    void OnPaint() override;

private:
    void OnDetails();
    void OnClose() override;

    CMyBitmap m_iconBitmap;
    CColorStatic m_methodText;
    CStaticColorText m_titleText;
};
