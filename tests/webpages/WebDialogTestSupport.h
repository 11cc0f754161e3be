// Shared by the web dialog tests: the skinned program folder with the scripted browser, the recorded
// neighbours (main window and login dialog as recording windows, opened addresses, sign-out steps in
// order) and the service's addresses of a test configuration. Test thread only.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "online/LoginState.h"
#include "online/UrlConfig.h"
#include "platform/sys/Clock.h"
#include "platform/ui/HeadlessBackend.h"
#include "platform/ui/WindowState.h"
#include "platform/web/FakeWebBackend.h"
#include "tests/common/BuildPaths.h"
#include "tests/skin/SkinUiFixture.h"
#include "webpages/WebDialogNeighbours.h"

namespace webtest {

class RecordingNeighbours : public IWebDialogNeighbours {
public:
    HWND GetMainWnd() override { return mainWnd; }
    HWND GetLoginDialogWnd() override { return loginDialog; }
    void FocusLoginDialog() override { steps.push_back("focus login dialog"); }
    void OpenInBrowser(const CString& url) override { opened.push_back(url.ToUtf8()); }
    void MiniPageClosed() override { steps.push_back("mini page closed"); }
    void StopVideoFile() override { steps.push_back("stop video"); }
    void SaveSelectedEffects() override { steps.push_back("save effects"); }
    void SwitchAccount(const CString& account) override { steps.push_back("switch " + account.ToUtf8()); }
    void ApplyLyricStyle() override { steps.push_back("lyric style"); }
    void ApplyCloseToMinimize() override { steps.push_back("close to minimise"); }
    void RestoreSelectedEffects() override { steps.push_back("restore effects"); }
    int PromotionButtonSwitch() override { return promotionSwitch; }

    HWND mainWnd = nullptr;
    HWND loginDialog = nullptr;
    int promotionSwitch = 1;
    std::vector<std::string> opened;
    std::vector<std::string> steps;
};

// The text of the notice a browser control shows in place of pages; empty when it shows none.
inline CString BrowserNotice(HWND browser) {
    const HWND notice = browser != nullptr ? ::GetWindow(browser, GW_CHILD) : nullptr;
    if (notice == nullptr || (::GetWindowLong(notice, GWL_STYLE) & WS_VISIBLE) == 0) return CString();
    wchar_t text[256] = {};
    ::GetWindowText(notice, text, 256);
    return text;
}

class WebDialogTest : public skintest::SkinUiTest {
protected:
    void SetUp() override {
        skintest::SkinUiTest::SetUp();
        m_savedUrls = UrlConfig::Global();
        WebDialogNeighbours::Install(&m_neighbours);
        LoginState::Global().Clear();
        m_neighbours.mainWnd = uitest::MakeWindow(nullptr, WS_OVERLAPPED, 0, L"main");
        m_neighbours.loginDialog = uitest::MakeWindow(nullptr, WS_OVERLAPPED, 0, L"login dialog");
    }
    void TearDown() override {
        if (m_neighbours.mainWnd != nullptr) ::DestroyWindow(m_neighbours.mainWnd);
        if (m_neighbours.loginDialog != nullptr) ::DestroyWindow(m_neighbours.loginDialog);
        WebDialogNeighbours::Install(nullptr);
        LoginState::Global().Clear();
        UrlConfig::Global() = m_savedUrls;
        ui::headless::SetScreenSize(1920, 1080);
        skintest::SkinUiTest::TearDown();
    }

    // Moves the driven clock on and handles what falls due.
    static void Advance(std::uint64_t ms) {
        sys::Clock::Advance(ms);
        uitest::Pump();
    }
    static bool Visible(HWND hwnd) { return hwnd != nullptr && ::IsWindowVisible(hwnd); }
    static void SaveRender(HWND hwnd, const std::string& name) {
        const std::filesystem::path dir(testing_support::SkinRenderDir());
        std::filesystem::create_directories(dir);
        EXPECT_TRUE(ui::headless::SaveWindowPng(hwnd, (dir / name).string())) << name;
    }
    // The messages among the given ones that reached a window, as (message, wParam).
    static std::vector<std::pair<UINT, WPARAM>> Received(HWND hwnd, std::initializer_list<UINT> messages) {
        std::vector<std::pair<UINT, WPARAM>> out;
        for (const uitest::Call& call : uitest::Recorder::Get().Calls()) {
            if (call.hwnd != hwnd) continue;
            for (UINT m : messages) {
                if (call.message == m) out.emplace_back(call.message, call.wParam);
            }
        }
        return out;
    }

    web::FakeWebInstaller m_fakes;
    RecordingNeighbours m_neighbours;
    UrlConfig m_savedUrls;
};

}  // namespace webtest
