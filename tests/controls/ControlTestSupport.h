// A fixture for the control tests: the standard classes registered, a visible top-level parent window that
// records the WM_COMMAND and WM_NOTIFY it gets (and lets a test answer them), the driven clock, and helpers
// that click, drag and type at a control as a user would. Test thread only.
#pragma once

#include <functional>
#include <ostream>
#include <vector>

#include "platform/controls/CommonControls.h"
#include "platform/sys/Clock.h"
#include "platform/ui/HeadlessBackend.h"
#include "platform/ui/HeadlessInput.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Painting.h"
#include "platform/ui/WindowGeometry.h"
#include "tests/ui/UiTestSupport.h"

namespace controltest {

struct CommandNote {
    int id;
    WORD code;
};

// One message the parent got from a control: the message, its code (the notification or scroll code) and,
// for scroll messages, the position in HIWORD(wParam).
struct Event {
    UINT message;
    UINT code;
    int pos;
    bool operator==(const Event&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Event& e) {
    return out << "{" << e.message << ", " << static_cast<int>(e.code) << ", " << e.pos << "}";
}

class ControlTest : public uitest::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        sys::Clock::SetDriven(1700000000000, 1000);
        ASSERT_TRUE(ui::RegisterStandardControls());
        m_parent = CreateWindowEx(0, uitest::kClassName, L"parent", WS_POPUP | WS_VISIBLE, 0, 0, 640, 480,
                                  nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(m_parent, nullptr);
        uitest::Recorder::Get().On(m_parent, WM_COMMAND, [this](HWND, WPARAM w, LPARAM) -> LRESULT {
            commands.push_back({LOWORD(w), HIWORD(w)});
            events.push_back({WM_COMMAND, HIWORD(w), 0});
            return 0;
        });
        uitest::Recorder::Get().On(m_parent, WM_NOTIFY, [this](HWND, WPARAM, LPARAM l) -> LRESULT {
            auto* header = reinterpret_cast<NMHDR*>(l);
            notes.push_back(header->code);
            if (header->code != NM_CUSTOMDRAW) events.push_back({WM_NOTIFY, header->code, 0});
            return onNotify ? onNotify(header) : 0;
        });
        for (UINT scroll : {WM_HSCROLL, WM_VSCROLL}) {
            uitest::Recorder::Get().On(m_parent, scroll, [this, scroll](HWND, WPARAM w, LPARAM) -> LRESULT {
                events.push_back({scroll, LOWORD(w), static_cast<int>(HIWORD(w))});
                return 0;
            });
        }
    }
    void TearDown() override {
        if (IsWindow(m_parent)) DestroyWindow(m_parent);
        ui::headless::ResetInput();
        UiTest::TearDown();
        sys::Clock::SetReal();
    }

    HWND Parent() const { return m_parent; }

    HWND Make(const wchar_t* cls, const wchar_t* text, DWORD style, int x, int y, int w, int h, int id) {
        return CreateWindowEx(0, cls, text, WS_CHILD | WS_VISIBLE | style, x, y, w, h, m_parent,
                              reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
    }

    static POINT ToScreen(HWND hwnd, int x, int y) {
        POINT p{x, y};
        ClientToScreen(hwnd, &p);
        return p;
    }
    static void MoveTo(HWND hwnd, int x, int y) {
        const POINT p = ToScreen(hwnd, x, y);
        ui::headless::MouseMove(p.x, p.y);
    }
    static void ClickAt(HWND hwnd, int x, int y) {
        MoveTo(hwnd, x, y);
        ui::headless::Click();
        uitest::Pump();
    }
    static void DoubleClickAt(HWND hwnd, int x, int y) {
        MoveTo(hwnd, x, y);
        ui::headless::Click();
        ui::headless::Click();
        uitest::Pump();
    }
    static void Press(int key) {
        ui::headless::PressKey(key);
        uitest::Pump();
    }
    static void Type(const std::wstring& text) {
        ui::headless::TypeText(text);
        uitest::Pump();
    }
    // Paints whatever waits and reads a pixel of the window's client area.
    static COLORREF PixelAt(HWND hwnd, int x, int y) {
        uitest::Pump();
        return ui::headless::WindowPixel(hwnd, x, y);
    }

    std::vector<WORD> CommandCodes(int id) const {
        std::vector<WORD> out;
        for (const CommandNote& note : commands) {
            if (note.id == id) out.push_back(note.code);
        }
        return out;
    }
    int CountNotes(UINT code) const {
        int count = 0;
        for (UINT note : notes) count += note == code ? 1 : 0;
        return count;
    }
    void ClearNotes() {
        commands.clear();
        notes.clear();
        events.clear();
    }

    std::vector<CommandNote> commands;
    std::vector<UINT> notes;
    std::vector<Event> events;
    std::function<LRESULT(NMHDR*)> onNotify;

private:
    HWND m_parent = nullptr;
};

}  // namespace controltest
