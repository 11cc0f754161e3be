// Shared pieces of the background page tests: the right-hand panel's media calls recorded (a video "plays"
// at 64 x 48), the panel stand-in answering with the camera and its window as the test's parent, and what
// the x-ray module received, read through its own getter. Test thread only.
#pragma once

#include <dlfcn.h>

#include <array>
#include <vector>

#include "effects/BackgroundVideoModules.h"
#include "interfaces/SourceCommands.h"
#include "tests/common/BuildPaths.h"
#include "tests/common/RecordingFrameMedia.h"
#include "tests/effectpanels/EffectPanelTestSupport.h"
#include "tests/effectpanels/RecordingEffectPanel.h"
#include "video/FrameNeighbours.h"

namespace paneltest {

using testing_support::RecordingMedia;

// What XRay_GetSettings reports: reverse, alpha, property 1 to 3, model and the model's red, green, blue.
struct XRayReceived {
    int reverse = 0, alpha = 0, property1 = 0, property2 = 0, property3 = 0, model = 0, red = 0, green = 0,
        blue = 0;
};

class BackgroundPageTest : public PanelTest {
protected:
    void SetUp() override {
        PanelTest::SetUp();
        FrameNeighbours::Install(&m_media);
        FrameNeighbours::PublishHostPip(false);
        effectpanel_test::Recorder().videoSource = SOURCE_CMD_CAMERA;
        effectpanel_test::Recorder().window = m_parent;
    }
    void TearDown() override {
        CMyXRAYDll::Release();
        CMyDigImageDll::Release();
        FrameNeighbours::Install(static_cast<IFrameMedia*>(nullptr));
        FrameNeighbours::PublishBgCapture(nullptr, false);
        FrameNeighbours::PublishHostPip(false);
        PanelTest::TearDown();
    }
    XRayReceived XRayState() const {
        XRayReceived out;
        void* handle = dlopen((m_app.bin() / "XRay/OsselDll.so").c_str(), RTLD_NOW | RTLD_NOLOAD);
        if (handle == nullptr) return out;
        using Getter = int (*)(int*, int);
        auto getter = reinterpret_cast<Getter>(dlsym(handle, "XRay_GetSettings"));
        std::array<int, 9> v{};
        if (getter != nullptr) (void)getter(v.data(), int(v.size()));
        dlclose(handle);
        out = {v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8]};
        return out;
    }
    // The panel's calls as "add <kind> <name>" and "special <kind>".
    std::vector<std::string> PanelCalls() const {
        std::vector<std::string> out;
        for (const auto& call : effectpanel_test::Recorder().calls) {
            if (call.what == L"add")
                out.push_back("add " + std::to_string(call.number) + " " + call.name.ToUtf8());
            else if (call.what == L"special")
                out.push_back("special " + std::to_string(call.number));
        }
        return out;
    }
    static void Press(CWnd& dialog, int id) {
        CWnd* button = dialog.GetDlgItem(id);
        dialog.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                           reinterpret_cast<LPARAM>(button != nullptr ? button->m_hWnd : nullptr));
    }
    static void Release(CWnd& slider, CWnd& dialog, int id) {
        NMHDR released{slider.m_hWnd, static_cast<UINT_PTR>(id), NM_RELEASEDCAPTURE};
        dialog.SendMessage(WM_NOTIFY, static_cast<WPARAM>(id), reinterpret_cast<LPARAM>(&released));
    }
    static void NotifyItem(CWnd& dialog, CWnd& list, int id, UINT code, int item) {
        NMITEMACTIVATE click{};
        click.hdr.hwndFrom = list.m_hWnd;
        click.hdr.idFrom = static_cast<UINT_PTR>(id);
        click.hdr.code = code;
        click.iItem = item;
        dialog.SendMessage(WM_NOTIFY, static_cast<WPARAM>(id), reinterpret_cast<LPARAM>(&click));
        // A list answers some notifications with a message of its own to the page.
        uitest::Pump();
    }
    void Render(CWnd& window, const std::string& name) {
        window.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        uitest::Pump();
        const fs::path dir(testing_support::SkinRenderDir());
        fs::create_directories(dir);
        EXPECT_TRUE(ui::headless::SaveWindowPng(window.m_hWnd, (dir / name).string())) << name;
    }
    UserSettings& Settings() { return *UserSettings::Instance(); }

    RecordingMedia m_media;
};

}  // namespace paneltest
