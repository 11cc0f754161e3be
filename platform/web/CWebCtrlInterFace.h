// The client site a hosting dialog installs on its browser control: the options that take away the
// browser's context menu, scroll bars, borders and some keys. The control hands them to its back end
// (CExplorer::InstallSite); the helper program applies them inside the page, and the answers below are the
// rules it follows.
#pragma once

#include "platform/base/WinTypes.h"

class CWebCtrlInterFace {
public:
    // Context-menu modes: 0, 3 and 4 leave the browser's own menus, 1 shows none, 2 only the one over
    // selected text.
    static constexpr int kMenuModes = 5;
    static constexpr int kTextSelectionMenu = 4;

    // Stores the mode when it is 0..4; other values are ignored.
    void SetContextMenuMode(int mode) {
        if (mode >= 0 && mode < kMenuModes) m_menuMode = mode;
    }
    void SetNoScroll() { m_noScroll = true; }
    int ContextMenuMode() const { return m_menuMode; }
    bool NoScroll() const { return m_noScroll; }

    // True when the browser's own context menu of this kind (menu id) may show.
    bool ShowsContextMenu(int menuId) const;
    // The host-information flags: no 3-D border and no outer 3-D border, plus no scroll bars when set.
    DWORD HostInfoFlags() const { return m_noScroll ? 0x20000Cu : 0x200004u; }
    // True when a key-down is swallowed before the browser sees it: F5, and Ctrl with O, P or N (open,
    // print, new window). Backspace that the browser would turn into a command (going back) is swallowed
    // as well; in a text field it stays an edit key.
    static bool SwallowsKey(UINT virtualKey, bool ctrlDown, bool backspaceIsCommand);

private:
    int m_menuMode = 0;
    bool m_noScroll = false;
};
