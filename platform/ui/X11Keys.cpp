/*
 * Turns X keycodes and keysyms into Windows virtual-key codes and characters. KeyTable::Load reads
 * the server's keyboard into two arrays indexed by keycode, one for a key's plain code and one for
 * its number pad code under Num Lock. VirtualKey and KeycodeOf answer from those arrays without
 * asking the server, so they reflect the keyboard as of the last Load. CharOfKeysym needs neither
 * the arrays nor a display. Zero stands for no match throughout.
 */
#include "platform/ui/X11Keys.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <cstring>

#include "platform/ui/VirtualKeys.h"

namespace ui::x11 {

namespace {

struct KeyEntry {
    unsigned long keysym;
    int vk;
};

// Searched in order after the ranges in VirtualKeyOfKeysym. Several keysyms may share one code:
// left and right Shift both give VK_SHIFT, and the pad's Home gives the same VK_HOME as the
// separate key.
constexpr KeyEntry kKeys[] = {
    {XK_BackSpace, VK_BACK},
    {XK_Tab, VK_TAB},
    {XK_ISO_Left_Tab, VK_TAB},
    {XK_Clear, VK_CLEAR},
    {XK_Return, VK_RETURN},
    {XK_KP_Enter, VK_RETURN},
    {XK_Pause, VK_PAUSE},
    {XK_Break, VK_PAUSE},
    {XK_Scroll_Lock, VK_SCROLL},
    {XK_Escape, VK_ESCAPE},
    {XK_Delete, VK_DELETE},
    {XK_Home, VK_HOME},
    {XK_Left, VK_LEFT},
    {XK_Up, VK_UP},
    {XK_Right, VK_RIGHT},
    {XK_Down, VK_DOWN},
    {XK_Prior, VK_PRIOR},
    {XK_Next, VK_NEXT},
    {XK_End, VK_END},
    {XK_Select, VK_SELECT},
    {XK_Print, VK_SNAPSHOT},
    {XK_Insert, VK_INSERT},
    {XK_Help, VK_HELP},
    {XK_Menu, VK_APPS},
    {XK_Num_Lock, VK_NUMLOCK},
    {XK_KP_Multiply, VK_MULTIPLY},
    {XK_KP_Add, VK_ADD},
    {XK_KP_Separator, VK_SEPARATOR},
    {XK_KP_Subtract, VK_SUBTRACT},
    {XK_KP_Decimal, VK_DECIMAL},
    {XK_KP_Divide, VK_DIVIDE},
    {XK_KP_Home, VK_HOME},
    {XK_KP_Left, VK_LEFT},
    {XK_KP_Up, VK_UP},
    {XK_KP_Right, VK_RIGHT},
    {XK_KP_Down, VK_DOWN},
    {XK_KP_Prior, VK_PRIOR},
    {XK_KP_Next, VK_NEXT},
    {XK_KP_End, VK_END},
    {XK_KP_Insert, VK_INSERT},
    {XK_KP_Delete, VK_DELETE},
    {XK_KP_Begin, VK_CLEAR},
    {XK_Shift_L, VK_SHIFT},
    {XK_Shift_R, VK_SHIFT},
    {XK_Control_L, VK_CONTROL},
    {XK_Control_R, VK_CONTROL},
    {XK_Alt_L, VK_MENU},
    {XK_Alt_R, VK_MENU},
    {XK_Meta_L, VK_MENU},
    {XK_Meta_R, VK_MENU},
    {XK_ISO_Level3_Shift, VK_MENU},
    {XK_Caps_Lock, VK_CAPITAL},
    {XK_Super_L, VK_LWIN},
    {XK_Super_R, VK_RWIN},
    {XK_Hyper_L, VK_LWIN},
    {XK_Hyper_R, VK_RWIN},
    {XK_space, VK_SPACE},
    {XK_semicolon, VK_OEM_1},
    {XK_equal, VK_OEM_PLUS},
    {XK_comma, VK_OEM_COMMA},
    {XK_minus, VK_OEM_MINUS},
    {XK_period, VK_OEM_PERIOD},
    {XK_slash, VK_OEM_2},
    {XK_grave, VK_OEM_3},
    {XK_bracketleft, VK_OEM_4},
    {XK_backslash, VK_OEM_5},
    {XK_bracketright, VK_OEM_6},
    {XK_apostrophe, VK_OEM_7},
};

// The punctuation keys by their place: the names XKB gives the keys of the common 105-key board.
struct NamedKey {
    // Four characters and the terminator that the string literals bring.
    char name[5];
    int vk;
};

constexpr NamedKey kNamedKeys[] = {
    {"AC10", VK_OEM_1},      {"AE12", VK_OEM_PLUS}, {"AB08", VK_OEM_COMMA}, {"AE11", VK_OEM_MINUS},
    {"AB09", VK_OEM_PERIOD}, {"AB10", VK_OEM_2},    {"TLDE", VK_OEM_3},     {"AD11", VK_OEM_4},
    {"BKSL", VK_OEM_5},      {"AD12", VK_OEM_6},    {"AC11", VK_OEM_7},     {"LSGT", VK_OEM_102},
};

// The number pad's code with Num Lock on, from the keysym of the key's shifted level.
int NumpadKeyOfKeysym(unsigned long keysym) {
    if (keysym >= XK_KP_0 && keysym <= XK_KP_9) return VK_NUMPAD0 + static_cast<int>(keysym - XK_KP_0);
    if (keysym == XK_KP_Decimal || keysym == XK_KP_Separator) return VK_DECIMAL;
    return 0;
}

}  // namespace

int VirtualKeyOfKeyName(const char* name) {
    for (const NamedKey& entry : kNamedKeys) {
        // XKB key names fill four bytes with no terminator when full, so the comparison must stop
        // at four.
        if (std::strncmp(entry.name, name, 4) == 0) return entry.vk;
    }
    return 0;
}

void KeyTable::Load(Display* display) {
    m_base.fill(0);
    m_numpad.fill(0);
    int minCode = 0;
    int maxCode = 0;
    XDisplayKeycodes(display, &minCode, &maxCode);
    // The arrays are indexed by keycode, 0 to 255; the clamps keep the loop below inside them.
    if (minCode < 0) minCode = 0;
    if (maxCode > 255) maxCode = 255;
    XkbDescPtr desc = XkbGetMap(display, 0, XkbUseCoreKbd);
    // Without names the load still goes on, and each key is then judged by its keysym alone.
    if (desc && XkbGetNames(display, XkbKeyNamesMask, desc) != Success) {
        XkbFreeKeyboard(desc, 0, True);
        desc = nullptr;
    }
    // The core map is asked afresh, so a load after MappingNotify sees the new map.
    int perCode = 0;
    KeySym* map =
        XGetKeyboardMapping(display, static_cast<KeyCode>(minCode), maxCode - minCode + 1, &perCode);
    for (int code = minCode; map && code <= maxCode; ++code) {
        // Each keycode owns a row of perCode keysyms. With minCode 8 and perCode 7, keycode 10
        // starts at index 14.
        const KeySym* syms = map + static_cast<ptrdiff_t>(code - minCode) * perCode;
        int vk = 0;
        // Place goes before keysym so that punctuation keys keep their codes across layouts: on a
        // German board AC10 types an o with diaeresis, which kKeys lacks, yet it still becomes
        // VK_OEM_1.
        if (desc && desc->names && desc->names->keys) vk = VirtualKeyOfKeyName(desc->names->keys[code].name);
        if (!vk && perCode > 0) vk = VirtualKeyOfKeysym(syms[0]);
        m_base[static_cast<size_t>(code)] = static_cast<unsigned short>(vk);
        const int numpad = perCode > 1 ? NumpadKeyOfKeysym(syms[1]) : 0;
        // Kept only where Num Lock changes the code. A key with KP_Home and KP_7 gets VK_HOME in
        // m_base and VK_NUMPAD7 here; KP_Add on both levels leaves 0, and VirtualKey falls back to
        // m_base.
        if (numpad && numpad != vk) m_numpad[static_cast<size_t>(code)] = static_cast<unsigned short>(numpad);
    }
    if (map) XFree(map);
    if (desc) XkbFreeKeyboard(desc, 0, True);
    // The modifier bit Num Lock is bound to differs between keyboards, so it is looked up; 0 means
    // it is bound to none.
    m_numLock = XkbKeysymToModifiers(display, XK_Num_Lock);
    m_scrollLock = XkbKeysymToModifiers(display, XK_Scroll_Lock);
}

int KeyTable::VirtualKey(unsigned keycode, unsigned state) const {
    if (keycode > 255) return 0;
    if (m_numLock && (state & m_numLock) && m_numpad[keycode]) return m_numpad[keycode];
    return m_base[keycode];
}

unsigned KeyTable::KeycodeOf(int virtualKey, unsigned* state) const {
    if (state) *state = 0;
    // Unassigned entries hold 0, so a search for 0 would match the first of them.
    if (virtualKey <= 0) return 0;
    // Plain codes are tried first, and the lowest keycode wins where several keys share a code.
    for (unsigned code = 0; code < 256; ++code) {
        if (m_base[code] == virtualKey) return code;
    }
    for (unsigned code = 0; code < 256; ++code) {
        if (m_numpad[code] == virtualKey) {
            // The key gives this code only under Num Lock, so the caller is handed that modifier
            // along with the keycode.
            if (state) *state = m_numLock;
            return code;
        }
    }
    return 0;
}

int VirtualKeyOfKeysym(unsigned long keysym) {
    // Virtual-key codes of letters are the ASCII capitals, so XK_a and XK_A both give 'A'.
    if (keysym >= XK_a && keysym <= XK_z) return static_cast<int>('A' + (keysym - XK_a));
    if (keysym >= XK_A && keysym <= XK_Z) return static_cast<int>(keysym);
    if (keysym >= XK_0 && keysym <= XK_9) return static_cast<int>(keysym);
    if (keysym >= XK_KP_0 && keysym <= XK_KP_9) return VK_NUMPAD0 + static_cast<int>(keysym - XK_KP_0);
    if (keysym >= XK_F1 && keysym <= XK_F12) return VK_F1 + static_cast<int>(keysym - XK_F1);
    for (const KeyEntry& entry : kKeys) {
        if (entry.keysym == keysym) return entry.vk;
    }
    return 0;
}

wchar_t CharOfKeysym(unsigned long keysym) {
    // Latin-1 keysyms are their characters.
    if ((keysym >= 0x20 && keysym <= 0x7E) || (keysym >= 0xA0 && keysym <= 0xFF))
        return static_cast<wchar_t>(keysym);
    // Unicode keysyms: 0x01000000 plus the code point.
    if (keysym >= 0x01000100 && keysym <= 0x0100FFFF) {
        const unsigned long code = keysym - 0x01000000;
        // Surrogate halves are not characters on their own.
        if (code >= 0xD800 && code <= 0xDFFF) return 0;
        return static_cast<wchar_t>(code);
    }
    if (keysym >= XK_KP_0 && keysym <= XK_KP_9) return static_cast<wchar_t>(L'0' + (keysym - XK_KP_0));
    switch (keysym) {
        case XK_KP_Space:
            return L' ';
        case XK_KP_Multiply:
            return L'*';
        case XK_KP_Add:
            return L'+';
        case XK_KP_Subtract:
            return L'-';
        case XK_KP_Decimal:
            return L'.';
        case XK_KP_Divide:
            return L'/';
        case XK_Return:
        case XK_KP_Enter:
            return L'\r';
        case XK_Tab:
        case XK_ISO_Left_Tab:
            return L'\t';
        case XK_BackSpace:
            return L'\b';
        case XK_Escape:
            return 0x1B;
        default:
            return 0;
    }
}

}  // namespace ui::x11
