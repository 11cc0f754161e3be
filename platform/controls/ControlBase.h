// The frame under every standard control of this folder: one C++ object per control window, made at
// WM_NCCREATE, kept in the first pointer of the window's extra bytes and deleted after WM_NCDESTROY, and the
// helpers the controls share (the messages most controls answer alike, the parent's notifications and
// commands, the control font, colours asked of the parent with WM_CTLCOLOR*, the arithmetic of scroll codes).
// Internal to platform/controls; the window's own thread only.
#pragma once

#include <memory>
#include <optional>

#include "platform/base/Geometry.h"
#include "platform/base/WinTypes.h"
#include "platform/controls/CommonControls.h"
#include "platform/ui/UiTypes.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowMessages.h"

namespace ui::controls {

// The controls' own timer ids lie far from the small numbers that subclasses of the controls use for their
// timers on the same window, so that neither replaces the other's.
constexpr UINT_PTR kControlTimerBase = 0x7C00;

// Messages most controls answer alike. A control names the ones it leaves to the base (Default answers them
// the same way for every control that names them); a message it does not name goes on to DefWindowProc. A
// control that does more on one of them handles it and calls Default first.
enum CommonMessage : unsigned {
    kKeepsFont = 1u << 0,            // WM_SETFONT keeps the font and redraws when lParam asks to
    kReportsFont = 1u << 1,          // WM_GETFONT answers the kept font, the stock GUI font until one is set
    kRedrawsOnEnable = 1u << 2,      // WM_ENABLE redraws the control in its enabled or disabled look
    kPaintsOwnBackground = 1u << 3,  // WM_ERASEBKGND erases nothing: WM_PAINT covers every pixel
    kFontMessages = kKeepsFont | kReportsFont,
};
using CommonMessages = unsigned;

class ControlBase {
public:
    ControlBase(HWND hwnd, CommonMessages common) : m_hwnd(hwnd), m_common(common) {}
    virtual ~ControlBase() = default;
    ControlBase(const ControlBase&) = delete;
    ControlBase& operator=(const ControlBase&) = delete;

    // The control's message handling; unhandled messages go to Default.
    virtual LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam) = 0;

    // How many messages of the control are being handled, and whether its window has gone (ControlProc).
    struct Lifetime {
        int depth = 0;
        bool destroyed = false;
    };
    Lifetime& Life() { return m_life; }

protected:
    // The base's answer to a message the control leaves to it: the common messages the control named, else
    // DefWindowProc.
    LRESULT Default(UINT message, WPARAM wParam, LPARAM lParam);

    HWND Hwnd() const { return m_hwnd; }
    // The window that hears the control's notifications and draws its owner-drawn items: the parent, unless
    // another was set (the drop-down list of a combo box reports to the combo box).
    HWND Parent() const;
    void SetNotifyTarget(HWND target) { m_notifyTarget = target; }
    int Id() const;
    DWORD Style() const;
    CRect Client() const;

    // WM_NOTIFY to the parent with the header filled in; the parent's answer.
    LRESULT Notify(UINT code, NMHDR* header) const;
    LRESULT Notify(UINT code) const;
    // WM_COMMAND to the parent: MAKEWPARAM(id, code), lParam the control.
    void Command(WORD code) const;
    // WM_CTLCOLOR<kind> to the parent with hdc already set up with the system colours; the brush to fill the
    // background with (the parent's, or the system brush of fallbackColour).
    HBRUSH CtlColor(UINT message, HDC hdc, int fallbackColour) const;

    // The font of WM_SETFONT; the stock GUI font until one is set.
    HFONT Font() const;

    void Redraw() const;

private:
    HWND m_hwnd;
    CommonMessages m_common;
    HFONT m_font = nullptr;
    HWND m_notifyTarget = nullptr;
    Lifetime m_life;
};

// The window procedure of a control class: makes the object at WM_NCCREATE and drops it after WM_NCDESTROY.
// A parent may destroy a control from inside a notification the control sends; the object then lives on
// until the outermost message of the control has returned, so the code after the notification runs on a
// live object (its window calls fail harmlessly on the dead handle).
template <typename Control>
LRESULT ControlProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* control = reinterpret_cast<Control*>(GetWindowLongPtr(hwnd, 0));
    if (control == nullptr) {
        if (message != WM_NCCREATE) return DefWindowProc(hwnd, message, wParam, lParam);
        auto owned = std::make_unique<Control>(hwnd);
        control = owned.release();
        SetWindowLongPtr(hwnd, 0, reinterpret_cast<LONG_PTR>(control));
    }
    ControlBase::Lifetime& life = control->Life();
    if (message == WM_NCDESTROY) {
        SetWindowLongPtr(hwnd, 0, 0);
        life.destroyed = true;
    }
    ++life.depth;
    const LRESULT result = control->Handle(message, wParam, lParam);
    if (--life.depth == 0 && life.destroyed) {
        std::unique_ptr<Control> owned(control);
    }
    return result;
}

// Selects a font and the given colours into a DC for one paint and puts the old font back at the end.
class DcTextScope {
public:
    DcTextScope(HDC hdc, HFONT font);
    ~DcTextScope();
    DcTextScope(const DcTextScope&) = delete;
    DcTextScope& operator=(const DcTextScope&) = delete;

private:
    HDC m_hdc;
    HGDIOBJ m_oldFont;
};

// The groups of WM_VSCROLL / WM_HSCROLL codes a scrolling control may take; each control names the groups it
// takes, and a code outside them leaves its position where it is. SB_ENDSCROLL moves nothing and is in no
// group.
enum ScrollCodeGroup : unsigned {
    kScrollLines = 1u << 0,  // SB_LINEUP and SB_LINEDOWN (SB_LINELEFT, SB_LINERIGHT): one line
    kScrollPages = 1u << 1,  // SB_PAGEUP and SB_PAGEDOWN (SB_PAGELEFT, SB_PAGERIGHT): one page
    kScrollThumb = 1u << 2,  // SB_THUMBTRACK and SB_THUMBPOSITION: to the thumb's position
    kScrollEnds = 1u << 3,   // SB_TOP and SB_BOTTOM (SB_LEFT, SB_RIGHT): to the ends of the range
};
using ScrollCodes = unsigned;

// Where a control is scrolled to along one axis and how far its line and page steps go, in the control's own
// unit (lines, items or pixels). The range runs from min to max, the last position a scroll may reach.
struct ScrollMetrics {
    int pos = 0;
    int line = 1;
    int page = 1;
    int min = 0;
    int max = 0;
};

// The position a scroll code moves to, kept inside the range; nothing when the code is not in the taken
// groups. The thumb position is the one the code carries in HIWORD(wParam).
std::optional<int> ScrollTarget(int code, int thumbPos, const ScrollMetrics& metrics, ScrollCodes taken);

// A 3D frame (raised or sunken) of one pixel on each side, in the system's face colours.
void DrawEdge3d(HDC hdc, const RECT& rect, bool sunken);
int TextHeight(HDC hdc);

}  // namespace ui::controls
