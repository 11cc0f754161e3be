// Test support for the settings window and its pages: the skinned-dialog fixture (program folder with the
// default skin, driven clock, templates, font) with the settings neighbours replaced by a recording fake, a
// main window that answers WM_USER_CLOSE_SETTINGS as the real one does (destroy and release the settings
// window), a pump that lets windows pre-translate their input as the program's loop does, and the
// registry's capture-filter keys the camera name lives in. Test thread only.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "audioui/MixerDialog.h"
#include "audioui/MixerNeighbours.h"
#include "core/Logger.h"
#include "core/UserSettings.h"
#include "interfaces/MainWindowMessages.h"
#include "platform/base/LastError.h"
#include "platform/sys/Registry.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/VirtualKeys.h"
#include "platform/ui/WindowState.h"
#include "settingsui/BaseSettingsDlg.h"
#include "settingsui/SetShortCutDlg.h"
#include "settingsui/SettingsDlg.h"
#include "settingsui/SettingsNeighbours.h"
#include "tests/common/BuildPaths.h"
#include "tests/skin/SkinUiFixture.h"

namespace settingstest {

inline std::string RenderPath(const std::string& name) {
    const std::filesystem::path dir(testing_support::SkinRenderDir());
    std::filesystem::create_directories(dir);
    return (dir / name).string();
}

// The places the capture filter's registration keeps its display name.
inline const wchar_t* const kCameraKeys[] = {
    L"CLSID\\{083863F1-70DE-11D0-BD40-00A0C911CE86}\\Instance\\{47B2178B-6E4A-49b4-9860-9B1836990CA9}",
    L"CLSID\\{47B2178B-6E4A-49b4-9860-9B1836990CA9}",
    L"CLSID\\{860BB310-5D01-11D0-BD3B-00A0C911CE86}\\Instance\\ZAQOVI",
};

class FakeSettingsNeighbours final : public ISettingsNeighbours {
public:
    HWND main = nullptr;
    std::vector<int> closeBehaviours;
    std::vector<CString> pickerStarts;
    // The picker's answer: a folder, or nothing (cancelled).
    std::optional<CString> pickAnswer;
    CString helpUrl = L"https://help.example.test/camera";

    HWND MainWindow() override { return main; }
    void SetMainCloseToMinimize(int closeMinimizes) override { closeBehaviours.push_back(closeMinimizes); }
    bool PickFolder(CWnd*, const CString& initial, CString& chosen) override {
        pickerStarts.push_back(initial);
        if (!pickAnswer) return false;
        chosen = *pickAnswer;
        return true;
    }
    CString HelpLinkUrl() override { return helpUrl; }
};

class SettingsUiTest : public skintest::SkinUiTest {
protected:
    void SetUp() override {
        skintest::SkinUiTest::SetUp();
        ui::headless::SetScreenSize(1024, 768);
        CLogger::Instance()->SetSinks(LOG_SINK_FILE);
        for (const HKEY root : {HKEY_CURRENT_USER, HKEY_CLASSES_ROOT, HKEY_LOCAL_MACHINE}) {
            std::error_code ignored;
            std::filesystem::remove(std::filesystem::path(sys::RegistryStorePath(root).ToUtf8()), ignored);
        }
        m_main = uitest::MakeWindow(nullptr, WS_POPUP);
        neighbours.main = m_main;
        settingspages::InstallNeighbours(&neighbours);
        uitest::Recorder::Get().On(m_main, mainwnd::WM_USER_CLOSE_SETTINGS,
                                   [](HWND, WPARAM, LPARAM) -> LRESULT {
                                       if (CSettingsDlg::Exists() != 0) {
                                           CSettingsDlg::Instance()->DestroyWindow();
                                           CSettingsDlg::Release();
                                       }
                                       return 0;
                                   });
    }
    void TearDown() override {
        if (CSettingsDlg::Exists() != 0) {
            CSettingsDlg::Instance()->DestroyWindow();
            CSettingsDlg::Release();
        }
        CBaseSettingsDlg::Release();
        CSetShortCutDlg::Release();
        CMixerDialog::Release();
        PumpInput();
        settingspages::InstallNeighbours(nullptr);
        if (m_main != nullptr) ::DestroyWindow(m_main);
        UserSettings::Release();
        // The log writes into the program folder it found when made, which goes with this case.
        CLogger::Release();
        skintest::SkinUiTest::TearDown();
    }

    // The main window's way of opening: made and shown, or hidden and shown again; then the opener's message.
    CSettingsDlg& Open(UINT message = WM_COMMAND, WPARAM wParam = settingsid::kBaseTab) {
        if (CSettingsDlg::Exists() == 0) {
            CSettingsDlg* settings = CSettingsDlg::Instance();
            EXPECT_TRUE(settings->Create(CWnd::FromHandle(::GetDesktopWindow())));
            settings->ShowWindow(SW_SHOWNORMAL);
        } else {
            CSettingsDlg::Instance()->ShowWindow(SW_HIDE);
            CSettingsDlg::Instance()->ShowWindow(SW_SHOWNORMAL);
        }
        CSettingsDlg& settings = *CSettingsDlg::Instance();
        ::PostMessage(settings.m_hWnd, message, wParam, 0);
        PumpInput();
        return settings;
    }

    // The program's loop: each message is offered to the windows' PreTranslateMessage first.
    static void PumpInput() {
        MSG msg;
        for (int round = 0; round < 1000 && ::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE); ++round) {
            if (msg.message == WM_QUIT) break;
            if (CWnd::WalkPreTranslateTree(nullptr, &msg)) continue;
            ::TranslateMessage(&msg);
            ::DispatchMessage(&msg);
        }
    }

    int Closes() const { return uitest::Recorder::Get().Count(m_main, mainwnd::WM_USER_CLOSE_SETTINGS); }

    static CString Text(HWND window) {
        wchar_t buffer[1024] = {};
        ::GetWindowText(window, buffer, 1023);
        return buffer;
    }

    // The capture filter's keys as its registration leaves them, with name in each.
    static void RegisterCamera(const CString& name) {
        for (const wchar_t* key : kCameraKeys) {
            for (const HKEY root : {HKEY_CLASSES_ROOT, HKEY_LOCAL_MACHINE}) {
                const CString path =
                    root == HKEY_CLASSES_ROOT ? CString(key) : CString(L"SOFTWARE\\Classes\\") + key;
                HKEY opened = nullptr;
                ASSERT_EQ(RegCreateKey(root, path, &opened), ERROR_SUCCESS);
                const std::wstring& text = name.str();
                const wchar_t* valueName = CString(key).Find(L"Instance") >= 0 ? L"FriendlyName" : nullptr;
                ASSERT_EQ(
                    RegSetValueEx(opened, valueName, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                                  static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t))),
                    ERROR_SUCCESS);
                RegCloseKey(opened);
            }
        }
    }

    FakeSettingsNeighbours neighbours;
    HWND m_main = nullptr;
};

}  // namespace settingstest
