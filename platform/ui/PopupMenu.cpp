// TrackPopupMenu: a cascade of popup windows, one per open menu level, and the nested loop that runs them.
// The first popup holds the mouse capture, so every mouse message comes to it, and the display's pointer and
// keyboard (a menu opened from the tray has the pointer on another program's window); keys are taken from the
// loop before they reach the focus window.
#include <algorithm>
#include <cwctype>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/base/LastError.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/TextLayout.h"
#include "platform/ui/Backend.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Menu.h"
#include "platform/ui/MenuStore.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Mouse.h"
#include "platform/ui/OwnerDraw.h"
#include "platform/ui/Painting.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/UiError.h"
#include "platform/ui/VirtualKeys.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowClass.h"
#include "platform/ui/WindowGeometry.h"
#include "platform/ui/WindowMessages.h"
#include "platform/ui/WindowState.h"
#include "platform/ui/WindowStyles.h"

using ui::detail::MenuItem;

namespace {

// Windows gives its own menu windows this class name, so code that looks a menu window up by class
// finds these popups under it too.
constexpr const wchar_t* kPopupClass = L"#32768";
// Layout in pixels: a row is the check column, the label, then the arrow column, and the border
// runs around all rows. Open measures with these values and DrawOne draws with the same ones, so a
// change to one moves both.
constexpr int kBorder = 2;
constexpr int kCheckSpace = 20;
constexpr int kArrowSpace = 18;
constexpr int kSeparatorHeight = 8;
constexpr int kAcceleratorGap = 24;

// Right and bottom edges are outside, so two rows that share an edge never both claim a point:
// with rows 2..21 and 21..40, y = 21 belongs to the second only.
bool Inside(const RECT& r, POINT p) {
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

// True only when the two rectangles share at least one pixel; touching edges or an empty rectangle
// give false.
bool Overlaps(const RECT& a, const RECT& b) {
    return std::max(a.left, b.left) < std::min(a.right, b.right) &&
           std::max(a.top, b.top) < std::min(a.bottom, b.bottom);
}

bool IsSeparator(const MenuItem& item) {
    return (item.type & MFT_SEPARATOR) != 0;
}

// Either flag makes an item inactive. Such an item can still be highlighted, but Choose and
// OpenSubMenu refuse it.
bool IsInactive(const MenuItem& item) {
    return (item.state & (MF_GRAYED | MF_DISABLED)) != 0;
}

struct PlacedItem {
    MenuItem item;
    RECT rect{};  // client coordinates of the level's window
};

// One open popup. The items are copies taken when it opened, so selected stays a valid index into
// them (or -1 for no highlight) even if the owner edits the menu meanwhile. The window has no
// frame, so screen minus its top-left corner gives client coordinates, which LevelAt relies on.
struct Level {
    HMENU menu = nullptr;
    HWND window = nullptr;
    std::vector<PlacedItem> items;
    int selected = -1;
    RECT screen{};
};

// Set only while the owner handles WM_MEASUREITEM, as that message names the item but not its
// menu; ui::MenuBeingMeasured hands it out.
thread_local HMENU t_measuring = nullptr;

class Tracker;
// The menu running on this thread, null when there is none. PopupProc reaches its tracker through
// it, and TrackPopupMenuEx takes a non-null value as a sign that a menu is already open.
thread_local Tracker* t_tracker = nullptr;

LRESULT PopupProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// Registers the class on first use; later openings find it through GetClassInfo, which fills wc
// only to answer the question.
bool RegisterPopupClass() {
    WNDCLASS wc;
    if (GetClassInfo(nullptr, kPopupClass, &wc)) return true;
    wc = WNDCLASS{};
    wc.style = CS_SAVEBITS | CS_DBLCLKS;
    wc.lpfnWndProc = PopupProc;
    wc.lpszClassName = kPopupClass;
    return RegisterClass(&wc) != 0;
}

// Runs one menu from opening to closing. Run pumps messages; keys go straight to HandleKey, while
// mouse and paint messages come back through PopupProc. Both paths end in Select, OpenSubMenu,
// Choose or Dismiss, and the last two only set m_done, so windows are torn down in one place,
// Finish. The first level stays open for the whole loop: only Finish calls CloseFrom(0), so
// m_levels.back() is valid for every handler.
class Tracker {
public:
    Tracker(HWND owner, UINT flags) : m_owner(owner), m_flags(flags) {}

    bool Notify() const { return !(m_flags & TPM_NONOTIFY); }

    // Returns the chosen item's id, or 0 when the menu was dismissed or could not open. The owner
    // hears WM_ENTERMENULOOP first and WM_EXITMENULOOP last on each of these paths, because the
    // failure path goes through Finish too.
    INT_PTR Run(HMENU menu, int x, int y, const RECT* exclude) {
        if (Notify()) {
            SendMessage(m_owner, WM_ENTERMENULOOP, TRUE, 0);
            SendMessage(m_owner, WM_INITMENU, reinterpret_cast<WPARAM>(menu), 0);
        }
        if (!Open(menu, x, y, m_flags, exclude, 0)) {
            Finish();
            return 0;
        }
        // Read after Open, so an activation change made by the owner while it prepares the menu
        // does not count. The popup itself does not take the activation (WS_EX_NOACTIVATE,
        // SW_SHOWNA), so a difference later means another window did.
        const HWND activeAtStart = GetActiveWindow();
        MSG msg;
        while (!m_done) {
            if (GetActiveWindow() != activeAtStart) break;  // another window took the activation
            if (!IsWindow(m_owner)) break;
            // No window filter: the thread's other windows go on getting their paints, timers and
            // posted messages while the menu is open.
            const BOOL got = GetMessage(&msg, nullptr, 0, 0);
            if (got == 0) {
                // WM_QUIT was taken out of the queue by this loop, so it is posted again with its
                // exit code; otherwise the caller's own message loop would never end.
                PostQuitMessage(static_cast<int>(msg.wParam));
                break;
            }
            if (got == -1) break;
            if (HandleKey(msg)) continue;
            DispatchMessage(&msg);
        }
        Finish();
        return m_result;
    }

    // Only raises the flag, so it may be called from inside a window procedure or a message
    // handler; Run sees it before it fetches the next message.
    void Dismiss() { m_done = true; }

    bool Owns(HWND hwnd) const {
        return std::any_of(m_levels.begin(), m_levels.end(),
                           [&](const std::unique_ptr<Level>& level) { return level->window == hwnd; });
    }

    // BeginPaint runs even when no level matches the window, since it is what empties the update
    // region; without it WM_PAINT would keep coming back.
    void Paint(HWND hwnd) {
        Level* level = LevelOf(hwnd);
        PAINTSTRUCT paint;
        HDC hdc = BeginPaint(hwnd, &paint);
        if (!hdc) return;
        if (level) {
            RECT client{};
            GetClientRect(hwnd, &client);
            // The background is filled before any row is drawn, and BeginPaint's DC clips the fill
            // to the update region. Rows outside rcPaint are skipped, so moving the highlight
            // redraws two rows, not the whole menu.
            FillRect(hdc, &client, GetSysColorBrush(COLOR_MENU));
            FrameRect(hdc, &client, GetSysColorBrush(COLOR_BTNSHADOW));
            for (int i = 0; i < static_cast<int>(level->items.size()); ++i) {
                if (Overlaps(level->items[static_cast<std::size_t>(i)].rect, paint.rcPaint)) {
                    DrawOne(hdc, *level, i, ODA_DRAWENTIRE);
                }
            }
        }
        EndPaint(hwnd, &paint);
    }

    // Mouse messages come to the first level's window (it holds the capture), in its client coordinates.
    void OnMouse(HWND hwnd, UINT message, LPARAM lParam) {
        // The coordinates are signed: with the capture held, a pointer left of or above the first
        // level gives negative values. They become screen coordinates so that one point can be
        // tested against every level.
        POINT screen{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        ClientToScreen(hwnd, &screen);
        int item = -1;
        const int li = LevelAt(screen, &item);
        switch (message) {
            case WM_MOUSEMOVE:
                if (li < 0) {
                    Level& deepest = *m_levels.back();
                    // Off the menu, the deepest level loses its highlight unless the highlighted
                    // item leads to a submenu; that one stays marked.
                    if (deepest.selected >= 0 && !SubMenuOf(deepest, deepest.selected))
                        Select(m_levels.size() - 1, -1, true);
                } else {
                    Hover(static_cast<std::size_t>(li), item);
                }
                break;
            case WM_LBUTTONDOWN:
            case WM_RBUTTONDOWN:
            case WM_LBUTTONDBLCLK:
            case WM_RBUTTONDBLCLK:
                // A press outside every level closes the menu. A press on an item only highlights
                // it, as the choice is made when the button is released.
                if (li < 0) {
                    Dismiss();
                } else {
                    Hover(static_cast<std::size_t>(li), item);
                }
                break;
            case WM_LBUTTONUP:
            case WM_RBUTTONUP:
                // The right button chooses only with TPM_RIGHTBUTTON. A release outside the levels
                // does nothing, so letting go of the button that opened the menu does not close
                // it.
                if (message == WM_RBUTTONUP && !(m_flags & TPM_RIGHTBUTTON)) break;
                if (li >= 0 && item >= 0) Choose(static_cast<std::size_t>(li), item);
                break;
            default:
                break;
        }
    }

private:
    Level* LevelOf(HWND hwnd) {
        for (auto& level : m_levels) {
            if (level->window == hwnd) return level.get();
        }
        return nullptr;
    }

    // The deepest level under a screen point and the item there (-1 between items); -1 outside every level.
    int LevelAt(POINT screen, int* item) {
        // Searched from the deepest level up, because a submenu overlaps its parent's edge and
        // lies on top there. A point on a level's border is on that level but on no item.
        for (int li = static_cast<int>(m_levels.size()) - 1; li >= 0; --li) {
            const Level& level = *m_levels[static_cast<std::size_t>(li)];
            if (!Inside(level.screen, screen)) continue;
            const POINT local{screen.x - level.screen.left, screen.y - level.screen.top};
            *item = -1;
            for (std::size_t i = 0; i < level.items.size(); ++i) {
                if (Inside(level.items[i].rect, local)) *item = static_cast<int>(i);
            }
            return li;
        }
        *item = -1;
        return -1;
    }

    static HMENU SubMenuOf(const Level& level, int item) {
        if (item < 0 || static_cast<std::size_t>(item) >= level.items.size()) return nullptr;
        return level.items[static_cast<std::size_t>(item)].item.subMenu;
    }

    // Measures the items (asking the owner for owner-drawn ones), places them and shows the level's window.
    bool Open(HMENU menu, int x, int y, UINT align, const RECT* exclude, int indexInParent) {
        if (Notify()) {
            // Sent before the snapshot is taken, so items the owner adds, removes or grays in its
            // handler are the ones shown.
            SendMessage(m_owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu),
                        MAKELPARAM(static_cast<WORD>(indexInParent), FALSE));
        }
        std::optional<ui::detail::MenuSnapshot> snapshot = ui::detail::SnapshotMenu(menu);
        if (!snapshot || snapshot->items.empty()) return false;
        auto level = std::make_unique<Level>();
        level->menu = menu;
        HDC measure = CreateCompatibleDC(nullptr);
        HGDIOBJ oldFont = SelectObject(measure, GetStockObject(DEFAULT_GUI_FONT));
        int width = 0;
        int y0 = kBorder;
        for (MenuItem& item : snapshot->items) {
            int itemWidth = 0;
            int itemHeight = GetSystemMetrics(SM_CYMENU);
            // Tested before the separator case, so an owner-drawn separator gets its size from the
            // owner.
            if (item.type & MFT_OWNERDRAW) {
                MEASUREITEMSTRUCT mis;
                mis.CtlType = ODT_MENU;
                mis.itemID = item.id;
                // The usual row height goes in as a starting value, so an owner that sets only the
                // width keeps it.
                mis.itemHeight = static_cast<UINT>(itemHeight);
                mis.itemData = item.data;
                t_measuring = menu;
                SendMessage(m_owner, WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&mis));
                t_measuring = nullptr;
                itemWidth = static_cast<int>(mis.itemWidth);
                itemHeight = static_cast<int>(mis.itemHeight);
            } else if (IsSeparator(item)) {
                itemHeight = kSeparatorHeight;
            } else {
                // A tab splits the label from the accelerator text. Without one, find returns npos
                // and substr(0, npos) is the whole text.
                const std::size_t tab = item.text.find(L'\t');
                const std::wstring label = item.text.substr(0, tab);
                RECT r{};
                DrawText(measure, label.c_str(), static_cast<int>(label.size()), &r,
                         DT_SINGLELINE | DT_CALCRECT);
                itemWidth = kCheckSpace + (r.right - r.left) + kArrowSpace;
                if (tab != std::wstring::npos) {
                    const std::wstring accel = item.text.substr(tab + 1);
                    RECT a{};
                    DrawText(measure, accel.c_str(), static_cast<int>(accel.size()), &a,
                             DT_SINGLELINE | DT_CALCRECT);
                    // A label 60 wide with an accelerator 40 wide needs 20 + 60 + 18 + 24 + 40 =
                    // 162; if that is the widest row, the window is 166 wide with both borders.
                    itemWidth += kAcceleratorGap + (a.right - a.left);
                }
                itemHeight = std::max(itemHeight, static_cast<int>(r.bottom - r.top) + 4);
            }
            width = std::max(width, itemWidth);
            PlacedItem placed;
            // The right edge is a placeholder until the widest row is known. A negative height
            // from the owner counts as 0, so rows never run upwards.
            placed.rect = RECT{kBorder, y0, kBorder, y0 + std::max(0, itemHeight)};
            // The item is moved from only here, after its last use for measuring.
            placed.item = std::move(item);
            level->items.push_back(std::move(placed));
            y0 += std::max(0, itemHeight);
        }
        SelectObject(measure, oldFont);
        DeleteDC(measure);
        // All rows get the full width, so the highlight and the mouse hit test reach from border
        // to border.
        for (PlacedItem& placed : level->items) placed.rect.right = kBorder + width;
        const int cx = width + 2 * kBorder;
        const int cy = y0 + kBorder;

        // Alignment to the point, then kept on the screen: a menu that would leave it opens to the other
        // side.
        const SIZE screen = ui::CurrentBackend().ScreenSize();
        int left = x;
        int top = y;
        if (align & TPM_RIGHTALIGN) {
            left = x - cx;
        } else if (align & TPM_CENTERALIGN) {
            left = x - cx / 2;
        }
        if (align & TPM_BOTTOMALIGN) {
            top = y - cy;
        } else if (align & TPM_VCENTERALIGN) {
            top = y - cy / 2;
        }
        // On a screen 1920 wide, a menu 166 wide opened at x = 1900 would end at 2066, so it goes
        // to 1900 - 166 = 1734. A submenu goes to the left of its whole parent instead
        // (exclude->left), so it does not cover the items it came from.
        if (left + cx > screen.cx) left = (exclude ? exclude->left : x) - cx;
        // On a screen 1080 high, a menu 200 high opened at y = 1000 moves up to 800, its bottom at
        // the point. The min covers a point below the screen.
        if (top + cy > screen.cy) top = std::min<int>(y, screen.cy) - cy;
        // Last, so a menu larger than the screen keeps its top-left corner in view and is cut off
        // at the right or bottom.
        left = std::max(0, left);
        top = std::max(0, top);
        level->screen = RECT{left, top, left + cx, top + cy};

        if (!RegisterPopupClass()) return false;
        level->window = CreateWindowEx(WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, kPopupClass, L"",
                                       WS_POPUP, left, top, cx, cy, m_owner, nullptr, nullptr, nullptr);
        if (!level->window) return false;
        ui::detail::SetMenuWindow(menu, level->window);
        const HWND window = level->window;
        // Added before the window is shown, so a paint or mouse message that showing it causes
        // already finds its level.
        m_levels.push_back(std::move(level));
        ShowWindow(window, SW_SHOWNA);
        // The first level takes the mouse and the display's input as soon as it is on the screen: a key
        // pressed once the menu can be seen reaches it, not the window under the pointer. Held in part (the
        // other half taken by another program) is given back as a whole at the end.
        if (m_levels.size() == 1) {
            SetCapture(window);
            (void)ui::CurrentBackend().HoldInput(window, true);
            m_holdsInput = true;
        }
        return true;
    }

    // Closes the deepest level first, down to and including index first; with four levels open,
    // CloseFrom(2) closes 3, then 2. Does nothing when there are no more than first levels.
    void CloseFrom(std::size_t first) {
        while (m_levels.size() > first) {
            Level& level = *m_levels.back();
            ui::detail::SetMenuWindow(level.menu, nullptr);
            const HWND window = level.window;
            // The level leaves the list before its window is destroyed, so messages sent during
            // the destruction no longer find a level for it. The handle is copied beforehand
            // because pop_back frees the Level.
            m_levels.pop_back();
            DestroyWindow(window);
        }
    }

    void InvalidateItem(Level& level, int item) {
        if (item < 0 || static_cast<std::size_t>(item) >= level.items.size()) return;
        InvalidateRect(level.window, &level.items[static_cast<std::size_t>(item)].rect, FALSE);
    }

    // Moves the highlight of level li to item (-1 for none) and tells the owner with
    // WM_MENUSELECT. Choosing the item already selected returns early, which keeps its open
    // submenu in place.
    void Select(std::size_t li, int item, bool byMouse) {
        Level& level = *m_levels[li];
        if (level.selected == item) return;
        // Any deeper level belongs to the old selection, so it closes before the highlight moves.
        CloseFrom(li + 1);
        InvalidateItem(level, level.selected);
        level.selected = item;
        InvalidateItem(level, item);
        if (Notify() && item >= 0) {
            const MenuItem& entry = level.items[static_cast<std::size_t>(item)].item;
            // WM_MENUSELECT names a submenu by its position in the menu and a plain item by its
            // command id; MF_POPUP in the flags tells the owner which one it got.
            const WORD key = entry.subMenu ? static_cast<WORD>(item) : static_cast<WORD>(entry.id);
            UINT flags = (entry.type | entry.state | MF_HILITE) & 0xFFFF;
            if (entry.subMenu) flags |= MF_POPUP;
            if (byMouse) flags |= MF_MOUSESELECT;
            SendMessage(m_owner, WM_MENUSELECT, MAKEWPARAM(key, static_cast<WORD>(flags)),
                        reinterpret_cast<LPARAM>(level.menu));
        }
    }

    // Opens the submenu of level li's highlighted item, if it has one and is active. Select must
    // run first: it sets the item and closes any submenu of another one.
    void OpenSubMenu(std::size_t li) {
        Level& level = *m_levels[li];
        const HMENU sub = SubMenuOf(level, level.selected);
        if (!sub || IsInactive(level.items[static_cast<std::size_t>(level.selected)].item)) return;
        if (m_levels.size() > li + 1) return;  // already open
        const RECT& itemRect = level.items[static_cast<std::size_t>(level.selected)].rect;
        const RECT around{level.screen.left, level.screen.top, level.screen.right, level.screen.bottom};
        // The window overlaps the parent by one border, and its first row lines up with the parent
        // item: with the parent at y = 100 and the item at 42, the window starts at 140 and its
        // first row at 142.
        Open(sub, level.screen.right - kBorder, level.screen.top + itemRect.top - kBorder, 0, &around,
             level.selected);
    }

    // A separator or the border counts as no item, so moving there clears the highlight and closes
    // deeper levels. The item already highlighted is left alone, so small pointer moves do not
    // close and reopen its submenu.
    void Hover(std::size_t li, int item) {
        Level& level = *m_levels[li];
        if (item >= 0 && IsSeparator(level.items[static_cast<std::size_t>(item)].item)) item = -1;
        if (item == level.selected && item >= 0) return;
        Select(li, item, true);
        if (item >= 0) OpenSubMenu(li);
    }

    // Separators, inactive items and items with a submenu are ignored and the menu stays open.
    // Otherwise the id is kept and the loop told to end; m_chosen is separate because an id may
    // itself be 0.
    void Choose(std::size_t li, int item) {
        Level& level = *m_levels[li];
        const MenuItem& entry = level.items[static_cast<std::size_t>(item)].item;
        if (IsSeparator(entry) || IsInactive(entry) || entry.subMenu) return;
        m_result = entry.id;
        m_chosen = true;
        m_done = true;
    }

    // The next selectable item from item in direction step (wrapping); -1 when there is none.
    static int NextItem(const Level& level, int item, int step) {
        const int count = static_cast<int>(level.items.size());
        int at = item;
        for (int n = 0; n < count; ++n) {
            // From -1 the search starts at the first item going down or the last going up. Adding
            // count keeps the remainder from going negative: of 4 items, up from 0 gives (0 - 1 +
            // 4) % 4 = 3, and down from 3 gives 8 % 4 = 0. Inactive items are not skipped.
            at = at < 0 ? (step > 0 ? 0 : count - 1) : (at + step + count) % count;
            if (!IsSeparator(level.items[static_cast<std::size_t>(at)].item)) return at;
        }
        return -1;
    }

    // True means the message was consumed, so no window gets it; false is for messages that are
    // not from the keyboard. Keys act on the deepest open level.
    bool HandleKey(const MSG& msg) {
        if (msg.message == WM_KEYUP || msg.message == WM_SYSKEYUP) return true;
        if (msg.message == WM_CHAR || msg.message == WM_SYSCHAR) {
            HandleMnemonic(static_cast<wchar_t>(msg.wParam));
            return true;
        }
        if (msg.message != WM_KEYDOWN && msg.message != WM_SYSKEYDOWN) return false;
        const std::size_t li = m_levels.size() - 1;
        Level& level = *m_levels[li];
        switch (static_cast<int>(msg.wParam)) {
            case VK_UP:
            case VK_DOWN:
                Select(li, NextItem(level, level.selected, static_cast<int>(msg.wParam) == VK_DOWN ? 1 : -1),
                       false);
                break;
            case VK_RIGHT:
                if (SubMenuOf(level, level.selected)) {
                    OpenSubMenu(li);
                    // The size check tells whether the submenu really opened; an inactive item or
                    // an empty menu leaves the level count as it was. When it did, its first
                    // selectable item is highlighted for the keyboard.
                    if (m_levels.size() > li + 1) Select(li + 1, NextItem(*m_levels[li + 1], -1, 1), false);
                }
                break;
            case VK_LEFT:
                // The parent level keeps its highlight, so the item the submenu came from is still
                // selected. On the first level the key does nothing.
                if (li > 0) CloseFrom(li);
                break;
            case VK_ESCAPE:
                if (li > 0) {
                    CloseFrom(li);
                } else {
                    Dismiss();
                }
                break;
            case VK_MENU:
                Dismiss();
                break;
            case VK_RETURN:
            case VK_SPACE:
                if (level.selected >= 0) {
                    if (SubMenuOf(level, level.selected)) {
                        OpenSubMenu(li);
                        if (m_levels.size() > li + 1)
                            Select(li + 1, NextItem(*m_levels[li + 1], -1, 1), false);
                    } else {
                        Choose(li, level.selected);
                    }
                }
                break;
            default:
                break;
        }
        // A key message makes its character through TranslateMessage, which is not called: mnemonics come
        // from the key itself.
        if (msg.wParam >= 'A' && msg.wParam <= 'Z') HandleMnemonic(static_cast<wchar_t>(msg.wParam));
        if (msg.wParam >= '0' && msg.wParam <= '9') HandleMnemonic(static_cast<wchar_t>(msg.wParam));
        return true;
    }

    void HandleMnemonic(wchar_t ch) {
        // Once a choice or a dismissal has been made, further keys must not change it.
        if (m_done || m_levels.empty()) return;
        const std::size_t li = m_levels.size() - 1;
        Level& level = *m_levels[li];
        const wchar_t wanted = static_cast<wchar_t>(std::towupper(ch));
        for (std::size_t i = 0; i < level.items.size(); ++i) {
            const std::wstring& text = level.items[i].item.text;
            // The character after the first & is the mnemonic: "&Open" answers to O in either
            // case. A text that ends in & has none.
            const std::size_t amp = text.find(L'&');
            if (amp == std::wstring::npos || amp + 1 >= text.size()) continue;
            if (static_cast<wchar_t>(std::towupper(text[amp + 1])) != wanted) continue;
            // The first match wins, so a second item with the same letter is not reached this way.
            // An inactive match is highlighted and the menu stays open, because Choose refuses it.
            Select(li, static_cast<int>(i), false);
            if (level.items[i].item.subMenu) {
                OpenSubMenu(li);
            } else {
                Choose(li, static_cast<int>(i));
            }
            return;
        }
    }

    void DrawOne(HDC hdc, Level& level, int index, UINT action) {
        const PlacedItem& placed = level.items[static_cast<std::size_t>(index)];
        const MenuItem& item = placed.item;
        const bool selected = index == level.selected;
        if (item.type & MFT_OWNERDRAW) {
            DRAWITEMSTRUCT dis;
            dis.CtlType = ODT_MENU;
            dis.itemID = item.id;
            dis.itemAction = action;
            dis.itemState = (selected ? ODS_SELECTED : 0) | ((item.state & MF_GRAYED) ? ODS_GRAYED : 0) |
                            ((item.state & MF_DISABLED) ? ODS_DISABLED : 0) |
                            ((item.state & MF_CHECKED) ? ODS_CHECKED : 0) |
                            ((item.state & MF_DEFAULT) ? ODS_DEFAULT : 0);
            // For menus, WM_DRAWITEM carries the menu handle in hwndItem instead of a window.
            dis.hwndItem = reinterpret_cast<HWND>(level.menu);
            dis.hDC = hdc;
            dis.rcItem = placed.rect;
            dis.itemData = item.data;
            // Fonts, colors and clipping that the owner leaves in the DC are undone, so they do
            // not leak into the rows drawn after this one.
            const int saved = SaveDC(hdc);
            SendMessage(m_owner, WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&dis));
            RestoreDC(hdc, saved);
            return;
        }
        RECT r = placed.rect;
        if (IsSeparator(item)) {
            // Two one-pixel lines give an etched look: for a row from 10 to 18, the shadow fills y
            // = 13 and the highlight y = 14.
            RECT line{r.left + 2, (r.top + r.bottom) / 2 - 1, r.right - 2, (r.top + r.bottom) / 2};
            FillRect(hdc, &line, GetSysColorBrush(COLOR_BTNSHADOW));
            line.top += 1;
            line.bottom += 1;
            FillRect(hdc, &line, GetSysColorBrush(COLOR_BTNHIGHLIGHT));
            return;
        }
        const bool inactive = IsInactive(item);
        // An inactive item keeps the menu background even when selected, and its text stays gray.
        FillRect(hdc, &r, GetSysColorBrush(selected && !inactive ? COLOR_HIGHLIGHT : COLOR_MENU));
        const COLORREF text = inactive   ? GetSysColor(COLOR_GRAYTEXT)
                              : selected ? GetSysColor(COLOR_HIGHLIGHTTEXT)
                                         : GetSysColor(COLOR_MENUTEXT);
        HGDIOBJ oldFont = SelectObject(hdc, GetStockObject(DEFAULT_GUI_FONT));
        SetTextColor(hdc, text);
        SetBkMode(hdc, TRANSPARENT);
        const std::size_t tab = item.text.find(L'\t');
        const std::wstring label = item.text.substr(0, tab);
        // The check and arrow columns stay free. Label and accelerator share this rectangle, one
        // aligned left and the other right; the width Open reserved keeps them apart.
        RECT textRect{r.left + kCheckSpace, r.top, r.right - kArrowSpace, r.bottom};
        DrawText(hdc, label.c_str(), static_cast<int>(label.size()), &textRect,
                 DT_SINGLELINE | DT_VCENTER | DT_LEFT);
        if (tab != std::wstring::npos) {
            const std::wstring accel = item.text.substr(tab + 1);
            DrawText(hdc, accel.c_str(), static_cast<int>(accel.size()), &textRect,
                     DT_SINGLELINE | DT_VCENTER | DT_RIGHT);
        }
        SelectObject(hdc, oldFont);
        // Check mark and arrow use the text color, so they follow the highlighted and grayed
        // looks. The brush belongs to this call and is deleted at its end.
        HBRUSH mark = CreateSolidBrush(text);
        const int midY = (r.top + r.bottom) / 2;
        if (item.state & MF_CHECKED) {
            // A small tick (or a dot for radio items) in the check column.
            if (item.type & MFT_RADIOCHECK) {
                RECT dot{r.left + 7, midY - 3, r.left + 13, midY + 3};
                FillRect(hdc, &dot, mark);
            } else {
                // Three columns going down, then five going up, each 3 pixels high and 1 wide,
                // meet to form the tick.
                for (int i = 0; i < 3; ++i) {
                    RECT a{r.left + 5 + i, midY - 1 + i, r.left + 6 + i, midY + 2 + i};
                    FillRect(hdc, &a, mark);
                }
                for (int i = 0; i < 5; ++i) {
                    RECT b{r.left + 8 + i, midY + 1 - i, r.left + 9 + i, midY + 4 - i};
                    FillRect(hdc, &b, mark);
                }
            }
        }
        if (item.subMenu) {
            // Four columns 9, 7, 5 and 3 pixels high form a triangle that points right.
            for (int i = 0; i < 4; ++i) {
                RECT column{r.right - 12 + i, midY - 4 + i, r.right - 11 + i, midY + 5 - i};
                FillRect(hdc, &column, mark);
            }
        }
        DeleteObject(mark);
    }

