// Fills a page's drop-down list from one string of choices separated by ';' (a string table entry), in
// order, and selects one of them. UI thread, on a combo box whose window exists.
#pragma once

#include "platform/base/CString.h"
#include "platform/mfc/CComboBox.h"

void FillChoiceCombo(CComboBox& combo, const CString& choices, int selected);
