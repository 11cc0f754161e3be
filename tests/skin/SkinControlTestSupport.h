// A fixture for the skinned control tests: a visible top-level parent at the screen's origin (its messages
// recorded), a skin folder written by the test with flat-coloured pictures whose every part has a colour of
// its own, and helpers for the commands and notifications the parent received. Test thread only.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/controls/CommonControls.h"
#include "platform/sys/Clock.h"
#include "platform/ui/HeadlessBackend.h"
#include "platform/ui/HeadlessInput.h"
#include "platform/ui/WindowGeometry.h"
#include "platform/ui/WindowState.h"
#include "tests/common/TestSupport.h"
#include "tests/skin/SkinTestSupport.h"
#include "tests/ui/UiTestSupport.h"

namespace skintest {

// A flat colour per picture part, as 0xAARRGGBB and as the COLORREF the screen shows.
constexpr std::uint32_t kCellColours[4] = {0xFF20A040, 0xFFC03020, 0xFF6070E0, 0xFFE0C010};
constexpr std::uint32_t kTrackStart = 0xFF102030, kTrackMiddle = 0xFF405060, kTrackEnd = 0xFF708090;
constexpr std::uint32_t kFillStart = 0xFFA01010, kFillMiddle = 0xFFC04040, kFillEnd = 0xFFE07070;
constexpr std::uint32_t kThumbNormal = 0xFF10C0C0, kThumbDown = 0xFF1010F0;
constexpr std::uint32_t kMagenta = 0xFFFF00FF;
constexpr int kMark = 12;      // check and radio cells
constexpr int kPicture = 20;   // track pictures along the slider
constexpr int kThickness = 8;  // track pictures across the slider
constexpr int kCap = 3;        // fixed ends of the tracks
constexpr int kThumb = 6;      // thumb along and across

class SkinControlTest : public uitest::UiTest {
protected:
    void SetUp() override {
        uitest::UiTest::SetUp();
        sys::Clock::SetDriven(1700000000000);
        (void)ui::RegisterStandardControls();
        m_parent = uitest::MakeWindow(nullptr, WS_POPUP | WS_VISIBLE);
        ASSERT_NE(m_parent, nullptr);
        SetWindowPos(m_parent, nullptr, 0, 0, 300, 200, SWP_NOZORDER);
        m_parentWnd.Attach(m_parent);
        WriteSkin();
    }
    void TearDown() override {
        m_parentWnd.Detach();
        DestroyWindow(m_parent);
        ui::headless::ResetInput();
        uitest::UiTest::TearDown();
        sys::Clock::SetReal();
    }

    // The test skin: [Buttons] pictures, [GroupBox] colours, [SliderCtrl] and [ProgressCtrl] pictures.
    void WriteSkin() {
        const auto cells = [](std::uint32_t corner) {
            return [corner](int x, int y) {
                if (corner != 0 && x % kMark == 0 && y == 0) return corner;
                return kCellColours[x / kMark];
            };
        };
        WritePicture(m_dir / "Check.bmp", 4 * kMark, kMark, cells(0));
        WritePicture(m_dir / "Radio.bmp", 4 * kMark, kMark, cells(kMagenta));
        const auto track = [](bool vertical, std::uint32_t start, std::uint32_t middle, std::uint32_t end) {
            return [=](int x, int y) {
                const int along = vertical ? y : x;
                return along < kCap ? start : along >= kPicture - kCap ? end : middle;
            };
        };
        WritePicture(m_dir / "Track.bmp", kPicture, kThickness,
                     track(false, kTrackStart, kTrackMiddle, kTrackEnd));
        WritePicture(m_dir / "Fill.bmp", kPicture, kThickness,
                     track(false, kFillStart, kFillMiddle, kFillEnd));
        WritePicture(m_dir / "TrackV.bmp", kThickness, kPicture,
                     track(true, kTrackStart, kTrackMiddle, kTrackEnd));
        WritePicture(m_dir / "FillV.bmp", kThickness, kPicture,
                     track(true, kFillStart, kFillMiddle, kFillEnd));
        WritePicture(m_dir / "Thumb.bmp", kThumb, kThumb, [](int, int) { return kThumbNormal; });
        WritePicture(m_dir / "ThumbDown.bmp", kThumb, kThumb, [](int, int) { return kThumbDown; });
        // The check picture's value carries a folder part: only its file name counts.
        WriteIni(
            "skin.ini",
            "[Buttons]\nButtonNormalText=255\nButtonDisableText=65280\nCheckButton=C:\\elsewhere\\Check.bmp\n"
            "RadioButton=Radio.bmp\n[GroupBox]\nTextColor=16711680\nLineColor=32896\n"
            "[SliderCtrl]\nSliderCtrlBmp1=Track.bmp\nSliderCtrlBmp2=Fill.bmp\nSliderCtrlVERTBmp1=TrackV.bmp\n"
            "SliderCtrlVERTBmp2=FillV.bmp\nSliderThumbNormalBmp=Thumb.bmp\nSliderThumbDownBmp=ThumbDown.bmp\n"
            "SliderCtrlStart=3\nSliderCtrlEnd=3\n"
            "[ProgressCtrl]\nProgressCtrlBmp1=Track.bmp\nProgressCtrlBmp2=Fill.bmp\nProgressCtrlStart=3\n"
            "ProgressCtrlEnd=3\n");
    }
    std::wstring WriteIni(const std::string& name, const std::string& text) {
        testing_support::WriteFileBytes(m_dir / name, text);
        return (m_dir / name).wstring();
    }
    std::wstring Ini() const { return (m_dir / "skin.ini").wstring(); }

    // WM_COMMAND from the control with this id and window, as the skinned controls send it.
    int Commands(int id, HWND control) const {
        int count = 0;
        for (const uitest::Call& call : uitest::Recorder::Get().Calls())
            if (call.hwnd == m_parent && call.message == WM_COMMAND && LOWORD(call.wParam) == id &&
                call.lParam == reinterpret_cast<LPARAM>(control))
                ++count;
        return count;
    }
    // Records the notification codes the parent receives while the header still exists.
    void RecordNotifications() {
        uitest::Recorder::Get().On(m_parent, WM_NOTIFY, [this](HWND, WPARAM, LPARAM l) -> LRESULT {
            const auto* header = reinterpret_cast<const NMHDR*>(l);
            m_notifications.push_back(static_cast<int>(header->code));
            return 0;
        });
    }
    static COLORREF Pixel(HWND hwnd, int x, int y) {
        uitest::Pump();
        return ui::headless::WindowPixel(hwnd, x, y);
    }
    // Mouse input at a point of a window's client area.
    static void MoveTo(HWND hwnd, int x, int y) {
        POINT p{x, y};
        ClientToScreen(hwnd, &p);
        ui::headless::MouseMove(p.x, p.y);
        uitest::Pump();
    }

    testing_support::TempDir m_dir;
    HWND m_parent = nullptr;
    CWnd m_parentWnd;
    std::vector<int> m_notifications;
};

}  // namespace skintest
