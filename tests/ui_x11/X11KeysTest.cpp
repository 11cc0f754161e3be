// The X keyboard table: keysyms to virtual keys and to typed characters (no display needed).
#include <X11/keysym.h>
#include <gtest/gtest.h>

#include "platform/ui/VirtualKeys.h"
#include "platform/ui/X11Keys.h"

namespace {

// Runs two tables of keysyms through VirtualKeyOfKeysym and CharOfKeysym, the first giving the key
// that was pressed and the second the character it types; in both, 0 means there is none.
TEST(X11KeysTest, KeysymsGiveVirtualKeys) {
    struct Case {
        unsigned long keysym;
        int vk;
    };
    // Letters give one key in either case. Keypad digits keep codes of their own, while keypad
    // Enter and Left share those of the main keys.
    const Case cases[] = {
        {XK_a, 'A'},
        {XK_Z, 'Z'},
        {XK_0, '0'},
        {XK_9, '9'},
        {XK_F1, VK_F1},
        {XK_F12, VK_F12},
        {XK_KP_0, VK_NUMPAD0},
        {XK_KP_9, VK_NUMPAD0 + 9},
        {XK_Return, VK_RETURN},
        {XK_KP_Enter, VK_RETURN},
        {XK_Escape, VK_ESCAPE},
        {XK_Shift_R, VK_SHIFT},
        {XK_Control_L, VK_CONTROL},
        {XK_Alt_L, VK_MENU},
        {XK_Left, VK_LEFT},
        {XK_KP_Left, VK_LEFT},
        {XK_Prior, VK_PRIOR},
        {XK_Delete, VK_DELETE},
        {XK_space, VK_SPACE},
        {XK_comma, VK_OEM_COMMA},
        {XK_Caps_Lock, VK_CAPITAL},
        {XK_eacute, 0},
        {XK_VoidSymbol, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ui::x11::VirtualKeyOfKeysym(c.keysym), c.vk) << "keysym 0x" << std::hex << c.keysym;
    }
}

TEST(X11KeysTest, KeysymsGiveTypedCharacters) {
    struct Case {
        unsigned long keysym;
        wchar_t ch;
    };
    // Keysyms from 0x01000000 up carry the code point in the low bits: 0x010020AC gives U+20AC,
    // while U+D800 and U+1F600 give 0.
    const Case cases[] = {
        {XK_a, L'a'},
        {XK_A, L'A'},
        {XK_exclam, L'!'},
        {XK_eacute, L'\u00E9'},
        {0x010020AC, L'\u20AC'},  // a Unicode keysym (the euro sign)
        {0x0100D800, 0},          // a surrogate is no character
        {0x0101F600, 0},          // beyond the Basic Multilingual Plane
        {XK_KP_5, L'5'},
        {XK_KP_Add, L'+'},
        {XK_Return, L'\r'},
        {XK_BackSpace, L'\b'},
        {XK_F1, 0},
        {XK_Shift_L, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ui::x11::CharOfKeysym(c.keysym), c.ch) << "keysym 0x" << std::hex << c.keysym;
    }
}

}  // namespace
