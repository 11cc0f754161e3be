// Shared pieces of the effect-page tests: a program folder with the default skin and the sample effects, the
// driven clock, the dialog templates and the interface font; a visible parent window whose notifications are
// passed back to the control that sent them (as a page would); small picture files; reading a bitmap's
// pixels. Test thread only.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/Paths.h"
#include "core/StringTable.h"
#include "core/UserSettings.h"
#include "coreui/InterfaceFont.h"
#include "effectpanels/PanelNeighbours.h"
#include "platform/controls/CommonControls.h"
#include "platform/gdi/Bitmaps.h"
#include "platform/mfc/CWnd.h"
#include "platform/mfc/DialogTemplate.h"
#include "platform/sys/Clock.h"
#include "platform/ui/HeadlessBackend.h"
#include "platform/ui/HeadlessInput.h"
#include "platform/ui/Painting.h"
#include "platform/ui/WindowState.h"
#include "skin/MessageBoxEx.h"
#include "tests/common/TestSupport.h"
#include "tests/effectpanels/RecordingEffectPanel.h"
#include "tests/skin/SkinTestSupport.h"
#include "tests/ui/UiTestSupport.h"

namespace paneltest {

namespace fs = std::filesystem;

inline CString Wide(const fs::path& path) {
    return CString(path.string().c_str());
}

// A picture file of one colour (0xRRGGBB), PNG or BMP.
inline std::vector<std::uint8_t> PictureBytes(int w, int h, std::uint32_t rgb, bool png = true) {
    return skintest::EncodePicture(
        w, h, [rgb](int, int) { return 0xFF000000u | rgb; }, png);
}

inline void WriteBytes(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
    testing_support::WriteFileBytes(path, std::string(bytes.begin(), bytes.end()));
}

// The top-left pixel and the size of a bitmap.
struct BitmapProbe {
    int width = 0, height = 0;
    COLORREF first = 0;
};
inline BitmapProbe Probe(HBITMAP bitmap) {
    BitmapProbe probe;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    if (GetDIBits(nullptr, bitmap, 0, 0, nullptr, &info, DIB_RGB_COLORS) == 0) return probe;
    probe.width = info.bmiHeader.biWidth;
    probe.height = std::abs(info.bmiHeader.biHeight);
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biHeight = -probe.height;
    std::vector<std::uint8_t> pixels(std::size_t(probe.width) * std::size_t(probe.height) * 4);
    GetDIBits(nullptr, bitmap, 0, UINT(probe.height), pixels.data(), &info, DIB_RGB_COLORS);
    probe.first = RGB(pixels[2], pixels[1], pixels[0]);
    return probe;
}

class PanelTest : public uitest::UiTest {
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
        m_trash = m_app.root() / "trash-home";
        fs::create_directories(m_trash);
        setenv("XDG_DATA_HOME", m_trash.c_str(), 1);
        UserSettings::Instance()->Load();
        PanelNeighbours::Install(&effectpanel_test::Recorder());
        effectpanel_test::Recorder().Reset();
        m_parent = uitest::MakeWindow(nullptr, WS_POPUP | WS_VISIBLE);
        ASSERT_NE(m_parent, nullptr);
        SetWindowPos(m_parent, nullptr, 0, 0, 480, 360, SWP_NOZORDER);
        m_parentWnd.Attach(m_parent);
        // The page passes the list's notifications back to it, as a class-library parent does.
        uitest::Recorder::Get().On(m_parent, WM_NOTIFY, [](HWND, WPARAM w, LPARAM l) -> LRESULT {
            LRESULT result = 0;
            CWnd::ReflectChildNotify(reinterpret_cast<NMHDR*>(l)->hwndFrom, WM_NOTIFY, w, l, &result);
            return result;
        });
    }
    void TearDown() override {
        m_parentWnd.Detach();
        if (IsWindow(m_parent)) DestroyWindow(m_parent);
        CMessageBoxEx::SetAutoAnswer(nullptr);
        UserSettings::Release();
        ui::headless::ResetInput();
        unsetenv("XDG_DATA_HOME");
        uitest::UiTest::TearDown();
        sys::Clock::SetReal();
    }
    // Messages the parent received, as (wParam, lParam).
    std::vector<std::pair<WPARAM, LPARAM>> ParentCalls(UINT message) const {
        std::vector<std::pair<WPARAM, LPARAM>> out;
        for (const uitest::Call& c : uitest::Recorder::Get().Calls())
            if (c.hwnd == m_parent && c.message == message) out.emplace_back(c.wParam, c.lParam);
        return out;
    }
    // Answers every message box with this button and keeps its text.
    void AnswerBoxes(int button) {
        CMessageBoxEx::SetAutoAnswer([this, button](CMessageBoxEx& box) {
            m_boxTexts.push_back(box.GetText());
            box.PressButton(button);
        });
    }
    static void MoveTo(HWND hwnd, int x, int y) {
        POINT p{x, y};
        ClientToScreen(hwnd, &p);
        ui::headless::MouseMove(p.x, p.y);
        uitest::Pump();
    }

    testing_support::AppFolder m_app;
    fs::path m_trash;
    HWND m_parent = nullptr;
    CWnd m_parentWnd;
    std::vector<CString> m_boxTexts;
};

}  // namespace paneltest
