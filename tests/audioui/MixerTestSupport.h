// The audio settings page in a plain parent, for headless tests: a fresh program folder (the default skin,
// the test sound and the interface font), the driven clock, the dialog templates, the log in the test's
// folder, and the recording parts of FakeSoundParts.h installed or not. Test thread only.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "audioui/MixerDialog.h"
#include "audioui/MixerNeighbours.h"
#include "core/Logger.h"
#include "core/UserSettings.h"
#include "coreui/InterfaceFont.h"
#include "platform/controls/CommonControls.h"
#include "platform/controls/Progress.h"
#include "platform/controls/Trackbar.h"
#include "platform/mfc/DialogTemplate.h"
#include "platform/sys/Clock.h"
#include "platform/ui/HeadlessBackend.h"
#include "platform/ui/HeadlessInput.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Painting.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowState.h"
#include "tests/audioui/FakeSoundParts.h"
#include "tests/common/TestSupport.h"
#include "tests/ui/UiTestSupport.h"

namespace mixertest {

// The area the settings dialog gives the page (its client size).
constexpr int kHostWidth = 420;
constexpr int kHostHeight = 440;

// Neighbours that record what the page asks of the render panel, the tip and the main window.
class RecordingNeighbours final : public IMixerNeighbours {
public:
    bool renderPanel = false;
    int mixInits = 0;
    int tips = 0;
    HWND main = nullptr;
    bool RenderPanelExists() override { return renderPanel; }
    void SoftWareMixInit() override { ++mixInits; }
    void DoEQSettings(std::vector<CString>& texts) override {
        // The render panel's answer: the stored custom text split at ",", as many as it holds.
        const CString stored = UserSettings::Instance()->GetMicEQSetting();
        int start = 0;
        while (start <= stored.GetLength()) {
            int comma = stored.Find(L',', start);
            if (comma < 0) comma = stored.GetLength();
            if (comma > start) texts.push_back(stored.Mid(start, comma - start));
            start = comma + 1;
        }
    }
    void ShowMicInputTip(CWnd*) override { ++tips; }
    HWND MainWindow() override { return main; }
};

class MixerPageTest : public uitest::UiTest {
protected:
    void SetUp() override {
        uitest::UiTest::SetUp();
        sys::Clock::SetDriven(1700000000000);
        (void)ui::RegisterStandardControls();
        std::string error;
        ASSERT_TRUE(LoadProgramDialogTemplates(&error)) << error;
        if (GetInterfaceFont() == nullptr) {
            ASSERT_EQ(AddPrivateFontFile((m_app.bin() / "xFont/simsun.ttc").wstring().c_str(), 0, 12), 1);
        }
        CLogger::Instance()->SetSinks(LOG_SINK_FILE);
        mixerpage::InstallNeighbours(&neighbours);
        m_host = uitest::MakeWindow(nullptr, WS_POPUP | WS_VISIBLE);
        ::SetWindowPos(m_host, nullptr, 20, 20, kHostWidth, kHostHeight, SWP_NOZORDER);
    }
    void TearDown() override {
        CMixerDialog::Release();
        uitest::Pump();
        ClearParts();
        mixerpage::InstallNeighbours(nullptr);
        if (m_host != nullptr) ::DestroyWindow(m_host);
        ui::headless::ResetInput();
        UserSettings::Release();
        // The log writes into the program folder it found when made, which goes with this case.
        CLogger::Release();
        uitest::UiTest::TearDown();
        sys::Clock::SetReal();
    }

    void InstallParts(bool withManager = true) {
        if (withManager) soundModuleManager = &manager;
        partAudio = &parts;
        partBase = &parts;
        partMixer = &parts;
        partPlayerAdv = &parts;
    }
    static void ClearParts() {
        soundModuleManager = nullptr;
        partAudio = nullptr;
        partBase = nullptr;
        partMixer = nullptr;
        partPlayerAdv = nullptr;
    }

    // Creates the page in the host, sized to the host's client area as the settings dialog does.
    CMixerDialog& OpenPage() {
        CMixerDialog* page = CMixerDialog::Instance();
        EXPECT_TRUE(page->Create(CWnd::FromHandle(m_host)));
        RECT client{};
        ::GetClientRect(m_host, &client);
        page->SetWindowPos(nullptr, 0, 0, client.right, client.bottom, SWP_NOZORDER);
        page->ShowWindow(SW_SHOW);
        uitest::Pump();
        return *page;
    }

    static std::string ReadLog() {
        std::string text;
        const std::filesystem::path folder(CLogger::Instance()->GetLogFolder().ToUtf8());
        if (!std::filesystem::exists(folder)) return text;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            if (entry.path().extension() == ".log") text += testing_support::ReadFileBytes(entry.path());
        return text;
    }

    static HWND Item(CMixerDialog& page, int id) { return ::GetDlgItem(page.m_hWnd, id); }
    static bool Visible(CMixerDialog& page, int id) { return ::IsWindowVisible(Item(page, id)) != FALSE; }
    static CString Text(HWND hwnd) {
        wchar_t buffer[512] = {};
        ::GetWindowText(hwnd, buffer, 511);
        return buffer;
    }
    static CString ComboText(CMixerDialog& page, int id) {
        const int index = static_cast<int>(::SendMessage(Item(page, id), CB_GETCURSEL, 0, 0));
        if (index < 0) return CString();
        wchar_t buffer[512] = {};
        ::SendMessage(Item(page, id), CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(buffer));
        return buffer;
    }
    static int ComboIndex(CMixerDialog& page, int id) {
        return static_cast<int>(::SendMessage(Item(page, id), CB_GETCURSEL, 0, 0));
    }
    // Chooses a combo entry as the user does: the selection, then the notification to the page.
    static void ChooseCombo(CMixerDialog& page, int id, int index) {
        ::SendMessage(Item(page, id), CB_SETCURSEL, index, 0);
        ::SendMessage(page.m_hWnd, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE),
                      reinterpret_cast<LPARAM>(Item(page, id)));
        uitest::Pump();
    }
    static void Click(CMixerDialog& page, int id) {
        ::SendMessage(page.m_hWnd, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                      reinterpret_cast<LPARAM>(Item(page, id)));
        uitest::Pump();
    }
    static void SetCheck(CMixerDialog& page, int id, bool on) {
        ::SendMessage(Item(page, id), BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0);
    }
    static int SliderPos(CMixerDialog& page, int id) {
        return static_cast<int>(::SendMessage(Item(page, id), TBM_GETPOS, 0, 0));
    }
    // The slider moved by the program, then let go: the notification the skinned slider sends on release.
    static void ReleaseSlider(CMixerDialog& page, int id, int pos) {
        ::SendMessage(Item(page, id), TBM_SETPOS, TRUE, pos);
        NMHDR header{};
        header.hwndFrom = Item(page, id);
        header.idFrom = static_cast<UINT_PTR>(id);
        header.code = NM_RELEASEDCAPTURE;
        ::SendMessage(page.m_hWnd, WM_NOTIFY, header.idFrom, reinterpret_cast<LPARAM>(&header));
        uitest::Pump();
    }
    static CRect ClientRectOf(CMixerDialog& page, HWND hwnd) {
        CRect rect;
        ::GetWindowRect(hwnd, &rect);
        page.ScreenToClient(&rect);
        return rect;
    }

    testing_support::AppFolder
        m_app;  // before the logger and the settings, so both live in the test's folder
    FakeParts parts;
    FakeManager manager;
    RecordingNeighbours neighbours;
    HWND m_host = nullptr;
};

}  // namespace mixertest