    // Runs at the end of each Run, also when no level opened, so every step copes with an empty
    // list. Capture and held input are given back while the first window still exists; the levels
    // are destroyed after that.
    void Finish() {
        const HWND first = m_levels.empty() ? nullptr : m_levels.front()->window;
        // Released only if the menu still has it, so a window that took the capture meanwhile
        // keeps it. The WM_CAPTURECHANGED this causes at most sets m_done, which no longer matters
        // here.
        if (first && GetCapture() == first) ReleaseCapture();
        if (m_holdsInput) ui::CurrentBackend().HoldInput(first, false);
        m_holdsInput = false;
        CloseFrom(0);
        if (Notify()) {
            // Flags of 0xFFFF with a null menu tell the owner that the menu has closed, so it can
            // clear a status line, for example.
            SendMessage(m_owner, WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
            SendMessage(m_owner, WM_EXITMENULOOP, TRUE, 0);
        }
        if (!m_chosen) m_result = 0;
        m_finished = true;
    }

public:
    bool Chosen() const { return m_chosen; }

private:
    HWND m_owner;
    UINT m_flags;
    // Held by pointer so that a Level& stays valid when opening a submenu makes the vector grow;
    // closing that level still ends it.
    std::vector<std::unique_ptr<Level>> m_levels;
    bool m_done = false;
    bool m_chosen = false;
    bool m_finished = false;
    bool m_holdsInput = false;
    INT_PTR m_result = 0;
};

// Handles messages for every level's window. During a menu the tracker comes from t_tracker;
// without one, painting falls to DefWindowProc and mouse input is ignored.
LRESULT PopupProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    Tracker* tracker = t_tracker;
    switch (message) {
        case WM_PAINT:
            if (tracker) {
                tracker->Paint(hwnd);
                return 0;
            }
            break;
        case WM_ERASEBKGND:
            // Reports the background as erased, because Paint fills it itself; erasing first would
            // make the menu flicker.
            return 1;
        case WM_MOUSEACTIVATE:
            // A click in the menu must not activate it: Run ends the menu when the active window
            // changes.
            return MA_NOACTIVATE;
        case WM_MOUSEMOVE:
        case WM_LBUTTONDOWN:
        case WM_LBUTTONUP:
        case WM_LBUTTONDBLCLK:
        case WM_RBUTTONDOWN:
        case WM_RBUTTONUP:
        case WM_RBUTTONDBLCLK:
            if (tracker) tracker->OnMouse(hwnd, message, lParam);
            return 0;
        case WM_CAPTURECHANGED:
            // The capture went elsewhere while the menu runs: the menu gives up.
            if (tracker && !tracker->Owns(reinterpret_cast<HWND>(lParam))) tracker->Dismiss();
            return 0;
        case WM_CANCELMODE:
            if (tracker) tracker->Dismiss();
            return 0;
        default:
            break;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

}  // namespace

namespace ui {

HMENU MenuBeingMeasured() {
    return t_measuring;
}

}  // namespace ui

// Without TPM_RETURNCMD, TRUE means only that the menu ran, not that something was chosen; the
// choice comes as WM_COMMAND. With it, the return value is the chosen id, or 0.
BOOL TrackPopupMenuEx(HMENU menu, UINT flags, int x, int y, HWND owner, LPTPMPARAMS params) {
    if (!IsMenu(menu)) {
        SetLastError(ERROR_INVALID_MENU_HANDLE);
        return FALSE;
    }
    if (!IsWindow(owner)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    if (t_tracker) return FALSE;  // one menu at a time on a thread
    Tracker tracker(owner, flags);
    // The tracker lives on this stack frame, so the pointer is set only while Run is active. A
    // handler of the owner that tries to open a second menu during that time gets FALSE.
    t_tracker = &tracker;
    const INT_PTR result = tracker.Run(menu, x, y, params ? &params->rcExclude : nullptr);
    t_tracker = nullptr;
    if (flags & TPM_RETURNCMD) return static_cast<BOOL>(result);
    // The owner may have been destroyed while the loop ran, so it is checked again. The command is
    // posted, not sent, so it is handled after this call has returned; its id is cut to 16 bits.
    if (tracker.Chosen() && IsWindow(owner))
        PostMessage(owner, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(result), 0), 0);
    return TRUE;
}

// Acts only on a menu of the calling thread. The menu is still open on return; it closes when its
// loop next checks m_done.
BOOL EndMenu() {
    if (!t_tracker) return FALSE;
    t_tracker->Dismiss();
    return TRUE;
}
