// A fixture for the skinned dialog and message-box tests: a fresh program folder (with the default skin the
// build drew and the interface font file), the driven clock, the dialog templates and the interface font;
// and a skinned test dialog that runs a script from inside its own message loop. Test thread only.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/Paths.h"
#include "coreui/InterfaceFont.h"
#include "platform/controls/CommonControls.h"
#include "platform/mfc/DialogTemplate.h"
#include "platform/sys/Clock.h"
#include "platform/ui/HeadlessBackend.h"
#include "platform/ui/HeadlessInput.h"
#include "skin/BmpBkDlg.h"
#include "skin/MessageBoxEx.h"
#include "tests/common/TestSupport.h"
#include "tests/ui/UiTestSupport.h"

namespace skintest {

constexpr UINT kFullDialog = 9101;   // caption, minimise, maximise, sizing border
constexpr UINT kNoMaxDialog = 9102;  // caption and minimise box only
constexpr UINT kPlainDialog = 9103;  // no caption
constexpr UINT kScriptMessage = WM_USER + 77;
constexpr int kEditId = 100;
constexpr int kApplyId = 101;
constexpr int kCheckId = 102;
constexpr int kLabelId = 103;
constexpr int kIconId = 104;
constexpr UINT kGroundDialog = 9104;  // no caption; a check box, a label and a radio button right of centre
constexpr int kRadioId = 105;

inline constexpr char kSkinTestTemplates[] = R"(
9101 DIALOGEX 0, 0, 200, 120
STYLE DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_THICKFRAME
CAPTION "皮肤对话框"
FONT 9, "宋体"
BEGIN
    EDITTEXT        100, 10, 30, 80, 12, ES_AUTOHSCROLL
    DEFPUSHBUTTON   "确定", 1, 10, 90, 50, 14
    PUSHBUTTON      "应用", 101, 70, 90, 50, 14
    CONTROL         "Again", 102, "Button", BS_AUTOCHECKBOX | WS_TABSTOP, 10, 50, 60, 10
    LTEXT           "Label", 103, 10, 70, 40, 8
    CONTROL         "", 104, "Static", SS_ICON, 100, 50, 20, 20
END

9102 DIALOGEX 0, 0, 160, 80
STYLE DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX
CAPTION "No maximise"
FONT 9, "宋体"
BEGIN
    PUSHBUTTON      "OK", 1, 10, 50, 50, 14
END

9103 DIALOGEX 0, 0, 160, 80
STYLE DS_SETFONT | WS_POPUP
FONT 9, "宋体"
BEGIN
    PUSHBUTTON      "OK", 1, 10, 50, 50, 14
END

9104 DIALOGEX 0, 0, 200, 120
STYLE DS_SETFONT | WS_POPUP
FONT 9, "宋体"
BEGIN
    CONTROL         "Again", 102, "Button", BS_AUTOCHECKBOX | WS_TABSTOP, 90, 30, 70, 10
    LTEXT           "Label", 103, 90, 45, 70, 8
    CONTROL         "One", 105, "Button", BS_AUTORADIOBUTTON | WS_TABSTOP, 90, 60, 70, 10
END
)";

// A skinned dialog of the test templates: the general skin for frame, buttons and background, caption
// buttons, optional layouts, and scripts run from its own message loop.
class CTestSkinDlg : public CBmpBkDlg {
public:
    explicit CTestSkinDlg(UINT id) : CBmpBkDlg(id, nullptr) {}
    ~CTestSkinDlg() override {
        if (m_hWnd != nullptr) DestroyWindow();
    }

    std::function<void(CTestSkinDlg&)> onInit;
    std::vector<std::function<void(CTestSkinDlg&)>> script;
    std::vector<UINT> sysCommands;
    std::function<void(CTestSkinDlg&)> onApply;

    CString GetSkinFile() override { return GetSkinFolder() + L"/GeneralRes/skin.ini"; }
    void SetLanguageTexts() override {}
    BOOL OnInitDialog() override {
        CBmpBkDlg::OnInitDialog();
        const CString ini = GetSkinFolder() + L"/GeneralRes/GeneralDlgSkin.ini";
        LoadBackground(ini);
        SetLanguageTexts();
        CreateButtons(this, ini);
        if (onInit) onInit(*this);
        if (!script.empty()) PostMessage(kScriptMessage);
        return TRUE;
    }
    using CBmpBkDlg::ApplyLayouts;
    void ResetScript() { m_step = 0; }

protected:
    static const CMessageTable& MessageTable() {
        static const CMessageTable table = CMessageTable::Builder<CTestSkinDlg>(&CBmpBkDlg::MessageTable())
                                               .Message(kScriptMessage, &CTestSkinDlg::OnScript)
                                               .Command(kApplyId, &CTestSkinDlg::OnApply)
                                               .Build();
        return table;
    }
    const CMessageTable& GetMessageTable() const override { return MessageTable(); }
    void OnSysCommand(UINT id, LPARAM lParam) override {
        sysCommands.push_back(id);
        CBmpBkDlg::OnSysCommand(id, lParam);
    }

private:
    void OnApply() {
        if (onApply) onApply(*this);
    }
    // One step per message, so that what a step posts is handled before the next step runs.
    LRESULT OnScript(WPARAM, LPARAM) {
        if (m_step < script.size()) {
            auto step = script[m_step++];
            step(*this);
            if (m_hWnd != nullptr && m_step < script.size()) PostMessage(kScriptMessage);
        }
        return 0;
    }
    std::size_t m_step = 0;
};

class SkinUiTest : public uitest::UiTest {
protected:
    void SetUp() override {
        uitest::UiTest::SetUp();
        sys::Clock::SetDriven(1700000000000);
        (void)ui::RegisterStandardControls();
        std::string error;
        ASSERT_TRUE(LoadProgramDialogTemplates(&error)) << error;
        ASSERT_TRUE(RegisterDialogTemplates(kSkinTestTemplates, "skin tests", &error)) << error;
        ASSERT_TRUE(std::filesystem::exists(m_app.root() / "SkinFile/GeneralRes/skin.ini"));
        if (GetInterfaceFont() == nullptr) {
            ASSERT_EQ(AddPrivateFontFile((m_app.bin() / "xFont/simsun.ttc").wstring().c_str(), 0, 12), 1);
        }
    }
    void TearDown() override {
        CMessageBoxEx::SetAutoAnswer(nullptr);
        ui::headless::ResetInput();
        uitest::UiTest::TearDown();
        sys::Clock::SetReal();
    }
    testing_support::AppFolder m_app;
};

}  // namespace skintest
