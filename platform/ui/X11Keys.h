// The keyboard table of the X11 backend: which virtual-key code an X keysym stands for, and which character
// a keysym types. Pure functions; any thread.
#pragma once

namespace ui::x11 {

// The virtual-key code of a key, from the keysym of its unshifted level (letters give 'A'..'Z' whatever
// their case, digits '0'..'9'); 0 for keysyms that have none.
int VirtualKeyOfKeysym(unsigned long keysym);
// The character a keysym types (Latin-1 keysyms, Unicode keysyms, the keypad, Return, Tab, BackSpace and
// Escape); 0 for keysyms that type nothing or lie outside the Basic Multilingual Plane.
wchar_t CharOfKeysym(unsigned long keysym);

}  // namespace ui::x11
