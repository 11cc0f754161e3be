// Stand-ins for the standard control classes that dialog templates name ("Button", "Static", "Edit",
// "ComboBox", "ListBox", "ScrollBar", "SysListView32", "SysHeader32", "SysTreeView32", "msctls_trackbar32",
// "msctls_progress32", "msctls_updown32", "RICHEDIT", "RichEdit20W"), so that every template makes all its
// windows until the real controls exist. A class is registered only when nothing registered that name; the
// real controls replace these by registering first. They keep text and font, buttons keep a check state
// (BM_GETCHECK/BM_SETCHECK; automatic check boxes toggle on a click) and report clicks to their parent
// (BN_CLICKED); they draw nothing but the background. Any thread (registration is process-wide).
#pragma once

void RegisterPlaceholderControlClasses();
