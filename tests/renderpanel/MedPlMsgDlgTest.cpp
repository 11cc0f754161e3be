// The media player notice: 383 x 280, top-most and centred on every desktop size, its texts from the
// template and the string table, either button only closing it (IDOK, IDCANCEL). Rendered for review.
#include "platform/ui/HeadlessBackend.h"
#include "platform/ui/WindowStyles.h"
#include "renderpanel/MedPlMsgDlg.h"
#include "tests/common/BuildPaths.h"
#include "tests/common/ScriptedDialog.h"
#include "tests/renderpanel/RecordingTestSupport.h"

using namespace recordingtest;

namespace {

// The notice with a script run once it is up.
class ScriptedNotice : public testing_support::ScriptedDialog<CMedPlMsgDlg> {
public:
    // The base hands back the dialog it is part of, here always a ScriptedNotice, so the downcast
    // holds. The lambda keeps its own copy of the script, since the parameter is gone by the time
    // the dialog runs.
    explicit ScriptedNotice(std::function<void(ScriptedNotice&)> script)
        : ScriptedDialog([script](ScriptedDialog& dlg) { script(static_cast<ScriptedNotice&>(dlg)); },
                         nullptr) {}
};

class MedPlMsgDlgTest : public skintest::SkinUiTest {};

TEST_F(MedPlMsgDlgTest, IsTopMostCentredAndOfItsSizeOnEveryDesktop) {
    for (const auto& [w, h] : std::vector<std::pair<int, int>>{{1024, 768}, {1920, 1080}, {800, 600}}) {
        // Set before the notice is created, because its position is worked out from the desktop it
        // opens on.
        ui::headless::SetScreenSize(w, h);
        // Filled in by the script and checked after DoModal, as the window exists only while the
        // modal loop runs.
        CRect window;
        LONG exStyle = 0;
        ScriptedNotice notice([&](ScriptedNotice& dlg) {
            dlg.GetWindowRect(&window);
            exStyle = ::GetWindowLong(dlg.m_hWnd, GWL_EXSTYLE);
            // Sent as the button's own notification; without it nothing here would end the modal
            // loop and DoModal would not return.
            dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_NOTICE_CLOSE, BN_CLICKED), 0);
        });
        EXPECT_EQ(notice.DoModal(), IDCANCEL);
        EXPECT_EQ(window.Width(), CMedPlMsgDlg::kWidth) << w;
        EXPECT_EQ(window.Height(), CMedPlMsgDlg::kHeight) << w;
        // Integer division drops the half pixel: at 1024 x 768, (1024 - 383) / 2 gives 320 and
        // (768 - 280) / 2 gives 244.
        EXPECT_EQ(window.left, (w - CMedPlMsgDlg::kWidth) / 2) << w;
        EXPECT_EQ(window.top, (h - CMedPlMsgDlg::kHeight) / 2) << w;
        // The style starts at 0, so this also fails if the script never ran.
        EXPECT_NE(exStyle & WS_EX_TOPMOST, 0) << w;
    }
}

TEST_F(MedPlMsgDlgTest, EitherButtonOnlyClosesIt) {
    const std::pair<int, INT_PTR> cases[] = {{IDC_NOTICE_DETAILS, IDOK}, {IDC_NOTICE_CLOSE, IDCANCEL}};
    for (const auto& [button, result] : cases) {
        // The init capture copies the structured binding, which a plain capture accepts only from
        // C++20 on.
        ScriptedNotice notice([button = button](ScriptedNotice& dlg) {
            dlg.SendMessage(WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), 0);
        });
        EXPECT_EQ(notice.DoModal(), result) << button;
    }
}

TEST_F(MedPlMsgDlgTest, RendersItsStepsInsideTheClientArea) {
    ui::headless::SetScreenSize(1024, 768);
    ScriptedNotice notice([](ScriptedNotice& dlg) {
        uitest::Pump();
        const std::filesystem::path dir(testing_support::SkinRenderDir());
        std::filesystem::create_directories(dir);
        EXPECT_TRUE(ui::headless::SaveWindowPng(dlg.m_hWnd, (dir / "MediaPlayerNotice426.png").string()));
        EXPECT_EQ(dlg.MethodText().GetText(), LoadResString(1035));
        EXPECT_EQ(dlg.MethodText().GetTextColor(), RGB(0x50, 0x50, 0x50));
        CRect client;
        dlg.GetClientRect(&client);
        const CRect bands = dlg.GetBandMargins();
        for (int id : {IDC_NOTICE_DETAILS, IDC_NOTICE_CLOSE, IDC_NOTICE_METHOD, IDC_NOTICE_TITLE}) {
            // GetWindowRect answers in screen coordinates, so both corners are mapped to the
            // client area before the comparison.
            CRect r;
            ::GetWindowRect(::GetDlgItem(dlg.m_hWnd, id), &r);
            ::MapWindowPoints(nullptr, dlg.m_hWnd, reinterpret_cast<POINT*>(&r), 2);
            // Right and bottom are exclusive edges, so a control that just touches the band still
            // passes.
            EXPECT_TRUE(r.left >= bands.left && r.top >= bands.top && r.right <= client.right - bands.right &&
                        r.bottom <= client.bottom - bands.bottom)
                << id << " at " << r.left << "," << r.top << "-" << r.right << "," << r.bottom;
        }
        // Clicked last, since the checks above need the window alive; the IDOK below then shows
        // that the script reached its end.
        dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_NOTICE_DETAILS, BN_CLICKED), 0);
    });
    EXPECT_EQ(notice.DoModal(), IDOK);
}

}  // namespace
