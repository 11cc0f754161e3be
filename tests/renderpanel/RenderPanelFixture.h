// The render panel under test, headless: the program's dialog templates, a control-bar skin written into a
// temporary program folder, a plain main window as parent, and the neighbours the test gives. SetUp makes the
// panel; TearDown destroys it with its parent and forgets the neighbours.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/controls/CommonControls.h"
#include "platform/image/ImageEncoder.h"
#include "platform/mfc/DialogTemplate.h"
#include "platform/ui/Window.h"
#include "renderpanel/RenderDlg.h"
#include "tests/common/NullRenderPanelHosts.h"
#include "tests/common/TestSupport.h"
#include "tests/ui/UiTestSupport.h"
#include "video/Recording.h"

namespace renderpaneltest {

// A skin for the control bar: every button a 24 x 20 strip of five looks for each of three states.
inline void WriteControlBarSkin(const std::filesystem::path& skinFolder) {
    const std::filesystem::path folder = skinFolder / "RenderDlgRes";
    std::filesystem::create_directories(folder);
    std::string ini;
    const char* keys[] = {"BT_GRABFRAME", "BT_CAMERA",  "BT_RECORD",     "BT_PLAY",      "BT_LAST",
                          "BT_NEXT",      "BT_STOP",    "BT_LYRIC",      "BT_BALANCE",   "BT_KTVLIST",
                          "BT_KTVLISTB",  "BT_PHONE",   "BT_WAVE",       "BT_VOICELINE", "BT_VSCAP",
                          "BT_VSCAPFAST", "BT_HOSTPIP", "BT_SCENEEFFECT"};
    // Each button its own strip, as in a real skin: a strip holds the state of the button drawn from it.
    std::vector<std::uint32_t> pixels(24 * 5 * 20 * 3, 0xFF3060A0u);
    const image::ImageView view =
        image::ImageView::Bgra(reinterpret_cast<const std::uint8_t*>(pixels.data()), 24 * 5, 20 * 3);
    int x = 2;
    for (const char* key : keys) {
        const std::string picture = std::string(key) + ".bmp";
        ASSERT_TRUE(image::SaveBmp((folder / picture).string(), view, 24).ok());
        ini += std::string("[") + key + "]\nResource=" + picture + "\nStatCnt=3\nx=" + std::to_string(x) +
               "\ny=376\nWidth=24\nHeight=20\nHasText=0\nHasLanguage=0\n\n";
        x += 26;
    }
    testing_support::WriteFileBytes(folder / "RenderDlgSkin.ini", ini);
    // The preview's float buttons, 24 x 20.
    for (int i = 0; i < 6; ++i) {
        std::vector<std::uint32_t> button(24 * 20, 0xFF808080u);
        const image::ImageView picture =
            image::ImageView::Bgra(reinterpret_cast<const std::uint8_t*>(button.data()), 24, 20);
        ASSERT_TRUE(
            image::SavePng((folder / ("HostFloatBtn" + std::to_string(i) + ".png")).string(), picture, true)
                .ok());
    }
}

class RenderPanelFixture : public uitest::UiTest {
protected:
    // roles: the test's fake, which the panel is handed in each of its roles (it outlives the panel).
    explicit RenderPanelFixture(testing_support::NullRenderRoles& roles) { m_panelHosts.roles = &roles; }

    void SetUp() override {
        uitest::UiTest::SetUp();
        (void)ui::RegisterStandardControls();
        std::string error;
        ASSERT_TRUE(LoadProgramDialogTemplates(&error)) << error;
        WriteControlBarSkin(m_app.root() / "SkinFile");
        m_main = CreateWindowEx(0, uitest::kClassName, L"", WS_POPUP | WS_VISIBLE, 0, 0, 800, 600, nullptr,
                                nullptr, nullptr, nullptr);
        m_panel = CreateRenderPanel(CWnd::FromHandle(m_main), RECT{0, 0, 480, 420}, m_recording,
                                    m_panelHosts.Hosts());
        ASSERT_NE(m_panel, nullptr);
        ASSERT_NE(m_panel->GetButton(ID_BT_PLAY), nullptr) << "the control bar's skin was read";
    }
    void TearDown() override {
        if (CRenderDlg::Exists()) {
            CRenderDlg::Instance()->DestroyWindow();
            CRenderDlg::Release();
        }
        DestroyWindow(m_main);
        uitest::UiTest::TearDown();
    }

    testing_support::AppFolder m_app;
    HWND m_main = nullptr;
    // The frame loop's recording, which the panel's record button runs.
    CRecording m_recording;
    // The parts the panel is handed as it is made; absent unless a test points a slot at its fake.
    testing_support::NullRenderPanelHosts m_panelHosts;
    CRenderDlg* m_panel = nullptr;
};

}  // namespace renderpaneltest
