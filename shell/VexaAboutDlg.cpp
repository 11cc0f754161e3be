#include "shell/VexaAboutDlg.h"

#include "core/Paths.h"
#include "core/StringTable.h"

bool g_bAboutDlgShowing = false;

namespace {

constexpr UINT kAutoAnswerMessage = WM_USER + 1;

CVexaAboutDlg::AutoAnswer& AutoAnswerSlot() {
    static CVexaAboutDlg::AutoAnswer answer;
    return answer;
}

}  // namespace

const CMessageTable& CVexaAboutDlg::MessageTable() {
    static const CMessageTable table = CMessageTable::Builder<CVexaAboutDlg>(&CBmpBkDlg::MessageTable())
                                           .Message(kAutoAnswerMessage, &CVexaAboutDlg::OnAutoAnswer)
                                           .Message(WM_USER_LINK_CLICKED, &CVexaAboutDlg::OnLinkClicked)
                                           .Build();
    return table;
}

CVexaAboutDlg::CVexaAboutDlg(CWnd* pParent) : CBmpBkDlg(IDD_VEXA_ABOUT, pParent) {}

CVexaAboutDlg::~CVexaAboutDlg() {
    g_bAboutDlgShowing = false;
    if (m_hWnd != nullptr) DestroyWindow();
}

void CVexaAboutDlg::SetAutoAnswer(AutoAnswer answer) {
    AutoAnswerSlot() = std::move(answer);
}

CString CVexaAboutDlg::FormatVersionLine(const CString& version) {
    CString line;
    line.Format(LoadResString(IDS_ABOUT_VERSION), version.GetString());
    return line;
}

CString CVexaAboutDlg::GetSkinFile() {
    return GetSkinFolder() + L"/GeneralRes/Skin.ini";
}

void CVexaAboutDlg::SetLanguageTexts() {}

BOOL CVexaAboutDlg::OnInitDialog() {
    CBmpBkDlg::OnInitDialog();
    if (AutoAnswerSlot()) PostMessage(kAutoAnswerMessage);
    return TRUE;
}

LRESULT CVexaAboutDlg::OnAutoAnswer(WPARAM, LPARAM) {
    const AutoAnswer answer = AutoAnswerSlot();
    if (answer) answer(*this);
    return 0;
}

LRESULT CVexaAboutDlg::OnLinkClicked(WPARAM, LPARAM) {
    return 0;
}
