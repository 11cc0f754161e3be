/*
 * Refills the list from scratch: "A;B;" gives A and B, while "A;;B" also gives an empty entry
 * between them.
 */
#include "effectpanels/ChoiceCombo.h"

void FillChoiceCombo(CComboBox& combo, const CString& choices, int selected) {
    combo.ResetContent();
    CString rest = choices;
    while (!rest.IsEmpty()) {
        const int cut = rest.Find(L';');
        (void)combo.AddString(cut >= 0 ? rest.Left(cut) : rest);
        rest = cut >= 0 ? rest.Mid(cut + 1) : CString();
    }
    (void)combo.SetCurSel(selected);
}
