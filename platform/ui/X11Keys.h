// The keyboard table of the X11 backend: which virtual-key code an X keysym stands for, and which character
// a keysym types (pure functions; any thread), and KeyTable, the virtual-key code of each key code of one
// display's keyboard.
#pragma once

#include <array>

typedef struct _XDisplay Display;

namespace ui::x11 {

// The virtual-key code of a key, from the keysym of its unshifted level (letters give 'A'..'Z' whatever
// their case, digits '0'..'9'); 0 for keysyms that have none.
int VirtualKeyOfKeysym(unsigned long keysym);
// The character a keysym types (Latin-1 keysyms, Unicode keysyms, the keypad, Return, Tab, BackSpace and
// Escape); 0 for keysyms that type nothing or lie outside the Basic Multilingual Plane.
wchar_t CharOfKeysym(unsigned long keysym);
// The virtual-key code of the punctuation key at a physical place, from its XKB key name ("AC10" is the key
// right of L); 0 for other names. The name need not end in a NUL within its four characters.
int VirtualKeyOfKeyName(const char* name);

// The virtual-key codes of a display's key codes. The punctuation keys are named by their place on the
// keyboard, whatever the layout prints on them, so a stored hot key means the same key under every layout;
// the other keys by the keysym of their unshifted level, and the number pad's keys by their digit while Num
// Lock is on. Load reads the display's keyboard (on the thread that uses the display); the look-ups are plain
// reads of the loaded table.
class KeyTable {
public:
    // Reads the keyboard map, the key names and the modifier bits of Num Lock and Scroll Lock.
    void Load(Display* display);
    // The code of a key code under an X modifier state (0: none).
    int VirtualKey(unsigned keycode, unsigned state) const;
    // The first key code that gives the code, with the modifier state it needs (the number pad's digits
    // need Num Lock); 0 when no key gives it.
    unsigned KeycodeOf(int virtualKey, unsigned* state = nullptr) const;
    unsigned NumLockMask() const { return m_numLock; }
    unsigned ScrollLockMask() const { return m_scrollLock; }

private:
    std::array<unsigned short, 256> m_base{};    // the code without Num Lock
    std::array<unsigned short, 256> m_numpad{};  // the code with Num Lock where it differs, else 0
    unsigned m_numLock = 0;
    unsigned m_scrollLock = 0;
};

}  // namespace ui::x11
